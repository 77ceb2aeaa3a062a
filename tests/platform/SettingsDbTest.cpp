#include "SettingsDb.h"
#include "TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace fs = std::filesystem;
using namespace zano;
using zano::test::TempDir;

namespace {

// Runs `work` in a child process, which passes out the number of its failures as its
// exit code; `waitFor` returns it (-1 when the child did not end normally). The child
// touches only the store, never the test framework.
pid_t spawn(const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(std::min(work(), 100));
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

unsigned modeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0xFFFF;
}

}  // namespace

TEST(SettingsDb, TwoConnectionsSeeEachOthersWritesAtOnce) {
  TempDir dir;
  SettingsDb a, b;
  ASSERT_TRUE(a.open(dir / "settings.db"));
  ASSERT_TRUE(b.open(dir / "settings.db"));
  EXPECT_TRUE(a.notice().empty());

  ASSERT_TRUE(a.put("ZANO", "Testing", "FormGrph.Top", "120"));
  EXPECT_EQ(b.get("ZANO", "Testing", "FormGrph.Top"), "120");
  // Names are matched whatever their letter case.
  EXPECT_EQ(b.get("zano", "TESTING", "formgrph.top"), "120");
  ASSERT_TRUE(b.put("zano", "testing", "FORMGRPH.TOP", "240"));
  EXPECT_EQ(a.get("ZANO", "Testing", "FormGrph.Top"), "240");

  ASSERT_TRUE(b.remove("ZANO", "Testing", "formgrph.TOP"));
  EXPECT_EQ(a.get("ZANO", "Testing", "FormGrph.Top"), std::nullopt);
  EXPECT_TRUE(a.remove("ZANO", "Testing", "never-there"));
}

TEST(SettingsDb, KeepsValuesByteForByteAndListsASection) {
  TempDir dir;
  SettingsDb db;
  ASSERT_TRUE(db.open(dir / "s.db"));
  const std::string cp932 = "\x83\x5C\x95\x5C\x87\x40";  // ソ表①
  ASSERT_TRUE(db.put("ZANO", "Testing", "Name", cp932));
  ASSERT_TRUE(db.put("ZANO", "Testing", "Empty", ""));
  ASSERT_TRUE(db.put("ZANO", "Other", "X", "1"));
  EXPECT_EQ(db.get("ZANO", "Testing", "Name"), cp932);
  EXPECT_EQ(db.get("ZANO", "Testing", "Empty"), "");

  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(db.all("ZANO", "Testing"), (Pairs{{"Name", cp932}, {"Empty", ""}}));
  EXPECT_TRUE(db.all("ZANO", "Nothing").empty());
  ASSERT_TRUE(db.removeSection("zano", "testing"));
  EXPECT_TRUE(db.all("ZANO", "Testing").empty());
  EXPECT_EQ(db.get("ZANO", "Other", "X"), "1");

  // Values outlive the connection.
  db.close();
  SettingsDb again;
  ASSERT_TRUE(again.open(dir / "s.db"));
  EXPECT_EQ(again.get("ZANO", "Other", "X"), "1");
}

TEST(SettingsDb, DamagedFileIsMovedAsideAndANewStoreStarted) {
  TempDir dir;
  zano::test::writeFile(dir / "cfg/settings.db", std::string(4096, '\x5A') + "not a database");
  SettingsDb db;
  ASSERT_TRUE(db.open(dir / "cfg/settings.db"));
  EXPECT_FALSE(db.notice().empty());
  EXPECT_TRUE(db.put("ZANO", "Testing", "K", "v"));
  EXPECT_EQ(db.get("ZANO", "Testing", "K"), "v");

  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir / "cfg"))
    if (e.path().filename().string().starts_with("settings.db.damaged-")) ++aside;
  EXPECT_EQ(aside, 1);
}

TEST(SettingsDb, NoStoreWhereNoFileCanBeMade) {
  TempDir dir;
  zano::test::writeFile(dir / "file", "x");
  SettingsDb db;
  EXPECT_FALSE(db.open(dir / "file/settings.db"));
  EXPECT_FALSE(db.notice().empty());
  EXPECT_EQ(db.get("ZANO", "Testing", "K"), std::nullopt);
  EXPECT_FALSE(db.put("ZANO", "Testing", "K", "v"));
}

// An instance that starts while another writes all the time gets its store, and reads
// what the writer last committed, never a failure.
TEST(SettingsDb, OpensAndReadsWhileAnotherProcessWritesWithoutPause) {
  TempDir dir;
  const fs::path file = dir / "settings.db";
  int ready[2], stop[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t writer = spawn([&] {
    ::close(ready[0]);
    ::close(stop[1]);
    ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
    SettingsDb db;
    if (!db.open(file)) return 100;
    int failed = db.put("ZANO", "Testing", "Counter", "0") ? 0 : 1;
    [[maybe_unused]] auto w = ::write(ready[1], "x", 1);
    char b;
    // Until the reader closes its end of the pipe.
    for (long n = 1; ::read(stop[0], &b, 1) != 0; ++n)
      if (!db.put("ZANO", "Testing", "Counter", std::to_string(n))) ++failed;
    return failed;
  });
  ::close(ready[1]);
  ::close(stop[0]);
  char b;
  if (::read(ready[0], &b, 1) != 1) {  // the writer could not start
    ::close(stop[1]);
    FAIL() << "writer ended with " << waitFor(writer);
  }

  int failedOpens = 0, badReads = 0;
  long last = 0;
  for (int i = 0; i < 200; ++i) {
    SettingsDb db;
    if (!db.open(file) || !db.notice().empty()) {
      ++failedOpens;
      continue;
    }
    const auto v = db.get("ZANO", "Testing", "Counter");
    const bool number = v && !v->empty() && v->find_first_not_of("0123456789") == std::string::npos;
    if (!number || std::stol(*v) < last) ++badReads;
    else last = std::stol(*v);
  }
  ::close(stop[1]);
  EXPECT_EQ(failedOpens, 0);
  EXPECT_EQ(badReads, 0);
  EXPECT_EQ(waitFor(writer), 0);
}

// Writers that contend for the store all get their writes in.
TEST(SettingsDb, EveryWriteOfSeveralWritersIsKept) {
  TempDir dir;
  const fs::path file = dir / "settings.db";
  constexpr int kWriters = 4, kKeys = 200;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.push_back(spawn([&, w] {
      ::close(go[1]);
      SettingsDb db;
      if (!db.open(file)) return 100;
      char b;
      [[maybe_unused]] auto r = ::read(go[0], &b, 1);  // all start together
      int failed = 0;
      for (int k = 0; k < kKeys; ++k)
        if (!db.put("ZANO", "Testing", "W" + std::to_string(w) + "." + std::to_string(k), std::to_string(k)))
          ++failed;
      return failed;
    }));
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : writers) EXPECT_EQ(waitFor(pid), 0);

  SettingsDb db;
  ASSERT_TRUE(db.open(file));
  int missing = 0;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k)
      if (db.get("ZANO", "Testing", "W" + std::to_string(w) + "." + std::to_string(k)) != std::to_string(k))
        ++missing;
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(db.all("ZANO", "Testing").size(), std::size_t{kWriters * kKeys});
}

// It holds the remembered-login token: no one else may read the store, its side files
// or the folder made for it, whatever the umask.
TEST(SettingsDb, IsReadableByTheUserAlone) {
  TempDir dir;
  const fs::path file = dir / "cfg/settings.db";
  const mode_t was = ::umask(0);
  SettingsDb db;
  const bool opened = db.open(file);
  ::umask(was);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(db.put("ZANO", "Testing", "Open.Code", "token"));
  EXPECT_EQ(modeOf(dir / "cfg"), 0700u);
  for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"})
    EXPECT_EQ(modeOf(dir / "cfg" / name), 0600u) << name;

  // A store made readable by others before is closed to them when opened.
  db.close();
  fs::remove(dir / "cfg/settings.db-wal");
  fs::remove(dir / "cfg/settings.db-shm");
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  ASSERT_TRUE(db.open(file));
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(db.get("ZANO", "Testing", "Open.Code"), "token");
}

// Names are the same when they differ in the case of ASCII letters only. The bytes of
// a double-byte character are never folded, nor are characters Unicode would merge.
TEST(SettingsDb, KeysDifferingBeyondAsciiLetterCaseStayApart) {
  const struct {
    std::string first, second;
    bool same;
  } cases[] = {
      {"ABC", "abc", true},
      {"MenuFileList(0)", "MENUFILELIST(0)", true},
      {"\x83\x41", "\x83\x61", false},                    // ア, ャ: trail bytes 'A' and 'a'
      {"Zano\x83\x41.Top", "ZANO\x83\x41.top", true},     // letters around a double-byte character
      {"\x83\x41" "B", "\x83\x41" "b", true},
      {"\x87\x90", "\x81\xE0", false},                    // ≒ of the NEC row and of JIS
      {"\x85\x40", "\x85\x41", false},                    // no CP932 characters at all
      {"\xB1", "\xD1", false},                            // ｱ, ﾑ: single-byte kana
      {"K\x83", "k\x83", true},                           // a lead byte at the end
  };
  for (const auto& c : cases) {
    TempDir dir;
    SettingsDb db;
    ASSERT_TRUE(db.open(dir / "s.db"));
    ASSERT_TRUE(db.put("ZANO", "Testing", c.first, "1"));
    ASSERT_TRUE(db.put("ZANO", "Testing", c.second, "2"));
    EXPECT_EQ(db.get("ZANO", "Testing", c.first), c.same ? "2" : "1") << c.first;
    EXPECT_EQ(db.get("ZANO", "Testing", c.second), "2") << c.second;
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const Pairs want = c.same ? Pairs{{c.first, "2"}} : Pairs{{c.first, "1"}, {c.second, "2"}};
    EXPECT_EQ(db.all("ZANO", "Testing"), want) << c.first;
  }
}

// A store written before names were kept as CP932 bytes (UTF-8 text compared with
// NOCASE) opens with every key found, in its order.
TEST(SettingsDb, OpensAStoreOfTheEarlierLayout) {
  TempDir dir;
  const fs::path file = dir / "settings.db";
  const std::string title = "\x8B\xE0\x81\x40\x93\xFA\x8C\x6F";  // 金　日経
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE settings (app TEXT NOT NULL COLLATE NOCASE, section TEXT NOT NULL COLLATE NOCASE,"
        " key TEXT NOT NULL COLLATE NOCASE, value BLOB NOT NULL, PRIMARY KEY (app, section, key));"
        "INSERT INTO settings VALUES ('ZANO', 'Testing', 'MenuFileList(0)', CAST(x'" +
        std::string("8BE0814093FA8C6F") +
        "' AS BLOB));"
        "INSERT INTO settings VALUES ('ZANO', 'Testing', '日経.Top', CAST('120' AS BLOB));"
        "INSERT INTO settings VALUES ('ZANO', 'Other', 'X', CAST('1' AS BLOB));";
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
  SettingsDb db;
  ASSERT_TRUE(db.open(file));
  EXPECT_TRUE(db.notice().empty());
  const std::string nikkeiTop = "\x93\xFA\x8C\x6F.Top";
  EXPECT_EQ(db.get("zano", "TESTING", "menufilelist(0)"), title);
  EXPECT_EQ(db.get("ZANO", "Testing", "\x93\xFA\x8C\x6F.TOP"), "120");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(db.all("ZANO", "Testing"), (Pairs{{"MenuFileList(0)", title}, {nikkeiTop, "120"}}));
  EXPECT_EQ(db.get("ZANO", "Other", "x"), "1");
  ASSERT_TRUE(db.put("ZANO", "Testing", "MENUFILELIST(0)", "new"));
  EXPECT_EQ(db.all("ZANO", "Testing").size(), 2u);

  // The next open finds the work done.
  db.close();
  ASSERT_TRUE(db.open(file));
  EXPECT_EQ(db.get("ZANO", "Testing", "MenuFileList(0)"), "new");
}
