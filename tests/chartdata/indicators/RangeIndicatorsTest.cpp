// Every range routine against its point routine at every bar, bit for bit: on the sample
// store's bars, on random walks at whole and at decimal ticks (whose sums round), with
// empty and negative bars, and on prices and volumes large enough that a window's sum
// rounds in a single or a double.
#include "indicators/BarIndicators.h"
#include "indicators/RangeIndicators.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zano {
namespace {

// Bar 0 is blank in each array, so real bars start at index 1. A new bar needs one push to each of
// the four price arrays and five values in volume; Table() and Last() take the bar count from
// close alone, so the others must keep step with it.
struct Market {
  std::string name;
  std::vector<float> open{0}, high{0}, low{0}, close{0};
  std::vector<double> volume{0, 0, 0, 0, 0};  // [bar][field], five fields, one cell
  VolumeTable Table() const { return VolumeTableOf(volume.data(), 5, static_cast<int>(close.size()), 1); }
  int Last() const { return static_cast<int>(close.size()) - 1; }
};

// The header row decides which column is which, so column order does not matter. Columns other
// than the four prices are dropped, but still pass through std::stof, which throws on a non-empty
// cell that does not begin with a number.
Market FromCsv(const std::string& name) {
  Market m;
  m.name = name;
  std::ifstream in(std::string(ZANO_FIXTURES_DIR) + "/indicators/" + name + ".csv");
  std::string line;
  std::getline(in, line);
  std::vector<std::string> names;
  std::stringstream head(line);
  for (std::string cell; std::getline(head, cell, ',');) names.push_back(cell);
  // Volumes are drawn here, not read from the file; the fixed seed repeats them on each run.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> volume(0, 3000);
  while (std::getline(in, line)) {
    std::stringstream row(line);
    std::string cell;
    for (const std::string& col : names) {
      std::getline(row, cell, ',');
      // An empty cell becomes a price of 0, the same value that Walk uses for an empty bar.
      const float v = cell.empty() ? 0.0f : std::stof(cell);
      if (col == "open") m.open.push_back(v);
      if (col == "high") m.high.push_back(v);
      if (col == "low") m.low.push_back(v);
      if (col == "close") m.close.push_back(v);
    }
    m.volume.insert(m.volume.end(), {static_cast<double>(volume(rng)), 1, 2, 3, 4});
  }
  return m;
}

// A random walk of `bars` bars at `tick`; `gaps` puts empty (0) and negative bars in,
// `volumeScale` multiplies the volumes.
Market Walk(const std::string& name, int bars, double start, double tick, bool gaps, double volumeScale,
            unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> step(-3, 3), wick(0, 4), vol(0, 500), hole(0, 40);
  Market m;
  m.name = name;
  double c = start;
  for (int i = 1; i < bars; ++i) {
    const double o = c;
    // The walk stays in double and is rounded to single only when stored, so rounding does not
    // build up from bar to bar. The floor of one tick keeps the walk itself above zero.
    c = std::max(tick, c + step(rng) * tick);
    float fo = static_cast<float>(o), fc = static_cast<float>(c);
    float fh = static_cast<float>(std::max(o, c) + wick(rng) * tick), fl = static_cast<float>(std::min(o, c) - wick(rng) * tick);
    if (gaps) {
      // hole draws 0 to 40, so each of the three cases hits about one bar in 41. Only the stored
      // singles change: c is untouched, and the next bar opens where the walk really was.
      const int h = hole(rng);
      if (h == 0) fo = fh = fl = fc = 0;
      if (h == 1) fc = -fc;
      if (h == 2) fl = 0;
    }
    m.open.push_back(fo), m.high.push_back(fh), m.low.push_back(fl), m.close.push_back(fc);
    m.volume.insert(m.volume.end(), {vol(rng) * volumeScale, 1, 1, 1, 1});
  }
  return m;
}

const std::vector<Market>& Markets() {
  // Built on the first call and then shared by both tests, which only read it.
  static const std::vector<Market> markets = [] {
    std::vector<Market> v;
    v.push_back(FromCsv("commodity-FR88"));
    v.push_back(FromCsv("stock-2914"));
    v.push_back(Walk("whole ticks", 900, 1000, 1, false, 1, 1));
    v.push_back(Walk("decimal ticks", 900, 300, 0.1, false, 0.1, 2));
    v.push_back(Walk("gaps", 900, 500, 0.5, true, 1, 3));
    v.push_back(Walk("sixty-fourths", 900, 200, 1.0 / 64, false, 1.0 / 64, 5));  // finer than sixteenths
    // Six closes near 3,000,000 add up to about 18,000,000, past 2^24 = 16,777,216, beyond which a
    // single cannot hold every whole number.
    v.push_back(Walk("large", 900, 3e6, 1, false, 1e13, 4));  // single sums round; double volume sums too
    return v;
  }();
  return markets;
}

// 0 asks for an empty window, 1 for a single bar, and 300 leaves bars 1 to 299 of a walk without a
// full window.
constexpr int kPeriods[] = {0, 1, 2, 3, 5, 9, 13, 14, 25, 26, 52, 75, 300};
// Cells are compared as bits because a NaN never equals itself as a float, and because 0 and -0
// would pass as equal.
constexpr std::uint32_t kUntouched = 0x7FC01234;  // a NaN no routine writes

// Runs `range` over bars from .. to of an output longer than the arrays (so that bars past
// the data are asked too) and compares each cell with `point` bit for bit; cells outside
// from .. to stay as they were.
void Compare(const Market& m, const std::string& what, int n, const std::function<void(int, int, std::span<float>)>& range,
             const std::function<float(int)>& point) {
  const int size = static_cast<int>(m.close.size()) + 30;
  // For a 900-bar walk these are 0..929 and 299..892. The second starts and ends inside the data,
  // so a range routine must give the same bits when it cannot build its running state up from bar
  // 0.
  for (const auto& [from, to] : {std::pair{0, size - 1}, std::pair{m.Last() / 3, m.Last() - 7}}) {
    std::vector<float> out(static_cast<std::size_t>(size), std::bit_cast<float>(kUntouched));
    range(from, to, out);
    for (int i = 0; i < size; ++i) {
      const std::uint32_t got = std::bit_cast<std::uint32_t>(out[static_cast<std::size_t>(i)]);
      // The output is indexed by bar number, not by distance from `from`, and `point` is asked
      // only for bars inside the range.
      const std::uint32_t want = i >= from && i <= to ? std::bit_cast<std::uint32_t>(point(i)) : kUntouched;
      // A failed ASSERT returns from Compare only, so the calling test goes on to its next
      // comparison.
      ASSERT_EQ(got, want) << m.name << " " << what << " n=" << n << " bar " << i << " of " << from << ".." << to;
    }
  }
}

TEST(RangeIndicators, EqualThePointRoutinesAtEveryBar) {
  for (const Market& m : Markets()) {
    // This pair takes no period, so it runs once per market; the 0 given to Compare is only a
    // label.
    Compare(m, "baibai", 0, [&](int a, int b, std::span<float> o) { BaibaiRange(0, a, b, m.Table(), o); },
            [&](int i) { return BaibaiCalc(0, i, m.Table()); });
    for (int n : kPeriods) {
      Compare(m, "average", n, [&](int a, int b, std::span<float> o) { AverageRange(n, a, b, m.close, o); },
              [&](int i) { return AverageCalc(n, i, m.close); });
      // The range routine takes `first` before the two range ends, the point routine after the
      // bar. All are ints, so a swapped pair would still compile.
      for (int first : {1, 40})
        Compare(m, "average4 first " + std::to_string(first), n,
                [&](int a, int b, std::span<float> o) { Average4Range(n, first, a, b, m.open, m.high, m.low, m.close, o); },
                [&](int i) { return Average4Calc(n, i, first, m.open, m.high, m.low, m.close); });
      Compare(m, "kairi", n, [&](int a, int b, std::span<float> o) { KairiRange(n, a, b, m.close, o); },
              [&](int i) { return KairiCalc(n, i, m.close); });
      Compare(m, "psycho", n, [&](int a, int b, std::span<float> o) { PsychoRange(n, a, b, m.close, o); },
              [&](int i) { return PsychoCalc(n, i, m.close); });
      Compare(m, "%R", n, [&](int a, int b, std::span<float> o) { PercentRRange(n, a, b, m.high, m.low, m.close, o); },
              [&](int i) { return PercentRCalc(n, i, m.high, m.low, m.close); });
      Compare(m, "rci", n, [&](int a, int b, std::span<float> o) { RciRange(n, a, b, m.close, o); },
              [&](int i) { return RciCalc(n, i, m.close); });
      // Unlike average4, this also tries first = 0, which lets the blank bar 0 in.
      for (int first : {0, 1, 40})
        Compare(m, "vr first " + std::to_string(first), n,
                [&](int a, int b, std::span<float> o) { VrRange(0, n, first, a, b, m.close, m.Table(), o); },
                [&](int i) { return CalcVR(0, n, i, first, m.close, m.Table()); });
    }
  }
}

TEST(RangeIndicators, IchimokuEqualsThePointRoutineAtEveryBar) {
  struct Periods {
    int lag, n1, n2, n3;
  };
  // Besides the usual 9, 26, 52, the sets cover no lag, a first period longer than the other two,
  // periods of 0, and a third period shorter than the second.
  for (const Market& m : Markets())
    for (const Periods& p : {Periods{26, 9, 26, 52}, Periods{1, 9, 26, 52}, Periods{0, 30, 9, 20},
                             Periods{5, 0, 0, 0}, Periods{3, 9, 26, 18}})
      for (int first : {0, 1, 60}) {
        // The output runs 59 cells past the last bar because the spans are drawn ahead of the
        // data; the second range ends 26 bars after it.
        const int size = m.Last() + 60;
        for (const auto& [from, to] : {std::pair{0, size - 1}, std::pair{m.Last() / 2, m.Last() + 26}}) {
          // Each field starts with its own marker, so a skipped field and two swapped fields both
          // show up.
          std::vector<IchimokuValues> got(static_cast<std::size_t>(size), IchimokuValues{-1, -2, -3, -4, -5});
          IchimokuRange(p.lag, p.n1, p.n2, p.n3, first, from, to, m.high, m.low, m.close, got);
          for (int i = 0; i < size; ++i) {
            IchimokuValues want{-1, -2, -3, -4, -5};
            // `want` starts from the same markers, so a field that the point routine leaves alone
            // must be left alone by the range routine too.
            if (i >= from && i <= to) IchimokuCalc(p.lag, p.n1, p.n2, p.n3, first, i, m.high, m.low, m.close, want);
            const IchimokuValues& g = got[static_cast<std::size_t>(i)];
            // Both arrays list the fields in the same order, which gives the "field" number in a
            // failure: 0 is span1, 4 is kijun.
            const float gs[] = {g.span1, g.span2, g.lagging, g.tenkan, g.kijun};
            const float ws[] = {want.span1, want.span2, want.lagging, want.tenkan, want.kijun};
            for (int k = 0; k < 5; ++k)
              ASSERT_EQ(std::bit_cast<std::uint32_t>(gs[k]), std::bit_cast<std::uint32_t>(ws[k]))
                  << m.name << " lag " << p.lag << " first " << first << " bar " << i << " field " << k;
          }
        }
      }
}

}  // namespace
}  // namespace zano
