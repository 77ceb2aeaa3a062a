// The closed-position window's state, keys, period moves and save.
#include "closed/ProcHIST.h"

#include "Cp932.h"
#include "Seams.h"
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
#include "settings/ProcINIT.h"

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

std::string RTrim(std::string s) {
  const auto p = s.find_last_not_of(' ');
  s.erase(p == std::string::npos ? 0 : p + 1);
  return s;
}

}  // namespace

std::string HistWindowText(const std::string& folder, int account) {
  DataRec rec;
  DataRecRead(folder, account, rec);
  return "落玉("_sj + RTrim(rec.name) + ") #CalcHist " + std::to_string(account);
}

ProcHIST::ProcHIST(std::string folder_, int level, std::vector<int> accounts, int mode, int filter, std::int32_t date)
    : folder(std::move(folder_)),
      RightsLevel(level),
      accountMode(mode),
      table(folder, std::move(accounts), filter, date) {
  outputFile = PathExpand(date, TakeRead(6));
}

void ProcHIST::Load() {
  table.OpenPeriod();
  Reload();
}

void ProcHIST::Reload() {
  table.Load();
  topRow = 1;
  saveEnabled = false;
  message = table.Overflow() ? "落玉が多すぎるため、一部を表示していません"_sj : std::string();
  if (const int account = table.Unreadable()) message = AccountUnreadableText(account);
  Relist();
  cursor = Rows() > 0 ? 1 : 0;
}

void ProcHIST::Relist() {
  table.BuildList();
  table.Run();
  if (!table.Sums().damaged.empty()) message = DamagedScheduleText(table.Sums().damaged);
  Fit();
}

void ProcHIST::SetPage(int rows) {
  page = std::max(rows, 1);
  Fit();
}

void ProcHIST::Fit() { Keep(Rows()); }

HistTotals ProcHIST::Totals() const {
  return HistTotalLines(type, table.Sums(), table.CarryDiff(table.Filter()), table.CarryNet(table.Filter()));
}

int ProcHIST::ListCells() const {
  const HistTotals totals = Totals();
  std::size_t cells = HistHeader(type, HistAccountKind(folder), Quantity()).size();
  for (const std::string* line : {&totals.sub, &totals.back, &totals.next}) cells = std::max(cells, line->size());
  std::string code, label;
  for (int i : table.List()) {
    const HistEntry& e = table.Entries()[static_cast<std::size_t>(i)];
    if (e.trade().code != code) {
      code = e.trade().code;
      label = HistLabel(code);
    }
    // The mark column stands between the amounts and the memo.
    const HistLineParts p = HistLine(type, e, label, 0);
    cells = std::max(cells, static_cast<std::size_t>(TextEndCell(ValueCell(), p.right + "*  " + p.memo)));
  }
  return static_cast<int>(cells);
}

int ProcHIST::CursorEntry() const {
  if (cursor < 1 || cursor > Rows()) return -1;
  return table.List()[static_cast<std::size_t>(cursor - 1)];
}

int ProcHIST::FunEntry(int shift) const {
  if (ShownPage(shift) == 1) return table.Filter() == 0 ? 62 : 61;
  return RightsLevel > 1 ? 63 : 64;
}

void ProcHIST::Click(int place) {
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

void ProcHIST::PeriodMove(int which) {
  if (saveEnabled) {
    const int answer = ChkMsgBox(108, 1);
    if (answer == 1) {
      if (table.Save().status != SaveStatus::Ok) return;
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

bool ProcHIST::SaveAsked() {
  if (ChkMsgBox(106, 1) != 1) return false;
  if (table.Save().status != SaveStatus::Ok) {
    message = "保存できませんでした"_sj;
    return false;
  }
  saveEnabled = false;
  return true;
}

bool ProcHIST::MayClose() {
  if (!saveEnabled) return true;
  const int answer = ChkMsgBox(108, 1);
  if (answer == 1) {
    // A failed save keeps the window and its edits.
    if (table.Save().status != SaveStatus::Ok) return false;
  } else if (answer != 2) {
    return false;
  }
  saveEnabled = false;
  return true;
}

HistAction ProcHIST::Key(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  const auto layout = [this] { Relist(); };
  if (code == k.Home) {
    type = (shift & 1) ? (type + 2) % 3 : (type + 1) % 3;
    layout();
  } else if (code == k.Left) {
    type = (type + 2) % 3;
    layout();
  } else if (code == k.Right) {
    type = (type + 1) % 3;
    layout();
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
  } else if (code == k.Up) {
    LineUp();
  } else if (code == k.Down) {
    LineDown(Rows());
  } else if (code == k.F9) {
    table.SetFilter((shift & 17) ? (table.Filter() + 2) % 3 : (table.Filter() + 1) % 3);
    layout();
  } else if (code == k.F10) {
    defaultPage = 3 - defaultPage;
  } else if (ShownPage(shift) == 1) {
    if (code == k.PageDown && Rows() > 0) {
      PageDown(Rows());
    } else if (code == k.PageUp && Rows() > 0) {
      PageUp(Rows());
    } else if ((code == k.F1 || code == k.CR) && cursor > 0) {
      return HistAction::Edit;
    } else if (code == k.F6 && cursor > 0) {
      RowCommand(0);
    } else if (code == k.F7 && cursor > 0) {
      RowCommand(1);
    } else if (code == k.F8 && cursor > 0) {
      RowCommand(2);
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
      layout();
    } else if (code == k.F6 || code == k.F7) {
      if (RightsLevel < 1) {
        ChkMsgBox(14, 3);
        return HistAction::None;
      }
      return code == k.F6 ? HistAction::Print : HistAction::File;
    } else if (code == k.F8) {
      return HistAction::DateDialog;
    }
  }
  Fit();
  return HistAction::None;
}

void ProcHIST::RowCommand(int which) {
  const int i = CursorEntry();
  if (i < 0) return;
  const HistEntry& e = table.Entries()[static_cast<std::size_t>(i)];
  const Trade& t = e.trade();
  const int product = CodeIndex(t.code);
  std::string rec;
  TukiArrays months;
  const int n = TukiList(rec, product, t.close, months);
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
    p.account = table.AccountRecords()[static_cast<std::size_t>(e.pos.account - 1)];
    p.accountKind = HistAccountKind(folder);
    p.option = e.option != 0;
    p.code = CodeKeyOf(product).substr(4, 4);
    p.month = t.month;
    p.units = static_cast<std::int16_t>(t.units);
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
    if (product < 1 || CodeRecRead(product, code) != IoStatus::Ok) return;
    const std::string key = RTrim(code.news);
    if (!key.empty()) Openers().Comms.InfoShow(RightsLevel, key, t.close);
  }
}

std::string ProcHIST::AccountHead() const { return CalcHead(accountMode); }

std::vector<std::string> ProcHIST::AccountLines() const {
  std::vector<std::string> lines;
  for (int n : table.AccountRecords()) {
    DataRec rec;
    lines.push_back(CalcLine(folder, rec, RightsLevel, n, accountMode));
  }
  return lines;
}

std::vector<std::string> ProcHIST::Report(bool printer) const {
  HistReportInput in;
  in.table = &table;
  in.type = type;
  in.quantity = Quantity();
  in.accountLines.push_back(AccountHead());
  for (const std::string& line : AccountLines()) in.accountLines.push_back(line);
  in.top = table.Top();
  in.end = std::min(table.Date(), table.Last());
  return HistReport(in, printer);
}

}  // namespace zano
