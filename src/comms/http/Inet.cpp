#include "http/Inet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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
// server holds the file, and whether it came in chunks. Chunked is the only coding
// QtNetwork undoes; any other (gzip with or without chunked) would reach the caller
// still packed, and be stored in place of the file.
bool PlainTransfer(const QByteArray& header, bool& chunked) {
  chunked = false;
  if (header.trimmed().isEmpty()) return true;
  const QList<QByteArray> codings = header.split(',');
  chunked = codings.size() == 1 && codings.front().trimmed().compare("chunked", Qt::CaseInsensitive) == 0;
  return chunked;
}

}  // namespace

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
  // Qt joins the values of repeated headers with ", ".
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

bool WebAddress(const QUrl& url) {
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty() && url.userInfo().isEmpty();
}

Inet::Inet(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, &Inet::Fail);
}

Inet::~Inet() { Detach(); }

bool Inet::Execute(const QUrl& url, Sink sink) {
  if (reply_ || !WebAddress(url)) return false;
  sink_ = std::move(sink);
  first_ = url;
  hops_ = 0;
  status_ = 0;
  received_ = 0;
  SetState(icRequesting);
  Start(url);
  return true;
}

void Inet::Cancel() {
  if (!reply_) return;
  Detach();
  SetState(icNone);
}

void Inet::Start(const QUrl& url) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // Naming the encoding keeps Qt from asking for a compressed transfer, so the announced
  // length is the length of what arrives.
  request.setRawHeader("Accept-Encoding", "identity");
  headers_ = false;
  discard_ = 0;
  expected_ = -1;
  chunked_ = false;
  received_ = 0;
  reply_ = manager_->get(request);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &Inet::Headers);
  connect(reply_, &QNetworkReply::readyRead, this, &Inet::Body);
  connect(reply_, &QNetworkReply::finished, this, &Inet::Finished);
  deadline_.start(ConnectTimeout);
}

void Inet::Headers() {
  if (!reply_ || headers_) return;
  const QVariant code = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!code.isValid()) return;
  headers_ = true;
  deadline_.start(IdleTimeout);
  const int status = code.toInt();
  if (status >= 300 && status < 400) {
    QUrl target = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (target.isEmpty()) target = QUrl::fromEncoded(reply_->rawHeader("Location"), QUrl::StrictMode);
    if (!target.isEmpty()) {
      const QUrl from = reply_->url();
      target = from.resolved(target);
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
  }
  if (status != 200) {
    // Nothing of an answer other than the whole file is kept (a 206 is a piece of it):
    // its body is read and dropped. Cutting it off would have Qt report the answer's
    // error on top of the cut.
    discard_ = status;
    return;
  }
  if (!AnnouncedLength(reply_->rawHeader("Content-Length"), expected_) || expected_ > Limit ||
      !IdentityEncoding(reply_->rawHeader("Content-Encoding")) ||
      !PlainTransfer(reply_->rawHeader("Transfer-Encoding"), chunked_)) {
    Fail();
    return;
  }
  SetState(icReceivingResponse);
}

void Inet::Body() {
  if (!headers_) Headers();
  if (!reply_ || !headers_) return;
  const QByteArray data = reply_->readAll();
  if (data.isEmpty()) return;
  deadline_.start(IdleTimeout);
  received_ += data.size();
  if (received_ > Limit) {
    Fail();
    return;
  }
  if (discard_) return;
  if ((expected_ >= 0 && received_ > expected_) || !sink_(data.constData(), data.size())) Fail();
}

void Inet::Finished() {
  if (!headers_) Headers();
  if (!reply_) return;
  if (discard_) {
    const int status = discard_;
    Detach();
    Complete(status);
    return;
  }
  if (!headers_ || reply_->error() != QNetworkReply::NoError) {
    Fail();
    return;
  }
  Body();
  if (!reply_) return;
  // A connection closed before the announced length is a cut answer, not a short file.
  if (expected_ >= 0 && received_ != expected_) {
    Fail();
    return;
  }
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  Detach();
  Complete(status);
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
  if (!reply_) return;
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->disconnect(this);
  // An answer with an error status already carries its error, which abort would set again.
  if (reply->error() == QNetworkReply::NoError) reply->abort();
  reply->deleteLater();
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
