// Arbitrary line speeds. The kernel's termios2 header clashes with the C library's
// <termios.h>, so it stays in a file of its own.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace zano {

bool SerialCustomSpeed(int fd, int speed) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = t.c_ospeed = static_cast<speed_t>(speed);
  if (ioctl(fd, TCSETS2, &t) != 0) return false;
  struct termios2 r {};
  return ioctl(fd, TCGETS2, &r) == 0 && r.c_ospeed == static_cast<speed_t>(speed);
}

}  // namespace zano
