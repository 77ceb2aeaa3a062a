#include "program/ConvRec.h"

#include "Cp932.h"
#include "RecordFile.h"
#include "TestSupport.h"
#include "startup/ProcOPEN.h"
#include "settings/ProcZANO.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zano;
using namespace zano::literals;

namespace {

// A host record with every field filled, and the bytes no field names set apart, so a
// field that reads its neighbour's bytes shows.
std::string FullRecord() {
  std::string r = ConvRecBlank();
  auto put = [&r](std::size_t at, const std::string& text) { r.replace(at, text.size(), text); };
  put(convrec::Level, "3");
  put(convrec::Code, "PCVAN01");
  put(convrec::Name, "ホスト名"_sj);
  put(convrec::LineType, "通常"_sj);
  put(convrec::Phone, "0312345678");
  put(57, "ABCDEFGHI");  // 57 .. 65, not read
  put(convrec::Port, "2");
  put(convrec::Speed, "5");
  put(convrec::ErrorCorrection, "ON");
  put(convrec::LogTemplate, "yymmdd.LOG");
  put(convrec::AbcNet1, "ABC1");
  put(convrec::AbcNet2, "ABC2");
  put(convrec::Service, "NIFTY-Serve");
  put(convrec::ModemIndex, "1");
  put(183, "xyzw");  // 183 .. 186, not read
  put(convrec::Marker, "MENU_QRV");
  put(199, "1234567");  // 199 .. 205, not read
  return r;
}

}  // namespace

TEST(ConvRecCodec, EveryFieldAtItsOffset) {
  const ConvRec r = ConvRecParse(FullRecord());
  EXPECT_EQ(r.level, "3");
  EXPECT_EQ(r.code, "PCVAN01");
  EXPECT_EQ(r.name, "ホスト名"_sj);
  EXPECT_EQ(r.lineType, "通常"_sj);
  EXPECT_EQ(r.phone, "0312345678");
  EXPECT_EQ(r.port, "2");
  EXPECT_EQ(r.speed, "5");
  EXPECT_EQ(r.errorCorrection, "ON");
  EXPECT_EQ(r.logTemplate, "yymmdd.LOG");
  EXPECT_EQ(r.abcNet1, "ABC1");
  EXPECT_EQ(r.abcNet2, "ABC2");
  EXPECT_EQ(r.service, "NIFTY-Serve");
  EXPECT_EQ(r.modemIndex, "1");
  EXPECT_EQ(r.marker, "MENU_QRV");
}

TEST(ConvRecCodec, WritesBackWhatItReadAndOnlyWhatChanged) {
  const std::string full = FullRecord();
  EXPECT_EQ(ConvRecBytes(ConvRecParse(full)), full);

  ConvRec r = ConvRecParse(full);
  r.phone.clear();
  // Thirty bytes of name: the double-byte character that would straddle the end is cut.
  r.name = std::string(29, 'N') + "局"_sj;
  const std::string out = ConvRecBytes(r);
  ASSERT_EQ(out.size(), 208u);
  EXPECT_EQ(field::getText(out, convrec::Phone, convrec::PhoneLen), std::string(12, ' '));
  EXPECT_EQ(field::getText(out, convrec::Name, convrec::NameLen), std::string(29, 'N') + " ");
  // Everything else as it was, the unnamed bytes and the line end included.
  std::string expected = full;
  expected.replace(convrec::Phone, convrec::PhoneLen, std::string(12, ' '));
  expected.replace(convrec::Name, convrec::NameLen, std::string(29, 'N') + " ");
  EXPECT_EQ(out, expected);
}

TEST(ConvRecCodec, ShortOrEmptyBytesReadAsBlankFields) {
  const ConvRec empty = ConvRecParse("");
  EXPECT_TRUE(empty.name.empty());
  EXPECT_TRUE(empty.phone.empty());
  EXPECT_EQ(ConvRecBytes(empty), ConvRecBlank());
  EXPECT_EQ(ConvRecBlank().substr(206), "\r\n");

  const ConvRec cut = ConvRecParse(FullRecord().substr(0, 50));
  EXPECT_EQ(cut.name, "ホスト名"_sj);
  EXPECT_EQ(cut.phone, "03123");  // the rest of it lies past the bytes given
  EXPECT_TRUE(cut.marker.empty());
}

// The shipped host list: one host per dedicated environment, named after it, none with a
// telephone number, and its initial copy the same file.
TEST(ConvRecCodec, ShippedHostList) {
  const std::filesystem::path data = std::filesystem::path(ZANO_DATA_DIR) / "DATA";
  const std::string list = test::readFile(data / "CONV0000.DEF");
  EXPECT_EQ(test::readFile(data / "INIT" / "CONV0000.DEF"), list);
  ResetZano();
  HostNamesInit();
  ASSERT_EQ(list.size(), 12u * convrec::Length);
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    const std::string bytes = list.substr(static_cast<std::size_t>(n - 1) * convrec::Length, convrec::Length);
    const ConvRec r = ConvRecParse(bytes);
    EXPECT_EQ(r.code, Zano().HostNames[static_cast<std::size_t>(n)]);
    EXPECT_FALSE(r.name.empty());
    // Host 2 carries a sample number no line answers, so its ordering route can be seen.
    EXPECT_EQ(r.phone, n == 2 ? "03-0000-0000" : "");
    EXPECT_EQ(r.level, "0");
    EXPECT_EQ(bytes.substr(206), "\r\n");
    EXPECT_EQ(ConvRecBytes(r), bytes);
  }
  ResetZano();
}
