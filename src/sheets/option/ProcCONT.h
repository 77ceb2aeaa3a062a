#pragma once
// The option price board "オプション価格" without a widget: one option product on one day
// in the four grids of ContGrids, and the board's keys: the month, the weekday and the
// option product steps, the option list of the marked strike and the underlying's chart.
// The window (FormCont) copies the grid models into its grids after every call and
// draws the two text-cell lines the model draws into (none attached: nothing drawn).
#include "master/CodeRec.h"
#include "option/ContDraw.h"
#include "option/ContRead.h"
#include "screen/CellScreen.h"
#include "store/ListModel.h"
#include "windows/ListWindow.h"

#include <functional>
#include <string>

namespace zano {

class ProcCONT : public ListModel {
 public:
  // What the model asks of its window.
  struct Hooks {
    std::function<void(int date)> OpenDateBox;  // F8 of page 2
    // An output run over a selection: `done` of `count` products, count 0 at its end.
    std::function<void(int done, int count)> Progress;
    // The user stopped the output run (閉じる, or the window closing).
    std::function<bool()> Stopped;
  };

  ProcCONT() : ListModel(151, 152) {}  // F6 and F8 act on page 1; F10 turns the base page

  Hooks hooks;

  // The opening values: rights level, option product, base date, month count, the
  // selected month (-1 none).
  void Load(int level, int record, int date, int tuki, int choice);

  // Refresh: the message line when asked for, the data when asked for, the function-key
  // line of the page in force.
  void ContGot();
  // One key command (program key code or character); `ctrl` as held. `shift` is the whole
  // KeyShiftState when the key came (Shift works the other function page).
  void ContKey(int key, bool ctrl = false, int shift = 0);
  // An arrow or paging key in grid 0 or 2 (the upper grids): false when the grid acts on
  // it itself. Arrows wrap round the grid; the lower grids keep their own arrows.
  bool GridKeyDown(int grid, int code, int shift);
  // A column head: the whole column `col` of grid `grid` (0, 2, 3 or 5) from its first
  // row. The corner: the whole grid (grid 0 from row 1, grid 3 from column 1).
  void ColumnHeadClick(int grid, int col);
  void CornerClick(int grid);
  // The row head marked grey in the upper grids: the selected month, row 0 (合計) when none.
  int Marked() const { return selected; }

  // The date box: OK shows the typed day; 記憶(&A) makes it the base date as well. A day
  // without contract months changes nothing.
  void DateOk(int day);
  void DateKeep(int day);
  // A click on the row head i of the upper grids: month i alone below (0 all months).
  void MonthHeadClick(int i);

  // Steps to the previous (-1) or next (+1) option product with months at the base date;
  // one full cycle without one leaves the product as it is. With a selection
  // (CodeMarks[0] > 0) the products go by their place in it.
  void ProductStep(int direction) override;

  // The product, the days, the range and the lines: ListModel (the output file is record
  // 11 of TAKE0000.DEF for the base date).
  int selected = 0;  // 0 none
  int choice = 0;    // the months the option half shows: 0 all
  bool reload = true;
  ContBoard board;
  ContGrids grids;

 private:
  void Output(int key, bool ctrl);
  bool Take(int day) { return TakeDay(day, choice, reload); }  // the board's month is the chosen one
};

}  // namespace zano
