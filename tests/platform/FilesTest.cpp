#include "AtomicFile.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace zano;
using zano::test::readFile;
using zano::test::TempDir;
using zano::test::writeFile;

namespace {

using Tree = std::map<std::string, std::string>;

// Every folder ("NAME/") and file (with its bytes) below `dir`, but the finished mark
// and the seed's placeholders.
Tree treeOf(const fs::path& dir) {
  Tree tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = e.path().lexically_relative(dir).string();
    if (e.is_directory()) tree[rel + "/"];
    else if (e.path().filename() != ".keep" && rel != kSeededMarker) tree[rel] = readFile(e.path());
  }
  return tree;
}

// The paths where two trees differ, so that a failure names them instead of printing
// megabytes.
std::vector<std::string> differences(const Tree& a, const Tree& b) {
  std::vector<std::string> out;
  for (const auto& [path, bytes] : a)
    if (auto it = b.find(path); it == b.end() || it->second != bytes) out.push_back(path);
  for (const auto& [path, bytes] : b)
    if (!a.count(path)) out.push_back(path);
  return out;
}

// A few hundred small files in a dozen folders, a few larger ones, an empty folder.
void makeSeed(const fs::path& seed) {
  for (int i = 0; i < 300; ++i) {
    std::string bytes;
    for (int j = 0; j < 50 + i * 37 % 2000; ++j) bytes += static_cast<char>('0' + (i + j) % 64);
    writeFile(seed / ("D" + std::to_string(i % 12)) / ("F" + std::to_string(i) + ".DEF"), bytes);
  }
  for (int i = 0; i < 3; ++i) {
    std::string bytes(1 << 20, '\0');
    for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<char>((j * (i + 7)) >> 3);
    writeFile(seed / "BIG" / ("B" + std::to_string(i) + ".DAT"), bytes);
  }
  writeFile(seed / "EMPTY/.keep", "");
}

// Starts a process that prepares `home`; kills it after `killAfter` microseconds unless
// that is negative.
void prepareInChild(const fs::path& home, const fs::path& seed, long killAfter) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    prepareProgramFolder(home, seed);
    ::_exit(0);
  }
  if (killAfter >= 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(killAfter));
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace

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

TEST(ProgramFolder, SeedingKilledAnywhereIsFinishedByTheNextStart) {
  TempDir dir;
  const fs::path seed = dir / "seed";
  makeSeed(seed);
  const Tree wanted = treeOf(seed);

  const auto start = std::chrono::steady_clock::now();
  prepareInChild(dir / "whole", seed, -1);
  const long whole = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count());
  EXPECT_EQ(differences(treeOf(dir / "whole"), wanted), std::vector<std::string>{});

  const unsigned rngSeed = std::random_device{}();
  SCOPED_TRACE("random seed " + std::to_string(rngSeed));
  std::mt19937 rng(rngSeed);
  std::uniform_int_distribution<long> when(0, whole);
  for (int round = 0; round < 20; ++round) {
    const fs::path home = dir / ("home" + std::to_string(round));
    const long killAfter = when(rng);
    prepareInChild(home, seed, killAfter);
    const ProgramFolderState st = prepareProgramFolder(home, seed);
    EXPECT_EQ(st.status, ProgramFolderState::Ready);
    EXPECT_TRUE(st.message.empty()) << st.message;
    EXPECT_TRUE(fs::exists(home / kSeededMarker));
    EXPECT_EQ(differences(treeOf(home), wanted), std::vector<std::string>{})
        << "killed after " << killAfter << " us of " << whole;
    fs::remove_all(home);
  }
}

TEST(ProgramFolder, StoppedSeedingIsFinishedAroundTheUsersFiles) {
  TempDir dir;
  writeFile(dir / "seed/ZANO-WIN.DEF", "seed settings");
  writeFile(dir / "seed/DATA/A.DEF", "alpha alpha alpha");
  writeFile(dir / "seed/DATA/B.DEF", "bravo bravo bravo");
  writeFile(dir / "seed/DATA/C.DEF", "charlie");
  writeFile(dir / "seed/HOST/DATA/.keep", "");
  // What a stop leaves: the mark, a copy cut short, copies on their way in, a copy not
  // begun; and a file the user has written since.
  const fs::path home = dir / "home";
  writeFile(home / kSeedingMarker, "");
  writeFile(home / "ZANO-WIN.DEF", "mine");
  writeFile(home / "DATA/A.DEF", "alpha al");
  writeFile(home / "DATA" / (std::string(kSeedPartPrefix) + "B.DEF.Ab12Cd"), "bravo");
  writeFile(home / (std::string(kSeedPartPrefix) + "ZANO-WIN.DEF.x9y8z7"), "seed");

  ProgramFolderState st = prepareProgramFolder(home, dir / "seed");
  EXPECT_EQ(st.status, ProgramFolderState::Ready);
  EXPECT_TRUE(st.seeded);
  EXPECT_TRUE(st.message.empty());
  EXPECT_TRUE(fs::exists(home / kSeededMarker));
  const Tree finished{{"DATA/", ""},
                      {"DATA/A.DEF", "alpha alpha alpha"},
                      {"DATA/B.DEF", "bravo bravo bravo"},
                      {"DATA/C.DEF", "charlie"},
                      {"HOST/", ""},
                      {"HOST/DATA/", ""},
                      {"ZANO-WIN.DEF", "mine"}};
  EXPECT_EQ(differences(treeOf(home), finished), std::vector<std::string>{});

  // Finished: from now on the folder is the user's.
  fs::remove(home / "DATA/C.DEF");
  writeFile(home / "DATA/A.DEF", "alpha");
  st = prepareProgramFolder(home, dir / "seed");
  EXPECT_FALSE(st.seeded);
  EXPECT_FALSE(fs::exists(home / "DATA/C.DEF"));
  EXPECT_EQ(readFile(home / "DATA/A.DEF"), "alpha");
}

TEST(ProgramFolder, FolderInUseFromBeforeTheMarksIsLeftAsItIs) {
  TempDir dir;
  writeFile(dir / "seed/ZANO-WIN.DEF", "seed settings");
  writeFile(dir / "seed/DATA/A.DEF", "alpha alpha");
  writeFile(dir / "seed/DATA/C.DEF", "charlie");
  const fs::path home = dir / "home";
  writeFile(home / "ZANO-WIN.DEF", "seed");
  writeFile(home / "DATA/A.DEF", "mine");
  const Tree before = treeOf(home);

  const ProgramFolderState st = prepareProgramFolder(home, dir / "seed");
  EXPECT_EQ(st.status, ProgramFolderState::Ready);
  EXPECT_FALSE(st.seeded);
  EXPECT_TRUE(st.message.empty());
  EXPECT_EQ(differences(treeOf(home), before), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(home / kSeededMarker));
}
