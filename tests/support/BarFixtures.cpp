// Bar arrays for chart and indicator tests, from a list or a generated daily wave.
#include "BarFixtures.h"

#include "calendar/Calendar.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace zano::test {

// Fills a BarSet from a list of bar rows, and generates such lists as a rounded sine wave laid
// over the weekdays. The two functions meet in BarRow, so what DailyWave returns can go straight
// into MakeBars. MakeBars packs the rows against BarLast: with BarLast at 100, three rows take
// slots 98 to 100, and an empty list leaves BarFirst one past BarLast.
BarSet MakeBars(int bars, const std::vector<BarRow>& barRows) {
  BarSet b;
  b.Dimension(bars);
  const int n = static_cast<int>(barRows.size());
  // Index 0 is never a bar.
  if (n > b.BarLast)
    throw std::length_error("MakeBars: " + std::to_string(n) + " bars do not fit in " + std::to_string(b.BarLast));
  b.BarFirst = b.BarLast - n + 1;
  b.BarShowFirst = b.BarFirst;
  b.BarAxisEnd = b.BarLast;
  for (int i = 0; i < n; ++i) {
    const BarRow& s = barRows[static_cast<std::size_t>(i)];
    const int bar = b.BarFirst + i;
    b.BarDate[bar] = s.date;
    b.BarMonth[bar] = s.month;
    b.BarOpen[bar] = s.open;
    b.BarHigh[bar] = s.high;
    b.BarLow[bar] = s.low;
    b.BarClose[bar] = s.close;
    for (int cell = 0; cell < kBarCells; ++cell) {
      b.Volume(0, bar, cell) = s.volume;
      b.Interest(bar, cell) = s.interest;
    }
    if (s.month != 0) b.MonthClose(1, bar) = s.close;
  }
  return b;
}

namespace {
bool weekday(int date) {
  const int w = WeekDay(DateYear(date), DateMonth(date), DateDay(date));
  return w != 0 && w != 6;
}

// Counting in whole months lets the division carry the year: 20251215 with 13 months gives 24324,
// hence 20270100.
int monthKeyAfter(int date, int months) {
  const int m = DateYear(date) * 12 + (DateMonth(date) - 1) + months;
  return (m / 12) * 10000 + (m % 12 + 1) * 100;
}
}  // namespace

std::vector<BarRow> DailyWave(int firstDate, int count, float base, float swing, int flatAt, int rollAt,
                               float rollJump, const std::vector<int>& gaps) {
  std::vector<BarRow> out;
  out.reserve(static_cast<std::size_t>(std::max(count, 0)));
  const double step = 2 * std::numbers::pi / 20;
  const float margin = std::max(std::abs(swing) / 10, 1.0f);
  // With base 1000 and swing 100, bar 5 closes on the crest at 1100, opens at 1099 and spans 1089
  // to 1110.
  const auto wave = [&](double t) { return static_cast<float>(base + swing * std::sin(step * t)); };

  int serial = DateToSerial(firstDate);
  // `offset` counts gap weekdays too while the size counts kept bars, so a gap pushes the series
  // later: three bars from a Monday with gap 1 fall on Monday, Wednesday and Thursday.
  for (int offset = 0; static_cast<int>(out.size()) < count; ++serial) {
    const int date = SerialToDate(serial);
    if (date == 0) break;  // past the years a date can hold
    if (!weekday(date)) continue;
    const bool gap = std::find(gaps.begin(), gaps.end(), offset) != gaps.end();
    ++offset;
    if (gap) continue;
    const int i = static_cast<int>(out.size());
    const bool rolled = rollAt >= 0 && i >= rollAt;
    const float lift = rolled ? rollJump : 0;
    BarRow s{};
    s.date = date;
    s.close = std::round(wave(i) + lift);
    // The open is lifted with the close, so a roll's jump lies between two bars and not inside the
    // bar that rolls.
    s.open = std::round(wave(i - 0.5) + lift);
    s.high = std::round(std::max(s.open, s.close) + margin);
    s.low = std::round(std::min(s.open, s.close) - margin);
    if (i == flatAt) s.open = s.high = s.low = s.close;
    s.volume = 1000 + 100 * (i % 10);
    s.interest = 5000 + 10 * i;
    s.month = monthKeyAfter(firstDate, rolled ? 13 : 12);
    out.push_back(s);
  }
  return out;
}

}  // namespace zano::test
