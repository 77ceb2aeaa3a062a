// Text conversion and record access sit under every list and chart: keep them cheap.
#include "Cp932.h"
#include "RecordFile.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

void BM_Cp932ToUtf8(benchmark::State& state) {
  const std::string text = zano::utf8ToCp932("東京金　標準　２００６年１２月限　終値");
  for (auto _ : state) benchmark::DoNotOptimize(zano::cp932ToUtf8(text));
}
BENCHMARK(BM_Cp932ToUtf8);

void BM_RecordRead(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / ("zano-bench-" + std::to_string(::getpid()));
  zano::RecordFile f;
  f.open(path, zano::RecordFile::Mode::Create, 52);
  std::string rec(52, ' ');
  for (int i = 1; i <= 372; ++i) f.write(i, rec);
  std::int64_t n = 0;
  for (auto _ : state) {
    f.read(n % 372 + 1, rec);
    ++n;
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_RecordRead);

}  // namespace

BENCHMARK_MAIN();
