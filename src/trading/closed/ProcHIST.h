#pragma once
// The closed-position window's state and keys: the table (HistTable), the list layout,
// the cursor and the rows shown, the two function-key pages, the period moves and the
// save with their questions, and the row commands that open other windows. The window
// FormHist shows what this holds and hands it every key; what needs a dialog of its own
// (the edit panel, the output dialog, the date dialog) comes back as an action.
//
// Texts are CP932; dates yyyymmdd.
#include "closed/HistLines.h"
#include "closed/HistTable.h"
#include "screen/ListScroll.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// The window-list text: "落玉(" + the first account's name + ") #CalcHist " + its record.
std::string HistWindowText(const std::string& folder, int account);

enum class HistAction { None, Edit, Print, File, DateDialog };

class ProcHIST : public ListScroll {
 public:
  ProcHIST(std::string folder, int level, std::vector<int> accounts, int mode, int filter, std::int32_t date);

  // The period of the base date and the first load.
  void Load();
  // Reads the table again (edits dropped), lists it and runs the costs; the cursor on the
  // first row.
  void Reload();
  // The display list by filter and order, the cost run and the rows shown fitted.
  void Relist();
  // Values and sums again (after a mark changed).
  void Recount() { table.Run(); }

  // A program key code or a character; `shift` as KeyShiftState (1 Shift, 16 Ctrl).
  HistAction Key(int code, int shift = 0);
  // A click on display place `place` (1-based): the cursor row's mark, else the cursor.
  void Click(int place);
  // The period moves; with unsaved edits message 108 first (1 saves, 2 drops, any
  // other answer stays).
  void PeriodMove(int which);  // 0 前期, 1 次期, 2 今期
  // 保存(&A): message 106, then the save; false when it did not happen or failed.
  bool SaveAsked();
  // Closing: true when the window may go (message 108 with unsaved edits).
  bool MayClose();

  // The function-key page shown with `shift`, and its FUN.DEF entry.
  int ShownPage(int shift) const { return (shift & 1) ? 3 - defaultPage : defaultPage; }
  int FunEntry(int shift) const;
  // The table index of the cursor row; -1 without one.
  int CursorEntry() const;
  int Rows() const { return static_cast<int>(table.List().size()); }
  // The last place shown whole (iEND).
  int EndRow() const { return Last(Rows()); }
  void SetPage(int rows);
  // The cell a row's amounts start in, in the layout in force (the part before them is
  // drawn from cell 1).
  int ValueCell() const { return type == 0 ? 41 : type == 1 ? 19 : 25; }
  // The totals lines of the layout in force for the group filter.
  HistTotals Totals() const;
  // The cells the list needs in the layout in force: its column header, its totals or its
  // longest row up to the last character of its memo, whichever is longest.
  int ListCells() const;

  // The report (print and file output) of the marked rows.
  std::vector<std::string> Report(bool printer) const;
  // The account lines' header and lines.
  std::string AccountHead() const;
  std::vector<std::string> AccountLines() const;
  std::string Quantity() const { return HistQuantityWord(folder); }

  std::string folder;
  int RightsLevel = 0;
  int accountMode = 2;
  HistTable table;
  int type = 0;         // list layout 0 .. 2
  int defaultPage = 1;  // function-key page without Shift
  bool saveEnabled = false;
  std::string outputFile;  // TAKE0000.DEF record 6 expanded for the base date
  std::string message;     // a line for the window to show after a command (e.g. table full)

 private:
  void Fit();
  void RowCommand(int which);
};

}  // namespace zano
