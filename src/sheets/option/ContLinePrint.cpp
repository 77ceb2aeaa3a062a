// The option price list's printed rows.
#include "option/ContLinePrint.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

template <typename T>
T At(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : T{};
}

}  // namespace

std::string ContLineMonthNote(const ContLineRows& rows, int choice, bool longYear) {
  if (choice <= 0) return "（当限）"_sj;
  if (choice > rows.tuki) return "（先限）"_sj;
  const int key = At(rows.months.TukiMonth, choice);
  const std::string year = longYear ? FormatLong("0000", key / 10000) : FormatLong("00", key / 10000 % 100);
  return "（"_sj + year + "年"_sj + FormatLong("##", key / 100 % 100) + "月限）"_sj;
}

void ContLinePrint(std::FILE* file, const CodeRec& master, const std::string& label, int choice,
                   const ContLineRows& rows, const std::string& strike, int top, int end) {
  const std::string first = LeftTrim(At(rows.months.TukiDisplay, 1));
  const int w = std::max(4, static_cast<int>(first.size()));
  const auto right = [w](const std::string& text) {
    const auto width = static_cast<std::size_t>(w + 2);
    return text.size() >= width ? text.substr(text.size() - width) : std::string(width - text.size(), ' ') + text;
  };
  const bool several = rows.tuki > 1;
  const bool volume = RightTrim(master.volume) == "あり"_sj;
  const bool interest = RightTrim(master.openInterest) == "あり"_sj;

  const std::string note = several ? ContLineMonthNote(rows, choice, false) : std::string();
  PrintLine(file, "(" + label + ")" + RightTrim(master.name) + note, 1);
  PrintLine(file, "*", 1);
  const std::string pad(static_cast<std::size_t>(w - 2), ' ');
  std::string head = "年月日"_sj;
  if (several) head += "  限月"_sj;
  head += "  行使値"_sj;
  std::vector<int> sessionSlots;
  for (const std::string& s : master.sessions) {
    if (RightTrim(s).empty()) continue;
    std::string name = s;
    name.resize(4, ' ');
    head += ByteLeft(pad + name, w + 2);
    sessionSlots.push_back(SessionSlot(s));
  }
  head += ByteLeft(pad + "前比"_sj, w + 2);
  if (volume) head += "  出来高"_sj;
  if (interest) head += "  取組高"_sj;
  PrintLine(file, head, 1);

  // Rows run 1 (newest) .. count (oldest).
  const auto date = [&](int r) { return rows.dates[static_cast<std::size_t>(r)]; };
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
  const std::string month = FormatLong("0000", At(rows.months.TukiMonth, rows.month) / 100 % 10000);
  const std::string change = "+" + first;
  for (int r : order) {
    const auto& v = rows.values[static_cast<std::size_t>(r)];
    std::string line = FormatLong("000000", date(r) % 1000000);
    if (several) line += "  " + month;
    line += strikeText;
    for (int s : sessionSlots) {
      const float p = s >= 1 && s <= 6 ? v[static_cast<std::size_t>(s)] : 0.0f;
      line += right(p == 0 ? std::string("-") : LeftTrim(PriceFormat(first, p)));
    }
    std::string diff = "-";
    if (r < rows.count && rows.last[static_cast<std::size_t>(r + 1)] > 0) {
      const float d = rows.last[static_cast<std::size_t>(r)] - rows.last[static_cast<std::size_t>(r + 1)];
      diff = d == 0 ? std::string("0") : LeftTrim(FormatSingle(change, d));
    }
    line += right(diff);
    if (volume) line += ScreenSingle("#######0", v[7]);
    if (interest) line += ScreenSingle("#######0", v[8]);
    PrintLine(file, line, 1);
  }
  PrintLine(file, "*", 1);
}

}  // namespace zano
