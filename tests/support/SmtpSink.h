#pragma once
// A small SMTP server on a loopback address for the mail tests. It takes one session at
// a time, records the envelope, the commands and the message data (dot-stuffing undone),
// and can be told to refuse the recipient or the data with 550, or to offer STARTTLS it
// cannot carry out. It runs on the test's thread: the client under test runs the event
// loop while it waits, which is when the sink answers.
#include <QTcpServer>

#include <memory>
#include <string>
#include <vector>

namespace zano::test {

class SmtpSink {
 public:
  struct Session {
    std::vector<std::string> commands;  // every command line, in order
    std::string mailFrom;               // the address between the brackets
    std::vector<std::string> rcptTo;
    std::string data;                   // CR LF line ends, without the closing dot
    bool delivered = false;             // the data was taken with 250
  };

  SmtpSink();
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  // "127.0.0.1:port"
  std::string address() const;

  bool refuseRcpt = false;     // 550 to RCPT TO
  bool refuseData = false;     // 550 to DATA
  bool offerStartTls = false;  // EHLO lists STARTTLS; the handshake then fails

  std::vector<Session> sessions;

  struct Connection;

 private:
  QTcpServer server_;
  std::unique_ptr<Connection> current_;
};

}  // namespace zano::test
