#pragma once
// Dial-up calls through a serial modem: a call prepared from a host record of the host
// list and the port settings, and the connection window it opens.
//
// Texts are CP932; dates are yyyymmdd.
#include <string>

namespace zano {

// The start text of a call: empty when `start` is 0; for a date "yy年mm月dd日" and
// "データからアクセスを開始します", without one "未取得データからアクセスを開始します".
std::string StartText(int start, int date);
// Modem string `index` (0 .. 2; another index takes 0) of a port record without its
// trailing blanks, then "\N3" when the error-correction switch begins with "ON", else "\N0".
std::string ModemText(const std::string& portRecord, int index, const std::string& errorCorrection);

// Prepares a call of host `host` (a record of the frame's host list) and opens the
// connection window; 0. The port is the host's own record of INIT0000.DEF, or the port
// chosen in the environment settings. `unused` and the texts are accepted and not used: the
// login ID and password are not kept.
int CallSetup(int host, int unused, int date, int start, const std::string& logFile, const std::string& loginId,
              const std::string& password);
// Opens a new connection window for the call; 0. A number, line kind or port prefix with a
// character that is no dial character is refused with a message, and no window opens.
int CallShow(const std::string& name, const std::string& phone, const std::string& lineType,
             const std::string& modem, int speed, const std::string& startText, int port);

// Puts the call routines into the opener table.
void DialInstall();

}  // namespace zano
