/*
 * Drives the account list window by key codes and checks which window or call each key leads to.
 * The fixture's set-up replaces the opener functions with recorders, so a key that would open
 * something fills `opened` instead. A test writes its account records with Put, builds the list
 * over them with List, sends keys through Key, and then compares the recorded calls and the
 * numbers of the message boxes. Records have to be written before List loads them; one written
 * later shows after Activated. The recorded state builds up over a test unless the test resets it.
 */
#include "brokers/ProcCALC.h"

#include "CalcFixture.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "settings/ProcZANO.h"
#include "text/ByteStrings.h"

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

const KeyCodeRec& K = KeyCodes;
constexpr int kDate = 20250303;

// What the openers were handed.
struct Opened {
  // Grows with each recorded call, while the fields below are overwritten, so they describe the
  // latest call that set them.
  std::vector<std::string> calls;  // opener names in order
  std::vector<std::int16_t> accounts;
  // The level starts at -1 so that a call made with level 0 can be told from no call.
  int level = -1, mode = 0, date = 0, account = 0, host = 0, base = 0, speed = 0, port = 0;
  std::string folder, person, phone, line, modem, prompt, log;
};

class ProcCALCTest : public CalcFixture {
 protected:
  void SetUp() override {
    CalcFixture::SetUp();
    TradingOpeners& t = Openers().Trading;
    t.GoodShow = [this](const std::string& f, int level, const std::vector<std::int16_t>& a, int mode, int date) {
      Record("GoodShow", f, level, a, mode, date);
    };
    t.HistShow = [this](const std::string& f, int level, const std::vector<std::int16_t>& a, int mode, int select,
                        int date) {
      // Record leaves `account` alone, so the selected position is stored separately.
      Record("HistShow", f, level, a, mode, date);
      opened.account = select;
    };
    t.BookShow = [this](const std::string& f, int level, const std::vector<std::int16_t>& a, int mode, int date) {
      Record("BookShow", f, level, a, mode, date);
    };
    t.CalcModeShow = [this](const std::string& f, int level, int account, int date) {
      // This opener takes one account and no mode, so Record gets an empty list and 0, which
      // overwrite what an earlier opener left there.
      Record("CalcModeShow", f, level, {}, 0, date);
      opened.account = account;
    };
    Openers().Comms.CallShow = [this](const std::string& person, const std::string& phone, const std::string& line,
                                      const std::string& modem, int speed, const std::string& prompt, int port) {
      opened.calls.push_back("CallShow");
      opened.person = person, opened.phone = phone, opened.line = line, opened.modem = modem;
      opened.speed = speed, opened.prompt = prompt, opened.port = port;
      return 0;
    };
    Openers().Comms.CallSetup = [this](int host, int top, int end, int, const std::string& log, const std::string&,
                                       const std::string&) {
      opened.calls.push_back("CallSetup");
      // The two dates share fields with HomeAutoMenu: the first goes to `base` and the last to
      // `date`, so the home trading test can check either route by the same names.
      opened.host = host, opened.base = top, opened.date = end, opened.log = log;
    };
    Openers().Parts.HomeAutoMenu = [this](const std::string& f, int account, int host, int base, int date) {
      opened.calls.push_back("HomeAutoMenu");
      opened.folder = f, opened.account = account, opened.host = host, opened.base = base, opened.date = date;
    };
  }

  void Record(const char* name, const std::string& f, int level, const std::vector<std::int16_t>& a, int mode,
              int date) {
    opened.calls.push_back(name);
    opened.folder = f, opened.level = level, opened.accounts = a, opened.mode = mode, opened.date = date;
  }

  // A list of the commodity-futures accounts at `level`, loaded and shown.
  ProcCALC& List(int level) {
    // Each call destroys the list made before it, so a reference from an earlier call must not be
    // used again.
    list = std::make_unique<ProcCALC>(0, level, kDate);
    list->Load();
    list->Got();
    return *list;
  }

  void Type(ProcCALC& m, const std::string& keys) {
    // The cast keeps a byte above 127 from turning into a negative key code.
    for (char c : keys) m.Key(static_cast<unsigned char>(c));
  }

  Opened opened;
  std::unique_ptr<ProcCALC> list;
};

TEST_F(ProcCALCTest, ATypedCodeSelectsItsAccountAndEnterThenOpensTheSelection) {
  Put(1, Account("A-01"));
  Put(2, Account("B-02"));
  Put(3, Account("B-02"));
  ProcCALC& m = List(5);
  ASSERT_EQ(m.lines.size(), 4u);  // and the blank line a new broker goes into
  EXPECT_EQ(m.lines[3], std::string(76, ' '));
  EXPECT_EQ(m.typed, "A-01      ");

  Type(m, "b-02");
  // The buffer is 10 wide and held "A-01" and six blanks: four typed letters push out "A-01" and
  // leave the blanks in front.
  EXPECT_EQ(m.typed, "      B-02");  // the buffer shifts left; letters go upper-case
  m.Key(K.Home);
  EXPECT_EQ(m.typed, std::string(10, ' '));
  Type(m, "b-0x");
  m.Key(K.BS);
  Type(m, "2");
  // The first Enter only looks the code up, though it stands right-aligned in the buffer. The
  // second finds the code already selected and opens it.
  m.Key(K.CR);
  EXPECT_EQ(m.selected, 2);  // the first of the equal codes
  EXPECT_EQ(m.typed, "B-02      ");
  EXPECT_TRUE(opened.calls.empty());

  m.Key(K.CR);
  ASSERT_EQ(opened.calls, std::vector<std::string>{"GoodShow"});
  // The list begins with its count: one account, number 2.
  EXPECT_EQ(opened.accounts, (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(opened.level, 5);
  EXPECT_EQ(opened.mode, 2);
  EXPECT_EQ(opened.folder, folder);
}

TEST_F(ProcCALCTest, ASelectionHoldingAHiddenAccountOpensNothing) {
  Put(1, Account("A1"));
  Put(2, Account("A2", "3"));
  ScriptedMessages boxes;
  ProcCALC& m = List(2);
  EXPECT_EQ(m.lines[1], std::string(76, '-'));
  // Rows count from 0, so these are accounts 1 and 2. Account 2 needs level 3 and the list has 2,
  // so one hidden account is enough to refuse the whole selection.
  m.Select(0, {0, 1});  // the focused account is visible, the other is not
  for (int key : {K.F1, K.F3, K.F4}) m.Key(key);
  EXPECT_EQ(Numbers(boxes.shown), (std::vector<int>{14, 14, 14}));
  EXPECT_TRUE(opened.calls.empty());
}

TEST_F(ProcCALCTest, PositionAndBookWindowsNeedAnAccountingPeriod) {
  DataRec r = Account("A1");
  // Account 1 is stored before the period is set, so only account 2 has one.
  Put(1, r);
  r.fiscalStart = "0401";
  Put(2, r);
  ScriptedMessages boxes;
  ProcCALC& m = List(5);
  m.Key(K.F3);
  m.Key(K.F4);
  EXPECT_EQ(Numbers(boxes.shown), (std::vector<int>{18, 18}));
  EXPECT_TRUE(opened.calls.empty());

  m.Select(1, {1});
  m.Got();
  m.Key(K.F9);  // mode 3
  m.Select(1, {1});
  m.Got();
  m.Key(K.F3);
  m.Key(K.F4);
  m.Key(K.F5);
  EXPECT_EQ(opened.calls, (std::vector<std::string>{"HistShow", "BookShow", "CalcModeShow"}));
  // CalcModeShow came last, so this is the account it was given: row 1 is account 2.
  EXPECT_EQ(opened.account, 2);
  m.Key(K.F2);
  m.Key(K.F6);
  EXPECT_EQ(Numbers(boxes.shown), (std::vector<int>{18, 18, 10, 10}));
}

TEST_F(ProcCALCTest, ABrokerIsRegisteredFromTheBlankLineAfterTheLast) {
  ProcCALC& m = List(2);
  ASSERT_EQ(m.lines.size(), 1u);
  m.Key(KeyCodes.F5);
  EXPECT_EQ(opened.calls, std::vector<std::string>{"CalcModeShow"});
  // With no accounts the blank line is row 0, which stands for record 1.
  EXPECT_EQ(opened.account, 1);
  Put(1, Account("NEW"));
  m.Activated();
  EXPECT_EQ(m.lines.size(), 2u);
  EXPECT_EQ(m.typed, "NEW       ");
}

TEST_F(ProcCALCTest, DisplayModesStepBothWays) {
  Put(1, Account("A1"));
  ProcCALC& m = List(5);
  std::vector<int> modes;
  for (int i = 0; i < 5; ++i) {
    m.Key(K.F9);
    modes.push_back(m.mode);
  }
  m.Key(K.F9, 1);  // Shift: back
  modes.push_back(m.mode);
  // 16 steps back just as 1 does. The list starts in mode 2, so five steps give 3, 4, 5, 1, 2; the
  // two back give 1 and then wrap to 5.
  m.Key(K.F9, 16);
  modes.push_back(m.mode);
  EXPECT_EQ(modes, (std::vector<int>{3, 4, 5, 1, 2, 1, 5}));
  EXPECT_EQ(m.head, CalcHead(5));
}

TEST_F(ProcCALCTest, CallsHandTheNumberItsLineAndTheModemBlockInUse) {
  std::string port(278, ' ');
  field::putText(port, initrec::kPortName, initrec::kPortNameLen, "標準ﾎﾟｰﾄ"_sj);
  // The themes, print mode and dialling kind the settings window always writes.
  port[initrec::kListTheme] = port[initrec::kGrphTheme] = port[initrec::kPrintColor] = '0';
  port[initrec::kDialKind] = 'T';
  field::putText(port, initrec::kModem, initrec::kModemLen, "1ATZ");
  // The two modem blocks lie back to back, and the call below must carry this second one.
  field::putText(port, initrec::kModem + initrec::kModemLen, initrec::kModemLen, "AT&F");
  port.replace(276, 2, "\r\n");
  writeFile(nativePath(Env().DataDir + "INIT0000.DEF"), port);
  DataRec r = Account("A1");
  r.staff = "佐藤"_sj;
  r.pager = "0120111222";
  r.pagerLine = "0077";
  Put(1, r);
  ScriptedMessages boxes;
  ProcCALC& m = List(1);
  // F10 switches the keys to calling and stays in force: F4, which opens the book window
  // otherwise, now calls the pager.
  m.Key(K.F10);
  m.Key(K.F2);                                    // no Tel1
  for (int key : {K.F3, K.F4, K.F5}) m.Key(key);  // below level 2: nothing
  EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{11});
  EXPECT_TRUE(opened.calls.empty());

  // Raising the level on the open list takes effect at the next key, without a reload.
  m.RightsLevel = 2;
  m.Key(K.F4);
  ASSERT_EQ(opened.calls, std::vector<std::string>{"CallShow"});
  EXPECT_EQ(opened.person, "佐藤"_sj);
  EXPECT_EQ(opened.phone, "0120111222");
  EXPECT_EQ(opened.line, "0077");
  EXPECT_EQ(opened.modem, "AT&F");
  EXPECT_EQ(opened.speed, 3);
  EXPECT_EQ(opened.prompt, "ポケベルを呼出中です"_sj);
  EXPECT_EQ(opened.port, 1);
}

TEST_F(ProcCALCTest, HomeTradingGoesByTheAccountsHost) {
  Hosts({Host("0", "0311112222", "LOG%MMDD.TXT"), Host("0", "", "L.TXT"), Host("0", "0322223333", "L.TXT", "MENU_QRV"),
         Host("4", "0311112222", "L.TXT")});
  // The link is the host's number, from 1, in the order given to Hosts. Link "1" has to stay last,
  // because the checks after the loop read what its call recorded.
  struct Case {
    std::string link;
    std::vector<std::string> calls;
    std::vector<int> messages;
  } cases[] = {
      {"", {}, {}},     // http
      {"0", {}, {}},    // telephone
      {"2", {}, {11}},  // a host without a telephone number
      {"4", {}, {14}},  // a host above the list's level
      {"3", {"HomeAutoMenu"}, {}},
      {"1", {"CallSetup"}, {}},
  };
  for (const Case& c : cases) {
    DataRec r = Account("A1");
    r.orderLink = c.link;
    Put(1, r);
    // Without this reset the calls of earlier cases would be compared too.
    opened = Opened{};
    ScriptedMessages boxes;
    ProcCALC& m = List(2);
    m.Key(K.F10);
    m.Key(K.PageUp);  // the next trading day
    m.Key(K.CR);
    EXPECT_EQ(opened.calls, c.calls) << c.link;
    EXPECT_EQ(Numbers(boxes.shown), c.messages) << c.link;
  }
  EXPECT_EQ(opened.host, 1);
  // PageUp moves only the trading date; the base stays the list's own date. The log name is
  // expanded with the moved date.
  EXPECT_EQ(opened.base, kDate);
  EXPECT_EQ(opened.date, 20250304);
  EXPECT_EQ(Zano().HomeTradeDate, 20250304);
  EXPECT_EQ(opened.log, Env().ConvDir + PathExpand(20250304, "LOG%MMDD.TXT"));

  Put(1, [] {
    DataRec r = Account("A1");
    r.orderLink = "3";
    return r;
  }());
  ProcCALC& m = List(2);
  m.Key(K.F10);
  m.Key(K.CR);
  // The loop's last case left the folder empty, the account 0 and the host 1, so these values can
  // only come from this call.
  EXPECT_EQ(opened.folder, folder);
  EXPECT_EQ(opened.account, 1);
  EXPECT_EQ(opened.host, 3);
}

TEST_F(ProcCALCTest, LockingLowersOnlyThisListsLevel) {
  Put(1, Account("A1", "3"));
  Zano().RightsLevel = 3;
  ScriptedMessages boxes({AnsYes});
  ProcCALC& m = List(3);
  EXPECT_NE(m.lines[0], std::string(76, '-'));
  // Above level 0, F7 asks for a Yes and drops the level to 0. At level 0 it runs PassDialog and
  // takes the level that returns, unless it is -1.
  m.Key(K.F7);
  EXPECT_EQ(m.RightsLevel, 0);
  EXPECT_EQ(m.lines[0], std::string(76, '-'));
  EXPECT_EQ(m.typed, std::string(10, ' '));  // a hidden account's code is not shown
  EXPECT_EQ(Zano().RightsLevel, 3);

  m.PassDialog = [] { return -1; };  // cancelled: the level stays
  m.Key(K.F7);
  EXPECT_EQ(m.RightsLevel, 0);
  m.PassDialog = [] { return 4; };
  m.Key(K.F7);
  EXPECT_EQ(m.RightsLevel, 4);
}

}  // namespace
