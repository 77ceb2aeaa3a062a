#include "TestSupport.h"
#include "settings/Registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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

// Every on/off switch is read one way, whichever window wrote it.
TEST(Registry, SwitchesReadOneWay) {
  const struct {
    const char* text;
    bool fallback;
    bool on;
  } cases[] = {
      {"True", false, true}, {"true", false, true}, {" TRUE ", false, true}, {"1", false, true},
      {"-1", false, true},   {"False", true, false}, {"false", true, false}, {"0", true, false},
      {"", true, true},      {"", false, false},     {"maybe", false, false}, {"2", true, true},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingBool(c.text, c.fallback), c.on) << '"' << c.text << '"';
  EXPECT_EQ(BoolText(true), "True");
  EXPECT_EQ(BoolText(false), "False");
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

// A write the store refuses is no silent loss: the caller learns it, and the user is
// told once for a run of them, the way a store that cannot be opened is told.
TEST(Registry, AWriteThatDoesNotReachTheStoreIsReported) {
  test::TempDir dir;
  test::ScriptedMessages boxes;
  Registry never;  // no store at all: start-up has told the user
  never.Key = "X";
  EXPECT_FALSE(never.RegSave("1"));
  EXPECT_TRUE(boxes.shown.empty());

  Registry reg;
  ASSERT_TRUE(reg.Open(dir / "settings.db"));
  reg.Key = "Kept";
  ASSERT_TRUE(reg.RegSave("1"));
  {
    // Another program refuses the keys named New*.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &raw), SQLITE_OK);
    const int rc = sqlite3_exec(raw,
                                "CREATE TRIGGER refuse BEFORE INSERT ON entries "
                                "WHEN CAST(NEW.key AS TEXT) LIKE 'New%' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK);
  }
  const struct {
    const char* key;
    bool stored;
    std::size_t boxes;
  } writes[] = {
      {"New1", false, 1},
      {"New2", false, 1},  // the same trouble, not told again
      {"Kept", true, 1},
      {"New3", false, 2},  // trouble again after a write went through
  };
  for (const auto& w : writes) {
    reg.Key = w.key;
    EXPECT_EQ(reg.RegSave("2"), w.stored) << w.key;
    EXPECT_EQ(boxes.shown.size(), w.boxes) << w.key;
  }
  EXPECT_EQ(reg.RegGet("New1"), "");
  EXPECT_EQ(reg.RegGet("Kept"), "2");
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back().text.toStdString(), reg.Notice());
  EXPECT_EQ(boxes.shown.back().icon, MbExclamation);
}

// A store that cannot be read is not an empty one: the caller that must know (the
// instance keys) learns it, the user is told once, and no store at all reads as empty.
TEST(Registry, AStoreThatCannotBeReadIsNotAnEmptyOne) {
  test::TempDir dir;
  test::ScriptedMessages boxes;
  Registry never;
  std::string value = "x";
  EXPECT_TRUE(never.RegRead("CTRL0001.$$$", value));
  EXPECT_EQ(value, "");

  Registry reg;
  ASSERT_TRUE(reg.Open(dir / "settings.db"));
  reg.Key = "CTRL0001.$$$";
  ASSERT_TRUE(reg.RegSave("2"));
  ASSERT_TRUE(reg.RegRead("CTRL0001.$$$", value));
  EXPECT_EQ(value, "2");
  {
    // The store breaks under the running program (another program took its table away).
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &raw), SQLITE_OK);
    const int rc = sqlite3_exec(raw, "ALTER TABLE entries RENAME TO elsewhere", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK);
  }
  EXPECT_FALSE(reg.RegRead("CTRL0001.$$$", value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(reg.RegGet("CTRL0002.$$$"), "");
  EXPECT_EQ(boxes.shown.size(), 1u);  // told once for the run
}
