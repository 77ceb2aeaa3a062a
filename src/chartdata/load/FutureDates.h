#pragma once
// Dates of the time axis past the newest bar, where the 一目 leading spans and the
// other lines that run ahead are drawn: the trading days a chart or scan expects next.
#include "load/BarSet.h"

namespace zano {

// Gives bars BarLast + 1 .. BarAxisEnd of `bars` a date each, following the bar before:
// day bars (span 0) the next Monday to Friday; week bars (1) seven days later; month
// bars (2) the last day of the next month; year bars (3) the last day of the same month
// a year later. A date that falls on a Saturday or Sunday moves back to the Friday
// before. Indexes past the arrays are left out.
void FutureDates(BarSet& bars, int span);

}  // namespace zano
