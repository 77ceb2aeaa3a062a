/*
 * Holds the one colour table that the chart lines share, keeps the display order of a panel group
 * as ranks in the low seven bits of the indicator words, and formats readout values. GrphStyleInit
 * fills the table GrphColors returns, while the ordering and formatting functions keep no state
 * and work on their arguments alone.
 */
#include "style/LineStyle.h"

#include "text/NumberFormat.h"

namespace zano {

LineColors& GrphColors() {
  static LineColors colors;
  return colors;
}

void GrphStyleInit() {
  LineColors& c = GrphColors();
  c.PriceLine[1] = 4;
  c.PriceLine[2] = 4;
  c.Average[1] = 3;
  c.Average[2] = 3;
  c.Average[3] = 3;
  c.Ichimoku[0] = 0;
  c.Ichimoku[1] = 1;
  c.Ichimoku[2] = 5;
  c.Ichimoku[3] = 5;
  c.Ichimoku[4] = 6;
  c.Ichimoku[5] = 6;
  c.Rsi[1] = 4;
  c.Rsi[2] = 4;
  c.Kairi[1] = 3;
  c.Kairi[2] = 3;
  c.Sto[1] = 1;
  c.Sto[2] = 1;
  c.Sto[3] = 4;
  c.Rci[1] = 5;
  c.Rci[2] = 5;
  c.PercentR[1] = 5;
  c.PercentR[2] = 5;
  c.Jikodama[1] = 3;
  c.Jikodama[2] = 2;
  c.Psycho[1] = 6;
  c.Psycho[2] = 6;
  c.Macd[1] = 1;
  c.Macd[2] = 4;
}

int LineOrderSet(int setSelector, int secondChart, int i, std::span<std::int32_t> words,
                 std::span<const int> groups) {
  const int offset = (setSelector == 1 && secondChart == 1) ? kSecondSetOffset : 0;
  // Called with i before i is range-checked: a negative sum turns into a huge unsigned index and
  // gives null.
  auto wordOf = [&](int x) -> std::int32_t* {
    const std::size_t at = static_cast<std::size_t>(offset + x);
    return at < words.size() ? &words[at] : nullptr;
  };
  auto groupOf = [&](int x) { return static_cast<std::size_t>(x) < groups.size() ? groups[static_cast<std::size_t>(x)] : 0; };
  std::int32_t* wi = wordOf(i);
  if (i < 1 || i > kLineIndicators || wi == nullptr) return 1;
  const int order = *wi & 0x7F;
  const int group = groupOf(i);

  if (*wi & kLineShown) {
    if (order == 1) return 1;
    for (int x = 1; x <= kLineIndicators; ++x) {
      std::int32_t* wx = wordOf(x);
      if (wx == nullptr || groupOf(x) != group) continue;
      const int ox = *wx & 0x7F;
      // Only ranks ahead of the old place move. With ranks 1, 2, 3 and the third newly shown, 1
      // and 2 become 2 and 3, and it then takes 1.
      if (ox != 0 && (order == 0 || ox < order)) *wx += 1;
    }
    *wi = (*wi & ~0xFF) | 0x81;
  } else {
    if (order == 0) return 1;
    for (int x = 1; x <= kLineIndicators; ++x) {
      std::int32_t* wx = wordOf(x);
      if (wx == nullptr || groupOf(x) != group) continue;
      if ((*wx & 0x7F) > order) *wx -= 1;
    }
    *wi &= ~0xFF;
  }
  return 1;
}

std::string GrphFormat(int bar, int first, int last, std::string_view picture, float value) {
  if (bar < first || bar > last) {
    // An empty picture gives "-" alone; its size minus one would wrap round.
    std::string dash(picture.empty() ? 0 : picture.size() - 1, ' ');
    return dash + "-";
  }
  return FormatSingle(picture, value);
}

}  // namespace zano
