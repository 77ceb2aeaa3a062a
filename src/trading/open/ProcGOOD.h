#pragma once
// The open-position window's state and commands: its accounts, the evaluation and base
// dates, the ministry filter, layout and order of the list, the cursor and the value
// being stepped, the two key sets, and the save. FormGood shows what this holds and
// hands it every key; everything a test needs to drive lives here.
//
// The window's rights level is its own: GoodShow checks every account against it, and
// the window never writes the program-wide one.
#include "open/GoodLines.h"
#include "open/GoodList.h"
#include "open/GoodPanels.h"
#include "screen/ListScroll.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zano {

class CellScreen;

// The window-list text: "建玉(" + the first account's name + ") #CalcGood " + its record.
std::string GoodWindowText(const std::string& folder, int record);

// True when every account of `accounts` (element 0 the count) is visible at `level`;
// message 14 otherwise.
bool GoodAccountsAllowed(const std::string& folder, int level, const std::vector<std::int16_t>& accounts);

class ProcGOOD : public ListScroll {
 public:
  ProcGOOD(std::string folder, int level, std::vector<std::int16_t> accounts, int mode, int date);

  // The first refresh loads the accounts' files; every later one re-sorts, values and
  // lays out as the flags ask.
  void Got();
  // A key: a program key code or a typed character, as GoodKey takes it.
  void Key(int code);
  void SetShift(int shift);
  int KeySet() const;

  // A left click on list row `row` at character column `c`: off the cursor row it moves
  // the cursor (Up above the visible rows, Down below them); on it, the key its column
  // stands for after selecting that column. 0 when nothing more is to run.
  int Click(int row, int c);

  // The date buttons.
  void Back();
  void Next();
  void Data();  // 明日 / 今日
  // Sets the base date (the date dialog confirmed on `date`).
  void SetBase(int date);

  // Saving: message 106, then the save; false when nothing was saved.
  bool Save();
  // The save itself, without asking (the closing question asked already).
  bool Write();
  // Closing: true when the window may close (message 108 when there are changes).
  bool CanClose();

  // The previous-day additional margin of window account `a` (1-based): the box's text
  // and its editing, and Command2 writing it into the broker list.
  std::string PrevCallText(int a) const;
  void PrevCallEdit(int a, const std::string& text);
  bool PrevCallWrite(int a);

  // Output: the printed list (set 2 F6) and the output file (F7).
  void Print();
  void Output();

  // ---- The panels (GoodPanels.cpp) --------------------------------------------------
  // Opening: 新規 (F2), 精算 for the cursor entry (F1, Enter), 現金 (F3), 証券 (F4),
  // 弁済 (F5; in the summed view before the unified account it settles at once).
  void ShinkiOpen();
  void SeisanOpen();
  std::string SettledPosition(const GoodEntry& e) const;
  void MoneyOpen(GoodPanel kind);
  // A box's text changed (the change event), the box got or lost the focus.
  void PanelEdit(int index, const std::string& text);
  void PanelFocus(int index);
  void PanelLeave(int index);
  // Button `index` 0 .. 9 of the shown panel (10 is F10, the same as 0).
  void PanelButton(int index);
  void PanelCancel();
  // A key while a panel is shown.
  void PanelKey(int code);
  // 検索 of the new-position panel, 修正 of the settlement panel.
  void PanelSearch();
  void PanelMemoFix();
  // A choice in one of the order lists (0 validity, 1 order type, 2 session).
  void PanelChoose(int list, int item);
  // The validity weekday kept from lying before the opening date's weekday.
  void ShinkiGot();

  GoodPanelState panel;
  int selected = 1;  // the account selected in the account list (1-based)

  // Draws the list rows on `roll` (rows of `page` cells).
  void DrawList(CellScreen& roll);
  // The cells the list needs in the layout in force: its column heading or its longest
  // row up to the last character of its memo, whichever is longer.
  int ListCells() const;
  void DrawLines(CellScreen& funLine, CellScreen& msgLine, int columns);

  // Seams of the dialogs: the output file dialog (1 to go on), the date dialog.
  std::function<int(std::string& path)> FileDialog;
  std::function<bool(int& date)> DateDialog;
  // Notified when the window's number of rows or their cursor changed.
  std::function<void()> Changed;

  // The window's state.
  std::string folder;
  int RightsLevel = 0;
  std::vector<std::int16_t> accounts;  // element 0 the count
  int mode = 2;
  std::int32_t base = 0, date = 0;  // lBASE, lDATE
  int accountKind = 0;
  bool quantity = false;  // the $$14 folder counts 数量
  int filter = 0;         // iMODE
  int layout = 0;         // iTYPE
  int order = 0;          // iSORT
  int column = 0;         // iCOL: 0 current price, 1 units, 2 opening price
  std::array<int, 3> digit{1, 1, 1};  // i2KETA
  int keySet = 1;
  int shift = 0;
  bool saveEnabled = false;
  bool nextEnabled = false;
  bool tomorrow = false;  // CommandData reads "今日"
  bool checkFile = false;
  std::string outputPath;
  bool loaded = false;
  bool redrawHead = true, redrawFun = true;
  GoodTable table;
  std::vector<int> rows;
  OpenRunResult run;
  GoodSummary summary;
  std::string message;  // the last refusal or failure shown
  CostDamage damagedTold;  // the unsound valuation the user was last told of

 private:
  void Rebuild();
  void Recompute();
  void Step(int direction);
  double StepAmount(int col) const;
  void Scroll();
  void DateMoved();
  GoodEntry* CursorEntry();
  // The list's lines; `unread` gets what could not be read for them (an account's line or
  // files, the products' names), empty when everything was.
  std::vector<std::string> PrintLines(bool toFile, std::string* unread = nullptr);
  // The list's lines for the printer or the file; nullopt when any could not be read, with
  // what could not be read said in the box and on the message line.
  std::optional<std::vector<std::string>> WholeLines(bool toFile);
  void FollowCursor();
  void KeyList(int code);

  // Panel internals.
  void PanelShow(GoodPanel kind);
  void PanelClose();
  void PanelDone();
  void SetField(int index, const std::string& text);
  void ShinkiCode();
  void ShinkiTuki();
  void ShinkiCont();
  void ShinkiStrike();
  bool ShinkiAdd();
  void OrdersToggle(int product);
  void SeisanGot(bool fields);
  void SeisanCalc();
  void SeisanCommand(int index);
  bool SeisanPass(int command);
  void MoneySlot();
  void MoneyCommand(int index);
  void BensaiAtOnce();
  void BookLine(int account, int slot, int counterpart, int column, std::int64_t amount);
  std::int64_t& MoneyBalance(GoodAccount& a, int slot);
};

}  // namespace zano
