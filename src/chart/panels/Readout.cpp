// The cursor readout: price legend fields, the lower panels' legend values, the period and
// dates at the top right, and the value list's selection.
#include "panels/Readout.h"

#include "Cp932.h"
#include "indicators/BarIndicators.h"
#include "indicators/ValidBars.h"
#include "panels/PanelWords.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace zano {

using namespace literals;

namespace {

constexpr int kCw = CellWidth, kCh = CellHeight;

float At(const std::vector<float>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0f;
}
double At(const std::vector<double>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0;
}
BarValues Values(const std::vector<float>& v) { return BarValues(v.data(), v.size()); }

// What one readout draws with.
struct Readout {
  const ChartState& s;
  PanelTables& t;
  CellScreen& cells;
  Picture& g0;
  const ReadoutHooks& hooks;
  int u = 0, f = 0, e = 0;

  int Order(int n) const { return t.panelOrder[static_cast<std::size_t>(n)]; }
  bool Shown(int n) const { return (Word(s, n) & kLineShown) != 0; }
  bool Before(int n, std::initializer_list<int> others) const {
    return std::all_of(others.begin(), others.end(), [&](int o) { return Order(n) < Order(o); });
  }
  QColor Palette(int e16) const { return s.palette.Palette16[static_cast<std::size_t>(std::clamp(e16, 0, 15))]; }

  // A value field at text column k of pixel row y: narrow text on a box as long as it.
  void Field(int y, int k, const std::string& text, int dx = 2) const {
    DrawNarrowText(y, kCw * (k - 1) + dx, 1, s.palette.TextIndex, 0, text, g0);
    if (hooks.field) hooks.field(y, k, text);
  }
  void Underline(int y, int k, const QColor& colour, PenStyle style = PenStyle::Solid) const {
    g0.drawLine(kCw * (k - 1) + 1, y + kCh - 1, kCw * (k + 5) - 1, y + kCh - 1, colour, style);
  }
  void Cell(int y, int k, std::string_view text) const { DrawCellText(y / kCh + 1, k, 1, s.palette.TextIndex, text, cells); }

  std::string Format(BarRange r, std::string_view picture, float v) const { return GrphFormat(u, r.first, r.last, picture, v); }
  BarRange Data() const { return {f, e}; }
};

// The dash form of a picture: what a field shows where there is no value.
std::string Dash(std::string_view picture) { return GrphFormat(0, 1, 0, picture, 0); }

// The period of the first selected line (2 .. 16) with a period of 1 or more; 0 when none.
int FirstPeriod(const ChartState& s, int n) {
  const std::uint32_t w = Word(s, n);
  for (int k = 2; k <= 16; ++k)
    if (LineOn(w, k) && Period(s, k, n) >= 1) return Period(s, k, n);
  return 0;
}

// The periods of up to `count` selected lines from line `from` on, any period.
int Selected(const ChartState& s, int n, int count, std::array<int, 3>& periods, int from = 2) {
  const std::uint32_t w = Word(s, n);
  int taken = 0;
  for (int k = from; k <= 16 && taken < count; ++k)
    if (LineOn(w, k)) periods[static_cast<std::size_t>(taken++)] = Period(s, k, n);
  return taken;
}

// ---- The price panel ------------------------------------------------------------------

void Ichimoku(const Readout& r, int y2) {
  const ChartState& s = r.s;
  const int n = FirstPeriod(s, 9);
  IchimokuValues v;
  IchimokuCalc(n, 9, 26, 52, r.f, r.u, Values(s.bars.BarHigh), Values(s.bars.BarLow), Values(s.bars.BarClose), v);
  const std::string& pic = s.display;
  r.Field(y2, 19, r.Format(ValidBars(Indicator::IchimokuKijun, r.f, r.e, 9, 26), pic, v.kijun));
  r.Field(y2, 32, r.Format(ValidBars(Indicator::IchimokuTenkan, r.f, r.e, 9), pic, v.tenkan));
  r.Field(y2, 45, r.Format(ValidBars(Indicator::IchimokuLagging, r.f, r.e, n), pic, v.lagging));
  r.Field(y2, 58, r.Format(ValidBars(Indicator::IchimokuSpan2, r.f, r.e, 9, 26, 52), pic, v.span2));
  r.Field(y2, 66, r.Format(ValidBars(Indicator::IchimokuSpan1, r.f, r.e, 9, 26), pic, v.span1));
  const LineColorTable& c = GrphColors().Ichimoku;
  r.Underline(y2, 19, r.Palette(c[5]));
  // 転換線 is dotted on the chart: the solid line under it clears what the field had.
  r.Underline(y2, 32, r.Palette(0));
  r.Underline(y2, 32, r.Palette(c[4]), PenStyle::Dot);
  r.Underline(y2, 45, r.Palette(c[3]));
  r.Underline(y2, 58, r.Palette(c[2]), PenStyle::Dot);
  r.Underline(y2, 66, r.Palette(c[1]), PenStyle::Dot);
}

void PriceLines(const Readout& r, int y1) {
  static constexpr int kColumn[] = {0, 0, 19, 32, 45, 58, 66};  // 始値 .. the four-price mean
  const std::uint32_t w = Word(r.s, 6);
  int taken = 0;
  for (int k = 2; k <= 6 && taken < 2; ++k) {
    if (!LineOn(w, k)) continue;
    ++taken;
    r.Underline(y1, kColumn[k], r.Palette(GrphColors().PriceLine[static_cast<std::size_t>(taken)]),
                taken == 1 ? PenStyle::Solid : PenStyle::Dot);
  }
}

void Averages(const Readout& r, int y2) {
  const ChartState& s = r.s;
  const std::uint32_t w = Word(s, 2);
  static constexpr PenStyle kStyle[] = {PenStyle::Solid, PenStyle::Solid, PenStyle::Dot, PenStyle::DashDot};
  int j = 0;
  for (int k = 2; k <= 12 && j < 3; ++k) {
    const int n = Period(s, k, 2);
    if (!LineOn(w, k) || n < 1) continue;
    ++j;
    const float v = Average4Calc(n, r.u, r.f, Values(s.bars.BarOpen), Values(s.bars.BarHigh), Values(s.bars.BarLow),
                                 Values(s.bars.BarClose));
    const int column = 6 + 13 * j;
    r.Field(y2, column, r.Format(ValidBars(Indicator::Average4, r.f, r.e, n), s.display, v));
    r.Underline(y2, column, r.Palette(0));
    r.Underline(y2, column, r.Palette(GrphColors().Average[static_cast<std::size_t>(j)]), kStyle[j]);
  }
}

void NineLine(const Readout& r, int y1) {
  const ChartState& s = r.s;
  const int n = FirstPeriod(s, 3);
  const BarValues close = Values(s.bars.BarClose);
  r.Field(y1, 19, r.Format(ValidBars(Indicator::NineLine, r.f, r.e, n), s.display, AverageCalc(n, r.u, close)));
  r.Field(y1, 32, r.Format(r.Data(), s.display, At(s.bars.BarOpen, r.u)));
  // The next bar's line: its reference is known once bar u has closed.
  r.Field(y1, 45, r.Format({r.f + n - 1, r.e}, s.display, AverageCalc(n, r.u + 1, close)));
}

void HeikinAshi(const Readout& r, int y1) {
  const ChartState& s = r.s;
  const int n = FirstPeriod(s, 13);
  r.Field(y1, 19, r.Format(ValidBars(Indicator::HeikinOpen, r.f, r.e, n), s.display, At(r.t.heikinOpen, r.u)));
  r.Field(y1, 32, r.Format(r.Data(), s.display, At(s.bars.BarClose, r.u)));
  r.Field(y1, 45, r.Format({r.f + n - 1, r.e}, s.display, At(r.t.heikinOpen, r.u + 1)));
}

// 新値足 (18) and 鈎足 (30): the reversal price and the current line's ends. A 0 has no
// meaning as a price (no line yet, or the bars ran out): it shows as the dash form.
void Reversal(const Readout& r, int y1, int indicator) {
  const ChartState& s = r.s;
  const LineTable lines{Values(r.t.shinne.end), Values(r.t.shinne.start)};
  float top = 0, bottom = 0;
  const float v = indicator == 18 ? ShinneCalc(FirstPeriod(s, 18), r.u, r.f, lines, top, bottom)
                                  : KagiReverse(r.u, lines, top, bottom);
  if (top == 0 || bottom == 0) top = bottom = 0;
  const BarRange valid{r.f + 1, r.e + 1};
  const auto text = [&](float x) { return x == 0 ? Dash(s.display) : r.Format(valid, s.display, x); };
  r.Field(y1, 19, text(v));
  r.Field(y1, 32, text(top));
  r.Field(y1, 45, text(bottom));
}

void Spread(const Readout& r, int y2) {
  const ChartState& s = r.s;
  const BarSet& b = s.bars;
  float nearest = 0, farthest = 0, high = 0, low = 0;
  bool any = false;
  for (int m = 1; m <= 15; ++m) {
    const std::size_t at = static_cast<std::size_t>(m) * static_cast<std::size_t>(b.size()) + static_cast<std::size_t>(r.u);
    const float v = r.u >= 0 && r.u < b.size() && at < b.BarMonthClose.size() ? b.BarMonthClose[at] : 0.0f;
    if (v <= 0) continue;
    if (!any) nearest = high = low = v;
    any = true;
    farthest = v;
    high = std::max(high, v);
    low = std::min(low, v);
  }
  r.t.spreadClose = farthest;
  r.t.spreadHigh = high;
  r.t.spreadLow = low;
  r.t.spreadOpen = nearest;
  r.Field(y2, 19, r.Format(r.Data(), s.display, farthest));
  r.Field(y2, 32, r.Format(r.Data(), s.display, high));
  r.Field(y2, 45, r.Format(r.Data(), s.display, low));
  r.Field(y2, 58, r.Format(r.Data(), s.display, nearest));
  if (LineOn(Word(s, 22), 1)) {
    r.Underline(y2, 19, s.downColor);
    r.Underline(y2, 58, s.upColor);
  }
}

void PricePanel(const Readout& r) {
  const ChartState& s = r.s;
  const int y1 = kCh, y2 = 2 * kCh;
  const float o = At(s.bars.BarOpen, r.u), h = At(s.bars.BarHigh, r.u), l = At(s.bars.BarLow, r.u),
              c = At(s.bars.BarClose, r.u);
  r.Field(y1, 19, r.Format(r.Data(), s.display, o));
  r.Field(y1, 32, r.Format(r.Data(), s.display, h));
  r.Field(y1, 45, r.Format(r.Data(), s.display, l));
  r.Field(y1, 58, r.Format(r.Data(), s.display, c));
  r.Field(y1, 66, r.Format(r.Data(), s.display, (o + h + l + c) / 4));

  // Lower orders last, so the first in the display order owns a shared field.
  for (int slot = 14; slot >= 1; --slot) {
    for (const int n : {9, 6, 2, 3, 13, 18, 30, 22}) {
      if (r.Order(n) != slot || !r.Shown(n)) continue;
      switch (n) {
        case 9: Ichimoku(r, y2); break;
        case 6: if (r.Before(6, {3, 13, 18})) PriceLines(r, y1); break;
        case 2: Averages(r, y2); break;
        case 3: if (r.Before(3, {4, 13, 18})) NineLine(r, y1); break;
        case 13: if (r.Before(13, {4, 3, 18})) HeikinAshi(r, y1); break;
        case 18: if (r.Before(18, {4, 13, 3})) Reversal(r, y1, 18); break;
        case 30: if (r.Before(30, {4, 13, 3, 18})) Reversal(r, y1, 30); break;
        default: Spread(r, y2); break;
      }
    }
  }
}

// ---- The indicator panel --------------------------------------------------------------

constexpr int kRsi = 1, kKairi = 8, kSto = 11, kRci = 12, kPercentR = 15, kPsycho = 17, kMacd = 27;

// RCI, RSI, 乖離率, %R and the psychological line: up to two lines with a period.
void SingleValues(const Readout& r, int n, int y, int a) {
  const ChartState& s = r.s;
  const BarValues high = Values(s.bars.BarHigh), low = Values(s.bars.BarLow), close = Values(s.bars.BarClose);
  const LineColors& colours = GrphColors();
  const std::uint32_t w = Word(s, n);
  int j = 0;
  for (int k = 2; k <= 16 && j < 2; ++k) {
    const int p = Period(s, k, n);
    if (!LineOn(w, k) || p < 1) continue;
    ++j;
    std::string text;
    const LineColorTable* table = nullptr;
    switch (n) {
      case kRci:
        text = r.Format(ValidBars(Indicator::Rci, r.f, r.e, p), " +##0.00", RciCalc(p, r.u, close));
        table = &colours.Rci;
        break;
      case kRsi:
        text = r.Format(ValidBars(Indicator::Rsi, r.f, r.e, p), "  ##0.00", r.t.values.At(r.u, j, kRsi));
        table = &colours.Rsi;
        break;
      case kKairi: {
        // -100 is what KairiCalc gives when the window had no price: no deviation to show.
        const float v = r.t.values.At(r.u, j, kKairi);
        text = r.Format(ValidBars(Indicator::Kairi, r.f, r.e, p), "  +#0.00", v == -100 ? 0.0f : v);
        table = &colours.Kairi;
        break;
      }
      case kPercentR:
        text = r.Format(ValidBars(Indicator::PercentR, r.f, r.e, p), "  ##0.00", PercentRCalc(p, r.u, high, low, close));
        table = &colours.PercentR;
        break;
      default:
        text = r.Format(ValidBars(Indicator::Psycho, r.f, r.e, p), "  ##0.00", PsychoCalc(p, r.u, close));
        table = &colours.Psycho;
        break;
    }
    const int column = a + 7 + 12 * j;
    r.Field(y, column, text);
    r.Underline(y, column, r.Palette((*table)[static_cast<std::size_t>(j)]), j == 1 ? PenStyle::Solid : PenStyle::Dot);
  }
}

void StoValues(const Readout& r, int y, int a) {
  std::array<int, 3> p{};
  const int taken = Selected(r.s, kSto, 3, p);
  if (taken < 2 || p[0] < 1 || p[1] < 1) return;
  // Line 1 %D, line 2 %K, line 3 SD, as the panel computes them (%K's period second).
  const BarRange valid[] = {ValidBars(Indicator::StoD, r.f, r.e, p[1], p[0]), ValidBars(Indicator::StoK, r.f, r.e, p[1]),
                            ValidBars(Indicator::StoSD, r.f, r.e, p[1], p[0], p[2])};
  for (int j = 1; j <= taken; ++j) {
    const int column = a + 8 + 12 * j;
    r.Field(y, column, r.Format(valid[j - 1], "##0.00", r.t.values.At(r.u, j, kSto)), 5);
    r.Underline(y, column, r.Palette(GrphColors().Sto[static_cast<std::size_t>(j)]), j == 2 ? PenStyle::Dot : PenStyle::Solid);
  }
}

void MacdValues(const Readout& r, int y, int a) {
  std::array<int, 3> p{};
  if (Selected(r.s, kMacd, 3, p) < 3 || p[0] <= 2) return;
  const std::string& pic = r.s.display;
  const BarRange line = ValidBars(Indicator::Macd, r.f, r.e, p[0], p[1]);
  const BarRange signal = ValidBars(Indicator::MacdSignal, r.f, r.e, p[0], p[1], p[2]);
  // Each value keeps its sign and every digit in a field as wide as the price template (the
  // legend leaves that room); a value wider than it shows the overflow form, never its
  // right-hand digits alone: a falling market would read as a rising one.
  const auto text = [&](BarRange valid, double v) {
    const auto value = static_cast<float>(v);
    const std::string t = r.Format(valid, pic, value);
    return ByteLen(t) <= kMacdField && (!valid.Contains(r.u) || FormatFitsSingle(pic, value))
               ? t
               : std::string(static_cast<std::size_t>(kMacdField), '*');
  };
  r.Field(y, a + 22, text(line, At(r.t.macd, r.u)));
  r.Field(y, a + 35, text(signal, At(r.t.macdSignal, r.u)));
  const LineColorTable& c = GrphColors().Macd;
  r.Underline(y, a + 22, r.Palette(c[1]));
  r.Underline(y, a + 35, r.Palette(c[2]), PenStyle::Dot);
}

void IndexPanel(const Readout& r, const ChartSurface& surface) {
  const ChartState& s = r.s;
  for (int slot = 7; slot >= 1; --slot) {
    const int y = kCh * (LowerLegendOf(true, slot, surface.Rows, surface.Columns, s.Drawn()).row - 1);
    for (const int n : {kRci, kRsi, kSto, kKairi, kPercentR, kPsycho, kMacd}) {
      const int a = ReadoutValue(slot, r.Order(n), Word(s, n), surface.Columns, IndexLegendColumns(n, Word(s, n)));
      if (a < 0) continue;
      if (n == kSto)
        StoValues(r, y, a);
      else if (n == kMacd)
        MacdValues(r, y, a);
      else
        SingleValues(r, n, y, a);
    }
  }
}

// ---- The trading panel ----------------------------------------------------------------

constexpr int kVolume = 5, kInterest = 7, kBaibai = 10, kJikodama = 16, kObv = 28, kVr = 29;

double Volume(const BarSet& b, int field, int i, int cell) {
  if (i < 0 || i > b.GrphBars) return 0;
  const std::size_t bar = static_cast<std::size_t>(cell) * static_cast<std::size_t>(b.size()) + static_cast<std::size_t>(i);
  const std::size_t at = bar * kBarFigures + static_cast<std::size_t>(field);
  return at < b.BarVolume.size() ? b.BarVolume[at] : 0;
}
double Interest(const BarSet& b, int i, int cell) {
  if (i < 0 || i > b.GrphBars) return 0;
  const std::size_t at = static_cast<std::size_t>(cell) * static_cast<std::size_t>(b.size()) + static_cast<std::size_t>(i);
  return at < b.BarInterest.size() ? b.BarInterest[at] : 0;
}

// Counts of lots in the eight places of legend fields, scaled alike: whole while every
// one fits with its sign, else in 万 or 億 in five places with the unit after them, as
// the panel's scale labels choose their unit. A 0 is no count: the dash form.
struct Lots {
  std::vector<std::string> texts;
  std::string unit;
};
Lots LotsOf(const std::vector<double>& values) {
  Lots l;
  l.texts = ScreenCounts(
      values, [](std::size_t, bool scaled) -> std::string_view { return scaled ? "####0" : "#######0"; }, l.unit);
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] == 0) l.texts[i] = "       -";
  if (std::all_of(values.begin(), values.end(), [](double v) { return v == 0; })) l.unit.clear();
  return l;
}

void TradeValues(const Readout& r, int n, int y, int a) {
  const ChartState& s = r.s;
  const BarSet& b = s.bars;
  const std::uint32_t w = Word(s, n);
  const int cell = (w & 0x200u) ? 1 : 0;
  if (cell == 1) {
    // VR's legend holds its first period's digits from a + 15: its 計 follows that period's
    // letter, in the blanks before the value's box.
    r.Cell(y, n == kVr ? a + 19 : a, "計"_sj);
    if (n == kBaibai) r.Cell(y, a + 12, "計"_sj);
    if (n == kJikodama) r.Cell(y, a + 13, "計"_sj);
  }
  // The unit stands once, after the first field; a bar without one clears the unit the
  // bar before may have left there.
  const auto lots = [&](const std::vector<double>& values, std::initializer_list<int> columns) {
    const Lots l = LotsOf(values);
    if (l.unit.empty()) r.Cell(y, a + 6, "  ");
    std::size_t i = 0;
    for (const int column : columns) r.Field(y, column, l.texts[i++]);
    if (!l.unit.empty()) r.Cell(y, a + 6, l.unit);
  };
  switch (n) {
    case kInterest:
      lots({Interest(b, r.u, cell)}, {a + 2});
      r.Underline(y, a + 2, r.Palette(4));
      break;
    case kVolume:
      lots({Volume(b, 0, r.u, cell)}, {a + 2});
      r.Underline(y, a + 2, r.Palette(6));
      break;
    case kBaibai: {
      float share = static_cast<float>(BaibaiCalc(cell, r.u, b.Volumes()) * 100);
      if (share <= 0) share = 0;
      // Without a breakdown both sides read 0, not 100 on the sell side.
      const float sell = share > 0 ? 100 - share : 0.0f;
      r.Field(y, a + 2, r.Format(r.Data(), "  ##0.00", sell));
      r.Field(y, a + 14, r.Format(r.Data(), "  ##0.00", share));
      r.Underline(y, a + 14, r.Palette(1));
      break;
    }
    case kJikodama: {
      lots({Volume(b, 5, r.u, cell), Volume(b, 6, r.u, cell)}, {a + 2, a + 15});
      const LineColorTable& c = GrphColors().Jikodama;
      r.Underline(y, a + 2, r.Palette(c[1]));
      r.Underline(y, a + 15, r.Palette(c[2]));
      break;
    }
    case kObv:
      lots({At(r.t.obv, r.u)}, {a + 2});
      r.Underline(y, a + 2, r.Palette(6));
      break;
    default: {
      // Lines 3 .. 16: line 2 of the word is the 計 option. The panel numbers the values
      // by selection, a line without a period included.
      int j = 0;
      for (int k = 3; k <= 16 && j < 2; ++k) {
        if (!LineOn(w, k)) continue;
        ++j;
        const int p = Period(s, k, kVr);
        if (p < 1) continue;
        const int column = a + 9 + 12 * j;
        r.Field(y, column, r.Format(ValidBars(Indicator::Vr, r.f, r.e, p), "  ##0.00", r.t.values.At(r.u, j, kVr)));
        r.Underline(y, column, r.Palette(6), j == 1 ? PenStyle::Solid : PenStyle::Dot);
      }
      break;
    }
  }
}

void TradePanel(const Readout& r, const ChartSurface& surface) {
  const ChartState& s = r.s;
  const int columns = surface.Columns;
  for (int slot = 7; slot >= 1; --slot) {
    const int y = kCh * (LowerLegendOf(false, slot, surface.Rows, columns, s.Drawn()).row - 1);
    for (const int n : {kVolume, kInterest, kBaibai, kJikodama, kObv, kVr}) {
      const int order = r.Order(n);
      const std::uint32_t w = Word(s, n);
      if (order != slot || !(w & kLineShown)) continue;
      int a = -1;
      if (n == kVr) {
        a = ReadoutValue(slot, order, w, columns);
      } else {
        // The values stand in the blanks of the legend, after its "(" (and 売 or 自己玉's 売).
        const bool wide = n == kBaibai || n == kJikodama;
        if (order == 1) a = wide ? 17 : 15;
        if (order == 2) a = columns - (wide ? 29 : 31);
      }
      if (a >= 0) TradeValues(r, n, y, a);
    }
  }
}

// ---- Period and dates -----------------------------------------------------------------

int DateAt(const BarSet& b, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < b.BarDate.size() ? b.BarDate[static_cast<std::size_t>(i)] : 0;
}

// The bar of the marked date, searched outwards from the cursor; -1 when not within 999.
int MarkedBar(const BarSet& b, int u, int date) {
  if (date <= 0) return -1;
  for (int d = 0; d <= 999; ++d) {
    if (DateAt(b, u - d) == date) return u - d;
    if (DateAt(b, u + d) == date) return u + d;
  }
  return -1;
}

void Dates(const Readout& r, int columns, int marked) {
  const ChartState& s = r.s;
  const int cursorDate = DateAt(s.bars, r.u);
  const int c = columns;
  ClearCells(1, c - 32, 1, 32, r.cells);
  const std::string period = r.t.periodLetter + "足"_sj;
  const auto date = [&](int col, int colour, int d) {
    if (d > 0) GrphDate(1, col, colour, d, 0, s.palette.TextIndex, r.cells);
  };
  if (marked < 0 || s.referenceDate == cursorDate) {
    DrawCellText(1, c - 14, 5, 7, period, r.cells);
    date(c - 10, 4, cursorDate);
    return;
  }
  const int k = std::abs(marked - r.u);
  DrawCellText(1, c - 32, 5, 7, period, r.cells);
  DrawCellText(1, c - 28, 5, 7, "(" + ScreenLong("###", k + 1) + r.t.periodLetter + ")", r.cells);
  const bool markedFirst = marked < r.u;
  date(c - 21, markedFirst ? 4 : 6, markedFirst ? s.referenceDate : cursorDate);
  DrawCellText(1, c - 11, 5, 4, "-", r.cells);
  date(c - 10, markedFirst ? 6 : 4, markedFirst ? cursorDate : s.referenceDate);
}

}  // namespace

int ReadoutValue(int slot, int order, std::uint32_t word, int columns, int legendColumns) {
  if (order != slot || !(word & kLineShown)) return -1;
  if (order == 1) return 0;
  if (order == 2) return columns - legendColumns;
  return -1;
}

void DrawReadout(const ChartState& s, PanelTables& t, ChartSurface& surface, const ReadoutHooks& hooks) {
  if (!surface.Grph0 || !s.HasData()) return;
  CellScreen& cells = *surface.Grph0;
  Picture& g0 = cells.picture();
  Picture::Scope scope(g0);
  const Readout r{s, t, cells, g0, hooks, s.cursor, s.BarFirst(), s.BarLast()};

  PricePanel(r);
  if (s.Drawn() & 2) IndexPanel(r, surface);
  if (s.Drawn() & 4) TradePanel(r, surface);

  const int marked = s.referenceDate > 0 ? MarkedBar(s.bars, r.u, s.referenceDate) : -1;
  Dates(r, surface.Columns, marked);
  if (hooks.valueList) hooks.valueList(r.u, marked);
}

}  // namespace zano
