/*
 * Sets up process-wide behaviour of the Qt application: events pass through guardedDispatch, Qt's
 * own texts can be Japanese, core dumps are turned off, and an escaped exception is shown to the
 * user.
 */
#include "Application.h"

#include "TextStyle.h"
#include "Seams.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace zano {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Labels and captions draw their texts through one style, where a test can read them.
  InstallTextStyle();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  return guardedDispatch([&] { return QApplication::notify(receiver, event); });
}

QTranslator* installJapaneseTranslations() {
  // The application object becomes the parent and must already exist.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

void KeepMemoryPrivate() {
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  // Hard limit 0 as well, so an unprivileged process cannot raise it again.
  const struct rlimit none {0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

void reportEscapedException(const char* what) {
  QString text = QStringLiteral("処理を続けられなかったため、中止しました。");
  if (what && *what) text += QStringLiteral("\n") + QString::fromUtf8(what);
  tellUser(QStringLiteral("エラー"), text, MbCritical);
}

}  // namespace zano
