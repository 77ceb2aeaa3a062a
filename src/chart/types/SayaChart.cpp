// サヤ: the contract months' lines, term structure and spread candles.
#include "types/SayaChart.h"

#include <algorithm>
#include <cmath>

namespace zano {

namespace {

// Month j (1-based) is chosen; months past the mask's 32 bits never are.
bool Chosen(std::uint32_t mask, int j) { return j >= 1 && j <= 32 && (mask & (std::uint32_t{1} << (j - 1))) != 0; }

// The months listed at one date, as the lines are drawn from them: how many, the middle
// one, the first last trading day (past it the months roll) and the contracts' keys.
struct Listing {
  std::vector<std::int32_t> keys;
  int n = 0;
  int mid = 0;
  std::int32_t firstEnd = 0;

  explicit Listing(const MonthList& list) : keys(list.keys) {
    n = std::min(static_cast<int>(keys.size()), kBarMonthMax);
    mid = n / 2;
    const std::size_t ends = std::min(list.ends.size(), static_cast<std::size_t>(n));
    if (ends > 0) firstEnd = *std::min_element(list.ends.begin(), list.ends.begin() + static_cast<std::ptrdiff_t>(ends));
  }
  // Month 1 .. n of the listing holding `key`, 0 when none does.
  int MonthOf(std::int32_t key) const {
    for (int k = 1; k <= n; ++k)
      if (keys[static_cast<std::size_t>(k - 1)] == key) return k;
    return 0;
  }
};

struct MonthPen {
  QColor colour;
  PenStyle pen;
};

MonthPen StyleOf(const PassContext& c, const Listing& l, int j) {
  if (j == 1) return {c.up, PenStyle::Solid};
  if (j == l.n) return {c.down, PenStyle::Solid};
  if (j == l.mid && l.mid >= 2) return {c.Line(3), PenStyle::Solid};
  return {c.Line(3), PenStyle::Dot};
}

}  // namespace

std::uint32_t SayaMask(std::uint32_t word, int n) {
  std::uint32_t mask = (word & sayabits::Months) >> sayabits::MonthShift;
  if (n >= 1 && n <= 32) {
    const std::uint32_t last = std::uint32_t{1} << (n - 1);
    mask = (word & sayabits::LastMonth) != 0 ? mask | last : mask & ~last;
  }
  return mask;
}

float SayaClose(const BarSet& bars, int month, int bar) {
  if (month < 1 || month > kBarMonthMax || bar < 0 || bar >= bars.size()) return 0;
  const std::size_t at = static_cast<std::size_t>(month) * static_cast<std::size_t>(bars.size()) + static_cast<std::size_t>(bar);
  return at < bars.BarMonthClose.size() ? bars.BarMonthClose[at] : 0.0f;
}

void DrawSaya(const PassContext& c, std::uint32_t mask, const std::function<MonthList(int date)>& listMonths) {
  if (!c.price || !c.bars || !listMonths) return;
  const BarSet& bars = *c.bars;
  const int start = std::max(c.firstShown - 1, c.firstData);
  const int last = c.LastDrawn();
  if (start >= last) return;
  Picture& p = *c.price;
  Picture::Scope scope(p);
  const int w = c.barWidth;
  const auto y = [&c](float v) { return PxY(c.Y(v)); };

  Listing now(listMonths(c.Date(start)));
  for (int i = start + 1; i <= last; ++i) {
    const int x = PxX(c.X(i));
    if (c.Date(i) > now.firstEnd) {
      // A roll: month j now is the contract that was month k on the bar before, so its
      // line continues from that contract's close; a contract new to the list starts here.
      Listing next(listMonths(c.Date(i)));
      for (int j = 1; j <= next.n; ++j) {
        if (!Chosen(mask, j)) continue;
        const int k = now.MonthOf(next.keys[static_cast<std::size_t>(j - 1)]);
        if (k == 0) continue;
        const float before = SayaClose(bars, k, i - 1), close = SayaClose(bars, j, i);
        if (!(before > 0) || !(close > 0)) continue;
        const MonthPen s = StyleOf(c, next, j);
        p.drawLine(x - w, y(before), x, y(close), s.colour, s.pen);
      }
      now = std::move(next);
      continue;
    }
    for (int j = 1; j <= now.n; ++j) {
      if (!Chosen(mask, j)) continue;
      const float before = SayaClose(bars, j, i - 1), close = SayaClose(bars, j, i);
      if (!(before > 0) || !(close > 0)) continue;
      const MonthPen s = StyleOf(c, now, j);
      p.drawLine(x - w, y(before), x, y(close), s.colour, s.pen);
    }
  }
}

void SayaData(const PassContext& c, std::uint32_t mask, int n, int choice) {
  if (!c.price || !c.bars || n < 1) return;
  const BarSet& bars = *c.bars;
  const int charted = choice == 0 ? 1 : choice == n + 1 ? n : choice;

  std::vector<int> months{1};
  for (int j = 2; j <= n - 1; ++j)
    if (Chosen(mask, j)) months.push_back(j);
  if (n >= 2) months.push_back(n);
  // The charted month sits on the bar's x when it is among the first drawn positions or
  // is the last month; otherwise month 1 does.
  const int inner = static_cast<int>(months.size()) - (n >= 2 ? 1 : 0);
  const int shift = charted <= inner ? charted : charted == n ? inner + 1 : 1;

  Picture& p = *c.price;
  Picture::Scope scope(p);
  QColor colour(0, 0, 0);
  const int first = std::max(c.firstShown, c.firstData + 1);
  for (int i = first; i <= c.LastDrawn(); ++i) {
    const float nearest = SayaClose(bars, 1, i), farthest = SayaClose(bars, n, i);
    if (nearest < farthest)
      colour = c.down;
    else if (nearest > farthest)
      colour = c.up;
    const int x = PxX(c.X(i));
    // A month without a close keeps its position; the line runs on from the last month
    // drawn, so a bar never reaches down to a zero price.
    bool drawn = false;
    int lastX = 0, lastY = 0;
    for (std::size_t q = 0; q < months.size(); ++q) {
      const float v = SayaClose(bars, months[q], i);
      if (!(v > 0)) continue;
      const int px = x - shift + static_cast<int>(q) + 1, py = PxY(c.Y(v));
      if (drawn) p.drawLine(lastX, lastY, px, py, colour);
      drawn = true;
      lastX = px;
      lastY = py;
    }
  }
}

SpreadValues SpreadAt(const BarSet& bars, int bar, std::uint32_t mask, int n) {
  SpreadValues s;
  bool opened = false;
  for (int j = 1; j <= std::min(n, kBarMonthMax); ++j) {
    if (j != 1 && j != n && !Chosen(mask, j)) continue;
    const float v = SayaClose(bars, j, bar);
    if (!(v > 0)) continue;
    if (!opened) {
      s = {v, v, v, v};
      opened = true;
      continue;
    }
    s.high = std::max(s.high, v);
    s.low = std::min(s.low, v);
    s.close = v;
  }
  return s;
}

SpreadValues DrawSayaLine(const PassContext& c, std::uint32_t mask, int n) {
  if (!c.bars) return {};
  const int last = c.LastDrawn();
  if (c.price) {
    Picture& p = *c.price;
    Picture::Scope scope(p);
    QColor colour = c.up;
    for (int i = c.firstShown - 1; i <= last; ++i) {
      const SpreadValues v = SpreadAt(*c.bars, i, mask, n);
      if (!(v.open > 0)) continue;
      if (v.close > v.open)
        colour = c.down;
      else if (v.close < v.open)
        colour = c.up;
      const int x = PxX(c.X(i));
      int left = 0, right = 0;
      BodyEdges(c.barWidth, x, left, right);
      p.drawLine(x, PxY(c.Y(v.high)), x, PxY(c.Y(v.low)), colour);
      const int yOpen = PxY(c.Y(v.open)), yClose = PxY(c.Y(v.close));
      if (v.close > v.open && c.hollow) {
        p.fillBox(left, yOpen, right, yClose, c.back);
        p.drawBox(left, yOpen, right, yClose, c.down);
      } else {
        p.fillBox(left, yOpen, right, yClose, colour);
      }
    }
  }
  return SpreadAt(*c.bars, last, mask, n);
}

}  // namespace zano
