// The option board and the option list as the user meets them, and the sheets whose keys
// open them or a chart: opened through the opener table into the child area of the active
// frame, at their first size.
#include "ChildFrame.h"
#include "Grid.h"
#include "../OptionFixture.h"
#include "datasheet/FormList.h"
#include "option/FormCont.h"
#include "option/FormContLine.h"
#include "program/Openers.h"
#include "RecordFile.h"
#include "monthlist/FormListLine.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <set>

using namespace zano;
using namespace zano::test;

namespace {

const QColor kGrey(128, 128, 128);

class BoardWindowTest : public OptionFixture {
 public:
  void SetUp() override {
    OptionFixture::SetUp();
    // The frame metrics of the style the sub-windows are drawn in: 4-pixel borders and a
    // 24-pixel caption.
    Forms().FormAddWidth = 8 * 15;
    Forms().FormAddHeight = 28 * 15;
    SheetsInstall();
    Strike(1200, 1, 30);
  }
  void TearDown() override {
    frame.reset();
    ResetOpeners();
    ResetWindowList();
    ResetForms();
    OptionFixture::TearDown();
  }
  FormCont* OpenBoard() {
    frame = std::make_unique<ChildFrame>();
    auto* form = dynamic_cast<FormCont*>(ContShow(1, option::kOption, option::kDay, 3, -1));
    ChildFrame::Settle();
    return form;
  }
  // The colour column 0 of row `row` shows on screen, read from the window's own pixels.
  static QColor MarkOnScreen(FormCont* form, Grid* grid, int row) {
    const QRect cell = CellRect(grid, row, 0);
    const QImage shot = form->grab().toImage();
    const QPoint at = grid->viewport()->mapTo(form, cell.center() + QPoint(0, 0));
    return shot.pixelColor(at.x() - cell.width() / 2 + 2, at.y());
  }
  // Pixels of a cell in the grid's view, from its shown lines.
  static QRect CellRect(Grid* grid, int row, int col) {
    int y = -1, x = -1, h = 0, w = 0;
    for (const auto& l : grid->model().shownRows())
      if (l.index == row) y = l.pos, h = l.size;
    for (const auto& l : grid->model().shownCols())
      if (l.index == col) x = l.pos, w = l.size;
    return y < 0 || x < 0 ? QRect() : QRect(x, y, w, h);
  }
  // The sheets of the underlying FU11, each with its opener.
  struct Sheet {
    const char* what;
    std::function<void()> open;
  };
  static std::vector<Sheet> UnderlyingSheets() {
    return {{"帳票", [] { Openers().Sheets.ListShow(1, "", option::kUnder, option::kDay, 3); }},
            {"限月一覧", [] { Openers().Sheets.ListLineShow(1, "", option::kUnder, option::kDay, 3, 1, 0); }}};
  }
  // The chart opener stands in with a plain window shown in the frame, as the chart is,
  // held by `chart` while it lives.
  static void StandInChart(QPointer<QWidget>& chart) {
    Openers().ChartData.GrphShow = [&chart](int, int, const std::string&, int, int, int, int, int,
                                            const PositionRecord&) {
      auto* w = new QWidget;
      w->setObjectName(QStringLiteral("ChartStandIn"));
      w->setFocusPolicy(Qt::StrongFocus);
      ShowChild(w);
      chart = w;
      return static_cast<QWidget*>(w);
    };
  }
  // The key on `grid` opens the chart in front; closed, the chart gives `form` back the
  // front, with the keys on that grid.
  void ChartAndBack(Grid* grid, Qt::Key key, const QPointer<QWidget>& chart, const QWidget* form) {
    QTest::keyClick(grid, key);
    ChildFrame::Settle();
    ASSERT_TRUE(chart) << "no chart opened";
    ASSERT_EQ(frame->ActiveForm(), chart.data());
    ChildFrame::SubOf(chart)->close();
    ChildFrame::Settle();
    EXPECT_EQ(frame->ActiveForm(), form);
    const QWidget* keys = QApplication::focusWidget();
    EXPECT_EQ(keys, grid) << "the keys are with " << (keys ? keys->objectName().toStdString() : "nothing");
  }
  std::unique_ptr<ChildFrame> frame;
};

TEST_F(BoardWindowTest, OpensAtItsFirstSizeCentredInTheFrame) {
  FormCont* form = OpenBoard();
  ASSERT_NE(form, nullptr);
  QMdiSubWindow* sub = ChildFrame::SubOf(form);
  ASSERT_NE(sub, nullptr);
  const QSize area = frame->area()->viewport()->size();
  EXPECT_EQ(sub->size(), QSize(560 + 8, 350 + 28).boundedTo(area));
  EXPECT_EQ(sub->pos(), QPoint((area.width() - sub->width()) / 2, (area.height() - sub->height()) / 2));
  // Its activation ran inside the frame: it heads the window list.
  EXPECT_EQ(frame->ActiveForm(), form);
  EXPECT_EQ(dynamic_cast<QWidget*>(WinList().WindowForms.front()), form);
}

// At the first size the strike grids are wider than the window: the grid area scrolls
// sideways until the volume grid's last column lies inside the window, and back.
TEST_F(BoardWindowTest, TheVolumeGridIsReachedSideways) {
  FormCont* form = OpenBoard();
  ASSERT_NE(form, nullptr);
  Grid* volume = form->GridAt(GridOptionVolume);
  auto* view = form->findChild<QScrollArea*>(QStringLiteral("HandView"));
  ASSERT_NE(view, nullptr);
  const auto right = [&] { return volume->mapTo(form, QPoint(volume->width(), 0)).x(); };
  ASSERT_GT(right(), form->width());
  Grid* options = form->GridAt(GridOptions);
  const int left = options->mapTo(form, QPoint(0, 0)).x();
  QScrollBar* sideways = view->horizontalScrollBar();
  EXPECT_TRUE(sideways->isVisible());
  sideways->setValue(sideways->maximum());
  EXPECT_LE(right(), form->width());
  // The bar takes its height from the grids, not from the buttons below them.
  const QRect bar(sideways->mapTo(form, QPoint(0, 0)), sideways->size());
  for (auto* b : form->findChildren<QPushButton*>()) {
    if (b->isVisible()) {
      EXPECT_FALSE(bar.intersects(QRect(b->mapTo(form, QPoint(0, 0)), b->size()))) << b->text().toStdString();
    }
  }
  sideways->setValue(0);
  EXPECT_EQ(options->mapTo(form, QPoint(0, 0)).x(), left);
  // Maximised, everything fits and the bar goes.
  ChildFrame::SubOf(form)->showMaximized();
  ChildFrame::Settle();
  if (frame->area()->viewport()->width() > right() - form->x()) {
    EXPECT_FALSE(sideways->isVisible());
  }
}

// 21 option lines do not fit below the months at the first size: the wheel and the bar
// bring the last one into the window, both grids together, and its mark shows there.
// (Before, the grids were cut at the window's edge with every line laid out, and
// nothing scrolled.)
TEST_F(BoardWindowTest, TheLastOptionLineCanBeReachedAndMarked) {
  FormCont* form = OpenBoard();
  ASSERT_NE(form, nullptr);
  Grid* options = form->GridAt(GridOptions);
  Grid* volume = form->GridAt(GridOptionVolume);
  const int last = options->rows() - 1;
  ASSERT_EQ(last, 21);
  const auto shows = [](Grid* g, int row) {
    for (const auto& l : g->model().shownRows())
      if (l.index == row && l.pos + l.size <= g->viewport()->height()) return true;
    return false;
  };
  ASSERT_FALSE(shows(options, last));
  // The price grid and its bar lie inside the window.
  QScrollBar* bar = options->verticalScrollBar();
  const QRect inForm(options->mapTo(form, QPoint(0, 0)), options->size());
  EXPECT_TRUE(form->rect().contains(inForm));
  EXPECT_TRUE(bar->isVisible());

  for (int i = 0; i < 30 && !shows(options, last); ++i) {
    QWheelEvent wheel(QPointF(10, 10), options->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(options->viewport(), &wheel);
  }
  EXPECT_TRUE(shows(options, last));
  EXPECT_TRUE(shows(volume, last));
  EXPECT_EQ(volume->topRow(), options->topRow() - 1);

  // The bar goes back to the top, the volume grid with it, and down again.
  bar->setValue(bar->minimum());
  EXPECT_FALSE(shows(options, last));
  EXPECT_FALSE(shows(volume, last));
  bar->setValue(bar->maximum());
  ASSERT_TRUE(shows(options, last));
  EXPECT_TRUE(shows(volume, last));

  // A click on the last line's month marks it, and only it, on screen.
  const QRect cell = CellRect(options, last, 0);
  QTest::mouseClick(options->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  ChildFrame::Settle();
  EXPECT_EQ(MarkOnScreen(form, options, last), kGrey);
  int greys = 0;
  for (int r = 1; r <= last; ++r)
    if (options->model().cellBackColor(r, 0) == kGrey) ++greys;
  EXPECT_EQ(greys, 1);
}

// A mark the board moves is cleared where it was, on screen: a click on another line's
// month leaves one grey line.
TEST_F(BoardWindowTest, AMovedMarkIsClearedOnScreen) {
  FormCont* form = OpenBoard();
  ASSERT_NE(form, nullptr);
  Grid* options = form->GridAt(GridOptions);
  int marked = -1;
  for (int r = 1; r < options->rows(); ++r)
    if (options->model().cellBackColor(r, 0) == kGrey) marked = r;
  ASSERT_GT(marked, 0);
  options->setTopRow(marked);
  ChildFrame::Settle();
  ASSERT_EQ(MarkOnScreen(form, options, marked), kGrey);
  const int other = marked + 1;
  QTest::mouseClick(options->viewport(), Qt::LeftButton, Qt::NoModifier, CellRect(options, other, 0).center());
  ChildFrame::Settle();
  EXPECT_EQ(MarkOnScreen(form, options, other), kGrey);
  EXPECT_NE(MarkOnScreen(form, options, marked), kGrey);
}

// Escape in a grid of the option list closes it, as its 閉じる does.
TEST_F(BoardWindowTest, EscapeInTheOptionListsGridCloses) {
  frame = std::make_unique<ChildFrame>();
  Openers().Sheets.ContLineShow(1, option::kOption, option::kDay, 3, 1, 2, {"    1200", "    1250"}, 0);
  ChildFrame::Settle();
  QPointer<QWidget> list = frame->ActiveForm();
  ASSERT_TRUE(list);
  auto* grid = list->findChild<Grid*>(QStringLiteral("Grid1_0"));
  ASSERT_NE(grid, nullptr);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_TRUE(grid->hasFocus());
  QTest::keyClick(grid, Qt::Key_Escape);
  ChildFrame::Settle();
  EXPECT_FALSE(list);
}


// The sheet's and the month list's F2 open the option board of the product's first option
// product in front, with its keys: the month list's load that the key starts (which ends by
// giving its grid the keys) leaves the list behind the board. Before, the month list took the
// front back and every further F2 opened another board behind it.
TEST_F(BoardWindowTest, TheSheetsOptionKeyPutsTheBoardInFrontWithItsKeys) {
  {
    // FU11 names OP11 as its first option product.
    RecordFile master;
    ASSERT_TRUE(master.open(store.path(Env().MenuDir + "CODE0000.DEF"), RecordFile::Mode::ReadWrite, kCodeRecLen));
    std::string rec;
    ASSERT_EQ(master.read(option::kUnder, rec), IoStatus::Ok);
    field::putText(rec, coderec::PutCall, coderec::PutCallLen, "OP11");
    ASSERT_EQ(master.write(option::kUnder, rec), IoStatus::Ok);
  }
  const std::vector<Sheet> sheets = UnderlyingSheets();
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.what);
    frame = std::make_unique<ChildFrame>();
    sheet.open();
    ChildFrame::Settle();
    QPointer<QWidget> opener = frame->ActiveForm();
    ASSERT_TRUE(opener);
    const auto boards = [&] {
      int n = 0;
      for (QMdiSubWindow* sub : frame->area()->subWindowList()) n += dynamic_cast<FormCont*>(sub->widget()) ? 1 : 0;
      return n;
    };
    for (int press = 1; press <= 2; ++press) {
      QWidget* keys = QApplication::focusWidget();
      ASSERT_TRUE(keys);
      QTest::keyClick(keys, Qt::Key_F2);
      ChildFrame::Settle();
      // The board stands in front with its keys on a grid of its own; only one was opened.
      auto* board = dynamic_cast<FormCont*>(frame->ActiveForm());
      ASSERT_NE(board, nullptr) << "press " << press;
      EXPECT_EQ(boards(), 1) << "press " << press;
      const QWidget* now = QApplication::focusWidget();
      EXPECT_TRUE(now && board->isAncestorOf(now) && qobject_cast<const Grid*>(now)) << "press " << press;
    }
    // Back in the sheet, its grid has the keys again.
    frame->area()->setActiveSubWindow(ChildFrame::SubOf(opener));
    ChildFrame::Settle();
    const QWidget* back = QApplication::focusWidget();
    EXPECT_TRUE(back && opener->isAncestorOf(back) && qobject_cast<const Grid*>(back));
    frame.reset();
    ChildFrame::Settle();
  }
}

// F7 on the option list opens the underlying's chart in front; closed, it gives the list
// back the front, and the keys go back to the grid that had them, not to the list's OK.
TEST_F(BoardWindowTest, TheOptionListsKeysComeBackToItsGridWhenTheChartCloses) {
  frame = std::make_unique<ChildFrame>();
  QPointer<QWidget> chart;
  StandInChart(chart);
  Openers().Sheets.ContLineShow(1, option::kOption, option::kDay, 3, 1, 2, {"    1200", "    1250"}, 1);
  ChildFrame::Settle();
  QPointer<QWidget> list = frame->ActiveForm();
  ASSERT_TRUE(list);
  std::vector<Grid*> grids;
  for (Grid* g : list->findChildren<Grid*>())
    if (g->isVisibleTo(list) && g->rows() > 0) grids.push_back(g);
  ASSERT_GE(grids.size(), 2u) << "the price and volume grids";
  for (Grid* g : grids) {
    SCOPED_TRACE(g->objectName().toStdString());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, CellRect(g, 0, 0).center());
    ChildFrame::Settle();
    ASSERT_TRUE(g->hasFocus());
    for (const Qt::Key key : {Qt::Key_F6, Qt::Key_F7}) ChartAndBack(g, key, chart, list);
  }
}

// The user has maximised the sheet: the key that opens its chart puts the sheet back to
// its normal size behind the chart, which hides it for a moment and hands the keys on to
// its OK button. Once the chart closes, the grid that had the keys has them again, so the
// next Enter moves the sheet and does not press OK.
TEST_F(BoardWindowTest, AMaximisedSheetsKeysComeBackToItsGridWhenTheChartCloses) {
  const struct {
    const char* what;
    std::function<void()> open;
    Qt::Key chart;
  } sheets[] = {
      {"帳票", [] { Openers().Sheets.ListShow(1, "", option::kUnder, option::kDay, 3); }, Qt::Key_F6},
      {"限月一覧", [] { Openers().Sheets.ListLineShow(1, "", option::kUnder, option::kDay, 3, 1, 0); }, Qt::Key_F6},
      {"オプション一覧",
       [] { Openers().Sheets.ContLineShow(1, option::kOption, option::kDay, 3, 1, 2, {"    1200", "    1250"}, 1); },
       Qt::Key_F7},
      {"オプション", [] { ContShow(1, option::kOption, option::kDay, 3, -1); }, Qt::Key_F6},
  };
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.what);
    frame = std::make_unique<ChildFrame>();
    QPointer<QWidget> chart;
    StandInChart(chart);
    sheet.open();
    ChildFrame::Settle();
    QPointer<QWidget> form = frame->ActiveForm();
    ASSERT_TRUE(form);
    ChildFrame::SubOf(form)->showMaximized();
    ChildFrame::Settle();
    std::vector<Grid*> grids;
    for (Grid* g : form->findChildren<Grid*>())
      if (g->isVisibleTo(form) && g->rows() > 0) grids.push_back(g);
    ASSERT_GE(grids.size(), 2u);
    for (Grid* g : grids) {
      SCOPED_TRACE(g->objectName().toStdString());
      // The user clicks a cell of the grid: it has the keys.
      QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, CellRect(g, g->rows() - 1, 0).center());
      ChildFrame::Settle();
      ASSERT_TRUE(g->hasFocus());
      ChartAndBack(g, sheet.chart, chart, form);
      // Maximised again for the next grid, as the chart left it.
      if (!ChildFrame::SubOf(form)->isMaximized()) ChildFrame::SubOf(form)->showMaximized();
      ChildFrame::Settle();
    }
    frame.reset();
    ChildFrame::Settle();
  }
}

// "*" fits the sheet to its grids; a maximised sheet makes the frame grow by what the
// window lacks. A grid the sheet then no longer shows gives the keys to one it shows, never
// to the OK button Enter would press.
TEST_F(BoardWindowTest, ASheetFittedByItsKeyKeepsTheKeysOnAGrid) {
  const std::vector<Sheet> sheets = UnderlyingSheets();
  for (const auto& sheet : sheets)
    for (const bool maximised : {false, true})
      for (int g = 0;; ++g) {
        // Each grid from the sheet as it opens.
        frame = std::make_unique<ChildFrame>();
        sheet.open();
        ChildFrame::Settle();
        QPointer<QWidget> form = frame->ActiveForm();
        ASSERT_TRUE(form);
        if (maximised) ChildFrame::SubOf(form)->showMaximized();
        ChildFrame::Settle();
        std::vector<Grid*> grids;
        for (Grid* shown : form->findChildren<Grid*>())
          if (shown->isVisibleTo(form) && shown->rows() > 0) grids.push_back(shown);
        if (g >= static_cast<int>(grids.size())) {
          frame.reset();
          ChildFrame::Settle();
          ResetWindowList();
          break;
        }
        QPointer<Grid> grid = grids[static_cast<std::size_t>(g)];
        SCOPED_TRACE(std::string(sheet.what) + (maximised ? " maximised " : " ") + grid->objectName().toStdString());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          CellRect(grid, grid->rows() - 1, 0).center());
        ChildFrame::Settle();
        ASSERT_TRUE(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Asterisk);
        ChildFrame::Settle();
        const QWidget* keys = QApplication::focusWidget();
        EXPECT_TRUE(keys && form->isAncestorOf(keys) && qobject_cast<const Grid*>(keys) && keys->isVisible())
            << "the keys are with " << (keys ? keys->objectName().toStdString() : "nothing");
        if (grid && grid->isVisible()) EXPECT_EQ(keys, grid.data());
        frame.reset();
        ChildFrame::Settle();
        ResetWindowList();
      }
}

// At the first size the option list's volume grid stands mostly right of the window: the
// keys moving its cell into 出来高 and 取組高 bring that cell into the window, as the grid
// brings its own lines. Before, the view stayed on 月日 while the copy took the figures.
TEST_F(BoardWindowTest, TheOptionListsViewFollowsItsCell) {
  frame = std::make_unique<ChildFrame>();
  Openers().Sheets.ContLineShow(1, option::kOption, option::kDay, 3, 1, 2, {"    1200", "    1250"}, 1);
  ChildFrame::Settle();
  QPointer<QWidget> list = frame->ActiveForm();
  ASSERT_TRUE(list);
  auto* view = list->findChild<QScrollArea*>(QStringLiteral("HandView"));
  auto* volume = list->findChild<Grid*>(QStringLiteral("Grid1_2"));
  ASSERT_TRUE(view && volume);
  ASSERT_GT(volume->rows(), 0);
  // In the window, the part of the cell that shows.
  const auto shown = [&](int col) {
    const QRect cell = CellRect(volume, volume->row(), col);
    if (cell.isNull()) return 0;
    const QRect on(volume->viewport()->mapTo(view->viewport(), cell.topLeft()), cell.size());
    return on.intersected(view->viewport()->rect()).width() * 100 / cell.width();
  };
  ASSERT_GT(shown(0), 0) << "the volume grid's 月日 shows at the first size";
  QTest::mouseClick(volume->viewport(), Qt::LeftButton, Qt::NoModifier, CellRect(volume, 0, 0).center());
  ChildFrame::Settle();
  ASSERT_TRUE(volume->hasFocus());
  // The click marked the day (its figures selected); the keys move the cell from there.
  EXPECT_EQ(shown(volume->col()), 100);
  std::set<int> visited{volume->col()};
  for (int press = 0; press < 3; ++press) {
    QTest::keyClick(volume, Qt::Key_Right);
    ChildFrame::Settle();
    visited.insert(volume->col());
    EXPECT_EQ(shown(volume->col()), 100) << "column " << volume->col();
  }
  std::string seen;
  for (int c : visited) seen += std::to_string(c) + " ";
  EXPECT_TRUE(visited.count(1) && visited.count(2)) << seen;
  // Back to 月日: it shows again.
  QTest::keyClick(volume, Qt::Key_Left);
  QTest::keyClick(volume, Qt::Key_Left);
  ChildFrame::Settle();
  EXPECT_EQ(shown(volume->col()), 100);
}

// Opened beside a maximised window, the option list opens maximised: laid out anew, it
// hides for a moment and Qt passes the keys along its grids. The volume grid, passed the
// keys while it did not show, moved the view to its cell, and the list opened scrolled
// past its left end ("26年12月18日" for its date) with the keys back on its price grid.
TEST_F(BoardWindowTest, AListOpenedMaximisedShowsItsLeftEnd) {
  frame = std::make_unique<ChildFrame>();
  auto* other = new QWidget;
  ShowChild(other);
  ChildFrame::SubOf(other)->showMaximized();
  ChildFrame::Settle();
  Openers().Sheets.ContLineShow(1, option::kOption, option::kDay, 3, 1, 2, {"    1200", "    1250"}, 1);
  ChildFrame::Settle();
  QWidget* list = frame->ActiveForm();
  ASSERT_TRUE(list);
  ASSERT_TRUE(ChildFrame::SubOf(list)->isMaximized());
  auto* view = list->findChild<QScrollArea*>(QStringLiteral("HandView"));
  ASSERT_TRUE(view);
  ASSERT_GT(view->horizontalScrollBar()->maximum(), 0) << "the list is wider than the frame";
  EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
  const QWidget* keys = QApplication::focusWidget();
  EXPECT_EQ(keys, list->findChild<Grid*>(QStringLiteral("Grid1_0")))
      << "the keys are with " << (keys ? keys->objectName().toStdString() : "nothing");
}

}  // namespace
