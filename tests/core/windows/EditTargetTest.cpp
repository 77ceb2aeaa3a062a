// Copy, cut and paste of a grid window as the edit menu drives it.
#include "Grid.h"
#include "windows/EditTarget.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QWidget>

#include <string>
#include <vector>

using namespace zano;

namespace {

// A price-entry-like window: one grid, the only control that copies, cuts and pastes.
class GridWindow : public QWidget, public EditTarget {
 public:
  GridWindow() {
    // The window is passed as the grid's parent, so Qt's parent ownership deletes the grid and the
    // raw pointer needs no delete.
    grid = new Grid(this);
    grid->setObjectName("Grid1");
    grid->setRows(5);
    grid->setCols(4);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    // Each cell holds its row digit followed by its column digit, so row 2, column 3 holds "23"
    // and a misplaced cell shows up in an expected string at once.
    for (int r = 1; r < 5; ++r)
      for (int c = 1; c < 4; ++c) grid->setTextMatrix(r, c, std::to_string(r) + std::to_string(c));
  }
  Copied EditCopy() override { return {GridCopy(*grid), {}, true}; }
  Copied EditCut() override { return {GridCut(*grid), {}, true}; }
  bool EditPaste(const std::string& text) override { return GridPaste(*grid, text); }

  // Current cell (r1, c1), selection's far corner (r2, c2).
  void Select(int r1, int c1, int r2, int c2) {
    grid->setRow(r1);
    grid->setCol(c1);
    grid->setRowSel(r2);
    grid->setColSel(c2);
  }
  // Reads columns 1 to 3 only, so element 0 of the result is column 1 and the fixed column stays
  // out of the comparison.
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> out;
    for (int c = 1; c < 4; ++c) out.push_back(grid->textMatrix(r, c));
    return out;
  }
  Grid* grid;
};

// Copying changes the selection, so each case starts with a fresh window. The text runs from top
// left to bottom right whichever way the selection was made: current cell (3, 3) with far corner
// (2, 2) still starts with "22".
TEST(EditTarget, GridCopyOfAnySelectionCollapsesItOntoItsEnd) {
  struct Case {
    const char* name;
    int r1, c1, r2, c2;
    std::string text;
  };
  const Case cases[] = {
      {"one cell", 2, 2, 2, 2, "22\r\n"},
      {"two rows of three", 1, 1, 2, 3, "11\t12\t13\r\n21\t22\t23\r\n"},
      {"made upward and leftward", 3, 3, 2, 2, "22\t23\r\n32\t33\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridWindow w;
    w.Select(c.r1, c.c1, c.r2, c.c2);
    const EditTarget::Copied copied = w.EditCopy();
    EXPECT_EQ(copied.text, c.text);
    EXPECT_TRUE(copied.enablePaste);
    // The end is the lower right cell, not the cell the selection was made towards: (1, 1) to (2,
    // 3) ends on (2, 3), and (3, 3) to (2, 2) ends on (3, 3).
    EXPECT_EQ(w.grid->row(), std::max(c.r1, c.r2));
    EXPECT_EQ(w.grid->col(), std::max(c.c1, c.c2));
    EXPECT_EQ(w.grid->selection(), (GridModel::Bounds{w.grid->row(), w.grid->col(), w.grid->row(), w.grid->col()}));
  }
}

TEST(EditTarget, CutEmptiesWhatItCopied) {
  GridWindow w;
  // Selected from the lower right to the upper left, this covers rows 1 and 2 of columns 2 and 3.
  // Column 1 and row 3 lie outside the block and must keep their text.
  w.Select(2, 3, 1, 2);
  EXPECT_EQ(w.EditCut().text, "12\t13\r\n22\t23\r\n");
  EXPECT_EQ(w.Row(1), (std::vector<std::string>{"11", "", ""}));
  EXPECT_EQ(w.Row(2), (std::vector<std::string>{"21", "", ""}));
  EXPECT_EQ(w.Row(3), (std::vector<std::string>{"31", "32", "33"}));
}

// Fields beyond the selection are dropped, and cells without a field keep their text. "7" pasted
// over rows 3 to 1 lands in row 1, because filling starts at the top of the block and not at the
// current cell.
TEST(EditTarget, PasteKeepsNumbersAndFollowsTabsAndLines) {
  struct Case {
    const char* name;
    int r1, c1, r2, c2;
    std::string clipboard;
    std::vector<std::vector<std::string>> rows;  // rows 1 .. 3 afterwards
    bool pasted;
  };
  const Case cases[] = {
      {"a thousands separator dropped", 1, 1, 1, 1, "12,345", {{"12345", "12", "13"}, {"21", "22", "23"}, {"31", "32", "33"}}, true},
      {"two lines of three into two by two", 1, 1, 2, 2, "1\t2\t3\r\n4\t5\t6\r\n",
       {{"1", "2", "13"}, {"4", "5", "23"}, {"31", "32", "33"}}, true},
      {"one line into three rows", 3, 1, 1, 1, "7\r\n", {{"7", "12", "13"}, {"21", "22", "23"}, {"31", "32", "33"}}, true},
      {"a CR leaves the rest of the row", 1, 1, 1, 3, "-1.5\r\n", {{"-1.5", "12", "13"}, {"21", "22", "23"}, {"31", "32", "33"}}, true},
      {"what follows a CR up to the LF is skipped", 1, 1, 2, 1, "8\r9\n", {{"8", "12", "13"}, {"21", "22", "23"}, {"31", "32", "33"}}, true},
      {"letters only empty the cell", 2, 2, 2, 2, "abc", {{"11", "12", "13"}, {"21", "", "23"}, {"31", "32", "33"}}, true},
      {"an empty clipboard changes nothing", 1, 1, 3, 3, "", {{"11", "12", "13"}, {"21", "22", "23"}, {"31", "32", "33"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridWindow w;
    w.Select(c.r1, c.c1, c.r2, c.c2);
    EXPECT_EQ(w.EditPaste(c.clipboard), c.pasted);
    // The expected rows start at index 0 and the grid's data rows at 1, so row 1 is compared with
    // c.rows[0].
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(w.Row(r), c.rows[static_cast<std::size_t>(r - 1)]) << "row " << r;
  }
}

TEST(EditTarget, ListCopyTakesAllOrTheSelectedLinesAndClearsTheSelection) {
  QListWidget list;
  // With the default single selection, selecting the third line would deselect the first, and the
  // copy below would find one line instead of two.
  list.setSelectionMode(QAbstractItemView::MultiSelection);
  list.addItems({QStringLiteral("一行目"), QStringLiteral("二行目"), QStringLiteral("三行目")});
  list.item(0)->setSelected(true);
  list.item(2)->setSelected(true);
  EXPECT_EQ(ListCopy(list, false), "\x88\xea\x8d\x73\x96\xda\r\n\x8e\x4f\x8d\x73\x96\xda\r\n");
  EXPECT_TRUE(list.selectedItems().isEmpty());
  // Passing true takes all three lines although the copy before has cleared the selection. Each
  // line is three characters of two bytes plus CR and LF, so 8 bytes.
  EXPECT_EQ(ListCopy(list, true).size(), 3u * 8u);
  EXPECT_EQ(ListCopy(list, false), "");
}

}  // namespace
