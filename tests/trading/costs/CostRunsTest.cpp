// The position windows' cost runs over small tables: totals, the ministry filter, the
// additional margin and the closed run's period sums.
#include "costs/CostRuns.h"

#include "NativePath.h"
#include "ReadFile.h"
#include "StoreFixture.h"
#include "brokers/BrokerFiles.h"
#include "files/TradeFiles.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <random>

using namespace zano;
using namespace zano::test;

namespace {

// A long futures row of one unit: a margin of 100000 and 1000 yen a price unit.
CostRow Long(int ministry, double a, double b, std::int32_t open = 20050105) {
  CostRow r;
  r.account = 1;
  r.ministry = ministry;
  r.code = "PP11";
  r.open = open;
  r.month = 20050600;
  r.kind = 2;
  r.units = 1;
  r.a = a;
  r.b = b;
  return r;
}

class CostRunsTest : public testing::Test {
 protected:
  void SetUp() override {
    fx.write(folder + "DATA0000.DEF");
    fx.writeMonths("PP11", {{20050600, 20041201, 20050528}});
    CostRec r;
    r.from = 19900100;
    r.multiplier = 1000;
    r.marginBase = 100000;
    r.commBase = 1000;
    ASSERT_EQ(CostSave("PP11", {r}), StoreStatus::Ok);
  }
  OpenRunResult Open(std::int32_t date, std::vector<CostRow>& rows, int kind = kFuturesAccount, int filter = 0,
                     std::int64_t previous = 0) {
    return GoodCostCalc(folder, date, kind, filter, {1}, rows, {previous});
  }
  StoreFixture fx;
  const std::string folder = Env().DataDir + "$$13\\";
};

TEST_F(CostRunsTest, TheAdditionalMarginBeforeAndFromMay2005) {
  const struct {
    std::int32_t date;
    std::int64_t previous;
    std::int64_t class1, combined;
  } cases[] = {
      {20050428, 0, 50000, 50000},  // one whole half-margin lost: half the margin
      {20050502, 50000, 60000, 50000},  // the loss itself; yesterday's call stands
      {20050502, 0, 60000, 60000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date * 10 + (c.previous > 0));
    std::vector<CostRow> rows = {Long(1, 1000, 940)};
    const OpenRunResult r = Open(c.date, rows, kFuturesAccount, 0, c.previous);
    EXPECT_EQ(rows[0].diff, -60000);
    EXPECT_EQ(r.call[1], c.class1);
    EXPECT_EQ(r.call[2], 0);
    EXPECT_EQ(r.call[3], c.combined);
    EXPECT_EQ(r.call[0], c.class1);
  }
  // Margin trading: the deposit is brought back to two thirds of the margin.
  std::vector<CostRow> rows = {Long(3, 10000, 8500)};
  const OpenRunResult m = Open(20070305, rows, kMarginAccount);
  EXPECT_EQ(rows[0].margin, 3000);
  EXPECT_EQ(m.call[3], 500);
}

TEST_F(CostRunsTest, TotalsOfTheOpenRowsAndTheMinistryFilter) {
  CostRow closed = Long(1, 1000, 1100);
  closed.kind = 4;
  closed.close = 20070301;
  closed.net = 95000;
  CostRow removed = Long(1, 1000, 1100);
  removed.kind = 6;
  std::vector<CostRow> rows = {Long(1, 1000, 1010), Long(2, 2000, 1990), closed, removed, CostRow{}, Long(1, 1, 1)};
  rows[1].kind = 1;
  rows[1].units = 3;
  OpenRunResult r = Open(20070305, rows);
  EXPECT_EQ(r.totals.diff, 10000 + 30000);
  EXPECT_EQ(r.totals.margin, 400000);
  EXPECT_EQ(r.totals.commission, 2 * 1000 + 2 * 3000);
  EXPECT_EQ(r.totals.net, r.totals.diff - r.totals.commission - r.totals.consTax - r.totals.transTax);
  EXPECT_EQ(r.longUnits, 1);
  EXPECT_EQ(r.shortUnits, 3);
  // The closed row keeps its net, its columns add up to it, and it is in no total.
  EXPECT_EQ(rows[2].net, 95000);
  EXPECT_EQ(rows[2].diff - rows[2].commission - rows[2].consTax - rows[2].transTax, 95000);
  EXPECT_EQ(rows[3].diff, 0);  // marked for removal: not valued
  EXPECT_EQ(rows[5].diff, 0);  // after the end of the table

  // Class 2 only: the class-1 row keeps what the last run gave it.
  rows[0].b = 1500;
  r = Open(20070305, rows, kFuturesAccount, 2);
  EXPECT_EQ(rows[0].diff, 10000);
  EXPECT_EQ(r.totals.diff, 30000);
  EXPECT_EQ(r.longUnits, 0);

  std::vector<CostRow> none = {CostRow{}, Long(1, 1000, 1010)};
  EXPECT_EQ(Open(20070305, none).totals, CostTotals{});
}

TEST_F(CostRunsTest, TheClosedRunValuesEachRowOnItsOwnClosingDate) {
  ASSERT_EQ(DiscWrite(folder, 1, {{19970325, 10.0f}}), BrokerStatus::Ok);
  CostRow early = Long(1, 1000, 1100, 19970105);
  early.kind = 4;
  early.close = 19970320;
  early.net = 90000;
  early.counted = true;
  CostRow option = Long(1, 30, 40, 20070105);
  option.kind = 4;
  option.option = true;
  option.close = 20070305;
  option.counted = true;
  CostRow uncounted = early;
  uncounted.counted = false;
  uncounted.kind = 3;
  CostRow removed = early;
  removed.kind = 5;
  std::vector<CostRow> rows = {early, option, uncounted, removed};
  const ClosedRunResult r = HistCostCalc(folder, kFuturesAccount, 0, {1}, rows);
  // Closed before the discount and before 1997-04-01: full commission, 3 % on each side.
  EXPECT_EQ(rows[0].commission, 2000);
  EXPECT_EQ(rows[0].consTax, 60);
  EXPECT_EQ(rows[0].diff - rows[0].commission - rows[0].consTax - rows[0].transTax, 90000);
  // A closed long option carries its margin into the period sums.
  EXPECT_EQ(rows[1].margin, 100000);
  EXPECT_EQ(r.totals.margin, 200000);
  EXPECT_EQ(r.soldUnits, 2);
  EXPECT_EQ(r.boughtUnits, 0);
  EXPECT_EQ(rows[2].commission, 2000);  // valued, not counted
  EXPECT_EQ(rows[3].commission, 0);     // passed over
  EXPECT_EQ(r.totals.net, 90000 + rows[1].net);
}

TEST_F(CostRunsTest, EveryClosedRowsColumnsAddUpToItsNet) {
  std::mt19937 gen(7);
  std::vector<CostRow> rows;
  for (int i = 0; i < 200; ++i) {
    CostRow r = Long(1 + i % 2, 500 + gen() % 2000 + (gen() % 4) * 0.25, 500 + gen() % 2000 + (gen() % 4) * 0.25,
                     19960101 + 10000 * static_cast<int>(gen() % 12) + 100 * static_cast<int>(gen() % 9));
    r.kind = 3 + static_cast<int>(gen() % 2);
    r.close = r.open + 100;
    r.units = 1 + gen() % 30;
    r.option = gen() % 5 == 0;
    r.net = static_cast<std::int64_t>(gen() % 2000000) - 1000000;
    rows.push_back(r);
  }
  HistCostCalc(folder, kFuturesAccount, 0, {1}, rows);
  for (const CostRow& r : rows) EXPECT_EQ(r.diff - r.commission - r.consTax - r.transTax, r.net);
}

// Every row of a window runs the engine: a damaged band row of one product is valued
// without bands and the run names that product.
TEST_F(CostRunsTest, ARunNamesTheProductWhoseScheduleIsDamaged) {
  CostRec r;
  r.from = 19900100;
  r.multiplier = 1000;
  r.commLow = 100;
  r.commStep = 1e-30f;
  r.commBase = 1000;
  r.commRise = 100;
  ASSERT_EQ(CostSave("PP11", {r}), StoreStatus::Ok);
  std::vector<CostRow> rows = {Long(1, 1000, 1100), Long(1, 1000, 1200), {}};
  const OpenRunResult run = Open(20050105, rows);
  EXPECT_EQ(run.damaged.code, "PP11");
  EXPECT_EQ(run.totals.commission, 2 * 2 * 1000);
  std::vector<CostRow> closed = {Long(1, 1000, 1100), {}};
  closed[0].kind = 4;
  closed[0].close = 20050110;
  closed[0].counted = true;
  EXPECT_EQ(HistCostCalc(folder, kFuturesAccount, 0, {1}, closed).damaged.code, "PP11");
}

// A schedule, contract-month or discount file that is there but cannot be read (EIO, or
// a read that comes back short) marks both runs with its name; the next run reads it
// again, and once it reads, the run is sound and takes what the file holds.
TEST_F(CostRunsTest, ARunNamesTheFileThatCannotBeRead) {
  CostRec r;
  r.from = 19900100;
  r.multiplier = 1000;
  r.commOpen = 1000;  // the holding-period scheme reads the contract months
  r.commBase = 1000;
  r.commRise = 500;
  ASSERT_EQ(CostSave("PP11", {r}), StoreStatus::Ok);
  ASSERT_EQ(DiscWrite(folder, 1, {{20000101, 10.0f}}), BrokerStatus::Ok);
  const std::string files[] = {CostFileName("PP11"), DateFileName("PP11"), AccountFile(folder, "DISC", 1, ".DAT")};
  for (const std::string& file : files) {
    for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
      SCOPED_TRACE(file + (fault == ReadFault::Error ? " EIO" : " short"));
      CostSchedules schedules;
      std::vector<CostRow> rows = {Long(1, 1000, 1100), {}};
      std::vector<CostRow> closed = {Long(1, 1000, 1100), {}};
      closed[0].kind = 4;
      closed[0].close = 20050110;
      closed[0].counted = true;
      const std::filesystem::path path = nativePath(file);
      const ReadFaultHook old =
          SetReadFault([&](const std::filesystem::path& p) { return p == path ? fault : ReadFault::None; });
      const OpenRunResult run = GoodCostCalc(folder, 20050110, kFuturesAccount, 0, {1}, rows, {0}, schedules);
      const ClosedRunResult sums = HistCostCalc(folder, kFuturesAccount, 0, {1}, closed, schedules);
      SetReadFault(old);
      EXPECT_EQ(run.damaged.file, file);
      EXPECT_EQ(sums.damaged.file, file);

      // Read again: opened in 2005-01 of a contract first traded 2004-12, evaluated in
      // the same month: no months held; 1000 opening and 1000 closing, less 10 %.
      const OpenRunResult again = GoodCostCalc(folder, 20050110, kFuturesAccount, 0, {1}, rows, {0}, schedules);
      EXPECT_TRUE(again.damaged.empty());
      EXPECT_EQ(again.totals.commission, 1800);
    }
  }
}

}  // namespace
