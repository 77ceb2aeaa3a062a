#include "Cp932.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;
namespace sample = zano::test::sample;

namespace {

TEST(SampleStore, ListsWhatItsDescriptionSays) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  ASSERT_EQ(CodeTableLoad(false), sample::kRecords);
  EXPECT_EQ(Codes().CodeBlocks, 1);

  const struct {
    const char* code;
    int record;
    int months;
  } products[] = {
      {"PP11", sample::kGold, 6},   {"GR02", sample::kSoybean, 3},   {"SI10", sample::kNikkei, 5},
      {"GM61", sample::kNyGold, 6}, {"TA11", sample::kGoldCall, 5},  {"2914", sample::kStock, 1},
      {"2XXX", sample::kStockGroup, 0}, {"CN07", sample::kNews, 0},
  };
  int named = 0;
  for (const auto& p : products) {
    EXPECT_EQ(CodeIndex(p.code), p.record) << p.code;
    std::string rec;
    TukiArrays out;
    EXPECT_EQ(TukiList(rec, p.record, sample::kDate, out), p.months) << p.code;
    ++named;
  }
  int inMaster = 0;
  for (int r = 1; r <= Codes().CodeCount; ++r)
    if (Codes().CodeKeys[static_cast<std::size_t>(r)] != std::string(8, ' ')) ++inMaster;
  EXPECT_EQ(inMaster, named);
}

TEST(SampleStore, AMonthListEndingInAFreeSlotListsTheLastMonthOnce) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  CodeTableLoad(false);
  // The free slot carries the days of 2602, so this date lies inside them.
  std::string rec;
  TukiArrays out;
  ASSERT_EQ(TukiList(rec, sample::kGold, 20250601, out), 5);
  EXPECT_EQ(out.TukiMonth[5], 20260200);
  EXPECT_EQ(out.TukiMonth[4], 20251200);
  EXPECT_EQ(out.TukiMonth[6], 0);

  std::vector<DateRec> months;
  ASSERT_EQ(DateLoad("PP11", months), StoreStatus::Ok);
  EXPECT_TRUE(months.back().free());
  EXPECT_EQ(DateMonthsAt(months, 20250601).size(), 5u);
  EXPECT_EQ(DateFreeSlot(months), static_cast<int>(months.size()));
}

TEST(SampleStore, AMonthOlderThanEveryCostRowHasTheMastersFormatsAndNoWeight) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  CodeTableLoad(false);
  std::string rec;
  TukiArrays out;
  ASSERT_EQ(TukiList(rec, sample::kSoybean, sample::kDate, out), 3);
  EXPECT_EQ(out.TukiMonth[1], 20250400);
  EXPECT_EQ(out.TukiWeight[1], 0);
  EXPECT_EQ(out.TukiWeight[2], 10000000);  // 10 ｔ
  EXPECT_EQ(out.TukiWeight[3], 10000000);

  std::vector<CostRec> rows;
  ASSERT_EQ(CostLoad("GR02", rows), StoreStatus::Ok);
  EXPECT_EQ(CostInForce(rows, 20250400), 0);
  EXPECT_EQ(CostInForce(rows, 20250800), 1);
}

}  // namespace
