// The selections the grid windows' head clicks make, and Enter's step.
#include "windows/GridSelect.h"

#include "Grid.h"
#include "screen/KeyCodes.h"

namespace zano {

void SelectDown(GridModel& m, int top, int left, int right) {
  m.setRow(top);
  m.setCol(left);
  // The grid must have at least one row: rows() - 1 is -1 in an empty one.
  m.setRowSel(m.rows() - 1);
  m.setColSel(right);
}

void SelectRow(GridModel& m, int row, int left) {
  m.setRow(row);
  m.setCol(left);
  m.setRowSel(row);
  m.setColSel(m.cols() - 1);
}

bool PagingCollapse(GridModel& m, int code) {
  const KeyCodeRec& k = KeyCodes;
  if (code != k.PageDown && code != k.PageUp && code != k.Home && code != k.End) return false;
  // Read before the setters below, which change the selection it describes.
  const GridModel::Bounds sel = m.selection();
  m.setRow(sel.top);
  m.setCol(sel.left);
  m.setRowSel(sel.top);
  m.setColSel(sel.left);
  return true;
}

bool EnterStep(GridModel& m) {
  if (m.rows() == 0 || m.row() != m.rowSel() || m.col() != m.colSel()) return false;
  int row = m.row() + 1, col = m.col();
  // In a grid of 3 rows and 2 columns, Enter at (2, 0) goes to (0, 1), and at (2, 1) back to (0,
  // 0).
  if (row >= m.rows()) {
    row = 0;
    col = col + 1 >= m.cols() ? 0 : col + 1;
  }
  m.setRow(row);
  m.setCol(col);
  m.setRowSel(row);
  m.setColSel(col);
  return true;
}

}  // namespace zano
