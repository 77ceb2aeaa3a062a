#include "http/Inet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zano {

namespace {

// Enough for a counter script handing over to the file it counts; a longer chain is a loop.
constexpr int kMaxHops = 8;

}  // namespace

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
  firstHost_ = url.host();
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
      target = reply_->url().resolved(target);
      Sink sink = std::move(sink_);
      Detach();
      if (++hops_ > kMaxHops || !Hop(target)) {
        SetState(icError);
        return;
      }
      sink_ = std::move(sink);
      Start(target);
      return;
    }
  }
  if (status < 200 || status >= 300) {
    // Nothing of an answer other than the file is kept: its body is read and dropped.
    // Cutting it off would have Qt report the answer's error on top of the cut.
    discard_ = status;
    return;
  }
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid()) expected_ = length.toLongLong();
  if (expected_ > Limit) {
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

bool Inet::Hop(const QUrl& target) const {
  if (!WebAddress(target)) return false;
  const QString host = target.host();
  return host == firstHost_ || RedirectHosts.contains(host, Qt::CaseInsensitive);
}

}  // namespace zano
