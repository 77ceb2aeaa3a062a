#include "Cp932.h"
#include "RecordFile.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/NumberFormat.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;
using zano::test::CodeEntry;

namespace {

CodeEntry Keyed(const std::string& label, const std::string& code, const std::string& name = {}) {
  CodeEntry e = CodeEntry::Product("1", code, name);
  e.label = label;
  return e;
}

struct CodeTableTest : ::testing::Test {
  test::StoreFixture fx;
};

}  // namespace

TEST_F(CodeTableTest, CodesComeBeforeLabelsAndNamesBeforeCodes) {
  fx.writeMaster({
      CodeEntry{},                                   // 1: an empty place
      Keyed("PP11", "GR02", "ゴム"_sj),               // 2: its label is record 3's code
      Keyed("XX01", "PP11", "白金"_sj),               // 3
      Keyed("PP1", "PP12"),                          // 4: a three-letter label
      Keyed("金"_sj, "GD01", "金標準"_sj),            // 5: a double-byte label
  });
  ASSERT_EQ(CodeTableLoad(false), 5);

  struct Case {
    std::string code;
    int record;
  };
  const Case indexCases[] = {
      {"PP11", 3},   // the code wins over the earlier label
      {"GR02", 2},   {"XX01", 3},  {"PP1", 4},  {"PP1 ", 4}, {"PP111", 3},
      {"金"_sj, 5},  {"pp11", 0},  {"    ", 0}, {"", 0},     {"ZZ99", 0},
  };
  for (const Case& c : indexCases) EXPECT_EQ(CodeIndex(c.code), c.record) << cp932ToUtf8(c.code);

  struct NameCase {
    std::string typed;
    int record;
    std::string text;  // the text afterwards
  };
  const NameCase nameCases[] = {
      {"PP11", 2, "GR02"},       // the label wins over the later code
      {"  GR02 ", 2, "GR02"},    // no such label: found by its code
      {" PP1 ", 4, "PP12"},      {"XX01", 3, "PP11"},      {"金"_sj, 5, "GD01"},
      {" pp11 ", 0, " pp11 "},   // case matters; text left alone
      {"", 0, "    "},           // only the empty place has a blank label
  };
  for (const NameCase& c : nameCases) {
    std::string text = c.typed;
    EXPECT_EQ(CodeByName(text), c.record) << cp932ToUtf8(c.typed);
    EXPECT_EQ(text, c.text) << cp932ToUtf8(c.typed);
  }

  EXPECT_EQ(CodeName("PP11"), "白金"_sj + std::string(20, ' '));
  EXPECT_EQ(CodeName("GD01"), "金標準"_sj + std::string(18, ' '));
  EXPECT_EQ(CodeName("PP1"), std::string(24, ' '));  // codes must match exactly
  EXPECT_EQ(CodeName("ZZ99"), std::string(24, ' '));
}

TEST_F(CodeTableTest, StockWithPriceFilesMapsToItsGroup) {
  CodeEntry group = CodeEntry::Product("4", "1XXX", "東証一部"_sj);
  CodeEntry own = CodeEntry::Product("4", "1332", "日水"_sj);
  fx.writeMaster({CodeEntry::Product("1", "PP11"), group, own});
  fx.write("HOST\\CORP\\1000\\13012006.DBF", std::string(52, '\0'));
  fx.write("HOST\\CORP\\1000\\13052007.DBF", std::string(52, '\0'));
  fx.write("HOST\\CORP\\1000\\1332.DBF");        // not a yearly file
  fx.write("HOST\\CORP\\2000\\23012007.DBF");    // no group record "2XXX"
  ASSERT_EQ(CodeTableLoad(false), 3);
  const std::vector<std::string>& keys = Codes().CodeKeys;

  EXPECT_EQ(CodeIndex("1301"), 2);
  EXPECT_EQ(keys[2], "1XXX1301");
  EXPECT_EQ(CodeName("1301"), "東証一部"_sj + std::string(16, ' '));
  // The group's own code is gone from the entry; its label still finds it.
  EXPECT_EQ(CodeIndex("1XXX"), 2);
  EXPECT_EQ(keys[2], "1XXX1301");
  // The next stock of the group takes the entry over.
  EXPECT_EQ(CodeIndex("1305"), 2);
  EXPECT_EQ(keys[2], "1XXX1305");
  EXPECT_EQ(CodeIndex("1301"), 2);

  EXPECT_EQ(CodeIndex("1332"), 3);  // its own record
  EXPECT_EQ(CodeIndex("1333"), 0);  // no price files
  EXPECT_EQ(CodeIndex("2301"), 0);  // no group record
  EXPECT_EQ(keys[2], "1XXX1301");
}

TEST_F(CodeTableTest, StockGroupEntryWithAnotherLabelIsFoundOnlyUnderItsNewCode) {
  CodeEntry group = CodeEntry::Product("4", "1XXX");
  group.label = "株1"_sj;
  fx.writeMaster({group});
  fx.write("HOST\\CORP\\1000\\13012007.DBF");
  CodeTableLoad(false);
  EXPECT_EQ(CodeIndex("1301"), 1);
  EXPECT_EQ(CodeIndex("1XXX"), 0);
}

TEST_F(CodeTableTest, TableSizeBlocksAndProgress) {
  fx.writeMaster({CodeEntry::Product("1", "PP11")}, 803);
  fx.write("DATA\\CODE0000.DEF", fx.read("DATA\\CODE0000.DEF") + "partial");  // not a whole record
  std::vector<int> calls;
  test::ScriptedMessages boxes;
  ASSERT_EQ(CodeTableLoad(false, [&](int r) { calls.push_back(r); }), 803);
  // Read as far as it is whole, said once, and never written.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("DATA\\CODE0000.DEF は壊れているため")));
  EXPECT_FALSE(CodeFileWritable());
  const CodeTable& t = Codes();
  EXPECT_EQ(t.CodeCount, 803);
  EXPECT_EQ(t.CodeBlocks, 2);
  EXPECT_EQ(t.CodeKeys.size(), 1200u);  // index 0 .. 2 * 400 + 399
  EXPECT_EQ(t.CodeMarks.size(), 1200u);
  EXPECT_EQ(calls, (std::vector<int>{400, 800}));
  EXPECT_EQ(t.CodeKeys[1], "PP11PP11");
  EXPECT_EQ(t.CodeKeys[803], std::string(8, ' '));
  EXPECT_EQ(t.CodeKeys[1199], std::string(8, ' '));

  // A rebuild clears the selection.
  Codes().CodeMarks[0] = 1;
  Codes().CodeMarks[1] = 1;
  CodeTableLoad(false);
  EXPECT_EQ(Codes().CodeMarks[0], 0);
  EXPECT_EQ(Codes().CodeMarks[1], 0);
}

TEST_F(CodeTableTest, MissingMasterFindsNothing) {
  EXPECT_EQ(CodeTableLoad(true), 0);
  EXPECT_FALSE(Codes().CodeFile.isOpen());
  EXPECT_EQ(Codes().CodeKeys.size(), 400u);
  EXPECT_EQ(CodeIndex("PP11"), 0);
  std::string text = "PP11";
  EXPECT_EQ(CodeByName(text), 0);
  EXPECT_EQ(CodeName("PP11"), std::string(24, ' '));
  EXPECT_FALSE(std::filesystem::exists(fx.path("DATA\\CODE0000.DEF")));
  EXPECT_FALSE(std::filesystem::exists(fx.path("DATA\\LINE-000.DBF")));
}

TEST_F(CodeTableTest, MasterIsOpenForWriting) {
  fx.writeMaster({CodeEntry::Product("1", "PP11")});
  CodeTableLoad(false);
  std::string rec = test::CodeRecord(CodeEntry::Product("1", "PP11", "書換"_sj));
  EXPECT_EQ(Codes().CodeFile.write(1, rec), IoStatus::Ok);
  EXPECT_EQ(CodeName("PP11"), "書換"_sj + std::string(20, ' '));
}

TEST_F(CodeTableTest, LoginPadsChartSettingsToTheMaster) {
  fx.writeMaster({CodeEntry::Product("1", "PP11"), CodeEntry::Product("1", "GR02"), CodeEntry{}});
  std::string kept(498, 'k');
  fx.write("DATA\\LINE-000.DBF", kept);                      // one record: two are added
  fx.write("DATA\\LINE-001.DBF", std::string(498 * 5, 'x'));  // longer: left alone

  // Not at an environment switch.
  CodeTableLoad(false);
  EXPECT_EQ(fx.read("DATA\\LINE-000.DBF"), kept);
  EXPECT_FALSE(std::filesystem::exists(fx.path("DATA\\LINE-002.DBF")));

  CodeTableLoad(true);
  std::string fresh498(498, '\0'), fresh256(256, '\0');
  field::putI16(fresh498, 0, 129);
  field::putI16(fresh256, 0, 129);
  EXPECT_EQ(fx.read("DATA\\LINE-000.DBF"), kept + fresh498 + fresh498);
  EXPECT_EQ(fx.read("DATA\\LINE-001.DBF"), std::string(498 * 5, 'x'));
  EXPECT_EQ(fx.read("DATA\\LINE-002.DBF"), fresh498 + fresh498 + fresh498);
  EXPECT_EQ(fx.read("DATA\\LINE-003.DBF"), fresh498 + fresh498 + fresh498);
  // Without LINE0000.DBF the four-digit family does not exist.
  EXPECT_FALSE(std::filesystem::exists(fx.path("DATA\\LINE0001.DBF")));

  fx.write("DATA\\LINE0000.DBF");
  CodeTableLoad(true);
  for (const char* name : {"DATA\\LINE0000.DBF", "DATA\\LINE0001.DBF", "DATA\\LINE0002.DBF", "DATA\\LINE0003.DBF"})
    EXPECT_EQ(fx.read(name), fresh256 + fresh256 + fresh256) << name;
}

TEST(CodeLookups, IsCorpGroup) {
  const std::pair<const char*, const char*> cases[] = {
      {"1XXX", "1"}, {"9XXX", "1"}, {"5XXX", "1"}, {"0XXX", "0"}, {"AXXX", "0"}, {"1xxx", "0"},
      {"1XX", "0"},  {"1XXXX", "0"}, {"1301", "0"}, {"", "0"},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(IsCorpGroup(code), expected) << code;
}

TEST(CodeLookups, PriceFormat) {
  EXPECT_EQ(PriceFormat("####0", 0), "-    ");
  EXPECT_EQ(PriceFormat("###0・"_sj, 0), "-    ");  // width in characters
  EXPECT_EQ(PriceFormat("###0・"_sj, 12345), FormatSingle("###0・"_sj, 12.345f));
  EXPECT_EQ(PriceFormat("###0・"_sj, 12345), "  12・"_sj);
  EXPECT_EQ(PriceFormat("##0.00・"_sj, 12345), " 12.35・"_sj);
  EXPECT_EQ(PriceFormat("####0", 1234), " 1234");
  EXPECT_EQ(PriceFormat("##0.0", -2.5f), FormatSingle("##0.0", -2.5f));
  EXPECT_EQ(PriceFormat("", 0), "-");
}

TEST(CodeLookups, FormatKeta) {
  const std::pair<const char*, int> cases[] = {
      {"#####.##", -1}, {"####0.0", 0}, {"0.000", -2}, {"#,##9.99", 1},  // a "9" after the point is no place
      {"######", 1},    {"#####9", 2},  {"###99", 3},  {"##9#0", 3},     {"###90", 2},
      {"####0", 1},     {"9#0", 3},     {"9999", 4},   {"", 0},          {"  ##,##0", 1},
  };
  for (const auto& [picture, keta] : cases) EXPECT_EQ(FormatKeta(picture), keta) << picture;
  // The price step a template shows, and n places above it.
  EXPECT_FLOAT_EQ(PriceUnit("   ####0", 1), 1.0f);
  EXPECT_FLOAT_EQ(PriceUnit("  ###0.0", 1), 0.1f);
  EXPECT_FLOAT_EQ(PriceUnit("####0.00", 1), 0.01f);
  EXPECT_FLOAT_EQ(PriceUnit("###9", 1), 10.0f);
  EXPECT_FLOAT_EQ(PriceUnit("   ####0", 3), 100.0f);
  EXPECT_FLOAT_EQ(PriceUnit("        ", 1), 0.0f);
}
