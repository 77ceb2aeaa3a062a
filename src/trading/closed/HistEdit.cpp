// The closed-position window's edit panel: preview and commits.
#include "closed/HistEdit.h"

#include "brokers/BrokerFiles.h"
#include "costs/TradeCost.h"
#include "settings/ProcINIT.h"

#include <algorithm>
#include <cmath>

namespace zano {

// Row must be a valid index into the table's entries, as nothing here checks it. The preview runs
// first because it also fills damaged, which the commit looks at; its two amounts are then
// replaced by the stored ones.
HistPanel HistPanelOpen(const HistTable& table, int row) {
  HistPanel p;
  const HistEntry& e = table.Entries()[static_cast<std::size_t>(row)];
  const Trade& t = e.trade();
  p.row = row;
  p.date = t.closed() ? t.close : table.Date();
  p.units = t.units;
  p.price = t.closePrice;
  p.memo = t.memo;
  HistPanelPreview(table, p);
  // The panel opens on the stored amounts, not the preview's.
  p.diff = t.diff;
  p.net = t.net;
  return p;
}

void HistPanelSetDate(HistPanel& panel, std::int32_t yymmdd) { panel.date = DiscFullDate(yymmdd); }

void HistPanelPreview(const HistTable& table, HistPanel& panel) {
  const HistEntry& e = table.Entries()[static_cast<std::size_t>(panel.row)];
  const Trade& t = e.trade();
  // Both 0 and a count above the trade's own turn into the full count: with 5 units stored, 0 and
  // 7 each become 5.
  if (panel.units < 1 || panel.units > t.units) panel.units = t.units;
  CostInput in;
  in.folder = table.Folder();
  // Account numbers in an entry start at 1, the record list at 0.
  in.account = table.AccountRecords()[static_cast<std::size_t>(e.pos.account - 1)];
  in.accountKind = HistAccountKind(table.Folder());
  in.option = e.option != 0;
  in.code = t.code;
  in.open = t.open;
  in.date = panel.date;
  in.month = t.month;
  // Kinds 3 and 4 go to the cost calculation as 1 and 2; other kinds pass unchanged.
  in.kind = t.kind == 3 || t.kind == 4 ? t.kind - 2 : t.kind;
  in.units = panel.units;
  in.a = t.openPrice;
  in.b = panel.price;
  const CostOutput out = TradeCostCalc(in);
  panel.diff = out.diff;
  panel.net = out.net;
  panel.damaged = out.damaged;
}

HistCommitStatus HistPanelCommit(HistTable& table, HistPanel& panel, int index, int limit) {
  if (index != 0 && index != 3 && index != 10) return HistCommitStatus::NoUnits;
  if (limit <= 0) limit = Env().MaxHist > 0 ? Env().MaxHist : 800;
  std::vector<HistEntry>& rows = table.Entries();
  // A copy, not a reference: the appends and the erase below move the table's entries, while t
  // must keep the stored values to the end.
  const HistEntry row = rows[static_cast<std::size_t>(panel.row)];
  const Trade& t = row.trade();
  if (panel.units > t.units) panel.units = t.units;
  if (panel.units <= 0) return HistCommitStatus::NoUnits;
  if (index != 3 && !panel.damaged.empty()) return HistCommitStatus::Unsound;

  const bool inPlace = index == 10 && panel.units == t.units;
  const bool split = t.units > panel.units;
  const bool dropRow = !inPlace && row.pos.record == 0;
  // Counted before anything changes, so a refusal leaves the table whole. Changing 2 of 5 units
  // adds two entries for a trade with a record number, but only one net for an entry with record
  // 0, which is dropped.
  const int grows = (inPlace ? 0 : 1) + (split ? 1 : 0) - (dropRow ? 1 : 0);
  if (static_cast<int>(rows.size()) + grows > limit) return HistCommitStatus::Full;

  AccountSums& sums = table.Accounts()[static_cast<std::size_t>(row.pos.account - 1)].sums;
  const std::size_t s = panel.date > 19961000 ? 3 : static_cast<std::size_t>(std::clamp(row.ministry, 0, 3));
  const bool premium = row.option != 0 || HistAccountKind(table.Folder()) == 1;
  // The stored net leaves the sum first and the remainder of a split is added back further down.
  // Without a premium, deleting a part worth 300 of a net of 500 gives -500 + 200, so the sum
  // falls by 300.
  sums.pl[s] -= t.net;
  if (index != 3) sums.pl[s] += panel.net + (premium ? t.premium : 0);

  HistEntry h = row;
  if (!inPlace) {
    h.pos = PositionEntry(row.pos.account, 0, t);
    h.trade().close = panel.date;
    if (index == 3) h.trade().kind = t.kind - 2;
  }
  if (index == 3) {
    h.trade().close = 0;
    panel.diff = 0;
    // The edited row is itself in the table, so the search always ends with a price; an earlier
    // entry of the same product and month wins.
    for (const HistEntry& other : rows) {
      if (other.trade().code == t.code && other.trade().month == t.month) {
        panel.price = other.trade().closePrice;
        break;
      }
    }
  }
  Trade& ht = h.trade();
  ht.units = panel.units;
  ht.openPrice = t.openPrice;
  ht.closePrice = panel.price;
  ht.diff = panel.diff;
  if (premium) {
    // The premium is shared by units and cut to a whole number: 1 of 3 units with a premium of
    // 1000 takes 333.
    ht.premium = static_cast<std::int64_t>(static_cast<double>(t.premium) * static_cast<double>(ht.units) /
                                           static_cast<double>(t.units));
    ht.net = panel.net + ht.premium;
  } else {
    ht.premium = 0;
    ht.net = panel.net;
  }
  ht.memo = panel.memo;

  if (inPlace) {
    rows[static_cast<std::size_t>(panel.row)] = h;
  } else {
    rows.push_back(h);
  }
  if (split) {
    HistEntry d = row;
    d.pos = PositionEntry(row.pos.account, 0, t);
    d.trade().units = t.units - panel.units;
    // Premium and net of the remainder are found by subtraction, so both parts add up exactly to
    // the stored trade: 1000 - 333 leaves 667.
    d.trade().premium = t.premium - ht.premium;
    d.trade().net = t.net - ht.net;
    d.trade().memo = panel.memo;
    sums.pl[s] += d.trade().net;
    rows.push_back(d);
  }
  if (!inPlace) {
    if (dropRow) {
      // Done after the appends, which leave panel.row pointing at the same entry. Afterwards that
      // index no longer names the trade, and indices in a display list built earlier are out of
      // step.
      rows.erase(rows.begin() + panel.row);
    } else {
      rows[static_cast<std::size_t>(panel.row)].trade().kind = t.kind + 2;
    }
  }
  // Element 0 is the total and is rebuilt from the three groups after every booking.
  sums.pl[0] = sums.pl[1] + sums.pl[2] + sums.pl[3];
  return HistCommitStatus::Done;
}

}  // namespace zano
