#include "FaultTable.h"

namespace zano::test {

std::vector<FaultAction> SettingsFaultRows() { return {}; }

}  // namespace zano::test
