#pragma once
// The chart window's key commands: every key, and every click on the function-key or
// message line, goes through GrphKey, which changes the chart's state and ends with the
// redraw. The function keys have two pages: page 1 the indicators of the key mode in
// force, page 2 period, scale and date.
#include "redraw/GrphDraw.h"

#include <array>
#include <functional>
#include <vector>

namespace zano {

struct GrphKeyState {
  int defaultPage = 1;  // 1 or 2; Shift shows the other
  int keyMode = 1;      // 1 .. 9: what F2 .. F5 of page 1 open
};

// What the keys ask of the window beyond the chart's state.
struct GrphKeyHost {
  std::function<void(int mask, bool load)> redraw;
  std::function<void(int indicator)> indicatorPanel;  // the indicator settings panel
  std::function<void()> scalePanel;                   // the price-scale panel
  std::function<void()> referenceKey;                 // Enter: set or clear the reference bar
  std::function<void()> marksKey;                     // Space: cursor marks on or off
  std::function<void(bool up, bool shift)> tableKey;  // Up, Down: move the comparison table
  std::function<void()> funRefresh;                   // the function-key line drawn again
  std::function<void(int scroll)> scrollValue;        // the scroll bar follows a view step
  std::function<void(int number)> message;            // a numbered message box
  std::function<void(int choice)> monthPanel;         // the settings panel on the month entry
  std::function<void()> valueList;                    // 指数 ticked: the value list follows
  std::function<void(const std::string& news, int date)> news;  // the market news of a date
  std::function<void()> toggleLines;                  // the menu mark: CheckLine switched
  std::function<void()> toggleSize;                   // "*": the two chart sizes
  std::function<void()> overlay;                      // F5 of page 2, "+": overlay mode
  std::function<void()> hardCopy;                     // F6 of page 2
  std::function<void()> datePanel;                    // F8 of page 2
  std::function<void()> thresholdTest;                // ","
};

// The layouts F9 steps through, in order: 標準, 標準＋指数, 標準＋売買, 標準＋指数＋売買.
inline constexpr std::array<int, 4> kGrphLayouts{1, 3, 5, 7};
// The keys after which the chart area's panels are laid out again: F9 (the next layout),
// "," (the threshold test's panel beside the chart) and "." (the price-scale panel).
std::vector<int> GrphRelayKeys();

// The key modes a layout offers (F6 steps forward, Ctrl+F6 back, both wrapping).
int KeyModeStep(int mode, int layout, bool backward);
// The key mode a layout starts with: 6 for 標準＋指数, 8 for 標準＋売買, else 1.
int KeyModeOfLayout(int layout);
// The chart date a step back or forward past the shown bars moves to: by the bar-width
// choice in months (日足), 6 x it in months (週足), it in years (月足), 10 x it in years
// (年足), keeping the day.
int StepChartDate(int date, int span, int zoom, bool forward);
// The scroll offset that shows the bars up to `date` (back: the last bar dated at or
// before it; forward: the first at or after it, offset at most 0).
int ScrollToDate(const ChartState& s, int date, bool forward);
// The next (or previous) product a chart steps to: from the cycle list, else the
// selection (`marks`: CodeMarks, the place of each record, entry 0 their number), else the
// master's records with a key, wrapping; `usable` says whether a record can be charted.
// 0 when no other record is usable after one whole round.
int StepProduct(const ChartState& s, const std::vector<std::int16_t>& marks, bool forward,
                const std::function<bool(int record)>& usable);

// The bar under the pointer at x pixels from the price panel's left edge, by the bar-width
// choice (whose bars start 14, 7 or 2 pixels in).
int BarUnderPointer(const ChartState& s, int x);
// The floating label over the price panel: the price in the month's display template (with
// a tenth more when the template has no decimals), the unit's first two bytes, "/" and the
// date as mm.dd(曜).
std::string PointerLabel(const std::string& display, const std::string& unit, double price, int date);

// Overlay mode on: the chart as it is becomes the one drawn first, and the current chart
// moves to the next product of the selection when there is one and rereads its month
// choice; off: the chart is drawn alone again. The caller asks a load.
void OverlaySwitch(ChartState& s);

// One command. `shift` is the state of Shift (1) and Ctrl (2).
void GrphKey(ChartState& s, GrphKeyState& k, int code, int shift, const GrphKeyHost& host);

}  // namespace zano
