// The frame of a chart pass drawn on pictures of its own: reference images of the four
// layouts on a light and a dark background, pixel probes of the lines that matter, the
// chart's colours and the overlay shift.
#include "BarFixtures.h"
#include "Cp932.h"
#include "ImageCompare.h"
#include "ProgramFixture.h"
#include "frame/DrawFrame.h"
#include "load/FutureDates.h"
#include "master/CodeRec.h"
#include "screen/CellScreen.h"
#include "windows/FormInit.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

// A chart area of 40 rows by 120 columns and its four panels, composed into one image the
// way the window shows them.
struct Surface {
  Picture grph0{120 * CellWidth, 40 * CellHeight};
  CellScreen cells{grph0};
  std::array<Picture, 5> panels;
  std::array<QRect, 5> rects;
  std::array<bool, 5> visible{};
  ChartSurface surface;

  Surface() {
    surface.Grph0 = &cells;
    for (int i = 0; i < 5; ++i) surface.Grph[static_cast<std::size_t>(i)] = &panels[static_cast<std::size_t>(i)];
    surface.Place = [this](int i, const QRect& r, bool show) {
      const auto k = static_cast<std::size_t>(i);
      if (!r.isNull()) {
        rects[k] = r;
        panels[k].resize(r.width(), r.height());
      }
      visible[k] = show;
    };
    surface.Rows = 40;
    surface.Columns = 120;
  }
  QImage Composed() const {
    QImage image = grph0.image().copy();
    QPainter p(&image);
    for (int i = 1; i <= 4; ++i)
      if (visible[static_cast<std::size_t>(i)]) p.drawImage(rects[static_cast<std::size_t>(i)].topLeft(), panels[static_cast<std::size_t>(i)].image());
    return image;
  }
};

class DrawFrameTest : public test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    Palette32Build();
    Palette16Build();
    rec.kind = "1";
    rec.name = "東京金"_sj;
    rec.unit = "円"_sj;
    const auto barRows = test::DailyWave(20250106, 120, 4200, 300);
    bars = test::MakeBars(400, barRows);
    bars.BarAxisEnd = bars.BarLast + 9;
    FutureDates(bars, 0);
    dates = bars.BarDate;
  }

  FrameInputs Inputs(int layout, int lines) {
    FrameInputs in;
    in.zoom = 2;
    in.span = 0;
    in.rec = &rec;
    in.label = "PP11";
    in.code = "PP11";
    in.mask = 7;
    in.layout = layout;
    in.count = 6;
    in.choice = 7;
    in.display = "   ####0";
    in.barFirst = bars.BarFirst;
    in.barLast = bars.BarLast;
    in.firstShown = bars.BarFirst + 10;
    in.lastShown = bars.BarLast + 9;
    in.scaleLines = lines;
    in.bottom = 3900;
    in.step = lines == 0 ? 600 : 200;
    in.dates = &dates;
    return in;
  }

  CodeRec rec;
  BarSet bars;
  std::vector<std::int32_t> dates;
};

TEST_F(DrawFrameTest, ReferenceImagesOfTheFourLayouts) {
  for (const int theme : {0, 2}) {
    ColorSet(0, theme);
    ChartPalette palette;
    GrphPalette(palette);
    for (const int layout : {1, 3, 5, 7}) {
      Surface s;
      FrameInputs in = Inputs(layout, layout == 1 || layout == 5 ? 0 : 4);
      const FrameResult r = DrawFrame(in, palette, s.surface);
      EXPECT_EQ(r.title.rfind("PP11："_sj, 0), 0u);
      const std::string name = "chart/frame-layout" + std::to_string(layout) + (theme == 0 ? "-light" : "-dark");
      EXPECT_TRUE(test::ImageMatches(s.Composed(), name, 8, 0.01));
    }
  }
}

TEST_F(DrawFrameTest, AxisScaleLinesAndReferenceLinesSitWhereTheyBelong) {
  ColorSet(0, 0);
  ChartPalette palette;
  GrphPalette(palette);
  const QRgb grid = palette.Grid.rgb();
  Surface s;
  FrameInputs in = Inputs(7, 4);  // fixed lines at 3900, 4100, 4300, 4500
  const FrameResult r = DrawFrame(in, palette, s.surface);
  const FrameGeometry& g = r.geometry;
  // The axis line runs down the left of the price panel.
  for (int y = r.panelTop; y <= g.baseY; y += 7) EXPECT_EQ(s.grph0.pixel(6 * CellWidth + 3, y), grid) << y;
  // The bottom line is solid across the panel; an inner one is dotted.
  const Picture& price = s.panels[1];
  const int bottomY = g.baseY - r.panelTop;
  for (int x = 0; x < price.width(); ++x) ASSERT_EQ(price.pixel(x, bottomY), grid) << x;
  const int innerY = static_cast<int>(std::lround(g.baseY - r.scaleY * 200)) - r.panelTop;
  EXPECT_EQ(price.pixel(0, innerY), grid);
  EXPECT_NE(price.pixel(1, innerY), grid);
  // The 指数 panel's 50 % line is solid, its 30 % line dotted; the 売買 panel's 50 % dotted.
  const Picture& index = s.panels[2];
  for (int x = 0; x < index.width(); ++x) ASSERT_EQ(index.pixel(x, 35), grid) << x;
  EXPECT_NE(index.pixel(1, 21), grid);
  EXPECT_NE(s.panels[3].pixel(1, 35), grid);
  EXPECT_EQ(s.rects[2].top(), 28 * CellHeight);
  EXPECT_EQ(s.rects[3].top(), 34 * CellHeight);
  EXPECT_EQ(s.rects[1].left(), 7 * CellWidth);
  EXPECT_EQ(s.rects[1].width(), 107 * CellWidth);
  // Scale labels at the left and, with lower panels, at the right.
  EXPECT_DOUBLE_EQ(r.scaleY, 14.0 * (g.priceRows - 1) / 3 / 200);
  EXPECT_EQ(r.lines, (std::vector<double>{3900, 4100, 4300, 4500}));
}

TEST_F(DrawFrameTest, ThousandsAndAFlatRange) {
  ColorSet(0, 0);
  ChartPalette palette;
  GrphPalette(palette);
  Surface s;
  FrameInputs in = Inputs(1, 2);
  in.bottom = 100000000;
  in.step = 23456789;  // top 123,456,789
  DrawFrame(in, palette, s.surface);
  EXPECT_EQ(cp932ToUtf8(s.cells.RowText(3).substr(0, 6)), "(千円)");
  Surface flat;
  FrameInputs f = Inputs(1, 0);
  f.bottom = 1000;
  f.step = 0;
  DrawFrame(f, palette, flat.surface);
  EXPECT_FLOAT_EQ(f.step, 50);
  EXPECT_FLOAT_EQ(f.bottom, 950);
}

TEST_F(DrawFrameTest, ColoursAndOverlayShift) {
  ColorSet(0, 0);
  ChartPalette light;
  GrphPalette(light);
  QColor up, down;
  GrphColor(light, false, up, down);
  EXPECT_EQ(up, QColor(255, 0, 0));
  EXPECT_EQ(down, QColor(0, 0, 192));
  GrphColor(light, true, up, down);
  EXPECT_EQ(down, QColor(0, 0, 128));
  ColorSet(0, 2);
  ChartPalette dark;
  GrphPalette(dark);
  GrphColor(dark, false, up, down);
  EXPECT_EQ(down, QColor(255, 255, 255));
  EXPECT_EQ(dark.Palette16[4], QColor(0, 240, 0));  // 0xF00: green nibble
  // Outside overlay mode x stays; in it the last shown bar ends at the panel's right edge.
  EXPECT_EQ(GrphX(4, 3, 100, 199, 749, 10), 10);
  EXPECT_EQ(GrphX(4, 3 | 8, 100, 149, 749, 10), 10 + 4 * 187 - 4 * 50);
  EXPECT_EQ(GrphX(4, 3 | 16, 100, 149, 749, 0), 4 * 187 - 200);
}

}  // namespace
