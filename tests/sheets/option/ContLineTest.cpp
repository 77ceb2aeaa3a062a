// The option price list over the small option store: the printed rows of a range, the
// strike keys, the empty strike list and the output without the range dialog.
#include "OptionLines.h"
#include "Grid.h"
#include "datasheet/FormList.h"
#include "option/ContLinePrint.h"
#include "option/FormContLine.h"
#include "option/ProcContLine.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;

namespace {

const KeyCodeRec& K = KeyCodes;

class ContLineTest : public OptionLines {
 public:
  void SetUp() override {
    OptionLines::SetUp();
    // 1200 of May on Friday 11, Monday 14 (no price), Tuesday 15 and Wednesday 16 April.
    for (auto [date, close] : {std::pair{20250411, 25.0f}, {20250414, 0.0f}, {20250415, 28.0f}, {20250416, 30.0f}})
      Put("OP11", date, 1, close, 3, 4, 1200);
    Put("OP11", option::kDay, 1, 12, 1, 2, 1250);
  }
  ProcContLine& Open(std::vector<std::string> strikes, int choice = 1) {
    model.Attach(&funCells, &msgCells);
    model.Load({1, option::kOption, option::kDay, 3, choice, 2, std::move(strikes), 1});
    model.ContLineGot();
    return model;
  }
  std::string Print(int top, int end, int choice = 1) {
    std::FILE* f = std::tmpfile();
    ContLinePrint(f, model.master, "OP11", choice, model.rows, "    1200", top, end);
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    return out;
  }
  ProcContLine model;
};

const std::string kHead = "*\r\n年月日  限月  行使値   始値   高値   安値   終値   前比  出来高  取組高\r\n"_sj;
const std::string k0416 = "250416  2505    1200      -      -      -     30     +2       3       4\r\n";
const std::string k0415 = "250415  2505    1200      -      -      -     28     +3       3       4\r\n";
const std::string k0411 = "250411  2505    1200      -      -      -     25      -       3       4\r\n";

TEST_F(ContLineTest, PrintedRangesBothWays) {
  Open({"    1200", "    1250"});
  ASSERT_EQ(model.rows.count, 3);
  const std::string name = "(OP11)オプション（25年 5月限）\r\n"_sj;
  // Forward oldest first; backward newest first; A = B the one row of that day.
  EXPECT_EQ(Print(20250411, 20250415), name + kHead + k0411 + k0415 + "*\r\n");
  EXPECT_EQ(Print(20250416, 20250414), name + kHead + k0416 + k0415 + "*\r\n");
  EXPECT_EQ(Print(20250415, 20250415), name + kHead + k0415 + "*\r\n");
  // The other month notes.
  EXPECT_EQ(Print(20250416, 20250416, 0).substr(0, 24), "(OP11)オプション（当限）"_sj);
  EXPECT_EQ(Print(20250416, 20250416, 4).substr(0, 24), "(OP11)オプション（先限）"_sj);
}

TEST_F(ContLineTest, TitleAndRange) {
  Open({"    1200"}, 1);
  EXPECT_EQ(model.title, "オプション（2025年 5月限）"_sj);
  EXPECT_EQ(model.rangeA, 20250416);
  EXPECT_EQ(model.rangeB, 20250411);
  EXPECT_NE(msgCells.RowText(1).find("行使価格"_sj), std::string::npos);
  EXPECT_NE(funCells.RowText(1).find("ﾁｬｰﾄ"_sj), std::string::npos);
}

TEST_F(ContLineTest, StrikesWrapAndGoBackToTheOpeningDate) {
  Open({"    1200", "    1250"});
  model.DateOk(20250415);
  EXPECT_EQ(model.baseDate, 20250415);
  model.ContLineKey(K.End);
  EXPECT_EQ(model.strike, 2);
  EXPECT_EQ(model.baseDate, option::kDay);
  EXPECT_EQ(model.rows.count, 1);
  EXPECT_EQ(model.rows.prices.textMatrix(0, 1), "1250");
  model.ContLineKey(K.End);  // past the last strike, back to the first
  EXPECT_EQ(model.strike, 1);
  model.ContLineKey(K.Home);
  EXPECT_EQ(model.strike, 2);
  // A day without contract months leaves the base date alone.
  model.DateOk(20300101);
  EXPECT_EQ(model.baseDate, option::kDay);
}

// The message line shows the range of the rows shown: none for a strike without rows,
// and the new strike's range at once after End or Home brings its rows up.
TEST_F(ContLineTest, TheMessageLineShowsTheRangeOfTheRowsShown) {
  Open({"    1300", "    1200"});
  const auto line = [this] { return msgCells.RowText(1); };
  ASSERT_EQ(model.rows.count, 0);
  EXPECT_EQ(line().find("000000"), std::string::npos);
  EXPECT_EQ(line().substr(58, 22), std::string(22, ' '));
  model.ContLineKey(K.End);
  ASSERT_EQ(model.rows.count, 3);
  EXPECT_EQ(line().substr(58, 21), "250411(金)-250416(水)"_sj);
  EXPECT_EQ(model.rangeA, 20250416);
  EXPECT_EQ(model.rangeB, 20250411);
  model.ContLineKey(K.Home);
  EXPECT_EQ(model.rows.count, 0);
  EXPECT_EQ(line().find("2504"), std::string::npos);
}

TEST_F(ContLineTest, EnterWalksDownThenToTheNextColumn) {
  Open({"    1200"});
  GridModel& m = model.grid(0);
  const int last = m.cols() - 1;
  for (auto [row, col, toRow, toCol] : {std::tuple{0, 2, 1, 2}, {2, 2, 0, 3}, {2, last, 0, 0}}) {
    m.setRow(row);
    m.setCol(col);
    m.setRowSel(row);
    m.setColSel(col);
    EXPECT_TRUE(model.EnterMove(0));
    EXPECT_EQ(m.row(), toRow) << row << "," << col;
    EXPECT_EQ(m.col(), toCol) << row << "," << col;
  }
  m.setColSel(last - 1);  // a wider selection stays
  EXPECT_FALSE(model.EnterMove(0));
}

TEST_F(ContLineTest, OutputWithoutTheDialogWritesTheWholeList) {
  Open({"    1200"});
  model.outName = "OUT.TXT";
  model.ContLineKey(K.F10);
  model.ContLineKey(K.F7);
  const std::string name = "(OP11)オプション（25年 5月限）\r\n"_sj;
  // A is the newest row, B the oldest: newest first.
  EXPECT_EQ(Out(), name + kHead + k0416 + k0415 + k0411 + "*\r\n");
}

TEST_F(ContLineTest, NoRightsNoOutput) {
  ScriptedMessages boxes({AnsOk});
  Open({"    1200"});
  model.level = 0;
  model.outName = "OUT.TXT";
  model.ContLineKey(K.F7, 1);  // Shift: page 2 for this key
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(store.path("OUT.TXT")));
}

TEST_F(ContLineTest, EmptyStrikeListTellsAndCloses) {
  ScriptedMessages boxes({AnsOk});
  int unloads = 0;
  model.hooks.Unload = [&] { ++unloads; };
  Open({});
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("この権利行使価格のデータはありません。"));
  model.ContLineGot();
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(ContLineTest, WindowOpensThroughTheOpenerTable) {
  SheetsInstall();
  ASSERT_TRUE(Openers().Sheets.ContLineShow);
  Openers().Sheets.ContLineShow(1, option::kOption, option::kDay, 3, 1, 2, {"    1200", "    1250"}, 2);
  QApplication::processEvents();
  FormContLine* form = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<FormContLine*>(w)) form = f;
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(form->windowTitle().toStdString(), "オプション価格一覧(オプション)");
  EXPECT_EQ(form->model().rows.count, 1);
  EXPECT_EQ(form->GridAt(0)->rows(), 1);
  delete form;
  ResetOpeners();
}

}  // namespace
