// The stock-data importers: small GPX archives and chart-program files written here, the
// stored stock days, the CORP.DAT listing and the report of unknown codes read back.
#include "ConvTestContext.h"
#include "convert/ConvCorp.h"

#include "Cp932.h"
#include "StoreFixture.h"
#include "calendar/Calendar.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "store/StockArchive.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;

// One trading day as the tests write it, with the date as yyyymmdd and prices in whole units.
struct Day {
  int date;
  int open, high, low, close;
  double volume;
};

// The six bytes of an archive entry in units of 1 (prices up to low + 255) and the
// smallest volume exponent that holds the volume.
std::string Encode(const Day& d) {
  // The volume is divided by ten until it fits a byte: 2500000 becomes 250 with exponent 4. Digits
  // lost on the way are cut off, so test volumes should come back exactly, as 2500 does.
  int exp = 0;
  double v = d.volume;
  while (v >= 256) {
    v /= 10;
    ++exp;
  }
  // The cast through unsigned char keeps the bits of values above 127, such as 250.
  const auto b = [](int x) { return static_cast<char>(static_cast<unsigned char>(x)); };
  // The second byte holds the exponent above the two top bits of the low price, so the low may
  // reach 1023 and the exponent 7. For a low of 998 and exponent 4 the first two bytes are 0xE6
  // and 0xC3; the other prices are stored as distances from the low.
  return {b(d.low & 0xFF), b(0x80 | (exp << 4) | ((d.low >> 8) & 3)), b(d.open - d.low), b(d.high - d.low),
          b(d.close - d.low), b(static_cast<int>(v))};
}

// Checks Encode against the program's own decoder first, so that a failure in the archive tests
// points at the importer and not at the test data. The dates are 0 because an entry does not hold
// one.
TEST(ConvCorpEncoderTest, TheTestEncoderMatchesTheDecoder) {
  for (const Day& d : std::vector<Day>{{0, 305, 309, 300, 303, 120}, {0, 1000, 1023, 998, 1001, 2500000},
                                       {0, 5, 5, 5, 5, 0}}) {
    GpkDay g;
    ASSERT_TRUE(GpkDecode(Encode(d), 1, g));
    EXPECT_EQ(g.Open, d.open);
    EXPECT_EQ(g.High, d.high);
    EXPECT_EQ(g.Low, d.low);
    EXPECT_EQ(g.Close, d.close);
    EXPECT_EQ(g.Volume, d.volume);
  }
}

// One stock of an archive; with n = 1 in the archive for 7000 it is code 7001.
struct Stock {
  int n;  // the last three code digits
  std::string name;
  std::vector<Day> days;
};

// Writes source files into a temporary store, runs ConvCorp on one of them and reads the stored
// prices back. Convert resets the state that the importer carries from file to file, so the cases
// of a test do not lean on one another.
class ConvCorpTest : public testing::Test {
 protected:
  void SetUp() override {
    fx.writeMaster({CodeEntry::Product("4", "7001", "KYOKUTO"), CodeEntry::Product("4", "7203", "TOYOTA"),
                    CodeEntry::Product("5", "SI01", "NIKKEI")},
                   400);
    ASSERT_EQ(CodeTableLoad(false), 400);
  }

  // The archive yy(d000).GPK and its head file in `folder`: day entries numbered by date
  // over all its stocks, as the head's day table is shared by them.
  void WriteArchive(const std::string& folder, const std::string& yy, int d, const std::vector<Stock>& stocks) {
    // A set, so a day shared by several stocks gets one entry, and the entries follow the order of
    // the dates.
    std::set<int> dates;
    for (const Stock& s : stocks)
      for (const Day& day : s.days) dates.insert(day.date);
    std::map<int, int> entry;
    // The right side is evaluated before entry[date] adds its element, so the first date gets 1
    // and not 2.
    for (int date : dates) entry[date] = static_cast<int>(entry.size()) + 1;

    // The head file has one record for each thousand from 0 up to d; for d = 7 that is eight
    // records, of which the last is filled.
    std::string head(static_cast<std::size_t>(gpkhead::Length) * (d + 1), '\0');
    const std::size_t h = static_cast<std::size_t>(gpkhead::Length) * d;
    // Each month has 32 bytes, addressed by the day itself: 20070201 lands at 32 + 1 = 33 in the
    // day table.
    for (const auto& [date, e] : entry)
      head[h + gpkhead::DayTable + 32 * static_cast<std::size_t>(date / 100 % 100 - 1) +
           static_cast<std::size_t>(date % 100)] = static_cast<char>(e);
    std::string records;
    for (std::size_t k = 0; k < stocks.size(); ++k) {
      // The filled record is the last one, so the text from h to the end is exactly that record.
      // It is copied out, changed and put back for each stock.
      std::string rec = head.substr(h);
      // The stock's three digits choose the two-byte cell, and the cell holds its record number
      // counted from 1; stocks that are not in the archive keep 0.
      field::putI16(rec, gpkhead::Records + 2 * static_cast<std::size_t>(stocks[k].n),
                    static_cast<std::int16_t>(k + 1));
      head.replace(h, rec.size(), rec);
      std::string stock(gpkrec::Length, '\0');
      std::string name = stocks[k].name;
      // The name field is 12 bytes wide: shorter names are filled with blanks, longer ones cut.
      name.resize(12, ' ');
      stock.replace(4, 12, name);
      for (const Day& day : stocks[k].days)
        stock.replace(gpkrec::Entries + gpkrec::EntryLength * static_cast<std::size_t>(entry[day.date]), 6,
                      Encode(day));
      records += stock;
    }
    fx.write(folder + yy + "(HEAD).GPK", head);
    fx.write(folder + yy + "(" + std::to_string(d) + "000).GPK", records);
  }

  // A chart-program file of 36-byte records, and the shared date index built from it.
  void WriteChart(const std::string& name, const std::vector<std::pair<int, std::array<float, 5>>>& days) {
    // A record starts with the day's serial number as a float, then open, high, low, close and
    // volume. That fills 24 of the 36 bytes; the rest stays zero.
    std::string bytes;
    for (const auto& [date, v] : days) {
      std::string rec(kDdRecLen, '\0');
      field::putF32(rec, 0, static_cast<float>(DateToSerial(date)));
      for (std::size_t i = 0; i < 5; ++i) field::putF32(rec, 4 + 4 * i, v[i]);
      bytes += rec;
    }
    fx.write(name, bytes);
    // The index is shared, so entries from an earlier case are thrown away before it is built
    // again from this file.
    Env().NetDeDates = {std::vector<std::int32_t>{0}, std::vector<std::int32_t>{0}};
    Env().NetDeLast = 0;
    RecordFile file;
    ASSERT_TRUE(file.open(fx.path(name), RecordFile::Mode::Read, kDdRecLen));
    ASSERT_TRUE(NetDeIndex(file));
  }

  void Convert(const std::string& path, int newest, int oldest) {
    state.newest = newest;
    state.oldest = oldest;
    // 1 is no real date, so a date9 that is still 1 afterwards shows that no day was converted.
    state.date9 = 1;
    // As the run does before every file.
    state.lastCode.clear();
    state.lastDate = 0;
    ConvCorp(context, state, path);
    // Closes the price file so that what was written can be read back by Stored.
    state.writer.close();
  }

  // The stored days of a file that starts on 1 January of `year`: date -> record.
  std::map<int, PriceRec> Stored(const std::string& file, int year) const {
    std::map<int, PriceRec> days;
    // No file means no stored days, which the cases with an empty range rely on.
    if (!fs::exists(fx.path(file))) return days;
    const std::string bytes = fx.read(file);
    for (int date = year * 10000 + 101; date <= year * 10000 + 1231; date = NextDay(date)) {
      // Record numbers count from 1, so record r starts at (r - 1) times the record length, and
      // the file must hold r whole records.
      const auto r = static_cast<std::size_t>(PriceRecordNumber(date, year * 10000 + 101));
      if (bytes.size() < r * pricerec::Length) break;
      const PriceRec rec = PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
      // The file has records for days without trading too; those without a price are left out.
      if (PriceRecHasPrice(rec)) days[date] = rec;
    }
    return days;
  }

  // Goes through the serial number, so ends of months and years need no care.
  static int NextDay(int date) { return SerialToDate(DateToSerial(date) + 1); }

  static std::vector<int> Dates(const std::map<int, PriceRec>& days) {
    std::vector<int> out;
    for (const auto& [date, rec] : days) out.push_back(date);
    return out;
  }

  // Declared before state, so the writer inside state is destroyed while the store still exists.
  StoreFixture fx;
  ConvState state;
  RecordingContext context;
};

const Stock kKyokuto = {1,
                        "KYOKUTO",
                        {{20070104, 305, 309, 300, 303, 120},
                         {20070115, 310, 320, 305, 318, 2500},
                         {20070116, 318, 330, 315, 325, 90},
                         {20070201, 330, 331, 322, 329, 40}}};

TEST_F(ConvCorpTest, TheArchiveConvertsTheDaysOfTheRangeWithinItsYear) {
  struct Case {
    int newest, oldest;
    std::vector<int> dates;
    int date9;  // the last day converted; 1 when none
  };
  // The ranges reach past the archive's year on either side, miss it, or cut into it. Days are
  // converted from newest to oldest, so date9 ends on the earliest day taken, as with 20070104 in
  // the first case.
  const std::vector<Case> cases = {
      {20070115, 20061201, {20070104, 20070115}, 20070104},
      {20061231, 20061201, {}, 1},
      {20081231, 20070116, {20070116, 20070201}, 20070116},
      {20070131, 20070105, {20070115, 20070116}, 20070115},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oldest);
    // Stored days and the listing of the case before would otherwise be counted again.
    fs::remove_all(fx.path("HOST\\CORP"));
    fs::remove(fx.path("CORP.DAT"));
    WriteArchive("GPX\\", "07", 7, {kKyokuto});
    Convert("GPX\\07(7000).GPK", c.newest, c.oldest);
    EXPECT_EQ(Dates(Stored("HOST\\CORP\\7000\\70012007.DBF", 2007)), c.dates);
    EXPECT_EQ(state.date9, c.date9);
    EXPECT_EQ(fs::exists(fx.path("CORP.DAT")), !c.dates.empty());
  }
}

TEST_F(ConvCorpTest, TheArchiveIsListedAndItsMultiplierAppliesToPricesOnly) {
  // Codes and multipliers are two parallel lists whose element 0 is a filler; code 7001 gets the
  // multiplier 10.
  Env().CorpScale = {std::vector<std::int32_t>{0, 7001}, std::vector<std::int32_t>{1, 10}};
  WriteArchive("GPX\\", "07", 7, {kKyokuto});
  Convert("GPX\\07(7000).GPK", 20070115, 20070101);

  const auto days = Stored("HOST\\CORP\\7000\\70012007.DBF", 2007);
  // Ends the test here if the day is missing, since days.at would throw.
  ASSERT_EQ(days.count(20070104), 1u);
  const PriceRec& r = days.at(20070104);
  // The open of 305 times 10 is stored as 3050, while the volume below stays at 120.
  EXPECT_EQ(r.Price[1], 3050);
  EXPECT_EQ(r.Price[2], 3090);
  EXPECT_EQ(r.Price[3], 3000);
  EXPECT_EQ(r.Price[4], 3030);
  EXPECT_EQ(r.Dekidaka, 120);

  const std::string heading = "  年月日      始値      高値      安値      終値    出来高"_sj;
  // The listing runs from the newest day to the oldest, with scaled prices in columns ten wide,
  // and "*" lines mark off its parts.
  EXPECT_EQ(fx.read("CORP.DAT"), "(7001)KYOKUTO\r\n*\r\n" + heading +
                                     "\r\n20070115      3100      3200      3050      3180      2500\r\n"
                                     "20070104      3050      3090      3000      3030       120\r\n*\r\n");
  EXPECT_EQ(context.labels[1], "(7001)KYOKUTO");
  EXPECT_EQ(context.labels[3], heading);
  EXPECT_TRUE(context.log.empty());
}

TEST_F(ConvCorpTest, AnUnknownStockIsReportedAndConvertedAllTheSame) {
  // Stock 7005 is not in the master, and it shares the archive with a known one to show that both
  // are converted in one run.
  WriteArchive("GPX\\", "07", 7, {kKyokuto, {5, "NEWCORP", {{20070110, 100, 110, 90, 105, 30}}}});
  Convert("GPX\\07(7000).GPK", 20070131, 20070101);

  const std::string title = "＊株価変換エラー（株式コードの未登録）"_sj;
  ASSERT_EQ(context.log.size(), 3u);
  EXPECT_EQ(context.log[0], title);
  // Lengths are counted in Cp932 bytes, where a Japanese character takes two, so the expected text
  // is cut with ByteLeft to the 50 bytes compared.
  EXPECT_EQ(context.log[1].substr(0, 50), ByteLeft("[7005]xxxxxx："_sj + "NEWCORP" + std::string(50, ' '), 50));
  EXPECT_EQ(context.log[2], "");
  // The file gets the report line between blank lines, but not the title, which appears in the log
  // alone.
  EXPECT_EQ(fx.read("CONV.ERR"), "\r\n" + context.log[1] + "\r\n\r\n");
  EXPECT_EQ(Dates(Stored("HOST\\CORP\\7000\\70052007.DBF", 2007)), std::vector<int>{20070110});
  // An unknown code has no record of its own, so its key is placed in element 0.
  EXPECT_EQ(Codes().CodeKeys[0], "70057005");
  EXPECT_EQ(Dates(Stored("HOST\\CORP\\7000\\70012007.DBF", 2007)), (std::vector<int>{20070104, 20070115, 20070116}));
}

TEST_F(ConvCorpTest, AMissingHeadFileConvertsNothing) {
  WriteArchive("GPX\\", "07", 7, {kKyokuto});
  // The archive itself stays in place; without the head there is no way to tell which entry
  // belongs to which day. One log line is written and date9 keeps its starting value.
  fs::remove(fx.path("GPX\\07(HEAD).GPK"));
  Convert("GPX\\07(7000).GPK", 20070131, 20070101);
  EXPECT_FALSE(fs::exists(fx.path("HOST\\CORP\\7000\\70012007.DBF")));
  EXPECT_EQ(context.log.size(), 1u);
  EXPECT_EQ(state.date9, 1);
}

// The fractions .5 and .25 are exact in a float, so the prices can be compared for equality. The
// gap between the 5th and the 9th serves the case whose range starts on the 6th.
const std::vector<std::pair<int, std::array<float, 5>>> kChart = {
    {20070104, {17000.5f, 17100, 16900, 17050.25f, 1234}},
    {20070105, {17050, 17200, 17000, 17150, 987}},
    {20070109, {17150, 17300, 17100, 17250, 3.5f}},
};

TEST_F(ConvCorpTest, ChartProgramFiles) {
  struct Case {
    std::string path;
    int newest, oldest;
    std::string stored;  // the price file, starting on 1 January 2007
    std::vector<int> dates;
    std::vector<float> volumes;  // of `dates`
    float firstOpen;
  };
  // The file name is the code with a 0 after it. For the index SI01 the volume is divided by ten
  // and cut, so 1234 gives 123 and 3.5 gives 0; for a stock it is multiplied by 1000, so 3.5 gives
  // 3500.
  const std::vector<Case> cases = {
      {"NETDE\\DD\\10010", 20070131, 20070101, "HOST\\DATA\\SI01\\200712.DBF",
       {20070104, 20070105, 20070109}, {123, 98, 0}, 17000.5f},
      {"NETDE\\DD\\72030", 20070131, 20070101, "HOST\\CORP\\7000\\72032007.DBF",
       {20070104, 20070105, 20070109}, {1234000, 987000, 3500}, 17000.5f},
      {"NETDE\\DD\\72030", 20070105, 20070105, "HOST\\CORP\\7000\\72032007.DBF", {20070105}, {987000}, 17050},
      // The range's earlier end falls between days: the day before it is not taken.
      {"NETDE\\DD\\72030", 20070110, 20070106, "HOST\\CORP\\7000\\72032007.DBF", {20070109}, {3500}, 17150},
      // Before the index's first day.
      {"NETDE\\DD\\72030", 20061231, 20061201, "HOST\\CORP\\7000\\72032007.DBF", {}, {}, 0},
      // A name below code 1000 is no chart-program file.
      {"NETDE\\DD\\09990", 20070131, 20070101, "HOST\\CORP\\0000\\09992007.DBF", {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.oldest));
    fs::remove_all(fx.path("HOST\\CORP"));
    fs::remove_all(fx.path("HOST\\DATA\\SI01"));
    // A fresh context, so the check for an empty log speaks for this case alone.
    context = RecordingContext();
    WriteChart(c.path, kChart);
    Convert(c.path, c.newest, c.oldest);
    const auto days = Stored(c.stored, 2007);
    EXPECT_EQ(Dates(days), c.dates);
    // The count test keeps at() from throwing when a day is missing; the comparison of dates above
    // has already reported that.
    for (std::size_t i = 0; i < c.dates.size() && days.count(c.dates[i]); ++i)
      EXPECT_EQ(days.at(c.dates[i]).Dekidaka, c.volumes[i]) << c.dates[i];
    if (!c.dates.empty() && days.count(c.dates.front())) {
      EXPECT_EQ(days.at(c.dates.front()).Price[1], c.firstOpen);
    }
    EXPECT_EQ(state.date9, c.dates.empty() ? 1 : c.dates.front());
    EXPECT_TRUE(context.log.empty());
  }
}

TEST_F(ConvCorpTest, AnUnknownChartProgramCodeIsReportedWithoutAName) {
  WriteChart("NETDE\\DD\\81110", kChart);
  Convert("NETDE\\DD\\81110", 20070131, 20070101);
  ASSERT_EQ(context.log.size(), 3u);
  // A chart file carries no name, so blanks follow the code in the report; the days are still
  // stored under the group 8000.
  EXPECT_EQ(context.log[1].substr(0, 50), ByteLeft("[8111]xxxxxx："_sj + std::string(50, ' '), 50));
  EXPECT_EQ(Dates(Stored("HOST\\CORP\\8000\\81112007.DBF", 2007)), (std::vector<int>{20070104, 20070105, 20070109}));
}

}  // namespace
