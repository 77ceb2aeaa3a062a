#pragma once
// The texts of the closed-position window: the column header of each of its three list
// layouts, the three parts of a list line, the totals lines 小計, 繰越 and 合計, and the
// report it prints or appends to an output file.
//
// Texts are CP932; widths are in cells (a double-byte character takes two).
#include "closed/HistTable.h"

#include <string>
#include <vector>

namespace zano {

// The column header of layout `type` (0 .. 2); `quantity` the folder's quantity word.
std::string HistHeader(int type, int accountKind, const std::string& quantity);
// The band over the legs of layout 1.
std::string HistBand();

// The line of one entry: the left part (drawn only on a full redraw), the amounts and
// the memo followed by `width` blanks. `label` is the product's label as the list shows
// it (HistLabel). The amounts are the cost run's (HistTable::Run).
struct HistLineParts {
  std::string left, right, memo;
};
HistLineParts HistLine(int type, const HistEntry& e, const std::string& label, int width);
// The product's label in the list: the code for a stock group, else the label.
std::string HistLabel(const std::string& code);

// The totals lines of layout `type` for the group filter's carry-over.
struct HistTotals {
  std::string sub, back, next;  // 小計, 繰越, 合計
};
HistTotals HistTotalLines(int type, const ClosedRunResult& sums, std::int64_t carryDiff, std::int64_t carryNet);

// The report's lines (each without its line end). `accountLines`: the header of the
// account lines then one line per account; `printer` puts the title in double height
// (marked by the caller: the title line is line 1).
struct HistReportInput {
  const HistTable* table = nullptr;
  int type = 0;
  std::string quantity;
  std::vector<std::string> accountLines;  // header first
  std::int32_t top = 0, end = 0;
  // Set when the name of a line's product could not be read from the master.
  bool* namesUnread = nullptr;
};
std::vector<std::string> HistReport(const HistReportInput& in, bool printer);

}  // namespace zano
