// The home-trade entries over the trade kinds' broker lists, the three ordering routes,
// and the entries in the frame's 接続 menu and the drop-down of tool-bar button 13.
#include "FrameFixture.h"
#include "main/HomeTrade.h"
#include "main/MDIZano.h"

#include "brokers/BrokerFiles.h"
#include "brokers/ProcCALCMODE.h"
#include "Seams.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

using namespace zano;
using namespace zano::test;

namespace {

struct Account {
  Account(std::string n = {}, std::string l = {}, std::string t1 = {}, std::string t2 = {}, std::string s = {},
          std::string w = {})
      : name(std::move(n)), link(std::move(l)), tel1(std::move(t1)), tel2(std::move(t2)), staff(std::move(s)),
        web(std::move(w)) {}
  std::string name;
  std::string link;  // the order link: a host number, "0" for the telephone, blank for the web
  std::string tel1, tel2;
  std::string staff;
  std::string web;  // the net-order text of its address record
};

std::string DataBytes(const Account& a, int n) {
  std::string rec = AccountRecord('0', a.name, a.link, "ID" + std::to_string(n), "PW" + std::to_string(n));
  field::putText(rec, datarec::Staff, datarec::StaffLen, a.staff);
  field::putText(rec, datarec::TelLine1, datarec::LineLen, "会社"_sj);
  field::putText(rec, datarec::Tel1, datarec::NumberLen, a.tel1);
  field::putText(rec, datarec::TelLine2, datarec::LineLen, "携帯"_sj);
  field::putText(rec, datarec::Tel2, datarec::NumberLen, a.tel2);
  return rec;
}

class HomeTrade : public FrameFixture {
 protected:
  // Writes the account and address lists of a broker folder ("$$13\" ..).
  void Kind(const std::string& folder, const std::vector<Account>& accounts) {
    std::string data, addr;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      data += DataBytes(accounts[i], static_cast<int>(i + 1));
      AddrRec a = AddrRecParse(AddrRecBlank());
      a.orderAddress = accounts[i].web;
      addr += AddrRecBytes(a);
    }
    store->write(Env().DataDir + folder + "DATA0000.DEF", data);
    store->write(Env().DataDir + folder + "ADDR0000.DEF", addr);
  }
  // The entries as UTF-8, for readable comparisons.
  static std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (const std::string& e : HomeTradeEntries()) out.push_back(cp932ToUtf8(e));
    return out;
  }
};

const Account kNobody{};  // a free record: no name, no entry

}  // namespace

TEST_F(HomeTrade, EntriesOverTwoKinds) {
  // Commodity futures only: by host (host 3 has a number), by telephone, on the web; an
  // account without a way to order has no entry, nor one whose host has no number.
  Kind("$$13\\", {{"口座一"_sj, "3"},
                  {"口座二"_sj, "0", "0311112222"},
                  {"口座三"_sj, "0"},
                  kNobody,
                  {"口座五"_sj, "", "", "", "", "https://order.example.jp/"},
                  {"口座六"_sj, "4", "0311112222"},
                  {"口座七"_sj, ""}});
  const std::vector<std::string> futures = {"口座一(商品先物をホスト三で注文) #TermCall CALC,01",
                                            "口座二(商品先物を電話で注文) #TermCall CALC,02",
                                            "口座五(商品先物をhttpで注文) #TermCall CALC,05"};
  EXPECT_EQ(Entries(), futures);

  // Stock spot, a kind further down the table: one separator before its first entry.
  std::vector<Account> stocks(7, kNobody);
  stocks[6] = {"株口座"_sj, "0", "", "0399998888"};
  Kind("$$16\\", stocks);
  std::vector<std::string> both = futures;
  both.push_back("-");
  both.push_back("株口座(証券現物を電話で注文) #TermCall CORP,07");
  EXPECT_EQ(Entries(), both);

  // No commodity futures entry: the list begins with the separator.
  Kind("$$13\\", {{"口座三"_sj, "0"}});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"-", "株口座(証券現物を電話で注文) #TermCall CORP,07"}));

  // Twenty at most, separators counted: nineteen futures accounts leave room only for the
  // separator of the next kind.
  Kind("$$13\\", std::vector<Account>(25, Account{"多数"_sj, "0", "0311112222"}));
  EXPECT_EQ(Entries().size(), 20u);
  Kind("$$13\\", std::vector<Account>(19, Account{"多数"_sj, "0", "0311112222"}));
  const std::vector<std::string> nineteen = Entries();
  ASSERT_EQ(nineteen.size(), 20u);
  EXPECT_EQ(nineteen[18], "多数(商品先物を電話で注文) #TermCall CALC,19");
  EXPECT_EQ(nineteen[19], "-");
}

TEST_F(HomeTrade, EachRouteStartsItsOrder) {
  // A port record whose first modem text names the third as the one in use.
  std::string port(initrec::kLength, ' ');
  field::putText(port, initrec::kPortName, initrec::kPortNameLen, "標準ﾎﾟｰﾄ"_sj);
  // The themes, print mode and dialling kind the settings window always writes.
  port[initrec::kListTheme] = port[initrec::kGrphTheme] = port[initrec::kPrintColor] = '0';
  port[initrec::kDialKind] = 'T';
  field::putText(port, initrec::kModem, initrec::kModemLen, "2");
  field::putText(port, initrec::kModem + initrec::kModemLen, initrec::kModemLen, "ATE1");
  field::putText(port, initrec::kModem + 2 * initrec::kModemLen, initrec::kModemLen, "ATX3&K3");
  port[276] = '\r';
  port[277] = '\n';
  store->write(Env().DataDir + "INIT0000.DEF", port);
  Kind("$$13\\", {{"口座一"_sj, "3"},
                  {"口座二"_sj, "0", "0311112222", "0399998888", "担当者"_sj},
                  {"口座三"_sj, "0", "0311112222"},
                  {"口座四"_sj, "", "", "", "", "https://order.example.jp/zano?id=4"},
                  {"口座五"_sj, "", "", "", "", "file:///etc/passwd"}});
  Openers().Comms.CallShow = [this](const std::string& name, const std::string& phone, const std::string& line,
                                    const std::string& modem, int speed, const std::string& text, int portNumber) {
    calls.push_back("CallShow '" + cp932ToUtf8(name) + "' '" + phone + "' '" + cp932ToUtf8(line) + "' '" + modem +
                    "' " + std::to_string(speed) + " '" + cp932ToUtf8(text) + "' " + std::to_string(portNumber));
    return 0;
  };
  std::vector<QUrl> opened;
  const BrowserOpener previous = setBrowserOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  const std::vector<std::string> entries = HomeTradeEntries();
  ASSERT_EQ(entries.size(), 5u);

  struct Row {
    int entry;
    int homeTradeDate;
    std::vector<std::string> calls;
    const char* opened;
  };
  const Row rows[] = {
      // By host: the host's home-trade menu, its log named for the working date until the
      // broker list has set the home-trade date.
      {0, 0, {"CallSetup 3 20240610 0 1 'CONV\\H3240610.LOG' 'ID1' 'PW1'"}, ""},
      {0, 20240605, {"CallSetup 3 20240610 0 1 'CONV\\H3240605.LOG' 'ID1' 'PW1'"}, ""},
      // By telephone: the staff and the contact number when there is one.
      {1, 0, {"CallShow '担当者' '0399998888' '携帯' 'ATX3&K3' 3 '連絡先を呼出中です' 1"}, ""},
      {2, 0, {"CallShow '口座三' '0311112222' '会社' 'ATX3&K3' 3 '取引先を呼出中です' 1"}, ""},
      // On the web, and only a web address.
      {3, 0, {}, "https://order.example.jp/zano?id=4"},
      {4, 0, {}, ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    calls.clear();
    opened.clear();
    Zano().HomeTradeDate = r.homeTradeDate;
    HomeTradeRun(entries[static_cast<std::size_t>(r.entry)]);
    EXPECT_EQ(calls, r.calls);
    if (*r.opened) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].toString(), QString::fromUtf8(r.opened));
    } else {
      EXPECT_TRUE(opened.empty());
    }
  }
  // Captions that name no account run nothing.
  calls.clear();
  for (const std::string& caption : {std::string(), std::string("-"), std::string("x #TermCall XXXX,01"),
                                     std::string("x #TermCall CALC,00"), std::string("x #TermCall CALC,9x")})
    HomeTradeRun(caption);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(opened.empty());
  setBrowserOpener(previous);
}

TEST_F(HomeTrade, FrameMenuAndButtonThirteen) {
  Zano().InstanceKey = "CTRL0003.$$$";
  Kind("$$13\\", {{"口座一"_sj, "3"}, {"口座二"_sj, "0"}, {"口座三"_sj, "3"}});
  Kind("$$14\\", {{"現物口座"_sj, "3"}});
  auto frame = Make<MDIZano>();
  const char* const captions[] = {"口座一(商品先物をホスト三で注文) #TermCall CALC,01",
                                  "口座三(商品先物をホスト三で注文) #TermCall CALC,03", "-",
                                  "現物口座(商品現物をホスト三で注文) #TermCall GOOD,01"};
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    QAction* a = frame->Item(QString("MenuTermHomeGet_%1").arg(i));
    EXPECT_EQ(a->isVisible(), i < 4);
    if (i >= 4) continue;
    EXPECT_EQ(a->isSeparator(), i == 2);
    if (i != 2) {
      EXPECT_EQ(a->text(), QString::fromUtf8(captions[i]));
    }
  }
  auto* button = frame->findChild<QToolButton*>("Toolbar1_13");
  const QList<QAction*> drop = button->menu()->actions();
  ASSERT_EQ(drop.size(), 4);
  EXPECT_TRUE(drop[2]->isSeparator());
  EXPECT_EQ(drop[3]->text(), QString::fromUtf8(captions[3]));

  // The button runs the first entry; a drop-down entry the menu entry of its text.
  calls.clear();
  button->click();
  drop[3]->trigger();
  frame->Item("MenuTermHomeGet_1")->trigger();
  EXPECT_EQ(calls, (std::vector<std::string>{"CallSetup 3 20240610 0 1 'CONV\\H3240610.LOG' 'ID1' 'PW1'",
                                             "CallSetup 3 20240610 0 1 'CONV\\H3240610.LOG' 'ID1' 'PW1'",
                                             "CallSetup 3 20240610 0 1 'CONV\\H3240610.LOG' 'ID3' 'PW3'"}));

  // Refilled with no account that qualifies: the first entry stands empty and disabled,
  // and the button does nothing.
  Kind("$$13\\", {{"口座二"_sj, "0"}});
  std::filesystem::remove(store->path(Env().DataDir + "$$14\\DATA0000.DEF"));
  Openers().Parts.HomeTradeMenu();
  QAction* first = frame->Item("MenuTermHomeGet_0");
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->text().isEmpty());
  EXPECT_FALSE(first->isEnabled());
  for (int i = 1; i < 20; ++i) EXPECT_FALSE(frame->Item(QString("MenuTermHomeGet_%1").arg(i))->isVisible()) << i;
  EXPECT_TRUE(button->menu()->actions().isEmpty());
  calls.clear();
  button->click();
  EXPECT_TRUE(calls.empty());
  frame.reset();
}

// An account given a route in the broker settings window is in the menu as soon as the
// window saves it; a host route the menu cannot offer (the host has no telephone number)
// is told at once.
TEST_F(HomeTrade, TheMenuFollowsTheBrokerSettings) {
  Kind("$$13\\", {{"口座一"_sj, ""}});
  auto frame = Make<MDIZano>();
  QAction* first = frame->Item("MenuTermHomeGet_0");
  EXPECT_TRUE(first->text().isEmpty());

  Zano().RightsLevel = Zano().LoginLevel = 5;
  CalcModeShow(Env().DataDir + "$$13\\", 5, 1, Zano().TradeDate);
  QWidget* form = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "FormCalcMode") form = w;
  ASSERT_NE(form, nullptr);
  auto* route = form->findChild<QComboBox*>("s2FXW_38");
  auto* save = form->findChild<QPushButton*>("CommandEsc_2");
  ASSERT_NE(route, nullptr);
  ASSERT_NE(save, nullptr);
  // The list: web, telephone, then the hosts by number.
  const auto choose = [&](int host) {
    route->setCurrentIndex(host + 1);
    route->activated(host + 1);
    save->click();
  };
  ScriptedMessages messages({AnsOk});
  choose(3);
  EXPECT_EQ(cp932ToUtf8(qStringToCp932(first->text())), "口座一(商品先物をホスト三で注文) #TermCall CALC,01");
  EXPECT_TRUE(messages.shown.empty());

  choose(4);
  EXPECT_TRUE(first->text().isEmpty());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("ホスト四"))) << messages.shown[0].text.toStdString();
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("電話番号がない")));
  form->close();
  frame.reset();
}
