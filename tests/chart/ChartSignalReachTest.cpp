// The signal panel at the chart's first size, as the user goes through it: the condition
// editor, then, with the test's results, the automatic search's ranges. Each part's
// controls lie inside it, apart from one another, their captions whole.
#include "ChartFixture.h"

#include "Cp932.h"
#include "WindowReach.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTest>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <set>

using namespace zano;
using namespace zano::literals;

namespace {

class ChartSignalReach : public test::ChartFixture {};

TEST_F(ChartSignalReach, EachRowOfThePanelIsInReachAtTheFirstSize) {
  keep("GrphPP11.ComboLine", "移動平均＋ＲＳＩ"_sj);
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  const auto click = [&](const char* name) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    b->click();
    test::ChildFrame::Settle();
  };
  const auto panel = [&](const char* name) { return w->findChild<QWidget*>(QString::fromLatin1(name)); };
  // Every condition the operator box offers reads whole in it.
  const auto everyOperator = [&] {
    auto* box = w->findChild<QComboBox*>(QStringLiteral("ComboCase"));
    ASSERT_TRUE(box);
    const int was = box->currentIndex();
    for (int i = 0; i < box->count(); ++i) {
      box->setCurrentIndex(i);
      test::CheckCaptionsWhole(panel("PictureSeek"));
    }
    box->setCurrentIndex(was);
  };
  struct Step {
    const char* what;
    const char* click;  // before the look
    const char* shown;  // the part the look is at; none: no look
  };
  // The settings' rows, then with 自動 ticked both the panel and the search's ranges: in
  // the panel, in the window, apart from each other and from the chart's lines.
  const Step steps[] = {
      {"the condition editor", "CommandSign", "PictureSeek"},
      {"the results", "CommandSEEK", "PictureSeek"},
      {"the automatic search", "CheckAuto", "PictureAuto"},
      {"the settings beside the automatic search", nullptr, "PictureSeek"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.click) click(s.click);
    QWidget* part = panel(s.shown);
    ASSERT_TRUE(part && part->isVisible());
    test::CheckControlsInReach(part);
    test::CheckControlsApart(part);
    test::CheckCaptionsWhole(part);
    test::CheckControlsInReach(w);
    test::CheckControlsApart(w);
    if (s.click && std::string(s.click) == "CommandSign") everyOperator();
  }
  // 自動, scrolled into view where the panel scrolls its rows, is what a click there meets,
  // not 記憶 or the search's ranges.
  auto* automatic = w->findChild<QAbstractButton*>(QStringLiteral("CheckAuto"));
  ASSERT_TRUE(automatic && automatic->isChecked());
  auto* view = w->findChild<QScrollArea*>(QStringLiteral("SignView"));
  ASSERT_TRUE(view);
  view->ensureWidgetVisible(automatic, 0, 0);
  QWidget* hit = w->childAt(automatic->mapTo(w, automatic->rect().center()));
  EXPECT_TRUE(hit == automatic || automatic->isAncestorOf(hit)) << (hit ? hit->objectName().toStdString() : "");
  // The automatic search's panel stands inside the window, clear of the settings row.
  QWidget* autoPanel = panel("PictureAuto");
  EXPECT_TRUE(w->rect().contains(QRect(autoPanel->mapTo(w, QPoint(0, 0)), autoPanel->size())));
  // The search runs: its list shows its head and the best run whole, above its scroll bar.
  click("CommandAuto");
  auto* start = w->findChild<QPushButton*>(QStringLiteral("CommandAuto"));
  ASSERT_TRUE(test::ChildFrame::RunUntil([&] { return start->text() == QStringLiteral("検索開始"); }, 20000));
  auto* list = w->findChild<QListWidget*>(QStringLiteral("ListSign"));
  ASSERT_TRUE(list && list->isVisible());
  ASSERT_GE(list->count(), 2);
  EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("年月日")));
  list->scrollToTop();
  for (int row = 0; row < 2; ++row) {
    const QRect at = list->visualItemRect(list->item(row));
    EXPECT_TRUE(at.top() >= 0 && at.bottom() <= list->viewport()->rect().bottom())
        << "row " << row << " at " << at.y() << "+" << at.height() << " of a view " << list->viewport()->height() << " high";
  }
  test::CheckControlsInReach(w);
  delete w;
}

// The threshold test's panel (","): every operator and link it offers reads whole in its box,
// the second conditions shown too, each box in reach and apart from the others.
TEST_F(ChartSignalReach, TheThresholdPanelShowsItsOperatorsWhole) {
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Comma);
  test::ChildFrame::Settle();
  QWidget* panel = w->findChild<QWidget*>(QStringLiteral("PictureTest"));
  ASSERT_TRUE(panel && panel->isVisible());
  for (const char* link : {"ComboEndMin", "ComboEndMax"}) {
    auto* box = panel->findChild<QComboBox*>(QString::fromLatin1(link));
    ASSERT_TRUE(box);
    box->setCurrentIndex(box->count() - 1);  // または: both conditions shown
  }
  test::ChildFrame::Settle();
  for (QComboBox* box : panel->findChildren<QComboBox*>()) {
    SCOPED_TRACE(box->objectName().toStdString());
    const int was = box->currentIndex();
    for (int i = 0; i < box->count(); ++i) {
      box->setCurrentIndex(i);
      EXPECT_EQ(test::CaptionsCut(panel), "") << i;
    }
    box->setCurrentIndex(was);
  }
  test::CheckControlsInReach(w);
  test::CheckControlsApart(panel);
  delete w;
}

}  // namespace

namespace {

// The chart area's panels opened one after the other by their keys, the keys back on the
// chart before each (as a click on it gives them), or by ticking line 1 in the indicator
// settings panel (the threshold panel under it): the panel opened is shown whole in the
// chart area and no two panels shown stand over each other. At the first size the area
// has no room for two, and the panel that was open closes; maximised they stand beside or
// below one another.
TEST_F(ChartSignalReach, PanelsOpenedOneAfterAnotherStandApart) {
  struct Key {
    Qt::Key key;
    const char* panel;  // the panel it opens
    const char* tick;   // instead of the key, the box of the indicator settings panel ticked
  };
  const Key indicators{Qt::Key_F3, "PictureMenu", nullptr}, scale{Qt::Key_Period, "PictureSize", nullptr},
      threshold{Qt::Key_Comma, "PictureTest", nullptr}, lineOne{Qt::Key_unknown, "PictureTest", "Check1_1"};
  const std::vector<std::vector<Key>> sequences = {
      {indicators, threshold}, {threshold, indicators},        {scale, indicators},
      {indicators, scale},     {scale, threshold},             {threshold, scale},
      {indicators, scale, threshold}, {indicators, lineOne},   {scale, indicators, lineOne},
  };
  for (const bool maximised : {false, true}) {
    for (const auto& keys : sequences) {
      SCOPED_TRACE(maximised ? "maximised" : "at the first size");
      test::ChildFrame frame(maximised ? QSize(1270, 900) : test::ChildFrame::kFirstArea);
      FormGrph* w = OpenInFrame(frame, test::kGold);
      ASSERT_TRUE(w);
      if (maximised) test::ChildFrame::SubOf(w)->showMaximized();
      test::ChildFrame::Settle();
      QWidget* area = w->findChild<QWidget*>(QStringLiteral("Grph0"));
      ASSERT_TRUE(area);
      std::string done;
      std::set<std::string> opened;
      for (const Key& k : keys) {
        done += (k.tick ? std::string(k.tick) : QKeySequence(k.key).toString().toStdString()) + " ";
        SCOPED_TRACE(done);
        if (k.tick) {
          auto* box = area->findChild<QAbstractButton*>(QString::fromLatin1(k.tick));
          ASSERT_TRUE(box && box->isVisible());
          // The indicator's stored lines may have it ticked: a click unticks it first.
          for (int click = box->isChecked() ? 2 : 1; click > 0; --click) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            test::ChildFrame::Settle();
          }
          ASSERT_TRUE(box->isChecked());
        } else {
          area->setFocus();
          QTest::keyClick(area, k.key);
        }
        test::ChildFrame::Settle();
        auto* panel = area->findChild<QWidget*>(QString::fromLatin1(k.panel));
        ASSERT_TRUE(panel && panel->isVisible());
        EXPECT_TRUE(area->rect().contains(panel->geometry())) << k.panel;
        // Where the area has room, the threshold panel hangs under the settings panel.
        if (k.tick && maximised) {
          const QWidget* menu = area->findChild<QWidget*>(QStringLiteral("PictureMenu"));
          EXPECT_EQ(panel->pos(), QPoint(menu->x(), menu->geometry().bottom()));
        }
        std::vector<QWidget*> shown;
        for (const char* name : {"PictureMenu", "PictureSize", "PictureTest"})
          if (auto* p = area->findChild<QWidget*>(QString::fromLatin1(name)); p && p->isVisible()) shown.push_back(p);
        for (std::size_t i = 0; i < shown.size(); ++i) {
          for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(shown[i]->geometry().adjusted(1, 1, -1, -1).intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " over " << shown[j]->objectName().toStdString();
        }
        // Maximised, every panel opened stays open beside the others; at the first size
        // the chart area holds one of them.
        opened.insert(k.panel);
        EXPECT_EQ(shown.size(), maximised ? opened.size() : 1u);
        test::CheckControlsApart(w);
        test::CheckControlsInReach(w);
      }
      delete w;
    }
  }
}

}  // namespace
