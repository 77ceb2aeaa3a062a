// The open- and closed-position windows' cost runs.
#include "costs/CostRuns.h"

#include "costs/ExactMoney.h"

#include <algorithm>
#include <map>

namespace zano {

namespace {

using Wide = WideMoney;

// True means the row is skipped. Filters 0 and 3 skip nothing, while filter 1 skips ministries 0,
// 2 and 3.
bool Filtered(int filter, const CostRow& row) { return (filter == 1 || filter == 2) && row.ministry != filter; }

// Values a row and stores the results in it; the net of a closed row is its stored one.
CostOutput Value(const std::string& folder, std::int32_t date, int accountKind, const std::vector<int>& accounts,
                 CostRow& row, CostSchedules& schedules, const CostRules& rules) {
  CostInput in;
  in.folder = folder;
  // An account index outside the list gives record 0 instead of reading past the vector.
  in.account = row.account >= 1 && row.account <= static_cast<int>(accounts.size())
                   ? accounts[static_cast<std::size_t>(row.account - 1)]
                   : 0;
  in.accountKind = accountKind;
  in.option = row.option;
  in.code = row.code;
  in.open = row.open;
  in.date = date;
  in.month = row.month;
  in.kind = row.kind;
  in.units = row.units;
  in.a = row.a;
  in.b = row.b;
  in.selector = row.selector;
  // The row's net goes in before the result overwrites it below, so a closed row's stored net must
  // be set before the run.
  in.storedNet = row.net;
  const CostOutput out = TradeCostCalc(in, schedules, rules);
  row.multiplier = out.multiplier;
  row.margin = out.margin;
  row.increased = out.temporary + out.scheduled;
  row.diff = out.diff;
  row.commission = out.commission;
  row.transTax = out.transTax;
  row.consTax = out.consTax;
  row.net = out.net;
  return out;
}

// `increased`: whether the totals carry the increased margin; the closed run's period sums
// have none.
void Add(CostTotals& t, const CostRow& r, bool increased) {
  t.margin += r.margin;
  if (increased) t.increased += r.increased;
  t.diff += r.diff;
  t.commission += r.commission;
  t.transTax += r.transTax;
  t.consTax += r.consTax;
  t.net += r.net;
}

// Half the margin for every whole half-margin lost: S x 0.5 x floor(-P / ((S + 1) x 0.5)).
std::int64_t HalfMargins(std::int64_t s, std::int64_t p) { return FloorDiv(-Wide(p) * 2, Wide(s) + 1); }

}  // namespace

OpenRunResult GoodCostCalc(const std::string& folder, std::int32_t date, int accountKind, int filter,
                           const std::vector<int>& accounts, std::vector<CostRow>& rows,
                           const std::vector<std::int64_t>& previousCall) {
  CostSchedules schedules;
  return GoodCostCalc(folder, date, accountKind, filter, accounts, rows, previousCall, schedules);
}

OpenRunResult GoodCostCalc(const std::string& folder, std::int32_t date, int accountKind, int filter,
                           const std::vector<int>& accounts, std::vector<CostRow>& rows,
                           const std::vector<std::int64_t>& previousCall, CostSchedules& schedules) {
  OpenRunResult res;
  // A caller may pass schedules used in an earlier run, so the new run is announced before any row
  // is valued.
  schedules.newRun();
  CostRules rules;
  rules.wholeSpotPrices = true;
  rules.spotNoOpenCommission = true;
  // Margin and price-difference sums of the open rows by account and ministry class.
  std::map<int, std::array<std::int64_t, 4>> margins, diffs;
  int highest = 0;
  for (CostRow& row : rows) {
    if (row.kind == 0) break;
    // Taken before the filter, so the call loop below also reaches accounts whose rows are all
    // filtered out; their sums are zero and call nothing.
    highest = std::max(highest, row.account);
    if (Filtered(filter, row)) continue;
    // Rows marked for removal are not listed and valued no more.
    if (row.kind < 1 || row.kind > 4) continue;
    const CostOutput out = Value(folder, date, accountKind, accounts, row, schedules, rules);
    // Only the first damage is kept; later rows are still valued.
    if (res.damaged.empty()) res.damaged = out.damaged;
    if (row.kind == 1) res.shortUnits += row.units;
    if (row.kind == 2) res.longUnits += row.units;
    // Closed rows (kinds 3 and 4) get their columns filled but stay out of the totals and the
    // margin call.
    if (row.kind <= 2) {
      Add(res.totals, row, true);
      // The class indexes an array of four, so a ministry outside 0 to 3 counts in the totals
      // only.
      if (row.ministry >= 0 && row.ministry <= 3) {
        margins[row.account][static_cast<std::size_t>(row.ministry)] += row.margin;
        diffs[row.account][static_cast<std::size_t>(row.ministry)] += row.diff;
      }
    }
  }

  std::array<std::int64_t, 4>& call = res.call;
  for (int a = 1; a <= highest; ++a) {
    const std::array<std::int64_t, 4> S = margins[a], P = diffs[a];
    // With a margin of 300 and a loss of 150, 150 is left, below two thirds (200), so 50 is
    // called. Only call[3] is filled for this account kind.
    if (accountKind == kMarginAccount) {
      // Back to two thirds of the margin.
      if (P[3] < 0 && 3 * (S[3] + P[3]) < 2 * S[3]) call[3] = NearestDiv(3 * Wide(call[3]) + 2 * Wide(S[3]) - 3 * Wide(S[3] + P[3]), 3);
    } else if (accountKind == kFuturesAccount) {
      // The combined figures take ministries 1 and 2 only, so a profit in one offsets a loss in
      // the other.
      const std::int64_t s = S[1] + S[2], p = P[1] + P[2];
      if (date < 20050501) {
        // With a margin of 100000, a loss of 60000 is one whole half-margin and calls 50000. A
        // loss of exactly 50000 gives floor(100000 / 100001) = 0 and calls nothing. The running
        // call is part of the numerator, so rounding falls on the new sum.
        for (std::size_t k = 1; k <= 2; ++k)
          if (P[k] < 0) call[k] = NearestDiv(2 * Wide(call[k]) + Wide(S[k]) * HalfMargins(S[k], P[k]), 2);
        if (p < 0) call[3] = NearestDiv(2 * Wide(call[3]) + Wide(s) * HalfMargins(s, p), 2);
      } else {
        // The loss itself is called (a positive amount).
        for (std::size_t k = 1; k <= 2; ++k)
          if (P[k] < 0) call[k] -= P[k];
        if (p < 0) {
          const std::int64_t prev =
              a <= static_cast<int>(previousCall.size()) ? previousCall[static_cast<std::size_t>(a - 1)] : 0;
          // The previous call is turned back into a count of half-margins; a zero margin gives 0
          // instead of a division by zero.
          const std::int64_t nPrev = s == 0 ? 0 : NearestDiv(2 * Wide(prev), s);
          // With a margin of 100000 and a previous call of 60000 (count 1), a loss of 70000 is
          // still count 1 and 60000 stands; a loss of 110000 is count 2 and is called in full.
          // Without a previous call, a loss up to half the margin adds nothing.
          const std::int64_t nNow = HalfMargins(s, p);
          // While the loss stays within the same half-margin, yesterday's call stands.
          call[3] += nNow == nPrev ? prev : -p;
        }
      }
    }
  }
  // The combined call[3] is worked out separately and is not part of this sum.
  call[0] = call[1] + call[2];
  return res;
}

ClosedRunResult HistCostCalc(const std::string& folder, int accountKind, int filter, const std::vector<int>& accounts,
                             std::vector<CostRow>& rows) {
  CostSchedules schedules;
  return HistCostCalc(folder, accountKind, filter, accounts, rows, schedules);
}

ClosedRunResult HistCostCalc(const std::string& folder, int accountKind, int filter, const std::vector<int>& accounts,
                             std::vector<CostRow>& rows, CostSchedules& schedules) {
  ClosedRunResult res;
  schedules.newRun();
  CostRules rules;
  rules.wholeSpotPrices = true;
  rules.spotNoOpenCommission = true;
  // The open run leaves this rule at its default; only the closed run sets it.
  rules.marginOnOptions = true;
  for (CostRow& row : rows) {
    if (row.kind == 0) break;
    // Other kinds are passed over, but kind 0 above ends the table, so rows behind it are never
    // valued.
    if ((row.kind != 3 && row.kind != 4) || Filtered(filter, row)) continue;
    const CostOutput out = Value(folder, row.close, accountKind, accounts, row, schedules, rules);
    if (res.damaged.empty()) res.damaged = out.damaged;
    // An uncounted row is dropped only here, after valuation, so its columns are filled and its
    // damage is reported although it adds nothing to the sums.
    if (!row.counted) continue;
    (row.kind == 3 ? res.boughtUnits : res.soldUnits) += row.units;
    Add(res.totals, row, false);
  }
  return res;
}

}  // namespace zano
