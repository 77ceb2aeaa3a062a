// The account-book window's state, keys, period moves, save and report.
#include "book/ProcBOOK.h"

#include "Cp932.h"
#include "Seams.h"
#include "book/BookFile.h"
#include "brokers/BrokerFiles.h"
#include "calendar/Calendar.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

std::string Digits(std::int32_t v, int width) {
  return FormatLong(std::string(static_cast<std::size_t>(width), '0'), v);
}

// "2006年04月01日(土)".
std::string DateText(std::int32_t d) {
  const int y = d / 10000, m = d / 100 % 100, day = d % 100;
  return Digits(y, 4) + "年"_sj + Digits(m, 2) + "月"_sj + Digits(day, 2) + "日("_sj + WeekDayChar(WeekDay(y, m, day)) +
         ")"_sj;
}

}  // namespace

std::string BookWindowText(const std::string& folder, int account) {
  DataRec rec;
  DataRecRead(folder, account, rec);
  return "帳簿("_sj + RightTrim(rec.name) + ") #CalcBook " + std::to_string(account);
}

std::string BookViewName(int view) {
  const char* names[] = {"総合", "通産", "農水"};
  return utf8ToCp932(names[std::clamp(view, 0, 2)]);
}

ProcBOOK::ProcBOOK(std::string folder_, int level, std::vector<int> accounts, int mode, std::int32_t date)
    : folder(std::move(folder_)), RightsLevel(level), accountMode(mode), table(folder, std::move(accounts), date) {
  outputFile = PathExpand(date, RightTrim(TakeRead(7)));
}

void ProcBOOK::Load() {
  table.OpenPeriod();
  Reload();
}

void ProcBOOK::Reload() {
  table.Load();
  topRow = 1;
  saveEnabled = false;
  message = table.Overflow() ? "帳簿の行が多すぎるため、一部を表示していません"_sj : std::string();
  if (const int account = table.Unreadable()) message = AccountUnreadableText(account);
  Relist();
  cursor = Rows() > 0 ? 1 : 0;
}

void ProcBOOK::Relist() {
  table.BuildList();
  Fit();
}

void ProcBOOK::SetPage(int rows) {
  page = std::max(rows, 1);
  Fit();
}

void ProcBOOK::Fit() { Keep(Rows()); }

int ProcBOOK::Entry(int place) const {
  if (place < 1 || place > Rows()) return -1;
  return table.List()[static_cast<std::size_t>(place - 1)];
}

int ProcBOOK::FunEntry(int shift) const {
  if (ShownPage(shift) == 1) return table.View() == 0 ? 82 : 81;
  return RightsLevel > 1 ? 83 : 84;
}

std::string ProcBOOK::BookTYPE(int place) const {
  const int i = Entry(place);
  if (i < 0) return std::string(24, ' ');
  const BookRow& r = table.Rows()[static_cast<std::size_t>(i)];
  return BookType(r.slot, r.counterpart, r.column, r.date);
}

std::string ProcBOOK::RowText(int place, int width) const {
  const int i = Entry(place);
  if (i < 0) return std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
  const BookRow& r = table.Rows()[static_cast<std::size_t>(i)];
  std::string text = BookLine(r.date, r.slot, r.counterpart, r.column, r.amount, r.balance) + (r.marked ? "*" : " ") +
                     " " + BytePad(r.memo, 40);
  return BytePad(text, std::max(width, ByteLen(text)));
}

std::array<std::string, 4> ProcBOOK::SummaryLines() const {
  return {table.NextText(), table.BackText(), table.TyouText(), "小計  "_sj + table.SubText()};
}

int ProcBOOK::ListCells() const {
  std::size_t cells = BookHeading().size();
  for (const std::string& line : SummaryLines()) cells = std::max(cells, line.size());
  for (int place = 1; place <= Rows(); ++place)
    cells = std::max(cells, static_cast<std::size_t>(TextEndCell(1, RowText(place, 0))));
  return static_cast<int>(cells);
}

void ProcBOOK::Click(int place) {
  if (place < topRow) {
    Key(KeyCodes.Up);
  } else if (place > EndRow()) {
    cursor = EndRow();
    Key(KeyCodes.Down);
  } else if (place == cursor) {
    Key(' ');
  } else {
    cursor = place;
  }
}

void ProcBOOK::PeriodMove(int which) {
  if (saveEnabled) {
    const int answer = ChkMsgBox(108, 1);
    if (answer == 1) {
      if (table.Save().status != SaveStatus::Ok) {
        message = "保存できませんでした"_sj;
        return;
      }
      saveEnabled = false;
    } else if (answer != 2) {
      return;
    }
  }
  bool moved = false;
  switch (which) {
    case 0: moved = table.Previous(); break;
    case 1: moved = table.Next(todayYmd()); break;
    default: moved = table.Current(); break;
  }
  if (moved) Reload();
}

bool ProcBOOK::SaveAsked() {
  if (ChkMsgBox(106, 1) != 1) return false;
  if (table.Save().status != SaveStatus::Ok) {
    message = "保存できませんでした"_sj;
    return false;
  }
  // The held record numbers and the backed-out parts are those of the files as they were:
  // read them again, so that a further save starts from the files as they are now.
  const int keep = cursor;
  Reload();
  cursor = keep;
  Fit();
  return true;
}

bool ProcBOOK::MayClose() {
  if (!saveEnabled) return true;
  const int answer = ChkMsgBox(108, 1);
  if (answer == 1) {
    // A failed save keeps the window and its edits.
    if (table.Save().status != SaveStatus::Ok) {
      message = "保存できませんでした"_sj;
      return false;
    }
  } else if (answer != 2) {
    return false;
  }
  saveEnabled = false;
  return true;
}

BookChange ProcBOOK::PanelCommit(const BookPanel& panel, int index) {
  BookChange change = BookChange::NoLine;
  if (index == 0 || index == 3 || index == 10) {
    change = table.Change(panel, index);
    if (change == BookChange::Outside)
      message = "期間外の日付では金額を変更できません"_sj;
  }
  saveEnabled = true;
  Relist();
  return change;
}

BookAction ProcBOOK::Key(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  if (code == ',' || code == '.') {
    ChkMsgBox(10, 3);
  } else if (code == ' ') {
    table.ToggleMark(CursorEntry());
  } else if (code == '+') {
    table.MarkCash();
  } else if (code == '-') {
    table.MarkSettlements();
  } else if (code == '*' || code == '/') {
    table.MarkAll(code == '*');
  } else if (code == k.Up) {
    LineUp();
  } else if (code == k.Down) {
    LineDown(Rows());
  } else if (code == k.F6 || code == k.F7) {
    if (RightsLevel < 1) {
      ChkMsgBox(14, 3);
      return BookAction::None;
    }
    return code == k.F6 ? BookAction::Print : BookAction::File;
  } else if (code == k.F9) {
    table.SetView((shift & 17) ? (table.View() + 2) % 3 : (table.View() + 1) % 3);
    Relist();
  } else if (code == k.F10) {
    defaultPage = 3 - defaultPage;
  } else if (ShownPage(shift) == 1) {
    if (code == k.PageDown && Rows() > 0) {
      PageDown(Rows());
    } else if (code == k.PageUp && Rows() > 0) {
      PageUp(Rows());
    } else if ((code == k.F1 || code == k.CR) && CursorEntry() >= 0) {
      return BookAction::Edit;
    } else if (code == k.F3 && CursorEntry() >= 0 && Openers().Trading.HistShow) {
      std::vector<std::int16_t> accounts{static_cast<std::int16_t>(table.AccountRecords().size())};
      for (int n : table.AccountRecords()) accounts.push_back(static_cast<std::int16_t>(n));
      const BookRow& r = table.Rows()[static_cast<std::size_t>(CursorEntry())];
      Openers().Trading.HistShow(folder, RightsLevel, accounts, accountMode, table.View(), r.date);
    }
  } else {
    if (code == k.PageDown) {
      PeriodMove(0);
    } else if (code == k.PageUp) {
      PeriodMove(1);
    } else if (code == k.F1 || code == k.CR || code == k.F2 || (code == k.F3 && RightsLevel >= 2)) {
      ChkMsgBox(10, 3);
    } else if (code == k.F5) {
      table.SetSort(1 - table.Sort());
      Relist();
    }
  }
  Fit();
  return BookAction::None;
}

std::string ProcBOOK::AccountHead() const { return CalcHead(accountMode); }

std::vector<std::string> ProcBOOK::AccountLines() const {
  std::vector<std::string> lines;
  for (int n : table.AccountRecords()) {
    DataRec rec;
    lines.push_back(CalcLine(folder, rec, RightsLevel, n, accountMode));
  }
  return lines;
}

std::vector<std::string> ProcBOOK::Report(bool printer) const {
  std::vector<std::string> out;
  const std::string rule(100, '-');
  const std::int32_t end = std::min(table.Date(), table.Last());
  out.emplace_back();
  // On the printer the window draws "帳簿" in double height between the two parts.
  out.push_back("＊"_sj + (printer ? std::string() : "帳簿    "_sj) + std::string(42, ' ') +
                Digits(table.Top() / 10000, 4) + "年度："_sj + DateText(table.Top()) + "～"_sj + DateText(end));
  out.push_back(rule);
  out.push_back("  " + AccountHead());
  out.push_back(rule);
  for (const std::string& line : AccountLines()) out.push_back("  " + RightTrim(line));
  out.emplace_back();
  out.push_back(rule);
  out.push_back("  " + BookHeading());
  out.push_back(rule);
  out.push_back("  " + table.NextText());
  out.push_back("  " + table.BackText());
  out.push_back("  " + table.TyouText());
  out.push_back("  小計  "_sj + table.SubText());
  for (int i : table.List()) {
    const BookRow& r = table.Rows()[static_cast<std::size_t>(i)];
    if (!r.marked) continue;
    const std::string memo = r.memo.empty() ? BookType(r.slot, r.counterpart, r.column, r.date) : r.memo;
    const std::string line = BookLine(r.date, r.slot, r.counterpart, r.column, r.amount, r.balance);
    out.push_back(RightTrim("  " + line + "  " + memo));
  }
  out.emplace_back();
  return out;
}

}  // namespace zano
