// The comparison table and the date labels on the chart as the program opens it: only
// between bars that carry prices, and inside the price panel.
#include "ChartFixture.h"

#include "settings/ChartSettings.h"
#include "window/GrphMenus.h"
#include "windows/FormHelpers.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace zano;

namespace {

class ChartTableTest : public test::ChartFixture {
 protected:
  // 東京金 with all three panels, at the frame's first size.
  FormGrph* OpenAllPanels(test::ChildFrame& frame) {
    LineRec working;
    EXPECT_TRUE(LineWriteScale(0, test::kGold, 1, 3, 0, 0, 0, 0, working));
    return OpenInFrame(frame, test::kGold);
  }
  static QLabel* Row(FormGrph* w, int i) { return w->findChild<QLabel*>(QStringLiteral("Label2_%1").arg(i)); }
  static bool AnyRowShown(FormGrph* w) {
    for (int i = 0; i < 7; ++i)
      if (Row(w, i)->isVisible()) return true;
    return false;
  }
};

// The reference on the last bar, the cursor moved on to the dates to come: no comparison
// with a price of 0; back on a bar the table returns.
TEST_F(ChartTableTest, NoComparisonWithADateToCome) {
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  ChartState& s = w->state();
  ASSERT_EQ(s.cursor, s.bars.BarLast);
  ASSERT_GT(s.lastShown, s.bars.BarLast);
  QTest::keyClick(w, Qt::Key_Left);
  QTest::keyClick(w, Qt::Key_Return);
  ASSERT_NE(s.referenceDate, 0);
  QTest::keyClick(w, Qt::Key_Right);
  EXPECT_TRUE(AnyRowShown(w));
  QTest::keyClick(w, Qt::Key_Right);
  ASSERT_GT(s.cursor, s.bars.BarLast);
  EXPECT_FALSE(AnyRowShown(w));
  QTest::keyClick(w, Qt::Key_Left);
  EXPECT_TRUE(AnyRowShown(w));
  delete w;
}

// Beside the last bar the date labels turn to its left rather than reach over the right
// scale; the table's rows stay inside the short price panel of three panels. The
// reference's date on the cursor's bar has no place there clear of the cursor's and the
// table: it is left out rather than laid over them.
TEST_F(ChartTableTest, LabelsAndTableStayInsideThePricePanel) {
  test::ChildFrame frame;
  FormGrph* w = OpenAllPanels(frame);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->state().layout, 7);
  QTest::keyClick(w, Qt::Key_Return);  // the reference on the last bar
  ASSERT_NE(w->state().referenceDate, 0);
  const QRect panel = w->Panel(1)->geometry();
  auto* cursor = w->findChild<QLabel*>(QStringLiteral("Label1_0"));
  ASSERT_TRUE(cursor && cursor->isVisible());
  for (const char* name : {"Label1_0", "Label1_3"}) {
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_TRUE(l);
    if (!l->isVisible()) continue;
    EXPECT_LE(l->geometry().right(), panel.right()) << name;
    EXPECT_TRUE(panel.contains(l->geometry())) << name;
    if (l != cursor) EXPECT_FALSE(l->geometry().intersects(cursor->geometry())) << name;
  }
  int shown = 0;
  for (int i = 0; i < 7; ++i) {
    QLabel* l = Row(w, i);
    if (!l->isVisible()) continue;
    ++shown;
    EXPECT_TRUE(panel.contains(l->geometry())) << i;
  }
  EXPECT_GT(shown, 0);
  delete w;
}

// An indicator's settings panel opened from the frame's menu (設定を表示する) stays over the
// comparison table when the marks are placed again.
TEST_F(ChartTableTest, ASettingsPanelStaysOverTheTable) {
  std::map<std::string, bool> ticks;
  Frame().MenuTick = [&](const std::string& item) { return ticks[item]; };
  Frame().SetMenuTick = [&](const std::string& item, bool on) { ticks[item] = on; };
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  QTest::keyClick(w, Qt::Key_Left);
  QTest::keyClick(w, Qt::Key_Return);
  ticks["MenuGrphMode_3"] = true;
  const bool rsi = ticks["MenuLine22_1"];
  ticks["MenuLine22_1"] = !rsi;
  if (rsi) {  // shown already: off, then on again opens its panel
    Frame().ChartMenuChanged();
    ticks["MenuLine22_1"] = true;
  }
  Frame().ChartMenuChanged();
  auto* settings = w->findChild<QWidget*>(QStringLiteral("PictureMenu"));
  ASSERT_TRUE(settings && settings->isVisible());
  w->Redraw(1);  // the marks are placed again
  const QObjectList& order = settings->parentWidget()->children();
  const auto at = [&](QObject* o) { return order.indexOf(o); };
  for (int i = 0; i < 7; ++i) EXPECT_LT(at(Row(w, i)), at(settings)) << i;
  delete w;
  Frame().MenuTick = nullptr;
  Frame().SetMenuTick = nullptr;
  Frame().ChartMenuChanged = nullptr;
}

}  // namespace
