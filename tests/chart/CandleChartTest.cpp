// Candles, bars and price lines of the price panel and the candle pattern marks: candle
// codes and types, colours and body edges read back as pixels, pattern precedence and
// repeats compared with a mark drawn alone, and reference images.
#include "BarFixtures.h"
#include "Cp932.h"
#include "ImageCompare.h"
#include "ProgramFixture.h"
#include "frame/DrawFrame.h"
#include "screen/CellScreen.h"
#include "style/LineStyle.h"
#include "types/CandleChart.h"
#include "windows/FormInit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace zano;
using namespace zano::literals;

namespace {

using test::BarRow;

// O, H, L, C of one daily bar.
BarRow B(float o, float h, float l, float c) { return BarRow{20250106, o, h, l, c}; }

// Bars on a 600 x 300 price panel where Y(p) = 290 - p and the bar before the view sits at
// x = 20, in the colours of a chart theme.
struct Scene {
  BarSet bars;
  ChartPalette palette;
  Picture pic{600, 300};
  PassContext c;
  int first = 0;  // the bar index of barRows[0]

  Scene(const std::vector<BarRow>& barRows, int w, int shownFrom, int theme = 0) {
    ColorSet(0, theme);
    GrphPalette(palette);
    bars = test::MakeBars(static_cast<int>(barRows.size()) + 60, barRows);
    first = bars.BarFirst;
    c.bars = &bars;
    c.firstData = bars.BarFirst;
    c.firstShown = first + shownFrom;
    c.lastData = bars.BarLast;
    c.lastShown = c.firstShown + 600 / w - 2;
    c.barWidth = w;
    c.originX = 20;
    c.scaleY = 1;
    c.basePrice = 0;
    c.baseY = 290;
    GrphColor(palette, false, c.up, c.down);
    c.back = palette.Back;
    c.fore = palette.Fore;
    c.grid = palette.Grid;
    c.palette = &palette.Palette16;
    c.price = &pic;
    pic.setBackColor(c.back);
    pic.clear();
  }
  int X(int k) const { return static_cast<int>(c.X(first + k)); }
  int Y(double p) const { return static_cast<int>(c.Y(p)); }
  QRgb At(int x, int y) const { return pic.pixel(x, y); }
};

class CandleChartTest : public test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    Palette32Build();
    Palette16Build();
    GrphStyleInit();
  }
};

constexpr std::uint32_t kBody = candlebits::OpenTick | candlebits::CloseTick;
constexpr std::uint32_t kCandle = kBody | candlebits::Wick;

struct CodeCase {
  const char* what;
  float o, h, l, c;
  double yHigh, yLow;
  int w;
  const char* code;
  int colourClass;
};

TEST(CandleCode, ShadowsBodyAndDominance) {
  const CodeCase cases[] = {
      {"falling, no upper shadow, short lower", 110, 110, 95, 100, 0, 0, 8, "021", 2},
      {"falling, no upper shadow, long lower", 110, 110, 80, 100, 0, 0, 8, "012", 2},
      {"falling, equal shadows, long body", 120, 125, 95, 100, 0, 0, 8, "121", 2},
      {"falling, upper longer", 110, 130, 95, 100, 0, 0, 8, "211", 2},
      {"falling, lower longer than body", 110, 112, 85, 100, 0, 0, 8, "112", 2},
      {"falling, lower longer than upper only", 120, 122, 95, 100, 0, 0, 8, "122", 2},
      {"rising, lower 10 % of body", 100, 200, 90, 200, 0, 0, 8, "021", 1},
      {"rising, lower 11 % of body", 100, 200, 89, 200, 0, 0, 8, "011", 1},
      {"rising, lower longer than body", 100, 110, 80, 110, 0, 0, 8, "012", 1},
      {"rising, equal shadows, long body", 100, 125, 95, 120, 0, 0, 8, "121", 1},
      {"rising, equal shadows, short body", 100, 115, 95, 110, 0, 0, 8, "111", 1},
      {"rising, upper longer", 100, 130, 95, 110, 0, 0, 8, "211", 1},
      {"rising, lower longer", 100, 112, 90, 110, 0, 0, 8, "122", 1},
      {"rising, upper only", 100, 112, 100, 110, 0, 0, 8, "110", 1},
      {"doji, equal shadows, span over w - 1", 100, 110, 90, 100, 10, 18, 8, "202", 0},
      {"doji, equal shadows, span w - 1", 100, 110, 90, 100, 10, 17, 8, "101", 0},
      {"doji, upper longer", 100, 110, 95, 100, 0, 0, 8, "201", 0},
      {"doji, lower longer", 100, 105, 90, 100, 0, 0, 8, "102", 0},
      {"doji, no shadows", 100, 100, 100, 100, 0, 0, 8, "000", 0},
  };
  for (const CodeCase& k : cases) {
    const CandleCode r = CandleCodeOf(k.o, k.h, k.l, k.c, k.yHigh, k.yLow, k.w);
    EXPECT_EQ(r.code, k.code) << k.what;
    EXPECT_EQ(r.colourClass, k.colourClass) << k.what;
  }
}

TEST(CandleCode, TypeIsTheFirstRowWhoseRightThreeCharactersMatch) {
  CandleTypeTable t;
  t.Key[2][2] = "X021";
  t.Key[5][2] = " 021";
  t.Key[1][1] = "21";  // too short to match "021"
  t.Key[4][1] = "0021";
  EXPECT_EQ(CandleTypeOf({"021", 2}, t), 2 + 32);
  EXPECT_EQ(CandleTypeOf({"021", 1}, t), 4 + 16);
  EXPECT_EQ(CandleTypeOf({"021", 0}, t), 0);
  EXPECT_EQ(CandleTypeOf({"111", 2}, t), 0);
}

TEST_F(CandleChartTest, UnchangedBarsCarryThePreviousColourAndTypesAreStored) {
  // doji first (up), rising, falling, two doji (down), a bar without prices, a doji (down).
  Scene s({B(150, 150, 150, 150), B(100, 150, 100, 140), B(140, 140, 100, 110), B(120, 120, 120, 120),
           B(130, 130, 130, 130), B(0, 0, 0, 0), B(125, 125, 125, 125)},
          8, 0);
  CandleTypeTable table;
  table.Key[3][0] = " 000";
  std::vector<std::int16_t> types(s.bars.BarOpen.size(), 99);
  DrawCandle(s.c, kBody, types, table);
  const QRgb up = s.c.up.rgb(), down = s.c.down.rgb();
  EXPECT_EQ(s.At(s.X(0), s.Y(150)), up);
  EXPECT_EQ(s.At(s.X(1), s.Y(120)), up);
  EXPECT_EQ(s.At(s.X(2), s.Y(120)), down);
  EXPECT_EQ(s.At(s.X(3), s.Y(120)), down);
  EXPECT_EQ(s.At(s.X(4), s.Y(130)), down);
  EXPECT_EQ(s.At(s.X(6), s.Y(125)), down);
  EXPECT_EQ(types[static_cast<std::size_t>(s.first)], 3);
  EXPECT_EQ(types[static_cast<std::size_t>(s.first + 1)], 0);  // not in the table
  EXPECT_EQ(types[static_cast<std::size_t>(s.first + 3)], 3);
  EXPECT_EQ(types[static_cast<std::size_t>(s.first + 5)], 0);  // no prices
  EXPECT_EQ(types[static_cast<std::size_t>(s.first + 7)], 99);  // after the last bar, kept
  EXPECT_EQ(types[static_cast<std::size_t>(s.first - 2)], 99);  // before the loop, kept
}

TEST_F(CandleChartTest, BodyEdgesAndColoursOnALightAndADarkBack) {
  struct Case {
    int w, left, right;
  };
  for (const int theme : {0, 2}) {
    for (const Case k : {Case{8, -2, 2}, Case{4, -1, 1}, Case{2, 0, 1}}) {
      // A bar without prices between the two keeps their edges apart at any width.
      Scene s({B(100, 200, 90, 180), B(0, 0, 0, 0), B(180, 190, 80, 110)}, k.w, 0, theme);
      std::vector<std::int16_t> types(s.bars.BarOpen.size());
      DrawCandle(s.c, kCandle, types, {});
      const QRgb back = s.c.back.rgb();
      const QRgb up = s.palette.Palette16[2].rgb();
      const QRgb down = theme == 0 ? qRgb(0, 0, 192) : qRgb(255, 255, 255);
      for (const auto& [bar, colour] : {std::pair{0, up}, std::pair{2, down}}) {
        const int x = s.X(bar), y = s.Y(150);
        for (int dx = k.left - 1; dx <= k.right + 1; ++dx) {
          const bool inside = dx >= k.left && dx <= k.right;
          EXPECT_EQ(s.At(x + dx, y), inside ? colour : back) << "theme " << theme << " w " << k.w << " dx " << dx;
        }
        // The wick above the body, one pixel wide.
        const int above = s.Y(bar == 0 ? 195 : 185);
        EXPECT_EQ(s.At(x, above), colour);
        if (k.w > 2) {
          EXPECT_EQ(s.At(x - 1, above), back);
        }
      }
    }
  }
}

TEST_F(CandleChartTest, HollowRisingBodiesAndFilledFallingOnes) {
  Scene s({B(100, 200, 90, 180), B(180, 190, 80, 110)}, 8, 0);
  s.c.hollow = true;
  std::vector<std::int16_t> types(s.bars.BarOpen.size());
  DrawCandle(s.c, kCandle, types, {});
  const QRgb back = s.c.back.rgb(), up = s.c.up.rgb(), down = s.c.down.rgb();
  const int x0 = s.X(0), x1 = s.X(1), y = s.Y(150);
  EXPECT_EQ(s.At(x0, y), back);
  EXPECT_EQ(s.At(x0 - 1, y), back);
  EXPECT_EQ(s.At(x0 - 2, y), up);
  EXPECT_EQ(s.At(x0 + 2, y), up);
  EXPECT_EQ(s.At(x0, s.Y(180)), up);
  EXPECT_EQ(s.At(x0, s.Y(195)), up);  // the wick stays outside the body
  EXPECT_EQ(s.At(x1, y), down);
  EXPECT_EQ(s.At(x1 - 1, y), down);
}

TEST_F(CandleChartTest, CloseTickCrossesTheWickFromEdgeToEdge) {
  struct Case {
    std::uint32_t word;
    double tickAt;
  };
  for (const Case k : {Case{candlebits::Wick | candlebits::CloseTick, 180}, Case{candlebits::Wick | candlebits::OpenTick, 100}}) {
    Scene s({B(100, 200, 90, 180)}, 8, 0);
    std::vector<std::int16_t> types(s.bars.BarOpen.size());
    DrawCandle(s.c, k.word, types, {});
    const QRgb back = s.c.back.rgb(), up = s.c.up.rgb();
    const int x = s.X(0);
    for (int dx = -3; dx <= 3; ++dx) EXPECT_EQ(s.At(x + dx, s.Y(k.tickAt)), std::abs(dx) <= 2 ? up : back) << dx;
    // No body: beside the wick between open and close lies the back.
    EXPECT_EQ(s.At(x, s.Y(150)), up);
    EXPECT_EQ(s.At(x - 1, s.Y(150)), back);
    EXPECT_EQ(s.At(x, s.Y(200)), up);
    EXPECT_EQ(s.At(x, s.Y(90)), up);
  }
}

struct PairCase {
  BarRow m, i;
  int pattern;
};

TEST(CandlePattern, TwoBarTestsInTheirOrder) {
  const PairCase cases[] = {
      {B(100, 110, 95, 105), B(90, 120, 85, 115), 1},
      {B(100, 110, 95, 105), B(90, 110, 85, 110), 1},  // engulfing with equal highs
      {B(90, 125, 85, 120), B(100, 110, 95, 105), 2},
      {B(100, 125, 95, 120), B(130, 132, 105, 110), 3},
      {B(120, 125, 95, 100), B(90, 118, 85, 112), 4},
      {B(120, 125, 95, 100), B(90, 112, 85, 105), 5},
      {B(120, 125, 95, 100), B(90, 106, 85, 105), 6},
      {B(100, 120, 95, 110), B(115, 120, 105, 118), 7},
      {B(100, 120, 95, 110), B(105, 125, 95, 122), 8},
      {B(100, 120, 95, 110), B(112, 130, 108, 125), 0},
  };
  for (const PairCase& k : cases) {
    BarSet bars = test::MakeBars(60, {k.m, k.i});
    PassContext c;
    c.bars = &bars;
    EXPECT_EQ(TwoBarPattern(c, bars.BarLast), k.pattern) << k.pattern;
  }
  EXPECT_EQ(std::string(TwoBarName(1)), "抱き線"_sj);
  EXPECT_EQ(std::string(TwoBarName(8)), "毛抜き底"_sj);
  EXPECT_EQ(std::string(TwoBarName(9)), "");
}

TEST_F(CandleChartTest, TheFirstTestThatHoldsDecidesEvenWithItsSwitchOff) {
  const std::vector<BarRow> barRows{B(150, 160, 140, 155), B(100, 110, 95, 105), B(90, 110, 85, 110)};
  const auto drawn = [&](std::uint32_t word, int shownFrom) {
    auto s = std::make_unique<Scene>(barRows, 8, shownFrom);
    std::vector<std::int16_t> types(s->bars.BarOpen.size());
    DrawCandle(s->c, word, types, {});
    return s;
  };
  const auto plain = drawn(kCandle, 0);
  const std::uint32_t line9 = candlebits::FirstPattern, line15 = candlebits::FirstPattern << 6;
  // Line 9 off, 毛抜き天井 on: the engulfing bar decides, nothing is marked.
  EXPECT_EQ(drawn(kCandle | line15, 0)->pic.image(), plain->pic.image());
  // Line 9 on: 抱き線 over bars 1 and 2, just as a mark drawn alone.
  const auto marked = drawn(kCandle | line9, 0);
  EXPECT_NE(marked->pic.image(), plain->pic.image());
  DrawPatternMark(plain->c, plain->first + 2, "抱き線"_sj, plain->c.down);
  EXPECT_EQ(marked->pic.image(), plain->pic.image());
  // The first shown bar carries no mark; its predecessor lies outside the view.
  EXPECT_EQ(drawn(kCandle | line9, 2)->pic.image(), drawn(kCandle, 2)->pic.image());
}

TEST_F(CandleChartTest, ThreeBlackCrowsAreNamedAtTheirThirdBarOnly) {
  // A rising bar, then four falling closes.
  Scene s({B(200, 222, 198, 220), B(210, 212, 198, 200), B(200, 202, 168, 170), B(170, 172, 138, 140),
           B(140, 142, 108, 110)},
          8, 0);
  SignMarkTable marks;
  marks.Reset(static_cast<int>(s.bars.BarOpen.size()));
  marks.Set(s.first + 1, 0, 23, 41);  // left from an earlier pass
  DrawSakata(s.c, sakatabits::Sanpei, marks);
  EXPECT_EQ(marks.At(s.first + 1, 0, 23), 0);
  EXPECT_EQ(marks.At(s.first + 2, 0, 23), 0);
  EXPECT_EQ(marks.At(s.first + 3, 0, 23), 41);
  EXPECT_EQ(marks.At(s.first + 4, 0, 23), 41);
  Scene alone({B(200, 222, 198, 220), B(210, 212, 198, 200), B(200, 202, 168, 170), B(170, 172, 138, 140),
               B(140, 142, 108, 110)},
              8, 0);
  DrawPatternMark(alone.c, alone.first + 3, "黒三兵"_sj, alone.c.fore);
  EXPECT_NE(alone.pic.image(), Scene({B(1, 1, 1, 1)}, 8, 0).pic.image());
  EXPECT_EQ(s.pic.image(), alone.pic.image());
}

// 三空踏み上げ needs four loaded bars: three gaps from the first loaded bar are only two
// gaps, the empty bar before it is none; with a bar before them the third gap is named.
TEST_F(CandleChartTest, PatternsLookOnlyAtLoadedBars) {
  const std::vector<BarRow> gaps{B(100, 110, 95, 108), B(120, 130, 118, 128), B(140, 150, 138, 148)};
  Scene s(gaps, 8, 0);
  SignMarkTable marks;
  marks.Reset(static_cast<int>(s.bars.BarOpen.size()));
  DrawSakata(s.c, sakatabits::Sanku, marks);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(marks.At(s.first + k, 0, 23), 0) << k;
  EXPECT_EQ(s.pic.image(), Scene(gaps, 8, 0).pic.image());  // nothing named
  std::vector<BarRow> four{B(80, 90, 78, 88)};
  four.insert(four.end(), gaps.begin(), gaps.end());
  Scene full(four, 8, 0);
  marks.Reset(static_cast<int>(full.bars.BarOpen.size()));
  DrawSakata(full.c, sakatabits::Sanku, marks);
  EXPECT_EQ(marks.At(full.first + 3, 0, 23), 32);
  Scene named(four, 8, 0);
  DrawPatternMark(named.c, named.first + 3, "三空踏み上げ"_sj, named.c.fore);
  EXPECT_EQ(full.pic.image(), named.pic.image());
}

TEST_F(CandleChartTest, ThreeSoldiersOutrankThreeGapsOnOneBar) {
  // A rising bar before the view, then three falling bars each gapping down.
  const std::vector<BarRow> barRows{B(210, 222, 208, 220), B(200, 202, 188, 190), B(180, 182, 168, 170),
                                  B(160, 162, 148, 150)};
  Scene s(barRows, 8, 1);
  SignMarkTable marks;
  marks.Reset(static_cast<int>(s.bars.BarOpen.size()));
  DrawSakata(s.c, sakatabits::Sanku | sakatabits::Sanpei, marks);
  EXPECT_EQ(marks.At(s.first + 3, 0, 23), 41);
  EXPECT_EQ(marks.At(s.first + 2, 0, 23), 0);
  Scene alone(barRows, 8, 1);
  DrawPatternMark(alone.c, alone.first + 3, "黒三兵"_sj, alone.c.fore);
  EXPECT_EQ(s.pic.image(), alone.pic.image());
  // The gaps alone give their own code and name at the same bar.
  Scene gaps(barRows, 8, 1);
  marks.Reset(static_cast<int>(s.bars.BarOpen.size()));
  DrawSakata(gaps.c, sakatabits::Sanku, marks);
  EXPECT_EQ(marks.At(gaps.first + 3, 0, 23), 31);
  Scene gapsAlone(barRows, 8, 1);
  DrawPatternMark(gapsAlone.c, gapsAlone.first + 3, "三空叩き込み"_sj, gapsAlone.c.fore);
  EXPECT_EQ(gaps.pic.image(), gapsAlone.pic.image());
}

TEST_F(CandleChartTest, PriceLinesTakeThePriceLineColourAndTheirPen) {
  // Flat closes: the close line is one row.
  std::vector<BarRow> barRows(12, B(140, 160, 100, 152));
  for (const bool overlay : {false, true}) {
    for (const int line : {1, 2}) {
      Scene s(barRows, 8, 2);
      if (overlay) s.c.layout = 8;
      DrawPriceLine(s.c, line, 5);
      const QRgb colour = s.palette.Palette16[overlay ? 12 : 4].rgb();
      const int y = s.Y(152);
      const int from = s.X(1);  // the bar before the view
      EXPECT_EQ(s.At(from, y), colour);
      EXPECT_EQ(s.At(from - 1, y), s.c.back.rgb());
      EXPECT_EQ(s.At(from + 1, y), line == 1 ? colour : s.c.back.rgb()) << line;
      EXPECT_EQ(s.At(s.X(11), y), colour);
      EXPECT_EQ(s.At(s.X(11) + 1, y), s.c.back.rgb());
    }
  }
  // The mean of the four prices; the data starting in the view starts the line there.
  Scene s(barRows, 8, 0);
  DrawPriceLine(s.c, 1, 6);
  EXPECT_EQ(s.At(s.X(0), s.Y(138)), s.palette.Palette16[4].rgb());
  EXPECT_EQ(s.At(s.X(0) - 1, s.Y(138)), s.c.back.rgb());
  for (int y = 0; y < 300; ++y) EXPECT_NE(s.At(s.X(-1), y), s.palette.Palette16[4].rgb()) << y;
}

TEST_F(CandleChartTest, ReferenceImages) {
  const auto wave = test::DailyWave(20250106, 90, 170, 90, 30);
  for (const int w : {8, 4, 2}) {
    Scene s(wave, w, 10);
    std::vector<std::int16_t> types(s.bars.BarOpen.size());
    DrawCandle(s.c, kCandle, types, {});
    EXPECT_TRUE(test::ImageMatches(s.pic.image(), "chart/candles-w" + std::to_string(w), 8, 0.01));
  }
  {
    Scene s(wave, 4, 10, 2);
    std::vector<std::int16_t> types(s.bars.BarOpen.size());
    DrawCandle(s.c, candlebits::Wick | candlebits::CloseTick, types, {});
    EXPECT_TRUE(test::ImageMatches(s.pic.image(), "chart/bars-close-tick-dark", 8, 0.01));
  }
  {
    Scene s(wave, 8, 10);
    s.c.hollow = true;
    std::vector<std::int16_t> types(s.bars.BarOpen.size());
    DrawCandle(s.c, kCandle, types, {});
    EXPECT_TRUE(test::ImageMatches(s.pic.image(), "chart/candles-hollow", 8, 0.01));
  }
  {
    Scene s(wave, 4, 10);
    DrawPriceLine(s.c, 1, 3);
    DrawPriceLine(s.c, 2, 4);
    EXPECT_TRUE(test::ImageMatches(s.pic.image(), "chart/price-lines", 8, 0.01));
  }
  {
    // Every pattern switched on over a short stretch of the wave.
    Scene s(wave, 8, 40);
    std::vector<std::int16_t> types(s.bars.BarOpen.size());
    DrawCandle(s.c, kCandle | 0xFF0000u, types, {});
    SignMarkTable marks;
    marks.Reset(static_cast<int>(s.bars.BarOpen.size()));
    DrawSakata(s.c, 0x3C00u, marks);
    EXPECT_TRUE(test::ImageMatches(s.pic.image(), "chart/candle-patterns", 8, 0.01));
  }
}

}  // namespace
