#pragma once
// The program's application object. An exception that escapes a window's action (a
// damaged file met where nobody expected one, memory that ran out) is told to the user
// and the action ends there; the event loop, and with it the program and every unsaved
// window, goes on.
#include <QApplication>
#include <QTranslator>
#include <exception>
#include <new>

namespace zano {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Makes Qt's own dialogs and buttons (Yes/No/Cancel, the print and file dialogs) speak
// Japanese, as the program's own texts do: installs Qt's translation of its base module
// into the running application. The translator installed, or null when the system has
// no such translation (the dialogs then stay in English).
QTranslator* installJapaneseTranslations();
// From here on the process's memory goes into no core file and cannot be read by another
// process of the user (a debugger, /proc/<pid>/mem): a broker's password may be in it.
// Costs nothing and lasts for the life of the process; calling it again does no harm.
// Nothing is locked in memory: a page holding a password may still be swapped out.
void KeepMemoryPrivate();

// Tells the user of an exception that escaped a dispatch (`what`: its text, or nothing).
void reportEscapedException(const char* what);

// Runs one dispatch as notify does: its result, or false after telling the user of an
// exception that escaped it. A template, so that notify, which every event passes
// through, builds no function object.
template <typename Dispatch>
bool guardedDispatch(Dispatch&& dispatch) {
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
