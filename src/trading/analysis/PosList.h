#pragma once
// The position list the two analysis windows are opened with, taken from an open- or a
// closed-position window in the order that window lists its rows, and the scan both
// windows make over a position's contract month: the highest and the lowest price while
// the position was held and after it was closed, up to the month's last trading day.
//
// Each window copies the list it is opened with, so a later opening never changes a
// window already open. Texts are CP932; dates yyyymmdd; amounts yen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zano {

class HistTable;
struct GoodTable;

// One position, as the caller's tables hold it.
struct PosRow {
  int account = 0;           // i2ACC: 1-based index into the list's accounts
  int option = 0;            // i2OPT: 0 none, 1 put, 2 call
  std::string code;          // s2COM
  std::string display;       // s2CUT: the month's price display template
  std::int32_t open = 0;     // l2SEI: opening date
  std::int32_t close = 0;    // l2END: closing date, 0 while open
  std::int32_t month = 0;    // l2GEN: contract month yyyymm00
  std::int32_t lastDay = 0;  // l2ERR: the month's last trading day
  int kind = 0;              // i2SYU: 1 .. 4
  std::int64_t units = 0;    // l2MAI
  double openPrice = 0;      // f2KAI
  double price = 0;          // f2URI: closing price, or the evaluation price while open
  double strike = 0;         // f2OPT
  std::int64_t premium = 0;  // l2OPT
  int selector = 0;          // i2RIN: increased-margin selector
  std::int64_t net = 0;      // l2RI: the stored net of a closed position
  int multiplier = 0;        // i2BAI: yen per price unit and unit
  // The cost file the multiplier comes from, when it is there but could not be read whole
  // or is damaged: the multiplier is then not known, nor any amount taken from it.
  std::string costUnread;

  bool closed() const { return kind == 3 || kind == 4; }
};

struct PosList {
  std::string folder;                  // broker folder with its trailing "\"
  std::int32_t date = 0;               // the caller's evaluation date
  int accountKind = 0;                 // 0 futures, 1 spot, 2 margin trading
  int current = 1;                     // 1-based position shown first (the caller's cursor row)
  std::vector<std::int16_t> accounts;  // element 0 the count, then the account records
  std::vector<PosRow> rows;            // in the caller's list order

  int count() const { return static_cast<int>(rows.size()); }
  // The account record of position row `r` (from 0); 0 when the list lacks it.
  int accountRecord(const PosRow& r) const;
};

// The contract multiplier of a product's month: the cost row in force, 0 without one.
// `unreadable` gets the cost file when it is there but could not be read (or is damaged).
int PosMultiplier(const std::string& code, std::int32_t month, std::string* unreadable = nullptr);

// The list of an open-position window: `rows` the table indexes in list order, `cursor`
// the 1-based list position of its cursor.
PosList PosListOfGood(const GoodTable& table, const std::vector<std::int16_t>& accounts, std::int32_t date,
                      const std::vector<int>& rows, int cursor);
// The list of a closed-position window, its display list in order.
PosList PosListOfHist(const HistTable& table, std::int32_t date, int cursor);

// The openers of the single-position table and of the analysis graph. A test puts
// recording functions into these slots; empty slots open the windows.
struct PosListOpeners {
  std::function<void(const PosList&)> GoodListShow;
  std::function<void(const PosList&)> GoodGrphShow;
};
PosListOpeners& PosOpeners();
void GoodListShow(const PosList& list);
void GoodGrphShow(const PosList& list);

// ---- The price scan -----------------------------------------------------------------

// An extreme price and the day it was seen; price 0 when the scan saw no price.
struct PosPrice {
  double price = 0;
  std::int32_t date = 0;
};

struct PosScan {
  bool month = false;            // the contract month trades at the scan's date and is known
  bool file = false;             // its price file was there to read
  std::string unreadable;        // its price file, when it is there but could not be read whole
  std::int32_t lastDay = 0;      // the month's last trading day
  PosPrice holdHigh, holdLow;    // from the date back to the opening date
  PosPrice afterHigh, afterLow;  // from the date forward to the last trading day
};

// Scans the daily prices of the position's contract month around `date` (its evaluation
// or closing date): back to its opening date and forward to the month's last trading
// day, Monday to Friday, each day's six prices above 0 counting. An option position reads
// its strike's folder. Nothing is written: a missing price file is not created.
PosScan PosPriceScan(const PosRow& row, std::int32_t date);

}  // namespace zano
