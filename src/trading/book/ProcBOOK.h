#pragma once
// The account-book window's state and keys: the table (BookTable), the cursor and the rows
// shown, the two function-key pages, the views and orders, the period moves and the save
// with their questions, the closed-position window of a line's date, and the report it
// prints or writes. The window FormBook shows what this holds and hands it every key; what
// needs a dialog of its own (the edit panel, the output dialog) comes back as an action.
//
// Texts are CP932; dates yyyymmdd.
#include "book/BookTable.h"
#include "screen/ListScroll.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// The window-list text: "帳簿(" + the first account's name + ") #CalcBook " + its record.
std::string BookWindowText(const std::string& folder, int account);
// The view names 総合, 通産, 農水.
std::string BookViewName(int view);

enum class BookAction { None, Edit, Print, File };

class ProcBOOK : public ListScroll {
 public:
  ProcBOOK(std::string folder, int level, std::vector<int> accounts, int mode, std::int32_t date);

  // The period of the window date and the first load.
  void Load();
  // Reads the books again (edits dropped, marks set), lists them; the cursor on the first row.
  void Reload();
  // The display list by view and order, the balances and the rows shown fitted.
  void Relist();

  // A program key code or a character; `shift` as KeyShiftState (1 Shift, 16 Ctrl).
  BookAction Key(int code, int shift = 0);
  // A click on display place `place` (1-based): above or below the rows shown scrolls, on
  // the cursor row its mark, else the cursor moves there.
  void Click(int place);
  // The period moves; with unsaved edits message 108 first (1 saves, 2 drops, any other
  // answer stays).
  void PeriodMove(int which);  // 0 前期, 1 次期, 2 今期
  // 保存(&A): message 106, then the save and a reload; false when it did not happen or failed.
  bool SaveAsked();
  // Closing: true when the window may go (message 108 with unsaved edits).
  bool MayClose();
  // The edit panel's action on its line (0 and 10 change, 3 removes, any other index only
  // closes the panel); the list follows and 保存 is enabled.
  BookChange PanelCommit(const BookPanel& panel, int index);

  // The function-key page shown with `shift`, and its FUN.DEF entry.
  int ShownPage(int shift) const { return (shift & 1) ? 3 - defaultPage : defaultPage; }
  int FunEntry(int shift) const;
  // The row index of the line at display place `place` (the cursor's by default); -1 none.
  int Entry(int place) const;
  int CursorEntry() const { return Entry(cursor); }
  int Rows() const { return static_cast<int>(table.List().size()); }
  // The last place shown whole.
  int EndRow() const { return Last(Rows()); }
  void SetPage(int rows);
  // The entry text of the line at display place `place` (BookTYPE); blanks without one.
  std::string BookTYPE(int place) const;
  // The list row of display place `place`, `width` cells wide.
  std::string RowText(int place, int width) const;
  // The summary lines under the list: 合計, 繰越, ＊＊ and 小計.
  std::array<std::string, 4> SummaryLines() const;
  // The cells the list needs: its column heading, its summary lines or its longest row up
  // to the last character of its memo, whichever is longest.
  int ListCells() const;

  // The report (print and file output) of the marked lines.
  std::vector<std::string> Report(bool printer) const;
  std::string AccountHead() const;
  std::vector<std::string> AccountLines() const;

  std::string folder;
  int RightsLevel = 0;
  int accountMode = 2;
  BookTable table;
  int defaultPage = 1;  // function-key page without Shift
  bool saveEnabled = false;
  std::string outputFile;  // TAKE0000.DEF record 7 expanded for the window date
  std::string message;     // a line for the window to show after a command

 private:
  void Fit();
};

}  // namespace zano
