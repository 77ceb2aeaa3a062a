// Moving averages, 九重罫線, 一目均衡表, 平均足 and 価格帯出来高 over the price panel.
#include "types/PriceOverlays.h"

#include "indicators/BarIndicators.h"
#include "indicators/RangeIndicators.h"
#include "panels/DrawPanels.h"
#include "indicators/SeriesIndicators.h"
#include "settings/CodeTable.h"
#include "style/LineStyle.h"

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <map>
#include <span>

namespace zano {

namespace {

BarValues Values(const std::vector<float>& v) { return BarValues(v.data(), v.size()); }

// Draws runs of consecutive points as polylines; a run ends where `valid` is false, so
// that a missing value leaves a gap instead of a stroke to the base line.
void DrawRuns(Picture& p, const std::vector<QPoint>& points, const std::vector<bool>& valid, const QColor& colour,
              PenStyle style) {
  std::size_t k = 0;
  while (k < points.size()) {
    if (!valid[k]) {
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end + 1 < points.size() && valid[end + 1]) ++end;
    p.drawPolyline(points.data() + k, static_cast<int>(end - k + 1), colour, style);
    k = end + 1;
  }
}

constexpr int kTurn = 9, kBase = 26, kLong = 52;

}  // namespace

void DrawAverage(const PassContext& c, int line, int n, double factor, const IndexValueTable& values,
                 const SignMarkTable& marks, Picture& picture) {
  if (n <= 0 || line < 1 || line > 3 || !c.bars) return;
  constexpr int kIndicator = 2;
  const int start = std::max(c.firstShown - 1, c.firstData + n - 1);
  const int last = c.LastDrawn();
  if (start > c.lastData || start >= last) return;

  std::vector<QPoint> points;
  points.reserve(static_cast<std::size_t>(last - start + 1));
  for (int i = start; i <= last; ++i)
    points.emplace_back(PxX(c.X(i)), PxY(c.Y(values.At(i, line, kIndicator) * factor)));
  Picture::Scope scope(picture);
  picture.drawPolyline(points.data(), static_cast<int>(points.size()), c.Line(GrphColors().Average[line]),
                       line == 1 ? PenStyle::Solid : PenStyle::Dot);
  if (ValueCells cells(c, 1); cells)
    for (int i = std::max(start, c.firstShown); i <= last; ++i)
      cells.Set(i, ValueText(c.display, values.At(i, line, kIndicator) * factor));
  // The envelope lines share the average's marks; only the average itself shows them.
  if (factor != 1.0) return;
  for (int i = start + 1; i <= last; ++i) {
    const int mark = marks.At(i, line, kIndicator);
    if (mark != 1 && mark != 2) continue;
    const QPoint& at = points[static_cast<std::size_t>(i - start)];
    picture.drawCircle(at.x(), at.y(), 10, mark == 1 ? c.up : c.down, true);
  }
}

void DrawNineLine(const PassContext& c, int n) {
  if (n < 1 || !c.price || !c.bars) return;
  Picture& p = *c.price;
  Picture::Scope scope(p);
  const int w = c.barWidth;
  const int d = w >= 8 ? 2 : 1;
  const int e = w >= 8 ? 3 : (w >= 4 ? 2 : 1);
  const BarValues close = Values(c.bars->BarClose);
  ValueCells cells(c, 1);
  for (int i = c.firstShown - n; i <= c.LastDrawn(); ++i) {
    // The list gives each bar the mean its 翌 tick shows a bar earlier.
    if (cells && i >= c.firstShown - 1 && i - n + 1 >= c.firstData)
      cells.Set(i + 1, ValueText(c.display, AverageCalc(n, i + 1, close)));
    if (i - n < c.firstData) continue;
    // AverageCalc at i is the mean of the n closes before i: the reference the open of i
    // is judged against; at i + 1 it takes in i's own close, the next bar's reference.
    const float reference = AverageCalc(n, i, close);
    const float next = AverageCalc(n, i + 1, close);
    const float open = c.Open(i);
    const bool rising = open > reference;
    const QColor& colour = rising ? c.up : c.down;
    const int x = PxX(c.X(i));
    const int yOpen = PxY(c.Y(open)), yRef = PxY(c.Y(reference));
    const int head = rising ? 2 * e : -2 * e;
    p.drawLine(x, yOpen, x - e, yOpen + head, colour);
    p.drawLine(x, yOpen, x + e, yOpen + head, colour);
    p.drawLine(x, yRef, x, yOpen, colour);
    p.drawLine(x - d, yRef, x + d, yRef, colour);
    const int yNext = PxY(c.Y(next));
    p.drawLine(x + w - d, yNext, x + w + d, yNext, colour);
  }
}

IchimokuLines IchimokuLinesAt(const PassContext& c, int i) {
  IchimokuLines r;
  if (!c.bars || i < c.firstData || i > c.lastData) return r;
  const BarValues high = Values(c.bars->BarHigh), low = Values(c.bars->BarLow), close = Values(c.bars->BarClose);
  const int f = c.firstData;
  // IchimokuCalc shortens a window that reaches before the data; the chart draws a line
  // only from the first bar whose whole window holds data.
  IchimokuValues now;
  IchimokuCalc(1, kTurn, kBase, kLong, f, i, high, low, close, now);
  if (i - (kTurn - 1) >= f) r.turn = now.tenkan;
  if (i - (kBase - 1) >= f) r.base = now.kijun;
  // The spans IchimokuCalc gives at i + 26 are the ones computed at i.
  IchimokuValues ahead;
  IchimokuCalc(1, kTurn, kBase, kLong, f, i + kBase, high, low, close, ahead);
  if (r.base > 0 && r.turn > 0) r.lead1 = ahead.span1;
  if (i - (kLong - 1) >= f) r.lead2 = ahead.span2;
  return r;
}

std::vector<IchimokuLines> IchimokuLinesRange(const PassContext& c, int from, int to) {
  std::vector<IchimokuLines> lines(static_cast<std::size_t>(std::max(0, to - from + 1)));
  if (!c.bars) return lines;
  const int f = c.firstData;
  const int lo = std::max({from, f, 0}), hi = std::min(to, c.lastData);
  if (lo > hi) return lines;
  // Each bar's values and those 26 bars on, as IchimokuCalc gives them, by bar.
  std::vector<IchimokuValues> values(static_cast<std::size_t>(hi + kBase + 1));
  IchimokuRange(1, kTurn, kBase, kLong, f, lo, hi + kBase, Values(c.bars->BarHigh), Values(c.bars->BarLow),
                Values(c.bars->BarClose), values);
  for (int i = lo; i <= hi; ++i) {
    const IchimokuValues& now = values[static_cast<std::size_t>(i)];
    const IchimokuValues& ahead = values[static_cast<std::size_t>(i + kBase)];
    IchimokuLines& r = lines[static_cast<std::size_t>(i - from)];
    if (i - (kTurn - 1) >= f) r.turn = now.tenkan;
    if (i - (kBase - 1) >= f) r.base = now.kijun;
    if (r.base > 0 && r.turn > 0) r.lead1 = ahead.span1;
    if (i - (kLong - 1) >= f) r.lead2 = ahead.span2;
  }
  return lines;
}

void DrawIchimoku(const PassContext& c, int lag) {
  if (!c.price || !c.bars) return;
  Picture& p = *c.price;
  Picture::Scope scope(p);
  const LineColors& colours = GrphColors();
  const QColor lead1Colour = c.Line(colours.Ichimoku[1]), lead2Colour = c.Line(colours.Ichimoku[2]);
  const QColor turnColour = c.Line(colours.Ichimoku[4]), baseColour = c.Line(colours.Ichimoku[5]);
  // A cloud colour of its own is a palette entry as it stands, in either overlay pass.
  const int cloudIndex = colours.Ichimoku[0];
  const bool cloudFixed = cloudIndex != 0;
  const QColor cloudColour =
      c.palette ? (*c.palette)[static_cast<std::size_t>(std::clamp(cloudIndex, 0, 15))] : c.fore;
  const int f = c.firstData;

  const int first = c.firstShown - kBase, last = c.LastDrawn();
  // The five rows as the pass registers them: 基準, 転換, 遅行, 先行１, 先行２. The spans
  // are listed where they are drawn, 26 bars ahead.
  ValueCells baseCells(c, 1, 4), turnCells(c, 1, 3), lagCells(c, 1, 2), lead1Cells(c, 1, 1), lead2Cells(c, 1, 0);
  const auto list = [&](ValueCells& cells, int bar, float v) {
    if (cells && v > 0) cells.Set(bar, ValueText(c.display, v));
  };
  const std::vector<IchimokuLines> lines = IchimokuLinesRange(c, first - 1, last);
  IchimokuLines prev = lines.empty() ? IchimokuLines{} : lines.front();
  for (int i = first; i <= last; ++i) {
    const IchimokuLines cur = lines[static_cast<std::size_t>(i - first + 1)];
    list(baseCells, i, cur.base);
    list(turnCells, i, cur.turn);
    list(lead1Cells, i + kBase, cur.lead1);
    list(lead2Cells, i + kBase, cur.lead2);
    const int xSpan = PxX(c.X(i + kBase)), xSpanPrev = PxX(c.X(i + kBase - 1));
    if (i - kBase >= f && prev.lead1 > 0)
      p.drawLine(xSpanPrev, PxY(c.Y(prev.lead1)), xSpan, PxY(c.Y(cur.lead1)), lead1Colour, PenStyle::Dot);
    if (i - kLong >= f && prev.lead2 > 0 && cur.lead2 > 0)
      p.drawLine(xSpanPrev, PxY(c.Y(prev.lead2)), xSpan, PxY(c.Y(cur.lead2)), lead2Colour, PenStyle::Dot);
    if (i - kLong >= f) {
      // A hatch of single pixels every 4 rows, shifted by 2 on every other bar, so the
      // cloud reads as a checkered tint that leaves the bars under it visible.
      const QColor& colour = cloudFixed ? cloudColour : (cur.lead1 > cur.lead2 ? lead1Colour : lead2Colour);
      const int yLower = PxY(c.Y(std::min(cur.lead1, cur.lead2)));
      const int yUpper = PxY(c.Y(std::max(cur.lead1, cur.lead2)));
      int y = yLower + 1;
      y -= ((y % 4) + 4) % 4;
      if (i % 2 == 0) y -= 2;
      // Rows below the picture are passed over in whole steps, keeping the hatch's phase.
      if (y > p.height()) y -= (y - p.height()) / 4 * 4;
      const int end = std::max(yUpper + 1, -1);
      for (; y >= end; y -= 4) p.setPixel(xSpan - 1, y, colour);
    }
    const int x = PxX(c.X(i)), xPrev = PxX(c.X(i - 1));
    if (i >= f + kTurn - 1 && prev.turn > 0)
      p.drawLine(xPrev, PxY(c.Y(prev.turn)), x, PxY(c.Y(cur.turn)), turnColour, PenStyle::Dot);
    if (i >= f + kBase - 1 && prev.base > 0)
      p.drawLine(xPrev, PxY(c.Y(prev.base)), x, PxY(c.Y(cur.base)), baseColour, PenStyle::Solid);
    prev = cur;
  }

  // 遅行: each bar's close lag - 1 bars back. Positions whose bar has no data are left
  // out rather than drawn at price 0.
  const int from = c.firstShown - 1;
  if (last < from) return;
  std::vector<QPoint> points;
  std::vector<bool> valid;
  for (int j = from; j <= last; ++j) {
    const int k = j + lag - 1;
    const float close = k >= f && k <= c.lastData ? c.Close(k) : 0.0f;
    points.emplace_back(PxX(c.X(j)), PxY(c.Y(close)));
    valid.push_back(close > 0);
    list(lagCells, j, close);
  }
  DrawRuns(p, points, valid, c.Line(colours.Ichimoku[3]), PenStyle::Solid);
}

void DrawHeikin(const PassContext& c, int n, std::vector<float>& heikinOpen) {
  if (n < 1 || !c.price || !c.bars) return;
  const std::size_t size = static_cast<std::size_t>(c.bars->size());
  if (heikinOpen.size() < size) heikinOpen.resize(size, 0.0f);
  const int f = c.firstData, last = c.LastDrawn();
  const BarValues open = Values(c.bars->BarOpen), high = Values(c.bars->BarHigh), low = Values(c.bars->BarLow),
                  close = Values(c.bars->BarClose);
  HeikinOpenSeries(n, f, last, open, high, low, close, heikinOpen);
  if (f + n - 1 > last) return;

  // The close k of each bar is the running mean HeikinOpenSeries keeps internally, worked
  // the same way (double sum of single four-price means) so that k and the opens agree.
  const auto four = [&](int i) {
    return static_cast<float>((BarAt(open, i) + BarAt(high, i) + BarAt(low, i) + BarAt(close, i)) / 4.0);
  };
  double sum = 0;
  for (int j = f; j <= f + n - 1; ++j) sum += four(j);

  Picture& p = *c.price;
  Picture::Scope scope(p);
  const int w = c.barWidth;
  bool rising = false;
  const auto openAt = [&heikinOpen](int i) {
    return i >= 0 && static_cast<std::size_t>(i) < heikinOpen.size() ? heikinOpen[static_cast<std::size_t>(i)] : 0.0f;
  };
  ValueCells cells(c, 1);
  for (int i = f + n; i <= last; ++i) {
    sum += static_cast<double>(four(i)) - four(i - n);
    const double k = sum / n;
    const double o = openAt(i);
    const bool shown = i >= c.firstShown - 1;
    // Like its tick, the next bar's open is listed under the next bar.
    if (cells && shown) cells.Set(i + 1, ValueText(c.display, openAt(i + 1)));
    const int x = PxX(c.X(i));
    if (shown) {
      // The next bar's open, in the colour this bar had before it is judged.
      int left = 0, right = 0;
      BodyEdges(w, x + w, left, right);
      const int yNext = PxY(c.Y(openAt(i + 1)));
      p.drawLine(left, yNext, right, yNext, rising ? c.up : c.down);
    }
    if (k > o)
      rising = true;
    else if (k < o)
      rising = false;
    if (!shown) continue;
    const QColor& colour = rising ? c.up : c.down;
    p.drawLine(x, PxY(c.Y(c.High(i))), x, PxY(c.Y(c.Low(i))), colour);
    int left = 0, right = 0;
    BodyEdges(w, x, left, right);
    const int yOpen = PxY(c.Y(o)), yClose = PxY(c.Y(k));
    if (rising && c.hollow) {
      p.fillBox(left, yOpen, right, yClose, c.back);
      p.drawBox(left, yOpen, right, yClose, c.up);
    } else {
      p.fillBox(left, yOpen, right, yClose, colour);
    }
  }
}

bool DrawDekidaka2(const PassContext& c, std::uint32_t /*word: the caller picks the plane*/, int n, double topPrice,
                   int plane, const std::vector<double>& volumes, int bars) {
  if (!c.side || !c.bars || bars < 0) return false;
  // Prices are banded in whole units of 1/10000, so that a band of 0.1 or 0.01 does not
  // drift over thousands of bands; the unit is rounded (0.01 as a single is a hair below).
  constexpr double kScale = 10000.0;
  const long long unit = std::llround(static_cast<double>(PriceUnit(c.display, 1)) * kScale);
  const long long d = unit * n;
  // A template that shows no digit, or a period of 0, leaves no band height.
  if (d <= 0) return false;
  const auto units = [](double price) { return std::llround(price * kScale); };
  const auto bandOf = [d](long long u) {
    long long q = u / d;
    if (u % d != 0 && u < 0) --q;
    return q * d;
  };
  const long long bottom = bandOf(units(c.basePrice));
  const long long top = bandOf(units(topPrice)) + d;  // the start of the highest band

  const int cells = static_cast<int>(volumes.size() / (static_cast<std::size_t>(kBarFigures) * (bars + 1)));
  const VolumeTable table = VolumeTableOf(volumes.data(), kBarFigures, bars + 1, std::min(cells, kBarCells));
  // Only bands that collect a bar are kept: an empty band would be a box of no length at
  // x = -1, outside the picture, and a fine unit over a wide range has millions of them.
  std::map<long long, double> sums;
  for (int i = c.firstShown; i <= c.LastDrawn(); ++i) {
    const long long u = units(c.Close(i));
    if (u < bottom || u >= top + d) continue;
    sums[bandOf(u)] += table.At(0, i, plane);
  }
  double largest = 0;
  for (const auto& [band, sum] : sums) largest = std::max(largest, sum);
  if (largest <= 0) return false;

  Picture& p = *c.side;
  Picture::Scope scope(p);
  const QColor colour = c.Line(6);
  for (const auto& [band, sum] : sums) {
    if (sum <= 0) continue;
    p.drawBox(-1, PxY(c.Y(band / kScale)), PxX(98.0 * sum / largest), PxY(c.Y((band + d) / kScale)), colour);
  }
  return true;
}

}  // namespace zano
