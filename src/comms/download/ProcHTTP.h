#pragma once
// What the download windows share below their controls: the run of one start button
// (the stop request, three tries per file with the retry box, the questions that decide
// whether the fetched files are converted), the list handed to the conversion window, the
// date boxes' rolls and focus rules, the weekday labels, and the outside sites' addresses.
//
// Texts are CP932; dates are yyyymmdd; local names are system names ("CONV\...").
#include "http/ProcTERM.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zano {

// The window a run works for: its HTTP control, its ｷｬﾝｾﾙ button (enabled means go on,
// disabled is the user's stop request) and its progress line.
class DownWindow {
 public:
  virtual ~DownWindow() = default;
  virtual Inet& Inet1() = 0;
  virtual bool GoOn() const = 0;
  // Disables ｷｬﾝｾﾙ: the run stops at its next look.
  virtual void Stop() = 0;
  virtual void ShowInfo(const std::string& text) = 0;
  // Makes ｷｬﾝｾﾙ visible while a fetch runs.
  virtual void ShowCancel() {}
  // The public section's date boxes moved by a run.
  virtual void MoveDates(int first, int last) {
    (void)first;
    (void)last;
  }
};

// Numbered messages of a run: the user stopped it, or a file could not be fetched; each
// asks whether what was fetched is converted.
inline constexpr int kMsgDownStopped = 116;
inline constexpr int kMsgDownFailed = 118;
inline constexpr int kDownTries = 3;

// One run of a start button: its fetches and the files they stored, in order.
class DownRun {
 public:
  explicit DownRun(DownWindow& window);

  enum class Got {
    Stored,   // the file is in the folder and on the list
    Missing,  // the server has no such file (an error page, 404): nothing stored
    Ended,    // a stop or a failure ended the step; its question has been asked, but
              // after Cancel in the retry box with nothing fetched, which that box told
  };

  // False when the user has asked to stop: message 116 has been asked, unless the run
  // has asked its one question about a stop or a failure already.
  bool Going();
  // One file of the download folder: tests the stop request, shows the progress line and
  // fetches base + name into the folder under `localName`, with the retry rule. A file
  // the run reads itself (an index) is not `listed` for the conversion window.
  Got File(const std::string& base, const std::string& name, const std::string& localName, bool listed = true);
  // A counter request: made once, its answer and result not looked at.
  void Counter(const std::string& base, const std::string& name, const std::string& localName);

  // The data server's session for the run (HttpSession over the window's control, its
  // progress line showing the connection): the data area's base address and the contract
  // sub-path. False when it failed; its message has been shown.
  bool Session(std::string& base, std::string& sub);

  // ｷｬﾝｾﾙ is still enabled.
  bool GoOn() const { return window_.GoOn(); }
  const CancelButton& Cancel() const { return cancel_; }
  DownWindow& Window() { return window_; }

  // A question about a stop or a failure was answered other than OK: nothing is converted.
  bool Declined() const { return declined_; }
  // The local names stored, in the order they were fetched.
  const std::vector<std::string>& Files() const { return files_; }
  // The list for the conversion window (DownHandOver of the download folder).
  std::string HandOver() const;

 private:
  void Ask(int message);

  DownWindow& window_;
  CancelButton cancel_;
  std::vector<std::string> files_;
  bool declined_ = false;
  bool asked_ = false;
};

// The files for the conversion window: one file as its full name; otherwise the folder
// without its closing "\" followed by each name after a NUL, the name fetched last first
// (the folder alone when there is none).
std::string DownHandOver(const std::string& folder, const std::vector<std::string>& names);

// Hands a run's files to the conversion window, unless the run was declined.
void DownConvert(const DownRun& run, int date, int first, int last);

// What the start button of a site window asks for: its public section (the only one such
// a window fetches) and the working date.
struct SectionRequest {
  bool section = false;  // 一般公開のデータ ticked
  int first = 0, last = 0;
  int tradeDate = 0;
};

// The whole start button of a site window: the data server's session (the run ends when it
// fails), `fetch` with the range, which it may move on, and the hand-over to the conversion
// window with the working date and the range as `fetch` left it. False when the session
// ended the run.
bool DownSiteRun(DownWindow& window, const SectionRequest& request,
                 const std::function<void(DownRun& run, int& first, int& last)>& fetch);

// ---- Dates ------------------------------------------------------------------------------------

// A date box's text as a real date yyyymmdd (eight digits), else 0.
int DownDate(const std::string& text);
// The trading day after (`direction` 1) or before (-1) a date, Saturdays counted or not.
int DownDayStep(int date, int direction, bool saturday);
// A roll bar's step: value 2 (the lower arrow) the trading day before, any other value
// the trading day after, with or without Saturdays; 0 when the text is no date.
int DownRollDate(const std::string& text, int value, bool saturday);

// The two date boxes of a section after one of them changed: `firstChanged` when the
// first box did (it drags the last along when it went past it), else the last box (it
// drags the first back). Texts compare as they stand, as eight-digit dates do.
void DownDateOrder(std::string& first, std::string& last, bool firstChanged);

// The weekday label of a date box: its character and colour (0xRRGGBB), Saturday dark
// blue, every other day green; an empty character for no date.
struct WeekdayLabel {
  std::string text;
  std::uint32_t color = 0;
};
WeekdayLabel DownWeekday(const std::string& text);

// ---- Sites ------------------------------------------------------------------------------------

// The address a settings key holds, without its closing "/", for a name to follow
// ("http://host" or "https://host/path"); empty unless it is an http or https address
// without user, password, query or fragment.
std::string SiteBase(const std::string& key);

}  // namespace zano
