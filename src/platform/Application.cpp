#include "Application.h"

#include "Seams.h"

namespace zano {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  return guardedDispatch([&] { return QApplication::notify(receiver, event); });
}

void reportEscapedException(const char* what) {
  QString text = QStringLiteral("処理を続けられなかったため、中止しました。");
  if (what && *what) text += QStringLiteral("\n") + QString::fromUtf8(what);
  tellUser(QStringLiteral("エラー"), text, MbCritical);
}

}  // namespace zano
