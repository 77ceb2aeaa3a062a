// The chart and scan openers: each window gets its own copy of its opening values.
#include "TestSupport.h"
#include "load/ProcGRPH.h"
#include "windows/FormHelpers.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <vector>

using namespace zano;

namespace {

// A window that keeps what it was opened with, as the chart and scan windows do.
struct Opened : QWidget {
  GrphOpenArgs grph;
  SortOpenArgs sort;
};

// The creator, opener and frame hooks are reached through global accessors, so one test's hooks
// would still be in place for the next. The fixture therefore clears them on both sides of each
// test.
class Openers_ : public testing::Test {
 protected:
  Openers_() {
    ResetChartCreators();
    ResetOpeners();
  }
  // The creators set by a test capture this fixture, so they have to go before it does. This body
  // runs before windows_ is destroyed, so no creator is left that could push into a dead vector.
  ~Openers_() override {
    ResetChartCreators();
    ResetOpeners();
    ResetFrame();
  }
  // Owns the windows; the creators hand out plain pointers into it, valid until the fixture ends.
  std::vector<std::unique_ptr<Opened>> windows_;
};

TEST_F(Openers_, WithoutACreatorSayNotAvailable) {
  zano::test::ScriptedMessages boxes({1, 1});
  EXPECT_EQ(GrphShow(1, 0, "PP11", 1, 1, 20070307, 3, -1, PositionNone), nullptr);
  EXPECT_EQ(SortShow(1, 0, "PP11", 1, 20070307, 3, -1, PositionNone), nullptr);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("チャート")));
  EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("指数")));
}

TEST_F(Openers_, EachWindowKeepsItsOwnValues) {
  ChartCreators().Grph = [this](const GrphOpenArgs& a) {
    windows_.push_back(std::make_unique<Opened>());
    windows_.back()->grph = a;
    return windows_.back().get();
  };
  ChartCreators().Sort = [this](const SortOpenArgs& a) {
    windows_.push_back(std::make_unique<Opened>());
    windows_.back()->sort = a;
    return windows_.back().get();
  };
  // The constructor has reset the openers, so they must be installed before the calls through
  // Openers() below.
  ChartDataOpenersInstall();
  PositionRecord position;
  position.code = "PP11";
  position.kind = 1;
  position.price = 4500;
  // The two chart calls differ in every argument, so a value carried from one window to the other
  // shows up.
  QWidget* first = Openers().ChartData.GrphShow(2, 1, "PP11GR02", 1, 1, 20070307, 3, -1, position);
  QWidget* second = Openers().ChartData.GrphShow(3, 2, "GR02", 0, 2, 20070308, 1, 2, PositionNone);
  QWidget* scan = Openers().ChartData.SortShow(4, 3, "SI10", 3, 20070309, 5, -1, position);
  ASSERT_EQ(windows_.size(), 3u);
  EXPECT_EQ(first, windows_[0].get());
  EXPECT_EQ(scan, windows_[2].get());

  const GrphOpenArgs& a = windows_[0]->grph;
  // Read only after two later openings: were the values shared, Date would be 20070308 or 20070309
  // here.
  EXPECT_EQ((std::vector<int>{a.Level, a.Span, a.Host, a.Rec, a.Date, a.Tuki, a.Choice}),
            (std::vector<int>{2, 1, 1, 1, 20070307, 3, -1}));
  EXPECT_EQ(a.Codes, "PP11GR02");
  EXPECT_EQ(a.Position, position);
  const GrphOpenArgs& b = static_cast<Opened*>(second)->grph;
  EXPECT_EQ((std::vector<int>{b.Level, b.Span, b.Host, b.Rec, b.Date, b.Tuki, b.Choice}),
            (std::vector<int>{3, 2, 0, 2, 20070308, 1, 2}));
  EXPECT_EQ(b.Position, PositionNone);
  const SortOpenArgs& s = windows_[2]->sort;
  EXPECT_EQ((std::vector<int>{s.Level, s.Span, s.Rec, s.Date, s.Tuki, s.Choice}),
            (std::vector<int>{4, 3, 3, 20070309, 5, -1}));
  EXPECT_EQ(s.Codes, "SI10");
  // The scan left both charts' values alone.
  EXPECT_EQ(windows_[0]->grph.Date, 20070307);
  EXPECT_EQ(windows_[1]->grph.Date, 20070308);
}

TEST_F(Openers_, MenuCaptionsGoThroughTheFrame) {
  std::vector<int> modes;
  // The handler refers to a local vector, so it must not be called after the test body; ResetFrame
  // in the destructor drops it.
  Frame().MenuListSet = [&](int mode) { modes.push_back(mode); };
  GrphMenuList();
  SortMenuList();
  EXPECT_EQ(modes, (std::vector<int>{1, 6}));
}

}  // namespace
