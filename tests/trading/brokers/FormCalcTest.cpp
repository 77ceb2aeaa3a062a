/*
 * Tests the broker list window: how it is opened, how an account is chosen in it, and which
 * account a command then acts on. Most tests open it through the CalcShow opener that
 * TradingInstall provides, and drive its list widget with real key and mouse events. Rows count
 * from 0 and account records from 1, so record n stands in row n - 1, and a blank line follows the
 * last account. The command test puts recorders in place of the openers, so the windows a command
 * would open show up as text.
 */
#include "brokers/FormCalc.h"

#include "CalcFixture.h"
#include "ChildFrame.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/WindowList.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

using FormCalcTest = CalcFixture;

TEST_F(FormCalcTest, TheListOfAKindOpensOnceAndKeepsItsOwnLevel) {
  TradingInstall();
  Openers().Trading.CalcShow(2, 3, 20250303);
  // Kind 2 is already open, so this call adds no window, and its level 0 and later date must not
  // replace the 3 and 20250303 of the first call.
  Openers().Trading.CalcShow(2, 0, 20250304);
  ASSERT_EQ(WinList().WindowCount(), 1);
  EXPECT_EQ(WinList().WindowTitles[0], "取引(証券先物) #Calc"_sj);
  auto* form = dynamic_cast<FormCalc*>(WinList().WindowForms[0]);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("取引証券先物"));
  EXPECT_EQ(form->model().RightsLevel, 3);
  EXPECT_EQ(form->model().date, 20250303);
  EXPECT_EQ(form->model().folder, BrokerFolder(2));

  // Another kind gets a window of its own beside the first.
  Openers().Trading.CalcShow(5, 3, 20250303);
  EXPECT_EQ(WinList().WindowCount(), 2);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<FormCalc*>(w)) w->close();
  // The closed windows are counted only after pending events have been handled.
  QApplication::processEvents();
  EXPECT_EQ(WinList().WindowCount(), 0);
}

TEST_F(FormCalcTest, KeysTypedIntoTheListReachTheTypedCode) {
  const std::string dir = BrokerFolder(0);
  DataRec r = DataRecParse(DataRecBlank());
  r.code = "X1";
  ASSERT_EQ(DataRecWrite(dir, 1, r), BrokerStatus::Ok);
  r.code = "AB";
  ASSERT_EQ(DataRecWrite(dir, 2, r), BrokerStatus::Ok);
  auto* form = new FormCalc(0, 5, 20250303);
  form->show();
  QApplication::processEvents();
  auto* list = form->findChild<QListWidget*>(QStringLiteral("Calc1"));
  ASSERT_NE(list, nullptr);
  // Two accounts and the blank line.
  ASSERT_EQ(list->count(), 3);
  // Lower case finds the code AB. Return then selects record 2, which is row 1.
  QTest::keyClicks(list, "ab");
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(form->model().selected, 2);
  EXPECT_EQ(list->currentRow(), 1);
  form->close();
}


// The list as the user meets it: opened from the frame, another account chosen with the
// mouse, the arrows, End or its typed code, then a command: it acts on the highlighted
// account, never on the one highlighted before.
TEST_F(FormCalcTest, EveryCommandActsOnTheHighlightedAccount) {
  // The first two codes share SAMP, so the typed way below has to tell them apart by what follows.
  for (const char* code : {"SAMPLE", "SAMP2", "THIRD"}) {
    DataRec r = Account(code);
    r.fiscalStart = "0401";
    // Comparing with std::string compares the text; two plain char pointers would compare
    // addresses.
    Put(code == std::string("SAMPLE") ? 1 : code == std::string("SAMP2") ? 2 : 3, r);
  }
  TradingInstall();
  std::vector<std::string> calls;
  TradingOpeners& t = Openers().Trading;
  t.GoodShow = [&](const std::string&, int, const std::vector<std::int16_t>& a, int, int) {
    // The account is read from index 1 of the vector. A shorter vector is noted as 0, which
    // matches no expected record and so fails the check instead of reading past the end.
    calls.push_back("Good " + std::to_string(a.size() > 1 ? a[1] : 0));
  };
  t.HistShow = [&](const std::string&, int, const std::vector<std::int16_t>& a, int, int, int) {
    calls.push_back("Hist " + std::to_string(a.size() > 1 ? a[1] : 0));
  };
  t.BookShow = [&](const std::string&, int, const std::vector<std::int16_t>& a, int, int) {
    calls.push_back("Book " + std::to_string(a.size() > 1 ? a[1] : 0));
  };
  t.CalcModeShow = [&](const std::string&, int, int account, int) {
    calls.push_back("CalcMode " + std::to_string(account));
  };

  // No way ends on record 1, the one highlighted at opening, so a command that still used the old
  // selection would give a different number.
  struct Way {
    const char* what;
    std::function<void(QListWidget*)> select;
    int record;  // the account it highlights
  };
  const auto key = [](QListWidget* list, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(list, k, m);
  };
  // With three accounts and the blank line the rows are 0 to 3. The arrows go 0, 1, 2, 1, and End
  // then Up goes 3, 2, which is record 3.
  const Way ways[] = {
      {"click", [](QListWidget* list) {
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
       }, 2},
      {"arrows", [&](QListWidget* list) { key(list, Qt::Key_Down), key(list, Qt::Key_Down), key(list, Qt::Key_Up); }, 2},
      {"End, Up", [&](QListWidget* list) { key(list, Qt::Key_End), key(list, Qt::Key_Up); }, 3},
      // Home clears the typed code the list shows for its selected account.
      {"typed code", [&](QListWidget* list) {
         // This Return only moves to the typed account. If it also opened something, calls would
         // hold two entries and the comparison below would fail.
         key(list, Qt::Key_Home), QTest::keyClicks(list, "samp2"), key(list, Qt::Key_Return);
       }, 2},
  };
  struct Command {
    const char* what;
    std::function<void(QWidget* form, QListWidget*)> run;
    const char* opened;
  };
  const Command commands[] = {
      {"Enter", [&](QWidget*, QListWidget* list) { key(list, Qt::Key_Return); }, "Good"},
      {"OK", [](QWidget* form, QListWidget*) { form->findChild<QPushButton*>(QStringLiteral("CommandEsc_0"))->click(); },
       "Good"},
      {"F1", [&](QWidget*, QListWidget* list) { key(list, Qt::Key_F1); }, "Good"},
      {"F3", [&](QWidget*, QListWidget* list) { key(list, Qt::Key_F3); }, "Hist"},
      {"F4", [&](QWidget*, QListWidget* list) { key(list, Qt::Key_F4); }, "Book"},
      {"F5", [&](QWidget*, QListWidget* list) { key(list, Qt::Key_F5); }, "CalcMode"},
  };
  ChildFrame frame;
  for (const Way& way : ways)
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(way.what) + ", " + command.what);
      // Each pair of way and command starts with no calls and a newly opened list on row 0. The
      // form is closed at the end of the round because an open list of the same kind would be used
      // again, with its old selection.
      calls.clear();
      Openers().Trading.CalcShow(0, 5, 20250303);
      ChildFrame::Settle();
      QWidget* form = frame.ActiveForm();
      ASSERT_NE(dynamic_cast<FormCalc*>(form), nullptr);
      auto* list = form->findChild<QListWidget*>(QStringLiteral("Calc1"));
      ASSERT_EQ(list->currentRow(), 0);
      way.select(list);
      ASSERT_EQ(list->currentRow(), way.record - 1);
      command.run(form, list);
      ChildFrame::Settle();
      // Comparing the whole vector also proves that the command opened exactly one window.
      EXPECT_EQ(calls, std::vector<std::string>{std::string(command.opened) + " " + std::to_string(way.record)});
      form->close();
      ChildFrame::Settle();
    }
}

// Over a DATA0000.DEF that cannot be read the list opens saying so, in a box and on its
// message line, which keeps saying it through a resize, and offers no line to register a
// broker in; once the file reads again, the next activation lists the accounts.
TEST_F(FormCalcTest, AListWhoseAccountsCannotBeReadSaysSo) {
  Put(1, Account("A1"));
  Put(2, Account("A2"));
  TradingInstall();
  const std::filesystem::path data = nativePath(folder + "DATA0000.DEF");
  const std::string before = readFile(data);
  bool unreadable = true;
  // The hook looks at the flag on each read, so the file stays unreadable through the opening, the
  // resize and F5, until the flag is cleared.
  const ReadFaultScope fault([&](const std::filesystem::path& p) {
    return unreadable && p == data ? ReadFault::Error : ReadFault::None;
  });
  ChildFrame frame;
  ScriptedMessages boxes({AnsOk});
  Openers().Trading.CalcShow(0, 5, 20250303);
  ChildFrame::Settle();
  auto* form = dynamic_cast<FormCalc*>(frame.ActiveForm());
  ASSERT_NE(form, nullptr);
  auto* list = form->findChild<QListWidget*>(QStringLiteral("Calc1"));
  const std::string says = "取引先を読み込めませんでした"_sj;
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains(cp932ToQString(says)));
  EXPECT_EQ(list->count(), 0);
  EXPECT_NE(form->MsgLineCells().RowText(1).find(says), std::string::npos);
  // A new size makes the window lay itself out again, and the message has to survive that.
  ChildFrame::SubOf(form)->resize(ChildFrame::SubOf(form)->size() + QSize(30, 20));
  ChildFrame::Settle();
  EXPECT_NE(form->MsgLineCells().RowText(1).find(says), std::string::npos);
  QTest::keyClick(list, Qt::Key_F5);  // a broker's settings: there is none to open
  ChildFrame::Settle();
  EXPECT_EQ(readFile(data), before);

  unreadable = false;
  // Leaving the form and coming back activates it, which reads the file anew. The message line is
  // cleared and no second box appears.
  frame.VisitOtherAndBack(form);
  EXPECT_EQ(list->count(), 3);  // the two accounts and the blank line
  EXPECT_EQ(form->MsgLineCells().RowText(1).find(says), std::string::npos);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace
