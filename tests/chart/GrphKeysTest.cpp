// The chart's key commands: the steps through dates, key modes, layouts and products,
// and what each key asks of its window.
#include "window/GrphKeys.h"

#include "Cp932.h"
#include "StoreFixture.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

TEST(GrphKeys, StepsThroughDatesAndKeyModes) {
  // Bar width 3 on daily bars: three months at a step, across the year.
  EXPECT_EQ(StepChartDate(20070215, 0, 3, false), 20061115);
  EXPECT_EQ(StepChartDate(20061115, 0, 3, true), 20070215);
  EXPECT_EQ(StepChartDate(20070215, 1, 1, false), 20060815);  // weekly: 6 months
  EXPECT_EQ(StepChartDate(20070215, 2, 2, true), 20090215);   // monthly: years
  EXPECT_EQ(StepChartDate(20070215, 3, 1, false), 19970215);  // yearly: 10 years

  const struct {
    int layout, mode;
    bool back;
    int next;
  } cases[] = {{1, 5, false, 1}, {1, 1, true, 5}, {3, 7, false, 1}, {5, 5, false, 8}, {5, 9, false, 1}, {7, 1, true, 9}};
  for (const auto& c : cases) EXPECT_EQ(KeyModeStep(c.mode, c.layout, c.back), c.next) << c.layout << " " << c.mode;
}

TEST(GrphKeys, ThePointersBarAndLabel) {
  ChartState s;
  s.firstShown = 100;
  s.barWidth = 4;
  s.zoom = 2;  // bars start 7 pixels in
  EXPECT_EQ(BarUnderPointer(s, 3), 100);
  EXPECT_EQ(BarUnderPointer(s, 7), 101);
  EXPECT_EQ(BarUnderPointer(s, 2), 99);  // left of the first bar: the chart pages back
  // A whole-number template reads to a tenth; one with decimals reads in its own ticks.
  EXPECT_EQ(cp932ToUtf8(PointerLabel("####.##", "円"_sj, 1234.5678, 20070305)), "1234.57円/03.05(月)");
  EXPECT_EQ(cp932ToUtf8(PointerLabel("####0.00", "円"_sj, 44211.677, 20261216)), "44211.68円/12.16(水)");
  EXPECT_EQ(cp932ToUtf8(PointerLabel("   ####0", "円"_sj, 1234.56, 20070305)), "1234.6円/03.05(月)");
}

class GrphKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    host.redraw = [this](int mask, bool load) {
      redraws.push_back(mask);
      loads += load ? 1 : 0;
    };
    host.indicatorPanel = [this](int n) { panels.push_back(n); };
  }
  ChartState s;
  GrphKeyState k;
  GrphKeyHost host;
  std::vector<int> redraws, panels;
  int loads = 0;
};

TEST_F(GrphKeysTest, LayoutsPeriodsAndTheModeTable) {
  s.layout = 1;
  GrphKey(s, k, KeyCodes.F9, 1, host);  // Shift: backwards
  EXPECT_EQ(s.layout, 7);
  EXPECT_EQ(k.keyMode, 1);
  GrphKey(s, k, KeyCodes.F9, 0, host);
  EXPECT_EQ(s.layout, 1);
  GrphKey(s, k, KeyCodes.F9, 0, host);
  EXPECT_EQ(k.keyMode, 6);  // 標準＋指数

  // Page 2, F1 on the period shown: サヤ's settings instead of a reload.
  s.span = 0;
  k.defaultPage = 2;
  GrphKey(s, k, KeyCodes.F1, 0, host);
  EXPECT_EQ(panels, (std::vector<int>{22}));
  EXPECT_EQ(loads, 0);
  GrphKey(s, k, KeyCodes.F2, 0, host);
  EXPECT_EQ(s.span, 1);
  EXPECT_EQ(loads, 1);

  // Page 1 (Shift shows it from page 2): key mode 2's F2 opens 一目; Ctrl does nothing.
  k.keyMode = 2;
  GrphKey(s, k, KeyCodes.F2, 1, host);
  EXPECT_EQ(panels.back(), 9);
  GrphKey(s, k, KeyCodes.F3, 1 | 2, host);
  EXPECT_EQ(panels.back(), 9);
}

TEST_F(GrphKeysTest, ProductsWrapAndASelectionOfNoneToChartEndsAfterOneRound) {
  test::StoreFixture fx;
  fx.writeMaster({test::CodeEntry::Product("1", "PP11"), test::CodeEntry::Product("1", "PP12"),
                  test::CodeEntry::Product("1", "PP13")},
                 400);
  ASSERT_EQ(CodeTableLoad(false), 400);
  s.product = 1;
  const auto any = [](int) { return true; };
  EXPECT_EQ(StepProduct(s, {}, false, any), 3);  // Home on the first record: the last keyed one
  EXPECT_EQ(StepProduct(s, {}, true, any), 2);
  // A selection of records 3 then 1 (places 2 and 1), none chartable but the current one.
  std::vector<std::int16_t> marks(4, 0);
  marks[0] = 2;
  marks[3] = 1;
  marks[1] = 2;
  EXPECT_EQ(StepProduct(s, marks, true, any), 3);
  EXPECT_EQ(StepProduct(s, marks, true, [](int) { return false; }), 0);

  // Overlay on: the chart is kept, the current one moves to the selection's next product
  // on the same date; off again: alone.
  Codes().CodeMarks = marks;
  s.code = "PP11";
  s.date = 20070305;
  s.openDate = 20070101;
  OverlaySwitch(s);
  EXPECT_TRUE(s.overlay);
  EXPECT_EQ(s.overlayKept.code, "PP11");
  EXPECT_EQ(s.code, "PP13");
  EXPECT_EQ(s.date, 20070305);
  EXPECT_EQ(s.words[0], -1);
  OverlaySwitch(s);
  EXPECT_FALSE(s.overlay);
}

}  // namespace
