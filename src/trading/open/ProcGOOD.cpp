// The open-position window's commands.
#include "open/ProcGOOD.h"

#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"
#include "analysis/PosList.h"
#include "brokers/BrokerFiles.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/NumberFormat.h"
#include "text/OutputFile.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zano {

using namespace literals;

namespace {

// Dates here are whole numbers in year, month, day order, so the tests written elsewhere as >
// 19961000 split them at the same day as >= this value.
constexpr std::int32_t kUnifiedFrom = 19961001;

// What the user must be told: a refusal or a failure the window goes on after.
void Tell(const std::string& text) { tellUser(QStringLiteral("ザノ"), cp932ToQString(text), MbExclamation); }

// Strips the blanks that pad a fixed-width record field; a field of blanks alone comes back empty.
// Cutting byte by byte cannot split a CP932 character, since 0x20 is not a valid second byte.
std::string RightTrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string GoodWindowText(const std::string& folder, int record) {
  DataRec rec;
  DataRecRead(folder, record, rec);
  return "建玉("_sj + RightTrim(rec.name) + ") #CalcGood " + std::to_string(record);
}

// Stops at the first account that is refused, so message 14 comes up once. A record that cannot be
// read is refused just like one above the level. An empty list or a count of zero returns false
// with no message, and a count larger than the vector is cut to what it holds.
bool GoodAccountsAllowed(const std::string& folder, int level, const std::vector<std::int16_t>& accounts) {
  const int n = accounts.empty() ? 0 : accounts[0];
  for (int i = 1; i <= n && i < static_cast<int>(accounts.size()); ++i) {
    DataRec rec;
    if (DataRecRead(folder, accounts[static_cast<std::size_t>(i)], rec) != BrokerStatus::Ok ||
        FieldNumber(rec.level) > level) {
      ChkMsgBox(14, 3);
      return false;
    }
  }
  return n > 0;
}

// Loads no positions: the first Got() does that, so table and rows are empty until then. The
// output path is expanded here from the opening date, and moving the date in this file does not
// expand it again.
ProcGOOD::ProcGOOD(std::string f, int level, std::vector<std::int16_t> a, int m, int d)
    : folder(std::move(f)), RightsLevel(level), accounts(std::move(a)), mode(m), base(d), date(d) {
  page = 10;
  accountKind = GoodAccountKind(folder);
  quantity = folder.find("$$14") != std::string::npos;
  filter = date > 19961000 ? 3 : 0;
  outputPath = PathExpand(date, TakeRead(5));
}

// 3 - keySet swaps 1 and 2. The low bit of shift thus shows the other set only while it is on,
// whereas F10 changes keySet itself.
int ProcGOOD::KeySet() const { return (shift & 1) ? 3 - keySet : keySet; }

void ProcGOOD::SetShift(int s) {
  if (s != shift) redrawFun = true;
  shift = s;
}

// Two index bases meet here: cursor counts from 1 within rows, and rows holds 0-based positions in
// table.entries. An empty list or a cursor outside it gives nullptr, which callers must test. The
// pointer goes into the vector, so don't keep it across a reload of the table.
GoodEntry* ProcGOOD::CursorEntry() {
  if (cursor < 1 || cursor > static_cast<int>(rows.size())) return nullptr;
  return &table.entries[static_cast<std::size_t>(rows[static_cast<std::size_t>(cursor - 1)])];
}

// Needs accounts to hold at least its count element, because accounts[0] is read without a test.
// The load runs once; later calls only value the table again and bring the cursor into view.
void ProcGOOD::Got() {
  if (!loaded) {
    loaded = true;
    std::vector<int> records;
    for (int i = 1; i <= accounts[0] && i < static_cast<int>(accounts.size()); ++i)
      records.push_back(accounts[static_cast<std::size_t>(i)]);
    // A MaxGood of zero or less falls back to a limit of 200 entries.
    table = GoodLoad(folder, records, date, Env().MaxGood > 0 ? Env().MaxGood : 200);
    if (table.truncated) {
      message = "建玉が多すぎるため、一部の取引を表示していません。"_sj;
      Tell(message);
    }
    // Only the first unreadable account is told, so several bad ones do not bring up a row of
    // boxes.
    for (const GoodAccount& a : table.accounts)
      if (!a.readable) {
        message = AccountUnreadableText(a.record);
        Tell(message);
        break;
      }
    // Skipped when an account itself was unreadable, as that has just been told. Setting
    // damagedTold before Recompute() runs below keeps the same damage from being told a second
    // time.
    if (!table.unreadable.empty() && FirstUnreadable(table.accounts) == 0) {
      // Figures valued without a file are told as the valuation's own are, once.
      damagedTold = CostDamage{.file = table.unreadable};
      message = DamagedScheduleText(damagedTold);
      Tell(message);
    }
    saveEnabled = false;
    cursor = 0;
    topRow = 1;
    Rebuild();
    if (!rows.empty()) cursor = 1;
  }
  Recompute();
  FollowCursor();
}

// Must run after each change of filter or order, or rows keeps the old selection. It leaves the
// figures alone: a changed filter needs Recompute() as well, a changed order does not.
void ProcGOOD::Rebuild() {
  rows = GoodSortList(table, filter, order);
  Scroll();
}

void ProcGOOD::Scroll() { Keep(static_cast<int>(rows.size())); }

// The summary is built from run, so the valuation has to come first. Call this after anything that
// changes a price, units, the date or the filter.
void ProcGOOD::Recompute() {
  run = GoodCosts(table, date, filter);
  // Every price step runs again: the user hears of a damaged schedule or file once.
  if (!run.damaged.empty() && run.damaged != damagedTold) {
    damagedTold = run.damaged;
    message = DamagedScheduleText(run.damaged);
    Tell(message);
  }
  summary = GoodSummaryTexts(GoodSumTotals(table), run, filter, date, accountKind,
                             static_cast<int>(table.accounts.size()));
}

// For units, digits 1 to 4 give steps of 1, 10, 100 and 1000. For prices the step depends on the
// product's display template, so it needs a cursor entry; the const_cast only reaches
// CursorEntry(), and nothing is changed through it.
double ProcGOOD::StepAmount(int col) const {
  const int d = digit[static_cast<std::size_t>(col)];
  if (col == 1) return std::pow(10.0, d - 1);
  const GoodEntry* e = const_cast<ProcGOOD*>(this)->CursorEntry();
  return e ? PriceUnit(e->trade().display, d) : 1;
}

// direction is -1 or 1. A step that would leave the permitted range is dropped whole, not cut to
// the limit, and the value stays as it was.
void ProcGOOD::Step(int direction) {
  GoodEntry* e = CursorEntry();
  if (!e) return;
  const double step = StepAmount(column) * direction;
  Trade& t = e->pos.trade;
  if (column == 0) {
    // Every open entry of the product and month is valued at the one price.
    if (e->price + step <= 0) return;
    // The new price is taken from the cursor entry before the loop, which runs over the whole
    // table, so entries hidden by the filter follow too. Returning here leaves saveEnabled alone:
    // a current price does not count as a change to save.
    const double price = e->price + step;
    for (GoodEntry& o : table.entries)
      if (o.open() && o.trade().code == t.code && o.trade().month == t.month) o.price = price;
    return;
  }
  if (column == 1) {
    // With 9500 units and a step of 1000 the result, 10500, is over 9999, so the units stay at
    // 9500.
    const std::int64_t units = t.units + static_cast<std::int64_t>(step);
    if (units < 1 || units > 9999) return;
    t.units = units;
  } else {
    if (t.openPrice + step <= 0) return;
    t.openPrice += step;
    // An open entry that has no current price yet takes the opening price just stepped, so it is
    // not left at zero.
    if (e->open() && e->price == 0) e->price = t.openPrice;
  }
  saveEnabled = true;
}

// Every change of the date comes through here. Filters 0 and 3 replace each other at the unified
// date: going from 19960930 to 19961001 turns 0 into 3, and going back turns 3 into 0. Filters 1
// and 2 stay. The valuation runs again even when the rows do not change.
void ProcGOOD::DateMoved() {
  nextEnabled = date < base;
  redrawHead = true;
  const int before = filter;
  if (filter == 0 && date >= kUnifiedFrom) filter = 3;
  if (filter == 3 && date < kUnifiedFrom) filter = 0;
  if (filter != before) Rebuild();
  Recompute();
}

void ProcGOOD::Back() {
  // The calendar is given the date without its century: 19961001 % 1000000 is 961001.
  date = TradeDayPrev(false, date % 1000000);
  DateMoved();
}

void ProcGOOD::Next() {
  date = TradeDayNext(false, date % 1000000);
  DateMoved();
}

void ProcGOOD::Data() {
  // Flipped before it is read, so the first press moves to the next trading day and the second one
  // back.
  tomorrow = !tomorrow;
  date = tomorrow ? TradeDayNext(false, date % 1000000) : TradeDayPrev(false, date % 1000000);
  DateMoved();
}

// With base equal to date, DateMoved() turns nextEnabled off until the date goes back before the
// new base.
void ProcGOOD::SetBase(int d) {
  date = d;
  base = d;
  DateMoved();
}

// While a panel is shown it gets every key, so the list's cursor and values cannot be moved from
// under it by the keyboard.
void ProcGOOD::Key(int code) {
  if (panel.shown != GoodPanel::None) {
    PanelKey(code);
    return;
  }
  KeyList(code);
  FollowCursor();
}

// Keys that mean the same in both sets are handled first and return. PageUp, PageDown and the
// remaining function keys depend on KeySet().
void ProcGOOD::KeyList(int code) {
  const KeyCodeRec& k = KeyCodes;
  const int n = static_cast<int>(rows.size());
  if (code == ',' || code == '.') {
    if (n > 0) {
      const PosList list = PosListOfGood(table, accounts, date, rows, cursor);
      code == ',' ? GoodGrphShow(list) : GoodListShow(list);
    }
    return;
  }
  if (code == k.Home) {
    layout = (layout + 1) % 3;
    // Layout 2 puts the stepping on units; the other two start again at the current price.
    column = layout == 2 ? 1 : 0;
    redrawHead = true;
    return;
  }
  if (code >= '1' && code <= '4') {
    // The digit is kept for each column, so changing columns and coming back finds the earlier
    // choice.
    digit[static_cast<std::size_t>(column)] = code - '0';
    return;
  }
  if (code == k.Up) {
    LineUp();
    return;
  }
  if (code == k.Down) {
    LineDown(n);
    return;
  }
  if (code == k.Left || code == '-' || code == k.Right || code == '+') {
    Step(code == k.Left || code == '-' ? -1 : 1);
    Recompute();
    return;
  }
  if (code == k.F9) {
    // Before the unified date the filter runs 0, 1, 2, 0. From that date on it runs 1, 2, 3, 1, so
    // 0 is no longer reached.
    filter = filter == 0 ? 1 : filter == 1 ? 2 : filter == 2 ? (date > 19961000 ? 3 : 0) : 1;
    Rebuild();
    Recompute();
    return;
  }
  if (code == k.F10) {
    keySet = 3 - keySet;
    redrawFun = true;
    return;
  }
  const bool set1 = KeySet() == 1;
  if (code == k.PageDown) {
    // In set 2 the page keys move the date instead of the list: PageDown back, PageUp forward.
    if (!set1) return Back();
    PageDown(n);
    return;
  }
  if (code == k.PageUp) {
    if (!set1) return Next();
    PageUp(n);
    return;
  }
  if (set1) {
    // The money panels need a slot: a ministry chosen, or the unified account's date.
    const bool slotted = filter > 0 || date > 19961000;
    if (code == k.F1 || code == k.CR) {
      if (cursor > 0) SeisanOpen();
    } else if (code == k.F2) {
      ShinkiOpen();
    } else if (code == k.F3) {
      if (slotted) MoneyOpen(GoodPanel::Cash);
    } else if (code == k.F4) {
      if (slotted && accountKind != 1) MoneyOpen(GoodPanel::Collateral);
    } else if (code == k.F5) {
      if (slotted || ChkMsgBox(29, 1) == 1) MoneyOpen(GoodPanel::Repayment);
    } else if (code == k.F6 || code == k.F7) {
      GoodEntry* e = CursorEntry();
      if (!e) return;
      // The product's months on the date, and the place of the entry's month among them.
      std::string rec;
      const int index = CodeIndex(e->trade().code);
      TukiArrays months;
      const int count = TukiList(rec, index, date, months);
      // m stays 0 when the entry's month is not among those listed for the date.
      int m = 0;
      for (int i = 1; i <= count; ++i)
        if (months.TukiMonth[static_cast<std::size_t>(i)] == e->trade().month) m = i;
      if (code == k.F7) {
        Openers().Sheets.ListLineShow(RightsLevel, e->trade().code, index, date, count, m, 2);
        return;
      }
      PositionRecord p;
      p.folder = folder;
      // pos.account counts the window's accounts from 1; the chart gets the account's record
      // number in the broker list instead.
      p.account = table.accounts[static_cast<std::size_t>(e->pos.account - 1)].record;
      p.accountKind = accountKind;
      p.option = e->option != 0;
      p.code = e->trade().code;
      p.month = e->trade().month;
      p.kind = e->trade().soldFirst() ? 1 : 2;
      p.selector = e->selector;
      p.date = e->trade().open;
      p.price = static_cast<float>(e->trade().openPrice);
      p.units = e->trade().units;
      p.strike = static_cast<float>(e->trade().strike);
      Openers().ChartData.GrphShow(RightsLevel, 0, "", ZanoFrame().HostMode, index, date, count, count == 1 ? -1 : m, p);
    } else if (code == k.F8) {
      GoodEntry* e = CursorEntry();
      if (!e) return;
      int index = CodeIndex(e->trade().code);
      std::string rec;
      // The length test must come before substr, as a short record would make it throw or return a
      // cut key. An unknown code ends here too.
      if (index < 1 || Codes().CodeFile.read(index, rec) != IoStatus::Ok || rec.size() < coderec::News + 16) return;
      const std::string key = RightTrim(rec.substr(coderec::News, 16));
      if (!key.empty()) Openers().Comms.InfoShow(RightsLevel, key, date);
    }
    return;
  }
  if (code == k.F1 || code == k.F2) {
    ChkMsgBox(10, 3);
  } else if (code == k.F3) {
    if (RightsLevel >= 2) ChkMsgBox(10, 3);
  } else if (code == k.F5) {
    order = 1 - order;
    Rebuild();
  } else if (code == k.F6) {
    Print();
  } else if (code == k.F7) {
    Output();
  } else if (code == k.F8) {
    // The dialog edits a copy, so cancelling it leaves the date as it was.
    int d = date;
    if (DateDialog && DateDialog(d)) SetBase(d);
  }
}

// Returns a key for the caller to run, or 0 when the click is finished. Above the visible rows it
// returns Up. Below them the cursor is first put on the last visible row, so that Down goes on
// from there.
int ProcGOOD::Click(int row, int c) {
  const KeyCodeRec& k = KeyCodes;
  const int n = static_cast<int>(rows.size());
  const int last = std::min(n, topRow + page - 1);
  if (row < topRow) return k.Up;
  if (row > last) {
    cursor = last;
    return k.Down;
  }
  if (row != cursor) {
    cursor = row;
    FollowCursor();
    return 0;
  }
  const GoodEntry* e = CursorEntry();
  if (!e) return 0;
  // A digit of a price: the characters of the template from the one clicked to its end,
  // the decimal point not counted.
  auto priceDigit = [&](int end) {
    const std::string& tpl = e->trade().display;
    int count = 0;
    for (int i = 8 - (end - c); i < 8 && i < static_cast<int>(tpl.size()); ++i)
      if (tpl[static_cast<std::size_t>(i)] != '.') ++count;
    return '0' + std::clamp(count, 1, 4);
  };
  // Selects the column before the key is returned, because the digits and the two signs act on
  // whichever column is current.
  auto pick = [&](int col, int key) {
    column = col;
    redrawHead = true;
    return key;
  };
  const bool sold = e->trade().soldFirst();
  if (layout == 0) {
    if (c >= 23 && c <= 26) return pick(1, '1' + (26 - c));
    // Cell 32 gives digit 1, 31 gives 2, 30 gives 3, and 29 to 27 all give 4, the highest digit
    // there is.
    if (c >= 27 && c <= 32) return pick(1, '1' + std::min(3, 32 - c));
    if (c == 33 || c == 34) return pick(1, c == 33 ? '-' : '+');
    if (c >= 37 && c <= 42) return pick(2, priceDigit(42));
    if (c == 43 || c == 44) return pick(2, c == 43 ? '-' : '+');
    if (c >= 47 && c <= 52) return pick(0, priceDigit(52));
    if (c == 53 || c == 54) return pick(0, c == 53 ? '-' : '+');
  } else {
    // In these layouts the prices stand under sell and buy, not under opening and current. A
    // position sold first has its opening price on the sell side and its current price on the buy
    // side; a bought one has them the other way round.
    const int sellCol = sold ? 2 : 0, buyCol = sold ? 0 : 2;
    if (c >= 15 && c <= 18) return pick(1, '1' + (18 - c));
    if (c == 19 || c == 20) return pick(1, c == 19 ? '-' : '+');
    if (c >= 31 && c <= 36) return pick(sellCol, priceDigit(36));
    if (c == 37 || c == 38) return pick(sellCol, c == 37 ? '-' : '+');
    if (c >= 49 && c <= 54) return pick(buyCol, priceDigit(54));
    if (c == 55 || c == 56) return pick(buyCol, c == 55 ? '-' : '+');
  }
  // A click elsewhere on the cursor row counts as Enter, which opens the settlement panel in key
  // set 1.
  return k.CR;
}

bool ProcGOOD::Save() {
  if (ChkMsgBox(106, 1) != 1) return false;
  return Write();
}

// Only a successful save clears saveEnabled and hands the saved entries and accounts back to the
// table. After a conflict or a failure the changes stay in the window, still marked unsaved.
bool ProcGOOD::Write() {
  std::vector<PositionEntry> saved = GoodSaveTable(table);
  std::vector<AccountSave> acc = GoodSaveAccounts(table);
  const SaveResult r = PositionsWrite(folder, acc, saved, true);
  switch (r.status) {
    case SaveStatus::Ok:
      GoodSaved(table, saved, acc);
      saveEnabled = false;
      message.clear();
      return true;
    case SaveStatus::Conflict:
      message = "この口座は他の画面で保存されています。変更は保存されていません。"_sj;
      break;
    default:
      message = "保存できませんでした。"_sj;
      break;
  }
  Tell(message);
  return false;
}

// Answer 1 closes only if the save succeeds, 2 closes and drops the changes, and any other answer
// keeps the window open.
bool ProcGOOD::CanClose() {
  if (!saveEnabled) return true;
  const int answer = ChkMsgBox(108, 1);
  // The closing question was the question: its answer 1 saves without asking 106 too.
  if (answer == 1) return Write();
  return answer == 2;
}

std::string ProcGOOD::PrevCallText(int a) const {
  if (a < 1 || a > static_cast<int>(table.accounts.size())) return {};
  std::string s = ScreenDouble("####,###,##0", static_cast<double>(table.accounts[static_cast<std::size_t>(a - 1)].prevCall));
  // The formatted number is padded on the left. If no other character is found, find_first_not_of
  // gives npos, and the min turns that into the length, so substr returns an empty text instead of
  // throwing.
  return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
}

void ProcGOOD::PrevCallEdit(int a, const std::string& text) {
  if (a < 1 || a > static_cast<int>(table.accounts.size())) return;
  // The sign is dropped: "-5000" is kept as 5000. The amount reaches the broker list through
  // PrevCallWrite().
  table.accounts[static_cast<std::size_t>(a - 1)].prevCall = std::llabs(static_cast<long long>(ValDouble(text)));
  Recompute();
}

bool ProcGOOD::PrevCallWrite(int a) {
  if (a < 1 || a > static_cast<int>(table.accounts.size())) return false;
  const GoodAccount& acc = table.accounts[static_cast<std::size_t>(a - 1)];
  DataRec rec;
  // The record is read again just before writing, so that only prevMargin changes and the other
  // fields keep what the file holds now.
  if (DataRecRead(folder, acc.record, rec) != BrokerStatus::Ok) return false;
  rec.prevMargin = FormatDouble("#########0", static_cast<double>(acc.prevCall));
  return DataRecWrite(folder, acc.record, rec) == BrokerStatus::Ok;
}

// Uses run and summary as the last Recompute() left them, so the list shows the figures of the
// window.
std::vector<std::string> ProcGOOD::PrintLines(bool toFile, std::string* unread) {
  GoodPrintInput in;
  in.toFile = toFile;
  in.date = date;
  in.head = CalcHead(mode);
  std::vector<int> records;
  for (const GoodAccount& a : table.accounts) records.push_back(a.record);
  std::string accountsUnread;
  in.accountLines = CalcLines(folder, records, RightsLevel, mode, FirstUnreadable(table.accounts), accountsUnread);
  // The first reason found is kept: unreadable accounts come before unreadable product names,
  // which are known only after GoodsPrint has run.
  if (unread && unread->empty()) *unread = accountsUnread;
  in.sumsHeading = GoodSumsHeading(accountKind == 1);
  in.callCaption = summary.callCaption;
  in.layout = layout;
  in.filter = filter;
  in.spot = accountKind == 1;
  in.quantity = quantity;
  in.totals = GoodSumTotals(table);
  in.run = run;
  bool namesUnread = false;
  in.namesUnread = &namesUnread;
  std::vector<std::string> lines = GoodsPrint(table, rows, in);
  if (namesUnread && unread && unread->empty()) *unread = CodeNamesUnreadText();
  return lines;
}

std::optional<std::vector<std::string>> ProcGOOD::WholeLines(bool toFile) {
  // A list made without an account's line or positions, or its products' names, would
  // stand on paper or in the file as the whole list: nothing is printed or written, and
  // the file stays as it was.
  std::string unread;
  std::vector<std::string> lines = PrintLines(toFile, &unread);
  if (unread.empty()) return lines;
  message = NotOutputText(unread, !toFile);
  Tell(message);
  return std::nullopt;
}

void ProcGOOD::Print() {
  if (RightsLevel == 0) {
    ChkMsgBox(14, 3);
    return;
  }
  if (checkFile) {
    std::string path = outputPath;
    if (!FileDialog || FileDialog(path) != 1) return;
  }
  // The lines are made before the printer is started, so a refused list prints no partial page.
  const auto lines = WholeLines(false);
  if (!lines) return;
  PrintFont();
  PrintStart(10, 0, 0, 0, 0);
  for (const std::string& line : *lines) PrintLine(nullptr, line, 1);
  // Each list is its own document, so it leaves the printer at once.
  PrintEject();
}

void ProcGOOD::Output() {
  if (RightsLevel == 0) {
    ChkMsgBox(14, 3);
    return;
  }
  // A copy, so a path chosen in the dialog holds for this output only.
  std::string path = outputPath;
  if (checkFile && (!FileDialog || FileDialog(path) != 1)) return;
  const auto lines = WholeLines(true);
  if (!lines) return;
  OutputFile out(nativePath(path));
  std::FILE* f = out.file();
  if (!f) {
    message = "出力ファイルに書き込めません: "_sj + path;
    Tell(message);
    return;
  }
  bool ok = true;
  // PrintLine stands before ok in the condition, so the later lines are still written after one
  // has failed.
  for (const std::string& line : *lines) ok = PrintLine(f, line, 1) && ok;
  if (!out.finish() || !ok) {
    message = "出力ファイルに書き込めません: "_sj + path;
    Tell(message);
  }
}

void ProcGOOD::DrawLines(CellScreen& funLine, CellScreen& msgLine, int columns) {
  // A new head also asks for the function line. The flags are cleared as they are served, so a
  // call with neither set draws nothing.
  if (redrawHead) {
    redrawHead = false;
    MsgLineShow(layout <= 1 && column != 1 ? 40 : 39, msgLine);
    DrawCellText(1, columns - 15, 5, 7, "計算日"_sj, msgLine);
    DateDraw(1, columns - 9, 4, date, 0, msgLine);
    redrawFun = true;
  }
  if (redrawFun) {
    redrawFun = false;
    int n = 0;
    if (KeySet() == 1)
      n = accountKind == 1 ? (filter == 0 ? 65 : 66) : (filter == 0 ? 55 : 56);
    else
      n = RightsLevel > 1 ? 57 : 58;
    FunLineShow(n, funLine);
  }
}

namespace {

// The cell a row's figures start in (the key part before them is drawn from cell 1).
int ValueCell(int layout) { return layout == 0 ? 41 : 19; }

}  // namespace

// Measures every row of the list, not just the visible ones, so the width does not change while
// scrolling.
int ProcGOOD::ListCells() const {
  std::size_t cells = GoodColumnHeading(layout, accountKind == 1, quantity).size();
  for (int i : rows) {
    const GoodEntry& e = table.entries[static_cast<std::size_t>(i)];
    const GoodLineParts p = GoodsLine(layout, e, GoodLabel(e.trade().code), accountKind);
    cells = std::max(cells, static_cast<std::size_t>(TextEndCell(ValueCell(layout), p.value + "  " + p.memo)));
  }
  return static_cast<int>(cells);
}

void ProcGOOD::DrawList(CellScreen& roll) {
  const ColorState& f = Colors();
  const int valueCol = ValueCell(layout);
  const int width = std::max(roll.picture().width() / CellWidth, 1);
  const int n = static_cast<int>(rows.size());
  // Up to page + 1 rows are drawn: with topRow 1, page 10 and 25 rows, last is 11.
  const int last = std::min(n, topRow + page);  // one more when the list continues
  for (int k = topRow; k <= last; ++k) {
    const GoodEntry& e = table.entries[static_cast<std::size_t>(rows[static_cast<std::size_t>(k - 1)])];
    const int row = k - topRow + 1;
    // A settled entry comes first, then one whose last day is before the date; the rest alternate
    // by list row, so a row keeps its shade while scrolling. The cursor row keeps the first two
    // colours and replaces the alternating one with 6.
    int colour = 0;
    if (!e.open())
      colour = 1;
    else if (e.lastDay < date)
      colour = 3;
    else
      colour = k % 2 == 1 ? f.ListColorBase + 5 : f.ListTextIndex;
    const bool isCursor = k == cursor;
    const int drawMode = isCursor ? 13 : 9;
    if (isCursor) colour = !e.open() ? 1 : e.lastDay < date ? 3 : 6;
    const GoodLineParts p = GoodsLine(layout, e, GoodLabel(e.trade().code), accountKind);
    DrawCellText(row, 1, drawMode, colour, p.key + "  ", roll);
    std::string rest = p.value + "  " + p.memo;
    // Padded to the full width so that a shorter row covers what a longer one left behind.
    if (static_cast<int>(rest.size()) < width) rest.append(static_cast<std::size_t>(width) - rest.size(), ' ');
    DrawCellText(row, valueCol, drawMode, colour, rest, roll);
    const int markColour = isCursor ? 7 : 1;
    std::vector<int> marks = layout == 0 ? std::vector<int>{31, 41, 51} : layout == 1 ? std::vector<int>{17, 35, 53}
                                                                                     : std::vector<int>{17};
    // Drawn after the row's text, which would otherwise cover the signs.
    for (int c : marks) DrawCellText(row, c, drawMode, markColour, "-+", roll);
    if (isCursor) {
      // The digit being stepped.
      const Trade& t = e.trade();
      int end = 0;
      if (layout == 0)
        end = column == 0 ? 53 : column == 1 ? (t.soldFirst() ? 27 : 33) : 43;
      else if (column == 1)
        end = 19;
      else
        end = (column == 2) == t.soldFirst() ? 37 : 55;
      const int pos = digit[static_cast<std::size_t>(column)];
      int g = 0;
      if (column != 1) {
        const std::string& tpl = t.display;
        const auto nine = tpl.find('9');
        // g is how far the template's first 9 stands from its eighth character. With the 9 eighth
        // and the point sixth, g is 0 for digits 1 and 2, and digit 3 adds 1 to step over the
        // point. For an opening price in layout 0, where end is 43, digit 2 falls on cell 39 and
        // digit 3 on cell 37.
        g = 8 - (nine == std::string::npos ? 0 : static_cast<int>(nine) + 1);
        const auto dot = tpl.find('.');
        if (dot != std::string::npos && static_cast<int>(dot) + 1 >= 9 - pos) g += 1;
      }
      const int col = end - pos - g - 2;
      // Rebuilds the row with the key padded up to the value cell, so that character col - 1 is
      // the one standing in cell col. A position outside the text draws nothing.
      const std::string text = p.key + std::string(static_cast<std::size_t>(std::max(0, valueCol - 1 - static_cast<int>(p.key.size()))), ' ') + p.value;
      if (col >= 1 && col <= static_cast<int>(text.size()))
        DrawCellText(row, col, 13, 0, text.substr(static_cast<std::size_t>(col - 1), 1), roll);
    }
  }
  // The first row below those drawn. With page 10 and three rows from the top it is 4, and 8 rows
  // are cleared, 4 to 11, including the extra one after the page.
  const int used = last - topRow + 2;
  if (used <= page + 1) ClearCells(used, 1, page + 2 - used, width, roll);
}

}  // namespace zano
