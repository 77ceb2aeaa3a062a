#pragma once
// The cursor readout: the values of the bar under the cursor in the fields of the price
// legend (rows 2 and 3), in the legends of the 指数 and 売買 panels, with an underline in
// each line's colour under the field that names it, and the period and date(s) at the
// top right of the chart area (the cursor's date, or the span from the marked date).
//
// Every value is shown only where the indicator has one (ValidBars); elsewhere the field
// holds the dash form. The readout computes only what the panels keep no series of; it
// reads the pass's tables (display order, IndexValues, the reversal lines, the 平均足
// opens, the MACD pair and OBV) as the last drawing pass left them.
#include "panels/DrawPanels.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zano {

struct ReadoutHooks {
  // The value list follows the cursor: the cursor's bar and the marked date's bar (-1 when
  // no date is marked or it lies more than 999 bars away). Empty while no value list is open.
  std::function<void(int cursorColumn, int markedColumn)> valueList;
  // Each value field as drawn: its pixel row, text column and text (CP932). The fields are
  // narrow text, which leaves nothing in the cells to read back.
  std::function<void(int y, int column, const std::string& text)> field;
};

// The label column of a lower panel's legend for an indicator of display order `order`
// claimed at `slot`: 0 for order 1, columns - legendColumns for order 2; -1 when the slot is not the
// indicator's, the indicator is hidden (word bit 0x80 clear) or has no legend.
// `legendColumns`: what the indicator's legend takes (IndexLegendColumns), for order 2.
int ReadoutValue(int slot, int order, std::uint32_t word, int columns, int legendColumns = 46);

// The readout of s.cursor on Grph0. Does nothing without data.
void DrawReadout(const ChartState& s, PanelTables& t, ChartSurface& surface, const ReadoutHooks& hooks = {});

}  // namespace zano
