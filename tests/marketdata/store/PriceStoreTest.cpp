#include "store/PriceStore.h"

#include "NativePath.h"
#include "StoreFixture.h"
#include "SysFile.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace zano;
using zano::test::StoreFixture;

namespace zano {
void PrintTo(PriceWriteStatus s, std::ostream* os) { *os << "status " << static_cast<int>(s); }
}  // namespace zano

namespace {

namespace fs = std::filesystem;

// A record from its six prices and its seven counts in file order: 転売, 自己売 field,
// 買戻, 自己買 field, 片建玉, 取組高, 出来高.
PriceRec Rec(std::array<float, 6> prices, std::array<std::int32_t, 7> counts = {}) {
  PriceRec r;
  for (std::size_t i = 0; i < 6; ++i) r.Price[i + 1] = prices[i];
  r.Tenbai = counts[0];
  r.JikoUri = counts[1];
  r.Kaimodoshi = counts[2];
  r.JikoKai = counts[3];
  r.Katadate = counts[4];
  r.Torikumi = counts[5];
  r.Dekidaka = counts[6];
  return r;
}

// A price file of `records` records, those named holding the given days, the rest empty.
std::string FileOf(int records, const std::map<int, PriceRec>& days) {
  std::string bytes;
  for (int r = 1; r <= records; ++r) {
    const auto it = days.find(r);
    bytes += PriceRecBytes(it == days.end() ? PriceRec{} : it->second);
  }
  return bytes;
}

// The months of a product's list, entry 0 unused as TukiList leaves it.
struct Months {
  TukiArrays arrays = [] {
    TukiArrays a;
    a.TukiMonth = {0};
    a.TukiTop = {0};
    a.TukiInput = {"    ####0"};
    return a;
  }();
  Months& add(std::int32_t key, std::int32_t top, const std::string& input = "   ####0") {
    arrays.TukiMonth.push_back(key);
    arrays.TukiTop.push_back(top);
    arrays.TukiInput.push_back(input);
    return *this;
  }
};

// One call: values as (index, value, flag).
struct Call {
  int date = 20240305;
  int month = 1;
  std::vector<std::tuple<int, float, int>> values;
  int quoteTime = 0;
  float strike = 0;
  int option = 0;
};

struct Outcome {
  PriceWriteStatus status = PriceWriteStatus::Written;
  PriceValues values{};
};

Outcome Store(PriceWriter& w, const std::string& code, const Months& m, const Call& c) {
  Outcome o;
  PriceFlags flags{};
  for (const auto& [i, v, f] : c.values) {
    o.values[static_cast<std::size_t>(i)] = v;
    flags[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(f);
  }
  o.status = PriceWrite(w, code, c.date, c.quoteTime, m.arrays, c.month, o.values, flags, c.strike, c.option);
  return o;
}

// The contract month of the examples: August 2024, trading from 16 February.
Months August() { return Months().add(20240800, 20240216); }
const char* const kAugust = "HOST\\DATA\\PP11\\202408.DBF";

struct Case {
  explicit Case(const char* n) : name(n) {}
  const char* name;
  std::string code = "PP11";
  Months months = August();
  std::vector<std::tuple<std::string, int, std::map<int, PriceRec>>> before;  // name, records, days
  std::vector<Call> calls;
  PriceWriteStatus status = PriceWriteStatus::Written;
  std::string file = kAugust;  // the file checked afterwards
  int records = 36;            // its records; -1: it must not exist
  std::map<int, PriceRec> holds;
  bool openAfter = true;  // the writer still holds the file
  int stamp = 0;          // hhmm the file must carry as its last-write time on the day
};

std::vector<Case> Cases() {
  std::vector<Case> v;
  {
    Case c{"first write of 5 March fills 35 empty records before record 36"};
    c.calls = {{20240305, 1, {{1, 100, 1}, {4, 105, 1}}}};
    c.holds = {{36, Rec({100, 0, 0, 105})}};
    v.push_back(c);
  }
  {
    Case c{"year totals of 31 December are record 372"};
    c.calls = {{20241231, 0, {{4, 50, 1}, {7, 1234, 8}}}};
    c.file = "HOST\\DATA\\PP11\\2024_0.DBF";
    c.records = 372;
    c.holds = {{372, Rec({0, 0, 0, 50}, {0, 0, 0, 0, 0, 0, 1234})}};
    v.push_back(c);
  }
  {
    Case c{"year totals of 1 March are record 63"};
    c.calls = {{20240301, 0, {{7, 9, 8}}}};
    c.file = "HOST\\DATA\\PP11\\2024_0.DBF";
    c.records = 63;
    c.holds = {{63, Rec({}, {0, 0, 0, 0, 0, 0, 9})}};
    v.push_back(c);
  }
  {
    Case c{"a day before the first trading day stores nothing and makes no file"};
    c.calls = {{20240215, 1, {{1, 100, 1}, {7, 10, 8}}}};
    c.status = PriceWriteStatus::BeforeContract;
    c.records = -1;
    c.openAfter = false;
    v.push_back(c);
  }
  {
    Case c{"flag 0 keeps a stored price, flag 1 with 0 clears it"};
    c.before = {{kAugust, 36, {{36, Rec({100, 110, 90, 105})}}}};
    c.calls = {{20240305, 1, {{1, 999, 0}, {2, 0, 1}, {6, 7, 2}}}};
    c.holds = {{36, Rec({100, 0, 90, 105})}};
    v.push_back(c);
  }
  {
    Case c{"新規売 and 転売 without 出来高 store their sum as 出来高"};
    c.calls = {{20240305, 1, {{9, 30, 8}, {10, 20, 8}}}};
    c.holds = {{36, Rec({}, {20, 0, 0, 0, 0, 0, 50})}};
    v.push_back(c);
  }
  {
    Case c{"出来高 and 新規売 only store 転売 as the difference"};
    c.calls = {{20240305, 1, {{7, 50, 8}, {9, 30, 8}}}};
    c.holds = {{36, Rec({}, {20, 0, 0, 0, 0, 0, 50})}};
    v.push_back(c);
  }
  {
    Case c{"新規買 and 買戻 store 出来高; 出来高 and 新規買 store 買戻"};
    c.calls = {{20240305, 1, {{11, 12, 8}, {12, 8, 8}}}, {20240306, 1, {{7, 50, 8}, {11, 35, 8}}}};
    c.records = 37;
    c.holds = {{36, Rec({}, {0, 0, 8, 0, 0, 0, 20})}, {37, Rec({}, {0, 0, 15, 0, 0, 0, 50})}};
    v.push_back(c);
  }
  {
    Case c{"売店 3 into 2,000,150 gives 3,000,150"};
    c.before = {{kAugust, 36, {{36, Rec({}, {0, 2000150})}}}};
    c.calls = {{20240305, 1, {{17, 3, 6}}}};
    c.holds = {{36, Rec({}, {0, 3000150})}};
    v.push_back(c);
  }
  {
    Case c{"then 自己売 75 gives 3,000,075; 自己買 and 買店 alike"};
    c.before = {{kAugust, 36, {{36, Rec({}, {0, 2000150, 0, 1000001})}}}};
    c.calls = {{20240305, 1, {{17, 3, 6}, {18, 4, 6}}}, {20240305, 1, {{13, 75, 8}, {14, 9, 8}}}};
    c.holds = {{36, Rec({}, {0, 3000075, 0, 4000009})}};
    v.push_back(c);
  }
  {
    Case c{"counts are rounded halves to even; flags below 8 (6 for shops) are absent"};
    c.calls = {{20240305, 1, {{7, 2.5f, 8}, {8, 3.5f, 8}, {16, 7, 7}, {17, 2, 5}, {18, 2, 6}, {15, 5, 8}}}};
    c.holds = {{36, Rec({}, {0, 0, 0, 2000000, 0, 4, 2})}};
    v.push_back(c);
  }
  {
    Case c{"a sum or difference is rounded as stored: 2.5 + 2.5 is 5, 11 - 2.5 is 8"};
    c.calls = {{20240305, 1, {{9, 2.5f, 8}, {10, 2.5f, 8}}}, {20240306, 1, {{7, 11, 8}, {11, 2.5f, 8}}}};
    c.records = 37;
    c.holds = {{36, Rec({}, {2, 0, 0, 0, 0, 0, 5})}, {37, Rec({}, {0, 0, 8, 0, 0, 0, 11})}};
    v.push_back(c);
  }
  {
    Case c{"an option value with strike 0 stores nothing and is refused"};
    c.calls = {{20240305, 1, {{1, 10, 1}}, 0, 0, 1}};
    c.status = PriceWriteStatus::BadStrike;
    c.file = "HOST\\DATA\\PP11\\0\\202408.DBF";
    c.records = -1;
    c.openAfter = false;
    v.push_back(c);
  }
  {
    Case c{"an option's year totals have no strike: nothing stored, nothing to report"};
    c.calls = {{20240305, 0, {{1, 10, 1}}, 0, 0, 1}};
    c.status = PriceWriteStatus::NoStrike;
    c.file = "HOST\\DATA\\PP11\\2024_0.DBF";
    c.records = -1;
    c.openAfter = false;
    v.push_back(c);
  }
  {
    Case c{"strike 1,250 with \"####0\" goes to the folder 1250"};
    c.calls = {{20240305, 1, {{1, 10, 1}}, 0, 1250, 1}};
    c.file = "HOST\\DATA\\PP11\\1250\\202408.DBF";
    c.holds = {{36, Rec({10})}};
    v.push_back(c);
  }
  {
    Case c{"a strike name that would leave its folder is refused"};
    c.months = Months().add(20240800, 20240216, "#/##0");
    c.calls = {{20240305, 1, {{1, 10, 1}}, 0, 1250, 1}};
    c.status = PriceWriteStatus::BadStrike;
    c.file = "HOST\\DATA\\PP11\\1\\250\\202408.DBF";
    c.records = -1;
    c.openAfter = false;
    v.push_back(c);
  }
  {
    Case c{"a strike the template cannot show whole is refused, not put into another's folder"};
    c.months = Months().add(20240800, 20240216, "###0");
    c.calls = {{20240305, 1, {{1, 10, 1}}, 0, 10050, 1}};
    c.status = PriceWriteStatus::BadStrike;
    c.file = "HOST\\DATA\\PP11\\0050\\202408.DBF";
    c.records = -1;
    c.openAfter = false;
    v.push_back(c);
  }
  {
    Case c{"strike 12.5 with a decimal template keeps its decimals"};
    c.months = Months().add(20240800, 20240216, "##0.0");
    c.calls = {{20240305, 1, {{1, 10, 1}}, 0, 12.5f, 1}};
    c.file = "HOST\\DATA\\PP11\\12.5\\202408.DBF";
    c.holds = {{36, Rec({10})}};
    v.push_back(c);
  }
  {
    Case c{"the data CD's file is copied first and the day merged into the copy"};
    c.before = {{"CD\\ZANO\\HOST\\DATA\\PP11\\202408.DBF", 40, {{2, Rec({1})}, {36, Rec({100})}}}};
    c.calls = {{20240305, 1, {{4, 105, 1}}}};
    c.records = 40;
    c.holds = {{2, Rec({1})}, {36, Rec({100, 0, 0, 105})}};
    v.push_back(c);
  }
  {
    Case c{"a quote time of 1510 stamps the file 15:10:00 on the day and leaves it closed"};
    c.calls = {{20240305, 1, {{4, 105, 1}}, 1510}};
    c.holds = {{36, Rec({0, 0, 0, 105})}};
    c.openAfter = false;
    c.stamp = 1510;
    v.push_back(c);
  }
  {
    Case c{"a stock's year file counts from January"};
    c.code = "1301";
    c.months = Months().add(20241200, 20240101);
    c.calls = {{20240305, 1, {{4, 1500, 1}, {7, 12000, 8}}}};
    c.file = "HOST\\CORP\\1000\\13012024.DBF";
    c.records = 67;
    c.holds = {{67, Rec({0, 0, 0, 1500}, {0, 0, 0, 0, 0, 0, 12000})}};
    v.push_back(c);
  }
  {
    Case c{"a shop count that just fits is stored"};
    c.before = {{kAugust, 36, {{36, Rec({}, {0, 483647})}}}};
    c.calls = {{20240305, 1, {{17, 2147, 6}}}};
    c.holds = {{36, Rec({}, {0, 2147483647})}};
    v.push_back(c);
  }
  {
    Case c{"a shop count that overflows 32 bits is refused, not wrapped"};
    c.before = {{kAugust, 36, {{36, Rec({}, {0, 483648})}}}};
    c.calls = {{20240305, 1, {{17, 2147, 6}, {1, 5, 1}}}};
    c.status = PriceWriteStatus::Overflow;
    c.holds = {{36, Rec({}, {0, 483648})}};
    v.push_back(c);
  }
  {
    Case c{"自己売 of a million would change the shop count and is refused"};
    c.calls = {{20240305, 1, {{13, 1000000, 8}}}};
    c.status = PriceWriteStatus::Overflow;
    c.records = -1;
    c.openAfter = false;
    v.push_back(c);
  }
  {
    Case c{"a volume beyond 32 bits is refused"};
    c.calls = {{20240305, 1, {{7, 3e9f, 8}}}};
    c.status = PriceWriteStatus::Overflow;
    c.records = -1;
    c.openAfter = false;
    v.push_back(c);
  }
  {
    Case c{"record 32,767 is the last a file holds"};
    c.months = Months().add(19001200, 19000101);
    c.calls = {{19880131, 1, {{1, 3, 1}}}};
    c.file = "HOST\\DATA\\PP11\\190012.DBF";
    c.records = 32767;
    c.holds = {{32767, Rec({3})}};
    v.push_back(c);
  }
  {
    Case c{"record 32,768 is refused"};
    c.months = Months().add(19001200, 19000101);
    c.calls = {{19880201, 1, {{1, 3, 1}}}};
    c.status = PriceWriteStatus::RecordRange;
    c.file = "HOST\\DATA\\PP11\\190012.DBF";
    c.records = -1;
    c.openAfter = false;
    v.push_back(c);
  }
  {
    Case c{"an impossible date is refused rather than written over the next month"};
    c.calls = {{20240230, 1, {{1, 3, 1}}}};
    c.status = PriceWriteStatus::BadArgument;
    c.records = -1;
    c.openAfter = false;
    v.push_back(c);
  }
  return v;
}

std::time_t LocalTime(int date, int hhmm) {
  std::tm tm{};
  tm.tm_year = date / 10000 - 1900;
  tm.tm_mon = date / 100 % 100 - 1;
  tm.tm_mday = date % 100;
  tm.tm_hour = hhmm / 100;
  tm.tm_min = hhmm % 100;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

void ExpectFile(const StoreFixture& store, const std::string& name, int records, const std::map<int, PriceRec>& holds) {
  const fs::path p = store.path(name);
  if (records < 0) {
    EXPECT_FALSE(fs::exists(p)) << name;
    return;
  }
  ASSERT_TRUE(fs::exists(p)) << name;
  const std::string bytes = store.read(name);
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(records) * pricerec::Length);
  for (int r = 1; r <= records; ++r) {
    const auto it = holds.find(r);
    const PriceRec want = it == holds.end() ? PriceRec{} : it->second;
    const PriceRec got = PriceRecRead(std::string_view(bytes).substr(static_cast<std::size_t>(r - 1) * 52, 52));
    if (got != want) {
      ADD_FAILURE() << "record " << r << ": " << testing::PrintToString(got) << " instead of "
                    << testing::PrintToString(want);
      return;
    }
  }
}

class PriceWriteTest : public testing::Test {
 protected:
  void SetUp() override {
    Env().CdRoot = "CD\\";
    DataDirMake("PP11");
    DataDirMake("1301");
  }
  zano::test::ScopedTimeZone tz_{"Asia/Tokyo"};
  StoreFixture store_;
};

TEST(PriceWriteTable, EdgeCasesOfTheStore) {
  zano::test::ScopedTimeZone tz("Asia/Tokyo");
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    StoreFixture store;
    Env().CdRoot = "CD\\";
    DataDirMake("PP11");
    DataDirMake("1301");
    for (const auto& [name, records, days] : c.before) store.write(name, FileOf(records, days));

    PriceWriter w;
    Outcome o;
    for (const Call& call : c.calls) o = Store(w, c.code, c.months, call);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(w.isOpen(), c.openAfter);
    EXPECT_EQ(w.openPath, c.openAfter ? c.file : std::string());
    // The six prices come back as 0 only for a day before the contract.
    const auto& last = c.calls.back();
    for (const auto& [i, v, f] : last.values)
      if (i <= 6) {
        EXPECT_EQ(o.values[static_cast<std::size_t>(i)], c.status == PriceWriteStatus::BeforeContract ? 0.0f : v);
      }
    w.close();

    ExpectFile(store, c.file, c.records, c.holds);
    for (const auto& [name, records, days] : c.before) {
      if (name.rfind("CD\\", 0) == 0) ExpectFile(store, name, records, days);  // the CD is never written
    }
    if (c.stamp != 0) {
      struct stat st {};
      ASSERT_EQ(::stat(store.path(c.file).c_str(), &st), 0);
      EXPECT_EQ(st.st_mtime, LocalTime(last.date, c.stamp));
    }
  }
}

// A strike that cannot name a folder of its own is refused before any folder is made:
// none below or at 0, none the template rounds onto another strike.
TEST(PriceWriteStrikes, NoFolderForAStrikeThatNamesNone) {
  struct StrikeCase { const char* input; float strike; };
  const StrikeCase cases[] = {{"####0", -100},  {"##0.000", -100}, {"####0", 0},
                              {"####0", 1250.5f}, {"##0.0", 12.25f}, {"####0", std::nanf("")}};
  for (const StrikeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.input << " " << c.strike);
    StoreFixture store;
    DataDirMake("PP11");
    EXPECT_EQ(StrikeFolderName(c.input, c.strike), "");
    PriceWriter w;
    PriceValues v{};
    PriceFlags f{};
    v[1] = 10, f[1] = 1;
    const TukiArrays months = Months().add(20240800, 20240216, c.input).arrays;
    EXPECT_EQ(PriceWrite(w, "PP11", 20240305, 0, months, 1, v, f, c.strike, 1), PriceWriteStatus::BadStrike);
    for (const auto& e : fs::directory_iterator(store.path("HOST\\DATA\\PP11")))
      ADD_FAILURE() << "made " << e.path();
  }
  // Strikes the template shows as they are keep their folders.
  EXPECT_EQ(StrikeFolderName("####0", 1250), "1250");
  EXPECT_EQ(StrikeFolderName("##0.0", 12.5f), "12.5");
  EXPECT_EQ(StrikeFolderName("#,##0", 1250), "1,250");
}

// Consecutive days go through one open file; another month closes it and opens its own.
TEST_F(PriceWriteTest, ConsecutiveDaysKeepOneFileAndAnotherPathReplacesIt) {
  const Months m = Months().add(20240800, 20240216).add(20241000, 20240416);
  PriceWriter w;
  for (int day = 4; day <= 8; ++day) ASSERT_EQ(Store(w, "PP11", m, {20240500 + day, 1, {{4, 100.0f + day, 1}}}).status, PriceWriteStatus::Written);
  EXPECT_EQ(w.openPath, kAugust);
  ASSERT_EQ(Store(w, "PP11", m, {20240508, 2, {{4, 7, 1}}}).status, PriceWriteStatus::Written);
  EXPECT_EQ(w.openPath, "HOST\\DATA\\PP11\\202410.DBF");
  w.close();
  ExpectFile(store_, kAugust, 8 + 3 * 31,
             {{4 + 93, Rec({0, 0, 0, 104})}, {5 + 93, Rec({0, 0, 0, 105})}, {6 + 93, Rec({0, 0, 0, 106})},
              {7 + 93, Rec({0, 0, 0, 107})}, {8 + 93, Rec({0, 0, 0, 108})}});
  ExpectFile(store_, "HOST\\DATA\\PP11\\202410.DBF", 8 + 31, {{8 + 31, Rec({0, 0, 0, 7})}});
}

// A writer kept open merges the next day without reading its last record again or
// asking the file's size, and a day inside the gap it padded itself (a file filled newest
// day first, as the importers do) without reading it; it must store byte for byte what a
// writer opening the file afresh for every call stores, also when another handle (the
// entry window's writer, the chart's year-totals pass) rewrites its last record, grows
// the file or writes a day of that gap in between.
TEST_F(PriceWriteTest, AWriterKeptOpenStoresWhatOneOpenedPerCallStores) {
  struct Step {
    Call call;
    int otherRecord = 0;  // above 0: another handle writes `other` there instead
    PriceRec other{};
  };
  const std::vector<Step> steps = {
      {{20240305, 1, {{1, 100, 1}, {7, 50, 8}}}},
      {{20240305, 1, {{4, 104, 1}, {8, 900, 8}, {9, 20, 8}}}},  // the same day again
      {{20240306, 1, {{1, 101, 1}, {17, 3, 6}}}},
      {{20240306, 1, {{13, 75, 8}}}},
      {{20240308, 1, {{2, 102, 1}}}},  // past a gap
      {{}, 39, Rec({7, 7, 7, 7}, {1, 2000002, 3, 4, 5, 6, 7})},  // the last day rewritten
      {{20240308, 1, {{3, 99, 1}, {13, 75, 8}}}},
      {{}, 45, Rec({9}, {0, 0, 0, 0, 0, 0, 11})},  // the file grown past the writer's end
      {{20240310, 1, {{4, 5, 1}}}},                // now inside the file
      {{20240314, 1, {{4, 6, 1}}}},                // the other handle's day
      {{20240312, 1, {{1, 1, 1}}}},                // an earlier day
      {{20240312, 1, {{1, 2, 1}, {18, 4, 6}}}},
      {{20240401, 1, {{4, 8, 1}}}},
      {{20240420, 1, {{4, 10, 1}}}},               // past a gap: newest day first from here
      {{20240410, 1, {{4, 11, 1}, {7, 30, 8}}}},   // inside the gap
      {{20240410, 1, {{1, 12, 1}}}},               // the same day again
      {{20240415, 1, {{4, 13, 1}}}},
      {{20240405, 1, {{4, 14, 1}}}},               // below the part of the gap still known
      {{}, 75, Rec({3}, {0, 0, 0, 0, 0, 0, 12})},  // another handle writes a day of the gap
      {{20240413, 1, {{4, 15, 1}}}},               // that day
      {{20240414, 1, {{4, 16, 1}}}},
  };
  const auto run = [&](bool keptOpen) {
    fs::remove(store_.path(kAugust));
    PriceWriter w;
    for (const Step& s : steps) {
      if (s.otherRecord > 0) {
        RecordFile other;
        ASSERT_TRUE(other.open(store_.path(kAugust), RecordFile::Mode::ReadWrite, pricerec::Length));
        ASSERT_EQ(other.write(s.otherRecord, PriceRecBytes(s.other)), IoStatus::Ok);
        continue;
      }
      ASSERT_EQ(Store(w, "PP11", August(), s.call).status, PriceWriteStatus::Written);
      if (!keptOpen) w.close();
    }
    EXPECT_TRUE(w.close());
  };
  run(false);
  const std::string perCall = store_.read(kAugust);
  run(true);
  EXPECT_EQ(store_.read(kAugust), perCall);
  // The other handle's days were merged into, not written over.
  ExpectFile(store_, kAugust, 82,
             {{36, Rec({100, 0, 0, 104}, {0, 0, 0, 0, 0, 900, 50})},
              {37, Rec({101}, {0, 3000075, 0, 0, 0, 0, 0})},
              {39, Rec({7, 7, 99, 7}, {1, 2000075, 3, 4, 5, 6, 7})},
              {41, Rec({0, 0, 0, 5})},
              {43, Rec({2}, {0, 0, 0, 4000000, 0, 0, 0})},
              {45, Rec({9, 0, 0, 6}, {0, 0, 0, 0, 0, 0, 11})},
              {63, Rec({0, 0, 0, 8})},
              {67, Rec({0, 0, 0, 14})},
              {72, Rec({12, 0, 0, 11}, {0, 0, 0, 0, 0, 0, 30})},
              {75, Rec({3, 0, 0, 15}, {0, 0, 0, 0, 0, 0, 12})},
              {76, Rec({0, 0, 0, 16})},
              {77, Rec({0, 0, 0, 13})},
              {82, Rec({0, 0, 0, 10})}});
}

// A file that cannot be opened for writing (here its folder is a file) is reported and
// leaves nothing open.
TEST_F(PriceWriteTest, AFileThatCannotBeOpenedIsReported) {
  fs::remove_all(store_.path("HOST\\DATA\\PP11"));
  store_.write("HOST\\DATA\\PP11", "not a folder");
  PriceWriter w;
  EXPECT_EQ(Store(w, "PP11", August(), {20240305, 1, {{1, 1, 1}}}).status, PriceWriteStatus::OpenFailed);
  EXPECT_FALSE(w.isOpen());
  EXPECT_EQ(w.openPath, "");
  EXPECT_EQ(store_.read("HOST\\DATA\\PP11"), "not a folder");
  // The strike folder cannot be made below it either.
  EXPECT_EQ(Store(w, "PP11", August(), {20240305, 1, {{1, 1, 1}}, 0, 1250, 1}).status, PriceWriteStatus::FolderFailed);
}

// A file held read-only (a read-only medium, say) refuses the write: in place and when
// the day lies past its end. Nothing of it changes.
TEST_F(PriceWriteTest, AReadOnlyFileIsReportedAndLeftAsItWas) {
  const std::string before = FileOf(36, {{36, Rec({100}, {1, 2, 3, 4, 5, 6, 7})}});
  store_.write(kAugust, before);
  for (int date : {20240305, 20240320}) {
    PriceWriter w;
    ASSERT_TRUE(w.file.open(store_.path(kAugust), RecordFile::Mode::Read, pricerec::Length));
    w.openPath = kAugust;
    EXPECT_EQ(Store(w, "PP11", August(), {date, 1, {{4, 5, 1}, {7, 70, 8}}}).status, PriceWriteStatus::WriteFailed) << date;
    EXPECT_EQ(store_.read(kAugust), before) << date;
  }
}

// Runs `body` in a child process whose files cannot grow beyond `limit` bytes, as on a
// full disk, and returns the child's PriceWrite status, passed out as its exit code.
PriceWriteStatus WithFileLimit(rlim_t limit, const std::function<PriceWriteStatus()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit rl { limit, limit };
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(static_cast<int>(body()));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return static_cast<PriceWriteStatus>(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

TEST_F(PriceWriteTest, AFullDiskIsReportedAndLeavesNoHalfRecord) {
  const std::string before = FileOf(36, {{36, Rec({100}, {1, 2, 3, 4, 5, 6, 7})}});
  store_.write(kAugust, before);
  // Room for a few more records only: the fifteen empty records before 20 March and the
  // day do not fit.
  const PriceWriteStatus status = WithFileLimit(before.size() + 100, [] {
    PriceWriter w;
    return Store(w, "PP11", August(), {20240320, 1, {{4, 5, 1}}}).status;
  });
  EXPECT_EQ(status, PriceWriteStatus::WriteFailed);
  EXPECT_EQ(store_.read(kAugust), before);
}

TEST_F(PriceWriteTest, AFailedCdCopyLeavesNoLocalFileToHideTheCds) {
  const std::string cd = FileOf(40, {{36, Rec({100})}});
  store_.write("CD\\ZANO\\HOST\\DATA\\PP11\\202408.DBF", cd);
  const PriceWriteStatus status = WithFileLimit(1000, [] {
    PriceWriter w;
    return Store(w, "PP11", August(), {20240305, 1, {{4, 5, 1}}}).status;
  });
  EXPECT_EQ(status, PriceWriteStatus::CdCopyFailed);
  EXPECT_TRUE(fs::is_empty(store_.path("HOST\\DATA\\PP11")));  // no copy, no half copy
  EXPECT_EQ(store_.read("CD\\ZANO\\HOST\\DATA\\PP11\\202408.DBF"), cd);
}

// A file whose name has another letter case on disk is written where it stands, and no
// second file is made beside it.
TEST_F(PriceWriteTest, AFileNamedInAnotherLetterCaseIsWrittenWhereItStands) {
  const char* const lower = "HOST\\DATA\\PP11\\202408.dbf";
  store_.write(lower, FileOf(36, {{36, Rec({100})}}));
  PriceWriter w;
  ASSERT_EQ(Store(w, "PP11", August(), {20240306, 1, {{4, 5, 1}}}).status, PriceWriteStatus::Written);
  EXPECT_TRUE(w.close());
  ExpectFile(store_, lower, 37, {{36, Rec({100})}, {37, Rec({0, 0, 0, 5})}});
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(store_.path("HOST\\DATA\\PP11"))) ++files;
  EXPECT_EQ(files, 1);
}

// A day whose write meets a failing disk leaves the folder as it was: a file the writer
// made for it is taken away again, one that stood (empty or not) keeps every byte. Each
// file operation of the call fails in turn, as each kind of fault, until one meets none.
TEST_F(PriceWriteTest, AFailedWriteLeavesTheFolderAsItWas) {
  struct Before {
    const char* name;
    std::optional<std::string> bytes;
  };
  const Before befores[] = {{"no file", std::nullopt},
                            {"an empty file", std::string()},
                            {"a file of 36 days", FileOf(36, {{36, Rec({100})}})}};
  // 20 March is record 51: past the end of every file above.
  const std::map<int, PriceRec> day{{36, Rec({100})}, {51, Rec({0, 0, 0, 5})}};
  for (const Before& b : befores)
    for (const FileFault fault : {FileFault::Eio, FileFault::Enospc, FileFault::Short})
      for (long nth = 1; nth < 50; ++nth) {
        SCOPED_TRACE(testing::Message() << b.name << ", fault " << static_cast<int>(fault) << " at " << nth);
        fs::remove(store_.path(kAugust));
        if (b.bytes) store_.write(kAugust, *b.bytes);
        PriceWriter w;
        ArmFileFault(store_.root(), nth, fault);
        const PriceWriteStatus status = Store(w, "PP11", August(), {20240320, 1, {{4, 5, 1}}}).status;
        const FileFaultReport seen = DisarmFileFault();
        w.close();
        if (status >= PriceWriteStatus::BadArgument) {
          EXPECT_TRUE(seen.fired);
          EXPECT_EQ(fs::exists(store_.path(kAugust)), b.bytes.has_value());
          if (b.bytes) EXPECT_EQ(store_.read(kAugust), *b.bytes);
        } else {
          EXPECT_EQ(status, PriceWriteStatus::Written);
          ExpectFile(store_, kAugust, 51, b.bytes && !b.bytes->empty() ? day : std::map<int, PriceRec>{{51, day.at(51)}});
        }
        if (!seen.fired) break;
      }
}

TEST(PriceRecTest, FieldsSitAtTheirOffsetsAndClearEmptiesAll) {
  PriceRec r = Rec({1.5f, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16, 17});
  const std::string bytes = PriceRecBytes(r);
  ASSERT_EQ(bytes.size(), 52u);
  EXPECT_EQ(field::getF32(bytes, 0), 1.5f);
  EXPECT_EQ(field::getF32(bytes, 20), 6.0f);
  const std::vector<std::pair<std::size_t, std::int32_t>> counts = {
      {pricerec::Tenbai, 11},   {pricerec::JikoUri, 12},  {pricerec::Kaimodoshi, 13}, {pricerec::JikoKai, 14},
      {pricerec::Katadate, 15}, {pricerec::Torikumi, 16}, {pricerec::Dekidaka, 17}};
  for (const auto& [at, want] : counts) EXPECT_EQ(field::getI32(bytes, at), want) << at;
  EXPECT_EQ(PriceRecRead(bytes), r);
  PriceRecClear(r);
  EXPECT_EQ(PriceRecBytes(r), std::string(52, '\0'));
}

// The year-file record of a day from the records of its months.
TEST(YearTotalsTest, StandardPricesSumsOverMonthsAndTheFirmCountsKept) {
  constexpr std::int32_t M = pricerec::ShopUnit;
  const PriceRec near = Rec({100, 110, 90, 105}, {1, 3, 2, 4, 5, 60, 70});
  const PriceRec far = Rec({200, 210, 190, 205}, {10, 2 * M + 30, 20, 40, 50, 600, 700});
  // A slot holding old totals and the firm counts its importer stored (売店 7, 買店 9).
  const PriceRec held = Rec({1, 1, 1, 1}, {99, 7 * M + 99, 99, 9 * M + 99, 99, 99, 99});
  const struct {
    const char* name;
    std::vector<PriceRec> months;
    bool farthest;
    PriceRec want;
  } cases[] = {
      {"先限 prices", {near, far}, true, Rec({200, 210, 190, 205}, {11, 7 * M + 33, 22, 9 * M + 44, 55, 660, 770})},
      {"当限 prices", {near, far}, false, Rec({100, 110, 90, 105}, {11, 7 * M + 33, 22, 9 * M + 44, 55, 660, 770})},
      {"one month", {far}, false, Rec({200, 210, 190, 205}, {10, 7 * M + 30, 20, 9 * M + 40, 50, 600, 700})},
      {"no months keeps the slot", {}, true, held},
      // Past the 32-bit fields the sums stop at their limits.
      {"sums past 2^31",
       {Rec({5}, {0, 0, 0, 0, 0, 2000000000, 2000000000}), Rec({6}, {0, 0, 0, 0, 0, 2000000000, -2000000000})},
       true,
       Rec({6}, {0, 7 * M, 0, 9 * M, 0, 2147483647, 0})},
  };
  for (const auto& c : cases) EXPECT_EQ(YearTotalsRec(held, c.months, c.farthest), c.want) << c.name;
}

// The one writer of a year slot: the slot as the rule makes it of the day's months, the
// firm counts a source gives taking the place of those held; a day without every month,
// or firm counts past their field, leaves the slot as it was.
TEST_F(PriceWriteTest, AYearSlotIsTheRuleOverTheDaysMonths) {
  constexpr std::int32_t M = pricerec::ShopUnit;
  const PriceRec near = Rec({100, 110, 90, 105}, {1, 3, 2, 4, 5, 60, 70});
  const PriceRec far = Rec({200, 210, 190, 205}, {10, 30, 20, 40, 50, 600, 700});
  const PriceRec held = Rec({1, 1, 1, 1}, {99, 7 * M + 99, 99, 9 * M + 99, 99, 99, 99});
  const struct {
    const char* name;
    std::vector<PriceRec> months;
    bool farthest;
    YearShops shops;
    PriceWriteStatus status;
    PriceRec want;  // 5 March 2024, slot 67
  } cases[] = {
      {"先限 with the firm counts held", {near, far}, true, {}, PriceWriteStatus::Written,
       Rec({200, 210, 190, 205}, {11, 7 * M + 33, 22, 9 * M + 44, 55, 660, 770})},
      {"当限 with firm counts given", {near, far}, false, {3, 0}, PriceWriteStatus::Written,
       Rec({100, 110, 90, 105}, {11, 3 * M + 33, 22, 44, 55, 660, 770})},
      {"a month missing", {far}, true, {3, 4}, PriceWriteStatus::Incomplete, held},
      {"a firm count past its field", {near, far}, true, {2148, -1}, PriceWriteStatus::Overflow, held},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_.write("HOST\\DATA\\PP11\\2024_0.DBF", FileOf(67, {{67, held}}));
    PriceWriter w;
    EXPECT_EQ(YearSlotWrite(w, "PP11", 20240305, 0, c.months, 2, c.farthest, c.shops), c.status);
    w.close();
    EXPECT_EQ(store_.read("HOST\\DATA\\PP11\\2024_0.DBF"), FileOf(67, {{67, c.want}}));
  }
  // A slot past the end of the file: the gap is filled with empty records.
  fs::remove(store_.path("HOST\\DATA\\PP11\\2024_0.DBF"));
  PriceWriter w;
  EXPECT_EQ(YearSlotWrite(w, "PP11", 20240305, 0, {near, far}, 2, true), PriceWriteStatus::Written);
  w.close();
  EXPECT_EQ(store_.read("HOST\\DATA\\PP11\\2024_0.DBF"),
            FileOf(67, {{67, Rec({200, 210, 190, 205}, {11, 33, 22, 44, 55, 660, 770})}}));
}

}  // namespace
