#include "main/HomeTrade.h"

#include "brokers/BrokerFiles.h"
#include "brokers/OrderRoute.h"
#include "main/ProcLEAD.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "text/FileUtils.h"
#include "Seams.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "text/ByteStrings.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "windows/Outside.h"

#include <QUrl>

namespace zano {

using namespace zano::literals;

namespace {

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The route text of an account, empty when it has none.
std::string Route(const DataRec& rec, int n, const RecordFile& addr) {
  std::string bytes = AddrRecBlank();
  if (Blank(rec.orderLink) && addr.isOpen()) addr.read(n, bytes);
  return OrderRoute(rec, AddrRecParse(bytes));
}

// The kind and account an entry names: the digits after its last ",", and the kind code
// in the four bytes before it. Reading every digit (not the last two) keeps an account
// from 100 on from being taken for another.
bool EntryAccount(const std::string& caption, const HomeTradeKind*& kind, int& account) {
  const std::size_t comma = caption.rfind(',');
  if (comma == std::string::npos || comma < 4 || comma + 1 >= caption.size()) return false;
  const std::string digits = caption.substr(comma + 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 4) return false;
  account = std::stoi(digits);
  const std::string code = caption.substr(comma - 4, 4);
  for (const HomeTradeKind& k : HomeTradeKinds())
    if (code == k.code) {
      kind = &k;
      return account > 0;
    }
  return false;
}

// A direct call of the broker: the contact number when there is one, else the broker's.
void DialBroker(const DataRec& rec) {
  const int port = PortRead();
  const std::string modem = ModemInUse(Env().PortRecord);
  const std::string name = Blank(rec.staff) ? rec.name : rec.staff;
  if (!Blank(rec.tel2))
    Openers().Comms.CallShow(name, rec.tel2, rec.telLine2, modem, 3, "連絡先を呼出中です"_sj, port);
  else
    Openers().Comms.CallShow(name, rec.tel1, rec.telLine1, modem, 3, "取引先を呼出中です"_sj, port);
}

// The account's net-order page; anything but a web address (a local file, a script) is
// not handed to the browser.
void OpenOrderPage(const std::string& folder, int account) {
  AddrRec addr;
  AddrRecRead(folder, account, addr);
  const QString text = cp932ToQString(addr.orderAddress).trimmed();
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return;
  BrowseOrSay(url, QStringLiteral("注文のページ"));
}

}  // namespace

const std::array<HomeTradeKind, 6>& HomeTradeKinds() {
  static const std::array<HomeTradeKind, 6> kinds = {{{"$$13\\", "CALC", "商品先物"},
                                                      {"$$14\\", "GOOD", "商品現物"},
                                                      {"$$18\\", "MONE", "金融先物"},
                                                      {"$$15\\", "BILL", "証券先物"},
                                                      {"$$16\\", "CORP", "証券現物"},
                                                      {"$$17\\", "CONF", "証券信用"}}};
  return kinds;
}

std::vector<std::string> HomeTradeEntries() {
  std::vector<std::string> entries;
  const std::size_t full = kHomeTradeEntries;
  const auto& kinds = HomeTradeKinds();
  for (std::size_t k = 0; k < kinds.size() && entries.size() < full; ++k) {
    const std::string folder = Env().DataDir + kinds[k].folder;
    RecordFile data, addr;
    if (!data.open(nativePath(folder + "DATA0000.DEF"), RecordFile::Mode::Read, datarec::Length)) continue;
    addr.open(nativePath(folder + "ADDR0000.DEF"), RecordFile::Mode::Read, static_cast<int>(AddrRecBlank().size()));
    // A broker list cut short or added to, or holding a record its writer could not have
    // written, is told, not offered as fewer brokers.
    const char* damaged = !data.whole() || DataRecCount(folder) < 0                     ? "DATA0000.DEF"
                          : addr.isOpen() && (!addr.whole() || AddrRecCount(folder) < 0) ? "ADDR0000.DEF"
                                                                                         : nullptr;
    if (damaged) {
      ReportDamagedFile(folder + damaged);
      continue;
    }
    const std::string kindText = "(" + utf8ToCp932(kinds[k].name) + "を"_sj;
    bool first = true;
    const std::int64_t count = data.count();
    for (std::int64_t n = 1; n <= count && entries.size() < full; ++n) {
      std::string bytes;
      if (data.read(n, bytes) != IoStatus::Ok) break;
      const DataRec rec = DataRecParse(bytes);
      if (Blank(rec.name)) continue;
      const std::string route = Route(rec, static_cast<int>(n), addr);
      if (route.empty()) continue;
      if (first && k > 0) {
        entries.push_back(kHomeTradeSeparator);
        if (entries.size() >= full) break;
      }
      first = false;
      std::string number = std::to_string(n);
      if (number.size() < 2) number = "0" + number;
      entries.push_back(RightTrim(rec.name) + kindText + route + ") #TermCall " + kinds[k].code + "," + number);
    }
  }
  return entries;
}

void HomeTradeRun(const std::string& caption) {
  const HomeTradeKind* kind = nullptr;
  int account = 0;
  if (!EntryAccount(caption, kind, account)) return;
  const std::string folder = Env().DataDir + kind->folder;
  DataRec rec;
  // A record that did not read is no account: its blank route would open an order page.
  if (DataRecRead(folder, account, rec) == BrokerStatus::Failed) {
    ReportDamagedFile(folder + "DATA0000.DEF");
    return;
  }
  if (Blank(rec.orderLink)) {
    OpenOrderPage(folder, account);
    return;
  }
  const int host = FieldNumber(rec.orderLink);
  if (host <= 0) {
    DialBroker(rec);
    return;
  }
  // The broker list sets the session date when it starts a home trade; until then the
  // working date names the session's log.
  const ZanoState& z = Zano();
  HomeAutoMenu(folder, account, host, z.HomeTradeDate != 0 ? z.HomeTradeDate : z.TradeDate, 0);
}

}  // namespace zano
