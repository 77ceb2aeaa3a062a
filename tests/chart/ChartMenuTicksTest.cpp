// The frame's chart menus stay ticked as the active chart's settings stand, whichever way
// the settings were read: the next menu choice then switches exactly the item chosen.
#include "ChartFixture.h"

#include "window/GrphMenus.h"
#include "windows/FormHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace zano;

namespace {

class ChartMenuTicksTest : public test::ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    Frame().MenuTick = [this](const std::string& item) { return ticks[item]; };
    Frame().SetMenuTick = [this](const std::string& item, bool on) { ticks[item] = on; };
    Frame().GrphPop = [this] { ticks["GrphPopLine_0"] = !ticks["GrphPopLine_0"]; };  // 時空上昇アングル
  }
  void TearDown() override {
    Frame().MenuTick = nullptr;
    Frame().SetMenuTick = nullptr;
    Frame().GrphPop = nullptr;
    Frame().ChartMenuChanged = nullptr;
    ChartFixture::TearDown();
  }
  // The user chooses a chart item of the frame's menu: the frame flips its tick and tells
  // the active chart.
  void Choose(const std::string& item) {
    ticks[item] = !ticks[item];
    ASSERT_TRUE(Frame().ChartMenuChanged);
    Frame().ChartMenuChanged();
  }
  void ExpectTicksAsDrawn(const ChartState& s) {
    for (const MenuIndicator& m : GrphMenuTable()) EXPECT_EQ(ticks[m.item], s.Shown(m.indicator)) << m.item;
  }

  std::map<std::string, bool> ticks;
};

struct SettingsPath {
  const char* what;
  std::function<void(FormGrph*)> run;
};

void PrintTo(const SettingsPath& p, std::ostream* os) { *os << p.what; }

class ChartMenuTicksPaths : public ChartMenuTicksTest, public ::testing::WithParamInterface<SettingsPath> {};

// Before the path the ticks are put out of line on purpose (as another chart left them);
// after it they equal the chart's indicators, and a menu choice (ＲＳＩ) switches ＲＳＩ and
// nothing else.
TEST_P(ChartMenuTicksPaths, TicksFollowEveryReadOfTheSettings) {
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  ChartState& s = w->state();
  ExpectTicksAsDrawn(s);
  for (const MenuIndicator& m : GrphMenuTable()) ticks[m.item] = !s.Shown(m.indicator);
  GetParam().run(w);
  ExpectTicksAsDrawn(s);
  std::array<bool, 36> before{};
  for (int n = 1; n <= 35; ++n) before[static_cast<std::size_t>(n)] = s.Shown(n);
  Choose("MenuLine22_1");
  for (int n = 1; n <= 35; ++n) EXPECT_EQ(s.Shown(n), n == 1 ? !before[1] : before[static_cast<std::size_t>(n)]) << n;
  ExpectTicksAsDrawn(s);
  delete w;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChartMenuTicksPaths,
    ::testing::Values(
        SettingsPath{"pattern box",
                     [](FormGrph* w) {
                       auto* combo = w->findChild<QComboBox*>(QStringLiteral("ComboLine"));
                       ASSERT_TRUE(combo && combo->count() > 1);
                       combo->setCurrentIndex(1);
                       emit combo->activated(1);
                     }},
        SettingsPath{"pattern box, strip hidden",
                     [](FormGrph* w) {
                       auto* combo = w->findChild<QComboBox*>(QStringLiteral("ComboLine"));
                       ASSERT_TRUE(combo && combo->count() > 1);
                       combo->parentWidget()->hide();
                       combo->setCurrentIndex(1);
                       emit combo->activated(1);
                     }},
        SettingsPath{"menu",
                     [](FormGrph* w) {
                       // The frame's tick of 一目均衡表 is taken as the user's choice.
                       (void)w;
                       Frame().ChartMenuChanged();
                     }},
        SettingsPath{"pop-up",
                     [](FormGrph* w) {
                       QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("Grph0")), Qt::RightButton, {},
                                         w->Panel(1)->geometry().center());
                     }},
        SettingsPath{"period",
                     [](FormGrph* w) {
                       QTest::keyClick(w, Qt::Key_F10);
                       QTest::keyClick(w, Qt::Key_F2);  // weekly bars
                       QTest::keyClick(w, Qt::Key_F10);
                       ASSERT_EQ(w->state().span, 1);
                     }},
        SettingsPath{"date",
                     [](FormGrph* w) {
                       QTest::keyClick(w, Qt::Key_F10);
                       QTest::keyClick(w, Qt::Key_F8);
                       auto* box = w->findChild<QWidget*>(QStringLiteral("PictureDate"));
                       ASSERT_TRUE(box);
                       box->findChild<QLineEdit*>(QStringLiteral("DateText"))->setText(QStringLiteral("20250228"));
                       box->findChild<QPushButton*>(QStringLiteral("DateOK"))->click();
                       QTest::keyClick(w, Qt::Key_F10);
                       ASSERT_EQ(w->state().date, 20250228);
                     }},
        SettingsPath{"更新", [](FormGrph* w) {
                       w->findChild<QPushButton*>(QStringLiteral("CommandEsc_2"))->click();
                     }}));

}  // namespace
