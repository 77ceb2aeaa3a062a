#pragma once
// Dates and the trading calendar.
//
// A date is a plain integer yyyymmdd everywhere in the program. Trading days are Monday to
// Friday (Saturday too when a caller asks for it); there is no holiday table, because a
// holiday is simply a day for which no prices exist.
//
// None of these routines fails. A date that is not a real calendar date (month 13, day 0,
// the date 0) gives an arithmetic answer, as described at each routine; none of them loops
// or overflows on any int argument.
#include <string>
#include <string_view>

namespace zano {

// ---- Splitting and building ---------------------------------------------------------------
// The parts of yyyymmdd. The three always put back together: year * 10000 + month * 100 + day
// == date, with month and day in 0 .. 99 (for every real date they are the year, 1 .. 12 and
// 1 .. 31). Negative dates split with floor division.
int DateYear(int date);
int DateMonth(int date);
int DateDay(int date);

// The dates the program keeps, 1 January 1900 to 31 December 9999: a routine that builds
// other dates from a date's parts (yyyy * 10000 + ...) takes only these, so no int from a
// file or a box can carry its arithmetic past the int range.
inline constexpr int kFirstDate = 19000101;
inline constexpr int kLastDate = 99991231;
constexpr bool DateInReach(int date) { return date >= kFirstDate && date <= kLastDate; }

// Two-digit years: below 50 is 20yy, otherwise 19yy. A value outside 0 .. 99 is first taken
// modulo 100.
int FullYear(int yy);
// Short dates yymmdd: below 500000 is 20yymmdd, otherwise 19yymmdd. A value outside
// 0 .. 999999 is first taken modulo 1,000,000 (so a full yyyymmdd is read by its last six
// digits, as the trading-day routines' callers do).
int FullDate(int yymmdd);

// ---- Calendar -------------------------------------------------------------------------------
// Weekday number, 0 Sunday, 1 Monday ... 6 Saturday (Gregorian calendar). 0 when month is 0.
// For any other invalid argument the result is still 0 .. 6; month 13 and 14 count as
// January and February of the following year.
int WeekDay(int year, int month, int day);

// The weekday character of "日月火水木金土" for 0 .. 6, as CP932 bytes; "" for other numbers.
std::string WeekDayChar(int weekday);

// Days of the month: 31 for months 1, 3, 5, 7, 8, 10, 12; February 28 or 29 by the Gregorian
// rule; 30 for every other month number (0 and 13 included).
int MonthDays(int year, int month);

// ---- Trading days ---------------------------------------------------------------------------
// The trading day before / after a short date yymmdd (expanded by FullDate), as yyyymmdd.
// Monday to Friday count, and Saturday too when `saturday` is set. Both always move at least
// one day. A date that is not a real date is first rolled over as DateToSerial does (month 13
// is January of the next year, day 0 the last day of the month before), so the result is
// always a real date. Callers that keep short dates take the result modulo 1,000,000.
int TradeDayPrev(bool saturday, int yymmdd);
int TradeDayNext(bool saturday, int yymmdd);

// The working date of a session started on `today` (yyyymmdd): the first day on or after it
// that is Monday to Friday. Without an argument, today comes from the clock (todayYmd()).
int WorkingDate(int today);
int WorkingDate();

// The Monday-to-Friday day before a full date yyyymmdd, stepped on whole dates, so it
// works in any century (TradeDayPrev reads yymmdd); 0 before the first representable day.
int WeekdayBefore(int date);
// The Monday-to-Friday day next to a full date in `direction` (-1 before, +1 after),
// stepped a calendar day at a time across month and year ends; `date` itself when none
// is representable.
int WeekdayNext(int date, int direction);

// ---- Day serial -----------------------------------------------------------------------------
// The day serial of the outside chart program's date fields: days counted from 30 December
// 1899 (day 0; 1 January 1900 is day 2, dates before day 0 are negative).
//
// DateToSerial rolls invalid parts over instead of refusing them: month 0 is December and
// month 13 January of the neighbouring year, day 0 the last day of the month before, day 32
// a day of the month after. Every int date gives an int serial.
int DateToSerial(int date);
// The date of a serial as yyyymmdd; 0 when the serial lies outside the years 1 .. 9999.
int SerialToDate(int serial);

// ---- Session names --------------------------------------------------------------------------
// Session names are the CP932 texts of the commodity master's session sources and of import
// layouts; trailing blanks are ignored and any other name gives 0.
//   name              SessionSlot  SessionColumn  SessionSlotReal
//   前１ / 始値             1             1              1
//   前２ / 高値             2             2              2
//   前３ / 安値             3             3              3
//   後１ / 終値             4             4              4
//   後２                    5             5              5
//   後３                    6             6              6
//   引後                    3             8              0
// SessionSlot: price slot of a daily price record (importers, price writer).
// SessionColumn: column of the day report, where 引後 has its own column.
// SessionSlotReal: column of the intraday quotes, which does not take 引後.
int SessionSlot(std::string_view name);
int SessionColumn(std::string_view name);
int SessionSlotReal(std::string_view name);

}  // namespace zano
