#pragma once
// The rules by which one position is valued: commission on the opening and the closing
// side with the broker's discount, consumption tax, transaction tax (その他), the basic
// margin, the temporary and scheduled increased margins, the price-difference profit
// or loss (差損益金) and the net (差引損益金).
//
// Money is exact: amounts are 64-bit yen, a price is taken once to whole hundredths
// (cents(p) = floor((p + 0.001) x 100) / 100) and every rate is an integer ratio, so the
// rounding (nearest with halves to the even neighbour, or floor) acts on exact values.
//
// Bands of a schedule row (COST.DBF): threshold j = low + step x (j - 1), j = 1 .. count,
// computed in single precision; a price at or above a threshold has passed it. The
// margin (and the commission) per unit is the base plus the increase for every
// threshold passed; a fixed band selector 1 .. 4 picks band count - selector + 1
// whatever the price. A commission table without thresholds but with a step and a
// positive increase rises without limit.
#include "master/DateCost.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zano {

// Account kinds: the cost rules a broker folder uses.
enum AccountKind : int {
  kFuturesAccount = 0,  // $$13, $$15, $$18
  kSpotAccount = 1,     // $$14, $$16
  kMarginAccount = 2,   // $$17
};

// The account kind of a broker folder's trade kind 0 .. 5.
int AccountKindOf(int tradeKind);

struct CostInput {
  std::string folder;      // broker folder, for the account's discount file
  int account = 0;         // account record number
  int accountKind = kFuturesAccount;
  bool option = false;
  std::string code;
  std::int32_t open = 0;   // T1, the opening date
  std::int32_t date = 0;   // T2, the closing or evaluation date
  std::int32_t month = 0;  // contract month yyyymm00
  int kind = 0;            // 1 .. 4
  std::int64_t units = 0;  // L
  double a = 0;            // opening price
  double b = 0;            // closing or evaluation price
  int selector = 0;        // increased margin: bits 0 .. 14 month position, bit 15 scheduled
  std::int64_t storedNet = 0;  // kinds 3 and 4: the net stored with the closed trade
};

// What a valuation could not rely on; empty when it is sound. A row is damaged when a
// band step no band count can come from, a band count outside 0 .. 3 or an amount per
// unit below 0 is in force: it is valued without its bands (an amount below 0 as the
// row's base, or 0). A file is one that is there but could not be read: the schedule
// or contract months of the product, or the account's discount steps; the figures then
// lack what it holds.
struct CostDamage {
  std::string code;  // the product whose schedule row in force is damaged
  std::string file;  // the system name of the file that could not be read
  bool empty() const { return code.empty() && file.empty(); }
  bool operator==(const CostDamage&) const = default;
};

struct CostOutput {
  int multiplier = 0;
  std::int64_t margin = 0;     // 本証拠金
  std::int64_t scheduled = 0;  // 定時増証拠金
  std::int64_t temporary = 0;  // 臨時増証拠金
  std::int64_t diff = 0;       // 差損益金
  std::int64_t commission = 0;  // both sides
  std::int64_t transTax = 0;   // both sides; kinds 3 and 4: what makes the columns add up
  std::int64_t consTax = 0;    // both sides
  std::int64_t net = 0;        // 差引損益金
  std::int64_t openCommission = 0, openTransTax = 0, openConsTax = 0;
  std::int64_t closeCommission = 0, closeTransTax = 0, closeConsTax = 0;
  CostDamage damaged;
  bool operator==(const CostOutput&) const = default;
};

// Where a window's cost run differs from valuing a single position.
struct CostRules {
  bool wholeSpotPrices = false;      // spot and margin accounts: commission and margin on whole yen
  bool spotNoOpenCommission = false;  // spot accounts: no opening commission
  bool marginOnOptions = false;      // long option positions carry a margin by the bands
};

// The schedule and contract-month files of the products a run values, and the discount
// steps of its accounts, each read once. A window that keeps one across its runs calls
// newRun() before each: a file is then looked at once more (one stat) and read again
// only when it changed, so a run on every price step costs little more than the
// arithmetic.
class CostSchedules {
 public:
  void newRun() { ++run_; }
  // Each sets `unreadable` to the file's system name when the file is there but could
  // not be read; it then gives no records (no discount), and is read again next run.
  const std::vector<CostRec>& costs(const std::string& code, std::string* unreadable = nullptr);
  const std::vector<DateRec>& months(const std::string& code, std::string* unreadable = nullptr);
  // The account's discount in force on `date`, in tenths of a per cent.
  int discount(const std::string& folder, int account, std::int32_t date, std::string* unreadable = nullptr);

  // A file as it was read: its native path, what it was, and the run it was checked in.
  template <class T>
  struct Cached {
    std::filesystem::path path;
    std::int64_t size = -1, modified = 0;
    std::uint64_t inode = 0, run = 0;
    bool unreadable = false;
    std::vector<T> records;
  };

 private:
  // `load` fills the records and says whether the file could be read.
  template <class T, class Load>
  const std::vector<T>& get(std::map<std::string, Cached<T>>& cache, const std::string& key,
                            const std::string& systemName, std::string* unreadable, Load load);

  std::uint64_t run_ = 1;
  std::map<std::string, Cached<CostRec>> costs_;
  std::map<std::string, Cached<DateRec>> months_;
  std::map<std::string, Cached<std::pair<std::int32_t, int>>> discounts_;
};

// Values one position. Missing files give the zeros of their rows: no schedule file,
// multiplier 0 and every schedule value 0; no row in force, multiplier 0 and the other
// values from the file's first row; no discount file, no discount. A file that is there
// but cannot be read is taken as missing, and `damaged` names it.
CostOutput TradeCostCalc(const CostInput& in, CostSchedules& schedules, const CostRules& rules = {});
// The same with the files read afresh.
CostOutput TradeCostCalc(const CostInput& in);

// Consumption tax in per cent on a date: none before it began on 1989-04-01, then 3, 5
// from 1997-04-01, 8 from 2014-04-01, 10 from 2019-10-01.
int ConsumptionTaxPercent(std::int32_t date);

// What a window says of a valuation that is not sound: the damaged schedule row of a
// product, or the file that could not be read. Empty when it is sound.
std::string DamagedScheduleText(const CostDamage& damaged);

// A price in whole hundredths: floor((p + 0.001) x 100).
std::int64_t Hundredths(double price);

}  // namespace zano
