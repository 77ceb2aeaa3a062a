#pragma once
// The indicator threshold test: each indicator's own rule, a sell row and a buy row of one
// or two conditions "threshold operator operand" on its lines, evaluated at every bar once
// the last line it reads has been computed (SignLine), the trades it opens followed by
// SignRead and listed per indicator; and 検索開始, the search over the indicator's periods
// for the combination whose trades end with the best total.
//
// The rule lives in the window's condition tables (DaysTables Case and CaseText): the
// operators and links are the list indexes of the panel's boxes. Texts are CP932.
#include "load/BarSet.h"
#include "panels/DrawPanels.h"
#include "panels/PassContext.h"
#include "settings/ChartSettings.h"
#include "signal/SignTest.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zano {

struct ChartState;

// The nine operator texts of the rule's boxes, each with its leading "が"; the list index
// is SignCase's operator number (only 0 .. 4 can hold).
const std::vector<std::string>& ThresholdOperators();
// The links of the sell row ("なし", "が(= 売)", "かつ(and)", "または(or)") and of the
// buy row ("が(= 買)" second): 0 the row is off, 1 one condition, 2 both, 3 either.
const std::vector<std::string>& ThresholdSellLinks();
const std::vector<std::string>& ThresholdBuyLinks();

// One indicator's rule.
struct ThresholdRule {
  // 0, 1 the sell operators, 2 the sell link, 3 unused (0); 4, 5 the buy operators, 6 the
  // buy link, 7 unused (0).
  std::array<int, 8> cases{};
  // 0, 1 the sell operands, 2, 3 the buy operands, 4, 5 the sell thresholds, 6, 7 the buy
  // thresholds. A condition reads (threshold) operator (operand).
  std::array<std::string, 8> texts;

  static ThresholdRule Of(const DaysTables& t, int indicator);
  // Into the tables; the unused selectors become 0.
  void Into(DaysTables& t, int indicator) const;
  bool Off() const { return cases[2] == 0 && cases[6] == 0; }
  // Whether text k belongs to a condition the links use: a row's first condition while
  // its link is set, its second while the link is かつ or または. The boxes of a condition
  // not in use keep their texts (the panel starts them at "#2") and are not read.
  bool InUse(std::size_t k) const;
  // The lines the rule reads: 3 when a text in use holds "#3" or "SD", else 2 with "#2"
  // or "%K", else 1. The rule is evaluated when that line has been computed.
  int Lines() const;
  // The search's mode from the texts in use of condition 0, then of condition 1: 2 as
  // soon as one holds "#2" or "%K", else 3 as soon as one holds "SD"; 1 when neither has
  // any.
  int SearchMode() const;
};

// The boxes when the window opens: sell ">" and buy "<", links "なし", operands "#1" and
// "#2", thresholds "30" (sell) and "70" (buy).
ThresholdRule ThresholdDefaults();

// The lines an indicator's ResultTable keeps; what a listing adds beyond them is dropped.
inline constexpr std::size_t kResultLines = 3000;

// ResultTable: per indicator the lines its evaluations listed, oldest first; a list shows
// them from the last line to the first (header, summary, trades newest first, "*").
class ResultTables {
 public:
  // Indicators 0 .. 35; any other number gets a spare table that nothing shows.
  std::vector<std::string>& Of(int indicator);
  const std::vector<std::string>& Of(int indicator) const;
  void Clear(int indicator) { Of(indicator).clear(); }

 private:
  std::array<std::vector<std::string>, 36> lines_;
  std::vector<std::string> spare_;
};

// What SignLine reads besides the rule and the tables.
struct ThresholdChart {
  SignChart chart;        // bars, data range, product, price template, working date
  int lastShown = 0;      // the evaluation and the listing end here
  SignSettings settings;  // rates, switches, シグナルを反転, 算出期間, multiplier
};

// The totals of one evaluation (whole money), over every trade of the calculation period
// whether or not the listing still had room for its line.
struct ThresholdTotals {
  bool listed = false;  // a marked bar lay in the calculation period: the listing began
  int trades = 0;
  double best = 0, worst = 0, final = 0;
};

// SignLine for line `line` (1 .. 3) of indicator `indicator`, `periods` the periods of its
// lines 1 .. 3 as taken: sets the marks (bar, line, indicator) from the first data bar +
// the period of the rule's last line to the last shown bar at every bar with a close, and
// appends to `result` the trades of the calculation period, their summary and the header.
// Nothing happens when both links are off or when `line` is not the rule's last line.
// `result` never grows beyond kResultLines; every trade counts in the totals all the same,
// so that a search over a long listing still compares whole results.
ThresholdTotals SignLine(const ThresholdChart& in, const ThresholdRule& rule, int indicator, int line,
                         const std::array<int, 3>& periods, const IndexValueTable& values, SignMarkTable& marks,
                         std::vector<std::string>& result, SignDays& days);

// The listing's lines. A trade: its signal date and side, the three columns (yymmdd and the
// amount by "###,###,##0", "------" and "-" while it is open) and `values`. The totals by
// "###,###,###,##0". The template the indicator's values are listed by on a product of
// price template `display`.
std::string ThresholdTradeLine(const SignTrade& trade, const SignAmounts& amounts, int signalDate,
                               const std::string& values);
std::string ThresholdSummaryLine(double best, double worst, double final);
std::string ThresholdValueTemplate(int indicator, std::string_view display);

// Before a drawing pass that computes: the tables of the tested indicators whose panels
// the pass draws, and which are shown, are emptied. A repaint keeps them with its marks.
void ThresholdPassStart(ResultTables& tables, const ChartState& s);

// The drawing pass's SignLine hook (PanelHooks::signLine): at each computed line the rule
// the condition tables of `state` hold for the indicator is evaluated on the pass's values
// and marks, up to the state's last shown bar as the pass has it, and listed into
// `results`. `chart` and `settings` are copied; `state` (and the bars `chart` points to),
// `results` and `days` are referred to and must outlive every pass the hook is given to.
// The tables are not emptied here: ThresholdPassStart does that before the pass.
SignLineHook ThresholdPassHook(const ChartState& state, const SignChart& chart, const SignSettings& settings,
                               ResultTables& results, SignDays& days);

// ---- 検索開始 ---------------------------------------------------------------------------------

// The indicators the search computes: RSI, moving averages, 乖離率, stochastics, RCI, VR.
bool ThresholdSearched(int indicator);
// The panel the test picture lies over: 1 the price panel (averages), 3 the trading panel
// (VR), else 2.
int ThresholdPanelOf(int indicator);
// Whether the search applies to the indicator in that mode: the six indicators only; mode
// 3 (SD) for the stochastics only, and mode 1 not for them (their first line needs a %K
// period the mode does not choose).
bool ThresholdSearchApplies(int indicator, int mode);
// What the user is told when it does not (CP932).
std::string ThresholdSearchRefusal(int indicator, int mode);

// One computation of the search: line `line` of the indicator with the period of that line
// in `periods` (the stochastics compute all three lines from %D, %K and SD in `periods`),
// into `values`, whose cells of those lines are cleared first. `plane` is VR's 計 cell.
void ThresholdCompute(int indicator, int line, const std::array<int, 3>& periods, const BarSet& bars, int plane,
                      IndexValueTable& values);

struct ThresholdSearchInput {
  int indicator = 0;
  ThresholdRule rule;
  std::array<int, 17> periods{};  // the period number of line place 1 .. 16
  ThresholdChart chart;           // chart.chart.bars are the bars computed from
  int plane = 0;                  // VR: 1 for 計
};

// What the search does between computations: the test picture cleared (at the start, and
// in mode 2 before each first line), the lines just computed drawn on it (`line` the line
// computed last, `periods` as SignLine gets them), a turn of the event loop after each
// drawing.
struct ThresholdSearchHooks {
  std::function<void()> clear;
  std::function<void(int line, const std::array<int, 3>& periods, const PanelTables& tables)> draw;
  std::function<void()> yield;
};

struct ThresholdSearchResult {
  bool applies = false;
  int mode = 0;
  int tried = 0;                 // combinations evaluated
  std::array<int, 3> best{};     // line places l, m (mode 2, 3) and k (mode 3); 0 none
  std::array<int, 3> periods{};  // their periods as SignLine got them
  double total = 0;              // the best's total final result
};

// The search: candidates are the places 2 .. N (N 12 for averages, 8 for stochastics, 16
// otherwise) with a period above 0. Mode 1 tries each candidate as line 1; mode 2 each pair
// of a candidate and a later one as lines 1 and 2; mode 3 (stochastics) every SD place 10
// .. 16 with a period, with every such pair as %D and %K. The first combination tried and
// then any with a strictly higher total becomes the best. `result`, the indicator's
// ResultTable, is emptied first and gets the listing of every combination. Where the
// search does not apply nothing is computed, emptied or called, and `applies` is false.
ThresholdSearchResult ThresholdSearch(const ThresholdSearchInput& in, std::vector<std::string>& result,
                                      const ThresholdSearchHooks& hooks, SignDays& days);

}  // namespace zano
