#pragma once
// The contract-month list "限月一覧" without a widget: one product's days before a date
// for one contract-month series (当限, one contract or 先限) in three grids (prices with
// the change, volume and open interest, the trading breakdown), its keys, the refresh
// from the chart service, and the listing to the printer or a file.
//
// The window (FormListLine) owns the widgets and is the loader's view; it copies the
// grid models into its grids after every call. Keys are program key codes (KeyCodes.h)
// or character codes; texts are CP932.
#include "Grid.h"
#include "calendar/TukiList.h"
#include "monthlist/ListLineRead.h"
#include "master/CodeRec.h"
#include "screen/CellScreen.h"
#include "store/ListModel.h"
#include "windows/ListWindow.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zano {

// Column widths in pixels: the date, a price or volume column, a breakdown column.
inline constexpr int kLineDateWidth = 40;
inline constexpr int kLineCellWidth = 64;
inline constexpr int kLineBreakdownWidth = 56;

// Where the grids go inside the main area (pixels).
struct LineLayout {
  bool wide = false;            // prices left, breakdown right
  bool prices = true;           // Picture0: the price grid with the volume grid at its right
  bool volume = true;           // Picture2
  bool breakdown = true;        // Picture1
  int pricesTop = 0, pricesHeight = 0;
  int breakdownTop = 0, breakdownHeight = 0;
  bool breakdownRight = false;  // Picture1 beside Picture0 (wide)
};

class ProcLINE : public ListModel {
 public:
  struct Hooks {
    // The grid when it shows, else `otherwise`, as the grids are laid out now.
    std::function<void(int grid, int otherwise)> FocusGrid;
    std::function<void()> Relayout;             // the grids placed for the display mode
    std::function<void(int date)> OpenDateBox;  // F8 of page 2
    std::function<void(FitPixels inner)> Fit;   // "*"
    std::function<void()> ToggleLines;          // the menu mark
    std::function<void()> Unload;               // the window closes
    // The chart-service refresh of the product (online): 0 done, 1 stopped, 2 failed.
    std::function<int(const std::string& code)> Download;
    std::function<int()> ScaleWidth;  // the window's inner width in pixels
  };

  ProcLINE(CellScreen& funLine, CellScreen& msgLine, ListLineView& view);

  Hooks hooks;

  // The window's load: the opening parameters; a choice of -1 takes the product's saved
  // chart choice (a negative one reads as 当限, one above n + 1 as 先限).
  void Load(int level, const std::string& codes, int record, int date, int tuki, int choice, int mode);
  // Refresh: the data when asked for, the message line, the function-key line.
  void ListLineGot();
  // Bit 1: load the data and set the title; bit 2: reset the view.
  void ListLineForm();
  // The grids' places for the main area `handWidth` × `handHeight` pixels.
  LineLayout ListLineSize(int handWidth, int handHeight) const;
  // One command; ends with ListLineGot. `shift` is KeyShiftState when the key came.
  void ListLineKey(int key, int shift = 0);

  // ---- Buttons and grids ----------------------------------------------------------------------
  void Ok();       // CommandEsc(0)
  void Cancel();   // CommandEsc(1)
  void Refresh();  // CommandEsc(2) 更新(&R)
  // A click in the date column of grid `grid` marks the row's day in all three grids.
  void MarkRow(int grid, int row);
  // Enter in a grid with one cell selected: the cell below, from the last row the top of
  // the next column (after the last column, the first).
  void GridEnter(int grid);
  // The current row of a grid changed: the heading follows it.
  void CurrentRow(int row);
  // Another grid scrolled: the others take its top row.
  int topRow = 0;
  // The date box's OK: the list date, when months trade on it.
  void DateOk(int date);
  // A load is going on (events may run inside it).
  bool Loading() const { return loading_; }
  bool ProgressShown() const { return progressShown; }

  // ---- What the window shows beside the grids ------------------------------------------------
  std::array<GridModel, 3> grids;
  std::vector<std::string> heads;  // the price grid's heads (SSPanelSetu0)
  std::string labelName1;          // the heading values
  std::string title;               // product name + series label
  std::string caption;             // the window's caption
  bool progressShown = false;
  int progressMax = 0, progressValue = 0;
  bool refreshEnabled = false;     // 更新(&R)
  bool okEnabled = true;
  bool closeEnabled = true;
  bool busy = false;

  // ---- State (the product, the list date, the range, the lines: ListModel) ---------------------
  int n = 0;
  TukiArrays months;
  int choice = 0;
  int mode = 1;
  int marked = 0;
  int focused = LineGridPrices;
  int loadFlags = 3;
  bool closeRequested = false;
  bool linesHidden = false;
  LineRows rows;
  int count = 0;
  LineStats stats;

 private:
  void Label(int day);
  // Hands the keys to the focused grid when it shows, else to the one the mode shows first.
  void FocusShownGrid();
  void Widths();
  int MarkedDate() const;
  void Output(int key, int shift);
  void Related(int which) override;

  ListLineView* view_;
  bool loading_ = false;
};

// The series label of the list as it stands.
std::string ListLineSeries(const ProcLINE& m);

}  // namespace zano
