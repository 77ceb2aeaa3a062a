// The scan's date-range presets: what each text gives from a date, the defaults per
// period, and the choices kept in the settings store.
#include "scan/ScanRange.h"

#include "Cp932.h"
#include "TestSupport.h"
#include "settings/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace zano;
using namespace zano::literals;

namespace {

// One row per preset and box: a text, the date it is taken from and the date it must give, both
// dates as yyyymmdd integers.
struct RangeCase {
  bool end;  // a range end (ComboMax) text, else a range start (ComboMin) one
  const char* text;
  std::int32_t date;
  std::int32_t want;
};

TEST(ScanRange, PresetTextsGiveTheirDates) {
  // Weeks begin on Monday, and the two week ends differ: from Friday 15 March 2024, 先週末 gives
  // Sunday the 10th but 来週末 gives Friday the 22nd. Other rows cross a month or year end or land on
  // 29 February, where plain arithmetic on yyyymmdd would give no real date.
  const RangeCase cases[] = {
      {true, "今週", 20240315, 20240315},    // a Friday stays
      {false, "今週頭", 20240315, 20240311},
      {true, "来週末", 20240315, 20240322},
      {true, "先週末", 20240315, 20240310},
      {false, "先週頭", 20240315, 20240304},
      {false, "今週", 20240311, 20240311},   // a Monday stays
      {true, "先月末", 20240110, 20231231},
      {false, "先月頭", 20240110, 20231201},
      {true, "来月末", 20240110, 20240229},
      {true, "来月", 20241231, 20250131},
      {true, "今月末", 20240210, 20240229},
      {false, "今月", 20240210, 20240201},
      {true, "明日", 20241231, 20250101},
      {true, "前日", 20240301, 20240229},
      {false, "前日", 20240101, 20231231},
      {true, "今日", 20240315, 20240315},
      {false, "今日", 20240315, 20240315},
      {true, "来年", 20240315, 20251231},
      {true, "来年末", 20240315, 20251231},
      {true, "今年", 20240315, 20241231},
      {true, "前年末", 20240315, 20231231},
      {true, "去年", 20240315, 20231231},
      {false, "今年頭", 20240315, 20240101},
      {false, "去年", 20240315, 20230101},
      {true, "いつか", 20240315, 20240315},  // not a preset: the date itself
      {false, "", 20240315, 20240315},
  };
  for (const RangeCase& c : cases) {
    // The table holds UTF-8, while the range functions match CP932 bytes; unconverted, a preset
    // would count as unknown and give back the date itself.
    const std::string text = utf8ToCp932(c.text);
    const std::int32_t got = c.end ? SortRangeEndOf(text, c.date) : SortRangeStartOf(text, c.date);
    EXPECT_EQ(got, c.want) << (c.end ? "end " : "start ") << c.text << " from " << c.date;
  }
}

// Reg() is shared by the whole process, so each test opens it on a database in its own folder and
// closes it before that folder object is destroyed.
class ScanRangeStore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Reg().Open(dir / "settings.db")); }
  void TearDown() override { Reg().Close(); }
  test::TempDir dir;
};

TEST_F(ScanRangeStore, NothingStoredGivesThePeriodsDefault) {
  // Indexed by the period number p, 0 to 3.
  const char* defaults[] = {"今日", "今週", "今月", "今年"};
  for (int p = 0; p < 4; ++p) {
    const std::string want = utf8ToCp932(defaults[p]);
    EXPECT_EQ(SortPresetDefault(p), want) << p;
    EXPECT_EQ(SortPresetStored(true, p), want) << p;
    EXPECT_EQ(SortPresetStored(false, p), want) << p;
    // The default is offered in both boxes of its period.
    const auto& max = SortMaxPresets(p);
    const auto& min = SortMinPresets(p);
    EXPECT_NE(std::find(max.begin(), max.end(), want), max.end()) << p;
    EXPECT_NE(std::find(min.begin(), min.end(), want), min.end()) << p;
  }
}

TEST_F(ScanRangeStore, ChoicesAreKeptPerPeriodAndBox) {
  // Both boxes of all four periods are stored before anything is read back, so a key shared by two
  // of them would show as an overwritten choice.
  for (int p = 0; p < 4; ++p) {
    SortPresetStore(true, p, SortMaxPresets(p).front());
    SortPresetStore(false, p, SortMinPresets(p).back());
  }
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(SortPresetStored(true, p), SortMaxPresets(p).front()) << p;
    EXPECT_EQ(SortPresetStored(false, p), SortMinPresets(p).back()) << p;
  }
  // The key is the box name followed by the period number, and the value is the CP932 text itself
  // rather than a list position.
  EXPECT_EQ(Reg().RegGet("Sort.Max2"), "来年末"_sj);
  EXPECT_EQ(Reg().RegGet("Sort.Min3"), "去年"_sj);
}

TEST_F(ScanRangeStore, AStoredTextTheListLacksStaysAndActsAsToday) {
  // "明日" is a day-period end, not offered for monthly bars.
  SortPresetStore(true, 2, "明日"_sj);
  const auto& list = SortMaxPresets(2);
  EXPECT_EQ(std::find(list.begin(), list.end(), "明日"_sj), list.end());
  EXPECT_EQ(SortPresetStored(true, 2), "明日"_sj);
  SortPresetStore(false, 1, "先々週"_sj);
  EXPECT_EQ(SortPresetStored(false, 1), "先々週"_sj);
  // 先々週 is no known preset, so the range starts at the given date, 20240315.
  EXPECT_EQ(SortRangeStartOf(SortPresetStored(false, 1), 20240315), 20240315);
}

}  // namespace
