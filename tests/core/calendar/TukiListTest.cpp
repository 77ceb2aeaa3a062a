#include "Cp932.h"
#include "StoreFixture.h"
#include "SysFile.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <ostream>

using namespace zano;
using namespace zano::literals;
using zano::test::CodeEntry;
using zano::test::CostEntry;
using zano::test::MonthEntry;

namespace {

constexpr int kTradeDate = 20070305;

// Records of the commodity master used by every test.
enum Rec { PP11 = 1, GR02, Group1, Stock1301, USD1, NK01, RB11, AU11, Escape, Empty };

// A bimonthly commodity: each month lists the day after the month six places before it
// expires, and the files are kept in listing order as the converter keeps them.
const std::vector<MonthEntry> kPP11Months = {
    {20060200, 20050127, 20060125}, {20060400, 20050326, 20060324}, {20060600, 20050526, 20060525},
    {20060800, 20050726, 20060725}, {20061000, 20050926, 20060925}, {20061200, 20051126, 20061124},
    {20070200, 20060126, 20070125}, {20070400, 20060325, 20070326}, {20070600, 20060526, 20070525},
    {20070800, 20060726, 20070725}, {20071000, 20060926, 20070925}, {20071200, 20061125, 20071126},
    {20080200, 20070126, 20080125}, {20080400, 20070327, 20080325},
    MonthEntry::FreeSlot({20080400, 20070327, 20080325}),  // a deleted month's slot
};

// Rows in force from April 2006, December 2006 and August 2007; February 2006 is older
// than every row.
const std::vector<CostEntry> kPP11Costs = {
    {20060400, 20060101, "###0", "###0", 50, "kg"},
    {20061200, 20061101, "##0.0", "###0.0", 10, "ｔ"_sj},
    {20070800, 20070701, "#,##0", "#,##0", 10, "袋"_sj},
    {99999999, 0, "", "", 0, ""},
};

// The expected outcome of one call, entries 0 .. count + 1.
struct Listing {
  int count = 0;
  std::vector<std::int32_t> months, tops, ends, weights;
  std::vector<std::string> inputs, displays;
  bool operator==(const Listing&) const = default;
};

void PrintTo(const Listing& l, std::ostream* os) {
  *os << "count " << l.count << ":";
  for (int i = 1; i <= l.count; ++i)
    *os << " [" << l.months[i] << " " << l.tops[i] << "-" << l.ends[i] << " '" << l.inputs[i] << "' '"
        << l.displays[i] << "' " << l.weights[i] << "]";
  *os << " next " << l.months[static_cast<std::size_t>(l.count) + 1];
}

Listing Take(const TukiArrays& a, int count) {
  Listing l;
  l.count = count;
  const auto n = static_cast<std::ptrdiff_t>(count) + 2;
  l.months.assign(a.TukiMonth.begin(), a.TukiMonth.begin() + n);
  l.tops.assign(a.TukiTop.begin(), a.TukiTop.begin() + n - 1);
  l.ends.assign(a.TukiEnd.begin(), a.TukiEnd.begin() + n - 1);
  l.weights.assign(a.TukiWeight.begin() + 1, a.TukiWeight.begin() + n - 1);
  l.weights.insert(l.weights.begin(), 0);
  l.inputs.assign(a.TukiInput.begin(), a.TukiInput.begin() + n);
  l.displays.assign(a.TukiDisplay.begin(), a.TukiDisplay.begin() + n);
  return l;
}

std::string Right8(const std::string& s) { return std::string(8 - s.size(), ' ') + s; }

// What the month list must be: every listed month trading at the date, ascending, with
// the cost row in force, worked out without the routine's scans.
Listing Expected(int date) {
  std::vector<MonthEntry> on;
  for (const MonthEntry& m : kPP11Months)
    if (m.month < 99990000 && m.top <= date && date <= m.end) on.push_back(m);
  std::sort(on.begin(), on.end(), [](const MonthEntry& a, const MonthEntry& b) { return a.month < b.month; });
  Listing l;
  l.count = static_cast<int>(on.size());
  l.months = {0};
  l.tops = {0};
  l.ends = {0};
  l.weights = {0};
  l.inputs = {""};
  l.displays = {""};
  for (const MonthEntry& m : on) {
    l.months.push_back(m.month);
    l.tops.push_back(m.top);
    l.ends.push_back(m.end);
    const CostEntry* row = nullptr;
    for (const CostEntry& c : kPP11Costs)
      if (c.from <= m.month) row = &c;
    if (!row) {
      l.inputs.push_back(Right8("###0"));
      l.displays.push_back(Right8("####0"));
      l.weights.push_back(0);
      continue;
    }
    l.inputs.push_back(Right8(row->input));
    l.displays.push_back(Right8(row->display));
    l.weights.push_back(row->unit == "kg" ? row->weight * 1000 : row->unit == "ｔ"_sj ? row->weight * 1000000 : row->weight);
  }
  l.months.push_back(0);
  if (l.count == 0) {
    l.inputs.push_back(Right8("###0"));
    l.displays.push_back(Right8("####0"));
  }
  l.inputs[0] = l.inputs[1];
  l.displays[0] = l.displays[1];
  if (l.count > 0) {
    l.inputs.push_back(l.inputs.back());
    l.displays.push_back(l.displays.back());
  }
  return l;
}

struct TukiListTest : ::testing::Test {
  test::StoreFixture fx;
  TukiArrays out;
  std::string rec;

  void SetUp() override {
    Zano().TradeDate = kTradeDate;
    CodeEntry escape = CodeEntry::Product("1", "..\\X");
    escape.label = "BADX";
    fx.writeMaster({
        CodeEntry::Product("1", "PP11", "白金"_sj, "###0", "####0"),
        CodeEntry::Product("3", "GR02", "大豆"_sj, "##0.00", "##0.00"),
        CodeEntry::Product("4", "1XXX", "東証一部"_sj),
        CodeEntry::Product("4", "1301", "極洋"_sj, "###0", "#,##0"),
        CodeEntry::Product("6", "USD1", "ドル"_sj, "##0.00", "##0.000"),
        CodeEntry::Product("8", "NK01", "日経平均"_sj, "##,##0", "##,##0.0"),
        CodeEntry::Product("2", "RB11", "ゴム"_sj, "##0.0", "##0.0"),
        CodeEntry::Product("A", "AU11", "国債"_sj, "##0.00", "##0.00"),
        escape,
        CodeEntry{},
    });
    fx.writeMonths("PP11", kPP11Months);
    fx.writeCosts("PP11", kPP11Costs);
    ASSERT_EQ(CodeTableLoad(false), 10);
  }

  Listing List(int record, int date) {
    const int count = TukiList(rec, record, date, out);
    return Take(out, count);
  }
};

}  // namespace

TEST_F(TukiListTest, MonthsAtBoundaryDaysWithTheirCostRows) {
  struct Case {
    int date;
    std::vector<std::int32_t> months;
  };
  const Case cases[] = {
      // The last trading day of February 2006 and the first of February 2007.
      {20060125, {20060200, 20060400, 20060600, 20060800, 20061000, 20061200}},
      {20060126, {20060400, 20060600, 20060800, 20061000, 20061200, 20070200}},
      // All three weight units at once.
      {20060801, {20061000, 20061200, 20070200, 20070400, 20070600, 20070800}},
      // Inside the deleted month's copied days: April 2008 appears once, the slot never.
      {20080325, {20080400}},
      {20080326, {}},
      {20050127, {20060200}},
      {20050126, {}},
  };
  for (const Case& c : cases) {
    const Listing got = List(PP11, c.date);
    EXPECT_EQ(got, Expected(c.date)) << c.date;
    EXPECT_EQ(std::vector<std::int32_t>(got.months.begin() + 1, got.months.end() - 1), c.months) << c.date;
  }

  const Listing l = List(PP11, 20060801);
  EXPECT_EQ(l.weights, (std::vector<std::int32_t>{0, 50000, 10000000, 10000000, 10000000, 10000000, 10}));
  EXPECT_EQ(l.inputs[1], "    ###0");
  EXPECT_EQ(l.inputs[2], "   ##0.0");
  EXPECT_EQ(l.displays[6], "   #,##0");
  EXPECT_EQ(l.displays[7], "   #,##0");  // one past the end repeats the last

  // February 2006 is older than every cost row: the master's templates, no weight.
  const Listing early = List(PP11, 20060101);
  EXPECT_EQ(early.months[1], 20060200);
  EXPECT_EQ(early.inputs[1], "    ###0");
  EXPECT_EQ(early.displays[1], "   ####0");
  EXPECT_EQ(early.weights[1], 0);
  EXPECT_EQ(early.inputs[2], "    ###0");  // April 2006 has its row
  EXPECT_EQ(early.weights[2], 50000);
  EXPECT_EQ(rec.substr(coderec::Name, 24), "白金"_sj + std::string(20, ' '));
}

TEST_F(TukiListTest, FallingDatesGiveWhatFullScansGive) {
  // A chart walking back day by day through the whole history, with a jump forward in
  // the middle.
  std::vector<int> dates;
  for (int s = DateToSerial(20080410); s >= DateToSerial(20050101); --s) dates.push_back(SerialToDate(s));
  dates.insert(dates.begin() + 400, 20080101);

  std::vector<Listing> walked;
  for (int d : dates) walked.push_back(List(PP11, d));
  for (std::size_t i = 0; i < dates.size(); ++i) {
    TukiCacheInvalidate();
    const Listing full = List(PP11, dates[i]);
    ASSERT_EQ(walked[i], full) << dates[i];
    ASSERT_EQ(full, Expected(dates[i])) << dates[i];
  }
}

TEST_F(TukiListTest, OtherProductsBetweenCallsDoNotDisturbTheRestart) {
  fx.writeMonths("AU11", {{20061200, 20060101, 20061231}});
  for (int d : {20061130, 20061020, 20060801, 20060420, 20060125}) {
    EXPECT_EQ(List(PP11, d), Expected(d)) << d;
    EXPECT_EQ(List(AU11, d).count, 1) << d;
    EXPECT_EQ(List(PP11, d), Expected(d)) << d;
  }
}

TEST_F(TukiListTest, MonthsStoredOutOfOrderComeOutAscending) {
  fx.writeMonths("AU11", {
                             {20061200, 20051201, 20061220},
                             {20060800, 20050801, 20060820},
                             {20070200, 20060201, 20070220},
                             {20061000, 20051001, 20061020},
                         });
  const Listing l = List(AU11, 20060801);
  EXPECT_EQ(l.months, (std::vector<std::int32_t>{0, 20060800, 20061000, 20061200, 20070200, 0}));
  EXPECT_EQ(l.tops, (std::vector<std::int32_t>{0, 20050801, 20051001, 20051201, 20060201}));
  EXPECT_EQ(l.ends, (std::vector<std::int32_t>{0, 20060820, 20061020, 20061220, 20070220}));
  // No COST.DBF: the master's templates and no weight.
  EXPECT_EQ(l.inputs, std::vector<std::string>(6, "  ##0.00"));
  EXPECT_EQ(l.weights, std::vector<std::int32_t>(5, 0));
}

TEST_F(TukiListTest, ScanEndsAfterTheRunOfTradingRecords) {
  // Two trading records with non-trading ones between them: a domestic product looks
  // past two strays, an overseas one past one.
  const MonthEntry on1{20061000, 20060101, 20061231}, on2{20061200, 20060101, 20061231};
  const MonthEntry off{20050600, 20040101, 20050601};
  struct Case {
    std::vector<MonthEntry> file;
    int domestic, overseas;
  };
  const Case cases[] = {
      {{on1, on2}, 2, 2},
      {{on1, off, on2}, 2, 2},
      {{on1, off, off, on2}, 2, 1},
      {{on1, off, off, off, on2}, 1, 1},
      {{on2, off, off}, 1, 1},  // non-trading records above the run are passed over
  };
  for (const Case& c : cases) {
    fx.writeMonths("AU11", c.file);
    fx.writeMonths("GR02", c.file);
    TukiCacheInvalidate();
    EXPECT_EQ(List(AU11, 20060601).count, c.domestic) << c.file.size();
    const Listing overseas = List(GR02, 20060601);
    EXPECT_EQ(overseas.count, c.overseas) << c.file.size();
    EXPECT_EQ(overseas.months[1], c.overseas == 2 ? 20061000 : 20061200);
    EXPECT_EQ(overseas.inputs[1], "  ##0.00");
    EXPECT_EQ(overseas.weights[1], 0);
  }
}

TEST_F(TukiListTest, RewrittenFilesAreReadAfterInvalidation) {
  ASSERT_EQ(List(PP11, 20060801).count, 6);
  fx.writeMonths("PP11", {{20061000, 20050726, 20060925}, {20061200, 20050926, 20061124}});
  fx.writeCosts("PP11", {{20060100, 20060101, "####0", "####0", 3, "kg"}});
  // The open files are the old ones until the writer says otherwise.
  EXPECT_EQ(List(PP11, 20060801).count, 6);

  TukiCacheInvalidate();
  const Listing l = List(PP11, 20060801);
  EXPECT_EQ(l.months, (std::vector<std::int32_t>{0, 20061000, 20061200, 0}));
  EXPECT_EQ(l.weights, (std::vector<std::int32_t>{0, 3000, 3000}));
  EXPECT_EQ(l.inputs[1], "   ####0");
}

TEST_F(TukiListTest, FilesWrittenAfterAMissOnlyNeedTheNextCall) {
  EXPECT_EQ(List(AU11, 20060801).count, 0);
  fx.writeMonths("AU11", {{20061200, 20060101, 20061231}});
  EXPECT_EQ(List(AU11, 20060801).count, 1);
}

TEST_F(TukiListTest, AnotherDataFolderIsAnotherFile) {
  ASSERT_EQ(List(PP11, 20060801).count, 6);
  Env().HostDir = "HOST2\\DATA\\";
  fx.writeMonths("PP11", {{20061200, 20060101, 20061231}});
  EXPECT_EQ(List(PP11, 20060801).months, (std::vector<std::int32_t>{0, 20061200, 0}));
}

TEST_F(TukiListTest, StocksGiveTheCalendarYearWithoutStaleValues) {
  ASSERT_EQ(List(PP11, 20070301).count, 6);  // leaves weights and templates behind
  out.TukiMonth.resize(10, 12345678);

  for (int record : {int(Stock1301), int(USD1)}) {
    const Listing l = List(record, 20070301);
    ASSERT_EQ(l.count, 1) << record;
    EXPECT_EQ(l.months, (std::vector<std::int32_t>{0, 20071200, 0}));
    EXPECT_EQ(l.tops, (std::vector<std::int32_t>{0, 20070101}));
    EXPECT_EQ(l.ends, (std::vector<std::int32_t>{0, kTradeDate}));  // the working date
    EXPECT_EQ(l.weights[1], 0);
    EXPECT_EQ(l.inputs[0], l.inputs[1]);
    EXPECT_EQ(l.inputs[2], l.inputs[1]);
  }
  const Listing stock = List(Stock1301, 20070301);
  EXPECT_EQ(stock.inputs, std::vector<std::string>(3, "    ###0"));
  EXPECT_EQ(stock.displays, std::vector<std::string>(3, "   #,##0"));

  // A stock group has no months; neither does a stock looked up under its group.
  EXPECT_EQ(List(Group1, 20070301).count, 0);
  EXPECT_EQ(out.TukiMonth[1], 0);
}

// Dates at and beyond the calendar's reach, for every kind that lists months: outside
// 19000101 .. 99991231 nothing is listed (a stock's pseudo month would be built from the
// date's year), the master record is still read, and the next call lists as before.
TEST_F(TukiListTest, DatesOutsideTheCalendarListNothing) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  struct Case {
    int date;
    bool inReach;
  };
  const Case cases[] = {{kMin, false},     {kMin + 1, false},  {-20070301, false}, {-1, false},
                        {0, false},        {18991231, false},  {19000101, true},   {20070301, true},
                        {99991231, true},  {99991232, false},  {100000000, false}, {kMax, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    for (int record : {int(PP11), int(GR02), int(Stock1301), int(USD1), int(AU11)}) {
      SCOPED_TRACE(record);
      rec.clear();
      const Listing l = List(record, c.date);
      EXPECT_EQ(rec.substr(coderec::Code, 4), Codes().CodeKeys[static_cast<std::size_t>(record)].substr(4, 4));
      if (!c.inReach) {
        EXPECT_EQ(l.count, 0);
        EXPECT_EQ(l.months[1], 0);
        EXPECT_EQ(l.inputs[0], l.inputs[1]);
        continue;
      }
      if (record == Stock1301 || record == USD1) {
        ASSERT_EQ(l.count, 1);
        EXPECT_EQ(l.months[1], DateYear(c.date) * 10000 + 1200);
        EXPECT_EQ(l.tops[1], DateYear(c.date) * 10000 + 101);
      } else if (record == PP11) {
        EXPECT_EQ(l, Expected(c.date));
      }
    }
    EXPECT_EQ(List(PP11, 20070301), Expected(20070301));
  }
}

TEST_F(TukiListTest, CallerRecordWithAStockCodeInEntryZero) {
  Codes().CodeKeys[0] = "    1301";
  rec = test::CodeRecord(CodeEntry::Product("1", "1301", "呼出側"_sj, "##0.0", "##0.0"));
  const Listing l = List(0, 20070301);
  EXPECT_EQ(rec[0], '4');
  EXPECT_EQ(rec.substr(coderec::Name, 6), "呼出側"_sj);  // the caller's record is kept
  ASSERT_EQ(l.count, 1);
  EXPECT_EQ(l.months[1], 20071200);
  EXPECT_EQ(l.inputs[1], "   ##0.0");

  Codes().CodeKeys[0] = "    PP11";
  rec = test::CodeRecord(CodeEntry::Product("1", "PP11", "", "###0", "####0"));
  EXPECT_EQ(List(0, 20070301), Expected(20070301));
  EXPECT_EQ(rec[0], '1');
}

TEST_F(TukiListTest, NoMonthsGiveTheMastersTemplates) {
  ASSERT_EQ(List(PP11, 20070301).count, 6);
  const Listing index = List(NK01, 20070301);
  EXPECT_EQ(index.count, 0);
  EXPECT_EQ(index.months, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(index.inputs, std::vector<std::string>(2, "  ##,##0"));
  EXPECT_EQ(index.displays, std::vector<std::string>(2, "##,##0.0"));
  EXPECT_EQ(out.TukiWeight[1], 0);

  // A commodity without files.
  List(PP11, 20070301);
  const Listing none = List(RB11, 20070301);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.inputs, std::vector<std::string>(2, "   ##0.0"));
}

TEST_F(TukiListTest, EmptyPlacesAndUnreadableRecords) {
  rec = test::CodeRecord(CodeEntry::Product("1", "PP11", "前の商品"_sj));
  // Inside the table but past the end of the master: nothing to read, nothing listed.
  EXPECT_EQ(List(Empty + 5, 20070301).count, 0);
  EXPECT_EQ(rec.substr(coderec::Name, 24), std::string(24, ' '));
  EXPECT_EQ(List(Empty, 20070301).count, 0);
  EXPECT_EQ(List(5000, 20070301).count, 0);  // outside the table
}

// A month or cost file that is there but does not open (a folder in its place) is no
// missing file: the list says it is not the product's whole list, on the call that opens
// the files and on each later call that looks for them again. A missing file is no damage.
TEST_F(TukiListTest, AFileThatIsThereButDoesNotOpenMarksTheListUnread) {
  struct Case {
    const char* file;
    bool folder;  // a folder in the file's place; else no file at all
    bool unread;
  };
  const Case cases[] = {
      {"HOST\\DATA\\PP11DATE.DBF", true, true},
      {"HOST\\DATA\\PP11DATE.DBF", false, false},
      {"HOST\\DATA\\PP11COST.DBF", true, true},
      {"HOST\\DATA\\PP11COST.DBF", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << (c.folder ? " as a folder" : " missing"));
    const std::string bytes = fx.read(c.file);
    std::filesystem::remove(fx.path(c.file));
    if (c.folder) std::filesystem::create_directory(fx.path(c.file));
    ResetTuki();
    for (int call = 1; call <= 2; ++call) {
      List(PP11, 20070301);
      EXPECT_EQ(out.Unread, c.unread) << "call " << call;
    }
    std::filesystem::remove(fx.path(c.file));
    fx.write(c.file, bytes);
  }
  ResetTuki();
  List(PP11, 20070301);
  EXPECT_FALSE(out.Unread);
}

// A month or cost file whose read failed once (a disk that failed, then did not) marks that
// list unread, and only that one: the next list of the same product reads the file again.
TEST_F(TukiListTest, AReadThatFailedOnceIsTriedAgainByTheNextList) {
  for (const char* file : {"HOST\\DATA\\PP11DATE.DBF", "HOST\\DATA\\PP11COST.DBF"}) {
    SCOPED_TRACE(file);
    ResetTuki();
    ArmFileFault(fx.path(file), 2, FileFault::Eio);  // the open, then the read
    List(PP11, 20070301);
    ASSERT_TRUE(DisarmFileFault().fired);
    EXPECT_TRUE(out.Unread);
    List(PP11, 20070301);
    EXPECT_FALSE(out.Unread);
  }
}

// An import run asks the month lists of its products in turn: a cost file found missing
// in the run is not looked for again at each call, until the process writes a month or
// cost file or the run ends. A cost file that is there but does not open is told on every
// call, run or not.
TEST_F(TukiListTest, AnImportRunTakesAMissingCostFileAsMissingUntilAWrite) {
  const std::string cost = "HOST\\DATA\\PP11COST.DBF";
  const std::string bytes = fx.read(cost);
  std::filesystem::remove(fx.path(cost));
  ResetTuki();
  const Listing without = List(PP11, 20070301);
  ASSERT_NE(without, Expected(20070301));
  {
    const TukiRunHold run;
    EXPECT_EQ(List(PP11, 20070301), without);
    fx.write(cost, bytes);  // by another program
    EXPECT_EQ(List(PP11, 20070301), without) << "the same product again";
    List(GR02, 20070301);
    EXPECT_EQ(List(PP11, 20070301), without) << "the product come round again";
    TukiCacheInvalidate();
    EXPECT_EQ(List(PP11, 20070301), Expected(20070301)) << "after a write of the process";

    std::filesystem::remove(fx.path(cost));
    TukiCacheInvalidate();
    EXPECT_EQ(List(PP11, 20070301), without);
    std::filesystem::create_directory(fx.path(cost));
    TukiCacheInvalidate();
    for (int call = 1; call <= 2; ++call) {
      List(GR02, 20070301);
      List(PP11, 20070301);
      EXPECT_TRUE(out.Unread) << "a cost file that does not open, call " << call;
    }
    std::filesystem::remove(fx.path(cost));
    List(PP11, 20070301);
    EXPECT_FALSE(out.Unread);
  }
  fx.write(cost, bytes);
  EXPECT_EQ(List(PP11, 20070301), Expected(20070301)) << "after the run";
}

TEST_F(TukiListTest, CodesThatWouldLeaveTheDataFolderReadNothing) {
  // "HOST\DATA\" + "..\X" + "DATE.DBF" would name HOST\XDATE.DBF.
  fx.write("HOST\\XDATE.DBF", test::DateRecord({20061200, 20060101, 20061231}));
  EXPECT_EQ(List(Escape, 20060601).count, 0);
  EXPECT_EQ(Tuki().TukiCode, "");
}

TEST_F(TukiListTest, SharedArraysServeCallersWithoutTheirOwn) {
  std::string master;
  const int n = TukiList(master, PP11, 20060801, Tuki().shared);
  EXPECT_EQ(Take(Tuki().shared, n), Expected(20060801));
}
