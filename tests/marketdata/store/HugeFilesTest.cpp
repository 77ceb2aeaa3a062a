// Outside files far larger than their format allows (sparse, so no disk is used) are
// refused with a message; nothing tries to read them whole and the program goes on.
#include "Cp932.h"
#include "NativePath.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using namespace zano;

namespace {

// The ull suffix keeps the arithmetic in 64 bits; 300 GiB is 322122547200 bytes, far past what 32
// bits hold.
constexpr std::uintmax_t kGiB = 1024ull * 1024 * 1024;

}  // namespace

// Each case makes one file huge, runs the code that reads it, expects exactly one message, then
// puts the file back so the next case starts from a sound store.
TEST(HugeFiles, AreRefusedWithAMessageNotRead) {
  struct Case {
    const char* name;
    std::string file;  // system name made huge
    std::uintmax_t size;
    std::function<void()> check;
  };
  test::StoreFixture store;
  store.writeSampleStore();
  InitLinkWrite(1, [] {
    InitLinkRec r;
    r.item[0] = {true, ""};
    r.item[1] = {true, "GK"};
    return r;
  }());
  InitLinkWrite(2, [] {
    InitLinkRec r;
    r.item[0] = {true, "NETDE\\CHART.EXE"};
    return r;
  }());
  const Case cases[] = {
      {"commodity master", "DATA\\CODE0000.DEF", 300 * kGiB,
       [] {
         EXPECT_EQ(CodeTableLoad(false), kCodeMaxRecords);
         // Keys are allocated in whole blocks with one to spare: with 100 records and blocks of 40
         // this would be (2 + 1) * 40 = 120. The size follows the record limit, not the file's
         // length.
         EXPECT_EQ(Codes().CodeKeys.size(), static_cast<std::size_t>(kCodeMaxRecords / kCodeBlock + 1) * kCodeBlock);
       }},
      {"contract months", "HOST\\DATA\\PP11DATE.DBF", 64 * kGiB,
       [] {
         std::vector<DateRec> months;
         EXPECT_EQ(DateLoad("PP11", months), StoreStatus::Failed);
         std::string rec;
         TukiArrays out;
         // TukiList meets the same broken file again, yet only one message may appear over both
         // calls.
         EXPECT_EQ(TukiList(rec, test::sample::kGold, test::sample::kDate, out), 0);
       }},
      {"cost rows", "HOST\\DATA\\GR02COST.DBF", 64 * kGiB,
       [] {
         std::vector<CostRec> rows;
         EXPECT_EQ(CostLoad("GR02", rows), StoreStatus::Failed);
         std::string rec;
         TukiArrays out;
         EXPECT_EQ(TukiList(rec, test::sample::kSoybean, test::sample::kDate, out), 3);  // the months still count
         // The weight stays 0 because the cost rows could not be read.
         EXPECT_EQ(out.TukiWeight[1], 0);
       }},
      {"stock multipliers", "DATA\\CORP_GPK.DAT", 64 * kGiB,
       [] {
         GpxInit();
         EXPECT_EQ(Env().CorpScale[1][0], 0);
       }},
      {"chart program index", "NETDE\\DD\\10010", 64 * kGiB,
       [] {
         NetDeInit();
         EXPECT_EQ(Env().NetDeDates[1][0], 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reloaded while the files are still sound, since the commodity master case leaves a table
    // read from its huge file.
    CodeTableLoad(false);
    const fs::path path = nativePath(c.file);
    fs::create_directories(path.parent_path());
    std::string kept;
    if (fs::exists(path)) kept = store.read(c.file);
    { std::ofstream touch(path, std::ios::app); }
    // resize_file needs an existing file, hence the append-mode open above, which creates a
    // missing one without emptying one already there.
    fs::resize_file(path, c.size);
    // Created after the setup, so only messages raised by the check are counted.
    test::ScriptedMessages messages;
    c.check();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("壊れている"))) << messages.shown[0].text.toStdString();
    fs::remove(path);
    // An empty kept means there was nothing to restore, and the file stays removed.
    if (!kept.empty()) store.write(c.file, kept);
    ResetTuki();
  }
}
