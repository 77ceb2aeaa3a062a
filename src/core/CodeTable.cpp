/*
 * Reports 0 records without opening a file or calling `progress`.
 */
#include "CodeTable.h"

namespace zano {

int CodeTableLoad(bool, const std::function<void(int)>&) { return 0; }

}  // namespace zano
