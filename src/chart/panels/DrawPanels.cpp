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
#include "panels/IndexPanel.h"
#include "panels/PanelWords.h"
#include "panels/TradePanel.h"
#include "types/CandleChart.h"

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
void LegendNumber(const PassContext& c, int y, int x, int value, int textIndex) {
  DrawNarrowText(y, x, 1, textIndex, 0, FormatInt("##0", static_cast<std::int16_t>(value)), c.cells->picture());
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
      int found = -1;
      // Dates rise with the bar, so the search stops once it is past the day.
      for (int j = i - 1; j >= std::max(0, c.firstData); --j) {
        const int d = c.Date(j) + 10000 * years;
        if (d == date) {
          found = j;
          break;
        }
        if (d < date) break;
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

}  // namespace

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
  c.layout = s.layout;
  c.barWidth = s.barWidth;
  Picture* price = surface.Grph[1];
  c.originX = GrphX(s.barWidth, s.layout, s.firstShown, s.lastShown, price ? price->width() : 0, s.frame.originX);
  c.scaleY = s.frame.scaleY;
  c.basePrice = s.scale.bottom;
  c.baseY = price ? price->height() - CellHeight / 2 : 0;
  c.redrawOnly = s.redrawOnly;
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

void DrawPanels(ChartState& s, PanelTables& t, ChartSurface& surface, const PanelHooks& hooks) {
  PassContext c = PassContextOf(s, surface);
  c.timeAxis = hooks.timeAxis;
  if (!c.price || !c.cells) return;
  const int textIndex = s.palette.TextIndex;
  const int rows = surface.Rows;
  const bool overlayFirst = c.OverlayFirst();
  const std::size_t held = static_cast<std::size_t>(s.bars.GrphBars) + 1;

  if (!s.redrawOnly) {
    t.signMarks.Reset(s.bars.GrphBars);
    ++t.calculations;
  }
  if (t.values.bars() != s.bars.GrphBars) t.values.Reset(s.bars.GrphBars);
  if (t.candleTypes.size() != held) t.candleTypes.assign(held, 0);
  t.shinne.Reset(s.bars.GrphBars);

  Picture& g0 = c.cells->picture();
  std::array<Picture*, 3> panels{c.price, (s.layout & 2) ? c.index : nullptr, (s.layout & 4) ? c.trade : nullptr};
  const int lower = ((s.layout & 2) ? 1 : 0) + ((s.layout & 4) ? 1 : 0);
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
      DrawNarrowText(CellHeight * (rows - 1), PassContext::ClipX(5 * CellWidth + c.X(i) + shift), 1, textIndex, 0, label, g0);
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
                  PassContext::ClipX(c.X(e.shownHighBar) + s.barWidth / 2 + 2), PassContext::ClipY(c.Y(e.shownHigh) + 2),
                  (*c.palette)[overlayFirst ? 10 : 2]};
  }
  if (e.shownLow < 1e9f && c.Date(e.shownLowBar) > 0) {
    t.lowDate = {true, MonthDayText(c.Date(e.shownLowBar)),
                 PassContext::ClipX(c.X(e.shownLowBar) + s.barWidth / 2 + 2), PassContext::ClipY(c.Y(e.shownLow) - 12),
                 overlayFirst ? (light ? QColor(0, 0, 128) : QColor(128, 128, 128))
                              : (light ? QColor(0, 0, 192) : QColor(255, 255, 255))};
  }

  // The price panel.
  if (s.mask & 1) {
    std::vector<ValueRow>& page = t.rows[1];
    page.clear();
    page.push_back({"始値 -"_sj, "始値"_sj});
    page.push_back({"高値 -"_sj, "高値"_sj});
    page.push_back({"安値 -"_sj, "安値"_sj});
    page.push_back({"終値 -"_sj, "終値"_sj});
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
            LegendNumber(c, CellHeight, CellWidth * 14, k ? Period(s, k, 18) : 0, textIndex);
            Legend(c, 2, 17, "本"_sj + "      " + u + " 上値      "_sj + u + " 下値"_sj + "      " + u + ")", textIndex);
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
        default:
          // 一目均衡表, the averages, 九重罫線, 平均足, the construction lines, サヤ and
          // 価格帯出来高 draw with their own routines.
          break;
      }
    }
    if (reversalDrawn && hooks.timeAxisOptions) hooks.timeAxisOptions(true);
  }

  // The lower panels.
  if ((s.mask & 2) && (s.layout & 2)) {
    t.rows[2].clear();
    DrawIndexPanel(s, c, t, surface, hooks);
  }
  if ((s.mask & 4) && (s.layout & 4)) {
    t.rows[3].clear();
    DrawTradePanel(s, c, t, surface, hooks);
  }

}

}  // namespace zano
