// The indicator panel 指数: the slot-by-slot claim of the oscillators, their legends, scale
// labels, value rows, calculations and lines.
#include "panels/IndexPanel.h"

#include "Cp932.h"
#include "indicators/BarIndicators.h"
#include "indicators/RangeIndicators.h"
#include "indicators/SeriesIndicators.h"
#include "panels/PanelWords.h"
#include "redraw/ChartRange.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace zano {

using namespace literals;

namespace {

// Indicator numbers of the panel.
constexpr int kRsi = 1, kKairi = 8, kSto = 11, kRci = 12, kPercentR = 15, kPsycho = 17, kMacd = 27;

std::string Number(std::string_view picture, int value) {
  return ScreenLong(picture, value);
}

BarValues Values(const std::vector<float>& v) { return BarValues(v.data(), v.size()); }

// Heights above the bottom edge of the bands (a text cell high each).
double Half() { return BandRound(CellHeight / 2.0); }
double Middle() { return BandRound(5.0 * CellHeight / 2); }

QPoint Pt(double x, double y) {
  return QPoint(PassContext::Round(x), PassContext::Round(y));
}

// One line in one painter call, from its first drawn bar (or the bar before the first
// shown one) to the last drawn bar; yOf gives NaN for a point that cannot be placed. The
// signal circles of (bar, markLine, markIndicator) go on top of the line.
template <class Y>
void Plot(const PassContext& c, int from, const QColor& colour, PenStyle style, Y yOf, const SignMarkTable* marks = nullptr,
          int markLine = 0, int markIndicator = 0) {
  Picture& pic = *c.index;
  std::vector<QPoint> points;
  std::vector<int> bars;
  for (int i = std::max({from, c.firstShown - 1, 0}); i <= c.LastDrawn(); ++i) {
    const double y = yOf(i);
    if (!std::isfinite(y)) continue;
    points.push_back(Pt(c.X(i), y));
    bars.push_back(i);
  }
  pic.drawPolyline(points.data(), static_cast<int>(points.size()), colour, style);
  if (!marks) return;
  for (std::size_t k = 0; k < points.size(); ++k)
    DrawSignMark(c, pic, marks->At(bars[k], markLine, markIndicator), points[k].x(), points[k].y());
}

// A line's value row, `rowsBack` rows above the last of the page: each shown bar from
// the line's first drawn bar on, by the template.
template <class V>
void Cells(const PassContext& c, int rowsBack, int from, std::string_view picture, V value) {
  ValueCells cells(c, 2, rowsBack);
  if (!cells) return;
  for (int i = std::max(from, c.firstShown); i <= c.LastDrawn(); ++i) cells.Set(i, ValueText(picture, value(i)));
}

// A point routine's values over the bars a line plots (from the bar before the first shown
// to the last drawn), worked out in one pass by its range routine, bit for bit the same.
class RangeOf {
 public:
  template <class F>
  RangeOf(const PassContext& c, int n, F range) : from_(std::max({c.firstData + n - 1, c.firstShown - 1, 0})) {
    const int to = c.LastDrawn();
    if (to < from_) return;
    values_.resize(static_cast<std::size_t>(to) + 1);
    range(from_, to, std::span<float>(values_));
  }
  bool Has(int i) const { return i >= from_ && static_cast<std::size_t>(i) < values_.size(); }
  float operator[](int i) const { return values_[static_cast<std::size_t>(i)]; }

 private:
  int from_;
  std::vector<float> values_;
};

void Sign(const IndexPass& p, int n, int l, const std::array<int, 3>& periods) {
  if (p.hooks.signalOn && !p.s.redrawOnly && p.hooks.signLine) p.hooks.signLine(n, l, periods, p.t);
}

int LegendRow(const IndexPass& p) { return p.surface.Rows - 6 + p.rowOffset; }
void Cell(const IndexPass& p, int column, std::string_view text) {
  DrawCellText(LegendRow(p), column, 1, p.textIndex, text, *p.c.cells);
}
// A period of a legend, in narrow digits from pixel x.
void LegendPeriod(const IndexPass& p, int x, int period) {
  DrawNarrowText(CellHeight * (LegendRow(p) - 1), x, 1, p.textIndex, 0, Number("##0", period), p.c.cells->picture());
}
const std::string& Short() {
  static const std::string text = "日数選択不足)"_sj;
  return text;
}

// The clickable legend label of an order: LabelMenu(2) and (3), or (4) and (5) above the
// trading panel.
void PlaceLegendLabel(const IndexPass& p, int order, int n, int column) {
  const std::size_t at = (order == 1 ? 2 : 3) + (p.rowOffset != 0 ? 2 : 0);
  p.t.legendLabels[at] = {n, LegendRow(p), column + 8};
}

// The shown indicator of this order; the label column of its legend.
bool Claims(const IndexPass& p, int slot, int n, int& column) {
  if (p.t.panelOrder[static_cast<std::size_t>(n)] != slot || !(Word(p.s, n) & 0x80u)) return false;
  column = LowerLegendOf(true, slot, p.surface.Rows, p.surface.Columns, p.c.layout).column;
  if (slot == 2) column = p.surface.Columns - IndexLegendColumns(n, Word(p.s, n));
  return true;
}

// MACD's legend before its scale is known: the text as it stands and the label.
bool DrawVolFrame(const IndexPass& p, int slot, int n, std::string_view legend, int& column) {
  if (!Claims(p, slot, n, column)) return false;
  if (column >= 0 && !p.c.OverlayFirst()) {
    Cell(p, column + 8, legend);
    PlaceLegendLabel(p, slot, n, column);
  }
  return true;
}

// RCI, RSI, 乖離率, %R and the psychological line: one period per line, up to two lines.
struct SingleOsc {
  int n;
  const char* legend;  // UTF-8
  const char* labelTemplate;
  double base, step;
  const char* rowName;  // UTF-8; the value row's header and caption start
};
constexpr SingleOsc kSingles[] = {
    {kRci, "  ＲCI", " +##0.0%", -100, 50, "ＲCI"},
    {kRsi, "  ＲSI", "  ##0.0%", 10, 20, "ＲSI"},
    {kKairi, "  乖離", " +##0.0%", -16, 8, "乖離"},
    {kPercentR, "  ％Ｒ", "  ##0.0%", 100, -25, "％Ｒ"},
    {kPsycho, "  ｻｲｺﾛ", "  ##0.0%", 0, 25, "ｻｲｺﾛ"},
};

bool SingleBlock(const IndexPass& p, int slot, const SingleOsc& o) {
  const ChartState& s = p.s;
  const PassContext& c = p.c;
  PanelTables& t = p.t;
  int a = -1;
  if (!DrawOscFrame(p, slot, o.n, utf8ToCp932(o.legend), o.labelTemplate, o.base, o.step, a)) return false;
  const bool legend = a >= 0 && !c.OverlayFirst();
  const std::string letter = PeriodLetter(s.span);
  const std::string name = utf8ToCp932(o.rowName);
  const BarValues close(c.bars->BarClose.data(), c.bars->BarClose.size());
  const int f = c.firstData;
  const std::uint32_t w = Word(s, o.n);
  std::array<int, 3> periods{};
  int taken = 0, running = 3;
  for (int k = 2; k <= 16 && taken < 2; ++k) {
    const int period = Period(s, k, o.n);
    if (!LineOn(w, k) || period < 1) continue;
    const int l = ++taken;
    periods[static_cast<std::size_t>(l - 1)] = period;
    if (legend) {
      running += 12;
      // The digits reach into the next cell: drawn after the text whose box would cover them.
      Cell(p, a + running + 2, letter + "      %");
      LegendPeriod(p, CellWidth * (a + running - 1), period);
    }
    const std::string number = std::to_string(l);
    switch (o.n) {
      case kRci:
      case kRsi:
        if (!s.redrawOnly) {
          // Written in place in the table: the bars the series leaves keep what they held.
          if (o.n == kRci)
            RciSeries(period, f, c.lastData, close, t.values.Line(l, o.n));
          else
            RsiSeries(period, f, c.lastData, close, t.values.Line(l, o.n));
          Sign(p, o.n, l, periods);
        }
        t.rows[2].push_back({name + " " + PeriodText(s, k, o.n), name + "(#" + number + ")"});
        if (o.n == kRci)
          DrawRCI(c, t, l, period);
        else
          DrawRSI(c, t, l, period);
        break;
      case kKairi:
        if (!s.redrawOnly) {
          KairiRange(period, f + period - 1, c.lastData, close, t.values.Line(l, kKairi));
          Sign(p, o.n, l, periods);
        }
        t.rows[2].push_back({name + Number("###0", period) + letter, name + "(#" + number + ")"});
        DrawKairi(c, t, l, period);
        break;
      case kPercentR:
        t.rows[2].push_back({name + " " + PeriodText(s, k, o.n), name + "(#" + number + ")"});
        DrawPercentR(c, l, period);
        break;
      default:
        // No caption: the list offers the header.
        t.rows[2].push_back({name + " " + PeriodText(s, k, o.n), ""});
        DrawPsycho(c, l, period);
        break;
    }
  }
  if (legend) {
    if (taken > 0)
      Cell(p, a + running + 11, ")");
    else
      Cell(p, a + 15, Short());
  }
  return true;
}

bool StoBlock(const IndexPass& p, int slot) {
  const ChartState& s = p.s;
  const PassContext& c = p.c;
  PanelTables& t = p.t;
  int a = -1;
  if (!DrawOscFrame(p, slot, kSto, "  ＳTO"_sj, "  ##0.0%", 0, 25, a)) return false;
  const bool legend = a >= 0 && !c.OverlayFirst();
  const std::string letter = PeriodLetter(s.span);
  static constexpr const char* kLabels[] = {"%D", "%K", "SD"};
  const std::uint32_t w = Word(s, kSto);
  std::array<int, 3> periods{};
  int taken = 0, running = 3;
  for (int k = 2; k <= 16 && taken < 3; ++k) {
    if (!LineOn(w, k)) continue;
    const int period = Period(s, k, kSto);
    if (legend) {
      running += 12;
      Cell(p, a + running + 2, letter + kLabels[taken] + "    %");
      LegendPeriod(p, CellWidth * (a + running - 1), period);
    }
    periods[static_cast<std::size_t>(taken++)] = period;
  }
  if (taken < 2) {
    if (a >= 0) Cell(p, a + 15, Short());
    return true;
  }
  if (legend) Cell(p, a + running + 11, ")");
  const int nD = periods[0], nK = periods[1], nSD = periods[2];
  // Without both %K and %D periods nothing is computed, so nothing is drawn either: the
  // values held would be those of other periods.
  if (nK <= 0 || nD <= 0) return true;
  if (!s.redrawOnly) {
    StoSeries(nK, nD, nSD, c.firstData, c.lastData, Values(c.bars->BarHigh), Values(c.bars->BarLow),
              Values(c.bars->BarClose), t.values.Line(1, kSto), t.values.Line(2, kSto), t.values.Line(3, kSto));
    Sign(p, kSto, 3, periods);
  }
  const std::string name = "ＳTO "_sj;
  t.rows[2].push_back({name + Number("##0", nD) + letter + "%D", "ＳTO(%D)"_sj});
  t.rows[2].push_back({name + Number("##0", nK) + letter + "%K", "ＳTO(%K)"_sj});
  if (taken == 3) t.rows[2].push_back({name + Number("##0", nSD) + letter + "SD", "ＳTO(SD)"_sj});
  DrawSTO(c, t, nD, nK, taken == 3 ? nSD : 0);
  // %D, %K and SD are the last rows in that order; an SD row of period 0 stays empty.
  const int f = c.firstData, sd = taken == 3 ? 1 : 0;
  const auto line = [&](int l) { return [&t, l](int i) { return static_cast<double>(t.values.At(i, l, kSto)); }; };
  Cells(c, 1 + sd, f + nK + nD - 1, "##0.00", line(1));
  Cells(c, sd, f + nK, "##0.00", line(2));
  if (sd && nSD >= 1) Cells(c, 0, f + nK + nD + nSD - 2, "##0.00", line(3));
  return true;
}

bool MacdBlock(const IndexPass& p, int slot) {
  const ChartState& s = p.s;
  const PassContext& c = p.c;
  int a = -1;
  const std::string legendText = "  MACD";
  if (!DrawVolFrame(p, slot, kMacd, legendText, a)) return false;
  const bool legend = a >= 0 && !c.OverlayFirst();
  const std::string letter = PeriodLetter(s.span);
  const std::uint32_t w = Word(s, kMacd);
  std::array<int, 3> periods{}, lines{};
  int taken = 0;
  for (int k = 2; k <= 16 && taken < 3; ++k) {
    if (!LineOn(w, k)) continue;
    periods[static_cast<std::size_t>(taken)] = Period(s, k, kMacd);
    lines[static_cast<std::size_t>(taken)] = k;
    ++taken;
  }
  if (legend) {
    static constexpr int kAt[] = {14, 17, 27};
    if (taken >= 1) Cell(p, a + 17, "+");
    if (taken >= 2) Cell(p, a + 20, letter + "      ");
    // The signal's readout (column a + 35) holds the whole price template, its last narrow
    // digit as wide as the widest font draws it: the closing bracket stands after it.
    if (taken >= 3) Cell(p, a + 30, letter + "Sig       )");
    for (int l = 0; l < taken; ++l) LegendPeriod(p, CellWidth * (a + kAt[l]), periods[static_cast<std::size_t>(l)]);
  }
  if (taken >= 2)
    p.t.rows[2].push_back({"MACD " + RightTrim(PeriodText(s, lines[0], kMacd)) + "+" + Number("##0", periods[1]) + letter, ""});
  if (taken >= 3) p.t.rows[2].push_back({"MACD " + RightTrim(PeriodText(s, lines[2], kMacd)) + "Sin", ""});
  if (taken < 3) {
    if (a >= 0) Cell(p, a + 15, Short());
    return true;
  }
  if (periods[0] <= 0 || periods[1] <= 0 || periods[2] <= 0) return true;
  if (!s.redrawOnly) {
    // The pair per bar for the cursor readout.
    std::vector<float> macd(c.bars->BarClose.size()), signal(macd.size());
    MacdSeries(periods[0], periods[1], periods[2], c.firstData, c.lastData, Values(c.bars->BarClose), macd, signal);
    p.t.macd.assign(macd.begin(), macd.end());
    p.t.macdSignal.assign(signal.begin(), signal.end());
  }
  const double m = DrawMACD(c, periods[0], periods[1], periods[2]);
  DrawOscFrame(p, slot, kMacd, legendText, c.display, -m, m / 2, a);
  return true;
}

}  // namespace

double BandRound(double x) {
  // std::nearbyint rounds by the current mode, which nothing in the program changes from
  // to-nearest-even; the explicit form keeps the bands independent of it.
  const double down = std::floor(x);
  const double diff = x - down;
  if (diff < 0.5) return down;
  if (diff > 0.5) return down + 1;
  return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

std::string OscScaleLabel(std::string_view labelTemplate, double v) {
  const int width = CellWidth == 7 ? 8 : 7;
  std::string text;
  if (!labelTemplate.empty() && labelTemplate.back() != '0')
    text = ScreenSingle(labelTemplate.substr(0, 7), static_cast<float>(v)) + labelTemplate.back();
  else
    text = ScreenSingle(labelTemplate, static_cast<float>(v));
  return ByteRight(text, width);
}

bool DrawOscFrame(const IndexPass& p, int slot, int n, std::string_view legend, std::string_view labelTemplate,
                  double base, double step, int& column) {
  if (n < 1 || n > 35 || !Claims(p, slot, n, column)) return false;
  if (column < 0) return true;
  const LowerLegend l = LowerLegendOf(true, slot, p.surface.Rows, p.surface.Columns, p.c.layout);
  Picture& g0 = p.c.cells->picture();
  for (int i = 0; i <= 4; ++i)
    DrawScaleLabel(LowerScaleY(true, i, p.surface.Rows, p.c.layout), l.scaleX, OscScaleLabel(labelTemplate, base + step * i),
                   p.textIndex, g0);
  if (!p.c.OverlayFirst()) {
    Cell(p, column + 8, std::string(legend) + "(");
    PlaceLegendLabel(p, slot, n, column);
  }
  return true;
}

void DrawRSI(const PassContext& c, const PanelTables& t, int l, int n) {
  const double h = c.index->height();
  Plot(c, c.firstData + n + 2, c.Line(GrphColors().Rsi[static_cast<std::size_t>(l)]), l == 1 ? PenStyle::Solid : PenStyle::Dot,
       [&](int i) { return h - 5.0 * CellHeight * t.values.At(i, l, kRsi) / 100; }, &t.signMarks, l, kRsi);
  Cells(c, 0, c.firstData + n + 2, "##0.00", [&](int i) { return t.values.At(i, l, kRsi); });
}

void DrawRCI(const PassContext& c, const PanelTables& t, int l, int n) {
  // The values of RciSeries are the rank correlation the panel plots (x 100): the same
  // ranks, ties taking the better one, and the same passing over of bars without a close.
  const double h = c.index->height();
  Plot(c, c.firstData + n, c.Line(GrphColors().Rci[static_cast<std::size_t>(l)]), l == 1 ? PenStyle::Solid : PenStyle::Dot,
       [&](int i) { return h - (Middle() + 2.0 * CellHeight * t.values.At(i, l, kRci) / 100); }, &t.signMarks, l, kRci);
  Cells(c, 0, c.firstData + n, "+##0.00", [&](int i) { return t.values.At(i, l, kRci); });
}

void DrawSTO(const PassContext& c, const PanelTables& t, int nD, int nK, int nSD) {
  const double h = c.index->height();
  const auto& colors = GrphColors().Sto;
  const auto band = [&](int i, int line) { return Half() + 4.0 * CellHeight * t.values.At(i, line, kSto) / 100; };
  const int f = c.firstData;
  if (nK > 0) Plot(c, f + nK, c.Line(colors[2]), PenStyle::Dot, [&](int i) { return h - band(i, 2); });
  if (nD > 0)
    Plot(c, f + nK + nD - 1, c.Line(colors[1]), PenStyle::Solid, [&](int i) {
      const double b = band(i, 1);
      return b < -30000 || b > 30000 ? std::nan("") : h - b;
    });
  if (nSD >= 1)
    Plot(c, f + nK + nD + nSD - 2, c.Line(colors[3]), PenStyle::Solid, [&](int i) { return h - band(i, 3); }, &t.signMarks, 3,
         kSto);
}

void DrawKairi(const PassContext& c, const PanelTables& t, int l, int n) {
  const double h = c.index->height();
  const double per10 = BandRound(2.5 * CellHeight / 2);
  Plot(c, c.firstData + n - 1, c.Line(GrphColors().Kairi[static_cast<std::size_t>(l)]),
       l == 1 ? PenStyle::Solid : PenStyle::Dot,
       [&](int i) { return h - (Middle() + per10 * t.values.At(i, l, kKairi) / 10); }, &t.signMarks, l, kKairi);
  Cells(c, 0, c.firstData + n - 1, "+##0.00", [&](int i) { return t.values.At(i, l, kKairi); });
}

void DrawPercentR(const PassContext& c, int l, int n) {
  const double h = c.index->height();
  const BarSet& b = *c.bars;
  // PercentRCalc gives g x 100, g the distance of the close below the highest high: 0 at
  // the top of the band.
  const RangeOf values(c, n, [&](int from, int to, std::span<float> out) {
    PercentRRange(n, from, to, Values(b.BarHigh), Values(b.BarLow), Values(b.BarClose), out);
  });
  const auto percent = [&](int i) {
    return values.Has(i) ? values[i] : PercentRCalc(n, i, Values(b.BarHigh), Values(b.BarLow), Values(b.BarClose));
  };
  Plot(c, c.firstData + n, c.Line(GrphColors().PercentR[static_cast<std::size_t>(l)]),
       l == 1 ? PenStyle::Solid : PenStyle::Dot,
       [&](int i) { return h - (Half() + 4.0 * CellHeight * (1 - percent(i) / 100.0)); });
  Cells(c, 0, c.firstData + n, "##0.00", percent);
}

void DrawPsycho(const PassContext& c, int l, int n) {
  const double h = c.index->height();
  const BarValues close = Values(c.bars->BarClose);
  const RangeOf values(c, n, [&](int from, int to, std::span<float> out) { PsychoRange(n, from, to, close, out); });
  const auto psycho = [&](int i) { return values.Has(i) ? values[i] : PsychoCalc(n, i, close); };
  Plot(c, c.firstData + n, c.Line(GrphColors().Psycho[static_cast<std::size_t>(l)]),
       l == 1 ? PenStyle::Solid : PenStyle::Dot,
       [&](int i) { return h - (Half() + 4.0 * CellHeight * psycho(i) / 100); });
  Cells(c, 0, c.firstData + n, "##0.00", psycho);
}

double DrawMACD(const PassContext& c, int nS, int nL, int nG) {
  const BarSet& b = *c.bars;
  std::vector<float> macd(b.BarClose.size()), signal(b.BarClose.size());
  MacdSeries(nS, nL, nG, c.firstData, c.lastData, Values(b.BarClose), macd, signal);
  const auto at = [](const std::vector<float>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? static_cast<double>(v[static_cast<std::size_t>(i)]) : 0.0;
  };
  double m = 0;
  for (int i = c.firstShown - 1; i <= c.LastDrawn(); ++i) m = std::max(m, std::abs(at(macd, i)));
  const double h = c.index->height();
  // With nothing in view to scale by, both lines lie along the bottom of the panel.
  const auto y = [&](double v) { return m > 0 ? h - (Middle() + 2.0 * CellHeight * v / m) : h - 1; };
  const auto& colors = GrphColors().Macd;
  const int f = c.firstData;
  Plot(c, f + nL + 1, c.Line(colors[1]), PenStyle::Solid, [&](int i) { return y(at(macd, i)); });
  Plot(c, f + nL + nG + 1, c.Line(colors[2]), PenStyle::Dot, [&](int i) { return y(at(signal, i)); });
  Cells(c, 1, f + nL + 1, c.display, [&](int i) { return at(macd, i); });
  Cells(c, 0, f + nL + nG + 1, c.display, [&](int i) { return at(signal, i); });
  return m;
}

void DrawIndexPanel(ChartState& s, const PassContext& c, PanelTables& t, const ChartSurface& surface,
                    const PanelHooks& hooks) {
  if (!c.index || !c.cells || !c.bars) return;
  const IndexPass p{s, c, t, surface, hooks, (c.layout & 4) ? -6 : 0, s.palette.TextIndex};
  if (t.values.bars() != s.bars.GrphBars) t.values.Reset(s.bars.GrphBars);
  t.rows[2].clear();
  Picture::Scope g0(c.cells->picture());
  Picture::Scope g2(*c.index);
  if (LegendRow(p) >= 1) ClearCells(LegendRow(p), 1, 1, surface.Columns, *c.cells);
  // This pass's legend labels; the other pair is the trading panel's when it is shown.
  for (std::size_t at = p.rowOffset != 0 ? 4 : 2; at <= 5; ++at) t.legendLabels[at] = {};

  for (int slot = 7; slot >= 1; --slot) {
    if (SingleBlock(p, slot, kSingles[0]) || SingleBlock(p, slot, kSingles[1]) || StoBlock(p, slot)) continue;
    bool claimed = false;
    for (std::size_t o = 2; o < std::size(kSingles) && !claimed; ++o) claimed = SingleBlock(p, slot, kSingles[o]);
    if (!claimed) MacdBlock(p, slot);
  }
}

}  // namespace zano
