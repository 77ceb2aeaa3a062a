#pragma once
// The option price board's tables: the underlying futures months of an option product on
// one day, and its option lines (strike by contract month) around the at-the-money strike.
//
// An option product (取引区分 "2") names its underlying in bytes 108 .. 115 of its master
// record. Each strike is a sub-folder of the option product's price folder named by the
// strike as text, holding ordinary month files: <HostDir><code>\<strike>\<yyyymm>.DBF.
//
// The strike list is built once per product and day: the sub-folders that hold a file of
// the first month with an underlying price, plus the seven strikes around each month's
// at-the-money strike. Entries are the names right-aligned to 8 characters, in ascending
// text order, so strikes written alike sort by price. The at-the-money strike is the
// underlying's previous price moved onto the strike grid of the COST.DBF row in force
// (`StrikeRound`); its entry is the underlying month's display template applied to it, so
// a folder written another way ("1200.0" against "    1200") stays a strike of its own.
//
// A month's lines run from its lowest to its highest strike of the window: three strikes
// either side of the centre, widened to every strike that has a price or open interest
// that day.
#include "calendar/TukiList.h"
#include "store/ListRead.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// Width of a strike-list entry.
inline constexpr int kStrikeWidth = 8;

// Entry `i` of `v`, the empty value outside it: the option tables' lists are often shorter
// than the months or lines asked for.
template <typename T>
T EntryAt(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : T{};
}

struct ContBoard {
  // Underlying months: row 0 totals, row j the underlying's month j, as it lists them.
  // The futures and the options of a product list months of their own (the futures may
  // start a month earlier and end a month before): option month i is shown with, and
  // takes its at-the-money strike from, the futures month of the same year and month
  // (UnderLine).
  ListValues f3DT;
  // Option lines: row k line k (row 0 unused); column 0 the strike.
  ListValues f3DT2{1};
  // The option lines' 出来高 and 取組高 (columns 7 and 8) summed over every strike read,
  // shown or not.
  ListCounts lineTotals{};
  // The month index of each option line (entry 0 unused).
  std::vector<int> i2LINE{0};
  // The strike list, 8-character entries in ascending order.
  std::vector<std::string> strikes;
  // List position (1-based) of the first month's at-the-money strike; 0 none. Kept from
  // one load to the next.
  int centre = 0;
  int iCONT3 = 0;  // the option line marked after a load
  int iZP = -1;    // the last option line minus one; -1 without lines
  int iTUKI = 0;   // months of the option product (after ContRead2)
  TukiArrays months;       // the option product's months
  TukiArrays underMonths;  // the underlying's months (display templates of the strikes)
  int underlying = 0;      // record of the underlying product
  int lastRead = 0;        // the last month ContRead2 read (its template writes the strikes)
  int labelWidth = 4;      // the widest underlying month label
  // A file the last load read from (months, costs, a price or strike file) was there but
  // could not be read: the board lacks values the store holds.
  bool unread = false;

  // The row of f3DT of option month `i`: the underlying's month with the same month key,
  // 0 when the underlying lists none.
  int UnderLine(int i) const;
  // The underlying's display template for option month `i`: its same month's, else its
  // nearest month's (the product's templates are the same for every month).
  std::string UnderDisplay(int i) const;
  // The underlying's months laid under the option's: row i the futures line of option
  // month i (empty when the underlying has no such month), row 0 the underlying's
  // totals row, for the board's `iTUKI` option months; `months` gets the option's month
  // keys and the underlying's templates.
  ListValues UnderByMonth(TukiArrays& months) const;
};

// Opens the month file `name` of option strike folder `strike` (local copy first, else
// the data CD's) and gives its records (0 when there is none). False when the file is
// there but could not be opened, or is not a whole number of records: its days are then
// not known, and the window tells so.
bool StrikeFileOpen(RecordFile& file, std::int64_t& records, const std::string& local, const std::string& cd,
                    const std::string& strike, const std::string& name);

// The underlying of product `record`: the product named in its option field for an
// option product, else the product itself; 0 when the named product is unknown.
// `unread`, when given, is set when the product's master record could not be read.
int ContUnderlying(int record, bool* unread = nullptr);

// Loads the underlying months of option product `iCODE` on `lDATE` (yyyymmdd) into
// `f3DT` by the data sheet's own reader, empties the strike list and loads the option
// lines of the months chosen by `choice` (ContRead2).
void ContRead(int iCODE, int lDATE, int choice, ContBoard& board);

// Loads the option lines of the months chosen by `choice` (0 every month, 1 .. n that
// month alone; anything else every month). Uses column 19 of `f3DT` and the underlying's
// templates, so ContRead must have run for the same day.
void ContRead2(int iCODE, int lDATE, int choice, ContBoard& board);

// A count (出来高, 取組高) in a column of the option windows' volume grids, nine figures
// wide: the whole number, left-trimmed; one wider shows as "*"s rather than cut.
std::string OptionCountText(std::int64_t count);

// The position (1-based) of the strike entry equal to `text`; 0 when absent.
int StrikeFind(const std::vector<std::string>& strikes, const std::string& text);
// The position of the entry whose value is `value`; 0 when absent.
int StrikeFindValue(const std::vector<std::string>& strikes, float value);
// An entry's strike value (its text read as a number; 0 for text that is not one).
float StrikeValue(const std::string& entry);

}  // namespace zano
