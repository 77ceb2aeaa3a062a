#include "indicators/BarIndicators.h"

#include <algorithm>
#include <vector>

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
  for (int j = i - 1; j >= i - n && j >= 0; --j) sum += BarAt(values, j);
  return ToSingle(sum / n);
}

float Average4Calc(int n, int i, int first, BarValues open, BarValues high, BarValues low, BarValues close) {
  if (n <= 0 || i < first + n - 1 || i - n + 1 < 0) return 0;
  float sum = 0;  // single precision, as the chart's series keeps it
  bool allPositive = true;
  const bool inside = Inside(i, open, high, low, close);
  for (int j = i - n + 1; j <= i; ++j) {
    const std::size_t u = static_cast<std::size_t>(j);
    const float m = inside ? ToSingle((static_cast<double>(open[u]) + high[u] + low[u] + close[u]) / 4.0)
                           : FourPrice(j, open, high, low, close);
    if (m <= 0) allPositive = false;
    sum += m;
  }
  return allPositive ? ToSingle(static_cast<double>(sum) / n) : 0.0f;
}

float KairiCalc(int n, int i, BarValues values) {
  if (n <= 0) return 0;
  double sum = 0;
  int count = 0;
  for (int j = std::max(0, i - n + 1); j <= i; ++j) {
    const double v = BarAt(values, j);
    if (v > 0) {
      sum += v;
      ++count;
    }
  }
  if (count == 0) return -100;
  const double mean = sum / count;
  return ToSingle((BarAt(values, i) - mean) / mean * 100.0);
}

float PsychoCalc(int n, int i, BarValues values) {
  if (n <= 0) return 0;
  int rises = 0;
  for (int j = std::max(1, i - n + 1); j <= i; ++j)
    if (BarAt(values, j) > BarAt(values, j - 1)) ++rises;
  return ToSingle(static_cast<double>(rises) / n * 100.0);
}

float PercentRCalc(int n, int i, BarValues high, BarValues low, BarValues close) {
  double hh = BarAt(high, i);
  double ll = BarAt(low, i);
  for (int j = i - 1; j >= i - (n - 1) && j >= 0; --j) {
    hh = std::max(hh, BarAt(high, j));
    ll = std::min(ll, BarAt(low, j));
  }
  if (ToSingle(hh - ll) == 0) return 0;
  return ToSingle((hh - BarAt(close, i)) / (hh - ll) * 100.0);
}

float RciCalc(int n, int i, BarValues values) {
  // One bar has no rank correlation (the formula would be 0 / 0).
  if (n <= 1 || i - n + 1 < 1 || static_cast<std::size_t>(i) >= values.size()) return 0;
  // The window oldest first; every position is inside the array from here on, so the
  // rank count runs over plain floats (and vectorises).
  const float* w = values.data() + (i - n + 1);
  for (int k = 0; k < n; ++k)
    if (!(w[k] > 0)) return 0;
  double sum = 0;
  for (int j = 0; j < n; ++j) {
    const float v = w[n - 1 - j];  // date rank j + 1, the newest first
    int rank = 1;
    for (int k = 0; k < n; ++k) rank += w[k] > v ? 1 : 0;
    const double d = rank - (j + 1);
    sum += d * d;
  }
  const double nn = n;
  return ToSingle((1.0 - 6.0 * sum / (nn * (nn * nn - 1.0))) * 100.0);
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
  for (int j = std::max(i - n + 1, std::max(first, 0) + 1); j <= i; ++j) {
    const double c = BarAt(close, j), p = BarAt(close, j - 1);
    const double v = volume.At(0, j, cell);
    if (c == p)
      same += v;
    else if (c > p)
      up += v;
    else
      down += v;
  }
  const double d = down + same / 2.0;
  return d != 0 ? ToSingle((up + same / 2.0) / d * 100.0) : 0.0f;
}

}  // namespace zano
