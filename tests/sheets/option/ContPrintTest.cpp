// The option board's printed day, byte for byte, over the small option store.
#include "../OptionFixture.h"
#include "option/ContPrint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace zano;
using namespace zano::test;

namespace {

class ContPrintTest : public OptionFixture {
 public:
  std::string Print() {
    ContRead(option::kOption, option::kDay, 0, board);
    std::string rec;
    TukiArrays months;
    TukiList(rec, option::kOption, option::kDay, months);
    std::FILE* f = std::tmpfile();
    ContPrint(f, CodeRecFrom(rec), "OP11", option::kDay, board);
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    return out;
  }
};

// 1200 has a price, 1300 open interest alone; the other lines are left out.
TEST_F(ContPrintTest, DayWithSeveralMonths) {
  Strike(1200, 1, 30, 7);
  Strike(1300, 1, 0, 9);
  EXPECT_EQ(Print(), "(OP11)オプション\r\n"
                     "*\r\n"
                     "年月日  限月  行使値   始値   高値   安値   終値   前比  出来高  取組高\r\n"
                     "250416  合計       -      -      -      -      -      -      10      16\r\n"
                     "250416  2505    1200      -      -      -     30      -       5       7\r\n"
                     "250416  2505    1300      -      -      -      -      -       5       9\r\n"
                     "*\r\n"_sj);
}

// The 合計 line prints the totals the board's 合計 row shows, summed as whole numbers:
// past 2^24, where a Single would round them, the same figure; past 2^31 the stars the
// screen's formatter lays out for a figure wider than the line's eight places.
TEST_F(ContPrintTest, TotalsAreTheBoardsWholeNumbers) {
  struct Case {
    const char* name;
    int volume1200, volume1250;
    std::string printed, shown;  // the 合計 line's 出来高 and the board's 合計 cell
  };
  const Case cases[] = {
      {"past 2^24", 16777215, 2, "16777217", "16777217"},
      {"past 2^31", 2000000000, 300000000, "********", "*********"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("OP11", option::kDay, 1, 30, c.volume1200, 7, 1200);
    Put("OP11", option::kDay, 1, 20, c.volume1250, 9, 1250);
    const std::string out = Print();
    const std::size_t at = out.find("  合計"_sj);
    ASSERT_NE(at, std::string::npos);
    const std::string line = out.substr(at, out.find("\r\n", at) - at);
    EXPECT_EQ(line.substr(line.size() - 16), c.printed + "      16");
    EXPECT_EQ(OptionCountText(board.lineTotals[7]), c.shown);
  }
}

TEST_F(ContPrintTest, OneMonthHasNoMonthColumnNorTotals) {
  store.writeMonths("OP11", {{20250500, 20241001, 20250530}});
  ResetTuki();
  Strike(1200, 1, 30, 7);
  EXPECT_EQ(Print(), "(OP11)オプション\r\n"
                     "*\r\n"
                     "年月日  行使値   始値   高値   安値   終値   前比  出来高  取組高\r\n"
                     "250416    1200      -      -      -     30      -       5       7\r\n"
                     "*\r\n"_sj);
}

TEST_F(ContPrintTest, NothingWithoutLines) {
  std::filesystem::remove(store.path(Env().HostDir + "FU11\\202505.DBF"));
  std::filesystem::remove(store.path(Env().HostDir + "FU11\\202506.DBF"));
  std::filesystem::remove(store.path(Env().HostDir + "FU11\\202507.DBF"));
  EXPECT_EQ(Print(), "");
}

}  // namespace
