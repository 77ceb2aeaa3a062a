#pragma once
// What the parts of the host text-log importer share: the open log, the pager that reads
// it past the host's prompts, the page in hand, and the common steps of a price write.
// Internal to the importer (ConvLog*.cpp) and its tests.
#include "convert/ConvContext.h"
#include "convert/ConvLog.h"
#include "master/CodeRec.h"
#include "store/PriceStore.h"
#include "store/YearTotals.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

struct ConvState;

// ---- Text by characters ----------------------------------------------------------------------
// Positions count characters from 1, a double-byte character being one.

int CharLen(std::string_view text);
// `len` characters from character `from`; what lies outside the text is missing.
std::string CharMid(std::string_view text, int from, int len);
// The character position of the first occurrence of `sought` that starts on a character,
// at or after character `from`; 0 when absent.
int CharFind(std::string_view text, std::string_view sought, int from = 1);
// The byte position (from 1) of the first occurrence of `sought` that starts on a
// character; 0 when absent. Unlike ByteInStr, never a match that starts on a trail byte.
int ByteFind(std::string_view text, std::string_view sought, int from = 1);
bool Begins(std::string_view text, std::string_view head);
bool Ends(std::string_view text, std::string_view tail);
// Blank after removing trailing blanks.
bool Blank(std::string_view text);

// ---- The log ------------------------------------------------------------------------------------

// The lines of one log, without their line ends.
class LogLines {
 public:
  LogLines() = default;
  explicit LogLines(std::string_view text);
  // The next line; false at the end of the file.
  bool Next(std::string& line);
  bool AtEnd() const { return next_ >= lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// What the reader tells of a line taken through the pager.
enum class Got {
  Line,  // a line of the section
  End,   // the end of the file
  Stop,  // a line that ends the section (the pager's -1)
};

// One file being read.
struct LogRun {
  LogRun(ConvContext& c, ConvState& s, ConvLogState& l, LogLines& f) : context(c), state(s), log(l), file(f) {}
  ConvContext& context;
  ConvState& state;
  ConvLogState& log;
  LogLines& file;
  int logDate = 0;        // the log's running date, yyyymmdd
  bool endFile = false;   // a page ended the file
  ConvFailures failures;  // refused writes, reported when the file ends
  YearTotals totals;      // the futures days written, whose year slots are stored at the end
  // The contract months last loaded, of `monthsCode` at state.lastDate.
  TukiArrays months;
  int monthCount = 0;
  std::string monthsCode;
  std::string master;
  // The titles of CONV.DEF without their trailing blanks, entry by entry.
  std::vector<std::string> titles;

  // Reads the next line and passes it through the pager.
  Got Read(std::string& line);
};

// The pager of the host: returns -1 when `line` ends the section (the host's page end,
// prompt or last page counter), else 0; it may replace `line` with a later line when the
// host's pager block or a "continue" prompt stands between two lines of the section.
int ConvPager(LogRun& run, std::string& line);

// The page in hand, as the reader found it.
struct LogPage {
  std::string code;        // 4 characters
  int record = 0;          // master record; 0 none, -1 a code line whose code the master lacks
  CodeRec rec;             // its master record (group "0" for an unknown code)
  char klass = ' ';        // the class letter of CONV.DEF; 'D' for a code line
  char kind = ' ';         // the sub-kind
  int selection = 0;       // 1 found by a title, 0 by a code line
  bool newsTitle = false;  // the title begins with "《"
  std::string titleLine;   // the line that started the page
};

// ---- The pages --------------------------------------------------------------------------------
// Each reads on from the open log; `line` is left holding the last line it read.

// Tagged tables of classes "c" and "f", headed tables of the other product pages, and the
// overseas tables of the news pages whose title begins with "○外電".
void LogTagged(LogRun& run, const LogPage& page, std::string& line);
void LogHeaded(LogRun& run, const LogPage& page, std::string& line);
void LogOverseas(LogRun& run, const LogPage& page, std::string& line);
// A market-news page: one file under InfoDir.
void LogNews(LogRun& run, const LogPage& page, std::string& line);
// The "＊委託証拠金" section: contract months into DATE.DBF, settings through ConvCost.
void LogSettings(LogRun& run, const LogPage& page, std::string& line);
// Reads a section up to its "*" line into `out`; false when it ended before it or was too
// long.
bool LogSection(LogRun& run, std::string& line, ConvSection& out);

// ---- Price writes -----------------------------------------------------------------------------

// Loads the contract months of product `record` at `date` into run.months unless they are
// already those; returns their number.
int LogMonths(LogRun& run, const std::string& code, int record, int date);
// The index 1 .. n of the listed month whose key is yyyy mm of the two-digit year and month
// `yymm`; 0 when none.
int LogMonthIndex(const LogRun& run, int yymm);
// Writes one day (the product's folder made for a new product); refusals are kept for the
// file's report. A futures day's year slot is made of its months when the file ends; a
// total row (month index 0) is kept for it (GivenTotals).
void LogWrite(LogRun& run, const std::string& code, int date, int monthIndex, PriceValues& values,
              const PriceFlags& flags, float strike = 0, int option = 0);

// The trading day (Monday to Friday) on or before `date` whose day of the month is `day`,
// stepping back from `date`; 0 when none is found within a year.
int LogDayBack(int date, int day);

}  // namespace zano
