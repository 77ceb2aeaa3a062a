// The closed-position window's model on the account-period model: its layouts, keys, row
// commands, totals and report.
#include "closed/ProcHIST.h"

#include "Cp932.h"
#include "analysis/PosList.h"
#include "brokers/BrokerFiles.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

std::string RTrim(std::string s) {
  const auto p = s.find_last_not_of(' ');
  s.erase(p == std::string::npos ? 0 : p + 1);
  return s;
}

const PeriodRules kHistRules{6, 60, false, "落玉が多すぎるため、一部を表示していません"};

}  // namespace

std::string HistWindowText(const std::string& folder, int account) {
  return AccountWindowText(folder, account, "落玉"_sj, "CalcHist");
}

ProcHIST::ProcHIST(std::string folder_, int level, std::vector<int> accounts, int mode, int filter, std::int32_t date)
    : AccountPeriodOver(std::move(folder_), level, mode, date, kHistRules, std::move(accounts), filter) {}

// The list is rebuilt before the sums are run, and Fit comes last because it works on the list
// just built. message is replaced only when the run reports damage, so after a sound run an
// earlier text stays.
void ProcHIST::Relist() {
  table.BuildList();
  table.Run();
  if (!table.Sums().damaged.empty()) message = DamagedScheduleText(table.Sums().damaged);
  Fit();
}

// The group filter doubles as the carry-over index, so it must stay within 0 to 3, the size of the
// carry arrays.
HistTotals ProcHIST::Totals() const {
  return HistTotalLines(type, table.Sums(), table.CarryDiff(table.Filter()), table.CarryNet(table.Filter()));
}

std::array<std::string, 4> ProcHIST::TotalLines() const {
  const HistTotals totals = Totals();
  return {totals.next, totals.back, "＊＊"_sj, totals.sub};
}

// An empty name with unread false means no row is under the cursor. With unread true the name
// could not be read, so callers must check the flag before taking a blank as the product's name.
std::string ProcHIST::CursorName(bool& unread) const {
  unread = false;
  const int entry = CursorEntry();
  if (entry < 0) return {};
  std::string name;
  unread = !CodeNameRead(table.Entries()[static_cast<std::size_t>(entry)].trade().code, name);
  return RTrim(name);
}

int ProcHIST::ListCells() const {
  const HistTotals totals = Totals();
  std::size_t cells = HistHeader(type, HistAccountKind(folder), Quantity()).size();
  // Bytes serve as cells here: in CP932 a full-width character takes two bytes and fills two
  // cells.
  for (const std::string* line : {&totals.sub, &totals.back, &totals.next}) cells = std::max(cells, line->size());
  std::string code, label;
  for (int i : table.List()) {
    const HistEntry& e = table.Entries()[static_cast<std::size_t>(i)];
    // The label is looked up only when the code differs from the row before, so a run of rows of
    // one product costs one lookup.
    if (e.trade().code != code) {
      code = e.trade().code;
      label = HistLabel(code);
    }
    // The mark column stands between the amounts and the memo.
    const HistLineParts p = HistLine(type, e, label, 0);
    // The mark is measured on every row, marked or not, so toggling marks never changes the width.
    cells = std::max(cells, static_cast<std::size_t>(TextEndCell(ValueCell(), p.right + "*  " + p.memo)));
  }
  return static_cast<int>(cells);
}

// None means the key was used up here, even if it changed nothing; nullopt leaves it to the
// caller. Layout keys go through Relist, while mark keys need only Recount, which leaves the list
// as it stands.
std::optional<PeriodAction> ProcHIST::OwnKey(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  if (code == k.Home) {
    // Adding 2 modulo 3 steps back without going negative: layout 0 goes to 2, and 2 goes to 1.
    type = (shift & 1) ? (type + 2) % 3 : (type + 1) % 3;
    Relist();
  } else if (code == k.Left) {
    type = (type + 2) % 3;
    Relist();
  } else if (code == k.Right) {
    type = (type + 1) % 3;
    Relist();
  } else if (code == ' ') {
    if (const int i = CursorEntry(); i >= 0) table.ToggleMark(i);
    Recount();
  } else if (code == '+') {
    table.MarkProfits();
    Recount();
  } else if (code == '-') {
    table.MarkLosses();
    Recount();
  } else if (code == '*' || code == '/') {
    table.MarkAll(code == '*');
    Recount();
  } else if (code == ',' || code == '.') {
    if (Rows() > 0) {
      const PosList list = PosListOfHist(table, table.Date(), cursor);
      code == ',' ? GoodGrphShow(list) : GoodListShow(list);
    }
  } else {
    return std::nullopt;
  }
  return PeriodAction::None;
}

std::optional<PeriodAction> ProcHIST::PageKey(int page, int code) {
  const KeyCodeRec& k = KeyCodes;
  // Page 1: the row commands; page 2: the date dialog.
  if (page == 1 && cursor > 0 && (code == k.F6 || code == k.F7 || code == k.F8)) {
    RowCommand(code == k.F6 ? 0 : code == k.F7 ? 1 : 2);
    return PeriodAction::None;
  }
  // F8 has two meanings: on page 1 it belongs to the row commands above, and without a cursor row
  // there it falls through to nullopt instead of opening the dialog.
  if (page != 1 && code == k.F8) return PeriodAction::DateDialog;
  return std::nullopt;
}

// which is 0 for the chart, 1 for the contract months and 2 for the news. All three open on the
// trade's closing date, not on the window's date.
void ProcHIST::RowCommand(int which) {
  const int i = CursorEntry();
  if (i < 0) return;
  const HistEntry& e = table.Entries()[static_cast<std::size_t>(i)];
  const Trade& t = e.trade();
  const int product = CodeIndex(t.code);
  std::string rec;
  TukiArrays months;
  const int n = TukiList(rec, product, t.close, months);
  // The months are searched from 1, so place is the contract's position in the list and 0 stays
  // for a month that is not listed.
  int place = 0;
  for (int m = 1; m <= n; ++m) {
    if (months.TukiMonth[static_cast<std::size_t>(m)] == t.month) {
      place = m;
      break;
    }
  }
  if (which == 0) {
    PositionRecord p;
    p.folder = folder;
    // The entry's account counts from 1, the record list from 0.
    p.account = table.AccountRecords()[static_cast<std::size_t>(e.pos.account - 1)];
    p.accountKind = HistAccountKind(folder);
    p.option = e.option != 0;
    p.code = CodeKeyOf(product).substr(4, 4);
    p.month = t.month;
    p.units = static_cast<std::int16_t>(t.units);
    // Closed kinds 3 and 4 become the opening kinds 1 and 2, so a kind-4 trade is handed over as
    // kind 2.
    p.kind = t.kind - 2;
    p.date = t.open;
    p.price = static_cast<float>(t.openPrice);
    p.strike = static_cast<float>(t.strike);
    Openers().ChartData.GrphShow(RightsLevel, 0, std::string(), ZanoFrame().HostMode, product, t.close, n,
                                 n == 1 ? 2 : place, p);
  } else if (which == 1) {
    Openers().Sheets.ListLineShow(RightsLevel, std::string(), product, t.close, n, n == 1 ? -1 : place, 2);
  } else {
    CodeRec code;
    // A product not in the code table, an unreadable record or a blank news key opens nothing and
    // gives no message.
    if (product < 1 || CodeRecRead(product, code) != IoStatus::Ok) return;
    const std::string key = RTrim(code.news);
    if (!key.empty()) Openers().Comms.InfoShow(RightsLevel, key, t.close);
  }
}

std::vector<std::string> ProcHIST::Report(bool printer, std::string& unread) const {
  HistReportInput in;
  in.table = &table;
  in.type = type;
  in.quantity = Quantity();
  in.accountLines.push_back(AccountHead());
  for (const std::string& line : AccountLines(&unread)) in.accountLines.push_back(line);
  in.top = table.Top();
  // The report ends at the earlier of the two dates: with an evaluation date of 20240610 in a
  // period ending 20250331, it ends at 20240610.
  in.end = std::min(table.Date(), table.Last());
  bool namesUnread = false;
  // HistReport sets the flag through this pointer to a local, so it is read only after the call
  // returns.
  in.namesUnread = &namesUnread;
  std::vector<std::string> lines = HistReport(in, printer);
  // An account text that could not be read was noted first and is kept; the names are told only
  // when nothing else was.
  if (namesUnread && unread.empty()) unread = CodeNamesUnreadText();
  return lines;
}

}  // namespace zano
