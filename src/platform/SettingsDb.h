#pragma once
// The per-user settings database: the store behind the program's registry section.
//
// One SQLite file per user, shared by every running instance. Names (application,
// section, key) are the program's CP932 bytes, matched byte for byte except that the
// ASCII letters A-Z and a-z are the same letter; the bytes of a double-byte character
// are never folded. Values are kept byte for byte. Nothing is cached, so a value
// written by one running instance is what the next read of another instance sees, and
// every write is one transaction of its own.
//
// Another instance holding the store for a moment is not a failure: every call waits
// for it, a bounded time, before it gives up.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace zano {

// Makes SQLite's file calls go through SysFile.h's, once for the process; every opener
// of a database calls it first.
void SqliteThroughSysFile();

class SettingsDb {
 public:
  SettingsDb() = default;
  ~SettingsDb();
  SettingsDb(const SettingsDb&) = delete;
  SettingsDb& operator=(const SettingsDb&) = delete;

  // Opens (or creates) the database. A file that SQLite cannot use is moved aside
  // under a name ending in ".damaged-<time>" and a new one is started; notice() then
  // says what happened, for the caller to show. False only when no store can be had.
  // The file, and a folder made for it, are the user's alone.
  bool open(const std::filesystem::path& file);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  // What the store last had to say to the user (UTF-8): set by open() when it could not
  // open the store as it was, and by a write that failed. Empty when all was well.
  const std::string& notice() const { return notice_; }
  const std::filesystem::path& file() const { return file_; }

  // Names and values are the program's CP932 text.
  // Nothing for an absent key. `failed` (when given) tells an absent key from a store
  // that could not be read (held by another instance past the wait, or gone), which
  // says nothing about the key.
  std::optional<std::string> get(const std::string& app, const std::string& section,
                                 const std::string& key, bool* failed = nullptr) const;
  // Writes return false when the change is not in the store.
  bool put(const std::string& app, const std::string& section, const std::string& key,
           const std::string& value);
  // Removing what is not there succeeds.
  bool remove(const std::string& app, const std::string& section, const std::string& key);
  bool removeSection(const std::string& app, const std::string& section);
  // Every key of a section with its value, in the order they were first written; a key
  // is spelt as it was when first written.
  std::vector<std::pair<std::string, std::string>> all(const std::string& app,
                                                       const std::string& section) const;

  // The default place: <user config folder>/zano/settings.db.
  static std::filesystem::path defaultFile();

 private:
  enum class State { Good, Damaged, Unavailable };
  bool openFile();
  State check();
  bool wrote(bool ok);
  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  std::string notice_;
};

}  // namespace zano
