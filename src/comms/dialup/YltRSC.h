#pragma once
// The serial-port module: opening a numbered port with the settings of a settings-bits
// word and a speed entry, sending, counting and reading. Each routine takes the port
// control as its last argument.
//
// Port n is the device the settings store names under "RscPort" + n (for example
// "RscPort1" = "/dev/ttyUSB0"), set in the address dialog; there is no default device.
// Texts are the bytes on the line (CP932).
#include "SerialPort.h"

#include <string>

namespace zano {

// The port control: the port and what it was last set to.
struct RscComm {
  SerialPort port;
  int portNumber = 0;
  std::string settings;  // "9600,N,8,1"
  std::string error;     // why the last open or send failed (CP932), empty when it did not
};

// What a port takes before its input or output counts as full.
inline constexpr int kRscInBuffer = 4096;
inline constexpr int kRscOutBuffer = 4096;

// The speed of port speed entries 4 .. 14 (1200 .. 230400); 0 for any other entry.
int RscSpeed(int entry);
// The settings text of a settings-bits word and speed entry: speed "," parity "," data bits
// "," stop bits. Bit 0 set: 8 data bits, else 7; bits 1 and 2: 2 even, 6 odd, else none;
// bit 3 set: 2 stop bits. Empty for a speed entry outside 4 .. 14.
std::string RscSettingsText(int bits, int entry);
// The settings key of port n.
std::string RscPortKey(int port);
// The caption of that key in the address dialog (接続先の設定): "ポート１の装置" ...
std::string RscPortCaption(int port);

// Closes the port when open, then opens port `port` with the settings and RTS/CTS
// handshaking. 0, or -1 with comm.error telling why (no device set, a device that cannot
// be opened, a speed entry outside the table).
int RscOpen(int bits, int entry, int unused1, int unused2, int port, RscComm& comm);
// Closes the port; 0.
int RscClose(RscComm& comm);
// Sends the text (the length is not used): 0, or -1 with comm.error when it could not.
int RscWrite(int length, const std::string& text, RscComm& comm);
// Bytes waiting in the input buffer, or with `space` the room left there; with `output`
// the same for the output buffer. A negative count becomes 0 and gives -1, else 0.
int RscCount(int& count, int output, int space, RscComm& comm);
// Reads up to `count` waiting bytes, in pieces no larger than what is waiting, trying ten
// times when nothing is; `count` becomes the number read. 0.
int RscRead(int& count, std::string& text, RscComm& comm);

}  // namespace zano
