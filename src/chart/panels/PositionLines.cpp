// The position's levels from its cost row, and their bands, lines and texts.
#include "panels/PositionLines.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "redraw/GrphDraw.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <QFont>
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

void DrawPositionLines(const PassContext& c, const PositionLevels& p, int listColorBase) {
  if (!p.shown || !c.price || !c.cells) return;
  Picture& g = *c.price;
  Picture& g0 = c.cells->picture();
  const int w = c.barWidth;
  const int panelLeft = 7 * CellWidth, panelTop = 3 * CellHeight;

  // The bar the position starts at: its opening bar in view, else the bar before the view.
  const int firstDate = c.Date(c.firstShown);
  const bool openedInView = p.date >= firstDate;
  int start = c.firstShown - 1;
  if (openedInView) {
    start = c.firstShown;
    while (start <= c.LastDrawn() && c.Date(start) < p.date) ++start;
  }
  const int xs = PassContext::ClipX(c.X(start) + w / 2.0);
  const int right = g.width();

  const bool dark = c.back.red() < 160;
  const QColor loss = dark ? QColor(192, 64, 64) : QColor(255, 224, 224);
  const QColor profit = dark ? QColor(64, 64, 192) : QColor(224, 224, 255);
  const QColor sellDay = dark ? QColor(64, 64, 192) : QColor(192, 192, 255);
  const QColor buyDay(128, 128, 255);
  const QColor entry(128, 128, 128);

  QFont font = QFont();
  font.setPointSizeF(9);
  g.setFont(font);
  const auto y = [&](double price) { return PassContext::ClipY(c.Y(price)); };
  const auto text = [&](std::int64_t amount, const char* what, int top) {
    g.setForeColor(c.fore);
    g.currentX = right - 144;
    g.currentY = top;
    g.drawText(ScreenDouble("####,###,##0", static_cast<double>(amount)) + utf8ToCp932(what));
  };
  const auto priceLabel = [&](double price, int colour) {
    DrawNarrowText(panelTop + y(price) - 6, panelLeft + right, 1, listColorBase + colour, 0,
                   ScreenSingle(c.display, static_cast<float>(price)), g0);
  };
  const auto band = [&](double a, double b, const QColor& colour) {
    g.fillBox(xs - w, std::min(y(a), y(b)), right, std::max(y(a), y(b)), colour);
  };
  // A line that stops short of its text: n bytes of text, six pixels each.
  const auto lineTo = [&](double price, const std::string& label, const QColor& colour) {
    const int n = ByteLen(LeftTrim(label));
    g.drawLine(xs - w, y(price), right - (n * 6 + 6), y(price), colour);
  };

  const double P = p.price;
  const double dir = p.sell() ? 1 : -1;  // the side of the losses
  const std::array<double, 6>& d = p.d;
  const std::string dayText = ScreenDouble("####,###,##0", static_cast<double>(p.a[3])) + "円(日計利益)"_sj;
  if (p.kind >= 1 && p.kind <= 4) {
    band(P + dir * d[1], P + dir * d[2], loss);
    if (p.sell()) {
      text(p.a[1], "円(追証発生)", y(P + d[1]) - 12);
      text(p.a[2], "円(初回限界)", y(P + d[2]));
    } else {
      text(p.a[1], "円(追証発生)", y(P - d[1]));
      text(p.a[2], "円(初回限界)", y(P - d[2]) - 12);
    }
    priceLabel(P + dir * d[1], 3);
    priceLabel(P + dir * d[2], 3);
    if (d[3] != d[4]) {
      if (openedInView) g.fillBox(xs - w, std::min(y(P - dir * d[4]), y(P - dir * d[3])), xs,
                                  std::max(y(P - dir * d[4]), y(P - dir * d[3])), profit);
      lineTo(P - dir * d[3], dayText, p.sell() ? sellDay : buyDay);
      text(p.a[3], "円(日計利益)", y(P - dir * d[3]) - 6);
      priceLabel(P - dir * d[3], 5);
    }
    band(P - dir * d[4], P - dir * d[5], profit);
    if (p.sell()) {
      text(p.a[4], "円(通常利益)", y(P - d[4]));
      text(p.a[5], "円(50％利益)", y(P - d[5]) - 12);
    } else {
      text(p.a[4], "円(通常利益)", y(P + d[4]) - 12);
      text(p.a[5], "円(50％利益)", y(P + d[5]));
    }
    priceLabel(P - dir * d[4], 5);
    priceLabel(P - dir * d[5], 5);
  }

  // The entry line, for every kind.
  const std::string word = p.sell() ? "売建"_sj : (p.kind == 2 || p.kind == 4) ? "買建"_sj : std::string();
  const std::string entryText = std::string(14, ' ') + "(" + word + "値段)"_sj;
  lineTo(P, entryText, entry);
  g.setForeColor(c.fore);
  g.currentX = right - 144;
  g.currentY = y(P) - 6;
  g.drawText(entryText);
  priceLabel(P, 4);
}

}  // namespace zano
