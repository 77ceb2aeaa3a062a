#pragma once
// The chart price-data loader: the price history of one product for one bar period,
// walked back a calendar day at a time from a starting date through the daily files of
// the contract months each day lists, folded into day, week (Sunday to Saturday), month
// or year bars in a window's BarSet.
//
// Each day is read with the list of the months trading on it. Which month makes the
// bars is LineFlags[0]: 0 当限 (the nearest month of each day), 1 .. n a fixed month of
// the starting date's list, n + 1 先限 (the farthest). A product's standard
// continuation is 先限 for the commodity classes "1" and "2", 当限 for every other
// product (YearSlotFarthest); its year file <yyyy>_0.DBF keeps, per calendar day, what
// YearSlotFor says, as every writer of the store keeps it:
// the standard continuation's prices and the day's totals over every month trading
// that day, whichever month is charted. The speed chooses what is read each day:
//   1  通常表示  every listed month; the year file recomputed from them and written back
//   0  高速表示  the charted month; all-month figures from the year file
//  -1  超速表示  for the standard continuation only the year file (charted-month
//               figures 0), otherwise as 0
// The speed never rises during a load: the window's speed button is read back at every
// month-list refresh, and the caller keeps the value it ends with.
//
// A year-file slot is written only at speed 1, for a day with a price whose every
// listed month could be read, and only when it differs from what the slot holds;
// missing slots before the day are added as empty records in every speed. Monthly files
// are only read.
//
// Stocks (codes "1000" .. "9999") have a pseudo month per calendar year and no year
// file; a day their own file has no price for is taken from the outside chart program's
// file, else from the GPX archive (prices × the stock's CorpScale multiplier).
#include "load/BarSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zano {

class LoadView;

inline constexpr int kSpeedNormal = 1;   // 通常表示
inline constexpr int kSpeedFast = 0;     // 高速表示
inline constexpr int kSpeedFastest = -1; // 超速表示

// The caption of the speed button for a speed (CP932), and back; an unknown caption
// gives 2 (a speed no load runs at).
std::string SpeedCaption(int speed);
int SpeedOfCaption(const std::string& caption);

// What one load did, for measurements.
struct LoadStats {
  long daysWalked = 0;
  long recordsRead = 0;   // monthly and year-file records
  long yearWrites = 0;    // year-file slots written (empty records added not counted)
  long filesOpened = 0;   // monthly, year and outside files opened
};

// Loads product `product` (its record in the commodity master) from `date` back into
// `bars`, whose GrphBars and BarLast the window has set (BarLast = GrphBars - 55).
// `speed` is lowered to the frame's HostMode on entry; `zoom` (1 .. 3, bars 8, 4, 2
// pixels wide) is used for the scroll bar only; `span` 0 day, 1 week, 2 month, 3 year.
// `tuki` receives the number of months listed at `date`. `lineFlags` are the window's
// flag words 0 .. 35: [0] the month choice (a value above n + 1 is stored as n + 1),
// [3], [9] and [13] decide the time axis past the newest bar (bit 0x80 shown).
// On return the shared TukiList arrays hold the starting date's list.
void GrphRead(LoadView& view, int& speed, int zoom, int span, int product, int date, int& tuki,
              std::vector<std::int32_t>& lineFlags, BarSet& bars, LoadStats* stats = nullptr);

// The last index of the time axis for the shown indicators: BarLast + 26 with 一目均衡表
// (9), else BarLast + 1 with indicator 3 or 13, else BarLast.
int AxisEndFor(const std::vector<std::int32_t>& lineFlags, int barLast);

}  // namespace zano
