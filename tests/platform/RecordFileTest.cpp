#include "RecordFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zano;
using zano::test::readFile;
using zano::test::TempDir;

namespace {
std::string sampleRecord() {
  std::string rec(16, ' ');
  field::putI16(rec, 0, -2);
  field::putI32(rec, 2, 20061230);
  field::putF32(rec, 6, 1.5f);
  field::putText(rec, 10, 6, "\x83\x5C" "AB");  // ソAB
  return rec;
}
}  // namespace

TEST(RecordFile, WritesAndReadsBackByteExactly) {
  TempDir dir;
  RecordFile f;
  ASSERT_TRUE(f.open(dir / "R.DBF", RecordFile::Mode::Create, 16));
  const std::string rec = sampleRecord();
  ASSERT_EQ(f.write(3, rec), IoStatus::Ok);
  EXPECT_EQ(f.count(), 3);
  f.close();

  const std::string bytes = readFile(dir / "R.DBF");
  ASSERT_EQ(bytes.size(), 48u);
  // Little-endian integers and float at their offsets, text blank-padded.
  EXPECT_EQ(bytes.substr(32, 16),
            std::string("\xFE\xFF" "\x2E\x1C\x32\x01" "\x00\x00\xC0\x3F" "\x83\x5C" "AB  ", 16));

  ASSERT_TRUE(f.open(dir / "R.DBF", RecordFile::Mode::Read, 16));
  std::string back;
  ASSERT_EQ(f.read(3, back), IoStatus::Ok);
  EXPECT_EQ(back, rec);
  EXPECT_EQ(field::getI16(back, 0), -2);
  EXPECT_EQ(field::getI32(back, 2), 20061230);
  EXPECT_EQ(field::getF32(back, 6), 1.5f);
  EXPECT_EQ(field::getTrimmed(back, 10, 6), "\x83\x5C" "AB");
}

TEST(RecordFile, ReadPastTheEndLeavesTheBufferAlone) {
  TempDir dir;
  zano::test::writeFile(dir / "S.DBF", std::string(20, 'x'));  // one record and a half
  RecordFile f;
  ASSERT_TRUE(f.open(dir / "S.DBF", RecordFile::Mode::Read, 16));
  std::string buf = "untouched";
  EXPECT_EQ(f.read(2, buf), IoStatus::NotRead);
  EXPECT_EQ(f.read(9, buf), IoStatus::NotRead);
  EXPECT_EQ(buf, "untouched");
  EXPECT_EQ(f.read(0, buf), IoStatus::Failed);
  EXPECT_EQ(f.read(1, buf), IoStatus::Ok);
  EXPECT_EQ(buf, std::string(16, 'x'));
  // Writing to a file opened for reading fails and says so.
  EXPECT_EQ(f.write(1, std::string(16, 'y')), IoStatus::Failed);
  EXPECT_FALSE(RecordFile().open(dir / "missing.DBF", RecordFile::Mode::Read, 16));
}

TEST(RecordFile, TextFieldsAreCutAtCharacterBoundaries) {
  std::string rec(6, '#');
  field::putText(rec, 1, 4, "A\x83\x5C\x95\x5C");  // "Aソ表" is 5 bytes: 表 does not fit whole
  EXPECT_EQ(rec, "#A\x83\x5C #");
  field::putText(rec, 1, 4, "");
  EXPECT_EQ(rec, "#    #");
}

// A field handed back as it was read keeps its bytes, even a lead byte cut off at its end;
// only text of another width is laid in as text.
TEST(RecordFile, FieldsReadBackAreWrittenByteForByte) {
  std::string rec(6, '#');
  field::putField(rec, 1, 4, "AB\x83\x83");  // "AB" and a lone lead byte, as a cut field reads
  EXPECT_EQ(rec, "#AB\x83\x83#");
  field::putField(rec, 1, 4, "A\x83\x5C\x95\x5C");  // five bytes: cut as text
  EXPECT_EQ(rec, "#A\x83\x5C #");
}

TEST(LineReader, SplitsOnCrLf) {
  TempDir dir;
  zano::test::writeFile(dir / "T.TXT", "one\r\ntwo\r\n\r\nlast");
  LineReader r;
  ASSERT_TRUE(r.open(dir / "T.TXT"));
  std::string line;
  std::vector<std::string> lines;
  while (r.next(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
}

// A write that the disk stops part-way (a file that cannot grow) leaves only whole
// records: the tail of the record it was writing is cut off, nothing it held is lost.
TEST(RecordFile, AWriteStoppedPartWayLeavesWholeRecords) {
  TempDir dir;
  const std::string old(3 * 16, 'o');
  zano::test::writeFile(dir / "R.DBF", old);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit rl { 3 * 16 + 40, 3 * 16 + 40 };
    ::setrlimit(RLIMIT_FSIZE, &rl);
    RecordFile f;
    if (!f.open(dir / "R.DBF", RecordFile::Mode::ReadWrite, 16)) ::_exit(2);
    ::_exit(f.writeAt(3 * 16, std::string(5 * 16, 'n')) == IoStatus::Failed ? 0 : 1);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(zano::test::readFile(dir / "R.DBF"), old + std::string(2 * 16, 'n'));
}

// A file held open by a program-wide object (as the month-list cache holds its files)
// is closed by that object's destructor at exit, after the registry of open files that
// its first open made: the exit must not touch the registry once gone.
TEST(RecordFileDeathTest, AFileHeldOpenByAStaticObjectClosesCleanlyAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing opened before
  TempDir dir;
  test::writeFile(dir / "R.DBF", sampleRecord());
  EXPECT_EXIT(
      {
        static RecordFile held;  // made before the registry, so destroyed after it
        if (!held.open(dir / "R.DBF", RecordFile::Mode::Read, 16)) std::_Exit(2);
        std::error_code ec;
        std::filesystem::remove_all(dir.path(), ec);  // this process's own folder
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
