// What a redraw of part of the chart leaves on the chart area: after overlay mode the
// panels of the chart's own settings, and after a price-only redraw the lower panels'
// legends. Each is compared with a full redraw of the same chart.
#include "ChartFixture.h"

#include "Picture.h"
#include "settings/ChartSettings.h"

#include <QCheckBox>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zano;

namespace {

// The panels' places and the chart area's picture, as the user sees them.
struct Shown {
  std::array<QRect, 4> panels;
  QImage area;
};

// Pixels drawn in one picture and left in the back colour in the other. A value the
// cursor readout writes again over itself only darkens the edges of its glyphs, while a
// lost legend or a scale too many changes what is drawn at all.
int InkDifferences(const QImage& a, const QImage& b, const QColor& back) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) != back.rgb()) != (b.pixel(x, y) != back.rgb());
  return n;
}

Shown ShownOf(FormGrph* w) {
  Shown s;
  for (int i = 1; i <= 3; ++i)
    s.panels[static_cast<std::size_t>(i)] = w->Panel(i)->isVisible() ? w->Panel(i)->geometry() : QRect();
  s.area = w->ChartCells().picture().image();
  return s;
}

struct RedrawCommand {
  const char* what;
  std::function<void(FormGrph*)> run;
};

void PrintTo(const RedrawCommand& c, std::ostream* os) { *os << c.what; }

class ChartLayoutAfterOverlay : public test::ChartFixture, public ::testing::WithParamInterface<RedrawCommand> {};

// 東京金 keeps all three panels, 日経２２５先物 the price panel alone. Overlay mode on (page 2
// F5) over the two selected products, the next product (End), off ("+"), the next product
// (End): the command draws the panels 日経２２５先物's settings give, as a full redraw does.
TEST_P(ChartLayoutAfterOverlay, DrawsTheChartsOwnPanels) {
  LineRec working;
  ASSERT_TRUE(LineWriteScale(0, test::kGold, 1, 3, 0, 0, 0, 0, working));
  ASSERT_TRUE(LineWriteScale(0, test::kNikkei, 1, 0, 0, 0, 0, 0, working));
  CodeTable& codes = Codes();
  codes.CodeBlocks = std::max(codes.CodeBlocks, 1);
  codes.CodeMarks.assign(static_cast<std::size_t>(codes.CodeBlocks) * 400 + 1, 0);
  codes.CodeMarks[test::kGold] = 1;
  codes.CodeMarks[test::kNikkei] = 2;
  codes.CodeMarks[0] = 2;
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->state().layout, 7);
  QTest::keyClick(w, Qt::Key_F10);
  QTest::keyClick(w, Qt::Key_F5);
  ASSERT_TRUE(w->state().overlay);
  QTest::keyClick(w, Qt::Key_End);
  QTest::keyClick(w, Qt::Key_Plus);
  ASSERT_FALSE(w->state().overlay);
  QTest::keyClick(w, Qt::Key_End);
  ASSERT_EQ(w->state().product, test::kNikkei);
  EXPECT_EQ(w->state().layout, 1);
  GetParam().run(w);
  const Shown after = ShownOf(w);
  w->Redraw(7, true);
  const Shown full = ShownOf(w);
  EXPECT_EQ(w->state().layout, 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(after.panels[static_cast<std::size_t>(i)], full.panels[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(InkDifferences(after.area, full.area, w->state().palette.Back), 0);
  delete w;
  codes.CodeMarks.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ChartLayoutAfterOverlay,
    ::testing::Values(RedrawCommand{"前年比較", [](FormGrph* w) { w->findChild<QCheckBox*>(QStringLiteral("CheckNAZO"))->click(); }},
                      RedrawCommand{"時系列", [](FormGrph* w) { w->findChild<QCheckBox*>(QStringLiteral("Check3"))->click(); }},
                      RedrawCommand{"lower panels", [](FormGrph* w) { w->Redraw(6); }},
                      RedrawCommand{"full", [](FormGrph* w) { w->Redraw(7); }}));

class ChartLegendsAfterAPriceRedraw : public test::ChartFixture, public ::testing::WithParamInterface<int> {};

// The price panel redrawn alone (as after OK in the 移動平均線 panel): the lower panels'
// legends and scale labels stay as a full redraw drew them, with the 指数 panel above the
// 売買 panel, or either alone.
TEST_P(ChartLegendsAfterAPriceRedraw, KeepEveryLowerLegend) {
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  ChartState& s = w->state();
  s.layout = GetParam();
  s.words[12] = 0x80 | 1 | 0x200;  // ＲＣＩ first in 指数
  s.words[5] = 0x80 | 1;           // 出来高 first in 売買
  w->Redraw(7);
  const int below = w->Panel(1)->geometry().bottom() + 1;
  const QImage area = w->ChartCells().picture().image();
  const QImage full = area.copy(0, below, area.width(), area.height() - below);
  w->Redraw(1);
  const QImage after = w->ChartCells().picture().image();
  EXPECT_EQ(InkDifferences(after.copy(0, below, after.width(), after.height() - below), full, s.palette.Back), 0);
  delete w;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ChartLegendsAfterAPriceRedraw, ::testing::Values(3, 5, 7));

}  // namespace

