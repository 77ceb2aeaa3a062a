// The single-position analysis table: its five columns and the stepping keys.
#include "analysis/ProcGOODLIST.h"

#include "Cp932.h"
#include "Seams.h"
#include "costs/TradeCost.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cmath>

namespace zano {

using namespace literals;

namespace {

constexpr char kAmount[] = "####,###,##0";
// The cell width in the header follows this template, so changing one without the other stops the
// build.
static_assert(sizeof kAmount - 1 == kGoodListCellChars);

std::string Amount(std::int64_t v) { return ScreenDouble(kAmount, static_cast<double>(v)); }

// Codes outside the cases, kHoldWorst among them, land in column 0, so a new column code needs a
// case of its own.
int ColumnOf(int iX) {
  switch (iX) {
    case kHoldBest:
      return 1;
    case kActual:
      return 2;
    case kAfterWorst:
      return 3;
    case kAfterBest:
      return 4;
    default:
      return 0;
  }
}

// The worst and the best of a scan's two extremes for a position of working kind `kind`:
// a long gains when the price rises, a short when it falls.
void WorstBest(int kind, const PosPrice& high, const PosPrice& low, PosPrice& worst, PosPrice& best) {
  // The caller passes the kind the position had while open, so 2 is the one value tested for a
  // long and everything else counts as a short.
  if (kind == 2) {
    best = high, worst = low;
  } else {
    best = low, worst = high;
  }
}

}  // namespace

std::string PosProductName(const std::string& code) {
  std::string name = CodeName(code);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::int64_t HalfMarginCall(std::int64_t margin, std::int64_t diff) {
  if (diff >= 0) return 0;
  const double m = static_cast<double>(margin);
  // Adding 1 to the margin keeps the divisor above 0 for a zero margin and makes a loss of exactly
  // half the margin fall short of a step. With margin 100000 and diff -120000 the quotient is
  // 120000 / 50000.5, about 2.4, so two steps give a call of 100000; diff -50000 gives none.
  const double steps = std::floor(static_cast<double>(-diff) / ((m + 1) * 0.5));
  return static_cast<std::int64_t>(std::nearbyint(m * 0.5 * steps));
}

ProcGOODLIST::ProcGOODLIST(PosList list_) : list(std::move(list_)) {
  for (auto& row : data) row.fill("-");
  // An empty list gets position 0, for which GoodListRead leaves a blank table; otherwise a
  // position outside the list is pulled to the nearer end.
  current = list.count() == 0 ? 0 : std::clamp(list.current, 1, list.count());
  if (current >= 1)
    caption = "落玉分析("_sj + PosProductName(list.rows[static_cast<std::size_t>(current - 1)].code) + ")";
  // No prices are read here: the flag leaves that to the first GoodListGot.
  readFlag = true;
}

void ProcGOODLIST::Blank(const std::string& text) {
  for (auto& row : data) row.fill(text);
}

void ProcGOODLIST::GoodsListCalc(int iX, std::int32_t date, const PosRow& row, int kind, double price, int selector,
                                 std::int64_t net) {
  auto& col = data;
  const std::size_t c = static_cast<std::size_t>(ColumnOf(iX));
  const std::int64_t a = Hundredths(row.openPrice), b = Hundredths(price);
  // The subtraction is done on whole hundredths, so the binary fractions of the two prices leave
  // no residue in the difference. For kinds 1 and 3 a fall is a gain: opened at 1234.5 and valued
  // at 1200, 123450 - 120000 gives 34.5.
  const double diff = static_cast<double>(kind == 1 || kind == 3 ? a - b : b - a) / 100;
  col[kRowDate][c] = FormatLong("########", date);
  // A price or difference wider than the product's template shows the overflow form,
  // never its last digits without its sign.
  col[kRowPosition][c] = ScreenDouble(row.display, row.openPrice);
  col[kRowPrice][c] = ScreenDouble(row.display, price);
  col[kRowDiff][c] = ScreenDouble(row.display, diff);

  CostInput in;
  in.folder = list.folder;
  in.account = list.accountRecord(row);
  in.accountKind = list.accountKind;
  in.option = row.option != 0;
  in.code = row.code;
  in.open = row.open;
  in.date = date;
  in.month = row.month;
  in.kind = kind;
  in.units = row.units;
  in.a = row.openPrice;
  in.b = price;
  in.selector = selector;
  in.storedNet = net;
  const CostOutput out = TradeCostCalc(in);

  // The call is measured on the price-difference P/L alone, before commission and taxes are taken
  // off.
  const std::int64_t call = HalfMarginCall(out.margin, out.diff);
  col[kRowDiffPL][c] = Amount(out.diff);
  col[kRowCommission][c] = Amount(out.commission);
  col[kRowConsTax][c] = Amount(out.consTax);
  col[kRowOther][c] = Amount(out.transTax);
  col[kRowNet][c] = Amount(out.diff - out.commission - out.transTax - out.consTax);
  col[kRowMargin][c] = Amount(out.margin);
  col[kRowCall][c] = Amount(call);
  col[kRowTemporary][c] = Amount(out.temporary);
  col[kRowScheduled][c] = Amount(out.scheduled);
  col[kRowRequired][c] = Amount(out.margin + call + out.temporary + out.scheduled);
}

void ProcGOODLIST::GoodListRead(int iY) {
  // Clearing first keeps the previous position's figures out of columns that get no value below,
  // and leaves the table empty when iY is out of range.
  Blank("");
  if (iY < 1 || iY > list.count()) return;
  const PosRow& row = list.rows[static_cast<std::size_t>(iY - 1)];
  const std::int32_t date = row.closed() ? row.close : list.date;
  // This column keeps the row's own kind and selector; the four extreme columns below take
  // selector 0 and the kind from before the close.
  GoodsListCalc(kActual, date, row, row.kind, row.price, row.selector, row.net);

  // A closed position is judged as the open position it was until its close.
  const int kind = row.closed() ? row.kind - 2 : row.kind;
  if (row.closed()) {
    heading = {"                最大損失      最大利益                    最大損失      最大利益"_sj,
               "            　  　　  - 建玉中 -           - 落玉時 -           - 落玉後 -"_sj};
  } else {
    heading = {"                最大損失      最大利益"_sj, "            　  　　  - 建玉中 -           - 現在値 -"_sj};
  }

  const PosScan scan = PosPriceScan(row, date);
  // The last file named is remembered, so stepping among positions that share it shows the box
  // once.
  if (!scan.unreadable.empty() && scan.unreadable != unreadableTold) {
    unreadableTold = scan.unreadable;
    tellUser(QStringLiteral("ザノ"), cp932ToQString(DamagedScheduleText(CostDamage{.file = scan.unreadable})),
             MbExclamation);
  }
  if (scan.file) {
    PosPrice worst, best;
    WorstBest(kind, scan.holdHigh, scan.holdLow, worst, best);
    // The pair is filled together or not at all: if one of the two prices is missing, both columns
    // stay blank.
    if (worst.price > 0 && best.price > 0) {
      GoodsListCalc(kHoldWorst, worst.date, row, kind, worst.price, 0, row.net);
      GoodsListCalc(kHoldBest, best.date, row, kind, best.price, 0, row.net);
    }
    WorstBest(kind, scan.afterHigh, scan.afterLow, worst, best);
    if (worst.price > 0 && best.price > 0) {
      GoodsListCalc(kAfterWorst, worst.date, row, kind, worst.price, 0, row.net);
      GoodsListCalc(kAfterBest, best.date, row, kind, best.price, 0, row.net);
    }
  }
  caption = "建玉分析("_sj + PosProductName(row.code) + ")";
}

void ProcGOODLIST::GoodListGot() {
  // The flag is cleared after a read, so further calls cost nothing until a key sets it again.
  if (!readFlag) return;
  GoodListRead(current);
  readFlag = false;
}

void ProcGOODLIST::GoodListKey(int code) {
  const int n = list.count();
  const KeyCodeRec& k = KeyCodes;
  if (code == k.Home || code == '-' || code == ':') {
    // With three positions, stepping back from 1 gives 3 and stepping on from 3 gives 1; an empty
    // list stays at 0.
    if (n > 0) current = current <= 1 ? n : current - 1;
    readFlag = true;
  } else if (code == k.End || code == '/') {
    if (n > 0) current = current >= n ? 1 : current + 1;
    readFlag = true;
  }
  // Runs for other keys too, where it reads only if an earlier request is still pending.
  GoodListGot();
}

}  // namespace zano
