#include "Cp932.h"
#include "TestSupport.h"
#include "screen/WindowList.h"
#include "settings/Registry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::literals;

namespace {

struct FakeWindow : ListedWindow {};

struct FreshWindowList : ::testing::Test {
  void SetUp() override { ResetWindowList(); }
  void TearDown() override { ResetWindowList(); }
};

// Entry text of window k, with a double-byte title as the windows give it.
std::string Title(int k) { return "帳票(銘柄"_sj + std::to_string(k) + ") #List PP" + std::to_string(10 + k); }

// A menu array as the user reads it: "" for a hidden item, "-" in front of a disabled
// one, "*" in front of a checked one; captions in UTF-8.
std::vector<std::string> Shown(const std::array<MenuItemState, kMenuListSize>& items) {
  std::vector<std::string> out;
  for (const MenuItemState& item : items) {
    if (!item.Visible) {
      out.push_back("");
      continue;
    }
    std::string line = std::string(item.Enabled ? "" : "-") + (item.Checked ? "*" : "") +
                       cp932ToUtf8(item.Caption);
    out.push_back(line);
  }
  return out;
}

std::string U(int position, int k) { return "&" + std::to_string(position % 10) + " " + cp932ToUtf8(Title(k)); }

}  // namespace

using WindowMenu = FreshWindowList;

TEST_F(WindowMenu, ElevenWindowsShowNineTitlesAndMoreWindows) {
  std::array<FakeWindow, 11> w;
  const std::vector<std::string> empty = {"-なし", "", "", "", "", "", "", "", "", ""};
  EXPECT_EQ(Shown(WinList().MenuWindowList), empty);

  WindowAdd(Title(0), &w[0]);
  EXPECT_EQ(Shown(WinList().MenuWindowList),
            (std::vector<std::string>{"*" + U(1, 0), "", "", "", "", "", "", "", "", ""}));

  for (int k = 1; k < 10; ++k) WindowAdd(Title(k), &w[k]);
  // Ten windows: the tenth item shows the oldest under "&0", never "&10".
  std::vector<std::string> ten = {"*" + U(1, 9)};
  for (int pos = 2; pos <= 10; ++pos) ten.push_back(U(pos, 10 - pos));
  EXPECT_EQ(Shown(WinList().MenuWindowList), ten);
  EXPECT_EQ(WinList().MenuWindowList[9].Caption.substr(0, 3), "&0 ");

  WindowAdd(Title(10), &w[10]);
  std::vector<std::string> eleven = {"*" + U(1, 10)};
  for (int pos = 2; pos <= 9; ++pos) eleven.push_back(U(pos, 11 - pos));
  eleven.push_back("&0 その他のウインドウ");
  EXPECT_EQ(Shown(WinList().MenuWindowList), eleven);

  // The list holds all eleven, newest first; the frame activates entry 9 for the
  // "その他" item, which is the tenth window of the list.
  ASSERT_EQ(WinList().WindowCount(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(WinList().WindowForms[i], &w[10 - i]);
    EXPECT_EQ(WinList().WindowTitles[i], Title(10 - i));
  }
  EXPECT_EQ(WinList().WindowForms[9], &w[1]);
}

TEST_F(WindowMenu, ActivationMovesToHeadAndEndsLoading) {
  std::array<FakeWindow, 12> w;
  std::vector<std::string> status;
  int changes = 0;
  WinList().ShowStatus = [&](const std::string& text) { status.push_back(text); };
  WinList().MenusChanged = [&] { ++changes; };

  for (int k = 0; k < 12; ++k) WindowAdd(Title(k), &w[k]);
  EXPECT_EQ(changes, 12);
  EXPECT_EQ(status, std::vector<std::string>(12, "読込中"_sj));
  for (const FakeWindow& f : w) {
    EXPECT_EQ(f.Tag, "True");
    EXPECT_TRUE(f.Loading());
  }

  // The twelfth of the list (the first opened) comes to the head and shows as "&1" at once.
  WindowActivate(&w[0], false, true, false);
  EXPECT_EQ(w[0].Tag, "False");
  EXPECT_FALSE(w[0].Loading());
  EXPECT_TRUE(w[1].Loading());  // the others still count as loading
  EXPECT_EQ(status.back(), "");
  EXPECT_EQ(changes, 13);
  const std::vector<ListedWindow*> order = {&w[0], &w[11], &w[10], &w[9], &w[8], &w[7],
                                            &w[6], &w[5],  &w[4],  &w[3], &w[2], &w[1]};
  EXPECT_EQ(WinList().WindowForms, order);
  EXPECT_EQ(WinList().WindowTitles[0], Title(0));
  EXPECT_EQ(Shown(WinList().MenuWindowList)[0], "*" + U(1, 0));
  EXPECT_EQ(Shown(WinList().MenuWindowList)[1], U(2, 11));
  EXPECT_EQ(Shown(WinList().MenuWindowList)[9], "&0 その他のウインドウ");

  // An entry from the middle moves to the head; the entries before it move down one,
  // those behind it keep their places. A second activation leaves the window loaded.
  WindowActivate(&w[7], true, false, true);
  WindowActivate(&w[7], true, false, true);
  const std::vector<ListedWindow*> order2 = {&w[7], &w[0], &w[11], &w[10], &w[9], &w[8],
                                             &w[6], &w[5], &w[4],  &w[3],  &w[2], &w[1]};
  EXPECT_EQ(WinList().WindowForms, order2);
  EXPECT_EQ(w[7].Tag, "False");
  EXPECT_TRUE(WinList().EditCut);
  EXPECT_FALSE(WinList().EditCopy);
  EXPECT_TRUE(WinList().EditPaste);

  // A new window enables Copy again.
  FakeWindow late;
  WindowAdd(Title(20), &late);
  EXPECT_TRUE(WinList().EditCopy);
  EXPECT_TRUE(late.Loading());
}

TEST_F(WindowMenu, ClosingWindowsUpToTheLast) {
  std::array<FakeWindow, 3> w;
  for (int k = 0; k < 3; ++k) WindowAdd(Title(k), &w[k]);
  WindowActivate(&w[2], false, true, true);

  // Closing one from the middle: those behind it move up.
  WindowRemove(&w[1]);
  EXPECT_EQ(WinList().WindowForms, (std::vector<ListedWindow*>{&w[2], &w[0]}));
  EXPECT_EQ(Shown(WinList().MenuWindowList),
            (std::vector<std::string>{"*" + U(1, 2), U(2, 0), "", "", "", "", "", "", "", ""}));

  // A window that is not in the list changes nothing.
  int changes = 0;
  WinList().MenusChanged = [&] { ++changes; };
  FakeWindow stranger;
  WindowRemove(&stranger);
  EXPECT_EQ(WinList().WindowCount(), 2);
  EXPECT_EQ(changes, 0);

  WindowRemove(&w[2]);
  WindowRemove(&w[0]);
  EXPECT_EQ(WinList().WindowCount(), 0);
  EXPECT_TRUE(WinList().WindowTitles.empty());
  EXPECT_EQ(Shown(WinList().MenuWindowList),
            (std::vector<std::string>{"-なし", "", "", "", "", "", "", "", "", ""}));
  EXPECT_FALSE(WinList().EditCopy);
  EXPECT_EQ(changes, 2);

  // A window registered twice leaves no entry behind at its unload.
  WindowAdd(Title(5), &w[0]);
  WindowAdd(Title(5), &w[0]);
  WindowRemove(&w[0]);
  EXPECT_EQ(WinList().WindowCount(), 0);
}

using RecentMenu = FreshWindowList;

TEST_F(RecentMenu, NoDuplicatesTenKeptAndMovesToHead) {
  EXPECT_EQ(Shown(WinList().MenuFileList), (std::vector<std::string>{"-なし", "", "", "", "", "", "", "", "", ""}));

  for (int k = 0; k < 10; ++k) RecentAdd(Title(k));
  ASSERT_EQ(WinList().RecentCount(), 10);
  std::vector<std::string> shown;
  for (int pos = 1; pos <= 10; ++pos) shown.push_back(U(pos, 10 - pos));
  EXPECT_EQ(Shown(WinList().MenuFileList), shown);  // the tenth reads "&0 "

  // An eleventh new text drops the oldest.
  RecentAdd(Title(10));
  const std::vector<std::string> afterEleventh = {Title(10), Title(9), Title(8), Title(7), Title(6),
                                                  Title(5),  Title(4), Title(3), Title(2), Title(1)};
  EXPECT_EQ(WinList().RecentList, afterEleventh);

  // Re-adding an entry moves it to the head without a duplicate; the rest keep their order.
  RecentAdd(Title(4));
  const std::vector<std::string> afterReadd = {Title(4), Title(10), Title(9), Title(8), Title(7),
                                               Title(6), Title(5),  Title(3), Title(2), Title(1)};
  EXPECT_EQ(WinList().RecentList, afterReadd);
  EXPECT_EQ(Shown(WinList().MenuFileList)[0], U(1, 4));
  EXPECT_EQ(Shown(WinList().MenuFileList)[7], U(8, 3));

  // Picking the tenth item brings it to the head before its command runs.
  RecentTop(9);
  EXPECT_EQ(WinList().RecentList[0], Title(1));
  EXPECT_EQ(WinList().RecentList[1], Title(4));
  EXPECT_EQ(WinList().RecentList[9], Title(2));
  EXPECT_EQ(Shown(WinList().MenuFileList)[0], U(1, 1));
  EXPECT_EQ(Shown(WinList().MenuFileList)[9], U(10, 2));
  EXPECT_EQ(EntryCommand(WinList().RecentList[0]), "List PP11");

  // An item that does not exist changes nothing.
  const std::vector<std::string> before = WinList().RecentList;
  RecentTop(10);
  RecentTop(-1);
  EXPECT_EQ(WinList().RecentList, before);
}

TEST_F(RecentMenu, SurvivesTheStore) {
  test::TempDir dir;
  ASSERT_TRUE(Reg().Open(dir / "settings.db"));

  // First start: nothing stored.
  RecentLoad();
  EXPECT_EQ(WinList().RecentCount(), 0);
  EXPECT_EQ(Shown(WinList().MenuFileList)[0], "-なし");

  for (int k = 0; k < 12; ++k) RecentAdd(Title(k));
  RecentAdd(Title(6));
  const std::vector<std::string> saved = WinList().RecentList;
  const std::vector<std::string> menu = Shown(WinList().MenuFileList);
  RecentSave();
  EXPECT_EQ(Reg().RegGet("MenuFileList(0)"), Title(6));
  EXPECT_EQ(Reg().RegGet("MenuFileList(9)"), Title(2));

  ResetWindowList();
  RecentLoad();
  EXPECT_EQ(WinList().RecentList, saved);
  EXPECT_EQ(Shown(WinList().MenuFileList), menu);

  // A gap ends the list at load; keys behind the saved entries are deleted, so the
  // old entry behind the gap never comes back (here it would be a duplicate).
  for (int i = 0; i < 10; ++i) {
    Reg().Key = "MenuFileList(" + std::to_string(i) + ")";
    Reg().RegDel();
  }
  const std::string a = "株式検索 #SeekCorp 0"_sj, b = "データ変換 #Conv 0"_sj;
  Reg().Key = "MenuFileList(0)";
  Reg().RegSave(a);
  Reg().Key = "MenuFileList(1)";
  Reg().RegSave(b);
  Reg().Key = "MenuFileList(3)";
  Reg().RegSave(a);
  ResetWindowList();
  RecentLoad();
  EXPECT_EQ(WinList().RecentList, (std::vector<std::string>{a, b}));
  const std::string c = "データ取得 #TermHttp 0"_sj;
  RecentAdd(c);
  RecentSave();
  ResetWindowList();
  RecentLoad();
  EXPECT_EQ(WinList().RecentList, (std::vector<std::string>{c, a, b}));
  EXPECT_EQ(Reg().RegGet("MenuFileList(3)"), "");

  Reg().Close();
}

TEST(RecentEntry, CommandIsTheTextAfterTheLastSeparator) {
  struct Case {
    const char* entry;  // UTF-8
    const char* command;
  };
  const Case cases[] = {
      {"株式検索 #SeekCorp 0", "SeekCorp 0"},
      {"データ変換 #Conv 0", "Conv 0"},
      // "#" in a product name must not become the command.
      {"入力(金 #Exit) #Regs PP11", "Regs PP11"},
      {"チャート(金#1 #Calc) #Grph 2,PP11", "Grph 2,PP11"},
      {"標準メニュー #Menu 0", "Menu 0"},
      {"データの更新 #Real", "Real"},
      {"入力(ソ) #Regs PP12", "Regs PP12"},  // "ソ" ends in the byte 0x5C
      {"帳票(金)", ""},
      {"帳票#List PP11", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryCommand(utf8ToCp932(c.entry)), c.command) << c.entry;
  }
}
