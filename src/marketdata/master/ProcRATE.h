#pragma once
// The commodity master editor "商品設定" without a widget: one record of the commodity
// master in the editor's boxes (RateForm), the layout its 商品区分 and 取引区分 choose,
// the contract months trading at the working date as rows with the cost row in force
// for the selected one, the keys, and the save into the master, the month file and the
// cost history. The editor works on its own copies of the product's DATE and COST
// records and writes them back only when it saves.
//
// The window (FormRate) owns the widgets: it shows `form` and the layout after every
// call and passes the user's edits back into `form` before one. Texts are CP932.
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "master/RatePrint.h"
#include "screen/CellScreen.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace zano {

// The arrangements of the editor's groups.
enum class RateLayout {
  System,    // システム: the head row only
  Futures,   // 通産商品, 農水商品, 大蔵商品 with 先物取引: groups 1 to 4, the month rows hidden
  Options,   // the same with ＯＰ取引: the month rows shown, 権利刻幅 shown
  Overseas,  // 海外商品: groups 1, 2 and the month rows without their margin columns
  Stock,     // 国内株式, 海外株式: groups 1 and 2
  Currency,  // 東京外為, 海外外為: groups 1 and 2
  News,      // 国内市況, 海外市況: the head row only
};

class ProcRATE {
 public:
  static constexpr int kRows = 16;  // month rows shown at most

  // The drop-down items (CP932).
  static const std::vector<std::string>& KindItems();     // 11: index i = kind digit i, 10 = "A"
  static const std::vector<std::string>& TradeItems();    // 5
  static const std::vector<std::string>& UnitItems();     // 7
  static const std::vector<std::string>& WeightItems();   // 7
  static const std::vector<std::string>& SessionItems();  // 12, the first blank
  static const std::vector<std::string>& FlagItems();     // "なし", "あり"

  struct Hooks {
    // The window closes (after F3 deleted the product).
    std::function<void()> Close;
    // A box the user must correct: "top"/"end" of month row `row` (1-based), or
    // "margin"/"marginLow"/"comm"/"commLow" (amount or threshold) of band row `row` (0 .. 3).
    std::function<void(const char* box, int row)> FocusBox;
    // The focus to 商品区分 (after a month was removed).
    std::function<void()> FocusKind;
  };

  ProcRATE(CellScreen& funLine, CellScreen& msgLine);

  Hooks hooks;

  // The window's load: the opener's values.
  void Load(const std::string& codes, int record, int date);
  // Refresh: the message line and a pending reload; the function-key line.
  void RateGot();
  // The whole message line for lineWidth: its text, 開始日 and the working date at its end.
  void LineDraw();
  // Reads master record `record` into the boxes with the months of the working date.
  void RateRead(int record);
  // Saves into record `record` (the target). False when nothing was saved: the user was
  // told why (a key without a plain code, an impossible day, a product that vanished, a
  // month or cost file that could not be read, a file that could not be written).
  bool RateWrite(int record);
  // One command key; `shift` as KeyShiftState gives it.
  void RateKey(int code, int shift = 0);

  // ---- Changes made by the user --------------------------------------------------------------
  void KindChanged(int index);
  void TradeChanged(int index);
  // A box, drop-down, check box or band selector outside the month rows changed.
  void Edited();
  // A click on month row n's option button (1-based). False, with the row kept, when the
  // row's schedule holds a value its cost row cannot keep (the user was told).
  bool SelectRow(int n);
  // 保存(&A), OK's save. True when saved (or nothing was to be saved).
  bool Save();
  // Before the window closes or moves to another product with unsaved edits: message 2
  // (save, discard, stay). False to stay.
  bool AskUnsaved();

  // ---- What the window shows -------------------------------------------------------------------
  RateForm form;
  int kindIndex = 0;
  int tradeIndex = 0;
  RateLayout layout = RateLayout::System;
  bool saveShown = true;    // 保存 is shown (hidden while the editor fills the boxes)
  bool saveEnabled = false;
  int selected = 0;         // month row, 0 none
  int shownRows = 0;        // month rows in use: min(listed months, 16)
  std::array<bool, kRows> ownRow{};  // the month has its own cost row (coloured)
  std::string headCaption() const;
  std::string group1Caption() const;
  std::string monthHeader() const;
  std::string rowCaption(int n) const;  // "YYMM", after 17 blanks in the futures and 海外商品 layouts
  // The caption after a price threshold: the unit + "未満".
  std::string unitBelow() const;
  bool ShowsGroup(int group) const;     // 1 .. 4

  // ---- State ------------------------------------------------------------------------------------
  std::string codes;
  int target = 0;
  int source = 0;
  std::string code;      // the product code naming the DATE and COST files
  int baseDate = 0;
  int date = 0;          // 開始日
  TukiArrays months;
  int n = 0;             // months listed at the working date
  CodeRec master;        // the record last read
  std::string targetKey;  // the key the target held when it was read
  bool reload = true;
  bool lineRedraw = true;
  bool checkFile = false;
  std::string outName;
  int lineWidth = 80;
  // The editor's copies of the product's month records and cost history.
  std::vector<DateRec> dates;
  std::vector<CostRec> costs;
  bool datesLoaded = false, costsLoaded = false;
  // The file is there but could not be read: its copy is empty and nothing of it is
  // edited or saved (the user was told); the product read again reads it again.
  bool datesUnread = false, costsUnread = false;
  // The product's master record could not be read: the boxes are not its settings.
  bool masterUnread = false;
  // The copies differ from the files by what this editor did (a row stored or removed, a
  // month removed). Only such a copy is written back, so that an editor that changed
  // nothing there never puts back what another editor has saved since.
  bool datesDirty = false, costsDirty = false;
  bool rowsFilled = false;  // the month rows' days and flags are in the boxes
  // The band tables as the editor last filled them from a cost row: a box still showing
  // that is no value of the user's, and follows the table when the rows below change.
  RateForm shownSchedule;

 private:
  void ShowLayout();
  void ShowSchedule(std::int32_t month);
  void StoreRow(int row);
  bool ScheduleHeld();
  void LoadCopies();
  void DropCopies();
  void Step(int direction);
  void ReadOther();
  void Delete();
  void RemoveSelected();
  void Output(bool toFile, int shift);
  void ChooseDate();
  bool TargetStillHolds();
  std::int32_t MonthKey(int row) const;

  CellScreen* fun_;
  CellScreen* msg_;
};

// Opens an editor for master record `rec` on `date`; `codes` are the products its Home
// and End cycle through.
QWidget* RateShow(const std::string& codes, int rec, int date);
// The frame's product-menu title for the editor: "設定(&A)".
void RateMenuList();

}  // namespace zano
