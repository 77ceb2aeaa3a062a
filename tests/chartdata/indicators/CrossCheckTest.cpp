// The indicators on about 800 daily bars of the sample store (a commodity whose closes
// often repeat at its tick, and a stock) against other libraries and the textbook
// formulas, as tools/indicator-refs wrote them. The tables are row-per-bar; here bar 0 is
// left empty as in the loader's arrays, so CSV row r is bar r + 1 and first is 1.
// Where this program's definition differs from the library's, the offset or the sign is
// aligned here; windows with equal closes (ranks) and %D / SD with sums over more than
// one bar are left to the hand-worked tables.
#include "indicators/BarIndicators.h"
#include "indicators/SeriesIndicators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zano {
namespace {

using Columns = std::map<std::string, std::vector<double>>;  // NaN where empty

Columns ReadCsv(const std::string& path) {
  std::ifstream in(path);
  Columns cols;
  std::vector<std::string> names;
  std::string line;
  if (!std::getline(in, line)) return cols;
  std::stringstream head(line);
  for (std::string name; std::getline(head, name, ',');) names.push_back(name);
  while (std::getline(in, line)) {
    std::stringstream row(line);
    std::string cell;
    for (const std::string& name : names) {
      if (!std::getline(row, cell, ',')) cell.clear();
      cols[name].push_back(cell.empty() ? NAN : std::stod(cell));
    }
  }
  return cols;
}

struct Bars {
  std::vector<float> open{0}, high{0}, low{0}, close{0};
  int last = 0;
};

class CrossCheck : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const std::string dir = std::string(ZANO_FIXTURES_DIR) + "/indicators/";
    const Columns bars = ReadCsv(dir + GetParam() + ".csv");
    refs_ = ReadCsv(dir + "refs-" + GetParam() + ".csv");
    ASSERT_GE(bars.at("close").size(), 700u);
    ASSERT_EQ(refs_.at("bar").size(), bars.at("close").size());
    for (std::size_t r = 0; r < bars.at("close").size(); ++r) {
      b_.open.push_back(static_cast<float>(bars.at("open")[r]));
      b_.high.push_back(static_cast<float>(bars.at("high")[r]));
      b_.low.push_back(static_cast<float>(bars.at("low")[r]));
      b_.close.push_back(static_cast<float>(bars.at("close")[r]));
    }
    b_.last = static_cast<int>(b_.close.size()) - 1;
  }

  // Compares ours(bar) with the column at row bar - 1 wherever the column has a value and
  // skip(bar) is false; returns how many were compared.
  template <class Ours, class Skip>
  int Compare(const std::string& column, double tolerance, Ours ours, Skip skip) {
    const std::vector<double>& ref = refs_.at(column);
    int compared = 0;
    for (int bar = 1; bar <= b_.last; ++bar) {
      const double want = ref[static_cast<std::size_t>(bar - 1)];
      if (std::isnan(want) || skip(bar)) continue;
      EXPECT_NEAR(ours(bar), want, tolerance) << GetParam() << " " << column << " bar " << bar;
      ++compared;
    }
    return compared;
  }
  template <class Ours>
  int Compare(const std::string& column, double tolerance, Ours ours) {
    return Compare(column, tolerance, ours, [](int) { return false; });
  }

  Bars b_;
  Columns refs_;
};

TEST_P(CrossCheck, MovingAverages) {
  // 移動: the SMA of the four-price mean, from its N-th bar on.
  for (int n : {5, 25}) {
    std::vector<float> series(b_.close.size(), NAN);
    Average4Series(n, 1, b_.last, b_.open, b_.high, b_.low, b_.close, series);
    const std::string column = n == 5 ? "sma5_m" : "sma25_m";
    const double tol = 2e-6 * b_.close[1] * n;
    EXPECT_GT(Compare(column, tol, [&](int bar) { return series[static_cast<std::size_t>(bar)]; }), 700);
    EXPECT_GT(Compare(column, tol, [&](int bar) { return Average4Calc(n, bar, 1, b_.open, b_.high, b_.low, b_.close); }), 700);
  }
  // 九重: the same SMA of the closes one bar later (the bar itself left out).
  EXPECT_GT(Compare("sma9_c", 1e-6 * b_.close[1], [&](int bar) { return AverageCalc(9, bar + 1, b_.close); }), 700);
}

TEST_P(CrossCheck, RsiIsWildersOneBarLater) {
  // Our first positive bar after first only starts the series: the libraries' RSI over
  // the closes without the first bar is ours.
  std::vector<float> rsi(b_.close.size(), NAN);
  RsiSeries(14, 1, b_.last, b_.close, rsi);
  auto ours = [&](int bar) { return rsi[static_cast<std::size_t>(bar)]; };
  EXPECT_GT(Compare("rsi14_tu", 1e-3, ours), 700);
  EXPECT_GT(Compare("rsi14_ti", 0.006, ours), 700);  // the library rounds to two decimals
}

TEST_P(CrossCheck, StochasticKAndPercentR) {
  std::vector<float> d(b_.close.size(), NAN), k(b_.close.size(), NAN), sd(b_.close.size(), NAN);
  StoSeries(9, 1, 1, 1, b_.last, b_.high, b_.low, b_.close, d, k, sd);
  EXPECT_GT(Compare("stochk9", 1e-3, [&](int bar) { return k[static_cast<std::size_t>(bar)]; }), 700);
  // With M = L = 1 the ratios of sums are %K itself.
  EXPECT_GT(Compare("stochk9", 1e-3, [&](int bar) { return d[static_cast<std::size_t>(bar)]; }), 700);
  // Ours runs 0 .. 100: Williams' %R negated.
  EXPECT_GT(Compare("willr14", 1e-3, [&](int bar) { return -PercentRCalc(14, bar, b_.high, b_.low, b_.close); }), 700);
}

TEST_P(CrossCheck, MacdLineIsTheDifferenceOfSmaSeededEmas) {
  std::vector<float> macd(b_.close.size()), signal(b_.close.size());
  MacdSeries(12, 26, 9, 1, b_.last, b_.close, macd, signal);
  const std::vector<double>& e12 = refs_.at("ema12");
  const std::vector<double>& e26 = refs_.at("ema26");
  // Single-precision EMAs: a few units in the last place of the price.
  const double tol = 2e-6 * b_.close[1];
  int compared = 0;
  for (int bar = 1 + 26; bar <= b_.last; ++bar) {
    const std::size_t r = static_cast<std::size_t>(bar - 1);
    EXPECT_NEAR(macd[static_cast<std::size_t>(bar)], e12[r] - e26[r], tol) << GetParam() << " bar " << bar;
    ++compared;
  }
  EXPECT_GT(compared, 700);
}

TEST_P(CrossCheck, PsychologicalDeviationAndRankCorrelation) {
  EXPECT_GT(Compare("psy12", 1e-3, [&](int bar) { return PsychoCalc(12, bar, b_.close); }), 700);
  EXPECT_GT(Compare("kairi25", 1e-4, [&](int bar) { return KairiCalc(25, bar, b_.close); }), 700);
  const std::vector<double>& ties = refs_.at("rci9_ties");
  std::vector<float> rci(b_.close.size(), NAN);
  RciSeries(9, 1, b_.last, b_.close, rci);
  auto tied = [&](int bar) { return ties[static_cast<std::size_t>(bar - 1)] == 1; };
  EXPECT_GT(Compare("rci9", 1e-3, [&](int bar) { return RciCalc(9, bar, b_.close); }, tied), 400);
  EXPECT_GT(Compare("rci9", 1e-3, [&](int bar) { return rci[static_cast<std::size_t>(bar)]; }, tied), 400);
}

INSTANTIATE_TEST_SUITE_P(SampleStore, CrossCheck, ::testing::Values("commodity-FR88", "stock-2914"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace zano
