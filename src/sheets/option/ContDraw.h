#pragma once
// The option price board's four grids without a widget: the underlying months above
// (prices by session with 前日比; 出来高 and 取組高 with the 合計 row), the option lines
// below (month, strike, prices, 前日比; month, 出来高, 取組高), and the marked line, grey
// in column 0 of both lower grids. The window copies the models into its grids after
// every call. The two lower grids scroll together with the volume grid one row behind,
// because its 合計 row shows where the price grid's hidden row 0 is.
#include "Grid.h"
#include "master/CodeRec.h"
#include "option/ContRead.h"
#include "store/DayGrids.h"

#include <string>
#include <vector>

namespace zano {

// The lower grids by their control index.
enum ContGrid { GridOptions = 3, GridOptionVolume = 5 };

struct ContGrids {
  ContGrids();

  // Grid 0 is upper.grids[GridPrices], grid 2 upper.grids[GridVolume].
  DayGrids upper;
  GridModel options;       // grid 3
  GridModel optionVolume;  // grid 5
  // Heads over grid 3 from column 1: "行使値", the session names, "前日比".
  std::vector<std::string> optionHeads;
  int marked = 0;  // the marked option line

  // The upper half and the heading for option product `master` (menu label `label`) on
  // `date`, then the lower half. The underlying month i shows under option month i.
  void ContDraw(const CodeRec& master, const std::string& label, int date, const ContBoard& board);
  // The lower half; the marked line becomes iCONT3.
  void ContDraw2(const CodeRec& master, const ContBoard& board);

  // A click on grid 3 or 5. Only column 0 of an option line marks it: the centre index
  // follows the marked strike. True when the mark moved.
  bool Click(int grid, int row, int col, ContBoard& board);
  // Keeps the other lower grid one row apart after `grid` scrolled.
  void Scrolled(int grid);

  GridModel& grid(int index);
};

}  // namespace zano
