// The option board's lines, date box, wrapping arrows and the output of a range of days,
// over the small option store.
#include "OptionLines.h"
#include "option/ContPrint.h"
#include "option/ProcCONT.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;

namespace {

const KeyCodeRec& K = KeyCodes;

class BoardTest : public OptionLines {
 public:
  void SetUp() override {
    OptionLines::SetUp();
    // The underlying closed on the Wednesday too; 1200 of May traded on both days.
    for (int k = 1; k <= 3; ++k) Put("FU11", option::kDay, k, 1120.0f + 100.0f * static_cast<float>(k), 100);
    Put("OP11", option::kBefore, 1, 28, 5, 0, 1200);
    Strike(1200, 1, 30, 7);
  }
  ProcCONT& Open() {
    proc.Attach(&funCells, &msgCells);
    proc.Load(1, option::kOption, option::kDay, 3, -1);
    proc.ContGot();
    return proc;
  }
  // What ContPrint writes for the days, one after the other.
  std::string Expected(const std::vector<int>& days) {
    std::FILE* f = std::tmpfile();
    ContBoard b;
    for (int day : days) {
      ContRead(option::kOption, day, 0, b);
      ContPrint(f, proc.master, "OP11", day, b);
    }
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    return out;
  }
  ProcCONT proc;
};

TEST_F(BoardTest, LinesOfBothPages) {
  Open();
  EXPECT_NE(msgCells.RowText(1).find("前日"_sj), std::string::npos);
  EXPECT_NE(funCells.RowText(1).find("市況"_sj), std::string::npos);
  proc.ContKey(K.F10);
  EXPECT_NE(funCells.RowText(1).find("印刷"_sj), std::string::npos);
  EXPECT_EQ(proc.fun.BaseMode(), 2);
}

TEST_F(BoardTest, OutputRunsDayByDayAndLeavesTheBoardAlone) {
  Open();
  proc.ContKey(K.PageDown);  // Tuesday: A Tuesday, B Tuesday
  proc.ContKey(K.PageUp);    // Wednesday: A Wednesday, B Tuesday
  ASSERT_EQ(proc.rangeA, option::kDay);
  ASSERT_EQ(proc.rangeB, option::kBefore);
  proc.outName = "OUT.TXT";
  const int lines = proc.board.iZP;
  proc.ContKey(K.F7, false, 1);  // Shift: page 2 for this key
  const std::string backward = Expected({option::kDay, option::kBefore});
  EXPECT_NE(backward.find("250415"), std::string::npos);
  EXPECT_EQ(Out(), backward);
  EXPECT_EQ(proc.date, option::kDay);
  EXPECT_EQ(proc.board.iZP, lines);
  // F5 writes the same layout, appended.
  proc.ContKey(K.F5, false, 1);
  EXPECT_EQ(Out(), backward + backward);
}

TEST_F(BoardTest, SelectionRunsByPlacesAndStops) {
  Open();
  auto& marks = Codes().CodeMarks;
  marks.assign(marks.size(), 0);
  marks[0] = 2;
  marks[option::kOption2] = 1;  // no option lines: writes nothing
  marks[option::kOption] = 2;
  std::vector<int> progress;
  proc.hooks.Progress = [&](int done, int count) { progress.push_back(count == 0 ? -1 : done); };
  proc.outName = "OUT.TXT";
  proc.rangeB = option::kBefore;
  proc.ContKey(K.F7, false, 1);
  // OP12's strikes around its underlying hold no values: its block is the heading alone.
  const std::string op11 = Expected({option::kDay, option::kBefore});
  const std::string out = Out();
  EXPECT_EQ(out.substr(0, 6), "(OP12)");
  ASSERT_GT(out.size(), op11.size());
  EXPECT_EQ(out.substr(out.size() - op11.size()), op11);
  EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, -1}));
  // Stopped (閉じる) during the first day: the run ends after it.
  std::filesystem::remove(store.path("OUT.TXT"));
  marks[option::kOption2] = 2;
  marks[option::kOption] = 1;
  int asked = 0;
  proc.hooks.Stopped = [&] { return ++asked > 1; };
  proc.ContKey(K.F7, false, 1);
  EXPECT_EQ(Out(), Expected({option::kDay}));
}

TEST_F(BoardTest, DateBoxOkAndKeep) {
  Open();
  proc.DateOk(option::kBefore);
  EXPECT_EQ(proc.date, option::kBefore);
  EXPECT_EQ(proc.baseDate, option::kDay);
  EXPECT_EQ(proc.board.f3DT[1][4], 1210);
  proc.DateKeep(option::kDay);
  EXPECT_EQ(proc.baseDate, option::kDay);
  proc.DateOk(20300101);  // no contract months: nothing changes
  EXPECT_EQ(proc.date, option::kDay);
}

TEST_F(BoardTest, ArrowsWrapInTheUpperGrids) {
  Open();
  GridModel& prices = proc.grids.grid(0);
  prices.setRow(3);
  prices.setCol(prices.cols() - 1);
  prices.setRowSel(3);
  prices.setColSel(prices.cols() - 1);
  EXPECT_TRUE(proc.GridKeyDown(0, K.Right, 0));  // last cell: round to the first
  EXPECT_EQ(prices.row(), 1);
  EXPECT_EQ(prices.col(), 0);
  GridModel& volume = proc.grids.grid(2);
  volume.setRow(0);
  volume.setCol(0);
  volume.setRowSel(0);
  volume.setColSel(0);
  EXPECT_TRUE(proc.GridKeyDown(2, K.Up, 0));  // the volume grid starts at row 0
  EXPECT_EQ(volume.row(), 3);
  EXPECT_FALSE(proc.GridKeyDown(3, K.Down, 0));  // the option grids keep their arrows
}

}  // namespace
