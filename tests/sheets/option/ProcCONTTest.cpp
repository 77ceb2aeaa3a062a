// The option board's keys over the small option store: the option list of the marked
// strike, the underlying's chart and the product steps.
#include "Seams.h"
#include "TestSupport.h"
#include "../OptionFixture.h"
#include "datasheet/FormList.h"
#include "Grid.h"
#include "option/FormCont.h"
#include "option/ProcCONT.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;

namespace {

class ProcCONTTest : public OptionFixture {
 public:
  void SetUp() override {
    OptionFixture::SetUp();
    Openers().Sheets.ContLineShow = [this](int, int rec, int date, int tuki, int choice, int mode,
                                           const std::vector<std::string>& strikes, int strike) {
      line = {rec, date, tuki, choice, mode, strike};
      lineStrikes = strikes;
    };
    Openers().ChartData.GrphShow = [this](int, int, const std::string&, int, int rec, int, int, int choice,
                                          const PositionRecord&) -> QWidget* {
      chart = {rec, choice};
      return nullptr;
    };
  }
  void TearDown() override {
    ResetOpeners();
    OptionFixture::TearDown();
  }
  void Open(int selected) {
    proc.Load(1, option::kOption, option::kDay, 3, selected);
    proc.ContGot();
  }
  ProcCONT proc;
  std::vector<int> line, chart;
  std::vector<std::string> lineStrikes;
};

TEST_F(ProcCONTTest, EnterOpensTheMarkedStrikesList) {
  Strike(1200, 2, 30);
  Open(-1);
  // All months: the marked line is month 1's 1200; its month comes from the row heads.
  ASSERT_EQ(proc.grids.options.textMatrix(proc.grids.marked, 1), "1200");
  proc.ContKey(13);
  EXPECT_EQ(line, (std::vector<int>{option::kOption, option::kDay, 3, 1, 2, 3}));
  EXPECT_EQ(lineStrikes, proc.board.strikes);
  // Down selects month 1 alone; Down again month 2, whose window is marked at 1300.
  proc.ContKey(KeyCodes.Down);
  proc.ContKey(KeyCodes.Down);
  EXPECT_EQ(proc.selected, 2);
  proc.ContKey(KeyCodes.F1);
  EXPECT_EQ(line[3], 2);
  EXPECT_EQ(lineStrikes[static_cast<std::size_t>(line[5] - 1)], "    1300");
}

TEST_F(ProcCONTTest, ChartOfTheUnderlying) {
  Open(-1);
  proc.ContKey(KeyCodes.F6);
  EXPECT_EQ(chart, (std::vector<int>{option::kUnder, -1}));
  proc.ContKey(KeyCodes.Up);  // month 3
  proc.ContKey(KeyCodes.F6);
  EXPECT_EQ(chart, (std::vector<int>{option::kUnder, 3}));
  proc.ContKey(KeyCodes.F6, true);
  EXPECT_EQ(chart, (std::vector<int>{option::kUnder, -1}));
  // Page 2 has no chart key: its F6 prints, and with no printer here the user is told so.
  chart.clear();
  proc.ContKey(KeyCodes.F10);
  {
    zano::test::ScriptedMessages messages({AnsOk});
    proc.ContKey(KeyCodes.F6);
  }
  EXPECT_TRUE(chart.empty());
}

TEST_F(ProcCONTTest, ProductStepsSkipFutures) {
  Open(0);
  proc.ContKey(KeyCodes.End);
  EXPECT_EQ(proc.record, option::kOption2);
  EXPECT_EQ(proc.label, "OP12");
  proc.ContKey(KeyCodes.End);  // past the end of the table, back to the first option
  EXPECT_EQ(proc.record, option::kOption);
  proc.ContKey(KeyCodes.Home);
  EXPECT_EQ(proc.record, option::kOption2);
  // A selection of FU11 and OP11 alone: one full cycle finds nothing else.
  Codes().CodeMarks.assign(Codes().CodeMarks.size(), 0);
  Codes().CodeMarks[0] = 2;
  Codes().CodeMarks[option::kUnder] = 1;
  Codes().CodeMarks[option::kOption2] = 2;
  proc.ContKey(KeyCodes.Home);
  EXPECT_EQ(proc.record, option::kOption2);
}

TEST_F(ProcCONTTest, WeekdaySteps) {
  Open(0);
  proc.ContKey(KeyCodes.PageDown);
  EXPECT_EQ(proc.date, option::kBefore);
  EXPECT_EQ(proc.board.f3DT[1][4], 1210);
  proc.ContKey(KeyCodes.PageUp);
  EXPECT_EQ(proc.date, option::kDay);
  EXPECT_EQ(proc.rangeB, option::kBefore);
}

TEST_F(ProcCONTTest, BoardOpensThroughTheOpenerTable) {
  Strike(1200, 1, 30);
  // The board's opener from the table; the list's stays the recorder.
  const auto recorder = Openers().Sheets.ContLineShow;
  SheetsInstall();
  Openers().Sheets.ContLineShow = recorder;
  ASSERT_TRUE(Openers().Sheets.ContShow);
  auto* form = dynamic_cast<FormCont*>(ContShow(1, option::kOption, option::kDay, 3, -1));
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(form->windowTitle().toStdString(), "オプション価格(オプション)");
  EXPECT_EQ(form->model().board.iZP + 1, 21);
  EXPECT_EQ(form->model().grids.options.textMatrix(3, 1), "1200");
  form->ContKey(KeyCodes.F1);
  EXPECT_EQ(line[5], 3);
  // Enter, a character to the window, opens the list as F1 does.
  line[5] = 0;
  QTest::keyClick(form, Qt::Key_Return);
  EXPECT_EQ(line[5], 3);
  // 編集→コピー takes the focused grid's selection: the marked line's figures.
  Grid* volume = form->GridAt(GridOptionVolume);
  volume->setFocus();
  QApplication::processEvents();
  volume->setRow(3);
  volume->setCol(1);
  volume->setColSel(2);
  EXPECT_EQ(form->EditCopy().text, "5\t0\r\n");
  delete form;
}

}  // namespace
