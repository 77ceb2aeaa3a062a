#pragma once
// A panel's reading of the chart's working words and period tables: word n's bit 7 + k
// selects line k of indicator n, whose period and period text stand in the days tables.
#include "redraw/GrphDraw.h"

#include <cstdint>
#include <string>

namespace zano {

inline std::uint32_t Word(const ChartState& s, int n) {
  return static_cast<std::uint32_t>(s.words[static_cast<std::size_t>(n)]);
}
inline bool LineOn(std::uint32_t word, int k) { return (word >> (7 + k)) & 1u; }
inline int Period(const ChartState& s, int k, int n) {
  return s.days.Number[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)];
}
inline const std::string& PeriodText(const ChartState& s, int k, int n) {
  return s.days.Text[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)];
}

// The MACD readout's two fields hold the price template whole (its sign and every digit),
// in narrow digits; the legend leaves each that room before what follows it.
inline constexpr int kMacdField = 8;

}  // namespace zano
