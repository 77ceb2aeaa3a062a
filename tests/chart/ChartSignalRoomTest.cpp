// The signal panel takes its room from the chart area. Opened as the user opens it, with
// 東京金 showing both lower panels, it leaves the price panel its fewest rows (the lower
// panels give way for the time being), the test's summary figures inside the window and
// the operands of every panel; closed, the chart is as it was.
#include "ChartFixture.h"

#include "Cp932.h"
#include "Picture.h"
#include "panels/SignSummary.h"
#include "settings/ChartSettings.h"

#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

class ChartSignalRoom : public test::ChartFixture, public ::testing::WithParamInterface<test::WindowSize> {
 protected:
  static QPushButton* Button(FormGrph* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromUtf8(name));
  }
  static void Click(FormGrph* w, const char* name) {
    Button(w, name)->click();
    test::ChildFrame::Settle();
  }
  static std::array<QRect, 4> Panels(FormGrph* w) {
    std::array<QRect, 4> r;
    for (int i = 1; i <= 3; ++i) r[static_cast<std::size_t>(i)] = w->Panel(i)->isVisible() ? w->Panel(i)->geometry() : QRect();
    return r;
  }
  static QStringList Operands(FormGrph* w) {
    auto* box = w->findChild<QComboBox*>(QStringLiteral("ComboCode"));
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
  // The layout the product's settings file keeps for daily bars.
  static int StoredLayout(int product) {
    ChartState s;
    s.product = product;
    GrphSettingsRead(s);
    return s.layout;
  }
};

TEST_P(ChartSignalRoom, ThePricePanelKeepsItsRowsAndTheSummaryItsFigures) {
  LineRec working;
  ASSERT_TRUE(LineWriteScale(0, test::kGold, 1, 3, 0, 0, 0, 0, working));  // 標準＋指数＋売買
  keep("GrphPP11.ComboLine", "移動平均＋ＲＳＩ"_sj);  // rules that trade within the sample
  test::ChildFrame frame(GetParam().area);
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  QMdiSubWindow* sub = test::ChildFrame::SubOf(w);
  ASSERT_TRUE(sub);
  if (GetParam().maximised) {
    sub->showMaximized();
    test::ChildFrame::Settle();
  }
  ASSERT_EQ(w->state().layout, 7);
  const std::array<QRect, 4> before = Panels(w);
  for (int i = 1; i <= 3; ++i) ASSERT_FALSE(before[static_cast<std::size_t>(i)].isNull()) << i;
  const QStringList operands = Operands(w);
  ASSERT_FALSE(operands.isEmpty());
  auto* area = w->findChild<QWidget*>(QStringLiteral("Grph0"));
  ASSERT_TRUE(area);

  Click(w, "CommandSign");  // the editor
  Click(w, "CommandSEEK");  // the test's results and their summary
  ASSERT_TRUE(w->findChild<QWidget*>(QStringLiteral("ListSign"))->isVisible());
  const int rows = area->height() / CellHeight;
  const bool room = FrameGeometryOf(rows, area->width() / CellWidth, 7, false).priceRows >= kPriceRowsMin;
  // Maximised, the chart keeps every panel as before the signal panel gave way.
  if (GetParam().maximised) EXPECT_TRUE(room);

  // The price panel keeps its fewest rows, inside the chart area.
  QWidget* price = w->Panel(1);
  ASSERT_TRUE(price->isVisible());
  EXPECT_GE(price->height(), kPriceRowsMin * CellHeight);
  EXPECT_TRUE(area->rect().contains(price->geometry()));
  EXPECT_EQ(w->state().folded, room ? 0 : FoldedPanels(rows, 7));
  EXPECT_EQ(w->Panel(3)->isVisible(), room);
  // The settings keep both panels, and the panels laid aside still offer their operands.
  EXPECT_EQ(w->state().layout, 7);
  EXPECT_EQ(StoredLayout(test::kGold), 7);
  EXPECT_EQ(Operands(w), operands);

  // Every figure of the summary is drawn inside the chart area, which lies inside the
  // window, which lies inside the frame's child area.
  EXPECT_TRUE(frame.area()->viewport()->rect().contains(sub->geometry()));
  EXPECT_TRUE(w->rect().contains(area->geometry()));
  // The summary's figures never stand on the cursor readout's price rows: too narrow for
  // them beside it, the chart leaves them to the result list's totals row above.
  const QRgb back = w->state().palette.Back.rgb();
  const auto ink = [back](const QImage& image, const QRect& f) {
    int n = 0;
    for (int y = f.top(); y <= f.bottom(); ++y)
      for (int x = f.left(); x <= f.right(); ++x) n += image.valid(x, y) && image.pixel(x, y) != back;
    return n;
  };
  const QRect readout(0, CellHeight, kReadoutRight, 2 * CellHeight);
  const auto summaryChecks = [&] {
    const QImage image = w->ChartCells().picture().image();
    const std::vector<QRect> figures = SignSummaryFigures(area->width(), true);
    EXPECT_EQ(figures.size(), SignSummaryClear(area->width()) ? 6u : 0u);
    for (const QRect& f : figures) {
      EXPECT_TRUE(area->rect().contains(f)) << f.x() << "," << f.y();
      EXPECT_FALSE(f.intersects(readout)) << f.x() << "," << f.y();
      EXPECT_GT(ink(image, f), 0) << "a figure at " << f.x() << "," << f.y();
    }
    // The readout's 安値 and 終値 (columns 45 and 58 of the price row) are drawn and kept.
    for (const int column : {45, 58})
      EXPECT_GT(ink(image, QRect(CellWidth * (column - 1) + 2, CellHeight, 5 * 8, CellHeight)), 0) << column;
    // Wide enough, the summary stands at its own place, from the 80th column.
    if (area->width() >= CellWidth * 117 + 2 + 5 * 22) EXPECT_EQ(figures.at(0).x(), CellWidth * 87 + 2);
    // The figures the chart leaves out are the list's: its totals row is in view.
    auto* list = w->findChild<QListWidget*>(QStringLiteral("ListSign"));
    ASSERT_GE(list->count(), 2);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(1))));
  };
  summaryChecks();

  // The large panel takes no more than leaves the price panel its fewest rows, and the
  // bottom strip's controls stay whole and within reach.
  Click(w, "CommandSign");
  EXPECT_GE(price->height(), kPriceRowsMin * CellHeight);
  EXPECT_TRUE(area->rect().contains(price->geometry()));
  summaryChecks();
  auto* strip = w->findChild<QWidget*>(QStringLiteral("PictureMsg_0"));
  ASSERT_TRUE(strip);
  std::vector<QWidget*> controls;
  for (QWidget* c : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (c->isVisible()) controls.push_back(c);
  EXPECT_EQ(controls.size(), 8u);
  const std::string overlaps = test::ChildFrame::Overlaps(w);
  for (QWidget* c : controls) {
    const std::string name = c->objectName().toStdString();
    EXPECT_EQ(overlaps.find(name), std::string::npos) << overlaps;
    QWidget* hit = w->childAt(c->mapTo(w, c->rect().center()));
    EXPECT_TRUE(hit == c || c->isAncestorOf(hit)) << name;
  }
  EXPECT_LE(area->geometry().bottom(), strip->geometry().top());
  Click(w, "CommandSign");
  ASSERT_FALSE(w->findChild<QWidget*>(QStringLiteral("PictureSeek"))->isVisible());
  EXPECT_EQ(w->state().folded, 0);
  EXPECT_EQ(Panels(w), before);
  delete w;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChartSignalRoom,
                         ::testing::Values(test::WindowSize{"first size", test::ChildFrame::kFirstArea, false},
                                           test::WindowSize{"maximised", QSize(1270, 900), true}));

}  // namespace
