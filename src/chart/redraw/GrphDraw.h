#pragma once
// The chart window's state and its one redraw routine. Every event of a chart window
// only changes this state (the redraw mask, a load request, the date, the scroll offset)
// and calls GrphDraw, which decides how much to reread, reload and draw.
//
// In overlay mode every redraw is two passes: first the chart kept when the mode began,
// in dimmed colours and without captions, then the current chart over it on the same
// shown bars and, for the same product and price format, the same price scale.
#include "calendar/TukiList.h"
#include "frame/DrawFrame.h"
#include "load/BarSet.h"
#include "load/LoadView.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "panels/PositionLines.h"
#include "program/Openers.h"
#include "redraw/ChartRange.h"
#include "settings/ChartSettings.h"

#include <QColor>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// What one chart of the overlay pair is: the chart kept for the first pass, or the
// current chart put aside meanwhile.
struct ChartSnapshot {
  int product = 0;
  std::string code, label;
  int date = 0;
  int zoom = 2;
  int scaleLines = 0;
  float scaleHigh = 0, scaleLow = 0, scaleStep = 0;
  std::array<std::int32_t, 36> words{};
  DaysTables days;
  std::string display;   // the applying month's display template
};

// What the signal test starts from for a product, from its master record.
struct SignalDefaults {
  std::string profitRate = "50";   // 利益率
  std::string lossRate = "100";    // 損失率
  bool stopOnSignal = true;        // シグナルでも損切
  bool takeOnSignal = true;        // シグナルでも利食
  bool reverse = false;            // シグナルを反転
};
// Blank fields give the defaults; the option digit is 1 × シグナルでも利食 + 2 × シグナルでも損切.
SignalDefaults SignalDefaultsOf(const CodeRec& rec);

struct ChartState {
  // Opening values.
  int level = 0;
  int span = 0;                 // 0 日足 .. 3 年足
  std::string codes;            // product cycle list, four characters each
  int product = 0;              // master record
  std::string code;             // the product's code
  std::string label;            // the product's label (left half of its key)
  int openDate = 0;
  int date = 0;                 // chart date
  PositionRecord position;
  PositionLevels levels;        // the position's lines, worked out by each redraw

  // Settings in force.
  std::array<std::int32_t, 36> words{};  // working words; 0 the month choice (-1: from the record)
  int zoom = 2;                 // 1 拡大, 2 標準, 3 縮小
  int layout = 1;               // 1, 3, 5, 7 (+8 / +16 during the overlay passes)
  // The lower panels of the layout laid aside by the last pass for want of room (bits 2
  // and 4): their indicators are still worked out, only not shown. The settings keep them.
  int folded = 0;
  int scaleLines = 0;
  float scaleHigh = 0, scaleLow = 0, scaleStep = 0;
  int pattern = 0;              // index of the chosen named pattern, 0 none
  std::vector<std::string> conditions{"*"};
  DaysTables days;
  LineRec working;

  // Product data.
  CodeRec rec;
  bool hasCost = false;
  CostRec cost;
  int count = 0;                // months trading at the chart date
  TukiArrays months;
  BarSet bars;
  MarginValues margins;
  SignalDefaults signal;
  int loads = 0;                // loads so far: the signal panel takes a new load's defaults
  bool profitColumn = true;     // the comparison table shows profit and loss (classes 1, 2)

  // Redraw state.
  int mask = 7;                 // 1 price, 2 指数, 4 売買
  bool loadAsked = true;
  bool reload = false;
  int speed = 1;                // load mode: 1 通常, 0 高速, -1 超速
  bool redrawOnly = false;
  bool hollow = false;          // 白黒 hard copy: rising bodies hollow, screen redraws never
  bool funRefresh = false;
  int barWidth = 4;             // GrphBarWidth
  int firstShown = 0, lastShown = 0;
  int cursor = 0;
  int scroll = 0;
  int referenceDate = 0;
  Extremes extremes;
  Scale scale;
  FrameResult frame;            // GrphScaleY, GrphOriginX, geometry of the last pass
  std::string display;          // the applying month's display template, right-aligned to 8
  ChartPalette palette;
  QColor upColor, downColor;

  // Overlay mode.
  bool overlay = false;
  ChartSnapshot overlayKept;    // the chart drawn first (kept when the mode began)
  ChartSnapshot overlayCurrent; // the current chart, put aside during the first pass
  ShownBars overlayRange;

  int BarFirst() const { return bars.BarFirst; }
  int BarLast() const { return bars.BarLast; }
  bool HasData() const { return bars.BarLast >= bars.BarFirst; }
  bool Shown(int indicator) const {
    return indicator >= 1 && indicator <= 35 && (words[static_cast<std::size_t>(indicator)] & 0x80) != 0;
  }
  int Choice() const { return words[0]; }
  // The layout as drawn: the settings' panels less those laid aside.
  int Drawn() const { return layout & ~folded; }
};

// What GrphDraw needs of its window beyond the loader's view.
class ChartHost : public LoadView {
 public:
  virtual ChartSurface& Surface() = 0;
  virtual CellScreen* FunLine() = 0;
  // "更新(&R)": a redraw runs only while it is enabled; it is off while a load runs.
  virtual bool RefreshEnabled() const = 0;
  virtual void SetRefreshEnabled(bool enabled) = 0;
  // "閉じる": disabled during a load is the user's stop request.
  virtual bool CloseEnabled() const = 0;
  virtual void SetCloseEnabled(bool enabled) = 0;
  virtual void SetBusy(bool busy) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetScroll(const FrameResult& frame, int scroll) = 0;
  // The drawing pass of the panels; the window draws its indicators here.
  virtual void DrawPanels(ChartState& state) { (void)state; }
  // The cursor marks and comparison table after a redraw with data.
  virtual void MarksUpdate(ChartState& state) { (void)state; }
  // The function-key line of the key mode in force.
  virtual void FunSet(ChartState& state) { (void)state; }
  // The signal panel takes its room from the chart area: the price panel then keeps its
  // fewest rows (kPriceRowsMin), the lower panels giving way.
  virtual bool SignalPanelShown() const { return false; }
  // Whether the signal test's results (and so its strip and summary) are drawn.
  virtual bool SignalResultsShown() const { return false; }
};

// Reads the chart settings in force for the state's product and period: the month choice
// (when -1), the named pattern's or the record's words, bar width, layout and scale.
void GrphSettingsRead(ChartState& state);

// The display template of the contract month the chart applies, right-aligned to 8.
std::string ApplyingDisplay(const ChartState& state);

// The chart a state shows now, as overlay mode keeps it.
ChartSnapshot Snapshot(const ChartState& state);

// The redraw. Does nothing while "更新(&R)" is disabled.
void GrphDraw(ChartState& state, ChartHost& host);

// The captions of the month choices for the period-text table: "mm月" for months 1 .. n,
// "先限" at n + 1, blanks after.
void MonthCaptions(ChartState& state);

}  // namespace zano
