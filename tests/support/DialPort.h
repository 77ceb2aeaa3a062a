#pragma once
// A port record of INIT0000.DEF as the communication settings write it: the port a
// dial-up call goes out through, its dialling and its modem string.
#include "Cp932.h"
#include "RecordFile.h"
#include "settings/ProcINIT.h"

#include <string>

namespace zano::test {

using namespace zano::literals;

struct PortEntry {
  std::string speed = "3";
  std::string kind = "T";
  std::string prefix = "しない"_sj;
  std::string calls = "  2";
  std::string wait = " 30";
  std::string modem = "ATZ";
};

inline std::string PortRecordOf(const PortEntry& p) {
  using namespace initrec;
  std::string rec = std::string(276, ' ') + "\r\n";
  field::putText(rec, kPortName, kPortNameLen, "標準ﾎﾟｰﾄ"_sj);
  // The themes and print mode the settings window writes with every port record.
  rec[kListTheme] = rec[kGrphTheme] = rec[kPrintColor] = '0';
  field::putText(rec, kSpeed, 1, p.speed);
  field::putText(rec, kDialKind, 1, p.kind);
  field::putText(rec, kPrefix, kPrefixLen, p.prefix);
  field::putText(rec, kCalls, kCallsLen, p.calls);
  field::putText(rec, kWait, kWaitLen, p.wait);
  field::putText(rec, kModem, kModemLen, p.modem);
  return rec;
}

}  // namespace zano::test
