#pragma once
// The contract months (限月) of a product trading at a date: asked before almost every
// chart, sheet, entry form and download, very often for the same product at nearby
// dates, so the product's files stay open between calls and each scan starts where the
// last one found its months.
#include "RecordFile.h"
#include "RecordLayout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// The result of one TukiList call. Entries 1 .. count are the months found, ascending
// by month key; the vectors grow as needed and are never shrunk, so entries beyond
// count + 1 keep what they held.
struct TukiArrays {
  std::vector<std::int32_t> TukiMonth;     // month key yyyymm00; entry count + 1 is 0
  std::vector<std::int32_t> TukiTop;       // first trading day yyyymmdd
  std::vector<std::int32_t> TukiEnd;       // last trading day yyyymmdd
  // Input and display picture templates right-aligned to 8 characters. Entries 0 and
  // count + 1 repeat entries 1 and count, so one step outside the list still gives the
  // nearest month's template.
  std::vector<std::string> TukiInput;
  std::vector<std::string> TukiDisplay;
  // Contract weight in grams where the unit allows (kg x 1000, ｔ x 1000000), any other
  // unit as entered; 0 without a cost row.
  std::vector<std::int32_t> TukiWeight;
  // The master record, DATE.DBF or COST.DBF was there but could not be read: the list
  // may lack months or templates, and must not be taken as the product's.
  bool Unread = false;
};

// The most contract months a day holds: a day that lists more holds its nearest
// kDayMonthMax. The chart loader reads no others, so the year slot the store's writers
// make of a day is the one a chart load makes: the nearest kDayMonthMax months' totals,
// and the farthest of them as 先限.
inline constexpr int kDayMonthMax = 18;
constexpr int DayMonthsHeld(int listed) { return listed < kDayMonthMax ? listed : kDayMonthMax; }

// Byte layout of the contract-month record of HostDir + code + "DATE.DBF".
namespace daterec {
constexpr int Length = 16;
constexpr std::size_t Spare = 0;      // 2: kept as read by every writer
constexpr std::size_t SpareLen = 2;
constexpr std::size_t TempFlag = 2;   // 1: "1" temporary additional margin applies
constexpr std::size_t SchedFlag = 3;  // 1: "1" scheduled additional margin applies
constexpr std::size_t Month = 4;      // i32 month key yyyymm00
constexpr std::size_t Top = 8;        // i32 first trading day
constexpr std::size_t End = 12;       // i32 last trading day
// Keys from here on mark free slots, never contract months.
constexpr std::int32_t FreeFrom = 99990000;
// No product lists this many contract months in a lifetime (a century of monthly
// contracts is 1,200): a longer file is damaged and is not read.
constexpr std::int64_t MaxRecords = 20000;
// The key the master editor leaves when it deletes a month.
constexpr std::int32_t FreeSlot = 99999900;
}  // namespace daterec

// Byte layout of the cost-history record of HostDir + code + "COST.DBF".
namespace costrec {
constexpr int Length = 256;
constexpr std::size_t From = 0;      // i32 month key from which the row applies
constexpr std::size_t Stored = 4;    // i32 date the row was stored
constexpr std::size_t Input = 8;     // 8: input picture template
constexpr std::size_t Display = 16;  // 8: display picture template
constexpr std::size_t Multiplier = 24;   // i16 units of the price per contract
constexpr std::size_t MarginLow = 26;    // f32 lowest margin threshold
constexpr std::size_t MarginStep = 30;   // f32 distance between thresholds
constexpr std::size_t MarginBase = 34;   // i32 margin below the lowest threshold
constexpr std::size_t MarginRise = 38;   // i32 increase per threshold passed
constexpr std::size_t MarginCount = 42;  // i16 thresholds, 0..3
constexpr std::size_t TempMargin = 44;   // 16 x i32 臨時増証拠金 by month position
constexpr std::size_t TempMarginCount = 16;
constexpr std::size_t SchedMargin = 108;  // i32 定時増証拠金
constexpr std::size_t CommLow = 112;      // f32 commission 1 lowest threshold
constexpr std::size_t CommStep = 116;     // f32 commission 1 distance between thresholds
constexpr std::size_t CommBase = 120;     // i16 commission 1 base; commission 2 仕切
constexpr std::size_t CommRise = 122;     // i16 commission 1 increase; commission 2 per period
constexpr std::size_t CommCount = 124;    // i16 commission 1 thresholds; commission 2 months
constexpr std::size_t CommOpen = 126;     // i16 commission 2 新規; non-zero selects commission 2
constexpr std::size_t MarginBand = 128;   // i16 0 自動, 1..4 fixed band
constexpr std::size_t CommBand = 130;     // i16 0 自動, 1..4 fixed band
constexpr std::size_t DayTrade = 132;     // i16 日計り取引, 1 on
constexpr std::size_t Weight = 134;  // i16 weight of one contract
constexpr std::size_t WeightUnit = 136;  // 2: "kg", "ｔ", "袋", ...
constexpr std::size_t StrikeStep = 138;   // f32 権利刻幅
constexpr std::size_t Sessions = 142;     // 6 x 4: session sources at the time of the row
constexpr std::size_t CommCap = 166;      // i16 commission 2 最大, 0 no cap
constexpr std::size_t Spare = 168;        // 88: zero
constexpr std::size_t FormatLen = 8;
constexpr std::size_t WeightUnitLen = 2;
constexpr std::size_t SessionLen = 4;
constexpr std::size_t SpareLen = 88;
constexpr std::int32_t FreeSlot = 99999999;
// Far more cost rows than a product's schedule ever changes: a longer file is damaged.
constexpr std::int64_t MaxRecords = 20000;
}  // namespace costrec

// The contract-month record as its writers lay it: the two margin flags "0" or "1", a
// month key yyyymm00 (month 01 .. 12) with its first and last trading days real dates,
// or a free slot (a key from 99990000 on) whose days are copies or 0. The two spare bytes
// are written back as read and say nothing.
const RecordKind& DateRecKind();
// The cost row as its writers lay it: a month key yyyymm00 (month 00 .. 12), 0 (a row the
// conversion stores from a page without a current month) or the free slot 99999999, the date it was stored, finite thresholds and steps, counts and band
// selectors in their sets (commission 1 has at most three thresholds), texts without a
// control byte. The 88 spare bytes are written back as read.
const RecordKind& CostRecKind();
// Whether a record read as a contract month or a cost row is one (the kinds above); a
// file holding any other is damaged.
bool DateRecParses(std::string_view rec);
bool CostRecParses(std::string_view rec);

// The shared result arrays and the open-file cache, one for each thread (the scan loads
// products side by side on worker threads).
struct TukiState {
  // The shared result arrays (TukiMonth .. TukiWeight) used by callers without arrays
  // of their own.
  TukiArrays shared;
  // Product and data folder whose files are open; empty when none.
  std::string TukiCode;
  std::string TukiHost;
  RecordFile TukiDateFile;
  RecordFile TukiCostFile;
  // The file, as it was opened, held a record that does not parse, or it is there but did
  // not open: the lists read from it are marked Unread.
  bool TukiDateBad = false;
  bool TukiCostBad = false;
  // The bytes of each cost row last judged sound, by record number: a row read again
  // unchanged is not parsed again (the scan reads the rows for every month of every list).
  std::vector<std::string> TukiCostSound;
  // Restart points: the date of the last scan and the highest DATE.DBF record found
  // trading at it; the date of the last cost scan and the COST.DBF row found for the
  // highest month at it.
  int TukiDateAt = 0;
  int TukiDateRec = 0;
  int TukiCostAt = 0;
  int TukiCostRec = 0;
  // The invalidation the cache was filled after (see TukiCacheInvalidate).
  unsigned TukiGeneration = 0;
};

// The calling thread's.
TukiState& Tuki();
// Closes the cached files and empties the shared arrays.
void ResetTuki();

// Closes the cached DATE.DBF and COST.DBF and forgets the restart points, on every
// thread (another thread's cache is dropped at its next TukiList). Every routine that
// writes or replaces a product's DATE.DBF or COST.DBF calls it after the write, so the
// next TukiList reads the new files.
void TukiCacheInvalidate();

// Held on its thread by an import run, which visits its products in turn and asks their
// month lists again at every change of listing: while held, a product's COST.DBF that a
// month list of the run found missing is taken as missing for the rest of the run, not
// looked for again at each call (the look reads the whole data folder, for a name in
// another letter case). A write of a month or cost file in the process
// (TukiCacheInvalidate) makes every file be looked for again. Holds nest.
class TukiRunHold {
 public:
  TukiRunHold();
  ~TukiRunHold();
  TukiRunHold(const TukiRunHold&) = delete;
  TukiRunHold& operator=(const TukiRunHold&) = delete;
};

// A picture-template field (8 bytes at `offset` of a master or cost record) without its
// padding, right-aligned to 8 characters (a double-byte character is one): the form the
// month list hands out, from which the price writer names strike folders.
std::string TukiTemplate(std::string_view rec, std::size_t offset);

// Lists the contract months of a product trading at `date` (yyyymmdd) into `out` and
// returns their number.
//
// `rec` is the product's 128-byte master record: for `record` >= 1 it is read from
// record `record` of the open master (CodeFile), its name, price unit and session
// sources blanked first so that a failed read leaves them blank; for `record` < 1 the
// caller's `rec` is used as it stands, the code is taken from entry 0 of CodeKeys,
// and a code from "1000" to "9999" makes the product kind "4".
//
// By product kind: "1", "2", "A" read the months from HostDir + code + "DATE.DBF" and
// templates and weights from the row of HostDir + code + "COST.DBF" in force for each
// month (the master's templates and weight 0 without one); "3" reads the months only,
// with the master's templates and weight 0; "4" .. "7" (stocks, currencies) give one
// pseudo month per calendar year, yyyy1200 from yyyy0101 to the working date
// (Zano().TradeDate, not `date`) with the master's templates and weight 0; stock groups and every
// other kind give none. Without months, entries 0 and 1 of the templates are the
// master's and weight 1 is 0. A date outside 19000101 .. 99991231 lists no months
// (the master record is still read).
int TukiList(std::string& rec, int record, int date, TukiArrays& out);

}  // namespace zano
