/*
 * Tests the editing of a broker folder's code lists, first on the CodeInit model alone and last
 * through its dialog. The fixture writes a master code table and an initial list, CODE0000.DEF,
 * while account 1 may have a list of its own in CODE0001.DEF. The model reads one of the two into
 * list1 and keeps the codes left out in list2; marks1 and marks2 say which lines a move takes.
 * Load comes first, a change of useInitial is followed by Read, and Write saves list1 to the file
 * that useInitial picks.
 */
#include "brokers/CodeInit.h"

#include "CalcFixture.h"
#include "ReadFile.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "brokers/FormCodeInit.h"
#include "settings/CodeTable.h"

#include <QPushButton>

#include <filesystem>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;

class CodeInitTest : public CalcFixture {
 protected:
  void SetUp() override {
    CalcFixture::SetUp();
    std::string master;
    for (const CodeEntry& e : {CodeEntry::Product("1", "PP11"), CodeEntry::Product("2", "GR02"),
                               CodeEntry::Product("A", "SI10"), CodeEntry::Product("3", "GM61")})
      master += CodeRecord(e);
    // Spaces fill the file up to 400 * 128 = 51200 bytes. It has to be on disk before
    // CodeTableLoad, because the known codes, names and ministries the tests expect come from it.
    master.resize(400 * 128, ' ');
    writeFile(nativePath(Env().MenuDir + "CODE0000.DEF"), master);
    CodeTableLoad(false);
    List(0, "PP11\r\nGR02\r\nSI10\r\nGM61\r\n");
  }
  // Any n but 0 writes the list of account 1.
  void List(int n, const std::string& text) {
    writeFile(nativePath(folder + (n == 0 ? "CODE0000.DEF" : "CODE0001.DEF")), text);
  }
  std::string File(const std::string& name) const { return readFile(nativePath(folder + name)); }
  // Keeps the four-byte code at the front of each display line, so checks of order do not depend
  // on the names.
  static std::vector<std::string> Codes(const std::vector<std::string>& lines) {
    std::vector<std::string> codes;
    for (const std::string& line : lines) codes.push_back(line.substr(0, 4));
    return codes;
  }
  using V = std::vector<std::string>;
};

TEST_F(CodeInitTest, LinesCarryLabelNameAndMinistry) {
  // Code 4, gap 2, name 24, gap 2 and ministry 4 make 36 bytes, so the ministry starts at 4 + 2 +
  // 24 + 2 = 32. A code without a ministry ends there, and a code the table lacks gives an empty
  // line.
  EXPECT_EQ(CodeInitLine("PP11").size(), 4u + 2 + 24 + 2 + 4);
  EXPECT_EQ(CodeInitLine("PP11").substr(32), "通産"_sj);
  EXPECT_EQ(CodeInitLine("GR02").substr(32), "農水"_sj);
  EXPECT_EQ(CodeInitLine("SI10").substr(32), "大蔵"_sj);
  EXPECT_EQ(CodeInitLine("GM61").size(), 32u);
  EXPECT_EQ(CodeInitLine("XX99"), "");
}

TEST_F(CodeInitTest, AnAccountWithoutItsOwnListStartsOnTheInitialOne) {
  CodeInit m(folder, 1);
  m.Load();
  EXPECT_TRUE(m.useInitial);
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GR02", "SI10", "GM61"}));
  EXPECT_TRUE(m.list2.empty());

  // Without a file of its own the account still gets the initial codes after the switch, so
  // editing starts from them and not from an empty list.
  m.useInitial = false;
  m.Read();
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GR02", "SI10", "GM61"}));
  EXPECT_TRUE(m.list2.empty());
  // Marks go by position, so only GR02 moves to list2; the other three are saved as the account's
  // own list because useInitial is false.
  m.marks1 = {false, true, false, false};
  m.Remove();
  ASSERT_TRUE(m.Write());
  EXPECT_EQ(File("CODE0001.DEF"), "PP11\r\nSI10\r\nGM61\r\n");

  CodeInit again(folder, 1);
  again.Load();
  EXPECT_FALSE(again.useInitial);
  EXPECT_EQ(Codes(again.list2), V{"GR02"});
}

TEST_F(CodeInitTest, SavingOnTheInitialListDropsTheAccountsOwnAndUnknownCodes) {
  List(1, "GM61\r\n");
  List(0, "PP11\r\nZZ99\r\nGR02\r\n");
  CodeInit m(folder, 1);
  m.Load();
  EXPECT_FALSE(m.useInitial);
  m.useInitial = true;
  m.Read();
  // Two marks fit because Read has already dropped ZZ99, which the table does not know. Were it
  // still in the list, the second mark would move ZZ99 and the file would end as PP11, GR02.
  m.marks1 = {false, true};
  m.Up();
  ASSERT_TRUE(m.Write());
  EXPECT_FALSE(std::filesystem::exists(nativePath(folder + "CODE0001.DEF")));
  EXPECT_EQ(File("CODE0000.DEF"), "GR02\r\nPP11\r\n");
}

TEST_F(CodeInitTest, MovesKeepSelectedBlocksTogether) {
  CodeInit m(folder, 0);
  m.Load();
  m.marks1 = {true, false, false, false};
  m.Up();  // the first line cannot go up
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GR02", "SI10", "GM61"}));
  // GR02 and SI10 both pass PP11, and their marks travel with them, so a repeated move keeps
  // acting on the same lines.
  m.marks1 = {false, true, true, false};
  m.Up();
  EXPECT_EQ(Codes(m.list1), (V{"GR02", "SI10", "PP11", "GM61"}));
  EXPECT_EQ(m.marks1, (std::vector<bool>{true, true, false, false}));
  m.Down();
  m.Down();
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GM61", "GR02", "SI10"}));

  // Positions 1 and 3 now hold GM61 and SI10, which reach list2 in that order; the second mark
  // there then brings back SI10 alone.
  m.marks1 = {false, true, false, true};
  m.Remove();
  EXPECT_EQ(Codes(m.list2), (V{"GM61", "SI10"}));
  m.marks2 = {false, true};
  m.Add();
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GR02", "SI10"}));

  const CodeInit::Typed t = m.Type("gm61");
  EXPECT_EQ(t.label, "");  // codes are case-sensitive
  const CodeInit::Typed g = m.Type("GM61");
  // GM61 is waiting in list2, so it is found there and not offered as new. Only once list2 is
  // emptied, together with its marks, can New append it.
  EXPECT_EQ(g.list, 2);
  EXPECT_FALSE(g.newEnabled);
  m.list2.clear();
  m.marks2.clear();
  EXPECT_TRUE(m.Type("GM61").newEnabled);
  m.New("GM61");
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GR02", "SI10", "GM61"}));
}

// A list file that is there but cannot be read is said, and the dialog does not come up
// with lists that would be written over it; a write that fails is said and keeps the
// dialog open. The dialog opened anew reads the file and saves.
TEST_F(CodeInitTest, AListThatCannotBeReadIsNeverWrittenOver) {
  List(1, "GM61\r\nPP11\r\n");
  const fs::path own = nativePath(folder + "CODE0001.DEF"), initial = nativePath(folder + "CODE0000.DEF");
  const std::string ownBefore = readFile(own), initialBefore = readFile(initial);
  // The user moves the first line of the account's list out, then presses the buttons
  // in turn; whether the dialog closed with OK.
  const auto drive = [this](std::vector<const char*> buttons, const std::function<void(int)>& before = {}) {
    // Stays false when no dialog comes up, since the handler then does not run.
    bool accepted = false;
    const DialogHandler old = setDialogHandler([&](QDialog& dialog) {
      dialog.findChild<QPushButton*>(QStringLiteral("SSCommandMove_3"))->click();
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (before) before(static_cast<int>(i));
        dialog.findChild<QPushButton*>(QString::fromLatin1(buttons[i]))->click();
      }
      accepted = dialog.result() == QDialog::Accepted;
      return dialog.result();
    });
    CodeInitDialog(folder, 1);
    setDialogHandler(old);
    return accepted;
  };

  for (const fs::path& unreadable : {own, initial})
    for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
      SCOPED_TRACE(unreadable.filename().string() + (fault == ReadFault::Error ? " EIO" : " short"));
      int reads = 0;
      // The count goes up only for the chosen file, so reads of the other list do not use up the
      // fault. Later reads succeed, so a dialog that came up anyway could save over the file.
      const ReadFaultHook old = SetReadFault([&](const fs::path& p) {
        return p == unreadable && ++reads == 1 ? fault : ReadFault::None;  // the opening's read only
      });
      ScriptedMessages boxes;
      EXPECT_FALSE(drive({"CommandEsc_2", "CommandEsc_0", "CommandEsc_1"}));
      SetReadFault(old);
      // Lists it could not read are not shown as empty ones: the dialog does not come up.
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("読めません")));
      EXPECT_EQ(readFile(own), ownBefore);
      EXPECT_EQ(readFile(initial), initialBefore);
    }

  ScriptedMessages boxes;
  // The first OK meets a file nobody may write, the second one a writable file again.
  EXPECT_TRUE(drive({"CommandEsc_0", "CommandEsc_0"}, [&](int i) {
    // Runs before each click, so at i == 1 it sees what the refused save left behind: the file
    // must still hold both codes.
    fs::permissions(own, i == 0 ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write);
    if (i == 1) {
      EXPECT_EQ(readFile(own), ownBefore);
    }
  }));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("保存できませんでした")));
  // GM61 was moved out before the first OK, and the list kept that change through the refusal.
  EXPECT_EQ(readFile(own), "PP11\r\n");
}

}  // namespace
