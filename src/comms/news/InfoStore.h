#pragma once
// The monthly market-news databases and the item keys of both kinds of news item.
//
// A month's news sit in "INFO" + yymm + ".MDB", looked for in InfoDir, else in
// "ZANO\HOST\INFO\" under the data CD's root. Each is a SQLite file holding one table
//   INFO (sCODE TEXT, sDATE TEXT "YYYY-MM-DD HH:MM:SS", sHEAD TEXT, sDATA TEXT)
// whose texts are UTF-8; an item's day is sDATE's day at 00:00 and its sequence within
// the day the seconds, so the items of a day sort by sequence. sDATA holds the item's
// lines, each ended by CR LF. The program only reads these files: they are opened
// read-only, and asked only with bound parameters. A file that is not such a database
// counts as no database.
//
// Item keys are 12 characters, "yyyymmdd.nnn": a database item's "yyyymmdd.0ss" from
// sDATE, a text file's its own name (InfoDir + code + "\" + key, written by the host-log
// converter). Characters 3 to 6 of a key are the yymm of its month's database.
#include <chrono>
#include <string>
#include <vector>

struct sqlite3;

namespace zano {

struct InfoItem;

// One record of the table INFO, its texts taken to CP932.
struct InfoRow {
  std::string key;   // "yyyymmdd.0ss"
  std::string head;  // sHEAD
  std::string data;  // sDATA
};

// The key of an sDATE "YYYY-MM-DD HH:MM:SS"; empty when the text is not such a time.
std::string InfoKeyOfDate(const std::string& sdate);
// The lines of an sDATA: split at its CR LF (a bare CR or LF also ends a line), the text
// after the last line end kept as the last line.
std::vector<std::string> InfoDataLines(const std::string& data);
// True for a key "yyyymmdd.nnn" of digits.
bool IsInfoKey(const std::string& key);

// The month's database (system name) for yymm (4 digits): InfoDir first, then the CD;
// empty when neither has the file.
std::string InfoDatabaseFind(const std::string& yymm);

class InfoDatabase {
 public:
  InfoDatabase() = default;
  ~InfoDatabase();
  InfoDatabase(const InfoDatabase&) = delete;
  InfoDatabase& operator=(const InfoDatabase&) = delete;

  // Opens a file read-only; false (and closed) when it is no database with a table INFO
  // (a view of that name is refused). Every query of it is stopped after a few seconds.
  bool Open(const std::string& name);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& Name() const { return name_; }

  // The item of code and key; false when the database has none.
  bool Item(const std::string& code, const std::string& key, InfoRow& row) const;
  // The code's items dated up to `last` ("YYYY-MM-DD HH:MM:SS"), newest first.
  std::vector<InfoRow> Month(const std::string& code, const std::string& last) const;

 private:
  void Arm() const;  // starts the time of the next query

  sqlite3* db_ = nullptr;
  std::string name_;
  mutable std::chrono::steady_clock::time_point deadline_{};
};

// The module's one shared database: the item reader leaves the one it opened here, the
// next open replaces it, the list window and the frame's unload close it.
InfoDatabase& InfoDatabaseShared();
void InfoDatabaseClose();

// Fills core's item reader with the databases: an item of a month that has a database
// is read from it, else from its text file.
void InfoStoreInstall();

}  // namespace zano
