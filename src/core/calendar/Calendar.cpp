#include "calendar/Calendar.h"

#include "Seams.h"

#include <cstdint>

namespace zano {

namespace {

using i64 = std::int64_t;

// Floor division and remainder: the calendar arithmetic below must stay right for negative
// intermediate values, where C++'s truncating operators would not.
constexpr i64 floorDiv(i64 a, i64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
constexpr i64 floorMod(i64 a, i64 b) { return a - floorDiv(a, b) * b; }

// Days from 1 January 1970 to y-m-d of the proleptic Gregorian calendar, m in 1 .. 12.
constexpr i64 daysFromCivil(i64 y, i64 m, i64 d) {
  y -= m <= 2;
  const i64 era = floorDiv(y, 400);
  const i64 yoe = y - era * 400;
  const i64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const i64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  i64 year, month, day;
};

constexpr Civil civilFromDays(i64 z) {
  z += 719468;
  const i64 era = floorDiv(z, 146097);
  const i64 doe = z - era * 146097;
  const i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const i64 mp = (5 * doy + 2) / 153;
  const i64 d = doy - (153 * mp + 2) / 5 + 1;
  const i64 m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2), m, d};
}

// 30 December 1899, the day 0 of the serial, counted from 1 January 1970.
constexpr i64 kSerialEpoch = daysFromCivil(1899, 12, 30);

// The serial is counted from a Saturday.
constexpr int serialWeekDay(i64 serial) { return static_cast<int>(floorMod(serial + 6, 7)); }

constexpr bool isTradingDay(i64 serial, bool saturday) {
  const int w = serialWeekDay(serial);
  return w >= 1 && w <= (saturday ? 6 : 5);
}

i64 serialOf(int date) {
  const i64 month0 = DateMonth(date) - 1;  // 0-based, may be -1 .. 98
  const i64 year = DateYear(date) + floorDiv(month0, 12);
  return daysFromCivil(year, floorMod(month0, 12) + 1, 1) + DateDay(date) - 1 - kSerialEpoch;
}

// Every real weekday is at most three calendar days away from a trading day, so these walks
// end after at most three steps whatever the start.
int walkTradeDays(bool saturday, int yymmdd, int direction) {
  i64 serial = serialOf(FullDate(yymmdd));
  do {
    serial += direction;
  } while (!isTradingDay(serial, saturday));
  return SerialToDate(static_cast<int>(serial));
}

std::string_view trimTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Session names in CP932 bytes with their three numbers.
struct SessionEntry {
  std::string_view name;
  int slot, column, slotReal;
};

constexpr SessionEntry kSessions[] = {
    {"\x91\x4f\x82\x50", 1, 1, 1},  // 前１
    {"\x8e\x6e\x92\x6c", 1, 1, 1},  // 始値
    {"\x91\x4f\x82\x51", 2, 2, 2},  // 前２
    {"\x8d\x82\x92\x6c", 2, 2, 2},  // 高値
    {"\x91\x4f\x82\x52", 3, 3, 3},  // 前３
    {"\x88\xc0\x92\x6c", 3, 3, 3},  // 安値
    {"\x8c\xe3\x82\x50", 4, 4, 4},  // 後１
    {"\x8f\x49\x92\x6c", 4, 4, 4},  // 終値
    {"\x8c\xe3\x82\x51", 5, 5, 5},  // 後２
    {"\x8c\xe3\x82\x52", 6, 6, 6},  // 後３
    {"\x88\xf8\x8c\xe3", 3, 8, 0},  // 引後
};

const SessionEntry* findSession(std::string_view name) {
  name = trimTrailingBlanks(name);
  for (const SessionEntry& e : kSessions)
    if (e.name == name) return &e;
  return nullptr;
}

// 日月火水木金土 in CP932, two bytes each.
constexpr std::string_view kWeekDayChars = "\x93\xfa\x8c\x8e\x89\xce\x90\x85\x96\xd8\x8b\xe0\x93\x79";

}  // namespace

int DateYear(int date) { return static_cast<int>(floorDiv(date, 10000)); }
int DateMonth(int date) { return static_cast<int>(floorDiv(date, 100) - floorDiv(date, 10000) * 100); }
int DateDay(int date) { return static_cast<int>(floorMod(date, 100)); }

int FullYear(int yy) {
  const int y = static_cast<int>(floorMod(yy, 100));
  return y < 50 ? 2000 + y : 1900 + y;
}

int FullDate(int yymmdd) {
  const int d = static_cast<int>(floorMod(yymmdd, 1000000));
  return d < 500000 ? 20000000 + d : 19000000 + d;
}

int WeekDay(int year, int month, int day) {
  if (month == 0) return 0;
  // Zeller's congruence, January and February counted as months 13 and 14 of the year before.
  const i64 a = (month == 1 || month == 2) ? 1 : 0;
  const i64 y = i64{year} - a;
  const i64 m = i64{month} + 12 * a;
  const i64 w = day + floorDiv(13 * (m + 1), 5) + floorDiv(5 * y, 4) - floorDiv(y, 100) +
                floorDiv(y, 400) - 1;
  return static_cast<int>(floorMod(w, 7));
}

std::string WeekDayChar(int weekday) {
  if (weekday < 0 || weekday > 6) return {};
  return std::string(kWeekDayChars.substr(static_cast<std::size_t>(weekday) * 2, 2));
}

int MonthDays(int year, int month) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
      return 31;
    case 2:
      return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default:
      return 30;
  }
}

int TradeDayPrev(bool saturday, int yymmdd) { return walkTradeDays(saturday, yymmdd, -1); }
int TradeDayNext(bool saturday, int yymmdd) { return walkTradeDays(saturday, yymmdd, +1); }

int WorkingDate(int today) {
  i64 serial = serialOf(today);
  while (!isTradingDay(serial, false)) ++serial;
  return SerialToDate(static_cast<int>(serial));
}

int WorkingDate() { return WorkingDate(todayYmd()); }

int WeekdayBefore(int date) {
  for (int serial = DateToSerial(date) - 1;; --serial) {
    const int d = SerialToDate(serial);
    if (d == 0 || isTradingDay(serial, false)) return d;
  }
}

int WeekdayNext(int date, int direction) {
  const int step = direction < 0 ? -1 : 1;
  for (int serial = DateToSerial(date) + step;; serial += step) {
    const int d = SerialToDate(serial);
    if (d == 0) return date;
    if (isTradingDay(serial, false)) return d;
  }
}

int DateToSerial(int date) { return static_cast<int>(serialOf(date)); }

int SerialToDate(int serial) {
  const Civil c = civilFromDays(i64{serial} + kSerialEpoch);
  if (c.year < 1 || c.year > 9999) return 0;
  return static_cast<int>(c.year * 10000 + c.month * 100 + c.day);
}

int SessionSlot(std::string_view name) {
  const SessionEntry* e = findSession(name);
  return e ? e->slot : 0;
}

int SessionColumn(std::string_view name) {
  const SessionEntry* e = findSession(name);
  return e ? e->column : 0;
}

int SessionSlotReal(std::string_view name) {
  const SessionEntry* e = findSession(name);
  return e ? e->slotReal : 0;
}

}  // namespace zano
