#include "SettingsDb.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zano;
using zano::test::TempDir;

TEST(SettingsDb, TwoConnectionsSeeEachOthersWritesAtOnce) {
  TempDir dir;
  SettingsDb a, b;
  ASSERT_TRUE(a.open(dir / "settings.db"));
  ASSERT_TRUE(b.open(dir / "settings.db"));
  EXPECT_TRUE(a.notice().empty());

  ASSERT_TRUE(a.put("ZANO", "Testing", "FormGrph.Top", "120"));
  EXPECT_EQ(b.get("ZANO", "Testing", "FormGrph.Top"), "120");
  // Names are matched whatever their letter case.
  EXPECT_EQ(b.get("zano", "TESTING", "formgrph.top"), "120");
  ASSERT_TRUE(b.put("zano", "testing", "FORMGRPH.TOP", "240"));
  EXPECT_EQ(a.get("ZANO", "Testing", "FormGrph.Top"), "240");

  ASSERT_TRUE(b.remove("ZANO", "Testing", "formgrph.TOP"));
  EXPECT_EQ(a.get("ZANO", "Testing", "FormGrph.Top"), std::nullopt);
  EXPECT_TRUE(a.remove("ZANO", "Testing", "never-there"));
}

TEST(SettingsDb, KeepsValuesByteForByteAndListsASection) {
  TempDir dir;
  SettingsDb db;
  ASSERT_TRUE(db.open(dir / "s.db"));
  const std::string cp932 = "\x83\x5C\x95\x5C\x87\x40";  // ソ表①
  ASSERT_TRUE(db.put("ZANO", "Testing", "Name", cp932));
  ASSERT_TRUE(db.put("ZANO", "Testing", "Empty", ""));
  ASSERT_TRUE(db.put("ZANO", "Other", "X", "1"));
  EXPECT_EQ(db.get("ZANO", "Testing", "Name"), cp932);
  EXPECT_EQ(db.get("ZANO", "Testing", "Empty"), "");

  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(db.all("ZANO", "Testing"), (Pairs{{"Name", cp932}, {"Empty", ""}}));
  EXPECT_TRUE(db.all("ZANO", "Nothing").empty());
  ASSERT_TRUE(db.removeSection("zano", "testing"));
  EXPECT_TRUE(db.all("ZANO", "Testing").empty());
  EXPECT_EQ(db.get("ZANO", "Other", "X"), "1");

  // Values outlive the connection.
  db.close();
  SettingsDb again;
  ASSERT_TRUE(again.open(dir / "s.db"));
  EXPECT_EQ(again.get("ZANO", "Other", "X"), "1");
}

TEST(SettingsDb, DamagedFileIsMovedAsideAndANewStoreStarted) {
  TempDir dir;
  zano::test::writeFile(dir / "cfg/settings.db", std::string(4096, '\x5A') + "not a database");
  SettingsDb db;
  ASSERT_TRUE(db.open(dir / "cfg/settings.db"));
  EXPECT_FALSE(db.notice().empty());
  EXPECT_TRUE(db.put("ZANO", "Testing", "K", "v"));
  EXPECT_EQ(db.get("ZANO", "Testing", "K"), "v");

  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir / "cfg"))
    if (e.path().filename().string().starts_with("settings.db.damaged-")) ++aside;
  EXPECT_EQ(aside, 1);
}

TEST(SettingsDb, NoStoreWhereNoFileCanBeMade) {
  TempDir dir;
  zano::test::writeFile(dir / "file", "x");
  SettingsDb db;
  EXPECT_FALSE(db.open(dir / "file/settings.db"));
  EXPECT_FALSE(db.notice().empty());
  EXPECT_EQ(db.get("ZANO", "Testing", "K"), std::nullopt);
  EXPECT_FALSE(db.put("ZANO", "Testing", "K", "v"));
}
