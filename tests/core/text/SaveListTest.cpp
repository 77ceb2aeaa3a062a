// A save of several files in several folders through its list: whole, refused whole,
// finished after a crash at any of its steps, and never carried out beyond the list's
// own folder tree.
#include "text/SaveList.h"

#include "AtomicFile.h"
#include "FolderThings.h"
#include "SaveListTree.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <csignal>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace zano {
namespace {

namespace fs = std::filesystem;
using test::saveListHex;

class SaveListTest : public testing::Test {
 protected:
  // The program folder is the working folder: the one tree the program's lists stand in.
  void SetUp() override {
    here = std::make_unique<test::ScopedCurrentDir>(dir.path());
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    restore();
  }
  void restore() const {
    test::writeFile(dir / "a/DATE.DBF", "old date");
    test::writeFile(dir / "b/COST.DBF", "old cost");
    test::writeFile(dir / "MASTER.DEF", "0123456789");
    test::writeFile(dir / "b/OLD.IDX", "old index");
  }
  // A missing file reads as "gone".
  std::array<std::string, 4> files() const {
    return {test::readFile(dir / "a/DATE.DBF"), test::readFile(dir / "b/COST.DBF"), test::readFile(dir / "MASTER.DEF"),
            fs::exists(dir / "b/OLD.IDX") ? test::readFile(dir / "b/OLD.IDX") : "gone"};
  }
  SaveList list() const {
    SaveList save(dir / "SAVE.LST");
    save.replace(dir / "a/DATE.DBF", "new date");
    save.replace(dir / "b/COST.DBF", "new cost, longer");
    save.patch(dir / "MASTER.DEF", 4, "ab");
    save.remove(dir / "b/OLD.IDX");
    return save;
  }
  // No list and no temporary left anywhere.
  void clean() const {
    EXPECT_FALSE(fs::exists(dir / "SAVE.LST"));
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".~zano"), std::string::npos) << e.path();
  }
  test::TempDir dir;
  std::unique_ptr<test::ScopedCurrentDir> here;
  const std::array<std::string, 4> old{"old date", "old cost", "0123456789", "old index"};
  const std::array<std::string, 4> saved{"new date", "new cost, longer", "0123ab6789", "gone"};
};

TEST_F(SaveListTest, EveryFileOrNone) {
  EXPECT_EQ(list().commit(), SaveListStatus::Ok);
  EXPECT_EQ(files(), saved);
  clean();

  // A folder in the place of one file: nothing is changed.
  restore();
  fs::remove(dir / "b/COST.DBF");
  fs::create_directories(dir / "b/COST.DBF");
  EXPECT_EQ(list().commit(), SaveListStatus::Failed);
  EXPECT_EQ(test::readFile(dir / "a/DATE.DBF"), old[0]);
  EXPECT_EQ(test::readFile(dir / "MASTER.DEF"), old[2]);
  EXPECT_EQ(files()[3], old[3]);
  clean();

  // Deleting a file that is not there is no failure; a folder in its place is.
  fs::remove(dir / "b/COST.DBF");
  restore();
  fs::remove(dir / "b/OLD.IDX");
  EXPECT_EQ(list().commit(), SaveListStatus::Ok);
  EXPECT_EQ(files(), saved);
  restore();
  fs::remove(dir / "b/OLD.IDX");
  fs::create_directories(dir / "b/OLD.IDX");
  EXPECT_EQ(list().commit(), SaveListStatus::Failed);
  EXPECT_EQ(test::readFile(dir / "a/DATE.DBF"), old[0]);
  EXPECT_TRUE(fs::is_directory(dir / "b/OLD.IDX"));
  clean();
}

TEST_F(SaveListTest, ACrashAtAnyStepIsFinishedOrLeavesTheOldFiles) {
  int finished = -1;
  for (int kill = 0; finished != 0 && kill < 10; ++kill) {
    SCOPED_TRACE("killed at step " + std::to_string(kill));
    restore();
    const pid_t pid = ::fork();
    if (pid == 0) {
      int steps = 0;
      SetSaveListHook([&] {
        if (steps++ == kill) ::_exit(3);
      });
      ::_exit(list().commit() == SaveListStatus::Ok ? 0 : 1);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    finished = WEXITSTATUS(status);
    ASSERT_TRUE(finished == 0 || finished == 3);
    EXPECT_TRUE(SaveListRecover(dir / "SAVE.LST"));
    EXPECT_TRUE(SaveListRecover(dir / "SAVE.LST"));  // nothing left to do
    for (const char* folder : {"a", "b"}) removeSaveLeftovers(dir / folder);
    const std::array<std::string, 4> now = files();
    EXPECT_TRUE(now == old || now == saved);
    // Once the list was written, the save is the one that stands.
    if (kill >= 1) {
      EXPECT_EQ(now, saved);
    }
    clean();
  }
  EXPECT_EQ(finished, 0);
}


// A list may have come from anywhere (a set-up archive unpacks into the program folder):
// one that names a single file outside its own folder tree, as the kernel would reach
// it, is set aside whole and nothing of it is done.
TEST_F(SaveListTest, AListReachingOutOfItsFolderIsSetAsideAndDoesNothing) {
  const fs::path prog = dir / "prog", outside = dir / "outside";
  const fs::path list = prog / "SAVE.LST", victim = outside / "VICTIM.TXT";
  fs::create_directories(prog / "a");
  fs::create_directories(prog / "sub");
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, prog / "link");
  fs::create_symlink(victim, prog / "a/LINK.DBF");
  // A shared folder the user linked in, a folder and a link named like temporaries.
  fs::create_directories(prog / "X");
  fs::create_directory_symlink(outside, prog / "X/SHARE");
  fs::create_directories(prog / "QQ.~zano1");
  fs::create_directory_symlink(outside, prog / "QQ.~zano1/SHARE");
  fs::create_directory_symlink(outside, prog / "a/L.~zano1");
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string evil = saveListHex(std::string("from the list"));
  const Case cases[] = {
      {"an absolute path outside", "D " + saveListHex(victim) + "\n"},
      {"an outside file replaced by a temporary inside",
       "R " + saveListHex(prog / "a/DATE.DBF.~zano1") + " " + saveListHex(victim) + "\n"},
      {"an outside file moved in", "R " + saveListHex(victim) + " " + saveListHex(prog / "a/DATE.DBF") + "\n"},
      {"\"..\" out of the folder", "P " + saveListHex(prog / "a/../../outside/VICTIM.TXT") + " 0 " + evil + "\n"},
      {"\"..\" below a folder link", "P " + saveListHex(prog / "link/../outside/VICTIM.TXT") + " 0 " + evil + "\n"},
      {"a folder link that leads out", "D " + saveListHex(prog / "link/VICTIM.TXT") + "\n"},
      {"a file link that leads out", "P " + saveListHex(prog / "a/LINK.DBF") + " 0 " + evil + "\n"},
      {"the folder itself", "D " + saveListHex(prog) + "\n"},
      {"a good line before a bad one", "D " + saveListHex(prog / "a/DATE.DBF") + "\nD " + saveListHex(victim) + "\n"},
      {"a line this program never writes", "D " + saveListHex(prog / "a/DATE.DBF") + "\nX what\n"},
      {"a line with more than it should", "D " + saveListHex(prog / "a/DATE.DBF") + " " + saveListHex(victim) + "\n"},
      // What an earlier step does cannot lead a later one out.
      {"a folder renamed, then a step through its link",
       "R " + saveListHex(prog / "X") + " " + saveListHex(prog / "QQ") + "\nD " + saveListHex(prog / "QQ/SHARE/VICTIM.TXT") + "\n"},
      {"a folder named like a temporary renamed, then a step through it",
       "R " + saveListHex(prog / "QQ.~zano1") + " " + saveListHex(prog / "QQ") + "\nD " +
           saveListHex(prog / "QQ/SHARE/VICTIM.TXT") + "\n"},
      {"a link named like a temporary renamed, then a step through it",
       "R " + saveListHex(prog / "a/L.~zano1") + " " + saveListHex(prog / "a/L") + "\nP " +
           saveListHex(prog / "a/L/VICTIM.TXT") + " 0 " + evil + "\n"},
      {"a rename onto a link", "R " + saveListHex(prog / "a/LINK.DBF.~zano1") + " " + saveListHex(prog / "a/LINK.DBF") + "\n"},
      {"a patch no file can take", "P " + saveListHex(prog / "a/DATE.DBF") + " 9223372036854775807 " + evil + "\n"},
      {"a patch past the file's end", "P " + saveListHex(prog / "a/DATE.DBF") + " 9 " + evil + "\n"},
  };
  SaveListsSetAside();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeFile(victim, "victim");
    test::writeFile(prog / "a/DATE.DBF", "old date");
    test::writeFile(prog / "a/DATE.DBF.~zano1", "from the list");
    test::writeFile(prog / "a/LINK.DBF.~zano1", "from the list");
    fs::remove(SaveListSetAsideName(list));
    test::writeFile(list, c.text);
    bool aside = false;
    EXPECT_TRUE(SaveListRecover(list, {}, &aside));
    EXPECT_TRUE(aside);
    EXPECT_FALSE(fs::exists(list));
    EXPECT_EQ(test::readFile(SaveListSetAsideName(list)), c.text);
    EXPECT_EQ(test::readFile(victim), "victim");
    EXPECT_EQ(test::readFile(prog / "a/DATE.DBF"), "old date");
    EXPECT_TRUE(fs::is_symlink(prog / "a/LINK.DBF"));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(prog / "X")));
    EXPECT_EQ(SaveListsSetAside(), std::vector<fs::path>{list});
    // Nothing is left to be done at the next start.
    EXPECT_TRUE(SaveListRecover(list, {}, &aside));
    EXPECT_FALSE(aside);
  }

  // Inside, a ".." and a link that stays in the tree are the files they lead to.
  test::writeFile(prog / "a/DATE.DBF", "old date");
  fs::create_directory_symlink(prog / "a", prog / "sub/to-a");
  test::writeFile(list, "P " + saveListHex(prog / "sub/../a/DATE.DBF") + " 0 " + saveListHex(std::string("new")) + "\nP " +
                            saveListHex(prog / "sub/to-a/DATE.DBF") + " 3 " + saveListHex(std::string("_")) + "\n");
  bool aside = true;
  EXPECT_TRUE(SaveListRecover(list, {}, &aside));
  EXPECT_FALSE(aside);
  EXPECT_FALSE(fs::exists(list));
  EXPECT_EQ(test::readFile(prog / "a/DATE.DBF"), "new_date");
  EXPECT_TRUE(SaveListsSetAside().empty());
}

// A save is refused before anything is written when a file lies outside the list's
// folder tree: its list could never be finished.
TEST_F(SaveListTest, ACommitOutsideTheListsFolderChangesNothing) {
  fs::create_directories(dir / "prog/a");
  fs::create_directory_symlink(dir / "b", dir / "prog/b");
  for (const fs::path& file : {dir / "b/COST.DBF", dir / "prog/b/COST.DBF", dir / "prog/a/../../b/COST.DBF"}) {
    SCOPED_TRACE(file.string());
    SaveList save(dir / "prog/SAVE.LST");
    save.replace(dir / "prog/a/NEW.DBF", "new");
    save.replace(file, "new cost");
    EXPECT_EQ(save.commit(), SaveListStatus::Failed);
    EXPECT_EQ(test::readFile(dir / "b/COST.DBF"), "old cost");
    EXPECT_FALSE(fs::exists(dir / "prog/a/NEW.DBF"));
    EXPECT_FALSE(fs::exists(dir / "prog/SAVE.LST"));
  }
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".~zano"), std::string::npos) << e.path();
}

// A list an older build left where it kept it is finished within the tree its files
// share, and set aside when it names anything beyond that.
TEST_F(SaveListTest, AListLeftByAnOlderBuildIsFinishedWithinTheTreeItIsGiven) {
  fs::create_directories(dir / "prog/DATA");
  fs::create_directories(dir / "prog/HOST/DATA");
  test::writeFile(dir / "prog/HOST/DATA/PP11DATE.DBF", "old date");
  test::writeFile(dir / "prog/HOST/DATA/PP11DATE.DBF.~zano7", "new date");
  test::writeFile(dir / "prog/DATA/CODE0000.DEF", "0123456789");
  const fs::path list = dir / "prog/DATA/SAVE.LST";
  const std::string text = "R " + saveListHex(dir / "prog/HOST/DATA/PP11DATE.DBF.~zano7") + " " +
                           saveListHex(dir / "prog/HOST/DATA/PP11DATE.DBF") + "\nP " + saveListHex(dir / "prog/DATA/CODE0000.DEF") +
                           " 2 " + saveListHex(std::string("xy")) + "\n";
  test::writeFile(list, text);
  bool aside = false;
  EXPECT_TRUE(SaveListRecover(list, dir / "prog/DATA", &aside));  // its own folder: out of reach
  EXPECT_TRUE(aside);
  EXPECT_EQ(test::readFile(dir / "prog/HOST/DATA/PP11DATE.DBF"), "old date");
  SaveListsSetAside();
  fs::rename(SaveListSetAsideName(list), list);
  EXPECT_TRUE(SaveListRecover(list, dir / "prog", &aside));
  EXPECT_FALSE(aside);
  EXPECT_FALSE(fs::exists(list));
  EXPECT_EQ(test::readFile(dir / "prog/HOST/DATA/PP11DATE.DBF"), "new date");
  EXPECT_EQ(test::readFile(dir / "prog/DATA/CODE0000.DEF"), "01xy456789");
}

// Anything but a regular file of one name under a list's name, its lock's or where a step
// acts (a folder, a link, a hard link to a file outside, a FIFO, a socket, a device) is
// looked at and never opened: the list is set aside, nothing outside changes, and the
// finishing ends at once. A save is refused the same way before it writes anything.
TEST_F(SaveListTest, OnlyARegularFileOfOneNameIsOpenedLockedPatchedOrRenamed) {
  const fs::path listName = dir / "SAVE.LST";
  const test::TempDir far;  // outside the program folder
  const fuzz::Things top(dir.path(), far / "outside"), inA(dir / "a", far / "outside");
  const std::string patch = saveListHex(std::string("xy"));
  struct Where {
    const char* what;
    std::function<std::string(fuzz::Thing)> plant;  // the list's text, with the thing planted
  } places[] = {
      {"the list", [&](fuzz::Thing t) { return top.make(t, "SAVE.LST", "D " + saveListHex(dir / "a/DATE.DBF") + "\n"); }},
      {"the lock",
       [&](fuzz::Thing t) {
         test::writeFile(listName, "D " + saveListHex(dir / "a/DATE.DBF") + "\n");
         return top.make(t, "SAVE.LCK");
       }},
      {"a patch's file",
       [&](fuzz::Thing t) {
         test::writeFile(listName, "P " + saveListHex(dir / "a/K.DBF") + " 0 " + patch + "\n");
         return inA.make(t, "K.DBF");
       }},
      {"a rename's temporary",
       [&](fuzz::Thing t) {
         test::writeFile(listName, "R " + saveListHex(dir / "a/K.DBF.~zano1") + " " + saveListHex(dir / "a/K.DBF") + "\n");
         return inA.make(t, "K.DBF.~zano1");
       }},
      {"a rename's file",
       [&](fuzz::Thing t) {
         test::writeFile(dir / "a/K.DBF.~zano1", "new");
         test::writeFile(listName, "R " + saveListHex(dir / "a/K.DBF.~zano1") + " " + saveListHex(dir / "a/K.DBF") + "\n");
         return inA.make(t, "K.DBF");
       }},
      {"a removal's file",
       [&](fuzz::Thing t) {
         test::writeFile(listName, "D " + saveListHex(dir / "a/K.DBF") + "\n");
         return inA.make(t, "K.DBF");
       }},
  };
  const fuzz::SaveListTree picture(far / "outside");
  for (const Where& w : places) {
    const std::string where = w.what;
    for (const fuzz::Thing kind : fuzz::kEveryThing) {
      // What a list may act on: a regular file; a hard link where only its one name goes
      // or is replaced; a link to a file beside it where a patch writes (followed within
      // the tree).
      const bool acts = kind == fuzz::Thing::Regular ||
                        (kind == fuzz::Thing::HardLink && (where == "a removal's file" || where == "a rename's file")) ||
                        (kind == fuzz::Thing::LinkIn && where == "a patch's file");
      if (acts) continue;
      SCOPED_TRACE(std::string(fuzz::ThingName(kind)) + " as " + w.what);
      fs::remove_all(far / "outside");
      for (const char* name : {"SAVE.LST", "SAVE.LST.BAD", "SAVE.LCK"}) fs::remove_all(dir / name);
      restore();
      if (w.plant(kind).empty()) continue;  // no device nodes here
      const std::string outside = picture.outside(dir / "none") + test::readFile(dir / "a/DATE.DBF");
      bool aside = false;
      bool finished = false;
      {
        const test::TimeLimit limit(std::string(fuzz::ThingName(kind)) + " as " + w.what);
        finished = SaveListRecover(listName, {}, &aside);
      }
      EXPECT_TRUE(finished);
      EXPECT_TRUE(aside);
      EXPECT_FALSE(fs::exists(fs::symlink_status(listName)));
      EXPECT_EQ(picture.outside(dir / "none") + test::readFile(dir / "a/DATE.DBF"), outside);
      SaveListsSetAside();
    }
  }
  // A save that would patch, through a hard link, a file outside is refused whole.
  fs::remove_all(dir / "SAVE.LST");
  fs::remove_all(dir / "SAVE.LCK");
  restore();
  inA.make(fuzz::Thing::HardLink, "K.DBF", "shared");
  SaveList save(listName);
  save.replace(dir / "a/DATE.DBF", "new date");
  save.patch(dir / "a/K.DBF", 0, "xy");
  EXPECT_EQ(save.commit(), SaveListStatus::Failed);
  EXPECT_EQ(test::readFile(far / "outside/K.DBF.shared"), "shared");
  EXPECT_EQ(test::readFile(dir / "a/DATE.DBF"), "old date");
  // Something else in the lock's place refuses the save before anything is written.
  for (const fuzz::Thing kind : {fuzz::Thing::Fifo, fuzz::Thing::Device, fuzz::Thing::LinkOut, fuzz::Thing::Folder}) {
    SCOPED_TRACE(fuzz::ThingName(kind));
    if (top.make(kind, "SAVE.LCK").empty()) continue;
    const test::TimeLimit limit(std::string(fuzz::ThingName(kind)) + " as the lock of a save");
    EXPECT_EQ(list().commit(), SaveListStatus::Failed);
    EXPECT_EQ(files(), old);
  }
}

// A list longer than any save writes is set aside without being read; a save whose list
// would be that long is refused before anything changes.
TEST_F(SaveListTest, AListLongerThanAnySaveWritesIsSetAsideUnread) {
  const fs::path list = dir / "SAVE.LST";
  test::writeFile(list, "D " + saveListHex(dir / "a/DATE.DBF") + "\n");
  fs::resize_file(list, kSaveListMostBytes + 1);
  bool aside = false;
  EXPECT_TRUE(SaveListRecover(list, {}, &aside));
  EXPECT_TRUE(aside);
  EXPECT_EQ(fs::file_size(SaveListSetAsideName(list)), kSaveListMostBytes + 1);
  EXPECT_EQ(files(), old);
  SaveListsSetAside();

  SaveList save(list);
  save.patch(dir / "MASTER.DEF", 0, std::string(kSaveListMostBytes / 2, 'x'));
  EXPECT_EQ(save.commit(), SaveListStatus::Failed);
  EXPECT_EQ(files(), old);
  EXPECT_FALSE(fs::exists(list));
}

// A folder outside the program folder (another program folder's, reached by a setting
// spelt with "..", absolutely or through a link) holds no list of this program's: its
// lists stay as they are, unopened and unlocked, and a save there writes its files one
// after the other with no list or lock beside them.
TEST_F(SaveListTest, AFolderOutsideTheProgramFolderGetsNoList) {
  const fs::path other = dir.path().parent_path() / (dir.path().filename().string() + "-other");
  fs::create_directories(other / "DATA");
  fs::create_directory_symlink(other / "DATA", dir / "OTHER");
  const std::string pending = "R " + saveListHex(std::string("DATA/F.DBF.~zano9")) + " " + saveListHex(std::string("DATA/F.DBF")) + "\n";
  const fs::path spelt = fs::path("..") / other.filename() / "DATA";
  for (const fs::path& folder : {spelt, other / "DATA", fs::path("OTHER"), dir / "a/../../" / other.filename() / "DATA"}) {
    SCOPED_TRACE(folder.string());
    test::writeFile(other / "DATA/F.DBF", "old");
    test::writeFile(other / "DATA/F.DBF.~zano9", "the other program's save");
    test::writeFile(other / "DATA/SAVE.LST", pending);
    bool aside = true;
    EXPECT_TRUE(SaveListRecover(folder / "SAVE.LST", {}, &aside));
    EXPECT_TRUE(SaveListRecover(folder / "SAVE.LST", ".", &aside));
    EXPECT_FALSE(aside);
    EXPECT_EQ(test::readFile(other / "DATA/SAVE.LST"), pending);
    EXPECT_FALSE(fs::exists(other / "DATA/SAVE.LST.BAD"));
    EXPECT_FALSE(fs::exists(other / "DATA/SAVE.LCK"));
    EXPECT_EQ(test::readFile(other / "DATA/F.DBF.~zano9"), "the other program's save");

    fs::remove(other / "DATA/SAVE.LST");
    SaveList save(folder / "MENU.LST");
    save.replace(folder / "G.DBF", "saved");
    save.patch(folder / "F.DBF", 0, "OL");
    EXPECT_EQ(save.commit(), SaveListStatus::Ok);
    EXPECT_EQ(test::readFile(other / "DATA/G.DBF"), "saved");
    EXPECT_EQ(test::readFile(other / "DATA/F.DBF"), "OLd");
    for (const char* name : {"MENU.LST", "MENU.LCK"}) EXPECT_FALSE(fs::exists(other / "DATA" / name)) << name;
  }
  fs::remove_all(other);
}

// Whatever a list found on disk says and wherever it stands, finishing it changes nothing
// outside the tree it may act in, and it is finished or set aside, never left to be tried
// at every start: thousands of lists over a folder holding links that lead out, each from
// a seed so that a failure can be run again (keep such a seed among the found ones). The
// seeds are run in parts of their own, side by side, each over a tree of its own.
constexpr unsigned kReplaySeeds = 3000, kReplayParts = 12;

class SaveListReplay : public testing::TestWithParam<unsigned> {};

TEST_P(SaveListReplay, NoListChangesAnythingOutsideItsTree) {
  const test::TempDir dir;
  const fuzz::SaveListTree tree(dir / "replay");
  const unsigned part = GetParam(), each = kReplaySeeds / kReplayParts;
  std::vector<unsigned> seeds;  // found failing once, run by the first part: none yet
  // This part's seeds: the parts together run 1 .. kReplaySeeds, each seed once.
  for (unsigned seed = part * each + 1; seed <= (part + 1) * each; ++seed) seeds.push_back(seed);
  for (const unsigned seed : seeds) {
    std::mt19937 random(seed);
    std::string bytes(96, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    fuzz::Input in(bytes);
    const std::string why = tree.run(in);
    ASSERT_TRUE(why.empty()) << "seed " << seed << ": " << why;
  }
}
static_assert(kReplaySeeds % kReplayParts == 0, "every seed in exactly one part");
INSTANTIATE_TEST_SUITE_P(Seeds, SaveListReplay, testing::Range(0u, kReplayParts),
                         [](const testing::TestParamInfo<unsigned>& i) {
                           const unsigned each = kReplaySeeds / kReplayParts;
                           return std::to_string(i.param * each + 1) + "_" + std::to_string((i.param + 1) * each);
                         });

}  // namespace
}  // namespace zano
