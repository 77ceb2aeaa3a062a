// The data-server runs against a loopback server laid out as the maker's data area, with
// the clock fixed: which archives each range asks for and in which order, the counter
// requests, the contract section below its sub-path, the stops and failures and what
// they leave for the conversion window, where the date boxes end; and the progress
// window's run.
#include "../DownFixture.h"
#include "Cp932.h"
#include "Seams.h"
#include "download/DownData.h"
#include "settings/ProcZANO.h"

#include <ctime>
#include <filesystem>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

using Answer = HttpTestServer::Answer;

// Only the text of an LZH method mark, not an archive that could be unpacked, so the tests can
// check which files are stored and handed on but not their contents.
const std::string kLzh = "-lh5-archive bytes";

// Noon of a local date.
std::chrono::system_clock::time_point At(int date) {
  // Splits the yyyymmdd number: 20070315 gives year 107, month 2 and day 15, as std::tm counts
  // years from 1900 and months from 0. With tm_isdst at -1, mktime works out summer time itself,
  // and noon keeps the date clear of any shift at midnight.
  std::tm tm{};
  tm.tm_year = date / 10000 - 1900;
  tm.tm_mon = date / 100 % 100 - 1;
  tm.tm_mday = date % 100;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

class DataRunTest : public DownFixture {
 protected:
  void SetUp() override {
    DownFixture::SetUp();
    ZanoState& z = Zano();
    z.TradeDate = 20070315;
    // The position in each list is the kind number used in the requests. Public kinds 0 to 5 have
    // the archive letters D, O, R, N, H and B; contract kinds 0 and 1 have D and I.
    z.PublicDataNames = {"約定値段"_sj, "オプション"_sj, "商品設定"_sj, "お知らせ"_sj, "取引員からのお知らせ"_sj,
                         "フリーボード"_sj};
    z.MemberDataNames = {"約定値段"_sj, "商品市況"_sj};
    Today(20070315);
    // The path file has two lines: the address of the data area, then the sub-path under which the
    // contract archives lie.
    server.serve("/~zano/path", server.base() + "area/\r\nmember/\r\n");
  }
  void TearDown() override {
    setClock(previous);
    DownFixture::TearDown();
  }
  // May be called several times in a test. Only the first call keeps the clock it replaces; a
  // later one would otherwise save a test clock and TearDown would put that back. The lambda holds
  // its own copy of the time because it outlives this call.
  void Today(int date) {
    const auto when = At(date);
    const Clock old = setClock([when] { return when; });
    if (!clockSet) previous = old;
    clockSet = true;
  }
  // Builds a request for the public section only; tests that want contract data set those fields
  // themselves. Each kind is an index into publicKinds, so the order in the list has no effect on
  // the order of fetching.
  static DataRequest Public(int first, int last, std::initializer_list<int> kinds) {
    DataRequest r;
    r.publicData = true;
    r.publicFirst = first;
    r.publicLast = last;
    for (int k : kinds) r.publicKinds[static_cast<std::size_t>(k)] = true;
    r.tradeDate = 20070315;
    return r;
  }
  // The counter requests as the client meant them: the names and addresses they carry.
  std::vector<std::string> Counters() const {
    std::vector<std::string> out;
    // Works on the decoded targets so that the expected names can be written as plain CP932 text.
    // The 27 characters cut off are the length of the prefix just matched, which leaves the query
    // alone.
    for (const std::string& target : server.decoded())
      if (target.rfind("/~zano/cgi-bin/lc-data.cgi?", 0) == 0) out.push_back(target.substr(27));
    return out;
  }
  std::string Url(const std::string& counter) const { return "url=" + server.base() + "~zano/counter/user/" + counter; }

  Clock previous;
  bool clockSet = false;
};

}  // namespace

TEST(DataNames, CutOverAndArchiveNames) {
  // The cut-over is the first day of the month before the clock's date, so a January date goes
  // back to December of the previous year.
  EXPECT_EQ(DataCutOver(20070315), 20070201);
  EXPECT_EQ(DataCutOver(20070105), 20061201);
  struct Case {
    char letter;
    int date;
    std::string sub, folder, name;
  };
  // Dates before the cut-over are in monthly archives named by year and month, directly below the
  // data folder or the sub-path. From the cut-over day itself on they are daily archives, in a
  // folder named by the lower-case letter.
  const Case cases[] = {
      {'D', 20061231, "", "data/", "D0612.LZH"},
      {'O', 20070201, "", "data/o/", "O070201.LZH"},
      {'I', 20070131, "member/", "data/member/", "I0701.LZH"},
      {'D', 20070316, "member/", "data/member/d/", "D070316.LZH"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataArchiveFolder(c.letter, c.date, 20070201, c.sub), c.folder) << c.date;
    EXPECT_EQ(DataArchiveName(c.letter, c.date, 20070201), c.name) << c.date;
  }
}

TEST_F(DataRunTest, RangesAgainstTheRequestLog) {
  struct Case {
    const char* what;
    int today, first, last;
    std::initializer_list<int> kinds;
    std::vector<std::string> asked;
  };
  // In the first case the cut-over is 1 February: December and January come as one archive each,
  // then single days, without Sunday the 4th. In the last the clock puts it at 1 March, so 28
  // February is asked for as R0702; the working date of 15 March would have made it a daily
  // archive.
  const Case cases[] = {
      {"clock in March, first date in December: two months, then daily without Sundays", 20070315, 20061210,
       20070206, {0},
       {"/area/data/D0612.LZH", "/area/data/D0701.LZH", "/area/data/d/D070201.LZH", "/area/data/d/D070202.LZH",
        "/area/data/d/D070203.LZH", "/area/data/d/D070205.LZH", "/area/data/d/D070206.LZH"}},
      {"kinds from the last letter to the first", 20070315, 20070315, 20070315, {0, 1, 2, 3, 4, 5},
       {"/area/data/b/B070315.LZH", "/area/data/h/H070315.LZH", "/area/data/n/N070315.LZH",
        "/area/data/r/R070315.LZH", "/area/data/o/O070315.LZH", "/area/data/d/D070315.LZH"}},
      {"the cut-over follows the clock, not the working date", 20070405, 20070228, 20070302, {2},
       {"/area/data/R0702.LZH", "/area/data/r/R070301.LZH", "/area/data/r/R070302.LZH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Today(c.today);
    // The server's log grows over all cases, so each case compares only the requests made after
    // this count.
    const std::size_t before = Asked("/area/").size();
    DataRequest request = Public(c.first, c.last, c.kinds);
    ScriptedMessages box;
    EXPECT_TRUE(HttpDataRun(window, request));
    const std::vector<std::string> all = Asked("/area/");
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.asked);
    // Archives the server does not have are skipped without a word, and nothing is converted.
    EXPECT_TRUE(box.shown.empty());
    EXPECT_TRUE(converted.empty());
  }
}

TEST_F(DataRunTest, CounterRequestsOnTheFirstDateOnce) {
  DataRequest request = Public(20070314, 20070316, {0, 1});
  request.contract = true;
  request.contractFirst = request.contractLast = 20070316;
  request.contractKinds = {true, true};
  ASSERT_TRUE(HttpDataRun(window, request));
  // Three days and two kinds still give one counter request per kind. The public section comes
  // first, and in both sections the highest kind leads; contract counters are numbered from
  // data11, public ones from data01.
  EXPECT_EQ(Counters(), (std::vector<std::string>{
                            Url("data02.dat") + "&name=" + "オプション（一般公開データ）"_sj,
                            Url("data01.dat") + "&name=" + "約定値段（一般公開データ）"_sj,
                            Url("data12.dat") + "&name=" + "商品市況（契約者データ）"_sj,
                            Url("data11.dat") + "&name=" + "約定値段（契約者データ）"_sj,
                        }));
  // Their answers are never kept.
  EXPECT_TRUE(Folder().empty());
}

TEST_F(DataRunTest, ContractSectionBelowTheSubPathWithoutSecondFetches) {
  // Three archives exist on the server; I070316 does not, so it appears among the requests below
  // but not in the folder.
  server.serve("/area/data/d/D070315.LZH", kLzh);
  server.serve("/area/data/member/i/I070315.LZH", kLzh);
  server.serve("/area/data/member/d/D070316.LZH", kLzh);
  DataRequest request = Public(20070315, 20070315, {0});
  request.contract = true;
  request.contractFirst = 20070315;
  request.contractLast = 20070316;
  request.contractKinds = {true, true};
  ASSERT_TRUE(HttpDataRun(window, request));
  // The contract D archive of the 15th has the name the public section stored.
  EXPECT_EQ(Asked("/area/data/member/"),
            (std::vector<std::string>{"/area/data/member/i/I070315.LZH", "/area/data/member/i/I070316.LZH",
                                      "/area/data/member/d/D070316.LZH"}));
  EXPECT_EQ(Folder(), (std::vector<std::string>{"D070315.LZH", "D070316.LZH", "I070315.LZH"}));
  ASSERT_EQ(converted.size(), 1u);
  // A folder and names separated by NUL, in the reverse of the order they were stored. The NULs
  // are added as single characters because a string literal would end at the first one.
  EXPECT_EQ(converted[0].files, std::string("CONV") + '\0' + "D070316.LZH" + '\0' + "I070315.LZH" + '\0' +
                                    "D070315.LZH");
  EXPECT_EQ(converted[0].date, 20070315);
  EXPECT_EQ(converted[0].top, 20070315);
  EXPECT_EQ(converted[0].end, 19700101);
  EXPECT_EQ(converted[0].exitFlag, 0);
  // The newest stored price archive is of the 16th, so the first date moves to Saturday the 17th,
  // and the last date, now behind it, follows.
  EXPECT_EQ(request.contractFirst, 20070317);
  EXPECT_EQ(request.contractLast, 20070317);
}

TEST_F(DataRunTest, StopsAndFailuresEndThePublicSectionAndSkipTheContract) {
  struct Case {
    const char* what;
    bool stop;                 // a stop request after the first archive, else a failing second one
    std::vector<int> answers;  // the retry boxes', then the question's
    int message;
    bool convertedAny;
  };
  // Kind 1 is fetched before kind 0, so the O archive is always stored and the D archive is the
  // one stopped or failing. Two retries lead to a third failure, which goes straight to the
  // question without another retry box: three boxes in all. Cancelling the first retry box gives
  // two.
  const Case cases[] = {
      {"stop, converted", true, {AnsOk}, 116, true},
      {"stop, dropped", true, {AnsCancel}, 116, false},
      {"third failure, converted", false, {AnsRetry, AnsRetry, AnsOk}, 118, true},
      {"cancel at the retry box, dropped", false, {AnsCancel, AnsCancel}, 118, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new server for each case starts with an empty request log and no answers left from the
    // case before.
    HttpTestServer s;
    keep("HttpHostZano", s.base());
    s.serve("/~zano/path", s.base() + "area/\r\nmember/\r\n");
    s.serve("/area/data/o/O070315.LZH", kLzh);
    if (!c.stop) s.answer("/area/data/d/D070315.LZH", Answer{200, kLzh, "", HttpTestServer::Body::Whole, 99});
    FakeDownWindow w;
    if (c.stop) w.stopWhen = [this] { return std::filesystem::exists(home() / "CONV" / "O070315.LZH"); };
    converted.clear();
    // Has to go before the run: stopWhen looks for this very file, and one left by the previous
    // case would stop the run before anything was fetched.
    std::filesystem::remove(home() / "CONV" / "O070315.LZH");
    DataRequest request = Public(20070315, 20070315, {0, 1});
    request.contract = true;
    request.contractFirst = request.contractLast = 20070315;
    request.contractKinds = {true, true};
    ScriptedMessages box(c.answers);
    // A stopped or failed run still returns true; false is for a session that could not be opened.
    ASSERT_TRUE(HttpDataRun(w, request));
    ASSERT_EQ(box.shown.size(), c.answers.size());
    EXPECT_EQ(box.shown.back().text,
              c.message == 116 ? QStringLiteral("ダウンロードを中止しました。取得したデータを変換しますか？")
                               : QStringLiteral("ダウンロードに失敗しました。取得したデータを変換しますか？"));
    EXPECT_EQ(s.requests("/area/data/member/i/I070315.LZH"), 0);
    if (c.convertedAny) {
      ASSERT_EQ(converted.size(), 1u);
      // A single file is handed over as one path with a backslash, not as the folder and name list
      // used for several.
      EXPECT_EQ(converted[0].files, "CONV\\O070315.LZH");
    } else {
      EXPECT_TRUE(converted.empty());
    }
  }
}

TEST_F(DataRunTest, DateBoxesAfterStoredPriceArchives) {
  struct Case {
    const char* what;
    int today, first, last;
    std::string stored;
    int top, end;
  };
  // In the monthly case the June clock puts the cut-over at 1 May, so March comes as D0703. 1
  // April 2007 is a Sunday, which makes the 2nd the next trading day. The last date moves only
  // when the new first date has passed it: the 20th stays behind a first date of the 17th.
  const Case cases[] = {
      {"a daily archive: the next trading day, the last date following", 20070315, 20070315, 20070315,
       "/area/data/d/D070315.LZH", 20070316, 20070316},
      {"Saturday counts", 20070315, 20070316, 20070320, "/area/data/d/D070316.LZH", 20070317, 20070320},
      {"a monthly archive: the first trading day after its month", 20070615, 20070310, 20070320,
       "/area/data/D0703.LZH", 20070402, 20070402},
      {"nothing stored: the dates stay", 20070315, 20070313, 20070314, "", 20070313, 20070314},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Today(c.today);
    if (!c.stored.empty()) server.serve(c.stored, kLzh);
    DataRequest request = Public(c.first, c.last, {0});
    ASSERT_TRUE(HttpDataRun(window, request));
    EXPECT_EQ(request.publicFirst, c.top);
    EXPECT_EQ(request.publicLast, c.end);
    // Takes the archive away again so that the next case stores only its own.
    if (!c.stored.empty()) server.answer(c.stored, Answer{404, "<HTML>404</HTML>"});
  }
}

TEST_F(DataRunTest, NoSessionNoFetch) {
  keep("HttpHostZano", "http://127.0.0.1:1/");
  ScriptedMessages box;
  DataRequest request = Public(20070315, 20070315, {0});
  EXPECT_FALSE(HttpDataRun(window, request));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("接続できません")));
  EXPECT_TRUE(converted.empty());
}

TEST_F(DataRunTest, APathFileNamingAnotherPortOrHostFetchesNothing) {
  // One server differs from the session's only in its port, the other in its loopback address.
  // Both really listen, so an empty request log there shows that the run refused the address and
  // not that a connection failed.
  HttpTestServer otherPort, otherHost(QHostAddress("127.0.0.2"));
  ASSERT_TRUE(otherPort.listening());
  ASSERT_TRUE(otherHost.listening());
  for (HttpTestServer* there : {&otherPort, &otherHost}) {
    SCOPED_TRACE(there->base());
    there->serve("/area/d/D070315.LZH", kLzh);
    server.serve("/~zano/path", there->base() + "area/\r\nmember/\r\n");
    ScriptedMessages box;
    DataRequest request = Public(20070315, 20070315, {0});
    EXPECT_FALSE(HttpDataRun(window, request));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("接続できません")));
    EXPECT_TRUE(there->targets().empty());
    EXPECT_TRUE(Folder().empty());
    EXPECT_TRUE(converted.empty());
  }
}

// ---- The progress window's run ------------------------------------------------------------------

TEST_F(DataRunTest, ProgressRunFetchesEveryDailyArchive) {
  struct Case {
    const char* what;
    int first, last;
    std::vector<std::string> asked;
  };
  // 18 March 2007 is a Sunday. It is asked for as the first date, but passed over when the range
  // starts on Friday the 16th.
  const Case cases[] = {
      {"a Sunday first date is fetched", 20070318, 20070319, {"/area/data/d/D070318.LZH", "/area/data/d/D070319.LZH"}},
      {"later Sundays are not", 20070316, 20070319,
       {"/area/data/d/D070316.LZH", "/area/data/d/D070317.LZH", "/area/data/d/D070319.LZH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = Asked("/area/data/d/").size();
    converted.clear();
    std::vector<std::string> shown;
    ScriptedMessages box;
    EXPECT_TRUE(TermHttpRun(window, c.first, c.last, 20070315, [&shown](const std::string& s) { shown.push_back(s); }));
    const std::vector<std::string> all = Asked("/area/data/d/");
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.asked);
    // The callback is given the server's root first, then the data area read from the path file.
    EXPECT_EQ(shown, (std::vector<std::string>{server.base() + "~zano/", server.base() + "area/"}));
    // Nothing stored: the conversion window still opens, with the folder alone.
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0].files, "CONV");
    EXPECT_EQ(converted[0].top, 20070315);
    EXPECT_EQ(converted[0].end, 19700101);
    EXPECT_TRUE(box.shown.empty());
  }
  // Every kind, B first, on the first dates only.
  std::vector<std::string> numbers;
  // Keeps the six characters from "data0" on, such as data06. The log holds both cases, hence two
  // rounds of six kinds.
  for (const std::string& c : Counters()) numbers.push_back(c.substr(c.find("data0"), 6));
  EXPECT_EQ(numbers, (std::vector<std::string>{"data06", "data05", "data04", "data03", "data02", "data01", "data06",
                                               "data05", "data04", "data03", "data02", "data01"}));
  // The first two requests are from the first case, the other three from the second. B070319 is
  // asked for twice because the server had none to store the first time.
  EXPECT_EQ(Asked("/area/data/b/"), (std::vector<std::string>{"/area/data/b/B070318.LZH", "/area/data/b/B070319.LZH",
                                                               "/area/data/b/B070316.LZH", "/area/data/b/B070317.LZH",
                                                               "/area/data/b/B070319.LZH"}));
}

TEST_F(DataRunTest, ProgressRunWithoutAServer) {
  struct Case {
    const char* what;
    std::string root, path;
  };
  // An empty root keeps the test server, an empty path keeps the path file from SetUp, and a
  // leading @ is replaced by the server's address. That way the last case names the right host and
  // fails only on its sub-path.
  const Case cases[] = {
      {"unreachable", "http://127.0.0.1:1/", ""},
      {"a path file naming another host", "", "http://elsewhere.example/area/\r\n\r\n"},
      {"a sub-path climbing out", "", "@area/\r\n../x/\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.root.empty()) keep("HttpHostZano", c.root);
    std::string path = c.path;
    if (!path.empty() && path[0] == '@') path = server.base() + path.substr(1);
    if (!path.empty()) server.serve("/~zano/path", path);
    // A new window for each case, since a failed run leaves goOn false and the check below must
    // see this run's own result.
    FakeDownWindow w;
    converted.clear();
    ScriptedMessages box;
    EXPECT_FALSE(TermHttpRun(w, 20070315, 20070315, 20070315, [](const std::string&) {}));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, QStringLiteral("ザノサーバーに接続できませんでした。接続を確認してください。"));
    EXPECT_FALSE(w.goOn);
    EXPECT_TRUE(converted.empty());
    EXPECT_TRUE(Asked("/area/data/").empty());
    // Puts the working server back, as the first case has pointed the setting at a port without
    // one and the later cases need their path file read.
    keep("HttpHostZano", server.base());
  }
}
