// Writes the sample price store into a program folder:
//
//   samplegen [--seed DIR] [--from yyyymmdd] [--to yyyymmdd] FOLDER
//
// With --seed, FOLDER is first made anew as a copy of DIR (the shipped data/ tree), so
// the result is a complete seed for new program folders. The store is written where
// the folder's environment file puts it, from the folder's own commodity master and
// contract-month files. --to defaults to today's working date, and never goes past the
// last day any product lists a contract month for; --from defaults to the first day of
// the walks (2 January 2023).
#include "SampleStore.h"
#include "SampleNews.h"
#include "Cp932.h"
#include "NativePath.h"
#include "book/BookFile.h"
#include "brokers/BrokerFiles.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "costs/PriceOnDate.h"
#include "costs/TradeCost.h"
#include "files/TradeFiles.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: samplegen [--seed DIR] [--from yyyymmdd] [--to yyyymmdd] FOLDER\n");
  return 2;
}

bool WriteAll(const std::string& systemName, const std::string& bytes) {
  std::ofstream out(zano::nativePath(systemName), std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

// A sample account in the commodity-futures broker list, so that the position windows
// and the book have something to show: a deposit in the unified slot, two open
// positions in gold and one closed, all within the days just stored.
bool SampleAccount(int last) {
  using namespace zano::literals;
  const std::string folder = zano::Env().DataDir + "$$13\\";
  if (zano::DataRecCount(folder) > 0) return true;
  zano::DataRec rec = zano::DataRecParse(zano::DataRecBlank());
  rec.code = "SAMPLE";
  rec.name = "見本口座"_sj;
  rec.staff = "見本"_sj;
  rec.fiscalStart = "0401";
  // Orders go through host 2 of the shipped host list, the one with a (sample) number:
  // the home-trade menu offers the account from the first start.
  rec.orderLink = "2";
  if (zano::DataRecWrite(folder, 1, rec) != zano::BrokerStatus::Ok) return false;

  std::string master;
  const int gold = zano::CodeIndex("PP11");
  int open = last;
  for (int i = 0; i < 30; ++i) open = zano::WeekdayBefore(open);
  const int closed = zano::WeekdayNext(open, 1);
  zano::TukiArrays months;
  const int count = zano::TukiList(master, gold, open, months);
  std::string hist, give;
  auto add = [&](int kind, int m, std::int64_t units, int close) {
    if (m < 1 || m > count || months.TukiEnd[static_cast<std::size_t>(m)] < last) return;
    zano::Trade t;
    t.code = "PP11";
    t.month = months.TukiMonth[static_cast<std::size_t>(m)];
    t.kind = kind;
    t.units = units;
    t.open = open;
    t.openPrice = zano::PriceOnDate(t.code, open, t.month, 0);
    t.display = months.TukiDisplay[static_cast<std::size_t>(m)];
    if (close != 0) {
      t.close = close;
      t.closePrice = zano::PriceOnDate(t.code, close, t.month, 0);
      zano::CostInput in;
      in.folder = folder;
      in.account = 1;
      in.code = t.code;
      in.open = t.open;
      in.date = close;
      in.month = t.month;
      in.kind = kind - 2;
      in.units = units;
      in.a = t.openPrice;
      in.b = t.closePrice;
      const zano::CostOutput out = zano::TradeCostCalc(in);
      t.diff = out.diff;
      t.net = out.net;
    }
    if (t.openPrice <= 0) return;
    std::string h = zano::EmptyHist(), g = zano::EmptyGive();
    if (zano::TradeBytes(t, h, g) != zano::TradeFieldStatus::Ok) return;
    hist += h;
    give += g;
  };
  add(zano::kSoldClosed, count, 1, closed);
  add(zano::kSoldOpen, count, 2, 0);
  add(zano::kBoughtOpen, count - 1, 1, 0);
  zano::AccountSums sums;
  sums.cash[3] = 3000000;
  // The cash came in by a deposit the book shows.
  const zano::BookEntry deposit{zano::WeekdayBefore(open), 3, 0, zano::BookDeposit, sums.cash[3], "入金"_sj};
  return WriteAll(zano::AccountFile(folder, "BOOK", 1, ".DAT"), *zano::BookRecBytes(deposit)) &&
         WriteAll(zano::AccountFile(folder, "HIST", 1, ".DAT"), hist) &&
         WriteAll(zano::AccountFile(folder, "GIVE", 1, ".DAT"), give) &&
         WriteAll(zano::AccountFile(folder, "DATA", 1, ".DAT"), zano::SumsText(sums));
}

std::uintmax_t TreeSize(const fs::path& dir) {
  std::uintmax_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) total += it->file_size(ec);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  std::string seed, folder;
  zano::sample::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--seed" && hasValue) seed = argv[++i];
    else if (a == "--from" && hasValue) options.from = std::atoi(argv[++i]);
    else if (a == "--to" && hasValue) options.to = std::atoi(argv[++i]);
    else if (!a.empty() && a[0] != '-' && folder.empty()) folder = a;
    else return Usage();
  }
  if (folder.empty()) return Usage();

  std::error_code ec;
  if (!seed.empty()) {
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    fs::copy(seed, folder, fs::copy_options::recursive, ec);
    if (ec) {
      std::fprintf(stderr, "samplegen: cannot copy %s to %s: %s\n", seed.c_str(), folder.c_str(), ec.message().c_str());
      return 1;
    }
  }
  fs::current_path(folder, ec);
  if (ec) {
    std::fprintf(stderr, "samplegen: cannot enter %s\n", folder.c_str());
    return 1;
  }

  zano::ResetEnvironment();
  zano::EnvRead();
  if (zano::CodeTableLoad(false) == 0) {
    std::fprintf(stderr, "samplegen: %s holds no commodity master\n", folder.c_str());
    return 1;
  }
  const int lastListed = zano::sample::LastListedDay();
  if (options.to == 0) options.to = zano::WorkingDate();
  if (lastListed > 0 && options.to > lastListed) options.to = lastListed;

  const auto start = std::chrono::steady_clock::now();
  const zano::sample::Summary s = zano::sample::Generate(options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("samplegen: %d products, %lld days stored from %d to %d in %.2f s; folder now %.1f MB\n", s.products,
              static_cast<long long>(s.records), options.from, options.to, seconds,
              static_cast<double>(TreeSize(".")) / 1e6);
  if (s.failures > 0) {
    std::fprintf(stderr, "samplegen: %lld days not stored (last status %d)\n", static_cast<long long>(s.failures),
                 s.lastFailure);
    return 1;
  }
  if (!seed.empty() && !zano::sample::WriteNews(options.to)) {
    std::fprintf(stderr, "samplegen: the sample market news could not be written\n");
    return 1;
  }
  if (!seed.empty() && !SampleAccount(options.to)) {
    std::fprintf(stderr, "samplegen: the sample account could not be written\n");
    return 1;
  }
  return 0;
}
