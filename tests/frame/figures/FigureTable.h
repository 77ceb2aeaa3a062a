#pragma once
// The table of every place the program draws a figure or a date label, each fed the values
// at the limits of its source and the product with the most decimals, drawn in both fonts
// the program meets (FigureSweep.h): the text reads as the value formatted or as the
// overflow form, lies whole inside the part of the picture that shows, and no two texts
// cover each other. A new field joins the table as a row in the rows file of its area;
// nothing else is written for it.
#include "FigureSweep.h"

#include <functional>
#include <string>
#include <vector>

namespace zano::test {

// One set of texts of a place, held to the rules on its own (one scroll position, one
// value, one size of the window), with the figures it must show.
struct FigureField {
  std::string where;
  std::vector<ShownText> texts;
  std::vector<Figure> figures;
  // What the place drew other than it names (a legend that says its lines are too few,
  // a field left undrawn): each fails the row.
  std::vector<std::string> faults;
};

struct FigureRow {
  const char* name;  // letters, digits and underscores: the test's name
  // Makes the program the place needs, draws it in `font` (the row makes the font the
  // application's and the screen's as the place meets it) and reads back what it shows.
  std::function<std::vector<FigureField>(const SweepFont& font)> fields;
  // The row reads what the program drew (a picture's, a grid's or the cell screen's texts)
  // rather than formatted lines or the room of a box: a figure fault planted in the
  // drawing (SetFigureFault) must make it fail.
  bool drawn = true;
  // Its texts hold two figures apart by blanks (a table's rows): a fault that runs them
  // together must make it fail.
  bool joins = false;
  // The program's faults the row finds and that are not mended yet: the reason a failure
  // is let stand, or nullptr for one that fails the row. Each goes when its fault is
  // mended.
  std::function<const char*(const std::string& failure)> excused;
  // Why no planted fault can make the row fail (what it reads cannot carry the fault), or
  // nullptr: a row that no fault makes fail fails the sweep unless it says why here.
  const char* unfailable = nullptr;
};

// How many failures of a row's fields fail it (those not excused), printing how many were
// excused and why.
std::size_t RowFailures(const FigureRow& row, const std::vector<FigureField>& fields, bool report);

// Everything `window` shows as drawn (what `rec` recorded, its grids' cells), read at its
// first position and at every position of every scroll bar it shows, one bar at a time,
// each reading a field named `where` and the position. A text cut by nothing but the
// visible edge of the view it scrolls in stands as the part of it that shows where the
// user can scroll it whole into view (across and down each with its own bar; a text longer
// than the view: every part of it); one they cannot is held to its room.
void ReadEveryScroll(QWidget& window, TextRecorder& rec, const std::string& where, std::vector<FigureField>& out);

// The rows of each area.
std::vector<FigureRow> ChartFigureRows();
std::vector<FigureRow> SheetFigureRows();
std::vector<FigureRow> AccountFigureRows();
std::vector<FigureRow> BoxFigureRows();
// One row for every window of the window table, read whole.
std::vector<FigureRow> WindowFigureRows();

}  // namespace zano::test
