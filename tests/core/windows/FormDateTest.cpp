/*
 * Drives the date window through its real child widgets, found by object name, while a plain
 * widget serves as the main frame. Some tests change the text box, the scroll bar or the keys of a
 * FormDate directly. The dialog test calls DateDialog instead, with a handler installed beforehand
 * that plays the user and returns the dialog's result.
 */
#include "Seams.h"
#include "windows/FormDate.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace zano;

namespace {

struct DateForm : ::testing::Test {
  QWidget frame;
  void SetUp() override {
    ResetFrame();
    SetMainFrame(&frame);
  }
  // TearDown runs before the fixture's members are destroyed, so the reset happens while the
  // registered frame still exists.
  void TearDown() override { ResetFrame(); }
};

QString Shown(FormDate& form) { return form.findChild<QLineEdit*>("DateText")->text(); }
QString WeekShown(FormDate& form) { return form.findChild<QLabel*>("LabelDate")->text(); }

// sendEvent delivers the press before it returns, so the new date can be checked on the next line
// without running the event loop.
void Key(QWidget& w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
}

// Answers the date dialog by typing `typed` and pressing the button `button`.
struct Answer {
  // Installs the handler for the object's lifetime and keeps the one it replaces. The button name
  // is captured as a bare pointer, so it has to outlive the object, as a string literal does.
  explicit Answer(QString typed, const char* button)
      : previous(setDialogHandler([typed, button](QDialog& d) {
          d.findChild<QLineEdit*>("DateText")->setText(typed);
          d.findChild<QPushButton*>(button)->click();
          return d.result();
        })) {}
  ~Answer() { setDialogHandler(previous); }
  DialogHandler previous;
};

}  // namespace

TEST_F(DateForm, ShowsTheDateWithItsWeekday) {
  FormDate form(20070305);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("日付の設定"));
  EXPECT_EQ(Shown(form), QStringLiteral("20070305"));
  EXPECT_EQ(WeekShown(form), QStringLiteral("月"));
  EXPECT_EQ(form.findChild<QLabel*>("Picture1")->text(), QStringLiteral("(　)"));
  EXPECT_FALSE(frame.isEnabled());

  auto* text = form.findChild<QLineEdit*>("DateText");
  text->setText("20070301");
  EXPECT_EQ(WeekShown(form), QStringLiteral("木"));
  text->setText("abc");  // date 0, month 0
  EXPECT_EQ(WeekShown(form), QStringLiteral("日"));

  FormDate zero(0);
  EXPECT_EQ(Shown(zero), QStringLiteral("00000000"));
}

TEST_F(DateForm, ArrowsAndPageKeysStepByTradingDays) {
  FormDate form(20070305);  // a Monday
  auto* roll = form.findChild<QScrollBar*>("DateRoll");
  // The bar rests at 1 between its two arrows. Each step puts it back there, so that the same
  // arrow gives a change of value again next time.
  ASSERT_EQ(roll->value(), 1);

  roll->setValue(2);  // the lower arrow: back
  EXPECT_EQ(Shown(form), QStringLiteral("20070302"));
  EXPECT_EQ(roll->value(), 1);
  roll->setValue(0);  // the upper arrow: forward
  EXPECT_EQ(Shown(form), QStringLiteral("20070305"));
  EXPECT_EQ(roll->value(), 1);

  Key(form, Qt::Key_PageDown);
  EXPECT_EQ(Shown(form), QStringLiteral("20070302"));
  Key(form, Qt::Key_PageUp);
  EXPECT_EQ(Shown(form), QStringLiteral("20070305"));

  // A Friday steps to Monday, 1 January 2007: the weekend is skipped, New Year's Day is not.
  form.findChild<QLineEdit*>("DateText")->setText("20061229");
  Key(form, Qt::Key_PageUp);
  EXPECT_EQ(Shown(form), QStringLiteral("20070101"));
}

TEST_F(DateForm, DateDialogGivesTheDateAndTheFlag) {
  struct Case {
    const char* button;
    int flag;
    // DateOK and DateNO both give flag 0, so only the date tells them apart; DateSP gives the
    // typed date with flag 1.
    int date;
  } cases[] = {{"DateOK", 0, 20070301}, {"DateSP", 1, 20070301}, {"DateNO", 0, 20070305}};
  for (const Case& c : cases) {
    Answer answer(QStringLiteral("20070301"), c.button);
    int date = 20070305;
    EXPECT_EQ(DateDialog(date), c.flag) << c.button;
    EXPECT_EQ(date, c.date) << c.button;
    EXPECT_TRUE(frame.isEnabled());
  }
  Answer typed(QStringLiteral("x"), "DateOK");
  int date = 20070305;
  DateDialog(date);
  EXPECT_EQ(date, 0);  // taken as typed
}
