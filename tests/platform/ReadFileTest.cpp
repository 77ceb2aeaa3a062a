// Whole-file reads: a missing file, a file read whole, and the reads that must never pass
// for a shorter or empty file.
#include "ReadFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace zano;
using zano::test::TempDir;
using zano::test::writeFile;

namespace {

TEST(ReadFileWhole, MissingOkAndWhatCannotBeRead) {
  TempDir dir;
  std::string bytes = "stale";
  EXPECT_EQ(ReadFileWhole(dir.path() / "NONE.DAT", bytes), ReadStatus::Missing);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ReadFileWhole(dir.path() / "NO" / "NONE.DAT", bytes), ReadStatus::Missing);

  const std::string big(100000, 'x');
  writeFile(dir.path() / "BIG.DAT", big);
  writeFile(dir.path() / "EMPTY.DAT", "");
  EXPECT_EQ(ReadFileWhole(dir.path() / "BIG.DAT", bytes), ReadStatus::Ok);
  EXPECT_EQ(bytes, big);
  EXPECT_EQ(ReadFileWhole(dir.path() / "EMPTY.DAT", bytes), ReadStatus::Ok);
  EXPECT_TRUE(bytes.empty());

  // A folder by the name, or a file the user may not read, is there and unreadable.
  fs::create_directory(dir.path() / "DIR.DAT");
  EXPECT_EQ(ReadFileWhole(dir.path() / "DIR.DAT", bytes), ReadStatus::Failed);
  if (::geteuid() != 0) {
    fs::permissions(dir.path() / "BIG.DAT", fs::perms::none);
    EXPECT_EQ(ReadFileWhole(dir.path() / "BIG.DAT", bytes), ReadStatus::Failed);
    EXPECT_TRUE(bytes.empty());
  }
}

TEST(ReadFileWhole, AFailedOrShortReadIsFailedNeverAShorterFile) {
  TempDir dir;
  writeFile(dir.path() / "HIST0001.DAT", std::string(76 * 20, 'h'));
  writeFile(dir.path() / "ONE.DAT", "1");
  std::vector<fs::path> asked;
  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
    const ReadFaultHook old = SetReadFault([&](const fs::path& p) {
      asked.push_back(p);
      return fault;
    });
    std::string bytes = "stale";
    EXPECT_EQ(ReadFileWhole(dir.path() / "HIST0001.DAT", bytes), ReadStatus::Failed);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadFileWhole(dir.path() / "ONE.DAT", bytes), ReadStatus::Failed);
    // A missing file stays missing whatever the seam says.
    EXPECT_EQ(ReadFileWhole(dir.path() / "NONE.DAT", bytes), ReadStatus::Missing);
    SetReadFault(old);
  }
  EXPECT_EQ(asked.size(), 6u);
  std::string bytes;
  EXPECT_EQ(ReadFileWhole(dir.path() / "HIST0001.DAT", bytes), ReadStatus::Ok);
  EXPECT_EQ(bytes.size(), 76u * 20);
}

}  // namespace
