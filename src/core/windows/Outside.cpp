#include "windows/Outside.h"

namespace zano {

namespace {

// Where the user finds it by hand: a file by its path, anything else by its address.
QString Place(const QUrl& url) {
  if (url.isLocalFile()) return QStringLiteral("ファイル: %1").arg(url.toLocalFile());
  return QStringLiteral("アドレス: %1").arg(url.toString());
}

}  // namespace

bool BrowseOrSay(const QUrl& url, const QString& what) {
  if (openBrowser(url)) return true;
  tellUser(QStringLiteral("ザノ"),
           QStringLiteral("%1を開けませんでした。ブラウザーを起動できません。\n%2").arg(what, Place(url)),
           MbExclamation);
  return false;
}

bool StartOrSay(const ProcessRequest& request, const QString& what) {
  if (startProcess(request)) return true;
  tellUser(QStringLiteral("ザノ"), QStringLiteral("%1を起動できませんでした。\nファイル: %2").arg(what, request.program),
           MbExclamation);
  return false;
}

}  // namespace zano
