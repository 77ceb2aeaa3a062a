// The exchange page importer: a small page of each exchange's markers in, the report
// file and the stored records out.
#include "ConvTestContext.h"
#include "convert/ConvPage.h"

#include "Cp932.h"
#include "StoreFixture.h"
#include "convert/ProcCONV.h"
#include "settings/CodeTable.h"
#include "store/PriceStore.h"

#include <QDateTime>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;
using namespace std::string_literals;

namespace {

namespace fs = std::filesystem;

// Dividing by 100 and multiplying again clears the day digits: 20050300 gives 20050325 as the
// third value. The second, 20050104, is the first day from which Expect counts the records of a
// month.
MonthEntry Month(std::int32_t key) { return {key, 20050104, key / 100 * 100 + 25}; }

// Gives every test its own store, recording context and conversion state. A test writes a page
// with Convert and reads the result back with Stored, or from the report and error files.
class ConvPageTest : public testing::Test {
 protected:
  void SetUp() override {
    // A product without a name of its own gets its code as the name.
    const auto futures = [](const char* code, const std::string& name = {}) {
      return CodeEntry::Product("1", code, name.empty() ? std::string(code) : name, "####0", "####0");
    };
    CodeEntry call = futures("TA11");
    // TA11 is the product of the kind 1 option page, whose records go into a folder per strike.
    call.trade = "2";
    fx.writeMaster({futures("PP11", "金"_sj), call, futures("FR12", "ゴム"_sj), futures("OA03"), futures("OA05"),
                    futures("TC01"), futures("GR04"), futures("GB58"), futures("GB59"), futures("TX12")},
                   400);
    fx.writeMonths("PP11", {Month(20050300), Month(20050400)});
    fx.writeMonths("TA11", {Month(20050400)});
    // August is left out on purpose: the kind 3 page quotes it, and a month that is not listed may
    // appear in the report but not in the store.
    fx.writeMonths("FR12", {Month(20050400), Month(20050600)});
    fx.writeMonths("OA03", {Month(20050400), Month(20050500), Month(20050600), Month(20050700), Month(20050800),
                            Month(20050900)});
    fx.writeMonths("OA05", {Month(20050400)});
    fx.writeMonths("TC01", {Month(20050400), Month(20050600)});
    fx.writeMonths("GR04", {Month(20050400), Month(20050600)});
    for (const char* code : {"GB58", "GB59", "TX12"}) fx.writeMonths(code, {Month(20050400), Month(20050600)});
    // The table is read from the master file written above, so this has to come after writeMaster;
    // 400 is the count given there.
    ASSERT_EQ(CodeTableLoad(false), 400);
  }

  // Writes the page (LF line ends) and converts it.
  void Convert(const std::string& name, const std::vector<std::string>& lines, int kind, int page) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\n";
    fx.write(name, bytes);
    zano::ConvPage(context, state, name, kind, page);
    // The writer lives on in the state, so it is closed here before a test reads the files back.
    state.writer.close();
  }

  // Returns an empty record when the file is missing or too short to reach the day, so an expected
  // empty record stands for "not stored".
  PriceRec Stored(const std::string& file, int date, int firstDay) const {
    if (!fs::exists(fx.path(file))) return {};
    const std::string bytes = fx.read(file);
    const auto r = static_cast<std::size_t>(PriceRecordNumber(date, firstDay));
    if (bytes.size() < r * pricerec::Length) return {};
    // Record numbers start at 1: record r lies at byte (r - 1) * Length.
    return PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
  }

  StoreFixture fx;
  RecordingContext context;
  ConvState state;
};

PriceRec Rec(std::array<float, 6> prices, std::int32_t volume = 0) {
  PriceRec r;
  // The slots of a PriceRec are used from 1, the array counts from 0: prices[0] goes to Price[1]
  // and prices[5] to Price[6].
  for (std::size_t i = 0; i < 6; ++i) r.Price[i + 1] = prices[i];
  r.Dekidaka = volume;
  return r;
}

// Where a record must be found after a conversion. The year totals in the 2005_0.DBF files count
// their days from 20050101 and not from the month's first day, so those entries give their own
// firstDay.
struct Expect {
  std::string file;
  PriceRec rec;  // an empty record: not stored
  int date = 20050301;
  int firstDay = 20050104;
};

// One page to convert. Kind and page number are passed to the importer and also make up the file
// name.
struct Case {
  const char* what;
  int kind;
  int page;
  std::vector<std::string> lines;
  std::vector<Expect> stored;
};

// Kind 6: the section of one product with its months and ten data rows (rows 2 .. 11),
// the value of month m (1 ..) in session row j being 1000 m + j, its volume 10 m.
std::vector<std::string> Kind6Section(const char* code, int months) {
  std::vector<std::string> s = {std::string("<img alt=\"") + code + "\">", "<TABLE>", "<TR align=\"center\">"};
  // Month 1 is April: m + 3 gives 05/04, and six months reach 05/09, the last that fits the single
  // digit after "05/0".
  for (int m = 1; m <= months; ++m) s.push_back("<TD>05/0" + std::to_string(m + 3) + "<BR>限月</TD>"_sj);
  s.push_back("</TR>");
  for (int row = 2; row <= 11; ++row) {
    std::string l = "<TR><TD align=\"center\" bgcolor=\"#ffffff\">r" + std::to_string(row) + "</TD>";
    for (int m = 1; m <= months; ++m) {
      // Row 11 is the volume row. For month 2, row 3 gives 2003 and row 11 gives 20.
      const int v = row == 11 ? 10 * m : 1000 * m + row;
      std::string text = std::to_string(v);
      // Puts the comma after the first digit, 2003 becoming 2,003. That is right for four digits
      // only, which holds for the prices made here; volumes stay below 1000 and get none.
      if (v >= 1000) text.insert(1, ",");
      l += "<TD>" + text + "</TD>";
    }
    s.push_back(l + "</TR>");
  }
  s.push_back("</TABLE>");
  return s;
}

std::vector<Case> Cases() {
  // A page of two products. OA03 has six months and OA05 one, so a reader that kept the months of
  // the first section would go wrong in the second.
  std::vector<std::string> kind6 = {"<HTML>", "<TD align=\"left\">2005/03/01</TD>"};
  for (const auto& l : Kind6Section("OA03", 6)) kind6.push_back(l);
  for (const auto& l : Kind6Section("OA05", 1)) kind6.push_back(l);
  std::vector<Expect> kind6Stored;
  for (int m = 1; m <= 6; ++m) {
    const float b = 1000.0f * static_cast<float>(m);
    // Slots 1 to 6 are the session rows 3 to 8; rows 2, 9 and 10 are in the page but not in the
    // record. For April that is 1003 to 1008 with volume 10.
    kind6Stored.push_back({"HOST\\DATA\\OA03\\20050" + std::to_string(m + 3) + ".DBF",
                           Rec({b + 3, b + 4, b + 5, b + 6, b + 7, b + 8}, 10 * m)});
  }
  // The year totals take the prices of the farthest month, September, and the sum of all volumes:
  // 10 + 20 + 30 + 40 + 50 + 60 = 210.
  kind6Stored.push_back({"HOST\\DATA\\OA03\\2005_0.DBF", Rec({6003, 6004, 6005, 6006, 6007, 6008}, 210), 20050301,
                         20050101});
  kind6Stored.push_back({"HOST\\DATA\\OA05\\200504.DBF", Rec({1003, 1004, 1005, 1006, 1007, 1008}, 10)});
  // A product of one month has no year totals.
  kind6Stored.push_back({"HOST\\DATA\\OA05\\2005_0.DBF", {}, 20050301, 20050101});

  // Kind 5: the sections of its three products in the page's order, the value of section s
  // in month m being 100 s + m.
  std::vector<std::string> kind5 = {"<p>平成17年3月1日</p>"_sj};
  std::vector<Expect> kind5Stored;
  const std::pair<const char*, const char*> sections[] = {{"GB58", "野　菜"}, {"GB59", "じゃがいも"}, {"TX12", "生　糸"}};
  // The values tell the sections apart: GB58 must get 101 with volume 1, GB59 201 with 2 and TX12
  // 301 with 3. A product read from a neighbour's section would show that section's number.
  for (int s = 1; s <= 3; ++s) {
    const auto& [code, title] = sections[s - 1];
    for (const std::string& l : std::vector<std::string>
         {"<td><b>"_sj + utf8ToCp932(title) + "</b></td>", " <tr align=\"center\">"s, "<td width=\"80\">限 月</td>"_sj,
          "<td width=\"60\">4月限</td>"_sj, "<td width=\"60\">出来高</td>"_sj, "</tr>"s, " <tr align=\"center\">"s,
          "<td>前場１節</td>"_sj, "<td>" + std::to_string(100 * s + 1) + "</td>", "</tr>"s, " <tr align=\"center\">"s,
          "<td>出来高合計</td>"_sj, "<td>" + std::to_string(s) + "</td>", "</tr>"s})
      kind5.push_back(l);
    kind5Stored.push_back({std::string("HOST\\DATA\\") + code + "\\200504.DBF",
                           Rec({100.0f * static_cast<float>(s) + 1, 0, 0, 0, 0, 0}, s)});
  }

  // Keep the order: WritesTheReport takes the kind 3 page as case 1 and
  // AQuoteTimeStampsThePriceFiles the first kind 1 page as case 2. In the kind 3 case the year
  // volume is 10 + 30 = 40, without the 20 of the unlisted August. In that kind 1 case March and
  // April add up to 15 + 25 = 40, while the prices are those of April, the farther month.
  return {
      {"kind 6: each section its own months; six months and the year totals of the farthest", 6, 1, kind6,
       kind6Stored},
      {"kind 3: one-digit months, a month missing from the list reported only and left out of the year slot, "
       "引けあと節 in slot 3",
       3,
       1,
       {"<P>平成17年3月1日</P>"_sj, "<TABLE>", "<TR><TD>限月</TD>"_sj, "<TD>4月限</TD>"_sj, "<TD>8月限</TD>"_sj,
        "<TD>6月限</TD>"_sj, "<TD>出来高</TD>"_sj, "</TR>", "<TR><TD>前場　第１節</TD>"_sj, "<TD>1,234</TD>",
        "<TD> 1250 </TD>", "<TD>1300</TD>", "</TR>", "<TR><TD>引けあと節</TD>"_sj, "<TD>1240</TD>", "<TD>1260</TD>",
        "<TD>1310</TD>", "</TR>", "<TR><TD>出来高</TD>"_sj, "<TD>10</TD>", "<TD>20</TD>", "<TD>30</TD>", "</TR>",
        "</TABLE>"},
       {{"HOST\\DATA\\FR12\\200504.DBF", Rec({1234, 0, 1240, 0, 0, 0}, 10)},
        {"HOST\\DATA\\FR12\\200506.DBF", Rec({1300, 0, 1310, 0, 0, 0}, 30)},
        {"HOST\\DATA\\FR12\\2005_0.DBF", Rec({1300, 0, 1310, 0, 0, 0}, 40), 20050301, 20050101}}},
      {"kind 1: 0503 is the month 20050300, 1,234 read as 1234, a dash as 0",
       1,
       1,
       {"<td class=\"font12\">2005年3月1日 15:10現在</td>"_sj, "<table width=\"100%\" border=\"1\">", "<tr>",
        "<th>限月</th>"_sj, "<th>始値</th>"_sj, "<th>高値</th>"_sj, "<th>安値</th>"_sj, "<th>現在値</th>"_sj,
        "<th>出来高</th>"_sj, "</tr>",
        "<tr><td>05/03</td><td><span>1,234</span></td><td>-</td><td>1300</td><td>1250</td><td><font>15</font></td></tr>",
        "<tr><td>05/04</td><td>1240</td><td>1310</td><td>1230</td><td>1260</td><td>25</td></tr>", "</table>"},
       {{"HOST\\DATA\\PP11\\200503.DBF", Rec({1234, 0, 1300, 1250, 0, 0}, 15)},
        {"HOST\\DATA\\PP11\\200504.DBF", Rec({1240, 1310, 1230, 1260, 0, 0}, 25)},
        {"HOST\\DATA\\PP11\\2005_0.DBF", Rec({1240, 1310, 1230, 1260, 0, 0}, 40), 20050301, 20050101}}},
      {"kind 1 options: the month spans rows, the later rows' first cell is the strike; no year totals",
       1,
       2,
       {"<td class=\"font12\">2005年3月1日</td>"_sj, "<table width=\"100%\" border=\"1\">", "<tr>",
        "<th>限月</th>"_sj, "<th>権利行使価格</th>"_sj, "<th>終値</th>"_sj, "<th>出来高</th>"_sj, "</tr>",
        "<tr><td rowspan=\"2\">05/04</td><td>1,250</td><td>30</td><td><font>5</font></td></tr>",
        "<tr><td>1,300</td><td>20</td><td>3</td></tr>", "</table>"},
       {{"HOST\\DATA\\TA11\\1250\\200504.DBF", Rec({0, 0, 0, 30, 0, 0}, 5)},
        {"HOST\\DATA\\TA11\\1300\\200504.DBF", Rec({0, 0, 0, 20, 0, 0}, 3)},
        {"HOST\\DATA\\TA11\\2005_0.DBF", {}, 20050301, 20050101}}},
      {"kind 7: 1,234 read as 1234, the cell's </FONT> passed",
       7,
       1,
       {"<TABLE border=\"1\"><TBODY>", "<P>最終更新日付 : 2005/03/01</P>"_sj,
        "<TR><TD>限月</TD><TD><B><FONT>05/04</FONT></B></TD><TD><B><FONT>05/06</FONT></B></TD>"
        "<TD><B><FONT>出来高</FONT></B></TD></TR>"_sj,
        "<TR><TD>前場１節</TD><TD><FONT>1,234</FONT></TD><TD>1300</TD></TR>"_sj,
        "<TR><TD>後場３節</TD><TD>1240</TD><TD>1310</TD></TR>"_sj,
        "<TR><TD>出来高</TD><TD>5</TD><TD>7</TD></TR>"_sj, "</TBODY></TABLE>"},
       {{"HOST\\DATA\\TC01\\200504.DBF", Rec({1234, 0, 0, 0, 0, 1240}, 5)},
        {"HOST\\DATA\\TC01\\200506.DBF", Rec({1300, 0, 0, 0, 0, 1310}, 7)},
        {"HOST\\DATA\\TC01\\2005_0.DBF", Rec({1300, 0, 0, 0, 0, 1310}, 12), 20050301, 20050101}}},
      {"kind 4: dates without leading zeros, a session label after 前場 or 後場, an empty cell, 出 来 高 with blanks",
       4,
       1,
       {"<table cellpadding=\"0\">", "<tr>", "<td class=\"c\"><span style=\"font-size:10pX;\">2005/3/1 火</span></td>"_sj,
        "</tr>", "<tr>", "<td class=\"c\"><span style=\"font-size:10pX;\">限　　 月 （ｃ.month）</span></td>"_sj,
        "<td class=\"c\"><span style=\"font-size:10pX;\">05/04</span></td>",
        "<td class=\"c\"><span style=\"font-size:10pX;\">05/06</span></td>",
        "<td class=\"c\"><span style=\"font-size:10pX;\">出来高（volume)</span></td>"_sj, "</tr>", "<tr>",
        "<td class=\"c\"><span style=\"font-size:10pX;\">前場</span></td>"_sj,
        "<td class=\"c\"><span style=\"font-size:10pX;\">第１節</span></td>"_sj,
        "<td class=\"c\"><span style=\"font-size:10pX;\">1,234</span></td>",
        "<td class=\"c\"><span style=\"font-size:10pX;\">1300</span></td>", "</tr>", "<tr>",
        "<td class=\"c\"><span style=\"font-size:10pX;\">後場</span></td>"_sj,
        "<td class=\"c\"><span style=\"font-size:10pX;\">第３節</span></td>"_sj,
        "<td class=\"c\"><span style=\"font-size:10pX;\">1240</span></td>",
        "<td class=\"c\"><span style=\"font-size:10pX;\"></span></td>", "</tr>", "<tr>",
        "<td class=\"c\"><span style=\"font-size:10pX;\">出 来 高</span></td>"_sj,
        "<td class=\"c\"><span style=\"font-size:10pX;\">5</span></td>",
        "<td class=\"c\"><span style=\"font-size:10pX;\">7</span></td>", "</tr>", "</table>"},
       {{"HOST\\DATA\\GR04\\200504.DBF", Rec({1234, 0, 0, 0, 0, 1240}, 5)},
        {"HOST\\DATA\\GR04\\200506.DBF", Rec({1300, 0, 0, 0, 0, 0}, 7)},
        {"HOST\\DATA\\GR04\\2005_0.DBF", Rec({1300, 0, 0, 0, 0, 0}, 12), 20050301, 20050101}}},
      {"kind 5: the first product's section; 後場３節 in slot 6, a bold cell",
       5,
       1,
       {"<p>平成17年3月1日</p>"_sj, "<td><b>野　菜</b></td>"_sj, " <tr align=\"center\">", "<td width=\"80\">限 月</td>"_sj,
        "<td width=\"60\">4月限</td>"_sj, "<td width=\"60\">6月限</td>"_sj, "<td width=\"60\">出来高</td>"_sj, "</tr>",
        " <tr align=\"center\">", "<td>前場１節</td>"_sj, "<td><b>1,234</b></td>", "<td> 1300 </td>", "</tr>",
        " <tr align=\"center\">", "<td>後場３節</td>"_sj, "<td>1240</td>", "<td>1310</td>", "</tr>",
        " <tr align=\"center\">", "<td>出来高合計</td>"_sj, "<td>5</td>", "<td>7</td>", "</tr>"},
       {{"HOST\\DATA\\GB58\\200504.DBF", Rec({1234, 0, 0, 0, 0, 1240}, 5)},
        {"HOST\\DATA\\GB58\\200506.DBF", Rec({1300, 0, 0, 0, 0, 1310}, 7)},
        {"HOST\\DATA\\GB58\\2005_0.DBF", Rec({1300, 0, 0, 0, 0, 1310}, 12), 20050301, 20050101}}},
      {"kind 5: each of the three products from its own section", 5, 1, kind5, kind5Stored},
  };
}

// All cases run on one store. The last one writes the same GB58 day as the case before it and
// expects slot 6 to go from 1240 back to 0, so a day's record has to be replaced as a whole and
// not merged.
TEST_F(ConvPageTest, StoresEachKindsPage) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    Convert("CONV\\PAGE0" + std::to_string(c.kind) + "0" + std::to_string(c.page) + ".HTM", c.lines, c.kind, c.page);
    for (const Expect& e : c.stored) EXPECT_EQ(Stored(e.file, e.date, e.firstDay), e.rec) << e.file;
    // Nothing may be logged for these pages, not even for the month of the kind 3 page that is
    // missing from the list.
    EXPECT_TRUE(context.log.empty());
  }
}

// A value wider than the product's template ("####0") is stored whole when the day
// line's column holds it; one wider than the column is refused into CONV.ERR with its
// line, and the product's year slot, which would lack it, is not stored either.
TEST_F(ConvPageTest, AValueIsStoredWholeOrRefusedNeverCut) {
  std::vector<std::string> lines = {"<HTML>", "<TD align=\"left\">2005/03/01</TD>"};
  // Builds a section and swaps the text of one cell in session row 3. Both the cell's value and
  // the row label must match, and at + 4 steps over "<TD>" so that the tags stay as they are.
  const auto section = [&](const char* code, int months, const std::string& cell, const std::string& wide) {
    for (std::string l : Kind6Section(code, months)) {
      if (const std::size_t at = l.find("<TD>" + cell + "</TD>"); at != std::string::npos && l.find(">r3<") != std::string::npos)
        l.replace(at + 4, cell.size(), wide);
      lines.push_back(l);
    }
  };
  // Row 3 is slot 1.
  section("OA03", 6, "2,003", "123,456,789");
  // Six digits are more than the template "####0" shows but still fit the column, so this value
  // must arrive whole.
  section("OA05", 1, "1,003", "123,456");
  Convert("CONV\\PAGE0601.HTM", lines, 6, 1);

  EXPECT_EQ(Stored("HOST\\DATA\\OA05\\200504.DBF", 20050301, 20050104),
            Rec({123456, 1004, 1005, 1006, 1007, 1008}, 10));
  // The whole May record is missing, not just the one slot, while April of the same section is
  // stored as usual.
  EXPECT_EQ(Stored("HOST\\DATA\\OA03\\200505.DBF", 20050301, 20050104), PriceRec{});
  EXPECT_EQ(Stored("HOST\\DATA\\OA03\\200504.DBF", 20050301, 20050104),
            Rec({1003, 1004, 1005, 1006, 1007, 1008}, 10));
  EXPECT_EQ(Stored("HOST\\DATA\\OA03\\2005_0.DBF", 20050301, 20050101), PriceRec{});
  const std::string err = fx.read("CONV.ERR");
  EXPECT_NE(err.find("[OA03]050301"), std::string::npos) << err;
  EXPECT_NE(err.find(PriceWriteStatusText(PriceWriteStatus::Overflow)), std::string::npos);
  // The refused line is quoted with asterisks in place of the value; the next price, 2004, keeps
  // its column.
  EXPECT_NE(err.find("050301        0505 ********     2004"), std::string::npos) << err;
  // Eight digits are what a cut to the column's width would leave of 123456789.
  EXPECT_EQ(err.find("23456789"), std::string::npos);
  EXPECT_NE(fx.read("CONV\\PAGE0601.DAT").find("123456"), std::string::npos);
  EXPECT_FALSE(context.log.empty());
}

// Every line of an option page belongs to a strike: one whose strike cell is empty or
// not above 0 is refused, never stored into the futures month.
TEST_F(ConvPageTest, AnOptionLineWithoutAFolderOfItsOwnIsRefused) {
  // The month cell spans three rows, so the second and third begin with their strike. 1250.5 and 0
  // are both refused, and the good line after them must still be stored.
  Convert("CONV\\PAGE0102.HTM",
          {"<td class=\"font12\">2005年3月1日</td>"_sj, "<table width=\"100%\" border=\"1\">", "<tr>",
           "<th>限月</th>"_sj, "<th>権利行使価格</th>"_sj, "<th>終値</th>"_sj, "<th>出来高</th>"_sj, "</tr>",
           "<tr><td rowspan=\"3\">05/04</td><td>1,250.5</td><td>30</td><td><font>5</font></td></tr>",
           "<tr><td>0</td><td>20</td><td>3</td></tr>", "<tr><td>1,300</td><td>40</td><td>4</td></tr>", "</table>"},
          1, 2);
  EXPECT_EQ(Stored("HOST\\DATA\\TA11\\1300\\200504.DBF", 20050301, 20050104), Rec({0, 0, 0, 40, 0, 0}, 4));
  std::vector<std::string> folders;
  // Lists what lies in the product's folder itself: neither a folder for a refused strike nor a
  // month file beside the strike folders may have been created.
  for (const auto& e : fs::directory_iterator(fx.path("HOST\\DATA\\TA11"))) folders.push_back(e.path().filename());
  EXPECT_EQ(folders, std::vector<std::string>{"1300"});
  const std::string err = fx.read("CONV.ERR");
  EXPECT_NE(err.find(PriceWriteStatusText(PriceWriteStatus::BadStrike)), std::string::npos) << err;
  // The error names the strike without its thousands comma, 1250.5, so the line can be found in
  // the page.
  EXPECT_NE(err.find("20050301("_sj + "行使価格1250.5)"_sj), std::string::npos) << err;
  EXPECT_NE(err.find("20050301("_sj + "行使価格0)"_sj), std::string::npos) << err;
}

TEST_F(ConvPageTest, WritesTheReport) {
  // The kind 3 page, with a month that is not in the product's list.
  const Case c = Cases()[1];
  Convert("CONV\\PAGE0301.HTM", c.lines, 3, 1);
  // August has its line with the month column blank. The total line counts its volume, 10 + 20 +
  // 30 = 60, whereas the stored year totals leave it out and hold 40. The time column stays empty
  // because this page gives no time.
  const std::string expected =
      "(FR12)ゴム\r\n"
      "*\r\n"
      "年月日  時分  限月     前１     前２     前３     後１     後２     後３   出来高   行使値\r\n"
      "050301        0504     1234              1240                                  10\r\n"
      "050301                 1250              1260                                  20\r\n"
      "050301        0506     1300              1310                                  30\r\n"
      "050301        合計     1300              1310                                  60\r\n"
      "*\r\n"_sj;
  EXPECT_EQ(fx.read("CONV\\PAGE0301.DAT"), expected);
  EXPECT_EQ(context.labels[1], "(FR12)ゴム"_sj);
}

// More month rows or columns than a page may hold: the rest are dropped, not stored and not
// reported.
TEST_F(ConvPageTest, APageHoldsAtMostItsKindsLines) {
  std::vector<std::string> kind1 = {"<td class=\"font12\">2005年3月1日</td>"_sj, "<table width=\"100%\" border=\"1\">",
                                    "<tr>", "<th>限月</th>"_sj, "<th>始値</th>"_sj, "</tr>"};
  // 310 rows of the same month, told apart by their prices 1000 to 1309. With the heading row they
  // are more than the 300 lines that are kept.
  for (int i = 0; i < 310; ++i) kind1.push_back("<tr><td>05/03</td><td>" + std::to_string(1000 + i) + "</td></tr>");
  kind1.push_back("</table>");
  std::string heading = "<TR><TD>限月</TD>"_sj, session = "<TR><TD>前場１節</TD>"_sj;
  // For kind 7 the months run across, so here it is 35 columns that exceed the limit of 30 lines.
  for (int i = 0; i < 35; ++i) {
    heading += "<TD><B><FONT>05/04</FONT></B></TD>";
    session += "<TD>" + std::to_string(1000 + i) + "</TD>";
  }
  const std::vector<std::string> kind7 = {"<TABLE border=\"1\"><TBODY>", "<P>最終更新日付 : 2005/03/01</P>"_sj, heading,
                                          session + "</TR>", "</TBODY></TABLE>"};
  const struct {
    int kind;
    std::vector<std::string> lines;
    // The heading takes one line of the limit: 300 - 1 = 299 rows, the last one 1000 + 298 = 1298,
    // and 30 - 1 = 29 columns, the last one 1000 + 28 = 1028.
    std::size_t dayLines;
    const char* last;  // the last value reported
  } cases[] = {{1, kind1, 299, "1298"}, {7, kind7, 29, "1028"}};  // the first line is the heading row
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string name = "CONV\\PAGE0" + std::to_string(c.kind) + "01";
    Convert(name + ".HTM", c.lines, c.kind, 1);
    std::vector<std::string> reported;
    const std::string report = fx.read(name + ".DAT");
    // Collects the report lines that start with the day. The line break found belongs to the line
    // before, so the text starts at at + 2; stepping on by 2 keeps the break at the end of this
    // line, which also opens the next match.
    for (std::size_t at = 0; (at = report.find("\r\n050301", at)) != std::string::npos; at += 2)
      reported.push_back(report.substr(at + 2, report.find("\r\n", at + 2) - at - 2));
    // Has to stop the test when it fails, since back() below needs a line to look at.
    ASSERT_EQ(reported.size(), c.dayLines);
    EXPECT_NE(reported.back().find(c.last), std::string::npos) << reported.back();
  }
}

TEST_F(ConvPageTest, AQuoteTimeStampsThePriceFiles) {
  // This page says 15:10 after its date. The price files of both months and of the year totals
  // must carry that moment as their time of change.
  Convert("CONV\\PAGE0101.HTM", Cases()[2].lines, 1, 1);
  EXPECT_EQ(state.date9, 20050301);
  for (const char* file : {"HOST\\DATA\\PP11\\200503.DBF", "HOST\\DATA\\PP11\\200504.DBF", "HOST\\DATA\\PP11\\2005_0.DBF"})
    EXPECT_EQ(QFileInfo(fx.path(file)).lastModified(), QDateTime(QDate(2005, 3, 1), QTime(15, 10))) << file;
  const std::string report = fx.read("CONV\\PAGE0101.DAT");
  // The time goes into the report's second column as 1510, and the dash in the page leaves the
  // second price blank.
  EXPECT_NE(report.find("050301  1510  0503     1234              1300     1250"), std::string::npos) << report;
}

TEST_F(ConvPageTest, PagesWithoutProductsOrUnreadableConvertNothing) {
  // Kind 2 has no products: the report comes out empty and nothing is logged.
  Convert("CONV\\PAGE0201.HTM", {"<html>"}, 2, 1);
  EXPECT_EQ(fx.read("CONV\\PAGE0201.DAT"), "");
  EXPECT_TRUE(context.log.empty());
  // Called directly because Convert would first write the file. A page that cannot be opened
  // leaves a single entry in the log.
  zano::ConvPage(context, state, "CONV\\NONE0101.HTM", 1, 1);
  EXPECT_EQ(context.log.size(), 1u);
}

}  // namespace
