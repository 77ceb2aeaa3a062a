#pragma once
// Modal dialogs answered by a test.
#include "Seams.h"

#include <utility>

namespace zano::test {

// Runs every modal dialog through `answer` in place of its event loop (`answer` returns
// the dialog's result). Restores the real loop when it goes.
struct ScriptedDialogs {
  explicit ScriptedDialogs(DialogHandler answer) { previous = setDialogHandler(std::move(answer)); }
  ~ScriptedDialogs() { setDialogHandler(previous); }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
  DialogHandler previous;
};

}  // namespace zano::test
