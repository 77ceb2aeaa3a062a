// The price tables of a host text log: tagged tables by sub-kind and layout, headed
// tables' field widths and session pages, the breakdown check against the total row, and
// the overseas tables of the "○外電" pages.
#include "HostLogFixture.h"
#include "settings/ProcINIT.h"

#include <filesystem>
#include <memory>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;
namespace fs = std::filesystem;

namespace {

// A tag line of 72 bytes (76 with v = 4): the tag, the contract month yymm at byte
// v/2 + 5, the date yymmdd at v + 11 and 8-byte fields from v + 17.
std::string Tag(char tag, const char* month, const char* date, const std::vector<const char*>& fields, int v = 0) {
  std::string l(static_cast<std::size_t>(72 + v), ' ');
  l[0] = tag;
  // put counts columns from 1 and overwrites exactly as many bytes as the text has, so the line
  // keeps its length of 72 + v bytes.
  const auto put = [&](int column, const std::string& text) {
    l.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  };
  put(v / 2 + 5, month);
  put(v + 11, date);
  // Values stand flush right in their 8 bytes: with v = 0 the first value "1000" takes columns 21
  // to 24, and a sixth value ends at column 64, still inside the line.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string f = fields[i];
    put(v + 17 + 8 * static_cast<int>(i) + 8 - static_cast<int>(f.size()), f);
  }
  return l;
}

// A record to look for after the run, addressed by the arguments of Stored. Month and top of 0
// address the year totals.
struct Written {
  int month, top, date;
  PriceRec rec;  // empty: nothing stored
};

// The lines of one run and the records expected from it. envFile counts in the tagged test, which
// copies it into Env(); the headed test does not read it.
struct TableCase {
  const char* what;
  std::vector<std::string> lines;
  std::vector<Written> written;
  const char* envFile = "ZANO-WIN.DEF";
};

// Stands between the KINF line and the A line in the first two cases. The other cases go straight
// to the A line, so a table has to be read with and without it.
const std::string kHeading = "ｺｰﾄﾞ限月  年月日    始値    高値    安値    終値"_sj;

std::vector<TableCase> TaggedCases() {
  // In the order of the expected record: four prices, then volume 500 and open interest 3000.
  const std::vector<const char*> day = {"1000", "1010", "990", "1005", "500", "3000"};
  // In the sub-kind 4 case the first row has a 0 among its prices and is not complete, the second
  // is, so June's prices are not stored although its 777 and 888 go to both stored months. In the
  // first sub-kind 5 case the B line's sixth field, 990, lands in price slot 3 and its third to
  // fifth fields in slots 4 to 6, while volume 5 and open interest 6 still come from the A line.
  return {
      {"class f, sub-kind 1, 72 bytes: prices, volume and open interest of the A line",
       {"KINF", kHeading, Tag('A', "0702", "061225", day), "END"},
       {{kGoldFeb, kGoldFebTop, 20061225, Prices({1000, 1010, 990, 1005}, 500, 3000)}}},
      {"76 bytes: every field four bytes further right, the month from byte 7",
       {"KINF", kHeading, Tag('A', "0702", "061225", day, 4), "END"},
       {{kGoldFeb, kGoldFebTop, 20061225, Prices({1000, 1010, 990, 1005}, 500, 3000)}}},
      {"class c: no volume, no open interest",
       {"KINC", Tag('A', "0704", "061225", day), "END"},
       {{kGoldApr, kGoldAprTop, 20061225, Prices({1000, 1010, 990, 1005})}}},
      {"month 0000: the year totals",
       {"KINF", Tag('A', "0000", "061225", day), "END"},
       {{0, 0, 20061225, Prices({1000, 1010, 990, 1005}, 500, 3000)}}},
      {"a month the product does not list is skipped",
       {"KINF", Tag('A', "0708", "061225", day), Tag('A', "0702", "061226", day), "END"},
       {{kGoldFeb, kGoldFebTop, 20061226, Prices({1000, 1010, 990, 1005}, 500, 3000)}}},
      {"sub-kind 4 stops after the first complete row; counts from the last A line",
       {"KIN4", Tag('A', "0702", "061225", {"1000", "1010", "0", "1005", "1", "2"}),
        Tag('A', "0704", "061225", {"2000", "2010", "1990", "2005", "3", "4"}),
        Tag('A', "0706", "061225", {"3000", "3010", "2990", "3005", "777", "888"}), "END"},
       {{kGoldFeb, kGoldFebTop, 20061225, Prices({1000, 1010, 0, 1005}, 777, 888)},
        {kGoldApr, kGoldAprTop, 20061225, Prices({2000, 2010, 1990, 2005}, 777, 888)},
        {kGoldJun, kGoldJunTop, 20061225, {}}}},
      {"sub-kind 5 reads six sessions from the B line",
       {"KIN5", Tag('A', "0702", "061225", {"1", "1", "1", "1", "5", "6"}),
        Tag('B', "    ", "      ", {"1000", "1010", "1005", "1006", "1007", "990"}), "END"},
       {{kGoldFeb, kGoldFebTop, 20061225, Prices({1000, 1010, 990, 1005, 1006, 1007}, 5, 6)}}},
      {"in the data service's environment sub-kind 5 reads the A line",
       {"KIN5", Tag('A', "0702", "061225", {"1000", "1010", "990", "1005", "5", "6"}),
        Tag('B', "    ", "      ", {"1", "1", "1", "1", "1", "1"}), "END"},
       {{kGoldFeb, kGoldFebTop, 20061225, Prices({1000, 1010, 990, 1005}, 5, 6)}},
       "ZANO-ZHV.DEF"},
  };
}

TEST_F(HostLogTest, TaggedTablesStoreEachALine) {
  for (const TableCase& c : TaggedCases()) {
    // Set again for every case, so that the sub-kind 5 case with the default file and the one with
    // ZANO-ZHV.DEF, which have the same KIN5 table, take their different ways.
    Env().EnvFile = c.envFile;
    Run(c.lines);
    for (const Written& w : c.written) EXPECT_EQ(Stored("PP11", w.month, w.top, w.date), w.rec) << c.what;
    // Several cases expect the same February day. Without an empty data folder a case that stored
    // nothing would pass on the record of the case before it.
    fs::remove_all(fx.path("HOST\\DATA\\PP11"));
    fs::create_directories(fx.path("HOST\\DATA\\PP11"));
    fx.writeMonths(
        "PP11",
        {{kGoldFeb, kGoldFebTop, 20070223}, {kGoldApr, kGoldAprTop, 20070425}, {kGoldJun, kGoldJunTop, 20070625}});
    fx.writeCosts("PP11", {CostEntry{20000000, 0, "####0", "####0", 1, "kg"}});
  }
}

TEST_F(HostLogTest, HeadedTablesReadTheirFieldsByTheHeadingWords) {
  // The first case's page has no date of its own, so its row can get 20070105 only from the page
  // date put into the log state here. The class h case expects 20070110 instead, which shows that
  // it ignores this date.
  state.hostLog = std::make_shared<ConvLogState>();
  state.hostLog->pageDate = 20070105;
  const std::string session = "限月　　前日引　寄付　　高値　　安値　　現在値　　前日比　　出来高"_sj;
  // The byte where a value of the session page ends. 寄付 starts at byte 17, so an offset of 5 gives
  // 22, the last byte of the word with the wide blank after it; 出来高 starts at 61 and an offset of
  // 6 gives 67, one byte past the word.
  const auto end = [&](const char* word, int offset) { return Col(session, word) + offset; };
  ASSERT_EQ(end("寄付　", 5), 22);
  // The digits 9 at byte 17 and 7 at byte 25 are guards just outside the field. A field one byte
  // too wide would take one of them into the price and the record would no longer hold 1000.
  std::vector<TableCase> cases = {
      {"a title page: 8 bytes up to byte 25 for 始値 at 21",
       {"東京金価格表"_sj, "", Cols({{1, "限月"}, {15, "ABC"}, {21, "始値"}}),
        Cols({{3, "07"}, {5, "/"}, {6, "02"}, {17, "9"}, Right(25, "1000")}), ""},
       {{kGoldFeb, kGoldFebTop, 20070105, Prices({1000})}}},
      {"a code-line page: the display width widened over the heading's blanks, bytes 18 to 24",
       {"(PP11)", "", Cols({{1, "年月日"}, {9, "限月"}, {15, "ABC"}, {21, "始値"}}),
        Cols({{1, "070105"}, {9, "0702"}, {17, "9"}, Right(24, "1000"), {25, "7"}}), "*"},
       {{kGoldFeb, kGoldFebTop, 20070105, Prices({1000})}}},
      {"a session page of class h: every row on the run date",
       {"東京金場節"_sj, session,
        Cols({{1, "0702"},
              Right(end("寄付　", 5), "1000"),
              Right(end("高値　", 5), "1010"),
              Right(end("安値　", 5), "990"),
              Right(end("現在値", 5), "1005"),
              Right(end("出来高", 6), "1,234")}),
        "　"_sj},
       {{kGoldFeb, kGoldFebTop, 20070110, Prices({1000, 1010, 990, 1005}, 1234)}}},
      {"a class h page under another heading is passed over",
       {"東京金場節"_sj, Cols({{1, "限月"}, {17, "始値"}}), Cols({{1, "0704"}, Right(24, "1000")}), "　"_sj},
       {{kGoldApr, kGoldAprTop, 20070110, {}}}},
  };
  // Nothing is cleared between these cases. The one that expects no record therefore uses April,
  // which no case before it stores.
  for (const TableCase& c : cases) {
    Run(c.lines);
    for (const Written& w : c.written) EXPECT_EQ(Stored("PP11", w.month, w.top, w.date), w.rec) << c.what;
  }
}

// A code-line page of the trading breakdown: months 2007-02 and 2007-04 and their total.
std::vector<std::string> BreakdownPage(bool totalFirst, const char* totalNewSell, const char* totalCloseSell) {
  const auto row = [](const char* month, const char* ns, const char* cs, const char* nb, const char* cb,
                      const char* oi) {
    // The numbers end on the last byte of their heading words, for example 新規売 at bytes 15 to 20
    // and its number up to byte 20.
    return Cols({{1, "061225"}, {9, month}, Right(20, ns), Right(28, cs), Right(36, nb), Right(44, cb), Right(52, oi)});
  };
  // The last three totals are the true sums 80 + 8, 40 + 4 and 1000 + 200, so a difference can
  // come only from the two totals passed in.
  const std::string total = row("合計", totalNewSell, totalCloseSell, "88", "44", "1200");
  std::vector<std::string> lines = {
      "(PP11)", "",
      Cols({{1, "年月日"}, {9, "限月"}, {15, "新規売"}, {25, "転売"}, {31, "新規買"}, {41, "買戻"}, {47, "取組高"}})};
  if (totalFirst) lines.push_back(total);
  lines.push_back(row("0702", "100", "50", "80", "40", "1000"));
  lines.push_back(row("0704", "10", "5", "8", "4", "200"));
  if (!totalFirst) lines.push_back(total);
  lines.push_back("*");
  return lines;
}

TEST_F(HostLogTest, TheBreakdownIsCheckedAgainstTheTotalRowInEitherOrder) {
  struct Case {
    const char* what;
    bool totalFirst;
    const char* newSell;
    const char* closeSell;
    std::string difference;  // the report's line of differences; empty: no report
  };
  // The line of differences has eight fields of 8 bytes, each the total row less the sum of the
  // months: 111 - (100 + 10) is +1 and 54 - (50 + 5) is -1.
  const std::string zero = "       0";
  const Case cases[] = {
      {"total first", true, "110", "55", ""},
      {"total last", false, "110", "55", ""},
      {"新規売 of the total one more", true, "111", "55", "      +1" + zero + zero + zero + zero + zero + zero + zero},
      {"転売 of the total one less, total last", false, "110", "54",
       zero + "      -1" + zero + zero + zero + zero + zero + zero},
  };
  const std::string error = "＊売買内訳エラー"_sj;
  for (const Case& c : cases) {
    // The search below takes the first error line in the log, which must not be one left by an
    // earlier case.
    context.log.clear();
    Run(BreakdownPage(c.totalFirst, c.newSell, c.closeSell));
    const auto at = std::find(context.log.begin(), context.log.end(), error);
    if (c.difference.empty()) {
      EXPECT_EQ(at, context.log.end()) << c.what;
      continue;
    }
    ASSERT_LE(at + 4, context.log.end()) << c.what;
    EXPECT_EQ(*(at + 2), "　　売建  　売落　　買建　　買落　自己売　自己買　取組高　　片建"_sj) << c.what;
    EXPECT_EQ(*(at + 3), c.difference) << c.what;
    EXPECT_NE(fx.read("CONV.ERR").find(c.difference), std::string::npos) << c.what;
  }
  // February keeps the 1000 of its own row, not the 1200 of the total.
  EXPECT_EQ(Stored("PP11", kGoldFeb, kGoldFebTop, 20061225).Torikumi, 1000);
}

TEST_F(HostLogTest, OverseasTablesStoreEachProductOnTheDayBefore) {
  // The digits are double-byte: ○外電 and three wide blanks fill bytes 1 to 12, so the date starts
  // at byte 13.
  const std::string title = "○外電　　　０７年０１月０９日"_sj;
  ASSERT_EQ(ByteMid(title, 13, 16), "０７年０１月０９"_sj);
  const std::string heading = Cols({{1, "限月"}, {13, "始　値"}, {25, "高　値"}, {37, "安　値"}, {49, "終　値"}});
  Run({title, heading, "●ＮＹ金　ｵﾝｽ"_sj,
       Cols({{3, "01/09"}, Right(20, "630.5"), Right(32, "635.0"), Right(44, "628.0"), Right(56, "632.1")}), "", "",
       ""});
  // The title says 9 January, the record is filed under the 8th.
  EXPECT_EQ(Stored("GM61", kNyFeb, kNyFebTop, 20070108), Prices({630.5f, 635, 628, 632.1f}));

  // A closed market stores its day with four prices of 0.
  fs::remove_all(fx.path("HOST\\DATA\\GM61\\200702.DBF"));
  Run({title, heading, "●ＮＹ銀"_sj, "　休場"_sj, "", "", ""});
  // Stored gives the same empty record for a day of zeros and for a day never written, so the
  // file's length has to prove the write. Records count from 1, hence the record ends at record *
  // Length.
  const auto record = static_cast<std::size_t>(PriceRecordNumber(20070108, kNyFebTop));
  EXPECT_GE(fx.read("HOST\\DATA\\GM61\\200702.DBF").size(), record * pricerec::Length);
  EXPECT_EQ(Stored("GM61", kNyFeb, kNyFebTop, 20070108), PriceRec{});
}

}  // namespace
