// The serial-port module over the platform's serial port.
#include "dialup/YltRSC.h"

#include "Cp932.h"
#include "settings/Registry.h"

#include <algorithm>
#include <array>

namespace zano {

using namespace literals;

namespace {

// Indexed by speed entry less kFirstEntry: entry 4 is 1200, entry 7 is 9600, entry 14 is 230400.
// The range check follows the array's size.
constexpr std::array<int, 11> kSpeeds = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 76800, 115200, 153600, 230400};
constexpr int kFirstEntry = 4;

// Bits 1 give 8 data bits, no parity, 1 stop bit; bits 2 give 7, even, 1; bits 15 give 8, odd, 2.
// Bit 2 without bit 1 counts as no parity.
SerialPort::Settings SettingsOf(int bits, int entry) {
  SerialPort::Settings s;
  s.speed = RscSpeed(entry);
  s.dataBits = (bits & 1) ? 8 : 7;
  s.parity = (bits & 6) == 2 ? 'E' : (bits & 6) == 6 ? 'O' : 'N';
  s.stopBits = (bits & 8) ? 2 : 1;
  s.rtsCts = true;
  return s;
}

}  // namespace

int RscSpeed(int entry) {
  // The 0 is what RscSettingsText turns into an empty text, and RscOpen in turn into an error.
  if (entry < kFirstEntry || entry >= kFirstEntry + static_cast<int>(kSpeeds.size())) return 0;
  return kSpeeds[static_cast<std::size_t>(entry - kFirstEntry)];
}

std::string RscSettingsText(int bits, int entry) {
  const SerialPort::Settings s = SettingsOf(bits, entry);
  // Bits 1 with entry 7 give "9600,N,8,1".
  if (s.speed == 0) return {};
  return std::to_string(s.speed) + "," + s.parity + "," + std::to_string(s.dataBits) + "," +
         std::to_string(s.stopBits);
}

std::string RscPortKey(int port) { return "RscPort" + std::to_string(port); }

std::string RscPortCaption(int port) {
  // Full-width digits, as the dialog writes them; each is two bytes in CP932.
  static const std::string digits = "０１２３４５６７８９"_sj;
  std::string number;
  // Each digit picks the two bytes at twice its value: for port 12 those at offsets 2 and 4.
  for (const char c : std::to_string(port)) number += digits.substr(static_cast<std::size_t>(c - '0') * 2, 2);
  return "ポート"_sj + number + "の装置"_sj;
}

int RscOpen(int bits, int entry, int, int, int port, RscComm& comm) {
  // The old port is closed before anything is checked, so after a failed open the previous line is
  // gone as well. The port number and settings then already describe the failed attempt.
  comm.port.Close();
  comm.portNumber = port;
  comm.settings = RscSettingsText(bits, entry);
  comm.error.clear();
  if (comm.settings.empty()) {
    comm.error = "通信速度の指定が正しくありません。"_sj;
    return -1;
  }
  const std::string device = Reg().RegGet(RscPortKey(port));
  if (device.empty()) {
    comm.error = RscPortCaption(port) + "が設定されていません。ｵﾌﾟｼｮﾝ → 接続先の設定 の「"_sj + RscPortCaption(port) +
                 "」に装置のパス（例 /dev/ttyUSB0）を設定してください。"_sj;
    return -1;
  }
  // The settings hold CP932 text; the system names files in UTF-8, and so does its reason.
  if (!comm.port.Open(cp932ToUtf8(device), SettingsOf(bits, entry))) {
    comm.error = "ポート"_sj + std::to_string(port) + "を開けません。"_sj + utf8ToCp932(comm.port.Error());
    return -1;
  }
  return 0;
}

int RscClose(RscComm& comm) {
  comm.port.Close();
  return 0;
}

int RscWrite(int, const std::string& text, RscComm& comm) {
  if (comm.port.Write(text)) return 0;
  comm.error = utf8ToCp932(comm.port.Error());
  return -1;
}

int RscCount(int& count, int output, int space, RscComm& comm) {
  const int waiting = output ? comm.port.OutCount() : comm.port.InCount();
  if (waiting < 0) {
    count = 0;
    return -1;
  }
  // With 96 bytes waiting, the room left is 4000. More than 4096 waiting would make it negative,
  // which is reported as 0 with -1.
  count = space ? (output ? kRscOutBuffer : kRscInBuffer) - waiting : waiting;
  if (count < 0) {
    count = 0;
    return -1;
  }
  return 0;
}

int RscRead(int& count, std::string& text, RscComm& comm) {
  text.clear();
  // Counts the empty looks of the whole call, not those in a row, and there is no pause between
  // them. With `count` 10, 4 bytes waiting and nothing more arriving, the call returns those 4
  // after ten empty looks.
  int tries = 0;
  while (static_cast<int>(text.size()) < count && tries < 10) {
    const int waiting = comm.port.InCount();
    if (waiting <= 0) {
      ++tries;
      continue;
    }
    const std::string piece = comm.port.Read(std::min(waiting, count - static_cast<int>(text.size())));
    // A read that yields nothing although bytes were announced also uses up a try, so the loop
    // still ends.
    if (piece.empty()) ++tries;
    text += piece;
  }
  count = static_cast<int>(text.size());
  return 0;
}

}  // namespace zano
