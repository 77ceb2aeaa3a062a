// Saving and deleting named patterns over real LINE-nnn.DEF / SIGN-nnn.DEF files in a
// fresh program folder, read back through the chart's own readers.
#include "settings/PatternFiles.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ProgramFixture.h"
#include "SysFile.h"
#include "settings/ChartSettings.h"
#include "startup/SaveLeftovers.h"
#include "text/ByteStrings.h"
#include "text/SaveList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace zano {
namespace {

using namespace literals;

namespace fs = std::filesystem;

class PatternFilesTest : public test::ProgramFixture {
 protected:
  void SetUp() override {
    test::ProgramFixture::SetUp();
    fs::create_directories(home() / "DATA");
  }

  fs::path data(const std::string& name) const { return home() / "DATA" / name; }
  static std::string Line(int n) { return "LINE-" + Three(n) + ".DEF"; }
  static std::string Sign(int n) { return "SIGN-" + Three(n) + ".DEF"; }
  static std::string Three(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
  }
  static std::string Name(int n) { return n == 1 ? "なし"_sj : "型"_sj + std::to_string(n); }
  static std::string SignBytes(int n) { return Name(n) + "\r\ncond " + std::to_string(n) + "\r\n"; }

  void writeText(const std::string& file, const std::string& bytes) const { test::writeFile(data(file), bytes); }
  // Patterns 001 .. count, each with a SIGN file unless its number is in `noSign`.
  void patterns(int count, const std::set<int>& noSign = {}) const {
    for (int n = 1; n <= count; ++n) {
      writeText(Line(n), Name(n) + "\r\n0000000000000000\r\n");
      if (n > 1 && !noSign.count(n)) writeText(Sign(n), SignBytes(n));
    }
  }
  // The file's bytes, or nothing when it is not there.
  std::optional<std::string> content(const std::string& file) const {
    if (!fs::is_regular_file(data(file))) return std::nullopt;
    return test::readFile(data(file));
  }
  std::vector<std::string> names(int count) const {
    std::vector<std::string> v;
    for (int n = 1; n <= count; ++n) v.push_back(Name(n));
    return v;
  }
};

TEST_F(PatternFilesTest, NewNameTakesTheNextNumberInTheExactFormat) {
  patterns(2);
  std::array<std::int32_t, 36> words{}, words2{};
  words[1] = 0x181;
  words2[1] = 0xA0;
  words[3] = 0xE81;
  words[35] = -1;
  words2[35] = 0x0ABCDEF0;
  const std::vector<std::string> conditions = {"RSI 14 > 70", "移動 > 3"_sj};
  int number = 0;
  ASSERT_EQ(PatternSave("移動平均＋ＲＳＩ  "_sj, words, words2, &conditions, number), PatternStatus::Ok);
  EXPECT_EQ(number, 3);

  std::string want = "移動平均＋ＲＳＩ\r\n"_sj;
  for (int i = 1; i <= 35; ++i) {
    const char* line = i == 1 ? "00000181000000A0" : i == 3 ? "00000E8100000000" : i == 35 ? "FFFFFFFF0ABCDEF0"
                                                                                          : "0000000000000000";
    want += std::string(line) + "\r\n";
  }
  EXPECT_EQ(content(Line(3)), want);
  EXPECT_EQ(content(Sign(3)), "移動平均＋ＲＳＩ\r\nRSI 14 > 70\r\n移動 > 3\r\n"_sj);

  std::vector<std::string> list = names(2);
  list.push_back("移動平均＋ＲＳＩ"_sj);
  EXPECT_EQ(PatternNames(), list);
  EXPECT_EQ(PatternNumber("移動平均＋ＲＳＩ"_sj), 3);
  LineView view;
  LineRec working;
  std::vector<std::string> back;
  LineRead(1, 0, 1, 2, view, working, &back);
  EXPECT_EQ(view.Words[1], 0x181);
  EXPECT_EQ(view.Words[3], 0xE81);
  EXPECT_EQ(back, (std::vector<std::string>{"RSI 14 > 70", "移動 > 3"_sj, "*"}));
  LineRead(0, 0, 1, 2, view, working);
  EXPECT_EQ(view.Words[1], 0x20);
  EXPECT_EQ(view.Words[35], 0x0ABCDEF0);
}

TEST_F(PatternFilesTest, SaveCases) {
  struct Case {
    const char* what;
    std::string name;
    bool withConditions;
    PatternStatus want;
    int number;                       // -1: left as it was
    std::optional<std::string> sign;  // SIGN-nnn.DEF of that number (or of 003) after it
  };
  const Case cases[] = {
      {"an existing name overwrites in place; the scan's save leaves SIGN alone", Name(2) + "  ", false,
       PatternStatus::Ok, 2, SignBytes(2)},
      {"an existing name with conditions rewrites SIGN", Name(2), true, PatternStatus::Ok, 2, Name(2) + "\r\nx\r\n"},
      {"a blank name saves nothing", "   ", true, PatternStatus::NoSuchName, -1, std::nullopt},
      {"a new name without conditions writes no SIGN", "新"_sj, false, PatternStatus::Ok, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home() / "DATA");
    fs::create_directories(home() / "DATA");
    patterns(2);
    std::array<std::int32_t, 36> words{};
    words.fill(0x100);
    const std::vector<std::string> conditions = {"x"};
    int number = -1;
    EXPECT_EQ(PatternSave(c.name, words, words, c.withConditions ? &conditions : nullptr, number), c.want);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(content(Sign(c.number > 0 ? c.number : 3)), c.sign);
    if (c.number > 0) {
      EXPECT_EQ(content(Line(c.number))->substr(0, RightTrim(c.name).size() + 20),
                RightTrim(c.name) + "\r\n0000010000000100\r\n");
      EXPECT_EQ(PatternNames().size(), static_cast<std::size_t>(c.number == 2 ? 2 : 3));
    }
  }
}

TEST_F(PatternFilesTest, FirstPatternInAnEmptyFolderComesAfterNone) {
  int number = 0;
  ASSERT_EQ(PatternSave("一"_sj, {}, {}, nullptr, number), PatternStatus::Ok);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(PatternNames(), (std::vector<std::string>{"なし"_sj, "一"_sj}));
}

TEST_F(PatternFilesTest, DeletingMovesTheLaterPatternsDown) {
  patterns(5, {4});
  ASSERT_EQ(PatternDelete(2), PatternStatus::Ok);
  EXPECT_EQ(PatternNames(), (std::vector<std::string>{Name(1), Name(3), Name(4), Name(5)}));
  EXPECT_EQ(content(Sign(2)), SignBytes(3));
  EXPECT_EQ(content(Sign(3)), std::nullopt);
  EXPECT_EQ(content(Sign(4)), SignBytes(5));
  EXPECT_EQ(content(Line(5)), std::nullopt);
  EXPECT_EQ(content(Sign(5)), std::nullopt);
}

TEST_F(PatternFilesTest, DeleteCases) {
  struct Case {
    int number;
    PatternStatus want;
    int left;  // patterns listed after it
  };
  const Case cases[] = {
      {1, PatternStatus::NoSuchName, 3}, {4, PatternStatus::NoSuchName, 3}, {0, PatternStatus::NoSuchName, 3},
      {3, PatternStatus::Ok, 2},         {2, PatternStatus::Ok, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    fs::remove_all(home() / "DATA");
    fs::create_directories(home() / "DATA");
    patterns(3);
    EXPECT_EQ(PatternDelete(c.number), c.want);
    EXPECT_EQ(PatternNames().size(), static_cast<std::size_t>(c.left));
    EXPECT_EQ(content(Sign(3)), c.left == 3 ? std::optional(SignBytes(3)) : std::nullopt);
  }
}

// A save whose list stands after a fault is finished by the next reader of the patterns:
// under a fault at any file operation, the save's status says what that reader then
// lists, a new pattern there exactly when the save said it was saved.
TEST_F(PatternFilesTest, ASaveSaysWhatTheListShowsOnceItIsFinished) {
  const std::string name = "新しい型"_sj;
  int faulted = 0;
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE("fault at operation " + std::to_string(nth));
    fs::remove_all(home() / "DATA");
    fs::create_directories(home() / "DATA");
    patterns(3);
    ArmFileFault(home() / "DATA", nth, nth % 2 ? FileFault::Eio : FileFault::Enospc);
    int number = 0;
    const PatternStatus status = PatternSave(name, {}, {}, nullptr, number);
    const FileFaultReport report = DisarmFileFault();
    std::vector<std::string> listed;
    const bool whole = PatternNamesRead(listed);
    if (!report.fired) {
      EXPECT_EQ(status, PatternStatus::Ok);
      break;
    }
    ++faulted;
    ASSERT_TRUE(whole);
    const bool there = std::find(listed.begin(), listed.end(), name) != listed.end();
    EXPECT_EQ(status == PatternStatus::Ok, there) << "the fault met " << report.path;
  }
  EXPECT_GT(faulted, 5);
}

TEST_F(PatternFilesTest, A1000thPatternIsRefused) {
  patterns(999);
  int number = -1;
  EXPECT_EQ(PatternSave("千"_sj, {}, {}, nullptr, number), PatternStatus::Full);
  EXPECT_EQ(number, -1);
  EXPECT_FALSE(fs::exists(data("LINE-1000.DEF")));
  EXPECT_EQ(PatternSave(Name(999), {}, {}, nullptr, number), PatternStatus::Ok);
  EXPECT_EQ(number, 999);
  ASSERT_EQ(PatternDelete(998), PatternStatus::Ok);
  EXPECT_EQ(PatternNames().size(), 998u);
  EXPECT_EQ(content(Sign(998)), SignBytes(999));
}

TEST_F(PatternFilesTest, AFailedRenameStopsTheMove) {
  patterns(5, {4});
  fs::create_directories(data(Sign(4)));  // in the way of SIGN-005's move
  EXPECT_EQ(PatternDelete(2), PatternStatus::Failed);
  EXPECT_EQ(PatternNames(), (std::vector<std::string>{Name(1), Name(3), Name(4)}));
  EXPECT_EQ(content(Sign(2)), SignBytes(3));
  EXPECT_EQ(content(Sign(3)), std::nullopt);
  EXPECT_EQ(content(Line(4)), std::nullopt);
  EXPECT_EQ(content(Line(5)), Name(5) + "\r\n0000000000000000\r\n");
  EXPECT_EQ(content(Sign(5)), SignBytes(5));
}

// A delete stopped by a crash before any of its renames and removals: whatever step it
// died at, the list read next shows every other pattern, each with its own conditions,
// and the deleted one whole or not at all.
TEST_F(PatternFilesTest, ADeleteKilledAtEveryStepKeepsEveryPatternWithItsConditions) {
  const std::set<int> noSign = {4};
  bool finished = false;
  for (int kill = 0; !finished && kill < 40; ++kill) {
    SCOPED_TRACE("killed before step " + std::to_string(kill));
    fs::remove_all(home() / "DATA");
    fs::create_directories(home() / "DATA");
    patterns(6, noSign);
    const pid_t pid = ::fork();
    if (pid == 0) {
      int steps = 0;
      SetPatternStepHook([&] {
        if (steps++ == kill) ::_exit(3);
      });
      ::_exit(PatternDelete(3) == PatternStatus::Ok ? 0 : 1);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 1);
    finished = WEXITSTATUS(status) == 0;

    const std::vector<std::string> listed = PatternNames();
    std::vector<std::string> want = names(6);
    if (listed.size() == 5) want.erase(want.begin() + 2);
    EXPECT_EQ(listed, want);
    for (std::size_t k = 1; k < listed.size(); ++k) {
      const int was = k >= 2 && listed.size() == 5 ? static_cast<int>(k) + 2 : static_cast<int>(k) + 1;
      LineView view;
      LineRec working;
      std::vector<std::string> conditions;
      LineRead(1, 0, 1, static_cast<int>(k), view, working, &conditions);
      const std::vector<std::string> own =
          noSign.count(was) ? std::vector<std::string>{"*"} : std::vector<std::string>{"cond " + std::to_string(was), "*"};
      EXPECT_EQ(conditions, own) << listed[k];
    }
    // Nothing is left past the last pattern for the next one to take.
    int number = 0;
    ASSERT_EQ(PatternSave("新"_sj, {}, {}, nullptr, number), PatternStatus::Ok);
    EXPECT_EQ(number, static_cast<int>(listed.size()) + 1);
    EXPECT_EQ(content(Sign(number)), std::nullopt);
  }
  EXPECT_TRUE(finished);
}

// Conditions left under a new pattern's number by a crash are not taken by it.
TEST_F(PatternFilesTest, ANewPatternNeverTakesConditionsLeftUnderItsNumber) {
  patterns(3);
  writeText(Sign(4), "古い型\r\nold\r\n"_sj);
  writeText(Sign(7), SignBytes(7));
  int number = 0;
  ASSERT_EQ(PatternSave("新"_sj, {}, {}, nullptr, number), PatternStatus::Ok);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(content(Sign(4)), std::nullopt);
  EXPECT_EQ(content(Sign(7)), std::nullopt);
}

// A gap of several numbers (files moved away by hand) closes the same way.
TEST_F(PatternFilesTest, TheListReadClosesEveryGap) {
  patterns(8, {6});
  for (int n : {3, 4, 7}) {
    fs::remove(data(Line(n)));
    fs::remove(data(Sign(n)));
  }
  EXPECT_EQ(PatternNames(), (std::vector<std::string>{Name(1), Name(2), Name(5), Name(6), Name(8)}));
  EXPECT_EQ(content(Sign(3)), SignBytes(5));
  EXPECT_EQ(content(Sign(4)), std::nullopt);
  EXPECT_EQ(content(Sign(5)), SignBytes(8));
  EXPECT_EQ(content(Line(6)), std::nullopt);
}

// What every reader sees of the patterns: the list, and each pattern's words (both
// halves) and conditions.
struct PatternsSeen {
  std::vector<std::string> names;
  std::vector<std::array<std::int32_t, 36>> words, words2;
  std::vector<std::vector<std::string>> conditions;
  bool operator==(const PatternsSeen&) const = default;
};

PatternsSeen Seen() {
  PatternsSeen seen;
  seen.names = PatternNames();
  for (std::size_t k = 1; k < seen.names.size(); ++k) {
    LineView view, second;
    LineRec working;
    std::vector<std::string> conditions;
    LineRead(1, 0, 1, static_cast<int>(k), view, working, &conditions);
    LineRead(0, 0, 1, static_cast<int>(k), second, working);
    seen.words.push_back(view.Words);
    seen.words2.push_back(second.Words);
    seen.conditions.push_back(conditions);
  }
  return seen;
}

// A save stopped by a crash at each of its steps, from the child that was saving: what
// is read next (by a reader, or after the start's clearing of leftovers) is every
// pattern as before the save or every pattern as after it, never new conditions with
// old words or the reverse.
TEST_F(PatternFilesTest, ASaveKilledAtEveryStepLeavesThePatternWhollyOldOrWhollyNew) {
  struct Case {
    const char* what;
    int before;  // patterns 001 .. before in the folder
    std::string name;
    bool withConditions;
  };
  const Case cases[] = {
      {"overwriting a pattern with its conditions", 4, Name(3), true},
      {"overwriting a pattern's words only", 4, Name(3), false},
      {"a new pattern with conditions", 4, "新"_sj, true},
      {"a new pattern without conditions over a left SIGN", 4, "新"_sj, false},
      {"the first pattern of a folder", 0, "一"_sj, true},
  };
  std::array<std::int32_t, 36> words{}, words2{};
  for (std::size_t i = 1; i <= 35; ++i) {
    words[i] = static_cast<std::int32_t>(0x100 + i);
    words2[i] = static_cast<std::int32_t>(0x200 + i);
  }
  const std::vector<std::string> conditions = {"RSI 14 > 70", "新しい条件"_sj};
  auto start = [&](const Case& c) {
    fs::remove_all(home() / "DATA");
    fs::create_directories(home() / "DATA");
    patterns(c.before);
    if (c.before > 0) writeText(Sign(c.before + 1), "古い型\r\nold\r\n"_sj);
  };
  auto saveInChild = [&](const Case& c, int kill) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int steps = 0;
      auto stop = [&] {
        if (steps++ == kill) ::_exit(3);
      };
      SetSaveListHook(stop);
      SetPatternStepHook(stop);
      int number = 0;
      ::_exit(PatternSave(c.name, words, words2, c.withConditions ? &conditions : nullptr, number) ==
                      PatternStatus::Ok
                  ? 0
                  : 1);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c);
    const PatternsSeen old = Seen();
    ASSERT_EQ(saveInChild(c, -1), 0);
    const PatternsSeen saved = Seen();
    ASSERT_NE(saved, old);
    int finished = -1;
    for (int kill = 0; finished != 0 && kill < 20; ++kill) {
      for (const bool restart : {false, true}) {
        SCOPED_TRACE("killed at step " + std::to_string(kill) + (restart ? ", then a start" : ""));
        start(c);
        finished = saveInChild(c, kill);
        ASSERT_TRUE(finished == 0 || finished == 3);
        if (restart) SaveLeftoversRemove();
        const PatternsSeen now = Seen();
        EXPECT_TRUE(now == old || now == saved);
        EXPECT_FALSE(fs::exists(data("PATTERN.LST")));
        if (!restart) continue;
        for (const auto& e : fs::directory_iterator(home() / "DATA"))
          EXPECT_EQ(e.path().filename().string().find(".~zano"), std::string::npos) << e.path();
      }
    }
    EXPECT_EQ(finished, 0);
  }
}

// A list one of whose steps can never be carried out (its temporary is gone and its file
// is not there) is set aside once, kept as it was, and the next save goes ahead rather
// than being refused at every try.
TEST_F(PatternFilesTest, AListThatCanNeverBeFinishedIsSetAsideOnce) {
  patterns(3);
  const std::string list = "R " + test::saveListHex(std::string("DATA/A.~zano1")) + " " +
                           test::saveListHex(std::string("DATA/A")) + "\n";
  writeText("PATTERN.LST", list);
  SaveListsSetAside();
  int number = -1;
  EXPECT_EQ(PatternSave(Name(2), {}, {}, nullptr, number), PatternStatus::Ok);
  EXPECT_FALSE(fs::exists(data("PATTERN.LST")));
  EXPECT_EQ(content("PATTERN.LST.BAD"), list);
  EXPECT_EQ(SaveListsSetAside(), std::vector<fs::path>{nativePath(PatternSaveList())});
  EXPECT_EQ(PatternDelete(2), PatternStatus::Ok);
  EXPECT_TRUE(SaveListsSetAside().empty());
}

}  // namespace
}  // namespace zano
