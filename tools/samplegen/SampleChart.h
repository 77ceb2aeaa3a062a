#pragma once
// A chart with everything on it, for the chart's picture test and its benchmark: `count`
// daily bars of a wave with five contract months, every chart type of the price group,
// every oscillator and every volume figure shown with all their lines, and a sell position
// of the product. Both draw the same scene, so the benchmark times what the test guards.
#include "frame/DrawFrame.h"
#include "redraw/GrphDraw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace zano::sample {

inline void FullChartScene(ChartState& s, int count, int zoom, int layout) {
  s.bars.Dimension(count + 60);
  BarSet& b = s.bars;
  b.BarFirst = b.BarLast - count + 1;
  int date = 20150105;
  for (int i = b.BarFirst; i <= b.BarLast; ++i) {
    const double t = i * 0.07;
    const float mid = static_cast<float>(4000 + 600 * std::sin(t) + 150 * std::sin(t * 3.1));
    const auto k = static_cast<std::size_t>(i);
    b.BarOpen[k] = mid - 20;
    b.BarClose[k] = mid + ((i % 3) - 1) * 25.0f;
    b.BarHigh[k] = std::max(b.BarOpen[k], b.BarClose[k]) + 30;
    b.BarLow[k] = std::min(b.BarOpen[k], b.BarClose[k]) - 30;
    b.BarDate[k] = date;
    b.BarMonth[k] = (date / 100) * 100;
    date = date % 100 >= 28 ? ((date / 100) % 100 == 12 ? (date / 10000 + 1) * 10000 + 101 : (date / 100 + 1) * 100 + 1)
                            : date + 1;
  }
  // Five contract months, each a little dearer than the one before.
  for (int i = b.BarFirst; i <= b.BarLast; ++i)
    for (int m = 1; m <= 5; ++m) b.MonthClose(m, i) = b.BarClose[static_cast<std::size_t>(i)] + 10.0f * m;
  s.zoom = zoom;
  s.layout = layout;
  s.count = 5;
  s.rec.kind = "1";
  s.rec.unit = "円";
  s.display = "   ####0";
  // Every chart type of the price group, every oscillator and every volume figure, each
  // with all its lines, in display order within its panel.
  const auto show = [&](std::initializer_list<int> group) {
    int order = 1;
    for (const int n : group) s.words[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(0xFFFF00 | 0x80 | order++);
  };
  // The price group with its overlays: three averages with four envelopes each, 一目,
  // サヤ's three drawings, 価格帯出来高, 支持線 and 抵抗線.
  show({4, 6, 18, 31, 30, 35, 23, 9, 2, 22, 32, 24, 25});
  show({12, 1, 11, 8, 15, 17, 27});
  show({5, 7, 10, 16, 28, 29});
  // Periods 9, 26 and 3 on lines 2 .. 4 (MACD 12/26/9 as its three).
  for (int n = 0; n <= 35; ++n) {
    const int periods[] = {0, 0, 9, 26, 3};
    for (int k = 1; k <= 16; ++k)
      s.days.Number[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] = k <= 4 ? periods[k] : 0;
  }
  for (int k = 13; k <= 16; ++k) s.days.Number[static_cast<std::size_t>(k)][2] = 2 * (k - 12);
  s.days.Number[2][27] = 12;
  s.days.Number[4][27] = 9;
  // A sell position of the product, opened on the 100th bar.
  s.code = "PP11";
  s.hasCost = true;
  s.cost.multiplier = 1000;
  s.cost.marginBase = 60000;
  s.position.code = "PP11";
  s.position.kind = 1;
  s.position.date = b.BarDate[static_cast<std::size_t>(b.BarFirst + 100)];
  s.position.price = b.BarClose[static_cast<std::size_t>(b.BarFirst + 100)];
  s.loadAsked = false;
  s.reload = false;
  GrphPalette(s.palette);
  GrphColor(s.palette, false, s.upColor, s.downColor);
}

}  // namespace zano::sample
