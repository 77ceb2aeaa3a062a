// The indicator routines run on every chart redraw and for every row of a scan: each
// series and each point routine called bar by bar, against a plain loop over the same
// array (a sum and a running-sum SMA), in bars per second; and the scan's arithmetic,
// 200 products x 800 daily bars.
#include "indicators/BarIndicators.h"
#include "indicators/SeriesIndicators.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

}  // namespace
}  // namespace zano

BENCHMARK_MAIN();
