// The keyboard product menu: typing, the cursor, marks, the state keys, and the windows
// its commands open (every opener records its call instead of opening anything).
#include "../FrameFixture.h"

#include "Picture.h"
#include "Seams.h"
#include "main/FrameCommands.h"
#include "menu/MenuFiles.h"
#include "menu/ProcMENU.h"
#include "screen/KeyCodes.h"

#include <QDialog>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

// Records of the menu's master beyond those of the frame's master (1 .. 6).
constexpr int kOption = 7;      // OP01, trade kind "2", one month
constexpr int kNews2 = 8;       // CN13, a second news item
constexpr int kGroup1 = 9;      // 1XXX, a stock group
constexpr int kGroup7 = 10;     // 7XXX, a stock group
constexpr int kFutures = 11;    // PP15, one month
constexpr int kBlank = 12;      // an empty place
constexpr int kNewsLabelled = 13;  // label 金市, code CN21, a news item
constexpr int kSpecial = 21;    // first special item, page 1
// The code at index i sits in slot kSpecial + i, so "$$20", index 5, is slot 26. A code inserted
// in the middle would move the later ones and break the kSpecial + 5 used further down.
const char* const kSpecials[] = {"$$10", "$$11", "$$13", "$$18", "$$19", "$$20", "$$22", "$$23", "$$50", "$$51"};

// The trade date as text, ready to be joined into the call strings that the tests expect.
const std::string D = std::to_string(kTradeDate);

// Sets up a store with 400 master records and 20 menu pages and puts recorders in the opener
// table, but leaves the menu unbuilt until a test first calls Menu() or Go(). What a key opens can
// then be checked as plain strings in calls.
class ProductMenu : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    WriteMaster(400);
    const std::vector<MonthEntry> one = {{20240600, 20230601, 20240625}};
    store->writeMonths("OP01", one);
    store->writeMonths("PP15", one);
    // A page has 20 places, so 20 pages cover the 400 records.
    WritePages(20);
    // The table is loaded from the store, so the master has to be written before this; any other
    // count ends the set-up here.
    ASSERT_EQ(CodeTableLoad(false), 400);

    OpenerTable& t = Openers();
    // A call becomes one line of its arguments in order, parted by blanks: "ContShow 1 1 0 7 ..."
    // is level 1, function 1, codes 0, record 7.
    t.Sheets.ContShow = [this](int level, int function, int codes, int rec, int date, int tuki, int selected) {
      calls.push_back("ContShow " + std::to_string(level) + " " + std::to_string(function) + " " +
                      std::to_string(codes) + " " + std::to_string(rec) + " " + std::to_string(date) + " " +
                      std::to_string(tuki) + " " + std::to_string(selected));
    };
    t.Core.FormSeekCorp = [this](const std::string& start) { calls.push_back("FormSeekCorp '" + start + "'"); };
    // hostAnswer is read when the dialog is called, not when the lambda is made, so a test can
    // change the answer between two keys.
    t.Parts.HostDialog = [this] {
      calls.push_back("HostDialog");
      return hostAnswer;
    };
    // Expected GrphShow strings contain the host mode, so it is taken from the frame instead of
    // being written as a fixed number.
    host = std::to_string(ZanoFrame().HostMode);
  }

  // Place n of the menu is master[n - 1], which is why the constants are lowered by one below. The
  // order of the list fixes the slot constants, so a further product belongs after the last one,
  // where seven empty places are left before the specials.
  void WriteMaster(int records) {
    std::vector<CodeEntry> master = {
        CodeEntry::Product("1", "PP11", "東京金"_sj),   CodeEntry::Product("1", "PP12", "東京銀"_sj),
        CodeEntry::Product("1", "PP13", "東京白金"_sj), CodeEntry::Product("8", "CN07", "貴金属市況"_sj),
        CodeEntry::Product("1", "GS01", "金銀"_sj),     CodeEntry::Product("1", "PP14", "東京ﾊﾟﾗｼﾞｳﾑ"_sj),
        CodeEntry::Product("1", "OP01", "金ｵﾌﾟｼｮﾝ"_sj), CodeEntry::Product("8", "CN13", "穀物市況"_sj),
        CodeEntry::Product("4", "1XXX", "株式1000"_sj), CodeEntry::Product("4", "7XXX", "株式7000"_sj),
        CodeEntry::Product("1", "PP15", "東京ゴム"_sj),  CodeEntry(),
        CodeEntry::Product("8", "CN21", "金市況"_sj)};
    // This label differs from the code CN21, so the Enter test can tell which of the two reaches
    // InfoShow.
    master[kNewsLabelled - 1].label = "金市"_sj;
    master[kLabelled - 1].label = "金銀"_sj;
    // Two four-character codes run together; InfoShow is expected to get the whole string.
    master[kPalladium - 1].news = "CN07CN13";
    // Trade "2" gives this product mark kind 2, while the futures below get kind 1.
    master[kOption - 1].trade = "2";
    // The list has 13 entries at this point; growing it to 20 with empty ones puts the first
    // special at slot 21.
    master.resize(kSpecial - 1);
    for (const char* code : kSpecials) master.push_back(CodeEntry::Product("0", code, code));
    store->writeMaster(master, records);
  }

  // A record is 20 characters and a line end, 22 bytes in all; the padding keeps the records
  // equally long.
  void WritePages(int count) {
    std::string bytes;
    for (int p = 0; p < count; ++p) {
      std::string rec = "Page " + std::to_string(p + 1);
      rec.resize(20, ' ');
      bytes += rec + "\r\n";
    }
    store->write(Env().MenuDir + "MENU0000.DEF", bytes);
  }

  // Built on first use, so a test can set the rights level, the frame's mode or stored files
  // beforehand. After menu.reset() the next call builds a new menu from the state of that moment.
  ProcMENU& Menu() {
    if (!menu) {
      menu = std::make_unique<ProcMENU>(fun, msg);
      menu->Load();
      menu->MenuGot(Zano().TradeDate);
    }
    return *menu;
  }
  // The cursor onto a slot, as a click on another item puts it there.
  void Go(int slot) {
    ProcMENU& m = Menu();
    // The places of a page run in two columns, so row 2, column 1 gives index 2, the zero-based
    // position on the page that ItemClick takes.
    const MenuPlace p = MenuPlaceOf(slot);
    if (p.page != m.page) m.PageClick(p.page);
    const int index = (p.row - 1) * 2 + p.column - 1;
    // A click on the item that already has the cursor acts like Enter, so it is left out when the
    // cursor is there already.
    if (m.CursorSlot() != slot) m.ItemClick(index);
    ASSERT_EQ(m.CursorSlot(), slot);
  }
  // Each character pushes the four cells one to the left, so four characters replace the label
  // that stood there, and an empty text leaves it as it is.
  void Type(const std::string& text) {
    for (char c : text) Menu().MenuKey(c);
  }
  // Reads the four cells back from the message screen, so the tests check what is drawn and not
  // just the typedCode field.
  std::string Typed() const { return msg.RowText(1).substr(61, 4); }
  // Element 0 counts the marked products; element n holds the place of slot n in the selection, or
  // 0 when it is not marked.
  std::vector<std::int16_t>& Marks() { return Codes().CodeMarks; }

  // The numbered messages shown, in order.
  static std::vector<int> Said(const ScriptedMessages& boxes) {
    std::vector<int> out;
    for (const MessageRequest& r : boxes.shown) {
      // A text that fits none of the listed numbers is recorded as 0, so an unexpected box still
      // makes the comparison fail.
      int found = 0;
      // Only the first eight characters are compared, so the rest of a message may vary. The
      // search does not stop at a hit: if two messages began alike, the later number would win.
      for (int n : {14, 15, 16, 17, 203})
        if (r.text.startsWith(MessageText(n).left(8))) found = n;
      out.push_back(found);
    }
    return out;
  }

  // The order of these members matters: the screens refer to the pictures and the menu is given
  // the screens, so each is built after what it uses. Destruction runs in reverse and takes the
  // menu first.
  Picture funPicture{560, 14}, msgPicture{560, 14};
  CellScreen fun{funPicture}, msg{msgPicture};
  std::unique_ptr<ProcMENU> menu;
  int hostAnswer = 0;
  std::string host;
};

TEST_F(ProductMenu, TheCursorItemShowsItsMemoOrItsNews) {
  std::string memoText;
  // Twelve lines are written to show that the memo stops after the tenth.
  for (int i = 1; i <= 12; ++i) memoText += "行" + std::to_string(i) + "\r\n";
  store->write(MemoFile(kGold), utf8ToCp932(memoText));
  // The folder is named by the news code and the file name begins with the date; the first line of
  // a file becomes its title.
  store->write(Env().InfoDir + "CN07\\20240607.001", "金が上昇\r\n本文\r\n"_sj);
  store->write(Env().InfoDir + "CN07\\20240610.002", "銀が下落\r\n"_sj);
  Go(kGold);
  ASSERT_EQ(Menu().memo.size(), 10u);
  EXPECT_EQ(Menu().memo[9], "行10"_sj);

  // Moving with Ctrl held passes over the news folder.
  Go(kNews - 1);
  Menu().MenuKey(KeyCodes.Right, 16);
  EXPECT_TRUE(Menu().memo.empty());
  // One step back and one forward without Ctrl lands on the same item, and this time its news is
  // listed.
  Menu().MenuKey(KeyCodes.Left);
  Menu().MenuKey(KeyCodes.Right);
  // The newest news comes first, each line with a six-digit date and the title.
  EXPECT_EQ(Menu().memo, (std::vector<std::string>{"240610  銀が下落"_sj, "240607  金が上昇"_sj}));
  // Both rows are asked for, the second one first, yet list1 keeps the order of the news list. An
  // item gives its code and date, a "*", its title and body lines, and a closing "*".
  EXPECT_TRUE(Menu().NewsChoose({1, 0}));
  EXPECT_EQ(Menu().list1, (std::vector<std::string>{"(CN07)240610", "*", "銀が下落"_sj, "*", "(CN07)240607", "*",
                                                    "金が上昇"_sj, "本文"_sj, "*"}));
  // Choosing no row at all is answered with false.
  EXPECT_FALSE(Menu().NewsChoose({}));
}

TEST_F(ProductMenu, SelectionsAreSavedChosenAndRemoved) {
  store->write(Env().MenuDir + "MENU-001.DEF", "なし\r\n"_sj);
  // Silver is marked before gold, so the places run against the slot numbers and a mix-up of the
  // two would show.
  for (int slot : {kSilver, kGold}) {
    Go(slot);
    Menu().MenuKey(' ');
  }
  ASSERT_EQ(Menu().selections, std::vector<std::string>{"なし"_sj});
  {
    ScriptedMessages boxes;
    // The trailing blanks are dropped: the file and the list below carry the bare name.
    EXPECT_EQ(Menu().SelectionSave("金銀  "_sj), 1);
    EXPECT_EQ(Menu().SelectionSave("なし"_sj), -1);  // the program's own entry is never written over
    EXPECT_EQ(Menu().SelectionSave("  "), -1);
    EXPECT_EQ(boxes.shown.size(), 1u);
  }
  EXPECT_EQ(store->read(Env().MenuDir + "MENU-001.DEF"), "なし\r\n"_sj);
  // After the name come pairs of four-character numbers, which tie slot 1 to place 2 and slot 2 to
  // place 1.
  EXPECT_EQ(store->read(Env().MenuDir + "MENU-002.DEF"), "金銀\r\n   1   2\r\n   2   1\r\n"_sj);
  EXPECT_EQ(Menu().selections, (std::vector<std::string>{"なし"_sj, "金銀"_sj}));

  Menu().SelectionChoose(0);  // なし clears the selection
  EXPECT_EQ(Marks()[0], 0);
  Menu().SelectionChoose(1);
  // Choosing the entry brings back the count and the original places, not just the set of marked
  // products.
  EXPECT_EQ((std::vector<int>{Marks()[0], Marks()[kGold], Marks()[kSilver]}), (std::vector<int>{2, 2, 1}));
  // From column 25 the caption of a marked item shows its place in four digits; an unmarked one
  // shows its code there.
  EXPECT_EQ(Menu().items[kGold - 1].caption.substr(25), "0002");

  {
    // The two answers serve the two calls in turn: Cancel keeps the entry and gives -1, OK removes
    // it and gives 0.
    ScriptedMessages boxes({AnsCancel, AnsOk});
    EXPECT_EQ(Menu().SelectionRemove("金銀"_sj), -1);
    EXPECT_EQ(Menu().SelectionRemove("金銀"_sj), 0);
  }
  EXPECT_EQ(Menu().selections, std::vector<std::string>{"なし"_sj});
  EXPECT_FALSE(std::filesystem::exists(store->path(Env().MenuDir + "MENU-002.DEF")));
  // Removing the entry also clears the marks that it had set.
  EXPECT_EQ(Marks()[0], 0);
}

TEST_F(ProductMenu, TypedCharactersShiftThroughTheFourCells) {
  Go(kFutures);
  struct Step {
    int key;
    const char* shown;
  };
  ASSERT_EQ(Typed(), "PP15");
  // A character enters at the right in upper case and pushes the first one out. BS and Delete act
  // alike here: the text moves right and a blank enters at the left, so "R02X" becomes " R02".
  for (const Step& s : {Step{'g', "P15G"}, Step{'r', "15GR"}, Step{'0', "5GR0"}, Step{'2', "GR02"},
                        Step{'x', "R02X"}, Step{KeyCodes.BS, " R02"}, Step{KeyCodes.Delete, "  R0"}}) {
    Menu().MenuKey(s.key);
    EXPECT_EQ(Typed(), s.shown);
    EXPECT_EQ(Menu().typedCode, s.shown);
  }
  // Any other key shows the cursor item's label again.
  Menu().MenuKey(KeyCodes.Right);
  // Slot 12 is the empty place, so its label fills the cells with four blanks.
  EXPECT_EQ(Menu().CursorSlot(), kBlank);
  EXPECT_EQ(Typed(), "    ");
}

TEST_F(ProductMenu, TheCursorWrapsInsideTheShownPages) {
  struct Case {
    int from, key, to;
  };
  // Left and Right move by 1 and Up and Down by 2, round the 400 places: Up from 1 gives 399. The
  // page keys land on the first place of a page, so PageDown from 385 on the last page gives 1,
  // and PageUp from 1 gives 381.
  for (const Case& c : {Case{1, KeyCodes.Right, 2}, Case{2, KeyCodes.Right, 3}, Case{20, ']', 21},
                        Case{400, KeyCodes.Right, 1}, Case{1, KeyCodes.Left, 400}, Case{1, KeyCodes.Up, 399},
                        Case{19, KeyCodes.Down, 21}, Case{385, KeyCodes.PageDown, 1}, Case{1, KeyCodes.PageUp, 381},
                        Case{25, '@', 41}}) {
    Go(c.from);
    Menu().MenuKey(c.key);
    EXPECT_EQ(Menu().CursorSlot(), c.to) << c.from << " key " << c.key;
  }
}

TEST_F(ProductMenu, MarksFollowTheKindOfTheFirstMarkedProduct) {
  Go(kOption);
  // The blank key marks the cursor item and then moves the cursor on by one, which is why the
  // tests call Go before each mark.
  Menu().MenuKey(' ');
  EXPECT_EQ(Menu().markKind, 2);
  EXPECT_EQ(Marks()[kOption], 1);
  EXPECT_EQ(Menu().CursorSlot(), kOption + 1);
  // Futures after an option are passed over; the cursor still moves.
  Go(kFutures);
  // Kind 2 is already set, so a product of kind 1 is refused without a message and the count stays
  // at 1.
  Menu().MenuKey(' ');
  EXPECT_EQ(Marks()[kFutures], 0);
  EXPECT_EQ(Menu().CursorSlot(), kFutures + 1);
  EXPECT_EQ(Marks()[0], 1);
  Menu().Close();  // clears the selection
  // With the last mark gone the kind returns to 0, and the next marked product is free to set it
  // again.
  EXPECT_EQ(Menu().markKind, 0);
  EXPECT_EQ(Marks()[kOption], 0);

  // A stock group is never marked and does not choose the kind.
  Go(kGroup1);
  Menu().MenuKey(' ');
  EXPECT_EQ(Marks()[kGroup1], 0);
  EXPECT_EQ(Menu().markKind, 0);

  // Four futures, then place 2 taken away: the later places close up.
  for (int slot : {kGold, kSilver, kLabelled, kPalladium}) {
    // The four get places 1 to 4 in this order.
    Go(slot);
    Menu().MenuKey(' ');
  }
  EXPECT_EQ(Menu().markKind, 1);
  Go(kSilver);
  // A second blank key on a marked item takes it out: GS01 falls from place 3 to 2 and PP14 from 4
  // to 3, while gold keeps 1.
  Menu().MenuKey(' ');
  EXPECT_EQ((std::vector<int>{Marks()[0], Marks()[kGold], Marks()[kSilver], Marks()[kLabelled], Marks()[kPalladium]}),
            (std::vector<int>{3, 1, 0, 2, 3}));
  EXPECT_TRUE(Menu().items[kLabelled - 1].marked);
  EXPECT_EQ(Menu().items[kLabelled - 1].caption.substr(25), "0002");
  EXPECT_EQ(Menu().items[kSilver - 1].caption.substr(25), "PP12");
}

TEST_F(ProductMenu, ModesSkipTheLockedOnesAtLevelZero) {
  struct Case {
    int level, from, shift, to;
  };
  // Shift state 1 walks backwards. At level 0 modes 3 and 4 are passed over, so 2 goes to 5 and 5
  // back to 2, while level 1 stops at both. The ends meet: 6 goes to 1 and 1 back to 6.
  for (const Case& c : {Case{0, 2, 0, 5}, Case{0, 5, 1, 2}, Case{1, 2, 0, 3}, Case{1, 5, 1, 4}, Case{0, 6, 0, 1},
                        Case{0, 1, 1, 6}}) {
    Zano().RightsLevel = c.level;
    Menu().mode = c.from;
    Menu().MenuKey(KeyCodes.F1, c.shift);
    EXPECT_EQ(Menu().mode, c.to) << c.level << " " << c.from;
    // The frame keeps a copy of the mode, and a menu built later starts from it.
    EXPECT_EQ(ZanoFrame().MainMode, c.to);
  }
  // The last case ended in mode 6, so its name must stand at column 5 of the message row.
  EXPECT_EQ(msg.RowText(1).substr(5, 4), MenuModeName(6));
}

TEST_F(ProductMenu, F9ChangesTheBlockOnlyWhenThereAreTwo) {
  {
    // 400 records fill a single block, so F9 answers with message 16 and the block stays as it is.
    ScriptedMessages boxes({AnsOk});
    Menu().MenuKey(KeyCodes.F9);
    EXPECT_EQ(Said(boxes), std::vector<int>{16});
  }
  EXPECT_EQ(Menu().block, 1);

  // The old menu is dropped first, so that the Go below builds one on the 800 records and 40
  // pages.
  menu.reset();
  WriteMaster(800);
  WritePages(40);
  ASSERT_EQ(CodeTableLoad(false), 800);
  Go(45);
  ScriptedMessages boxes;
  Menu().MenuKey(KeyCodes.F9);
  EXPECT_EQ(Menu().block, 2);
  // The cursor goes to the first place of the new block, 401, and does not keep its distance from
  // the start, which would give 445.
  EXPECT_EQ(Menu().CursorSlot(), 401);
  Menu().MenuKey(KeyCodes.F9);
  EXPECT_EQ(Menu().CursorSlot(), 1);  // last block to first
  Menu().MenuKey(KeyCodes.F9, 16);
  EXPECT_EQ(Menu().block, 2);  // Ctrl: the previous block, first to last
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ProductMenu, CloseClearsASelectionBeforeItAsks) {
  Go(kGold);
  Menu().MenuKey(' ');
  {
    ScriptedMessages boxes;
    // With something marked, Close just clears the marks, so no answer is scripted here.
    Menu().Close();
    EXPECT_TRUE(boxes.shown.empty());
  }
  EXPECT_EQ(Marks()[0], 0);
  EXPECT_EQ(Marks()[kGold], 0);
  {
    // Cancel leaves the menu open and No closes it. Neither calls CloseFrame, as the single entry
    // in calls at the end shows.
    ScriptedMessages boxes({AnsCancel, AnsNo});
    Menu().Close();
    EXPECT_FALSE(Menu().closed);
    Menu().Close();
    EXPECT_EQ(Said(boxes), (std::vector<int>{203, 203}));
  }
  EXPECT_TRUE(Menu().closed);
  // Yes is the answer that reaches CloseFrame.
  ScriptedMessages boxes({AnsYes});
  Menu().Close();
  EXPECT_EQ(calls, std::vector<std::string>{"CloseFrame"});
}

TEST_F(ProductMenu, EnterOpensTheWindowOfTheModeForTheTarget) {
  struct Case {
    int cursor, mode;
    const char* typed;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {kOption, 1, "", {"ContShow 1 1 0 7 " + D + " 1 0"}},
      {kOption, 6, "", {"SortShow 1 0 '' 7 " + D + " 1 2"}},
      {kGold, 1, "", {"GrphShow 1 0 '' " + host + " 1 " + D + " 3 -1"}},
      {kSilver, 2, "", {"ListShow 1 '' 2 " + D + " 1"}},
      {kSilver, 3, "", {"RegsShow 1 '' 2 " + D + " 1"}},
      {kSilver, 4, "", {"RateShow '' 2 " + D}},
      {kPlatinum, 1, "", {}},  // no month trades
      {kNews, 1, "", {"InfoShow 1 'CN07' " + D}},
      {kNewsLabelled, 1, "", {"InfoShow 1 '金市' " + D}},  // its label became its code, still the cursor item
      {kPalladium, 5, "", {"InfoShow 1 'CN07CN13' " + D}},
      {kGold, 2, "pp12", {"ListShow 1 '' 2 " + D + " 1"}},  // a typed code wins over the cursor
      {kGold, 1, "gs01", {"GrphShow 1 0 '' " + host + " 5 " + D + " 1 2"}},
      {kGold, 4, "9999", {}},  // a stock code without a record or prices: no target
      {kGold, 1, "1xxx", {"FormSeekCorp '1000'"}},
      {kGroup1, 2, "", {"FormSeekCorp '1000'"}},
  };
  for (const Case& c : cases) {
    // Each case is compared with its own calls alone, so those of the case before must go.
    calls.clear();
    // Moving the cursor shows the new item's label in the four cells, so the typing has to come
    // after it.
    Go(c.cursor);
    Menu().mode = c.mode;
    Type(c.typed);
    Menu().MenuKey(13);
    EXPECT_EQ(calls, c.expected) << c.cursor << " mode " << c.mode << " typed " << c.typed;
  }
  // A command leaves the resolved code shown.
  EXPECT_EQ(Typed(), "1XXX");
}

TEST_F(ProductMenu, ASelectionOpensOnItsFirstPlace) {
  for (int slot : {kPalladium, kGold, kSilver}) {
    // Palladium is marked first, so record 6 opens although the cursor then stands on record 3.
    Go(slot);
    Menu().MenuKey(' ');
  }
  Go(kPlatinum);
  Menu().mode = 1;
  Menu().MenuKey(13);
  EXPECT_EQ(calls, std::vector<std::string>{"GrphShow 1 0 '' " + host + " 6 " + D + " 1 2"});
  // The futures must be cleared first, or news items, being of kind 8, would be refused.
  Menu().Close();

  // News items: their codes joined in the order of their places.
  calls.clear();
  for (int slot : {kNews2, kNews}) {
    Go(slot);
    Menu().MenuKey(' ');
  }
  EXPECT_EQ(Menu().markKind, 8);
  // The cursor is moved to gold to show that the marked news, and not the cursor item, decides
  // what opens.
  Go(kGold);
  Menu().MenuKey(13);
  EXPECT_EQ(calls, std::vector<std::string>{"InfoShow 1 'CN13CN07' " + D});
}

TEST_F(ProductMenu, AStockWithPricesButNoRecordOpensOnItsGroup) {
  // The file name joins code 7203 and year 2024 under the folder of its group. Without such a file
  // a typed stock code has no target, as "9999" shows in the Enter test.
  store->write(Env().CorpDir + "7000\\72032024.DBF", std::string(64, '\0'));
  Go(kGold);
  Menu().mode = 1;
  Type("7203");
  Menu().MenuKey(13);
  EXPECT_EQ(calls, std::vector<std::string>{"GrphShow 1 0 '' " + host + " 10 " + D + " 1 2"});
  // The group's record 10 stands in for the stock: the second half of its key takes the typed
  // code.
  EXPECT_EQ(Codes().CodeKeys[kGroup7].substr(4, 4), "7203");
  EXPECT_EQ(Typed(), "7203");
}

TEST_F(ProductMenu, SpecialItemsReachTheirWindows) {
  Reg().Key = kHttpHostZanoKey;
  Reg().RegSave("https://example.org/root");
  chosenFile = "CONV\\A.CSV";
  std::vector<std::string> browsed;
  // Both handlers capture local variables by reference, so the former ones must be put back before
  // the test returns.
  BrowserOpener oldBrowser = setBrowserOpener([&](const QUrl& u) {
    browsed.push_back(u.toString().toStdString());
    return true;
  });
  // Modal dialogs are cancelled and recorded by their titles.
  DialogHandler oldDialogs = setDialogHandler([&](QDialog& d) {
    // The 0 returned stands for a cancelled dialog, which is why the password change further down
    // leaves the level at 2.
    calls.push_back("Dialog " + d.windowTitle().toStdString());
    return 0;
  });
  struct Case {
    const char* code;
    int level;
    std::vector<std::string> expected;
    std::vector<int> said;
  };
  const Case cases[] = {
      {"$$11", 1, {"BbsAccess 1 " + D}, {}},
      {"$$13", 1, {"CalcShow 0 1 " + D}, {}},
      {"$$18", 0, {"CalcShow 5 0 " + D}, {}},
      {"$$19", 1, {"FormFile"}, {}},
      {"$$19", 0, {}, {14}},
      {"$$20", 0, {"HostDialog"}, {}},
      {"$$22", 1, {"ConvDateDialog 0 " + D + " " + D + " 19700101", "ConvShow 'CONV\\A.CSV' " + D + " 20240601 20240605 1"}, {}},
      {"$$22", 0, {}, {14}},
      {"$$23", 1, {"Dialog 開く"}, {}},
      {"$$23", 0, {}, {14}},
      {"$$50", 0, {}, {}},
      {"$$51", 0, {"MailShow"}, {}},
  };
  int slot = 0;
  for (const Case& c : cases) {
    // Turns the code into its slot: "$$13" has index 2 and gives slot 23.
    for (int i = 0; i < static_cast<int>(std::size(kSpecials)); ++i)
      if (std::string(kSpecials[i]) == c.code) slot = kSpecial + i;
    calls.clear();
    Zano().RightsLevel = c.level;
    Go(slot);
    ScriptedMessages boxes({AnsOk});
    Menu().MenuKey(13);
    EXPECT_EQ(calls, c.expected) << c.code << " level " << c.level;
    EXPECT_EQ(Said(boxes), c.said) << c.code << " level " << c.level;
  }
  // Across the whole table one address was opened, made of the saved root and a fixed tail; the
  // "$$50" row records no call of its own.
  EXPECT_EQ(browsed, std::vector<std::string>{"https://example.org/root/~zano/index.html"});

  // Rights: entry at level 0, change above it.
  calls.clear();
  Zano().RightsLevel = 0;
  Go(kSpecial);
  Menu().MenuKey(13);
  Zano().RightsLevel = 2;
  Menu().MenuKey(13);
  EXPECT_EQ(calls, (std::vector<std::string>{"Dialog パスワードの入力", "Dialog パスワードの変更"}));
  EXPECT_EQ(Zano().RightsLevel, 2);

  // A host switch that took the menu away ends the key at once.
  Go(kSpecial + 5);
  // Slot 26 is "$$20". An answer of 1 means the menu was taken away, so ran stays false; with 0
  // the key runs to its end.
  hostAnswer = 1;
  Menu().MenuKey(13);
  EXPECT_FALSE(Menu().ran);
  hostAnswer = 0;
  Menu().MenuKey(13);
  EXPECT_TRUE(Menu().ran);

  setDialogHandler(oldDialogs);
  setBrowserOpener(oldBrowser);
}

TEST_F(ProductMenu, EntryAndSettingsAreRefusedAtLevelZeroHoweverReached) {
  Zano().RightsLevel = 0;
  Zano().LoginLevel = 3;
  Menu();
  EXPECT_EQ(Zano().RightsLevel, 0);  // the lock survives opening the menu
  struct Case {
    const char* how;
    int mode, key;
  };
  // Key 0 stands for a mouse click. The modes are set directly, as F1 would pass over 3 and 4 at
  // this level.
  for (const Case& c : {Case{"F4", 1, KeyCodes.F4}, Case{"F5", 1, KeyCodes.F5}, Case{"Enter 入力", 3, 13},
                        Case{"Enter 設定", 4, 13}, Case{"click 入力", 3, 0}, Case{"F6", 1, KeyCodes.F6}}) {
    Go(kSilver);
    Menu().mode = c.mode;
    ScriptedMessages boxes({AnsOk});
    if (c.key == 0)
      Menu().ItemClick(kSilver - 1);
    else
      Menu().MenuKey(c.key);
    EXPECT_EQ(Said(boxes), std::vector<int>{14}) << c.how;
  }
  EXPECT_TRUE(calls.empty());

  // Opening the menu never raises the level.
  struct Levels {
    int rights, login, after;
  };
  // Opening the menu leaves the lower of the two levels: 0 and 3 give 0, 3 and 1 give 1.
  for (const Levels& l : {Levels{0, 3, 0}, Levels{3, 1, 1}, Levels{2, 2, 2}}) {
    Zano().RightsLevel = l.rights;
    Zano().LoginLevel = l.login;
    menu.reset();
    Menu();
    EXPECT_EQ(Zano().RightsLevel, l.after);
  }
}

TEST_F(ProductMenu, LoggingOutDropsTheLockedMode) {
  Zano().RightsLevel = 3;
  // Set before the first Menu() call, because the menu takes its starting mode from the frame.
  ZanoFrame().MainMode = 4;
  EXPECT_EQ(Menu().mode, 4);
  ScriptedMessages boxes({AnsYes});
  Menu().MenuKey(KeyCodes.F7);
  EXPECT_EQ(Said(boxes), std::vector<int>{15});
  EXPECT_EQ(Zano().RightsLevel, 0);
  // Mode 4 is locked at level 0, so the menu falls back to mode 1 and tells the frame and the
  // message row.
  EXPECT_EQ(Menu().mode, 1);
  EXPECT_EQ(ZanoFrame().MainMode, 1);
  EXPECT_EQ(msg.RowText(1).substr(5, 4), MenuModeName(1));
}

TEST_F(ProductMenu, TheDateKeysOfTheSecondSet) {
  std::vector<QStringList> runs;
  int runResult = 0;
  ProgramRunner oldRunner = setProgramRunner([&](const ProcessRequest& r) {
    runs.push_back(QStringList{r.program} + r.arguments);
    return runResult;
  });
  // F10 switches to the second key set, in which F8 asks for a date and the page keys move it.
  Menu().MenuKey(KeyCodes.F10);
  ASSERT_EQ(Menu().keySet, 2);
  struct Case {
    int flag, answer;
    int date;
    std::vector<int> said;
    int runs;
  };
  // 記憶 (1) asks about the computer's clock; OK (0) does not.
  for (const Case& c : {Case{1, AnsNo, 20240612, {17}, 0}, Case{1, AnsYes, 20240613, {17}, 1},
                        Case{0, AnsYes, 20240614, {}, 1}}) {
    dialogFlag = c.flag;
    dialogDate = c.date;
    ScriptedMessages boxes({c.answer});
    Menu().MenuKey(KeyCodes.F8);
    EXPECT_EQ(Zano().TradeDate, c.date);
    EXPECT_EQ(Said(boxes), c.said) << c.date;
    EXPECT_EQ(static_cast<int>(runs.size()), c.runs) << c.date;
  }
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (QStringList{"timedatectl", "set-time", "2024-06-13 12:00:00"}));

  // A refusal of the clock is told.
  runResult = 1;
  dialogFlag = 1;
  {
    ScriptedMessages boxes({AnsYes, AnsOk});
    Menu().MenuKey(KeyCodes.F8);
    EXPECT_EQ(boxes.shown.size(), 2u);
  }
  setProgramRunner(oldRunner);

  // 20240614 is a Friday.
  Menu().MenuKey(KeyCodes.PageUp);
  // In this key set PageUp goes forward and passes over the weekend to Monday the 17th; two steps
  // back lead over the 14th to the 13th.
  EXPECT_EQ(Zano().TradeDate, 20240617);
  Menu().MenuKey(KeyCodes.PageDown);
  Menu().MenuKey(KeyCodes.PageDown);
  EXPECT_EQ(Zano().TradeDate, 20240613);
  EXPECT_EQ(Menu().page, 0);  // the pages did not move
}

}  // namespace
