// The run of a download window's start button, its dates and the outside sites' addresses.
#include "download/ProcHTTP.h"

#include "Cp932.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "program/Openers.h"
#include "screen/Messages.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "text/FileUtils.h"

#include <QUrl>

#include <cctype>

namespace zano {

using namespace literals;

// Runs a download window's fetches and passes what they stored to the conversion window.
// DownSiteRun sets the order: Session must succeed first, then the caller's `fetch` makes its File
// and Counter calls, then DownConvert hands over the list. The window's ｷｬﾝｾﾙ state is the stop
// signal throughout, read through GoOn both here and by the transfers through cancel_. The flags
// asked_ and declined_ last for one run, so each run needs a DownRun of its own. The date and site
// helpers further down keep no state.
DownRun::DownRun(DownWindow& window)
    : window_(window),
      cancel_{[&window] { return window.GoOn(); }, [&window] { window.ShowCancel(); }} {}

void DownRun::Ask(int message) {
  // One question ends a run: the sections after a stop or a failure end with its answer.
  if (asked_) return;
  asked_ = true;
  if (ChkMsgBox(message, 1) != 1) declined_ = true;
}

bool DownRun::Going() {
  if (window_.GoOn()) return true;
  Ask(kMsgDownStopped);
  return false;
}

DownRun::Got DownRun::File(const std::string& base, const std::string& name, const std::string& localName,
                           bool listed) {
  if (!Going()) return Got::Ended;
  const std::string local = Env().ConvDir + localName;
  window_.ShowInfo(" ダウンロード："_sj + local);
  // Only a return leaves this loop. A failed try 1 or 2 shows the retry box; a failed try 3 skips
  // it, so `again` stays false and the run ends.
  for (int attempt = 1;; ++attempt) {
    int state = 0, stored = 0;
    const int result = HttpGetFile(base, name, local, window_.Inet1(), cancel_, state, stored);
    // Tested before the result, so that a transfer that failed after a stop request leads to
    // message 116 and not to the retry box.
    if (!window_.GoOn()) {
      // A stop during the transfer ends it; a file that was complete before it still counts.
      if (result == 0 && stored == 1 && FileExists(local)) {
        if (listed) files_.push_back(localName);
        return Got::Stored;
      }
      Ask(kMsgDownStopped);
      return Got::Ended;
    }
    if (result == 0) {
      // An answer without a file is no failure: no retry, no question, and the caller may go on to
      // its next file.
      if (stored != 1 || !FileExists(local)) return Got::Missing;
      if (listed) files_.push_back(localName);
      return Got::Stored;
    }
    bool again = false;
    if (attempt < kDownTries) {
      MessageRequest box;
      box.title = QStringLiteral("ザノ");
      box.text = QStringLiteral("データのダウンロードに失敗しました。");
      box.buttons = MbRetryCancel;
      box.icon = MbCritical;
      again = showMessage(box) == AnsRetry;
    }
    if (!again) {
      // With ｷｬﾝｾﾙ disabled, later File calls end at Going() and Counter sends nothing; asked_
      // keeps them from asking again.
      window_.Stop();
      // Cancel in the retry box has told the failure: with nothing fetched there is
      // nothing to ask about converting, and the run goes on as the question's default.
      if (attempt < kDownTries && files_.empty())
        asked_ = true;
      else
        Ask(kMsgDownFailed);
      return Got::Ended;
    }
  }
}

bool DownRun::Session(std::string& base, std::string& sub) {
  return HttpSession(base, sub, window_.Inet1(), cancel_, [this](const std::string& text) { window_.ShowInfo(text); }) ==
         0;
}

// The stored file is not added to files_, so it never reaches the conversion window.
void DownRun::Counter(const std::string& base, const std::string& name, const std::string& localName) {
  // Nothing goes out once the user has asked to stop.
  if (!window_.GoOn()) return;
  int state = 0, stored = 0;
  HttpGetFile(base, name, Env().ConvDir + localName, window_.Inet1(), cancel_, state, stored);
}

std::string DownRun::HandOver() const { return DownHandOver(Env().ConvDir, files_); }

std::string DownHandOver(const std::string& folder, const std::vector<std::string>& names) {
  if (names.size() == 1) return folder + names.front();
  // For folder "D:\Z\" and names a, b the result is "D:\Z", NUL, "b", NUL, "a". The NULs are part
  // of the string, so its size must travel with it.
  std::string list = folder;
  if (!list.empty() && list.back() == '\\') list.pop_back();
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    list += '\0';
    list += *name;
  }
  return list;
}

void DownConvert(const DownRun& run, int date, int first, int last) {
  // A run that stored nothing but was not declined still opens the window, with the folder alone.
  if (run.Declined()) return;
  Openers().MarketData.ConvShow(run.HandOver(), date, first, last, 0);
}

bool DownSiteRun(DownWindow& window, const SectionRequest& request,
                 const std::function<void(DownRun& run, int& first, int& last)>& fetch) {
  DownRun run(window);
  std::string base, sub;
  if (!run.Session(base, sub)) return false;
  // Copies, so `fetch` can move the range without changing the request.
  int first = request.first, last = request.last;
  fetch(run, first, last);
  DownConvert(run, request.tradeDate, first, last);
  return true;
}

// ---- Dates ------------------------------------------------------------------------------------

int DownDate(const std::string& text) {
  if (text.size() != 8) return 0;
  int date = 0;
  for (unsigned char c : text) {
    if (!std::isdigit(c)) return 0;
    date = date * 10 + (c - '0');
  }
  const int year = DateYear(date), month = DateMonth(date), day = DateDay(date);
  // The month is checked before MonthDays is called with it. 20230229 gives 0, as that February
  // has 28 days.
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > MonthDays(year, month)) return 0;
  return date;
}

int DownDayStep(int date, int direction, bool saturday) {
  // The trading-day routines read yymmdd; the century comes back from the date itself.
  const int step = direction < 0 ? TradeDayPrev(saturday, date % 1000000) : TradeDayNext(saturday, date % 1000000);
  // From 19991231, a step to 000104 first gives 1900, 99 years back, so 100 is added: 20000104.
  // Going back from 20000104 to 991230 gives 2099, which drops to 1999.
  const int century = DateYear(date) / 100 * 100;
  int year = century + DateYear(step) % 100;
  if (year - DateYear(date) > 50) year -= 100;
  if (DateYear(date) - year > 50) year += 100;
  return year * 10000 + step % 10000;
}

int DownRollDate(const std::string& text, int value, bool saturday) {
  const int date = DownDate(text);
  return date == 0 ? 0 : DownDayStep(date, value == 2 ? -1 : 1, saturday);
}

void DownDateOrder(std::string& first, std::string& last, bool firstChanged) {
  if (firstChanged) {
    // With 20240510 and 20240507, a changed first box moves the last to 20240510; a changed last
    // box moves the first to 20240507.
    if (first > last) last = first;
  } else if (last < first) {
    first = last;
  }
}

WeekdayLabel DownWeekday(const std::string& text) {
  const int date = DownDate(text);
  if (date == 0) return {};
  const int weekday = WeekDay(DateYear(date), DateMonth(date), DateDay(date));
  return {WeekDayChar(weekday), weekday == 6 ? 0x000080u : 0x008000u};
}

// ---- Sites ------------------------------------------------------------------------------------

std::string SiteBase(const std::string& key) {
  const QUrl url(cp932ToQString(Reg().RegGet(key)), QUrl::StrictMode);
  // A name appended after a query or fragment would become part of it and not of the path.
  if (!WebAddress(url) || url.hasQuery() || url.hasFragment()) return {};
  std::string base = url.toEncoded().toStdString();
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

}  // namespace zano
