#pragma once
// What the day walks over the price store do alike (the chart's load and the
// contract-month list): the series of contract months they follow and the days back to
// which a day's month list holds, a contract month's file read whole and its records by
// number, the year-totals file (its local name with the CD's copy taken over, its opening
// and its extension), a day's prices and volume figures from a record, and a stock's day
// from its outside sources (the day file and the year archive).
#include "RecordFile.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "store/PriceStore.h"
#include "store/StockArchive.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// The contract months a walk follows: the choice 0 当限 (the nearest month of each day),
// 1 .. n one contract, n + 1 先限 (the farthest month of each day), against the n months
// trading on the walk's first day.
struct WalkSeries {
  bool fixed = false;         // one contract
  bool far = false;           // 先限
  std::int32_t fixedKey = 0;  // the contract's month key
  int q = 1;                  // the series month's place in the day's list
};
// The series of `choice` (0 .. n + 1) in the first day's list of n months.
WalkSeries WalkSeriesOf(const TukiArrays& list, int n, int choice);
// The series month's place in a new day's list of n months. False when the contract
// followed is no longer listed: the walk ends there.
bool WalkSeriesPlace(WalkSeries& series, const TukiArrays& list, int n);

// Walking back from day d with its list of n months, the months trading change below the
// first trading day of a listed month and on the last trading day of a month (of every
// month the product's DATE.DBF holds, `allMonths`) that ended before d: the oldest day
// the list stays right for. Each day then has the list of its own months whatever the
// day the walk starts from, also where months overlap (one trading on past the listing of
// the next).
int WalkListHoldsFrom(const TukiArrays& list, int n, const std::vector<DateRec>& allMonths, int d);
// Every contract month of the DATE.DBF of a product whose months come from it (the kinds
// "1", "2", "3" and "A"; never a stock): else `allMonths` stays empty. False when the file
// is there but could not be read: the list's changes are then not all known.
bool WalkMonthsLoad(const std::string& code, bool stock, const std::string& kind, std::vector<DateRec>& allMonths);

// A contract month's price file as read whole: a contract's file is a few hundred
// records, and a day of the walk then costs no system call.
struct MonthFile {
  std::string data;
  std::int64_t count = 0;
  // The file is there but could not be read, or is not a whole number of records (count
  // 0): its days are unknown, not empty.
  bool unread = false;
};

// Opens the price file `name` for reading from the folder `local`, else from the CD's
// folder `cd` (empty: none); false when `name` is empty or neither folder gives it.
bool PriceFileOpen(const std::string& local, const std::string& cd, const std::string& name, RecordFile& f);
// Reads the price file `name` from the folder `local`, else from the CD's folder `cd`
// (empty: none): its records up to MaxRecord (a longer file is read that far), none when
// the read fails. False, and `file` untouched, when neither folder holds it or `name` is
// empty.
bool MonthFileRead(const std::string& local, const std::string& cd, const std::string& name, MonthFile& file);
// Record `r` (1 .. file.count) of the file through the parse (PriceRecParse): false, and
// `out` cleared, for a record no writer could have stored.
bool MonthFileRecord(const MonthFile& file, std::int64_t r, PriceRec& out);
// Record `r` into `out` when the file holds it and it parses; false for a number outside
// 1 .. count, and for a damaged record, which sets `damaged` (the day is missing, and the
// walk tells that it could not read it).
bool MonthFileDay(const MonthFile& file, std::int64_t r, PriceRec& out, bool& damaged);

// The local path of `year`'s totals file in the folder `local`, its copy on the CD (`cd`,
// empty: none) taken over first when only the CD has one.
std::string YearFileLocal(const std::string& local, const std::string& cd, int year);

// A year-totals file as a walk holds it: one year's at a time. A walk changes it in one
// step at a time (YearFileWrite), each of which a failure undoes, so the file is always
// as it was or as the walk made it.
struct YearFile {
  RecordFile file;
  std::string path;  // its local system name, also while there is no file
  int year = 0;      // the year it is for (also when its file could not be had)
  std::int64_t count = 0;
  bool made = false;       // made by this walk: a first write that fails removes it again
  bool unread = false;     // there but could not be opened, or damaged (not whole
                           // records), or the CD's copy could not be taken over
  bool unwritten = false;  // it could not be made, or a write to it failed (and was undone)
};
// Makes `year`'s file the walk's (YearFileLocal in `local` and `cd`), unless it already
// is: a year whose file cannot be had is not tried again each day. With `create` a
// missing file is made, else only one that exists is opened. True when the year changed;
// the file is then open or there is none to read.
bool YearFileSwitch(YearFile& year, const std::string& local, const std::string& cd, int forYear, bool create);
// Makes the file when the switch found none. False when it is not open.
bool YearFileMake(YearFile& year);
// The slot of day d in its year's file: 31 to a month.
std::int64_t YearFileSlot(int d);
// Writes `bytes` (whole records) as the records from `from` (1 ..) on, in one write. When
// it fails the file is put back as it was: cut to its old length, `before` (what it held
// from `from` on) written back, and a file the walk made and had not yet written removed.
// False then, with `unwritten` set.
bool YearFileWrite(YearFile& year, std::int64_t from, std::string_view bytes, std::string_view before = {});
// Extends the open file with empty records up to `slot` - 1 when it ends before that.
// False when the write failed (the file then is as it was and keeps its count).
bool YearFileExtend(YearFile& year, std::int64_t slot);
// Tells, under the window's caption `title`, that the year-totals file of `year` of the
// product `code` could not be written.
void YearFileUnwrittenTell(const std::string& title, const std::string& code, int year);

// The prices of a day's record: the first, highest, lowest and last positive slot, the
// close the slot `closeSlot` (引後, 0: none) has when it holds one. All 0 when no slot
// holds a positive price.
struct DayPrices {
  float open = 0, high = 0, low = 0, close = 0;
};
DayPrices DayPricesOf(const PriceRec& rec, int closeSlot);

// The seven volume figures of a record: 0 出来高, 1 転売, 2 買戻, 3 新規売 (出来高 - 転売),
// 4 新規買 (出来高 - 買戻), 5 自己売 and 6 自己買 (without the shop counts above ShopUnit).
std::array<double, 7> VolumeFigures(const PriceRec& r);

// A stock's outside sources as a walk holds them: its day file and one year's archive.
struct StockSources {
  NetDeFile dd;
  GpkArchive archive;
  int archiveYear = 0;  // the year the archive is for (also when it could not be opened)
  // A source file was there but could not be read whole: the stock's days are not all
  // known.
  bool unread = false;
};
// Makes `year`'s archive of stock `code` the one held, unless it already is. True when a
// file was opened; an archive there but not read whole sets `unread`.
bool StockArchiveFor(StockSources& sources, const std::string& code, int year);
// Opens the stock's day file for a walk from `date` down. True when it was opened; a file
// there but not read whole sets `unread`.
bool StockDayFileOpen(StockSources& sources, const std::string& code, int date);

// A stock's day `d` from its day file, when open and holding the day: the four prices and
// the volume (thousands in the file). True when the day was found.
bool DdDayFill(NetDeFile& dd, int d, PriceRec& day);
// The same from the year archive, when open and holding the day.
bool GpkDayFill(GpkArchive& archive, int d, PriceRec& day);

}  // namespace zano
