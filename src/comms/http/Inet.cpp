// The HTTP client control over libcurl's multi interface, driven from the event loop:
// requests, the hops of a redirect, and which answers are whole.
#include "http/Inet.h"

#include <QPointer>
#include <QSocketNotifier>

#include <curl/curl.h>

#include <algorithm>
#include <utility>

namespace zano {

namespace {

// Enough for a counter script handing over to the file it counts; a longer chain is a loop.
constexpr int kMaxHops = 8;

// Whether a Content-Encoding header (repeated ones joined by ",") leaves the body as the
// server holds the file. Only identity was asked for, and the control decodes nothing: a
// compressed body would be stored in place of the file it packs.
bool IdentityEncoding(const QByteArray& header) {
  for (const QByteArray& part : header.split(',')) {
    const QByteArray coding = part.trimmed();
    if (!coding.isEmpty() && coding.compare("identity", Qt::CaseInsensitive) != 0) return false;
  }
  return true;
}

// Whether a Transfer-Encoding header (repeated ones joined by ",") leaves the body as the
// server holds the file: none, or chunked alone. Chunked is the only coding the transport
// undoes; any other (gzip with or without chunked) would reach the caller still packed,
// and be stored in place of the file.
bool PlainTransfer(const QByteArray& header) {
  if (header.trimmed().isEmpty()) return true;
  const QList<QByteArray> codings = header.split(',');
  return codings.size() == 1 && codings.front().trimmed().compare("chunked", Qt::CaseInsensitive) == 0;
}

QByteArray& ExtraTrust() {
  static QByteArray pem;
  return pem;
}

// libcurl is made ready once for the process, before its first handle.
bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

}  // namespace

// libcurl calls these from inside curl_multi_socket_action, where nothing may call it
// again: they only record what came, and Settle tells it afterwards.
struct Inet::Hooks {
  static std::size_t Header(char* data, std::size_t size, std::size_t count, void* self) {
    Inet& inet = *static_cast<Inet*>(self);
    const std::size_t n = size * count;
    // What follows the headers of the answer is a chunked body's trailer: not looked at.
    if (inet.headers_) return n;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
    if (line.startsWith("HTTP/")) {
      inet.code_ = line.split(' ').value(1).toInt();
      inet.fields_.clear();
      return n;
    }
    if (line.isEmpty()) {
      // An interim answer (100 Continue) goes before the real one.
      if (inet.code_ >= 100 && inet.code_ < 200) {
        inet.code_ = 0;
        inet.fields_.clear();
        return n;
      }
      return inet.HeadersDone() ? n : 0;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return n;
    const QByteArray name = line.left(colon).trimmed().toLower(), value = line.mid(colon + 1).trimmed();
    const auto [field, added] = inet.fields_.try_emplace(name, value);
    if (!added) field->second += ", " + value;
    return n;
  }
  static std::size_t Body(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t n = size * count;
    return static_cast<Inet*>(self)->Take(data, static_cast<qint64>(n)) ? n : 0;
  }
  static int Socket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<Inet*>(self)->Watch(socket, what);
    return 0;
  }
  static int Timer(CURLM*, long ms, void* self) {
    QTimer& timer = static_cast<Inet*>(self)->curlTimer_;
    if (ms < 0)
      timer.stop();
    else
      timer.start(static_cast<int>(std::min<long>(ms, 24L * 3600 * 1000)));
    return 0;
  }
};

bool RedirectKeepsConnection(const QUrl& from, const QUrl& target) {
  const bool fromHttps = from.scheme() == QLatin1String("https");
  const bool toHttps = target.scheme() == QLatin1String("https");
  if (fromHttps && !toHttps) return false;
  const int fromPort = from.port(fromHttps ? 443 : 80);
  const int toPort = target.port(toHttps ? 443 : 80);
  return toPort == fromPort || (toHttps != fromHttps && toPort == 443);
}

bool AnnouncedLength(const QByteArray& header, qint64& length) {
  length = -1;
  if (header.isEmpty()) return true;
  // The values of repeated headers come joined with ", ".
  for (const QByteArray& part : header.split(',')) {
    const QByteArray digits = part.trimmed();
    bool ok = !digits.isEmpty();
    for (char c : digits) ok = ok && c >= '0' && c <= '9';
    // A length too long for the client to hold is refused, never taken for no length:
    // the body read to the close would be stored as the whole file.
    const qint64 value = ok ? digits.toLongLong(&ok) : -1;
    if (!ok || value < 0 || (length >= 0 && value != length)) {
      length = -1;
      return false;
    }
    length = value;
  }
  return true;
}

QByteArray SetExtraTrust(QByteArray pem) {
  std::swap(ExtraTrust(), pem);
  return pem;
}

bool WebAddress(const QUrl& url) {
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty() && url.userInfo().isEmpty();
}

Inet::Inet(QObject* parent) : QObject(parent), multi_(CurlReady() ? curl_multi_init() : nullptr) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, &Inet::Fail);
  curlTimer_.setSingleShot(true);
  connect(&curlTimer_, &QTimer::timeout, this, [this] { Drive(CURL_SOCKET_TIMEOUT, 0); });
  if (!multi_) return;
  curl_multi_setopt(Multi(multi_), CURLMOPT_SOCKETFUNCTION, &Hooks::Socket);
  curl_multi_setopt(Multi(multi_), CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(Multi(multi_), CURLMOPT_TIMERFUNCTION, &Hooks::Timer);
  curl_multi_setopt(Multi(multi_), CURLMOPT_TIMERDATA, this);
}

Inet::~Inet() {
  Detach();
  if (!multi_) return;
  // The connections kept for the next request close with the handle; the notifiers go
  // with this object.
  curl_multi_setopt(Multi(multi_), CURLMOPT_SOCKETFUNCTION, nullptr);
  curl_multi_setopt(Multi(multi_), CURLMOPT_TIMERFUNCTION, nullptr);
  curl_multi_cleanup(Multi(multi_));
}

bool Inet::Execute(const QUrl& url, Sink sink) {
  if (easy_ || !multi_ || !WebAddress(url)) return false;
  sink_ = std::move(sink);
  first_ = url;
  hops_ = 0;
  status_ = 0;
  SetState(icRequesting);
  Start(url);
  return true;
}

void Inet::Cancel() {
  if (!easy_) return;
  Detach();
  SetState(icNone);
}

void Inet::Start(const QUrl& url) {
  current_ = url;
  code_ = 0;
  fields_.clear();
  headers_ = announce_ = failed_ = held_ = false;
  redirect_.clear();
  discard_ = 0;
  expected_ = -1;
  received_ = 0;
  CURL* easy = curl_easy_init();
  if (!easy) {
    Fail();
    return;
  }
  // Naming the encoding keeps a server from sending a compressed body, so the announced
  // length is the length of what arrives; the list lives as long as the process.
  static curl_slist* const identity = curl_slist_append(nullptr, "Accept-Encoding: identity");
  curl_easy_setopt(easy, CURLOPT_URL, url.toEncoded().constData());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // No proxy, whatever the environment names, as the control always went direct.
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/5.0");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, identity);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Hooks::Header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Hooks::Body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  if (!ExtraTrust().isEmpty()) {
    curl_blob blob{ExtraTrust().data(), static_cast<std::size_t>(ExtraTrust().size()), CURL_BLOB_COPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
  easy_ = easy;
  deadline_.start(ConnectTimeout);
  if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) Fail();
}

void Inet::Drive(int socket, int events) {
  int running = 0;
  curl_multi_socket_action(Multi(multi_), socket, events, &running);
  Settle();
}

void Inet::Settle() {
  if (announce_) {
    announce_ = false;
    QPointer<Inet> self(this);
    SetState(icReceivingResponse);
    // A window's state handler may yield, and its window close meanwhile.
    if (!self) return;
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
      Done(message->data.result == CURLE_OK);
      return;
    }
  }
}

bool Inet::HeadersDone() {
  headers_ = true;
  deadline_.start(IdleTimeout);
  const int status = code_;
  const auto field = [this](const char* name) {
    const auto found = fields_.find(name);
    return found == fields_.end() ? QByteArray() : found->second;
  };
  if (status >= 300 && status < 400) {
    const QUrl target = QUrl::fromEncoded(field("location"), QUrl::StrictMode);
    if (!target.isEmpty()) {
      // Its body is not waited for: the next hop, if any, is a request of its own.
      redirect_ = current_.resolved(target);
      return false;
    }
  }
  if (status != 200) {
    // Nothing of an answer other than the whole file is kept (a 206 is a piece of it):
    // its body is read and dropped.
    discard_ = status;
    return status != 0;
  }
  // A Content-Length with nothing in it names no length either, and is no answer to read
  // to the close.
  const bool lengthNamed = fields_.count("content-length") != 0;
  if (!AnnouncedLength(field("content-length"), expected_) || (lengthNamed && expected_ < 0) || expected_ > Limit ||
      !IdentityEncoding(field("content-encoding")) || !PlainTransfer(field("transfer-encoding"))) {
    failed_ = true;
    return false;
  }
  announce_ = true;
  return true;
}

bool Inet::Take(const char* data, qint64 size) {
  if (!headers_ || failed_) return false;
  deadline_.start(IdleTimeout);
  received_ += size;
  if (received_ > Limit) {
    failed_ = true;
    return false;
  }
  if (discard_) return true;
  if ((expected_ >= 0 && received_ > expected_) || !sink_(data, size)) {
    failed_ = true;
    return false;
  }
  return true;
}

void Inet::Done(bool ok) {
  if (!redirect_.isEmpty()) {
    const QUrl from = current_, target = redirect_;
    Sink sink = std::move(sink_);
    Detach();
    if (++hops_ > kMaxHops || !Hop(from, target)) {
      SetState(icError);
      return;
    }
    sink_ = std::move(sink);
    Start(target);
    return;
  }
  if (failed_ || !headers_) {
    Fail();
    return;
  }
  if (discard_) {
    const int status = discard_;
    Detach();
    Complete(status);
    return;
  }
  // libcurl reports a connection closed before the announced length or before the last
  // chunk, and a chunk framing it cannot read.
  if (!ok || (expected_ >= 0 && received_ != expected_)) {
    Fail();
    return;
  }
  held_ = expected_ >= 0;
  Detach();
  Complete(200);
}

void Inet::Watch(int socket, int what) {
  if (what == CURL_POLL_REMOVE) {
    const auto found = watches_.find(socket);
    if (found == watches_.end()) return;
    // libcurl may say so from inside a notifier's own signal: it goes once that is over.
    for (QSocketNotifier* notifier : {found->second.read, found->second.write}) {
      if (!notifier) continue;
      notifier->setEnabled(false);
      notifier->deleteLater();
    }
    watches_.erase(found);
    return;
  }
  Watched& watched = watches_[socket];
  const auto want = [this, socket](QSocketNotifier*& notifier, QSocketNotifier::Type type, bool on) {
    if (on && !notifier) {
      notifier = new QSocketNotifier(socket, type, this);
      const int event = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
      connect(notifier, &QSocketNotifier::activated, this, [this, socket, event] { Drive(socket, event); });
    }
    if (notifier) notifier->setEnabled(on);
  };
  want(watched.read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
  want(watched.write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void Inet::Fail() {
  Detach();
  SetState(icError);
}

void Inet::Complete(int status) {
  status_ = status;
  SetState(icResponseCompleted);
}

void Inet::Detach() {
  deadline_.stop();
  // The sink may hold the caller's locals, which outlive the transfer only this far.
  sink_ = nullptr;
  if (!easy_) return;
  CURL* easy = easy_;
  easy_ = nullptr;
  // A transfer taken away before its end closes its connection; a finished one's stays
  // for the next request.
  curl_multi_remove_handle(Multi(multi_), easy);
  curl_easy_cleanup(easy);
}

void Inet::SetState(int state) {
  state_ = state;
  emit StateChanged(state);
}

bool Inet::Hop(const QUrl& from, const QUrl& target) const {
  if (!WebAddress(target)) return false;
  // Whichever host it leads to, a hop never goes from https down to http.
  if (from.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https")) return false;
  if (target.host() == from.host()) return RedirectKeepsConnection(from, target);
  // Another host: one the caller named, on the scheme and port it was named with.
  if (target.host() == first_.host() && RedirectKeepsConnection(first_, target)) return true;
  for (const QUrl& site : RedirectSites)
    if (target.host() == site.host() && RedirectKeepsConnection(site, target)) return true;
  return false;
}

}  // namespace zano
