// Sample market news: a monthly database and text files.
#include "SampleNews.h"

#include "Cp932.h"
#include "NativePath.h"
#include "calendar/Calendar.h"
#include "settings/ProcINIT.h"
#include "text/NumberFormat.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zano::sample {

namespace {

// Builds invented news items from a date and writes them in two forms, stopping at the first
// failure. WriteNews first has WriteDatabase fill a database for the month of its date, up to that
// day, then steps back twice and has WriteTexts write each whole month. Both writers walk the same
// desks, skip weekends through Weekday and take their wording from Item, which works in UTF-8;
// only the text files are converted to CP932.
struct Desk {
  const char* code;
  const char* market;  // UTF-8
  const char* goods[3];
};

// The news codes PP11 (東京金) and OA07 (東京原油) name as their related news.
const Desk kDesks[] = {
    {"CN07", "貴金属", {"金", "銀", "白金"}},
    {"GN61", "海外貴金属", {"ＮＹ金", "ＮＹ銀", "ＮＹ白金"}},
    {"CN13", "石油", {"原油", "ガソリン", "灯油"}},
    {"CN60", "海外石油", {"ＷＴＩ原油", "ヒーティングオイル", "ＲＢＯＢガソリン"}},
};

// Both texts of an item (UTF-8): its headline and its lines. The figures come from the
// date, so a day always reads the same.
void Item(const Desk& d, int date, int seq, std::string& head, std::vector<std::string>& lines) {
  const int m = DateMonth(date), day = DateDay(date);
  // For 20240105 and seq 1 this is (2891443 + 1) % 3 = 2, the third of the goods; the sum 20240106
  // is even, so the item reports a rise.
  const int pick = (date / 7 + seq) % 3;
  const bool up = (date + seq) % 2 == 0;
  const std::string when = std::to_string(m) + "月" + std::to_string(day) + "日";
  head = std::string("《") + d.market + "》" + when + (seq == 1 ? "　前場" : "　後場") + "　" + d.goods[pick] +
         (up ? "は続伸" : "は反落");
  // The second sentence names the next of the goods, wrapping from the third to the first, so it
  // never repeats the headline's. The volume stays within 1007 to 2262.
  lines = {std::string(d.goods[pick]) + "は" + (up ? "買い先行で始まり、" : "売り優勢で始まり、") + "終盤まで" +
               (up ? "堅調に推移した。" : "軟調に推移した。"),
           std::string("為替の動きを眺めて") + d.goods[(pick + 1) % 3] + "も" + (up ? "連れ高となった。" : "連れ安となった。"),
           "出来高は" + std::to_string(1000 + (date % 97) * 13 + seq * 7) + "枚。"};
}

// Days 0 and 6 are Sunday and Saturday. Market holidays are not left out, so they get news too.
bool Weekday(int date) {
  const int w = WeekDay(DateYear(date), DateMonth(date), DateDay(date));
  return w != 0 && w != 6;
}

bool WriteDatabase(const std::string& name, int year, int month, int last) {
  const std::filesystem::path path = nativePath(name);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // A database left from an earlier run has to go, or CREATE TABLE would fail on the existing
  // INFO.
  std::filesystem::remove(path, ec);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it must still be closed.
    sqlite3_close(db);
    return false;
  }
  // One transaction around all the inserts spares a commit per row.
  bool ok = sqlite3_exec(db, "CREATE TABLE INFO (sCODE TEXT, sDATE TEXT, sHEAD TEXT, sDATA TEXT); BEGIN", nullptr,
                         nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO INFO VALUES (?, ?, ?, ?)", -1, &st, nullptr) == SQLITE_OK;
  for (int day = 1; ok && day <= last; ++day) {
    const int date = year * 10000 + month * 100 + day;
    if (!Weekday(date)) continue;
    for (const Desk& d : kDesks)
      for (int seq = 1; ok && seq <= 2; ++seq) {
        std::string head, data;
        std::vector<std::string> lines;
        Item(d, date, seq, head, lines);
        for (const std::string& l : lines) data += l + "\r\n";
        // The seconds carry seq, which keeps the day's two items apart: 2024-01-05 00:00:02 is the
        // second.
        const std::string when = FormatLong("0000", year) + "-" + FormatLong("00", month) + "-" +
                                 FormatLong("00", day) + " 00:00:" + FormatLong("00", seq);
        sqlite3_bind_text(st, 1, d.code, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, when.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, head.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, data.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        // The statement must be reset before its parameters can be bound again.
        sqlite3_reset(st);
      }
  }
  // An unfinalized statement would make sqlite3_close report busy. Null, after a failed prepare,
  // is harmless here.
  sqlite3_finalize(st);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  // The close stands first so that it runs even when ok is already false.
  return sqlite3_close(db) == SQLITE_OK && ok;
}

bool WriteTexts(int year, int month) {
  const int last = MonthDays(year, month);
  for (const Desk& d : kDesks) {
    const std::string folder = Env().InfoDir + d.code + "\\";
    std::error_code ec;
    std::filesystem::create_directories(nativePath(folder), ec);
    for (int day = 1; day <= last; ++day) {
      const int date = year * 10000 + month * 100 + day;
      if (!Weekday(date)) continue;
      std::string head;
      std::vector<std::string> lines;
      Item(d, date, 1, head, lines);
      std::ofstream out(nativePath(folder + FormatLong("00000000", date) + ".001"), std::ios::binary | std::ios::trunc);
      out << utf8ToCp932(head) << "\r\n";
      for (const std::string& l : lines) out << utf8ToCp932(l) << "\r\n";
      // A failed open shows here too, as the stream keeps its error state.
      if (!out) return false;
    }
  }
  return true;
}

}  // namespace

bool WriteNews(int to) {
  int year = DateYear(to), month = DateMonth(to);
  const std::string name = Env().InfoDir + "INFO" + FormatLong("00", year % 100) + FormatLong("00", month) + ".MDB";
  if (!WriteDatabase(name, year, month, DateDay(to))) return false;
  for (int i = 0; i < 2; ++i) {
    // January steps back to December of the year before: 20240115 gives texts for 2023-12 and
    // 2023-11.
    if (--month == 0) {
      month = 12;
      --year;
    }
    if (!WriteTexts(year, month)) return false;
  }
  return true;
}

}  // namespace zano::sample
