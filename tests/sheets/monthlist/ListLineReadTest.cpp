// The contract-month list's loader over the small rolling store: the series, the walk's
// ends, the year file, the two planes and the grid fill.
#include "../LineFixture.h"
#include "RecordDamage.h"
#include "RecordFile.h"
#include "RecordLayout.h"
#include "store/StockArchive.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace zano;
using namespace zano::test;

namespace {

// The weekdays of the store from `to` down to `from`, without the holiday.
std::vector<int> Traded(int from, int to) {
  std::vector<int> out;
  for (int d = to; d >= from; d = SerialToDate(DateToSerial(d) - 1)) {
    const int wd = WeekDay(DateYear(d), DateMonth(d), DateDay(d));
    if (wd != 0 && wd != 6 && d != line::kHoliday) out.push_back(d);
  }
  return out;
}

struct SeriesCase {
  const char* name;
  int choice;
  int oldest;  // the oldest row's date
  // The series month of a date.
  std::int32_t (*month)(int date);
};
void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

class Series : public LineFixture, public testing::WithParamInterface<SeriesCase> {};

TEST_P(Series, DaysAndMonths) {
  const SeriesCase& c = GetParam();
  const int count = Load(line::kRoll, c.choice);
  EXPECT_EQ(tuki, 3);
  const std::vector<int> days = Traded(c.oldest, line::kStart);
  ASSERT_EQ(count, static_cast<int>(days.size()));
  for (int i = 1; i <= count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int d = days[k - 1];
    ASSERT_EQ(rows.Dates[k], d);
    ASSERT_EQ(rows.Months[k], c.month(d)) << d;
    const float close = static_cast<float>(rows.Months[k] / 100 % 100 * 100 + DateDay(d));
    ASSERT_EQ(rows.Close[k], close) << d;
    EXPECT_EQ(rows.Open[k], close - 2);
    EXPECT_EQ(rows.High[k], close + 3);
    EXPECT_EQ(rows.Low[k], close - 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Series, testing::Values(
    // 2503 has no file: the nearest month's days before the first roll are missing.
    SeriesCase{"Nearest", 0, 20250310,
               [](int d) -> std::int32_t { return d >= 20250410 ? 20250500 : 20250400; }},
    SeriesCase{"Farthest", 4, line::kFirst,
               [](int d) -> std::int32_t { return d >= 20250410 ? 20250700 : d >= 20250310 ? 20250600 : 20250500; }},
    SeriesCase{"AboveFarthestIsFarthest", 9, line::kFirst,
               [](int d) -> std::int32_t { return d >= 20250410 ? 20250700 : d >= 20250310 ? 20250600 : 20250500; }},
    SeriesCase{"OneContract", 1, line::kFirst, [](int) -> std::int32_t { return 20250500; }},
    // 2507 listed on 10 April: its list ends on that day.
    SeriesCase{"ContractEndsOnItsFirstDay", 3, 20250410, [](int) -> std::int32_t { return 20250700; }}),
    [](const auto& info) { return std::string(info.param.name); });

// 2504 trades on until Friday 11 April, past the listing of 2507 on the 10th: its two
// last days show it as the nearest month whichever day the list starts from.
TEST_F(LineFixture, AMonthTradingPastTheNextListingIsShownOnItsDays) {
  store.writeMonths("LL11", {{20250200, 20241105, 20250207},
                             {20250300, 20241206, 20250307},
                             {20250400, 20250110, 20250411},
                             {20250500, 20250210, 20250509},
                             {20250600, 20250310, 20250610},
                             {20250700, 20250410, 20250710}});
  ResetTuki();
  for (int d : {20250410, 20250411}) {
    std::string rec;
    TukiArrays months;
    ASSERT_EQ(TukiList(rec, line::kRoll, d, months), 4);
    Write("LL11", d, months, 1);
  }
  ResetTuki();
  for (int start : {line::kStart, 20250411}) {
    const int count = Load(line::kRoll, 0, 0, start);
    std::map<int, std::int32_t> shown;
    for (int i = 1; i <= count; ++i) shown[rows.Dates[static_cast<std::size_t>(i)]] = rows.Months[static_cast<std::size_t>(i)];
    EXPECT_EQ(shown[20250411], 20250400) << start;
    EXPECT_EQ(shown[20250410], 20250400) << start;
    EXPECT_EQ(shown[20250409], 20250400) << start;
    EXPECT_EQ(rows.Close[1], start == line::kStart ? 500 + 14 : 400 + 11) << start;
  }
}

// A record that no writer could have stored (every field with every damage its parse
// refuses): the series month's day is no row, a damaged year slot gives the day no
// all-month figure, the list says it could not read everything, and no byte changes.
TEST_F(LineFixture, ADamagedRecordIsAMissingDayAndTold) {
  const std::string month = Env().HostDir + "LL11\\202507.DBF", year = Env().HostDir + "LL11\\2025_0.DBF";
  const std::string wholeMonth = store.read(month);
  const auto damaged = [](const std::string& file, int r, const RecordField& f, const std::string& bytes) {
    const auto at = static_cast<std::size_t>(r - 1) * pricerec::Length;
    std::string out = file;
    out.replace(at, pricerec::Length, WithField(file.substr(at, pricerec::Length), f, bytes));
    return out;
  };
  const auto load = [&](LineFaults& faults) {
    rows.Size(Env().MaxList);
    int count = 0;
    faults = ListLineRead(view, 0, 0, line::kRoll, line::kStart, tuki, 4, count, rows);
    return count;
  };
  LineFaults faults;
  ASSERT_GT(load(faults), 0);
  ASSERT_FALSE(faults.unread);
  ASSERT_EQ(rows.Dates[1], line::kStart);
  ASSERT_GT(rows.Interest[1][1], 0);
  for (const RecordField& f : PriceRecKind().fields) {
    for (const RecordDamage& d : FieldDamages(f)) {
      SCOPED_TRACE(testing::Message() << f.name << " " << d.name);
      const std::string m = damaged(wholeMonth, PriceRecordNumber(line::kStart, 20250410), f, d.bytes);
      store.write(month, m);
      load(faults);
      EXPECT_TRUE(faults.unread);
      EXPECT_EQ(rows.Dates[1], 20250411);
      EXPECT_EQ(store.read(month), m);
      store.write(month, wholeMonth);

      const std::string y = damaged(yearBytes, (4 - 1) * 31 + 14, f, d.bytes);
      store.write(year, y);
      load(faults);
      EXPECT_TRUE(faults.unread);
      EXPECT_EQ(rows.Dates[1], line::kStart);
      EXPECT_EQ(rows.Sums[1][1][0], 0);
      EXPECT_EQ(rows.Interest[1][1], 0);
      EXPECT_EQ(store.read(year), y);
      store.write(year, yearBytes);
    }
  }
}

TEST_F(LineFixture, PlanesAndYearFile) {
  // Fast: the farthest month's own figures in plane 0, the year file's totals in plane 1.
  LineStats fast;
  ASSERT_GT(Load(line::kRoll, 4, 0, line::kStart, &fast), 0);
  EXPECT_EQ(rows.Sums[1][0][0], 10 * 7 + 14);
  EXPECT_EQ(rows.Sums[1][1][0], (10 * 5 + 14) + (10 * 6 + 14) + (10 * 7 + 14));
  EXPECT_EQ(rows.Interest[1][1], 10 * ((10 * 5 + 14) + (10 * 6 + 14) + (10 * 7 + 14)));
  EXPECT_GT(fast.monthFiles, 0);
  const LineRows fastRows = rows;

  // Super-fast (online) reads 先限 of a group "1" product from the year file alone.
  ZanoFrame().HostMode = -1;
  LineStats super;
  const int count = Load(line::kRoll, 4, -1, line::kStart, &super);
  EXPECT_EQ(super.monthFiles, 0);
  ASSERT_EQ(count, static_cast<int>(Traded(line::kFirst, line::kStart).size()));
  for (int i = 1; i <= count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_EQ(rows.Close[k], fastRows.Close[k]);
    EXPECT_EQ(rows.Sums[k][1], fastRows.Sums[k][1]);
    EXPECT_EQ(rows.Sums[k][0][0], 0);
  }
  // 当限 is no year-file series for this group: its month files are read.
  LineStats nearest;
  Load(line::kRoll, 0, -1, line::kStart, &nearest);
  EXPECT_GT(nearest.monthFiles, 0);
}

// Edge cases of the walk: each a product, a choice and what the load must show.
TEST_F(LineFixture, OneMonthBothPlanesEqual) {
  const int count = Load(line::kOne, 0);
  EXPECT_EQ(tuki, 1);
  ASSERT_EQ(count, static_cast<int>(Traded(line::kFirst, line::kStart).size()));
  for (int i = 1; i <= count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_EQ(rows.Sums[k][0], rows.Sums[k][1]);
    EXPECT_EQ(rows.Interest[k][0], rows.Interest[k][1]);
  }
}

TEST_F(LineFixture, HikegoZeroTakesLastPrice) {
  ASSERT_GT(Load(line::kHikego, 0), 2);
  // 14 April: 引後 = close + 1; 11 April: 引後 0, the last positive slot (後１).
  EXPECT_EQ(rows.Dates[1], 20250414);
  EXPECT_EQ(rows.Close[1], 600 + 14 + 1);
  EXPECT_EQ(rows.Dates[2], 20250411);
  EXPECT_EQ(rows.Close[2], 600 + 11);
}

TEST_F(LineFixture, StartPastYearFileExtendsIt) {
  // Friday 18 April: slot 3 × 31 + 18; the file ends at 14 April's slot.
  Load(line::kRoll, 4, 0, 20250418);
  const std::string after = store.read(Env().HostDir + "LL11\\2025_0.DBF");
  ASSERT_EQ(after.size(), static_cast<std::size_t>(3 * 31 + 17) * pricerec::Length);
  EXPECT_EQ(after.substr(0, yearBytes.size()), yearBytes);
  EXPECT_EQ(after.substr(yearBytes.size()), std::string(after.size() - yearBytes.size(), '\0'));
  // A second load at the same date leaves the file as it is.
  Load(line::kRoll, 4, 0, 20250418);
  EXPECT_EQ(store.read(Env().HostDir + "LL11\\2025_0.DBF"), after);
}

TEST_F(LineFixture, ReloadsAreEqual) {
  const int first = Load(line::kRoll, 0);
  const LineRows once = rows;
  EXPECT_EQ(Load(line::kRoll, 0), first);
  for (int i = 1; i <= first; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_EQ(rows.Sums[k], once.Sums[k]);
    EXPECT_EQ(rows.Interest[k], once.Interest[k]);
  }
}

TEST_F(LineFixture, NoDataWalksStartYearAndThePrevious) {
  LineStats stats;
  EXPECT_EQ(Load(line::kEmpty, 0, 0, line::kStart, &stats), 0);
  // The first weekday two years back ends it: Friday 29 December 2023.
  EXPECT_EQ(stats.lastDay, 20231229);
}

TEST_F(LineFixture, RowLimitEndsTheWalk) {
  Env().MaxList = 5;
  EXPECT_EQ(Load(line::kRoll, 4), 5);
}

TEST_F(LineFixture, ViewGoneStopsTheLoad) {
  view.goneAtYield = true;
  Load(line::kRoll, 4);
  // The first list change yields: nothing after it.
  EXPECT_EQ(view.yields, 1);
  EXPECT_EQ(tuki, 3);
}

TEST_F(LineFixture, MenusHeadsAndProgress) {
  TukiMenuState menu;
  Frame().TukiMenuSet = [&](const TukiMenuState& m) { menu = m; };
  Load(line::kRoll, 2);
  EXPECT_TRUE(menu.Enabled);
  EXPECT_EQ(menu.Captions[1], "2025年5月限"_sj);
  EXPECT_EQ(menu.Captions[4], "先限"_sj);
  EXPECT_FALSE(menu.Visible[5]);
  EXPECT_EQ(menu.Checked, 2);
  EXPECT_EQ(view.heads, (std::vector<std::string>{"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "前日比"_sj}));
  Load(line::kOne, 0);
  EXPECT_FALSE(menu.Enabled);
}

// ---- The grids --------------------------------------------------------------------------------

TEST_F(LineFixture, GridsShowThePlaneOfTheSeries) {
  const int count = Load(line::kRoll, 1);  // 2505 alone: its own figures
  std::array<GridModel, 3> grids;
  ListLineGrids(line::kRoll, tuki, 1, count, rows, grids);
  ASSERT_EQ(grids[LineGridPrices].rows(), count);
  EXPECT_EQ(grids[LineGridPrices].cols(), 6);
  EXPECT_EQ(grids[LineGridPrices].textMatrix(0, 0), "0414");
  EXPECT_EQ(grids[LineGridPrices].textMatrix(0, 4), "514");
  EXPECT_EQ(grids[LineGridPrices].textMatrix(0, 5), "+3");   // against Friday 11th
  EXPECT_EQ(grids[LineGridPrices].textMatrix(count - 1, 5), "");
  EXPECT_EQ(grids[LineGridVolume].textMatrix(0, 1), std::to_string(50 + 14));
  EXPECT_EQ(grids[LineGridVolume].textMatrix(0, 2), std::to_string(640));
  // 新規売 = 出来高 - 転売.
  EXPECT_EQ(grids[LineGridBreakdown].textMatrix(0, 1), std::to_string(64 - 32));
  EXPECT_EQ(rows.Day[1][7], 64);

  Load(line::kRoll, 0);  // 当限: the totals
  ListLineGrids(line::kRoll, tuki, 0, count, rows, grids);
  EXPECT_EQ(grids[LineGridVolume].textMatrix(0, 1), std::to_string(64 + 74 + 84));
}

TEST_F(LineFixture, ChangeNeedsBothPrices) {
  const int count = Load(line::kRoll, 0);
  std::array<GridModel, 3> grids;
  ListLineGrids(line::kRoll, tuki, 0, count, rows, grids);
  // Friday 21 March against Wednesday 19 March (the holiday between has no row).
  int row = 0;
  while (rows.Dates[static_cast<std::size_t>(row + 1)] != 20250321) ++row;
  EXPECT_EQ(grids[LineGridPrices].textMatrix(row, 5), "+2");
  // A missing price in the older row shows no change.
  rows.Day[static_cast<std::size_t>(row + 2)][4] = 0;
  ListLineGrids(line::kRoll, tuki, 0, count, rows, grids);
  EXPECT_EQ(grids[LineGridPrices].textMatrix(row, 5), "-");
}

// ---- A stock: its own file, then the chart program's file, then the archive -----------------------

std::string DdRecord(int date, float o, float h, float l, float c, float volume) {
  std::string r(kDdRecLen, '\0');
  field::putF32(r, 0, static_cast<float>(DateToSerial(date)));
  field::putF32(r, ddrec::Open, o);
  field::putF32(r, ddrec::High, h);
  field::putF32(r, ddrec::Low, l);
  field::putF32(r, ddrec::Close, c);
  field::putF32(r, ddrec::Volume, volume);
  return r;
}

TEST(ListLineStock, OwnFileThenChartProgramThenArchive) {
  StoreFixture store;
  ZanoFrame().HostMode = 1;
  Zano().TradeDate = 20070307;
  store.writeMaster({CodeEntry::Product("4", "1301", "極洋"_sj)}, 5);
  ASSERT_GT(CodeTableLoad(false), 0);
  PriceRec r;
  r.Price = {0, 300, 310, 290, 305, 0, 0};
  r.Dekidaka = 1000;
  store.write("HOST\\CORP\\1000\\13012007.DBF", std::string((2 * 31 + 7 - 1) * pricerec::Length, '\0') + PriceRecBytes(r));
  Env().NetDeDir = "NETDE\\";
  store.write("NETDE\\DD\\13010", DdRecord(20070305, 400, 410, 390, 405, 2) + DdRecord(20070306, 420, 430, 410, 425, 3));
  Env().NetDeDates = {std::vector<std::int32_t>{20070306, 20070305, 20070306},
                      std::vector<std::int32_t>{2, 1, 2}};
  Env().NetDeLast = 2;
  Env().GpxDir = "GPX\\";
  Env().CorpScale = {std::vector<std::int32_t>{0, 1301}, std::vector<std::int32_t>{1, 10}};
  std::string head(gpkhead::Length * 2, '\0');
  std::string rec2(gpkhead::Length, '\0');
  field::putI16(rec2, gpkhead::Records + 2 * 301, 1);
  rec2[gpkhead::DayTable + 32 * 2 + 1] = 1;
  rec2[gpkhead::DayTable + 32 * 2 + 2] = 2;
  head.replace(gpkhead::Length, gpkhead::Length, rec2);
  store.write("GPX\\07(HEAD).GPK", head);
  std::string stock(gpkrec::Length, '\0');
  const auto entry = [&](int e, unsigned char low) {
    const std::string b = {static_cast<char>(low), static_cast<char>(0x80), 2, 5, 3, 7};
    stock.replace(gpkrec::Entries + gpkrec::EntryLength * static_cast<std::size_t>(e), 6, b);
  };
  entry(1, 40);
  entry(2, 50);
  store.write("GPX\\07(1000).GPK", stock);

  QuietLineView view;
  LineRows rows;
  rows.Size(50);
  int tuki = 0, count = 0;
  ListLineRead(view, 0, 0, 1, 20070307, tuki, 0, count, rows);
  ASSERT_EQ(count, 5);
  const std::vector<float> closes = {rows.Close[1], rows.Close[2], rows.Close[3], rows.Close[4], rows.Close[5]};
  EXPECT_EQ(closes, (std::vector<float>{305, 425, 405, 530, 430}));
  EXPECT_EQ(rows.Dates[4], 20070302);
  EXPECT_EQ(rows.Sums[3][1][0], 2000);  // the chart program's volume in thousands
  ResetTuki();
  ResetZanoFrame();
}

}  // namespace
