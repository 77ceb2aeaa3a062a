#pragma once
// The open-position list as text: each entry's row in the three layouts (positions, the
// two legs, the costs), the column headings, the totals and units lines, and the printed
// or written list with its header and the accounts' sums.
//
// A row is three parts: the key part (product, date or month, units, opening price),
// drawn from column 1, the value part drawn from column 41 (layout 0) or 19 (layouts 1
// and 2), and the memo part after it. Prices are written in the entry's month template
// from the price plus 0.001, so a price stored a hair below its step shows its own step.
#include "open/GoodList.h"

#include <string>
#include <vector>

namespace zano {

struct GoodLineParts {
  std::string key;    // sLINE1
  std::string value;  // sLINE2
  std::string memo;   // sLINE3: the premium sum in parentheses, then the 40-byte memo
};

// The 4-byte label the list shows for a product: the left half of its key, or a stock
// group entry's own stock code.
std::string GoodLabel(const std::string& code);

// Entry `e` in layout `layout` (0 .. 2) of an account of kind `accountKind`.
GoodLineParts GoodsLine(int layout, const GoodEntry& e, const std::string& label, int accountKind);

// The price difference column: "+20" for a short opened at 1,000 and valued at 980,
// "-20" for the long, "         0" when both prices are equal.
std::string GoodDifference(const GoodEntry& e);

// The column heading of a layout; `spot` heads the units columns "－－" and "担保",
// `quantity` uses "数量" (the $$14 folder) as the unit word.
std::string GoodColumnHeading(int layout, bool spot, bool quantity);
// The line above layout 1's heading.
std::string GoodLegHeading();

// The totals label (LabelLINE(1)) and the units subtotal (LabelLINE(0)). The units line
// begins at the list's first cell; the totals line at GoodTotalsCell, so that each total
// ends in the last cell of its column, under the heading's word.
std::string GoodTotalsLine(int layout, const OpenRunResult& run);
std::string GoodUnitsLine(int layout, const OpenRunResult& run);
int GoodTotalsCell(int layout);

// The sums heading of the sums area: for spot accounts with "－－" and "担保".
std::string GoodSumsHeading(bool spot);

// Everything the printed list needs beside the table.
struct GoodPrintInput {
  bool toFile = false;          // a file gets "建玉    ", the printer a double-size "建玉"
  std::int32_t date = 0;        // evaluation date
  std::string head;             // CalcHead of the display mode
  std::vector<std::string> accountLines;  // CalcLine of each account, right-trimmed
  std::string sumsHeading;      // GoodSumsHeading
  std::string callCaption;      // GoodSummary::callCaption
  int layout = 0, filter = 0;
  bool spot = false, quantity = false;
  GoodTotals totals;
  OpenRunResult run;
  // Set when the name of a line's product could not be read from the master.
  bool* namesUnread = nullptr;
};

// The lines of the printed or written list: the header, the accounts, the sums, the
// heading and one line per open entry of `rows` (closed entries are not printed; an
// entry without memo prints its product's name). Lines have no line ends.
std::vector<std::string> GoodsPrint(const GoodTable& table, const std::vector<int>& rows, const GoodPrintInput& in);

}  // namespace zano
