#pragma once
// The frame's chart menus as the active chart sees them: which menu item switches which
// indicator, the ticks set from the chart's words when it is activated, and the first
// difference between the ticks and the chart that a click on an item leaves.
#include "redraw/GrphDraw.h"

#include <functional>
#include <string>
#include <vector>

namespace zano {

struct MenuIndicator {
  const char* item;  // the frame's item name
  int indicator;
};
// The items that switch an indicator, in the order they are compared.
const std::vector<MenuIndicator>& GrphMenuTable();

using MenuTickReader = std::function<bool(const std::string& item)>;
using MenuTickWriter = std::function<void(const std::string& item, bool ticked)>;

// Ticks the month item of the chart's month choice and every indicator item whose
// indicator is shown.
void MenuCheckSync(const ChartState& s, const MenuTickWriter& tick);

struct MenuChange {
  enum Kind { None, Month, Indicator } kind = None;
  int value = 0;      // the month choice, or the indicator
  bool shown = false; // the indicator's new state
};
// The first difference: the first ticked month item (of the n + 2 the chart lists) when
// it is not the month choice, else the first indicator item whose tick differs from the
// indicator's shown bit.
MenuChange GrphMenuDiff(const ChartState& s, const MenuTickReader& ticked);

}  // namespace zano
