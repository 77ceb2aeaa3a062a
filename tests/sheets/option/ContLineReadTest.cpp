// The option list's loader over the small option store: rows for priced weekdays only,
// the change against the next older row, the row cap, the month choice and the walk's
// end at the month's first trading day.
#include "../OptionFixture.h"
#include "option/ContLineRead.h"
#include "RecordDamage.h"
#include "RecordLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;

namespace {

class ContLineReadTest : public OptionFixture {
 public:
  void Day(int date, float close) { Put("OP11", date, 1, close, 3, 4, 1200); }
  std::vector<std::string> Column(int c) {
    std::vector<std::string> out;
    for (int r = 0; r < rows.prices.rows(); ++r) out.push_back(rows.prices.textMatrix(r, c));
    return out;
  }
  ContLineRows rows;
};

TEST_F(ContLineReadTest, PricedWeekdaysNewestFirst) {
  Day(20250411, 25);
  Day(20250414, 0);  // a record without a price
  Day(20250415, 28);
  Day(20250416, 30);
  ContLineRead(option::kOption, option::kDay, 1, "    1200", 100, rows);
  ASSERT_EQ(rows.count, 3);
  EXPECT_EQ(rows.dates, (std::vector<int>{0, 20250416, 20250415, 20250411}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"0416", "0415", "0411"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1200", "1200", "1200"}));
  EXPECT_EQ(Column(5), (std::vector<std::string>{"30", "28", "25"}));
  // Against the next older row shown, not the calendar day before.
  EXPECT_EQ(Column(6), (std::vector<std::string>{"+2", "+3", "-"}));
  EXPECT_EQ(rows.heads, (std::vector<std::string>{"行使値"_sj, "始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "前日比"_sj}));
  EXPECT_EQ(rows.volume.textMatrix(0, 1), "3");
  EXPECT_EQ(rows.volume.textMatrix(0, 2), "4");

  // The cap of the screen's rows.
  ContLineRead(option::kOption, option::kDay, 1, "    1200", 2, rows);
  EXPECT_EQ(rows.count, 2);
  EXPECT_EQ(Column(6), (std::vector<std::string>{"+2", "-"}));
  // A choice above the count reads the farthest month, which has no file here.
  ContLineRead(option::kOption, option::kDay, 9, "    1200", 100, rows);
  EXPECT_EQ(rows.month, 3);
  EXPECT_EQ(rows.count, 0);
}

TEST_F(ContLineReadTest, WalkEndsAtAWednesdayFirstTradingDay) {
  store.writeMonths("OP11", {{20250500, 20250409, 20250530}});
  ResetTuki();
  Day(20250409, 20);
  Day(20250410, 21);
  ContLineRead(option::kOption, option::kDay, 1, "    1200", 100, rows);
  EXPECT_EQ(rows.dates, (std::vector<int>{0, 20250410, 20250409}));
}

// A record that no writer could have stored (every field with every damage its parse
// refuses) is no row: the list goes on with the older days and says it could not read
// everything; the file keeps every byte.
TEST_F(ContLineReadTest, ADamagedRecordIsNoRowAndIsTold) {
  Day(20250415, 28);
  Day(20250416, 30);
  std::string name;
  for (const auto& e : std::filesystem::directory_iterator(Folder("1200")))
    name = Env().HostDir + "OP11\\1200\\" + e.path().filename().string();
  ASSERT_FALSE(name.empty());
  const std::string whole = store.read(name);
  const std::size_t at = whole.size() - pricerec::Length;  // 16 April, the newest day
  for (const RecordField& f : PriceRecKind().fields) {
    for (const RecordDamage& d : FieldDamages(f)) {
      SCOPED_TRACE(testing::Message() << f.name << " " << d.name);
      std::string bytes = whole;
      bytes.replace(at, pricerec::Length, WithField(whole.substr(at), f, d.bytes));
      store.write(name, bytes);
      ContLineRead(option::kOption, option::kDay, 1, "    1200", 100, rows);
      EXPECT_TRUE(rows.unread);
      EXPECT_EQ(rows.dates, (std::vector<int>{0, 20250415}));
      EXPECT_EQ(store.read(name), bytes);
    }
  }
}

}  // namespace
