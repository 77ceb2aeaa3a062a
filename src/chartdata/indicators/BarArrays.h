#pragma once
// The views through which the indicator routines read the chart's bar arrays. Value
// arrays are single floats indexed by bar (the loader's open, high, low, close, or any
// other per-bar series). Reads past either end of an array give 0, as an empty bar does;
// a position below 0 is never read.
#include <cstddef>
#include <cstdint>
#include <span>

namespace zano {

using BarValues = std::span<const float>;

// A bar's value, 0 outside the array.
inline double BarAt(BarValues v, int i) {
  return (i >= 0 && static_cast<std::size_t>(i) < v.size()) ? static_cast<double>(v[static_cast<std::size_t>(i)]) : 0.0;
}

// The loader's double-float volume table, volume(field, bar, cell): field 0 the volume
// (出来高), 1..4 the trading breakdown (転売, 買戻, 新規売, 新規買); cell 0 the charted
// contract month, 1 all contract months. Held as strides so that any layout of the
// loader's arrays can be read without a copy.
struct VolumeTable {
  const double* data = nullptr;
  std::ptrdiff_t fieldStride = 0;
  std::ptrdiff_t barStride = 0;
  std::ptrdiff_t cellStride = 0;
  int fields = 0;
  int bars = 0;
  int cells = 0;

  double At(int field, int bar, int cell) const {
    if (data == nullptr || field < 0 || field >= fields || bar < 0 || bar >= bars || cell < 0 || cell >= cells)
      return 0.0;
    return data[field * fieldStride + bar * barStride + cell * cellStride];
  }
};

// A table laid out as [cell][bar][field], the fields of one bar side by side.
inline VolumeTable VolumeTableOf(const double* data, int fields, int bars, int cells) {
  return VolumeTable{data, 1, fields, static_cast<std::ptrdiff_t>(fields) * bars, fields, bars, cells};
}

// The line table of the 新値足, 鈎足 and 練行足 chart types: for each bar, `latest` holds
// the current line's latest value and `other` its other end.
struct LineTable {
  BarValues latest;
  BarValues other;
};

}  // namespace zano
