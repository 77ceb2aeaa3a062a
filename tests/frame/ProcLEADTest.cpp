#include "FrameFixture.h"
#include "SysFile.h"
#include "ReadFile.h"
#include "main/ProcLEAD.h"
#include "text/ByteStrings.h"

#include <QFileInfo>

#include <functional>

using namespace zano;
using namespace zano::test;

using Targets = FrameFixture;

TEST_F(Targets, ProductOpenersPassSlotMonthsAndChoice) {
  const std::string d = std::to_string(kTradeDate);
  LeadSort("PP12", "PP11", 2);
  LeadList("", "金銀"_sj);  // a label finds its product too
  LeadRate("PP11", "PP13");  // no month test for the settings window
  LeadRate("", "ZZ99");      // unknown: nothing
  LeadGrph("", "PP13", 0);   // no month trading: nothing
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowFrame", "SortShow 1 2 'PP12' 1 " + d + " 3 -1", "ShowFrame",
                                             "ListShow 1 '' 5 " + d + " 1", "RateShow 'PP11' 3 " + d}));
}

TEST_F(Targets, NewsKeyByProductKind) {
  const std::string d = std::to_string(kTradeDate);
  struct Case {
    const char* codes;
    const char* code;
    const char* key;  // nullptr: nothing opens
  };
  const Case cases[] = {
      {"", "PP11", "PP11"},          // related news blank: the product's own code
      {"", "PP14", "CN07CN13"},      // its related-news codes
      {"PP11PP12", "CN07", "PP11PP12"},  // a news item with a code list: the whole list
      {"", "CN07", "CN07"},          // a news item alone: its code
      {"", "ZZ99", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    calls.clear();
    LeadNews(c.codes, c.code);
    if (c.key)
      EXPECT_EQ(calls, (std::vector<std::string>{"ShowFrame", std::string("InfoShow 1 '") + c.key + "' " + d}));
    else
      EXPECT_TRUE(calls.empty());
  }
}

TEST_F(Targets, TermCallRangeAndHostChecks) {
  struct Case {
    int host, item;
    std::string call;  // empty: nothing called
    std::vector<int> messages;
  };
  const std::vector<Case> cases = {
      // Monday working date: item 3 goes back two trading days, to Thursday.
      {1, 3, "CallSetup 1 20240610 20240606 1 'CONV\\240606.LOG' '' ''", {}},
      {1, 2, "CallSetup 1 20240610 20240607 1 'CONV\\240607.LOG' '' ''", {}},
      // Item 0: everything not yet fetched; the log is named for the start date.
      {1, 0, "CallSetup 1 20240610 0 1 'CONV\\240610.LOG' '' ''", {}},
      {4, 2, "", {11}},
      {5, 2, "", {37}},
      {2, 2, "", {14}},
      {9, 0, "", {84}},
      {9, 1, "CallSetup 9 20240610 20240610 1 'CONV\\240610.LOG' '' ''", {}},
      {7, 2, "", {11}},   // an empty host record cannot be dialled
      {99, 2, "", {11}},  // past the end of the host list
      {0, 3, "TermHttpShow 20240606 20240610", {}},
      {0, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.host) + " " + std::to_string(c.item));
    calls.clear();
    ScriptedMessages boxes;
    TermCall(c.host, c.item);
    EXPECT_EQ(calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
    EXPECT_EQ(Numbers(boxes.shown), c.messages);
  }
}

// The days back are whole dates: a working date of 2050 stays in 2050.
TEST_F(Targets, TermCallStepsBackOnWholeDates) {
  Zano().TradeDate = 20500613;  // a Monday
  TermCall(0, 3);
  EXPECT_EQ(calls.back(), "TermHttpShow 20500609 20240610");
}

TEST_F(Targets, TermCallChosenDate) {
  // Closed with 記憶(&A): the chosen date also becomes the working date.
  dialogDate = 20240531;
  dialogFlag = 1;
  TermCall(1, 4);
  EXPECT_EQ(Zano().TradeDate, 20240531);
  EXPECT_EQ(calls.back(), "CallSetup 1 20240610 20240531 1 'CONV\\240531.LOG' '' ''");
  // Closed otherwise with the date unchanged: nothing more.
  Zano().TradeDate = kTradeDate;
  calls.clear();
  dialogDate = kTradeDate;
  dialogFlag = 0;
  TermCall(1, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"DateDialog 20240610"}));
  // OK with another date: that date, the working date unchanged.
  calls.clear();
  dialogDate = 20240520;
  TermCall(0, 4);
  EXPECT_EQ(Zano().TradeDate, kTradeDate);
  EXPECT_EQ(calls.back(), "TermHttpShow 20240520 20240610");
}

TEST_F(Targets, HomeSessionLogAndRoute) {
  ScriptedMessages boxes;
  HomeSession(3, 2);  // no log yet
  store->write("CONV\\240610.LOG", "log\r\n");
  HomeSession(3, 2);
  HomeSession(1, 4);  // account without a route
  HomeSession(0, 2);  // kind 0: nothing
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowFrame", "TermLogShow 0 1 20240610 'CONV\\240610.LOG'"}));
  EXPECT_EQ(Numbers(boxes.shown), (std::vector<int>{72, 66}));
}

// The lead targets read an account through the broker file's one reader: a record of NULs
// read as an account of level 0 without a route (message 66, or a session dialled for an
// account above the user). It is told, and nothing of it is used.
TEST_F(Targets, AnAccountRecordThatDoesNotParseIsToldNotUsed) {
  const std::string name = Env().DataDir + "$$13\\DATA0000.DEF";
  std::string data = store->read(name);
  data.replace(0, datarec::Length, std::string(datarec::Length, '\0'));
  store->write(name, data);
  for (const auto& act : std::vector<std::function<void()>>{[] { LeadTermMode(1); }, [] { HomeSession(1, 1); },
                                                           [] { HomeAutoDial(1, kTradeDate, kTradeDate); }}) {
    ScriptedMessages boxes;
    act();
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("読み込めません"))) << boxes.shown[0].text.toStdString();
  }
  EXPECT_EQ(store->read(name), data);
}

TEST_F(Targets, HomeAutoLogAssemblesPiecesInOrder) {
  const std::string s = "AUTO\\QRV\\PC-VAN\\";  // host 1's service text holds "PCVAN"
  const std::string q = "AUTO\\QRV\\";
  for (const char* piece : {"QRV_JQRV", "QRV_22", "QRV_25", "QRV_231", "QRV_HOME", "QRV_EXIT", "QRV_QUIT"})
    store->write(s + piece + ".MAC", std::string(piece) + "\r\n");
  store->write(q + "QRV_480.MAC", "480\r\n");
  store->write(q + "QRV_483.MAC", "483\r\n");
  store->write(q + "QRV_4835.MAC", "4835\r\n");
  store->write(q + "QRV_48F.MAC", "48F\r\n");

  HomeAutoLog(5, 2);
  EXPECT_EQ(store->read("AUTO\\AUTO.MAC"), "QRV_JQRV\r\nQRV_25\r\nQRV_QUIT\r\n");
  EXPECT_EQ(calls.back(), "CallSetup 1 20240610 20240610 1 'CONV\\240610.LOG' 'ID2' 'PW2'");

  HomeAutoLog(8, 2);
  EXPECT_EQ(store->read("AUTO\\AUTO.MAC"),
            "QRV_JQRV\r\nQRV_HOME\r\n480\r\n483\r\n4835\r\n48F\r\nQRV_EXIT\r\nQRV_QUIT\r\n");

  HomeAutoLog(4, 2);
  EXPECT_EQ(store->read("AUTO\\AUTO.MAC"), "QRV_JQRV\r\nQRV_22\r\nQRV_25\r\nQRV_231\r\nQRV_QUIT\r\n");

  // The closing piece is the only one that exists: it is still appended.
  for (const char* piece : {"QRV_JQRV", "QRV_22", "QRV_25", "QRV_231", "QRV_HOME", "QRV_EXIT"})
    std::filesystem::remove(store->path(s + piece + ".MAC"));
  HomeAutoLog(8, 2);
  EXPECT_EQ(store->read("AUTO\\AUTO.MAC"), "480\r\n483\r\n4835\r\n48F\r\nQRV_QUIT\r\n");

  calls.clear();
  HomeAutoLog(0, 2);  // selection 0: nothing
  EXPECT_TRUE(calls.empty());
}

// A macro that cannot be made whole, or written, is no call: the dial-up would run the
// previous macro.
TEST_F(Targets, HomeAutoLogMakesNoCallWithoutItsWholeMacro) {
  const std::string s = "AUTO\\QRV\\PC-VAN\\";
  for (const char* piece : {"QRV_JQRV", "QRV_25", "QRV_QUIT"})
    store->write(s + piece + ".MAC", std::string(piece) + "\r\n");
  store->write("AUTO\\AUTO.MAC", "previous\r\n");
  {
    ScriptedMessages boxes;
    const ReadFaultHook old = SetReadFault([](const std::filesystem::path& p) {
      return p.filename() == "QRV_25.MAC" ? ReadFault::Short : ReadFault::None;
    });
    HomeAutoLog(5, 2);
    SetReadFault(old);
    EXPECT_EQ(boxes.shown.size(), 1u);
  }
  EXPECT_EQ(store->read("AUTO\\AUTO.MAC"), "previous\r\n");
  EXPECT_TRUE(calls.empty());

  // AUTO.MAC that is no plain file cannot be replaced.
  std::filesystem::remove(store->path("AUTO\\AUTO.MAC"));
  std::filesystem::create_directory(store->path("AUTO\\AUTO.MAC"));
  {
    ScriptedMessages boxes;
    HomeAutoLog(5, 2);
    EXPECT_EQ(boxes.shown.size(), 1u);
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(Targets, HomeAutoMenuHandsTheCompanionOver) {
  Zano().InstanceKey = "CTRL0003.$$$";
  std::vector<ProcessRequest> started;
  const ProcessStarter previous = setProcessStarter([&](const ProcessRequest& r) {
    started.push_back(r);
    return true;
  });
  {
    // Without the companion program: message 73.
    ScriptedMessages boxes;
    HomeAutoMenu(1, 6, kTradeDate, kTradeDate);
    EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{73});
  }
  store->write("ZANO-QRV.EXE", "#!/bin/sh\n");
  store->write("AUTO\\AUTO.MAC", "old\r\n");
  HomeAutoMenu(1, 6, kTradeDate, kTradeDate);
  EXPECT_FALSE(std::filesystem::exists(store->path("AUTO\\AUTO.MAC")));
  EXPECT_EQ(Reg().RegGet("HOME0003.$$$"), "AUTO\\QRV\\NIFTY\\");
  EXPECT_EQ(Reg().RegGet("MENU0003.$$$"), "CTRL0003.$$$");
  EXPECT_EQ(store->read("MENU0003.$$$"),
            "CTRL0003.$$$\r\nZANO-WIN.DEF\r\nAUTO\\\r\nDATA\\\r\nHOST\\DATA\\\r\nCONV\\\r\nTERM\\\r\nHOST\\CORP\\\r\n"
            "HOST\\INFO\\\r\nDATA\\\r\n");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(started[0].program.endsWith("ZANO-QRV.EXE"));
  EXPECT_TRUE(QFileInfo(started[0].program).isAbsolute());
  EXPECT_EQ(started[0].arguments, (QStringList{"#0003", "$ZANO-WIN.EXE"}));

  // The companion runs already (its key is set): AUTO.MAC is deleted, nothing started.
  store->write("AUTO\\AUTO.MAC", "old\r\n");
  HomeAutoMenu(1, 6, kTradeDate, kTradeDate);
  EXPECT_FALSE(std::filesystem::exists(store->path("AUTO\\AUTO.MAC")));
  EXPECT_EQ(started.size(), 1u);
  EXPECT_TRUE(calls.empty());

  // No host: ends without a message. An ordinary host is dialled with the base date when
  // the date is 0.
  ScriptedMessages boxes;
  HomeAutoMenu(4, 0, kTradeDate, 0);
  HomeAutoMenu(2, 0, 20240605, 0);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(calls, (std::vector<std::string>{"CallSetup 1 20240610 0 1 'CONV\\240605.LOG' 'ID2' 'PW2'"}));
  setProcessStarter(previous);
}

// The home-trade menu of another trade kind names its own folder: the account dialled is
// that folder's, never the commodity-futures account of the same number.
TEST_F(Targets, HomeAutoMenuReadsTheAccountOfItsFolder) {
  store->write(Env().DataDir + "$$16\\DATA0000.DEF", AccountRecord('0', "株口座"_sj, "3", "STK", "SPW"));
  HomeAutoMenu(Env().DataDir + "$$16\\", 1, 0, kTradeDate, kTradeDate);
  EXPECT_EQ(calls, (std::vector<std::string>{"CallSetup 3 20240610 20240610 1 'CONV\\H3240610.LOG' 'STK' 'SPW'"}));
}

TEST_F(Targets, GuidePanelSections) {
  LeadGuide(0);
  LeadGuide(1);
  LeadInfo(10);
  store->write(Env().MenuDir + "INFO.TXT", "");
  std::filesystem::remove(store->path(Env().MenuDir + "INFO.TXT"));
  LeadInfo(2);  // no guide text: the panel still shows, with its title
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowGuide '' '開始一' '開始二' '開始三' fit",
                                             "ShowGuide 'ＱＲＶホームトレードについて' '開始一' '開始二' '開始三' fit",
                                             "ShowGuide 'ソラン取引所について' '情報一' '情報二'",
                                             "ShowGuide 'ＷＢＬホームトレードについて'"}));
}

// A guide text that is there but cannot be read says so in the panel, never stands empty.
TEST_F(Targets, AGuideThatCannotBeReadSaysSo) {
  ArmFileFault(store->root(), 1, FileFault::Eio);
  LeadInfo(10);
  DisarmFileFault();
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowGuide 'ソラン取引所について' 'INFO.TXT を読めません。'"}));
}

TEST_F(Targets, ServiceFolderOfAHost) {
  EXPECT_EQ(ServiceFolder(HostRecord('0', "a", "1", "x", "NTT PCVAN")), "PC-VAN\\");
  EXPECT_EQ(ServiceFolder(HostRecord('0', "a", "1", "x", "NIFTY-Serve")), "NIFTY\\");
  EXPECT_EQ(ServiceFolder(HostRecord('0', "a", "1", "x", "")), "PEOPLE\\");
}
