#include "Cp932.h"
#include "NativePath.h"
#include "SampleStore.h"
#include "StoreFixture.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace zano;
using namespace zano::literals;
namespace fs = std::filesystem;
namespace fixture = zano::test::sample;

namespace {

TEST(SampleStore, ListsWhatItsDescriptionSays) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  ASSERT_EQ(CodeTableLoad(false), fixture::kRecords);
  EXPECT_EQ(Codes().CodeBlocks, 1);

  const struct {
    const char* code;
    int record;
    int months;
  } products[] = {
      {"PP11", fixture::kGold, 6},   {"GR02", fixture::kSoybean, 3},   {"SI10", fixture::kNikkei, 5},
      {"GM61", fixture::kNyGold, 6}, {"TA11", fixture::kGoldCall, 5},  {"2914", fixture::kStock, 1},
      {"2XXX", fixture::kStockGroup, 0}, {"CN07", fixture::kNews, 0},
  };
  int named = 0;
  for (const auto& p : products) {
    EXPECT_EQ(CodeIndex(p.code), p.record) << p.code;
    std::string rec;
    TukiArrays out;
    EXPECT_EQ(TukiList(rec, p.record, fixture::kDate, out), p.months) << p.code;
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
  ASSERT_EQ(TukiList(rec, fixture::kGold, 20250601, out), 5);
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
  ASSERT_EQ(TukiList(rec, fixture::kSoybean, fixture::kDate, out), 3);
  EXPECT_EQ(out.TukiMonth[1], 20250400);
  EXPECT_EQ(out.TukiWeight[1], 0);
  EXPECT_EQ(out.TukiWeight[2], 10000000);  // 10 ｔ
  EXPECT_EQ(out.TukiWeight[3], 10000000);

  std::vector<CostRec> rows;
  ASSERT_EQ(CostLoad("GR02", rows), StoreStatus::Ok);
  EXPECT_EQ(CostInForce(rows, 20250400), 0);
  EXPECT_EQ(CostInForce(rows, 20250800), 1);
}

// ---- The generated store -------------------------------------------------------------------

// The shipped master with its contract-month and cost files in a fresh program folder,
// and the sample store generated into it for the days `from` .. `to`.
struct GeneratedStore {
  test::StoreFixture fx;
  sample::Summary summary;

  GeneratedStore(int from, int to, std::vector<std::string> codes = {}) {
    const fs::path seed = ZANO_DATA_DIR;
    fx.write("DATA\\CODE0000.DEF", test::readFile(seed / "DATA" / "CODE0000.DEF"));
    for (const auto& e : fs::directory_iterator(seed / "HOST" / "DATA"))
      if (e.is_regular_file() && e.path().extension() == ".DBF")
        fx.write("HOST\\DATA\\" + e.path().filename().string(), test::readFile(e.path()));
    EXPECT_GT(CodeTableLoad(false), 0);
    sample::Options o;
    o.from = from;
    o.to = to;
    o.codes = std::move(codes);
    summary = sample::Generate(o);
    EXPECT_EQ(summary.failures, 0);
  }
};

// One price file of the store and its days with a price.
struct PriceFile {
  std::string code;
  std::string strike;      // the strike folder of an option series
  std::int32_t month = 0;  // yyyymm00 of the file's month; 0 for the year totals and stocks
  std::map<int, PriceRec> days;
};

// The date of record `r` of a file whose first month is that of `firstDay`.
int RecordDate(int firstDay, std::int64_t r) {
  const std::int64_t months = DateYear(firstDay) * 12 + DateMonth(firstDay) - 1 + (r - 1) / 31;
  return static_cast<int>((months / 12) * 10000 + (months % 12 + 1) * 100 + (r - 1) % 31 + 1);
}

// Every price file of the store by its path below the program folder, read back day by
// day.
std::map<std::string, PriceFile> StoredFiles() {
  std::map<std::string, PriceFile> files;
  std::map<std::string, std::vector<DateRec>> months;
  const auto read = [&](const fs::path& path, PriceFile f, int firstDay) {
    const std::string bytes = test::readFile(path);
    for (std::size_t r = 1; r * pricerec::Length <= bytes.size(); ++r) {
      const PriceRec rec = PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
      if (PriceRecHasPrice(rec)) f.days[RecordDate(firstDay, static_cast<std::int64_t>(r))] = rec;
    }
    files[path.string()] = std::move(f);
  };
  const fs::path host = nativePath(Env().HostDir);
  for (const auto& e : fs::recursive_directory_iterator(host)) {
    const fs::path rel = fs::relative(e.path(), host);
    if (!e.is_regular_file() || std::distance(rel.begin(), rel.end()) < 2) continue;
    PriceFile f;
    f.code = rel.begin()->string();
    if (std::distance(rel.begin(), rel.end()) == 3) f.strike = std::next(rel.begin())->string();
    const std::string stem = e.path().stem().string();
    const int year = std::stoi(stem.substr(0, 4));
    if (stem.find('_') == std::string::npos) f.month = std::stoi(stem) * 100;
    if (!months.count(f.code)) DateLoad(f.code, months[f.code]);
    int firstDay = year * 10000 + 101;
    for (const DateRec& m : months[f.code])
      if (m.month == f.month && !m.free()) firstDay = m.top;
    read(e.path(), f, firstDay);
  }
  // Stocks: CorpDir, a folder per first digit, a file per code and year.
  std::error_code none;
  for (const auto& e : fs::recursive_directory_iterator(nativePath(Env().CorpDir), none)) {
    if (!e.is_regular_file()) continue;
    const std::string stem = e.path().stem().string();
    PriceFile f;
    f.code = stem.substr(0, 4);
    read(e.path(), f, std::stoi(stem.substr(4)) * 10000 + 101);
  }
  return files;
}

// The closes of a product by day and month file (yyyymm00; yyyy1200 for a year file of
// a stock, an index or a rate).
std::map<int, std::map<std::int32_t, float>> ClosesOf(const std::map<std::string, PriceFile>& files,
                                                       const std::string& code) {
  const int close = SessionSlot("終値"_sj);
  std::map<int, std::map<std::int32_t, float>> closes;
  for (const auto& [path, f] : files)
    if (f.code == code && f.strike.empty() && f.month != 0)
      for (const auto& [date, rec] : f.days) closes[date][f.month] = rec.Price[static_cast<std::size_t>(close)];
  return closes;
}

TEST(GeneratedSampleStore, RelatedProductsCloseTogetherEveryDay) {
  GeneratedStore store(20250101, 20251231, {"SI10", "SI15", "XX02", "XX62", "PP11", "GM61", "PP12", "GM63"});
  const auto files = StoredFiles();
  const auto rate = ClosesOf(files, "XX02");
  const struct {
    const char* code;
    const char* other;  // the same month (or year) of this one
    double times;       // converts the other's close into this one's quote
    bool yen;           // and the Tokyo yen rate of the day
    double spread;
  } pairs[] = {
      {"SI15", "SI10", 1, false, 0.005},           // the Nikkei mini and the Nikkei 225
      {"XX62", "XX02", 1, false, 0.003},           // yen per dollar in New York and Tokyo
      {"PP11", "GM61", 1 / 31.1035, true, 0.03},   // gold: yen per gram, $ per troy ounce
      {"PP12", "GM63", 10 / 31.1035, true, 0.03},  // silver: yen per 10 g
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.code);
    const auto mine = ClosesOf(files, p.code), other = ClosesOf(files, p.other);
    int compared = 0;
    for (const auto& [date, months] : mine)
      for (const auto& [month, close] : months) {
        const auto day = other.find(date);
        if (day == other.end() || !day->second.count(month)) continue;
        double expected = day->second.at(month) * p.times;
        if (p.yen) expected *= rate.at(date).begin()->second;
        EXPECT_NEAR(close / expected, 1.0, p.spread) << date << " month " << month;
        ++compared;
      }
    EXPECT_GT(compared, 200);
  }
}

TEST(GeneratedSampleStore, KnowsTheHolidayRules) {
  const struct {
    int date;
    bool closed;
  } days[] = {
      {20250102, true},  {20250106, false},  // the year-end break ends on 3 January ...
      {20251230, false}, {20251231, true},   // ... and starts on 31 December
      {20250224, true},                      // 天皇誕生日 on a Sunday moves to the Monday
      {20180223, false}, {20181224, true},   // until 2018 it was 23 December
      {20240506, true},  {20260506, true},   // こどもの日 and 憲法記念日 on a Sunday
      {20250320, true},  {20260320, true},  {20270322, true},  // 春分の日, in 2027 on a Sunday
      {20250923, true},  {20260923, true},  {20280922, true},  // 秋分の日
      {20260921, true},  {20260922, true},   // 敬老の日 and the 国民の休日 before 秋分の日
      {20250922, false}, {20250916, false},
      {20250811, true},  {20270809, false},  // 山の日
      {20250113, true},  {20250721, true},  {20251013, true},  // the Monday holidays
      {20250120, false}, {20251006, false},
  };
  for (const auto& d : days) EXPECT_EQ(sample::IsMarketHoliday(d.date), d.closed) << d.date;
}

TEST(GeneratedSampleStore, HasPricesOnEveryDayTheExchangesOpenAndNoOther) {
  // The weekdays of 2025 the exchanges closed.
  const std::set<int> closed2025 = {20250101, 20250102, 20250103, 20250113, 20250211, 20250224,
                                    20250320, 20250429, 20250505, 20250506, 20250721, 20250811,
                                    20250915, 20250923, 20251013, 20251103, 20251124, 20251231};
  std::set<int> open2025;
  for (int s = DateToSerial(20250101); s <= DateToSerial(20251231); ++s) {
    const int date = SerialToDate(s);
    const int w = WeekDay(DateYear(date), DateMonth(date), DateDay(date));
    if (w >= 1 && w <= 5 && !closed2025.count(date)) open2025.insert(date);
  }
  GeneratedStore store(20250101, 20251231);
  std::set<int> priced;
  for (const auto& [path, f] : StoredFiles())
    for (const auto& day : f.days) priced.insert(day.first);
  EXPECT_EQ(priced, open2025);
}

// Every day of every month of the option series: calls fall and puts rise with the
// strike in each price, and no close lies below its intrinsic value against the close
// of the underlying's month.
TEST(GeneratedSampleStore, OptionPremiumsKeepTheStrikeOrderEveryDay) {
  GeneratedStore store(20250101, 20251231, {"PP11", "TA11", "TA12", "SI10", "TB41", "TB42"});
  const auto files = StoredFiles();
  const struct {
    const char* code;
    const char* underlying;
    bool call;
  } series[] = {{"TA11", "PP11", true}, {"TA12", "PP11", false}, {"TB41", "SI10", true}, {"TB42", "SI10", false}};
  const int close = SessionSlot("終値"_sj);
  for (const auto& s : series) {
    SCOPED_TRACE(s.code);
    const auto futures = ClosesOf(files, s.underlying);
    // Month, then day, then strike.
    std::map<std::int32_t, std::map<int, std::map<double, PriceRec>>> board;
    for (const auto& [path, f] : files)
      if (f.code == s.code && !f.strike.empty())
        for (const auto& [date, rec] : f.days) board[f.month][date][std::stod(f.strike)] = rec;
    int days = 0, intrinsic = 0;
    for (const auto& [month, byDay] : board)
      for (const auto& [date, strikes] : byDay) {
        ASSERT_GE(strikes.size(), 5u) << date;
        const PriceRec* before = nullptr;
        for (const auto& [strike, rec] : strikes) {
          for (std::size_t slot = 1; before && slot <= 4; ++slot) {
            const float gain = rec.Price[slot] - before->Price[slot];  // over the strike below
            EXPECT_TRUE(s.call ? gain <= 0 : gain >= 0) << date << " strike " << strike << " slot " << slot;
          }
          before = &rec;
          const auto day = futures.find(date);
          if (day == futures.end() || !day->second.count(month)) continue;
          const double f = day->second.at(month);
          EXPECT_GE(rec.Price[static_cast<std::size_t>(close)], s.call ? f - strike : strike - f)
              << date << " strike " << strike;
          ++intrinsic;
        }
        ++days;
      }
    EXPECT_GT(days, 200);
    EXPECT_GT(intrinsic, 200);
  }
}

// A day's figures do not depend on the range generated.
TEST(GeneratedSampleStore, ASubRangeWritesTheSameDaysAsTheWholeYear) {
  const std::vector<std::string> codes = {"PP11", "TA12", "SI15", "XX02", "GR01", "2914"};
  std::map<std::string, PriceFile> whole;
  {
    GeneratedStore store(20250101, 20251231, codes);
    for (auto [path, f] : StoredFiles()) {
      std::erase_if(f.days, [](const auto& day) { return day.first < 20250601 || day.first > 20250731; });
      if (!f.days.empty()) whole[path] = std::move(f);
    }
  }
  GeneratedStore part(20250601, 20250731, codes);
  const std::map<std::string, PriceFile> sub = StoredFiles();
  ASSERT_EQ(sub.size(), whole.size());
  int days = 0;
  for (const auto& [path, f] : whole) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(sub.count(path));
    EXPECT_TRUE(sub.at(path).days == f.days);
    days += static_cast<int>(f.days.size());
  }
  EXPECT_GT(days, 1000);
}

}  // namespace
