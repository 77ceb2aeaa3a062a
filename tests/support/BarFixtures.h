#pragma once
// Bar arrays built in the test: a BarSet filled as the price loader would leave it, from a
// list of bars or from a generated daily series with the awkward spots a chart must draw
// right (a flat bar, a contract roll, missing days).
#include "load/BarSet.h"

#include <vector>

namespace zano::test {

struct BarRow {
  int date;  // yyyymmdd
  float open, high, low, close;
  double volume = 0;
  int interest = 0;
  int month = 0;  // month key yyyymm00 of the contract; 0 none
};

// A BarSet of `bars` slots (GrphBars, at least 56 as Dimension makes it) holding `barRows`
// oldest first, the newest at BarLast = GrphBars - 55 and the oldest at BarFirst;
// BarShowFirst is BarFirst and BarAxisEnd BarLast. Volume and interest go into both cells
// (a single-contract product: the charted month is all months), the month key into
// BarMonth, and, when the bar has a month, its close into MonthClose(1, bar). Throws
// std::length_error when the bars do not fit.
BarSet MakeBars(int bars, const std::vector<BarRow>& barRows);

// Deterministic daily bars: `count` bars on the weekdays from `firstDate` on (a weekend
// start moves to Monday), whose weekday offsets listed in `gaps` (0 = the first weekday)
// are left out as missing days. Closes follow a wave of period 20 bars around `base` with
// amplitude `swing`; open is the wave half a bar earlier, high and low a tenth of the swing
// (at least 1) beyond them; prices are whole numbers. The bar `flatAt` (-1 none) has
// open = high = low = close. The contract month key is the month a year after `firstDate`
// and moves one month on at bar `rollAt` (-1 none), from which on every price is raised by
// `rollJump`. Volume 1000 + 100 × (i mod 10), interest 5000 + 10 × i for bar i.
std::vector<BarRow> DailyWave(int firstDate, int count, float base, float swing, int flatAt = -1, int rollAt = -1,
                              float rollJump = 0, const std::vector<int>& gaps = {});

}  // namespace zano::test
