// The trading panel 売買.
#include "panels/TradePanel.h"

namespace zano {

void DrawTradePanel(ChartState&, const PassContext&, PanelTables&, const ChartSurface&, const PanelHooks&) {}

}  // namespace zano
