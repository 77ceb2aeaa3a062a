// The formatters run for every cell of every list and report: keep them cheap.
#include "text/NumberFormat.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kValues = 1'000'000;

// The static is filled by the lambda on the first call and lives until exit, so later calls return
// the same vector. The fixed seed repeats the sequence from run to run.
const std::vector<std::int32_t>& longValues() {
  static const std::vector<std::int32_t> values = [] {
    std::mt19937 rng(1);
    std::uniform_int_distribution<std::int32_t> dist(-99'999'999, 99'999'999);
    std::vector<std::int32_t> v(kValues);
    for (auto& x : v) x = dist(rng);
    return v;
  }();
  return values;
}

// Prices with up to three decimals, as a list of quotes holds them.
const std::vector<double>& doubleValues() {
  static const std::vector<double> values = [] {
    std::mt19937 rng(2);
    std::uniform_int_distribution<std::int64_t> dist(-999'999'999, 999'999'999);
    std::vector<double> v(kValues);
    // Whole thousandths are drawn and scaled down: 1234567 becomes 1234.567.
    for (auto& x : v) x = static_cast<double>(dist(rng)) / 1000.0;
    return v;
  }();
  return values;
}

void BM_FormatLong(benchmark::State& state) {
  // Fetched ahead of the loop so that generating the million values is not timed.
  const std::vector<std::int32_t>& values = longValues();
  const std::string picture = "####,###,##0";
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zano::FormatLong(picture, values[i]));
    // Iterations can outnumber the values, so the index returns to 0 after 999,999.
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatLong);

void BM_FormatDouble(benchmark::State& state) {
  const std::vector<double>& values = doubleValues();
  // Two decimals against the values' three, so the last digit has no place of its own.
  const std::string picture = "##,###,##0.00";
  std::size_t i = 0;
  for (auto _ : state) {
    // The result is otherwise unused; DoNotOptimize keeps the compiler from discarding it.
    benchmark::DoNotOptimize(zano::FormatDouble(picture, values[i]));
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatDouble);

}  // namespace

BENCHMARK_MAIN();
