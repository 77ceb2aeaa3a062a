// The frame's commands as plain routines: the product opener of the title's mode, the
// code box, the date roll, the conversions, the rights switch, the maker's pages and the
// group menus with the windows they keep.
#include "main/FormHostSet.h"
#include "main/FrameCommands.h"
#include "FrameFixture.h"
#include "NativePath.h"
#include "Seams.h"

#include <QUrl>

#include <fstream>
#include <functional>
#include <iterator>

using namespace zano;
using namespace zano::test;

namespace {

// Each test runs a command and compares `calls` with the exact lines the fixture's recorders
// pushed. Nothing empties `calls` between steps, so a test with several steps clears it itself
// before the next one.
class FrameCommands : public FrameFixture {
 protected:
  std::string D() const { return std::to_string(kTradeDate); }
};

TEST_F(FrameCommands, ModeStepsAndTheDateRoll) {
  const int modes[] = {2, 3, 4, 5, 6, 1};
  int mode = 1;
  // The assignment inside the check feeds each answer into the next call, so from 1 the walk gives
  // 2, 3, 4, 5, 6 and then wraps to 1.
  for (int expected : modes) EXPECT_EQ(mode = NextMainMode(mode), expected);
  // Three steps from 0 come back to 0. With the two checks below, this fixes the cycle as 0, 1,
  // -1, 0.
  EXPECT_EQ(NextHostMode(NextHostMode(NextHostMode(0))), 0);
  EXPECT_EQ(NextHostMode(0), 1);
  EXPECT_EQ(NextHostMode(1), -1);
  EXPECT_EQ(NextBarSpan(3), 0);
  // Modes 1 and 6 want a bar period. They match the rows of the next test's table whose openers,
  // GrphShow and SortShow, take a span argument.
  for (int m = 1; m <= 6; ++m) EXPECT_EQ(BarSpanWanted(m), m == 1 || m == 6) << m;
  // 2024-06-10 is a Monday.
  EXPECT_EQ(RollDate("20240610", 2), 20240607);
  // From Friday the 7th, direction 0 steps forward over the weekend to Monday the 10th, the
  // reverse of direction 2 above. Direction 1 moves nowhere and answers 0 instead of a date.
  EXPECT_EQ(RollDate("20240607", 0), 20240610);
  EXPECT_EQ(RollDate("20240610", 1), 0);
}

TEST_F(FrameCommands, LeadCallFollowsTheTitlesModeAndTheCodeBoxTheMainMode) {
  struct Case {
    int mode;
    std::vector<std::string> calls;
  };
  const std::string d = D();
  // The GrphShow row reads: level 1, span 2 (the third argument of LeadCall), the code list, host
  // 0, master record 2 (PP12), the date, month argument 1 and choice 2. PP12 has one trading month
  // in the fixture. Mode 0 opens nothing, and mode 4 opens its window without ShowFrame.
  const Case cases[] = {
      {0, {}},
      {1, {"ShowFrame", "GrphShow 1 2 'PP11PP12' 0 2 " + d + " 1 2"}},
      {2, {"ShowFrame", "ListShow 1 'PP11PP12' 2 " + d + " 1"}},
      {3, {"ShowFrame", "RegsShow 1 'PP11PP12' 2 " + d + " 1"}},
      {4, {"RateShow 'PP11PP12' 2 " + d}},
      {6, {"ShowFrame", "SortShow 1 2 'PP11PP12' 2 " + d + " 1 2"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    ZanoFrame().ListMode = c.mode;
    LeadCall("PP11PP12", "PP12", 2);
    EXPECT_EQ(calls, c.calls) << c.mode;
  }
  // The code box: the main mode, no code list, the bar period for 指数.
  calls.clear();
  ZanoFrame().MainMode = 6;
  ZanoFrame().BarSpan = 1;
  EXPECT_TRUE(CodeEnter("PP11"));
  // The span 1 comes from BarSpan and the record 1 is PP11. Its three trading months give the
  // month argument 3 with choice -1, where PP12 gave 1 and 2. The empty quotes are the missing
  // code list.
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowFrame", "SortShow 1 1 '' 1 " + d + " 3 -1"}));
  calls.clear();
  // A code the master does not hold gives false before anything is opened. Not even ShowFrame is
  // recorded.
  EXPECT_FALSE(CodeEnter("ZZ99"));
  EXPECT_TRUE(calls.empty());
}

TEST_F(FrameCommands, DroppedFilesGoToTheConversionNewestFirst) {
  const std::filesystem::path folder = store->root() / "drop";
  std::filesystem::create_directories(folder);
  const std::vector<std::string> files = {(folder / "A.CSV").string(), (folder / "B.CSV").string()};
  std::string name;
  ASSERT_TRUE(reachableName(folder, name));
  const std::string text = DropText(files);
  // The text is the folder once, then the bare file names in reverse order of the drop, with a NUL
  // between the parts. The NUL is added as a one-character string because a "\0" literal would
  // append nothing.
  EXPECT_EQ(text, name + std::string(1, '\0') + "B.CSV" + std::string(1, '\0') + "A.CSV");

  DropFiles(files);
  ASSERT_EQ(calls.size(), 1u);
  // After the files come the date, the top, the end and the exit flag. A drop passes 19700101 as
  // the end, where the clipboard conversion below passes the working date.
  EXPECT_EQ(calls[0], "ConvShow '" + cp932ToUtf8(text) + "' " + D() + " " + D() + " 19700101 0");

  // At level 0 the drop is refused as the menu's conversion is.
  calls.clear();
  Zano().RightsLevel = 0;
  ScriptedMessages boxes;
  DropFiles(files);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{14});
}

TEST_F(FrameCommands, ClipboardTextIsWrittenAsCp932AndConverted) {
  // Only the slot that hands out the text is filled. The previous seam is kept and put back right
  // after the command, so later tests do not read this text.
  ClipboardSeam old = setClipboardSeam({[] { return QStringLiteral("東京金,20240610,1000\n"); }, {}, {}});
  ConvClipCommand();
  setClipboardSeam(old);
  const std::string name = Env().ConvDir + "ClipBuf0.TXT";
  // Opened in binary so that the comparison sees the bytes as written, the single line feed
  // included, without any newline translation.
  std::ifstream in(nativePath(name), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "東京金,20240610,1000\n"_sj);
  EXPECT_EQ(calls, (std::vector<std::string>{"ConvShow '" + cp932ToUtf8(name) + "' " + D() + " " + D() + " " + D() +
                                             " 0"}));
  // An empty clipboard converts nothing.
  calls.clear();
  old = setClipboardSeam({[] { return QString(); }, {}, {}});
  ConvClipCommand();
  setClipboardSeam(old);
  EXPECT_TRUE(calls.empty());
}

TEST_F(FrameCommands, FileAndStockConversionsGoThroughTheirDialogs) {
  const std::string d = D();
  ConvFileCommand();  // cancelled
  // Until here `chosenFile` was empty, which the recorded dialog answers as a cancel. Once it is
  // set, the dialog returns 1 and fills in 20240601, 20240605 and exit flag 1, which must turn up
  // unchanged in the ConvShow lines.
  chosenFile = "CONV\\A.CSV";
  ConvFileCommand();
  ConvCorpCommand(2);
  // Three commands leave five lines, since the cancelled one records its dialog and no conversion.
  // The file dialog starts with the end at 19700101, the stock dialog with the end at the working
  // date.
  EXPECT_EQ(calls, (std::vector<std::string>{"ConvDateDialog 0 " + d + " " + d + " 19700101",
                                             "ConvDateDialog 0 " + d + " " + d + " 19700101",
                                             "ConvShow 'CONV\\A.CSV' " + d + " 20240601 20240605 1",
                                             "ConvCorpDialog 2 " + d + " " + d + " " + d,
                                             "ConvShow 'CONV\\A.CSV' " + d + " 20240601 20240605 1"}));
}

TEST_F(FrameCommands, RightsSwitch) {
  // Above level 0: message 15, Yes drops to level 0.
  Zano().RightsLevel = 3;
  {
    // The scripted answer lives only in this block, so the level 0 half below runs without it.
    ScriptedMessages boxes({AnsYes});
    RightsSwitch();
    EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{15});
  }
  EXPECT_EQ(Zano().RightsLevel, 0);
  // At level 0: the password dialog in entry mode; cancelled, the level stays.
  std::vector<QString> titles;
  // Returning 0 is Qt's Rejected, so the password dialog counts as cancelled. The handler holds
  // `titles` by reference and must be taken out again before the test ends.
  DialogHandler old = setDialogHandler([&](QDialog& d) {
    titles.push_back(d.windowTitle());
    return 0;
  });
  RightsSwitch();
  setDialogHandler(old);
  EXPECT_EQ(titles, std::vector<QString>{QStringLiteral("パスワードの入力")});
  EXPECT_EQ(Zano().RightsLevel, 0);
}

TEST_F(FrameCommands, MakerPagesOpenOnlyBelowAWebRoot) {
  std::vector<QUrl> opened;
  BrowserOpener old = setBrowserOpener([&](const QUrl& u) {
    opened.push_back(u);
    return true;
  });
  {
    ScriptedMessages boxes;
    OpenMakerPage("~zano/index.html");  // no root yet: said, nothing opened
    EXPECT_EQ(boxes.shown.size(), 1u);
  }
  struct Case {
    const char* url;
    bool valid;
  };
  // Only http and https addresses with a host pass. Another scheme, a user name and password
  // before the host, or no scheme at all is refused.
  for (const Case& c : {Case{"https://example.org/", true}, Case{"http://example.org/a", true},
                        Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                        Case{"https://user:pw@example.org/", false}, Case{"example.org", false}})
    EXPECT_EQ(WebAddressValid(c.url), c.valid) << c.url;
  // RegSave writes under whatever key was set last, so the key has to be chosen before the root is
  // saved.
  Reg().Key = kHttpHostZanoKey;
  Reg().RegSave("https://example.org/root");
  OpenMakerPage("~zano/help/index.html");
  OpenMakerPage("../../elsewhere");
  setBrowserOpener(old);
  // Two pages were asked for, but the path that climbs out with "../" never reached the browser.
  // The page that did is the stored root, a slash and the given path.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "https://example.org/root/~zano/help/index.html");
}

TEST_F(FrameCommands, TheAddressDialogSavesOnlyWebAddresses) {
  // The one-value lists below fill only row 0, so this check first makes sure that row 0 is the
  // web root.
  EXPECT_EQ(HostSetRows().front().key, std::string(kHttpHostZanoKey));
  // HostSetSave answers with the index of the refused row, here 0, or -1 when the values were
  // saved. So 0 is a refusal, not a success.
  EXPECT_EQ(HostSetSave({"ftp://example.org/"}), 0);
  EXPECT_EQ(Reg().RegGet(kHttpHostZanoKey), "");
  EXPECT_EQ(HostSetSave({"https://example.org/zano/"}), -1);
  EXPECT_EQ(Reg().RegGet(kHttpHostZanoKey), "https://example.org/zano/");
  // An empty value is accepted and clears the stored address, which is how a user takes a setting
  // back.
  EXPECT_EQ(HostSetSave({""}), -1);
  EXPECT_EQ(Reg().RegGet(kHttpHostZanoKey), "");
}

TEST_F(FrameCommands, TheAddressDialogChecksEachRowForItsKind) {
  using K = HostSetRow::Kind;
  // A device or folder needs an absolute path. A server needs a host and a port after a colon: 0
  // and 70000 lie outside the TCP port range, and an IPv6 host stands in brackets. An address is
  // the bare form with an "@", without spaces, angle brackets or line breaks, since a line break
  // would begin a new SMTP command.
  const struct {
    K kind;
    const char* value;
    bool valid;
  } cases[] = {
      {K::Device, "/dev/ttyUSB0", true},
      {K::Device, "dev/ttyS0", false},
      {K::Folder, "/home/a/Maildir", true},
      {K::Folder, "~/Maildir", false},
      {K::Folder, "/home/ア/Maildir", true},
      {K::Folder, "/home/h\u00e9\U0001F600/Maildir", false},  // CP932 cannot spell it
      {K::Device, "/dev/serial/by-id/caf\u00e9", false},
      {K::Server, "localhost:587", true},
      {K::Server, "[::1]:25", true},
      {K::Server, "mail.example.jp", false},
      {K::Server, "mail.example.jp:0", false},
      {K::Server, "mail.example.jp:70000", false},
      {K::Server, "a b:25", false},
      {K::Address, "support@example.jp", true},
      {K::Address, "a@b", true},
      {K::Address, "support@example.jp\r\nRCPT TO:<x@y>", false},
      {K::Address, "<support@example.jp>", false},
      {K::Address, "no-at-sign", false},
      {K::Address, "a b@example.jp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(HostSetValid(c.kind, c.value), c.valid);
  }
  // A bad row keeps every row, the good ones too, from being saved.
  std::vector<std::string> values(HostSetRows().size());
  std::size_t smtp = 0, folder = 0;
  // The rows are found by key, so the test does not depend on their order. Rows left empty in
  // `values` do not stop the save.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (HostSetRows()[i].key == std::string("MailSmtp")) smtp = i;
    if (HostSetRows()[i].key == std::string("MailFolder")) folder = i;
  }
  values[folder] = "/home/a/Maildir";
  values[smtp] = "localhost";
  // "localhost" has no port, so the returned index is that of the server row. The folder must
  // still be unsaved, which means that the whole list is checked before the first value is
  // written.
  EXPECT_EQ(HostSetSave(values), static_cast<int>(smtp));
  EXPECT_EQ(Reg().RegGet("MailFolder"), "");
  values[smtp] = "localhost:25";
  EXPECT_EQ(HostSetSave(values), -1);
  EXPECT_EQ(Reg().RegGet("MailFolder"), "/home/a/Maildir");
  EXPECT_EQ(Reg().RegGet("MailSmtp"), "localhost:25");
}

TEST_F(FrameCommands, TheChartProgramStartsInItsOwnFolder) {
  std::vector<ProcessRequest> started;
  ProcessStarter old = setProcessStarter([&](const ProcessRequest& r) {
    started.push_back(r);
    return true;
  });
  InitLinkRec rec;
  rec.item[0].on = true;
  rec.item[0].path = "TOOL\\NETDE.EXE";
  // StartNetDeChart takes the program from item 0 of this link record, so the record must be
  // stored before the first start.
  ASSERT_TRUE(InitLinkWrite(2, rec));
  StartNetDeChart();  // the program file is missing: nothing
  EXPECT_TRUE(started.empty());
  store->write("TOOL\\NETDE.EXE", "x");
  // The current folder is noted before the start and compared at the end. The program's folder has
  // to travel in the request, because changing this process's own folder would shift every
  // relative path.
  const auto cwd = std::filesystem::current_path();
  StartNetDeChart();
  setProcessStarter(old);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(started[0].program.endsWith("TOOL/NETDE.EXE")) << started[0].program.toStdString();
  EXPECT_TRUE(started[0].workingDirectory.endsWith("TOOL")) << started[0].workingDirectory.toStdString();
  EXPECT_TRUE(started[0].arguments.isEmpty());
  EXPECT_EQ(std::filesystem::current_path(), cwd);
}

// With no browser or program to take them, the help, the maker's pages and the chart
// program say so and name the file or address, so the user can open it by hand; the
// command is not dropped in silence.
TEST_F(FrameCommands, HelpPagesAndProgramsThatCannotOpenSaySoWithTheirPlace) {
  store->write("ZANO-WIN.HTM", "<html></html>");
  store->write("TOOL\\NETDE.EXE", "x");
  Reg().Key = kHttpHostZanoKey;
  Reg().RegSave("https://example.org/root");
  InitLinkRec rec;
  rec.item[0].on = true;
  rec.item[0].path = "TOOL\\NETDE.EXE";
  ASSERT_TRUE(InitLinkWrite(2, rec));
  // Both seams count the attempt and then fail. A count of exactly 1 proves that the message comes
  // from a failed opening; a file found missing beforehand would leave the count at 0.
  int tried = 0;
  const BrowserOpener oldBrowser = setBrowserOpener([&](const QUrl&) {
    ++tried;
    return false;
  });
  const ProcessStarter oldStarter = setProcessStarter([&](const ProcessRequest&) {
    ++tried;
    return false;
  });
  const QString help = QString::fromStdString(std::filesystem::absolute(store->path("ZANO-WIN.HTM")).string());
  const QString tool = QString::fromStdString(std::filesystem::absolute(store->path("TOOL\\NETDE.EXE")).string());
  const struct {
    const char* what;
    std::function<void()> run;
    QString said;
  } cases[] = {
      {"ﾍﾙﾌﾟ → 目次", [] { OpenHelp(""); }, help},
      {"ﾍﾙﾌﾟ → キーワードで検索", [] { OpenHelp("index"); }, help},
      {"ザノ ﾎｰﾑ ﾍﾟｰｼﾞ", [] { OpenMakerPage("~zano/index.html"); },
       QStringLiteral("https://example.org/root/~zano/index.html")},
      {"ＮｅｔＤｅチャート", [] { StartNetDeChart(); }, tool},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tried = 0;
    ScriptedMessages boxes;
    c.run();
    EXPECT_EQ(tried, 1);
    // An ASSERT, because the next checks index the first box and must not run on an empty list.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(c.said)) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("ませんでした"))) << boxes.shown[0].text.toStdString();
  }
  // Opened, nothing is said.
  setBrowserOpener([](const QUrl&) { return true; });
  {
    ScriptedMessages boxes;
    OpenHelp("");
    EXPECT_TRUE(boxes.shown.empty());
  }
  setProcessStarter(oldStarter);
  // `oldBrowser` was taken before the first replacement. The second setBrowserOpener call drops
  // its return value, so this still puts back the opener from before the test.
  setBrowserOpener(oldBrowser);
}

// With `makeWindows` on, the openers return real widgets, so the groups have something to keep and
// to close. Each closing then shows up in `calls`.
class GroupMenus : public FrameCommands {
 protected:
  void SetUp() override {
    FrameCommands::SetUp();
    makeWindows = true;
  }
  // The codes of category 3 run together, four characters each: 13 codes in 52 characters. The
  // single-window openers get this text whole, with the codes the master does not know still in
  // it.
  const std::string metals = "PP11PP12PP13PP14PP15PP16PP18PP19GM61GM63GM64GM65MT87";
};

TEST_F(GroupMenus, MultiWindowOpensOneWindowPerTradingProductAndSwitchingClosesThem) {
  const std::string d = D();
  ZanoFrame().MultiGrph = true;
  GroupCategory(GroupGrph, 3);  // 貴金属
  // The numbers before the date are master records. PP14 is 6 because CN07 and GS01 hold records 4
  // and 5.
  const std::vector<std::string> opened = {"GrphShow 1 0 'PP11' 0 1 " + d + " 3 -1",
                                           "GrphShow 1 0 'PP12' 0 2 " + d + " 1 2",
                                           "GrphShow 1 0 'PP14' 0 6 " + d + " 1 2"};
  EXPECT_EQ(calls, opened);  // PP13 trades no month; the rest are unknown
  EXPECT_EQ(Groups()[GroupGrph].checked, 3);

  // Switching to ゴム closes 貴金属's windows first (its codes open nothing here).
  calls.clear();
  GroupCategory(GroupGrph, 6);
  std::vector<std::string> closed;
  // A test window logs "Close " and the line that opened it, so the expected list also fixes the
  // order: the windows close in the order they were opened.
  for (const std::string& c : opened) closed.push_back("Close " + c);
  EXPECT_EQ(calls, closed);
  EXPECT_EQ(Groups()[GroupGrph].checked, 6);
  // Unchecking closes the group's windows and opens nothing.
  calls.clear();
  // Choosing the checked category again unchecks it. No closing is recorded, since category 6 had
  // opened no window.
  GroupCategory(GroupGrph, 6);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Groups()[GroupGrph].checked, 0);
}

TEST_F(GroupMenus, SingleWindowKinds) {
  const std::string d = D();
  struct Case {
    int group;
    int hostMode;
    std::string call;
  };
  // The host mode changes two of the kinds: GrphShow carries it as its host argument, 1 in the
  // first row, and the list menu at -1 calls ListLineShow in place of ListShow.
  const Case cases[] = {
      {GroupGrph, 1, "GrphShow 1 0 '" + metals + "' 1 1 " + d + " 3 -1"},
      {GroupSort, 0, "SortShow 1 0 '" + metals + "' 1 " + d + " 3 -1"},
      {GroupList, 0, "ListShow 1 '" + metals + "' 1 " + d + " 3"},
      {GroupList, -1, "ListLineShow 1 '" + metals + "' 1 " + d + " 3 4 1"},  // 接続
      {GroupRegs, 0, "RegsShow 1 '" + metals + "' 1 " + d + " 3"},
      {GroupRate, 0, "RateShow '" + metals + "' 1 " + d},
  };
  for (const Case& c : cases) {
    // The groups forget the previous case's windows first and `calls` is cleared after that, so no
    // line from the reset can get into the comparison.
    ResetGroups();
    calls.clear();
    ZanoFrame().HostMode = c.hostMode;
    GroupCategory(c.group, 3);
    EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.call;
    EXPECT_TRUE(Groups()[static_cast<std::size_t>(c.group)].windows[0]) << c.call;
  }
}

TEST_F(GroupMenus, NewsMenuUsesItsOwnCodes) {
  const std::string d = D();
  GroupCategory(GroupInfo, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowFrame", "InfoShow 1 'CN07GN61' " + d}));
  calls.clear();
  ZanoFrame().MultiInfo = true;
  // With several windows allowed, the codes are looked up one by one and only CN07 is left. The
  // single-window call above passes both codes unchecked.
  GroupCategory(GroupInfo, 3);  // GN61 is not in the product table
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowFrame", "InfoShow 1 'CN07' " + d}));
  EXPECT_EQ(NewsCodes(14), "");
}

TEST_F(GroupMenus, DetailMultiGateAndBusy) {
  GroupDetail(GroupSort);
  // The detail entry of the sort menu selects main mode 6, the mode whose opener is SortShow.
  EXPECT_EQ(ZanoFrame().MainMode, 6);
  EXPECT_TRUE(GroupMulti(GroupList));
  EXPECT_TRUE(ZanoFrame().MultiList);
  EXPECT_EQ(Reg().RegGet("Zano.MenuListLine"), "True");
  // A click while the group's windows open or close does nothing.
  Groups()[GroupGrph].busy = true;
  EXPECT_FALSE(GroupCategory(GroupGrph, 3));
  EXPECT_TRUE(calls.empty());
  // The entry and settings menus are gated at level 0.
  Zano().RightsLevel = 0;
  ScriptedMessages boxes;
  EXPECT_TRUE(GroupGated(GroupRegs));
  EXPECT_TRUE(GroupGated(GroupRate));
  EXPECT_FALSE(GroupGated(GroupGrph));
  // Two gated menus give two boxes with message 14, and the chart menu adds none.
  EXPECT_EQ(Numbers(boxes.shown), (std::vector<int>{14, 14}));
}

}  // namespace
