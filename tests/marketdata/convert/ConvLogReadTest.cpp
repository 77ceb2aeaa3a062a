// The host text-log reader: log dates, code lines and titles, page dates, continuation
// pages, the pager, and a clipboard page through the conversion run.
#include "HostLogFixture.h"
#include "convert/ConvLogRun.h"
#include "settings/ProcINIT.h"

#include <filesystem>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;
namespace fs = std::filesystem;

namespace {

// A news page of CN07 on a code line: it is filed under the log date.
const std::vector<std::string> kNewsPage = {"(CN07)", "ID", "記事の題"_sj, "本文"_sj, "*"};

// The lines put in front of the news page and the log date they must lead to; 20070110, the run
// date, means that they gave none.
struct DateCase {
  const char* what;
  std::vector<std::string> before;
  int date;
};

// The log date is not looked at directly. The news page that follows the date lines is filed under
// it, so the name of the file written shows which date was taken.
TEST_F(HostLogTest, TheLogDateComesFromEveryKindOfDateLine) {
  // Eleven characters and ten blanks make 21, the length that counts as a date line; the next case
  // adds one blank and falls back to the run date.
  const std::string qrv = "QRV20061225" + std::string(10, ' ');
  // The run date 10 January 2007 decides the year of the mm/dd lines: 12/28 would lie after it and
  // becomes 2006, 01/09 stays in 2007. In the last two cases the date is on the fourth line after
  // the title.
  const DateCase cases[] = {
      {"*yymmdd", {"*061225 接続"_sj}, 20061225},
      {"*49 is 2049", {"*491231"}, 20491231},
      {"*50 is 1950", {"*500101"}, 19500101},
      {"*, then fewer than six digits", {"*0612"}, 20070110},
      {"=== -(-), yy/ m/ d", {"=== -(-), 06/ 1/ 5"}, 20060105},
      {"mm/dd hh:mm later than the run date is last year", {"ABCDEF12/28 10:30"}, 20061228},
      {"mm/dd hh:mm", {"ABCDEF01/09 10:30"}, 20070109},
      {"QRV line of 21 characters", {qrv}, 20061225},
      {"QRV line of 22 characters", {qrv + " "}, 20070110},
      {"yyyy/mm/dd at byte 66", {Cols({{1, "REPORT"}, {66, "2006/12/27"}})}, 20061227},
      {"# yyyy/mm/dd", {"# 2006/12/26 12:00"}, 20061226},
      {"# yy/mm/dd", {"#06/12/22 12:00"}, 20061222},
      {"銘柄別売買内訳, three lines, yy/mm/dd at 53",
       {"東証　　銘柄別売買内訳"_sj, "a", "b", "c", Cols({{53, "06"}, {55, "/"}, {56, "12"}, {58, "/"}, {59, "22"}})},
       20061222},
      {"本日の情報, three lines, yyyy/mm/dd at 53",
       {"市況　　本日の情報"_sj, "a", "b", "c", Cols({{53, "2006"}, {57, "/"}, {58, "12"}, {60, "/"}, {61, "21"}})},
       20061221},
  };
  for (const DateCase& c : cases) {
    std::vector<std::string> lines = c.before;
    lines.insert(lines.end(), kNewsPage.begin(), kNewsPage.end());
    Run(lines);
    const fs::path file = fx.path(ConvNewsName("CN07", c.date, 1));
    EXPECT_TRUE(fs::exists(file)) << c.what;
    // Two cases expect 20061225 and two expect 20070110, so a file left over would let the later
    // one pass without writing anything.
    fs::remove_all(fx.path("HOST\\INFO"));
  }
}

TEST_F(HostLogTest, TheLogDateStartsAgainWithEveryFile) {
  // This run holds a date line and nothing to file. If its date outlived the file, the news page
  // of the second run would go to 25 December instead of the run date.
  Run({"*061225"});
  Run(kNewsPage);
  EXPECT_TRUE(fs::exists(fx.path(ConvNewsName("CN07", 20070110, 1))));
}

// A code-line price page: 年月日 and 限月 columns, the prices' fields ending 3 bytes after
// their words.
std::vector<std::string> CodeLinePage(const std::string& codeLine) {
  const std::string heading =
      Cols({{1, "年月日"}, {9, "限月"}, {17, "始値"}, {25, "高値"}, {33, "安値"}, {41, "終値"}});
  // The row has its own date, 061225, so the record does not depend on the log date or the run
  // date. The first price ends at byte 20, the last byte of 始値.
  const std::string row =
      Cols({{1, "061225"}, {9, "0702"}, Right(20, "1000"), Right(28, "1010"), Right(36, "990"), Right(44, "1005")});
  return {codeLine, "", heading, row, "*"};
}

TEST_F(HostLogTest, ACodeLineSelectsItsProduct) {
  // Text after the code does no harm, but "(-)" after it turns the page away, as do a code that is
  // not in the table and one of three characters.
  const std::pair<const char*, bool> cases[] = {
      {"(PP11)", true}, {"(PP11) 東京金", true}, {"(PP11) (-)", false}, {"(ZZ99)", false}, {"(PP1)", false}};
  for (const auto& [line, stored] : cases) {
    Run(CodeLinePage(utf8ToCp932(line)));
    EXPECT_EQ(Stored("PP11", kGoldFeb, kGoldFebTop, 20061225), stored ? Prices({1000, 1010, 990, 1005}) : PriceRec{})
        << line;
    // The refused lines come after the accepted ones and expect an empty record, which the file of
    // an earlier case would spoil.
    fs::remove_all(fx.path("HOST\\DATA\\PP11\\200702.DBF"));
  }
}

// A class "D" page (title 東京金日報): one line skipped, the heading, rows of the page date.
std::vector<std::string> DailyPage(const std::string& title) {
  // The row names a month, 07/02, but no day, so the day has to come from the title line or the
  // log date. Prices end one byte after their heading words.
  const std::string heading = Cols({{1, "限月"}, {13, "始値"}, {21, "高値"}, {29, "安値"}, {37, "終値"}});
  const std::string row =
      Cols({{3, "07"}, {5, "/"}, {6, "02"}, Right(17, "1000"), Right(25, "1010"), Right(33, "990"), Right(41, "1005")});
  return {"*070105", title, "", heading, row, ""};
}

TEST_F(HostLogTest, DailyPagesTakeTheirDateFromTheTitleLine) {
  // A title with a day number alone borrows month and year from the log date set by "*070105"; the
  // last title brings a full date, which wins over it.
  const std::pair<const char*, int> cases[] = {
      {"東京金日報　　25日現在", 20061225},  // stepped back over the New Year from Friday 5 January
      {"東京金日報　　05日現在", 20070105},
      {"東京金日報　　32日現在", 0},  // no such day: the page is dropped
      {"東京金週報　　2006/12/27", 20061227},
  };
  for (const auto& [title, date] : cases) {
    Run(DailyPage(utf8ToCp932(title)));
    const fs::path file = fx.path("HOST\\DATA\\PP11\\200702.DBF");
    // A dropped page must not even create the month file, so the file itself is tested and not a
    // record in it.
    if (date == 0) {
      EXPECT_FALSE(fs::exists(file)) << title;
    } else {
      EXPECT_EQ(Stored("PP11", kGoldFeb, kGoldFebTop, date), Prices({1000, 1010, 990, 1005})) << title;
    }
    fs::remove_all(file);
  }
}

TEST_F(HostLogTest, AContinuationPageUsesTheHeadingOfThePageBefore) {
  std::vector<std::string> lines = DailyPage("東京金日報　　05日現在"_sj);
  // After ZOKU there is neither title nor heading: the row is cut by the columns of the first page
  // and stored under its date, 5 January.
  lines.push_back("ZOKU");
  lines.push_back(Cols(
      {{3, "07"}, {5, "/"}, {6, "04"}, Right(17, "2000"), Right(25, "2010"), Right(33, "1990"), Right(41, "2005")}));
  lines.push_back("");
  Run(lines);
  EXPECT_EQ(Stored("PP11", kGoldApr, kGoldAprTop, 20070105), Prices({2000, 2010, 1990, 2005}));
}

TEST_F(HostLogTest, ThePagerSkipsItsBlockAndEndsAtTheLastPage) {
  std::vector<std::string> lines = DailyPage("東京金日報　　05日現在"_sj);
  // Takes off the empty line that closes the page, so that the pager line comes directly after the
  // rows.
  lines.pop_back();
  const auto row = [](const char* month, const char* price) {
    return Cols(
        {{3, "07"}, {5, "/"}, {6, month}, Right(17, price), Right(25, price), Right(33, price), Right(41, price)});
  };
  // 003/012: three lines of the pager's block, an empty line, then the page goes on.
  lines.insert(lines.end(), {"003/012", "p1", "p2", "p3", "", row("04", "2000"), "012/012", row("06", "3000"), ""});
  Run(lines);
  EXPECT_EQ(Stored("PP11", kGoldApr, kGoldAprTop, 20070105), Prices({2000, 2000, 2000, 2000}));
  // The June row follows 012/012, the last page of twelve, and so lies outside the section.
  EXPECT_EQ(Stored("PP11", kGoldJun, kGoldJunTop, 20070105), PriceRec{});
}

TEST_F(HostLogTest, ACopiedHostPageConvertsFromTheClipboardFile) {
  std::string bytes;
  for (const std::string& l : CodeLinePage("(PP11)")) bytes += l + "\r\n";
  fx.write("CONV\\ClipBuf0.TXT", bytes);
  // This goes through the whole conversion run instead of the fixture's Run. The dates passed are
  // 10 January, yet the record belongs to 25 December because the row says so.
  CONV(context, "CONV\\ClipBuf0.TXT", 20070110, 20070110, 20070110, 0);
  EXPECT_EQ(Stored("PP11", kGoldFeb, kGoldFebTop, 20061225), Prices({1000, 1010, 990, 1005}));
}

TEST_F(HostLogTest, ThePagerTellsTheEndsOfASection) {
  struct Case {
    std::string line;
    int result;
    std::string after;  // the line handed back when the section goes on
  };
  // Result -1 ends the section, 0 goes on with the line handed back. Page 3 of 12 skips a, b and c
  // and returns the fourth line; the 続き prompt skips one line, つづく none. Three dashes end a
  // section, four are an ordinary line and come back unchanged.
  const Case cases[] = {
      {std::string(79, '-'), -1, {}},
      {"#1 MENU", -1, {}},
      {"012/012", -1, {}},
      {"0012/0012", -1, {}},
      {"番号またはコマンド？"_sj, -1, {}},
      {"表示終了"_sj, -1, {}},
      {"---", -1, {}},
      {"=== END", -1, {}},
      {"- 【おわり】 - "_sj, -1, {}},
      {"003/012", 0, "next"},
      {"続き (改行で表示　E:終了)"_sj, 0, "b"},
      {"- 【つづく】(.で中止) - "_sj, 0, "a"},
      {"----", 0, "----"},
  };
  for (const Case& c : cases) {
    // The pager reads on in the file and changes the line it is given, so each case needs a fresh
    // file and its own copy of the line.
    LogLines file("a\r\nb\r\nc\r\nnext\r\n");
    ConvLogState log;
    LogRun run(context, state, log, file);
    std::string line = c.line;
    EXPECT_EQ(ConvPager(run, line), c.result) << c.line;
    if (c.result == 0) {
      EXPECT_EQ(line, c.after) << c.line;
    }
  }
}

}  // namespace
