/*
 * Drives the grid first as a bare model and then as a shown widget, and checks what appears. The
 * model tests set sizes, fixed lines, scrolling, selection and row sources, then compare the
 * visible cells as lines of text. The widget tests send keys, wheel turns and mouse events, count
 * the calls that reach the handlers and read pixels from the rendered picture. The last ones check
 * head panels and the helper that reads a window's grids back as text, heads included. Cells
 * mostly hold their own row and column, so a wrong line names itself.
 */
#include "Grid.h"

#include "Cp932.h"
#include "GridReadBack.h"
#include "Panel3D.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zano;
using namespace zano::literals;

namespace {

// Every cell reads "row,col".
void fill(GridModel& m) {
  for (int r = 0; r < m.rows(); ++r)
    for (int c = 0; c < m.cols(); ++c) m.setTextMatrix(r, c, std::to_string(r) + "," + std::to_string(c));
}

// Joins the texts of the visible cells with "|" and writes "." for an empty one, so a row holding
// "a" and two empty cells reads "a|.|.". Hidden and scrolled-out lines do not appear.
std::vector<std::string> shown(const GridModel& m) {
  std::vector<std::string> lines;
  for (const auto& row : m.shownTexts()) {
    std::string l;
    for (std::size_t i = 0; i < row.size(); ++i) l += (i ? "|" : "") + (row[i].empty() ? "." : row[i]);
    lines.push_back(l);
  }
  return lines;
}

// A model of 6 rows x 4 columns, one fixed of each, every cell filled, in a view of
// 4 columns (64 pixels each) by 4 rows (15 pixels each).
GridModel filled() {
  // The fixed row and column are the model's defaults. The view of 256 by 60 pixels holds rows 0
  // to 3 at first, which leaves rows 4 and 5 to scroll to.
  GridModel m;
  m.setView(256, 60);
  m.setCols(4);
  m.setRows(6);
  fill(m);
  return m;
}

// One change to the filled model and the lines it must then show. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct ModelCase {
  const char* name;
  std::function<void(GridModel&)> act;
  std::vector<std::string> lines;
};

class GridModelCases : public ::testing::TestWithParam<ModelCase> {};

TEST_P(GridModelCases, ShowsTheExpectedLines) {
  GridModel m = filled();
  GetParam().act(m);
  EXPECT_EQ(shown(m), GetParam().lines);
}

// The view decides the lines. With one fixed row, three rows scroll, so a top row of 99 stops at 6
// - 3 = 3; with two fixed rows, two scroll and 5 stops at 4. In a view of 192 by 45, three columns
// and three rows fit, fixed ones included. Hiding row 2 lets row 4 move up into the view. Lines
// cut off by a smaller count lose their texts and come back empty.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridModelCases,
    ::testing::Values(
        ModelCase{"AsFilled", [](GridModel&) {}, {"0,0|0,1|0,2|0,3", "1,0|1,1|1,2|1,3", "2,0|2,1|2,2|2,3", "3,0|3,1|3,2|3,3"}},
        ModelCase{"RowsShrinkAndGrowKeepingTexts",
                  [](GridModel& m) { m.setRows(2); m.setRows(4); },
                  {"0,0|0,1|0,2|0,3", "1,0|1,1|1,2|1,3", ".|.|.|.", ".|.|.|."}},
        ModelCase{"ColsShrinkAndGrowKeepingTexts",
                  [](GridModel& m) { m.setCols(2); m.setCols(3); m.setRows(2); },
                  {"0,0|0,1|.", "1,0|1,1|."}},
        ModelCase{"ZeroRowsEmpties", [](GridModel& m) { m.setRows(0); }, {}},
        ModelCase{"ZeroRowsThenNewRowsAreEmpty",
                  [](GridModel& m) { m.setRows(0); m.setRows(2); },
                  {".|.|.|.", ".|.|.|."}},
        ModelCase{"HiddenRowAndColumnAreLeftOut",
                  [](GridModel& m) { m.setRowHeight(2, 0); m.setColWidth(1, 0); },
                  {"0,0|0,2|0,3", "1,0|1,2|1,3", "3,0|3,2|3,3", "4,0|4,2|4,3"}},
        ModelCase{"FixedLinesStayWhileTheRestScrolls",
                  [](GridModel& m) { m.setView(192, 45); m.setTopRow(4); m.setLeftCol(2); },
                  {"0,0|0,2|0,3", "4,0|4,2|4,3", "5,0|5,2|5,3"}},
        ModelCase{"TwoFixedRows",
                  [](GridModel& m) { m.setFixedRows(2); m.setTopRow(5); },
                  {"0,0|0,1|0,2|0,3", "1,0|1,1|1,2|1,3", "4,0|4,1|4,2|4,3", "5,0|5,1|5,2|5,3"}},
        ModelCase{"NoFixedLines",
                  [](GridModel& m) { m.setFixedRows(0); m.setFixedCols(0); m.setView(128, 30); m.setTopRow(0); },
                  {"0,0|0,1", "1,0|1,1"}},
        ModelCase{"TopRowPastTheEndStopsWhereTheLastRowFills",
                  [](GridModel& m) { m.setTopRow(99); },
                  {"0,0|0,1|0,2|0,3", "3,0|3,1|3,2|3,3", "4,0|4,1|4,2|4,3", "5,0|5,1|5,2|5,3"}},
        ModelCase{"TopRowInsideTheFixedLinesIsTheFirstScrollable",
                  [](GridModel& m) { m.setTopRow(3); m.setTopRow(-4); },
                  {"0,0|0,1|0,2|0,3", "1,0|1,1|1,2|1,3", "2,0|2,1|2,2|2,3", "3,0|3,1|3,2|3,3"}},
        ModelCase{"NegativeWidthHides",
                  [](GridModel& m) { m.setColWidth(3, -100); m.setRows(2); },
                  {"0,0|0,1|0,2", "1,0|1,1|1,2"}},
        ModelCase{"OutOfRangeWritesAreDropped",
                  [](GridModel& m) {
                    // With 2 rows and 4 columns left, the last valid cell is 1,3. The calls below
                    // lie just past an edge or below zero and must neither grow the grid nor hide
                    // a line.
                    m.setRows(2);
                    m.setTextMatrix(2, 0, "x");
                    m.setTextMatrix(0, 4, "x");
                    m.setTextMatrix(-1, -1, "x");
                    m.setRowHeight(7, 0);
                    m.setColWidth(-1, 0);
                  },
                  {"0,0|0,1|0,2|0,3", "1,0|1,1|1,2|1,3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridModel, CurrentCellAndSelectionClampAndReportTheirBounds) {
  struct Case {
    int row, col, rowSel, colSel;
    GridModel::Bounds bounds;
  };
  // The bounds read top, left, bottom, right, whichever way the selection runs. In the last case
  // row 99 becomes 5, column 99 becomes 3 and the selection's row -5 becomes 0, which gives 0,2 to
  // 5,3.
  const Case cases[] = {
      {1, 1, 3, 2, {1, 1, 3, 2}},    // forward
      {4, 3, 2, 1, {2, 1, 4, 3}},    // backward
      {2, 3, 5, 0, {2, 0, 5, 3}},    // mixed, onto the fixed column
      {99, 99, -5, 2, {0, 2, 5, 3}},  // clamped to the grid
  };
  for (const Case& c : cases) {
    GridModel m = filled();
    // The current cell has to be set before the far end of the selection, because setting it
    // collapses the selection.
    m.setRow(c.row);
    m.setCol(c.col);
    m.setRowSel(c.rowSel);
    m.setColSel(c.colSel);
    EXPECT_EQ(m.selection(), c.bounds) << c.row << "," << c.col << " to " << c.rowSel << "," << c.colSel;
    // The text is that of the current cell, not of the selection's other end.
    EXPECT_EQ(m.text(), m.textMatrix(std::clamp(c.row, 0, 5), std::clamp(c.col, 0, 3)));
  }
  // Setting the current cell collapses the selection.
  GridModel m = filled();
  m.setRow(1);
  m.setCol(1);
  m.setRowSel(4);
  m.setColSel(3);
  // Setting the row alone is enough to drop the whole block; the column stays at 1.
  m.setRow(2);
  EXPECT_EQ(m.selection(), (GridModel::Bounds{2, 1, 2, 1}));
}

TEST(GridModel, ShrinkingBelowTheCurrentCellMovesItToTheLastLine) {
  GridModel m = filled();
  m.setRow(5);
  m.setCol(3);
  m.setRowSel(1);
  m.setTopRow(3);
  // Row 5 moves to 2 and column 3 to 1. The three rows left fit the view together, so the top row
  // falls back from 3 to 1.
  m.setRows(3);
  m.setCols(2);
  EXPECT_EQ(m.row(), 2);
  EXPECT_EQ(m.col(), 1);
  EXPECT_EQ(m.text(), "2,1");
  EXPECT_EQ(m.topRow(), 1);
  m.setRows(0);
  EXPECT_EQ(m.text(), "");
  // The fixed row cannot outlive the rows, so the count of fixed rows falls to 0 with them.
  EXPECT_EQ(m.fixedRows(), 0);
  m.move(GridModel::Move::Down, false);  // nothing to move to
  EXPECT_EQ(m.row(), 0);
}

TEST(GridModel, MovesSkipHiddenLinesAndScrollTheCellIntoView) {
  GridModel m = filled();  // rows 1..3 shown below the fixed row
  // With row 2 hidden, the first step down from row 1 lands on 3; two more reach 5, which lies
  // below the view and makes it scroll.
  m.setRowHeight(2, 0);
  m.setRow(1);
  m.setCol(1);
  m.move(GridModel::Move::Down, false);
  EXPECT_EQ(m.row(), 3);
  m.move(GridModel::Move::Down, false);
  m.move(GridModel::Move::Down, false);
  EXPECT_EQ(m.row(), 5);
  EXPECT_EQ(m.topRow(), 3);  // rows 3, 4, 5 now fill the view
  // The second argument extends the selection instead of moving the current cell. Row 5 stays the
  // fixed end, row 1 becomes the other, and the view follows the moving end back up.
  m.move(GridModel::Move::First, true);
  EXPECT_EQ(m.selection(), (GridModel::Bounds{1, 1, 5, 1}));
  EXPECT_EQ(m.topRow(), 1);
  m.move(GridModel::Move::End, false);
  EXPECT_EQ(m.col(), 3);
}

// Texts "row,col" for the rows asked, each row asked counted in `asked`.
GridModel::RowSource countingSource(int cols, std::shared_ptr<std::vector<int>> asked) {
  // The source adds to the vector it is handed, so it relies on getting it empty. The list of rows
  // asked is shared, because the model holds the function while the test goes on reading the list.
  return [cols, asked](int row, std::vector<std::string>& texts) {
    asked->push_back(row);
    for (int c = 0; c < cols; ++c) texts.push_back(std::to_string(row) + "," + std::to_string(c));
  };
}

TEST(GridModel, ARowSourceIsAskedForTheRowsThatShowOnly) {
  GridModel m;
  m.setView(256, 60);  // four rows, the fixed one among them
  m.setCols(4);
  auto asked = std::make_shared<std::vector<int>>();
  // The source covers rows from 1 on; row 0 keeps texts stored in the grid.
  m.setRowSource(1, countingSource(4, asked));
  m.setRows(1'000'000);
  for (int c = 0; c < 4; ++c) m.setTextMatrix(0, c, "h" + std::to_string(c));  // the fixed row's own
  EXPECT_EQ(shown(m), (std::vector<std::string>{"h0|h1|h2|h3", "1,0|1,1|1,2|1,3", "2,0|2,1|2,2|2,3",
                                                "3,0|3,1|3,2|3,3"}));
  EXPECT_EQ(*asked, (std::vector<int>{1, 2, 3}));
  // Rows 500000 to 500002 are new to the model, which brings the count from 3 to 6.
  m.setTopRow(500'000);
  EXPECT_EQ(shown(m)[1], "500000,0|500000,1|500000,2|500000,3");
  EXPECT_EQ(asked->size(), 6u);
  shown(m);  // asked once, read as often as shown
  EXPECT_EQ(asked->size(), 6u);
  // refreshRows drops the texts fetched so far, so the three visible rows are asked for again and
  // the count reaches 9.
  m.refreshRows();
  shown(m);
  EXPECT_EQ(asked->size(), 9u);
  // A source with fewer texts than columns leaves the others empty.
  m.setRowSource(1, [](int, std::vector<std::string>& texts) { texts = {"a"}; });
  // A new source takes effect without a refresh, and the fixed row's own texts are left alone.
  EXPECT_EQ(shown(m)[1], "a|.|.|.");
  EXPECT_EQ(m.textMatrix(0, 2), "h2");
}

TEST(GridModel, SourcedRowsKeepWritesAndColoursWhileTheyLast) {
  GridModel m = filled();
  auto asked = std::make_shared<std::vector<int>>();
  m.setRowSource(1, countingSource(4, asked));
  const QColor green(0, 255, 0);
  // A write to a sourced row lies over the source's text for that one cell; its neighbours still
  // come from the source.
  m.setTextMatrix(2, 1, "w");
  m.setCellBackColor(3, 2, green);
  EXPECT_EQ(m.textMatrix(2, 1), "w");
  EXPECT_EQ(m.textMatrix(2, 2), "2,2");
  EXPECT_EQ(m.cellBackColor(3, 2), green);
  // An invalid colour means that the cell has none of its own.
  EXPECT_FALSE(m.cellBackColor(3, 1).isValid());
  // Rows and columns that go take theirs with them.
  m.setRows(3);
  m.setRows(6);
  EXPECT_EQ(m.textMatrix(2, 1), "w");
  EXPECT_FALSE(m.cellBackColor(3, 2).isValid());
  // Dropping column 1 drops the write in it, so after the columns return the source's "2,1" shows
  // again in place of "w".
  m.setCols(1);
  m.setCols(4);
  EXPECT_EQ(m.textMatrix(2, 1), "2,1");
  EXPECT_EQ(m.textMatrix(0, 0), "0,0");  // a row before the source keeps its own
  // Without the source the rows have texts of their own again, empty.
  m.setRowSource(1, {});
  EXPECT_EQ(m.textMatrix(2, 1), "");
  m.setTextMatrix(2, 1, "own");
  EXPECT_EQ(m.textMatrix(2, 1), "own");
}

// ---- The widget ------------------------------------------------------------------------

std::unique_ptr<Grid> shownGrid(int rows, int cols) {
  // Builds a filled grid, shows it and waits for its window to become active, since key and focus
  // tests depend on that. The check is an EXPECT because an ASSERT would need a void function.
  auto g = std::make_unique<Grid>();
  g->resize(300, 200);
  g->setCols(cols);
  g->setRows(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g->setTextMatrix(r, c, std::to_string(r) + "," + std::to_string(c));
  g->show();
  g->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(g.get()));
  return g;
}

// Finds the middle of a cell from the positions the model gives its visible lines. A coordinate
// stays -1 if its line is hidden or scrolled out, so callers must pick a cell in view.
QPoint cellCentre(const Grid& g, int row, int col) {
  QPoint p(-1, -1);
  for (const auto& l : g.model().shownRows())
    if (l.index == row) p.setY(l.pos + l.size / 2);
  for (const auto& l : g.model().shownCols())
    if (l.index == col) p.setX(l.pos + l.size / 2);
  return p;
}

TEST(Grid, CellBackColorShowsInTheCell) {
  auto g = shownGrid(6, 3);
  // The column is blanked so that the pixel in the middle of a cell is background and not part of
  // a digit.
  for (int r = 1; r < 6; ++r) g->setTextMatrix(r, 1, "");
  const QColor green(0, 255, 0), grey(128, 128, 128), window(255, 255, 255);
  g->setRow(2);
  g->setCol(1);
  g->setCellBackColor(green);
  EXPECT_EQ(g->cellBackColor(), green);
  g->setRow(3);
  g->setCellBackColor(grey);
  g->setRow(4);
  g->setCellBackColor(grey);
  g->setCellBackColor(window);  // cleared with the window's background
  // The current cell moves to a row whose colour is not checked, so its highlight cannot cover the
  // colours read below.
  g->setRow(5);
  // The picture is read directly, so it has to be rendered after the last change and before the
  // pixels are taken.
  g->render();
  const auto px = [&](int r) {
    const QPoint p = cellCentre(*g, r, 1);
    return g->picture().pixel(p.x(), p.y());
  };
  EXPECT_EQ(px(2), green.rgb());
  EXPECT_EQ(px(3), grey.rgb());
  EXPECT_EQ(px(4), window.rgb());
  EXPECT_EQ(px(1), g->backColor().rgb());
  // The selection shows in its colour.
  g->setRow(1);
  // Row 3 has a grey of its own; inside the selection the selection's colour has to win over it.
  g->setRowSel(3);
  g->render();
  EXPECT_EQ(px(3), g->backColorSel().rgb());
}

TEST(Grid, KeyDownComesFirstAndMaySwallowTheKey) {
  struct Case {
    const char* name;
    bool swallow;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int shift;
    GridModel::Bounds after;  // of the selection; the current cell is its top left here
    int row;
  };
  // The shift value is 1 for Shift and 2 for Ctrl, and Ctrl+End goes to the last cell, 9,4. In the
  // last case the current cell is already in the first column after the fixed one, so Home has
  // nowhere to go and the selection stays a single cell.
  const Case cases[] = {
      {"swallowed", true, Qt::Key_Down, Qt::NoModifier, 0, {2, 1, 2, 1}, 2},
      {"passed", false, Qt::Key_Down, Qt::NoModifier, 0, {3, 1, 3, 1}, 3},
      {"shift widens", false, Qt::Key_Down, Qt::ShiftModifier, 1, {2, 1, 3, 1}, 2},
      {"ctrl end", false, Qt::Key_End, Qt::ControlModifier, 2, {9, 4, 9, 4}, 9},
      {"shift home widens backwards", false, Qt::Key_Home, Qt::ShiftModifier, 1, {2, 1, 2, 1}, 2},
  };
  for (const Case& c : cases) {
    auto g = shownGrid(10, 5);
    g->setRow(2);
    g->setCol(1);
    int gotKey = -1, gotShift = -1;
    // The return value decides: true stops the grid from acting on the key, false lets it move.
    // Both arguments are recorded first, so a swallowed key is seen too.
    g->KeyDown = [&](int key, int shift) {
      gotKey = key;
      gotShift = shift;
      return c.swallow;
    };
    g->setFocus();
    QTest::keyClick(g.get(), c.key, c.mods);
    EXPECT_EQ(gotKey, c.key) << c.name;
    EXPECT_EQ(gotShift, c.shift) << c.name;
    EXPECT_EQ(g->selection(), c.after) << c.name;
    EXPECT_EQ(g->row(), c.row) << c.name;
  }
}

TEST(Grid, KeyPressKeyUpAndRowColChange) {
  auto g = shownGrid(10, 5);
  std::vector<int> pressed;
  int ups = 0, changes = 0;
  g->KeyPress = [&](int ch) { pressed.push_back(ch); };
  g->KeyUp = [&](int, int) { ++ups; };
  g->RowColChange = [&] { ++changes; };
  g->setFocus();
  QTest::keyClick(g.get(), Qt::Key_Return);
  QTest::keyClick(g.get(), Qt::Key_A);
  QTest::keyClick(g.get(), Qt::Key_Right);
  // The arrow gives no typed character, so two of the three keys arrive here: Return as 13 and A,
  // without Shift, as a small letter. All three report their release, and just the arrow changes
  // the cell.
  EXPECT_EQ(pressed, (std::vector<int>{13, 'a'}));
  EXPECT_EQ(ups, 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(g->col(), 2);
}

// Escape is the window's: it goes past the grid (and its typed-key handler) to the
// window around it, whose cancel button closes it.
TEST(Grid, EscapeGoesOnToTheWindow) {
  // Qt passes a key event on to the parent widget when the child does not accept it, so this
  // window records the keys the grid let go.
  struct Window : QWidget {
    std::vector<int> keys;
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
  } window;
  window.resize(300, 200);
  auto* g = new Grid(&window);
  g->resize(300, 200);
  g->setCols(3);
  g->setRows(4);
  std::vector<int> pressed;
  g->KeyPress = [&](int ch) { pressed.push_back(ch); };
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Escape);
  QTest::keyClick(g, Qt::Key_Return);
  // Return is missing from the window's list: the grid took it and gave it to its own handler,
  // while Escape took the opposite way.
  EXPECT_EQ(window.keys, std::vector<int>{Qt::Key_Escape});
  EXPECT_EQ(pressed, std::vector<int>{13});
}

// A grid that scrolls beside a partner carrying the bar has none of its own: the wheel
// over it still scrolls, one notch a few lines, and tells the partner.
TEST(Grid, TheWheelScrollsAGridWithoutABar) {
  auto g = shownGrid(60, 3);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  int scrolls = 0;
  g->Scroll = [&] { ++scrolls; };
  // An angle of 120 is one wheel notch, and a negative one turns towards the user, which scrolls
  // down. The event is built by hand and sent straight to the viewport, so its effect is there
  // when sendEvent returns.
  QWheelEvent down(QPointF(20, 20), g->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(g->viewport(), &down);
  // The top row starts at 1 below the fixed row; with a system setting of 3 lines per notch it
  // becomes 4. The setting is read, not assumed.
  EXPECT_EQ(g->topRow(), 1 + QApplication::wheelScrollLines());
  EXPECT_EQ(scrolls, 1);
  QWheelEvent up(QPointF(20, 20), g->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(g->viewport(), &up);
  EXPECT_EQ(g->topRow(), 1);
}

TEST(Grid, MouseSelectsAndReportsItsButtons) {
  auto g = shownGrid(10, 5);
  QWidget* vp = g->viewport();
  std::vector<int> buttons;
  int clicks = 0, focus = 0;
  g->MouseDown = [&](int button, int, int, int) { buttons.push_back(button); };
  g->Click = [&] { ++clicks; };
  g->GotFocus = [&] { ++focus; };
  // The grid may hold the focus since it was shown; without giving it up, the click would bring no
  // GotFocus to count.
  g->clearFocus();

  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cellCentre(*g, 3, 2));
  EXPECT_EQ(g->row(), 3);
  EXPECT_EQ(g->col(), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(focus, 1);

  // Shift+click stretches backwards from the current cell.
  QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, cellCentre(*g, 1, 1));
  // The current cell is the end that stays: 3,2 remains current while the block reaches up to 1,1.
  EXPECT_EQ(g->row(), 3);
  EXPECT_EQ(g->selection(), (GridModel::Bounds{1, 1, 3, 2}));

  // A right click reports button 2 and leaves the selection.
  QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, cellCentre(*g, 5, 4));
  // The list holds the plain click, the Shift+click and the right click, in that order.
  EXPECT_EQ(buttons, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(g->selection(), (GridModel::Bounds{1, 1, 3, 2}));

  // A drag selects a block.
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, cellCentre(*g, 2, 1));
  // A move during a drag has no button of its own but carries the left one as held down, which is
  // how it differs from plain hovering.
  QMouseEvent move(QEvent::MouseMove, QPointF(cellCentre(*g, 4, 3)), vp->mapToGlobal(QPointF(cellCentre(*g, 4, 3))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, cellCentre(*g, 4, 3));
  // The cell where the drag began remains current; the release at 4,3 just fixes the far corner.
  EXPECT_EQ(g->row(), 2);
  EXPECT_EQ(g->col(), 1);
  EXPECT_EQ(g->selection(), (GridModel::Bounds{2, 1, 4, 3}));
}

TEST(Grid, CoupledGridsStayInStep) {
  auto a = shownGrid(100, 3);
  auto b = shownGrid(100, 3);
  int scrolls = 0;
  // Each handler sets the other grid's top row. The pair comes to rest because setting a row that
  // is already on top must not report another scroll; otherwise the two would call each other
  // without end.
  a->Scroll = [&] { ++scrolls; b->setTopRow(a->topRow()); };
  b->Scroll = [&] { ++scrolls; a->setTopRow(b->topRow()); };

  // The wheel.
  QWheelEvent wheel(QPointF(20, 20), a->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(a->viewport(), &wheel);
  EXPECT_GT(a->topRow(), 1);
  EXPECT_EQ(b->topRow(), a->topRow());

  // Keys on the other grid.
  b->setFocus();
  QTest::keyClick(b.get(), Qt::Key_PageDown);
  QTest::keyClick(b.get(), Qt::Key_PageDown);
  // Two pages must take the partner past where the one wheel notch could leave it with the usual
  // three lines, so the keys have an effect of their own.
  EXPECT_GT(b->topRow(), 4);
  EXPECT_EQ(a->topRow(), b->topRow());

  // The scroll bar.
  a->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  // The bar's maximum has to agree with the model's last top row, where the final row fills the
  // view, and not with the row count.
  EXPECT_EQ(a->topRow(), a->model().maxTopRow());
  EXPECT_EQ(b->topRow(), a->topRow());
  a->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(b->topRow(), a->model().maxTopRow() - 1);
  EXPECT_GT(scrolls, 0);
}

TEST(Grid, ScrollBarStepsOverHiddenRows) {
  auto g = shownGrid(50, 3);
  g->setRowHeight(2, 0);
  // One step from row 1 would reach the hidden row 2; it has to end on 3, and the line after the
  // fixed one then shows row 3.
  g->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(g->topRow(), 3);
  EXPECT_EQ(zano::test::ReadGrid(*g, *g)[1], "3,0|3,1|3,2");
}

// ---- Head panels and the read-back ------------------------------------------------------

TEST(Panel3D, BevelsDifferAndAClickArrives) {
  Panel3D p;
  p.resize(60, 15);
  p.setCaption("合計"_sj);
  p.show();
  QApplication::processEvents();
  p.setBevelOuter(BevelRaised);
  // The panel is 60 by 15 pixels, so 59,14 is its last pixel. The inset bevel must show the raised
  // one's bottom right colour at the top left.
  const QRgb raisedTopLeft = p.picture().pixel(0, 0), raisedBottomRight = p.picture().pixel(59, 14);
  p.setBevelOuter(BevelInset);
  EXPECT_NE(p.picture().pixel(0, 0), raisedTopLeft);
  EXPECT_NE(p.picture().pixel(59, 14), raisedBottomRight);
  EXPECT_EQ(p.picture().pixel(0, 0), raisedBottomRight);
  // The caption is drawn in the middle.
  bool ink = false;
  // The scan keeps clear of the edges, so the bevel cannot pass for text; one pixel off the
  // background colour is enough.
  for (int x = 10; x < 50; ++x)
    for (int y = 2; y < 13; ++y) ink = ink || p.picture().pixel(x, y) != p.backColor().rgb();
  EXPECT_TRUE(ink);

  int clicks = 0, moves = 0;
  p.Click = [&] { ++clicks; };
  p.MouseMove = [&](int, int, int, int) { ++moves; };
  QTest::mouseClick(&p, Qt::LeftButton, Qt::NoModifier, QPoint(30, 7));
  QTest::mouseMove(&p, QPoint(31, 8));
  EXPECT_EQ(clicks, 1);
  // The number of moves is left open, since it depends on the events delivered around the click.
  EXPECT_GT(moves, 0);
}

TEST(GridReadBack, ColumnHeadsStandOverTheirCellsAndRowHeadsBeforeThem) {
  QWidget window;
  window.resize(400, 200);
  auto* grid = new Grid(&window);
  grid->setObjectName("Grid1_0");
  grid->setFixedRows(0);
  grid->setFixedCols(0);
  grid->setCols(3);
  grid->setRows(6);
  // That makes 200 by 62 pixels. Inside the frame the cells start at x = 51 and y = 16, with room
  // for four rows of 15 pixels.
  grid->setGeometry(50, 15, 66 * 3 + 2, 15 * 4 + 2);  // the frame takes a pixel each side
  // Widths are set in twips, so the 66 pixels have to be converted for the columns to line up with
  // the heads made below.
  for (int c = 0; c < 3; ++c) grid->setColWidth(c, 66 * TwipsPerPixel);
  grid->setRowHeight(0, 0);  // row 0 hidden, as the price grid keeps it
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c) grid->setTextMatrix(r, c, std::to_string(r * 10 + c));
  auto head = [&](int x, int y, int w, const char* caption) {
    auto* p = new Panel3D(&window);
    p->setGeometry(x, y, w, 15);
    // A panel's caption is held in CP932, while the lines read back are compared with the UTF-8
    // literals of this test.
    p->setCaption(utf8ToCp932(caption));
    return p;
  };
  head(0, 0, 50, "限月");
  // The heads at 51, 117 and 183 stand exactly over the three columns, each 66 pixels wide. The
  // row heads at 16, 31 and 46 stand level with the first three visible rows.
  head(51, 0, 66, "始値");
  head(117, 0, 66, "終値");
  head(183, 0, 66, "前日比");
  head(0, 16, 50, "0612");
  head(0, 31, 50, "0702");
  // A hidden head is not read, so the row beside it starts with an empty field: "|30|31|32".
  head(0, 46, 50, "0704")->hide();
  head(260, 0, 40, "離れた");  // beyond the grid: no head of it
  window.show();
  QApplication::processEvents();

  EXPECT_EQ(zano::test::ReadGrids(window),
            (std::vector<std::string>{"[Grid1_0]", "限月|始値|終値|前日比", "0612|10|11|12",
                                      "0702|20|21|22", "|30|31|32", "|40|41|42"}));
  // Heads are matched by where they stand, not by row number. Row 2 now takes the place of row 1
  // and is read with the head "0612".
  grid->setTopRow(2);
  EXPECT_EQ(zano::test::ReadGrid(*grid, window)[1], "0612|20|21|22");
}

// A grid whose rows come from a source paints what the same texts held in the grid paint.
TEST(Grid, RowsFromASourcePaintAsTheirOwnTextsDo) {
  auto own = shownGrid(40, 5);
  auto sourced = shownGrid(40, 5);
  // The source gives the same texts that shownGrid has stored in the other grid, so any difference
  // in the pictures comes from the way they are fetched.
  sourced->setRowSource(1, [](int row, std::vector<std::string>& texts) {
    for (int c = 0; c < 5; ++c) texts.push_back(std::to_string(row) + "," + std::to_string(c));
  });
  for (Grid* g : {own.get(), sourced.get()}) {
    // Scrolling away from the start and moving the current cell puts sourced rows and the
    // highlight into the picture that is compared.
    g->setTopRow(17);
    g->setRow(20);
    g->render();
  }
  EXPECT_EQ(sourced->textMatrix(20, 3), "20,3");
  // Comparing inside EXPECT_TRUE keeps a failure from trying to print two whole images.
  EXPECT_TRUE(own->picture().image() == sourced->picture().image());
}

}  // namespace
