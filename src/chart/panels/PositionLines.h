#pragma once
// Where the position a chart was opened for stands: the entry price, the loss levels of
// an additional margin call (追証発生) and of the whole initial margin (初回限界), and the
// profit levels of a day trade (日計利益), a normal trade (通常利益) and half the margin
// (50％利益), each with the money it means, as bands and lines on the price panel.
#include "costs/TradeCost.h"
#include "panels/PassContext.h"
#include "program/Openers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <QRect>
#include <vector>
#include <string>

namespace zano {

struct ChartState;

struct PositionLevels {
  bool shown = false;
  int kind = 0;            // 1, 3 sell; 2, 4 buy
  std::int32_t date = 0;   // opening date
  double price = 0;        // entry price P
  std::array<double, 6> d{};        // price distances D1 .. D5
  std::array<std::int64_t, 6> a{};  // money results A1 .. A5
  bool sell() const { return kind == 1 || kind == 3; }
};

// The cost engine the levels are worked out with (tests record its calls).
using PositionCost = std::function<CostOutput(const CostInput&)>;

// The levels of the state's position, worked out from the product's cost row: margin M
// by the row's bands at the entry price, price unit u of the applying month's display
// template, the row's multiplier w, and the costs of one unit at the entry price on the
// opening date and on the trading day after the chart date. Nothing is shown for another
// product, a class other than "1" and "2", a position without a date, or a margin or
// multiplier that is not above 0.
PositionLevels PositionLevelsOf(const ChartState& s, const PositionCost& cost);
PositionLevels PositionLevelsOf(const ChartState& s);

// The shown range widened to hold the position's levels: up to P + D2 and down to P - D5
// for a sell position, down to P - D2 and up to P + D5 for a buy.
void WidenForPosition(const PositionLevels& p, float& high, float& low);

// Where the position's texts and prices stand, measured in the fonts they are drawn in:
// each text whole inside the price panel, right-aligned at its right edge beside its line
// (above, through or under it), moved left of a text it would meet, left out when the
// panel has no room left for it; each price at the panel's right beside its line, moved
// up or down clear of the others, none past `areaRight` (Grph0's last usable column + 1).
struct PositionLayout {
  struct Text {
    std::string text;  // CP932, without padding
    QRect box;         // on the price panel
    int lineY = 0;
    bool shown = false;
  };
  struct Label {
    std::string text;
    QRect box;  // on Grph0
    int colour = 0;  // 3 loss, 4 entry, 5 profit: added to the list colours' base
    bool shown = false;
  };
  std::vector<Text> texts;
  std::vector<Label> labels;
};
PositionLayout PositionLayoutOf(const PassContext& c, const PositionLevels& p, int areaRight);

// The bands and lines on the price panel, under the bars; a line stops short of the text
// on its row.
void DrawPositionLines(const PassContext& c, const PositionLevels& p, const PositionLayout& layout);
// The texts on the price panel, over the bars, and the levels' prices at the panel's right
// in Grph0 (`listColorBase` the list colours' base index). A label of the right scale
// (`scaleLabels`, on Grph0) that a price would meet is cleared whole.
void DrawPositionTexts(const PassContext& c, const PositionLayout& layout, int listColorBase,
                       const std::vector<QRect>& scaleLabels);
// All of it at once, the texts after the lines.
void DrawPositionLines(const PassContext& c, const PositionLevels& p, int listColorBase);

}  // namespace zano
