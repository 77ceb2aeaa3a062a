// The contract-month list loads a product's whole history a row a day: it must cost little
// more than reading those records, open each month and year file once, and fill its grids
// at once.
//
// On the sample store (every product, generated to its last listed day), the product
// listing the most months at once is loaded from its last such day with the row limit
// raised to 2,500: 当限 and a single contract, fast (0) and super-fast (-1), then the grid
// fill. Files opened are counted at open(2) (the target links with --wrap=open). The
// references: the same record reads in a plain loop over files opened beforehand, and the
// chart's loader over the same span.
#include "Grid.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "SampleStore.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "monthlist/ListLineRead.h"
#include "load/GrphRead.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "program/FrameState.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"

#include "BenchView.h"
#include "OpenCount.h"
#include "SampleHome.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace zano;
namespace fs = std::filesystem;

constexpr int kRows = 2500;

class QuietView : public LineView {
 public:
  void SetBusy(bool) override {}
  CellScreen* MessageLine() override { return nullptr; }
  void Progress(int, int, bool) override {}
  void Heads(const std::vector<std::string>&) override {}
  bool Yield() override { return true; }
};

struct SampleFolder {
  SampleHome home{"zano-sheets-bench"};
  int record = 0;
  std::string code;
  int months = 0, start = 0, digits = 6;
  fs::path dir;
  std::vector<DateRec> list;

  SampleFolder() {
    const CodeTable& codes = Codes();
    for (int r = 1; r <= codes.CodeCount; ++r) {
      std::string bytes;
      if (codes.CodeFile.read(r, bytes) != IoStatus::Ok) continue;
      const CodeRec rec = CodeRecFrom(bytes);
      if (rec.kind.empty() || std::string("123A").find(rec.kind[0]) == std::string::npos) continue;
      std::string c = rec.code;
      while (!c.empty() && c.back() == ' ') c.pop_back();
      std::vector<DateRec> all;
      if (c.size() != 4 || DateLoad(c, all) != StoreStatus::Ok) continue;
      int best = 0, at = 0;
      for (int s = DateToSerial(sample::kOrigin); s <= DateToSerial(home.last); ++s) {
        const int d = SerialToDate(s);
        const int w = WeekDay(DateYear(d), DateMonth(d), DateDay(d));
        if (w == 0 || w == 6 || sample::IsMarketHoliday(d)) continue;
        const int n = static_cast<int>(DateMonthsAt(all, d).size());
        if (n >= best) best = n, at = d;
      }
      if (best > months) months = best, start = at, record = r, code = c, list = all;
    }
    std::string local, cd;
    digits = DataPath(code, local, cd);
    dir = home.root / nativePath(local);
    Env().MaxList = kRows;
  }
};

SampleFolder& Sample() {
  static SampleFolder s;
  return s;
}

struct LineLoad {
  LineRows rows;
  QuietView view;
  int count = 0, tuki = 0;
  LineLoad() { rows.Size(kRows); }
  LineStats Run(int choice, int mode) {
    ZanoFrame().HostMode = mode < 0 ? -1 : 1;
    LineStats stats;
    ListLineRead(view, mode, 0, Sample().record, Sample().start, tuki, choice, count, rows, &stats);
    return stats;
  }
};

// state.range(0): the series (0 当限, 1 the nearest contract); (1): the mode (0, -1).
void BM_ListLineRead(benchmark::State& state) {
  SampleFolder& s = Sample();
  LineLoad load;
  load.Run(0, 0);  // the year files as the first load leaves them
  LineStats total;
  long opens = 0;
  std::set<std::string> touched;
  for (auto _ : state) {
    const long before = g_opens;
    g_touched = &touched;
    const LineStats stats = load.Run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    g_touched = nullptr;
    opens += g_opens - before;
    total.recordsRead += stats.recordsRead;
    total.listChanges += stats.listChanges;
    total.daysWalked += stats.daysWalked;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rows"] = load.count;
  state.counters["rows_per_s"] = benchmark::Counter(load.count * n, benchmark::Counter::kIsRate);
  state.counters["records_read"] = static_cast<double>(total.recordsRead) / n;
  state.counters["list_changes"] = static_cast<double>(total.listChanges) / n;
  state.counters["days"] = static_cast<double>(total.daysWalked) / n;
  state.counters["files_opened"] = static_cast<double>(opens) / n;
  state.counters["files_distinct"] = static_cast<double>(touched.size());
  state.SetLabel(s.code + " months=" + std::to_string(s.months) + " from=" + std::to_string(s.start));
}
BENCHMARK(BM_ListLineRead)->Args({0, 0})->Args({0, -1})->Args({1, 0})->Args({1, -1})->Unit(benchmark::kMillisecond);

// The load and the grid fill together, warm: what the user waits for.
void BM_ListLineLoadAndFill(benchmark::State& state) {
  LineLoad load;
  load.Run(0, 0);
  std::array<GridModel, 3> grids;
  for (auto _ : state) {
    load.Run(0, 0);
    ListLineGrids(Sample().record, load.tuki, 0, load.count, load.rows, grids);
    benchmark::DoNotOptimize(grids);
  }
  state.counters["rows"] = load.count;
}
BENCHMARK(BM_ListLineLoadAndFill)->Unit(benchmark::kMillisecond);

// Reference: the records a 当限 load reads (the nearest month's and the year slot of each
// weekday it walks) from files opened beforehand, in a plain loop.
void BM_PlainReads(benchmark::State& state) {
  SampleFolder& s = Sample();
  LineLoad load;
  const long days = load.Run(0, 0).daysWalked;
  std::map<std::int32_t, RecordFile> months;
  std::map<int, RecordFile> years;
  for (const DateRec& m : s.list) {
    RecordFile f;
    if (f.open(s.dir / PriceFileName(m.month, s.digits), RecordFile::Mode::Read, pricerec::Length))
      months[m.month] = std::move(f);
  }
  for (int y = DateYear(sample::kOrigin) - 2; y <= DateYear(s.start); ++y) {
    RecordFile f;
    if (f.open(s.dir / YearTotalsName(y), RecordFile::Mode::Read, pricerec::Length)) years[y] = std::move(f);
  }
  std::string rec;
  long reads = 0;
  for (auto _ : state) {
    reads = 0;
    int serial = DateToSerial(s.start);
    for (long day = 0; day < days; ++day, --serial) {
      const int d = SerialToDate(serial);
      const int w = WeekDay(DateYear(d), DateMonth(d), DateDay(d));
      if (w == 0 || w == 6) continue;
      const auto y = years.find(DateYear(d));
      if (y != years.end() && y->second.read((DateMonth(d) - 1) * 31 + DateDay(d), rec) == IoStatus::Ok) ++reads;
      const DateRec* nearest = nullptr;
      for (const DateRec& m : s.list)
        if (m.tradingAt(d) && (nearest == nullptr || m.month < nearest->month)) nearest = &m;
      if (nearest == nullptr) continue;
      const auto f = months.find(nearest->month);
      if (f != months.end() && f->second.read(PriceRecordNumber(d, nearest->top), rec) == IoStatus::Ok) ++reads;
    }
    benchmark::DoNotOptimize(rec);
  }
  state.counters["records_read"] = static_cast<double>(reads);
  state.counters["days"] = static_cast<double>(days);
}
BENCHMARK(BM_PlainReads)->Unit(benchmark::kMillisecond);

// Reference: the chart's loader, daily bars at speed 0 over the same span.
void BM_ChartLoadSameSpan(benchmark::State& state) {
  BarSet bars;
  bars.Dimension(kRows + 55);
  std::vector<std::int32_t> flags(36, 0);
  BenchView view;
  ZanoFrame().HostMode = 1;
  for (auto _ : state) {
    int speed = kSpeedFast, tuki = 0;
    flags[0] = 0;
    GrphRead(view, speed, 2, 0, Sample().record, Sample().start, tuki, flags, bars);
  }
  state.counters["bars"] = bars.BarLast - bars.BarFirst + 1;
}
BENCHMARK(BM_ChartLoadSameSpan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
