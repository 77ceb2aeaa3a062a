#include "Cp932.h"
#include "RecordFile.h"
#include "StoreFixture.h"
#include "master/CodeRec.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zano;
using namespace zano::literals;
using zano::test::CodeEntry;

namespace {

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(byte(gen));
  return s;
}

// A chart-settings row that says where it came from: its record number in every byte
// after the display word.
std::string LineRow(int length, int record, char family) {
  std::string row(static_cast<std::size_t>(length), static_cast<char>(record));
  field::putI16(row, 0, 129);
  row[2] = family;
  return row;
}

std::string LineFile(int length, int rows, char family) {
  std::string bytes;
  for (int r = 1; r <= rows; ++r) bytes += LineRow(length, r, family);
  return bytes;
}

std::string Row(const std::string& file, int length, int record) {
  return file.substr(static_cast<std::size_t>(record - 1) * length, static_cast<std::size_t>(length));
}

std::string FreshRow(int length) {
  std::string row(static_cast<std::size_t>(length), '\0');
  field::putI16(row, 0, 129);
  return row;
}

// ---- Codec ---------------------------------------------------------------------------------

TEST(CodeRecCodec, EveryByteReadIsWrittenBack) {
  for (unsigned seed = 1; seed <= 50; ++seed) {
    const std::string raw = RandomBytes(kCodeRecLen, seed);
    EXPECT_EQ(CodeRecBytes(CodeRecFrom(raw)), raw) << "seed " << seed;
  }
}

TEST(CodeRecCodec, FieldsLieAtTheirOffsets) {
  CodeRec r;
  r.kind = "A";
  r.trade = "2";
  r.label = "ｷﾝ"_sj;  // two half-width characters, padded
  r.code = "TA11";
  r.name = "東京金ｺｰﾙ"_sj;
  r.input = "###0";
  r.display = "##,##0";
  r.unit = "円"_sj;
  r.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", "引後"_sj};
  r.volume = "あり"_sj;
  r.openInterest = "なし"_sj;
  r.news = "CN07GN61";
  r.spare = "abc";
  r.signalRatio = "   12";
  r.putCall = "    PP11";
  r.profitRate = "  30";
  r.lossRate = "  15";
  r.signalFlags = "3";
  r.signalReverse = "1";
  const std::string b = CodeRecBytes(r);
  ASSERT_EQ(b.size(), 128u);
  const std::pair<std::size_t, std::string> fields[] = {
      {0, "A2"},
      {2, "ｷﾝ"_sj + "  TA11"},
      {10, "東京金ｺｰﾙ"_sj + std::string(14, ' ')},
      {34, "###0    ##,##0  "},
      {50, "円"_sj},
      {52, "始値高値安値終値    引後"_sj},
      {76, "ありなし"_sj},
      {84, "CN07GN61        "},
      {100, "abc   12    PP11  30  1531"},
      {126, "\r\n"},
  };
  for (const auto& [offset, bytes] : fields) EXPECT_EQ(b.substr(offset, bytes.size()), bytes) << offset;
  EXPECT_EQ(r.key(), "ｷﾝ"_sj + "  TA11");
  EXPECT_FALSE(r.empty());
}

TEST(CodeRecCodec, TextsArePaddedAndCutAtCharacterBoundaries) {
  CodeRec r;
  r.name = "一二三四五六七八九十一二三"_sj;  // 26 bytes: the 13th character does not fit
  r.code = "GR";
  const std::string b = CodeRecBytes(r);
  EXPECT_EQ(b.substr(10, 24), "一二三四五六七八九十一二"_sj);
  EXPECT_EQ(b.substr(2, 8), std::string("    GR  "));
  EXPECT_EQ(CodeRecBytes(CodeRecFrom("1 XX01XX01")), "1 XX01XX01" + std::string(116, ' ') + "\r\n");
  EXPECT_TRUE(CodeRec{}.empty());
  EXPECT_EQ(CodeRecBytes(CodeRec{}), std::string(126, ' ') + "\r\n");
}

TEST(CodeRecCodec, ErasingKeepsTradeKindNewsAndSignalBytes) {
  const std::string raw = RandomBytes(kCodeRecLen, 7);
  CodeRec r = CodeRecFrom(raw);
  CodeRecErase(r);
  const std::string b = CodeRecBytes(r);
  EXPECT_EQ(b[0], '0');
  EXPECT_EQ(b[1], raw[1]);
  EXPECT_EQ(b.substr(2, 82), std::string(82, ' '));
  EXPECT_EQ(b.substr(84), raw.substr(84));
  EXPECT_TRUE(r.empty());
}

// ---- The open master --------------------------------------------------------------------------

TEST(CodeRecFile, WritesKeepTheKeyTableInStep) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  CodeTableLoad(false);
  CodeTable& t = Codes();
  ASSERT_EQ(t.CodeCount, 400);

  // A record written with text bytes the program does not interpret comes back as written.
  // Its kinds, signal test figures and line end are as their writers put them: a record
  // with anything else there is damage, which no writer writes (CodeRecParses).
  std::string random = RandomBytes(kCodeRecLen, 3);
  for (char& c : random)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = 'x';
  CodeRec rec = CodeRecFrom(random);
  rec.kind = "A";
  rec.trade = "2";
  rec.signalRatio = "  120";
  rec.profitRate = "  15";
  rec.lossRate = "   5";
  rec.signalFlags = "3";
  rec.signalReverse = "0";
  rec.lineEnd = "\r\n";
  rec.label = "GOLD";
  rec.code = "PP99";
  ASSERT_EQ(CodeRecWrite(10, rec), IoStatus::Ok);
  EXPECT_EQ(t.CodeKeys[10], "GOLDPP99");
  EXPECT_EQ(CodeIndex("PP99"), 10);
  EXPECT_EQ(fx.read("DATA\\CODE0000.DEF").substr(9 * 128, 128), CodeRecBytes(rec));
  CodeRec back;
  ASSERT_EQ(CodeRecRead(10, back), IoStatus::Ok);
  EXPECT_EQ(CodeRecBytes(back), CodeRecBytes(rec));

  // Emptying a record empties its key.
  CodeRecErase(rec);
  ASSERT_EQ(CodeRecWrite(10, rec), IoStatus::Ok);
  EXPECT_EQ(t.CodeKeys[10], std::string(8, ' '));
  EXPECT_EQ(CodeIndex("PP99"), 0);

  // The first addition behind the block makes the file one record longer.
  CodeRec added = CodeRecFrom("1 XX01XX01");
  ASSERT_EQ(CodeRecWrite(401, added), IoStatus::Ok);
  EXPECT_EQ(t.CodeCount, 401);
  EXPECT_EQ(t.CodeBlocks, 1);
  EXPECT_EQ(CodeIndex("XX01"), 401);
  EXPECT_EQ(fx.read("DATA\\CODE0000.DEF").size(), 401u * 128);
}

TEST(CodeRecFile, WritesThatWouldLeaveAGapOrOverrunTheTableAreRefused) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  CodeTableLoad(false);
  const std::string before = fx.read("DATA\\CODE0000.DEF");
  const CodeRec rec = CodeRecFrom("1 XX01XX01");
  for (int record : {0, -1, 402, 900}) EXPECT_EQ(CodeRecWrite(record, rec), IoStatus::Failed) << record;
  EXPECT_EQ(fx.read("DATA\\CODE0000.DEF"), before);
  EXPECT_EQ(Codes().CodeCount, 400);

  // The additions area ends at 399 records behind the last block.
  EXPECT_EQ(CodeAdditionsFirst(), 401);
  EXPECT_EQ(CodeAdditionsLast(), 799);
  for (int r = 401; r <= 799; ++r) ASSERT_EQ(CodeRecWrite(r, rec), IoStatus::Ok) << r;
  EXPECT_EQ(CodeRecWrite(800, rec), IoStatus::Failed);
  EXPECT_EQ(Codes().CodeCount, 799);
}

TEST(CodeRecFile, AFailedWriteLeavesTheKeyAsItWas) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  CodeTableLoad(false);
  Codes().CodeFile.close();  // the master cannot be written
  EXPECT_EQ(CodeRecWrite(1, CodeRecFrom("1 XX01XX01")), IoStatus::Failed);
  EXPECT_EQ(Codes().CodeKeys[1], "PP11PP11");
  EXPECT_EQ(CodeIndex("XX01"), 0);
}

// ---- Chart-settings rows -------------------------------------------------------------------------

struct LineFamilies {
  bool aux;  // LINE0000.DBF present
};

class LineRowsMoveTest : public ::testing::TestWithParam<LineFamilies> {};

TEST_P(LineRowsMoveTest, RowsFollowTheirRecord) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  CodeTableLoad(false);
  const std::string menu = Env().MenuDir;
  for (int p = 0; p <= 3; ++p) fx.write(menu + "LINE-00" + std::to_string(p) + ".DBF", LineFile(kLineRecLen, 12, 'a' + p));
  // The auxiliary family counts only when its first file is there; without it, files
  // of that family that happen to exist are left alone.
  for (int p = GetParam().aux ? 0 : 1; p <= 3; ++p)
    fx.write(menu + "LINE000" + std::to_string(p) + ".DBF", LineFile(kLineAuxRecLen, 12, 'A' + p));

  ASSERT_EQ(CodeRecMove(test::sample::kGold, 7), IoStatus::Ok);
  EXPECT_EQ(Codes().CodeKeys[7], "PP11PP11");
  EXPECT_EQ(fx.read(menu + "CODE0000.DEF").substr(6 * 128, 128), fx.read(menu + "CODE0000.DEF").substr(0, 128));

  for (int p = 0; p <= 3; ++p) {
    const std::string f = fx.read(menu + "LINE-00" + std::to_string(p) + ".DBF");
    EXPECT_EQ(Row(f, kLineRecLen, 7), LineRow(kLineRecLen, 1, 'a' + p)) << p;
    EXPECT_EQ(Row(f, kLineRecLen, 1), LineRow(kLineRecLen, 1, 'a' + p)) << p;
    EXPECT_EQ(Row(f, kLineRecLen, 6), LineRow(kLineRecLen, 6, 'a' + p)) << p;
    EXPECT_EQ(f.size(), 12u * kLineRecLen);
  }
  for (int p = 1; p <= 3; ++p) {
    const std::string f = fx.read(menu + "LINE000" + std::to_string(p) + ".DBF");
    const int moved = GetParam().aux ? 1 : 7;
    EXPECT_EQ(Row(f, kLineAuxRecLen, 7), LineRow(kLineAuxRecLen, moved, 'A' + p)) << p;
  }
  EXPECT_EQ(std::filesystem::exists(fx.path(menu + "LINE0000.DBF")), GetParam().aux);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAux, LineRowsMoveTest, ::testing::Values(LineFamilies{true}, LineFamilies{false}),
                         [](const auto& info) { return info.param.aux ? "WithLine0000" : "WithoutLine0000"; });

// A move that cannot be completed leaves the master and every chart file as they were.
TEST(CodeRecMove, AFailedWriteLeavesMasterAndChartRowsInStep) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  CodeTableLoad(false);
  const std::string menu = Env().MenuDir;
  for (int p = 0; p <= 3; ++p) {
    fx.write(menu + "LINE-00" + std::to_string(p) + ".DBF", LineFile(kLineRecLen, 12, 'a' + p));
    fx.write(menu + "LINE000" + std::to_string(p) + ".DBF", LineFile(kLineAuxRecLen, 12, 'A' + p));
  }
  auto files = [&] {
    std::vector<std::string> all{fx.read(menu + "CODE0000.DEF")};
    for (int p = 0; p <= 3; ++p) {
      all.push_back(fx.read(menu + "LINE-00" + std::to_string(p) + ".DBF"));
      all.push_back(fx.read(menu + "LINE000" + std::to_string(p) + ".DBF"));
    }
    return all;
  };
  const std::vector<std::string> before = files();

  // The master cannot take record 40 (not directly after its last record): the chart
  // rows, already moved, go back.
  EXPECT_EQ(CodeRecMove(test::sample::kGold, Codes().CodeCount + 2), IoStatus::Failed);
  EXPECT_EQ(files(), before);

  // The disk takes the short auxiliary rows but not the long ones at row 10: what was
  // moved is put back, and the master is not written. The move runs in a child process
  // whose files cannot grow past the limit, as on a full disk.
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = 10 * kLineAuxRecLen + 100;  // row 10 fits at 256 bytes, not at 498
    const struct rlimit rl { limit, limit };
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(CodeRecMove(test::sample::kGold, 10) == IoStatus::Failed ? 0 : 1);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(files(), before);
}

TEST(LineRowsMove, ShortFilesGetFreshRowsNeverGaps) {
  test::StoreFixture fx;
  const std::string menu = Env().MenuDir;
  fx.write(menu + "LINE-000.DBF", LineFile(kLineRecLen, 3, 'a'));
  fx.write(menu + "LINE-001.DBF", LineFile(kLineRecLen, 8, 'b'));
  // LINE-002 and LINE-003 are missing: nothing to keep in step there.

  ASSERT_EQ(LineRowsMove(2, 6), IoStatus::Ok);
  const std::string f0 = fx.read(menu + "LINE-000.DBF");
  ASSERT_EQ(f0.size(), 6u * kLineRecLen);
  EXPECT_EQ(Row(f0, kLineRecLen, 4), FreshRow(kLineRecLen));
  EXPECT_EQ(Row(f0, kLineRecLen, 5), FreshRow(kLineRecLen));
  EXPECT_EQ(Row(f0, kLineRecLen, 6), LineRow(kLineRecLen, 2, 'a'));

  // A source row past the end moves as a fresh row.
  ASSERT_EQ(LineRowsMove(7, 2), IoStatus::Ok);
  EXPECT_EQ(Row(fx.read(menu + "LINE-000.DBF"), kLineRecLen, 2), FreshRow(kLineRecLen));
  EXPECT_EQ(Row(fx.read(menu + "LINE-001.DBF"), kLineRecLen, 2), LineRow(kLineRecLen, 7, 'b'));
  EXPECT_FALSE(std::filesystem::exists(fx.path(menu + "LINE-002.DBF")));
}

}  // namespace
