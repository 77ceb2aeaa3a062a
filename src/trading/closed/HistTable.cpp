// The closed-position window's period, loading, display list, cost run and marks.
#include "closed/HistTable.h"

#include "Cp932.h"
#include "calendar/TukiList.h"
#include "costs/PositionCostRow.h"
#include "master/CodeRec.h"
#include "brokers/BrokerFiles.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/NumberFormat.h"

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// What the loader takes from the product's master record: its group, option side and
// the display template of its month among the months trading on the closing date.
struct ProductFacts {
  // The group is 1 to 3, or 0 when none is known. The option side is 0 for no option, 1 or 2 by
  // which half of the putCall field is filled.
  int ministry = 0;
  int option = 0;
  std::string display;
};

// An unknown code or a failed read returns the defaults, so the trade is still loaded, with group
// 0, no option side and an empty template.
ProductFacts Facts(const std::string& code, std::int32_t month, std::int32_t close) {
  ProductFacts f;
  const int index = CodeIndex(code);
  if (index < 1) return f;
  CodeRec rec;
  if (CodeRecRead(index, rec) != IoStatus::Ok) return f;
  const char kind = rec.kind.empty() ? ' ' : rec.kind[0];
  // Digits above 3 all fall into group 3, so '7' gives 3; anything but 1 to 9 gives 0.
  f.ministry = kind >= '1' && kind <= '9' ? std::min(kind - '0', 3) : 0;
  if (rec.trade == "2") {
    // The added blanks let both four-byte halves be cut out even when the field is short or empty.
    // The first half wins if both are filled.
    const std::string pc = rec.putCall + std::string(8, ' ');
    if (!Blank(pc.substr(0, 4))) f.option = 1;
    else if (!Blank(pc.substr(4, 4))) f.option = 2;
  }
  std::string bytes = CodeRecBytes(rec);
  TukiArrays months;
  const int n = TukiList(bytes, index, close, months);
  // The month arrays are counted from 1, and n is the last month in use.
  for (int m = n; m >= 1; --m) {
    if (months.TukiMonth[m] == month) {
      f.display = months.TukiDisplay[m];
      return f;
    }
  }
  // A month no longer trading on its closing date: the product's own template.
  f.display = TukiTemplate(CodeRecBytes(rec), 42);
  return f;
}

}  // namespace

// The match is on the end of the path, so the folder must carry its closing backslash; without it
// every folder counts as kind 0.
int HistAccountKind(const std::string& folder) {
  if (EndsWith(folder, "$$14\\") || EndsWith(folder, "$$16\\")) return 1;
  if (EndsWith(folder, "$$17\\")) return 2;
  return 0;
}

std::string HistQuantityWord(const std::string& folder) {
  return EndsWith(folder, "$$14\\") ? "数量"_sj : "枚数"_sj;
}

HistTable::HistTable(std::string folder, std::vector<int> accounts, int filter, std::int32_t date)
    : folder_(std::move(folder)), records_(std::move(accounts)), filter_(filter), base_(date), date_(date) {
  accountKind_ = HistAccountKind(folder_);
}

// ---- The period ----------------------------------------------------------------------------------

void HistTable::OpenPeriod() { PeriodOpen(folder_, records_, base_); }

bool HistTable::Current() { return PeriodCurrent(base_); }

// ---- Loading -------------------------------------------------------------------------------------

void HistTable::Load(int limit) {
  // A limit of 0 or less takes MaxHist from the environment, and 800 when that is not positive
  // either.
  if (limit <= 0) limit = Env().MaxHist > 0 ? Env().MaxHist : 800;
  table_.clear();
  list_.clear();
  accounts_.clear();
  carryDiff_.fill(0);
  carryNet_.fill(0);
  overflow_ = false;
  sums_ = {};
  for (std::size_t k = 0; k < records_.size(); ++k) {
    StoredTrades stored = AccountTradesRead(folder_, records_[k]);
    // Each record gets its account entry even when it cannot be read. Trades refer to accounts by
    // position, so leaving one out would shift all that follow.
    AccountSave& account = accounts_.emplace_back();
    account.record = records_[k];
    account.sums = stored.sums;
    account.seen = stored.identity;
    // When the period could not be read, the first account counts as unreadable, whatever its own
    // file gave.
    account.readable = stored.readable && !(k == 0 && periodUnread_);
    if (!account.readable) {
      account.sums = {};
      continue;
    }
    // From the last record down: the newest closings first.
    for (auto it = stored.trades.rbegin(); it != stored.trades.rend(); ++it) {
      const Trade& t = it->trade;
      // Open trades are passed over, and so are closings after the evaluation date or after the
      // period's last day.
      if (!t.closed() || t.close > date_ || t.close > last_) continue;
      // With a period starting on 20240401, a trade closed on 20240329 goes only into the
      // carry-over sums and takes no room in the table.
      const bool carried = t.close < top_;
      if (!carried && static_cast<int>(table_.size()) >= limit) {
        overflow_ = true;
        // The loop goes on after the table is full, because older records may still belong to the
        // carry-over.
        continue;
      }
      const ProductFacts facts = Facts(t.code, t.month, t.close);
      if (carried) {
        carryDiff_[0] += t.diff;
        carryNet_[0] += t.net;
        // Element 0 collects every carried trade, elements 1 to 3 only their own group, so a
        // product without a group shows up in the total alone.
        if (facts.ministry >= 1 && facts.ministry <= 3) {
          carryDiff_[facts.ministry] += t.diff;
          carryNet_[facts.ministry] += t.net;
        }
        continue;
      }
      HistEntry e;
      e.pos = *it;
      // The number stored is the account's place in this window counted from 1, not its record
      // number.
      e.pos.account = static_cast<int>(k) + 1;
      e.ministry = facts.ministry;
      e.option = facts.option;
      e.trade().display = facts.display;
      const auto end = e.trade().memo.find_last_not_of(' ');
      e.trade().memo.erase(end == std::string::npos ? 0 : end + 1);
      table_.push_back(std::move(e));
    }
  }
}

// ---- Display list, cost run and marks -------------------------------------------------------------

void HistTable::BuildList() {
  // The list holds indices into the table, so it has to be built again whenever entries are added,
  // removed or change group.
  list_.clear();
  for (int i = 0; i < static_cast<int>(table_.size()); ++i) {
    const HistEntry& e = table_[i];
    if (!e.trade().closed()) continue;
    if (filter_ != 0 && filter_ != e.ministry) continue;
    list_.push_back(i);
  }
  // Sort 0 puts the newest closing first, then product, then the earliest month. Any other value
  // groups by product, with the latest month first and the newest closing first within it.
  const auto before = [this](int a, int b) {
    const Trade& x = table_[a].trade();
    const Trade& y = table_[b].trade();
    if (sort_ == 0) {
      if (x.close != y.close) return x.close > y.close;
      if (x.code != y.code) return x.code < y.code;
      return x.month < y.month;
    }
    if (x.code != y.code) return x.code < y.code;
    if (x.month != y.month) return x.month > y.month;
    return x.close > y.close;
  };
  // Entries equal in all three keys keep their table order, so after a load those of one account
  // stay with the last record first.
  std::stable_sort(list_.begin(), list_.end(), before);
}

// One row is made for every table entry, listed or not, because the results are taken back by the
// same index. Marks go in as the counted flag, so changing them calls for another run before the
// sums are used.
void HistTable::Run() {
  std::vector<CostRow> rows;
  rows.reserve(table_.size());
  for (const HistEntry& e : table_) {
    CostRow r = PositionCostRow(e.pos, e.ministry, e.option);
    const Trade& t = e.trade();
    // Kind 0 ends the run's table; every kind the run does not value is passed over.
    r.kind = t.kind == 0 ? 9 : t.kind;
    r.b = t.closePrice;
    r.counted = e.marked;
    r.net = t.net;
    r.diff = t.diff;
    rows.push_back(r);
  }
  sums_ = HistCostCalc(folder_, accountKind_, filter_, records_, rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    HistEntry& e = table_[i];
    // Entries that are no longer closed keep the cost columns they had.
    if (e.trade().closed()) TakeCostColumns(e, rows[i]);
  }
}

void HistTable::ToggleMark(int i) {
  if (i >= 0 && i < static_cast<int>(table_.size())) table_[i].marked = !table_[i].marked;
}

// Works as a switch over the whole table, including entries the filter hides. With two of three
// losses marked, the first call marks the third and the next call clears all three. A net of 0
// counts as a profit.
void HistTable::MarkWhere(bool losses) {
  bool someUnmarked = false;
  for (const HistEntry& e : table_)
    if ((e.trade().net < 0) == losses && !e.marked) someUnmarked = true;
  for (HistEntry& e : table_)
    if ((e.trade().net < 0) == losses) e.marked = someUnmarked;
}

void HistTable::MarkProfits() { MarkWhere(false); }
void HistTable::MarkLosses() { MarkWhere(true); }

void HistTable::MarkAll(bool marked) {
  for (HistEntry& e : table_) e.marked = marked;
}

// ---- Saving --------------------------------------------------------------------------------------

SaveResult HistTable::Save() {
  std::vector<PositionEntry> positions;
  positions.reserve(table_.size());
  for (const HistEntry& e : table_) positions.push_back(e.pos);
  const SaveResult result = PositionsWrite(folder_, accounts_, positions, false);
  // The positions come back in table order, so each entry takes its own one again. On any other
  // status the entries stay as they were.
  if (result.status == SaveStatus::Ok)
    for (std::size_t i = 0; i < table_.size(); ++i) table_[i].pos = positions[i];
  return result;
}

}  // namespace zano
