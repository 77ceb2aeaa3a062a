// The monthly market-news databases and the item keys.
#include "news/InfoStore.h"

#include "Cp932.h"
#include "NativePath.h"
#include "SettingsDb.h"
#include "program/InfoRead.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>

namespace zano {

namespace {

std::string RightTrim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool Digits(const std::string& text, std::size_t from, std::size_t n) {
  for (std::size_t i = from; i < from + n; ++i)
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

std::string Column(sqlite3_stmt* st, int col) {
  const unsigned char* text = sqlite3_column_text(st, col);
  if (!text) return {};
  return utf8ToCp932(reinterpret_cast<const char*>(text));
}

// The sDATE of a key: its day at 00:00 and its last two digits as the seconds.
std::string DateOfKey(const std::string& key) {
  return key.substr(0, 4) + "-" + key.substr(4, 2) + "-" + key.substr(6, 2) + " 00:00:" + key.substr(10, 2);
}

}  // namespace

std::string InfoKeyOfDate(const std::string& d) {
  // "YYYY-MM-DD HH:MM:SS"
  if (d.size() < 19 || !Digits(d, 0, 4) || d[4] != '-' || !Digits(d, 5, 2) || d[7] != '-' || !Digits(d, 8, 2) ||
      !Digits(d, 17, 2))
    return {};
  return d.substr(0, 4) + d.substr(5, 2) + d.substr(8, 2) + ".0" + d.substr(17, 2);
}

std::vector<std::string> InfoDataLines(const std::string& data) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  // The text after the last line end is part of the item too.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool IsInfoKey(const std::string& key) {
  return key.size() == 12 && Digits(key, 0, 8) && key[8] == '.' && Digits(key, 9, 3);
}

std::string InfoDatabaseFind(const std::string& yymm) {
  if (yymm.size() != 4 || !Digits(yymm, 0, 4)) return {};
  const std::string file = "INFO" + yymm + ".MDB";
  if (FileExists(Env().InfoDir + file)) return Env().InfoDir + file;
  if (!Env().CdRoot.empty() && FileExists(Env().CdRoot + "ZANO\\HOST\\INFO\\" + file))
    return Env().CdRoot + "ZANO\\HOST\\INFO\\" + file;
  return {};
}

InfoDatabase::~InfoDatabase() { Close(); }

namespace {

// A news database comes from outside (a CD, a download), and its schema can make a
// plain query run for ever: every statement gets this much time before it is stopped.
constexpr auto kQueryTime = std::chrono::seconds(3);

int StopLateQuery(void* deadline) {
  return std::chrono::steady_clock::now() > *static_cast<std::chrono::steady_clock::time_point*>(deadline) ? 1 : 0;
}

}  // namespace

void InfoDatabase::Arm() const { deadline_ = std::chrono::steady_clock::now() + kQueryTime; }

bool InfoDatabase::Open(const std::string& name) {
  Close();
  const std::string path = nativePath(name).string();
  SqliteThroughSysFile();
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    Close();
    return false;
  }
  // The file's schema is not trusted: no function of it runs with side effects, and
  // nothing can alter the file through the connection.
  int on = 0;
  bool ok = sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, &on) == SQLITE_OK && on == 1 &&
            sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &on) == SQLITE_OK && on == 0;
  sqlite3_progress_handler(db_, 1000, StopLateQuery, &deadline_);
  // A file of another kind opens without complaint; the first statement finds it out. INFO
  // must be a table: a view, whatever it computes, is refused.
  sqlite3_stmt* st = nullptr;
  Arm();
  ok = ok && sqlite3_prepare_v2(db_, "SELECT type FROM sqlite_schema WHERE name = 'INFO' COLLATE NOCASE", -1, &st,
                                nullptr) == SQLITE_OK;
  bool table = false, other = false;
  while (ok) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
      ok = rc == SQLITE_DONE;
      break;
    }
    const unsigned char* type = sqlite3_column_text(st, 0);
    if (type && std::string(reinterpret_cast<const char*>(type)) == "table") table = true;
    else other = true;
  }
  sqlite3_finalize(st);
  st = nullptr;
  ok = ok && table && !other;
  Arm();
  ok = ok && sqlite3_prepare_v2(db_, "SELECT sCODE, sDATE, sHEAD, sDATA FROM INFO LIMIT 0", -1, &st, nullptr) ==
                 SQLITE_OK;
  sqlite3_finalize(st);
  if (!ok) {
    Close();
    return false;
  }
  name_ = name;
  return true;
}

void InfoDatabase::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  name_.clear();
}

bool InfoDatabase::Item(const std::string& code, const std::string& key, InfoRow& row) const {
  const std::string c = RightTrim(code);
  if (!db_ || !IsPlainCode(c) || !IsInfoKey(key)) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT sDATE, sHEAD, sDATA FROM INFO WHERE sCODE = ? AND sDATE = ?", -1, &st,
                         nullptr) != SQLITE_OK)
    return false;
  const std::string date = DateOfKey(key);
  sqlite3_bind_text(st, 1, c.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, date.c_str(), -1, SQLITE_TRANSIENT);
  bool found = false;
  Arm();
  if (sqlite3_step(st) == SQLITE_ROW) {
    found = true;
    row.key = key;
    row.head = Column(st, 1);
    row.data = Column(st, 2);
  }
  sqlite3_finalize(st);
  return found;
}

std::vector<InfoRow> InfoDatabase::Month(const std::string& code, const std::string& last) const {
  std::vector<InfoRow> rows;
  const std::string c = RightTrim(code);
  if (!db_ || !IsPlainCode(c)) return rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT sDATE, sHEAD FROM INFO WHERE sCODE = ? AND sDATE <= ? ORDER BY sDATE DESC", -1,
                         &st, nullptr) != SQLITE_OK)
    return rows;
  sqlite3_bind_text(st, 1, c.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, last.c_str(), -1, SQLITE_TRANSIENT);
  Arm();
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* date = sqlite3_column_text(st, 0);
    InfoRow row;
    row.key = InfoKeyOfDate(date ? reinterpret_cast<const char*>(date) : "");
    if (row.key.empty()) continue;
    row.head = Column(st, 1);
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  return rows;
}

InfoDatabase& InfoDatabaseShared() {
  static InfoDatabase db;
  return db;
}

void InfoDatabaseClose() { InfoDatabaseShared().Close(); }

void InfoStoreInstall() {
  SetInfoDatabaseReader([](const std::string& code, const std::string& key, InfoItem& item) {
    // A code or key of any other form is read from nowhere: it never reaches a query or
    // a path.
    if (!IsPlainCode(RightTrim(code)) || !IsInfoKey(key)) return true;
    const std::string name = InfoDatabaseFind(key.substr(2, 4));
    if (name.empty()) return false;
    InfoDatabase& db = InfoDatabaseShared();
    if (db.Name() != name && !db.Open(name)) return false;
    InfoRow row;
    if (db.Item(code, key, row)) {
      item.found = true;
      item.head = row.head;
      item.lines = InfoDataLines(row.data);
    }
    return true;
  });
}

}  // namespace zano
