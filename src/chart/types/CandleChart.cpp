// Candlesticks, bars with ticks, price lines and the candle pattern marks of the price
// panel.
#include "types/CandleChart.h"

#include "Cp932.h"
#include "screen/CellScreen.h"
#include "style/LineStyle.h"

#include <QPoint>
#include <array>
#include <cmath>

namespace zano {

using namespace literals;

namespace {

double Top(const PassContext& c, int i) { return c.Close(i) > c.Open(i) ? c.Close(i) : c.Open(i); }
double Bottom(const PassContext& c, int i) { return c.Close(i) > c.Open(i) ? c.Open(i) : c.Close(i); }
bool Rising(const PassContext& c, int i) { return c.Close(i) > c.Open(i); }
bool Falling(const PassContext& c, int i) { return c.Close(i) < c.Open(i); }

// The pattern names are written at the panel's text size, which follows the cell width.
void PanelFont(Picture& p) {
  QFont f = p.font();
  f.setPointSizeF(CellWidth == 7 ? 9.0 : 8.25);
  p.setFont(f);
}

// The index is the number TwoBarPattern returns, so entry 0 stays empty for "no pattern". The
// array is static because TwoBarName hands out pointers into its strings.
const std::array<std::string, 9>& TwoBarNames() {
  static const std::array<std::string, 9> names{"",
                                                "抱き線"_sj,
                                                "はらみ線"_sj,
                                                "かぶせ線"_sj,
                                                "切り込み線"_sj,
                                                "差し込み線"_sj,
                                                "入り首線"_sj,
                                                "毛抜き天井"_sj,
                                                "毛抜き底"_sj};
  return names;
}

// CP932 lead bytes lie in two ranges. The half-width katakana between them, 0xA1 to 0xDF, are
// single bytes and must not swallow the byte that follows.
bool LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

// Builds a three-digit shape code in the order upper shadow, body, lower shadow. A shadow digit is
// 0 for none, 1 for present and 2 for dominant; a body digit is 0 for open equal to close, 1 for
// ordinary and 2 for large. For example, open 10, high 13, low 9, close 11 has an upper shadow of
// 2 against a lower of 1 and gives "211" in class 1. The two pixel heights matter only for a bar
// whose open equals its close.
CandleCode CandleCodeOf(float open, float high, float low, float close, double yHigh, double yLow, int barWidth) {
  const double o = open, h = high, l = low, cl = close;
  char u = '0', b = '1', lo = '0';
  CandleCode r;
  if (cl > o) {
    r.colourClass = 1;
    u = h == cl ? '0' : '1';
    lo = l == o ? '0' : '1';
    const double upper = h - cl, body = cl - o, lower = o - l;
    if (u == '1' && lo == '1') {
      if (upper == lower) {
        if (body > upper + lower) b = '2';
      } else if (upper > lower) {
        u = '2';
      } else {
        b = '2';
        lo = '2';
      }
    } else if (u == '0' && lo == '1') {
      if (body > lower) {
        // Without an upper shadow, the body counts as large only when the lower shadow is under
        // 11% of it: body 100 with lower 10 gives "021", with lower 20 it stays "011".
        if (lower / body < 0.11) b = '2';
      } else {
        lo = '2';
      }
    }
  } else if (cl < o) {
    r.colourClass = 2;
    u = h == o ? '0' : '1';
    lo = l == cl ? '0' : '1';
    const double upper = h - o, body = o - cl, lower = cl - l;
    if (u == '1' && lo == '1') {
      if (upper == lower) {
        if (body > upper + lower) b = '2';
      } else if (upper > lower) {
        u = '2';
      } else if (lower > body) {
        lo = '2';
      } else {
        b = '2';
        lo = '2';
      }
    } else if (u == '0' && lo == '1') {
      if (body > lower)
        b = '2';
      else
        lo = '2';
    }
  } else {
    r.colourClass = 0;
    b = '0';
    u = h == cl ? '0' : '1';
    lo = l == o ? '0' : '1';
    if (u == '1' && lo == '1') {
      const double upper = h - cl, lower = o - l;
      if (upper != lower) {
        if (upper > lower)
          u = '2';
        else
          lo = '2';
      } else if (std::abs(yHigh - yLow) > barWidth - 1) {
        u = '2';
        lo = '2';
      }
    }
  }
  r.code = {u, b, lo};
  return r;
}

// Returns the first of rows 1 to 10 whose key in the class's column ends in the code, plus 16 per
// colour class, or 0 when none matches. Row 3 of a falling bar gives 3 + 32 = 35. As rows stop at
// 10, the classes cannot overlap.
int CandleTypeOf(const CandleCode& code, const CandleTypeTable& table) {
  if (code.colourClass < 0 || code.colourClass > 2) return 0;
  for (int k = 1; k <= 10; ++k) {
    const std::string& key = table.Key[static_cast<std::size_t>(k)][static_cast<std::size_t>(code.colourClass)];
    // Only the last three characters are compared, so a key may carry a prefix; a shorter key
    // never matches.
    if (key.size() >= 3 && key.compare(key.size() - 3, 3, code.code) == 0) return k + 16 * code.colourClass;
  }
  return 0;
}

// Classifies bar i against the bar before it. The tests run in order and the first that holds
// wins, so a pair that also has equal highs is reported as 7 only if none of 1 to 6 fits. The
// caller must make sure that both bars have prices.
int TwoBarPattern(const PassContext& c, int i) {
  const int m = i - 1;
  // The body of bar i covers the whole high-low range of the previous bar; the next test is the
  // reverse case.
  if (Top(c, i) >= c.High(m) && c.Low(m) >= Bottom(c, i)) return 1;
  if (Top(c, m) >= c.High(i) && Bottom(c, m) <= c.Low(i)) return 2;
  if (Rising(c, m) && Falling(c, i) && Top(c, i) > Top(c, m) && Bottom(c, i) >= Bottom(c, m) &&
      Bottom(c, i) <= Top(c, m))
    return 3;
  if (Falling(c, m) && Rising(c, i) && Bottom(c, i) < Bottom(c, m) && Top(c, i) >= Bottom(c, m) &&
      Top(c, i) <= Top(c, m)) {
    // The middle of the previous body separates three depths of recovery. After a fall from 110 to
    // 100 the middle is 105: a bar opening at 98 gives 4 when it closes at 106, 5 when it closes
    // at 102 but its high reaches 105, and 6 when its high stops at 103.
    const double mid = (static_cast<double>(c.Close(m)) + c.Open(m)) / 2;
    if (c.Close(i) >= mid) return 4;
    if (c.High(i) >= mid) return 5;
    return 6;
  }
  if (c.High(m) == c.High(i)) return 7;
  if (c.Low(m) == c.Low(i)) return 8;
  return 0;
}

const char* TwoBarName(int pattern) {
  const auto& names = TwoBarNames();
  if (pattern < 0 || pattern >= static_cast<int>(names.size())) return "";
  return names[static_cast<std::size_t>(pattern)].c_str();
}

// Draws an arc above the higher of bars i - 1 and i and stacks the name vertically over it. Bar i
// - 1 is read without a check, so the caller must have tested it. The panel font is set before
// measuring, so that the row height fits the text drawn.
void DrawPatternMark(const PassContext& c, int i, const std::string& name, const QColor& colour) {
  if (!c.price || !c.bars) return;
  Picture& p = *c.price;
  PanelFont(p);
  const int w = c.barWidth;
  const int h = p.textHeight();
  const int s = p.textWidth(" ");
  const double cx = c.X(i) - w / 2;
  const double y0 = c.Y(std::max(c.High(i - 1), c.High(i))) - w;
  // The upper half, 0 to 3.14 radians.
  p.drawArc(PxX(cx), PxY(y0), w, 0.0, 3.14 * 180.0 / 3.14159265358979323846, colour);

  std::vector<std::string> chars;
  for (std::size_t k = 0; k < name.size();) {
    // Splits the name into whole characters, since half of a two-byte character cannot be drawn. A
    // lead byte at the very end is taken alone.
    const std::size_t n = LeadByte(static_cast<unsigned char>(name[k])) && k + 1 < name.size() ? 2 : 1;
    chars.push_back(name.substr(k, n));
    k += n;
  }
  const int count = static_cast<int>(chars.size());
  p.setForeColor(colour);
  for (int j = 1; j <= count; ++j) {
    p.currentX = PxX(cx - s + 1);
    // The last character sits directly above the arc and the first one highest: with three
    // characters and a height of 12 the rows start 36, 24 and 12 above the arc's offset.
    p.currentY = PxY(y0 - w - static_cast<double>(h) * (count - j + 1));
    p.drawText(chars[static_cast<std::size_t>(j - 1)]);
  }
}

void DrawCandle(const PassContext& c, std::uint32_t word, std::vector<std::int16_t>& candleTypes,
                const CandleTypeTable& table) {
  if (!c.price || !c.bars) return;
  Picture& p = *c.price;
  Picture::Scope scope(p);
  const int first = c.firstShown - 1, last = c.LastDrawn();
  const bool wick = (word & candlebits::Wick) != 0;
  const bool openTick = (word & candlebits::OpenTick) != 0;
  const bool closeTick = (word & candlebits::CloseTick) != 0;

  // An unchanged bar keeps the colour of the bar drawn before it.
  QColor colour = c.up;
  for (int i = first; i <= last; ++i) {
    const float open = c.Open(i), close = c.Close(i);
    // Written as a negation so that a NaN open is skipped along with zero.
    if (!(open > 0)) continue;
    const int x = PxX(c.X(i));
    int left = 0, right = 0;
    BodyEdges(c.barWidth, x, left, right);
    if (close > open)
      colour = c.up;
    else if (close < open)
      colour = c.down;
    // The wick goes first so that the body painted next covers its middle part; a hollow body
    // relies on this, as its background fill erases the wick inside the box.
    if (wick) p.drawLine(x, PxY(c.Y(c.High(i))), x, PxY(c.Y(c.Low(i))), colour);
    const int yOpen = PxY(c.Y(open)), yClose = PxY(c.Y(close));
    if (openTick && closeTick) {
      if (close > open && c.hollow) {
        p.fillBox(left, yOpen, right, yClose, c.back);
        p.drawBox(left, yOpen, right, yClose, c.up);
      } else {
        p.fillBox(left, yOpen, right, yClose, colour);
      }
    } else if (closeTick) {
      p.drawLine(left, yClose, right, yClose, colour);
    } else if (openTick) {
      p.drawLine(left, yOpen, right, yOpen, colour);
    }
  }

  // The marks get a second loop so that no later candle is painted over them. This loop also
  // records the candle types, whichever drawing bits are set.
  PanelFont(p);
  p.setForeColor(c.down);
  for (int i = first; i <= last; ++i) {
    // The loop starts one bar before the view, so i is -1 when the view starts at bar 0, and the
    // vector may be shorter than the range drawn.
    const bool stored = i >= 0 && static_cast<std::size_t>(i) < candleTypes.size();
    if (!(c.Open(i) > 0)) {
      if (stored) candleTypes[static_cast<std::size_t>(i)] = 0;
      continue;
    }
    const CandleCode code =
        CandleCodeOf(c.Open(i), c.High(i), c.Low(i), c.Close(i), c.Y(c.High(i)), c.Y(c.Low(i)), c.barWidth);
    if (stored) candleTypes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(CandleTypeOf(code, table));
    if (i - 1 < c.firstShown || i - 1 < c.firstData || !(c.Open(i - 1) > 0)) continue;
    const int pattern = TwoBarPattern(c, i);
    // Pattern n is switched by the bit n - 1 places above FirstPattern. Only the one pattern
    // TwoBarPattern chose is tested, so switching it off does not bring up a later match.
    if (pattern > 0 && (word & (candlebits::FirstPattern << (pattern - 1))) != 0)
      DrawPatternMark(c, i, TwoBarName(pattern), c.down);
  }
  PanelFont(p);
}

// Looks for patterns of three or four bars ending at bar i and stores a code per bar in the marks.
// The bars must be walked in ascending order, because each one reads the code of its predecessor
// to avoid naming a continuing pattern again: a fourth bar prolonging a 41 keeps the code but gets
// no name.
void DrawSakata(const PassContext& c, std::uint32_t word, SignMarkTable& marks) {
  if (!c.price || !c.bars) return;
  Picture& p = *c.price;
  Picture::Scope scope(p);
  PanelFont(p);
  constexpr int kInd = sakatabits::Indicator;
  for (int i = c.firstShown - 1; i <= c.LastDrawn(); ++i) {
    if (!(c.Open(i) > 0) || i - 1 < c.firstShown) continue;
    const int m = i - 1, t = i - 2, u = i - 3;
    const auto O = [&c](int k) { return c.Open(k); };
    const auto H = [&c](int k) { return c.High(k); };
    const auto L = [&c](int k) { return c.Low(k); };
    const auto C = [&c](int k) { return c.Close(k); };
    const int before = marks.At(m, 0, kInd);
    // Later groups overwrite the code of earlier ones, and the name too when they set one, so at
    // most one name is drawn per bar.
    std::string name;
    int code = 0;
    // A pattern needs all its bars loaded: the empty bar before the first one is no gap.
    const auto loaded = [&c](int k) { return k >= c.firstData && k <= c.lastData && c.Open(k) > 0; };
    if (!loaded(t)) {
      marks.Set(i, 0, kInd, 0);
      continue;
    }
    if (word & sakatabits::Sansen) {
      if (C(i) < O(i) && C(m) < O(m) && C(t) > O(t) && O(i) < C(m) && C(t) < C(m)) name = "三川明けの明星"_sj;
      if (C(i) > O(i) && C(m) > O(m) && C(t) < O(t) && O(i) > C(m) && C(t) > C(m)) name = "三川宵いの明星"_sj;
    }
    // Three gaps in a row need four bars, hence the extra check on u.
    if ((word & sakatabits::Sanku) && loaded(u)) {
      if (H(i) < L(m) && H(m) < L(t) && H(t) < L(u)) {
        code = 31;
        if (before != 31) name = "三空叩き込み"_sj;
      }
      if (L(i) > H(m) && L(m) > H(t) && L(t) > H(u)) {
        code = 32;
        if (before != 32) name = "三空踏み上げ"_sj;
      }
    }
    if (word & sakatabits::Sanpei) {
      if (C(i) < C(m) && C(m) < C(t) && C(i) < O(i) && C(m) < O(m) && C(t) < O(t)) {
        code = 41;
        if (before != 41) name = "黒三兵"_sj;
      }
      if (C(i) > C(m) && C(m) > C(t) && C(i) > O(i) && C(m) > O(m) && C(t) > O(t)) {
        code = 42;
        if (before != 42) name = "赤三兵"_sj;
      }
    }
    if (word & sakatabits::Sanpou) {
      // No look at the previous code is needed here: 51 needs a falling bar before a rising one,
      // so it cannot hold on two bars running, and 52 likewise.
      if (Rising(c, i) && Falling(c, m) && Falling(c, t) && C(t) < C(i) && O(m) > O(i) && C(t) > O(m)) {
        code = 51;
        name = "上放れ三法"_sj;
      }
      if (Falling(c, i) && Rising(c, m) && Rising(c, t) && C(t) > C(i) && O(m) < O(i) && C(t) < O(m)) {
        code = 52;
        name = "下放れ三法"_sj;
      }
    }
    // A code left from an earlier pass over other bars would stop a repeat's first name.
    marks.Set(i, 0, kInd, static_cast<std::int16_t>(code));
    if (!name.empty()) DrawPatternMark(c, i, name, c.fore);
  }
  PanelFont(p);
}

void DrawPriceLine(const PassContext& c, int lineNo, int priceType) {
  if (!c.price || !c.bars || priceType < 2 || priceType > 6) return;
  const auto price = [&c, priceType](int i) -> double {
    switch (priceType) {
      case 2: return c.Open(i);
      case 3: return c.High(i);
      case 4: return c.Low(i);
      case 5: return c.Close(i);
      default:
        // Type 6 is the mean of the four prices, summed in double to avoid float rounding.
        return (static_cast<double>(c.Open(i)) + c.High(i) + c.Low(i) + c.Close(i)) / 4;
    }
  };
  // From the bar before the view, or from the first bar with data when there is none
  // before it: a line never starts at a bar without prices.
  const int start = std::max(c.firstShown - 1, c.firstData);
  const int last = c.LastDrawn();
  // Without this return a negative count would turn into a huge size in the reserve below.
  if (start > last) return;
  std::vector<QPoint> points;
  points.reserve(static_cast<std::size_t>(last - start + 1));
  for (int i = start; i <= last; ++i) points.emplace_back(PxX(c.X(i)), PxY(c.Y(price(i))));
  const int colourIndex = GrphColors().PriceLine[1];
  Picture::Scope scope(*c.price);
  c.price->drawPolyline(points.data(), static_cast<int>(points.size()), c.Line(colourIndex),
                        lineNo == 2 ? PenStyle::Dot : PenStyle::Solid);
}

}  // namespace zano
