#pragma once
// The cost run's row of a position window's trade: what both position windows (the open
// and the closed positions) hand the run alike, and the run's columns they take back.
// Each window sets the kind the run values the row as, the price it is valued against,
// and the columns it passes in.
#include "costs/CostRuns.h"
#include "files/PositionSave.h"

namespace zano {

// The account, the product's ministry and option side (i2BUN, i2OPT), and the trade's
// code, dates, month, units and opening price.
CostRow PositionCostRow(const PositionEntry& pos, int ministry, int option);

// The run's cost columns into a window's entry (GoodEntry, HistEntry); the net stays the
// window's own affair (the closed positions keep the stored one).
template <typename Entry>
void TakeCostColumns(Entry& e, const CostRow& r) {
  e.margin = r.margin;
  e.diff = r.diff;
  e.commission = r.commission;
  e.transTax = r.transTax;
  e.consTax = r.consTax;
}

}  // namespace zano
