#pragma once
// サヤ (indicator 22): the contract months' prices against each other. Three views of the
// closes of the months trading at each bar (BarMonthClose, month 1 = 当限):
//  - DrawSaya: one line per chosen month along the time axis, carried across contract
//    rolls so that a month's line continues from the close of the same contract;
//  - SayaData: the term structure of each bar, the chosen months' closes side by side at
//    neighbouring pixels around the bar's x;
//  - DrawSayaLine: the spread of the chosen months as a candle per bar.
#include "panels/PassContext.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zano {

// Bits of the indicator word: months 1 .. 7 at bits 16 .. 22, and the switch of the last
// month trading at the chart date.
namespace sayabits {
inline constexpr int MonthShift = 16;
inline constexpr std::uint32_t Months = 0x7F0000;
inline constexpr std::uint32_t LastMonth = 0x800000;
}  // namespace sayabits

// Months 1 .. count trading at a date, ascending: keys yyyymm00 and last trading days.
struct MonthList {
  std::vector<std::int32_t> keys;
  std::vector<std::int32_t> ends;
};

// One bar's spread: all zero when none of the chosen months has a close there.
struct SpreadValues {
  float open = 0, high = 0, low = 0, close = 0;
};

// The chosen months, bit j - 1 for month j, of n months trading at the chart date: bits
// 0 .. 6 from the word's month bits; the last month's bit follows the word's last-month
// switch alone, whatever the month bits say.
std::uint32_t SayaMask(std::uint32_t word, int n);

// The close of month `month` (1 .. 18) at `bar`; 0 where none or outside the arrays.
float SayaClose(const BarSet& bars, int month, int bar);

// The lines of the chosen months into c.price. listMonths gives the months trading at a
// date (the chart wraps TukiList). Month 1 in the up colour, the last month in the down
// colour, the middle month (n / 2, from 2) solid and the others dotted in palette entry 3.
void DrawSaya(const PassContext& c, std::uint32_t mask, const std::function<MonthList(int date)>& listMonths);

// The term structure of every shown bar: month 1, the chosen months 2 .. n - 1 and month n
// at consecutive pixels, shifted so that the charted month (choice: 0 month 1, n + 1 month
// n, else that month) sits on the bar's x where it can. Down colour where month 1 is below
// month n, up colour where above, unchanged where equal.
void SayaData(const PassContext& c, std::uint32_t mask, int n, int choice);

// The spread of one bar over the chosen months together with months 1 and n: the first
// month with a close opens, the later ones set high, low and close (the last of them).
SpreadValues SpreadAt(const BarSet& bars, int bar, std::uint32_t mask, int n);

// The spread candles of the shown bars into c.price, coloured against the price candles:
// a spread closing above its open in the down colour, hollow when c.hollow, one closing
// below filled in the up colour, an unchanged one as the bar before. Returns the spread of
// the last drawn bar.
SpreadValues DrawSayaLine(const PassContext& c, std::uint32_t mask, int n);

}  // namespace zano
