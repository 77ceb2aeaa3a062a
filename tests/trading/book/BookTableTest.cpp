// The account-book window's data: the period moves, the load with its carry-forward and
// back-out, the views and orders with their running balances, the marks and summary rows,
// and the edit rules with what the save makes of them in the files.
#include "book/BookTable.h"

#include "BookFixture.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

class BookTableTest : public BookFixture {
 protected:
  BookTable& Table(int view = 0, int sort = 0) {
    table = std::make_unique<BookTable>(folder, std::vector<int>{1}, kDate);
    table->OpenPeriod();
    table->Load();
    table->SetView(view);
    table->SetSort(sort);
    table->BuildList();
    return *table;
  }
  // The displayed lines as "date:amount:balance".
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (int i : table->List()) {
      const BookRow& r = table->Rows()[static_cast<std::size_t>(i)];
      out.push_back(std::to_string(r.date) + ":" + std::to_string(r.amount) + ":" + std::to_string(r.balance));
    }
    return out;
  }
  // The row of the line of `date` in `slot`.
  int Row(std::int32_t date, int slot = 3) const {
    for (std::size_t i = 0; i < table->Rows().size(); ++i)
      if (table->Rows()[i].date == date && table->Rows()[i].slot == slot) return static_cast<int>(i);
    return -1;
  }
  BookChange Edit(int row, std::int32_t yymmdd, std::int64_t amount, int index = 0) {
    const BookRow& r = table->Rows()[static_cast<std::size_t>(row)];
    return table->Change({row, yymmdd, amount, r.memo}, index);
  }

  std::unique_ptr<BookTable> table;
};

TEST_F(BookTableTest, AnAccountWithoutABookShowsNothingAndZeroSums) {
  std::filesystem::remove(nativePath(AccountFile(folder, "BOOK", 1, ".DAT")));
  std::filesystem::remove(nativePath(AccountFile(folder, "DATA", 1, ".DAT")));
  BookTable& t = Table();
  EXPECT_TRUE(t.List().empty());
  const std::string zeros = std::string(11, ' ') + "0" + std::string(11, ' ') + "0" + std::string(11, ' ') + "0" +
                            std::string(11, ' ') + "0" + std::string(13, ' ') + "0 ";
  EXPECT_EQ(t.BackText(), "繰越  "_sj + std::string(6, ' ') + zeros);
  EXPECT_EQ(t.NextText(), "合計  "_sj + std::string(6, ' ') + zeros);
  EXPECT_EQ(t.SubText(), std::string(6, ' ') + zeros);
}

TEST_F(BookTableTest, ViewsOrdersAndRunningBalances) {
  // Each line shows the view's cash after it, from the end-of-range cash (the deposit after
  // the window date backed out); view 0 leaves the transfers out.
  const struct {
    int view, sort;
    std::vector<std::string> shown;
  } cases[] = {
      {0, 0, {"20061001:10000:148000", "20060801:8000:158000", "20060601:20000:150000", "20060501:50000:170000"}},
      {0, 1, {"20060501:50000:170000", "20060601:20000:150000", "20060801:8000:158000", "20061001:10000:148000"}},
      {1, 0, {"20060701:3000:12000"}},
      {2, 0, {}},
  };
  for (const auto& c : cases) {
    Table(c.view, c.sort);
    EXPECT_EQ(Shown(), c.shown) << "view " << c.view << " sort " << c.sort;
  }
}

TEST_F(BookTableTest, CarryForwardLeavesTransfersOutInView0) {
  BookTable& t = Table();
  EXPECT_EQ(t.Carry(0, 1), 120000);  // 20,000 and 100,000, not the 5,000 transfer
  EXPECT_EQ(t.Carry(0, 2), 0);
  EXPECT_EQ(t.Totals().cash[3], 136000);
  EXPECT_EQ(t.Totals().pl[3], 12000);
  // A window loaded in view 1 counts the slot's transfer line.
  t.SetView(1);
  t.Load();
  EXPECT_EQ(t.Carry(1, 2), 5000);
  EXPECT_EQ(t.Carry(3, 1), 105000);
  // A full table still reads every record for the sums.
  t.SetView(0);
  t.Load(2);
  EXPECT_TRUE(t.Overflow());
  EXPECT_EQ(t.Rows().size(), 2u);
  EXPECT_EQ(t.Carry(0, 1), 120000);
  EXPECT_EQ(t.Totals().cash[0], 148000);
}

TEST_F(BookTableTest, LinesOfOneDayByOrder) {
  WriteBook(1, {{20060501, 3, 0, 1, 1, ""}, {20060501, 3, 0, 2, 2, ""}, {20060501, 3, 3, 3, 3, ""},
                {20060501, 3, 3, 4, 4, ""}});
  // Newest first a day's withdrawals and losses come first; oldest first its deposits and
  // profits.
  const struct {
    int sort;
    std::vector<int> columns;
  } cases[] = {{0, {2, 4, 3, 1}}, {1, {1, 3, 4, 2}}};
  for (const auto& c : cases) {
    BookTable& t = Table(0, c.sort);
    std::vector<int> columns;
    for (int i : t.List()) columns.push_back(t.Rows()[static_cast<std::size_t>(i)].column);
    EXPECT_EQ(columns, c.columns) << "sort " << c.sort;
  }
}

TEST_F(BookTableTest, MarksAndTheSummaryRows) {
  BookTable& t = Table();
  EXPECT_EQ(t.Marked(1), 50000);
  EXPECT_EQ(t.SubText().substr(6 + 48), "        28,000 ");
  EXPECT_EQ(t.NextText().substr(12 + 48), "       148,000 ");  // the end-of-range cash
  t.MarkCash();                                                  // every cash line marked: all unmarked
  EXPECT_EQ(t.Marked(1) + t.Marked(2), 0);
  EXPECT_EQ(t.Marked(3), 8000);
  t.MarkSettlements();
  EXPECT_EQ(t.Marked(3) + t.Marked(4), 0);
  // Nothing marked: 小計 zero and 合計 the carry-forward.
  EXPECT_EQ(t.SubText().substr(6 + 48), "             0 ");
  EXPECT_EQ(t.NextText().substr(6), t.BackText().substr(6));
  t.MarkAll(true);
  t.ToggleMark(t.List()[0]);
  EXPECT_EQ(t.Marked(2), 0);
  EXPECT_EQ(t.TyouText().substr(0, 6), "＊＊  "_sj);
  EXPECT_EQ(t.TyouText().substr(36), "      12,000                    12,000 ");
}

TEST_F(BookTableTest, PreviousPeriodStopsAt1980) {
  BookTable& t = Table();
  t.SetPeriod(19820401, 19830331);
  EXPECT_TRUE(t.Previous());
  EXPECT_EQ(t.Top(), 19810401);
  EXPECT_TRUE(t.PreviousEnabled());
  EXPECT_TRUE(t.Previous());
  EXPECT_EQ(t.Top(), 19800401);
  EXPECT_FALSE(t.PreviousEnabled());
  EXPECT_TRUE(t.NextEnabled());
  EXPECT_TRUE(t.Current());
  EXPECT_EQ(t.Top(), 20060401);
  EXPECT_FALSE(t.NextEnabled());
}

TEST_F(BookTableTest, RemovingAnUntouchedLineDropsItsRecord) {
  BookTable& t = Table();
  ASSERT_EQ(t.Change({Row(20060501), 60501, 50000, "in"}, 3), BookChange::Done);
  t.BuildList();
  EXPECT_EQ(t.List().size(), 3u);
  EXPECT_EQ(t.Totals().cash[0], 98000);
  ASSERT_EQ(t.Save().status, SaveStatus::Ok);
  const std::vector<BookEntry> book = ReadBook(1);
  ASSERT_EQ(book.size(), 11u);
  EXPECT_EQ(book[4].date, 20060601);  // the later records moved up
  EXPECT_EQ(book[9].date, 20070320);
  EXPECT_EQ(book[10].date, 0);  // the last record is the blank line
  EXPECT_EQ(ReadSums(1).cash[3], 93000);
}

TEST_F(BookTableTest, ATransferAmountMovesBothSlotsAndItsPartner) {
  BookTable& t = Table(1);
  const int w = Row(20060701, 1), d = Row(20060701, 3);
  EXPECT_EQ(BookPartner(t.Rows(), w), d);
  EXPECT_EQ(BookPartner(t.Rows(), d), w);
  ASSERT_EQ(Edit(w, 60701, 4000), BookChange::Done);
  EXPECT_EQ(t.Rows()[static_cast<std::size_t>(d)].amount, 4000);
  EXPECT_EQ(t.Accounts()[0].sums.cash[1], 11000);
  EXPECT_EQ(t.Accounts()[0].sums.cash[3], 137000);
  EXPECT_EQ(t.Totals().cash[0], 148000);
  ASSERT_EQ(t.Save().status, SaveStatus::Ok);
  const std::vector<BookEntry> book = ReadBook(1);
  EXPECT_EQ(book[6].amount, 4000);
  EXPECT_EQ(book[7].amount, 4000);
  const AccountSums s = ReadSums(1);
  EXPECT_EQ(s.cash[1], 11000);
  EXPECT_EQ(s.cash[3], 144000);  // the late deposit put back
}

TEST_F(BookTableTest, AMovedLineBecomesTheFirstOfItsDateWithThePairTogether) {
  BookTable& t = Table(1);
  ASSERT_EQ(Edit(Row(20060701, 1), 60501, 3000), BookChange::Done);
  ASSERT_EQ(t.Save().status, SaveStatus::Ok);
  const std::vector<BookEntry> book = ReadBook(1);
  const std::vector<std::pair<int, int>> want = {{1, 2}, {3, 1}, {3, 1}};  // slot, column
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(book[4 + i].date, 20060501) << i;
    EXPECT_EQ(std::make_pair(book[4 + i].slot, book[4 + i].column), want[i]) << i;
  }
  EXPECT_EQ(book[6].amount, 50000);
  EXPECT_EQ(book[7].date, 20060601);
}

TEST_F(BookTableTest, DatesOutsideTheRange) {
  BookTable& t = Table();
  const int row = Row(20060501);
  // An amount cannot go along with a date outside the shown range.
  EXPECT_EQ(Edit(row, 70320, 1000), BookChange::Outside);
  EXPECT_EQ(t.Rows()[static_cast<std::size_t>(row)].date, 20060501);
  // yy 49 is 2049 (past the range: nothing but the date changes), 50 is 1950 (before the
  // period: the line enters the carry-forward).
  ASSERT_EQ(Edit(row, 490101, 50000), BookChange::Done);
  EXPECT_EQ(t.Rows()[static_cast<std::size_t>(row)].date, 20490101);
  EXPECT_EQ(t.Totals().cash[0], 148000);
  table->Rows()[static_cast<std::size_t>(row)].date = 20060501;
  ASSERT_EQ(Edit(row, 500101, 50000), BookChange::Done);
  EXPECT_EQ(t.Rows()[static_cast<std::size_t>(row)].date, 19500101);
  EXPECT_EQ(t.Carry(0, 1), 170000);
  EXPECT_EQ(Edit(row, 500101, -1), BookChange::Negative);
}

}  // namespace
