#pragma once
// A small option store on Wednesday 16 April 2025: the futures product FU11 with three
// months (2505, 2506, 2507) that closed on Tuesday at 1210, 1310 and 1410, and its option
// product OP11 (取引区分 "2") over the same months, strike step 50 from its COST.DBF. The
// strike folders are left to each test. FU12 and OP12 (records 3 and 4) list the same
// months without prices.
#include "Cp932.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "option/ContRead.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zano::test {

using namespace zano::literals;

namespace option {
constexpr int kUnder = 1, kOption = 2, kFuture2 = 3, kOption2 = 4;
constexpr int kDay = 20250416, kBefore = 20250415;
}  // namespace option

class OptionFixture : public testing::Test {
 public:
  void SetUp() override {
    Zano().TradeDate = option::kDay;
    CodeEntry under = CodeEntry::Product("1", "FU11", "先物"_sj, "####0", "####0");
    under.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", ""};
    under.volume = under.openInterest = "あり"_sj;
    CodeEntry opt = under;
    opt.label = opt.code = "OP11";
    opt.name = "オプション"_sj;
    opt.trade = "2";
    opt.putCall = "FU11    ";
    CodeEntry future2 = under;
    future2.label = future2.code = "FU12";
    CodeEntry opt2 = opt;
    opt2.label = opt2.code = "OP12";
    store.writeMaster({under, opt, future2, opt2}, 10);
    const std::vector<MonthEntry> months{{20250500, 20241001, 20250530},
                                         {20250600, 20241101, 20250630},
                                         {20250700, 20241201, 20250731}};
    store.writeMonths("FU11", months);
    store.writeMonths("OP11", months);
    store.writeMonths("FU12", months);
    store.writeMonths("OP12", months);
    CostRec cost;
    cost.from = 0;
    cost.input = "   ####0";
    cost.display = "   ####0";
    cost.strikeStep = 50;
    ASSERT_EQ(CostSave("OP11", {cost}), StoreStatus::Ok);
    ASSERT_GT(CodeTableLoad(false), 0);
    for (int k = 1; k <= 3; ++k) Put("FU11", option::kBefore, k, 1110.0f + 100.0f * static_cast<float>(k), 100);
  }
  void TearDown() override {
    ResetTuki();
    ResetZano();
  }

  // One day of month k: close `close` (no price when 0), 出来高 `volume`, 取組高 `interest`;
  // a strike's folder with `strike` above 0.
  void Put(const std::string& code, int date, int k, float close, int volume, int interest = 0, float strike = 0) {
    store.writeDay(code, date, k, close, volume, interest, strike);
  }
  // A strike of OP11 with a price (or only open interest) on the day.
  void Strike(float strike, int k, float close, int interest = 0) {
    Put("OP11", option::kDay, k, close, 5, interest, strike);
  }
  std::filesystem::path Folder(const std::string& strike) const {
    return store.path(Env().HostDir + "OP11\\" + strike);
  }

  StoreFixture store;
  ContBoard board;
};

}  // namespace zano::test
