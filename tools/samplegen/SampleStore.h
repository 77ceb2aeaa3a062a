#pragma once
// A sample price store for a new program folder: synthetic but plausible daily prices
// for every contract month (and a few option strikes) of every product of the commodity
// master, the products' year totals, and the year files of its stocks, indices and
// exchange rates. Everything is written through PriceWrite, as an importer writes it.
//
// The values are deterministic: each product follows its own random walk from a fixed
// origin day, and every other figure of a day is drawn from a hash of the product,
// the contract month and the date, so a day always gets the same figures whatever
// range is generated.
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

}  // namespace zano::sample
