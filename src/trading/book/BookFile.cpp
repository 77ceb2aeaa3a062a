/*
 * Converts account-book records between their fixed-length text form and values, and keeps a book
 * in date order while lines are added, changed or removed. New records start from the blank line
 * of BookClear and have their fields written over it; reading goes through helpers that treat a
 * short record as blank where it ends. BookMerge and BookApplyEdits work directly on the caller's
 * vector and rely on it being sorted by date with its free slots at the end. BookApplyEdits also
 * keeps the record numbers in the window's lines in step with the records it shifts. Balances and
 * display texts are derived from the same column and slot codes, and the record description is
 * registered at start-up for checking book files.
 */
#include "book/BookFile.h"

#include "Cp932.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zano {

using namespace zano::literals;

namespace {

// The smallest amount "#########0" still shows whole: its sign takes the tenth place.
constexpr std::int64_t MinFieldValue = -999999999;

// A field starting past the end comes back empty, since substr would throw there; one that is
// partly present comes back shortened.
std::string_view field(std::string_view rec, std::size_t offset, std::size_t length) {
  if (offset >= rec.size()) return {};
  return rec.substr(offset, length);
}

// Writes within the record only: a damaged short record must keep its length, or every
// record after it would shift in the file.
void put(std::string& rec, std::size_t offset, std::size_t length, std::string_view text) {
  // ByteMidSet counts positions from 1, the layout constants from 0.
  ByteMidSet(rec, static_cast<int>(offset) + 1, static_cast<int>(length), text);
}

std::string_view dateOf(std::string_view rec) { return field(rec, bookrec::Date, bookrec::DateLength); }

// An empty record counts as blank too, because all_of is true for an empty range.
bool blankDate(std::string_view rec) {
  const std::string_view d = dateOf(rec);
  return std::all_of(d.begin(), d.end(), [](char c) { return c == ' '; });
}

// Amounts reach ten digits, beyond FormatLong; a double holds them exactly.
std::string money(std::string_view picture, std::int64_t value) {
  return FormatDouble(picture, static_cast<double>(value));
}

bool fitsField(std::int64_t value) { return value >= MinFieldValue && value <= bookrec::MaxAmount; }

std::int64_t readAmount(std::string_view rec, int column) {
  // Ten digits are far below the limit up to which a double holds whole numbers exactly, so the
  // rounding loses nothing.
  return std::llround(ValDouble(field(rec, bookrec::Amount(column), bookrec::AmountLength)));
}

int digitAt(std::string_view rec, std::size_t offset) {
  if (offset >= rec.size()) return -1;
  const char c = rec[offset];
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The zero padding to eight digits is what lets BookApplyEdits compare dates as text and get
// calendar order.
std::string dateText(std::int32_t date) { return FormatLong("00000000", date); }

// The memo field: 40 bytes, blank-padded, never ending in half a character.
std::string memoField(std::string_view memo) {
  std::string m(memo.substr(0, std::min(memo.size(), bookrec::MemoLength)));
  // Byte 40 being the first half of a two-byte character means the cut split it. After 39
  // single-byte characters and one double-byte one, the stray half is dropped and a blank takes
  // its place.
  if (m.size() == bookrec::MemoLength && ByteKind(memo, static_cast<int>(bookrec::MemoLength)) == 1) m.pop_back();
  m.resize(bookrec::MemoLength, ' ');
  return m;
}

std::string padded(std::string text, std::size_t width) {
  // Pads only: the max keeps a text longer than the width from being cut.
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

RecordField Comma(const char* name, std::size_t at) {
  return {.name = name, .offset = at, .width = 1, .type = FieldType::Literal, .allowed = ","};
}
RecordField AmountField(const char* name, int column) {
  // The lower limit of 1 refuses a written 0, while blankAllowed lets the three unused amount
  // fields through.
  return {.name = name, .offset = bookrec::Amount(column), .width = bookrec::AmountLength, .type = FieldType::Number,
          .low = 1, .high = static_cast<double>(bookrec::MaxAmount), .blankAllowed = true};
}

bool blankField(std::string_view rec, std::size_t offset, std::size_t length) {
  const std::string_view f = field(rec, offset, length);
  return f.find_first_not_of(' ') == std::string_view::npos;
}

// Each byte of the 99 belongs to a field here, so a change to the offsets in bookrec has to be
// matched in this table, the literal comma positions included.
const RecordKind kBookRec{
    .name = "book",
    .length = bookrec::Length,
    .fields = {{.name = "Date", .offset = bookrec::Date, .width = bookrec::DateLength, .type = FieldType::Digits,
                .low = 1, .high = 99999999},
               Comma("Comma8", 8),
               {.name = "Slot", .offset = bookrec::Slot, .width = 1, .type = FieldType::Chars, .allowed = "123"},
               Comma("Comma10", 10),
               {.name = "Counterpart", .offset = bookrec::Counterpart, .width = 1, .type = FieldType::Chars,
                .allowed = "0123"},
               Comma("Comma12", 12),
               AmountField("Deposit", BookDeposit),
               Comma("Comma23", 23),
               AmountField("Withdrawal", BookWithdrawal),
               Comma("Comma34", 34),
               AmountField("Profit", BookProfit),
               Comma("Comma45", 45),
               AmountField("Loss", BookLoss),
               Comma("Comma56", 56),
               {.name = "Memo", .offset = bookrec::Memo, .width = bookrec::MemoLength, .type = FieldType::Text},
               {.name = "LineEnd", .offset = bookrec::LineEnd, .width = 2, .type = FieldType::Literal,
                .allowed = "\r\n"}},
    .freeRecord =
        [](std::string_view rec) {
          // Built on the first call and kept, so checking a long book does not rebuild the blank
          // line for each record.
          static const std::string blank = [] {
            std::string r;
            BookClear(r);
            return r;
          }();
          return rec == blank;
        },
    // A written line holds its amount in exactly one of the four fields.
    .rule =
        [](std::string_view rec) {
          // The field checks look at one field at a time and would accept a line with all four
          // amounts blank or two filled; this count refuses both.
          int filled = 0;
          for (int column = 1; column <= 4; ++column)
            filled += blankField(rec, bookrec::Amount(column), bookrec::AmountLength) ? 0 : 1;
          return filled == 1;
        },
    .files = {"DATA/$$##/BOOK####.DAT"},
};
// Has to stay below kBookRec: objects in one source file are initialized in the order they are
// written, and the registrar is handed that object.
const RecordKindRegistrar kBookRecRegistered(kBookRec);

}  // namespace

const RecordKind& BookRecKind() { return kBookRec; }

// Nothing is refused here. A blank line from BookClear yields slot and counterpart -1, column 4,
// amount 0 and an empty memo.
BookEntry BookEntryParse(std::string_view rec) {
  BookEntry e;
  e.date = ValLong(dateOf(rec));
  e.slot = digitAt(rec, bookrec::Slot);
  e.counterpart = digitAt(rec, bookrec::Counterpart);
  std::tie(e.column, e.amount) = BookColumn(rec);
  e.memo = RightTrim(field(rec, bookrec::Memo, bookrec::MemoLength));
  return e;
}

std::optional<std::string> BookRecBytes(const BookEntry& entry) {
  // All limits are checked before a byte is written, so each value fits its field and the
  // single-digit arithmetic below stays within '0' .. '3'.
  if (entry.amount < 1 || entry.amount > bookrec::MaxAmount) return std::nullopt;
  if (entry.column < 1 || entry.column > 4) return std::nullopt;
  if (entry.date < 1 || entry.date > 99999999) return std::nullopt;
  if (entry.slot < 1 || entry.slot > 3 || entry.counterpart < 0 || entry.counterpart > 3) return std::nullopt;
  std::string rec;
  BookClear(rec);
  put(rec, bookrec::Date, bookrec::DateLength, dateText(entry.date));
  rec[bookrec::Slot] = static_cast<char>('0' + entry.slot);
  rec[bookrec::Counterpart] = static_cast<char>('0' + entry.counterpart);
  // Only the entry's own column is written; the other three keep the blanks of BookClear, as the
  // rule in kBookRec demands. An amount of 5000 in column 1 becomes six blanks and "5000" at
  // offset 13.
  put(rec, bookrec::Amount(entry.column), bookrec::AmountLength, money("#########0", entry.amount));
  put(rec, bookrec::Memo, bookrec::MemoLength, memoField(entry.memo));
  return rec;
}

void BookClear(std::string& rec) {
  // assign drops the old content and length, so a damaged record of another size also ends up with
  // the full 99 bytes.
  rec.assign(bookrec::Length, ' ');
  for (const std::size_t c : bookrec::Commas) rec[c] = ',';
  rec[bookrec::LineEnd] = '\r';
  rec[bookrec::LineEnd + 1] = '\n';
}

std::pair<int, std::int64_t> BookColumn(std::string_view rec) {
  for (int column = 1; column <= 4; ++column) {
    const std::int64_t v = readAmount(rec, column);
    // A field holding 0 does not end the search: deposit 0 with profit 300 gives column 3 and 300.
    if (v >= 1) return {column, v};
  }
  return {BookLoss, readAmount(rec, BookLoss)};
}

// Profit and loss move money between cash and settlement balance, so the two changes cancel out;
// only deposit and withdrawal alter their total.
BookDelta BookEffect(int column, std::int64_t amount) {
  switch (column) {
    case BookDeposit: return {amount, 0};
    case BookWithdrawal: return {-amount, 0};
    case BookProfit: return {amount, -amount};
    case BookLoss: return {-amount, amount};
    default: return {};
  }
}

BookDelta BookBalances(const std::vector<std::string>& book, int slot, std::int32_t date) {
  BookDelta sum;
  for (const std::string& rec : book) {
    if (blankDate(rec)) continue;
    if (slot != 0 && digitAt(rec, bookrec::Slot) != slot) continue;
    // Lines of the date itself are left out, as they already count in that day's closing balances.
    // For 19970401, a deposit of 500 on 19970402 is summed, so cash of 2000 today means 1500 then.
    // Every record is visited, so the result does not depend on the sort order.
    if (ValLong(dateOf(rec)) <= date) continue;
    const auto [column, amount] = BookColumn(rec);
    const BookDelta d = BookEffect(column, amount);
    sum.cash += d.cash;
    sum.balance += d.balance;
  }
  return sum;
}

std::string BookHeading() {
  return "区分  年月日    預入金額    引出金額    利益金額    損失金額      差引残高  備考"_sj;
}

std::string BookLine(std::int32_t date, int slot, int counterpart, int column, std::int64_t amount,
                     std::int64_t balance) {
  std::string line;
  // The range test comes first, so a slot and counterpart that are equal but invalid, such as -1
  // and -1, give blanks and not the settlement label.
  if (slot < 1 || slot > 3 || counterpart < 0 || counterpart > 3)
    line = "      ";
  else if (counterpart == 0)
    line = "現金  "_sj;
  else if (counterpart == slot)
    line = "帳尻  "_sj;
  else
    line = "振替  "_sj;
  // The remainder drops the century: 19970401 prints as 970401, and 20000105 as 000105 thanks to
  // the zero picture.
  line += FormatLong("000000", date % 1000000);
  // What the user reads: a billion keeps its digits (without commas) instead of its last
  // nine. A balance that would fill its field right after a loss keeps a blank between
  // them; after blank columns it may use its whole field.
  for (int c = 1; c <= 4; ++c)
    line += c == column ? ScreenDouble("####,###,##0", static_cast<double>(amount)) : std::string(12, ' ');
  const auto balanceText = column == BookLoss ? ScreenColumn : ScreenDouble;
  line += balanceText("##,###,###,##0", static_cast<double>(balance));
  return line;
}

std::string BookType(int slot, int counterpart, int column, std::int32_t date) {
  constexpr std::size_t Width = 24;
  // The counterpart must be checked before the switch: slot 1 with counterpart 10 would otherwise
  // make 20 and take the text of slot 2 with counterpart 0. A bad slot needs no check, since it
  // falls to the default.
  if (column < 1 || column > 4 || counterpart < 0 || counterpart > 3) return std::string(Width, ' ');
  // 19961000 is no real date; it lies between 19960930 and 19961001, so the new texts begin with
  // October 1996.
  const bool cashAccount = slot == 1 && date > 19961000;
  const auto pick = [&](std::string old, std::string now) { return padded(cashAccount ? now : old, Width); };
  const auto text = [&](std::string t) { return padded(std::move(t), Width); };
  const std::string none(Width, ' ');
  // Each case tests one column and gives the other three its second text or blanks. Own-slot pairs
  // and 32 test for profit, the remaining pairs for deposit.
  const bool in = column == BookDeposit;
  const bool profit = column == BookProfit;
  // The tens digit is the slot and the units digit the counterpart, so 12 is slot 1 with
  // counterpart 2.
  switch (slot * 10 + counterpart) {
    case 10: return in ? pick("通産現金へ預入"_sj, "現金口座へ預入"_sj) : pick("通産現金の引出"_sj, "現金口座からの引出"_sj);
    case 11:
      return profit ? pick("通産現金へ通産帳尻を振替"_sj, "現金口座へ帳尻を振替"_sj)
                    : pick("通産現金を通産帳尻へ振替"_sj, "現金を帳尻口座へ振替"_sj);
    case 12: return in ? text("通産現金へ農水現金を振替"_sj) : text("通産現金を農水現金へ振替"_sj);
    case 13: return in ? none : text("通産現金を総合現金へ振替"_sj);
    case 20: return in ? text("農水現金へ預入"_sj) : text("農水現金の引出"_sj);
    case 21: return in ? text("農水現金へ通産現金の振替"_sj) : text("農水現金を通産現金へ振替"_sj);
    case 22: return profit ? text("農水現金へ農水帳尻の振替"_sj) : text("農水現金を農水帳尻へ振替"_sj);
    case 23: return in ? none : text("農水現金を総合現金へ振替"_sj);
    case 30: return in ? text("総合現金へ預入"_sj) : text("総合現金の引出"_sj);
    case 31: return in ? text("総合現金へ通産現金の振替"_sj) : none;
    case 32: return profit ? text("総合現金へ農水帳尻の振替"_sj) : none;
    case 33: return profit ? text("総合現金へ総合帳尻の振替"_sj) : text("総合現金を総合帳尻へ振替"_sj);
    default: return none;
  }
}

void BookMerge(std::vector<std::string>& book, const std::vector<std::string>& pending) {
  for (const std::string& rec : pending) {
    const std::string_view date = dateOf(rec);
    // m becomes the count of records before the trailing free slots. The book grows by one only
    // when there are none, so index m exists either way.
    std::size_t m = book.size();
    while (m > 0 && blankDate(book[m - 1])) --m;
    if (m == book.size()) book.emplace_back();
    // Index j is record j + 1: walk the records m .. 1 back, shifting the later-dated up.
    std::size_t j = m;
    // The strict comparison stops at an equal date, which puts the new record behind that day's
    // lines. With dates 0401, 0403 and a free slot, a new 0401 shifts 0403 into the slot and takes
    // index 1.
    while (j > 0 && dateOf(book[j - 1]) > date) {
      book[j] = book[j - 1];
      --j;
    }
    book[j] = rec;
  }
}

BookEditResult BookApplyEdits(std::vector<std::string>& book, std::vector<BookEdit>& lines) {
  // The number of records stays fixed throughout: removing a line frees a slot at the end and does
  // not shrink the book.
  const auto n = static_cast<std::int64_t>(book.size());
  const auto actedOn = [n](const BookEdit& l) {
    return l.record >= 1 && l.record <= n && l.column >= 1 && l.column <= 4;
  };
  // Refuse before touching anything: a save cut short would leave the book half-moved
  // and the lines' record numbers no longer matching it.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const BookEdit& l = lines[i];
    if (!actedOn(l)) continue;
    // A line with amount 0 is about to be removed, so its date is not checked.
    if (!fitsField(l.amount) || (l.amount != 0 && (l.date < 1 || l.date > 99999999)))
      return {BookEditStatus::FieldTooNarrow, static_cast<int>(i)};
  }
  // Records first..last moved by `step`: the other lines on them follow.
  const auto renumber = [&lines](std::size_t self, std::int64_t first, std::int64_t last, int step) {
    // The edited line is left out because its new number is set separately. The range is in
    // numbers from before the move, and removed lines, numbered 0, lie outside it.
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (k != self && lines[k].record >= first && lines[k].record <= last) lines[k].record += step;
  };
  // Records are 1-based below; at(k) is record k.
  const auto at = [&book](std::int64_t k) -> std::string& { return book[static_cast<std::size_t>(k - 1)]; };

  for (std::size_t i = 0; i < lines.size(); ++i) {
    BookEdit& line = lines[i];
    if (!actedOn(line)) continue;
    const std::int64_t r = line.record;
    // A copy is needed, because the shifting below overwrites position r before the edited record
    // is put back.
    std::string rec = at(r);
    // A free slot is no line of the window's: writing into it would make a line of nothing.
    if (blankDate(rec)) continue;

    // An amount that has not changed is not rewritten, so its field keeps the bytes it had.
    if (readAmount(rec, line.column) != line.amount)
      put(rec, bookrec::Amount(line.column), bookrec::AmountLength, money("#########0", line.amount));
    put(rec, bookrec::Memo, bookrec::MemoLength, memoField(line.memo));

    if (line.amount == 0) {
      std::int64_t k = r + 1;
      std::int64_t last = r;
      // Moves the following records up by one until a free slot has been copied down. Removing
      // record 2 of A, B, C, free gives A, C, free, free, and the line on C goes from 3 to 2.
      for (; k <= n; ++k) {
        at(k - 1) = at(k);
        last = k;
        if (blankDate(at(k - 1))) break;
      }
      // The loop ran to the end without meeting a free slot, so the last record is now a
      // duplicate, or is the removed line itself when r is n, and has to be blanked.
      if (k > n) BookClear(at(n));
      renumber(i, r + 1, last, -1);
      // Number 0 makes a second call with the same lines pass this one over.
      line.record = 0;
      continue;
    }

    const std::string lineDate = dateText(line.date);
    // Kept as its own string: dateOf gives a view into rec, which would show the new date after
    // the put below.
    const std::string recDate(dateOf(rec));
    if (recDate == lineDate) {
      at(r) = rec;
      continue;
    }
    put(rec, bookrec::Date, bookrec::DateLength, lineDate);
    if (recDate > lineDate) {
      // Earlier: in front of every line of its new date.
      std::int64_t k = r - 1;
      // The comparison includes equal dates, so the line passes those already on its new day. With
      // days 01, 03, 03, 05, changing record 4 to 03 moves records 2 and 3 down and places it at
      // 2.
      while (k >= 1 && dateOf(at(k)) >= lineDate) {
        at(k + 1) = at(k);
        --k;
      }
      at(k + 1) = rec;
      renumber(i, k + 1, r - 1, +1);
      line.record = k + 1;
    } else {
      // Later: still in front of the lines already on its new date.
      std::int64_t k = r + 1;
      // A blank date sorts below any digit, so without the blankDate test the line would move past
      // the free slots. With days 01, 02, 04, 05, changing record 1 to 04 moves 02 up to record 1
      // and places the line at 2, ahead of the old 04.
      while (k <= n && !blankDate(at(k)) && dateOf(at(k)) < lineDate) {
        at(k - 1) = at(k);
        ++k;
      }
      at(k - 1) = rec;
      // Records r + 1 to k - 1 each moved up by one; if none did, the range is empty and the line
      // stays at r with its new date.
      renumber(i, r + 1, k - 1, -1);
      line.record = k - 1;
    }
  }
  return {};
}

}  // namespace zano
