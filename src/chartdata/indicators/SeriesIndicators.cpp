#include "indicators/SeriesIndicators.h"

#include "indicators/WindowExtremes.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zano {

namespace {

float ToSingle(double x) { return static_cast<float>(x); }

float FourPrice(int i, BarValues open, BarValues high, BarValues low, BarValues close) {
  return ToSingle((BarAt(open, i) + BarAt(high, i) + BarAt(low, i) + BarAt(close, i)) / 4.0);
}

void Put(std::span<float> out, int i, double value) {
  if (i >= 0 && static_cast<std::size_t>(i) < out.size()) out[static_cast<std::size_t>(i)] = ToSingle(value);
}

// v when keep is set, else +0, by masking its bits: the compiler turns a plain
// conditional into a branch, and this one would follow the market's coin tosses.
double KeptOrZero(double v, bool keep) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) & (std::uint64_t{0} - std::uint64_t{keep}));
}

// Bars per block of VolumeShares.
constexpr int kVolumeBlock = 128;

// The volume of bars from .. from + len - 1 by the move of the close against the bar
// before: shares[0] rises, [1] falls, [2] unchanged, each bar's volume in its own bucket
// and +0 in the other two. Every position read is inside the arrays.
void VolumeShares(const float* close, const double* volume, std::ptrdiff_t stride, int from, int len,
                 double (*shares)[kVolumeBlock]) {
  for (int k = 0; k < len; ++k) {
    const int j = from + k;
    const double c = close[j], p = close[j - 1];
    const double v = volume[j * stride];
    shares[0][k] = c > p ? v : 0.0;
    shares[1][k] = c > p || c == p ? 0.0 : v;
    shares[2][k] = c == p ? v : 0.0;
  }
}

}  // namespace

void Average4Series(int n, int first, int last, BarValues open, BarValues high, BarValues low, BarValues close,
                    std::span<float> out) {
  if (n <= 0 || first < 0 || first + n - 1 > last) return;
  float sum = 0;
  for (int j = first; j <= first + n - 1; ++j) sum += FourPrice(j, open, high, low, close);
  Put(out, first + n - 1, static_cast<double>(sum) / n);
  for (int i = first + n; i <= last; ++i) {
    sum -= FourPrice(i - n, open, high, low, close);
    sum += FourPrice(i, open, high, low, close);
    Put(out, i, static_cast<double>(sum) / n);
  }
}

void RsiSeries(int n, int first, int last, BarValues values, std::span<float> out) {
  if (n <= 0 || first < 0) return;
  // Bars past the array are empty, so never positive, and bars past the output get
  // nothing: the loop can stop at the end of either.
  const int end = std::min({last, static_cast<int>(values.size()) - 1, static_cast<int>(out.size()) - 1});
  const float* v = values.data();
  float* o = out.data();
  int i = first + 1;
  double previous = 0;
  for (; i <= end; ++i) {
    if (v[i] > 0) {
      previous = v[i];
      break;
    }
  }
  // The seed: the next N moves, summed (each move adds to one total only; adding the
  // other's 0 would leave it as it was, as no total is ever -0).
  double upAverage = 0, downAverage = 0;
  int count = 1;
  for (++i; i <= end && count <= n; ++i) {
    const double x = v[i];
    if (!(x > 0)) continue;
    if (x > previous)
      upAverage += x - previous;
    else
      downAverage += previous - x;
    previous = x;
    if (count++ < n) continue;
    upAverage /= n;
    downAverage /= n;
    const double both = upAverage + downAverage;
    o[i] = ToSingle(both != 0 ? upAverage / both * 100.0 : 0.0);
  }
  // Wilder's smoothing. Its two divisions per bar chain from bar to bar and set the
  // pace; rises and falls come at random, so the move is split without a branch.
  const double keep = n - 1, period = n;
  for (; i <= end; ++i) {
    const double x = v[i];
    if (!(x > 0)) continue;
    const bool rise = x > previous;
    const double up = KeptOrZero(x - previous, rise), down = KeptOrZero(previous - x, !rise);
    previous = x;
    upAverage = (upAverage * keep + up) / period;
    downAverage = (downAverage * keep + down) / period;
    const double both = upAverage + downAverage;
    o[i] = ToSingle(both != 0 ? upAverage / both * 100.0 : 0.0);
  }
}

void VrSeries(int cell, int n, int first, int last, BarValues close, const VolumeTable& volume,
              std::span<float> out) {
  if (n < 0 || first < 0) return;
  double sums[3] = {0, 0, 0};  // up, down, unchanged
  // Inside both arrays the close and the volume are read straight; past them as empty bars.
  const bool inside = last < static_cast<int>(close.size()) && last < volume.bars && cell >= 0 &&
                      cell < volume.cells && volume.fields > 0 && volume.data != nullptr;
  const double* vol = inside ? volume.data + cell * volume.cellStride : nullptr;
  auto volumeAt = [&](int j) { return inside ? vol[j * volume.barStride] : volume.At(0, j, cell); };
  auto bucket = [&](int j) {
    const double c = BarAt(close, j), p = BarAt(close, j - 1);
    return c == p ? 2 : (c > p ? 0 : 1);
  };
  for (int j = first + 1; j <= std::min(first + n, last); ++j) sums[bucket(j)] += volumeAt(j);
  int i = first + n + 1;
  if (inside && n > 0) {
    // The usual case, every bar inside. A close's move is a coin toss, so a branch on the
    // bucket would miss half the time, and sums indexed by bucket chain every bar through
    // memory. Instead each bar's volume is split into three shares, itself in its bucket
    // and +0 in the other two, a block of bars at a time in a loop that vectorises; the
    // sums then take all three shares of every bar. Adding or taking +0 leaves a sum as it
    // was (none here is ever -0), so each sum sees the same operations in the same order.
    const int end = std::min(last, static_cast<int>(out.size()) - 1);
    double up = sums[0], down = sums[1], same = sums[2];
    double in[3][kVolumeBlock], gone[3][kVolumeBlock];
    for (; i <= end; i += kVolumeBlock) {
      const int len = std::min(kVolumeBlock, end - i + 1);
      VolumeShares(close.data(), vol, volume.barStride, i, len, in);
      VolumeShares(close.data(), vol, volume.barStride, i - n, len, gone);  // after first, as i > first + n
      for (int k = 0; k < len; ++k) {
        up -= gone[0][k];
        down -= gone[1][k];
        same -= gone[2][k];
        up += in[0][k];
        down += in[1][k];
        same += in[2][k];
        const double d = down + same / 2.0;
        out[static_cast<std::size_t>(i + k)] = ToSingle(d != 0 ? (up + same / 2.0) / d * 100.0 : 0.0);
      }
    }
    return;
  }
  for (; i <= last; ++i) {
    const int leaving = i - n;
    if (leaving > first) sums[bucket(leaving)] -= volumeAt(leaving);
    sums[bucket(i)] += volumeAt(i);
    const double d = sums[1] + sums[2] / 2.0;
    Put(out, i, d != 0 ? (sums[0] + sums[2] / 2.0) / d * 100.0 : 0.0);
  }
}

void RciSeries(int n, int first, int last, BarValues values, std::span<float> out) {
  if (n <= 0 || first < 0 || first + n - 1 > last) return;
  if (n == 1) {
    for (int i = first; i <= last; ++i) Put(out, i, 0.0);
    return;
  }
  const double scale = 6.0 / (static_cast<double>(n) * (static_cast<double>(n) * n - 1.0));
  std::vector<int> rank(static_cast<std::size_t>(n), 0);  // by date position, 0 = newest
  const int a = first + n - 1;
  int valid = 0;
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    const double v = BarAt(values, a - k);
    if (a - k < 1 || !(v > 0)) continue;
    int r = 1;
    for (int j = 0; j < n; ++j)
      if (BarAt(values, a - j) > v) ++r;
    rank[static_cast<std::size_t>(k)] = r;
    ++valid;
    const double d = r - k - 1;
    sum += d * d;
  }
  Put(out, a, valid == n ? (1.0 - scale * sum) * 100.0 : 0.0);

  for (int i = first + n; i <= last; ++i) {
    const double v = BarAt(values, i);
    if (!(v > 0)) {
      Put(out, i, 0.0);
      continue;
    }
    const int leaving = rank[static_cast<std::size_t>(n - 1)];
    int newRank = 1;
    sum = 0;
    for (int k = n - 1; k >= 1; --k) {
      int r = rank[static_cast<std::size_t>(k - 1)];  // every bar becomes one day older
      if (leaving < r) --r;                            // the leaving bar ranked above it
      const double older = BarAt(values, i - k);
      if (older > v)
        ++newRank;
      else if (older < v)
        ++r;
      rank[static_cast<std::size_t>(k)] = r;
      const double d = r - k - 1;
      sum += d * d;
    }
    rank[0] = newRank;
    sum += static_cast<double>(newRank - 1) * (newRank - 1);
    ++valid;
    Put(out, i, valid < n ? 0.0 : (1.0 - scale * sum) * 100.0);
  }
}

void StoSeries(int n, int m, int l, int first, int last, BarValues high, BarValues low, BarValues close,
               std::span<float> percentD, std::span<float> percentK, std::span<float> slowD) {
  if (n <= 0 || first < 0 || last <= first) return;
  const bool withD = m > 0;
  const bool withSD = withD && l > 0;
  const std::size_t bars = static_cast<std::size_t>(last - first + 1);
  // By offset t = i - first: the numerator and range of %K, and the %D sums.
  std::vector<float> numer(bars, 0), range(bars, 0), sumA(bars, 0), sumB(bars, 0);
  double hh = BarAt(high, first), ll = BarAt(low, first);
  // With every bar inside the arrays and plain values, the window extremes come from one
  // pass each; they are the values the bar-by-bar scan below finds.
  const bool slide = last < static_cast<int>(std::min(high.size(), low.size())) &&
                     PlainValues(high.subspan(static_cast<std::size_t>(first)), last - first + 1) &&
                     PlainValues(low.subspan(static_cast<std::size_t>(first)), last - first + 1);
  const std::vector<float> highs = slide ? WindowExtremes<true>(high.data(), first, last).Of(n) : std::vector<float>();
  const std::vector<float> lows = slide ? WindowExtremes<false>(low.data(), first, last).Of(n) : std::vector<float>();
  float sa = 0, sb = 0, ta = 0, tb = 0;  // single-precision running sums
  for (int i = first + 1; i <= last; ++i) {
    const int t = i - first;
    if (slide) {
      hh = highs[static_cast<std::size_t>(t)];
      ll = lows[static_cast<std::size_t>(t)];
    } else if (t < n) {
      hh = std::max(hh, BarAt(high, i));
      ll = std::min(ll, BarAt(low, i));
    } else {
      const int gone = i - n;
      if (BarAt(high, gone) == hh) {
        hh = BarAt(high, i);
        for (int j = i - n + 1; j < i; ++j) hh = std::max(hh, BarAt(high, j));
      } else {
        hh = std::max(hh, BarAt(high, i));
      }
      if (BarAt(low, gone) == ll) {
        ll = BarAt(low, i);
        for (int j = i - n + 1; j < i; ++j) ll = std::min(ll, BarAt(low, j));
      } else {
        ll = std::min(ll, BarAt(low, i));
      }
    }
    if (t < n - 1) continue;
    const double r = hh - ll;
    const double c = BarAt(close, i);
    Put(percentK, i, ToSingle(r) == 0 ? 0.0 : (c - ll) / r * 100.0);
    const std::size_t ut = static_cast<std::size_t>(t);
    numer[ut] = ToSingle(c - ll);
    range[ut] = ToSingle(r);
    if (!withD) continue;

    if (t >= n + m - 1) {
      sa -= numer[ut - static_cast<std::size_t>(m)];
      sb -= range[ut - static_cast<std::size_t>(m)];
    }
    sa += numer[ut];
    sb += range[ut];
    if (t < n + m - 2) continue;
    Put(percentD, i, sb != 0 ? static_cast<double>(sa) / sb * 100.0 : 0.0);
    sumA[ut] = sa;
    sumB[ut] = sb;
    if (!withSD) continue;

    if (t >= n + m + l - 2) {
      ta -= sumA[ut - static_cast<std::size_t>(l)];
      tb -= sumB[ut - static_cast<std::size_t>(l)];
    }
    ta += sa;
    tb += sb;
    if (t < n + m + l - 3) continue;
    Put(slowD, i, tb != 0 ? static_cast<double>(ta) / tb * 100.0 : 0.0);
  }
}

void MacdSeries(int n1, int n2, int n3, int first, int last, BarValues close, std::span<float> macd,
                std::span<float> signal) {
  if (first < 0) return;
  // The cells of first .. last that exist in each output.
  auto clear = [&](std::span<float> out) {
    const int end = std::min(last, static_cast<int>(out.size()) - 1);
    if (first <= end) std::fill(out.begin() + first, out.begin() + end + 1, 0.0f);
  };
  clear(macd);
  clear(signal);
  if (n1 <= 0 || n2 <= 0 || last < first + n1 || last < first + n2) return;

  // Both EMAs in one pass, each seeded with the plain mean at its N-th bar; α and the
  // EMAs are singles. The two recurrences chain from bar to bar and set the pace, so the
  // bars after both seeds run in a loop of their own with nothing else in it.
  const float alpha1 = ToSingle(2.0 / (n1 + 1)), alpha2 = ToSingle(2.0 / (n2 + 1));
  const double a1 = alpha1, a2 = alpha2;
  const int start = first + std::max(n2, n1 - 1);
  const int macdEnd = std::min(last, static_cast<int>(macd.size()) - 1);
  float* m = macd.data();
  double seed1 = 0, seed2 = 0;
  float e1 = 0, e2 = 0;
  const int seeded = first + std::max(n1, n2);  // the first bar where both EMAs recur
  for (int i = first; i < seeded; ++i) {
    const double c = BarAt(close, i);
    const int t = i - first;
    if (t < n1) {
      seed1 += c;
      if (t == n1 - 1) e1 = ToSingle(seed1 / n1);
    } else {
      e1 = ToSingle(e1 + a1 * (c - e1));
    }
    if (t < n2) {
      seed2 += c;
      if (t == n2 - 1) e2 = ToSingle(seed2 / n2);
    } else {
      e2 = ToSingle(e2 + a2 * (c - e2));
    }
    if (i >= start && i <= macdEnd) m[i] = ToSingle(static_cast<double>(e1) - e2);
  }
  auto row = [&](int i) { return (i >= start && i <= macdEnd) ? static_cast<double>(m[i]) : 0.0; };
  const bool withSignal = n3 > 0 && last >= first + n3 - 1;
  const int signalEnd = std::min(last, static_cast<int>(signal.size()) - 1);
  float* g = signal.data();
  double s = 0;
  auto signalAt = [&](int i) {
    s += row(i) - row(i - n3);
    if (i <= signalEnd) g[i] = ToSingle(s / n3);
  };
  // The signal's own chain is short; it runs in the loop of the EMAs, in the time their
  // chains leave free, once its seed (the first N3 rows) is complete.
  const bool alongside = withSignal && first + n3 - 1 < seeded;
  if (alongside) {
    for (int j = first; j <= first + n3 - 1; ++j) s += row(j);
    if (first + n3 - 1 <= signalEnd) g[first + n3 - 1] = ToSingle(s / n3);
    for (int i = first + n3; i < seeded; ++i) signalAt(i);
  }
  auto step = [&](int i, double c) {
    e1 = ToSingle(e1 + a1 * (c - e1));
    e2 = ToSingle(e2 + a2 * (c - e2));
    if (i <= macdEnd) m[i] = ToSingle(static_cast<double>(e1) - e2);
    if (alongside) signalAt(i);
  };
  // Bars past the closes are empty (0).
  const int closeEnd = std::min(last, static_cast<int>(close.size()) - 1);
  const float* cl = close.data();
  int i = seeded;
  if (alongside) {
    // Every cell inside the closes and both outputs, and the MACD row at i is the value
    // just worked (i is past start): nothing in the loop but the chains.
    const double period = n3;
    for (const int end = std::min({closeEnd, macdEnd, signalEnd}); i <= end; ++i) {
      const double c = cl[i];
      e1 = ToSingle(e1 + a1 * (c - e1));
      e2 = ToSingle(e2 + a2 * (c - e2));
      const float value = ToSingle(static_cast<double>(e1) - e2);
      m[i] = value;
      s += static_cast<double>(value) - row(i - n3);
      g[i] = ToSingle(s / period);
    }
  }
  for (; i <= closeEnd; ++i) step(i, cl[i]);
  for (; i <= last; ++i) step(i, 0.0);

  if (!withSignal || alongside) return;
  for (int j = first; j <= first + n3 - 1; ++j) s += row(j);
  if (first + n3 - 1 <= signalEnd) g[first + n3 - 1] = ToSingle(s / n3);
  for (int k = first + n3; k <= signalEnd; ++k) signalAt(k);
}

void HeikinOpenSeries(int n, int first, int last, BarValues open, BarValues high, BarValues low, BarValues close,
                      std::span<float> out) {
  if (n < 1 || first < 0) return;
  for (int i = 0; i < first + n; ++i) Put(out, i, 0.0);
  if (first + n - 1 > last) return;
  double s = 0;
  for (int j = first; j <= first + n - 1; ++j) s += FourPrice(j, open, high, low, close);
  double o = ToSingle(s / n);
  Put(out, first + n, o);
  for (int i = first + n; i <= last; ++i) {
    s += static_cast<double>(FourPrice(i, open, high, low, close)) - FourPrice(i - n, open, high, low, close);
    o = ToSingle((o + s / n) / 2.0);
    Put(out, i + 1, o);
  }
}

void ObvSeries(int first, int last, BarValues close, std::span<const double> volume, std::span<double> out) {
  if (first < 0) return;
  auto vol = [&](int i) { return static_cast<std::size_t>(i) < volume.size() ? volume[static_cast<std::size_t>(i)] : 0.0; };
  auto put = [&](int i, double v) {
    if (static_cast<std::size_t>(i) < out.size()) out[static_cast<std::size_t>(i)] = v;
  };
  double obv = vol(first);
  int direction = 0;
  if (first <= last) put(first, obv);
  for (int i = first + 1; i <= last; ++i) {
    const double c = BarAt(close, i), p = BarAt(close, i - 1);
    if (c > p) {
      obv += vol(i);
      direction = 1;
    } else if (c < p) {
      obv -= vol(i);
      direction = -1;
    } else {
      obv += vol(i) * direction;
    }
    put(i, obv);
  }
}

}  // namespace zano
