/*
 * Runs FileDateDialog from start to end, with one dialog handler answering both the output dialog
 * and the save dialog that its OK button may open. A table of cases gives the window kind, the
 * range, the user's actions and the expected results, and further tests cover closing without OK
 * and the refusal message. The fixture has to write the folder and the template file before a
 * dialog opens, because the file choices come from them.
 */
#include "windows/FormFileDate.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ProgramFixture.h"
#include "Seams.h"
#include "settings/ProcINIT.h"
#include "windows/FormHelpers.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace zano;

namespace {

namespace fs = std::filesystem;

// The output dialog with a main frame to disable, a program folder with its conversion
// folder and the templates of window kinds 1 and 2.
class FileDateForm : public test::ProgramFixture {
 protected:
  QWidget frame;
  // The base fixture is set up first because home() is used right after it. TearDown goes the
  // other way round and lets go of the frame before the base fixture ends.
  void SetUp() override {
    ProgramFixture::SetUp();
    SetMainFrame(&frame);
    fs::create_directories(home() / "CONV");
    std::string take;
    // Each template is padded with blanks to the fixed record length and closed with CR LF. A
    // template must not be longer than kTakeTemplateLen, or the unsigned subtraction would wrap.
    // The order matters: the first record belongs to kind 1, the second to kind 2.
    for (std::string t : {"%CONV%REGSyymmdd.TXT", "%CONV%BOOKyyyymm.TXT"})
      take += t + std::string(kTakeTemplateLen - t.size(), ' ') + "\r\n";
    test::writeFile(home() / "DATA/TAKE0000.DEF", take);
  }
  void TearDown() override {
    ResetFrame();
    ProgramFixture::TearDown();
  }
};

// Index 0 is the start of the range and 1 its end, here and in the two helpers below.
QLineEdit* Box(QDialog& d, int i) { return d.findChild<QLineEdit*>(QStringLiteral("DateText_%1").arg(i)); }
QString WeekShown(QDialog& d, int i) { return d.findChild<QLabel*>(QStringLiteral("LabelDate_%1").arg(i))->text(); }
QScrollBar* Roll(QDialog& d, int i) { return d.findChild<QScrollBar*>(QStringLiteral("DateRoll_%1").arg(i)); }
void Click(QDialog& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }

// One run of the dialog: what goes in, what the user does, and what must come out. A preset left
// empty also asserts that no save dialog was opened.
struct Case {
  const char* name;
  int kind, from, to;
  // Acts on the output dialog as the user would.
  std::function<void(QDialog&)> user;
  // The file the save dialog is answered with (below the program folder); none: cancelled.
  std::optional<std::string> save;
  int result, fromOut, toOut;
  std::string nameOut;      // below the program folder, "" for the name passed in
  const char* preset = "";  // the file name the save dialog offered, "" when none was asked
  int messages = 0;
};

const std::string kIn = "IN.TXT";

}  // namespace

TEST_F(FileDateForm, ChoosesTheFileAndTheRange) {
  const Case cases[] = {
      {"printing never asks for a file and gives the range typed", -1, 20070301, 20070330,
       [](QDialog& d) {
         auto* combo = d.findChild<QComboBox*>("ComboFile");
         EXPECT_FALSE(combo->isEnabled());
         EXPECT_EQ(combo->count(), 1);
         EXPECT_EQ(combo->currentText(), QStringLiteral("印刷"));
         Box(d, 1)->setText("20070305");
         Click(d, "DateOK");
       },
       std::nullopt, 1, 20070301, 20070305, ""},
      {"a hidden range comes back as passed", -1, 20070302, 0,
       [](QDialog& d) {
         // An end date of 0 hides the range. The "x" typed into the hidden box is then neither
         // refused nor read, and the start comes back as 20070302.
         EXPECT_TRUE(d.findChild<QWidget*>("DateHand")->isHidden());
         Box(d, 0)->setText("x");
         Click(d, "DateOK");
       },
       std::nullopt, 1, 20070302, 0, ""},
      {"the kind's template is expanded for the base date", 1, 20070301, 20070330,
       [](QDialog& d) {
         auto* combo = d.findChild<QComboBox*>("ComboFile");
         // Item 0 is the conversion folder and the templates follow, so the kind doubles as the
         // index: kind 1 selects item 1. With base date 20070301, REGSyymmdd.TXT is offered as
         // REGS070301.TXT.
         ASSERT_EQ(combo->count(), 3);
         EXPECT_EQ(combo->itemText(0), QStringLiteral("CONV\\"));
         EXPECT_EQ(combo->currentIndex(), 1);
         EXPECT_FALSE(d.findChild<QPushButton*>("Command1")->isEnabled());
         Click(d, "DateOK");
       },
       "CONV/REGS070301.TXT", 1, 20070301, 20070330, "CONV/REGS070301.TXT", "REGS070301.TXT"},
      {"an edited template is expanded", 2, 20070301, 0,
       [](QDialog& d) {
         // The trailing blanks do not reach the offered name, MY20070301.TXT. The save dialog is
         // answered with another file, MY.TXT, which shows that its answer is returned and not the
         // expanded template.
         d.findChild<QComboBox*>("ComboFile")->setEditText("%CONV%MYyyyymmdd.TXT  ");
         Click(d, "DateOK");
       },
       "CONV/MY.TXT", 1, 20070301, 0, "CONV/MY.TXT", "MY20070301.TXT"},
      {"a cancelled save dialog leaves the output dialog open", 1, 20070301, 20070330,
       [](QDialog& d) {
         Click(d, "DateOK");
         EXPECT_NE(d.result(), QDialog::Accepted);
         Click(d, "DateNO");
       },
       std::nullopt, 0, 20070301, 20070330, "", "REGS070301.TXT"},
      {"spinning steps by trading days", -1, 20070302, 20070305,
       [](QDialog& d) {
         EXPECT_EQ(WeekShown(d, 0), QStringLiteral("金"));
         Roll(d, 0)->setValue(0);  // the upper arrow: a Friday goes to the Monday
         EXPECT_EQ(Box(d, 0)->text(), QStringLiteral("20070305"));
         EXPECT_EQ(WeekShown(d, 0), QStringLiteral("月"));
         EXPECT_EQ(Roll(d, 0)->value(), 1);
         Roll(d, 1)->setValue(2);  // the lower arrow: a Monday goes to the Friday before
         EXPECT_EQ(Box(d, 1)->text(), QStringLiteral("20070302"));
         EXPECT_EQ(Roll(d, 1)->value(), 1);
         Click(d, "DateOK");
       },
       std::nullopt, 1, 20070305, 20070302, ""},
      {"a date that is no day shows the weekday of its parts but is refused", -1, 20070301, 20070330,
       [](QDialog& d) {
         // February 2007 has 28 days, so day 31 runs three days into March. The weekday label
         // follows that date, while OK refuses the text with one message and leaves the dialog
         // open for the corrected entry.
         Box(d, 1)->setText("20070231");  // taken as 3 March 2007
         EXPECT_EQ(WeekShown(d, 1), QStringLiteral("土"));
         Click(d, "DateOK");
         EXPECT_NE(d.result(), QDialog::Accepted);
         Box(d, 1)->setText("20070331");
         Click(d, "DateOK");
       },
       std::nullopt, 1, 20070301, 20070331, "", "", 1},
      {"a start that is no number is refused before the file is asked for", 1, 20070301, 20070330,
       [](QDialog& d) {
         // The fifth character is the letter O, not a zero. The empty preset of this case checks
         // that the refusal comes before the save dialog.
         Box(d, 0)->setText("2007O301");
         Click(d, "DateOK");
         EXPECT_NE(d.result(), QDialog::Accepted);
         Click(d, "DateNO");
       },
       std::nullopt, 0, 20070301, 20070330, "", "", 1},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedMessages messages;
    std::string offered;
    // The handler is entered again from within itself: the user's click on OK opens the save
    // dialog while c.user is still running. The cast tells the two apart, and the inner call
    // returns its answer to the output dialog.
    setDialogHandler([&](QDialog& d) {
      if (auto* save = qobject_cast<QFileDialog*>(&d)) {
        EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
        // The dialog gives a full path; only the part after the last slash is compared with the
        // preset.
        offered = save->selectedFiles().value(0).section('/', -1).toStdString();
        if (!c.save) return static_cast<int>(QDialog::Rejected);
        save->selectFile(QString::fromStdString((home() / *c.save).string()));
        return static_cast<int>(QDialog::Accepted);
      }
      EXPECT_FALSE(frame.isEnabled());
      c.user(d);
      return d.result();
    });
    int from = c.from, to = c.to;
    // The name goes in with two trailing blanks. Where no file is chosen it must come back as
    // "IN.TXT" without them, after a cancel as well.
    std::string name = kIn + "  ";
    EXPECT_EQ(FileDateDialog(c.kind, 20070301, from, to, name), c.result);
    EXPECT_EQ(from, c.fromOut);
    EXPECT_EQ(to, c.toOut);
    EXPECT_EQ(name, c.nameOut.empty() ? kIn : systemName(home() / c.nameOut));
    EXPECT_EQ(offered, c.preset);
    EXPECT_EQ(static_cast<int>(messages.shown.size()), c.messages);
    // The frame was disabled while the dialog was up and must be usable again after every outcome,
    // cancelling included.
    EXPECT_TRUE(frame.isEnabled());
  }
}

// The first call ends with 1, so a result kept from it would show up in the later calls. Both the
// cancel button and the close box must give 0.
TEST_F(FileDateForm, ClosingWithoutOkGivesZeroAfterAnEarlierOk) {
  const auto answer = [](const char* button) {
    return [button](QDialog& d) {
      Click(d, button);
      return d.result();
    };
  };
  int from = 20070301, to = 20070330;
  std::string name;
  setDialogHandler(answer("DateOK"));
  EXPECT_EQ(FileDateDialog(-1, 20070301, from, to, name), 1);
  setDialogHandler(answer("DateNO"));
  EXPECT_EQ(FileDateDialog(-1, 20070301, from, to, name), 0);
  // The window's close box.
  setDialogHandler([](QDialog& d) {
    d.close();
    return d.result();
  });
  EXPECT_EQ(FileDateDialog(-1, 20070301, from, to, name), 0);
}

TEST_F(FileDateForm, RefusalNamesTheWrongBox) {
  test::ScriptedMessages messages;
  setDialogHandler([](QDialog& d) {
    Box(d, 1)->setText("abc");
    Click(d, "DateOK");
    // The refused OK leaves the dialog's result at rejected, and the handler returns that without
    // a further click. The call therefore gives 0, and the end date keeps its old value.
    return d.result();
  });
  int from = 20070301, to = 20070330;
  std::string name;
  EXPECT_EQ(FileDateDialog(-1, 20070301, from, to, name), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  // Only box 1 was spoiled, so the message has to name the end date.
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("終了日")));
  EXPECT_EQ(to, 20070330);
}
