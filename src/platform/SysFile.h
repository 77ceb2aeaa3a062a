#pragma once
// The system's file calls as the program makes them, each through one seam that tests
// arm to make the Nth open, read, write, flush, rename, close or removal below a folder
// fail as a failing or full disk would, or move fewer bytes than asked. Every reader,
// writer and remover of the program's files calls these rather than the system's own,
// so that one table of user actions can meet a fault at each of its file operations in
// turn. Unarmed, each
// costs one atomic load before the real call.
//
// Each call takes where it was called from as its last, defaulted argument: an armed seam
// records the place of every operation it counts, so that the table can be measured
// against every call of the seam in the program.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

namespace zano {

namespace sys {

// Where a call was made from: the file as the compiler was given it, and the line. (The
// builtins, not std::source_location, which clang does not give with every library.)
struct Here {
  const char* file = "";
  unsigned line = 0;
  static constexpr Here current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

// The one way into a file. Every open looks before it takes what it opened: it never
// waits (O_NONBLOCK, so that a FIFO without a writer, or one without a reader, cannot hold
// the program; O_NOCTTY, so that a terminal in a file's place is not taken for the
// program's own), and what it opened must be a regular file, or it is closed again and
// the open fails (errno EISDIR for a folder, ENXIO for a FIFO, a socket or a device).
// Only an open for a folder (O_DIRECTORY, O_PATH) or of a nameless new file (O_TMPFILE)
// takes no look: the system itself opens nothing else for them. A link is followed unless
// the caller says O_NOFOLLOW, and what it leads to is what is looked at.
int open(const char* path, int flags, mode_t mode = 0, Here where = Here::current());
int openat(int dir, const char* name, int flags, mode_t mode = 0, Here where = Here::current());
// The same for a caller that takes the file's contents whole or walks them: a regular file
// longer than `mostBytes` is refused as well (errno EFBIG), before a byte of it is read.
int openSized(const char* path, int flags, std::int64_t mostBytes, Here where = Here::current());
int openSizedAt(int dir, const char* name, int flags, std::int64_t mostBytes, mode_t mode = 0,
                Here where = Here::current());
// open() that hands back what its look saw of the file (its fstat), for a caller that
// needs the file's size or identity: one look, not two.
int openSeen(const char* path, int flags, mode_t mode, struct stat& seen, Here where = Here::current());
ssize_t read(int fd, void* buffer, size_t count, Here where = Here::current());
ssize_t pread(int fd, void* buffer, size_t count, off_t offset, Here where = Here::current());
ssize_t write(int fd, const void* buffer, size_t count, Here where = Here::current());
ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset, Here where = Here::current());
int ftruncate(int fd, off_t length, Here where = Here::current());
int fsync(int fd, Here where = Here::current());
// The descriptor is released even when the close reports a failure, as the system's is.
int close(int fd, Here where = Here::current());
int rename(const char* from, const char* to, Here where = Here::current());
// As std::filesystem::rename with an error code.
void rename(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec,
            Here where = Here::current());
int renameat(int fromDir, const char* from, int toDir, const char* to, Here where = Here::current());
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags, Here where = Here::current());
// A disk that fails may fail to remove a name; a full one never does.
int unlink(const char* path, Here where = Here::current());
int unlinkat(int dir, const char* name, int flags, Here where = Here::current());
// As std::filesystem::remove with an error code: true when `path` was removed, false
// with `ec` clear when there was nothing to remove.
bool remove(const std::filesystem::path& path, std::error_code& ec, Here where = Here::current());
// A stdio stream whose reads, writes and close go through the calls above, opened with
// the look of open(). `mode` as for std::fopen ("rb", "wb", "ab", "r+b"...); nullptr with
// errno when it cannot open. `mostBytes` as for openSized (below 0: any size).
std::FILE* fopen(const char* path, const char* mode, std::int64_t mostBytes = -1, Here where = Here::current());

}  // namespace sys

// A test switch: while set, the seam's open takes no look (it may wait, and it opens a
// FIFO, a socket's name, a device or a folder as it would a file), as an open of the
// system's own does. The table over every open turns it on to prove that its rows fail
// without the look.
void SetOpenLookDropped(bool dropped);
bool OpenLookDropped();

// What an armed seam does at its Nth operation.
enum class FileFault {
  Eio,     // the call fails with EIO: any operation
  Enospc,  // the call fails with ENOSPC: only those a full disk fails (a creating open,
           // a write, a flush, a close, a rename or link; never the removal of a name)
  Short,   // a read or write of two bytes or more moves half of them: only those
};

enum class FileOp { Open, Read, Write, Sync, Rename, Close, Unlink };

// Arms the seam: the `nth` (1 ..) operation that `fault` can meet on a file below `below`
// fails as `fault` says; the operations before it and after it run as they would. The
// count starts at 0. With `thenFailAt` k > 0, the kth operation below the folder after
// that one, of any kind, fails with EIO as well: a disk that moved part of a write, or
// failed it, and then failed again as the program cleaned up, which meets what runs only
// after a second failure (a cut-back, the removal of a file the failed write had made).
void ArmFileFault(const std::filesystem::path& below, long nth, FileFault fault, long thenFailAt = 0);
// What the armed seam saw: how many operations `fault` could meet below the folder, and
// whether (and where) the fault was made.
struct FileFaultReport {
  long seen = 0;
  bool fired = false;
  FileOp op = FileOp::Open;
  std::string path;
  // Every name below the folder that an open met while the seam was armed for EIO, in
  // the order first met: what the run read or wrote, for a table that damages each.
  std::vector<std::string> opened;
  // Where the program called the seam while it was armed, as "src/<file>:<line>", each
  // with the count of the first operation `fault` could meet there (0 when met only
  // after the fault, or only by operations `fault` cannot meet); `at` the place of the
  // one that failed.
  std::map<std::string, long> sites;
  // The same for each kind of operation at a place ("src/<file>:<line> <kind>"): a stream
  // opened at one place reads, writes and closes there too.
  std::map<std::string, long> siteKinds;
  std::string at;
  // Whether the operation `thenFailAt` named was met and failed: its kind, its file and
  // its place.
  bool thenFired = false;
  FileOp thenOp = FileOp::Open;
  std::string thenPath;
  std::string thenAt;
};
// Disarms the seam and returns what it saw.
FileFaultReport DisarmFileFault();

}  // namespace zano
