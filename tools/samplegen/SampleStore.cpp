#include "SampleStore.h"

#include "Cp932.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

namespace zano::sample {

namespace {

using namespace zano::literals;

// ---- Deterministic noise ------------------------------------------------------------------

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::uint64_t Hash(std::string_view s) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char ch : s) h = (h ^ ch) * 0x100000001B3ull;
  return Mix(h);
}

std::uint64_t Key(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0, std::uint64_t d = 0) {
  return Mix(Mix(Mix(a ^ Mix(b)) ^ c) ^ d);
}

double Uniform(std::uint64_t k) { return static_cast<double>(Mix(k) >> 11) * 0x1.0p-53; }

// A standard normal draw (Box-Muller), the same on every platform.
double Normal(std::uint64_t k) {
  const double u1 = std::max(Uniform(k ^ 0x51ull), 1e-12);
  const double u2 = Uniform(k ^ 0xA7ull);
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

// Tags that keep the draws of one day apart.
enum Tag : std::uint64_t { kWalk = 1, kOpen, kClose, kHigh, kLow, kPath, kVolume, kInterest, kTenbai,
                           kKaimodoshi, kJikoUri, kJikoKai, kKatadate, kShops, kBasis };

// ---- The calendar --------------------------------------------------------------------------

int AddDays(int date, int n) { return SerialToDate(DateToSerial(date) + n); }

// Weekdays, without the exchanges' year-end break.
bool Trading(int date) {
  const int w = WeekDay(DateYear(date), DateMonth(date), DateDay(date));
  const int md = date % 10000;
  return w >= 1 && w <= 5 && md != 101 && md != 102 && md != 103 && md != 1231;
}

// ---- Products --------------------------------------------------------------------------------

// Price levels of the shipped products, so that a new user sees familiar figures; any
// other product takes a level from its price template.
const std::map<std::string, double>& Levels() {
  static const std::map<std::string, double> levels = {
      {"PP11", 7000},   {"PP12", 1200},   {"PP13", 4600},   {"PP14", 5200},  {"PP15", 350},
      {"GM61", 2350},   {"GM63", 27.5},   {"OA07", 75000},  {"OA01", 86000}, {"OA02", 81000},
      {"OA08", 79000},  {"GM90", 78},     {"FR11", 300},    {"FR88", 170},   {"GR01", 21000},
      {"GR04", 20500},  {"GR02", 8200},   {"GB51", 9100},   {"GR08", 6100},  {"GR03", 35000},
      {"GR12", 34800},  {"GR66", 1200},   {"GR63", 450},    {"FR02", 25000}, {"FR61", 20},
      {"FR21", 40000},  {"FR22", 30000},  {"TX12", 6000},   {"SI10", 38000}, {"SI15", 38000},
      {"SI14", 2700},   {"SI01", 38000},  {"SI61", 40000},  {"XX02", 150},   {"XX62", 150},
      {"2914", 4000},   {"5401", 3300},   {"5713", 4500},   {"6501", 3500},  {"6701", 12000},
      {"8306", 1700},   {"9020", 2900},   {"9432", 155},    {"9501", 800},   {"8742", 350},
      {"8747", 900},
  };
  return levels;
}

int Decimals(const std::string& picture) {
  const std::size_t dot = picture.find('.');
  if (dot == std::string::npos) return 0;
  int n = 0;
  for (std::size_t i = dot + 1; i < picture.size() && (picture[i] == '#' || picture[i] == '0'); ++i) ++n;
  return n;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

struct Product {
  std::string code;
  char kind = '0';
  std::string input;  // the master's input template
  bool volume = false, interest = false, breakdown = false;
  // OHLC products put open, high, low and close into the slots of those names; the
  // others (前１ .. 後３) get a path of prices from open to close, one per session.
  bool ohlc = true;
  std::array<int, 7> column{};  // price slot of session column 1 .. 6
  std::array<int, 5> ohlcSlot{};  // slot of 始値, 高値, 安値, 終値 (index 1 .. 4)
  double level = 0;
  double volumeLevel = 0;
  std::string underlying;  // for an option series: the futures it is written on
  bool call = false;
};

// One day of one contract month.
struct Day {
  std::array<float, 7> price{};
  double volume = 0, interest = 0;
};

// The value and flag rows of a day: the six prices, each flagged where there is one, and
// volume and open interest where they are kept.
void DayRow(const std::array<float, 7>& price, bool withVolume, double volume, bool withInterest,
            double interest, PriceValues& v, PriceFlags& f) {
  v = PriceValues{};
  f = PriceFlags{};
  for (std::size_t i = 1; i <= 6; ++i) {
    v[i] = price[i];
    f[i] = price[i] > 0 ? 1 : 0;
  }
  if (withVolume) {
    v[7] = static_cast<float>(volume);
    f[7] = 8;
  }
  if (withInterest) {
    v[8] = static_cast<float>(interest);
    f[8] = 8;
  }
}

class Walk {
 public:
  Walk(const std::string& code, double level, int to) : level_(level), origin_(DateToSerial(kOrigin)) {
    const std::uint64_t seed = Hash(code);
    const int last = std::max(DateToSerial(to), origin_);
    logs_.reserve(static_cast<std::size_t>(last - origin_ + 1));
    double x = std::log(level);
    const double home = x;
    for (int s = origin_; s <= last; ++s) {
      const int date = SerialToDate(s);
      if (Trading(date) && s != origin_)
        x += 0.02 * (home - x) + kSigma * Normal(Key(seed, kWalk, static_cast<std::uint64_t>(date)));
      logs_.push_back(x);
    }
  }
  static constexpr double kSigma = 0.012;
  // The spot level on a day (a closed day keeps the day before's).
  double at(int date) const {
    const int i = std::clamp(DateToSerial(date) - origin_, 0, static_cast<int>(logs_.size()) - 1);
    return std::exp(logs_[static_cast<std::size_t>(i)]);
  }
  // The futures price of contract month `month` (yyyymm00): spot with a carry to the
  // month and a small basis of its own.
  double futures(std::uint64_t seed, std::int32_t month, int date) const {
    const double years = (DateToSerial(month + 15) - DateToSerial(date)) / 365.0;
    return at(date) * (1.0 + 0.03 * std::max(years, 0.0)) *
           (1.0 + 0.004 * Normal(Key(seed, kBasis, static_cast<std::uint64_t>(month))));
  }

 private:
  double level_;
  int origin_;
  std::vector<double> logs_;
};

double Tick(double value, int decimals) {
  const double unit = std::pow(10.0, -decimals);
  return std::max(unit, std::round(value / unit) * unit);
}

int PreviousTrading(int date) {
  do date = AddDays(date, -1);
  while (!Trading(date));
  return date;
}

// The prices of one day from the price at the close of the day before and today's.
void Prices(const Product& p, std::uint64_t k, double before, double close, int decimals, Day& day) {
  const double s = Walk::kSigma;
  const double open = before * (1.0 + 0.25 * s * Normal(Key(k, kOpen)));
  close *= 1.0 + 0.15 * s * Normal(Key(k, kClose));
  const double high = std::max(open, close) * (1.0 + 0.5 * s * std::fabs(Normal(Key(k, kHigh))));
  const double low = std::min(open, close) * (1.0 - 0.5 * s * std::fabs(Normal(Key(k, kLow))));
  if (p.ohlc) {
    const std::array<double, 5> v{0, open, high, low, close};
    for (int i = 1; i <= 4; ++i)
      if (p.ohlcSlot[static_cast<std::size_t>(i)] >= 1)
        day.price[static_cast<std::size_t>(p.ohlcSlot[static_cast<std::size_t>(i)])] =
            static_cast<float>(Tick(v[static_cast<std::size_t>(i)], decimals));
    return;
  }
  int n = 0;
  for (int c = 1; c <= 6; ++c) n += p.column[static_cast<std::size_t>(c)] >= 1;
  int j = 0;
  for (int c = 1; c <= 6; ++c) {
    const int slot = p.column[static_cast<std::size_t>(c)];
    if (slot < 1) continue;
    const double t = n > 1 ? static_cast<double>(j) / (n - 1) : 1.0;
    double v = open + (close - open) * t;
    if (j > 0 && j < n - 1) v *= 1.0 + 0.3 * s * Normal(Key(k, kPath, static_cast<std::uint64_t>(j)));
    day.price[static_cast<std::size_t>(slot)] = static_cast<float>(Tick(v, decimals));
    ++j;
  }
}

struct Writer {
  PriceWriter file;
  Summary& summary;
  void put(const std::string& code, int date, std::int32_t month, std::int32_t top, const std::string& input,
           int index, PriceValues& v, const PriceFlags& f, float strike = 0) {
    TukiArrays months;
    months.TukiMonth = {0, month};
    months.TukiTop = {0, top};
    months.TukiInput = {input, input};
    const PriceWriteStatus status = PriceWrite(file, code, date, 0, months, index, v, f, strike, strike > 0 ? 1 : 0);
    if (status == PriceWriteStatus::Written) {
      ++summary.records;
    } else if (status >= PriceWriteStatus::BadArgument) {
      ++summary.failures;
      summary.lastFailure = static_cast<int>(status);
    }
  }
};

std::vector<DateRec> MonthsOf(const std::string& code) {
  std::vector<DateRec> all, months;
  DateLoad(code, all);
  for (const DateRec& d : all)
    if (!d.free() && d.top > 0 && d.end >= d.top) months.push_back(d);
  std::sort(months.begin(), months.end(), [](const DateRec& a, const DateRec& b) { return a.month < b.month; });
  return months;
}

bool ReadProduct(int record, Product& p) {
  std::string rec;
  if (Codes().CodeFile.read(record, rec) != IoStatus::Ok) return false;
  p.code = field::getText(rec, coderec::Code, 4);
  if (!IsPlainCode(p.code) || IsCorpGroup(p.code) == "1") return false;
  p.kind = rec[coderec::Kind];
  p.input = Trim(field::getText(rec, coderec::Input, 8));
  const std::string yes = "あり"_sj;
  p.volume = field::getText(rec, coderec::Volume, coderec::FlagLen).compare(0, yes.size(), yes) == 0;
  p.interest = field::getText(rec, coderec::OpenInterest, coderec::FlagLen).compare(0, yes.size(), yes) == 0;
  p.breakdown = p.kind == '1' || p.kind == '2';
  std::array<std::string, 7> names;
  bool highLow = false;
  for (int c = 1; c <= 6; ++c) {
    names[static_cast<std::size_t>(c)] = field::getText(rec, coderec::Sessions + 4 * static_cast<std::size_t>(c - 1), 4);
    p.column[static_cast<std::size_t>(c)] = SessionSlot(names[static_cast<std::size_t>(c)]);
    highLow = highLow || names[static_cast<std::size_t>(c)] == "高値"_sj || names[static_cast<std::size_t>(c)] == "安値"_sj;
  }
  p.ohlc = highLow;
  const std::array<std::string, 5> ohlc{"", "始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj};
  for (int i = 1; i <= 4; ++i)
    for (int c = 1; c <= 6; ++c)
      if (names[static_cast<std::size_t>(c)] == ohlc[static_cast<std::size_t>(i)])
        p.ohlcSlot[static_cast<std::size_t>(i)] = p.column[static_cast<std::size_t>(c)];

  const std::uint64_t seed = Hash(p.code);
  const auto level = Levels().find(p.code);
  if (level != Levels().end()) {
    p.level = level->second;
  } else {
    const std::size_t dot = p.input.find('.');
    const int places = static_cast<int>(dot == std::string::npos ? p.input.size() : dot);
    p.level = std::pow(10.0, std::max(places - 2, 0)) * (2.0 + 6.0 * Uniform(seed));
  }
  const bool stock = IsStockCode(p.code);
  p.volumeLevel = stock ? 2e5 + 4e6 * Uniform(seed ^ 1) : 1500.0 + 15000.0 * Uniform(seed ^ 1);

  const std::string pair = field::getText(rec, coderec::PutCall, coderec::PutCallLen);
  if (rec[coderec::Trade] == '2') {
    const std::string puts = Trim(pair.substr(0, 4)), calls = Trim(pair.substr(4, 4));
    p.call = !calls.empty();
    p.underlying = p.call ? calls : puts;
  }
  return true;
}

// The cost row in force gives a month its input template and, for an option series,
// its strike step.
struct MonthTerms {
  std::string input;
  float strikeStep = 0;
};

MonthTerms TermsOf(const Product& p, const std::vector<CostRec>& rows, std::int32_t month) {
  MonthTerms t{p.input, 0};
  const int r = CostInForce(rows, month);
  if (r >= 1) {
    const CostRec& row = rows[static_cast<std::size_t>(r - 1)];
    if (!Trim(row.input).empty()) t.input = Trim(row.input);
    t.strikeStep = row.strikeStep;
  }
  return t;
}

struct Totals {
  std::int32_t farMonth = 0;
  std::array<float, 7> price{};
  double volume = 0, interest = 0;
};

// Futures: every contract month of DATE.DBF, then the year totals.
void WriteFutures(const Product& p, const Walk& walk, const Options& o, Writer& w) {
  const std::uint64_t seed = Hash(p.code);
  std::vector<CostRec> rows;
  CostLoad(p.code, rows);
  std::map<int, Totals> totals;
  for (const DateRec& m : MonthsOf(p.code)) {
    const MonthTerms terms = TermsOf(p, rows, m.month);
    const int decimals = Decimals(terms.input);
    const int first = std::max(m.top, o.from), last = std::min(m.end, o.to);
    const double life = std::max(1, DateToSerial(m.end) - DateToSerial(m.top));
    for (int date = first; date <= last; date = AddDays(date, 1)) {
      if (!Trading(date)) continue;
      const std::uint64_t k = Key(seed, static_cast<std::uint64_t>(m.month), static_cast<std::uint64_t>(date));
      Day day;
      Prices(p, k, walk.futures(seed, m.month, PreviousTrading(date)), walk.futures(seed, m.month, date), decimals, day);
      // Domestic traders favour the farthest month, overseas the nearest.
      const double monthsLeft = (DateToSerial(m.end) - DateToSerial(date)) / 30.4;
      const double weight = p.breakdown ? 0.15 + 0.85 * std::min(monthsLeft / 12.0, 1.0)
                                        : std::exp(-monthsLeft / 4.0);
      const double age = (DateToSerial(date) - DateToSerial(m.top)) / life;
      day.volume = std::round(p.volumeLevel * weight * (0.5 + Uniform(Key(k, kVolume))));
      day.interest = std::round(p.volumeLevel * 4.0 * (0.1 + std::sin(3.14159 * std::clamp(age, 0.0, 1.0))) *
                                (0.9 + 0.2 * Uniform(Key(k, kInterest))));

      PriceValues v;
      PriceFlags f;
      DayRow(day.price, p.volume, day.volume, p.interest, day.interest, v, f);
      if (p.breakdown) {
        const double tenbai = std::round(day.volume * (0.35 + 0.2 * Uniform(Key(k, kTenbai))));
        const double kaimodoshi = std::round(day.volume * (0.35 + 0.2 * Uniform(Key(k, kKaimodoshi))));
        v[9] = static_cast<float>(day.volume - tenbai);
        v[10] = static_cast<float>(tenbai);
        v[11] = static_cast<float>(day.volume - kaimodoshi);
        v[12] = static_cast<float>(kaimodoshi);
        v[13] = static_cast<float>(std::round(day.volume * (0.08 + 0.1 * Uniform(Key(k, kJikoUri)))));
        v[14] = static_cast<float>(std::round(day.volume * (0.08 + 0.1 * Uniform(Key(k, kJikoKai)))));
        v[16] = static_cast<float>(std::round(day.interest * (0.05 + 0.1 * Uniform(Key(k, kKatadate)))));
        for (int i : {9, 10, 11, 12, 13, 14, 16}) f[static_cast<std::size_t>(i)] = 8;
      }
      w.put(p.code, date, m.month, m.top, terms.input, 1, v, f);

      Totals& t = totals[date];
      t.volume += day.volume;
      t.interest += day.interest;
      if (m.month > t.farMonth) {
        t.farMonth = m.month;
        t.price = day.price;
      }
    }
  }

  // The year totals hold the farthest month's prices and the sums of all months.
  for (const auto& [date, t] : totals) {
    PriceValues v;
    PriceFlags f;
    DayRow(t.price, p.volume, t.volume, p.interest, t.interest, v, f);
    if (p.breakdown) {
      const std::uint64_t k = Key(seed, kShops, static_cast<std::uint64_t>(date));
      v[17] = static_cast<float>(18 + std::floor(20 * Uniform(k)));
      v[18] = static_cast<float>(18 + std::floor(20 * Uniform(k ^ 1)));
      f[17] = f[18] = 8;
    }
    w.put(p.code, date, 0, 0, p.input, 0, v, f);
  }
}

// An option series: seven strikes around the underlying's price when each month lists.
void WriteOptions(const Product& p, const Walk& under, const Options& o, Writer& w) {
  const std::uint64_t seed = Hash(p.code);
  const std::uint64_t underSeed = Hash(p.underlying);
  std::vector<CostRec> rows;
  CostLoad(p.code, rows);
  for (const DateRec& m : MonthsOf(p.code)) {
    const MonthTerms terms = TermsOf(p, rows, m.month);
    const int decimals = Decimals(terms.input);
    const double atListing = under.futures(underSeed, m.month, m.top);
    double step = terms.strikeStep;
    if (step <= 0) step = std::max(1.0, std::round(atListing * 0.02));
    const double centre = std::round(atListing / step) * step;
    const int first = std::max(m.top, o.from), last = std::min(m.end, o.to);
    for (int j = -3; j <= 3; ++j) {
      const double strike = centre + j * step;
      if (strike <= 0) continue;
      for (int date = first; date <= last; date = AddDays(date, 1)) {
        if (!Trading(date)) continue;
        const double years = std::max((DateToSerial(m.end) - DateToSerial(date)) / 365.0, 1.0 / 250.0);
        const auto premium = [&](int day) {
          const double f = under.futures(underSeed, m.month, day);
          const double s = 0.22 * std::sqrt(years);
          const double d = std::log(f / strike) / s;
          const double intrinsic = p.call ? std::max(0.0, f - strike) : std::max(0.0, strike - f);
          return intrinsic + f * s * 0.4 * std::exp(-0.5 * d * d);
        };
        const std::uint64_t k = Key(seed, static_cast<std::uint64_t>(m.month),
                                    static_cast<std::uint64_t>(date), static_cast<std::uint64_t>(strike * 1000));
        Day day;
        Prices(p, k, premium(PreviousTrading(date)), premium(date), decimals, day);
        const double nearness = std::exp(-std::fabs(j) * 0.6);
        PriceValues v;
        PriceFlags f;
        DayRow(day.price, p.volume,
               std::round(p.volumeLevel * 0.05 * nearness * (0.5 + Uniform(Key(k, kVolume)))), p.interest,
               std::round(p.volumeLevel * 0.3 * nearness * (0.9 + 0.2 * Uniform(Key(k, kInterest)))), v, f);
        w.put(p.code, date, m.month, m.top, terms.input, 1, v, f, static_cast<float>(strike));
      }
    }
  }
}

// Stocks, indices and exchange rates: one file per calendar year.
void WriteYears(const Product& p, const Walk& walk, const Options& o, Writer& w) {
  const std::uint64_t seed = Hash(p.code);
  const int decimals = Decimals(p.input);
  for (int date = o.from; date <= o.to; date = AddDays(date, 1)) {
    if (!Trading(date)) continue;
    const std::uint64_t k = Key(seed, 0, static_cast<std::uint64_t>(date));
    Day day;
    Prices(p, k, walk.at(PreviousTrading(date)), walk.at(date), decimals, day);
    PriceValues v;
    PriceFlags f;
    DayRow(day.price, p.volume, std::round(p.volumeLevel * (0.4 + 1.2 * Uniform(Key(k, kVolume))) / 100) * 100,
           false, 0, v, f);
    const int y = DateYear(date);
    w.put(p.code, date, y * 10000 + 1200, y * 10000 + 101, p.input, 1, v, f);
  }
}

}  // namespace

int LastListedDay() {
  int last = 0;
  const CodeTable& t = Codes();
  for (int r = 1; r <= t.CodeCount; ++r) {
    Product p;
    if (!ReadProduct(r, p)) continue;
    if (p.kind == '1' || p.kind == '2' || p.kind == '3' || p.kind == 'A')
      for (const DateRec& m : MonthsOf(p.code)) last = std::max(last, m.end);
  }
  return last;
}

Summary Generate(const Options& o) {
  Summary summary;
  const CodeTable& t = Codes();
  if (o.to < o.from) return summary;
  for (int r = 1; r <= t.CodeCount; ++r) {
    Product p;
    if (!ReadProduct(r, p)) continue;
    if (!o.codes.empty() && std::find(o.codes.begin(), o.codes.end(), p.code) == o.codes.end()) continue;
    const bool futures = p.kind == '1' || p.kind == '2' || p.kind == '3' || p.kind == 'A';
    const bool years = p.kind >= '4' && p.kind <= '7';
    if (!futures && !years) continue;

    DataDirMake(p.code);
    Writer w{PriceWriter{}, summary};
    const std::int64_t before = summary.records;
    if (futures && !p.underlying.empty()) {
      const auto level = Levels().find(p.underlying);
      const Walk under(p.underlying, level != Levels().end() ? level->second : p.level, o.to);
      WriteOptions(p, under, o, w);
    } else if (futures) {
      WriteFutures(p, Walk(p.code, p.level, o.to), o, w);
    } else {
      WriteYears(p, Walk(p.code, p.level, o.to), o, w);
    }
    w.file.close();
    if (summary.records > before) ++summary.products;
  }
  return summary;
}

}  // namespace zano::sample
