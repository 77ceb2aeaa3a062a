// 新値足, 鈎足, 錬行足 and the pentagon chain drawn on pictures of their own: the line table
// the reversal charts leave, the columns of the side picture, the brick size, the exit moves
// of the pentagons, and reference images of 新値足 and of a pentagon chain.
#include "BarFixtures.h"
#include "ImageCompare.h"
#include "screen/CellScreen.h"
#include "style/LineStyle.h"
#include "types/ReversalChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

using namespace zano;

namespace {

const QColor kUp(220, 0, 0), kDown(0, 0, 192), kBack(Qt::white), kGrid(160, 160, 160), kEdge(0, 150, 0);

// Bars with the given closes on successive days (open, high and low the close).
std::vector<test::BarRow> Closes(const std::vector<float>& closes) {
  std::vector<test::BarRow> barRows;
  for (std::size_t k = 0; k < closes.size(); ++k)
    barRows.push_back({20250101 + static_cast<int>(k), closes[k], closes[k], closes[k], closes[k]});
  return barRows;
}

// A pass over its own price and side pictures: 4 pixels a bar, one pixel a price unit with
// 950 on the base line at y = 200.
struct Chart {
  BarSet bars;
  Picture price{200, 214}, side{10, 214};
  std::array<QColor, 16> palette{};
  PassContext c;
  ShinneTable lines;
  SidePicture sp;

  explicit Chart(const std::vector<test::BarRow>& barRows, int held = 120) : bars(test::MakeBars(held, barRows)) {
    c.bars = &bars;
    c.firstData = c.firstShown = bars.BarFirst;
    c.lastData = c.lastShown = bars.BarLast;
    c.barWidth = 4;
    c.scaleY = 1;
    c.basePrice = 950;
    c.baseY = 200;
    c.timeAxis = true;
    c.display = "   ####0";
    c.up = kUp;
    c.down = kDown;
    c.back = kBack;
    c.grid = kGrid;
    palette.fill(Qt::black);
    palette[5] = kEdge;
    c.palette = &palette;
    c.price = &price;
    c.side = &side;
    for (Picture* p : {&price, &side}) {
      p->setBackColor(kBack);
      p->clear();
    }
    lines.Reset(bars.GrphBars);
  }
  float End(int k) const { return lines.end[static_cast<std::size_t>(bars.BarFirst + k)]; }
  float Start(int k) const { return lines.start[static_cast<std::size_t>(bars.BarFirst + k)]; }
  int SideY(double p) const { return static_cast<int>(std::lround(c.Y(p))); }
};

bool Blank(const Picture& p) {
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (p.pixel(x, y) != kBack.rgb()) return false;
  return true;
}

TEST(ReversalChartTest, ShinneReversesBelowTheNthLineBack) {
  // Four rising lines over the first close, then a close below the fourth line end back
  // (1010) reverses; one below only the third (1020) does not.
  struct Case {
    float last;
    float end, start;
    int columns;
  } cases[] = {{1005, 1005, 1030, 5}, {1015, 1040, 1030, 4}, {1045, 1045, 1040, 5}};
  for (const Case& k : cases) {
    Chart ch(Closes({1000, 1010, 1020, 1030, 1040, k.last}));
    DrawShinne(ch.c, 3, ch.lines, ch.sp, true);
    SCOPED_TRACE(k.last);
    EXPECT_EQ(ch.End(5), k.end);
    EXPECT_EQ(ch.Start(5), k.start);
    EXPECT_EQ(ch.End(3), 1030);  // each bar holds its line
    EXPECT_EQ(ch.Start(3), 1020);
    EXPECT_EQ(ch.Start(1), 1000);  // the first line starts at the first close, not at 0
    EXPECT_EQ(ch.sp.width, k.columns * 4 + 2);
    EXPECT_EQ(ch.side.width(), ch.sp.width);
    EXPECT_EQ(ch.side.pixel(ch.sp.width - 1, 5), kGrid.rgb());  // the right border
  }
}

TEST(ReversalChartTest, ShinneCountsRepeatedValuesAsOneLine) {
  // Bars that repeat a line's value do not count as lines of their own: with N = 1 a close
  // must fall below two distinct values; 1012 is below the 1020 line's three bars only.
  Chart ch(Closes({1000, 1010, 1005, 1005, 1020, 1012}));
  DrawShinne(ch.c, 1, ch.lines, ch.sp, false);
  EXPECT_EQ(ch.End(2), 1020);  // the bars up to the new line hold it
  EXPECT_EQ(ch.End(5), 1020);
  // Once a line reverses, the bars since the last line hold the new one.
  Chart ch2(Closes({1000, 1010, 1005, 1005, 1020, 1012, 1001}));
  DrawShinne(ch2.c, 1, ch2.lines, ch2.sp, false);
  EXPECT_EQ(ch2.End(6), 1001);  // below 1020 and 1010
  EXPECT_EQ(ch2.Start(6), 1010);
  EXPECT_EQ(ch2.End(5), 1001);
}

TEST(ReversalChartTest, KagiMovesOnOnePercent) {
  struct Case {
    std::vector<float> closes;
    float end, start;
    int columns;
  } cases[] = {
      {{1000, 1009}, 1000, 1000, 0},
      {{1000, 1010}, 1010, 1000, 1},
      {{1000, 990}, 990, 1000, 1},
      {{1000, 1010, 990}, 990, 1010, 2},  // a turn after a rise: a column of its own
      {{1000, 1010, 1030}, 1030, 1010, 1},
  };
  for (const Case& k : cases) {
    Chart ch(Closes(k.closes));
    DrawKagi(ch.c, ch.lines, ch.sp, false);
    const int last = static_cast<int>(k.closes.size()) - 1;
    SCOPED_TRACE(testing::PrintToString(k.closes));
    EXPECT_EQ(ch.End(last), k.end);
    EXPECT_EQ(ch.Start(last), k.start);
    EXPECT_EQ(ch.sp.width, k.columns * 4 + 2);
  }
}

TEST(ReversalChartTest, RenkoBricks) {
  Chart ch(Closes({1000, 1005, 1019, 1031, 1011, 1009}));
  DrawRenko(ch.c, 10, ch.lines, ch.sp, true);
  const float ends[] = {1000, 1000, 1010, 1030, 1030, 1010};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(ch.End(k), ends[k]) << k;
  EXPECT_EQ(ch.Start(5), 1020);  // the reversal starts one brick below the top
  EXPECT_EQ(RenkoReversal(ch.lines, ch.bars.BarFirst + 3, 10), 1010.0f);
  EXPECT_EQ(RenkoReversal(ch.lines, ch.bars.BarFirst + 5, 10), 1030.0f);
  // Four bricks: 1000-1010, 1010-1020, 1020-1030 rising, then one falling 1020-1010.
  EXPECT_EQ(ch.sp.width, 4 * 4 + 2);
  EXPECT_EQ(ch.side.pixel(12, ch.SideY(1015)), kDown.rgb());
  EXPECT_EQ(ch.side.pixel(16, ch.SideY(1015)), kDown.rgb());
  EXPECT_EQ(ch.side.pixel(16, ch.SideY(1025)), kBack.rgb());
  EXPECT_EQ(ch.side.pixel(8, ch.SideY(1025)), kUp.rgb());
}

// 錬行足 with a unit of 0.1 counts whole bricks at any price: 400 random closes from 100 to
// 10,000 against the same bricks counted in integer tenths. 1234.0 to 1234.7 with a brick of
// 0.1 is seven bricks, though 1234.7 is no exact single float.
TEST(ReversalChartTest, RenkoCountsWholeBricksAtAnyPrice) {
  {
    Chart ch(Closes({1234.0f, 1234.7f}));
    ch.c.display = "  ###0.0";
    DrawRenko(ch.c, 1, ch.lines, ch.sp, false);
    EXPECT_EQ(ch.End(1), 1234.7f);
  }
  std::mt19937 random(65);
  for (int round = 0; round < 12; ++round) {
    const int n = 1 + round % 6;  // bricks of 0.1 .. 0.6
    std::uniform_int_distribution<int> startAt(1000, 100000), step(-4 * n, 4 * n);
    std::vector<long long> tenths{startAt(random)};
    while (tenths.size() < 400) tenths.push_back(std::clamp<long long>(tenths.back() + step(random), 1000, 100000));
    std::vector<float> closes;
    for (long long t : tenths) closes.push_back(static_cast<float>(static_cast<double>(t) / 10.0));
    Chart ch(Closes(closes), 460);
    ch.c.display = "  ###0.0";
    DrawRenko(ch.c, n, ch.lines, ch.sp, false);
    long long end = tenths[0], start = tenths[0];
    bool rising = true;
    for (std::size_t k = 0; k < tenths.size(); ++k) {
      const long long d = tenths[k] - end, whole = std::llabs(d) / n * n;
      if (rising ? d >= n : d <= -n) {
        start = end;
        end += rising ? whole : -whole;
      } else if (rising ? d <= -2 * n : d >= 2 * n) {
        rising = !rising;
        start = end + (rising ? n : -n);
        end += rising ? whole : -whole;
      }
      ASSERT_EQ(std::llround(ch.End(static_cast<int>(k)) * 10.0), end) << "round " << round << " bar " << k;
      ASSERT_EQ(std::llround(ch.Start(static_cast<int>(k)) * 10.0), start) << "round " << round << " bar " << k;
    }
  }
}

TEST(ReversalChartTest, BarsWithoutCloseAreSkipped) {
  // A bar without a close neither moves a line nor counts as a value.
  struct Case {
    std::function<void(Chart&)> draw;
    int columns;
  } cases[] = {
      {[](Chart& ch) { DrawShinne(ch.c, 3, ch.lines, ch.sp, false); }, 1},
      {[](Chart& ch) { DrawKagi(ch.c, ch.lines, ch.sp, false); }, 1},
      {[](Chart& ch) { DrawRenko(ch.c, 10, ch.lines, ch.sp, false); }, 3},
  };
  for (const Case& k : cases) {
    Chart ch(Closes({0, 1000, 1030, 0, 1025}));
    k.draw(ch);
    EXPECT_EQ(ch.End(3), 1030);
    EXPECT_EQ(ch.End(4), 1030);
    EXPECT_EQ(ch.sp.width, k.columns * 4 + 2);
  }
}

TEST(ReversalChartTest, RenkoBrickSize) {
  EXPECT_DOUBLE_EQ(RenkoBrick("   ####0", 10), 10.0);
  EXPECT_DOUBLE_EQ(RenkoBrick("  ###0.0", 3), 0.3);
  EXPECT_DOUBLE_EQ(RenkoBrick("        ", 5), 0.0);
}

TEST(ReversalChartTest, RenkoWithoutPriceUnitDrawsNothing) {
  Chart ch(Closes({1000, 1050, 900}));
  ch.c.display = "        ";
  DrawRenko(ch.c, 1, ch.lines, ch.sp, true);
  EXPECT_EQ(ch.sp.width, 0);
  EXPECT_TRUE(Blank(ch.price));
  EXPECT_TRUE(Blank(ch.side));
}

TEST(ReversalChartTest, WithoutTimeAxisOnlyTheSidePictureIsDrawn) {
  const std::function<void(Chart&)> routines[] = {
      [](Chart& ch) { DrawShinne(ch.c, 3, ch.lines, ch.sp, true); },
      [](Chart& ch) { DrawKagi(ch.c, ch.lines, ch.sp, true); },
      [](Chart& ch) { DrawRenko(ch.c, 10, ch.lines, ch.sp, true); },
  };
  for (const auto& draw : routines) {
    Chart ch(test::DailyWave(20250106, 30, 1000, 60));
    ch.c.timeAxis = false;
    draw(ch);
    EXPECT_TRUE(Blank(ch.price));
    EXPECT_GT(ch.sp.width, 2);
    EXPECT_FALSE(Blank(ch.side));
    // The same with 時系列 draws in the price panel too.
    Chart on(test::DailyWave(20250106, 30, 1000, 60));
    draw(on);
    EXPECT_FALSE(Blank(on.price));
  }
}

TEST(ReversalChartTest, SideColumnsStopAtTheWidestPicture) {
  // A brick of 0.1 over a move of 500: 5,000 bricks of 8 pixels would pass the limit.
  Chart ch(Closes({1000, 1500}));
  ch.c.display = "  ###0.0";
  ch.c.barWidth = 8;
  DrawRenko(ch.c, 1, ch.lines, ch.sp, false);
  EXPECT_EQ(ch.End(1), 1500);
  EXPECT_LE(ch.sp.width, kSidePictureMaxWidth);
  EXPECT_GT(ch.sp.width, kSidePictureMaxWidth - 10);
}

TEST(ReversalChartTest, PentagonExitMoves) {
  const double a = 20;  // c72 = 0.309017, s72 = 0.951057, t72 = 3.077684
  struct Case {
    bool upright;
    int exit, condition;
    double dx, dy;
  } cases[] = {
      {true, kExitRight, 0, 36.18034, 49.79794},  {true, kExitRight, 1, 46.18034, 19.02113},
      {true, kExitUp, 1, 3.81966, 49.79794},      {true, kExitDown, 0, -6.18034, 19.02113},
      {true, kExitDown, 2, 20, 0},                {false, kExitRight, 0, 6.18034, -19.02113},
      {false, kExitDown, 1, -36.18034, -49.79794}, {false, kExitUp, 0, -46.18034, -19.02113},
      {false, kExitUp, 2, -20, 0},
  };
  for (const Case& k : cases) {
    const PentagonMove m = PentagonExitMove(k.upright, k.exit, k.condition, a);
    EXPECT_NEAR(m.dx, k.dx, 1e-4) << k.upright << k.exit << k.condition;
    EXPECT_NEAR(m.dy, k.dy, 1e-4) << k.upright << k.exit << k.condition;
  }
}

// One pixel a price unit: the panel is 214 high, 200 above the date row, from 1000 to 1200.
void PentagonScale(Chart& ch) {
  ch.c.basePrice = 1000;
  ch.c.baseY = 200;
}

TEST(ReversalChartTest, PentagonLeftToTheRightMovesTheNextReference) {
  GrphStyleInit();
  // Side a = 4 x 5 = 20 from the anchor's low at 1050 (x = 4, y = 150): the bars stay inside
  // the upright pentagon until the eighth, whose high is not above the last upper value.
  std::vector<test::BarRow> barRows = {{20250101, 1060, 1070, 1050, 1060}};
  for (int k = 1; k <= 6; ++k) barRows.push_back({20250101 + k, 1065, 1070, 1063, 1065});
  barRows.push_back({20250108, 1064, 1065, 1063, 1064});
  Chart ch(barRows);
  PentagonScale(ch);
  DrawPentagon(ch.c, 6, 1200, ch.bars.BarFirst);
  EXPECT_EQ(ch.price.pixel(14, 150), kEdge.rgb());  // the first one's base
  // The inverted one's top edge runs from the first one's right vertex (30, 131) to
  // (50, 131): reference (4 + 2a + a c72, 150 - a s72).
  for (int x = 32; x <= 48; ++x) EXPECT_EQ(ch.price.pixel(x, 131), kEdge.rgb()) << x;
  EXPECT_NE(ch.price.pixel(52, 131), kEdge.rgb());
}

TEST(ReversalChartTest, PentagonAnchorOutsideTheDataDrawsNothing) {
  Chart ch(Closes({1050, 1060}));
  PentagonScale(ch);
  DrawPentagon(ch.c, 5, 1200, ch.bars.BarLast + 1);
  DrawPentagon(ch.c, 5, 1200, ch.bars.BarFirst - 1);
  DrawPentagon(ch.c, 5, 1000, ch.bars.BarFirst);  // no price range
  EXPECT_TRUE(Blank(ch.price));
}

TEST(ReversalChartTest, ShinneImages) {
  Chart ch(test::DailyWave(20250106, 45, 1040, 60));
  ch.c.originX = 10;
  DrawShinne(ch.c, 3, ch.lines, ch.sp, true);
  EXPECT_TRUE(test::ImageMatches(ch.price.image(), "chart/shinne-price"));
  EXPECT_TRUE(test::ImageMatches(ch.side.image(), "chart/shinne-side"));
}

TEST(ReversalChartTest, PentagonImage) {
  GrphStyleInit();
  Chart ch(test::DailyWave(20250106, 45, 1060, 40));
  PentagonScale(ch);
  DrawPentagon(ch.c, 4, 1200, ch.bars.BarFirst + 2);
  EXPECT_TRUE(test::ImageMatches(ch.price.image(), "chart/pentagon"));
}

}  // namespace
