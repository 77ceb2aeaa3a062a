#pragma once
// The drawing pass of a chart: everything over the frame. In this order: the signal marks
// made empty (not on a repaint), the time grid with its date labels, the roll separators
// of daily bars, the display order of the shown indicators, the dates of the highest high
// and the lowest low, the price panel (its legend, the previous-year comparison and the
// chain of chart types and overlays by display order), the indicator and trading panels,
// and the end step. A repaint (RedrawOnly: a scroll, a resize, 前年比較) computes nothing
// and leaves the signal marks as they are.
#include "panels/PassContext.h"
#include "redraw/GrphDraw.h"
#include "types/ReversalChart.h"

#include <QColor>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// A label placed over the price panel (the dates of the extremes).
struct ChartLabel {
  bool shown = false;
  std::string text;  // CP932
  // On the price panel: x of the bar the label names (the window puts the label beside
  // it, on the left where it would pass the panel's edge) and y of its top.
  int x = 0, y = 0;
  QColor colour;
};

// One value row of a panel page: its row header and the caption the condition editor
// offers (CP932), and while 指数 is ticked the text of each shown bar (index bar - first
// shown bar), empty where the series draws nothing for that bar.
struct ValueRow {
  std::string header;
  std::string caption;
  std::vector<std::string> cells{};
};

// The cells of the row `rowsBack` rows above the last of page `page` (1 .. 3): the row
// the pass registered just before the routine that fills it. Inert while 指数 is unticked
// (the pass hands the routines no rows), so a routine builds its texts only when true.
class ValueCells {
 public:
  ValueCells(const PassContext& c, int page, int rowsBack = 0);
  explicit operator bool() const { return cells_ != nullptr; }
  // Bars outside the shown ones have no cell and are passed over.
  void Set(int bar, std::string text);

 private:
  std::vector<std::string>* cells_ = nullptr;
  int first_ = 0;
};

// A value laid into a template for a cell: the template's decimals and sign, but never
// cut to its width as a field on the chart is (a cell shows the whole number), and
// without the blanks that pad it.
std::string ValueText(std::string_view picture, double value);

// What a chart window keeps of its passes.
struct PanelTables {
  SignMarkTable signMarks;
  IndexValueTable values;                     // IndexValues: the lines the panels computed
  std::vector<std::int16_t> candleTypes;
  ShinneTable shinne;
  SidePicture side;
  std::array<int, 36> panelOrder{};           // 1 .. 35: the display order, 99 hidden
  std::array<std::vector<ValueRow>, 4> rows;  // pages 1 price, 2 指数, 3 売買
  std::string periodLetter, unitText;
  ChartLabel highDate, lowDate;               // Label1(1), Label1(2)
  // The boxes of the position's texts on the price panel: the date labels keep clear of them.
  std::vector<QRect> positionTexts;
  // LabelMenu(2) .. (5): the clickable legend labels of the lower panels, each tagged
  // with the indicator whose legend it starts (0 none), at its text row and column.
  struct LegendLabel {
    int indicator = 0;
    int row = 0, column = 0;
  };
  std::array<LegendLabel, 6> legendLabels{};
  int legendTag0 = 0, legendTag1 = 0;         // LabelMenu(0), (1): the indicator whose legend shows
  int pentagonDate = 0;                       // the pentagon's anchor, set from the cursor
  int riseAngleDate = 0, fallAngleDate = 0;   // the angle lines' anchors
  std::vector<float> heikinOpen;              // HeikinOpen: the 平均足 open of each bar
  // The MACD pair and the OBV series of the last pass, per bar (the readout reads them).
  std::vector<double> macd, macdSignal, obv;
  float spreadOpen = 0, spreadHigh = 0, spreadLow = 0, spreadClose = 0;  // サヤ at the cursor
  long calculations = 0;                      // what the pass recomputed, for tests
};

// The lower panels' legend rules, shared by the 指数 and 売買 panels: the legend row, the
// label column of an indicator by its order (order 1 left, 2 right, 3 and up none), and
// its pieces.
struct LowerLegend {
  int row = 0;        // R0: the legend's text row on the chart area
  int column = -1;    // a: the label column, -1 for none
  int scaleX = 0;     // x of the scale labels
  int running = 3;    // p: the running legend column
  int taken = 0;      // lines taken
};
// The legend of a lower panel (index true: 指数) for an indicator of order `order` on a
// chart area of `rows` x `columns` text cells with layout flags `layout`.
LowerLegend LowerLegendOf(bool index, int order, int rows, int columns, int layout);
// The text columns the 指数 panel's legend of indicator n takes, with the lines its word
// selects and their values: the right legend (order 2) stands that far from the area's
// right edge, 46 at least, so that its last value and its closing bracket stay on the chart.
int IndexLegendColumns(int n, std::uint32_t word);
// The pixel row of scale label i (0 bottom .. 4 top) of a lower panel.
int LowerScaleY(bool index, int i, int rows, int layout);
// Draws scale label `text` of a lower panel at pixel row y: the left scale (scaleX 0) from
// the area's left edge, the right one placed from the right edge of what the chart area
// shows, as wide as its font draws it, so that no digit is lost off the edge.
void DrawScaleLabel(int y, int scaleX, std::string_view text, int textIndex, Picture& g0);

// The signal circles of one line: a circle of radius 2 at (x, y) in the up colour for a
// sell mark (1) and in the down colour for a buy mark (2).
void DrawSignMark(const PassContext& c, Picture& picture, int mark, double x, double y);

// The threshold test's hook for one computed line of an indicator: the indicator, the
// line number l (1 .. 3) and the periods of the lines taken so far. It sets the signal
// marks; the panels call it only while the signal test shows its results and not on a
// repaint.
using SignLineHook = std::function<void(int indicator, int line, const std::array<int, 3>& periods, PanelTables& t)>;

// What the window does for the pass beyond the pictures.
struct PanelHooks {
  bool signalOn = false;              // the signal test shows its results (検索終了)
  SignLineHook signLine;              // empty until the threshold test exists
  bool previousYear = false;          // 前年比較 ticked
  std::function<void(bool enabled)> previousYearEnabled;
  std::function<void(bool enabled)> timeAxisOptions;  // 時系列 and 非時系列 enabled
  bool showSide = false;              // 非時系列 ticked
  bool timeAxis = false;              // 時系列 ticked
  bool valueList = false;             // 指数 ticked: the value rows get their cells
};

// The pass context of a state's current pass.
PassContext PassContextOf(const ChartState& s, ChartSurface& surface);

// The pass. Called by the redraw after the frame, with data.
void DrawPanels(ChartState& s, PanelTables& t, ChartSurface& surface, const PanelHooks& hooks);

// The month of each separator of the time grid: the bars from the first shown to the last
// drawn whose month differs from the bar before, kept by the period's rule (daily every
// month, weekly January and July, monthly January, yearly every tenth year).
std::vector<int> TimeGridBars(const PassContext& c);
// The date label of a separator at bar i.
std::string TimeGridLabel(int span, int barWidth, int date, int& shift);
// Whether a date label drawn from `left` (DrawNarrowText on `g0`) stands whole between the
// area's left edge and `right` (one past the last column of the area's cells).
bool TimeGridLabelFits(int left, std::string_view label, const Picture& g0, int right);

}  // namespace zano
