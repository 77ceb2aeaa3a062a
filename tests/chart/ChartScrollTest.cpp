// The scroll bar under the chart, in the frame at its first size, as the user works it:
// the oldest bars lie at its left end and the newest at its right, so its arrows, the
// clicks either side of its thumb and a drag of the thumb go the way they point; the
// wheel over it and the chart's keys keep their way.
#include "ChartFixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <vector>

#include <gtest/gtest.h>

using namespace zano;

namespace {

class ChartScroll : public test::ChartFixture {
 protected:
  // Where a part of the bar stands, as the style draws it now.
  static QRect Part(const QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_All;
    o.orientation = bar->orientation();
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    o.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, bar);
  }
  static void Wheel(QScrollBar* bar, int dy) {
    const QPointF at = QRectF(bar->rect()).center();
    QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(bar, &e);
    test::ChildFrame::Settle();
  }
};

TEST_F(ChartScroll, TheBarGoesTheWayItsPartsPoint) {
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  ChartState& s = w->state();
  auto* bar = w->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
  ASSERT_TRUE(bar);
  ASSERT_TRUE(bar->isVisible());
  ASSERT_TRUE(bar->isEnabled());
  ASSERT_EQ(s.scroll, 0);
  const int newestLast = s.lastShown, newestFirst = s.firstShown;
  const int shown = bar->pageStep(), small = bar->singleStep();
  ASSERT_EQ(small, 6 * s.zoom);
  const int oldest = bar->minimum();
  ASSERT_LT(oldest, -shown) << "the store holds more than two pages of bars";
  ASSERT_GT(oldest, -2 * shown);
  // The chart shows the bars the offset says: the range moves by the offset.
  const auto showsOffset = [&](int offset) {
    EXPECT_EQ(s.scroll, offset);
    EXPECT_EQ(bar->value(), offset);
    EXPECT_EQ(s.lastShown, newestLast + offset);
    EXPECT_EQ(s.firstShown, newestFirst + offset);
  };
  const auto thumb = [&] { return Part(bar, QStyle::SC_ScrollBarSlider); };
  const QRect groove = Part(bar, QStyle::SC_ScrollBarGroove);
  const auto click = [&](QStyle::SubControl part) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, Part(bar, part).center());
    test::ChildFrame::Settle();
  };

  // The newest bars: the thumb at the right end, where ▶ has nowhere to go.
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(thumb().right(), groove.right());
  click(QStyle::SC_ScrollBarAddLine);
  showsOffset(0);

  // ◀: older bars, the thumb to the left.
  click(QStyle::SC_ScrollBarSubLine);
  showsOffset(-small);
  EXPECT_LT(thumb().right(), groove.right());
  // ▶: newer again.
  click(QStyle::SC_ScrollBarAddLine);
  showsOffset(0);
  // Left of the thumb a page older (at most to the oldest bars, the thumb at the left
  // end), right of it a page newer.
  click(QStyle::SC_ScrollBarSubPage);
  showsOffset(-shown);
  const QRect paged = thumb();
  EXPECT_LT(paged.right(), groove.right());
  EXPECT_GT(paged.left(), groove.left());
  click(QStyle::SC_ScrollBarSubPage);
  showsOffset(oldest);
  EXPECT_EQ(thumb().left(), groove.left());
  click(QStyle::SC_ScrollBarSubLine);
  showsOffset(oldest);
  click(QStyle::SC_ScrollBarAddPage);
  showsOffset(oldest + shown);
  EXPECT_GT(thumb().left(), groove.left());

  // The thumb dragged right goes to newer bars, dragged left to older ones.
  const auto drag = [&](int dx) {
    const QPoint from = thumb().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    QTest::mouseMove(bar, from + QPoint(dx, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(dx, 0));
    test::ChildFrame::Settle();
  };
  drag(groove.width());
  showsOffset(0);
  EXPECT_EQ(thumb().right(), groove.right());
  drag(-groove.width() / 4);
  EXPECT_LT(s.scroll, 0);
  showsOffset(s.scroll);
  const int dragged = s.scroll;
  drag(groove.width() / 8);
  EXPECT_GT(s.scroll, dragged);
  EXPECT_LE(s.scroll, 0);
  showsOffset(s.scroll);
  drag(-groove.width());
  showsOffset(oldest);
  EXPECT_EQ(thumb().left(), groove.left());

  // The wheel keeps its way: up to newer bars, down to older ones.
  click(QStyle::SC_ScrollBarAddPage);
  const int before = s.scroll;
  Wheel(bar, 120);
  EXPECT_GT(s.scroll, before);
  showsOffset(s.scroll);
  Wheel(bar, -120);
  showsOffset(before);
  Wheel(bar, -120);
  EXPECT_LT(s.scroll, before);
  showsOffset(s.scroll);
}

// The chart's keys keep their way and the bar follows them.
TEST_F(ChartScroll, TheBarFollowsTheKeys) {
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  ChartState& s = w->state();
  auto* bar = w->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
  ASSERT_TRUE(bar);
  auto* area = w->findChild<QWidget*>(QStringLiteral("Grph0"));
  ASSERT_TRUE(area);
  area->setFocus();
  const QRect groove = Part(bar, QStyle::SC_ScrollBarGroove);
  const auto key = [&](int k, Qt::KeyboardModifiers m = {}) {
    QTest::keyClick(area, static_cast<Qt::Key>(k), m);
    test::ChildFrame::Settle();
  };

  // Shift+BS one bar older, BS one newer, and past the newest bar BS adds empty bars on
  // the right: the thumb stays at the right end.
  key(Qt::Key_Backspace, Qt::ShiftModifier);
  EXPECT_EQ(s.scroll, -1);
  EXPECT_EQ(bar->value(), -1);
  key(Qt::Key_Backspace);
  EXPECT_EQ(s.scroll, 0);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(Part(bar, QStyle::SC_ScrollBarSlider).right(), groove.right());
  key(Qt::Key_Backspace);
  EXPECT_EQ(s.scroll, 1);
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(bar->maximum(), 1);
  EXPECT_EQ(Part(bar, QStyle::SC_ScrollBarSlider).right(), groove.right());
  key(Qt::Key_Backspace, Qt::ShiftModifier);
  ASSERT_EQ(s.scroll, 0);

  // PageDown steps back in time and the thumb goes left; PageUp forward, the thumb right.
  std::vector<int> offsets{0};
  std::vector<int> lefts{Part(bar, QStyle::SC_ScrollBarSlider).left()};
  for (int i = 0; i < 2; ++i) {
    key(Qt::Key_PageDown);
    EXPECT_LT(s.scroll, offsets.back());
    EXPECT_EQ(bar->value(), s.scroll);
    EXPECT_LT(Part(bar, QStyle::SC_ScrollBarSlider).left(), lefts.back());
    offsets.push_back(s.scroll);
    lefts.push_back(Part(bar, QStyle::SC_ScrollBarSlider).left());
  }
  for (int i = 0; i < 2; ++i) {
    key(Qt::Key_PageUp);
    EXPECT_GT(s.scroll, offsets.back());
    EXPECT_EQ(bar->value(), s.scroll);
    EXPECT_GT(Part(bar, QStyle::SC_ScrollBarSlider).left(), lefts.back());
    offsets.push_back(s.scroll);
    lefts.push_back(Part(bar, QStyle::SC_ScrollBarSlider).left());
  }
}

}  // namespace
