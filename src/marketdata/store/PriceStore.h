#pragma once
// The daily price store: one 52-byte record per calendar day for every contract month
// of every product, for option strikes, for a product's per-day totals and for stocks,
// and the one writer through which every importer stores a day of prices.
//
// Files (system names; the data CD holds the same tree under CdRoot + "ZANO\"):
//   contract month   HostDir + code + "\" + yyyymm + ".DBF"
//   option strike    HostDir + code + "\" + strike + "\" + yyyymm + ".DBF"
//   year totals      HostDir + code + "\" + yyyy + "_0.DBF"
//   stock year       CorpDir + d + "000\" + code + yyyy + ".DBF"
// Every calendar month owns 31 consecutive records, counted from day 1 of the month of
// the contract's first trading day (from January for the year files), so the record of
// day Y/M/D is D + ((Y - Y0) * 12 + M - M0) * 31. A record of zeros is an empty day.
#include "RecordFile.h"
#include "RecordLayout.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// Byte layout of a price record.
namespace pricerec {
constexpr int Length = 52;
// Price slot 1 .. 6 (single-precision floats).
constexpr std::size_t Price(int slot) { return static_cast<std::size_t>(slot - 1) * 4; }
constexpr std::size_t Tenbai = 24;      // 転売
constexpr std::size_t JikoUri = 28;     // 自己売 + 売店 count x 1,000,000
constexpr std::size_t Kaimodoshi = 32;  // 買戻
constexpr std::size_t JikoKai = 36;     // 自己買 + 買店 count x 1,000,000
constexpr std::size_t Katadate = 40;    // 片建玉
constexpr std::size_t Torikumi = 44;    // 取組高
constexpr std::size_t Dekidaka = 48;    // 出来高
// The shop counts sit above this unit of JikoUri and JikoKai.
constexpr std::int32_t ShopUnit = 1000000;
// Record numbers were 16-bit signed: no file holds more records.
constexpr int MaxRecord = 32767;
// No price of any product reaches this: a price at or above it, below 0 or not a finite
// number is no price the writer stores.
constexpr double PriceCeiling = 1e9;
}  // namespace pricerec

// The price record's fields: six finite prices from 0 below the ceiling, seven counts
// from 0. A record of zeros is an empty day.
const RecordKind& PriceRecKind();

struct PriceRec {
  std::array<float, 7> Price{};  // slots 1 .. 6; entry 0 is not used
  std::int32_t Tenbai = 0;
  std::int32_t JikoUri = 0;
  std::int32_t Kaimodoshi = 0;
  std::int32_t JikoKai = 0;
  std::int32_t Katadate = 0;
  std::int32_t Torikumi = 0;
  std::int32_t Dekidaka = 0;
  bool operator==(const PriceRec&) const = default;
};

// Sets the six prices and the seven counts to 0.
void PriceRecClear(PriceRec& rec);
// The record held in 52 bytes (a shorter text gives zeros for what it lacks), as it
// stands: only for bytes the caller has parsed, or made itself.
PriceRec PriceRecRead(std::string_view bytes);
// The record held in `bytes` when it is one the writer could have stored (PriceRecKind:
// 52 bytes, every price finite from 0 below the ceiling, every count from 0). False for
// damage, with `rec` cleared: the reader shows the day as missing, tells that it could
// not read it, sums it nowhere and writes nothing over it. Every reader of the store
// reads its records through this.
bool PriceRecParse(std::string_view bytes, PriceRec& rec);
// Whether the record would parse once stored: what every writer stores, and only that.
bool PriceRecStorable(const PriceRec& rec);
// The first of the whole records in `bytes` that does not parse (from 1); 0 when all do.
std::int64_t PriceRecsDamaged(std::string_view bytes);
std::string PriceRecBytes(const PriceRec& rec);
// True when one of the six prices is above 0: the day traded.
bool PriceRecHasPrice(const PriceRec& rec);

// The record number of `date` (yyyymmdd) in a file whose first month is that of
// `firstDay` (yyyymmdd; the contract's first trading day, or yyyy0101 for a year file).
// Computed in 64 bits, so callers can see numbers outside 1 .. MaxRecord.
std::int64_t PriceRecordNumber(int date, int firstDay);

// The file name of a contract month: the first `digits` (6 for commodities, 4 for
// stocks) of the month key yyyymm00, then ".DBF". Empty for a key that is not eight
// digits.
std::string PriceFileName(std::int32_t monthKey, int digits);
// "yyyy_0.DBF", the year-totals file of a commodity.
std::string YearTotalsName(int year);

// The folder of an option strike below its product's price folder: the strike laid
// into the contract month's input template (TukiInput), without leading blanks. Empty
// for a strike of 0 or below, and when the template cannot show the strike whole, would
// round it to another number or the text cannot name a folder, so that no strike is
// ever stored in, or read from, another strike's folder.
std::string StrikeFolderName(std::string_view inputFormat, float strike);

// ---- The year totals ----------------------------------------------------------------------

// What the year file yyyy_0.DBF holds for a day: the six prices of the product's
// standard continuation, the farthest month (先限) when `farthest` and the nearest (当限)
// otherwise; and, over every month trading that day, the sums of 転売, 買戻, 片建玉,
// 取組高 and 出来高 and of the 自己売 and 自己買 trades below the firm counts. The firm
// counts (売店 and 買店, above ShopUnit) are no sum over months: they stay as `held` has
// them, as the source of the day's totals gave them. `months` are the day's records of
// every month trading that day, nearest first; without any the result is `held`. A sum
// past its 32-bit field is held at the field's limit.
PriceRec YearTotalsRec(const PriceRec& held, const std::vector<PriceRec>& months, bool farthest);

// The rule of the year slots, which the chart loader and every writer of the store
// follow, so that no one finds a slot another would write otherwise:
// - YearSlotFarthest: whether a product's standard continuation, and so the prices its
//   slots carry, is its farthest month (the commodity classes "1" and "2") or its
//   nearest (every other product).
// - YearSlotFor: the slot of a day that lists `listed` months, made of what the slot
//   holds (`held`) and of the records as stored of the months the day holds, the nearest
//   DayMonthsHeld(listed) (`months`, nearest first; a month whose record could not be had
//   left out). None when the day lists fewer than two months, or a held month's record
//   is missing: its totals are not known, and the slot stays as it is.
bool YearSlotFarthest(const CodeRec& product);
std::optional<PriceRec> YearSlotFor(const PriceRec& held, const std::vector<PriceRec>& months, int listed,
                                    bool farthest);

// The whole records of an open price file, from one look at its size: the store's hot
// paths open a file once and ask no more. False when the file is not a whole number of
// records (cut short, or added to): its days are not known, and nothing may be written to
// it. A reader tells it as a file it cannot read.
bool PriceFileCount(const RecordFile& file, std::int64_t& count);

// Takes a file of the data CD over whole under its local name. The copy is renamed into
// place only when complete, so a failure leaves no local file that would hide the CD's.
bool PriceFileFromCd(const std::string& cd, const std::string& local);

// ---- The writer ------------------------------------------------------------------------

// PriceValues and PriceFlags, entries 1 .. 18 (entry 0 is not used):
//   1 .. 6  price of slot 1 .. 6        stored when its flag is exactly 1
//   7 出来高  8 取組高  9 新規売  10 転売  11 新規買  12 買戻  13 自己売  14 自己買
//   15 取組高 (a second copy, never stored)  16 片建玉     present when the flag is 8 or more
//   17 売店 count  18 買店 count                          present when the flag is 6 or more
// A double holds every count of the 32-bit fields exactly; prices are stored as Singles.
using PriceValues = std::array<double, 19>;
using PriceFlags = std::array<std::int16_t, 19>;

// The price file a writer keeps open between calls, so that consecutive days of one
// file cost one open. One file is open at a time; writing to another path closes it.
// The caller closes it when its run ends (the destructor does too).
struct PriceWriter {
  RecordFile file;
  std::string openPath;  // system name of the open file; empty when none
  // Bytes the open file was last seen to hold. Price files only grow, so a record
  // below it still exists and its day is merged without asking the file's size again.
  std::int64_t sizeSeen = 0;
  // The record this writer last wrote (its number and bytes) and the file's change count
  // just after. While the count stands no other handle has written the file, so that
  // record is what the file holds and sizeSeen is the file's size: the next day is
  // merged without reading the file or asking its size.
  std::int64_t lastNumber = 0;
  std::string lastBytes;
  std::uint64_t changesSeen = 0;
  bool lastKnown = false;
  // Records [emptyFrom, emptyTo] are the empty records this writer put in a gap and has
  // not written since. While lastKnown holds they are zeros in the file, so a day
  // stored into one (a file filled newest day first) needs no read.
  std::int64_t emptyFrom = 0, emptyTo = -1;
  // The open file was made by this writer and holds nothing yet: a first write that
  // fails takes it away again, as if it had never been asked for.
  bool madeEmpty = false;
  bool isOpen() const { return file.isOpen(); }
  // False when what was written did not reach the file.
  bool close();
};

// What a call of PriceWrite did. Below BadArgument nothing went wrong; from it on the
// day was not stored and the file is as it was before the call.
enum class PriceWriteStatus {
  Written = 0,         // the record was stored
  BeforeContract = 1,  // the day lies before the contract's first trading day:
                       // nothing stored, values 1 .. 6 returned as 0
  NoStrike = 2,        // an option's year totals (month index 0) with strike 0:
                       // nothing stored
  Unstamped = 3,       // stored, but the file's time could not be set to the quote time
  Incomplete = 4,      // a year slot whose day lacks a month's record: nothing stored
  BadArgument = 10,    // code, date, month index, month key or strike name unusable
  RecordRange = 11,    // the day's record number lies beyond 32,767
  Overflow = 12,       // a value does not fit its 32-bit field, or 自己売/自己買
                       // lies outside 0 .. 999,999 and would change a shop count
  FolderFailed = 13,   // the strike folder cannot be made
  CdCopyFailed = 14,   // the data CD's copy of the file cannot be taken over
  OpenFailed = 15,
  ReadFailed = 16,     // the day's record cannot be read, so it is not merged; also
                       // a file that is not a whole number of records (damaged), which
                       // is never written to
  WriteFailed = 17,    // the record (or the empty records before it) not written, or
                       // the file did not take it when it was closed
  BadStrike = 18,      // an option value whose strike names no folder of its own: 0
                       // or below, or shown cut or rounded by the month's template
  Damaged = 19,        // the day's record as stored is none the writer could have
                       // written (PriceRecParse): it is damage, never merged or
                       // written over
  BadValue = 20,       // a price not finite, below 0 or at or above PriceCeiling, or
                       // a count that would be stored below 0: no record the readers
                       // could read back
};

// Stores one day of one product's contract month (monthIndex 1 .. n of `months` as
// TukiList fills them: its month key, first trading day and input template), of its
// year-totals file (monthIndex 0), or, with `option` set, of the strike `strike` of
// that month. Prices with flag 1 replace their
// slot; the counts present replace or adjust their fields (see the table above); all
// other fields keep what the record held. A day past the end of the file first fills
// the gap with empty records; a file missing locally is first copied whole from the
// data CD when the CD holds it. A quote time (hhmm) of 1 or more closes the file
// after the write and stamps its last-write time with the date at hh:mm:00.
PriceWriteStatus PriceWrite(PriceWriter& writer, const std::string& code, int date, int quoteTime,
                            const TukiArrays& months, int monthIndex, PriceValues& values, const PriceFlags& flags,
                            float strike = 0, int option = 0);

// The firm counts (売店, 買店) a source gives with a day's totals; below 0: none given,
// the slot keeps its own.
struct YearShops {
  int sell = -1;
  int buy = -1;
};

// Stores the year slot of product `code` on `date` as YearSlotFor makes it of what the
// slot holds and of the records `months` of the months the day holds (nearest first; the
// day lists `listed`),
// with the firm counts `shops` where given. The file is handled as PriceWrite handles
// it (through `writer`, taken over from the data CD, the gap filled, stamped with a
// quote time). A day without every month's record stores nothing (Incomplete).
PriceWriteStatus YearSlotWrite(PriceWriter& writer, const std::string& code, int date, int quoteTime,
                               const std::vector<PriceRec>& months, int listed, bool farthest,
                               const YearShops& shops = {});

}  // namespace zano
