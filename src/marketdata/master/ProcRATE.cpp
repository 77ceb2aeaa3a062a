// The commodity master editor's model.
#include "master/ProcRATE.h"

#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "master/RateCost.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "startup/SaveLeftovers.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/SaveList.h"
#include "windows/FormHelpers.h"
#include "windows/ListWindow.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace zano {

using namespace literals;

namespace {

std::vector<std::string> Items(std::initializer_list<const char*> utf8) {
  std::vector<std::string> items;
  for (const char* s : utf8) items.push_back(utf8ToCp932(s));
  return items;
}

// Cuts or blank-fills to exactly n bytes, so that the substr(4, 4) calls on a padded key find
// their bytes even when the box is empty.
std::string Pad(const std::string& text, std::size_t n) {
  std::string s = ByteLeft(text, static_cast<int>(n));
  s.resize(n, ' ');
  return s;
}

// A day typed as yymmdd: the full date, 0 when it is none.
int TypedDay(const std::string& text) {
  const std::string t = RightTrim(text);
  // At most six digits get through, which also keeps stoi from overflowing. Fewer are taken as
  // leading zeros left out: "101" becomes 20000101.
  if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int yymmdd = std::stoi(t);
  // Years 00 to 49 fall in the 2000s and 50 to 99 in the 1900s: 250131 gives 20250131, 991231
  // gives 19991231.
  const int d = yymmdd + 19000000 + (yymmdd < 500000 ? 1000000 : 0);
  // A real day comes back unchanged from the trip through its serial number. Anything that comes
  // back different is no calendar day and counts as 0.
  return SerialToDate(DateToSerial(d)) == d ? d : 0;
}

// Drops the century and keeps leading zeros: 20050131 gives "050131", which TypedDay turns back
// into the same day.
std::string Yymmdd(std::int32_t date) { return FormatLong("000000", date % 1000000); }

// The kinds that have a cost schedule: for these alone SelectRow stores and shows the band boxes
// and RateWrite touches the cost history.
bool FuturesKind(int kind) { return kind == 1 || kind == 2 || kind == 10; }

void Tell(const std::string& cp932) { tellUser(QStringLiteral("商品設定"), cp932ToQString(cp932), MbExclamation); }

}  // namespace

const std::vector<std::string>& ProcRATE::KindItems() {
  static const auto items = Items({"システム", "通産商品", "農水商品", "海外商品", "国内株式", "海外株式", "東京外為",
                                   "海外外為", "国内市況", "海外市況", "大蔵商品"});
  return items;
}
const std::vector<std::string>& ProcRATE::TradeItems() {
  static const auto items = Items({"システム", "先物取引", "ＯＰ取引", "現物取引", "信用取引"});
  return items;
}
const std::vector<std::string>& ProcRATE::UnitItems() {
  static const auto items = Items({"円", "￠", "＄", "￡", "DM", "FR", "Ｐ"});
  return items;
}
const std::vector<std::string>& ProcRATE::WeightItems() {
  static const auto items = Items({"ｇ", "kg", "ｔ", "￡", "Ｐ", "袋", "kl"});
  return items;
}
const std::vector<std::string>& ProcRATE::SessionItems() {
  static const auto items =
      Items({"", "始値", "高値", "安値", "終値", "前１", "前２", "前３", "後１", "後２", "後３", "引後"});
  return items;
}
const std::vector<std::string>& ProcRATE::FlagItems() {
  static const auto items = Items({"なし", "あり"});
  return items;
}

ProcRATE::ProcRATE(CellScreen& funLine, CellScreen& msgLine) : fun_(&funLine), msg_(&msgLine) {
  // The month rows are addressed as rows[row - 1] for rows up to kRows without a size check, so
  // all of them must exist from the start.
  form.rows.resize(kRows);
}

// ---- Load, refresh, read --------------------------------------------------------------------------

void ProcRATE::Load(const std::string& codeList, int record, int day) {
  codes = codeList;
  target = source = record;
  code = CodeKeyOf(record).substr(4, 4);
  baseDate = date = day;
  outName = PathExpand(baseDate, TakeRead(8));
  MsgLineShow(8, *msg_);
  FunLineShow(94, *fun_);
  // The record is not read here. The flags leave the reading and the drawing to the next RateGot.
  reload = lineRedraw = true;
}

void ProcRATE::RateGot() {
  if (lineRedraw) LineDraw();
  if (reload) {
    saveShown = false;
    // Forgets a record chosen with F1: a reload shows the target's own settings again.
    source = target;
    RateRead(target);
    // RateRead may already have selected row 1 through KindChanged. With 0 here, SelectRow does
    // not take the freshly filled boxes for edits to be stored.
    selected = 0;
    SelectRow(1);
    saveShown = true;
    saveEnabled = false;
    reload = false;
  }
}

void ProcRATE::LineDraw() {
  // The text first: it blanks the line, so what stood at the end of another width goes.
  MsgLineShow(8, *msg_);
  // Both positions are counted back from the right end: at a width of 80 the caption stands at 64
  // and the date at 70.
  DrawCellText(1, lineWidth - 16, 5, 5, "開始日"_sj, *msg_);
  DateDraw(1, lineWidth - 10, 4, date, 0, *msg_);
  lineRedraw = false;
}

void ProcRATE::RateRead(int record) {
  // While this is false Edited does nothing, so the KindChanged call further down cannot mark the
  // product as changed.
  saveShown = false;
  CodeRec rec;
  const IoStatus got = CodeRecRead(record, rec);
  // On any other result master keeps the record read before, and the boxes below are filled from
  // that one.
  if (got == IoStatus::Ok) master = rec;
  // A damaged master is read as far as it is whole, but nothing is written into it.
  masterUnread = got == IoStatus::Failed || !CodeFileWritable();
  if (masterUnread) Tell(Env().MenuDir + "CODE0000.DEF を読めません。読めるまで、この商品の設定は保存できません。"_sj);
  // Reading another record for F1 must leave this key alone: TargetStillHolds uses it to find the
  // product that will be written.
  if (record == target) targetKey = CodeKeyOf(record);
  const std::string readCode = master.code;
  // Must be compared before code is overwritten: the copies belong to one product code, and
  // LoadCopies names its files by the new one.
  if (readCode != code) DropCopies();
  // A copy that could not be read holds no edit: reading the product again reads it again.
  if (datesUnread) datesLoaded = false;
  if (costsUnread) costsLoaded = false;
  code = readCode;
  std::string bytes;
  n = TukiList(bytes, record, date, months);
  shownRows = std::min(n, kRows);
  // The month list is new, so ShowLayout has to fill the days and flags again instead of keeping
  // those typed for the old list.
  rowsFilled = false;

  form.key = RightTrim(master.key());
  form.name = RightTrim(master.name);
  form.input = RightTrim(master.input);
  form.display = RightTrim(master.display);
  form.news = RightTrim(master.news);
  form.putCall = RightTrim(master.putCall);
  form.unit = RightTrim(master.unit);
  for (std::size_t i = 0; i < 6; ++i) form.sessions[i] = RightTrim(master.sessions[i]);
  form.volume = RightTrim(master.volume);
  form.openInterest = RightTrim(master.openInterest);
  const char k = master.kind.empty() ? '0' : master.kind[0];
  // The stored character is the index itself up to '9', and 'A' stands for 10. An empty field or
  // any other character falls back to 0.
  kindIndex = k >= '0' && k <= '9' ? k - '0' : (k == 'A' ? 10 : 0);
  tradeIndex = std::clamp(static_cast<int>(ValInt(master.trade)), 0, 4);
  form.kind = KindItems()[static_cast<std::size_t>(kindIndex)];
  form.trade = TradeItems()[static_cast<std::size_t>(tradeIndex)];
  // Chooses the layout and, for kinds other than 0, 8 and 9, selects the first month, which fills
  // the schedule and month rows.
  KindChanged(kindIndex);
  saveShown = true;
  saveEnabled = false;
}

// ---- Layout ----------------------------------------------------------------------------------------

std::string ProcRATE::headCaption() const {
  switch (layout) {
    case RateLayout::System: return "商品区分　項目ｺｰﾄﾞ　項目名　　  　　　　　　　関連市況"_sj;
    case RateLayout::Stock: return "商品区分　株式ｺｰﾄﾞ　株式名　　  　　　　　　　関連市況"_sj;
    case RateLayout::Currency: return "商品区分　外為ｺｰﾄﾞ　外為名　　  　　　　　　　関連市況"_sj;
    case RateLayout::News: return "商品区分　市況ｺｰﾄﾞ　市況名　　  　　　　　　　関連市況"_sj;
    default: return "商品区分　商品ｺｰﾄﾞ　商品名　　  　　　　　　　関連市況"_sj;
  }
}

std::string ProcRATE::group1Caption() const {
  return layout == RateLayout::Options ? "取引区分  ﾌﾟｯﾄコ-ﾙ　入力ﾌｫｰﾑ　表示ﾌｫｰﾑ　単位　倍率　重量　　権利刻幅"_sj
                                       : "取引区分  ﾌﾟｯﾄコ-ﾙ　入力ﾌｫｰﾑ　表示ﾌｫｰﾑ　単位　倍率　重量　  --------"_sj;
}

std::string ProcRATE::monthHeader() const {
  return layout == RateLayout::Overseas ? "　限月　発会日　納会日　------------　------------"_sj
                                        : "　限月　発会日　納会日　臨時増証拠金　定時増証拠金"_sj;
}

std::string ProcRATE::rowCaption(int row) const {
  // Takes yymm out of the key: 20250400 leaves 250400, and dividing by 100 gives 2504. A row
  // without a month reads "0000".
  const std::string yymm = FormatLong("0000", (MonthKey(row) % 1000000) / 100);
  return layout == RateLayout::Options ? yymm : std::string(17, ' ') + yymm;
}

std::string ProcRATE::unitBelow() const { return form.unit + "未満"_sj; }

// Group 4 is more than a matter of display: RateWrite checks the typed days and writes the month
// file only in layouts that show it.
bool ProcRATE::ShowsGroup(int group) const {
  switch (layout) {
    case RateLayout::Futures:
    case RateLayout::Options: return group >= 1 && group <= 4;
    case RateLayout::Overseas: return group == 1 || group == 2 || group == 4;
    case RateLayout::Stock:
    case RateLayout::Currency: return group == 1 || group == 2;
    default: return false;
  }
}

std::int32_t ProcRATE::MonthKey(int row) const {
  // The month arrays are used from index 1, so row and index are the same number. A row outside
  // the list gives 0 instead of reading past the end.
  const auto& m = months.TukiMonth;
  return row >= 1 && row <= n && row < static_cast<int>(m.size()) ? m[static_cast<std::size_t>(row)] : 0;
}

// ---- Changes ---------------------------------------------------------------------------------------

void ProcRATE::Edited() {
  // Changes the editor makes itself while it fills the boxes, with saveShown false, do not count
  // as unsaved edits.
  if (saveShown) saveEnabled = true;
}

void ProcRATE::KindChanged(int index) {
  kindIndex = std::clamp(index, 0, 10);
  form.kind = KindItems()[static_cast<std::size_t>(kindIndex)];
  // With no row selected, the SelectRow call below neither checks the schedule boxes nor stores
  // them, so a change of kind cannot be refused.
  selected = 0;
  if (kindIndex == 0) {
    layout = RateLayout::System;
  } else if (kindIndex == 8 || kindIndex == 9) {
    layout = RateLayout::News;
  } else {
    SelectRow(1);
  }
  Edited();
}

void ProcRATE::TradeChanged(int index) {
  // Only 0 and 2 are kept; items 3 and 4 become 1. For a futures kind SelectRow turns 0 into 1 as
  // well.
  if (index != 0 && index != 2) index = 1;
  tradeIndex = index;
  form.trade = TradeItems()[static_cast<std::size_t>(tradeIndex)];
  SelectRow(1);
  Edited();
}

bool ProcRATE::SelectRow(int row) {
  // Checked before anything changes, so that a refusal leaves the selection, the boxes and the
  // cost history as they were.
  if (selected > 0 && FuturesKind(kindIndex) && !ScheduleHeld()) return false;
  const bool shown = saveShown;
  // The old value is put back at the end rather than true, because callers such as RateRead are
  // themselves still filling boxes.
  saveShown = false;
  // The boxes still belong to the row being left, so they have to be stored before selected moves
  // on and ShowSchedule overwrites them.
  if (selected > 0 && FuturesKind(kindIndex)) StoreRow(selected);
  selected = row;
  if (FuturesKind(kindIndex)) {
    if (tradeIndex != 2) {
      tradeIndex = 1;
      form.trade = TradeItems()[1];
    }
    layout = tradeIndex == 2 ? RateLayout::Options : RateLayout::Futures;
    ShowSchedule(MonthKey(row));
  } else if (kindIndex == 3) {
    layout = RateLayout::Overseas;
  } else if (kindIndex == 4 || kindIndex == 5) {
    layout = RateLayout::Stock;
  } else if (kindIndex == 6 || kindIndex == 7) {
    layout = RateLayout::Currency;
  } else {
    layout = kindIndex == 0 ? RateLayout::System : RateLayout::News;
  }
  ShowLayout();
  saveShown = shown;
  return true;
}

bool ProcRATE::ScheduleHeld() {
  // Nothing of the boxes goes into a history that could not be read.
  if (costsUnread || selected < 1 || selected > shownRows) return true;
  // The table last shown is passed along so that a box the user left alone can be told from one
  // with a typed value.
  const std::optional<ScheduleBox> box = ScheduleUnheld(form, &shownSchedule);
  if (!box) return true;
  if (hooks.FocusBox)
    hooks.FocusBox(box->table == 0 ? (box->threshold ? "marginLow" : "margin") : (box->threshold ? "commLow" : "comm"),
                   box->row);
  Tell("証拠金・手数料１の表は、下の２段の金額と価格から等差で求めて保存します。"
       "この欄の値はその表にならないため、保存できません。"_sj);
  return false;
}

void ProcRATE::ShowSchedule(std::int32_t month) {
  LoadCopies();
  if (costs.empty()) return;  // the boxes keep what they showed
  // Positions in the cost history count from 1, and 0 means no row is in force. The first row is
  // then shown, so the boxes are not left with another month's figures.
  int p = CostInForce(costs, month);
  if (p == 0) p = 1;
  ScheduleShow(costs[static_cast<std::size_t>(p - 1)], form);
  // Recorded after the boxes are filled, as the state ScheduleHeld compares with. Filling the
  // bands elsewhere without this would make the editor's own values look typed.
  shownSchedule.margin = form.margin;
  shownSchedule.comm = form.comm;
}

void ProcRATE::ShowLayout() {
  if (!ShowsGroup(4)) return;
  LoadCopies();
  for (int row = 1; row <= kRows; ++row) {
    RateMonthRow& r = form.rows[static_cast<std::size_t>(row - 1)];
    const std::int32_t key = MonthKey(row);
    if (row > shownRows) {
      ownRow[static_cast<std::size_t>(row - 1)] = false;
      continue;
    }
    const int p = CostInForce(costs, key);
    // A month has its own cost row only when the row in force starts at that very month; otherwise
    // it shares one that starts at another month. RemoveSelected chooses what to delete by this
    // flag.
    ownRow[static_cast<std::size_t>(row - 1)] = p > 0 && costs[static_cast<std::size_t>(p - 1)].from == key;
    // Days and flags come from the month list once: what the user typed into them stays
    // while other months are selected, until the save writes it.
    if (rowsFilled) continue;
    const auto& top = months.TukiTop;
    const auto& end = months.TukiEnd;
    r.top = row < static_cast<int>(top.size()) ? Yymmdd(top[static_cast<std::size_t>(row)]) : std::string();
    r.end = row < static_cast<int>(end.size()) ? Yymmdd(end[static_cast<std::size_t>(row)]) : std::string();
    if (layout == RateLayout::Overseas) continue;  // its rows carry no margins
    const int d = DateFind(dates, key);
    if (d > 0) {
      r.temp = dates[static_cast<std::size_t>(d - 1)].tempFlag == '1';
      // The form has a single schedFlag box for the whole product. It is read from the first month
      // and RateWrite puts it back there only.
      if (row == 1) form.sched = dates[static_cast<std::size_t>(d - 1)].schedFlag == '1';
    }
  }
  // Set after the loop, since every row in use needs its boxes filled in the same pass. RateRead
  // and RemoveSelected clear it when the list changes.
  rowsFilled = true;
}

void ProcRATE::StoreRow(int row) {
  if (row < 1 || row > shownRows) return;
  LoadCopies();
  // The boxes show no row of a history that could not be read.
  if (costsUnread) return;
  // A store that alters nothing does not count, so paging through the months alone does not cause
  // the cost file to be written.
  if (CostStore(costs, ScheduleRow(form, MonthKey(row), date)) != CostStored::Unchanged) costsDirty = true;
  // Worked out again because the store may have given this month a cost row of its own.
  const int p = CostInForce(costs, MonthKey(row));
  ownRow[static_cast<std::size_t>(row - 1)] = p > 0 && costs[static_cast<std::size_t>(p - 1)].from == MonthKey(row);
}

void ProcRATE::LoadCopies() {
  std::string unread;
  if (!datesLoaded) {
    dates.clear();
    datesUnread = DateLoad(code, dates) == StoreStatus::Failed;
    if (datesUnread) {
      dates.clear();
      unread = DateFileName(code);
    }
    // Set after a failed read too: the user is told once and not at each later call. The next
    // RateRead or DropCopies allows another try.
    datesLoaded = true;
  }
  if (!costsLoaded) {
    costs.clear();
    costsUnread = CostLoad(code, costs) == StoreStatus::Failed;
    if (costsUnread) {
      costs.clear();
      unread += (unread.empty() ? std::string() : "、"_sj) + CostFileName(code);
    }
    costsLoaded = true;
  }
  if (!unread.empty()) Tell(unread + " を読めません。読めるまで、この商品の限月・証拠金の設定は保存できません。"_sj);
}

void ProcRATE::DropCopies() {
  dates.clear();
  costs.clear();
  datesLoaded = costsLoaded = false;
  datesUnread = costsUnread = false;
  // These must go together with the copies: a dirty flag left standing would have the next
  // product's file replaced though nothing in it was edited.
  datesDirty = costsDirty = false;
}

// ---- Saving ----------------------------------------------------------------------------------------

bool ProcRATE::TargetStillHolds() {
  if (CodeKeyOf(target) == targetKey) return true;
  // A conversion may have reordered the additions area since the record was read.
  const int moved = CodeIndex(targetKey.substr(4, 4));
  // The search goes by the four code bytes, but the whole key has to agree before the other record
  // is accepted as the same product.
  if (moved > 0 && CodeKeyOf(moved) == targetKey) {
    // Has to come before target changes, as the comparison needs the old number. A source chosen
    // with F1 is a different record and stays.
    if (source == target) source = moved;
    target = moved;
    return true;
  }
  Tell("編集中の商品が商品設定から削除されたため、保存できません。"_sj);
  return false;
}

bool ProcRATE::RateWrite(int record) {
  // The key box holds a four-byte label followed by the four-byte code: bytes 0 to 3 and 4 to 7.
  const std::string key = Pad(form.key, 8);
  if (!IsPlainCode(key.substr(4, 4))) {
    ChkMsgBox(38, 3);
    return false;
  }
  if (record == target && !TargetStillHolds()) return false;
  // TargetStillHolds may have moved target, so the number passed in can be out of date. The offset
  // of the master record further down depends on this one.
  record = target;
  // Boxes filled without the record would be written over it.
  if (masterUnread) {
    Tell(Env().MenuDir + "CODE0000.DEF を読めなかったため、保存できません。"_sj);
    return false;
  }
  // Impossible days are refused before anything is written.
  if (ShowsGroup(4)) {
    for (int row = 1; row <= shownRows; ++row) {
      const RateMonthRow& r = form.rows[static_cast<std::size_t>(row - 1)];
      for (const char* box : {"top", "end"}) {
        // An empty box gives 0 as well, so every listed month needs both days.
        if (TypedDay(std::string(box) == "top" ? r.top : r.end) != 0) continue;
        if (hooks.FocusBox) hooks.FocusBox(box, row);
        Tell("発会日・納会日には年月日を６桁（yymmdd）で入力してください。"_sj);
        return false;
      }
    }
  }

  // What could not be read is never written back as the boxes show it.
  if (ShowsGroup(4) || FuturesKind(kindIndex)) {
    // The copies may not have been asked for yet, and the unread flags tested next mean something
    // only after a load was tried.
    LoadCopies();
    const std::string unread = ShowsGroup(4) && datesUnread               ? DateFileName(code)
                               : FuturesKind(kindIndex) && costsUnread ? CostFileName(code)
                                                                       : std::string();
    if (!unread.empty()) {
      Tell(unread + " を読めなかったため、保存できません。"_sj);
      return false;
    }
  }

  // A typed value the cost row cannot keep is refused, never dropped.
  if (FuturesKind(kindIndex) && !ScheduleHeld()) return false;

  // The month file, the cost file and the master record are saved as one: a crash
  // leaves the product wholly as it was or wholly as saved.
  if ((ShowsGroup(4) || FuturesKind(kindIndex)) && DateFileName(code).empty()) {
    Tell("商品設定を保存できませんでした。"_sj);
    return false;
  }
  // A save a crash or a failed step left is finished first: its list is never written
  // over, and the master is read as it stands once that save is whole.
  if (!MasterSaveFinish()) {
    Tell("前回の商品設定の保存を終えられないため、保存できません。"_sj);
    return false;
  }
  // The changes to the month file, cost file, chart rows and master are gathered in this list and
  // go out together at commit.
  SaveList save(nativePath(ProgramSaveList()));
  // Held aside until the commit has succeeded, so that a failed save leaves the editor's own copy
  // as it was.
  std::vector<DateRec> newDates;
  bool datesChanged = false;
  if (ShowsGroup(4)) {
    // The boxes go into the file as it is now, unless this editor removed a month.
    // The file is read again even then: one that is damaged by now is not written over.
    std::vector<DateRec> file;
    if (DateLoad(code, file) == StoreStatus::Failed) {
      Tell(DateFileName(code) + " を読めなかったため、保存できません。"_sj);
      return false;
    }
    // Once a month has been removed the editor's copy is the basis, because the file still
    // contains that month. Otherwise the file just read is, with whatever has been saved in it
    // since.
    if (datesDirty) file = dates;
    const std::vector<DateRec> before = file;
    if (!file.empty()) {
      for (int row = shownRows; row >= 1; --row) {
        const int d = DateFind(file, MonthKey(row));
        // A listed month without a record in the file is passed over; the save does not add one.
        if (d == 0) continue;
        DateRec& rec = file[static_cast<std::size_t>(d - 1)];
        const RateMonthRow& r = form.rows[static_cast<std::size_t>(row - 1)];
        // 海外商品 shows no margin boxes: its month flags stay as read.
        if (layout != RateLayout::Overseas) {
          rec.tempFlag = r.temp ? '1' : '0';
          if (row == 1) rec.schedFlag = form.sched ? '1' : '0';
        }
        rec.top = TypedDay(r.top);
        rec.end = TypedDay(r.end);
      }
      bool changed = datesDirty || file.size() != before.size();
      for (std::size_t i = 0; !changed && i < file.size(); ++i)
        changed = DateRecBytes(file[i]) != DateRecBytes(before[i]);
      if (changed) {
        std::string bytes;
        for (const DateRec& d : file) bytes += DateRecBytes(d);
        save.replace(nativePath(DateFileName(code)), std::move(bytes));
        datesChanged = true;
      }
      newDates = std::move(file);
    }
  }
  bool costsChanged = false;
  if (FuturesKind(kindIndex)) {
    // Other rows were stored when the user left them. The selected one is still only in the boxes
    // and would be missing from the file without this.
    if (selected > 0) StoreRow(selected);
    std::vector<CostRec> file;
    // The records read here are not used: the read only makes sure that the file about to be
    // replaced is not damaged by now.
    if (costsDirty && CostLoad(code, file) == StoreStatus::Failed) {
      Tell(CostFileName(code) + " を読めなかったため、保存できません。"_sj);
      return false;
    }
    if (costsDirty) {
      std::string bytes;
      for (const CostRec& c : costs) bytes += CostRecBytes(c);
      save.replace(nativePath(CostFileName(code)), std::move(bytes));
      costsChanged = true;
    }
  }

  CodeRec rec = master;  // bytes 100-107 and 116-127 stay as read
  // The reverse of the reading in RateRead: index 3 is written as '3' and index 10 as 'A'.
  rec.kind = kindIndex < 10 ? std::string(1, static_cast<char>('0' + kindIndex)) : std::string(1, static_cast<char>('A' + kindIndex - 10));
  rec.trade = std::string(1, static_cast<char>('0' + tradeIndex));
  rec.label = key.substr(0, 4);
  rec.code = key.substr(4, 4);
  rec.name = form.name;
  rec.input = form.input;
  rec.display = form.display;
  rec.unit = form.unit;
  rec.sessions = form.sessions;
  rec.volume = form.volume;
  rec.openInterest = form.openInterest;
  rec.news = form.news;
  rec.putCall = form.putCall;
  // A product read from another record (F1) takes that record's chart-settings rows with
  // it, in the same commit as its master record.
  if (source != record) {
    std::string unread;
    if (!LineRowsPlan(save, record, {source}, &unread)) {
      Tell(unread + " を読めなかったため、保存できません。"_sj);
      return false;
    }
  }
  const std::filesystem::path masterFile = Codes().CodeFile.path();
  std::optional<bool> masterHeld;  // what the open master took; none when it is not open
  // Record numbers start at 1, so record 1 lies at offset 0 and record 3 at twice the record
  // length.
  save.patch(masterFile, static_cast<std::int64_t>(record - 1) * kCodeRecLen, CodeRecBytes(rec));
  // The record goes in through the open master, which keeps the product keys in step.
  const SaveList::Patcher patcher = CodePatcher();
  // Hands each patch on and remembers the answer for the master, because the overall status does
  // not say whether the open master took the record.
  const SaveListStatus status = save.commit([&](const std::filesystem::path& file, std::int64_t offset, const std::string& bytes) {
    const std::optional<bool> written = patcher(file, offset, bytes);
    if (file == masterFile) masterHeld = written;
    return written;
  });
  // If the patcher gave no answer for the master, the result of the whole commit decides.
  const bool masterWritten = masterHeld.value_or(status == SaveListStatus::Ok);
  // Done before the result is looked at, so cached month lists are dropped on the failing paths
  // too.
  if (datesChanged || costsChanged) TukiCacheInvalidate();
  if (status == SaveListStatus::Failed || !masterWritten) {
    Tell(status == SaveListStatus::Failed ? "商品設定を保存できませんでした。"_sj
                                          : "商品設定を保存しきれませんでした。次の起動で保存を終えます。"_sj);
    return false;
  }
  // Cleared only now: after a failed commit the flags still stand, and another try writes the same
  // changes.
  if (datesChanged) datesDirty = false;
  if (ShowsGroup(4) && !newDates.empty()) dates = std::move(newDates);
  if (costsChanged) costsDirty = false;
  // The boxes above the two lowest rows show what the table now gives them.
  if (FuturesKind(kindIndex) && selected >= 1 && selected <= shownRows) {
    const bool shown = saveShown;
    saveShown = false;
    ShowSchedule(MonthKey(selected));
    saveShown = shown;
  }
  // A status that is neither Ok nor Failed also gets this far. The editor takes over the new state
  // but reports false, so Save keeps the product marked as unsaved.
  const bool ok = status == SaveListStatus::Ok;
  // The F1 copy is complete, so a further save does not plan the other record's chart rows again.
  source = record;
  master = rec;
  // The user may have changed the key box. The record now holds the new key, and the next
  // TargetStillHolds has to look for that one.
  targetKey = CodeKeyOf(record);
  if (!ok) Tell("商品設定の一部を保存しきれませんでした。次の起動で保存を終えます。"_sj);
  return ok;
}

bool ProcRATE::Save() {
  if (!saveEnabled) return true;
  if (!RateWrite(target)) return false;
  saveEnabled = false;
  return true;
}

bool ProcRATE::AskUnsaved() {
  if (!saveEnabled) return true;
  const int answer = ChkMsgBox(2, 1);
  // A save that fails counts as staying, so the window neither closes nor moves on with the edits
  // unsaved. Answers other than 1 and 2 stay as well.
  if (answer == 1) return Save();
  if (answer == 2) {
    saveEnabled = false;
    return true;
  }
  return false;
}

// ---- Keys ------------------------------------------------------------------------------------------

void ProcRATE::RateKey(int key, int shift) {
  const KeyCodeRec& k = KeyCodes;
  if (key == k.PageUp || key == '(') {
    if (selected > 1) SelectRow(selected - 1);
  } else if (key == k.PageDown || key == ')') {
    if (selected >= 1 && selected < shownRows) SelectRow(selected + 1);
  } else if (key == k.Home || key == k.End) {
    Step(key == k.Home ? -1 : 1);
  } else if (key == k.F1) {
    ReadOther();
  } else if (key == k.F3) {
    if (shift & 1)
      RemoveSelected();
    else
      Delete();
  } else if (key == k.F6 || key == k.F7) {
    Output(key == k.F7, shift);
  } else if (key == k.F8) {
    ChooseDate();
  }
  // Step and ChooseDate only set the reload flags; the new product or date is read here, after the
  // key has been handled.
  RateGot();
}

void ProcRATE::Step(int direction) {
  if (!AskUnsaved()) return;
  // Only after the question: this throws away stored rows and removed months that were not saved.
  DropCopies();
  const int found = ProductNeighbour(codes, target, code, direction, [](int) { return true; });
  if (!found) return;
  target = found;
  date = baseDate;
  reload = lineRedraw = true;
}

void ProcRATE::ReadOther() {
  const std::string other = Pad(form.key, 8).substr(4, 4);
  if (RightTrim(other).empty()) {
    ChkMsgBox(38, 3);
    return;
  }
  const int r = CodeIndex(other);
  if (r < 1) {
    ChkMsgBox(39, 3);
    return;
  }
  if (ChkMsgBox(40, 1) != 1) return;
  // The row on show is checked and stored before the other product fills the boxes, and a value it
  // cannot keep stops the reading.
  if (selected > 0 && FuturesKind(kindIndex)) {
    if (!ScheduleHeld()) return;
    StoreRow(selected);
  }
  selected = 0;
  // Only source moves. Target still names the record to be written, and RateWrite recognises the
  // copy by the two being different.
  source = r;
  RateRead(source);
  selected = 0;
  SelectRow(1);
  // RateRead cleared this, but the boxes now show another record's settings, which the target does
  // not hold yet.
  saveEnabled = true;
}

void ProcRATE::Delete() {
  if (ChkMsgBox(41, 2) != 1) return;
  if (!TargetStillHolds()) return;
  if (masterUnread) {
    Tell(Env().MenuDir + "CODE0000.DEF を読めなかったため、削除できません。"_sj);
    return;
  }
  // A save left unfinished names this record: replayed after the erase, at the next
  // start, it would bring the product back.
  if (!MasterSaveFinish()) {
    Tell("商品設定を削除できませんでした。"_sj);
    return;
  }
  CodeRec rec;
  // Starts from the record as it stands now, and falls back on the one last read into the editor
  // when that fails.
  if (CodeRecRead(target, rec) != IoStatus::Ok) rec = master;
  CodeRecErase(rec);
  if (CodeRecWrite(target, rec) != IoStatus::Ok) {
    Tell("商品設定を削除できませんでした。"_sj);
    return;
  }
  // Cleared before closing, so that AskUnsaved does not offer to save a product that was just
  // deleted.
  saveEnabled = false;
  if (hooks.Close) hooks.Close();
}

void ProcRATE::RemoveSelected() {
  if ((kindIndex != 1 && kindIndex != 2) || selected < 1 || selected > shownRows) return;
  const std::int32_t month = MonthKey(selected);
  LoadCopies();
  // Removal goes in two stages: a month with its own cost row loses that row first and stays
  // listed. Only a month without one is taken out of the list. Both change just the copies until
  // the save.
  if (ownRow[static_cast<std::size_t>(selected - 1)]) {
    if (ChkMsgBox(51, 3) != 1) return;
    if (CostRemoveMonth(costs, month)) costsDirty = true;
    // Fills the boxes from the row now in force. Left alone, they would be stored again as this
    // month's row when it is left or saved.
    ShowSchedule(month);
    ShowLayout();
    saveEnabled = true;
    return;
  }
  if (ChkMsgBox(52, 3) != 1) return;
  if (!DateRemoveMonth(dates, month)) return;
  datesDirty = true;
  const auto drop = [this](auto& v) {
    // Index 0 is not a month, so begin() + selected is the selected month itself. A shorter array
    // is left alone.
    if (selected < static_cast<int>(v.size())) v.erase(v.begin() + selected);
  };
  // The arrays share one index, so the month has to leave each of them, or the later rows would
  // show another month's days.
  drop(months.TukiMonth);
  drop(months.TukiTop);
  drop(months.TukiEnd);
  drop(months.TukiInput);
  drop(months.TukiDisplay);
  drop(months.TukiWeight);
  n = std::max(0, n - 1);
  // A month beyond the limit moves up: with 18 listed, 17 remain and 16 rows stay in use.
  shownRows = std::min(n, kRows);
  rowsFilled = false;
  const bool shown = saveShown;
  saveShown = false;
  // Keeps SelectRow from storing the removed month's boxes under the month that has moved into its
  // place.
  selected = 0;
  KindChanged(kindIndex);
  saveShown = shown;
  saveEnabled = true;
  if (hooks.FocusKind) hooks.FocusKind();
}

void ProcRATE::Output(bool toFile, int shift) {
  if (!RateHasListing(kindIndex)) {
    ChkMsgBox(RateRefusalMessage(toFile), 3);
    return;
  }
  ListOutput out;
  out.printer = !toFile;
  out.ask = RateAsksDialog(checkFile, (shift & 16) != 0);
  out.kind = 8;
  out.base = baseDate;
  out.date = baseDate;
  out.name = outName;
  ListOutputRun(out, [&](std::FILE* file) {
    // The listing gets the boxes as they stand, including edits that have not been saved.
    RatePrint(file, code, baseDate, months.TukiMonth, shownRows, selected, form);
  });
}

void ProcRATE::ChooseDate() {
  int d = date;
  const auto& dialog = Openers().Core.DateDialog;
  if (!dialog) return;
  dialog(d);
  if (d == date || d == 0) return;
  // Asked only once a different day was picked, so leaving the dialog without a change raises no
  // question about saving.
  if (AskUnsaved()) {
    baseDate = date = d;
    reload = lineRedraw = true;
  }
}

}  // namespace zano
