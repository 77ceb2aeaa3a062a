/*
 * Checks the fixed-width account-book record and the functions that work on a book held as a
 * vector of such records. The helpers build records with rec and blank, turn a book into edit
 * lines with loadLines, and print it compactly with show, so an expected result fits in one
 * string. The first tests pin the bytes of a single record and the values derived from it; the
 * later ones merge pending records and apply edits to whole books. BookApplyEdits changes both the
 * book and the record numbers in its lines, so those tests work on copies and check the two
 * against each other.
 */
#include "book/BookFile.h"

#include "Cp932.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::literals;

namespace {

// Lines are told apart by their memo; a book reads as "memo/day/amount" per record, "-" for
// a free slot.
std::string rec(std::int32_t date, const std::string& memo, std::int64_t amount = 100, int column = BookDeposit,
                int slot = 1, int counterpart = 0) {
  // Calling value() makes a test that asks for an unencodable record fail by exception rather than
  // carry on without one.
  return BookRecBytes({date, slot, counterpart, column, amount, memo}).value();
}

std::string blank() {
  std::string r;
  BookClear(r);
  return r;
}

// Only the day is printed, date % 100, so a line moved to 19951231 reads as "31" and sorts before
// one of 19960101 although its number is larger.
std::string show(const std::vector<std::string>& book) {
  std::string s;
  for (const std::string& r : book) {
    if (!s.empty()) s += ' ';
    // A free slot parses to date 0, the one field tested here to tell it from a used record.
    const BookEntry e = BookEntryParse(r);
    s += e.date == 0 ? "-" : e.memo + "/" + std::to_string(e.date % 100) + "/" + std::to_string(e.amount);
  }
  return s;
}

// Record numbers are 1-based positions in the book, and free slots count towards them although
// they yield no line. The edits are matched to the book by this number, not by their place in the
// list.
std::vector<BookEdit> loadLines(const std::vector<std::string>& book) {
  std::vector<BookEdit> lines;
  for (std::size_t k = 0; k < book.size(); ++k) {
    const BookEntry e = BookEntryParse(book[k]);
    if (e.date != 0) lines.push_back({static_cast<std::int64_t>(k + 1), e.date, e.column, e.amount, e.memo});
  }
  return lines;
}

// Returns a reference so that an edit lambda can assign through it. The first match wins, so memos
// have to be unique within a case; an unknown memo throws instead of editing nothing unnoticed.
BookEdit& lineOf(std::vector<BookEdit>& lines, const std::string& memo) {
  for (BookEdit& l : lines)
    if (l.memo == memo) return l;
  throw std::logic_error("no line " + memo);
}

}  // namespace

TEST(BookRec, LayoutOfANewLineAndItsBlankLine) {
  // The widths add up to 99 bytes: 8 for the date, 5 for slot and counterpart with their commas,
  // four amounts of 10 plus a comma each, 40 for the memo and 2 for the line end.
  EXPECT_EQ(blank(), std::string(8, ' ') + ", , ," + std::string(10, ' ') + "," + std::string(10, ' ') + "," +
                         std::string(10, ' ') + "," + std::string(10, ' ') + "," + std::string(40, ' ') + "\r\n");
  // Profit is column 3, so the amount must fill the third amount field and leave the other three
  // blank.
  const std::string r = rec(19960105, "memo", 1234567890, BookProfit, 2, 2);
  EXPECT_EQ(r, "19960105,2,2," + std::string(10, ' ') + "," + std::string(10, ' ') + ",1234567890," +
                   std::string(10, ' ') + ",memo" + std::string(36, ' ') + "\r\n");
  EXPECT_EQ(BookEntryParse(r), (BookEntry{19960105, 2, 2, BookProfit, 1234567890, "memo"}));
  // A blank record parses without failing: slot and counterpart come back as -1, and the column
  // falls to loss with amount 0 because no amount field holds anything.
  EXPECT_EQ(BookEntryParse(blank()), (BookEntry{0, -1, -1, BookLoss, 0, ""}));
}

TEST(BookRec, RefusesWhatItsFieldsCannotHold) {
  // The largest amount has to pass and survive the round trip; the first refused case is just one
  // above it, which fixes the limit from both sides.
  const BookEntry ok{19960105, 1, 0, BookDeposit, bookrec::MaxAmount, ""};
  ASSERT_TRUE(BookRecBytes(ok));
  EXPECT_EQ(BookEntryParse(*BookRecBytes(ok)).amount, bookrec::MaxAmount);
  struct Case {
    const char* what;
    BookEntry entry;
  };
  const Case cases[] = {
      {"amount too wide", {19960105, 1, 0, BookDeposit, bookrec::MaxAmount + 1, ""}},
      {"amount 0", {19960105, 1, 0, BookDeposit, 0, ""}},
      {"amount negative", {19960105, 1, 0, BookDeposit, -5, ""}},
      {"column 0", {19960105, 1, 0, 0, 5, ""}},
      {"column 5", {19960105, 1, 0, 5, 5, ""}},
      {"date 0", {0, 1, 0, BookDeposit, 5, ""}},
      {"date of nine digits", {100000000, 1, 0, BookDeposit, 5, ""}},
      {"slot 4", {19960105, 4, 0, BookDeposit, 5, ""}},
      {"counterpart 4", {19960105, 1, 4, BookDeposit, 5, ""}},
  };
  for (const Case& c : cases) EXPECT_FALSE(BookRecBytes(c.entry)) << c.what;
}

TEST(BookRec, MemoIsCutWithoutSplittingACharacter) {
  // The last character takes two bytes in this encoding, so the memo is 41 bytes long and a plain
  // cut at 40 would keep half of it. The whole character is dropped and a space fills byte 40.
  // With 38 x's the same character ends exactly at 40 and is kept.
  const std::string memo = std::string(39, 'x') + "あ"_sj;
  const std::string r = rec(19960105, memo);
  ASSERT_EQ(r.size(), 99u);
  EXPECT_EQ(r.substr(bookrec::Memo, bookrec::MemoLength), std::string(39, 'x') + " ");
  EXPECT_EQ(BookEntryParse(rec(19960105, std::string(38, 'x') + "あ"_sj)).memo, std::string(38, 'x') + "あ"_sj);
}

TEST(BookColumn, FirstFieldOfOneOrMoreElseTheLossField) {
  struct Case {
    const char* fields[4];  // deposit, withdrawal, profit, loss
    int column;
    std::int64_t amount;
  };
  // Zero and negative values are passed over: with 0, 3 and 4 in the first three fields the answer
  // is column 2 with 3. When none of the first three is at least 1, the loss field is taken as it
  // stands, even if it is empty (0) or negative (-3).
  const Case cases[] = {
      {{"       100", "", "", ""}, 1, 100},
      {{"", "        50", "", ""}, 2, 50},
      {{"         0", "", "      7000", ""}, 3, 7000},
      {{"", "", "", "9999999999"}, 4, 9999999999},
      {{"         0", "         3", "         4", ""}, 2, 3},
      {{"", "", "", ""}, 4, 0},
      {{"        -8", "", "", "        -3"}, 4, -3},
  };
  for (const Case& c : cases) {
    std::string r = blank();
    for (int col = 1; col <= 4; ++col) {
      const std::string f = c.fields[col - 1];
      // Right-aligns the text by ending it at the field's last byte. An empty text replaces
      // nothing and leaves the field blank.
      r.replace(bookrec::Amount(col) + bookrec::AmountLength - f.size(), f.size(), f);
    }
    EXPECT_EQ(BookColumn(r), std::make_pair(c.column, c.amount)) << c.fields[0] << "|" << c.fields[1];
  }
}

TEST(BookEffect, OnCashAndSettlementBalance) {
  EXPECT_EQ(BookEffect(BookDeposit, 5), (BookDelta{5, 0}));
  EXPECT_EQ(BookEffect(BookWithdrawal, 5), (BookDelta{-5, 0}));
  // Profit moves money from the settlement balance into cash and loss moves it back, so the two
  // deltas cancel; deposits and withdrawals touch cash alone.
  EXPECT_EQ(BookEffect(BookProfit, 5), (BookDelta{5, -5}));
  EXPECT_EQ(BookEffect(BookLoss, 5), (BookDelta{-5, 5}));
  // A column outside 1 to 4 has no effect on either balance.
  EXPECT_EQ(BookEffect(0, 5), (BookDelta{}));
}

TEST(BookBalances, SumsTheLinesAfterTheDateOfTheSlot) {
  const std::vector<std::string> book = {
      rec(19960101, "a", 1000, BookDeposit, 1), rec(19960105, "b", 300, BookWithdrawal, 1),
      rec(19960105, "c", 40, BookProfit, 1, 1), rec(19960106, "d", 7, BookLoss, 2, 2),
      blank(),
  };
  // Cash is -300 from b and +40 from c, giving -260; c's profit also takes 40 off the settlement
  // balance. Line a falls on the given date and is left out, since the comparison is strict.
  EXPECT_EQ(BookBalances(book, 1, 19960101), (BookDelta{-260, -40}));
  EXPECT_EQ(BookBalances(book, 1, 19960105), (BookDelta{}));
  // Slot 0 sums over the slots together: b, c and d give -300 + 40 - 7 = -267 in cash and -40 + 7
  // = -33 in settlement. The blank record adds nothing.
  EXPECT_EQ(BookBalances(book, 0, 19960104), (BookDelta{-267, -33}));
}

TEST(BookLine, KindDateAmountColumnAndBalance) {
  // The text has 6 bytes of kind, a 6-digit date, four amount cells of 12 and a balance of 14, 74
  // bytes in all. A withdrawal fills the second cell, so 12 blanks precede it and 24 follow.
  const std::string line = BookLine(19960105, 1, 0, BookWithdrawal, 1234567, -9876543210);
  EXPECT_EQ(line, "現金  960105"_sj + std::string(12, ' ') + "   1,234,567" + std::string(24, ' ') +
                      "-9,876,543,210");
  EXPECT_EQ(BookHeading().size(), 80u);
  struct Case {
    int slot, counterpart, column;
    std::string kind;
  };
  // Counterpart 0 gives the cash kind, a counterpart equal to the slot the settlement kind, and a
  // different one the transfer kind. A slot or counterpart of 4 leaves the kind blank but keeps
  // its width, so the columns stay aligned.
  const Case cases[] = {
      {1, 0, BookDeposit, "現金  "_sj},  {2, 2, BookProfit, "帳尻  "_sj}, {3, 2, BookDeposit, "振替  "_sj},
      {1, 3, BookLoss, "振替  "_sj},     {4, 0, BookDeposit, "      "},    {1, 4, BookDeposit, "      "},
      {1, 0, 0, "現金  "_sj},
  };
  for (const Case& c : cases) {
    const std::string l = BookLine(20010203, c.slot, c.counterpart, c.column, 999999999, 0);
    EXPECT_EQ(l.size(), 74u);
    EXPECT_EQ(l.substr(0, 12), c.kind + "010203");
    // Column 0 has no amount cell; the offset formula would give 0 and point at the kind.
    if (c.column != 0) {
      EXPECT_EQ(l.substr(12 + 12 * (c.column - 1), 12), " 999,999,999");
    }
  }
}

TEST(BookType, EntryTextBySlotCounterpartColumnAndDate) {
  struct Case {
    int slot, counterpart, column;
    std::int32_t date;
    std::string text;  // empty: all blanks
  };
  // The value 19961000 is no calendar day but the number just below 19961001, so these pairs pin
  // the exact date at which slot 1's wording changes. Transfers with slot 2 keep the older wording
  // after it. Combinations without a text, and values out of range such as counterpart -10, give
  // blanks.
  const Case cases[] = {
      {1, 0, BookDeposit, 19961000, "通産現金へ預入"_sj},
      {1, 0, BookDeposit, 19961001, "現金口座へ預入"_sj},
      {1, 0, BookLoss, 19961000, "通産現金の引出"_sj},
      {1, 0, BookWithdrawal, 19961001, "現金口座からの引出"_sj},
      {1, 1, BookProfit, 19961000, "通産現金へ通産帳尻を振替"_sj},
      {1, 1, BookProfit, 19961001, "現金口座へ帳尻を振替"_sj},
      {1, 1, BookLoss, 19961001, "現金を帳尻口座へ振替"_sj},
      {1, 2, BookDeposit, 19961001, "通産現金へ農水現金を振替"_sj},
      {1, 2, BookWithdrawal, 19961001, "通産現金を農水現金へ振替"_sj},
      {1, 3, BookDeposit, 19961001, ""},
      {1, 3, BookWithdrawal, 19950101, "通産現金を総合現金へ振替"_sj},
      {2, 0, BookDeposit, 20000101, "農水現金へ預入"_sj},
      {2, 1, BookDeposit, 20000101, "農水現金へ通産現金の振替"_sj},
      {2, 2, BookProfit, 20000101, "農水現金へ農水帳尻の振替"_sj},
      {2, 2, BookDeposit, 20000101, "農水現金を農水帳尻へ振替"_sj},
      {2, 3, BookDeposit, 20000101, ""},
      {3, 0, BookWithdrawal, 20000101, "総合現金の引出"_sj},
      {3, 1, BookDeposit, 20000101, "総合現金へ通産現金の振替"_sj},
      {3, 1, BookWithdrawal, 20000101, ""},
      {3, 2, BookDeposit, 20000101, ""},
      {3, 2, BookProfit, 20000101, "総合現金へ農水帳尻の振替"_sj},
      {3, 3, BookLoss, 20000101, "総合現金を総合帳尻へ振替"_sj},
      {4, 0, BookDeposit, 20000101, ""},
      {2, -10, BookDeposit, 20000101, ""},
      {1, 0, 5, 20000101, ""},
  };
  for (const Case& c : cases) {
    std::string expected = c.text;
    // The result has a fixed width of 24 bytes, so shorter texts are padded, and an empty one
    // becomes 24 blanks.
    expected.resize(24, ' ');
    EXPECT_EQ(BookType(c.slot, c.counterpart, c.column, c.date), expected)
        << c.slot << "/" << c.counterpart << "/" << c.column << "/" << c.date;
  }
}

TEST(BookMerge, PendingLinesLandAfterTheirDate) {
  struct Case {
    const char* what;
    std::vector<std::string> book;
    std::vector<std::string> pending;
    std::string expected;
  };
  // A pending record goes behind the lines of its own date, which also keeps a transfer pair in
  // the order given: P lands after W because W already has that date. A free slot is used up
  // before the book grows, so three records including a blank stay three.
  const Case cases[] = {
      {"empty book", {}, {rec(19960105, "X")}, "X/5/100"},
      {"same day goes after", {rec(19960101, "A"), rec(19960105, "B")}, {rec(19960105, "X")},
       "A/1/100 B/5/100 X/5/100"},
      {"earlier than all", {rec(19960101, "A"), rec(19960105, "B")}, {rec(19951231, "X")},
       "X/31/100 A/1/100 B/5/100"},
      {"transfer pair stays adjacent",
       {rec(19960101, "A"), rec(19960105, "B")},
       {rec(19960103, "W", 30, BookWithdrawal, 1, 2), rec(19960103, "P", 30, BookDeposit, 2, 1)},
       "A/1/100 W/3/30 P/3/30 B/5/100"},
      {"free slot reused", {rec(19960101, "A"), rec(19960105, "B"), blank()}, {rec(19960103, "X")},
       "A/1/100 X/3/100 B/5/100"},
      {"only free slots", {blank(), blank()}, {rec(19960103, "X")}, "X/3/100 -"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> book = c.book;
    BookMerge(book, c.pending);
    EXPECT_EQ(show(book), c.expected) << c.what;
  }
}

TEST(BookApplyEdits, RemovesChangesAndMovesLines) {
  const std::vector<std::string> base = {
      rec(19960101, "A", 100), rec(19960102, "B", 200), rec(19960103, "C", 50, BookWithdrawal),
      rec(19960103, "D", 70),  rec(19960105, "E", 10),
  };
  std::vector<std::string> withFree = base;
  withFree.push_back(blank());
  const std::vector<std::string> transfer = {
      rec(19960101, "A"), rec(19960102, "W", 30, BookWithdrawal, 1, 2), rec(19960102, "P", 30, BookDeposit, 2, 1),
      rec(19960105, "C"),
  };
  // Reversing the lines leaves their record numbers alone, so the list now runs against the order
  // of the book and hands over P before W.
  const auto newestFirst = [](std::vector<BookEdit> l) { return std::vector<BookEdit>(l.rbegin(), l.rend()); };
  // Drops the first lines of the list while the rest keep their numbers, as when a window shows
  // only part of the book.
  const auto only = [](std::vector<BookEdit> l, std::size_t from) {
    return std::vector<BookEdit>(l.begin() + static_cast<std::ptrdiff_t>(from), l.end());
  };
  struct Case {
    const char* what;
    std::vector<std::string> book;
    std::vector<BookEdit> lines;
    std::function<void(std::vector<BookEdit>&)> edit;
    std::string expected;
  };
  // A removal moves later records up and leaves a blank at the end, so the number of records stays
  // the same. A re-dated line becomes the first of its new date, unlike a merged one, which
  // becomes the last. Its place is found in the book itself: with only C, D and E listed, E still
  // goes in front of the unlisted B.
  const Case cases[] = {
      {"amount 0 removes; the last record becomes blank", base, loadLines(base),
       [](auto& l) { lineOf(l, "B").amount = 0; }, "A/1/100 C/3/50 D/3/70 E/5/10 -"},
      {"removal stops after the first free slot", withFree, loadLines(withFree),
       [](auto& l) { lineOf(l, "D").amount = 0; }, "A/1/100 B/2/200 C/3/50 E/5/10 - -"},
      {"removing the last line", base, loadLines(base), [](auto& l) { lineOf(l, "E").amount = 0; },
       "A/1/100 B/2/200 C/3/50 D/3/70 -"},
      {"amount changed in place", base, loadLines(base), [](auto& l) { lineOf(l, "C").amount = 9999999999; },
       "A/1/100 B/2/200 C/3/9999999999 D/3/70 E/5/10"},
      {"earlier: first of its new date", base, loadLines(base), [](auto& l) { lineOf(l, "E").date = 19960103; },
       "A/1/100 B/2/200 E/3/10 C/3/50 D/3/70"},
      {"earlier than all", base, loadLines(base), [](auto& l) { lineOf(l, "D").date = 19951231; },
       "D/31/70 A/1/100 B/2/200 C/3/50 E/5/10"},
      {"later: first of its new date", base, loadLines(base), [](auto& l) { lineOf(l, "A").date = 19960103; },
       "B/2/200 A/3/100 C/3/50 D/3/70 E/5/10"},
      {"later than all, before the free slot", withFree, loadLines(withFree),
       [](auto& l) { lineOf(l, "B").date = 19960110; }, "A/1/100 C/3/50 D/3/70 E/5/10 B/10/200 -"},
      {"only the shown lines", base, only(loadLines(base), 2), [](auto& l) { lineOf(l, "E").date = 19960102; },
       "A/1/100 E/2/10 B/2/200 C/3/50 D/3/70"},
      {"removal, then a move, renumbered between them", base, loadLines(base),
       [](auto& l) {
         // Removing A shifts E from record 5 to record 4 before its new date takes it to record 1.
         // Without renumbering in between, the move would pick up record 5, by then the blank.
         lineOf(l, "A").amount = 0;
         lineOf(l, "E").date = 19960102;
       },
       "E/2/10 B/2/200 C/3/50 D/3/70 -"},
      {"transfer moved later stays together, withdrawal first", transfer, newestFirst(loadLines(transfer)),
       [](auto& l) { lineOf(l, "W").date = lineOf(l, "P").date = 19960110; }, "A/1/100 C/5/100 W/10/30 P/10/30"},
      {"transfer moved earlier stays together, withdrawal first", transfer, newestFirst(loadLines(transfer)),
       [](auto& l) { lineOf(l, "W").date = lineOf(l, "P").date = 19960101; }, "W/1/30 P/1/30 A/1/100 C/5/100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both the book and the lines are changed in place, so each case works on copies of its table
    // row.
    std::vector<std::string> book = c.book;
    std::vector<BookEdit> lines = c.lines;
    c.edit(lines);
    ASSERT_EQ(BookApplyEdits(book, lines).status, BookEditStatus::Ok);
    EXPECT_EQ(show(book), c.expected);
    // Every line still names its own record, and saving the same lines again changes nothing.
    for (const BookEdit& l : lines) {
      // A removed line keeps its place in the list but ends with record 0, which lets the second
      // save below pass over it.
      if (l.amount == 0) {
        EXPECT_EQ(l.record, 0) << l.memo;
        continue;
      }
      // Has to be fatal, because the number is used as an index right after it.
      ASSERT_TRUE(l.record >= 1 && l.record <= static_cast<std::int64_t>(book.size())) << l.memo;
      const BookEntry e = BookEntryParse(book[static_cast<std::size_t>(l.record - 1)]);
      EXPECT_EQ(e.memo, l.memo);
      EXPECT_EQ(e.date, l.date) << l.memo;
    }
    const std::vector<std::string> once = book;
    const std::vector<BookEdit> linesOnce = lines;
    // The lines are passed as the first call left them. If a record number were stale, or an
    // unmoved date counted as a move, this second call would alter the book.
    ASSERT_EQ(BookApplyEdits(book, lines).status, BookEditStatus::Ok);
    EXPECT_EQ(book, once);
    for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].record, linesOnce[k].record);
  }
}

TEST(BookApplyEdits, MemoIsRewrittenAndAValueTooWideRefusesTheWholeSave) {
  std::vector<std::string> book = {rec(19960101, "A"), rec(19960102, "B"), rec(19960103, "C")};
  std::vector<BookEdit> lines = loadLines(book);
  lines[0].memo = "renamed";
  ASSERT_EQ(BookApplyEdits(book, lines).status, BookEditStatus::Ok);
  EXPECT_EQ(BookEntryParse(book[0]).memo, "renamed");

  const std::vector<std::string> before = book;
  // A valid removal comes before the line that cannot be stored, so the test shows that nothing is
  // applied until every line has been accepted.
  lines[0].amount = 0;
  lines[2].amount = bookrec::MaxAmount + 1;
  const BookEditResult refused = BookApplyEdits(book, lines);
  EXPECT_EQ(refused.status, BookEditStatus::FieldTooNarrow);
  // The reported line is a 0-based index into the edit list, 2 here, and not the record number,
  // which is 3.
  EXPECT_EQ(refused.line, 2);
  EXPECT_EQ(book, before);
  // The lines must be untouched as well: had the removal gone through, this number would be 0.
  EXPECT_EQ(lines[0].record, 1);
}
