#pragma once
// The scan's run: which settings apply (the product's own chart settings, or a named
// pattern), the walk over the products (a code list, the multi-product selection, or
// one product), each product's bars loaded by the chart loader with its time axis and
// future dates, the date range from the two preset texts, and the rows of the bars in
// the range, newest first (each product loaded and worked out on one of s.SortThreads
// worker threads, the rows added in the products' order). The window calls it on
// activation, from its buttons and after every key command; what it shows or switches
// goes through the hooks.
#include "scan/ScanColumns.h"
#include "scan/ScanState.h"

#include <functional>
#include <string>
#include <vector>

namespace zano {

class LoadView;
struct LoadStats;

// What the run asks of its window. Every hook may be left empty.
struct ScanHooks {
  std::function<void(int entry)> FunLine;  // draw entry n of FUN.DEF on the function-key line
  std::function<void(int entry)> MsgLine;  // draw entry n of MSG.DEF on the message line
  std::function<void()> FunSet;            // the window's own function-key line
  // 更新(&R): a run finds it disabled while a reload or a download of the window runs.
  std::function<bool()> RefreshEnabled;
  std::function<void(bool enabled)> SetRefreshEnabled;
  // 閉じる: disabled by the user during a load to stop the walk after that product.
  std::function<bool()> CloseEnabled;
  std::function<void(bool enabled)> SetCloseEnabled;
  // The user stopped this run (閉じる, or the window's close, during its loads). A window
  // that tells it keeps the stop to the run it was asked in: 閉じる disabled for any other
  // reason (a dialog over the frame disables the windows) is then no stop. Left empty,
  // 閉じる disabled is the stop.
  std::function<bool()> StopAsked;
  std::function<void()> FocusTable;
};

// The settings a scan run reads: the contract-month choice (when not read yet), the
// display mode, bar width and flag words of the product's chart settings record, or of
// named pattern `s.Pattern` (LINE-<Pattern + 1>.DEF) when one is chosen.
void ReadLinePattern(SortState& s);
// The parameter captions and their numbers for the state's bar period (DAYS-<p>.DEF);
// caption (0, 0) is "当限".
void ReadDays(SortState& s);

// One run (see the top of this file). `maxText` and `minText` are the texts of the two
// preset boxes; `columns` keeps the column set between runs. A run 閉じる stopped lists the
// products before the first load it cut short, then the rows that load had read, and
// nothing after; 閉じる is enabled again at its end. `stats`, when given, adds up
// what the loads did.
void SortRun(SortState& s, ScanTable& table, std::vector<ScanColumn>& columns, const std::string& maxText,
             const std::string& minText, LoadView& view, const ScanHooks& hooks, LoadStats* stats = nullptr);

// The product the walk scans after `record` at `date`: the next code of `codes`, else the
// next place of the multi-product selection, else none (0). Options and products
// without contract months are passed over, each skipped product being where the search
// goes on. `position`, when given, is the byte offset in `codes` of `record` (negative:
// where its code first stands) and receives the offset of the product returned, so that
// a walk over a list that names a code twice goes on past it and ends.
int SortNextProduct(const std::string& codes, int record, std::int32_t date, int* position = nullptr);

// For tests: called on a load's own thread at each step of its walk (each day it passes),
// just before the load asks whether the user stopped it, so that a test can stop a run
// at any step of any of its loads. Empty (nothing called) unless a test sets it; set it
// only while no run is going. Returns the one it replaces.
using ScanLoadStep = std::function<void()>;
ScanLoadStep setScanLoadStep(ScanLoadStep step);

// For tests: a fault of the stop planted in the runs that follow, so that a test of the
// stop shows it would catch one. `None` (the program's) changes nothing.
enum class ScanStopFault {
  None,
  // The rows of every product that loaded are listed, also those after the first product
  // 閉じる cut short: a later product shows while an earlier one is missing or partial.
  ListPastTheCut,
  // 閉じる is left disabled after the run it stopped, however late it came: the window
  // can no longer stop a scan or be closed with it.
  StopLeftForTheNext,
  // 閉じる disabled is taken for the user's stop whatever disabled it, also where the
  // window tells the stop itself: a dialog over the frame, or 閉じる left disabled by an
  // earlier run, ends the run short.
  DisabledCloseIsAStop,
};
void setScanStopFault(ScanStopFault fault);

}  // namespace zano
