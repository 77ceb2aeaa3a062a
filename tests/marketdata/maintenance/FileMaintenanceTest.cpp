// Data maintenance: the steps of a request, the refusals, and the copies and deletes
// over a small store with a data CD and a backup folder.
#include "../export/DataExportFixture.h"
#include "maintenance/ProcFILE.h"
#include "SysFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {

class CountingView : public FileView {
 public:
  bool Cancelled() const override { return cancelAfter >= 0 && copied >= cancelAfter; }
  void SetLabel(int index, const std::string&) override {
    if (index == 3) ++copied;
  }
  void SetProgress(int value, int) override { last = value; }
  void Yield() override {}
  void PauseTimers(bool paused) override { pauses += paused ? 1 : -1; }
  int cancelAfter = -1;  // cancelled once this many copies have begun
  int copied = 0, last = 0, pauses = 0;
};

FileRequest Request(int op, const std::string& other, int group, FileRange range) {
  FileRequest r;
  r.operation = op;
  r.other = other;
  r.groups[static_cast<std::size_t>(group)] = true;
  r.ranges[static_cast<std::size_t>(group)] = range;
  return r;
}

TEST(FileSteps, ByGroupAndOperation) {
  struct Case {
    int op, group;
    FileRange range;
    int steps;
  };
  const Case cases[] = {
      {FileFromCd, 0, {2006, 11, 2007, 2}, 4},   // the months across the year end
      {FileFromCd, 8, {2006, 11, 2007, 2}, 4},   // news by month too
      {FileFromCd, 3, {2005, 11, 2006, 2}, 2},   // one a year
      {FileBackup, 4, {2007, 1, 2007, 1}, 10},   // month 12 and the nine stock folders
      {FileDeleteData, 4, {2007, 1, 2007, 1}, 9},
      {FileBackup, 0, {2008, 1, 2007, 12}, 0},   // from-year above to-year
  };
  for (const Case& c : cases) EXPECT_EQ(FileSteps(Request(c.op, "BK\\", c.group, c.range)), c.steps) << c.group;
}

TEST(FileRanges, FromTheWorkingDate) {
  std::array<FileRange, kFileGroups> r;
  FileRangesFill(r, 20070301);
  EXPECT_EQ((std::array{r[0].fromYear, r[0].fromMonth, r[0].toYear, r[0].toMonth}), (std::array{2007, 3, 2008, 3}));
  EXPECT_EQ(r[2].toYear, 2010);
  EXPECT_EQ(r[8].toYear, 2007);
}

class Maintenance : public test::PriceTreeFixture {
 protected:
  void SetUp() override {
    PriceTreeFixture::SetUp();
    master({test::CodeEntry::Product("1", "PP11"), test::CodeEntry::Product("2", "GR02"),
            test::CodeEntry::Product("3", "GM61"), test::CodeEntry::Product("8", "CN07")});
    // A program folder has its HOST folder; the data folders below it are made by the work.
    fs::create_directories(home() / "HOST");
  }
  FileOutcome Run(const FileRequest& r) { return FileRun(r, view); }
  CountingView view;
};

TEST_F(Maintenance, Refusals) {
  struct Case {
    int op;
    std::string other, cd;
    int refusal;
  };
  const Case cases[] = {
      {FileBackup, "", "CD\\", FileNoFolder},
      {FileDeleteBackup, "  ", "CD\\", FileNoFolder},
      {FileDeleteBackup, ".\\", "CD\\", FileInsideData},    // its HOST\DATA is the data folder
      {FileBackup, "HOST\\DATA\\", "CD\\", FileInsideData},  // inside the data folder
      {FileRestore, "HOST\\INFO\\X\\", "CD\\", FileInsideData},
      {FileFromCd, "ZANO\\", "", FileNoCd},
      {FileRestore, "BK\\", "CD\\", FileNoRefusal},
      {FileDeleteData, "", "", FileNoRefusal},
  };
  for (const Case& c : cases) {
    Env().CdRoot = c.cd;
    EXPECT_EQ(FileCheck(Request(c.op, c.other, 0, {2007, 1, 2007, 1})), c.refusal) << c.op << " " << c.other;
  }
}

TEST_F(Maintenance, CopyFromCdTakesTheMonthsAndKeepsTheStamp) {
  for (const char* m : {"200610", "200611", "200612", "200701", "200702", "200703"})
    put("CD\\ZANO\\HOST\\DATA\\PP11\\" + std::string(m) + ".DBF", m);
  put("CD\\ZANO\\HOST\\DATA\\PP11\\2006_0.DBF", "y");
  put("CD\\ZANO\\HOST\\DATA\\GR02\\200611.DBF", "other kind");
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 40);
  fs::last_write_time(nativePath("CD\\ZANO\\HOST\\DATA\\PP11\\200611.DBF"), stamp);

  const FileOutcome out = Run(Request(FileFromCd, "CD\\ZANO\\", 0, {2006, 11, 2007, 2}));
  EXPECT_EQ(out.troubles, 0);
  EXPECT_EQ(out.handled, 5);
  for (const char* m : {"200611", "200612", "200701", "200702"})
    EXPECT_EQ(read("HOST\\DATA\\PP11\\" + std::string(m) + ".DBF"), m);
  EXPECT_TRUE(exists("HOST\\DATA\\PP11\\2006_0.DBF"));
  EXPECT_FALSE(exists("HOST\\DATA\\PP11\\200610.DBF"));
  EXPECT_FALSE(exists("HOST\\DATA\\PP11\\200703.DBF"));
  EXPECT_FALSE(exists("HOST\\DATA\\GR02\\200611.DBF"));
  EXPECT_EQ(fs::last_write_time(nativePath("HOST\\DATA\\PP11\\200611.DBF")), stamp);
  EXPECT_EQ(view.last, 4);
  EXPECT_EQ(view.pauses, 0);
}

TEST_F(Maintenance, YearGroupsTakeMonthTwelveOnly) {
  for (const char* m : {"200511", "200512", "200612"}) put("BK\\HOST\\DATA\\GM61\\" + std::string(m) + ".DBF", m);
  Run(Request(FileRestore, "BK\\", 3, {2005, 1, 2006, 1}));
  EXPECT_TRUE(exists("HOST\\DATA\\GM61\\200512.DBF"));
  EXPECT_TRUE(exists("HOST\\DATA\\GM61\\200612.DBF"));
  EXPECT_FALSE(exists("HOST\\DATA\\GM61\\200511.DBF"));
}

TEST_F(Maintenance, BackupIntoANewFolder) {
  put("HOST\\DATA\\PP11\\200704.DBF", "gold");
  put("HOST\\DATA\\200704.DBF", "loose");  // directly in the data folder: copied too
  put("HOST\\CORP\\2000\\29142007.DBF", "stock");
  put("HOST\\CORP\\07(2000).GPK", "archive");
  put("HOST\\INFO\\CN07\\20070401.TXT", "news");
  FileRequest r = Request(FileBackup, "BK\\NEW\\", 0, {2007, 4, 2007, 4});
  r.groups[4] = r.groups[8] = true;
  r.ranges[4] = {2007, 1, 2007, 1};
  r.ranges[8] = {2007, 4, 2007, 4};
  fs::create_directories(home() / "BK");

  const FileOutcome out = Run(r);
  EXPECT_EQ(out.troubles, 0);
  for (const char* f : {"BK\\NEW\\HOST\\DATA", "BK\\NEW\\HOST\\CORP", "BK\\NEW\\HOST\\INFO"})
    EXPECT_TRUE(fs::is_directory(nativePath(f))) << f;
  EXPECT_EQ(read("BK\\NEW\\HOST\\DATA\\PP11\\200704.DBF"), "gold");
  EXPECT_EQ(read("BK\\NEW\\HOST\\DATA\\200704.DBF"), "loose");
  EXPECT_EQ(read("BK\\NEW\\HOST\\CORP\\2000\\29142007.DBF"), "stock");
  EXPECT_EQ(read("BK\\NEW\\HOST\\CORP\\07(2000).GPK"), "archive");
  EXPECT_EQ(read("BK\\NEW\\HOST\\INFO\\CN07\\20070401.TXT"), "news");
}

TEST_F(Maintenance, DeleteLeavesLooseFilesAndFolders) {
  put("HOST\\DATA\\PP11\\200704.DBF", "gold");
  put("HOST\\DATA\\PP11\\200705.DBF", "later");
  put("HOST\\DATA\\200704.DBF", "loose");
  put("HOST\\DATA\\GR02\\200704.DBF", "other kind");
  const FileOutcome out = Run(Request(FileDeleteData, "", 0, {2007, 4, 2007, 4}));
  EXPECT_EQ(out.handled, 1);
  EXPECT_FALSE(exists("HOST\\DATA\\PP11\\200704.DBF"));
  EXPECT_TRUE(exists("HOST\\DATA\\PP11\\200705.DBF"));
  EXPECT_TRUE(exists("HOST\\DATA\\200704.DBF"));
  EXPECT_TRUE(exists("HOST\\DATA\\GR02\\200704.DBF"));
  EXPECT_TRUE(fs::is_directory(nativePath("HOST\\DATA\\PP11")));
}

// A product folder that fails as it is listed is one trouble, named: what it holds is
// never taken for nothing to delete or to restore.
TEST_F(Maintenance, AFolderThatCannotBeListedIsATrouble) {
  for (const int op : {FileDeleteData, FileRestore}) {
    SCOPED_TRACE(op);
    fs::remove_all(nativePath("BK"));
    fs::remove_all(nativePath("HOST\\DATA"));
    const std::string top = op == FileRestore ? "BK\\" : "";
    put(top + "HOST\\DATA\\PP11\\200704.DBF", "gold");
    put(top + "HOST\\DATA\\PP11\\1000\\200704.DBF", "strike");
    // The folder's own opening is the first operation below it.
    ArmFileFault(nativePath(top + "HOST\\DATA\\PP11"), 1, FileFault::Eio);
    const FileOutcome out = Run(Request(op, op == FileRestore ? "BK\\" : "", 0, {2007, 4, 2007, 4}));
    const FileFaultReport report = DisarmFileFault();
    ASSERT_TRUE(report.fired);
    EXPECT_EQ(out.troubles, 1);
    EXPECT_EQ(out.troubled, std::vector<std::string>{top + "HOST\\DATA\\PP11\\"});
    if (op == FileDeleteData) EXPECT_EQ(read("HOST\\DATA\\PP11\\1000\\200704.DBF"), "strike");
  }
}

TEST_F(Maintenance, CancelKeepsWhatWasCopied) {
  for (const char* m : {"200701", "200702", "200703"}) put("BK\\HOST\\DATA\\PP11\\" + std::string(m) + ".DBF", m);
  view.cancelAfter = 1;
  const FileOutcome out = Run(Request(FileRestore, "BK\\", 0, {2007, 1, 2007, 3}));
  EXPECT_TRUE(out.cancelled);
  EXPECT_EQ(out.handled, 1);
  EXPECT_EQ(read("HOST\\DATA\\PP11\\200701.DBF"), "200701");
  EXPECT_FALSE(exists("HOST\\DATA\\PP11\\200702.DBF"));
  EXPECT_EQ(view.pauses, 0);
}

TEST_F(Maintenance, AReadOnlyTargetIsCountedAndKept) {
  put("BK\\HOST\\DATA\\PP11\\200701.DBF", "backup");
  put("BK\\HOST\\DATA\\PP11\\200702.DBF", "backup");
  put("HOST\\DATA\\PP11\\200701.DBF", "live");
  fs::permissions(nativePath("HOST\\DATA\\PP11\\200701.DBF"), fs::perms::owner_read | fs::perms::group_read);
  const FileOutcome out = Run(Request(FileRestore, "BK\\", 0, {2007, 1, 2007, 2}));
  EXPECT_EQ(out.troubles, 1);
  EXPECT_EQ(out.troubled, std::vector<std::string>{"BK\\HOST\\DATA\\PP11\\200701.DBF"});
  EXPECT_EQ(out.handled, 1);
  EXPECT_EQ(read("HOST\\DATA\\PP11\\200701.DBF"), "live");
  EXPECT_EQ(read("HOST\\DATA\\PP11\\200702.DBF"), "backup");
}

// A file whose read fails half-way (an I/O error: here a name for the process's own
// memory, whose first page cannot be read) is one trouble of the run, which goes on with
// every other file of the request.
TEST_F(Maintenance, AFileThatCannotBeReadIsOneTroubleAndTheRestIsRestored) {
  for (const char* m : {"200701", "200702", "200703"}) put("BK\\HOST\\DATA\\PP11\\" + std::string(m) + ".DBF", m);
  put("BK\\HOST\\DATA\\PP11\\1000\\200702.DBF", "strike");
  put("BK\\HOST\\DATA\\GR02\\200702.DBF", "soy");
  put("HOST\\DATA\\PP11\\200702.DBF", "live");
  fs::remove(nativePath("BK\\HOST\\DATA\\PP11\\200702.DBF"));
  fs::create_symlink("/proc/self/mem", nativePath("BK\\HOST\\DATA\\PP11\\200702.DBF"));
  FileRequest r = Request(FileRestore, "BK\\", 0, {2007, 1, 2007, 3});
  r.groups[1] = true;
  r.ranges[1] = {2007, 2, 2007, 2};

  const FileOutcome out = Run(r);
  EXPECT_FALSE(out.cancelled);
  EXPECT_EQ(out.troubles, 1);
  EXPECT_EQ(out.troubled, std::vector<std::string>{"BK\\HOST\\DATA\\PP11\\200702.DBF"});
  EXPECT_EQ(out.handled, 4);
  EXPECT_EQ(read("HOST\\DATA\\PP11\\200702.DBF"), "live");
  EXPECT_EQ(read("HOST\\DATA\\PP11\\200701.DBF"), "200701");
  EXPECT_EQ(read("HOST\\DATA\\PP11\\200703.DBF"), "200703");
  EXPECT_EQ(read("HOST\\DATA\\PP11\\1000\\200702.DBF"), "strike");
  EXPECT_EQ(read("HOST\\DATA\\GR02\\200702.DBF"), "soy");
  // Nothing of the failed copy is left beside its target.
  for (const auto& e : fs::directory_iterator(nativePath("HOST\\DATA\\PP11")))
    EXPECT_EQ(e.path().filename().string().find(".~zano"), std::string::npos) << e.path();
}

// A back-up entry that is a folder named like a price file is no price file: the restore
// names it as a trouble, makes no folder in the file's place and leaves the file there
// as it was; the rest of the month range is restored.
TEST_F(Maintenance, AFolderNamedLikeAPriceFileIsATroubleAndTheTargetStays) {
  for (const bool liveFile : {true, false}) {
    SCOPED_TRACE(liveFile ? "the price file is there" : "no price file");
    fs::remove_all(nativePath("BK"));
    fs::remove_all(nativePath("HOST\\DATA"));
    put("BK\\HOST\\DATA\\PP11\\202405.DBF", "may");
    put("BK\\HOST\\DATA\\PP11\\202406.DBF\\202406.DBF", "inside");
    put("BK\\HOST\\DATA\\PP11\\1000\\202406.DBF", "strike");
    if (liveFile) put("HOST\\DATA\\PP11\\202406.DBF", "live");
    const FileOutcome out = Run(Request(FileRestore, "BK\\", 0, {2024, 5, 2024, 6}));
    EXPECT_EQ(out.troubles, 1);
    EXPECT_EQ(out.troubled, std::vector<std::string>{"BK\\HOST\\DATA\\PP11\\202406.DBF"});
    EXPECT_EQ(out.handled, 2);
    EXPECT_EQ(read("HOST\\DATA\\PP11\\202405.DBF"), "may");
    EXPECT_EQ(read("HOST\\DATA\\PP11\\1000\\202406.DBF"), "strike");
    EXPECT_FALSE(fs::is_directory(nativePath("HOST\\DATA\\PP11\\202406.DBF")));
    if (liveFile) EXPECT_EQ(read("HOST\\DATA\\PP11\\202406.DBF"), "live");
    else EXPECT_FALSE(exists("HOST\\DATA\\PP11\\202406.DBF"));
  }
}

}  // namespace
