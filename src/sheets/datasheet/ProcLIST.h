#pragma once
// The market data sheet "帳票" without a widget: one product on one trading day as the
// value table of ListRead, shown in three grids (prices by session with the change
// against the previous day; volume and open interest; for the commodity groups "1" and
// "2" the trading breakdown), the window's keys, the steps from day to day and from
// product to product, the date box and the output of days to the printer or a file.
//
// The window (FormList) owns the widgets: it copies the grid models below into its
// grids after every call, copies the user's own cursor moves back before one, and draws
// the two text-cell lines the model draws into. Keys are program key codes (KeyCodes.h)
// or character codes; texts are CP932.
#include "Grid.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "screen/CellScreen.h"
#include "store/DayGrids.h"
#include "store/ListModel.h"
#include "store/ListRead.h"
#include "windows/ListWindow.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zano {

class ProcLIST : public DayGrids, public ListModel {
 public:
  // What the model asks of its window.
  struct Hooks {
    std::function<void(int grid)> FocusGrid;       // when the grid shows
    std::function<void(int date)> OpenDateBox;     // F8 of page 2
    std::function<void(FitPixels inner)> Fit;      // "*"
    std::function<void()> ToggleLines;             // the menu mark: lines on and off
    // An output run over a selection: `done` of `count` products, count 0 at its end.
    std::function<void(int done, int count)> Progress;
    // The user stopped the output run (閉じる, or the window closing).
    std::function<bool()> Stopped;
    // The window is shown wide enough for prices and breakdown side by side.
    std::function<int()> HandWidth;
  };

  ProcLIST(CellScreen& funLine, CellScreen& msgLine);

  Hooks hooks;

  // The window's load: the opening parameters (`codes` already emptied in per-product
  // mode), the product, the output file name, the grids set up.
  void Load(int level, const std::string& codes, int record, int date, int tuki);

  // Refresh: the message line when asked for, the data when asked for, the
  // function-key line of the page in force.
  void ListGot();
  // Fills the grids from the value table.
  void ListDraw();
  // The layout for the main area's width: wide (prices and breakdown side by side) from
  // 944 pixels for groups "1" and "2".
  void ListSize(int handWidth);
  // One command; ends with ListGot. `shift` is KeyShiftState when the key came.
  void ListKey(int code, int shift = 0);

  // ---- The grids and their heads -----------------------------------------------------------
  // An arrow or paging key in a grid: false when the grid acts on it itself.
  bool GridKeyDown(int grid, int code, int shift);
  void ColumnHeadClick(int grid, int col);
  void RowHeadClick(int grid, int row);
  void CornerClick(int grid);
  HeadPress Panel(int grid) const { return HeadsPressed(grids[static_cast<std::size_t>(grid)]); }
  // The row head marked in grid `grid` (the selected month, 0 the totals), -1 for none.
  int Marked(int grid) const;

  // ---- The date box ---------------------------------------------------------------------------
  void DateOk(int date);
  void DateKeep(int date);

  // ---- What the window shows (beside the grids) ------------------------------------------------
  bool wide = false;  // prices and breakdown side by side, no volume grid

  // ---- State (the product, the day, the range, the lines: ListModel) ---------------------------
  int n = 0;          // months trading on the sheet date
  TukiArrays months;
  int selected = 0;   // the selected month, 0 none
  int highlight = 2;  // 1 prices, volume and breakdown; 2 prices and volume; 3 breakdown
  int focused = GridPrices;
  bool reload = true;
  ListValues values;
  int labelWidth = 4;
  bool linesHidden = false;  // CheckLine

 private:
  void DayStep(int direction) override;
  void ProductStep(int direction) override;
  void MonthStep(int direction);
  int Choice(int shift) const;
  void Related(int which) override;
  void Output(int code, int shift);
  bool Take(int day) { return TakeDay(day, selected, reload); }  // the sheet's month is the selected one
  int FirstRow(int grid) const { return grid == GridPrices ? 1 : 0; }
};

}  // namespace zano
