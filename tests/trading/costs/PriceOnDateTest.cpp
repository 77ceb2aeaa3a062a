// The price of a contract month on a date, read from a small store written through the
// price writer, and from the outside stock sources: a GPX archive and a chart-program
// file written here.
#include "costs/PriceOnDate.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "StoreFixture.h"
#include "SysFile.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "store/StockArchive.h"

#include "RecordDamage.h"
#include "RecordLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;

using Prices = std::array<float, 6>;

// Stores one day through the writer with the months TukiList gives for that day, as
// the importers do.
void Store(const std::string& code, int date, std::int32_t month, const Prices& prices, float strike = 0) {
  std::string master;
  TukiArrays months;
  const int n = TukiList(master, CodeIndex(code), date, months);
  int k = 0;
  for (int i = 1; i <= n; ++i)
    if (months.TukiMonth[static_cast<std::size_t>(i)] == month) k = i;
  ASSERT_GT(k, 0) << code << " " << month << " does not trade at " << date;
  ASSERT_EQ(DataDirMake(code), 0);
  PriceValues values{};
  PriceFlags flags{};
  for (std::size_t i = 0; i < 6; ++i) {
    values[i + 1] = prices[i];
    flags[i + 1] = 1;
  }
  PriceWriter writer;
  ASSERT_EQ(PriceWrite(writer, code, date, 0, months, k, values, flags, strike, strike != 0 ? 1 : 0),
            PriceWriteStatus::Written);
  ASSERT_TRUE(writer.close());
}

// One archive day: date, then open, high, low and close in units of 1.
struct Day {
  int date;
  int open, high, low, close;
};

// The six bytes of an archive entry: prices from the low up to low + 255, no volume.
std::string Encode(const Day& d) {
  const auto b = [](int x) { return static_cast<char>(static_cast<unsigned char>(x)); };
  return {b(d.low & 0xFF), b(0x80 | ((d.low >> 8) & 3)), b(d.open - d.low), b(d.high - d.low), b(d.close - d.low),
          b(0)};
}

struct Stock {
  int n;  // the last three code digits
  std::vector<Day> days;
};

// The archive yy(7000).GPK and its head file in GPX\: day entries numbered by date over
// all its stocks, as the head's day table is shared by them.
void WriteArchive(const StoreFixture& fx, const std::string& yy, const std::vector<Stock>& stocks) {
  constexpr int d = 7;
  std::set<int> dates;
  for (const Stock& s : stocks)
    for (const Day& day : s.days) dates.insert(day.date);
  std::map<int, int> entry;
  for (int date : dates) entry[date] = static_cast<int>(entry.size()) + 1;

  std::string head(static_cast<std::size_t>(gpkhead::Length) * (d + 1), '\0');
  const std::size_t h = static_cast<std::size_t>(gpkhead::Length) * d;
  for (const auto& [date, e] : entry)
    head[h + gpkhead::DayTable + 32 * static_cast<std::size_t>(date / 100 % 100 - 1) +
         static_cast<std::size_t>(date % 100)] = static_cast<char>(e);
  std::string records;
  for (std::size_t k = 0; k < stocks.size(); ++k) {
    std::string rec = head.substr(h);
    field::putI16(rec, gpkhead::Records + 2 * static_cast<std::size_t>(stocks[k].n), static_cast<std::int16_t>(k + 1));
    head.replace(h, rec.size(), rec);
    std::string stock(gpkrec::Length, '\0');
    for (const Day& day : stocks[k].days)
      stock.replace(gpkrec::Entries + gpkrec::EntryLength * static_cast<std::size_t>(entry[day.date]), 6,
                    Encode(day));
    records += stock;
  }
  fx.write("GPX\\" + yy + "(HEAD).GPK", head);
  fx.write("GPX\\" + yy + "(7000).GPK", records);
}

// A chart-program file of 36-byte records (date, four prices, volume), and the shared
// date index built from it.
void WriteChart(const StoreFixture& fx, const std::string& name,
                const std::vector<std::pair<int, std::array<float, 5>>>& days) {
  std::string bytes;
  for (const auto& [date, v] : days) {
    std::string rec(kDdRecLen, '\0');
    field::putF32(rec, 0, static_cast<float>(DateToSerial(date)));
    for (std::size_t i = 0; i < 5; ++i) field::putF32(rec, 4 + 4 * i, v[i]);
    bytes += rec;
  }
  fx.write(name, bytes);
  Env().NetDeDir = "NETDE\\";
  Env().NetDeDates = {std::vector<std::int32_t>{0}, std::vector<std::int32_t>{0}};
  Env().NetDeLast = 0;
  RecordFile file;
  ASSERT_TRUE(file.open(fx.path(name), RecordFile::Mode::Read, kDdRecLen));
  ASSERT_TRUE(NetDeIndex(file));
}

// 2007-01-01 is a Monday.
class PriceOnDateTest : public testing::Test {
 protected:
  void SetUp() override {
    fx.writeMaster({CodeEntry::Product("1", "PP11"), CodeEntry::Product("1", "TA11"),
                    CodeEntry::Product("4", "7001"), CodeEntry::Product("4", "7203")});
    ASSERT_GT(CodeTableLoad(false), 0);
    fx.writeMonths("PP11", {MonthEntry{20070400, 20060315, 20070425}, MonthEntry{20070600, 20060615, 20070625}});
    fx.writeMonths("TA11", {MonthEntry{20070300, 20060301, 20070226}, MonthEntry{20070600, 20060601, 20070528}});
    // From June on the strikes are entered with a decimal.
    fx.writeCosts("TA11", {CostEntry{20070600, 20060501, "##0.0", "##0.0", 0, ""}});
    // A stock has no months of its own; this one is given a month that began the year
    // before, so a walk can run into the previous year.
    fx.writeMonths("7203", {MonthEntry{20071200, 20060104, 20071228}});

    Store("PP11", 20060315, 20070400, {1100, 0, 0, 0, 0, 0});
    Store("PP11", 20070302, 20070400, {1200, 1210, 1190, 1205, 0, 0});
    Store("PP11", 20070305, 20070400, {0, 0, 0, 1250, 1260, 0});
    {
      // A day stored while the month's first day was entered earlier: its record lies
      // before the first trading day and must not count.
      TukiArrays earlier;
      earlier.TukiMonth = {0, 20070400};
      earlier.TukiTop = {0, 20060301};
      earlier.TukiInput = {"   ####0", "   ####0"};
      PriceValues values{};
      PriceFlags flags{};
      values[1] = 999;
      flags[1] = 1;
      PriceWriter writer;
      ASSERT_EQ(PriceWrite(writer, "PP11", 20060310, 0, earlier, 1, values, flags), PriceWriteStatus::Written);
      ASSERT_TRUE(writer.close());
    }
    Store("TA11", 20070205, 20070300, {0, 0, 0, 55, 0, 0}, 1500);
    Store("TA11", 20070206, 20070300, {0, 0, 0, 77, 0, 0}, 1550);
    Store("TA11", 20070206, 20070600, {0, 0, 0, 3.5f, 0, 0}, 12.5f);

    // A product whose only file is on the data CD: no months, so its records count
    // from 1 January; record 32 is 1 February.
    Env().CdRoot = "CD\\";
    PriceRec cdDay;
    cdDay.Price[2] = 880;
    fx.write("CD\\ZANO\\HOST\\DATA\\CX01\\200704.DBF", std::string(31 * pricerec::Length, '\0') + PriceRecBytes(cdDay));

    Env().GpxDir = "GPX\\";
    WriteArchive(fx, "06", {{203, {{20061229, 600, 610, 590, 605}}}});
    WriteArchive(fx, "07", {{1, {{20070105, 990, 999, 980, 995}, {20071229, 990, 999, 980, 995}}},
                            {203, {{20070104, 500, 510, 490, 505}, {20071229, 700, 710, 690, 705}}}});
    WriteChart(fx, "NETDE\\DD\\70010", {{20070104, {300, 310, 295, 305, 10}}, {20070105, {306, 312, 300, 0, 10}}});
  }

  StoreFixture fx;
};

TEST_F(PriceOnDateTest, TheNewestPriceOnOrBeforeTheDate) {
  struct Case {
    const char* name;
    std::string code;
    std::int32_t date;
    std::int32_t month;
    float strike;
    float price;
  };
  const std::vector<Case> cases = {
      {"a Sunday gives Friday's last price", "PP11", 20070304, 20070400, 0, 1205},
      {"the last price above 0 of the day", "PP11", 20070305, 20070400, 0, 1260},
      {"the first trading day itself", "PP11", 20060315, 20070400, 0, 1100},
      {"a day before the first trading day, its record holding a price", "PP11", 20060312, 20070400, 0, 0},
      {"a month the month file lacks", "PP11", 20070305, 20070500, 0, 0},
      {"a month without a price file", "PP11", 20070305, 20070600, 0, 0},
      {"an option reads its own strike's folder", "TA11", 20070207, 20070300, 1500, 55},
      {"an option strike named by the month's cost-row template", "TA11", 20070207, 20070600, 12.5f, 3.5f},
      {"a file only on the data CD", "CX01", 20070203, 20070400, 0, 880},
      {"a stock without a price file takes the chart program's day", "7001", 20070107, 20071200, 0, 300},
      {"then the archive's, passing days without trading", "7203", 20070109, 20071200, 0, 505},
      {"a walk past 1 January reads the year before's archive", "7203", 20070103, 20071200, 0, 605},
      {"a code that cannot name a file", "PP\\1", 20070305, 20070400, 0, 0},
      {"a date before 1900", "PP11", 18991231, 20070400, 0, 0},
      {"the lowest int as a date", "PP11", std::numeric_limits<std::int32_t>::min(), 20070400, 0, 0},
      {"a stock at the lowest int", "7203", std::numeric_limits<std::int32_t>::min(), 20071200, 0, 0},
      {"a date past 9999", "PP11", 100000101, 20070400, 0, 0},
      {"the highest int as a date", "7203", std::numeric_limits<std::int32_t>::max(), 20071200, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PriceOnDate(c.code, c.date, c.month, c.strike), c.price);
  }
  EXPECT_TRUE(fs::exists(fx.path("HOST\\DATA\\TA11\\1500\\200703.DBF")));
  EXPECT_TRUE(fs::exists(fx.path("HOST\\DATA\\TA11\\12.5\\200706.DBF")));
  // Reading creates no price file, neither locally nor in place of the CD's.
  EXPECT_FALSE(fs::exists(fx.path("HOST\\DATA\\PP11\\200706.DBF")));
  EXPECT_FALSE(fs::exists(fx.path("HOST\\DATA\\CX01\\200704.DBF")));
  EXPECT_FALSE(fs::exists(fx.path("HOST\\CORP\\7000\\70012007.DBF")));
  EXPECT_FALSE(fs::exists(fx.path("HOST\\CORP\\7000\\72032007.DBF")));
}

// An option's strike folder is named by the cost row's template: with COST.DBF there but
// unreadable, no price is read rather than that of a folder the master's template names.
TEST_F(PriceOnDateTest, AnUnreadableScheduleGivesAnOptionNoPrice) {
  // Strike 13 of June lies in the folder "13.0"; the master's template ("####0") names
  // "13", and a file lies there too.
  Store("TA11", 20070206, 20070600, {0, 0, 0, 4.5f, 0, 0}, 13);
  fs::create_directories(fx.path("HOST\\DATA\\TA11\\13"));
  fs::copy_file(fx.path("HOST\\DATA\\TA11\\13.0\\200706.DBF"), fx.path("HOST\\DATA\\TA11\\13\\200706.DBF"));
  const fs::path path = nativePath(CostFileName("TA11"));
  int asked = 0;
  const ReadFaultHook old = SetReadFault([&](const fs::path& p) {
    if (p != path) return ReadFault::None;
    ++asked;
    return ReadFault::Error;
  });
  const float price = PriceOnDate("TA11", 20070207, 20070600, 13);
  SetReadFault(old);
  EXPECT_GT(asked, 0);
  EXPECT_EQ(price, 0);
  EXPECT_EQ(PriceOnDate("TA11", 20070207, 20070600, 13), 4.5f);
}

// With a fault at each file operation of the lookup in turn, a lookup that gives no price
// where there is one names the file it could not read, for the window to say so.
TEST_F(PriceOnDateTest, AFileThatCannotBeReadNamesItself) {
  const float clean = PriceOnDate("PP11", 20070305, 20070400, 0);
  ASSERT_EQ(clean, 1260);
  ArmFileFault(fx.root(), LONG_MAX, FileFault::Eio);
  (void)PriceOnDate("PP11", 20070305, 20070400, 0);
  const long seen = DisarmFileFault().seen;
  ASSERT_GT(seen, 1);
  for (FileFault kind : {FileFault::Eio, FileFault::Short})
    for (long n = 1; n <= seen; ++n) {
      SCOPED_TRACE(n);
      std::string unreadable;
      ArmFileFault(fx.root(), n, kind);
      const float price = PriceOnDate("PP11", 20070305, 20070400, 0, &unreadable);
      const FileFaultReport report = DisarmFileFault();
      if (!report.fired || price == clean) continue;
      EXPECT_EQ(price, 0);
      EXPECT_FALSE(unreadable.empty()) << report.path;
    }
}

// A stock's outside source cut short or added to (the archive's head or stock file, the
// chart program's day file) gives no price rather than an older day's, and names itself.
TEST_F(PriceOnDateTest, ADamagedStockSourceGivesNoPriceAndNamesItself) {
  for (const std::string name : {"GPX\\07(HEAD).GPK", "GPX\\07(7000).GPK", "NETDE\\DD\\72030"}) {
    const bool chart = name.rfind("NETDE", 0) == 0;
    if (chart) WriteChart(fx, name, {{20070104, {300, 310, 295, 305, 10}}});
    const std::string whole = fx.read(name);
    for (const std::string& bytes : {whole.substr(0, whole.size() - 1), whole + "xyz"}) {
      SCOPED_TRACE(testing::Message() << name << " " << bytes.size());
      fx.write(name, bytes);
      std::string unreadable;
      EXPECT_EQ(PriceOnDate("7203", 20070109, 20071200, 0, &unreadable), 0);
      EXPECT_EQ(unreadable, name);
      EXPECT_EQ(fx.read(name), bytes);
    }
    fx.write(name, whole);
  }
}

// A month whose first trading day in DATE.DBF is off the calendar or after the day asked
// is a damaged record: no price, whether the day has one or the walk would find none
// before reaching that first day (with the lowest int it never would).
TEST_F(PriceOnDateTest, ADamagedFirstTradingDayGivesNoPrice) {
  constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min(),
                         kHighest = std::numeric_limits<std::int32_t>::max();
  const struct {
    const char* name;
    std::int32_t top;
  } cases[] = {
      {"0", 0},
      {"negative", -20060315},
      {"the lowest int", kLowest},
      {"the highest int", kHighest},
      {"after the day asked", 20070306},
      {"before 1900", 18991231},
      {"past 9999", 100000101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fx.writeMonths("PP11", {MonthEntry{20070400, c.top, 20070425}, MonthEntry{20070600, 20060615, 20070625}});
    fx.writeMonths("7203", {MonthEntry{20071200, c.top, 20071228}});
    EXPECT_EQ(PriceOnDate("PP11", 20070305, 20070400, 0), 0) << "a day with a price";
    EXPECT_EQ(PriceOnDate("PP11", 20060312, 20070400, 0), 0) << "a day before any price";
    EXPECT_EQ(PriceOnDate("7203", 20070109, 20071200, 0), 0) << "a stock day the archive has";
    EXPECT_EQ(PriceOnDate("7203", 20050109, 20071200, 0), 0) << "a stock day no source has";
  }
  fx.writeMonths("PP11", {MonthEntry{20070400, 20060315, 20070425}});
  EXPECT_EQ(PriceOnDate("PP11", 20070305, 20070400, 0), 1260);
}

}  // namespace

namespace {

// A price file cut short or added to gives no price, never the price of a day before the
// cut, and names itself for the window to say so.
TEST_F(PriceOnDateTest, APriceFileNotWholeGivesNoPriceAndNamesItself) {
  const std::string name = "CD\\ZANO\\HOST\\DATA\\CX01\\200704.DBF";
  const std::string whole = fx.read(name);
  ASSERT_EQ(PriceOnDate("CX01", 20070203, 20070400, 0), 880);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut by 1 byte", whole.substr(0, whole.size() - 1)},
      {"cut mid-record", whole.substr(0, whole.size() - pricerec::Length / 2)},
      {"partial record added", whole + "xyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fx.write(name, c.bytes);
    std::string unreadable;
    EXPECT_EQ(PriceOnDate("CX01", 20070203, 20070400, 0, &unreadable), 0);
    EXPECT_EQ(unreadable, name);
    EXPECT_EQ(fx.read(name), c.bytes);
  }
}

// A record of the file that no writer could have stored (every field with every damage
// its parse refuses) gives no price, never its own figure nor an earlier day's, and names
// the file for the window to say so.
TEST_F(PriceOnDateTest, ADamagedRecordGivesNoPriceAndNamesItsFile) {
  const std::string name = "CD\\ZANO\\HOST\\DATA\\CX01\\200704.DBF";
  const std::string whole = fx.read(name);
  ASSERT_EQ(PriceOnDate("CX01", 20070203, 20070400, 0), 880);
  const std::size_t at = whole.size() - pricerec::Length;  // the day with the price
  for (const RecordField& f : PriceRecKind().fields) {
    for (const test::RecordDamage& d : test::FieldDamages(f)) {
      SCOPED_TRACE(testing::Message() << f.name << " " << d.name);
      std::string bytes = whole;
      bytes.replace(at, pricerec::Length, test::WithField(whole.substr(at), f, d.bytes));
      fx.write(name, bytes);
      std::string unreadable;
      EXPECT_EQ(PriceOnDate("CX01", 20070203, 20070400, 0, &unreadable), 0);
      EXPECT_EQ(unreadable, name);
      EXPECT_EQ(fx.read(name), bytes);
    }
  }
}

}  // namespace
