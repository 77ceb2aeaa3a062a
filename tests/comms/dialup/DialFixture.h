#pragma once
// A program folder for dial-up calls: a port record (tone dialling, the prefix and the
// redial count and wait the test gives, modem string "ATZ"), host records in CONV0000.DEF
// open as the frame keeps it, a scripted modem on a pseudo-terminal named as port 1, the
// message boxes scripted and the clock fixed at 10:00:00 UTC.
#include "Cp932.h"
#include "ProgramFixture.h"
#include "DialPort.h"
#include "PtyModem.h"
#include "RecordFile.h"
#include "Seams.h"
#include "program/ConvRec.h"
#include "program/FrameState.h"
#include "settings/ProcINIT.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zano::test {

using namespace zano::literals;

struct HostEntry {
  std::string name = "東京ホスト"_sj;
  std::string lineType = "通常"_sj;
  std::string phone = "0312345678";
  std::string port = "0";
  std::string speed = "3";
  std::string errorCorrection = "OFF";
  std::string modemIndex = "0";
};

class DialFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    setClock([this] { return clock; });
    Ports({PortEntry{}});
  }
  void TearDown() override {
    ZanoFrame().ConvFile.close();
    ProgramFixture::TearDown();
  }

  // INIT0000.DEF with records 1 .. n, record 1 also read into PortRecord.
  void Ports(const std::vector<PortEntry>& ports) {
    std::string bytes;
    for (const PortEntry& p : ports) bytes += PortRecordOf(p);
    std::filesystem::create_directories(home() / "DATA");
    writeFile(home() / "DATA" / "INIT0000.DEF", bytes);
    PortRead();
  }
  void Hosts(const std::vector<HostEntry>& hosts) {
    std::string bytes;
    for (const HostEntry& h : hosts) {
      ConvRec rec = ConvRecParse(ConvRecBlank());
      rec.level = "0";  // open to every rights level, as the shipped hosts are
      rec.name = h.name;
      rec.lineType = h.lineType;
      rec.phone = h.phone;
      rec.port = h.port;
      rec.speed = h.speed;
      rec.errorCorrection = h.errorCorrection;
      rec.modemIndex = h.modemIndex;
      bytes += ConvRecBytes(rec);
    }
    std::filesystem::create_directories(home() / "DATA");
    writeFile(home() / "DATA" / "CONV0000.DEF", bytes);
    ZanoFrame().ConvFile.open(home() / "DATA" / "CONV0000.DEF", RecordFile::Mode::Read, convrec::Length);
  }
  // The modem answers, then port 1 names it.
  void Modem(const std::vector<std::pair<std::string, std::vector<std::string>>>& script) {
    for (const auto& [prefix, replies] : script) modem->Answer(prefix, replies);
    modem->Start();
    keep("RscPort1", modem->SlaveName());
  }

  ScopedTimeZone utc{"UTC"};
  std::chrono::system_clock::time_point clock =
      std::chrono::system_clock::from_time_t(1'700'000'000 - 1'700'000'000 % 86400 + 10 * 3600);
  std::unique_ptr<PtyModem> modem = std::make_unique<PtyModem>();
  ScriptedMessages messages;
};

}  // namespace zano::test
