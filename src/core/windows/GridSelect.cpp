// The selections the grid windows' head clicks make.
#include "windows/GridSelect.h"

#include "Grid.h"

namespace zano {

void SelectDown(GridModel& m, int top, int left, int right) {
  m.setRow(top);
  m.setCol(left);
  m.setRowSel(m.rows() - 1);
  m.setColSel(right);
}

void SelectRow(GridModel& m, int row) {
  m.setRow(row);
  m.setCol(0);
  m.setRowSel(row);
  m.setColSel(m.cols() - 1);
}

}  // namespace zano
