/*
 * Maps an indicator and its periods to the inclusive range of bars that hold a value, by
 * arithmetic on the first and last data bars alone. Periods that can give no value share one empty
 * range, and a history shorter than the warm-up comes out empty too, because first then passes
 * last. The result is not cut to the size of the arrays.
 */
#include "indicators/ValidBars.h"

#include <algorithm>

namespace zano {

BarRange ValidBars(Indicator indicator, int f, int last, int p1, int p2, int p3) {
  constexpr BarRange none{0, -1};
  switch (indicator) {
    case Indicator::NineLine:
      return p1 > 0 ? BarRange{f + p1, last + 1} : none;
    case Indicator::Average4:
    case Indicator::Kairi:
      return p1 > 0 ? BarRange{f + p1 - 1, last} : none;
    case Indicator::PercentR:  // a period of 0 or 1 uses the bar alone
      return BarRange{f + std::max(p1, 1) - 1, last};
    case Indicator::Rci:
      return p1 > 1 ? BarRange{f + p1 - 1, last} : none;
    case Indicator::Psycho:
      return p1 > 0 ? BarRange{f + p1, last} : none;
    case Indicator::Rsi:
    case Indicator::Vr:
      return p1 > 0 ? BarRange{f + p1 + 1, last} : none;
    case Indicator::StoK:
      return p1 > 0 ? BarRange{f + std::max(p1, 2) - 1, last} : none;
    case Indicator::StoD:
      return p1 > 0 && p2 > 0 ? BarRange{f + std::max(p1, 2) + p2 - 2, last} : none;
    case Indicator::StoSD:
      return p1 > 0 && p2 > 0 && p3 > 0 ? BarRange{f + std::max(p1, 2) + p2 + p3 - 3, last} : none;
    case Indicator::Macd:
      // With p1 = 12 and p2 = 26 the first bar is f + 26; with p1 = 30 it is f + 29, as p1 - 1 is
      // then later.
      return p1 > 0 && p2 > 0 ? BarRange{f + std::max(p2, p1 - 1), last} : none;
    case Indicator::MacdSignal:
      return p1 > 0 && p2 > 0 && p3 > 0 ? BarRange{f + std::max(p2, p1 - 1) + p3, last} : none;
    case Indicator::IchimokuTenkan:
      return BarRange{f + std::max(p1, 1) - 1, last};
    case Indicator::IchimokuKijun:
      return BarRange{f + std::max({p1, p2, 1}) - 1, last};
    case Indicator::IchimokuSpan1: {
      const int n2 = std::max(p2, 1);
      // p2 also shifts both ends ahead: periods 9 and 26 give f + 51 .. last + 26.
      return BarRange{f + n2 + std::max(p1, n2) - 1, last + n2};
    }
    case Indicator::IchimokuSpan2: {
      const int n2 = std::max(p2, 1);
      return BarRange{f + n2 + std::max({p1, n2, p3}) - 1, last + n2};
    }
    case Indicator::IchimokuLagging:
      // A lag of 26 gives f .. last - 25; a lag of 0 moves the start to f + 1.
      return BarRange{std::max(f, f - p1 + 1), last - p1 + 1};
    case Indicator::HeikinOpen:
      return p1 > 0 ? BarRange{f + p1, last + 1} : none;
    case Indicator::Obv:
      return BarRange{f, last};
  }
  return none;
}

}  // namespace zano
