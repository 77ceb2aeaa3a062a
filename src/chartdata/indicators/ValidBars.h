#pragma once
// The bars at which each indicator has a value: the one warm-up table that the scan's
// rows and the chart's readout use to choose between a value and the dash form. f is the
// first bar with data, last the last one; periods as the indicator's parameters. A
// period that gives no value yields an empty range.
namespace zano {

struct BarRange {
  int first = 0;
  int last = -1;
  bool Contains(int i) const { return i >= first && i <= last; }
  bool Empty() const { return first > last; }
};

enum class Indicator {
  NineLine,        // 九重 (AverageCalc), p1 = N: f + N .. last + 1
  Average4,        // 移動, p1 = N: f + N - 1
  Kairi,           // 乖離, p1 = N: f + N - 1
  PercentR,        // ％Ｒ, p1 = N: f + N - 1 (f for N of 0 or 1)
  Rci,             // RCI, p1 = N: f + N - 1 (N >= 2)
  Psycho,          // ｻｲｺﾛ, p1 = N: f + N (the first full window compares with an empty bar)
  Rsi,             // RSI, p1 = N: f + N + 1
  StoK,            // %K, p1 = N: f + N - 1, at least f + 1
  StoD,            // %D, p1 = N, p2 = M: f + N + M - 2 (N of 1 counts as 2)
  StoSD,           // SD, p1 = N, p2 = M, p3 = L: f + N + M + L - 3 (N of 1 counts as 2)
  Macd,            // MACD line, p1 = N1, p2 = N2: f + N2 (f + N1 - 1 when later)
  MacdSignal,      // signal, p1 = N1, p2 = N2, p3 = N3: the line's first bar + N3
  Vr,              // VR, p1 = N: f + N + 1
  IchimokuTenkan,  // 転換, p1 = N1: f + N1 - 1
  IchimokuKijun,   // 基準, p1 = N1, p2 = N2: f + max(N1, N2) - 1
  IchimokuSpan1,   // 先行スパン1, p1 = N1, p2 = N2: f + N2 + max(N1, N2) - 1 .. last + N2
  IchimokuSpan2,   // 先行スパン2, p1..p3 = N1..N3: f + N2 + max(N1, N2, N3) - 1 .. last + N2
  IchimokuLagging, // 遅行, p1 = lag: f (f + 1 for lag 0) .. last - lag + 1 (the
                   // newest lag - 1 bars would read empty bars)
  HeikinOpen,      // 平均足 open, p1 = N: f + N .. last + 1
  Obv,             // OBV: f .. last
};

BarRange ValidBars(Indicator indicator, int f, int last, int p1 = 0, int p2 = 0, int p3 = 0);

}  // namespace zano
