#pragma once
// The cost runs of the position windows: every row of a window valued in one pass by
// the rules of TradeCost.h, with the totals, the unit totals and the additional margin
// (追証拠金) the open-position window shows, or the period sums of the closed-position
// window. Each product's schedule files are read once per run.
#include "costs/TradeCost.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// One row of a position window as the runs see it. The table ends at the first row
// whose kind is 0.
struct CostRow {
  int account = 0;   // 1-based index into the window's account list
  int ministry = 0;  // 1 通産, 2 農水, 3 other
  bool option = false;
  std::string code;
  std::int32_t open = 0;   // opening date
  std::int32_t close = 0;  // closing date (closed rows)
  std::int32_t month = 0;
  int kind = 0;
  std::int64_t units = 0;
  double a = 0;  // opening price
  double b = 0;  // evaluation price (open rows) or closing price (closed rows)
  int selector = 0;
  bool counted = false;  // closed rows: counts in the period sums

  // Results. A row the ministry filter passes over keeps the values it had.
  int multiplier = 0;
  std::int64_t margin = 0;
  std::int64_t increased = 0;  // temporary + scheduled
  std::int64_t diff = 0;
  std::int64_t commission = 0;
  std::int64_t transTax = 0;  // その他
  std::int64_t consTax = 0;
  std::int64_t net = 0;  // closed rows: the stored net, read
};

struct CostTotals {
  std::int64_t margin = 0, increased = 0, diff = 0, commission = 0, transTax = 0, consTax = 0, net = 0;
  bool operator==(const CostTotals&) const = default;
};

struct OpenRunResult {
  CostTotals totals;                // of the open rows (kinds 1 and 2)
  std::array<std::int64_t, 4> call{};  // 追証拠金: 1 通産, 2 農水, 3 combined, 0 = 1 + 2
  std::int64_t shortUnits = 0;      // units of the kind-1 rows
  std::int64_t longUnits = 0;       // units of the kind-2 rows
  CostDamage damaged;               // the first row's valuation that was not sound
};

// The open-position window's run on its evaluation date. `accounts[i - 1]` is the record
// number of window account i, `previousCall[i - 1]` its previous day's additional
// margin. `filter` 1 or 2 values only the rows of that ministry; 0 or 3 every row.
OpenRunResult GoodCostCalc(const std::string& folder, std::int32_t date, int accountKind, int filter,
                           const std::vector<int>& accounts, std::vector<CostRow>& rows,
                           const std::vector<std::int64_t>& previousCall);
// The same with schedules already read (a caller that runs again on the same files).
OpenRunResult GoodCostCalc(const std::string& folder, std::int32_t date, int accountKind, int filter,
                           const std::vector<int>& accounts, std::vector<CostRow>& rows,
                           const std::vector<std::int64_t>& previousCall, CostSchedules& schedules);

struct ClosedRunResult {
  std::int64_t soldUnits = 0;    // counted kind-4 rows
  std::int64_t boughtUnits = 0;  // counted kind-3 rows
  CostTotals totals;             // of the counted rows
  CostDamage damaged;            // the first row's valuation that was not sound
};

// The closed-position window's run: closed rows (kinds 3 and 4) valued on their own
// closing dates, every row keeping its stored net and its columns adding up to it.
ClosedRunResult HistCostCalc(const std::string& folder, int accountKind, int filter,
                             const std::vector<int>& accounts, std::vector<CostRow>& rows);
ClosedRunResult HistCostCalc(const std::string& folder, int accountKind, int filter,
                             const std::vector<int>& accounts, std::vector<CostRow>& rows, CostSchedules& schedules);

}  // namespace zano
