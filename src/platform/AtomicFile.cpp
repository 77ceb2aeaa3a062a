#include "AtomicFile.h"

#include "FolderTree.h"
#include "SysFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace zano {
namespace {

constexpr std::string_view kTempMark = ".~zano";

std::atomic<bool>& namelessAllowed() {
  static std::atomic<bool> allowed{true};
  return allowed;
}

// A nameless file is given its name through /proc; without it only a process that may
// read any file could link one, so the named way is taken from the start.
bool namelessPossible() {
  static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
  return proc && namelessAllowed().load();
}

bool linkNameless(int fd, int dir, const std::string& name) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (sys::linkat(AT_FDCWD, self, dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  return errno == ENOENT && sys::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0;
}

// The pid of a saveTempName, or 0 when `name` is not one.
pid_t leftoverPid(std::string_view name) {
  const std::size_t at = name.rfind(kTempMark);
  if (at == std::string_view::npos || at == 0) return 0;
  const std::string_view digits = name.substr(at + kTempMark.size());
  if (digits.empty() || digits.size() > 10) return 0;
  long long pid = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return 0;
    pid = pid * 10 + (ch - '0');
  }
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// Another instance may be saving into the same folder right now.
bool processRuns(pid_t pid) {
  if (pid == ::getpid()) return true;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

class Folder {
 public:
  explicit Folder(const fs::path& path)
      : fd_(sys::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~Folder() {
    if (fd_ >= 0) sys::close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string saveTempName(std::string_view name) {
  return std::string(name) + std::string(kTempMark) + std::to_string(::getpid());
}

bool setNamelessTemporaries(bool allowed) { return namelessAllowed().exchange(allowed); }

PendingFile::~PendingFile() { discard(); }

bool PendingFile::open(int dir, const std::string& name, mode_t mode) {
  discard();
  dir_ = dir;
  name_ = name;
  if (namelessPossible()) {
    fd_ = sys::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) return true;
    // Kernels and file systems without nameless files say so in one of these ways.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
  temp_ = saveTempName(name);
  // Only a process that ended with this pid can have left this name.
  sys::unlinkat(dir, temp_.c_str(), 0);
  fd_ = sys::openat(dir, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd_ < 0) temp_.clear();
  return fd_ >= 0;
}

bool PendingFile::write(std::string_view bytes) { return fd_ >= 0 && writeAll(fd_, bytes); }

bool writeAll(int fd, std::string_view bytes, std::optional<std::int64_t> offset) {
  for (std::size_t done = 0; done < bytes.size();) {
    const char* from = bytes.data() + done;
    const std::size_t left = bytes.size() - done;
    const ssize_t n = offset ? sys::pwrite(fd, from, left, static_cast<off_t>(*offset + static_cast<std::int64_t>(done)))
                             : sys::write(fd, from, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool PendingFile::commit() {
  if (fd_ < 0) return false;
  // What the disk could not take must not replace what it holds.
  if (sys::fsync(fd_) != 0) {
    discard();
    return false;
  }
  if (temp_.empty()) {
    // A name cannot be linked over an existing one: the file gets the temporary name
    // first and is renamed from it like a named one.
    const std::string temp = saveTempName(name_);
    sys::unlinkat(dir_, temp.c_str(), 0);
    if (!linkNameless(fd_, dir_, temp)) {
      discard();
      return false;
    }
    temp_ = temp;
  }
  // A file system that writes late reports the failure here.
  if (sys::close(std::exchange(fd_, -1)) != 0) {
    discard();
    return false;
  }
  if (sys::renameat(dir_, temp_.c_str(), dir_, name_.c_str()) != 0) {
    discard();
    return false;
  }
  temp_.clear();
  // The rename lasts a crash only once the folder is on the disk; a file system that
  // cannot flush a folder (EINVAL) keeps it as well as it can.
  return sys::fsync(dir_) == 0 || errno == EINVAL;
}

void PendingFile::discard() {
  const int saved = errno;
  if (fd_ >= 0) sys::close(std::exchange(fd_, -1));
  if (!temp_.empty()) sys::unlinkat(dir_, temp_.c_str(), 0);
  temp_.clear();
  errno = saved;
}

bool replaceable(const fs::path& path, unsigned* mode) {
  struct stat old {};
  if (mode) *mode = 0;
  if (::stat(path.c_str(), &old) != 0) return errno == ENOENT;
  if (!S_ISREG(old.st_mode)) return false;
  // Root may write anything: a file that nobody may write was made read-only by
  // somebody, and stays as it is.
  if ((old.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  if (mode) *mode = old.st_mode & 07777;
  return true;
}

bool replaceFile(const fs::path& path, std::string_view bytes, FileAccess access) {
  unsigned oldMode = 0;
  if (!replaceable(path, &oldMode)) return false;
  const bool replaces = oldMode != 0;  // a file that may be replaced has a write bit
  const Folder folder(path.parent_path());
  if (folder.fd() < 0) return false;
  const bool secret = access == FileAccess::OwnerOnly;
  PendingFile file;
  // A new file is made with the umask (and any default of the folder) applied; one
  // that replaces another keeps what its owner chose for it.
  if (!file.open(folder.fd(), path.filename().string(), secret ? 0600 : 0666)) return false;
  if (secret || replaces) {
    if (::fchmod(file.fd(), secret ? 0600 : oldMode) != 0) return false;
  }
  return file.write(bytes) && file.commit();
}

bool copyFile(const fs::path& from, const fs::path& to, bool replace) {
  struct stat there {};
  if (!replace && ::lstat(to.c_str(), &there) == 0) {
    errno = EEXIST;
    return false;
  }
  if (replace && !replaceable(to)) return false;
  const int in = sys::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat source {};
  bool ok = ::fstat(in, &source) == 0 && S_ISREG(source.st_mode);
  const Folder folder(to.parent_path());
  PendingFile file;
  ok = ok && folder.fd() >= 0 && file.open(folder.fd(), to.filename().string(), 0600) &&
       ::fchmod(file.fd(), source.st_mode & 07777) == 0;
  std::vector<char> buffer(ok ? 1 << 16 : 0);
  while (ok) {
    const ssize_t n = sys::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = file.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  const int saved = errno;
  sys::close(in);
  errno = saved;
  return ok && file.commit();
}

int removeSaveLeftovers(const fs::path& folder) {
  const Folder open(folder);
  return open.fd() < 0 ? 0 : removeSaveLeftoversAt(open.fd());
}

namespace {

// Removes the folder `name` of `folder` with everything in it, each name beneath taken
// through its own folder's descriptor, never through a link.
bool removeFolderAt(int folder, const std::string& name, int depth = 0) {
  if (depth > 8) return false;
  const Fd below(sys::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (below.get() < 0) return false;
  for (const std::string& n : FolderNames(below.get()))
    if (sys::unlinkat(below.get(), n.c_str(), 0) != 0 && !(errno == EISDIR && removeFolderAt(below.get(), n, depth + 1)))
      return false;
  return sys::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

int removeSaveLeftoversAt(int folder) {
  int removed = 0;
  for (const std::string& name : FolderNames(folder)) {
    const pid_t pid = leftoverPid(name);
    // unlinkat() leaves a folder of such a name alone: no save ever makes one.
    if (pid != 0 && !processRuns(pid) && sys::unlinkat(folder, name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

int removeUnpackLeftoversAt(int folder, std::string_view stem) {
  int removed = 0;
  for (const std::string& name : FolderNames(folder, true)) {
    const pid_t pid = leftoverPid(name);
    if (pid == 0 || !isSaveTempName(name, stem) || processRuns(pid)) continue;
    if (removeFolderAt(folder, name)) ++removed;
  }
  return removed;
}

bool isSaveTempName(std::string_view name, std::string_view of) {
  if (leftoverPid(name) == 0) return false;
  return of.empty() || (name.size() > of.size() && name.compare(0, of.size(), of) == 0 &&
                        name.rfind(kTempMark) == of.size());
}

}  // namespace zano
