#include "main/ProcLEAD.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "Seams.h"
#include "brokers/BrokerFiles.h"
#include "windows/FormHelpers.h"
#include "main/FrameHelpers.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/FileUtils.h"

#include <QInputDialog>
#include <QLineEdit>

#include <filesystem>
#include <system_error>
#include <vector>

namespace zano {

namespace {

constexpr int kGate = 14;

void Message(int n) { ChkMsgBox(n, 3); }


// The rights gate of the functions the menus gate: at level 0 or below, message 14.
bool Gated() {
  if (Zano().RightsLevel > 0) return false;
  Message(kGate);
  return true;
}

// The product's record and the number of its contract months trading at the working date;
// false for an unknown code or a product without months.
bool ProductTrading(const std::string& code, int& slot, int& months) {
  slot = CodeIndex(code);
  if (slot <= 0) return false;
  std::string rec;
  TukiArrays arrays;
  months = TukiList(rec, slot, Zano().TradeDate, arrays);
  return months > 0;
}

int MonthChoice(int months) { return months == 1 ? 2 : -1; }

// Opens a window on a product trading at the working date: nothing for an unknown or
// expired product, else the frame comes forward and open(state, slot, months) shows it.
template <class Open>
void OpenTrading(const std::string& code, Open open) {
  int slot = 0, k = 0;
  if (!ProductTrading(code, slot, k)) return;
  ShowFrame();
  open(Zano(), slot, k);
}

// A broker account as the targets use it.
struct Account {
  int level = 0;  // the rights digit
  int link = 0;   // host record of its dial-up route, 0 for none
  std::string loginId;
  std::string password;
  bool unread = false;  // the broker file is there but could not be read whole, or is damaged
};

// Through the broker file's one reader and its record kind: a record that does not parse
// (NULs read as level 0) is no account of level 0.
Account ReadAccount(const std::string& folder, int account) {
  FrameState& f = ZanoFrame();
  DataRec rec;
  Account a;
  a.unread = DataRecRead(folder, account, rec) == BrokerStatus::Failed;
  f.BrokerRecord = a.unread ? std::string() : rec.raw;
  if (a.unread) return a;
  a.level = FieldNumber(rec.level);
  a.link = FieldNumber(rec.orderLink);
  a.loginId = rec.loginId;
  // The password is the secret store's; the record's field is blank.
  a.password = LoginPassword(folder, account, a.loginId);
  return a;
}

// An account above the user's level is refused before anything of it (its route, its
// login) is used, as the position windows refuse it; one that did not read is refused
// too, and said so: an access check fails closed.
bool AccountRefused(const Account& a) {
  if (a.unread) {
    tellUser(QStringLiteral("ザノ"), QStringLiteral("取引先を読み込めませんでした。"), MbExclamation);
    return true;
  }
  if (a.level <= Zano().RightsLevel) return false;
  Message(kGate);
  return true;
}

std::string CommodityFolder() {
  ZanoFrame().BrokerDir = Env().DataDir + "$$13\\";
  return ZanoFrame().BrokerDir;
}

struct Host {
  std::string rec;
  int level = 0;
  std::string phone;
  std::string logTemplate;
};

Host ReadHost(int host) {
  Host h;
  h.rec = ConvRecRead(ZanoFrame(), host);
  h.level = FieldNumber(field::getText(h.rec, convrec::Level, 1));
  h.phone = field::getTrimmed(h.rec, convrec::Phone, convrec::PhoneLen);
  h.logTemplate = field::getTrimmed(h.rec, convrec::LogTemplate, convrec::LogTemplateLen);
  return h;
}

bool HostRefused(const Host& h) {
  if (h.level <= Zano().RightsLevel) return false;
  Message(kGate);
  return true;
}

std::string LogFile(int date, const Host& h) { return Env().ConvDir + PathExpand(date, h.logTemplate); }

// A login without a stored password is asked for one first; cancelling the dialog hands
// nothing on.
bool PasswordAsk(std::string& password) {
  QInputDialog dialog(MainFrame());
  dialog.setWindowTitle(QStringLiteral("ホームトレード"));
  dialog.setLabelText(QStringLiteral("パスワード"));
  dialog.setTextEchoMode(QLineEdit::Password);
  if (runDialog(dialog) != QDialog::Accepted) return false;
  password = qStringToCp932(dialog.textValue());
  return true;
}

void CallSetup(int host, int top, int end, const std::string& log, const Account* a) {
  std::string password = a ? a->password : std::string();
  if (a && !a->loginId.empty() && password.empty() && !PasswordAsk(password)) return;
  Openers().Comms.CallSetup(host, top, end, 1, log, a ? a->loginId : std::string(), password);
}

// Appends the lines of a macro piece, each with CR LF; a missing piece adds nothing.
// Adds a macro piece line by line (every line ended by CR LF). A missing piece adds
// nothing; false when the piece is there but could not be read whole.
bool AppendPiece(std::string& macro, const std::string& piece) {
  std::string text;
  const ReadStatus status = ReadFileWhole(nativePath(piece), text);
  if (status != ReadStatus::Ok) return status == ReadStatus::Missing;
  // Lines end in CR LF, a bare LF or a bare CR.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) {
      macro.append(text, at) += "\r\n";
      break;
    }
    macro.append(text, at, end - at) += "\r\n";
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return true;
}

}  // namespace

// ---- Product openers ---------------------------------------------------------------------

void LeadGrph(const std::string& codes, const std::string& code, int span) {
  OpenTrading(code, [&](const ZanoState& z, int slot, int k) {
    Openers().ChartData.GrphShow(z.RightsLevel, span, codes, ZanoFrame().HostMode, slot, z.TradeDate, k,
                                 MonthChoice(k), PositionNone);
  });
}

void LeadSort(const std::string& codes, const std::string& code, int span) {
  OpenTrading(code, [&](const ZanoState& z, int slot, int k) {
    Openers().ChartData.SortShow(z.RightsLevel, span, codes, slot, z.TradeDate, k, MonthChoice(k), PositionNone);
  });
}

void LeadList(const std::string& codes, const std::string& code) {
  OpenTrading(code, [&](const ZanoState& z, int slot, int k) {
    Openers().Sheets.ListShow(z.RightsLevel, codes, slot, z.TradeDate, k);
  });
}

void LeadRegs(const std::string& codes, const std::string& code) {
  if (Gated()) return;
  OpenTrading(code, [&](const ZanoState& z, int slot, int k) {
    Openers().MarketData.RegsShow(z.RightsLevel, codes, slot, z.TradeDate, k);
  });
}

void LeadRate(const std::string& codes, const std::string& code) {
  if (Gated()) return;
  const int slot = CodeIndex(code);
  if (slot <= 0) return;
  Openers().MarketData.RateShow(codes, slot, Zano().TradeDate);
}

void LeadNews(const std::string& codes, const std::string& code) {
  const int slot = CodeIndex(code);
  if (slot <= 0) return;
  std::string rec(kCodeRecLen, ' ');
  if (Codes().CodeFile.isOpen()) Codes().CodeFile.read(slot, rec);
  std::string key;
  const char kind = rec[coderec::Kind];
  if (kind != '8' && kind != '9') {
    key = field::getTrimmed(rec, coderec::News, coderec::NewsLen);  // 関連市況
    if (key.empty()) key = field::getTrimmed(rec, coderec::Code, 4);
  } else {
    key = codes.empty() ? code : codes;
  }
  if (key.empty()) return;
  ShowFrame();
  Openers().Comms.InfoShow(Zano().RightsLevel, key, Zano().TradeDate);
}

// ---- Broker targets ------------------------------------------------------------------------

void LeadCalc(int) { Openers().Trading.CalcShow(0, Zano().RightsLevel, Zano().TradeDate); }

void LeadCalcMode(int account) {
  const std::string folder = CommodityFolder();
  if (AccountRefused(ReadAccount(folder, account))) return;
  Openers().Trading.CalcModeShow(folder, Zano().RightsLevel, account, Zano().TradeDate);
}

void LeadAccount(int kind, int account) {
  const std::string folder = CommodityFolder();
  if (AccountRefused(ReadAccount(folder, account))) return;
  const std::vector<std::int16_t> list = {1, static_cast<std::int16_t>(account)};
  const ZanoState& z = Zano();
  switch (kind) {
    case 0: Openers().Trading.GoodShow(folder, z.RightsLevel, list, 2, z.TradeDate); break;
    case 1: Openers().Trading.HistShow(folder, z.RightsLevel, list, 2, 0, z.TradeDate); break;
    case 2: Openers().Trading.BookShow(folder, z.RightsLevel, list, 2, z.TradeDate); break;
    default: break;
  }
}

// ---- Conversion and terminal -------------------------------------------------------------------

void LeadConv(int record) {
  if (Gated()) return;
  const int date = Zano().TradeDate;
  std::string name;
  if (Openers().Core.FileOpenDialog(0, record, date, name) == 0 || name.empty()) return;
  Openers().MarketData.ConvShow(name, date, date, 19700101, 0);
}

void LeadTermInit() {
  if (Gated()) return;
  const int port = PortRead();
  Openers().Comms.ModemSetup(port);
}

void LeadTermMode(int account) {
  const Account a = ReadAccount(CommodityFolder(), account);
  if (AccountRefused(a)) return;
  if (a.link == 0) {
    Message(66);
    return;
  }
  Openers().Comms.TermModeOpen(Zano().RightsLevel, a.link);
}

// ---- Guide panel -----------------------------------------------------------------------------

void LeadInfo(int hostIndex) {
  if (Openers().Frame.ShowGuide) Openers().Frame.ShowGuide(GuideTitle(hostIndex, true), GuideLines(true), false);
}

void LeadGuide(int hostIndex) {
  if (Openers().Frame.ShowGuide)
    Openers().Frame.ShowGuide(GuideTitle(hostIndex, false), GuideLines(false), true);
}

// ---- Connections ---------------------------------------------------------------------------------

int ConnectionStartDate() { return WorkingDate(); }

std::string ServiceFolder(const std::string& hostRecord) {
  const std::string service = field::getText(hostRecord, convrec::Service, convrec::ServiceLen);
  if (service.find("PCVAN") != std::string::npos) return "PC-VAN\\";
  if (service.find("NIF") != std::string::npos) return "NIFTY\\";
  return "PEOPLE\\";
}

void TermCall(int host, int item) {
  CommodityFolder();
  ZanoState& z = Zano();
  const int start = ConnectionStartDate();
  int end = z.TradeDate;
  // Everything not yet fetched from the maker's server has no first date: the download
  // window would walk every day from year 0. The menu offers this item disabled.
  if (host == 0 && item == 0) return;
  Host h;
  if (host > 0) {
    h = ReadHost(host);
    if (h.phone.empty()) return Message(11);
    if (h.logTemplate.empty()) return Message(37);
    if (HostRefused(h)) return;
    if (host == 9 && item == 0) return Message(84);
  }
  if (item == 0) {
    end = 0;
  } else if (item == 4) {
    int date = z.TradeDate;
    const int flag = Openers().Core.DateDialog(date);
    if (flag == 1) {
      z.TradeDate = date;
    } else if (date == z.TradeDate) {
      return;
    }
    end = date;
  } else {
    for (int i = 1; i < item; ++i) end = WeekdayBefore(end);
  }
  if (host > 0) {
    CallSetup(host, start, end, LogFile(end != 0 ? end : start, h), nullptr);
  } else {
    Openers().Comms.TermHttpShow(end, start);
  }
}

void HomeSession(int kind, int account) {
  if (kind < 1 || kind > 3) return;
  const Account a = ReadAccount(CommodityFolder(), account);
  if (AccountRefused(a)) return;
  if (a.link == 0) return Message(66);
  const int start = ConnectionStartDate();
  const int end = Zano().TradeDate;
  const Host h = ReadHost(a.link);
  if (HostRefused(h)) return;
  const std::string log = LogFile(Zano().TradeDate, h);
  if (kind == 3) {
    if (!FileExists(log)) return Message(72);
    ShowFrame();
    Openers().Comms.TermLogShow(0, a.link, start, log);
    return;
  }
  ShowFrame();
  CallSetup(a.link, start, end, log, &a);
}

void HomeAutoDial(int account, int startDate, int endDate) {
  const Account a = ReadAccount(CommodityFolder(), account);
  if (AccountRefused(a)) return;
  if (a.link == 0) return Message(66);
  const Host h = ReadHost(a.link);
  if (HostRefused(h)) return;
  ShowFrame();
  if (!FileExists(Env().AutoDir + "AUTO.MAC")) return;
  CallSetup(a.link, startDate, endDate, LogFile(endDate != 0 ? endDate : startDate, h), &a);
}

void HomeAutoMenu(int account, int hostOverride, int baseDate, int date) {
  HomeAutoMenu(Env().DataDir + "$$13\\", account, hostOverride, baseDate, date);
}

void HomeAutoMenu(const std::string& folder, int account, int hostOverride, int baseDate, int date) {
  const Account a = ReadAccount(folder, account);
  if (AccountRefused(a)) return;
  const int host = hostOverride != 0 ? hostOverride : a.link;
  if (host == 0) return;
  const Host h = ReadHost(host);
  if (HostRefused(h)) return;
  const std::string marker = field::getTrimmed(h.rec, convrec::Marker, convrec::MarkerLen);
  if (marker == "MENU_QRV" || marker == "QRV_MENU") {
    if (!FileExists("ZANO-QRV.EXE")) return Message(73);
    const std::string service = Env().AutoDir + "QRV\\" + ServiceFolder(h.rec);
    KillFile(Env().AutoDir + "AUTO.MAC");
    Registry& reg = Reg();
    const std::string tail = InstanceTail(Zano().InstanceKey);
    if (reg.RegGet("HOME" + tail).empty()) {
      reg.Key = "HOME" + tail;
      reg.RegSave(service);
    }
    const std::string menu = "MENU" + tail;
    if (!reg.RegGet(menu).empty()) return;  // the companion runs already
    WriteHandOver(menu);
    StartCompanion("ZANO-QRV.EXE", {"#" + InstanceDigits(Zano().InstanceKey), "$ZANO-WIN.EXE"});
    return;
  }
  CallSetup(host, Zano().TradeDate, date, LogFile(date != 0 ? date : baseDate, h), &a);
}

void HomeAutoLog(int selection, int account) {
  const Account a = ReadAccount(CommodityFolder(), account);
  if (selection == 0) return;
  if (AccountRefused(a)) return;
  if (a.link == 0) return Message(66);
  const Host h = ReadHost(a.link);
  if (HostRefused(h)) return;

  const int m = selection;
  const std::string q = Env().AutoDir + "QRV\\";
  const std::string s = q + ServiceFolder(h.rec);
  auto among = [m](std::initializer_list<int> set) {
    for (int v : set)
      if (v == m) return true;
    return false;
  };
  std::string macro;
  bool whole = true;
  const auto piece = [&](const std::string& name) { whole = AppendPiece(macro, name) && whole; };
  piece(s + "QRV_JQRV.MAC");
  if (among({1, 2, 3, 4})) piece(s + "QRV_22.MAC");
  if (among({2, 4, 5, 6})) piece(s + "QRV_25.MAC");
  if (among({3, 4, 6, 7})) piece(s + "QRV_231.MAC");
  if (m == 8) {
    piece(s + "QRV_HOME.MAC");
    piece(q + "QRV_480.MAC");
    for (int j = 1; j <= 9; ++j) {
      piece(q + "QRV_48" + std::to_string(j) + ".MAC");
      for (int i = 1; i <= 9; ++i) piece(q + "QRV_48" + std::to_string(j) + std::to_string(i) + ".MAC");
    }
    piece(q + "QRV_48F.MAC");
    piece(s + "QRV_EXIT.MAC");
  }
  piece(s + "QRV_QUIT.MAC");
  // The macro is written whole, so a failure leaves the previous one, never half of one;
  // the call would then run that previous macro, so it is not made.
  if (!whole || !replaceFile(nativePath(Env().AutoDir + "AUTO.MAC"), macro)) {
    tellUser(QStringLiteral("エラー"),
             QStringLiteral("自動操作のマクロ (AUTO.MAC) を作れませんでした。接続しません。"), MbCritical);
    return;
  }

  ShowFrame();
  const int date = Zano().TradeDate;
  CallSetup(a.link, date, date, LogFile(date, h), &a);
}

}  // namespace zano
