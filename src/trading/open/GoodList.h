#pragma once
// The open-position window's table: its accounts' trades and sums as they stood on the
// evaluation date, the rows its list shows in either order, and the values of its
// summary labels. Plain data and routines, so the window only draws what they give.
//
// Loading reads each account's files once. A trade opened and closed after the date is
// left out and its net is taken back out of the account's profit and loss; book lines
// dated after the date are backed out of cash and profit and loss. What was taken out is
// kept apart (the "after" sums), so a save writes the files' own totals back.
#include "costs/CostRuns.h"
#include "files/PositionSave.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// One entry of the table: the stored trade and what the window adds to it.
struct GoodEntry {
  PositionEntry pos;        // account (1-based window index), record, trade
  int ministry = 3;         // i2BUN: 1 通産, 2 農水, 3 other
  int option = 0;           // i2OPT: 0 none, 1 put, 2 call
  std::int32_t lastDay = 0;  // l2ERR: last trading day of the contract month
  double price = 0;         // f2URI: current price (open) or closing price (closed)
  int selector = 0;         // i2RIN: month position for the temporary margin, bit 15 scheduled
  // Costs of the last run (CostRow's results).
  std::int64_t margin = 0, diff = 0, commission = 0, transTax = 0, consTax = 0, net = 0;

  const Trade& trade() const { return pos.trade; }
  bool open() const { return pos.trade.kind == kSoldOpen || pos.trade.kind == kBoughtOpen; }
  // The date a row is ordered by: its opening date while open, its closing date once closed.
  std::int32_t keyDate() const { return open() ? pos.trade.open : pos.trade.close; }
};

// Per account and slot (0 = the sum of 1 .. 3).
struct GoodAccount {
  int record = 0;            // record number in the broker list
  AccountSums sums;          // as they stood on the evaluation date (slot 0 filled)
  std::array<std::int64_t, 4> cashAfter{}, plAfter{};  // amounts dated after it
  std::int64_t prevCall = 0;  // l2TUIZEN, previous day's additional margin, >= 0
  AccountIdentity seen{};
  // False when a file of the account could not be read whole: none of its trades are
  // listed, its sums are 0, and a save of the window fails with nothing written.
  bool readable = true;
  // Book lines (99-byte records) the panels wrote since the last save, in their order.
  // They live here rather than in a file beside the book, so a second window on the
  // account never drops or merges another window's lines.
  std::vector<std::string> pendingBook;
};

struct GoodTable {
  std::string folder;  // broker folder with its trailing "\"
  int accountKind = 0;  // iKIND: 0 futures, 1 spot, 2 margin trading
  std::vector<GoodAccount> accounts;
  std::vector<GoodEntry> entries;
  bool truncated = false;  // MaxGood was reached: trades were left out
  // The system name of the first file that is there but could not be read when the
  // entries were valued (the product's master record, a price, a month's margin flags):
  // their figures are not sound.
  std::string unreadable;
};

// The account kind of a broker folder: 1 for $$14 and $$16, 2 for $$17, else 0.
int GoodAccountKind(const std::string& folder);

// The master record of a product (blanks when unknown) and its index; `unreadable`, when
// given, gets the master's system name when the record is there but could not be read.
std::string GoodMasterRecord(const std::string& code, int& index, std::string* unreadable = nullptr);
// The ministry slot of a master record (i2BUN): its class digit, above 2 taken as 3.
int GoodMinistry(const std::string& rec);
// The option side of a master record (i2OPT): 1 put, 2 call, 0 none.
int GoodOptionSide(const std::string& rec);
// The increased-margin selector of a month (i2RIN): its position among the months
// trading on `date` when its DATE.DBF record flags the temporary margin, with bit 15
// for the scheduled margin of the nearest month. A month not trading on the date takes
// position `notTrading`. `lastDay`, when given, gets a trading month's last trading day;
// `unreadable`, when given, the DATE.DBF that is there but could not be read.
int GoodSelector(const std::string& code, std::string& rec, int index, std::int32_t date, std::int32_t month,
                 int notTrading = 1, std::int32_t* lastDay = nullptr, std::string* unreadable = nullptr);
// The file a list of the product's months was marked Unread for (TukiArrays::Unread): its
// DATE.DBF, else its COST.DBF, else the master, by which of them does not load.
std::string GoodMonthsUnreadable(const std::string& code);
// The price display template of a product's month (s2CUT): the schedule row in force,
// else the master's own, right-aligned in 8 characters.
std::string GoodDisplayTemplate(const std::string& code, const std::string& rec, std::int32_t month);

// Loads the accounts (record numbers) of `folder` for evaluation date `date`. Every record
// of HIST is read (a trade closed before the date is skipped, not the end of reading);
// at most `maxEntries` entries are kept, the sums are read whole all the same. A pending
// book file a crash left behind is deleted.
GoodTable GoodLoad(const std::string& folder, const std::vector<int>& records, std::int32_t date, int maxEntries);

// The rows the list shows: indexes into the table of the entries of kinds 1 .. 4 that
// the ministry filter passes (0 and 3 pass all), ordered by date (order 0) or by product
// (order 1).
std::vector<int> GoodSortList(const GoodTable& table, int filter, int order);

// Values the open entries on `date` with the cost run and stores its results in the
// entries. `filter` as GoodSortList's.
OpenRunResult GoodCosts(GoodTable& table, std::int32_t date, int filter);

// The table as the save engine takes it, and the record numbers it gave back.
std::vector<PositionEntry> GoodSaveTable(const GoodTable& table);
std::vector<AccountSave> GoodSaveAccounts(const GoodTable& table);
void GoodSaved(GoodTable& table, const std::vector<PositionEntry>& saved, const std::vector<AccountSave>& accounts);

// ---- Summary labels ------------------------------------------------------------------------

// Window totals per slot: the accounts' cash, securities and profit and loss summed.
using GoodTotals = AccountSums;
GoodTotals GoodSumTotals(const GoodTable& table);

// The texts of the sums area for ministry filter `filter` on `date`.
struct GoodSummary {
  std::array<std::string, 3> cash, securities, pl;  // LabelKIN, LabelBUT, LabelSON
  std::string margin;       // LabelSYO(0)
  std::string increased;    // LabelSYO(1)
  std::string call;         // LabelTUI(0)
  std::string returnable;   // LabelHEN(0)
  std::string withoutSecurities;  // LabelHEN(1)
  std::string callCaption;  // LabelFore(6)
};
// `totals`: the accounts' sums; `run`: the last cost run (margin, increased margin,
// difference and additional margin per slot); `accounts`: the window's account count.
// With losses not past half the margin and an additional margin standing, the caption
// reads "追証拠金" rather than the stale text of an earlier state.
GoodSummary GoodSummaryTexts(const GoodTotals& totals, const OpenRunResult& run, int filter, std::int32_t date,
                             int accountKind, int accounts);

}  // namespace zano
