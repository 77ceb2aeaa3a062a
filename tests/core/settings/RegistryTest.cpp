#include "TestSupport.h"
#include "settings/Registry.h"

#include <gtest/gtest.h>

using namespace zano;

TEST(Registry, CallingPatternOfTheProgram) {
  test::TempDir dir;
  Registry reg;
  ASSERT_TRUE(reg.Open(dir / "settings.db"));

  // Absent key: empty text, empty Setting.
  reg.Setting = "old";
  EXPECT_EQ(reg.RegGet("SeekCorp.Top"), "");
  EXPECT_EQ(reg.Setting, "");
  EXPECT_TRUE(reg.RegAllGet().empty());

  reg.Key = "SeekCorp.Top";
  reg.RegSave("120");
  EXPECT_EQ(reg.RegGet("seekcorp.TOP"), "120");  // letter case does not matter
  EXPECT_EQ(reg.Setting, "120");

  // RegSave after RegGet writes the key RegGet named; Setting keeps what was read.
  reg.RegGet("SeekCorp.Top");
  reg.RegSave("240");
  EXPECT_EQ(reg.Setting, "120");
  EXPECT_EQ(reg.RegGet("SeekCorp.Top"), "240");

  reg.Key = "never-written";
  reg.RegDel();  // harmless
  reg.Key = "FileName";
  reg.RegSave("%CONV%yyyymmdd.CSV");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(reg.RegAllGet(), (Pairs{{"SeekCorp.Top", "240"}, {"FileName", "%CONV%yyyymmdd.CSV"}}));

  // Clearing the section the program's way.
  for (const auto& [key, value] : reg.RegAllGet()) {
    reg.Key = key;
    reg.RegDel();
  }
  EXPECT_TRUE(reg.RegAllGet().empty());
}

TEST(Registry, TwoInstancesShareOneStore) {
  test::TempDir dir;
  Registry a, b;
  ASSERT_TRUE(a.Open(dir / "settings.db"));
  ASSERT_TRUE(b.Open(dir / "settings.db"));
  a.Key = "CTRL0001.$$$";
  a.RegSave("5");
  EXPECT_EQ(b.RegGet("ctrl0001.$$$"), "5");
  b.Key = "CTRL0001.$$$";
  b.RegDel();
  EXPECT_EQ(a.RegGet("CTRL0001.$$$"), "");
  // Another section of the same store is not seen.
  b.Section = "Other";
  b.Key = "X";
  b.RegSave("1");
  EXPECT_TRUE(a.RegAllGet().empty());
}
