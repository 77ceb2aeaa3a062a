// The cost run's row of a position window's trade.
#include "costs/PositionCostRow.h"

namespace zano {

CostRow PositionCostRow(const PositionEntry& pos, int ministry, int option) {
  const Trade& t = pos.trade;
  return {.account = pos.account,
          .ministry = ministry,
          .option = option != 0,
          .code = t.code,
          .open = t.open,
          .close = t.close,
          .month = t.month,
          .units = t.units,
          .a = t.openPrice};
}

}  // namespace zano
