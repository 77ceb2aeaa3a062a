#pragma once
// A program folder for the benchmarks that read a price store: a new temporary folder
// seeded from the shipped data/ as at login, with the sample store's prices generated up
// to its last listed day, made the current folder and removed again at the end. And the
// commodities that trade on a day, as a scan walks them.
#include "SampleStore.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "program/FrameState.h"
#include "program/ProgramState.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace zano {

struct SampleHome {
  std::filesystem::path root, previous;
  int last = 0;  // the store's last listed day

  // `codes`: only these products' prices (empty: every product's).
  explicit SampleHome(const char* name, std::vector<std::string> codes = {}) {
    namespace fs = std::filesystem;
    previous = fs::current_path();
    std::string t = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(t.data())) std::abort();
    root = t;
    fs::current_path(root);
    ResetProgramState();
    std::error_code ec;
    fs::copy(ZANO_DATA_DIR, root, fs::copy_options::recursive, ec);
    EnvRead();
    CodeTableLoad(true);  // as at login
    sample::Options o;
    o.to = sample::LastListedDay();
    o.codes = std::move(codes);
    sample::Generate(o);
    last = o.to;
    ZanoFrame().HostMode = 1;  // a host-mode folder, so speed 1 is not lowered
  }
  ~SampleHome() {
    std::error_code ec;
    std::filesystem::current_path(previous, ec);
    std::filesystem::remove_all(root, ec);
  }
  SampleHome(const SampleHome&) = delete;
  SampleHome& operator=(const SampleHome&) = delete;
};

// The futures and overseas commodities (not options) with months trading on `date`: their
// codes one after another; `first` gets the first one's record.
inline std::string TradingCommodities(int date, int& first) {
  const CodeTable& table = Codes();
  std::string codes;
  first = 0;
  for (int r = 1; r <= table.CodeCount; ++r) {
    std::string bytes;
    if (table.CodeFile.read(r, bytes) != IoStatus::Ok) continue;
    const CodeRec rec = CodeRecFrom(bytes);
    if (rec.kind.empty() || std::string("123A").find(rec.kind[0]) == std::string::npos || rec.trade == "2") continue;
    std::string months;
    TukiArrays list;
    if (TukiList(months, r, date, list) < 1) continue;
    if (!first) first = r;
    codes += rec.code;
  }
  return codes;
}

}  // namespace zano
