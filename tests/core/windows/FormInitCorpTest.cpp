/*
 * Checks the table of price multipliers per stock code and the two windows that edit it, against
 * files in a temporary store. The tests climb from the list of fixed-width lines, through reading
 * and writing a table file, to the editor window and the stock settings window that opens it. The
 * fixture first writes a code master with two stocks and loads it, because the lines carry the
 * names found there. Env() and Frame() are shared state: a save is judged by the files and by what
 * these two hold afterwards.
 */
#include "Cp932.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "calendar/Calendar.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "windows/FormHelpers.h"
#include "windows/FormInitCorp.h"
#include "windows/FormInitCorpEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {

// Answers dialogs with the given handler for as long as the object lives. The handler in force
// before is kept and put back by the destructor, so a block scope limits the answer to the dialogs
// opened inside it.
struct ScriptedDialogs {
  explicit ScriptedDialogs(DialogHandler answer) { previous = setDialogHandler(std::move(answer)); }
  ~ScriptedDialogs() { setDialogHandler(previous); }
  DialogHandler previous;
};

// TearDown runs before the members are destroyed, so the frame link is reset while the widget it
// was set to still exists.
struct StockSettings : ::testing::Test {
  test::StoreFixture store;
  QWidget frame;
  void SetUp() override {
    ResetFrame();
    SetMainFrame(&frame);
    store.writeMaster({test::CodeEntry::Product("4", "1301", "極洋"_sj), test::CodeEntry::Product("4", "1332", "日水"_sj)});
    CodeTableLoad(false);
  }
  void TearDown() override { ResetFrame(); }

  // Pads to 24 bytes, not characters: 極洋 takes four bytes in CP932, so 20 blanks follow. The name
  // must not be longer than 24 bytes, since the unsigned difference would wrap round.
  static std::string Name(const char* utf8) {
    std::string name = utf8ToCp932(utf8);
    return name + std::string(24 - name.size(), ' ');
  }
};

// Copies a row into a vector, so that a whole row can be compared at once with the expected
// numbers.
std::vector<int> Row(const PairTable& t, int row) { return std::vector<int>(t[row].begin(), t[row].end()); }

}  // namespace

TEST_F(StockSettings, MultiplierLinesStayOrderedByCode) {
  EXPECT_EQ(CorpMulLine("1301", "12345"), "1301 12345円  "_sj + Name("極洋"));
  // A code that is not in the master gets 24 blanks for its name, so the line keeps its width.
  EXPECT_EQ(CorpMulLine("9999", "    1"), "9999     1円  "_sj + std::string(24, ' '));

  std::vector<std::string> lines = {CorpMulLine("1301", "   10"), CorpMulLine("1332", "    1")};
  // The result is the index where the line now stands. The multiplier may come unpadded: "5" is
  // set right-aligned in five places.
  EXPECT_EQ(CorpMulPut(lines, "1300", "5"), 0);  // before the first larger code
  EXPECT_EQ(CorpMulPut(lines, "1301", "12345"), 1);  // the same code is replaced
  EXPECT_EQ(CorpMulPut(lines, "1400", "2"), 3);  // larger than all: appended
  EXPECT_EQ(CorpMulPut(lines, "1310", "7"), 2);
  std::vector<std::string> codes;
  // Four bytes of code, a blank and five of multiplier; the name after them is left out.
  for (const std::string& l : lines) codes.push_back(l.substr(0, 10));
  EXPECT_EQ(codes, (std::vector<std::string>{"1300     5", "1301 12345", "1310     7", "1332     1", "1400     2"}));
}

TEST_F(StockSettings, WritingTheTableBlanksOldRecordsAndReloadsTheTableInUse) {
  // Three records of 12 bytes each. The write below has only one line to store, so two old records
  // are left over.
  store.write("DATA\\CORP_GPK.DAT", "1301,   10\r\n1332,    1\r\n1333,    2\r\n");
  store.write("DATA\\CORP_GPO.DAT", "1301,  100\r\n");
  Env().GpxDir = "GK\\";
  // The table in use is known by its file name; a later write is compared with the table named
  // here.
  Env().CorpMulFile = "CORP_GPK.DAT";
  CorpScaleLoad();

  ASSERT_TRUE(CorpMulWrite("CORP_GPK.DAT", {CorpMulLine("1301", "12345")}));
  // The left-over records are filled with blanks but keep their comma and line end, so the file
  // stays at 36 bytes.
  EXPECT_EQ(store.read("DATA\\CORP_GPK.DAT"), "1301,12345\r\n    ,     \r\n    ,     \r\n");
  // A reference, so the checks after the second write see the table as it is then. Column 0 of row
  // 1 holds the number of entries; from column 1 on, row 0 has the codes and row 1 the
  // multipliers.
  const PairTable& scale = Env().CorpScale;
  EXPECT_EQ(scale[1][0], 1);
  EXPECT_EQ(scale[0][1], 1301);
  EXPECT_EQ(scale[1][1], 12345);

  // The other table is not the one in use: the multipliers in use stay.
  ASSERT_TRUE(CorpMulWrite("CORP_GPO.DAT", {CorpMulLine("1332", "    3")}));
  EXPECT_EQ(Env().CorpMulFile, "CORP_GPK.DAT");
  EXPECT_EQ(scale[1][1], 12345);
  EXPECT_EQ(CorpMulRead("CORP_GPO.DAT"), (std::vector<std::string>{CorpMulLine("1332", "    3")}));
}

TEST_F(StockSettings, MultiplierEditorWindow) {
  // The blank record in the middle is skipped on loading: three records give two lines in the
  // list.
  store.write("DATA\\CORP_GPK.DAT", "1301,12345\r\n    ,     \r\n1332,    1\r\n");
  FormInitCorpEdit edit("CORP_GPK.DAT");
  EXPECT_FALSE(frame.isEnabled());
  auto* list = edit.findChild<QListWidget*>("List1");
  auto* text1 = edit.findChild<QLineEdit*>("Text1");
  auto* text2 = edit.findChild<QLineEdit*>("Text2");
  auto* remove = edit.findChild<QPushButton*>("Command4");
  ASSERT_EQ(list->count(), 2);
  EXPECT_FALSE(remove->isEnabled());

  // Selecting a line fills both boxes, selects the multiplier for typing over and enables the
  // remove button.
  list->setCurrentRow(0);
  EXPECT_EQ(list->currentItem()->text(), cp932ToQString("1301 12345円  "_sj + Name("極洋")));
  EXPECT_EQ(text1->text(), QStringLiteral("1301"));
  EXPECT_EQ(text2->text(), QStringLiteral("12345"));
  EXPECT_EQ(text2->selectedText(), QStringLiteral("12345"));
  EXPECT_TRUE(remove->isEnabled());

  // 1310 is not in the list yet, so Command3 inserts it between 1301 and 1332 instead of replacing
  // the selected line.
  text1->setText("1310");
  text2->setText("50");
  edit.findChild<QPushButton*>("Command3")->click();
  ASSERT_EQ(list->count(), 3);
  EXPECT_TRUE(list->item(1)->text().startsWith(QStringLiteral("1310    50")));

  // Row 2 is 1332, pushed down by the insertion. Removing it leaves nothing to remove until a line
  // is selected again.
  list->setCurrentRow(2);
  remove->click();
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_EQ(list->count(), 2);
  edit.findChild<QPushButton*>("Command1")->click();
  // Two lines go into a file of three records, so the third is blanked.
  EXPECT_EQ(store.read("DATA\\CORP_GPK.DAT"), "1301,12345\r\n1310,   50\r\n    ,     \r\n");
  EXPECT_TRUE(frame.isEnabled());
}

TEST_F(StockSettings, MultiplierEditorReportsATableItCannotSave) {
  store.write("DATA\\CORP_GPK.DAT", "1301,12345\r\n");
  // The editor is built while the table can still be read, so that only the save fails.
  FormInitCorpEdit edit("CORP_GPK.DAT");
  // The table cannot be replaced: a folder stands where its file should be.
  fs::remove(store.path("DATA\\CORP_GPK.DAT"));
  // The file had to go first: a folder cannot be made under a name that a file holds.
  fs::create_directories(store.path("DATA\\CORP_GPK.DAT"));
  test::ScriptedMessages messages;
  edit.findChild<QPushButton*>("Command1")->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, QStringLiteral("エラー"));
  EXPECT_NE(edit.result(), QDialog::Accepted);
}

TEST_F(StockSettings, StockSettingsWindowReportsAFileItCannotSaveAndStaysOpen) {
  fs::create_directories(store.path("DATA\\INIT0001.DEF"));  // a folder where the file should be
  FormInitCorp form;
  // The tick and the path are values that a successful save would carry into MenuConvNetDe and
  // NetDeDir, so the last two checks can tell a failed save from a finished one.
  form.findChild<QCheckBox*>("Check4_1")->setChecked(true);
  form.findChild<QLineEdit*>("TextNetDe_0")->setText("NETDE\\CHART.EXE");
  test::ScriptedMessages messages;
  form.findChild<QPushButton*>("Command1")->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, QStringLiteral("エラー"));
  EXPECT_NE(form.result(), QDialog::Accepted);
  // Nothing in memory claims what the disk does not hold.
  EXPECT_FALSE(Frame().MenuConvNetDe);
  EXPECT_EQ(Env().NetDeDir, "");
}

TEST_F(StockSettings, SavingTheSourcesSwitchesMenusAndReloads) {
  int changed = 0;
  Frame().MenusChanged = [&] { ++changed; };
  store.write("DATA\\CORP_GPO.DAT", "1301,    7\r\n");

  InitCorpValues v;
  v.Gpx = true;
  // A folder of blanks only counts as none: it is stored as an empty path with its item off. The
  // blanks after the second folder are cut.
  v.GpxDir[0] = "   ";
  v.GpxDir[1] = "D:\\GO\\  ";
  v.NetDe = false;
  v.NetDeProgram = "C:\\NETDE\\CHART.EXE";
  // Dates other than 0, to show that saving clears both rows, even with this source switched off.
  Env().NetDeDates[0][0] = 20070301;
  Env().NetDeDates[1][0] = 5;
  ASSERT_TRUE(InitCorpSave(v));

  InitLinkRec gpx, netDe;
  ASSERT_TRUE(InitLinkRead(1, gpx));
  ASSERT_TRUE(InitLinkRead(2, netDe));
  // Item 0 of record 1 is the switch of the source; items 1 and 2 are the two folders, each on
  // only if it has a path.
  EXPECT_TRUE(gpx.item[0].on);
  EXPECT_EQ(gpx.item[0].path, "");
  EXPECT_FALSE(gpx.item[1].on);
  EXPECT_TRUE(gpx.item[2].on);
  EXPECT_EQ(gpx.item[2].path, "D:\\GO\\");
  EXPECT_FALSE(netDe.item[0].on);
  // The program's path is kept although its source is off, so switching it on later does not need
  // the path again.
  EXPECT_EQ(netDe.item[0].path, "C:\\NETDE\\CHART.EXE");
  EXPECT_FALSE(netDe.item[1].on);

  EXPECT_TRUE(Frame().MenuConvGpx);
  EXPECT_FALSE(Frame().MenuConvNetDe);
  EXPECT_EQ(changed, 1);
  // Only the second folder is given, so it becomes the folder in use and brings its own table,
  // CORP_GPO.DAT, whose one entry is the 7 below.
  EXPECT_EQ(Env().GpxDir, "D:\\GO\\");
  EXPECT_EQ(Env().CorpMulFile, "CORP_GPO.DAT");
  EXPECT_EQ(Row(Env().CorpScale, 1), (std::vector<int>{1, 7}));
  EXPECT_EQ(Env().NetDeDates[0][0], 0);
  EXPECT_EQ(Env().NetDeDates[1][0], 0);

  const InitCorpValues back = InitCorpLoad();
  EXPECT_TRUE(back.Gpx);
  EXPECT_EQ(back.GpxDir[1], "D:\\GO\\");
  EXPECT_EQ(back.NetDeProgram, "C:\\NETDE\\CHART.EXE");
}

TEST_F(StockSettings, StockSettingsWindow) {
  InitLinkRec gpx;
  // Item 0 only switches the source on; the folder stands in item 1 and shows up in TextGpx_0.
  gpx.item[0] = {true, ""};
  gpx.item[1] = {true, "GK\\"};
  ASSERT_TRUE(InitLinkWrite(1, gpx));

  FormInitCorp form;
  EXPECT_FALSE(frame.isEnabled());
  auto* gpxOn = form.findChild<QCheckBox*>("Check4_0");
  auto* netDeOn = form.findChild<QCheckBox*>("Check4_1");
  EXPECT_TRUE(gpxOn->isChecked());
  EXPECT_EQ(form.findChild<QLineEdit*>("TextGpx_0")->text(), QStringLiteral("GK\\"));
  EXPECT_TRUE(form.findChild<QPushButton*>("CommandEdit_1")->isEnabled());
  EXPECT_FALSE(netDeOn->isChecked());
  EXPECT_FALSE(form.findChild<QLineEdit*>("TextNetDe_0")->isEnabled());

  gpxOn->setChecked(false);
  EXPECT_FALSE(form.findChild<QLineEdit*>("TextGpx_1")->isEnabled());
  EXPECT_FALSE(form.findChild<QPushButton*>("CommandDir_0")->isEnabled());
  netDeOn->setChecked(true);
  EXPECT_TRUE(form.findChild<QPushButton*>("CommandFile_0")->isEnabled());

  // The units button edits the Go table without touching the table in use.
  gpxOn->setChecked(true);
  QString caption;
  {
    // The handler sees the editor in place of a user and cancels it. The block ends before the
    // settings are saved.
    ScriptedDialogs answer([&](QDialog& d) {
      caption = d.windowTitle();
      return int(QDialog::Rejected);
    });
    form.findChild<QPushButton*>("CommandEdit_1")->click();
  }
  EXPECT_EQ(caption, QStringLiteral("株価ｘ倍"));
  EXPECT_EQ(Env().CorpMulFile, "");

  form.findChild<QLineEdit*>("TextNetDe_0")->setText("NETDE\\CHART.EXE");
  form.findChild<QPushButton*>("Command1")->click();
  InitLinkRec netDe;
  ASSERT_TRUE(InitLinkRead(2, netDe));
  EXPECT_TRUE(netDe.item[0].on);
  EXPECT_EQ(netDe.item[0].path, "NETDE\\CHART.EXE");
  EXPECT_TRUE(Frame().MenuConvNetDe);
  // Only the folder part of the program's path is taken, up to and including the last backslash.
  EXPECT_EQ(Env().NetDeDir, "NETDE\\");
  EXPECT_EQ(Env().GpxDir, "GK\\");
}
