// The account-book window's model on the account-period model: its keys, rows, summary
// lines, panel commit and report.
#include "book/ProcBOOK.h"

#include "Cp932.h"
#include "book/BookFile.h"
#include "calendar/Calendar.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

// The picture is `width` zeros, so a short number gets leading zeros: Digits(4, 2) gives "04".
std::string Digits(std::int32_t v, int width) {
  return FormatLong(std::string(static_cast<std::size_t>(width), '0'), v);
}

// "2006年04月01日(土)".
std::string DateText(std::int32_t d) {
  // The yyyymmdd number is split by division: 20060401 gives 2006, then 200604 % 100 = 4, then 1.
  const int y = d / 10000, m = d / 100 % 100, day = d % 100;
  return Digits(y, 4) + "年"_sj + Digits(m, 2) + "月"_sj + Digits(day, 2) + "日("_sj + WeekDayChar(WeekDay(y, m, day)) +
         ")"_sj;
}

const PeriodRules kBookRules{7, 80, true, "帳簿の行が多すぎるため、一部を表示していません"};

}  // namespace

std::string BookWindowText(const std::string& folder, int account) {
  return AccountWindowText(folder, account, "帳簿"_sj, "CalcBook");
}

std::string BookViewName(int view) { return PeriodGroupName(view); }

ProcBOOK::ProcBOOK(std::string folder_, int level, std::vector<int> accounts, int mode, std::int32_t date)
    : AccountPeriodOver(std::move(folder_), level, mode, date, kBookRules, std::move(accounts)) {}

// The list is rebuilt first, so that Fit works on the new list and not on the one before it.
void ProcBOOK::Relist() {
  table.BuildList();
  Fit();
}

std::string ProcBOOK::BookTYPE(int place) const {
  const int i = Entry(place);
  if (i < 0) return std::string(24, ' ');
  const BookRow& r = table.Rows()[static_cast<std::size_t>(i)];
  return BookType(r.slot, r.counterpart, r.column, r.date);
}

// A row is never cut: a `width` below the text's own length is raised to it, so 0 asks for the
// bare row. A place without an entry gives only blanks.
std::string ProcBOOK::RowText(int place, int width) const {
  const int i = Entry(place);
  // A negative width would turn into a huge size in the cast, hence the lower bound of 0.
  if (i < 0) return std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
  const BookRow& r = table.Rows()[static_cast<std::size_t>(i)];
  // An unmarked row keeps a blank in the mark's cell, so the memos stay in one column.
  std::string text = BookLine(r.date, r.slot, r.counterpart, r.column, r.amount, r.balance) + (r.marked ? "*" : " ") +
                     " " + BytePad(r.memo, 40);
  return BytePad(text, std::max(width, ByteLen(text)));
}

// The order is the row number FormBook's SummaryText takes. Only 小計 gets its label here.
std::array<std::string, 4> ProcBOOK::SummaryLines() const {
  return {table.NextText(), table.BackText(), table.TyouText(), "小計  "_sj + table.SubText()};
}

int ProcBOOK::ListCells() const {
  std::size_t cells = BookHeading().size();
  for (const std::string& line : SummaryLines()) cells = std::max(cells, line.size());
  // Width 0 keeps the window's own width out of the measure; a place without an entry is then an
  // empty text.
  for (int place = 1; place <= Rows(); ++place)
    cells = std::max(cells, static_cast<std::size_t>(TextEndCell(1, RowText(place, 0))));
  return static_cast<int>(cells);
}

void ProcBOOK::Saved() {
  // The held record numbers and the backed-out parts are those of the files as they were:
  // read them again, so that a further save starts from the files as they are now.
  const int keep = cursor;
  Reload();
  // The place held before Reload is put back, and Fit comes last because the list read again may
  // be shorter.
  cursor = keep;
  Fit();
}

// Any index other than 0, 3 and 10 leaves the table alone and returns NoLine.
BookChange ProcBOOK::PanelCommit(const BookPanel& panel, int index) {
  BookChange change = BookChange::NoLine;
  if (index == 0 || index == 3 || index == 10) {
    change = table.Change(panel, index);
    if (change == BookChange::Outside)
      message = "期間外の日付では金額を変更できません"_sj;
  }
  saveEnabled = true;
  // A removed or changed line is still in the old list until this rebuilds it.
  Relist();
  return change;
}

// An empty result means the key is not one of the book's own; None means it was dealt with here.
std::optional<PeriodAction> ProcBOOK::OwnKey(int code, int) {
  if (code == ',' || code == '.') {
    ChkMsgBox(10, 3);
  } else if (code == ' ') {
    table.ToggleMark(CursorEntry());
  } else if (code == '+') {
    table.MarkCash();
  } else if (code == '-') {
    table.MarkSettlements();
  } else if (code == '*' || code == '/') {
    // One call serves both keys: '*' passes true and '/' false.
    table.MarkAll(code == '*');
  } else {
    return std::nullopt;
  }
  return PeriodAction::None;
}

// The key is left untaken when no line is under the cursor or no opener is installed in HistShow.
std::optional<PeriodAction> ProcBOOK::PageKey(int page, int code) {
  // Page 1's F3: the closed positions of the cursor line's date.
  if (page != 1 || code != KeyCodes.F3 || CursorEntry() < 0 || !Openers().Trading.HistShow) return std::nullopt;
  // Element 0 is the count, the form the openers take: accounts 3 and 7 go as {2, 3, 7}.
  std::vector<std::int16_t> accounts{static_cast<std::int16_t>(table.AccountRecords().size())};
  for (int n : table.AccountRecords()) accounts.push_back(static_cast<std::int16_t>(n));
  const BookRow& r = table.Rows()[static_cast<std::size_t>(CursorEntry())];
  Openers().Trading.HistShow(folder, RightsLevel, accounts, accountMode, table.View(), r.date);
  return PeriodAction::None;
}

std::vector<std::string> ProcBOOK::Report(bool printer, std::string& unread) const {
  std::vector<std::string> out;
  const std::string rule(100, '-');
  // The heading's range ends at the earlier of the two dates.
  const std::int32_t end = std::min(table.Date(), table.Last());
  out.emplace_back();
  // On the printer the window draws "帳簿" in double height between the two parts.
  out.push_back("＊"_sj + (printer ? std::string() : "帳簿    "_sj) + std::string(42, ' ') +
                Digits(table.Top() / 10000, 4) + "年度："_sj + DateText(table.Top()) + "～"_sj + DateText(end));
  out.push_back(rule);
  out.push_back("  " + AccountHead());
  out.push_back(rule);
  for (const std::string& line : AccountLines(&unread)) out.push_back("  " + RightTrim(line));
  out.emplace_back();
  out.push_back(rule);
  out.push_back("  " + BookHeading());
  out.push_back(rule);
  // These four lines repeat the order and the 小計 label of SummaryLines, so a change there has to
  // be made here too.
  out.push_back("  " + table.NextText());
  out.push_back("  " + table.BackText());
  out.push_back("  " + table.TyouText());
  out.push_back("  小計  "_sj + table.SubText());
  // Only marked rows are put out, in the list's order; with no marks the report ends after the
  // sums.
  for (int i : table.List()) {
    const BookRow& r = table.Rows()[static_cast<std::size_t>(i)];
    if (!r.marked) continue;
    // A row without a memo shows its entry text instead, unlike RowText, which leaves the memo
    // blank.
    const std::string memo = r.memo.empty() ? BookType(r.slot, r.counterpart, r.column, r.date) : r.memo;
    const std::string line = BookLine(r.date, r.slot, r.counterpart, r.column, r.amount, r.balance);
    out.push_back(RightTrim("  " + line + "  " + memo));
  }
  out.emplace_back();
  return out;
}

}  // namespace zano
