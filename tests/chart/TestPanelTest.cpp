// The chart window's threshold test panel: its boxes, where it opens, the rule the pass
// evaluates and 検索開始 with the best places ticked in the settings panel.
#include "ChartFixture.h"

#include "Cp932.h"
#include "Seams.h"
#include "window/IndexMenuPanel.h"
#include "window/TestPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QFocusEvent>
#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

constexpr int kRsi = 1, kPercentR = 15;

class TestPanelTest : public test::ChartFixture {
 protected:
  template <typename T = QWidget>
  static T* Find(QWidget* w, const QString& name) {
    T* found = w->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  static std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(qStringToCp932(list->item(i)->text()));
    return items;
  }
  std::vector<QString> told;
  void Listen() {
    setMessageHandler([this](const MessageRequest& r) {
      told.push_back(r.text);
      return 1;
    });
  }
  void TearDown() override {
    setMessageHandler(nullptr);
    test::ChartFixture::TearDown();
  }
  // The settings panel on `indicator` with line 1 ticked, which opens the test panel.
  static TestPanel* OpenOn(FormGrph* w, int indicator) {
    auto* menu = Find<IndexMenuPanel>(w, QStringLiteral("PictureMenu"));
    menu->MenuShow(indicator);
    auto* line1 = Find<QCheckBox>(menu, QStringLiteral("Check1_1"));
    if (line1->isChecked()) line1->click();
    line1->click();
    return Find<TestPanel>(w, QStringLiteral("PictureTest"));
  }
};

// The boxes: defaults, the second condition shown by its link, and the hidden buy
// thresholds that follow the sell ones.
TEST_F(TestPanelTest, BoxesFollowTheirLinksAndTheBuyThresholdsCopyTheSellOnes) {
  QWidget host;
  host.resize(600, 400);
  host.show();
  auto* panel = new TestPanel(&host);
  panel->show();
  const ThresholdRule r = panel->Rule();
  EXPECT_EQ(r.cases[0], 1);  // が次の数値を超える(>)
  EXPECT_EQ(r.cases[4], 4);  // が次の数値未満(<)
  EXPECT_EQ(r.cases[2], 0);
  EXPECT_EQ(r.cases[6], 0);
  EXPECT_EQ(r.texts[0], "#1");
  EXPECT_EQ(r.texts[1], "#2");
  EXPECT_EQ(r.texts[4], "30");
  EXPECT_EQ(r.texts[6], "70");
  auto* caseMin = Find<QComboBox>(panel, QStringLiteral("ComboCaseMin_0"));
  EXPECT_EQ(qStringToCp932(caseMin->itemText(8)), "が値がある(<> null)"_sj);

  auto* second = Find<QComboBox>(panel, QStringLiteral("ComboCaseMin_1"));
  auto* label = Find<QLabel>(panel, QStringLiteral("LabelTestMin"));
  EXPECT_FALSE(second->isVisible());
  auto* end = Find<QComboBox>(panel, QStringLiteral("ComboEndMin"));
  for (const auto& [link, shown] : std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {3, true}, {0, false}}) {
    end->setCurrentIndex(link);
    EXPECT_EQ(second->isVisible(), shown) << link;
    EXPECT_EQ(label->isVisible(), shown) << link;
  }
  // The buy row has no threshold boxes of its own on screen.
  auto* buyThreshold = Find<QLineEdit>(panel, QStringLiteral("TextTestMax_0"));
  EXPECT_FALSE(buyThreshold->isVisible());
  auto* threshold = Find<QLineEdit>(panel, QStringLiteral("TextTestMin_0"));
  threshold->setText(QStringLiteral("25"));
  QFocusEvent lost(QEvent::FocusOut);
  QApplication::sendEvent(threshold, &lost);
  EXPECT_EQ(buyThreshold->text(), QStringLiteral("25"));
  EXPECT_EQ(panel->Rule().texts[6], "25");

  // Loaded and stored through the condition tables; an operator outside its list leaves
  // the box as it was.
  DaysTables t;
  ThresholdRule in = ThresholdDefaults();
  in.cases[2] = 3;
  in.cases[1] = 4;
  in.texts[1] = "%K";
  in.Into(t, kRsi);
  t.Case[4][kRsi] = 12;
  panel->Load(t, kRsi);
  EXPECT_TRUE(second->isVisible());
  DaysTables out;
  panel->Store(out, kRsi);
  EXPECT_EQ(out.Case[2][kRsi], 3);
  EXPECT_EQ(out.Case[1][kRsi], 4);
  EXPECT_EQ(out.Case[4][kRsi], 4);
  EXPECT_EQ(out.CaseText[1][kRsi], "%K");

  panel->ShowResults({"*", "a", "b"});
  EXPECT_EQ(Items(Find<QListWidget>(panel, QStringLiteral("ListTest_0"))), (std::vector<std::string>{"b", "a", "*"}));
}

// "," puts the panel at the top of the chart area; line 1 of the settings panel puts it
// below that panel and ｷｬﾝｾﾙ hides both.
TEST_F(TestPanelTest, TheCommaKeyAndLineOneOpenThePanel) {
  FormGrph* w = Open(test::kGold);
  auto* panel = Find<TestPanel>(w, QStringLiteral("PictureTest"));
  ASSERT_FALSE(panel->isVisible());
  QTest::keyClick(Find(w, QStringLiteral("Grph0")), Qt::Key_Comma);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->y(), 0);
  panel->hide();

  OpenOn(w, kRsi);
  auto* menu = Find<IndexMenuPanel>(w, QStringLiteral("PictureMenu"));
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->geometry(), menu->TestPlace(panel->height()));
  Find<QPushButton>(menu, QStringLiteral("CommandMenuEsc"))->click();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(menu->isVisible());
  delete w;
}

// In result mode every pass evaluates the stored rule of a shown indicator and lists its
// trades; the settings panel shows that listing.
TEST_F(TestPanelTest, ThePassListsTheStoredRuleOfTheIndicator) {
  FormGrph* w = Open(test::kGold);
  ThresholdRule rule = ThresholdDefaults();
  rule.cases[2] = rule.cases[6] = 1;
  rule.Into(w->state().days, kRsi);
  // The indicator panel in the layout.
  if (!(w->state().layout & 2)) QTest::keyClick(Find(w, QStringLiteral("Grph0")), Qt::Key_F9);
  Find<QPushButton>(w, QStringLiteral("CommandSign"))->click();
  Find<QPushButton>(w, QStringLiteral("CommandSEEK"))->click();
  TestPanel* panel = OpenOn(w, kRsi);
  auto* menu = Find<IndexMenuPanel>(w, QStringLiteral("PictureMenu"));
  auto* shown = Find<QCheckBox>(menu, QStringLiteral("Check1_0"));
  if (!shown->isChecked()) shown->click();
  Find<QPushButton>(menu, QStringLiteral("CommandMenuDraw"))->click();
  ASSERT_TRUE(w->state().layout & 2);
  const std::vector<std::string> rows = Items(Find<QListWidget>(panel, QStringLiteral("ListTest_0")));
  ASSERT_GE(rows.size(), 3u) << "an RSI under 30 or over 70 within 250 days";
  EXPECT_EQ(rows[0].substr(0, 14), "年月日 Signal("_sj);
  EXPECT_EQ(rows.back(), "*");
  int marked = 0;
  const ChartState& s = w->state();
  for (int b = s.bars.BarFirst; b <= s.bars.BarLast; ++b) marked += w->tables().signMarks.At(b, 1, kRsi) != 0;
  EXPECT_GT(marked, 0);
  delete w;
}

// 検索開始 stores the boxes, ticks the best places in the settings panel (not saved), hides
// its work picture and shows the listing; for an indicator it does not search, it says
// so and ticks nothing.
TEST_F(TestPanelTest, SearchTicksTheBestPlacesOrSaysItDoesNotApply) {
  Listen();
  FormGrph* w = Open(test::kGold);
  TestPanel* panel = OpenOn(w, kRsi);
  auto* menu = Find<IndexMenuPanel>(w, QStringLiteral("PictureMenu"));
  Find<QComboBox>(panel, QStringLiteral("ComboEndMin"))->setCurrentIndex(1);
  Find<QComboBox>(panel, QStringLiteral("ComboEndMax"))->setCurrentIndex(1);
  Find<QPushButton>(panel, QStringLiteral("Command4"))->click();
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(w->state().days.Case[2][kRsi], 1);
  int ticked = 0;
  for (int k = 2; k <= 16; ++k) ticked += Find<QCheckBox>(menu, QStringLiteral("Check1_%1").arg(k))->isChecked();
  EXPECT_EQ(ticked, 1) << "mode 1 picks one period";
  EXPECT_FALSE(Find(w, QStringLiteral("Grph_0"))->isVisible());
  EXPECT_FALSE(Items(Find<QListWidget>(panel, QStringLiteral("ListTest_0"))).empty());

  OpenOn(w, kPercentR);
  Find<QComboBox>(panel, QStringLiteral("ComboEndMin"))->setCurrentIndex(1);
  Find<QPushButton>(panel, QStringLiteral("Command4"))->click();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(Items(Find<QListWidget>(panel, QStringLiteral("ListTest_0"))).empty());
  delete w;
}

}  // namespace
