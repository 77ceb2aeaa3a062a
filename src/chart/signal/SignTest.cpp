// The signal test run: signal pass, day-by-day trade follower, result list and the rows of
// the automatic search.
#include "signal/SignTest.h"

#include "Cp932.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "store/PriceWalk.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cmath>

namespace zano {

using namespace literals;

namespace {

// The captions over the three columns, the differences' caption right-aligned over places
// `places` wide.
std::string ColumnsCaption(int places = kSignDiffPlaces) {
  std::string s = "年月日 Signal"_sj;
  for (const char* name : {"最大利益", "最大損失", "最終損益"})
    s += "(年月日   "_sj + utf8ToCp932(name) + std::string(static_cast<std::size_t>(places - 3), ' ') + "差額)"_sj;
  return s + "   ";
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), ' '); }

std::string Trim(std::string_view s) { return LeftTrim(RightTrim(s)); }

// The day values of a price record: open the first positive slot, high the largest, low the
// smallest positive, close the close slot's price when positive, else the last positive.
SignDay DayOf(const PriceRec& rec, int closeSlot) {
  SignDay d;
  float last = 0;
  for (int s = 1; s <= 6; ++s) {
    const float v = rec.Price[static_cast<std::size_t>(s)];
    d.high = std::max(d.high, v);
    if (v > 0) {
      if (d.open <= 0) d.open = v;
      if (d.low <= 0 || v < d.low) d.low = v;
      last = v;
    }
  }
  if (d.open <= 0) return SignDay{};
  const float atSlot = closeSlot > 0 ? rec.Price[static_cast<std::size_t>(closeSlot)] : 0;
  d.close = atSlot > 0 ? atSlot : last;
  return d;
}

// The date of record number r of a file whose first month is that of `top`; the day may
// lie past the month's end (an empty record).
void RecordDate(std::int64_t r, int top, int& year, int& month, int& day) {
  const std::int64_t k = (r - 1) / 31;
  day = static_cast<int>((r - 1) % 31) + 1;
  const std::int64_t m = DateMonth(top) - 1 + k;
  year = DateYear(top) + static_cast<int>(m / 12);
  month = static_cast<int>(m % 12) + 1;
}

struct Bars {
  const BarSet& b;
  template <typename T>
  static T At(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : T{};
  }
  int Date(int i) const { return At(b.BarDate, i); }
  std::int32_t Month(int i) const { return At(b.BarMonth, i); }
  float Open(int i) const { return At(b.BarOpen, i); }
  float High(int i) const { return At(b.BarHigh, i); }
  float Low(int i) const { return At(b.BarLow, i); }
  float Close(int i) const { return At(b.BarClose, i); }
};

std::string ShortDate(int date) { return ScreenLong("000000", date % 1000000); }

}  // namespace

// ---- Month lists and month files ---------------------------------------------------------

void SignDays::Bind(int product, double chartWeight) {
  if (product == product_ && chartWeight == weight_) return;
  if (product != product_) {
    listings_.clear();
    hasRec_ = false;
  }
  files_.clear();
  product_ = product;
  weight_ = chartWeight;
}

const SignDays::Listing& SignDays::MonthsAt(int product, int date) {
  if (product != product_) Bind(product, weight_);
  auto it = listings_.find(date);
  if (it != listings_.end()) return it->second;
  std::string rec;
  TukiArrays a;
  const int n = TukiList(rec, product, date, a);
  if (!hasRec_) {
    hasRec_ = true;
    const CodeRec r = CodeRecFrom(rec);
    code_ = RightTrim(r.code);
    closeSlot_ = 0;
    for (const std::string& s : r.sessions)
      if (RightTrim(s) == "引後"_sj) closeSlot_ = SessionSlot("引後"_sj);
  }
  Listing l;
  for (int m = 1; m <= n; ++m) {
    const auto i = static_cast<std::size_t>(m);
    Month month;
    month.key = a.TukiMonth[i];
    month.top = a.TukiTop[i];
    month.end = a.TukiEnd[i];
    month.weight = i < a.TukiWeight.size() ? a.TukiWeight[i] : 0;
    l.months.push_back(month);
  }
  return listings_.emplace(date, std::move(l)).first->second;
}

const SignDays::File& SignDays::Days(int product, const Month& month, double chartWeight) {
  Bind(product, chartWeight);
  auto it = files_.find(month.key);
  if (it != files_.end()) return it->second;
  File& f = files_[month.key];
  std::string local, cd;
  const int digits = DataPath(code_, local, cd);
  const std::string name = digits > 0 ? PriceFileName(month.key, digits) : std::string();
  // The store's month-file reader: a file that could not be read, or is cut short or
  // added to, gives no days rather than fewer.
  MonthFile file;
  if (!MonthFileRead(local, cd, name, file)) return f;
  ++filesRead_;
  if (file.unread) return f;
  const std::int64_t count = file.count;
  f.found = true;
  f.days.assign(static_cast<std::size_t>(count) + 1, SignDay{});
  // The chart's prices are those of its weight; a month of another known weight is brought
  // to it. An unknown weight on either side (0) leaves the prices as stored.
  const bool rescale = month.weight != 0 && chartWeight > 0 && month.weight != chartWeight;
  const float ratio = rescale ? static_cast<float>(chartWeight / month.weight) : 1.0f;
  for (std::int64_t r = 1; r <= count; ++r) {
    // A damaged record is a day without a price, as the chart's load shows it.
    PriceRec rec;
    (void)MonthFileRecord(file, r, rec);
    SignDay d = DayOf(rec, closeSlot_);
    if (rescale) {
      d.open *= ratio;
      d.high *= ratio;
      d.low *= ratio;
      d.close *= ratio;
    }
    f.days[static_cast<std::size_t>(r)] = d;
  }
  return f;
}

// ---- The trade follower ------------------------------------------------------------------

TradeTable SignRead(const SignChart& chart, const SignSettings& settings, const SignMarkTable& marks, int indicator,
                    int line, int signalBar, SignDays& days) {
  TradeTable table;
  if (chart.bars == nullptr || signalBar < chart.firstData || signalBar > chart.lastData) return table;
  const Bars bars{*chart.bars};
  const int c = signalBar;
  const int last = chart.lastData;
  const int signalDate = bars.Date(c);
  const std::int32_t signalMonth = bars.Month(c);
  const auto mark = [&](int bar) { return static_cast<int>(marks.At(bar, line, indicator)); };

  // The followed month and its days.
  const SignDays::Listing& listing = days.MonthsAt(chart.product, signalDate);
  const SignDays::Month* followed = nullptr;
  for (const SignDays::Month& m : listing.months)
    if (m.key == signalMonth) followed = &m;
  const bool several = listing.months.size() > 1;
  const std::vector<SignDay>* cache = nullptr;
  std::vector<SignDay> fromBars;
  int top = 0;
  std::int64_t lastRecord = 0;
  if (several && followed != nullptr) {
    const SignDays::File& file = days.Days(chart.product, *followed, settings.weight);
    if (file.found) {
      cache = &file.days;
      top = followed->top;
      lastRecord = static_cast<std::int64_t>(file.days.size()) - 1;
    }
  } else if (listing.months.size() == 1) {
    // A single month (a stock's year): the chart's own bars are its days.
    top = listing.months[0].top;
    lastRecord = PriceRecordNumber(bars.Date(last), top);
    if (lastRecord >= 1) {
      fromBars.assign(static_cast<std::size_t>(lastRecord) + 1, SignDay{});
      for (int b = c; b <= last; ++b) {
        const std::int64_t r = PriceRecordNumber(bars.Date(b), top);
        if (r >= 1 && r <= lastRecord)
          fromBars[static_cast<std::size_t>(r)] = {bars.Open(b), bars.High(b), bars.Low(b), bars.Close(b)};
      }
      cache = &fromBars;
    }
  }
  const auto dayAt = [&](std::int64_t r) {
    return cache != nullptr && r >= 1 && r <= lastRecord ? (*cache)[static_cast<std::size_t>(r)] : SignDay{};
  };

  // The price step of the chart's month: gains are whole multiples of it.
  const double unit = PriceUnit(chart.display, 1);

  // Trade 0: the signal itself.
  SignTrade first;
  first.bar = c;
  first.side = mark(c);
  const std::int64_t r0 = top != 0 ? PriceRecordNumber(signalDate, top) : 0;
  const float cachedClose = dayAt(r0).close;
  first.entry = cachedClose > 0 ? cachedClose : bars.Close(c);
  first.high = bars.High(c);
  first.low = bars.Low(c);
  first.highDate = first.lowDate = signalDate;
  first.exit = bars.Close(c);
  table.push_back(first);

  int walkedDate = signalDate;
  float walkedClose = first.entry;
  if (cache != nullptr) {
    const int lastDate = bars.Date(last);
    int n = c + 1;
    // The calendar is stepped along the records: 31 a month, the month's length and the
    // weekday of its first day worked out once per month.
    int y = 0, m = 0, d = 0, monthDays = 0, firstWeekday = 0;
    for (std::int64_t r = std::max<std::int64_t>(r0, 1); r <= lastRecord; ++r) {
      if (monthDays == 0 || d == 31) {
        RecordDate(r, top, y, m, d);
        monthDays = MonthDays(y, m);
        firstWeekday = WeekDay(y, m, 1);
      } else {
        ++d;
      }
      if (d > monthDays) continue;
      const int wd = (firstWeekday + d - 1) % 7;
      if (wd == 0 || wd == 6) continue;
      const SignDay day = (*cache)[static_cast<std::size_t>(r)];
      if (day.open <= 0) continue;
      const int date = y * 10000 + m * 100 + d;
      // Records run in date order: nothing after the last data bar is followed.
      if (date > lastDate) break;
      if (n > last || date < bars.Date(n)) continue;
      while (n < last && bars.Date(n) < date) ++n;
      // A bar's signal is known at the close of its own date; on the other days of a
      // longer bar (a week, a month) it neither closes nor opens anything.
      const bool barDay = bars.Date(n) == date;
      const int markN = mark(n);
      for (SignTrade& t : table) {
        if (day.high > t.high) {
          t.high = day.high;
          t.highDate = date;
        }
        if (t.low == 0 || t.low > day.low) {
          t.low = day.low;
          t.lowDate = date;
        }
        if (t.closed) continue;
        t.exitDate = date;
        t.exit = day.close;
        const float gain = t.side == 1 ? t.entry - day.close : day.close - t.entry;
        const double money = static_cast<double>(gain) * settings.multiplier;
        bool close = false;
        if (settings.margin > 0) {
          // money / margin × 100 against the rate would leave a move of exactly the rate a
          // hair below it (29 × 1,000 / 100,000 × 100 = 28.999...); the move is counted in
          // whole price units and compared as money × 100 against rate × margin.
          const double steps = unit > 0 ? std::round(static_cast<double>(gain) / unit) * unit : gain;
          const double hundredfold = std::round(steps * settings.multiplier * 100 * 1e4) / 1e4;
          close = hundredfold <= -settings.lossRate * settings.margin ||
                  hundredfold >= settings.profitRate * settings.margin;
        }
        const int opposite = t.side == 1 ? 2 : 1;
        if (!close && barDay && markN == opposite &&
            ((settings.takeOnSignal && money > 0) || (settings.stopOnSignal && money < 0)))
          close = true;
        if (close) {
          t.closed = true;
        } else {
          t.exitDate = 0;
          t.exit = bars.Close(c);
        }
      }
      if (barDay && bars.Month(n) == signalMonth && (markN == 1 || markN == 2)) {
        SignTrade t;
        t.bar = n;
        t.side = markN;
        t.entry = day.close;
        t.high = day.high;
        t.low = day.low;
        t.highDate = t.lowDate = date;
        t.exit = day.close;
        table.push_back(t);
      }
      walkedDate = date;
      walkedClose = day.close;
    }
  }

  // A month that has stopped trading can hold no position: what is still open closes on
  // the last day walked.
  if (several && cache != nullptr && followed != nullptr && followed->end < chart.tradeDate) {
    for (SignTrade& t : table) {
      if (t.closed) continue;
      t.closed = true;
      t.exitDate = walkedDate;
      t.exit = walkedClose;
    }
  }
  return table;
}

// ---- Rows --------------------------------------------------------------------------------

SignAmounts SignAmountsOf(const SignTrade& t, double w) {
  SignAmounts a;
  const float up = t.high - t.entry;
  const float down = t.low - t.entry;
  const float final = t.exit - t.entry;
  const bool sell = t.side == 1;
  a.bestDiff = sell ? down : up;
  a.worstDiff = sell ? up : down;
  a.bestDate = sell ? t.lowDate : t.highDate;
  a.worstDate = sell ? t.highDate : t.lowDate;
  a.best = (sell ? -static_cast<double>(a.bestDiff) : a.bestDiff) * w;
  a.worst = (sell ? -static_cast<double>(a.worstDiff) : a.worstDiff) * w;
  if (t.exitDate != 0) {
    a.finalDiff = final;
    a.final = (sell ? -static_cast<double>(final) : final) * w;
  }
  return a;
}

int SignDiffPlaces(std::string_view display) {
  const std::string t = Trim(display);
  const std::size_t point = t.find('.');
  return kSignDiffPlaces + (point == std::string::npos ? 0 : static_cast<int>(t.size() - point));
}

int SignRowDiffPlaces(std::string_view row) {
  // The first column's difference stands in brackets after its date and amount.
  const std::string first = SignRowChars(row, 13, 60);
  if (first.size() < 18 || first[17] != '(') return kSignDiffPlaces;
  const std::size_t close = first.find(')', 18);
  return close == std::string::npos ? kSignDiffPlaces : static_cast<int>(close - 18);
}

int SignRowFinalColumn(std::string_view row) { return 13 + 2 * (SignRowDiffPlaces(row) + 20); }

std::string SignColumn(int date, double amount, float diff, std::string_view display) {
  // The difference takes every place of its field: the display template widened in front,
  // so that a difference as wide as its field is not refused by a narrower template. The
  // field holds the display's decimals besides seven places.
  const int places = SignDiffPlaces(display);
  std::string picture = Trim(display);
  while (static_cast<int>(picture.size()) < places - 1) picture.insert(0, "#");
  const std::string d = LeftTrim(ScreenSingle("+" + picture, diff));
  // A difference wider than its place shows the overflow form rather than lose its
  // leading digits or its sign; the amount keeps a blank after the date, or shows the
  // overflow form in the places after it.
  const bool fits = static_cast<int>(d.size()) <= places && d.find('*') == std::string::npos;
  const std::string shown = fits ? ByteRight(Blanks(places) + d, places) : std::string(static_cast<std::size_t>(places), '*');
  return ShortDate(date) + ScreenColumn("###,###,##0", amount) + "(" + shown + ")";
}

std::string SignValueTemplate(std::string_view expression, std::string_view display) {
  static const std::string prices[] = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj};
  bool price = false;
  for (const std::string& p : prices) price = price || expression.substr(0, p.size()) == p;
  if (!price) return "#####0.000";
  const std::string p = RightTrim(display);
  const auto ends = [&](std::string_view e) { return p.size() >= e.size() && p.compare(p.size() - e.size(), e.size(), e) == 0; };
  if (ends(".000")) return "#####0.000";
  if (ends(".00")) return "#####0.00 ";
  if (ends(".0")) return "#####0.0  ";
  return ByteRight(Blanks(10) + p + Blanks(4), 10);
}

std::string SignHeader(const SignProgram& program, std::string_view display) {
  std::string captions;
  for (std::size_t k = 1; k <= 9; ++k) captions += ByteLeft(program.slotExpressions[k] + Blanks(10), 10);
  return ColumnsCaption(SignDiffPlaces(display)) + RightTrim(captions);
}

std::string SignTradeRow(const SignTrade& t, double multiplier, std::string_view display, std::string_view valuesLine,
                         int signalDate) {
  const SignAmounts a = SignAmountsOf(t, multiplier);
  std::string row = ShortDate(signalDate) + (t.side == 1 ? " 売り   "_sj : " 買い   "_sj);
  row += SignColumn(a.bestDate, a.best, a.bestDiff, display) + " ";
  row += SignColumn(a.worstDate, a.worst, a.worstDiff, display) + " ";
  if (t.exitDate != 0) row += SignColumn(t.exitDate, a.final, a.finalDiff, display);
  else row += "------          -(" + Blanks(SignDiffPlaces(display) - 1) + "-)";
  row += valuesLine;
  return row;
}

std::string SignRowChars(std::string_view row, int start, int count) {
  std::size_t i = 0;
  for (int k = 1; k < start && i < row.size(); ++k) i = CharEnd(row, i);
  std::size_t j = i;
  for (int k = 0; k < count && j < row.size(); ++k) j = CharEnd(row, j);
  return std::string(row.substr(i, j - i));
}

// ---- The run -----------------------------------------------------------------------------

SignSignals SignSignalPass(const SignProgram& program, const SignChart& chart, const SignSettings& settings,
                           SignMarkTable& marks) {
  SignSignals out;
  out.header = SignHeader(program, chart.display);
  if (chart.bars == nullptr) return out;
  const int n = std::clamp(program.slotCount, 0, 9);
  std::vector<std::string> templates(static_cast<std::size_t>(n) + 1);
  for (int k = 1; k <= n; ++k)
    templates[static_cast<std::size_t>(k)] =
        SignValueTemplate(program.slotExpressions[static_cast<std::size_t>(k)], chart.display);
  // Bars before the first data bar hold no prices: a signal there could not be followed.
  out.first = std::max(chart.lastData - settings.calcBars, chart.firstData);
  out.last = chart.lastData;
  const SignSource source{chart.bars, chart.values, chart.firstData, chart.lastData};
  SignSlots slotValues{};
  std::string error;
  for (int b = out.first; b <= out.last; ++b) {
    const int signal = SignEval(program, source, b, settings.reverse, slotValues, error);
    marks.Set(b, 0, 0, static_cast<std::int16_t>(signal));
    if (!error.empty()) {
      if (out.error.empty()) out.error = error;
      continue;
    }
    if (signal == 0) continue;
    std::string line = " ";
    for (int k = 1; k <= n; ++k)
      line += ScreenSingle(templates[static_cast<std::size_t>(k)], slotValues[static_cast<std::size_t>(k)]);
    out.values[b] = std::move(line);
  }
  return out;
}

SignResult SignTradePass(const SignSignals& pass, const SignChart& chart, const SignSettings& settings,
                         const SignMarkTable& marks, SignDays& days, bool tradeRows) {
  SignResult res;
  res.error = pass.error;
  res.noMargin = !(settings.margin > 0);
  res.rows.push_back(pass.header);
  if (chart.bars == nullptr) return res;
  // Every signal is followed once: a walk takes the later signals of its month, and a
  // signal no walk took (another month's, or one a walk passed over) starts its own.
  std::vector<char> taken(static_cast<std::size_t>(std::max(0, pass.last - pass.first + 1)), 0);
  const auto slot = [&](int bar) -> char* {
    return bar >= pass.first && bar <= pass.last ? &taken[static_cast<std::size_t>(bar - pass.first)]
                                                       : nullptr;
  };
  for (int b = pass.first; b <= pass.last; ++b) {
    if (marks.At(b, 0, 0) == 0 || *slot(b)) continue;
    for (const SignTrade& t : SignRead(chart, settings, marks, 0, 0, b, days)) {
      if (t.side != 1 && t.side != 2) continue;
      char* s = slot(t.bar);
      if (s == nullptr || *s) continue;
      *s = 1;
      res.trades.push_back(t);
    }
  }
  std::stable_sort(res.trades.begin(), res.trades.end(),
                   [](const SignTrade& a, const SignTrade& b) { return a.bar < b.bar; });
  if (res.trades.empty()) return res;

  for (const SignTrade& t : res.trades) {
    const SignAmounts a = SignAmountsOf(t, settings.multiplier);
    res.totalBest = std::nearbyint(res.totalBest + a.best);
    res.totalWorst = std::nearbyint(res.totalWorst + a.worst);
    if (t.exitDate != 0) res.totalFinal = std::nearbyint(res.totalFinal + a.final);
  }
  const char* total = "###,###,###,##0";
  res.summary = "-------------   " + ScreenDouble(total, res.totalBest) + Blanks(12) +
                ScreenDouble(total, res.totalWorst) + Blanks(12) + ScreenDouble(total, res.totalFinal);
  res.rows.push_back(res.summary);
  if (!tradeRows) return res;
  const Bars bars{*chart.bars};
  for (auto it = res.trades.rbegin(); it != res.trades.rend(); ++it) {
    const auto v = pass.values.find(it->bar);
    res.rows.push_back(SignTradeRow(*it, settings.multiplier, chart.display,
                                    v != pass.values.end() ? std::string_view(v->second) : std::string_view(" "),
                                    bars.Date(it->bar)));
  }
  return res;
}

SignResult GrphSign(const SignProgram& program, const SignChart& chart, const SignSettings& settings,
                    SignMarkTable& marks, SignDays* days) {
  SignDays own;
  const SignSignals pass = SignSignalPass(program, chart, settings, marks);
  return SignTradePass(pass, chart, settings, marks, days != nullptr ? *days : own);
}

// ---- The automatic search's table --------------------------------------------------------

std::string SignSearchHeader() {
  return ColumnsCaption() + "利益率  損失率  シグナルで利食  シグナルで損切"_sj;
}

std::string SignSearchRow(std::string_view summary, const SignRun& run) {
  return std::string(summary) + Blanks(14) + ScreenLong("###0", run.profitRate) + Blanks(4) +
         ScreenLong("###0", run.lossRate) + Blanks(2) +
         (run.takeOnSignal ? "あり            "_sj : "なし            "_sj) + (run.stopOnSignal ? "あり"_sj : "なし"_sj);
}

void SignSearchAdd(std::vector<std::string>& table, std::string_view summary, const SignRun& run) {
  if (summary.empty()) return;
  if (table.size() < 7)
    table = {SignSearchHeader(), Blanks(85), "*", "*" + Blanks(84), "*" + Blanks(84), "*" + Blanks(84), "*"};
  const std::string row = SignSearchRow(summary, run);
  table[static_cast<std::size_t>(3 + (run.takeOnSignal ? 2 : 0) + (run.stopOnSignal ? 1 : 0))] = row;
  table.push_back(row);
  // The final totals (the summary's last 15 characters) compared by value: a total past
  // 2^31 is still a total.
  if (ValDouble(SignRowChars(table[1], 71, 15)) < ValDouble(SignRowChars(row, 71, 15))) table[1] = row;
}

std::optional<SignRun> SignSearchBest(const std::vector<std::string>& table) {
  if (table.size() < 2 || RightTrim(table[1]).empty()) return std::nullopt;
  const std::string& row = table[1];
  SignRun run;
  run.profitRate = ValLong(SignRowChars(row, 100, 4));
  run.lossRate = ValLong(SignRowChars(row, 108, 4));
  run.takeOnSignal = SignRowChars(row, 114, 2) == "あり"_sj;
  run.stopOnSignal = SignRowChars(row, 128, 2) == "あり"_sj;
  return run;
}

}  // namespace zano
