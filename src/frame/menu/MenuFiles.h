#pragma once
// The files of the keyboard product menu. The menu has no item file of its own: it shows
// the commodity master as pages of twenty items, record r being slot r. Beside the
// master, in MenuDir:
//
//   MENU0000.DEF   page names: 22-byte records (20 CP932 bytes blank-padded, CR LF),
//                  record n naming page index n - 1
//   MENU-nnn.DEF   saved selections, numbered 001 .. 999 without gaps: line 1 the name
//                  the user typed, then one line per selected product in ascending slot
//                  order, slot and place each as "###0" ("  12   3": slot 12, place 3)
//   MEMO<nnnn>.DEF the free memo of slot nnnn, any number of CR LF lines
//
// and, for news items (product class "8" or "9"), the texts InfoDir + code + "\" +
// yyyymmdd.nnn whose first line is the headline.
//
// Slots: page index p (from 0 over the whole master), row r (1..10) and column c (1..2)
// give slot p x 20 + (r - 1) x 2 + c; block b (from 1) holds pages (b - 1) x 20 ..
// (b - 1) x 20 + 19, slots (b - 1) x 400 + 1 .. b x 400. Texts are CP932.
#include "RecordFile.h"
#include "RecordLayout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

inline constexpr int kMenuPageItems = 20;   // items of a page: 10 rows of 2
inline constexpr int kMenuBlockPages = 20;  // pages of a block
inline constexpr int kMenuPageNameLen = 20;
inline constexpr int kMenuPageRecLen = 22;
inline constexpr int kMenuSelectionsMax = 999;

constexpr int MenuSlot(int page, int row, int column) {
  return page * kMenuPageItems + (row - 1) * 2 + column;
}

// Where a slot stands: its block (from 1), page index (from 0 over the whole master),
// row and column.
struct MenuPlace {
  int block = 1;
  int page = 0;
  int row = 1;
  int column = 1;
};
MenuPlace MenuPlaceOf(int slot);

// ---- Page names -------------------------------------------------------------------------

// The page names of MENU0000.DEF, 20 bytes each as stored; one a record (none for a
// missing or empty file). `unreadable`, when given, is set when the file is there but
// could not be read, or is damaged (not whole records, or one that is no CR LF line):
// then no names are given.
std::vector<std::string> MenuPagesRead(bool* unreadable = nullptr);
// The page record's fields: a name of CP932 text (no control byte, no NUL) and CR LF.
const RecordKind& MenuPageRecKind();
// How the one reader judges the bytes of MENU0000.DEF (a save refuses damaged ones).
Records MenuPagesRecords(const std::string& bytes);
// Writes the names as records 1 .. n (blank-padded, cut at 20 bytes on a character
// boundary); records behind the last are kept. The file is replaced whole, so a failed
// save leaves the old names. False when it could not be written, or is damaged (then
// left as it is).
bool MenuPagesWrite(const std::vector<std::string>& names);
// The file's new bytes: `old` (its present content) with records 1 .. n replaced by the
// names; a name of exactly 20 bytes goes in as it stands.
std::string MenuPagesBytes(const std::string& old, const std::vector<std::string>& names);

// ---- Saved selections ---------------------------------------------------------------------

// MenuDir + "MENU-nnn.DEF".
std::string SelectionFile(int n);
// The right-trimmed first lines of MENU-001.DEF, MENU-002.DEF ... up to the first number
// without a file: entry i names selection i + 1.
std::vector<std::string> SelectionNames();
// Loads selection n into `marks` (the product-code table's CodeMarks: entry 0 the count,
// entry s the place of slot s). Every place is cleared first. Lines naming a slot outside
// 1 .. `slotCount`, a place below 1, or a slot already named are passed over, and the kept
// lines are given places 1 .. n in the order of their stored places, so that the
// selection has no gaps whatever the file held. False, with every place cleared, when
// the file cannot be read, or is damaged (`damaged` set): a product line that is not two
// numbers 1 .. 32767 as "###0" lays them, or a last line without its CR LF (cut).
bool SelectionRead(int n, int slotCount, std::vector<std::int16_t>& marks, bool* damaged = nullptr);
// Whether `line` (without its CR LF) is a product line as SelectionWrite lays it: the
// slot and then the place, each by "###0" (4 characters, 5 digits from 10000 on).
bool SelectionLineParses(std::string_view line, int& slot, int& place);
// Writes selection n: `name`, then every slot 1 .. `slotCount` with a place. Replaces the
// file whole. False when it could not be written.
bool SelectionWrite(int n, const std::string& name, int slotCount, const std::vector<std::int16_t>& marks);
// Deletes selection n and closes the gap: MENU-(n+1).DEF becomes MENU-n.DEF and so on,
// as one commit of MenuSaveList. False when nothing was changed (no selection n, a file
// unread, the commit failed) or a step failed and the list could not be finished (the
// next start finishes it).
bool SelectionDelete(int n);

// ---- Memos ----------------------------------------------------------------------------------

// MenuDir + "MEMO" + slot as "0000" + ".DEF".
std::string MemoFile(int slot);
// The memo's lines, at most `maxLines` of them (all when negative); none without a file.
// `unread`, when given, is set when the file is there but could not be read.
std::vector<std::string> MemoRead(int slot, int maxLines = -1, bool* unread = nullptr);

// ---- News items --------------------------------------------------------------------------------

// The newest texts of news code `code` dated on or before `date` (yyyymmdd): the file
// names, highest first, at most ten, looked for from the month of `date` back through
// at most twelve months. `unlisted` is set when the code's folder is there and a month of
// it could not be listed.
std::vector<std::string> NewsNames(const std::string& code, int date, bool& unlisted);
// The lines the menu lists for such names: "yymmdd" of the name, two blanks, the headline.
std::vector<std::string> NewsEntries(const std::string& code, const std::vector<std::string>& names);

}  // namespace zano
