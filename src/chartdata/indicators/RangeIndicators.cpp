// The point routines over a range of bars, each value equal to the point routine's.
#include "indicators/RangeIndicators.h"

#include "indicators/WindowExtremes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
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
    if (Whole(count, value, channel)) return;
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
    std::vector<Wide> units(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) {
      const std::uint64_t bits = v[k], mantissa = Mantissa(bits);
      const int field = Field(bits);
      Wide u = 0;
      // Within 62 bits of e_, and e_ is at most the value's lowest set bit, so a shift right drops only zeros.
      const int shift = (field != 0 ? field : 1) - 1075 - e_;
      if (mantissa != 0) u = shift >= 0 ? static_cast<Wide>(mantissa) << shift : static_cast<Wide>(mantissa >> -shift);
      units[k] = (bits >> 63) != 0 ? -u : u;
    }
    Prefix(units, channel);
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
  // The usual case: every value a whole number of sixteenths (prices, their four-price
  // means, volumes) of a size whose sums fit many times over, read without taking the
  // values apart. The unit is the largest of 1/16 .. 1 that all values are whole
  // numbers of.
  template <class Get, class Channel>
  bool Whole(int count, Get value, Channel channel) {
    std::vector<Wide> units(static_cast<std::size_t>(count));
    bool whole = true;
    Wide low = 0;  // the low bits any value sets
    for (int j = 0; j < count; ++j) {
      const double x = static_cast<double>(value(j)) * 16.0;  // exact
      const bool small = std::fabs(x) <= 0x1p44;              // false for NaN and the infinities too
      const Wide u = static_cast<Wide>(small ? x : 0.0);
      whole = whole && small && static_cast<double>(u) == x;
      low |= u;
      units[static_cast<std::size_t>(j)] = u;
    }
    if (!whole) return false;
    const int shift = std::min(std::countr_zero(static_cast<std::uint64_t>(low)), 4);
    if (shift > 0)
      for (Wide& u : units) u >>= shift;  // only zeros go
    e_ = shift - 4;
    unit_ = std::ldexp(1.0, e_);
    Prefix(units, channel);
    return true;
  }
  // The prefix sums of the values in units, each in its channel, and of their sizes.
  template <class Channel>
  void Prefix(const std::vector<Wide>& units, Channel channel) {
    const std::size_t count = units.size();
    for (auto& sum : sum_) sum.assign(count + 1, 0);
    abs_.assign(count + 1, 0);
    for (std::size_t k = 0; k < count; ++k) {
      const Wide u = units[k];
      const int c = Channels == 1 ? 0 : channel(static_cast<int>(k));
      for (int x = 0; x < Channels; ++x)
        sum_[static_cast<std::size_t>(x)][k + 1] = sum_[static_cast<std::size_t>(x)][k] + (x == c ? u : 0);
      abs_[k + 1] = abs_[k] + (u < 0 ? -u : u);
    }
    ok_ = true;
  }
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
  const std::vector<float> hh = plain ? WindowExtremes<true>(high.data(), 0, inside - 1).Of(w) : std::vector<float>();
  const std::vector<float> ll = plain ? WindowExtremes<false>(low.data(), 0, inside - 1).Of(w) : std::vector<float>();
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

namespace {

// Four lanes, the width every x86-64 and ARM64 processor works on at once (GCC's and
// Clang's vector types, so that the hot loop below is written lane by lane).
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));
constexpr int kLanes = 4;

// a where the mask is set, else b.
Floats Pick(Ints mask, Floats a, Floats b) {
  return std::bit_cast<Floats>((mask & std::bit_cast<Ints>(a)) | (~mask & std::bit_cast<Ints>(b)));
}

// RciRange's window as a ring of slots in blocks of four lanes, each slot with its bar's
// price and d, the point routine's price rank less date rank at the bar last done. A
// step with bar i's price moves every d by the two prices and by the day all bars aged,
// and the new bar's d is the count of prices above it. Every block is read and written
// whole: a lane written on its own would be read back within a wider load, which the
// processor cannot forward from the store and stalls on. Padding lanes hold NaN, which no
// comparison counts, and a d kept at 0. The squares are summed in single floats, exact
// for the windows they are used for (every partial sum a whole number below 2^24).
class RciRing {
 public:
  // Periods up to this one have their Σd² summed in the lanes.
  static constexpr int kMaxLanesPeriod = 255;

  explicit RciRing(int n)
      : n_(std::max(n, 0)), blocks_((n_ + kLanes - 1) / kLanes), price_(static_cast<std::size_t>(blocks_)),
        d_(static_cast<std::size_t>(blocks_)), live_(static_cast<std::size_t>(blocks_)) {
    for (int k = 0; k < blocks_ * kLanes; ++k) {
      price_[static_cast<std::size_t>(k / kLanes)][k % kLanes] = std::numeric_limits<float>::quiet_NaN();
      live_[static_cast<std::size_t>(k / kLanes)][k % kLanes] = k < n_ ? -1 : 0;
    }
  }

  // The window of the n prices w[0 .. n - 1], oldest first: returns Σd².
  std::int64_t Fill(const float* w) {
    std::int64_t sum = 0;
    for (int p = 0; p < n_; ++p) {
      const float v = w[p];
      int above = 0;
      for (int k = 0; k < n_; ++k) above += w[k] > v ? 1 : 0;
      const int x = above + p - (n_ - 1);  // price rank 1 + above, date rank n - p
      Set(p, v, x);
      sum += static_cast<std::int64_t>(x) * x;
    }
    oldest_ = 0;
    return sum;
  }
  float Oldest() const { return price_[static_cast<std::size_t>(oldest_ / kLanes)][oldest_ % kLanes]; }

  // The next bar's price in place of the oldest: returns Σd².
  std::int64_t Step(float coming) {
    const float leaving = Oldest();
    const Floats in = Floats{} + coming, out = Floats{} + leaving;
    Ints above{};
    Floats squares{};
    std::int64_t wide = 0;
    const bool lanes = n_ <= kMaxLanesPeriod;
    for (int b = 0; b < blocks_; ++b) {
      const std::size_t u = static_cast<std::size_t>(b);
      const Floats p = price_[u];
      // Masks are -1 where true: x = d + (in > p) - (out > p) - 1.
      const Ints x = (d_[u] - (in > p) + (out > p) - 1) & live_[u];
      d_[u] = x;
      above -= p > in;
      if (lanes) {
        const Floats f = __builtin_convertvector(x, Floats);
        squares += f * f;
      } else {
        for (int l = 0; l < kLanes; ++l) wide += static_cast<std::int64_t>(x[l]) * x[l];
      }
    }
    const int gone = D(oldest_);
    int count = 0;
    std::int64_t sum = wide;
    for (int l = 0; l < kLanes; ++l) {
      count += above[l];
      if (lanes) sum += static_cast<std::int64_t>(squares[l]);
    }
    count -= leaving > coming ? 1 : 0;  // the leaving price was counted among them
    Set(oldest_, coming, count);
    oldest_ = oldest_ + 1 == n_ ? 0 : oldest_ + 1;
    return sum - static_cast<std::int64_t>(gone) * gone + static_cast<std::int64_t>(count) * count;
  }

 private:
  int D(int k) const { return d_[static_cast<std::size_t>(k / kLanes)][k % kLanes]; }
  // One slot, written as its whole block (see above).
  void Set(int k, float price, int d) {
    const std::size_t u = static_cast<std::size_t>(k / kLanes);
    const Ints lane = Ints{0, 1, 2, 3} == (k % kLanes);
    price_[u] = Pick(lane, Floats{} + price, price_[u]);
    d_[u] = (lane & d) | (~lane & d_[u]);
  }

  int n_, blocks_;
  std::vector<Floats> price_;
  std::vector<Ints> d_, live_;
  int oldest_ = 0;
};

}  // namespace

void RciRange(int n, int from, int to, BarValues values, std::span<float> out) {
  if (!Clip(from, to, out)) return;
  const int inside = std::min(Size(values), to + 1);
  RciRing ring(n);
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
    std::int64_t sum = 0;
    if (!filled) {
      const float* w = values.data() + (i - n + 1);
      sum = ring.Fill(w);
      positive = 0;
      for (int p = 0; p < n; ++p) positive += w[p] > 0 ? 1 : 0;
      filled = true;
    } else {
      const float leaving = ring.Oldest(), coming = values[u];
      sum = ring.Step(coming);
      positive += (coming > 0 ? 1 : 0) - (leaving > 0 ? 1 : 0);
    }
    out[u] = positive != n ? 0.0f : ToSingle((1.0 - 6.0 * static_cast<double>(sum) / (nn * (nn * nn - 1.0))) * 100.0);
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
  // By bar - floor: the midpoints of the windows of a (転換), max(a, b) (基準) and
  // max(a, b, c), and 先行スパン1's mean of the first two, each in a loop that vectorises.
  std::vector<float> mid1, mid2, mid3, span1;
  if (plain) {
    const int hi = inside - 1;
    WindowExtremes<true> highs(high.data(), floor, hi);
    WindowExtremes<false> lows(low.data(), floor, hi);
    auto mids = [&](int w) {
      std::vector<float> m = highs.Of(w);
      const std::vector<float> l = lows.Of(w);
      for (std::size_t k = 0; k < m.size(); ++k) m[k] = ToSingle((static_cast<double>(m[k]) + l[k]) / 2.0);
      return m;
    };
    mid1 = mids(a), mid2 = mids(std::max(a, b)), mid3 = mids(std::max({a, b, c}));
    span1.resize(mid1.size());
    for (std::size_t k = 0; k < span1.size(); ++k) span1[k] = ToSingle((static_cast<double>(mid1[k]) + mid2[k]) / 2.0);
  }
  for (int i = from; i <= to; ++i) {
    IchimokuValues& v = out[static_cast<std::size_t>(i)];
    const int d = i - b;
    if (!plain || i < floor || i >= inside || (d >= floor && d >= inside)) {
      IchimokuCalc(lag, n1, n2, n3, first, i, high, low, close, v);
      continue;
    }
    if (d >= floor) {
      v.span1 = span1[static_cast<std::size_t>(d - floor)];
      v.span2 = mid3[static_cast<std::size_t>(d - floor)];
    }
    const int m = i + lag - 1;
    if (m >= floor && m < Size(close)) v.lagging = close[static_cast<std::size_t>(m)];
    const std::size_t u = static_cast<std::size_t>(i);
    if (high[u] == 0 && low[u] == 0) {
      v.tenkan = 0;
      v.kijun = 0;
      continue;
    }
    v.tenkan = mid1[static_cast<std::size_t>(i - floor)];
    v.kijun = mid2[static_cast<std::size_t>(i - floor)];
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

void BaibaiRange(int cell, int from, int to, const VolumeTable& volume, std::span<float> out) {
  if (!Clip(from, to, out)) return;
  const bool table = volume.data != nullptr && volume.fields >= 5 && cell >= 0 && cell < volume.cells;
  const int inside = table ? std::min(volume.bars, to + 1) : from;
  // Inside the table the figures are read straight, in a loop with no branch that
  // vectorises; the sums are the point routine's, in its order.
  const double* v = table ? volume.data + cell * volume.cellStride : nullptr;
  const std::ptrdiff_t bar = volume.barStride, field = volume.fieldStride;
  for (int i = from; i < inside; ++i) {
    const double* x = v + i * bar;
    const double traded = x[0], all = x[field] + x[2 * field] + x[3 * field] + x[4 * field];
    const bool some = traded != 0 && all > 0;
    const float share = ToSingle((x[field] + x[4 * field]) / (some ? all : 1.0));
    out[static_cast<std::size_t>(i)] = some ? share : 0.0f;
  }
  for (int i = std::max(from, inside); i <= to; ++i) out[static_cast<std::size_t>(i)] = BaibaiCalc(cell, i, volume);
}

}  // namespace zano
