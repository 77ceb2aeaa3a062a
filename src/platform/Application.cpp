#include "Application.h"

#include "Seams.h"

#include <exception>
#include <new>

namespace zano {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  return guardedDispatch([&] { return QApplication::notify(receiver, event); });
}

namespace {

void reportEscapedException(const char* what) {
  QString text = QStringLiteral("処理を続けられなかったため、中止しました。");
  if (what && *what) text += QStringLiteral("\n") + QString::fromUtf8(what);
  tellUser(QStringLiteral("エラー"), text, MbCritical);
}

}  // namespace

bool guardedDispatch(const std::function<bool()>& dispatch) {
  try {
    return dispatch();
  } catch (const std::bad_alloc&) {
    reportEscapedException("メモリが足りません。");
  } catch (const std::exception& e) {
    reportEscapedException(e.what());
  } catch (...) {
    reportEscapedException(nullptr);
  }
  return false;
}

}  // namespace zano
