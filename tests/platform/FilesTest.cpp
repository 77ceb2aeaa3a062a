#include "AtomicFile.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zano;
using zano::test::readFile;
using zano::test::TempDir;
using zano::test::writeFile;

TEST(ReplaceFile, ReplacesWholeAndLeavesNoTemporaryBehind) {
  TempDir dir;
  writeFile(dir / "ZANO-WIN.DEF", "old content that is longer");
  ASSERT_TRUE(replaceFile(dir / "ZANO-WIN.DEF", "new"));
  EXPECT_EQ(readFile(dir / "ZANO-WIN.DEF"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  EXPECT_FALSE(replaceFile(dir / "no-such-folder/x", "y"));
}

TEST(ProgramFolder, NewFolderIsSeededAndUsedFolderIsNot) {
  TempDir dir;
  writeFile(dir / "seed/ZANO-WIN.DEF", "seed");
  writeFile(dir / "seed/DATA/INIT/INIT0000.DEF", "init");
  fs::create_directories(dir / "seed/HOST/DATA");

  ProgramFolderState st = prepareProgramFolder(dir / "home", dir / "seed");
  EXPECT_EQ(st.status, ProgramFolderState::Ready);
  EXPECT_TRUE(st.seeded);
  EXPECT_TRUE(st.message.empty());
  EXPECT_EQ(readFile(dir / "home/DATA/INIT/INIT0000.DEF"), "init");
  EXPECT_TRUE(fs::is_directory(dir / "home/HOST/DATA"));

  // A folder in use is left as the user has it.
  writeFile(dir / "home/ZANO-WIN.DEF", "mine");
  fs::remove(dir / "home/DATA/INIT/INIT0000.DEF");
  st = prepareProgramFolder(dir / "home", dir / "seed");
  EXPECT_FALSE(st.seeded);
  EXPECT_EQ(readFile(dir / "home/ZANO-WIN.DEF"), "mine");
  EXPECT_FALSE(fs::exists(dir / "home/DATA/INIT/INIT0000.DEF"));
}

TEST(ProgramFolder, UnusablePlacesAreReported) {
  TempDir dir;
  writeFile(dir / "file", "x");
  ProgramFolderState st = prepareProgramFolder(dir / "file", dir / "seed");
  EXPECT_EQ(st.status, ProgramFolderState::Missing);
  EXPECT_FALSE(st.message.empty());
  st = prepareProgramFolder(dir / "file/home", dir / "seed");
  EXPECT_EQ(st.status, ProgramFolderState::Missing);
  // No seed: the folder starts empty and usable.
  st = prepareProgramFolder(dir / "empty", dir / "no-seed");
  EXPECT_EQ(st.status, ProgramFolderState::Ready);
  EXPECT_FALSE(st.seeded);
}
