// The file seam: an armed fault meets exactly the Nth operation it can meet below its
// folder, as the kind of failure it names, and nothing outside the folder; the program's
// readers and writers, and SQLite's, see it.
#include "AtomicFile.h"
#include "ReadFile.h"
#include "RecordFile.h"
#include "SettingsDb.h"
#include "SysFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <fcntl.h>
#include <unistd.h>

using namespace zano;
using namespace zano::test;

namespace {

// Disarms whatever the test leaves armed.
struct Disarm {
  ~Disarm() { DisarmFileFault(); }
};

TEST(SysFile, AFaultMeetsOnlyTheNthOperationItCanMeetBelowItsFolder) {
  TempDir dir;
  TempDir elsewhere;
  writeFile(dir.path() / "a", "0123456789");
  writeFile(elsewhere.path() / "b", "0123456789");
  struct Case {
    FileFault fault;
    long nth;
    FileOp op;  // the operation that fails
    int error;  // errno of a failure; 0 for a half read or write
  };
  // The sequence: open a (read), read 10, close; open c (create), write 10, fsync, close,
  // rename c over a. ENOSPC passes the reading open, the read and the read-only close;
  // a short count passes all but the read and the write.
  const Case cases[] = {
      {FileFault::Eio, 1, FileOp::Open, EIO},      {FileFault::Eio, 2, FileOp::Read, EIO},
      {FileFault::Eio, 3, FileOp::Close, EIO},     {FileFault::Eio, 4, FileOp::Open, EIO},
      {FileFault::Eio, 5, FileOp::Write, EIO},     {FileFault::Eio, 6, FileOp::Sync, EIO},
      {FileFault::Eio, 7, FileOp::Close, EIO},     {FileFault::Eio, 8, FileOp::Rename, EIO},
      {FileFault::Enospc, 1, FileOp::Open, ENOSPC}, {FileFault::Enospc, 2, FileOp::Write, ENOSPC},
      {FileFault::Enospc, 3, FileOp::Sync, ENOSPC}, {FileFault::Enospc, 4, FileOp::Close, ENOSPC},
      {FileFault::Enospc, 5, FileOp::Rename, ENOSPC}, {FileFault::Short, 1, FileOp::Read, 0},
      {FileFault::Short, 2, FileOp::Write, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.fault) << " at " << c.nth);
    writeFile(dir.path() / "a", "0123456789");
    Disarm disarm;
    ArmFileFault(dir.path(), c.nth, c.fault);
    // What happens outside the folder is never counted.
    std::string other;
    ASSERT_EQ(ReadFileWhole(elsewhere.path() / "b", other), ReadStatus::Ok);

    std::vector<std::pair<FileOp, long>> results;  // each call's result, or -errno
    auto note = [&](FileOp op, long rc) { results.push_back({op, rc < 0 ? -errno : rc}); };
    char buf[16];
    int fd = sys::open((dir.path() / "a").c_str(), O_RDONLY);
    note(FileOp::Open, fd);
    if (fd < 0) fd = ::open((dir.path() / "a").c_str(), O_RDONLY);
    note(FileOp::Read, sys::read(fd, buf, 10));
    note(FileOp::Close, sys::close(fd));
    fd = sys::open((dir.path() / "c").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    note(FileOp::Open, fd);
    if (fd < 0) fd = ::open((dir.path() / "c").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    note(FileOp::Write, sys::write(fd, "abcdefghij", 10));
    note(FileOp::Sync, sys::fsync(fd));
    note(FileOp::Close, sys::close(fd));
    note(FileOp::Rename, sys::rename((dir.path() / "c").c_str(), (dir.path() / "a").c_str()));
    const FileFaultReport seen = DisarmFileFault();

    EXPECT_TRUE(seen.fired);
    EXPECT_EQ(seen.op, c.op);
    int met = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
      const auto [op, rc] = results[i];
      const bool isRW = op == FileOp::Read || op == FileOp::Write;
      if (c.error != 0 && rc == -c.error) {
        ++met;
        EXPECT_EQ(op, c.op) << "call " << i;
      } else if (c.error == 0 && isRW && rc == 5) {
        ++met;
        EXPECT_EQ(op, c.op) << "call " << i;
      } else {
        EXPECT_GE(rc, 0) << "call " << i << " failed with " << -rc;
        if (isRW) EXPECT_EQ(rc, 10) << "call " << i;
      }
    }
    EXPECT_EQ(met, 1);
  }
}

// A run of the seam counts what an action can meet: the count a run without a fault
// reports is where the loop over N ends.
TEST(SysFile, ARunPastTheLastOperationMeetsNothing) {
  TempDir dir;
  Disarm disarm;
  ArmFileFault(dir.path(), 1000, FileFault::Eio);
  ASSERT_TRUE(replaceFile(dir.path() / "x", "bytes"));
  const FileFaultReport seen = DisarmFileFault();
  EXPECT_FALSE(seen.fired);
  EXPECT_GE(seen.seen, 4);  // make, write, flush, close, rename, folder flush
  for (long n = 1; n <= seen.seen; ++n) {
    ArmFileFault(dir.path(), n, FileFault::Eio);
    const bool saved = replaceFile(dir.path() / "y", "new");
    const FileFaultReport r = DisarmFileFault();
    EXPECT_TRUE(r.fired) << n;
    // Whatever the step, the file is wholly there or not there.
    std::string bytes;
    const ReadStatus s = ReadFileWhole(dir.path() / "y", bytes);
    EXPECT_TRUE(s == ReadStatus::Missing || bytes == "new") << n;
    if (saved) EXPECT_EQ(bytes, "new") << n;
    std::filesystem::remove(dir.path() / "y");
  }
}

// A later failure: the kth operation below the folder after the fault's, of any kind,
// fails with EIO too, and is reported with its kind, file and place; also an operation
// the first fault could not meet (a removal after a short write).
TEST(SysFile, ALaterFailureMeetsTheKthOperationAfterTheFault) {
  TempDir dir;
  Disarm disarm;
  const std::filesystem::path file = dir.path() / "x";
  for (long k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    ArmFileFault(dir.path(), 1, FileFault::Short, k);
    const int fd = sys::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);  // not counted by Short
    ASSERT_GE(fd, 0);
    EXPECT_EQ(sys::write(fd, "abcd", 4), 2);  // the fault: half of it
    std::vector<int> results;
    results.push_back(static_cast<int>(sys::write(fd, "cd", 2)));
    results.push_back(sys::close(fd));
    std::error_code ec;
    results.push_back(sys::remove(file, ec) ? 0 : -1);
    const FileFaultReport r = DisarmFileFault();
    ASSERT_TRUE(r.thenFired);
    for (long i = 1; i <= 3; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i - 1)] < 0, i == k) << i;
    EXPECT_EQ(r.thenOp, k == 1 ? FileOp::Write : k == 2 ? FileOp::Close : FileOp::Unlink);
    EXPECT_EQ(std::filesystem::path(r.thenPath).filename(), "x");
    EXPECT_NE(r.thenAt.find("SysFileTest.cpp:"), std::string::npos) << r.thenAt;
    std::filesystem::remove(file);
  }
}

// Every kind of call that removes or copies a file meets the fault: the call that meets
// it says so and leaves the files wholly as they were (or, when only the folder's flush
// failed, wholly done), one that goes on does all it should, and nothing else is left in
// the folder. A full disk never stops a removal.
TEST(SysFile, RemovalsAndCopiesMeetTheFaultAndLeaveTheFilesWhole) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<bool(const fs::path&)> call;
    std::map<std::string, std::string> after;  // the folder when the call did its work
  };
  const std::map<std::string, std::string> before = {{"a", "0123456789abcdef"}, {"b", "old"}};
  const Case cases[] = {
      {"unlink", [](const fs::path& d) { return sys::unlink((d / "b").c_str()) == 0; }, {{"a", "0123456789abcdef"}}},
      {"unlinkat",
       [](const fs::path& d) {
         const int dir = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
         const bool gone = sys::unlinkat(dir, "b", 0) == 0;
         ::close(dir);
         return gone;
       },
       {{"a", "0123456789abcdef"}}},
      {"remove",
       [](const fs::path& d) {
         std::error_code ec;
         return sys::remove(d / "b", ec) && !ec;
       },
       {{"a", "0123456789abcdef"}}},
      {"copy over a file", [](const fs::path& d) { return copyFile(d / "a", d / "b", true); },
       {{"a", "0123456789abcdef"}, {"b", "0123456789abcdef"}}},
      {"copy to a new name", [](const fs::path& d) { return copyFile(d / "a", d / "c", false); },
       {{"a", "0123456789abcdef"}, {"b", "old"}, {"c", "0123456789abcdef"}}},
  };
  for (const Case& c : cases) {
    for (FileFault fault : {FileFault::Eio, FileFault::Enospc, FileFault::Short}) {
      long failedRuns = 0;
      for (long n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << c.what << ", fault " << static_cast<int>(fault) << " at " << n);
        TempDir dir;
        for (const auto& [name, bytes] : before) writeFile(dir.path() / name, bytes);
        Disarm disarm;
        ArmFileFault(dir.path(), n, fault);
        const bool done = c.call(dir.path());
        const FileFaultReport seen = DisarmFileFault();
        std::map<std::string, std::string> now;
        for (const auto& e : fs::directory_iterator(dir.path())) now[e.path().filename().string()] = readFile(e.path());
        // A failed call may have done its work but for the folder's flush after it.
        if (done)
          EXPECT_EQ(now, c.after);
        else
          EXPECT_TRUE(now == before || (seen.op == FileOp::Sync && now == c.after)) << ::testing::PrintToString(now);
        if (!seen.fired) {
          EXPECT_TRUE(done);
          break;
        }
        failedRuns += done ? 0 : 1;
        if (std::string_view(c.what).rfind("copy", 0) != 0)
          EXPECT_NE(fault, FileFault::Enospc) << "a full disk stopped a removal";
      }
      // An error the disk gives stops the call wherever it meets it.
      if (fault == FileFault::Eio) EXPECT_GT(failedRuns, 0) << c.what;
    }
  }
}

// The program's streams and SQLite's calls meet the seam too.
TEST(SysFile, StreamsAndTheSettingsStoreMeetTheFault) {
  TempDir dir;
  writeFile(dir.path() / "lines.txt", std::string(5000, 'x') + "\r\nend\r\n");
  {
    Disarm disarm;
    ArmFileFault(dir.path(), 2, FileFault::Eio);  // the open, then the first read
    LineReader r;
    ASSERT_TRUE(r.open(dir.path() / "lines.txt"));
    std::string line;
    EXPECT_FALSE(r.next(line));
    EXPECT_TRUE(r.failed());
  }
  {
    LineReader r;
    ASSERT_TRUE(r.open(dir.path() / "lines.txt"));
    std::string line;
    while (r.next(line)) {
    }
    EXPECT_FALSE(r.failed());
  }
  {
    // An appending stream tells its place at the end, as a writer that adds a heading
    // only to a new file asks.
    std::FILE* f = sys::fopen((dir.path() / "lines.txt").c_str(), "ab");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::ftell(f), 5007);
    EXPECT_EQ(std::fclose(f), 0);
  }
  SettingsDb db;
  ASSERT_TRUE(db.open(dir.path() / "settings.db"));
  ASSERT_TRUE(db.put("a", "s", "k", "old"));
  bool refused = false;
  for (long n = 1; n < 50 && !refused; ++n) {
    Disarm disarm;
    ArmFileFault(dir.path(), n, FileFault::Eio);
    const bool put = db.put("a", "s", "k", "new" + std::to_string(n));
    const FileFaultReport r = DisarmFileFault();
    if (!r.fired) break;
    refused = !put;
  }
  EXPECT_TRUE(refused) << "no write of the settings store met the fault";
}

}  // namespace
