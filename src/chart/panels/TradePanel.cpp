// The trading panel 売買: slot claiming, legends and value rows, the automatic scales and
// the drawing of 出来高, 取組高, 売買ローテーション, 自己玉, OBV and VR.
#include "panels/TradePanel.h"

#include "Cp932.h"
#include "indicators/BarIndicators.h"
#include "indicators/SeriesIndicators.h"
#include "indicators/ValidBars.h"
#include "panels/PanelWords.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "text/ScreenNumber.h"

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace zano {

using namespace literals;

namespace {

constexpr int kHalf = CellHeight / 2;  // CellHalf
constexpr int kBand = 4 * CellHeight;  // the plot band above CellHalf


// Volume figure `field` of bar i in `cell`; 0 outside the arrays.
double Volume(const BarSet& b, int field, int i, int cell) {
  if (i < 0 || i > b.GrphBars || cell < 0 || cell >= kBarCells) return 0;
  const std::size_t at = (static_cast<std::size_t>(cell) * b.size() + i) * kBarFigures + field;
  return at < b.BarVolume.size() ? b.BarVolume[at] : 0;
}
double Interest(const BarSet& b, int i, int cell) {
  if (i < 0 || i > b.GrphBars || cell < 0 || cell >= kBarCells) return 0;
  const std::size_t at = static_cast<std::size_t>(cell) * b.size() + i;
  return at < b.BarInterest.size() ? b.BarInterest[at] : 0;
}

// The bars drawn: from the bar before the first shown one (not before the data) to the
// last drawn.
int FirstDrawn(const PassContext& c) { return std::max(c.firstShown - 1, c.firstData); }

// Horizontal shifts, so that the two charts of an overlay do not hide each other: volume,
// OBV and VR, and open interest and 自己玉.
double ShiftNear(const PassContext& c) { return c.OverlayFirst() ? 1 : (c.barWidth == 2 ? 0 : -1); }
double ShiftFar(const PassContext& c) { return c.OverlayFirst() ? -2 : 0; }

// The y of a point h pixels above the panel's bottom, halves to even.
int PanelY(const Picture& p, double h) { return PassContext::ClipY(p.height() - std::nearbyint(h)); }
int PanelX(double x) { return PassContext::ClipX(std::nearbyint(x)); }

// The text of a value as the scale's digit count reads it: no leading blank.
std::string DecimalText(double v) {
  char buf[40];
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Points joined into runs: a point that is not joined ends the run before it, so every
// run is one painter call and no stroke leads into a point that should stand alone.
class Runs {
 public:
  Runs(Picture& p, QColor colour, PenStyle style = PenStyle::Solid) : p_(p), colour_(colour), style_(style) {}
  ~Runs() { Flush(); }
  void Add(double x, double h, bool joined) {
    if (!joined) Flush();
    points_.emplace_back(PanelX(x), PanelY(p_, h));
  }
  void Flush() {
    if (points_.size() >= 2) p_.drawPolyline(points_.data(), static_cast<int>(points_.size()), colour_, style_);
    points_.clear();
  }

 private:
  Picture& p_;
  QColor colour_;
  PenStyle style_;
  std::vector<QPoint> points_;
};

// The five labels at the slot's scale column, when it has one and this is not the first
// overlay pass.
void DrawLabels(const PassContext& c, const TradeSlot& slot, const std::array<std::string, 5>& labels) {
  if (slot.column < 0 || c.OverlayFirst()) return;
  for (int i = 0; i < 5; ++i)
    DrawScaleLabel(LowerScaleY(false, i, slot.rows, c.layout), slot.scaleX, labels[static_cast<std::size_t>(i)],
                   slot.textIndex, c.cells->picture());
}

// The volume-like labels and their unit under the legend.
void DrawVolumeLabels(const PassContext& c, const TradeSlot& slot, const TradeScale& scale) {
  std::string unit;
  DrawLabels(c, slot, VolumeLabels(scale, CellWidth, unit));
  if (slot.column < 0 || c.OverlayFirst() || unit.empty()) return;
  const int d = slot.order == 1 ? 1 : slot.columns - 5;
  DrawCellText(slot.rows - 5, d + 4, 1, slot.textIndex, unit, *c.cells);
}

// A label template applied; a template not ending in a digit place formats with all but
// its last character, which is appended.
std::string ScaleText(std::string_view picture, double v) {
  if (!picture.empty() && picture.back() != '0')
    return ScreenDouble(picture.substr(0, picture.size() - 1), v) + std::string(1, picture.back());
  return ScreenDouble(picture, v);
}

// Largest and smallest positive value over the drawn bars; false when none is positive.
template <class F>
bool Extent(const PassContext& c, F value, double& largest, double& smallest) {
  largest = 0;
  smallest = std::numeric_limits<double>::max();
  bool any = false;
  for (int i = FirstDrawn(c); i <= c.LastDrawn(); ++i) {
    const double v = value(i);
    if (v <= 0) continue;
    any = true;
    largest = std::max(largest, v);
    smallest = std::min(smallest, v);
  }
  return any;
}

// Values of the trading grid: the volume-like figures as whole numbers, the shares and
// VR as per cent.
std::string Count(double v) { return ValueText("0", v); }
std::string Percent(double v) { return ValueText("##0.00", v); }

// The legend label LabelMenu(n) of a claimed indicator and the 計 marks inside its
// legend's blanks, where the cursor readout writes them too.
void TagLegend(const PassContext& c, PanelTables& t, const TradeSlot& slot, int n) {
  auto& label = t.legendLabels[slot.order == 1 ? 2 : 3];
  label.indicator = n;
  label.row = slot.legendRow;
  label.column = slot.column + 8;
  if (slot.cell != 1 || n == kTradeVr) return;
  const bool wide = n == kTradeBaibai || n == kTradeJikodama;
  const int a = slot.column + (wide ? 17 : 15);
  DrawCellText(slot.legendRow, a, 1, slot.textIndex, "計"_sj, *c.cells);
  if (wide) DrawCellText(slot.legendRow, a + (n == kTradeBaibai ? 12 : 13), 1, slot.textIndex, "計"_sj, *c.cells);
}

// The VR frame: claims the slot like DrawVolFrame, draws the provisional scale 0 .. 100 %
// (in the first overlay pass too) and opens the legend with "(".
bool VrFrame(const PassContext& c, PanelTables& t, TradeSlot& slot, int claim, std::int32_t word) {
  if (!DrawVolFrame(c, t, slot, claim, kTradeVr, word, "  ＶＲ"_sj)) return false;
  if (slot.column >= 0) {
    for (int i = 0; i < 5; ++i)
      DrawScaleLabel(LowerScaleY(false, i, slot.rows, c.layout), slot.scaleX, ScaleText("    ##0%", 25.0 * i),
                     slot.textIndex, c.cells->picture());
    if (!c.OverlayFirst()) DrawCellText(slot.legendRow, slot.column + 8, 1, slot.textIndex, "  ＶＲ("_sj, *c.cells);
  }
  return true;
}

// The legend text each indicator claims its slot with; VR opens its own.
std::string LegendText(int n) {
  switch (n) {
    case kTradeVolume: return "出来高(        枚)"_sj;
    case kTradeInterest: return "取組高(        枚)"_sj;
    case kTradeBaibai: return "  売買(売        % 買        %)"_sj;
    case kTradeJikodama: return "自己玉(売        枚 買        枚)"_sj;
    case kTradeObv: return "  ＯBV(        枚)"_sj;
    default: return {};
  }
}

}  // namespace

TradeScale AutoScale(double largest, double smallest, bool wholeQuarter) {
  const int e = static_cast<int>(DecimalText(smallest).size()) / 2;
  const double p = std::pow(10.0, e);
  TradeScale s;
  s.top = std::floor(largest / p + 0.5) * p;
  s.bottom = std::floor(smallest / p) * p;
  double f = (s.top - s.bottom) / 4;
  if (wholeQuarter) f = std::nearbyint(f);
  // f / 10^(e - 1), worked so that 10^-1 is never a factor.
  const double tenths = e >= 1 ? f / std::pow(10.0, e - 1) : f * std::pow(10.0, 1 - e);
  s.step = std::floor((std::floor(tenths) + 10) / 10) * p;
  return s;
}

std::array<std::string, 5> VolumeLabels(const TradeScale& scale, int cellWidth, std::string& unit) {
  const bool narrow = cellWidth == 7;
  std::vector<double> values(5);
  for (int i = 0; i < 5; ++i) values[static_cast<std::size_t>(i)] = scale.Label(i);
  const std::vector<std::string> texts = ScreenCounts(
      values,
      [narrow](std::size_t i, bool scaled) -> std::string_view {
        if (!scaled) return narrow ? "#######0" : "######0";
        return i < 4 ? (narrow ? "####0.00" : "###0.00") : (narrow ? "####0" : "###0");
      },
      unit);
  std::array<std::string, 5> out;
  std::copy(texts.begin(), texts.end(), out.begin());
  return out;
}

std::array<std::string, 5> VrLabels(int cellWidth) {
  // The automatic rule over 50 .. 440 gives the bottom 50 and the step 100.
  const TradeScale scale = AutoScale(440, 50, false);
  std::array<std::string, 5> out;
  for (int i = 0; i < 5; ++i)
    out[static_cast<std::size_t>(i)] = ScaleText(cellWidth == 7 ? "    ##0%" : "   ##0%", scale.Label(i));
  return out;
}

bool DrawVolFrame(const PassContext& c, PanelTables& t, TradeSlot& slot, int claim, int n, std::int32_t word,
                  std::string_view legend) {
  const auto w = static_cast<std::uint32_t>(word);
  if (!(w & kLineShown) || static_cast<int>(w & 0x7Fu) != claim) return false;
  const LowerLegend l = LowerLegendOf(false, claim, slot.rows, slot.columns, c.layout);
  slot.order = claim;
  slot.column = l.column;
  slot.scaleX = l.scaleX;
  slot.legendRow = l.row;
  slot.cell = (w & 0x200u) ? 1 : 0;
  if (slot.column < 0 || c.OverlayFirst()) return true;
  DrawCellText(slot.legendRow, slot.column + 8, 1, slot.textIndex, legend, *c.cells);
  TagLegend(c, t, slot, n);
  return true;
}

void DrawVolume(const PassContext& c, const TradeSlot& slot) {
  const BarSet& b = *c.bars;
  double A = 0, Z = 0;
  if (!Extent(c, [&](int i) { return Volume(b, 0, i, slot.cell); }, A, Z)) return;
  const TradeScale scale = AutoScale(A, Z, true);
  DrawVolumeLabels(c, slot, scale);
  Picture& p = *c.trade;
  const QColor colour = c.Line(6);
  const double span = scale.top - scale.bottom;
  const double dx = ShiftNear(c);
  ValueCells cells(c, 3);
  for (int i = FirstDrawn(c); i <= c.LastDrawn(); ++i) {
    const double v = Volume(b, 0, i, slot.cell);
    if (v <= 0) continue;
    const double h = span < 1 ? 0 : kHalf + kBand * (v - scale.bottom) / span;
    const int x = PanelX(c.X(i) + dx);
    p.drawLine(x, p.height() - 4, x, PanelY(p, h), colour);
    if (cells) cells.Set(i, Count(v));
  }
}

void DrawTorikumi(const PassContext& c, const TradeSlot& slot) {
  const BarSet& b = *c.bars;
  double A = 0, Z = 0;
  if (!Extent(c, [&](int i) { return Interest(b, i, slot.cell); }, A, Z)) return;
  const TradeScale scale = AutoScale(A, Z, false);
  DrawVolumeLabels(c, slot, scale);
  // The figures are listed even when they are too even to draw a line through.
  if (ValueCells cells(c, 3); cells)
    for (int i = c.firstShown; i <= c.LastDrawn(); ++i)
      if (const double v = Interest(b, i, slot.cell); v > 0) cells.Set(i, Count(v));
  const double span = scale.top - scale.bottom;
  if (span <= 0) return;
  Runs line(*c.trade, c.Line(4));
  const double dx = ShiftFar(c);
  const int first = FirstDrawn(c);
  for (int i = first; i <= c.LastDrawn(); ++i) {
    const double v = Interest(b, i, slot.cell);
    const bool joined = i > first && Interest(b, i - 1, slot.cell) != 0 && v >= 1;
    line.Add(c.X(i) + dx, kHalf + kBand * (v - scale.bottom) / span, joined);
  }
}

void DrawBaibai(const PassContext& c, const TradeSlot& slot) {
  static const char* const kLabels[] = {"  10.00%", "  30.00%", "  50.00%", "  70.00%", "  90.00%"};
  std::array<std::string, 5> labels;
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = kLabels[i];
  DrawLabels(c, slot, labels);
  const BarSet& b = *c.bars;
  const VolumeTable table = b.Volumes();
  Runs line(*c.trade, c.Line(1));
  ValueCells sells(c, 3, 1), buys(c, 3, 0);
  bool started = false;
  for (int i = FirstDrawn(c); i <= c.LastDrawn(); ++i) {
    if (Volume(b, 0, i, slot.cell) <= 0) continue;
    double parts = 0;
    for (int f = 1; f <= 4; ++f) parts += Volume(b, f, i, slot.cell);
    const double share = BaibaiCalc(slot.cell, i, table);
    line.Add(c.X(i), 5.0 * CellHeight * share, started && parts > 0);
    started = true;
    // A bar without its breakdown has no share, not one of all sells.
    if (sells && parts > 0) {
      sells.Set(i, Percent((1 - share) * 100));
      buys.Set(i, Percent(share * 100));
    }
  }
}

void DrawJikodama(const PassContext& c, const TradeSlot& slot) {
  const BarSet& b = *c.bars;
  double A = 0, Z = 0, A6 = 0, Z6 = 0;
  const bool sells = Extent(c, [&](int i) { return Volume(b, 5, i, slot.cell); }, A, Z);
  const bool buys = Extent(c, [&](int i) { return Volume(b, 6, i, slot.cell); }, A6, Z6);
  if (!sells && !buys) return;
  if (!sells) A = A6, Z = Z6;
  if (sells && buys) A = std::max(A, A6), Z = std::min(Z, Z6);
  const TradeScale scale = AutoScale(A, Z, false);
  const double span = scale.top - scale.bottom;
  if (span <= 0) return;
  DrawVolumeLabels(c, slot, scale);
  const LineColors& colours = GrphColors();
  const double dx = ShiftFar(c);
  const int first = FirstDrawn(c);
  for (const int field : {5, 6}) {
    Runs line(*c.trade, c.Line(field == 5 ? colours.Jikodama[1] : colours.Jikodama[2]));
    ValueCells cells(c, 3, field == 5 ? 1 : 0);
    for (int i = first; i <= c.LastDrawn(); ++i) {
      const double v = Volume(b, field, i, slot.cell);
      const bool joined = i > first && v != 0 && Volume(b, field, i - 1, slot.cell) != 0;
      line.Add(c.X(i) + dx, std::nearbyint(kHalf + kBand * (v - scale.bottom) / span), joined);
      if (cells && v != 0) cells.Set(i, Count(v));
    }
  }
}

void DrawOBV(const PassContext& c, const TradeSlot& slot) {
  const BarSet& b = *c.bars;
  const int f = c.firstData, last = c.LastDrawn();
  if (f < 0 || last < f) return;
  std::vector<double> volume(static_cast<std::size_t>(last) + 1, 0.0), obv(volume.size(), 0.0);
  for (int i = f; i <= last; ++i) volume[static_cast<std::size_t>(i)] = Volume(b, 0, i, slot.cell);
  ObvSeries(f, last, b.BarClose, volume, obv);
  const int first = FirstDrawn(c);
  if (first > last) return;
  double A = -std::numeric_limits<double>::max(), Z = std::numeric_limits<double>::max();
  for (int i = first; i <= last; ++i) {
    A = std::max(A, obv[static_cast<std::size_t>(i)]);
    Z = std::min(Z, obv[static_cast<std::size_t>(i)]);
  }
  DrawVolumeLabels(c, slot, AutoScale(A, Z, true));
  if (ValueCells cells(c, 3); cells)
    for (int i = std::max(first, c.firstShown); i <= last; ++i) cells.Set(i, Count(obv[static_cast<std::size_t>(i)]));
  if (A == Z) return;
  Runs line(*c.trade, c.Line(6));
  const double dx = ShiftNear(c);
  for (int i = first; i <= last; ++i)
    line.Add(c.X(i) + dx, kHalf + kBand * (obv[static_cast<std::size_t>(i)] - Z) / (A - Z), i > first);
}

void DrawVR(const PassContext& c, const TradeSlot& slot, int line, int n, const PanelTables& t) {
  if (n <= 0) return;
  DrawLabels(c, slot, VrLabels(CellWidth));
  const BarRange valid = ValidBars(Indicator::Vr, c.firstData, c.lastData, n);
  const int first = std::max(FirstDrawn(c), valid.first), last = std::min(c.LastDrawn(), valid.last);
  Picture& p = *c.trade;
  const double dx = ShiftNear(c);
  {
    Runs run(p, c.Line(6), line == 2 ? PenStyle::Dot : PenStyle::Solid);
    for (int i = first; i <= last; ++i)
      run.Add(c.X(i) + dx, kHalf + kBand * (t.values.At(i, line, kTradeVr) - 50.0) / 390.0, i > first);
  }
  if (ValueCells cells(c, 3); cells)
    for (int i = std::max(first, c.firstShown); i <= last; ++i) cells.Set(i, Percent(t.values.At(i, line, kTradeVr)));
  for (int i = first; i <= last; ++i) {
    const int mark = t.signMarks.At(i, line, kTradeVr);
    if (mark == 0) continue;
    const double h = std::nearbyint(kHalf + kBand * (t.values.At(i, line, kTradeVr) - 50.0) / 390.0);
    DrawSignMark(c, p, mark, PanelX(c.X(i) + dx), PanelY(p, h));
  }
}

void DrawTradePanel(ChartState& s, const PassContext& c, PanelTables& t, const ChartSurface& surface,
                    const PanelHooks& hooks) {
  if (!c.trade || !c.cells || !c.bars) return;
  std::vector<ValueRow>& page = t.rows[3];
  page.clear();
  t.legendLabels[2] = {};
  t.legendLabels[3] = {};

  Picture::Scope panel(*c.trade);
  Picture::Scope area(c.cells->picture());
  const int rows = surface.Rows, columns = surface.Columns;
  ClearCells(LowerLegendOf(false, 1, rows, columns, c.layout).row, 1, 1, columns, *c.cells);

  static constexpr int kTried[] = {kTradeVolume, kTradeInterest, kTradeBaibai, kTradeJikodama, kTradeObv, kTradeVr};
  const auto row = [&](std::string header, std::string caption) { page.push_back({std::move(header), std::move(caption)}); };

  for (int claim = 7; claim >= 1; --claim) {
    for (const int n : kTried) {
      const std::int32_t word = s.words[static_cast<std::size_t>(n)];
      TradeSlot slot;
      slot.rows = rows;
      slot.columns = columns;
      slot.textIndex = s.palette.TextIndex;
      const bool claimed = n == kTradeVr ? VrFrame(c, t, slot, claim, word)
                                         : DrawVolFrame(c, t, slot, claim, n, word, LegendText(n));
      if (!claimed) continue;
      const bool total = slot.cell == 1;
      switch (n) {
        case kTradeVolume:
          total ? row("出来高　　計"_sj, "出来(計)"_sj) : row("出来高 -"_sj, "出来"_sj);
          DrawVolume(c, slot);
          break;
        case kTradeInterest:
          total ? row("取組高　　計"_sj, "取組(計)"_sj) : row("取組高 -"_sj, "取組"_sj);
          DrawTorikumi(c, slot);
          break;
        case kTradeBaibai:
          total ? row("売買　　売計"_sj, "売％(計)"_sj) : row("売買　　売"_sj, "売％"_sj);
          total ? row("売買　　買計"_sj, "買％(計)"_sj) : row("売買　　買"_sj, "買％"_sj);
          DrawBaibai(c, slot);
          break;
        case kTradeJikodama:
          total ? row("自己玉　売計"_sj, "自売(計)"_sj) : row("自己玉　売"_sj, "自売"_sj);
          total ? row("自己玉　買計"_sj, "自買(計)"_sj) : row("自己玉　買"_sj, "自買"_sj);
          DrawJikodama(c, slot);
          break;
        case kTradeObv:
          total ? row("ＯBV　　　計"_sj, "ＯBV(計)"_sj) : row("ＯBV -"_sj, "ＯBV"_sj);
          if (!s.redrawOnly) {
            // The series per bar for the cursor readout.
            std::vector<double> volume(static_cast<std::size_t>(s.bars.size()), 0.0);
            t.obv.assign(volume.size(), 0.0);
            for (int i = std::max(c.firstData, 0); i <= c.lastData; ++i)
              volume[static_cast<std::size_t>(i)] = Volume(s.bars, 0, i, slot.cell);
            ObvSeries(c.firstData, c.lastData, s.bars.BarClose, volume, t.obv);
          }
          DrawOBV(c, slot);
          break;
        default: {
          // Lines 3 .. 16, at most two; line 2 of the word is the 計 option.
          const auto w = static_cast<std::uint32_t>(word);
          const bool legend = slot.column >= 0 && !c.OverlayFirst();
          const int a = slot.column;
          int p = 3, l = 0;
          std::array<int, 3> periods{};
          for (int k = 3; k <= 16 && l < 2; ++k) {
            if (!LineOn(w, k)) continue;
            ++l;
            p += 12;
            const int period = Period(s, k, 29);
            periods[static_cast<std::size_t>(l - 1)] = period;
            if (legend) {
              // The digits reach into the next cell: drawn after the text whose box would cover them.
              DrawCellText(slot.legendRow, a + p + 2, 1, slot.textIndex, t.periodLetter + "      %", *c.cells);
              DrawNarrowText(CellHeight * (slot.legendRow - 1), CellWidth * (a + p - 1), 1, slot.textIndex, 0,
                             ScreenLong("##0", period),
                             c.cells->picture());
            }
            if (!s.redrawOnly) {
              std::vector<float> vr(static_cast<std::size_t>(s.bars.size()), 0.0f);
              if (period > 0) VrSeries(slot.cell, period, c.firstData, c.lastData, s.bars.BarClose, s.bars.Volumes(), vr);
              for (int i = 0; i < static_cast<int>(vr.size()); ++i) t.values.Set(i, l, kTradeVr, vr[static_cast<std::size_t>(i)]);
              if (period > 0 && hooks.signalOn && hooks.signLine) hooks.signLine(kTradeVr, l, periods, t);
            }
            const std::string& text = PeriodText(s, k, 29);
            const std::string number = std::to_string(l) + ")";
            if (total)
              page.push_back({"ＶＲ "_sj + RightTrim(text) + "計"_sj, "ＶＲ(計#"_sj + number});
            else
              page.push_back({"ＶＲ "_sj + text, "ＶＲ(#"_sj + number});
            DrawVR(c, slot, l, period, t);
          }
          if (legend) {
            if (l == 0)
              DrawCellText(slot.legendRow, a + 15, 1, slot.textIndex, "日数選択不足)"_sj, *c.cells);
            else
              DrawCellText(slot.legendRow, a + p + 11, 1, slot.textIndex, ")", *c.cells);
          }
          break;
        }
      }
      break;
    }
  }
}

}  // namespace zano
