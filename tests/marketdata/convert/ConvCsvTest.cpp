// The exchange CSV importer: a small file of every layout in, the stored records out.
#include "ConvTestContext.h"
#include "convert/ConvCsv.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "SysFile.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/Calendar.h"
#include "master/ConvDef.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;
using zano::test::CodeEntry;
using zano::test::MonthEntry;
using zano::test::StoreFixture;

namespace {

namespace fs = std::filesystem;

// Contract months trading through March 2005 (first trading day 4 January), and two
// products with their own lists.
const std::vector<MonthEntry> kSpring = {
    {20050400, 20050104, 20050425}, {20050600, 20050104, 20050624}, {20050800, 20050104, 20050825}};
// The months open on 1 October 2004, before the year turns, so a row of 1 December 2004 falls on a
// trading day of 200506 and can be refused only by the rule for FR11 before 2005.
const std::vector<MonthEntry> kRubber = {{20050600, 20041001, 20050624}};
// One month on each side of the century, so that the yymm values 9912 and 0503 of layout 4 both
// have a month to land in.
const std::vector<MonthEntry> kAzukiOld = {{19991200, 19990104, 19991224}, {20050300, 20050104, 20050325}};

// Bimonthly months, each listed on the 16th of its month a year before and trading to the
// end of the month before it: six months trade on every day of 2025.
std::vector<MonthEntry> Rolling() {
  // The first entry is {20250200, 20240216, 20250131}. The month number starts at 2, so m - 1
  // never drops below 1 and the end date stays in the same year.
  std::vector<MonthEntry> months;
  for (int y = 2025; y <= 2026; ++y)
    for (int m = 2; m <= 12; m += 2)
      months.push_back({y * 10000 + m * 100, (y - 1) * 10000 + m * 100 + 16, y * 10000 + (m - 1) * 100 + MonthDays(y, m - 1)});
  return months;
}

// Each test gets its own store, definition tables and recording context. SetUp writes the master,
// the month lists and the conversion definitions before it loads any of them; a test then imports
// lines through Convert and reads the result back with Stored, from the files themselves and not
// from the importer's state.
class ConvCsvTest : public testing::Test {
 protected:
  // The files must be on disk before the two loads at the end. Those use ASSERT, so a store that
  // does not load ends the test here and its body does not run against half-filled tables.
  void SetUp() override {
    // The product code also serves as the name, and one input format is passed for both format
    // arguments. FR11 and GR04 override it with one decimal place because their test prices need
    // it.
    const auto futures = [](const char* kind, const char* code, const char* input = "####0") {
      return CodeEntry::Product(kind, code, code, input, input);
    };
    // An option differs from a future of class 1 only in its trade field.
    const auto option = [&](const char* code) {
      CodeEntry e = futures("1", code);
      e.trade = "2";
      return e;
    };
    // The 400 passed at the end is the count that CodeTableLoad has to return below; change both
    // together.
    fx.writeMaster({futures("1", "PP11"), option("TA11"), option("TA12"), futures("1", "FR11", "###0.0"),
                    futures("2", "TX12"), futures("2", "TX13"), futures("2", "TX14"), futures("2", "GR01"),
                    futures("2", "GR04", "####0.0"), futures("A", "SI10"), option("TB41"), option("TB42"),
                    CodeEntry::Product("4", "2914", "JT"), futures("1", "PP13")},
                   400);
    for (const char* code : {"PP11", "TA11", "TA12", "TX12", "TX13", "TX14", "GR01", "SI10", "TB41", "TB42"})
      fx.writeMonths(code, kSpring);
    fx.writeMonths("FR11", kRubber);
    fx.writeMonths("GR04", kAzukiOld);
    fx.writeMonths("PP13", Rolling());
    // GOLD is the key of three products, and the number after it tells them apart: 0 for the
    // futures PP11, 2 for the calls TA11, 1 for the puts TA12. TB41 and TB42 follow the same
    // numbering. The key of GR01 includes the closing double quote, since layout 5 delivers its
    // fields quoted.
    fx.writeConvDef({"* I", "PP13=PLAT,0", "PP11=GOLD,0", "TA11=GOLD,2", "TA12=GOLD,1", "FR11=RUBBER,0", "TX12=Sd,0", "TX13=Cd,0",
                     "TX14=Isd,0", "GR01=Azuki\",0", "GR04=01,,0", "SI10=11,,0", "TB41=92,,2", "TB42=91,,1"});
    ASSERT_EQ(CodeTableLoad(false), 400);
    ASSERT_GT(ConvDefRead(tables), 10);
  }

  // Writes the file (CR LF line ends, the last one only with `finalEnd`) and converts it.
  int Convert(const std::string& name, const std::vector<std::string>& lines, int newest = 20050331,
              int oldest = 20050101, bool exitBeyond = false, bool finalEnd = true) {
    // Note the argument order: newest comes before oldest, the same way round as in ConvCsv, and
    // swapping them would still compile.
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) bytes += lines[i] + (i + 1 < lines.size() || finalEnd ? "\r\n" : "");
    fx.write(name, bytes);
    // A fresh writer for each call, closed before returning, so the checks read files that no
    // writer of this helper still holds and no open file carries over into the next import.
    PriceWriter writer;
    const int layout = zano::ConvCsv(context, writer, name, newest, oldest, tables, exitBeyond);
    writer.close();
    return layout;
  }

  // The stored record of `date` in a price file whose first month is that of
  // `firstDay`; empty when the file or the record is missing.
  PriceRec Stored(const std::string& file, int date, int firstDay) const {
    const std::string bytes = fx.read(file);
    // Record numbers start at 1. For 20050301 in a file whose first day is 20050104 the number is
    // 63, so the record begins at byte 62 * Length. The date must give a number of at least 1,
    // because 0 would make the substr offset wrap round.
    const auto r = static_cast<std::size_t>(PriceRecordNumber(date, firstDay));
    // A file that ends before the record gives the same empty result as a record of zeros, so a
    // test that needs to know whether a file exists has to ask for that separately.
    if (bytes.size() < r * pricerec::Length) return {};
    return PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
  }

  StoreFixture fx;
  // Filled once in SetUp by ConvDefRead and handed to every import of the test.
  ConvDefTables tables;
  // Collects the labels and log lines of an import, and can cancel it through cancelAfter. It
  // lives for the whole test, so labels and log lines from several imports of one test gather here
  // unless cleared.
  RecordingContext context;
};

// Price is used from index 1, so the six arguments go to Price[1] to Price[6] and Price[0] keeps
// its default. Rec({10, 12, 9, 11.5, 0, 0}, 5, 50) has 10 in Price[1], 11.5 in Price[4], a volume
// of 5 and an open interest of 50.
PriceRec Rec(std::array<float, 6> prices, std::int32_t volume = 0, std::int32_t openInterest = 0) {
  PriceRec r;
  for (std::size_t i = 0; i < 6; ++i) r.Price[i + 1] = prices[i];
  r.Dekidaka = volume;
  r.Torikumi = openInterest;
  return r;
}

// A line padded with blanks to the width that marks layouts 4 (72) and 42 (132).
std::string Padded(std::string line, std::size_t width) {
  // resize would also cut a longer line, so the width has to be at least the length of the text.
  line.resize(width, ' ');
  return line;
}

// The six contract prices become Price[1] to Price[6] in order. Volume and open_int are the 11th
// and 12th columns; the sett_price between them and the prices is 0 in every row of these tests.
const std::string kHead1 =
    "yr_mo_dy,contract,contract_month,contract_price_m1,contract_price_m2,contract_price_m3,contract_price_a1,"
    "contract_price_a2,contract_price_a3,sett_price,volume,open_int,net_position";
// The stored close comes from sett_price and not from close_price: a row ending
// 10,12,9,11,11.5,5,50 is stored as 10, 12, 9, 11.5 with volume 5 and open interest 50.
const std::string kHead2 =
    "yr_mo_dy,contract,put_call,contract_month,strike_price,opening_price,high,low,close_price,sett_price,volume,"
    "open_int";
// Four pairs of price and volume. The prices go to Price[1], [2], [4] and [5], leaving [3] and [6]
// at 0, and the volumes are added up: 1 + 2 + 3 + 4 gives the 10 expected below. A row that stops
// after its second price keeps what it has, with volume 1.
const std::string kHead3 =
    "date,contract_month,price_s1,volume_s1,price_s2,volume_s2,price_s3,volume_s3,price_s4,volume_s4,open_int";
const std::string kHead5 =
    "\"Date\",\"Commodity\",\"D_Month\",\"M1_Session\",\"M2_Session\",\"M3_Session\",\"A1_Session\","
    "\"A2_Session\",\"A3_Session\",\"Total_Vol\"";

// firstDay is what fixes the record's position: the first trading day of the contract for a month
// file, 1 January for a year file such as 2005_0.DBF. A wrong one would read another day's record.
struct Expect {
  std::string file;
  int date;
  int firstDay;
  PriceRec rec;
};

// The last four members have defaults, so a case may stop after label1. They are filled by
// position: the layout 2 case must spell out the range and the exit flag only to reach finalEnd.
struct Case {
  const char* what;
  std::string name;  // the file's system name
  std::vector<std::string> lines;
  int layout;
  std::vector<Expect> stored;        // records read back (an empty record: not stored)
  std::vector<std::string> absent;   // files that must not exist
  std::string label1;                // the product line shown last
  int newest = 20050331;
  int oldest = 20050101;
  bool exitBeyond = false;
  bool finalEnd = true;
};

// The expected values rest on the importer taking the rows from the end of the file to its start.
// That is why the label shown last belongs to the first row (SI10 in layout 42, TA11 in layout 2),
// and why the exit case stores 1 March, its last line, but not 3 March, its first.
std::vector<Case> Cases() {
  // Title line of the layout 8 put file, whose rows are expected in TB42; the futures title next
  // to it goes with SI10.
  const std::string put = "\"日経２２５オプション取引　プットオプション\""_sj;
  const std::string futures = "\"日経２２５先物取引\""_sj;
  // The heading of layout 9, whose rows name the stock by its code and carry no contract month.
  const std::string stockHead =
      "\"取引年月日\",\"銘柄コード\",\"銘柄名\",\"始値\",\"高値\",\"安値\",\"終値\",\"出来高\""_sj;
  // The year is counted in the Japanese era: 17 + 1988 = 2005, so this month is stored in
  // 200506.DBF.
  const std::string june = "17年06月"_sj;
  // The order of the cases matters, because all of them run against one store that is not emptied
  // in between. The exit case expects 20050303 of 200504 to be empty, and the case after it stores
  // that very day; swapped, the first would fail. A new case must not write a day that a later
  // case expects to find empty.
  return {
      {"layout 1: each month, then the year slot of the farthest month's prices and all volumes; a day "
       "without a row of its farthest month takes that month's empty record",
       "IMPORT\\GOLD.CSV",
       {kHead1, "20050228,GOLD,200504,1,2,3,4,5,6,0,1,100,0", "20050228,GOLD,200506,1,2,3,4,5,6,0,2,200,0",
        "20050301,GOLD,200504,100,101,102,103,104,105,0,10,1000,0",
        "20050301,GOLD,200506,200,201,202,203,204,205,0,20,2000,0",
        "20050301,GOLD,200508,300,301,302,303,304,305,0,30,3000,0"},
       1,
       {{"HOST\\DATA\\PP11\\200504.DBF", 20050301, 20050104, Rec({100, 101, 102, 103, 104, 105}, 10, 1000)},
        {"HOST\\DATA\\PP11\\200506.DBF", 20050301, 20050104, Rec({200, 201, 202, 203, 204, 205}, 20, 2000)},
        {"HOST\\DATA\\PP11\\200508.DBF", 20050301, 20050104, Rec({300, 301, 302, 303, 304, 305}, 30, 3000)},
        {"HOST\\DATA\\PP11\\2005_0.DBF", 20050301, 20050101, Rec({300, 301, 302, 303, 304, 305}, 60, 6000)},
        {"HOST\\DATA\\PP11\\200506.DBF", 20050228, 20050104, Rec({1, 2, 3, 4, 5, 6}, 2, 200)},
        {"HOST\\DATA\\PP11\\2005_0.DBF", 20050228, 20050101, Rec({0, 0, 0, 0, 0, 0}, 3, 300)}},
       {},
       "(PP11)"},
      {"layout 2: C a call (sub-kind 2), P a put (sub-kind 1), each under its strike; the last line keeps its "
       "last character without a line end",
       "IMPORT\\OPT.CSV",
       {kHead2, "20050301,GOLD,C,200506,5000,10,12,9,11,11.5,5,50", "20050301,GOLD,P,200506,5000,20,22,19,21,21.5,6,60"},
       2,
       {{"HOST\\DATA\\TA11\\5000\\200506.DBF", 20050301, 20050104, Rec({10, 12, 9, 11.5, 0, 0}, 5, 50)},
        {"HOST\\DATA\\TA12\\5000\\200506.DBF", 20050301, 20050104, Rec({20, 22, 19, 21.5, 0, 0}, 6, 60)}},
       {"HOST\\DATA\\TA11\\2005_0.DBF"},
       "(TA11)",
       20050331,
       20050101,
       false,
       false},
      {"layout 3: the file name holding Isd names the product, not the folder holding Pd",
       "IMPORT\\Pd\\Isd0503.CSV",
       {kHead3, "20050301,200506,100,1,110,2,120,3,130,4,555", "20050302,200506,100,1,110"},
       3,
       {{"HOST\\DATA\\TX14\\200506.DBF", 20050301, 20050104, Rec({100, 110, 0, 120, 130, 0}, 10, 555)},
        {"HOST\\DATA\\TX14\\200506.DBF", 20050302, 20050104, Rec({100, 110, 0, 0, 0, 0}, 1, 0)}},
       {},
       "(TX14)"},
      {"layout 4: yymm by the two-digit rule, prices in tenths; days of one month have no year slot",
       "IMPORT\\AZUKI.TXT",
       {Padded("20050301,01,0503,12345,12400,12300,0,12350,0,120,3400", 72),
        Padded("19991201,01,9912,10000,10010,9990,0,10005,0,50,600", 72)},
       4,
       {{"HOST\\DATA\\GR04\\200503.DBF", 20050301, 20050104, Rec({1234.5f, 1240, 1230, 1235, 0, 0}, 120, 3400)},
        {"HOST\\DATA\\GR04\\199912.DBF", 19991201, 19990104, Rec({1000, 1001, 999, 1000.5f, 0, 0}, 50, 600)}},
       {"HOST\\DATA\\GR04\\2005_0.DBF", "HOST\\DATA\\GR04\\1999_0.DBF"},
       "(GR04)",
       20050331,
       19990101},
      {"layout 5: quoted fields, the key followed by a double quote, no open interest",
       "IMPORT\\AZUKI5.CSV",
       {kHead5, "\"2005/03/01\",\"Azuki\",\"200506\",\"100\",\"101\",\"102\",\"103\",\"104\",\"105\",\"77\""},
       5,
       {{"HOST\\DATA\\GR01\\200506.DBF", 20050301, 20050104, Rec({100, 101, 102, 103, 104, 105}, 77, 0)}},
       {},
       "(GR01)"},
      {"layout 42: series 1 futures by symbol, 2 calls, 3 puts",
       "IMPORT\\OSAKA.TXT",
       {Padded("20050301,1,11,200506,0,11500,11600,11400,0,11550,0,900,8000", 132),
        Padded("20050301,2,00,200506,11500,50,55,45,0,52,0,30,400", 132),
        Padded("20050301,3,00,200506,11500,60,65,55,0,62,0,40,500", 132)},
       42,
       {{"HOST\\DATA\\SI10\\200506.DBF", 20050301, 20050104, Rec({11500, 11600, 11400, 11550, 0, 0}, 900, 8000)},
        {"HOST\\DATA\\TB41\\11500\\200506.DBF", 20050301, 20050104, Rec({50, 55, 45, 52, 0, 0}, 30, 400)},
        {"HOST\\DATA\\TB42\\11500\\200506.DBF", 20050301, 20050104, Rec({60, 65, 55, 62, 0, 0}, 40, 500)}},
       {},
       "(SI10)"},
      {"layout 8: a put file dated by its name with a dash; a row without 年 is skipped",
       "IMPORT\\PAGE0802-050315.CSV",
       {put, "line 2", "line 3", "\"" + june + "\",P,11500,a,b,100,110,90,105,c,d,40,e,f,700",
        "\"1706\",P,11000,a,b,1,1,1,1,c,d,1,e,f,1"},
       8,
       {{"HOST\\DATA\\TB42\\11500\\200506.DBF", 20050315, 20050104, Rec({100, 110, 90, 105, 0, 0}, 40, 700)}},
       {"HOST\\DATA\\TB42\\11000"},
       "(TB42)"},
      {"layout 8: a futures file dated by its name without a dash",
       "IMPORT\\PAGE0801050315.CSV",
       {futures, "", "x", june + ",a,b,c,11500,11600,11400,11550,d,e,900,f,8000"},
       8,
       {{"HOST\\DATA\\SI10\\200506.DBF", 20050315, 20050104, Rec({11500, 11600, 11400, 11550, 0, 0}, 900, 8000)}},
       {},
       "(SI10)"},
      {"layout 9: every row whatever the range, each year in its own file",
       "IMPORT\\STOCK.CSV",
       {stockHead, "\"2004/12/30\",\"2914\",\"" + "日本たばこ産業"_sj + "\",100,110,90,105,5000",
        "\"2005/01/04\",\"2914\",\"JT\",200,210,190,205,6000"},
       9,
       {{"HOST\\CORP\\2000\\29142004.DBF", 20041230, 20040101, Rec({100, 110, 90, 105, 0, 0}, 5000)},
        {"HOST\\CORP\\2000\\29142005.DBF", 20050104, 20050101, Rec({200, 210, 190, 205, 0, 0}, 6000)}},
       {},
       "(2914)JT",
       20200102,
       20200101},
      {"a row outside the range is skipped and the next row of its product is still found",
       "IMPORT\\RANGE.CSV",
       {kHead1, "20050301,GOLD,200504,100,101,102,103,104,105,0,10,1000,0",
        "20050302,GOLD,200504,1,1,1,1,1,1,0,1,1,0"},
       1,
       {{"HOST\\DATA\\PP11\\200504.DBF", 20050301, 20050104, Rec({100, 101, 102, 103, 104, 105}, 10, 1000)},
        {"HOST\\DATA\\PP11\\200504.DBF", 20050302, 20050104, {}}},
       {},
       "(PP11)",
       20050301},
      {"FR11 before 2005 is skipped, from 2005 on stored",
       "IMPORT\\RUBBER.CSV",
       {kHead1, "20041201,RUBBER,200506,150,151,152,153,0,0,0,7,70,0",
        "20050301,RUBBER,200506,160,161,162,163,0,0,0,8,80,0"},
       1,
       {{"HOST\\DATA\\FR11\\200506.DBF", 20050301, 20041001, Rec({160, 161, 162, 163, 0, 0}, 8, 80)},
        {"HOST\\DATA\\FR11\\200506.DBF", 20041201, 20041001, {}}},
       {},
       "(FR11)",
       20050331,
       20040101},
      {"a month the product lacks rejects its row only",
       "IMPORT\\MISSING.CSV",
       {kHead1, "20050301,GOLD,200506,200,201,202,203,204,205,0,20,2000,0",
        "20050301,GOLD,200507,9,9,9,9,9,9,0,9,9,0"},
       1,
       {{"HOST\\DATA\\PP11\\200506.DBF", 20050301, 20050104, Rec({200, 201, 202, 203, 204, 205}, 20, 2000)}},
       {"HOST\\DATA\\PP11\\200507.DBF"},
       "(PP11)"},
      {"with the exit flag the first row older than the range ends the file",
       "IMPORT\\EXIT.CSV",
       {kHead1, "20050303,GOLD,200504,3,3,3,3,3,3,0,3,3,0", "20041230,GOLD,200504,2,2,2,2,2,2,0,2,2,0",
        "20050301,GOLD,200504,1,1,1,1,1,1,0,1,1,0"},
       1,
       {{"HOST\\DATA\\PP11\\200504.DBF", 20050301, 20050104, Rec({1, 1, 1, 1, 1, 1}, 1, 1)},
        {"HOST\\DATA\\PP11\\200504.DBF", 20050303, 20050104, {}}},
       {},
       "(PP11)",
       20050331,
       20050101,
       true},
      {"without the exit flag an older row is only passed over",
       "IMPORT\\NOEXIT.CSV",
       {kHead1, "20050303,GOLD,200504,3,3,3,3,3,3,0,3,3,0", "20041230,GOLD,200504,2,2,2,2,2,2,0,2,2,0",
        "20050301,GOLD,200504,1,1,1,1,1,1,0,1,1,0"},
       1,
       {{"HOST\\DATA\\PP11\\200504.DBF", 20050301, 20050104, Rec({1, 1, 1, 1, 1, 1}, 1, 1)},
        {"HOST\\DATA\\PP11\\200504.DBF", 20050303, 20050104, Rec({3, 3, 3, 3, 3, 3}, 3, 3)}},
       {},
       "(PP11)"},
      {"a file of no known layout converts nothing", "IMPORT\\OTHER.CSV", {"a,b,c", "1,2,3"}, 0, {}, {}, ""},
  };
}

// One store serves the whole table, so a case adds to what earlier ones stored. The trace names
// the case in any failure message.
TEST_F(ConvCsvTest, StoresEveryLayoutAndItsEdgeCases) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Without this, a label left by the previous case could pass for one this case should have
    // shown.
    context.labels.clear();
    EXPECT_EQ(Convert(c.name, c.lines, c.newest, c.oldest, c.exitBeyond, c.finalEnd), c.layout);
    for (const Expect& e : c.stored)
      EXPECT_EQ(Stored(e.file, e.date, e.firstDay), e.rec) << e.file << " " << e.date;
    for (const std::string& f : c.absent) EXPECT_FALSE(fs::exists(fx.path(f))) << f;
    // Only the beginning is compared, as the label may go on after the code. An empty label1
    // therefore matches any text, as in the case of the unknown layout.
    EXPECT_EQ(context.labels[1].substr(0, c.label1.size()), c.label1);
    EXPECT_TRUE(context.log.empty());
  }
}

// The two parts of a record behave differently when a row breaks off: prices it lacks are stored
// as 0, while the volume and open interest it lacks keep their stored values.
TEST_F(ConvCsvTest, ShortRowLeavesTheStoredVolumeAndOpenInterest) {
  PriceRec before = Rec({1, 2, 3, 4, 0, 0}, 77, 88);
  // 62 empty records put the prepared one at number 63, the place Stored computes for 20050301.
  std::string bytes(62 * pricerec::Length, '\0');
  bytes += PriceRecBytes(before);  // record 63: 1 March
  fx.write("HOST\\DATA\\GR04\\200503.DBF", bytes);
  // The first row is there to give the file the width that marks layout 4. The second is the one
  // under test and ends after its first price.
  EXPECT_EQ(Convert("IMPORT\\SHORT.TXT", {Padded("20050228,01,0503,12345,12400,12300,0,12350,0,120,3400", 72),
                                           "20050301,01,0503,12345"},
                    20050331, 20050101),
            4);
  // 12345 in tenths is 1234.5. The old prices 2, 3 and 4 are gone, while 77 and 88 remain.
  EXPECT_EQ(Stored("HOST\\DATA\\GR04\\200503.DBF", 20050301, 20050104), Rec({1234.5f, 0, 0, 0, 0, 0}, 77, 88));
}

// A refusal concerns one file only: the April month of the same day is still stored and the layout
// is still returned, while both June days end up in the report.
TEST_F(ConvCsvTest, RefusedDaysAreReportedInConvErr) {
  // A folder of that name makes the opening of the June file fail however the permissions are set.
  fs::create_directories(fx.path("HOST\\DATA\\PP11\\200506.DBF"));  // a folder where the file belongs
  EXPECT_EQ(Convert("IMPORT\\GOLD.CSV", {kHead1, "20050301,GOLD,200504,100,101,102,103,104,105,0,10,1000,0",
                                         "20050301,GOLD,200506,200,201,202,203,204,205,0,20,2000,0",
                                         "20050302,GOLD,200506,200,201,202,203,204,205,0,20,2000,0"}),
            1);
  EXPECT_EQ(Stored("HOST\\DATA\\PP11\\200504.DBF", 20050301, 20050104), Rec({100, 101, 102, 103, 104, 105}, 10, 1000));
  // The report is headed by the code and the yymmdd of the first refused day, here 050302, since
  // the last row is read first. The list of days follows in the same reading order, 20050302
  // before 20050301.
  const std::string err = fx.read("CONV.ERR");
  EXPECT_NE(err.find("[PP11]050302"), std::string::npos) << err;
  EXPECT_NE(err.find("IMPORT\\GOLD.CSV"), std::string::npos);
  EXPECT_NE(err.find(PriceWriteStatusText(PriceWriteStatus::OpenFailed)), std::string::npos);
  EXPECT_NE(err.find("20050302 20050301"), std::string::npos);
  EXPECT_FALSE(context.log.empty());
}

// Exchanges list a day's months nearest first, but a file listing them farthest first
// (or in any order) must store the same days and the same year totals.
TEST_F(ConvCsvTest, TheOrderOfADaysMonthsDoesNotChangeTheStore) {
  const std::vector<std::string> day1 = {"20050301,GOLD,200504,100,101,102,103,104,105,0,10,1000,0",
                                         "20050301,GOLD,200506,200,201,202,203,204,205,0,20,2000,0",
                                         "20050301,GOLD,200508,300,301,302,303,304,305,0,30,3000,0"};
  const std::vector<std::string> day2 = {"20050302,GOLD,200504,110,111,112,113,114,115,0,11,1100,0",
                                         "20050302,GOLD,200506,210,211,212,213,214,215,0,21,2100,0",
                                         "20050302,GOLD,200508,310,311,312,313,314,315,0,31,3100,0"};
  // Builds the file with both days changed in the same way. With both flags set the months 04, 06,
  // 08 are first reversed to 08, 06, 04 and then swapped to 06, 08, 04, which puts the farthest
  // month in the middle.
  const auto file = [&](bool farthestFirst, bool mixed) {
    std::vector<std::string> lines = {kHead1};
    for (const auto* day : {&day1, &day2}) {
      std::vector<std::string> d = *day;
      if (farthestFirst) std::reverse(d.begin(), d.end());
      if (mixed) std::swap(d[0], d[1]);
      lines.insert(lines.end(), d.begin(), d.end());
    }
    return lines;
  };
  const fs::path folder = fx.path("HOST\\DATA\\PP11");
  std::map<std::string, std::string> first;
  for (const auto& [farthestFirst, mixed] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(testing::Message() << "farthest first " << farthestFirst << ", mixed " << mixed);
    // Each order has to start from nothing. Records left by the previous order would be merged
    // with the new ones and could hide a value that this order loses.
    fs::remove_all(folder);
    ASSERT_EQ(Convert("IMPORT\\GOLD.CSV", file(farthestFirst, mixed)), 1);
    EXPECT_EQ(Stored("HOST\\DATA\\PP11\\2005_0.DBF", 20050301, 20050101),
              Rec({300, 301, 302, 303, 304, 305}, 60, 6000));
    // The prices are those of 200508, the farthest month. The volume is 11 + 21 + 31 = 63 and the
    // open interest 1100 + 2100 + 3100 = 6300.
    EXPECT_EQ(Stored("HOST\\DATA\\PP11\\2005_0.DBF", 20050302, 20050101),
              Rec({310, 311, 312, 313, 314, 315}, 63, 6300));
    const auto files = filesUnder(folder);
    // The first order supplies the reference, so its own comparison cannot fail; the two year slot
    // checks above are what hold it to known numbers.
    if (first.empty()) first = files;
    EXPECT_EQ(files, first);
  }
  // Guards against a reference that is empty or lacks a file, which every order could match.
  EXPECT_EQ(first.size(), 4u);  // three months and the year file
}

// A year of PP13 as the exchange publishes it: every weekday of 2025, each of its five
// or six months with prices, volume and open interest of its own.
struct PlatRow {
  // The month is kept in the form of MonthEntry, such as 20250200, while the text line carries
  // 202502. The place and the farthest flag let the tests rearrange rows and compute the expected
  // slot without parsing the line.
  int date;
  std::int32_t month;
  int place;  // 1 the nearest month of the day, 2 .. the farther ones
  bool farthest;
  std::string line;
};

std::vector<std::vector<PlatRow>> PlatDays() {
  std::vector<std::vector<PlatRow>> days;
  // The step goes through the serial day number, because adding 1 to the date itself would turn
  // 20250131 into 20250132.
  for (int d = 20250101; d <= 20251231; d = SerialToDate(DateToSerial(d) + 1)) {
    // The weekend days are numbered 0 and 6, the two values divisible by 6. Skipping them leaves
    // 261 days of 2025.
    if (WeekDay(DateYear(d), DateMonth(d), DateDay(d)) % 6 == 0) continue;
    std::vector<PlatRow>& day = days.emplace_back();
    for (const MonthEntry& m : Rolling()) {
      // Month 202502 ends on 20250131 and 202602 starts on 20250216, so five months trade between
      // those dates; other two-month turns leave the same kind of gap.
      if (d < m.top || d > m.end) continue;
      // Months of one day start 7 apart and each uses six consecutive prices, so no two of them
      // share a price and a slot filled from the wrong month shows.
      const int p = 4000 + d % 1000 + 7 * static_cast<int>(day.size());
      // The volume lies between 1 and 97 and the open interest between 1000 and 5999. Neither is
      // ever 0, so a month left out of a sum always changes it.
      const int volume = 1 + (d + m.month / 100) % 97, interest = 1000 + (3 * d + m.month / 100) % 5000;
      std::string line = std::to_string(d) + ",PLAT," + std::to_string(m.month / 100);
      for (int i = 0; i < 6; ++i) line += "," + std::to_string(p + i);
      // For 2 January and its nearest month the line is
      // 20250102,PLAT,202502,4102,4103,4104,4105,4106,4107,0,58,3808,0.
      line += ",0," + std::to_string(volume) + "," + std::to_string(interest) + ",0";
      day.push_back({d, m.month, static_cast<int>(day.size()) + 1, false, line});
    }
    // Only after the loop is it known which month is the last. Rolling lists the months in
    // ascending order, so that one is the farthest.
    day.back().farthest = true;
  }
  return days;
}

// The same year written in every order a file can come in, the way one joined from two
// downloads or sorted by a tool does: the store is the same file for file, byte for byte,
// and each day's year slot holds the farthest month's prices (class "1") with the sums of
// every month's volume and open interest.
TEST_F(ConvCsvTest, EveryOrderOfTheRowsGivesTheSameStore) {
  const std::vector<std::vector<PlatRow>> days = PlatDays();
  // These two checks hold the generator to its promise before anything is imported; with fewer
  // days or months the orders below would prove less.
  ASSERT_EQ(days.size(), 261u);
  for (const auto& day : days) ASSERT_GE(day.size(), 5u) << day.front().date;
  std::vector<PlatRow> oldestFirst;
  for (const auto& day : days) oldestFirst.insert(oldestFirst.end(), day.begin(), day.end());

  // Each order is a function that builds its rows when its turn comes. The functions refer to days
  // and oldestFirst, so those must stay unchanged and outlive the array.
  struct Order {
    const char* name;
    std::function<std::vector<PlatRow>()> rows;
  };
  const Order orders[] = {
      {"oldest first", [&] { return oldestFirst; }},
      {"newest first",
       [&] {
         std::vector<PlatRow> rows;
         // Only the days are reversed; inside a day the months still run from nearest to farthest.
         for (auto day = days.rbegin(); day != days.rend(); ++day) rows.insert(rows.end(), day->begin(), day->end());
         return rows;
       }},
      {"farthest month first",
       [&] {
         std::vector<PlatRow> rows;
         for (const auto& day : days) rows.insert(rows.end(), day.rbegin(), day.rend());
         return rows;
       }},
      {"nearest and farthest early, the middle months later",
       [&] {
         std::vector<PlatRow> ends, middles;
         // Splits every day in two: its first and last month stand in the front half of the file,
         // the rest far behind them. The slot of a day therefore has to come out right although
         // its rows are not together.
         for (const PlatRow& r : oldestFirst) (r.place == 1 || r.farthest ? ends : middles).push_back(r);
         ends.insert(ends.end(), middles.begin(), middles.end());
         return ends;
       }},
      {"shuffled",
       [&] {
         std::vector<PlatRow> rows = oldestFirst;
         // The seed is fixed, so a failing order can be run again with the same library.
         std::shuffle(rows.begin(), rows.end(), std::mt19937(20251216));
         return rows;
       }},
  };

  const fs::path folder = fx.path("HOST\\DATA\\PP13");
  std::map<std::string, std::string> first;
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    fs::remove_all(folder);
    std::vector<std::string> lines = {kHead1};
    for (const PlatRow& r : order.rows()) lines.push_back(r.line);
    // The range has to be given because the default of Convert covers only early 2005 and would
    // skip most of these rows.
    ASSERT_EQ(Convert("IMPORT\\PLAT.CSV", lines, 20251231, 20250101), 1);
    EXPECT_TRUE(context.log.empty());
    EXPECT_FALSE(fs::exists(fx.path(kConvErrFile)));
    const auto files = filesUnder(folder);
    if (first.empty()) first = files;
    EXPECT_EQ(files, first);
  }
  // The twelve months run from 202502 to 202612. The last one is listed on 16 December 2025, late
  // in the year but early enough to get a file.
  EXPECT_EQ(first.size(), 13u);  // twelve months and the year file

  // The year slots against the month files as stored.
  const std::vector<MonthEntry> months = Rolling();
  for (const auto& day : days) {
    const int d = day.front().date;
    // The expected slot is built from the month files and not from the text rows, so this checks
    // that the year file agrees with the files beside it.
    PriceRec want;
    for (const PlatRow& r : day) {
      // The rows were made from the same list, so the search always finds its month. The entry is
      // needed for its first trading day, which positions the record.
      const MonthEntry& m =
          *std::find_if(months.begin(), months.end(), [&](const MonthEntry& e) { return e.month == r.month; });
      const PriceRec month = Stored("HOST\\DATA\\PP13\\" + PriceFileName(r.month, 6), d, m.top);
      // An empty month record would add nothing to the sums and could let a missing month pass
      // unnoticed.
      ASSERT_TRUE(PriceRecHasPrice(month)) << r.line;
      want.Dekidaka += month.Dekidaka;
      want.Torikumi += month.Torikumi;
      if (r.farthest) want.Price = month.Price;
    }
    EXPECT_EQ(Stored("HOST\\DATA\\PP13\\2025_0.DBF", d, 20250101), want) << d;
  }
}

// A month file that cannot be read when the day's slot is made leaves the slot as it was
// and names the day in CONV.ERR; the months themselves are stored.
TEST_F(ConvCsvTest, AMonthThatCannotBeReadLeavesTheSlotAndIsReported) {
  // Only reads of the June file fail; writing it is untouched. That separates storing the month,
  // which must succeed, from summing it into the slot, which must not.
  const ReadFaultHook old = SetReadFault([](const fs::path& p) {
    return p.filename() == "200506.DBF" ? ReadFault::Error : ReadFault::None;
  });
  const int layout = Convert("IMPORT\\GOLD.CSV", {kHead1, "20050301,GOLD,200504,100,101,102,103,104,105,0,10,1000,0",
                                                  "20050301,GOLD,200506,200,201,202,203,204,205,0,20,2000,0",
                                                  "20050301,GOLD,200508,300,301,302,303,304,305,0,30,3000,0"});
  // The earlier hook goes back before the first check, because the checks read the June file
  // themselves.
  SetReadFault(old);
  EXPECT_EQ(layout, 1);
  EXPECT_EQ(Stored("HOST\\DATA\\PP11\\200506.DBF", 20050301, 20050104), Rec({200, 201, 202, 203, 204, 205}, 20, 2000));
  // There was no year file before this import, so leaving the slot as it was means that none is
  // created.
  EXPECT_FALSE(fs::exists(fx.path("HOST\\DATA\\PP11\\2005_0.DBF")));
  const std::string err = fx.read("CONV.ERR");
  EXPECT_NE(err.find("[PP11]050301"), std::string::npos) << err;
  EXPECT_NE(err.find(PriceWriteStatusText(PriceWriteStatus::ReadFailed)), std::string::npos) << err;
  // The word in brackets after the date marks the entry as the day's total, to tell it from a
  // refused month.
  EXPECT_NE(err.find("20050301("_sj + "合計"_sj + ")"), std::string::npos) << err;
}

// A record of the day that no writer could have stored (an INT_MIN 取組高, a close of NaN):
// an import of the day's other months sums it into no slot, and an import of its own month
// does not merge over it; both name the day in CONV.ERR, and the record keeps every byte.
TEST_F(ConvCsvTest, ADamagedRecordIsSummedIntoNoSlotAndNeverWrittenOver) {
  const std::vector<std::string> rows = {kHead1, "20050301,GOLD,200504,100,101,102,103,104,105,0,10,1000,0",
                                         "20050301,GOLD,200506,200,201,202,203,204,205,0,20,2000,0",
                                         "20050301,GOLD,200508,300,301,302,303,304,305,0,30,3000,0"};
  const std::string june = "HOST\\DATA\\PP11\\200506.DBF", year = "HOST\\DATA\\PP11\\2005_0.DBF";
  // Byte offset of the 1 March record in the June file: record 63, so 62 * Length. The damaged
  // field's own offset is added to it later.
  const std::size_t at = static_cast<std::size_t>(PriceRecordNumber(20050301, 20050104) - 1) * pricerec::Length;
  std::string nan(4, '\0'), intMin(4, '\0');
  field::putF32(nan, 0, std::numeric_limits<float>::quiet_NaN());
  field::putI32(intMin, 0, INT32_MIN);
  struct Damage {
    std::size_t field;
    std::string bytes;
  };
  // Two separate rounds, one with the open interest damaged and one with the close. Both fields
  // are 4 bytes long, which is what the replacement below relies on.
  for (const Damage& d : {Damage{pricerec::Torikumi, intMin}, Damage{pricerec::Price(4), nan}}) {
    SCOPED_TRACE(testing::Message() << "at " << d.field);
    // Every round builds a sound store first and then damages one field, so the damage of the
    // first round does not reach the second.
    fs::remove_all(fx.path("HOST\\DATA\\PP11"));
    Convert("IMPORT\\GOLD.CSV", rows);
    std::string file = fx.read(june);
    file.replace(at + d.field, 4, d.bytes);
    fx.write(june, file);
    // The year file as the sound import left it, its slot still holding the sums of all three
    // months. Neither of the following imports may change a byte of it.
    const std::string held = fx.read(year);
    // Removed so that what is found in the report later can only come from the next import.
    fs::remove(fx.path("CONV.ERR"));
    // The day's other months.
    Convert("IMPORT\\GOLD.CSV", {rows[0], rows[1], rows[3]});
    EXPECT_EQ(fx.read(year), held);
    std::string err = fx.read("CONV.ERR");
    EXPECT_NE(err.find("[PP11]050301"), std::string::npos) << err;
    EXPECT_NE(err.find(PriceWriteStatusText(PriceWriteStatus::Damaged)), std::string::npos) << err;
    EXPECT_NE(err.find("20050301("_sj + "合計"_sj + ")"), std::string::npos) << err;
    // The damaged month itself.
    fs::remove(fx.path("CONV.ERR"));
    Convert("IMPORT\\GOLD.CSV", {rows[0], rows[2]});
    // Compared with the bytes as damaged and not as first stored: the record must be neither
    // overwritten nor repaired.
    EXPECT_EQ(fx.read(june), file);
    EXPECT_EQ(fx.read(year), held);
    err = fx.read("CONV.ERR");
    EXPECT_NE(err.find(PriceWriteStatusText(PriceWriteStatus::Damaged)), std::string::npos) << err;
  }
}

// Which month's prices a year slot carries is the product's master record's to say: a read
// of the master that fails at any step of an import never leaves the nearest month's
// prices in the slot of a product whose slots carry the farthest's. A day whose slot is
// not stored is named in CONV.ERR.
TEST_F(ConvCsvTest, AMasterReadThatFailsNeverPutsAnotherMonthInTheSlot) {
  const fs::path master = nativePath(Env().MenuDir + "CODE0000.DEF");
  const PriceRec farthest = Rec({300, 301, 302, 303, 304, 305}, 60, 6000);
  int faulted = 0;
  // Each pass repeats the whole import with the nth operation on the master failing, so every
  // operation gets its turn without the test having to know how many there are. The loop ends with
  // the first pass that finishes before its fault is reached.
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE("fault at the master's operation " + std::to_string(nth));
    fs::remove_all(fx.path("HOST\\DATA\\PP11"));
    fs::remove(fx.path("CONV.ERR"));
    ArmFileFault(master, nth, FileFault::Eio);
    Convert("IMPORT\\GOLD.CSV", {kHead1, "20050301,GOLD,200504,100,101,102,103,104,105,0,10,1000,0",
                                  "20050301,GOLD,200506,200,201,202,203,204,205,0,20,2000,0",
                                  "20050301,GOLD,200508,300,301,302,303,304,305,0,30,3000,0"});
    // Disarmed before anything is checked, and the report tells whether the import got as far as
    // the nth operation.
    const FileFaultReport report = DisarmFileFault();
    const PriceRec slot = Stored("HOST\\DATA\\PP11\\2005_0.DBF", 20050301, 20050101);
    // No fault struck, so this was an undisturbed import and the slot must be complete.
    if (!report.fired) {
      EXPECT_EQ(slot, farthest);
      break;
    }
    ++faulted;
    // An import may get over the fault and still store the right slot. Otherwise the slot has to
    // be empty; any other content would be prices or sums of the wrong months.
    if (slot == farthest) continue;
    EXPECT_EQ(slot, PriceRec{});
    // The day is named, as its slot (合計) or as a month of it that was refused.
    const std::string err = fs::exists(fx.path("CONV.ERR")) ? fx.read("CONV.ERR") : std::string();
    // A missing report was turned into an empty string above, so it fails here as a plain
    // mismatch.
    EXPECT_NE(err.find("[PP11]050301"), std::string::npos) << err;
  }
  // Had the fault never struck, the loop would have ended in its first pass without testing
  // anything.
  EXPECT_GT(faulted, 0);
}

// Strikes that cannot name a folder of their own are refused, each with its row in
// CONV.ERR, and no folder is made for them; a good strike beside them is stored.
TEST_F(ConvCsvTest, StrikesThatNameNoFolderAreRefused) {
  // A negative strike, zero, a fraction and one good strike. 1250.5 stands next to 1250 on
  // purpose: cut to a whole number it would fall into the good strike's folder.
  EXPECT_EQ(Convert("IMPORT\\OPT.CSV", {kHead2, "20050301,GOLD,C,200506,-100,10,12,9,11,11.5,5,50",
                                         "20050301,GOLD,C,200506,0,10,12,9,11,11.5,5,50",
                                         "20050301,GOLD,C,200506,1250.5,10,12,9,11,11.5,5,50",
                                         "20050301,GOLD,C,200506,1250,10,12,9,11,11.5,5,50"}),
            2);
  EXPECT_EQ(Stored("HOST\\DATA\\TA11\\1250\\200506.DBF", 20050301, 20050104),
            Rec({10, 12, 9, 11.5, 0, 0}, 5, 50));
  std::vector<std::string> folders;
  for (const auto& e : fs::directory_iterator(fx.path("HOST\\DATA\\TA11"))) folders.push_back(e.path().filename());
  // Exactly one folder may exist, so the order in which the directory is listed does not matter.
  EXPECT_EQ(folders, std::vector<std::string>{"1250"});
  const std::string err = fx.read("CONV.ERR");
  EXPECT_NE(err.find("[TA11]050301"), std::string::npos) << err;
  // The count in the message is 3 although the three refused rows share one date: it follows the
  // strikes refused, not the calendar days.
  EXPECT_NE(err.find(PriceWriteStatusText(PriceWriteStatus::BadStrike) + "（3日）"_sj), std::string::npos) << err;
  for (const char* strike : {"-100", "0", "1250.5"})
    EXPECT_NE(err.find("20050301("_sj + "行使価格"_sj + strike + ")"), std::string::npos) << strike;
  EXPECT_FALSE(context.log.empty());
}

TEST_F(ConvCsvTest, CancelEndsTheFile) {
  // The rows are read from the end of the file, so the two that get through are 3 March and 2
  // March, and the cancelled one is the first line, 1 March.
  context.cancelAfter = 2;
  EXPECT_EQ(Convert("IMPORT\\GOLD.CSV", {kHead1, "20050301,GOLD,200504,1,1,1,1,1,1,0,1,1,0",
                                         "20050302,GOLD,200504,2,2,2,2,2,2,0,2,2,0",
                                         "20050303,GOLD,200504,3,3,3,3,3,3,0,3,3,0"}),
            1);
  EXPECT_EQ(Stored("HOST\\DATA\\PP11\\200504.DBF", 20050303, 20050104).Dekidaka, 3);
  EXPECT_EQ(Stored("HOST\\DATA\\PP11\\200504.DBF", 20050302, 20050104).Dekidaka, 2);
  EXPECT_EQ(Stored("HOST\\DATA\\PP11\\200504.DBF", 20050301, 20050104), PriceRec{});
}

// A day touching far more files than the importer held open before (100 strikes of three
// months, calls and puts: 600 files), on three days: every record lands in its file.
TEST_F(ConvCsvTest, AnOptionSeriesOfManyStrikesStoresEveryDay) {
  // Three dates, three months, 100 strikes and two sides make 1800 rows. The first price carries
  // the day, the second the strike's index and the volume the month, so a record that lands in the
  // wrong file or on the wrong day shows by its values.
  std::vector<std::string> lines{kHead2};
  for (int date : {20050301, 20050302, 20050303})
    for (int month : {200504, 200506, 200508})
      for (int s = 0; s < 100; ++s)
        for (const char* side : {"C", "P"})
          lines.push_back(std::to_string(date) + ",GOLD," + side + "," + std::to_string(month) + "," +
                          std::to_string(4000 + 10 * s) + "," + std::to_string(date % 100) + "," +
                          std::to_string(s) + ",1,2,3," + std::to_string(month % 100) + ",7");
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  fx.write("IMPORT\\MANY.CSV", bytes);
  PriceWriter writer;
  ASSERT_EQ(zano::ConvCsv(context, writer, "IMPORT\\MANY.CSV", 20050331, 20050101, tables), 2);
  writer.close();
  for (const char* code : {"TA11", "TA12"})
    for (int month : {200504, 200506, 200508})
      for (int s = 0; s < 100; s += 9)
        for (int date : {20050301, 20050302, 20050303}) {
          const std::string file = "HOST\\DATA\\" + std::string(code) + "\\" + std::to_string(4000 + 10 * s) + "\\" +
                                   std::to_string(month) + ".DBF";
          EXPECT_EQ(Stored(file, date, 20050104),
                    Rec({static_cast<float>(date % 100), static_cast<float>(s), 1, 3, 0, 0}, month % 100, 7))
              << file << " " << date;
        }
}

// ConvCsv does not close the writer it is given: after the call the last file is still open, and
// closing it is the caller's task, as Convert does above.
TEST_F(ConvCsvTest, TheCallersWriterHoldsTheLastFile) {
  fx.write("IMPORT\\GOLD.CSV", kHead1 + "\r\n20050301,GOLD,200504,1,1,1,1,1,1,0,1,1,0\r\n");
  PriceWriter writer;
  EXPECT_EQ(zano::ConvCsv(context, writer, "IMPORT\\GOLD.CSV", 20050331, 20050101, tables), 1);
  EXPECT_EQ(writer.openPath, "HOST\\DATA\\PP11\\200504.DBF");
  EXPECT_TRUE(writer.isOpen());
  // A file that does not exist gives -1, which keeps it apart from the 0 of a file whose layout is
  // not known.
  EXPECT_EQ(zano::ConvCsv(context, writer, "IMPORT\\NONE.CSV", 20050331, 20050101, tables), -1);
}

}  // namespace

namespace {

// The importer's writers and the caller's may hold one file open together: a writer
// that last saw the file shorter must find the days another writer added since, not
// pad over them.
TEST_F(ConvCsvTest, WritersOfOneFileKeepEachOthersDays) {
  // The arrays are used from index 1, so entry 0 is only a filler. The 1 passed to PriceWrite
  // below selects the April 2005 month.
  TukiArrays months;
  months.TukiMonth = {0, 20050400};
  months.TukiTop = {0, 20050104};
  months.TukiInput = {"####0", "####0"};
  // The product's folder is made first, as PriceWrite is called here directly and not through the
  // importer.
  DataDirMake("PP11");
  PriceWriter a, b;
  PriceValues v{};
  PriceFlags f{};
  v[1] = 100;
  f[1] = 1;
  ASSERT_EQ(PriceWrite(a, "PP11", 20050105, 0, months, 1, v, f), PriceWriteStatus::Written);
  // Writer b lengthens the file to 10 January while a still has it open from the write of 5
  // January.
  ASSERT_EQ(PriceWrite(b, "PP11", 20050110, 0, months, 1, v, f), PriceWriteStatus::Written);
  // Index 7 is the volume. No price is flagged in this second set, so these writes must leave the
  // stored price alone.
  PriceValues volume{};
  PriceFlags present{};
  volume[7] = 5;
  present[7] = 8;
  // The critical step: when a last wrote, the file ended at 5 January. Treating 10 January as new
  // would replace the price from b with an empty record, and the 100 expected below would be lost.
  ASSERT_EQ(PriceWrite(a, "PP11", 20050110, 0, months, 1, volume, present), PriceWriteStatus::Written);
  ASSERT_EQ(PriceWrite(a, "PP11", 20050105, 0, months, 1, volume, present), PriceWriteStatus::Written);
  a.close();
  b.close();
  // The price came from b and the volume from a, so the record shows that both writes were merged.
  EXPECT_EQ(Stored("HOST\\DATA\\PP11\\200504.DBF", 20050110, 20050104), Rec({100, 0, 0, 0, 0, 0}, 5));
  EXPECT_EQ(Stored("HOST\\DATA\\PP11\\200504.DBF", 20050105, 20050104), Rec({100, 0, 0, 0, 0, 0}, 5));
}

}  // namespace
