#pragma once
// A small HTTP/1.1 server on a loopback address for the download tests. It answers GET
// requests from the answers a test sets, by the request's whole target or by its path,
// logs what was asked, and misbehaves as real servers do: an error status, failures
// before a good answer, a redirect, a body that trickles in, a body cut short by a closed
// connection, a body that never finishes, a length or headers that do not fit the body,
// an answer written byte for byte as a test spells it.
// Unknown paths get a 404 page. It serves from a thread of its own, so a client that
// blocks its thread shows as a client timeout, not as a server that never answered.
// Beside it, one archive's answers as they go on the wire, whole and broken off.
#include <QHostAddress>
#include <QThread>

#include <filesystem>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zano::test {

class HttpTestServer {
 public:
  enum class Body {
    Whole,
    Truncated,  // the first half, then the connection closes
    Stalled,    // the first half, then nothing while the connection stays open
    Drip,       // the whole body, 1,024 bytes every 20 ms
    Closed,     // the whole body, then the connection closes
  };
  struct Answer {
    Answer(int status = 200, std::string body = {}, std::string location = {}, Body delivery = Body::Whole,
           int failures = 0)
        : status(status), body(std::move(body)), location(std::move(location)), delivery(delivery),
          failures(failures) {}
    int status;
    std::string body;
    std::string location;  // a Location header, for redirects
    Body delivery;
    int failures;  // the first requests answered 500 instead
    std::string length;   // the Content-Length sent, when not the body's own
    std::string headers;  // further header lines, each closed by CR LF
    // When not empty, the whole answer as it goes on the wire (status line, headers,
    // framing and body, as a test writes them), after which the connection closes:
    // for framings the fields above cannot spell.
    std::string raw;
  };
  // An answer of raw bytes (Answer::raw).
  static Answer Raw(std::string bytes) {
    Answer a;
    a.raw = std::move(bytes);
    return a;
  }

  explicit HttpTestServer(const QHostAddress& address = QHostAddress::LocalHost);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  bool listening() const { return port_ != 0; }
  // "http://127.0.0.1:port/"
  std::string base() const;

  // `target` is a path ("/~zano/path") or a whole target with its query.
  void serve(const std::string& target, std::string body) { answer(target, Answer{200, std::move(body)}); }
  void answer(const std::string& target, Answer answer);

  // Requests whose path (the target less its query) is `path`.
  int requests(const std::string& path) const;
  // Every request target, in the order they came.
  std::vector<std::string> targets() const;
  // The same with every percent-escape decoded: the bytes the client meant.
  std::vector<std::string> decoded() const;
  // Connections the client closed while a body was still owed to it.
  int dropped() const;

  struct Shared;
  class Worker;

 private:
  std::shared_ptr<Shared> shared_;
  QThread thread_;
  Worker* worker_ = nullptr;
  QHostAddress address_;
  quint16 port_ = 0;
  // The server's thread held while a bounded child run is made (BoundedRun.h).
  std::mutex parkLock_;
  std::condition_variable parkTurn_;
  bool parked_ = false, parkEnds_ = false;
};

// `body` in chunks of `piece` bytes, closed by the last chunk.
std::string Chunks(const std::string& body, std::size_t piece);

// An LHA archive of two entries, made by lha in `work`.
std::string TwoEntryArchive(const std::filesystem::path& work);

// One answer as it goes on the wire (status line to the server's close), and whether it
// brings the whole file.
struct WireAnswer {
  const char* what;
  std::string raw;
  bool whole;
};
// A 200 answer of `archive` (lha's level-2 headers, two entries or more) in each framing
// a server may send it in (a length, chunks, to the server's close in HTTP/1.1 and 1.0),
// and in each way such an answer breaks off that a client must tell from its end: a
// close in an entry, between two or before the end mark, a chunk size line that is no
// size after whole entries, also where what came before it is a whole archive.
std::vector<WireAnswer> ArchiveAnswers(const std::string& archive);

}  // namespace zano::test
