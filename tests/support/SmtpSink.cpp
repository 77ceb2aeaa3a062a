/*
 * Plays the server side of an SMTP session from Qt socket signals, without a thread of its own. An
 * accepted connection gets a Connection for its parsing state and a new entry in `sessions` for
 * what the test examines later. Incoming bytes are cut into lines, which are either message data
 * or commands, depending on `inData`. The refusal and STARTTLS switches are read as each command
 * arrives, so a test may change them between commands.
 */
#include "SmtpSink.h"

#include <QTcpSocket>

#include <cctype>

namespace zano::test {

// Parsing state of the one open connection. The session is held as an index because `sessions` may
// move its elements when it grows.
struct SmtpSink::Connection {
  QTcpSocket* socket = nullptr;
  QByteArray in;
  std::size_t session = 0;
  bool inData = false, tls = false;
};

namespace {

void Say(QTcpSocket* socket, const char* reply) { socket->write(reply); }

// Takes the text from the first opening bracket to the last closing one, so parameters after the
// address are dropped. Without such a pair the result is empty.
std::string Between(const std::string& line) {
  const auto open = line.find('<'), close = line.rfind('>');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  return line.substr(open + 1, close - open - 1);
}

}  // namespace

SmtpSink::SmtpSink() {
  server_.listen(QHostAddress::LocalHost);
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      if (current_) {
        Say(socket, "421 one session at a time\r\n");
        socket->disconnectFromHost();
        continue;
      }
      current_ = std::make_unique<Connection>();
      current_->socket = socket;
      current_->session = sessions.size();
      sessions.emplace_back();
      QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        // The destructor clears current_ before it aborts the socket, so this handler must cope
        // with finding none.
        if (current_ && current_->socket == socket) current_.reset();
        socket->deleteLater();
      });
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        if (!current_ || current_->socket != socket) return;
        Connection& c = *current_;
        // A line may arrive in pieces; what has no CR LF yet stays in `in` for the next signal.
        c.in += socket->readAll();
        if (c.tls) {
          // What follows STARTTLS is a handshake this sink cannot answer.
          socket->disconnectFromHost();
          return;
        }
        Session& s = sessions[c.session];
        for (qsizetype end; (end = c.in.indexOf("\r\n")) >= 0;) {
          const std::string line = c.in.left(end).toStdString();
          c.in.remove(0, end + 2);
          if (c.inData) {
            if (line == ".") {
              c.inData = false;
              s.delivered = true;
              Say(socket, "250 2.0.0 queued\r\n");
            } else {
              // Undoes dot-stuffing: a line sent as "..x" is stored as ".x".
              s.data += (line.starts_with(".") ? line.substr(1) : line) + "\r\n";
            }
            continue;
          }
          s.commands.push_back(line);
          std::string verb = line.substr(0, line.find(' '));
          // Only the verb is put in capitals for the comparison; the recorded command keeps the
          // client's spelling.
          for (char& ch : verb) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
          if (verb == "EHLO") {
            Say(socket, offerStartTls ? "250-sink\r\n250-STARTTLS\r\n250 8BITMIME\r\n"
                                      : "250-sink\r\n250 8BITMIME\r\n");
          } else if (verb == "HELO") {
            Say(socket, "250 sink\r\n");
          } else if (verb == "STARTTLS" && offerStartTls) {
            Say(socket, "220 2.0.0 ready to start TLS\r\n");
            c.tls = true;
          } else if (verb == "MAIL") {
            s.mailFrom = Between(line);
            Say(socket, "250 2.1.0 ok\r\n");
          } else if (verb == "RCPT") {
            if (refuseRcpt) {
              Say(socket, "550 5.1.1 no such user here\r\n");
            } else {
              s.rcptTo.push_back(Between(line));
              Say(socket, "250 2.1.5 ok\r\n");
            }
          } else if (verb == "DATA") {
            if (refuseData) {
              Say(socket, "550 5.7.1 message refused\r\n");
            } else {
              c.inData = true;
              Say(socket, "354 end data with <CR><LF>.<CR><LF>\r\n");
            }
          } else if (verb == "QUIT") {
            Say(socket, "221 2.0.0 bye\r\n");
            socket->disconnectFromHost();
            // Leaves at once, since the disconnect may already have run the handler that frees the
            // Connection behind `c`.
            return;
          } else {
            Say(socket, "500 5.5.1 unknown command\r\n");
          }
        }
      });
      Say(socket, "220 sink ESMTP\r\n");
    }
  });
}

SmtpSink::~SmtpSink() {
  if (current_) {
    // The pointer is copied out first, because the reset frees the Connection that holds it.
    QTcpSocket* socket = current_->socket;
    current_.reset();
    socket->abort();
  }
  server_.close();
}

// listen() was given no port, so the system chose a free one, which is read back here.
std::string SmtpSink::address() const { return "127.0.0.1:" + std::to_string(server_.serverPort()); }

}  // namespace zano::test
