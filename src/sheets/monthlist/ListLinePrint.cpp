// The contract-month list's printed and written form.
#include "monthlist/ListLinePrint.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"

#include <cmath>

namespace zano {

using namespace literals;

// With six months trading, choice 7 or more is the far series, 0 or less the near one, and 1 to 6
// a fixed month: key 20240600 gives 2024 and 6. A product with a single month gets no label.
std::string ListLineLabel(int tuki, int choice, std::int32_t monthKey) {
  if (tuki == 1) return {};
  if (choice >= tuki + 1) return "（先限）"_sj;
  if (choice <= 0) return "（当限）"_sj;
  return "（"_sj + FormatLong("0000", monthKey / 10000) + "年"_sj + std::to_string(monthKey / 100 % 100) +
         "月限）"_sj;
}

namespace {

// Each figure takes 10 bytes. The header and row code finds a column by multiplying by this width,
// so every piece must keep to it.
constexpr int kCol = 10;
const std::string kDash = "         -";

// Right-aligns in `width` bytes: "12345" in 10 gets five leading blanks. A longer text loses its
// front.
std::string Right(const std::string& text, int width) {
  const int n = static_cast<int>(text.size());
  return n >= width ? text.substr(static_cast<std::size_t>(n - width)) : std::string(static_cast<std::size_t>(width - n), ' ') + text;
}

// A figure in its 10 bytes; a count beyond the column keeps its last digits.
std::string Figure(double v) { return Right(ScreenLong("#########0", static_cast<std::int64_t>(std::llround(v))), kCol); }

bool Present(const std::string& flag) { return flag.rfind("あり"_sj, 0) == 0; }

}  // namespace

void ListLinePrint(const LinePrintList& list, int top, int end, std::FILE* file, const std::function<void()>& between) {
  const LineRows& rows = *list.rows;
  const CodeRec& m = list.master;
  const bool one = list.tuki == 1;
  const bool contract = list.choice >= 1 && list.choice <= list.tuki;
  const std::string display = LeftTrim(RightTrim(m.display));
  std::string priceTemplate = display;
  // The display format is filled up to 10 places: "#0.0" becomes "#######0.0". A longer one stays
  // as it is, and Right cuts the result to the column.
  if (priceTemplate.size() < kCol) priceTemplate.insert(0, kCol - priceTemplate.size(), '#');
  const std::string changeTemplate = "+#######" + display;

  // Each session name's column, and the slot its price is kept in.
  struct Place {
    int column, slot;
  };
  std::vector<Place> places;
  std::string priceHead;
  // Eight price columns start out as dashes, except the seventh, which holds the change from the
  // previous day.
  for (int c = 1; c <= 8; ++c) priceHead += c == 7 ? "      前比"_sj : kDash;
  for (const std::string& s : m.sessions) {
    const std::string name = RightTrim(s);
    const int column = SessionColumn(name);
    // Sessions without a name or a column are left out, so their heads and figures stay dashes.
    if (name.empty() || column < 1) continue;
    places.push_back({column, SessionSlot(name)});
    // Column 3 begins at byte 20. Replacing exactly 10 bytes keeps the other columns in place.
    priceHead.replace(static_cast<std::size_t>(column - 1) * kCol, kCol, Right(name, kCol));
  }
  const std::string monthHead = one ? "     -" : "  限月"_sj;
  const std::string breakdownHead =
      "    新規売      転売    新規買      買戻    自己売    自己買    取組高    片建玉      売店      買店"_sj;
  const std::string banner =
      "  -------------売買内訳-------------      ----自己玉----                            ---店じり---"_sj;
  const bool volume = Present(m.volume), interest = Present(m.openInterest);

  PrintLine(file, "(" + list.code + ")" + RightTrim(m.name) + ListLineLabel(list.tuki, list.choice, list.choiceMonth), 1);
  if (list.mode == 1) {
    // Date and month take 12 bytes and the prices 80, so the breakdown starts at byte 92 and the
    // banner, after "*" and 94 blanks, at 95. Mode 3 has no prices and keeps the same distance,
    // with 12 and 15.
    PrintLine(file, "*" + std::string(6 + 8 + 80, ' ') + banner, 1);
    PrintLine(file, "年月日"_sj + monthHead + priceHead + breakdownHead, 1);
  } else if (list.mode == 3) {
    PrintLine(file, "*" + std::string(14, ' ') + banner, 1);
    PrintLine(file, "年月日"_sj + monthHead + breakdownHead, 1);
  } else {
    PrintLine(file, "*", 1);
    PrintLine(file, "年月日"_sj + monthHead + priceHead + (volume ? "    出来高"_sj : kDash) +
                        (interest ? "    取組高"_sj : kDash),
              1);
  }

  auto row = [&](int i) {
    // The caller's optional callback runs before each printed row.
    if (between) between();
    const auto k = static_cast<std::size_t>(i);
    // Date 20240315 prints as 240315.
    std::string line = FormatLong("000000", rows.Dates[k] % 1000000);
    // Month key 20240600 prints as 2406. The near and far series have no fixed month and show the
    // total mark instead; each variant is 6 bytes wide.
    line += one ? "     -" : contract ? "  " + FormatLong("0000", rows.Months[k] / 100 % 10000) : "  合計"_sj;
    if (list.mode != 3) {
      std::string prices;
      for (int c = 1; c <= 8; ++c) prices += kDash;
      for (const Place& p : places) {
        // A session without a slot counts as 0, and a price of 0 leaves the dash standing.
        const float v = p.slot >= 1 ? static_cast<float>(rows.Day[k][static_cast<std::size_t>(p.slot)]) : 0.0f;
        if (v > 0) prices.replace(static_cast<std::size_t>(p.column - 1) * kCol, kCol, Right(FormatSingle(priceTemplate, v), kCol));
      }
      // Row k + 1 is the preceding trading day, so the last row has nothing to compare with.
      // Closes of 105 after 103 give a change of 2; if today's close is 0, the dash stays.
      if (i < list.count && rows.Close[k + 1] > 0) {
        const float change = rows.Close[k] - rows.Close[k + 1];
        std::string text;
        if (change == 0) text = "         0";
        else if (rows.Close[k] != 0) text = Right(FormatSingle(changeTemplate, change), kCol);
        if (!text.empty()) prices.replace(6 * kCol, kCol, text);
      }
      line += prices;
    }
    if (list.mode == 2) {
      line += volume ? Figure(rows.Day[k][7]) : kDash;
      line += interest ? Figure(rows.Day[k][8]) : kDash;
    } else {
      // Fields 9 to 18 are the ten breakdown figures, in the order of the ten heads.
      for (int f = 9; f <= 18; ++f) line += Figure(rows.Day[k][static_cast<std::size_t>(f)]);
    }
    PrintLine(file, line, 1);
  };
  // The order of the two dates sets the direction: with top 20240331 and end 20240301 the rows run
  // from index 1 up, otherwise from the last index down. Both limits are included, and each row is
  // tested, so a limit need not be a listed day.
  if (end < top) {
    for (int i = 1; i <= list.count; ++i)
      if (rows.Dates[static_cast<std::size_t>(i)] <= top && rows.Dates[static_cast<std::size_t>(i)] >= end) row(i);
  } else {
    for (int i = list.count; i >= 1; --i)
      if (rows.Dates[static_cast<std::size_t>(i)] >= top && rows.Dates[static_cast<std::size_t>(i)] <= end) row(i);
  }
  PrintLine(file, "*", 1);
}

}  // namespace zano
