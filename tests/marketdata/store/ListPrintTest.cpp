#include "store/ListPrint.h"

#include "Cp932.h"
#include "TestSupport.h"
#include "store/DayGrids.h"
#include "windows/FormHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;

// A product as the master holds it: group, label, name, display template, sessions.
CodeRec Product(const std::string& group, const std::string& label, const std::string& name,
                const std::string& display, std::vector<std::string> sessions) {
  CodeRec rec;
  rec.kind = group;
  rec.label = label;
  rec.code = label;
  rec.name = utf8ToCp932(name);
  rec.display = display;
  rec.volume = "あり"_sj;
  rec.openInterest = "なし"_sj;
  for (std::size_t i = 0; i < 6; ++i) rec.sessions[i] = i < sessions.size() ? utf8ToCp932(sessions[i]) : "";
  return rec;
}

// One row of a day's table: the columns given, the others 0.
ListRow Row(std::initializer_list<std::pair<int, float>> columns) {
  ListRow r{};
  for (const auto& [c, v] : columns) r[static_cast<std::size_t>(c)] = v;
  return r;
}

struct Day {
  CodeRec rec;
  int date;
  std::vector<std::int32_t> months;  // entries 1 .. n
  std::vector<std::string> formats;
  ListValues values;
  int n() const { return static_cast<int>(months.size()) - 1; }
};

// What a report writes into a file, as UTF-8 lines without their CR LF (each line must
// end with one).
std::vector<std::string> Written(const std::function<void(std::FILE*)>& write) {
  test::TempDir dir;
  const fs::path file = dir / "report.txt";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  write(f);
  std::fclose(f);
  const std::string text = cp932ToUtf8(test::readFile(file));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back("(no line end) " + text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::vector<std::string> Data(const Day& d) {
  return Written([&](std::FILE* f) { ListPrintData(d.rec, f, 1, 0, d.date, d.months, d.formats, d.n(), d.values, 4); });
}

std::vector<std::string> Baibai(const Day& d, int layout, int& heading, int& trailer) {
  return Written([&](std::FILE* f) {
    ListPrintBaibai(d.rec, f, layout, 0, d.date, d.months, d.formats, d.n(), d.values, 4, heading, trailer);
  });
}

// Three months of a six-session commodity: month 1 up 0.7 from the day before, month 2
// unchanged, month 3 without a previous price. Row 0 holds the totals as ListRead leaves
// them: the months' sums, and the shop counts (17, 18) of the year record.
Day Rubber(const std::string& group, int date) {
  const int y = date / 10000 * 10000;
  const std::string f = "   ###.0";
  return Day{Product(group, "RB11", "ゴム", f, {"前１", "前２", "前３", "後１", "後２", "後３"}),
             date,
             {0, y + 400, y + 600, y + 800},
             {f, f, f, f},
             {Row({{7, 30}, {8, 300}, {9, 11}, {10, 12}, {11, 13}, {12, 14}, {13, 15}, {14, 16}, {15, 300},
                   {16, 17}, {17, 3}, {18, 4}}),
              Row({{1, 101.5f}, {2, 102}, {3, 100.5f}, {4, 101}, {6, 101.2f}, {7, 10}, {8, 100}, {9, 1},
                   {10, 2}, {11, 3}, {12, 4}, {13, 5}, {14, 6}, {15, 100}, {16, 7}, {19, 100.5f}}),
              Row({{1, 110}, {4, 111.3f}, {19, 111.3f}}),
              Row({{1, 120}, {2, 121}, {3, 119}, {4, 120.5f}, {6, 120.4f}, {7, 20}, {8, 200}, {9, 9.6f},
                   {10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}, {15, 200}, {16, 10}})}};
}

// A stock: one pseudo month, four named sessions; no 始値 on the day (the named column
// wins over the first positive price), down 20 from the day before.
Day Stock() {
  const std::string f = "   ####0";
  return Day{Product("4", "1301", "極洋", f, {"始値", "高値", "安値", "終値"}),
             20070301,
             {0, 20071200},
             {f, f},
             {Row({{7, 52000}}), Row({{2, 1240}, {3, 1225}, {4, 1230}, {7, 52000}, {19, 1250}})}};
}

// ---- Golden reports (UTF-8 here; the reports write CP932, each line ended by CR LF) ----

const std::vector<std::string> kRubberWide = {
    "ゴム",
    "ｺｰﾄﾞ限月  　約定日  　始　値　高　値　安　値　終　値　出来高　取組高　前日比",
    "B11A200704  20070301   101.5   102.0   100.5   101.2      10     100      .7",
    "B11A200706  20070301   110.0   111.3   110.0   111.3       -       -       0",
    "B11A200708  20070301   120.0   121.0   119.0   120.4      20     200       -",
    "B11A000000  20070301   120.0   121.0   119.0   120.4      30     300       -",
    "ｺｰﾄﾞ限月  　約定日  　約値１　約値２　約値３　約値４　約値５　約値６　前日比",
    "B11B200704  20070301   101.5   102.0   100.5   101.0       -   101.2      .7",
    "B11B200706  20070301   110.0       -       -   111.3       -       -       0",
    "B11B200708  20070301   120.0   121.0   119.0   120.5       -   120.4       -",
    "B11B000000  20070301   120.0   121.0   119.0   120.5       -   120.4       -",
    "ｺｰﾄﾞ限月  　約定日  　出来１　出来２　出来３　出来４　出来５　出来６　約定数",
    "B11C200704  20070301       -       -       -       -       -       -       -",
    "B11C200706  20070301       -       -       -       -       -       -       -",
    "B11C200708  20070301       -       -       -       -       -       -       -",
    "B11C000000  20070301       -       -       -       -       -       -       -",
    "ｺｰﾄﾞ限月  　約定日  　新規売　新規買　自己売　自己買　片建て　店売り　店買い",
    "B11D200704  20070301       1       3       5       6       7       0       0",
    "B11D200706  20070301       0       0       0       0       0       0       0",
    "B11D200708  20070301      10      10      10      10      10       0       0",
    "B11D000000  20070301      11      13      15      16      17       3       4",
};

const std::vector<std::string> kRubberNarrow = {
    "ゴム",
    "ｺｰﾄﾞ限月　約定日　始　値　高　値　安　値　終　値　出来高　取組高　前日比",
    "B11A9704  971215   101.5   102.0   100.5   101.2      10     100      .7",
    "B11A9706  971215   110.0   111.3   110.0   111.3       -       -       0",
    "B11A9708  971215   120.0   121.0   119.0   120.4      20     200       -",
    "B11A0000  971215   120.0   121.0   119.0   120.4      30     300       -",
    "ｺｰﾄﾞ限月　約定日　約値１　約値２　約値３　約値４　約値５　約値６　前日比",
    "B11B9704  971215   101.5   102.0   100.5   101.0       -   101.2      .7",
    "B11B9706  971215   110.0       -       -   111.3       -       -       0",
    "B11B9708  971215   120.0   121.0   119.0   120.5       -   120.4       -",
    "B11B0000  971215   120.0   121.0   119.0   120.5       -   120.4       -",
    "ｺｰﾄﾞ限月　約定日　出来１　出来２　出来３　出来４　出来５　出来６　約定数",
    "B11C9704  971215       -       -       -       -       -       -       -",
    "B11C9706  971215       -       -       -       -       -       -       -",
    "B11C9708  971215       -       -       -       -       -       -       -",
    "B11C0000  971215       -       -       -       -       -       -       -",
    "ｺｰﾄﾞ限月　約定日　新規売　新規買　自己売　自己買　片建て　店売り　店買い",
    "B11D9704  971215       1       3       5       6       7       0       0",
    "B11D9706  971215       0       0       0       0       0       0       0",
    "B11D9708  971215      10      10      10      10      10       0       0",
    "B11D0000  971215      11      13      15      16      17       3       4",
};

const std::vector<std::string> kStock = {
    "極洋",
    "ｺｰﾄﾞ限月  　約定日  　始　値　高　値　安　値　終　値　出来高　取組高　前日比",
    "301A000000  20070301       -    1240    1225    1230   52000       -     -20",
};

const std::vector<std::string> kBaibai1 = {
    "(RB11)ゴム",
    "*                                                                                                -------------売買内訳-------------      ----自己玉----                            ---店じり---",
    "年月日  限月      前１      前２      前３      後１      後２      後３      前比         -    新規売      転売    新規買      買戻    自己売    自己買    取組高    片建玉      売店      買店",
    "070301  合計     120.0     121.0     119.0     120.5         -     120.4         -         -        11        12        13        14        15        16       300        17         3         4",
    "0703010704       101.5     102.0     100.5     101.0         -     101.2        .7         -         1         2         3         4         5         6       100         7         0         0",
    "0703010706       110.0         -         -     111.3         -         -         0         -         0         0         0         0         0         0         0         0         0         0",
    "0703010708       120.0     121.0     119.0     120.5         -     120.4         -         -        10        10        10        10        10        10       200        10         0         0",
    "*",
};

const std::vector<std::string> kBaibai2 = {
    "(RB11)ゴム",
    "*",
    "年月日  限月      前１      前２      前３      後１      後２      後３      前比         -    出来高         -",
    "070301  合計     120.0     121.0     119.0     120.5         -     120.4         -         -        30         -",
    "0703010704       101.5     102.0     100.5     101.0         -     101.2        .7         -        10         -",
    "0703010706       110.0         -         -     111.3         -         -         0         -         0         -",
    "0703010708       120.0     121.0     119.0     120.5         -     120.4         -         -        20         -",
    "*",
};

const std::vector<std::string> kBaibai3 = {
    "(1301)極洋",
    "*                -------------売買内訳-------------      ----自己玉----                            ---店じり---",
    "年月日     -    新規売      転売    新規買      買戻    自己売    自己買    取組高    片建玉      売店      買店",
    "070301     -         0         0         0         0         0         0         0         0         0         0",
};

}  // namespace

TEST(ListPrint, GoldenReports) {
  // The narrow forms before 1998; the farthest month on a group "1" totals line; a stock's
  // lone totals line; changes up, 0, down and missing.
  EXPECT_EQ(Data(Rubber("1", 20070301)), kRubberWide);
  EXPECT_EQ(Data(Rubber("1", 19971215)), kRubberNarrow);
  EXPECT_EQ(Data(Stock()), kStock);

  // Group "A" lists no B, C or D lines and its totals line carries the nearest month.
  const std::vector<std::string> a = Data(Rubber("A", 20070301));
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[5], "B11A000000  20070301   101.5   102.0   100.5   101.2      30     300      .7");

  // n = 3: heading and trailer although the caller passed both flags as 0.
  int heading = 0, trailer = 0;
  EXPECT_EQ(Baibai(Rubber("1", 20070301), 1, heading, trailer), kBaibai1);
  EXPECT_EQ(heading, 1);
  EXPECT_EQ(trailer, 1);
  heading = trailer = 0;
  EXPECT_EQ(Baibai(Rubber("1", 20070301), 2, heading, trailer), kBaibai2);
  // One month: "     -" in the heading and the line alike; a single-day caller's flags.
  heading = 1, trailer = 0;
  EXPECT_EQ(Baibai(Stock(), 3, heading, trailer), kBaibai3);
  EXPECT_EQ(trailer, 0);
  // Without the heading flag only the day's lines.
  heading = 0;
  EXPECT_EQ(Baibai(Stock(), 3, heading, trailer), std::vector<std::string>{kBaibai3.back()});
}

// The totals lines print what the sheet's totals row shows: the months' counts summed as
// whole numbers, as the months' counts summed. Past 2^31 the listing's eight figures show
// stars (the sheet's cell holds the whole number, and its grid the overflow form where
// its column is too narrow); the breakdown report's ten figures hold the whole number.
TEST(ListPrint, TotalsPrintTheSheetsWholeNumbers) {
  struct Case {
    const char* name;
    std::array<float, 3> counts;  // each month's 出来高 and 新規売
    std::string shown;            // the sheet's 合計 cells
    std::string listed;           // the listing's
    std::string report;           // the breakdown report's
  };
  const Case cases[] = {
      {"past 2^24", {8000000, 8000000, 777217}, "16777217", "16777217", "  16777217"},
      {"past 2^31", {1073741824, 1073741824, 16777215}, "2164260863", "********", "2164260863"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Day d = Rubber("1", 20070301);
    double sum = 0;
    for (std::size_t k = 1; k <= 3; ++k) {
      d.values[k][7] = d.values[k][9] = c.counts[k - 1];
      sum += c.counts[k - 1];
    }
    d.values[0][7] = d.values[0][9] = static_cast<float>(sum);

    TukiArrays months;
    months.TukiMonth = d.months;
    months.TukiDisplay = d.formats;
    DayGrids sheet;
    sheet.SetUp(d.n());
    sheet.Fill(d.rec, "RB11", d.date, months, d.n(), d.values, false);
    const std::string volume = sheet.grids[GridVolume].textMatrix(0, 0);
    const std::string sells = sheet.grids[GridBreakdown].textMatrix(0, 0);
    EXPECT_EQ(volume, c.shown);
    EXPECT_EQ(sells, c.shown);

    // The listing's totals A line (出来高 after the code, dates and four prices) and D line
    // (新規売 first).
    const std::vector<std::string> listing = Data(d);
    ASSERT_EQ(listing.size(), 21u);
    EXPECT_EQ(listing[5].substr(52, 8), c.listed);
    EXPECT_EQ(listing[20].substr(20, 8), c.listed);

    // The breakdown report's 合計 lines: 出来高 before the blank 取組高 (layout 2), 新規売
    // first of the ten breakdown columns (layout 3).
    int heading = 0, trailer = 0;
    const std::string withVolume = Baibai(d, 2, heading, trailer)[3];
    EXPECT_EQ(withVolume.substr(withVolume.size() - 20, 10), c.report);
    const std::string breakdown = Baibai(d, 3, heading, trailer)[3];
    EXPECT_EQ(breakdown.substr(breakdown.size() - 100, 10), c.report);
  }
}

TEST(ListPrint, AfterCloseSessionFillsItsPlace) {
  const std::string f = "   ###.0";
  struct Case {
    const char* name;
    std::vector<std::string> sessions;
    ListRow row;
    const char* bLine;
  } cases[] = {
      // With 後３ as well, place 3 makes way for the after-close price.
      {"all", {"前１", "前２", "後１", "後２", "後３", "引後"},
       Row({{1, 200}, {2, 201}, {3, 202}, {4, 203}, {5, 204}, {6, 205}, {19, 204}}),
       "S11B200704  20070301   200.0   201.0   202.0   203.0   204.0   205.0     1.0"},
      // Without 後３ the after-close price stands in place 6.
      {"three", {"前１", "後１", "引後"}, Row({{1, 300}, {2, 301}, {3, 302.5f}}),
       "S11B200704  20070301   300.0       -       -   301.0       -   302.5       -"},
  };
  for (const Case& c : cases) {
    const Day d{Product("2", "GS11", "ガソリン", f, c.sessions), 20070301, {0, 20070400}, {f, f}, {Row({}), c.row}};
    const std::vector<std::string> lines = Data(d);
    ASSERT_EQ(lines.size(), 13u) << c.name;
    EXPECT_EQ(lines[5], c.bLine) << c.name;
    EXPECT_EQ(lines[6], "S11B000000" + std::string(c.bLine).substr(10)) << c.name;  // totals: month n
  }
}

TEST(ListPrint, ShortTablesPrintAsZerosAndDashes) {
  // A caller whose table and arrays are shorter than n: nothing is read past them.
  Day d = Rubber("1", 20070301);
  d.values.resize(2);
  d.formats.resize(1);
  const std::vector<std::string> lines = Written([&](std::FILE* f) {
    ListPrintData(d.rec, f, 1, 0, d.date, d.months, d.formats, 3, d.values, 4);
  });
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[4], "B11A200708  20070301       -       -       -       -       -       -       -");
}

TEST(ListPrint, PrintsToThePrinter) {
  test::TempDir dir;
  const fs::path pdf = dir / "day.pdf";
  Printer().OutputFile = pdf.string();
  const Day d = Rubber("1", 20070301);
  int heading = 1, trailer = 0;
  ListPrintData(d.rec, nullptr, 1, 0, d.date, d.months, d.formats, d.n(), d.values, 4);
  ListPrintBaibai(d.rec, nullptr, 1, 0, d.date, d.months, d.formats, d.n(), d.values, 4, heading, trailer);
  PrintEject();
  ResetPrinter();
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(test::readFile(pdf).substr(0, 5), "%PDF-");
}

namespace {

// The lines a report sets on paper, as the page reads them (UTF-8).
std::vector<std::string> OnPaper(const std::function<void()>& print) {
  test::TempDir dir;
  Printer().OutputFile = (dir / "paper.pdf").string();
  std::vector<std::string> lines;
  Printer().OnText = [&](int, const QRectF&, const QString& text, const QRectF&, const QFont&) {
    lines.push_back(text.toStdString());
  };
  print();
  PrintEject();
  Printer().OnText = nullptr;
  ResetPrinter();
  return lines;
}

}  // namespace

// Each month's row of the breakdown starts with the day's date and the month: in the file
// they stand in their columns one after the other, on paper a blank keeps them two figures.
TEST(ListPrint, BreakdownDateAndMonthReadApartOnPaper) {
  const Day d = Rubber("1", 20261217);
  for (const int layout : {1, 2, 3}) {
    int heading = 1, trailer = 0;
    const std::vector<std::string> file = Baibai(d, layout, heading, trailer);
    ASSERT_GE(file.size(), 5u) << layout;
    heading = 1;
    const std::vector<std::string> paper = OnPaper([&] {
      ListPrintBaibai(d.rec, nullptr, layout, 0, d.date, d.months, d.formats, d.n(), d.values, 4, heading, trailer);
    });
    bool found = false;
    for (const std::string& line : file)
      if (line.rfind("2612172604", 0) == 0) found = true;
    EXPECT_TRUE(found) << "the file keeps its layout, layout " << layout;
    std::size_t rows = 0;
    for (const std::string& line : paper) {
      EXPECT_EQ(line.find("2612172604"), std::string::npos) << line;
      if (line.rfind("261217 2604 ", 0) == 0 || line.rfind("261217 2606 ", 0) == 0 || line.rfind("261217 2608 ", 0) == 0)
        ++rows;
    }
    EXPECT_EQ(rows, 3u) << "layout " << layout;
  }
}
