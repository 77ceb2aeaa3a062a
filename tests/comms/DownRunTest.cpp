// The download windows' run frame against a loopback server: tries and the retry box,
// the questions after a stop or a failure and what their answers keep, what a bad answer
// leaves in the folder, the list handed to the conversion window; and the date boxes'
// rules.
#include "Cp932.h"
#include "DownFixture.h"

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

using Answer = HttpTestServer::Answer;
using Delivery = HttpTestServer::Body;
using Got = DownRun::Got;

std::string Csv(std::size_t size) {
  std::string bytes = "date,price\r\n";
  while (bytes.size() < size) bytes += "20070316,11500\r\n";
  return bytes;
}

const QString kRetryText = QStringLiteral("データのダウンロードに失敗しました。");

class DownRunTest : public DownFixture {};

}  // namespace

TEST_F(DownRunTest, RetryThenSuccess) {
  server.answer("/f/a.csv", Answer{200, Csv(500), "", Delivery::Whole, 1});
  ScriptedMessages box({AnsRetry});
  DownRun run(window);
  EXPECT_EQ(run.File(server.base() + "f/", "a.csv", "PAGE0101.CSV"), Got::Stored);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, kRetryText);
  EXPECT_EQ(box.shown[0].buttons, MbRetryCancel);
  EXPECT_EQ(server.requests("/f/a.csv"), 2);
  EXPECT_EQ(run.Files(), std::vector<std::string>{"PAGE0101.CSV"});
  EXPECT_EQ(window.info.back(), " ダウンロード："_sj + "CONV\\PAGE0101.CSV");
  EXPECT_TRUE(window.goOn);
}

// The failure is told once: after a third failure by message 118, which asks whether what
// was fetched is converted; after Cancel in the retry box by that box, and 118 asks only
// when something was fetched before.
TEST_F(DownRunTest, AFailureStopsTheRunAndAsksWhetherToConvert) {
  struct Case {
    const char* what;
    std::vector<int> answers;  // the retry boxes', then message 118's
    int tries;
    bool declined;
    bool fetchedBefore = false;
  };
  const Case cases[] = {
      {"third failure, converted", {AnsRetry, AnsRetry, AnsOk}, 3, false},
      {"third failure, dropped", {AnsRetry, AnsRetry, AnsCancel}, 3, true},
      {"cancelled at the first box, nothing fetched: nothing to ask", {AnsCancel}, 1, false},
      {"cancelled at the first box after a file, dropped", {AnsCancel, AnsCancel}, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpTestServer failing;
    failing.answer("/f/a.csv", Answer{200, Csv(500), "", Delivery::Whole, 99});
    FakeDownWindow w;
    ScriptedMessages box(c.answers);
    DownRun run(w);
    if (c.fetchedBefore) {
      failing.serve("/f/b.csv", Csv(300));
      ASSERT_EQ(run.File(failing.base() + "f/", "b.csv", "B.CSV"), Got::Stored);
    }
    EXPECT_EQ(run.File(failing.base() + "f/", "a.csv", "A.CSV"), Got::Ended);
    EXPECT_EQ(failing.requests("/f/a.csv"), c.tries);
    EXPECT_FALSE(w.goOn);
    ASSERT_EQ(box.shown.size(), c.answers.size());
    EXPECT_TRUE(box.shown.back().text.contains(QStringLiteral("失敗")));
    EXPECT_EQ(box.shown.back().text.contains(QStringLiteral("変換しますか")), c.answers.size() > 1);
    EXPECT_EQ(run.Declined(), c.declined);
    EXPECT_EQ(Folder(), c.fetchedBefore ? std::vector<std::string>{"B.CSV"} : std::vector<std::string>{});
    // A later file sees the stop and asks nothing more.
    ScriptedMessages again;
    EXPECT_EQ(run.File(failing.base() + "f/", "b.csv", "C.CSV"), Got::Ended);
    EXPECT_TRUE(again.shown.empty());
  }
}

TEST_F(DownRunTest, AStopInASlowFileAsksAndKeepsNothingOfIt) {
  server.serve("/f/done.csv", Csv(300));
  server.answer("/f/slow.csv", Answer{200, Csv(400000), "", Delivery::Drip});
  window.control.IdleTimeout = std::chrono::seconds(30);
  window.stopWhen = [this] { return server.requests("/f/slow.csv") > 0; };
  ScriptedMessages box({AnsOk});
  DownRun run(window);
  EXPECT_EQ(run.File(server.base() + "f/", "done.csv", "DONE.CSV"), Got::Stored);
  EXPECT_EQ(run.File(server.base() + "f/", "slow.csv", "SLOW.CSV"), Got::Ended);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("中止")));
  EXPECT_FALSE(run.Declined());
  EXPECT_EQ(Folder(), std::vector<std::string>{"DONE.CSV"});
  // Every later file sees the stop and ends with it, asking nothing more: the answer given
  // stands, and nothing goes to the server.
  ScriptedMessages again({AnsCancel});
  EXPECT_EQ(run.File(server.base() + "f/", "done.csv", "NEXT.CSV"), Got::Ended);
  run.Counter(server.base() + "f/", "count.cgi", "COUNT.$$$");
  EXPECT_TRUE(again.shown.empty());
  EXPECT_FALSE(run.Declined());
  EXPECT_EQ(server.requests("/f/done.csv"), 1);
  EXPECT_EQ(server.requests("/f/count.cgi"), 0);
}

// A whole body of `size` bytes sent under another length, or with further headers, before
// the server closes the connection.
Answer Announcing(std::string length, std::string headers = {}, std::size_t size = 20000) {
  Answer answer{200, Csv(size), "", Delivery::Closed};
  answer.length = length.empty() ? std::to_string(answer.body.size()) : std::move(length);
  answer.headers = std::move(headers);
  return answer;
}

TEST_F(DownRunTest, ABadAnswerLeavesNoFile) {
  struct Case {
    const char* what;
    Answer answer;
    Got got;
  };
  const Case cases[] = {
      {"cut short", {200, Csv(100000), "", Delivery::Truncated}, Got::Ended},
      {"stalled", {200, Csv(100000), "", Delivery::Stalled}, Got::Ended},
      {"a server fault", {500, "fault"}, Got::Ended},
      {"an error page", {200, "<HTML>no such file</HTML>"}, Got::Missing},
      {"not found", {404, "<HTML>404</HTML>"}, Got::Missing},
      // Lengths no file of the program comes near, the largest a qint64 holds included,
      // and lengths it cannot hold: none of them reads as "no length" with the body
      // taken to the close.
      {"a length of 19 digits", Announcing("9223372036854775807"), Got::Ended},
      {"a length of 19 digits past what the client holds", Announcing("9999999999999999999"), Got::Ended},
      {"2^64 + 20,000 in 20 digits", Announcing("18446744073709571616"), Got::Ended},
      {"a length of 25 digits", Announcing("1000000000000000000020000"), Got::Ended},
      // Only identity was asked for: a packed body is no file.
      {"a gzip body", Announcing("", "Content-Encoding: gzip\r\n"), Got::Ended},
      {"gzip behind identity", Announcing("", "Content-Encoding: identity, gzip\r\n"), Got::Ended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.answer("/f/a.csv", c.answer);
    FakeDownWindow w;
    w.control.IdleTimeout = std::chrono::milliseconds(300);
    // Cancel at the retry box, which tells the failure: nothing was fetched to ask about.
    ScriptedMessages box({AnsCancel});
    DownRun run(w);
    EXPECT_EQ(run.File(server.base() + "f/", "a.csv", "A.CSV"), c.got);
    EXPECT_TRUE(Folder().empty());
    // A missing file asks nothing; a failed one offers another try.
    ASSERT_EQ(box.shown.size(), c.got == Got::Missing ? 0u : 1u);
    if (c.got == Got::Ended) EXPECT_EQ(box.shown[0].text, kRetryText);
  }
}

TEST_F(DownRunTest, TheListForTheConversionWindow) {
  struct Case {
    std::vector<std::string> names;
    std::string files;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {{}, "CONV"},
      {{"PAGE0601.HTM"}, "CONV\\PAGE0601.HTM"},
      {{"co0106.lzh", "co0107.lzh", "PAGE0601.HTM"}, "CONV\0PAGE0601.HTM\0co0107.lzh\0co0106.lzh"s},
  };
  for (const Case& c : cases) EXPECT_EQ(DownHandOver("CONV\\", c.names), c.files);
}

TEST_F(DownRunTest, ADeclinedRunConvertsNothing) {
  server.serve("/f/a.csv", Csv(300));
  DownRun run(window);
  ASSERT_EQ(run.File(server.base() + "f/", "a.csv", "A.CSV"), Got::Stored);
  DownConvert(run, 20070315, 20070301, 20070316);
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_EQ(converted[0].files, "CONV\\A.CSV");
  EXPECT_EQ(converted[0].date, 20070315);
  EXPECT_EQ(converted[0].top, 20070301);
  EXPECT_EQ(converted[0].end, 20070316);
  EXPECT_EQ(converted[0].exitFlag, 0);
  window.goOn = false;
  ScriptedMessages box({AnsCancel});
  EXPECT_FALSE(run.Going());
  DownConvert(run, 20070315, 20070301, 20070316);
  EXPECT_EQ(converted.size(), 1u);
}

TEST(DownDates, RollsOrderAndWeekdays) {
  struct Roll {
    const char* text;
    int value;
    bool saturday;
    int date;
  };
  const Roll rolls[] = {
      {"20070316", 0, false, 20070319},  // Friday, upper arrow: Monday
      {"20070316", 0, true, 20070317},   // Saturday counts
      {"20070319", 2, false, 20070316},  // Monday, lower arrow: Friday
      {"20070319", 2, true, 20070317},
      {"20070318", 2, false, 20070316},  // from a Sunday
      {"19991231", 1, false, 20000103},  // across the century
      {"20000103", 2, false, 19991231},
      {"2007031", 0, false, 0},
      {"20071340", 0, false, 0},
  };
  for (const Roll& r : rolls) EXPECT_EQ(DownRollDate(r.text, r.value, r.saturday), r.date) << r.text << " " << r.value;

  struct Order {
    const char* first;
    const char* last;
    bool firstChanged;
    const char* firstAfter;
    const char* lastAfter;
  };
  const Order orders[] = {
      {"20070320", "20070316", true, "20070320", "20070320"},   // the first drags the last along
      {"20070320", "20070316", false, "20070316", "20070316"},  // the last drags the first back
      {"20070301", "20070316", true, "20070301", "20070316"},
      {"20070301", "20070316", false, "20070301", "20070316"},
  };
  for (const Order& o : orders) {
    std::string first = o.first, last = o.last;
    DownDateOrder(first, last, o.firstChanged);
    EXPECT_EQ(first, o.firstAfter);
    EXPECT_EQ(last, o.lastAfter);
  }

  EXPECT_EQ(DownWeekday("20070317").text, "土"_sj);
  EXPECT_EQ(DownWeekday("20070317").color, 0x000080u);
  EXPECT_EQ(DownWeekday("20070318").text, "日"_sj);
  EXPECT_EQ(DownWeekday("20070318").color, 0x008000u);
  EXPECT_EQ(DownWeekday("20070316").color, 0x008000u);
  EXPECT_EQ(DownWeekday("x").text, "");
}
