// The closed-position window: opened through the opener table, its lines read back as
// text cells, its output against a file kept in the tree, the print to a PDF, and
// closing with unsaved edits.
#include "closed/FormHist.h"

#include "../brokers/CalcFixture.h"
#include "ChildFrame.h"
#include "Cp932.h"
#include "TestSupport.h"
#include "files/TradeFiles.h"
#include "master/DateCost.h"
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
#include <fstream>
#include <sstream>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

class FormHistTest : public CalcFixture {
 protected:
  void SetUp() override {
    CalcFixture::SetUp();
    DataRec r = Account("A1", "1");
    r.fiscalStart = "0401";
    Put(1, r);
    WriteTrades("first");
    // 1,000 yen a price unit, a margin of 100,000 and 1,000 yen commission a unit.
    CostRec c;
    c.from = 19900100;
    c.multiplier = 1000;
    c.marginBase = 100000;
    c.commBase = 1000;
    std::filesystem::create_directories(nativePath(Env().HostDir));
    ASSERT_EQ(CostSave("PP11", {c}), StoreStatus::Ok);
    HistInstall();
  }
  // Two closings of account 1: the older sold with `memo`, the newer bought.
  void WriteTrades(const std::string& memo) {
    std::string hist, give;
    for (int i = 0; i < 2; ++i) {
      Trade t;
      t.kind = i == 0 ? kSoldClosed : kBoughtClosed;
      t.code = "PP11";
      t.month = 20070600;
      t.units = 2 + i;
      t.open = 20060901;
      t.openPrice = 1000;
      t.close = 20061010 + i;
      t.closePrice = 990 + 30 * i;
      t.diff = i == 0 ? 20000 : 60000;
      t.net = i == 0 ? -1500 : 55000;
      t.memo = i == 0 ? memo : "";
      t.display = "   ####0";
      std::string h, g;
      ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      hist += h;
      give += g;
    }
    writeFile(nativePath(AccountFile(folder, "HIST", 1, ".DAT")), hist);
    writeFile(nativePath(AccountFile(folder, "GIVE", 1, ".DAT")), give);
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<FormHist*>(w)) {
        f->model().saveEnabled = false;
        f->close();
      }
    QApplication::processEvents();
    CalcFixture::TearDown();
  }

  FormHist* Open(int level = 1) {
    Openers().Trading.HistShow(folder, level, {1, 1}, 2, 0, 20070315);
    QApplication::processEvents();
    for (int i = 0; i < WinList().WindowCount(); ++i)
      if (auto* f = dynamic_cast<FormHist*>(WinList().WindowForms[static_cast<std::size_t>(i)])) return f;
    return nullptr;
  }
};

TEST_F(FormHistTest, OpensWithItsListTotalsAndLines) {
  FormHist* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(WinList().WindowTitles[0], "落玉(口座A1) #CalcHist 1"_sj);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("落玉一覧"));
  // Newest closing first, the cursor on it.
  EXPECT_EQ(form->RollCells().RowText(1).substr(0, 40), "      0706  061011           3      1000");
  EXPECT_EQ(form->RollCells().RowText(2).substr(0, 40), "      0706  061010     2            1000");
  EXPECT_EQ(form->RollCells().RowText(2).substr(82, 1), "*");
  EXPECT_TRUE(form->TotalsText(2).endsWith(QStringLiteral("      53,500")));
  EXPECT_NE(form->FunLineCells().RowText(1).find("修正"_sj), std::string::npos);
  EXPECT_NE(form->MsgLineCells().RowText(1).find("期間"_sj), std::string::npos);

  // Unmarking the cursor row takes it out of 小計.
  form->Run(' ');
  EXPECT_TRUE(form->TotalsText(2).endsWith(QStringLiteral("      -1,500")));
  EXPECT_EQ(form->RollCells().RowText(1).substr(82, 1), " ");
}

// Opened into the frame at its first start, the window is cut to the child area: its
// buttons and check box stand whole inside it, apart from each other, and the list,
// wider than the window in each of its layouts, scrolls sideways to its 備考 column and
// the end of a memo while the buttons stay where they are.
TEST_F(FormHistTest, AtTheFirstSizeTheButtonsShowAndTheListScrollsToItsMemo) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  WriteTrades(std::string(37, '-') + "END");
  ChildFrame frame;
  Openers().Trading.HistShow(folder, 1, {1, 1}, 2, 0, 20070315);
  ChildFrame::Settle();
  auto* form = qobject_cast<FormHist*>(frame.ActiveForm());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(frame.area()->viewport()->rect().contains(ChildFrame::SubOf(form)->geometry()))
      << "the window reaches past the area";
  ExpectControlsWhole(form);

  const auto* head = form->findChild<QLabel*>("LabelHead8");
  const auto* roll = form->findChild<QWidget*>("ROLL");
  ASSERT_TRUE(head && roll);
  for (int layout = 0; layout < 3; ++layout) {
    SCOPED_TRACE(layout);
    ASSERT_EQ(form->model().type, layout);
    const std::string heading = utf8ToCp932(head->text().toStdString());
    std::string row;
    for (int r = 1; r <= 2 && row.find("END") == std::string::npos; ++r) row = form->RollCells().RowText(r);
    const int memo = static_cast<int>(row.find("END")), title = static_cast<int>(heading.find("備考"_sj));
    ExpectSidewaysReach(form, {{"備考", head, title, title + 4}, {"the memo", roll, memo, memo + 3}});
    form->Run(KeyCodes.Home);
    ChildFrame::Settle();
  }
  form->close();
  ResetForms();
}

TEST_F(FormHistTest, AnAccountAboveTheLevelIsRefused) {
  ScriptedMessages boxes;
  EXPECT_EQ(Open(0), nullptr);
  EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{14});
}

TEST_F(FormHistTest, TheFileOutputAsKept) {
  FormHist* form = Open();
  ASSERT_NE(form, nullptr);
  const std::filesystem::path out = home() / "hist.txt";
  form->model().outputFile = out.string();
  form->Run(KeyCodes.F10);
  form->Run(KeyCodes.F7);
  std::ifstream got(out, std::ios::binary), want(std::filesystem::path(ZANO_FIXTURES_DIR) / "closed/report.txt",
                                                  std::ios::binary);
  std::stringstream a, b;
  a << got.rdbuf();
  b << want.rdbuf();
  EXPECT_EQ(a.str(), b.str());
}

TEST_F(FormHistTest, ThePrintEndsItsDocument) {
  FormHist* form = Open();
  ASSERT_NE(form, nullptr);
  const std::filesystem::path pdf = home() / "hist.pdf";
  Printer().OutputFile = pdf.string();
  form->Run(KeyCodes.F10);
  form->Run(KeyCodes.F6);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
  ResetPrinter();
}

TEST_F(FormHistTest, TheEditPanelChangesTheRowInPlaceWithF10) {
  FormHist* form = Open();
  ASSERT_NE(form, nullptr);
  form->Run(KeyCodes.F1);
  ASSERT_TRUE(form->PanelShown());
  EXPECT_EQ(form->Panel().units, 3);
  ScriptedMessages boxes({AnsYes});
  form->PanelCommit(10);
  EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{30});
  EXPECT_FALSE(form->PanelShown());
  EXPECT_TRUE(form->model().saveEnabled);
  EXPECT_EQ(form->model().table.Entries().size(), 2u);
}

TEST_F(FormHistTest, ClosingWithUnsavedEdits) {
  FormHist* form = Open();
  ASSERT_NE(form, nullptr);
  form->model().saveEnabled = true;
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
}

}  // namespace
