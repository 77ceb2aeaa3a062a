#pragma once
// The trading panel 売買: 出来高, 取組高, 売買ローテーション, 自己玉, OBV and the volume ratio,
// each with its scale, legend and value rows, claimed slot by slot by display order.
//
// Every indicator but VR scales itself to the bars drawn (the bar before the first shown
// one to the last drawn): with A the largest value and Z the smallest positive one (OBV:
// the smallest, negatives included) and e half the digits of Z, the top is A rounded to
// 10^e, the bottom Z cut down to 10^e, and the step the quarter of the span cut down to
// 10^e plus 10^e. Values lie in the band 7 .. 63 pixels above the panel's bottom (CellHalf
// + 4 CellHeight x fraction); 売買ローテーション in 0 .. 70. Bit 0x200 of a word (計) reads
// the totals over all contract months, cell 1 of the bar arrays, instead of cell 0.
#include "panels/DrawPanels.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zano {

// The indicators of the panel, in the order they are tried for a slot.
inline constexpr int kTradeVolume = 5;     // 出来高
inline constexpr int kTradeInterest = 7;   // 取組高
inline constexpr int kTradeBaibai = 10;    // 売買ローテーション
inline constexpr int kTradeJikodama = 16;  // 自己玉
inline constexpr int kTradeObv = 28;       // OBV
inline constexpr int kTradeVr = 29;        // VR

// Where one claimed indicator draws: its display order, its label column (-1: no legend
// and no scale labels), the x of its scale labels, the legend's text row, and the cell of
// the bar arrays it reads. rows, columns and textIndex describe the chart area.
struct TradeSlot {
  int order = 99;
  int column = -1;
  int scaleX = 0;
  int legendRow = 0;
  int cell = 0;
  int rows = 0, columns = 0;
  int textIndex = 8;
};

// A scale of the panel: bottom label, step between labels, and the top the values are
// plotted against.
struct TradeScale {
  double top = 0, bottom = 0, step = 0;
  double Label(int i) const { return bottom + step * i; }
};
// The automatic scale of the largest value A and the smallest Z; `wholeQuarter` rounds
// the quarter of the span to a whole number first (volume and OBV).
TradeScale AutoScale(double largest, double smallest, bool wholeQuarter);
// The labels 0 (bottom) .. 4 of a volume, open-interest, OBV or 自己玉 scale, in 万 or 億
// when a label would not fit the cell width's field as it is (a negative OBV scale too);
// `unit` gets "", "万" or "億" (CP932).
std::array<std::string, 5> VolumeLabels(const TradeScale& scale, int cellWidth, std::string& unit);
// The VR scale: 50 % to 450 %.
std::array<std::string, 5> VrLabels(int cellWidth);

// Claims slot `claim` for indicator n when its word shows it at that order: fills the
// slot's order, label column and cell, writes the legend text (not in the first overlay
// pass) and tags the legend label LabelMenu(2) or (3). Returns false when not claimed.
bool DrawVolFrame(const PassContext& c, PanelTables& t, TradeSlot& slot, int claim, int n, std::int32_t word,
                  std::string_view legend);

// The indicators' drawings on the panel and their scale labels on the chart area.
void DrawVolume(const PassContext& c, const TradeSlot& slot);
void DrawTorikumi(const PassContext& c, const TradeSlot& slot);
void DrawBaibai(const PassContext& c, const TradeSlot& slot);
void DrawJikodama(const PassContext& c, const TradeSlot& slot);
void DrawOBV(const PassContext& c, const TradeSlot& slot);
// VR line `line` (1, 2) of period n from the values held in t.values, with its signal
// marks; nothing for a period of 0.
void DrawVR(const PassContext& c, const TradeSlot& slot, int line, int n, const PanelTables& t);

// The panel's pass: called by the drawing pass when the layout holds the panel and the
// redraw includes it.
void DrawTradePanel(ChartState& s, const PassContext& c, PanelTables& t, const ChartSurface& surface,
                    const PanelHooks& hooks);

}  // namespace zano
