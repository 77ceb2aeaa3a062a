/*
 * Runs the DOS-style file helpers against real files: each test that touches the disk builds its
 * own temporary folder, passes in patterns or paths spelt with backslashes in code page 932, and
 * checks the outcome through native paths. The sys helper makes the crossing from one spelling to
 * the other. Zone, working folder and process starter belong to the whole process, so tests change
 * them through scoped objects or put them back by hand. Japanese names matter here because some of
 * their characters carry the backslash byte 0x5C as second byte.
 */
#include "text/FileUtils.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "Seams.h"
#include "TestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;
using zano::test::ScopedCurrentDir;
using zano::test::ScopedTimeZone;
using zano::test::TempDir;
using zano::test::writeFile;

namespace {

std::string sys(const fs::path& p) { return systemName(p); }

// Keeps the order of the list, so comparing the result with a vector checks the sorting as well as
// the content.
std::vector<std::string> namesOf(const std::vector<DirEntry>& list) {
  std::vector<std::string> names;
  for (const DirEntry& e : list) names.push_back(e.name);
  return names;
}

// UTC seconds of a calendar time, independent of TZ.
std::time_t utcOf(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm {};
  // tm counts years from 1900 and months from 0: December 2006 is stored as 106 and 11.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return ::timegm(&tm);
}

// A failed ASSERT here leaves only this helper, and the calling test runs on. The nanoseconds are
// zero, so later comparisons with whole seconds are exact.
void setTimes(const fs::path& file, std::time_t atime, std::time_t mtime) {
  const struct timespec ts[2] = {{atime, 0}, {mtime, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), ts, 0), 0);
}

}  // namespace

// ---- Files and folders ----------------------------------------------------------------

TEST(FileUtils, DirListKeepsEveryMatch) {
  TempDir dir;
  // The zero padding makes name order the same as number order, so the first and last entries can
  // be named below.
  for (int i = 1; i <= 600; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.DBF", i);
    writeFile(dir / name, "x");
  }
  // Two entries that must not be counted: a file with another extension, and a folder whose name
  // does match but which attribute 0 leaves out.
  writeFile(dir / "OTHER.TXT", "x");
  fs::create_directory(dir / "SUB.DBF");

  // The pattern is in lower case and the files in upper case, so the count of 600 also shows that
  // matching ignores letter case.
  const auto list = DirList(0, sys(dir.path()) + "\\*.dbf");
  ASSERT_EQ(list.size(), 600u);
  EXPECT_EQ(list.front().name, "000001.DBF");
  EXPECT_EQ(list.back().name, "000600.DBF");
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                             [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; }));
}

TEST(FileUtils, DirListEntryFields) {
  TempDir dir;
  ScopedTimeZone tokyo("Asia/Tokyo");
  writeFile(dir / "BIG.DAT", "");
  fs::resize_file(dir / "BIG.DAT", 5'000'000'000ULL);  // sparse; needs a 64-bit size
  writeFile(dir / "RO.DAT", "abc");
  fs::permissions(dir / "RO.DAT", fs::perms::owner_read | fs::perms::group_read);
  // Must follow the resize, which itself sets the write time to now. Tokyo is nine hours ahead of
  // UTC, so 20:05:09 on 31 December becomes 05:05:09 the next day, and the date has to roll over
  // into 2007.
  setTimes(dir / "BIG.DAT", 0, utcOf(2006, 12, 31, 20, 5, 9));  // 2007/01/01 05:05:09 in Japan

  const auto list = DirList(0, sys(dir.path()) + "\\*.*");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "BIG.DAT");
  EXPECT_EQ(list[0].size, 5'000'000'000LL);
  EXPECT_EQ(list[0].date, "07/01/01");
  EXPECT_EQ(list[0].time, "05:05:09");
  EXPECT_EQ(list[0].attrs, AttrArchive);
  EXPECT_EQ(list[1].name, "RO.DAT");
  EXPECT_EQ(list[1].size, 3);
  EXPECT_EQ(list[1].attrs, AttrArchive | AttrReadOnly);
}

TEST(FileUtils, FolderAttributeListsOnlyFoldersWithDotEntries) {
  TempDir dir;
  fs::create_directories(dir / "HOST" / "1500");
  fs::create_directories(dir / "HOST" / "ABC.D");
  writeFile(dir / "HOST" / "PP11DATE.DBF", "x");
  const std::string host = sys(dir / "HOST");

  // The folder bit alone leaves out PP11DATE.DBF. The pattern "*.*" also takes 1500, a name
  // without a dot, and the two dot entries come first, with dashes in place of date and time.
  const auto folders = DirList(AttrFolder, host + "\\*.*");
  EXPECT_EQ(namesOf(folders), (std::vector<std::string>{".", "..", "1500", "ABC.D"}));
  for (const DirEntry& e : folders) EXPECT_EQ(e.attrs & AttrFolder, AttrFolder) << e.name;
  EXPECT_EQ(folders[0].date, "--------");
  EXPECT_EQ(folders[0].time, "--------");
  EXPECT_EQ(folders[1].date, "--------");
  EXPECT_EQ(folders[1].time, "--------");

  // Folders and files together when more bits are given; files alone without 16.
  EXPECT_EQ(namesOf(DirList(AttrFolder | AttrReadOnly, host + "\\*")),
            (std::vector<std::string>{".", "..", "1500", "ABC.D", "PP11DATE.DBF"}));
  EXPECT_EQ(namesOf(DirList(0, host + "\\*.*")), (std::vector<std::string>{"PP11DATE.DBF"}));
  // A folder named exactly, in another letter case, is found as it is spelt on disk.
  EXPECT_EQ(namesOf(DirList(AttrFolder, sys(dir.path()) + "\\host")),
            (std::vector<std::string>{"HOST"}));
  // A missing folder gives an empty list, the same answer as a folder without matches.
  EXPECT_TRUE(DirList(AttrFolder, sys(dir.path()) + "\\MISSING\\*.*").empty());
}

TEST(FileUtils, FileMatchFindsTheFirstOrdinaryFileInAnyLetterCase) {
  TempDir dir;
  writeFile(dir / "DATA0002.DAT", "x");
  writeFile(dir / "data0001.dat", "x");
  fs::create_directory(dir / "DATA0000.DAT");  // a folder never matches
  writeFile(dir / "価格表.TXT", "x");
  const std::string root = sys(dir.path()) + "\\";

  struct Case { std::string pattern, want; };
  const Case cases[] = {
      {root + "DATA????.DAT", "data0001.dat"},
      {root + "Data0002.dat", "DATA0002.DAT"},
      {root + "DATA0000.DAT", ""},
      {root + "*.DBF", ""},
      {root + "NOWHERE\\*.*", ""},
      {root + "*.txt", "価格表.TXT"_sj},
      {root + "価格?.*"_sj, "価格表.TXT"_sj},
  };
  for (const Case& c : cases) EXPECT_EQ(FileMatch(c.pattern), c.want) << c.pattern;
}

TEST(FileUtils, KillFileDeletesMatchingFilesOnly) {
  TempDir dir;
  const fs::path so = dir / "ソース";  // the folder's name holds a 0x5C trail byte
  writeFile(so / "a.dbf", "x");
  writeFile(so / "B.DBF", "x");
  writeFile(so / "C.TXT", "x");
  fs::create_directory(so / "D.DBF");
  const std::string folder = sys(so) + "\\";

  // The upper-case pattern must also remove a.dbf, while D.DBF matches by name but stays because
  // it is a folder.
  KillFile(folder + "*.DBF");
  EXPECT_FALSE(fs::exists(so / "a.dbf"));
  EXPECT_FALSE(fs::exists(so / "B.DBF"));
  EXPECT_TRUE(fs::exists(so / "C.TXT"));
  EXPECT_TRUE(fs::is_directory(so / "D.DBF"));

  KillFile(folder + "*.DBF");  // none left: nothing happens
  KillFile(sys(dir.path()) + "\\NOWHERE\\*.DBF");
  EXPECT_TRUE(fs::exists(so / "C.TXT"));
}

TEST(FileUtils, PathCheckLooksAtEveryFolderLevel) {
  TempDir dir;
  fs::create_directories(dir / "DATA" / "HOST");
  writeFile(dir / "DATA" / "FILE", "x");
  const std::string root = sys(dir.path());

  // Whatever follows the last backslash counts as the file and is not looked up; only the folders
  // before it must exist. A bare name has no folder to check and gives 0.
  struct Case { std::string path; int want; };
  const Case cases[] = {
      {root + "\\DATA\\HOST\\A.DBF", 0},   // the file itself need not exist
      {root + "\\data\\host\\A.DBF", 0},   // letter case does not matter
      {root + "\\DATA\\HOST\\", 0},
      {root + "\\DATA\\X\\A.DBF", PathNotFound},  // second level missing, first there
      {root + "\\DATA\\X\\Y\\A.DBF", PathNotFound},
      {root + "\\DATA\\FILE\\A.DBF", PathNotFound},  // a file is not a folder
      {"A.DBF", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PathCheck(c.path), c.want) << c.path;

  // Relative paths are checked from the working folder, so the same tree is now reached without
  // its root.
  ScopedCurrentDir here(dir.path());
  EXPECT_EQ(PathCheck("DATA\\HOST\\A.DBF"), 0);
  EXPECT_EQ(PathCheck("DATA\\NONE\\A.DBF"), PathNotFound);
}

// A price file is stamped through the file held open: the local moment by the zone's
// rules, the access time kept.
TEST(FileUtils, AWriteTimeIsTheLocalMomentByTheZoneRules) {
  TempDir dir;
  const fs::path file = dir / "A.DBF";
  writeFile(file, "x");
  const std::time_t atime = utcOf(2001, 2, 3, 4, 5, 6);

  // Berlin is two hours ahead of UTC in July and one in January, so the same 12:30:45 must give
  // 10:30:45 and 11:30:45 UTC. A single fixed offset would fail one of the two rows.
  struct Case { const char* zone; const char* date; const char* time; std::time_t want; };
  const Case cases[] = {
      {"Asia/Tokyo", "2007/01/01", "05:00:00", utcOf(2006, 12, 31, 20, 0, 0)},
      {"Europe/Berlin", "2007/07/15", "12:30:45", utcOf(2007, 7, 15, 10, 30, 45)},  // summer
      {"Europe/Berlin", "2007/01/15", "12:30:45", utcOf(2007, 1, 15, 11, 30, 45)},  // winter
  };
  for (const Case& c : cases) {
    // The zone has to be in force before LocalWriteTime turns the local text into a moment.
    ScopedTimeZone zone(c.zone);
    // Resets both times for each row: a write time of 0 cannot pass for the wanted stamp, and the
    // old access time shows whether stamping disturbs it.
    setTimes(file, atime, 0);
    std::timespec when {};
    ASSERT_TRUE(LocalWriteTime(c.date, c.time, when));
    RecordFile held;
    ASSERT_TRUE(held.open(file, RecordFile::Mode::ReadWrite, 1));
    ASSERT_TRUE(held.setWriteTime(when));
    // Closed before the stat, so the check sees the time that remains after closing, not one that
    // closing might still replace.
    ASSERT_TRUE(held.close());
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, c.want) << c.zone << " " << c.date << " " << c.time;
    EXPECT_EQ(st.st_atime, atime) << "the access time stays";
  }

  // A date that is not a date gives no moment.
  std::timespec when {};
  EXPECT_FALSE(LocalWriteTime("2007/xx/01", "05:00:00", when));
  EXPECT_FALSE(LocalWriteTime("2007/01/01", "05:0x:00", when));
}

TEST(FileUtils, CurDirOfNamesTheCurrentFolder) {
  TempDir dir;
  ScopedCurrentDir here(dir.path());
  EXPECT_EQ(CurDrive(), "");
  const std::string cur = CurDirOf(CurDrive());
  // Stops the test here when the text is empty, as back() on an empty string is undefined.
  ASSERT_FALSE(cur.empty());
  EXPECT_EQ(cur.back(), '\\');
  EXPECT_EQ(nativePath(cur + "X.DBF"), fs::current_path() / "X.DBF");
}

// ---- Processes and waiting ------------------------------------------------------------

TEST(FileUtilsProcess, ShellMinPassesArgumentsWithoutAShell) {
  TempDir dir;
  writeFile(dir / "ソフト" / "TOOL.EXE", "x");
  std::vector<ProcessRequest> started;
  // Records each request instead of starting a program. The lambda holds a reference to the local
  // vector, so it must not stay installed after this test.
  ProcessStarter old = setProcessStarter([&](const ProcessRequest& r) {
    started.push_back(r);
    return false;  // a failure to start is passed over
  });
  // The lower-case tool.exe has to come out as TOOL.EXE, the spelling on disk. The text with the
  // semicolon must arrive as one argument, and the code page 932 bytes of 日本 as Unicode.
  ShellMin(sys(dir / "ソフト") + "\\tool.exe", {"a b", "x; rm -rf ~", "日本"_sj});
  {
    ScopedCurrentDir here(dir / "ソフト");
    ShellMin("TOOL.EXE");
  }
  // Put back before the first ASSERT, which could leave the test early with the recorder still
  // installed.
  setProcessStarter(old);

  ASSERT_EQ(started.size(), 2u);
  const QString tool = QString::fromStdString((dir / "ソフト" / "TOOL.EXE").string());
  EXPECT_EQ(started[0].program, tool);
  EXPECT_EQ(started[0].arguments, (QStringList{"a b", "x; rm -rf ~", QString::fromUtf8("日本")}));
  EXPECT_EQ(started[1].program, tool) << "a local program wins over one on PATH";
  EXPECT_TRUE(started[1].arguments.isEmpty());
}

TEST(FileUtilsProcess, WaitSecondsLetsEventsRun) {
  bool ran = false;
  // A zero-delay timer fires only once an event loop runs, so the flag can turn true only if the
  // wait handles events.
  QTimer::singleShot(0, [&] { ran = true; });
  WaitSeconds(1);
  EXPECT_TRUE(ran);
}

TEST(FileUtils, PlainFileNamesNameOneFileOfTheirFolder) {
  // A second byte in code page 932 lies in 0x40 to 0x7E or 0x80 to 0xFC. The slash, 0x2F, is
  // outside that range, so after a stray 0x81 it still separates; the backslash, 0x5C, is inside
  // and becomes part of the character.
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"ZANO-QRV.DEF", true}, {"ソ.DEF"_sj, true},  // the trail byte 0x5C is no separator
      {"", false},           {".", false},          {"..", false},      {"A\\B.DEF", false},
      {"A/B.DEF", false},    {"C:B.DEF", false},    {"*.DEF", false},   {"A?.DEF", false},
      {"A\x01.DEF", false},  {"A|B", false},
      // Checked as the system name they become: a lead byte whose next byte makes no
      // character hides nothing behind it.
      {"\x81/B.DEF", false}, {"\x81/..", false},  {"\x81\\B.DEF", true},  // 0x815C is a character
      {"A.DE\x81", false},   {"ｿﾞﾉ.DEF"_sj, true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << cp932ToUtf8(c.name);
}
