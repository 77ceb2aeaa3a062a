#include "brokers/ProcCALC.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

constexpr int kModes = 5;

const char* const kKindNames[] = {"商品先物", "商品現物", "証券先物", "証券現物", "証券信用", "金融先物"};

std::string Trimmed(const std::string& text) { return LeftTrim(RightTrim(text)); }

// What the list and the other commands say when the accounts cannot be read.
const char kUnread[] = "取引先を読み込めませんでした。";

}  // namespace

std::string CalcKindName(int kind) {
  if (kind < 0 || kind > 5) return {};
  return utf8ToCp932(kKindNames[kind]);
}

std::string CalcWindowText(int kind) { return "取引("_sj + CalcKindName(kind) + ") #Calc"; }

ProcCALC::ProcCALC(int k, int level, int d)
    : folder(BrokerFolder(k)), kind(k), RightsLevel(level), baseDate(d), date(d) {}

void ProcCALC::Open() {
  // A folder whose stopped save cannot be finished shows as it stands: every command
  // reads its accounts again, and stops there.
  (void)BrokerFolderReady(folder);
  const auto path = nativePath(folder + "DATA0000.DEF");
  file_.close();
  if (!file_.open(path, RecordFile::Mode::Create, datarec::Length))
    file_.open(path, RecordFile::Mode::Read, datarec::Length);
}

int ProcCALC::Count() {
  // The file is read whole: its size alone would count a file that cannot be read as one
  // without accounts, and one cut short as one with fewer, its next record as free.
  const int records = DataRecCount(folder);
  const bool was = unreadable;
  unreadable = records < 0;
  if (unreadable != was) redrawDate = true;
  return std::clamp(records, 0, kAccountMax);
}

void ProcCALC::Load() {
  LoginPasswordsMove(folder);
  Open();
  mode = 2;
  count = Count();
  codes.assign(static_cast<std::size_t>(count), std::string(kCalcCodeWidth, ' '));
  keySet = 1;
  redrawDate = redrawList = true;
  if (unreadable) tellUser(QStringLiteral("ザノ"), QString::fromUtf8(kUnread), MbExclamation);
}

void ProcCALC::Unload() { file_.close(); }

void ProcCALC::Got() {
  // Every save replaces the file whole: the handle is opened again on the file of now.
  Open();
  if (redrawList) {
    redrawList = false;
    head = CalcHead(mode);
    count = Count();
    codes.resize(static_cast<std::size_t>(count), std::string(kCalcCodeWidth, ' '));
    lines.clear();
    for (int n = 1; n <= count; ++n) {
      lines.push_back(CalcLine(file_, rec, RightsLevel, n, mode));
      std::string& code = codes[static_cast<std::size_t>(n - 1)];
      if (Trimmed(code).empty()) code = BytePad(rec.code, kCalcCodeWidth);
    }
    // A blank line after the last account: the record a new broker is registered in (F5),
    // as the blank records of a folder are. The folder starts with none. A file that
    // cannot be read offers none: the next free record is not known.
    if (count < kAccountMax && !unreadable) {
      rec = DataRecParse(DataRecBlank());
      lines.push_back(CalcLine(file_, rec, RightsLevel, count + 1, mode));
      codes.push_back(std::string(kCalcCodeWidth, ' '));
    }
    marks.assign(lines.size(), false);
    current = lines.empty() ? -1 : 0;
    if (current == 0) marks[0] = true;
  }
  Focus();
  TypedFromSelected();
  redrawFun = true;
}

void ProcCALC::Focus() {
  selected = current >= 0 && current < static_cast<int>(lines.size()) ? current + 1 : 0;
  rec = DataRecParse(DataRecBlank());
  if (selected == 0) return;
  lines[static_cast<std::size_t>(selected - 1)] = CalcLine(file_, rec, RightsLevel, selected, mode);
  codes[static_cast<std::size_t>(selected - 1)] = BytePad(rec.code, kCalcCodeWidth);
}

void ProcCALC::TypedFromSelected() {
  if (selected == 0) return;
  // A hidden account's code is no more shown in the buffer than on its line.
  typed = FieldNumber(rec.level) > RightsLevel ? std::string(kCalcCodeWidth, ' ')
                                               : codes[static_cast<std::size_t>(selected - 1)];
}

void ProcCALC::Draw(CellScreen& funLine, CellScreen& msgLine, int columns) {
  if (redrawDate) {
    redrawDate = false;
    if (unreadable) {
      // In place of the guide, for as long as the file cannot be read: the empty list is
      // no list of accounts.
      msgLine.Clear();
      DrawCellText(1, 1, 5, 2, utf8ToCp932(kUnread), msgLine);
    } else {
      MsgLineShow(2, msgLine);
    }
    DrawCellText(1, columns - 16, 5, 7, "計算日"_sj, msgLine);
    DateDraw(1, columns - 10, 4, date, 0, msgLine);
    redrawFun = true;
  }
  if (redrawFun) {
    redrawFun = false;
    FunLineShow(KeySet() == 1 ? 51 : RightsLevel > 1 ? 53 : 54, funLine);
  }
  DrawCellText(1, columns - 26, 5, 6, typed, msgLine);
}

int ProcCALC::KeySet() const { return (shift & 1) ? 3 - keySet : keySet; }

void ProcCALC::SetShift(int s) {
  if (s != shift) redrawFun = true;
  shift = s;
}

void ProcCALC::Select(int row, const std::vector<int>& marked) {
  current = row >= 0 && row < static_cast<int>(lines.size()) ? row : -1;
  marks.assign(lines.size(), false);
  for (int r : marked)
    if (r >= 0 && r < static_cast<int>(marks.size())) marks[static_cast<std::size_t>(r)] = true;
  Open();
  Focus();
  TypedFromSelected();
}

void ProcCALC::SelectOnly(int row) {
  marks.assign(lines.size(), false);
  current = row;
  if (row >= 0 && row < static_cast<int>(marks.size())) marks[static_cast<std::size_t>(row)] = true;
}

void ProcCALC::Click(int row) {
  if (row < 0 || row >= static_cast<int>(lines.size())) return;
  current = row;
  Open();
  Focus();
  TypedFromSelected();
}

void ProcCALC::DoubleClick(int row) {
  Click(row);
  Key(KeyCodes.CR, shift);
}

void ProcCALC::Activated() {
  // A broker registered in the blank line meanwhile: the list gets a new blank line. A
  // file read again after a fault lists its accounts.
  const bool was = unreadable;
  if (Count() != count || unreadable != was) redrawList = true;
  Got();
}

std::vector<std::int16_t> ProcCALC::Accounts() const {
  std::vector<std::int16_t> list{0};
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (marks[i]) list.push_back(static_cast<std::int16_t>(i + 1));
  list[0] = static_cast<std::int16_t>(list.size() - 1);
  return list;
}

// ---- Keys ----------------------------------------------------------------------------------

bool ProcCALC::Editing(int code) {
  if (code == KeyCodes.Home) {
    typed.assign(kCalcCodeWidth, ' ');
    return true;
  }
  if (code == KeyCodes.BS || code == KeyCodes.Delete) {
    typed = " " + typed.substr(0, kCalcCodeWidth - 1);
    return true;
  }
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code == '-' ||
      code == ' ') {
    const char c = code >= 'a' && code <= 'z' ? static_cast<char>(code - 'a' + 'A') : static_cast<char>(code);
    typed = typed.substr(1) + c;
    return true;
  }
  return false;
}

void ProcCALC::Key(int code, int s) {
  SetShift(s);
  if (code != KeyCodes.CR && Editing(code)) return;
  // A command acts on the line the list shows as selected, as the file holds it now.
  Open();
  Focus();
  Command(code);
  Got();
}

void ProcCALC::Command(int code) {
  if (code == KeyCodes.F9) {
    const bool back = (shift & 1) || (shift & 16);
    mode = back ? (mode <= 1 ? kModes : mode - 1) : (mode >= kModes ? 1 : mode + 1);
    redrawList = redrawDate = true;
    return;
  }
  if (code == KeyCodes.F10) {
    keySet = 3 - keySet;
    redrawFun = true;
    return;
  }
  if (KeySet() == 1)
    AccountKey(code);
  else
    PhoneKey(code);
}

// The focused account and every marked one within the list's level; else message 14.
bool ProcCALC::Refused() {
  std::vector<int> records;
  if (selected > 0) records.push_back(selected);
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (marks[i]) records.push_back(static_cast<int>(i) + 1);
  for (int n : records) {
    DataRec r;
    if (DataRecRead(folder, n, r) == BrokerStatus::Failed) {
      tellUser(QStringLiteral("ザノ"), QString::fromUtf8(kUnread), MbExclamation);
      return true;
    }
    if (FieldNumber(r.level) > RightsLevel) {
      ChkMsgBox(14, 3);
      return true;
    }
  }
  return false;
}

void ProcCALC::AccountKey(int code) {
  const bool enter = code == KeyCodes.CR || code == KeyCodes.F1;
  if (enter && selected > 0 && Trimmed(typed) != Trimmed(codes[static_cast<std::size_t>(selected - 1)])) {
    const std::string sought = Trimmed(typed);
    for (std::size_t i = 0; i < codes.size(); ++i)
      if (Trimmed(codes[i]) == sought) {
        SelectOnly(static_cast<int>(i));
        break;
      }
    return;
  }
  if (code == KeyCodes.F2 || code == KeyCodes.F6) {
    ChkMsgBox(10, 3);
    return;
  }
  if (code == KeyCodes.F7) {
    if (RightsLevel != 0) {
      if (ChkMsgBox(15, 1) == 1) RightsLevel = 0;
    } else if (PassDialog) {
      const int level = PassDialog();
      if (level >= 0) RightsLevel = level;
    }
    redrawList = redrawFun = true;
    return;
  }
  if (!enter && code != KeyCodes.F3 && code != KeyCodes.F4 && code != KeyCodes.F5) return;
  if (selected <= 0 || Refused()) return;
  const std::vector<std::int16_t> accounts = Accounts();
  TradingOpeners& t = Openers().Trading;
  if (enter) {
    if (accounts[0] > 0) t.GoodShow(folder, RightsLevel, accounts, mode, date);
  } else if (code == KeyCodes.F3 || code == KeyCodes.F4) {
    if (ValLong(rec.fiscalStart) % 10000 == 0) {
      ChkMsgBox(18, 3);
    } else if (accounts[0] > 0) {
      if (code == KeyCodes.F3)
        t.HistShow(folder, RightsLevel, accounts, mode, 0, date);
      else
        t.BookShow(folder, RightsLevel, accounts, mode, date);
    }
  } else {
    t.CalcModeShow(folder, RightsLevel, selected, date);
  }
}

void ProcCALC::PhoneKey(int code) {
  if (code == KeyCodes.PageDown || code == KeyCodes.PageUp) {
    date = code == KeyCodes.PageDown ? TradeDayPrev(false, date % 1000000) : TradeDayNext(false, date % 1000000);
    redrawDate = true;
  } else if (code == KeyCodes.CR || code == KeyCodes.F1) {
    HomeTrade();
  } else if (code == KeyCodes.F2) {
    Call(&DataRec::tel1, &DataRec::telLine1, "取引先を呼出中です");
  } else if (RightsLevel >= 2 && code == KeyCodes.F3) {
    Call(&DataRec::tel2, &DataRec::telLine2, "連絡先を呼出中です");
  } else if (RightsLevel >= 2 && code == KeyCodes.F4) {
    Call(&DataRec::pager, &DataRec::pagerLine, "ポケベルを呼出中です");
  } else if (RightsLevel >= 2 && code == KeyCodes.F5) {
    Call(&DataRec::mobile, &DataRec::mobileLine, "携帯電話を呼出中です");
  } else if (code == KeyCodes.F8) {
    int d = date;
    Openers().Core.DateDialog(d);
    if (d != date) baseDate = date = d;
    redrawDate = true;
  }
}

void ProcCALC::Call(const std::string DataRec::*number, const std::string DataRec::*line, const char* prompt) {
  if (selected <= 0) return;
  if (FieldNumber(rec.level) > RightsLevel) {
    ChkMsgBox(14, 3);
    return;
  }
  const std::string phone = RightTrim(rec.*number);
  if (phone.empty()) {
    ChkMsgBox(11, 3);
    return;
  }
  const int port = PortRead();
  const std::string modem = ModemInUse(Env().PortRecord);
  const std::string person = RightTrim(rec.staff).empty() ? RightTrim(rec.name) : RightTrim(rec.staff);
  Openers().Comms.CallShow(person, phone, RightTrim(rec.*line), modem, 3, utf8ToCp932(prompt), port);
  redrawDate = true;
}

void ProcCALC::HomeTrade() {
  if (selected <= 0) return;
  if (FieldNumber(rec.level) > RightsLevel) {
    ChkMsgBox(14, 3);
    return;
  }
  if (RightTrim(rec.orderLink).empty()) return;
  const int h = FieldNumber(rec.orderLink);
  if (h == 0) return;
  const std::string host = ConvRecRead(ZanoFrame(), h);
  if (FieldNumber(field::getText(host, convrec::Level, 1)) > RightsLevel) {
    ChkMsgBox(14, 3);
    return;
  }
  if (field::getTrimmed(host, convrec::Phone, convrec::PhoneLen).empty()) {
    ChkMsgBox(11, 3);
    return;
  }
  const std::string logTemplate = field::getTrimmed(host, convrec::LogTemplate, convrec::LogTemplateLen);
  if (logTemplate.empty()) {
    ChkMsgBox(37, 3);
    return;
  }
  const int day = date != 0 ? date : baseDate;
  // The session's date is this list's, whoever reads it during the session.
  Zano().HomeTradeDate = day;
  const std::string marker = field::getTrimmed(host, convrec::Marker, convrec::MarkerLen);
  if (marker == "MENU_QRV" || marker == "QRV_MENU") {
    Openers().Parts.HomeAutoMenu(folder, selected, h, baseDate, day);
    return;
  }
  Openers().Comms.CallSetup(h, baseDate, date, 1, Env().ConvDir + PathExpand(day, logTemplate), {}, {});
}

}  // namespace zano
