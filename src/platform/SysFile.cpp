/*
 * Passes file calls on to the system and, while armed, makes one chosen operation below a folder
 * fail or move only half its bytes. Each call works out the path it touches and asks decide(),
 * which counts it under a lock and answers whether to go on, fail or cut the transfer.
 * ArmFileFault starts a run with a fresh report, and DisarmFileFault ends it and hands the report
 * back. Opens also pass through lookedOpenAt, which by default turns away what is no regular file.
 * The stdio streams of fopen are built on the same calls, so their reads, writes and closes are
 * counted too.
 */
#include "SysFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zano {
namespace {

struct Armed {
  std::mutex lock;
  std::string below;  // the folder, resolved, ending in '/'
  // Counted from 1. A value of 0 is never reached, so such a run only records the places it
  // passes.
  long nth = 0;
  FileFault fault = FileFault::Eio;
  long thenFailAt = 0;     // the operation this many after the fault's fails with EIO
  long afterFault = 0;     // the operations below the folder since the fault's
  FileFaultReport report;
};

// Kept apart from the mutex so that an unarmed call costs one atomic load. The release store in
// ArmFileFault makes the settings visible to the acquire load in decide().
std::atomic<bool> gArmed{false};

Armed& armed() {
  static Armed a;
  return a;
}

// The path behind a descriptor, read from its /proc link, or empty when the link cannot be read.
// AT_FDCWD is no real descriptor and has no such link, so the current folder stands in for it.
// readlink adds no terminating zero, hence the explicit length.
std::string linkOf(int fd) {
  if (fd == AT_FDCWD) {
    std::error_code ec;
    return fs::current_path(ec).string();
  }
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(self, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// The path is tidied as text only: "../b" seen from /tmp/a gives /tmp/b, and a symlink in the name
// is not followed.
std::string pathAt(int dir, const char* name) {
  if (name && name[0] == '/') return fs::path(name).lexically_normal().string();
  const std::string base = linkOf(dir);
  if (base.empty()) return {};
  return (fs::path(base) / (name ? name : "")).lexically_normal().string();
}

// Tells fsync and close whether a full disk could show itself there: only a descriptor open for
// writing can have data waiting. A descriptor that fcntl refuses counts as not writable.
bool writable(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// Fail comes with errno already set; Half arises only from a Short fault, so only reads and writes
// need to handle it.
enum class Act { Pass, Fail, Half };

// "src/<file>:<line>" of a call of the seam, whatever folder the compiler was given the
// file from.
std::string siteOf(const sys::Here& where) {
  const std::string file = where.file;
  // The last "/src/" wins: "/build/src/platform/A.cpp" becomes "src/platform/A.cpp". A path that
  // already starts with "src/", or has no such folder, stays whole.
  std::size_t at = file.rfind("/src/");
  at = file.rfind("src/", 0) == 0 ? 0 : at == std::string::npos ? 0 : at + 1;
  return file.substr(at) + ':' + std::to_string(where.line);
}

// Whether this operation meets the fault. `path` is asked only while armed.
template <typename PathOf>
Act decide(FileOp op, bool fullDiskCanFail, std::size_t count, const sys::Here& where, PathOf&& path) {
  if (!gArmed.load(std::memory_order_acquire)) return Act::Pass;
  Armed& a = armed();
  // Half of one byte is none, and a read of 0 bytes would look like the end of the file, so a
  // transfer needs at least 2 to be cut short.
  const bool shortable = (op == FileOp::Read || op == FileOp::Write) && count >= 2;
  const bool meets = !((a.fault == FileFault::Enospc && !fullDiskCanFail) || (a.fault == FileFault::Short && !shortable));
  // Finding the path makes system calls, so it is done before the lock is taken. The run may be
  // disarmed meanwhile, which is why gArmed is asked again under the lock.
  std::string at = path();
  std::lock_guard<std::mutex> hold(a.lock);
  if (!gArmed.load(std::memory_order_relaxed)) return Act::Pass;
  // The added slash lets the folder itself match and keeps its neighbours out: for "/tmp/a/", both
  // "/tmp/a" and "/tmp/a/x" match, but "/tmp/ab" does not.
  if ((at + '/').compare(0, a.below.size(), a.below) != 0) return Act::Pass;
  // Every place is recorded, also where `fault` cannot meet the operation: a cut-back or
  // a close after a short write is met code all the same.
  const auto site = a.report.sites.try_emplace(siteOf(where), 0).first;
  // The second failure counts every operation below the folder, also those the first fault could
  // not meet. With nth 3 and thenFailAt 2, the third eligible operation meets the fault and the
  // second operation after it fails with EIO.
  if (a.report.fired && a.thenFailAt > 0 && !a.report.thenFired && ++a.afterFault == a.thenFailAt) {
    a.report.thenFired = true;
    a.report.thenOp = op;
    a.report.thenPath = at;
    a.report.thenAt = site->first;
    errno = EIO;
    return Act::Fail;
  }
  if (!meets) return Act::Pass;
  if (op == FileOp::Open && std::find(a.report.opened.begin(), a.report.opened.end(), at) == a.report.opened.end())
    a.report.opened.push_back(at);
  const auto kind = a.report.siteKinds.try_emplace(site->first + ' ' + std::to_string(static_cast<int>(op)), 0).first;
  if (a.report.fired) return Act::Pass;
  // A place keeps the number of its first eligible operation, which as `nth` would strike there in
  // a run that repeats the same operations. It stays 0 for a place not eligible before the fault.
  // The 1 is added because `seen` goes up only below.
  if (site->second == 0) site->second = a.report.seen + 1;
  if (kind->second == 0) kind->second = a.report.seen + 1;
  if (++a.report.seen != a.nth) return Act::Pass;
  a.report.fired = true;
  a.report.op = op;
  a.report.path = std::move(at);
  a.report.at = site->first;
  if (a.fault == FileFault::Short) return Act::Half;
  errno = a.fault == FileFault::Enospc ? ENOSPC : EIO;
  return Act::Fail;
}

// The errno for a faulted close. The real close has run since decide() set errno and may have
// changed it, so it is chosen again: EIO once the second failure has fired, else the code of the
// armed fault.
int failed() {
  const int e = armed().fault == FileFault::Enospc && !armed().report.thenFired ? ENOSPC : EIO;
  errno = e;
  return -1;
}

}  // namespace

void ArmFileFault(const fs::path& below, long nth, FileFault fault, long thenFailAt) {
  Armed& a = armed();
  std::lock_guard<std::mutex> hold(a.lock);
  std::error_code ec;
  // Symlinks are resolved because the /proc links give resolved paths, and the two are compared as
  // text. The weak form also accepts a folder that does not exist yet.
  fs::path resolved = fs::weakly_canonical(fs::absolute(below, ec), ec);
  a.below = resolved.string();
  if (a.below.empty() || a.below.back() != '/') a.below += '/';
  a.nth = nth;
  a.fault = fault;
  a.thenFailAt = thenFailAt;
  a.afterFault = 0;
  a.report = {};
  gArmed.store(true, std::memory_order_release);
}

FileFaultReport DisarmFileFault() {
  Armed& a = armed();
  std::lock_guard<std::mutex> hold(a.lock);
  gArmed.store(false, std::memory_order_release);
  return a.report;
}

namespace sys {

namespace {

// While set, opens go without the check for the kind of file; a size limit still holds.
std::atomic<bool> gLookDropped{false};

// The look of every open (SysFile.h). A regular file keeps O_NONBLOCK: it means nothing to
// a regular file's reads and writes, and clearing it would cost every open two more calls.
int lookedOpenAt(int dir, const char* name, int flags, mode_t mode, std::int64_t mostBytes,
                 struct stat* seen = nullptr) {
  // Folders, O_PATH and nameless files are opened as asked: no size limit is applied, and `seen`
  // is not filled in.
  const bool folderOrNameless = (flags & (O_DIRECTORY | O_PATH)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  if (folderOrNameless) return ::openat(dir, name, flags, mode);
  const bool look = !gLookDropped.load(std::memory_order_relaxed);
  // With O_NONBLOCK, opening a FIFO that has no writer returns at once instead of hanging, and
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::openat(dir, name, look ? flags | O_NONBLOCK | O_NOCTTY : flags, mode);
  if (fd < 0 || (!look && mostBytes < 0 && !seen)) return fd;
  struct stat own {};
  struct stat& st = seen ? *seen : own;
  int refused = 0;
  // The checks run on the open descriptor, so they judge the very file the caller will get. A
  // negative limit means none, and a file of exactly `mostBytes` passes. sqliteOpen relies on
  // EISDIR to try again for a folder.
  if (::fstat(fd, &st) != 0)
    refused = errno;
  else if (look && S_ISDIR(st.st_mode))
    refused = EISDIR;
  else if (look && !S_ISREG(st.st_mode))
    refused = ENXIO;
  else if (mostBytes >= 0 && S_ISREG(st.st_mode) && st.st_size > mostBytes)
    refused = EFBIG;
  if (refused == 0) return fd;
  ::close(fd);
  // Set after the close, which may change errno itself.
  errno = refused;
  return -1;
}

int openAtWith(int dir, const char* name, int flags, mode_t mode, std::int64_t mostBytes, const Here& where,
               struct stat* seen = nullptr) {
  // O_TMPFILE is made of several bits, one shared with O_DIRECTORY, so all of them must match;
  // otherwise opening a folder would count as creating a file.
  const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  // Decided before the system is asked, so an open that is made to fail neither creates nor
  // truncates anything.
  if (decide(FileOp::Open, creates, 0, where, [&] { return pathAt(dir, name); }) == Act::Fail) return -1;
  return lookedOpenAt(dir, name, flags, mode, mostBytes, seen);
}

}  // namespace

int open(const char* path, int flags, mode_t mode, Here where) {
  return openAtWith(AT_FDCWD, path, flags, mode, -1, where);
}

int openat(int dir, const char* name, int flags, mode_t mode, Here where) {
  return openAtWith(dir, name, flags, mode, -1, where);
}

// `seen` receives the fstat of the opened descriptor, which spares the caller a second look by
// path that could find another file.
int openSeen(const char* path, int flags, mode_t mode, struct stat& seen, Here where) {
  return openAtWith(AT_FDCWD, path, flags, mode, -1, where, &seen);
}

int openSized(const char* path, int flags, std::int64_t mostBytes, Here where) {
  return openAtWith(AT_FDCWD, path, flags, 0, mostBytes, where);
}

int openSizedAt(int dir, const char* name, int flags, std::int64_t mostBytes, mode_t mode, Here where) {
  return openAtWith(dir, name, flags, mode, mostBytes, where);
}

ssize_t read(int fd, void* buffer, size_t count, Here where) {
  switch (decide(FileOp::Read, false, count, where, [&] { return linkOf(fd); })) {
    case Act::Fail: return -1;
    // A real read of fewer bytes: 4096 asked gives at most 2048, and the file position moves only
    // that far, so a caller that loops loses nothing.
    case Act::Half: return ::read(fd, buffer, count / 2);
    case Act::Pass: break;
  }
  return ::read(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset, Here where) {
  switch (decide(FileOp::Read, false, count, where, [&] { return linkOf(fd); })) {
    case Act::Fail: return -1;
    case Act::Half: return ::pread(fd, buffer, count / 2, offset);
    case Act::Pass: break;
  }
  return ::pread(fd, buffer, count, offset);
}

ssize_t write(int fd, const void* buffer, size_t count, Here where) {
  switch (decide(FileOp::Write, true, count, where, [&] { return linkOf(fd); })) {
    case Act::Fail: return -1;
    case Act::Half: return ::write(fd, buffer, count / 2);
    case Act::Pass: break;
  }
  return ::write(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset, Here where) {
  switch (decide(FileOp::Write, true, count, where, [&] { return linkOf(fd); })) {
    case Act::Fail: return -1;
    case Act::Half: return ::pwrite(fd, buffer, count / 2, offset);
    case Act::Pass: break;
  }
  return ::pwrite(fd, buffer, count, offset);
}

int ftruncate(int fd, off_t length, Here where) {
  // Counted as a write of no bytes, so a full disk can meet it but a Short fault cannot.
  if (decide(FileOp::Write, true, 0, where, [&] { return linkOf(fd); }) == Act::Fail) return -1;
  return ::ftruncate(fd, length);
}

int fsync(int fd, Here where) {
  if (decide(FileOp::Sync, gArmed.load() && writable(fd), 0, where, [&] { return linkOf(fd); }) == Act::Fail)
    return -1;
  return ::fsync(fd);
}

int close(int fd, Here where) {
  // The path must be found before the close, since the descriptor's link is gone afterwards.
  // Testing gArmed first spares an unarmed close the fcntl call.
  const bool faulted =
      decide(FileOp::Close, gArmed.load() && writable(fd), 0, where, [&] { return linkOf(fd); }) == Act::Fail;
  // The descriptor is closed even when a failure is reported, so none leaks and the caller must
  // not close it again.
  const int rc = ::close(fd);
  return faulted ? failed() : rc;
}

int rename(const char* from, const char* to, Here where) { return renameat(AT_FDCWD, from, AT_FDCWD, to, where); }

void rename(const fs::path& from, const fs::path& to, std::error_code& ec, Here where) {
  ec.clear();
  if (rename(from.c_str(), to.c_str(), where) != 0) ec = std::error_code(errno, std::generic_category());
}

int renameat(int fromDir, const char* from, int toDir, const char* to, Here where) {
  // The target's path decides, so moving a file out of the watched folder is not counted, while
  // moving one in is.
  if (decide(FileOp::Rename, true, 0, where, [&] { return pathAt(toDir, to); }) == Act::Fail) return -1;
  return ::renameat(fromDir, from, toDir, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags, Here where) {
  if (decide(FileOp::Rename, true, 0, where, [&] { return pathAt(toDir, to); }) == Act::Fail) return -1;
  return ::linkat(fromDir, from, toDir, to, flags);
}

int unlink(const char* path, Here where) { return unlinkat(AT_FDCWD, path, 0, where); }

int unlinkat(int dir, const char* name, int flags, Here where) {
  if (decide(FileOp::Unlink, false, 0, where, [&] { return pathAt(dir, name); }) == Act::Fail) return -1;
  return ::unlinkat(dir, name, flags);
}

bool remove(const fs::path& path, std::error_code& ec, Here where) {
  ec.clear();
  // A made failure skips the removal and leaves its errno for the lines below. An absent file
  // gives false with `ec` clear; a folder that is not empty gives the error of rmdir.
  if (decide(FileOp::Unlink, false, 0, where, [&] { return pathAt(AT_FDCWD, path.c_str()); }) != Act::Fail) {
    // As std::filesystem::remove: an empty folder goes too.
    if (::unlink(path.c_str()) == 0 || ((errno == EISDIR || errno == EPERM) && ::rmdir(path.c_str()) == 0))
      return true;
  }
  if (errno == ENOENT) return false;
  ec = std::error_code(errno, std::generic_category());
  return false;
}

namespace {

// A stream's descriptor with the place that opened it: its reads, writes and close are
// the program's calls from there.
struct Stream {
  int fd;
  Here where;
};

ssize_t streamRead(void* cookie, char* buffer, size_t size) {
  const auto* s = static_cast<const Stream*>(cookie);
  ssize_t n;
  do n = sys::read(s->fd, buffer, size, s->where);
  while (n < 0 && errno == EINTR);
  return n;
}

// stdio takes a write that moved less than asked as a failed one, so a short count
// is carried on here as the system's own streams do.
ssize_t streamWrite(void* cookie, const char* buffer, size_t size) {
  const auto* s = static_cast<const Stream*>(cookie);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = sys::write(s->fd, buffer + done, size - done, s->where);
    if (n < 0 && errno == EINTR) continue;
    // What was moved so far is returned, 0 if nothing: a cookie's write function must not return a
    // negative count.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int streamSeek(void* cookie, off64_t* offset, int whence) {
  // Seeks go straight to the system and are not counted as operations. The new position is handed
  // back through `offset`, as fopencookie requires.
  const off64_t at = ::lseek64(static_cast<const Stream*>(cookie)->fd, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int streamClose(void* cookie) {
  // Takes ownership, so the Stream is freed even when the close fails.
  const std::unique_ptr<Stream> s(static_cast<Stream*>(cookie));
  return sys::close(s->fd, s->where);
}

}  // namespace

std::FILE* fopen(const char* path, const char* mode, std::int64_t mostBytes, Here where) {
  int flags = 0;
  const bool plus = std::strchr(mode, '+') != nullptr;
  // Only the first letter and a '+' choose the flags; every stream's descriptor is also closed on
  // exec.
  switch (mode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
  }
  const int fd = openAtWith(AT_FDCWD, path, flags | O_CLOEXEC, 0666, mostBytes, where);
  if (fd < 0) return nullptr;
  // As the system's own streams: an appending stream starts (and tells its place) at the end.
  if (mode[0] == 'a') ::lseek(fd, 0, SEEK_END);
  const cookie_io_functions_t io{streamRead, streamWrite, streamSeek, streamClose};
  // Once fopencookie succeeds, the stream owns this and streamClose frees it; on failure both it
  // and the descriptor are released here, with errno kept from the failed call.
  auto* s = new Stream{fd, where};
  std::FILE* f = ::fopencookie(s, mode, io);
  if (!f) {
    const int saved = errno;
    ::close(fd);
    delete s;
    errno = saved;
  }
  return f;
}

}  // namespace sys

void SetOpenLookDropped(bool dropped) { sys::gLookDropped.store(dropped, std::memory_order_relaxed); }
bool OpenLookDropped() { return sys::gLookDropped.load(std::memory_order_relaxed); }

}  // namespace zano
