// The point routines against hand-worked windows: warm-up bars, periods of 0 and 1,
// missing and non-positive bars, ties, and the single-precision sums.
#include "indicators/BarIndicators.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zano {
namespace {

// One table row. The call under test runs while the table is being built, so got already holds its
// result, and name is what a failure message shows.
struct Case {
  std::string name;
  float got;
  float want;
};

// EXPECT_FLOAT_EQ accepts a difference of up to four units in the last place and does not stop the
// test, so the rows after a failing one are still checked.
void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.name;
}

// The window is the N bars before position i. For N = 2 at 4 it is bars 2 and 3, (20 + 30) / 2 =
// 25, which is why position 5, one past the end, is still a legal argument.
TEST(BarIndicators, AverageLeavesTheBarOutAndNeedsAPositivePreviousValue) {
  const std::vector<float> v{0, 10, 20, 30, 40};
  // For N = 2 at bar 3 the window holds 20 and 0. The zero directly before the bar makes the
  // result 0 instead of a mean of 10.
  const std::vector<float> gap{10, 20, 0, 30};
  ExpectAll({
      {"period 0", AverageCalc(0, 4, v), 0},
      {"two bars before 4", AverageCalc(2, 4, v), 25},
      {"the bar after the last (next bar's reference)", AverageCalc(2, 5, v), 35},
      {"positions below 0 add nothing, divisor stays N", AverageCalc(3, 2, v), 10.0f / 3},
      {"previous value 0, older ones positive", AverageCalc(2, 3, gap), 0},
      {"no bar before 0", AverageCalc(2, 0, v), 0},
  });
}

// Unlike AverageCalc, the window ends at the bar itself: bars 1 and 2 give 1.5 at bar 2. Passing
// one vector as all four prices makes each bar's four-price mean equal to its value.
TEST(BarIndicators, FourPriceAverageNeedsAFullPositiveWindow) {
  const std::vector<float> x{0, 1, 2, 3, 4};
  const std::vector<float> hole{0, 1, 0, 3, 4};
  // 2^24 + 1 + 1 in a single-precision sum stays 2^24: the chart's digits, not the exact mean.
  const std::vector<float> big{0, 16777216, 1, 1};
  ExpectAll({
      {"warm-up bar first + N - 1", Average4Calc(2, 2, 1, x, x, x, x), 1.5f},
      {"before the warm-up", Average4Calc(2, 1, 1, x, x, x, x), 0},
      {"period 0", Average4Calc(0, 3, 1, x, x, x, x), 0},
      {"a zero bar in the window", Average4Calc(2, 3, 1, hole, hole, hole, hole), 0},
      {"single-precision sum", Average4Calc(3, 3, 1, big, big, big, big), 5592405.5f},
  });
  // The two candidates are 5592405.5 and 5592406, a single float step apart at this size.
  // EXPECT_FLOAT_EQ would accept either, so only this exact comparison tells the single-precision
  // sum from the exact one.
  EXPECT_NE(Average4Calc(3, 3, 1, big, big, big, big), static_cast<float>(16777218.0 / 3));
  // Four different prices in one bar: (8 + 12 + 6 + 10) / 4 = 9.
  const std::vector<float> o{0, 8}, h{0, 12}, l{0, 6}, c{0, 10};
  EXPECT_FLOAT_EQ(Average4Calc(1, 1, 1, o, h, l, c), 9);
}

// The result is the percentage by which the bar lies above the mean. With the zero left out of
// both sum and divisor, 300 against 200 gives 50; dividing by all three bars would give 125.
TEST(BarIndicators, DeviationRateAveragesOnlyPositiveValues) {
  const std::vector<float> v{0, 100, 0, 300};
  const std::vector<float> none{0, 0, 0};
  ExpectAll({
      {"mean of 100 and 300", KairiCalc(3, 3, v), 50},
      {"none positive", KairiCalc(2, 2, none), -100},
      {"period 0", KairiCalc(0, 3, v), 0},
      {"window reaching below 0", KairiCalc(9, 3, v), 50},
  });
}

// Each bar in the window is compared with the one before it, and the rises are divided by N. Bars
// 3 to 5 read 11 after 11, 10 after 11 and 12 after 10, so one of three counts.
TEST(BarIndicators, PsychologicalLineCountsStrictRises) {
  const std::vector<float> v{0, 10, 11, 11, 10, 12};
  ExpectAll({
      {"one rise in three", PsychoCalc(3, 5, v), 100.0f / 3},
      {"period 0", PsychoCalc(0, 5, v), 0},
      // At first + N - 1 the oldest bar meets the empty bar before the data: a rise. This
      // is why the first valid bar is first + N.
      {"first + N - 1 against the empty bar", PsychoCalc(2, 2, v), 100},
      {"first + N", PsychoCalc(2, 3, v), 50},
      {"bar 0 is never compared", PsychoCalc(5, 1, v), 20},
  });
}

// Distance of the close below the highest high, as a share of the range: (12 - 8) / (12 - 7) gives
// 80. A close at the high is 0 and one at the low is 100.
TEST(BarIndicators, PercentRRunsFromZeroToHundred) {
  const std::vector<float> h{0, 10, 12, 11}, l{0, 8, 9, 7}, c{0, 9, 10, 8};
  // Highest and lowest coincide here, so the formula would divide 0 by 0; the expected answer is
  // 0.
  const std::vector<float> flat{0, 5, 5, 5};
  ExpectAll({
      {"three bars", PercentRCalc(3, 3, h, l, c), 80},
      {"period 1: the bar alone", PercentRCalc(1, 3, h, l, c), 75},
      {"period 0: the bar alone", PercentRCalc(0, 3, h, l, c), 75},
      {"a low of 0 counts", PercentRCalc(4, 3, h, l, c), 100.0f * 4 / 12},
      {"no range", PercentRCalc(3, 3, flat, flat, flat), 0},
  });
}

TEST(BarIndicators, RankCorrelationGivesTiesTheBetterRank) {
  const std::vector<float> rising{0, 1, 2, 3, 4, 5};
  const std::vector<float> falling{0, 5, 4, 3, 2, 1};
  const std::vector<float> equal{0, 5, 5, 5, 5};
  // All four values are positive, so the 0 expected for N = 4 at bar 3 can only come from the
  // window touching position 0.
  const std::vector<float> fromZero{5, 4, 3, 2};
  const std::vector<float> hole{0, 1, 2, 0, 4, 5};
  ExpectAll({
      {"rising", RciCalc(5, 5, rising), 100},
      {"falling", RciCalc(5, 5, falling), -100},
      // Σd² = 0 + 1 + 4 + 9: 1 - 6 x 14 / 60 (Spearman's mean ranks would give 0).
      {"equal values", RciCalc(4, 4, equal), -40},
      {"position 0 is not valid", RciCalc(4, 3, fromZero), 0},
      {"a zero value in the window", RciCalc(5, 5, hole), 0},
      {"period 1 (0 / 0 in the formula)", RciCalc(1, 5, rising), 0},
      {"period 0", RciCalc(0, 5, rising), 0},
  });
}

// The rank count against the formula worked the plain way, over windows of every
// length around the groups of four and the padded copy, on prices with many ties and
// some invalid bars.
TEST(BarIndicators, RankCorrelationAgreesWithAPlainRanking) {
  // The fixed seed yields the same prices on each run, so a failure can be reproduced from the n
  // and i it prints.
  std::mt19937 rng(5);
  std::vector<float> v(400);
  for (float& x : v) x = rng() % 16 == 0 ? 0.0f : static_cast<float>(1 + rng() % 12);
  auto plain = [&](int n, int i) -> float {
    // These bounds must be tested before any indexing. They also state what RciCalc has to answer
    // with 0: periods up to 1, windows touching position 0, and bars past the end.
    if (n <= 1 || i - n + 1 < 1 || i >= static_cast<int>(v.size())) return 0;
    double sum = 0;
    // Date 1 is the newest bar and price rank 1 the highest, so a steadily rising window has no
    // rank differences and scores 100.
    for (int date = 1; date <= n; ++date) {
      const float x = v[static_cast<std::size_t>(i - date + 1)];
      if (!(x > 0)) return 0;
      int rank = 1;
      // Only strictly higher prices push the rank down, so ties share the better one: 12, 12, 10
      // rank 1, 1, 3.
      for (int k = i - n + 1; k <= i; ++k) rank += v[static_cast<std::size_t>(k)] > x ? 1 : 0;
      sum += static_cast<double>(rank - date) * (rank - date);
    }
    const double nn = n;
    return static_cast<float>((1.0 - 6.0 * sum / (nn * (nn * nn - 1.0))) * 100.0);
  };
  // Positions 400 and 401 lie past the 400 values. The comparison is exact, so the fast count has
  // to end in the very same float as the plain one.
  for (int n : {2, 3, 4, 5, 7, 8, 9, 26, 63, 64, 65, 70, 130})
    for (int i = 0; i <= 401; ++i) EXPECT_EQ(RciCalc(n, i, v), plain(n, i)) << n << " " << i;
}

// Windows longer than the routines' blocks against the same sums taken bar by bar.
TEST(BarIndicators, LongWindowsAgreeWithBarByBarSums) {
  std::mt19937 rng(9);
  const int bars = 300;
  std::vector<float> p(bars);
  std::vector<double> vol(static_cast<std::size_t>(bars) * 5);
  for (int i = 0; i < bars; ++i) {
    // Prices move in tenths between 100 and 104.9. Most are not exact in binary, so the running
    // float sum really rounds, and equal neighbours can occur for the unchanged-volume branch.
    p[static_cast<std::size_t>(i)] = static_cast<float>(100 + rng() % 5) + 0.1f * static_cast<float>(rng() % 10);
    vol[static_cast<std::size_t>(i) * 5] = rng() % 1000 * 0.1;
  }
  const VolumeTable table = VolumeTableOf(vol.data(), 5, bars, 1);
  for (int n : {64, 65, 150}) {
    // Starting at n puts the oldest window bar at 1 or later, so its comparison with the bar
    // before stays inside the array and CalcVR, called with first = 0, has no bar to pass over.
    for (int i = n; i < bars; ++i) {
      float sum = 0;
      double up = 0, down = 0, same = 0;
      for (int j = i - n + 1; j <= i; ++j) {
        const float x = p[static_cast<std::size_t>(j)];
        // The four-price sum is taken in double and narrowed to float before being added. The
        // accumulator must stay float, because the exact comparison below depends on its rounding.
        sum += static_cast<float>((static_cast<double>(x) + x + x + x) / 4.0);
        const double v = vol[static_cast<std::size_t>(j) * 5];
        const float before = p[static_cast<std::size_t>(j - 1)];
        (x == before ? same : x > before ? up : down) += v;
      }
      EXPECT_EQ(Average4Calc(n, i, 1, p, p, p, p), static_cast<float>(static_cast<double>(sum) / n)) << n << " " << i;
      // Unchanged volume is split evenly between the rising and falling sides. When the falling
      // side is still 0 the ratio is defined as 0.
      const double d = down + same / 2.0;
      EXPECT_EQ(CalcVR(0, n, i, 0, p, table), d != 0 ? static_cast<float>((up + same / 2.0) / d * 100.0) : 0.0f)
          << n << " " << i;
    }
  }
}

TEST(BarIndicators, IchimokuSpansLinesAndLaggingClose) {
  // Bar 1 has by far the widest range, 20 to 5, so a midpoint shows at once whether that bar was
  // included: 基準 at bar 3 is 12.5 with it and 10.5 without.
  const std::vector<float> h{0, 20, 12, 11, 15, 14, 13, 16};
  const std::vector<float> l{0, 5, 9, 10, 10, 10.5f, 11, 12};
  const std::vector<float> c{0, 9, 11, 10.5f, 14, 13, 12, 15};
  // No expected result is -1, so a field that still holds it was left unwritten by IchimokuCalc.
  constexpr float kept = -1;
  // The periods are 2, 3 and 4 bars. With lag 3 the spans at bar 7 are taken from bar 4, while the
  // lagging close at bar 5 comes from bar 7, two bars ahead.
  auto run = [&](int lag, int first, int i) {
    IchimokuValues v{kept, kept, kept, kept, kept};
    IchimokuCalc(lag, 2, 3, 4, first, i, h, l, c, v);
    return v;
  };
  const IchimokuValues at7 = run(3, 1, 7);
  const IchimokuValues at5 = run(3, 1, 5);
  const IchimokuValues early = run(3, 1, 3);
  const IchimokuValues skip = run(3, 2, 3);
  const IchimokuValues empty = run(3, 1, 0);
  ExpectAll({
      // Bar 4, 26 bars back in the chart's terms: midpoints 12.5 (2 bars) and 12 (3 bars).
      {"先行スパン1 at 7", at7.span1, 12.25f},
      {"先行スパン2 at 7", at7.span2, 12.5f},
      {"転換 at 7", at7.tenkan, 13.5f},
      {"基準 at 7", at7.kijun, 13.25f},
      {"遅行 past the arrays keeps the caller's value", at7.lagging, kept},
      {"遅行 at 5 is the close of 7", at5.lagging, 15},
      {"先行スパン1 at 5, bar 0 below first passed over", at5.span1, 12.5f},
      {"spans before first + N2 are kept", early.span1, kept},
      {"先行スパン2 kept too", early.span2, kept},
      {"転換 with bar 1 below first passed over", skip.tenkan, 10.5f},
      {"基準 with bar 1 below first passed over", skip.kijun, 10.5f},
      {"a bar without prices", empty.tenkan, 0},
      {"a bar without prices, 基準", empty.kijun, 0},
  });
}

TEST(BarIndicators, ShinneReversalWalksBackOverOlderLines) {
  // Bars 1..5: lines A rising (90 -> 110), B falling (110 -> 95), C rising (95 -> 120),
  // D falling (120 -> 105), E rising (105 -> 125); bar 6 continues E.
  const std::vector<float> latest{0, 110, 95, 120, 105, 125, 125};
  // Each row holds a line's start here and its end in latest, which gives the direction: row 4
  // runs from 120 down to 105. Row 6 repeats row 5, so it opens no new line.
  const std::vector<float> other{0, 90, 110, 95, 120, 105, 105};
  const LineTable t{latest, other};
  float top = 0, bottom = 0;
  ExpectAll({
      {"after rising C, two lines back", ShinneCalc(3, 4, 1, t, top, bottom), 90},
      {"after rising C, one line back", ShinneCalc(2, 4, 1, t, top, bottom), 95},
      {"after rising C, lines run out: lowest found", ShinneCalc(9, 4, 1, t, top, bottom), 90},
      {"after falling D, first older line", ShinneCalc(2, 5, 1, t, top, bottom), 120},
      {"after falling D, second older line", ShinneCalc(3, 5, 1, t, top, bottom), 110},
      {"after falling D, lines run out", ShinneCalc(9, 5, 1, t, top, bottom), 0},
      {"bar 6 continues E: previous line is D", ShinneCalc(2, 6, 1, t, top, bottom), 120},
      {"no previous line", ShinneCalc(3, 1, 1, t, top, bottom), 0},
  });
  // The calls in the table all wrote to the same top and bottom, so bar 4 is run again before they
  // are read. They receive the ends of bar 4's own line, 120 and 105.
  ShinneCalc(3, 4, 1, t, top, bottom);
  EXPECT_FLOAT_EQ(top, 120);
  EXPECT_FLOAT_EQ(bottom, 105);
}

// A rising row turns 1 % below its high, 110 x 0.99 = 108.9; a falling one turns 1 % above its
// low, 90 x 1.01 = 90.9. Each call overwrites hi and lo, so their checks directly follow the call
// they belong to.
TEST(BarIndicators, KagiAndRenkoReverseOnePercent) {
  const std::vector<float> latest{110, 100, 90}, other{100, 100, 100};
  const LineTable t{latest, other};
  float hi = 0, lo = 0;
  EXPECT_FLOAT_EQ(KagiReverse(0, t, hi, lo), 108.9f);
  EXPECT_FLOAT_EQ(hi, 110);
  EXPECT_FLOAT_EQ(lo, 100);
  EXPECT_FLOAT_EQ(KagiReverse(1, t, hi, lo), 101);  // equal rows: 1 % above
  EXPECT_FLOAT_EQ(RenkoReverse(2, t, hi, lo), 90.9f);
  EXPECT_FLOAT_EQ(hi, 100);
  EXPECT_FLOAT_EQ(lo, 90);
}

TEST(BarIndicators, TradingRatioAndVolumeRatio) {
  // [cell][bar][field]: fields 出来高, 転売, 買戻, 新規売, 新規買.
  std::vector<double> vol(2 * 6 * 5, 0);
  // Cells are the outer dimension, with 6 bars of 5 fields each: cell 1, bar 1 starts at (6 + 1) x
  // 5 = 35.
  auto set = [&](int cell, int bar, std::vector<double> f) {
    for (int k = 0; k < 5; ++k) vol[static_cast<std::size_t>((cell * 6 + bar) * 5 + k)] = f[static_cast<std::size_t>(k)];
  };
  set(0, 1, {10, 2, 3, 1, 4});
  set(1, 1, {20, 1, 1, 1, 1});
  set(0, 2, {0, 2, 3, 1, 4});
  set(0, 3, {5, 0, 0, 0, 0});
  // This must follow the set calls, as it replaces the first field they wrote: bar 3 goes from 5
  // to 30. Bar 0 gets 0 and serves as the bar without volume.
  for (int bar = 0; bar < 6; ++bar) vol[static_cast<std::size_t>(bar * 5)] = bar * 10;  // cell 0 出来高
  const VolumeTable table = VolumeTableOf(vol.data(), 5, 6, 2);
  ExpectAll({
      {"breakdown", BaibaiCalc(0, 1, table), 0.6f},
      {"all months", BaibaiCalc(1, 1, table), 0.5f},
      {"no breakdown", BaibaiCalc(0, 3, table), 0},
  });
  EXPECT_FLOAT_EQ(BaibaiCalc(0, 0, table), 0);  // no volume

  // For N = 4 at bar 5 the rises are bars 2 and 5, bar 3 is unchanged and bar 4 falls: (70 + 15) /
  // (40 + 15). Counting bar 1 against the empty bar 0 would add its 10 as a rise.
  const std::vector<float> close{0, 100, 101, 101, 100, 102};
  const std::vector<float> flat{0, 100, 100, 100, 100, 100};
  const std::vector<float> up{0, 1, 2, 3, 4, 5};
  ExpectAll({
      // Up 20 + 50, unchanged 30, down 40.
      {"mixed", CalcVR(0, 4, 5, 1, close, table), 85.0f / 55 * 100},
      {"window reaching first: bar first passed over", CalcVR(0, 9, 5, 1, close, table), 85.0f / 55 * 100},
      {"flat", CalcVR(0, 3, 5, 1, flat, table), 100},
      {"no down or unchanged volume", CalcVR(0, 3, 5, 1, up, table), 0},
      {"period 0", CalcVR(0, 0, 5, 1, close, table), 0},
  });
}

}  // namespace
}  // namespace zano
