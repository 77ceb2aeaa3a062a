#pragma once
// The value list of a chart as plain data: its three grids (page 1 the price panel, 2 the
// indicator panel 指数, 3 the trading panel 売買), one column per shown bar under the
// bars' dates and one row per drawn series; the selection put on a bar; the places of the
// grids in the list's grid area; the search conditions that mark cells green; and the
// text of a date range of the grids for the printer or the output file.
//
// The grids are GridModels, so all of this runs without a window; FormGrphList copies them
// into its grid widgets. Texts are CP932.
#include "Grid.h"
#include "panels/DrawPanels.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// Pages 1 .. 3 at indexes 0 .. 2.
using GrphListGrids = std::array<GridModel, 3>;

// Twips of the caption column.
inline constexpr int kGrphListCaptionWidth = 1515;

// The value rows of a drawing pass, as PanelTables keeps them (index 0 unused, as the pass
// numbers its pages); their cells are the texts the grids show.
using GrphListPages = std::array<std::vector<ValueRow>, 4>;

// What a drawing pass gives the list.
struct GrphListFeed {
  const std::vector<std::int32_t>* dates = nullptr;  // bar dates (yyyymmdd), by bar
  int first = 0, last = 0;                           // the first and the last shown bar
  const GrphListPages* pages = nullptr;
  std::array<bool, 3> inLayout{true, false, false};  // the page's panel is drawn
};

// The caption a value row offers the condition editor: the list caption without trailing
// blanks, or the row caption when the list caption is empty.
std::string GrphListCaption(std::string_view rowCaption, std::string_view listCaption);

// Prepares a page for bars first .. last: the corner "日付 -", a column per bar with its
// date as heading, right-top aligned and eight text cells wide; only the heading row;
// every mark gone. The current cell and the scroll position stay where they can.
void GrphListInit(GridModel& grid, const std::vector<std::int32_t>& dates, int first, int last);
// One more row with its caption in column 0.
void GrphListCode(GridModel& grid, std::string_view rowCaption);
// Writes row `row` from column 1 on: cell i of `cells` under the (i + 1)-th bar.
void GrphListValues(GridModel& grid, int row, const std::vector<std::string>& cells);

// A whole pass: the price page always, the lower pages when their panels are drawn, else
// cut to their heading rows; one fixed row on every page that has value rows. Each row
// shows its header (the row caption) and its cells.
void GrphListFill(GrphListGrids& grids, const GrphListFeed& feed);
// A page holds value rows below its heading.
inline bool GrphListHasRows(const GridModel& grid) { return grid.rows() > 1; }

// The grids follow the chart's cursor: on every page with value rows the column headed
// `cursorDate` becomes the first visible one (as far as the grid scrolls) and the current
// cell in row 1, and the selection runs over all value rows to the column headed
// `markedDate` (the marked bar's; a bar outside the shown ones stretches it to the edge on
// its side), or stays on the cursor's column when `markedDate` is 0. False when no
// column of the price page has the cursor's date (nothing moves).
bool GrphListSelect(GrphListGrids& grids, std::int32_t cursorDate, std::int32_t markedDate = 0);
// The date heading of a column (0 for the caption column or no date).
std::int32_t GrphListDate(const GridModel& grid, int col);

// ---- Places of the grids ----------------------------------------------------------------------

struct GrphListPlace {
  bool shown = false;
  int top = 0, height = 0;  // pixels in the grid area
};
// The grids stacked in an area `room` pixels high from `top` down: every grid with value
// rows 15 pixels a row plus its scroll bar; a lower grid shown only with value rows and
// placed so that its date row lies under the grid above (the dates are the same); the
// price grid gives up height when the lower grids need it. False when the room is too
// small to lay anything out (the grids keep their places).
bool GrphListLayout(const std::array<int, 3>& rows, int top, int room, std::array<GrphListPlace, 3>& places);

// ---- Search conditions -----------------------------------------------------------------------

// A condition line: "'" caption "' " operator " '" value "'".
std::string GrphSeekLine(std::string_view caption, std::string_view op, std::string_view value);
struct GrphSeekParts {
  std::string caption, op, value;
};
// The three parts of a condition line (empty parts where the apostrophes are missing).
GrphSeekParts GrphSeekSplit(std::string_view line);
// Whether a cell meets operator `op` (the index of its text in the nine operators of the
// condition editor) against `value`: numbers compared as singles for 0 .. 4; 5 the cell
// holds the value text, 6 it does not; 7 the cell is 0 (or empty), 8 it is above 0.
bool GrphSeekHolds(int op, std::string_view cell, std::string_view value);
// The captions of the value rows, pages 1 to 3 in order, without trailing blanks.
std::vector<std::string> GrphListCaptions(const GrphListGrids& grids);
// Runs the condition lines in order: each searches the first row, page 1 first, whose
// caption is the line's, and marks every cell of it that meets the condition green and
// makes it its page's current cell. Lines whose caption or operator is unknown mark
// nothing. The number of cells marked.
int GrphListSeek(GrphListGrids& grids, const std::vector<std::string>& lines);
// The back colour of a marked cell.
inline const QColor kGrphListMark{0, 255, 0};

// ---- Printing and output ---------------------------------------------------------------------

// The lines of the date range from .. to (both included): for each page a heading line (the
// corner in 20 bytes, then two blanks and each date in 8), then a line per value row (its
// caption in 20 bytes, then each cell right-aligned in 10). The columns run from the first
// when from < to, else from the last: a range given backwards lists the newest bar first.
std::vector<std::string> GrphListLines(const GrphListGrids& grids, std::int32_t from, std::int32_t to);

enum class GrphListWritten {
  Done,
  NoFolder,     // no name, or its folder is missing
  OpenFailed,   // the file could not be opened or created
  WriteFailed,  // a line or the closing failed
};
// Appends the lines, each ending in CR LF, to the file (a system name), made when missing.
GrphListWritten GrphListAppend(const std::string& name, const std::vector<std::string>& lines);

}  // namespace zano
