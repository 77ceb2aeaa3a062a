// Writes the sample price store into a program folder:
//
//   samplegen [--seed DIR] [--from yyyymmdd] [--to yyyymmdd] FOLDER
//
// With --seed, FOLDER is first made anew as a copy of DIR (the shipped data/ tree), so
// the result is a complete seed for new program folders. The store is written where
// the folder's environment file puts it, from the folder's own commodity master and
// contract-month files. --to defaults to today's working date, and never goes past the
// last day any product lists a contract month for; --from defaults to the first day of
// the walks (2 January 2023).
#include "SampleStore.h"
#include "calendar/Calendar.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: samplegen [--seed DIR] [--from yyyymmdd] [--to yyyymmdd] FOLDER\n");
  return 2;
}

std::uintmax_t TreeSize(const fs::path& dir) {
  std::uintmax_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) total += it->file_size(ec);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  std::string seed, folder;
  zano::sample::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--seed" && hasValue) seed = argv[++i];
    else if (a == "--from" && hasValue) options.from = std::atoi(argv[++i]);
    else if (a == "--to" && hasValue) options.to = std::atoi(argv[++i]);
    else if (!a.empty() && a[0] != '-' && folder.empty()) folder = a;
    else return Usage();
  }
  if (folder.empty()) return Usage();

  std::error_code ec;
  if (!seed.empty()) {
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    fs::copy(seed, folder, fs::copy_options::recursive, ec);
    if (ec) {
      std::fprintf(stderr, "samplegen: cannot copy %s to %s: %s\n", seed.c_str(), folder.c_str(), ec.message().c_str());
      return 1;
    }
  }
  fs::current_path(folder, ec);
  if (ec) {
    std::fprintf(stderr, "samplegen: cannot enter %s\n", folder.c_str());
    return 1;
  }

  zano::ResetEnvironment();
  zano::EnvRead();
  if (zano::CodeTableLoad(false) == 0) {
    std::fprintf(stderr, "samplegen: %s holds no commodity master\n", folder.c_str());
    return 1;
  }
  const int lastListed = zano::sample::LastListedDay();
  if (options.to == 0) options.to = zano::WorkingDate();
  if (lastListed > 0 && options.to > lastListed) options.to = lastListed;

  const auto start = std::chrono::steady_clock::now();
  const zano::sample::Summary s = zano::sample::Generate(options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("samplegen: %d products, %lld days stored from %d to %d in %.2f s; folder now %.1f MB\n", s.products,
              static_cast<long long>(s.records), options.from, options.to, seconds,
              static_cast<double>(TreeSize(".")) / 1e6);
  if (s.failures > 0) {
    std::fprintf(stderr, "samplegen: %lld days not stored (last status %d)\n", static_cast<long long>(s.failures),
                 s.lastFailure);
    return 1;
  }
  return 0;
}
