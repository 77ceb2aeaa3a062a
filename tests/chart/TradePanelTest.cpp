// The trading panel 売買: its scales and labels, the value rows and legends with and
// without 計, OBV's last direction, 自己玉's gaps, the VR values and signal hook, the first
// overlay pass, and two reference drawings.
#include "BarFixtures.h"
#include "Cp932.h"
#include "ImageCompare.h"
#include "PassFixture.h"
#include "ProgramFixture.h"
#include "indicators/SeriesIndicators.h"
#include "panels/TradePanel.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "windows/FormInit.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

struct LabelCase {
  double largest, smallest;
  int cellWidth;
  std::array<const char*, 5> labels;  // UTF-8, bottom first
  const char* unit;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << "A=" << c.largest << " Z=" << c.smallest << " cw=" << c.cellWidth; }

class TradeLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TradeLabels, AutomaticScale) {
  const LabelCase& k = GetParam();
  std::string unit;
  const auto labels = VolumeLabels(AutoScale(k.largest, k.smallest, true), k.cellWidth, unit);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(labels[i], k.labels[i]) << i;
  EXPECT_EQ(cp932ToUtf8(unit), k.unit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TradeLabels,
    ::testing::Values(
        // e = 2, T 98,800, B 1,200, a quarter 24,400: step 24,500.
        LabelCase{98765, 1234, 7, {"    1200", "   25700", "   50200", "   74700", "   99200"}, ""},
        // From 100,000,000 with 7-pixel cells: 万 with two decimals, the top label whole.
        LabelCase{250000000, 120000000, 7, {"12000.00", "15251.00", "18502.00", "21753.00", "25004"}, "万"},
        LabelCase{2000000000, 1000000000, 7, {"   10.00", "   12.50", "   15.00", "   17.50", "   20"}, "億"},
        // Wider cells take the units ten times earlier.
        LabelCase{50000000, 20000000, 8, {"2000.00", "2751.00", "3502.00", "4253.00", "5004"}, "万"},
        LabelCase{9000000, 3000000, 8, {"3000000", "4501000", "6002000", "7503000", "9004000"}, ""}));

// Scales whose labels once lost their sign or their leading digits: each label reads as
// its value (in the unit chosen for the whole scale) or as the overflow form.
struct ScaleCase {
  const char* what;
  TradeScale scale;
  int cellWidth;
  std::array<const char*, 5> labels;  // bottom first
  const char* unit;                    // UTF-8
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.what; }

class TradeScaleLabels : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TradeScaleLabels, ReadAsTheirValues) {
  const ScaleCase& k = GetParam();
  std::string unit;
  const auto labels = VolumeLabels(k.scale, k.cellWidth, unit);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(labels[i], k.labels[i]) << i;
  EXPECT_EQ(cp932ToUtf8(unit), k.unit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TradeScaleLabels,
    ::testing::Values(
        ScaleCase{"negative OBV", {0, -12350000, 2000000}, 7,
                  {"-1235.00", "-1035.00", " -835.00", " -635.00", " -435"}, "万"},
        ScaleCase{"OBV from -900M", {0, -900000000, 200000000}, 7,
                  {"   -9.00", "   -7.00", "   -5.00", "   -3.00", "   -1"}, "億"},
        ScaleCase{"OBV across 0", {0, -4000, 2000}, 7,
                  {"   -4000", "   -2000", "       0", "    2000", "    4000"}, ""},
        ScaleCase{"largest eight digits", {0, 20000000, 19999999}, 7,
                  {"20000000", "39999999", "59999998", "79999997", "99999996"}, ""},
        // A top below 100,000,000 whose last label reaches nine digits.
        ScaleCase{"volume to 100,040,000", AutoScale(99999000, 10000000, true), 7,
                  {" 1000.00", " 3251.00", " 5502.00", " 7753.00", "10004"}, "万"},
        ScaleCase{"open interest to 123,480,000", AutoScale(123456789, 100000000, false), 7,
                  {"10000.00", "10587.00", "11174.00", "11761.00", "12348"}, "万"},
        ScaleCase{"ten digits, wider cells", {0, 2000000000, 1000000000}, 8,
                  {"  20.00", "  30.00", "  40.00", "  50.00", "  60"}, "億"},
        ScaleCase{"beyond 億", {0, 1e13, 1e12}, 7,
                  {"********", "********", "********", "********", "*****"}, "億"}));

TEST(TradeScales, FixedLabels) {
  EXPECT_EQ(VrLabels(7), (std::array<std::string, 5>{"     50%", "    150%", "    250%", "    350%", "    450%"}));
  EXPECT_EQ(VrLabels(8), (std::array<std::string, 5>{"    50%", "   150%", "   250%", "   350%", "   450%"}));
  // OBV: the smallest value may be negative; its sign counts as a digit.
  const TradeScale obv = AutoScale(10, -40, true);
  EXPECT_EQ(obv.bottom, -40);
  EXPECT_EQ(obv.step, 20);
}

// A pass of the drawing pass on pictures of its own, the trading panel only.
class TradePanelTest : public test::PassFixture {
 protected:
  void SetUp() override {
    PassFixture::SetUp();
    panels[3].resize(107 * 7, 5 * 14);
    s.layout = 5;
    s.mask = 4;
    s.rec.unit = "円"_sj;
    Load(test::DailyWave(20250106, 60, 4200, 300));
  }
  void Load(const std::vector<test::BarRow>& barRows) {
    s.bars = test::MakeBars(160, barRows);
    s.firstShown = s.bars.BarFirst;
    s.lastShown = s.bars.BarLast + 9;
  }
  void Show(int n, int order, std::uint32_t lines = 0) {
    s.words[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(lines | 0x80 | order);
  }
  PassContext Pass() {
    DrawPanels(s, t, surface, hooks);
    return PassContextOf(s, surface);
  }
  QColor Palette(int e) const { return s.palette.Palette16[static_cast<std::size_t>(e)]; }
  // Pixels of `colour` on the panel in columns x1 .. x2.
  int Count(const QColor& colour, int x1 = 0, int x2 = 107 * 7 - 1) const {
    int n = 0;
    for (int x = x1; x <= x2; ++x)
      for (int y = 0; y < panels[3].height(); ++y) n += panels[3].pixel(x, y) == colour.rgb();
    return n;
  }
  std::string Legend(int column, int n) const { return cp932ToUtf8(ByteMid(cells.RowText(34), column, n)); }
  // The bottom of the chart area with the panel laid over it, where the frame places it.
  QImage Composed() const {
    QImage out = grph0.image().copy(0, 14 * 33, grph0.width(), 14 * 7);
    QPainter p(&out);
    p.drawImage(7 * 7, 14, panels[3].image());
    return out;
  }

  PanelHooks hooks;
};

struct RowCase {
  int n;
  std::uint32_t lines;
  std::vector<std::pair<const char*, const char*>> rows;  // header, caption (UTF-8)
  const char* legend;                                      // from column 8
};

TEST_F(TradePanelTest, ValueRowsAndLegends) {
  s.days.Number[3][29] = 10;
  s.days.Text[3][29] = " 10日 "_sj;
  s.days.Number[5][29] = 20;
  s.days.Text[5][29] = " 20日 "_sj;
  const RowCase cases[] = {
      {5, 0, {{"出来高 -", "出来"}}, "出来高(        枚)"},
      {5, 0x200, {{"出来高　　計", "出来(計)"}}, "出来高(計      枚)"},
      {7, 0x200, {{"取組高　　計", "取組(計)"}}, "取組高(計      枚)"},
      {10, 0, {{"売買　　売", "売％"}, {"売買　　買", "買％"}}, "  売買(売        % 買        %)"},
      {16, 0x200, {{"自己玉　売計", "自売(計)"}, {"自己玉　買計", "自買(計)"}}, "自己玉(売計      枚 買計      枚)"},
      {28, 0x200, {{"ＯBV　　　計", "ＯBV(計)"}}, "  ＯBV(計      枚)"},
      // Lines 3 and 5 (line 2 is 計); the periods are narrow text between the cells.
      {29, 0x400 | 0x1000, {{"ＶＲ  10日 ", "ＶＲ(#1)"}, {"ＶＲ  20日 ", "ＶＲ(#2)"}}, "  ＶＲ(  日      %   日      %)"},
      {29, 0x200 | 0x400, {{"ＶＲ  10日計", "ＶＲ(計#1)"}}, "  ＶＲ(  日      %)"},
  };
  for (const RowCase& k : cases) {
    SCOPED_TRACE(k.n);
    s.words = {};
    Show(k.n, 1, k.lines);
    Pass();
    ASSERT_EQ(t.rows[3].size(), k.rows.size());
    for (std::size_t i = 0; i < k.rows.size(); ++i) {
      EXPECT_EQ(cp932ToUtf8(t.rows[3][i].header), k.rows[i].first);
      EXPECT_EQ(cp932ToUtf8(t.rows[3][i].caption), k.rows[i].second);
    }
    const std::string want = k.legend;
    EXPECT_EQ(Legend(8, static_cast<int>(utf8ToCp932(want).size())), want);
    EXPECT_EQ(t.legendLabels[2].indicator, k.n);
  }
}

TEST_F(TradePanelTest, TotalReadsAllContractMonths) {
  // The charted month traded nothing: only the total shows bars.
  for (int i = s.bars.BarFirst; i <= s.bars.BarLast; ++i) s.bars.Volume(0, i, 0) = 0;
  Show(5, 1);
  Pass();
  EXPECT_EQ(Count(Palette(6)), 0);
  Show(5, 1, 0x200);
  Pass();
  EXPECT_GT(Count(Palette(6)), 200);
}

TEST_F(TradePanelTest, ObvKeepsTheLastDirectionOnAnUnchangedClose) {
  // OBV 10, -10 (a fall), -40 (unchanged after the fall), 0: A 10, Z -40.
  Load({{20250106, 100, 100, 100, 100, 10}, {20250107, 90, 90, 90, 90, 20},
        {20250108, 90, 90, 90, 90, 30}, {20250109, 95, 95, 95, 95, 40}});
  Show(28, 1);
  const PassContext c = Pass();
  const QColor line = Palette(6);
  const int b = s.bars.BarFirst;
  const auto at = [&](int i, double h) { return panels[3].pixel(static_cast<int>(c.X(i)) - 1, 70 - static_cast<int>(std::nearbyint(h))); };
  EXPECT_EQ(at(b + 1, 7 + 56.0 * 30 / 50), line.rgb());
  EXPECT_EQ(at(b + 2, 7), line.rgb());
  EXPECT_EQ(at(b + 3, 7 + 56.0 * 40 / 50), line.rgb());
}

TEST_F(TradePanelTest, AnOnlyFallingObvGetsItsUnit) {
  // Every close lower than the one before: OBV falls from 3,000,000 to -174,000,000.
  std::vector<test::BarRow> rows = test::DailyWave(20250106, 60, 4200, 300);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float p = 9000.0f - 10.0f * static_cast<float>(i);
    rows[i].open = rows[i].high = rows[i].low = rows[i].close = p;
    rows[i].volume = 3000000;
  }
  Load(rows);
  Show(28, 1);
  Pass();
  // The unit stands under the legend, beside the labels.
  EXPECT_EQ(cp932ToUtf8(ByteMid(cells.RowText(35), 5, 2)), "億");
}

TEST_F(TradePanelTest, JikodamaLeavesAGapAtAZero) {
  const double sells[] = {100, 200, 0, 300, 400};
  for (int i = 0; i < 5; ++i) s.bars.Volume(5, s.bars.BarFirst + i, 0) = sells[i];
  Show(16, 1);
  const PassContext c = Pass();
  const QColor colour = Palette(GrphColors().Jikodama[1]);
  const int b = s.bars.BarFirst;
  const auto between = [&](int i) { return Count(colour, static_cast<int>(c.X(i)) + 1, static_cast<int>(c.X(i + 1)) - 1); };
  EXPECT_GT(between(b), 0);
  EXPECT_EQ(between(b + 1), 0);
  EXPECT_EQ(between(b + 2), 0);
  EXPECT_GT(between(b + 3), 0);
}

TEST_F(TradePanelTest, VrValuesAndTheSignalHook) {
  s.days.Number[3][29] = 5;
  Show(29, 1, 0x400);
  int calls = 0, probe = 0;
  hooks.signLine = [&](int n, int line, const std::array<int, 3>& periods, PanelTables& tables) {
    EXPECT_EQ(n, 29);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(periods[0], 5);
    tables.signMarks.Set(probe, 1, 29, 1);
    ++calls;
  };
  // Signal test off: values, no hook.
  Pass();
  EXPECT_EQ(calls, 0);
  std::vector<float> want(static_cast<std::size_t>(s.bars.size()), 0.0f);
  VrSeries(0, 5, s.bars.BarFirst, s.bars.BarLast, s.bars.BarClose, s.bars.Volumes(), want);
  // A bar whose value lies inside the scale, 50 .. 440.
  probe = s.bars.BarFirst + 10;
  while (probe < s.bars.BarLast && (want[static_cast<std::size_t>(probe)] < 50 || want[static_cast<std::size_t>(probe)] > 440)) ++probe;
  ASSERT_GE(want[static_cast<std::size_t>(probe)], 50.0f);
  EXPECT_EQ(t.values.At(probe, 1, 29), want[static_cast<std::size_t>(probe)]);
  // On: the hook runs once per computed line; its sell mark is a circle in the up colour
  // around the line's point.
  hooks.signalOn = true;
  const PassContext c = Pass();
  EXPECT_EQ(calls, 1);
  const double h = 7 + 56.0 * (want[static_cast<std::size_t>(probe)] - 50) / 390;
  EXPECT_EQ(panels[3].pixel(static_cast<int>(c.X(probe)) - 1 + 2, 70 - static_cast<int>(std::nearbyint(h))), s.upColor.rgb());
  // A repaint computes nothing and calls nothing, even with the bars changed under it.
  s.redrawOnly = true;
  for (int i = s.bars.BarFirst; i <= s.bars.BarLast; ++i) s.bars.Volume(0, i, 0) = 1;
  Pass();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.values.At(probe, 1, 29), want[static_cast<std::size_t>(probe)]);
}

TEST_F(TradePanelTest, FirstOverlayPassDimsAndWritesNoLegend) {
  Show(5, 1);
  s.layout = 5 | 8;
  const PassContext c = Pass();
  EXPECT_EQ(Legend(1, 120), std::string(120, ' '));
  EXPECT_EQ(t.legendLabels[2].indicator, 0);
  // Entry 6 + 8, one pixel right of the bar.
  const int x = static_cast<int>(c.X(s.bars.BarFirst + 3)) + 1;
  EXPECT_EQ(panels[3].pixel(x, 70 - 5), Palette(14).rgb());
}

TEST_F(TradePanelTest, ReferenceDrawings) {
  // Volume left, open interest right: the right one is claimed first.
  Show(5, 1);
  Show(7, 2);
  Pass();
  ASSERT_EQ(t.rows[3].size(), 2u);
  EXPECT_EQ(cp932ToUtf8(t.rows[3][0].header), "取組高 -");
  EXPECT_EQ(t.legendLabels[3].indicator, 7);
  EXPECT_TRUE(test::ImageMatches(Composed(), "chart/trade-volume-interest", 8, 0.01));

  // VR with two lines left, OBV right.
  s.words = {};
  s.days.Number[3][29] = 5;
  s.days.Text[3][29] = "  5日 "_sj;
  s.days.Number[4][29] = 12;
  s.days.Text[4][29] = " 12日 "_sj;
  Show(29, 1, 0x400 | 0x800);
  Show(28, 2);
  panels[3].clear();
  Pass();
  EXPECT_TRUE(test::ImageMatches(Composed(), "chart/trade-vr-obv", 8, 0.01));
}

}  // namespace
