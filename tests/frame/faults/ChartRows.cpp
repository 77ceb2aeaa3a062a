#include "FaultTable.h"

namespace zano::test {

std::vector<FaultAction> ChartFaultRows() { return {}; }

}  // namespace zano::test
