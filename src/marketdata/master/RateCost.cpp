// The master editor's schedule boxes filled from a cost row and read back into one, and
// the editor's in-memory cost history and contract-month records with their store and
// removal rules.
#include "master/RateCost.h"

#include "RecordFile.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace zano {

namespace {

// A band table has row 0 ("以上") and threshold rows 1 .. 3.
constexpr int MaxBands = 3;
constexpr std::size_t ShownTemp = 16;   // 臨時増 amount boxes, one per month row
constexpr std::size_t StoredTemp = 9;   // positions the editor stores; the rest are 0

// A text field as the box shows it: without the blanks (or zero bytes) that pad it.
std::string Shown(const std::string& s) { return field::getTrimmed(s, 0, s.size()); }

std::string Whole(std::int64_t v) { return std::to_string(v); }

// A damaged record's count never indexes past the table's rows.
int Rows(int count) { return std::clamp(count, 0, MaxBands); }

void ClearBands(RateBands& bands) {
  for (RateBandRow& r : bands.rows) {
    r.threshold.clear();
    r.amount.clear();
  }
}

// Threshold j (1 .. n, top to bottom) = low + step x (n - j); amount j (0 .. n) =
// base + rise x (n - j); the boxes below n blank.
void ShowBands(RateBands& bands, int n, float low, float step, std::int64_t base, std::int64_t rise) {
  ClearBands(bands);
  for (int j = 0; j <= n; ++j) {
    RateBandRow& r = bands.rows[static_cast<std::size_t>(j)];
    if (j > 0) r.threshold = SingleText(low + step * static_cast<float>(n - j));
    r.amount = Whole(base + rise * (n - j));
  }
}

// Selector s: the button of row s - 1 for s = 1 .. 4, "---------" for anything else.
void ShowBand(RateBands& bands, int s) {
  for (std::size_t i = 0; i < bands.rows.size(); ++i) bands.rows[i].on = static_cast<int>(i) + 1 == s;
  bands.autoOn = s < 1 || s > static_cast<int>(bands.rows.size());
}

int BandOf(const RateBands& bands) {
  for (std::size_t i = 0; i < bands.rows.size(); ++i)
    if (bands.rows[i].on) return static_cast<int>(i) + 1;
  return 0;
}

// A band table read back: n threshold rows with a non-zero amount, counted from row 1
// up to the first 0.
struct Table {
  int n = 0;
  float low = 0;
  float step = 0;
  std::int32_t base = 0;
  std::int32_t rise = 0;
};

Table ReadBands(const RateBands& bands) {
  std::array<std::int32_t, MaxBands + 1> amount{};
  std::array<float, MaxBands + 1> threshold{};
  for (std::size_t j = 0; j < amount.size(); ++j) {
    amount[j] = ValLong(bands.rows[j].amount);
    threshold[j] = ValSingle(bands.rows[j].threshold);
  }
  Table t;
  while (t.n < MaxBands && amount[static_cast<std::size_t>(t.n) + 1] != 0) ++t.n;
  const auto n = static_cast<std::size_t>(t.n);
  t.base = amount[n];
  if (t.n >= 1) {
    t.low = threshold[n];
    t.rise = amount[n - 1] - amount[n];
    // With a single threshold there is no second one to take a distance from; the
    // threshold itself is a positive distance, so readers count that one threshold.
    t.step = t.n >= 2 ? threshold[n - 1] - threshold[n] : threshold[n];
  }
  return t;
}

// The comparison row of an empty history, and of a free slot, which is never a row in
// force: zeros and blanks.
const CostRec& Blank() {
  static const CostRec blank;
  return blank;
}

}  // namespace

void ScheduleShow(const CostRec& row, RateForm& form) {
  form.multiplier = Whole(row.multiplier);
  form.weight = Whole(row.weight);
  form.weightUnit = Shown(row.weightUnit);
  form.strikeStep = SingleText(row.strikeStep);
  form.input = Shown(row.input);
  form.display = Shown(row.display);

  ShowBands(form.margin, Rows(row.marginCount), row.marginLow, row.marginStep, row.marginBase, row.marginRise);
  ShowBand(form.margin, row.marginBand);

  if (row.commOpen != 0) {
    ClearBands(form.comm);
    form.commOpen = Whole(row.commOpen);
    form.commClose = Whole(row.commBase);
    form.commMonths = Whole(row.commCount);
    form.commPeriod = Whole(row.commRise);
    form.commCap = Whole(row.commCap);
  } else {
    form.commOpen.clear();
    form.commClose.clear();
    form.commMonths.clear();
    form.commPeriod.clear();
    form.commCap.clear();
    // A table stored with a blank row 0 keeps count 0: its three rows are still shown.
    const bool blankTop = row.commCount == 0 && row.commRise != 0;
    const int m = row.commCount == 0 && row.commRise > 0 ? MaxBands : Rows(row.commCount);
    ShowBands(form.comm, m, row.commLow, row.commStep, row.commBase, row.commRise);
    if (blankTop) form.comm.rows[0].amount.clear();
  }
  ShowBand(form.comm, row.commBand);

  form.schedAmount = Whole(row.schedMargin);
  if (form.rows.size() < ShownTemp) form.rows.resize(ShownTemp);
  for (std::size_t i = 0; i < ShownTemp; ++i) form.rows[i].tempAmount = Whole(row.tempMargin[i]);
  form.dayTrade = row.dayTrade != 0;
}

CostRec ScheduleRow(const RateForm& form, std::int32_t month, std::int32_t date) {
  CostRec r;
  r.from = month;
  r.stored = date;
  r.input = form.input;
  r.display = form.display;
  r.multiplier = ValInt(form.multiplier);
  r.weight = ValInt(form.weight);
  r.weightUnit = form.weightUnit;
  r.strikeStep = ValSingle(form.strikeStep);
  for (std::size_t i = 0; i < StoredTemp && i < form.rows.size(); ++i) r.tempMargin[i] = ValLong(form.rows[i].tempAmount);
  r.schedMargin = ValLong(form.schedAmount);

  const Table margin = ReadBands(form.margin);
  r.marginLow = margin.low;
  r.marginStep = margin.step;
  r.marginBase = margin.base;
  r.marginRise = margin.rise;
  r.marginCount = static_cast<std::int16_t>(margin.n);

  r.commOpen = ValInt(form.commOpen);
  if (r.commOpen != 0) {
    r.commBase = ValInt(form.commClose);
    r.commRise = ValInt(form.commPeriod);
    r.commCount = ValInt(form.commMonths);
    r.commCap = ValInt(form.commCap);
  } else {
    const Table comm = ReadBands(form.comm);
    r.commLow = comm.low;
    r.commStep = comm.step;
    r.commBase = static_cast<std::int16_t>(comm.base);
    r.commRise = static_cast<std::int16_t>(comm.rise);
    r.commCount = static_cast<std::int16_t>(ValLong(form.comm.rows[0].amount) != 0 ? comm.n : 0);
  }

  r.marginBand = static_cast<std::int16_t>(BandOf(form.margin));
  r.commBand = static_cast<std::int16_t>(BandOf(form.comm));
  r.dayTrade = form.dayTrade ? 1 : 0;
  r.sessions = form.sessions;
  return r;
}

namespace {

// The first box of a band table whose typed value the stored table would not give back:
// an amount or threshold above the two lowest rows that is not on their line, an amount
// below a zero one, a value past what its field holds. A blank (or 0) derived amount is
// no value, and a box still showing what the editor put there (`shown`) is not the
// user's: the table fills both in.
std::optional<ScheduleBox> Unheld(const RateBands& bands, const RateBands* shown, int table, std::int64_t lowest,
                                  std::int64_t highest) {
  auto typed = [&](int j, bool threshold) {
    const RateBandRow& r = bands.rows[static_cast<std::size_t>(j)];
    if (!shown) return true;
    const RateBandRow& s = shown->rows[static_cast<std::size_t>(j)];
    return threshold ? r.threshold != s.threshold : r.amount != s.amount;
  };
  std::array<std::int64_t, MaxBands + 1> amount{};
  for (std::size_t j = 0; j < amount.size(); ++j) {
    int status = ValOk;
    amount[j] = ValLong(bands.rows[j].amount, &status);
    if (status != ValOk || amount[j] < lowest || amount[j] > highest) return ScheduleBox{table, static_cast<int>(j), false};
  }
  const Table t = ReadBands(bands);
  const int n = t.n;
  for (int j = n + 1; j <= MaxBands; ++j)
    if (amount[static_cast<std::size_t>(j)] != 0 && typed(j, false)) return ScheduleBox{table, j, false};
  if (n >= 1) {
    const std::int64_t rise = amount[static_cast<std::size_t>(n) - 1] - amount[static_cast<std::size_t>(n)];
    if (rise < lowest || rise > highest) return ScheduleBox{table, n - 1, false};
  }
  for (int j = 0; j <= n - 2; ++j) {
    const std::int64_t value = amount[static_cast<std::size_t>(j)];
    const std::int64_t line = static_cast<std::int64_t>(t.base) + static_cast<std::int64_t>(t.rise) * (n - j);
    if (value != 0 && value != line && typed(j, false)) return ScheduleBox{table, j, false};
  }
  for (int j = 1; j <= n - 2; ++j) {
    const std::string& text = bands.rows[static_cast<std::size_t>(j)].threshold;
    const float line = t.low + t.step * static_cast<float>(n - j);
    if (Shown(text).empty() || !typed(j, true)) continue;
    if (std::fabs(ValSingle(text) - line) > 1e-4f * std::max(1.0f, std::fabs(line))) return ScheduleBox{table, j, true};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ScheduleBox> ScheduleUnheld(const RateForm& form, const RateForm* shown) {
  if (auto box = Unheld(form.margin, shown ? &shown->margin : nullptr, 0, INT32_MIN, INT32_MAX)) return box;
  if (ValInt(form.commOpen) != 0) return std::nullopt;
  return Unheld(form.comm, shown ? &shown->comm : nullptr, 1, INT16_MIN, INT16_MAX);
}

CostStored CostStore(std::vector<CostRec>& rows, const CostRec& row) {
  // Searching from the last row back: the month's own row, else the last earlier one.
  std::size_t i = rows.size();
  while (i > 0 && rows[i - 1].from > row.from) --i;
  if (i > 0 && rows[i - 1].from == row.from) {
    const std::size_t p = i - 1;
    if (CostSameValues(rows[p], row)) return CostStored::Unchanged;
    rows[p] = row;
    if (p >= 1 && CostSameValues(rows[p - 1], row)) {
      CostRemoveAt(rows, static_cast<int>(p) + 1);
      return CostStored::Removed;
    }
    return CostStored::Replaced;
  }
  // Insert after row i; at the start the first row, which the editor shows for a month
  // older than every row, is the one compared.
  const CostRec& before = i > 0 ? rows[i - 1] : rows.empty() || rows.front().free() ? Blank() : rows.front();
  if (CostSameValues(before, row)) return CostStored::Unchanged;
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i), row);
  return CostStored::Inserted;
}

void CostRemoveAt(std::vector<CostRec>& rows, int p) {
  if (p < 1 || p > static_cast<int>(rows.size())) return;
  CostRec last = rows.back();
  for (auto q = static_cast<std::size_t>(p); q < rows.size(); ++q) {
    rows[q - 1] = rows[q];
    if (rows[q].free()) return;
  }
  last.from = costrec::FreeSlot;
  rows.back() = last;
}

bool CostRemoveMonth(std::vector<CostRec>& rows, std::int32_t month) {
  const auto it = std::find_if(rows.begin(), rows.end(), [month](const CostRec& r) { return r.from == month; });
  if (it == rows.end()) return false;
  CostRemoveAt(rows, static_cast<int>(it - rows.begin()) + 1);
  return true;
}

bool DateRemoveMonth(std::vector<DateRec>& records, std::int32_t month) {
  const auto it = std::find_if(records.begin(), records.end(), [month](const DateRec& r) { return r.month == month; });
  if (it == records.end()) return false;
  DateRec last = records.back();
  for (auto q = static_cast<std::size_t>(it - records.begin()) + 1; q < records.size(); ++q) {
    records[q - 1] = records[q];
    // Keys from the one this removal leaves behind on stop it, not every key readers skip.
    if (records[q].month >= daterec::FreeSlot) return true;
  }
  last.month = daterec::FreeSlot;
  records.back() = last;
  return true;
}

}  // namespace zano
