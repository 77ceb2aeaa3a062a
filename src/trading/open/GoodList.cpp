// Loading, ordering, valuing and summing the open-position window's table.
#include "open/GoodList.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "RecordFile.h"
#include "book/BookFile.h"
#include "brokers/BrokerFiles.h"
#include "calendar/TukiList.h"
#include "costs/PositionCostRow.h"
#include "costs/PriceOnDate.h"
#include "settings/ProcINIT.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zano {

using namespace literals;

namespace {

// The literal is day 0 of October 1996, so the test `date > kUnified` is true from 19961001 on and
// false for 19960930.
constexpr std::int32_t kUnified = 19961000;  // the unified account's slot 3 from 1996-10 on

// Backs the book lines dated after `date` out of the account's sums; false when the
// book is there but could not be read whole, or is damaged.
bool BookBackOut(const std::string& folder, GoodAccount& a, std::int32_t date) {
  std::string bytes;
  if (!AccountRecordsRead(AccountFile(folder, "BOOK", a.record, ".DAT"), bookrec::Length, bytes, ParseOf(BookRecKind()))) return false;
  const Records book = RecordsOf(std::move(bytes), bookrec::Length);
  // Walks from the newest line back and stops at the first dated line on or before `date`, so it
  // counts on the book being in date order. Undated lines are stepped over and do not end the
  // walk.
  for (std::int64_t i = book.count; i >= 1; --i) {
    const BookEntry e = BookEntryParse(book.record(i));
    if (e.date == 0) continue;
    if (e.date <= date) break;
    // Slot 0 is no stored slot: GoodLoad fills it from 1 .. 3 afterwards, so a line naming 0 or
    // anything above 3 has nowhere to go.
    if (e.slot < 1 || e.slot > 3) continue;
    const auto s = static_cast<std::size_t>(e.slot);
    const BookDelta d = BookEffect(e.column, e.amount);
    // Each amount leaves the sum and enters the matching "after" sum, so the two together still
    // make the file's total. GoodSaveAccounts depends on that when it adds them up again.
    a.sums.cash[s] -= d.cash;
    a.cashAfter[s] += d.cash;
    a.sums.pl[s] -= d.balance;
    a.plAfter[s] += d.balance;
  }
  return true;
}

}  // namespace

// Starts from a full-length blank record and replaces it only with a whole one, so callers can
// index the fixed offsets without checking the length. An unknown code leaves `index` below 1 and
// the record blank. Only the first failure is kept in `unreadable`.
std::string GoodMasterRecord(const std::string& code, int& index, std::string* unreadable) {
  std::string rec(kCodeRecLen, ' ');
  index = CodeIndex(code);
  if (index >= 1) {
    std::string read;
    const IoStatus status = Codes().CodeFile.read(index, read);
    if (status == IoStatus::Ok && read.size() >= kCodeRecLen) rec = std::move(read);
    if (status == IoStatus::Failed && unreadable && unreadable->empty()) *unreadable = Env().MenuDir + "CODE0000.DEF";
  }
  return rec;
}

// A class digit gives its own value up to 3: '2' gives 2, '7' gives 3, and a blank or letter gives
// 3 as well. '0' comes back as 0.
int GoodMinistry(const std::string& rec) {
  const char c = rec[coderec::Kind];
  if (c < '0' || c > '9') return 3;
  return std::min(c - '0', 3);
}

// Only a record with trade type '2' is an option. Its pair field holds two 4-byte halves; a filled
// left half means put and is tested first, a filled right half means call.
int GoodOptionSide(const std::string& rec) {
  if (rec[coderec::Trade] != '2') return 0;
  const std::string_view pair(rec.data() + coderec::PutCall, 8);
  if (pair.substr(0, 4) != "    ") return 1;
  if (pair.substr(4, 4) != "    ") return 2;
  return 0;
}

// First finds the month's position `t` among the months trading on `date`, then lets the month's
// DATE.DBF record decide how much of it is returned. Without such a record the result is 0,
// whatever the position.
int GoodSelector(const std::string& code, std::string& rec, int index, std::int32_t date, std::int32_t month,
                 int notTrading, std::int32_t* lastDay, std::string* unreadable) {
  TukiArrays at;
  const int count = TukiList(rec, index, date, at);
  int t = notTrading;
  for (int i = count; i >= 1; --i)
    if (at.TukiMonth[static_cast<std::size_t>(i)] == month) {
      t = i;
      if (lastDay) *lastDay = at.TukiEnd[static_cast<std::size_t>(i)];
      break;
    }
  std::vector<DateRec> months;
  if (DateLoad(code, months) == StoreStatus::Failed && unreadable && unreadable->empty())
    *unreadable = DateFileName(code);
  // Read from the last record back, so the latest of several records for one month decides.
  for (auto it = months.rbegin(); it != months.rend(); ++it) {
    if (it->month != month) continue;
    // With position 1 and both flags set the result is 0x8001; with position 3 and the temporary
    // flag it is 3; with position 1 and the scheduled flag alone it is 0x8000. A month not trading
    // can reach bit 15 too when `notTrading` is 1, but not when it is 0.
    int s = it->tempFlag == '1' ? t : 0;
    if (t == 1 && it->schedFlag == '1') s |= 0x8000;
    return s;
  }
  return 0;
}

// Loads the files again in turn to find the one that fails. The master is named by elimination,
// without being read here.
std::string GoodMonthsUnreadable(const std::string& code) {
  std::vector<DateRec> months;
  if (DateLoad(code, months) == StoreStatus::Failed) return DateFileName(code);
  std::vector<CostRec> rows;
  if (CostLoad(code, rows) == StoreStatus::Failed) return CostFileName(code);
  return Env().MenuDir + "CODE0000.DEF";
}

std::string GoodDisplayTemplate(const std::string& code, const std::string& rec, std::int32_t month) {
  std::string tpl;
  std::vector<CostRec> rows;
  // CostInForce counts rows from 1 and anything below 1 means no row, hence the `r - 1`. An empty
  // template in the row falls through to the master's, just as a missing row does.
  if (CostLoad(code, rows) == StoreStatus::Ok)
    if (const int r = CostInForce(rows, month); r > 0) tpl = rows[static_cast<std::size_t>(r - 1)].display;
  if (tpl.empty() && rec.size() >= coderec::Display + 8) tpl = rec.substr(coderec::Display, 8);
  while (!tpl.empty() && tpl.back() == ' ') tpl.pop_back();
  // Trailing blanks are dropped first and then put in front: "##0.0   " becomes "   ##0.0". A
  // template longer than 8 is left at its length.
  if (tpl.size() < 8) tpl.insert(0, 8 - tpl.size(), ' ');
  return tpl;
}

int GoodAccountKind(const std::string& folder) {
  if (folder.find("$$14") != std::string::npos || folder.find("$$16") != std::string::npos) return 1;
  if (folder.find("$$17") != std::string::npos) return 2;
  return 0;
}

GoodTable GoodLoad(const std::string& folder, const std::vector<int>& records, std::int32_t date, int maxEntries) {
  GoodTable table;
  table.folder = folder;
  table.accountKind = GoodAccountKind(folder);
  for (std::size_t ai = 0; ai < records.size(); ++ai) {
    // The account number is the 1-based place in `records`, not the record number in the broker
    // list. Entries carry this number, and the panels subtract 1 to reach `table.accounts`.
    const int a = static_cast<int>(ai) + 1;
    GoodAccount acc;
    acc.record = records[ai];
    // Pending book lines live in the window now; a file of them is a crash's leftover.
    KillFile(AccountFile(folder, "BOOK", acc.record, ".$$$"));
    StoredTrades stored = AccountTradesRead(folder, acc.record);
    acc.sums = stored.sums;
    acc.seen = stored.identity;
    acc.readable = stored.readable;
    DataRec rec;
    // The previous day's call drives the run's: a record that cannot be read is no account.
    const BrokerStatus read = DataRecRead(folder, acc.record, rec);
    if (read == BrokerStatus::Ok) acc.prevCall = std::llabs(ValLong(rec.prevMargin));
    if (read == BrokerStatus::Failed) acc.readable = false;

    // From the newest record down, as the table has always been built.
    for (auto it = stored.trades.rbegin(); it != stored.trades.rend(); ++it) {
      // For an evaluation date of 19990510, a trade opened on the 11th and closed on the 12th is
      // taken back. One opened on the 1st and closed on the 10th or 12th is a candidate, and one
      // closed on the 9th is neither.
      const Trade& t = it->trade;
      bool candidate = false, takeBack = false;
      if (t.kind == kSoldOpen || t.kind == kBoughtOpen) {
        candidate = true;
      } else if (t.kind == kSoldClosed || t.kind == kBoughtClosed) {
        if (t.close > date && t.open > date)
          takeBack = true;
        else if (t.close >= date)
          candidate = true;
        // Closed before the date: not listed; the records before it are still read.
      }
      if (!candidate && !takeBack) continue;
      int index = 0;
      std::string master = GoodMasterRecord(t.code, index, &table.unreadable);
      const int ministry = GoodMinistry(master);
      if (takeBack) {
        // The net is taken out of the slot the closing date points to: slot 3 from October 1996
        // on, the product's ministry slot before.
        const auto s = static_cast<std::size_t>(t.close > kUnified ? 3 : ministry);
        acc.sums.pl[s] -= t.net;
        acc.plAfter[s] += t.net;
        continue;
      }
      // Goes on reading instead of leaving the loop, because older records may still hold nets
      // that must be taken back out of the sums.
      if (static_cast<int>(table.entries.size()) >= maxEntries) {
        table.truncated = true;
        continue;
      }
      TukiArrays months;
      // The months are those listed on the trade's opening date, so a contract that has since left
      // the list is still looked up among its contemporaries.
      const int count = TukiList(master, index, t.open, months);
      // A position whose months could not be read is left out or valued from less than the
      // product lists: its figures are not sound, and the user hears why.
      if (months.Unread && table.unreadable.empty()) table.unreadable = GoodMonthsUnreadable(t.code);
      int m = 0;
      for (int i = 1; i <= count; ++i)
        if (months.TukiMonth[static_cast<std::size_t>(i)] == t.month) m = i;
      if (m == 0) continue;  // no contract-month data: the record stays as it is
      const auto mi = static_cast<std::size_t>(m);
      if (date < months.TukiTop[mi]) continue;

      GoodEntry e;
      e.pos = *it;
      e.pos.account = a;
      e.pos.trade.display = months.TukiDisplay[mi];
      e.ministry = ministry;
      e.option = GoodOptionSide(master);
      e.lastDay = months.TukiEnd[mi];
      if (e.open()) {
        // Open entries of one product and month share one price across all accounts loaded so far,
        // so PriceOnDate is asked only for the first of them.
        const auto shared = std::find_if(table.entries.begin(), table.entries.end(), [&](const GoodEntry& o) {
          return o.open() && o.trade().code == t.code && o.trade().month == t.month;
        });
        e.price = shared != table.entries.end()
                      ? shared->price
                      : PriceOnDate(t.code, date, t.month, static_cast<float>(t.strike), &table.unreadable);
      } else {
        e.price = t.closePrice;
      }
      // Without a price the entry is valued at its opening price, which makes the price difference
      // zero.
      if (e.price == 0) e.price = t.openPrice;
      e.selector = GoodSelector(t.code, master, index, date, t.month, 1, nullptr, &table.unreadable);
      e.net = t.net;
      e.diff = t.diff;
      table.entries.push_back(std::move(e));
    }
    // Runs only after the trades are through, and not for an account already found unreadable.
    if (acc.readable && !BookBackOut(folder, acc, date)) acc.readable = false;
    if (!acc.readable) {
      // What could be read is no account: nothing of it is shown, and its save fails.
      acc.sums = {};
      acc.cashAfter = acc.plAfter = {};
      std::erase_if(table.entries, [a](const GoodEntry& e) { return e.pos.account == a; });
    }
    // Slot 0 has to be summed last, after both the trades and the book lines have been backed out
    // of slots 1 .. 3.
    for (auto* v : {&acc.sums.cash, &acc.sums.pl, &acc.sums.securities}) (*v)[0] = (*v)[1] + (*v)[2] + (*v)[3];
    table.accounts.push_back(std::move(acc));
  }
  return table;
}

std::vector<int> GoodSortList(const GoodTable& table, int filter, int order) {
  std::vector<int> rows;
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const GoodEntry& e = table.entries[i];
    const int kind = e.trade().kind;
    // Entries marked for removal carry kinds above 4. They stay in the table for the save but get
    // no row.
    if (kind < 1 || kind > 4) continue;
    if (filter == 1 || filter == 2) {
      if (e.ministry != filter) continue;
    }
    rows.push_back(static_cast<int>(i));
  }
  // Compares key by key and returns at the first difference. When date, product and month all
  // agree, an open entry comes before a closed one.
  auto before = [&](int r, int n) {
    const GoodEntry& a = table.entries[static_cast<std::size_t>(r)];
    const GoodEntry& b = table.entries[static_cast<std::size_t>(n)];
    if (order == 1) {
      if (a.trade().code != b.trade().code) return a.trade().code < b.trade().code;
      if (a.trade().month != b.trade().month) return a.trade().month < b.trade().month;
      if (a.keyDate() != b.keyDate()) return a.keyDate() < b.keyDate();
    } else {
      if (a.keyDate() != b.keyDate()) return a.keyDate() < b.keyDate();
      if (a.trade().code != b.trade().code) return a.trade().code < b.trade().code;
      if (a.trade().month != b.trade().month) return a.trade().month < b.trade().month;
    }
    return a.open() && !b.open();
  };
  // Stable, so entries that tie keep the table's order as the list always did.
  std::stable_sort(rows.begin(), rows.end(), before);
  return rows;
}

OpenRunResult GoodCosts(GoodTable& table, std::int32_t date, int filter) {
  std::vector<CostRow> rows;
  rows.reserve(table.entries.size() + 1);
  // Every entry gets a row, even one that is not valued, so row i belongs to entry i. The copy
  // back after the run uses that same index.
  for (const GoodEntry& e : table.entries) {
    CostRow r = PositionCostRow(e.pos, e.ministry, e.option);
    const Trade& t = e.trade();
    // Entries marked for removal are not valued; 9 keeps them in the run's table.
    r.kind = t.kind >= 1 && t.kind <= 4 ? t.kind : 9;
    r.b = e.price;
    r.selector = e.selector;
    r.margin = e.margin;
    r.diff = e.diff;
    r.commission = e.commission;
    r.transTax = e.transTax;
    r.consTax = e.consTax;
    r.net = e.net;
    rows.push_back(std::move(r));
  }
  rows.emplace_back();  // kind 0 ends the table
  std::vector<int> records;
  std::vector<std::int64_t> prev;
  for (const GoodAccount& a : table.accounts) {
    records.push_back(a.record);
    prev.push_back(a.prevCall);
  }
  OpenRunResult result = GoodCostCalc(table.folder, date, table.accountKind, filter, records, rows, prev);
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    GoodEntry& e = table.entries[i];
    TakeCostColumns(e, rows[i]);
    e.net = rows[i].net;
  }
  return result;
}

// Keeps the table's order and length, since GoodSaved matches the saved entries to the table by
// index alone.
std::vector<PositionEntry> GoodSaveTable(const GoodTable& table) {
  std::vector<PositionEntry> out;
  out.reserve(table.entries.size());
  for (const GoodEntry& e : table.entries) out.push_back(e.pos);
  return out;
}

std::vector<AccountSave> GoodSaveAccounts(const GoodTable& table) {
  std::vector<AccountSave> out;
  for (const GoodAccount& a : table.accounts) {
    AccountSave s;
    s.record = a.record;
    s.sums = a.sums;
    // What the window backed out for later dates goes back in: the files keep today's sums.
    for (std::size_t k = 1; k <= 3; ++k) {
      s.sums.cash[k] += a.cashAfter[k];
      s.sums.pl[k] += a.plAfter[k];
    }
    // Slot 0 is only the window's own sum of the other three, so it is zeroed in what goes to the
    // save.
    s.sums.cash[0] = s.sums.pl[0] = s.sums.securities[0] = 0;
    s.seen = a.seen;
    s.readable = a.readable;
    s.pendingBook = a.pendingBook;
    out.push_back(std::move(s));
  }
  return out;
}

// The table must not gain, lose or reorder entries between GoodSaveTable and this call. Clearing
// the pending lines keeps the next save from handing over the same book lines again.
void GoodSaved(GoodTable& table, const std::vector<PositionEntry>& saved, const std::vector<AccountSave>& accounts) {
  for (std::size_t i = 0; i < table.entries.size() && i < saved.size(); ++i) table.entries[i].pos = saved[i];
  for (std::size_t a = 0; a < table.accounts.size() && a < accounts.size(); ++a) {
    table.accounts[a].seen = accounts[a].seen;
    table.accounts[a].pendingBook.clear();
  }
}

GoodTotals GoodSumTotals(const GoodTable& table) { return AccountsTotal(table.accounts); }

namespace {

// The sums stand side by side: each keeps its first cell blank (ScreenColumn).
std::string Amount(std::int64_t v, const char* picture = "####,###,##0") {
  return ScreenColumn(picture, static_cast<double>(v));
}

// The three labels of one sum: the slot of the filter, or the unified slot beside it.
void SumLabels(std::array<std::string, 3>& out, const std::array<std::int64_t, 4>& v, int f, bool unified) {
  const auto fi = static_cast<std::size_t>(f);
  // Outside the unified view the first label is the filter's slot. In the unified view slot 3
  // comes first and the filter's slot second. Filter 3 also shows slots 1 and 2 when either still
  // holds an amount.
  if (!unified) {
    out[0] = Amount(v[fi]);
    out[1].clear();
  } else {
    out[0] = Amount(v[3]);
    out[1] = Amount(v[fi], "####,###,###");
  }
  out[2].clear();
  if (f == 3 && (v[1] != 0 || v[2] != 0)) {
    out[1] = Amount(v[1]);
    out[2] = Amount(v[2]);
  }
}

}  // namespace

GoodSummary GoodSummaryTexts(const GoodTotals& totals, const OpenRunResult& run, int filter, std::int32_t date,
                             int accountKind, int accounts) {
  GoodSummary s;
  const int f = std::clamp(filter, 0, 3);
  const auto fi = static_cast<std::size_t>(f);
  const bool unified = date >= 19961001 && (f == 1 || f == 2);
  const auto& K = totals.cash;
  const auto& U = totals.securities;
  const auto& N = totals.pl;
  const std::int64_t Y = run.totals.margin, R = run.totals.increased;
  const auto& O = run.call;
  SumLabels(s.cash, K, f, unified);
  SumLabels(s.securities, U, f, unified);
  SumLabels(s.pl, N, f, unified);
  s.margin = Amount(Y);
  s.increased = R == 0 ? std::string(12, ' ') : Amount(R);
  s.call = Amount(O[fi]);
  std::int64_t ret = 0, secs = 0, counted = 0;
  if (f == 3) {
    // Filter 3 takes the balances of all slots together, but the additional margin from its own
    // slot 3.
    ret = K[0] + U[0] + N[0] - Y - R - O[3];
    secs = U[0];
    counted = U[1] + U[2] + U[3];
  } else {
    ret = K[fi] + U[fi] + N[fi] - Y - R - O[fi];
    secs = U[fi];
    counted = f == 0 ? U[0] : U[fi] + U[3];
    // From October 1996 a single ministry's view counts the unified slot in as well, as its labels
    // show it.
    if (unified) {
      ret += K[3] + U[3] + N[3];
      secs += U[3];
    }
  }
  s.returnable = Amount(ret);
  s.withoutSecurities = counted == 0 ? std::string() : Amount(ret - secs);

  // How many times the open losses reach half the margin, or the loss as a share of it.
  const std::int64_t diff = run.totals.diff;
  // Without margin the ratios below would divide by zero or mean nothing, so the caption stays
  // bare.
  if (Y < 1) {
    s.callCaption = "追証拠金"_sj;
    return s;
  }
  // Cut down to three decimals. With a margin of 99,999 and a loss of 75,000 it is 75,000 / 50,000
  // = 1.5, shown as "1.500". A profit makes it negative, so `c > 0` means there is a loss.
  const double c = std::floor(-static_cast<double>(diff) / ((static_cast<double>(Y) + 1) * 0.5) * 1000) / 1000;
  const std::string callWord = "追証拠金"_sj;
  const std::string rateWord = "差損益率"_sj;
  const std::string percent = "％"_sj;
  auto marginRate = [&] {
    // The margin left over, against ten thirds of the margin. A margin of 300,000 with a loss of
    // 100,000 gives 200,000 / 1,000,000 = 0.2, shown as "20.00".
    const double q = (static_cast<double>(Y) + static_cast<double>(diff)) / (static_cast<double>(Y) / 3 * 10);
    return callWord + FormatDouble(q > 0.1 ? "#0.00" : "##0.0", q * 100) + percent;
  };
  const double lossRate = static_cast<double>(diff) / static_cast<double>(Y) * 100;
  // Only a single account can show the loss as a number of times; several accounts get a rate.
  // Margin trading shows the remaining-margin rate in both cases while there is a loss.
  if (accounts == 1) {
    if (c > 0 && accountKind != 2) {
      const char* picture = c < 10 ? "0.000" : c < 100 ? "#0.00" : "##0.0";
      s.callCaption = callWord + FormatDouble(picture, c) + "回"_sj;
    } else if (c > 0) {
      s.callCaption = marginRate();
    } else if (O[fi] != 0) {
      s.callCaption = callWord;  // the earlier caption was stale: say what the figure is
    } else {
      s.callCaption = rateWord + FormatDouble("##0.0", lossRate) + percent;
    }
  } else if (c > 0 && accountKind == 2) {
    s.callCaption = marginRate();
  } else {
    s.callCaption = rateWord + FormatDouble(lossRate <= -100 ? "####0" : "##0.0", lossRate) + percent;
  }
  return s;
}

}  // namespace zano
