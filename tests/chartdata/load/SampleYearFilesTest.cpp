// The year files of a newly seeded program folder against the loader: every commodity of
// the shipped master loaded at normal speed (nearest month, farthest month and a fixed
// month) finds each slot it reads holding what it would write, and changes no byte.
#include "HeadlessView.h"
#include "NativePath.h"
#include "ProgramFixture.h"
#include "SampleStore.h"
#include "calendar/TukiList.h"
#include "load/BarSet.h"
#include "load/GrphRead.h"
#include "master/CodeRec.h"
#include "program/FrameState.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace zano;
namespace fs = std::filesystem;

namespace {

// The store written up to a Tuesday on which several commodities have a month trading
// on past the listing of the next (SI10's 202612 until the 10th, 202712 listed since
// September).
constexpr int kLastDay = 20261215;

// Every year file of the store, by its path.
std::map<std::string, std::string> YearFiles() {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(nativePath(Env().HostDir)))
    if (e.is_regular_file() && e.path().filename().string().find("_0.") != std::string::npos)
      out[fs::relative(e.path(), fs::current_path()).string()] = test::readFile(e.path());
  return out;
}

// The first slot in which two versions of a year file differ, as text.
std::string FirstDifference(const std::string& was, const std::string& now) {
  if (was.size() != now.size())
    return "size " + std::to_string(was.size() / 52) + " -> " + std::to_string(now.size() / 52) + " records";
  for (std::size_t s = 0; s * 52 < was.size(); ++s)
    if (was.compare(s * 52, 52, now, s * 52, 52) != 0) {
      const PriceRec a = PriceRecRead(std::string_view(was).substr(s * 52, 52));
      const PriceRec b = PriceRecRead(std::string_view(now).substr(s * 52, 52));
      return "slot " + std::to_string(s + 1) + ": 出来高 " + std::to_string(a.Dekidaka) + " -> " +
             std::to_string(b.Dekidaka) + ", 取組高 " + std::to_string(a.Torikumi) + " -> " +
             std::to_string(b.Torikumi) + ", close " + std::to_string(a.Price[4]) + " -> " + std::to_string(b.Price[4]);
    }
  return "";
}

// Every file of the program folder's price store, by its path.
std::map<std::string, std::string> StoreFiles() {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(nativePath(Env().HostDir)))
    out[fs::relative(e.path(), fs::current_path()).string()] = e.is_regular_file() ? test::readFile(e.path()) : "(folder)";
  return out;
}

class SampleYearFiles : public test::ProgramFixture {
 protected:
  // A daily chart of product r on the last day, at `speed`, of month `choice`.
  static void Load(int r, int speed, int choice, BarSet& bars, LoadStats& stats) {
    bars.Dimension(Env().MaxList);
    bars.BarFirst = bars.GrphBars - 54;
    std::vector<std::int32_t> flags(36, 0);
    flags[0] = choice;
    int tuki = 0;
    test::HeadlessView view;
    GrphRead(view, speed, 2, 0, r, kLastDay, tuki, flags, bars, &stats);
  }

  void Seed() {
    std::error_code ec;
    fs::copy(ZANO_DATA_DIR, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             ec);
    ASSERT_FALSE(ec) << ec.message();
    EnvRead();
    ASSERT_GT(CodeTableLoad(true), 0);
    sample::Options o;
    o.to = kLastDay;
    ASSERT_EQ(sample::Generate(o).failures, 0);
    ZanoFrame().HostMode = 1;
    Zano().TradeDate = kLastDay;
  }
};

// An option product's prices live in its strike folders: a chart load of it reads no day it
// could total, and makes no year file (or folder) of zeros, at any speed or month.
TEST_F(SampleYearFiles, LoadingAnOptionProductWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(Seed());
  const std::map<std::string, std::string> seeded = StoreFiles();
  const CodeTable& codes = Codes();
  int options = 0;
  for (int r = 1; r <= codes.CodeCount; ++r) {
    std::string bytes;
    if (codes.CodeFile.read(r, bytes) != IoStatus::Ok) continue;
    const CodeRec rec = CodeRecFrom(bytes);
    if (rec.empty() || rec.trade != "2") continue;
    std::string master;
    TukiArrays list;
    const int n = TukiList(master, r, kLastDay, list);
    if (n < 2) continue;
    ++options;
    for (const int speed : {kSpeedNormal, kSpeedFast, kSpeedFastest})
      for (const int choice : {0, n + 1, n / 2 + 1}) {
        BarSet bars;
        LoadStats stats;
        Load(r, speed, choice, bars, stats);
      }
  }
  EXPECT_GE(options, 8);
  const std::map<std::string, std::string> loaded = StoreFiles();
  for (const auto& [path, now] : loaded)
    if (!seeded.count(path)) ADD_FAILURE() << path << " made by a load (" << now.size() << " bytes)";
  EXPECT_TRUE(loaded == seeded);
}

TEST_F(SampleYearFiles, LoadingEveryCommodityChangesNoYearFile) {
  ASSERT_NO_FATAL_FAILURE(Seed());

  const std::map<std::string, std::string> seeded = YearFiles();
  ASSERT_GT(seeded.size(), 100u);
  const CodeTable& codes = Codes();
  int products = 0;
  for (int r = 1; r <= codes.CodeCount; ++r) {
    std::string bytes;
    if (codes.CodeFile.read(r, bytes) != IoStatus::Ok) continue;
    const CodeRec rec = CodeRecFrom(bytes);
    if (rec.kind.empty() || std::string("123A").find(rec.kind[0]) == std::string::npos || rec.trade == "2") continue;
    std::string master;
    TukiArrays list;
    const int n = TukiList(master, r, kLastDay, list);
    if (n < 2) continue;
    ++products;
    // 当限, 先限, and a month between them.
    for (const int choice : {0, n + 1, n / 2 + 1}) {
      BarSet bars;
      LoadStats stats;
      Load(r, kSpeedNormal, choice, bars, stats);
      EXPECT_GT(bars.BarLast - bars.BarFirst, 20) << rec.code << " choice " << choice << " of " << n;
      EXPECT_EQ(stats.yearWrites, 0) << rec.code << " choice " << choice << " of " << n;
    }
  }
  EXPECT_GT(products, 40);

  const std::map<std::string, std::string> loaded = YearFiles();
  for (const auto& [path, was] : seeded) {
    const auto now = loaded.find(path);
    if (now == loaded.end()) ADD_FAILURE() << path << " removed";
    else EXPECT_TRUE(now->second == was) << path << " " << FirstDifference(was, now->second);
  }
  for (const auto& [path, now] : loaded)
    if (!seeded.count(path)) ADD_FAILURE() << path << " made by a load (" << now.size() / 52 << " records)";
}

}  // namespace
