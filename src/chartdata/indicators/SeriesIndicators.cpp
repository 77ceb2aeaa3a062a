#include "indicators/SeriesIndicators.h"

#include <algorithm>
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
  int count = 0;
  double upTotal = 0, downTotal = 0, upAverage = 0, downAverage = 0;
  double previous = 0;
  // Bars past the array are empty, so never positive: the loop can stop at its end.
  const int end = std::min(last, static_cast<int>(values.size()) - 1);
  for (int i = first + 1; i <= end; ++i) {
    const double v = values[static_cast<std::size_t>(i)];
    if (!(v > 0)) continue;
    if (count == 0) {
      count = 1;
      previous = v;
      continue;
    }
    const double up = v > previous ? v - previous : 0.0;
    const double down = v > previous ? 0.0 : previous - v;
    previous = v;
    upTotal += up;
    downTotal += down;
    if (count < n) {
      ++count;
      continue;
    }
    if (count == n) {
      upAverage = upTotal / n;
      downAverage = downTotal / n;
    } else {
      upAverage = (upAverage * (n - 1) + up) / n;
      downAverage = (downAverage * (n - 1) + down) / n;
    }
    const double both = upAverage + downAverage;
    Put(out, i, both != 0 ? upAverage / both * 100.0 : 0.0);
    ++count;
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
  for (int i = first + n + 1; i <= last; ++i) {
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
  float sa = 0, sb = 0, ta = 0, tb = 0;  // single-precision running sums
  for (int i = first + 1; i <= last; ++i) {
    const int t = i - first;
    if (t < n) {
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
  for (int i = first; i <= last; ++i) {
    Put(macd, i, 0.0);
    Put(signal, i, 0.0);
  }
  if (n1 <= 0 || n2 <= 0 || last < first + n1 || last < first + n2) return;

  // Both EMAs in one pass, each seeded with the plain mean at its N-th bar; α and the
  // EMAs are singles.
  const float alpha1 = ToSingle(2.0 / (n1 + 1)), alpha2 = ToSingle(2.0 / (n2 + 1));
  const int start = first + std::max(n2, n1 - 1);
  double seed1 = 0, seed2 = 0;
  float e1 = 0, e2 = 0;
  for (int i = first; i <= last; ++i) {
    const double c = BarAt(close, i);
    const int t = i - first;
    if (t < n1) {
      seed1 += c;
      if (t == n1 - 1) e1 = ToSingle(seed1 / n1);
    } else {
      e1 = ToSingle(e1 + static_cast<double>(alpha1) * (c - e1));
    }
    if (t < n2) {
      seed2 += c;
      if (t == n2 - 1) e2 = ToSingle(seed2 / n2);
    } else {
      e2 = ToSingle(e2 + static_cast<double>(alpha2) * (c - e2));
    }
    if (i >= start) Put(macd, i, static_cast<double>(e1) - e2);
  }

  if (n3 <= 0 || last < first + n3 - 1) return;
  auto row = [&](int i) {
    return (i >= start && static_cast<std::size_t>(i) < macd.size()) ? static_cast<double>(macd[static_cast<std::size_t>(i)])
                                                                    : 0.0;
  };
  double s = 0;
  for (int j = first; j <= first + n3 - 1; ++j) s += row(j);
  Put(signal, first + n3 - 1, s / n3);
  for (int i = first + n3; i <= last; ++i) {
    s += row(i) - row(i - n3);
    Put(signal, i, s / n3);
  }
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
