// The bottom strip of the chart window as the user meets it: opened through the opener into
// the frame, at its first size every option box and pattern control lies inside what the
// frame shows, whole and clickable, beside the bottom buttons; maximised it keeps one row.
#include "ChartFixture.h"

#include "Picture.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace zano;

namespace {

class ChartStrip : public test::ChartFixture, public ::testing::WithParamInterface<test::WindowSize> {};

// The room a button's caption has inside it.
int CaptionRoom(const QAbstractButton* b) {
  if (qobject_cast<const QCheckBox*>(b))
    return b->width() - b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) -
           b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
  return b->width() - 4;
}

TEST_P(ChartStrip, EveryControlIsWholeAndWithinReach) {
  test::ChildFrame frame(GetParam().area);
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  QMdiSubWindow* sub = test::ChildFrame::SubOf(w);
  ASSERT_TRUE(sub);
  if (GetParam().maximised) {
    sub->showMaximized();
    test::ChildFrame::Settle();
  }
  QWidget* viewport = frame.area()->viewport();
  auto onArea = [viewport](const QWidget* c) { return QRect(c->mapTo(viewport, QPoint(0, 0)), c->size()); };
  const QRect shown = viewport->rect() & onArea(w);

  auto* strip = w->findChild<QWidget*>(QStringLiteral("PictureMsg_0"));
  ASSERT_TRUE(strip && strip->isVisible());
  std::vector<QWidget*> controls;
  for (QWidget* c : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (c->isVisible()) controls.push_back(c);
  ASSERT_EQ(controls.size(), 8u);  // the pattern list, 削除, 保存 and five option boxes
  for (int i = 0; i < 3; ++i) controls.push_back(w->findChild<QWidget*>(QStringLiteral("CommandEsc_%1").arg(i)));

  for (std::size_t i = 0; i < controls.size(); ++i) {
    QWidget* c = controls[i];
    const std::string name = c->objectName().toStdString();
    EXPECT_TRUE(shown.contains(onArea(c))) << name;
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(onArea(c).intersects(onArea(controls[j]))) << name << " " << controls[j]->objectName().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(c))
      EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))), CaptionRoom(b)) << name;
    // Nothing lies over it: a click at its middle lands on it.
    const QPoint middle = c->rect().center();
    QWidget* hit = w->childAt(c->mapTo(w, middle));
    EXPECT_TRUE(hit == c || c->isAncestorOf(hit)) << name;
  }
  // The chart area ends above the strip.
  EXPECT_LE(w->findChild<QWidget*>(QStringLiteral("Grph0"))->geometry().bottom(), strip->geometry().top());
  // Wide enough, the strip keeps its single row.
  if (GetParam().maximised) EXPECT_EQ(strip->height(), 24);

  // 前年比較 reached by a click draws last year's bars over the price panel.
  auto* previous = w->findChild<QCheckBox*>(QStringLiteral("CheckNAZO"));
  ASSERT_TRUE(previous && previous->isEnabled());
  const QImage before = w->Panel(1)->picture().image().copy();
  QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
  test::ChildFrame::Settle();
  EXPECT_TRUE(previous->isChecked());
  EXPECT_NE(w->Panel(1)->picture().image(), before);
  delete w;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChartStrip,
                         ::testing::Values(test::WindowSize{"first size", test::ChildFrame::kFirstArea, false},
                                           test::WindowSize{"maximised", QSize(1270, 900), true}));

}  // namespace
