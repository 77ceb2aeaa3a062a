// The open(2) wrapper behind OpenCount.h.
#include "OpenCount.h"

#include <cstdarg>
#include <fcntl.h>

extern "C" {
int __real_open(const char* path, int flags, ...);
long g_opens = 0;
std::set<std::string>* g_touched = nullptr;
int __wrap_open(const char* path, int flags, ...) {
  int mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, int);
    va_end(ap);
  }
  ++g_opens;
  if (g_touched != nullptr) g_touched->insert(path);
  return __real_open(path, flags, mode);
}
}
