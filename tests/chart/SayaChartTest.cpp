// サヤ: the month mask, the months' lines across a contract roll, the term structure around
// a bar and the spread candles, read back as pixels.
#include "BarFixtures.h"
#include "ImageCompare.h"
#include "ProgramFixture.h"
#include "frame/DrawFrame.h"
#include "style/LineStyle.h"
#include "types/SayaChart.h"
#include "windows/FormInit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace zano;

namespace {

using Closes = std::array<float, 5>;  // months 1 .. 5 of one bar; 0 none

// One bar per entry on a 600 x 300 price panel where Y(p) = 290 - p and the bar before the
// view sits at x = 20; the contract months' closes are set as the loader leaves them.
struct Scene {
  BarSet bars;
  ChartPalette palette;
  Picture pic{600, 300};
  PassContext c;
  int first = 0;

  Scene(const std::vector<Closes>& closes, int w, int shownFrom) {
    ColorSet(0, 0);
    GrphPalette(palette);
    std::vector<test::BarRow> rows;
    for (std::size_t k = 0; k < closes.size(); ++k)
      rows.push_back({20250106 + static_cast<int>(k), 100, 100, 100, 100});
    bars = test::MakeBars(static_cast<int>(rows.size()) + 60, rows);
    first = bars.BarFirst;
    for (std::size_t k = 0; k < closes.size(); ++k)
      for (int m = 1; m <= 5; ++m) bars.MonthClose(m, first + static_cast<int>(k)) = closes[k][static_cast<std::size_t>(m - 1)];
    c.bars = &bars;
    c.firstData = first;
    c.firstShown = first + shownFrom;
    c.lastData = bars.BarLast;
    c.lastShown = c.firstShown + 600 / w - 2;
    c.barWidth = w;
    c.originX = 20;
    c.scaleY = 1;
    c.baseY = 290;
    GrphColor(palette, false, c.up, c.down);
    c.back = palette.Back;
    c.fore = palette.Fore;
    c.palette = &palette.Palette16;
    c.price = &pic;
    pic.setBackColor(c.back);
    pic.clear();
  }
  int X(int k) const { return static_cast<int>(c.X(first + k)); }
  int Y(double p) const { return static_cast<int>(c.Y(p)); }
  QRgb At(int x, int y) const { return pic.pixel(x, y); }
  // Pixels off the back colour in the box, corners included.
  int Marked(int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int x = x1; x <= x2; ++x)
      for (int y = y1; y <= y2; ++y) n += pic.pixel(x, y) != c.back.rgb() ? 1 : 0;
    return n;
  }
};

class SayaChartTest : public test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    Palette32Build();
    Palette16Build();
    GrphStyleInit();
  }
};

// Five contracts from 2025-02 on (or from 2025-03 after the first one's last day).
MonthList Months(int fromMonth) {
  MonthList l;
  for (int k = 0; k < 5; ++k) {
    const int month = fromMonth + k;
    l.keys.push_back(20250000 + month * 100);
    l.ends.push_back(month == 2 ? 20250107 : 20250000 + month * 100 + 27);
  }
  return l;
}

TEST(SayaMask, MonthBitsAndTheLastMonthSwitch) {
  struct Case {
    std::uint32_t word;
    int n;
    std::uint32_t mask;
  };
  for (const Case k : {Case{0x1F0000, 5, 0x0F}, Case{0x9F0000, 5, 0x1F}, Case{0x800000, 5, 0x10},
                       Case{0x7F0000, 3, 0x7B}, Case{0xFF0000, 9, 0x17F}, Case{0x1, 0, 0}})
    EXPECT_EQ(SayaMask(k.word, k.n), k.mask) << std::hex << k.word << " n " << k.n;
}

TEST_F(SayaChartTest, LastMonthLineFollowsItsSwitchAlone) {
  const Closes flat{40, 80, 120, 160, 200};
  for (const bool on : {false, true}) {
    Scene s({flat, flat, flat}, 8, 1);
    const std::uint32_t word = 0x1F0000 | (on ? sayabits::LastMonth : 0);
    DrawSaya(s.c, SayaMask(word, 5), [](int) { return Months(2); });
    const int x = s.X(0) + 4;
    EXPECT_EQ(s.At(x, s.Y(40)), s.c.up.rgb());
    EXPECT_EQ(s.At(x, s.Y(200)), on ? s.c.down.rgb() : s.c.back.rgb());
    if (!on) {
      EXPECT_EQ(s.Marked(0, s.Y(200) - 3, 599, s.Y(200) + 3), 0);
    }
  }
}

TEST_F(SayaChartTest, AtTheRollEachLineContinuesFromItsOwnContract) {
  // Bars 0, 1 before the 2025-02 contract's last day, bars 2, 3 after: each contract moves
  // one month nearer and closes 8 higher.
  const Closes before{40, 80, 120, 160, 200}, after{88, 128, 168, 208, 248};
  Scene s({before, before, after, after}, 8, 1);
  int listings = 0;
  DrawSaya(s.c, 0x1F, [&listings](int date) {
    ++listings;
    return Months(date <= 20250107 ? 2 : 3);
  });
  const int x = s.X(2);
  // 当限 runs on from the close of the contract that was month 2 the bar before.
  EXPECT_EQ(s.At(x - 8, s.Y(80)), s.c.up.rgb());
  EXPECT_EQ(s.At(x - 4, s.Y(84)), s.c.up.rgb());
  EXPECT_EQ(s.At(x - 4, s.Y(64)), s.c.back.rgb());  // not from the expired contract
  // The contract new to the list starts at the roll bar.
  EXPECT_EQ(s.Marked(x - 7, s.Y(247), x - 1, s.Y(212)), 0);
  EXPECT_EQ(s.At(x + 4, s.Y(248)), s.c.down.rgb());
  EXPECT_EQ(s.At(x + 4, s.Y(88)), s.c.up.rgb());
  // The renewed last day holds until the next contract expires.
  EXPECT_EQ(listings, 2);
}

TEST_F(SayaChartTest, TermStructureSitsTheChartedMonthOnTheBar) {
  struct Case {
    std::uint32_t mask;
    int choice;
    int month1At;                 // x of month 1 against the bar's x
    std::vector<float> vertices;  // the closes drawn at neighbouring pixels
  };
  const Case cases[] = {
      {0x9, 0, 0, {100, 140}},  // months 2 and 3 off: two vertices at neighbouring pixels
      {0x9, 5, -1, {100, 140}},
      {0x9, 4, -1, {100, 140}},
      {0x9, 2, 0, {100, 140}},
      {0xD, 2, -1, {100, 130, 140}},
      {0xD, 3, 0, {100, 130, 140}},
  };
  for (const Case& k : cases) {
    Scene s({Closes{90, 90, 90, 90, 0}, Closes{100, 120, 130, 140, 0}}, 8, 1);
    SayaData(s.c, k.mask, 4, k.choice);
    const int x = s.X(1) + k.month1At;
    const int count = static_cast<int>(k.vertices.size());
    for (int p = 0; p < count; ++p)
      EXPECT_EQ(s.At(x + p, s.Y(k.vertices[static_cast<std::size_t>(p)])), s.c.down.rgb())
          << "mask " << k.mask << " choice " << k.choice << " vertex " << p;
    EXPECT_EQ(s.Marked(x - 3, s.Y(150), x - 1, s.Y(90)), 0) << "choice " << k.choice;
    EXPECT_EQ(s.Marked(x + count, s.Y(150), x + count + 2, s.Y(90)), 0) << "choice " << k.choice;
  }
}

TEST(SayaSpread, FirstPricedMonthOpensAndTheLaterOnesSpan) {
  struct Case {
    Closes closes;
    std::uint32_t mask;
    SpreadValues v;
  };
  const Case cases[] = {
      {{100, 90, 0, 120, 105}, 0x0, {100, 105, 100, 105}},  // months 1 and 5 always taken
      {{100, 90, 0, 120, 105}, 0x1F, {100, 120, 90, 105}},
      {{100, 90, 0, 120, 105}, 0x2, {100, 105, 90, 105}},
      {{0, 90, 0, 120, 0}, 0x0, {0, 0, 0, 0}},  // no taken month priced
      {{0, 90, 0, 120, 0}, 0xA, {90, 120, 90, 120}},
      {{110, 0, 0, 0, 0}, 0x1F, {110, 110, 110, 110}},
  };
  for (const Case& k : cases) {
    BarSet bars = test::MakeBars(60, {{20250106, 1, 1, 1, 1}});
    for (int m = 1; m <= 5; ++m) bars.MonthClose(m, bars.BarLast) = k.closes[static_cast<std::size_t>(m - 1)];
    const SpreadValues v = SpreadAt(bars, bars.BarLast, k.mask, 5);
    EXPECT_EQ(v.open, k.v.open) << "mask " << k.mask;
    EXPECT_EQ(v.high, k.v.high) << "mask " << k.mask;
    EXPECT_EQ(v.low, k.v.low) << "mask " << k.mask;
    EXPECT_EQ(v.close, k.v.close) << "mask " << k.mask;
  }
}

TEST_F(SayaChartTest, OnlyTheNearestMonthPricedDrawsAFlatCandleInThePreviousColour) {
  struct Case {
    Closes before;
    bool widening;  // close above open: the down colour
  };
  for (const Case k : {Case{{100, 0, 0, 0, 130}, true}, Case{{130, 0, 0, 0, 100}, false}}) {
    Scene s({k.before, Closes{110, 0, 0, 0, 0}}, 4, 0);
    const SpreadValues v = DrawSayaLine(s.c, 0x1F, 5);
    EXPECT_EQ(v.open, 110);
    EXPECT_EQ(v.high, 110);
    EXPECT_EQ(v.low, 110);
    EXPECT_EQ(v.close, 110);
    const QRgb colour = k.widening ? s.c.down.rgb() : s.c.up.rgb();
    const int x = s.X(1), y = s.Y(110);
    EXPECT_EQ(s.At(s.X(0), s.Y(115)), colour);  // the bar before
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(s.At(x + dx, y), colour) << dx;
    EXPECT_EQ(s.At(x - 2, y), s.c.back.rgb());
    EXPECT_EQ(s.At(x + 2, y), s.c.back.rgb());
    EXPECT_EQ(s.At(x, y - 1), s.c.back.rgb());
    EXPECT_EQ(s.At(x, y + 1), s.c.back.rgb());
  }
}

// The three drawings together over 60 bars with a roll in the middle.
TEST_F(SayaChartTest, ReferenceImage) {
  std::vector<Closes> closes;
  for (int k = 0; k < 60; ++k) {
    const float base = 100 + 40 * std::sin(k / 6.0f) + (k >= 30 ? 8 : 0);
    closes.push_back({base, base + 15 + (k % 5), base + 30, base + 38 - (k % 7), base + 50});
  }
  Scene s(closes, 8, 1);
  const std::uint32_t mask = SayaMask(0x9F0000, 5);
  DrawSaya(s.c, mask, [](int date) { return Months(date > 20250135 ? 3 : 2); });
  SayaData(s.c, mask, 5, 0);
  DrawSayaLine(s.c, mask, 5);
  EXPECT_TRUE(test::ImageMatches(s.pic.image(), "chart/saya", 8, 0.01));
}

}  // namespace
