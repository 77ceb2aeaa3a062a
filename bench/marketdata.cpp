// The price store is under every chart, sheet and scan: a day written or read must
// cost little more than its one record.
//
// Files opened are counted at open(2) (the target links with --wrap=open), so the
// counters show what each workload really opens.
#include "RecordFile.h"
#include "SampleStore.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "convert/ConvCorp.h"
#include "convert/ConvCsv.h"
#include "convert/FormConv.h"
#include "convert/ProcCONV.h"
#include "master/CodeRec.h"
#include "master/ConvDef.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/ListRead.h"
#include "store/PriceStore.h"
#include "store/StockArchive.h"
#include "text/ByteStrings.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"

#include "OpenCount.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace zano;

// A fresh program folder under /tmp, made the current folder, for the life of the
// object.
class Folder {
 public:
  Folder() {
    std::string t = (fs::temp_directory_path() / "zano-bench-XXXXXX").string();
    if (!::mkdtemp(t.data())) std::abort();
    path_ = t;
    old_ = fs::current_path();
    fs::current_path(path_);
    ResetEnvironment();
    ResetTuki();
    ResetCodeTable();
  }
  ~Folder() {
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_, old_;
};

std::vector<int> Weekdays(int from, int count) {
  std::vector<int> days;
  for (int d = from; static_cast<int>(days.size()) < count; d = TradeDayNext(false, d)) {
    const int w = WeekDay(DateYear(d), DateMonth(d), DateDay(d));
    if (w >= 1 && w <= 5) days.push_back(d);
  }
  return days;
}

// One day of a contract month as an exchange file gives it: four prices, volume and
// open interest, and the breakdown.
void DayValues(int i, PriceValues& v, PriceFlags& f) {
  for (int s = 1; s <= 4; ++s) {
    v[static_cast<std::size_t>(s)] = 5000.0f + static_cast<float>((i * 7 + s * 3) % 200);
    f[static_cast<std::size_t>(s)] = 1;
  }
  const float volume = 1000.0f + static_cast<float>(i % 500);
  v[7] = volume;
  v[8] = 20000.0f + static_cast<float>(i % 900);
  v[9] = volume - 400;
  v[10] = 400;
  v[11] = volume - 450;
  v[12] = 450;
  v[13] = 120;
  v[14] = 130;
  v[16] = 900;
  for (int k : {7, 8, 9, 10, 11, 12, 13, 14, 16}) f[static_cast<std::size_t>(k)] = 8;
}

// Seconds of the process's CPU time (user and system): steadier than the wall clock on
// a shared machine, and this work runs in one thread.
double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds of CPU time (user and system) of 250 records appended to one open file,
// nothing else: the pace a writer of consecutive days is held against.
double AppendSeconds(const fs::path& folder) {
  const std::string record(pricerec::Length, '\1');
  RecordFile file;
  file.open(folder / "RAW.DBF", RecordFile::Mode::Create, pricerec::Length);
  const double t0 = CpuNow();
  for (int r = 1; r <= 250; ++r) file.write(r, record);
  const double seconds = CpuNow() - t0;
  file.close();
  std::error_code ec;
  fs::remove(folder / "RAW.DBF", ec);
  return seconds;
}

// 250 consecutive weekdays of one contract month; `quoteTime` 1510 closes and stamps
// the file after every day, as a page with a quote time does. of_reference: the plain
// append's time over the writer's (the share of its pace the writer keeps; 1 is as
// fast), both in CPU time, the appends run beside the writes in the same loop.
void WriteDays(benchmark::State& state, int quoteTime) {
  Folder folder;
  DataDirMake("PP11");
  TukiArrays months;
  months.TukiMonth = {0, 20250800};
  months.TukiTop = {0, 20240816};
  months.TukiInput = {"####0", "####0"};
  const std::vector<int> days = Weekdays(20240816, 250);
  long opens = 0;
  double seconds = 0, reference = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove(folder.path() / "HOST/DATA/PP11/202508.DBF", ec);
    reference += AppendSeconds(folder.path());
    const long before = g_opens;
    state.ResumeTiming();
    const double t0 = CpuNow();
    PriceWriter w;
    for (std::size_t i = 0; i < days.size(); ++i) {
      PriceValues v{};
      PriceFlags f{};
      DayValues(static_cast<int>(i), v, f);
      if (PriceWrite(w, "PP11", days[i], quoteTime, months, 1, v, f) != PriceWriteStatus::Written)
        state.SkipWithError("not written");
    }
    w.close();
    seconds += CpuNow() - t0;
    opens += g_opens - before;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(days.size()));
  state.counters["files_opened"] = benchmark::Counter(static_cast<double>(opens) / static_cast<double>(state.iterations()));
  state.counters["of_reference"] = seconds > 0 ? reference / seconds : 0;
}

// The write itself: 250 records appended to one open file, nothing else.
void BM_RecordAppendOnly(benchmark::State& state) {
  Folder folder;
  const std::string record(pricerec::Length, '\1');
  for (auto _ : state) {
    state.PauseTiming();
    RecordFile file;
    file.open(folder.path() / "RAW.DBF", RecordFile::Mode::Create, pricerec::Length);
    state.ResumeTiming();
    for (int r = 1; r <= 250; ++r) file.write(r, record);
    state.PauseTiming();
    file.close();
    std::error_code ec;
    fs::remove(folder.path() / "RAW.DBF", ec);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 250);
}
BENCHMARK(BM_RecordAppendOnly)->Unit(benchmark::kMicrosecond);

void BM_PriceWriteConsecutiveDays(benchmark::State& state) { WriteDays(state, 0); }
BENCHMARK(BM_PriceWriteConsecutiveDays)->Unit(benchmark::kMicrosecond);

void BM_PriceWriteConsecutiveDaysStamped(benchmark::State& state) { WriteDays(state, 1510); }
BENCHMARK(BM_PriceWriteConsecutiveDaysStamped)->Unit(benchmark::kMicrosecond);

// The rows of an exchange history file: eight years of four bimonthly products, each
// trading day listing its six contract months from the nearest to the farthest,
// followed by the products' year totals; 50,000 rows in all.
struct Row {
  std::string code;
  int date = 0;
  int index = 0;  // month index; 0 the year totals
  const TukiArrays* months = nullptr;
  std::string file;  // for sorting by file
};

struct History {
  std::vector<TukiArrays> months;  // per listing (every day's six months)
  std::vector<Row> rows;
};

const History& HistoryRows() {
  static const History h = [] {
    History h;
    const std::vector<std::string> codes{"HA01", "HA02", "HA03", "HA04"};
    const std::vector<int> days = Weekdays(20150105, 3000);
    h.months.reserve(days.size());
    for (int d : days) {
      // Listed: the six even months after the date's month; each listed on the 16th of
      // the month a year before it.
      TukiArrays listing;
      std::vector<std::int32_t>& keys = listing.TukiMonth;
      std::vector<std::int32_t>& tops = listing.TukiTop;
      keys = {0};
      tops = {0};
      int y = DateYear(d), m = DateMonth(d) + 1;
      for (int n = 0; n < 13; ++n, ++m) {
        if (m > 12) {
          m -= 12;
          ++y;
        }
        const int top = (y - 1) * 10000 + m * 100 + 16;
        if (m % 2 == 0 && top <= d && keys.size() <= 6) {
          keys.push_back(y * 10000 + m * 100);
          tops.push_back(top);
        }
      }
      listing.TukiInput.assign(keys.size(), "####0");
      h.months.push_back(std::move(listing));
    }
    for (std::size_t i = 0; i < days.size() && h.rows.size() < 50000; ++i) {
      for (const std::string& code : codes) {
        const int listed = static_cast<int>(h.months[i].TukiMonth.size()) - 1;
        for (int k = 0; k <= listed && h.rows.size() < 50000; ++k) {
          Row r;
          r.code = code;
          r.date = days[i];
          r.index = k < listed ? k + 1 : 0;
          r.months = &h.months[i];
          r.file = code + (r.index == 0 ? std::to_string(DateYear(r.date)) + "_0"
                                        : std::to_string(h.months[i].TukiMonth[static_cast<std::size_t>(r.index)] / 100));
          h.rows.push_back(std::move(r));
        }
      }
    }
    return h;
  }();
  return h;
}

void WriteHistory(benchmark::State& state, bool byFile) {
  Folder folder;
  std::vector<Row> rows = HistoryRows().rows;
  if (byFile)
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.file < b.file; });
  long opens = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(folder.path() / "HOST", ec);
    for (const char* code : {"HA01", "HA02", "HA03", "HA04"}) DataDirMake(code);
    const long before = g_opens;
    state.ResumeTiming();
    PriceWriter w;
    int i = 0;
    for (const Row& r : rows) {
      PriceValues v{};
      PriceFlags f{};
      DayValues(i++, v, f);
      if (PriceWrite(w, r.code, r.date, 0, *r.months, r.index, v, f) != PriceWriteStatus::Written)
        state.SkipWithError("not written");
    }
    w.close();
    opens += g_opens - before;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
  state.counters["files_opened"] = benchmark::Counter(static_cast<double>(opens) / static_cast<double>(state.iterations()));
}

// In the file's own order: the open file changes with nearly every row.
void BM_PriceWriteHistoryFile(benchmark::State& state) { WriteHistory(state, false); }
BENCHMARK(BM_PriceWriteHistoryFile)->Unit(benchmark::kMillisecond);

// The same rows grouped by price file first, as an importer could hand them over.
void BM_PriceWriteHistoryFileByFile(benchmark::State& state) { WriteHistory(state, true); }
BENCHMARK(BM_PriceWriteHistoryFileByFile)->Unit(benchmark::kMillisecond);

// The sample store of the shipped master, generated through PriceWrite over the whole
// span its contract months cover, and read back day by day.
struct SampleFolder {
  Folder folder;
  sample::Summary summary;
  double seconds = 0;
  long opens = 0;
  SampleFolder() {
    std::error_code ec;
    fs::copy(ZANO_DATA_DIR, folder.path(), fs::copy_options::recursive, ec);
    EnvRead();
    CodeTableLoad(true);  // as at login, which makes the chart-settings files
    sample::Options o;
    o.to = sample::LastListedDay();
    const long before = g_opens;
    const auto start = std::chrono::steady_clock::now();
    summary = sample::Generate(o);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    opens = g_opens - before;
  }
};

SampleFolder& Sample() {
  static SampleFolder s;
  return s;
}

void BM_SampleStore(benchmark::State& state) {
  SampleFolder& s = Sample();
  for (auto _ : state) state.SetIterationTime(s.seconds);
  state.SetItemsProcessed(s.summary.records);
  state.counters["records"] = static_cast<double>(s.summary.records);
  state.counters["files_opened"] = static_cast<double>(s.opens);
  state.counters["failures"] = static_cast<double>(s.summary.failures);
}
BENCHMARK(BM_SampleStore)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// 250 consecutive weekdays of a product with six contract months (東京金, bimonthly).
void BM_ListRead250Days(benchmark::State& state) {
  Sample();
  const int record = CodeIndex("PP11");
  Zano().TradeDate = 20261130;
  const std::vector<int> days = Weekdays(20251201, 250);
  ListValues values;
  long opens = 0;
  int months = 0;
  for (auto _ : state) {
    const long before = g_opens;
    for (int d : days) {
      int count = 0, width = 0, selected = 0;
      benchmark::DoNotOptimize(ListRead(record, d, count, values, width, selected));
      months = std::max(months, count);
    }
    opens += g_opens - before;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(days.size()));
  state.counters["files_opened_per_day"] =
      static_cast<double>(opens) / static_cast<double>(state.iterations() * static_cast<std::int64_t>(days.size()));
  state.counters["months"] = months;
}
BENCHMARK(BM_ListRead250Days)->Unit(benchmark::kMillisecond);

// What the parse every reader of the store applies costs beside taking the record as it
// stands: a contract month's 400 records (every field set) taken through PriceRecParse.
// of_reference: the time of the same records through PriceRecRead alone over the parse's
// (1 is as fast), the two run alternately in the same loop so that the machine's load
// falls on both alike.
void BM_PriceRecParse(benchmark::State& state) {
  std::string file;
  for (int r = 1; r <= 400; ++r) {
    PriceRec rec;
    for (std::size_t s = 1; s <= 6; ++s) rec.Price[s] = static_cast<float>(1000 + r + s);
    rec.Dekidaka = 100 + r;
    rec.Torikumi = 1000 + r;
    rec.Tenbai = rec.Kaimodoshi = r;
    rec.JikoUri = rec.JikoKai = 2 * pricerec::ShopUnit + r;
    file += PriceRecBytes(rec);
  }
  const std::string_view bytes(file);
  double parsed = 0, read = 0;
  for (auto _ : state) {
    double t0 = CpuNow();
    for (int k = 0; k < 100; ++k)
      for (std::size_t at = 0; at < bytes.size(); at += pricerec::Length) {
        PriceRec rec;
        benchmark::DoNotOptimize(PriceRecParse(bytes.substr(at, pricerec::Length), rec));
        benchmark::DoNotOptimize(rec);
      }
    parsed += CpuNow() - t0;
    state.PauseTiming();
    t0 = CpuNow();
    for (int k = 0; k < 100; ++k)
      for (std::size_t at = 0; at < bytes.size(); at += pricerec::Length) {
        PriceRec rec = PriceRecRead(bytes.substr(at, pricerec::Length));
        benchmark::DoNotOptimize(rec);
      }
    read += CpuNow() - t0;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 400 * 100);
  state.counters["of_reference"] = parsed > 0 ? read / parsed : 0;
}
BENCHMARK(BM_PriceRecParse)->Unit(benchmark::kMicrosecond);

// ---- The exchange CSV importer -------------------------------------------------------------

// Exchange files as the exchanges publish them, in one program folder whose master lists
// every product they name. Each contract month is listed on the 16th of its month a year
// before and trades to the end of the month before it; rows run oldest day first.
//   history: layout 1, eight years of four bimonthly products, each day listing a
//            product's six months from the nearest to the farthest; about 50,000 rows.
//   market:  layout 1, a whole market's daily file: 34 products of six months each, 204
//            price files touched every day; about 50,000 rows.
//   options: layout 2, one option series of 40 strikes (calls) x 6 months, 240 price
//            files every day; about 50,000 rows.
struct CsvShape {
  std::string file;  // in IMPORT
  std::string path = "IMPORT\\" + file;
  std::vector<std::string> codes;
  bool option = false;
  long rows = 0;
};

// As the program does at its start.
const bool kLimitRaised = (RaiseOpenFileLimit(), true);

struct CsvFiles {
  Folder folder;
  ConvDefTables tables;
  CsvShape history{"HIST.CSV"}, market{"MARKET.CSV"}, options{"OPTIONS.CSV"};

  static int Top(int key) { return (key / 10000 - 1) * 10000 + key / 100 % 100 * 100 + 16; }
  static int Strike(int s) { return 10000 + 250 * s; }

  CsvFiles() {
    for (int i = 1; i <= 4; ++i) history.codes.push_back("HA0" + std::to_string(i));
    for (int i = 0; i < 34; ++i) market.codes.push_back("HW" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    options.codes.push_back("HO01");
    options.option = true;
    std::string master;
    tables.codes.assign(1, "");
    tables.titles.assign(1, "");
    tables.classes.assign(1, "");
    tables.kinds.assign(1, "");
    for (const CsvShape* shape : {&history, &market, &options})
      for (const std::string& code : shape->codes) {
        CodeRec r;
        r.kind = "1";
        r.trade = shape->option ? "2" : "1";
        r.label = code;
        r.code = code;
        r.name = code;
        r.input = "####0";
        r.display = "####0";
        master += CodeRecBytes(r);
        std::vector<DateRec> months;
        for (int y = 2015; y <= 2024; ++y)
          for (int m = 2; m <= 12; m += 2) {
            DateRec d;
            d.month = y * 10000 + m * 100;
            d.top = Top(d.month);
            d.end = y * 10000 + (m - 1) * 100 + MonthDays(y, m - 1);
            months.push_back(d);
          }
        DataDirMake(code);
        DateSave(code, months);
        tables.codes.push_back(code);
        tables.titles.push_back("T" + code);
        tables.classes.push_back("I");
        tables.kinds.push_back(shape->option ? "2" : "0");
      }
    tables.count = static_cast<int>(tables.codes.size()) - 1;
    fs::create_directories(folder.path() / "DATA");
    fs::create_directories(folder.path() / "IMPORT");
    std::ofstream(folder.path() / "DATA" / "CODE0000.DEF", std::ios::binary) << master;
    CodeTableLoad(false);
    Write(history);
    Write(market);
    Write(options);
  }

  void Write(CsvShape& shape) {
    std::string csv = shape.option
                          ? "yr_mo_dy,contract,put_call,contract_month,strike_price,opening_price,high,low,close_price,"
                            "sett_price,volume,open_int\r\n"
                          : "yr_mo_dy,contract,contract_month,contract_price_m1,contract_price_m2,contract_price_m3,"
                            "contract_price_a1,contract_price_a2,contract_price_a3,sett_price,volume,open_int,"
                            "net_position\r\n";
    char line[200];
    for (int d : Weekdays(20150105, 3000)) {
      for (const std::string& code : shape.codes) {
        int y = DateYear(d), m = DateMonth(d) + 1, listed = 0;
        for (int n = 0; n < 13 && listed < 6; ++n, ++m) {
          if (m > 12) {
            m -= 12;
            ++y;
          }
          const int key = y * 10000 + m * 100;
          if (m % 2 != 0 || Top(key) > d) continue;
          ++listed;
          const int p = 5000 + (d + listed * 7) % 300;
          if (!shape.option) {
            std::snprintf(line, sizeof line, "%d,T%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,0\r\n", d, code.c_str(), key / 100, p,
                          p + 10, p - 10, p + 5, p + 3, p + 2, p + 4, 100 + d % 900, 20000 + d % 5000);
            csv += line;
            ++shape.rows;
            continue;
          }
          for (int s = 0; s < 40; ++s) {
            const int q = p / 10 + s;
            std::snprintf(line, sizeof line, "%d,T%s,C,%d,%d,%d,%d,%d,%d,%d,%d,%d\r\n", d, code.c_str(), key / 100,
                          Strike(s), q, q + 3, q - 3, q + 1, q + 2, 10 + d % 90, 200 + d % 500);
            csv += line;
            ++shape.rows;
          }
        }
      }
      if (shape.rows >= 50000) break;
    }
    std::ofstream(folder.path() / "IMPORT" / shape.file, std::ios::binary) << csv;
  }
};

CsvFiles& Csv() {
  static CsvFiles files;
  return files;
}

class QuietContext : public ConvContext {
 public:
  void SetLabel(int, const std::string&) override {}
  void Log(const std::string&) override {}
  bool Paused() const override { return false; }
  bool Cancelled() const override { return false; }
  void Yield() override {}
};

void ClearStore(const fs::path& root, const CsvShape& shape) {
  std::error_code ec;
  for (const std::string& code : shape.codes) {
    fs::remove_all(root / "HOST" / "DATA" / code, ec);
    fs::create_directories(root / "HOST" / "DATA" / code);
  }
}

// What the hardware allows: the file read in one buffer, its rows split into fields and
// each row's record written at its record number into price files held open.
void ReferencePass(const CsvShape& shape) {
  const fs::path root = Csv().folder.path();
  std::ifstream in(root / "IMPORT" / shape.file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, int> files;
  std::vector<std::string_view> f;
  std::size_t start = text.find('\n') + 1;
  const std::size_t width = shape.option ? 12 : 13;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view row(text.data() + start, end - start);
    start = end + 1;
    f.clear();
    std::size_t a = 0;
    for (std::size_t c; (c = row.find(',', a)) != std::string_view::npos; a = c + 1) f.push_back(row.substr(a, c - a));
    f.push_back(row.substr(a));
    if (f.size() != width) continue;
    const auto num = [](std::string_view s) { return std::strtod(std::string(s).c_str(), nullptr); };
    PriceRec rec;
    const std::size_t at = shape.option ? 5 : 3;
    for (int i = 1; i <= (shape.option ? 4 : 6); ++i)
      rec.Price[static_cast<std::size_t>(i)] = static_cast<float>(num(f[static_cast<std::size_t>(i) - 1 + at]));
    rec.Dekidaka = static_cast<std::int32_t>(num(f[width - 3 + (shape.option ? 1 : 0)]));
    rec.Torikumi = static_cast<std::int32_t>(num(f[width - 2 + (shape.option ? 1 : 0)]));
    const int date = static_cast<int>(num(f[0]));
    const int key = static_cast<int>(num(f[shape.option ? 3 : 2])) * 100;
    std::string dir = "HOST/DATA/" + std::string(f[1].substr(1)) + "/";
    if (shape.option) {
      dir += std::string(f[4]) + "/";
      if (files.find(dir) == files.end()) {
        fs::create_directories(root / dir);
        files.emplace(dir, -1);
      }
    }
    const std::string name = dir + std::to_string(key / 100) + ".DBF";
    auto it = files.find(name);
    if (it == files.end()) it = files.emplace(name, ::open((root / name).c_str(), O_RDWR | O_CREAT, 0644)).first;
    const std::string bytes = PriceRecBytes(rec);
    const std::int64_t r = PriceRecordNumber(date, CsvFiles::Top(key));
    if (::pwrite(it->second, bytes.data(), bytes.size(), (r - 1) * pricerec::Length) != pricerec::Length) std::abort();
  }
  for (const auto& [name, fd] : files)
    if (fd >= 0) ::close(fd);
}

double ReferenceSeconds(const CsvShape& shape) {
  ClearStore(Csv().folder.path(), shape);
  const double t0 = CpuNow();
  ReferencePass(shape);
  return CpuNow() - t0;
}

// The conversion of a shape; x_reference: the reference pass's time over the
// conversion's (the share of the plain loop's pace the import keeps; 1 is as fast).
void ConvCsvShape(benchmark::State& state, const CsvShape& shape) {
  CsvFiles& files = Csv();
  QuietContext context;
  long opens = 0;
  double reference = ReferenceSeconds(shape), seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ClearStore(files.folder.path(), shape);
    const long before = g_opens;
    state.ResumeTiming();
    const double t0 = CpuNow();
    PriceWriter writer;
    if (ConvCsv(context, writer, shape.path, 99991231, 19000101, files.tables) != (shape.option ? 2 : 1))
      state.SkipWithError("not converted");
    writer.close();
    seconds += CpuNow() - t0;
    opens += g_opens - before;
  }
  reference = (reference + ReferenceSeconds(shape)) / 2;
  state.counters["rows"] = static_cast<double>(shape.rows);
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(shape.rows), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["files_opened"] = benchmark::Counter(static_cast<double>(opens) / static_cast<double>(state.iterations()));
  state.counters["of_reference"] = reference / (seconds / static_cast<double>(state.iterations()));
}

void BM_ConvCsvHistory(benchmark::State& state) { ConvCsvShape(state, Csv().history); }
BENCHMARK(BM_ConvCsvHistory)->Unit(benchmark::kMillisecond);
void BM_ConvCsvWholeMarket(benchmark::State& state) { ConvCsvShape(state, Csv().market); }
BENCHMARK(BM_ConvCsvWholeMarket)->Unit(benchmark::kMillisecond);
void BM_ConvCsvOptionSeries(benchmark::State& state) { ConvCsvShape(state, Csv().options); }
BENCHMARK(BM_ConvCsvOptionSeries)->Unit(benchmark::kMillisecond);

void BM_ConvCsvReference(benchmark::State& state) {
  CsvFiles& files = Csv();
  for (auto _ : state) {
    state.PauseTiming();
    ClearStore(files.folder.path(), files.history);
    state.ResumeTiming();
    ReferencePass(files.history);
  }
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(files.history.rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConvCsvReference)->Unit(benchmark::kMillisecond);

// The conversion window as the user opens it, with its run's yields counted: the window
// is only worth having if its painting and button checks cost the run little.
class CountedConv : public FormConv {
 public:
  using FormConv::FormConv;
  long yields = 0;
  void Yield() override {
    ++yields;
    FormConv::Yield();
  }
};

// The window run takes its conversion table from CONV.DEF in the program folder, where
// the headless run is handed it; both get the same entries.
void WriteConvDef(const CsvFiles& h) {
  std::string text, cls;
  for (int i = 1; i <= h.tables.count; ++i) {
    const auto n = static_cast<std::size_t>(i);
    if (h.tables.classes[n] != cls) {
      cls = h.tables.classes[n];
      text += "* " + cls + "\r\n";
    }
    text += h.tables.codes[n] + "=" + h.tables.titles[n] + " " + h.tables.kinds[n] + "\r\n";
  }
  std::ofstream(h.folder.path() / "CONV.DEF", std::ios::binary) << text;
}

// What a run left in the store, to tell that both runs wrote the same.
std::pair<long, std::uintmax_t> StoreSize(const fs::path& root) {
  long files = 0;
  std::uintmax_t bytes = 0;
  for (const char* code : {"HA01", "HA02", "HA03", "HA04"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / "HOST" / "DATA" / code, ec)) {
      ++files;
      bytes += e.file_size();
    }
  }
  return {files, bytes};
}

// The history converted through the conversion window (offscreen), from its opening to
// its first button reading 再変換. Each iteration also runs the headless conversion on the
// same store state, so the ratio compares runs made under the same conditions.
void BM_ConvCsvWindow(benchmark::State& state) {
  if (!qApp) {
    state.SkipWithError("no QApplication");
    return;
  }
  CsvFiles& h = Csv();
  WriteConvDef(h);
  const QString done = QStringLiteral("再変換");
  QuietContext quiet;
  double headless = 0, window = 0;
  long yields = 0;
  for (auto _ : state) {
    ClearStore(h.folder.path(), h.history);
    auto start = std::chrono::steady_clock::now();
    {
      PriceWriter writer;
      if (ConvCsv(quiet, writer, h.history.path, 99991231, 19000101, h.tables) != 1) state.SkipWithError("not converted");
      writer.close();
    }
    headless += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto expected = StoreSize(h.folder.path());

    ClearStore(h.folder.path(), h.history);
    start = std::chrono::steady_clock::now();
    QPointer<CountedConv> form = new CountedConv(h.history.path, 20241231, 99991231, 19000101, 0);
    ShowChild(form);
    auto* button = form->findChild<QPushButton*>(QStringLiteral("ConvStop_0"));
    while (form && button->text() != done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    window += seconds;
    state.SetIterationTime(seconds);
    if (!form) {
      state.SkipWithError("window closed during its run");
      break;
    }
    yields += form->yields;
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete form.data();
    if (StoreSize(h.folder.path()) != expected) state.SkipWithError("window run wrote another store");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(h.history.rows);
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(h.history.rows), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["headless_rows_per_s"] = headless > 0 ? static_cast<double>(h.history.rows) * n / headless : 0;
  // Window time over headless time: 1.10 is the window costing a tenth more.
  state.counters["window_vs_headless"] = headless > 0 ? window / headless : 0;
  state.counters["yields"] = static_cast<double>(yields) / n;
}
// The process's first window also pays for loading fonts and the platform; the warm-up
// keeps that out of a run the user repeats.
BENCHMARK(BM_ConvCsvWindow)->UseManualTime()->MinWarmUpTime(1.0)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// ---- The stock archive importer --------------------------------------------------------------

// A year's GPX archive of the stocks 7000 .. 7999, 250 trading days each, with its head
// file, as the outside program writes them; the master knows only the stock group 7XXX,
// so every stock is also reported as unknown, as most stocks of an archive are.
struct GpkYear {
  Folder folder;
  std::string path = "GPX\\07(7000).GPK";
  std::vector<int> dates;  // newest first, the order the importer writes them

  static int Low(int n, int i) { return 300 + (n * 7 + i * 3) % 600; }

  GpkYear() {
    CodeRec group;
    group.kind = "4";
    group.trade = "3";
    group.label = group.code = "7XXX";
    group.name = "7XXX";
    group.input = group.display = "####0";
    fs::create_directories(folder.path() / "DATA");
    fs::create_directories(folder.path() / "GPX");
    std::ofstream(folder.path() / "DATA" / "CODE0000.DEF", std::ios::binary) << CodeRecBytes(group);
    CodeTableLoad(false);

    const std::vector<int> days = Weekdays(20070104, 250);
    std::string head(static_cast<std::size_t>(gpkhead::Length) * 8, '\0');
    const std::size_t h = static_cast<std::size_t>(gpkhead::Length) * 7;
    for (std::size_t e = 0; e < days.size(); ++e)
      head[h + gpkhead::DayTable + 32 * static_cast<std::size_t>(DateMonth(days[e]) - 1) +
           static_cast<std::size_t>(DateDay(days[e]))] = static_cast<char>(e + 1);
    std::string stocks;
    for (int n = 0; n <= 999; ++n) {
      field::putI16(head, h + gpkhead::Records + 2 * static_cast<std::size_t>(n), static_cast<std::int16_t>(n + 1));
      std::string rec(gpkrec::Length, '\0');
      rec.replace(4, 12, "STOCK " + std::to_string(1000 + n) + "  ");
      for (std::size_t e = 0; e < days.size(); ++e) {
        const int i = static_cast<int>(e), low = Low(n, i);
        const auto b = [](int x) { return static_cast<char>(static_cast<unsigned char>(x)); };
        // Prices in units of 1 from the low (10 bits); volume 10^2 x one byte.
        const char entry[6] = {b(low & 0xFF), b(0x80 | (2 << 4) | ((low >> 8) & 3)), b(i % 5), b(10 + n % 20),
                               b(i % 7), b(10 + (n + i) % 200)};
        rec.replace(gpkrec::Entries + gpkrec::EntryLength * (e + 1), 6, entry, 6);
      }
      stocks += rec;
    }
    std::ofstream(folder.path() / "GPX" / "07(HEAD).GPK", std::ios::binary) << head;
    std::ofstream(folder.path() / "GPX" / "07(7000).GPK", std::ios::binary) << stocks;
    dates.assign(days.rbegin(), days.rend());
  }

  std::int64_t records() const { return 1000 * static_cast<std::int64_t>(dates.size()); }

  void clearStore() const {
    std::error_code ec;
    fs::remove_all(folder.path() / "HOST" / "CORP", ec);
    fs::remove(folder.path() / "CONV.ERR", ec);
  }
};

GpkYear& Gpk1000() {
  static GpkYear g;
  return g;
}

void BM_ConvCorpGpxD(benchmark::State& state) {
  GpkYear& g = Gpk1000();
  QuietContext context;
  for (auto _ : state) {
    state.PauseTiming();
    g.clearStore();
    ResetCodeTable();
    CodeTableLoad(false);
    state.ResumeTiming();
    ConvState run;
    run.newest = 20071231;
    run.oldest = 20070101;
    ConvCorpGpxD(context, run, g.path);
    run.writer.close();
    if (run.date9 != g.dates.back()) state.SkipWithError("not converted");
  }
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(g.records()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConvCorpGpxD)->Unit(benchmark::kMillisecond);

// The writer alone: the same records in the same order, values already decoded and each
// stock's contract month already listed.
void BM_ConvCorpGpxDWriterOnly(benchmark::State& state) {
  GpkYear& g = Gpk1000();
  std::vector<TukiArrays> months(1000);
  for (int n = 0; n <= 999; ++n) {
    const std::string code = std::to_string(7000 + n);
    Codes().CodeKeys[0] = code + code;
    std::string master(static_cast<std::size_t>(kCodeRecLen), ' ');
    TukiList(master, 0, g.dates.front(), months[static_cast<std::size_t>(n)]);
  }
  for (auto _ : state) {
    state.PauseTiming();
    g.clearStore();
    state.ResumeTiming();
    PriceWriter w;
    for (int n = 0; n <= 999; ++n) {
      const std::string code = std::to_string(7000 + n);
      DataDirMake(code);
      for (std::size_t e = 0; e < g.dates.size(); ++e) {
        const int i = static_cast<int>(g.dates.size() - 1 - e);
        const float low = static_cast<float>(GpkYear::Low(n, i));
        PriceValues v{};
        PriceFlags f{};
        v[1] = low + static_cast<float>(i % 5);
        v[2] = low + static_cast<float>(10 + n % 20);
        v[3] = low;
        v[4] = low + static_cast<float>(i % 7);
        for (std::size_t k = 1; k <= 4; ++k) f[k] = 1;
        v[7] = static_cast<float>(100 * (10 + (n + i) % 200));
        f[7] = 8;
        if (PriceWrite(w, code, g.dates[e], 0, months[static_cast<std::size_t>(n)], 1, v, f) !=
            PriceWriteStatus::Written)
          state.SkipWithError("not written");
      }
    }
    w.close();
  }
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(g.records()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConvCorpGpxDWriterOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// The conversion window needs an application object; offscreen, so the benchmarks run
// without a display. Created once before any benchmark so the window's first run does
// not also pay for starting Qt.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
