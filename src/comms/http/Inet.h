#pragma once
// The HTTP client control a window fetches through (its `Inet1`): one GET at a time over
// QtNetwork, reporting its progress as the classic control's state codes, of which the
// callers test 12 (response completed) and 11 (error).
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
// server holds. A chunked body whose framing breaks off fails too, except where QtNetwork
// takes a chunk-size line it cannot read ("zz", a size past 64 bits, an empty line) for
// the last chunk and reports a whole answer: Chunked() tells the caller that the end of
// such a body is only as sure as that, so that it checks what it stores.
#include <QObject>
#include <QList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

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

// The length a Content-Length header announces, as QNetworkReply::rawHeader gives it
// (repeated headers joined by ","): -1 for no header. False for a value that is no
// length (a number too large for a qint64 included), or for two different lengths: such
// an answer cannot be told from a cut one.
bool AnnouncedLength(const QByteArray& header, qint64& length);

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
  using Sink = std::function<bool(const char* data, qint64 size)>;

  // Starts a GET of an http or https address. False, with nothing started and the state
  // as it was, while an earlier request still runs or for any other address.
  bool Execute(const QUrl& url, Sink sink);
  // Ends the running transfer at once and closes its connection; the sink hears no more
  // and the state goes back to 0.
  void Cancel();

  bool Busy() const { return reply_ != nullptr; }
  int State() const { return state_; }
  // The HTTP status of the last completed answer (after the redirects), 0 before one.
  int Status() const { return status_; }
  // Body bytes received for the current or last request.
  qint64 Received() const { return received_; }
  // Whether the last answer came in chunks (Transfer-Encoding: chunked).
  bool Chunked() const { return chunked_; }

 signals:
  void StateChanged(int state);

 private:
  void Start(const QUrl& url);
  void Headers();
  void Body();
  void Finished();
  void Fail();
  void Complete(int status);
  void Detach();
  void SetState(int state);
  bool Hop(const QUrl& from, const QUrl& target) const;

  QNetworkAccessManager* manager_;
  QNetworkReply* reply_ = nullptr;  // the running transfer, owned until Detach
  QTimer deadline_;
  Sink sink_;
  QUrl first_;
  int hops_ = 0;
  bool headers_ = false;
  int discard_ = 0;  // the status of an answer whose body is dropped
  qint64 expected_ = -1;
  bool chunked_ = false;
  int state_ = icNone;
  int status_ = 0;
  qint64 received_ = 0;
};

}  // namespace zano
