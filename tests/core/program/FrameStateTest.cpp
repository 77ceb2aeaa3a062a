#include "program/FrameState.h"
#include "program/IndexLists.h"

#include "Cp932.h"
#include "RecordDamage.h"
#include "StoreFixture.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <filesystem>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

class FrameTables : public ::testing::Test {
 protected:
  void SetUp() override { ResetZanoFrame(); }
  void TearDown() override { ResetZanoFrame(); }

  std::unique_ptr<StoreFixture> store = std::make_unique<StoreFixture>();
};

}  // namespace

TEST_F(FrameTables, IndicatorListColumnsAndCaptions) {
  store->write(Env().DataDir + "GRPH0000.DEF",
               "0,1,0,0,\"限月\"\r\n"_sj
               "22,0,1,1,サヤ\r\n"_sj
               "35,1,1,1,ペンタゴンチャート\r\n"_sj
               "1,1,2,2,ＲＳＩ\r\n"_sj
               "\r\n"
               "36,1,1,1,範囲外\r\n"_sj
               "5,1,3,4," + std::string(40, 'X') + "\r\n");
  FrameState& f = ZanoFrame();
  ScriptedMessages messages;
  EXPECT_EQ(IndexListRead(f), 5);
  // The line past the tables is damage: left out, and the file told.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("GRPH0000.DEF は壊れている")));
  ASSERT_EQ(f.IndexNames.size(), 5u);
  EXPECT_EQ(f.IndexOrder, (std::vector<int>{0, 22, 35, 1, 5}));
  // Every caption: the group, "#", the text, cut or padded to 36 bytes.
  EXPECT_EQ(f.IndexNames[0], "1#"_sj + "限月"_sj + std::string(30, ' '));
  EXPECT_EQ(f.IndexNames[1].substr(0, 2), "2#");  // 22 is always group 2
  EXPECT_EQ(f.IndexNames[2].substr(0, 2), "3#");  // 35 is always group 3
  EXPECT_EQ(f.IndexNames[4], "1#" + std::string(34, 'X'));
  for (const std::string& n : f.IndexNames) EXPECT_EQ(n.size(), 36u);
  EXPECT_EQ(f.IndexGroup[22], 2);
  EXPECT_EQ(f.IndexGroup[1], 1);
  EXPECT_EQ(f.IndexValue1[1], 2);
  EXPECT_EQ(f.IndexValue2[5], 4);

  std::filesystem::remove(store->path(Env().DataDir + "GRPH0000.DEF"));
  EXPECT_EQ(IndexListRead(f), 0);
  EXPECT_TRUE(f.IndexNames.empty());
  EXPECT_EQ(f.IndexGroup[22], 0);
}

// The files the program ships are read whole and hold what the chart and scan windows
// look up: every indicator 0 .. 35 but 14, the month page first.
TEST_F(FrameTables, ShippedIndicatorFiles) {
  const std::filesystem::path seed = std::filesystem::path(ZANO_DATA_DIR) / "DATA";
  for (const char* name : {"GRPH0000.DEF", "GRPH0004.DEF"})
    store->write(Env().DataDir + name, readFile(seed / name));
  FrameState& f = ZanoFrame();
  EXPECT_EQ(IndexListRead(f), 35);
  EXPECT_EQ(f.IndexOrder.front(), 0);
  std::vector<int> numbers = f.IndexOrder;
  std::sort(numbers.begin(), numbers.end());
  for (int n = 0, i = 0; n <= 35; ++n) {
    if (n == 14) continue;
    EXPECT_EQ(numbers[i++], n);
  }
  // Panel groups: price 1, indicator 2, trading 3; redraw masks 1, 2, 4.
  for (int n : {1, 8, 11, 12, 15, 17, 27}) EXPECT_EQ(f.IndexValue1[n], 2) << n;
  for (int n : {5, 7, 10, 16, 28, 29}) EXPECT_EQ(f.IndexValue1[n], 3) << n;
  for (int n : {2, 3, 4, 6, 9, 13, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 35}) EXPECT_EQ(f.IndexValue1[n], 1) << n;
  for (int n = 1; n <= 35; ++n) {
    if (n == 14) continue;
    EXPECT_EQ(f.IndexValue2[n], f.IndexValue1[n] == 3 ? 4 : f.IndexValue1[n]) << n;
  }

  EXPECT_EQ(IndexTableRead(f), 30);
  // Keys end in the candle codes U, B, L compared by their right three characters.
  EXPECT_EQ(f.IndexTableKey[1][0].size(), 4u);
  EXPECT_EQ(f.IndexTableKey[1][1].substr(1), "010");
  EXPECT_FALSE(f.IndexTableText[1][1].empty());
}

// The shipped lists with a read fault at each file operation in turn: each is read whole,
// or left empty with -1 for the frame to say so; never a part of it.
TEST_F(FrameTables, AListThatCannotBeReadWholeIsLeftEmpty) {
  const std::filesystem::path seed = std::filesystem::path(ZANO_DATA_DIR) / "DATA";
  for (const char* name : {"GRPH0000.DEF", "GRPH0004.DEF"})
    store->write(Env().DataDir + name, readFile(seed / name));
  FrameState& f = ZanoFrame();
  const struct {
    const char* name;
    int (*read)(FrameState&);
    int whole;
    std::function<std::size_t()> filled;
  } lists[] = {
      {"GRPH0000.DEF", &IndexListRead, 35, [&f] { return f.IndexNames.size() + f.IndexOrder.size(); }},
      {"GRPH0004.DEF", &IndexTableRead, 30, [&f] {
         std::size_t n = 0;
         for (const auto& row : f.IndexTableKey)
           for (const std::string& key : row) n += key.empty() ? 0 : 1;
         return n;
       }}};
  for (const auto& list : lists) {
    ArmFileFault(store->root(), LONG_MAX, FileFault::Eio);
    EXPECT_EQ(list.read(f), list.whole) << list.name;
    const long seen = DisarmFileFault().seen;
    ASSERT_GE(seen, 2) << list.name;
    for (long n = 1; n <= seen; ++n) {
      SCOPED_TRACE(std::string(list.name) + " fault at operation " + std::to_string(n));
      ArmFileFault(store->root(), n, FileFault::Eio);
      const int read = list.read(f);
      DisarmFileFault();
      if (read != list.whole) {
        EXPECT_EQ(read, -1);
        EXPECT_EQ(list.filled(), 0u);
      }
    }
  }
}

TEST_F(FrameTables, CandleTableByLineAndGroup) {
  std::string text;
  for (int g = 0; g < 3; ++g)
    for (int j = 1; j <= 10; ++j)
      text += std::to_string(g) + "0" + std::to_string(j % 10) + "9XYZ,名前"_sj + std::to_string(j) + ",注"_sj + "\r\n";
  store->write(Env().DataDir + "GRPH0004.DEF", text);
  FrameState& f = ZanoFrame();
  EXPECT_EQ(IndexTableRead(f), 30);
  EXPECT_EQ(f.IndexTableKey[3][2], "2039");  // the first four characters only
  EXPECT_EQ(f.IndexTableText[3][2], "名前3"_sj);
  EXPECT_EQ(f.IndexTableNote[10][0], "注"_sj);

  // A short file fills what it has and leaves the rest blank; it is told as cut.
  store->write(Env().DataDir + "GRPH0004.DEF", "A001,x,y\r\nA002,x,y\r\n");
  ScriptedMessages messages;
  EXPECT_EQ(IndexTableRead(f), 2);
  EXPECT_EQ(f.IndexTableKey[2][0], "A002");
  EXPECT_EQ(f.IndexTableKey[3][2], "");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("GRPH0004.DEF は壊れている")));
}

// A line of the indicator list whose number does not read (letters, a sign, nothing,
// NULs) or stands past its range is damage: its caption is not listed, never as the
// entry of another indicator (0, the contract-month page), and the file is told once.
TEST_F(FrameTables, AnIndicatorLineWhoseNumbersDoNotReadIsLeftOutAndTold) {
  const std::string before = "0,1,0,0,限月\r\n"_sj, after = "1,1,2,2,ＲＳＩ\r\n"_sj;
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"letters for the number", "xx,1,1,1,壊れた指標"_sj},
      {"a negative number", "-3,1,1,1,壊れた指標"_sj},
      {"no number", ",1,1,1,壊れた指標"_sj},
      {"NULs for the number", std::string(2, '\0') + ",1,1,1,壊れた指標"_sj},
      {"letters for the group", "4,x,1,1,壊れた指標"_sj},
      {"a display-order group past its digit", "4,1,10,1,壊れた指標"_sj},
      {"a redraw mask past its panels", "4,1,1,8,壊れた指標"_sj},
      {"a number past the tables", "36,1,1,1,壊れた指標"_sj},
      {"too few fields", "4,1,1,壊れた指標"_sj},
      {"a control byte in the caption", "4,1,1,1,壊れた\x01指標"_sj},
  };
  FrameState& f = ZanoFrame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Zano().DamagedFiles.clear();
    store->write(Env().DataDir + "GRPH0000.DEF", before + c.line + "\r\n" + after);
    ScriptedMessages messages;
    EXPECT_EQ(IndexListRead(f), 2);
    EXPECT_EQ(f.IndexOrder, (std::vector<int>{0, 1}));
    for (const std::string& n : f.IndexNames) EXPECT_EQ(n.find("壊れた"_sj), std::string::npos);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("GRPH0000.DEF は壊れている")));
    IndexListRead(f);
    EXPECT_EQ(messages.shown.size(), 1u) << "told once";
  }
  // The lines the program ships parse, field by field.
  for (const std::string& line : {"0,1,0,0,\"限月\""_sj, "35,3,9,7, 表 示 "_sj}) {
    IndexListLine l;
    EXPECT_TRUE(IndexListLineParses(line, l)) << line;
  }
}

// The candle table cut to 10 of its 30 lines, or with a line that is no key and two
// texts, is told; the lines that read are kept, a damaged one stays blank.
TEST_F(FrameTables, ACandleTableCutOrDamagedIsTold) {
  const std::string shipped = readFile(std::filesystem::path(ZANO_DATA_DIR) / "DATA" / "GRPH0004.DEF");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = shipped.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(shipped.substr(at, end - at));
  ASSERT_EQ(lines.size(), std::size_t{kIndexTableLines});
  const auto join = [](const std::vector<std::string>& ls) {
    std::string t;
    for (const std::string& l : ls) t += l + "\r\n";
    return t;
  };
  std::vector<std::string> ten(lines.begin(), lines.begin() + 10), nul = lines, comma = lines, more = lines;
  nul[4] = std::string(lines[4].size(), '\0');
  comma[4] = "1010";
  more.push_back(lines[0]);
  const struct {
    const char* what;
    std::string file;
    int stored;
  } cases[] = {
      {"cut to 10 of its 30 lines", join(ten), 10},
      {"a line of NULs", join(nul), 29},
      {"a line without its texts", join(comma), 29},
      {"a line past the thirtieth", join(more), 30},
  };
  FrameState& f = ZanoFrame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Zano().DamagedFiles.clear();
    store->write(Env().DataDir + "GRPH0004.DEF", c.file);
    ScriptedMessages messages;
    EXPECT_EQ(IndexTableRead(f), c.stored);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("GRPH0004.DEF は壊れている")));
    EXPECT_EQ(f.IndexTableKey[1][0], lines[0].substr(0, 4));
  }
  store->write(Env().DataDir + "GRPH0004.DEF", shipped);
  ScriptedMessages messages;
  EXPECT_EQ(IndexTableRead(f), 30);
  EXPECT_TRUE(messages.shown.empty());
}


TEST(ModemInUse, ModemStringZeroNamesTheStringInUse) {
  std::string rec(initrec::kModem + 3 * initrec::kModemLen, ' ');
  const auto put = [&](int k, const std::string& text) {
    rec.replace(static_cast<std::size_t>(initrec::kModem + initrec::kModemLen * k), text.size(), text);
  };
  put(0, "1 AT&F");
  put(1, "ATZ");
  put(2, "AT&F1");
  EXPECT_EQ(ModemInUse(rec), "ATZ");
  put(0, "2 AT&F");
  EXPECT_EQ(ModemInUse(rec), "AT&F1");
  // A number above 2, or none, takes string 0.
  put(0, "3 AT&F");
  EXPECT_EQ(ModemInUse(rec), "3 AT&F");
  put(0, "  AT&F");
  EXPECT_EQ(ModemInUse(rec), "  AT&F");
}

namespace {

// The host list kept open by the frame: a list cut short, added to, holding a record that
// does not end in CR LF, or no file at all in its place is told once when it is opened,
// and its hosts are not counted as all there are.
TEST_F(FrameTables, ADamagedHostListIsToldOnceAndNotCountedAsWhole) {
  const std::string name = Env().DataDir + "CONV0000.DEF";
  const std::string two = ConvRecBlank() + ConvRecBlank();
  struct Case {
    const char* what;
    std::string bytes;  // empty: a folder in the file's place
  };
  const Case cases[] = {
      {"cut by one byte", two.substr(0, two.size() - 1)},
      {"cut mid-record", two.substr(0, two.size() - convrec::Length / 2)},
      {"partial record added", two + ConvRecBlank().substr(0, 10)},
      {"record without CR LF", ConvRecBlank() + std::string(convrec::Length, 'x')},
      // No host list holds a record of NULs, nor a rights digit outside 0 .. 5.
      {"a record of NULs", ConvRecBlank() + std::string(convrec::Length, '\0')},
      {"a rights digit outside its set", ConvRecBlank() + "9" + ConvRecBlank().substr(1)},
      {"a folder in its place", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(store->path(name));
    if (c.bytes.empty())
      std::filesystem::create_directories(store->path(name));
    else
      store->write(name, c.bytes);
    ScriptedMessages boxes;
    FrameState& f = ZanoFrame();
    HostFilesReopen(f);
    HostFilesReopen(f);
    EXPECT_EQ(boxes.shown.size(), 1u) << "told once";
    EXPECT_EQ(ConvHostCount(f), -1);
    if (!c.bytes.empty()) EXPECT_TRUE(store->read(name) == c.bytes) << "the list keeps its bytes";
    ResetZanoFrame();
    Zano().DamagedFiles.clear();
  }
  std::filesystem::remove_all(store->path(name));
  store->write(name, two);
  ScriptedMessages boxes;
  HostFilesReopen(ZanoFrame());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(ConvHostCount(ZanoFrame()), 2);
}

// A shipped host record with one field holding what no host list holds: told once, the
// hosts not counted, and the record names no host to dial, fetch from or route to.
TEST_F(FrameTables, AHostRecordWithAFieldNoListHoldsNamesNoHost) {
  const std::string name = Env().DataDir + "CONV0000.DEF";
  const std::string shipped = readFile(std::filesystem::path(ZANO_DATA_DIR) / "DATA" / "CONV0000.DEF");
  const std::string first = shipped.substr(0, convrec::Length);
  ASSERT_TRUE(RecordParses(ConvRecKind(), first));
  int rows = 0;
  for (const RecordField& field : ConvRecKind().fields)
    for (const RecordDamage& damage : FieldDamages(field)) {
      SCOPED_TRACE(std::string(field.name) + ": " + damage.name);
      ++rows;
      const std::string bytes = WithField(first, field, damage.bytes) + ConvRecBlank();
      store->write(name, bytes);
      ScriptedMessages boxes;
      FrameState& f = ZanoFrame();
      HostFilesReopen(f);
      EXPECT_EQ(boxes.shown.size(), 1u);
      EXPECT_EQ(ConvHostCount(f), -1);
      std::string rec;
      EXPECT_FALSE(ConvRecRead(f, 1, rec));
      EXPECT_EQ(rec, std::string(convrec::Length, ' '));
      EXPECT_EQ(store->read(name), bytes);
      ResetZanoFrame();
      Zano().DamagedFiles.clear();
    }
  EXPECT_GT(rows, 20);
}

}  // namespace
