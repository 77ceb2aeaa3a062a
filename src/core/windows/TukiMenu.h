#pragma once
// The frame's contract-month menu (TukiMenuState, FormHelpers.h) as a walk over a
// product's months sets it: the chart's load and the contract-month list both show their
// months there.
#include "windows/FormHelpers.h"

#include <cstdint>
#include <vector>

namespace zano {

// The menu for `n` listed months (`months` 1 .. n, keys yyyymm00) with choice `choice`
// (0 当限, 1 .. n a month, n + 1 先限) checked: enabled with more than one month; 当限,
// then up to 15 months as "2007年3月限" (the menu has no room for more), then 先限. A
// chosen month past the 15 shown carries no check.
TukiMenuState TukiMenuOf(const std::vector<std::int32_t>& months, int n, int choice);
// That menu shown by the frame, when a frame has registered for it.
void TukiMenuShow(const std::vector<std::int32_t>& months, int n, int choice);

}  // namespace zano
