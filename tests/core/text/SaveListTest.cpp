// A save of several files in several folders through its list: whole, refused whole, and
// finished after a crash at any of its steps.
#include "text/SaveList.h"

#include "AtomicFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace zano {
namespace {

namespace fs = std::filesystem;

class SaveListTest : public testing::Test {
 protected:
  void SetUp() override {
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

}  // namespace
}  // namespace zano
