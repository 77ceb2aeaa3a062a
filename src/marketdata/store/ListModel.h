#pragma once
// What the grid windows' models share (the market data sheet, the contract-month list,
// the option board and the option list, the manual entry): the product they show with
// its master record, the rights level, the base date and the day shown, the output range
// and file, the two pages of the function-key line and the message line they draw into,
// the opening of a command key, the step to another day and the output run over the
// range's days. A model derives from it and keeps its grids, its keys, its rules and its
// texts; its window (ModelGridWindow in core/windows/GridWindowShell.h) shows it.
#include "master/CodeRec.h"
#include "screen/CellScreen.h"
#include "windows/ListWindow.h"

#include <string>

namespace zano {

class ListModel {
 public:
  // The function-key and message lines the model draws into (none attached: nothing drawn).
  void Attach(CellScreen* funLine, CellScreen* msgLine);
  // The function-key line of the page in force with `shift` held.
  void FunSet(int shift);

  int level = 0;
  int record = 0;
  std::string label;  // the product's menu label: its key's first four characters
  CodeRec master;
  int baseDate = 0;
  int date = 0;                // the day shown
  int rangeA = 0, rangeB = 0;  // the output range (the manual entry outputs its day alone)
  FunPages fun;
  bool lineRedraw = true;      // the message line is to be drawn again
  int lineWidth = 80;          // the message line in cells
  bool checkFile = false;      // CheckFile
  std::string outName;         // the output file (a system name)

 protected:
  // The function-key line's pages are records `funRecord1` and `funRecord2` of FUN.DEF.
  ListModel(int funRecord1, int funRecord2, CellScreen* funLine = nullptr, CellScreen* msgLine = nullptr);

  // The load's opening: rights `level`, product `rec` with its label and its master
  // record. Returns the product's key.
  std::string Open(int level, int rec);
  // A command key's opening: the shift state kept for the function-key line. Returns the
  // page in force.
  int KeyPage(int shift);
  // When the message line is to be drawn again: message `message` of MSG.DEF and, with
  // `range`, the output range at its right end.
  void RangeLine(int message, bool range = true);
  // Day `day` shown, and the output range's start, when the product trades then; the
  // message line is drawn again. Returns the months it trades, 0 (nothing changed) for none.
  int TakeDay(int day);
  // The output run of the sheets (ListRunDays) from `key` (F5, F6, F7) with Ctrl as
  // `ctrl` for the window's record `kind` of TAKE0000.DEF; the run's message on the
  // message line. The range and the file it ends with are kept.
  void RunDays(int key, bool ctrl, int kind, ListRunHooks hooks);

  CellScreen* fun_ = nullptr;
  CellScreen* msg_ = nullptr;
  int shift_ = 0;
};

}  // namespace zano
