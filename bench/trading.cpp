// An account's save must cost little more than writing its files: the whole account is
// rewritten through temporaries on every save, so that a crash never splits it.
#include "book/BookFile.h"
#include "files/PositionSave.h"
#include "program/ProgramState.h"
#include "settings/ProcINIT.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace zano;

// An account of 10,000 trades (4,000 closed in date order, 6,000 open) and 2,000 book
// lines with one pending line, in a temporary program folder.
struct BigAccount {
  fs::path root, previous;
  std::string folder;
  std::string hist, give, book, pending, sums;

  BigAccount() {
    previous = fs::current_path();
    std::string t = (fs::temp_directory_path() / "zano-trading-XXXXXX").string();
    if (!::mkdtemp(t.data())) std::abort();
    root = t;
    fs::current_path(root);
    ResetProgramState();
    folder = Env().DataDir + "$$13\\";
    for (int i = 0; i < 10000; ++i) {
      Trade tr;
      tr.code = i % 2 ? "PP11" : "OA07";
      tr.month = 20250800;
      tr.units = 1 + i % 7;
      tr.display = "   ####0";
      tr.open = 20240101 + (i / 40) % 28 + 100 * ((i / 1120) % 12);
      tr.openPrice = 10000 + i % 900;
      tr.kind = i < 4000 ? kSoldClosed : kBoughtOpen;
      if (tr.kind == kSoldClosed) {
        tr.close = 20240101 + i / 12 * 1 % 28 + 100 * (i * 12 / 4000);
        tr.closePrice = tr.openPrice - 10;
        tr.diff = 10000;
        tr.net = 8000;
      }
      std::string h, g;
      TradeBytes(tr, h, g);
      hist += h;
      give += g;
    }
    std::string line;
    for (int i = 0; i < 2000; ++i) {
      BookClear(line);
      const std::string date = std::to_string(20240101 + 100 * (i * 12 / 2000) + i % 28);
      line.replace(0, 8, date);
      line.replace(9, 1, "3");
      line.replace(11, 1, "0");
      line.replace(13, 10, "    100000");
      book += line;
    }
    BookClear(line);
    line.replace(0, 12, "20240615,3,0");
    line.replace(24, 10, "     50000");
    pending = line;
    AccountSums s;
    s.cash[3] = 12345678;
    sums = SumsText(s);
    fs::create_directories(root / "DATA" / "$$13");
  }
  ~BigAccount() {
    std::error_code ec;
    fs::current_path(previous, ec);
    fs::remove_all(root, ec);
  }

  fs::path file(const char* name) const { return root / "DATA" / "$$13" / name; }

  void restore() const {
    std::error_code ec;
    fs::remove(file("DATA.LOG"), ec);
    std::ofstream(file("HIST0001.DAT"), std::ios::binary) << hist;
    std::ofstream(file("GIVE0001.DAT"), std::ios::binary) << give;
    std::ofstream(file("BOOK0001.DAT"), std::ios::binary) << book;
    std::ofstream(file("BOOK0001.$$$"), std::ios::binary) << pending;
    std::ofstream(file("DATA0001.DAT"), std::ios::binary) << sums;
  }
};

BigAccount& Account() {
  static BigAccount a;
  return a;
}

void BM_SaveInsertingOneClosing(benchmark::State& state) {
  BigAccount& a = Account();
  for (auto _ : state) {
    state.PauseTiming();
    a.restore();
    StoredTrades s = AccountTradesRead(a.folder, 1);
    std::vector<PositionEntry> table;
    for (PositionEntry& e : s.trades) {
      if (e.trade.closed()) continue;  // the window loads the open trades
      e.account = 1;
      e.trade.display = "   ####0";
      table.push_back(std::move(e));
    }
    Trade closing = table.front().trade;
    closing.kind = kBoughtClosed;
    closing.close = 20240615;
    closing.closePrice = closing.openPrice + 10;
    table.push_back({1, 0, closing});
    std::vector<AccountSave> accounts = {{1, s.sums, s.identity}};
    state.ResumeTiming();
    if (PositionsWrite(a.folder, accounts, table, true).status != SaveStatus::Ok) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveInsertingOneClosing)->Unit(benchmark::kMillisecond);

// The reference: the same files written once each, flushed as the save flushes them.
void BM_WriteTheAccountFilesOnce(benchmark::State& state) {
  BigAccount& a = Account();
  a.restore();
  for (auto _ : state) {
    for (const auto& [name, bytes] : {std::pair<const char*, const std::string*>{"HIST0001.DAT", &a.hist},
                                      {"GIVE0001.DAT", &a.give},
                                      {"BOOK0001.DAT", &a.book},
                                      {"DATA0001.DAT", &a.sums}}) {
      const int fd = ::open(a.file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, bytes->data(), bytes->size()) != static_cast<ssize_t>(bytes->size()) || ::fsync(fd) != 0)
        state.SkipWithError("not written");
      ::close(fd);
    }
  }
}
BENCHMARK(BM_WriteTheAccountFilesOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
