// The chart's drawing pass: time grid, date labels, display order, the price panel's
// legend and chain of chart types, the lower panels' turn, the end step.
#include "panels/DrawPanels.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "frame/DrawFrame.h"
#include "program/FrameState.h"
#include "settings/CodeTable.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "panels/IndexPanel.h"
#include "panels/PanelWords.h"
#include "panels/TradePanel.h"
#include "indicators/SeriesIndicators.h"
#include "types/CandleChart.h"
#include "types/PriceOverlays.h"
#include "types/SayaChart.h"
#include "windows/FormInit.h"

#include <algorithm>
#include <cmath>

namespace zano {

using namespace literals;

namespace {

// The first selected line from k = from .. 16 with a period of 1 or more; 0 when none.
int FirstLine(const ChartState& s, int n, int from = 2) {
  const std::uint32_t w = Word(s, n);
  for (int k = from; k <= 16; ++k)
    if (LineOn(w, k) && Period(s, k, n) >= 1) return k;
  return 0;
}

// The bar whose date is `date` among the data bars up to the last drawn; -1 when none.
int BarOfDate(const PassContext& c, int date) {
  if (date <= 0) return -1;
  for (int i = std::max(0, c.firstData); i <= c.LastDrawn(); ++i)
    if (c.Date(i) == date) return i;
  return -1;
}

void Legend(const PassContext& c, int row, int col, std::string_view text, int textIndex) {
  DrawCellText(row, col, 1, textIndex, text, *c.cells);
}
// Period digits are narrower than cells and reach into the next cell: they are drawn after
// the legend text beside them, whose back box would paint over their last digit.
void LegendNumber(const PassContext& c, int y, int x, int value, int textIndex) {
  DrawNarrowText(y, x, 1, textIndex, 0, ScreenLong("##0", value), c.cells->picture());
}

// 前年比較: the closes of the same days one and two years before, joined and dotted.
void PreviousYear(const PassContext& c) {
  for (int years = 1; years <= 2; ++years) {
    const QColor line = years == 1 ? QColor(128, 128, 128) : c.back.red() < 160 ? QColor(64, 64, 64) : QColor(176, 176, 176);
    bool first = true;
    double px = 0, py = 0;
    for (int i = c.firstShown - 2; i <= c.lastShown; ++i) {
      const int date = c.Date(i);
      if (date <= 0) continue;
      // Dates rise with the bar: the day a year before is found by halving, not by
      // walking back a year of bars for every bar.
      int found = -1;
      const int from = std::max(0, c.firstData), to = std::min(i, static_cast<int>(c.bars->BarDate.size()));
      if (from < to) {
        const auto begin = c.bars->BarDate.begin() + from, end = c.bars->BarDate.begin() + to;
        const auto at = std::lower_bound(begin, end, date - 10000 * years);
        if (at != end && *at == date - 10000 * years) found = static_cast<int>(at - c.bars->BarDate.begin());
      }
      if (found < 0 || c.Close(found) <= 0) continue;
      const double x = c.X(i), y = c.Y(c.Close(found));
      if (!first) c.price->drawLine(PassContext::ClipX(px), PassContext::ClipY(py), PassContext::ClipX(x), PassContext::ClipY(y), line);
      first = false;
      px = x, py = y;
      const QColor dot = c.Open(found) < c.Close(found) ? c.up : c.down;
      if (years == 1)
        c.price->drawCircle(PassContext::ClipX(x), PassContext::ClipY(y), 1, dot);
      else
        c.price->setPixel(PassContext::ClipX(x), PassContext::ClipY(y), dot);
    }
  }
}

// The three value rows of a reversal chart: its line, 上値 and 下値 (no captions).
void ReversalRows(std::vector<ValueRow>& page, const std::string& name, const std::string& text) {
  page.push_back({name + text, ""});
  page.push_back({name + RightTrim(text) + "上値"_sj, ""});
  page.push_back({name + RightTrim(text) + "下値"_sj, ""});
}

// The frame's candle-type table as the candles look their codes up.
CandleTypeTable CandleTable() {
  CandleTypeTable t;
  t.Key = ZanoFrame().IndexTableKey;
  t.Text = ZanoFrame().IndexTableText;
  return t;
}

std::string MonthDayText(int date) {
  const int w = WeekDay(DateYear(date), DateMonth(date), DateDay(date));
  return std::to_string(DateMonth(date)) + "." + std::to_string(DateDay(date)) + "(" + WeekDayChar(w) + ")";
}

// 支持線 (lows) and 抵抗線 (highs) of period N: a bar whose low (high) is strictly below
// (above) that of every bar within N - 1 on either side gets a dotted line on each side.
void ExtremeMarks(const PassContext& c, int n, bool lows) {
  const int w = c.barWidth;
  const QColor colour = lows ? c.down : c.up;
  ValueCells cells(c, 1);
  for (int b = std::max(c.firstShown - n, c.firstData); b <= c.LastDrawn(); ++b) {
    const float v = lows ? c.Low(b) : c.High(b);
    bool marked = true;
    for (int j = b - n + 1; j <= b + n - 1 && marked; ++j) {
      if (j == b || j < c.firstData) continue;
      if (j > c.lastData) break;
      const float o = lows ? c.Low(j) : c.High(j);
      marked = lows ? o > v : o < v;
    }
    if (!marked) continue;
    // The value list holds the price over the bars the mark's lines reach.
    if (cells && b >= c.firstShown && b <= c.lastShown) {
      const std::string text = ValueText(c.display, v);
      for (int j = b - n; j <= b + n; ++j) cells.Set(j, text);
    }
    const double x = c.X(b), y = c.Y(v), reach = w * n + w / 2.0;
    const int yi = PassContext::ClipY(y);
    c.price->drawLine(PassContext::ClipX(x - w), yi, PassContext::ClipX(x - reach), yi, colour, PenStyle::Dot);
    c.price->drawLine(PassContext::ClipX(x + w), yi, PassContext::ClipX(x + reach), yi, colour, PenStyle::Dot);
  }
}

// The four prices of each shown bar with data into the rows 始値 .. 終値.
void PriceCells(const PassContext& c) {
  ValueCells open(c, 1, 3), high(c, 1, 2), low(c, 1, 1), close(c, 1, 0);
  if (!open) return;
  for (int i = std::max(c.firstShown, c.firstData); i <= c.LastDrawn(); ++i) {
    if (c.High(i) <= 0) continue;
    open.Set(i, ValueText(c.display, c.Open(i)));
    high.Set(i, ValueText(c.display, c.High(i)));
    low.Set(i, ValueText(c.display, c.Low(i)));
    close.Set(i, ValueText(c.display, c.Close(i)));
  }
}

// An angle line's price at each shown bar from its anchor on: the anchor's price moved by
// `rise` pixels upwards per pixel to the right, read back through the price scale.
void AngleCells(const PassContext& c, int anchor, double price, double rise) {
  ValueCells cells(c, 1);
  if (!cells || !(c.scaleY > 0)) return;
  const double x0 = c.X(anchor);
  for (int i = std::max(anchor, c.firstShown); i <= c.lastShown; ++i)
    cells.Set(i, ValueText(c.display, price + rise * (c.X(i) - x0) / c.scaleY));
}

// A segment clipped to the picture in double precision, so that an angle near 90 degrees
// (its end millions of pixels away) never reaches the painter as an overflowing pixel.
void ClippedLine(Picture& p, double x1, double y1, double x2, double y2, const QColor& colour, PenStyle style) {
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double lo[2] = {-1, -1}, hi[2] = {static_cast<double>(p.width()), static_cast<double>(p.height())};
  const double start[2] = {x1, y1}, delta[2] = {dx, dy};
  for (int k = 0; k < 2; ++k) {
    for (const auto& [q, r] : {std::pair{-delta[k], start[k] - lo[k]}, std::pair{delta[k], hi[k] - start[k]}}) {
      if (q == 0) {
        if (r < 0) return;
        continue;
      }
      const double t = r / q;
      if (q < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
      if (t0 > t1) return;
    }
  }
  p.drawLine(static_cast<int>(std::lround(x1 + t0 * dx)), static_cast<int>(std::lround(y1 + t0 * dy)),
             static_cast<int>(std::lround(x1 + t1 * dx)), static_cast<int>(std::lround(y1 + t1 * dy)), colour, style);
}

}  // namespace

ValueCells::ValueCells(const PassContext& c, int page, int rowsBack) {
  if (!c.valueRows || page < 1 || page > 3 || rowsBack < 0) return;
  std::vector<ValueRow>& rows = (*c.valueRows)[static_cast<std::size_t>(page)];
  if (static_cast<std::size_t>(rowsBack) >= rows.size()) return;
  cells_ = &rows[rows.size() - 1 - static_cast<std::size_t>(rowsBack)].cells;
  first_ = c.firstShown;
  cells_->resize(static_cast<std::size_t>(std::max(0, c.lastShown - c.firstShown + 1)));
}

void ValueCells::Set(int bar, std::string text) {
  if (!cells_ || bar < first_ || bar - first_ >= static_cast<int>(cells_->size())) return;
  (*cells_)[static_cast<std::size_t>(bar - first_)] = std::move(text);
}

std::string ValueText(std::string_view picture, double value) {
  // Integer places in front of the template's first one (after its sign place, which
  // must stay first to mark the sign) let any double through whole.
  std::string wide(picture);
  const std::size_t at = wide.find_first_of("#0123456789+");
  if (at != std::string::npos) wide.insert(at + (wide[at] == '+' ? 1 : 0), 16, '#');
  return LeftTrim(RightTrim(ScreenDouble(wide, value)));
}

LowerLegend LowerLegendOf(bool index, int order, int rows, int columns, int layout) {
  LowerLegend l;
  const int offset = index && (layout & 4) ? -6 : 0;
  l.row = rows - 6 + offset;
  if (order == 1) {
    l.column = 0;
    l.scaleX = 0;
  } else if (order == 2) {
    l.column = columns - 46;
    l.scaleX = CellWidth * (columns - 6);
  }
  return l;
}

int IndexLegendColumns(int n, std::uint32_t word) {
  // The stochastics' legend grows by twelve columns a line, up to three, and ends in its
  // bracket eleven columns after the last line's place; the others' fit in 46.
  if (n != 11) return 46;
  int lines = 0;
  for (int k = 2; k <= 16 && lines < 3; ++k) lines += LineOn(word, k) ? 1 : 0;
  return std::max(46, 3 + 12 * lines + 12);
}

void DrawScaleLabel(int y, int scaleX, std::string_view text, int textIndex, Picture& g0) {
  const int x = scaleX <= 0 ? scaleX : std::min(scaleX, g0.width() - kAreaMark - NarrowTextWidth(text, g0));
  DrawNarrowText(y, x, 1, textIndex, 0, text, g0);
}

int LowerScaleY(bool index, int i, int rows, int layout) {
  const int offset = index && (layout & 4) ? -6 : 0;
  return CellHeight * (rows + offset - i - 2);
}

void DrawSignMark(const PassContext& c, Picture& picture, int mark, double x, double y) {
  if (mark != 1 && mark != 2) return;
  picture.drawCircle(PassContext::ClipX(x), PassContext::ClipY(y), 2, mark == 1 ? c.up : c.down);
}

PassContext PassContextOf(const ChartState& s, ChartSurface& surface) {
  PassContext c;
  c.bars = &s.bars;
  c.firstData = s.bars.BarFirst;
  c.firstShown = s.firstShown;
  c.lastData = s.bars.BarLast;
  c.lastShown = s.lastShown;
  c.span = s.span;
  c.layout = s.Drawn();
  c.barWidth = s.barWidth;
  Picture* price = surface.Grph[1];
  c.originX = GrphX(s.barWidth, s.layout, s.firstShown, s.lastShown, price ? price->width() : 0, s.frame.originX);
  c.scaleY = s.frame.scaleY;
  c.basePrice = s.scale.bottom;
  c.baseY = price ? price->height() - CellHeight / 2 : 0;
  c.redrawOnly = s.redrawOnly;
  c.hollow = s.hollow;
  c.display = s.display;
  c.up = s.upColor;
  c.down = s.downColor;
  c.back = s.palette.Back;
  c.fore = s.palette.Fore;
  c.grid = s.palette.Grid;
  c.palette = &s.palette.Palette16;
  c.price = price;
  c.index = surface.Grph[2];
  c.trade = surface.Grph[3];
  c.side = surface.Grph[4];
  c.cells = surface.Grph0;
  return c;
}

std::vector<int> TimeGridBars(const PassContext& c) {
  std::vector<int> out;
  for (int i = c.firstShown + 1; i <= c.LastDrawn(); ++i) {
    const int date = c.Date(i), before = c.Date(i - 1);
    if (date <= 0) continue;
    const int month = DateMonth(date);
    const bool changed = c.span == 3 || before <= 0 || DateMonth(before) != month || DateYear(before) != DateYear(date);
    if (!changed) continue;
    switch (c.span) {
      case 0: out.push_back(i); break;
      case 1: if (month == 1 || month == 7) out.push_back(i); break;
      case 2: if (month == 1) out.push_back(i); break;
      default: if (DateYear(date) % 10 == 0) out.push_back(i); break;
    }
  }
  return out;
}

std::string TimeGridLabel(int span, int barWidth, int date, int& shift) {
  const int digits = barWidth == 2 ? 2 : 4;
  const std::string year = ByteRight(std::to_string(DateYear(date)), digits);
  if (span <= 1) {
    const int month = DateMonth(date);
    shift = (month >= 10 ? -3 : 0) + (barWidth == 2 ? CellWidth - 2 : 0);
    return year + "." + std::to_string(month);
  }
  shift = barWidth == 2 ? 2 * CellWidth - 4 : 0;
  return year;
}

bool TimeGridLabelFits(int left, std::string_view label, const Picture& g0, int right) {
  const int end = left + NarrowTextWidth(label, g0);
  return left >= 0 && end <= std::min(right, g0.width());
}

void DrawPanels(ChartState& s, PanelTables& t, ChartSurface& surface, const PanelHooks& hooks) {
  PassContext c = PassContextOf(s, surface);
  c.timeAxis = hooks.timeAxis;
  if (!c.price || !c.cells) return;
  const int textIndex = s.palette.TextIndex;
  const int rows = surface.Rows;
  const bool overlayFirst = c.OverlayFirst();
  // The value list shows the current chart: the kept one of the first overlay pass is
  // drawn over by the second, whose rows replace these.
  if (hooks.valueList && !overlayFirst) c.valueRows = &t.rows;
  const std::size_t held = static_cast<std::size_t>(s.bars.GrphBars) + 1;

  if (!s.redrawOnly) {
    t.signMarks.Reset(s.bars.GrphBars);
    ++t.calculations;
  }
  if (t.values.bars() != s.bars.GrphBars) t.values.Reset(s.bars.GrphBars);
  if (t.candleTypes.size() != held) t.candleTypes.assign(held, 0);
  t.shinne.Reset(s.bars.GrphBars);

  Picture& g0 = c.cells->picture();
  const int drawn = s.Drawn();
  std::array<Picture*, 3> panels{c.price, (drawn & 2) ? c.index : nullptr, (drawn & 4) ? c.trade : nullptr};
  const int lower = ((drawn & 2) ? 1 : 0) + ((drawn & 4) ? 1 : 0);
  const int rowsLeft = rows - 6 * lower;
  {
    Picture::Scope s0(g0);
    g0.fillBox(0, CellHeight * (rows - 1), g0.width() - 1, CellHeight * rows - 1, c.back);
    // The time grid through every panel, with its date labels.
    for (const int i : TimeGridBars(c)) {
      const int x = PassContext::ClipX(c.X(i) + 1);
      c.price->drawLine(x, CellHeight / 2, x, c.price->height() - 3, c.grid);
      for (std::size_t p = 1; p < panels.size(); ++p) {
        if (!panels[p]) continue;
        const int top = std::max(0, panels[p]->height() - CellHeight * (rowsLeft - 5) - 4);
        panels[p]->drawLine(x, top, x, panels[p]->height() - 3, c.grid);
      }
      if (overlayFirst) continue;
      int shift = 0;
      const std::string label = TimeGridLabel(s.span, s.barWidth, c.Date(i), shift);
      const int left = PassContext::ClipX(5 * CellWidth + c.X(i) + shift);
      // A label cut by the area's edge reads as another month ("2025.1" for 2025.10) or
      // only its year: one that does not fit whole is not drawn.
      if (!TimeGridLabelFits(left, label, g0, surface.Columns * CellWidth)) continue;
      DrawNarrowText(CellHeight * (rows - 1), left, 1, textIndex, 0, label, g0);
    }
    // Daily bars: a dotted separator where the contract month rolls.
    if (s.span == 0) {
      for (int i = c.firstShown + 1; i <= c.LastDrawn(); ++i) {
        const auto b = static_cast<std::size_t>(i);
        if (b >= s.bars.BarMonth.size() || s.bars.BarMonth[b] == s.bars.BarMonth[b - 1] || s.bars.BarMonth[b - 1] == 0)
          continue;
        const int x = PassContext::ClipX(c.X(i) + 1);
        c.price->drawLine(x, CellHeight / 2, x, c.price->height() - 3, c.grid, PenStyle::Dot);
        for (std::size_t p = 1; p < panels.size(); ++p) {
          if (!panels[p]) continue;
          const int top = std::max(0, panels[p]->height() - CellHeight * (rowsLeft - 5) - 4);
          panels[p]->drawLine(x, top, x, panels[p]->height() - 3, c.grid, PenStyle::Dot);
        }
      }
    }
  }

  // The display order and the unit.
  for (int n = 1; n <= 35; ++n) {
    const std::uint32_t w = Word(s, n);
    t.panelOrder[static_cast<std::size_t>(n)] = (w & 0x80u) ? static_cast<int>(w & 0x7Fu) : 99;
  }
  t.panelOrder[0] = 99;
  t.unitText = ByteLeft(s.rec.unit, 2);
  t.periodLetter = PeriodLetter(s.span);
  const auto order = [&](int n) { return t.panelOrder[static_cast<std::size_t>(n)]; };

  // The dates of the highest high and the lowest low.
  const Extremes& e = s.extremes;
  const bool light = c.back.red() > 159;
  t.highDate.shown = t.lowDate.shown = false;
  if (e.shownHigh > 0 && c.Date(e.shownHighBar) > 0) {
    t.highDate = {true, MonthDayText(c.Date(e.shownHighBar)),
                  PassContext::ClipX(c.X(e.shownHighBar)), PassContext::ClipY(c.Y(e.shownHigh) + 2),
                  (*c.palette)[overlayFirst ? 10 : 2]};
  }
  if (e.shownLow < 1e9f && c.Date(e.shownLowBar) > 0) {
    t.lowDate = {true, MonthDayText(c.Date(e.shownLowBar)),
                 PassContext::ClipX(c.X(e.shownLowBar)), PassContext::ClipY(c.Y(e.shownLow) - 12),
                 overlayFirst ? (light ? QColor(0, 0, 128) : QColor(128, 128, 128))
                              : (light ? QColor(0, 0, 192) : QColor(255, 255, 255))};
  }

  // The price panel.
  if (s.mask & 1) {
    // The position's bands and lines under the bars, its texts and prices over them.
    const PositionLayout position =
        PositionLayoutOf(c, s.levels, std::min(g0.width(), surface.Columns * CellWidth) - kAreaMark);
    t.positionTexts.clear();
    for (const PositionLayout::Text& text : position.texts)
      if (text.shown) t.positionTexts.push_back(text.box);
    {
      Picture::Scope p1(*c.price);
      DrawPositionLines(c, s.levels, position);
    }
    std::vector<ValueRow>& page = t.rows[1];
    page.clear();
    page.push_back({"始値 -"_sj, "始値"_sj});
    page.push_back({"高値 -"_sj, "高値"_sj});
    page.push_back({"安値 -"_sj, "安値"_sj});
    page.push_back({"終値 -"_sj, "終値"_sj});
    PriceCells(c);
    const std::string& u = t.unitText;
    if (!overlayFirst) {
      Legend(c, 2, 15,
             "始値      "_sj + u + " 高値      "_sj + u + " 安値      "_sj + u + " 終値      "_sj + u + "      " + u,
             textIndex);
      t.legendTag0 = 4;
    }
    Picture::Scope p1(*c.price);
    Picture::Scope p4(*c.side);
    Picture::Scope p0(g0);
    if (hooks.previousYearEnabled) hooks.previousYearEnabled(s.span == 0);
    if (s.span == 0 && hooks.previousYear) PreviousYear(c);
    if (hooks.timeAxisOptions) hooks.timeAxisOptions(false);

    // The chain: higher orders first, so that lower orders lie on top.
    static constexpr int kChain[] = {9, 4, 24, 25, 19, 20, 6, 2, 3, 13, 18, 21, 31, 30, 22, 32, 35, 23};
    const auto legendOwner = [&](int n) {
      for (const int other : {3, 4, 13, 18, 30})
        if (other != n && order(other) <= order(n)) return false;
      return true;
    };
    // A chart type's legend takes the price legend's row: what is left of the price legend
    // past it is blanked first, so no stale 終値 reads on after the new legend.
    const auto takeRow2 = [&] { Legend(c, 2, 8, std::string(80, ' '), textIndex); };
    bool reversalDrawn = false;
    for (int slot = 14; slot >= 1; --slot) {
      int n = 0;
      for (const int candidate : kChain)
        if (order(candidate) == slot) {
          n = candidate;
          break;
        }
      if (n == 0) continue;
      const std::uint32_t w = Word(s, n);
      switch (n) {
        case 4:
          if (order(4) < order(3) && order(4) < order(13))
            DrawCandle(c, w, t.candleTypes, CandleTable());
          break;
        case 6: {
          int taken = 0;
          for (int k = 2; k <= 6 && taken < 2; ++k)
            if (LineOn(w, k)) DrawPriceLine(c, ++taken, k);
          break;
        }
        case 18: {
          const int k = FirstLine(s, 18);
          if (legendOwner(18) && !overlayFirst) {
            takeRow2();
            Legend(c, 2, 8, "  新値("_sj, textIndex);
            t.legendTag0 = 18;
            Legend(c, 2, 17, "本"_sj + "      " + u + " 上値      "_sj + u + " 下値"_sj + "      " + u + ")", textIndex);
            LegendNumber(c, CellHeight, CellWidth * 14, k ? Period(s, k, 18) : 0, textIndex);
          }
          if (k == 0) break;
          const std::string text = PeriodText(s, k, 18);
          ReversalRows(page, "新値 "_sj, text);
          DrawShinne(c, Period(s, k, 18), t.shinne, t.side, hooks.showSide);
          reversalDrawn = true;
          break;
        }
        case 31: {
          const int k = FirstLine(s, 31);
          if (k == 0) break;
          const std::string text = PeriodText(s, k, 31);
          ReversalRows(page, "練行 "_sj, text);
          DrawRenko(c, Period(s, k, 31), t.shinne, t.side, hooks.showSide);
          reversalDrawn = true;
          break;
        }
        case 30: {
          takeRow2();
          Legend(c, 2, 8, "  鈎足("_sj, textIndex);
          t.legendTag0 = 30;
          Legend(c, 2, 15, "自動"_sj + "      " + u + " 上値      "_sj + u + " 下値"_sj + "      " + u + ")", textIndex);
          const std::string text = PeriodText(s, 1, 30);
          ReversalRows(page, "鈎足 "_sj, text);
          DrawKagi(c, t.shinne, t.side, hooks.showSide);
          reversalDrawn = true;
          break;
        }
        case 35: {
          const int k = FirstLine(s, 35);
          if (k == 0) break;
          int anchor = -1;
          if (LineOn(w, 1)) {
            anchor = std::min(e.shownHighBar, e.shownLowBar);
            if (e.shownHigh <= 0) anchor = -1;
          } else {
            anchor = BarOfDate(c, t.pentagonDate);
          }
          if (anchor < 0) break;
          const double top = static_cast<double>(s.scale.bottom) + static_cast<double>(s.scale.step) * (std::max(2, s.scale.lines) - 1);
          DrawPentagon(c, Period(s, k, 35), top, anchor);
          break;
        }
        case 23:
          DrawSakata(c, w, t.signMarks);
          break;
        case 9: {
          const int k = FirstLine(s, 9);
          if (k == 0) break;
          if (!overlayFirst) {
            Legend(c, 3, 8,
                   "  一目(基準      "_sj + u + " 転換      "_sj + u + " 遅行      "_sj + u + " 先行      "_sj + u +
                       "      " + u + ")",
                   textIndex);
            t.legendTag1 = 9;
          }
          page.push_back({"一目　基準"_sj, "一目(基準)"_sj});
          page.push_back({"一目　転換"_sj, "一目(転換)"_sj});
          page.push_back({"一目 "_sj + RightTrim(PeriodText(s, k, 9)) + "遅行"_sj, "一目(遅#1)"_sj});
          page.push_back({"一目　先行１"_sj, "一目(先１)"_sj});
          page.push_back({"一目　先行２"_sj, "一目(先２)"_sj});
          DrawIchimoku(c, Period(s, k, 9));
          break;
        }
        case 24:
        case 25: {
          const bool lows = n == 24;
          const std::string name = lows ? "支持"_sj : "抵抗"_sj;
          int taken = 0;
          for (int k = 2; k <= 16 && taken < 9; ++k) {
            if (!LineOn(w, k)) continue;
            ++taken;
            const int period = Period(s, k, n);
            if (period < 1) continue;
            page.push_back({name + " " + PeriodText(s, k, n), name + "(#" + std::to_string(taken) + ")"});
            ExtremeMarks(c, period, lows);
          }
          break;
        }
        case 19:
        case 20: {
          const bool rising = n == 19;
          int& stored = rising ? t.riseAngleDate : t.fallAngleDate;
          int anchor = -1;
          if (LineOn(w, 1)) {
            anchor = rising ? e.shownLowBar : e.shownHighBar;
            if (c.Date(anchor) > 0) stored = c.Date(anchor);
          } else {
            anchor = BarOfDate(c, stored);
          }
          if (anchor < 0 || c.Date(anchor) <= 0) break;
          const double x0 = c.X(anchor), y0 = c.Y(rising ? c.Low(anchor) : c.High(anchor));
          const QColor colour = rising ? c.down : c.up;
          const std::string name = rising ? "上昇"_sj : "下降"_sj;
          int taken = 0;
          for (int k = 2; k <= 16 && taken < 9; ++k) {
            if (!LineOn(w, k)) continue;
            ++taken;
            const int degrees = Period(s, k, n);
            if (degrees < 1) continue;
            page.push_back({name + " " + PeriodText(s, k, n), name + "(#" + std::to_string(taken) + ")"});
            const double slope = std::tan(degrees * (3.141593 / 180.0));
            const double rise = 3200.0 * slope;
            ClippedLine(*c.price, x0, y0, x0 + 3200.0, rising ? y0 - rise : y0 + rise, colour, PenStyle::Dot);
            AngleCells(c, anchor, rising ? c.Low(anchor) : c.High(anchor), rising ? slope : -slope);
          }
          break;
        }
        case 21: {
          int anchor = -1;
          if (LineOn(w, 1)) {
            if (e.shownHigh > 0) anchor = std::min(e.shownHighBar, e.shownLowBar);
          } else {
            anchor = BarOfDate(c, s.referenceDate);
          }
          if (anchor < 0) break;
          const QColor purple(128, 0, 128);
          const auto vertical = [&](int bar) {
            const int x = PassContext::ClipX(c.X(bar));
            c.price->drawLine(x, 0, x, c.price->height() - 1, purple, PenStyle::Dot);
          };
          vertical(anchor);
          int taken = 0;
          for (int k = 2; k <= 16 && taken < 9; ++k) {
            if (!LineOn(w, k)) continue;
            ++taken;
            const int count = Period(s, k, 21);
            if (count >= 1) vertical(anchor + count);
          }
          break;
        }
        case 2: {
          if (!overlayFirst) {
            Legend(c, 3, 8, "  移動("_sj, textIndex);
            t.legendTag1 = 2;
          }
          // Each line's piece starts 13 columns after the last: its period, the period
          // letter and the unit, then the blank the readout fills.
          int p = 2, taken = 0;
          std::array<int, 3> periods{};  // the threshold test reads the lines taken so far
          const auto held = static_cast<std::size_t>(s.bars.GrphBars) + 1;
          for (int k = 2; k <= 12 && taken < 3; ++k) {
            if (!LineOn(w, k)) continue;
            const int l = ++taken;
            const int period = Period(s, k, 2);
            periods[static_cast<std::size_t>(l - 1)] = period;
            p += 13;
            if (!overlayFirst) {
              Legend(c, 3, p + 2, t.periodLetter + "      " + u, textIndex);
              LegendNumber(c, 2 * CellHeight, CellWidth * (p - 1), period, textIndex);
            }
            if (period < 1) continue;
            if (!s.redrawOnly) {
              std::vector<float> series(held, 0.0f);
              Average4Series(period, s.bars.BarFirst, s.bars.BarLast, s.bars.BarOpen, s.bars.BarHigh, s.bars.BarLow,
                             s.bars.BarClose, series);
              for (std::size_t i = 0; i < held; ++i) t.values.Set(static_cast<int>(i), l, 2, series[i]);
              if (hooks.signalOn && hooks.signLine) hooks.signLine(2, l, periods, t);
            }
            const std::string text = PeriodText(s, k, 2);
            page.push_back({"移動 "_sj + text, "移動(#"_sj + std::to_string(l) + ")"});
            DrawAverage(c, l, period, 1.0, t.values, t.signMarks, *c.price);
            for (int band = 13; band <= 16; ++band) {
              if (!LineOn(w, band)) continue;
              const int percent = Period(s, band, 2);
              const std::string bandText = LeftTrim(PeriodText(s, band, 2));
              page.push_back({"移動 "_sj + RightTrim(text) + "-" + bandText, ""});
              DrawAverage(c, l, period, (100.0 - percent) / 100.0, t.values, t.signMarks, *c.price);
              page.push_back({"移動 "_sj + RightTrim(text) + "+" + bandText, ""});
              DrawAverage(c, l, period, (100.0 + percent) / 100.0, t.values, t.signMarks, *c.price);
            }
          }
          if (!overlayFirst) Legend(c, 3, p + 12, ")", textIndex);
          break;
        }
        case 3: {
          const int k = FirstLine(s, 3);
          if (legendOwner(3) && !overlayFirst) {
            takeRow2();
            Legend(c, 2, 8, "  九重("_sj, textIndex);
            t.legendTag0 = 3;
            Legend(c, 2, 17, t.periodLetter + "      " + u, textIndex);
            LegendNumber(c, CellHeight, CellWidth * 14, k ? Period(s, k, 3) : 0, textIndex);
            Legend(c, 2, 28, "始値      "_sj + u, textIndex);
            Legend(c, 2, 41, "翌"_sj + t.periodLetter + "      " + u + ")", textIndex);
          }
          if (k == 0 || !(order(3) < order(4) && order(3) < order(13))) break;
          page.push_back({"九重 "_sj + PeriodText(s, k, 3), ""});
          DrawNineLine(c, Period(s, k, 3));
          break;
        }
        case 13: {
          const int k = FirstLine(s, 13);
          if (legendOwner(13) && !overlayFirst) {
            takeRow2();
            Legend(c, 2, 8, "  平均("_sj, textIndex);
            t.legendTag0 = 13;
            Legend(c, 2, 17,
                   t.periodLetter + "      " + u + " 終値      "_sj + u + " 翌"_sj + t.periodLetter + "      " + u + ")",
                   textIndex);
            LegendNumber(c, CellHeight, CellWidth * 14, k ? Period(s, k, 13) : 0, textIndex);
          }
          if (k == 0 || !(order(13) < order(3) && order(13) < order(4))) break;
          page.push_back({"平均 "_sj + PeriodText(s, k, 13), ""});
          DrawHeikin(c, Period(s, k, 13), t.heikinOpen);
          break;
        }
        case 22: {
          const std::uint32_t mask = SayaMask(w, s.count);
          if (w & 0x200u) {
            DrawSaya(c, mask, [&](int date) {
              MonthList list;
              std::string master;
              TukiArrays months;
              const int count = TukiList(master, s.product, date, months);
              for (int m = 1; m <= count; ++m) {
                list.keys.push_back(months.TukiMonth[static_cast<std::size_t>(m)]);
                list.ends.push_back(months.TukiEnd[static_cast<std::size_t>(m)]);
              }
              return list;
            });
          }
          if (w & 0x400u) SayaData(c, mask, s.count, s.Choice());
          if (w & 0x800u) DrawSayaLine(c, mask, s.count);
          Legend(c, 3, 8,
                 "  サヤ(先限      "_sj + u + " 高値      "_sj + u + " 安値      "_sj + u + " " + "当限      "_sj + u + ")",
                 textIndex);
          t.legendTag1 = 22;
          break;
        }
        case 32: {
          const int k = FirstLine(s, 32, 3);
          if (k == 0) break;
          const double top = static_cast<double>(s.scale.bottom) + static_cast<double>(s.scale.step) * (std::max(2, s.scale.lines) - 1);
          const int plane = (w & 0x200u) ? 1 : 0;
          if (!DrawDekidaka2(c, w, Period(s, k, 32), top, plane, s.bars.BarVolume, s.bars.GrphBars)) break;
          // The bands lie in the side picture: 非時系列 shows it at least 100 pixels wide.
          if (hooks.showSide && c.side) {
            t.side.width = std::max(t.side.width, 100);
            c.side->drawLine(t.side.width - 1, 0, t.side.width - 1, c.side->height() - 1, c.grid);
          }
          if (hooks.timeAxisOptions) hooks.timeAxisOptions(true);
          break;
        }
        default:
          break;
      }
    }
    if (reversalDrawn && hooks.timeAxisOptions) hooks.timeAxisOptions(true);
    DrawPositionTexts(c, position, Colors().ListColorBase, s.frame.rightLabels);
  }

  // The lower panels. One laid aside for want of room still runs its pass, for the
  // signal test, the operand lists and the value list read its lines: its legends and
  // scale labels go to a chart area of the same size that nobody sees.
  const auto lowerPass = [&](int bit, void (*pass)(ChartState&, const PassContext&, PanelTables&,
                                                   const ChartSurface&, const PanelHooks&)) {
    if (!(s.mask & bit) || !(s.layout & bit)) return;
    t.rows[static_cast<std::size_t>(bit == 2 ? 2 : 3)].clear();
    if (!(s.folded & bit)) {
      pass(s, c, t, surface, hooks);
      return;
    }
    Picture aside(g0.width(), g0.height());
    CellScreen asideCells(aside);
    ChartSurface asideSurface = surface;
    asideSurface.Grph0 = &asideCells;
    PassContext asideContext = c;
    asideContext.cells = &asideCells;
    asideContext.layout = s.layout;
    pass(s, asideContext, t, asideSurface, hooks);
  };
  lowerPass(2, &DrawIndexPanel);
  lowerPass(4, &DrawTradePanel);

}

}  // namespace zano
