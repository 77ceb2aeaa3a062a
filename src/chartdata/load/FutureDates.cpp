// The future dates of the time axis.
#include "load/FutureDates.h"

#include "calendar/Calendar.h"

#include <algorithm>

namespace zano {

namespace {

bool Weekday(int date) {
  const int w = WeekDay(DateYear(date), DateMonth(date), DateDay(date));
  return w >= 1 && w <= 5;
}

int LastDayOf(int year, int month) { return year * 10000 + month * 100 + MonthDays(year, month); }

}  // namespace

void FutureDates(BarSet& bars, int span) {
  const int end = std::min(bars.BarAxisEnd, static_cast<int>(bars.BarDate.size()) - 1);
  // Runs upward because each date is worked out from the one just written; starting at 1 or later
  // keeps i - 1 inside the array.
  for (int i = std::max(bars.BarLast + 1, 1); i <= end; ++i) {
    const int before = bars.BarDate[static_cast<std::size_t>(i - 1)];
    // An undated bar gives nothing to count from, so the slot keeps what it held.
    if (before <= 0) continue;
    const int y = DateYear(before), m = DateMonth(before);
    int next = 0;
    switch (span) {
      case 0: {
        int s = DateToSerial(before) + 1;
        while (!Weekday(SerialToDate(s))) ++s;
        next = SerialToDate(s);
        break;
      }
      case 1: next = SerialToDate(DateToSerial(before) + 7); break;
      case 2: next = m == 12 ? LastDayOf(y + 1, 1) : LastDayOf(y, m + 1); break;
      default: next = LastDayOf(y + 1, m); break;
    }
    // Stepping back from a month's end takes at most two days and stays in that month, so the next
    // bar still counts on correctly: 20240831, a Saturday, becomes 20240830.
    int s = DateToSerial(next);
    while (!Weekday(SerialToDate(s))) --s;
    bars.BarDate[static_cast<std::size_t>(i)] = SerialToDate(s);
  }
}

}  // namespace zano
