// The drawing pass: the time grid and its labels per period, the roll separator, the
// chain's choice of the base chart type and its legends, a repaint that computes nothing,
// the lower panels' legend rules.
#include "BarFixtures.h"
#include "Cp932.h"
#include "FigureSweep.h"
#include "PassFixture.h"
#include "ProgramFixture.h"
#include "calendar/Calendar.h"
#include "panels/DrawPanels.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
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

// Paged back over the months, the date labels under the panels at every offset: each one
// drawn reads as the month of its separator and stands whole inside the area's columns;
// one that would be cut at the right edge ("2025.1" of 2025.10, "2025" of 2025.5) is not
// drawn.
TEST_F(DrawPanelsTest, DateLabelsAtTheRightEdgeStandWholeOrNotAtAll) {
  // An area of 50 columns, whose picture is left wider (it never shrinks): the newer
  // separators of eight-pixel bars slide past its right edge as the chart pages.
  surface.Columns = 50;
  const int right = surface.Columns * CellWidth;
  std::size_t dropped = 0;
  s.barWidth = 8;
  for (int offset = 0; offset <= 40; ++offset) {
    s.firstShown = s.bars.BarFirst + offset;
    s.lastShown = s.firstShown + 105;
    grph0.clear();
    test::TextRecorder rec(grph0);
    DrawPanels(s, t, surface, {});
    PassContext c = PassContextOf(s, surface);
    std::vector<std::string> separators;
    for (const int i : TimeGridBars(c)) {
      int shift = 0;
      separators.push_back(TimeGridLabel(s.span, s.barWidth, c.Date(i), shift));
    }
    std::size_t shown = 0;
    for (const test::ShownText& t : rec.Texts(QRect(0, 0, right, grph0.height()))) {
      if (t.rect.top() < CellHeight * (surface.Rows - 1)) continue;
      ++shown;
      EXPECT_NE(std::find(separators.begin(), separators.end(), t.text), separators.end())
          << "offset " << offset << ": \"" << t.text << "\" is no month of the shown bars";
      EXPECT_LE(t.rect.right(), right - 1) << "offset " << offset << ": \"" << t.text << "\" is cut by the area's edge";
    }
    EXPECT_LE(shown, separators.size());
    dropped += separators.size() - shown;
  }
  // Some offsets put a label where it cannot stand whole.
  EXPECT_GT(dropped, 0u);
}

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

// The legend of 移動 with periods 5, 25 and 75: every pixel of each period's digits, as
// they are drawn alone, is there after the pass; the period letter's box beside them does
// not cover their last digit.
TEST_F(DrawPanelsTest, TheLegendsPeriodDigitsStayWhole) {
  Show(2, 1, 0xE00);
  const int periods[] = {5, 25, 75};
  for (int k = 2; k <= 4; ++k) s.days.Number[static_cast<std::size_t>(k)][2] = periods[k - 2];
  DrawPanels(s, t, surface, {});
  const QColor back = grph0.backColor();
  for (int l = 0; l < 3; ++l) {
    const int x = CellWidth * (15 + 13 * l - 1), y = 2 * CellHeight;
    Picture alone(grph0.width(), grph0.height());
    alone.setFont(grph0.font());
    alone.setBackColor(back);
    alone.clear();
    DrawNarrowText(y, x, 1, s.palette.TextIndex, 0, FormatInt("##0", static_cast<std::int16_t>(periods[l])), alone);
    int inked = 0;
    for (int py = y; py < y + CellHeight; ++py)
      for (int px = x; px < x + 4 * CellWidth; ++px) {
        // The strokes, not their soft edges, which blend with what lies beside them.
        if (std::abs(qGray(alone.pixel(px, py)) - qGray(back.rgb())) < 160) continue;
        ++inked;
        EXPECT_EQ(grph0.pixel(px, py), alone.pixel(px, py)) << "period " << periods[l] << " at " << px << "," << py;
      }
    EXPECT_GT(inked, 10) << periods[l];
  }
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

// ---- The price panel's chain ---------------------------------------------------------------

TEST_F(DrawPanelsTest, TheLowestOrderedBaseTypeAloneIsDrawnWithItsLegend) {
  Show(4, 2, 0xE00);
  Show(3, 1, 0x200);
  s.days.Number[2][3] = 9;
  DrawPanels(s, t, surface, {});
  EXPECT_EQ(t.legendTag0, 3);
  EXPECT_EQ(cp932ToUtf8(ByteMid(cells.RowText(2), 8, 7)), "  九重(");
  // No candle drew: none of the bars got a candle type.
  for (int i = s.bars.BarFirst; i <= s.bars.BarLast; ++i) EXPECT_EQ(t.candleTypes[static_cast<std::size_t>(i)], 0) << i;
  EXPECT_EQ(cp932ToUtf8(t.rows[1].back().header).rfind("九重 ", 0), 0u);
}

// Pixels of `colour` on the price panel along the row of price p from x1 to x2.
int CountAlong(const Picture& p, const QColor& colour, int x1, int x2, int y) {
  int n = 0;
  for (int x = std::max(0, x1); x <= std::min(p.width() - 1, x2); ++x)
    if (y >= 0 && y < p.height() && QColor(p.pixel(x, y)) == colour) ++n;
  return n;
}

TEST_F(DrawPanelsTest, SupportMarksAStrictLowOnlyAndAnAngleClimbsAPixelAPixel) {
  // Flat bars with a single dip at bar 20 and two equal dips at bars 40 and 41.
  std::vector<test::BarRow> rows;
  for (int i = 0; i < 60; ++i) {
    const float low = i == 20 ? 3900 : (i == 40 || i == 41) ? 3950 : 4100;
    rows.push_back({SerialToDate(DateToSerial(20250106) + i), 4200, 4300, low, 4200});
  }
  s.bars = test::MakeBars(200, rows);
  s.firstShown = s.bars.BarFirst;
  s.lastShown = s.bars.BarLast;
  s.extremes = ExtremesOf(s.bars, s.firstShown, s.lastShown);
  Show(24, 1, 0x200);
  s.days.Number[2][24] = 5;
  DrawPanels(s, t, surface, {});
  PassContext c = PassContextOf(s, surface);
  const int b = s.bars.BarFirst + 20, d = s.bars.BarFirst + 40;
  const int x = static_cast<int>(c.X(b));
  EXPECT_GT(CountAlong(panels[1], s.downColor, x + 4, x + 20, static_cast<int>(c.Y(3900))), 3);
  EXPECT_GT(CountAlong(panels[1], s.downColor, x - 20, x - 4, static_cast<int>(c.Y(3900))), 3);
  const int xd = static_cast<int>(c.X(d));
  EXPECT_EQ(CountAlong(panels[1], s.downColor, xd - 24, xd + 28, static_cast<int>(c.Y(3950))), 0);
  EXPECT_EQ(cp932ToUtf8(t.rows[1].back().caption), "支持(#1)");

  // A rising angle of 45 degrees from the lowest low in view: one pixel up for each pixel
  // right.
  panels[1].clear();
  t = PanelTables{};
  s.words[24] = 0;
  Show(19, 1, 0x100 | 0x200);
  s.days.Number[2][19] = 45;
  DrawPanels(s, t, surface, {});
  const int x0 = static_cast<int>(c.X(b)), y0 = static_cast<int>(c.Y(3900));
  int on = 0;
  for (int k = 1; k <= 60; ++k)
    for (int dy = -1; dy <= 1; ++dy)
      if (QColor(panels[1].pixel(x0 + k, y0 - k + dy)) == s.downColor) ++on;
  EXPECT_GT(on, 20);
  EXPECT_EQ(t.riseAngleDate, s.bars.BarDate[static_cast<std::size_t>(b)]);

  // Line 1 cleared and an anchor date no bar carries: no angle.
  panels[1].clear();
  s.words[19] = static_cast<std::int32_t>(0x200 | 0x80 | 1);
  t.riseAngleDate = 19990105;
  DrawPanels(s, t, surface, {});
  on = 0;
  for (int k = 1; k <= 60; ++k)
    if (QColor(panels[1].pixel(x0 + k, y0 - k)) == s.downColor) ++on;
  EXPECT_EQ(on, 0);
}

TEST_F(DrawPanelsTest, ThePreviousYearBoxIsForDailyBarsOnly) {
  std::vector<bool> enabled;
  PanelHooks hooks;
  hooks.previousYearEnabled = [&](bool on) { enabled.push_back(on); };
  DrawPanels(s, t, surface, hooks);
  s.span = 1;
  DrawPanels(s, t, surface, hooks);
  EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
}

TEST_F(DrawPanelsTest, ThePreviousYearJoinsTheSameDaysAYearBefore) {
  // Two years of weekdays: every bar of the second year finds its day a year before on the
  // weekdays both years share.
  s.bars = test::MakeBars(800, test::DailyWave(20240108, 520, 4200, 300));
  s.firstShown = s.bars.BarLast - 150;
  s.lastShown = s.bars.BarLast;
  s.extremes = ExtremesOf(s.bars, s.firstShown, s.lastShown);
  const auto grey = [&] {
    int n = 0;
    for (int y = 0; y < panels[1].height(); ++y)
      for (int x = 0; x < panels[1].width(); ++x) n += QColor(panels[1].pixel(x, y)) == QColor(128, 128, 128) ? 1 : 0;
    return n;
  };
  PanelHooks hooks;
  DrawPanels(s, t, surface, hooks);
  const int without = grey();
  panels[1].clear();
  hooks.previousYear = true;
  DrawPanels(s, t, surface, hooks);
  EXPECT_GT(grey(), without + 100);
}

}  // namespace
