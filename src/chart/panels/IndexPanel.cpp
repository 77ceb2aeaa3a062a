// The indicator panel 指数.
#include "panels/IndexPanel.h"

namespace zano {

void DrawIndexPanel(ChartState&, const PassContext&, PanelTables&, const ChartSurface&, const PanelHooks&) {}

}  // namespace zano
