// The position analysis graph: the bars of a position list and its key.
#include "analysis/ProcGOODGRPH.h"

#include "Cp932.h"
#include "Picture.h"
#include "analysis/ProcGOODLIST.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zano {

using namespace literals;

namespace {

// Amounts are products of prices, units and multipliers read from files: one beyond any
// yen figure is held at the bound, so that no conversion or sum of ten overflows.
std::int64_t Nearest(double x) {
  constexpr double kBound = 1e15;
  // std::clamp would let a NaN through, and converting one to an integer is undefined.
  if (std::isnan(x)) return 0;
  return static_cast<std::int64_t>(std::nearbyint(std::clamp(x, -kBound, kBound)));
}

// Both ends count: Sum(s, 0, 9) takes in the whole bar.
std::int64_t Sum(const GrphSegments& s, int from, int to) {
  std::int64_t v = 0;
  for (int k = from; k <= to; ++k) v += s[static_cast<std::size_t>(k)];
  return v;
}

std::string LeftTrim(std::string s) {
  // A text of blanks alone becomes empty, as find_first_not_of then gives npos and erase takes
  // everything.
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

}  // namespace

// Segments 0 and 9 fall to the default and get the background colour, so they take up room in a
// bar without being seen.
QColor GrphSegmentColor(int k, const QColor& back) {
  switch (k) {
    case 1:
      return {255, 128, 255};
    case 2:
      return {255, 192, 255};
    case 3:
      return {255, 128, 255};
    case 4:
      return {255, 0, 255};
    case 5:
      return {0, 224, 224};
    case 6:
      return {0, 255, 255};
    case 7:
      return {192, 255, 255};
    case 8:
      return {0, 255, 255};
    default:
      return back;
  }
}

std::array<std::string, 4> GrphHeadings() { return {"[ｺｰﾄﾞ]商品名"_sj, "限月"_sj, "　枚数"_sj, "　　　　差額"_sj}; }

// Turns one position into bar amounts. The segments hold sizes from 0 up, while `pl` carries the
// sign: a short opened at 100 and now at 110, with multiplier 10 and 2 units, gives pl = -200 and
// a realised loss of 200.
GrphSegments GrphBar(const PosRow& row, const GrphExtremes& x, const GrphOptions& options, std::int64_t& pl) {
  GrphSegments s{};
  const double p0 = row.openPrice, p1 = row.price;
  const double u = row.multiplier;
  // With check[4] on, the bar and `pl` are for a single unit. The 差額 text made in DataRead still
  // counts all units.
  const double n = options.check[4] ? 1.0 : static_cast<double>(row.units);
  const bool shortSide = row.kind == 1 || row.kind == 3;
  const double d = shortSide ? p0 - p1 : p1 - p0;
  pl = Nearest(d * u * n);
  if (d > 0) {
    s[kSegRealProfit] = Nearest(d * u * n);
  } else {
    s[kSegRealLoss] = Nearest(-d * u * n);
  }
  // Judged from the rounded amount, so a gain that rounds to 0 yen, or one with a multiplier of 0,
  // is not taken as a profit.
  const bool profit = s[kSegRealProfit] >= 1;
  const double rp = profit ? p1 : p0;  // where further profit is counted from
  // Further moves start where the realised bar ends, so the two never overlap. A long from 100 to
  // 110 has rp = 110 and rl = 100: a held high of 130 adds 20 points of profit and a held low of
  // 95 adds 5 of loss.
  const double rl = profit ? p0 : p1;  // where further loss is counted from
  // An amount from a price move, 0 when one of the prices it is taken from was not seen.
  auto amount = [&](double a, double b) -> std::int64_t {
    // Price 0 is the scan's mark for "no price seen". Taken as a price, it would give a move as
    // large as the other price.
    if (a == 0 || b == 0) return 0;
    const double v = a - b;
    return v > 0 ? Nearest(v * u * n) : 0;
  };
  const auto& c = options.check;
  if (shortSide) {
    if (c[0]) s[kSegHoldProfit] = amount(rp, x.holdLow);
    if (c[1]) s[kSegHoldLoss] = amount(x.holdHigh, rl);
  } else {
    if (c[0]) s[kSegHoldProfit] = amount(x.holdHigh, rp);
    if (c[1]) s[kSegHoldLoss] = amount(rl, x.holdLow);
  }
  // An open position has no closing date, so its amounts after the close stay 0.
  if (row.close > 0) {
    if (shortSide) {
      if (c[2]) {
        if (c[0])
          s[kSegAfterProfit] = amount(x.holdLow, x.afterLow);
        else
          s[profit ? kSegAfterProfit : kSegHoldProfit] = amount(rp, x.afterLow);
      }
      if (c[3]) s[kSegAfterLoss] = c[1] ? amount(x.afterHigh, x.holdHigh) : amount(x.afterHigh, rl);
    } else {
      // With the held part shown, just the move beyond it counts: a held high of 120 and a later
      // high of 125 give 5 points. With it off, the move is counted from rp.
      if (c[2]) s[kSegAfterProfit] = c[0] ? amount(x.afterHigh, x.holdHigh) : amount(x.afterHigh, rp);
      if (c[3]) s[kSegAfterLoss] = c[1] ? amount(x.holdLow, x.afterLow) : amount(rl, x.afterLow);
    }
  }
  return s;
}

void GrphScale(std::vector<GrphRow>& rows, const GrphOptions& options, int width) {
  if (options.amount) {
    if (!options.check[5]) {
      std::int64_t most = 0;
      for (const GrphRow& r : rows) most = std::max(most, Sum(r.seg, 1, 4));
      // Pad and segments 1 to 4 now come to the same total in each row: sums of 300 and 100 get
      // pads of 0 and 200.
      for (GrphRow& r : rows) r.seg[kSegAlign] = most - Sum(r.seg, 1, 4);
    }
    std::int64_t widest = 0;
    // The pads must be set by now, since they are part of the width a row needs.
    for (const GrphRow& r : rows) widest = std::max(widest, Sum(r.seg, 0, 9));
    // One scale for all rows keeps their bars comparable: at width 400 and a widest row of 2000 it
    // is 0.2, and 500 yen take 100 pixels. Where no row has an amount, 0 avoids the division.
    const double scale = widest < 1 ? 0.0 : static_cast<double>(width) / static_cast<double>(widest);
    for (GrphRow& r : rows) r.scale = scale;
  } else {
    for (GrphRow& r : rows) {
      // Here each row is stretched to the full width by itself, so a pad would only take room from
      // its amounts. Segments of 300 and 100 at width 400 get 300 and 100 pixels.
      r.seg[kSegAlign] = 0;
      const std::int64_t sum = Sum(r.seg, 0, 9);
      r.scale = sum < 1 ? 0.0 : static_cast<double>(width) / static_cast<double>(sum);
    }
  }
}

void GrphDraw(const std::vector<GrphRow>& rows, int width, Picture& picture) {
  // The picture is kept at 1 by 1 or more, even for an empty list.
  picture.resize(std::max(1, width), std::max(1, kGrphRowHeight * static_cast<int>(rows.size())));
  picture.clear();
  const QColor back = picture.backColor();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const GrphRow& row = rows[r];
    const int top = kGrphRowHeight * static_cast<int>(r);
    // The right edge of segment k, taken from the running sum and not from rounded widths, so
    // neighbours meet without gaps. Amounts of 3 and 4 at scale 0.5 end at 1 and 3.
    auto at = [&](int k) { return static_cast<int>(std::floor(static_cast<double>(Sum(row.seg, 0, k)) * row.scale)); };
    for (int k = 0; k < 10; ++k) {
      if (row.seg[static_cast<std::size_t>(k)] <= 0) continue;
      const int x1 = k == 0 ? 0 : at(k - 1), x2 = at(k);
      // The box stops at x2 - 1 because the next segment starts at x2. A segment too small to
      // reach the next pixel is not drawn.
      if (x2 > x1) picture.fillBox(x1, top, x2 - 1, top + kGrphRowHeight - 2, GrphSegmentColor(k, back));
    }
    // The amount from its segment's edge, moved left as far as it must to stand whole
    // inside the picture: a loss whose bar fills the width starts at its right end.
    const std::string amount = LeftTrim(ScreenDouble("####,###,##0", static_cast<double>(row.pl)));
    const int from = row.pl < 0 ? at(3) : at(4);
    // The outer max comes last, so a text wider than the picture starts at 0 and is cut at its
    // right end.
    picture.currentX = std::max(0, std::min(from, picture.width() - picture.textWidth(amount)));
    picture.currentY = top;
    picture.drawText(amount);
  }
}

ProcGOODGRPH::ProcGOODGRPH(PosList list_) : list(std::move(list_)) {
  // `current` counts from 1, and 0 stands for an empty list.
  current = list.count() > 0 ? std::clamp(list.current, 1, list.count()) : 0;
}

void ProcGOODGRPH::DataRead(int width) {
  // Cleared before the early return, so a list with nothing to show leaves no rows of an earlier
  // reading.
  rows.clear();
  if (list.count() == 0 || list.rows[0].kind < 1) return;
  for (const PosRow& p : list.rows) {
    // Stopping here, and not skipping the row, keeps rows[i] the bar of list.rows[i].
    if (p.kind <= 0) break;
    // A closed position is scanned around its closing date, an open one around the list's date.
    const PosScan scan = PosPriceScan(p, p.closed() ? p.close : list.date);
    const GrphExtremes x{scan.holdHigh.price, scan.holdLow.price, scan.afterHigh.price, scan.afterLow.price};
    GrphRow r;
    r.seg = GrphBar(p, x, options, r.pl);
    const double d = p.kind == 1 || p.kind == 3 ? p.openPrice - p.price : p.price - p.openPrice;
    const std::int64_t total = Nearest(d * p.multiplier * static_cast<double>(p.units));
    // The month is shown as yymm: 20240500 / 100 % 10000 = 2405.
    r.texts = {"[" + p.code + "]" + PosProductName(p.code), FormatLong("0000", (p.month / 100) % 10000),
               ScreenDouble("#####0", static_cast<double>(p.units)),
               ScreenDouble("####,###,##0", static_cast<double>(total))};
    rows.push_back(std::move(r));
  }
  // This needs all rows at once, as the common scale and the pads depend on the largest of them.
  GrphScale(rows, options, width);
}

void ProcGOODGRPH::GoodGrphKey(int code) {
  if (code != '.' || list.count() < 1) return;
  // The table is opened with a copy, so setting its first position leaves this window's list as it
  // was.
  PosList open = list;
  open.current = std::clamp(current, 1, list.count());
  GoodListShow(open);
}

}  // namespace zano
