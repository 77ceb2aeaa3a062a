#include "SampleStore.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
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
                           kKaimodoshi, kJikoUri, kJikoKai, kKatadate, kShops, kBasis, kSpread, kJitter };

// ---- The calendar --------------------------------------------------------------------------

int AddDays(int date, int n) { return SerialToDate(DateToSerial(date) + n); }
int WeekdayOf(int date) { return WeekDay(DateYear(date), DateMonth(date), DateDay(date)); }

// The day of the month of its n-th Monday, where the holiday law puts the holidays it
// moved to Mondays.
int NthMonday(int year, int month, int n) { return 1 + (8 - WeekDay(year, month, 1)) % 7 + 7 * (n - 1); }

// The equinox days by the approximation the almanacs use, right from 1980 to 2099; the
// days the cabinet announces a year ahead have matched it.
int VernalEquinox(int year) { return static_cast<int>(20.8431 + 0.242194 * (year - 1980)) - (year - 1980) / 4; }
int AutumnalEquinox(int year) { return static_cast<int>(23.2488 + 0.242194 * (year - 1980)) - (year - 1980) / 4; }

// A day the holiday law names (国民の祝日), without the rest days it brings along.
bool NationalHoliday(int date) {
  const int y = DateYear(date), m = DateMonth(date), d = DateDay(date);
  switch (m) {
    case 1: return d == 1 || d == NthMonday(y, 1, 2);                 // 元日, 成人の日
    case 2: return d == 11 || (d == 23 && y >= 2020);                 // 建国記念の日, 天皇誕生日
    case 3: return d == VernalEquinox(y);                             // 春分の日
    case 4: return d == 29;                                           // 昭和の日
    case 5: return d >= 3 && d <= 5;                                  // 憲法記念日, みどりの日, こどもの日
    case 7: return d == NthMonday(y, 7, 3);                           // 海の日
    case 8: return d == 11 && y >= 2016;                              // 山の日
    case 9: return d == NthMonday(y, 9, 3) || d == AutumnalEquinox(y);  // 敬老の日, 秋分の日
    case 10: return d == NthMonday(y, 10, 2);                         // スポーツの日
    case 11: return d == 3 || d == 23;                                // 文化の日, 勤労感謝の日
    case 12: return d == 23 && y <= 2018;                             // 天皇誕生日 of the Heisei era
    default: return false;
  }
}

bool OpenDay(int date) {
  const int w = WeekdayOf(date);
  return w >= 1 && w <= 5 && !IsMarketHoliday(date);
}

// The trading days from just before the origin to just after the last day generated,
// looked up by day serial: the writers ask about every day of every contract month.
class Days {
 public:
  explicit Days(int last) : first_(DateToSerial(kOrigin) - 14) {
    const int end = std::max(DateToSerial(last), first_) + 14;
    open_.reserve(static_cast<std::size_t>(end - first_ + 1));
    for (int s = first_; s <= end; ++s) open_.push_back(OpenDay(SerialToDate(s)) ? 1 : 0);
  }
  bool open(int date) const {
    const int i = DateToSerial(date) - first_;
    return i >= 0 && i < static_cast<int>(open_.size()) ? open_[static_cast<std::size_t>(i)] != 0 : OpenDay(date);
  }
  // The trading day before `date`.
  int before(int date) const {
    do date = AddDays(date, -1);
    while (!open(date));
    return date;
  }

 private:
  int first_;
  std::vector<char> open_;
};

// ---- What moves with what ------------------------------------------------------------------

// What a product trades, for how far its price moves in a day.
enum class Group { Currency, StockIndex, Stock, Energy, PreciousMetal, BaseMetal, Farm };

// The standard move of the log price in a day.
constexpr struct {
  Group group;
  double sigma;
} kVolatility[] = {
    {Group::Currency, 0.005},   {Group::StockIndex, 0.012},    {Group::Stock, 0.018},
    {Group::Energy, 0.020},     {Group::PreciousMetal, 0.013}, {Group::BaseMetal, 0.015},
    {Group::Farm, 0.015},
};

double Volatility(Group g) {
  for (const auto& v : kVolatility)
    if (v.group == g) return v.sigma;
  return 0.015;
}

// The walks behind the products, each from its level on the origin day in its own quote.
// Their names are never product codes.
struct SeriesDef {
  const char* name;
  Group group;
  double level;
};
constexpr SeriesDef kSeries[] = {
    {"USD/JPY", Group::Currency, 133},          // yen per dollar
    {"NY gold", Group::PreciousMetal, 1750},    // $ per troy ounce
    {"NY silver", Group::PreciousMetal, 23.5},  // $ per troy ounce
    {"WTI crude", Group::Energy, 78},           // $ per barrel
    {"CBOT corn", Group::Farm, 450},            // cents per bushel
    {"CBOT soybeans", Group::Farm, 1200},       // cents per bushel
    {"NY sugar", Group::Farm, 20},              // raw sugar, cents per pound
    {"SGX rubber", Group::Farm, 170},           // TSR20, cents per kilogram
    {"Nikkei 225", Group::StockIndex, 38000},   // the Nikkei average
};

constexpr double kGramsPerTroyOunce = 31.1035;
constexpr double kBarrelsPerKilolitre = 6.28981;
constexpr double kCornBushelsPerTonne = 39.3679;  // 25.4012 kg a bushel
constexpr double kSoyBushelsPerTonne = 36.7437;   // 27.2155 kg a bushel
constexpr double kPoundsPerTonne = 2204.62;

// How each shipped product is made. One of its own (no `follows`) walks from `level`.
// Any other follows a series or another product: its price is that one's, times the
// yen rate where `yen` is set, converted by `units` from that quote to its own and by
// `premium` for its grade and place of delivery (the freight to Japan, about $50 a
// tonne, for grains and sugar), and it strays from that by a walk of its own that
// keeps within about `spread` of the log price. One that follows without spread, rate
// or conversion is the same contract in another size or place: it shares its leader's
// day and contract-month basis, only its close jitters on its own.
struct ProductDef {
  const char* code;
  Group group;
  double level;
  const char* follows;
  bool yen;
  double units;
  double premium;
  double spread;
};
constexpr ProductDef kProducts[] = {
  // code  group                 level  follows          yen    units                        prem. spread
  // Tokyo's precious metals are New York's at the yen rate, per gram (silver per 10 g).
  {"GM61", Group::PreciousMetal, 0,     "NY gold",       false, 1,                           1,    0},
  {"PP11", Group::PreciousMetal, 0,     "NY gold",       true,  1 / kGramsPerTroyOunce,      1,    0.003},
  {"GM63", Group::PreciousMetal, 0,     "NY silver",     false, 1,                           1,    0},
  {"PP12", Group::PreciousMetal, 0,     "NY silver",     true,  10 / kGramsPerTroyOunce,     1,    0.004},
  {"PP13", Group::PreciousMetal, 4600,  nullptr,         false, 1,                           1,    0},
  {"PP14", Group::PreciousMetal, 5200,  nullptr,         false, 1,                           1,    0},
  {"PP15", Group::BaseMetal,     350,   nullptr,         false, 1,                           1,    0},
  // Tokyo crude (Dubai, yen per kl) is New York's (WTI, $ per barrel) at the yen rate;
  // the oil products are Tokyo crude and their margin over it.
  {"GM90", Group::Energy,        0,     "WTI crude",     false, 1,                           1,    0},
  {"OA07", Group::Energy,        0,     "WTI crude",     true,  kBarrelsPerKilolitre,        1,    0.015},
  {"OA01", Group::Energy,        0,     "OA07",          false, 1,                           1.15, 0.03},
  {"OA02", Group::Energy,        0,     "OA07",          false, 1,                           1.08, 0.03},
  {"OA08", Group::Energy,        0,     "OA07",          false, 1,                           1.05, 0.03},
  // Tokyo rubber (RSS3, yen per kg) is Singapore's (TSR20, cents per kg) at the yen rate.
  {"FR88", Group::Farm,          0,     "SGX rubber",    false, 1,                           1,    0},
  {"FR11", Group::Farm,          0,     "SGX rubber",    true,  0.01,                        1.18, 0.02},
  // Tokyo's grains and sugar (yen per tonne) are Chicago's and New York's at the yen
  // rate, non-GMO soybeans at a premium over the others; Kansai trades Tokyo's azuki
  // and corn.
  {"GR01", Group::Farm,          21000, nullptr,         false, 1,                           1,    0},
  {"GR04", Group::Farm,          0,     "GR01",          false, 1,                           0.98, 0.01},
  {"GR66", Group::Farm,          0,     "CBOT soybeans", false, 1,                           1,    0},
  {"GR02", Group::Farm,          0,     "CBOT soybeans", true,  kSoyBushelsPerTonne / 100,   1.11, 0.015},
  {"GB51", Group::Farm,          0,     "GR02",          false, 1,                           1.12, 0.02},
  {"GR08", Group::Farm,          6100,  nullptr,         false, 1,                           1,    0},
  {"GR63", Group::Farm,          0,     "CBOT corn",     false, 1,                           1,    0},
  {"GR03", Group::Farm,          0,     "CBOT corn",     true,  kCornBushelsPerTonne / 100,  1.28, 0.015},
  {"GR12", Group::Farm,          0,     "GR03",          false, 1,                           1,    0.01},
  {"FR61", Group::Farm,          0,     "NY sugar",      false, 1,                           1,    0},
  {"FR02", Group::Farm,          0,     "NY sugar",      true,  kPoundsPerTonne / 100,       1.1,  0.015},
  {"FR21", Group::Farm,          40000, nullptr,         false, 1,                           1,    0},
  {"FR22", Group::Farm,          30000, nullptr,         false, 1,                           1,    0},
  {"TX12", Group::Farm,          6000,  nullptr,         false, 1,                           1,    0},
  // The Nikkei futures, the mini and the average itself are one series.
  {"SI01", Group::StockIndex,    0,     "Nikkei 225",    false, 1,                           1,    0},
  {"SI10", Group::StockIndex,    0,     "Nikkei 225",    false, 1,                           1,    0},
  {"SI15", Group::StockIndex,    0,     "Nikkei 225",    false, 1,                           1,    0},
  {"SI14", Group::StockIndex,    2700,  nullptr,         false, 1,                           1,    0},
  {"SI61", Group::StockIndex,    40000, nullptr,         false, 1,                           1,    0},
  // One currency pair is one rate in Tokyo and New York.
  {"XX02", Group::Currency,      0,     "USD/JPY",       false, 1,                           1,    0},
  {"XX62", Group::Currency,      0,     "USD/JPY",       false, 1,                           1,    0},
  // Stocks.
  {"2914", Group::Stock,         4000,  nullptr,         false, 1,                           1,    0},
  {"5401", Group::Stock,         3300,  nullptr,         false, 1,                           1,    0},
  {"5713", Group::Stock,         4500,  nullptr,         false, 1,                           1,    0},
  {"6501", Group::Stock,         3500,  nullptr,         false, 1,                           1,    0},
  {"6701", Group::Stock,         12000, nullptr,         false, 1,                           1,    0},
  {"8306", Group::Stock,         1700,  nullptr,         false, 1,                           1,    0},
  {"9020", Group::Stock,         2900,  nullptr,         false, 1,                           1,    0},
  {"9432", Group::Stock,         155,   nullptr,         false, 1,                           1,    0},
  {"9501", Group::Stock,         800,   nullptr,         false, 1,                           1,    0},
  {"8742", Group::Stock,         350,   nullptr,         false, 1,                           1,    0},
  {"8747", Group::Stock,         900,   nullptr,         false, 1,                           1,    0},
};

// The volatility (a year) option premiums are priced with; other option series take
// their underlying's daily volatility.
constexpr struct {
  const char* code;
  double vol;
} kOptionVolatility[] = {{"TA11", 0.18}, {"TA12", 0.18}, {"TB41", 0.20}, {"TB42", 0.20}};

const SeriesDef* FindSeries(std::string_view name) {
  for (const SeriesDef& s : kSeries)
    if (name == s.name) return &s;
  return nullptr;
}

const ProductDef* FindProduct(std::string_view code) {
  for (const ProductDef& p : kProducts)
    if (code == p.code) return &p;
  return nullptr;
}

bool SameContract(const ProductDef& d) {
  return d.follows && !d.yen && d.units == 1 && d.premium == 1 && d.spread == 0;
}

// The name whose draws a product's day and basis come from.
std::string MarketOf(const std::string& code) {
  const ProductDef* d = FindProduct(code);
  return d && SameContract(*d) ? MarketOf(d->follows) : code;
}

// A product the tables do not know moves like the others of its kind.
Group KindGroup(char kind, const std::string& code) {
  if (kind == '6' || kind == '7') return Group::Currency;
  if (kind == '5' || kind == 'A') return Group::StockIndex;
  if (kind == '4') return IsStockCode(code) ? Group::Stock : Group::StockIndex;
  return Group::Farm;
}

// ---- Products --------------------------------------------------------------------------------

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
  int record = 0;  // in the commodity master
  char kind = '0';
  std::string input;  // the master's input template
  bool volume = false, interest = false, breakdown = false;
  // OHLC products put open, high, low and close into the slots of those names; the
  // others (前１ .. 後３) get a path of prices from open to close, one per session.
  bool ohlc = true;
  std::array<int, 7> column{};  // price slot of session column 1 .. 6
  std::array<int, 5> ohlcSlot{};  // slot of 始値, 高値, 安値, 終値 (index 1 .. 4)
  double level = 0;  // where a walk of its own starts
  double sigma = 0.015;  // its daily volatility
  std::uint64_t seed = 0;    // the product's own draws
  std::uint64_t market = 0;  // the draws of its day and basis (MarketOf)
  double volumeLevel = 0;
  std::string underlying;  // for an option series: the futures it is written on
  bool call = false;
};

// Where a product with no level in the tables starts: a figure that fills its price
// template but its first two places.
double TemplateLevel(const std::string& code, const std::string& input) {
  const std::size_t dot = input.find('.');
  const int places = static_cast<int>(dot == std::string::npos ? input.size() : dot);
  return std::pow(10.0, std::max(places - 2, 0)) * (2.0 + 6.0 * Uniform(Hash(code)));
}

void Describe(Product& p) {
  const ProductDef* d = FindProduct(p.code);
  p.sigma = Volatility(d ? d->group : KindGroup(p.kind, p.code));
  p.level = d && d->level > 0 ? d->level : TemplateLevel(p.code, p.input);
  p.seed = Hash(p.code);
  p.market = Hash(MarketOf(p.code));
}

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

// ---- The market ---------------------------------------------------------------------------

// The log prices of the series and products, one entry per calendar day from the origin
// to the last day generated (a closed day keeps the day before's), each made when first
// asked for. Every walk runs from the origin whatever range is written, so a day's
// price never depends on where the range starts.
class Market {
 public:
  explicit Market(int last)
      : days_(last), origin_(DateToSerial(kOrigin)), last_(std::max(DateToSerial(last), origin_)) {}

  const Days& days() const { return days_; }

  double spot(const Product& p, int date) {
    const std::vector<double>& logs = path(p.code, &p);
    const int i = std::clamp(DateToSerial(date) - origin_, 0, static_cast<int>(logs.size()) - 1);
    return std::exp(logs[static_cast<std::size_t>(i)]);
  }

  // The futures price of contract month `month` (yyyymm00): spot with a carry to the
  // month and a basis of the month's own, shared by the same contract elsewhere.
  double futures(const Product& p, std::int32_t month, int date) {
    const double years = (DateToSerial(month + 15) - DateToSerial(date)) / 365.0;
    return spot(p, date) * (1.0 + 0.03 * std::max(years, 0.0)) *
           (1.0 + 0.002 * Normal(Key(p.market, kBasis, static_cast<std::uint64_t>(month))));
  }

 private:
  // The walk of a log price from `start`, pulled back towards it by `pull` of the
  // distance each trading day so the levels stay familiar.
  std::vector<double> walk(std::uint64_t seed, double start, double sigma, double pull) const {
    std::vector<double> logs;
    logs.reserve(static_cast<std::size_t>(last_ - origin_ + 1));
    double x = start;
    for (int s = origin_; s <= last_; ++s) {
      const int date = SerialToDate(s);
      if (s != origin_ && days_.open(date))
        x += pull * (start - x) + sigma * Normal(Key(seed, kWalk, static_cast<std::uint64_t>(date)));
      logs.push_back(x);
    }
    return logs;
  }

  // The path of a series, a product of the tables, or (`own`) a product they do not know.
  const std::vector<double>& path(const std::string& name, const Product* own) {
    const auto known = paths_.find(name);
    if (known != paths_.end()) return known->second;
    std::vector<double> logs;
    const ProductDef* d = FindProduct(name);
    if (const SeriesDef* s = FindSeries(name)) {
      logs = walk(Hash(name), std::log(s->level), Volatility(s->group), 0.02);
    } else if (d && d->follows) {
      logs = path(d->follows, nullptr);
      const double scale = std::log(d->units * d->premium);
      for (double& x : logs) x += scale;
      if (d->yen) {
        const std::vector<double>& rate = path("USD/JPY", nullptr);
        for (std::size_t i = 0; i < logs.size(); ++i) logs[i] += rate[i];
      }
      if (d->spread > 0) {
        // A pull of 0.1 a day, with the steps that keep its spread at `spread`.
        const double pull = 0.1;
        const std::vector<double> stray =
            walk(Key(Hash(name), kSpread), 0.0, d->spread * std::sqrt(pull * (2.0 - pull)), pull);
        for (std::size_t i = 0; i < logs.size(); ++i) logs[i] += stray[i];
      }
    } else {
      const double level = d ? d->level : own ? own->level : 1.0;
      const double sigma = d ? Volatility(d->group) : own ? own->sigma : 0.015;
      logs = walk(Hash(name), std::log(level), sigma, 0.02);
    }
    return paths_.emplace(name, std::move(logs)).first->second;
  }

  Days days_;
  int origin_, last_;
  std::map<std::string, std::vector<double>> paths_;
};

// ---- A day's figures -------------------------------------------------------------------------

struct Ohlc {
  double open = 0, high = 0, low = 0, close = 0;
};

// A day of a contract around its fair prices at the close before and today: the draws
// `k` are the contract's market's, so the same contract traded elsewhere has the same
// day; only the close jitters by the product's own draw `own`.
Ohlc DayOf(double before, double fair, double sigma, std::uint64_t k, std::uint64_t own) {
  Ohlc d;
  d.open = before * (1.0 + 0.25 * sigma * Normal(Key(k, kOpen)));
  d.close = fair * (1.0 + 0.15 * sigma * Normal(Key(k, kClose))) * (1.0 + 0.0002 * Normal(Key(own, kJitter)));
  d.high = std::max(d.open, d.close) * (1.0 + 0.5 * sigma * std::fabs(Normal(Key(k, kHigh))));
  d.low = std::min(d.open, d.close) * (1.0 - 0.5 * sigma * std::fabs(Normal(Key(k, kLow))));
  return d;
}

double Unit(int decimals) { return std::pow(10.0, -decimals); }

double Tick(double value, int decimals) {
  const double unit = Unit(decimals);
  return std::max(unit, std::round(value / unit) * unit);
}

// Puts a day into the product's price slots, rounded to its tick. Products priced by
// session get a path from open to close, each price between them off the line by up
// to `pathNoise`.
void Place(const Product& p, const Ohlc& d, int decimals, std::uint64_t k, double pathNoise, Day& day) {
  if (p.ohlc) {
    const std::array<double, 5> v{0, d.open, d.high, d.low, d.close};
    for (std::size_t i = 1; i <= 4; ++i)
      if (p.ohlcSlot[i] >= 1)
        day.price[static_cast<std::size_t>(p.ohlcSlot[i])] = static_cast<float>(Tick(v[i], decimals));
    return;
  }
  int n = 0;
  for (std::size_t c = 1; c <= 6; ++c) n += p.column[c] >= 1;
  int j = 0;
  for (std::size_t c = 1; c <= 6; ++c) {
    const int slot = p.column[c];
    if (slot < 1) continue;
    const double t = n > 1 ? static_cast<double>(j) / (n - 1) : 1.0;
    double v = d.open + (d.close - d.open) * t;
    if (j > 0 && j < n - 1) v *= 1.0 + pathNoise * Normal(Key(k, kPath, static_cast<std::uint64_t>(j)));
    day.price[static_cast<std::size_t>(slot)] = static_cast<float>(Tick(v, decimals));
    ++j;
  }
}

// ---- Writing ---------------------------------------------------------------------------------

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
  p.record = record;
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

  Describe(p);
  const bool stock = IsStockCode(p.code);
  p.volumeLevel = stock ? 2e5 + 4e6 * Uniform(p.seed ^ 1) : 1500.0 + 15000.0 * Uniform(p.seed ^ 1);

  const std::string pair = field::getText(rec, coderec::PutCall, coderec::PutCallLen);
  if (rec[coderec::Trade] == '2') {
    const std::string puts = Trim(pair.substr(0, 4)), calls = Trim(pair.substr(4, 4));
    p.call = !calls.empty();
    p.underlying = p.call ? calls : puts;
  }
  return true;
}

// The futures an option series is written on: its record in the master, or, when the
// master lacks it, a product of that code at the option's level.
Product UnderlyingOf(const Product& option) {
  Product u;
  const int record = CodeIndex(option.underlying);
  if (record >= 1 && ReadProduct(record, u)) return u;
  u.code = option.underlying;
  u.kind = option.kind;
  u.input = option.input;
  Describe(u);
  if (!FindProduct(u.code)) u.level = option.level;
  return u;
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

// A day of a futures contract month, before rounding.
Ohlc FuturesDay(const Product& p, Market& market, std::int32_t month, int date) {
  const auto m = static_cast<std::uint64_t>(month), d = static_cast<std::uint64_t>(date);
  return DayOf(market.futures(p, month, market.days().before(date)), market.futures(p, month, date), p.sigma,
               Key(p.market, m, d), Key(p.seed, m, d));
}

// The year totals of a product whose contract months are stored: each day the record
// the chart loader makes of the months it lists for the day (YearTotalsRec), from their
// records as stored, with the firm counts an importer of the day's totals supplies. Each
// year file also reaches the last weekday of its year (or the last day written), empty
// where nothing traded: a load walking back from there reads that slot first, so it
// finds every slot it reads and has nothing to add.
void WriteYearTotals(const Product& p, const Options& o, Writer& w) {
  std::string local, cd;
  const int digits = DataPath(p.code, local, cd);
  std::map<std::int32_t, std::string> files;  // the month files, whole
  const auto record = [&](std::int32_t month, int top, int date, PriceRec& out) {
    auto f = files.find(month);
    if (f == files.end()) {
      RecordFile file;
      std::string bytes;
      if (file.open(nativePath(local + PriceFileName(month, digits)), RecordFile::Mode::Read, pricerec::Length))
        file.readAt(0, static_cast<std::size_t>(file.count()) * pricerec::Length, bytes);
      f = files.emplace(month, std::move(bytes)).first;
    }
    const std::int64_t r = PriceRecordNumber(date, top);
    if (r < 1 || static_cast<std::size_t>(r) * pricerec::Length > f->second.size()) return false;
    out = PriceRecRead(std::string_view(f->second).substr(static_cast<std::size_t>(r - 1) * pricerec::Length,
                                                          pricerec::Length));
    return true;
  };
  const bool farthest = p.kind == '1' || p.kind == '2';
  std::string rec;
  TukiArrays list;
  std::vector<PriceRec> months;
  std::map<int, int> lastWritten;  // by year
  for (int date = o.from; date <= o.to; date = AddDays(date, 1)) {
    const int weekday = WeekdayOf(date);
    if (weekday == 0 || weekday == 6) continue;
    const int n = TukiList(rec, p.record, date, list);
    if (n < 1) continue;
    months.clear();
    bool priced = false;
    for (int i = 1; i <= n; ++i) {
      PriceRec m;
      if (!record(list.TukiMonth[static_cast<std::size_t>(i)], list.TukiTop[static_cast<std::size_t>(i)], date, m))
        break;
      priced = priced || PriceRecHasPrice(m);
      months.push_back(m);
    }
    const int year = DateYear(date);
    const bool lastWeekday = AddDays(date, weekday == 5 ? 3 : 1) > std::min(year * 10000 + 1231, o.to);
    PriceValues v{};
    PriceFlags f{};
    if (static_cast<int>(months.size()) == n && priced) {
      PriceRec held;
      if (p.breakdown) {
        const std::uint64_t k = Key(p.seed, kShops, static_cast<std::uint64_t>(date));
        held.JikoUri = static_cast<std::int32_t>(18 + std::floor(20 * Uniform(k))) * pricerec::ShopUnit;
        held.JikoKai = static_cast<std::int32_t>(18 + std::floor(20 * Uniform(k ^ 1))) * pricerec::ShopUnit;
      }
      const PriceRec y = YearTotalsRec(held, months, farthest);
      for (std::size_t i = 1; i <= 6; ++i) {
        v[i] = y.Price[i];
        f[i] = 1;
      }
      const std::pair<int, std::int32_t> counts[] = {
          {7, y.Dekidaka}, {8, y.Torikumi}, {10, y.Tenbai}, {12, y.Kaimodoshi}, {13, y.JikoUri % pricerec::ShopUnit},
          {14, y.JikoKai % pricerec::ShopUnit}, {16, y.Katadate}, {17, y.JikoUri / pricerec::ShopUnit},
          {18, y.JikoKai / pricerec::ShopUnit}};
      for (const auto& [i, value] : counts) {
        v[static_cast<std::size_t>(i)] = static_cast<float>(value);
        f[static_cast<std::size_t>(i)] = 8;
      }
    } else if (!lastWeekday || lastWritten[year] >= date) {
      continue;
    }
    // An empty slot is written as a record with nothing present.
    w.put(p.code, date, 0, 0, p.input, 0, v, f);
    lastWritten[year] = date;
  }
}

// Futures: every contract month of DATE.DBF, then the year totals.
void WriteFutures(const Product& p, Market& market, const Options& o, Writer& w) {
  std::vector<CostRec> rows;
  CostLoad(p.code, rows);
  for (const DateRec& m : MonthsOf(p.code)) {
    const MonthTerms terms = TermsOf(p, rows, m.month);
    const int decimals = Decimals(terms.input);
    const int first = std::max(m.top, o.from), last = std::min(m.end, o.to);
    const double life = std::max(1, DateToSerial(m.end) - DateToSerial(m.top));
    for (int date = first; date <= last; date = AddDays(date, 1)) {
      if (!market.days().open(date)) continue;
      const std::uint64_t k = Key(p.seed, static_cast<std::uint64_t>(m.month), static_cast<std::uint64_t>(date));
      Day day;
      Place(p, FuturesDay(p, market, m.month, date), decimals,
            Key(p.market, static_cast<std::uint64_t>(m.month), static_cast<std::uint64_t>(date)), 0.3 * p.sigma, day);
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
    }
  }
  // The year totals are made from the month files as stored.
  w.file.close();
  WriteYearTotals(p, o, w);
}

// ---- Options ---------------------------------------------------------------------------------

double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

double Intrinsic(bool call, double f, double strike) { return std::max(0.0, call ? f - strike : strike - f); }

// Black-76: a European option on a futures price. Undiscounted: yen rates have been
// about nothing for the whole span of the walks.
double Black76(bool call, double f, double strike, double vol, double years) {
  const double s = vol * std::sqrt(years);
  if (s <= 0 || f <= 0 || strike <= 0) return Intrinsic(call, f, strike);
  const double d1 = (std::log(f / strike) + 0.5 * s * s) / s, d2 = d1 - s;
  return call ? f * NormalCdf(d1) - strike * NormalCdf(d2) : strike * NormalCdf(-d2) - f * NormalCdf(-d1);
}

// Noise leaves a day's premiums (strikes ascending) out of the order no arbitrage
// allows; this puts them back: at least the intrinsic value, calls falling and puts
// rising with the strike but by no more than the strikes differ, and convex (the lower
// convex hull, which keeps the other three since the intrinsic value is convex too).
void NoArbitrage(std::vector<double>& v, const std::vector<double>& strikes, double f, bool call) {
  const std::size_t n = v.size();
  if (n == 0) return;
  // Walked from the money side, the premium falls.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (!call) std::reverse(order.begin(), order.end());
  const auto at = [&](std::size_t i) -> double& { return v[order[i]]; };
  const auto x = [&](std::size_t i) { return std::fabs(strikes[order[i]] - strikes[order[0]]); };
  for (std::size_t i = 0; i < n; ++i) at(i) = std::max(at(i), Intrinsic(call, f, strikes[order[i]]));
  for (std::size_t i = 1; i < n; ++i) at(i) = std::min(at(i), at(i - 1));
  for (std::size_t i = n - 1; i >= 1; --i) at(i - 1) = std::min(at(i - 1), at(i) + x(i) - x(i - 1));
  std::vector<std::size_t> hull;
  for (std::size_t i = 0; i < n; ++i) {
    while (hull.size() >= 2) {
      const std::size_t a = hull[hull.size() - 2], b = hull.back();
      if ((x(b) - x(a)) * (at(i) - at(a)) - (at(b) - at(a)) * (x(i) - x(a)) > 0) break;
      hull.pop_back();
    }
    hull.push_back(i);
  }
  for (std::size_t h = 1; h < hull.size(); ++h) {
    const std::size_t a = hull[h - 1], b = hull[h];
    for (std::size_t i = a + 1; i < b; ++i) at(i) = at(a) + (at(b) - at(a)) * (x(i) - x(a)) / (x(b) - x(a));
  }
}

double OptionVolatility(const Product& option, const Product& under) {
  for (const auto& v : kOptionVolatility)
    if (option.code == v.code) return v.vol;
  return under.sigma * std::sqrt(245.0);
}

// An option series: seven strikes around the underlying's price when each month lists,
// priced from the underlying futures of the same month.
void WriteOptions(const Product& p, const Product& under, Market& market, const Options& o, Writer& w) {
  const double vol = OptionVolatility(p, under);
  std::vector<CostRec> rows;
  CostLoad(p.code, rows);
  for (const DateRec& m : MonthsOf(p.code)) {
    const MonthTerms terms = TermsOf(p, rows, m.month);
    const int decimals = Decimals(terms.input);
    const double unit = Unit(decimals);
    const double atListing = market.futures(under, m.month, m.top);
    double step = terms.strikeStep;
    if (step <= 0) step = std::max(1.0, std::round(atListing * 0.02));
    const double centre = std::round(atListing / step) * step;
    std::vector<double> strikes;
    for (int j = -3; j <= 3; ++j)
      if (centre + j * step > 0) strikes.push_back(centre + j * step);
    std::vector<int> dates;
    for (int date = std::max(m.top, o.from), last = std::min(m.end, o.to); date <= last; date = AddDays(date, 1))
      if (market.days().open(date)) dates.push_back(date);
    if (strikes.empty() || dates.empty()) continue;

    // Every strike of a day is priced together, so that they can be put in order.
    const std::size_t n = strikes.size();
    std::vector<Day> days(dates.size() * n);
    std::vector<std::uint64_t> keys(n);
    std::array<std::vector<double>, 4> field;  // open, high, low, close by strike
    for (std::size_t di = 0; di < dates.size(); ++di) {
      const int date = dates[di];
      const double years = std::max((DateToSerial(m.end) - DateToSerial(date)) / 365.0, 1.0 / 365.0);
      const Ohlc f = FuturesDay(under, market, m.month, date);
      // A call is dearest at the futures' high, a put at their low.
      const std::array<double, 4> forward{f.open, p.call ? f.high : f.low, p.call ? f.low : f.high, f.close};
      const std::array<Tag, 4> tags{kOpen, kHigh, kLow, kClose};
      for (std::size_t j = 0; j < n; ++j)
        keys[j] = Key(p.seed, static_cast<std::uint64_t>(m.month), static_cast<std::uint64_t>(date),
                      static_cast<std::uint64_t>(strikes[j] * 1000));
      for (std::size_t i = 0; i < 4; ++i) {
        std::vector<double>& v = field[i];
        v.resize(n);
        for (std::size_t j = 0; j < n; ++j)
          v[j] = Black76(p.call, forward[i], strikes[j], vol, years) * (1.0 + 0.02 * Normal(Key(keys[j], tags[i])));
        NoArbitrage(v, strikes, forward[i], p.call);
        // Rounded up to the intrinsic value, never below it.
        for (std::size_t j = 0; j < n; ++j)
          v[j] = std::max(Tick(v[j], decimals),
                          std::ceil(Intrinsic(p.call, forward[i], strikes[j]) / unit - 1e-9) * unit);
      }
      for (std::size_t j = 0; j < n; ++j) {
        Ohlc d{field[0][j], field[1][j], field[2][j], field[3][j]};
        d.high = std::max({d.high, d.open, d.close});
        d.low = std::min({d.low, d.open, d.close});
        Place(p, d, decimals, keys[j], 0, days[di * n + j]);
      }
    }

    for (std::size_t j = 0; j < n; ++j) {
      const double nearness = std::exp(-std::fabs((strikes[j] - centre) / step) * 0.6);
      for (std::size_t di = 0; di < dates.size(); ++di) {
        const std::uint64_t k = Key(p.seed, static_cast<std::uint64_t>(m.month), static_cast<std::uint64_t>(dates[di]),
                                    static_cast<std::uint64_t>(strikes[j] * 1000));
        PriceValues v;
        PriceFlags f;
        DayRow(days[di * n + j].price, p.volume,
               std::round(p.volumeLevel * 0.05 * nearness * (0.5 + Uniform(Key(k, kVolume)))), p.interest,
               std::round(p.volumeLevel * 0.3 * nearness * (0.9 + 0.2 * Uniform(Key(k, kInterest)))), v, f);
        w.put(p.code, dates[di], m.month, m.top, terms.input, 1, v, f, static_cast<float>(strikes[j]));
      }
    }
  }
}

// Stocks, indices and exchange rates: one file per calendar year.
void WriteYears(const Product& p, Market& market, const Options& o, Writer& w) {
  const int decimals = Decimals(p.input);
  for (int date = o.from; date <= o.to; date = AddDays(date, 1)) {
    if (!market.days().open(date)) continue;
    const std::uint64_t k = Key(p.seed, 0, static_cast<std::uint64_t>(date));
    const std::uint64_t shared = Key(p.market, 0, static_cast<std::uint64_t>(date));
    Day day;
    Place(p, DayOf(market.spot(p, market.days().before(date)), market.spot(p, date), p.sigma, shared, k), decimals,
          shared, 0.3 * p.sigma, day);
    PriceValues v;
    PriceFlags f;
    DayRow(day.price, p.volume, std::round(p.volumeLevel * (0.4 + 1.2 * Uniform(Key(k, kVolume))) / 100) * 100,
           false, 0, v, f);
    const int y = DateYear(date);
    w.put(p.code, date, y * 10000 + 1200, y * 10000 + 101, p.input, 1, v, f);
  }
}

}  // namespace

bool IsMarketHoliday(int date) {
  const int md = date % 10000;
  if ((md >= 101 && md <= 103) || md == 1231) return true;
  if (NationalHoliday(date)) return true;
  // 振替休日: the first day after a holiday on a Sunday that is no holiday itself.
  for (int d = AddDays(date, -1); NationalHoliday(d); d = AddDays(d, -1))
    if (WeekdayOf(d) == 0) return true;
  // 国民の休日: a day between two holidays.
  return NationalHoliday(AddDays(date, -1)) && NationalHoliday(AddDays(date, 1));
}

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
  Market market(o.to);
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
    if (futures && !p.underlying.empty()) WriteOptions(p, UnderlyingOf(p), market, o, w);
    else if (futures) WriteFutures(p, market, o, w);
    else WriteYears(p, market, o, w);
    w.file.close();
    if (summary.records > before) ++summary.products;
  }
  return summary;
}

}  // namespace zano::sample
