#pragma once
// The cursor bar's marks, the reference bar set with Enter and the seven-row comparison
// table between the two: what they show and where, and what the keys Enter, Space, Up and
// Down do to them. No widgets here: CursorMarksView puts the result on the chart area.
//
// The reference date itself is ChartState::referenceDate, which the readout, the redraw's
// message line and the pentagon anchor read too; this state keeps the rest.
#include "panels/DrawPanels.h"
#include "redraw/GrphDraw.h"

#include <QColor>
#include <array>
#include <string>

namespace zano {

// Where the comparison table stands across the price panel.
enum class TableSide { PanelRight, LeftEdge, Hidden };

// The seven comparison rows (CP932) and their colours.
struct ComparisonTable {
  std::array<std::string, 7> rows;
  std::array<QColor, 7> colours;
};

struct CursorMarksState {
  int referenceBar = -1;      // the bar found for the reference date, -1 none
  std::array<float, 4> referencePrices{};  // its open, high, low, close when found
  bool remark = false;        // the reference bar is to be searched again
  int markedLoads = -1;       // the chart's load count when the reference bar was found
  bool marksOn = true;        // cursor marks shown in full (Space)
  int firstRow = 1;           // the comparison table's first text row
  // How far apart the table's rows stand: as high as a row's label is in its font, so that
  // no row's back colour covers the foot of the row above. The view measures it.
  int rowHeight = CellHeight;
  TableSide side = TableSide::PanelRight;
  ComparisonTable table;      // the rows last worked out, kept while Ctrl is held
};

// "6.27(金)": month and day without leading zeros and the weekday; empty for no date.
std::string CursorDateLabel(int date);

// The bar of an x position: overlay mode shifts the bars so that the last shown one sits
// at the right edge of the price panel, and the marks sit on those bars.
double CursorBarX(const ChartState& s, int bar, int pricePanelWidth);
// The y of a price in a price panel `pricePanelHeight` pixels high.
double CursorPriceY(const ChartState& s, double price, int pricePanelHeight);

// The first data bar, up to the last shown one, whose date is at or after `date`; -1 none.
int ReferenceBarOf(const ChartState& s, int date);
// The re-mark: the reference date's bar and its prices (none without a date or a bar).
// Clears the request.
void Remark(const ChartState& s, CursorMarksState& m);

// The comparison rows between the cursor bar and the reference bar; the earlier of the two
// is the base. Commodity products (class "1" or "2") show the contract multiplier and the
// profit of one contract held from the base bar, as a sale when the base bar carries a sell
// signal. Row 6 names the cursor bar's candle type while the candle indicator is shown.
ComparisonTable ComparisonRows(const ChartState& s, const PanelTables& t, const CursorMarksState& m);

// The lowest first row that keeps the table, its rows `rowHeight` apart, inside a price
// panel `panelHeight` high.
int TableLowestRow(int panelHeight, int rowHeight);
struct TablePlace {
  int left = 0;                 // on the price panel
  std::array<int, 7> top{};
  bool shown = true;
};
// Where the rows go, `rowHeight` apart, the widest `tableWidth` pixels wide in its font;
// limits the first row to the panel.
TablePlace PlaceTable(CursorMarksState& m, int panelWidth, int panelHeight, int tableWidth);

// ---- Keys ---------------------------------------------------------------------------------
// Enter (or a click on the cursor bar): on the reference bar it clears the reference,
// elsewhere the cursor bar's date becomes the reference date and a re-mark is asked.
// True when a reference is set now.
bool ReferenceKey(ChartState& s, CursorMarksState& m);
// Space: switches the cursor marks; nothing without data. True when it acted.
bool MarksKey(const ChartState& s, CursorMarksState& m);
// Up and Down with a reference set. Shift moves one row, without it to the first or the
// lowest row; at that end the table goes to the left edge, then hides, then comes back.
enum class TableChange { None, Row, Side };
TableChange TableKey(const ChartState& s, CursorMarksState& m, bool down, bool shift, int pricePanelHeight);

}  // namespace zano
