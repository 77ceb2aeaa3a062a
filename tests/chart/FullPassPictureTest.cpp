// The whole chart as a redraw leaves it, every chart type of the price panel and both lower
// panels shown, at 8- and at 2-pixel bars: the picture must stay what it was, pixel for
// pixel in the panels, whatever is done to draw it faster.
#include "ImageCompare.h"
#include "ProgramFixture.h"
#include "SampleChart.h"
#include "frame/DrawFrame.h"
#include "panels/DrawPanels.h"
#include "panels/Readout.h"
#include "redraw/GrphDraw.h"
#include "screen/CellScreen.h"
#include "style/LineStyle.h"
#include "windows/FormInit.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zano;

namespace {

constexpr int kWidth = 1000, kHeight = 700;

// A chart window's surface without the window.
class Host : public ChartHost {
 public:
  Host() : grph0_(kWidth, kHeight), cells_(grph0_) {
    surface_.Grph0 = &cells_;
    for (std::size_t i = 0; i < 5; ++i) surface_.Grph[i] = &panels_[i];
    surface_.Place = [this](int i, const QRect& r, bool visible) {
      const auto k = static_cast<std::size_t>(i);
      visible_[k] = visible && !r.isNull();
      if (r.isNull()) return;
      rects_[k] = r;
      // As the window does: the side picture keeps the width its columns reached.
      const int width = i == 4 ? std::max(r.width(), tables_.side.width) : r.width();
      panels_[k].resize(width, r.height());
    };
    surface_.Rows = kHeight / CellHeight;
    surface_.Columns = kWidth / CellWidth;
  }
  ChartSurface& Surface() override { return surface_; }
  CellScreen* FunLine() override { return nullptr; }
  bool RefreshEnabled() const override { return true; }
  void SetRefreshEnabled(bool) override {}
  bool CloseEnabled() const override { return true; }
  void SetCloseEnabled(bool) override {}
  void SetBusy(bool) override {}
  void SetCaption(const std::string&) override {}
  void SetScroll(const FrameResult&, int) override {}
  void SetSpeedCaption(const std::string&) override {}
  std::string SpeedCaption() const override { return {}; }
  void SetLoadPanelVisible(bool) override {}
  bool LoadPanelVisible() const override { return false; }
  CellScreen* MessageLine() override { return nullptr; }
  int ScaleWidth() const override { return kWidth; }
  void ScrollReset() override {}
  void ScrollRange(int, int) override {}
  void Yield() override {}
  void LoadRunning(bool) override {}
  void DrawPanels(ChartState& s) override {
    PanelHooks hooks;
    hooks.timeAxis = true;
    hooks.showSide = true;
    zano::DrawPanels(s, tables_, surface_, hooks);
    DrawReadout(s, tables_, surface_);
  }

  // The chart area with the price and lower panels where they were placed.
  QImage Composed() const {
    QImage image = grph0_.image().copy();
    QPainter p(&image);
    for (std::size_t i = 1; i <= 3; ++i)
      if (visible_[i]) p.drawImage(rects_[i].topLeft(), panels_[i].image());
    return image;
  }

  Picture grph0_;
  CellScreen cells_;
  std::array<Picture, 5> panels_;
  std::array<QRect, 5> rects_;
  std::array<bool, 5> visible_{};
  ChartSurface surface_;
  PanelTables tables_;
};

class FullPassPictureTest : public test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    Palette32Build();
    Palette16Build();
    GrphStyleInit();
  }
};

}  // namespace

TEST_F(FullPassPictureTest, TheChartIsDrawnAsBeforeAtEightAndTwoPixelBars) {
  for (const auto& [zoom, name] : {std::pair{1, "8px"}, std::pair{3, "2px"}}) {
    SCOPED_TRACE(name);
    Host host;
    ChartState s;
    sample::FullChartScene(s, 400, zoom, 7);
    s.mask = 7;
    GrphDraw(s, host);
    ASSERT_TRUE(host.visible_[1] && host.visible_[2] && host.visible_[3]);
    // The lines of the panels exactly; the whole area, with its texts, as other chart
    // pictures are compared.
    const std::string base = std::string("chart/full-pass-") + name;
    for (std::size_t i = 1; i <= 3; ++i)
      EXPECT_TRUE(test::ImageMatches(host.panels_[i].image(), base + "-panel" + std::to_string(i), 0, 0.0));
    EXPECT_TRUE(test::ImageMatches(host.Composed(), base, 8, 0.01));
  }
}
