// The signal test run over a small store: one class "1" product with three contract months,
// the chart's bars those of one month. Trades are followed from marks set by hand, except
// where the run from the condition list itself is under test.
#include "BarFixtures.h"
#include "Cp932.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "master/CodeRec.h"
#include "NativePath.h"
#include "signal/SignLanguage.h"
#include "signal/SignStore.h"
#include "startup/SaveLeftovers.h"
#include "text/SaveList.h"
#include "signal/SignTest.h"
#include "panels/SignSummary.h"
#include "store/PriceStore.h"
#include "text/NumberFormat.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;
using zano::test::BarRow;
using zano::test::CodeEntry;
using zano::test::MonthEntry;
using zano::test::StoreFixture;

namespace {

constexpr std::int32_t M1 = 20250400, M2 = 20250600, M3 = 20250800;
// In April 2025 all three months trade; M1 ends on Friday 4/25.
const std::vector<MonthEntry> kMonths = {{M1, 20241001, 20250425}, {M2, 20241201, 20250625}, {M3, 20250201, 20250825}};
constexpr std::int32_t kMonthWeight = 10000;  // 10 kg

struct Day {
  int date;
  float close;
  float high = 0, low = 0;  // 0: the close
};

class SignRun : public testing::Test {
 protected:
  SignRun() {
    store_.writeMaster({CodeEntry::Product("1", "PP11", "東京金"_sj)}, 10);
    store_.writeMonths("PP11", kMonths);
    store_.writeCosts("PP11", {{20240100, 0, "####0", "####0", 10, "kg"}});
    CodeTableLoad(false);
    settings_.margin = 100;
    settings_.multiplier = 1;
    settings_.weight = kMonthWeight;
  }

  // The days go into month `month`'s price file and become the chart's bars.
  void Chart(std::int32_t month, const std::vector<Day>& days) {
    const MonthEntry* m = nullptr;
    for (const MonthEntry& e : kMonths)
      if (e.month == month) m = &e;
    TukiArrays a;
    a.TukiMonth = {0, m->month, 0};
    a.TukiTop = {0, m->top, 0};
    a.TukiEnd = {0, m->end, 0};
    a.TukiInput = {"   ####0", "   ####0", "   ####0"};
    DataDirMake("PP11");
    PriceWriter w;
    std::vector<BarRow> rows;
    for (const Day& d : days) {
      const float high = d.high != 0 ? d.high : d.close;
      const float low = d.low != 0 ? d.low : d.close;
      PriceValues v{};
      PriceFlags f{};
      v[1] = d.close, v[2] = high, v[3] = low, v[4] = d.close;
      f[1] = f[2] = f[3] = f[4] = 1;
      ASSERT_EQ(static_cast<int>(PriceWrite(w, "PP11", d.date, 0, a, 1, v, f)), 0) << d.date;
      rows.push_back({d.date, d.close, high, low, d.close, 0, 0, month});
    }
    w.close();
    bars_ = test::MakeBars(80, rows);
    marks_.Reset(bars_.GrphBars);
    chart_.bars = &bars_;
    chart_.values = &values_;
    chart_.firstData = bars_.BarFirst;
    chart_.lastData = bars_.BarLast;
    chart_.product = 1;
    chart_.display = "   ####0";
    chart_.tradeDate = 20250401;
  }
  int Bar(int date) const {
    for (int b = bars_.BarFirst; b <= bars_.BarLast; ++b)
      if (bars_.BarDate[static_cast<std::size_t>(b)] == date) return b;
    ADD_FAILURE() << "no bar " << date;
    return 0;
  }
  void Mark(int date, int side) { marks_.Set(Bar(date), 0, 0, static_cast<std::int16_t>(side)); }
  TradeTable Follow(int date) { return SignRead(chart_, settings_, marks_, 0, 0, Bar(date), days_); }
  // The trade pass over the marks, with a values line per signalled bar.
  SignResult Pass(const std::map<int, std::string>& values = {}, bool tradeRows = true) {
    SignSignals s;
    s.header = "H";
    s.first = chart_.firstData;
    s.last = chart_.lastData;
    for (const auto& [date, line] : values) s.values[Bar(date)] = line;
    return SignTradePass(s, chart_, settings_, marks_, days_, tradeRows);
  }

  StoreFixture store_;
  BarSet bars_;
  IndexValueTable values_;
  SignMarkTable marks_;
  SignChart chart_;
  SignSettings settings_;
  SignDays days_;
};

// A sell at 1000 with margin 100: loss rate 100 is reached at 1100, profit rate 50 at 950.
TEST_F(SignRun, RatesCloseOnTheDayTheyAreReached) {
  struct Case {
    int side;
    float next;
    bool closes;
  } cases[] = {{1, 1100, true}, {1, 1099, false}, {1, 950, true}, {1, 951, false},
               {2, 900, true},  {2, 901, false},  {2, 1050, true}, {2, 1049, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.next);
    days_ = SignDays();
    store_.write("HOST\\DATA\\PP11\\202506.DBF");
    Chart(M2, {{20250401, 1000}, {20250402, c.next}, {20250403, 1000}});
    Mark(20250401, c.side);
    const TradeTable t = Follow(20250401);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].entry, 1000);
    EXPECT_EQ(t[0].closed, c.closes);
    EXPECT_EQ(t[0].exitDate, c.closes ? 20250402 : 0);
    if (c.closes) {
      EXPECT_EQ(t[0].exit, c.next);
    }
  }
}

// A move of exactly the rate closes the trade on its day, whatever the margin and the
// multiplier: 29 × 1,000 on a margin of 100,000 is 29 %, not 28.999... %. The move that
// reaches a rate is worked out in whole numbers: the least m with m × multiplier × 100 at
// or above rate × margin; one unit less leaves the trade open.
TEST_F(SignRun, ATradeClosesExactlyAtItsRate) {
  constexpr float kEntry = 2000000;
  for (const std::int64_t margin : {100LL, 100000LL, 1234567LL}) {
    for (const std::int64_t multiplier : {1LL, 1000LL, 10LL}) {
      settings_.margin = static_cast<double>(margin);
      settings_.multiplier = static_cast<double>(multiplier);
      for (int rate = 1; rate <= 99; ++rate) {
        settings_.profitRate = settings_.lossRate = rate;
        const std::int64_t need = rate * margin, per = multiplier * 100;
        const auto move = static_cast<float>((need + per - 1) / per);
        // Up to the rate from the first day, down to it from the fourth.
        days_ = SignDays();
        store_.write("HOST\\DATA\\PP11\\202506.DBF");
        Chart(M2, {{20250401, kEntry},
                   {20250402, kEntry + (move - 1)},
                   {20250403, kEntry + move},
                   {20250404, kEntry},
                   {20250407, kEntry - (move - 1)},
                   {20250408, kEntry - move}});
        for (const int side : {1, 2}) {
          SCOPED_TRACE(testing::Message() << "margin " << margin << " x" << multiplier << " rate " << rate
                                          << " side " << side);
          Mark(20250401, side);
          Mark(20250404, side);
          const TradeTable up = Follow(20250401);
          ASSERT_FALSE(up.empty());
          ASSERT_TRUE(up[0].closed);
          ASSERT_EQ(up[0].exitDate, 20250403);
          const TradeTable down = Follow(20250404);
          ASSERT_FALSE(down.empty());
          ASSERT_TRUE(down[0].closed);
          ASSERT_EQ(down[0].exitDate, 20250408);
        }
      }
    }
  }
}

TEST_F(SignRun, OpenTradeShowsDashesAndStaysOutOfTheFinalTotal) {
  // A buy closes at the profit rate the next day; a sell from 4/3 meets no rate.
  Chart(M2, {{20250401, 1000}, {20250402, 1050}, {20250403, 1050}, {20250404, 1040}, {20250407, 1045}});
  Mark(20250401, 2);
  Mark(20250403, 1);
  const SignResult r = Pass();
  ASSERT_EQ(r.trades.size(), 2u);
  ASSERT_EQ(r.rows.size(), 4u);
  EXPECT_EQ(r.rows[0], "H");
  // Newest first: the open sell, then the closed buy.
  EXPECT_EQ(SignRowChars(r.rows[2], 1, 6), "250403");
  EXPECT_EQ(SignRowChars(r.rows[2], 67, 26), "------          -(      -)");
  EXPECT_EQ(SignRowChars(r.rows[3], 67, 6), "250402");
  // 最大利益: 50 for the buy (it keeps following after its close) and 10 for the sell;
  // 最終損益: the buy's 50 only.
  EXPECT_EQ(r.summary.size(), 85u);
  EXPECT_EQ(r.rows[1], r.summary);
  EXPECT_EQ(SignRowChars(r.summary, 1, 16), "-------------   ");
  EXPECT_EQ(ValLong(SignRowChars(r.summary, 20, 12)), 60);
  EXPECT_EQ(ValLong(SignRowChars(r.summary, 47, 12)), 0);
  EXPECT_EQ(ValLong(SignRowChars(r.summary, 74, 12)), 50);
  EXPECT_EQ(r.totalFinal, 50);
  EXPECT_FALSE(r.noMargin);
}

TEST_F(SignRun, OppositeSignalClosesOnlyAsTheSwitchesAllow) {
  struct Case {
    bool take, stop;
    float next;  // the close of the buy signal's day: below 1000 a gain for the sell
    bool closes;
  } cases[] = {{false, false, 990, false}, {false, false, 1010, false}, {true, false, 990, true},
               {true, false, 1010, false}, {false, true, 1010, true},   {false, true, 990, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.take << c.stop << " " << c.next);
    days_ = SignDays();
    store_.write("HOST\\DATA\\PP11\\202506.DBF");
    Chart(M2, {{20250401, 1000}, {20250402, c.next}, {20250403, 1000}});
    settings_.takeOnSignal = c.take;
    settings_.stopOnSignal = c.stop;
    Mark(20250401, 1);
    Mark(20250402, 2);
    const TradeTable t = Follow(20250401);
    // The buy signal opens its own trade whatever the switches.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].bar, Bar(20250402));
    EXPECT_EQ(t[1].side, 2);
    EXPECT_EQ(t[1].entry, c.next);
    EXPECT_EQ(t[0].exitDate, c.closes ? 20250402 : 0);
  }
}

TEST_F(SignRun, TwoSignalsOfOneMonthAreOneWalkAndTwoRows) {
  Chart(M2, {{20250401, 1000}, {20250402, 1001}, {20250403, 1002}, {20250404, 1003}, {20250407, 1004}});
  Mark(20250401, 1);
  Mark(20250404, 1);
  const SignResult r = Pass({{20250401, " first"}, {20250404, " second"}});
  EXPECT_EQ(days_.filesRead(), 1);
  ASSERT_EQ(r.rows.size(), 4u);
  EXPECT_EQ(SignRowChars(r.rows[2], 1, 6), "250404");
  EXPECT_EQ(SignRowChars(r.rows[2], 93, 7), " second");
  EXPECT_EQ(SignRowChars(r.rows[3], 1, 6), "250401");
  EXPECT_EQ(SignRowChars(r.rows[3], 93, 6), " first");
  EXPECT_EQ(r.trades[1].entry, 1003);
}

TEST_F(SignRun, ExpiredMonthClosesOpenTradesOnTheLastDayWalked) {
  Chart(M1, {{20250421, 1000}, {20250422, 1010}, {20250423, 1005}, {20250424, 1002}, {20250425, 1004}});
  Mark(20250421, 2);
  Mark(20250423, 1);
  settings_.takeOnSignal = settings_.stopOnSignal = false;
  for (int tradeDate : {20250425, 20250428}) {
    chart_.tradeDate = tradeDate;
    const TradeTable t = Follow(20250421);
    ASSERT_EQ(t.size(), 2u);
    for (const SignTrade& trade : t) {
      EXPECT_EQ(trade.closed, tradeDate > 20250425);
      EXPECT_EQ(trade.exitDate, tradeDate > 20250425 ? 20250425 : 0);
      if (trade.closed) {
        EXPECT_EQ(trade.exit, 1004);
      }
    }
  }
  EXPECT_EQ(days_.filesRead(), 1);
}

TEST_F(SignRun, MonthPricesAreBroughtToTheChartsWeight) {
  Chart(M2, {{20250401, 1000}, {20250402, 1000, 1010, 990}});
  Mark(20250401, 2);
  settings_.margin = 0;
  struct Case {
    double weight;
    float scale;
  } cases[] = {{kMonthWeight, 1}, {2 * kMonthWeight, 2}, {kMonthWeight / 2, 0.5f}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    settings_.weight = c.weight;
    const TradeTable t = Follow(20250401);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].entry, 1000 * c.scale);
    EXPECT_EQ(t[0].high, std::max(1010 * c.scale, 1000.0f));
    EXPECT_EQ(t[0].highDate, 1010 * c.scale > 1000 ? 20250402 : 20250401);
  }
}

TEST_F(SignRun, NoMarginClosesOnlyBySignals) {
  Chart(M2, {{20250401, 1000}, {20250402, 5000}, {20250403, 4000}, {20250404, 4500}});
  settings_.margin = 0;
  Mark(20250401, 1);
  Mark(20250404, 2);
  const SignResult r = Pass();
  EXPECT_TRUE(r.noMargin);
  ASSERT_EQ(r.trades.size(), 2u);
  // The sell meets no rate at 5000, and closes at the buy signal, in loss.
  EXPECT_EQ(r.trades[0].exitDate, 20250404);
  EXPECT_EQ(r.trades[0].exit, 4500);
  EXPECT_EQ(r.totalFinal, -3500);
}

TEST(SignRows, TradeRowFieldsStandAtTheirCharacters) {
  SignTrade t;
  t.side = 1;
  t.entry = 1000;
  t.high = 1010, t.highDate = 20250403;
  t.low = 990, t.lowDate = 20250402;
  t.exit = 995, t.exitDate = 20250404, t.closed = true;
  const std::string row = SignTradeRow(t, 1000, "   ####0", " 12.5", 20250401);
  EXPECT_EQ(SignRowChars(row, 1, 6), "250401");
  EXPECT_EQ(SignRowChars(row, 7, 6), " 売り   "_sj);
  EXPECT_EQ(SignRowChars(row, 13, 26), "250402     10,000(    -10)");
  EXPECT_EQ(SignRowChars(row, 39, 1), " ");
  EXPECT_EQ(SignRowChars(row, 40, 26), "250403    -10,000(    +10)");
  EXPECT_EQ(SignRowChars(row, 66, 1), " ");
  EXPECT_EQ(SignRowChars(row, 67, 26), "250404      5,000(     -5)");
  EXPECT_EQ(SignRowChars(row, 93, 100), " 12.5");
  // The same prices bought: the columns swap their extremes and signs.
  t.side = 2;
  const std::string buy = SignTradeRow(t, 1000, "   ####0", " ", 20250401);
  EXPECT_EQ(SignRowChars(buy, 7, 6), " 買い   "_sj);
  EXPECT_EQ(SignRowChars(buy, 13, 26), "250403     10,000(    +10)");
  EXPECT_EQ(SignRowChars(buy, 40, 26), "250402    -10,000(    -10)");
  EXPECT_EQ(SignRowChars(buy, 67, 26), "250404     -5,000(     -5)");
}

TEST(SignRows, PriceTemplatesFollowTheDisplayFormat) {
  struct Case {
    const char* expression;
    const char* display;
    const char* want;
  } cases[] = {{"終値", "####0.000", "#####0.000"}, {"始値(-1)", " ###0.00", "#####0.00 "},
               {"安値", "  ###0.0", "#####0.0  "},   {"高値", "   ####0", " ####0    "},
               {"ＲSI(#1)", "   ####0", "#####0.000"}, {"1", "####0.000", "#####0.000"}};
  for (const Case& c : cases)
    EXPECT_EQ(SignValueTemplate(utf8ToCp932(c.expression), c.display), c.want) << c.expression << c.display;
  // The difference's field holds seven places and the display's decimals.
  EXPECT_EQ(SignColumn(20250401, 1500, 1.5f, "####0.000"), "250401      1,500(     +1.500)");
  EXPECT_EQ(SignColumn(20250401, 0, 0, "   ####0"), "250401          0(      0)");
}

// An index of two decimals near 40,000 points: differences of thousands of points read
// whole with their sign, and the row is read back at the places it was written with.
TEST(SignRows, DifferencesOfAnIndexReadWhole) {
  struct Case {
    float diff;
    const char* shown;
  } cases[] = {{1000.0f, "  +1000.00"}, {-1000.0f, "  -1000.00"}, {40000.5f, " +40000.50"},
               {-999999.0f, "-999999.00"}, {0.01f, "     +0.01"}, {1000000.0f, "**********"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diff);
    const std::string column = SignColumn(20261216, 0, c.diff, "####0.00");
    EXPECT_EQ(column, std::string("261216          0(") + c.shown + ")");
  }
  SignTrade t;
  t.entry = 40000;
  t.high = 41430.45f;
  t.low = 38000;
  t.exit = 39000;
  t.exitDate = 20261216;
  t.highDate = t.lowDate = 20261210;
  t.side = 2;
  const std::string row = SignTradeRow(t, 1000, "####0.00", " ", 20261201);
  EXPECT_EQ(SignRowDiffPlaces(row), 10);
  EXPECT_EQ(SignRowFinalColumn(row), 73);
  EXPECT_EQ(SignRowChars(row, 73, 29), "261216 -1,000,000(  -1000.00)");
  EXPECT_EQ(SignHeader(SignProgram{}, "####0.00"),
            "年月日 Signal(年月日   最大利益       差額)(年月日   最大損失       差額)(年月日   最終損益       差額)   "_sj);
}

TEST(SignRows, HeaderNamesTheValueSlots) {
  SignProgram p;
  p.slotExpressions[1] = "終値"_sj;
  p.slotExpressions[3] = "ＲSI(#1)の値です"_sj;
  p.slotCount = 3;
  const std::string h = SignHeader(p);
  const std::string columns =
      "年月日 Signal(年月日   最大利益    差額)(年月日   最大損失    差額)(年月日   最終損益    差額)   "_sj;
  EXPECT_EQ(h, columns + "終値      "_sj + std::string(10, ' ') + "ＲSI(#1)の"_sj);
  EXPECT_EQ(SignHeader(SignProgram{}), columns);
}

std::string Summary(double final) {
  return "-------------   " + FormatDouble("###,###,###,##0", 0) + std::string(12, ' ') +
         FormatDouble("###,###,###,##0", 0) + std::string(12, ' ') + FormatDouble("###,###,###,##0", final);
}

TEST(SignSearch, TableKeepsTheFirstBestAndTheLatestOfEachCombination) {
  std::vector<std::string> table;
  SignSearchAdd(table, "", {100, 100, false, false});
  EXPECT_TRUE(table.empty());
  EXPECT_FALSE(SignSearchBest(table));

  SignSearchAdd(table, Summary(500), {100, 100, false, false});
  ASSERT_EQ(table.size(), 8u);
  EXPECT_EQ(table[0], SignSearchHeader());
  EXPECT_EQ(table[2], "*");
  EXPECT_EQ(table[4], "*" + std::string(84, ' '));
  EXPECT_EQ(table[6], "*");
  const std::string first = table[7];
  EXPECT_EQ(table[1], first);
  EXPECT_EQ(table[3], first);
  EXPECT_EQ(SignRowChars(first, 86, 18), std::string(14, ' ') + " 100");
  EXPECT_EQ(SignRowChars(first, 108, 22), " 100  なし            なし"_sj);

  // A tie keeps the first; a better run takes row 1; each fills its combination's row.
  SignSearchAdd(table, Summary(500), {150, 100, false, true});
  EXPECT_EQ(table[1], first);
  EXPECT_EQ(table[4], table[8]);
  SignSearchAdd(table, Summary(700), {200, 150, true, false});
  EXPECT_EQ(table[1], table[9]);
  EXPECT_EQ(table[5], table[9]);
  SignSearchAdd(table, Summary(600), {250, 150, true, true});
  EXPECT_EQ(table[1], table[9]);
  EXPECT_EQ(table[6], table[10]);
  ASSERT_EQ(table.size(), 11u);
  const auto best = SignSearchBest(table);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->profitRate, 200);
  EXPECT_EQ(best->lossRate, 150);
  EXPECT_TRUE(best->takeOnSignal);
  EXPECT_FALSE(best->stopOnSignal);
}

// Totals past 2^31 are compared as the amounts they are: 3,000,000,000 beats 100, and
// 2^32 + 100 is not 100.
TEST(SignSearch, TheBestRunIsKeptByValuePastTwoToThe31) {
  std::vector<std::string> table;
  SignSearchAdd(table, Summary(100), {100, 100, false, false});
  SignSearchAdd(table, Summary(3e9), {150, 100, false, false});
  SignSearchAdd(table, Summary(2.5e9), {200, 100, false, false});
  SignSearchAdd(table, Summary(2147483648.0), {250, 100, false, false});
  ASSERT_TRUE(SignSearchBest(table));
  EXPECT_EQ(SignSearchBest(table)->profitRate, 150);
  SignSearchAdd(table, Summary(4294967296.0 + 3e9), {300, 100, false, false});
  EXPECT_EQ(SignSearchBest(table)->profitRate, 300);
}

TEST_F(SignRun, ASummaryShowsTotalsPastTwoToThe31Whole) {
  settings_.multiplier = 1000000;
  Chart(M2, {{20250401, 1000}, {20250402, 4000}, {20250403, 4000}});
  Mark(20250401, 2);
  const SignResult r = Pass();
  EXPECT_EQ(SignRowChars(r.summary, 71, 15), "  3,000,000,000");
  std::vector<std::string> table;
  SignSearchAdd(table, Summary(100), {100, 100, false, false});
  SignSearchAdd(table, r.summary, {150, 100, false, false});
  EXPECT_EQ(SignSearchBest(table)->profitRate, 150);
}

TEST(SignSearch, NoPositiveRunLeavesNoBest) {
  std::vector<std::string> table;
  SignSearchAdd(table, Summary(-300), {100, 100, true, true});
  SignSearchAdd(table, Summary(0), {150, 100, true, true});
  ASSERT_EQ(table.size(), 9u);
  EXPECT_EQ(table[1], std::string(85, ' '));
  EXPECT_FALSE(SignSearchBest(table));
}

// The run from the condition list: a buy above 1005, slot 1 the close.
TEST_F(SignRun, RunMarksBarsAndListsValues) {
  Chart(M2, {{20250401, 1000}, {20250402, 1010}, {20250403, 1020}, {20250404, 1000}});
  const SignProgram program =
      SignCompile({SignLineBuild("%1", "   =", "", "", "", "", "終値"_sj),
                   SignLineBuild("", "   (", "終値"_sj, "次の数値を超える(>)"_sj, "1005", ") が(= 買)"_sj, ""), "*"});
  const SignResult r = GrphSign(program, chart_, settings_, marks_, &days_);
  EXPECT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(marks_.At(Bar(20250401), 0, 0), 0);
  EXPECT_EQ(marks_.At(Bar(20250402), 0, 0), 2);
  EXPECT_EQ(marks_.At(Bar(20250403), 0, 0), 2);
  ASSERT_EQ(r.rows.size(), 4u);
  EXPECT_EQ(r.rows[0].substr(r.rows[0].size() - 4), "終値"_sj);
  EXPECT_EQ(SignRowChars(r.rows[2], 1, 6), "250403");
  EXPECT_EQ(SignRowChars(r.rows[2], 93, 11), "   1020    ");
  EXPECT_EQ(SignRowChars(r.rows[3], 93, 11), "   1010    ");

  settings_.reverse = true;
  GrphSign(program, chart_, settings_, marks_, &days_);
  EXPECT_EQ(marks_.At(Bar(20250402), 0, 0), 1);

  // A faulty line stops every bar: no signal, and the run reports the error.
  const SignProgram faulty = SignCompile(
      {SignLineBuild("", "   (", "ＲSI(#1"_sj, "次の数値を超える(>)"_sj, "1005", ") が(= 買)"_sj, ""), "*"});
  const SignResult bad = GrphSign(faulty, chart_, settings_, marks_, &days_);
  EXPECT_FALSE(bad.error.empty());
  EXPECT_EQ(bad.rows.size(), 1u);
  EXPECT_EQ(marks_.At(Bar(20250402), 0, 0), 0);
}

// The automatic search runs the signal pass once and the trade pass per combination; the
// month file is read once for all of them.
TEST_F(SignRun, TradePassesShareTheMonthFiles) {
  Chart(M2, {{20250401, 1000}, {20250402, 1030}, {20250403, 1060}, {20250404, 1100}});
  Mark(20250401, 2);
  std::vector<std::string> table;
  for (int p : {25, 50, 100}) {
    settings_.profitRate = p;
    const SignResult r = Pass({}, false);
    EXPECT_EQ(r.rows, (std::vector<std::string>{"H", r.summary}));
    SignSearchAdd(table, r.summary, {p, 100, true, true});
  }
  EXPECT_EQ(days_.filesRead(), 1);
  ASSERT_EQ(table.size(), 10u);
  // Profit 25 closes at 1030, 50 at 1060, 100 at 1100: the widest wins.
  EXPECT_EQ(SignSearchBest(table)->profitRate, 100);
}

// A product of large prices traded at every multiplier the box takes, up to 99,999: moves
// of 150,000 make eleven-digit amounts and totals. Every figure of the list, read back from
// its characters, is the trade's amount or difference or the overflow form; a blank keeps
// each amount off the date before it; the summary shows each total whole in its unit and
// the strip the sign of each final result.
TEST_F(SignRun, EveryFigureReadsBackAtEveryMultiplier) {
  settings_.margin = 1e15;  // no rate closes: the opposite signals do
  Chart(M2, {{20250401, 1000000}, {20250402, 1000100}, {20250403, 1150000}, {20250404, 850000},
             {20250407, 1000000}, {20250408, 1012345}, {20250409, 700000},  {20250410, 1300000},
             {20250411, 1000050}, {20250414, 1000000}});
  Mark(20250401, 2);
  Mark(20250402, 1);
  Mark(20250403, 2);
  Mark(20250407, 1);
  Mark(20250409, 2);
  Mark(20250411, 1);
  bool overflowed = false, whole = false;
  for (const double w : {1.0, 1000.0, 9999.0, 99999.0}) {
    SCOPED_TRACE(w);
    settings_.multiplier = w;
    const SignResult r = Pass();
    ASSERT_EQ(r.trades.size(), 6u);
    ASSERT_EQ(r.rows.size(), 8u);
    for (std::size_t k = 0; k < r.trades.size(); ++k) {
      const SignTrade& t = r.trades[r.trades.size() - 1 - k];
      const std::string& row = r.rows[2 + k];
      SCOPED_TRACE(row);
      const SignAmounts a = SignAmountsOf(t, w);
      const struct {
        int at;
        double amount;
        float diff;
      } columns[] = {{13, a.best, a.bestDiff}, {40, a.worst, a.worstDiff}, {67, a.final, a.finalDiff}};
      for (const auto& c : columns) {
        if (c.at == 67 && t.exitDate == 0) {
          EXPECT_EQ(SignRowChars(row, 67, 26), "------          -(      -)");
          continue;
        }
        const std::string amount = SignRowChars(row, c.at + 6, 11);
        EXPECT_EQ(amount.substr(0, 1), " ") << "the amount runs into the date";
        if (amount.find('*') != std::string::npos) {
          EXPECT_EQ(amount, " " + std::string(10, '*'));
          EXPECT_GE(std::abs(c.amount), 999999999.5);
          overflowed = true;
        } else {
          EXPECT_EQ(ValDouble(amount), std::nearbyint(c.amount));
          whole = whole || std::abs(c.amount) >= 1e8;
        }
        const std::string diff = SignRowChars(row, c.at + 18, 7);
        if (diff.find('*') != std::string::npos)
          EXPECT_EQ(diff, std::string(7, '*'));
        else
          EXPECT_EQ(ValDouble(diff), c.diff);
      }
    }
    const double totals[] = {r.totalBest, r.totalWorst, r.totalFinal};
    for (int i = 0; i < 3; ++i) {
      const std::string shown = SignSummaryTotal(r.summary, i);
      const double unit = shown.find("億"_sj) != std::string::npos ? 1e8 : shown.find("万"_sj) != std::string::npos ? 1e4 : 1;
      EXPECT_NEAR(ValDouble(shown) * unit, totals[i], unit / 2) << shown;
    }
    // The oldest trade leftmost, the newest (entry 2) last.
    std::string strip;
    for (const SignTrade& t : r.trades) strip.push_back(t.exitDate == 0 ? '~' : SignAmountsOf(t, w).final >= 0 ? '+' : '-');
    EXPECT_EQ(SignStrip(r.rows), std::string(28, ' ') + strip);
  }
  EXPECT_TRUE(overflowed && whole) << "the amounts reach both sides of the column's width";
}

// A master-editor save that a fault left unfinished, under either list: 記憶 of the signal
// settings finishes it before writing the record, so the next start never puts the old
// record back over the stored settings.
TEST(SignStore, ItFinishesAListLeftNamingTheMasterFirst) {
  for (const std::string& list : {ProgramSaveList(), MenuSaveList()}) {
    SCOPED_TRACE(list + " left");
    StoreFixture store;
    store.writeSampleStore();
    CodeTableLoad(false);
    const int gold = zano::test::sample::kGold;
    CodeRec renamed;
    ASSERT_EQ(CodeRecRead(gold, renamed), IoStatus::Ok);
    renamed.name = "金改名"_sj;
    const std::filesystem::path master = nativePath(Env().MenuDir + "CODE0000.DEF");
    SaveList left(nativePath(list));
    left.patch(master, std::int64_t{gold - 1} * kCodeRecLen, CodeRecBytes(renamed));
    ASSERT_EQ(left.commit([](const std::filesystem::path&, std::int64_t, const std::string&) -> std::optional<bool> {
      return false;
    }),
              SaveListStatus::Incomplete);
    SignStoreFields f;
    f.profitRate = 12;
    EXPECT_TRUE(SignSettingsStore(gold, f).empty());
    EXPECT_FALSE(std::filesystem::exists(nativePath(ProgramSaveList())));
    EXPECT_FALSE(std::filesystem::exists(nativePath(MenuSaveList())));
    const std::string written = zano::test::readFile(master);
    SaveLeftoversRemove();  // what the next start does first
    EXPECT_TRUE(zano::test::readFile(master) == written) << "an old save came back";
    CodeRec now;
    ASSERT_EQ(CodeRecRead(gold, now), IoStatus::Ok);
    EXPECT_EQ(now.profitRate, "  12");
    EXPECT_EQ(now.name.rfind(renamed.name, 0), 0u);  // the old save, finished before the store
  }
}

}  // namespace
