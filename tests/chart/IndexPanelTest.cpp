// The indicator panel 指数: which oscillator gets the left and right legend and scale, the
// first overlay pass, the values drawn (RCI ranks, %R at the top, stochastics short of
// lines, MACD's first bars), the bands' rounding, each line's first drawn bar, the signal
// hook and a repaint, and a reference picture of three oscillators in one panel.
#include "BarFixtures.h"
#include "Cp932.h"
#include "ImageCompare.h"
#include "PassFixture.h"
#include "ProgramFixture.h"
#include "indicators/BarIndicators.h"
#include "panels/IndexPanel.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "windows/FormInit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace zano;
using namespace zano::literals;

namespace {

TEST(IndexPanelBands, RoundsHalvesToEven) {
  const std::pair<double, double> cases[] = {{17.5, 18}, {2.5, 2}, {3.5, 4}, {7, 7}, {35.2, 35}, {-2.5, -2}, {0.51, 1}};
  for (const auto& [x, want] : cases) EXPECT_EQ(BandRound(x), want) << x;
}

TEST(IndexPanelBands, ScaleLabels) {
  const struct {
    const char* picture;
    double v;
    const char* want;
  } cases[] = {
      {"  ##0.0%", 50, "   50.0%"},
      {" +##0.0%", 50, "  +50.0%"},
      {" +##0.0%", -100, " -100.0%"},
      {"   ####0", -1234, "   -1234"},
  };
  for (const auto& k : cases) EXPECT_EQ(OscScaleLabel(k.picture, k.v), k.want) << k.picture << " " << k.v;
}

// A pass of the panel on pictures of its own: 40 x 120 text cells, the price and
// indicator panels (layout 3), one product of 60 daily bars shown from its first bar.
class IndexPanelTest : public test::PassFixture {
 protected:
  void SetUp() override {
    PassFixture::SetUp();
    panels[2].resize(107 * 7, 5 * 14);
    Bars(test::DailyWave(20250106, 60, 4200, 300));
    s.layout = 3;
    GrphColor(s.palette, false, s.upColor, s.downColor);
  }
  void Bars(const std::vector<test::BarRow>& barRows) {
    s.bars = test::MakeBars(200, barRows);
    s.firstShown = s.bars.BarFirst;
    s.lastShown = s.bars.BarLast + 9;
  }
  // Indicator n at `order` with lines (k, period).
  void Show(int n, int order, const std::vector<std::pair<int, int>>& lines) {
    std::uint32_t w = 0x80u | static_cast<std::uint32_t>(order);
    for (const auto& [k, period] : lines) {
      w |= 1u << (7 + k);
      s.days.Number[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] = period;
      s.days.Text[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] = ByteRight("   " + std::to_string(period), 3) + "日 "_sj;
    }
    s.words[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(w);
  }
  void Run(const PanelHooks& hooks = {}) {
    for (int n = 1; n <= 35; ++n) {
      const auto w = static_cast<std::uint32_t>(s.words[static_cast<std::size_t>(n)]);
      t.panelOrder[static_cast<std::size_t>(n)] = (w & 0x80u) ? static_cast<int>(w & 0x7Fu) : 99;
    }
    c = PassContextOf(s, surface);
    for (Picture* p : {&grph0, &panels[2]}) {
      p->setBackColor(s.palette.Back);
      p->clear();
    }
    cells.Clear();
    t.rows[2].clear();
    DrawIndexPanel(s, c, t, surface, hooks);
  }
  int First() const { return s.bars.BarFirst; }
  int Height() const { return panels[2].height(); }
  QColor Line(int entry) const { return c.Line(entry); }
  // Pixels of `colour` in the panel's column x.
  int InColumn(double x, const QColor& colour) const {
    int n = 0;
    for (int y = 0; y < Height(); ++y) n += panels[2].pixel(Px(x), y) == colour.rgb();
    return n;
  }
  static int Px(double x) { return static_cast<int>(std::round(x)); }
  int InPanel(const QColor& colour) const {
    int n = 0;
    for (int x = 0; x < panels[2].width(); ++x) n += InColumn(x, colour);
    return n;
  }
  // Pixels other than the back colour in a box of the chart area.
  int Ink(int x0, int y0, int w, int h) const {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += grph0.pixel(x, y) != s.palette.Back.rgb();
    return n;
  }
  int LeftScaleInk() const { return Ink(0, LowerScaleY(true, 4, 40, s.layout), 40, 4 * 14 + 12); }
  int RightScaleInk() const { return Ink(7 * 114, LowerScaleY(true, 4, 40, s.layout), 40, 4 * 14 + 12); }
  std::string Cells(int row, int col, int len) const { return cp932ToUtf8(ByteMid(cells.RowText(row), col, len)); }

  PassContext c;
};

TEST_F(IndexPanelTest, OrdersOneAndTwoOwnTheLegendsAThirdDrawsWithout) {
  Show(1, 1, {{2, 14}, {3, 9}});  // RSI
  Show(12, 2, {{2, 9}});          // RCI
  Show(8, 3, {{2, 5}});           // 乖離率
  Run();
  const int r0 = 34;
  EXPECT_EQ(Cells(r0, 8, 7), "  ＲSI(");
  EXPECT_EQ(Cells(r0, 17, 9), "日      %");
  EXPECT_EQ(Cells(r0, 29, 10), "日      %)");
  EXPECT_EQ(Cells(r0, 74 + 8, 7), "  ＲCI(");
  EXPECT_EQ(Cells(r0, 74 + 26, 1), ")");
  EXPECT_EQ(cells.RowText(r0).find("乖離"_sj), std::string::npos);
  EXPECT_EQ(t.legendLabels[2].indicator, 1);
  EXPECT_EQ(t.legendLabels[2].column, 8);
  EXPECT_EQ(t.legendLabels[3].indicator, 12);
  EXPECT_EQ(t.legendLabels[3].column, 82);
  EXPECT_GT(LeftScaleInk(), 50);
  EXPECT_GT(RightScaleInk(), 50);
  EXPECT_GT(InPanel(Line(GrphColors().Kairi[1])), 50);  // drawn all the same
  // Value rows in the order drawn: the highest slot first.
  std::vector<std::string> headers, captions;
  for (const ValueRow& r : t.rows[2]) headers.push_back(cp932ToUtf8(r.header)), captions.push_back(cp932ToUtf8(r.caption));
  EXPECT_EQ(headers, (std::vector<std::string>{"乖離   5日", "ＲCI   9日 ", "ＲSI  14日 ", "ＲSI   9日 "}));
  EXPECT_EQ(captions, (std::vector<std::string>{"乖離(#1)", "ＲCI(#1)", "ＲSI(#1)", "ＲSI(#2)"}));

  // Alone at order 3: no legend, no scale.
  s.words = {};
  Show(8, 3, {{2, 5}});
  Run();
  EXPECT_EQ(LeftScaleInk(), 0);
  EXPECT_EQ(RightScaleInk(), 0);
  EXPECT_EQ(RightTrim(cells.RowText(r0)), "");
  EXPECT_GT(InPanel(Line(GrphColors().Kairi[1])), 50);
}

TEST_F(IndexPanelTest, FirstOverlayPassKeepsScalesAndLinesWithoutLegend) {
  Show(11, 1, {{2, 3}, {3, 5}, {4, 3}});   // stochastics
  Show(27, 2, {{2, 12}, {3, 26}, {4, 9}});  // MACD
  s.layout = 3 | 8;
  Run();
  EXPECT_EQ(RightTrim(cells.RowText(34)), "");
  EXPECT_EQ(t.legendLabels[2].indicator, 0);
  EXPECT_GT(LeftScaleInk(), 50);
  EXPECT_GT(RightScaleInk(), 50);
  EXPECT_EQ(Line(1), s.palette.Palette16[9]);
  EXPECT_GT(InPanel(Line(GrphColors().Sto[3])), 20);  // SD and the signal share entry 12
  EXPECT_GT(InPanel(Line(GrphColors().Sto[1])), 100);  // %D, %K and MACD
  EXPECT_EQ(InPanel(s.palette.Palette16[1]), 0);
}

TEST_F(IndexPanelTest, RciRanksAndDrawsFromItsValues) {
  // Five falling closes: -100; five equal closes share rank 1: 1 - 6 x 30 / 120 = -0.5.
  std::vector<test::BarRow> barRows;
  for (int i = 0; i < 12; ++i) {
    const float close = i < 6 ? 100.0f - static_cast<float>(i) : 50.0f;
    barRows.push_back({20250106 + i, close, close, close, close});
  }
  Bars(barRows);
  Show(12, 1, {{2, 5}});
  Run();
  EXPECT_FLOAT_EQ(t.values.At(First() + 5, 1, 12), -100.0f);
  EXPECT_FLOAT_EQ(t.values.At(First() + 11, 1, 12), -50.0f);
  // -100 lies 7 pixels above the bottom.
  EXPECT_EQ(panels[2].pixel(Px(c.X(First() + 5)), Height() - 7), Line(5).rgb());

  // The values the line is drawn from are the rank correlation of each bar's window.
  Bars(test::DailyWave(20250106, 60, 4200, 300, 20));
  Show(12, 1, {{2, 9}});
  Run();
  const BarValues close(s.bars.BarClose.data(), s.bars.BarClose.size());
  for (int i = First() + 8; i <= s.bars.BarLast; ++i) EXPECT_NEAR(t.values.At(i, 1, 12), RciCalc(9, i, close), 1e-3) << i;
}

TEST_F(IndexPanelTest, PercentRAtTheHighestHighPlotsAtTheTop) {
  std::vector<test::BarRow> barRows;
  for (int i = 0; i < 20; ++i) {
    const float v = 100.0f + static_cast<float>(i);
    barRows.push_back({20250106 + i, v - 1, v, v - 3, v});
  }
  Bars(barRows);
  Show(15, 1, {{2, 5}});
  Run();
  const BarValues high(s.bars.BarHigh.data(), s.bars.BarHigh.size()), low(s.bars.BarLow.data(), s.bars.BarLow.size()),
      close(s.bars.BarClose.data(), s.bars.BarClose.size());
  EXPECT_EQ(PercentRCalc(5, First() + 10, high, low, close), 0.0f);
  EXPECT_EQ(panels[2].pixel(Px(c.X(First() + 10)), Height() - 63), Line(5).rgb());
}

TEST_F(IndexPanelTest, StochasticsShortOfLinesDrawNothing) {
  Show(11, 1, {{2, 5}});
  Run();
  EXPECT_EQ(Cells(34, 15, 13), "日数選択不足)");
  EXPECT_EQ(InPanel(Line(1)), 0);
  EXPECT_EQ(InPanel(Line(4)), 0);
  EXPECT_TRUE(t.rows[2].empty());
  // The same in the first overlay pass.
  s.layout = 3 | 8;
  Run();
  EXPECT_EQ(Cells(34, 15, 13), "日数選択不足)");
}

// Each line starts at its own first drawn bar when the chart shows the product's first
// bars: a pixel at that bar's x, none a pixel to the left.
TEST_F(IndexPanelTest, EachLineStartsAtItsFirstDrawnBar) {
  const struct {
    int n;
    std::vector<std::pair<int, int>> lines;
    int colour;
    int first;  // bars after the first bar with data
  } cases[] = {
      {1, {{2, 14}}, 4, 16},               // RSI f + N + 2
      {12, {{2, 9}}, 5, 9},                // RCI f + N
      {8, {{2, 5}}, 3, 4},                 // 乖離率 f + N - 1
      {15, {{2, 10}}, 5, 10},              // %R f + N
      {17, {{2, 12}}, 6, 12},              // psychological f + N
      {11, {{2, 3}, {3, 5}, {4, 4}}, 4, 10},  // SD f + N_K + N_D + N_SD - 2
      {11, {{2, 3}, {3, 5}}, 1, 5},        // %K f + N_K (before %D)
      {27, {{2, 12}, {3, 26}, {4, 9}}, 1, 27},  // MACD: the 28th bar
      {27, {{2, 12}, {3, 26}, {4, 9}}, 4, 36},  // signal: the 37th
  };
  for (const auto& k : cases) {
    s.words = {};
    Show(k.n, 1, k.lines);
    Run();
    const double x = c.X(First() + k.first);
    EXPECT_GT(InColumn(x, Line(k.colour)), 0) << k.n << " " << k.colour;
    EXPECT_EQ(InColumn(x - 1, Line(k.colour)), 0) << k.n << " " << k.colour;
  }
}

TEST_F(IndexPanelTest, SignalHookOnlyOnAComputingPass) {
  Show(1, 1, {{2, 14}});
  std::vector<std::pair<int, std::array<int, 3>>> calls;
  PanelHooks hooks;
  hooks.signalOn = true;
  const int marked = 30;
  hooks.signLine = [&](int n, int l, const std::array<int, 3>& periods, PanelTables& tables) {
    calls.push_back({n * 10 + l, periods});
    tables.signMarks.Set(First() + marked, l, n, 2);
  };
  t.signMarks.Reset(s.bars.GrphBars);
  Run(hooks);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, 11);
  EXPECT_EQ(calls[0].second, (std::array<int, 3>{14, 0, 0}));
  const int x = Px(c.X(First() + marked));
  const int y = static_cast<int>(std::round(Height() - 70.0 * t.values.At(First() + marked, 1, 1) / 100));
  EXPECT_EQ(panels[2].pixel(x + 2, y), s.downColor.rgb());

  // A repaint draws the values held and calls nothing.
  const float held = t.values.At(First() + 40, 1, 1);
  t.values.Set(First() + 40, 1, 1, held + 1);
  s.redrawOnly = true;
  Run(hooks);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(t.values.At(First() + 40, 1, 1), held + 1);
  EXPECT_EQ(panels[2].pixel(x + 2, y), s.downColor.rgb());
}

TEST_F(IndexPanelTest, ThreeOscillatorsInOnePanel) {
  Show(1, 1, {{2, 14}, {3, 9}});
  Show(27, 2, {{2, 12}, {3, 26}, {4, 9}});
  Show(11, 3, {{2, 3}, {3, 5}, {4, 3}});
  Run();
  EXPECT_EQ(Cells(34, 82, 7), "  MACD(");
  EXPECT_EQ(Cells(34, 74 + 30, 13), "日Sig       )");
  EXPECT_TRUE(test::ImageMatches(panels[2].image(), "chart/index_panel"));
  EXPECT_TRUE(test::ImageMatches(grph0.image().copy(0, 14 * 33, grph0.width(), 14 * 7), "chart/index_panel_legend"));
}

}  // namespace
