// The drawing pass: the time grid and its labels per period, the roll separator, the
// chain's choice of the base chart type and its legends, a repaint that computes nothing,
// the lower panels' legend rules.
#include "BarFixtures.h"
#include "Cp932.h"
#include "PassFixture.h"
#include "ProgramFixture.h"
#include "calendar/Calendar.h"
#include "panels/DrawPanels.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "windows/FormInit.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

using namespace zano;
using namespace zano::literals;

namespace {

// Bars dated one per step from `first` by `next`.
BarSet Dated(int count, int first, const std::function<int(int)>& next) {
  std::vector<test::BarRow> barRows;
  int date = first;
  for (int i = 0; i < count; ++i) {
    barRows.push_back({date, 100, 110, 90, 105});
    date = next(date);
  }
  return test::MakeBars(count + 80, barRows);
}

int AddMonths(int date, int months) {
  int y = DateYear(date), m = DateMonth(date) + months;
  while (m > 12) m -= 12, ++y;
  return y * 10000 + m * 100 + std::min(DateDay(date), MonthDays(y, m));
}

PassContext Context(const BarSet& bars, int span, int barWidth = 4) {
  PassContext c;
  c.bars = &bars;
  c.firstData = bars.BarFirst;
  c.firstShown = bars.BarFirst;
  c.lastData = bars.BarLast;
  c.lastShown = bars.BarLast + 9;
  c.span = span;
  c.barWidth = barWidth;
  return c;
}

std::vector<int> GridMonths(const PassContext& c, int what) {
  std::vector<int> out;
  for (const int i : TimeGridBars(c)) out.push_back(what == 0 ? DateMonth(c.Date(i)) : DateYear(c.Date(i)));
  return out;
}

TEST(DrawPanelsGrid, SeparatorsPerPeriod) {
  // Weekly bars from April to March: July and January only.
  const BarSet weeks = Dated(52, 20250404, [](int d) {
    const QDate q = QDate(DateYear(d), DateMonth(d), DateDay(d)).addDays(7);
    return q.year() * 10000 + q.month() * 100 + q.day();
  });
  EXPECT_EQ(GridMonths(Context(weeks, 1), 0), (std::vector<int>{7, 1}));
  // Monthly bars over three years: every January.
  const BarSet months = Dated(36, 20230131, [](int d) { return AddMonths(d, 1); });
  EXPECT_EQ(GridMonths(Context(months, 2), 1), (std::vector<int>{2024, 2025}));
  // Yearly bars: 1990, 2000 and so on.
  const BarSet years = Dated(30, 19851231, [](int d) { return d + 10000; });
  EXPECT_EQ(GridMonths(Context(years, 3), 1), (std::vector<int>{1990, 2000, 2010}));
  // Daily bars: every month; the first shown bar is never a separator.
  const BarSet days = Dated(70, 20250301, [](int d) { return AddMonths(d, 0) % 100 >= 28 ? AddMonths(d - d % 100 + 1, 1) : d + 1; });
  EXPECT_EQ(GridMonths(Context(days, 0), 0), (std::vector<int>{4, 5}));
}

TEST(DrawPanelsGrid, Labels) {
  int shift = 0;
  EXPECT_EQ(TimeGridLabel(0, 4, 20070105, shift), "2007.1");
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(TimeGridLabel(0, 2, 20070105, shift), "07.1");
  EXPECT_EQ(shift, CellWidth - 2);
  EXPECT_EQ(TimeGridLabel(1, 8, 20071005, shift), "2007.10");
  EXPECT_EQ(shift, -3);
  EXPECT_EQ(TimeGridLabel(2, 2, 20070131, shift), "07");
  EXPECT_EQ(shift, 2 * CellWidth - 4);
  EXPECT_EQ(TimeGridLabel(3, 4, 19901231, shift), "1990");
  EXPECT_EQ(shift, 0);
}

TEST(DrawPanelsLegend, LowerPanelsLabelColumns) {
  // 40 rows, 120 columns, both lower panels: the 指数 legend 12 rows above the bottom.
  const LowerLegend left = LowerLegendOf(true, 1, 40, 120, 7);
  EXPECT_EQ(left.row, 28);
  EXPECT_EQ(left.column, 0);
  EXPECT_EQ(left.scaleX, 0);
  const LowerLegend right = LowerLegendOf(false, 2, 40, 120, 7);
  EXPECT_EQ(right.row, 34);
  EXPECT_EQ(right.column, 74);
  EXPECT_EQ(right.scaleX, 7 * 114);
  EXPECT_EQ(LowerLegendOf(true, 3, 40, 120, 3).column, -1);
  EXPECT_EQ(LowerScaleY(true, 0, 40, 7), 14 * 32);
  EXPECT_EQ(LowerScaleY(false, 4, 40, 7), 14 * 34);
}

// A pass on pictures of its own.
class DrawPanelsTest : public test::PassFixture {
 protected:
  void SetUp() override {
    PassFixture::SetUp();
    panels[4].resize(107 * 7, 20 * 14);
    // A roll: the month key changes at bar 30.
    s.bars = test::MakeBars(200, test::DailyWave(20250106, 60, 4200, 300, -1, 30, 50));
    s.firstShown = s.bars.BarFirst;
    s.lastShown = s.bars.BarLast + 9;
    s.layout = 1;
    s.rec.unit = "円"_sj;
    s.scale = {2, 4800, 3700, 1100};
    s.frame.scaleY = 14.0 * 19 / 1100;
    s.extremes = ExtremesOf(s.bars, s.firstShown, s.lastShown);
    GrphColor(s.palette, false, s.upColor, s.downColor);
  }
  void Show(int n, int order, std::uint32_t lines = 0x100) {
    s.words[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(lines | 0x80 | order);
  }

};

TEST_F(DrawPanelsTest, TheRollGetsADottedSeparator) {
  DrawPanels(s, t, surface, {});
  PassContext c = PassContextOf(s, surface);
  const int roll = s.bars.BarFirst + 30;
  const int x = static_cast<int>(c.X(roll) + 1);
  const QRgb grid = s.palette.Grid.rgb();
  // Dotted: every other pixel down the price panel.
  int on = 0, off = 0;
  for (int y = 20; y < 60; ++y) (panels[1].pixel(x, y) == grid ? on : off)++;
  EXPECT_GT(on, 10);
  EXPECT_GT(off, 10);
}

TEST_F(DrawPanelsTest, BaseChartTypeAndLegend) {
  // Candles at order 2 and 新値足 at order 1: the 新値 legend replaces the price legend.
  Show(4, 2, 0xE00);
  Show(18, 1, 0x200);
  s.days.Number[2][18] = 3;
  s.days.Text[2][18] = "  3本 "_sj;
  DrawPanels(s, t, surface, {});
  EXPECT_EQ(t.legendTag0, 18);
  EXPECT_EQ(cp932ToUtf8(ByteMid(cells.RowText(2), 8, 7)), "  新値(");
  const auto& rows = t.rows[1];
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(cp932ToUtf8(rows[4].header), "新値   3本 ");
  // Candles first in the order: the price legend stays.
  PanelTables t2;
  Show(4, 1, 0xE00);
  Show(18, 2, 0x200);
  DrawPanels(s, t2, surface, {});
  EXPECT_EQ(t2.legendTag0, 4);
  EXPECT_EQ(cp932ToUtf8(ByteMid(cells.RowText(2), 15, 4)), "始値");
}

TEST_F(DrawPanelsTest, ARepaintComputesNothingAndKeepsTheMarks) {
  Show(4, 2, 0xE00);
  Show(23, 1, 0x1000 | 0x800);
  DrawPanels(s, t, surface, {});
  const long computed = t.calculations;
  std::vector<std::int16_t> marks;
  for (int i = s.bars.BarFirst; i <= s.bars.BarLast; ++i) marks.push_back(t.signMarks.At(i, 0, 23));
  s.redrawOnly = true;
  s.scroll = -3;
  DrawPanels(s, t, surface, {});
  EXPECT_EQ(t.calculations, computed);
  std::vector<std::int16_t> after;
  for (int i = s.bars.BarFirst; i <= s.bars.BarLast; ++i) after.push_back(t.signMarks.At(i, 0, 23));
  EXPECT_EQ(after, marks);
}

TEST_F(DrawPanelsTest, ExtremeDatesAreLabelled) {
  DrawPanels(s, t, surface, {});
  ASSERT_TRUE(t.highDate.shown);
  const int d = s.bars.BarDate[static_cast<std::size_t>(s.extremes.shownHighBar)];
  EXPECT_EQ(t.highDate.text.rfind(std::to_string(DateMonth(d)) + "." + std::to_string(DateDay(d)) + "(", 0), 0u);
  EXPECT_EQ(t.highDate.colour, QColor(255, 0, 0));
  EXPECT_TRUE(t.lowDate.shown);
}

}  // namespace
