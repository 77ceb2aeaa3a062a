// The valuation of one position: one schedule row per case written to COST.DBF, the
// position, and the outputs worked out by hand.
#include "costs/TradeCost.h"

#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "brokers/BrokerFiles.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace zano;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;

using Field = std::int64_t CostOutput::*;

// A case starts from RowOf's schedule row and Position(); row and position change just what the
// rule under test needs. expect pairs a CostOutput member pointer with its amount, so outputs that
// are not listed go unchecked. rules stays at its defaults unless a case sets it.
struct Case {
  const char* what;
  std::function<void(CostRec&)> row;
  std::function<void(CostInput&)> position;
  std::vector<std::pair<Field, std::int64_t>> expect;
  CostRules rules{};
};

// A futures position of one unit, opened 2007-01-10 and valued 2007-03-10, on a row
// of multiplier 1000 without commission or margin.
CostInput Position() {
  CostInput in;
  in.folder = Env().DataDir + "$$13\\";
  in.account = 1;
  in.code = "PP11";
  // January to March gives two calendar months held, which the holding-period case counts on. Both
  // dates fall under 5 % consumption tax and after the transaction tax ended.
  in.open = 20070110;
  in.date = 20070310;
  in.month = 20070600;
  in.kind = 2;
  in.units = 1;
  // Equal prices give a difference of 0, so a case about commission or margin is not mixed with a
  // gain or loss.
  in.a = 1000;
  in.b = 1000;
  return in;
}

// The case using these rules expects an opening commission of 0, where the same spot trade under
// the default rules gives 3000.
CostRules OpenRun() {
  CostRules r;
  r.wholeSpotPrices = true;
  r.spotNoOpenCommission = true;
  return r;
}

std::vector<Case> Cases() {
  // The setter keeps copies of the arguments because it runs later, in the test loop. Spot amounts
  // leave the row's multiplier out: 520 * 1000 units = 520000, closing commission 0.6 % = 3120,
  // tax 5 % = 156, net 520000 - 3120 - 156 = 516724. The opening 3000 is not in that net. At 8 %
  // the tax of 249.6 is cut to 249, while a commission of 1.5 becomes 2 and one of 4.5 becomes 4:
  // halves go to the even number.
  const auto spot = [](double a, double b, std::int64_t units, std::int32_t date) {
    return [=](CostInput& in) {
      in.accountKind = kSpotAccount;
      in.a = a;
      in.b = b;
      in.units = units;
      in.date = date;
    };
  };
  const auto commission = [](std::int16_t base) { return [=](CostRec& r) { r.commBase = base; }; };
  // Thresholds lie at 1000, 1500 and 2000, and a price equal to a threshold has passed it. The
  // amounts a unit are thus 3000, 3500, 4000 and 4500. With a count of 0 the thresholds go on:
  // 3000 passes five, giving 3000 + 5 * 500 = 5500. A selector overrides the price: at 900,
  // selector 1 gives the top band and 3 the first rise.
  const auto bands = [](CostRec& r) {
    r.commLow = 1000;
    r.commStep = 500;
    r.commBase = 3000;
    r.commRise = 500;
    r.commCount = 3;
  };
  // The same thresholds as the commission bands, with margins of 60000 to 90000 a unit.
  // Position()'s price of 1000 sits on the first threshold, so a case that leaves the price alone
  // gets 70000.
  const auto margins = [](CostRec& r) {
    r.marginLow = 1000;
    r.marginStep = 500;
    r.marginBase = 60000;
    r.marginRise = 10000;
    r.marginCount = 3;
  };
  // Changes the valuation price alone. The band cases check the opening commission, so they also
  // pin that its band follows b and not the opening price a, which stays at 1000.
  const auto price = [](double b) { return [=](CostInput& in) { in.b = b; }; };
  // Opens and values on one day, for a turnover of 1500 * 10 * 1000 = 15000000. The expected 150
  // and 75 are 0.001 % and 0.0005 % of it; an option pays ten times as much.
  const auto tax = [](std::int32_t date, bool option) {
    return [=](CostInput& in) {
      in.open = in.date = date;
      in.a = in.b = 1500;
      in.units = 10;
      in.option = option;
      in.kind = 1;
    };
  };
  using O = CostOutput;
  return {
      {"short option 30 -> 20", commission(1000),
       [](CostInput& in) {
         // The net is the cost of buying back: -(20 * 1000) - 1000 commission - 50 tax = -21050.
         // The opening side's commission is not part of it.
         in.option = true;
         in.kind = 1;
         in.a = 30;
         in.b = 20;
       },
       {{&O::diff, 40000}, {&O::closeCommission, 1000}, {&O::closeConsTax, 50}, {&O::net, -21050}, {&O::margin, 0}}},
      {"long option: no margin", margins, [](CostInput& in) { in.option = true; }, {{&O::margin, 0}}},
      {"closed run: long option margin", margins, [](CostInput& in) { in.option = true; }, {{&O::margin, 70000}},
       [] {
         // The same long option has margin 0 under the default rules; this flag alone brings back
         // the 70000 of the band at price 1000.
         CostRules r;
         r.marginOnOptions = true;
         return r;
       }()},
      {"consumption tax across 1997-04-01", commission(1000),
       [](CostInput& in) {
         // The sides straddle the change of rate, so one commission of 1000 is taxed 3 % at the
         // opening and 5 % at the close. A single rate for both sides would fail here.
         in.open = 19970331;
         in.date = 19970401;
       },
       {{&O::openConsTax, 30}, {&O::closeConsTax, 50}}},
      {"no consumption tax before 1989-04-01", commission(1000),
       [](CostInput& in) {
         in.open = 19890330;
         in.date = 19890331;
       },
       {{&O::openConsTax, 0}, {&O::closeConsTax, 0}}},
      {"consumption tax across 1989-04-01", commission(1000),
       [](CostInput& in) {
         in.open = 19890331;
         in.date = 19890401;
       },
       {{&O::openConsTax, 0}, {&O::closeConsTax, 30}}},
      {"transaction tax 1998-03-31", [](CostRec&) {}, tax(19980331, false), {{&O::closeTransTax, 150}}},
      {"transaction tax 1998-04-01", [](CostRec&) {}, tax(19980401, false), {{&O::closeTransTax, 75}}},
      {"transaction tax 1999-04-01", [](CostRec&) {}, tax(19990401, false), {{&O::closeTransTax, 0}}},
      {"option transaction tax 1998-03-31", [](CostRec&) {}, tax(19980331, true), {{&O::closeTransTax, 1500}}},
      {"option transaction tax 1998-04-01", [](CostRec&) {}, tax(19980401, true), {{&O::closeTransTax, 750}}},
      {"option transaction tax 1999-04-01", [](CostRec&) {}, tax(19990401, true), {{&O::closeTransTax, 0}}},
      {"band below the first threshold", bands, price(900), {{&O::openCommission, 3000}}},
      {"band at the first threshold", bands, price(1000), {{&O::openCommission, 3500}}},
      {"band 2", bands, price(1600), {{&O::openCommission, 4000}}},
      {"band capped at its count", bands, price(3000), {{&O::openCommission, 4500}}},
      {"commission selector 1", [&](CostRec& r) { bands(r); r.commBand = 1; }, price(900), {{&O::openCommission, 4500}}},
      {"commission selector 3", [&](CostRec& r) { bands(r); r.commBand = 3; }, price(900), {{&O::openCommission, 3500}}},
      {"no thresholds, rising without limit", [&](CostRec& r) { bands(r); r.commCount = 0; }, price(3000),
       {{&O::openCommission, 5500}}},
      {"one threshold, step 0",
       [](CostRec& r) {
         // A price of 1200 passes the one threshold: 60000 + 10000. With a count of 1 there is no
         // second threshold to place, so a step of 0 is sound here and must not be taken for
         // damage.
         r.marginLow = 1000;
         r.marginBase = 60000;
         r.marginRise = 10000;
         r.marginCount = 1;
       },
       price(1200), {{&O::margin, 70000}}},
      {"margin band 2 of 3 units", margins,
       [](CostInput& in) {
         // 1600 passes 1000 and 1500, so the margin is 80000 a unit, times 3 units.
         in.b = 1600;
         in.units = 3;
       },
       {{&O::margin, 240000}}},
      {"margin selector 1", [&](CostRec& r) { margins(r); r.marginBand = 1; },
       [](CostInput& in) { in.units = 3; }, {{&O::margin, 270000}}},
      {"selector 0x8003",
       [](CostRec& r) {
         // Selector 0x8003 takes the third temporary margin, index 2, and the scheduled margin
         // beside it. Both are amounts a unit, doubled here by the two units.
         r.tempMargin[2] = 30000;
         r.schedMargin = 20000;
       },
       [](CostInput& in) {
         in.selector = 0x8003;
         in.units = 2;
       },
       {{&O::temporary, 60000}, {&O::scheduled, 40000}}},
      {"holding period: first month, two months on, two months a step",
       [](CostRec& r) {
         // A commOpen above 0 switches the row from price bands to the holding period, and the
         // other fields change meaning: commCount is now the months in a step. Two months held
         // make one step, so closing costs 1000 + 200.
         r.commOpen = 500;
         r.commBase = 1000;
         r.commRise = 200;
         r.commCount = 2;
       },
       [](CostInput& in) { in.date = 20070310; }, {{&O::openCommission, 500}, {&O::closeCommission, 1200}}},
      {"holding period capped",
       [](CostRec& r) {
         // Eleven months held would raise the commission far beyond 300; commCap limits the total
         // rise, not the commission itself, hence 1000 + 300.
         r.commOpen = 500;
         r.commBase = 1000;
         r.commRise = 200;
         r.commCap = 300;
       },
       [](CostInput& in) { in.date = 20071210; }, {{&O::closeCommission, 1300}}},
      {"day trade",
       [](CostRec& r) {
         // The closing side is free when the position is closed on its opening day, and its tax
         // goes with it; the opening side still pays.
         r.commBase = 1000;
         r.dayTrade = 1;
       },
       [](CostInput& in) { in.date = in.open; }, {{&O::closeCommission, 0}, {&O::closeConsTax, 0}, {&O::openCommission, 1000}}},
      {"spot long 500 -> 520", [](CostRec&) {}, spot(500, 520, 1000, 20070310),
       {{&O::diff, 520000}, {&O::closeCommission, 3120}, {&O::closeConsTax, 156}, {&O::net, 516724},
        {&O::openCommission, 3000}}},
      {"spot 2014", [](CostRec&) {}, spot(500, 520, 1000, 20140401), {{&O::closeConsTax, 249}, {&O::net, 516631}}},
      {"spot 2019", [](CostRec&) {}, spot(500, 520, 1000, 20191001), {{&O::closeConsTax, 312}, {&O::net, 516568}}},
      {"spot in the open run", [](CostRec&) {}, spot(500, 520, 1000, 20070310), {{&O::openCommission, 0}}, OpenRun()},
      {"spot tie 1.5", [](CostRec&) {}, spot(250, 250, 1, 20070310), {{&O::openCommission, 2}}},
      {"spot tie 4.5", [](CostRec&) {}, spot(750, 750, 1, 20070310), {{&O::openCommission, 4}}},
      {"long 1000.5 -> 1010.25", [](CostRec& r) { r.multiplier = 100; },
       [](CostInput& in) {
         // Fractions must survive until the multiplication: 9.75 * 100 * 2 = 1950. Rounding either
         // price first would change the result.
         in.a = 1000.5;
         in.b = 1010.25;
         in.units = 2;
       },
       {{&O::diff, 1950}}},
  };
}

class TradeCostTest : public testing::Test {
 protected:
  void SetUp() override {
    // The contract's first trading day is in the month Position() opens in, which is what makes
    // the opening commission commOpen in the holding-period cases.
    fx.writeMonths("PP11", {{20070600, 20070105, 20070528}});
  }
  // The row in force from 2000 on, as `change` leaves it.
  static CostRec RowOf(const std::function<void(CostRec&)>& change) {
    CostRec r;
    // Day 00 sorts before any real day of the month. The tax cases value on dates before 2000 and
    // still expect this row's multiplier, so the row is not chosen by the valuation date; the
    // position's month 20070600 lies after it.
    r.from = 20000100;
    r.multiplier = 1000;
    change(r);
    return r;
  }
  // A failed assertion here leaves this helper only; the calling test is marked failed but runs
  // on.
  void Row(const std::function<void(CostRec&)>& change) { ASSERT_EQ(CostSave("PP11", {RowOf(change)}), StoreStatus::Ok); }
  // A row as a damaged disk or another tool leaves it, planted past the writer (which
  // refuses most such rows). Whether the reader's parse takes the row (a row it refuses
  // makes the file unreadable).
  bool DamagedRow(const std::function<void(CostRec&)>& change) {
    const std::string bytes = CostRecBytes(RowOf(change));
    fx.write(Env().HostDir + "PP11COST.DBF", bytes);
    return CostRecParses(bytes);
  }
  // What a row the parse refuses gives: the file named as unreadable, nothing taken from it.
  static void Unreadable(const CostOutput& out) {
    // damaged has two forms: file is set when the schedule could not be read, code when the row
    // was read but its bands make no sense. A refused row must give the first and leave the second
    // empty.
    EXPECT_EQ(out.damaged.file, CostFileName("PP11"));
    EXPECT_EQ(out.damaged.code, "");
    EXPECT_EQ(out.commission, 0);
    EXPECT_EQ(out.margin, 0);
  }
  StoreFixture fx;
};

TEST_F(TradeCostTest, EveryRuleOnItsCase) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    Row(c.row);
    CostInput in = Position();
    c.position(in);
    // Made anew for each case, because COST.DBF has just been rewritten and nothing taken from the
    // previous row may reach this valuation.
    CostSchedules schedules;
    const CostOutput out = TradeCostCalc(in, schedules, c.rules);
    for (const auto& [field, value] : c.expect) EXPECT_EQ(out.*field, value);
    // However the sides are split, the totals are their sums.
    EXPECT_EQ(out.commission, out.openCommission + out.closeCommission);
    EXPECT_EQ(out.consTax, out.openConsTax + out.closeConsTax);
  }
}

TEST_F(TradeCostTest, ADiscountIsTakenOnEachSidesDate) {
  Row([](CostRec& r) { r.commBase = 4000; });
  // Must be the folder Position() names, and the discount must be for its account 1, or the
  // valuation would not find it.
  const std::string folder = Env().DataDir + "$$13\\";
  fx.write(folder + "DATA0000.DEF");
  ASSERT_EQ(DiscWrite(folder, 1, {{20070201, 10.0f}}), BrokerStatus::Ok);
  CostInput in = Position();
  in.units = 3;
  const CostOutput out = TradeCostCalc(in);
  // Opened before the discount, closed after it.
  EXPECT_EQ(out.openCommission, 12000);
  // 3 * 4000 less 10 % is 10800, and the tax is 5 % of the discounted amount, 540.
  EXPECT_EQ(out.closeCommission, 10800);
  EXPECT_EQ(out.closeConsTax, 540);
}

TEST_F(TradeCostTest, MissingFilesAndAClosedTradesStoredNet) {
  CostInput in = Position();
  in.b = 1100;
  // No schedule file: nothing but zeros.
  EXPECT_EQ(TradeCostCalc(in), CostOutput{});
  // No row in force: multiplier 0, the rest from the first row.
  Row([](CostRec& r) {
    // Later than the position's month 20070600, so the row does not apply yet. The price gain of
    // 100 then counts for nothing, while the commission is still charged.
    r.from = 20080100;
    r.commBase = 700;
  });
  CostOutput out = TradeCostCalc(in);
  EXPECT_EQ(out.multiplier, 0);
  EXPECT_EQ(out.diff, 0);
  EXPECT_EQ(out.openCommission, 700);

  Row([](CostRec& r) { r.commBase = 1000; });
  // For this closed trade the stored net rules and the difference is worked back from it: 95000
  // plus the costs, not the 100000 that the prices 1000 and 1100 would give.
  in.kind = 4;
  in.date = 19980310;
  in.open = 19980105;
  in.storedNet = 95000;
  out = TradeCostCalc(in);
  EXPECT_EQ(out.net, 95000);
  EXPECT_EQ(out.commission + out.consTax + out.transTax + out.net, out.diff);
}

TEST(ConsumptionTax, ByDateFromItsStartIn1989) {
  // Pairs the last day of each rate with the first day of the next, so a boundary moved by one day
  // fails.
  const std::pair<std::int32_t, int> dates[] = {{19800105, 0}, {19890331, 0}, {19890401, 3}, {19970331, 3},
                                                {19970401, 5}, {20140331, 5}, {20140401, 8}, {20190930, 8},
                                                {20191001, 10}};
  for (const auto& [date, percent] : dates) EXPECT_EQ(ConsumptionTaxPercent(date), percent) << date;
}

// A damaged COST.DBF: a commission band step no count can come from and no band count.
// The row is taken as one without bands, the output says the schedule is damaged, and
// the run names the product.
TEST_F(TradeCostTest, ABandStepThatCannotGiveACountMeansNoBands) {
  // From 1000 to 3000, a step of 1e-9 would make about 2e12 thresholds, more than a 32-bit count
  // holds. NaN compares false with every number, so a plain check for a step of 0 or less lets it
  // through.
  const float steps[] = {1e-30f, 1e-9f, std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::quiet_NaN()};
  for (const float step : steps) {
    SCOPED_TRACE(step);
    const bool parses = DamagedRow([step](CostRec& r) {
      r.commLow = 1000;
      r.commStep = step;
      r.commBase = 3000;
      r.commRise = 500;
      r.commCount = 0;
    });
    CostInput in = Position();
    in.b = 3000;
    const CostOutput out = TradeCostCalc(in);
    // Either outcome is accepted: the parse refuses the row and nothing is taken from it, or it
    // lets the row through and the valuation must fall back to the base.
    if (!parses) {
      Unreadable(out);
      continue;
    }
    EXPECT_EQ(out.openCommission, 3000);
    EXPECT_EQ(out.closeCommission, 3000);
    EXPECT_EQ(out.damaged.code, "PP11");
  }
  // A sound row says nothing.
  fs::remove(fx.path(Env().HostDir + "PP11COST.DBF"));
  // The planted file is removed first, so the writer does not meet the damaged row. The same bands
  // with a step of 500 pass five thresholds at 3000, giving 5500.
  Row([](CostRec& r) {
    r.commLow = 1000;
    r.commStep = 500;
    r.commBase = 3000;
    r.commRise = 500;
  });
  CostInput in = Position();
  in.b = 3000;
  EXPECT_TRUE(TradeCostCalc(in).damaged.empty());
  EXPECT_EQ(TradeCostCalc(in).openCommission, 5500);
}

// A band count outside 0 .. 3, or a rise that takes a band's amount below 0, is a damaged
// row too: valued at its base (0 when that is below 0), never multiplied up or turned
// into a payment to the trader, and named.
TEST_F(TradeCostTest, ADamagedBandRowIsFlaggedNeverMultiplied) {
  const struct {
    const char* what;
    std::function<void(CostRec&)> row;
    // commission is the sum of both sides: 2006 when the commission bands are sound, 2000 when
    // they fall back to the base. Damage to one set of bands must leave the other's amount as it
    // was.
    std::int64_t commission, margin;
  } cases[] = {
      // Sound, this row asks 1003 a side (the price passes all three thresholds) and a
      // margin of 90000.
      {"commission count 4", [](CostRec& r) { r.commCount = 4; }, 2000, 90000},
      {"commission count 32767, tiny step",
       [](CostRec& r) {
         r.commCount = 32767;
         r.commStep = 1e-9f;
       },
       2000, 90000},
      {"commission count -1", [](CostRec& r) { r.commCount = -1; }, 2000, 90000},
      {"commission rise -32768", [](CostRec& r) { r.commRise = -32768; }, 2000, 90000},
      {"commission base below 0", [](CostRec& r) { r.commBase = -500; r.commRise = 0; }, 0, 90000},
      {"commission selector on a band below 0", [](CostRec& r) { r.commRise = -32768; r.commBand = 1; }, 2000, 90000},
      {"holding period rising below 0",
       [](CostRec& r) {
         // The opening side still pays its sound 500. Four steps of the negative rise would take
         // the closing side below 0, so it pays the base of 1000, together 1500.
         r.commOpen = 500;
         r.commRise = -32768;
         r.commCount = 1;
       },
       1500, 90000},
      {"margin count 4", [](CostRec& r) { r.marginCount = 4; }, 2006, 60000},
      {"margin count 32767, tiny step",
       [](CostRec& r) {
         r.marginCount = 32767;
         r.marginStep = 1e-9f;
       },
       2006, 60000},
      {"margin rise below 0", [](CostRec& r) { r.marginRise = -100000; }, 2006, 60000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool parses = DamagedRow([&](CostRec& r) {
      r.commLow = r.marginLow = 100;
      r.commStep = r.marginStep = 100;
      r.commCount = r.marginCount = 3;
      r.commBase = 1000;
      r.commRise = 1;
      r.marginBase = 60000;
      r.marginRise = 10000;
      // Applied last, so that the case's damage overrides the sound values set above.
      c.row(r);
    });
    CostInput in = Position();
    in.date = 20070510;  // four calendar months held
    const CostOutput out = TradeCostCalc(in);
    // Checked before the branch, so the sum must also hold for the output of a file that could not
    // be read.
    EXPECT_EQ(out.net, out.diff - out.commission - out.consTax - out.transTax);
    if (!parses) {
      Unreadable(out);
      continue;
    }
    EXPECT_EQ(out.damaged.code, "PP11");
    EXPECT_EQ(out.commission, c.commission);
    EXPECT_EQ(out.margin, c.margin);
    EXPECT_EQ(out.net, out.diff - out.commission - out.consTax - out.transTax);
  }
}

}  // namespace
