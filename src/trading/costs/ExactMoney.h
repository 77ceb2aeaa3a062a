#pragma once
// Rounding of exact money: the cost rules divide integer amounts by integer rates, and
// round the quotient either to the nearest integer (a half to the even neighbour) or
// down. Products of prices, units and multipliers are formed in 128 bits.
#include <cstdint>

namespace zano {

using WideMoney = __int128;

// num / den to the nearest integer, a half to the even neighbour; den > 0.
inline std::int64_t NearestDiv(WideMoney num, WideMoney den) {
  WideMoney q = num / den, r = num % den;
  if (r < 0) {
    r += den;
    --q;
  }
  if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
  return static_cast<std::int64_t>(q);
}

// floor(num / den); den > 0.
inline std::int64_t FloorDiv(WideMoney num, WideMoney den) {
  WideMoney q = num / den;
  if (num % den != 0 && num < 0) --q;
  return static_cast<std::int64_t>(q);
}

}  // namespace zano
