#pragma once
// The automatic search of the signal test's profit and loss rates: a loop over a range of
// profit rates and, inside it, a range of loss rates, running the test for each pair with
// the closing switches as they are or in every combination asked for. The loop yields to
// the window between runs, so the user can pause, resume, stop, or narrow a range while it
// runs: the ranges' boxes are read again before every pass.
#include <functional>

namespace zano {

struct AutoRange {
  int from = 0, to = 0, step = 0;
};

struct AutoSearchHost {
  std::function<AutoRange()> profitRange;  // TextAutoSaeki (0) .. (2), as whole numbers
  std::function<AutoRange()> lossRange;    // TextAutoSason (0) .. (2)
  // One run of the test with these rates and switches (シグナルでも利食, シグナルでも損切).
  std::function<void(int profit, int loss, bool takeOnSignal, bool stopOnSignal)> run;
  std::function<void()> yield;    // one turn of the message loop
  std::function<bool()> paused;   // 停止 pressed: 再開 shows
  std::function<bool()> stopped;  // 検索中止 pressed
};

// Which switch combinations each pair runs: with neither box ticked one run with the
// switches as they are; each ticked box runs its switch off and on.
struct AutoSwitches {
  bool bothTake = false;   // CheckAutoSign(0)
  bool bothStop = false;   // CheckAutoSign(1)
  bool take = false;       // the switches as they are
  bool stop = false;
};

// Runs the search to its end or until stopped; returns the number of runs. A pair that
// has begun finishes its runs even when stopped meanwhile. A step of 0 or less is the
// caller's to refuse (it would never end).
int AutoSearchLoop(const AutoSwitches& switches, const AutoSearchHost& host);

}  // namespace zano
