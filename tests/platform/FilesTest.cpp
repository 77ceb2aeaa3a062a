/*
 * Saves files and fills program folders from a seed on the real file system, then reads names,
 * bytes and modes back to see what a failure, a kill or a refusal leaves. The save tests call
 * replaceFile and PendingFile, each run in both temporary-file modes through a process-wide switch
 * that the fixture sets and puts back. The seeding tests compare whole folder trees held as maps
 * of path to bytes. Work that must be killed or starved of disk space runs in a forked child, so
 * the test process keeps its own limits and lives on to look at the result.
 */
#include "AtomicFile.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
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
    // The marker is matched against the relative path, so just the one at the top is left out.
    // kSeedingMarker is not left out: if seeding forgets to remove it, the trees differ.
    const std::string rel = e.path().lexically_relative(dir).string();
    // Indexing alone adds the folder with empty bytes, so a missing empty folder counts as a
    // difference too.
    if (e.is_directory()) tree[rel + "/"];
    else if (e.path().filename() != ".keep" && rel != kSeededMarker) tree[rel] = readFile(e.path());
  }
  return tree;
}

// The paths where two trees differ, so that a failure names them instead of printing
// megabytes.
std::vector<std::string> differences(const Tree& a, const Tree& b) {
  std::vector<std::string> out;
  // This pass finds paths that b lacks or holds with other bytes; the next adds those that b alone
  // has. A path whose bytes differ is therefore listed once.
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
    // Sizes run from 50 to at most 2049 bytes: i = 54 gives 50 + 1998 = 2048, i = 55 gives 50 + 35
    // = 85. The first byte shifts with i, so neighbouring files differ in content as well.
    for (int j = 0; j < 50 + i * 37 % 2000; ++j) bytes += static_cast<char>('0' + (i + j) % 64);
    writeFile(seed / ("D" + std::to_string(i % 12)) / ("F" + std::to_string(i) + ".DEF"), bytes);
  }
  for (int i = 0; i < 3; ++i) {
    std::string bytes(1 << 20, '\0');
    // Bytes depend on both position and file: at j = 8 the first file holds 56 >> 3 = 7 and the
    // second 64 >> 3 = 8. A megabyte each gives a kill time to land in the middle of a copy.
    for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<char>((j * (i + 7)) >> 3);
    writeFile(seed / "BIG" / ("B" + std::to_string(i) + ".DAT"), bytes);
  }
  // treeOf skips the .keep file, so what the comparison sees of this is the folder entry "EMPTY/".
  writeFile(seed / "EMPTY/.keep", "");
}

// Starts a process that prepares `home`; kills it after `killAfter` microseconds unless
// that is negative.
void prepareInChild(const fs::path& home, const fs::path& seed, long killAfter) {
  const pid_t pid = ::fork();
  // ASSERT_GE returns from the function on failure, which is why this helper has to return void.
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child leaves by _exit, so it neither runs the parent's exit handlers nor flushes output
    // buffers copied by the fork.
    prepareProgramFolder(home, seed);
    ::_exit(0);
  }
  // SIGKILL cannot be caught, so the child gets no chance to tidy up. If it has already ended, the
  // signal does nothing, and its pid cannot pass to another process before waitpid collects it.
  if (killAfter >= 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(killAfter));
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace

// Covers the plain save: a shorter text must not leave the tail of the longer old one, the folder
// must hold one entry afterwards, and a missing parent folder makes the save fail instead of being
// created.
TEST(ReplaceFile, ReplacesWholeAndLeavesNoTemporaryBehind) {
  TempDir dir;
  writeFile(dir / "ZANO-WIN.DEF", "old content that is longer");
  ASSERT_TRUE(replaceFile(dir / "ZANO-WIN.DEF", "new"));
  EXPECT_EQ(readFile(dir / "ZANO-WIN.DEF"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  EXPECT_FALSE(replaceFile(dir / "no-such-folder/x", "y"));
}

namespace {

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator gives names in no set order; sorting lets them be compared with literal
  // lists.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives the permission bits with set-id and sticky bits, without the file type. A failed stat
// gives 0, the same as a file with no permissions.
mode_t modeOf(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs `body` in a child whose files may not grow past `limit` bytes: the disk is full.
bool WithFileLimit(rlim_t limit, const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Growing past the limit raises SIGXFSZ, which would end the child. Ignored, it lets the write
    // fail with an error, as the code under test would see on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit is lowered as well, and an ordinary process cannot raise it again; this is
    // one reason the body runs in a child.
    const struct rlimit rl { limit, limit };
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(body() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit status 1 stands for true here, the reverse of the shell's habit. A child ended by a
  // signal counts as false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// A pid that names no process: one that has ended.
pid_t endedPid() {
  // The waitpid matters: an ended child that has not been collected still holds its pid and would
  // look like an existing process.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// Sets the umask for a scope and puts the old one back. The umask belongs to the whole process, so
// files made by helpers inside the scope are affected too.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// Every save test runs both ways: nameless where the file system has it (true), and
// through the named temporary of file systems that do not.
class SaveWay : public ::testing::TestWithParam<bool> {
 protected:
  // setNamelessTemporaries returns the former setting; TearDown hands it back, so tests outside
  // this fixture are not left in the mode of the last run.
  void SetUp() override { previous_ = setNamelessTemporaries(GetParam()); }
  void TearDown() override { setNamelessTemporaries(previous_); }
  TempDir dir;

 private:
  bool previous_ = true;
};

}  // namespace

// The name function makes the two runs show up as Named (false) and Nameless (true) instead of by
// index.
INSTANTIATE_TEST_SUITE_P(, SaveWay, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Nameless" : "Named"; });

// Follows one pending file through being dropped and through being committed, looking at the
// folder between the steps. The target's name may appear at commit and no sooner.
TEST_P(SaveWay, TheFileIsNamedOnlyOnceWhole) {
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  {
    // The inner scope ends without a commit, so the destructor has to discard the half-written
    // file before the folder is looked at again.
    PendingFile file;
    ASSERT_TRUE(file.open(folder, "A.DEF", 0666));
    ASSERT_TRUE(file.write("half"));
    // Without a name the folder looks empty even while data is being written; with one, just the
    // temporary's own name shows and A.DEF does not.
    EXPECT_EQ(namesIn(dir.path()),
              GetParam() ? std::vector<std::string>{} : std::vector<std::string>{saveTempName("A.DEF")});
  }
  EXPECT_TRUE(namesIn(dir.path()).empty());  // thrown away uncommitted
  PendingFile file;
  ASSERT_TRUE(file.open(folder, "A.DEF", 0666));
  ASSERT_TRUE(file.write("whole"));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"A.DEF"});
  EXPECT_EQ(readFile(dir / "A.DEF"), "whole");
  ::close(folder);
}

// A target that cannot be replaced is refused before anything is written.
TEST_P(SaveWay, UnwritableTargetsAreRefusedAndKept) {
  // Renaming over a file needs write permission on the folder, not on the file, so the kernel
  // alone would let the read-only targets be replaced. The refusal has to come from a look at the
  // target itself.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"a folder in its place", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"read-only for everybody",
       [](const fs::path& p) {
         // The text goes in first, since the permissions set next would stop the owner from
         // writing it.
         writeFile(p, "kept");
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
      {"read-only, executable",
       [](const fs::path& p) {
         writeFile(p, "kept");
         fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir here;
    const fs::path target = here / "ZANO-WIN.DEF";
    c.make(target);
    // Names and mode are taken before the attempts, so a leftover temporary or a changed mode
    // shows in either access mode.
    const auto before = namesIn(here.path());
    const mode_t mode = modeOf(target);
    EXPECT_FALSE(replaceFile(target, "new"));
    EXPECT_FALSE(replaceFile(target, "new", FileAccess::OwnerOnly));
    EXPECT_EQ(namesIn(here.path()), before);
    EXPECT_EQ(modeOf(target), mode);
    if (fs::is_regular_file(target)) {
      EXPECT_EQ(readFile(target), "kept");
    }
  }
}

TEST_P(SaveWay, AFullDiskLeavesTheOldFileAndNoTemporary) {
  const std::string old(100, 'o');
  writeFile(dir / "AUTO.MAC", old);
  // The old 100 bytes were written without a limit. In the child the 200 new bytes pass the limit
  // of 50 and the save fails; with 1000 the same call fits. The fork carries the fixture's
  // temporary-file mode over.
  EXPECT_FALSE(WithFileLimit(50, [&] { return replaceFile(dir / "AUTO.MAC", std::string(200, 'n')); }));
  EXPECT_EQ(readFile(dir / "AUTO.MAC"), old);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"AUTO.MAC"});
  // The same save with room for it goes through.
  EXPECT_TRUE(WithFileLimit(1000, [&] { return replaceFile(dir / "AUTO.MAC", std::string(200, 'n')); }));
  EXPECT_EQ(readFile(dir / "AUTO.MAC"), std::string(200, 'n'));
}

// A new file gets 0666 less the umask: 022 gives 0644, 077 gives 0600 and 002 gives 0664. An
// existing file keeps its mode whatever the umask, so 0664 under 077 stays 0664. OwnerOnly gives
// 0600 even where the old file was 0644 and the umask 000.
TEST_P(SaveWay, TheFileKeepsItsModeAndSecretsStayTheOwners) {
  const struct {
    mode_t umask;
    std::optional<mode_t> old;  // none: a new file
    FileAccess access;
    mode_t after;
  } cases[] = {
      {022, std::nullopt, FileAccess::Kept, 0644},
      {077, std::nullopt, FileAccess::Kept, 0600},
      {002, std::nullopt, FileAccess::Kept, 0664},
      {022, 0640, FileAccess::Kept, 0640},
      {077, 0664, FileAccess::Kept, 0664},
      {077, 0200, FileAccess::Kept, 0200},
      {022, std::nullopt, FileAccess::OwnerOnly, 0600},
      {000, 0644, FileAccess::OwnerOnly, 0600},
      {077, 0600, FileAccess::OwnerOnly, 0600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << " old " << c.old.value_or(0));
    const fs::path file = dir / "PASS0000.DEF";
    // The cases share one path, so the previous file goes first; removing a file that is not there
    // does no harm to the first case.
    fs::remove(file);
    if (c.old) {
      writeFile(file, "old");
      // chmod sets the exact mode, which creation under the umask then in force might not give.
      ASSERT_EQ(::chmod(file.c_str(), *c.old), 0);
    }
    // The mask comes after the old file is prepared, so it acts on the save being tested and not
    // on the setup.
    const ScopedUmask mask(c.umask);
    ASSERT_TRUE(replaceFile(file, "new", c.access));
    EXPECT_EQ(modeOf(file), c.after);
    EXPECT_EQ(readFile(file), "new");
  }
}

TEST(SaveLeftovers, OnlyTemporariesOfEndedProcessesAreRemoved) {
  TempDir dir;
  const std::string ended = std::to_string(endedPid());
  const std::string self = std::to_string(::getpid());
  // The first two names go. The others stay because their process still runs (this one, and pid
  // 1), the digits are missing or followed by more text, or nothing stands before the mark.
  for (const std::string& name : std::vector<std::string>{
           "A.DEF.~zano" + ended, "12345678.DAT.~zano" + ended, "B.DEF.~zano" + self, "C.DEF.~zano1", "A.DEF",
        "D.DEF.~zano", "E.DEF.~zano12x", "F.DEF.~zano" + ended + ".BAK", "~zano" + ended + ".TXT"})
    writeFile(dir / name, "x");
  // A folder stays even though its name matches in full.
  fs::create_directories(dir / ("FOLDER.~zano" + ended));
  writeFile(dir / "SUB" / ("G.DEF.~zano" + ended), "below");
  EXPECT_EQ(removeSaveLeftovers(dir.path()), 2);
  // The list is in byte order, in which "~" comes after the letters, so the name starting with it
  // is last.
  EXPECT_EQ(namesIn(dir.path()),
            (std::vector<std::string>{"A.DEF", "B.DEF.~zano" + self, "C.DEF.~zano1", "D.DEF.~zano",
                                      "E.DEF.~zano12x", "F.DEF.~zano" + ended + ".BAK",
                                      "FOLDER.~zano" + ended, "SUB", "~zano" + ended + ".TXT"}));
  EXPECT_TRUE(fs::exists(dir / "SUB" / ("G.DEF.~zano" + ended)));  // one folder, not the tree
  EXPECT_EQ(removeSaveLeftovers(dir / "no-such-folder"), 0);
}

TEST(ProgramFolder, NewFolderIsSeededAndUsedFolderIsNot) {
  TempDir dir;
  writeFile(dir / "seed/ZANO-WIN.DEF", "seed");
  writeFile(dir / "seed/DATA/INIT/INIT0000.DEF", "init");
  fs::create_directories(dir / "seed/HOST/DATA");

  // The home folder does not exist yet, so this call has to create it as well as fill it, the
  // empty HOST/DATA included.
  ProgramFolderState st = prepareProgramFolder(dir / "home", dir / "seed");
  EXPECT_EQ(st.status, ProgramFolderState::Ready);
  EXPECT_TRUE(st.seeded);
  EXPECT_TRUE(st.message.empty());
  EXPECT_EQ(readFile(dir / "home/DATA/INIT/INIT0000.DEF"), "init");
  EXPECT_TRUE(fs::is_directory(dir / "home/HOST/DATA"));

  // A folder in use is left as the user has it.
  writeFile(dir / "home/ZANO-WIN.DEF", "mine");
  // A deleted seed file must not come back at the next start, since that would undo the user's own
  // choice.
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
  // No folder can be made below a regular file, so creation itself fails here, where the case
  // above finds a file in the folder's place.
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
  // The unbroken run also goes through a child, so its time covers the same work as the killed
  // runs and serves as their upper limit.
  prepareInChild(dir / "whole", seed, -1);
  const long whole = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count());
  EXPECT_EQ(differences(treeOf(dir / "whole"), wanted), std::vector<std::string>{});

  const unsigned rngSeed = std::random_device{}();
  // The random seed appears with a failure, so the same series of kill times can be drawn again.
  SCOPED_TRACE("random seed " + std::to_string(rngSeed));
  std::mt19937 rng(rngSeed);
  // Both ends are included: 0 may stop the child before it has made anything, while a late kill
  // may find it done.
  std::uniform_int_distribution<long> when(0, whole);
  for (int round = 0; round < 20; ++round) {
    const fs::path home = dir / ("home" + std::to_string(round));
    const long killAfter = when(rng);
    prepareInChild(home, seed, killAfter);
    // Whether this call seeds is left unchecked, because a child that finished before the kill
    // leaves nothing to do. What counts is that either way the tree is whole and marked.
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
  // These are the first 8 of the seed file's 17 bytes, so the file reads as a copy cut short and
  // is to be completed. "mine" is not a beginning of the seed's text and is to be kept.
  writeFile(home / "DATA/A.DEF", "alpha al");
  writeFile(home / "DATA" / (std::string(kSeedPartPrefix) + "B.DEF.Ab12Cd"), "bravo");
  writeFile(home / (std::string(kSeedPartPrefix) + "ZANO-WIN.DEF.x9y8z7"), "seed");

  ProgramFolderState st = prepareProgramFolder(home, dir / "seed");
  EXPECT_EQ(st.status, ProgramFolderState::Ready);
  EXPECT_TRUE(st.seeded);
  EXPECT_TRUE(st.message.empty());
  EXPECT_TRUE(fs::exists(home / kSeededMarker));
  // Neither part file nor the seeding mark is listed, so the comparison also demands that they are
  // gone.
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
  // Again a beginning of the seed's text, but with the seeding finished it has to stay as it is.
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
  // "seed" is a beginning of "seed settings", as in a copy cut short. With no seeding mark in the
  // folder it must still be left alone, and so must the missing C.DEF.
  writeFile(home / "ZANO-WIN.DEF", "seed");
  writeFile(home / "DATA/A.DEF", "mine");
  const Tree before = treeOf(home);

  const ProgramFolderState st = prepareProgramFolder(home, dir / "seed");
  EXPECT_EQ(st.status, ProgramFolderState::Ready);
  EXPECT_FALSE(st.seeded);
  EXPECT_TRUE(st.message.empty());
  EXPECT_EQ(differences(treeOf(home), before), std::vector<std::string>{});
  // No mark is added to such a folder either.
  EXPECT_FALSE(fs::exists(home / kSeededMarker));
}
