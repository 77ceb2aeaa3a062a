#pragma once
// The signal test run: the condition list evaluated at every bar of the calculation
// period (the signal pass), every signal followed day by day through the daily prices of
// its contract month as a position of one contract unit (the trade pass, SignRead), and
// the result list ListSign built from the trades. Also the rows of the automatic search's
// table, one per run, with the best run kept in row 1.
//
// The signal pass does not depend on the rates or the closing switches, so the automatic
// search runs it once and the trade pass once per combination, with one SignDays that
// keeps every month file it read for the whole search.
//
// Rows are CP932; their fields stand at character positions (a double-byte character
// counts one), counted from 1.
#include "load/BarSet.h"
#include "panels/PassContext.h"
#include "signal/SignLanguage.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// The boxes of the signal panel and the chart's margin figures (MarginValues).
struct SignSettings {
  double profitRate = 50;      // TextSaeki(0) 利益率 %
  double lossRate = 100;       // TextSason(0) 損失率 %
  bool takeOnSignal = true;    // CheckSign(0) シグナルでも利食
  bool stopOnSignal = true;    // CheckSign(1) シグナルでも損切
  bool reverse = false;        // CheckReve シグナルを反転
  int calcBars = 250;          // TextCalc 算出期間
  double multiplier = 1;       // TextRitu(0) 差額の…倍: money per price unit of a contract unit
  double margin = 0;           // per contract unit; not positive: no rate exits
  double weight = 1;           // the chart's contract weight (TukiWeight of the applying month)
};

// The chart the test runs over.
struct SignChart {
  const BarSet* bars = nullptr;
  const IndexValueTable* values = nullptr;
  int firstData = 0, lastData = -1;
  int product = 0;        // master record of the charted product
  std::string display;    // display template of the applying contract month
  int tradeDate = 0;      // the working date (Zano().TradeDate): months ended before it are closed
};

// One day of a followed month, its prices rescaled to the chart's weight.
struct SignDay {
  float open = 0, high = 0, low = 0, close = 0;
};

// The month lists and the month files a test reads, kept for as long as the caller keeps
// this: a drawing pass makes a fresh one, the automatic search keeps one for all its runs
// so that each month file is read once. Bound to one product and chart weight; asking for
// another forgets what was kept.
class SignDays {
 public:
  struct Month {
    std::int32_t key = 0;
    std::int32_t top = 0, end = 0;  // first and last trading day
    std::int32_t weight = 0;        // TukiWeight
  };
  struct Listing {
    std::vector<Month> months;  // the months trading at the date, in TukiList's order
  };
  struct File {
    bool found = false;
    std::vector<SignDay> days;  // by record number (entry 0 unused)
  };

  // The months of `product` trading at `date`.
  const Listing& MonthsAt(int product, int date);
  // The days of a listed month's daily price file (the local folder, else the data CD),
  // rescaled from the month's weight to `chartWeight`.
  const File& Days(int product, const Month& month, double chartWeight);
  // Month files opened so far.
  int filesRead() const { return filesRead_; }

 private:
  void Bind(int product, double chartWeight);
  int product_ = -1;
  double weight_ = 0;
  bool hasRec_ = false;
  std::string code_;
  int closeSlot_ = 0;
  std::map<int, Listing> listings_;
  std::map<std::int32_t, File> files_;
  int filesRead_ = 0;
};

// One followed trade. Dates are yyyymmdd; an exit date of 0 means still open.
struct SignTrade {
  int bar = 0;        // signal bar
  int side = 0;       // its mark: 1 sell, 2 buy
  float entry = 0;
  float high = 0;
  int highDate = 0;
  float low = 0;
  int lowDate = 0;
  float exit = 0;
  int exitDate = 0;
  bool closed = false;
};
using TradeTable = std::vector<SignTrade>;

// Follows the trades from signal bar `signalBar`: that signal and every later signal of
// the same contract month, in one walk through the month's daily prices. Marks are read
// at (bar, line, indicator); the condition test uses line 0 of indicator 0.
TradeTable SignRead(const SignChart& chart, const SignSettings& settings, const SignMarkTable& marks, int indicator,
                    int line, int signalBar, SignDays& days);

// The money and price differences of a trade's three columns, w = the multiplier.
struct SignAmounts {
  double best = 0, worst = 0, final = 0;    // 最大利益, 最大損失, 最終損益 (final 0 while open)
  float bestDiff = 0, worstDiff = 0, finalDiff = 0;
  int bestDate = 0, worstDate = 0;
};
SignAmounts SignAmountsOf(const SignTrade& trade, double multiplier);

// The places of a result column's price difference: seven for a display template without
// decimals, and the point and the decimals besides for one with them, so that an index of
// tens of thousands of points shows a difference of thousands whole.
inline constexpr int kSignDiffPlaces = 7;
int SignDiffPlaces(std::string_view display);
// A result column: yymmdd, the amount by "###,###,##0" and the price difference in
// brackets, right-aligned to its places by "+" and the display template (26 characters
// for a template without decimals), or the places' overflow form.
std::string SignColumn(int date, double amount, float diff, std::string_view display);
// The places of the differences of a trade row as it was written, and the first character
// of its 最終損益 column (67 with seven places).
int SignRowDiffPlaces(std::string_view row);
int SignRowFinalColumn(std::string_view row);
// The template slot values are written by: a price operand ("始値" .. "終値") by the price
// template of `display`, anything else by "#####0.000". Ten characters.
std::string SignValueTemplate(std::string_view expression, std::string_view display);
// Row 0 of the result list: the column captions (over differences of the places of
// `display`) and the first 10 bytes of each value slot's expression.
std::string SignHeader(const SignProgram& program, std::string_view display = {});
// A trade row: date, side, the three columns and the values line of its signal bar.
std::string SignTradeRow(const SignTrade& trade, double multiplier, std::string_view display,
                         std::string_view valuesLine, int signalDate);

// The characters `start` .. `start` + `count` - 1 of a row (1-based, a double-byte
// character counting one): how the window and the search read fields back.
std::string SignRowChars(std::string_view row, int start, int count);

// What the signal pass leaves for the trade pass.
struct SignSignals {
  std::string header;  // row 0
  int first = 0, last = -1;  // the bars evaluated
  // The values line (a blank and slots 1 .. N) of every signalled bar.
  std::map<int, std::string> values;
  std::string error;   // the first evaluation error ("CODE ERR( 3)" ...), empty for none
};

// The outcome of a run.
struct SignResult {
  std::vector<std::string> rows;  // ListSign: header, summary (when trades), trades newest first
  std::string summary;            // row 1, 85 characters; empty without trades
  TradeTable trades;              // every trade, in signal-bar order
  double totalBest = 0, totalWorst = 0, totalFinal = 0;
  std::string error;              // the first evaluation error
  bool noMargin = false;          // margin not positive: the rates closed nothing
};

// Signal pass: writes marks (bar, 0, 0) for the calculation period (from the last data
// bar back by calcBars, never before the first data bar) and the values lines.
SignSignals SignSignalPass(const SignProgram& program, const SignChart& chart, const SignSettings& settings,
                           SignMarkTable& marks);
// Trade pass over the marks the signal pass left. Without `tradeRows` the result lists only
// the header and the summary (all the automatic search keeps of a run).
SignResult SignTradePass(const SignSignals& pass, const SignChart& chart, const SignSettings& settings,
                         const SignMarkTable& marks, SignDays& days, bool tradeRows = true);
// The whole run; `days` may be null (a fresh one is used).
SignResult GrphSign(const SignProgram& program, const SignChart& chart, const SignSettings& settings,
                    SignMarkTable& marks, SignDays* days = nullptr);

// ---- The automatic search's table --------------------------------------------------------

struct SignRun {
  int profitRate = 0, lossRate = 0;
  bool takeOnSignal = false, stopOnSignal = false;
};
// Row 0 of the search table.
std::string SignSearchHeader();
// A run row: the run's summary, its rates (characters 100-103 and 108-111) and switches
// ("あり"/"なし" from 114 and 128).
std::string SignSearchRow(std::string_view summary, const SignRun& run);
// Adds a run to the table (a run without trades, an empty summary, adds nothing): starts
// the table when it is empty, replaces the row of the run's switch combination (rows 3 ..
// 6), appends the row, and makes it row 1 when its total final result (characters 75-85)
// beats row 1's; a tie keeps the earlier run.
void SignSearchAdd(std::vector<std::string>& table, std::string_view summary, const SignRun& run);
// The run in row 1; none when no run had a positive total.
std::optional<SignRun> SignSearchBest(const std::vector<std::string>& table);

}  // namespace zano
