#pragma once
// Reading an account's trades, and the one save that both position windows use.
//
// A position window holds its accounts' trades as a table (PositionEntry) and writes
// them back when the user saves: entries changed in place, new closings inserted by
// their closing date, new openings (and trades whose closing was undone) after the
// last record, entries marked 5 or 6 removed with the records behind them moving down
// and an empty record left at the old end. The open-position window also writes an
// order note to DATA.LOG for every newly registered trade and merges the pending book
// lines into the book. Every file of the save is put in place by one commit
// (AccountCommit.h), and nothing is written when somebody else changed the account's
// files since the window read them.
#include "book/BookFile.h"
#include "files/AccountCommit.h"
#include "files/TradeFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace zano {

// One trade of a window's table: its account (1-based index into the window's account
// list) and its record in HIST/GIVE (0: not stored yet). A trade read from the files
// also keeps its values and its record pair as read: while the window has not changed
// them, the save writes the pair back as it was instead of laying the values out again
// (which would cost most of the save and could respell a price in another template).
struct PositionEntry {
  PositionEntry() = default;
  PositionEntry(int account_, std::int64_t record_, Trade trade_)
      : account(account_), record(record_), trade(std::move(trade_)) {}

  int account = 0;
  std::int64_t record = 0;
  Trade trade;
  std::optional<Trade> read;  // the values as read
  std::string pair;           // HIST then GIVE record as read
};

// One account of a window: its record number in the broker list, the sums its
// DATA<nnnn>.DAT is to get, and what its files were when the window read them.
struct AccountSave {
  int record = 0;
  AccountSums sums;
  AccountIdentity seen{};
  // Book lines (99-byte records) the window's panels wrote and the save merges into the
  // book by date; the open-position window's save only.
  std::vector<std::string> pendingBook;
  // False when the window could not read the account's files whole: what it holds is not
  // the account, and a save of it fails with nothing written.
  bool readable = true;
};

// The stored trades of an account in record order (empty records left out) with their
// record numbers. Finishes an interrupted save of the folder first.
struct StoredTrades {
  std::vector<PositionEntry> trades;  // account 0; the caller sets its own index
  std::int64_t records = 0;           // records of HIST, empty ones included
  AccountSums sums;
  AccountIdentity identity{};
  // False when HIST, GIVE or DATA is there but could not be read whole (or an interrupted
  // save could not be finished): nothing else is filled in.
  bool readable = true;
};
StoredTrades AccountTradesRead(const std::string& folder, int account);

// What a window says when the files of account `record` could not be read whole.
std::string AccountUnreadableText(int record);
// The record of a window's first account (any account type with `record` and `readable`)
// whose files could not be read whole, 0 when none.
template <typename Account>
int FirstUnreadable(const std::vector<Account>& accounts) {
  for (const Account& a : accounts)
    if (!a.readable) return a.record;
  return 0;
}
// The sums of a window's accounts (any account type with `sums`) added up, slot by slot.
template <typename Account>
AccountSums AccountsTotal(const std::vector<Account>& accounts) {
  AccountSums t;
  for (const Account& a : accounts)
    for (std::size_t s = 0; s < 4; ++s) {
      t.cash[s] += a.sums.cash[s];
      t.pl[s] += a.sums.pl[s];
      t.securities[s] += a.sums.securities[s];
    }
  return t;
}

enum class SaveStatus {
  Ok,
  Conflict,  // an account's files changed since they were read: nothing written
  Value,     // an entry holds a value its field cannot hold: nothing written
  Failed,    // a file could not be read whole or written: nothing changed
  Interrupted,
};

struct SaveResult {
  SaveStatus status = SaveStatus::Ok;
  int entry = 0;  // Value: the table index (from 0) of the entry
  TradeFieldStatus field = TradeFieldStatus::Ok;
  int account = 0;  // Conflict: the account's record number
};

// Writes the table back into the accounts' files. `openWindow`: the open-position
// window's save (order notes in DATA.LOG from the program folder's GOOD.PRN, pending
// book lines merged); otherwise the closed-position window's. On success the table's
// record numbers are those of the files and each account's `seen` is renewed; on any
// other status the table and the files are as they were.
SaveResult PositionsWrite(const std::string& folder, std::vector<AccountSave>& accounts,
                          std::vector<PositionEntry>& table, bool openWindow);

// One account of the account-book window: its sums and its loaded lines as edited.
struct BookAccountSave {
  AccountSave account;
  std::vector<BookEdit> lines;
};

// The account-book window's save: each account's DATA<nnnn>.DAT gets its sums and its
// book the edited lines (amounts, memos, removals and date moves in place, the file's
// date order kept). The lines' record numbers follow the moves; on any status but Ok
// nothing is written and the lines are as they were. Value: result.entry is the index
// of the line whose amount or date its field cannot hold, result.account its account.
SaveResult BookWrite(const std::string& folder, std::vector<BookAccountSave>& accounts);

}  // namespace zano
