// The texts a call is made of: speed texts, port settings, dial strings, the modem
// string, the start text and the connection time.
#include "DialFixture.h"
#include "dialup/CallModem.h"
#include "dialup/CallSetup.h"
#include "dialup/YltRSC.h"

#include <gtest/gtest.h>

namespace zano::test {
namespace {

TEST(SpeedTextTest, RightAlignedInSixCharacters) {
  // The index runs from 0 to 10, so -1 and 11 lie just outside each end and have to give an empty
  // text. Padding goes on the left: 9600 gets two spaces, 115200 none.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "  1200"}, {3, "  9600"}, {7, " 76800"}, {8, "115200"}, {10, "230400"}, {-1, ""}, {11, ""}};
  for (const auto& [index, text] : cases) EXPECT_EQ(SpeedText(index), text) << index;
}

TEST(RscSettingsTest, BitsAndSpeedEntry) {
  struct Case {
    int bits, entry;
    std::string text;
  };
  // With 1 set there are eight data bits, otherwise seven; 2 turns parity on and 4 then makes it
  // odd; 8 asks for two stop bits. So 6 | 8 is 7 bits, odd, two stops, while 4 alone stays at no
  // parity. Entries are the speed index plus 4, valid from 4 to 14.
  const std::vector<Case> cases = {
      {49, 7, "9600,N,8,1"},   {1 | 2, 4, "1200,E,8,1"}, {6 | 8, 8, "19200,O,7,2"}, {4, 11, "76800,N,7,1"},
      {1, 14, "230400,N,8,1"}, {49, 3, ""},              {49, 15, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RscSettingsText(c.bits, c.entry), c.text) << c.bits << " " << c.entry;
}

TEST(DialStringTest, NumberAsTheLineKindWantsIt) {
  struct Case {
    PortEntry port;
    std::string lineType, phone;
    std::string dial;  // empty: refused
  };
  const PortEntry tone;
  PortEntry outside;
  outside.prefix = "0W,";
  PortEntry pulse;
  pulse.kind = "P";
  pulse.prefix = "#,";
  // A line type such as "0036" goes between prefix and number with a hyphen, one starting with ##
  // goes behind the number, and 通常 adds nothing.
  const std::vector<Case> cases = {
      {tone, "通常"_sj, "0312345678", "ATDT0312345678"},
      {tone, "##3", "0312345678", "ATDT0312345678##3"},
      {tone, "##32", "0312345678", "ATDT0312345678##32"},
      {outside, "0036", "0312345678", "ATDT0W,0036-0312345678"},
      {pulse, "通常"_sj, "0312345678", "ATDP#,0312345678"},
      {tone, "通常"_sj, "03*1234#!@", "ATDT03*1234#!@"},
      {tone, "通常"_sj, "0312\r345", ""},
      {tone, "0036;", "0312345678", ""},
      {tone, "通常"_sj, "03 1234", ""},
  };
  for (const Case& c : cases) {
    // The non-empty start value shows that a refusal also clears the caller's string.
    std::string dial = "x";
    EXPECT_EQ(DialString(PortRecordOf(c.port), c.lineType, c.phone, dial), !c.dial.empty()) << c.dial;
    EXPECT_EQ(dial, c.dial);
  }
  PortEntry semicolon;
  semicolon.prefix = "0;";
  std::string dial;
  EXPECT_FALSE(DialString(PortRecordOf(semicolon), "通常"_sj, "0312345678", dial));
}

TEST(CallTextTest, ModemStringAndStartText) {
  PortEntry p;
  p.modem = "AT&F";
  std::string rec = PortRecordOf(p);
  // Fills the second modem slot, one field length after the first. Index 2 is left blank, and
  // index 7, outside the slots, falls back to the first.
  field::putText(rec, initrec::kModem + initrec::kModemLen, initrec::kModemLen, "ATZ1");
  EXPECT_EQ(ModemText(rec, 0, "ON"), "AT&F\\N3");
  EXPECT_EQ(ModemText(rec, 1, "OFF"), "ATZ1\\N0");
  EXPECT_EQ(ModemText(rec, 2, ""), "\\N0");
  EXPECT_EQ(ModemText(rec, 7, "ON"), "AT&F\\N3");

  EXPECT_EQ(StartText(0, 20070315), "");
  EXPECT_EQ(StartText(1, 20070315), "07年03月15日データからアクセスを開始します"_sj);
  EXPECT_EQ(StartText(1, 0), "未取得データからアクセスを開始します"_sj);
}

TEST(CallTextTest, ConnectionTimeCountsFiveSecondsAhead) {
  ScopedTimeZone utc("UTC");
  const auto midnight = std::chrono::system_clock::from_time_t(1'700'000'000 - 1'700'000'000 % 86400);
  using std::chrono::seconds;
  struct Case {
    int start;
    std::chrono::system_clock::time_point at;
    std::string text;
  };
  // The last case crosses midnight: 10 - 86399 + 86400 is 11 seconds, plus 5 gives 16.
  const std::vector<Case> cases = {
      {36000, midnight + seconds(36000), "接続時間:  00:00:05"_sj},
      {36000, midnight + seconds(36000 + 3725), "接続時間:  01:02:10"_sj},
      {86399, midnight + std::chrono::days(1) + seconds(10), "接続時間:  00:00:16"_sj},
  };
  for (const Case& c : cases) EXPECT_EQ(ConnectTimeText(c.start, c.at), c.text);
  // Half a second and more rounds up: 36000.6 becomes 36001.
  EXPECT_EQ(SecondOfDay(midnight + std::chrono::milliseconds(36000600)), 36001);
}

}  // namespace
}  // namespace zano::test
