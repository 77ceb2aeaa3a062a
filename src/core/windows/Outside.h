#pragma once
// Handing a page, a file or a program to what runs outside this program: the user's
// browser, another program. When nothing takes it, the user is told what could not be
// opened and where it is, so it can still be opened by hand; a log line alone is not
// seen by anyone.
#include "Seams.h"

#include <QString>
#include <QUrl>

namespace zano {

// Opens `url` in the browser; false, after telling the user which `what` ("ヘルプ", "ザノの
// ホームページ") could not be opened and its file or address, when nothing opened it.
bool BrowseOrSay(const QUrl& url, const QString& what);

// Starts the program; false, after telling the user which `what` could not be started
// and the program's file, when it could not be started.
bool StartOrSay(const ProcessRequest& request, const QString& what);

}  // namespace zano
