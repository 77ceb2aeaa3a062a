#pragma once
// The account-book window's data: its accounting period and the moves between periods,
// the book lines of the period loaded from its accounts' files with the sums brought
// forward from before it, the balances as on the end of the shown range, the display
// list by view (総合, 通産, 農水) and order, the running balances and marks, the changes the
// edit panel makes, and the save through the one book save. The window (FormBook) shows
// what this holds; the tests drive it directly.
//
// Texts are CP932; dates yyyymmdd; amounts yen in 64-bit integers. Slots: 1 通産, 2 農水,
// 3 総合, 0 the sum of the three. Columns: 1 deposit, 2 withdrawal, 3 profit, 4 loss.
#include "files/PositionSave.h"
#include "brokers/FiscalPeriod.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// One loaded line of a book.
struct BookRow {
  int account = 0;          // 1-based index into the window's account list
  std::int64_t record = 0;  // record number in BOOK<nnnn>.DAT
  bool marked = true;
  int slot = 0, counterpart = 0, column = 0;
  std::int32_t date = 0;
  std::int64_t amount = 0;
  std::string memo;  // without its trailing blanks
  std::int64_t balance = 0;  // the view's cash after the line (BookTable::Balance)
};

// One account of the window: its balances as on the end of the shown range (slot 0 the sum
// of slots 1 .. 3), and what the lines dated after that range contributed to them (taken
// out while loading, put back when saving).
struct BookAccount {
  int record = 0;
  AccountSums sums;
  AccountSums after;
  AccountIdentity seen{};
  // False when its DATA or BOOK file could not be read whole: it shows nothing, and the
  // window's save fails rather than write what it did not read.
  bool readable = true;
};

// The transfer's partner of a deposit or withdrawal line whose counterpart is another
// slot: lines are loaded newest record first, so a transfer's deposit line (written after
// its withdrawal) comes just before it. -1 when the neighbour is not the matching line.
int BookPartner(const std::vector<BookRow>& rows, int i);

// True when a line enters the carry-forward sums and the list of view `view`: view 0 (総合)
// leaves the transfers between slots out, since they move nothing for the whole account.
bool BookInView(const BookRow& row, int view);

// What the edit panel hands back: the date box as yymmdd, the amount box and the memo.
struct BookPanel {
  int row = -1;  // index of the line in the table
  std::int32_t date = 0;  // yymmdd
  std::int64_t amount = 0;
  std::string memo;
};

enum class BookChange {
  Done,      // the line (and its transfer partner) changed
  Negative,  // a negative amount: nothing changed
  Outside,   // a new date outside the shown range with a changed amount: nothing changed
  NoLine,    // no such line
};

class BookTable : public FiscalPeriod {
 public:
  // `accounts`: the account records in window order; `date` the window date.
  BookTable(std::string folder, std::vector<int> accounts, std::int32_t date);

  // ---- The period ----
  // The period of the window date from the first account's fiscal start; 前期 enabled,
  // 次期 and 今期 disabled.
  void OpenPeriod();
  // 今期: the period of the window date again (true: the caller reloads). 前期 and 次期 are
  // the period's own.
  bool Current();
  std::int32_t Date() const { return date_; }
  // The shown range: from the period start to the earlier of its end and the window date.
  bool InRange(std::int32_t d) const { return d >= top_ && d <= last_ && d <= date_; }

  // ---- Loading ----
  // Reads every account's sums and book. Lines before the period go into the carry-forward
  // sums (by the rule of the view in force), lines after the shown range are backed out of
  // the balances, the others become rows, newest record first. Once the table holds
  // `limit` rows (0: the environment's MaxBook) no more are kept, but every record is still
  // read for the sums; Overflow() then says so.
  void Load(int limit = 0);
  bool Overflow() const { return overflow_; }
  // The record of the first account whose files could not be read whole, 0 when none.
  int Unreadable() const { return FirstUnreadable(accounts_); }
  const std::vector<int>& AccountRecords() const { return records_; }
  const std::vector<BookAccount>& Accounts() const { return accounts_; }
  std::vector<BookAccount>& Accounts() { return accounts_; }
  std::vector<BookRow>& Rows() { return rows_; }
  const std::vector<BookRow>& Rows() const { return rows_; }
  // The window totals over its accounts, slots 0 .. 3.
  const AccountSums& Totals() const { return totals_; }
  // Carry-forward sum of a slot (0 .. 3) and column (1 .. 4).
  std::int64_t Carry(int slot, int column) const { return carry_[slot][column]; }

  // ---- Display list, balances and marks ----
  const std::string& Folder() const { return folder_; }
  int View() const { return view_; }
  void SetView(int view) { view_ = view; }
  int Sort() const { return sort_; }  // 0 newest first, 1 oldest first
  void SetSort(int sort) { sort_ = sort; }
  // The row indexes of the displayed lines in display order.
  void BuildList();
  const std::vector<int>& List() const { return list_; }
  // Each displayed line's balance (the view's cash after it) and the marked sums.
  void Balance();
  std::int64_t Marked(int column) const { return marked_[column]; }
  void ToggleMark(int i);
  // "+": the deposit and withdrawal lines all marked unless they all are, then all
  // unmarked; "-" the same for the settlement lines (profit or loss with the slot as its
  // counterpart); "*" / "/": every line marked / unmarked.
  void MarkCash();
  void MarkSettlements();
  void MarkAll(bool marked);

  // ---- The summary rows (cells as the window shows them) ----
  std::string BackText() const;  // 繰越
  std::string SubText() const;   // beside 小計
  std::string NextText() const;  // 合計
  std::string TyouText() const;  // ＊＊: the settlement-balance total of the view's slot

  // ---- Editing and saving ----
  // The panel's action on its line: index 3 removes (the amount box is taken from the
  // line's amount), 0 and 10 change; the window's balances follow at once.
  BookChange Change(const BookPanel& panel, int index);
  // Writes every account's sums and book back through the one book save.
  SaveResult Save();

 private:
  void SetSlotSums(BookAccount& a);
  void SumTotals();
  void MarkWhere(bool settlements);

  std::string folder_;
  std::vector<int> records_;
  int view_ = 0;
  int sort_ = 0;
  std::int32_t date_ = 0;
  std::vector<BookAccount> accounts_;
  AccountSums totals_;
  std::array<std::array<std::int64_t, 5>, 4> carry_{};
  std::array<std::int64_t, 5> marked_{};
  std::vector<BookRow> rows_;
  std::vector<int> list_;
  bool overflow_ = false;
};

}  // namespace zano
