#pragma once
// A sample price store for a new program folder: synthetic but plausible daily prices
// for every contract month (and a few option strikes) of every product of the commodity
// master, the products' year totals, and the year files of its stocks, indices and
// exchange rates. Everything is written through PriceWrite, as an importer writes it.
//
// The prices look like one market: a handful of walks (the yen rate, New York gold,
// the Nikkei average, ...) drive the products that trade the same thing in another
// place, size or currency, each product with the volatility of its kind; option
// premiums are priced from their futures. The exchanges are closed on weekends,
// national holidays and over the year-end break, and those days get no prices.
//
// The values are deterministic: every walk starts on a fixed origin day and steps on
// each trading day, and every other figure of a day is drawn from a hash of the
// product, the contract month and the date, so a day always gets the same figures
// whatever range is generated.
#include <cstdint>
#include <string>
#include <vector>

namespace zano::sample {

// The day from which every product's walk starts.
constexpr int kOrigin = 20230102;

struct Options {
  int from = kOrigin;  // first day written
  int to = 0;          // last day written (yyyymmdd); must be given
  std::vector<std::string> codes;  // only these product codes; empty: every product
};

struct Summary {
  int products = 0;            // products that received prices
  std::int64_t records = 0;    // PriceWrite calls that stored a day
  std::int64_t failures = 0;   // PriceWrite calls that reported a failure
  int lastFailure = 0;         // the status of the last failure
};

// Writes the store into the program folder that is the current folder, with the
// folders of the environment in force (Env()) and the open commodity master
// (CodeTableLoad must have run). Contract months come from each product's DATE.DBF,
// input templates and strike steps from its COST.DBF.
Summary Generate(const Options& options);

// The last day that any product of the master lists a contract month for; 0 when none.
int LastListedDay();

// Whether the Japanese exchanges are closed on `date` (yyyymmdd) for a national
// holiday, a substitute or citizens' holiday, or the year-end break (31 December to
// 3 January); weekends are not asked about. The program itself keeps no holiday table
// (a holiday is a day without prices); this one only decides which days the sample
// store leaves empty. The rules are those in force from 2007, without the one-off
// holidays of 2019 to 2021 (the enthronement, the moves for the Tokyo games): the walks
// begin in 2023.
bool IsMarketHoliday(int date);

}  // namespace zano::sample
