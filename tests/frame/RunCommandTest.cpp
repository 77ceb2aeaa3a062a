#include "FrameFixture.h"
#include "main/ProcLEAD.h"
#include "main/RunCommand.h"
#include "text/FileUtils.h"

using namespace zano;
using namespace zano::test;

namespace {

struct CommandCase {
  std::string command;  // CP932
  int selected;         // products selected in the product menu
  std::vector<std::string> calls;
  std::vector<int> messages;
};

std::string Show() { return "ShowFrame"; }

}  // namespace

using Interpreter = FrameFixture;

// Every verb and sub-word, every fixed byte position, with the targets behind them
// running against the fixture's master, accounts and hosts.
TEST_F(Interpreter, EveryVerbAndField) {
  const std::string d = std::to_string(kTradeDate);
  const std::string log = "'CONV\\240610.LOG'";
  const std::vector<CommandCase> cases = {
      {"Show", 0, {"FocusFrame"}, {}},
      {"Exit", 0, {"CloseFrame"}, {}},
      // Conv: d at 6.
      {"Conv 3", 0,
       {Show(), "FileOpenDialog 0 3 " + d, "ConvShow 'CONV\\A.CSV' " + d + " " + d + " 19700101 0"}, {}},
      // Home: kind by bytes 5-8, account at 10.
      {"HomeMenu 2", 0, {Show(), Show(), "CallSetup 1 " + d + " " + d + " 1 " + log + " 'ID2' 'PW2'"}, {}},
      {"HomeUser 2", 0, {Show(), Show(), "CallSetup 1 " + d + " " + d + " 1 " + log + " 'ID2' 'PW2'"}, {}},
      {"HomeHist 2", 0, {Show()}, {72}},
      // Home Auto Menu: host at 14, account 1; Log<m>: m at 12, account at 14.
      {"HomeAutoMenu 3", 0, {"CallSetup 3 " + d + " " + d + " 1 'CONV\\H3240610.LOG' 'ID1' 'PW1'"}, {}},
      {"HomeAutoLog5 2", 0, {Show(), "CallSetup 1 " + d + " " + d + " 1 " + log + " 'ID2' 'PW2'"}, {}},
      {"HomeAutoDial 2", 0, {Show()}, {}},  // no AUTO.MAC: nothing dialled
      {"HomeAuto", 0, {}, {66}},  // any other sub-word: account 0 is no account, so no route
      {"HomeXXXX 2", 0, {}, {}},
      {"LeadInfo 1", 0, {Show(), "ShowGuide 'ノルベ物産の紹介' '情報一' '情報二'"}, {}},
      {"LeadInfo", 0, {Show(), "ShowGuide '' '情報一' '情報二'"}, {}},
      {"LeadXXXX 1", 0, {}, {}},
      {"Init", 0, {Show(), "InitDialog"}, {}},
      // Product codes at 6-9, extra codes at 11, 16, ... (as many as are selected).
      {"Regs PP11", 0, {Show(), "RegsShow 1 '' 1 " + d + " 3"}, {}},
      {"List PP12", 0, {Show(), "ListShow 1 '' 2 " + d + " 1"}, {}},
      {"List PP11 PP12", 2, {Show(), "ListShow 1 'PP12' 1 " + d + " 3"}, {}},
      {"Info PP11", 0, {Show(), "InfoShow 1 'PP11' " + d}, {}},
      {"Info PP14", 0, {Show(), "InfoShow 1 'CN07CN13' " + d}, {}},
      {"Info CN07 PP11", 1, {Show(), "InfoShow 1 'PP11' " + d}, {}},
      {"Regs PP13", 0, {}, {}},  // no contract month trading
      {"List ZZ99", 0, {}, {}},  // not in the table
      // Byte positions count CP932 bytes: a double-byte label moves nothing.
      {"List " + "金銀"_sj + " PP12", 1, {Show(), "ListShow 1 'PP12' 5 " + d + " 1"}, {}},
      // Grph: period at 6, code at 8-11, extra codes at 13, 18, ...
      {"Grph 2 PP11", 0, {Show(), "GrphShow 1 2 '' 0 1 " + d + " 3 -1"}, {}},
      {"Grph 3 PP12", 0, {Show(), "GrphShow 1 3 '' 0 2 " + d + " 1 2"}, {}},
      {"Grph 1 PP11 PP12 PP14", 2, {Show(), "GrphShow 1 1 'PP12PP14' 0 1 " + d + " 3 -1"}, {}},
      {"Grph 4 PP11", 0, {}, {}},  // no such bar period
      // Sort, the scan's recent entry "Sort p,label": fields as Grph's.
      {"Sort 2,PP11", 0, {Show(), "SortShow 1 2 '' 1 " + d + " 3 -1"}, {}},
      {"Sort 4,PP11", 0, {}, {}},
      // Term: host at 10, item at 12.
      {"TermCall 1 3", 0, {Show(), "CallSetup 1 " + d + " 20240606 1 'CONV\\240606.LOG' '' ''"}, {}},
      {"TermCall 1 0", 0, {Show(), "CallSetup 1 " + d + " 0 1 " + log + " '' ''"}, {}},
      {"TermCall 1 4", 0,
       {Show(), "DateDialog " + d, "CallSetup 1 " + d + " 20240603 1 'CONV\\240603.LOG' '' ''"}, {}},
      {"TermCall 0 2", 0, {Show(), "TermHttpShow 20240607 " + d}, {}},
      {"TermCall 0 0", 0, {Show()}, {}},  // nothing fetched from year 0
      // TermHttp: the progress window's recent entry, host 0 at 10, from the working date.
      {"TermHttp 0", 0, {Show(), "TermHttpShow " + d + " " + d}, {}},
      {"TermHttp 1", 0, {}, {}},
      // Missing digits count as 0: no digits at all is the refused pair above; a host
      // without its item fetches everything not yet fetched, as "TermCall 1 0" does.
      {"TermCall", 0, {Show()}, {}},
      {"TermCall 1", 0, {Show(), "CallSetup 1 " + d + " 0 1 " + log + " '' ''"}, {}},
      {"TermInit", 0, {Show(), "ModemSetup 0"}, {}},
      {"TermMode 2", 0, {Show(), "TermModeOpen 1 1"}, {}},
      {"TermMode 4", 0, {Show()}, {66}},
      {"TermXXXX", 0, {}, {}},
      // Calc: account at 10.
      {"CalcMode 2", 0, {Show(), "CalcModeShow 'DATA\\$$13\\' 1 2 " + d}, {}},
      {"CalcGood 2", 0, {Show(), "GoodShow 'DATA\\$$13\\' 1 {1,2} 2 " + d}, {}},
      {"CalcHist 1", 0, {Show(), "HistShow 'DATA\\$$13\\' 1 {1,1} 2 0 " + d}, {}},
      {"CalcBook 2", 0, {Show(), "BookShow 'DATA\\$$13\\' 1 {1,2} 2 " + d}, {}},
      {"CalcGood 12", 0, {Show(), "GoodShow 'DATA\\$$13\\' 1 {1,12} 2 " + d}, {}},  // every digit
      {"Calc", 0, {Show(), "CalcShow 0 1 " + d}, {}},
      {"CalcXYZW 5", 0, {Show(), "CalcShow 0 1 " + d}, {}},
      {"Xyzw PP11", 0, {}, {}},
      {"", 0, {}, {}},
  };
  chosenFile = "CONV\\A.CSV";
  dialogDate = 20240603;
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(cp932ToUtf8(c.command));
    KillFile(Env().AutoDir + "AUTO.MAC");
    Select(c.selected);
    Zano().TradeDate = kTradeDate;
    calls.clear();
    ScriptedMessages boxes;
    RunCommand(c.command);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(Numbers(boxes.shown), c.messages);
  }
}

// The number of extra codes is the selection count; the string cannot add more, and a
// field that names no known product is dropped.
TEST_F(Interpreter, ExtraCodesFollowTheSelectionCount) {
  struct Case {
    int selected;
    const char* command;
    int first;
    const char* codes;
  };
  const Case cases[] = {
      {0, "Regs PP11 PP12 PP14 GS01", 6, ""},
      {1, "Regs PP11 PP12 PP14 GS01", 6, "PP12"},
      {3, "Regs PP11 PP12 PP14 GS01", 6, "PP12PP14GS01"},
      {3, "Grph 0 PP11 PP12 PP14 GS01", 8, "PP12PP14GS01"},
      {3, "Regs PP11 PP12", 6, "PP12"},                 // fields past the end are empty
      {3, "Regs PP11 ..\\X ZZ99 PP12", 6, "PP12"},      // a path piece, an unknown code
      {2, "Regs PP11 C:\\x*?..", 6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Select(c.selected);
    EXPECT_EQ(ExtraCodes(c.command, c.first), c.codes);
  }
  // Through the interpreter: three selected, the list window gets the known ones.
  Select(3);
  RunCommand("List PP11 PP12 ..\\X PP14");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "ListShow 1 'PP12PP14' 1 " + std::to_string(kTradeDate) + " 3");
}

// A command posted from outside reaches no function the user's level does not allow:
// the targets gate themselves.
TEST_F(Interpreter, RightsGatesAtLevelsZeroAndOne) {
  struct Gate {
    const char* name;
    std::function<void()> run;
    bool gatedAt0;  // refused with message 14 at level 0
    bool gatedAt1;  // refused with message 14 at level 1
  };
  const int d = kTradeDate;
  store->write(Env().AutoDir + "AUTO.MAC", "dial\r\n");
  const std::vector<Gate> gates = {
      {"Init", [] { RunCommand("Init"); }, true, false},
      {"Regs", [] { RunCommand("Regs PP11"); }, true, false},
      {"LeadRate", [] { LeadRate("", "PP11"); }, true, false},
      {"Conv", [] { RunCommand("Conv 1"); }, true, false},
      {"TermInit", [] { RunCommand("TermInit"); }, true, false},
      // Accounts of level 1: the account's own digit is the gate.
      {"CalcMode", [] { RunCommand("CalcMode 2"); }, true, false},
      {"CalcGood", [] { RunCommand("CalcGood 2"); }, true, false},
      {"TermMode", [] { RunCommand("TermMode 2"); }, true, false},
      {"HomeMenu", [] { RunCommand("HomeMenu 2"); }, true, false},
      {"HomeAutoDial", [] { RunCommand("HomeAutoDial 2"); }, true, false},
      {"HomeAutoMenu", [d] { HomeAutoMenu(2, 0, d, d); }, true, false},
      {"HomeAutoLog", [] { RunCommand("HomeAutoLog1 2"); }, true, false},
      // An account and a host of level 2 are refused at both levels.
      {"CalcBook 3", [] { RunCommand("CalcBook 3"); }, true, true},
      {"TermCall 2", [] { RunCommand("TermCall 2 2"); }, true, true},
      // Functions the menus offer at every level stay open.
      {"Grph", [] { RunCommand("Grph 0 PP11"); }, false, false},
      {"List", [] { RunCommand("List PP11"); }, false, false},
      {"Info", [] { RunCommand("Info PP11"); }, false, false},
      {"Calc", [] { RunCommand("Calc"); }, false, false},
  };
  chosenFile = "CONV\\A.CSV";
  for (const Gate& g : gates) {
    for (int level : {0, 1}) {
      SCOPED_TRACE(std::string(g.name) + " at level " + std::to_string(level));
      Zano().RightsLevel = level;
      calls.clear();
      ScriptedMessages boxes;
      g.run();
      const bool gated = level == 0 ? g.gatedAt0 : g.gatedAt1;
      // What was opened: every call but bringing the frame forward.
      std::vector<std::string> opened;
      for (const std::string& c : calls)
        if (c != "ShowFrame") opened.push_back(c);
      if (gated) {
        EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{14});
        EXPECT_TRUE(opened.empty()) << opened.front();
      } else {
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_FALSE(opened.empty());
      }
    }
  }
}
