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
