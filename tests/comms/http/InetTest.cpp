// The HTTP control against loopback servers that answer with raw bytes: which redirects
// it follows (a connection is never made weaker), and which answers count as a whole
// file (only a 200 with one length).
#include "HttpTestServer.h"
#include "ProgramFixture.h"
#include "http/Inet.h"
#include "http/ProcTERM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <filesystem>
#include <map>
#include <memory>

using namespace zano;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

// A self-signed certificate for 127.0.0.1 (2000 to 2100) and its key, trusted by the
// control for the length of a test.
constexpr char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBXTCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABPSiV31BCJ5LHtnK
+Pcx99bM2kpCTkiD716LVVB/qnxlYoTXmMLmTo29bQlo8FqLkRq8N2XMaTzmh7gl
JP1ziDajQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV
HQ4EFgQUn5xpM7hmwlLPE/uTC20+uY0AjnEwCgYIKoZIzj0EAwIDSQAwRgIhAIf/
ewbvNyvALhwd5Rp9bnzkuh8UcM1TamxXnrfJRwv0AiEA9o7ZXzM//EJ77kcV1frC
TT4v7AurKNRCeuiPQT5HiQA=
-----END CERTIFICATE-----
)";
constexpr char kKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgz0ZueMRdeScOh0hP
0w1neFWR7JMeTy5ZLimFd+ZiosahRANCAAT0old9QQieSx7Zyvj3MffWzNpKQk5I
g+9ei1VQf6p8ZWKE15jC5k6NvW0JaPBai5EavDdlzGk85oe4JST9c4g2
-----END PRIVATE KEY-----
)";

// Counts connections before any TLS, so a plain request to a TLS port is seen too.
class CountingTcpServer : public QTcpServer {
 public:
  int connections = 0;

 protected:
  void incomingConnection(qintptr socket) override {
    ++connections;
    QTcpServer::incomingConnection(socket);
  }
};

class CountingSslServer : public QSslServer {
 public:
  int connections = 0;

 protected:
  void incomingConnection(qintptr socket) override {
    ++connections;
    QSslServer::incomingConnection(socket);
  }
};

// A server on the test's own thread that answers every request for a path with the raw
// bytes set for it (a 404 for any other), and closes a connection that does not begin
// as an HTTP request (a TLS greeting on a plain port).
class RawServer {
 public:
  explicit RawServer(bool tls, const QHostAddress& address = QHostAddress::LocalHost) : tls_(tls) {
    if (tls) {
      auto* server = new CountingSslServer;
      QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
      conf.setLocalCertificate(QSslCertificate(QByteArray(kCertificate)));
      conf.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec));
      server->setSslConfiguration(conf);
      server_.reset(server);
    } else {
      server_ = std::make_unique<CountingTcpServer>();
    }
    server_->listen(address);
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, [this] { Accept(); });
  }

  int connections() const {
    return tls_ ? static_cast<CountingSslServer*>(server_.get())->connections
                : static_cast<CountingTcpServer*>(server_.get())->connections;
  }
  std::string base(const char* scheme) const {
    return std::string(scheme) + "://" + server_->serverAddress().toString().toStdString() + ":" +
           std::to_string(server_->serverPort()) + "/";
  }
  void answer(const std::string& path, std::string raw) { answers_[path] = std::move(raw); }
  int requests(const std::string& path) const {
    const auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
  }

 private:
  void Accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      socket->setParent(server_.get());
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        if (!buffer->startsWith(QByteArray("GET ").left(buffer->size()))) {
          socket->abort();
          return;
        }
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
        *buffer = buffer->mid(end + 4);
        const std::string path = line.split(' ').value(1).toStdString();
        ++requests_[path];
        const auto it = answers_.find(path);
        socket->write(it != answers_.end() ? QByteArray::fromStdString(it->second)
                                           : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
      });
    }
  }

  bool tls_;
  std::unique_ptr<QTcpServer> server_;
  std::map<std::string, std::string> answers_;
  std::map<std::string, int> requests_;
};

std::string Redirect(const std::string& to) {
  return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n";
}

std::string Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class InetTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    saved = SetExtraTrust(kCertificate);
  }
  void TearDown() override {
    SetExtraTrust(saved);
    ProgramFixture::TearDown();
  }

  // Fetches `url` and runs the loop until the control is done; its last state.
  static int Fetch(Inet& control, const std::string& url, std::string* body = nullptr) {
    std::string got;
    if (!control.Execute(QUrl(QString::fromStdString(url)), [&got](const char* data, qint64 size) {
          got.append(data, static_cast<std::size_t>(size));
          return true;
        }))
      return -1;
    QElapsedTimer t;
    t.start();
    while (control.Busy() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (body) *body = got;
    return control.State();
  }

  QByteArray saved;
};

TEST_F(InetTest, ARedirectIsFollowedOnlyWhereTheConnectionStaysAsSafe) {
  if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
  RawServer plain(false), plainOther(false), tls(true), elsewhere(false, QHostAddress("127.0.0.2"));
  const struct {
    const char* what;
    RawServer& from;
    const char* scheme;  // of the first request
    std::string to;      // the redirect's target
    RawServer& target;   // where a followed redirect connects
    bool followed;
  } cases[] = {
      {"the same host and port", plain, "http", plain.base("http") + "file", plain, true},
      {"the same host on another port", plain, "http", plainOther.base("http") + "file", plainOther, false},
      {"http to https on the same port", plain, "http", plain.base("https") + "file", plain, true},
      {"http to https on another port", plain, "http", plainOther.base("https") + "file", plainOther, false},
      {"https to https", tls, "https", tls.base("https") + "file", tls, true},
      {"https to http on the same port", tls, "https", tls.base("http") + "file", tls, false},
      {"another host", plain, "http", elsewhere.base("http") + "file", elsewhere, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.from.answer("/start", Redirect(c.to));
    c.target.answer("/file", Ok("the file"));
    // A control of its own: no connection of an earlier case is used again.
    Inet control;
    // The first request opens a connection of its own where it starts.
    const int connectionsBefore = c.target.connections() + (&c.from == &c.target ? 1 : 0);
    const int requestsBefore = c.target.requests("/file");
    std::string body;
    const int state = Fetch(control, c.from.base(c.scheme) + "start", &body);
    // A hop to https on a plain port (or to http on a TLS port) is a connection there
    // of its own, which then fails.
    const bool reached = c.target.connections() > connectionsBefore || c.target.requests("/file") > requestsBefore;
    EXPECT_EQ(reached, c.followed);
    if (!c.followed || std::string(c.to).starts_with("https") != (&c.target == &tls)) {
      EXPECT_EQ(state, icError);
      EXPECT_EQ(body, "");
    } else {
      EXPECT_EQ(state, icResponseCompleted);
      EXPECT_EQ(body, "the file");
    }
  }
}

TEST_F(InetTest, TheRedirectRuleByAddresses) {
  const struct {
    const char* from;
    const char* to;
    bool keeps;
  } cases[] = {
      {"http://h/", "http://h/x", true},
      {"http://h/", "http://h:80/x", true},
      {"http://h/", "https://h/x", true},
      {"http://h:8080/", "https://h/x", true},        // to https's own port
      {"http://h:8080/", "https://h:8080/x", true},   // the port kept
      {"http://h:8080/", "https://h:8443/x", false},
      {"http://h/", "http://h:8080/x", false},
      {"https://h/", "http://h/x", false},
      {"https://h/", "http://h:443/x", false},
      {"https://h/", "https://h:8443/x", false},
      {"https://h:8443/", "https://h/x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RedirectKeepsConnection(QUrl(c.from), QUrl(c.to)), c.keeps) << c.from << " -> " << c.to;
}

// The data area the "path" file names is where every later download and update goes: it
// may not lead anywhere a redirect from the web root could not.
TEST_F(InetTest, APathFileBaseKeepsTheWebRootsConnection) {
  if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
  RawServer root(true), tlsOther(true), plain(false), elsewhere(false, QHostAddress("127.0.0.2"));
  keep("HttpHostZano", root.base("https"));
  fs::copy_file(fs::path(ZANO_DATA_DIR) / "CHK.DEF", home() / "CHK.DEF");
  const struct {
    const char* what;
    std::string area;
    bool taken;
  } cases[] = {
      {"https on the root's port", root.base("https") + "area/", true},
      {"http on the root's port", root.base("http") + "area/", false},
      {"http on another port", plain.base("http") + "area/", false},
      {"https on another port", tlsOther.base("https") + "area/", false},
      {"another host", elsewhere.base("http") + "area/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    root.answer("/~zano/path", Ok(c.area + "\r\nk7/\r\n"));
    Inet control;
    std::string base = "stale", sub = "stale";
    ScriptedMessages box;
    EXPECT_EQ(HttpSession(base, sub, control, {}, {}), c.taken ? 0 : -1);
    EXPECT_EQ(base, c.taken ? c.area : "");
    EXPECT_EQ(sub, c.taken ? "k7/" : "");
    if (c.taken) {
      EXPECT_TRUE(box.shown.empty());
      continue;
    }
    // 115: the server was not reached, and the caller's run ends there.
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("接続できません")));
  }
}

// From the user's side: a download of such an answer stores nothing, not even its "$"
// file, and reports a failed fetch, which the window tells as such.
TEST_F(InetTest, OnlyAWholeAnswerWithOneLengthIsStored) {
  RawServer server(false);
  keep("HttpHostZano", server.base("http"));
  fs::create_directories(home() / "CONV");
  const std::string body(100, 'x');
  const struct {
    const char* what;
    std::string raw;
    int result;
  } cases[] = {
      {"a whole answer", Ok(body), 0},
      {"one length twice", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nContent-Length: 100\r\n\r\n" + body, 0},
      {"a piece", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99/5000\r\nContent-Length: 100\r\n\r\n" + body,
       -1},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nContent-Length: 60\r\n\r\n" + body, -1},
      {"two lengths, the longer first", "HTTP/1.1 200 OK\r\nContent-Length: 60\r\nContent-Length: 100\r\n\r\n" + body,
       -1},
      {"no answer to a GET", "HTTP/1.1 204 No Content\r\n\r\n", -1},
      {"a length with nothing in it", "HTTP/1.1 200 OK\r\nContent-Length: \r\n\r\n" + body, -1},
  };
  Inet control;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "F" + std::to_string(++n) + ".LZH";
    server.answer("/~zano/" + name, c.raw);
    int state = 0, stored = -7;
    EXPECT_EQ(HttpGetFile(ServerBase(), name, "CONV\\" + name, control, {}, state, stored), c.result);
    EXPECT_EQ(fs::exists(home() / "CONV" / name), c.result == 0);
    EXPECT_FALSE(fs::exists(home() / "CONV" / (name + "$")));
    EXPECT_EQ(stored, c.result == 0 ? 1 : -7);
    std::string text;
    EXPECT_EQ(HttpOpenUrl(ServerBase(), name, text, control, {}, state), c.result);
    EXPECT_EQ(text, c.result == 0 ? body : "");
  }
}

}  // namespace
