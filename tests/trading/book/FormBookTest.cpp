// The account-book window: opened through the opener table, its lines read back as text
// cells with the cursor row and its account, the edit panel's keys, closing with unsaved
// edits, its output against a file kept beside this test, and the print to a PDF.
#include "book/FormBook.h"

#include "BookFixture.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"
#include "windows/FormHelpers.h"

#include <QApplication>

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
  const std::string want = readFile(std::filesystem::path(__FILE__).parent_path() / "BookReport.txt");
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
