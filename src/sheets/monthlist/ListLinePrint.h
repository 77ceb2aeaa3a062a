#pragma once
// The contract-month list as fixed-width text for the printer or the output file: a
// heading with the series, the prices by session name, the change of the close, the
// month column and, by display mode, the trading breakdown or volume and open interest.
// Every field is a fixed number of CP932 bytes (columns of 10), so the lines of several
// runs line up in one file.
#include "monthlist/ListLineRead.h"
#include "master/CodeRec.h"

#include <cstdio>
#include <functional>
#include <string>

namespace zano {

// The series as the title and the heading show it: nothing with one month trading,
// "（当限）", "（先限）", or "（2025年5月限）" for one contract (`monthKey` yyyymm00).
std::string ListLineLabel(int tuki, int choice, std::int32_t monthKey);

// What the listing prints: the loaded list of one product.
struct LinePrintList {
  CodeRec master;
  std::string code;  // the product's data code, shown in the heading
  int tuki = 0;      // months trading at the opening date
  int choice = 0;    // the series: 0 当限, 1 .. tuki one contract, tuki + 1 先限
  std::int32_t choiceMonth = 0;  // the contract's month key, for the heading
  int mode = 2;      // 1 prices and breakdown, 2 prices with volume and open interest, 3 breakdown
  int count = 0;
  const LineRows* rows = nullptr;  // as ListLineGrids left them (fields 7 .. 18 set)
};

// Writes the days from `top` to `end` to `file` (nullptr: the printer). With `end`
// before `top` the newest day comes first, otherwise the oldest. `between` runs before
// every row (the window lets events run).
void ListLinePrint(const LinePrintList& list, int top, int end, std::FILE* file,
                   const std::function<void()>& between = {});

}  // namespace zano
