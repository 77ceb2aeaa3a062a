// The fetch routines against a loopback HTTP server: what is stored, what is dropped,
// what fails, and that a stop reaches the transfer.
#include "Cp932.h"
#include "HttpTestServer.h"
#include "ProgramFixture.h"
#include "http/ProcTERM.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <filesystem>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

using Answer = HttpTestServer::Answer;
using Delivery = HttpTestServer::Body;

// An archive's bytes: a header that is no page, then `size` bytes in all.
std::string Archive(std::size_t size) {
  std::string bytes = "-lh5-ARCHIVE";
  bytes.reserve(size);
  for (std::size_t i = bytes.size(); i < size; ++i) bytes += static_cast<char>('a' + i % 23);
  return bytes;
}

// `answer` sent with the Content-Length `length` and the further header lines `headers`.
Answer Sent(Answer answer, std::string length, std::string headers = {}) {
  answer.length = std::move(length);
  answer.headers = std::move(headers);
  return answer;
}

class Fetch : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_TRUE(server.listening());
    keep("HttpHostZano", server.base());
    fs::create_directories(home() / "CONV");
    fs::copy_file(fs::path(ZANO_DATA_DIR) / "CHK.DEF", home() / "CHK.DEF");
    control.IdleTimeout = std::chrono::milliseconds(300);
  }

  // Fetches below the server base into CONV\`local`; the result, with the stored flag
  // (-7 while the routine leaves it untouched).
  int Get(const std::string& name, const std::string& local, int& stored, const CancelButton& cancel = {}) {
    stored = -7;
    return HttpGetFile(ServerBase(), name, "CONV\\" + local, control, cancel, state, stored);
  }
  bool Exists(const std::string& local) const { return fs::exists(home() / "CONV" / local); }
  // Nothing of the fetch is left in the folder, no "$" file either.
  bool Clean() const { return fs::is_empty(home() / "CONV"); }

  // Runs the event loop until `done` or a deadline.
  static bool PollUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  HttpTestServer server;
  Inet control;
  int state = 0;
};

}  // namespace

TEST_F(Fetch, ServerBaseIsTheWebRootsZanoFolder) {
  EXPECT_EQ(ServerBase(), server.base() + "~zano/");
  EXPECT_EQ(ScriptBase(), server.base() + "~zano/cgi-bin/");
  for (const char* root : {"", "ftp://example.org/", "http://user:pw@example.org/", "example.org"}) {
    keep("HttpHostZano", root);
    EXPECT_EQ(ServerBase(), "") << root;
  }
  keep("HttpHostZano", "https://example.org/web");
  EXPECT_EQ(ServerBase(), "https://example.org/web/~zano/");
}

TEST_F(Fetch, ALargeAnswerIsStoredWhole) {
  const std::string body = Archive(3 * 1024 * 1024 + 17);
  server.serve("/~zano/data/d/D240610.LZH", body);
  // An older copy under the name is replaced.
  writeFile(home() / "CONV" / "D240610.LZH", "old");
  int stored;
  ASSERT_EQ(Get("data/d/D240610.LZH", "D240610.LZH", stored), 0);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(state, icResponseCompleted);
  EXPECT_TRUE(readFile(home() / "CONV" / "D240610.LZH") == body);
  EXPECT_FALSE(Exists("D240610.LZH$"));
}

TEST_F(Fetch, StoredDroppedOrFailedByAnswer) {
  const std::string page = "<HTML><HEAD><TITLE>Not here</TITLE></HEAD></HTML>";
  struct Case {
    const char* what;
    Answer answer;
    std::string local;
    int result, stored;  // stored -7: untouched
  };
  const Case cases[] = {
      {"archive", {200, Archive(4000)}, "D240610.LZH", 0, 1},
      {"error page for an archive", {200, page}, "D240610.LZH", 0, 0},
      {"error page for a CSV", {200, "x\r\n" + page}, "PRICE.CSV", 0, 0},
      {"the same page asked for as a page", {200, page}, "INDEX.htm", 0, 1},
      {"a page with the long ending", {200, page}, "INDEX.HTML", 0, 1},
      {"lower case marks no page", {200, "<html>" + Archive(200)}, "D240610.LZH", 0, 1},
      {"HTML past the first 128 bytes", {200, Archive(128) + "HTML"}, "D240610.LZH", 0, 1},
      {"not found", {404, "gone"}, "D240610.LZH", 0, 0},
      {"gone for good", {410, ""}, "D240610.LZH", 0, 0},
      {"a server fault", {500, "fault"}, "D240610.LZH", -1, -7},
      {"a body starting with zero", {200, std::string(1, '\0') + "rest"}, "D240610.LZH", -1, -7},
      {"an empty body", {200, ""}, "D240610.LZH", -1, -7},
      {"cut short by a closed connection", {200, Archive(100000), "", Delivery::Truncated}, "D240610.LZH", -1, -7},
      {"stalled", {200, Archive(100000), "", Delivery::Stalled}, "D240610.LZH", -1, -7},
      // A length of many digits is refused only when it is no length the client holds.
      {"the length behind leading zeros", Sent({200, Archive(4000)}, "0000000000000000000004000"), "D240610.LZH", 0,
       1},
      {"identity named", Sent({200, Archive(4000)}, "", "Content-Encoding: Identity\r\n"), "D240610.LZH", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home() / "CONV");
    fs::create_directories(home() / "CONV");
    server.answer("/~zano/file", c.answer);
    int stored;
    EXPECT_EQ(Get("file", c.local, stored), c.result);
    EXPECT_EQ(stored, c.stored);
    if (c.stored == 1)
      EXPECT_TRUE(readFile(home() / "CONV" / c.local) == c.answer.body);
    else
      EXPECT_TRUE(Clean());
  }
}

// The body is what the server holds: a transfer coding the transport does not undo would
// be stored still packed, and an answer that breaks off is no file, whatever its framing:
// a chunked body whose framing fails ("zz", a size past 64 bits, an empty size line, a
// close before the last chunk), also where what came before is a whole archive, and an
// archive sent to the server's close that the close cut (in an entry, between two, before
// its end mark). Nothing of such an answer is left, not even its "$" file.
TEST_F(Fetch, ATransferCodingOrAChunkFramingThatDoesNotHoldStoresNothing) {
  const std::string archive = TwoEntryArchive(dir.path());
  ASSERT_GT(archive.size(), 600u);
  const auto hex = [](std::size_t n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%zx", n);
    return std::string(buffer);
  };
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  const std::string head = archive.substr(0, 300), rest = archive.substr(300);
  const std::string first = hex(head.size()) + "\r\n" + head + "\r\n";
  struct Case {
    std::string what, raw, local;
    int result;
  };
  std::vector<Case> cases = {
      {"a text in chunks", chunked + Chunks("a,b\r\n1,2\r\n", 4), "PRICE.CSV", 0},
      {"gzip", ok + "Transfer-Encoding: gzip\r\nContent-Length: 20\r\n\r\n\x1f\x8b" + std::string(18, 'z'),
       "D240610.LZH", -1},
      {"gzip read to the close", ok + "Transfer-Encoding: gzip\r\nConnection: close\r\n\r\n\x1f\x8b" + archive,
       "D240610.LZH", -1},
      {"gzip, chunked", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n" + Chunks(archive, 256), "D240610.LZH", -1},
      {"gzip then chunked in two headers",
       ok + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunks(archive, 256), "D240610.LZH",
       -1},
      {"chunked twice", ok + "Transfer-Encoding: chunked, chunked\r\n\r\n" + Chunks(archive, 256), "D240610.LZH",
       -1},
      {"identity", ok + "Transfer-Encoding: identity\r\nConnection: close\r\n\r\n" + archive, "D240610.LZH", -1},
      {"a size line \"zz\"", chunked + first + "zz\r\n" + rest + "\r\n0\r\n\r\n", "D240610.LZH", -1},
      {"a size line \"-10\"", chunked + first + "-10\r\n" + rest + "\r\n0\r\n\r\n", "D240610.LZH", -1},
      {"a size past 64 bits", chunked + first + "1ffffffffffffffff\r\n" + rest + "\r\n0\r\n\r\n", "D240610.LZH",
       -1},
      {"an empty size line", chunked + first + "\r\n" + rest + "\r\n0\r\n\r\n", "D240610.LZH", -1},
      {"a chunk shorter than announced", chunked + first + hex(rest.size()) + "\r\n" + rest.substr(0, 200),
       "D240610.LZH", -1},
      {"no last chunk", chunked + first, "D240610.LZH", -1},
  };
  for (const WireAnswer& answer : ArchiveAnswers(archive))
    cases.push_back({answer.what, answer.raw, "D240610.LZH", answer.whole ? 0 : -1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home() / "CONV");
    fs::create_directories(home() / "CONV");
    server.answer("/~zano/file", HttpTestServer::Raw(c.raw));
    int stored;
    EXPECT_EQ(Get("file", c.local, stored), c.result);
    if (c.result == 0) {
      EXPECT_EQ(stored, 1);
      EXPECT_TRUE(readFile(home() / "CONV" / c.local) == (c.local == "PRICE.CSV" ? "a,b\r\n1,2\r\n" : archive));
    } else {
      EXPECT_EQ(stored, -7);
      EXPECT_TRUE(Clean());
    }
  }
}

TEST_F(Fetch, AnAnswerAboveTheLimitFailsInsteadOfBeingCut) {
  control.Limit = 64 * 1024;
  server.serve("/~zano/big.lzh", Archive(64 * 1024 + 1));
  int stored;
  EXPECT_EQ(Get("big.lzh", "BIG.LZH", stored), -1);
  EXPECT_TRUE(Clean());
  server.serve("/~zano/big.lzh", Archive(64 * 1024));
  EXPECT_EQ(Get("big.lzh", "BIG.LZH", stored), 0);
  EXPECT_EQ(stored, 1);
}

TEST_F(Fetch, ACounterRequestIsMadeButWritesNothing) {
  int stored;
  EXPECT_EQ(Get("cgi-bin/lc-data.cgi?url=x", "DATA01.$$$", stored), 0);
  EXPECT_EQ(stored, -7);
  EXPECT_EQ(server.requests("/~zano/cgi-bin/lc-data.cgi"), 1);
  EXPECT_TRUE(Clean());
}

TEST_F(Fetch, CounterValuesTravelAsTheirCp932Bytes) {
  const std::string name =
      CounterName("lc-data.cgi", ServerBase() + "counter/user/data01.dat", "約定値段（一般公開データ）"_sj);
  int stored;
  ASSERT_EQ(HttpGetFile(ScriptBase(), name, "CONV\\DATA01.$$$", control, {}, state, stored), 0);
  ASSERT_EQ(server.targets().size(), 1u);
  const std::string target = server.targets().front();
  for (unsigned char c : target) EXPECT_TRUE(c > 0x20 && c < 0x7F) << target;
  const std::size_t url = target.find("?url="), named = target.find("&name=");
  ASSERT_NE(url, std::string::npos);
  ASSERT_NE(named, std::string::npos);
  EXPECT_EQ(target.substr(0, url), "/~zano/cgi-bin/lc-data.cgi");
  const auto value = [&target](std::size_t from, std::size_t to) {
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(target.substr(from, to - from))).toStdString();
  };
  EXPECT_EQ(value(url + 5, named), ServerBase() + "counter/user/data01.dat");
  EXPECT_EQ(value(named + 6, target.size()), "約定値段（一般公開データ）"_sj);
}

TEST_F(Fetch, AStopEndsTheTransferAndKeepsNothing) {
  server.answer("/~zano/slow.lzh", {200, Archive(100000), "", Delivery::Stalled});
  control.IdleTimeout = std::chrono::seconds(30);
  const CancelButton cancel{[this] { return server.requests("/~zano/slow.lzh") == 0; }, {}};
  int stored;
  EXPECT_EQ(Get("slow.lzh", "SLOW.LZH", stored, cancel), 0);
  EXPECT_EQ(stored, -7);
  EXPECT_TRUE(Clean());
  EXPECT_FALSE(control.Busy());
  // The connection itself is closed, not left to finish in the background.
  EXPECT_TRUE(PollUntil([this] { return server.dropped() == 1; }));
}

TEST_F(Fetch, RedirectsStayOnKnownHosts) {
  HttpTestServer other(QHostAddress("127.0.0.2"));
  ASSERT_TRUE(other.listening());
  const std::string body = Archive(500);
  other.serve("/files/D240610.LZH", body);
  server.serve("/~zano/data/d/D240610.LZH", body);
  server.answer("/~zano/here", {302, "", "/~zano/data/d/D240610.LZH"});
  server.answer("/~zano/away", {302, "", other.base() + "files/D240610.LZH"});
  server.answer("/~zano/ftp", {302, "", "ftp://127.0.0.1/D240610.LZH"});
  server.answer("/~zano/loop", {302, "", "/~zano/loop"});
  int stored;
  EXPECT_EQ(Get("here", "A.LZH", stored), 0);
  EXPECT_EQ(stored, 1);
  for (const char* name : {"away", "ftp", "loop"}) {
    EXPECT_EQ(Get(name, "B.LZH", stored), -1) << name;
    EXPECT_FALSE(Exists("B.LZH")) << name;
  }
  EXPECT_EQ(other.requests("/files/D240610.LZH"), 0);
  // A site the settings store names may be redirected to.
  keep("HttpHostPage", other.base());
  EXPECT_EQ(Get("away", "B.LZH", stored), 0);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(other.requests("/files/D240610.LZH"), 1);
}

TEST_F(Fetch, OpenUrlGivesTheTextOrFails) {
  server.serve("/~zano/name", "ZANO3BASE.LZH\r\nZANO367V.LZH\r\n");
  server.serve("/~zano/empty", "");
  std::string text = "stale";
  EXPECT_EQ(HttpOpenUrl(ServerBase(), "name", text, control, {}, state), 0);
  EXPECT_EQ(text, "ZANO3BASE.LZH\r\nZANO367V.LZH\r\n");
  for (const char* name : {"empty", "missing"}) {
    EXPECT_EQ(HttpOpenUrl(ServerBase(), name, text, control, {}, state), -1) << name;
    EXPECT_EQ(text, "") << name;
  }
  // Stopped: 0 whatever came, so the caller must look at its button.
  const CancelButton stopped{[] { return false; }, {}};
  EXPECT_EQ(HttpOpenUrl(ServerBase(), "name", text, control, stopped, state), 0);
  EXPECT_EQ(text, "");
}

TEST_F(Fetch, PathFileLines) {
  const std::string area = server.base() + "area/";
  struct Case {
    std::string text;
    bool ok;
    std::string sub;
  };
  const Case cases[] = {
      {area + "\r\nk7/\r\n", true, "k7/"},
      {area + "\r\nk7/", true, "k7/"},  // the last CR LF missing loses nothing
      {area + "\r\n\r\n", true, ""},
      {area + "\r\nk7/sub-2/\r\n", true, "k7/sub-2/"},
      {area + "\r\n../\r\n", false, ""},
      {area + "\r\nk7/../../\r\n", false, ""},
      {area + "\r\n/etc/\r\n", false, ""},
      {area + "\r\nk7\\x/\r\n", false, ""},
      {"http://elsewhere.example/area/\r\nk7/\r\n", false, ""},
      {"file:///etc/\r\nk7/\r\n", false, ""},
      {"http://u:p@127.0.0.1/area/\r\nk7/\r\n", false, ""},
      {"<HTML>error</HTML>\r\n", false, ""},
      // Without its closing "/" the names put behind the base would run into it, into
      // the host itself for a bare host ("http://127.0.0.1:80data/...").
      {server.base() + "area\r\nk7/\r\n", false, ""},
      {server.base().substr(0, server.base().size() - 1) + "\r\nk7/\r\n", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string base, sub;
    EXPECT_EQ(PathFileRead(c.text, base, sub), c.ok);
    EXPECT_EQ(base, c.ok ? area : "");
    EXPECT_EQ(sub, c.sub);
  }
}

TEST_F(Fetch, SessionYieldsTheAreaOrSays) {
  std::vector<std::string> info;
  const auto label = [&info](const std::string& text) { info.push_back(text); };
  std::string base, sub;
  {
    server.serve("/~zano/path", server.base() + "area/\r\nk7/");
    ScriptedMessages box;
    EXPECT_EQ(HttpSession(base, sub, control, {}, label), 0);
    EXPECT_EQ(base, server.base() + "area/");
    EXPECT_EQ(sub, "k7/");
    EXPECT_TRUE(box.shown.empty());
    EXPECT_EQ(info, std::vector<std::string>{" ダイヤルアップ接続中"_sj});
  }
  struct Case {
    const char* what;
    std::string path;  // empty: no "path" file
    bool stopped;
  };
  const Case cases[] = {
      {"no path file", "", false},
      {"a path file naming another host", "http://elsewhere.example/\r\n\r\n", false},
      {"a path file whose base lacks its closing /", server.base() + "area\r\nk7/\r\n", false},
      {"stopped", server.base() + "area/\r\nk7/\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.path.empty())
      server.answer("/~zano/path", {404, "<HTML>404</HTML>"});
    else
      server.serve("/~zano/path", c.path);
    const CancelButton cancel{[&c] { return !c.stopped; }, {}};
    ScriptedMessages box;
    EXPECT_EQ(HttpSession(base, sub, control, cancel, label), -1);
    EXPECT_EQ(base, "");
    ASSERT_EQ(box.shown.size(), 1u);
    // 116 says the download was stopped, 115 that the server was not reached.
    EXPECT_EQ(box.shown[0].text.contains(QStringLiteral("中止")), c.stopped);
  }
}
