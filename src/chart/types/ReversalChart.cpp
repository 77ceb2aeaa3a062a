// 新値足, 鈎足, 錬行足 and the pentagon chain: the lines of the three reversal charts are
// worked out bar by bar into the window's line table, and their boxes collected first and
// drawn afterwards, so that the side picture can be widened to what its columns need
// before anything is painted on it.
#include "types/ReversalChart.h"

#include "indicators/BarIndicators.h"
#include "panels/DrawPanels.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "style/LineStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace zano {
namespace {

// Box outlines in price-panel or side-picture coordinates, drawn once the pass is known.
struct Box {
  bool side;
  double x1, y1, x2, y2;
  QColor color;
};

struct Boxes {
  std::vector<Box> list;
  double sideReach = 0;  // the side picture's column counter s, in pixels
  bool sideFull = false;

  // Moves the side counter on by one column of w; false once the side picture's widest
  // would be passed (the columns stop there).
  bool NextColumn(int w) {
    if (sideFull || sideReach + w > kSidePictureMaxWidth - 2) {
      sideFull = true;
      return false;
    }
    sideReach += w;
    return true;
  }
};

bool Finite(double v) { return std::isfinite(v); }

int Px(double v, bool isX) {
  const double r = std::round(v);
  return isX ? PassContext::ClipX(r) : PassContext::ClipY(r);
}

void DrawBoxes(const PassContext& c, const Boxes& b, SidePicture& side, bool showSide) {
  const int reach = static_cast<int>(std::min<double>(b.sideReach + 2, kSidePictureMaxWidth));
  side.width = std::clamp(std::max(side.width, reach), 0, kSidePictureMaxWidth);
  // Only widened: the window keeps the picture at least as wide as the panel, and a narrower
  // picture would be made again on every pass.
  if (c.side && showSide && c.side->width() < side.width) c.side->resize(side.width, c.side->height());

  std::optional<Picture::Scope> priceScope, sideScope;
  if (c.price && c.timeAxis) priceScope.emplace(*c.price);
  if (c.side) sideScope.emplace(*c.side);
  for (const Box& x : b.list) {
    Picture* p = x.side ? c.side : (c.timeAxis ? c.price : nullptr);
    if (!p || !Finite(x.x1) || !Finite(x.y1) || !Finite(x.x2) || !Finite(x.y2)) continue;
    p->drawBox(Px(x.x1, true), Px(x.y1, false), Px(x.x2, true), Px(x.y2, false), x.color);
  }
  if (c.side && showSide && side.width > 0)
    c.side->drawLine(side.width - 1, 0, side.width - 1, std::max(0, c.side->height() - 1), c.grid);
}

bool InTable(const ShinneTable& t, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < t.end.size() && static_cast<std::size_t>(i) < t.start.size();
}

bool Shown(const PassContext& c, int i) { return i >= c.firstShown && i <= c.lastShown; }

// Bar i's x for these charts: half a bar right of the bar position.
double BarX(const PassContext& c, int i) { return c.X(i) + c.barWidth / 2.0; }

// The three value rows the pass registers before a reversal chart: the chart's own price,
// 上値 and 下値 of each shown bar, read from the lines once the walk is done (an event
// rewrites the bars back to the one before it). `values` gives a bar's three prices, 0
// for none.
template <class F>
void ReversalCells(const PassContext& c, const ShinneTable& lines, F values) {
  ValueCells own(c, 1, 2), upper(c, 1, 1), lower(c, 1, 0);
  if (!own) return;
  const auto list = [&](ValueCells& cells, int i, float v) {
    if (v != 0) cells.Set(i, ValueText(c.display, v));
  };
  for (int i = std::max(c.firstShown, c.firstData); i <= c.LastDrawn() && InTable(lines, i); ++i) {
    if (!(lines.end[static_cast<std::size_t>(i)] > 0)) continue;
    float v = 0, top = 0, bottom = 0;
    values(i, v, top, bottom);
    if (top <= 0 || bottom <= 0) top = bottom = 0;
    list(own, i, v);
    list(upper, i, top);
    list(lower, i, bottom);
  }
}

LineTable LinesOf(const ShinneTable& t) {
  return {BarValues(t.end.data(), t.end.size()), BarValues(t.start.data(), t.start.size())};
}

void Fill(ShinneTable& t, int from, int to, float end, float start) {
  for (int j = std::max(0, from); j <= to; ++j) {
    if (!InTable(t, j)) break;
    t.end[static_cast<std::size_t>(j)] = end;
    t.start[static_cast<std::size_t>(j)] = start;
  }
}

}  // namespace

void DrawShinne(const PassContext& c, int n, ShinneTable& lines, SidePicture& side, bool showSide) {
  if (!c.bars) return;
  Boxes boxes;
  const int w = c.barWidth;
  bool rising = true, seeded = false;
  int seedBar = 0, eventBar = 0;
  double eventX = 0;
  for (int i = std::max(0, c.firstData); i <= c.LastDrawn() && InTable(lines, i); ++i) {
    const float close = c.Close(i);
    const auto u = static_cast<std::size_t>(i);
    if (!seeded) {
      // The first readable close is where the first line starts, not a line up from 0.
      if (close > 0) {
        seeded = true;
        seedBar = eventBar = i;
        lines.end[u] = lines.start[u] = close;
      }
      continue;
    }
    const float prevEnd = lines.end[u - 1], prevStart = lines.start[u - 1];
    float newEnd = prevEnd, newStart = prevStart;
    if (close > 0) {
      const bool onward = rising ? close > prevEnd : close < prevEnd;
      if (onward) {
        newEnd = close;
        newStart = prevEnd;
      } else {
        // A reversal needs the close beyond n + 1 distinct line values back.
        int left = n;
        for (int l = i - 1; l >= seedBar;) {
          const float v = lines.end[static_cast<std::size_t>(l)];
          if (!(rising ? close < v : close > v)) break;
          if (--left < 0) {
            newEnd = close;
            newStart = prevStart;
            rising = !rising;
            break;
          }
          while (l > seedBar && lines.end[static_cast<std::size_t>(l - 1)] == v) --l;
          --l;
        }
      }
    }
    if (newEnd == prevEnd) {
      lines.end[u] = prevEnd;
      lines.start[u] = prevStart;
      continue;
    }
    const double x = BarX(c, i);
    if (Shown(c, i)) {
      const QColor color = rising ? c.up : c.down;
      boxes.list.push_back({false, eventX, c.Y(newStart), x, c.Y(newEnd), color});
      if (boxes.NextColumn(w))
        boxes.list.push_back({true, boxes.sideReach - w, c.Y(newStart), boxes.sideReach, c.Y(newEnd), color});
    }
    Fill(lines, eventBar + 1, i, newEnd, newStart);
    eventBar = i;
    eventX = x;
  }
  ReversalCells(c, lines, [&](int i, float& v, float& top, float& bottom) {
    v = ShinneCalc(n, i, c.firstData, LinesOf(lines), top, bottom);
  });
  DrawBoxes(c, boxes, side, showSide);
}

void DrawKagi(const PassContext& c, ShinneTable& lines, SidePicture& side, bool showSide) {
  if (!c.bars) return;
  Boxes boxes;
  const int w = c.barWidth;
  bool seeded = false;
  int moveBar = 0;
  int legColor = 0;  // 0 before the first move, 1 rising, 2 falling
  double legX1 = 1, legFrom = 0;
  int last = -1;
  for (int i = std::max(0, c.firstData); i <= c.LastDrawn() && InTable(lines, i); ++i) {
    last = i;
    const float close = c.Close(i);
    const auto u = static_cast<std::size_t>(i);
    if (!seeded) {
      if (close > 0) {
        seeded = true;
        moveBar = i;
        lines.end[u] = lines.start[u] = close;
      }
      continue;
    }
    const float prev = lines.end[u - 1];
    lines.end[u] = prev;
    lines.start[u] = lines.start[u - 1];
    if (!(close > 0)) continue;
    // The thresholds are 1 % of the last value in single precision, as the readout shows them.
    const bool up = close >= prev * 1.01f;
    const bool down = !up && close <= prev * 0.99f;
    if (!up && !down) continue;
    const int color = up ? 1 : 2;
    const QColor qc = up ? c.up : c.down;
    const double x = BarX(c, i);
    if (color != legColor) {
      if (legColor != 0)
        boxes.list.push_back({false, legX1, c.Y(legFrom), x - 1, c.Y(prev), legColor == 1 ? c.up : c.down});
      legX1 = legColor == 0 ? 1 : x + 1;
      legFrom = prev;
      legColor = color;
      boxes.NextColumn(w);
    }
    if (!boxes.sideFull && boxes.sideReach > 0)
      boxes.list.push_back({true, boxes.sideReach - w + 1, c.Y(prev), boxes.sideReach - 1, c.Y(close), qc});
    Fill(lines, moveBar + 1, i, close, prev);
    moveBar = i;
  }
  if (legColor != 0 && last >= 0)
    boxes.list.push_back({false, legX1, c.Y(legFrom), BarX(c, last) - 1, c.Y(lines.end[static_cast<std::size_t>(last)]),
                          legColor == 1 ? c.up : c.down});
  ReversalCells(c, lines,
                [&](int i, float& v, float& top, float& bottom) { v = KagiReverse(i, LinesOf(lines), top, bottom); });
  DrawBoxes(c, boxes, side, showSide);
}

double RenkoBrick(const std::string& display, int n) {
  // Rounded to four decimals (half to even) so that a unit of 0.1 is one tenth exactly.
  const double unit = std::nearbyint(static_cast<double>(PriceUnit(display, 1)) * 10000.0) / 10000.0;
  return unit * n;
}

float RenkoReversal(const ShinneTable& lines, int i, double brick) {
  if (!InTable(lines, i)) return 0.0f;
  const auto u = static_cast<std::size_t>(i);
  const double end = lines.end[u];
  return static_cast<float>(end >= lines.start[u] ? end - 2 * brick : end + 2 * brick);
}

void DrawRenko(const PassContext& c, int n, ShinneTable& lines, SidePicture& side, bool showSide) {
  if (!c.bars) return;
  const double b = RenkoBrick(c.display, n);
  if (!(b > 0) || !Finite(b) || n < 1) return;
  // Bricks are counted in whole price units: a close is first rounded to the unit the
  // price format shows, so a move of exactly k bricks is k bricks at any price, although
  // single floats hold 0.1 steps inexactly (1234.7 is 1234.69995...).
  const double unit = b / n;
  const auto units = [unit](double p) { return static_cast<long long>(std::llround(p / unit)); };
  const long long brick = n;
  Boxes boxes;
  const int w = c.barWidth;
  bool rising = true, seeded = false;
  long long prev = 0, prevStart = 0;
  double eventX = 0;
  for (int i = std::max(0, c.firstData); i <= c.LastDrawn() && InTable(lines, i); ++i) {
    const float close = c.Close(i);
    const auto u = static_cast<std::size_t>(i);
    if (!seeded) {
      if (!(close > 0) || !Finite(close / unit)) continue;
      seeded = true;
      prev = prevStart = units(close);
      if (InTable(lines, i - 1)) lines.end[u - 1] = lines.start[u - 1] = static_cast<float>(prev * unit);
    }
    long long newEnd = prev, newStart = prevStart;
    if (close > 0 && Finite(close / unit)) {
      const long long d = units(close) - prev;
      const long long whole = (d < 0 ? -d : d) / brick * brick;
      if (rising ? d >= brick : d <= -brick) {
        newEnd = prev + (rising ? whole : -whole);
        newStart = prev;
      } else if (rising ? d <= -2 * brick : d >= 2 * brick) {
        rising = !rising;
        newEnd = prev + (rising ? whole : -whole);
        newStart = prev + (rising ? brick : -brick);
      }
    }
    lines.end[u] = static_cast<float>(newEnd * unit);
    lines.start[u] = static_cast<float>(newStart * unit);
    const bool changed = newEnd != prev;
    prev = newEnd;
    prevStart = newStart;
    if (!changed) continue;
    const double x = BarX(c, i);
    if (Shown(c, i)) {
      const QColor color = rising ? c.up : c.down;
      const double from = newStart * unit, to = newEnd * unit;
      boxes.list.push_back({false, eventX, c.Y(from), x, c.Y(to), color});
      const double dir = rising ? b : -b;
      const long long bricks = (newEnd > newStart ? newEnd - newStart : newStart - newEnd) / brick;
      for (long long k = 0; k < bricks && boxes.NextColumn(w); ++k)
        boxes.list.push_back({true, boxes.sideReach - w, c.Y(from + dir * static_cast<double>(k)), boxes.sideReach,
                              c.Y(from + dir * static_cast<double>(k + 1)), color});
    }
    eventX = x;
  }
  // The chart's own row shows the last brick's end; 上値 and 下値 are where the next brick
  // would start: one brick on in the bricks' direction, two against it.
  ReversalCells(c, lines, [&](int i, float& v, float& top, float& bottom) {
    const auto u = static_cast<std::size_t>(i);
    const double end = lines.end[u];
    const bool up = end >= lines.start[u];
    v = static_cast<float>(end);
    top = static_cast<float>(end + (up ? b : 2 * b));
    bottom = static_cast<float>(end - (up ? 2 * b : b));
  });
  DrawBoxes(c, boxes, side, showSide);
}

// ---------------------------------------------------------------------------------------
// The pentagon chain. Positions are pixels: x as the bars, y upwards from the panel's base
// line; a pixel height h is the price base + h x k.

namespace {

const double kC72 = std::cos(1.2566372);
const double kS72 = std::sin(1.2566372);
const double kT72 = std::tan(1.2566372);

struct Pt {
  double x, y;
};
using Pentagon = std::array<Pt, 5>;  // vertices in order round the outline

Pentagon Vertices(bool upright, Pt r, double a) {
  if (upright)
    return {Pt{r.x, r.y}, Pt{r.x + a, r.y}, Pt{r.x + a + a * kC72, r.y + a * kS72}, Pt{r.x + a / 2, r.y + a / 2 * kT72},
            Pt{r.x - a * kC72, r.y + a * kS72}};
  return {Pt{r.x - a, r.y}, Pt{r.x, r.y}, Pt{r.x + a * kC72, r.y - a * kS72}, Pt{r.x - a / 2, r.y - a / 2 * kT72},
          Pt{r.x - a - a * kC72, r.y - a * kS72}};
}

struct Bounds {
  double lo, hi;
};

// The lower and upper boundary at column x; none outside the pentagon.
std::optional<Bounds> BoundsAt(const Pentagon& p, double x) {
  constexpr double kEps = 1e-9;
  std::optional<Bounds> b;
  for (std::size_t e = 0; e < p.size(); ++e) {
    const Pt& s = p[e];
    const Pt& t = p[(e + 1) % p.size()];
    if (x < std::min(s.x, t.x) - kEps || x > std::max(s.x, t.x) + kEps) continue;
    double y1 = s.y, y2 = t.y;
    if (std::abs(t.x - s.x) > kEps) y1 = y2 = s.y + (t.y - s.y) * (x - s.x) / (t.x - s.x);
    const double lo = std::min(y1, y2), hi = std::max(y1, y2);
    if (!b) b = Bounds{lo, hi};
    else b = Bounds{std::min(b->lo, lo), std::max(b->hi, hi)};
  }
  return b;
}

}  // namespace

PentagonMove PentagonExitMove(bool upright, int exit, int condition, double a) {
  const double c = a * kC72, s = a * kS72, h = a / 2 * kT72;
  if (upright) {
    switch (exit) {
      case kExitRight: return condition == 0 ? PentagonMove{a / 2 + a + c, h + s} : PentagonMove{2 * a + c, s};
      case kExitUp: return condition == 0 ? PentagonMove{a / 2 + a + c, h + s} : PentagonMove{a / 2 - c, h + s};
      default:
        return condition == 0 ? PentagonMove{-c, s} : condition == 1 ? PentagonMove{2 * a + c, s} : PentagonMove{a, 0};
    }
  }
  switch (exit) {
    case kExitRight: return condition == 0 ? PentagonMove{c, -s} : PentagonMove{-a / 2 + c, -(s + h)};
    case kExitDown: return condition == 0 ? PentagonMove{-a / 2 + c, -(s + h)} : PentagonMove{-1.5 * a - c, -(h + s)};
    default:
      return condition == 0 ? PentagonMove{-2 * a - c, -s} : condition == 1 ? PentagonMove{c, -s} : PentagonMove{-a, 0};
  }
}

void DrawPentagon(const PassContext& c, int n, double top, int anchor) {
  if (!c.bars || !c.price || n < 1 || c.barWidth <= 0) return;
  if (anchor < c.firstData || anchor > c.lastData) return;
  const double k = (top - c.basePrice) / (c.price->height() - CellHeight);
  if (!(k > 0) || !Finite(k)) return;
  const double a = static_cast<double>(c.barWidth) * (n - 1);
  const double w = c.barWidth;
  Pt ref{c.X(anchor), (c.Low(anchor) - c.basePrice) / k};
  if (!Finite(ref.x) || !Finite(ref.y)) return;

  const QColor edge = c.Line(GrphColors().Rci[1]);
  const QColor diagonal(128, 128, 128);
  Picture::Scope scope(*c.price);
  auto point = [&](const Pt& p) { return QPoint(Px(p.x, true), Px(c.baseY - p.y, false)); };

  int start = anchor;
  for (int j = 0; j < 500; ++j) {
    const bool upright = j % 2 == 0;
    const Pentagon pg = Vertices(upright, ref, a);
    for (std::size_t v = 0; v < 5; ++v) {
      const QPoint p1 = point(pg[v]), p2 = point(pg[(v + 2) % 5]);
      c.price->drawLine(p1.x(), p1.y(), p2.x(), p2.y(), diagonal, PenStyle::Dot);
    }
    const std::array<QPoint, 6> outline{point(pg[0]), point(pg[1]), point(pg[2]), point(pg[3]), point(pg[4]), point(pg[0])};
    c.price->drawPolyline(outline.data(), static_cast<int>(outline.size()), edge);

    // Boundary prices at bar i's column.
    auto at = [&](int i) -> std::optional<Bounds> {
      const auto b = BoundsAt(pg, c.X(i));
      if (!b) return std::nullopt;
      return Bounds{c.basePrice + b->lo * k, c.basePrice + b->hi * k};
    };
    auto falls = [&](int i, bool upper) {
      const auto p = at(i - 1), here = at(i), q = at(i + 1);
      const double v = upper ? here->hi : here->lo;
      return (p && v < (upper ? p->hi : p->lo)) || (q && v > (upper ? q->hi : q->lo));
    };
    auto rises = [&](int i, bool upper) {
      const auto p = at(i - 1), here = at(i), q = at(i + 1);
      const double v = upper ? here->hi : here->lo;
      return (p && v > (upper ? p->hi : p->lo)) || (q && v < (upper ? q->hi : q->lo));
    };
    // The last column the pentagon covers.
    auto lastColumn = [&]() -> std::optional<Bounds> {
      double right = pg[0].x;
      for (const Pt& p : pg) right = std::max(right, p.x);
      const int bar = static_cast<int>(std::floor((right - c.originX) / w + 1e-9)) + c.firstShown - 1;
      return at(bar);
    };

    bool ended = false, exited = false;
    for (int i = start; i <= start + 2 * n; ++i) {
      const float high = c.High(i), low = c.Low(i);
      if (high == 0) {
        ended = true;
        break;
      }
      const auto b = at(i);
      int exit = -1, condition = 0;
      if (!b) {
        exit = kExitRight;
        const auto last = lastColumn();
        condition = last && (upright ? high > last->hi : low < last->lo) ? 0 : 1;
      } else if (upright ? high > b->hi : low < b->lo) {
        exit = upright ? kExitUp : kExitDown;
        if (upright) condition = falls(i, true) ? 0 : 1;
        else condition = rises(i, false) ? 0 : 1;
      } else if (upright ? low < b->lo : high > b->hi) {
        exit = upright ? kExitDown : kExitUp;
        if (upright) condition = falls(i, false) ? 0 : rises(i, false) ? 1 : 2;
        else condition = rises(i, true) ? 0 : falls(i, true) ? 1 : 2;
      }
      if (exit < 0) continue;
      const PentagonMove m = PentagonExitMove(upright, exit, condition, a);
      ref.x += m.dx;
      ref.y += m.dy;
      start = i + 1;
      exited = true;
      break;
    }
    if (ended) break;
    if (!exited) start += 2 * n + 1;
  }
}

}  // namespace zano
