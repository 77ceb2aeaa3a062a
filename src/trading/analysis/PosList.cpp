// The position list of the analysis windows and the price scan over a position's month.
#include "analysis/PosList.h"

#include "NativePath.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "open/GoodList.h"
#include "closed/HistTable.h"
#include "files/TradeFiles.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "text/FileUtils.h"

#include <algorithm>

namespace zano {

namespace {

// The input template of a month, which names its strike folders: the cost row in force
// for the kinds that keep cost rows, else the master's (as the price writer names them).
std::string StrikeTemplate(const std::string& code, std::int32_t month) {
  std::string rec(kCodeRecLen, ' ');
  if (const int record = CodeIndex(code); record >= 1) {
    std::string read;
    if (Codes().CodeFile.read(record, read) == IoStatus::Ok && read.size() >= kCodeRecLen) rec = std::move(read);
  }
  const char kind = rec[coderec::Kind];
  if (kind == '1' || kind == '2' || kind == 'A') {
    std::vector<CostRec> rows;
    CostLoad(code, rows);
    if (const int r = CostInForce(rows, month); r >= 1)
      return TukiTemplate(rows[static_cast<std::size_t>(r - 1)].input, 0);
  }
  return TukiTemplate(rec, coderec::Input);
}

void Extremes(const PriceRec& rec, std::int32_t day, PosPrice& high, PosPrice& low) {
  for (int s = 1; s <= 6; ++s) {
    const double p = rec.Price[static_cast<std::size_t>(s)];
    // A damaged record's value is no price: it would be valued into amounts no field holds.
    if (!(p > 0) || !(p < kTradePriceCeiling)) continue;
    if (p > high.price) high = {p, day};
    if (low.price == 0 || p < low.price) low = {p, day};
  }
}

}  // namespace

int PosList::accountRecord(const PosRow& r) const {
  const int n = accounts.empty() ? 0 : accounts[0];
  if (r.account < 1 || r.account > n || r.account >= static_cast<int>(accounts.size())) return 0;
  return accounts[static_cast<std::size_t>(r.account)];
}

int PosMultiplier(const std::string& code, std::int32_t month, std::string* unreadable) {
  std::vector<CostRec> rows;
  if (CostLoad(code, rows) == StoreStatus::Failed) {
    if (unreadable) *unreadable = CostFileName(code);
    return 0;
  }
  const int r = CostInForce(rows, month);
  return r >= 1 ? rows[static_cast<std::size_t>(r - 1)].multiplier : 0;
}

namespace {

// The fields a position row takes from its trade alike in both tables; each table adds
// its own price (and the open table its last day and margin selector).
PosRow PosRowOfTrade(const Trade& t, int account, int option) {
  PosRow r{.account = account, .option = option, .code = t.code, .display = t.display,
           .open = t.open, .close = t.close, .month = t.month,
           .kind = t.kind, .units = t.units, .openPrice = t.openPrice,
           .strike = t.strike, .premium = t.premium, .net = t.net};
  r.multiplier = PosMultiplier(t.code, t.month, &r.costUnread);
  return r;
}

}  // namespace

PosList PosListOfGood(const GoodTable& table, const std::vector<std::int16_t>& accounts, std::int32_t date,
                      const std::vector<int>& rows, int cursor) {
  PosList list;
  list.folder = table.folder;
  list.date = date;
  list.accountKind = table.accountKind;
  list.current = cursor;
  list.accounts = accounts;
  for (int i : rows) {
    const GoodEntry& e = table.entries[static_cast<std::size_t>(i)];
    PosRow r = PosRowOfTrade(e.trade(), e.pos.account, e.option);
    r.lastDay = e.lastDay;
    r.price = e.price;
    r.selector = e.selector;
    list.rows.push_back(std::move(r));
  }
  return list;
}

PosList PosListOfHist(const HistTable& table, std::int32_t date, int cursor) {
  PosList list;
  list.folder = table.Folder();
  list.date = date;
  list.accountKind = HistAccountKind(table.Folder());
  list.current = cursor;
  const std::vector<int>& records = table.AccountRecords();
  list.accounts.push_back(static_cast<std::int16_t>(records.size()));
  for (int a : records) list.accounts.push_back(static_cast<std::int16_t>(a));
  for (int i : table.List()) {
    const HistEntry& e = table.Entries()[static_cast<std::size_t>(i)];
    PosRow r = PosRowOfTrade(e.trade(), e.pos.account, e.option);
    // A closed position is shown at the price it was closed at.
    r.price = e.trade().closePrice;
    list.rows.push_back(std::move(r));
  }
  return list;
}

PosListOpeners& PosOpeners() {
  static PosListOpeners openers;
  return openers;
}

PosScan PosPriceScan(const PosRow& row, std::int32_t date) {
  PosScan scan;
  std::vector<DateRec> months;
  if (DateLoad(row.code, months) != StoreStatus::Ok) return scan;
  const int k = DateFind(months, row.month);
  if (k == 0 || !months[static_cast<std::size_t>(k - 1)].tradingAt(date)) return scan;
  const DateRec& m = months[static_cast<std::size_t>(k - 1)];
  // A first day off the calendar is a damaged record: it would place every day outside
  // the file, or in another day's record.
  if (!DateInReach(m.top)) return scan;
  scan.month = true;
  scan.lastDay = m.end;

  std::string local, cd;
  const int digits = DataPath(row.code, local, cd);
  std::string name = PriceFileName(row.month, digits);
  if (name.empty()) return scan;
  if (row.option != 0 || row.strike != 0) {
    // An option's prices lie in its strike's folder; the product's own folder holds
    // none of them.
    const std::string folder = StrikeFolderName(StrikeTemplate(row.code, row.month), static_cast<float>(row.strike));
    if (folder.empty()) return scan;
    name = folder + "\\" + name;
  }
  std::string use = local + name;
  if (!FileExists(use) && !cd.empty() && FileExists(cd + name)) use = cd + name;
  RecordFile file;
  if (!FileExists(use)) return scan;
  // A file cut short or added to is damaged: told, its days not read as its prices.
  if (!file.open(nativePath(use), RecordFile::Mode::Read, pricerec::Length) || !file.whole()) {
    scan.unreadable = use;
    return scan;
  }
  scan.file = true;
  const std::int64_t records = file.count();

  std::string bytes;
  PriceRec rec;
  auto read = [&](std::int32_t day, PosPrice& high, PosPrice& low) {
    const std::int64_t r = PriceRecordNumber(day, m.top);
    if (r < 1 || r > records || file.read(r, bytes) != IoStatus::Ok) return;
    // A damaged record is told as the file that could not be read: its price is no high
    // or low of the position.
    if (PriceRecParse(bytes, rec)) Extremes(rec, day, high, low);
    else scan.unreadable = use;
  };
  // Record 1 is day 1 of the first day's month: an opening date from a damaged record
  // does not send the walk back over centuries.
  for (std::int32_t day = date; day >= std::max(row.open, m.top / 100 * 100 + 1);) {
    read(day, scan.holdHigh, scan.holdLow);
    const std::int32_t prev = WeekdayNext(day, -1);
    if (prev >= day) break;
    day = prev;
  }
  for (std::int32_t day = date; day <= m.end;) {
    if (PriceRecordNumber(day, m.top) > records) break;
    read(day, scan.afterHigh, scan.afterLow);
    const std::int32_t next = WeekdayNext(day, 1);
    if (next <= day) break;
    day = next;
  }
  // Extremes that pass over a damaged day are not the position's: none is shown.
  if (!scan.unreadable.empty()) scan = PosScan{.month = true, .unreadable = use, .lastDay = m.end};
  return scan;
}

}  // namespace zano
