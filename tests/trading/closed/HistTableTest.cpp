// The closed-position window's data: the period and its moves, loading with the
// carry-over, the display list's filter and orders, the marks and the period sums.
#include "closed/HistTable.h"

#include "Cp932.h"
#include "StoreFixture.h"
#include "brokers/BrokerFiles.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

// A closed trade: kind 3 sold first, 4 bought first.
Trade Closed(int kind, const char* code, std::int32_t month, std::int32_t open, std::int32_t close,
             std::int64_t net, std::int64_t diff = 0) {
  // Units and prices are the same for every trade, and the net is given directly, so the sums in
  // the tests follow from the arguments alone.
  Trade t;
  t.kind = kind;
  t.code = code;
  t.month = month;
  t.units = 1;
  t.open = open;
  t.openPrice = 1000;
  t.close = close;
  t.closePrice = 1010;
  t.diff = diff;
  t.net = net;
  t.display = "   ####0";
  return t;
}

// The store holds two products in different groups, PP11 in group 1 and GR02 in group 2, and two
// accounts whose year starts on 1 April. Tests write trades with Store and read them through
// Loaded, which runs the table's calls in the order they depend on each other.
class HistTableTest : public testing::Test {
 protected:
  void SetUp() override {
    fx.writeMaster({CodeEntry::Product("1", "PP11"), CodeEntry::Product("2", "GR02")}, 400);
    ASSERT_GT(CodeTableLoad(false), 0);
    fx.writeMonths("PP11", {{20070600, 20060101, 20070625}, {20070900, 20060301, 20070925}});
    fx.writeMonths("GR02", {{20070600, 20060101, 20070625}});
    fx.write(folder + "DATA0000.DEF");
    DataRec rec = DataRecParse(DataRecBlank());
    rec.fiscalStart = "0401";
    ASSERT_EQ(DataRecWrite(folder, 1, rec), BrokerStatus::Ok);
    ASSERT_EQ(DataRecWrite(folder, 2, rec), BrokerStatus::Ok);
  }

  // Each trade yields one piece for HIST and one for GIVE. Both files are built in the same order
  // so that the n-th pieces belong together.
  void Store(int n, const std::vector<Trade>& trades) {
    std::string hist, give;
    for (const Trade& t : trades) {
      std::string h, g;
      ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      hist += h;
      give += g;
    }
    fx.write(AccountFile(folder, "HIST", n, ".DAT"), hist);
    fx.write(AccountFile(folder, "GIVE", n, ".DAT"), give);
  }

  // The table of the accounts on base date 2007-03-15: period 2006-04-01 .. 2007-03-31.
  HistTable Loaded(std::vector<int> accounts = {1}, int limit = 0) {
    // The period decides what Load takes, BuildList orders the loaded entries, and Run adds up the
    // marked ones. The limit caps how many entries Load may keep; the default of 0 does not
    // restrict the few trades stored here.
    HistTable h(folder, std::move(accounts), 0, 20070315);
    h.OpenPeriod();
    h.Load(limit);
    h.BuildList();
    h.Run();
    return h;
  }

  // The listed entries as "code:close".
  static std::vector<std::string> Listed(const HistTable& h) {
    std::vector<std::string> out;
    for (int i : h.List()) {
      const Trade& t = h.Entries()[i].trade();
      // The month goes between the code and the closing date: 20070600 / 100 % 100 gives 6.
      out.push_back(t.code + ":" + std::to_string(t.month / 100 % 100) + ":" + std::to_string(t.close));
    }
    return out;
  }

  StoreFixture fx;
  const std::string folder = Env().DataDir + "$$13\\";
};

TEST_F(HistTableTest, PeriodMoves) {
  HistTable h(folder, {1}, 0, 20070315);
  h.OpenPeriod();
  // In March 2007 the fiscal year that began in April 2006 is still running.
  EXPECT_EQ(h.Top(), 20060401);
  EXPECT_EQ(h.Last(), 20070331);
  EXPECT_TRUE(h.PreviousEnabled());
  EXPECT_FALSE(h.NextEnabled());

  // Today in June 2007: one step on reaches today's period, which disables the step.
  EXPECT_TRUE(h.Next(20070610));
  EXPECT_EQ(h.Top(), 20070401);
  EXPECT_EQ(h.Last(), 20080331);
  EXPECT_FALSE(h.NextEnabled());
  EXPECT_FALSE(h.CurrentEnabled());
  // 2007-06-10 already lies in the period from 2007-04-01 to 2008-03-31, so the step is refused
  // and the period stays as it is.
  EXPECT_FALSE(h.Next(20070610));
  EXPECT_EQ(h.Top(), 20070401);

  // Current goes back to the base date's period. Like the first Next, it moves although its flag
  // reads false, so the flags do not block a direct call.
  EXPECT_TRUE(h.Current());
  EXPECT_EQ(h.Top(), 20060401);

  h.SetPeriod(19810401, 19820331);
  EXPECT_TRUE(h.Previous());
  EXPECT_EQ(h.Top(), 19800401);
  EXPECT_EQ(h.Last(), 19810331);
  // The period starting in 1980 is the earliest one offered, and the backward step is disabled on
  // reaching it.
  EXPECT_FALSE(h.PreviousEnabled());
  EXPECT_TRUE(h.NextEnabled());
  EXPECT_TRUE(h.CurrentEnabled());
}

TEST_F(HistTableTest, ABlankFiscalStartGivesTheCalendarLikePeriod) {
  DataRec rec = DataRecParse(DataRecBlank());
  ASSERT_EQ(DataRecWrite(folder, 3, rec), BrokerStatus::Ok);
  HistTable h(folder, {3}, 0, 20070315);
  h.OpenPeriod();
  // Without a month and day the bounds are bare years. As numbers, 20070000 and 20080000 enclose
  // every date of 2007.
  EXPECT_EQ(h.Top(), 20070000);
  EXPECT_EQ(h.Last(), 20080000);
}

TEST_F(HistTableTest, WhatTheLoaderTakesByClosingDate) {
  Store(1, {Closed(3, "PP11", 20070600, 20060301, 20060331, 100, 150),  // the day before: carried
            Closed(3, "PP11", 20070600, 20060301, 20060401, 200),       // on the first day: listed
            Closed(4, "PP11", 20070600, 20060301, 20070320, 400),       // after the evaluation date
            Closed(4, "PP11", 20070600, 20060301, 20070402, 800),       // after the period
            [] {
              // An open trade has kind 1 and closing date 0. It must be neither listed nor carried
              // over.
              Trade open = Closed(1, "PP11", 20070600, 20060301, 0, 0);
              return open;
            }()});
  HistTable h = Loaded();
  // Of the five trades only the second is listed. The one closed on 2007-03-20 lies inside the
  // period but after the base date of 2007-03-15, so it is left out too.
  EXPECT_EQ(Listed(h), (std::vector<std::string>{"PP11:6:20060401"}));
  EXPECT_EQ(h.CarryNet(0), 100);
  EXPECT_EQ(h.CarryDiff(0), 150);
  // CarryNet takes a group: 0 is all products, 1 is PP11's group and 2 is GR02's, which has no
  // trades here.
  EXPECT_EQ(h.CarryNet(1), 100);
  EXPECT_EQ(h.CarryNet(2), 0);
  const HistEntry& e = h.Entries()[h.List()[0]];
  // Records are counted from 1, and the listed trade was the second one stored.
  EXPECT_EQ(e.pos.record, 2);
  // Entries come out of the load marked, so the first sums cover the whole period.
  EXPECT_TRUE(e.marked);
  EXPECT_EQ(e.ministry, 1);
  EXPECT_EQ(e.trade().display, "   ####0");
  EXPECT_FALSE(h.Overflow());
}

TEST_F(HistTableTest, CarryOverOfTwoAccountsByGroup) {
  // Each net has its own decimal digit, so a sum shows which trades went into it: 101 is PP11 of
  // both accounts, 1010 is GR02 of both, and 1111 is all four.
  Store(1, {Closed(3, "PP11", 20070600, 20050301, 20050601, 1), Closed(3, "GR02", 20070600, 20050301, 20050601, 10)});
  Store(2, {Closed(4, "PP11", 20070600, 20050301, 20050601, 100),
            Closed(4, "GR02", 20070600, 20050301, 20050601, 1000)});
  HistTable h = Loaded({1, 2});
  EXPECT_TRUE(h.List().empty());
  EXPECT_EQ(h.CarryNet(0), 1111);
  EXPECT_EQ(h.CarryNet(1), 101);
  EXPECT_EQ(h.CarryNet(2), 1010);
}

TEST_F(HistTableTest, OrdersAndGroupFilter) {
  Store(1, {Closed(3, "PP11", 20070600, 20060301, 20061010, 1), Closed(3, "GR02", 20070600, 20060301, 20061010, 2),
            Closed(4, "PP11", 20070900, 20060301, 20060901, 3)});
  HistTable h = Loaded();
  // In the first order PP11's June month precedes its September month, although the June trade was
  // closed later.
  EXPECT_EQ(Listed(h), (std::vector<std::string>{"GR02:6:20061010", "PP11:6:20061010", "PP11:9:20060901"}));
  h.SetSort(1);
  // A new sort or filter shows in the list once BuildList has run again.
  h.BuildList();
  // Sort 1 keeps the products together and goes by closing date within each, so 20060901 now
  // precedes 20061010.
  EXPECT_EQ(Listed(h), (std::vector<std::string>{"GR02:6:20061010", "PP11:9:20060901", "PP11:6:20061010"}));
  h.SetFilter(1);
  h.BuildList();
  EXPECT_EQ(Listed(h), (std::vector<std::string>{"PP11:9:20060901", "PP11:6:20061010"}));
  h.SetFilter(2);
  h.BuildList();
  EXPECT_EQ(Listed(h), (std::vector<std::string>{"GR02:6:20061010"}));
}

TEST_F(HistTableTest, MarksChangeThePeriodSumsNotTheCarryOver) {
  Store(1, {Closed(3, "PP11", 20070600, 20050301, 20050601, 5), Closed(3, "PP11", 20070600, 20060301, 20061010, 300),
            Closed(3, "PP11", 20070600, 20060301, 20061011, -50)});
  HistTable h = Loaded();
  EXPECT_EQ(h.Sums().totals.net, 250);
  // Both trades were sold first, and their units count as bought, the side of the closing.
  EXPECT_EQ(h.Sums().boughtUnits, 2);
  // The position of the profit depends on the reading order, so it is looked up. The trade of 2005
  // went into the carry-over and is not among the entries.
  const int profit = h.Entries()[0].trade().net > 0 ? 0 : 1;
  h.ToggleMark(profit);
  // Marks change only the entries; the sums follow when Run adds them up again.
  h.Run();
  EXPECT_EQ(h.Sums().totals.net, -50);
  EXPECT_EQ(h.CarryNet(0), 5);

  // "+" with a profit unmarked marks every profit; again, it unmarks them.
  h.MarkProfits();
  h.Run();
  EXPECT_EQ(h.Sums().totals.net, 250);
  h.MarkProfits();
  h.Run();
  EXPECT_EQ(h.Sums().totals.net, -50);
  h.MarkLosses();
  h.Run();
  // The loss was still marked, so MarkLosses unmarks it. With the profit already unmarked, nothing
  // is left to add.
  EXPECT_EQ(h.Sums().totals.net, 0);
  h.MarkAll(true);
  h.Run();
  EXPECT_EQ(h.Sums().totals.net, 250);
}

TEST_F(HistTableTest, AnEmptyPeriod) {
  // No trades were stored for the account, so the load has to cope without them and leave
  // everything at zero.
  HistTable h = Loaded();
  EXPECT_TRUE(h.Entries().empty());
  EXPECT_TRUE(h.List().empty());
  EXPECT_EQ(h.Sums().totals, CostTotals{});
}

TEST_F(HistTableTest, AFullTableStillCarriesTheOlderTrades) {
  Store(1, {Closed(3, "PP11", 20070600, 20050301, 20050601, 7), Closed(3, "PP11", 20070600, 20060301, 20061010, 300),
            Closed(3, "PP11", 20070600, 20060301, 20061011, 40)});
  // With room for one entry, the closing of 20061011 takes it and that of 20061010 is dropped,
  // which sets Overflow. The trade of 2005 needs no room, so its 7 is still carried.
  HistTable h = Loaded({1}, 1);
  ASSERT_EQ(h.Entries().size(), 1u);
  EXPECT_EQ(h.Entries()[0].trade().net, 40);  // the newest closing is read first
  EXPECT_TRUE(h.Overflow());
  EXPECT_EQ(h.CarryNet(0), 7);
}

}  // namespace
