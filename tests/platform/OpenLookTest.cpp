// The seam's one open looks before it takes what it opened: every way into a file (the
// seam's own calls, its streams, the whole-file read, the line reader, the record file,
// archives, the settings store) refuses a FIFO, a socket, a device, a folder, a link to
// each, and a file past its caller's size, without waiting; with the look dropped by its
// test switch, the same table hangs or takes what is no file.
#include "Archive.h"
#include "ReadFile.h"
#include "RecordFile.h"
#include "SettingsDb.h"
#include "SysFile.h"
#include "BoundedRun.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zano;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

// Each kind of name that is no file the program may open, made under `name`.
struct Kind {
  const char* what;
  std::function<void(const fs::path&)> make;
  bool sizeOnly = false;  // a regular file too long: only a way that takes it whole refuses it
};

void MakeSocket(const fs::path& p) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << p;
  ::close(s);
}

// The device of endless zeros: a read of it never ends, and one without a limit fills memory.
void MakeDevice(const fs::path& p) { ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0) << p; }

void MakeFifo(const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0) << p; }

void MakeFolder(const fs::path& p) { fs::create_directory(p); }

// A file of whole 52-byte records past 1 GiB that holds no block on disk.
void MakeSparse(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, (kRecordsMostBytes / 52 + 1000) * 52), 0);
  ::close(fd);
}

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds = {{"a FIFO", MakeFifo},
                             {"a socket", MakeSocket},
                             {"a device", MakeDevice},
                             {"a folder", MakeFolder},
                             {"a sparse file past the limit", MakeSparse, true}};
  const std::size_t plain = kinds.size();
  for (std::size_t i = 0; i < plain; ++i) {
    const Kind k = kinds[i];
    kinds.push_back({nullptr,
                     [k](const fs::path& p) {
                       const fs::path target = p.parent_path() / (p.filename().string() + ".target");
                       k.make(target);
                       fs::create_symlink(target, p);
                     },
                     k.sizeOnly});
  }
  return kinds;
}

std::string KindName(const std::vector<Kind>& kinds, std::size_t i) {
  const std::size_t plain = kinds.size() / 2;
  return i < plain ? kinds[i].what : std::string("a link to ") + kinds[i - plain].what;
}

// Each way into a file: true when it took the name as a file (opened it, read it).
struct Way {
  const char* what;
  std::function<bool(const fs::path&)> opens;
  bool sized = true;  // takes the file whole or walks it: knows the largest it can hold
};

bool Opened(int fd) {
  if (fd < 0) return false;
  sys::close(fd);
  return true;
}

std::vector<Way> Ways() {
  return {
      {"open to read (sized)", [](const fs::path& p) { return Opened(sys::openSized(p.c_str(), O_RDONLY, kRecordsMostBytes)); }},
      {"open to write", [](const fs::path& p) { return Opened(sys::open(p.c_str(), O_WRONLY)); }, false},
      {"open to append, made when missing",
       [](const fs::path& p) { return Opened(sys::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644)); }, false},
      {"open read-write", [](const fs::path& p) { return Opened(sys::open(p.c_str(), O_RDWR)); }, false},
      {"stream to read",
       [](const fs::path& p) {
         std::FILE* f = sys::fopen(p.c_str(), "rb", kReadMostBytes);
         if (f) std::fclose(f);
         return f != nullptr;
       }},
      {"stream to write",
       [](const fs::path& p) {
         std::FILE* f = sys::fopen(p.c_str(), "ab");
         if (f) std::fclose(f);
         return f != nullptr;
       },
       false},
      {"whole-file read",
       [](const fs::path& p) {
         std::string bytes;
         return ReadFileWhole(p, bytes) == ReadStatus::Ok;
       }},
      {"line reader",
       [](const fs::path& p) {
         LineReader r;
         std::string line;
         if (!r.open(p)) return false;
         while (r.next(line)) {
         }
         return !r.failed();
       }},
      {"record reader", [](const fs::path& p) { return ReadRecords(p, 52).usable(); }},
      {"record file", [](const fs::path& p) {
         RecordFile f;
         return f.open(p, RecordFile::Mode::ReadWrite, 52);
       },
       false},
      {"archive", [](const fs::path& p) {
         std::vector<ArchiveEntryInfo> entries;
         return archiveList(p, entries) != ArchiveUnreadable;
       }},
      {"settings store", [](const fs::path& p) {
         SettingsDb db;
         return db.open(p);
       },
       false},
  };
}

// Every way into every kind, in a child bounded in time and memory: one line per (way,
// kind) that took the name as a file, or that did not end.
BoundedRun RunTable(bool lookDropped, std::size_t& runs) {
  const std::vector<Kind> kinds = Kinds();
  const std::vector<Way> ways = Ways();
  runs = 0;
  for (const Way& way : ways)
    for (const Kind& kind : kinds) runs += way.sized || !kind.sizeOnly ? 1 : 0;
  TempDir dir;
  for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i].make(dir.path() / ("name" + std::to_string(i)));
  return RunBounded(
      [&] {
        SetOpenLookDropped(lookDropped);
        std::string said;
        for (const Way& way : ways)
          for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i].sizeOnly && !way.sized) continue;
            const fs::path name = dir.path() / ("name" + std::to_string(i));
            // A way that hangs never writes its line: the parent sees the last begun.
            if (way.opens(name)) said += std::string(way.what) + " took " + KindName(kinds, i) + "\n";
          }
        return said;
      },
      std::chrono::seconds(20), std::uint64_t{768} << 20);
}

TEST(OpenLook, EveryWayIntoAFileRefusesWhatIsNoFileOfItsSizeWithoutWaiting) {
  std::size_t runs = 0;
  const BoundedRun run = RunTable(false, runs);
  EXPECT_FALSE(run.timedOut) << "a way into a file waited";
  EXPECT_TRUE(run.ended) << "signal " << run.signal;
  EXPECT_EQ(run.said, "");
  RecordProperty("runs", static_cast<int>(runs));
}

TEST(OpenLook, WithTheLookDroppedTheTableHangsOrTakesWhatIsNoFile) {
  std::size_t runs = 0;
  const BoundedRun run = RunTable(true, runs);
  EXPECT_TRUE(run.timedOut || !run.said.empty() || !run.ended) << "nothing failed with the look dropped";
}

// A regular file within the caller's size opens as before, also through a link, and a name
// that is not there is still missing, not refused.
TEST(OpenLook, AFileOfItsSizeOpensAndAMissingOneIsMissing) {
  TempDir dir;
  writeFile(dir.path() / "a", std::string(104, 'x'));
  fs::create_symlink(dir.path() / "a", dir.path() / "link");
  for (const char* name : {"a", "link"}) {
    std::string bytes;
    EXPECT_EQ(ReadFileWhole(dir.path() / name, bytes, 104), ReadStatus::Ok) << name;
    EXPECT_EQ(ReadFileWhole(dir.path() / name, bytes, 103), ReadStatus::Failed) << name;
    const int fd = sys::openSized((dir.path() / name).c_str(), O_RDONLY, 103);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(errno, EFBIG);
  }
  std::string bytes;
  EXPECT_EQ(ReadFileWhole(dir.path() / "none", bytes), ReadStatus::Missing);
  LineReader r;
  EXPECT_FALSE(r.open(dir.path() / "none"));
  EXPECT_FALSE(r.unread());
}

}  // namespace
