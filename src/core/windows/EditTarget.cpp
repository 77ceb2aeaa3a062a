// Copy, cut and paste of grid cells and list lines.
#include "windows/EditTarget.h"

#include "Cp932.h"
#include "Grid.h"

#include <QListWidget>

namespace zano {

namespace {

// Copies the selection and collapses it onto its bottom right cell; `empty` also empties
// every copied cell.
std::string CopyCells(Grid& grid, bool empty) {
  // Read once before the loops, because the same corners are needed afterwards to collapse the
  // selection. A two by two block of 1, 2, 3, 4 gives 1 TAB 2 CR LF 3 TAB 4 CR LF.
  const GridModel::Bounds b = grid.selection();
  std::string text;
  for (int r = b.top; r <= b.bottom; ++r) {
    for (int c = b.left; c <= b.right; ++c) {
      if (c > b.left) text += '\t';
      text += grid.textMatrix(r, c);
      if (empty) grid.setTextMatrix(r, c, std::string());
    }
    text += "\r\n";
  }
  grid.setRow(b.bottom);
  grid.setCol(b.right);
  return text;
}

}  // namespace

std::string GridCopy(Grid& grid) { return CopyCells(grid, false); }

std::string GridCut(Grid& grid) { return CopyCells(grid, true); }

bool GridPaste(Grid& grid, std::string_view text) {
  if (text.empty()) return false;
  const GridModel::Bounds b = grid.selection();
  std::size_t at = 0;
  bool pasted = false;
  for (int r = b.top; r <= b.bottom && at < text.size(); ++r) {
    const std::size_t lineEnd = text.find('\n', at);
    const std::size_t rowEnd = lineEnd == std::string_view::npos ? text.size() : lineEnd;
    // Cells left over when the line has run out keep their contents.
    for (int c = b.left; c <= b.right && at < rowEnd; ++c) {
      std::string cell;
      bool rowDone = false;
      while (at < rowEnd) {
        const char ch = text[at++];
        if (ch == '\t') break;
        if (ch == '\r') {
          rowDone = true;
          break;
        }
        // Other characters are dropped without ending the cell: "1,234" TAB "-5" CR LF over three
        // columns writes 1234 and -5, and the third cell stays as it was.
        if ((ch >= '0' && ch <= '9') || ch == '.' || ch == '+' || ch == '-') cell += ch;
      }
      // A piece with nothing kept, such as "abc", still empties its cell and counts as pasted.
      grid.setTextMatrix(r, c, cell);
      pasted = true;
      if (rowDone) break;
    }
    if (lineEnd == std::string_view::npos) break;
    // Starting again after the LF also skips pieces beyond the selection's right edge.
    at = lineEnd + 1;
  }
  return pasted;
}

std::string ListCopy(QListWidget& list, bool all) {
  std::string text;
  for (int i = 0; i < list.count(); ++i) {
    QListWidgetItem* item = list.item(i);
    if (all || item->isSelected()) text += qStringToCp932(item->text()) + "\r\n";
  }
  list.clearSelection();
  return text;
}

}  // namespace zano
