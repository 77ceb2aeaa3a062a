#include "SettingsDb.h"

#include "Cp932.h"

#include <QDateTime>
#include <QStandardPaths>
#include <sqlite3.h>
#include <system_error>

namespace fs = std::filesystem;

namespace zano {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " app TEXT NOT NULL COLLATE NOCASE,"
    " section TEXT NOT NULL COLLATE NOCASE,"
    " key TEXT NOT NULL COLLATE NOCASE,"
    " value BLOB NOT NULL,"
    " PRIMARY KEY (app, section, key))";

// A prepared statement that finalizes itself.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &s_, nullptr);
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return s_ != nullptr; }
  void text(int i, const std::string& cp932) {
    std::string u = cp932ToUtf8(cp932);
    sqlite3_bind_text(s_, i, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
  }
  void blob(int i, const std::string& bytes) {
    sqlite3_bind_blob(s_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  int step() { return sqlite3_step(s_); }
  std::string columnText(int i) const {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return utf8ToCp932(p ? std::string_view(p, sqlite3_column_bytes(s_, i)) : std::string_view());
  }
  std::string columnBlob(int i) const {
    auto p = static_cast<const char*>(sqlite3_column_blob(s_, i));
    return p ? std::string(p, sqlite3_column_bytes(s_, i)) : std::string();
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

}  // namespace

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
  int rc = sqlite3_open_v2(file_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    close();
    return false;
  }
  sqlite3_busy_timeout(db_, 5000);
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
  int rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return judge(rc);
  Stmt check(db_, "PRAGMA quick_check");
  if (!check.ok()) return judge(sqlite3_errcode(db_));
  rc = check.step();
  if (rc != SQLITE_ROW) return judge(rc);
  return check.columnText(0) == "ok" ? State::Good : State::Damaged;
}

bool SettingsDb::open(const fs::path& file) {
  notice_.clear();
  file_ = file;
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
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
  fs::rename(file_, aside, ec);
  for (const char* extra : {"-journal", "-wal", "-shm"}) {
    fs::path p = file_;
    p += extra;
    fs::remove(p, ec);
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

std::optional<std::string> SettingsDb::get(const std::string& app, const std::string& section,
                                           const std::string& key) const {
  Stmt s(db_, "SELECT value FROM settings WHERE app = ?1 AND section = ?2 AND key = ?3");
  if (!s.ok()) return std::nullopt;
  s.text(1, app);
  s.text(2, section);
  s.text(3, key);
  if (s.step() != SQLITE_ROW) return std::nullopt;
  return s.columnBlob(0);
}

bool SettingsDb::put(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) {
  Stmt s(db_,
         "INSERT INTO settings (app, section, key, value) VALUES (?1, ?2, ?3, ?4) "
         "ON CONFLICT (app, section, key) DO UPDATE SET value = excluded.value");
  if (!s.ok()) return false;
  s.text(1, app);
  s.text(2, section);
  s.text(3, key);
  s.blob(4, value);
  return s.step() == SQLITE_DONE;
}

bool SettingsDb::remove(const std::string& app, const std::string& section, const std::string& key) {
  Stmt s(db_, "DELETE FROM settings WHERE app = ?1 AND section = ?2 AND key = ?3");
  if (!s.ok()) return false;
  s.text(1, app);
  s.text(2, section);
  s.text(3, key);
  return s.step() == SQLITE_DONE;
}

bool SettingsDb::removeSection(const std::string& app, const std::string& section) {
  Stmt s(db_, "DELETE FROM settings WHERE app = ?1 AND section = ?2");
  if (!s.ok()) return false;
  s.text(1, app);
  s.text(2, section);
  return s.step() == SQLITE_DONE;
}

std::vector<std::pair<std::string, std::string>> SettingsDb::all(const std::string& app,
                                                                 const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> out;
  Stmt s(db_, "SELECT key, value FROM settings WHERE app = ?1 AND section = ?2 ORDER BY rowid");
  if (!s.ok()) return out;
  s.text(1, app);
  s.text(2, section);
  while (s.step() == SQLITE_ROW) out.emplace_back(s.columnText(0), s.columnBlob(1));
  return out;
}

}  // namespace zano
