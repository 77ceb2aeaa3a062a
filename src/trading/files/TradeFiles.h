#pragma once
// The trade and sum files of a broker account, as text records.
//
// Every account of a broker folder ($$13 .. $$18) keeps, under its record number nnnn:
//   HIST<nnnn>.DAT  one 76-byte line per trade (histrec::), records numbered from 1;
//   GIVE<nnnn>.DAT  one 80-byte companion line per trade (giverec::), same number;
//   DATA<nnnn>.DAT  the account's cash, profit-and-loss and securities sums, as text.
// Closed trades (kinds 3 and 4) come first in order of their closing date, open trades
// (kinds 1 and 2) after them in order of registration. A record whose product code is
// four blanks is empty and skipped by every reader; the files never shrink.
//
// A trade's two legs share one line: the sell side and the buy side. Kinds 1 and 3 were
// opened by selling (the sell side is the opening leg), kinds 2 and 4 by buying. Prices
// and units are split into a low part in HIST and a high part in GIVE: a price is the
// last six characters of its text in the contract month's display template, plus the
// whole millions in front of them; units are the last four digits plus whole tens of
// thousands.
#include "RecordFile.h"
#include "RecordLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

namespace histrec {
constexpr int Length = 76;
constexpr std::size_t Code = 0, CodeLen = 4;
constexpr std::size_t Month = 5, MonthLen = 8;        // yyyymm00
constexpr std::size_t UnitsLow = 14, UnitsLowLen = 4;  // last four digits
constexpr std::size_t Kind = 19;                       // "1" .. "4"
constexpr std::size_t SellDate = 21, BuyDate = 37, DateLen = 8;
constexpr std::size_t SellPrice = 30, BuyPrice = 46, PriceLen = 6;
constexpr std::size_t Diff = 53, Net = 64, AmountLen = 10;  // 差損益金, 差引損益金
constexpr std::size_t LineEnd = 74;
}  // namespace histrec

namespace giverec {
constexpr int Length = 80;
constexpr std::size_t Memo = 0, MemoLen = 40;
constexpr std::size_t UnitsHigh = 41, SellHigh = 46, BuyHigh = 51, HighLen = 4;
constexpr std::size_t Blank = 56, BlankLen = 4;  // always blank
constexpr std::size_t Premium = 61, PremiumLen = 10;
constexpr std::size_t Strike = 72, StrikeLen = 6;
constexpr std::size_t LineEnd = 78;
}  // namespace giverec

// Position kinds.
enum TradeKind : int {
  kSoldOpen = 1,       // 売建
  kBoughtOpen = 2,     // 買建
  kSoldClosed = 3,     // 買落: sold to open, bought back
  kBoughtClosed = 4,   // 売落: bought to open, sold
  kRemoveSold = 5,     // a stored kind 1 or 3 trade to remove at the next save
  kRemoveBought = 6,   // a stored kind 2 or 4 trade to remove
};

// One trade as a position window holds it.
struct Trade {
  std::string code;        // product code, 4 bytes
  std::int32_t month = 0;  // contract month yyyymm00
  std::int64_t units = 0;
  int kind = 0;            // TradeKind
  std::int32_t open = 0;   // opening date yyyymmdd
  double openPrice = 0;
  std::int32_t close = 0;  // closing date; 0 while open
  double closePrice = 0;   // closing price (an open trade's valuation price is not stored)
  double strike = 0;       // option strike
  std::int64_t premium = 0;  // option premium amount, yen
  std::int64_t diff = 0;     // price-difference profit or loss, yen
  std::int64_t net = 0;      // net profit or loss, yen
  std::string memo;          // up to 40 bytes
  std::string display;       // the contract month's display template, for writing prices

  bool closed() const { return kind == kSoldClosed || kind == kBoughtClosed; }
  // The same stored values (the display template is not stored).
  bool sameValues(const Trade& o) const {
    return code == o.code && month == o.month && units == o.units && kind == o.kind && open == o.open &&
           openPrice == o.openPrice && close == o.close && closePrice == o.closePrice && strike == o.strike &&
           premium == o.premium && diff == o.diff && net == o.net && memo == o.memo;
  }
  bool soldFirst() const { return kind == kSoldOpen || kind == kSoldClosed || kind == kRemoveSold; }
};

// Why a trade could not be written: a value its field cannot hold. Nothing is cut.
enum class TradeFieldStatus {
  Ok,
  Units,    // above 99,999,999 or negative
  Price,    // wider than its two parts
  Amount,   // an amount outside -999,999,999 .. 9,999,999,999
  Kind,     // not 1 .. 4
};

// The trade of a record pair; nothing for an empty record (blank code).
std::optional<Trade> TradeParse(std::string_view hist, std::string_view give);
// The record pair of a trade, or the field that cannot hold its value.
TradeFieldStatus TradeBytes(const Trade& t, std::string& hist, std::string& give);
// The empty pair a removed record leaves: every field blank, separators and line ends kept.
std::string EmptyHist();
std::string EmptyGive();
// Below this a price fits its two stored parts (four digits of millions in front of six
// characters): a price read from a price file at or above it, or not a number, is a
// damaged value, which no cost rule may multiply.
inline constexpr double kTradePriceCeiling = 1e10;
// A price's two stored parts in a display template ("" when it does not fit).
bool PriceParts(double price, std::string_view display, std::string& low, std::string& high);
double PriceFromParts(std::string_view low, std::string_view high);

// ---- The account's sums --------------------------------------------------------------------

// Cash, unsettled profit and loss and deposited securities per slot: 1 通産, 2 農水,
// 3 総合 (index 0 unused here).
struct AccountSums {
  std::array<std::int64_t, 4> cash{};
  std::array<std::int64_t, 4> pl{};
  std::array<std::int64_t, 4> securities{};
  bool operator==(const AccountSums&) const = default;
};

// DATA<nnnn>.DAT: six lines, each ending in CR LF: lines 1 .. 3 slots 1 and 2 of cash,
// profit and loss and securities, lines 4 .. 6 slot 3, each number an optional '-' and
// digits, apart from the next by blanks or commas. That is the file's one shape (SumsText
// writes it): a line missing or cut short, a number missing, one too many, letters, or a
// number beyond kSumsBound either way (added up with the other slots and the book's
// lines it would overflow) is damage, which sets *damaged and gives all sums 0. A file
// of three lines is damage too: it cannot be told from a file cut after its third line,
// which would read the unified account's sums as 0.
inline constexpr std::int64_t kSumsBound = 999'999'999'999'999;
AccountSums SumsParse(std::string_view text, bool* damaged = nullptr);
std::string SumsText(const AccountSums& sums);
// The sums file of a system name read and parsed: Whole with its sums, Missing with all
// sums 0, Damaged (not of the shape above) or Unreadable with all sums 0, which no window
// shows as the account's and no save writes over.
RecordsState SumsRead(const std::string& systemName, AccountSums& sums);

// ---- Order notes ---------------------------------------------------------------------------

// GOOD.PRN, the order-note template of the program folder: seven lines, the sixth with
// the field marks "&1" .. "&10" where each field is written.
struct OrderTemplate {
  std::array<std::string, 7> lines;
  std::array<int, 11> marks{};  // byte offset of the mark of field k, -1 when missing
};
// The template from its text; missing lines are empty.
OrderTemplate OrderTemplateParse(std::string_view text);
// The lines of one order note in DATA.LOG: empty line, heading, the account line,
// template lines 1 .. 5, line 6 with the trade's fields, line 7; each ends in CR LF.
// `account` is the account's DataRec record; `today` yyyymmdd.
std::string OrderNote(const OrderTemplate& tpl, std::string_view account, int today, const Trade& t);

// File names of account n in a broker folder (with its trailing "\").
std::string AccountFile(const std::string& folder, const char* stem, int account, const char* ext);

// The two record kinds of a trade, field by field as TradeBytes lays them out, with the
// empty pair a removal leaves (EmptyHist, EmptyGive) as their free records. A record
// either parse refuses is damage: read as it stands it would be a trade of other units,
// prices or amounts (letters and NULs read as 0), or no trade at all.
const RecordKind& HistRecKind();
const RecordKind& GiveRecKind();

// A record file of a broker folder read whole (HIST, GIVE, BOOK, DATA0000.DEF, ...):
// `bytes` gets what it holds when it is Whole, nothing when Missing. Damaged (not a
// whole number of records, or a record `parses` refuses) and Unreadable mean it is there
// but must not be taken as it reads: no window shows it as fewer records, no save writes
// over it or removes it.
RecordsState BrokerRecordsRead(const std::string& systemName, int length, std::string& bytes,
                               const std::function<bool(std::string_view)>& parses = {});
// The same for a reader that needs no more: true when the file is whole or missing.
inline bool AccountRecordsRead(const std::string& systemName, int length, std::string& bytes,
                               const std::function<bool(std::string_view)>& parses = {}) {
  return BrokerRecordsRead(systemName, length, bytes, parses) < RecordsState::Damaged;
}

}  // namespace zano
