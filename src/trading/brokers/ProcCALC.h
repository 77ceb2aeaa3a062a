#pragma once
// The broker list of one trade kind: its account lines, the typed-code buffer, the two
// key sets (accounts; telephone and home trading) and the opener calls they make. The
// window FormCalc shows what this holds and hands it every key; everything a test needs
// to drive lives here.
//
// The list's rights level is its own: F7 lowers or raises it for this list alone, and
// every window it opens gets it. Before an opener runs, every selected account is
// checked against it, not only the focused one.
//
// Texts are CP932; dates yyyymmdd.
#include "RecordFile.h"
#include "brokers/BrokerFiles.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zano {

class CellScreen;

// The kind's name ("商品先物" .. "金融先物"); empty outside 0 .. 5.
std::string CalcKindName(int kind);
// The window-list text of the kind's list: "取引(" + name + ") #Calc".
std::string CalcWindowText(int kind);

inline constexpr int kCalcCodeWidth = 10;

class ProcCALC {
 public:
  ProcCALC(int kind, int level, int date);

  // Opens DATA0000.DEF (made empty when missing) and counts the accounts; moves any clear
  // login password of the file into the secret store first. A file that cannot be read is
  // told in a box, and the message line says so while it stays unreadable.
  void Load();
  // Closes the window's handle on the file.
  void Unload();

  // The refresh: the list lines when marked, then the selected account's line again from
  // the file (settings saved elsewhere show), its code into the typed buffer.
  void Got();
  // Draws the date line (when marked) and the function-key line; `columns` is the width of
  // the window in text cells.
  void Draw(CellScreen& funLine, CellScreen& msgLine, int columns);

  // A key: a program key code or a typed character. Editing keys change the typed code
  // only; every other key is a command, after which the list is refreshed (Got). `shift`
  // as KeyShiftState gives it.
  void Key(int code, int shift = 0);
  // The Shift keys held: which key set is in force and shown.
  void SetShift(int shift);
  // The key set in force: the one shown without Shift, or the other while Shift is held.
  int KeySet() const;

  // The list's selection as the window has it: the focused row (-1 none) and the marked
  // rows. The focused row's account becomes the selected one at once, its code the typed
  // code, as a click makes it: every key acts on the line the list shows as selected.
  void Select(int current, const std::vector<int>& marked);
  // A click on a line: it becomes the selected one. A double click then acts as Enter.
  void Click(int row);
  void DoubleClick(int row);
  // The window was activated again.
  void Activated();

  // Element 0 the count, then the record numbers of the marked lines in list order.
  std::vector<std::int16_t> Accounts() const;

  // The window's password dialog: the level a verified password gives, or -1 when
  // cancelled.
  std::function<int()> PassDialog;

  // The window's state.
  std::string folder;
  int kind = 0;
  int RightsLevel = 0;
  int baseDate = 0;
  int date = 0;
  int mode = 2;
  int count = 0;
  std::vector<std::string> codes;  // by record - 1; blank until its line was built
  std::string typed = std::string(kCalcCodeWidth, ' ');
  int keySet = 1;  // shown without Shift
  int shift = 0;
  int selected = 0;  // record number of the focused line, 0 for none
  std::vector<std::string> lines;
  std::vector<bool> marks;
  int current = -1;
  std::string head;
  bool redrawDate = true, redrawFun = true, redrawList = true;
  bool unreadable = false;  // DATA0000.DEF is there but could not be read whole, or is damaged
  DataRec rec;

 private:
  // The whole records of DATA0000.DEF, `unreadable` set from its read.
  int Count();
  bool Editing(int code);
  void Command(int code);
  void AccountKey(int code);
  void PhoneKey(int code);
  bool Refused();
  void Call(const std::string DataRec::*number, const std::string DataRec::*line, const char* prompt);
  void HomeTrade();
  void SelectOnly(int row);
  void Open();
  // `selected` and `rec` from the focused line, read again from the file; its line too.
  void Focus();
  // The typed code becomes the selected account's.
  void TypedFromSelected();

  RecordFile file_;
};

// Opens the broker list of a trade kind, or gives the focus to the one that is open (it
// keeps its own level and date).
void CalcShow(int kind, int level, int date);
// Puts the broker windows into the opener table.
void TradingInstall();

}  // namespace zano
