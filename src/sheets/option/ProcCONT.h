#pragma once
// The option price board "オプション価格" without a widget: one option product on one day
// in the four grids of ContGrids, and the board's keys: the month, the weekday and the
// option product steps, the option list of the marked strike and the underlying's chart.
// The window (FormCont) copies the grid models into its grids after every call.
#include "master/CodeRec.h"
#include "option/ContDraw.h"
#include "option/ContRead.h"

#include <string>

namespace zano {

class ProcCONT {
 public:
  // The opening values: rights level, option product, base date, month count, the
  // selected month (-1 none).
  void Load(int level, int record, int date, int tuki, int choice);

  // Refresh: reloads and redraws when the reload flag is set.
  void ContGot();
  // One key command (program key code or character); `ctrl` as held.
  void ContKey(int key, bool ctrl = false);
  // A click on the row head i of the upper grids: month i alone below (0 all months).
  void MonthHeadClick(int i);

  // Steps to the previous (-1) or next (+1) option product with months at the base date;
  // one full cycle without one leaves the product as it is. With a selection
  // (CodeMarks[0] > 0) the products go by their place in it.
  void ProductStep(int direction);

  int level = 0;
  int record = 0;
  std::string label;
  CodeRec master;
  int baseDate = 0, date = 0;
  int rangeA = 0, rangeB = 0;
  int selected = 0;  // 0 none
  int choice = 0;    // the months the option half shows: 0 all
  int page = 1;  // the function page base: F6 and F8 act on page 1, F10 turns it
  bool reload = true;
  bool lineRedraw = true;
  ContBoard board;
  ContGrids grids;
};

}  // namespace zano
