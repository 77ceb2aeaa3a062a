#pragma once
// The selections the grid windows' head clicks make, shared by their models (and the month
// list's window, which makes them itself): a block from a cell down to the last row, and
// one whole row; and the step Enter makes in the lists. Each caller keeps its own checks of
// the click; these only set the cells.
namespace zano {

class GridModel;

// The current cell at (`top`, `left`) and the selection from there down to the last row
// and over to column `right`.
void SelectDown(GridModel& m, int top, int left, int right);
// Row `row` selected from column `left` to the last column, the current cell at its left end.
void SelectRow(GridModel& m, int row, int left = 0);
// The selection collapsed onto its top left cell: where the paging keys (PageDown, PageUp,
// Home, End) leave a sheet's cursor before they step the day or the product. True for
// those keys, which the caller then runs; false, nothing changed, for any other.
bool PagingCollapse(GridModel& m, int code);
// Enter in a grid with one cell selected: the cell below, from the last row the top of
// the next column (after the last column, the first). False, nothing moved, for an empty
// grid or a wider selection.
bool EnterStep(GridModel& m);

}  // namespace zano
