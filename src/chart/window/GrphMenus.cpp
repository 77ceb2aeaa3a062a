// The frame's chart menus and the active chart.
#include "window/GrphMenus.h"

namespace zano {

const std::vector<MenuIndicator>& GrphMenuTable() {
  static const std::vector<MenuIndicator> table = {
      {"MenuLine1_0", 6},   {"MenuLine1_1", 4},   {"MenuLine1_2", 23},  {"MenuLine13_0", 24}, {"MenuLine13_1", 25},
      {"MenuLine15_0", 19}, {"MenuLine15_1", 20}, {"MenuLine17_0", 33}, {"MenuLine17_1", 34}, {"MenuLine1_8", 2},
      {"MenuLine1_10", 26}, {"MenuLine1_11", 5},  {"MenuLine1_12", 7},  {"MenuLine1_13", 16}, {"MenuLine21_0", 18},
      {"MenuLine21_1", 31}, {"MenuLine21_2", 13}, {"MenuLine21_3", 30}, {"MenuLine21_5", 9},  {"MenuLine21_7", 3},
      {"MenuLine22_1", 1},  {"MenuLine22_2", 15}, {"MenuLine22_3", 17}, {"MenuLine22_4", 11}, {"MenuLine22_6", 12},
      {"MenuLine22_7", 27}, {"MenuLine22_8", 8},  {"MenuLine23_1", 28}, {"MenuLine23_3", 29}, {"MenuLine23_4", 10},
      {"MenuLine23_5", 32}, {"MenuLine24_0", 22}, {"MenuLine24_3", 21}, {"MenuLine24_4", 35},
  };
  return table;
}

namespace {
// Used for both writing and reading the ticks, so the two always address the same item.
std::string MonthItem(int k) { return "MenuGrphTuki_" + std::to_string(k); }
}  // namespace

void MenuCheckSync(const ChartState& s, const MenuTickWriter& tick) {
  if (!tick) return;
  // Writes all 17 month items, so an old tick is cleared as the new one is set. A choice above 16
  // leaves none ticked.
  for (int k = 0; k <= 16; ++k) tick(MonthItem(k), k == s.Choice());
  for (const MenuIndicator& m : GrphMenuTable()) tick(m.item, s.Shown(m.indicator));
}

MenuChange GrphMenuDiff(const ChartState& s, const MenuTickReader& ticked) {
  MenuChange c;
  if (!ticked) return c;
  // Items 0 to count + 1 are looked at, at most 17: with 3 months, items 0 to 4.
  const int listed = std::min(17, s.count + 2);
  for (int k = 0; k < listed; ++k) {
    if (!ticked(MonthItem(k))) continue;
    // A month change is returned at once, so an indicator difference present at the same time is
    // not reported by this call. A tick on the current choice ends the month search and the
    // indicators follow.
    if (k != s.Choice()) {
      c.kind = MenuChange::Month;
      c.value = k;
      return c;
    }
    break;
  }
  for (const MenuIndicator& m : GrphMenuTable()) {
    const bool on = ticked(m.item);
    // Compares against the chart, not an earlier set of ticks, so MenuCheckSync must have set them
    // for this chart first.
    if (on != s.Shown(m.indicator)) {
      c.kind = MenuChange::Indicator;
      c.value = m.indicator;
      c.shown = on;
      return c;
    }
  }
  return c;
}

}  // namespace zano
