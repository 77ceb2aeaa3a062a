// The indicator threshold test: the marks a rule sets and the listing it leaves
// (SignLine), the search over an indicator's periods, and the circles a drawing pass puts
// on an RSI line through the pass's hook. Trades are followed over a product with a single
// contract month, so the chart's own bars are its days, and with a margin so large that no
// rate closes a trade: only opposite signals do.
#include "BarFixtures.h"
#include "Cp932.h"
#include "PassFixture.h"
#include "StoreFixture.h"
#include "calendar/Calendar.h"
#include "panels/DrawPanels.h"
#include "redraw/ChartRange.h"
#include "settings/CodeTable.h"
#include "signal/SignTest.h"
#include "signal/ThresholdTest.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace zano;
using namespace zano::literals;
using zano::test::BarRow;
using zano::test::CodeEntry;

namespace {

constexpr std::int32_t kMonth = 20260600;

struct Day {
  float close;
  float high = 0, low = 0;  // 0: the close
};

// One bar per weekday from Tuesday 1 April 2025.
std::vector<BarRow> Weekdays(const std::vector<Day>& days) {
  std::vector<BarRow> rows;
  int date = 20250401;
  for (const Day& d : days) {
    const float high = d.high != 0 ? d.high : d.close, low = d.low != 0 ? d.low : d.close;
    rows.push_back({date, d.close, high, low, d.close, 0, 0, kMonth});
    date = WeekdayNext(date, 1);
  }
  return rows;
}

// The defaults of the panel (sell "30" > "#1", buy "70" < "#1") with the links given.
ThresholdRule Linked(int sellLink, int buyLink) {
  ThresholdRule r = ThresholdDefaults();
  r.cases[2] = sellLink;
  r.cases[6] = buyLink;
  return r;
}

class ThresholdFixture : public testing::Test {
 protected:
  ThresholdFixture() {
    store_.writeMaster({CodeEntry::Product("1", "PP11", "東京金"_sj)}, 10);
    store_.writeMonths("PP11", {{kMonth, 20240101, 20261230}});
    store_.writeCosts("PP11", {{20240100, 0, "####0", "####0", 10, "kg"}});
    CodeTableLoad(false);
    in_.settings.margin = 1e9;
    in_.settings.multiplier = 1;
  }
  void Chart(const std::vector<Day>& days) {
    bars_ = test::MakeBars(160, Weekdays(days));
    values_.Reset(bars_.GrphBars);
    marks_.Reset(bars_.GrphBars);
    SignChart& c = in_.chart;
    c.bars = &bars_;
    c.values = &values_;
    c.firstData = bars_.BarFirst;
    c.lastData = bars_.BarLast;
    c.product = 1;
    c.display = "   ####0";
    c.tradeDate = 20250401;
    in_.lastShown = bars_.BarLast;
  }
  int B(int i) const { return bars_.BarFirst + i; }
  // Line `line` of indicator n: `fill` everywhere, and the values given at bars 0, 1, ...
  void Values(int n, int line, float fill, const std::vector<std::pair<int, float>>& at = {}) {
    for (int i = bars_.BarFirst; i <= bars_.BarLast; ++i) values_.Set(i, line, n, fill);
    for (const auto& [i, v] : at) values_.Set(B(i), line, n, v);
  }
  ThresholdTotals Run(const ThresholdRule& rule, int n, int line, const std::array<int, 3>& periods) {
    return SignLine(in_, rule, n, line, periods, values_, marks_, result_, days_);
  }

  test::StoreFixture store_;
  BarSet bars_;
  IndexValueTable values_;
  SignMarkTable marks_;
  ThresholdChart in_;
  std::vector<std::string> result_;
  SignDays days_;
};

// ---- The rule --------------------------------------------------------------------------------

TEST(ThresholdRuleTest, OnlyTheConditionsInUseDecideTheLinesAndTheSearchMode) {
  const struct Case {
    int sellLink, buyLink;
    std::vector<std::pair<int, const char*>> texts;  // over the defaults
    int lines, mode;
  } cases[] = {
      {1, 1, {}, 1, 1},                        // the second operands' "#2" unused
      {2, 0, {}, 2, 2},                        // ... until a link takes the second condition
      {0, 3, {}, 2, 2},
      {1, 0, {{4, "%K"}}, 2, 2},               // a threshold box reads a line as well
      {1, 1, {{2, "SD-1"}}, 3, 3},
      {1, 1, {{0, "SD"}, {6, "#2+1"}}, 3, 2},  // #2 decides the mode, SD the lines
      {1, 1, {{5, "#3"}}, 1, 1},
      {0, 0, {{0, "#3"}}, 1, 1},
  };
  for (const Case& c : cases) {
    ThresholdRule r = ThresholdDefaults();
    r.cases[2] = c.sellLink;
    r.cases[6] = c.buyLink;
    for (const auto& [k, text] : c.texts) r.texts[static_cast<std::size_t>(k)] = text;
    EXPECT_EQ(r.Lines(), c.lines) << c.sellLink << c.buyLink << " " << c.texts.size();
    EXPECT_EQ(r.SearchMode(), c.mode) << c.sellLink << c.buyLink << " " << c.texts.size();
  }
}

TEST(ThresholdRuleTest, TheConditionTablesKeepItByIndicator) {
  ThresholdRule r = ThresholdDefaults();
  r.cases[3] = 5;
  r.cases[2] = 3;
  r.texts[1] = "%K-2";
  DaysTables t;
  r.Into(t, 11);
  const ThresholdRule back = ThresholdRule::Of(t, 11);
  EXPECT_EQ(back.cases, (std::array<int, 8>{1, 1, 3, 0, 4, 4, 0, 0}));
  EXPECT_EQ(back.texts, r.texts);
}

// ---- SignLine: marks -----------------------------------------------------------------------

TEST_F(ThresholdFixture, RowsMarkTheirBarsAndTheSellRowHasTheLastWord) {
  Chart(std::vector<Day>(8, {1000}));
  Values(1, 1, 50, {{2, 25}, {4, 75}});
  const struct Case {
    const char* sellThreshold;
    int sellLink, buyLink;
    bool reverse;
    std::array<int, 3> want;  // bars 2 (25), 3 (50), 4 (75)
  } cases[] = {
      {"30", 1, 1, false, {1, 0, 2}}, {"30", 1, 1, true, {2, 0, 1}}, {"30", 1, 0, false, {1, 0, 0}},
      {"30", 0, 1, false, {0, 0, 2}}, {"30", 0, 0, false, {0, 0, 0}},
      // Below 80 sells, above 70 buys: at 75 both rows hold and the sell row wins.
      {"80", 1, 1, false, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sellThreshold << " " << c.sellLink << c.buyLink << c.reverse);
    ThresholdRule rule = Linked(c.sellLink, c.buyLink);
    rule.texts[4] = c.sellThreshold;
    in_.settings.reverse = c.reverse;
    marks_.Reset(bars_.GrphBars);
    result_.clear();
    // Bar 1 lies before the first bar evaluated (the first data bar + 2): its mark stays.
    marks_.Set(B(1), 1, 1, 2);
    const ThresholdTotals totals = Run(rule, 1, 1, {2, 0, 0});
    EXPECT_EQ((std::array<int, 3>{marks_.At(B(2), 1, 1), marks_.At(B(3), 1, 1), marks_.At(B(4), 1, 1)}), c.want);
    EXPECT_EQ(marks_.At(B(1), 1, 1), 2);
    if (c.sellLink == 0 && c.buyLink == 0) {
      EXPECT_FALSE(totals.listed);
      EXPECT_EQ(totals.trades, 0);
      EXPECT_EQ(totals.final, 0);
      EXPECT_TRUE(result_.empty());
    }
  }
}

TEST_F(ThresholdFixture, ARuleOnLineTwoWaitsForLineTwo) {
  Chart(std::vector<Day>(8, {1000}));
  Values(1, 1, 50);
  Values(1, 2, 50, {{3, 25}});
  ThresholdRule rule = Linked(1, 0);
  rule.texts[0] = "#2";
  const struct Case {
    int line;
    std::array<int, 3> periods;
    int want;  // the mark of bar 3 on line 2
  } cases[] = {
      {1, {2, 2, 0}, 0},  // line 1 alone: not yet
      {2, {2, 0, 0}, 0},  // no period for line 2: no bar evaluated
      {2, {2, 2, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    marks_.Reset(bars_.GrphBars);
    result_.clear();
    const ThresholdTotals totals = Run(rule, 1, c.line, c.periods);
    EXPECT_EQ(marks_.At(B(3), 2, 1), c.want);
    EXPECT_EQ(marks_.At(B(3), 1, 1), 0);
    EXPECT_EQ(totals.listed, c.want != 0);
  }
}

// ---- SignLine: the listing -----------------------------------------------------------------

// A sell at bar 3 (1000) closed by the buy at bar 6 (1030), which stays open; the sell is
// followed on after its close and sees 1060 on 4/10.
class ThresholdListing : public ThresholdFixture {
 protected:
  void SetUp() override {
    Chart({{1000}, {1000}, {1000}, {1000}, {990, 1005, 985}, {1010, 1020, 1000}, {1030}, {1050, 1060, 1040}, {1045},
           {1055}});
    Values(1, 1, 50, {{3, 25}, {6, 75}});
  }
  const std::vector<std::string> want_ = {
      "*",
      "250404 売り   250407         15  250410        -60  250409        -30   25.00   50.00"_sj,
      "250409 買い   250410         30  250409          0  ------          -   75.00   50.00"_sj,
      "-------------                45                -60                -30",
      "年月日 Signal(年月日   最大利益)(年月日   最大損失)(年月日   最終損益)  2日-0   2日-1"_sj,
  };
};

TEST_F(ThresholdListing, ReadFromTheEndItIsHeaderSummaryTradesNewestFirst) {
  const ThresholdTotals totals = Run(Linked(1, 1), 1, 1, {2, 0, 0});
  EXPECT_EQ(result_, want_);
  EXPECT_TRUE(totals.listed);
  EXPECT_EQ(totals.trades, 2);
  EXPECT_EQ(totals.best, 45);
  EXPECT_EQ(totals.worst, -60);
  EXPECT_EQ(totals.final, -30);
}

TEST_F(ThresholdListing, TheTableStopsAtItsSizeAndTheTotalsDoNot) {
  result_.assign(kResultLines - 2, "x");
  ThresholdTotals totals = Run(Linked(1, 1), 1, 1, {2, 0, 0});
  ASSERT_EQ(result_.size(), kResultLines);
  EXPECT_EQ(result_[kResultLines - 2], want_[0]);
  EXPECT_EQ(result_[kResultLines - 1], want_[1]);
  EXPECT_EQ(totals.trades, 2);
  EXPECT_EQ(totals.final, -30);
  // A full table takes nothing more, and the result is still the whole one.
  totals = Run(Linked(1, 1), 1, 1, {2, 0, 0});
  EXPECT_EQ(result_.size(), kResultLines);
  EXPECT_EQ(totals.best, 45);
  EXPECT_EQ(totals.final, -30);
}

// With multipliers from one to far past the box's 99,999, an amount that fills its column
// keeps a blank after the date before it, or shows the overflow form: it never reads as
// part of the date.
TEST_F(ThresholdListing, AmountsKeepABlankAfterTheirDateAtEveryMultiplier) {
  for (const double w : {1.0, 1000000.0, 99999999.0}) {
    SCOPED_TRACE(w);
    in_.settings.multiplier = w;
    in_.settings.margin = 0;  // no rate closes a trade: the amounts are the moves times w
    result_.clear();
    const ThresholdTotals totals = Run(Linked(1, 1), 1, 1, {2, 0, 0});
    ASSERT_EQ(result_.size(), 5u);
    const std::string& sell = result_[1];
    // The sell's three columns: 15, -60 and -30 price units.
    const struct {
      int at;
      double amount;
    } columns[] = {{13, 15 * w}, {32, -60 * w}, {51, -30 * w}};
    for (const auto& c : columns) {
      const std::string amount = SignRowChars(sell, c.at + 6, 11);
      EXPECT_EQ(amount.substr(0, 1), " ") << sell;
      if (amount.find('*') != std::string::npos)
        EXPECT_EQ(amount, " " + std::string(10, '*'));
      else
        EXPECT_EQ(ValDouble(amount), c.amount) << amount;
    }
    EXPECT_EQ(totals.worst, -60 * w);
  }
}

// Each value stands under its caption, in a field that holds what the indicator takes:
// RCI and 乖離率 with their sign, an average on an index of tens of thousands whole.
TEST_F(ThresholdListing, ValueColumnsAndCaptionsFollowTheLinesRead) {
  const struct Case {
    int n;
    const char* operand;  // of the sell row, which reads 25 at bar 3
    std::array<int, 3> periods;
    int line;  // the line the operand reads
    const char* values;
    const char* captions;
    float before = 40;                 // what the line reads at the bar before
    const char* display = "   ####0";  // the product's price template
  } cases[] = {
      {1, "#1", {2, 0, 0}, 1, "   25.00   40.00", "  2日-0   2日-1"},
      {2, "#1", {2, 0, 0}, 1, "      25      40", "  2日-0   2日-1"},  // a price: the display's last six
      {1, "#2", {5, 2, 0}, 2, "   40.00   25.00", "  5日-0   2日-0"},
      {1, "#3", {4, 3, 2}, 3, "   40.00   25.00", "  4日-0   2日-0"},
      {11, "SD", {4, 3, 2}, 3, "   40.00   25.00", "   %D-0    SD-0"},
      // The bar before lies before the first one the rule reads, which starts at period 3.
      {12, "#1", {3, 0, 0}, 1, " +25.00  -100.00", "   3日-0    3日-1", -100},
      {8, "#1", {3, 0, 0}, 1, " +25.00   -99.50", "   3日-0    3日-1", -99.5f},
      {2, "#1", {3, 0, 0}, 1, "   25.00  40000.25", "    3日-0     3日-1", 40000.25f, "####0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.operand << " " << c.display);
    in_.chart.display = c.display;
    for (int line = 1; line <= 3; ++line) Values(c.n, line, 40);
    values_.Set(B(2), c.line, c.n, c.before);
    values_.Set(B(3), c.line, c.n, 25);
    ThresholdRule rule = Linked(1, 0);
    rule.texts[0] = c.operand;
    marks_.Reset(bars_.GrphBars);
    result_.clear();
    Run(rule, c.n, c.line, c.periods);
    ASSERT_EQ(result_.size(), 4u);
    const std::string trade = result_[1];
    EXPECT_EQ(trade.substr(0, 6), "250404");
    EXPECT_TRUE(trade.ends_with(c.values)) << trade;
    const std::string header = cp932ToUtf8(result_.back());
    EXPECT_TRUE(header.ends_with(c.captions)) << header;
    // The caption's last character stands over the value's.
    EXPECT_EQ(ByteLen(result_.back()), ByteLen(trade)) << header << "\n" << trade;
  }
}

// ---- 検索開始 ----------------------------------------------------------------------------------

// Flat at 1000 for 15 bars, up 10 a bar to 1200 at bar 35, down 10 a bar to 1000 at bar
// 55, flat after. An average lags a ramp by (period - 1) / 2 bars, so the shorter a
// period, the earlier its crossings and the better its trade.
class ThresholdSearchTest : public ThresholdFixture {
 protected:
  void SetUp() override {
    std::vector<Day> days;
    for (int i = 0; i < 65; ++i) {
      const int up = std::clamp(i - 15, 0, 20), down = std::clamp(i - 35, 0, 20);
      days.push_back({static_cast<float>(1000 + 10 * up - 10 * down)});
    }
    Chart(days);
  }
  // A crossing rule: a row holds at the bar where `a` passes `b` (the sell row downwards,
  // the buy row upwards) and not at the bar before.
  static ThresholdRule Crossing(const std::string& sellA, const std::string& sellB, const std::string& buyA,
                                const std::string& buyB) {
    const auto before = [](const std::string& s) { return s[0] == '#' || s[0] == 'S' ? s + "-1" : s; };
    ThresholdRule r;
    // Sell: b > a, and a >= b the bar before; buy: b < a, and a <= b the bar before.
    r.cases = {1, 2, 2, 0, 4, 3, 2, 0};
    r.texts = {sellA, before(sellB), buyA, before(buyB), sellB, before(sellA), buyB, before(buyA)};
    return r;
  }
  ThresholdSearchResult Search(int n, const ThresholdRule& rule, const std::vector<std::pair<int, int>>& places,
                               const ThresholdSearchHooks& hooks = {}) {
    ThresholdSearchInput s;
    s.indicator = n;
    s.rule = rule;
    for (const auto& [k, period] : places) s.periods[static_cast<std::size_t>(k)] = period;
    s.chart = in_;
    return ThresholdSearch(s, result_, hooks, days_);
  }
};

TEST_F(ThresholdSearchTest, ModeTwoTriesEachCandidateWithEveryLaterOne) {
  std::vector<std::pair<int, std::array<int, 3>>> drawn;
  int clears = 0, yields = 0;
  ThresholdSearchHooks hooks;
  hooks.clear = [&] { ++clears; };
  hooks.draw = [&](int line, const std::array<int, 3>& periods, const PanelTables&) {
    drawn.push_back({line, periods});
  };
  hooks.yield = [&] { ++yields; };
  const ThresholdRule rule = Crossing("#1", "#2", "#1", "#2");
  ASSERT_EQ(rule.SearchMode(), 2);
  const ThresholdSearchResult r = Search(2, rule, {{2, 3}, {3, 4}, {5, 6}, {6, 0}}, hooks);
  const std::vector<std::pair<int, std::array<int, 3>>> want = {
      {1, {3, 0, 0}}, {2, {3, 4, 0}}, {2, {3, 6, 0}}, {1, {4, 0, 0}}, {2, {4, 6, 0}}};
  EXPECT_EQ(drawn, want);
  EXPECT_EQ(r.tried, 3);
  EXPECT_EQ(yields, 5);
  EXPECT_EQ(clears, 3);  // at the start and before each first line
}

TEST_F(ThresholdSearchTest, EachModeFindsTheCombinationWithTheBestFinalTotal) {
  // The periods at the places are out of order so that the best is never the first tried.
  const struct Case {
    const char* what;
    int n;
    ThresholdRule rule;
    std::vector<std::pair<int, int>> places;
    int mode, tried;
    std::array<int, 3> best, periods;
    double total;
  } cases[] = {
      // The average crossing 1055 upwards and 1145 downwards: period 1 buys at 1060 and
      // sells at 1140, 5 at 1080 and 1120, 7 at 1090 and 1110.
      {"averages", 2, Crossing("#1", "1145", "#1", "1055"), {{2, 7}, {3, 1}, {4, 5}}, 1, 3, {3, 0, 0}, {1, 0, 0}, 80},
      // The first line crossing the second: the closes over their 2-bar average buy at
      // 1010 and sell at 1190; the 9-bar average under either sells at 1010 and buys
      // back at 1170.
      {"average pairs", 2, Crossing("#1", "#2", "#1", "#2"), {{2, 9}, {3, 1}, {4, 2}}, 2, 3, {3, 4, 0}, {1, 2, 0},
       180},
      // SD crossing 55 upwards and 45 downwards: every combination buys at 1010; %D 2 on
      // %K 3 with SD 1 sells first after the top, at 1180.
      {"stochastics", 11, Crossing("SD", "45", "SD", "55"), {{2, 4}, {3, 2}, {4, 3}, {10, 3}, {11, 1}}, 3, 6,
       {3, 4, 11}, {2, 3, 1}, 170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ThresholdSearchResult r = Search(c.n, c.rule, c.places);
    EXPECT_TRUE(r.applies);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.tried, c.tried);
    EXPECT_EQ(r.best, c.best);
    EXPECT_EQ(r.periods, c.periods);
    EXPECT_EQ(r.total, c.total);
    // The listing holds every combination, each ending in its header.
    int headers = 0;
    for (const std::string& line : result_) headers += line.rfind("年月日 Signal"_sj, 0) == 0;
    EXPECT_EQ(headers, c.tried);
  }
}

TEST_F(ThresholdSearchTest, IndicatorsAndModesItDoesNotCoverAreRefused) {
  const struct Case {
    int n;
    const char* operand;
    bool applies;
  } cases[] = {
      {15, "#1", false},  // %R: not computed by the search
      {1, "SD", false},   // SD is the stochastics' line
      {11, "%D", false},  // the stochastics need a %K period
      {1, "#1", true},    {11, "%K", true},  {11, "SD", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.operand);
    ThresholdRule rule = Linked(1, 1);
    rule.texts[0] = c.operand;
    EXPECT_EQ(ThresholdSearchApplies(c.n, rule.SearchMode()), c.applies);
    EXPECT_EQ(ThresholdSearchRefusal(c.n, rule.SearchMode()).empty(), c.applies);
    if (c.applies) continue;
    result_ = {"kept"};
    int calls = 0;
    ThresholdSearchHooks hooks;
    hooks.clear = hooks.yield = [&] { ++calls; };
    const ThresholdSearchResult r = Search(c.n, rule, {{2, 3}, {3, 5}}, hooks);
    EXPECT_FALSE(r.applies);
    EXPECT_EQ(r.tried, 0);
    EXPECT_EQ(r.best, (std::array<int, 3>{}));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(result_, std::vector<std::string>{"kept"});
  }
}

// ---- The drawing pass --------------------------------------------------------------------

class ThresholdPassTest : public test::PassFixture {};

TEST_F(ThresholdPassTest, CirclesSitOnTheRsiLineInTheColourOfTheirMark) {
  panels[2].resize(107 * 7, 5 * 14);
  s.bars = test::MakeBars(200, test::DailyWave(20250106, 60, 4200, 300));
  s.firstShown = s.bars.BarFirst;
  s.lastShown = s.bars.BarLast;
  s.layout = 3;
  s.extremes = ExtremesOf(s.bars, s.firstShown, s.lastShown);
  // RSI at order 1, line place 2 with period 14; sell below 50, buy above it.
  s.words[1] = 0x80 | 1 | 0x200;
  s.days.Number[2][1] = 14;
  s.days.Text[2][1] = " 14日 "_sj;
  ThresholdRule rule = Linked(1, 1);
  rule.texts[4] = rule.texts[6] = "50";
  rule.Into(s.days, 1);

  SignChart chart;
  chart.bars = &s.bars;
  chart.firstData = s.bars.BarFirst;
  chart.lastData = s.bars.BarLast;
  SignSettings settings;
  ResultTables results;
  SignDays days;
  PanelHooks hooks;
  hooks.signalOn = true;
  hooks.signLine = ThresholdPassHook(s, chart, settings, results, days);
  DrawPanels(s, t, surface, hooks);

  const PassContext c = PassContextOf(s, surface);
  // The rule is evaluated from the first data bar + 14; the line is drawn from 2 bars on,
  // where RSI has its first value.
  EXPECT_EQ(t.signMarks.At(s.bars.BarFirst + 13, 1, 1), 0);
  EXPECT_NE(t.signMarks.At(s.bars.BarFirst + 14, 1, 1), 0);
  int probed[3] = {};
  for (int b = s.bars.BarFirst + 16; b <= s.bars.BarLast; ++b) {
    const float v = t.values.At(b, 1, 1);
    if (std::abs(v - 50) < 5) continue;
    const int mark = v < 50 ? 1 : 2;
    ASSERT_EQ(t.signMarks.At(b, 1, 1), mark) << b;
    // The left edge of the circle: the circle of the next bar starts right of it.
    const int x = static_cast<int>(std::round(c.X(b))) - 2;
    const int y = static_cast<int>(std::round(panels[2].height() - 70.0 * v / 100));
    EXPECT_EQ(panels[2].pixel(x, y), (mark == 1 ? s.upColor : s.downColor).rgb()) << b;
    ++probed[mark];
  }
  EXPECT_GT(probed[1], 0);
  EXPECT_GT(probed[2], 0);
  ASSERT_FALSE(results.Of(1).empty());
  EXPECT_EQ(results.Of(1).back().rfind("年月日 Signal"_sj, 0), 0u);
}

}  // namespace
