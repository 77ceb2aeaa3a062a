#pragma once
// The numbers a chart redraw works out before it draws: the bar width and how many bars
// fit, the contract month the chart follows, the bars it shows with their empty margin,
// the price extremes, the price scale with its lines and labels, the title, and the
// margin figures the signal test prices trades with. Plain functions of their inputs, so
// every rule can be checked without a window.
//
// Bar indexes are those of BarSet: the newest bar at BarLast = GrphBars - 55, older bars
// below it, BarFirst the oldest (GrphBars - 54 when nothing loaded). Texts are CP932.
#include "load/BarSet.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

struct CodeRec;
struct CostRec;

// ---- Bars across the panel ---------------------------------------------------------------

// 8, 4 or 2 pixels for the bar-width choice 1 拡大, 2 標準, 3 縮小; any other choice 2.
int GrphBarWidthOf(int zoom);
// The bars a chart area of `columns` text columns has room for: the area less the
// 7-column scale, in bars of `barWidth` pixels.
int GrphBarsShownOf(int columns, int barWidth);

// ---- The contract month followed ---------------------------------------------------------

struct MonthChoice {
  int choice = 0;  // 0 当限, 1 .. n a fixed month, n + 1 先限
  int date = 0;    // the chart date, moved back to a fixed month's last trading day
};
// A choice above n + 1 is 先限. A fixed month keeps following its contract when the chart
// date moves: past the month's last trading day (`ends`[choice]) the date becomes that
// day, and the month's key (`keys`[choice]) is looked up among the months trading at the
// (new) date, `monthsAt`(date) listing their keys in order; the choice becomes its place,
// or 先限 of that list when it is no longer listed. `keys` and `ends` hold entries
// 1 .. count (entry 0 unused).
MonthChoice MonthChoiceFix(int choice, int date, int count, std::span<const std::int32_t> keys,
                           std::span<const std::int32_t> ends,
                           const std::function<std::vector<std::int32_t>(int date)>& monthsAt);
// The month whose formats and schedule apply: choice 0 → 1, n + 1 → n.
int MonthApplying(int choice, int count);

// ---- The bars shown ----------------------------------------------------------------------

struct ShownInputs {
  int grphBars = 0;
  int barsShown = 0;    // GrphBarsShown
  int barWidth = 4;     // GrphBarWidth
  int barFirst = 0;     // first data bar
  int barLast = 0;      // last data bar
  bool wideMargin = false;  // 一目均衡表 (9) or indicator 35 shown: 26 margin bars, else 9
  int layout = 1;       // layout flags: above 1 the lower panels, 8 and 16 the overlay passes
  int scroll = 0;       // scroll offset in bars
  int keptLast = -1;    // second overlay pass: the last shown bar of the first pass
};
struct ShownBars {
  int first = 0;
  int last = 0;
};
// The first and last shown bar: the newest bars that fit, never before the first data
// bar, with the empty margin after the last data bar, room for the right label column
// when lower panels are shown or in overlay mode, both ends moved by the scroll offset.
ShownBars ShownRangeOf(const ShownInputs& in);

// ---- Extremes ----------------------------------------------------------------------------

struct Extremes {
  float high = 0;        // overall highest high (from the first data bar)
  float low = 1e9f;      // overall lowest low
  int highBar = 0, lowBar = 0;
  float shownHigh = 0;   // over the shown data bars only
  float shownLow = 1e9f;
  int shownHighBar = 0, shownLowBar = 0;
};
// Runs over the data bars from the first data bar to min(last shown, last data bar),
// skipping bars whose high or low is not positive; the shown extremes from the first
// shown bar. With `months` > 0 (サヤ shown) the positive closes of months 1 .. months count
// too.
Extremes ExtremesOf(const BarSet& bars, int firstShown, int lastShown, int months = 0);

// ---- The price scale ---------------------------------------------------------------------

struct Scale {
  int lines = 2;      // scale lines n (2 when automatic)
  float top = 0;
  float bottom = 0;
  float step = 0;
};
// Top and bottom from the fixed prices where set (0 = automatic), else the shown
// extremes; a fixed step carries an unset end from the set one; without one the step
// divides the range into n - 1.
Scale ScaleOf(int scaleLines, float scaleHigh, float scaleLow, float scaleStep, float shownHigh, float shownLow);
// What the frame does first with a scale: a step of 0 (a flat range) becomes bottom / 20
// and lowers the bottom by it; a flat range at 0 steps by `unit` instead, so the scale
// never divides by zero.
void ScaleStepFix(float& bottom, float& step, float unit);
// The distance between automatic scale lines for a range step `s`.
double ScaleLadder(double s);
// The prices of the automatic lines: multiples of the ladder step inside the range, walked
// only from the bottom up to bottom + s (never more than the range holds).
std::vector<double> ScaleAutoLines(double bottom, double s);
// The fixed lines bottom + step × i, i = 0 .. n - 1.
std::vector<double> ScaleFixedLines(double bottom, double step, int lines);
// Pixels per price unit of a price panel `panelRows` text rows high.
double GrphScaleYOf(int panelRows, int lines, double step);
// The label of a scale line: the price in the display template (in thousands when the
// top reaches 1e8: the last 8 characters), cut as the label column holds it.
std::string ScaleLabel(std::string_view display, double price, bool thousands);

// ---- The frame ---------------------------------------------------------------------------

struct FrameGeometry {
  int panelColumns = 0;  // W: price panel width in text cells
  int rowsBelow = 0;     // text rows below the price panel
  int priceRows = 0;     // P
  int baseY = 0;         // y0 on the chart area: the price panel's base line
  int indexTopRow = 0;   // 指数 panel's top row (0 when not shown)
  int tradeTopRow = 0;   // 売買 panel's top row
};
// `rows` x `columns`: the chart area in text cells; `position`: the window shows a
// position of its product; `folded`: the lower panels of the layout laid aside for this
// pass (bits 2 and 4), which take no rows while the price panel keeps the layout's width.
FrameGeometry FrameGeometryOf(int rows, int columns, int layout, bool position, int folded = 0);

// The fewest text rows the price panel keeps while the signal panel takes its room from
// the chart area: the comparison table's seven rows still fit below its first row.
inline constexpr int kPriceRowsMin = 8;
// The lower panels of `layout` to lay aside so that the price panel of a chart area
// `rows` high keeps kPriceRowsMin rows: 売買 first, then 指数 (bits 4 and 2); both when
// even that is not enough, 0 when the room is there.
int FoldedPanels(int rows, int layout);

// The title: label (or code and a blank for a stock group), "：", the name, "（", the
// month part, the period letter, "足）", cut or padded to 39 bytes. `fixedKey` is the
// fixed month's key yyyymm00 (0 for 当限 / 先限); `farthest` marks 先限.
std::string GrphTitle(std::string_view label, std::string_view code, std::string_view name, int span, int count,
                      int choice, std::int32_t fixedKey);
// The period letter 日, 週, 月 or 年.
std::string PeriodLetter(int span);
// The unit label: "(千" + unit + ")" when the top reaches 1e8, else "(" + unit + ")";
// `column` receives its column (1 or 3).
std::string UnitLabel(std::string_view unit, double top, int& column);

// ---- Signal-test margins -----------------------------------------------------------------

struct MarginValues {
  double margin = 0;       // per contract unit
  double weight = 1;
  double multiplier = 1;   // difference multiplier
  bool locked = false;     // the multiplier box is read only
};
// Classes "1" and "2" price from the cost row (`cost` may be null: no row, margin 0):
// base margin plus a step per price band reached by `price` (capped at the schedule's
// band count; a fixed band b gives count - b + 1), the contract weight and the row's
// multiplier. Other classes: the last close as margin, weight 1 and the master's
// multiplier field. A multiplier of 0 becomes 10^(8 - p) for a "." at position p of the
// display template, else 1.
MarginValues MarginValuesOf(const CodeRec& rec, const CostRec* cost, float price, float lastClose,
                            std::int32_t weight, std::string_view display);
// The number of price bands reached by `price`: band start + band width × k at or below it.
int MarginBands(const CostRec& cost, float price);

}  // namespace zano
