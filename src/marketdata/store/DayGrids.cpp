// The three grids of one product on one day.
#include "store/DayGrids.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "store/ListPrint.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "screen/CellScreen.h"
#include "text/ScreenNumber.h"

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

// Turns one product's day of list values into three grids with a row per contract month under a
// row 0 of totals. SetUp gives the grids their full shape and alignment. Fill then sizes them to
// the month count, writes the totals, rebuilds the price columns from the sessions the master
// names, and fills the month rows. Month rows count from 1 in the values, the month arrays and the
// grids alike, so one index k serves all three.
const QColor kTotalsBack(0, 255, 0);

// The count columns are as wide as their heads, or as eight digits need in the grids'
// font (a large market's day, and a totals row over its months, reach eight); the shop
// counts, a field's millions, take four.
int ColumnWidth(int grid, int col) {
  if (grid == GridPrices) return col < 6 ? 810 : 660;
  if (grid == GridBreakdown) return col < 8 ? FigureColumnTwips(825, kCountDigits) : FigureColumnTwips(540, 4);
  return FigureColumnTwips(840, kCountDigits);
}

}  // namespace

DayGrids::DayGrids() {
  colHeads[GridBreakdown] = {"新規売"_sj, "転売"_sj, "新規買"_sj, "買戻"_sj, "自己売"_sj,
                             "自己買"_sj, "取組高"_sj, "片建玉"_sj, "店売"_sj, "店買"_sj};
  colHeads[GridVolume] = {"出来高"_sj, "取組高"_sj};
}

// The picture of # signs leaves a zero empty, while the one ending in 0 prints it. Both have 11
// places, just enough for -2147483648.
std::string CountText(double count, bool blankZero) {
  // Wide enough for every 32-bit count with its sign: the grid shows what its column
  // holds, and the overflow form for the rest.
  return LeftTrim(ScreenDouble(blankZero ? "###########" : "##########0", count));
}

// Has 13 places because a sum over months can outgrow 32 bits. A zero total is printed even when
// Fill blanks zero counts.
std::string TotalText(std::int64_t count) { return LeftTrim(ScreenLong("############0", count)); }

// A month's own display format wins; an index outside the array falls back to the master's.
std::string MonthDisplay(const CodeRec& master, const TukiArrays& months, int k) {
  const auto& d = months.TukiDisplay;
  return k >= 0 && k < static_cast<int>(d.size()) ? d[static_cast<std::size_t>(k)] : master.display;
}

void DayGrids::SetUp(int n) {
  // Prices start with room for six sessions plus the change column; Fill narrows them later.
  const int colsOf[3] = {7, 10, 2};
  for (int g = 0; g < 3; ++g) {
    GridModel& m = grids[static_cast<std::size_t>(g)];
    m.setFixedRows(0);
    m.setFixedCols(0);
    // At least two rows, so that setRow(1) below has a row to select even when n is 0.
    m.setRows(std::max(n + 1, 2));
    m.setCols(colsOf[g]);
    for (int c = 0; c < colsOf[g]; ++c) {
      m.setColWidth(c, ColumnWidth(g, c));
      m.setColAlignment(c, AlignRightCenter);
    }
    for (int r = 0; r < m.rows(); ++r) m.setRowHeight(r, GridModel::DefaultRowHeight);
    m.setRow(1);
    m.setCol(0);
  }
  grids[GridPrices].setRowHeight(0, 0);
}

void DayGrids::Fill(const CodeRec& master, const std::string& label, int date, const TukiArrays& months, int n,
                    const ListValues& values, bool blankZeros) {
  caption = RightTrim(master.name);
  const int y = DateYear(date), mo = DateMonth(date), d = DateDay(date);
  std::string name = master.name;
  name.resize(24, ' ');
  labelName1 = FormatLong("0000", y) + "　"_sj + FormatLong("#0", mo) + "　"_sj + FormatLong("#0", d) + "　 "_sj +
               WeekDayChar(WeekDay(y, mo, d)) + "  " + label + "　"_sj + name;
  // A row past the end of the values reads as 0, so a short list still fills its month rows.
  const auto V = [&](int row, int col) {
    return row < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] : 0.0;
  };
  const ListCounts totals = ListTotals(values, n);
  const auto total = [&](int col) { return TotalText(totals[static_cast<std::size_t>(col)]); };
  const auto count = [&](double v) { return CountText(v, blankZeros); };

  for (GridModel& m : grids) {
    m.setRows(n + 1);
    for (int r = 0; r < m.rows(); ++r) m.setRowHeight(r, GridModel::DefaultRowHeight);
  }
  // Prices have no totals, so their row 0 is hidden but kept, which keeps month k on row k in all
  // three grids. This must follow the loop above, which resets every height.
  grids[GridPrices].setRowHeight(0, 0);
  for (int c = 0; c < 2; ++c) {
    grids[GridVolume].setTextMatrix(0, c, total(7 + c));
    grids[GridVolume].setCellBackColor(0, c, kTotalsBack);
  }
  for (int c = 0; c < 10; ++c) {
    grids[GridBreakdown].setTextMatrix(0, c, total(9 + c));
    grids[GridBreakdown].setCellBackColor(0, c, kTotalsBack);
  }

  // Sessions with a blank name get no column. With sessions 1, 2 and 4 named, sessionCols is {1,
  // 2, 4}: grid column 2 reads value column 4, and the change goes in column 3.
  sessionCols.clear();
  colHeads[GridPrices].clear();
  for (int i = 1; i <= 6; ++i) {
    const std::string s = RightTrim(master.sessions[static_cast<std::size_t>(i - 1)]);
    if (s.empty()) continue;
    sessionCols.push_back(i);
    colHeads[GridPrices].push_back(s);
  }
  colHeads[GridPrices].push_back("前日比"_sj);
  GridModel& prices = grids[GridPrices];
  prices.setCols(static_cast<int>(sessionCols.size()) + 1);
  for (int c = 0; c < prices.cols(); ++c) {
    prices.setColWidth(c, ColumnWidth(GridPrices, c));
    prices.setColAlignment(c, AlignRightCenter);
  }
  breakdownShown = master.DomesticFutures();

  rowHeads.assign(static_cast<std::size_t>(n + 1), std::string());
  rowHeads[0] = "合計"_sj;
  for (int k = 1; k <= n; ++k) {
    const std::int32_t key = k < static_cast<int>(months.TukiMonth.size()) ? months.TukiMonth[static_cast<std::size_t>(k)] : 0;
    // Takes year and month from a yyyymmdd-style key: 20250400 becomes "2504". A missing key of 0
    // gives "0000".
    rowHeads[static_cast<std::size_t>(k)] = FormatLong("00000000", key).substr(2, 4);
    const std::string format = MonthDisplay(master, months, k);
    for (std::size_t j = 0; j < sessionCols.size(); ++j)
      prices.setTextMatrix(k, static_cast<int>(j), ListPriceText(format, static_cast<float>(V(k, sessionCols[j]))));
    const ListRow row = k < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(k)] : ListRow{};
    prices.setTextMatrix(k, static_cast<int>(sessionCols.size()), ListChangeText(row, format));
    for (int c = 0; c < 2; ++c) grids[GridVolume].setTextMatrix(k, c, count(V(k, 7 + c)));
    for (int c = 0; c < 10; ++c) grids[GridBreakdown].setTextMatrix(k, c, count(V(k, 9 + c)));
  }
}

}  // namespace zano
