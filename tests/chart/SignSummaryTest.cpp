// The signal test's marks, strip and summary rows on the chart.
#include "panels/SignSummary.h"

#include "ImageCompare.h"
#include "BarFixtures.h"
#include "PassFixture.h"
#include "frame/DrawFrame.h"
#include "Cp932.h"
#include "signal/SignTest.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zano;
using namespace zano::literals;

namespace {

// A result row whose 最終損益 field (characters 73-83) reads `final`.
std::string Trade(const std::string& final) { return std::string(72, ' ') + final + "(      0)"; }

// A trade row as the test writes it: the side, then 最終損益's column with `final` as its
// amount and `diff` as its difference.
std::string Row(const char* side, const std::string& final, const std::string& diff) {
  return "250401" + utf8ToCp932(side) + std::string(54, ' ') + "250410" + final + "(" + diff + ")";
}

TEST(SignStripTest, OneSignPerTradeTheFirstTradeLast) {
  // Six entries: the header, the totals and four trades (the newest first).
  const std::vector<std::string> rows{"header", "totals", Trade("     12,000"), Trade("          -"),
                                      Trade("    -12,000"), Trade("          0")};
  EXPECT_EQ(SignStrip(rows), std::string(30, ' ') + "+-~+");
  EXPECT_EQ(SignStrip({"header"}), std::string(34, ' '));
}

// Rows as the list holds them: the side is double-byte, so the fields are found by
// character. Results past ten digits are read whole; a result in the overflow form takes
// its sign from the side and the difference.
TEST(SignStripTest, ListRowsAreReadByCharacter) {
  const std::vector<std::string> rows{
      "header", "totals",
      Row(" 売り   ", "     -5,000", "     +5"),      Row(" 買い   ", "     -5,000", "     -5"),
      Row(" 買い   ", " 9999999999", "+100000"),      Row(" 売り   ", " -999999999", " +10000"),
      Row(" 売り   ", " **********", "+200000"),      Row(" 売り   ", " **********", "-200000"),
      Row(" 買い   ", " **********", "-200000"),      Row(" 買い   ", " **********", "*******"),
      Row(" 売り   ", "          -", "      -")};
  ASSERT_EQ(SignRowChars(rows[2], 73, 11), "     -5,000");
  EXPECT_EQ(SignStrip(rows), std::string(25, ' ') + "~*-+--+--");
}

// Totals of every size the test can reach, read back from what the summary shows: the
// figure in its unit is the list's total within the unit's last digit, sign kept; a field
// that did not fit the list shows the overflow form.
TEST(SignSummaryTotalTest, EveryTotalReadsAsItselfInItsUnit) {
  struct Case {
    double total;
    const char* shown;
  } cases[] = {{0, "           0"},
               {308000, "     308,000"},
               {-999999999, "-999,999,999"},
               {999999999, " 999,999,999"},
               {1000000000, "   100,000万"},
               {13796562033.0, " 1,379,656万"},
               {-13989860100.0, "-1,398,986万"},
               {-99999990000.0, "-9,999,999万"},
               {-99999995000.0, "    -1,000億"},
               {999999994999.0, "99,999,999万"},
               {-12345678901234.0, "  -123,457億"},
               {999999999999999.0, "10,000,000億"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    const std::string field = ScreenDouble("###,###,###,##0", c.total);
    ASSERT_EQ(field.find('*'), std::string::npos);
    const std::string row = "-------------   " + field + std::string(12, ' ') + field + std::string(12, ' ') + field;
    for (int which = 0; which < 3; ++which) {
      const std::string shown = SignSummaryTotal(row, which);
      EXPECT_EQ(shown, utf8ToCp932(c.shown));
      ASSERT_LE(shown.size(), 12u);
      const bool man = shown.find("万"_sj) != std::string::npos, oku = shown.find("億"_sj) != std::string::npos;
      const double unit = oku ? 1e8 : man ? 1e4 : 1;
      EXPECT_NEAR(ValDouble(shown) * unit, c.total, unit / 2);
      EXPECT_EQ(ValDouble(shown) < 0, c.total < 0);
    }
  }
  // The list's own overflow form, and no totals row.
  const std::string stars(15, '*');
  EXPECT_EQ(SignSummaryTotal("-------------   " + stars + std::string(12, ' ') + stars, 1), std::string(12, '*'));
  EXPECT_EQ(SignSummaryTotal("", 0), "");
}

class SignSummaryTest : public test::PassFixture {};

// A sell ring at the top edge of the price panel over its bar, a buy ring at the bottom
// edge, the strip and the three summary rows with their settings.
TEST_F(SignSummaryTest, MarksAndSummaryRows) {
  s.bars = test::MakeBars(80, test::DailyWave(20250106, 20, 100, 20, 5));
  s.firstShown = s.bars.BarFirst;
  s.lastShown = s.bars.BarLast;
  s.frame.originX = 40;
  panels[1].setBackColor(s.palette.Back);
  panels[1].clear();
  grph0.setBackColor(s.palette.Back);
  grph0.clear();
  SignMarkTable marks;
  marks.Reset(s.bars.GrphBars);
  marks.Set(s.bars.BarFirst + 3, 0, 0, 1);
  marks.Set(s.bars.BarFirst + 10, 0, 0, 2);
  SignSummaryView view;
  // A loss of eleven digits at the largest multiplier: shown whole in 万, its sign kept.
  const auto total = [](double v) { return ScreenDouble("###,###,###,##0", v); };
  view.rows = {"header", "-------------   " + total(123000) + std::string(12, ' ') + total(-13989860100.0) +
                             std::string(12, ' ') + total(78000),
               Trade("     78,000"), Trade("          -")};
  view.profitRate = 50;
  view.lossRate = 9999;
  view.multiplier = 99999;
  view.takeOnSignal = true;
  view.reverse = true;
  view.pattern = "移動平均＋ＲＳＩ"_sj;
  view.back = s.palette.Back;
  view.textIndex = s.palette.TextIndex;
  PassContext c = PassContextOf(s, surface);
  DrawSignSummary(c, marks, view);
  EXPECT_TRUE(test::ImageMatches(panels[1].image(), "chart/sign-marks", 8, 0.002));
  // The fixture's chart area ends before the notes' place: the summary moves left to keep them.
  const int dx = SignSummaryShift(grph0.width());
  EXPECT_EQ(dx, grph0.width() - (CellWidth * 117 + 2 + 5 * 22));
  EXPECT_TRUE(test::ImageMatches(grph0.image().copy(CellWidth * 80 + dx, 0, CellWidth * 40, 44), "chart/sign-summary", 8, 0.01));
}

// A chart area too narrow for the summary from the 80th column has it moved left, every
// figure inside; one wide enough has it at its place; the shift never passes the left edge.
TEST(SignSummaryPlaceTest, FiguresStayInsideTheChartArea) {
  const int right = CellWidth * 117 + 2 + 5 * 22;  // the end of the notes
  for (const int width : {1300, right, right - 1, right - (CellWidth * 80 + 2) + kReadoutRight,
                          right - (CellWidth * 80 + 2) + kReadoutRight - 1, 610, 300}) {
    SCOPED_TRACE(width);
    const int dx = SignSummaryShift(width);
    EXPECT_EQ(dx, std::clamp(width - right, -(CellWidth * 80 + 2), 0));
    const std::vector<QRect> figures = SignSummaryFigures(width);
    ASSERT_EQ(figures.size(), 6u);
    // Each figure takes its place up to the label after it.
    EXPECT_EQ(figures[0], QRect(CellWidth * 87 + 2 + dx, 11, CellWidth * 10 + 1, 13));  // 最大利益's total
    EXPECT_EQ(figures[5], QRect(CellWidth * 105 + 2 + dx, 31, CellWidth * 4 + 1, 13));  // 差額の倍
    if (width >= 610)
      for (const QRect& f : figures) EXPECT_LE(f.right(), width - 1);
    // With the result list in view they stand clear of the readout's price rows, or give
    // way to them.
    const std::vector<QRect> beside = SignSummaryFigures(width, true);
    EXPECT_EQ(beside.size(), CellWidth * 80 + 2 + dx >= kReadoutRight ? 6u : 0u);
    for (const QRect& f : beside) EXPECT_GE(f.left(), kReadoutRight);
  }
  EXPECT_TRUE(SignSummaryClear(1300));
  EXPECT_FALSE(SignSummaryClear(610));
}

// A strip of 34 trades ends before the pattern name's place: the name never stands on it.
TEST_F(SignSummaryTest, FullStripEndsBeforeThePatternName) {
  grph0.setBackColor(s.palette.Back);
  grph0.clear();
  SignSummaryView view;
  view.rows = {"header", "totals"};
  for (int i = 0; i < 34; ++i) view.rows.push_back(Trade(i % 3 ? "    999,000" : "          -"));
  view.back = s.palette.Back;
  view.textIndex = s.palette.TextIndex;
  PassContext c = PassContextOf(s, surface);
  DrawSignSummary(c, SignMarkTable{}, view);  // no pattern name: the strip alone
  const QImage image = grph0.image();
  int right = -1;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != s.palette.Back.rgb()) right = std::max(right, x);
  const int dx = SignSummaryShift(image.width());
  const int name = CellWidth * 117 + 2 + dx;
  EXPECT_GT(right, CellWidth * 80 + 200 + dx) << "the strip is drawn";
  EXPECT_LT(right, name - 1) << "the strip reaches under the pattern name";
}

}  // namespace
