#pragma once
// Sliding window extremes of the bar arrays for the range and series routines: the
// largest or smallest value of every window of a length, equal to a bar-by-bar scan of
// the window whenever the values are plain numbers.
#include "indicators/BarArrays.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zano {

// Whether every value of v[0 .. count - 1] is a number and none is -0: then the largest
// and smallest of a window are the same values whichever order the window is read in.
inline bool PlainValues(BarValues v, int count) {
  // Read as bits, with no early way out, in a loop that vectorises.
  std::uint32_t odd = 0;
  for (int j = 0; j < count; ++j) {
    const std::uint32_t x = std::bit_cast<std::uint32_t>(v[static_cast<std::size_t>(j)]);
    odd |= (x == 0x80000000u ? 1u : 0u) | ((x & 0x7FFFFFFFu) > 0x7F800000u ? 1u : 0u);  // -0, NaN
  }
  return odd == 0;
}

// Sliding extremes of a[base .. hi]: Of(w)[k] is the largest (Max) or smallest of
// a[max(base + k - w + 1, base) .. base + k]. Level j holds the extreme of the 2^j values
// ending at each position (fewer at the start), each level made from the one below in a
// pass that vectorises; a window of w is the extreme of the largest level not longer
// than w taken at its end and at its start. Windows of several lengths over the same
// values share the levels.
template <bool Max>
class WindowExtremes {
 public:
  WindowExtremes(const float* a, int base, int hi) : values_(a + base), count_(std::max(hi - base + 1, 0)) {}

  std::vector<float> Of(int w) {
    w = std::max(w, 1);
    std::size_t level = 0;
    while ((std::size_t{2} << level) <= static_cast<std::size_t>(w)) ++level;
    while (levels_.size() < level) {
      const std::size_t step = std::size_t{1} << levels_.size();
      const float* below = levels_.empty() ? values_ : levels_.back().data();
      std::vector<float> next(below, below + count_);
      for (std::size_t j = step; j < next.size(); ++j) next[j] = Pick(below[j], below[j - step]);
      levels_.push_back(std::move(next));
    }
    const float* v = level == 0 ? values_ : levels_[level - 1].data();
    const std::size_t shift = static_cast<std::size_t>(w) - (std::size_t{1} << level);
    std::vector<float> out(v, v + count_);  // a window cut by the start lies inside one level's
    for (std::size_t j = shift; j < out.size(); ++j) out[j] = Pick(v[j], v[j - shift]);
    return out;
  }

 private:
  static float Pick(float x, float y) { return Max ? std::max(x, y) : std::min(x, y); }

  const float* values_;
  std::size_t count_;
  std::vector<std::vector<float>> levels_;  // levels 1, 2, ...; level 0 is the values
};

}  // namespace zano
