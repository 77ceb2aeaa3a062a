#pragma once
// The program's application object. An exception that escapes a window's action (a
// damaged file met where nobody expected one, memory that ran out) is told to the user
// and the action ends there; the event loop, and with it the program and every unsaved
// window, goes on.
#include <QApplication>
#include <functional>

namespace zano {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one dispatch as notify does: its result, or false after telling the user of an
// exception that escaped it.
bool guardedDispatch(const std::function<bool()>& dispatch);

}  // namespace zano
