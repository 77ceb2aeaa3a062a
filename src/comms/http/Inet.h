#pragma once
// The HTTP client control a window fetches through (its `Inet1`): one GET at a time over
// libcurl, driven from the event loop (its sockets watched by QSocketNotifier, its timer
// by a QTimer), reporting its progress as the classic control's state codes, of which
// the callers test 12 (response completed) and 11 (error).
//
// The control never follows a redirect by itself: each hop is checked here, and may lead
// only to http or https on the host it comes from, on the first request's or on one of
// `RedirectSites`, and never to a weaker connection (RedirectKeepsConnection) than the
// hop it comes from or the address that names the host. Only a 200 answer is a file:
// the body of any other (a 206 piece of one included) is dropped. Every wait has a
// deadline (`ConnectTimeout` until the answer's headers, `IdleTimeout` between two pieces
// of its body), an answer longer than `Limit` fails instead of being cut, and an answer
// whose connection closed before its announced length, or that announces two lengths,
// fails too, as does one that announces a length the client cannot hold. Bytes travel as
// they are sent (no transfer compression: an answer with any Content-Encoding but
// identity, or any Transfer-Encoding but chunked, fails), so what is stored is what the
// server holds. A chunked body whose framing breaks off or cannot be read (a size line
// that is no size, a close before the last chunk) fails. An answer with neither a length
// nor chunks ends where the server closes the connection, which a cut also does:
// LengthHeld() tells the caller whether the end was held to an announced length, so
// that it checks what it stores where it was not.
//
// https peers are verified against the system's certificates.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>

class QSocketNotifier;

namespace zano {

// The control's state codes; 0 is idle (and what a caller sets before a request).
enum InetStateCode {
  icNone = 0,
  icRequesting = 5,
  icReceivingResponse = 7,
  icError = 11,
  icResponseCompleted = 12,
};

// An address the control fetches: http or https, with a host and without a user or
// password.
bool WebAddress(const QUrl& url);

// Whether a redirect from `from` to `target` (both web addresses) keeps the connection at
// least as safe: the scheme stays or goes from http to https, and the port stays unless
// the scheme goes to https and the port to https's own (443). The host is checked apart.
bool RedirectKeepsConnection(const QUrl& from, const QUrl& target);

// The length a Content-Length header announces (repeated headers joined by ","): -1 for
// no header. False for a value that is no
// length (a number too large for a qint64 included), or for two different lengths: such
// an answer cannot be told from a cut one.
bool AnnouncedLength(const QByteArray& header, qint64& length);

// Certificates (PEM) that every control trusts for https in place of the system's
// certificate bundle (its certificate folder still answers); empty: the bundle. The
// program sets none: a seam for tests that serve https under a certificate of their own.
// Returns the set it replaces.
QByteArray SetExtraTrust(QByteArray pem);

class Inet : public QObject {
  Q_OBJECT

 public:
  explicit Inet(QObject* parent = nullptr);
  ~Inet() override;

  std::chrono::milliseconds ConnectTimeout = std::chrono::seconds(30);
  std::chrono::milliseconds IdleTimeout = std::chrono::seconds(60);
  // Far above any file the program fetches; a longer answer is an error.
  qint64 Limit = qint64(256) << 20;
  // Addresses besides the first request's own whose hosts a redirect may lead to, on
  // the scheme and port each names (or https on 443).
  QList<QUrl> RedirectSites;

  // Receives the body of a 200 answer piece by piece; false stops the transfer with an
  // error (the piece could not be kept). The bodies of other answers are not passed on.
  // It is called from within the transfer's work, so it keeps the bytes and never yields
  // to the event loop.
  using Sink = std::function<bool(const char* data, qint64 size)>;

  // Starts a GET of an http or https address. False, with nothing started and the state
  // as it was, while an earlier request still runs or for any other address.
  bool Execute(const QUrl& url, Sink sink);
  // Ends the running transfer at once and closes its connection; the sink hears no more
  // and the state goes back to 0.
  void Cancel();

  bool Busy() const { return easy_ != nullptr; }
  int State() const { return state_; }
  // The HTTP status of the last completed answer (after the redirects), 0 before one.
  int Status() const { return status_; }
  // Body bytes received for the current or last request.
  qint64 Received() const { return received_; }
  // Whether the last completed answer was held to the length it announced: false for one
  // that came in chunks or ended where the server closed the connection, whose end is
  // only as sure as its framing.
  bool LengthHeld() const { return held_; }

 signals:
  void StateChanged(int state);

 private:
  struct Hooks;  // libcurl's callbacks
  friend struct Hooks;

  void Start(const QUrl& url);
  void Drive(int socket, int events);
  void Settle();
  void Done(bool ok);
  bool HeadersDone();
  bool Take(const char* data, qint64 size);
  void Watch(int socket, int what);
  void Fail();
  void Complete(int status);
  void Detach();
  void SetState(int state);
  bool Hop(const QUrl& from, const QUrl& target) const;

  void* multi_;          // the libcurl multi handle: this control's connections
  void* easy_ = nullptr;  // the running transfer
  QTimer curlTimer_;
  QTimer deadline_;
  struct Watched {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
  };
  std::map<int, Watched> watches_;  // the sockets libcurl waits on
  Sink sink_;
  QUrl first_, current_;
  int hops_ = 0;
  // The answer being read: its status line's code and headers (names in lower case, a
  // repeated one's values joined by ", "), until the blank line that ends them.
  int code_ = 0;
  std::map<QByteArray, QByteArray> fields_;
  bool headers_ = false;
  bool announce_ = false;  // the headers of a 200 came and are not yet told
  QUrl redirect_;
  bool failed_ = false;
  int discard_ = 0;  // the status of an answer whose body is dropped
  qint64 expected_ = -1;
  bool held_ = false;
  int state_ = icNone;
  int status_ = 0;
  qint64 received_ = 0;
};

}  // namespace zano
