// The series routines: hand-worked runs, their warm-up bars against the one table of
// first valid bars, agreement with the point routines where both are defined, and the
// single-precision sums and α.
#include "indicators/BarIndicators.h"
#include "indicators/SeriesIndicators.h"
#include "indicators/ValidBars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace zano {
namespace {

constexpr float kUntouched = -999;

std::vector<float> Fresh(std::size_t n) { return std::vector<float>(n, kUntouched); }

// The first bar an output holds a value, -1 when none.
int FirstWritten(const std::vector<float>& out) {
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] != kUntouched) return static_cast<int>(i);
  return -1;
}

struct Market {
  std::vector<float> open, high, low, close;
  std::vector<double> volume;  // [bar][field], five fields, one cell
};

// A random walk at a tick of 1 with ties, bar 0 empty as in the loader's arrays.
Market Walk(int bars, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> step(-3, 3), wick(0, 4), vol(1, 500);
  Market m;
  float c = 1000;
  m.open.push_back(0), m.high.push_back(0), m.low.push_back(0), m.close.push_back(0);
  m.volume.assign(5, 0);
  for (int i = 1; i < bars; ++i) {
    const float o = c;
    c += static_cast<float>(step(rng));
    m.open.push_back(o);
    m.close.push_back(c);
    m.high.push_back(std::max(o, c) + static_cast<float>(wick(rng)));
    m.low.push_back(std::min(o, c) - static_cast<float>(wick(rng)));
    m.volume.insert(m.volume.end(), {static_cast<double>(vol(rng)), 0, 0, 0, 0});
  }
  return m;
}

TEST(SeriesIndicators, RsiSeedsWithThePlainMeanOneBarAfterTheStart) {
  const std::vector<float> close{0, 10, 11, 10, 12, 13};
  std::vector<float> out = Fresh(close.size());
  RsiSeries(2, 1, 5, close, out);
  // Bar 2 only starts; bars 3 and 4 seed (down 1, up 2); bar 5 smooths (up 1).
  EXPECT_EQ(FirstWritten(out), ValidBars(Indicator::Rsi, 1, 5, 2).first);
  EXPECT_FLOAT_EQ(out[4], 100.0f * 1 / 1.5f);
  EXPECT_FLOAT_EQ(out[5], 80);

  const std::vector<float> flat(8, 50.0f);
  std::vector<float> flatOut = Fresh(flat.size());
  RsiSeries(3, 0, 7, flat, flatOut);
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(flatOut[static_cast<std::size_t>(i)], i >= 4 ? 0.0f : kUntouched) << i;

  // A missing close gets nothing; the next move is taken from the last close there was.
  const std::vector<float> gap{0, 10, 11, 0, 12, 13, 12};
  std::vector<float> gapOut = Fresh(gap.size());
  RsiSeries(2, 1, 6, gap, gapOut);
  EXPECT_FLOAT_EQ(gapOut[3], kUntouched);
  EXPECT_FLOAT_EQ(gapOut[5], 100);  // 11 -> 12 -> 13: two rises
  EXPECT_FLOAT_EQ(gapOut[6], 50);

  std::vector<float> none = Fresh(close.size());
  RsiSeries(0, 1, 5, close, none);
  EXPECT_EQ(FirstWritten(none), -1);
}

TEST(SeriesIndicators, FourPriceAverageAgreesWithThePointRoutine) {
  const Market m = Walk(400, 7);
  for (int n : {1, 5, 25}) {
    std::vector<float> out = Fresh(m.close.size());
    Average4Series(n, 1, 399, m.open, m.high, m.low, m.close, out);
    EXPECT_EQ(FirstWritten(out), ValidBars(Indicator::Average4, 1, 399, n).first) << n;
    for (int i = 1 + n - 1; i <= 399; ++i)  // the sliding single sum drifts from a fresh one
      EXPECT_NEAR(out[static_cast<std::size_t>(i)], Average4Calc(n, i, 1, m.open, m.high, m.low, m.close), 0.01)
          << n << " " << i;
  }
  std::vector<float> none = Fresh(m.close.size());
  Average4Series(0, 1, 399, m.open, m.high, m.low, m.close, none);
  EXPECT_EQ(FirstWritten(none), -1);
}

TEST(SeriesIndicators, VolumeRatioAgreesWithThePointRoutine) {
  const Market m = Walk(300, 11);
  const VolumeTable vol = VolumeTableOf(m.volume.data(), 5, 300, 1);
  for (int n : {1, 5, 26}) {
    std::vector<float> out = Fresh(m.close.size());
    VrSeries(0, n, 1, 299, m.close, vol, out);
    EXPECT_EQ(FirstWritten(out), ValidBars(Indicator::Vr, 1, 299, n).first) << n;
    for (int i = n + 2; i <= 299; ++i)
      EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], CalcVR(0, n, i, 1, m.close, vol)) << n << " " << i;
  }
  const std::vector<float> flat(20, 100.0f);
  std::vector<float> flatOut = Fresh(flat.size());
  VrSeries(0, 5, 1, 19, flat, vol, flatOut);
  for (int i = 7; i <= 19; ++i) EXPECT_FLOAT_EQ(flatOut[static_cast<std::size_t>(i)], 100);
}

TEST(SeriesIndicators, RankCorrelationAgreesWithThePointRoutine) {
  const Market m = Walk(400, 3);  // a tick of 1: many tied windows
  for (int n : {2, 9, 26}) {
    std::vector<float> out = Fresh(m.close.size());
    RciSeries(n, 1, 399, m.close, out);
    EXPECT_EQ(FirstWritten(out), ValidBars(Indicator::Rci, 1, 399, n).first) << n;
    for (int i = n; i <= 399; ++i)
      EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], RciCalc(n, i, m.close)) << n << " " << i;
  }
  std::vector<float> rising, falling;
  for (int i = 0; i < 30; ++i) rising.push_back(static_cast<float>(i + 1)), falling.push_back(static_cast<float>(40 - i));
  std::vector<float> up = Fresh(30), down = Fresh(30), none = Fresh(30), one = Fresh(30);
  RciSeries(9, 1, 29, rising, up);
  RciSeries(9, 1, 29, falling, down);
  RciSeries(0, 1, 29, rising, none);
  RciSeries(1, 1, 29, rising, one);
  for (int i = 9; i <= 29; ++i) {
    EXPECT_FLOAT_EQ(up[static_cast<std::size_t>(i)], 100);
    EXPECT_FLOAT_EQ(down[static_cast<std::size_t>(i)], -100);
    EXPECT_FLOAT_EQ(one[static_cast<std::size_t>(i)], 0);
  }
  EXPECT_EQ(FirstWritten(none), -1);
}

// %K, %D and SD by their definition: ratios of sums over windows, in double.
struct StoRef {
  std::vector<double> k, a, b;
};
StoRef StoByDefinition(int n, int first, int last, const Market& m) {
  StoRef r;
  r.k.assign(m.close.size(), NAN), r.a.assign(m.close.size(), NAN), r.b.assign(m.close.size(), NAN);
  for (int i = first + std::max(n, 2) - 1; i <= last; ++i) {
    double hh = m.high[static_cast<std::size_t>(i)], ll = m.low[static_cast<std::size_t>(i)];
    for (int j = i - n + 1; j < i; ++j) {
      hh = std::max(hh, static_cast<double>(m.high[static_cast<std::size_t>(j)]));
      ll = std::min(ll, static_cast<double>(m.low[static_cast<std::size_t>(j)]));
    }
    r.a[static_cast<std::size_t>(i)] = m.close[static_cast<std::size_t>(i)] - ll;
    r.b[static_cast<std::size_t>(i)] = hh - ll;
    r.k[static_cast<std::size_t>(i)] = hh == ll ? 0 : r.a[static_cast<std::size_t>(i)] / r.b[static_cast<std::size_t>(i)] * 100;
  }
  return r;
}

TEST(SeriesIndicators, StochasticsAreRatiosOfSums) {
  const Market m = Walk(300, 5);
  struct Periods {
    int n, m, l;
  };
  for (Periods p : {Periods{1, 1, 1}, Periods{5, 3, 3}, Periods{14, 1, 5}, Periods{9, 4, 1}}) {
    std::vector<float> d = Fresh(300), k = Fresh(300), sd = Fresh(300);
    StoSeries(p.n, p.m, p.l, 1, 299, m.high, m.low, m.close, d, k, sd);
    const BarRange rk = ValidBars(Indicator::StoK, 1, 299, p.n);
    const BarRange rd = ValidBars(Indicator::StoD, 1, 299, p.n, p.m);
    const BarRange rs = ValidBars(Indicator::StoSD, 1, 299, p.n, p.m, p.l);
    EXPECT_EQ(FirstWritten(k), rk.first) << p.n;
    const StoRef ref = StoByDefinition(p.n, 1, 299, m);
    for (int i = rk.first; i <= 299; ++i) EXPECT_NEAR(k[static_cast<std::size_t>(i)], ref.k[static_cast<std::size_t>(i)], 1e-3);
    // %D and SD before their first full window may hold partial sums; compare from there.
    for (int i = rd.first; i <= 299; ++i) {
      double sa = 0, sb = 0;
      for (int j = i - p.m + 1; j <= i; ++j) sa += ref.a[static_cast<std::size_t>(j)], sb += ref.b[static_cast<std::size_t>(j)];
      EXPECT_NEAR(d[static_cast<std::size_t>(i)], sb == 0 ? 0 : sa / sb * 100, 1e-3) << p.n << " " << p.m << " " << i;
    }
    for (int i = rs.first; i <= 299; ++i) {
      double ta = 0, tb = 0;
      for (int j = i - p.m - p.l + 2; j <= i; ++j) {
        const int w = std::min({j - (i - p.m - p.l + 2) + 1, i - j + 1, p.m, p.l});  // triangular weights
        ta += w * ref.a[static_cast<std::size_t>(j)], tb += w * ref.b[static_cast<std::size_t>(j)];
      }
      EXPECT_NEAR(sd[static_cast<std::size_t>(i)], tb == 0 ? 0 : ta / tb * 100, 1e-3) << p.n << " " << i;
    }
    EXPECT_EQ(d[1], kUntouched);  // bar first is never written
  }
}

// %K takes the largest high and smallest low of its window: the same bits as scanning
// each window bar by bar, whatever way the series finds them, with the window cut at
// the start of the range and the last bar at the end of the arrays or before it.
TEST(SeriesIndicators, StochasticsKHoldsEachWindowsExtremesExactly) {
  const Market m = Walk(400, 11);
  for (int n : {1, 2, 5, 9, 14, 33, 64, 200})
    for (const auto& [first, last] : {std::pair{1, 399}, std::pair{7, 350}}) {
      std::vector<float> d = Fresh(400), k = Fresh(400), sd = Fresh(400);
      StoSeries(n, 3, 3, first, last, m.high, m.low, m.close, d, k, sd);
      for (int i = ValidBars(Indicator::StoK, first, last, n).first; i <= last; ++i) {
        double hh = m.high[static_cast<std::size_t>(i)], ll = m.low[static_cast<std::size_t>(i)];
        for (int j = std::max(i - n + 1, first); j < i; ++j) {
          hh = std::max(hh, static_cast<double>(m.high[static_cast<std::size_t>(j)]));
          ll = std::min(ll, static_cast<double>(m.low[static_cast<std::size_t>(j)]));
        }
        const float want = static_cast<float>(hh - ll) == 0
                               ? 0.0f
                               : static_cast<float>((m.close[static_cast<std::size_t>(i)] - ll) / (hh - ll) * 100.0);
        ASSERT_EQ(k[static_cast<std::size_t>(i)], want) << "n " << n << " first " << first << " bar " << i;
      }
    }
}

TEST(SeriesIndicators, StochasticsSingleSumsAndZeroPeriods) {
  // N = 1, M = 4: at bar 4 the %D sums hold bars 1..4. 2^24 + 1 + 1 + 1 stays 2^24 in a
  // single-precision sum.
  const std::vector<float> high{1, 16777216, 2, 2, 2}, low{1, 0, 1, 1, 1}, close{1, 0, 2, 2, 2};
  std::vector<float> d = Fresh(5), k = Fresh(5), sd = Fresh(5);
  StoSeries(1, 4, 1, 0, 4, high, low, close, d, k, sd);
  EXPECT_FLOAT_EQ(k[1], 0);
  EXPECT_FLOAT_EQ(k[2], 100);
  EXPECT_EQ(d[4], static_cast<float>(3.0 / 16777216 * 100));
  EXPECT_NE(d[4], static_cast<float>(3.0 / 16777219 * 100));

  const Market m = Walk(50, 9);
  std::vector<float> d0 = Fresh(50), k0 = Fresh(50), sd0 = Fresh(50);
  StoSeries(5, 0, 3, 1, 49, m.high, m.low, m.close, d0, k0, sd0);
  EXPECT_EQ(FirstWritten(k0), 5);
  EXPECT_EQ(FirstWritten(d0), -1);
  EXPECT_EQ(FirstWritten(sd0), -1);
  std::vector<float> dn = Fresh(50), kn = Fresh(50), sdn = Fresh(50);
  StoSeries(0, 3, 3, 1, 49, m.high, m.low, m.close, dn, kn, sdn);
  EXPECT_EQ(FirstWritten(kn), -1);
  std::vector<float> dl = Fresh(50), kl = Fresh(50), sdl = Fresh(50);
  StoSeries(5, 3, 0, 1, 49, m.high, m.low, m.close, dl, kl, sdl);
  EXPECT_EQ(FirstWritten(dl), ValidBars(Indicator::StoD, 1, 49, 5, 3).first);
  EXPECT_EQ(FirstWritten(sdl), -1);
}

TEST(SeriesIndicators, MacdSignalIsAPlainMeanOverTheZeroCells) {
  const std::vector<float> close{1, 2, 3, 4, 5, 6};
  std::vector<float> macd = Fresh(6), signal = Fresh(6);
  MacdSeries(2, 3, 2, 0, 5, close, macd, signal);
  const std::vector<float> wantMacd{0, 0, 0, 0.5f, 0.5f, 0.5f};
  const std::vector<float> wantSignal{0, 0, 0, 0.25f, 0.5f, 0.5f};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(macd[i], wantMacd[i]) << i;
    EXPECT_FLOAT_EQ(signal[i], wantSignal[i]) << i;
  }
  std::vector<float> m0 = Fresh(6), s0 = Fresh(6);
  MacdSeries(2, 3, 0, 0, 5, close, m0, s0);  // no signal period: cleared, nothing more
  for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(s0[i], 0) << i;
  EXPECT_FLOAT_EQ(m0[5], 0.5f);
  std::vector<float> short1 = Fresh(6), short2 = Fresh(6);
  MacdSeries(2, 6, 3, 0, 5, close, short1, short2);  // fewer bars than the long period
  for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(short1[i], 0) << i;
}

// The EMA of the chart: singles throughout, α = 2 / (N + 1) as a single or as a double.
std::vector<float> Ema(const std::vector<float>& c, int n, bool singleAlpha) {
  std::vector<float> e(c.size(), 0);
  double seed = 0;
  for (int j = 0; j < n; ++j) seed += c[static_cast<std::size_t>(j)];
  float v = static_cast<float>(seed / n);
  e[static_cast<std::size_t>(n - 1)] = v;
  const double alpha = singleAlpha ? static_cast<double>(static_cast<float>(2.0 / (n + 1))) : 2.0 / (n + 1);
  for (std::size_t i = static_cast<std::size_t>(n); i < c.size(); ++i) e[i] = v = static_cast<float>(v + alpha * (static_cast<double>(c[i]) - v));
  return e;
}

TEST(SeriesIndicators, MacdHoldsItsAlphaAsASingle) {
  // Large jumps make the increment α (value - ema) large against the EMA's last digit.
  std::mt19937 rng(21);
  std::uniform_int_distribution<int> price(1, 10'000'000);
  std::vector<float> c(800);
  for (float& x : c) x = static_cast<float>(price(rng));
  std::vector<float> macd(c.size()), signal(c.size());
  MacdSeries(12, 26, 9, 0, static_cast<int>(c.size()) - 1, c, macd, signal);
  const std::vector<float> s12 = Ema(c, 12, true), s26 = Ema(c, 26, true);
  const std::vector<float> d12 = Ema(c, 12, false), d26 = Ema(c, 26, false);
  int differs = 0;
  for (std::size_t i = 26; i < c.size(); ++i) {
    EXPECT_EQ(macd[i], static_cast<float>(static_cast<double>(s12[i]) - s26[i])) << i;
    if (macd[i] != static_cast<float>(static_cast<double>(d12[i]) - d26[i])) ++differs;
  }
  EXPECT_GT(differs, 0);
}

TEST(SeriesIndicators, HeikinOpenAndObv) {
  const std::vector<float> x{0, 10, 20, 30, 40};
  std::vector<float> open = Fresh(6);
  HeikinOpenSeries(2, 1, 4, x, x, x, x, open);
  const std::vector<float> want{0, 0, 0, 15, 20, 27.5f};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(open[i], want[i]) << i;
  const BarRange r = ValidBars(Indicator::HeikinOpen, 1, 4, 2);
  EXPECT_EQ(r.first, 3);
  EXPECT_EQ(r.last, 5);

  const std::vector<float> close{0, 10, 11, 11, 9, 9};
  const std::vector<double> vol{0, 5, 3, 2, 4, 1};
  std::vector<double> obv(6, -1);
  ObvSeries(1, 5, close, vol, obv);
  const std::vector<double> wantObv{-1, 5, 8, 10, 6, 5};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(obv[i], wantObv[i]) << i;
  const std::vector<float> still{0, 10, 10};
  std::vector<double> flat(3, -1);
  ObvSeries(1, 2, still, vol, flat);
  EXPECT_DOUBLE_EQ(flat[2], 5);  // no direction before the first change
}

TEST(ValidBars, ScanPeriodsAndEdges) {
  const int f = 10, last = 500;
  struct Row {
    Indicator ind;
    int p1, p2, p3;
    int first, lastValid;
  };
  const Row rows[] = {
      {Indicator::NineLine, 5, 0, 0, 15, 501},
      {Indicator::Average4, 5, 0, 0, 14, 500},
      {Indicator::Kairi, 5, 0, 0, 14, 500},
      {Indicator::PercentR, 5, 0, 0, 14, 500},
      {Indicator::Rci, 9, 0, 0, 18, 500},
      {Indicator::Psycho, 12, 0, 0, 22, 500},
      {Indicator::Rsi, 14, 0, 0, 25, 500},
      {Indicator::StoK, 9, 0, 0, 18, 500},
      {Indicator::StoK, 1, 0, 0, 11, 500},
      {Indicator::StoD, 9, 3, 0, 20, 500},
      {Indicator::StoSD, 9, 3, 3, 22, 500},
      {Indicator::Macd, 12, 26, 9, 36, 500},
      {Indicator::MacdSignal, 12, 26, 9, 45, 500},
      {Indicator::Vr, 25, 0, 0, 36, 500},
      {Indicator::IchimokuTenkan, 9, 26, 52, 18, 500},
      {Indicator::IchimokuKijun, 9, 26, 52, 35, 500},
      {Indicator::IchimokuSpan1, 9, 26, 52, 61, 526},
      {Indicator::IchimokuSpan2, 9, 26, 52, 87, 526},
      {Indicator::IchimokuLagging, 26, 0, 0, 10, 475},
      {Indicator::HeikinOpen, 3, 0, 0, 13, 501},
      {Indicator::Obv, 0, 0, 0, 10, 500},
  };
  for (const Row& r : rows) {
    const BarRange got = ValidBars(r.ind, f, last, r.p1, r.p2, r.p3);
    EXPECT_EQ(got.first, r.first) << static_cast<int>(r.ind) << " " << r.p1;
    EXPECT_EQ(got.last, r.lastValid) << static_cast<int>(r.ind) << " " << r.p1;
  }
  EXPECT_TRUE(ValidBars(Indicator::Rsi, f, last, 0).Empty());
  EXPECT_TRUE(ValidBars(Indicator::Rci, f, last, 1).Empty());
}

TEST(ValidBars, IchimokuLinesFirstFullWindows) {
  // Each line at its first valid bar differs from what it would be one bar earlier when
  // the bars before first were counted: bars 0..f-1 hold a far higher high.
  std::vector<float> high(200, 100), low(200, 90), close(200, 95);
  const int f = 20;
  for (int i = 0; i < f; ++i) high[static_cast<std::size_t>(i)] = 500, low[static_cast<std::size_t>(i)] = 1;
  high[static_cast<std::size_t>(f)] = 120;  // the first bar's high leaves each window at its warm-up end
  IchimokuValues v;
  const int tenkan = ValidBars(Indicator::IchimokuTenkan, f, 150, 9, 26, 52).first;
  IchimokuCalc(26, 9, 26, 52, f, tenkan, high, low, close, v);
  EXPECT_FLOAT_EQ(v.tenkan, 105);
  IchimokuCalc(26, 9, 26, 52, f, tenkan + 1, high, low, close, v);
  EXPECT_FLOAT_EQ(v.tenkan, 95);
  const int span2 = ValidBars(Indicator::IchimokuSpan2, f, 150, 9, 26, 52).first;
  IchimokuCalc(26, 9, 26, 52, f, span2, high, low, close, v);
  EXPECT_FLOAT_EQ(v.span2, 105);
  IchimokuCalc(26, 9, 26, 52, f, span2 + 1, high, low, close, v);
  EXPECT_FLOAT_EQ(v.span2, 95);
}

}  // namespace
}  // namespace zano
