#pragma once
// What a conversion run needs of the window that shows it: six progress lines, the run
// log, the pause and cancel buttons, and the report file CONV.ERR. The conversion window
// implements it, and so does the intraday quotes window, which converts each page it
// fetches; tests implement it without a window.
//
// The run and the importers call ConvWait after every file, row, line or stock: it lets
// the window paint and its buttons be pressed, waits while the run is paused, and says
// whether the run may go on. Texts are CP932.
#include "store/PriceStore.h"

#include <chrono>
#include <string>
#include <vector>

namespace zano {

class ConvContext {
 public:
  virtual ~ConvContext() = default;
  // Progress line 0 .. 5 (Label1(0) .. Label1(5)).
  virtual void SetLabel(int index, const std::string& text) = 0;
  // A line of the run log (List1).
  virtual void Log(const std::string& line) = 0;
  // 停止 pressed and 再開 not yet.
  virtual bool Paused() const = 0;
  // ｷｬﾝｾﾙ pressed (or the window closed) during the run.
  virtual bool Cancelled() const = 0;
  // Runs pending events (painting, button presses).
  virtual void Yield() = 0;
  // The audible signal of a report that asks for one.
  virtual void Beep() {}

  // When ConvWait last let events run.
  std::chrono::steady_clock::time_point yieldedAt{};
};

// Yields (at most every few milliseconds, so that a fast run is not slowed by painting),
// then waits, yielding, while the run is paused. False when the run was cancelled: the
// caller ends its file at once.
bool ConvWait(ConvContext& context);

// ---- What every importer reports -------------------------------------------------------------

// Days a PriceWrite refused (status 10 and above), gathered while a file is converted and
// reported when it ends: one block per product and kind of failure in CONV.ERR and the
// run log.
class ConvFailures {
 public:
  // `detail`, when given, follows the day in brackets (the strike of a refused option).
  void Add(const std::string& code, PriceWriteStatus status, int date, const std::string& detail = {});
  bool empty() const { return entries_.empty(); }
  // Writes the blocks for file `path` and forgets them.
  void Report(ConvContext& context, const std::string& path);

 private:
  struct Entry {
    std::string code;
    PriceWriteStatus status;
    std::vector<int> dates;
    std::vector<std::string> items;  // each day as reported, with its detail
  };
  std::vector<Entry> entries_;
};

// The text of a refusal, for the report (CP932).
std::string PriceWriteStatusText(PriceWriteStatus status);
// What a refused row's report adds to its day: the strike of an option row whose strike
// names no folder ("行使価格-100"), else nothing.
std::string PriceWriteDetail(PriceWriteStatus status, float strike);

// ---- CONV.ERR ---------------------------------------------------------------------------------

// The report file of the conversion, in the program folder.
inline constexpr const char* kConvErrFile = "CONV.ERR";

// The summary line that heads a block: "[" + code + "]" + yymmdd of `date` (or "xxxxxx"
// for 0) + "：" + name, padded with blanks and cut to 50 bytes at a character boundary,
// then "(変換日：" + the clock's date as mm-dd-yyyy + "/" + hh:mm:ss + ")".
std::string ConvErrSummary(const std::string& code, int date, const std::string& name);
// Appends a block: an empty line, then `lines` (the first is normally the summary), each
// ended by CR LF; the file is made when missing. False when it could not be written.
bool ConvErrWrite(const std::vector<std::string>& lines);
// A page passed over because the product master could not be read for `code`: told in
// CONV.ERR and the run's log, never without a word.
void ConvMasterUnreadTell(ConvContext& context, const std::string& code, int date);

}  // namespace zano
