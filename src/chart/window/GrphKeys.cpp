// The chart's key commands and the steps they take through dates and products.
#include "window/GrphKeys.h"

#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/ProcZANO.h"
#include "text/ByteStrings.h"
#include "text/ScreenNumber.h"

#include <algorithm>

namespace zano {

namespace {

// Page 1: the indicator F2 .. F5 open in each key mode; 0 a key without one, -1 message 10.
constexpr int kModeKeys[10][4] = {{0, 0, 0, 0},    {6, 2, 4, 18},  {9, 13, 30, 3},  {24, 25, 19, 20},
                                  {33, 34, 23, 26}, {35, -1, -1, 21}, {12, 1, 11, 8}, {15, 17, 27, 0},
                                  {10, 16, 5, 7},   {28, 29, 0, 0}};

// Only the low three bits of the layout count. The list is never empty, so KeyModeStep can divide
// by its size, and each value must be a row of kModeKeys.
std::vector<int> ModesOf(int layout) {
  switch (layout & 7) {
    case 3: return {1, 2, 3, 4, 5, 6, 7};
    case 5: return {1, 2, 3, 4, 5, 8, 9};
    case 7: return {1, 2, 3, 4, 5, 6, 7, 8, 9};
    default: return {1, 2, 3, 4, 5};
  }
}

// Gives 0 for a bar outside the loaded dates, so callers may pass any bar number but must treat 0
// as no date.
int Date(const ChartState& s, int bar) {
  return bar >= 0 && static_cast<std::size_t>(bar) < s.bars.BarDate.size() ? s.bars.BarDate[static_cast<std::size_t>(bar)] : 0;
}

// Makes `record` the chart's product and puts its view back to the start: no scroll, the opening
// date, speed 1. It only asks for a load through loadAsked. The record indexes CodeKeys unchecked,
// so it must be a valid one, as StepProduct returns.
void ProductOpen(ChartState& s, int record) {
  const std::string& key = Codes().CodeKeys[static_cast<std::size_t>(record)];
  s.product = record;
  s.label = key.substr(0, 4);
  // A key of 8 or more characters holds label and code side by side: "ABCD1234" gives label "ABCD"
  // and code "1234". A shorter key serves as both.
  s.code = key.size() >= 8 ? key.substr(4, 4) : key.substr(0, 4);
  s.words[0] = -1;
  s.scroll = 0;
  s.date = s.openDate;
  s.speed = 1;
  s.loadAsked = true;
}

// The test GrphKey gives StepProduct. It reads the record, so it costs a read for each candidate
// tried. A record passes if it can be read, is not empty, has a trade field other than "0" or "2",
// and has at least one month on the trade date.
bool Chartable(int record) {
  CodeRec rec;
  if (CodeRecRead(record, rec) != IoStatus::Ok || rec.empty()) return false;
  if (rec.trade == "0" || rec.trade == "2") return false;
  std::string raw = CodeRecBytes(rec);
  TukiArrays months;
  return TukiList(raw, record, Zano().TradeDate, months) > 0;
}

}  // namespace

int BarUnderPointer(const ChartState& s, int x) {
  static constexpr int kStart[] = {14, 7, 2};
  const int w = std::max(1, s.barWidth);
  const int c = kStart[std::clamp(s.zoom, 1, 3) - 1];
  const int steps = x + w - c;
  // The division rounds down on both sides of zero. With zoom 1 and bars 10 wide, x = 13 gives 9
  // and the first shown bar, x = 14 gives 10 and the next, and x = 3 gives -1 and the bar before,
  // where plain division would give 0. The result is not limited to the shown bars.
  return s.firstShown + (steps >= 0 ? steps / w : -((-steps + w - 1) / w));
}

std::string PointerLabel(const std::string& display, const std::string& unit, double price, int date) {
  // A price between two whole units reads to a tenth; a template with decimals already
  // shows the product's own ticks, and a further decimal would be one no price has.
  std::string picture = display;
  if (picture.find("90") == std::string::npos && picture.find('.') == std::string::npos) picture += ".0";
  std::string text = LeftTrim(ScreenDouble(picture, price));
  text += ByteLeft(unit, 2) + "/" + ScreenLong("00", DateMonth(date)) + "." + ScreenLong("00", DateDay(date)) + "(" +
          WeekDayChar(WeekDay(DateYear(date), DateMonth(date), DateDay(date))) + ")";
  return text;
}

void OverlaySwitch(ChartState& s) {
  if (s.overlay) {
    s.overlay = false;
    // Drops the layout bits above the low three. The product is not put back: the chart stays on
    // the one it had moved to.
    s.layout &= 7;
    return;
  }
  s.overlay = true;
  // Taken before ProductOpen below replaces the product, scroll and code, because the kept chart
  // must be the one on screen now.
  s.overlayKept = Snapshot(s);
  const std::vector<std::int16_t>& marks = Codes().CodeMarks;
  if (!marks.empty() && marks[0] > 1) {
    const int date = s.date;
    // Accepts any record, so the step takes the direct neighbour without reading it. A result of 0
    // keeps the present product.
    const int r = StepProduct(s, marks, true, [](int) { return true; });
    if (r > 0) ProductOpen(s, r);
    s.date = date;  // the second pass keeps the first chart's date
  }
  s.words[0] = -1;
  s.loadAsked = true;
}

std::vector<int> GrphRelayKeys() { return {KeyCodes.F9, ',', '.'}; }

int KeyModeStep(int mode, int layout, bool backward) {
  const std::vector<int> modes = ModesOf(layout);
  auto at = std::find(modes.begin(), modes.end(), mode);
  const int n = static_cast<int>(modes.size());
  const int i = at == modes.end() ? 0 : static_cast<int>(at - modes.begin());
  // Stepping back adds n - 1 so the index never goes negative. With layout 5, mode 5 steps forward
  // to 8 and mode 9 wraps to 1. A mode the layout lacks counts as the first place, so a forward
  // step gives the second mode.
  return modes[static_cast<std::size_t>((i + (backward ? n - 1 : 1)) % n)];
}

int KeyModeOfLayout(int layout) { return (layout & 7) == 3 ? 6 : (layout & 7) == 5 ? 8 : 1; }

int StepChartDate(int date, int span, int zoom, bool forward) {
  int y = DateYear(date), m = DateMonth(date);
  const int d = DateDay(date);
  const int sign = forward ? 1 : -1;
  switch (span) {
    case 0: m += sign * zoom; break;
    case 1: m += sign * 6 * zoom; break;
    case 2: y += sign * zoom; break;
    default: y += sign * 10 * zoom; break;
  }
  // A loop, since one step can cross several years: span 1 at zoom 3 moves 18 months, so January
  // back gives -17, then -5, then 7, two years earlier.
  while (m < 1) {
    m += 12;
    --y;
  }
  while (m > 12) {
    m -= 12;
    ++y;
  }
  return y * 10000 + m * 100 + d;
}

// Walks from the last shown bar to the target bar and adds the distance to the present offset, so
// firstShown and lastShown must belong to the current scroll. With last at 200, a target bar of
// 180 and scroll -5, the result is -25. Going back also passes over bars without a date.
int ScrollToDate(const ChartState& s, int date, bool forward) {
  const int last = std::min(s.lastShown, s.bars.BarLast);
  int t = last;
  if (forward) {
    while (t < s.bars.BarLast && Date(s, t) < date) ++t;
  } else {
    while (t > s.bars.BarFirst && (Date(s, t) == 0 || Date(s, t) > date)) --t;
  }
  int scroll = s.scroll + (t - last);
  scroll = std::min(scroll, 0);
  return std::max(scroll, -s.frame.scrollMin);
}

int StepProduct(const ChartState& s, const std::vector<std::int16_t>& marks, bool forward,
                const std::function<bool(int record)>& usable) {
  std::vector<int> ring;
  // Four characters a code, so a cycle needs at least two codes. Codes that CodeIndex does not
  // resolve to a positive record are left out.
  if (s.codes.size() >= 8) {
    for (std::size_t i = 0; i + 4 <= s.codes.size(); i += 4) {
      const int r = CodeIndex(s.codes.substr(i, 4));
      if (r > 0) ring.push_back(r);
    }
  } else if (!marks.empty() && marks[0] > 1) {
    // The selection in the order of its places.
    ring.assign(static_cast<std::size_t>(marks[0]), 0);
    // Each mark is the record's place, counted from 1. Marks {3, 2, 0, 1, 3} put records 3, 1 and
    // 4 in the ring in that order. If two records share a place, the later one stays.
    for (std::size_t r = 1; r < marks.size(); ++r)
      if (marks[r] >= 1 && marks[r] <= marks[0]) ring[static_cast<std::size_t>(marks[r] - 1)] = static_cast<int>(r);
    // Places no record claimed still hold 0 and are removed, so the ring holds only real records.
    std::erase(ring, 0);
  } else {
    const CodeTable& t = Codes();
    for (int r = 1; r < static_cast<int>(t.CodeKeys.size()) && r <= t.CodeCount; ++r)
      if (t.CodeKeys[static_cast<std::size_t>(r)].find_first_not_of(' ') != std::string::npos) ring.push_back(r);
  }
  if (ring.empty()) return 0;
  auto at = std::find(ring.begin(), ring.end(), s.product);
  // When the product is not in the ring, the start is chosen so that the first step lands on the
  // first entry going forward or the last going back.
  int i = at == ring.end() ? (forward ? -1 : 0) : static_cast<int>(at - ring.begin());
  const int n = static_cast<int>(ring.size());
  // One whole round at most: a selection without a chartable product leaves the chart.
  for (int tried = 0; tried < n; ++tried) {
    i = (i + (forward ? 1 : n - 1)) % n;
    const int r = ring[static_cast<std::size_t>(i)];
    // Meeting the present product again means there is nothing else to move to, so 0 tells the
    // caller to leave the chart alone.
    if (r == s.product) return 0;
    if (usable(r)) return r;
  }
  return 0;
}

// Runs the first branch that matches, so the order matters where codes overlap: keys that work on
// both pages come before the page tests. Each branch changes the state or calls the host, and the
// function ends with one redraw call carrying what the branch left in `mask` and `load`.
void GrphKey(ChartState& s, GrphKeyState& k, int code, int shift, const GrphKeyHost& host) {
  const KeyCodeRec& K = KeyCodes;
  const int page = (shift & 1) ? 3 - k.defaultPage : k.defaultPage;
  const bool ctrl = (shift & 2) != 0;
  int mask = 0;
  bool load = false;
  // Skips a host function that is not set, so a host may supply only those it needs.
  const auto call = [](const auto& f, auto... args) {
    if (f) f(args...);
  };

  if (code == K.Menu) {
    call(host.toggleLines);
  } else if (code == K.CR) {
    call(host.referenceKey);
  } else if (code == 32) {
    if (s.HasData()) call(host.marksKey);
  } else if (code == K.Left || code == K.PageDown || code == '(' || code == K.Right || code == K.PageUp) {
    const bool forward = code == K.Right || code == K.PageUp;
    // Inside this branch `page` is a flag for the two page keys and hides the page number declared
    // above.
    const bool page = code == K.PageDown || code == K.PageUp;
    const int edge = forward ? s.lastShown : s.firstShown;
    // A plain arrow moves the cursor one bar while it is off the edge; at the edge, or with a page
    // key, the whole view moves by a date step.
    if (!page && s.cursor != edge) {
      s.cursor += forward ? 1 : -1;
      mask = 0;
    } else {
      // Clamped because the backspace branch can make scroll positive, which would point past the
      // last bar. If that bar has no date, the chart date is used below.
      const int from = Date(s, std::clamp(s.bars.BarLast + s.scroll, s.bars.BarFirst, s.bars.BarLast));
      const int target = StepChartDate(from > 0 ? from : s.date, s.span, s.zoom, forward);
      // With Shift or in overlay mode the chart date itself moves and the data is reloaded;
      // otherwise the view only scrolls within the bars already loaded.
      if ((shift & 1) || s.overlay) {
        s.date = target;
        s.scroll = 0;
        s.cursor = 0;
        s.reload = true;
        mask = 7;
      } else {
        s.scroll = ScrollToDate(s, target, forward);
        s.redrawOnly = true;
        mask = 7;
        call(host.scrollValue, s.scroll);
      }
    }
  } else if (code == K.Up || code == K.Down) {
    call(host.tableKey, code == K.Up, (shift & 1) != 0);
  } else if (code == K.BS) {
    // Backspace moves the view a bar at a time within half the shown width: with 21 bars shown,
    // scroll stops at 10, or at -10 with Shift.
    const int half = (s.lastShown - s.firstShown + 1) / 2;
    if (shift & 1) {
      if (-s.scroll < half) --s.scroll;
    } else if (s.lastShown < s.bars.GrphBars && s.scroll < half) {
      ++s.scroll;
    }
    mask = 7;
  } else if (code == ',') {
    call(host.thresholdTest);
  } else if (code == '*') {
    call(host.toggleSize);
  } else if (code == '+' || (page == 2 && code == K.F5)) {
    call(host.overlay);
  } else if (code == '.') {
    call(host.scalePanel);
  } else if (code >= '0' && code <= '9') {
    s.scaleLines = code == '0' ? 10 : code == '1' ? 0 : code - '0';
    mask = 7;
  } else if (code == K.Home || code == '-' || code == ':' || code == K.End || code == '/') {
    const bool forward = code == K.End || code == '/';
    const int r = StepProduct(s, Codes().CodeMarks, forward, Chartable);
    if (r > 0) {
      ProductOpen(s, r);
      mask = 7;
      load = true;
    }
  } else if (code == K.F6 && page == 1) {
    k.keyMode = KeyModeStep(k.keyMode, s.layout, ctrl);
    call(host.funRefresh);
  } else if (code == K.F9) {
    std::size_t at = 0;
    while (at < 3 && kGrphLayouts[at] != (s.layout & 7)) ++at;
    // Adding 3 modulo 4 is one step back, for Shift or Ctrl. A layout not among the first three
    // leaves `at` on the last entry, so its next step wraps to the first.
    at = (at + ((shift & 3) ? 3 : 1)) % 4;
    s.layout = (s.layout & ~7) | kGrphLayouts[at];
    // The old key mode may not exist in the new layout, so it is set again with each change.
    k.keyMode = KeyModeOfLayout(s.layout);
    s.funRefresh = true;
    mask = 7;
  } else if (code == K.F10) {
    k.defaultPage = 3 - k.defaultPage;
    call(host.funRefresh);
  } else if (page == 1 && code == K.F1) {
    if (s.count > 1) {
      // The months trading at the cursor's bar; the choice follows its contract month.
      const int choice = s.Choice();
      const std::int32_t key = choice >= 1 && choice <= s.count &&
                                       static_cast<std::size_t>(choice) < s.months.TukiMonth.size()
                                   ? s.months.TukiMonth[static_cast<std::size_t>(choice)]
                                   : 0;
      const int date = Date(s, s.cursor) > 0 ? Date(s, s.cursor) : s.date;
      std::string raw = CodeRecBytes(s.rec);
      TukiArrays months;
      const int n = TukiList(raw, s.product, date, months);
      // The choice follows its contract to the new list. If the contract is not there, the same
      // number is kept, but at most n + 1: choice 5 with 3 months left becomes 4.
      int next = choice;
      if (key != 0)
        for (int m = 1; m <= n; ++m)
          if (months.TukiMonth[static_cast<std::size_t>(m)] == key) next = m;
      if (next > n) next = n + 1;
      s.months = months;
      s.count = n;
      MonthCaptions(s);
      call(host.monthPanel, next);
    }
  } else if (page == 1 && code == K.F7) {
    call(host.valueList);
  } else if (page == 1 && code == K.F8) {
    const std::string news = s.rec.news;
    if (news.find_first_not_of(' ') != std::string::npos) call(host.news, news, Date(s, s.cursor));
  } else if (page == 2 && code == K.F6) {
    call(host.hardCopy);
  } else if (page == 2 && code == K.F8) {
    call(host.datePanel);
  } else if (page == 1 && code >= K.F2 && code <= K.F5) {
    if (!ctrl) {
      // The column is the distance from F2, so the four key codes must be consecutive. In mode 5,
      // F2 opens panel 35, F3 and F4 show message 10, and F5 opens panel 21.
      const int n = kModeKeys[k.keyMode][code - K.F2];
      if (n == -1) {
        call(host.message, 10);
      } else if (n > 0) {
        call(host.indicatorPanel, n);
      }
    }
  } else if (page == 2 && code >= K.F1 && code <= K.F4) {
    const int span = code - K.F1;
    // The key of the period already in force opens a settings panel; another one changes the
    // period, which needs a fresh load.
    if (span == s.span) {
      call(host.indicatorPanel, 22);
    } else {
      s.span = span;
      s.cursor = 0;
      mask = 7;
      load = true;
    }
  } else if (page == 2 && code == K.F7) {
    call(host.scalePanel);
  }
  // Called for every key, also with mask 0 when nothing matched or only the cursor moved.
  if (host.redraw) host.redraw(mask, load);
}

}  // namespace zano
