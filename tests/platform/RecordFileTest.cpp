#include "RecordFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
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

// Files held open by objects that live to the program's end (the code table, the month
// lists' cache) are closed while the program exits, after every object made later is
// gone: closing them must still be safe then. Held here by an object made before any
// file was opened, and closed by the exit of a child process.
RecordFile g_heldToTheEnd[4];

TEST(RecordFile, FilesHeldToTheProgramsEndCloseCleanlyAtExit) {
  TempDir dir;
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int i = 0; i < 4; ++i)
      if (!g_heldToTheEnd[i].open(dir / ("H" + std::to_string(i) + ".DBF"), RecordFile::Mode::Create, 16)) ::_exit(2);
    std::exit(0);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The one judgement of what a record file holds, over every shape a damaged disk or copy
// leaves, and the switch that plants the fault the damage table must catch.
TEST(ReadRecords, TellsAWholeFileFromEveryDamage) {
  TempDir dir;
  const std::string rec = sampleRecord();
  struct Case {
    const char* name;
    std::string bytes;  // empty name below: no file at all
    bool make;
    RecordsState state;
    std::int64_t count;
  };
  const Case cases[] = {
      {"missing", "", false, RecordsState::Missing, 0},
      {"empty", "", true, RecordsState::Whole, 0},
      {"two whole", rec + rec, true, RecordsState::Whole, 2},
      {"cut by one byte", (rec + rec).substr(0, 31), true, RecordsState::Damaged, 1},
      {"cut mid-record", (rec + rec).substr(0, 21), true, RecordsState::Damaged, 1},
      {"shorter than one record", rec.substr(0, 7), true, RecordsState::Damaged, 0},
      {"a partial record added", rec + rec + "xyz", true, RecordsState::Damaged, 2},
      {"a record that does not parse", rec + std::string(16, '\xFF'), true, RecordsState::Damaged, 2},
  };
  const auto parses = [](std::string_view r) { return static_cast<unsigned char>(r[0]) != 0xFF; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / (std::string(c.name) + ".DBF");
    if (c.make) zano::test::writeFile(path, c.bytes);
    const Records r = ReadRecords(path, 16, parses);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.count, c.count);
    // A damaged file's bytes are all kept, the tail too: a caller holds no less than the disk.
    EXPECT_EQ(r.bytes, c.bytes);
    EXPECT_EQ(r.usable(), c.state < RecordsState::Damaged);
    if (c.count > 0) {
      EXPECT_EQ(r.record(1), rec);
    }
    EXPECT_TRUE(r.record(c.count + 1).empty());
    if (c.make) {
      RecordFile f;
      ASSERT_TRUE(f.open(path, RecordFile::Mode::Read, 16));
      EXPECT_EQ(f.count(), c.count);
      EXPECT_EQ(f.whole(), c.bytes.size() % 16 == 0);
    }
  }
  // A folder, or a pipe, in a record file's place is no file to read, and the open of the
  // pipe does not wait for a writer.
  std::filesystem::create_directory(dir / "DIR.DBF");
  EXPECT_EQ(ReadRecords(dir / "DIR.DBF", 16).state, RecordsState::Unreadable);
  ASSERT_EQ(::mkfifo((dir / "PIPE.DBF").c_str(), 0600), 0);
  EXPECT_EQ(ReadRecords(dir / "PIPE.DBF", 16).state, RecordsState::Unreadable);
  RecordFile pipe;
  EXPECT_FALSE(pipe.open(dir / "PIPE.DBF", RecordFile::Mode::Read, 16));

  // The planted fault: a reader that takes a partial tail as the end of the file.
  SetRecordTailIgnored(true);
  const Records cut = ReadRecords(dir / "cut by one byte.DBF", 16);
  SetRecordTailIgnored(false);
  EXPECT_EQ(cut.state, RecordsState::Whole);
  EXPECT_EQ(ReadRecords(dir / "cut by one byte.DBF", 16).state, RecordsState::Damaged);
}
