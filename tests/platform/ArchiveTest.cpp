#include "Archive.h"
#include "AtomicFile.h"
#include "TestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace zano;
using zano::test::readFile;
using zano::test::lhaMake;
using zano::test::TempDir;
using zano::test::writeFile;

namespace {

std::uint16_t crc16(std::string_view bytes) {
  std::uint16_t crc = 0;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
  }
  return crc;
}

void le(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One stored (-lh0-) entry with a level-2 header from a Unix system, carrying a file
// mode: lha cannot be made to store a symbolic link, so this one is made by hand.
std::string level2Entry(const std::string& name, const std::string& data, std::uint16_t mode) {
  std::string h(2, '\0');
  h += "-lh0-";
  le(h, static_cast<std::uint32_t>(data.size()), 4);
  le(h, static_cast<std::uint32_t>(data.size()), 4);
  le(h, 0x60000000u, 4);
  h += '\x20';
  h += '\x02';
  le(h, crc16(data), 2);
  h += 'U';
  le(h, 5, 2);  // header CRC extension
  const std::size_t crcAt = h.size() + 1;
  h += std::string(3, '\0');
  le(h, static_cast<std::uint32_t>(3 + name.size()), 2);  // file name extension
  h += '\x01';
  h += name;
  le(h, 5, 2);  // Unix mode extension
  h += '\x50';
  le(h, mode, 2);
  le(h, 0, 2);
  h[0] = static_cast<char>(h.size() & 0xFF);
  h[1] = static_cast<char>(h.size() >> 8);
  const std::uint16_t crc = crc16(h);
  h[crcAt] = static_cast<char>(crc & 0xFF);
  h[crcAt + 1] = static_cast<char>(crc >> 8);
  return h + data;
}

// One stored entry with a level-0 header as MS-DOS and Windows archivers write them:
// the name in CP932 with "\" between its parts.
std::string level0Entry(const std::string& name, const std::string& data) {
  std::string body = "-lh0-";
  le(body, static_cast<std::uint32_t>(data.size()), 4);
  le(body, static_cast<std::uint32_t>(data.size()), 4);
  le(body, 0x3C210000u, 4);  // 2010-01-01 as a DOS date
  body += '\x20';
  body += '\x00';
  body += static_cast<char>(name.size());
  body += name;
  le(body, crc16(data), 2);
  unsigned sum = 0;
  for (unsigned char b : body) sum += b;
  return std::string(1, static_cast<char>(body.size())) + static_cast<char>(sum & 0xFF) + body + data;
}

std::vector<std::string> filesBelow(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.push_back(fs::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(Archive, UnpacksNestedFilesIntoTheFolderMatchingExistingCase) {
  TempDir dir;
  std::string big;
  for (int i = 0; i < 5000; ++i) big += "2007/01/05,PP11,  1234,  1250,  1220,  1240\r\n";
  writeFile(dir / "src/DATA/INIT/MENU0000.DEF", big);  // compressed, not stored
  writeFile(dir / "src/README.TXT", "new\r\n");
  lhaMake(dir / "src", dir / "ZANO_001.LZH", {"DATA/INIT/MENU0000.DEF", "README.TXT"});

  std::vector<ArchiveEntryInfo> entries;
  ASSERT_EQ(archiveList(dir / "ZANO_001.LZH", entries), ArchiveOk);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "DATA/INIT/MENU0000.DEF");
  EXPECT_EQ(entries[0].size, static_cast<std::int64_t>(big.size()));

  // The program folder already has "data" in other letters and an old README.TXT.
  writeFile(dir / "home/data/keep.txt", "k");
  writeFile(dir / "home/README.TXT", "old");
  std::string problem;
  ASSERT_EQ(archiveExtract(dir / "ZANO_001.LZH", dir / "home", &problem), ArchiveOk) << problem;
  EXPECT_EQ(readFile(dir / "home/data/INIT/MENU0000.DEF"), big);
  EXPECT_EQ(readFile(dir / "home/README.TXT"), "new\r\n");
  EXPECT_EQ(filesBelow(dir / "home"),
            (std::vector<std::string>{"README.TXT", "data", "data/INIT", "data/INIT/MENU0000.DEF",
                                      "data/keep.txt"}));
}

// "ソ" is 0x83 0x5C in CP932: its trail byte is no folder separator.
TEST(Archive, ReadsWindowsNamesInCp932) {
  TempDir dir;
  const std::string so = "\x83\x5C";
  writeFile(dir / "win.lzh", level0Entry("DATA\\" + so + ".DEF", "so") + level0Entry(so + "\\A.DEF", "a") +
                                 std::string(1, '\0'));
  std::vector<ArchiveEntryInfo> entries;
  ASSERT_EQ(archiveList(dir / "win.lzh", entries), ArchiveOk);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "DATA/ソ.DEF");
  EXPECT_EQ(entries[1].name, "ソ/A.DEF");
  fs::create_directories(dir / "home");
  ASSERT_EQ(archiveExtract(dir / "win.lzh", dir / "home"), ArchiveOk);
  EXPECT_EQ(readFile(dir / "home/DATA/ソ.DEF"), "so");
  EXPECT_EQ(readFile(dir / "home/ソ/A.DEF"), "a");
}

// The program folder is a native path: its own name may hold what CP932 cannot spell.
TEST(Archive, UnpacksIntoFoldersOfAnyName) {
  TempDir dir;
  writeFile(dir / "win.lzh", level0Entry("DATA\\INIT\\A.DEF", "a") + level0Entry("B.DEF", "b") + std::string(1, '\0'));
  for (const char* name : {"josé/zano", "düsseldorf/zano", "\xF0\x9F\x93\x88 charts/zano"}) {
    const fs::path home = dir / name;
    writeFile(home / "data/keep.txt", "k");
    std::string problem;
    ASSERT_EQ(archiveExtract(dir / "win.lzh", home, &problem), ArchiveOk) << name << ": " << problem;
    EXPECT_EQ(readFile(home / "data/INIT/A.DEF"), "a") << name;
    EXPECT_EQ(readFile(home / "B.DEF"), "b") << name;
  }
}

TEST(Archive, NamesThatLeaveTheFolderAreUnsafe) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"README.TXT", true},       {"DATA/INIT/A.DEF", true}, {"DATA\\INIT\\A.DEF", true},
      {"./A.DEF", true},          {"A..B.DEF", true},        {"../x", false},
      {"DATA/../../x", false},    {"DATA\\..\\..\\x", false}, {"/etc/passwd", false},
      {"\\WINDOWS\\x", false},    {"C:x", false},            {"c:\\x", false},
      {"", false},                {".", false},
  };
  for (const Case& c : cases) EXPECT_EQ(archiveNameSafe(c.name), c.safe) << c.name;
}

// An archive with one entry that could reach outside is refused as a whole: not even
// the harmless entries before it are written.
TEST(Archive, RefusesArchivesThatReachOutsideAndWritesNothing) {
  TempDir dir;
  writeFile(dir / "src/sub/GOOD.TXT", "good");
  writeFile(dir / "src/x", "evil");
  writeFile(dir / "src/C:x", "evil");
  lhaMake(dir / "src/sub", dir / "dotdot.lzh", {"GOOD.TXT", "../x"});
  lhaMake(dir / "src", dir / "absolute.lzh", {"sub/GOOD.TXT", (dir / "src/x").string()});
  lhaMake(dir / "src", dir / "drive.lzh", {"C:x"});
  writeFile(dir / "link.lzh", level2Entry("GOOD.TXT", "good", 0100644) +
                                  level2Entry("lnk|" + (dir / "outside").string(), "", 0120777) +
                                  std::string(1, '\0'));
  std::vector<ArchiveEntryInfo> entries;
  ASSERT_EQ(archiveList(dir / "link.lzh", entries), ArchiveOk);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[1].link);

  for (const char* archive : {"dotdot.lzh", "absolute.lzh", "drive.lzh", "link.lzh"}) {
    SCOPED_TRACE(archive);
    fs::create_directories(dir / "home/deep");
    std::string problem;
    EXPECT_EQ(archiveExtract(dir / archive, dir / "home/deep", &problem), ArchiveRefused);
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(fs::is_empty(dir / "home/deep"));
    EXPECT_FALSE(fs::exists(dir / "home/x"));
    EXPECT_FALSE(fs::exists(dir / "home/lnk"));
    EXPECT_FALSE(fs::exists(dir / "outside"));
    fs::remove_all(dir / "home");
  }
}

// A link already in the folder is never followed out of it.
TEST(Archive, DoesNotWriteThroughALinkInTheFolder) {
  TempDir dir;
  writeFile(dir / "src/DATA/A.DEF", "a");
  lhaMake(dir / "src", dir / "a.lzh", {"DATA/A.DEF"});
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "home/DATA");
  EXPECT_EQ(archiveExtract(dir / "a.lzh", dir / "home"), ArchiveWriteFailed);
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST(Archive, NotAnArchiveIsUnreadable) {
  TempDir dir;
  writeFile(dir / "ZANO_001.LZH", "this is no archive at all");
  std::vector<ArchiveEntryInfo> entries;
  EXPECT_EQ(archiveList(dir / "ZANO_001.LZH", entries), ArchiveUnreadable);
  EXPECT_EQ(archiveExtract(dir / "ZANO_001.LZH", dir.path()), ArchiveUnreadable);
  EXPECT_EQ(archiveExtract(dir / "missing.lzh", dir.path()), ArchiveUnreadable);
}

// A file whose end nothing else vouches for (a download ended by the server's close)
// reads back whole only with every entry and the archive's end mark.
TEST(Archive, ACheckedArchiveEndsWithItsEndMark) {
  const std::string one = level2Entry("A.TXT", "the first entry", 0100644);
  const std::string two = level2Entry("B.TXT", "the second entry", 0100644);
  const struct {
    const char* what;
    std::string bytes;
    int status;
  } cases[] = {
      {"whole", one + two + '\0', ArchiveOk},
      {"one entry, whole", one + '\0', ArchiveOk},
      {"cut before the end mark", one + two, ArchiveUnreadable},
      {"cut between two entries", one, ArchiveUnreadable},
      {"cut in an entry", one + two.substr(0, two.size() - 3), ArchiveUnreadable},
      {"cut in a header", one + two.substr(0, 10), ArchiveUnreadable},
      {"no entry", std::string(1, '\0'), ArchiveUnreadable},
  };
  TempDir dir;
  for (const auto& c : cases) {
    writeFile(dir / "D240610.LZH", c.bytes);
    EXPECT_EQ(archiveCheck(dir / "D240610.LZH"), c.status) << c.what;
  }
}

// What is wrong with a bad archive is said in Japanese, the failures of libarchive (whose
// texts are English) mapped to their meaning; a failure to open names the file.
TEST(Archive, ABadArchiveIsDescribedInJapanese) {
  TempDir dir;
  const std::string good = level0Entry("A.TXT", std::string(4000, 'n'));
  std::string damaged = good;
  damaged[200] = 'x';  // a byte of the stored data: its CRC no longer matches
  fs::create_directory(dir / "FOLDER.LZH");
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;  // none: the file is not written
    const char* reason;
    bool named;     // the problem begins with the archive's path
    bool inHeader;  // found by a listing too (a listing reads no data)
  };
  const Case cases[] = {
      {"text, not an archive", "TEXT.LZH", "this is no archive at all", "LZH 形式の書庫ではありません", true, true},
      {"an empty file", "EMPTY.LZH", "", "LZH 形式の書庫ではありません", true, true},
      {"cut inside the first header", "HEAD.LZH", good.substr(0, 24), "書庫が途中で切れています", false, true},
      {"cut inside the data", "DATA.LZH", good.substr(0, 100), "書庫が途中で切れています", false, false},
      {"data that fails its CRC", "CRC.LZH", damaged, "書庫のデータが壊れています（CRC が合いません）", false, false},
      {"a missing file", "MISSING.LZH", {}, "ファイルまたはフォルダがありません", true, true},
      {"a folder", "FOLDER.LZH", {}, "ファイルではなくフォルダです", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / c.file;
    if (!fs::exists(file) && std::string(c.file) != "MISSING.LZH") writeFile(file, c.bytes);
    std::vector<std::string> problems(1);
    fs::create_directories(dir / "out");
    EXPECT_EQ(archiveExtract(file, dir / "out", &problems[0]), ArchiveUnreadable);
    if (c.inHeader) {
      std::vector<ArchiveEntryInfo> entries;
      EXPECT_EQ(archiveList(file, entries, &problems.emplace_back()), ArchiveUnreadable);
    }
    for (const std::string& problem : problems) {
      EXPECT_TRUE(problem.ends_with(c.reason)) << problem;
      if (c.named) {
        EXPECT_TRUE(problem.starts_with(file.string() + ": ")) << problem;
      }
      // Nothing of the library's own words.
      for (const char* english : {"Unrecognized", "Truncated", "error", "Failed", "Error"})
        EXPECT_EQ(problem.find(english), std::string::npos) << problem;
    }
  }
}

// A file that does not fit on the disk leaves the one it would have replaced, and no
// temporary of its own, whichever way the file system lets it be written.
TEST(Archive, AFullDiskKeepsTheOldFileAndLeavesNoTemporary) {
  TempDir dir;
  writeFile(dir / "full.lzh", level0Entry("DATA\\A.DEF", std::string(4000, 'n')) + std::string(1, '\0'));
  writeFile(dir / "home/DATA/A.DEF", "old");
  for (bool nameless : {true, false}) {
    SCOPED_TRACE(nameless ? "nameless" : "named");
    const bool previous = setNamelessTemporaries(nameless);
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit rl { 1000, 1000 };
      ::setrlimit(RLIMIT_FSIZE, &rl);
      ::_exit(archiveExtract(dir / "full.lzh", dir / "home"));
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    setNamelessTemporaries(previous);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ArchiveWriteFailed);
    EXPECT_EQ(readFile(dir / "home/DATA/A.DEF"), "old");
    EXPECT_EQ(filesBelow(dir / "home"), (std::vector<std::string>{"DATA", "DATA/A.DEF"}));
  }
}
