#pragma once
// The option price list "オプション価格一覧" without a widget: one strike of one option
// month day by day (ContLineRead), the window's keys (the strikes of the board's list in
// turn, the underlying's chart, the news, the display mode), the date box and the output
// of a date range to the printer or a file. The window (FormContLine) copies the grid
// models into its grids after every call and draws the two text-cell lines the model
// draws into (none attached: nothing drawn).
#include "master/CodeRec.h"
#include "option/ContLineRead.h"
#include "screen/CellScreen.h"
#include "store/ListModel.h"
#include "windows/ListWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace zano {

// What ContLineShow hands a new list; the list keeps these opening values.
struct ContLineArgs {
  int level = 0;
  int record = 0;  // the option product
  int date = 0;    // the day the list starts from
  int tuki = 0;    // contract months
  int choice = 0;  // 0 当限, 1 .. n, n + 1 先限, -1 the product's saved choice
  int mode = 2;    // display mode 1 .. 3
  std::vector<std::string> strikes;  // 8-character entries
  int strike = 1;  // the position shown
};

class ProcContLine : public ListModel {
 public:
  struct Hooks {
    std::function<void(int date)> OpenDateBox;  // F8 of page 2
    std::function<void()> Unload;               // the list has no strikes
  };

  ProcContLine() : ListModel(149, 150) {}

  Hooks hooks;

  void Load(const ContLineArgs& args);
  // Reloads the rows when the reload bit of the load flags is set.
  void ContLineForm();
  // Refresh: the rows when asked for, the range kept within them, the message line when
  // asked for, the function-key line of the page in force.
  void ContLineGot();
  // One key command (program key code or character); `shift` is KeyShiftState.
  void ContLineKey(int key, int shift = 0);
  // A click on grid 0 or 2: column 0 marks the row.
  void Click(int grid, int row, int col);
  // Enter in a grid with one cell selected: the next row, from the last row the first row
  // of the next column (from the last column the first). False with a wider selection.
  bool EnterMove(int grid);
  // A column head: that whole column; the corner: the whole grid from column 1.
  void WholeColumn(int grid, int col);
  void WholeGrid(int grid);
  // The date box's OK: a day with contract months becomes the base date; the rows follow
  // at the next reload.
  void DateOk(int day);

  GridModel& grid(int index) { return index == 0 ? rows.prices : rows.volume; }
  // The heading over "    年  月  日(  )     ：" for the date of row `row` (0 the newest).
  std::string Heading(int row) const;

  // The product, the range and the lines: ListModel; the day the rows start from is the
  // base date.
  ContLineArgs open;  // the opening values
  int tuki = 0;
  int choice = 0;
  int mode = 2;
  int strike = 1;
  ContLineRows rows;
  int marked = 0;  // the grid row marked grey
  int loadFlags = 1;  // bit 1: reload the rows
  std::string title;
  std::string labelName1;
  bool closed = false;  // message 90 was shown: the window goes

 private:
  void Output(int key, bool ctrl);
};

}  // namespace zano
