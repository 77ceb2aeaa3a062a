#pragma once
// What every drawing routine of a chart pass reads: the bars and the range drawn, where a
// bar and a price lie on the panel, the pass's colours and pictures, and the tables the
// pass keeps per window (signal marks, candle types, the reversal charts' lines).
//
// Coordinates are doubles until a routine draws: X and Y of values far outside the panel
// (a price scale of a stale range, an anchor far away) are clipped by ClipX/ClipY before
// they reach a painter.
#include "Picture.h"
#include "load/BarSet.h"
#include "screen/CellScreen.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zano {

struct ValueRow;

// A value per bar, line 0 .. 3 and indicator 0 .. 35; reads outside give 0 and writes
// outside change nothing.
template <typename T>
class BarLineTable {
 public:
  void Reset(int bars) {
    bars_ = std::max(0, bars);
    values_.assign(static_cast<std::size_t>(bars_ + 1) * 4 * 36, T{});
  }
  int bars() const { return bars_; }
  T At(int bar, int line, int indicator) const {
    return In(bar, line, indicator) ? values_[Index(bar, line, indicator)] : T{};
  }
  void Set(int bar, int line, int indicator, T value) {
    if (In(bar, line, indicator)) values_[Index(bar, line, indicator)] = value;
  }
  // A line's value of every bar 0 .. bars(), for a series routine to write in place;
  // empty outside the table.
  std::span<T> Line(int line, int indicator) {
    if (!In(0, line, indicator)) return {};
    return {values_.data() + Index(0, line, indicator), static_cast<std::size_t>(bars_ + 1)};
  }

 private:
  bool In(int bar, int line, int indicator) const {
    return bar >= 0 && bar <= bars_ && line >= 0 && line <= 3 && indicator >= 0 && indicator <= 35;
  }
  // A line's values lie side by side: a pass draws and lists a line bar after bar.
  std::size_t Index(int bar, int line, int indicator) const {
    return (static_cast<std::size_t>(indicator) * 4 + static_cast<std::size_t>(line)) * static_cast<std::size_t>(bars_ + 1) +
           static_cast<std::size_t>(bar);
  }
  int bars_ = -1;
  std::vector<T> values_;
};

// The signal marks: 0 none, 1 sell (売), 2 buy (買); the three-bar candle patterns store
// their codes 31 .. 52 at line 0 of indicator 23.
using SignMarkTable = BarLineTable<std::int16_t>;
// The indicator values the panels compute, lines 1 .. 3; the readout, the value list and
// the signal test read them.
using IndexValueTable = BarLineTable<float>;

// 新値足, 鈎足 and 錬行足 lines per bar: end = the value of the line in force at the bar,
// start = where that line started. Shared by the three charts and the readout.
struct ShinneTable {
  std::vector<float> end, start;
  void Reset(int bars) {
    end.assign(static_cast<std::size_t>(std::max(0, bars) + 1), 0.0f);
    start.assign(end.size(), 0.0f);
  }
};

// The candle-type table of GRPH0004.DEF: codes (the right three characters count) by
// row 1 .. 10 and colour class 0 寄引同事, 1 陽線, 2 陰線.
struct CandleTypeTable {
  std::array<std::array<std::string, 3>, 11> Key{};
  std::array<std::array<std::string, 3>, 11> Text{};
};

// Where the body of a bar at x starts and ends at a bar width: a thin bar is two pixels
// wide. Every chart type that draws bodies (candles, 平均足, spread candles) uses it.
inline void BodyEdges(int barWidth, int x, int& left, int& right) {
  if (barWidth >= 8) {
    left = x - 2;
    right = x + 2;
  } else if (barWidth >= 4) {
    left = x - 1;
    right = x + 1;
  } else {
    left = x;
    right = x + 1;
  }
}

struct PassContext {
  const BarSet* bars = nullptr;
  int firstData = 0, firstShown = 0, lastData = 0, lastShown = 0;
  int span = 0;           // 0 日足 .. 3 年足
  int layout = 1;         // layout flags; 8 during the first overlay pass
  int barWidth = 4;       // GrphBarWidth, w
  double originX = 0;     // x0: GrphOriginX moved by GrphX
  double scaleY = 0;      // GrphScaleY: pixels per price unit
  double basePrice = 0;   // the price at the panel's base line
  double baseY = 0;       // the base line's y in the price panel picture
  bool redrawOnly = false;
  bool hollow = false;    // 白黒 hard copy: rising bodies hollow
  bool timeAxis = false;  // 時系列 ticked: reversal charts along the time axis
  std::string display;    // the price display template (right-aligned to 8)

  QColor up, down;        // UpColor, DownColor
  QColor back, fore, grid;
  const std::array<QColor, 16>* palette = nullptr;

  Picture* price = nullptr;  // Grph(1)
  Picture* side = nullptr;   // Grph(4)
  Picture* index = nullptr;  // Grph(2)
  Picture* trade = nullptr;  // Grph(3)
  CellScreen* cells = nullptr;  // Grph0
  // 指数 ticked: the value rows of the pass (pages 1 price, 2 指数, 3 売買), whose cells the
  // routines fill for the shown bars they draw; null otherwise, for a text per bar and
  // series is work no chart without its value list should pay for.
  std::array<std::vector<ValueRow>, 4>* valueRows = nullptr;

  bool OverlayFirst() const { return (layout & 8) != 0; }
  int LastDrawn() const { return std::min(lastShown, lastData); }
  // Palette entry c, or c + 8 in the first overlay pass.
  QColor Line(int c) const {
    const int e = std::clamp(c + (OverlayFirst() ? 8 : 0), 0, 15);
    return palette ? (*palette)[static_cast<std::size_t>(e)] : fore;
  }
  double X(int bar) const { return originX + static_cast<double>(barWidth) * (bar - firstShown + 1); }
  double Y(double p) const { return baseY - scaleY * (p - basePrice); }
  float Open(int i) const { return At(bars->BarOpen, i); }
  float High(int i) const { return At(bars->BarHigh, i); }
  float Low(int i) const { return At(bars->BarLow, i); }
  float Close(int i) const { return At(bars->BarClose, i); }
  int Date(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < bars->BarDate.size() ? bars->BarDate[static_cast<std::size_t>(i)] : 0;
  }

  // Pixel coordinates kept well inside what a painter takes.
  static int ClipX(double x) { return static_cast<int>(std::clamp(x, -30000.0, 30000.0)); }
  static int ClipY(double y) { return static_cast<int>(std::clamp(y, -30000.0, 30000.0)); }
  // The pixel nearest to v within those bounds: Px rounds a half up (floor(v + 0.5)),
  // Round away from zero (std::round); anything not a number goes to the lower bound.
  // Worked in integers: a pass rounds tens of thousands of points, and the library's
  // floor and round are calls on the baseline instruction set.
  static int Px(double v) {
    const double t = v + 0.5;
    if (!(t > -30000.0)) return -30000;
    if (!(t < 30000.0)) return 30000;
    const int i = static_cast<int>(t);  // toward zero
    return i > t ? i - 1 : i;
  }
  static int Round(double v) {
    if (!(v > -30000.0)) return -30000;
    if (!(v < 30000.0)) return 30000;
    const int i = static_cast<int>(v);
    const double rest = v - i;  // exact: the fraction of v
    return rest >= 0.5 ? i + 1 : rest <= -0.5 ? i - 1 : i;
  }

 private:
  static float At(const std::vector<float>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0f;
  }
};

// A point's pixel column and row on a panel, as PassContext::Px rounds them.
inline int PxX(double x) { return PassContext::Px(x); }
inline int PxY(double y) { return PassContext::Px(y); }

}  // namespace zano
