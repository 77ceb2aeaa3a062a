#include "brokers/CodeInit.h"

#include "CalcFixture.h"
#include "StoreFixture.h"
#include "settings/CodeTable.h"

#include <filesystem>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

class CodeInitTest : public CalcFixture {
 protected:
  void SetUp() override {
    CalcFixture::SetUp();
    std::string master;
    for (const CodeEntry& e : {CodeEntry::Product("1", "PP11"), CodeEntry::Product("2", "GR02"),
                               CodeEntry::Product("A", "SI10"), CodeEntry::Product("3", "GM61")})
      master += CodeRecord(e);
    master.resize(400 * 128, ' ');
    writeFile(nativePath(Env().MenuDir + "CODE0000.DEF"), master);
    CodeTableLoad(false);
    List(0, "PP11\r\nGR02\r\nSI10\r\nGM61\r\n");
  }
  void List(int n, const std::string& text) {
    writeFile(nativePath(folder + (n == 0 ? "CODE0000.DEF" : "CODE0001.DEF")), text);
  }
  std::string File(const std::string& name) const { return readFile(nativePath(folder + name)); }
  static std::vector<std::string> Codes(const std::vector<std::string>& lines) {
    std::vector<std::string> codes;
    for (const std::string& line : lines) codes.push_back(line.substr(0, 4));
    return codes;
  }
  using V = std::vector<std::string>;
};

TEST_F(CodeInitTest, LinesCarryLabelNameAndMinistry) {
  EXPECT_EQ(CodeInitLine("PP11").size(), 4u + 2 + 24 + 2 + 4);
  EXPECT_EQ(CodeInitLine("PP11").substr(32), "通産"_sj);
  EXPECT_EQ(CodeInitLine("GR02").substr(32), "農水"_sj);
  EXPECT_EQ(CodeInitLine("SI10").substr(32), "大蔵"_sj);
  EXPECT_EQ(CodeInitLine("GM61").size(), 32u);
  EXPECT_EQ(CodeInitLine("XX99"), "");
}

TEST_F(CodeInitTest, AnAccountWithoutItsOwnListStartsOnTheInitialOne) {
  CodeInit m(folder, 1);
  m.Load();
  EXPECT_TRUE(m.useInitial);
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GR02", "SI10", "GM61"}));
  EXPECT_TRUE(m.list2.empty());

  m.useInitial = false;
  m.Read();
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GR02", "SI10", "GM61"}));
  EXPECT_TRUE(m.list2.empty());
  m.marks1 = {false, true, false, false};
  m.Remove();
  ASSERT_TRUE(m.Write());
  EXPECT_EQ(File("CODE0001.DEF"), "PP11\r\nSI10\r\nGM61\r\n");

  CodeInit again(folder, 1);
  again.Load();
  EXPECT_FALSE(again.useInitial);
  EXPECT_EQ(Codes(again.list2), V{"GR02"});
}

TEST_F(CodeInitTest, SavingOnTheInitialListDropsTheAccountsOwnAndUnknownCodes) {
  List(1, "GM61\r\n");
  List(0, "PP11\r\nZZ99\r\nGR02\r\n");
  CodeInit m(folder, 1);
  m.Load();
  EXPECT_FALSE(m.useInitial);
  m.useInitial = true;
  m.Read();
  m.marks1 = {false, true};
  m.Up();
  ASSERT_TRUE(m.Write());
  EXPECT_FALSE(std::filesystem::exists(nativePath(folder + "CODE0001.DEF")));
  EXPECT_EQ(File("CODE0000.DEF"), "GR02\r\nPP11\r\n");
}

TEST_F(CodeInitTest, MovesKeepSelectedBlocksTogether) {
  CodeInit m(folder, 0);
  m.Load();
  m.marks1 = {true, false, false, false};
  m.Up();  // the first line cannot go up
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GR02", "SI10", "GM61"}));
  m.marks1 = {false, true, true, false};
  m.Up();
  EXPECT_EQ(Codes(m.list1), (V{"GR02", "SI10", "PP11", "GM61"}));
  EXPECT_EQ(m.marks1, (std::vector<bool>{true, true, false, false}));
  m.Down();
  m.Down();
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GM61", "GR02", "SI10"}));

  m.marks1 = {false, true, false, true};
  m.Remove();
  EXPECT_EQ(Codes(m.list2), (V{"GM61", "SI10"}));
  m.marks2 = {false, true};
  m.Add();
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GR02", "SI10"}));

  const CodeInit::Typed t = m.Type("gm61");
  EXPECT_EQ(t.label, "");  // codes are case-sensitive
  const CodeInit::Typed g = m.Type("GM61");
  EXPECT_EQ(g.list, 2);
  EXPECT_FALSE(g.newEnabled);
  m.list2.clear();
  m.marks2.clear();
  EXPECT_TRUE(m.Type("GM61").newEnabled);
  m.New("GM61");
  EXPECT_EQ(Codes(m.list1), (V{"PP11", "GR02", "SI10", "GM61"}));
}

}  // namespace
