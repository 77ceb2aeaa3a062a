#pragma once
// The model side of the account-period windows (帳簿, 落玉一覧): one or more accounts shown
// for one accounting period, with the cursor and the rows shown, the two function-key
// pages, the keys both windows share (the cursor, the group and order, the period moves,
// the output keys), the questions before a period move, a save and closing, and the
// account lines. A window's model derives from AccountPeriodOver<its table> and adds its
// own keys, rows and report; what needs a dialog comes back as a PeriodAction.
//
// Texts are CP932; dates yyyymmdd.
#include "brokers/FiscalPeriod.h"
#include "files/PositionSave.h"
#include "screen/ListScroll.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zano {

// What a key leaves for the window to do: the edit panel, an output, the date dialog.
enum class PeriodAction { None, Edit, Print, File, DateDialog };

// The window-list text "<caption>(" + the first account's name + ") #<tag> " + its record.
std::string AccountWindowText(const std::string& folder, int account, const std::string& caption, const char* tag);
// The group names 総合, 通産, 農水 (the book's views, the closed positions' filters).
std::string PeriodGroupName(int group);

// What tells one account-period window from the other where they share the code.
struct PeriodRules {
  int take = 0;     // the output file's template: its record in TAKE0000.DEF
  int funBase = 0;  // FUN.DEF: page 1 is funBase + 1 (+ 2 in group 総合), page 2 funBase + 3 or + 4
  // The book offers print and file output on both pages; the closed positions' page 1 has
  // its row commands on those keys.
  bool outputOnPageOne = false;
  const char* overflow = "";  // UTF-8: the message line when the table was full
};

class AccountPeriodModel : public ListScroll {
 public:
  AccountPeriodModel(std::string folder, int level, int mode, std::int32_t date, const PeriodRules& rules);
  virtual ~AccountPeriodModel() = default;
  AccountPeriodModel(const AccountPeriodModel&) = delete;
  AccountPeriodModel& operator=(const AccountPeriodModel&) = delete;

  // The period of the window's date and the first load.
  void Load();
  // Reads the table again (edits dropped), lists it; the cursor on the first row.
  void Reload();
  // The display list by group and order, and the rows shown fitted.
  virtual void Relist() = 0;

  // A program key code or a character; `shift` as KeyShiftState (1 Shift, 16 Ctrl).
  PeriodAction Key(int code, int shift = 0);
  // A click on display place `place` (1-based): above or below the rows shown scrolls, on
  // the cursor row its mark, else the cursor moves there.
  void Click(int place);
  // The period moves; with unsaved edits message 108 first (1 saves, 2 drops, any other
  // answer stays). A save that fails, here, for 保存(&A) or before closing, keeps the
  // period, the window and the edits, and says "保存できませんでした" on the message line.
  void PeriodMove(int which);  // 0 前期, 1 次期, 2 今期
  // 保存(&A): message 106, then the save; false when it did not happen or failed.
  bool SaveAsked();
  // Closing: true when the window may go (message 108 with unsaved edits).
  bool MayClose();

  // The function-key page shown with `shift`, and its FUN.DEF entry.
  int ShownPage(int shift) const { return (shift & 1) ? 3 - defaultPage : defaultPage; }
  int FunEntry(int shift) const;
  // The table index of the line at display place `place` (the cursor's by default); -1 none.
  int Entry(int place) const;
  int CursorEntry() const { return Entry(cursor); }
  int Rows() const { return static_cast<int>(List().size()); }
  // The last place shown whole.
  int EndRow() const { return Last(Rows()); }
  void SetPage(int rows);

  // ---- What the window shows ----
  virtual FiscalPeriod& Period() = 0;
  virtual const FiscalPeriod& Period() const = 0;
  // The table indexes of the listed rows in display order, and the accounts' records.
  virtual const std::vector<int>& List() const = 0;
  virtual const std::vector<int>& AccountRecords() const = 0;
  virtual int Group() const = 0;  // 0 総合, 1 通産, 2 農水
  // The totals lines as shown: 合計, 繰越, ＊＊ and 小計.
  virtual std::array<std::string, 4> TotalLines() const = 0;
  // The product or entry text of the cursor row; empty without one. `unread` is set when
  // the text is blank because the file it comes from could not be read.
  virtual std::string CursorName(bool& unread) const = 0;
  // The cells the list needs: its heading, its totals or its longest row, whichever is longest.
  virtual int ListCells() const = 0;
  // The report (print and file output) of the marked rows; `unread` gets what could not be
  // read for it (an account's line or files, the products' names), left empty when all was.
  virtual std::vector<std::string> Report(bool printer, std::string& unread) const = 0;
  // The dates the output dialog starts from: the base date (its file-name template) and
  // the date shown.
  virtual std::int32_t Date() const = 0;
  virtual std::int32_t OutputBase() const { return Date(); }
  // The account lines' header and lines; `unread`, when given, as CalcLines has it.
  std::string AccountHead() const;
  std::vector<std::string> AccountLines(std::string* unread = nullptr) const;
  // The record of the first account whose files could not be read, 0 when none.
  virtual int UnreadableAccount() const = 0;

  std::string folder;
  int RightsLevel = 0;
  int accountMode = 2;
  int defaultPage = 1;  // function-key page without Shift
  bool saveEnabled = false;
  std::string outputFile;  // the template of the take record expanded for the window's date
  std::string message;     // a line for the window to show after a command
  // A line that holds as long as the table stands as it was loaded: the account it could
  // not read, whose rows are missing from it (an empty list, totals of 0).
  std::string standing;
  const PeriodRules rules;

 protected:
  void Fit() { Keep(Rows()); }

  // The keys of the window's own. `OwnKey` is tried first on both pages, `PageKey` after
  // the shared keys of the page shown. nullopt: not the window's; None: used (the rows
  // are fitted after); another action: handed to the window as it is.
  virtual std::optional<PeriodAction> OwnKey(int code, int shift) = 0;
  virtual std::optional<PeriodAction> PageKey(int page, int code) = 0;

  // The table under the shared steps.
  virtual void OpenPeriod() = 0;
  virtual bool CurrentPeriod() = 0;
  // Loads; returns whether the table was full, and the first account it could not read.
  virtual std::pair<bool, int> LoadTable() = 0;
  virtual bool SaveTable() = 0;
  virtual void SetGroup(int group) = 0;
  virtual void TurnOrder() = 0;
  // After a save: the book reads its files again, since the record numbers it holds are
  // those of the files as they were; the closed positions' entries carry their new ones.
  virtual void Saved() { saveEnabled = false; }

 private:
  // The save before a period move or closing; false when it failed.
  bool SaveBeforeLeaving();
};

// The shared steps over a window's table: every table of an account-period window opens
// and moves its period, loads, lists, orders and saves under the same names.
template <class Table>
class AccountPeriodOver : public AccountPeriodModel {
 public:
  template <class... TableArgs>
  AccountPeriodOver(std::string folder_, int level, int mode, std::int32_t date, const PeriodRules& rules_,
                    std::vector<int> accounts, TableArgs... args)
      : AccountPeriodModel(std::move(folder_), level, mode, date, rules_),
        table(folder, std::move(accounts), args..., date) {}

  FiscalPeriod& Period() override { return table; }
  const FiscalPeriod& Period() const override { return table; }
  const std::vector<int>& List() const override { return table.List(); }
  const std::vector<int>& AccountRecords() const override { return table.AccountRecords(); }
  std::int32_t Date() const override { return table.Date(); }
  int UnreadableAccount() const override { return table.Unreadable(); }

  Table table;

 protected:
  void OpenPeriod() override { table.OpenPeriod(); }
  bool CurrentPeriod() override { return table.Current(); }
  std::pair<bool, int> LoadTable() override {
    table.Load();
    return {table.Overflow(), table.Unreadable()};
  }
  bool SaveTable() override { return table.Save().status == SaveStatus::Ok; }
  void TurnOrder() override { table.SetSort(1 - table.Sort()); }
};

}  // namespace zano
