#pragma once
// The indicator panel 指数: up to seven oscillators (RCI, RSI, stochastics, 乖離率, %R, the
// psychological line, MACD), each with its lines, legend, scale labels and signal marks,
// claimed slot by slot by display order.
#include "panels/DrawPanels.h"

#include <array>
#include <string>
#include <string_view>

namespace zano {

// The panel's pass: called by the drawing pass when the layout holds the panel and the
// redraw includes it.
void DrawIndexPanel(ChartState& s, const PassContext& c, PanelTables& t, const ChartSurface& surface,
                    const PanelHooks& hooks);

// What one panel pass shares between the oscillators' blocks.
struct IndexPass {
  ChartState& s;
  const PassContext& c;
  PanelTables& t;
  const ChartSurface& surface;
  const PanelHooks& hooks;
  int rowOffset = 0;  // -6 when the trading panel lies below, else 0
  int textIndex = 8;
};

// Claims order slot `slot` for indicator n when it is shown at that order: its label
// column a (0 for order 1, columns - 46 for order 2, -1 beyond) goes to `column`, the five
// scale labels base + step x i are drawn by `labelTemplate` (also in the first overlay
// pass), and, except in that pass, the legend text with "(" and the clickable legend
// label. False (nothing drawn) when the slot is not the indicator's.
bool DrawOscFrame(const IndexPass& p, int slot, int n, std::string_view legend, std::string_view labelTemplate,
                  double base, double step, int& column);

// A scale label: the template applied to v, cut to the label width. A template that does
// not end in "0" formats with its first seven characters and gets its last one appended
// ("  ##0.0%" gives "   50.0%").
std::string OscScaleLabel(std::string_view labelTemplate, double v);

// The bands' rounding: to the nearest whole number, a half to the even one.
double BandRound(double x);

// The draw routines, on the indicator panel of the pass, line l (1 .. 3). Each line runs
// from its own first drawn bar (or from the bar before the first shown one) to the last
// drawn bar; the signal circles come from the pass's signal marks.
void DrawRSI(const PassContext& c, const PanelTables& t, int l, int n);
void DrawRCI(const PassContext& c, const PanelTables& t, int l, int n);
// %D, %K and SD periods as taken (0: the line is not drawn).
void DrawSTO(const PassContext& c, const PanelTables& t, int nD, int nK, int nSD);
void DrawKairi(const PassContext& c, const PanelTables& t, int l, int n);
void DrawPercentR(const PassContext& c, int l, int n);
void DrawPsycho(const PassContext& c, int l, int n);
// Returns M, the largest absolute MACD value from the bar before the first shown one to
// the last drawn bar; both lines are drawn on the scale of M.
double DrawMACD(const PassContext& c, int nS, int nL, int nG);

}  // namespace zano
