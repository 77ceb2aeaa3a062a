// The numbers of a chart redraw: bar width, month choice, shown bars, extremes, scale,
// frame geometry, title and the signal test's margin figures.
#include "redraw/ChartRange.h"

#include "Cp932.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cmath>

namespace zano {

using namespace literals;

namespace {

// The cut comes first, so the size subtracted below never exceeds `bytes` and the unsigned count
// cannot wrap. Lengths are bytes, not characters.
std::string PadTo(std::string s, int bytes) {
  if (static_cast<int>(s.size()) > bytes) s.resize(static_cast<std::size_t>(bytes));
  s.append(static_cast<std::size_t>(bytes) - s.size(), ' ');
  return s;
}

}  // namespace

int GrphBarWidthOf(int zoom) {
  switch (zoom) {
    case 1: return 8;
    case 2: return 4;
    default: return 2;
  }
}

int GrphBarsShownOf(int columns, int barWidth) {
  // Keeps the division below from a zero width; an area narrower than the 7 scale columns turns
  // negative there and is raised to 0.
  if (barWidth <= 0) return 0;
  return std::max(0, CellWidth * (columns - 7) / barWidth);
}

MonthChoice MonthChoiceFix(int choice, int date, int count, std::span<const std::int32_t> keys,
                           std::span<const std::int32_t> ends,
                           const std::function<std::vector<std::int32_t>(int date)>& monthsAt) {
  MonthChoice r{choice, date};
  if (r.choice > count + 1) r.choice = count + 1;
  // Choices 0 and count + 1 name no fixed contract, so the date stays as given.
  if (r.choice < 1 || r.choice > count) return r;
  const auto at = static_cast<std::size_t>(r.choice);
  if (at >= keys.size() || at >= ends.size()) return r;
  // The key is read before the date moves, because the same contract can stand at another place in
  // the list of the new date.
  const std::int32_t key = keys[at];
  // An end of 0 or less sets no limit on the date.
  if (ends[at] > 0 && r.date > ends[at]) r.date = ends[at];
  if (!monthsAt) return r;
  const std::vector<std::int32_t> now = monthsAt(r.date);
  const auto found = std::find(now.begin(), now.end(), key);
  // Places count from 1: a key found at offset 2 gives choice 3, and one missing from a list of 6
  // gives 7.
  r.choice = found == now.end() ? static_cast<int>(now.size()) + 1 : static_cast<int>(found - now.begin()) + 1;
  return r;
}

// The result is at least 1 even for a count of 0.
int MonthApplying(int choice, int count) {
  if (choice <= 0) return 1;
  if (choice > count) return std::max(1, count);
  return choice;
}

ShownBars ShownRangeOf(const ShownInputs& in) {
  ShownBars r;
  // The newest bar is GrphBars - 55, so this start leaves exactly barsShown bars up to it: 300
  // bars with 100 shown start at 146 and reach 245.
  r.first = std::max(in.grphBars - in.barsShown - 54, in.barFirst);
  if (in.keptLast >= 0) {
    r.last = in.keptLast;
  } else if (in.wideMargin) {
    // Makes room for the 26 margin bars: with barLast 245 and 100 shown, 172 .. 271 is again 100
    // bars.
    r.first = std::max(r.first, in.barLast - in.barsShown + 27);
    r.last = in.barLast + 26;
  } else {
    r.last = in.barLast + 9;
  }
  if ((in.layout & 7) > 1 || (in.layout & 24) != 0) {
    // Six text columns expressed in bars, rounded up for all but tiny fractions: 12.5 becomes 13,
    // while 12 stays 12.
    const int labels = static_cast<int>(6.0 * CellWidth / std::max(1, in.barWidth) + 0.9);
    const int edge = r.last - in.barsShown + labels;
    // Gives up that many bars on the left: last 254, 100 shown and 12 label bars put the edge at
    // 166, so 167 .. 254 holds 88 bars.
    if (r.first <= edge) r.first = edge + 1;
  }
  // Added after the limits above, so a negative scroll can carry the first bar below barFirst;
  // ExtremesOf starts from BarFirst on its own.
  r.first += in.scroll;
  r.last += in.scroll;
  return r;
}

Extremes ExtremesOf(const BarSet& bars, int firstShown, int lastShown, int months) {
  Extremes e;
  // The last shown bar usually lies in the empty margin, which holds no data.
  const int end = std::min(lastShown, bars.BarLast);
  const int top = std::min(end, bars.GrphBars);
  // Strict comparisons let the earliest bar keep a tied extreme. If nothing is taken, the low
  // stays at 1e9, above the high of 0.
  auto take = [&](int i, float hi, float lo) {
    if (hi > e.high) e.high = hi, e.highBar = i;
    if (lo < e.low) e.low = lo, e.lowBar = i;
    if (i >= firstShown) {
      if (hi > e.shownHigh) e.shownHigh = hi, e.shownHighBar = i;
      if (lo < e.shownLow) e.shownLow = lo, e.shownLowBar = i;
    }
  };
  for (int i = std::max(0, bars.BarFirst); i <= top; ++i) {
    const auto b = static_cast<std::size_t>(i);
    const float hi = bars.BarHigh[b], lo = bars.BarLow[b];
    if (hi > 0 && lo > 0) take(i, hi, lo);
    // Month closes are tested on their own, so they count even on a bar whose high or low was
    // skipped.
    for (int m = 1; m <= std::min(months, kBarMonthMax); ++m) {
      const float c = bars.MonthClose(m, i);
      if (c > 0) take(i, c, c);
    }
  }
  return e;
}

Scale ScaleOf(int scaleLines, float scaleHigh, float scaleLow, float scaleStep, float shownHigh, float shownLow) {
  Scale s;
  // At least 2 lines, so that lines - 1 can divide below.
  s.lines = scaleLines > 1 ? scaleLines : 2;
  s.top = scaleHigh != 0 ? scaleHigh : shownHigh;
  s.bottom = scaleLow != 0 ? scaleLow : shownLow;
  if (scaleStep != 0) {
    s.step = scaleStep;
    // For example, a fixed low of 100, step 10 and 5 lines put the top at 140. With both ends
    // fixed, neither moves and the step is kept as given.
    if (scaleLow != 0 && scaleHigh == 0) s.top = s.bottom + s.step * static_cast<float>(s.lines - 1);
    if (scaleHigh != 0 && scaleLow == 0) s.bottom = s.top - s.step * static_cast<float>(s.lines - 1);
  } else {
    s.step = (s.top - s.bottom) / static_cast<float>(s.lines - 1);
  }
  return s;
}

void ScaleStepFix(float& bottom, float& step, float unit) {
  if (step != 0) return;
  // A flat range at 200 gets step 10 and bottom 190, so the price sits one step above the bottom.
  step = bottom / 20;
  if (step == 0) step = unit > 0 ? unit : 1;
  bottom -= step;
}

double ScaleLadder(double s) {
  static constexpr double kBelow[] = {0.01, 0.05, 0.1, 0.5, 1, 5, 10, 50, 100, 500,
                                      1000, 5000, 10000, 50000, 100000, 500000, 1000000};
  static constexpr double kStep[] = {0.001, 0.005, 0.01, 0.05, 0.1, 0.5, 1, 5, 10, 50,
                                     100, 500, 1000, 5000, 10000, 50000, 100000};
  // The bounds are exclusive: 99 gives a step of 10, but 100 falls to the next rung and gives 50.
  for (std::size_t i = 0; i < std::size(kBelow); ++i)
    if (s < kBelow[i]) return kStep[i];
  return 500000;
}

std::vector<double> ScaleAutoLines(double bottom, double s) {
  std::vector<double> lines;
  const double t = ScaleLadder(s);
  // Written as !(s > 0) so that a NaN is refused as well.
  if (!(s > 0) || !(t > 0) || !std::isfinite(bottom) || !std::isfinite(s)) return lines;
  // Lines are the multiples t × k (k ≥ 2) strictly between bottom + t/2 and bottom + s - t/2;
  // start at the first multiple above the bottom rather than counting up from 2.
  const double from = std::floor((bottom + t / 2) / t) + 1;
  // With bottom 190 and s 100 the step is 50 and k starts at 5: 250 lies below 265 and is kept,
  // 300 ends the loop.
  for (double k = std::max(2.0, from); bottom + s - t / 2 > t * k; k += 1) {
    if (t * k > bottom + t / 2) lines.push_back(t * k);
    if (lines.size() > 1000) break;  // a range no panel can show this many lines of
  }
  return lines;
}

std::vector<double> ScaleFixedLines(double bottom, double step, int lines) {
  std::vector<double> r;
  for (int i = 0; i < lines; ++i) r.push_back(bottom + step * i);
  return r;
}

double GrphScaleYOf(int panelRows, int lines, double step) {
  // 0 stands for no usable scale and avoids dividing by zero.
  if (lines < 2 || step == 0) return 0;
  return static_cast<double>(CellHeight) * (panelRows - 1) / (lines - 1) / step;
}

std::string ScaleLabel(std::string_view display, double price, bool thousands) {
  std::string t = ScreenSingle(display, static_cast<float>(thousands ? price / 1000 : price));
  // Keeps the low-order end of a long text here, whereas the final ByteLeft keeps the front.
  if (thousands) t = ByteRight(t, 8);
  if (static_cast<int>(t.size()) < 8) t.insert(0, 8 - t.size(), ' ');
  return ByteLeft(t, 8);
}

FrameGeometry FrameGeometryOf(int rows, int columns, int layout, bool position, int folded) {
  FrameGeometry g;
  const bool index = (layout & ~folded & 2) != 0, trade = (layout & ~folded & 4) != 0;
  // Reads the layout without `folded`, so laying a panel aside does not change the price panel's
  // width.
  const bool plain = (layout & 31) == 1;
  g.panelColumns = columns - ((plain && !position) ? 7 : 13);
  // Each lower panel takes 6 rows on top of a base of 3. With 30 rows and both shown, 14 are left
  // for prices, 指数 starts at 18 and 売買 at 24.
  g.rowsBelow = index && trade ? 15 : (index || trade) ? 9 : 3;
  g.priceRows = rows - g.rowsBelow - 1;
  g.baseY = CellHeight + CellHeight / 2 + CellHeight * (rows - g.rowsBelow);
  if (trade) g.tradeTopRow = rows - 6;
  if (index) g.indexTopRow = trade ? rows - 12 : rows - 6;
  return g;
}

int FoldedPanels(int rows, int layout) {
  int folded = 0;
  for (const int bit : {4, 2}) {
    // The room is measured again before each fold: 20 rows with layout 7 leave 4 price rows,
    // folding 売買 gives 10, and the loop stops with 4 returned.
    if (FrameGeometryOf(rows, 1, layout, false, folded).priceRows >= kPriceRowsMin) break;
    folded |= layout & bit;
  }
  return folded;
}

std::string PeriodLetter(int span) {
  static const std::string kLetters = "日週月年"_sj;
  const int s = span >= 0 && span <= 3 ? span : 0;
  // Each letter is two bytes in CP932, hence the doubled offset; a span outside 0 .. 3 reads as 日.
  return kLetters.substr(static_cast<std::size_t>(s) * 2, 2);
}

std::string GrphTitle(std::string_view label, std::string_view code, std::string_view name, int span, int count,
                      int choice, std::int32_t fixedKey) {
  std::string head = IsCorpGroup(label) == "1" ? std::string(code) + " " : RightTrim(label);
  std::string month;
  if (choice >= 1 && choice <= count && fixedKey > 0) {
    // A key of 20250600 splits into 2025 and 6.
    month = std::to_string(fixedKey / 10000) + "年"_sj + std::to_string(fixedKey / 100 % 100) + "月限"_sj;
  } else if (count > 1) {
    month = choice == 0 ? "当限"_sj : "先限"_sj;
  }
  const std::string title =
      head + "："_sj + RightTrim(name) + "（"_sj + month + PeriodLetter(span) + "足）"_sj;
  return PadTo(title, 39);
}

std::string UnitLabel(std::string_view unit, double top, int& column) {
  const std::string u = ByteLeft(unit, 2);
  if (top >= 1e8) {
    // The longer label starts two columns further left, so with a two-byte unit both forms end at
    // the same column.
    column = 1;
    return "(千"_sj + u + ")";
  }
  column = 3;
  return "(" + u + ")";
}

int MarginBands(const CostRec& cost, float price) {
  if (cost.marginCount <= 0) return 0;
  // A fixed band ignores the price: 6 bands with band 2 give 5.
  if (cost.marginBand >= 1 && cost.marginBand <= 4)
    return std::max(0, cost.marginCount - cost.marginBand + 1);
  // Counts the band starts at or below the price: start 100, step 50 and 3 bands at price 160 give
  // 2.
  int k = 0;
  for (int j = 0; j < cost.marginCount; ++j)
    if (cost.marginLow + cost.marginStep * static_cast<float>(j) <= price) ++k;
  return k;
}

MarginValues MarginValuesOf(const CodeRec& rec, const CostRec* cost, float price, float lastClose,
                            std::int32_t weight, std::string_view display) {
  MarginValues m;
  const bool banded = rec.DomesticFutures();
  if (banded) {
    if (cost) {
      m.margin = cost->marginBase + static_cast<double>(cost->marginRise) * MarginBands(*cost, price);
      m.multiplier = cost->multiplier;
    } else {
      // Without a cost row, 0 sends the multiplier to the display-template rule below.
      m.multiplier = 0;
    }
    m.weight = weight;
    m.locked = true;
  } else {
    m.margin = std::trunc(static_cast<double>(lastClose));
    m.weight = 1;
    m.multiplier = ValDouble(rec.signalRatio);
  }
  if (m.multiplier == 0) {
    // Left padding to 8 characters makes the point's position tell the decimals: a template ending
    // in ".00" has its point at position 6, which gives 10^2 = 100.
    const std::string t = display.size() < 8 ? std::string(8 - display.size(), ' ') + std::string(display)
                                             : std::string(display);
    const std::size_t dot = t.find('.');
    m.multiplier = dot == std::string::npos ? 1 : std::pow(10.0, 8 - static_cast<int>(dot + 1));
  }
  return m;
}

}  // namespace zano
