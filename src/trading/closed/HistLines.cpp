// The closed-position window's headers, list lines, totals lines and report.
#include "closed/HistLines.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "settings/CodeTable.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <cmath>

namespace zano {

using namespace literals;

namespace {

// These pictures are 12 and 10 cells wide. The blanks in the totals lines are counted from those
// widths, so a change here shifts the columns there.
constexpr const char* kAmount = "####,###,##0";
constexpr const char* kSmall = "##,###,##0";

// A negative count gives no blanks, so callers can pass a difference without checking it.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

std::string LTrim(const std::string& s) {
  const auto p = s.find_first_not_of(' ');
  return p == std::string::npos ? std::string() : s.substr(p);
}

std::string RTrim(std::string s) {
  const auto p = s.find_last_not_of(' ');
  s.erase(p == std::string::npos ? 0 : p + 1);
  return s;
}

// The last n characters of a text of single-byte characters.
std::string Last(const std::string& s, std::size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

// Amounts go through the double form: exact for every sum a window can reach. Each
// stands right after another figure, so it keeps its first cell blank: a sum that fills
// its field would read as one number with the one before.
std::string Amount(const char* picture, std::int64_t v) { return ScreenColumn(picture, static_cast<double>(v)); }

// Pads with zeros on the left; a number already wider than the field is kept whole, not cut.
std::string Digits(std::int32_t v, int width) {
  std::string s = std::to_string(v);
  const int pad = width - static_cast<int>(s.size());
  if (pad > 0) s.insert(0, static_cast<std::size_t>(pad), '0');
  return s;
}

// Padding to eight digits keeps the cut inside the text even for 0. The first two digits are
// dropped: 20240315 gives 2403 here and 240315 in the next function.
std::string YyMm(std::int32_t month) { return Digits(month, 8).substr(2, 4); }
std::string YyMmDd(std::int32_t date) { return Digits(date, 8).substr(2, 6); }

// The product's template is filled up with # on the left and cut to its last ten characters, so
// prices of different products share one width: ##0.0 becomes #######0.0. The small addition lifts
// a value that binary storage holds just below its decimal figure.
std::string Price(double p, const std::string& display) {
  return FormatSingle(Last("##########" + LTrim(display), 10), static_cast<float>(p + 0.001));
}

// Decides the sign of the price difference, the units column of layout 0 and which leg of layout 1
// stands on the left.
bool SellSide(int kind) { return kind == 1 || kind == 3 || kind == 7; }

// A gain is positive on either side: opening less closing price for the sell side, closing less
// opening otherwise. Both fixed zero texts have the eight cells of the formatted result.
std::string Difference(const Trade& t) {
  if (t.openPrice == t.closePrice) return "       0";
  const double a = SellSide(t.kind) ? t.openPrice : t.closePrice;
  const double b = SellSide(t.kind) ? t.closePrice : t.openPrice;
  // Both prices are cut to hundredths before subtracting. Without the 0.001 a price of 0.29 would
  // become 28 hundredths, since 0.29 * 100 falls just short of 29 in binary. Sold at 105.5 and
  // closed at 103.25 gives (10550 - 10325) / 100 = 2.25.
  const double d = (std::floor((a + 0.001) * 100) - std::floor((b + 0.001) * 100)) / 100;
  if (d == 0) return "       0";
  return FormatSingle(Last("       +" + LTrim(t.display), 8), static_cast<float>(d));
}

// Net as a percentage of the margin, so 5000 on 60000 shows 8.3. A margin below 1 gives the dashes
// instead, which also keeps the division from meeting zero.
std::string Rate(std::int64_t net, std::int64_t margin) {
  if (margin < 1) return FormatDouble(" ---.0", 0);
  return FormatDouble("###0.0", static_cast<double>(net) / static_cast<double>(margin) * 100);
}

std::string Units(std::int64_t u) { return Amount("#####0", u); }

std::string DateText(std::int32_t d) {
  const int y = d / 10000, m = d / 100 % 100, day = d % 100;
  return Digits(y, 4) + "年"_sj + Digits(m, 2) + "月"_sj + Digits(day, 2) + "日("_sj + WeekDayChar(WeekDay(y, m, day)) +
         ")";
}

}  // namespace

// With account kind 1 the two side headings of layout 0 give way to a single quantity heading. A
// type outside 0 to 2 gives an empty text.
std::string HistHeader(int type, int accountKind, const std::string& quantity) {
  switch (type) {
    case 0:
      return "商品　限月　落玉日  "_sj + (accountKind == 1 ? "－－  "_sj + quantity : "　売  　買"_sj) +
             "  　建玉値  　落玉値    差額　　差損益金  差引損益金  備考"_sj;
    case 1:
      return "商品  限月  "_sj + quantity + "  成立日    成立値  成立日    成立値    差額  利率  差引損益金  備考"_sj;
    case 2:
      return "商品  限月  "_sj + quantity + "    差額　　差損益金　委託手数料    消費税　　その他  差引損益金  備考"_sj;
    default:
      return {};
  }
}

std::string HistBand() { return "----売付----      ----買付----"_sj; }

// The key is split into two halves of four bytes. It must hold at least four, or taking the second
// half throws.
std::string HistLabel(const std::string& code) {
  const std::string key = CodeKeyOf(CodeIndex(code));
  const std::string left = key.substr(0, 4), right = key.substr(4, 4);
  return IsCorpGroup(left) == "1" ? right : left;
}

// Layout 2 is the default branch, so other type values get it too, unlike in HistHeader. With a
// four-cell label the parts before the amounts take 58, 60 and 24 cells in the three layouts, and
// HistTotalLines counts on this.
HistLineParts HistLine(int type, const HistEntry& e, const std::string& label, int width) {
  const Trade& t = e.trade();
  HistLineParts p;
  const std::string diff = Difference(t);
  const std::string net = Amount(kAmount, t.net);
  switch (type) {
    case 0: {
      // Kinds 1 and 2 show their opening date, every other kind the closing date.
      const std::int32_t day = t.kind == 1 || t.kind == 2 ? t.open : t.close;
      p.left = label + "  " + YyMm(t.month) + "  " + YyMmDd(day) +
               (SellSide(t.kind) ? Units(t.units) + Blanks(6) : Blanks(6) + Units(t.units)) +
               Price(t.openPrice, t.display);
      p.right = Price(t.closePrice, t.display) + diff + Amount(kAmount, e.diff) + net;
      break;
    }
    case 1: {
      p.left = label + "  " + YyMm(t.month) + Units(t.units) + "  ";
      const std::string openLeg = YyMmDd(t.open) + Price(t.openPrice, t.display);
      const std::string closeLeg = YyMmDd(t.close) + Price(t.closePrice, t.display);
      const bool sell = SellSide(t.kind);
      // The margin of the run is that of all the trade's units.
      p.right = (sell ? openLeg : closeLeg) + "  " + (sell ? closeLeg : openLeg) + diff + Rate(t.net, e.margin) + net;
      break;
    }
    default:
      p.left = label + "  " + YyMm(t.month) + Units(t.units) + diff;
      // Costs are shown with their sign turned, so a commission of 1200 appears as -1200 and the
      // row reads as a sum towards the net.
      p.right = Amount(kAmount, e.diff) + Amount(kAmount, -e.commission) + Amount(kSmall, -e.consTax) +
                Amount(kSmall, -e.transTax) + net;
      break;
  }
  std::string memo = t.memo.substr(0, 40);
  // The memo always fills 40 cells, whatever its length, before the extra blanks are added.
  p.memo = memo + Blanks(40 - static_cast<int>(memo.size())) + Blanks(width);
  return p;
}

// The three lines must put their amounts under the same columns as the list. In layout 0 the
// subtotal has 6 + 12 + 6 + 6 + 28 = 58 cells before the first amount, and the other two have 4 +
// 54 = 58.
HistTotals HistTotalLines(int type, const ClosedRunResult& s, std::int64_t carryDiff, std::int64_t carryNet) {
  const CostTotals& t = s.totals;
  HistTotals out;
  const std::string sub = "小計  "_sj, back = "繰越"_sj, next = "合計"_sj;
  switch (type) {
    case 0:
      out.sub = sub + Blanks(12) + Units(s.boughtUnits) + Units(s.soldUnits) + Blanks(28) + Amount(kAmount, t.diff) +
                Amount(kAmount, t.net);
      out.back = back + Blanks(54) + Amount(kAmount, carryDiff) + Amount(kAmount, carryNet);
      out.next = next + Blanks(54) + Amount(kAmount, t.diff + carryDiff) + Amount(kAmount, t.net + carryNet);
      break;
    case 1:
      out.sub = sub + Blanks(4) + Units(s.boughtUnits + s.soldUnits) + Blanks(44) + Rate(t.net, t.margin) +
                Amount(kAmount, t.net);
      // The carry-over comes without a margin, so no rate can be worked out; the stars fill the
      // six cells of the rate.
      out.back = back + Blanks(56) + "  ****" + Amount(kAmount, carryNet);
      out.next = next + Blanks(56) + "  ****" + Amount(kAmount, t.net + carryNet);
      break;
    default:
      out.sub = sub + Blanks(4) + Units(s.boughtUnits + s.soldUnits) + Blanks(8) + Amount(kAmount, t.diff) +
                Amount(kAmount, -t.commission) + Amount(kSmall, -t.consTax) + Amount(kSmall, -t.transTax) +
                Amount(kAmount, t.net);
      // The 32 blanks span the commission and the two tax columns, 12 + 10 + 10, for which no
      // carry-over is passed in.
      out.back = back + Blanks(20) + Amount(kAmount, carryDiff) + Blanks(32) + Amount(kAmount, carryNet);
      out.next =
          next + Blanks(20) + Amount(kAmount, t.diff + carryDiff) + Blanks(32) + Amount(kAmount, t.net + carryNet);
      break;
  }
  return out;
}

std::vector<std::string> HistReport(const HistReportInput& in, bool printer) {
  const HistTable& h = *in.table;
  std::vector<std::string> out;
  const std::string rule(100, '-');
  out.emplace_back();
  // On the printer the window draws "落玉" in double height between the two parts.
  out.push_back("＊"_sj + (printer ? std::string() : "落玉    "_sj) + Blanks(42) + Digits(in.top / 10000, 4) + "年度："_sj +
                DateText(in.top) + "～"_sj + DateText(in.end));
  out.push_back(rule);
  // Element 0 is the heading of the account lines and stands between the rules; the accounts
  // themselves start at element 1. An empty list still prints the heading line, without text.
  out.push_back("  " + (in.accountLines.empty() ? std::string() : in.accountLines[0]));
  out.push_back(rule);
  for (std::size_t i = 1; i < in.accountLines.size(); ++i) out.push_back("  " + RTrim(in.accountLines[i]));
  out.emplace_back();
  out.push_back(rule);
  out.push_back("  " + HistHeader(in.type, HistAccountKind(h.Folder()), in.quantity));
  out.push_back(rule);
  const HistTotals totals = HistTotalLines(in.type, h.Sums(), h.CarryDiff(h.Filter()), h.CarryNet(h.Filter()));
  out.push_back("  " + totals.next);
  out.push_back("  " + totals.back);
  out.push_back("  ＊＊"_sj);
  out.push_back("  " + totals.sub);
  std::string code;
  std::string label;
  for (int i : h.List()) {
    const HistEntry& e = h.Entries()[static_cast<std::size_t>(i)];
    // The report follows the display list in order and content, but leaves out the unmarked
    // entries.
    if (!e.marked) continue;
    // The label is looked up again only when the product changes from the previous printed line.
    if (e.trade().code != code) {
      code = e.trade().code;
      label = HistLabel(code);
    }
    const HistLineParts p = HistLine(in.type, e, label, 0);
    std::string memo = RTrim(p.memo);
    if (memo.empty()) {
      std::string name;
      // The flag is only ever set here, never cleared, so the caller must start it at false. A
      // failed read does not stop the report.
      if (!CodeNameRead(code, name) && in.namesUnread) *in.namesUnread = true;
      memo = RTrim(name);
    }
    out.push_back("  " + p.left + p.right + "  " + memo);
  }
  out.emplace_back();
  return out;
}

}  // namespace zano
