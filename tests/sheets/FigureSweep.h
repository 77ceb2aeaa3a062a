#pragma once
// One table over the places a window shows figures: a row opens its window the way the
// user does, fed with the values at the limits of its source, and names the figures the
// window must show. The sweep reads every grid the window shows back as it is drawn, in
// the font it is drawn in, and finds what a reader would misread.
#include "Cp932.h"
#include "Grid.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace zano::test {

// A figure the window must show: whole, or (`overflow`) whole or in the overflow form
// where its field is too narrow for it. Either way no cell reads as a part of it of four
// characters or more (its last digits, or it without its sign). UTF-8.
struct Figure {
  std::string text;
  bool overflow = false;
};

struct FigureRow {
  std::string name;
  // Opens the window, settled and shown at the size the row is about; null when it
  // could not be opened.
  std::function<QWidget*()> render;
  std::vector<Figure> expected;
};

inline void PrintTo(const FigureRow& row, std::ostream* os) { *os << row.name; }

// Every fault of the figures `window` shows in its grids, one line each; empty when
// every shown cell reads as its text or as the overflow form ("*" only), every grid lies
// inside the window or a view that scrolls to it, no two grids lie over each other, and
// each expected
// figure reads as itself (or, where allowed, stands in the overflow form) with no cell
// reading as a part of it.
std::string FigureFaults(const QWidget& window, const std::vector<Figure>& expected);

}  // namespace zano::test
