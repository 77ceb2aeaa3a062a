// The account-book window's period, loading, display list, balances, marks, edits and save.
#include "book/BookTable.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "book/BookFile.h"
#include "brokers/BrokerFiles.h"
#include "settings/ProcINIT.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cstdlib>

namespace zano {

using namespace literals;

namespace {

// A deposit or withdrawal with another slot or with its own slot as counterpart: the
// lines view 0 leaves out.
bool SlotMove(int column, int counterpart) {
  return (column == BookDeposit || column == BookWithdrawal) && counterpart >= 1 && counterpart <= 3;
}

// Own-slot lines are excluded because a transfer touches two slots: BookPartner looks for its
// second line, and Change moves the cash of both slots.
bool Transfer(const BookRow& r) { return SlotMove(r.column, r.counterpart) && r.counterpart != r.slot; }

// Amounts reach ten digits, beyond FormatLong; a double holds them exactly.
std::string Money(std::string_view picture, std::int64_t value) {
  return ScreenDouble(picture, static_cast<double>(value));
}

// Element 0 is not printed. The last cell is the net: 500, 200, 100 and 50 in columns 1 to 4 give
// 500 + 100 - 200 - 50 = 350.
std::string SumsRow(const std::string& caption, const std::array<std::int64_t, 5>& s) {
  std::string out = caption + std::string(6, ' ');
  for (int c = 1; c <= 4; ++c) out += Money("####,###,##0", s[static_cast<std::size_t>(c)]);
  return out + Money("##,###,###,##0", s[1] + s[3] - s[2] - s[4]) + " ";
}

}  // namespace

int BookPartner(const std::vector<BookRow>& rows, int i) {
  if (i < 0 || i >= static_cast<int>(rows.size())) return -1;
  const BookRow& r = rows[static_cast<std::size_t>(i)];
  if (!Transfer(r)) return -1;
  // Rows stand with the higher record number first, so a deposit in record 8 looks one place down
  // for its withdrawal in record 7, and that withdrawal looks one place up.
  const int j = r.column == BookDeposit ? i + 1 : i - 1;
  if (j < 0 || j >= static_cast<int>(rows.size())) return -1;
  const BookRow& p = rows[static_cast<std::size_t>(j)];
  // Neighbours in the table need not be neighbours in the file, since Load skips some records. The
  // record numbers must therefore differ by exactly one, besides slots and columns mirroring each
  // other.
  const bool matches = p.account == r.account && p.slot == r.counterpart && p.counterpart == r.slot &&
                       p.column == (r.column == BookDeposit ? BookWithdrawal : BookDeposit) &&
                       std::llabs(p.record - r.record) == 1;
  return matches ? j : -1;
}

bool BookInView(const BookRow& row, int view) {
  if (view == 0) return !SlotMove(row.column, row.counterpart);
  return row.slot == view;
}

BookTable::BookTable(std::string folder, std::vector<int> accounts, std::int32_t date)
    : folder_(std::move(folder)), records_(std::move(accounts)), date_(date) {}

// ---- The period ----------------------------------------------------------------------------------

void BookTable::OpenPeriod() { PeriodOpen(folder_, records_, date_); }

bool BookTable::Current() { return PeriodCurrent(date_); }

// ---- Loading -------------------------------------------------------------------------------------

void BookTable::SetSlotSums(BookAccount& a) {
  // Slot 0 is rebuilt from the three slots instead of being adjusted, so this must run after each
  // change to slots 1 to 3. Both halves need it because Save adds them slot by slot, slot 0
  // included.
  for (AccountSums* s : {&a.sums, &a.after}) {
    s->cash[0] = s->cash[1] + s->cash[2] + s->cash[3];
    s->pl[0] = s->pl[1] + s->pl[2] + s->pl[3];
    s->securities[0] = s->securities[1] + s->securities[2] + s->securities[3];
  }
}

void BookTable::SumTotals() { totals_ = AccountsTotal(accounts_); }

void BookTable::Load(int limit) {
  // Zero or a negative limit falls back to the environment's MaxBook, and to 400 when that is not
  // positive either.
  if (limit <= 0) limit = Env().MaxBook > 0 ? Env().MaxBook : 400;
  rows_.clear();
  list_.clear();
  accounts_.clear();
  for (auto& c : carry_) c.fill(0);
  marked_.fill(0);
  overflow_ = false;
  // A save stopped halfway is finished (or thrown away) before anything is read, so the
  // sums and the lines come from the same save.
  const bool recovered = FolderRecover(folder_);
  for (std::size_t k = 0; k < records_.size(); ++k) {
    BookAccount a;
    a.record = records_[k];
    a.seen = AccountIdentityOf(folder_, a.record);
    std::string bytes;
    // A damaged sums file or book is read as one that cannot be read: shown as such and
    // never saved over.
    a.readable = recovered && !(k == 0 && periodUnread_) &&
                 SumsRead(AccountFile(folder_, "DATA", a.record, ".DAT"), a.sums) < RecordsState::Damaged &&
                 AccountRecordsRead(AccountFile(folder_, "BOOK", a.record, ".DAT"), bookrec::Length, bytes,
                                    ParseOf(BookRecKind()));
    // The sums may have been filled before the book failed to read, so both are emptied and the
    // account shows zeros. It still gets its place in accounts_, because rows and Save find
    // accounts by position.
    if (!a.readable) {
      a.sums = {};
      bytes.clear();
    }
    const Records book = RecordsOf(std::move(bytes), bookrec::Length);
    // Records count from 1 and are walked from the last to the first. BookPartner relies on this
    // order, so rows_ must not be sorted afterwards; the display order lives in list_.
    for (std::int64_t i = book.count; i >= 1; --i) {
      const BookEntry e = BookEntryParse(book.record(i));
      // Free slots, and damaged lines that name no slot, move no balance.
      if (e.date == 0 || e.slot < 1 || e.slot > 3) continue;
      const auto s = static_cast<std::size_t>(e.slot);
      // Lines before the period remain in the account's sums and only feed the carry-forward. The
      // view decides here which ones count, so SetView alone leaves carry_ as it was until the
      // next Load.
      if (e.date < top_) {
        if (e.amount > 0 && (view_ != 0 || !SlotMove(e.column, e.counterpart)) && e.column >= 1 && e.column <= 4)
          carry_[s][static_cast<std::size_t>(e.column)] += e.amount;
        continue;
      }
      // Later lines are moved out of the shown balances into `after`. With 1000 cash on file and a
      // later line worth +300, the window shows 700, `after` holds 300, and Save writes 1000
      // again.
      if (e.date > last_ || e.date > date_) {
        const BookDelta d = BookEffect(e.column, e.amount);
        a.sums.cash[s] -= d.cash;
        a.after.cash[s] += d.cash;
        a.sums.pl[s] -= d.balance;
        a.after.pl[s] += d.balance;
        continue;
      }
      // The loop goes on past the limit because lower records may still belong to the
      // carry-forward or to `after`. A line dropped here keeps its effect in the sums.
      if (static_cast<int>(rows_.size()) >= limit) {
        overflow_ = true;
        continue;
      }
      BookRow r;
      r.account = static_cast<int>(k) + 1;
      r.record = i;
      r.slot = e.slot;
      r.counterpart = e.counterpart;
      r.column = e.column;
      r.date = e.date;
      r.amount = e.amount;
      r.memo = e.memo;
      rows_.push_back(std::move(r));
    }
    SetSlotSums(a);
    accounts_.push_back(std::move(a));
  }
  for (int c = 1; c <= 4; ++c) carry_[0][c] = carry_[1][c] + carry_[2][c] + carry_[3][c];
  SumTotals();
}

// ---- Display list, balances and marks ---------------------------------------------------------------

void BookTable::BuildList() {
  list_.clear();
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    const BookRow& r = rows_[static_cast<std::size_t>(i)];
    // A line whose amount was reduced to zero, or whose date was moved out of range, leaves the
    // list here but stays in rows_, so Save still hands it to the book.
    if (!InRange(r.date) || r.amount <= 0 || !BookInView(r, view_)) continue;
    list_.push_back(i);
    // Newest first, a day's withdrawals and losses above its deposits and profits; oldest
    // first, the other way round.
    for (std::size_t p = list_.size() - 1; p > 0; --p) {
      // The new index climbs until it meets a line it may not pass; the part above is already in
      // order. Newest first, a deposit in record 9 and withdrawals in records 8 and 7 of one day
      // end up as 7, 8, 9, because a withdrawal passes every line of its day. Oldest first gives
      // 9, 8, 7.
      const BookRow& up = rows_[static_cast<std::size_t>(list_[p - 1])];
      const BookRow& low = rows_[static_cast<std::size_t>(list_[p])];
      const bool sameDay = up.date == low.date;
      const bool swap = sort_ == 0 ? up.date < low.date || (sameDay && (low.column == 2 || low.column == 4))
                                   : up.date > low.date || (sameDay && (low.column == 1 || low.column == 3));
      if (!swap) break;
      std::swap(list_[p - 1], list_[p]);
    }
  }
  Balance();
}

void BookTable::Balance() {
  // Each line shows the cash after it: from the end-of-range cash, back through the lines
  // from the newest, whichever end of the list that is.
  std::int64_t running = totals_.cash[static_cast<std::size_t>(view_)];
  // The balance is stored before the line's own effect is taken off. From 1000 cash, a newest line
  // worth +300 shows 1000 and the next older one shows 700.
  const auto step = [&](int i) {
    BookRow& r = rows_[static_cast<std::size_t>(i)];
    r.balance = running;
    running -= BookEffect(r.column, r.amount).cash;
  };
  if (sort_ == 0) std::for_each(list_.begin(), list_.end(), step);
  else std::for_each(list_.rbegin(), list_.rend(), step);
  // Marked sums are recounted from the displayed lines, so a marked line outside the list adds
  // nothing.
  marked_.fill(0);
  for (int i : list_) {
    const BookRow& r = rows_[static_cast<std::size_t>(i)];
    if (r.marked && r.column >= 1 && r.column <= 4) marked_[static_cast<std::size_t>(r.column)] += r.amount;
  }
}

// The argument is an index into rows_, as held in list_, not a place in the displayed list.
void BookTable::ToggleMark(int i) {
  if (i < 0 || i >= static_cast<int>(rows_.size())) return;
  rows_[static_cast<std::size_t>(i)].marked = !rows_[static_cast<std::size_t>(i)].marked;
  Balance();
}

void BookTable::MarkWhere(bool settlements) {
  const auto chosen = [settlements](const BookRow& r) {
    return settlements ? (r.column == 3 || r.column == 4) && r.counterpart == r.slot : r.column == 1 || r.column == 2;
  };
  // One unmarked line of the chosen kind is enough to mark them all; they are unmarked only when
  // every one was marked. Both passes cover all rows, including those the current view hides.
  bool someUnmarked = false;
  for (const BookRow& r : rows_) someUnmarked |= chosen(r) && !r.marked;
  for (BookRow& r : rows_)
    if (chosen(r)) r.marked = someUnmarked;
  Balance();
}

void BookTable::MarkCash() { MarkWhere(false); }
void BookTable::MarkSettlements() { MarkWhere(true); }

void BookTable::MarkAll(bool marked) {
  for (BookRow& r : rows_) r.marked = marked;
  Balance();
}

// ---- The summary rows --------------------------------------------------------------------------------

std::string BookTable::BackText() const { return SumsRow("繰越  "_sj, carry_[static_cast<std::size_t>(view_)]); }

std::string BookTable::SubText() const { return SumsRow(std::string(), marked_); }

std::string BookTable::NextText() const {
  std::array<std::int64_t, 5> s{};
  // The carried sums count in full while the period adds only its marked lines, so removing a mark
  // lowers this total.
  for (std::size_t c = 1; c <= 4; ++c) s[c] = carry_[static_cast<std::size_t>(view_)][c] + marked_[c];
  return SumsRow("合計  "_sj, s);
}

std::string BookTable::TyouText() const {
  const std::int64_t pl = totals_.pl[static_cast<std::size_t>(view_)];
  std::string out = "＊＊  "_sj + std::string(6 + 24, ' ');
  // The blanks stand in for the two cash columns. A balance of -5000 puts 5000 in the loss column
  // and leaves the profit column blank, while the last cell keeps the sign.
  out += pl >= 0 ? Money("####,###,##0", pl) + std::string(12, ' ') : std::string(12, ' ') + Money("####,###,##0", -pl);
  return out + Money("##,###,###,##0", pl) + " ";
}

// ---- Editing and saving ----------------------------------------------------------------------------

BookChange BookTable::Change(const BookPanel& panel, int index) {
  if (panel.row < 0 || panel.row >= static_cast<int>(rows_.size())) return BookChange::NoLine;
  BookRow& r = rows_[static_cast<std::size_t>(panel.row)];
  // Two-digit years below 50 belong to the 2000s: 240105 becomes 20240105 and 991231 becomes
  // 19991231.
  const std::int32_t d = panel.date + 19000000 + (panel.date < 500000 ? 1000000 : 0);
  const std::int64_t a0 = r.amount;
  // Removal subtracts the amount box from the line: 1000 less 400 leaves 600, and 1000 less 1000
  // leaves 0. A box larger than the line gives a negative result and is refused below, before
  // anything has changed.
  const std::int64_t a1 = index == 3 ? a0 - panel.amount : panel.amount;
  if (r.slot < 1 || r.slot > 3) return BookChange::NoLine;
  if (a1 < 0) return BookChange::Negative;
  // Only the shown range's balances are held: an amount cannot follow its line out of it.
  if (!InRange(d) && a1 != a0) return BookChange::Outside;
  const int partner = BookPartner(rows_, panel.row);
  BookRow* other = partner >= 0 ? &rows_[static_cast<std::size_t>(partner)] : nullptr;
  const auto k = static_cast<std::size_t>(r.slot);
  // The counterpart comes from the file and is used as an index, so it is held to 0 .. 3.
  const auto s = static_cast<std::size_t>(std::clamp(r.counterpart, 0, 3));
  const bool transfer = Transfer(r);
  if (InRange(d)) {
    BookAccount& acc = accounts_[static_cast<std::size_t>(r.account - 1)];
    const std::int64_t delta = a1 - a0;
    AccountSums& m = acc.sums;
    // Only the difference is applied. Raising a transfer deposit in slot 1 from 1000 to 1200 with
    // counterpart 3 adds 200 to slot 1 and takes 200 from slot 3, leaving the total alone. A
    // deposit or withdrawal with its own slot as counterpart moves no cash.
    switch (r.column) {
      case BookDeposit:
        if (r.counterpart == 0) m.cash[k] += delta;
        else if (transfer) m.cash[k] += delta, m.cash[s] -= delta;
        break;
      case BookWithdrawal:
        if (r.counterpart == 0) m.cash[k] -= delta;
        else if (transfer) m.cash[k] -= delta, m.cash[s] += delta;
        break;
      // A settled profit goes from the settlement balance into cash, so the two move in opposite
      // directions; a loss does the reverse.
      case BookProfit:
        if (s == k) m.cash[k] += delta, m.pl[k] -= delta;
        break;
      case BookLoss:
        if (s == k) m.cash[k] -= delta, m.pl[k] += delta;
        break;
      default: break;
    }
    // The account's slot 0 must be right before the window totals are summed from the accounts.
    SetSlotSums(acc);
    SumTotals();
    r.amount = a1;
    if (other) other->amount = a1;
  } else if (d < top_ && r.date >= top_) {
    const auto carry = [this](const BookRow& x) {
      if (x.amount > 0 && (view_ != 0 || !SlotMove(x.column, x.counterpart)) && x.column >= 1 && x.column <= 4)
        carry_[static_cast<std::size_t>(x.slot)][static_cast<std::size_t>(x.column)] += x.amount;
    };
    carry(r);
    if (other) carry(*other);
    for (int c = 1; c <= 4; ++c) carry_[0][c] = carry_[1][c] + carry_[2][c] + carry_[3][c];
  }
  // The partner follows in date, as it does in amount, but keeps its own memo. The list, running
  // balances and marked sums stay as they were until BuildList runs.
  r.date = d;
  if (other) other->date = d;
  r.memo = panel.memo;
  return BookChange::Done;
}

SaveResult BookTable::Save() {
  std::vector<BookAccountSave> saves;
  for (std::size_t k = 0; k < accounts_.size(); ++k) {
    const BookAccount& a = accounts_[k];
    BookAccountSave s;
    s.account.record = a.record;
    s.account.seen = a.seen;
    s.account.readable = a.readable;
    // Adding `after` back restores the effect of lines dated past the shown range, which are not
    // in rows_.
    for (std::size_t slot = 0; slot < 4; ++slot) {
      s.account.sums.cash[slot] = a.sums.cash[slot] + a.after.cash[slot];
      s.account.sums.pl[slot] = a.sums.pl[slot] + a.after.pl[slot];
      s.account.sums.securities[slot] = a.sums.securities[slot] + a.after.securities[slot];
    }
    // Each line carries its original record number, which ties it to its place in the book. Rows
    // hold a 1-based account, hence the + 1.
    for (const BookRow& r : rows_)
      if (r.account == static_cast<int>(k) + 1) s.lines.push_back({r.record, r.date, r.column, r.amount, r.memo});
    saves.push_back(std::move(s));
  }
  return BookWrite(folder_, saves);
}

}  // namespace zano
