#include "HttpTestServer.h"

#include <QPointer>
#include <QTcpSocket>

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

std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

}  // namespace

HttpTestServer::HttpTestServer(const QHostAddress& address) {
  connect(&server_, &QTcpServer::newConnection, this, &HttpTestServer::Accept);
  server_.listen(address, 0);
}

HttpTestServer::~HttpTestServer() {
  // The sockets go before the table their signals would update.
  for (auto& [socket, buffer] : pending_) {
    socket->disconnect(this);
    delete socket;
  }
}

std::string HttpTestServer::base() const {
  return "http://" + server_.serverAddress().toString().toStdString() + ":" + std::to_string(server_.serverPort()) +
         "/";
}

int HttpTestServer::requests(const std::string& path) const {
  int n = 0;
  for (const std::string& target : targets_) n += PathOf(target) == path;
  return n;
}

void HttpTestServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    pending_[socket];
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      if (socket->property("stalled").toBool()) ++dropped_;
      pending_.erase(socket);
      socket->deleteLater();
    });
  }
}

void HttpTestServer::Read(QTcpSocket* socket) {
  // An answer may close the connection, which drops the socket's entry: the buffer is
  // worked on here and put back only while the socket is still served.
  QByteArray buffer = pending_[socket] + socket->readAll();
  QPointer<QTcpSocket> alive(socket);
  // GET requests carry no body: each ends with its blank line.
  for (qsizetype end; alive && (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
    const QByteArray head = buffer.left(end);
    buffer.remove(0, end + 4);
    const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
    if (parts.size() < 2) {
      socket->disconnectFromHost();
      return;
    }
    Respond(socket, parts[1].toStdString());
  }
  if (alive && pending_.count(socket)) pending_[socket] = buffer;
}

void HttpTestServer::Respond(QTcpSocket* socket, const std::string& target) {
  targets_.push_back(target);
  auto found = answers_.find(target);
  if (found == answers_.end()) found = answers_.find(PathOf(target));
  const Answer answer = found != answers_.end()
                            ? found->second
                            : Answer{404, "<HTML><BODY>404 Not Found</BODY></HTML>"};
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
  head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  if (!answer.location.empty()) head += "Location: " + answer.location + "\r\n";
  head += "\r\n";
  socket->write(head.data(), static_cast<qint64>(head.size()));
  const std::size_t sent = answer.delivery == Body::Whole ? answer.body.size() : answer.body.size() / 2;
  socket->write(answer.body.data(), static_cast<qint64>(sent));
  if (answer.delivery == Body::Truncated) socket->disconnectFromHost();
  if (answer.delivery == Body::Stalled) socket->setProperty("stalled", true);
}

}  // namespace zano::test
