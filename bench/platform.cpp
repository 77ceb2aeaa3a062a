// Text conversion and record access sit under every list and chart, and the grid under
// every list window: keep them cheap.
#include "Cp932.h"
#include "Grid.h"
#include "RecordFile.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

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

// A long list: 2,500 rows of 20 columns, as a scan or a value list can grow to.
constexpr int kRows = 2500, kCols = 20;

const std::vector<std::string>& cellTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    t.reserve(kRows * kCols);
    for (int i = 0; i < kRows * kCols; ++i) t.push_back(std::to_string(100000 + i * 7) + ".25");
    return t;
  }();
  return texts;
}

// The floor the grid is measured against: copying the same texts into a plain vector.
void BM_GridFillReference(benchmark::State& state) {
  const std::vector<std::string>& texts = cellTexts();
  for (auto _ : state) {
    std::vector<std::string> cells(kRows * kCols);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) cells[r * kCols + c] = texts[r * kCols + c];
    benchmark::DoNotOptimize(cells.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridFillReference)->Unit(benchmark::kMillisecond);

// Filling a grid widget the way the windows do: the row count first, then cell by cell.
void BM_GridFill(benchmark::State& state) {
  const std::vector<std::string>& texts = cellTexts();
  for (auto _ : state) {
    zano::Grid grid;
    grid.setCols(kCols);
    grid.setRows(kRows);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) grid.setTextMatrix(r, c, texts[r * kCols + c]);
    benchmark::DoNotOptimize(grid.textMatrix(kRows - 1, kCols - 1).data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond);

// Scrolling a full grid of 800 x 600 pixels page by page, painting each page.
void BM_GridScrollPage(benchmark::State& state) {
  const std::vector<std::string>& texts = cellTexts();
  zano::Grid grid;
  grid.resize(800, 600);
  grid.setCols(kCols);
  grid.setRows(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) grid.setTextMatrix(r, c, texts[r * kCols + c]);
  grid.show();
  QApplication::processEvents();
  const int page = 600 / 15 - 2;
  int top = 1;
  for (auto _ : state) {
    top = top + page > kRows - 1 ? 1 : top + page;
    grid.setTopRow(top);
    grid.render();
    benchmark::DoNotOptimize(grid.picture().pixel(0, 0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridScrollPage)->Unit(benchmark::kMicrosecond);

}  // namespace

// The grid benchmarks need an application object; no display is used.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
