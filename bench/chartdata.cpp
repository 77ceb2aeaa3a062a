// The indicator routines run on every chart redraw and for every row of a scan: each
// series and each point routine called bar by bar, against a plain loop over the same
// array (a sum and a running-sum SMA), in bars per second; and the scan's arithmetic,
// 200 products x 800 daily bars.
#include "indicators/BarIndicators.h"
#include "indicators/RangeIndicators.h"
#include "indicators/SeriesIndicators.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "load/GrphRead.h"
#include "load/LoadView.h"
#include "master/CodeRec.h"
#include "program/FrameState.h"
#include "program/ProgramState.h"
#include "SampleStore.h"
#include "master/DateCost.h"
#include "scan/ScanColumns.h"
#include "scan/ScanRun.h"
#include "scan/ScanWorkers.h"
#include "text/NumberFormat.h"
#include "Cp932.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"

#include "OpenCount.h"

#include "BenchView.h"
#include "SampleHome.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <time.h>
#include <unistd.h>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zano {
namespace {

using namespace literals;

struct Market {
  std::vector<float> open, high, low, close;
  std::vector<double> volume;  // [bar][field], five fields, one cell
  VolumeTable table() const { return VolumeTableOf(volume.data(), 5, static_cast<int>(close.size()), 1); }
};

Market Walk(int bars, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> step(-3, 3), wick(0, 4), vol(1, 500);
  Market m;
  float c = 1000;
  m.open.push_back(0), m.high.push_back(0), m.low.push_back(0), m.close.push_back(0);
  m.volume.assign(5, 0);
  for (int i = 1; i < bars; ++i) {
    const float o = c;
    c = std::max(10.0f, c + static_cast<float>(step(rng)));
    m.open.push_back(o);
    m.close.push_back(c);
    m.high.push_back(std::max(o, c) + static_cast<float>(wick(rng)));
    m.low.push_back(std::min(o, c) - static_cast<float>(wick(rng)));
    m.volume.insert(m.volume.end(), {static_cast<double>(vol(rng)), 1, 1, 1, 1});
  }
  return m;
}

const Market& Data(int bars) {
  static const Market small = Walk(800, 1), large = Walk(100'000, 2);
  return bars <= 800 ? small : large;
}

void Rate(benchmark::State& state, int bars) {
  state.counters["Mbars/s"] = benchmark::Counter(static_cast<double>(bars) * static_cast<double>(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

// ---- Plain loops: the yardsticks ----

void PlainSum(benchmark::State& state) {
  const Market& m = Data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double s = 0;
    for (float v : m.close) s += v;
    benchmark::DoNotOptimize(s);
  }
  Rate(state, static_cast<int>(m.close.size()));
}

void PlainSma(benchmark::State& state) {
  const Market& m = Data(static_cast<int>(state.range(0)));
  std::vector<float> out(m.close.size());
  const int n = 25;
  for (auto _ : state) {
    double s = 0;
    for (std::size_t i = 0; i < m.close.size(); ++i) {
      s += m.close[i];
      if (i >= static_cast<std::size_t>(n)) s -= m.close[i - n];
      out[i] = static_cast<float>(s / n);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Rate(state, static_cast<int>(m.close.size()));
}

// ---- Series ----

template <class Run>
void Series(benchmark::State& state, Run run) {
  const Market& m = Data(static_cast<int>(state.range(0)));
  const int last = static_cast<int>(m.close.size()) - 1;
  std::vector<float> a(m.close.size() + 1), b(m.close.size() + 1), c(m.close.size() + 1);
  for (auto _ : state) {
    run(m, last, a, b, c);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  Rate(state, last);
}

void Average4S(benchmark::State& s) {
  Series(s, [](const Market& m, int last, auto& a, auto&, auto&) { Average4Series(25, 1, last, m.open, m.high, m.low, m.close, a); });
}
void RsiS(benchmark::State& s) {
  Series(s, [](const Market& m, int last, auto& a, auto&, auto&) { RsiSeries(14, 1, last, m.close, a); });
}
void VrS(benchmark::State& s) {
  Series(s, [](const Market& m, int last, auto& a, auto&, auto&) { VrSeries(0, 25, 1, last, m.close, m.table(), a); });
}
void RciS(benchmark::State& s) {
  Series(s, [](const Market& m, int last, auto& a, auto&, auto&) { RciSeries(9, 1, last, m.close, a); });
}
void StoS(benchmark::State& s) {
  Series(s, [](const Market& m, int last, auto& a, auto& b, auto& c) { StoSeries(9, 3, 3, 1, last, m.high, m.low, m.close, a, b, c); });
}
void MacdS(benchmark::State& s) {
  Series(s, [](const Market& m, int last, auto& a, auto& b, auto&) { MacdSeries(12, 26, 9, 1, last, m.close, a, b); });
}
void HeikinS(benchmark::State& s) {
  Series(s, [](const Market& m, int last, auto& a, auto&, auto&) { HeikinOpenSeries(3, 1, last, m.open, m.high, m.low, m.close, a); });
}

// ---- Point routines, bar by bar ----

template <class Calc>
void Point(benchmark::State& state, Calc calc) {
  const Market& m = Data(static_cast<int>(state.range(0)));
  const int last = static_cast<int>(m.close.size()) - 1;
  for (auto _ : state) {
    float s = 0;
    for (int i = 1; i <= last; ++i) s += calc(m, i);
    benchmark::DoNotOptimize(s);
  }
  Rate(state, last);
}

void AverageP(benchmark::State& s) { Point(s, [](const Market& m, int i) { return AverageCalc(9, i, m.close); }); }
void Average4P(benchmark::State& s) {
  Point(s, [](const Market& m, int i) { return Average4Calc(25, i, 1, m.open, m.high, m.low, m.close); });
}
void KairiP(benchmark::State& s) { Point(s, [](const Market& m, int i) { return KairiCalc(25, i, m.close); }); }
void PsychoP(benchmark::State& s) { Point(s, [](const Market& m, int i) { return PsychoCalc(12, i, m.close); }); }
void PercentRP(benchmark::State& s) {
  Point(s, [](const Market& m, int i) { return PercentRCalc(14, i, m.high, m.low, m.close); });
}
void RciP(benchmark::State& s) { Point(s, [](const Market& m, int i) { return RciCalc(9, i, m.close); }); }
void IchimokuP(benchmark::State& s) {
  Point(s, [](const Market& m, int i) {
    IchimokuValues v;
    IchimokuCalc(26, 9, 26, 52, 1, i, m.high, m.low, m.close, v);
    return v.span1 + v.span2 + v.tenkan + v.kijun + v.lagging;
  });
}
void BaibaiP(benchmark::State& s) {
  Point(s, [](const Market& m, int i) { return BaibaiCalc(0, i, m.table()); });
}
void VrP(benchmark::State& s) { Point(s, [](const Market& m, int i) { return CalcVR(0, 25, i, 1, m.close, m.table()); }); }

// ---- Range routines: the point routines' values over every bar in one pass ----

template <class Run>
void Range(benchmark::State& state, Run run) {
  const Market& m = Data(static_cast<int>(state.range(0)));
  const int last = static_cast<int>(m.close.size()) - 1;
  std::vector<float> out(m.close.size() + 1);
  for (auto _ : state) {
    run(m, last, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Rate(state, last);
}

void AverageR(benchmark::State& s) { Range(s, [](const Market& m, int last, auto& o) { AverageRange(9, 1, last, m.close, o); }); }
void Average4R(benchmark::State& s) {
  Range(s, [](const Market& m, int last, auto& o) { Average4Range(25, 1, 1, last, m.open, m.high, m.low, m.close, o); });
}
void KairiR(benchmark::State& s) { Range(s, [](const Market& m, int last, auto& o) { KairiRange(25, 1, last, m.close, o); }); }
void PsychoR(benchmark::State& s) { Range(s, [](const Market& m, int last, auto& o) { PsychoRange(12, 1, last, m.close, o); }); }
void PercentRR(benchmark::State& s) {
  Range(s, [](const Market& m, int last, auto& o) { PercentRRange(14, 1, last, m.high, m.low, m.close, o); });
}
void Rci9R(benchmark::State& s) { Range(s, [](const Market& m, int last, auto& o) { RciRange(9, 1, last, m.close, o); }); }
void Rci26R(benchmark::State& s) { Range(s, [](const Market& m, int last, auto& o) { RciRange(26, 1, last, m.close, o); }); }
void IchimokuR(benchmark::State& s) {
  std::vector<IchimokuValues> v(Data(static_cast<int>(s.range(0))).close.size());
  Range(s, [&](const Market& m, int last, auto&) { IchimokuRange(26, 9, 26, 52, 1, 1, last, m.high, m.low, m.close, v); });
}
void VrR(benchmark::State& s) {
  Range(s, [](const Market& m, int last, auto& o) { VrRange(0, 25, 1, 1, last, m.close, m.table(), o); });
}

// ---- The scan: 200 products x 800 daily bars ----
// Every value column of the scan for each product: ScanPoint is the reference, each value
// from its point routine bar by bar (as the scan once worked them out); Scan works the
// same values as series, one product per task on 1 thread or on one per core (0), and
// reports its time as a multiple of the reference's (x_reference).

std::vector<Market> ScanProducts() {
  std::vector<Market> products;
  for (unsigned p = 0; p < 200; ++p) products.push_back(Walk(801, 100 + p));
  return products;
}

float ScanPointOf(const Market& m) {
  std::vector<float> a(802), b(802), c(802), d(802), e(802), f(802), g(802);
  float sink = 0;
  const int last = 800;
  RsiSeries(14, 1, last, m.close, a);
  RsiSeries(9, 1, last, m.close, b);
  StoSeries(9, 3, 3, 1, last, m.high, m.low, m.close, c, d, e);
  MacdSeries(12, 26, 9, 1, last, m.close, f, g);
  HeikinOpenSeries(3, 1, last, m.open, m.high, m.low, m.close, f);
  for (int i = 1; i <= last; ++i) {
    IchimokuValues v;
    IchimokuCalc(26, 9, 26, 52, 1, i, m.high, m.low, m.close, v);
    sink += v.span1 + v.span2 + v.tenkan + v.kijun + v.lagging;
    sink += Average4Calc(5, i, 1, m.open, m.high, m.low, m.close) + Average4Calc(25, i, 1, m.open, m.high, m.low, m.close);
    sink += AverageCalc(9, i, m.close) + KairiCalc(25, i, m.close) + PercentRCalc(14, i, m.high, m.low, m.close);
    sink += PsychoCalc(12, i, m.close) + RciCalc(9, i, m.close) + RciCalc(26, i, m.close);
    sink += CalcVR(0, 25, i, 1, m.close, m.table()) + BaibaiCalc(0, i, m.table());
  }
  return sink + a[last] + b[last] + c[last] + f[last] + g[last];
}

float ScanSeriesOf(const Market& m) {
  const int last = 800;
  std::vector<float> a(802), b(802), c(802), d(802), e(802), f(802), g(802);
  std::vector<std::vector<float>> v(11, std::vector<float>(802));
  std::vector<IchimokuValues> ichimoku(802);
  RsiSeries(14, 1, last, m.close, a);
  RsiSeries(9, 1, last, m.close, b);
  StoSeries(9, 3, 3, 1, last, m.high, m.low, m.close, c, d, e);
  MacdSeries(12, 26, 9, 1, last, m.close, f, g);
  HeikinOpenSeries(3, 1, last, m.open, m.high, m.low, m.close, f);
  IchimokuRange(26, 9, 26, 52, 1, 1, last, m.high, m.low, m.close, ichimoku);
  Average4Range(5, 1, 1, last, m.open, m.high, m.low, m.close, v[0]);
  Average4Range(25, 1, 1, last, m.open, m.high, m.low, m.close, v[1]);
  AverageRange(9, 1, last, m.close, v[2]);
  KairiRange(25, 1, last, m.close, v[3]);
  PercentRRange(14, 1, last, m.high, m.low, m.close, v[4]);
  PsychoRange(12, 1, last, m.close, v[5]);
  RciRange(9, 1, last, m.close, v[6]);
  RciRange(26, 1, last, m.close, v[7]);
  VrRange(0, 25, 1, 1, last, m.close, m.table(), v[8]);
  BaibaiRange(0, 1, last, m.table(), v[9]);
  float sink = a[last] + b[last] + c[last] + f[last] + g[last] + ichimoku[last].span1;
  for (const auto& x : v) sink += x[last];
  return sink;
}

// Seconds of the process's CPU time, or of the wall clock: on a shared machine the CPU
// time of a single thread is the steadier measure.
double Now(bool cpu) {
  if (!cpu) return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ScanPointSeconds(const std::vector<Market>& products, int runs, bool cpu) {
  const double t0 = Now(cpu);
  float sink = 0;
  for (int r = 0; r < runs; ++r)
    for (const Market& m : products) sink += ScanPointOf(m);
  benchmark::DoNotOptimize(sink);
  return (Now(cpu) - t0) / runs;
}

void ScanPoint(benchmark::State& state) {
  const std::vector<Market> products = ScanProducts();
  for (auto _ : state) {
    float sink = 0;
    for (const Market& m : products) sink += ScanPointOf(m);
    benchmark::DoNotOptimize(sink);
  }
}

// state.range(0): threads, 0 one per core. One thread is timed in CPU time, several on
// the wall clock, the reference (one thread) alike, half of it before and half after.
void Scan(benchmark::State& state) {
  const std::vector<Market> products = ScanProducts();
  ScanWorkers workers(static_cast<int>(state.range(0)));
  const bool cpu = workers.Threads() == 1;
  double reference = ScanPointSeconds(products, 2, cpu);
  std::vector<float> sinks(products.size());
  const double t0 = Now(cpu);
  for (auto _ : state) {
    for (std::size_t p = 0; p < products.size(); ++p)
      workers.Submit([&, p] { sinks[p] = ScanSeriesOf(products[p]); });
    workers.Wait();
    benchmark::DoNotOptimize(sinks.data());
  }
  const double each = (Now(cpu) - t0) / static_cast<double>(state.iterations());
  reference = (reference + ScanPointSeconds(products, 2, cpu)) / 2;
  state.counters["threads"] = workers.Threads();
  state.counters["x_reference"] = each / reference;
}

// The scan engine over bars already loaded: 200 products x 800 daily bars, every
// oscillator and volume column, the range over all bars; the rows with their texts. The
// yardstick of the texts is one FormatSingle per cell of the same rows (ScanTexts); the
// values alone are Scan above.
struct ScanBench {
  SortState s;
  std::vector<ScanColumn> columns;
  std::vector<Market> products;
  ScanBench() {
    for (unsigned p = 0; p < 200; ++p) products.push_back(Walk(801, 100 + p));
    s.Bars.Dimension(800 + 55);
    s.SortMode = 7;  // oscillators and volume
    s.SortUnit = "D";
    s.SortPriceFormat = "   ####0";
    s.SortCode = "PP11";
    s.SortProduct.name = "BENCH";
    const auto show = [&](int i, int order, std::initializer_list<std::pair<int, int>> cols) {
      std::int32_t w = 0x80 | order;
      for (const auto& [j, n] : cols) {
        w |= 0x100 << (j - 1);
        s.SortDays[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = n;
        s.SortCaptions[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = FormatLong("  0", n) + "D  ";
      }
      s.LineFlags[static_cast<std::size_t>(i)] = w;
    };
    show(12, 1, {{2, 9}, {3, 26}});
    show(1, 2, {{2, 9}, {3, 14}});
    show(11, 3, {{2, 3}, {3, 9}, {4, 3}});
    show(8, 4, {{2, 25}, {3, 13}});
    show(15, 5, {{2, 9}, {3, 14}});
    show(17, 6, {{2, 12}, {3, 24}});
    show(27, 7, {{2, 12}, {3, 26}, {4, 9}});
    show(5, 1, {{2, 0}});
    show(7, 2, {{2, 0}});
    show(10, 3, {{2, 0}});
    show(16, 4, {{2, 0}});
    show(28, 5, {{2, 0}});
    show(29, 6, {{2, 0}, {3, 25}, {4, 14}});
    columns = SortColumns(s);
  }
  // Product p's bars into the arrays, newest at BarLast.
  void Load(const Market& m) {
    BarSet& b = s.Bars;
    const int n = static_cast<int>(m.close.size()) - 1;
    b.BarLast = b.GrphBars - 55;
    b.BarFirst = b.BarLast - n + 1;
    b.BarAxisEnd = b.BarLast;
    for (int i = 1; i <= n; ++i) {
      const std::size_t bar = static_cast<std::size_t>(b.BarFirst + i - 1);
      b.BarDate[bar] = 20200000 + i;
      b.BarOpen[bar] = m.open[static_cast<std::size_t>(i)];
      b.BarHigh[bar] = m.high[static_cast<std::size_t>(i)];
      b.BarLow[bar] = m.low[static_cast<std::size_t>(i)];
      b.BarClose[bar] = m.close[static_cast<std::size_t>(i)];
      for (int cell = 0; cell < 2; ++cell) {
        b.Volume(0, static_cast<int>(bar), cell) = m.volume[static_cast<std::size_t>(i) * 5];
        for (int f = 1; f < 7; ++f) b.Volume(f, static_cast<int>(bar), cell) = 1 + f;
        b.Interest(static_cast<int>(bar), cell) = 1000 + i;
      }
    }
  }
  int Cells() const { return 6 + static_cast<int>(columns.size()); }
};

ScanBench& Bench() {
  static ScanBench b;
  return b;
}

// One FormatSingle per cell of every row: the yardstick of the texts.
long TextsPass(const ScanBench& b, std::vector<std::string>& row) {
  long rows = 0;
  const int cells = b.Cells();
  for (const Market& m : b.products) {
    for (std::size_t i = 1; i < m.close.size(); ++i) {
      for (int c = 0; c < cells; ++c) row[static_cast<std::size_t>(c)] = FormatSingle("  ##0.00", m.close[i] / 7);
      benchmark::DoNotOptimize(row.data());
      ++rows;
    }
  }
  return rows;
}

// The rows with their texts as the output writes them: each product's series and rows,
// then every cell of every row; the loads of the bars left out of the time. x_reference
// (the whole) and x_texts (the cells' texts alone) against the yardstick's time, half of
// it taken before and half after, all in CPU time (one thread: the steadier measure on a
// shared machine).
void ScanRows(benchmark::State& state) {
  ScanBench& b = Bench();
  std::vector<std::string> scratch(static_cast<std::size_t>(b.Cells()));
  auto yardstick = [&] {
    const double t0 = Now(true);
    TextsPass(b, scratch);
    return Now(true) - t0;
  };
  double reference = yardstick();
  ScanTable table;
  long rows = 0;
  double seconds = 0, texts = 0;
  for (auto _ : state) {
    table.Clear();
    SortHead(b.columns, table);
    for (const Market& m : b.products) {
      state.PauseTiming();
      b.Load(m);
      SortState s = b.s;
      state.ResumeTiming();
      const double t0 = Now(true);
      SortSeries(s, b.columns);
      std::vector<int> bars;
      for (int bar = s.Bars.BarLast; bar >= s.Bars.BarFirst; --bar) bars.push_back(bar);
      table.AddRows(SortRows(std::move(s), b.columns, std::move(bars)));
      seconds += Now(true) - t0;
    }
    const double t0 = Now(true);
    for (int r = 2; r < table.Rows(); ++r) {
      table.RowTexts(r, scratch);
      benchmark::DoNotOptimize(scratch.data());
      ++rows;
    }
    texts += Now(true) - t0;
  }
  reference = (reference + yardstick()) / 2;
  const double n = static_cast<double>(state.iterations());
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
  state.counters["cells_per_row"] = b.Cells();
  // The whole: series, rows and texts; and the texts alone.
  state.counters["x_reference"] = (seconds + texts) / n / reference;
  state.counters["x_texts"] = texts / n / reference;
}

void ScanTexts(benchmark::State& state) {
  ScanBench& b = Bench();
  std::vector<std::string> row(static_cast<std::size_t>(b.Cells()));
  long rows = 0;
  for (auto _ : state) rows += TextsPass(b, row);
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

#define SIZES Arg(800)->Arg(100'000)
BENCHMARK(PlainSum)->SIZES;
BENCHMARK(PlainSma)->SIZES;
BENCHMARK(Average4S)->SIZES;
BENCHMARK(RsiS)->SIZES;
BENCHMARK(VrS)->SIZES;
BENCHMARK(RciS)->SIZES;
BENCHMARK(StoS)->SIZES;
BENCHMARK(MacdS)->SIZES;
BENCHMARK(HeikinS)->SIZES;
BENCHMARK(AverageP)->SIZES;
BENCHMARK(Average4P)->SIZES;
BENCHMARK(KairiP)->SIZES;
BENCHMARK(PsychoP)->SIZES;
BENCHMARK(PercentRP)->SIZES;
BENCHMARK(RciP)->SIZES;
BENCHMARK(IchimokuP)->SIZES;
BENCHMARK(BaibaiP)->SIZES;
BENCHMARK(VrP)->SIZES;
BENCHMARK(AverageR)->SIZES;
BENCHMARK(Average4R)->SIZES;
BENCHMARK(KairiR)->SIZES;
BENCHMARK(PsychoR)->SIZES;
BENCHMARK(PercentRR)->SIZES;
BENCHMARK(Rci9R)->SIZES;
BENCHMARK(Rci26R)->SIZES;
BENCHMARK(IchimokuR)->SIZES;
BENCHMARK(VrR)->SIZES;
BENCHMARK(ScanPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(Scan)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScanRows)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanTexts)->Unit(benchmark::kMillisecond);

// ---- The price loader ------------------------------------------------------------------------
// On the sample store as a new program folder is seeded with it: the shipped data/ copied
// and the generated prices written through the store's own writer. The product is the one
// that lists the most contract months at once anywhere in the store's span, since the
// load's cost grows with the months each day reads. Loads of 745 daily bars (the arrays'
// whole room at MaxList 800), then weekly and monthly, at the three speeds. Warm: the same
// load again; cold: the month-list cache emptied and the product's year files deleted, so
// the load makes them again. Files opened are counted at open(2), which also catches
// opens the loader's own tally does not know of. The reference reads the same records in
// a bare loop on files opened beforehand.

namespace fs = std::filesystem;

bool OpenDay(int d) {
  const int w = WeekDay(DateYear(d), DateMonth(d), DateDay(d));
  return w >= 1 && w <= 5 && !sample::IsMarketHoliday(d);
}

struct SampleFolder {
  SampleHome home{"zano-load-bench"};
  int record = 0;      // the product's master record
  std::string code;
  char kind = '0';
  int months = 0;      // contract months listed at once, at most
  int start = 0;       // the load's starting date: the last day listing that many
  fs::path dir;        // the product's price folder
  int digits = 6;      // of a month key in its file names
  std::vector<DateRec> list;  // its contract months

  SampleFolder() {
    // Every futures product's months, counted day by day over the generated span.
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
        if (!OpenDay(d)) continue;
        const int n = static_cast<int>(DateMonthsAt(all, d).size());
        if (n >= best) best = n, at = d;
      }
      if (best > months) {
        months = best, start = at, record = r, code = c, kind = rec.kind[0];
        list = all;
      }
    }
    std::string local, cd;
    digits = DataPath(code, local, cd);
    dir = home.root / nativePath(local);
  }
  void DeleteYearFiles() const {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find("_0.") != std::string::npos) fs::remove(e.path());
  }
  // The product's standard continuation: 先限 for the classes "1" and "2", else 当限.
  std::int32_t StandardChoice() const { return kind == '1' || kind == '2' ? 99 : 0; }
};

SampleFolder& Sample() {
  static SampleFolder s;
  return s;
}

struct Load {
  BarSet bars;
  std::vector<std::int32_t> flags = std::vector<std::int32_t>(36, 0);
  BenchView view;
  Load() { bars.Dimension(800); }
  LoadStats Run(int speed, int span) {
    flags[0] = Sample().StandardChoice();
    int tuki = 0;
    LoadStats stats;
    GrphRead(view, speed, 2, span, Sample().record, Sample().start, tuki, flags, bars, &stats);
    return stats;
  }
  // The year files as a first normal-speed load leaves them, whatever a cold run before
  // deleted: a monthly load walks the most days, so it rewrites every slot the others read.
  void Prepare() {
    TukiCacheInvalidate();
    Run(kSpeedNormal, 2);
  }
  int Bars() const { return bars.BarLast - bars.BarFirst + 1; }
};

// state.range(0): span; (1): speed; (2): 0 warm, 1 cold.
void GrphLoad(benchmark::State& state) {
  SampleFolder& s = Sample();
  const int span = static_cast<int>(state.range(0));
  const int speed = static_cast<int>(state.range(1));
  const bool cold = state.range(2) != 0;
  Load load;
  load.Prepare();
  LoadStats total;
  long opens = 0;
  std::set<std::string> touched;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      TukiCacheInvalidate();
      s.DeleteYearFiles();
      state.ResumeTiming();
    }
    const long before = g_opens;
    g_touched = &touched;
    const LoadStats stats = load.Run(speed, span);
    g_touched = nullptr;
    opens += g_opens - before;
    total.daysWalked += stats.daysWalked;
    total.recordsRead += stats.recordsRead;
    total.yearWrites += stats.yearWrites;
    total.filesOpened += stats.filesOpened;
  }
  const double n = static_cast<double>(state.iterations());
  const int loaded = load.Bars();
  state.counters["bars"] = loaded;
  state.counters["bars_per_s"] = benchmark::Counter(loaded * n, benchmark::Counter::kIsRate);
  state.counters["days_per_s"] = benchmark::Counter(static_cast<double>(total.daysWalked), benchmark::Counter::kIsRate);
  state.counters["days"] = static_cast<double>(total.daysWalked) / n;
  state.counters["records_read"] = static_cast<double>(total.recordsRead) / n;
  state.counters["year_writes"] = static_cast<double>(total.yearWrites) / n;
  state.counters["files_opened"] = static_cast<double>(opens) / n;
  state.counters["files_distinct"] = static_cast<double>(touched.size());
  state.counters["loader_opens"] = static_cast<double>(total.filesOpened) / n;
  state.SetLabel(s.code + " months=" + std::to_string(s.months) + " from=" + std::to_string(s.start));
}

// The reference: the calendar days a warm daily load at `speed` walks, each weekday reading what
// that speed reads (1: every listed month and the year slot; 0: the charted month and
// the year slot; -1: the year slot alone) from files opened beforehand.
void BareReads(benchmark::State& state) {
  SampleFolder& s = Sample();
  const int speed = static_cast<int>(state.range(0));
  Load load;
  load.Prepare();
  const long days = load.Run(speed, 0).daysWalked;
  std::map<int, RecordFile> months, years;
  std::map<int, std::int64_t> counts, yearCounts;
  for (const DateRec& m : s.list) {
    const fs::path f = s.dir / PriceFileName(m.month, s.digits);
    RecordFile file;
    if (!file.open(f, RecordFile::Mode::Read, pricerec::Length)) continue;
    counts[m.month] = file.count();
    months[m.month] = std::move(file);
  }
  for (int y = DateYear(sample::kOrigin); y <= DateYear(s.start); ++y) {
    RecordFile file;
    if (!file.open(s.dir / YearTotalsName(y), RecordFile::Mode::Read, pricerec::Length)) continue;
    yearCounts[y] = file.count();
    years[y] = std::move(file);
  }
  const bool far = s.StandardChoice() != 0;
  std::string rec;
  long reads = 0;
  for (auto _ : state) {
    reads = 0;
    int serial = DateToSerial(s.start);
    for (long day = 0; day < days; ++day, --serial) {
      const int d = SerialToDate(serial);
      const int w = WeekDay(DateYear(d), DateMonth(d), DateDay(d));
      if (w == 0 || w == 6) continue;  // the loader passes weekends over without a read
      const auto y = years.find(DateYear(d));
      const std::int64_t slot = (DateMonth(d) - 1) * 31 + DateDay(d);
      if (y != years.end() && slot <= yearCounts[y->first]) {
        y->second.read(slot, rec);
        ++reads;
      }
      if (speed < kSpeedFast) continue;
      const DateRec* charted = nullptr;
      for (const DateRec& m : s.list) {
        if (!m.tradingAt(d)) continue;
        if (speed == kSpeedFast) {
          if (charted == nullptr || (far ? m.month > charted->month : m.month < charted->month)) charted = &m;
          continue;
        }
        const auto f = months.find(m.month);
        const std::int64_t r = PriceRecordNumber(d, m.top);
        if (f == months.end() || r > counts[m.month]) continue;
        f->second.read(r, rec);
        ++reads;
      }
      if (charted != nullptr) {
        const auto f = months.find(charted->month);
        const std::int64_t r = PriceRecordNumber(d, charted->top);
        if (f != months.end() && r <= counts[charted->month]) {
          f->second.read(r, rec);
          ++reads;
        }
      }
    }
    benchmark::DoNotOptimize(rec);
  }
  state.counters["records_read"] = static_cast<double>(reads);
  state.counters["days"] = static_cast<double>(days);
  state.counters["days_per_s"] =
      benchmark::Counter(static_cast<double>(days) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The scan end to end on the sample store: every commodity of the shipped master that
// trades at the store's last day, daily bars, rows from 去年頭 to the day, at speeds 1 and
// 0, each product with its own chart settings, on one thread and on one per core (each
// product loaded and worked out on a worker). Wall time, products per second and the
// files the loads opened; with several threads x_one_thread, the time against one
// thread's run of the same scan beside it.
void ScanAll(benchmark::State& state) {
  Sample();
  const int speed = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  const int date = sample::LastListedDay();
  SortState s;
  s.Bars.Dimension(800);
  s.SortSpan = 0;
  s.SortDate = date;
  ReadDays(s);
  s.SortCodes = TradingCommodities(date, s.SortRec);
  const int products = static_cast<int>(s.SortCodes.size() / 4);
  ScanTable table;
  std::vector<ScanColumn> columns;
  BenchView view;
  ScanHooks hooks;
  LoadStats stats;
  long rows = 0;
  auto run = [&](int workers, LoadStats* counted) {
    s.SortDirty = true;
    s.SortSpeed = speed;
    s.SortThreads = workers;
    s.LineFlags[0] = -1;
    SortRun(s, table, columns, "今日"_sj, "去年頭"_sj, view, hooks, counted);
    return table.Rows() - 2;
  };
  auto seconds = [&](int workers, int runs) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < runs; ++r) run(workers, nullptr);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
  };
  double one = threads == 1 ? 0 : seconds(1, 2);
  double timed = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    rows += run(threads, &stats);
    timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double n = static_cast<double>(state.iterations());
  if (threads != 1) {
    one = (one + seconds(1, 2)) / 2;
    state.counters["x_one_thread"] = timed / n / one;
  }
  state.counters["products"] = products;
  state.counters["products_per_s"] = benchmark::Counter(products * n, benchmark::Counter::kIsRate);
  state.counters["rows"] = static_cast<double>(rows) / n;
  state.counters["files_per_run"] = static_cast<double>(stats.filesOpened) / n;
}

BENCHMARK(ScanAll)
    ->ArgNames({"speed", "threads"})
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(GrphLoad)
    ->ArgNames({"span", "speed", "cold"})
    ->ArgsProduct({{0, 1, 2}, {1, 0, -1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BareReads)->ArgName("speed")->Arg(1)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zano

BENCHMARK_MAIN();
