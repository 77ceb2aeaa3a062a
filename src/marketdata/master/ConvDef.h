#pragma once
// The conversion table CONV.DEF in the program folder: which product code stands
// behind the names under which outside sources publish a product (page titles of the
// host text logs, product names and symbols of the exchanges' CSV files).
//
// A CP932 text file, one entry per line; columns count characters, a double-byte
// character being one. A line of more than 2 characters beginning with "* " sets the
// class of the entries after it (the rest of the line, compared case-sensitively as a
// whole). An entry line has at least 6 characters and "=" in column 5: columns 1-4 are
// the product code, and the title and sub-kind are cut by the class:
//   "G", "I", "h":            title = columns 6 .. length - 2, sub-kind = last character
//   "c", "f", "g", "k":       title = columns 6 .. 9,          sub-kind = column 11
//   any other class, or none: title = columns 6 .. end,        sub-kind = "*"
// Every other line is ignored.
#include <string>
#include <vector>

namespace zano {

// The tables the conversion run and the intraday quotes window give.
constexpr int kConvDefEntries = 511;
// Titles are kept to this many characters.
constexpr int kConvDefTitleChars = 46;

// Parallel tables, entries 1 .. count (entry 0 is unused).
struct ConvDefTables {
  int count = 0;
  std::vector<std::string> codes;    // 4 characters
  std::vector<std::string> titles;   // 46 characters, blank-padded; longer titles cut
  std::vector<std::string> classes;  // first character of the entry's class, "" when none
  std::vector<std::string> kinds;    // sub-kind, one character ("" when the line lacks it)
};

// Reads CONV.DEF into `tables` and returns the count. A missing file gives 0, one that
// is there but cannot be read whole -1 with the tables empty. Reading
// ends at the first entry that does not fit into `capacity` entries. Entries whose code
// could not name a data folder (IsPlainCode) are passed over: the codes end up in
// file names.
int ConvDefRead(ConvDefTables& tables, int capacity = kConvDefEntries);

}  // namespace zano
