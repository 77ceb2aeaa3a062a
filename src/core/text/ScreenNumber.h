#pragma once
// Numbers laid into picture templates for a person to read: screen cells, labels, printed
// lists. The pictures are those of NumberFormat.h.
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace zano
