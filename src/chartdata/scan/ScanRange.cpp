// The scan window's date-range presets per bar period, their stored choices, and the
// calendar steps that turn a chosen preset into the range's end or start.
#include "scan/ScanRange.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <initializer_list>
#include <string_view>

namespace zano {

using namespace literals;

namespace {

// Periods outside 0 .. 3 fall to the day period, whose lists are the widest.
int PeriodOf(int span) { return span >= 0 && span <= 3 ? span : 0; }

// Each list literal is UTF-8; the copies made here are CP932, the encoding the callers get.
std::vector<std::string> Texts(std::initializer_list<std::string_view> utf8) {
  std::vector<std::string> out;
  for (std::string_view s : utf8) out.push_back(utf8ToCp932(s));
  return out;
}

// The preset tables are matched in UTF-8, the stored text being turned once.
bool IsOneOf(const std::string& utf8Text, std::initializer_list<std::string_view> utf8) {
  for (std::string_view s : utf8)
    if (utf8Text == s) return true;
  return false;
}

// 2024, 5, 7 gives 20240507, so two such dates compare in calendar order as plain integers.
std::int32_t Ymd(int y, int m, int d) { return y * 10000 + m * 100 + d; }

// The span goes into the key as it is, without PeriodOf: the end box of span 2 is kept under
// "Sort.Max2".
std::string Key(bool max, int span) {
  return (max ? "Sort.Max" : "Sort.Min") + std::to_string(span);
}

}  // namespace

const std::vector<std::string>& SortMaxPresets(int span) {
  // Converted once, on the first call; the reference returned stays valid for later calls.
  static const std::vector<std::string> lists[4] = {
      Texts({"来月末", "今月末", "来週末", "今週末", "明日", "今日", "前日", "先週末", "先月末"}),
      Texts({"来月末", "今月末", "来週", "今週", "先週", "先月末"}),
      Texts({"来年末", "今年末", "来月", "今月", "先月", "前年末"}),
      Texts({"来年", "今年", "去年"}),
  };
  return lists[PeriodOf(span)];
}

const std::vector<std::string>& SortMinPresets(int span) {
  static const std::vector<std::string> lists[4] = {
      Texts({"今日", "前日", "今週頭", "先週頭", "今月頭", "先月頭", "今年頭", "去年頭"}),
      Texts({"今週", "先週", "今月頭", "先月頭", "今年頭", "去年頭"}),
      Texts({"今月", "先月", "今年頭", "去年頭"}),
      Texts({"今年", "去年"}),
  };
  return lists[PeriodOf(span)];
}

std::string SortPresetDefault(int span) {
  switch (PeriodOf(span)) {
    case 1: return "今週"_sj;
    case 2: return "今月"_sj;
    case 3: return "今年"_sj;
    default: return "今日"_sj;
  }
}

std::string SortPresetStored(bool max, int span) {
  std::string text = Reg().RegGet(Key(max, span));
  // An empty stored text counts as no choice, so it also gives the default.
  return text.empty() ? SortPresetDefault(span) : text;
}

void SortPresetStore(bool max, int span, const std::string& text) { KeyStore(Key(max, span), text); }

std::int32_t SortRangeEndOf(const std::string& cp932, std::int32_t date) {
  const std::string text = cp932ToUtf8(cp932);
  int y = DateYear(date), m = DateMonth(date), d = DateDay(date);
  // The year presets fix month and day outright and return before any calendar step.
  if (IsOneOf(text, {"来年末", "来年"})) return Ymd(y + 1, 12, 31);
  if (IsOneOf(text, {"今年", "今年末"})) return Ymd(y, 12, 31);
  if (IsOneOf(text, {"去年", "前年末"})) return Ymd(y - 1, 12, 31);
  if (IsOneOf(text, {"来月末", "来月"})) {
    DateTop2(y, m, d);
  } else if (IsOneOf(text, {"今月", "今月末"})) {
    d = MonthDays(y, m);
  } else if (IsOneOf(text, {"先月", "先月末"})) {
    // The month steps back first, January turning to December of the year before, so that
    // MonthDays counts the right month: 20240331 gives 20240229.
    if (--m < 1) { m = 12; --y; }
    d = MonthDays(y, m);
  } else if (IsOneOf(text, {"来週末", "来週"})) {
    // To this week's Friday, one day past it, then on to the next Friday; without the middle step
    // the second search would stay put. Wednesday 20240515 goes 17, 18, 24.
    DateTop1(y, m, d);
    DateTop0(y, m, d);
    DateTop1(y, m, d);
  } else if (IsOneOf(text, {"今週", "今週末"})) {
    DateTop1(y, m, d);
  } else if (IsOneOf(text, {"先週", "先週末"})) {
    // Back to Monday, then one day more, so the end is a Sunday: 20240515 goes 13, 12.
    DateEnd1(y, m, d);
    DateEnd0(y, m, d);
  } else if (IsOneOf(text, {"明日"})) {
    DateTop0(y, m, d);
  } else if (IsOneOf(text, {"前日"})) {
    DateEnd0(y, m, d);
  }
  // "今日" and unknown texts match no branch and give the date back unchanged.
  return Ymd(y, m, d);
}

std::int32_t SortRangeStartOf(const std::string& cp932, std::int32_t date) {
  const std::string text = cp932ToUtf8(cp932);
  int y = DateYear(date), m = DateMonth(date), d = DateDay(date);
  if (IsOneOf(text, {"前日"})) {
    DateEnd0(y, m, d);
  } else if (IsOneOf(text, {"今週", "今週頭"})) {
    DateEnd1(y, m, d);
  } else if (IsOneOf(text, {"先週", "先週頭"})) {
    // The step to Sunday leaves this week's Monday, so the second search finds the one before:
    // 20240515 goes 13, 12, 6.
    DateEnd1(y, m, d);
    DateEnd0(y, m, d);
    DateEnd1(y, m, d);
  } else if (IsOneOf(text, {"今月", "今月頭"})) {
    d = 1;
  } else if (IsOneOf(text, {"先月", "先月頭"})) {
    if (--m < 1) { m = 12; --y; }
    d = 1;
  } else if (IsOneOf(text, {"今年", "今年頭"})) {
    m = 1;
    d = 1;
  } else if (IsOneOf(text, {"去年", "去年頭"})) {
    --y;
    m = 1;
    d = 1;
  }
  return Ymd(y, m, d);
}

void DateTop0(int& y, int& m, int& d) {
  if (d < MonthDays(y, m)) {
    ++d;
    return;
  }
  // Past the month's last day: 20241231 becomes 20250101.
  d = 1;
  if (++m > 12) { m = 1; ++y; }
}

void DateEnd0(int& y, int& m, int& d) {
  if (d > 1) {
    --d;
    return;
  }
  // The new day is the length of the month stepped into, so month and year must be settled first.
  if (--m < 1) { m = 12; --y; }
  d = MonthDays(y, m);
}

void DateTop1(int& y, int& m, int& d) {
  while (WeekDay(y, m, d) != 5) DateTop0(y, m, d);
}

void DateEnd1(int& y, int& m, int& d) {
  while (WeekDay(y, m, d) != 1) DateEnd0(y, m, d);
}

void DateTop2(int& y, int& m, int& d) {
  // The incoming day is not used: 20240131 gives 20240229, and December rolls into January of the
  // next year.
  if (++m > 12) { m = 1; ++y; }
  d = MonthDays(y, m);
}

}  // namespace zano
