// The data export of the whole generated sample store to CSV, against a plain loop that
// reads each price file whole and formats the same lines: the export's time should go to
// formatting and writing, not to its folder walk and opens.
#include "Cp932.h"
#include "SampleHome.h"
#include "export/ProcDATA.h"
#include "master/DateCost.h"
#include "store/PriceStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace zano;
using namespace zano::literals;

// A function-local static: the sample home is built at the first call and lives until the program
// exits, so both benchmarks work on one store and neither pays for building it inside its timed
// loop.
SampleHome& Home() {
  static SampleHome home("zano-export-bench");
  return home;
}

// Answers the export's callbacks with nothing, so the time holds no display work; Cancelled()
// stays false, so the view never asks the export to stop.
class QuietView : public DataView {
 public:
  bool Cancelled() const override { return false; }
  void SetSource(const std::string&) override {}
  void SetTarget(const std::string&) override {}
  void SetProgress(int, int) override {}
  void Yield() override {}
  void PauseTimers(bool) override {}
};

// Switches on every group, each over the same span of first year, first month, last year, last
// month. Dates are yyyymmdd numbers, so a last day of 20240615 gives 2024 + 3 = 2027 and the span
// ends in December 2027.
DataRequest EveryGroup() {
  DataRequest r;
  r.folder = "OUT\\";
  r.fileForm = "ｺｰﾄﾞ-限月-行使.csv"_sj;
  const int last = Home().last / 10000 + 3;
  for (int g = 0; g < kDataGroups; ++g) {
    r.groups[static_cast<std::size_t>(g)] = true;
    r.ranges[static_cast<std::size_t>(g)] = {sample::kOrigin / 10000, 1, last, 12};
  }
  return r;
}

// Has to run before each pass, because the reference loop opens its files for appending and would
// otherwise add to the previous pass's output. Errors go to ec and are dropped; a missing OUT
// folder is not one.
void FreshOutput() {
  std::error_code ec;
  fs::remove_all("OUT", ec);
  fs::create_directory("OUT", ec);
}

// What the reference loop is given for free: every price file with its first month.
struct PriceFile {
  fs::path path;
  std::string code, month;
  int baseYear = 0, baseMonth = 1;
};

// Walks the store twice, first for contract-month files and then for the yearly files under CORP.
// It uses relative paths, so Home() is called before it.
std::vector<PriceFile> PriceFiles() {
  std::vector<PriceFile> files;
  for (const auto& e : fs::recursive_directory_iterator("HOST")) {
    const std::string name = e.path().filename().string();
    // Keeps names such as 200706.DBF. The length test comes first because substr(6) throws on a
    // name shorter than six characters.
    if (!e.is_regular_file() || name.size() != 10 || name.substr(6) != ".DBF" || name.find('_') != std::string::npos ||
        name.find("DATE") != std::string::npos || name.find("COST") != std::string::npos)
      continue;
    PriceFile f{e.path(), {}, {}, 0, 1};
    const std::string parent = e.path().parent_path().filename().string();
    if (e.path().string().find("CORP") != std::string::npos) continue;
    // The code is the parent folder's name if that has four characters and a DATE file of its own;
    // otherwise the file lies one level deeper and the grandparent's name is taken.
    f.code = parent.size() == 4 && fs::exists(fs::path("HOST/DATA") / (parent + "DATE.DBF"))
                 ? parent
                 : e.path().parent_path().parent_path().filename().string();
    f.month = name.substr(0, 6);
    std::vector<DateRec> months;
    DateLoad(f.code, months);
    // List entries hold the month as yyyymm00, so 200706 is looked up as 20070600. The result
    // counts from 1, with 0 for a month not listed, hence the r - 1 below.
    const int r = DateFind(months, std::stoi(f.month) * 100);
    if (r == 0) continue;
    // The first day gives the calendar month of record 0: a top of 20060601 yields year 2006 and
    // month 6.
    f.baseYear = months[static_cast<std::size_t>(r - 1)].top / 10000;
    f.baseMonth = months[static_cast<std::size_t>(r - 1)].top / 100 % 100;
    files.push_back(f);
  }
  for (const auto& e : fs::recursive_directory_iterator("HOST/CORP")) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.size() != 12 || name.substr(8) != ".DBF") continue;
    // A name such as ABCD2007.DBF gives code ABCD and January 2007 as the first month. The month
    // text stays empty, so the years of one code share the output name ABCD-.csv.
    files.push_back({e.path(), name.substr(0, 4), {}, std::stoi(name.substr(4, 4)), 1});
  }
  return files;
}

// Reads each price file whole and writes its days as CSV lines, one output file each.
void BM_ExportReference(benchmark::State& state) {
  Home();
  // Listed before the loop, so the reference's time includes opening and reading the files but not
  // finding them.
  const std::vector<PriceFile> files = PriceFiles();
  std::int64_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshOutput();
    // Reset in every pass, so the counter ends as the records of one pass and not their sum.
    records = 0;
    state.ResumeTiming();
    for (const PriceFile& f : files) {
      std::ifstream in(f.path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Append mode lets several yearly files of one code follow each other in the same CSV.
      std::FILE* out = std::fopen(("OUT/" + f.code + "-" + f.month + ".csv").c_str(), "ab");
      std::string text;
      char line[400];
      // Stops before an incomplete record at the end of the file.
      for (std::size_t r = 0; r + pricerec::Length <= bytes.size(); r += pricerec::Length) {
        const PriceRec p = PriceRecRead(std::string_view(bytes).substr(r, pricerec::Length));
        if (p.Dekidaka <= 0 && p.Torikumi <= 0 && !PriceRecHasPrice(p)) continue;
        // Each month takes 31 slots whatever its length: slot index 40 is month offset 1, day 10.
        const int c = static_cast<int>(r / pricerec::Length / 31), d = static_cast<int>(r / pricerec::Length % 31) + 1;
        // Months count from 0 here so that the division carries the year: base June 2006 with
        // offset 8 gives 5 + 8 = 13, which is February 2007.
        const int m0 = f.baseMonth - 1 + c;
        const int date = (f.baseYear + m0 / 12) * 10000 + (m0 % 12 + 1) * 100 + d;
        const DayValues v = DayValuesOf(p.Price, 0);
        // JikoUri and JikoKai each pack two numbers, split at a million: 5000012 prints as 12 and,
        // further on, 5. The append below takes n bytes from line, so a formatted line has to stay
        // under 400 characters.
        const int n = std::snprintf(
            line, sizeof line, "%d,%s,%s,,%.7G,%.7G,%.7G,%.7G,%.7G,%.7G,%.7G,%.7G,%.7G,%.7G,,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\r\n",
            date, f.code.c_str(), f.month.c_str(), double(v.open), double(v.high), double(v.low), double(v.close),
            double(p.Price[1]), double(p.Price[2]), double(p.Price[3]), double(p.Price[4]), double(p.Price[5]),
            double(p.Price[6]), p.Dekidaka, p.Dekidaka - p.Tenbai, p.Tenbai, p.Dekidaka - p.Kaimodoshi, p.Kaimodoshi,
            p.JikoUri % 1000000, p.JikoKai % 1000000, p.Torikumi, p.Katadate, p.JikoUri / 1000000, p.JikoKai / 1000000);
        text.append(line, static_cast<std::size_t>(n));
        ++records;
      }
      std::fwrite(text.data(), 1, text.size(), out);
      std::fclose(out);
    }
  }
  state.counters["records"] = static_cast<double>(records);
  // The count belongs to one pass, so this flag multiplies it by the iterations before dividing by
  // the time.
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DataExport(benchmark::State& state) {
  Home();
  const DataRequest request = EveryGroup();
  QuietView view;
  std::int64_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshOutput();
    state.ResumeTiming();
    const DataOutcome out = DataExport(request, view);
    records = out.lines;
    // Marks the run as failed, so that a time for an incomplete export is not taken as a result.
    if (out.troubles) state.SkipWithError("troubles");
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}

// Prints, after the runs, how many times longer the export takes per record than the
// reference loop.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto it = run.counters.find("records");
      // Runs without a positive records counter give no time per record and are left out of the
      // ratio.
      if (it == run.counters.end() || it->second.value <= 0 || run.iterations == 0) continue;
      const double perRecord = run.GetAdjustedRealTime() / it->second.value;
      // The benchmark's name decides the side: anything without "Reference" in it that carries a
      // records counter counts as the export, and a later run replaces an earlier one.
      if (run.benchmark_name().find("Reference") != std::string::npos) reference_ = perRecord;
      else export_ = perRecord;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Both values start at 0, meaning not measured, so a filter that runs only one benchmark
    // prints no ratio.
    if (reference_ > 0 && export_ > 0)
      std::printf("export / reference time per record: %.2f (aim: at most 2)\n", export_ / reference_);
  }

 private:
  double reference_ = 0, export_ = 0;
};

}  // namespace

// Both benchmarks must keep the same time unit, since the reporter divides their adjusted times
// directly.
BENCHMARK(BM_ExportReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataExport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
