// The position's levels from its cost row, and their bands, lines and texts.
#include "panels/PositionLines.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "frame/DrawFrame.h"
#include "redraw/GrphDraw.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace zano {

using namespace literals;

namespace {

std::int64_t WholeYen(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

}  // namespace

PositionLevels PositionLevelsOf(const ChartState& s) {
  return PositionLevelsOf(s, [](const CostInput& in) { return TradeCostCalc(in); });
}

PositionLevels PositionLevelsOf(const ChartState& s, const PositionCost& cost) {
  PositionLevels p;
  const PositionRecord& pos = s.position;
  if (pos.empty() || pos.code != s.code || !s.rec.DomesticFutures() || pos.date <= 0 || !s.hasCost) return p;
  const double m = s.cost.marginBase + static_cast<double>(s.cost.marginRise) * MarginBands(s.cost, pos.price);
  const double w = s.cost.multiplier;
  const double u = PriceUnit(ApplyingDisplay(s), 1);
  // Without a margin or a multiplier the levels would be divided by zero.
  if (!(m > 0) || !(w > 0) || !(u > 0)) return p;

  CostInput in;
  in.folder = pos.folder;
  in.account = pos.account;
  in.accountKind = pos.accountKind;
  in.option = pos.option;
  in.code = pos.code;
  in.open = pos.date;
  in.month = pos.month;
  // A closed position is priced as the opening it was: its costs to open and close, not
  // the remainder a stored net would leave.
  in.kind = pos.kind == 3 ? 1 : pos.kind == 4 ? 2 : pos.kind;
  in.units = 1;
  in.a = in.b = pos.price;
  in.selector = pos.selector;
  in.date = pos.date;
  const CostOutput opened = cost(in);
  in.date = TradeDayNext(false, s.date);
  const CostOutput next = cost(in);
  const auto costs = [](const CostOutput& o) { return static_cast<double>(o.commission + o.transTax + o.consTax); };
  const double amount = static_cast<double>(opened.net);

  p.kind = pos.kind;
  p.date = pos.date;
  p.price = pos.price;
  p.d[1] = u + std::trunc(m * 0.5) / w;
  p.d[2] = m / w;
  p.d[3] = std::trunc(costs(opened) / w / u + 0.99) * u;
  p.d[4] = std::trunc(costs(next) / w / u + 0.99) * u;
  p.d[5] = std::trunc(m * 0.5) / w;
  p.a[1] = WholeYen(amount - p.d[1] * w);
  p.a[2] = WholeYen(amount - p.d[2] * w);
  p.a[3] = WholeYen(amount + p.d[3] * w);
  p.a[4] = WholeYen(amount + p.d[4] * w);
  p.a[5] = WholeYen(amount + p.d[5] * w);
  p.shown = true;
  return p;
}

void WidenForPosition(const PositionLevels& p, float& high, float& low) {
  if (!p.shown) return;
  const double top = p.sell() ? p.price + p.d[2] : p.price + p.d[5];
  const double bottom = p.sell() ? p.price - p.d[5] : p.price - p.d[2];
  high = std::max(high, static_cast<float>(top));
  if (bottom > 0) low = std::min(low, static_cast<float>(bottom));
}

namespace {

// The font of the position's texts on the price panel.
void TextFont(Picture& g) {
  QFont font = QFont();
  font.setPointSizeF(9);
  g.setFont(font);
}

// The bar the position starts at: its opening bar in view, else the bar before the view;
// and whether it opened in view.
int StartBar(const PassContext& c, const PositionLevels& p, bool& openedInView) {
  openedInView = p.date >= c.Date(c.firstShown);
  int start = c.firstShown - 1;
  if (openedInView) {
    start = c.firstShown;
    while (start <= c.LastDrawn() && c.Date(start) < p.date) ++start;
  }
  return start;
}

// Where a text stands by its line: its bottom on the line, its middle, or its top under it.
enum class Side { Above, Middle, Below };

// The room kept between two texts, and between a line's end and its text.
constexpr int kGap = 4;

}  // namespace

PositionLayout PositionLayoutOf(const PassContext& c, const PositionLevels& p, int areaRight) {
  PositionLayout out;
  if (!p.shown || !c.price || !c.cells) return out;
  Picture& g = *c.price;
  const Picture& g0 = c.cells->picture();
  const int right = g.width(), height = g.height();
  const int panelLeft = 7 * CellWidth, panelTop = 3 * CellHeight;
  TextFont(g);
  const int high = g.textHeight();
  const auto y = [&](double price) { return PassContext::ClipY(c.Y(price)); };

  const double P = p.price;
  const double dir = p.sell() ? 1 : -1;  // the side of the losses
  const std::array<double, 6>& d = p.d;
  struct Want {
    std::string text;
    double price;
    Side side;
    int colour;  // of its price label: 3 loss, 4 entry, 5 profit
  };
  std::vector<Want> wants;
  const auto amount = [](std::int64_t a, const char* what) {
    return LeftTrim(ScreenDouble("####,###,##0", static_cast<double>(a))) + utf8ToCp932(what);
  };
  // The texts in the order they keep their places: the money of the losses and of the
  // profits first, the day trade's after them, the entry's (whose price the label at the
  // right shows in its own colour) last.
  if (p.kind >= 1 && p.kind <= 4) {
    const bool sell = p.sell();
    wants.push_back({amount(p.a[1], "円(追証発生)"), P + dir * d[1], sell ? Side::Above : Side::Below, 3});
    wants.push_back({amount(p.a[2], "円(初回限界)"), P + dir * d[2], sell ? Side::Below : Side::Above, 3});
    wants.push_back({amount(p.a[4], "円(通常利益)"), P - dir * d[4], sell ? Side::Below : Side::Above, 5});
    wants.push_back({amount(p.a[5], "円(50％利益)"), P - dir * d[5], sell ? Side::Above : Side::Below, 5});
    if (d[3] != d[4]) wants.push_back({amount(p.a[3], "円(日計利益)"), P - dir * d[3], Side::Middle, 5});
  }
  const std::string word = p.sell() ? "売建"_sj : (p.kind == 2 || p.kind == 4) ? "買建"_sj : std::string();
  wants.push_back({"(" + word + "値段)"_sj, P, Side::Middle, 4});

  // Each text at its line's side, as far right as the texts placed before leave it room:
  // one that meets another moves left of it, along its own line; one with no room left
  // in the panel is left out (its level's price still stands at the right).
  for (const Want& w : wants) {
    PositionLayout::Text t;
    t.text = w.text;
    t.lineY = y(w.price);
    const int width = g.textWidth(t.text);
    const auto inside = [&](int top) { return std::max(0, std::min(top, height - high)); };
    int top = inside(w.side == Side::Above ? t.lineY - high : w.side == Side::Middle ? t.lineY - high / 2 : t.lineY + 1);
    int end = right - 2;  // one past the text's last pixel
    const auto clear = [&](const QRect& box) {
      return std::none_of(out.texts.begin(), out.texts.end(), [&](const PositionLayout::Text& o) {
        return o.shown && o.box.adjusted(-kGap, 0, kGap, 0).intersects(box);
      });
    };
    // A text at its line's end may stand just above or just below the line instead, at
    // the panel's right, before it moves left.
    if (w.side == Side::Middle && !clear(QRect(end - width, top, width, high)))
      for (const int other : {inside(t.lineY - high), inside(t.lineY + 1)})
        if (clear(QRect(end - width, other, width, high))) {
          top = other;
          break;
        }
    for (bool moved = true; moved;) {
      moved = false;
      const QRect box(end - width, top, width, high);
      for (const PositionLayout::Text& o : out.texts)
        if (o.shown && o.box.adjusted(-kGap, 0, kGap, 0).intersects(box)) {
          end = o.box.left() - kGap;
          moved = true;
        }
    }
    t.box = QRect(end - width, top, width, high);
    t.shown = t.box.left() >= 0;
    out.texts.push_back(t);
  }

  // The prices at the right of the panel, each as near its line as the others leave it,
  // none over another, all inside the area.
  const int labelHigh = NarrowTextHeight(g0);
  std::vector<PositionLayout::Label> labels;
  for (const Want& w : wants) {
    PositionLayout::Label l;
    l.text = LeftTrim(ScreenSingle(c.display, static_cast<float>(w.price)));
    l.colour = w.colour;
    const int width = NarrowTextWidth(l.text, g0);
    l.box = QRect(std::max(0, std::min(panelLeft + right + 2, areaRight - width)), panelTop + y(w.price) - labelHigh / 2,
                  width, labelHigh);
    labels.push_back(l);
  }
  std::stable_sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
  // Beside the price panel, as far above and below it as the scale's labels stand.
  const int highest = panelTop - labelHigh / 2;
  const int lowest = panelTop + height - 1 + labelHigh / 2;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    int top = std::max(highest, labels[i].box.top());
    if (i > 0) top = std::max(top, labels[i - 1].box.bottom() + 1);
    labels[i].box.moveTop(top);
  }
  for (std::size_t i = labels.size(); i-- > 0;) {
    int bottom = labels[i].box.bottom();
    if (bottom > lowest) bottom = lowest;
    if (i + 1 < labels.size()) bottom = std::min(bottom, labels[i + 1].box.top() - 1);
    labels[i].box.moveBottom(bottom);
  }
  for (PositionLayout::Label& l : labels) l.shown = l.box.top() >= highest;
  out.labels = std::move(labels);
  return out;
}

void DrawPositionLines(const PassContext& c, const PositionLevels& p, const PositionLayout& layout) {
  if (!p.shown || !c.price || !c.cells) return;
  Picture& g = *c.price;
  const int w = c.barWidth;
  bool openedInView = false;
  const int start = StartBar(c, p, openedInView);
  const int xs = PassContext::ClipX(c.X(start) + w / 2.0);
  const int right = g.width();

  const bool dark = c.back.red() < 160;
  const QColor loss = dark ? QColor(192, 64, 64) : QColor(255, 224, 224);
  const QColor profit = dark ? QColor(64, 64, 192) : QColor(224, 224, 255);
  const QColor sellDay = dark ? QColor(64, 64, 192) : QColor(192, 192, 255);
  const QColor buyDay(128, 128, 255);
  const QColor entry(128, 128, 128);

  const auto y = [&](double price) { return PassContext::ClipY(c.Y(price)); };
  const auto band = [&](double a, double b, const QColor& colour) {
    g.fillBox(xs - w, std::min(y(a), y(b)), right, std::max(y(a), y(b)), colour);
  };
  // A line that stops short of the first text standing on its row.
  const auto lineTo = [&](double price, const QColor& colour) {
    const int at = y(price);
    int end = right - 1;
    for (const PositionLayout::Text& t : layout.texts)
      if (t.shown && t.box.top() <= at && t.box.bottom() >= at && t.box.right() > xs - w)
        end = std::min(end, t.box.left() - kGap);
    if (end > xs - w) g.drawLine(xs - w, at, end, at, colour);
  };

  const double P = p.price;
  const double dir = p.sell() ? 1 : -1;
  const std::array<double, 6>& d = p.d;
  if (p.kind >= 1 && p.kind <= 4) {
    band(P + dir * d[1], P + dir * d[2], loss);
    if (d[3] != d[4]) {
      if (openedInView) g.fillBox(xs - w, std::min(y(P - dir * d[4]), y(P - dir * d[3])), xs,
                                  std::max(y(P - dir * d[4]), y(P - dir * d[3])), profit);
      lineTo(P - dir * d[3], p.sell() ? sellDay : buyDay);
    }
    band(P - dir * d[4], P - dir * d[5], profit);
  }
  lineTo(P, entry);
}

void DrawPositionTexts(const PassContext& c, const PositionLayout& layout, int listColorBase,
                       const std::vector<QRect>& scaleLabels) {
  if (!c.price || !c.cells) return;
  Picture& g = *c.price;
  Picture& g0 = c.cells->picture();
  TextFont(g);
  g.setForeColor(c.fore);
  for (const PositionLayout::Text& t : layout.texts) {
    if (!t.shown) continue;
    g.currentX = t.box.left();
    g.currentY = t.box.top();
    g.drawText(t.text);
  }
  for (const PositionLayout::Label& l : layout.labels) {
    if (!l.shown) continue;
    // A scale label the price would half cover goes whole: the left scale still reads it.
    for (const QRect& r : scaleLabels)
      if (r.intersects(l.box)) g0.fillBox(r.left(), r.top(), r.right(), r.bottom(), c.back);
  }
  for (const PositionLayout::Label& l : layout.labels)
    if (l.shown) DrawNarrowText(l.box.top(), l.box.left(), 1, listColorBase + l.colour, 0, l.text, g0);
}

void DrawPositionLines(const PassContext& c, const PositionLevels& p, int listColorBase) {
  if (!p.shown || !c.price || !c.cells) return;
  const PositionLayout layout = PositionLayoutOf(c, p, c.cells->picture().width() - kAreaMark);
  DrawPositionLines(c, p, layout);
  DrawPositionTexts(c, layout, listColorBase, {});
}

}  // namespace zano
