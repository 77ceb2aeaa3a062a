// The export walk over a small store with a local and a CD tree, its day values, names
// and both line formats.
#include "DataExportFixture.h"
#include "export/ProcDATA.h"

#include "RecordDamage.h"
#include "RecordLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {

// Checks the export by running it against price files built on the spot and comparing the text
// files it leaves. A walk test writes day records at their record numbers, sets up the request
// (groups, ranges, file form, format), calls Run, then reads the files under OUT and the returned
// outcome. The view stands in for the window: it hands the walk its cancel flag and keeps what the
// walk reports. Products and month lists must be in place before a run, which SetUp sees to. The
// remaining tests call the range, day value and name functions directly, without a store.
class QuietView : public DataView {
 public:
  bool Cancelled() const override { return cancelled; }
  void SetSource(const std::string&) override {}
  void SetTarget(const std::string&) override {}
  void SetProgress(int value, int maximum) override {
    last = value;
    max = maximum;
  }
  void Yield() override {}
  // Counts nesting: a pause adds one and a resume takes one away, so a balanced run leaves 0 and a
  // forgotten resume leaves a positive number.
  void PauseTimers(bool paused) override { pauses += paused ? 1 : -1; }
  // Set before Run to make the walk find itself cancelled from its first question on.
  bool cancelled = false;
  int last = 0, max = 0, pauses = 0;
};

// 26 fields: the four identifying ones, then the 22 value fields from a list of
// (position, text) with every other field empty.
std::string Line(const char* date, const char* code, const char* month, const char* strike,
                 std::initializer_list<std::pair<int, const char*>> values) {
  // Index 0 stays unused, so the positions given in values are the 1-based column numbers of the
  // CSV line.
  std::string f[27];
  f[1] = date;
  f[2] = code;
  f[3] = month;
  f[4] = strike;
  for (const auto& [i, v] : values) f[i] = v;
  std::string line = f[1];
  // Joins all 26 fields, empty ones included, so a line has 25 commas however few values it
  // carries.
  for (int i = 2; i <= 26; ++i) line += "," + f[i];
  return line + "\r\n";
}

// The same day must go into the DATE.DBF entry and into day(), because record numbers count from
// its month. With two different days the walk would read the records under wrong dates.
constexpr int kGoldTop = 20060403;  // PP11 200704 begins trading here

class ExportWalk : public test::PriceTreeFixture {
 protected:
  // The base SetUp comes first because master() and months() build their file names from the
  // environment. The products cover the cases the walk tells apart: a gold whose third session is
  // the after-close one, a product with open/high/low/close sessions, an option (trade "2"), a
  // stock, and two whose names would act as paths.
  void SetUp() override {
    PriceTreeFixture::SetUp();
    test::CodeEntry gold = test::CodeEntry::Product("1", "PP11", "東京金"_sj);
    gold.sessions = {"前場"_sj, "後場"_sj, "引後"_sj, "", "", ""};
    test::CodeEntry nyGold = test::CodeEntry::Product("3", "GM61", "ﾆｭｰﾖｰｸ金"_sj);
    nyGold.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", ""};
    test::CodeEntry soy = test::CodeEntry::Product("2", "GR02", "大豆"_sj);
    test::CodeEntry call = test::CodeEntry::Product("1", "TA11", "東京金ｺｰﾙ"_sj);
    call.trade = "2";
    test::CodeEntry stock = test::CodeEntry::Product("4", "2914", "日本たばこ"_sj);
    test::CodeEntry odd = test::CodeEntry::Product("1", "PX11", "..\\..\\X"_sj);
    test::CodeEntry dots = test::CodeEntry::Product("1", "PD11", ".."_sj);
    master({gold, nyGold, soy, call, stock, odd, dots});
    // Only 200704 and 200705 are listed for PP11; a later test relies on 200706 being absent.
    months("PP11", {{20070400, kGoldTop, 20070427}, {20070500, 20060501, 20070525}});
    months("GM61", {{20071200, 20070102, 20071228}});
    months("GR02", {{20070400, kGoldTop, 20070427}});
    months("TA11", {{20070400, 20070105, 20070327}});
    months("PX11", {{20070400, kGoldTop, 20070427}});
    months("PD11", {{20070400, kGoldTop, 20070427}});
    request.folder = "OUT\\";
    fs::create_directories(home() / "OUT");
    request.fileForm = "ｺｰﾄﾞ-限月.csv"_sj;
  }

  // Group g only, over one range.
  void Only(int g, DataRange range) {
    // Clears every group first, so a choice made earlier in the same test does not leak into this
    // run.
    request.groups = {};
    request.groups[static_cast<std::size_t>(g)] = true;
    request.ranges[static_cast<std::size_t>(g)] = range;
  }

  DataOutcome Run() { return zano::DataExport(request, view); }

  // A day with every kind of value. Prices fills the slots from 1, so slot 3, the after-close one
  // of PP11, holds 1020 and slot 5 is empty.
  PriceRec Full() const {
    PriceRec r = Prices({1000, 1010, 1020, 990, 0, 1005}, 500, 9000);
    r.Tenbai = 100;
    r.Kaimodoshi = 150;
    r.JikoUri = 2000030;
    r.JikoKai = 40;
    r.Katadate = 7;
    return r;
  }

  DataRequest request;
  QuietView view;
};

// Groups 0 and 1 reach one year past the end of the period and group 2 three years: an end of
// 20081115 gives 2009/11 for group 1. Group 5 goes by year and gets no extension.
TEST(DataRanges, FilledFromThePeriod) {
  std::array<DataRange, kDataGroups> r;
  DataRangesFill(r, 20070301, 20070301);
  EXPECT_EQ((std::array{r[0].fromYear, r[0].fromMonth, r[0].toYear, r[0].toMonth}), (std::array{2007, 3, 2008, 3}));
  EXPECT_EQ((std::array{r[2].fromYear, r[2].fromMonth, r[2].toYear, r[2].toMonth}), (std::array{2007, 3, 2010, 3}));
  EXPECT_EQ((std::array{r[5].fromYear, r[5].toYear}), (std::array{2007, 2007}));
  DataRangesFill(r, 20070301, 20081115);
  EXPECT_EQ((std::array{r[1].fromYear, r[1].fromMonth, r[1].toYear, r[1].toMonth}), (std::array{2007, 3, 2009, 11}));
}

// November to February counts both end months, giving 4, and 2006 to 2007 counts both years,
// giving 20. The reversed range adds 0 instead of a negative number, so the sum is 24.
TEST(DataRanges, Units) {
  DataRequest r;
  r.groups[0] = r.groups[4] = r.groups[6] = true;
  r.ranges[0] = {2006, 11, 2007, 2};  // 4 months
  r.ranges[4] = {2006, 0, 2007, 0};   // 2 years x 10
  r.ranges[6] = {2008, 0, 2007, 0};   // from above to: nothing
  EXPECT_EQ(DataUnits(r), 24);
}

// A price of 0 means no price and is skipped, otherwise the low of the first case would be 0 and
// not 990. An after-close slot of 0 means the product has none.
TEST(DataValues, OpenHighLowClose) {
  struct Case {
    // Slots are 1 to 6; element 0 is unused and stays 0.
    std::array<float, 7> price;
    int afterClose;
    DayValues want;
  };
  const Case cases[] = {
      {{0, 1000, 1010, 1020, 990, 0, 1005}, 3, {1000, 1020, 990, 1020}},  // the after-close price closes
      {{0, 1000, 1010, 0, 990, 0, 1005}, 3, {1000, 1010, 990, 1005}},     // none: the last other slot
      {{0, 0, 0, 1020, 0, 0, 0}, 3, {1020, 1020, 1020, 1020}},            // only after the close
      {{0, 10, 12, 9, 11, 0, 0}, 0, {10, 12, 9, 11}},
      {{0, 0, 0, 0, 0, 0, 0}, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const DayValues v = DayValuesOf(c.price, c.afterClose);
    EXPECT_EQ((std::array{v.open, v.high, v.low, v.close}),
              (std::array{c.want.open, c.want.high, c.want.low, c.want.close}));
  }
}

// Forbidden and control characters each become one underscore, so ..\..\X turns into a single
// harmless-looking name and is accepted. A value that is just one or two dots has nothing to
// replace, so it comes back unchanged with false, and the caller has to refuse it.
TEST(DataNames, ValuesCannotMakeFolders) {
  struct Case {
    std::string value, safe;
    bool ok;
  };
  const Case cases[] = {
      {"PP11", "PP11", true},
      {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j", true},
      {"..\\..\\X", ".._.._X", true},
      {"ソニー"_sj, "ソニー"_sj, true},  // the 0x5C trail byte of ソ is no separator
      {std::string("a\tb\x01", 4), "a_b_", true},
      {"..", "..", false},
      {".", ".", false},
  };
  for (const Case& c : cases) {
    std::string safe;
    EXPECT_EQ(NameSafe(c.value, safe), c.ok) << c.value;
    EXPECT_EQ(safe, c.safe) << c.value;
  }
}

TEST_F(ExportWalk, GoldenCsvWithAndWithoutAfterClose) {
  const std::string gold = "HOST\\DATA\\PP11\\200704.DBF";
  day(gold, kGoldTop, 20070402, Full());
  day(gold, kGoldTop, 20070403, Prices({}, 0, 9100));  // open interest only
  day(gold, kGoldTop, 20070404, Prices({}, 0, 0));     // nothing: no line
  day("HOST\\DATA\\GM61\\200712.DBF", 20070102, 20070105, Prices({10, 12, 9, 11}, 30));
  request.groups[0] = request.groups[3] = true;
  // Group 0 is limited by months, while group 3 goes by whole years and leaves the months 0.
  request.ranges[0] = {2007, 4, 2007, 4};
  request.ranges[3] = {2007, 0, 2007, 0};

  const DataOutcome out = Run();
  EXPECT_EQ(out.troubles, 0);
  // Two gold days and one GM61 day; a day with neither prices, volume nor interest adds nothing to
  // the count.
  EXPECT_EQ(out.lines, 3);
  // Slots 1 to 6 go to fields 9 to 14, but the after-close slot 3 leaves field 11 empty and moves
  // to 15. Fields 17 and 19 are the volume less Tenbai and less Kaimodoshi: 500 - 100 = 400 and
  // 500 - 150 = 350. JikoUri 2000030 is split into 30 in field 21 and 2 in field 25. Zero values
  // are written as empty fields.
  EXPECT_EQ(read("OUT\\PP11-200704.csv"),
            CsvHeader() +
                Line("20070402", "PP11", "200704", "",
                     {{5, "1000"}, {6, "1020"}, {7, "990"}, {8, "1020"}, {9, "1000"}, {10, "1010"}, {12, "990"},
                      {14, "1005"}, {15, "1020"}, {16, "500"}, {17, "400"}, {18, "100"}, {19, "350"}, {20, "150"},
                      {21, "30"}, {22, "40"}, {23, "9000"}, {24, "7"}, {25, "2"}}) +
                Line("20070403", "PP11", "200704", "", {{23, "9100"}}));
  // A "終値" session: no slot columns; no after-close slot.
  EXPECT_EQ(read("OUT\\GM61-200712.csv"),
            CsvHeader() + Line("20070105", "GM61", "200712", "",
                               {{5, "10"}, {6, "12"}, {7, "9"}, {8, "11"}, {16, "30"}, {17, "30"}, {19, "30"}}));
  // One month of group 0 and one year of group 3 make two units, and the progress must end at its
  // maximum.
  EXPECT_EQ(view.last, 2);
  EXPECT_EQ(view.max, 2);
  EXPECT_EQ(view.pauses, 0);  // every pause of the timers was ended
}

TEST_F(ExportWalk, GoldenGpxLines) {
  day("HOST\\DATA\\PP11\\200704.DBF", kGoldTop, 20070402, Full());
  request.format = 1;
  Only(0, {2007, 4, 2007, 4});
  Run();
  const std::string text = read("OUT\\PP11-200704.csv");
  EXPECT_EQ(text, "; PP11 \r\n07/04/02    1000    1020     990    1020       500\r\n");
  // The heading line takes 9 characters with its line end, so the search starts behind it. The
  // data line is 8 for the date, four prices of 8 and a volume of 10: 8 + 32 + 10 = 50.
  EXPECT_EQ(text.find("\r\n", 9) - 9, 50u);
}

TEST_F(ExportWalk, KindsLocalOverCdAndCdOnly) {
  day("HOST\\DATA\\PP11\\200704.DBF", kGoldTop, 20070402, Prices({1000}, 1));
  day("CD\\ZANO\\HOST\\DATA\\PP11\\200704.DBF", kGoldTop, 20070402, Prices({5000}, 1));
  day("CD\\ZANO\\HOST\\DATA\\PP11\\200705.DBF", 20060501, 20070402, Prices({1200}, 1));
  day("HOST\\DATA\\GR02\\200704.DBF", kGoldTop, 20070402, Prices({300}, 1));  // kind "2": not group 0
  // Without the month in the form, both contract months of PP11 land in one file.
  request.fileForm = "ｺｰﾄﾞ.csv"_sj;
  Only(0, {2007, 4, 2007, 5});

  const DataOutcome out = Run();
  EXPECT_EQ(out.lines, 2);
  const std::string text = read("OUT\\PP11.csv");
  // 200704 exists in both trees and the local 1000 must win over the 5000 of the CD; 200705 exists
  // on the CD alone and is still found.
  EXPECT_NE(text.find("20070402,PP11,200704,,1000,"), std::string::npos) << text;
  EXPECT_EQ(text.find(",5000,"), std::string::npos) << text;
  EXPECT_NE(text.find("20070402,PP11,200705,,1200,"), std::string::npos) << text;
  EXPECT_FALSE(exists("OUT\\GR02.csv"));
}

TEST_F(ExportWalk, StocksStrikesAndUnknownCodes) {
  // Stock files hold a year, not a contract month, and lie in a folder by thousands: 2914 for 2007
  // is 2000\29142007.DBF. Option files have a folder for the strike instead.
  day("HOST\\CORP\\2000\\29142007.DBF", 20070101, 20070105, Prices({700}, 10));
  day("HOST\\CORP\\3000\\30012007.DBF", 20070101, 20070106, Prices({800}, 10));  // not in the master
  day("HOST\\DATA\\TA11\\1500\\200704.DBF", 20070105, 20070110, Prices({50}, 3));
  request.fileForm = "ｺｰﾄﾞ(銘柄)-限月-行使.csv"_sj;
  request.groups[0] = request.groups[4] = true;
  request.ranges[0] = {2007, 4, 2007, 4};
  request.ranges[4] = {2007, 0, 2007, 0};

  const DataOutcome out = Run();
  EXPECT_EQ(out.troubles, 0);
  // For a stock the file name gets 200701 as its month and nothing for the strike, which leaves
  // the dash before .csv, while the month and strike columns of the line stay empty.
  EXPECT_EQ(read("OUT\\2914(日本たばこ)-200701-.csv"_sj),
            CsvHeader() + Line("20070105", "2914", "", "", {{5, "700"}, {6, "700"}, {7, "700"}, {8, "700"},
                                                             {9, "700"}, {16, "10"}, {17, "10"}, {19, "10"}}));
  // A code the master does not know is exported under a substitute name and does not count as a
  // trouble.
  EXPECT_TRUE(exists("OUT\\3001(不明銘柄)-200701-.csv"_sj));
  EXPECT_NE(read("OUT\\TA11(東京金ｺｰﾙ)-200704-1500.csv"_sj).find("20070110,TA11,200704,1500,50,"), std::string::npos);
}

TEST_F(ExportWalk, OneFilePerDayAppendedWithoutASecondHeader) {
  const std::string gold = "HOST\\DATA\\PP11\\200704.DBF";
  day(gold, kGoldTop, 20070402, Prices({1000}, 1));
  day(gold, kGoldTop, 20070403, Prices({1001}, 1));
  request.fileForm = "ｺｰﾄﾞ-日付.csv"_sj;
  Only(0, {2007, 4, 2007, 4});
  Run();
  // The second run appends to the files of the first. The header is written only when a file is
  // begun, but the day lines are repeated, so exporting twice doubles them.
  Run();
  const std::string once = Line("20070402", "PP11", "200704", "",
                                {{5, "1000"}, {6, "1000"}, {7, "1000"}, {8, "1000"}, {9, "1000"}, {16, "1"}, {17, "1"}, {19, "1"}});
  EXPECT_EQ(read("OUT\\PP11-20070402.csv"), CsvHeader() + once + once);
  EXPECT_TRUE(exists("OUT\\PP11-20070403.csv"));
}

TEST_F(ExportWalk, PeriodChoosesTheDays) {
  const std::string gold = "HOST\\DATA\\PP11\\200704.DBF";
  for (int d : {20070402, 20070403, 20070404}) day(gold, kGoldTop, d, Prices({1000}, 1));
  request.period = true;
  // The bounds are given in reverse on purpose: the walk accepts either order and includes both
  // end days, so the 3rd and the 4th go out.
  request.top = 20070404;
  request.end = 20070403;
  request.fileForm = "日付.csv"_sj;
  Only(0, {2007, 4, 2007, 4});
  EXPECT_EQ(Run().lines, 2);
  EXPECT_FALSE(exists("OUT\\20070402.csv"));
  EXPECT_TRUE(exists("OUT\\20070403.csv"));
}

TEST_F(ExportWalk, FormFoldersAndNamesStayInside) {
  day("HOST\\DATA\\PP11\\200704.DBF", kGoldTop, 20070402, Prices({1000}, 1));
  day("HOST\\DATA\\PX11\\200704.DBF", kGoldTop, 20070402, Prices({1000}, 1));
  day("HOST\\DATA\\PD11\\200704.DBF", kGoldTop, 20070402, Prices({1000}, 1));
  // A backslash in the form itself does make a folder, here one per code, which the run creates.
  // Only backslashes coming from a value are replaced.
  request.fileForm = "ｺｰﾄﾞ\\銘柄-日付.csv"_sj;
  Only(0, {2007, 4, 2007, 4});
  const DataOutcome out = Run();
  EXPECT_TRUE(fs::is_directory(nativePath("OUT\\PP11")));
  EXPECT_TRUE(exists("OUT\\PP11\\東京金-20070402.csv"_sj));
  EXPECT_TRUE(exists("OUT\\PX11\\.._.._X-20070402.csv"));
  // A name that is ".." is refused, and said so.
  EXPECT_EQ(out.troubles, 1);
  EXPECT_EQ(out.troubled, std::vector<std::string>{"HOST\\DATA\\PD11\\200704.DBF"});
  // This is where OUT\PX11\..\..\X-20070402.csv would end up if the product name were used as it
  // stands.
  EXPECT_FALSE(fs::exists(home() / "X-20070402.csv"));
}

TEST_F(ExportWalk, AMonthMissingFromDateDbfIsSkippedAndCounted) {
  // The file is there, but PP11's month list has no 200706, so no first day is known to date its
  // records by.
  day("HOST\\DATA\\PP11\\200706.DBF", kGoldTop, 20070402, Prices({1000}, 1));
  Only(0, {2007, 6, 2007, 6});
  const DataOutcome out = Run();
  EXPECT_EQ(out.lines, 0);
  EXPECT_EQ(out.troubles, 1);
}

// A month file cut short or added to is not exported as fewer days: it is told with the
// files that could not be read, and no line of it goes out.
TEST_F(ExportWalk, ADamagedMonthFileIsToldAndNotExported) {
  const std::string gold = "HOST\\DATA\\PP11\\200704.DBF";
  day(gold, kGoldTop, 20070402, Full());
  const std::string whole = read(gold);
  // One byte less, half a record less and ten bytes more: each leaves a length that is no multiple
  // of the 52-byte record.
  const std::string cuts[] = {whole.substr(0, whole.size() - 1), whole.substr(0, whole.size() - 26),
                              whole + std::string(10, '\x7f')};
  for (const std::string& bytes : cuts) {
    SCOPED_TRACE(bytes.size());
    put(gold, bytes);
    // The file has to be gone before the run, or the check below would find one left from earlier.
    fs::remove(home() / "OUT" / "PP11-200704.csv");
    Only(0, {2007, 4, 2007, 4});
    const DataOutcome out = Run();
    EXPECT_EQ(out.lines, 0);
    EXPECT_EQ(out.troubles, 1);
    EXPECT_EQ(out.troubled, std::vector<std::string>{gold});
    EXPECT_FALSE(fs::exists(home() / "OUT" / "PP11-200704.csv"));
    EXPECT_EQ(read(gold), bytes);
  }
}

// A record that no writer could have stored (every field with every damage its parse
// refuses) goes out as no line: the file's other days go out, the file is told once with
// those that could not be read, and it keeps every byte.
TEST_F(ExportWalk, ADamagedRecordIsToldAndNotExported) {
  const std::string gold = "HOST\\DATA\\PP11\\200704.DBF";
  day(gold, kGoldTop, 20070402, Full());
  day(gold, kGoldTop, 20070403, Full());
  const std::string whole = read(gold);
  // Record numbers start at 1, so the byte offset is the number less one, times the record length.
  const auto at = static_cast<std::size_t>(PriceRecordNumber(20070402, kGoldTop) - 1) * pricerec::Length;
  for (const RecordField& f : PriceRecKind().fields) {
    for (const test::RecordDamage& d : test::FieldDamages(f)) {
      SCOPED_TRACE(testing::Message() << f.name << " " << d.name);
      // Starts from the intact bytes each round, so exactly one field of one record is damaged at
      // a time.
      std::string bytes = whole;
      bytes.replace(at, pricerec::Length, test::WithField(whole.substr(at, pricerec::Length), f, d.bytes));
      put(gold, bytes);
      fs::remove(home() / "OUT" / "PP11-200704.csv");
      Only(0, {2007, 4, 2007, 4});
      const DataOutcome out = Run();
      // The line of the 3rd still goes out; only the damaged 2nd is held back.
      EXPECT_EQ(out.lines, 1);
      EXPECT_EQ(out.troubles, 1);
      EXPECT_EQ(out.troubled, std::vector<std::string>{gold});
      EXPECT_EQ(read(gold), bytes);
    }
  }
}

TEST_F(ExportWalk, CancelStopsTheWalk) {
  day("HOST\\DATA\\PP11\\200704.DBF", kGoldTop, 20070402, Prices({1000}, 1));
  Only(0, {2007, 4, 2007, 12});
  view.cancelled = true;
  const DataOutcome out = Run();
  EXPECT_TRUE(out.cancelled);
  EXPECT_EQ(out.lines, 0);
  // The walk reports the first of the nine months from April to December and stops there, before
  // writing the day that 200704 does hold.
  EXPECT_EQ(view.last, 1);
}

}  // namespace
