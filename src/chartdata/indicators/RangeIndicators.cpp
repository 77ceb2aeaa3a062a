// The point routines over a range of bars, each value equal to the point routine's.
#include "indicators/RangeIndicators.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zano {

namespace {

float ToSingle(double x) { return static_cast<float>(x); }

using Wide = std::int64_t;

// Window sums of an array of values, exact: every finite value is a whole number of
// units 2^e, e the lowest bit any value sets, so prefix sums of units in 64-bit integers
// are exact (values spread over more bits than those hold are left to the point
// routines). A window whose absolute values add up to at most 2^bits units is
// summed exactly in any order by a type of `bits` significant bits (every partial sum is
// such a whole number), which is when the point routine's own loop gives that sum too.
// Each value belongs to one of `Channels` sums (the volume ratio's rises, falls and
// unchanged bars); the bound is taken over all of a window's values.
template <int Channels = 1>
class ExactSums {
 public:
  // value(j) for j in 0 .. count - 1, 0 for a position the point routine does not add;
  // channel(j) its sum.
  template <class Get, class Channel>
  ExactSums(int count, Get value, Channel channel) {
    count = std::max(count, 0);
    std::vector<std::uint64_t> v(static_cast<std::size_t>(count));
    int low = INT_MAX, high = INT_MIN;
    for (int j = 0; j < count; ++j) {
      const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(value(j)));
      v[static_cast<std::size_t>(j)] = bits;
      const int field = Field(bits);
      if (field == 0x7FF) return;  // not finite: no window is summed here
      const std::uint64_t mantissa = Mantissa(bits);
      if (mantissa == 0) continue;
      const int scale = (field != 0 ? field : 1) - 1075;  // x = mantissa x 2^scale
      low = std::min(low, scale + std::countr_zero(mantissa));
      high = std::max(high, scale + 53);
    }
    e_ = low == INT_MAX ? 0 : low;
    if (low != INT_MAX && high - e_ + std::bit_width(static_cast<unsigned>(count)) > 62) return;
    if (e_ < -1022) return;  // a unit below the normal doubles: left to the point routines
    unit_ = std::ldexp(1.0, e_);
    for (auto& sum : sum_) sum.assign(static_cast<std::size_t>(count) + 1, 0);
    abs_.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int j = 0; j < count; ++j) {
      const std::size_t k = static_cast<std::size_t>(j);
      const std::uint64_t bits = v[k], mantissa = Mantissa(bits);
      const int field = Field(bits);
      Wide u = 0;
      // Within 62 bits of e_, and e_ is at most the value's lowest set bit, so a shift right drops only zeros.
      const int shift = (field != 0 ? field : 1) - 1075 - e_;
      if (mantissa != 0) u = shift >= 0 ? static_cast<Wide>(mantissa) << shift : static_cast<Wide>(mantissa >> -shift);
      const int c = Channels == 1 ? 0 : channel(j);
      for (int x = 0; x < Channels; ++x)
        sum_[static_cast<std::size_t>(x)][k + 1] = sum_[static_cast<std::size_t>(x)][k] + (x == c ? ((bits >> 63) != 0 ? -u : u) : 0);
      abs_[k + 1] = abs_[k] + u;
    }
    ok_ = true;
  }
  template <class Get>
  ExactSums(int count, Get value) : ExactSums(count, value, [](int) { return 0; }) {}

  // The sums of positions lo .. hi (all below count) when adding them is exact in `bits`.
  bool Sum(int lo, int hi, int bits, double (&out)[Channels]) const {
    if (!ok_) return false;
    if (lo > hi) {
      for (double& o : out) o = 0;
      return true;
    }
    const std::size_t a = static_cast<std::size_t>(lo), b = static_cast<std::size_t>(hi) + 1;
    if (abs_[b] - abs_[a] > (Wide{1} << bits)) return false;
    // At most 2^53 units: exact as a double, and scaled by a power of two into a normal
    // double, exact again.
    for (int x = 0; x < Channels; ++x) {
      const auto& sum = sum_[static_cast<std::size_t>(x)];
      out[x] = static_cast<double>(sum[b] - sum[a]) * unit_;
    }
    return true;
  }
  bool Sum(int lo, int hi, int bits, double& out) const {
    double one[Channels];
    if (!Sum(lo, hi, bits, one)) return false;
    out = one[0];
    return true;
  }

 private:
  static int Field(std::uint64_t bits) { return static_cast<int>((bits >> 52) & 0x7FF); }
  static std::uint64_t Mantissa(std::uint64_t bits) {
    return (bits & ((std::uint64_t{1} << 52) - 1)) | (Field(bits) != 0 ? std::uint64_t{1} << 52 : 0);
  }

  bool ok_ = false;
  int e_ = 0;
  double unit_ = 1;
  std::array<std::vector<Wide>, Channels> sum_;
  std::vector<Wide> abs_;
};

// Whether every value of v[0 .. count - 1] is a number and none is -0: then the largest
// and smallest of a window are the same values whichever order the window is read in.
bool PlainValues(BarValues v, int count) {
  for (int j = 0; j < count; ++j) {
    const float x = v[static_cast<std::size_t>(j)];
    if (std::isnan(x) || (x == 0 && std::signbit(x))) return false;
  }
  return true;
}

// Sliding extremes: out[i] = the largest (Max) or smallest of a[max(i - w + 1, base) .. i]
// for base <= i <= hi, in blocks of w bars with a running extreme from each block's start
// and one back from its end.
template <bool Max>
std::vector<float> Extremes(const float* a, int base, int hi, int w) {
  w = std::max(w, 1);
  const int count = hi - base + 1;
  std::vector<float> out(static_cast<std::size_t>(std::max(count, 0)));
  if (count <= 0) return out;
  auto pick = [](float x, float y) { return Max ? std::max(x, y) : std::min(x, y); };
  std::vector<float> ahead(out.size()), back(out.size());
  const float* v = a + base;
  for (int s = 0; s < count; s += w) {
    const int e = std::min(s + w, count) - 1;
    ahead[static_cast<std::size_t>(s)] = v[s];
    for (int k = s + 1; k <= e; ++k) ahead[static_cast<std::size_t>(k)] = pick(ahead[static_cast<std::size_t>(k - 1)], v[k]);
    back[static_cast<std::size_t>(e)] = v[e];
    for (int k = e - 1; k >= s; --k) back[static_cast<std::size_t>(k)] = pick(back[static_cast<std::size_t>(k + 1)], v[k]);
  }
  for (int k = 0; k < count; ++k) {
    const int start = k - w + 1;
    const std::size_t u = static_cast<std::size_t>(k);
    out[u] = start <= 0 || start % w == 0 ? ahead[u] : pick(back[static_cast<std::size_t>(start)], ahead[u]);
  }
  return out;
}

int Size(BarValues v) { return static_cast<int>(v.size()); }

// The range clipped to the output's cells.
bool Clip(int& from, int& to, std::span<const float> out) {
  from = std::max(from, 0);
  to = std::min(to, static_cast<int>(out.size()) - 1);
  return from <= to;
}

}  // namespace

void AverageRange(int n, int from, int to, BarValues values, std::span<float> out) {
  if (!Clip(from, to, out)) return;
  const int size = Size(values);
  const ExactSums<> sums(std::min(size, to), [&](int j) { return static_cast<double>(values[static_cast<std::size_t>(j)]); });
  for (int i = from; i <= to; ++i) {
    double sum = 0;
    const std::size_t u = static_cast<std::size_t>(i);
    if (n > 0 && i >= 1 && i - 1 < size && values[u - 1] > 0 && sums.Sum(std::max(i - n, 0), i - 1, 53, sum))
      out[u] = ToSingle(sum / n);
    else
      out[u] = AverageCalc(n, i, values);
  }
}

void Average4Range(int n, int first, int from, int to, BarValues open, BarValues high, BarValues low,
                   BarValues close, std::span<float> out) {
  if (!Clip(from, to, out)) return;
  const int inside = std::min({Size(open), Size(high), Size(low), Size(close), to + 1});
  std::vector<float> means(static_cast<std::size_t>(std::max(inside, 0)));
  std::vector<int> notPositive(means.size() + 1, 0);  // prefix counts
  for (int j = 0; j < inside; ++j) {
    const std::size_t u = static_cast<std::size_t>(j);
    means[u] = ToSingle((static_cast<double>(open[u]) + high[u] + low[u] + close[u]) / 4.0);
    notPositive[u + 1] = notPositive[u] + (means[u] <= 0 ? 1 : 0);
  }
  const ExactSums<> sums(inside, [&](int j) { return static_cast<double>(means[static_cast<std::size_t>(j)]); });
  for (int i = from; i <= to; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    const int lo = i - n + 1;
    double sum = 0;
    if (n > 0 && i >= first + n - 1 && lo >= 0 && i < inside) {
      if (notPositive[u + 1] != notPositive[static_cast<std::size_t>(lo)]) {
        out[u] = 0;
        continue;
      }
      if (sums.Sum(lo, i, 24, sum)) {
        out[u] = ToSingle(sum / n);
        continue;
      }
    }
    out[u] = Average4Calc(n, i, first, open, high, low, close);
  }
}

void KairiRange(int n, int from, int to, BarValues values, std::span<float> out) {
  if (!Clip(from, to, out)) return;
  const int inside = std::min(Size(values), to + 1);
  std::vector<int> positive(static_cast<std::size_t>(std::max(inside, 0)) + 1, 0);
  for (int j = 0; j < inside; ++j)
    positive[static_cast<std::size_t>(j) + 1] = positive[static_cast<std::size_t>(j)] + (values[static_cast<std::size_t>(j)] > 0 ? 1 : 0);
  const ExactSums<> sums(inside, [&](int j) {
    const double v = values[static_cast<std::size_t>(j)];
    return v > 0 ? v : 0.0;
  });
  for (int i = from; i <= to; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    const int lo = std::max(0, i - n + 1);
    double sum = 0;
    if (n > 0 && i < inside && sums.Sum(lo, i, 53, sum)) {
      const int count = positive[u + 1] - positive[static_cast<std::size_t>(lo)];
      if (count == 0) {
        out[u] = -100;
        continue;
      }
      const double mean = sum / count;
      out[u] = ToSingle((static_cast<double>(values[u]) - mean) / mean * 100.0);
      continue;
    }
    out[u] = KairiCalc(n, i, values);
  }
}

void PsychoRange(int n, int from, int to, BarValues values, std::span<float> out) {
  if (!Clip(from, to, out)) return;
  const int inside = std::min(Size(values), to + 1);
  std::vector<int> rises(static_cast<std::size_t>(std::max(inside, 1)), 0);  // rises[j]: bars 1 .. j that rose
  for (int j = 1; j < inside; ++j) {
    const std::size_t u = static_cast<std::size_t>(j);
    rises[u] = rises[u - 1] + (values[u] > values[u - 1] ? 1 : 0);
  }
  for (int i = from; i <= to; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    if (n <= 0 || i >= inside) {
      out[u] = PsychoCalc(n, i, values);
      continue;
    }
    const int lo = std::max(1, i - n + 1);
    const int count = lo > i ? 0 : rises[u] - rises[static_cast<std::size_t>(lo - 1)];
    out[u] = ToSingle(static_cast<double>(count) / n * 100.0);
  }
}

void PercentRRange(int n, int from, int to, BarValues high, BarValues low, BarValues close, std::span<float> out) {
  if (!Clip(from, to, out)) return;
  const int inside = std::min({Size(high), Size(low), to + 1});
  const bool plain = PlainValues(high, inside) && PlainValues(low, inside);
  const int w = std::max(n, 1);
  const std::vector<float> hh = plain ? Extremes<true>(high.data(), 0, inside - 1, w) : std::vector<float>();
  const std::vector<float> ll = plain ? Extremes<false>(low.data(), 0, inside - 1, w) : std::vector<float>();
  for (int i = from; i <= to; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    if (!plain || i >= inside) {
      out[u] = PercentRCalc(n, i, high, low, close);
      continue;
    }
    const double h = hh[u], l = ll[u];
    out[u] = ToSingle(h - l) == 0 ? 0.0f : ToSingle((h - BarAt(close, i)) / (h - l) * 100.0);
  }
}

void RciRange(int n, int from, int to, BarValues values, std::span<float> out) {
  if (!Clip(from, to, out)) return;
  const int inside = std::min(Size(values), to + 1);
  // The window as a ring: for each slot its price and c = the count of the window's
  // prices above it + its bar, so that d of the point routine is c - i at bar i. A step
  // replaces the oldest slot by bar i and moves each other count by the two prices.
  const std::size_t slots = static_cast<std::size_t>(std::max(n, 0));
  std::vector<float> price(slots);
  std::vector<int> c(slots);
  std::size_t oldest = 0;
  int positive = 0;
  bool filled = false;
  const double nn = n;
  for (int i = from; i <= to; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    if (n <= 1 || i - n + 1 < 1 || i >= inside) {
      out[u] = RciCalc(n, i, values);
      filled = false;
      continue;
    }
    if (!filled) {
      const float* w = values.data() + (i - n + 1);
      positive = 0;
      for (int p = 0; p < n; ++p) {
        const float v = w[p];
        int above = 0;
        for (int k = 0; k < n; ++k) above += w[k] > v ? 1 : 0;
        price[static_cast<std::size_t>(p)] = v;
        c[static_cast<std::size_t>(p)] = above + (i - n + 1 + p);
        positive += v > 0 ? 1 : 0;
      }
      oldest = 0;
      filled = true;
    } else {
      const float leaving = price[oldest], coming = values[u];
      int above = 0;
      for (std::size_t k = 0; k < slots; ++k) {
        c[k] += (coming > price[k] ? 1 : 0) - (leaving > price[k] ? 1 : 0);
        above += price[k] > coming ? 1 : 0;
      }
      above -= leaving > coming ? 1 : 0;  // the leaving price was counted among them
      price[oldest] = coming;
      c[oldest] = above + i;
      oldest = oldest + 1 == slots ? 0 : oldest + 1;
      positive += (coming > 0 ? 1 : 0) - (leaving > 0 ? 1 : 0);
    }
    if (positive != n) {
      out[u] = 0;
      continue;
    }
    std::int64_t sum = 0;
    if (n <= 1000) {  // Σd² at most n³: an int, in a loop that vectorises
      int small = 0;
      for (std::size_t k = 0; k < slots; ++k) small += (c[k] - i) * (c[k] - i);
      sum = small;
    } else {
      for (std::size_t k = 0; k < slots; ++k) sum += static_cast<std::int64_t>(c[k] - i) * (c[k] - i);
    }
    out[u] = ToSingle((1.0 - 6.0 * static_cast<double>(sum) / (nn * (nn * nn - 1.0))) * 100.0);
  }
}

void IchimokuRange(int lag, int n1, int n2, int n3, int first, int from, int to, BarValues high, BarValues low,
                   BarValues close, std::span<IchimokuValues> out) {
  from = std::max(from, 0);
  to = std::min(to, static_cast<int>(out.size()) - 1);
  if (from > to) return;
  const int a = std::max(n1, 1), b = std::max(n2, 1), c = std::max(n3, 1);
  const int floor = std::max(first, 0);
  const int inside = std::min({Size(high), Size(low), to + 1});
  const bool plain = floor < inside && PlainValues(high, inside) && PlainValues(low, inside);
  std::vector<float> h1, l1, h2, l2, h3, l3;  // by bar - floor: windows of a, max(a, b), max(a, b, c)
  if (plain) {
    const int hi = inside - 1;
    h1 = Extremes<true>(high.data(), floor, hi, a), l1 = Extremes<false>(low.data(), floor, hi, a);
    h2 = Extremes<true>(high.data(), floor, hi, std::max(a, b)), l2 = Extremes<false>(low.data(), floor, hi, std::max(a, b));
    h3 = Extremes<true>(high.data(), floor, hi, std::max({a, b, c}));
    l3 = Extremes<false>(low.data(), floor, hi, std::max({a, b, c}));
  }
  auto mid = [](const std::vector<float>& h, const std::vector<float>& l, int k) {
    return ToSingle((static_cast<double>(h[static_cast<std::size_t>(k)]) + l[static_cast<std::size_t>(k)]) / 2.0);
  };
  for (int i = from; i <= to; ++i) {
    IchimokuValues& v = out[static_cast<std::size_t>(i)];
    const int d = i - b;
    if (!plain || i < floor || i >= inside || (d >= floor && d >= inside)) {
      IchimokuCalc(lag, n1, n2, n3, first, i, high, low, close, v);
      continue;
    }
    if (d >= floor) {
      const float mid1 = mid(h1, l1, d - floor), mid2 = mid(h2, l2, d - floor);
      v.span1 = ToSingle((static_cast<double>(mid1) + mid2) / 2.0);
      v.span2 = mid(h3, l3, d - floor);
    }
    const int m = i + lag - 1;
    if (m >= floor && m < Size(close)) v.lagging = close[static_cast<std::size_t>(m)];
    const std::size_t u = static_cast<std::size_t>(i);
    if (high[u] == 0 && low[u] == 0) {
      v.tenkan = 0;
      v.kijun = 0;
      continue;
    }
    v.tenkan = mid(h1, l1, i - floor);
    v.kijun = mid(h2, l2, i - floor);
  }
}

void VrRange(int cell, int n, int first, int from, int to, BarValues close, const VolumeTable& volume,
             std::span<float> out) {
  if (!Clip(from, to, out)) return;
  const int floor = std::max(first, 0);
  const bool table = volume.data != nullptr && volume.fields > 0 && cell >= 0 && cell < volume.cells;
  const int inside = table ? std::min({Size(close), volume.bars, to + 1}) : 0;
  // Each bar's volume in the bucket of its close's move: 0 up, 1 down, 2 unchanged.
  std::vector<signed char> bucket(static_cast<std::size_t>(std::max(inside, 0)), -1);
  for (int j = floor + 1; j < inside; ++j) {
    const double now = close[static_cast<std::size_t>(j)], before = close[static_cast<std::size_t>(j) - 1];
    bucket[static_cast<std::size_t>(j)] = now > before ? 0 : (now == before ? 2 : 1);
  }
  const ExactSums<3> sums(
      inside, [&](int j) { return bucket[static_cast<std::size_t>(j)] >= 0 ? volume.At(0, j, cell) : 0.0; },
      [&](int j) { return std::max<int>(bucket[static_cast<std::size_t>(j)], 0); });
  for (int i = from; i <= to; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    const int lo = std::max(i - n + 1, floor + 1);
    double sums3[3];
    if (n > 0 && lo <= i && i < inside && sums.Sum(lo, i, 53, sums3)) {
      const double d = sums3[1] + sums3[2] / 2.0;
      out[u] = d != 0 ? ToSingle((sums3[0] + sums3[2] / 2.0) / d * 100.0) : 0.0f;
      continue;
    }
    out[u] = CalcVR(cell, n, i, first, close, volume);
  }
}

}  // namespace zano
