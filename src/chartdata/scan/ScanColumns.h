#pragma once
// The scan table's columns and rows: which columns the shown indicators make, in their
// groups and display order (price group with display mode 1, oscillators with bit 2,
// volume with bit 4), with their two header lines; the series a product's rows read,
// computed once per product; and the text of every cell of one bar's row.
#include "scan/ScanState.h"

#include <memory>
#include <string>
#include <vector>

namespace zano {

// One column after the fixed ones (product, date, 始値, 高値, 安値, 終値): what its cells
// show. The column set is made once per rebuild and every row is written from it.
struct ScanColumn {
  int indicator = 0;  // 1 .. 35
  // Which of the indicator's columns: 一目 0 基準, 1 転換, 2 遅行, 3 先行スパン1, 4 先行スパン2;
  // 移動 0 an average, 1 a band; 新値, 鈎足 and 練行 0 the reversal price, 1 the top,
  // 2 the bottom; ＳTO 0 %D, 1 %K, 2 SD; MACD 0 the line, 1 the signal; 売買 and 自己玉
  // 0 売, 1 買; 0 for the rest.
  int part = 0;
  int n = 0;          // the period of the column's sub-line (一目: the lag)
  int p1 = 0, p2 = 0, p3 = 0;  // the periods of indicators that take several (ＳTO, MACD)
  int cell = 0;       // volume group: 1 the totals over all contract months (bit 0x200)
  int k = 0;          // the column's line among the indicator's lines (RSI 1 or 2, VR 1 or 2)
  bool blank = false; // a column the scan has no value for (bands, 抵抗 ..., MACD short of
                      // its three periods): its cells stay blank
  std::string head1, head2;
};

// The columns the state's flag words, display mode and captions make.
std::vector<ScanColumn> SortColumns(const SortState& s);
// The table cleared to column 0, then the fixed columns ("  日付" over "--------", the four
// prices over "       -") and the columns' header lines; every column but the product
// CellWidth x 120 - 30 twips wide; two fixed columns when there are at least two.
void SortHead(const std::vector<ScanColumn>& columns, ScanTable& table);
// Fills the state's series for the product just loaded (its bars in s.Bars): the two RSI
// lines and the stochastics the columns show, the MACD and signal lines, the 平均足 open
// and OBV when a column shows them, and the values of every other indicator column over
// all its bars (s.Values), each the digits of its point routine. Each series a column reads is sized to the bar arrays
// and zeroed before it is filled, every other one emptied, so no product reads the values
// of the product before.
void SortSeries(SortState& s, const std::vector<ScanColumn>& columns);
// The rows of the bars `bars` (in that order) of the product whose bars and series `s`
// holds, SortSeries done: each row the product, the date, the four prices and a cell for
// every column, each text made when it is asked for. The bars and series are taken over
// from `s`.
std::shared_ptr<const ScanRowSource> SortRows(SortState&& s, const std::vector<ScanColumn>& columns,
                                              std::vector<int> bars);
// Appends the row of bar s.SortRowBar.
void SortRow(const SortState& s, const std::vector<ScanColumn>& columns, ScanTable& table);

}  // namespace zano
