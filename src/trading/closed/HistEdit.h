#pragma once
// The closed-position window's edit panel as data: the boxes of the panel for one
// closed trade, their live cost preview, and the commits that change the trade in
// place, split it, or undo its closing (削除), booking the net into the account's
// unsettled profit-and-loss sum. The account files change only when the window saves.
//
// Texts are CP932; dates yyyymmdd.
#include "closed/HistTable.h"

#include <cstdint>
#include <string>

namespace zano {

struct HistPanel {
  int row = -1;            // table index of the trade edited
  std::int32_t date = 0;   // the panel date: the closing date typed
  std::int64_t units = 0;  // the units box
  double price = 0;        // the closing-price box
  std::int64_t diff = 0;   // the profit-and-loss label (price difference)
  std::int64_t net = 0;    // the net box; for an option trade the premium amount
  std::string memo;        // at most 40 bytes
  CostDamage damaged;      // what made the preview's figures unsound; such figures are never booked
};

// The panel for table entry `row`: the stored values of the trade, the closing date
// for a closed trade and the evaluation date for an open one.
HistPanel HistPanelOpen(const HistTable& table, int row);
// The date box's yymmdd: years below 50 are 20yy.
void HistPanelSetDate(HistPanel& panel, std::int32_t yymmdd);
// The preview: the units box back to the trade's units when outside 1 .. units, then
// the label and the net box from the cost engine for the typed date, units and price.
void HistPanelPreview(const HistTable& table, HistPanel& panel);

enum class HistCommitStatus {
  Done,     // the table changed
  NoUnits,  // units 0: nothing changed
  Full,     // the commit would pass the table's room: nothing changed
  Unsound,  // 変更 of figures the preview computed unsound (panel.damaged): nothing changed
};

// A commit by button: 0 変更 (the trade anew, the stored one retired), 10 (F10: in place
// when the units are the trade's), 3 削除 (the closing undone). `limit` is the table's
// room (0: the environment's MaxHist).
HistCommitStatus HistPanelCommit(HistTable& table, HistPanel& panel, int index, int limit = 0);

}  // namespace zano
