// The lines drawn over the price panel's bars: where the average and its envelope start,
// 九重罫線's first arrow and its direction at an open equal to the reference, 一目's
// windows and spans past the last bar, 平均足's opens, and 価格帯出来高's bands, read
// back as pixels.
#include "BarFixtures.h"
#include "ImageCompare.h"
#include "ProgramFixture.h"
#include "frame/DrawFrame.h"
#include "indicators/SeriesIndicators.h"
#include "style/LineStyle.h"
#include "types/PriceOverlays.h"
#include "windows/FormInit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include <algorithm>
#include <cmath>

using namespace zano;

namespace {

using test::BarRow;

BarRow B(float o, float h, float l, float c, double volume = 0) { return BarRow{20250106, o, h, l, c, volume}; }

// Bars on a 600 x 300 price panel where Y(p) = 290 - p and the bar before the view sits at
// x = 20, with a side picture of its own.
struct Scene {
  BarSet bars;
  ChartPalette palette;
  Picture pic{600, 300};
  Picture side{200, 300};
  PassContext c;
  int f = 0;  // the bar index of barRows[0], the first bar with data

  Scene(const std::vector<BarRow>& barRows, int w, int shownFrom) {
    ColorSet(0, 0);
    GrphPalette(palette);
    bars = test::MakeBars(static_cast<int>(barRows.size()) + 60, barRows);
    f = bars.BarFirst;
    c.bars = &bars;
    c.firstData = bars.BarFirst;
    c.firstShown = f + shownFrom;
    c.lastData = bars.BarLast;
    c.lastShown = c.firstShown + 600 / w - 2;
    c.barWidth = w;
    c.originX = 20;
    c.scaleY = 1;
    c.basePrice = 0;
    c.baseY = 290;
    c.display = "   ####0";
    GrphColor(palette, false, c.up, c.down);
    c.back = palette.Back;
    c.fore = palette.Fore;
    c.grid = palette.Grid;
    c.palette = &palette.Palette16;
    c.price = &pic;
    c.side = &side;
    for (Picture* p : {&pic, &side}) {
      p->setBackColor(c.back);
      p->clear();
    }
  }
  int X(int bar) const { return static_cast<int>(std::floor(c.X(bar) + 0.5)); }
  int Y(double p) const { return static_cast<int>(std::floor(c.Y(p) + 0.5)); }
  QRgb At(int x, int y) const { return pic.pixel(x, y); }
  QRgb Entry(int e) const { return palette.Palette16[static_cast<std::size_t>(e)].rgb(); }
  // Whether any pixel of the picture left of column x has the colour.
  bool AnyLeftOf(int x, QRgb colour) const {
    for (int px = 0; px < x; ++px)
      for (int y = 0; y < pic.height(); ++y)
        if (pic.pixel(px, y) == colour) return true;
    return false;
  }
};

class PriceOverlayTest : public test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    Palette32Build();
    Palette16Build();
    GrphStyleInit();
  }
};

// The average of line `line` as the pass leaves it before drawing.
IndexValueTable Averages(const Scene& s, int line, int n) {
  IndexValueTable values;
  values.Reset(s.bars.GrphBars);
  std::vector<float> series(s.bars.BarClose.size(), 0.0f);
  Average4Series(n, s.c.firstData, s.c.lastData, s.bars.BarOpen, s.bars.BarHigh, s.bars.BarLow, s.bars.BarClose,
                 series);
  for (int i = 0; i < static_cast<int>(series.size()); ++i) values.Set(i, line, 2, series[static_cast<std::size_t>(i)]);
  return values;
}

TEST_F(PriceOverlayTest, EnvelopeStartsAtTheFirstFullWindowOrBeforeTheView) {
  struct Case {
    const char* what;
    int shownFrom;
    int start;  // bar offset from the first bar with data
  } const cases[] = {
      {"data starts in the view: the first 25-bar window", 0, 24},
      {"data starts before the view: the bar before it", 40, 39},
  };
  const auto wave = test::DailyWave(20250106, 90, 170, 60, 20);
  for (const Case& k : cases) {
    for (const double factor : {0.97, 1.03}) {
      Scene s(wave, 4, k.shownFrom);
      const IndexValueTable values = Averages(s, 1, 25);
      SignMarkTable marks;
      marks.Reset(s.bars.GrphBars);
      DrawAverage(s.c, 1, 25, factor, values, marks, s.pic);
      const QRgb line = s.Entry(GrphColors().Average[1]);
      const int start = s.f + k.start;
      for (const int bar : {start, start + 10})
        EXPECT_EQ(s.At(s.X(bar), s.Y(values.At(bar, 1, 2) * factor)), line) << k.what << " " << factor << " " << bar;
      EXPECT_FALSE(s.AnyLeftOf(s.X(start), line)) << k.what << " " << factor;
    }
  }
}

TEST_F(PriceOverlayTest, AverageMarksOnlyOnTheAverageItself) {
  const auto wave = test::DailyWave(20250106, 60, 170, 60, 20);
  for (const double factor : {1.0, 0.97}) {
    Scene s(wave, 8, 0);
    const IndexValueTable values = Averages(s, 2, 5);
    SignMarkTable marks;
    marks.Reset(s.bars.GrphBars);
    const int sell = s.f + 20, buy = s.f + 30;
    marks.Set(sell, 2, 2, 1);
    marks.Set(buy, 2, 2, 2);
    DrawAverage(s.c, 2, 5, factor, values, marks, s.pic);
    // Seven pixels below the point: inside a circle of radius 10, off the line.
    const QRgb atSell = s.At(s.X(sell), s.Y(values.At(sell, 2, 2) * factor) + 7);
    const QRgb atBuy = s.At(s.X(buy), s.Y(values.At(buy, 2, 2) * factor) + 7);
    if (factor == 1.0) {
      EXPECT_EQ(atSell, s.c.up.rgb());
      EXPECT_EQ(atBuy, s.c.down.rgb());
    } else {
      EXPECT_EQ(atSell, s.c.back.rgb());
      EXPECT_EQ(atBuy, s.c.back.rgb());
    }
  }
}

// Flat closes at 100; bar 9 opens at the reference (100), bar 10 above it.
std::vector<BarRow> NineBars() {
  std::vector<BarRow> rows(9, B(100, 102, 98, 100));
  rows.push_back(B(100, 104, 96, 100));
  rows.push_back(B(110, 114, 98, 100));
  for (int k = 0; k < 5; ++k) rows.push_back(B(100, 102, 98, 100));
  return rows;
}

TEST_F(PriceOverlayTest, NineLineFirstArrowAfterNineBarsAndEqualOpenPointsDown) {
  Scene s(NineBars(), 4, 0);
  DrawNineLine(s.c, 9);
  const int e = 2;  // the head's half width at bar width 4
  const int yRef = s.Y(100);
  // No bar before the tenth has nine bars of data before it.
  EXPECT_FALSE(s.AnyLeftOf(s.X(s.f + 9) - e, s.c.down.rgb()));
  EXPECT_FALSE(s.AnyLeftOf(s.X(s.f + 9) - e, s.c.up.rgb()));

  struct Probe {
    const char* what;
    int bar;
    int dx, y;
    QRgb colour;
  } const probes[] = {
      {"equal open: head above the tip", 9, -e, yRef - 2 * e, s.c.down.rgb()},
      {"equal open: nothing below the tip", 9, -e, yRef + 2 * e, s.c.back.rgb()},
      {"reference tick", 9, -1, yRef, s.c.down.rgb()},
      {"rising open: head below the tip", 10, e, s.Y(110) + 2 * e, s.c.up.rgb()},
      {"rising open: stroke from the reference", 10, 0, s.Y(105), s.c.up.rgb()},
  };
  for (const Probe& p : probes) EXPECT_EQ(s.At(s.X(s.f + p.bar) + p.dx, p.y), p.colour) << p.what;
}

TEST_F(PriceOverlayTest, IchimokuWindowsStartWithTheData) {
  const auto wave = test::DailyWave(20250106, 120, 170, 60, 20);
  Scene s(wave, 4, 0);
  const auto extremes = [&s](int i, int n) {
    float hi = 0, lo = 1e9f;
    for (int j = i - n + 1; j <= i; ++j) {
      hi = std::max(hi, s.c.High(j));
      lo = std::min(lo, s.c.Low(j));
    }
    return (hi + lo) / 2;
  };
  struct Case {
    int bar;  // offset from the first bar with data
    bool turn, base, lead2;
  } const cases[] = {
      {7, false, false, false}, {8, true, false, false},  {24, true, false, false},
      {25, true, true, false},  {50, true, true, false},  {51, true, true, true},
      {119, true, true, true},
  };
  for (const Case& k : cases) {
    const int i = s.f + k.bar;
    const IchimokuLines v = IchimokuLinesAt(s.c, i);
    EXPECT_FLOAT_EQ(v.turn, k.turn ? extremes(i, 9) : 0.0f) << k.bar;
    EXPECT_FLOAT_EQ(v.base, k.base ? extremes(i, 26) : 0.0f) << k.bar;
    EXPECT_FLOAT_EQ(v.lead1, k.base ? (extremes(i, 9) + extremes(i, 26)) / 2 : 0.0f) << k.bar;
    EXPECT_FLOAT_EQ(v.lead2, k.lead2 ? extremes(i, 52) : 0.0f) << k.bar;
  }
}

// The pass works the lines out for its whole range at once: every bar's lines are those of
// the bar on its own, from before the data to past the last bar, on a wave with flat runs
// (equal highs and lows) and on bars that are not whole yen.
TEST_F(PriceOverlayTest, IchimokuLinesOfARangeAreThoseOfEachBar) {
  for (const double step : {1.0, 0.37}) {
    std::vector<BarRow> rows = test::DailyWave(20250106, 140, 170, 60, 20);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (k % 17 < 4) {
        const BarRow& held = rows[k - k % 17];
        rows[k].open = held.open, rows[k].high = held.high, rows[k].low = held.low, rows[k].close = held.close;
      }
      rows[k].high = static_cast<float>(rows[k].high * step);
      rows[k].low = static_cast<float>(rows[k].low * step);
      rows[k].close = static_cast<float>(rows[k].close * step);
    }
    Scene s(rows, 4, 0);
    const int from = s.f - 3, to = s.c.lastData + 3;
    const std::vector<IchimokuLines> range = IchimokuLinesRange(s.c, from, to);
    ASSERT_EQ(range.size(), static_cast<std::size_t>(to - from + 1));
    for (int i = from; i <= to; ++i) {
      const IchimokuLines one = IchimokuLinesAt(s.c, i), many = range[static_cast<std::size_t>(i - from)];
      EXPECT_EQ(std::bit_cast<std::uint32_t>(one.turn), std::bit_cast<std::uint32_t>(many.turn)) << i;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(one.base), std::bit_cast<std::uint32_t>(many.base)) << i;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(one.lead1), std::bit_cast<std::uint32_t>(many.lead1)) << i;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(one.lead2), std::bit_cast<std::uint32_t>(many.lead2)) << i;
    }
  }
}

TEST_F(PriceOverlayTest, IchimokuSpansReachPastTheLastBarAndLaggingLineStopsAtTheData) {
  const auto wave = test::DailyWave(20250106, 80, 170, 60, 20);
  Scene s(wave, 4, 10);
  ASSERT_GE(s.c.lastShown, s.c.lastData + 27);
  DrawIchimoku(s.c, 26);
  const IchimokuLines last = IchimokuLinesAt(s.c, s.c.lastData);
  const int xEnd = s.X(s.c.lastData + 26);
  EXPECT_EQ(s.At(xEnd, s.Y(last.lead2)), s.Entry(GrphColors().Ichimoku[2]));
  if (s.Y(last.lead1) != s.Y(last.lead2)) {
    EXPECT_EQ(s.At(xEnd, s.Y(last.lead1)), s.Entry(GrphColors().Ichimoku[1]));
  }
  for (int y = 0; y < 300; ++y) EXPECT_EQ(s.At(xEnd + 1, y), s.c.back.rgb()) << y;
  // Lows stay above 100: a lagging line run on past the data would fall to price 0.
  for (int y = s.Y(90); y < 300; ++y)
    for (int x = 0; x < 600; ++x) ASSERT_EQ(s.At(x, y), s.c.back.rgb()) << x << "," << y;
}

TEST_F(PriceOverlayTest, HeikinOfPeriodOneAveragesThePreviousOpenAndClose) {
  // Four-price means 101, 110, 107, 92.
  const std::vector<BarRow> rows{B(100, 110, 90, 104), B(104, 120, 100, 116), B(116, 118, 96, 98),
                                 B(98, 100, 80, 90)};
  Scene s(rows, 8, 0);
  std::vector<float> opens;
  DrawHeikin(s.c, 1, opens);
  ASSERT_EQ(opens.size(), static_cast<std::size_t>(s.bars.GrphBars + 1));
  const float expected[] = {0.0f, 101.0f, 105.5f, 106.25f, 99.125f};
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(opens[static_cast<std::size_t>(s.f + k)], expected[k]) << k;

  struct Probe {
    const char* what;
    int bar, dx;
    double price;
    QRgb colour;
  } const probes[] = {
      {"close above open: up body", 1, 0, 105, s.c.up.rgb()},
      {"close below open: down body", 3, 0, 100, s.c.down.rgb()},
      {"wick below the body", 3, 0, 85, s.c.down.rgb()},
      {"next open in the colour of the bar before", 4, 0, 99.125, s.c.up.rgb()},
  };
  for (const Probe& p : probes) EXPECT_EQ(s.At(s.X(s.f + p.bar) + p.dx, s.Y(p.price)), p.colour) << p.what;
}

struct BandCase {
  const char* what;
  const char* display;
  float scale;      // prices are these whole numbers times scale
  int plane;
  double plane1Volume;  // cell 1's volume of the bar closing at 1014
  int lower, upper;     // box lengths of the bands from 1000 and from 1010
};

TEST_F(PriceOverlayTest, DekidakaSumsTheVolumeOfEachBand) {
  const BandCase cases[] = {
      {"units, charted month", "   ####0", 1.0f, 0, 150, 98, 49},
      {"hundredths, charted month", "  ##0.00", 0.01f, 0, 150, 98, 49},
      {"units, all months", "   ####0", 1.0f, 1, 600, 49, 98},
  };
  for (const BandCase& k : cases) {
    const float u = k.scale;
    Scene s({B(1005 * u, 1006 * u, 1004 * u, 1005 * u, 100), B(1007 * u, 1008 * u, 1006 * u, 1007 * u, 200),
             B(1014 * u, 1015 * u, 1013 * u, 1014 * u, 150)},
            4, 0);
    s.bars.Volume(0, s.f + 2, 1) = k.plane1Volume;
    s.c.display = k.display;
    s.c.scaleY = 4 / u;
    s.c.basePrice = 990 * u;
    // Y(1000) = 250, Y(1010) = 210, Y(1020) = 170 in whole-number prices.
    ASSERT_TRUE(DrawDekidaka2(s.c, 0, 10, 1020 * u, k.plane, s.bars.BarVolume, s.bars.GrphBars)) << k.what;
    const QRgb line = s.Entry(6), back = s.c.back.rgb();
    const auto side = [&s](int x, int y) { return s.side.pixel(x, y); };
    EXPECT_EQ(side(k.lower, 230), line) << k.what;
    EXPECT_EQ(side(k.lower + 1, 230), back) << k.what;
    EXPECT_EQ(side(k.upper, 190), line) << k.what;
    EXPECT_EQ(side(k.upper + 1, 190), back) << k.what;
    EXPECT_EQ(side(10, 250), line) << k.what;
    EXPECT_EQ(side(10, 170), line) << k.what;
    EXPECT_EQ(side(10, 251), back) << k.what;
    EXPECT_EQ(side(10, 169), back) << k.what;
    EXPECT_EQ(side(0, 230), back) << k.what;  // the left side lies at x = -1
  }
}

TEST_F(PriceOverlayTest, DekidakaWithoutBandHeightOrVolumeDrawsNothing) {
  struct Case {
    const char* what;
    const char* display;
    int n;
    double volume;
  } const cases[] = {
      {"period 0", "   ####0", 0, 100},
      {"template without digits", "        ", 10, 100},
      {"no volume", "   ####0", 10, 0},
  };
  for (const Case& k : cases) {
    Scene s({B(1005, 1006, 1004, 1005, k.volume), B(1014, 1015, 1013, 1014, k.volume)}, 4, 0);
    s.c.display = k.display;
    s.c.basePrice = 990;
    EXPECT_FALSE(DrawDekidaka2(s.c, 0, k.n, 1020, 0, s.bars.BarVolume, s.bars.GrphBars)) << k.what;
    for (int y = 0; y < s.side.height(); ++y)
      for (int x = 0; x < s.side.width(); ++x) ASSERT_EQ(s.side.pixel(x, y), s.c.back.rgb()) << k.what;
  }
}

TEST_F(PriceOverlayTest, ReferenceImages) {
  const auto wave = test::DailyWave(20250106, 120, 170, 60, 20);
  {
    Scene s(wave, 4, 10);
    const IndexValueTable values = Averages(s, 1, 25);
    SignMarkTable marks;
    marks.Reset(s.bars.GrphBars);
    marks.Set(s.f + 40, 1, 2, 1);
    marks.Set(s.f + 50, 1, 2, 2);
    for (const double factor : {1.0, 0.97, 1.03}) DrawAverage(s.c, 1, 25, factor, values, marks, s.pic);
    EXPECT_TRUE(test::ImageMatches(s.pic.image(), "chart/average-envelope", 8, 0.01));
  }
  {
    Scene s(wave, 8, 40);
    DrawNineLine(s.c, 9);
    EXPECT_TRUE(test::ImageMatches(s.pic.image(), "chart/nine-line", 8, 0.01));
  }
  {
    Scene s(wave, 4, 40);
    DrawIchimoku(s.c, 26);
    EXPECT_TRUE(test::ImageMatches(s.pic.image(), "chart/ichimoku", 8, 0.01));
  }
  {
    Scene s(wave, 8, 40);
    std::vector<float> opens;
    DrawHeikin(s.c, 3, opens);
    EXPECT_TRUE(test::ImageMatches(s.pic.image(), "chart/heikin", 8, 0.01));
  }
  {
    Scene s(wave, 4, 10);
    s.c.basePrice = 100;
    s.c.scaleY = 2;
    s.c.baseY = 280;
    ASSERT_TRUE(DrawDekidaka2(s.c, 0, 5, 240, 0, s.bars.BarVolume, s.bars.GrphBars));
    EXPECT_TRUE(test::ImageMatches(s.side.image(), "chart/dekidaka-bands", 8, 0.01));
  }
}

}  // namespace
