#pragma once
// The table of user actions that the file-fault test runs again and again, with a fault
// at the action's 1st, 2nd, 3rd ... file operation below the program folder (an EIO, a
// full disk, a short read or write; SysFile.h) until a run meets none. After each run
// and the next start's finishing it checks what a user must be able to trust:
//   - every file of the program folder is wholly as it was before the action or wholly
//     as a run without a fault left it (nothing read under the fault is written back,
//     nothing is half-saved, no temporary or commit list is left);
//   - an action that did not do all it would have done told the user exactly once (a box,
//     a message line that stays, CONV.ERR);
//   - an opening shows what a run without a fault showed, or says once that it could not
//     read it: never an empty or partial list as fact.
// All of it is judged as the action left it, before any window closes; closing, the user
// answers いいえ to every save a window offers, so nothing is saved again without the fault.
// A new save or opening joins the table as a row in the rows file of its area; nothing
// else is written for it.
#include "ChildFrame.h"
#include "Seams.h"
#include "StoreFixture.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zano::test {

class HttpTestServer;

// One run of the program for one row: a fresh program folder made the current folder with
// the message files, a settings store inside it, a fixed clock, the real window openers and
// a frame of the first size. Boxes are answered from `answers` (then with the default
// button) and recorded.
class FaultRun {
 public:
  FaultRun();
  ~FaultRun();
  FaultRun(const FaultRun&) = delete;
  FaultRun& operator=(const FaultRun&) = delete;

  StoreFixture& store() { return *store_; }
  const std::filesystem::path& root() const { return store_->root(); }
  ChildFrame& frame() { return *frame_; }

  // The frame's active child window: what an opening opened.
  QWidget* window() const;
  // The text of a child of the window by its object name (a label or a line's cells as
  // the grid read-back gives them), for what a row shows.
  static QString TextOf(const QWidget* w);

  std::vector<int> answers;               // the user's answers to the boxes, in turn
  // Set as the run ends: every box asking yes or no is answered いいえ.
  bool closing = false;
  std::vector<MessageRequest> shown;      // the boxes shown, in turn
  // Anything else a row counts as telling the user (a message line that stays): added to
  // the number of boxes when the run is judged.
  int toldElsewhere = 0;
  // What a row's `open` leaves for its `act` (the window or the editor it opened).
  std::shared_ptr<void> held;
  // What the dialogs met under AnswerDialogs showed, as text.
  std::string dialogShown;

 private:
  std::unique_ptr<StoreFixture> store_;
  std::unique_ptr<ChildFrame> frame_;
  MessageHandler previous_;
  Clock previousClock_;
};

struct FaultAction {
  const char* name;
  // Puts what the action needs into the fresh program folder (before "old" is taken).
  std::function<void(FaultRun&)> prepare;
  // What the user does before the action, without a fault: opens the window, types.
  std::function<void(FaultRun&)> open;
  // The action, run with the fault armed: the save, or the opening itself.
  std::function<void(FaultRun&)> act;
  // For an opening: what the window shows, as text, after `act`. Empty for a save.
  std::function<std::string(FaultRun&)> shows;
  // Whether the window says it could not read its files, or that its save failed, where it
  // stays in view (counted as one telling, instead of a box).
  std::function<bool(FaultRun&)> saysUnread;
  // Whether every file the action changes is one commit: all old or all new together.
  bool oneCommit = true;
  // What the next start does with what the action left, beyond the finishing every start
  // does (FinishAsNextStart): run without a fault once the action is judged, after which
  // the folder must be as after a run without the fault.
  std::function<void(FaultRun&)> nextStart;
};

// Runs `action` as the user meets the modal dialogs it shows: what each shows (its named
// labels, boxes, check boxes, lists and combo boxes with every entry) is added to
// run.dialogShown, then `answer` does what the user does in it and the dialog ends with
// its result; without an answer the user cancels.
void AnswerDialogs(FaultRun& run, const std::function<void()>& action,
                   const std::function<void(QDialog&)>& answer = {});

// What the program folder holds by name, but the settings store, the empty lock files
// writers take turns by, and CONV.ERR (where a conversion tells what it could not store).
using Files = std::map<std::string, std::string>;
Files Snapshot(const std::filesystem::path& root);
// What the next start does to the folder before anything reads it.
void FinishAsNextStart();
// The user closes what the run opened, answering いいえ where a window asks to save and
// the default elsewhere, and the program ends; the next start finishes what a save left.
void EndRun(FaultRun& run);
// The boxes of a run that a run without the fault did not show.
int ExtraBoxes(const std::vector<QString>& boxes, std::vector<QString> baseline);
// A loopback server for the rows that download, alive as long as the test program: the
// maker's "path" file answered, and the settings of the run in progress pointing the
// maker's site and the stock site at it.
HttpTestServer& FaultServer();
// The take-over settings (DATA\TAKE0000.DEF) naming CONV\LIST<n>.TXT as the file of the
// windows' output n (1 .. 10), for the rows of 出力.
void OutputFilesNamed(FaultRun& run);
// Every row of every area.
const std::vector<FaultAction>& FaultRows();

// The rows of each area.
std::vector<FaultAction> TradingFaultRows();
std::vector<FaultAction> ChartFaultRows();
std::vector<FaultAction> StoreFaultRows();
std::vector<FaultAction> SettingsFaultRows();

// Faults of the program these tables have found and that are not mended yet: the row is
// reported as open with what it meets, never judged as passing. Each goes when its fault
// is mended.
struct OpenFault {
  const char* row;
  const char* where;  // "EIO", "ENOSPC" (the file-fault table) or "damage" (the damage table)
  const char* why;
};
inline constexpr std::array<OpenFault, 0> kOpenFaults{};
inline const OpenFault* OpenFaultOf(const std::string& row, const std::string& where) {
  for (const OpenFault& f : kOpenFaults)
    if (row == f.row && where == f.where) return &f;
  return nullptr;
}

}  // namespace zano::test
