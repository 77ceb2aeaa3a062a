// The serial port over termios.
#include "SerialPort.h"
#include "SystemError.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace zano {

namespace {

// The standard rates; 0 for one the table lacks.
speed_t StandardRate(int speed) {
  // termios takes these constants, not the plain number. A 0 sends Open on to SerialCustomSpeed.
  switch (speed) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
  }
}

tcflag_t DataBits(int bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

// Reads errno, so it must be called before anything else can change it.
bool SerialPort::Fail(const std::string& what) {
  error_ = what + ": " + systemErrorText(errno);
  return false;
}

// Any port already open is closed first, even if the new one then fails. After a failure fd_ is -1
// and error_ holds the reason.
bool SerialPort::Open(const std::string& device, const Settings& settings) {
  Close();
  error_.clear();
  // Not the controlling terminal, and no wait for a carrier the modem has not got yet.
  fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return Fail(device);
  termios t{};
  if (tcgetattr(fd_, &t) != 0) {
    // Fail comes before Close, because closing may overwrite errno.
    Fail(device);
    Close();
    return false;
  }
  // Raw mode stops echo, line editing and CR/LF translation, so bytes pass unchanged. It also sets
  // 8 bits without parity, hence the caller's settings come after it.
  cfmakeraw(&t);
  // CS5 to CS8 are values of one multi-bit field, so the old value must be cleared before a new
  // one is ORed in.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= DataBits(settings.dataBits) | CREAD;
  // PARENB alone means even parity and PARODD makes it odd; any other letter leaves parity off.
  if (settings.parity == 'E' || settings.parity == 'O') {
    t.c_cflag |= PARENB;
    if (settings.parity == 'O') t.c_cflag |= PARODD;
  }
  if (settings.stopBits == 2) t.c_cflag |= CSTOPB;
  if (settings.rtsCts) t.c_cflag |= CRTSCTS;
  // The program talks to the modem before there is a carrier, so the carrier line must not
  // gate the port; closing drops DTR, which is how a modem is told to hang up.
  t.c_cflag |= CLOCAL | HUPCL;
  // With both at 0 a read returns at once with what is there; waiting is left to WaitInput.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const speed_t rate = StandardRate(settings.speed);
  if (rate != 0) {
    cfsetispeed(&t, rate);
    cfsetospeed(&t, rate);
  }
  if (tcsetattr(fd_, TCSANOW, &t) != 0) {
    Fail(device);
    Close();
    return false;
  }
  // Done after tcsetattr, so that the other settings are not applied over the custom speed.
  if (rate == 0 && !SerialCustomSpeed(fd_, settings.speed)) {
    error_ = device + ": the speed " + std::to_string(settings.speed) + " is not supported";
    Close();
    return false;
  }
  tcflush(fd_, TCIOFLUSH);
  return true;
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

bool SerialPort::Write(std::string_view bytes, int timeoutMs) {
  if (fd_ < 0) {
    error_ = "the port is not open";
    return false;
  }
  // One deadline for the whole write, not for each piece.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      // If 60 of 100 bytes are taken, the loop goes on with the other 40. After a timeout, part of
      // the data may already have gone out.
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return Fail("write");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error_ = "write: the line took no data (CTS low?)";
      return false;
    }
    // The result of poll is not needed: the loop tries the write again and checks the deadline
    // itself.
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(left.count()));
  }
  // The bytes are now with the driver, not necessarily on the line; OutCount tells how many still
  // wait.
  return true;
}

int SerialPort::InCount() const {
  int n = 0;
  // -1 keeps a closed or failing port apart from an empty buffer, which is 0.
  if (fd_ < 0 || ioctl(fd_, FIONREAD, &n) != 0) return -1;
  return n;
}

int SerialPort::OutCount() const {
  int n = 0;
  if (fd_ < 0 || ioctl(fd_, TIOCOUTQ, &n) != 0) return -1;
  return n;
}

std::string SerialPort::Read(int max) {
  std::string out;
  if (fd_ < 0 || max <= 0) return out;
  out.resize(static_cast<std::size_t>(max));
  const ssize_t n = ::read(fd_, out.data(), out.size());
  // No data and a failed read both give an empty string.
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

bool SerialPort::WaitInput(int timeoutMs) const {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  // poll also returns above 0 for a hang-up or an error, so POLLIN itself must be tested.
  return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

}  // namespace zano
