// The cursor moves every list window shares, on a list of 12 rows shown 5 at a time.
#include "screen/ListScroll.h"

#include <gtest/gtest.h>

using namespace zano;

namespace {

TEST(ListScroll, MovesKeepTheCursorShownAndStopAtTheEnds) {
  enum Move { Up, Down, PgDn, PgUp };
  const struct {
    int top, cursor;
    Move move;
    int wantTop, wantCursor;
  } cases[] = {
      {1, 3, Up, 1, 2},      // inside the page
      {4, 4, Up, 3, 3},      // at the first shown row: the list scrolls
      {1, 1, Up, 1, 1},      // at the top
      {1, 5, Down, 2, 6},    // at the last shown row: the list scrolls
      {8, 12, Down, 8, 12},  // at the end
      {1, 2, PgDn, 1, 5},    // to the last shown row first
      {1, 5, PgDn, 5, 9},    // then a page less one row
      {8, 12, PgDn, 8, 12},  // never past the end
      {5, 7, PgUp, 5, 5},    // to the first shown row first
      {5, 5, PgUp, 1, 1},    // then a page less one row, not above 1
  };
  for (const auto& c : cases) {
    ListScroll s;
    s.page = 5;
    s.topRow = c.top;
    s.cursor = c.cursor;
    switch (c.move) {
      case Up: s.LineUp(); break;
      case Down: s.LineDown(12); break;
      case PgDn: s.PageDown(12); break;
      case PgUp: s.PageUp(12); break;
    }
    EXPECT_EQ(s.topRow, c.wantTop) << c.top << "," << c.cursor << " move " << c.move;
    EXPECT_EQ(s.cursor, c.wantCursor) << c.top << "," << c.cursor << " move " << c.move;
  }
}

TEST(ListScroll, AShorterOrEmptyListIsKept) {
  ListScroll s;
  s.page = 5;
  s.topRow = 8;
  s.cursor = 12;
  s.Keep(6);  // the list shrank
  EXPECT_EQ(s.topRow, 2);
  EXPECT_EQ(s.cursor, 6);
  s.Keep(0);
  EXPECT_EQ(s.cursor, 0);
  s.PageUp(0);
  s.PageDown(0);
  EXPECT_EQ(s.cursor, 0);  // no row to stand on
}

}  // namespace
