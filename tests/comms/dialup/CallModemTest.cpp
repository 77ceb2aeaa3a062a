// The serial port and the call's dialogue against the scripted modem, passes driven by the
// test on a clock it moves itself.
#include "DialFixture.h"
#include "dialup/CallModem.h"
#include "dialup/YltRSC.h"

#include <gtest/gtest.h>
#include <termios.h>

namespace zano::test {
namespace {

using std::chrono::seconds;
using End = CallModem::End;

class CallModemTest : public DialFixture {
 protected:
  CallParams Params() const {
    CallParams p;
    p.name = "東京ホスト"_sj;
    p.phone = "0312345678";
    p.lineType = "通常"_sj;
    p.modem = "ATZ\\N0";
    p.speed = 3;
    p.port = 1;
    return p;
  }
  // Passes until the dialogue ends; the clock moves a second a pass while the call waits
  // to redial. `seen` gathers each new text of Label1(3).
  End Run(CallModem& call, std::vector<std::string>& seen) {
    End end = End::Running;
    // A guard against a modem that never answers, not a measure of speed.
    const auto giveUp = std::chrono::steady_clock::now() + seconds(20);
    while (end == End::Running && std::chrono::steady_clock::now() < giveUp) {
      if (!call.Busy() && call.DialState() != CallModem::Dial::BusyWait) comm.port.WaitInput(50);
      end = call.Pass(false, clock, comm);
      if (seen.empty() || seen.back() != call.Labels()[3]) seen.push_back(call.Labels()[3]);
      if (call.DialState() == CallModem::Dial::BusyWait) clock += seconds(1);
    }
    return end;
  }
  RscComm comm;
};

TEST_F(CallModemTest, PortTakesItsSettings) {
  Modem({});
  struct Case {
    int bits, entry;
    speed_t speed;
    bool twoStops;
  };
  for (const Case& c : {Case{49, 7, B9600, false}, Case{1 | 8, 8, B19200, true}, Case{1, 12, B115200, false}}) {
    ASSERT_EQ(RscOpen(c.bits, c.entry, 0, 0, 1, comm), 0) << comm.error;
    termios t{};
    ASSERT_EQ(tcgetattr(modem->Slave(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_cflag & HUPCL);
    EXPECT_FALSE(t.c_lflag & (ECHO | ICANON));
  }
  // The rates the standard table lacks go through the kernel's arbitrary-rate interface.
  EXPECT_EQ(RscOpen(49, 11, 0, 0, 1, comm), 0) << comm.error;
  EXPECT_EQ(RscOpen(49, 13, 0, 0, 1, comm), 0) << comm.error;
  EXPECT_EQ(RscClose(comm), 0);
}

TEST_F(CallModemTest, PortErrorsSayWhy) {
  EXPECT_EQ(RscOpen(49, 7, 0, 0, 2, comm), -1);
  // The user is sent to the row by the caption the dialog shows, not by the stored key.
  EXPECT_NE(comm.error.find("「ポート２の装置」"_sj), std::string::npos) << cp932ToUtf8(comm.error);
  EXPECT_EQ(comm.error.find("RscPort"), std::string::npos);
  keep("RscPort2", (dir / "no-such-tty").string());
  EXPECT_EQ(RscOpen(49, 7, 0, 0, 2, comm), -1);
  // The system's reason, in Japanese.
  EXPECT_NE(comm.error.find("ファイルまたはフォルダがありません"_sj), std::string::npos) << cp932ToUtf8(comm.error);
  EXPECT_EQ(RscOpen(49, 3, 0, 0, 2, comm), -1);
  EXPECT_FALSE(comm.error.empty());
}

// The setting holds CP932 text, the file system UTF-8: a device reached through a folder of
// Japanese name opens, and a missing one's reason keeps the name readable.
TEST_F(CallModemTest, DeviceNamesCrossFromTheSettings) {
  Modem({});
  const std::filesystem::path folder = dir / std::filesystem::path(u8"モデム");
  std::filesystem::create_directory(folder);
  std::filesystem::create_symlink(modem->SlaveName(), folder / "tty");
  keep("RscPort3", utf8ToCp932((folder / "tty").string()));
  EXPECT_EQ(RscOpen(49, 7, 0, 0, 3, comm), 0) << comm.error;
  EXPECT_EQ(RscClose(comm), 0);
  keep("RscPort3", utf8ToCp932((folder / "none").string()));
  EXPECT_EQ(RscOpen(49, 7, 0, 0, 3, comm), -1);
  EXPECT_NE(comm.error.find("モデム"_sj), std::string::npos);
}

TEST_F(CallModemTest, CountsWritesAndReads) {
  Modem({{"AT", {"OK"}}});
  ASSERT_EQ(RscOpen(49, 7, 0, 0, 1, comm), 0);
  ASSERT_EQ(RscWrite(0, "AT\r", comm), 0);
  ASSERT_TRUE(comm.port.WaitInput(5000));
  for (int i = 0; i < 100 && comm.port.InCount() < 6; ++i) comm.port.WaitInput(50);
  int count = 0;
  EXPECT_EQ(RscCount(count, 0, 0, comm), 0);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(RscCount(count, 0, 1, comm), 0);
  EXPECT_EQ(count, kRscInBuffer - 6);
  count = 4;
  std::string text;
  EXPECT_EQ(RscRead(count, text, comm), 0);
  EXPECT_EQ(text, "\r\nOK");
  count = 100;
  RscRead(count, text, comm);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(text, "\r\n");
}

// Redial count 2, wait 30: each BUSY is followed by a countdown from 30 to 1, one a second,
// and the third BUSY gives up.
TEST_F(CallModemTest, BusyRedialsAfterCountdown) {
  Modem({{"ATZ", {"OK"}}, {"ATD", {"BUSY"}}});
  CallModem call(Params(), Env().PortRecord);
  ASSERT_EQ(call.Open(comm), 0) << comm.error;
  std::vector<std::string> seen;
  EXPECT_EQ(Run(call, seen), End::Busy);
  EXPECT_EQ(modem->Count("ATDT0312345678"), 3);
  EXPECT_EQ(modem->Commands().front(), "ATZ\\N0");
  std::vector<std::string> countdown;
  for (int n = 30; n >= 1; --n) countdown.push_back("呼出待機："_sj + (n < 10 ? "  " : " ") + std::to_string(n) + "秒"_sj);
  std::vector<std::string> expected = {"ダイヤル中"_sj};
  for (int round = 0; round < 2; ++round) {
    expected.insert(expected.end(), countdown.begin(), countdown.end());
    expected.push_back("ダイヤル中"_sj);
  }
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.end()), expected);
  EXPECT_EQ(call.RedialsLeft(), 0);
}

TEST_F(CallModemTest, RepliesThatEndTheCall) {
  struct Case {
    std::string reply;
    End end;
    std::string label3;
  };
  for (const Case& c : {Case{"CONNECT 9600", End::Connected, "ダイヤル中"_sj},
                        Case{"NO DIALTONE", End::NoDialtone, "回線使用中"_sj},
                        Case{"NO CARRIER", End::NoCarrier, "ダイヤル中"_sj}}) {
    modem = std::make_unique<PtyModem>();
    Modem({{"ATZ", {"OK"}}, {"ATD", {c.reply}}});
    CallModem call(Params(), Env().PortRecord);
    ASSERT_EQ(call.Open(comm), 0) << comm.error;
    std::vector<std::string> seen;
    EXPECT_EQ(Run(call, seen), c.end) << c.reply;
    EXPECT_EQ(call.Labels()[3], c.label3);
    EXPECT_EQ(call.beep, c.end == End::NoDialtone);
    EXPECT_EQ(call.Labels()[1], "電話番号：0312345678（東京ホスト）"_sj);
    RscClose(comm);
  }
}

// Bytes that would take the buffer past its limit wait in the port.
TEST_F(CallModemTest, BufferNeverPassesItsLimit) {
  Modem({});
  CallModem call(Params(), Env().PortRecord);
  ASSERT_EQ(call.Open(comm), 0);
  const std::string chunk(4000, 'x');
  // Passes until the buffer has taken all it may of what the port holds.
  auto drain = [&] {
    for (int guard = 0; guard < 100; ++guard) {
      const std::size_t before = call.Buffer().size();
      comm.port.WaitInput(20);
      call.Pass(false, clock, comm);
      const int waiting = comm.port.InCount();
      if (call.Buffer().size() == before &&
          (waiting == 0 || before + static_cast<std::size_t>(waiting) > kCallBufferMax))
        return;
    }
  };
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(::write(modem->Master(), chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    drain();
  }
  EXPECT_LE(call.Buffer().size(), kCallBufferMax);
  EXPECT_GE(call.Buffer().size(), kCallBufferMax - 4000);
}

}  // namespace
}  // namespace zano::test
