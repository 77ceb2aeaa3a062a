#include "FaultTable.h"

namespace zano::test {

std::vector<FaultAction> TradingFaultRows() { return {}; }

}  // namespace zano::test
