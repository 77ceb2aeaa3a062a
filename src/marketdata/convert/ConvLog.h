#pragma once
// The host text-log importer: the text a dial-up session with a market-data host left on
// disk (its pages of prices, margins, product settings and market news, with the pager's
// prompts, page counters and date lines between them) read line by line into the price
// store, the contract-month and cost files, the additions area of the commodity master
// and the market-news folders. Every file the run gives no other importer is read so.
//
// A page starts at a page title of CONV.DEF or at a code line "(code)"; the title's
// class says what follows it (see ConvLog.cpp). Texts are CP932.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

class ConvContext;
struct ConvState;

// What the reader carries from page to page and from file to file within one run.
struct ConvLogState {
  int pageDate = 0;      // yyyymmdd for pages that carry no date of their own
  std::string heading;   // the column heading of the last page, for continuation pages
  int currentMonth = 0;  // yyyymm00 of the month marked "＊" in the last 委託証拠金 section
};

// Reads the host text log `path` (a system name). The log's running date starts at the
// run date; what the run carries across files lives in `state.hostLog`.
void ConvLog(ConvContext& context, ConvState& state, const std::string& path);

// ---- The master additions and settings pages -------------------------------------------------

// The lines of a "＊追加／修正" or "＊委託証拠金" section: the lines after its heading line up
// to its closing "*" line, numbered from 0.
using ConvSection = std::vector<std::string>;

// Puts the product `code` described by `section` at the head of the additions area of the
// open commodity master (the product added or changed last always stands first): a product
// already in the area moves there from its place, a new one is added, growing the area up
// to 399 records (the oldest addition drops out of a full area). The chart-settings rows
// move with their records, all in one commit (MenuSaveList). Only plain codes are taken.
// Returns 0, or -1 when the product could not be stored (nothing changed, or the
// commit's list is left for the next start or reader of the master to finish).
int ConvEdit(const std::string& code, const ConvSection& section);

// Stores the settings block of a "＊委託証拠金" section as the cost row of month key `month`
// (yyyymm00), stamped `date`, in HostDir + code + "COST.DBF": replacing the row of that
// month or inserted in order, and never stored when it carries the values of the row
// before it. `costValue[1..5]` (証拠金, 臨時増, 定時増, 手数料, 日計り) say which parts of the
// schedule are taken; a part not taken keeps the values of the row in force. Returns 0,
// or -1 when the row could not be stored (the file is then as it was, or the program's
// save list is left for the next start to finish).
int ConvCost(const std::string& code, int date, int month, const ConvSection& section,
             const std::array<int, 6>& costValue);

// ---- Market news ---------------------------------------------------------------------------

// The news file InfoDir + code + "\" + yyyymmdd + "." + nnn of an article. `number` gets the
// number of the file of that code and date whose first line is `title` (trailing blanks
// not counted), and the result is 1; without one, the result is 0 and it gets the number
// of the day's first empty file (an article a crash cut off), else one more than the
// highest number in use (1 when none).
// A day's numbers run from 1 to kNewsNumbers: with .999 in use the lowest free number is
// taken; with every one in use the number is beyond them, and ConvNewsName gives "" for
// it (the article cannot be stored). -1 when an article of the day could not be read:
// no number can be told then.
inline constexpr int kNewsNumbers = 999;
int ConvNewsFind(const std::string& code, int date, const std::string& title, int& number);
std::string ConvNewsName(const std::string& code, int date, int number);

}  // namespace zano
