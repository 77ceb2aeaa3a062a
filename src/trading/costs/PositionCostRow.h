#pragma once
// The cost run's row of a position window's trade: what both position windows (the open
// and the closed positions) hand the run alike. Each window then sets the kind the run
// values the row as, the price it is valued against, and the columns it passes in.
#include "costs/CostRuns.h"
#include "files/PositionSave.h"

namespace zano {

// The account, the product's ministry and option side (i2BUN, i2OPT), and the trade's
// code, dates, month, units and opening price.
CostRow PositionCostRow(const PositionEntry& pos, int ministry, int option);

}  // namespace zano
