#pragma once
// The single-position analysis table "建玉分析": for one position of a position list, five
// columns valued with the full cost rules: the worst and the best price while the
// position was held, its actual close (or its value on the evaluation date while open),
// and the worst and the best price between the close and the month's last trading day.
// The user steps through the list with Home/"-"/":" and End/"/", wrapping round.
// FormGoodList shows what this holds.
#include "analysis/PosList.h"

#include <array>
#include <cstdint>
#include <string>

namespace zano {

// Column codes (iX) and the columns they fill.
enum GoodListColumn : int {
  kHoldWorst = 13,   // column 0
  kHoldBest = 25,    // column 1
  kActual = 39,      // column 2
  kAfterWorst = 53,  // column 3
  kAfterBest = 65,   // column 4
};

// The value rows of the table, by the number of their label (LabelData3 .. 17; 12 is
// not used).
enum GoodListRow : int {
  kRowDate = 3,
  kRowPosition = 4,
  kRowPrice = 5,
  kRowDiff = 6,
  kRowDiffPL = 7,
  kRowCommission = 8,
  kRowConsTax = 9,
  kRowOther = 10,
  kRowNet = 11,
  kRowMargin = 13,
  kRowCall = 14,
  kRowTemporary = 15,
  kRowScheduled = 16,
  kRowRequired = 17,
  kRowCount = 18,
};

// The most characters a value cell shows: an amount's template (a price's, from the
// product's 8-byte display template, is shorter), its overflow form as wide.
inline constexpr int kGoodListCellChars = 12;

// The additional margin of one position under the half-margin rule: with the
// price-difference P/L `diff` below 0, nearest(margin x 0.5 x floor(-diff / ((margin + 1)
// x 0.5))); else 0.
std::int64_t HalfMarginCall(std::int64_t margin, std::int64_t diff);

class ProcGOODLIST {
 public:
  explicit ProcGOODLIST(PosList list);

  // Fills the table for position iY (1-based).
  void GoodListRead(int iY);
  // Fills column `iX` for `row` valued at `price` on `date` as a position of kind `kind`
  // with increased-margin selector `selector` and stored net `net`.
  void GoodsListCalc(int iX, std::int32_t date, const PosRow& row, int kind, double price, int selector,
                     std::int64_t net);
  // Reads the current position when the read flag is set.
  void GoodListGot();
  // Home/"-"/":" previous, End/"/" next, both wrapping; every other key does nothing.
  void GoodListKey(int code);

  // The window text: "落玉分析(" + name + ")" before the first read, "建玉分析(" + name + ")"
  // after it.
  const std::string& Caption() const { return caption; }
  // The text of value cell (row, column).
  const std::string& Cell(int row, int column) const {
    return data[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }

  PosList list;
  int current = 1;
  bool readFlag = false;
  std::array<std::array<std::string, 5>, kRowCount> data;  // "-" until filled
  std::array<std::string, 2> heading;                      // LabelHead(0), (1)
  std::string caption;
  // A price file the scan could not read whole, told once in a box.
  std::string unreadableTold;

 private:
  void Blank(const std::string& text);
};

// The product's name as the captions show it: its master name, right-trimmed.
std::string PosProductName(const std::string& code);

}  // namespace zano
