#pragma once
// The chart and scan openers and the product menu's captions for the chart and scan
// modes.
//
// GrphShow and SortShow hand their opening values to the window's creator as one struct
// that the new window copies, so every chart and scan keeps its own values, whatever is
// opened after it. The chart layer and the scan window register their creators here;
// until one has, its opener says the function is not available yet. The frame's opener
// slots (Openers().ChartData) call these openers once ChartDataOpenersInstall has run.
#include "program/Openers.h"

#include <functional>
#include <string>

class QWidget;

namespace zano {

// What a new chart window starts from.
struct GrphOpenArgs {
  int Level = 0;       // rights level
  int Span = 0;        // 0 day, 1 week, 2 month, 3 year
  std::string Codes;   // product codes the chart steps through, four characters each
  int Host = 0;        // HostMode at opening
  int Rec = 0;         // the product's master record
  int Date = 0;        // yyyymmdd the chart starts from
  int Tuki = 0;        // months trading at Date
  int Choice = 0;      // month choice (2 with one month, else -1 as the callers pass it)
  PositionRecord Position;  // a position to draw, or PositionNone
};

// What a new indicator-scan window starts from.
struct SortOpenArgs {
  int Level = 0;
  int Span = 0;
  std::string Codes;
  int Rec = 0;
  int Date = 0;
  int Tuki = 0;
  int Choice = 0;
};

using GrphCreator = std::function<QWidget*(const GrphOpenArgs& args)>;
using SortCreator = std::function<QWidget*(const SortOpenArgs& args)>;

// The registered creators; empty until the chart layer and the scan window register.
struct ChartCreatorTable {
  GrphCreator Grph;
  SortCreator Sort;
};
ChartCreatorTable& ChartCreators();
void ResetChartCreators();

// Open a new chart / scan window through its creator and return it; without a creator
// the "not available yet" message and null.
QWidget* GrphShow(int level, int span, const std::string& codes, int host, int rec, int date, int tuki, int choice,
                  const PositionRecord& position);
// The position is accepted and not used.
QWidget* SortShow(int level, int span, const std::string& codes, int rec, int date, int tuki, int choice,
                  const PositionRecord& position);

// The product menu's title for the chart mode ("ﾁｬｰﾄ(&C)") and the scan mode ("指数(&N)"),
// through the frame's main-mode setter.
void GrphMenuList();
void SortMenuList();

// Puts GrphShow and SortShow into the frame's opener slots.
void ChartDataOpenersInstall();

}  // namespace zano
