// The indicator routines run on every chart redraw and for every row of a scan: each
// series and each point routine called bar by bar, against a plain loop over the same
// array (a sum and a running-sum SMA), in bars per second; and the scan's arithmetic,
// 200 products x 800 daily bars.
#include "indicators/BarIndicators.h"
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
#include "settings/CodeTable.h"
#include "store/PriceStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <random>
#include <vector>

namespace zano {
namespace {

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

// ---- The scan: 200 products x 800 daily bars ----

void Scan(benchmark::State& state) {
  std::vector<Market> products;
  for (unsigned p = 0; p < 200; ++p) products.push_back(Walk(801, 100 + p));
  std::vector<float> a(802), b(802), c(802), d(802), e(802), f(802), g(802);
  for (auto _ : state) {
    float sink = 0;
    for (const Market& m : products) {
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
    }
    benchmark::DoNotOptimize(sink);
  }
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
BENCHMARK(Scan)->Unit(benchmark::kMillisecond);

// ---- The price loader ------------------------------------------------------------------------
// A class "1" product with six bimonthly months listed at once over three years, written
// through the store's own writer into a program folder of its own; loads of its 745 daily
// bars (the arrays' whole room at MaxList 800), then weekly and monthly, at the three
// speeds. Warm: the same load again; cold: the month-list cache emptied first, as after
// another product's load. The reference reads the same records in a bare loop on files
// opened beforehand.

// The headless window of a load.
class BenchView : public LoadView {
 public:
  void SetSpeedCaption(const std::string& c) override { caption_ = c; }
  std::string SpeedCaption() const override { return caption_; }
  void SetLoadPanelVisible(bool v) override { panel_ = v; }
  bool LoadPanelVisible() const override { return panel_; }
  CellScreen* MessageLine() override { return nullptr; }
  int ScaleWidth() const override { return 1000; }
  void ScrollReset() override {}
  void ScrollRange(int, int) override {}
  void Yield() override {}
  void LoadRunning(bool) override {}

 private:
  std::string caption_;
  bool panel_ = false;
};

constexpr int kLoadStart = 20070305;
constexpr int kLoadProduct = 1;

struct LoadFolder {
  std::filesystem::path root;
  std::filesystem::path previous;
  int days = 0;  // trading days written
  LoadFolder() {
    previous = std::filesystem::current_path();
    root = std::filesystem::temp_directory_path() / ("zano-load-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "DATA");
    std::filesystem::create_directories(root / "HOST" / "DATA" / "BM11");
    std::filesystem::current_path(root);
    ResetProgramState();
    ZanoFrame().HostMode = 1;

    CodeRec rec;
    rec.kind = "1";
    rec.trade = "1";
    rec.label = "BM11";
    rec.code = "BM11";
    rec.name = "BENCH";
    rec.input = "   ####0";
    rec.display = "   ####0";
    {
      RecordFile master;
      master.open(nativePath("DATA\\CODE0000.DEF"), RecordFile::Mode::Create, 128);
      master.write(1, CodeRecBytes(rec));
    }
    CodeTableLoad(false);

    // Month (Y, M) lists from (Y - 1, M, 1) to the end of (Y, M - 1): six at a time.
    TukiArrays months;
    months.TukiMonth = {0};
    months.TukiTop = {0};
    months.TukiEnd = {0};
    months.TukiInput = {"   ####0"};
    std::string dates;
    for (int y = 2003; y <= 2008; ++y)
      for (int m = 2; m <= 12; m += 2) {
        const int key = y * 10000 + m * 100;
        const int top = (y - 1) * 10000 + m * 100 + 1;
        const int end = y * 10000 + (m - 1) * 100 + MonthDays(y, m - 1);
        std::string r(16, '\0');
        field::putI32(r, 4, key);
        field::putI32(r, 8, top);
        field::putI32(r, 12, end);
        dates += r;
        months.TukiMonth.push_back(key);
        months.TukiTop.push_back(top);
        months.TukiEnd.push_back(end);
        months.TukiInput.push_back("   ####0");
      }
    {
      std::ofstream out(root / "HOST" / "DATA" / "BM11DATE.DBF", std::ios::binary);
      out << dates;
    }
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> step(-5, 5);
    float price = 2000;
    PriceWriter writer;
    for (int s = DateToSerial(20040105); s <= DateToSerial(kLoadStart); ++s) {
      const int d = SerialToDate(s);
      const int w = WeekDay(DateYear(d), DateMonth(d), DateDay(d));
      if (w == 0 || w == 6) continue;
      ++days;
      price += static_cast<float>(step(rng));
      for (std::size_t k = 1; k < months.TukiMonth.size(); ++k) {
        if (d < months.TukiTop[k] || d > months.TukiEnd[k]) continue;
        PriceValues v{};
        PriceFlags f{};
        const float p = price + static_cast<float>(k);
        v[1] = p, v[2] = p + 4, v[3] = p - 4, v[4] = p + 1;
        f[1] = f[2] = f[3] = f[4] = 1;
        v[7] = 100, v[8] = 5000, v[10] = 30, v[12] = 40;
        f[7] = f[8] = f[10] = f[12] = 8;
        PriceWrite(writer, "BM11", d, 0, months, static_cast<int>(k), v, f);
      }
    }
    writer.close();
  }
  ~LoadFolder() {
    std::error_code back;
    std::filesystem::current_path(previous, back);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

LoadFolder& Folder() {
  static LoadFolder f;
  return f;
}

// state.range(0): span; (1): speed; (2): 0 warm, 1 cold, 2 cold without year files.
void GrphLoad(benchmark::State& state) {
  Folder();
  const int span = static_cast<int>(state.range(0));
  const int speedAsked = static_cast<int>(state.range(1));
  const bool cold = state.range(2) != 0;
  BarSet bars;
  bars.Dimension(800);
  std::vector<std::int32_t> flags(36, 0);
  flags[0] = 7;  // 先限, the standard continuation
  BenchView view;
  LoadStats total;
  int loaded = 0;
  {
    // The year files as a first normal-speed load leaves them.
    int speed = 1, tuki = 0;
    GrphRead(view, speed, 2, span, kLoadProduct, kLoadStart, tuki, flags, bars);
  }
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      TukiCacheInvalidate();
      // 2: the year files gone as well, so the load makes and writes them all again.
      if (state.range(2) == 2)
        for (int y = 2002; y <= 2007; ++y)
          std::filesystem::remove(Folder().root / "HOST" / "DATA" / "BM11" / (std::to_string(y) + "_0.DBF"));
      state.ResumeTiming();
    }
    int speed = speedAsked, tuki = 0;
    LoadStats stats;
    GrphRead(view, speed, 2, span, kLoadProduct, kLoadStart, tuki, flags, bars, &stats);
    loaded = bars.BarLast - bars.BarFirst + 1;
    total.daysWalked += stats.daysWalked;
    total.recordsRead += stats.recordsRead;
    total.yearWrites += stats.yearWrites;
    total.filesOpened += stats.filesOpened;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bars"] = loaded;
  state.counters["bars_per_s"] = benchmark::Counter(loaded * n, benchmark::Counter::kIsRate);
  state.counters["days_per_s"] = benchmark::Counter(static_cast<double>(total.daysWalked), benchmark::Counter::kIsRate);
  state.counters["records_read"] = static_cast<double>(total.recordsRead) / n;
  state.counters["year_writes"] = static_cast<double>(total.yearWrites) / n;
  state.counters["files_opened"] = static_cast<double>(total.filesOpened) / n;
}

// The reference: every trading day of the walk reads `perDay` month records and its
// year slot from files opened beforehand.
void BareReads(benchmark::State& state) {
  Folder();
  const int perDay = static_cast<int>(state.range(0));
  std::map<int, RecordFile> months;
  std::map<int, std::int64_t> counts;
  std::map<int, RecordFile> years;
  for (const auto& entry : std::filesystem::directory_iterator(Folder().root / "HOST" / "DATA" / "BM11")) {
    const std::string name = entry.path().filename().string();
    RecordFile f;
    f.open(entry.path(), RecordFile::Mode::Read, pricerec::Length);
    if (name.find('_') != std::string::npos) years[std::stoi(name.substr(0, 4))] = std::move(f);
    else {
      counts[std::stoi(name.substr(0, 6))] = f.count();
      months[std::stoi(name.substr(0, 6))] = std::move(f);
    }
  }
  std::string rec;
  long reads = 0;
  for (auto _ : state) {
    reads = 0;
    int s = DateToSerial(kLoadStart);
    for (int day = 0; day < Folder().days; --s) {
      const int d = SerialToDate(s);
      const int w = WeekDay(DateYear(d), DateMonth(d), DateDay(d));
      if (w == 0 || w == 6) continue;
      ++day;
      auto y = years.find(DateYear(d));
      if (y != years.end()) {
        y->second.read((DateMonth(d) - 1) * 31 + DateDay(d), rec);
        ++reads;
      }
      int taken = 0;
      for (auto& [key, file] : months) {
        if (taken == perDay) break;
        const int top = (key / 100 - 1) * 10000 + key % 100 * 100 + 1;
        if (d < top) continue;
        const std::int64_t r = PriceRecordNumber(d, top);
        if (r > counts[key]) continue;
        file.read(r, rec);
        ++reads;
        ++taken;
      }
    }
    benchmark::DoNotOptimize(rec);
  }
  state.counters["records_read"] = static_cast<double>(reads);
  state.counters["days_per_s"] = benchmark::Counter(static_cast<double>(Folder().days) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

BENCHMARK(GrphLoad)
    ->ArgNames({"span", "speed", "cold"})
    ->ArgsProduct({{0}, {1, 0, -1}, {1, 0}})
    ->Args({0, 1, 2})
    ->ArgsProduct({{1, 2}, {1, 0, -1}, {0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BareReads)->ArgName("months_per_day")->Arg(6)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zano

BENCHMARK_MAIN();
