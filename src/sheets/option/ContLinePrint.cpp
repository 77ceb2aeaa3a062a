// The option price list's printed rows.
#include "option/ContLinePrint.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "option/ContPrint.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"

#include <algorithm>

namespace zano {

using namespace literals;

// Prints one strike's daily history as fixed-width text from the rows ContLineRead has filled. The
// name line carries the month note when several months trade, OptionPrintColumns writes the heads
// and fixes the field widths, and the rows inside the date range follow. Entry 1 must be the
// newest row, because both the print order and the change against entry r + 1 rest on it.
std::string ContLineMonthNote(const ContLineRows& rows, int choice, bool longYear) {
  if (choice <= 0) return "（当限）"_sj;
  if (choice > rows.tuki) return "（先限）"_sj;
  const int key = EntryAt(rows.months.TukiMonth, choice);
  const std::string year = longYear ? FormatLong("0000", key / 10000) : FormatLong("00", key / 10000 % 100);
  return "（"_sj + year + "年"_sj + FormatLong("##", key / 100 % 100) + "月限）"_sj;
}

void ContLinePrint(std::FILE* file, const CodeRec& master, const std::string& label, int choice,
                   const ContLineRows& rows, const std::string& strike, int top, int end) {
  const std::string first = LeftTrim(EntryAt(rows.months.TukiDisplay, 1));
  const OptionPrintColumns cols(master, first, rows.tuki > 1);
  const std::string note = cols.several ? ContLineMonthNote(rows, choice, false) : std::string();
  cols.Open(file, "(" + label + ")" + RightTrim(master.name) + note);
  std::vector<int> sessionSlots;
  for (const std::string& s : cols.sessions) sessionSlots.push_back(SessionSlot(s));

  // Rows run 1 (newest) .. count (oldest).
  const auto date = [&](int r) { return rows.dates[static_cast<std::size_t>(r)]; };
  // Top 20240315 with end 20240301 runs newest first, the reverse oldest first, and equal dates
  // give that one day. A range without rows still prints the heads and the closing line.
  std::vector<int> order;
  if (end < top) {
    for (int r = 1; r <= rows.count; ++r)
      if (date(r) <= top && date(r) >= end) order.push_back(r);
  } else {
    for (int r = rows.count; r >= 1; --r)
      if (date(r) >= top && date(r) <= end) order.push_back(r);
  }
  std::string strikeText = strike;
  if (strikeText.size() < 8) strikeText.insert(0, 8 - strikeText.size(), ' ');
  const std::string month = FormatLong("0000", EntryAt(rows.months.TukiMonth, rows.month) / 100 % 10000);
  const std::string change = "+" + first;
  for (int r : order) {
    const auto& v = rows.values[static_cast<std::size_t>(r)];
    std::string line = FormatLong("000000", date(r) % 1000000);
    if (cols.several) line += "  " + month;
    line += strikeText;
    for (int s : sessionSlots) {
      // A slot outside 1 to 6 prints a dash; without the check, 7 or 8 would show a count as a
      // price.
      const float p = s >= 1 && s <= 6 ? v[static_cast<std::size_t>(s)] : 0.0f;
      line += cols.Right(p == 0 ? std::string("-") : LeftTrim(PriceFormat(first, p)));
    }
    std::string diff = "-";
    // The older row comes from the whole list, not the printed range, so the last day of a range
    // still gets its change: 125 after 120 gives a difference of 5. The oldest row has nothing to
    // compare with and keeps the dash.
    if (r < rows.count && rows.last[static_cast<std::size_t>(r + 1)] > 0) {
      const float d = rows.last[static_cast<std::size_t>(r)] - rows.last[static_cast<std::size_t>(r + 1)];
      diff = d == 0 ? std::string("0") : LeftTrim(FormatSingle(change, d));
    }
    line += cols.Right(diff);
    if (cols.volume) line += ScreenSingle("#######0", v[7]);
    if (cols.interest) line += ScreenSingle("#######0", v[8]);
    PrintLine(file, line, 1);
  }
  PrintLine(file, "*", 1);
}

}  // namespace zano
