#pragma once
// What the signal test leaves on the chart after each pass while it shows its results:
// a double ring over every shown bar with a signal (a sell at the top edge of the price
// panel, a buy at the bottom), a strip of one sign per trade, the pattern's name and three
// summary rows of the totals with the settings they were reached with.
#include "panels/PassContext.h"

#include <QFont>
#include <QRect>

#include <string>
#include <vector>

namespace zano {

struct SignSummaryView {
  std::vector<std::string> rows;  // the result list (CP932): 0 header, 1 totals, 2 on trades
  int profitRate = 0, lossRate = 0, multiplier = 0;
  bool takeOnSignal = false, stopOnSignal = false, reverse = false;
  bool marginZero = false;  // no margin: the rates closed nothing, shown as "---"
  bool listShown = false;   // the result list is in view, its row 1 the same totals
  std::string pattern;      // the pattern list's text
  QColor back;              // GrphBackColor
  int textIndex = 8;        // GrphTextIndex
};

// The strip of the entries 2 .. 35, the last first: a blank for a missing entry, "~" for
// an open trade, "+" for a final result of 0 or more, else "-" (34 characters). A result
// shown in the overflow form is judged by its side and its price difference; "*" when
// that too overflowed.
std::string SignStrip(const std::vector<std::string>& rows);

// The summary's text of total `which` (0 最大利益, 1 最大損失, 2 最終損益) of the totals row:
// the figure whole with its sign, in yen while its grouped text fits the 12 bytes of its
// place, else in 万 or 億 (rounded to the unit's last digit, the unit after it); the
// overflow form when the row holds none. Empty without a totals row.
std::string SignSummaryTotal(const std::string& totals, int which);

// The summary stands from the 80th column of the chart area to the end of its notes. A
// chart area `width` pixels wide too narrow for that has it moved left (a negative
// shift in pixels) until its notes end inside, over the dates it then hides.
int SignSummaryShift(int width);
// The cursor readout's price rows (the values from column 19 to column 66 and their
// units) end left of this pixel.
inline constexpr int kReadoutRight = CellWidth * 75;
// Whether the summary rows, moved left on a chart area `width` pixels wide, stay right of
// the cursor readout's price rows.
bool SignSummaryClear(int width);
// Where the summary's figures stand on a chart area `width` pixels wide: the boxes of the
// three totals and of the three settings, row by row. None when the area is too narrow
// for them beside the readout while the result list shows the same figures: the rows
// then give way to the readout.
std::vector<QRect> SignSummaryFigures(int width, bool listShown = false);

// The font a summary figure `text` (CP932) is drawn in within a place `room` pixels wide:
// the cell font at 8 points, smaller only when the screen font chosen is too wide for it.
QFont SignFigureFont(const std::string& text, int room);

// Draws the marks of `marks` (bar, 0, 0) on the price panel and the strip, the pattern
// name and the summary rows on the chart area.
void DrawSignSummary(const PassContext& c, const SignMarkTable& marks, const SignSummaryView& view);

}  // namespace zano
