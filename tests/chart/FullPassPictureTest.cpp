// The whole chart as a redraw leaves it, every chart type of the price panel and both lower
// panels shown, at 8- and at 2-pixel bars: the picture must stay what it was, pixel for
// pixel in the panels, whatever is done to draw it faster.
#include "ImageCompare.h"
#include "ProgramFixture.h"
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

// `count` daily bars of a wave, five contract months, every chart type of the price group,
// every oscillator and every volume figure shown with all their lines, and a sell position.
void Fill(ChartState& s, int count, int zoom) {
  s.bars.Dimension(count + 60);
  BarSet& b = s.bars;
  b.BarFirst = b.BarLast - count + 1;
  int date = 20150105;
  for (int i = b.BarFirst; i <= b.BarLast; ++i) {
    const double t = i * 0.07;
    const float mid = static_cast<float>(4000 + 600 * std::sin(t) + 150 * std::sin(t * 3.1));
    const auto k = static_cast<std::size_t>(i);
    b.BarOpen[k] = mid - 20;
    b.BarClose[k] = mid + ((i % 3) - 1) * 25.0f;
    b.BarHigh[k] = std::max(b.BarOpen[k], b.BarClose[k]) + 30;
    b.BarLow[k] = std::min(b.BarOpen[k], b.BarClose[k]) - 30;
    b.BarDate[k] = date;
    b.BarMonth[k] = (date / 100) * 100;
    date = date % 100 >= 28 ? ((date / 100) % 100 == 12 ? (date / 10000 + 1) * 10000 + 101 : (date / 100 + 1) * 100 + 1)
                            : date + 1;
  }
  for (int i = b.BarFirst; i <= b.BarLast; ++i)
    for (int m = 1; m <= 5; ++m) b.MonthClose(m, i) = b.BarClose[static_cast<std::size_t>(i)] + 10.0f * m;
  s.zoom = zoom;
  s.layout = 7;
  s.count = 5;
  s.rec.kind = "1";
  s.rec.unit = "円";
  s.display = "   ####0";
  const auto show = [&](std::initializer_list<int> group) {
    int order = 1;
    for (const int n : group) s.words[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(0xFFFF00 | 0x80 | order++);
  };
  show({4, 6, 18, 31, 30, 35, 23, 9, 2, 22, 32, 24, 25});
  show({12, 1, 11, 8, 15, 17, 27});
  show({5, 7, 10, 16, 28, 29});
  for (int n = 0; n <= 35; ++n) {
    const int periods[] = {0, 0, 9, 26, 3};
    for (int k = 1; k <= 16; ++k)
      s.days.Number[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] = k <= 4 ? periods[k] : 0;
  }
  for (int k = 13; k <= 16; ++k) s.days.Number[static_cast<std::size_t>(k)][2] = 2 * (k - 12);
  s.days.Number[2][27] = 12;
  s.days.Number[4][27] = 9;
  s.code = "PP11";
  s.hasCost = true;
  s.cost.multiplier = 1000;
  s.cost.marginBase = 60000;
  s.position.code = "PP11";
  s.position.kind = 1;
  s.position.date = b.BarDate[static_cast<std::size_t>(b.BarFirst + 100)];
  s.position.price = b.BarClose[static_cast<std::size_t>(b.BarFirst + 100)];
  s.loadAsked = false;
  s.reload = false;
  GrphPalette(s.palette);
  GrphColor(s.palette, false, s.upColor, s.downColor);
}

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
    Fill(s, 400, zoom);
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
