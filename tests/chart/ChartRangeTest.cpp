// The numbers of a chart redraw, as tables: month choice, shown bars, extremes, scale and
// its lines, frame geometry, title and unit, the signal test's margins.
#include "BarFixtures.h"
#include "Cp932.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "redraw/ChartRange.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

TEST(ChartRange, BarWidthAndBarsShown) {
  EXPECT_EQ(GrphBarWidthOf(1), 8);
  EXPECT_EQ(GrphBarWidthOf(2), 4);
  EXPECT_EQ(GrphBarWidthOf(3), 2);
  EXPECT_EQ(GrphBarWidthOf(0), 2);
  EXPECT_EQ(GrphBarsShownOf(107, 4), 7 * 100 / 4);
  EXPECT_EQ(GrphBarsShownOf(5, 4), 0);
}

TEST(ChartRange, MonthChoice) {
  const std::vector<std::int32_t> keys = {0, 20250400, 20250600};
  const std::vector<std::int32_t> ends = {0, 20250428, 20250627};
  const auto none = [](int) { return std::vector<std::int32_t>{}; };
  // Two months trading: 3 is 先限, a stored 9 too; 当限 stays.
  EXPECT_EQ(MonthChoiceFix(3, 20250401, 2, keys, ends, none).choice, 3);
  EXPECT_EQ(MonthChoiceFix(9, 20250401, 2, keys, ends, none).choice, 3);
  EXPECT_EQ(MonthChoiceFix(0, 20250401, 2, keys, ends, none).choice, 0);
  // A fixed month that expired before the chart date: the date moves back to its last
  // trading day, where it is listed first.
  int asked = 0;
  const MonthChoice expired = MonthChoiceFix(1, 20250510, 2, keys, ends, [&](int date) {
    asked = date;
    return std::vector<std::int32_t>{20250400, 20250600, 20250800};
  });
  EXPECT_EQ(asked, 20250428);
  EXPECT_EQ(expired.date, 20250428);
  EXPECT_EQ(expired.choice, 1);
  // Still trading but now second in the list; no longer listed: 先限 of the new list.
  EXPECT_EQ(MonthChoiceFix(2, 20250501, 2, keys, ends,
                           [](int) { return std::vector<std::int32_t>{20250500, 20250600}; })
                .choice,
            2);
  EXPECT_EQ(MonthChoiceFix(2, 20250501, 2, keys, ends,
                           [](int) { return std::vector<std::int32_t>{20250800, 20251000}; })
                .choice,
            3);
  EXPECT_EQ(MonthApplying(0, 4), 1);
  EXPECT_EQ(MonthApplying(5, 4), 4);
  EXPECT_EQ(MonthApplying(2, 4), 2);
}

TEST(ChartRange, ShownBars) {
  struct Case {
    const char* what;
    ShownInputs in;
    int first, last;
  };
  // 1000 slots: the last data bar 945; 100 bars fit.
  ShownInputs base;
  base.grphBars = 1000;
  base.barsShown = 100;
  base.barWidth = 4;
  base.barFirst = 500;
  base.barLast = 945;
  auto with = [&](auto change) {
    ShownInputs in = base;
    change(in);
    return in;
  };
  const Case cases[] = {
      {"plain: the newest bars and 9 empty ones", base, 846, 954},
      {"一目: 26 empty bars, all inside the panel", with([](ShownInputs& i) { i.wideMargin = true; }), 872, 971},
      {"few bars: never before the first data bar", with([](ShownInputs& i) { i.barFirst = 900; }), 900, 954},
      {"lower panels leave room for the right labels",
       with([](ShownInputs& i) { i.layout = 3; }), 954 - 100 + 11 + 1, 954},
      {"scrolled back by 20", with([](ShownInputs& i) { i.scroll = -20; }), 826, 934},
      {"second overlay pass keeps the first pass's end", with([](ShownInputs& i) { i.keptLast = 960; }), 846, 960},
  };
  for (const Case& c : cases) {
    const ShownBars r = ShownRangeOf(c.in);
    EXPECT_EQ(r.first, c.first) << c.what;
    EXPECT_EQ(r.last, c.last) << c.what;
  }
}

TEST(ChartRange, ExtremesSkipEmptyBarsAndCountMonthsForSaya) {
  using test::BarRow;
  std::vector<BarRow> barRows = {{20250602, 100, 120, 90, 110},
                               {20250603, 0, 0, 0, 0},
                               {20250604, 105, 130, 95, 100},
                               {20250605, 101, 115, 99, 102}};
  BarSet bars = test::MakeBars(200, barRows);
  const int last = bars.BarLast;
  Extremes e = ExtremesOf(bars, last - 1, last + 9);
  EXPECT_EQ(e.high, 130);
  EXPECT_EQ(e.highBar, last - 1);
  EXPECT_EQ(e.low, 90);
  EXPECT_EQ(e.lowBar, last - 3);
  EXPECT_EQ(e.shownHigh, 130);
  EXPECT_EQ(e.shownLow, 95);
  bars.MonthClose(2, last) = 140;
  bars.MonthClose(2, last - 2) = -1;  // not a price
  e = ExtremesOf(bars, last - 1, last + 9, 2);
  EXPECT_EQ(e.shownHigh, 140);
  EXPECT_EQ(e.shownHighBar, last);
  EXPECT_EQ(e.low, 90);
}

TEST(ChartRange, Scale) {
  struct Case {
    int lines;
    float high, low, step;
    float top, bottom, expectStep;
  };
  const Case cases[] = {
      {4, 0, 100, 50, 250, 100, 50},      // a fixed bottom and step carry the top
      {4, 400, 0, 50, 400, 250, 50},      // a fixed top carries the bottom
      {0, 0, 0, 0, 180, 120, 60},         // automatic: two lines over the shown range
      {5, 200, 100, 0, 200, 100, 25},     // both ends fixed: the step divides
  };
  for (const Case& c : cases) {
    const Scale s = ScaleOf(c.lines, c.high, c.low, c.step, 180, 120);
    EXPECT_FLOAT_EQ(s.top, c.top);
    EXPECT_FLOAT_EQ(s.bottom, c.bottom);
    EXPECT_FLOAT_EQ(s.step, c.expectStep);
  }
  float bottom = 1000, step = 0;
  ScaleStepFix(bottom, step, 1);
  EXPECT_FLOAT_EQ(step, 50);
  EXPECT_FLOAT_EQ(bottom, 950);
  bottom = 0, step = 0;  // flat at 0: steps by the price unit, never 0
  ScaleStepFix(bottom, step, 0.5f);
  EXPECT_FLOAT_EQ(step, 0.5f);
  EXPECT_FLOAT_EQ(bottom, -0.5f);
}

TEST(ChartRange, LadderAndAutomaticLines) {
  const std::pair<double, double> ladder[] = {{0.005, 0.001}, {0.3, 0.05}, {7, 1},  {300, 50},
                                              {999, 100},    {700000, 100000}, {2000000, 500000}};
  for (const auto& [s, t] : ladder) EXPECT_DOUBLE_EQ(ScaleLadder(s), t) << s;
  // 1130 .. 1430: lines every 50 strictly inside, away from the ends by half a step.
  EXPECT_EQ(ScaleAutoLines(1130, 300), (std::vector<double>{1200, 1250, 1300, 1350, 1400}));
  // A top below the bottom, a huge bottom, and non-numbers end at once.
  EXPECT_TRUE(ScaleAutoLines(500, -100).empty());
  EXPECT_EQ(ScaleAutoLines(1e12, 300).size(), 5u);
  EXPECT_TRUE(ScaleAutoLines(std::nan(""), 300).empty());
  EXPECT_EQ(ScaleFixedLines(100, 50, 4), (std::vector<double>{100, 150, 200, 250}));
  EXPECT_DOUBLE_EQ(GrphScaleYOf(21, 2, 200), 14.0 * 20 / 200);
  EXPECT_DOUBLE_EQ(GrphScaleYOf(21, 2, 0), 0);
}

TEST(ChartRange, LabelsTitleAndUnit) {
  EXPECT_EQ(ScaleLabel("   ####0", 1250, false), "    1250");
  EXPECT_EQ(ScaleLabel("#######0", 123456789, true), "  123457");
  int column = 0;
  EXPECT_EQ(UnitLabel("円"_sj, 123456789, column), "(千円)"_sj);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(UnitLabel("円"_sj, 99999999, column), "(円)"_sj);
  EXPECT_EQ(column, 3);
  const std::string gold = GrphTitle("PP11", "PP11", "東京金"_sj, 0, 6, 7, 0);
  EXPECT_EQ(gold.size(), 39u);
  EXPECT_EQ(cp932ToUtf8(gold).substr(0, std::string("PP11：東京金（先限日足）").size()), "PP11：東京金（先限日足）");
  EXPECT_EQ(cp932ToUtf8(GrphTitle("PP11", "PP11", "東京金"_sj, 1, 6, 2, 20250800)).rfind("PP11：東京金（2025年8月限週足）", 0), 0u);
  EXPECT_EQ(cp932ToUtf8(GrphTitle("2XXX", "2914", "日本たばこ産業"_sj, 2, 1, 0, 0)).rfind("2914 ：日本たばこ産業（月足）", 0), 0u);
}

TEST(ChartRange, Geometry) {
  // 40 rows x 120 columns.
  const FrameGeometry plain = FrameGeometryOf(40, 120, 1, false);
  EXPECT_EQ(plain.panelColumns, 113);
  EXPECT_EQ(plain.rowsBelow, 3);
  EXPECT_EQ(plain.priceRows, 36);
  EXPECT_EQ(plain.baseY, 14 + 7 + 14 * 37);
  const FrameGeometry both = FrameGeometryOf(40, 120, 7, false);
  EXPECT_EQ(both.panelColumns, 107);
  EXPECT_EQ(both.indexTopRow, 28);  // 12 rows above the bottom
  EXPECT_EQ(both.tradeTopRow, 34);  // 6 rows above it
  EXPECT_EQ(FrameGeometryOf(40, 120, 1, true).panelColumns, 107);
  EXPECT_EQ(FrameGeometryOf(40, 120, 1 | 16, false).panelColumns, 107);
}

// The lower panels give way, 売買 first, until the price panel has its fewest rows; a
// panel laid aside takes no rows and leaves the layout's width.
TEST(ChartRange, FoldedPanelsKeepThePriceRows) {
  struct Case {
    int rows, layout, folded;
  } cases[] = {
      {24, 7, 0},  // 24 - 15 - 1 = 8 rows: room enough
      {23, 7, 4},  // 7 rows: 売買 gives way, 13 rows
      {18, 7, 4},  // 18 - 9 - 1 = 8 rows with 指数 alone
      {17, 7, 6},  // 7 rows with 指数 alone: both give way
      {8, 7, 6},   // fewer rows than the least still takes both away
      {18, 3, 0},
      {17, 3, 2},
      {12, 5, 4},
      {12, 1, 0},  // nothing to lay aside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, layout " << c.layout);
    EXPECT_EQ(FoldedPanels(c.rows, c.layout), c.folded);
  }
  const FrameGeometry aside = FrameGeometryOf(20, 120, 7, false, 4);
  EXPECT_EQ(aside.panelColumns, 107);
  EXPECT_EQ(aside.tradeTopRow, 0);
  EXPECT_EQ(aside.indexTopRow, 14);
  EXPECT_EQ(aside.priceRows, 20 - 9 - 1);
}

TEST(ChartRange, SignalTestMargins) {
  CodeRec stock;
  stock.kind = "4";
  stock.signalRatio = "     ";
  MarginValues m = MarginValuesOf(stock, nullptr, 0, 1234.7f, 0, "####0.00");
  EXPECT_EQ(m.margin, 1234);
  EXPECT_EQ(m.weight, 1);
  EXPECT_EQ(m.multiplier, 100);  // no multiplier: one unit of the last shown digit
  EXPECT_FALSE(m.locked);
  stock.signalRatio = "  250";
  EXPECT_EQ(MarginValuesOf(stock, nullptr, 0, 10, 0, "   ####0").multiplier, 250);

  CodeRec gold;
  gold.kind = "1";
  CostRec cost;
  cost.multiplier = 1000;
  cost.marginBase = 100000;
  cost.marginRise = 20000;
  cost.marginCount = 3;
  cost.marginLow = 3000;
  cost.marginStep = 1000;
  m = MarginValuesOf(gold, &cost, 4200, 4200, 1000, "   ####0");
  EXPECT_EQ(m.margin, 140000);  // 3000 and 4000 reached
  EXPECT_EQ(m.weight, 1000);
  EXPECT_EQ(m.multiplier, 1000);
  EXPECT_TRUE(m.locked);
  cost.marginBand = 1;  // the top band fixed: every step
  EXPECT_EQ(MarginBands(cost, 0), 3);
  cost.marginBand = 3;
  EXPECT_EQ(MarginBands(cost, 99999), 1);
}

}  // namespace

#include "redraw/GrphDraw.h"

namespace {

TEST(ChartRange, SignalDefaultsFromTheMaster) {
  CodeRec rec;
  rec.profitRate = "    ";
  rec.lossRate = "    ";
  rec.signalFlags = " ";
  rec.signalReverse = " ";
  SignalDefaults d = SignalDefaultsOf(rec);
  EXPECT_EQ(d.profitRate, "50");
  EXPECT_EQ(d.lossRate, "100");
  EXPECT_TRUE(d.stopOnSignal && d.takeOnSignal);
  EXPECT_FALSE(d.reverse);
  rec.profitRate = "  30";
  rec.lossRate = " 200";
  rec.signalFlags = "2";  // 2 × シグナルでも損切, as 記憶 writes it
  rec.signalReverse = "1";
  d = SignalDefaultsOf(rec);
  EXPECT_EQ(d.profitRate, "30");
  EXPECT_EQ(d.lossRate, "200");
  EXPECT_TRUE(d.stopOnSignal);
  EXPECT_FALSE(d.takeOnSignal);
  EXPECT_TRUE(d.reverse);
  rec.signalFlags = "1";
  d = SignalDefaultsOf(rec);
  EXPECT_FALSE(d.stopOnSignal);
  EXPECT_TRUE(d.takeOnSignal);
}

}  // namespace
