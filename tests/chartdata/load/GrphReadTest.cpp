// The price loader over small stores: a class "1" product with three months across a
// roll, a weekend and a holiday, a year end and a weight change; a one-month product;
// a stock with its outside sources.
#include "Cp932.h"
#include "Picture.h"
#include "calendar/Calendar.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/TukiList.h"
#include "convert/ConvCsv.h"
#include "load/BarSet.h"
#include "load/GrphRead.h"
#include "load/LoadView.h"
#include "program/FrameState.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "store/YearTotals.h"
#include "master/ConvDef.h"
#include "windows/FormHelpers.h"

#include "HeadlessView.h"
#include "RecordDamage.h"
#include "RecordLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>

using namespace zano;
using namespace zano::literals;
using zano::test::CodeEntry;
using zano::test::CostEntry;
using zano::test::MonthEntry;
using zano::test::StoreFixture;
using zano::test::HeadlessView;
namespace fs = std::filesystem;

namespace {

// A conversion run without its window.
class QuietConv : public ConvContext {
 public:
  void SetLabel(int, const std::string&) override {}
  void Log(const std::string&) override {}
  bool Paused() const override { return false; }
  bool Cancelled() const override { return false; }
  void Yield() override {}
};

constexpr int kFutures = 1;   // PP11, class "1": 先限 is its standard continuation
constexpr int kOneMonth = 2;  // PP22, class "1" with one month
constexpr int kNoData = 3;    // PP33, months but no files
constexpr int kIndex = 4;     // SI10, class "A": 当限 is its standard continuation
constexpr int kStock = 5;     // 1301

// PP11: M1 .. M3 trade at the start 2007-03-07; M3 lists on 3/1, the day after M0
// expired. SI10 has the same months.
constexpr std::int32_t M0 = 20070100, M1 = 20070300, M2 = 20070500, M3 = 20070700;
const std::vector<MonthEntry> kMonths = {
    {M0, 20060701, 20070228}, {M1, 20060901, 20070430}, {M2, 20061101, 20070629}, {M3, 20070301, 20070831}};
constexpr int kStart = 20070307;  // a Wednesday
// Trading days with prices; 3/2 (Friday) is a holiday, 2/24-25 and 3/3-4 a weekend.
const std::vector<int> kDays = {20061228, 20061229, 20070104, 20070105, 20070219, 20070220,
                                20070221, 20070222, 20070223, 20070226, 20070227, 20070228,
                                20070301, 20070305, 20070306, 20070307};

int MonthIndex(std::int32_t key) { return key == M0 ? 0 : key == M1 ? 1 : key == M2 ? 2 : 3; }
// The base price of a month on a day: every month and day distinct.
float Base(std::int32_t key, int date) { return static_cast<float>(1000 + 100 * MonthIndex(key) + date % 100); }

struct StoreOptions {
  std::int32_t missingMonth = 0;  // no file anywhere
  std::int32_t cdMonth = 0;       // only on the data CD
  bool weightChange = false;      // M3 weighs half of the others
  bool lateClose = false;         // the third session is 引後
  std::vector<MonthEntry> months = kMonths;
  std::vector<int> days = kDays;  // the days with prices
};

class Loads : public testing::Test {
 protected:
  Loads() {
    ZanoFrame().HostMode = 1;
    Env().CdRoot = "CD\\";
  }

  void Build(const StoreOptions& o = {}) {
    CodeEntry futures = CodeEntry::Product("1", "PP11", "東京金"_sj);
    futures.sessions = {"前１"_sj, "前２"_sj, o.lateClose ? "引後"_sj : "後１"_sj, "", "", ""};
    CodeEntry one = CodeEntry::Product("1", "PP22", "一限月"_sj);
    CodeEntry none = CodeEntry::Product("1", "PP33", "空"_sj);
    CodeEntry index = CodeEntry::Product("A", "SI10", "指数"_sj);
    CodeEntry stock = CodeEntry::Product("4", "1301", "極洋"_sj);
    store_.writeMaster({futures, one, none, index, stock}, 10);
    for (const char* code : {"PP11", "SI10"}) {
      store_.writeMonths(code, o.months);
      if (o.weightChange)
        store_.writeCosts(code, {{20060100, 0, "####0", "####0", 10, "kg"}, {M3, 0, "####0", "####0", 5, "kg"}});
      else
        store_.writeCosts(code, {{20060100, 0, "####0", "####0", 10, "kg"}});
    }
    store_.writeMonths("PP22", {{M1, 20060901, 20070430}});
    store_.writeCosts("PP22", {{20060100, 0, "####0", "####0", 10, "kg"}});
    store_.writeMonths("PP33", {{M1, 20060901, 20070430}});
    ASSERT_GT(CodeTableLoad(false), 0);
    for (int d : o.days)
      for (const MonthEntry& m : o.months)
        if (d >= m.top && d <= m.end) {
          if (m.month == o.missingMonth) continue;
          Day("PP11", m, d);
          Day("SI10", m, d);
          if (m.month == M1) Day("PP22", m, d);
        }
    if (o.cdMonth != 0) {
      const std::string name = "HOST\\DATA\\PP11\\" + PriceFileName(o.cdMonth, 6);
      store_.write("CD\\ZANO\\" + name, store_.read(name));
      fs::remove(store_.path(name));
    }
  }

  // One day of one month through the store's writer.
  void Day(const std::string& code, const MonthEntry& m, int date) {
    TukiArrays a;
    a.TukiMonth = {0, m.month, 0};
    a.TukiTop = {0, m.top, 0};
    a.TukiEnd = {0, m.end, 0};
    a.TukiInput = {"   ####0", "   ####0", "   ####0"};
    PriceValues v{};
    PriceFlags f{};
    const float b = Base(m.month, date);
    const int i = MonthIndex(m.month);
    v[1] = b, v[2] = b + 5, v[3] = b - 5, v[4] = b + 2;
    f[1] = f[2] = f[3] = f[4] = 1;
    v[7] = static_cast<float>(10 + i);    // 出来高
    v[8] = static_cast<float>(100 * (i + 1));  // 取組高
    v[10] = static_cast<float>(1 + i);    // 転売
    v[12] = static_cast<float>(2 + i);    // 買戻
    v[13] = 3, v[14] = 4, v[16] = 7, v[17] = 2, v[18] = 1;
    for (int k : {7, 8, 10, 12, 13, 14, 16, 17, 18}) f[static_cast<std::size_t>(k)] = 8;
    DataDirMake(code);
    PriceWriter w;
    ASSERT_EQ(static_cast<int>(PriceWrite(w, code, date, 0, a, 1, v, f)), 0) << code << " " << date;
    w.close();
  }

  struct Result {
    BarSet bars;
    int speed = 0, tuki = 0;
    std::vector<std::int32_t> flags;
    LoadStats stats;
  };

  Result Load(int product, int speed, int choice, int span = 0, int date = kStart, HeadlessView* view = nullptr) {
    Result r;
    r.bars.Dimension(Env().MaxList);
    r.bars.BarFirst = r.bars.GrphBars - 54;
    r.bars.GrphBarsShown = 100;
    r.speed = speed;
    r.flags.assign(36, 0);
    r.flags[0] = choice;
    HeadlessView own;
    GrphRead(view != nullptr ? *view : own, r.speed, 2, span, product, date, r.tuki, r.flags, r.bars, &r.stats);
    return r;
  }

  std::string Year(int year) const { return store_.read("HOST\\DATA\\PP11\\" + YearTotalsName(year)); }

  StoreFixture store_;
};

// The bars of a load from the newest down, as text for failure messages.
struct Bar {
  int date = 0;
  std::int32_t month = 0;
  float open = 0, high = 0, low = 0, close = 0;
  bool operator==(const Bar&) const = default;
};
void PrintTo(const Bar& b, std::ostream* os) {
  *os << b.date << " " << b.month << " " << b.open << "/" << b.high << "/" << b.low << "/" << b.close;
}

std::vector<Bar> Bars(const BarSet& s) {
  std::vector<Bar> out;
  for (int i = s.BarLast; i >= s.BarFirst; --i) {
    const auto k = static_cast<std::size_t>(i);
    out.push_back({s.BarDate[k], s.BarMonth[k], s.BarOpen[k], s.BarHigh[k], s.BarLow[k], s.BarClose[k]});
  }
  return out;
}

// A day bar of one month.
Bar DayBar(std::int32_t key, int date, float scale = 1) {
  const float b = Base(key, date);
  return {date, key, b * scale, (b + 5) * scale, (b - 5) * scale, (b + 2) * scale};
}

// Which month is charted on a day: 当限 the nearest, 先限 the farthest of its list.
std::int32_t Near(int d) { return d >= 20070301 ? M1 : M0; }
std::int32_t Far(int d) { return d >= 20070301 ? M3 : M2; }

// ---- The table of edge cases ----------------------------------------------------------

struct Case {
  const char* name;
  StoreOptions store;
  int product = kFutures;
  int speed = 1;
  int choice = 0;
  int span = 0;
  int date = kStart;
  std::vector<Bar> bars;       // newest first
  int choiceAfter = 0;         // LineFlags(0) after the load
  int tuki = 3;
};

std::vector<Bar> Daily(std::int32_t (*month)(int), int from = 0, int to = 99999999, float olderScale = 1) {
  std::vector<Bar> out;
  for (auto it = kDays.rbegin(); it != kDays.rend(); ++it)
    if (*it >= from && *it <= to) out.push_back(DayBar(month(*it), *it, *it < 20070301 ? olderScale : 1));
  return out;
}

std::vector<Case> Cases() {
  std::vector<Case> c;
  c.push_back({"当限 rolls back to the month before", {}, kFutures, 1, 0, 0, kStart, Daily(Near), 0});
  c.push_back({"先限 rolls too", {}, kFutures, 1, 4, 0, kStart, Daily(Far), 4});
  c.push_back({"a choice above n + 1 is 先限", {}, kFutures, 1, 9, 0, kStart, Daily(Far), 4});
  c.push_back({"a fixed month ends at its first trading day", {}, kFutures, 1, 3, 0, kStart,
               Daily([](int) { return M3; }, 20070301), 3});
  c.push_back({"a fixed month keeps its key across the roll", {}, kFutures, 0, 2, 0, kStart,
               Daily([](int) { return M2; }), 2});
  c.push_back({"a Sunday start reads nothing until the Friday before", {}, kFutures, 1, 0, 0, 20070304,
               Daily(Near, 0, 20070304), 0});
  {
    // 先限 starts on M3, which weighs half of the older months: their prices are halved.
    StoreOptions w;
    w.weightChange = true;
    c.push_back({"prices of a heavier month are rescaled", w, kFutures, 1, 4, 0, kStart,
                 Daily(Far, 0, 99999999, 0.5f), 4});
    c.push_back({"rescaling at speed 0", w, kFutures, 0, 4, 0, kStart, Daily(Far, 0, 99999999, 0.5f), 4});
  }
  c.push_back({"one month", {}, kOneMonth, 1, 0, 0, kStart, Daily([](int) { return M1; }, 20061228), 0, 1});
  c.push_back({"no data at all", {}, kNoData, 1, 0, 0, kStart, {}, 0, 1});
  {
    // Weeks run Sunday to Saturday: the open of the oldest day, the close of the newest.
    std::vector<Bar> weeks = {
        {20070307, M3, Base(M3, 20070305), Base(M3, 20070307) + 5, Base(M3, 20070305) - 5, Base(M3, 20070307) + 2},
        {20070301, M3, Base(M2, 20070226), Base(M3, 20070301) + 5, Base(M2, 20070226) - 5, Base(M3, 20070301) + 2},
        {20070223, M2, Base(M2, 20070219), Base(M2, 20070223) + 5, Base(M2, 20070219) - 5, Base(M2, 20070223) + 2},
        {20070105, M2, Base(M2, 20070104), Base(M2, 20070105) + 5, Base(M2, 20070104) - 5, Base(M2, 20070105) + 2},
        {20061229, M2, Base(M2, 20061228), Base(M2, 20061229) + 5, Base(M2, 20061228) - 5, Base(M2, 20061229) + 2},
    };
    c.push_back({"weekly bars", {}, kFutures, 1, 4, 1, kStart, weeks, 4});
  }
  {
    std::vector<Bar> months = {
        {20070307, M3, Base(M3, 20070301), Base(M3, 20070307) + 5, Base(M3, 20070301) - 5, Base(M3, 20070307) + 2},
        {20070228, M2, Base(M2, 20070219), Base(M2, 20070228) + 5, Base(M2, 20070219) - 5, Base(M2, 20070228) + 2},
        {20070105, M2, Base(M2, 20070104), Base(M2, 20070105) + 5, Base(M2, 20070104) - 5, Base(M2, 20070105) + 2},
        {20061229, M2, Base(M2, 20061228), Base(M2, 20061229) + 5, Base(M2, 20061228) - 5, Base(M2, 20061229) + 2},
    };
    c.push_back({"monthly bars across a year end", {}, kFutures, 1, 4, 2, kStart, months, 4});
    std::vector<Bar> years = {
        {20070307, M3, Base(M2, 20070104), Base(M3, 20070307) + 5, Base(M2, 20070104) - 5, Base(M3, 20070307) + 2},
        {20061229, M2, Base(M2, 20061228), Base(M2, 20061229) + 5, Base(M2, 20061228) - 5, Base(M2, 20061229) + 2},
    };
    c.push_back({"yearly bars", {}, kFutures, 1, 4, 3, kStart, years, 4});
  }
  {
    Case cd{"a month only on the data CD is read from there", {}, kFutures, 1, 0, 0, kStart, Daily(Near), 0};
    cd.store.cdMonth = M1;
    c.push_back(cd);
  }
  {
    // The close slot of a "引後" session is slot 3, which holds the low here.
    Case late{"the close of a 引後 session", {}, kFutures, 1, 4, 0, 20070307, {}, 4};
    late.store.lateClose = true;
    for (Bar b : Daily(Far)) {
      b.close = b.low;
      late.bars.push_back(b);
    }
    c.push_back(late);
  }
  {
    Case gone{"a missing month gives no bars while it is charted", {}, kFutures, 1, 0, 0, kStart,
              Daily(Near, 20070301), 0};
    gone.store.missingMonth = M0;
    c.push_back(gone);
  }
  return c;
}

class LoadTable : public Loads, public testing::WithParamInterface<Case> {};

TEST_P(LoadTable, Bars) {
  const Case& c = GetParam();
  Build(c.store);
  {
    Result r = Load(c.product, c.speed, c.choice, c.span, c.date);
    EXPECT_EQ(Bars(r.bars), c.bars) << c.name;
    EXPECT_EQ(r.flags[0], c.choiceAfter) << c.name;
    EXPECT_EQ(r.tuki, c.tuki) << c.name;
    EXPECT_EQ(r.bars.BarLast, r.bars.GrphBars - 55);
    EXPECT_EQ(r.bars.BarFirst, r.bars.BarLast + 1 - static_cast<int>(c.bars.size())) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, LoadTable, testing::ValuesIn(Cases()));

// ---- Volumes, interest and month closes -------------------------------------------------

TEST_F(Loads, SpeedOneSumsEveryMonth) {
  Build();
  Result r = Load(kFutures, 1, 0);
  const BarSet& s = r.bars;
  const int b = s.BarLast;  // 3/7: M1 charted, M2 and M3 listed
  EXPECT_EQ(s.Volume(0, b, 0), 11);            // 出来高 of M1
  EXPECT_EQ(s.Volume(0, b, 1), 11 + 12 + 13);  // all months
  EXPECT_EQ(s.Volume(1, b, 1), 2 + 3 + 4);     // 転売
  EXPECT_EQ(s.Volume(3, b, 1), 36 - 9);        // 新規売
  EXPECT_EQ(s.Volume(5, b, 0), 3);             // 自己売 without the firm count
  EXPECT_EQ(s.Volume(6, b, 1), 12);
  EXPECT_EQ(s.Interest(b, 0), 200);
  EXPECT_EQ(s.Interest(b, 1), 200 + 300 + 400);
  EXPECT_EQ(s.MonthClose(1, b), Base(M1, kStart) + 2);
  EXPECT_EQ(s.MonthClose(2, b), Base(M2, kStart) + 2);
  EXPECT_EQ(s.MonthClose(3, b), Base(M3, kStart) + 2);
  EXPECT_EQ(s.MonthClose(4, b), 0);
}

TEST_F(Loads, FasterSpeedsGiveTheSamePricesAndAllMonthFigures) {
  Build();
  for (int choice : {4, 0}) {
    const int product = choice == 4 ? kFutures : kIndex;  // each one's standard continuation
    Result normal = Load(product, 1, choice);
    for (int speed : {0, -1}) {
      Result fast = Load(product, speed, choice);
      ASSERT_EQ(Bars(fast.bars), Bars(normal.bars)) << "speed " << speed;
      for (int b = normal.bars.BarFirst; b <= normal.bars.BarLast; ++b) {
        for (int f = 0; f < kBarFigures; ++f)
          EXPECT_EQ(fast.bars.Volume(f, b, 1), normal.bars.Volume(f, b, 1)) << speed << " bar " << b << " f " << f;
        EXPECT_EQ(fast.bars.Interest(b, 1), normal.bars.Interest(b, 1));
        if (speed == -1) EXPECT_EQ(fast.bars.Volume(0, b, 0), 0);
        else EXPECT_EQ(fast.bars.Volume(0, b, 0), normal.bars.Volume(0, b, 0));
      }
      EXPECT_EQ(fast.stats.yearWrites, 0);
    }
  }
}

// What an import leaves is what a load would write: after the exchange file of a class
// "A" product, whose year slots carry its nearest month, the 超速表示 chart (the slots
// alone) draws the 通常表示 chart's bars and all-month figures, and the 通常表示 load,
// which recomputes every slot it passes, changes no byte of the store.
TEST_F(Loads, AfterAnImportTheSlotsAreTheLoadersOwn) {
  StoreOptions empty;
  empty.days = {};
  Build(empty);
  std::string csv =
      "yr_mo_dy,contract,contract_month,contract_price_m1,contract_price_m2,contract_price_m3,contract_price_a1,"
      "contract_price_a2,contract_price_a3,sett_price,volume,open_int,net_position\r\n";
  for (int d : kDays)
    for (const MonthEntry& m : kMonths) {
      if (d < m.top || d > m.end) continue;
      const int b = static_cast<int>(Base(m.month, d)), i = MonthIndex(m.month);
      csv += std::to_string(d) + ",NK," + std::to_string(m.month / 100) + "," + std::to_string(b) + "," +
             std::to_string(b + 5) + "," + std::to_string(b - 5) + "," + std::to_string(b + 2) + ",0,0,0," +
             std::to_string(10 + i) + "," + std::to_string(100 * (i + 1)) + ",0\r\n";
    }
  store_.write("IMPORT\\NK.CSV", csv);
  const ConvDefTables tables{1, {"", "SI10"}, {"", "NK"}, {"", "I"}, {"", "0"}};
  QuietConv context;
  PriceWriter writer;
  ASSERT_EQ(ConvCsv(context, writer, "IMPORT\\NK.CSV", 99991231, 19000101, tables), 1);
  writer.close();
  const fs::path folder = store_.path("HOST\\DATA\\SI10");
  const auto imported = test::filesUnder(folder);
  ASSERT_TRUE(imported.count("2007_0.DBF") && imported.count("2006_0.DBF"));

  Result normal = Load(kIndex, 1, 0);
  EXPECT_EQ(Bars(normal.bars), Daily(Near));
  EXPECT_EQ(normal.stats.yearWrites, 0);
  EXPECT_TRUE(test::filesUnder(folder) == imported);

  Result fastest = Load(kIndex, -1, 0);
  ASSERT_EQ(Bars(fastest.bars), Bars(normal.bars));
  for (int b = normal.bars.BarFirst; b <= normal.bars.BarLast; ++b) {
    for (int f = 0; f < kBarFigures; ++f)
      EXPECT_EQ(fastest.bars.Volume(f, b, 1), normal.bars.Volume(f, b, 1)) << "bar " << b << " figure " << f;
    EXPECT_EQ(fastest.bars.Interest(b, 1), normal.bars.Interest(b, 1)) << "bar " << b;
  }
}

TEST_F(Loads, OneMonthFastKeepsTheFirmFiguresInTheTotalOnly) {
  Build();
  Result r = Load(kOneMonth, 0, 0);
  const int b = r.bars.BarLast;
  EXPECT_EQ(r.bars.Volume(0, b, 0), 11);
  EXPECT_EQ(r.bars.Volume(5, b, 0), 0);
  EXPECT_EQ(r.bars.Volume(5, b, 1), 3);
  EXPECT_EQ(r.bars.Volume(6, b, 1), 4);
  EXPECT_FALSE(fs::exists(store_.path("HOST\\DATA\\PP22\\2007_0.DBF")));
}

// ---- The year file ---------------------------------------------------------------------

// The slot of a day in the year file.
PriceRec Slot(const std::string& file, int date) {
  const std::size_t s = static_cast<std::size_t>((date / 100 % 100 - 1) * 31 + date % 100);
  if (file.size() < s * 52) return PriceRec{};
  return PriceRecRead(std::string_view(file).substr((s - 1) * 52, 52));
}

// A year file whose every slot holds something, so that any write shows.
std::string Filled(int count) {
  std::string out;
  for (int s = 1; s <= count; ++s) {
    PriceRec r;
    r.Dekidaka = 7000 + s;
    r.JikoUri = 5 * pricerec::ShopUnit;
    out += PriceRecBytes(r);
  }
  return out;
}

TEST_F(Loads, YearFileTakesCompleteDaysOnly) {
  Build();
  store_.write("HOST\\DATA\\PP11\\2007_0.DBF", Filled(372));
  Result r = Load(kFutures, 1, 4);
  const std::string file = Year(2007);
  ASSERT_EQ(file.size(), 372u * 52);
  // A complete day: the 先限 prices and the sums over its three months; the firm count
  // above the trades stays as the slot held it.
  const PriceRec day = Slot(file, kStart);
  EXPECT_EQ(day.Price[1], Base(M3, kStart));
  EXPECT_EQ(day.Price[4], Base(M3, kStart) + 2);
  EXPECT_EQ(day.Dekidaka, 11 + 12 + 13);
  EXPECT_EQ(day.Torikumi, 900);
  EXPECT_EQ(day.JikoUri, 5 * pricerec::ShopUnit + 9);
  // The holiday and the weekend keep what they held.
  EXPECT_EQ(Slot(file, 20070302), Slot(Filled(372), 20070302));
  EXPECT_EQ(Slot(file, 20070303), Slot(Filled(372), 20070303));
  EXPECT_EQ(r.stats.yearWrites, 14 + 2);  // and the two December days of 2006
  // A second load finds nothing to change.
  Result again = Load(kFutures, 1, 4);
  EXPECT_EQ(again.stats.yearWrites, 0);
  EXPECT_EQ(Year(2007), file);
}

TEST_F(Loads, YearFileUntouchedWhenAMonthIsMissing) {
  StoreOptions o;
  o.missingMonth = M2;
  Build(o);
  store_.write("HOST\\DATA\\PP11\\2007_0.DBF", Filled(372));
  Result r = Load(kFutures, 1, 0);
  EXPECT_FALSE(Bars(r.bars).empty());
  EXPECT_EQ(r.stats.yearWrites, 0);
  EXPECT_EQ(Year(2007), Filled(372));
}

// A year or month file cut short or added to: the load says it could not read everything,
// and neither file is written.
TEST_F(Loads, ADamagedFileIsToldAndNeverWritten) {
  Build();
  const std::string year = "HOST\\DATA\\PP11\\2007_0.DBF";
  const std::string month = "HOST\\DATA\\PP11\\" + PriceFileName(M3, 6);
  const std::string wholeMonth = store_.read(month);
  const auto damages = [](const std::string& whole) {
    return std::vector<std::string>{whole.substr(0, whole.size() - 1), whole.substr(0, whole.size() - 26),
                                    whole + std::string(10, '\x7f')};
  };
  for (const std::string& bytes : damages(Filled(372))) {
    SCOPED_TRACE(testing::Message() << "year " << bytes.size());
    store_.write(year, bytes);
    const Result r = Load(kFutures, 1, 4);
    EXPECT_TRUE(r.bars.Unread);
    EXPECT_EQ(r.stats.yearWrites, 0);
    EXPECT_EQ(Year(2007), bytes);
  }
  store_.write(year, Filled(372));
  for (const std::string& bytes : damages(wholeMonth)) {
    SCOPED_TRACE(testing::Message() << "month " << bytes.size());
    store_.write(month, bytes);
    const Result r = Load(kFutures, 1, 4);
    EXPECT_TRUE(r.bars.Unread);
    EXPECT_EQ(r.stats.yearWrites, 0);
    EXPECT_EQ(store_.read(month), bytes);
    EXPECT_EQ(Year(2007), Filled(372));
  }
}

// A record of the right length that no writer could have stored (a close of NaN, 3e38 or
// +Inf, a 出来高 of -5, an INT_MIN 取組高, every field with every damage its parse refuses):
// the load takes its day as missing and says it could not read everything; a damaged
// record of the charted month draws no bar, one of another month goes into no total, a
// damaged year slot gives no all-month figure at 高速表示 and no bar at 超速表示, and the
// year file keeps every byte. With the parse skipped, every row fails.
TEST_F(Loads, ADamagedRecordIsAMissingDayAndSummedIntoNoSlot) {
  Build();
  const std::string yearName = "HOST\\DATA\\PP11\\2007_0.DBF";
  const std::string m2 = "HOST\\DATA\\PP11\\" + PriceFileName(M2, 6);
  const std::string m3 = "HOST\\DATA\\PP11\\" + PriceFileName(M3, 6);
  const Result clean = Load(kFutures, 1, 4);
  ASSERT_FALSE(clean.bars.Unread);
  const std::string wholeYear = Year(2007), wholeM2 = store_.read(m2), wholeM3 = store_.read(m3);
  std::vector<Bar> withoutStart = Daily(Far);
  ASSERT_EQ(withoutStart.front().date, kStart);
  withoutStart.erase(withoutStart.begin());
  const int b = clean.bars.BarLast;
  ASSERT_EQ(clean.bars.Interest(b, 1), 200 + 300 + 400);

  // The record of kStart in a file counted from `top`, with one field damaged.
  const auto damaged = [](const std::string& file, int top, const RecordField& f, const std::string& bytes) {
    const auto at = static_cast<std::size_t>(PriceRecordNumber(kStart, top) - 1) * pricerec::Length;
    std::string out = file;
    out.replace(at, pricerec::Length, test::WithField(file.substr(at, pricerec::Length), f, bytes));
    return out;
  };
  int rows = 0, caught = 0;
  for (const RecordField& f : PriceRecKind().fields) {
    for (const test::RecordDamage& d : test::FieldDamages(f)) {
      for (bool skipped : {false, true}) {
        SCOPED_TRACE(testing::Message() << f.name << " " << d.name << (skipped ? " parse skipped" : ""));
        bool right = true;
        const auto check = [&](bool ok, const char* what) {
          if (!skipped) EXPECT_TRUE(ok) << what;
          right = right && ok;
        };
        // The charted month's day.
        store_.write(m3, damaged(wholeM3, 20070301, f, d.bytes));
        SetRecordParseSkipped(skipped);
        Result r = Load(kFutures, 1, 4);
        SetRecordParseSkipped(false);
        check(r.bars.Unread, "charted month told");
        check(Bars(r.bars) == withoutStart, "charted month's bar");
        check(Year(2007) == wholeYear, "charted month's slot");
        store_.write(m3, wholeM3);
        // Another month's day: in no total, the slot as it was.
        store_.write(m2, damaged(wholeM2, 20061101, f, d.bytes));
        SetRecordParseSkipped(skipped);
        r = Load(kFutures, 1, 4);
        SetRecordParseSkipped(false);
        check(r.bars.Unread, "other month told");
        check(Bars(r.bars) == Daily(Far), "other month's bars");
        check(r.bars.Interest(r.bars.BarLast, 1) == 200 + 400, "取組高 total");
        check(r.bars.Volume(0, r.bars.BarLast, 1) == 11 + 13, "出来高 total");
        check(Year(2007) == wholeYear, "other month's slot");
        store_.write(m2, wholeM2);
        // The year slot of the day.
        const std::string year = damaged(wholeYear, 20070101, f, d.bytes);
        store_.write(yearName, year);
        SetRecordParseSkipped(skipped);
        r = Load(kFutures, 0, 4);
        Result fastest = Load(kFutures, -1, 4);
        Result normal = Load(kFutures, 1, 4);
        SetRecordParseSkipped(false);
        check(r.bars.Unread && fastest.bars.Unread && normal.bars.Unread, "slot told");
        check(r.bars.Interest(r.bars.BarLast, 1) == 0 && r.bars.Volume(0, r.bars.BarLast, 1) == 0, "slot's totals");
        check(Bars(fastest.bars) == withoutStart, "slot's bar");
        check(Year(2007) == year, "slot kept");
        store_.write(yearName, wholeYear);
        if (!skipped) ++rows;
        else if (!right) ++caught;
      }
    }
  }
  EXPECT_GT(rows, 13 * 3);
  EXPECT_EQ(caught, rows);
}

TEST_F(Loads, YearFileMadeAndExtendedUpToTheDays) {
  Build();
  Result r = Load(kFutures, 1, 4);
  // Both years: the new one up to the newest day's slot, the old one to its end.
  EXPECT_EQ(Year(2007).size(), 69u * 52);
  EXPECT_EQ(Year(2006).size(), 370u * 52);  // up to Friday 12/29
  EXPECT_EQ(Slot(Year(2006), 20061229).Price[4], Base(M2, 20061229) + 2);
  EXPECT_EQ(Slot(Year(2007), 20070302), PriceRec{});
  EXPECT_EQ(r.stats.yearWrites, 16);
}

TEST_F(Loads, YearFileCopiedFromTheDataCd) {
  Build();
  store_.write("CD\\ZANO\\HOST\\DATA\\PP11\\2007_0.DBF", Filled(100));
  Load(kFutures, 1, 4);
  const std::string file = Year(2007);
  ASSERT_EQ(file.size(), 100u * 52);
  EXPECT_EQ(Slot(file, 20070302), Slot(Filled(100), 20070302));
  EXPECT_EQ(Slot(file, kStart).Price[1], Base(M3, kStart));
  EXPECT_EQ(store_.read("CD\\ZANO\\HOST\\DATA\\PP11\\2007_0.DBF"), Filled(100));
}

// ---- Months that overlap -----------------------------------------------------------------

// M0 trades on until Friday 3/9, past the listing of M3 on 3/1, so from 3/1 to 3/9 four
// months trade. Every weekday from 2/19 to 3/16 has prices.
StoreOptions Overlapping() {
  StoreOptions o;
  o.months = {{M0, 20060701, 20070309}, {M1, 20060901, 20070430}, {M2, 20061101, 20070629}, {M3, 20070301, 20070831}};
  o.days.clear();
  for (int d = 20070219; d <= 20070316; d = d % 100 == 28 && d / 100 % 100 == 2 ? 20070301 : d + 1)
    if (const int w = WeekDay(2007, d / 100 % 100, d % 100); w != 0 && w != 6) o.days.push_back(d);
  return o;
}

// The months trading on a day, nearest first.
std::vector<std::int32_t> TradingAt(const StoreOptions& o, int d) {
  std::vector<std::int32_t> out;
  for (const MonthEntry& m : o.months)
    if (m.top <= d && d <= m.end) out.push_back(m.month);
  return out;
}

// A load of the table: 当限, 先限, or the fixed month `fixed` (looked up in the list of
// each start).
struct OverlapCase {
  const char* name;
  int product;
  int choice;  // 0 当限, 1 先限, 2 fixed
  std::int32_t fixed;
  std::vector<int> starts;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class OverlapLoads : public Loads, public testing::WithParamInterface<OverlapCase> {
 protected:
  // LineFlags(0) for the case from `start`.
  int Choice(const OverlapCase& c, int start) const {
    const std::vector<std::int32_t> listed = TradingAt(o_, start);
    if (c.choice == 0) return 0;
    if (c.choice == 1) return static_cast<int>(listed.size()) + 1;
    return static_cast<int>(std::find(listed.begin(), listed.end(), c.fixed) - listed.begin()) + 1;
  }
  // The bars a load from `start` must give: each day's charted month is one trading that
  // day, whatever the day the load started from.
  std::vector<Bar> Expected(const OverlapCase& c, int start) const {
    std::vector<Bar> out;
    for (auto it = o_.days.rbegin(); it != o_.days.rend(); ++it) {
      if (*it > start) continue;
      const std::vector<std::int32_t> months = TradingAt(o_, *it);
      if (c.choice == 2 && std::find(months.begin(), months.end(), c.fixed) == months.end()) break;
      out.push_back(DayBar(c.choice == 0 ? months.front() : c.choice == 1 ? months.back() : c.fixed, *it));
    }
    return out;
  }
  std::string YearOf(int product) const {
    return store_.read(std::string("HOST\\DATA\\") + (product == kIndex ? "SI10" : "PP11") + "\\2007_0.DBF");
  }
  const StoreOptions o_ = Overlapping();
};

TEST_P(OverlapLoads, EveryDayHasItsOwnMonthsWhateverTheStart) {
  const OverlapCase& c = GetParam();
  Build(o_);
  for (int speed : {1, 0}) {
    for (int start : c.starts) {
      Result r = Load(c.product, speed, Choice(c, start), 0, start);
      EXPECT_EQ(Bars(r.bars), Expected(c, start)) << "speed " << speed << " from " << start;
    }
  }
  // The year-file slot of a day: the prices of the standard continuation and the sums
  // over every month trading that day, whichever month the load charted.
  const std::string year = YearOf(c.product);
  for (int d : o_.days) {
    if (d > c.starts.back() || Expected(c, c.starts.back()).back().date > d) continue;
    const std::vector<std::int32_t> months = TradingAt(o_, d);
    const std::int32_t standard = c.product == kIndex ? months.front() : months.back();
    PriceRec want;
    const Bar price = DayBar(standard, d);
    want.Price[1] = price.open, want.Price[2] = price.high, want.Price[3] = price.low, want.Price[4] = price.close;
    for (std::int32_t m : months) {
      const int i = MonthIndex(m);
      want.Dekidaka += 10 + i;
      want.Torikumi += 100 * (i + 1);
      want.Tenbai += 1 + i;
      want.Kaimodoshi += 2 + i;
      want.JikoUri += 3;
      want.JikoKai += 4;
      want.Katadate += 7;
    }
    EXPECT_EQ(Slot(year, d), want) << d;
  }
  // Once 当限 and 先限 have been loaded too (they walk further back), a second load from
  // any start with any choice changes no byte.
  const std::vector<OverlapCase> choices = {{"", c.product, 0, 0, {}}, {"", c.product, 1, 0, {}}, c};
  for (int start : c.starts) Load(c.product, 1, 0, 0, start), Load(c.product, 1, Choice(choices[1], start), 0, start);
  const std::string loaded = YearOf(c.product);
  for (int start : c.starts)
    for (const OverlapCase& other : choices) {
      Result again = Load(c.product, 1, Choice(other, start), 0, start);
      EXPECT_EQ(again.stats.yearWrites, 0) << other.choice << " from " << start;
    }
  EXPECT_TRUE(YearOf(c.product) == loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Overlapping, OverlapLoads,
    testing::Values(OverlapCase{"当限", kFutures, 0, 0, {20070309, 20070312, 20070316}},
                    OverlapCase{"先限", kFutures, 1, 0, {20070309, 20070312, 20070316}},
                    OverlapCase{"当限 standard", kIndex, 0, 0, {20070307, 20070309, 20070316}},
                    OverlapCase{"先限 of an index", kIndex, 1, 0, {20070309, 20070312, 20070316}},
                    OverlapCase{"fixed month across the overlap", kFutures, 2, M2, {20070305, 20070309, 20070312, 20070316}},
                    OverlapCase{"fixed month on its last day", kFutures, 2, M0, {20070307, 20070309}},
                    OverlapCase{"fixed month listed in the overlap", kIndex, 2, M3, {20070305, 20070309, 20070316}}),
    [](const testing::TestParamInfo<OverlapCase>& i) { return "case" + std::to_string(i.index); });

// ---- Days that list more months than a day holds ----------------------------------------

// A product listing more months than a day holds (18): an import makes each day's year
// slot of the nearest 18, as the chart loader does, so the first 通常表示 load rewrites no
// slot, and 超速表示 (the slots alone) draws the 通常表示 bars under the same months, for a
// 先限 product (class "1") as for a 当限 one (class "A").
class ManyMonths : public Loads, public testing::WithParamInterface<int> {};

TEST_P(ManyMonths, ImportedSlotsAreTheLoadersOwn) {
  const int listed = GetParam();
  const int held = std::min(listed, 18);
  std::vector<MonthEntry> months;
  for (int k = 0; k < listed; ++k) {
    const int at = 2 + k;  // March 2007 on
    const std::int32_t key = (2007 + at / 12) * 10000 + (1 + at % 12) * 100;
    months.push_back({key, 20060102, key + 28});
  }
  const std::vector<int> days = {20070305, 20070306, 20070307, 20070308, 20070309,
                                 20070312, 20070313, 20070314, 20070315, 20070316};
  const auto price = [](int k, int date) { return static_cast<float>(1000 + 10 * k + date % 100); };
  const auto interest = [](int k) { return 100 * (k + 1); };
  store_.writeMaster({CodeEntry::Product("1", "PP11", "東京金"_sj), CodeEntry::Product("A", "SI10", "指数"_sj)}, 10);
  for (const char* code : {"PP11", "SI10"}) {
    store_.writeMonths(code, months);
    store_.writeCosts(code, {{20060100, 0, "####0", "####0", 10, "kg"}});
  }
  ASSERT_GT(CodeTableLoad(false), 0);
  TukiCacheInvalidate();

  // The import: every month's day through the store's writer, then the days' slots.
  YearTotals totals;
  for (const char* code : {"PP11", "SI10"}) {
    DataDirMake(code);
    for (int d : days) {
      for (int k = 0; k < listed; ++k) {
        const MonthEntry& m = months[static_cast<std::size_t>(k)];
        TukiArrays a;
        a.TukiMonth = {0, m.month, 0};
        a.TukiTop = {0, m.top, 0};
        a.TukiEnd = {0, m.end, 0};
        a.TukiInput = {"   ####0", "   ####0", "   ####0"};
        PriceValues v{};
        PriceFlags f{};
        const float b = price(k, d);
        v[1] = b, v[2] = b + 5, v[3] = b - 5, v[4] = b + 2;
        f[1] = f[2] = f[3] = f[4] = 1;
        v[7] = static_cast<float>(10 + k), v[8] = static_cast<float>(interest(k));
        f[7] = f[8] = 8;
        PriceWriter w;
        ASSERT_EQ(static_cast<int>(PriceWrite(w, code, d, 0, a, 1, v, f)), 0) << code << " " << d << " " << k;
        w.close();
      }
      std::string rec;
      TukiArrays list;
      ASSERT_EQ(TukiList(rec, CodeIndex(code), d, list), listed);
      totals.Note(code, d, list, listed);
    }
  }
  PriceWriter writer;
  int refused = 0;
  totals.Store(writer, 0, [&](const std::string&, int, PriceWriteStatus) { ++refused; });
  writer.close();
  ASSERT_EQ(refused, 0);

  for (const auto& [record, choice, charted] : {std::tuple{1, 99, held - 1}, std::tuple{2, 0, 0}}) {
    const std::string code = record == 1 ? "PP11" : "SI10";
    SCOPED_TRACE(code);
    const fs::path folder = store_.path("HOST\\DATA\\" + code);
    const auto imported = test::filesUnder(folder);
    ASSERT_TRUE(imported.count("2007_0.DBF"));

    Result normal = Load(record, 1, choice, 0, days.back());
    EXPECT_EQ(normal.tuki, held);
    EXPECT_EQ(normal.stats.yearWrites, 0);
    EXPECT_TRUE(test::filesUnder(folder) == imported);
    // The charted month, its prices, and the totals of the months the day holds.
    const std::vector<Bar> bars = Bars(normal.bars);
    ASSERT_EQ(bars.size(), days.size());
    const std::int32_t key = months[static_cast<std::size_t>(charted)].month;
    int sum = 0;
    for (int k = 0; k < held; ++k) sum += interest(k);
    for (const Bar& b : bars) {
      EXPECT_EQ(b.month, key) << b.date;
      EXPECT_EQ(b.close, price(charted, b.date) + 2) << b.date;
    }
    EXPECT_EQ(normal.bars.Interest(normal.bars.BarLast, 1), sum);

    Result fastest = Load(record, -1, choice, 0, days.back());
    EXPECT_EQ(Bars(fastest.bars), bars);
    for (int b = normal.bars.BarFirst; b <= normal.bars.BarLast; ++b) {
      for (int f = 0; f < kBarFigures; ++f)
        EXPECT_EQ(fastest.bars.Volume(f, b, 1), normal.bars.Volume(f, b, 1)) << "bar " << b << " figure " << f;
      EXPECT_EQ(fastest.bars.Interest(b, 1), normal.bars.Interest(b, 1)) << "bar " << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ListedMonths, ManyMonths, testing::Values(17, 18, 19, 20),
                         [](const testing::TestParamInfo<int>& i) { return "months" + std::to_string(i.param); });

// ---- The calling window -------------------------------------------------------------------

TEST_F(Loads, CaptionPanelAndMessageLine) {
  Build();
  fs::copy_file(fs::path(ZANO_DATA_DIR) / "MSG.DEF", store_.root() / "MSG.DEF");
  HeadlessView view;
  std::vector<std::string> seen;
  view.onYield = [&](HeadlessView& v) {
    seen.push_back(v.caption_);
    EXPECT_TRUE(v.panel_);
  };
  Result r = Load(kFutures, 1, 0, 0, kStart, &view);
  EXPECT_EQ(view.caption_, "通常表示"_sj);
  EXPECT_FALSE(view.panel_);
  EXPECT_EQ(view.runningChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(view.scrollResets, 1);
  ASSERT_FALSE(seen.empty());
  const std::string text = view.MessageText();
  EXPECT_NE(text.find("価格データを読み込んでいます"), std::string::npos) << text;
  EXPECT_NE(text.find("東京金"), std::string::npos) << text;
  // The progress date of the last refresh that found months (2006-08-31).
  EXPECT_NE(text.find("(060831木)"), std::string::npos) << text;
  // The scroll bar at that refresh: 16 bars of 4 pixels on a 700-pixel window.
  EXPECT_EQ(view.scrollMin, -994);
  EXPECT_EQ(view.scrollLarge, 1094);
  EXPECT_EQ(r.bars.BarShowFirst, r.bars.GrphBars - 54);
  EXPECT_EQ(r.bars.BarAxisEnd, r.bars.BarLast);
}

TEST_F(Loads, AxisRunsPastTheNewestBarForTheLeadingSpans) {
  Build();
  Result r;
  r.bars.Dimension(Env().MaxList);
  r.bars.GrphBarsShown = 100;
  r.bars.BarShowFirst = 0;
  r.flags.assign(36, 0);
  r.flags[9] = 0x180;
  HeadlessView view;
  GrphRead(view, r.speed, 2, 0, kFutures, kStart, r.tuki, r.flags, r.bars);
  EXPECT_EQ(r.bars.BarAxisEnd, r.bars.BarLast + 26);
  EXPECT_EQ(r.bars.BarShowFirst, r.bars.BarLast - 100 + 27);
}

TEST_F(Loads, SpeedIsCappedByTheHostMode) {
  Build();
  ZanoFrame().HostMode = 0;
  HeadlessView view;
  Result r = Load(kFutures, 1, 4, 0, kStart, &view);
  EXPECT_EQ(r.speed, 0);
  EXPECT_EQ(view.caption_, "高速表示"_sj);
  EXPECT_EQ(r.stats.yearWrites, 0);
}

TEST_F(Loads, HidingThePanelStopsWithTheBarsSoFar) {
  Build();
  HeadlessView view;
  view.onYield = [](HeadlessView& v) { v.panel_ = false; };
  Result r = Load(kFutures, 1, 4, 0, kStart, &view);
  // The first refresh comes at the roll (2/28): the bars after it stay.
  EXPECT_EQ(Bars(r.bars), Daily(Far, 20070301));
  EXPECT_EQ(view.yields, 1);
  EXPECT_EQ(r.flags[0], 4);
}

TEST_F(Loads, FastCaptionLowersTheSpeedForTheRest) {
  Build();
  HeadlessView view;
  view.onYield = [](HeadlessView& v) { v.caption_ = "高速表示"_sj; };
  Result r = Load(kFutures, 1, 4, 0, kStart, &view);
  EXPECT_EQ(r.speed, 0);
  EXPECT_EQ(Bars(r.bars), Daily(Far));
  // Only the days after the roll were written: 3/1 .. 3/7.
  EXPECT_EQ(r.stats.yearWrites, 4);
  // A caption asking for more speed than the load has is not followed.
  HeadlessView slow;
  slow.onYield = [](HeadlessView& v) { v.caption_ = "通常表示"_sj; };
  Result s = Load(kFutures, 0, 4, 0, kStart, &slow);
  EXPECT_EQ(s.speed, 0);
}

TEST_F(Loads, MonthListAndMenuOfTheStartingDate) {
  Build();
  std::optional<TukiMenuState> menu;
  Frame().TukiMenuSet = [&](const TukiMenuState& m) { menu = m; };
  // Another window's month list during a yield changes nothing of the walk.
  HeadlessView view;
  view.onYield = [](HeadlessView&) {
    std::string rec;
    TukiList(rec, kOneMonth, 20070101, Tuki().shared);
  };
  Result r = Load(kFutures, 1, 4, 0, kStart, &view);
  EXPECT_EQ(Bars(r.bars), Daily(Far));
  EXPECT_EQ(Tuki().shared.TukiMonth[1], M1);
  EXPECT_EQ(Tuki().shared.TukiMonth[3], M3);
  ASSERT_TRUE(menu.has_value());
  EXPECT_TRUE(menu->Enabled);
  EXPECT_EQ(menu->Captions[0], "当限"_sj);
  EXPECT_EQ(menu->Captions[1], "2007年3月限"_sj);
  EXPECT_EQ(menu->Captions[3], "2007年7月限"_sj);
  EXPECT_EQ(menu->Captions[4], "先限"_sj);
  EXPECT_TRUE(menu->Visible[4]);
  EXPECT_FALSE(menu->Visible[5]);
  EXPECT_EQ(menu->Checked, 4);
  Load(kOneMonth, 1, 0);
  EXPECT_FALSE(menu->Enabled);
  Frame().TukiMenuSet = nullptr;
}

TEST_F(Loads, AxisEndFollowsTheShownIndicators) {
  std::vector<std::int32_t> flags(36, 0);
  EXPECT_EQ(AxisEndFor(flags, 100), 100);
  flags[13] = 0x80;
  EXPECT_EQ(AxisEndFor(flags, 100), 101);
  flags[9] = 0x181;
  EXPECT_EQ(AxisEndFor(flags, 100), 126);
}

}  // namespace
