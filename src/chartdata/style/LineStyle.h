#pragma once
// What the chart and the scan share about drawing and showing indicator lines: the
// colour of each line, the display order of the indicators in their panel groups, and
// the value text of a readout or scan cell. Texts are CP932.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zano {

// Per indicator, the Palette16 index of each line (element k = line k; 一目均衡表's
// element 0 is the cloud colour, 0 meaning by direction).
using LineColorTable = std::array<std::int16_t, 8>;

struct LineColors {
  LineColorTable PriceLine{};  // indicator 6, the price lines
  LineColorTable Average{};    // 2, moving averages
  LineColorTable Ichimoku{};   // 9, 一目均衡表: 0 cloud, 1 先行1, 2 先行2, 3 遅行, 4 転換, 5 基準
  LineColorTable Rsi{};        // 1
  LineColorTable Kairi{};      // 8, 乖離率
  LineColorTable Sto{};        // 11, stochastics
  LineColorTable Rci{};        // 12
  LineColorTable PercentR{};   // 15
  LineColorTable Jikodama{};   // 16, 自己玉
  LineColorTable Psycho{};     // 17, psychological line
  LineColorTable Macd{};       // 27
};

// The program's line colours; the colour dialog may change them for the run.
LineColors& GrphColors();

// The frame's load: sets the start-up colour of every drawn line. Elements not named
// keep what they hold, so a colour the user changed in a table the frame does not set
// survives a second call.
void GrphStyleInit();

// Indicator words: bit 0x80 shown, the low 7 bits the place in the display order of the
// indicator's panel group (1 first, 0 none). The first set at 1..35, the second chart's
// at 61..95.
inline constexpr std::uint32_t kLineShown = 0x80;
inline constexpr int kLineIndicators = 35;
inline constexpr int kSecondSetOffset = 60;

// Re-orders the panel group of indicator i after its shown bit was set or cleared:
// a newly shown indicator goes to the front of its group, a hidden one leaves the order
// without a gap. The second set is used when setSelector and secondChart are both 1.
// groups(x) is the panel group of indicator x (the frame's IndexValue1: 1 price,
// 2 oscillator, 3 volume). Returns 1.
int LineOrderSet(int setSelector, int secondChart, int i, std::span<std::int32_t> words,
                 std::span<const int> groups);

// The value text of bar `bar`: the value formatted with the picture when first <= bar <=
// last, else the dash form, blanks one shorter than the picture followed by "-".
std::string GrphFormat(int bar, int first, int last, std::string_view picture, float value);

}  // namespace zano
