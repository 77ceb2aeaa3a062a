#pragma once
// A drawing pass on pictures of its own: a chart area of 40 x 120 text cells with the
// price panel (and a lower panel where a test sizes one), the chart's palette and colours,
// an empty state and its tables.
#include "ProgramFixture.h"
#include "panels/DrawPanels.h"
#include "screen/CellScreen.h"
#include "style/LineStyle.h"
#include "windows/FormInit.h"

namespace zano::test {

class PassFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    Palette32Build();
    Palette16Build();
    GrphStyleInit();
    surface.Grph0 = &cells;
    for (std::size_t i = 0; i < 5; ++i) surface.Grph[i] = &panels[i];
    surface.Rows = 40;
    surface.Columns = 120;
    panels[1].resize(107 * 7, 20 * 14);
    s.barWidth = 4;
    s.zoom = 2;
    s.mask = 7;
    s.display = "   ####0";
    GrphPalette(s.palette);
    GrphColor(s.palette, false, s.upColor, s.downColor);
  }

  Picture grph0{120 * 7, 40 * 14};
  CellScreen cells{grph0};
  std::array<Picture, 5> panels;
  ChartSurface surface;
  ChartState s;
  PanelTables t;
};

}  // namespace zano::test
