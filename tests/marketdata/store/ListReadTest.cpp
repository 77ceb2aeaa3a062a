#include "store/ListRead.h"

#include "Cp932.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/DayGrids.h"
#include "store/PriceStore.h"
#include "store/StockArchive.h"

#include <gtest/gtest.h>

#include <map>

using namespace zano;
using namespace zano::literals;
using zano::test::CodeEntry;
using zano::test::CostEntry;
using zano::test::MonthEntry;
using zano::test::StoreFixture;

namespace {

namespace fs = std::filesystem;

enum Rec { PP11 = 1, RB11, Stock1301, Dotted };

// Products: a three-month commodity with six sessions, a one-month commodity, a stock
// with four prices, and a record whose code is not fit for a file name.
class ListReadTest : public testing::Test {
 protected:
  void SetUp() override {
    CodeEntry pp = CodeEntry::Product("1", "PP11", "ﾃｽﾄ商品"_sj);
    pp.sessions = {"前１"_sj, "前２"_sj, "前３"_sj, "後１"_sj, "後２"_sj, "後３"_sj};
    CodeEntry rb = CodeEntry::Product("1", "RB11", "", "##0", "##0");
    rb.sessions = {"前１"_sj, "後１"_sj, "", "", "", ""};
    CodeEntry stock = CodeEntry::Product("4", "1301", "", "####0", "####0");
    stock.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", ""};
    CodeEntry dotted = CodeEntry::Product("1", "A.B.");
    store_.writeMaster({pp, rb, stock, dotted});
    store_.writeMonths("PP11", {{20240400, 20230427, 20240425},
                                {20240600, 20230627, 20240625},
                                {20240800, 20230828, 20240826}});
    store_.writeCosts("PP11", {{20000000, 0, "####0", "####0", 1, "kg"}});
    store_.writeMonths("RB11", {{20240400, 20230427, 20240425}});
    store_.writeCosts("RB11", {{20000000, 0, "##0", "##0", 1, "kg"}});
    CodeTableLoad(false);
    Env().CdRoot = "CD\\";
    DataDirMake("PP11");
    DataDirMake("RB11");
    Zano().TradeDate = 20240329;
  }
  void TearDown() override { ResetZano(); }

  // Writes one day of month k (0: the year totals) of a product through the writer.
  void Write(int record, int date, int k, const std::map<int, float>& values) {
    std::string master;
    TukiArrays m;
    TukiList(master, record, date, m);
    PriceValues v{};
    PriceFlags f{};
    for (const auto& [i, x] : values) {
      v[static_cast<std::size_t>(i)] = x;
      f[static_cast<std::size_t>(i)] = i <= 6 ? 1 : 8;
    }
    PriceWriter w;
    const std::string code = Codes().CodeKeys[static_cast<std::size_t>(record)].substr(4, 4);
    ASSERT_EQ(PriceWrite(w, code, date, 0, m, k, v, f), PriceWriteStatus::Written);
  }

  struct Read {
    int result = -9, count = -9, width = -9, selected = -9;
    ListValues values;
  };
  Read Get(int record, int date) {
    Read r;
    r.values.assign(1, ListRow{});
    r.values[0].fill(-1);  // what the caller had
    r.result = ListRead(record, date, r.count, r.values, r.width, r.selected);
    return r;
  }

  StoreFixture store_;
};

// Everything written through PriceWrite comes back in its column: the prices by the
// product's session names, the ten breakdown columns and the totals row.
TEST_F(ListReadTest, WhatTheWriterStoresTheReaderReturns) {
  const int date = 20240305;
  std::map<int, std::map<int, float>> written;
  for (int k = 1; k <= 3; ++k) {
    std::map<int, float> v;
    for (int i = 1; i <= 6; ++i) v[i] = 100.0f * k + i;
    v[7] = 500.0f + k;                      // 出来高
    v[8] = 900.0f + k;                      // 取組高
    v[9] = 300;                             // 新規売
    v[10] = 200.0f + k;                     // 転売
    v[11] = 350;                            // 新規買
    v[12] = 150.0f + k;                     // 買戻
    v[13] = 11.0f + k;                      // 自己売
    v[14] = 21.0f + k;                      // 自己買
    v[16] = 31.0f + k;                      // 片建玉
    v[17] = static_cast<float>(k);          // 売店
    v[18] = static_cast<float>(2 * k);      // 買店
    Write(PP11, date, k, v);
    written[k] = v;
  }
  Write(PP11, date, 0, {{7, 1506}, {17, 5}, {18, 6}});

  const Read r = Get(PP11, date);
  EXPECT_EQ(r.result, 0);
  ASSERT_EQ(r.count, 3);
  ASSERT_GE(r.values.size(), 4u);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const ListRow& row = r.values[static_cast<std::size_t>(k)];
    std::map<int, float> want = written[k];
    want[15] = want[8];
    want[19] = 0;
    for (int c = 1; c <= 19; ++c) EXPECT_EQ(row[static_cast<std::size_t>(c)], want[c]) << "column " << c;
  }
  const ListRow& total = r.values[0];
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(total[static_cast<std::size_t>(c)], -1) << c;
  EXPECT_EQ(total[19], -1);
  for (int c = 7; c <= 16; ++c) {
    float sum = 0;
    for (int k = 1; k <= 3; ++k) sum += r.values[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
    EXPECT_EQ(total[static_cast<std::size_t>(c)], sum) << c;
  }
  // Shop counts are per product, from the year totals, not sums of the months.
  EXPECT_EQ(total[17], 5);
  EXPECT_EQ(total[18], 6);
}

// The totals row of a sheet counts by ones however large the months' counts are: past
// where a Single stops counting by ones, and past 2^31, where a 32-bit sum would wrap.
// The grids hold the sums as whole numbers; what a column too narrow for one shows is the
// grid's overflow form, at the font it draws in.
TEST_F(ListReadTest, TotalsAreWholeNumbersPastASinglesReach) {
  struct Case {
    const char* name;
    std::array<float, 3> volumes;  // the months' 出来高
    std::int64_t total;
    std::string shown;  // the 合計 cell of the volume grid
  };
  const Case cases[] = {
      {"past 2^24", {8000000, 8000000, 777217}, 16777217, "16777217"},
      {"past 2^31", {1000000000, 1000000000, 200000000}, 2200000000, "2200000000"},
  };
  const int date = 20240305;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 1; k <= 3; ++k) Write(PP11, date, k, {{4, 100}, {7, c.volumes[static_cast<std::size_t>(k - 1)]}});
    const Read r = Get(PP11, date);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(ListTotals(r.values, r.count)[7], c.total);
    std::string master;
    TukiArrays months;
    TukiList(master, PP11, date, months);
    DayGrids grids;
    grids.SetUp(r.count);
    grids.Fill(CodeRecFrom(master), "PP11", date, months, r.count, r.values, false);
    EXPECT_EQ(grids.grids[GridVolume].textMatrix(0, 0), c.shown);
  }
}

TEST_F(ListReadTest, PreviousPriceIsTheRightmostSessionOfTheNearestEarlierWeekday) {
  struct Case {
    const char* name;
    int date;
    std::map<int, std::array<float, 6>> days;  // date -> six prices, written to month 1
    float previous;
  };
  const std::vector<Case> cases = {
      {"a Monday takes the Friday, not the Saturday", 20240304,
       {{20240301, {100, 110, 90, 0, 0, 0}}, {20240302, {0, 0, 0, 999, 0, 0}}}, 90},
      {"empty last sessions fall back to the rightmost with a price", 20240305,
       {{20240304, {100, 0, 0, 104, 0, 0}}}, 104},
      {"the first weekday beyond 15 slots is still examined", 20240320, {{20240304, {0, 0, 0, 0, 0, 77}}}, 77},
      {"the weekday after it is not", 20240320, {{20240301, {0, 0, 0, 0, 0, 77}}}, 0},
      {"a day past the file's end still finds the last record's price", 20240305,
       {{20240301, {0, 0, 0, 55, 0, 0}}}, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(store_.path("HOST\\DATA\\PP11"));
    DataDirMake("PP11");
    for (const auto& [day, prices] : c.days) {
      std::map<int, float> v;
      for (int i = 1; i <= 6; ++i) v[i] = prices[static_cast<std::size_t>(i - 1)];
      Write(PP11, day, 1, v);
    }
    const Read r = Get(PP11, c.date);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.values[1][19], c.previous);
    for (int col = 1; col <= 18; ++col) EXPECT_EQ(r.values[1][static_cast<std::size_t>(col)], 0) << col;
  }
}

TEST_F(ListReadTest, TheDataCdIsReadForMonthsAndCopiedForYearTotals) {
  PriceRec day;
  day.Price[4] = 321;
  day.Dekidaka = 12;
  PriceRec totals;
  totals.JikoUri = 7000001;
  const std::int64_t at = PriceRecordNumber(20240305, 20230427);
  std::string month(static_cast<std::size_t>(at - 1) * 52, '\0');
  month += PriceRecBytes(day);
  std::string year(static_cast<std::size_t>(PriceRecordNumber(20240305, 20240101) - 1) * 52, '\0');
  year += PriceRecBytes(totals);
  store_.write("CD\\ZANO\\HOST\\DATA\\PP11\\202404.DBF", month);
  store_.write("CD\\ZANO\\HOST\\DATA\\PP11\\2024_0.DBF", year);
  store_.write("CD\\ZANO\\HOST\\DATA\\RB11\\2024_0.DBF", year);

  const Read r = Get(PP11, 20240305);
  EXPECT_EQ(r.values[1][4], 321);
  EXPECT_EQ(r.values[1][7], 12);
  EXPECT_EQ(r.values[0][17], 7);
  EXPECT_FALSE(fs::exists(store_.path("HOST\\DATA\\PP11\\202404.DBF")));  // read, not copied
  EXPECT_EQ(store_.read("HOST\\DATA\\PP11\\2024_0.DBF"), year);

  // One contract month: no totals of shops, and the year file is neither read nor copied.
  const Read one = Get(RB11, 20240305);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.values[0][17], 0);
  EXPECT_EQ(one.values[0][18], 0);
  EXPECT_FALSE(fs::exists(store_.path("HOST\\DATA\\RB11\\2024_0.DBF")));
}

TEST_F(ListReadTest, SelectedMonthAndLabelWidth) {
  EXPECT_EQ(Get(PP11, 20240305).selected, 1);  // no settings file
  for (const auto& [choice, want] : std::vector<std::pair<std::int32_t, int>>{{0, 1}, {2, 2}, {5, 3}, {3, 3}}) {
    std::string rec(498, '\0');
    field::putI16(rec, 0, 129);
    field::putI32(rec, 14, choice);
    store_.write("DATA\\LINE-000.DBF", rec);
    EXPECT_EQ(Get(PP11, 20240305).selected, want) << choice;
  }
  // A negative choice no writer stores: the record is damage, told, and read as a fresh
  // record's 当限.
  {
    std::string rec(498, '\0');
    field::putI16(rec, 0, 129);
    field::putI32(rec, 14, -1);
    store_.write("DATA\\LINE-000.DBF", rec);
    test::ScriptedMessages messages;
    EXPECT_EQ(Get(PP11, 20240305).selected, 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("LINE-000.DBF は壊れている")));
  }
  EXPECT_EQ(Get(PP11, 20240305).width, 5);  // "####0"
  EXPECT_EQ(Get(RB11, 20240305).width, 4);  // "##0", but at least 4
}

TEST_F(ListReadTest, AProductWithoutAUsableFolderChangesNothing) {
  for (int record : {int{Dotted}, 0, 999}) {
    const Read r = Get(record, 20240305);
    EXPECT_EQ(r.result, 0) << record;
    EXPECT_EQ(r.count, -9) << record;
    EXPECT_EQ(r.width, -9) << record;
    EXPECT_EQ(r.selected, -9) << record;
    EXPECT_EQ(r.values[0][7], -1) << record;
  }
}

// ---- Stocks and their outside sources ----------------------------------------------------

std::string Entry(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4,
                  unsigned char b5) {
  return std::string{static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2),
                     static_cast<char>(b3), static_cast<char>(b4), static_cast<char>(b5)};
}

TEST(GpkDecodeTest, EntriesDecode) {
  struct Case {
    std::string entry;
    int multiplier;
    bool present;
    GpkDay want;
  };
  const std::vector<Case> cases = {
      {Entry(0x2C, 0x91, 5, 9, 3, 12), 1, true, {305, 309, 300, 303, 120}},
      {Entry(0x2C, 0x91, 5, 9, 3, 12), 10, true, {3050, 3090, 3000, 3030, 120}},
      {Entry(0xFF, 0xFF, 1, 2, 3, 255), 1, true, {1024000, 1025000, 1023000, 1026000, 2550000000.0}},
      {Entry(0x2C, 0x11, 5, 9, 3, 12), 1, false, {}},
  };
  for (const Case& c : cases) {
    GpkDay d;
    ASSERT_EQ(GpkDecode(c.entry, c.multiplier, d), c.present);
    EXPECT_EQ(d.Open, c.want.Open);
    EXPECT_EQ(d.High, c.want.High);
    EXPECT_EQ(d.Low, c.want.Low);
    EXPECT_EQ(d.Close, c.want.Close);
    EXPECT_EQ(d.Volume, c.want.Volume);
  }
}

class StockListReadTest : public ListReadTest {
 protected:
  void SetUp() override {
    ListReadTest::SetUp();
    DataDirMake("1301");
  }

  // The GPX archive of 2024 for stock 1301 (head record 2, stock record 2): 5 March is
  // the decoding example, 4 March a lower day.
  void WriteGpx(const std::string& folder) {
    std::string head(2 * 2560, '\0');
    const std::size_t h = 2560;  // record 2
    head[h + 128 + 32 * 2 + 5] = 7;
    head[h + 128 + 32 * 2 + 4] = 8;
    std::string rec2 = head.substr(h);
    field::putI16(rec2, 512 + 2 * 301, 2);
    head.replace(h, 2560, rec2);
    std::string stock(2 * 1552, '\0');
    stock.replace(1552 + 16 + 6 * 7, 6, Entry(0x2C, 0x91, 5, 9, 3, 12));
    stock.replace(1552 + 16 + 6 * 8, 6, Entry(0x22, 0x81, 1, 6, 5, 3));
    store_.write(folder + "24(HEAD).GPK", head);
    store_.write(folder + "24(1000).GPK", stock);
    Env().GpxDir = "GPX";
    Env().CorpScale = {std::vector<std::int32_t>{0, 1301}, std::vector<std::int32_t>{1, 10}};
  }

  // The chart program's file of 1301 with the given days (date, four prices, volume in
  // thousands), and an index that its first record will make current.
  void WriteChart(const std::vector<std::pair<int, std::array<float, 5>>>& days) {
    std::string bytes;
    for (const auto& [date, v] : days) {
      std::string rec(kDdRecLen, '\0');
      field::putF32(rec, 0, static_cast<float>(DateToSerial(date)));
      for (std::size_t i = 0; i < 5; ++i) field::putF32(rec, 4 + 4 * i, v[i]);
      bytes += rec;
    }
    store_.write("NETDE\\DD\\13010", bytes);
    Env().NetDeDir = "NETDE\\";
    Env().NetDeDates = {std::vector<std::int32_t>{0, 0}, std::vector<std::int32_t>{1, 1}};
    Env().NetDeLast = 0;
  }
};

TEST_F(StockListReadTest, AMissingDayComesFromTheArchiveWithItsMultiplier) {
  WriteGpx("GPX\\");
  const Read r = Get(Stock1301, 20240305);
  EXPECT_EQ(r.result, 1);
  ASSERT_EQ(r.count, 1);
  const ListRow& row = r.values[1];
  EXPECT_EQ(row[1], 3050);  // 始値
  EXPECT_EQ(row[2], 3090);  // 高値
  EXPECT_EQ(row[3], 3000);  // 安値
  EXPECT_EQ(row[4], 3030);  // 終値
  EXPECT_EQ(row[7], 120);
  EXPECT_EQ(row[19], 2950);  // 4 March's close, from the archive too
  EXPECT_FALSE(fs::exists(store_.path("HOST\\CORP\\1000\\13012024.DBF")));  // nothing is written
}

TEST_F(StockListReadTest, TheArchiveIsTakenFromTheCdWhenGpxDirLacksIt) {
  WriteGpx("CD\\ZANO\\HOST\\CORP\\");
  const Read r = Get(Stock1301, 20240305);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.values[1][4], 3030);
}

TEST_F(StockListReadTest, ADayInTheStoreIsNeverReplaced) {
  WriteGpx("GPX\\");
  Write(Stock1301, 20240305, 1, {{1, 1500}, {2, 1510}, {3, 1490}, {4, 1505}, {7, 100}});
  const Read r = Get(Stock1301, 20240305);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.values[1][4], 1505);
  EXPECT_EQ(r.values[1][7], 100);
}

// The search steps through whole dates, so a year outside 1950 .. 2049 finds its own
// Friday rather than one a century away.
TEST_F(StockListReadTest, PreviousPriceOutsideTheTwoDigitYearWindow) {
  struct Case {
    int monday, friday;
  };
  for (const Case& c : {Case{20240304, 20240301}, Case{20500110, 20500107}, Case{19490307, 19490304}}) {
    SCOPED_TRACE(c.monday);
    Write(Stock1301, c.friday, 1, {{1, 500}, {4, 512}});
    const Read r = Get(Stock1301, c.monday);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.values[1][19], 512);
  }
}

TEST_F(StockListReadTest, TheChartProgramComesBeforeTheArchive) {
  WriteGpx("GPX\\");
  WriteChart({{20240304, {700, 720, 690, 710, 3}}, {20240305, {711, 730, 705, 725, 4.5f}}});
  const Read r = Get(Stock1301, 20240305);
  EXPECT_EQ(r.result, 1);
  const ListRow& row = r.values[1];
  EXPECT_EQ(row[1], 711);
  EXPECT_EQ(row[4], 725);
  EXPECT_EQ(row[7], 4500);  // thousands of shares
  EXPECT_EQ(row[19], 710);  // taken as it stands, no multiplier

  // A day the chart program holds without prices is not looked up in the archive.
  WriteChart({{20240304, {700, 720, 690, 710, 3}}, {20240305, {0, 0, 0, 0, 0}}});
  const Read zero = Get(Stock1301, 20240305);
  EXPECT_EQ(zero.values[1][4], 0);
  EXPECT_EQ(zero.values[1][19], 710);
  EXPECT_EQ(zero.result, 0);
}

// An outside source's file cut short or added to (the archive's head or stock file, the
// chart program's day file) is told as unread, not taken for a source without the day.
TEST_F(StockListReadTest, ADamagedSourceFileIsToldAsUnread) {
  for (const std::string name : {"GPX\\24(HEAD).GPK", "GPX\\24(1000).GPK", "NETDE\\DD\\13010"}) {
    WriteGpx("GPX\\");
    WriteChart({{20240304, {700, 720, 690, 710, 3}}});
    const std::string whole = store_.read(name);
    for (const std::string& bytes : {whole.substr(0, whole.size() - 1), whole + "xyz"}) {
      SCOPED_TRACE(testing::Message() << name << " " << bytes.size());
      store_.write(name, bytes);
      int count = 0, width = 0, selected = 0;
      ListValues values(1, ListRow{});
      bool unread = false;
      ListRead(Stock1301, 20240305, count, values, width, selected, &unread);
      EXPECT_TRUE(unread);
      EXPECT_EQ(store_.read(name), bytes);
    }
  }
}

}  // namespace
