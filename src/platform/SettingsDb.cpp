#include "SettingsDb.h"

#include "Cp932.h"
#include "SysFile.h"

#include <QDateTime>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zano {
namespace {

using Clock = std::chrono::steady_clock;

// How long one call waits, in all, for other instances to let go of the store. Their
// writes take milliseconds; this is for a burst of them, or a slow disk.
constexpr std::chrono::milliseconds kWaitLimit{10000};

// The layout of the file, kept in PRAGMA user_version. Layout 0 was the table
// `settings` with the names stored as UTF-8 text and compared with NOCASE: the trip
// through UTF-8 made different CP932 names one (bytes that are no CP932 character all
// became U+FFFD).
constexpr int kLayout = 1;

// The names are looked up by their folded form; `key` keeps the spelling of the first
// write for all().
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " app BLOB NOT NULL,"
    " section BLOB NOT NULL,"
    " folded BLOB NOT NULL,"
    " key BLOB NOT NULL,"
    " value BLOB NOT NULL,"
    " PRIMARY KEY (app, section, folded))";

// The form in which names are compared: ASCII capitals made small, every other byte as
// it is. A double-byte character is passed over whole, since its second byte may look
// like an ASCII letter (ア is 83 41, ャ is 83 61).
std::string folded(const std::string& name) {
  std::string out = name;
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto b = static_cast<unsigned char>(out[i]);
    if (isCp932Lead(b)) ++i;
    else if (b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b - 'A' + 'a');
  }
  return out;
}

// Another connection holds a lock this one needs, or is recovering the WAL of an
// instance that died: worth waiting for. Anything else is an answer.
bool busy(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs `attempt` until the store no longer turns it away as busy, or `until` has come.
// SQLite's busy handler does most of the waiting, but some refusals come back without
// it (BEGIN IMMEDIATE or a write losing the race to another writer's commit, a WAL
// being recovered, a lock only the same process could release); those are tried again
// here. An attempt must be safe to repeat after a busy refusal.
template <typename Attempt>
int patiently(sqlite3* db, Clock::time_point until, Attempt attempt) {
  for (int round = 0;; ++round) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    sqlite3_busy_timeout(db, static_cast<int>(std::max<decltype(left)>(0, left)));
    const int rc = attempt();
    if (!busy(rc) || Clock::now() >= until) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + round % 10));
  }
}

int exec(sqlite3* db, Clock::time_point until, const char* sql) {
  return patiently(db, until, [&] { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); });
}

// A prepared statement that finalizes itself.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql, Clock::time_point until = Clock::now() + kWaitLimit)
      : db_(db), until_(until) {
    // Preparing reads the schema, which a busy store may refuse too.
    if (db) rc_ = patiently(db, until, [&] { return sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); });
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return s_ != nullptr; }
  int rc() const { return rc_; }
  // A name, bound in the form it is compared in.
  void name(int i, const std::string& cp932) { bytes(i, folded(cp932)); }
  void bytes(int i, const std::string& bytes) {
    sqlite3_bind_blob(s_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  // The first step, which takes the locks; a statement refused as busy has done
  // nothing and keeps its bindings, so it is run again from the start.
  int step() {
    return rc_ = patiently(db_, until_, [&] {
             sqlite3_reset(s_);
             return sqlite3_step(s_);
           });
  }
  // The rows after the first.
  int next() { return rc_ = sqlite3_step(s_); }
  // Ready for new bindings.
  void reset() { sqlite3_reset(s_); }
  int columnInt(int i) const { return sqlite3_column_int(s_, i); }
  std::string columnText(int i) const {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return p ? std::string(p, sqlite3_column_bytes(s_, i)) : std::string();
  }
  std::string columnBlob(int i) const {
    auto p = static_cast<const char*>(sqlite3_column_blob(s_, i));
    return p ? std::string(p, sqlite3_column_bytes(s_, i)) : std::string();
  }

 private:
  sqlite3* db_;
  Clock::time_point until_;
  sqlite3_stmt* s_ = nullptr;
  int rc_ = SQLITE_MISUSE;
};

int readLayout(sqlite3* db, Clock::time_point until, int& layout) {
  Stmt s(db, "PRAGMA user_version", until);
  if (!s.ok()) return s.rc();
  if (s.step() != SQLITE_ROW) return s.rc();
  layout = s.columnInt(0);
  return SQLITE_OK;
}

// Layout 0 to 1, inside the caller's transaction. The names come back to the CP932
// they were made from; where two old names now fold alike, the first written stays.
int migrate(sqlite3* db, Clock::time_point until) {
  {
    Stmt old(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'", until);
    if (!old.ok()) return old.rc();
    const int rc = old.step();
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) return rc;
  }
  {
    Stmt from(db, "SELECT app, section, key, value FROM settings ORDER BY rowid", until);
    Stmt to(db,
            "INSERT INTO entries (app, section, folded, key, value) VALUES (?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT DO NOTHING",
            until);
    if (!from.ok()) return from.rc();
    if (!to.ok()) return to.rc();
    int rc = from.step();
    for (; rc == SQLITE_ROW; rc = from.next()) {
      const std::string key = utf8ToCp932(from.columnText(2));
      to.reset();
      to.name(1, utf8ToCp932(from.columnText(0)));
      to.name(2, utf8ToCp932(from.columnText(1)));
      to.name(3, key);
      to.bytes(4, key);
      to.bytes(5, from.columnBlob(3));
      if (to.step() != SQLITE_DONE) return to.rc();
    }
    if (rc != SQLITE_DONE) return rc;
  }
  return exec(db, until, "DROP TABLE settings");
}

// Brings the file to the current layout in one transaction: an instance opening the
// store at the same moment waits, then finds the work done.
int layOut(sqlite3* db, Clock::time_point until) {
  int rc = exec(db, until, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  int layout = 0;
  rc = readLayout(db, until, layout);
  if (rc == SQLITE_OK && layout < kLayout) {
    rc = exec(db, until, kSchema);
    if (rc == SQLITE_OK) rc = migrate(db, until);
    if (rc == SQLITE_OK) rc = exec(db, until, ("PRAGMA user_version = " + std::to_string(kLayout)).c_str());
  }
  // In rollback-journal mode the commit waits for readers to finish; a commit refused
  // as busy leaves the transaction open, so it can be tried again.
  if (rc == SQLITE_OK) rc = exec(db, until, "COMMIT");
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// Every folder the store makes for itself is the user's alone, like the file.
void makeFolder(const fs::path& dir) {
  std::error_code ec;
  if (dir.empty() || fs::exists(dir, ec)) return;
  if (dir.has_parent_path() && dir.parent_path() != dir) makeFolder(dir.parent_path());
  ::mkdir(dir.c_str(), 0700);
}

// The file is made here rather than by SQLite so that it never exists, not even for a
// moment, readable by others: it holds the remembered-login token. A store made before
// it was kept private is made so now. SQLite gives the -wal and -shm files the
// permissions of this one.
void makePrivate(const fs::path& file) {
  const int fd = sys::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;  // SQLite reports what is wrong with the place
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 &&
      st.st_uid == ::geteuid())
    ::fchmod(fd, st.st_mode & 0700);
  sys::close(fd);
}

// SQLite's own file calls on this system, routed through the program's (SysFile.h) so
// that the settings store meets the same faults as every other file the program keeps.
// Every open looks first (a FIFO in the store's place never holds the start); two of
// SQLite's opens are of what is no file, and are let through as such: the system's source
// of random bytes, and the folder of the store that it opens read-only to flush.
int sqliteOpen(const char* path, int flags, int mode) {
  if (std::strcmp(path, "/dev/urandom") == 0) return ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
  const int fd = sys::open(path, flags, static_cast<mode_t>(mode));
  if (fd < 0 && errno == EISDIR && (flags & (O_ACCMODE | O_CREAT)) == O_RDONLY)
    return sys::open(path, flags | O_DIRECTORY, static_cast<mode_t>(mode));
  return fd;
}
int sqliteClose(int fd) { return sys::close(fd); }
ssize_t sqliteRead(int fd, void* b, size_t n) { return sys::read(fd, b, n); }
ssize_t sqlitePread(int fd, void* b, size_t n, off_t at) { return sys::pread(fd, b, n, at); }
ssize_t sqliteWrite(int fd, const void* b, size_t n) { return sys::write(fd, b, n); }
ssize_t sqlitePwrite(int fd, const void* b, size_t n, off_t at) { return sys::pwrite(fd, b, n, at); }
int sqliteTruncate(int fd, off_t length) { return sys::ftruncate(fd, length); }

}  // namespace

void SqliteThroughSysFile() {
  static const bool once = [] {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || !vfs->xSetSystemCall) return false;
    const std::pair<const char*, sqlite3_syscall_ptr> calls[] = {
        {"open", reinterpret_cast<sqlite3_syscall_ptr>(sqliteOpen)},
        {"close", reinterpret_cast<sqlite3_syscall_ptr>(sqliteClose)},
        {"read", reinterpret_cast<sqlite3_syscall_ptr>(sqliteRead)},
        {"pread", reinterpret_cast<sqlite3_syscall_ptr>(sqlitePread)},
        {"pread64", reinterpret_cast<sqlite3_syscall_ptr>(sqlitePread)},
        {"write", reinterpret_cast<sqlite3_syscall_ptr>(sqliteWrite)},
        {"pwrite", reinterpret_cast<sqlite3_syscall_ptr>(sqlitePwrite)},
        {"pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(sqlitePwrite)},
        {"ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(sqliteTruncate)},
    };
    // A call this SQLite does not make is refused by name, which is no failure.
    for (const auto& [name, call] : calls) vfs->xSetSystemCall(vfs, name, call);
    return true;
  }();
  (void)once;
}

SettingsDb::~SettingsDb() { close(); }

void SettingsDb::close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

fs::path SettingsDb::defaultFile() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return fs::path(dir.toStdString()) / "zano" / "settings.db";
}

bool SettingsDb::openFile() {
  close();
  makePrivate(file_);
  SqliteThroughSysFile();
  int rc = sqlite3_open_v2(file_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    close();
    return false;
  }
  return true;
}

// A file that is not a database, or whose pages are damaged, shows itself here. A
// store that is only busy (another instance holds a long lock) is not damaged and
// must never be moved aside.
SettingsDb::State SettingsDb::check() {
  auto judge = [](int rc) {
    int primary = rc & 0xFF;
    return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? State::Damaged
                                                                    : State::Unavailable;
  };
  const auto until = Clock::now() + kWaitLimit;
  // In WAL mode a reader never waits for a writer, nor a writer for readers; the mode
  // is kept in the file, so this changes something only on the first open. Where the
  // file system cannot share the WAL index, SQLite stays in its journal mode, which
  // works too.
  int rc = exec(db_, until, "PRAGMA journal_mode = WAL");
  if (rc != SQLITE_OK) return judge(rc);
  int layout = 0;
  rc = readLayout(db_, until, layout);
  if (rc != SQLITE_OK) return judge(rc);
  if (layout < kLayout) {
    rc = layOut(db_, until);
    if (rc != SQLITE_OK) return judge(rc);
  }
  Stmt check(db_, "PRAGMA quick_check", until);
  if (!check.ok()) return judge(check.rc());
  rc = check.step();
  if (rc != SQLITE_ROW) return judge(rc);
  return check.columnText(0) == "ok" ? State::Good : State::Damaged;
}

bool SettingsDb::open(const fs::path& file) {
  notice_.clear();
  file_ = file;
  std::error_code ec;
  if (file_.has_parent_path()) makeFolder(file_.parent_path());
  State state = openFile() ? check() : State::Unavailable;
  if (state == State::Good) return true;
  close();

  if (state == State::Unavailable || !fs::exists(file_, ec)) {
    notice_ = "設定データベース " + file_.string() + " を開けません。設定は保存されません。";
    return false;
  }
  const std::string stamp =
      QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
  fs::path aside = file_;
  aside += ".damaged-" + stamp;
  sys::rename(file_, aside, ec);
  for (const char* extra : {"-journal", "-wal", "-shm"}) {
    fs::path p = file_;
    p += extra;
    sys::remove(p, ec);
  }
  if (openFile() && check() == State::Good) {
    notice_ = "設定データベースが壊れていたため " + aside.string() +
              " に移し、新しく作り直しました。ウィンドウの位置などの設定は初期値に戻ります。";
    return true;
  }
  close();
  notice_ = "設定データベース " + file_.string() + " が壊れていて、作り直せません。設定は保存されません。";
  return false;
}

// A write that failed with the store open is something the user must hear of: the
// setting, or a command to another instance, is lost.
bool SettingsDb::wrote(bool ok) {
  if (!ok && db_)
    notice_ = "設定データベース " + file_.string() + " に書き込めませんでした。変更した設定は保存されていません。";
  return ok;
}

std::optional<std::string> SettingsDb::get(const std::string& app, const std::string& section,
                                           const std::string& key, bool* failed) const {
  if (failed) *failed = true;
  Stmt s(db_, "SELECT value FROM entries WHERE app = ?1 AND section = ?2 AND folded = ?3");
  if (!s.ok()) return std::nullopt;
  s.name(1, app);
  s.name(2, section);
  s.name(3, key);
  const int rc = s.step();
  if (failed) *failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
  if (rc != SQLITE_ROW) return std::nullopt;
  return s.columnBlob(0);
}

bool SettingsDb::put(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) {
  Stmt s(db_,
         "INSERT INTO entries (app, section, folded, key, value) VALUES (?1, ?2, ?3, ?4, ?5) "
         "ON CONFLICT (app, section, folded) DO UPDATE SET value = excluded.value");
  if (!s.ok()) return wrote(false);
  s.name(1, app);
  s.name(2, section);
  s.name(3, key);
  s.bytes(4, key);
  s.bytes(5, value);
  return wrote(s.step() == SQLITE_DONE);
}

bool SettingsDb::remove(const std::string& app, const std::string& section, const std::string& key) {
  Stmt s(db_, "DELETE FROM entries WHERE app = ?1 AND section = ?2 AND folded = ?3");
  if (!s.ok()) return wrote(false);
  s.name(1, app);
  s.name(2, section);
  s.name(3, key);
  return wrote(s.step() == SQLITE_DONE);
}

bool SettingsDb::removeSection(const std::string& app, const std::string& section) {
  Stmt s(db_, "DELETE FROM entries WHERE app = ?1 AND section = ?2");
  if (!s.ok()) return wrote(false);
  s.name(1, app);
  s.name(2, section);
  return wrote(s.step() == SQLITE_DONE);
}

std::vector<std::pair<std::string, std::string>> SettingsDb::all(const std::string& app,
                                                                 const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> out;
  Stmt s(db_, "SELECT key, value FROM entries WHERE app = ?1 AND section = ?2 ORDER BY rowid");
  if (!s.ok()) return out;
  s.name(1, app);
  s.name(2, section);
  for (int rc = s.step(); rc == SQLITE_ROW; rc = s.next())
    out.emplace_back(s.columnBlob(0), s.columnBlob(1));
  return out;
}

}  // namespace zano
