#pragma once
// One market-news item laid out as the lines of a list: the product menu's news view,
// the edit menu's copy and the news windows all show an item the same way.
//
// An item of news code c has the key "yyyymmdd.nnn". Its text comes from the month's
// news database when the news subsystem has one for it (the hook below), else from the
// text file InfoDir + c + "\" + key, whose first line is the headline. Texts are CP932.
#include <functional>
#include <string>
#include <vector>

namespace zano {

// Reads an item from the month's news database: its headline, then its text lines.
// False when there is no database for the item's month (the text file is read then).
using InfoDatabaseReader =
    std::function<bool(const std::string& code, const std::string& key, std::vector<std::string>& lines)>;
// Sets the hook (nullptr: text files only); returns the one it replaces.
InfoDatabaseReader SetInfoDatabaseReader(InfoDatabaseReader reader);

// Appends the item to `lines`: "(" + the code's label + ")" + yymmdd of the key, "*",
// the headline and text, "*". A database item has an empty line between headline and
// text; a missing or unreadable item gives the three framing lines alone.
void InfoRead(const std::string& code, const std::string& key, std::vector<std::string>& lines);

}  // namespace zano
