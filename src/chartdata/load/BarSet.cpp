// Sizing and clearing the bar arrays of a window.
#include "load/BarSet.h"

#include <algorithm>

namespace zano {

void BarSet::Dimension(int bars) {
  // At least 56, which puts BarLast at 1, since index 0 is never a bar.
  GrphBars = std::max(bars, kBarAxisRoom + 2);
  const auto n = static_cast<std::size_t>(size());
  BarDate.resize(n, 0);
  BarMonth.resize(n, 0);
  BarLast = GrphBars - kBarAxisRoom - 1;
  Clear();
}

void BarSet::Clear() {
  const auto n = static_cast<std::size_t>(size());
  // Resized rather than assigned, so dates and months already held survive; only added elements
  // become 0.
  BarDate.resize(n, 0);
  BarMonth.resize(n, 0);
  BarOpen.assign(n, 0);
  BarHigh.assign(n, 0);
  BarLow.assign(n, 0);
  BarClose.assign(n, 0);
  BarVolume.assign(n * kBarFigures * kBarCells, 0);
  BarInterest.assign(n * kBarCells, 0);
  BarMonthClose.assign(n * (kBarMonthMax + 1), 0);
}

}  // namespace zano
