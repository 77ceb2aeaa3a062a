// An account's save must cost little more than writing its files: the whole account is
// rewritten through temporaries on every save, so that a crash never splits it.
#include "book/BookFile.h"
#include "costs/CostRuns.h"
#include "costs/PriceOnDate.h"
#include "store/PriceStore.h"
#include "master/DateCost.h"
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
  // The working folder is changed for the fixture's lifetime; previous is where the destructor
  // returns to.
  fs::path root, previous;
  std::string folder;
  // The contents of the account's files, built once in memory so that restore() only has to write
  // them.
  std::string hist, give, book, pending, sums;

  BigAccount() {
    previous = fs::current_path();
    std::string t = (fs::temp_directory_path() / "zano-trading-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer.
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
      // Forty trades share a day and 28 days make a month, so every date exists: i = 1200 gives
      // day offset 30 % 28 = 2 and month offset 1, which is 20240203.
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
      // One trade yields a piece for each of two files. Both are appended in the same pass, so the
      // pieces stay in the same order in HIST and GIVE.
      TradeBytes(tr, h, g);
      hist += h;
      give += g;
    }
    std::string line;
    for (int i = 0; i < 2000; ++i) {
      BookClear(line);
      // Twelve months spread over the 2,000 lines: i = 1000 gives month offset 6 and day offset
      // 20, which is 20240721.
      const std::string date = std::to_string(20240101 + 100 * (i * 12 / 2000) + i % 28);
      // Fields sit at fixed columns. Each replacement is exactly as long as what it replaces, so
      // the line keeps its length and later columns do not shift.
      line.replace(0, 8, date);
      line.replace(9, 1, "3");
      line.replace(11, 1, "0");
      line.replace(13, 10, "    100000");
      book += line;
    }
    BookClear(line);
    line.replace(0, 12, "20240615,3,0");
    // The pending line carries its amount at column 24, where the booked lines above have theirs
    // at column 13.
    line.replace(24, 10, "     50000");
    pending = line;
    AccountSums s;
    s.cash[3] = 12345678;
    sums = SumsText(s);
    fs::create_directories(root / "DATA" / "$$13");
  }
  ~BigAccount() {
    std::error_code ec;
    // Leaves the folder before deleting it. The error code overloads keep a failure from throwing
    // out of the destructor.
    fs::current_path(previous, ec);
    fs::remove_all(root, ec);
  }

  fs::path file(const char* name) const { return root / "DATA" / "$$13" / name; }

  // Puts the account back to its starting state, since a save rewrites these files and the next
  // pass would otherwise start from its result. Each stream is a temporary that is closed at the
  // end of its statement, so the bytes are handed over before the function returns.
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

// Built at the first call and destroyed at exit. Statics go in reverse order of construction, so a
// cost fixture built later steps back into this one's folder before this one leaves and removes
// it.
BigAccount& Account() {
  static BigAccount a;
  return a;
}

// Only PositionsWrite is timed. Restoring the files, reading the account and building the table
// are redone with the clock stopped, so that every pass saves the same change to the same account.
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
      // Moves the trades out of s; its sums and identity are untouched and are still needed for
      // the account entry below.
      table.push_back(std::move(e));
    }
    // A copy of an open trade turned into its closing: the kind changes, and a date and a price 10
    // higher are set. front() needs a table that is not empty, which the fixture's 6,000 open
    // trades provide.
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
  // Runs once, outside the loop, because the passes below overwrite the files in full.
  a.restore();
  for (auto _ : state) {
    // The pairs point at the fixture's strings, so the large contents are not copied inside the
    // timed loop.
    for (const auto& [name, bytes] : {std::pair<const char*, const std::string*>{"HIST0001.DAT", &a.hist},
                                      {"GIVE0001.DAT", &a.give},
                                      {"BOOK0001.DAT", &a.book},
                                      {"DATA0001.DAT", &a.sums}}) {
      // Truncates and rewrites the file in place, with no temporary and no rename, which makes
      // this the floor for the save.
      const int fd = ::open(a.file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      // A short write counts as a failure, and the fsync is inside the time because waiting for
      // the disk is part of what is compared.
      if (fd < 0 || ::write(fd, bytes->data(), bytes->size()) != static_cast<ssize_t>(bytes->size()) || ::fsync(fd) != 0)
        state.SkipWithError("not written");
      ::close(fd);
    }
  }
}
BENCHMARK(BM_WriteTheAccountFilesOnce)->Unit(benchmark::kMillisecond);

// ---- The cost runs --------------------------------------------------------------------------

// 30 products with schedule and contract-month files, 200 open rows and 800 closed rows
// over them, in a temporary program folder.
struct CostFixture {
  fs::path root, previous;
  std::string folder;
  // Kept as patterns: the benchmarks that hand rows to a cost run copy them first, so every pass
  // starts from the same values.
  std::vector<CostRow> open, closed;

  CostFixture() {
    previous = fs::current_path();
    std::string t = (fs::temp_directory_path() / "zano-costs-XXXXXX").string();
    if (!::mkdtemp(t.data())) std::abort();
    root = t;
    fs::current_path(root);
    ResetProgramState();
    folder = Env().DataDir + "$$13\\";
    fs::create_directories(root / "HOST" / "DATA");
    for (int p = 0; p < 30; ++p) {
      const std::string code = "B" + std::to_string(100 + p);
      std::vector<DateRec> months;
      std::vector<CostRec> rows;
      for (int m = 0; m < 36; ++m) {
        DateRec d;
        // For m = 29 this gives month 20070600, first day 20060601 and last day 20070525; the rows
        // below and the price benchmark use this contract month.
        d.month = (2005 + m / 12) * 10000 + (m % 12 + 1) * 100;
        d.top = d.month - 10000 + 1;
        d.end = d.month - 100 + 25;
        months.push_back(d);
      }
      for (int y = 0; y < 8; ++y) {
        CostRec c;
        // One schedule a year, oldest first. Day 00 of January sorts before any real date of that
        // year, so 20070100 already covers 1 January 2007.
        c.from = (2000 + y) * 10000 + 100;
        c.multiplier = 1000;
        c.marginLow = 1000;
        c.marginStep = 500;
        c.marginBase = 60000;
        c.marginRise = 10000;
        c.marginCount = 3;
        c.commLow = 1000;
        c.commStep = 500;
        c.commBase = 3000;
        c.commRise = 500;
        c.commCount = 3;
        rows.push_back(c);
      }
      DateSave(code, months);
      CostSave(code, rows);
    }
    // The first 200 rows are open, with kinds 1 and 2, and the other 800 closed, with kinds 3 and
    // 4. As 30 is even, a product's number and i are odd or even together, so B100 always has
    // ministry 1 and B101 always 2.
    for (int i = 0; i < 1000; ++i) {
      CostRow r;
      r.account = 1;
      r.ministry = 1 + i % 2;
      r.code = "B" + std::to_string(100 + i % 30);
      // Opening days run from 10 to 29 January 2006 and the close is 1 March 2007, so a row's life
      // crosses from the 2006 schedule into the 2007 one.
      r.open = 20060110 + i % 20;
      r.month = 20070600;
      r.kind = i < 200 ? 1 + i % 2 : 3 + i % 2;
      r.units = 1 + i % 9;
      r.a = 1000 + i % 700;
      r.b = 1100 + i % 500;
      r.close = 20070301;
      r.counted = true;
      (i < 200 ? open : closed).push_back(r);
    }
  }
  ~CostFixture() {
    std::error_code ec;
    fs::current_path(previous, ec);
    fs::remove_all(root, ec);
  }
};

CostFixture& Costs() {
  static CostFixture c;
  return c;
}

void BM_CostRunsReadingTheirFiles(benchmark::State& state) {
  CostFixture& c = Costs();
  // Set again in each cost benchmark, because the other fixture also changes the working folder.
  fs::current_path(c.root);
  for (auto _ : state) {
    // Fresh copies for each pass. The copying is timed, but equally so in the benchmark that keeps
    // its schedules.
    std::vector<CostRow> open = c.open, closed = c.closed;
    benchmark::DoNotOptimize(GoodCostCalc(c.folder, 20070305, kFuturesAccount, 0, {1}, open, {0}));
    benchmark::DoNotOptimize(HistCostCalc(c.folder, kFuturesAccount, 0, {1}, closed));
  }
}
BENCHMARK(BM_CostRunsReadingTheirFiles)->Unit(benchmark::kMillisecond);

// What a window does: it keeps the schedules between its runs, and each run looks at
// every file once (a stat) and reads only what changed.
void BM_CostRunsKeepingTheirSchedules(benchmark::State& state) {
  CostFixture& c = Costs();
  fs::current_path(c.root);
  // Lives outside the loop, so what the first pass loads is there for the later ones; that first
  // load is spread over all iterations.
  CostSchedules schedules;
  for (auto _ : state) {
    std::vector<CostRow> open = c.open, closed = c.closed;
    benchmark::DoNotOptimize(GoodCostCalc(c.folder, 20070305, kFuturesAccount, 0, {1}, open, {0}, schedules));
    benchmark::DoNotOptimize(HistCostCalc(c.folder, kFuturesAccount, 0, {1}, closed, schedules));
  }
}
BENCHMARK(BM_CostRunsKeepingTheirSchedules)->Unit(benchmark::kMillisecond);

// The reference: every row valued with every schedule already in memory, nothing looked
// at on the disk.
void BM_CostRunsSchedulesInMemory(benchmark::State& state) {
  CostFixture& c = Costs();
  fs::current_path(c.root);
  // Starts empty, so any loading falls into the first timed pass and later passes find the
  // schedules in memory.
  CostSchedules schedules;
  CostRules rules;
  rules.wholeSpotPrices = rules.spotNoOpenCommission = true;
  for (auto _ : state) {
    for (const auto* rows : {&c.open, &c.closed}) {
      for (const CostRow& r : *rows) {
        CostInput in;
        in.folder = c.folder;
        in.account = 1;
        in.code = r.code;
        in.open = r.open;
        // Open rows are valued on the same fixed date as in the runs above, closed rows on their
        // closing day. The address of the list tells which one is being walked.
        in.date = rows == &c.open ? 20070305 : r.close;
        in.month = r.month;
        in.kind = r.kind;
        in.units = r.units;
        in.a = r.a;
        in.b = r.b;
        benchmark::DoNotOptimize(TradeCostCalc(in, schedules, rules));
      }
    }
  }
}
BENCHMARK(BM_CostRunsSchedulesInMemory)->Unit(benchmark::kMillisecond);

// ---- The price of a position on a date -----------------------------------------------------

// B100's June 2007 month (first day 2006-06-01) priced on every weekday until its last
// day, valued a year after it: the walk passes a year of days the file does not hold.
const std::string& PricedMonth() {
  static const std::string bytes = [] {
    std::string out;
    // Twelve months of 31 slots make 372 records. The unpriced days follow the slot number and not
    // the calendar: slots 6, 7, 13, 14 and so on get no price, while slot 372 = 53 * 7 + 1 gets
    // 1372.
    for (int r = 1; r <= 12 * 31; ++r) {
      PriceRec rec;
      if (r % 7 != 0 && r % 7 != 6) rec.Price[4] = 1000.0f + static_cast<float>(r);
      out += PriceRecBytes(rec);
    }
    return out;
  }();
  return bytes;
}

void BM_PriceOnDateAYearPastTheEnd(benchmark::State& state) {
  CostFixture& c = Costs();
  fs::current_path(c.root);
  // B100's schedule comes from the fixture, but its price file does not, so it is written here
  // before the timing starts.
  fs::create_directories(c.root / "HOST" / "DATA" / "B100");
  std::ofstream(c.root / "HOST" / "DATA" / "B100" / "200706.DBF", std::ios::binary) << PricedMonth();
  for (auto _ : state) benchmark::DoNotOptimize(PriceOnDate("B100", 20080531, 20070600, 0));
}
BENCHMARK(BM_PriceOnDateAYearPastTheEnd)->Unit(benchmark::kMicrosecond);

// The reference: the same walk over the month's records already in memory.
void BM_PriceWalkInMemory(benchmark::State& state) {
  const std::string& bytes = PricedMonth();
  for (auto _ : state) {
    float price = 0;
    // With 31 slots a month, 31 May 2008 is slot 744 counted from 1 June 2006. The walk goes down
    // one slot at a time and ends at the first price found.
    for (std::int64_t r = PriceRecordNumber(20080531, 20060601); r >= 1 && price == 0; --r) {
      // Record r ends at byte r * Length, so slots 744 down to 373 lie past the 372 records held
      // and are passed over without a read.
      if (r * pricerec::Length > static_cast<std::int64_t>(bytes.size())) continue;
      const PriceRec rec = PriceRecRead(std::string_view(bytes).substr(static_cast<std::size_t>(r - 1) * pricerec::Length, pricerec::Length));
      // Tries the day's prices from index 6 down to 1 and keeps the first positive one; index 0 is
      // not looked at.
      for (int i = 6; i >= 1 && price == 0; --i) price = rec.Price[static_cast<std::size_t>(i)] > 0 ? rec.Price[static_cast<std::size_t>(i)] : 0;
    }
    benchmark::DoNotOptimize(price);
  }
}
BENCHMARK(BM_PriceWalkInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
