#pragma once
// The trading panel 売買: 出来高, 取組高, 売買ローテーション, 自己玉, OBV and the volume ratio,
// each with its scale, legend and value rows, claimed slot by slot by display order.
#include "panels/DrawPanels.h"

namespace zano {

// The panel's pass: called by the drawing pass when the layout holds the panel and the
// redraw includes it.
void DrawTradePanel(ChartState& s, const PassContext& c, PanelTables& t, const ChartSurface& surface,
                    const PanelHooks& hooks);

}  // namespace zano
