#pragma once
// The contract-month file HostDir + code + "DATE.DBF" and the cost-history file
// HostDir + code + "COST.DBF" of a product with contract months, and the strike grid of
// an option series.
//
// Both files are plain sequences of fixed records numbered from 1. Neither ever
// shrinks: a removed month or cost row becomes a free slot at the end (a month key of
// 99990000 or more, a cost key of 99999999), which is never a contract month or a row
// in force. While the master editor has a product open it works on copies with the
// extension "$$$" instead of "DBF".
//
// Every write through these routines closes the month list's open files (TukiList),
// so the next list reads what was written.
#include "calendar/TukiList.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// One contract month, 16 bytes.
struct DateRec {
  std::string spare = std::string(daterec::SpareLen, '\0');  // 2: kept as read
  char tempFlag = '0';   // 臨時増証拠金 applies to this month: '1'
  char schedFlag = '0';  // 定時増証拠金 applies (read on the nearest month only): '1'
  std::int32_t month = 0;  // yyyymm00; 99990000 and above: free slot
  std::int32_t top = 0;    // first trading day (発会日) yyyymmdd
  std::int32_t end = 0;    // last trading day (納会日) yyyymmdd

  bool free() const { return month >= daterec::FreeFrom; }
  bool tradingAt(std::int32_t date) const { return !free() && top <= date && date <= end; }
};

// One row of the cost history, 256 bytes; it holds from its month on until the next
// row. Texts are CP932: a field holding exactly its width is stored as it stands, any
// other text left-aligned and blank-padded.
struct CostRec {
  std::int32_t from = 0;    // first contract month yyyymm00; 99999999 free slot
  std::int32_t stored = 0;  // date the row was stored
  std::string input;        // 8: input picture template (overrides the master's)
  std::string display;      // 8: display picture template (overrides the master's)
  std::int16_t multiplier = 0;  // 倍率: contract value = price x multiplier
  // Margin table: threshold j (1 .. count, from the lowest) = low + step x (j - 1); the
  // margin below threshold 1 is `marginBase`, each threshold passed adds `marginRise`.
  float marginLow = 0;
  float marginStep = 0;
  std::int32_t marginBase = 0;
  std::int32_t marginRise = 0;
  std::int16_t marginCount = 0;  // 0 .. 3
  std::array<std::int32_t, 16> tempMargin{};  // 臨時増証拠金 by month position (1 = nearest)
  std::int32_t schedMargin = 0;               // 定時増証拠金
  // Commission 1 (a table like the margin's) or, when `commOpen` is not 0, commission 2.
  float commLow = 0;            // commission 1; 0 in commission 2 mode
  float commStep = 0;           // commission 1; 0 in commission 2 mode
  std::int16_t commBase = 0;    // commission 1 base; commission 2 仕切
  std::int16_t commRise = 0;    // commission 1 increase; commission 2 per period held
  std::int16_t commCount = 0;   // commission 1 thresholds 0 .. 3; commission 2 months per period
  std::int16_t commOpen = 0;    // commission 2 新規
  std::int16_t marginBand = 0;  // 0 自動, 1 .. 4 a fixed band (1 = top)
  std::int16_t commBand = 0;    // 0 自動, 1 .. 4 a fixed band
  std::int16_t dayTrade = 0;    // 日計り取引: 1 on
  std::int16_t weight = 0;      // 重量 of one contract
  std::string weightUnit;       // 2: "ｇ", "kg", "ｔ", "￡", "Ｐ", "袋", "kl"
  float strikeStep = 0;         // 権利刻幅 of an option series; 0 for futures
  std::array<std::string, 6> sessions;  // 4 each: the master's 節１ .. 節６ at the time
  std::int16_t commCap = 0;     // commission 2 最大; 0 no cap
  std::string spare = std::string(costrec::SpareLen, '\0');  // 88

  bool free() const { return from == costrec::FreeSlot; }
};

DateRec DateRecFrom(std::string_view bytes);  // a shorter text is taken as zero-padded
std::string DateRecBytes(const DateRec& rec);
CostRec CostRecFrom(std::string_view bytes);  // a shorter text is taken as zero-padded
std::string CostRecBytes(const CostRec& rec);

// Whether two cost rows carry the same values: every field but the month key, the
// stored date and the spare bytes. A row equal to the row before it is never stored.
bool CostSameValues(const CostRec& a, const CostRec& b);

// ---- The files -----------------------------------------------------------------------

enum class StoreStatus {
  Ok = 0,
  Missing = 1,  // the file does not exist (reading gives no records)
  BadCode = 2,  // the code cannot name a file (IsPlainCode); nothing touched
  Failed = 3,   // the file could not be read or written
};

// HostDir + code + "DATE.DBF" / "COST.DBF", or with the extension "$$$" for the
// editor's copy; empty when the code is not plain.
std::string DateFileName(const std::string& code, bool editCopy = false);
std::string CostFileName(const std::string& code, bool editCopy = false);

// Every whole record of the file, record n at index n - 1.
StoreStatus DateLoad(const std::string& code, std::vector<DateRec>& records, bool editCopy = false);
StoreStatus CostLoad(const std::string& code, std::vector<CostRec>& rows, bool editCopy = false);

// Replaces the whole file with these records in one step (a crash leaves the old file
// or the new one). Callers keep the file's length: removals leave free slots.
StoreStatus DateSave(const std::string& code, const std::vector<DateRec>& records, bool editCopy = false);
StoreStatus CostSave(const std::string& code, const std::vector<CostRec>& rows, bool editCopy = false);

// Writes one record in place (record `number` >= 1), creating the file when it is
// missing; writing past the end makes the file longer.
StoreStatus DateWrite(const std::string& code, int number, const DateRec& rec, bool editCopy = false);
StoreStatus CostWrite(const std::string& code, int number, const CostRec& row, bool editCopy = false);

// ---- Reading the records ---------------------------------------------------------------
// Record numbers count from 1; 0 means none.

// The record of contract month `month`, searching from the last record backwards; free
// slots never match.
int DateFind(const std::vector<DateRec>& records, std::int32_t month);

// The contract months trading at `date` (first day <= date <= last day), in ascending
// order of month key; free slots are never listed.
std::vector<DateRec> DateMonthsAt(const std::vector<DateRec>& records, std::int32_t date);

// Where a new contract month goes: the record after the last one that is not a free
// slot, so the free slots at the end are reused before the file grows.
int DateFreeSlot(const std::vector<DateRec>& records);

// The row in force for contract month `month`: the last row whose key <= month; 0 when
// every row is later (the master's formats then apply and the weight is 0).
int CostInForce(const std::vector<CostRec>& rows, std::int32_t month);

// ---- Strike grid -----------------------------------------------------------------------

// Moves a price onto the strike grid of an option series' strike step. Steps 0.25, 5,
// 50 and 500 give the next grid value strictly above the price (a price on the grid
// moves up one step); steps 1 and 1000 round to the nearest grid value, halves up. Any
// other step, and a price that is not above 0, leave the price unchanged.
void StrikeRound(float step, float& price);

}  // namespace zano
