// The account-book window: opened through the opener table, its lines read back as text
// cells with the cursor row and its account, the edit panel's keys, closing with unsaved
// edits, its output against a file kept beside this test, and the print to a PDF.
#include "book/FormBook.h"

#include "BookFixture.h"
#include "ChildFrame.h"
#include "Cp932.h"
#include "files/PositionSave.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

class FormBookTest : public BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    // A second account with one deposit, newer than every line of the first.
    Put(2, Account("A2", "1"));
    WriteBook(2, {{20061201, 3, 0, 1, 1000, ""}});
    AccountSums s;
    s.cash[3] = 1000;
    WriteSums(2, s);
    BookInstall();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<FormBook*>(w)) {
        f->model().saveEnabled = false;
        f->close();
      }
    QApplication::processEvents();
    CalcFixture::TearDown();
  }

  FormBook* Open(int level = 1, std::vector<std::int16_t> accounts = {2, 1, 2}) {
    Openers().Trading.BookShow(folder, level, accounts, 2, kDate);
    QApplication::processEvents();
    for (int i = 0; i < WinList().WindowCount(); ++i)
      if (auto* f = dynamic_cast<FormBook*>(WinList().WindowForms[static_cast<std::size_t>(i)])) return f;
    return nullptr;
  }
};

TEST_F(FormBookTest, OpensWithItsLinesCursorAndAccount) {
  FormBook* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(WinList().WindowTitles[0], "帳簿(口座A1) #CalcBook 1"_sj);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("帳簿"));
  EXPECT_EQ(form->ModeText(), QStringLiteral("総合"));
  // Newest first across both accounts; the cursor on the second account's deposit.
  EXPECT_EQ(form->RollCells().RowText(1).substr(0, 12), "現金  061201"_sj);
  EXPECT_EQ(form->RollCells().RowText(2).substr(0, 12), "現金  061001"_sj);
  EXPECT_EQ(form->AccountSelected(), 1);
  EXPECT_EQ(form->NameText(), QString::fromUtf8("総合現金へ預入          "));
  form->Run(KeyCodes.Down);
  EXPECT_EQ(form->AccountSelected(), 0);
  EXPECT_NE(form->FunLineCells().RowText(1).find("落玉"_sj), std::string::npos);
  EXPECT_NE(form->MsgLineCells().RowText(1).find("期間"_sj), std::string::npos);
  // Everything unmarked: 小計 zero and 合計 the carry-forward.
  form->Run('/');
  EXPECT_TRUE(form->SummaryText(3).endsWith(QStringLiteral("             0 ")));
  EXPECT_EQ(form->SummaryText(0).mid(2), form->SummaryText(1).mid(2));
}

// A position window's save (a deposit from its cash panel and the new cash) stopped where
// a crash could stop it: the book window opened next shows the account a position window
// shows, its cash and its lines from the same save.
TEST_F(FormBookTest, AfterASaveStoppedAtEachStageTheBookShowsWhatAPositionWindowShows) {
  const std::string book = readFile(nativePath(AccountFile(folder, "BOOK", 1, ".DAT")));
  const std::string sums = readFile(nativePath(AccountFile(folder, "DATA", 1, ".DAT")));
  const auto deposit = BookRecBytes({20070310, 3, 0, 1, 9000, "stage"});
  ASSERT_TRUE(deposit.has_value());
  for (const SaveStage stage : {SaveStage::Temporaries, SaveStage::List, SaveStage::FirstRename}) {
    SCOPED_TRACE(static_cast<int>(stage));
    writeFile(nativePath(AccountFile(folder, "BOOK", 1, ".DAT")), book);
    writeFile(nativePath(AccountFile(folder, "DATA", 1, ".DAT")), sums);
    const StoredTrades before = AccountTradesRead(folder, 1);
    std::vector<AccountSave> accounts(1);
    accounts[0].record = 1;
    accounts[0].sums = before.sums;
    accounts[0].sums.cash[3] += 9000;
    accounts[0].seen = before.identity;
    accounts[0].pendingBook = {*deposit};
    std::vector<PositionEntry> table;
    SetSaveInterrupt([stage](SaveStage s) { return s == stage; });
    ASSERT_EQ(PositionsWrite(folder, accounts, table, true).status, SaveStatus::Interrupted);
    SetSaveInterrupt(nullptr);

    FormBook* form = Open(1, {1, 1});
    ASSERT_NE(form, nullptr);
    const BookTable& shown = form->model().table;
    const StoredTrades position = AccountTradesRead(folder, 1);
    const BookAccount& a = shown.Accounts()[0];
    EXPECT_EQ(a.sums.cash[3] + a.after.cash[3], position.sums.cash[3]);
    const bool saved = position.sums.cash[3] == before.sums.cash[3] + 9000;
    EXPECT_EQ(saved, stage != SaveStage::Temporaries);
    const bool lineShown = std::any_of(shown.Rows().begin(), shown.Rows().end(),
                                       [](const BookRow& r) { return r.amount == 9000 && r.memo == "stage"; });
    EXPECT_EQ(lineShown, saved);
    form->close();
    QApplication::processEvents();
  }
}

// Opened into the frame at its first start, the window is cut to the child area and its
// list, wider than the window, scrolls sideways to its 備考 column and the end of a memo
// while the buttons stay where they are.
TEST_F(FormBookTest, AtTheFirstSizeTheButtonsShowAndTheListScrollsToItsMemo) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  WriteBook(2, {{20061201, 3, 0, 1, 1000, std::string(37, '-') + "END"}});
  ChildFrame frame;
  Openers().Trading.BookShow(folder, 1, {2, 1, 2}, 2, kDate);
  ChildFrame::Settle();
  auto* form = qobject_cast<FormBook*>(frame.ActiveForm());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(frame.area()->viewport()->rect().contains(ChildFrame::SubOf(form)->geometry()))
      << "the window reaches past the area";
  // Every button and the check box whole and apart, every caption read whole.
  EXPECT_EQ(ChildFrame::Overlaps(form), "");
  EXPECT_EQ(ChildFrame::CutCaptions(form), "");

  const auto* head = form->findChild<QLabel*>("LabelHead8");
  const auto* roll = form->findChild<QWidget*>("ROLL");
  ASSERT_TRUE(head && roll);
  const std::string heading = utf8ToCp932(head->text().toStdString());
  const std::string row = form->RollCells().RowText(1);
  const int memo = static_cast<int>(row.find("END")), title = static_cast<int>(heading.find("備考"_sj));
  ExpectSidewaysReach(form, {{"備考", head, title, title + 4}, {"the memo", roll, memo, memo + 3}});
  form->close();
  ResetForms();
}

TEST_F(FormBookTest, AnyAccountAboveTheLevelIsRefused) {
  Put(2, Account("A2", "2"));  // the second account, not the first
  ScriptedMessages boxes;
  EXPECT_EQ(Open(1, {2, 1, 2}), nullptr);
  EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{14});
}

TEST_F(FormBookTest, ThePanelStepsByTradingDaysAndChangesTheLine) {
  FormBook* form = Open();
  ASSERT_NE(form, nullptr);
  form->Run(KeyCodes.F1);
  ASSERT_TRUE(form->PanelShown());
  EXPECT_EQ(form->PanelDate(), QStringLiteral("061201"));
  form->SetPanelBoxes(QStringLiteral("061002"), QStringLiteral("1500"), QStringLiteral("memo"));  // a Monday
  form->PanelKey(KeyCodes.PageDown);
  EXPECT_EQ(form->PanelDate(), QStringLiteral("060929"));
  form->PanelKey(KeyCodes.PageUp);
  EXPECT_EQ(form->PanelDate(), QStringLiteral("061002"));
  form->PanelKey(KeyCodes.F10);
  EXPECT_FALSE(form->PanelShown());
  EXPECT_TRUE(form->model().saveEnabled);
  // The line took its new date and amount; it is still the newest.
  EXPECT_EQ(form->RollCells().RowText(1).substr(0, 12), "現金  061002"_sj);
  EXPECT_NE(form->RollCells().RowText(1).find("1,500"), std::string::npos);
}

TEST_F(FormBookTest, ClosingWithUnsavedEditsAndAnswer2LeavesTheFiles) {
  FormBook* form = Open();
  ASSERT_NE(form, nullptr);
  const std::string book = readFile(nativePath(AccountFile(folder, "BOOK", 1, ".DAT")));
  const std::string sums = readFile(nativePath(AccountFile(folder, "DATA", 1, ".DAT")));
  form->Run(KeyCodes.Down);
  form->Run(KeyCodes.F1);
  form->PanelClick(3);
  ASSERT_TRUE(form->model().saveEnabled);
  {
    ScriptedMessages boxes({AnsCancel});
    form->close();
    QApplication::processEvents();
    EXPECT_EQ(WinList().WindowCount(), 1);
  }
  ScriptedMessages boxes({AnsNo});
  form->close();
  QApplication::processEvents();
  EXPECT_EQ(WinList().WindowCount(), 0);
  EXPECT_EQ(readFile(nativePath(AccountFile(folder, "BOOK", 1, ".DAT"))), book);
  EXPECT_EQ(readFile(nativePath(AccountFile(folder, "DATA", 1, ".DAT"))), sums);
}

TEST_F(FormBookTest, TheFileOutputAsKept) {
  FormBook* form = Open();
  ASSERT_NE(form, nullptr);
  const std::filesystem::path out = home() / "book.txt";
  form->model().outputFile = out.string();
  form->Run(KeyCodes.F7);
  const std::string want = readFile(std::filesystem::path(ZANO_FIXTURES_DIR) / "book/report.txt");
  EXPECT_EQ(readFile(out), want);
}

TEST_F(FormBookTest, ThePrintEndsItsDocument) {
  FormBook* form = Open();
  ASSERT_NE(form, nullptr);
  const std::filesystem::path pdf = home() / "book.pdf";
  Printer().OutputFile = pdf.string();
  form->Run(KeyCodes.F6);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
  ResetPrinter();
}

}  // namespace
