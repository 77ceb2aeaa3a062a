// The open-position list's rows, headings, totals and printed lines.
#include "open/GoodLines.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cmath>

namespace zano {

using namespace literals;

namespace {

// Twelve cells wide. GoodsPrint fills an absent amount with twelve blanks, so a change here must
// be made there and in the column positions too.
constexpr const char* kAmount = "####,###,##0";

// Every figure of a row stands in a column right after another one: it keeps that
// column's first cell blank, so two figures never read as one number.
std::string Long(const char* picture, std::int64_t v) { return ScreenColumn(picture, static_cast<double>(v)); }

// A price has blanks before it in every layout and may use its template's whole width.
std::string Price(const std::string& display, double price) {
  // The 0.001 lifts a price whose binary value lies a hair under its decimal one before it is
  // narrowed to a single; GoodDifference adds the same amount.
  return ScreenSingle(display, static_cast<float>(price + 0.001));
}

std::string LeftTrim(const std::string& s) {
  const auto p = s.find_first_not_of(' ');
  return p == std::string::npos ? std::string() : s.substr(p);
}

// Works byte by byte on Shift-JIS text, which is sound because 0x20 is never the second byte of a
// two-byte character.
std::string RightTrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Drops the century and keeps leading zeros: 20050107 becomes 050107.
std::string Yymmdd(std::int32_t date) { return FormatLong("000000", date % 1000000); }

// Both ways of cutting give yymm for an eight-digit month: 20240600 becomes 2406. Layout 0 cuts
// characters out of the text, so it relies on that full length. Account kind 1 gets dashes of the
// same four cells.
std::string Month(int layout, int accountKind, std::int32_t month) {
  if (accountKind == 1) return "----";
  if (layout == 0) return std::to_string(month).substr(2, 4);
  return FormatLong("0000", month % 1000000 / 100);
}

std::string Units(std::int64_t units) { return Long("#####0", units); }

std::string PadTo(std::string s, std::size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

}  // namespace

// A code the table doesn't hold, or one in a corporate group, is shown as itself, padded or cut to
// four bytes; the others show the first four of their table key.
std::string GoodLabel(const std::string& code) {
  const int index = CodeIndex(code);
  if (index < 1) return PadTo(code, 4).substr(0, 4);
  const std::string key = CodeKeyOf(index);
  if (IsCorpGroup(key.substr(4, 4)) == "1") return PadTo(code, 4).substr(0, 4);
  return key.substr(0, 4);
}

// Both prices are cut to whole hundredths before subtracting, so float noise can't show as a
// difference. The sign follows the side: opened at 105.50 and now 103.25, a position sold first
// gives 2.25 and a bought one -2.25.
std::string GoodDifference(const GoodEntry& e) {
  const Trade& t = e.trade();
  if (t.openPrice == e.price) return "         0";
  double d = (std::floor((t.openPrice + 0.001) * 100) - std::floor((e.price + 0.001) * 100)) / 100;
  if (!t.soldFirst()) d = -d;
  const std::string picture = "         +" + LeftTrim(t.display);
  // Taking the last ten characters keeps the column ten cells wide whatever the price template:
  // "###0.0" gives three blanks, the plus and the template.
  return ScreenColumn(picture.substr(picture.size() - 10), d);
}

// The widths built here must agree with GoodColumnHeading, GoodTotalsCell and GoodUnitsLine, which
// place their text by fixed cell counts.
GoodLineParts GoodsLine(int layout, const GoodEntry& e, const std::string& label, int accountKind) {
  GoodLineParts p;
  const Trade& t = e.trade();
  const bool sold = t.soldFirst();
  if (layout == 0) {
    p.key = label + "  " + Yymmdd(e.keyDate()) + "  " + Month(0, accountKind, t.month);
    // Sold units stand in the left column and bought ones in the right; the six blanks are the
    // width of the other column.
    p.key += sold ? Units(t.units) + "      " : "      " + Units(t.units);
    p.key += "  " + Price(t.display, t.openPrice);
    p.value = "  " + Price(t.display, e.price) + GoodDifference(e) + Long(kAmount, e.diff) + Long(kAmount, e.net);
  } else {
    p.key = label + "  " + Month(layout, accountKind, t.month) + Units(t.units) + "  ";
    if (layout == 1) {
      auto leg = [&](std::int32_t date, double price) {
        return (date == 0 ? std::string("------") : Yymmdd(date)) + "  " + Price(t.display, price);
      };
      const std::int32_t closeDate = e.open() ? 0 : t.close;
      // The sale always stands left and the purchase right, as in GoodLegHeading. A bought
      // position still open therefore shows dashes and e.price on the left, its own opening on the
      // right.
      const std::string opening = leg(t.open, t.openPrice), other = leg(closeDate, e.price);
      p.value = (sold ? opening : other) + "  " + (sold ? other : opening) + GoodDifference(e);
      // The margin counts as per unit here: net 50,000 on margin 100,000 with 2 units gives 25.0.
      // Units below 1 count as 1, and a margin below 1 prints dashes, so nothing divides by zero.
      p.value += e.margin < 1 ? std::string("----.0")
                              : ScreenColumn("###0.0", static_cast<double>(e.net) / static_cast<double>(e.margin) /
                                                           static_cast<double>(std::max<std::int64_t>(t.units, 1)) *
                                                           100);
      p.value += Long(kAmount, e.net);
    } else {
      p.value = Long(kAmount, e.diff) + Long(kAmount, -e.commission) + Long("##,###,##0", -e.consTax) +
                Long("##,###,##0", -e.transTax) + Long(kAmount, e.net);
    }
  }
  // An open position with a premium has net plus premium in brackets ahead of its memo, so its
  // memo is never blank and GoodsPrint doesn't look up a name for it.
  if (e.open() && t.premium != 0) p.memo = "(" + Long(kAmount, e.net + t.premium) + ")";
  p.memo += PadTo(t.memo, 40);
  return p;
}

std::string GoodColumnHeading(int layout, bool spot, bool quantity) {
  const std::string unit = quantity ? "数量"_sj : "枚数"_sj;
  const std::string tail = "    成立値    現在値      差額    差損益金  差引損益金  備考"_sj;
  switch (layout) {
    case 0:
      return spot ? "商品  成立日  "_sj + unit + "－－  担保  "_sj + tail : "商品  成立日  限月    売    買"_sj + tail;
    case 1:
      return "商品  限月  "_sj + unit + "  成立日    成立値  成立日    成立値      差額  利率  差引損益金  備考"_sj;
    default:
      return "商品  限月  "_sj + unit + "      差損益金　委託手数料    消費税    その他  差引損益金  備考"_sj;
  }
}

std::string GoodLegHeading() { return "----売付----      ----買付----"_sj; }

std::string GoodTotalsLine(int layout, const OpenRunResult& run) {
  const CostTotals& t = run.totals;
  switch (layout) {
    case 0:
      return std::string(10, ' ') + Long(kAmount, t.diff) + Long(kAmount, t.net);
    case 1: {
      const double rate = t.margin < 1 ? 0 : static_cast<double>(t.net) / static_cast<double>(t.margin) * 100;
      return std::string(6, ' ') + ScreenColumn("###0.0", rate) + Long(kAmount, t.net);
    }
    default:
      return Long(kAmount, t.diff) + Long("####,###,###", -t.commission) + Long("##,###,###", -t.consTax) +
             Long("##,###,###", -t.transTax) + Long(kAmount, t.net);
  }
}

// The cell where GoodTotalsLine starts. With eight-cell prices, layout 0 has its profit column at
// cell 60: 50 here plus the ten blanks that line begins with.
int GoodTotalsCell(int layout) { return layout == 0 ? 50 : layout == 1 ? 56 : 18; }

// The label and blanks fill the 18 cells before the units in layout 0, and the 10 before them in
// the others, where both sides are added into one figure.
std::string GoodUnitsLine(int layout, const OpenRunResult& run) {
  if (layout == 0) return "小計"_sj + std::string(14, ' ') + Units(run.shortUnits) + Units(run.longUnits);
  return "小計"_sj + std::string(6, ' ') + Units(run.shortUnits + run.longUnits);
}

std::string GoodSumsHeading(bool spot) {
  return spot ? "          現金        －－        担保        －－        帳尻    返還可能額"_sj
              : "          現金        現物    本証拠金    追証拠金        帳尻    返還可能額"_sj;
}

std::vector<std::string> GoodsPrint(const GoodTable& table, const std::vector<int>& rows, const GoodPrintInput& in) {
  std::vector<std::string> out;
  const std::string rule(100, '-');
  const std::int32_t d = in.date;
  out.push_back("");
  out.push_back("＊"_sj);
  out.push_back(in.toFile ? "建玉    "_sj : "建玉"_sj);
  out.push_back(std::string(68, ' ') + FormatLong("0000", d / 10000) + "年"_sj + FormatLong("00", d / 100 % 100) +
                "月"_sj + FormatLong("00", d % 100) + "日("_sj + WeekDayChar(WeekDay(d / 10000, d / 100 % 100, d % 100)) +
                ")現在"_sj);
  out.push_back(rule);
  out.push_back("  " + in.head);
  out.push_back(rule);
  for (const std::string& line : in.accountLines) out.push_back("  " + RightTrim(line));
  out.push_back("");
  out.push_back(rule);
  std::string heading = in.sumsHeading;
  // Byte 42 is where the additional-margin column begins in both headings of GoodSumsHeading, and
  // it falls between characters. The caption overwrites the text there, so the columns after it
  // don't move.
  if (heading.size() > 42) {
    const std::string caption = in.callCaption;
    std::string over = heading.substr(0, 42) + caption;
    if (heading.size() > 42 + caption.size()) over += heading.substr(42 + caption.size());
    heading = over;
  }
  out.push_back("  " + heading);
  out.push_back(rule);
  // The filter indexes the four-way sums below, so it is held within 0 to 3.
  const auto f = static_cast<std::size_t>(std::clamp(in.filter, 0, 3));
  const GoodTotals& T = in.totals;
  const CostTotals& c = in.run.totals;
  const std::int64_t call = in.run.call[f];
  // The last figure is what could be returned: cash 1,000,000, securities 500,000, balance
  // -200,000, margin 600,000 and call 100,000 leave 600,000.
  out.push_back("    " + Long(kAmount, T.cash[f]) + Long(kAmount, T.securities[f]) + Long(kAmount, c.margin) +
                Long(kAmount, call) + Long(kAmount, T.pl[f]) + "  " +
                Long(kAmount, T.cash[f] + T.securities[f] + T.pl[f] - c.margin - c.increased - call));
  // The 28 blanks bring the increased margin under the margin column, and the 26 after it lead to
  // the last column.
  std::string increased = std::string(28, ' ') + (c.increased == 0 ? std::string(12, ' ') : Long(kAmount, c.increased)) +
                          std::string(26, ' ');
  if (T.securities[f] != 0) {
    // The same figure without the securities, 100,000 in that example. The bracket replaces the
    // column's blank first cell, so the digits stay aligned with the line above.
    const std::string v = Long(kAmount, T.cash[f] + T.pl[f] - c.margin - c.increased - call);
    increased += "(" + v.substr(1) + ")";
  }
  out.push_back(increased);
  out.push_back(in.layout == 1 ? "                      " + GoodLegHeading() : std::string());
  out.push_back(rule);
  out.push_back("  " + GoodColumnHeading(in.layout, in.spot, in.quantity));
  out.push_back(rule);
  // A printed row is the list's row after two blanks; "  合計" takes six of its columns.
  const auto gap = static_cast<std::size_t>(GoodTotalsCell(in.layout) + 2 - 6);
  out.push_back("  合計"_sj + std::string(gap, ' ') + GoodTotalsLine(in.layout, in.run));
  for (int i : rows) {
    const GoodEntry& e = table.entries[static_cast<std::size_t>(i)];
    // Settled entries are skipped, while the totals line above comes from the run and not from the
    // rows printed.
    if (!e.open()) continue;
    GoodLineParts p = GoodsLine(in.layout, e, GoodLabel(e.trade().code), table.accountKind);
    std::string memo = RightTrim(p.memo);
    if (memo.empty()) {
      std::string name;
      // A name that can't be read doesn't stop the row. The flag is only ever set here, so the
      // caller must clear it beforehand, and may pass null.
      if (!CodeNameRead(e.trade().code, name) && in.namesUnread) *in.namesUnread = true;
      memo = RightTrim(name);
    }
    out.push_back("  " + p.key + p.value + "  " + memo);
  }
  out.push_back("");
  return out;
}

}  // namespace zano
