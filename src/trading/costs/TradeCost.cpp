// The valuation of one position: schedule row, bands, discounts, taxes and the net.
#include "costs/TradeCost.h"

#include "brokers/BrokerFiles.h"
#include "files/TradeFiles.h"
#include "Cp932.h"
#include "NativePath.h"

#include "costs/ExactMoney.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

namespace zano {

namespace {

using Wide = WideMoney;

// More bands than this is no schedule: even a rise of one yen a band would make the
// commission of one unit a million yen.
constexpr std::int64_t kMaxBands = 1000000;

// The number of thresholds low + step x (j - 1), j = 1 .. count, at or below the price;
// without thresholds (count 0) and with `open` set, the steps k = 0, 1, .. with a
// threshold low + step x k at or below the price, without limit. A row whose step cannot
// give a sane count (a damaged file: a step of 1e-30, a NaN) has no bands, and `damaged`
// says so.
std::int64_t Band(float low, float step, int count, double price, bool open, bool& damaged) {
  if (count <= 0) {
    if (!open) return 0;
    if (std::isnan(step)) damaged = true;
    if (!(step > 0)) return 0;
    const auto at = [&](std::int64_t k) { return static_cast<double>(low + step * static_cast<float>(k)); };
    if (at(0) > price) return 0;
    const double quotient = std::floor((price - low) / step);
    if (!(quotient >= 0 && quotient < static_cast<double>(kMaxBands))) {
      damaged = true;
      return 0;
    }
    // Counted from the quotient, then set right where single precision rounds the edge.
    std::int64_t k = static_cast<std::int64_t>(quotient) + 1;
    while (k > 0 && at(k - 1) > price) --k;
    while (k <= kMaxBands && at(k) <= price) ++k;
    if (k > kMaxBands) {
      damaged = true;
      return 0;
    }
    return k;
  }
  std::int64_t passed = 0;
  for (int j = 1; j <= count; ++j)
    if (static_cast<double>(low + step * static_cast<float>(j - 1)) <= price) ++passed;
  return passed;
}

// A row's table has at most this many thresholds; a count outside 0 .. 3 is a damaged row.
constexpr int kRowBands = 3;

// The band a price is in by a row's table; a fixed selector 1 .. 4 picks its band
// whatever the price. A damaged count gives no bands.
std::int64_t RowBand(float low, float step, int count, int selector, double price, bool open, bool& damaged) {
  if (count < 0 || count > kRowBands) {
    damaged = true;
    return 0;
  }
  if (selector >= 1 && selector <= 4) return count - selector + 1;
  return Band(low, step, count, price, open, damaged);
}

// An amount per unit below 0 is a damaged row: the row's base stands for it, or 0 when
// the base is below 0 too, so a commission or a margin never turns into a payment.
std::int64_t NotBelow0(std::int64_t amount, std::int64_t base, bool& damaged) {
  if (amount >= 0) return amount;
  damaged = true;
  return std::max<std::int64_t>(base, 0);
}

int MonthIndex(std::int32_t date) { return date / 10000 * 12 + date / 100 % 100; }

}  // namespace

int AccountKindOf(int tradeKind) {
  switch (tradeKind) {
    case 1:
    case 3: return kSpotAccount;
    case 4: return kMarginAccount;
    default: return kFuturesAccount;
  }
}

int ConsumptionTaxPercent(std::int32_t date) {
  if (date < 19890401) return 0;
  if (date < 19970401) return 3;
  if (date < 20140401) return 5;
  if (date < 20191001) return 8;
  return 10;
}

std::string DamagedScheduleText(const CostDamage& damaged) {
  using namespace literals;
  if (!damaged.file.empty())
    return damaged.file + " を読めません。このファイルなしで計算した損益は正しくありません。"_sj;
  if (!damaged.code.empty())
    return damaged.code + " の証拠金・手数料表 (COST.DBF) が壊れています。壊れた段階を数えずに計算しています。"_sj;
  return {};
}

std::int64_t Hundredths(double price) { return static_cast<std::int64_t>(std::floor((price + 0.001) * 100.0)); }

template <class T, class Load>
const std::vector<T>& CostSchedules::get(std::map<std::string, Cached<T>>& cache, const std::string& key,
                                         const std::string& systemName, std::string* unreadable, Load load) {
  auto [it, added] = cache.try_emplace(key);
  Cached<T>& c = it->second;
  if (added) c.path = nativePath(systemName);
  if (c.run != run_) {
    c.run = run_;
    struct stat st {};
    const bool exists = ::stat(c.path.c_str(), &st) == 0;
    // Only a file that is not there is missing; one that cannot even be looked at is read,
    // and its read fails.
    const bool missing = !exists && (errno == ENOENT || errno == ENOTDIR);
    const std::int64_t size = exists ? static_cast<std::int64_t>(st.st_size) : -1;
    const std::int64_t modified = exists ? st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec : 0;
    const std::uint64_t inode = exists ? static_cast<std::uint64_t>(st.st_ino) : 0;
    if (added || c.unreadable || size != c.size || modified != c.modified || inode != c.inode) {
      c.size = size;
      c.modified = modified;
      c.inode = inode;
      c.records.clear();
      c.unreadable = !missing && !load(c.records);
      if (c.unreadable) c.records.clear();
    }
  }
  if (c.unreadable && unreadable && unreadable->empty()) *unreadable = systemName;
  return c.records;
}

const std::vector<CostRec>& CostSchedules::costs(const std::string& code, std::string* unreadable) {
  return get(costs_, code, CostFileName(code), unreadable,
             [&](std::vector<CostRec>& rows) { return CostLoad(code, rows) != StoreStatus::Failed; });
}

const std::vector<DateRec>& CostSchedules::months(const std::string& code, std::string* unreadable) {
  return get(months_, code, DateFileName(code), unreadable,
             [&](std::vector<DateRec>& records) { return DateLoad(code, records) != StoreStatus::Failed; });
}

int CostSchedules::discount(const std::string& folder, int account, std::int32_t date, std::string* unreadable) {
  const std::string name = AccountFile(folder, "DISC", account, ".DAT");
  const auto& steps = get(discounts_, name, name, unreadable, [&](std::vector<std::pair<std::int32_t, int>>& out) {
    BrokerStatus status = BrokerStatus::Ok;
    for (const DiscStep& s : DiscRead(folder, account, &status))
      out.emplace_back(s.start, static_cast<int>(std::lround(static_cast<double>(s.percent) * 10.0)));
    return status != BrokerStatus::Failed;
  });
  int tenths = 0;
  std::int32_t from = 0;
  for (const auto& [start, t] : steps)
    if (start <= date && start >= from) {
      from = start;
      tenths = t;
    }
  return tenths;
}

CostOutput TradeCostCalc(const CostInput& in) {
  CostSchedules schedules;
  return TradeCostCalc(in, schedules);
}

CostOutput TradeCostCalc(const CostInput& in, CostSchedules& schedules, const CostRules& rules) {
  CostOutput out;
  const std::int64_t L = in.units;
  const std::int64_t a = Hundredths(in.a), b = Hundredths(in.b);
  const std::int32_t t1 = in.open, t2 = in.date;
  std::int64_t M = 0;

  // Commission, margin and the schedule's taxes.
  std::int64_t openComm = 0, closeComm = 0, openTrans = 0, closeTrans = 0;
  if (in.accountKind == kSpotAccount || in.accountKind == kMarginAccount) {
    M = 1;
    // The window runs take spot prices to whole yen first.
    const std::int64_t pa = rules.wholeSpotPrices ? NearestDiv(a, 100) * 100 : a;
    const std::int64_t pb = rules.wholeSpotPrices ? NearestDiv(b, 100) * 100 : b;
    openComm = NearestDiv(Wide(pa) * L * 6, 100000);  // 0.6 %
    closeComm = NearestDiv(Wide(pb) * L * 6, 100000);
    if (in.accountKind == kSpotAccount && rules.spotNoOpenCommission) openComm = 0;
    if (in.accountKind == kMarginAccount) out.margin = NearestDiv(Wide(NearestDiv(a, 100)) * L * 3, 10);  // 30 %
  } else {
    std::string& unreadable = out.damaged.file;
    const int openTenths = schedules.discount(in.folder, in.account, std::min(t1, t2), &unreadable);
    const int closeTenths = schedules.discount(in.folder, in.account, t2, &unreadable);

    const std::vector<CostRec>& rows = schedules.costs(in.code, &unreadable);
    CostRec row;
    if (!rows.empty()) {
      const int r = CostInForce(rows, in.month);
      row = rows[static_cast<std::size_t>(r > 0 ? r - 1 : 0)];
      M = r > 0 ? row.multiplier : 0;
    }

    bool damagedRow = false;
    std::int64_t co = 0, cc = 0;
    if (row.commOpen != 0) {
      // Holding-period commission: the closing side grows with the months held.
      co = row.commOpen;
      const std::vector<DateRec>& months = schedules.months(in.code, &unreadable);
      std::int64_t count = 0;
      if (!months.empty()) {
        const int m = DateFind(months, in.month);
        const DateRec& d = months[static_cast<std::size_t>(m > 0 ? m - 1 : 0)];
        if (MonthIndex(t1) == MonthIndex(d.top)) count = -1;
      }
      if (t1 < t2) count += MonthIndex(t2) - MonthIndex(t1);
      if (row.commCount > 1) count = FloorDiv(count + 1, row.commCount);
      std::int64_t rise = count > 0 ? std::int64_t{row.commRise} * count : 0;
      if (row.commCap != 0) rise = std::min<std::int64_t>(rise, row.commCap);
      co = NotBelow0(co, 0, damagedRow);
      cc = NotBelow0(row.commBase + rise, row.commBase, damagedRow);
    } else {
      const std::int64_t band =
          RowBand(row.commLow, row.commStep, row.commCount, row.commBand, in.b, row.commRise > 0, damagedRow);
      co = cc = NotBelow0(row.commBase + std::int64_t{row.commRise} * band, row.commBase, damagedRow);
    }
    if (row.dayTrade == 1 && t1 >= t2) cc = 0;

    if (!(in.option && (in.kind == 2 || in.kind == 4) && !rules.marginOnOptions)) {
      const std::int64_t band =
          RowBand(row.marginLow, row.marginStep, row.marginCount, row.marginBand, in.b, false, damagedRow);
      out.margin = NotBelow0(row.marginBase + std::int64_t{row.marginRise} * band, row.marginBase, damagedRow) * L;
    }
    if (damagedRow) out.damaged.code = in.code;
    const int k = in.selector & 0x7FFF;
    if (k >= 1 && k <= 16) out.temporary = std::int64_t{row.tempMargin[static_cast<std::size_t>(k - 1)]} * L;
    if (in.selector & 0x8000) out.scheduled = std::int64_t{row.schedMargin} * L;

    // Transaction tax until 1999-03-31: 0.01 % of the value (options 0.1 %), halved from
    // 1998-04-01.
    const auto transTax = [&](std::int32_t date, std::int64_t price) -> std::int64_t {
      if (date >= 19990401) return 0;
      const Wide den = Wide(in.option ? 100 : 1000) * (date >= 19980401 ? 20000 : 10000);
      return FloorDiv(Wide(price) * M * L, den);
    };
    openTrans = transTax(t1, a);
    closeTrans = transTax(t2, b);
    openComm = NearestDiv(Wide(co) * L * (1000 - openTenths), 1000);
    closeComm = NearestDiv(Wide(cc) * L * (1000 - closeTenths), 1000);
  }
  out.multiplier = static_cast<int>(M);
  out.openCommission = openComm;
  out.closeCommission = closeComm;
  out.commission = openComm + closeComm;
  out.openTransTax = openTrans;
  out.closeTransTax = closeTrans;
  out.transTax = openTrans + closeTrans;
  out.openConsTax = FloorDiv(Wide(openComm) * ConsumptionTaxPercent(t1), 100);
  out.closeConsTax = FloorDiv(Wide(closeComm) * ConsumptionTaxPercent(std::max(t1, t2)), 100);
  out.consTax = out.openConsTax + out.closeConsTax;

  // Price difference per unit, in hundredths. An option, and a spot holding, is worth
  // its whole price.
  const bool longSide = in.kind == 2 || in.kind == 4;
  std::int64_t d;
  if (in.option || in.accountKind == kSpotAccount)
    d = longSide ? b : a + (a - b);
  else
    d = longSide ? b - a : a - b;
  out.diff = NearestDiv(Wide(d) * M, 100) * L;

  const std::int64_t closing = out.closeCommission + out.closeTransTax + out.closeConsTax;
  if (in.kind == 1 || in.kind == 2) {
    if (in.option && in.kind == 1)
      out.net = NearestDiv(-Wide(b), 100) * M * L - closing;
    else if (in.option || in.accountKind == kSpotAccount)
      out.net = out.diff - closing;
    else
      out.net = out.diff - out.commission - out.transTax - out.consTax;
  } else {
    // A closed trade keeps the net it was settled with; what the rules do not explain
    // shows as その他.
    out.net = in.storedNet;
    out.transTax = out.diff - out.commission - out.consTax - in.storedNet;
  }
  return out;
}

}  // namespace zano
