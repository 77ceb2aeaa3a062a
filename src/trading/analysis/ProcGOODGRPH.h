#pragma once
// The position analysis graph "建玉分析グラフ": the positions of a position list in a grid,
// and beside each row a horizontal stacked bar of what the position realized (or stands
// at) and, on request, the largest further profit and loss the market offered while it
// was held and after it was closed, up to the month's last trading day. Bars share one
// amount scale with their zero points aligned (金額) or each fill the full width (比率).
//
// The bars are computed here as ten amounts per position and drawn on a Picture, so a
// test reads them as a table or as pixels. FormGoodGrph holds the controls.
#include "analysis/PosList.h"

#include <QColor>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

class Picture;

// Row height of the grid and of a bar, in pixels.
inline constexpr int kGrphRowHeight = 15;

// Segments of a bar, left to right.
enum GrphSegment : int {
  kSegAlign = 0,        // space that lines the zero points up
  kSegAfterLoss = 1,    // largest further loss after the close
  kSegHoldLoss = 2,     // largest loss while held
  kSegRealLoss = 4,     // realized loss
  kSegRealProfit = 5,   // realized profit
  kSegHoldProfit = 7,   // largest profit while held
  kSegAfterProfit = 8,  // largest further profit after the close
};
using GrphSegments = std::array<std::int64_t, 10>;

// The colour of segment k; segments 0 and 9 take `back`, the window's background.
QColor GrphSegmentColor(int k, const QColor& back);

// The check boxes Check1(0 .. 5) and the option 金額 (Option1(1)).
struct GrphOptions {
  // 建玉中の最大利益, 建玉中の最大損失, 落玉後の最大利益, 落玉後の最大損失, 一枚で計算, 左寄り表示
  std::array<bool, 6> check{true, true, true, true, false, false};
  bool amount = false;  // 金額; false: 比率
};

// The extremes a bar is built from: the holding and the after-close highs and lows, 0
// where the scan saw no price.
struct GrphExtremes {
  double holdHigh = 0, holdLow = 0, afterHigh = 0, afterLow = 0;
};

// The segments of one position (segment 0 still 0) and its P/L over `n` units.
GrphSegments GrphBar(const PosRow& row, const GrphExtremes& x, const GrphOptions& options, std::int64_t& pl);

// One row of the graph.
struct GrphRow {
  std::array<std::string, 4> texts;  // the grid row: product, month yymm, units, P/L
  GrphSegments seg{};
  std::int64_t pl = 0;  // printed at the zero point
  double scale = 0;     // pixels per yen
  // Its amounts are not known (its cost file could not be read): no bar and no figure,
  // rather than 0s shown as fact.
  bool unknown = false;
};

// Lines the zero points up under 金額 (segment 0) unless 左寄り表示 is ticked, and sets
// each row's scale for a bar area `width` pixels wide.
void GrphScale(std::vector<GrphRow>& rows, const GrphOptions& options, int width);

// Draws the bars of `rows` on `picture` (resized to `width` x 15 per row, cleared first).
void GrphDraw(const std::vector<GrphRow>& rows, int width, Picture& picture);

class ProcGOODGRPH {
 public:
  explicit ProcGOODGRPH(PosList list);

  // The rows of the graph: every position's grid texts and bar, scaled for `width`.
  void DataRead(int width);
  // "." with at least one position opens the single-position table on the current row
  // (1-based); other keys do nothing.
  void GoodGrphKey(int code);

  PosList list;
  GrphOptions options;
  std::vector<GrphRow> rows;
  // What the last DataRead could not read, said on the message line: the P/L computed
  // without it is not right. Empty when everything was read.
  std::string message;
  int current = 1;  // the current grid row, 1-based
};

// The grid's headings.
std::array<std::string, 4> GrphHeadings();

}  // namespace zano
