// A whole broker account written from readable descriptions, read by the readers and
// written back by the writers without a change: every file keeps its bytes.
#include "book/BookFile.h"
#include "brokers/BrokerFiles.h"
#include "files/PositionSave.h"

#include "Cp932.h"
#include "StoreFixture.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

Trade T(int kind, std::int64_t units, std::int32_t open, double openPrice, std::int32_t close = 0,
        double closePrice = 0) {
  Trade t;
  t.kind = kind;
  t.code = "PP11";
  t.month = 20070800;
  t.units = units;
  t.open = open;
  t.openPrice = openPrice;
  t.close = close;
  t.closePrice = closePrice;
  t.display = "   ####0";
  return t;
}

std::string Book(const char* date, char slot, char counterpart, int column, const char* amount) {
  std::string line;
  BookClear(line);
  if (*date) line.replace(0, 8, date);
  line[9] = slot;
  line[11] = counterpart;
  line.replace(static_cast<std::size_t>(bookrec::Amount(column)), 10, amount);
  return line;
}

TEST(AccountRoundTrip, EveryFileReadAndWrittenBackKeepsItsBytes) {
  StoreFixture fx;
  fx.writeMaster({CodeEntry::Product("1", "PP11"), CodeEntry::Product("1", "PP12")}, 400);
  ASSERT_EQ(CodeTableLoad(false), 400);
  const std::string folder = Env().DataDir + "$$13\\";

  // Trades: closed, a price of millions with tens of thousands of units, an empty record,
  // an option with a full-width memo, an open trade.
  Trade closed = T(kSoldClosed, 12345, 20070105, 1234567, 20070302, 1230000);
  closed.diff = -4567000;
  closed.net = -4600000;
  Trade option = T(kBoughtOpen, 2, 20070110, 45);
  option.strike = 1250;
  option.premium = 90000;
  option.memo = "全角のメモ欄"_sj;
  std::string hist, give;
  for (const Trade* t : std::vector<const Trade*>{&closed, nullptr, &option}) {
    std::string h = EmptyHist(), g = EmptyGive();
    if (t) {
      ASSERT_EQ(TradeBytes(*t, h, g), TradeFieldStatus::Ok);
    }
    hist += h;
    give += g;
  }
  const std::string sums = " 1000000      -25000 \r\n-1             0 \r\n 0             7 \r\n-3000000 \r\n 5 \r\n 0 \r\n";
  // A book of the four columns, a transfer pair and a free slot.
  const std::string book = Book("20070105", '3', '0', 1, "    500000") + Book("20070106", '3', '0', 2, "     20000") +
                           Book("20070110", '3', '3', 3, "     30000") + Book("20070111", '3', '3', 4, "     40000") +
                           Book("20070112", '1', '3', 2, "     10000") + Book("20070112", '3', '1', 1, "     10000") +
                           Book("", ' ', ' ', 1, "          ");
  fx.write(AccountFile(folder, "HIST", 1, ".DAT"), hist);
  fx.write(AccountFile(folder, "GIVE", 1, ".DAT"), give);
  fx.write(AccountFile(folder, "DATA", 1, ".DAT"), sums);
  fx.write(AccountFile(folder, "BOOK", 1, ".DAT"), book);
  std::string addr = AddrRecBlank();
  addr.replace(1, 6, "100-00");
  addr.replace(139, 2, "05");
  addr.replace(7, 12, "東京都千代田"_sj);
  fx.write(folder + "ADDR0000.DEF", addr);
  fx.write(folder + "DATA0000.DEF", DataRecBlank());
  fx.write(folder + "CODE0001.DEF", "PP12\r\nZZ99\r\nPP11\r\n");
  const std::string disc = "19970401,  5.5                                              , \r\n"
                           "20050101, 10.0                                              , \r\n"
                           "99999999,  0.0                                              , \r\n";
  fx.write(AccountFile(folder, "DISC", 1, ".DAT"), disc);

  // The trades and sums through the position save, changing nothing.
  StoredTrades s = AccountTradesRead(folder, 1);
  ASSERT_EQ(s.trades.size(), 2u);
  EXPECT_EQ(s.trades[0].trade.openPrice, 1234567);
  EXPECT_EQ(s.trades[0].trade.units, 12345);
  EXPECT_EQ(s.trades[1].record, 3);
  std::vector<PositionEntry> table;
  for (PositionEntry& e : s.trades) {
    e.account = 1;
    e.trade.display = "   ####0";
    table.push_back(e);
  }
  std::vector<AccountSave> accounts = {{1, s.sums, s.identity, {}}};
  ASSERT_EQ(PositionsWrite(folder, accounts, table, false).status, SaveStatus::Ok);
  EXPECT_EQ(fx.read(AccountFile(folder, "HIST", 1, ".DAT")), hist);
  EXPECT_EQ(fx.read(AccountFile(folder, "GIVE", 1, ".DAT")), give);
  EXPECT_EQ(fx.read(AccountFile(folder, "DATA", 1, ".DAT")), sums);

  // The book through the book save, every line as loaded.
  std::vector<BookAccountSave> books(1);
  books[0].account = {1, s.sums, AccountIdentityOf(folder, 1), {}};
  for (std::int64_t r = 1; r <= 6; ++r) {
    const BookEntry e = BookEntryParse(std::string_view(book).substr(static_cast<std::size_t>(r - 1) * 99, 99));
    books[0].lines.push_back({r, e.date, e.column, e.amount, e.memo});
  }
  ASSERT_EQ(BookWrite(folder, books).status, SaveStatus::Ok);
  EXPECT_EQ(fx.read(AccountFile(folder, "BOOK", 1, ".DAT")), book);

  // The broker folder's files.
  AddrRec a;
  ASSERT_EQ(AddrRecRead(folder, 1, a), BrokerStatus::Ok);
  EXPECT_EQ(a.post1, "100-0005");
  ASSERT_EQ(AddrRecWrite(folder, 1, a), BrokerStatus::Ok);
  EXPECT_EQ(fx.read(folder + "ADDR0000.DEF"), addr);
  ASSERT_EQ(DiscWrite(folder, 1, DiscRead(folder, 1)), BrokerStatus::Ok);
  EXPECT_EQ(fx.read(AccountFile(folder, "DISC", 1, ".DAT")), disc);
  // The unknown code is the one thing a read and write loses.
  ASSERT_EQ(CodeListWrite(folder, 1, CodeListRead(folder, 1), false), BrokerStatus::Ok);
  EXPECT_EQ(fx.read(folder + "CODE0001.DEF"), "PP12\r\nPP11\r\n");
}

}  // namespace
