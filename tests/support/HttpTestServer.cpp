/*
 * Serves set answers from a Qt event loop on its own thread, and builds the wire forms of an
 * archive answer. The test's thread and the Worker meet in Shared, under its lock, while sockets
 * and their buffers are handled on the Worker's thread alone. A request goes from Read, which cuts
 * heads out of the byte stream, to Respond, which gets the answer from Pick and writes it in the
 * chosen way. The constructor waits until the port is known, and the destructor until the thread
 * has ended.
 */
#include "HttpTestServer.h"

#include "BoundedRun.h"
#include "TestSupport.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace zano::test {

namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 410: return "Gone";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// Without a '?' find returns npos and the whole target is kept; "/a?x=1" gives "/a".
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

}  // namespace

struct HttpTestServer::Shared {
  mutable std::mutex lock;
  std::map<std::string, Answer> answers;
  std::map<std::string, int> served;  // requests per answer key
  std::vector<std::string> targets;
  int dropped = 0;
};

// Lives on the server's thread with its listening socket and connections.
class HttpTestServer::Worker : public QObject {
 public:
  explicit Worker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
    connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
  }
  ~Worker() override {
    // The sockets go before the table their signals would update.
    for (auto& [socket, buffer] : pending_) {
      // Deleting a connected socket emits disconnected, whose handler would erase from pending_
      // while this loop walks it.
      socket->disconnect(this);
      delete socket;
    }
  }
  // Port 0 lets the system choose a free port. A failed listen returns 0, which listening()
  // reports as false.
  quint16 Listen(const QHostAddress& address) { return server_.listen(address, 0) ? server_.serverPort() : 0; }

 private:
  void Accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      pending_[socket];
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        // Respond sets this property for bodies left unfinished. On a socket where it was never
        // set it reads as false.
        if (socket->property("owed").toBool()) {
          std::lock_guard<std::mutex> hold(shared_->lock);
          ++shared_->dropped;
        }
        pending_.erase(socket);
        // The socket is still emitting this signal, so it is deleted later, from the event loop.
        socket->deleteLater();
      });
    }
  }

  void Read(QTcpSocket* socket) {
    // An answer may close the connection, which drops the socket's entry: the buffer is
    // worked on here and put back only while the socket is still served.
    QByteArray buffer = pending_[socket] + socket->readAll();
    QPointer<QTcpSocket> alive(socket);
    // GET requests carry no body: each ends with its blank line.
    for (qsizetype end; alive && (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
      // A head split over several reads waits in the buffer for its blank line; several heads in
      // one read are answered in turn.
      const QByteArray head = buffer.left(end);
      buffer.remove(0, end + 4);
      const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
      if (parts.size() < 2) {
        socket->disconnectFromHost();
        return;
      }
      Respond(socket, parts[1].toStdString());
    }
    // A close can erase the entry while the socket object still waits for deletion, so both are
    // checked; indexing alone would create the entry anew.
    if (alive && pending_.count(socket)) pending_[socket] = buffer;
  }

  // Logs the target, then looks for an answer under the whole target before its path, so "/a?x=1"
  // can differ from "/a". It returns a copy, so that nothing is written to a socket under the
  // lock.
  Answer Pick(const std::string& target) {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->targets.push_back(target);
    auto found = shared_->answers.find(target);
    if (found == shared_->answers.end()) found = shared_->answers.find(PathOf(target));
    if (found == shared_->answers.end()) return Answer{404, "<HTML><BODY>404 Not Found</BODY></HTML>"};
    // Counted per matched key: with failures at 2, the counts 0 and 1 give a 500 and the third
    // request gets the real answer.
    if (shared_->served[found->first]++ < found->second.failures) return Answer{500, "<HTML>fault</HTML>"};
    return found->second;
  }

  void Respond(QTcpSocket* socket, const std::string& target) {
    const Answer answer = Pick(target);
    if (!answer.raw.empty()) {
      socket->write(answer.raw.data(), static_cast<qint64>(answer.raw.size()));
      // Bytes already queued are still sent before the connection closes.
      socket->disconnectFromHost();
      return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
    head += "Content-Length: " + (answer.length.empty() ? std::to_string(answer.body.size()) : answer.length) + "\r\n";
    if (!answer.location.empty()) head += "Location: " + answer.location + "\r\n";
    head += answer.headers;
    head += "\r\n";
    socket->write(head.data(), static_cast<qint64>(head.size()));
    if (answer.delivery == Body::Drip) {
      // Set before Drip starts, because a body of up to 1,024 bytes is finished in the first call,
      // which clears it again.
      socket->setProperty("owed", true);
      Drip(socket, std::make_shared<std::string>(answer.body), 0);
      return;
    }
    const bool whole = answer.delivery == Body::Whole || answer.delivery == Body::Closed;
    // The header still announces the full length: of a 1,000-byte body cut short, 500 bytes follow
    // a Content-Length of 1000.
    const std::size_t sent = whole ? answer.body.size() : answer.body.size() / 2;
    socket->write(answer.body.data(), static_cast<qint64>(sent));
    if (answer.delivery == Body::Truncated || answer.delivery == Body::Closed) socket->disconnectFromHost();
    if (answer.delivery == Body::Stalled) socket->setProperty("owed", true);
  }

  // Writes one piece and schedules the next; 2,500 bytes go as 1,024, 1,024 and 452. The shared
  // pointer keeps the body alive between timers, after Respond's own answer is gone.
  void Drip(QTcpSocket* socket, std::shared_ptr<std::string> body, std::size_t from) {
    constexpr std::size_t kPiece = 1024;
    const std::size_t n = std::min(kPiece, body->size() - from);
    socket->write(body->data() + from, static_cast<qint64>(n));
    if (from + n >= body->size()) {
      socket->setProperty("owed", false);
      return;
    }
    // The socket may be deleted before the timer fires, which turns this pointer null.
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(20, this, [this, alive, body, next = from + n] {
      if (alive && alive->state() == QAbstractSocket::ConnectedState) Drip(alive, body, next);
    });
  }

  std::shared_ptr<Shared> shared_;
  // As a child of the worker, the server moves with it in moveToThread.
  QTcpServer server_{this};
  std::map<QTcpSocket*, QByteArray> pending_;
};

HttpTestServer::HttpTestServer(const QHostAddress& address)
    : shared_(std::make_shared<Shared>()), worker_(new Worker(shared_)), address_(address) {
  worker_->moveToThread(&thread_);
  // The worker is deleted on its own thread as that thread finishes, where its sockets live.
  QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.start();
  // Blocks until Listen has run, so the thread must be started first, and port_ is set before
  // anyone can read it.
  QMetaObject::invokeMethod(
      worker_, [this] { port_ = worker_->Listen(address_); }, Qt::BlockingQueuedConnection);
  // Parked in an event of its own, between two others: no lock of Qt's or of the answers
  // is held there.
  AddForkHold(
      this,
      [this] {
        {
          // Reset before the event is posted, or values left from an earlier hold would end the
          // waits at once.
          std::lock_guard<std::mutex> hold(parkLock_);
          parked_ = parkEnds_ = false;
        }
        QMetaObject::invokeMethod(worker_, [this] {
          std::unique_lock<std::mutex> hold(parkLock_);
          parked_ = true;
          parkTurn_.notify_all();
          // Waiting releases parkLock_, so the other thread can see parked_ and later set
          // parkEnds_.
          parkTurn_.wait(hold, [this] { return parkEnds_; });
        });
        std::unique_lock<std::mutex> hold(parkLock_);
        parkTurn_.wait(hold, [this] { return parked_; });
      },
      [this] {
        std::lock_guard<std::mutex> hold(parkLock_);
        parkEnds_ = true;
        parkTurn_.notify_all();
      });
}

HttpTestServer::~HttpTestServer() {
  // The hold's callbacks wait for the worker's thread, so they are removed before it stops.
  RemoveForkHold(this);
  thread_.quit();
  // A QThread must not be destroyed while it runs.
  thread_.wait();
}

std::string HttpTestServer::base() const {
  return "http://" + address_.toString().toStdString() + ":" + std::to_string(port_) + "/";
}

void HttpTestServer::answer(const std::string& target, Answer answer) {
  std::lock_guard<std::mutex> hold(shared_->lock);
  shared_->answers[target] = std::move(answer);
  // Setting an answer again starts its count of failures afresh; the log of targets is kept.
  shared_->served.erase(target);
}

int HttpTestServer::requests(const std::string& path) const {
  std::lock_guard<std::mutex> hold(shared_->lock);
  int n = 0;
  // The comparison adds 0 or 1. Only the logged target loses its query, so a path given with one
  // matches nothing.
  for (const std::string& target : shared_->targets) n += PathOf(target) == path;
  return n;
}

std::vector<std::string> HttpTestServer::targets() const {
  std::lock_guard<std::mutex> hold(shared_->lock);
  return shared_->targets;
}

std::vector<std::string> HttpTestServer::decoded() const {
  std::vector<std::string> out;
  for (const std::string& target : targets())
    out.push_back(QByteArray::fromPercentEncoding(QByteArray::fromStdString(target)).toStdString());
  return out;
}

int HttpTestServer::dropped() const {
  std::lock_guard<std::mutex> hold(shared_->lock);
  return shared_->dropped;
}

namespace {

std::string Hex(std::size_t n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%zx", n);
  return buffer;
}

}  // namespace

// "abcde" in pieces of 2 gives chunks of 2, 2 and 1 bytes, then the zero chunk; an empty body
// gives the zero chunk alone. The piece must be above 0, or the loop would not advance.
std::string Chunks(const std::string& body, std::size_t piece) {
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    const std::string part = body.substr(at, piece);
    out += Hex(part.size()) + "\r\n" + part + "\r\n";
  }
  return out + "0\r\n\r\n";
}

std::string TwoEntryArchive(const std::filesystem::path& work) {
  std::string text;
  // Gives the repeatable, scattered numbers 0, 7919, 5831 and so on; 10007 is prime, so none of
  // the 3,000 comes twice.
  for (int i = 0; i < 3000; ++i) text += std::to_string(i * 7919 % 10007) + ",";
  writeFile(work / "pack/PP11/200703.DBF", text);
  writeFile(work / "pack/PP11/200704.DBF", text.substr(100) + "end");
  lhaMake(work / "pack", work / "D240610.LZH", {"PP11/200703.DBF", "PP11/200704.DBF"});
  return readFile(work / "D240610.LZH");
}

std::vector<WireAnswer> ArchiveAnswers(const std::string& archive) {
  // The cast to unsigned char keeps bytes from 0x80 up from turning negative, and at() throws when
  // the archive is too short.
  const auto byte = [&archive](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(archive.at(at))); };
  // The first entry: its level-2 header, as long as its first two bytes say, then its
  // packed data, as long as bytes 7 to 10 say.
  const std::size_t entry = (byte(0) | byte(1) << 8) + (byte(7) | byte(8) << 8 | byte(9) << 16 | byte(10) << 24);
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string closed = ok + "Connection: close\r\n\r\n", old = "HTTP/1.0 200 OK\r\n\r\n";
  const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  // The second part runs from the second entry through the archive's end mark.
  const std::string first = archive.substr(0, entry), rest = archive.substr(entry);
  // The answers sent to the close carry no length, so only the archive's own structure shows a
  // cut. In the last case a zero byte after the first entry ends the archive, so only the bad size
  // line tells that more was to come.
  return {
      {"whole, with its length", ok + "Content-Length: " + std::to_string(archive.size()) + "\r\n\r\n" + archive, true},
      {"whole, in chunks", chunked + Chunks(archive, 256), true},
      {"whole, to the close", closed + archive, true},
      {"whole, HTTP/1.0", old + archive, true},
      {"cut in an entry, to the close", closed + first.substr(0, entry / 2), false},
      {"cut between two entries, to the close", closed + first, false},
      {"cut before the end mark, to the close", closed + archive.substr(0, archive.size() - 1), false},
      {"cut in an entry, HTTP/1.0", old + archive.substr(0, entry + rest.size() / 2), false},
      {"cut between two entries, HTTP/1.0", old + first, false},
      {"a size line \"zz\" after whole entries", chunked + Hex(entry) + "\r\n" + first + "\r\nzz\r\n" + rest + "\r\n0\r\n\r\n",
       false},
      {"a whole one-entry archive, then a size line \"zz\"",
       chunked + Hex(entry + 1) + "\r\n" + first + std::string(1, '\0') + "\r\nzz\r\n" + rest + "\r\n0\r\n\r\n", false},
  };
}

}  // namespace zano::test
