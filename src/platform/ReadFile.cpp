// Whole-file reads with a status, and their fault seam.
#include "ReadFile.h"

#include "SysFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zano {

namespace {

ReadFaultHook& Hook() {
  static ReadFaultHook hook;
  return hook;
}

}  // namespace

ReadFaultHook SetReadFault(ReadFaultHook hook) {
  ReadFaultHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

ReadStatus ReadFileWhole(const std::filesystem::path& path, std::string& bytes) {
  bytes.clear();
  const ReadFault fault = Hook() ? Hook()(path) : ReadFault::None;
  // Non-blocking so that a pipe in a file's place cannot hold the open; any name that is no
  // regular file (a folder, a pipe, a device) cannot be read as one.
  const int fd = sys::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    sys::close(fd);
    return ReadStatus::Failed;
  }
  const auto expected = static_cast<std::size_t>(st.st_size);
  // A short read is the read of a file that ends early: the seam ends it at half.
  const std::size_t stop = fault == ReadFault::Short ? expected / 2 : static_cast<std::size_t>(-1);
  std::string buf;
  buf.resize(expected > 0 ? expected : 4096);
  std::size_t got = 0;
  bool failed = fault == ReadFault::Error;
  while (!failed && got < stop) {
    if (got == buf.size()) buf.resize(buf.size() * 2);  // the file grew since fstat
    const std::size_t want = std::min(buf.size(), stop) - got;
    const ssize_t n = sys::read(fd, buf.data() + got, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  sys::close(fd);
  if (failed || got < expected) return ReadStatus::Failed;
  buf.resize(got);
  bytes = std::move(buf);
  return ReadStatus::Ok;
}

}  // namespace zano
