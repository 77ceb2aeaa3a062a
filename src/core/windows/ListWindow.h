#pragma once
// What every list window shares: the function-key line of two pages (F10 switches the
// page the window works in, Shift held shows and works the other one), the dates of the
// output range at the right end of the message line, the hidden-lines option, the check
// box strip "印刷・出力の範囲やファイル名を選択する" beside the bottom buttons, the steps
// from day to day and from product to product, the grid arrows that wrap round, the
// head panels pressed over a selection, the sizes "*" fits a window to, and the output
// run that writes a window's days to a report file or to the printer after the output
// date-range dialog. The widgets these drive are in ListWidgets.h.
#include "Grid.h"
#include "screen/CellScreen.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QWidget;

namespace zano {

class PictureWidget;

// A function-key or message line: one text-cell row as wide as the screen, drawn in the
// cell font. Being that wide from the start, it keeps what the window draws before it is
// first laid out.
PictureWidget* LinePicture(QWidget* parent, const char* name);

// The two pages of a list window's function-key line: records `record1` (mode 1) and
// `record2` (mode 2) of FUN.DEF.
class FunPages {
 public:
  FunPages(int record1, int record2) : record1_(record1), record2_(record2) {}

  // The page chosen by F10: 1 or 2.
  int BaseMode() const { return base_; }
  void SetBaseMode(int mode) { base_ = mode == 2 ? 2 : 1; }
  void Toggle() { base_ = 3 - base_; }
  // The page in force: the base page, the other one while Shift (bit 1) is held.
  int Mode(int shift) const { return (shift & 1) ? 3 - base_ : base_; }
  int Shown() const { return shown_; }
  // Draws the page in force when it is not the one shown. True when it drew.
  bool Set(int shift, CellScreen& line);
  // The line was wiped (its picture changed size): the next Set draws again.
  void Lost() { shown_ = 0; }

 private:
  int record1_, record2_;
  int base_ = 1;
  int shown_ = 0;
};

// The output range at the right end of a message line `width` cells wide, as
// yymmdd(曜): one date when `a` equals `b`, else "b - a" (the range browsed back from
// `a`, the day shown).
void RangeDatesDraw(CellScreen& line, int width, int a, int b);
// The period of an account window at the right end of a message line `width` cells wide:
// "期間" and yymmdd(曜) "-" yymmdd(曜) from `top` to `last`.
void PeriodDraw(CellScreen& line, int width, int top, int last);

// The hidden-lines option: with the lines hidden, the pointer `y` pixels below the top
// of a window's main area `height` pixels high brings back the function-key line within
// 10 pixels of the top and the message line within 10 pixels of the bottom.
struct LinesShown {
  bool fun = false, msg = false;
};
LinesShown HoverLines(int y, int height);

// ---- Steps ----------------------------------------------------------------------------------

// The contract months product `record` trades on `date`, 0 for none.
int MonthsTrading(int record, int date);
// True when product `record` has contract months trading on `date` and is not of trade
// kind "0" or "2" (option products): the products the product keys stop on.
bool ProductTrades(int record, int date);

// The product the product keys go to from `record` (whose 4-character data code is
// `code`) in `direction` (-1 Home, +1 End), trading on `date`: the neighbour in `codes`
// (4-character codes one after another, cyclically; codes the master lacks are passed
// over) when there are codes, else in the multi-product selection by its places, else
// in the commodity master by record. Products that do not trade are passed over, for one
// full cycle at most: 0 when no other product trades.
int ProductNeighbour(const std::string& codes, int record, const std::string& code, int direction, int date);
// The same walk stopping at the first product `stops` accepts (the master editor stops at
// every product of its list or selection and at every record that is not blank).
int ProductNeighbour(const std::string& codes, int record, const std::string& code, int direction,
                     const std::function<bool(int record)>& stops);

// An arrow key (program key code) on a list grid with a single-cell selection and Shift
// not held moves the cursor one cell and wraps: Left from the first column to the last
// column of the row above, Right from the last column to the first of the row below, Up
// from the first row to the last row of the column to the left, Down from the last row
// to the first row of the column to the right; off the grid's corner each goes round to
// the opposite one. Rows run from `firstRow` to `lastRow`. The selection collapses to
// the new cell.
enum class ArrowResult {
  Moved,     // the cursor moved; the key is used up
  Consumed,  // Up with Shift or a wider selection: used up without moving
  Pass,      // the grid widens the selection itself (or not an arrow key)
};
ArrowResult GridArrowKey(GridModel& grid, int code, int shift, int firstRow, int lastRow);

// The head panels of a grid pressed in over its selection (columns and rows 0 .. n - 1).
struct HeadPress {
  std::vector<bool> cols, rows;
};
HeadPress HeadsPressed(const GridModel& grid);

// ---- "*": the window fitted to its sheet ----------------------------------------------------

// A sheet's grids stand in its main area below the heading: prices at the left with the
// volume grid right of them, or (from 944 pixels) the breakdown grid right of them, else
// the breakdown below them. Pixels from the top of the main area.
inline constexpr int kSheetGridTop = 22;
// Below the volume grid (a head row, a totals row and the months) with an 8-pixel gap.
inline int SheetBreakdownTop(int months) { return kSheetGridTop + 15 * months + 38; }

// The inner size, in pixels, that "*" gives a sheet of `months` contract months whose
// inner width is now `scaleWidth`: one month 544 wide; several 944 wide (prices and
// breakdown side by side) unless they are that wide already, when they go back to 544
// and stack. High enough to show the grids whole (`breakdown`: the sheet has a breakdown
// grid); `linesShown` adds the two lines and the strip.
struct FitPixels {
  int width = 0, height = 0;
};
FitPixels SheetFit(int scaleWidth, int months, bool breakdown, bool linesShown);

// ---- The check box strip --------------------------------------------------------------------

// The box "CheckFile", ticked as the settings store keeps it under `key` (unticked when
// nothing is kept).
QCheckBox* CheckFileMake(QWidget* parent, const std::string& key);
// Keeps the box's state under `key` ("1" ticked, "0" not).
void CheckFileStore(const QCheckBox* box, const std::string& key);
// The strip sits 4 pixels below the top of the bottom buttons, from the left edge.
void CheckFilePlace(QCheckBox* box, int buttonsTop);

// ---- The output run -------------------------------------------------------------------------

// The one-day output of a window that shows one day (the manual entry window).

struct ListOutput {
  bool printer = false;  // the printer, else a report file
  bool ask = false;      // CheckFile ticked: the date-range dialog asks first
  int kind = 1;          // the window's record in TAKE0000.DEF
  int base = 0;          // the window's base date (for the dialog's file-name template)
  int date = 0;          // the date shown, the range start the dialog starts with
  int to = 0;            // the range end the dialog starts with; 0 hides the range
  std::string name;      // the window's output file (a system name); the dialog may change it
};

// Runs one output: the dialog when asked for (anything but OK stops), for a file the folder
// check (a missing folder stops) and the file opened for appending (created when
// missing), for the printer its font and start; then `write` with the open file (nullptr
// for the printer), and the file closed. False when nothing was written.
bool ListOutputRun(ListOutput& out, const std::function<void(std::FILE* file)>& write);
// An output of a report's lines. On the printer the second line, "＊" and the title, shows
// `title` in double height, and the page is ejected after the run.
void ListOutputReport(ListOutput& out, const std::vector<std::string>& lines, const std::string& title);

// The output of the sheets over a range of days: F5 the day listing to the output file,
// F6 the trading-breakdown report to the printer, F7 the same to the output file.
struct ListRun {
  int key = 0;              // the program key code of F5, F6 or F7
  int level = 0;            // the window's rights level: below 1 nothing is output
  bool ctrl = false;        // Ctrl held: the range dialog option inverted for this run
  bool checkFile = false;   // CheckFile ticked
  int kind = 2;             // the window's record in TAKE0000.DEF
  int base = 0;             // the window's base date
  int a = 0, b = 0;         // the range (in/out: the dialog may change it); b may be before a
  std::string name;         // the output file (a system name; in/out)
  int record = 0;           // the window's product, run when no selection is made
};

struct ListRunHooks {
  // Draws message n of MSG.DEF on the window's message line (31 printing, 32 writing).
  std::function<void(int message)> Message;
  // The progress of a run over the selection: `done` of `count` products; count 0
  // when the run ends.
  std::function<void(int done, int count)> Progress;
  // True when the user stopped the run (閉じる, or the window or frame closed): the run
  // ends after the day it is on.
  std::function<bool()> Stopped;
  // Writes one day of one product (`file` nullptr for the printer). `first` and `last`
  // are the heading and trailer flags of the breakdown report, in/out. False when the
  // product had no contract months that day: nothing was written.
  std::function<bool(int record, int day, std::FILE* file, int& first, int& last)> Day;
};

enum class ListRunResult {
  Done,
  NoRights,   // message 14 shown
  Cancelled,  // the dialog was not taken with OK
  NoFolder,   // the output file's folder is missing
  FileFailed, // the output file could not be opened or written: the user was told
  Stopped,    // stopped by the user after a day
};

// Runs an output: the rights check, the range dialog when exactly one of Ctrl and
// CheckFile holds, then for the printer its font and start, for a file the folder check
// and the file opened for appending (created when missing); the days from a to b,
// forward or backward over Monday to Friday, for each product of the multi-product
// selection in the order of its places, or for the window's product; events run before
// each day. The caller's window state is never touched: it keeps its product and day.
ListRunResult ListRunDays(ListRun& run, const ListRunHooks& hooks);

}  // namespace zano
