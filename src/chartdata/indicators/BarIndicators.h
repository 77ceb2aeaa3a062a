#pragma once
// Technical indicators at one bar: what the chart's cursor readout and panels and the
// scan's rows show for a single bar. Each routine reads the bar arrays and its periods
// and keeps no state.
//
// Shared rules:
//   - "the N bars ending at i" are i - N + 1 .. i; a position below 0 is never read and
//     never counted, in sums, counts and comparisons alike;
//   - sums and ratios are worked in double and each result is rounded to a single float,
//     except where a routine names a single-precision running sum (the chart has always
//     drawn those values, and the scan must show the same digits);
//   - `first` is the oldest loaded bar (the loader's first data bar).
// Where these definitions differ from the textbook, the comment of the routine says so.
#include "indicators/BarArrays.h"

namespace zano {

// 九重罫線's average: the mean of the N values before bar i (i - N .. i - 1; the bar
// itself is left out, so the line stands one bar later than a plain SMA). 0 when N is 0
// or value(i - 1) is not positive; missing positions add nothing and the divisor stays N.
// Warm-up: first + N (valid up to the bar after the last, the next bar's reference).
float AverageCalc(int n, int i, BarValues values);

// 移動平均: the mean over the N bars ending at i of m = (O + H + L + C) / 4. The m are
// summed in a single-precision running sum. 0 when N is 0, when i < first + N - 1, or
// when any of the N means is not positive (the series counts such bars; the point value
// needs all N). Warm-up: first + N - 1.
float Average4Calc(int n, int i, int first, BarValues open, BarValues high, BarValues low, BarValues close);

// 乖離率 in per cent: (value(i) - mean) / mean x 100, the mean taken over the positive
// values of the N bars ending at i only (their count is the divisor); -100 when none is
// positive, 0 when N is 0. Warm-up: first + N - 1.
float KairiCalc(int n, int i, BarValues values);

// Psychological line in per cent: the share of the N bars ending at i that closed
// strictly higher than the bar before. The oldest bar of the first full window is
// compared with the empty bar before the data and counts as a rise, so the first valid
// bar is first + N. 0 when N is 0.
float PsychoCalc(int n, int i, BarValues values);

// %R in per cent, 0 .. 100 (Williams' %R negated): (HH - close) / (HH - LL) x 100 over
// the N bars ending at i (N of 0 or 1: the bar alone); a low of 0 counts. 0 when
// HH - LL, rounded to a single float, is 0. Warm-up: first + N - 1.
float PercentRCalc(int n, int i, BarValues high, BarValues low, BarValues close);

// RCI in per cent (-100 .. 100): 1 - 6 Σd² / (N (N² - 1)), d = price rank - date rank
// over the N bars ending at i (newest has date rank 1). Equal prices share the better
// rank (Spearman would give them their mean rank). Positions below 1 and non-positive
// values are invalid; 0 unless all N positions are valid, 0 for N of 0 or 1 (a single
// bar has no correlation). Warm-up: first + N - 1.
float RciCalc(int n, int i, BarValues values);

// 一目均衡表 at bar i with the lag and the short (N1), base (N2) and long (N3) periods.
struct IchimokuValues {
  float span1 = 0;   // 先行スパン1: mean of 転換線 and 基準線 at i - N2
  float span2 = 0;   // 先行スパン2: midpoint of the N3 bars ending at i - N2
  float lagging = 0; // 遅行スパン: close(i + lag - 1)
  float tenkan = 0;  // 転換線
  float kijun = 0;   // 基準線
};
// Fields the routine cannot fill keep what the caller put there: the spans before
// first + N2, the lagging close outside first .. the end of the arrays (past the last
// bar with data it reads an empty bar, 0: the lagging value has no meaning for the
// newest lag - 1 bars; see ValidBars). 転換線 and 基準線 are 0 at a bar with neither
// high nor low. Bars before first are left out of every window; the base and long
// windows continue the shorter ones (a period not longer than the one before adds no
// bars). A period below 1 counts as 1. Warm-up: 転換 first + N1 - 1, 基準 first + N2 - 1,
// 先行スパン1 first + 2 N2 - 1, 先行スパン2 first + N2 + N3 - 1 (spans to last + N2).
void IchimokuCalc(int lag, int n1, int n2, int n3, int first, int i, BarValues high, BarValues low,
                  BarValues close, IchimokuValues& out);

// 新値足's reversal price at bar i from the line table: after a rising previous line
// the lowest low of it and of the older lines back to the (N - 1)-th (at least one older
// line when there is one); after a falling one the higher end of the (N - 1)-th older
// line (the first older one when N <= 2), 0 when the bars run out first. 0 when there is
// no previous line. top and bottom: the larger and smaller end of the line at i.
float ShinneCalc(int n, int i, int first, const LineTable& t, float& top, float& bottom);

// 鈎足's and 練行足's reversal price: 1 % against the line at bar i (a rising line
// reverses 1 % below its top, any other 1 % above its bottom).
float KagiReverse(int i, const LineTable& t, float& higher, float& lower);
float RenkoReverse(int i, const LineTable& t, float& higher, float& lower);

// 売買比率 as a fraction: (転売 + 新規買) / (転売 + 買戻 + 新規売 + 新規買) of bar i in
// the cell (0 the charted month, 1 all months); 0 without volume or breakdown.
float BaibaiCalc(int cell, int i, const VolumeTable& volume);

// Volume ratio in per cent over the N bars ending at i: (up + unchanged / 2) /
// (down + unchanged / 2) x 100, each bar after first classed by its close against the
// bar before; 0 when the divisor is 0 or N is 0. Warm-up: first + N + 1.
float CalcVR(int cell, int n, int i, int first, BarValues close, const VolumeTable& volume);

}  // namespace zano
