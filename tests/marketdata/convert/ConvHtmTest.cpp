// The page dispatch and the stock-price table importer: small pages in, the report and
// the stored records out.
#include "ConvTestContext.h"
#include "convert/ConvHtm.h"

#include "Cp932.h"
#include "StoreFixture.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;

// Code 2914 lies in the folder of its thousand, 2000, and the file name is the code followed by
// the year 2005.
const std::string kStockFile = "HOST\\CORP\\2000\\29142005.DBF";

std::string Cell(const std::string& text) { return "<TD WIDTH=60 ALIGN=RIGHT><FONT SIZE=2>" + text + "</FONT></TD>"; }

// A stock row of 13 cells: code, name, two ignored, open, high, low, close, four ignored,
// volume.
std::vector<std::string> Row(const std::string& code, const std::string& name, std::array<std::string, 5> v) {
  // v[0] to v[3] fill cells 5 to 8 and v[4] fills cell 13. Page later puts each of these strings
  // on a line of its own.
  return {"<TR>",      Cell(code), Cell(name), Cell("x"), Cell("x"), Cell(v[0]), Cell(v[1]), Cell(v[2]),
          Cell(v[3]),  Cell("x"),  Cell("x"),  Cell("x"), Cell("x"), Cell(v[4]), "</TR>"};
}

// A heading row: a word in the first cell, the page's date in the cell on the next line.
std::vector<std::string> DateRow(const std::string& word, const std::string& date) {
  return {"<TR>", Cell(word), "<TD><FONT SIZE=2>" + date + "</FONT></TD>", "</TR>"};
}

std::string Page(const std::vector<std::vector<std::string>>& parts) {
  std::string bytes = "<HTML><TABLE>\r\n";
  for (const auto& part : parts)
    for (const std::string& line : part) bytes += line + "\r\n";
  // The closing 0x1a is the end-of-file mark of DOS text files.
  return bytes + "</TABLE></HTML>\r\n\x1a";
}

PriceRec Rec(std::array<float, 4> prices, std::int32_t volume) {
  PriceRec r;
  // Prices sit at index 1 to 4 of Price; index 0 keeps its default.
  for (std::size_t i = 0; i < 4; ++i) r.Price[i + 1] = prices[i];
  r.Dekidaka = volume;
  return r;
}

class ConvHtmTest : public testing::Test {
 protected:
  void SetUp() override {
    // 2914 is the one stock put in the master, so 1234 further down is unknown. The load returns
    // 400, the size passed here.
    fx.writeMaster({CodeEntry::Product("4", "2914", "JT", "####0.0", "####0.0")}, 400);
    ASSERT_EQ(CodeTableLoad(false), 400);
    fs::create_directories(fx.path(Env().ConvDir));
    state.date9 = 20050301;
  }
  // The importer slot outlives a test. Left set, it would hold a lambda whose captured locals are
  // gone.
  void TearDown() override { ConvPageSlot() = nullptr; }

  // The record of `date` in the stock's file for 2005; empty when missing.
  PriceRec Stored(int date) const {
    if (!fs::exists(fx.path(kStockFile))) return {};
    const std::string bytes = fx.read(kStockFile);
    // Record numbers count from 1, so record r covers the bytes from (r - 1) * Length up to r *
    // Length. A shorter file does not reach that day, which then counts as not stored.
    const auto r = static_cast<std::size_t>(PriceRecordNumber(date, 20050101));
    if (bytes.size() < r * pricerec::Length) return {};
    return PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
  }

  std::string Report(const char* name) const { return fx.read(Env().ConvDir + name); }

  StoreFixture fx;
  RecordingContext context;
  ConvState state;
};

struct PageCase {
  const char* what;
  std::vector<std::vector<std::string>> parts;
  std::vector<std::pair<int, PriceRec>> stored;  // an empty record: not stored
  int date9;                                     // the date after the page
};

TEST_F(ConvHtmTest, StoresTheRowsOfAStockPage) {
  const std::vector<PageCase> cases = {
      {"a heading word, then the date cell, sets the date of the rows after it",
       {Row("2914", "JT", {"1", "2", "3", "4", "5"}), DateRow("日付"_sj, "2005/03/15"),
        Row("2914", "JT", {"100", "110", "90", "105", "5000"})},
       {{20050301, Rec({1, 2, 3, 4}, 5)}, {20050315, Rec({100, 110, 90, 105}, 5000)}},
       20050315},
      {"a cell that is no date leaves the date as it was",
       {DateRow("Date", "15.03.2005"), Row("2914", "JT", {"7", "7", "7", "7", "7"})},
       {{20050301, Rec({7, 7, 7, 7}, 7)}},
       20050301},
      {"1,234 gives 1234, 12.5 gives 12.5 and a dash 0",
       {Row("2914", "JT", {"1,234", "12.5", "-", "<B>1,234", "12,345"})},
       {{20050301, Rec({1234, 12.5f, 0, 1234}, 12345)}},
       20050301},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves date9 at 20050315 and days in the price file, which could satisfy or
    // spoil the checks of a later case; both are set back.
    fs::remove_all(fx.path("HOST\\CORP"));
    state.date9 = 20050301;
    fx.write("CONV\\CORP0101.HTM", Page(c.parts));
    ConvCorpPage(context, state, "CONV\\CORP0101.HTM", 1, 1);
    // Records go out through state.writer, so it is closed before Stored reads the file.
    state.writer.close();
    for (const auto& [date, rec] : c.stored) EXPECT_EQ(Stored(date), rec) << date;
    EXPECT_EQ(state.date9, c.date9);
    EXPECT_TRUE(context.log.empty());
  }
}

TEST_F(ConvHtmTest, ReportsEveryRowAndShowsTheLast) {
  fx.write("CONV\\CORP0102.HTM", Page({DateRow("日付"_sj, "2005/03/15"), Row("2914", "JT", {"100", "110", "90", "12.5", "5000"})}));
  ConvCorpPage(context, state, "CONV\\CORP0102.HTM", 1, 2);
  const std::string heading = "年月日     始値     高値     安値     終値   出来高"_sj;
  // After the six-digit date the columns are 9 wide. Prices show as whole numbers, 12.5 as 13 with
  // the half going up, although the product's format has a decimal.
  const std::string data = "050315      100      110       90       13     5000";
  // The date row adds no line of its own. The report is complete when the call returns, without
  // closing state.writer.
  EXPECT_EQ(Report("CORP0102.DAT"), "(2914)JT\r\n*\r\n" + heading + "\r\n" + data + "\r\n*\r\n");
  EXPECT_EQ(context.labels[1], "(2914)JT");
  EXPECT_EQ(context.labels[3], heading);
  EXPECT_EQ(context.labels[4], data);
}

TEST_F(ConvHtmTest, UnknownStockIsReportedButNotStored) {
  fx.write("CONV\\CORP0201.HTM", Page({Row("1234", "ABC", {"1", "2", "3", "4", "5"})}));
  ConvCorpPage(context, state, "CONV\\CORP0201.HTM", 2, 1);
  state.writer.close();
  const std::string report = Report("CORP0201.DAT");
  EXPECT_NE(report.find("(1234)ABC\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("050301        1        2        3        4        5\r\n"), std::string::npos) << report;
  // As 2914 goes under 2000, 1234 would go under 1000. The writer was closed first, so no record
  // can still be waiting.
  EXPECT_FALSE(fs::exists(fx.path("HOST\\CORP\\1000")));
  EXPECT_TRUE(context.log.empty());
}

TEST_F(ConvHtmTest, PageThatCannotBeReadLeavesALogLine) {
  // No page of this name was written, so the read fails.
  ConvHtm(context, state, "CONV\\CORP0109.HTM");
  EXPECT_EQ(context.log.size(), 1u);
  EXPECT_FALSE(fs::exists(fx.path(Env().ConvDir + "CORP0109.DAT")));
}

struct DispatchCase {
  const char* what;
  std::string name;          // the page, in the conversion folder
  bool hook;                 // an exchange-page importer is set
  std::vector<int> called;   // kind and number it was called with; empty: not called
  const char* report;        // the report made; nullptr: none
  bool reportEmpty;
  std::size_t logLines;
};

TEST_F(ConvHtmTest, DispatchesByTheName) {
  const std::vector<DispatchCase> cases = {
      {"PAGE goes to the exchange-page importer", "PAGE0103.HTM", true, {1, 3}, nullptr, false, 0},
      {"without it a PAGE page is only logged", "PAGE0103.HTM", false, {}, nullptr, false, 1},
      {"CORP goes to the stock page importer", "CORP0101.HTM", true, {}, "CORP0101.DAT", false, 0},
      {"a CORP page of another kind leaves its report empty", "CORP0301.HTM", true, {}, "CORP0301.DAT", true, 1},
      {"corp in lower case is not converted", "corp0101.HTM", true, {}, nullptr, false, 0},
      {"nor is another prefix", "XXXX0101.HTM", true, {}, nullptr, false, 0},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the page and report of the case before, so that the count below sees the reports
    // of this case alone.
    fs::remove_all(fx.path(Env().ConvDir));
    fx.write(Env().ConvDir + c.name, Page({Row("2914", "JT", {"1", "2", "3", "4", "5"})}));
    context.log.clear();
    std::vector<int> called;
    // The lambda of the case before refers to that pass's own vector, which no longer exists, and
    // a case without a hook must find the slot empty.
    ConvPageSlot() = nullptr;
    if (c.hook)
      ConvPageSlot() = [&](ConvContext&, ConvState&, const std::string& path, int kind, int page) {
        EXPECT_EQ(path, Env().ConvDir + c.name);
        // The four digits of the name are two pairs: PAGE0103 gives kind 1 and page 3.
        called = {kind, page};
      };
    ConvHtm(context, state, Env().ConvDir + c.name);
    state.writer.close();
    EXPECT_EQ(called, c.called);
    EXPECT_EQ(context.log.size(), c.logLines);
    int reports = 0;
    for (const auto& e : fs::directory_iterator(fx.path(Env().ConvDir)))
      if (e.path().extension() == ".DAT") ++reports;
    // Counting by extension also catches a report made under an unexpected name.
    EXPECT_EQ(reports, c.report ? 1 : 0);
    if (c.report) {
      // CORP0301 is of kind 3: its report file is made but stays empty, and one line is logged.
      EXPECT_EQ(Report(c.report).empty(), c.reportEmpty);
    }
  }
}

}  // namespace
