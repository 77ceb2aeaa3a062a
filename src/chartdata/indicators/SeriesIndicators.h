#pragma once
// Technical indicators over a range of bars in one pass, with running sums, for the
// chart's panels and the scan's series step. Each routine writes only the bars it
// names into the caller's per-bar array (one line of one indicator) and leaves every
// other cell as it was; callers clear their tables before a redraw. The range is
// first .. last, normally the loader's first and last bars with data. No routine reads
// past last or writes past the end of its output. See BarIndicators.h for the shared
// rules of precision and index.
#include "indicators/BarArrays.h"

#include <span>

namespace zano {

// 移動平均 of the four-price mean m = (O + H + L + C) / 4 over N bars, kept in a single-
// precision running sum (the chart's own digits); bars of any value count, 0 included.
// Seed: the plain sum of m over first .. first + N - 1. Warm-up: first + N - 1.
// A period of 0 writes nothing.
void Average4Series(int n, int first, int last, BarValues open, BarValues high, BarValues low, BarValues close,
                    std::span<float> out);

// RSI with Wilder's smoothing. Bars whose value is not positive are passed over and get
// nothing; each move is taken from the last positive value before the bar. The first
// positive bar after first only starts the series; the next N moves seed the averages
// with their plain mean (totals / N); after that each average becomes
// (average x (N - 1) + move) / N. The value is up / (up + down) x 100, 0 when both are 0.
// With every bar valid the first value stands at first + N + 1 (one bar later than
// TA-Lib or Tulip on the same closes). A period of 0 writes nothing.
void RsiSeries(int n, int first, int last, BarValues values, std::span<float> out);

// Volume ratio over a sliding window of N bars (as CalcVR), double sums of the cell's
// volume. Seed: the window first + 1 .. first + N. Written from first + N + 1 on.
void VrSeries(int cell, int n, int first, int last, BarValues close, const VolumeTable& volume,
              std::span<float> out);

// RCI (as RciCalc) with the price ranks of the window kept incrementally: O(N) per bar.
// The first window ends at first + N - 1. A bar whose value is not positive gets 0 and
// leaves the ranks as they are. A period of 0 writes nothing; a period of 1 writes 0.
void RciSeries(int n, int first, int last, BarValues values, std::span<float> out);

// Stochastics. %K over N bars: (close - LL) / (HH - LL) x 100, 0 when the range rounded
// to a single is 0; the window extremes are kept incrementally and recomputed (O(N))
// only when the bar leaving held them. %D = Σ(close - LL) / Σ(HH - LL) x 100 over M bars,
// SD the same ratio of those sums over L bars: ratios of sums (not SMAs of %K), the
// running sums single-precision. Bar first is never written. Warm-up: %K first + N - 1
// (first + 1 for N = 1), %D first + N + M - 2, SD first + N + M + L - 3. A period of 0
// writes nothing for its line and the lines built on it (M of 0: no %D and no SD).
void StoSeries(int n, int m, int l, int first, int last, BarValues high, BarValues low, BarValues close,
               std::span<float> percentD, std::span<float> percentK, std::span<float> slowD);

// MACD. Both outputs are cleared over first .. last. Each EMA starts at its N-th bar
// with the plain mean and then follows ema + α (value - ema), α = 2 / (N + 1) rounded to a
// single and the EMA held in singles (the chart's digits). The MACD line EMA1 - EMA2 is
// written from first + N2 on (later when N1 - 1 > N2: from the bar both EMAs exist).
// The signal is a plain N3-bar mean of the MACD row counted from first, the zero cells
// before the MACD line included (textbooks use an EMA): it starts low where the line
// starts high. Nothing more when N1 or N2 is 0 or the range is shorter than a period;
// no signal when N3 is 0.
void MacdSeries(int n1, int n2, int n3, int first, int last, BarValues close, std::span<float> macd,
                std::span<float> signal);

// 平均足's open: the open of bar i + 1 is (open(i) + k(i)) / 2, k(i) the N-bar mean of
// the four-price mean ending at i; the first open, at first + N, is the plain mean of
// the four-price means of first .. first + N - 1. Cells before first + N are set to 0.
// Written through last + 1 (the next bar's open). Nothing for N below 1.
void HeikinOpenSeries(int n, int first, int last, BarValues open, BarValues high, BarValues low, BarValues close,
                      std::span<float> out);

// On-balance volume from first: OBV(first) = volume(first); a higher close adds the
// bar's volume, a lower one subtracts it, an unchanged close moves by the volume in the
// last direction (0 before the first change). `volume` is the volume of each bar.
void ObvSeries(int first, int last, BarValues close, std::span<const double> volume, std::span<double> out);

}  // namespace zano
