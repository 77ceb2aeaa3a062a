/*
 * Checks the calendar arithmetic on dates held as yyyymmdd integers: splitting, short years,
 * trading days, weekdays, day serials and session names. Most tests run a table of inputs and
 * expected results through one or two functions, with the edges of each range and dates that do
 * not exist among the rows. One test goes further and walks day by day, so that serials, month
 * lengths and weekdays check one another. The working date depends on the process-wide clock,
 * which its test replaces and must put back.
 */
#include "calendar/Calendar.h"

#include "Cp932.h"
#include "Seams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using namespace zano;
using namespace zano::literals;

// The split is plain arithmetic on the digits and does not validate, so month 13 or day 0 comes
// back as it stands.
TEST(DateTest, SplitsDatesAndExpandsShortYears) {
  struct Split {
    int date, year, month, day;
  };
  const Split splits[] = {
      {20070301, 2007, 3, 1},   {20071231, 2007, 12, 31}, {19000101, 1900, 1, 1},
      {0, 0, 0, 0},             {20071301, 2007, 13, 1},  {20070300, 2007, 3, 0},
      {20079999, 2007, 99, 99},  // a bad date still splits into parts that add up again
  };
  for (const Split& s : splits) {
    SCOPED_TRACE(s.date);
    EXPECT_EQ(DateYear(s.date), s.year);
    EXPECT_EQ(DateMonth(s.date), s.month);
    EXPECT_EQ(DateDay(s.date), s.day);
  }

  // Short years 00 to 49 belong to 20yy and 50 to 99 to 19yy. Leading zeros are lost in an
  // integer, so 70305 is 07-03-05 and 0 is year 2000 with month and day 0.
  const std::pair<int, int> shortDates[] = {
      {491231, 20491231}, {500101, 19500101}, {0, 20000000},
      {999999, 19999999}, {70305, 20070305},
      {20070305, 20070305},  // a full date is read by its last six digits
  };
  for (auto [yymmdd, full] : shortDates) EXPECT_EQ(FullDate(yymmdd), full) << yymmdd;

  const std::pair<int, int> years[] = {{0, 2000}, {49, 2049}, {50, 1950}, {99, 1999}, {2007, 2007}};
  for (auto [yy, full] : years) EXPECT_EQ(FullYear(yy), full) << yy;
}

TEST(DateTest, TradingDaysStepOverWeekendsMonthsAndYears) {
  struct Case {
    const char* what;
    // With saturday set, Saturday counts as a trading day; Sunday is passed over either way.
    bool next, saturday;
    int yymmdd, expected;
  };
  // Only weekends are skipped, not holidays: Friday 2006-12-29 goes on to Monday 1 January. In the
  // last row 99 months from 1999 lead to March 2007, and day 99 of that March runs through April
  // and May to 7 June.
  const Case cases[] = {
      {"Monday back to Friday", false, false, 70305, 20070302},
      {"Monday back to Saturday", false, true, 70305, 20070303},
      {"Friday over the year end", true, false, 61229, 20070101},
      {"Friday to Saturday", true, true, 61229, 20061230},
      {"Saturday 30 December 2006", true, false, 61230, 20070101},
      {"Friday over a month end", true, false, 70831, 20070903},
      {"Friday to Saturday 1st", true, true, 70831, 20070901},
      {"Monday back over the year start", false, false, 70101, 20061229},
      {"Monday back to Saturday of last year", false, true, 70101, 20061230},
      {"Tuesday 1 January back", false, false, 80101, 20071231},
      {"a weekday still moves a day", true, false, 70228, 20070301},
      {"into a leap day", true, false, 80228, 20080229},
      {"back to a leap day", false, false, 301, 20000229},
      {"last 20yy date", false, false, 491231, 20491230},
      {"last 20yy date forward", true, false, 491231, 20500103},
      {"first 19yy date", true, false, 500101, 19500102},
      {"first 19yy date back", false, false, 500101, 19491230},
      // Dates that do not exist roll over first: 2007-13-01 is 2008-01-01 (Tuesday),
      // 2007-03-00 is 2007-02-28 (Wednesday), 0 is 2000-00-00 = 1999-11-30 (Tuesday).
      {"month 13 forward", true, false, 71301, 20080102},
      {"month 13 back", false, false, 71301, 20071231},
      {"day 0 forward", true, false, 70300, 20070301},
      {"day 0 back", false, false, 70300, 20070227},
      {"zero forward", true, false, 0, 19991201},
      {"zero back", false, false, 0, 19991129},
      {"month 99 day 99 = 2007-06-07", true, true, 999999, 20070608},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int got = c.next ? TradeDayNext(c.saturday, c.yymmdd) : TradeDayPrev(c.saturday, c.yymmdd);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(DateTest, WorkingDateIsTheFirstWeekdayFromTodayOnTheClock) {
  // A weekday is its own working date; Saturday and Sunday both move on to Monday.
  const std::pair<int, int> cases[] = {
      {20061230, 20070101}, {20061231, 20070101}, {20070101, 20070101},
      {20070831, 20070831}, {20070901, 20070903}, {20080229, 20080229},
  };
  for (auto [today, working] : cases) EXPECT_EQ(WorkingDate(today), working) << today;

  // 2006-12-30 15:00 UTC is Sunday 31 December in Tokyo.
  test::ScopedTimeZone tokyo("Asia/Tokyo");
  // setClock hands back the clock it replaces. The check below is an EXPECT, which does not end
  // the test on failure, so the old clock is put back in either case.
  Clock old = setClock([] { return std::chrono::system_clock::from_time_t(1167490800); });
  EXPECT_EQ(WorkingDate(), 20070101);
  setClock(old);
}

TEST(DateTest, MonthDaysAndWeekDays) {
  struct Month {
    int year, month, days;
  };
  // Century years are leap only when divisible by 400, hence 2000 but not 1900 or 2100. A month
  // outside 1 to 12 gives 30.
  const Month months[] = {
      {1900, 2, 28}, {2000, 2, 29}, {2004, 2, 29}, {2007, 2, 28}, {2100, 2, 28},
      {2007, 1, 31}, {2007, 4, 30}, {2007, 7, 31}, {2007, 8, 31}, {2007, 12, 31},
      {2007, 0, 30}, {2007, 13, 30},
  };
  for (const Month& m : months) EXPECT_EQ(MonthDays(m.year, m.month), m.days) << m.year << "/" << m.month;

  struct Day {
    int year, month, day, weekday;
  };
  // Weekdays count from Sunday as 0 to Saturday as 6.
  const Day days[] = {
      {2007, 3, 1, 4},   {2007, 1, 1, 1},  {2006, 12, 30, 6}, {1900, 1, 1, 1},
      {2000, 2, 29, 2},  {1950, 1, 1, 0},  {2007, 0, 15, 0},  // month 0 is Sunday by rule
      {2007, 13, 1, 2},  // = 2008-01-01
  };
  for (const Day& d : days)
    EXPECT_EQ(WeekDay(d.year, d.month, d.day), d.weekday) << d.year << "/" << d.month << "/" << d.day;
  // Even absurd days must give 0 to 6: in C++ the remainder of a negative number is not positive,
  // and INT_MAX leaves no room for adding to it.
  for (int day : {-1000, -1, 0, 99, INT_MAX}) {
    const int w = WeekDay(2007, 3, day);
    EXPECT_TRUE(w >= 0 && w <= 6) << day;
  }

  EXPECT_EQ(WeekDayChar(0), "日"_sj);
  EXPECT_EQ(WeekDayChar(4), "木"_sj);
  EXPECT_EQ(WeekDayChar(6), "土"_sj);
  EXPECT_EQ(WeekDayChar(7), "");
  EXPECT_EQ(WeekDayChar(-1), "");
}

TEST(DateTest, DaySerialBothWays) {
  // Serial 0 is 1899-12-30, which puts 1 March 1900 at 61. With leading zeros lost, 1000101 is 1
  // January of year 100 and 10101 that of year 1, the lowest date that converts both ways.
  const std::pair<int, int> known[] = {
      {18991230, 0},     {18991231, 1},       {19000101, 2},        {19000301, 61},
      {20070101, 39083}, {18991229, -1},      {99991231, 2958465},  {1000101, -657434},
      {10101, -693593},    {20491231, 54788},
  };
  for (auto [date, serial] : known) {
    EXPECT_EQ(DateToSerial(date), serial) << date;
    EXPECT_EQ(SerialToDate(serial), date) << serial;
  }

  // Parts that do not exist roll over.
  EXPECT_EQ(DateToSerial(20071301), DateToSerial(20080101));
  EXPECT_EQ(DateToSerial(20070300), DateToSerial(20070228));
  EXPECT_EQ(DateToSerial(20070132), DateToSerial(20070201));
  // Date 1201 is 1 December of year 0. Year 0 is a leap year, so 30 November of the year before
  // lies 366 + 1 = 367 days earlier.
  EXPECT_EQ(DateToSerial(0), DateToSerial(1201) - 367);  // 30 Nov of the year before year 0
  // The way back yields 0 here because the serial lies before year 1, not because the date was
  // recovered.
  EXPECT_EQ(SerialToDate(DateToSerial(0)), 0);
  EXPECT_EQ(SerialToDate(-693594), 0);  // before year 1
  EXPECT_EQ(SerialToDate(2958466), 0);  // after 9999
  EXPECT_EQ(SerialToDate(INT_MAX), 0);
  EXPECT_EQ(SerialToDate(INT_MIN), 0);
  DateToSerial(INT_MAX);  // must not overflow or trap
  DateToSerial(INT_MIN);

  // Walk two centuries day by day: the serial, the month lengths and the weekday formula
  // must agree with one another on every day.
  int date = 18991230;
  // ASSERT stops at the first wrong day; date is carried forward from row to row, so one slip
  // would repeat on the days after it.
  for (int serial = 0; serial <= DateToSerial(21001231); ++serial) {
    ASSERT_EQ(SerialToDate(serial), date) << serial;
    ASSERT_EQ(DateToSerial(date), serial) << date;
    const int y = DateYear(date), m = DateMonth(date), d = DateDay(date);
    // Serial 0 is a Saturday, weekday 6, hence the offset of 6.
    ASSERT_EQ(WeekDay(y, m, d), (serial + 6) % 7) << date;
    // The next date is built from MonthDays alone, so a wrong month length shows up as a mismatch
    // with SerialToDate on the following day.
    if (d < MonthDays(y, m))
      date += 1;
    else if (m < 12)
      date = y * 10000 + (m + 1) * 100 + 1;
    else
      date = (y + 1) * 10000 + 101;
  }
}

TEST(DateTest, SessionNamesMapToSlots) {
  struct Case {
    std::string name;
    int slot, column, real;
  };
  // The four price names share places 1 to 4 with the first four session names. 引後 is where the
  // three functions part: slot 3, column 8 and no real slot. An unknown name gives 0, and the
  // whole name must match, so neither 前 nor a doubled 前１ is found.
  const Case cases[] = {
      {"前１"_sj, 1, 1, 1}, {"始値"_sj, 1, 1, 1}, {"前２"_sj, 2, 2, 2}, {"高値"_sj, 2, 2, 2},
      {"前３"_sj, 3, 3, 3}, {"安値"_sj, 3, 3, 3}, {"後１"_sj, 4, 4, 4}, {"終値"_sj, 4, 4, 4},
      {"後２"_sj, 5, 5, 5}, {"後３"_sj, 6, 6, 6}, {"引後"_sj, 3, 8, 0},
      {"引後 "_sj, 3, 8, 0},    // trailing blanks go
      {"前１    "_sj, 1, 1, 1},
      {" 前１"_sj, 0, 0, 0},    // leading ones do not
      {"前４"_sj, 0, 0, 0},     {""_sj, 0, 0, 0},       {"    ", 0, 0, 0},
      {"前"_sj, 0, 0, 0},       {"前１前１"_sj, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The names are CP932 bytes, so they are converted to make a failure message readable.
    SCOPED_TRACE(cp932ToUtf8(c.name));
    EXPECT_EQ(SessionSlot(c.name), c.slot);
    EXPECT_EQ(SessionColumn(c.name), c.column);
    EXPECT_EQ(SessionSlotReal(c.name), c.real);
  }
}
