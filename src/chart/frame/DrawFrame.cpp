// The chart's frame: title, dates, unit, price scale and lower panel frames; the chart's
// colours, the overlay shift and its date cells.
#include "frame/DrawFrame.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "master/CodeRec.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormInit.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zano {

using namespace literals;

namespace {

// A scale label takes a text row: its box is 13 pixels high and the font's line one more.
constexpr int kScaleLabelHeight = CellHeight;

QColor Grb(int code) { return QColor(((code >> 4) & 15) * 16, ((code >> 8) & 15) * 16, (code & 15) * 16); }

}  // namespace

void GrphPaletteEntries(std::array<QColor, 16>& palette, bool dark) {
  if (dark) {
    const int codes[] = {0xBBF, 0xBF0, 0xF00, 0xF0F, 0xFF0};
    const int entries[] = {1, 3, 4, 5, 6};
    for (int i = 0; i < 5; ++i) palette[static_cast<std::size_t>(entries[i])] = Grb(codes[i]);
    return;
  }
  palette[1] = QColor(176, 176, 255);
  palette[3] = QColor(128, 0, 0);
  palette[4] = QColor(0, 128, 0);
  palette[5] = QColor(0, 128, 128);
  palette[6] = QColor(128, 128, 0);
}

void GrphPalette(ChartPalette& p) {
  const ColorState& c = Colors();
  p.Palette16 = Screen().Palette16;
  p.Fore = c.GrphForeColor;
  p.Back = c.GrphBackColor;
  p.Grid = c.GrphGridColor;
  p.TextIndex = c.GrphTextIndex;
  const bool dark = p.Back.red() < 160;
  GrphPaletteEntries(p.Palette16, dark);
  const int g1 = dark ? 192 : 64, g2 = dark ? 192 : 128;
  p.Line0[0] = p.Line0[2] = QColor(g1, g1, g1);
  p.Line1[0] = QColor(g2, g2, g2);
  p.Line2[0] = QColor(192, 192, 192);
  p.Line1[1] = p.Line2[1] = QColor(0, g2, 0);
  p.Line0[1] = p.Line0[3] = p.Label1Mark = p.Palette16[4];
  p.Palette16[2] = QColor(255, 0, 0);
  if (p.TextIndex >= 0 && p.TextIndex < 16) p.Palette16[static_cast<std::size_t>(p.TextIndex)] = p.Fore;
  // The first overlay pass draws in entries 9 .. 15: entries 1 .. 7 with bright channels dimmed.
  for (int i = 1; i <= 7; ++i) {
    const QColor& s = p.Palette16[static_cast<std::size_t>(i)];
    auto dim = [](int v) { return v >= 128 ? v - 64 : v; };
    p.Palette16[static_cast<std::size_t>(i + 8)] = QColor(dim(s.red()), dim(s.green()), dim(s.blue()));
  }
}

void GrphColor(const ChartPalette& p, bool overlayFirst, QColor& up, QColor& down) {
  if (overlayFirst) {
    up = p.Palette16[10];
    const int v = p.Light() ? 0 : 128;
    down = QColor(v, v, 128);
    return;
  }
  up = p.Palette16[2];
  down = p.Light() ? QColor(0, 0, 192) : QColor(255, 255, 255);
}

int GrphX(int barWidth, int layout, int firstShown, int lastShown, int panelWidth, int x) {
  if ((layout & 24) == 0 || barWidth <= 0) return x;
  return x + barWidth * (panelWidth / barWidth) - barWidth * (lastShown - firstShown + 1);
}

HeadForm HeadFormOf(int titleBytes, int columns, int headEnd) {
  // The readout's dates take the last 32 columns of the row; the head's end a blank before.
  const int end = headEnd > 0 ? std::min(headEnd, columns - 33) : columns - 33;
  HeadForm h;
  if (42 + kHeadFullColumns - 1 <= end) return h;
  // Narrower: the dates move up to the title's text, in the widest form that fits.
  h.dateColumn = std::min(42, titleBytes + 3);
  const int room = end - h.dateColumn + 1;
  h.form = room >= kHeadFullColumns ? HeadForm::Full
           : room >= kHeadShortColumns ? HeadForm::Short
           : room >= 10              ? HeadForm::Newest
                                     : HeadForm::None;
  return h;
}

std::string ShortHeadDate(int date) {
  return ScreenLong("000000", date % 1000000) + "(" + WeekDayChar(WeekDay(DateYear(date), DateMonth(date), DateDay(date))) + ")";
}

void GrphDate(int row, int col, int colour, int date, int style, int textIndex, CellScreen& screen) {
  if (style == 0) {
    DateDraw(row, col, colour, date, 0, screen);
    return;
  }
  if (style != 1) return;
  const std::string digits = ScreenLong("00000000", date);
  const std::string week = WeekDayChar(WeekDay(DateYear(date), DateMonth(date), DateDay(date)));
  DrawCellText(row, col, 1, textIndex, "    年  月  日(  )"_sj, screen);
  DrawCellText(row, col, 1, colour, ByteMid(digits, 1, 4), screen);
  DrawCellText(row, col + 6, 1, colour, ByteMid(digits, 5, 2), screen);
  DrawCellText(row, col + 10, 1, colour, ByteMid(digits, 7, 2), screen);
  DrawCellText(row, col + 15, 1, colour, week, screen);
}

FrameResult DrawFrame(FrameInputs& in, const ChartPalette& pal, ChartSurface& s) {
  FrameResult r;
  CellScreen& cells = *s.Grph0;
  Picture& g0 = cells.picture();
  const int R = s.Rows, C = s.Columns;
  const bool overlayFirst = (in.layout & 8) != 0, overlaySecond = (in.layout & 16) != 0;
  const bool plain = (in.layout & 31) == 1;
  r.geometry = FrameGeometryOf(R, C, in.layout, in.position, in.folded);
  const FrameGeometry& g = r.geometry;
  const int W = std::max(1, g.panelColumns);
  const int axisX = 6 * CellWidth + 3;
  const int panelLeft = 7 * CellWidth;
  r.panelTop = 3 * CellHeight;
  r.originX = 0;

  ScaleStepFix(in.bottom, in.step, in.unitPrice);
  const int n = in.scaleLines > 1 ? in.scaleLines : 2;
  const double top = static_cast<double>(in.bottom) + static_cast<double>(in.step) * (n - 1);
  const bool thousands = top >= 1e8;
  const bool hasData = in.barLast >= in.barFirst;
  // Text boxes take the picture's back colour.
  g0.setBackColor(pal.Back);
  g0.setForeColor(pal.Fore);
  Picture::Scope scope(g0);

  // Price panel.
  if ((in.mask & 1) && g.priceRows >= 1) {
    const QRect panel(panelLeft, r.panelTop, W * CellWidth, g.priceRows * CellHeight);
    if (!overlaySecond) {
      s.Place(1, panel, true);
      s.Grph[1]->setBackColor(pal.Back);
      s.Grph[1]->clear();
      s.Place(4, panel, false);
      s.Grph[4]->setBackColor(pal.Back);
      s.Grph[4]->clear();
      // A price-only redraw stops above the first lower panel's legend, which lies in the
      // text row right above that panel (its top row counted from 1).
      const int lowerTop = g.indexTopRow > 0 ? g.indexTopRow : g.tradeTopRow;
      const int fillBottom = lowerTop > 0 ? (lowerTop - 1) * CellHeight : g0.height();
      if (in.mask == 1)
        g0.fillBox(0, 0, std::min(g0.width() - 1, 6 * CellWidth + CellWidth * (W + 6) + 9), fillBottom - 1, pal.Back);
      else
        g0.fillBox(0, 0, g0.width() - 1, g0.height() - 1, pal.Back);
    }
    g0.drawLine(axisX, r.panelTop - 4, axisX, g.baseY + 4, pal.Grid);

    // Title and dates (not in the first overlay pass, which draws no captions).
    if (!overlayFirst) {
      const std::string label = in.label;
      r.title = GrphTitle(label, in.code, in.rec ? in.rec->name : std::string(), in.span, in.count, in.choice,
                          in.fixedKey);
      const HeadForm head = HeadFormOf(ByteLen(RightTrim(r.title)), C, in.headEnd);
      DrawCellText(1, 1, 5, 15, head.dateColumn == 42 ? r.title + "  " : RightTrim(r.title) + "  ", cells);
      r.title = RightTrim(r.title);
      ClearCells(1, head.dateColumn, 1, 122, cells);
      if (hasData && in.dates) {
        const int colour = pal.Back.red() > 159 ? 20 : 4;
        const auto at = [&](int bar) {
          const auto i = static_cast<std::size_t>(std::clamp(bar, 0, static_cast<int>(in.dates->size()) - 1));
          return (*in.dates)[i];
        };
        const int col = head.dateColumn;
        switch (head.form) {
          case HeadForm::Full:
            GrphDate(1, col, colour, at(in.firstShown), 1, pal.TextIndex, cells);
            DrawCellText(1, col + 18, 1, pal.TextIndex, "～"_sj, cells);
            GrphDate(1, col + 20, colour, at(in.lastShown), 1, pal.TextIndex, cells);
            break;
          case HeadForm::Short:
            DrawCellText(1, col, 1, colour, ShortHeadDate(at(in.firstShown)), cells);
            DrawCellText(1, col + 10, 1, pal.TextIndex, "～"_sj, cells);
            DrawCellText(1, col + 12, 1, colour, ShortHeadDate(at(in.lastShown)), cells);
            break;
          case HeadForm::Newest:
            DrawCellText(1, col, 1, colour, ShortHeadDate(at(in.lastShown)), cells);
            break;
          case HeadForm::None: break;
        }
      }
      int column = 3;
      const std::string unit = UnitLabel(in.rec ? in.rec->unit : std::string(), top, column);
      DrawCellText(3, 1, 1, pal.TextIndex, "        ", cells);
      DrawCellText(3, column, 1, pal.TextIndex, unit, cells);
    }

    // Scale lines.
    const int panelRows = g.priceRows;
    std::vector<double> lines;
    bool automatic = in.scaleLines == 0;
    if (automatic) {
      lines = ScaleAutoLines(in.bottom, in.step);
    } else {
      lines = ScaleFixedLines(in.bottom, in.step, n);
    }
    r.scaleY = GrphScaleYOf(panelRows, n, in.step);
    {
      Picture::Scope p1(*s.Grph[1]);
      Picture::Scope p4(*s.Grph[4]);
      // A short panel puts its lines closer than a label is high: a label is drawn only
      // where it stands clear of the last one drawn, so none covers another's digits.
      const auto lineY = [&](double price) { return static_cast<int>(std::lround(g.baseY - r.scaleY * (price - in.bottom))); };
      // Every line and its tick first: a tick of a line whose label is left out would
      // otherwise cross the digits of the label next to it.
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const int y = lineY(lines[i]);
        const int py = y - r.panelTop;
        if (!overlayFirst) g0.drawLine(axisX - 5, y, axisX, y, pal.Grid);
        const bool solid = !automatic && (i == 0 || i + 1 == lines.size());
        const PenStyle style = solid ? PenStyle::Solid : PenStyle::Dot;
        s.Grph[1]->drawLine(0, py, s.Grph[1]->width() - 1, py, pal.Grid, style);
        s.Grph[4]->drawLine(0, py, s.Grph[4]->width() - 1, py, pal.Grid, style);
      }
      std::optional<int> lastLabel;
      for (const double price : lines) {
        const int y = lineY(price);
        const std::string text = ScaleLabel(in.display, price, thousands);
        const int ly = y - CellHeight / 2;
        if (lastLabel && std::abs(ly - *lastLabel) < kScaleLabelHeight) continue;
        lastLabel = ly;
        if (!overlayFirst) DrawNarrowText(ly, 0, 1, pal.TextIndex, 0, text, g0);
        // The right scale from the right edge of what the area shows, as wide as it is drawn.
        if ((!plain && !overlaySecond) || overlayFirst) {
          const int width = NarrowTextWidth(text, g0);
          const int left = std::min(CellWidth * (C - 6), g0.width() - kAreaMark - width);
          DrawNarrowText(ly, left, 1, pal.TextIndex, 0, text, g0);
          r.rightLabels.emplace_back(left, ly, width, NarrowTextHeight(g0));
        }
      }
    }
    r.lines = std::move(lines);
    if (overlayFirst) {
      int column = 3;
      DrawCellText(3, C - 3, 1, pal.TextIndex, UnitLabel(in.rec ? in.rec->unit : std::string(), top, column), cells);
    }
  }

  // Lower panels.
  const struct {
    int index, bit, topRow;
    bool solidMiddle;
  } lower[] = {{2, 2, g.indexTopRow, true}, {3, 4, g.tradeTopRow, false}};
  for (const auto& l : lower) {
    const bool shown = (in.layout & l.bit) != 0;
    if (!shown) {
      s.Place(l.index, QRect(), false);
      continue;
    }
    const int height = 5 * CellHeight;
    if (in.folded & l.bit) {
      // Laid aside: hidden, at its size, for its pass still works out its indicators.
      s.Place(l.index, QRect(panelLeft, 0, W * CellWidth, height), false);
      continue;
    }
    if (!(in.mask & l.bit) || overlaySecond) continue;
    const int top = l.topRow * CellHeight;
    const QRect panel(panelLeft, top, W * CellWidth, height);
    s.Place(l.index, panel, true);
    Picture& p = *s.Grph[static_cast<std::size_t>(l.index)];
    p.setBackColor(pal.Back);
    p.setForeColor(pal.Fore);
    p.clear();
    g0.fillBox(0, top, panelLeft - 1, top + height - 1, pal.Back);
    if (panelLeft + W * CellWidth < g0.width())
      g0.fillBox(panelLeft + W * CellWidth, top, g0.width() - 1, top + height - 1, pal.Back);
    g0.drawLine(axisX, top, axisX, top + height - 1, pal.Grid);
    Picture::Scope scope2(p);
    for (const int percent : {10, 30, 50, 70, 90}) {
      const int y = height * percent / 100;
      g0.drawLine(axisX - 1, top + y, axisX, top + y, pal.Grid);
      const PenStyle style = l.solidMiddle && percent == 50 ? PenStyle::Solid : PenStyle::Dot;
      p.drawLine(0, y, p.width() - 1, y, pal.Grid, style);
    }
  }

  // The scroll bar.
  const int dataBars = in.barLast - in.barFirst + 1;
  const int shownBars = in.lastShown - in.firstShown + 1;
  r.scrollEnabled = in.firstShown != in.barFirst && in.lastShown >= in.firstShown;
  if (r.scrollEnabled) {
    r.scrollMin = std::max(0, dataBars - shownBars);
    r.scrollLarge = std::max(1, shownBars);
    r.scrollSmall = 6 * std::max(1, in.zoom);
  }
  return r;
}

}  // namespace zano
