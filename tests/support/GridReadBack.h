#pragma once
// Reads the grids of a window back as the user sees them, with the head panels laid
// over their edges: each column's head over its cells, each row's head before them.
#include "Grid.h"

#include <QWidget>
#include <string>
#include <vector>

namespace zano::test {

// One grid: the shown lines (scrolled by its top row and left column, hidden lines left
// out), cells joined by "|", in UTF-8, each cell's text as the grid draws it in its
// width (Grid::shownText). When panels sit on the grid's top edge, the first
// line holds their captions over the columns they stand on ("" where a column has none);
// when panels sit on its left edge, every line starts with the head of its row and a
// "|" (the corner panel, left of the grid and above it, heads the head line). Panels
// count when they are shown and within 3 pixels of the edge.
std::vector<std::string> ReadGrid(const Grid& grid, const QWidget& window);

// Every shown grid of the window in the order of their names (Grid1_2 before Grid1_10),
// each as "[name]" followed by the lines of ReadGrid.
std::vector<std::string> ReadGrids(const QWidget& window);

}  // namespace zano::test
