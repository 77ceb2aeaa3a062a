// The open(2) and openat(2) wrappers behind OpenCount.h.
#include "OpenCount.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_openat(int dir, const char* path, int flags, ...);
long g_opens = 0;
std::set<std::string>* g_touched = nullptr;
}

namespace {

// A name opened in a folder held open is gathered under the folder's own path, so that
// the same name in two folders counts as two files.
void Touch(int dir, const char* path) {
  if (g_touched == nullptr) return;
  if (dir == AT_FDCWD || path[0] == '/') {
    g_touched->insert(path);
    return;
  }
  char self[64], folder[PATH_MAX];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", dir);
  const ssize_t n = ::readlink(self, folder, sizeof folder - 1);
  g_touched->insert(n > 0 ? std::string(folder, static_cast<std::size_t>(n)) + '/' + path : std::string(path));
}

}  // namespace

extern "C" {
int __wrap_open(const char* path, int flags, ...) {
  int mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, int);
    va_end(ap);
  }
  ++g_opens;
  Touch(AT_FDCWD, path);
  return __real_open(path, flags, mode);
}

// The file seam opens every file with openat.
int __wrap_openat(int dir, const char* path, int flags, ...) {
  int mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, int);
    va_end(ap);
  }
  ++g_opens;
  Touch(dir, path);
  return __real_openat(dir, path, flags, mode);
}
}
