// The option board's printed day.
#include "option/ContPrint.h"

#include "Cp932.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"

#include <algorithm>
#include <cmath>

namespace zano {

using namespace literals;

// Lays out and prints the option board's day as fixed-width text. OptionPrintColumns works out
// from the product which sessions and counts get a field and how wide a price is, at least 4 bytes
// plus 2; Open writes the name and heads, and Right sets each price field. ContPrint adds a totals
// line when several months trade, then one line per strike with a price or open interest. Heads
// and rows must use the same column object to stay aligned.
OptionPrintColumns::OptionPrintColumns(const CodeRec& master, const std::string& first, bool several)
    : w(std::max(4, static_cast<int>(first.size()))),
      several(several),
      volume(RightTrim(master.volume) == "あり"_sj),
      interest(RightTrim(master.openInterest) == "あり"_sj) {
  for (const std::string& s : master.sessions)
    if (!RightTrim(s).empty()) sessions.push_back(s);
}

// Every field comes out exactly w + 2 bytes wide; with w at 4, "125" gets three spaces in front.
std::string OptionPrintColumns::Right(const std::string& text) const {
  const auto width = static_cast<std::size_t>(w + 2);
  return text.size() >= width ? text.substr(text.size() - width) : std::string(width - text.size(), ' ') + text;
}

void OptionPrintColumns::Open(std::FILE* file, const std::string& name) const {
  PrintLine(file, name, 1);
  PrintLine(file, "*", 1);
  // The pad of w - 2 and a caption of 4 bytes fill the w + 2 of a price field, so the head ends at
  // its right edge. The minimum of 4 for w keeps the pad from going negative.
  const std::string pad(static_cast<std::size_t>(w - 2), ' ');
  std::string head = "年月日"_sj;
  if (several) head += "  限月"_sj;
  head += "  行使値"_sj;
  for (const std::string& s : sessions) {
    std::string caption = s;
    caption.resize(4, ' ');
    head += ByteLeft(pad + caption, w + 2);
  }
  head += ByteLeft(pad + "前比"_sj, w + 2);
  if (volume) head += "  出来高"_sj;
  if (interest) head += "  取組高"_sj;
  PrintLine(file, head, 1);
}

void ContPrint(std::FILE* file, const CodeRec& master, const std::string& label, int date, const ContBoard& board) {
  const OptionPrintColumns cols(master, LeftTrim(EntryAt(board.months.TukiDisplay, 1)), board.iTUKI > 1);
  const int k = static_cast<int>(cols.sessions.size());
  // The lines end at the first strike of 0. With none, the return comes before Open, so not even
  // the heads are printed.
  int n = 0;
  while (n + 1 < static_cast<int>(board.f3DT2.size()) && board.f3DT2[static_cast<std::size_t>(n + 1)][0] != 0) ++n;
  if (n == 0) return;

  const std::string day = FormatLong("000000", date % 1000000);
  cols.Open(file, "(" + label + ")" + RightTrim(master.name));

  const auto counts = [&](std::int64_t v, std::int64_t i) {
    std::string out;
    if (cols.volume) out += ScreenLong("#######0", v);
    if (cols.interest) out += ScreenLong("#######0", i);
    return out;
  };
  if (cols.several && (cols.volume || cols.interest)) {
    // The text after the day is 14 bytes in CP932, the 6 of the month field and the 8 of the
    // strike; the loop runs to k inclusive to add a dash for the change too.
    std::string line = day + "  合計       -"_sj;
    for (int j = 0; j <= k; ++j) line += cols.Right("-");
    PrintLine(file, line + counts(board.lineTotals[7], board.lineTotals[8]), 1);
  }

  const std::string strikeFormat = board.UnderDisplay(board.lastRead);
  const std::string display = EntryAt(board.months.TukiDisplay, board.iTUKI);
  const std::string change = "+" + LeftTrim(display);
  for (int m = 1; m <= n; ++m) {
    const ListRow& row = board.f3DT2[static_cast<std::size_t>(m)];
    // Volume alone does not keep a line; it takes open interest or a price above 0.
    bool held = row[8] > 0;
    float last = 0;
    for (int c = 1; c <= k; ++c) {
      const float v = row[static_cast<std::size_t>(c)];
      held = held || v > 0;
      if (v > 0) last = v;
    }
    if (!held) continue;
    std::string line = day;
    if (cols.several) line += "  " + FormatLong("0000", EntryAt(board.months.TukiMonth, EntryAt(board.i2LINE, m)) / 100 % 10000);
    line += FormatSingle(strikeFormat, row[0]);
    for (int c = 1; c <= k; ++c) {
      const float v = row[static_cast<std::size_t>(c)];
      line += cols.Right(v == 0 ? std::string("-") : LeftTrim(FormatSingle(display, v)));
    }
    std::string diff = "-";
    // Column 19 is the price the change is taken from. With 120 there, a last price of 125 gives a
    // difference of 5, while a strike without a price today keeps the dash instead of showing a
    // fall of 120.
    if (row[19] > 0) {
      const float d = last - row[19];
      if (d == 0)
        diff = "0";
      else if (last > 0)
        diff = LeftTrim(FormatSingle(change, d));
    }
    PrintLine(file, line + cols.Right(diff) + counts(std::llround(row[7]), std::llround(row[8])), 1);
  }
  PrintLine(file, "*", 1);
}

}  // namespace zano
