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

ReadStatus ReadFileWhole(const std::filesystem::path& path, std::string& bytes, std::int64_t mostBytes) {
  bytes.clear();
  const ReadFault fault = Hook() ? Hook()(path) : ReadFault::None;
  // The seam's open looks first: a name that is no regular file, or a file longer than the
  // caller can hold, is refused without waiting and without a byte read.
  const int fd = sys::openSized(path.c_str(), O_RDONLY | O_CLOEXEC, mostBytes);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    sys::close(fd);
    return ReadStatus::Failed;
  }
  const auto expected = static_cast<std::size_t>(st.st_size);
  // A short read is the read of a file that ends early: the seam ends it at half.
  const std::size_t stop = fault == ReadFault::Short ? expected / 2 : static_cast<std::size_t>(-1);
  std::string buf;
  // One byte past the size the open saw, so that the read of a file that stayed as it was
  // ends at the end of the file, not at a full buffer.
  buf.resize(expected + 1 > 4096 ? expected + 1 : 4096);
  std::size_t got = 0;
  bool failed = fault == ReadFault::Error;
  while (!failed && got < stop) {
    if (got == buf.size()) {
      // The file grew since fstat: taken only as far as the caller can hold.
      if (mostBytes >= 0 && got > static_cast<std::size_t>(mostBytes)) {
        failed = true;
        break;
      }
      buf.resize(buf.size() * 2);
    }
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
  if (mostBytes >= 0 && got > static_cast<std::size_t>(mostBytes)) failed = true;
  if (failed || got < expected) return ReadStatus::Failed;
  buf.resize(got);
  bytes = std::move(buf);
  return ReadStatus::Ok;
}

}  // namespace zano
