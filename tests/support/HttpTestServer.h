#pragma once
// A small HTTP/1.1 server on a loopback address for the download tests. It answers GET
// requests from the answers a test sets, by the request's whole target or by its path,
// counts what was asked, and misbehaves as real servers do: an error status, a redirect,
// a body cut short by a closed connection, a body that never finishes. Unknown paths get
// a 404 page. It runs on the test's own thread, served while the client yields.
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QTcpSocket;

namespace zano::test {

class HttpTestServer : public QObject {
  Q_OBJECT

 public:
  enum class Body {
    Whole,
    Truncated,  // the first half, then the connection closes
    Stalled,    // the first half, then nothing while the connection stays open
  };
  struct Answer {
    Answer(int status = 200, std::string body = {}, std::string location = {}, Body delivery = Body::Whole)
        : status(status), body(std::move(body)), location(std::move(location)), delivery(delivery) {}
    int status;
    std::string body;
    std::string location;  // a Location header, for redirects
    Body delivery;
  };

  explicit HttpTestServer(const QHostAddress& address = QHostAddress::LocalHost);
  ~HttpTestServer() override;

  bool listening() const { return server_.isListening(); }
  // "http://127.0.0.1:port/"
  std::string base() const;

  // `target` is a path ("/~zano/path") or a whole target with its query.
  void serve(const std::string& target, std::string body) { answer(target, Answer{200, std::move(body)}); }
  void answer(const std::string& target, Answer answer) { answers_[target] = std::move(answer); }

  // Requests whose path (the target less its query) is `path`.
  int requests(const std::string& path) const;
  // Every request target, in the order they came.
  const std::vector<std::string>& targets() const { return targets_; }
  // Connections the client closed while a stalled body was still owed to it.
  int dropped() const { return dropped_; }

 private:
  void Accept();
  void Read(QTcpSocket* socket);
  void Respond(QTcpSocket* socket, const std::string& target);

  QTcpServer server_;
  std::map<std::string, Answer> answers_;
  std::map<QTcpSocket*, QByteArray> pending_;
  std::vector<std::string> targets_;
  int dropped_ = 0;
};

}  // namespace zano::test
