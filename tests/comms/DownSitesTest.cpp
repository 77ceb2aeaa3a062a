// The exchange-site and stock-site runs against a loopback server laid out as the sites
// are: which files each range asks for, under which names they are stored, what the
// conversion window is handed, and how the stock site's index is read.
#include "Cp932.h"
#include "DownFixture.h"
#include "ReadFile.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "download/DownCorp.h"
#include "download/DownPage.h"

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace fs = std::filesystem;

namespace {

using Answer = HttpTestServer::Answer;
using namespace std::string_literals;

const std::string kCsv = "date,contract,price\r\n20070316,200706,11500\r\n";
// Not a real archive: the runs only fetch and store it, and the conversion is recorded instead of
// carried out.
const std::string kLzh = "-lh5-archive bytes";

// Box numbers count from 0, so box 0 is exchange 1 and box 7 is exchange 8. The index is not
// checked: each number must be below kPageBoxes.
std::array<bool, kPageBoxes> Boxes(std::initializer_list<int> ticked) {
  std::array<bool, kPageBoxes> boxes{};
  for (int box : ticked) boxes[static_cast<std::size_t>(box)] = true;
  return boxes;
}

class PageRunTest : public DownFixture {};
class CorpRunTest : public DownFixture {};

}  // namespace

// All cases share one server and its growing request log, so each case compares only the requests
// added by its own run, in the order they were made.
TEST_F(PageRunTest, RangesAgainstTheRequestLog) {
  struct Case {
    const char* what;
    int first, last, tradeDate;
    std::initializer_list<int> boxes;
    std::vector<std::string> served;
    std::string prefix;  // the requests looked at
    std::vector<std::string> asked;
  };
  // For exchange 2 a year's archive is asked for first, and its halves only when that is missing:
  // "-1" for January to June, "-2" for July to December. A range from September 2006 needs only
  // co0106-2, one from March 2006 needs both halves, and one ending in June 2007 stops at
  // co0107-1.
  const Case cases[] = {
      {"exchange 1 by month",
       20061120, 20070215, 20070301, {0}, {}, "/x01/data/",
       {"/x01/data/yakujou/2006-11.csv", "/x01/data/yakujou/2006-12.csv", "/x01/data/yakujou/2007-01.csv",
        "/x01/data/yakujou/2007-02.csv"}},
      {"two years, the first one's archive missing: its half from F's month",
       20060920, 20070310, 20070315, {1}, {"/x02/data/down_load/co0107.lzh"}, "/x02/data/down_load/co01",
       {"/x02/data/down_load/co0106.lzh", "/x02/data/down_load/co0106-2.lzh", "/x02/data/down_load/co0107.lzh"}},
      {"both years missing, T's month before July: no second half of T's year",
       20060310, 20070610, 20070615, {1}, {}, "/x02/data/down_load/co01",
       {"/x02/data/down_load/co0106.lzh", "/x02/data/down_load/co0106-1.lzh", "/x02/data/down_load/co0106-2.lzh",
        "/x02/data/down_load/co0107.lzh", "/x02/data/down_load/co0107-1.lzh"}},
      {"F after the working date: no history, the current pages", 20070320, 20070322, 20070315, {0, 5}, {}, "/x0",
       {"/x06/public_html/cce-01.htm"}},
      {"T before the working date: history, no current pages", 20070301, 20070302, 20070315, {5}, {}, "/x06/", {}},
      {"exchange 8 over a weekend", 20070316, 20070319, 20070319, {7}, {}, "/x08/2007031",
       {"/x08/20070316/csv/t_10_01.csv", "/x08/20070316/csv/t_10_03.csv", "/x08/20070316/csv/t_10_04.csv",
        "/x08/20070316/csv/t_10_05.csv", "/x08/20070316/csv/t_10_07.csv", "/x08/20070316/csv/t_10_08.csv",
        "/x08/20070316/csv/t_10_10.csv", "/x08/20070319/csv/t_10_01.csv", "/x08/20070319/csv/t_10_03.csv",
        "/x08/20070319/csv/t_10_04.csv", "/x08/20070319/csv/t_10_05.csv", "/x08/20070319/csv/t_10_07.csv",
        "/x08/20070319/csv/t_10_08.csv", "/x08/20070319/csv/t_10_10.csv"}},
      {"exchanges 3, 5 and 7 are never fetched", 20070315, 20070315, 20070315, {2, 4, 6}, {}, "/x", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& path : c.served) server.serve(path, kLzh);
    // Marks where this case's requests begin in the log.
    const std::size_t before = server.targets().size();
    PageRequest request{true, c.first, c.last, c.tradeDate, Boxes(c.boxes)};
    DownRun run(window);
    PageFetch(run, request);
    std::vector<std::string> asked;
    const std::vector<std::string> all = server.targets();
    // Requests under /x01/jp/ are dropped from the comparison, so the case with the wide prefix
    // "/x0" makes no statement about them.
    for (std::size_t i = before; i < all.size(); ++i)
      if (all[i].rfind(c.prefix, 0) == 0 && all[i].find("/x01/jp/") == std::string::npos) asked.push_back(all[i]);
    EXPECT_EQ(asked, c.asked);
    // Withdraws the served paths again. The third case depends on it: co0107.lzh, served in the
    // second, must now be missing for its half to be asked for.
    for (const std::string& path : c.served) server.answer(path, Answer{404, "<HTML>404</HTML>"});
  }
}

// One file is served for each of four exchanges, to follow it from its address to its stored name.
// The month file 2007-02.csv becomes PAGE0101-0702.CSV, and t_10_03.csv, second in exchange 8's
// list, becomes PAGE0802 with the date 070309. The archive keeps its own name.
TEST_F(PageRunTest, NamesCounterAndHandOver) {
  server.serve("/x01/data/yakujou/2007-02.csv", kCsv);
  server.serve("/x02/data/down_load/co0107-1.lzh", kLzh);
  server.serve("/x06/public_html/cce-01.htm", "<HTML>prices</HTML>");
  server.serve("/x08/20070309/csv/t_10_03.csv", kCsv);
  PageRequest request{true, 20070209, 20070309, 20070309, Boxes({0, 1, 5, 7})};
  ScriptedMessages box;
  ASSERT_TRUE(HttpPageRun(window, request));
  EXPECT_TRUE(box.shown.empty());
  // Folder sorts by byte value, which puts the capitals before "co".
  EXPECT_EQ(Folder(), (std::vector<std::string>{"PAGE0101-0702.CSV", "PAGE0601.HTM", "PAGE0802-070309.CSV",
                                                "co0107-1.lzh"}));
  ASSERT_EQ(converted.size(), 1u);
  // The folder comes first, then the files with the last fetched in front. The s suffix keeps the
  // embedded zero characters; a plain literal would end at the first one.
  EXPECT_EQ(converted[0].files, "CONV\0PAGE0601.HTM\0PAGE0802-070309.CSV\0co0107-1.lzh\0PAGE0101-0702.CSV"s);
  EXPECT_EQ(converted[0].date, 20070309);
  EXPECT_EQ(converted[0].top, 20070209);
  EXPECT_EQ(converted[0].end, 20070309);
  // Each ticked exchange's counter request names it by its caption, as CP932 bytes.
  std::vector<std::string> counters;
  for (const std::string& target : server.decoded())
    if (target.rfind("/~zano/cgi-bin/lc-page.cgi?", 0) == 0) counters.push_back(target);
  // Four boxes are ticked but three counter requests are expected, the last of them for exchange
  // 6.
  ASSERT_EQ(counters.size(), 3u);
  EXPECT_EQ(counters[2], "/~zano/cgi-bin/lc-page.cgi?url=" + server.base() + "~zano/counter/user/page06.dat&name=" +
                             "中部大阪商品取引所　※市場価格"_sj);
}

TEST_F(PageRunTest, NothingTickedHandsOverTheFolderAlone) {
  // The first field is false, which keeps the run from fetching although boxes are ticked. Only
  // the "path" file is requested, and the conversion window still opens.
  PageRequest request{false, 20070301, 20070309, 20070309, Boxes({0, 1, 3, 5, 7})};
  ASSERT_TRUE(HttpPageRun(window, request));
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/~zano/path"});
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_EQ(converted[0].files, "CONV");
}

TEST_F(PageRunTest, WithoutTheWebRootTheRunSaysSoAndEnds) {
  // With an empty web root there is no place to ask for the "path" file, so the run returns false
  // before any request. A run stopped by the user, in contrast, returns true.
  keep("HttpHostZano", "");
  ScriptedMessages box;
  EXPECT_FALSE(HttpPageRun(window, {true, 20070301, 20070309, 20070309, Boxes({5})}));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("接続できません")));
  EXPECT_TRUE(server.targets().empty());
  EXPECT_TRUE(converted.empty());
}

// The stop's one question ends the run: the daily files see the stop and ask nothing more.
TEST_F(PageRunTest, AStopInTheHistoryAsksOnceAndSkipsTheDailyFilesAndTheCurrentPages) {
  // The body is sent slowly, so the stop arrives while the file is still under way. The longer
  // idle timeout below keeps a pause in the sending from ending it first.
  server.answer("/x01/data/yakujou/2007-02.csv", Answer{200, std::string(300000, 'x'), "", HttpTestServer::Body::Drip});
  window.control.IdleTimeout = std::chrono::seconds(30);
  // GoOn evaluates this each time the run asks whether to continue; it holds once the server has
  // logged the request.
  window.stopWhen = [this] { return server.requests("/x01/data/yakujou/2007-02.csv") > 0; };
  // The second answer is a spare: the run must use only one, as the count of shown boxes checks.
  ScriptedMessages box({AnsOk, AnsOk});
  ASSERT_TRUE(HttpPageRun(window, {true, 20070209, 20070309, 20070309, Boxes({0, 5, 7})}));
  ASSERT_EQ(box.shown.size(), 1u);
  // Nothing went out after the stop.
  EXPECT_EQ(server.targets().back(), "/x01/data/yakujou/2007-02.csv");
  // Exchanges 6 and 8 are ticked and the range reaches the working date, so both would have been
  // asked without the stop.
  EXPECT_TRUE(Asked("/x08/").empty());
  EXPECT_TRUE(Asked("/x06/").empty());
  ASSERT_EQ(converted.size(), 1u);
  // The unfinished month file is not handed over, although the answer was to convert.
  EXPECT_EQ(converted[0].files, "CONV");
}

TEST(CorpIndex, Entries) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<CorpEntry> entries;
  };
  // An entry must start its line with exactly <A HREF="kabudata/ and have its closing quote on
  // that line. The date is read from the first eight digits of the name, so 20070319b.lzh belongs
  // to 20070319. A name with a path separator, "..", or a percent sign is refused, and so is one
  // without a real date, such as month 13. The last line counts even without a line end.
  const Case cases[] = {
      {"lines ended by LF, CR LF or the character 26",
       "<A HREF=\"kabudata/20070316.lzh\">16</A>\r\n<A HREF=\"kabudata/20070319b.lzh\">19</A>\n"
       "<A HREF=\"kabudata/20070320.lzh\">20</A>\x1a<A HREF=\"kabudata/20070321.lzh\">",
       {{20070316, "20070316.lzh"}, {20070319, "20070319b.lzh"}, {20070320, "20070320.lzh"},
        {20070321, "20070321.lzh"}}},
      {"leading blanks, other cases and other folders are no entries",
       " <A HREF=\"kabudata/20070316.lzh\">\n<a href=\"kabudata/20070316.lzh\">\n<A HREF=\"kabu/20070316.lzh\">\n",
       {}},
      {"two entries of a date are both listed, in order",
       "<A HREF=\"kabudata/20070316-1.lzh\">\n<A HREF=\"kabudata/20070316-2.lzh\">\n",
       {{20070316, "20070316-1.lzh"}, {20070316, "20070316-2.lzh"}}},
      {"hostile or dateless names",
       "<A HREF=\"kabudata/20070316/../../x.lzh\">\n<A HREF=\"kabudata/20070316..lzh\">\n"
       "<A HREF=\"kabudata/20070316\\x.lzh\">\n<A HREF=\"kabudata/20070316%2F.lzh\">\n"
       "<A HREF=\"kabudata/20071340.lzh\">\n<A HREF=\"kabudata/index.lzh\">\n<A HREF=\"kabudata/\">\n"
       "<A HREF=\"kabudata/20070316.lzh\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CorpIndex(c.text), c.entries);
  }
}

TEST_F(CorpRunTest, WeekdaysOfTheIndexAndTheMovedDates) {
  std::vector<std::string> opened;
  // Takes the place of the browser, so the run opens no window and the address it would show is
  // recorded.
  setBrowserOpener([&opened](const QUrl& url) {
    opened.push_back(url.toString().toStdString());
    return true;
  });
  // The index reaches past the range on both sides, with the 16th before it and the 22nd after it.
  // Within it lie a Saturday (17th), a Sunday (18th) and two archives for the 20th; the 19th and
  // 21st are not listed.
  server.serve("/corp/kabu/index.htm",
               "<HTML>\r\n<A HREF=\"kabudata/20070316.lzh\">\r\n<A HREF=\"kabudata/20070317.lzh\">\r\n"
               "<A HREF=\"kabudata/20070318.lzh\">\r\n<A HREF=\"kabudata/20070320a.lzh\">\r\n"
               "<A HREF=\"kabudata/20070320b.lzh\">\r\n<A HREF=\"kabudata/20070322.lzh\">\r\n</HTML>\r\n");
  for (const char* name : {"20070316.lzh", "20070317.lzh", "20070318.lzh", "20070320a.lzh", "20070320b.lzh"})
    server.serve("/corp/kabu/kabudata/"s + name, kLzh);
  ASSERT_TRUE(HttpCorpRun(window, {true, 20070317, 20070321, 20070316}));
  // The opener refers to the local `opened`, so it is removed before that goes away.
  setBrowserOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{server.base() + "corp/kabu/index.htm"});
  // F itself although a Saturday; Sunday never; one archive of a date; none for a day not listed.
  EXPECT_EQ(Asked("/corp/kabu/kabudata/"),
            (std::vector<std::string>{"/corp/kabu/kabudata/20070317.lzh", "/corp/kabu/kabudata/20070320a.lzh"}));
  // The counter is asked once for the run, not once per archive.
  EXPECT_EQ(Asked("/~zano/cgi-bin/lc-data.cgi").size(), 1u);
  // After each archive the first date moves past it (Saturdays counted), dragging the last.
  EXPECT_EQ(window.moves, (std::vector<std::pair<int, int>>{{20070319, 20070321}, {20070321, 20070321}}));
  ASSERT_EQ(converted.size(), 1u);
  // Stored names are the date alone, so the "a" of 20070320a is gone. The zero is written \000
  // because an octal escape takes up to three digits: "\02007" would swallow the 20 of the year.
  EXPECT_EQ(converted[0].files, "CONV\00020070320.LZH\00020070317.LZH"s);
  // The range handed over is the moved one: the first date has gone from the 17th to the 21st. The
  // working date below stays as requested.
  EXPECT_EQ(converted[0].top, 20070321);
  EXPECT_EQ(converted[0].end, 20070321);
  EXPECT_EQ(converted[0].date, 20070316);
}

TEST_F(CorpRunTest, AMissingIndexConvertsAnEmptyList) {
  setBrowserOpener([](const QUrl&) { return true; });
  // No index is served here. That is no failure of the run: it returns true, and with no archive
  // fetched the first date stays where it was.
  ASSERT_TRUE(HttpCorpRun(window, {true, 20070316, 20070316, 20070316}));
  setBrowserOpener(nullptr);
  EXPECT_TRUE(Asked("/corp/kabu/kabudata/").empty());
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_EQ(converted[0].files, "CONV");
  EXPECT_EQ(converted[0].top, 20070316);
}

// An index fetched whole but unreadable on disk lists no day: the run fetches nothing and
// says why in one box, rather than hand the conversion an empty list as a site with
// nothing new.
TEST_F(CorpRunTest, AnIndexThatCannotBeReadIsTold) {
  setBrowserOpener([](const QUrl&) { return true; });
  server.serve("/corp/kabu/index.htm", "<A HREF=\"kabudata/20070316.lzh\">\r\n");
  server.serve("/corp/kabu/kabudata/20070316.lzh", kLzh);
  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
    SCOPED_TRACE(fault == ReadFault::Error ? "a failing read" : "a short read");
    // The fixture keeps `converted` for the whole test, so each round empties it to count its own
    // call.
    converted.clear();
    ScriptedMessages boxes;
    // Only reads of index.htm fail; the fault ends with this round's scope.
    const ReadFaultScope faulty([&](const fs::path& p) { return p.filename() == "index.htm" ? fault : ReadFault::None; });
    ASSERT_TRUE(HttpCorpRun(window, {true, 20070316, 20070316, 20070316}));
    EXPECT_TRUE(Asked("/corp/kabu/kabudata/").empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("index.htm を読めない"))) << boxes.shown[0].text.toStdString();
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0].files, "CONV");
  }
  setBrowserOpener(nullptr);
}

// A fault at any file operation of the download folder, the index's or the archive's: a
// run that could not fetch what the site lists tells it once, in the retry box answered
// Cancel (with nothing fetched there is no conversion to ask about), or in the index's
// own box; a run that fetched it tells nothing.
TEST_F(CorpRunTest, AFailedFetchIsToldOnce) {
  setBrowserOpener([](const QUrl&) { return true; });
  server.serve("/corp/kabu/index.htm", "<A HREF=\"kabudata/20070316.lzh\">\r\n");
  server.serve("/corp/kabu/kabudata/20070316.lzh", kLzh);
  int faulted = 0;
  // Each round faults the next file operation in the folder, until a round ends without reaching
  // its fault. That way every operation of a run is hit once, without the test knowing how many
  // there are.
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE("fault at operation " + std::to_string(nth));
    // A fresh folder keeps files of the previous round from passing as fetched.
    fs::remove_all(home() / "CONV");
    fs::create_directories(home() / "CONV");
    converted.clear();
    FakeDownWindow w;
    ScriptedMessages boxes({AnsCancel});
    // Armed only after the folder is rebuilt, so the test's own operations are not counted. Odd
    // operations fail with Eio, even ones with Enospc.
    ArmFileFault(home() / "CONV", nth, nth % 2 ? FileFault::Eio : FileFault::Enospc);
    ASSERT_TRUE(HttpCorpRun(w, {true, 20070316, 20070316, 20070316}));
    const FileFaultReport report = DisarmFileFault();
    ASSERT_EQ(converted.size(), 1u);
    // A single file is handed over as one path, without zero characters.
    const bool fetched = converted[0].files == "CONV\\20070316.LZH";
    // The run had fewer than nth operations, so all have been covered. This undisturbed run must
    // fetch the archive and show no box.
    if (!report.fired) {
      EXPECT_TRUE(fetched);
      EXPECT_TRUE(boxes.shown.empty());
      break;
    }
    ++faulted;
    // Some faults do not prevent the fetch; at most one box is accepted then.
    if (fetched) {
      EXPECT_LE(boxes.shown.size(), 1u);
      continue;
    }
    EXPECT_EQ(converted[0].files, "CONV");
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The one box must not be the question whether to convert, as nothing was fetched.
    EXPECT_FALSE(boxes.shown[0].text.contains(QStringLiteral("変換しますか"))) << boxes.shown[0].text.toStdString();
  }
  setBrowserOpener(nullptr);
  // Guards the loop itself: if no fault ever fired, the first round would leave it with every
  // check passed.
  EXPECT_GT(faulted, 3);
}
