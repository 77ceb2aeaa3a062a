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

namespace {

template <typename T>
T At(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : T{};
}

}  // namespace

void ContPrint(std::FILE* file, const CodeRec& master, const std::string& label, int date, const ContBoard& board) {
  const std::string first = LeftTrim(At(board.months.TukiDisplay, 1));
  const int w = std::max(4, static_cast<int>(first.size()));
  const auto right = [w](const std::string& text) {
    const auto width = static_cast<std::size_t>(w + 2);
    return text.size() >= width ? text.substr(text.size() - width) : std::string(width - text.size(), ' ') + text;
  };
  int k = 0;
  for (const std::string& s : master.sessions) k += RightTrim(s).empty() ? 0 : 1;
  int n = 0;
  while (n + 1 < static_cast<int>(board.f3DT2.size()) && board.f3DT2[static_cast<std::size_t>(n + 1)][0] != 0) ++n;
  if (n == 0) return;

  const bool several = board.iTUKI > 1;
  const bool volume = RightTrim(master.volume) == "あり"_sj;
  const bool interest = RightTrim(master.openInterest) == "あり"_sj;
  const std::string day = FormatLong("000000", date % 1000000);
  const std::string pad(static_cast<std::size_t>(std::max(0, w - 2)), ' ');

  PrintLine(file, "(" + label + ")" + RightTrim(master.name), 1);
  PrintLine(file, "*", 1);
  std::string head = "年月日"_sj;
  if (several) head += "  限月"_sj;
  head += "  行使値"_sj;
  for (const std::string& s : master.sessions) {
    if (RightTrim(s).empty()) continue;
    std::string name = s;
    name.resize(4, ' ');
    head += ByteLeft(pad + name, w + 2);
  }
  head += ByteLeft(pad + "前比"_sj, w + 2);
  if (volume) head += "  出来高"_sj;
  if (interest) head += "  取組高"_sj;
  PrintLine(file, head, 1);

  const auto counts = [&](std::int64_t v, std::int64_t i) {
    std::string out;
    if (volume) out += ScreenLong("#######0", v);
    if (interest) out += ScreenLong("#######0", i);
    return out;
  };
  if (several && (volume || interest)) {
    std::string line = day + "  合計       -"_sj;
    for (int j = 0; j <= k; ++j) line += right("-");
    PrintLine(file, line + counts(board.lineTotals[7], board.lineTotals[8]), 1);
  }

  const std::string strikeFormat = At(board.underMonths.TukiDisplay, board.lastRead);
  const std::string display = At(board.months.TukiDisplay, board.iTUKI);
  const std::string change = "+" + LeftTrim(display);
  for (int m = 1; m <= n; ++m) {
    const ListRow& row = board.f3DT2[static_cast<std::size_t>(m)];
    bool held = row[8] > 0;
    float last = 0;
    for (int c = 1; c <= k; ++c) {
      const float v = row[static_cast<std::size_t>(c)];
      held = held || v > 0;
      if (v > 0) last = v;
    }
    if (!held) continue;
    std::string line = day;
    if (several) line += "  " + FormatLong("0000", At(board.months.TukiMonth, At(board.i2LINE, m)) / 100 % 10000);
    line += FormatSingle(strikeFormat, row[0]);
    for (int c = 1; c <= k; ++c) {
      const float v = row[static_cast<std::size_t>(c)];
      line += right(v == 0 ? std::string("-") : LeftTrim(FormatSingle(display, v)));
    }
    std::string diff = "-";
    if (row[19] > 0) {
      const float d = last - row[19];
      if (d == 0)
        diff = "0";
      else if (last > 0)
        diff = LeftTrim(FormatSingle(change, d));
    }
    PrintLine(file, line + right(diff) + counts(std::llround(row[7]), std::llround(row[8])), 1);
  }
  PrintLine(file, "*", 1);
}

}  // namespace zano
