#pragma once
// A serial port through the system's terminal interface: opened by device path, set to a
// speed, parity, data and stop bits with RTS/CTS handshaking, raw bytes both ways. Closing
// the port drops DTR, which hangs a modem up.
//
// Texts are bytes as they travel on the line; the reason of a failure is the system's own
// text (ASCII).
#include <string>
#include <string_view>

namespace zano {

class SerialPort {
 public:
  struct Settings {
    int speed = 9600;  // bits per second; 76800 and 153600 too, which are no standard rate
    char parity = 'N';  // 'N', 'E' or 'O'
    int dataBits = 8;   // 5 .. 8
    int stopBits = 1;   // 1 or 2
    bool rtsCts = true;
  };

  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens `device` with the settings; an open port is closed first. False, with Error()
  // telling why, when the device cannot be opened or does not take the settings.
  bool Open(const std::string& device, const Settings& settings);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Sends every byte, waiting at most `timeoutMs` for the line to take them (a modem
  // holding CTS low stops the output). False when not all were sent.
  bool Write(std::string_view bytes, int timeoutMs = 2000);
  // Bytes received and not yet read; -1 when the port cannot tell.
  int InCount() const;
  // Bytes written and not yet sent; -1 when the port cannot tell.
  int OutCount() const;
  // Reads what is there, at most `max` bytes, without waiting.
  std::string Read(int max);
  // Waits until input is there or `timeoutMs` has passed; true when there is input.
  bool WaitInput(int timeoutMs) const;

  // Why the last Open or Write failed.
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& what);

  int fd_ = -1;
  std::string error_;
};

// Sets a speed that the standard rate table lacks on an open terminal (the kernel's
// arbitrary-rate interface); false when the terminal does not take it.
bool SerialCustomSpeed(int fd, int speed);

}  // namespace zano
