// The option board's grids over the small option store: columns by session names, the
// lower lines, the marked line under clicks and the paired scrolling.
#include "../OptionFixture.h"
#include "option/ContDraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;

namespace {

class ContDrawTest : public OptionFixture {
 public:
  void Draw(int choice) {
    ContRead(option::kOption, option::kDay, choice, board);
    std::string rec;
    TukiArrays months;
    TukiList(rec, option::kOption, option::kDay, months);
    grids.ContDraw(CodeRecFrom(rec), "OP11", option::kDay, board);
  }
  std::vector<std::string> Row(GridModel& m, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < m.cols(); ++c) out.push_back(m.textMatrix(r, c));
    return out;
  }
  ContGrids grids;
};

TEST_F(ContDrawTest, ColumnsAndCells) {
  Strike(1200, 1, 30, 7);
  Draw(1);
  // Four session names: five price columns above, seven option columns below.
  EXPECT_EQ(grids.grid(0).cols(), 5);
  EXPECT_EQ(grids.grid(GridOptions).cols(), 7);
  EXPECT_EQ(grids.optionHeads,
            (std::vector<std::string>{"行使値"_sj, "始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "前日比"_sj}));
  // The underlying has no record on the day: "-" throughout, also for the change.
  EXPECT_EQ(Row(grids.grid(0), 1), (std::vector<std::string>{"-", "-", "-", "-", "-"}));
  EXPECT_EQ(grids.upper.rowHeads[1], "2505");
  // Line 3 is strike 1200, marked grey in column 0 of both grids.
  ASSERT_EQ(grids.grid(GridOptions).rows(), 8);
  EXPECT_EQ(Row(grids.grid(GridOptions), 3), (std::vector<std::string>{"2505", "1200", "-", "-", "-", "30", "-"}));
  EXPECT_EQ(Row(grids.grid(GridOptionVolume), 3), (std::vector<std::string>{"2505", "5", "7"}));
  EXPECT_EQ(Row(grids.grid(GridOptionVolume), 0), (std::vector<std::string>{"合計"_sj, "5", "7"}));
  EXPECT_EQ(grids.marked, 3);
  for (int g : {GridOptions, GridOptionVolume}) {
    EXPECT_EQ(grids.grid(g).row(), 3);
    EXPECT_EQ(grids.grid(g).cellBackColor(3, 0), QColor(128, 128, 128));
  }
}

TEST_F(ContDrawTest, ClickMovesMarkOnlyFromColumnZero) {
  Draw(1);
  // A price cell keeps the mark; the volume grid's 合計 row never takes it.
  EXPECT_FALSE(grids.Click(GridOptions, 5, 2, board));
  EXPECT_FALSE(grids.Click(GridOptionVolume, 0, 0, board));
  EXPECT_EQ(grids.marked, 3);
  EXPECT_EQ(board.centre, 4);
  EXPECT_TRUE(grids.Click(GridOptionVolume, 6, 0, board));
  EXPECT_EQ(grids.marked, 6);
  EXPECT_EQ(board.centre, 6);  // strike 1350
  for (int g : {GridOptions, GridOptionVolume}) {
    EXPECT_FALSE(grids.grid(g).cellBackColor(3, 0).isValid());
    EXPECT_EQ(grids.grid(g).cellBackColor(6, 0), QColor(128, 128, 128));
  }
}

// Counts are whole numbers however large: the 合計 row sums every strike read exactly,
// past where a Single stops counting by ones and past 2^31, and no figure turns into an
// exponent. A figure wider than the column's nine shows as stars, never cut.
TEST_F(ContDrawTest, CountsAndTheirTotalsAreWholeNumbers) {
  struct Case {
    const char* name;
    int volume1200, interest1200, volume1250, interest1250;
    std::int64_t volume, interest;  // the totals
    std::vector<std::string> line, totals;  // grid 5's line of 1200 and its 合計 row
  };
  const std::string stars(9, '*');
  const Case cases[] = {
      {"past 2^24", 16777215, 9999999, 2, 1, 16777217, 10000000,
       {"2505", "16777215", "9999999"}, {"合計"_sj, "16777217", "10000000"}},
      {"nine figures", 123456000, 99999992, 789, 7, 123456789, 99999999,
       {"2505", "123456000", "99999992"}, {"合計"_sj, "123456789", "99999999"}},
      {"past 2^31", 2000000000, 1500000000, 300000000, 1000000000, 2300000000, 2500000000,
       {"2505", stars, stars}, {"合計"_sj, stars, stars}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("OP11", option::kDay, 1, 30, c.volume1200, c.interest1200, 1200);
    Put("OP11", option::kDay, 1, 20, c.volume1250, c.interest1250, 1250);
    Draw(1);
    EXPECT_EQ(board.lineTotals[7], c.volume);
    EXPECT_EQ(board.lineTotals[8], c.interest);
    EXPECT_EQ(Row(grids.grid(GridOptionVolume), 3), c.line);
    EXPECT_EQ(Row(grids.grid(GridOptionVolume), 0), c.totals);
  }
}

// The futures and the options list months of their own: each option month heads the
// futures line of the same month ("-" where the futures list none), and takes its
// at-the-money strike from that line's price, whichever place the line has among the
// futures months.
TEST_F(ContDrawTest, EachMonthStandsUnderItsOwnLabel) {
  // OP12 on FU11 lists 2506 .. 2508, one month later than the futures' 2505 .. 2507.
  store.writeMonths("OP12", {{20250600, 20241101, 20250630}, {20250700, 20241201, 20250731},
                             {20250800, 20250101, 20250829}});
  CostRec cost;
  cost.from = 0;
  cost.display = cost.input = "   ####0";
  cost.strikeStep = 50;
  ASSERT_EQ(CostSave("OP12", {cost}), StoreStatus::Ok);
  ResetTuki();
  for (int k = 1; k <= 3; ++k) Put("FU11", option::kDay, k, 1200.0f + 100.0f * static_cast<float>(k), 1000 * k);
  ContRead(option::kOption2, option::kDay, 1, board);
  std::string rec;
  TukiArrays months;
  TukiList(rec, option::kOption2, option::kDay, months);
  grids.ContDraw(CodeRecFrom(rec), "OP12", option::kDay, board);
  EXPECT_EQ(grids.upper.rowHeads, (std::vector<std::string>{"合計"_sj, "2506", "2507", "2508"}));
  // FU11's 2506 closed at 1400 (Tuesday 1310), its 2507 at 1500 (1410).
  EXPECT_EQ(Row(grids.grid(0), 1), (std::vector<std::string>{"-", "-", "-", "1400", "+90"}));
  EXPECT_EQ(Row(grids.grid(0), 2), (std::vector<std::string>{"-", "-", "-", "1500", "+90"}));
  EXPECT_EQ(Row(grids.grid(0), 3), (std::vector<std::string>{"-", "-", "-", "-", "-"}));
  EXPECT_EQ(Row(grids.grid(2), 1), (std::vector<std::string>{"2000", "0"}));
  EXPECT_EQ(Row(grids.grid(2), 2), (std::vector<std::string>{"3000", "0"}));
  EXPECT_EQ(Row(grids.grid(2), 3), (std::vector<std::string>{"0", "0"}));
  // Month 2506's at-the-money strike is on 1310 (its futures' previous price), not on
  // 1210 (the previous price of the futures' first line, 2505).
  ASSERT_GE(board.iZP, 0);
  EXPECT_EQ(board.f3DT2[static_cast<std::size_t>(board.iCONT3)][0], 1300);
  EXPECT_EQ(board.f3DT2[1][0], 1200);
}

TEST_F(ContDrawTest, LowerGridsScrollOneRowApart) {
  for (int s = 2000; s < 2040; ++s) Strike(static_cast<float>(s), 1, 1);
  Draw(1);
  grids.grid(GridOptions).setTopRow(10);
  grids.Scrolled(GridOptions);
  EXPECT_EQ(grids.grid(GridOptionVolume).topRow(), 9);
  grids.grid(GridOptionVolume).setTopRow(20);
  grids.Scrolled(GridOptionVolume);
  EXPECT_EQ(grids.grid(GridOptions).topRow(), 21);
  // Back at the very top (the price grid's row 0 has no height): both start with line 1.
  grids.grid(GridOptions).setTopRow(0);
  grids.Scrolled(GridOptions);
  EXPECT_EQ(grids.grid(GridOptionVolume).topRow(), 0);
}

}  // namespace
