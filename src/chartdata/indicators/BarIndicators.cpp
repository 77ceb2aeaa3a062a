#include "indicators/BarIndicators.h"

#include <algorithm>
#include <cstdint>

namespace zano {

namespace {

float ToSingle(double x) { return static_cast<float>(x); }

// The four-price mean of a bar as the chart stores it: worked in double, kept as a single.
float FourPrice(int i, BarValues open, BarValues high, BarValues low, BarValues close) {
  return ToSingle((BarAt(open, i) + BarAt(high, i) + BarAt(low, i) + BarAt(close, i)) / 4.0);
}

bool Inside(int i, BarValues a, BarValues b, BarValues c, BarValues d) {
  const std::size_t u = static_cast<std::size_t>(i);
  return i >= 0 && u < a.size() && u < b.size() && u < c.size() && u < d.size();
}

}  // namespace

float AverageCalc(int n, int i, BarValues values) {
  if (n <= 0 || i - 1 < 0 || BarAt(values, i - 1) <= 0) return 0;
  double sum = 0;
  const int to = std::max(i - n, 0);
  if (static_cast<std::size_t>(i - 1) < values.size()) {
    const float* v = values.data();
    for (int j = i - 1; j >= to; --j) sum += v[j];
  } else {
    for (int j = i - 1; j >= to; --j) sum += BarAt(values, j);
  }
  return ToSingle(sum / n);
}

float Average4Calc(int n, int i, int first, BarValues open, BarValues high, BarValues low, BarValues close) {
  if (n <= 0 || i < first + n - 1 || i - n + 1 < 0) return 0;
  float sum = 0;  // single precision, as the chart's series keeps it
  bool allPositive = true;
  if (Inside(i, open, high, low, close)) {
    // The means are worked a block at a time in a loop that vectorises; only the single
    // sum, whose every step rounds, has to go bar by bar.
    constexpr int kBlock = 64;
    float means[kBlock];
    for (int from = i - n + 1; from <= i; from += kBlock) {
      const int len = std::min(kBlock, i - from + 1);
      const float *o = open.data() + from, *h = high.data() + from, *l = low.data() + from, *c = close.data() + from;
      int notPositive = 0;
      for (int k = 0; k < len; ++k) {
        means[k] = ToSingle((static_cast<double>(o[k]) + h[k] + l[k] + c[k]) / 4.0);
        notPositive += means[k] <= 0 ? 1 : 0;
      }
      if (notPositive != 0) allPositive = false;
      for (int k = 0; k < len; ++k) sum += means[k];
    }
  } else {
    for (int j = i - n + 1; j <= i; ++j) {
      const float m = FourPrice(j, open, high, low, close);
      if (m <= 0) allPositive = false;
      sum += m;
    }
  }
  return allPositive ? ToSingle(static_cast<double>(sum) / n) : 0.0f;
}

float KairiCalc(int n, int i, BarValues values) {
  if (n <= 0) return 0;
  double sum = 0;
  int count = 0;
  const int from = std::max(0, i - n + 1);
  if (static_cast<std::size_t>(i) < values.size()) {
    const float* w = values.data();
    for (int j = from; j <= i; ++j) {
      const double v = w[j];
      const bool positive = v > 0;
      sum += positive ? v : 0.0;  // +0 leaves the sum (never -0) as it was
      count += positive ? 1 : 0;
    }
  } else {
    for (int j = from; j <= i; ++j) {
      const double v = BarAt(values, j);
      if (v > 0) {
        sum += v;
        ++count;
      }
    }
  }
  if (count == 0) return -100;
  const double mean = sum / count;
  return ToSingle((BarAt(values, i) - mean) / mean * 100.0);
}

float PsychoCalc(int n, int i, BarValues values) {
  if (n <= 0) return 0;
  int rises = 0;
  const int from = std::max(1, i - n + 1);
  if (static_cast<std::size_t>(i) < values.size()) {
    // Rises and falls alternate at random in prices, so a branch per bar would miss half
    // the time; the count is summed instead.
    const float* v = values.data();
    for (int j = from; j <= i; ++j) rises += v[j] > v[j - 1] ? 1 : 0;
  } else {
    for (int j = from; j <= i; ++j) rises += BarAt(values, j) > BarAt(values, j - 1) ? 1 : 0;
  }
  return ToSingle(static_cast<double>(rises) / n * 100.0);
}

float PercentRCalc(int n, int i, BarValues high, BarValues low, BarValues close) {
  double hh = BarAt(high, i);
  double ll = BarAt(low, i);
  const int to = std::max(i - (n - 1), 0);
  if (static_cast<std::size_t>(i) < high.size() && static_cast<std::size_t>(i) < low.size()) {
    // The extremes of floats are floats: kept as such, with the same comparisons.
    const float *h = high.data(), *l = low.data();
    float fh = h[i], fl = l[i];
    for (int j = i - 1; j >= to; --j) {
      fh = std::max(fh, h[j]);
      fl = std::min(fl, l[j]);
    }
    hh = fh, ll = fl;
  } else {
    for (int j = i - 1; j >= to; --j) {
      hh = std::max(hh, BarAt(high, j));
      ll = std::min(ll, BarAt(low, j));
    }
  }
  if (ToSingle(hh - ll) == 0) return 0;
  return ToSingle((hh - BarAt(close, i)) / (hh - ll) * 100.0);
}

float RciCalc(int n, int i, BarValues values) {
  // One bar has no rank correlation (the formula would be 0 / 0).
  if (n <= 1 || i - n + 1 < 1 || static_cast<std::size_t>(i) >= values.size()) return 0;
  // The window oldest first; every position is inside the array from here on.
  const float* w = values.data() + (i - n + 1);
  int positive = 0;
  for (int k = 0; k < n; ++k) positive += w[k] > 0 ? 1 : 0;
  if (positive != n) return 0;

  // A price rank is 1 + the number of prices in the window strictly above it, so ties
  // share the better rank. The scan asks this of every bar, so the counts run over plain
  // floats with no branch on the prices, in loops that vectorise.
  std::int64_t sum = 0;  // Σd² is an integer: summed exactly, as the double sum was
  if (n < 16) {
    // A short window: one count per bar.
    for (int p = 0; p < n; ++p) {
      const float v = w[p];
      int above = 0;
      for (int k = 0; k < n; ++k) above += w[k] > v ? 1 : 0;
      const std::int64_t d = 1 + above - (n - p);  // date rank n - position: the newest is 1
      sum += d * d;
    }
  } else {
    // A longer one: the ranks of four bars at a time in one pass over the window, which
    // shares each load among the four. The last group repeats the newest price and
    // drops the extra counts. A window of up to kPadded bars is copied and padded with
    // zeros, never above a valid price, so that the pass has no odd bars at its end.
    constexpr int kPadded = 64;
    float padded[kPadded];
    const bool copy = n <= kPadded;
    const int span = copy ? (n + 3) / 4 * 4 : n;
    if (copy) {
      for (int k = 0; k < n; ++k) padded[k] = w[k];
      for (int k = n; k < span; ++k) padded[k] = 0;
    }
    const float* x = copy ? padded : w;
    for (int b = 0; b < n; b += 4) {
      const float g0 = w[b], g1 = w[std::min(b + 1, n - 1)], g2 = w[std::min(b + 2, n - 1)],
                  g3 = w[std::min(b + 3, n - 1)];
      int a0 = 0, a1 = 0, a2 = 0, a3 = 0;
      for (int k = 0; k < span; ++k) {
        const float v = x[k];
        a0 += v > g0 ? 1 : 0;
        a1 += v > g1 ? 1 : 0;
        a2 += v > g2 ? 1 : 0;
        a3 += v > g3 ? 1 : 0;
      }
      const int above[4] = {a0, a1, a2, a3};
      for (int p = 0; p < 4 && b + p < n; ++p) {
        const std::int64_t d = 1 + above[p] - (n - b - p);
        sum += d * d;
      }
    }
  }
  const double nn = n;
  return ToSingle((1.0 - 6.0 * static_cast<double>(sum) / (nn * (nn * nn - 1.0))) * 100.0);
}

void IchimokuCalc(int lag, int n1, int n2, int n3, int first, int i, BarValues high, BarValues low,
                  BarValues close, IchimokuValues& out) {
  n1 = std::max(n1, 1);
  n2 = std::max(n2, 1);
  n3 = std::max(n3, 1);
  const int floor = std::max(first, 0);
  // Extremes over bars from..to (to older), continuing hh / ll; bars below first skipped.
  auto extend = [&](int from, int to, double& hh, double& ll) {
    to = std::max(to, floor);
    if (from < to) return;
    if (static_cast<std::size_t>(from) < high.size() && static_cast<std::size_t>(from) < low.size()) {
      float h = static_cast<float>(hh), l = static_cast<float>(ll);  // hh, ll hold floats
      for (int j = to; j <= from; ++j) {
        h = std::max(h, high[static_cast<std::size_t>(j)]);
        l = std::min(l, low[static_cast<std::size_t>(j)]);
      }
      hh = h, ll = l;
      return;
    }
    for (int j = from; j >= to; --j) {
      hh = std::max(hh, BarAt(high, j));
      ll = std::min(ll, BarAt(low, j));
    }
  };

  const int d = i - n2;
  if (d >= floor) {
    double hh = BarAt(high, d), ll = BarAt(low, d);
    extend(d - 1, d - (n1 - 1), hh, ll);
    const float mid1 = ToSingle((hh + ll) / 2.0);
    if (n2 > n1) extend(d - n1, d - (n2 - 1), hh, ll);
    const float mid2 = ToSingle((hh + ll) / 2.0);
    if (n3 > n2) extend(d - std::max(n1, n2), d - (n3 - 1), hh, ll);
    out.span1 = ToSingle((static_cast<double>(mid1) + mid2) / 2.0);
    out.span2 = ToSingle((hh + ll) / 2.0);
  }

  const int m = i + lag - 1;
  if (m >= floor && static_cast<std::size_t>(m) < close.size()) out.lagging = close[static_cast<std::size_t>(m)];

  if (BarAt(high, i) == 0 && BarAt(low, i) == 0) {
    out.tenkan = 0;
    out.kijun = 0;
    return;
  }
  double hh = BarAt(high, i), ll = BarAt(low, i);
  extend(i - 1, i - (n1 - 1), hh, ll);
  out.tenkan = ToSingle((hh + ll) / 2.0);
  if (n2 > n1) extend(i - n1, i - (n2 - 1), hh, ll);
  out.kijun = ToSingle((hh + ll) / 2.0);
}

float ShinneCalc(int n, int i, int first, const LineTable& t, float& top, float& bottom) {
  const double a = BarAt(t.latest, i), b2 = BarAt(t.other, i);
  top = ToSingle(std::max(a, b2));
  bottom = ToSingle(std::min(a, b2));

  const int floor = std::max(first, 0);
  int b = i - 1;
  while (b >= floor && BarAt(t.latest, b) == a && BarAt(t.other, b) == b2) --b;
  if (b < floor) return 0;

  const bool rising = BarAt(t.latest, b) > BarAt(t.other, b);
  double result = rising ? BarAt(t.other, b) : 0.0;
  int left = n;
  for (int k = b - 1; k >= floor; --k) {
    if (BarAt(t.latest, k) == BarAt(t.latest, k + 1)) continue;  // same line as the bar after
    const double lo = std::min(BarAt(t.latest, k), BarAt(t.other, k));
    const double hi = std::max(BarAt(t.latest, k), BarAt(t.other, k));
    if (rising) {
      result = std::min(result, lo);
    } else {
      result = hi;
    }
    if (--left <= 1) return ToSingle(result);
  }
  return rising ? ToSingle(result) : 0.0f;
}

float KagiReverse(int i, const LineTable& t, float& higher, float& lower) {
  const float a = static_cast<float>(BarAt(t.latest, i)), b = static_cast<float>(BarAt(t.other, i));
  if (a > b) {
    higher = a;
    lower = b;
    return ToSingle(static_cast<double>(higher) - higher * 0.01);
  }
  higher = b;
  lower = a;
  return ToSingle(static_cast<double>(lower) + lower * 0.01);
}

float RenkoReverse(int i, const LineTable& t, float& higher, float& lower) {
  return KagiReverse(i, t, higher, lower);
}

float BaibaiCalc(int cell, int i, const VolumeTable& volume) {
  if (volume.At(0, i, cell) == 0) return 0;
  const double all = volume.At(1, i, cell) + volume.At(2, i, cell) + volume.At(3, i, cell) + volume.At(4, i, cell);
  if (!(all > 0)) return 0;
  return ToSingle((volume.At(1, i, cell) + volume.At(4, i, cell)) / all);
}

float CalcVR(int cell, int n, int i, int first, BarValues close, const VolumeTable& volume) {
  if (n <= 0) return 0;
  double up = 0, down = 0, same = 0;
  const int from = std::max(i - n + 1, std::max(first, 0) + 1);
  if (from <= i && static_cast<std::size_t>(i) < close.size() && i < volume.bars && volume.data != nullptr &&
      volume.fields > 0 && cell >= 0 && cell < volume.cells) {
    // The whole window inside both arrays. A close's move against the bar before is a
    // coin toss, so a branch on it would miss half the time: each bar's volume is first
    // split into three shares, itself in its bucket and +0 in the other two, in a loop
    // that vectorises, and each sum then takes its share of every bar in order. Adding +0
    // leaves a sum that started at +0 as it was.
    const float* c = close.data();
    const double* vol = volume.data + cell * volume.cellStride;
    constexpr int kBlock = 64;
    double shares[3][kBlock];
    for (int j = from; j <= i; j += kBlock) {
      const int len = std::min(kBlock, i - j + 1);
      for (int k = 0; k < len; ++k) {
        const double now = c[j + k], before = c[j + k - 1];
        const double v = vol[(j + k) * volume.barStride];
        shares[0][k] = now > before ? v : 0.0;
        shares[1][k] = now > before || now == before ? 0.0 : v;
        shares[2][k] = now == before ? v : 0.0;
      }
      for (int k = 0; k < len; ++k) {
        up += shares[0][k];
        down += shares[1][k];
        same += shares[2][k];
      }
    }
  } else {
    for (int j = from; j <= i; ++j) {
      const double c = BarAt(close, j), p = BarAt(close, j - 1);
      const double v = volume.At(0, j, cell);
      if (c == p)
        same += v;
      else if (c > p)
        up += v;
      else
        down += v;
    }
  }
  const double d = down + same / 2.0;
  return d != 0 ? ToSingle((up + same / 2.0) / d * 100.0) : 0.0f;
}

}  // namespace zano
