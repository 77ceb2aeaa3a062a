#pragma once
// The lines the price panel draws over its bars: 移動平均線 and its envelope, 九重罫線,
// 一目均衡表 and 平均足, and 価格帯出来高 in the side picture.
//
// Each routine draws the bars firstShown - 1 .. LastDrawn (some start further back so
// that a line reaching into the view from the left is drawn whole); a line never starts
// at a bar whose window reaches before the first bar with data.
#include "panels/PassContext.h"

#include <cstdint>
#include <vector>

namespace zano {

// 移動平均線 `line` (1 .. 3) of period n through values.At(bar, line, 2) (the pass fills
// them with Average4Series) times `factor`: line 1 solid, 2 and 3 dotted. It starts at
// the bar before the view, or at the first bar of a full window when that comes later.
// With factor 1 the signal marks of the line are drawn as filled circles, mark 1 in the
// up colour and mark 2 in the down colour. The envelope lines are the same line drawn again with the
// factors (100 - p) / 100 and (100 + p) / 100.
void DrawAverage(const PassContext& c, int line, int n, double factor, const IndexValueTable& values,
                 const SignMarkTable& marks, Picture& picture);

// 九重罫線 of period n: per bar an arrow from the mean of the n closes before it to its
// open (up when the open is above that mean, else down), with ticks at that mean and at
// the next bar's mean (the closes up to and including the bar). A bar gets its arrow once
// the n bars before it all hold data.
void DrawNineLine(const PassContext& c, int n);

// 一目均衡表 at one bar with the periods 9, 26 and 52: 転換 and 基準 of the bar, and the
// two leading spans computed at the bar (drawn 26 bars later). A value whose window
// reaches before the first bar with data, or past the last, is 0.
struct IchimokuLines {
  float base = 0;   // 基準線
  float turn = 0;   // 転換線
  float lead1 = 0;  // 先行スパン1
  float lead2 = 0;  // 先行スパン2
};
IchimokuLines IchimokuLinesAt(const PassContext& c, int i);
// IchimokuLinesAt of every bar from .. to (element i - from), worked out in one pass.
std::vector<IchimokuLines> IchimokuLinesRange(const PassContext& c, int from, int to);

// 一目均衡表: 転換 and 基準 at their bars, the leading spans and the hatched cloud 26 bars
// ahead (past the last bar with data when the view runs that far), and 遅行 the close of
// each bar drawn lag - 1 bars back.
void DrawIchimoku(const PassContext& c, int lag);

// 平均足 of period n: the close of a bar is the n-bar mean of the four-price means, its
// open heikinOpen[i] (grown to the bars' size when smaller; filled from HeikinOpenSeries
// through the bar after the last drawn). Each shown bar also gets a tick at the next
// bar's open.
void DrawHeikin(const PassContext& c, int n, std::vector<float>& heikinOpen);

// 価格帯出来高 in c.side: the volume (figure 0 of cell `plane` of `volumes`, laid out as
// BarSet::BarVolume for `bars` = GrphBars) of the drawn bars summed by the price band of
// their closes, bands n price units high from the base price up to topPrice, each a box
// as long as its share of the largest band (98 pixels). False, and nothing drawn, when
// the band height or every band's volume is 0; true tells the caller the side picture
// holds the bands.
bool DrawDekidaka2(const PassContext& c, std::uint32_t word, int n, double topPrice, int plane,
                   const std::vector<double>& volumes, int bars);

}  // namespace zano
