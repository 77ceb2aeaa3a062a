#pragma once
// One product on one day as the three grids the manual entry window and the market data
// sheet show it in: the prices by session with the change against the previous day; the
// trading breakdown; volume and open interest. Row 0 is the totals row (hidden in the
// price grid), row k contract month k. Column widths are those of the head panels over
// them: prices 810 twips with the seventh 660, breakdown 825 with 店売 and 店買 540,
// volume 840; a count column wider where its font needs more for eight digits.
#include "Grid.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "store/ListRead.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// The grids by index.
enum DayGrid { GridPrices = 0, GridBreakdown = 1, GridVolume = 2 };

struct DayGrids {
  DayGrids();

  std::array<GridModel, 3> grids;
  std::array<std::vector<std::string>, 3> colHeads;  // captions of the column heads (CP932)
  std::vector<std::string> rowHeads;                 // rows 0 .. n: "合計", then yymm
  std::vector<int> sessionCols;  // the session column (1 .. 6) each price column shows
  std::string caption;           // the product name
  std::string labelName1;        // the heading values over "    年  月  日(  )     ："
  bool breakdownShown = false;   // groups "1" and "2" only

  // The grids as a window loads them: 7, 10 and 2 columns right-aligned at their widths,
  // `n` months, the cursor on row 1, column 0.
  void SetUp(int n);
  // Shows `values` of product `master` (menu label `label`) on `date` with the day's
  // months. Month counts show "0" for zero, or nothing with `blankZeros`; totals always
  // show their figure.
  void Fill(const CodeRec& master, const std::string& label, int date, const TukiArrays& months, int n,
            const ListValues& values, bool blankZeros);
};

// Digits a count column shows whole.
inline constexpr int kCountDigits = 8;

// A count as its cell shows it, without leading blanks: the whole number with its sign
// (blank for 0 with `blankZero`); the grid shows the overflow form where its column is
// too narrow.
std::string CountText(double count, bool blankZero);
// A totals cell: the months' sum, 0 shown.
std::string TotalText(std::int64_t count);

// A month's display template as TukiList gives it (the master's beyond the list).
std::string MonthDisplay(const CodeRec& master, const TukiArrays& months, int k);

}  // namespace zano
