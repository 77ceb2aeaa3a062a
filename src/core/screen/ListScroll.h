#pragma once
// The cursor row and the first shown row of a list window, and the moves every list
// window makes with them. Rows count from 1; the cursor is 0 while the list is empty.
#include <algorithm>

namespace zano {

struct ListScroll {
  int cursor = 0;  // display place of the cursor row, 0 none
  int topRow = 1;  // first shown row
  int page = 1;    // rows a page

  // The last row shown whole of a list of `rows`.
  int Last(int rows) const { return std::min(topRow + page - 1, rows); }

  // Keeps the first row and the cursor inside the list, the cursor shown.
  void Keep(int rows) {
    topRow = std::max(1, std::min(topRow, rows - page + 1));
    if (rows == 0) {
      cursor = 0;
      return;
    }
    cursor = std::clamp(cursor, 1, Last(rows));
    if (cursor < topRow) cursor = topRow;
  }

  // Up and Down: the cursor one row on; at the edge of the shown rows the list scrolls
  // so that the cursor is its first or last shown row.
  void LineUp() {
    if (cursor > topRow) {
      --cursor;
    } else if (topRow > 1) {
      if (cursor > 1) --cursor;
      topRow = cursor;
    }
  }
  void LineDown(int rows) {
    if (cursor < Last(rows)) {
      ++cursor;
    } else if (Last(rows) < rows) {
      if (cursor < rows) ++cursor;
      topRow = cursor - page + 1;
    }
  }

  // PageDown and PageUp: the cursor to the last or first shown row, or, when it stands
  // there, a page on less one row (never past either end).
  void PageDown(int rows) {
    if (rows <= 0) return;
    if (cursor < Last(rows)) {
      cursor = Last(rows);
    } else {
      topRow = std::min(topRow + page - 1, std::max(1, rows - page + 1));
      cursor = std::min(topRow + page - 1, rows);
    }
  }
  void PageUp(int rows) {
    if (rows <= 0) return;
    if (cursor > topRow) {
      cursor = topRow;
    } else {
      topRow = std::max(1, topRow - (page - 1));
      cursor = topRow;
    }
  }
};

}  // namespace zano
