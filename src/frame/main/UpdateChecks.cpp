/*
 * Runs two unattended checks against the server and offers a window when one finds something. Each
 * check reads its registry switch, turns the frame's go-on flag on and hands a cancel button
 * reading that flag to its fetches, so the flag is the one stop signal they share. `UpdateDATA`
 * must open the session before it walks any dates, because the session supplies the base address
 * and the sub area its paths are built from. `UpdateTEST` compares a release number and fetches no
 * archive.
 */
#include "main/UpdateChecks.h"

#include "UpdateSign.h"
#include "download/DownTest.h"
#include "http/ProcTERM.h"
#include "main/FrameHelpers.h"
#include "calendar/Calendar.h"
#include "screen/Messages.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zano {

namespace {

constexpr int kAttempts = 3;

bool On(const std::string& key) { return SettingBool(Reg().RegGet(key), false); }

// A stored yyyymmdd, or 0 when the text is no real date.
int StoredDate(const std::string& key) {
  const std::string text = Reg().RegGet(key);
  char* end = nullptr;
  const long date = std::strtol(text.c_str(), &end, 10);
  // 20240230 passes this range test and is caught by the month length below, so an impossible day
  // also counts as no date.
  if (end == text.c_str() || date < 19000101 || date > 99991231) return 0;
  const int d = static_cast<int>(date);
  const int year = DateYear(d), month = DateMonth(d), day = DateDay(d);
  if (month < 1 || month > 12 || day < 1 || day > MonthDays(year, month)) return 0;
  return d;
}

CancelButton GoOnButton(UpdateView& frame) { return CancelButton{[&frame] { return frame.GoOn(); }, {}}; }

enum class Walk { Nothing, Found, Stopped };

// One group's dates, first to last: the first archive the area has stored ends the walk.
Walk WalkDates(UpdateView& frame, const std::string& area, int first, int last) {
  const CancelButton cancel = GoOnButton(frame);
  // Stepping serials instead of yyyymmdd numbers carries month ends: after 20240131 comes
  // 20240201, not 20240132.
  for (int serial = DateToSerial(first); serial <= DateToSerial(last); ++serial) {
    const int date = SerialToDate(serial);
    if (WeekDay(DateYear(date), DateMonth(date), DateDay(date)) == 0) continue;
    char name[16];
    // 20240305 % 1000000 is 240305, which gives D240305.LZH; %06d keeps the leading zero of years
    // such as 2005.
    std::snprintf(name, sizeof name, "D%06d.LZH", date % 1000000);
    const std::string local = Env().ConvDir + name;
    int attempt = 0;
    for (;; ++attempt) {
      if (attempt == kAttempts) {
        frame.SetGoOn(false);
        return Walk::Stopped;
      }
      if (!frame.GoOn()) return Walk::Stopped;
      int state = 0, stored = 0;
      if (HttpGetFile(area, name, local, frame.Inet1(), cancel, state, stored) == 0) {
        // A zero return ends the attempts for this date even when nothing was stored, and the walk
        // moves on; a nonzero return repeats the same date.
        if (stored == 1 && FileExists(local)) return Walk::Found;
        break;
      }
    }
  }
  return Walk::Nothing;
}

}  // namespace

void UpdateDATA(UpdateView& frame) {
  if (!On("HttpDataUPDATE")) return;
  frame.SetGoOn(true);
  frame.EnableSearch();
  struct Group {
    int first = 0, last = 0;
    bool days = false;  // the day archives are wanted
  } groups[2];
  for (int i = 0; i < 2; ++i) {
    const std::string key = "HttpData" + std::to_string(i + 1);
    frame.SetGroup(i, On(key));
    groups[i].first = StoredDate(key + "Top");
    groups[i].last = std::max(groups[i].first, Zano().TradeDate);
    groups[i].days = On(key + "-0");
  }
  std::string base, sub;
  if (HttpSession(base, sub, frame.Inet1(), GoOnButton(frame),
                  [&frame](const std::string& text) { frame.SetInfo(text); }) != 0)
    return;
  const auto wanted = [&frame, &groups](int i) { return frame.Group(i) && groups[i].days && groups[i].first; };
  Walk walk = Walk::Nothing;
  if (wanted(1)) walk = WalkDates(frame, base + "data/d/", groups[1].first, groups[1].last);
  // The flag is asked again because it may have been turned off during the last fetch of a walk
  // that still ended as Nothing.
  if (walk == Walk::Nothing && frame.GoOn() && wanted(0))
    walk = WalkDates(frame, base + "data/" + sub + "d/", groups[0].first, groups[0].last);
  if (walk == Walk::Found && ChkMsgBox(110, 2) == 1) frame.OpenDataWindow();
}

void UpdateTEST(UpdateView& frame) {
  if (!On("HttpTestUPDATE")) return;
  frame.SetGoOn(true);
  frame.EnableSearch();
  const CancelButton cancel = GoOnButton(frame);
  const std::string server = ServerBase();
  std::string text;
  int state = 0;
  if (HttpOpenUrl(server, "path", text, frame.Inet1(), cancel, state) == -1 || !frame.GoOn()) return;
  if (HttpOpenUrl(server, "name", text, frame.Inet1(), cancel, state) == -1 || !frame.GoOn()) return;
  const std::size_t lf = text.find('\n');
  if (lf == std::string::npos) return;
  // For "a\nD1.LZH\r\n" lf is 1 and the line end is at 8, so 6 characters are taken from 2.
  // Without a line end the count is huge and substr stops at the end of the text.
  const std::string newest = text.substr(lf + 1, text.find_first_of("\r\n", lf + 1) - (lf + 1));
  if (UpdateDeltaRelease(newest) > kBuildRelease && ChkMsgBox(112, 2) == 1) frame.OpenUpdateWindow();
}

}  // namespace zano
