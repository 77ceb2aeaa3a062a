#pragma once
// The closed-position window's data: its accounting period and the moves between
// periods, the closed trades of the period loaded from its accounts' files with the
// carry-over of the trades closed before it, the display list by group filter and
// order, the marks, and the period sums of the cost run. The window (FormHist) shows
// what this holds; the tests drive it directly.
//
// Texts are CP932; dates yyyymmdd; amounts yen in 64-bit integers.
#include "costs/CostRuns.h"
#include "files/PositionSave.h"
#include "brokers/FiscalPeriod.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// One entry of the window's table: the trade with its account (1-based index into the
// window's account list) and record, and what the window keeps beside it.
struct HistEntry {
  PositionEntry pos;
  int ministry = 0;     // 1 通産, 2 農水, 3 other, 0 unknown (i2BUN)
  int option = 0;       // 0 none, 1 put, 2 call (i2OPT)
  bool marked = true;   // counts in the period sums and is printed
  // The cost run's columns (diff: the computed price difference); the stored
  // amounts stay in the trade.
  std::int64_t margin = 0, diff = 0, commission = 0, transTax = 0, consTax = 0;

  const Trade& trade() const { return pos.trade; }
  Trade& trade() { return pos.trade; }
};

// The account kind of a broker folder from its last five characters: "$$14\" and
// "$$16\" spot (1), "$$17\" margin trading (2), any other futures (0).
int HistAccountKind(const std::string& folder);
// "数量" for the spot-goods folder "$$14\", else "枚数".
std::string HistQuantityWord(const std::string& folder);

class HistTable : public FiscalPeriod {
 public:
  // `accounts`: the account records in window order; `filter` the initial group filter
  // (0 総合, 1 通産, 2 農水); `date` the base date.
  HistTable(std::string folder, std::vector<int> accounts, int filter, std::int32_t date);

  // ---- The period ----
  // The period of the base date from the first account's fiscal start; 前期 enabled,
  // 次期 and 今期 disabled.
  void OpenPeriod();
  // 今期: the period of the base date again (true: the caller reloads). 前期 and 次期 are
  // the period's own.
  bool Current();
  std::int32_t Base() const { return base_; }
  std::int32_t Date() const { return date_; }
  // The date dialog's new date: the evaluation and the base date; the list is not reloaded.
  void SetDate(std::int32_t date) { date_ = base_ = date; }

  // ---- Loading ----
  // Reads every account's sums and closed trades: trades closed in the period become
  // entries, marked; those closed before it go into the carry-over; later ones and
  // those closed after the evaluation date are passed over. A table that reaches the
  // limit (`limit`, 0: the environment's MaxHist) takes no more entries but the walk
  // goes on for the carry-over; Overflow() then says so.
  void Load(int limit = 0);
  bool Overflow() const { return overflow_; }
  // The record of the first account whose files could not be read whole, 0 when none.
  int Unreadable() const { return FirstUnreadable(accounts_); }
  const std::vector<AccountSave>& Accounts() const { return accounts_; }
  std::vector<AccountSave>& Accounts() { return accounts_; }
  const std::vector<int>& AccountRecords() const { return records_; }
  std::vector<HistEntry>& Entries() { return table_; }
  const std::vector<HistEntry>& Entries() const { return table_; }
  // Carry-over per group (0 all groups, 1 .. 3): price difference and net.
  std::int64_t CarryDiff(int group) const { return carryDiff_[group]; }
  std::int64_t CarryNet(int group) const { return carryNet_[group]; }

  // ---- Display list, cost run and marks ----
  const std::string& Folder() const { return folder_; }
  int Filter() const { return filter_; }
  void SetFilter(int filter) { filter_ = filter; }
  int Sort() const { return sort_; }
  void SetSort(int sort) { sort_ = sort; }
  // The table indexes (from 0) of the listed entries in display order.
  void BuildList();
  const std::vector<int>& List() const { return list_; }
  // Values every entry and sums the marked ones that pass the filter.
  void Run();
  const ClosedRunResult& Sums() const { return sums_; }
  // Inverts the mark of table entry i.
  void ToggleMark(int i);
  // "+" (profits, net >= 0) and "-" (losses): marks them all unless all already are,
  // then unmarks them all. "*" / "/": every entry marked / unmarked.
  void MarkProfits();
  void MarkLosses();
  void MarkAll(bool marked);

  // ---- Saving ----
  // Writes the table and the accounts' sums back through the one save: whole or
  // nothing, refused when an account's files changed since they were read. On success
  // the entries carry their new record numbers.
  SaveResult Save();

 private:
  void MarkWhere(bool losses);

  std::string folder_;
  std::vector<int> records_;
  int accountKind_ = 0;
  int filter_ = 0;
  int sort_ = 0;
  std::int32_t base_ = 0, date_ = 0;
  std::vector<AccountSave> accounts_;
  std::vector<HistEntry> table_;
  std::vector<int> list_;
  std::array<std::int64_t, 4> carryDiff_{}, carryNet_{};
  ClosedRunResult sums_;
  bool overflow_ = false;
};

}  // namespace zano
