#pragma once
// Numbers laid into picture templates for a person to read: screen cells, labels, printed
// lists. The pictures are those of NumberFormat.h.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// A value too wide for its picture is never cut into another number ("00" with -5 would
// read as a profit of 5): it is shown without its thousands grouping when that fits the
// width, else the whole field shows "*", as many as the picture has bytes, so the reader
// sees that it did not fit. A value that fits is laid out exactly as the Format routines
// lay it. Fixed-width file fields keep the Format routines and their cut.
std::string ScreenLong(std::string_view picture, std::int64_t value);
std::string ScreenSingle(std::string_view picture, float value);
std::string ScreenDouble(std::string_view picture, double value);
// A figure in a column that follows another one: the column's first cell stays blank, so
// a figure that would fill the whole field shows the overflow form in the cells after it
// instead of running into the figure before it.
std::string ScreenColumn(std::string_view picture, double value);

// Counts that share one unit (a scale's labels, the fields of a readout): in the smallest
// of no unit, 万 (10^4) and 億 (10^8) under which every one fits, sign included, the
// picture `picture`(i, scaled) names for count i (scaled: in 万 or 億), rounded as the
// pictures round. What fits no unit shows the overflow form in 億. `unit` gets "", "万"
// or "億" (CP932).
std::vector<std::string> ScreenCounts(const std::vector<double>& counts,
                                      const std::function<std::string_view(std::size_t i, bool scaled)>& picture,
                                      std::string& unit);

}  // namespace zano
