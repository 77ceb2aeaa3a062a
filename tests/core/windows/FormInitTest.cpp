/*
 * Checks the environment settings window and the functions under it: colour themes, loading a
 * port's values, and saving them. InitLoad gathers the values for one port, the window or the test
 * changes them, and InitSave writes the port file, the font file, the environment file and the
 * registry keys in turn, stopping at the first file that fails. The fixture lays out these files
 * in a temporary folder made the current one, and EnvRead must follow once they are there. Dialogs
 * are driven by a handler that runs inside InitDialog, and messages are collected instead of
 * shown.
 */
#include "ChildFrame.h"
#include "Cp932.h"
#include "RecordFile.h"
#include "ScriptedDialogs.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {

// A port record with everything the window does not edit made recognisable.
std::string PortRec(int n, const std::string& name) {
  using namespace initrec;
  // Starts as blanks with the line end in the last two of kLength bytes; the fields are then laid
  // over it without changing the length.
  std::string rec = std::string(kLength - 2, ' ') + "\r\n";
  field::putText(rec, kIdent, kIdentLen, "ZANO-PRT" + std::to_string(n));
  field::putText(rec, kSaver, kSaverLen, "  0");
  field::putText(rec, kPortName, kPortNameLen, name);
  field::putText(rec, kReserved1, kReserved1Len, "R" + std::to_string(n));
  field::putText(rec, kListTheme, 3, "110");
  // One byte for the digit, so n must stay below 10.
  rec[kSpeed] = static_cast<char>('0' + n);
  rec[kDialKind] = 'T';
  field::putText(rec, kPrefix, kPrefixLen, "しない"_sj);
  field::putText(rec, kCalls, kCallsLen, "  3");
  field::putText(rec, kWait, kWaitLen, " 60");
  field::putText(rec, kReserved2, kReserved2Len, "RESERVED" + std::to_string(n));
  // Gives each modem field of each record its own text: port 3 gets ATZ30, ATZ31 and ATZ32. A
  // record written to the wrong place, or a field shifted, then shows in the comparison.
  for (int k = 0; k < 3; ++k) field::putText(rec, kModem + kModemLen * k, kModemLen, "ATZ" + std::to_string(n * 10 + k));
  return rec;
}

// Written to disk in CP932. The tabs and the remark after each value matter: the tests look for a
// new value followed directly by its tab.
const char kEnvFile[] =
    "テスト\r\n*D\r\nDATA=DATA\\\t\t\t\t\t\t;個人ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘ\r\nCONV=CONV\\\t\t\t\t\t\t;ログ\r\n"
    "*F\r\nMaxGOOD= 200\t\t\t\t\t;建玉\r\n";

// Members are destroyed in reverse order, so here ends before dir does. The records are numbered
// from 1 as in the file; records[0] stays empty.
struct EnvSettingsWindow : ::testing::Test {
  test::TempDir dir;
  test::ScopedCurrentDir here{dir.path()};
  QWidget frame;
  std::string records[6];

  void SetUp() override {
    ResetEnvironment();
    ResetColors();
    ResetFrame();
    ResetForms();
    ResetZano();
    ASSERT_TRUE(Reg().Open(dir / "settings.db"));
    // Must come after ResetFrame, which clears the frame link.
    SetMainFrame(&frame);
    fs::create_directories(dir / "DATA");
    records[1] = PortRec(1, "標準ﾎﾟｰﾄ"_sj);
    // Ports 2 to 5 have no name of their own; saving one of them fills the name in.
    for (int n = 2; n <= 5; ++n) records[n] = PortRec(n, "");
    std::string file;
    for (int n = 1; n <= 5; ++n) file += records[n];
    test::writeFile(dir / "DATA" / "INIT0000.DEF", file);
    test::writeFile(dir / "ZANO-WIN.DEF", utf8ToCp932(kEnvFile));
    // Reads the files just written, so it has to come last.
    EnvRead();
  }
  void TearDown() override {
    // The database file lies in dir, so it is closed before dir is destroyed.
    Reg().Close();
    ResetFrame();
    ResetColors();
    ResetForms();
    ResetEnvironment();
    ResetZano();
  }

  // Reads from the disk each time, never from memory. Record n begins at (n - 1) * kLength, so
  // record 3 follows two whole records.
  std::string Record(int n) const {
    return test::readFile(dir / "DATA" / "INIT0000.DEF").substr((n - 1) * initrec::kLength, initrec::kLength);
  }
};

using test::ScriptedDialogs;

}  // namespace

TEST(Themes, BackGreyThresholdsAndGreyBoxes) {
  // The limits from both sides: 160 and up is theme 0, 64 to 159 theme 1, below 64 theme 2.
  struct Case {
    int grey, theme;
  } cases[] = {{255, 0}, {160, 0}, {159, 1}, {64, 1}, {63, 2}, {0, 2}};
  for (const Case& c : cases) EXPECT_EQ(ThemeOfGrey(c.grey), c.theme) << c.grey;

  // Text that is no number counts as 0, and numbers are held within 0 to 255.
  EXPECT_EQ(GreyOf("128"), 128);
  EXPECT_EQ(GreyOf("abc"), 0);
  EXPECT_EQ(GreyOf("300"), 255);
  EXPECT_EQ(GreyOf("-5"), 0);

  // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121.
  EXPECT_EQ(ColorText(QColor(1, 2, 3)), "197121");
  EXPECT_EQ(ColorOfText("197121"), QColor(1, 2, 3));
}

TEST_F(EnvSettingsWindow, ColorSetFromThemesUnlessColoursAreStored) {
  // The first two numbers are the themes passed for the lists and the charts; the rest is what
  // must come out. A white background goes with text index 8 and base 16, the darker ones with 7
  // and 0.
  struct Case {
    int list, chart;
    QColor listFore, listBack, grphBack;
    int listText, listBase, grphText;
    QColor grid;
  } cases[] = {
      {0, 0, QColor(0, 0, 0), QColor(255, 255, 255), QColor(255, 255, 255), 8, 16, 8, QColor(192, 192, 192)},
      {1, 1, QColor(255, 255, 255), QColor(128, 128, 128), QColor(128, 128, 128), 7, 0, 7, QColor(192, 192, 192)},
      {2, 2, QColor(255, 255, 255), QColor(0, 0, 0), QColor(0, 0, 0), 7, 0, 7, QColor(128, 128, 128)},
  };
  for (const Case& c : cases) {
    ColorSet(c.list, c.chart);
    const ColorState& s = Colors();
    EXPECT_EQ(s.ListForeColor, c.listFore) << c.list;
    EXPECT_EQ(s.ListBackColor, c.listBack) << c.list;
    EXPECT_EQ(s.GrphBackColor, c.grphBack) << c.chart;
    EXPECT_EQ(s.ListTextIndex, c.listText) << c.list;
    EXPECT_EQ(s.ListColorBase, c.listBase) << c.list;
    EXPECT_EQ(s.GrphTextIndex, c.grphText) << c.chart;
    EXPECT_EQ(s.GrphGridColor, c.grid) << c.chart;
  }
  // The colours that stay are those of the last case, theme 2 with its black background.
  ColorSet(7, 7);  // no such theme: the colours stay
  EXPECT_EQ(Colors().ListBackColor, QColor(0, 0, 0));

  // Stored colours win over the themes passed.
  const std::pair<const char*, QColor> stored[] = {{"ListFore", QColor(10, 10, 10)},
                                                   {"ListBack", QColor(200, 200, 200)},
                                                   {"GrphFore", QColor(20, 20, 20)},
                                                   {"GrphBack", QColor(100, 100, 100)}};
  for (const auto& [key, colour] : stored) {
    // RegSave stores under the key set just before it.
    Reg().Key = key;
    Reg().RegSave(ColorText(colour));
  }
  ColorSet(2, 2);
  EXPECT_EQ(Colors().ListForeColor, QColor(10, 10, 10));
  EXPECT_EQ(Colors().ListBackColor, QColor(200, 200, 200));
  EXPECT_EQ(Colors().GrphForeColor, QColor(20, 20, 20));
  EXPECT_EQ(Colors().GrphBackColor, QColor(100, 100, 100));
  // What goes with a background follows the stored grey, not the theme passed. 200 is at least
  // 160, so the lists get the base of theme 0; 100 lies in theme 1, so the grid is 192 and not the
  // 128 of theme 2.
  EXPECT_EQ(Colors().ListColorBase, 16);
  EXPECT_EQ(Colors().GrphGridColor, QColor(192, 192, 192));
}

TEST_F(EnvSettingsWindow, SavingPort3WritesRecords3And1AndKeepsTheRest) {
  Zano().RightsLevel = 2;
  int menusChanged = 0;
  Frame().MenusChanged = [&] { ++menusChanged; };

  InitValues v = InitLoad(3);
  // Loading a port also makes its record the one in memory, before anything is saved.
  EXPECT_EQ(Env().PortRecord, records[3]);
  EXPECT_EQ(v.Prefix, "しない"_sj);
  EXPECT_EQ(v.Calls, 3);
  EXPECT_EQ(v.Wait, 60);
  // INIT.DEF does not exist yet, and without it the font is the automatic choice.
  EXPECT_EQ(v.Font, "自動"_sj);
  EXPECT_EQ(v.Folders.ConvDir, "CONV\\");
  EXPECT_TRUE(v.Cost[4]);  // no key yet: ticked

  v.Pulse = true;
  v.Prefix = "0W,";
  v.Calls = 5;
  v.Wait = 120;
  v.Saver = 30;
  v.PrintMode = 1;
  // Greys on the edge of their themes: 63 is still theme 2 and 160 already theme 0, which gives
  // the digits '2' and '0' expected in the record.
  v.ListBack = 63;
  v.GrphBack = 160;
  v.Font = "IPAGothic";
  v.Folders.ConvDir = "LOG\\";
  v.Folders.MaxGood = 300;
  v.Cost[4] = false;  // 日計り
  EXPECT_EQ(InitSave(v), InitSaveStatus::Saved);

  // Built from the old record with only the edited fields replaced, so the comparison also proves
  // that speed, modem texts and reserved fields came through unchanged.
  std::string want3 = records[3];
  using namespace initrec;
  // Counts are right-aligned in three places.
  field::putText(want3, kSaver, kSaverLen, " 30");
  // The record had a blank name; it is saved with the name that the port has in the window.
  field::putText(want3, kPortName, kPortNameLen, "ポート３"_sj);
  want3[kListTheme] = '2';
  want3[kGrphTheme] = '0';
  want3[kPrintColor] = '1';
  want3[kDialKind] = 'P';
  field::putText(want3, kPrefix, kPrefixLen, "0W,");
  field::putText(want3, kCalls, kCallsLen, "  5");
  field::putText(want3, kWait, kWaitLen, "120");
  EXPECT_EQ(Record(3), want3);

  // Record 1 has a second duty: its name field tells which port is in use. Saving port 3 therefore
  // changes that field of record 1 and nothing else in it.
  std::string want1 = records[1];
  field::putText(want1, kPortName, kPortNameLen, "ポート３"_sj);
  EXPECT_EQ(Record(1), want1);
  for (int n : {2, 4, 5}) EXPECT_EQ(Record(n), records[n]) << n;
  EXPECT_EQ(Env().PortRecord, want3);
  EXPECT_EQ(PortRead(), 3);  // the next start uses port 3

  EXPECT_EQ(Colors().ListTheme, 2);
  EXPECT_EQ(Colors().GrphTheme, 0);
  EXPECT_EQ(Colors().PrintColor, 1);
  EXPECT_EQ(Colors().ListBackColor, QColor(63, 63, 63));
  // The exact grey goes into the registry, as the record has room only for the theme digit.
  EXPECT_EQ(Reg().RegGet("ListBack"), ColorText(QColor(63, 63, 63)));
  EXPECT_EQ(Forms().ScreenFont, "IPAGothic");
  EXPECT_EQ(test::readFile(dir / "INIT.DEF"), "IPAGothic\r\n");
  EXPECT_EQ(Env().ConvDir, "LOG\\");
  EXPECT_EQ(Env().MaxGood, 300);
  EXPECT_NE(test::readFile(dir / "ZANO-WIN.DEF").find("CONV=LOG\\\t"), std::string::npos);
  // The keys count from 1 and Cost from 0, so Cost[4] is CostValue_5. The ticked ones are written
  // too, as "1".
  EXPECT_EQ(Reg().RegGet("Conv.CostValue_5"), "0");
  EXPECT_EQ(Reg().RegGet("Conv.CostValue_1"), "1");
  EXPECT_TRUE(Frame().MenuInit);
  EXPECT_GE(menusChanged, 1);
}

TEST_F(EnvSettingsWindow, MissingPortFileIsCreatedAsWholeRecords) {
  fs::remove(dir / "DATA" / "INIT0000.DEF");
  // With no file to read, loading still gives values that can be saved.
  InitValues v = InitLoad(2);
  EXPECT_EQ(InitSave(v), InitSaveStatus::Saved);
  const std::string file = test::readFile(dir / "DATA" / "INIT0000.DEF");
  // Port 2 needs record 1 before it, both to stand at its place and to name the port in use. The
  // file therefore gets two whole records, and none for ports 3 to 5.
  ASSERT_EQ(file.size(), 2u * initrec::kLength);
  EXPECT_EQ(PortNumber(file.substr(0, initrec::kLength)), 2);
  EXPECT_EQ(file.substr(initrec::kLength - 2, 2), "\r\n");
  EXPECT_EQ(PortRead(), 2);
}

TEST_F(EnvSettingsWindow, InitDialogRefusesLevel0InsideTheDialog) {
  int dialogs = 0;
  // Counts the dialogs that come up and closes each at once with 0.
  ScriptedDialogs count([&](QDialog&) {
    ++dialogs;
    return 0;
  });
  test::ScriptedMessages messages({1});
  Zano().RightsLevel = 0;
  // Level 0 gets a message and no dialog.
  EXPECT_EQ(InitDialog(), 0);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(messages.shown.size(), 1u);

  Zano().RightsLevel = 1;
  EXPECT_EQ(InitDialog(), 0);
  EXPECT_EQ(dialogs, 1);
  // Still the one message from before: level 1 is let in silently.
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(frame.isEnabled());

  // The menu entry follows the same level, off at 0 and on at 3.
  MenuLevelSet(0);
  EXPECT_FALSE(Frame().MenuInit);
  MenuLevelSet(3);
  EXPECT_TRUE(Frame().MenuInit);
}

TEST_F(EnvSettingsWindow, WindowLoadsThePortInUseAndSavesTheChosenOne) {
  Zano().RightsLevel = 1;
  // List theme 1 has a background of 128, the number expected in the ListBack box and on its
  // slider below.
  ColorSet(1, 0);
  ScriptedDialogs drive([&](QDialog& d) {
    EXPECT_FALSE(frame.isEnabled());
    auto* port = d.findChild<QComboBox*>("s2FXW_7");
    EXPECT_EQ(port->currentIndex(), 0);  // record 1 names 標準ﾎﾟｰﾄ
    EXPECT_EQ(d.findChild<QComboBox*>("s2FXW_2")->currentText(), QStringLiteral("トーン"));
    EXPECT_EQ(d.findChild<QComboBox*>("s2FXW_3")->currentText(), QStringLiteral("しない"));
    EXPECT_EQ(d.findChild<QLineEdit*>("i2ANS_5")->text(), QStringLiteral("60"));
    EXPECT_EQ(d.findChild<QComboBox*>("s2FXW_9")->currentText(), QStringLiteral("自動"));
    EXPECT_EQ(d.findChild<QLineEdit*>("ListBack")->text(), QStringLiteral("128"));
    EXPECT_EQ(d.findChild<QSlider*>("ListBackBar")->value(), 128);
    EXPECT_EQ(d.findChild<QLineEdit*>("s2ANS_24")->text(), QStringLiteral("CONV\\"));
    EXPECT_EQ(d.findChild<QLineEdit*>("i2ANS_41")->text(), QStringLiteral("200"));

    // Choosing another port replaces the record in memory at once, without a save.
    port->setCurrentIndex(2);  // ポート3: its record is loaded
    EXPECT_EQ(Env().PortRecord, records[3]);
    // Moving the slider writes its value into the box beside it, and the save takes it from there.
    d.findChild<QSlider*>("GrphBackBar")->setValue(40);
    EXPECT_EQ(d.findChild<QLineEdit*>("GrphBack")->text(), QStringLiteral("40"));
    d.findChild<QCheckBox*>("c2ANS_5")->setChecked(false);
    d.findChild<QPushButton*>("Command1")->click();
    return d.result();
  });
  InitDialog();
  // Record 1 now names port 3, while the edited values went into record 3. The grey 40 lies below
  // 64, hence theme '2'.
  EXPECT_EQ(PortNumber(Record(1)), 3);
  EXPECT_EQ(Record(3)[initrec::kGrphTheme], '2');
  EXPECT_EQ(Reg().RegGet("Conv.CostValue_5"), "0");
  EXPECT_EQ(Colors().GrphBackColor, QColor(40, 40, 40));
  EXPECT_TRUE(frame.isEnabled());
}

TEST_F(EnvSettingsWindow, FailedSaveIsReportedAndTheWindowStaysOpen) {
  Zano().RightsLevel = 1;
  test::ScriptedMessages messages;
  bool stillOpen = false;
  ScriptedDialogs drive([&](QDialog& d) {
    // The port file cannot be written: the disk is full.
    ArmFileFault(dir / "DATA", 1, FileFault::Enospc);
    // The fault is armed only now, when the window has loaded its values, so it hits the save and
    // not the loading.
    d.findChild<QPushButton*>("Command1")->click();
    // Disarmed before the handler returns, so that nothing done after the dialog meets the fault.
    DisarmFileFault();
    stillOpen = d.result() != QDialog::Accepted;
    return d.result();
  });
  InitDialog();
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, QStringLiteral("エラー"));
  EXPECT_TRUE(messages.shown[0].text.contains("INIT0000.DEF"));
}

// A file the window shows values from that is there but cannot be read is said, and the
// window does not come up with defaults in its place to be saved over it. Readable again,
// the window opens as before.
TEST_F(EnvSettingsWindow, AFileItCannotReadIsSaidAndTheWindowDoesNotComeUp) {
  Zano().RightsLevel = 1;
  // The fixture writes no INIT.DEF, and a missing one is no error. It has to exist here to become
  // unreadable.
  test::writeFile(dir / "INIT.DEF", "ＭＳ ゴシック\r\n"_sj);
  for (const char* file : {"DATA/INIT0000.DEF", "INIT.DEF"}) {
    SCOPED_TRACE(file);
    const std::string before = test::readFile(dir / file);
    test::ScriptedMessages messages;
    // Counts over both openings of a round: 0 while the file cannot be read, 1 after it is back.
    int shown = 0;
    ScriptedDialogs drive([&](QDialog& d) {
      ++shown;
      return d.result();
    });
    // Unreadable: a folder stands where the file should be.
    fs::rename(dir / file, dir / "kept");
    fs::create_directories(dir / file);
    InitDialog();
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QString::fromLatin1(fs::path(file).filename().string().c_str()) +
                                                QStringLiteral(" を読めません")));
    // The folder is still in place, so the refused window wrote nothing there.
    EXPECT_TRUE(fs::is_directory(dir / file));
    fs::remove(dir / file);
    fs::rename(dir / "kept", dir / file);
    EXPECT_EQ(test::readFile(dir / file), before);
    InitDialog();
    EXPECT_EQ(shown, 1);
  }
  // Another port chosen while its record cannot be read: it is said, and the port shown
  // stays chosen with its values.
  test::ScriptedMessages messages;
  ScriptedDialogs drive([&](QDialog& d) {
    auto* port = d.findChild<QComboBox*>("s2FXW_7");
    // Taken before the port is changed, to compare with the box after the failed load.
    const QString wait = d.findChild<QLineEdit*>("i2ANS_5")->text();
    fs::rename(dir / "DATA" / "INIT0000.DEF", dir / "kept");
    fs::create_directories(dir / "DATA" / "INIT0000.DEF");
    // The load runs inside this call, while the folder stands in the file's place. The file can be
    // put back right after it.
    port->setCurrentIndex(2);
    fs::remove(dir / "DATA" / "INIT0000.DEF");
    fs::rename(dir / "kept", dir / "DATA" / "INIT0000.DEF");
    EXPECT_EQ(port->currentIndex(), 0);
    EXPECT_EQ(d.findChild<QLineEdit*>("i2ANS_5")->text(), wait);
    return QDialog::Rejected;
  });
  InitDialog();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("INIT0000.DEF を読めません")));
}

// Each file the save writes made unwritable in turn (a folder in its place): the save
// stops there, the parts before it are saved, and memory keeps what the disk holds.
TEST_F(EnvSettingsWindow, SaveStopsAtTheFirstFileItCannotWrite) {
  // Listed in the order in which InitSave writes them, so each case finds the parts before its own
  // already saved.
  const struct {
    const char* file;
    InitSaveStatus status;
  } cases[] = {
      {"DATA/INIT0000.DEF", InitSaveStatus::PortNotSaved},
      {"INIT.DEF", InitSaveStatus::FontNotSaved},
      {"ZANO-WIN.DEF", InitSaveStatus::EnvNotSaved},
  };
  const std::string envBefore = test::readFile(dir / "ZANO-WIN.DEF");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string portBefore = Env().PortRecord;
    const std::string kept = test::readFile(dir / c.file);
    fs::remove(dir / c.file);
    fs::create_directories(dir / c.file);
    // Loaded with the folder already in place: InitLoad still returns values, and it is InitSave
    // that reports the failure.
    InitValues v = InitLoad(1);
    v.Saver = 45;
    v.Folders.ConvDir = "LOG\\";
    v.Cost[0] = false;
    EXPECT_EQ(InitSave(v), c.status);
    // Relies on the order of the InitSaveStatus values: a status above PortNotSaved means the save
    // got past the port file. With the font file blocked, the record in memory already has " 45".
    const bool portSaved = c.status > InitSaveStatus::PortNotSaved;
    EXPECT_EQ(Env().PortRecord.substr(initrec::kSaver, 3), portSaved ? " 45" : portBefore.substr(initrec::kSaver, 3));
    EXPECT_EQ(Env().ConvDir, "CONV\\");  // the folders never got to the disk
    // The registry keys are written after the files, so a save that stops at one of these leaves
    // them unset.
    EXPECT_EQ(Reg().RegGet("Conv.CostValue_1"), "");
    EXPECT_TRUE(InitSaveReport(c.status, "ZANO-WIN.DEF").contains("変更していない設定"));
    // Puts the file back for the next case, which has to get past it to reach its own.
    fs::remove(dir / c.file);
    test::writeFile(dir / c.file, kept);
  }
  EXPECT_EQ(test::readFile(dir / "ZANO-WIN.DEF"), envBefore);
}

// What the boxes take is what the files keep: four digits for a row limit, three for the
// port record's counts.
TEST_F(EnvSettingsWindow, NumbersKeepToTheirFields) {
  Zano().RightsLevel = 1;
  ScriptedDialogs drive([&](QDialog& d) {
    // One digit too many in each box. The box cuts text set by code as it cuts typing, leaving
    // 1234 and 123.
    d.findChild<QLineEdit*>("i2ANS_41")->setText("12345");
    d.findChild<QLineEdit*>("i2ANS_5")->setText("1234");
    d.findChild<QPushButton*>("Command1")->click();
    return d.result();
  });
  InitDialog();
  EXPECT_EQ(Env().MaxGood, 1234);
  EXPECT_NE(test::readFile(dir / "ZANO-WIN.DEF").find("MaxGOOD=1234\t"), std::string::npos);
  EXPECT_EQ(Env().PortRecord.substr(initrec::kWait, 3), "123");
  EXPECT_EQ(Record(1).substr(initrec::kWait, 3), "123");

  // Goes round the window and its boxes: EnvRewrite holds the number to the top limit itself, so
  // 123456 ends as kRowLimitTop.
  EnvSettings big = EnvSettingsNow();
  big.MaxGood = 123456;
  ASSERT_EQ(EnvRewrite(big), EnvRewriteOk);
  EXPECT_EQ(Env().MaxGood, kRowLimitTop);
}

// As the user meets it: each unit (秒, 回, 秒) stands on its box's line right of the box it
// counts, and no caption, button or check box is cut or lies over another.
TEST_F(EnvSettingsWindow, UnitsStandBesideTheirBoxesAndEveryCaptionReadsWhole) {
  Zano().RightsLevel = 1;
  ScriptedDialogs drive([&](QDialog& d) {
    // The positions are final only when the window has been shown and its layout has run.
    d.show();
    test::ChildFrame::Settle();
    // Gives the place in the dialog's own coordinates, so widgets with different parents can be
    // compared.
    const auto place = [&d](const QWidget* w) { return QRect(w->mapTo(&d, QPoint(0, 0)), w->size()); };
    const std::pair<const char*, const char*> units[] = {
        {"i2ANS_6", "秒"}, {"i2ANS_4", "回"}, {"i2ANS_5", "秒"}};
    // The order of the table counts: entry i belongs to the label LabelFore_0_i.
    for (std::size_t i = 0; i < std::size(units); ++i) {
      SCOPED_TRACE(units[i].first);
      const auto* box = d.findChild<QLineEdit*>(units[i].first);
      const auto* unit = d.findChild<QLabel*>(QStringLiteral("LabelFore_0_%1").arg(i));
      // ASSERT_NE cannot be used here, because it returns without a value and this handler returns
      // a number. The failure is noted and the loop goes on before the null pointer is used.
      if (!box || !unit) {
        ADD_FAILURE() << "no box or no unit";
        continue;
      }
      EXPECT_EQ(unit->text(), QString::fromUtf8(units[i].second));
      const QRect b = place(box), u = place(unit);
      // The unit begins at or past the right edge of its box, and the two checks after this one
      // make their heights overlap, so they share a line.
      EXPECT_GE(u.left(), b.right());
      EXPECT_LT(u.top(), b.bottom());
      EXPECT_GT(u.bottom(), b.top());
      // Before the next column's box.
      for (const QWidget* other : d.findChildren<QWidget*>())
        if (other != box && other != unit && (qobject_cast<const QLineEdit*>(other) || qobject_cast<const QComboBox*>(other)))
          EXPECT_FALSE(u.intersects(place(other))) << other->objectName().toStdString();
    }
    // Both helpers return text on what they found; empty means nothing overlaps and no caption is
    // cut.
    EXPECT_EQ(test::ChildFrame::Overlaps(&d), "");
    EXPECT_EQ(test::ChildFrame::CutCaptions(&d), "");
    return 0;
  });
  InitDialog();
}
