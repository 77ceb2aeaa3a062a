#pragma once
// The shared reader of the price store: one product on one day as the value table that
// the manual entry window and the market data sheets show, edit, print and write out.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zano {

// One row of the value table, columns 1 .. 19 (entry 0 is not used):
//   1 .. 6  the price of the product's session column 1 .. 6 (0 when its name maps to
//           no price slot)
//   7 出来高  8 取組高  9 新規売  10 転売  11 新規買  12 買戻  13 自己売  14 自己買
//   15 取組高 (second copy)  16 片建玉  17 売店  18 買店
//   19 the previous trading day's price, 0 when none was found
// Columns 7 .. 18 mean what PriceValues 7 .. 18 mean, so a row can be written back.
// The counts are whole numbers of the store's 32-bit fields, and a double holds every one
// of them, and every sum of them, exactly; a Single would round them past 2^24
// (16,777,216). The prices are the store's Singles, held unchanged.
using ListRow = std::array<double, 20>;
// Row 0 is the totals row, row k contract month k of the day's month list (row 1 the
// nearest month). Indexed values[row][column].
using ListValues = std::vector<ListRow>;

// Counts as whole numbers, by the columns of ListRow (7 .. 18; the others unused). The
// counts of a day's months together may pass 2^31: totals are summed in these.
using ListCounts = std::array<std::int64_t, 20>;

// The totals row of a table over months 1 .. n as whole numbers: columns 7 .. 16 the sums
// of the months' counts, 17 and 18 (the shop counts of the year totals, which are no
// sums) as row 0 holds them. Rows the table lacks count as 0.
ListCounts ListTotals(const ListValues& values, int n);

// Fills `values` for product `record` (its record in CODE0000.DEF) on `date`
// (yyyymmdd): rows 1 .. count from the month files (the data CD's copy when the local
// one is missing); row 0 columns 7 .. 16 the sums of those rows (ListTotals) and columns 17 and 18 the shop counts of the year-totals record when
// more than one month trades; columns 1 .. 6 and 19 of row 0 keep what the caller had.
// The table grows to count + 1 rows when it is smaller.
//
// Outputs: `count` the number of contract months at the date, `labelWidth` the widest
// left-trimmed display template of the months (at least 4), `selected` the month row
// that the product's day-chart settings choose.
//
// A stock day without a price in the store is taken from the outside chart program's
// file or else from the GPX archive; the result is 1 when such a value differs from
// what the store held (the caller then holds data that is not saved), else 0. A product
// whose data folder cannot be made gives 0 and changes no output.
//
// `unread`, when given, is set (never cleared) when a file the table comes from is there
// but could not be read (its months, a month file, a record): the table then lacks values
// the store holds, and must be neither shown as the day's nor written back.
int ListRead(int record, int date, int& count, ListValues& values, int& labelWidth, int& selected,
             bool* unread = nullptr);

// Tells, under the window's caption `title`, that the files of the product `name` (its
// master record, months or prices) could not all be read: what the window shows is not
// the whole day.
void ListUnreadTell(const std::string& title, const std::string& name);

struct PriceRec;
class RecordFile;

// The price slot of each session column 1 .. 6 of a master record (entry 0 unused; 0
// for a name that maps to no slot).
std::array<int, 7> ListSessionSlots(const std::string& master);

// Columns 1 .. 18 of a row from a day's record; column 19 becomes 0.
void ListRowFill(const PriceRec& rec, const std::array<int, 7>& sessionSlot, ListRow& row);

// Record `number` of an open price file holding `records` records; an empty record
// outside 1 .. records, and when it cannot be read or does not parse (PriceRecParse: then
// `unread`, when given, is set).
PriceRec ListDayRead(const RecordFile& file, std::int64_t number, std::int64_t records, bool* unread = nullptr);

// The previous price of `date` in a month file whose first trading day is `firstDay`:
// the rightmost session with a price on the nearest earlier weekday that has one,
// looking back about half a month of record slots; 0 when none is found. `fill`, when
// set, may complete a day the file lacks before it is looked at.
float ListPrevPrice(const RecordFile& file, std::int64_t records, int date, int firstDay,
                    const std::array<int, 7>& sessionSlot, const std::function<void(int, PriceRec&)>& fill = {},
                    bool* unread = nullptr);

// Word 0 of the product's record in MenuDir + "LINE-000.DBF": its saved contract-month
// choice as stored (0 when the file or record is missing, and when the record does not
// parse (LineRecKind), which is told once).
int LineChoiceRead(int record);

}  // namespace zano
