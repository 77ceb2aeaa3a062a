#pragma once
// One market-news item: read, laid out as the lines of a list, or copied as text. The
// product menu's news view, the edit menu's copy and the news windows all use it.
//
// An item of news code c has the key "yyyymmdd.nnn". It comes from the month's news
// database when the news subsystem has one for it (the hook below), else from the text
// file InfoDir + c + "\" + key, whose first line is the headline. Texts are CP932.
#include <functional>
#include <string>
#include <vector>

namespace zano {

struct InfoItem {
  bool found = false;
  bool database = false;           // read from the month's database, not a text file
  std::string head;                // the headline
  std::vector<std::string> lines;  // the text after the headline
  bool unreadable = false;         // its text file is there but could not be read whole
};

// Reads an item from the month's news database. False when there is no database for the
// item's month (the text file is read then); true otherwise, with `item.found` telling
// whether the database holds the item. The item is the one with exactly this code and
// key (asked with bound parameters, never by a newest-first date range, which could give
// another item), its text split at its line ends with the text after the last one kept.
using InfoDatabaseReader = std::function<bool(const std::string& code, const std::string& key, InfoItem& item)>;
// Sets the hook (nullptr: text files only); returns the one it replaces.
InfoDatabaseReader SetInfoDatabaseReader(InfoDatabaseReader reader);

// What stands for an item whose file cannot be read, in its text and in the news list
// (CP932): "この記事を読めません。".
const std::string& InfoUnreadText();

// The item of code `code` and key `key`; not found when neither the database nor the text
// file has it (or the code or key could lead out of the news folder), nor when its text
// file could not be read whole (`unreadable`).
InfoItem InfoItemRead(const std::string& code, const std::string& key);

// Appends the item to `lines`: "(" + the code's label + ")" + yymmdd of the key, "*",
// the headline and text, "*". A database item has an empty line between headline and
// text; a missing item gives the three framing lines alone, an unreadable one the line
// "この記事を読めません。" between them.
void InfoRead(const std::string& code, const std::string& key, std::vector<std::string>& lines);

// The item as the edit menu copies it: the label line, "*", the item's lines as stored
// (a text file's every line; a database item's text without its headline), "*", each
// line ended by CR LF.
std::string InfoCopyText(const std::string& code, const std::string& key);

}  // namespace zano
