#pragma once
// The price a position is valued at on a date, and the price proposed for it: the newest
// price known for one contract month on or before the date.
#include <cstdint>
#include <string>

namespace zano {

// The newest price of product `code`, contract month `month` (yyyymm00; yyyy1200 for a
// stock's year) and, when `strike` is not 0, that option strike, on or before `date`
// (yyyymmdd) and not before the month's first trading day: the last of a day's prices
// that is above 0. A stock day missing from its price file is taken from the outside
// chart program's file, else from the GPX archive. 0 when no such day is known, and for
// a date outside 19000101 .. 99991231; also when the month's first trading day cannot be
// read, lies outside that range or after `date` (a damaged month file), and when the day's
// price is not a number or too large for a position's price (a damaged record). Nothing
// is written: a missing price file is not created. `unreadable`, when given, gets the
// system name of a file that is there but could not be read when that left no price: a
// window that shows the position's figures must say so, not show them as fact.
float PriceOnDate(const std::string& code, std::int32_t date, std::int32_t month, float strike,
                  std::string* unreadable = nullptr);

}  // namespace zano
