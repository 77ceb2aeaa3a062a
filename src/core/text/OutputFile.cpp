// Output files that are whole or put back as they were.
#include "text/OutputFile.h"

#include "SysFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace zano {

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)) {
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    before_ = static_cast<long long>(st.st_size);
  } else if (errno == ENOENT) {
    made_ = true;
  } else {
    return;  // without its old length a failed output could not be cut back: not begun
  }
  file_ = sys::fopen(path_.c_str(), made_ ? "wb" : "ab");
}

OutputFile::~OutputFile() { (void)finish(); }

bool OutputFile::finish() {
  if (!file_) return false;
  std::FILE* file = std::exchange(file_, nullptr);
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  ok = std::fclose(file) == 0 && ok;
  if (ok) return true;
  if (made_) {
    std::error_code ec;
    sys::remove(path_, ec);
  } else if (const int fd = sys::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY); fd >= 0) {
    const bool cut = sys::ftruncate(fd, static_cast<off_t>(before_)) == 0;
    if (cut) (void)sys::fsync(fd);
    sys::close(fd);
  }
  return false;
}

}  // namespace zano
