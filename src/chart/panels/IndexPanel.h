#pragma once
// The indicator panel 指数: up to seven oscillators (RCI, RSI, stochastics, 乖離率, %R, the
// psychological line, MACD), each with its lines, legend, scale labels and signal marks,
// claimed slot by slot by display order.
#include "panels/DrawPanels.h"

namespace zano {

// The panel's pass: called by the drawing pass when the layout holds the panel and the
// redraw includes it.
void DrawIndexPanel(ChartState& s, const PassContext& c, PanelTables& t, const ChartSurface& surface,
                    const PanelHooks& hooks);

}  // namespace zano
