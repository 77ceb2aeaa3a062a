// The data maintenance windows: what FormFile opens with, the operation switch and its
// caption, the checks and question before the work, and the progress window's run.
#include "../export/DataExportFixture.h"
#include "maintenance/FormFile.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {

// A wrong name or type is recorded as a failure with the name, but the null is still returned to
// the caller. findChild needs both the object name and the widget class to match.
template <class T>
T* Child(QWidget& w, const char* name) {
  T* child = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The fixture gives the windows one product, PP11, a HOST folder and a fixed trade date.
// Maintenance runs started from a window are carried out inside the dialog handler, which keeps
// the outcome and counts the runs.
class MaintenanceWindows : public test::PriceTreeFixture {
 protected:
  void SetUp() override {
    PriceTreeFixture::SetUp();
    SetMainFrame(&frame);
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      test::writeFile(home() / f, test::readFile(fs::path(ZANO_DATA_DIR) / f));
    master({test::CodeEntry::Product("1", "PP11")});
    fs::create_directories(home() / "HOST");
    // The opening ranges are worked out from this date: 20070301 gives group 0 March 2007 to March
    // 2008 and takes group 2 to 2010.
    Zano().TradeDate = 20070301;
    setDialogHandler([this](QDialog& d) {
      // A progress window does its work right here; another kind of dialog only returns its
      // present result.
      if (auto* line = dynamic_cast<FormFileLine*>(&d)) {
        line->Run();
        outcome = line->Outcome();
        ++runs;
      }
      return d.result();
    });
  }
  // Ticks group 0 with one month.
  static void Month(FormFile& form, int year, int month) {
    Child<QCheckBox>(form, "Check1_0")->setChecked(true);
    // The from and to bars get the same value, so the range covers exactly one month.
    for (const char* roll : {"RollY1_0", "RollY2_0"}) Child<QScrollBar>(form, roll)->setValue(year);
    for (const char* roll : {"RollM1_0", "RollM2_0"}) Child<QScrollBar>(form, roll)->setValue(month);
  }
  QWidget frame;
  FileOutcome outcome;
  int runs = 0;
};

TEST_F(MaintenanceWindows, OpensOnTheDataCdAndSwitchesToTheBackup) {
  // The folder is stored before the window is built, and it must not show yet: the window opens on
  // the copy from the data CD, whose path is fixed and cannot be edited.
  keep("FileName", "BK\\");
  FormFile form;
  auto* text = Child<QLineEdit>(form, "Text3");
  EXPECT_EQ(text->text(), QStringLiteral("CD\\ZANO\\"));
  EXPECT_FALSE(text->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(form, "CommandFile")->isEnabled());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("データの保守(CD\\ZANO\\HOST\\DATA*.* to HOST\\DATA\\*.*)"));
  EXPECT_EQ(Child<QLineEdit>(form, "TextY2_0")->text(), QStringLiteral("2008"));
  EXPECT_EQ(Child<QLineEdit>(form, "TextY2_2")->text(), QStringLiteral("2010"));
  EXPECT_EQ(Child<QLineEdit>(form, "TextM1_8")->text(), QStringLiteral("3"));
  EXPECT_FALSE(Child<QCheckBox>(form, "Check1_9")->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>(form, "TextY1_0")->isEnabled());

  // Switching to the backup brings up the stored folder and opens the box for editing. The caption
  // now names the data folder first, as the source, and the backup folder second.
  Child<QComboBox>(form, "ComboMode")->setCurrentIndex(FileBackup);
  EXPECT_EQ(text->text(), QStringLiteral("BK\\"));
  EXPECT_TRUE(text->isEnabled());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("データの保守(HOST\\DATA\\*.* to BK\\HOST\\DATA*.*)"));
  text->setText("BK2\\");
  // Deleting data involves one folder, so the caption has no "to" part. The typed BK2 has to
  // outlive this step and come back when an operation that needs a backup folder is chosen.
  Child<QComboBox>(form, "ComboMode")->setCurrentIndex(FileDeleteData);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("データの保守(HOST\\DATA\\*.*)"));
  Child<QComboBox>(form, "ComboMode")->setCurrentIndex(FileDeleteBackup);
  EXPECT_EQ(text->text(), QStringLiteral("BK2\\"));
  // Leaving without OK still stores the typed folder.
  form.reject();
  EXPECT_EQ(Reg().RegGet("FileName"), "BK2\\");
}

// Command1 goes through its checks in a fixed order: a group, then the backup folder, then the
// question. Each block has its own message script, so its count of shown boxes starts at zero.
TEST_F(MaintenanceWindows, OkChecksAsksAndRuns) {
  put("HOST\\DATA\\PP11\\200704.DBF", "gold");
  FormFile form;
  Child<QComboBox>(form, "ComboMode")->setCurrentIndex(FileBackup);
  auto* ok = Child<QPushButton>(form, "Command1");
  {
    test::ScriptedMessages boxes({AnsOk});
    ok->click();  // no group
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("対象の区分")));
  }
  Month(form, 2007, 4);
  {
    test::ScriptedMessages boxes({AnsOk});
    ok->click();  // no backup folder
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("バックアップフォルダを指定してください。"));
  }
  Child<QLineEdit>(form, "Text3")->setText("BK\\");
  {
    // Everything is filled in now, so the question itself appears. Answering No must end it there,
    // which the run count of 0 below confirms.
    test::ScriptedMessages boxes({AnsNo});
    ok->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("データフォルダのデータをバックアップフォルダへコピーします。")));
  }
  EXPECT_EQ(runs, 0);
  int paused = 0;
  // Pauses add one and resumes take one away, so a final 0 means that each pause was matched by a
  // resume.
  Frame().PauseTimers = [&](bool p) { paused += p ? 1 : -1; };
  {
    test::ScriptedMessages boxes({AnsYes});
    ok->click();
    EXPECT_EQ(boxes.shown.size(), 1u);  // the question; no trouble to tell
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(outcome.handled, 1);
  EXPECT_EQ(read("BK\\HOST\\DATA\\PP11\\200704.DBF"), "gold");
  EXPECT_EQ(paused, 0);
}

TEST_F(MaintenanceWindows, NoDataCdAndTroublesAreTold) {
  // With no CD root the opening operation cannot start. A group is ticked first, because the check
  // for a missing group would otherwise answer before this one.
  Env().CdRoot.clear();
  FormFile form;
  Month(form, 2007, 1);
  {
    test::ScriptedMessages boxes({AnsOk});
    Child<QPushButton>(form, "Command1")->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("データＣＤが設定されていません。"));
  }
  put("BK\\HOST\\DATA\\PP11\\200701.DBF", "backup");
  put("HOST\\DATA\\PP11\\200701.DBF", "live");
  // The live file is made read-only so that the restore fails on it. The backup holds just this
  // month, so there is one trouble and nothing else to copy.
  fs::permissions(nativePath("HOST\\DATA\\PP11\\200701.DBF"), fs::perms::owner_read);
  // The same window goes on to the restore, with group 0 still ticked for January 2007.
  Child<QComboBox>(form, "ComboMode")->setCurrentIndex(FileRestore);
  Child<QLineEdit>(form, "Text3")->setText("BK\\");
  // The answers are used in order: Yes to the question before the work, then OK to the report of
  // troubles after it.
  test::ScriptedMessages boxes({AnsYes, AnsOk});
  Child<QPushButton>(form, "Command1")->click();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("1 件")));
  // The report names the backup copy that could not be restored, not the live file that refused
  // it.
  EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("BK\\HOST\\DATA\\PP11\\200701.DBF")));
  EXPECT_EQ(read("HOST\\DATA\\PP11\\200701.DBF"), "live");
}

}  // namespace
