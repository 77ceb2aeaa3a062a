// The export windows: what FormData opens with, its range boxes, its OK, and the
// progress window's run.
#include "DataExportFixture.h"
#include "export/FormData.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {

// EXPECT_NE records a wrong name but does not stop the test, and the null is still returned.
// findChild matches on type as well as object name, so the T given here must fit the widget class
// the window really uses.
template <class T>
T* Child(QWidget& w, const QString& name) {
  T* child = w.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name.toStdString();
  return child;
}

QString Box(QWidget& w, const char* name) { return Child<QLineEdit>(w, QString::fromLatin1(name))->text(); }

// Each test starts from the fixture's price tree, three definition files copied into it and a
// fixed clock. Progress windows are run from the dialog handler, which leaves what they did in
// outcome and runs for the test body to check.
class ExportWindows : public test::PriceTreeFixture {
 protected:
  void SetUp() override {
    PriceTreeFixture::SetUp();
    SetMainFrame(&frame);
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      test::writeFile(home() / f, test::readFile(fs::path(ZANO_DATA_DIR) / f));
    setClock([] {
      // The clock stands at noon on 1 March 2007: tm_year counts from 1900 and tm_mon from 0, so
      // the month value 2 is March. With tm_isdst at -1, mktime works out daylight saving for the
      // local zone itself.
      std::tm t{};
      t.tm_year = 2007 - 1900;
      t.tm_mon = 2;
      t.tm_mday = 1;
      t.tm_hour = 12;
      t.tm_isdst = -1;
      return std::chrono::system_clock::from_time_t(std::mktime(&t));
    });
    // The progress window runs its export at once instead of waiting to be shown.
    setDialogHandler([this](QDialog& d) {
      // Dialogs of other types fall through the cast and just hand back the result they already
      // hold. The outcome is copied here so that a test can read it after the progress window is
      // gone.
      if (auto* line = dynamic_cast<FormDataLine*>(&d)) {
        line->Run();
        outcome = line->Outcome();
        ++runs;
      }
      return d.result();
    });
  }
  QWidget frame;
  DataOutcome outcome;
  int runs = 0;
};

// The expected ranges follow from the fixture's date, so changing the clock means changing them
// too. From March 2007, group 0 runs a year ahead to March 2008, group 2 ends three years ahead in
// 2010, and group 5 stays within 2007.
TEST_F(ExportWindows, OpensOnTodayWithEveryGroupRange) {
  FormData form;
  EXPECT_EQ(Box(form, "TextName"), QStringLiteral("CONV\\"));
  EXPECT_TRUE(Child<QRadioButton>(form, "OptionDate_0")->isChecked());
  EXPECT_FALSE(Child<QDateEdit>(form, "DTPicker1_0")->isEnabled());
  EXPECT_EQ(Child<QComboBox>(form, "ComboForm")->currentIndex(), 0);
  EXPECT_EQ((QStringList{Box(form, "TextY1_0"), Box(form, "TextM1_0"), Box(form, "TextY2_0"), Box(form, "TextM2_0")}),
            (QStringList{"2007", "3", "2008", "3"}));
  EXPECT_EQ(Box(form, "TextY2_2"), QStringLiteral("2010"));
  // Joining the two texts checks both year boxes in one comparison: "2007" followed by "2007".
  EXPECT_EQ(Box(form, "TextY1_5") + Box(form, "TextY2_5"), QStringLiteral("20072007"));
  for (const char* name : {"Command3", "Command5", "CommandDate"})
    EXPECT_FALSE(Child<QPushButton>(form, name)->isEnabled()) << name;
  EXPECT_FALSE(Child<QComboBox>(form, "ComboMenu")->isEnabled());
  // A group's row follows its check box.
  EXPECT_FALSE(Child<QLineEdit>(form, "TextY1_3")->isEnabled());
  Child<QCheckBox>(form, "Check1_3")->setChecked(true);
  EXPECT_TRUE(Child<QLineEdit>(form, "TextY1_3")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(form, "Command4_3")->isEnabled());
}

TEST_F(ExportWindows, RangeBoxesKeepToTheirSpins) {
  FormData form;
  Child<QCheckBox>(form, "Check1_0")->setChecked(true);
  auto* month = Child<QLineEdit>(form, "TextM1_0");
  auto* roll = Child<QScrollBar>(form, "RollM1_0");
  // 13 lies outside the bar's range of 1 to 12, so the box returns to the 3 it opened with.
  // setText does not raise editingFinished, so the test emits it by hand, as leaving the box
  // would.
  month->setText("13");
  emit month->editingFinished();
  EXPECT_EQ(month->text(), QStringLiteral("3"));
  month->setText("7");
  emit month->editingFinished();
  // An accepted entry is passed on to the scroll bar, whose limits are the ones the box is held
  // to.
  EXPECT_EQ(roll->value(), 7);
  EXPECT_EQ(roll->minimum(), 1);
  EXPECT_EQ(roll->maximum(), 12);
  auto* year = Child<QScrollBar>(form, "RollY2_0");
  EXPECT_EQ(year->minimum(), 1951);
  EXPECT_EQ(year->maximum(), 2050);
  // The link works the other way as well: moving the bar rewrites the box without any editing
  // signal.
  year->setValue(2011);
  EXPECT_EQ(Box(form, "TextY2_0"), QStringLiteral("2011"));
}

TEST_F(ExportWindows, ChosenPeriodFillsTheRanges) {
  FormData form;
  Child<QRadioButton>(form, "OptionDate_2")->setChecked(true);
  EXPECT_TRUE(Child<QDateEdit>(form, "DTPicker1_0")->isEnabled());
  // The other date stays at 1 March 2007, so the picked date is the later one. The range therefore
  // starts at March 2007 and ends in June 2010, because group 0 reaches one year past the later
  // date of June 2009.
  Child<QDateEdit>(form, "DTPicker1_0")->setDate(QDate(2009, 6, 15));
  // From the earlier of the two dates to the later.
  EXPECT_EQ((QStringList{Box(form, "TextY1_0"), Box(form, "TextM1_0"), Box(form, "TextY2_0"), Box(form, "TextM2_0")}),
            (QStringList{"2007", "3", "2010", "6"}));
  const DataRequest r = form.Request();
  EXPECT_TRUE(r.period);
  // The request keeps the two dates in the order they were given, unlike the range boxes: top is
  // 20090615 although it is later than end.
  EXPECT_EQ(r.top, 20090615);
  EXPECT_EQ(r.end, 20070301);
}

TEST_F(ExportWindows, OkWithoutAGroupSaysSo) {
  test::ScriptedMessages boxes({AnsOk});
  FormData form;
  Child<QPushButton>(form, "Command1")->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("対象の区分が選ばれていません。")));
  // The message comes instead of the run: no progress window reached the dialog handler.
  EXPECT_EQ(runs, 0);
}

TEST_F(ExportWindows, OkExportsAndTheChoicesAreKept) {
  months("PP11", {{20070400, 20060403, 20070427}});
  master({test::CodeEntry::Product("1", "PP11", "東京金"_sj)});
  day("HOST\\DATA\\PP11\\200704.DBF", 20060403, 20070402, Prices({1000}, 1));
  fs::create_directories(home() / "OUT");
  // Both date forms are put in the registry before the window exists, and they shape the file name
  // checked below. With the pattern code-month-date, month 200704 under yymm becomes 0704, and
  // 20070402 under yy-mm-dd becomes 07-04-02.
  keep("DataDate", "yy-mm-dd");
  keep("DataTuki", "yymm");
  {
    FormData form;
    Child<QLineEdit>(form, "TextName")->setText("OUT\\");
    Child<QComboBox>(form, "ComboFile")->setEditText(QStringLiteral("ｺｰﾄﾞ-限月-日付.csv"));
    Child<QComboBox>(form, "ComboForm")->setCurrentIndex(1);
    Child<QCheckBox>(form, "Check1_0")->setChecked(true);
    // The window opens on March 2007 to March 2008. Moving the start month, the end year and the
    // end month narrows group 0 to April 2007 alone, the month the price file was made for.
    Child<QScrollBar>(form, "RollM1_0")->setValue(4);
    Child<QScrollBar>(form, "RollY2_0")->setValue(2007);
    Child<QScrollBar>(form, "RollM2_0")->setValue(4);
    Child<QPushButton>(form, "Command1")->click();
    Child<QPushButton>(form, "Command2")->click();
  }
  EXPECT_EQ(runs, 1);
  // The file has two lines but the count is 1, so the "; PP11" heading is not counted as a line of
  // data.
  EXPECT_EQ(outcome.lines, 1);
  EXPECT_EQ(read("OUT\\PP11-0704-07-04-02.csv"), "; PP11 \r\n07/04/02    1000    1000    1000    1000         1\r\n");
  EXPECT_EQ(Reg().RegGet("DataName"), "OUT\\");
  EXPECT_EQ(Reg().RegGet("DataFile"), "ｺｰﾄﾞ-限月-日付.csv"_sj);
  // The form is stored as the list entry's text, not as its index, yet the next window finds index
  // 1 again from it.
  EXPECT_EQ(Reg().RegGet("DataForm"), "gpx(ﾃｷｽﾄ形式)"_sj);
  // The next window opens on them.
  FormData again;
  EXPECT_EQ(Box(again, "TextName"), QStringLiteral("OUT\\"));
  EXPECT_EQ(Child<QComboBox>(again, "ComboForm")->currentIndex(), 1);
}

// The first window changes a choice and leaves by Command2, after which the registry must still be
// empty. The second leaves by Command1, which stores both forms.
TEST_F(ExportWindows, FileFormsAreStoredOnOkOnly) {
  {
    FormDataFile form;
    EXPECT_EQ(Child<QComboBox>(form, "ComboDate")->currentText(), QStringLiteral("yyyymmdd"));
    EXPECT_EQ(Child<QComboBox>(form, "ComboTuki")->currentText(), QStringLiteral("yyyymm"));
    Child<QComboBox>(form, "ComboDate")->setCurrentIndex(4);
    Child<QPushButton>(form, "Command2")->click();
  }
  EXPECT_EQ(Reg().RegGet("DataDate"), "");
  // Nothing was stored, so this window starts from the defaults again. That is why DataDate ends
  // up as yyyymmdd, although its list is not touched here. ComboTuki also takes typed text that
  // mixes other characters with the date letters.
  FormDataFile form;
  Child<QComboBox>(form, "ComboTuki")->setEditText(QStringLiteral("yyyy年mm月限"));
  Child<QPushButton>(form, "Command1")->click();
  EXPECT_EQ(Reg().RegGet("DataDate"), "yyyymmdd");
  EXPECT_EQ(Reg().RegGet("DataTuki"), "yyyy年mm月限"_sj);
}

TEST_F(ExportWindows, TroublesAreReportedAndTimersPaused) {
  months("PP11", {{20070400, 20060403, 20070427}});
  master({test::CodeEntry::Product("1", "PP11")});
  day("HOST\\DATA\\PP11\\200704.DBF", 20060403, 20070402, Prices({1000}, 1));
  int paused = 0, resumed = 0;
  // The conditional picks one of the two counters and the increment acts on it, so pauses and
  // resumes are counted apart.
  Frame().PauseTimers = [&](bool p) { ++(p ? paused : resumed); };
  test::ScriptedMessages boxes({AnsOk});
  DataRequest r;
  r.folder = "MISSING\\";  // no such folder: nothing can be written
  r.fileForm = "ｺｰﾄﾞ.csv"_sj;
  r.groups[0] = true;
  r.ranges[0] = {2007, 4, 2007, 4};
  // This window is run directly, not through the dialog handler, so the fixture's outcome and runs
  // stay as they were and the result is read from the window itself.
  FormDataLine line(r);
  line.Run();
  EXPECT_EQ(line.Outcome().troubles, 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("1 件"))) << boxes.shown[0].text.toStdString();
  // The trouble is reported under the price file being exported, not under the output file that
  // could not be made.
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("HOST\\DATA\\PP11\\200704.DBF")));
  // Equal counts alone would also hold at 0 and 0, so the test first makes sure that the timers
  // were paused at all.
  EXPECT_GT(paused, 0);
  EXPECT_EQ(paused, resumed);
}

}  // namespace
