#pragma once
// The account book (帳簿) of a broker account: every cash deposit and withdrawal, every
// transfer between the account's three slots (1 通産, 2 農水, 3 総合) and every movement
// between a slot's cash and its settlement balance (帳尻), one line each, in date order.
//
// File (system name): the account's folder + "BOOK" + nnnn + ".DAT", fixed 99-byte records
// numbered from 1; the record count is the file length / 99 rounded down. A record is one
// CP932 text line:
//    0  date         8  yyyymmdd ("00000000" picture); eight blanks mark a free slot
//    8  ","
//    9  slot         1  "1" 通産, "2" 農水, "3" 総合
//   10  ","
//   11  counterpart  1  "0" cash from or to outside (現金); the line's own slot: its
//                       settlement balance (帳尻); another slot: a transfer (振替) with it
//   12  ","
//   13  deposit     10  "#########0", right-aligned; blank when the amount is elsewhere
//   23  ","
//   24  withdrawal  10
//   34  ","
//   35  profit      10  settlement balance paid into cash
//   45  ","
//   46  loss        10  cash paid into the settlement balance
//   56  ","
//   57  memo        40  blank-padded
//   97  CR LF
// Lines are kept sorted by date, and a day's lines in the order they were entered; a
// transfer is two lines of the same date, its withdrawal directly before its deposit.
// Free slots occur only after the last line, so a reader may stop at the first one.
//
// Everything here works on the records held in memory (index 0 is record 1); reading and
// writing the file, and committing it with the account's other files, is the save's job.
#include "RecordLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zano {

// Byte layout of a book record.
namespace bookrec {
constexpr int Length = 99;
constexpr std::size_t Date = 0;
constexpr std::size_t DateLength = 8;
constexpr std::size_t Slot = 9;
constexpr std::size_t Counterpart = 11;
constexpr std::size_t AmountLength = 10;
// Amount column 1 deposit, 2 withdrawal, 3 profit, 4 loss.
constexpr std::size_t Amount(int column) { return 13 + static_cast<std::size_t>(column - 1) * 11; }
constexpr std::size_t Memo = 57;
constexpr std::size_t MemoLength = 40;
constexpr std::size_t LineEnd = 97;  // CR LF
// Commas stand between the fields at these offsets.
constexpr std::size_t Commas[] = {8, 10, 12, 23, 34, 45, 56};
// The largest amount a 10-character field holds.
constexpr std::int64_t MaxAmount = 9999999999;
}  // namespace bookrec

// The book record field by field as BookRecBytes lays it out, with the blank line of
// BookClear as its free record: a dated line of a slot and a counterpart digit, one amount
// of 1 .. MaxAmount in one of the four amount fields and the other three blank. A record
// it refuses is damage: read as it stands, letters in an amount would count as 0.
const RecordKind& BookRecKind();

enum BookColumnKind { BookDeposit = 1, BookWithdrawal = 2, BookProfit = 3, BookLoss = 4 };

// One line of the book as values.
struct BookEntry {
  std::int32_t date = 0;  // yyyymmdd; 0 for a free slot
  int slot = 0;           // the slot digit; -1 when the byte is not a digit
  int counterpart = 0;    // the counterpart digit; -1 when the byte is not a digit
  int column = 0;         // 1 .. 4, see BookColumn
  std::int64_t amount = 0;
  std::string memo;  // without its trailing blanks
  bool operator==(const BookEntry&) const = default;
};

// The line held in a record (a shorter text gives blanks for what it lacks).
BookEntry BookEntryParse(std::string_view rec);
// The record of a new line: its amount in its column, the other amount fields blank, the
// memo cut to 40 bytes without splitting a character. Nothing when the line cannot be
// written as it is: an amount outside 1 .. MaxAmount, a column outside 1 .. 4, a date
// outside 1 .. 99999999, a slot outside 1 .. 3 or a counterpart outside 0 .. 3.
std::optional<std::string> BookRecBytes(const BookEntry& entry);

// Makes rec the blank line (a free slot): blanks but for the commas and the CR LF. Every
// new line starts from it.
void BookClear(std::string& rec);

// The column that holds the record's amount: the first of deposit, withdrawal, profit,
// loss whose value is 1 or more, with that value; when none is, column 4 with the loss
// field's value (0 for a line without amounts). Fields are read leniently (blank is 0).
std::pair<int, std::int64_t> BookColumn(std::string_view rec);

// What a line does to the cash and the settlement balance of its own slot.
struct BookDelta {
  std::int64_t cash = 0;
  std::int64_t balance = 0;
  bool operator==(const BookDelta&) const = default;
};
// Deposit: cash +a; withdrawal: cash -a; profit: cash +a, balance -a; loss: cash -a,
// balance +a. Nothing for a column outside 1 .. 4.
BookDelta BookEffect(int column, std::int64_t amount);

// The sum of BookEffect over the lines dated after `date` (yyyymmdd) of slot `slot`
// (0: of every slot). A reader that knows today's balances takes it back out to get the
// balances as they stood on `date`.
BookDelta BookBalances(const std::vector<std::string>& book, int slot, std::int32_t date);

// The heading the book list's lines line up with (80 cells, the memo label included).
std::string BookHeading();
// A line of the book list, 74 cells: kind (現金 / 帳尻 / 振替; six blanks for a slot
// outside 1 .. 3 or a counterpart outside 0 .. 3), date as yymmdd, the amount in its own
// of the four amount columns, and the running balance. The 12-cell column "####,###,##0"
// holds amounts up to 999,999,999; a ten-digit amount keeps only its last 12 characters.
std::string BookLine(std::int32_t date, int slot, int counterpart, int column, std::int64_t amount,
                     std::int64_t balance);

// The entry text of a line as the book window names it, 24 bytes blank-padded; all
// blanks for the combinations that have no text. Lines of slot 1 dated after 19961000
// take the texts of the 現金口座 accounts that replaced the 通産 ones.
std::string BookType(int slot, int counterpart, int column, std::int32_t date);

// Puts each pending record, in order, after every line of the same or an earlier date
// (text comparison of the dates), so a transfer's two lines stay adjacent in the order
// given. A trailing free slot is reused before the book grows.
void BookMerge(std::vector<std::string>& book, const std::vector<std::string>& pending);

// A line of the account-book window as loaded from the book and possibly edited.
struct BookEdit {
  std::int64_t record = 0;  // 1-based record number; kept current as records move,
                            // 0 once the line has been removed
  std::int32_t date = 0;
  int column = 0;  // 1 .. 4, as BookColumn gave it
  std::int64_t amount = 0;  // 0 removes the line
  std::string memo;
};

enum class BookEditStatus {
  Ok = 0,
  FieldTooNarrow = 1,  // a line's amount does not fit 10 characters or its date 8 digits
};
struct BookEditResult {
  BookEditStatus status = BookEditStatus::Ok;
  int line = -1;  // index into the lines of the refused one
};

// Writes the window's lines (of one account, in load order) back into its book: changed
// amounts and memos in place, lines of amount 0 removed (the lines after move up and the
// last record becomes a free slot), and a line whose date changed moved to be the first
// line of its new date. The record numbers of the lines are renumbered as records move,
// so a second call with the same lines changes nothing. Lines whose record number is
// outside the book or names a free slot, and lines with a column outside 1 .. 4, are
// passed over. When a line's value does not fit its field nothing is written at all.
BookEditResult BookApplyEdits(std::vector<std::string>& book, std::vector<BookEdit>& lines);

}  // namespace zano
