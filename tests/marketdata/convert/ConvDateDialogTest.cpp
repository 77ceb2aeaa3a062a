/*
 * Runs the dialogs that choose the files and date range of a conversion with no user present, and
 * checks what they hand back. A handler set through ScriptedDialogs receives the dialog, types and
 * clicks as a user would, and returns the result; the caller's dates, file text and exit flag are
 * then compared. The first test instead builds FormConvDate itself and looks at its widgets.
 * Chosen files come back as one text, the folder and then the names, with NUL between them.
 */
#include "Cp932.h"
#include "NativePath.h"
#include "ProgramFixture.h"
#include "RecordFile.h"
#include "convert/FormConvDate.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"
#include "windows/ProcDIALOG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using namespace zano;

namespace {

// Answers the next dialogs and restores the real ones when it goes.
struct ScriptedDialogs {
  // Keeps the handler it replaces for the destructor to put back. Declare the object after the
  // locals its lambda captures by reference, so that it goes before they do.
  explicit ScriptedDialogs(DialogHandler answer) { previous = setDialogHandler(std::move(answer)); }
  ~ScriptedDialogs() { setDialogHandler(previous); }
  DialogHandler previous;
};

template <class T>
T* Child(QWidget& w, const char* name) {
  T* child = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

void Type(QDialog& d, const char* top, const char* end) {
  Child<QLineEdit>(d, "DateText_0")->setText(QString::fromLatin1(top));
  Child<QLineEdit>(d, "DateText_1")->setText(QString::fromLatin1(end));
}

// QDialog::result() is 0 both after a cancel and while the dialog is still open, so a test that
// must tell them apart also watches the finished signal.
int Click(QDialog& d, const char* button) {
  Child<QPushButton>(d, button)->click();
  return d.result();
}

// The parts joined by NUL characters, as multi-file texts are.
std::string Nul(std::initializer_list<const char*> parts) {
  std::string out;
  bool first = true;
  for (const char* p : parts) {
    // No NUL ends the text, and an empty first part gives a leading one, which the check of a text
    // with its folder cut off relies on.
    if (!first) out += '\0';
    first = false;
    out += p;
  }
  return out;
}

InitLinkRec Link(const std::string& first, const std::string& second = {}) {
  InitLinkRec rec;
  rec.item[0] = {true, first};
  if (!second.empty()) rec.item[1] = {true, second};
  return rec;
}

class ConvDateDialogs : public test::ProgramFixture {
 protected:
  QWidget frame;
  void SetUp() override {
    ProgramFixture::SetUp();
    SetMainFrame(&frame);
    fs::create_directories(home() / "DATA");
  }
  void touch(const fs::path& relative) { test::writeFile(home() / relative, "x"); }
};

}  // namespace

TEST_F(ConvDateDialogs, RangeWeekdaysAndTradingDayArrows) {
  // The two argument sets differ in the fourth value alone: 0 hides DateHand, 19700101 shows it
  // and appears in DateText_1.
  ConvDateArgs noRange{0, 20050315, 20050315, 0, "", 0, 0};
  FormConvDate hidden(noRange);
  EXPECT_TRUE(Child<QWidget>(hidden, "DateHand")->isHidden());

  ConvDateArgs args{0, 20050315, 20050315, 19700101, "", 0, 0};
  FormConvDate form(args);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("変換ファイルと範囲指定"));
  EXPECT_FALSE(Child<QWidget>(form, "DateHand")->isHidden());
  EXPECT_EQ(Child<QLineEdit>(form, "DateText_1")->text(), QStringLiteral("19700101"));
  EXPECT_EQ(Child<QLabel>(form, "Picture1_0")->text(), QStringLiteral("(　)"));
  EXPECT_FALSE(Child<QPushButton>(form, "Command1")->isEnabled());
  EXPECT_FALSE(frame.isEnabled());

  auto* text = Child<QLineEdit>(form, "DateText_0");
  auto* roll = Child<QScrollBar>(form, "DateRoll_0");
  struct Case {
    const char* typed;
    int arrow;  // 2 the lower arrow, 0 the upper, 1 none
    const char* shown;
    const char* weekday;
  } cases[] = {
      {"20050315", 1, "20050315", "火"},
      {"20050314", 2, "20050311", "金"},  // Monday back to Friday
      {"20050311", 0, "20050314", "月"},
      {"x", 1, "x", "日"},  // no number: date 0
  };
  for (const Case& c : cases) {
    text->setText(QString::fromLatin1(c.typed));
    // Setting 1 where the bar already stands at 1 emits no change, so those rows test typing
    // alone. After 0 or 2 the form must return the bar to 1, or a second press of the same arrow
    // would change nothing.
    roll->setValue(c.arrow);
    EXPECT_EQ(text->text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(Child<QLabel>(form, "LabelDate_0")->text(), QString::fromUtf8(c.weekday)) << c.typed;
    EXPECT_EQ(roll->value(), 1);
  }
}

TEST_F(ConvDateDialogs, CancelledFileChoiceKeepsTheDialogThenOkGivesFilesAndRange) {
  // Entry 1 is the first PATH0000.DEF record, expanded for the base date.
  std::string rec(206, ' ');
  // The text has 13 characters and replaces 13 blanks, so the record keeps its 206 bytes. For base
  // date 20050315 it stands for CONV\200503\.
  rec.replace(0, 13, "%CONV%yyyymm\\");
  test::writeFile(home() / "DATA" / "PATH0000.DEF", rec + "\r\n");
  touch("CONV/200503/a.csv");
  touch("CONV/200503/b.csv");

  int fileDialogs = 0, finished = 0;
  QString start;
  QStringList entries;
  // Clicking DateOK opens the file dialog, which comes to this same handler while the outer call
  // is still inside Click; the cast tells the two apart.
  ScriptedDialogs answer([&](QDialog& d) {
    if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
      start = fd->directory().absolutePath();
      if (++fileDialogs == 1) return int(QDialog::Rejected);
      fd->selectFile(QStringLiteral("\"a.csv\" \"b.csv\""));
      return int(QDialog::Accepted);
    }
    QObject::connect(&d, &QDialog::finished, [&] { ++finished; });
    auto* combo = Child<QComboBox>(d, "ComboFile");
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    EXPECT_EQ(combo->currentIndex(), 1);
    Type(d, "20050315", "20040601");
    Child<QCheckBox>(d, "CheckExit")->setChecked(true);
    Click(d, "DateOK");
    EXPECT_EQ(finished, 0);  // the choice was cancelled: still open
    return Click(d, "DateOK");
  });
  int top = 20050401, end = 19700101, exitFlag = 0;
  std::string files = "old  ";
  EXPECT_EQ(ConvDateDialog(1, 20050315, top, end, files, exitFlag), 1);
  EXPECT_EQ(fileDialogs, 2);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(entries, (QStringList{QStringLiteral("CONV\\"), QStringLiteral("%CONV%yyyymm\\")}));
  EXPECT_EQ(fs::canonical(start.toStdString()), fs::canonical(home() / "CONV" / "200503"));
  EXPECT_EQ(top, 20050315);
  EXPECT_EQ(end, 20040601);
  EXPECT_EQ(exitFlag, 1);
  const std::string folder = files.substr(0, files.find('\0'));
  EXPECT_TRUE(fs::equivalent(nativePath(folder), home() / "CONV" / "200503"));
  EXPECT_EQ(files.substr(folder.size()), Nul({"", "a.csv", "b.csv"}));
  EXPECT_TRUE(frame.isEnabled());
}

TEST_F(ConvDateDialogs, CancelKeepsTheCallersValuesAndTheExitChoiceIsKept) {
  // Starts true so that the first EXPECT_FALSE also proves the handler ran. The box is read before
  // it is ticked, so a run shows what was kept from earlier ones.
  bool preset = true;
  ScriptedDialogs answer([&](QDialog& d) {
    auto* check = Child<QCheckBox>(d, "CheckExit");
    preset = check->isChecked();
    check->setChecked(true);
    Type(d, "20010101", "20000101");
    return Click(d, "DateNO");
  });
  int top = 20050315, end = 19700101, exitFlag = 0;
  std::string files = "CONV\\A.CSV";
  EXPECT_EQ(ConvDateDialog(0, 20050315, top, end, files, exitFlag), 0);
  EXPECT_FALSE(preset);
  EXPECT_EQ(top, 20050315);
  EXPECT_EQ(end, 19700101);
  EXPECT_EQ(files, "CONV\\A.CSV");
  EXPECT_EQ(exitFlag, 0);
  EXPECT_EQ(Reg().RegGet("ConvDate.Exit"), "1");

  ConvDateDialog(0, 20050315, top, end, files, exitFlag);
  EXPECT_TRUE(preset);
  // The stock dialog keeps its own choice.
  ConvCorpDialog(1, 20050315, top, end, files, exitFlag);
  EXPECT_FALSE(preset);
}

TEST_F(ConvDateDialogs, GpxArchivesNewestYearFirst) {
  ASSERT_TRUE(InitLinkWrite(1, Link("", "GK\\")));
  for (const char* name : {"05(9000).GPK", "05(1000).GPK", "05(4000).GPK", "04(3000).GPK", "03(9000).GPK",
                           "05(HEAD).GPK"})
    touch(fs::path("GK") / name);

  ScriptedDialogs answer([](QDialog& d) {
    EXPECT_EQ(Child<QComboBox>(d, "ComboFile")->currentIndex(), 0);
    return Click(d, "DateOK");
  });
  int top = 20050315, end = 20040601, exitFlag = 0;
  std::string files;
  EXPECT_EQ(ConvCorpDialog(1, 20050315, top, end, files, exitFlag), 1);
  // Order is by year, then by number, both falling. The range 20050315 to 20040601 touches 2005
  // and 2004, so 03(9000) drops out; 05(HEAD) has no number.
  EXPECT_EQ(files, Nul({"GK", "05(9000).GPK", "05(4000).GPK", "05(1000).GPK", "04(3000).GPK"}));

  // Switched off: nothing to convert.
  InitLinkRec off = Link("", "GK\\");
  off.item[0].on = false;
  ASSERT_TRUE(InitLinkWrite(1, off));
  // The text still holds the list of the first call; here a return of 0 comes with it emptied,
  // whereas a cancel leaves it alone.
  EXPECT_EQ(ConvCorpDialog(1, 20050315, top, end, files, exitFlag), 0);
  EXPECT_EQ(files, "");
}

TEST_F(ConvDateDialogs, NetDeFilesHighestCodeFirst) {
  ASSERT_TRUE(InitLinkWrite(2, Link("NETDE\\NETDE.EXE")));
  for (const char* name : {"13010", "72030", "13050", "10010", "1301", "13011"}) touch(fs::path("NETDE/DD") / name);

  ScriptedDialogs answer([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("株式データの変換"));
    // Argument 2 shows as entry 1, and 1 as entry 0 in the archive test, whereas ConvDateDialog
    // shows entry 1 for 1.
    EXPECT_EQ(Child<QComboBox>(d, "ComboFile")->currentIndex(), 1);
    return Click(d, "DateOK");
  });
  int top = 20050315, end = 20050315, exitFlag = 0;
  std::string files;
  EXPECT_EQ(ConvCorpDialog(2, 20050315, top, end, files, exitFlag), 1);
  // The folder DD lies beside the program named in the link. 1301 has four digits and 13011 does
  // not end in 0; neither is listed.
  EXPECT_EQ(files, Nul({"NETDE\\DD", "72030", "13050", "13010", "10010"}));
}
