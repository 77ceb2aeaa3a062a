// The conversion run: which importer a file goes to, the order of a file list, archives,
// and the run's range.
#include "ConvTestContext.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "Cp932.h"
#include "convert/ProcCONV.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

// Runs CONV with every importer slot replaced by one recorder, so the tests see which paths are
// handed on, in what order and with what range, without parsing a price. The two ConvKind tests
// need no folder and check the choice by name and the splitting of a list directly. The others
// write files or archives into the program folder, call CONV, then compare the recorded paths or
// the lines in the context's log. Both lists and the log grow over all CONV calls of a test, so a
// loop over cases must clear what it checks.
class ConvRun : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    fs::create_directories(home() / "CONV");
    ConvImporter record = [this](ConvContext& context, ConvState& state, const std::string& path) {
      converted.push_back(path);
      ranges.emplace_back(state.newest, state.oldest);
      // The cast holds because every CONV call here passes the fixture's RecordingContext. The
      // path is pushed first, so the size is at least 1 and a cancelAt of 0 never cancels.
      if (cancelAt == static_cast<int>(converted.size())) static_cast<RecordingContext&>(context).cancelled = true;
    };
    ConvSlots() = {record, record, record, record};
  }
  void TearDown() override {
    // The recorder holds this fixture's `this`; left in the slots, it would be called after the
    // fixture is gone.
    ResetConvSlots();
    ProgramFixture::TearDown();
  }
  std::vector<std::string> converted;
  std::vector<std::pair<int, int>> ranges;
  int cancelAt = 0;
  RecordingContext context;
};

TEST(ConvKind, ByTheFilesName) {
  // The case of the extension counts for .htm (HostLog) against .HTM (Html), but not for .csv. The
  // name counts too: ClipBuf0.TXT is a HostLog while ab0612op0612.TXT is a TextPrice.
  const std::pair<const char*, ConvKind> cases[] = {
      {"C:\\OUT\\DD\\72030", ConvKind::Stock},     {"C:\\OUT\\DD\\72031", ConvKind::HostLog},
      {"CONV\\ClipBuf0.TXT", ConvKind::HostLog},   {"CONV\\ab0612ey0612.txt", ConvKind::TextPrice},
      {"CONV\\ab0612op0612.TXT", ConvKind::TextPrice}, {"CONV\\X.htm", ConvKind::HostLog},
      {"CONV\\X.HTM", ConvKind::Html},             {"CONV\\X.DAT", ConvKind::HostLog},
      {"CONV\\PAGE0101.CSV", ConvKind::Csv},       {"CONV\\a.csv", ConvKind::Csv},
      {"CORP\\05(9000).GPK", ConvKind::Stock},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(ConvKindOf(path), kind) << path;
}

TEST(ConvKind, AListIsTakenFromItsLastName) {
  using namespace std::string_literals;
  EXPECT_EQ(ConvPaths("C:\\IN\\A.CSV"), (std::vector<std::string>{"C:\\IN\\A.CSV"}));
  // The s suffix keeps the embedded NULs; as a plain C string the list would end after the folder.
  // A name starting with a digit from 0 to 7 would be swallowed by the \0 escape before it.
  EXPECT_EQ(ConvPaths("C:\\IN\0A.CSV\0B.CSV"s), (std::vector<std::string>{"C:\\IN\\B.CSV", "C:\\IN\\A.CSV"}));
}

TEST_F(ConvRun, AListSkipsAMissingNameAndEitherRangeOrderIsTheSame) {
  using namespace std::string_literals;
  writeFile(home() / "CONV" / "A.LOG", "a");
  writeFile(home() / "CONV" / "C.LOG", "c");
  // B.LOG is never written, so this call converts C and then A. The next call swaps the range's
  // ends and adds the third path, hence the three separators below.
  CONV(context, "CONV\0A.LOG\0B.LOG\0C.LOG"s, 20061231, 20061231, 20060101, 0);
  CONV(context, "CONV\\A.LOG", 20061231, 20060101, 20061231, 0);
  EXPECT_EQ(converted, (std::vector<std::string>{"CONV\\C.LOG", "CONV\\A.LOG", "CONV\\A.LOG"}));
  for (const auto& r : ranges) EXPECT_EQ(r, std::make_pair(20061231, 20060101));
  // Each file is listed with its separator; the missing one leaves no trace.
  EXPECT_EQ(std::count(context.log.begin(), context.log.end(), std::string(79, '-')), 3);
  EXPECT_EQ(std::count(context.log.begin(), context.log.end(), "CONV\\B.LOG"), 0);
}

TEST_F(ConvRun, ACancelEndsTheList) {
  using namespace std::string_literals;
  for (const char* n : {"A.LOG", "B.LOG", "C.LOG"}) writeFile(home() / "CONV" / n, "x");
  // C.LOG is last in the list and so converted first; the recorder cancels during it, and B and A
  // are not reached.
  cancelAt = 1;
  CONV(context, "CONV\0A.LOG\0B.LOG\0C.LOG"s, 20061231, 20061231, 19700101, 0);
  EXPECT_EQ(converted, (std::vector<std::string>{"CONV\\C.LOG"}));
}

TEST_F(ConvRun, AnArchiveConvertsWhatItHeld) {
  const fs::path src = dir / "src";
  fs::create_directories(src);
  struct Case {
    const char* name;
    std::vector<std::string> entries;  // files in the archive
    std::vector<std::string> stale;    // files already in the conversion folder
    std::vector<std::string> converted;
  };
  // The second case shows that extensions do not go alphabetically: both DAT files, 01 before 03,
  // precede the CSV.
  const Case cases[] = {
      {"the whole day's file alone", {"X0612.TXT", "X061201.TXT"}, {}, {"CONV\\X0612.TXT"}},
      {"numbered files by extension, then number",
       {"X061201.CSV", "X061203.DAT", "X061201.DAT"},
       {},
       {"CONV\\X061201.DAT", "CONV\\X061203.DAT", "CONV\\X061201.CSV"}},
      {"a stale file of that name is not converted", {"X061202.TXT"}, {"X0612.TXT", "X061201.TXT"},
       {"CONV\\X061202.TXT"}},
      {"entries of another name stay packed", {"X061201.TXT", "Y0612.TXT"}, {}, {"CONV\\X061201.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files unpacked or left stale by one case would otherwise still lie there for the next.
    fs::remove_all(home() / "CONV");
    fs::create_directories(home() / "CONV");
    fs::remove_all(src);
    fs::create_directories(src);
    for (const std::string& e : c.entries) writeFile(src / e, e);
    for (const std::string& s : c.stale) writeFile(home() / "CONV" / s, "stale");
    lhaMake(src, home() / "X0612.LZH", c.entries);
    converted.clear();
    CONV(context, "X0612.LZH", 20061231, 20061231, 19700101, 0);
    // Every file converted is listed by its path, in the order converted.
    std::vector<std::string> seen;
    for (const std::string& l : context.log)
      if (l.rfind("CONV\\", 0) == 0) seen.push_back(l);
    // The order is judged by the log, which is why it is emptied at the end of each pass.
    EXPECT_EQ(seen, c.converted);
    EXPECT_FALSE(fs::exists(home() / "CONV" / "Y0612.TXT"));
    fs::remove(home() / "X0612.LZH");
    context.log.clear();
  }
}

TEST_F(ConvRun, AnArchiveReachingOutsideIsRefusedWhole) {
  const fs::path src = dir / "src" / "inner";
  fs::create_directories(src);
  writeFile(src / "X0612.TXT", "x");
  writeFile(dir / "src" / "X0612.TXT", "outside");
  // The second entry names a real file one level above the packed folder. Unpacked into CONV it
  // would land in home, so both places are checked, and the good entry must not appear either.
  lhaMake(src, home() / "X0612.LZH", {"X0612.TXT", "../X0612.TXT"});
  CONV(context, "X0612.LZH", 20061231, 20061231, 19700101, 0);
  EXPECT_TRUE(converted.empty());
  EXPECT_FALSE(fs::exists(home() / "CONV" / "X0612.TXT"));
  EXPECT_FALSE(fs::exists(home() / "X0612.TXT"));
  ASSERT_FALSE(context.log.empty());
}

// An archive that cannot be unpacked is listed by its name with the reason in Japanese.
TEST_F(ConvRun, AnArchiveThatCannotBeReadSaysWhyInJapanese) {
  writeFile(home() / "X0612.LZH", "this is no archive at all");
  CONV(context, "X0612.LZH", 20061231, 20061231, 19700101, 0);
  EXPECT_TRUE(converted.empty());
  const auto said = std::find_if(context.log.begin(), context.log.end(), [](const std::string& l) {
    return l.rfind(utf8ToCp932("書庫を展開できません: "), 0) == 0;
  });
  // An assertion, because the lines below dereference the iterator.
  ASSERT_NE(said, context.log.end());
  EXPECT_NE(said->find("X0612.LZH"), std::string::npos) << *said;
  EXPECT_TRUE(said->ends_with(utf8ToCp932(": LZH 形式の書庫ではありません"))) << *said;
}

}  // namespace
