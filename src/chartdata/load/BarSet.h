#pragma once
// The bar arrays of one chart or scan window, which the price loader fills: per bar the
// date, contract month, open, high, low and close, the seven volume figures and the open
// interest of the charted month and of all months, and the closes of every listed month.
//
// Bars are stored from the top down: the newest at GrphBars - 55, each older bar one
// index lower, the oldest at BarFirst. The 54 indexes above the newest bar are left free
// for the time axis to run past it (future dates, the 一目 leading spans); index 0 is
// never a bar, so at most GrphBars - 55 bars are held.
#include "indicators/BarArrays.h"

#include <cstdint>
#include <vector>

namespace zano {

inline constexpr int kBarFigures = 7;     // volume figures 0 .. 6
inline constexpr int kBarCells = 2;       // 0 the charted month, 1 all months
inline constexpr int kBarMonthMax = 18;   // listed months 1 .. 18 (0 unused)
// Room the time axis keeps past the newest bar.
inline constexpr int kBarAxisRoom = 54;

struct BarSet {
  // The window's own sizes: the bars the arrays hold (the environment's MaxList when the
  // window loads) and the bars its chart area shows.
  int GrphBars = 0;
  int GrphBarsShown = 0;

  int BarFirst = 0;      // oldest bar loaded; GrphBars - 54 when none was
  int BarShowFirst = 0;  // first bar shown
  int BarLast = 0;       // newest bar: GrphBars - 55
  int BarAxisEnd = 0;    // last index of the time axis
  // The last load met a price file that is there but could not be read: the bars are
  // not the product's whole history, and the window says so.
  bool Unread = false;

  // Indexed by bar 0 .. GrphBars.
  std::vector<std::int32_t> BarDate;   // newest trading day of the bar, yyyymmdd
  std::vector<std::int32_t> BarMonth;  // month key yyyymm00 of the charted month
  std::vector<float> BarOpen, BarHigh, BarLow, BarClose;
  // [cell][bar][figure]: 0 出来高, 1 転売, 2 買戻, 3 新規売, 4 新規買, 5 自己売, 6 自己買.
  std::vector<double> BarVolume;
  // [cell][bar] 取組高. A month's count fits 32 bits; cell 1 sums every month's, which
  // need not.
  std::vector<std::int64_t> BarInterest;
  std::vector<float> BarMonthClose;       // [month 0 .. 18][bar]

  // Sizes every array for `bars` (GrphBars) and sets BarLast to the newest bar's index.
  // Keeps dates and months already held; zeroes everything else.
  void Dimension(int bars);
  // Zeroes every array but the dates and months (a new load).
  void Clear();

  int size() const { return GrphBars + 1; }
  double& Volume(int figure, int bar, int cell) {
    return BarVolume[(static_cast<std::size_t>(cell) * size() + bar) * kBarFigures + figure];
  }
  double Volume(int figure, int bar, int cell) const {
    return BarVolume[(static_cast<std::size_t>(cell) * size() + bar) * kBarFigures + figure];
  }
  std::int64_t& Interest(int bar, int cell) { return BarInterest[static_cast<std::size_t>(cell) * size() + bar]; }
  std::int64_t Interest(int bar, int cell) const {
    return BarInterest[static_cast<std::size_t>(cell) * size() + bar];
  }
  float& MonthClose(int month, int bar) { return BarMonthClose[static_cast<std::size_t>(month) * size() + bar]; }
  float MonthClose(int month, int bar) const {
    return BarMonthClose[static_cast<std::size_t>(month) * size() + bar];
  }
  // The volume table as the indicator routines read it.
  VolumeTable Volumes() const { return VolumeTableOf(BarVolume.data(), kBarFigures, size(), kBarCells); }
};

}  // namespace zano
