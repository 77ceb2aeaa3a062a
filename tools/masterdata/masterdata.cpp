// Writes the commodity master the program is shipped with, the contract-month and cost
// files of its products and the conversion table, into a program folder:
//
//   masterdata [program folder]        (default: the current folder)
//
// Files written (system names, relative to the program folder):
//   DATA\CODE0000.DEF and its initial copy DATA\INIT\CODE0000.DEF
//   DATA\MENU0000.DEF (the product menu's page names) with its initial copy, and
//   DATA\MENU-001.DEF (the first saved selection, "なし")
//   HOST\DATA\<code>DATE.DBF and HOST\DATA\<code>COST.DBF of every product with months
//   CONV.DEF
//   the chart settings of chartsettings.cpp: DATA\DAYS-000.DEF .. DAYS-003.DEF (with
//   initial copies), the named patterns DATA\LINE-001.DEF .., SIGN-002.DEF .., and the
//   products' chart settings DATA\LINE-000.DBF .. LINE-003.DBF
//   the broker files of brokerfiles.cpp: GOOD.PRN, and in DATA\$$13\ .. DATA\$$18\ the
//   initial product list CODE0000.DEF with empty DATA0000.DEF and ADDR0000.DEF, each
//   also in the folder's INIT\ subfolder
//   the host list of hostlist.cpp: DATA\CONV0000.DEF and its initial copy
//
// The products are Japanese commodity, financial and overseas futures, three option
// series pairs, stocks with their stock groups, an index, two exchange rates and the
// market-news headings. Contract months run from January 2024 to December 2027; their
// first and last trading days follow each product's listing cycle on the exchange
// calendar (weekends, national holidays and the year-end break are closed).
#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "calendar/Calendar.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "settings/ProcINIT.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace zano;

// chartsettings.cpp: the shipped chart settings; returns the files it could not write.
int WriteChartSettings(int products);
// brokerfiles.cpp: the shipped broker files, with each trade kind's initial product list;
// returns the files it could not write.
int WriteBrokerFiles(const std::array<std::vector<std::string>, 6>& codesByKind);
// hostlist.cpp: the shipped host list; returns the files it could not write.
int WriteHostList();

namespace {

// Literals in this source are UTF-8, but the written files hold CP932, so text that may be
// Japanese passes through here before it goes into a record or a line. Field widths have to be
// counted after the conversion, where a full-width character takes two bytes instead of three.
std::string Sj(const std::string& utf8) { return utf8ToCp932(utf8); }

// ---- The exchange calendar ------------------------------------------------------------

int Ymd(int y, int m, int d) { return y * 10000 + m * 100 + d; }
// Dates are yyyymmdd integers, which compare in calendar order but cannot be added to directly.
// The detour through a serial day number carries over month ends and leap days: 20240228 plus 2 is
// 20240301. A negative n goes back.
int AddDays(int date, int n) { return SerialToDate(DateToSerial(date) + n); }
// Sunday is 0 and Saturday 6; the holiday rules and open() depend on this numbering.
int Weekday(int date) { return WeekDay(DateYear(date), DateMonth(date), DateDay(date)); }

// The n-th given weekday of a month (n from 1).
int NthWeekday(int y, int m, int weekday, int n) {
  // The search ends within days 1 to 7, since each weekday occurs once in them.
  int d = 1;
  while (WeekDay(y, m, d) != weekday) ++d;
  // Whole weeks are added to the first match. The second Monday of January 2024 starts from day 1
  // and gives 20240108. For n up to 4 the result stays inside the month, as 7 + 21 is 28; a larger
  // n is not checked against the month's length.
  return Ymd(y, m, d + 7 * (n - 1));
}

// Answers which days the exchanges trade. The constructor works out the closed weekdays once for a
// range of years, and the const methods walk day by day over that set. Outside the range given to
// the constructor hardly more than weekends count as closed, so the range must cover the dates
// whose holidays matter.
class Calendar {
 public:
  // Both years are included. The fixed and Monday holidays are computed for the range, but the
  // equinoxes come from the list below, so moving lastYear further on also means adding that
  // year's two dates there.
  explicit Calendar(int firstYear, int lastYear) {
    // Equinox days as announced for these years.
    const std::vector<int> equinoxes = {20220321, 20220923, 20230321, 20230923, 20240320, 20240922,
                                        20250320, 20250923, 20260320, 20260923, 20270321, 20270923,
                                        20280320, 20280922};
    // A set drops duplicates and gives quick lookups for the neighbour tests below.
    std::set<int> national(equinoxes.begin(), equinoxes.end());
    for (int y = firstYear; y <= lastYear; ++y) {
      // Month and day are written as one number, so 429 in 2024 becomes 20240429.
      for (int md : {101, 211, 223, 429, 503, 504, 505, 811, 1103, 1123}) national.insert(y * 10000 + md);
      national.insert(NthWeekday(y, 1, 1, 2));   // 成人の日
      national.insert(NthWeekday(y, 7, 1, 3));   // 海の日
      national.insert(NthWeekday(y, 9, 1, 3));   // 敬老の日
      national.insert(NthWeekday(y, 10, 1, 2));  // スポーツの日
    }
    // The two derived rules read `national` and write to `off`. Keeping the sets apart means that
    // a day closed by one rule does not set off the other, and that the set being walked is not
    // changed. The rule for a day between two holidays closes 22 September 2026, a Tuesday between
    // the Monday holiday on the 21st and the equinox on the 23rd.
    std::set<int> off = national;
    // A holiday on a Sunday moves to the next day that is no holiday.
    for (int d : national) {
      // Only Sunday holidays are moved; one that falls on a Saturday is simply lost to the
      // weekend.
      if (Weekday(d) != 0) continue;
      // The search steps over a run of holidays. 3 May 2026 is a Sunday and the 4th and 5th are
      // holidays themselves, so the day added is 20260506.
      int next = AddDays(d, 1);
      while (national.count(next)) next = AddDays(next, 1);
      off.insert(next);
    }
    // A day between two holidays is a holiday too.
    for (int d : national)
      if (national.count(AddDays(d, 2)) && !national.count(AddDays(d, 1)) && Weekday(AddDays(d, 1)) != 0)
        off.insert(AddDays(d, 1));
    // The exchanges' year-end break.
    for (int y = firstYear; y <= lastYear; ++y)
      for (int md : {102, 103, 1231}) off.insert(y * 10000 + md);
    // The year-end days join only now, after the derived rules, so 2 January or 31 December cannot
    // create a substitute day or a bridge day.
    closed_ = std::move(off);
  }

  // Weekends are tested by weekday and are not stored in the set as such; the set matters for
  // Monday to Friday.
  bool open(int date) const {
    const int w = Weekday(date);
    return w >= 1 && w <= 5 && !closed_.count(date);
  }
  // The business day on or before the date.
  int onOrBefore(int date) const {
    while (!open(date)) date = AddDays(date, -1);
    // The date itself is returned when it is open, unlike before() and after(), which leave the
    // given date at least once when they count.
    return date;
  }
  // n business days before the date (the date itself not counted).
  int before(int date, int n) const {
    // With n = 0 the loop does not run and the date comes back unchanged even if it is closed. A
    // caller that needs a business day for n = 0 has to use onOrBefore().
    for (int i = 0; i < n; ++i) {
      // One step back is taken before the test, so each round uses up exactly one business day
      // however many closed days lie between.
      date = AddDays(date, -1);
      while (!open(date)) date = AddDays(date, -1);
    }
    return date;
  }
  // The next business day strictly after the date. Months() uses it for the day on which a new
  // contract is listed once an older one has expired.
  int after(int date) const {
    date = AddDays(date, 1);
    while (!open(date)) date = AddDays(date, 1);
    return date;
  }

 private:
  // Dates as yyyymmdd, complete once the constructor ends and not changed afterwards.
  std::set<int> closed_;
};

// ---- Listing cycles --------------------------------------------------------------------

enum class Ltd {
  EndMinus,      // k business days before the last business day of the month
  DayMinus,      // k business days before day `day` (k = 0: that day or the one before)
  PrevEndMinus,  // as EndMinus, in the month before the contract month
  PrevDayMinus,  // as DayMinus, in the month before the contract month
  SqMinus,       // k business days before the second Friday (or the business day before it)
};

// Describes how a product's contracts follow each other: which months exist, how many trade
// together and how the last day is found. LastTradingDay() reads the rule with day and k, Months()
// reads the months and the listed count.
struct Cycle {
  // Must be in ascending order. Months() strings the years together in this order and finds
  // earlier contracts by position.
  std::vector<int> months;  // calendar months of the contract months
  // Counts contracts of this cycle, not calendar months: 6 with the even months spans a whole
  // year, 6 with all months half a year.
  int listed = 6;           // months trading at once; a new one lists the day after an expiry
  Ltd rule = Ltd::EndMinus;
  // Read only by the two rules that count from a day of the month; the others leave it 0.
  int day = 0;
  int k = 0;
};

// Turns a contract month into its last trading day. The month in which trading ends is settled
// first, then the rule picks an anchor day there and steps back k business days.
int LastTradingDay(const Calendar& cal, const Cycle& c, int y, int m) {
  int yy = y, mm = m;
  if (c.rule == Ltd::PrevEndMinus || c.rule == Ltd::PrevDayMinus) {
    // A January contract ends in December of the year before. With the crude oil cycle, January
    // 2024 looks at December 2023: the 31st is in the year-end break and the 30th a Saturday, so
    // trading ends on 20231229.
    if (--mm == 0) {
      mm = 12;
      --yy;
    }
  }
  // The Prev rules share their cases with the plain ones because yy and mm have already been
  // moved.
  switch (c.rule) {
    case Ltd::EndMinus:
    case Ltd::PrevEndMinus:
      // The month's last business day is found first, and k is counted from there. For February
      // 2024 with k = 2, the 29th is open and the result is 20240227. In December 2024 the 31st is
      // closed, so counting starts at the 30th and gives 20241226.
      return cal.before(cal.onOrBefore(Ymd(yy, mm, MonthDays(yy, mm))), c.k);
    case Ltd::DayMinus:
    case Ltd::PrevDayMinus:
      // k = 0 needs its own branch because before() would hand back a closed day as it is. Day 25
      // of February 2024 is a Sunday and the 23rd a holiday, so onOrBefore() gives 20240222. With
      // k above 0 the anchor may be closed: the 15th of June 2024 is a Saturday, and two business
      // days before it is 20240613.
      return c.k == 0 ? cal.onOrBefore(Ymd(yy, mm, c.day)) : cal.before(Ymd(yy, mm, c.day), c.k);
    case Ltd::SqMinus:
      // Weekday 5 is Friday. In March 2024 the second Friday is the 8th, and with k = 1 trading
      // ends on Thursday, 20240307. If the Friday is a holiday, k counts from the business day
      // before it.
      return cal.before(cal.onOrBefore(NthWeekday(yy, mm, 5, 2)), c.k);
  }
  // Each enumerator returns inside the switch; this line only covers a value outside the enum. A
  // new rule needs a case above, or its contracts would end on date 0.
  return 0;
}

// The contract months of January 2024 .. December 2027 with their trading days.
std::vector<DateRec> Months(const Calendar& cal, const Cycle& c, char schedFlag) {
  // One contract with its last trading day, before its listing day can be known.
  struct M {
    int y, m, last;
  };
  // Runs from the oldest contract to the newest without gaps, so a distance in the vector is a
  // number of contracts in the cycle.
  std::vector<M> seq;
  // Starts three years before the first contract written, because a listing day depends on the
  // expiry of an older contract. The catalogue's cycles reach back no further than December 2022;
  // entries before that are computed but not used.
  for (int y = 2021; y <= 2027; ++y)
    for (int m : c.months) seq.push_back({y, m, LastTradingDay(cal, c, y, m)});
  std::vector<DateRec> out;
  for (std::size_t i = 0; i < seq.size(); ++i) {
    // Contracts before 2024 serve only as the look-back for later ones and are not written.
    if (seq[i].y < 2024) continue;
    DateRec r;
    // The day part is left 00, so February 2024 is 20240200. MonthFrom() compares against the same
    // form.
    r.month = seq[i].y * 10000 + seq[i].m * 100;
    // A contract lists on the business day after the expiry of the one `listed` places earlier,
    // which keeps that many trading at once. Tokyo metals, February 2024: six places back is
    // February 2023 with last day 20230224, a Friday, so the listing day is Monday, 20230227. The
    // index is unsigned, so `listed` must not exceed the number of contracts in the three years
    // before 2024.
    r.top = cal.after(seq[i - static_cast<std::size_t>(c.listed)].last);
    r.end = seq[i].last;
    // The same flag goes on every month of the product; main() decides it from the kind and the
    // schedule.
    r.schedFlag = schedFlag;
    out.push_back(r);
  }
  return out;
}

// The cycles below copy these lists while the program starts. Objects in one source file are
// initialised in the order in which they are defined, so the lists have to stay above the cycles.
const std::vector<int> kMonthly = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const std::vector<int> kEven = {2, 4, 6, 8, 10, 12};
const std::vector<int> kOdd = {1, 3, 5, 7, 9, 11};
const std::vector<int> kQuarterly = {3, 6, 9, 12};

// ---- Cost schedules ----------------------------------------------------------------------

// A margin table: thresholds low, low + step, ... (count of them), `base` below the
// lowest, `rise` more for each threshold passed.
struct Margin {
  // Example with the first gold row: base 150000, rise 60000, low 8000, step 2000 and count 3 set
  // thresholds at 8000, 10000 and 12000. A price of 11000 has passed two of them, which makes
  // 270000.
  std::int32_t base = 0;
  std::int32_t rise = 0;
  float low = 0;
  float step = 0;
  // 0 means a flat margin of `base`. With 1 there is a single threshold, and CostRows() stores a
  // step of 0.
  std::int16_t count = 0;
};

// Commission 1 (a table like the margin's) or, with `open` set, commission 2.
struct Commission {
  // Several fields change their meaning with `open`, so an initialiser can be read only after
  // looking at its sixth value. The amounts are 16-bit and must stay at or below 32767.
  std::int16_t base = 0;  // commission 2: 仕切
  std::int16_t rise = 0;  // commission 2: per period held
  float low = 0;
  float step = 0;
  std::int16_t count = 0;  // commission 2: months per period
  // A value other than 0 is also the switch that makes CostRows() store commission 2, so a
  // commission of that form cannot have an opening fee of 0.
  std::int16_t open = 0;   // commission 2: 新規
  // Stored only for commission 2; CostRows() leaves it out for a table.
  std::int16_t cap = 0;
};

// What a contract costs to trade, shared by products with equal terms through pointers in the
// catalogue. CostRows() turns one schedule into as many as three dated rows.
struct Schedule {
  // A 16-bit value like the weight, so at most 32767; the largest multiplier used below is 10000.
  std::int16_t multiplier = 0;
  std::int16_t weight = 0;
  const char* weightUnit = "";
  // Set for the option schedules and 0 for the futures.
  float strikeStep = 0;
  // The rows from the first listed month, from August 2025 and from August 2026.
  Margin margin[3];
  // One commission serves all three rows; only the margins change over time.
  Commission commission;
  // Works in two places: CostRows() stores the amount, and main() sets the flag on the contract
  // months of domestic products.
  bool scheduledMargin = false;  // 定時増証拠金 of half the base margin in the delivery month
};

// ---- The catalogue -----------------------------------------------------------------------

enum class Sessions { None, Four, Six };

// One line of the catalogue. MasterRecord() turns it into the master record, while the cycle and
// the schedule lead to its contract-month and cost files.
struct Product {
  // The position in the master file, counted from 1. It must be unique and no higher than
  // kCodeBlock, as main() uses it as an index without a check. With a repeated number the later
  // line would take the master record, though date and cost files would still be written for both.
  // The catalogue need not be sorted by it.
  int record;
  const char* code;
  const char* name;  // UTF-8
  // main() sorts products into the trade kinds by this character: '1' and '2' are domestic
  // commodities, '3' overseas ones, 'A' financial futures and options, and '4' holds the stocks
  // but also their groups and the Nikkei average.
  char kind;
  // In the catalogue '1' marks futures, '2' options, '3' stocks, indexes and exchange rates, and
  // '0' entries without prices.
  char trade;
  // The number patterns go into the master record and again into each cost row.
  const char* input;
  const char* display;
  const char* unit;
  Sessions sessions;
  bool volume;
  bool openInterest;
  // One or two four-character codes back to back, each the code of a market-news entry on page 7
  // of the catalogue.
  const char* news;
  // Two four-character places, the put first and the call second. A future names its options: gold
  // has TA12 then TA11. An option names its future in the place of its own side and leaves the
  // other blank, so the call TA11 has four spaces before PP11. The spaces must be kept.
  const char* putCall;
  // Without a cycle main() writes neither a date nor a cost file, so a schedule alone would have
  // no effect.
  const Cycle* cycle;        // contract months, or none
  // The overseas futures have a cycle but no schedule, so they get contract months without a cost
  // file.
  const Schedule* schedule;  // cost history, or none
};

// Listing cycles.
const Cycle kTokyoMetal{kEven, 6, Ltd::EndMinus, 0, 2};
const Cycle kAluminium{kMonthly, 6, Ltd::EndMinus, 0, 3};
// The option ends in the month before its contract month, ahead of the future. For February 2024
// that is 20240129, while the gold future runs to 20240227.
const Cycle kGoldOption{kEven, 6, Ltd::PrevEndMinus, 0, 2};
const Cycle kCrude{kMonthly, 6, Ltd::PrevEndMinus, 0, 0};
const Cycle kProducts{kMonthly, 6, Ltd::PrevDayMinus, 25, 0};
const Cycle kRubber{kMonthly, 6, Ltd::EndMinus, 0, 4};
const Cycle kAzuki{kMonthly, 6, Ltd::EndMinus, 0, 2};
const Cycle kSoybean{kEven, 6, Ltd::DayMinus, 15, 2};
const Cycle kCorn{kOdd, 6, Ltd::DayMinus, 15, 2};
const Cycle kSugar{kOdd, 6, Ltd::PrevEndMinus, 0, 0};
const Cycle kCoffee{kOdd, 6, Ltd::DayMinus, 15, 2};
const Cycle kSilk{kMonthly, 6, Ltd::EndMinus, 0, 3};
// Five quarterly contracts reach over more than a year. March 2024 lists after the December 2022
// contract, whose last day is 20221208, so it trades from 20221209 to 20240307.
const Cycle kIndex{kQuarterly, 5, Ltd::SqMinus, 0, 1};
const Cycle kIndexOption{kMonthly, 8, Ltd::SqMinus, 0, 1};
const Cycle kComexGold{kEven, 6, Ltd::EndMinus, 0, 2};
// With five contract months a year and five listed, each contract is listed when the same month of
// the year before expires.
const Cycle kComexSilver{{3, 5, 7, 9, 12}, 5, Ltd::EndMinus, 0, 2};
// Overseas products use the same Japanese calendar as the domestic ones. For March 2024 the anchor
// is Sunday, 25 February; the 23rd is a holiday, so three business days back is 20240220.
const Cycle kWti{kMonthly, 12, Ltd::PrevDayMinus, 25, 3};
const Cycle kCbotSoybean{{1, 3, 5, 7, 8, 9, 11}, 7, Ltd::DayMinus, 15, 1};
const Cycle kCbotCorn{{3, 5, 7, 9, 12}, 5, Ltd::DayMinus, 15, 1};
const Cycle kSgxRubber{kMonthly, 12, Ltd::PrevEndMinus, 0, 0};
const Cycle kIceSugar{{3, 5, 7, 10}, 4, Ltd::PrevEndMinus, 0, 0};
const Cycle kBroiler{kMonthly, 6, Ltd::EndMinus, 0, 2};
const Cycle kShrimp{kOdd, 6, Ltd::EndMinus, 0, 3};
const Cycle kCurrency{kQuarterly, 4, Ltd::DayMinus, 17, 2};  // two business days before the third Wednesday
const Cycle kRateOption{kQuarterly, 4, Ltd::DayMinus, 17, 2};

// Commissions.
const Commission kCommMetal{1650, 330, 10000, 5000, 2};
// Count 0 leaves no thresholds, so 1100 applies at any price.
const Commission kCommSmall{1100, 220, 0, 0, 0};
// A single threshold at 70000, hence no step.
const Commission kCommEnergy{1650, 330, 70000, 0, 1};
const Commission kCommFarm{1320, 220, 0, 0, 0};
// The sixth value is not 0, which makes this commission 2: 330 to open and 330 to close, with
// nothing added for the time held.
const Commission kCommIndex{330, 0, 0, 0, 0, 330, 0};
const Commission kCommMini{55, 0, 0, 0, 0, 55, 0};
const Commission kCommOption{220, 0, 0, 0, 0, 220, 0};

// Schedules: multiplier, weight and unit, strike step, three margin rows, commission.
const Schedule kGold{1000, 1, "kg", 0,
                     {{150000, 60000, 8000, 2000, 3}, {300000, 80000, 12000, 3000, 3}, {450000, 100000, 16000, 4000, 3}},
                     kCommMetal, true};
const Schedule kSilver{1000, 10, "kg", 0,
                       {{60000, 20000, 1000, 300, 3}, {80000, 25000, 1300, 400, 3}, {120000, 40000, 1800, 500, 3}},
                       kCommSmall, true};
// The number of thresholds may differ from row to row: first 4000 and 5000, then 4500, 5500 and
// 6500.
const Schedule kPlatinum{500, 500, "ｇ", 0,
                         {{90000, 30000, 4000, 1000, 2}, {110000, 30000, 4500, 1000, 3}, {150000, 40000, 5500, 1500, 3}},
                         kCommSmall, true};
// A later row may also be lower: the base margin falls from 150000 to 130000 before it rises to
// 160000.
const Schedule kPalladium{500, 500, "ｇ", 0,
                          {{150000, 50000, 5000, 1500, 2}, {130000, 40000, 4500, 1500, 2}, {160000, 50000, 5000, 1500, 3}},
                          kCommSmall, true};
const Schedule kAlum{5000, 5, "ｔ", 0,
                     {{80000, 20000, 300, 50, 2}, {90000, 20000, 350, 50, 2}, {100000, 25000, 400, 50, 2}},
                     kCommSmall, true};
// The margins have no thresholds, so each row is one flat amount. With the last value false, no
// scheduled margin is stored.
const Schedule kGoldOpt{1000, 1, "kg", 50,
                        {{200000, 0, 0, 0, 0}, {300000, 0, 0, 0, 0}, {450000, 0, 0, 0, 0}},
                        kCommOption, false};
const Schedule kCrudeOil{50, 50, "kl", 0,
                         {{200000, 50000, 50000, 10000, 2}, {250000, 50000, 60000, 10000, 3}, {280000, 60000, 60000, 10000, 3}},
                         kCommEnergy, true};
const Schedule kOilProduct{50, 50, "kl", 0,
                           {{180000, 40000, 60000, 10000, 2}, {220000, 40000, 70000, 10000, 3}, {240000, 50000, 70000, 10000, 3}},
                           kCommEnergy, true};
const Schedule kRubberSch{5000, 5, "ｔ", 0,
                          {{60000, 15000, 200, 50, 3}, {70000, 15000, 250, 50, 3}, {80000, 20000, 250, 50, 3}},
                          kCommSmall, true};
const Schedule kAzukiSch{80, 80, "袋", 0,
                         {{60000, 30000, 15000, 5000, 2}, {70000, 30000, 18000, 5000, 2}, {80000, 30000, 20000, 5000, 2}},
                         kCommFarm, true};
const Schedule kSoybeanSch{10, 10, "ｔ", 0,
                           {{80000, 20000, 60000, 10000, 2}, {90000, 20000, 65000, 10000, 2}, {100000, 25000, 70000, 10000, 2}},
                           kCommFarm, true};
const Schedule kMealSch{10, 10, "ｔ", 0,
                        {{50000, 10000, 50000, 10000, 2}, {55000, 10000, 55000, 10000, 2}, {60000, 15000, 55000, 10000, 2}},
                        kCommFarm, true};
const Schedule kCornSch{50, 50, "ｔ", 0,
                        {{80000, 20000, 30000, 5000, 3}, {90000, 20000, 32000, 5000, 3}, {100000, 25000, 35000, 5000, 3}},
                        kCommFarm, true};
const Schedule kSugarSch{50, 50, "ｔ", 0,
                         {{120000, 30000, 70000, 10000, 2}, {130000, 30000, 80000, 10000, 2}, {140000, 30000, 80000, 10000, 2}},
                         kCommFarm, true};
// Multiplier and weight are independent values; here they are 50 and 3450 kg.
const Schedule kArabicaSch{50, 3450, "kg", 0,
                           {{150000, 40000, 40000, 10000, 2}, {250000, 60000, 60000, 15000, 2}, {300000, 60000, 80000, 15000, 2}},
                           kCommFarm, true};
const Schedule kRobustaSch{5, 5, "ｔ", 0,
                           {{150000, 40000, 400000, 100000, 2}, {220000, 50000, 600000, 100000, 2}, {250000, 60000, 700000, 100000, 2}},
                           kCommFarm, true};
const Schedule kSilkSch{150, 150, "kg", 0,
                        {{70000, 20000, 6000, 2000, 2}, {75000, 20000, 7000, 2000, 2}, {80000, 20000, 8000, 2000, 2}},
                        kCommFarm, true};
// An index contract has no goods behind it, so the weight is 0 and its unit empty.
const Schedule kNikkei{1000, 0, "", 0,
                       {{2400000, 0, 0, 0, 0}, {3000000, 0, 0, 0, 0}, {3600000, 0, 0, 0, 0}}, kCommIndex, false};
const Schedule kNikkeiMini{100, 0, "", 0,
                           {{240000, 0, 0, 0, 0}, {300000, 0, 0, 0, 0}, {360000, 0, 0, 0, 0}}, kCommMini, false};
const Schedule kTopix{10000, 0, "", 0,
                      {{1400000, 0, 0, 0, 0}, {1700000, 0, 0, 0, 0}, {2000000, 0, 0, 0, 0}}, kCommIndex, false};
const Schedule kNikkeiOpt{1000, 0, "", 500,
                          {{1000000, 0, 0, 0, 0}, {1200000, 0, 0, 0, 0}, {1500000, 0, 0, 0, 0}}, kCommOption, false};
const Schedule kNikkei300{10000, 0, "", 0,
                          {{300000, 0, 0, 0, 0}, {350000, 0, 0, 0, 0}, {400000, 0, 0, 0, 0}}, kCommIndex, false};
const Schedule kNikkei300Opt{10000, 0, "", 5,
                             {{150000, 0, 0, 0, 0}, {180000, 0, 0, 0, 0}, {200000, 0, 0, 0, 0}}, kCommOption, false};

const Schedule kNickel{1000, 1000, "kg", 0,
                       {{100000, 30000, 1500, 500, 2}, {120000, 30000, 1800, 500, 2}, {140000, 40000, 2000, 500, 3}},
                       kCommSmall, true};
const Schedule kScrap{100, 100, "ｔ", 0,
                      {{60000, 20000, 40000, 10000, 2}, {70000, 20000, 45000, 10000, 2}, {80000, 20000, 50000, 10000, 2}},
                      kCommSmall, true};
const Schedule kBroilerSch{2000, 2000, "kg", 0,
                           {{40000, 10000, 300, 50, 2}, {45000, 10000, 320, 50, 2}, {50000, 10000, 350, 50, 2}},
                           kCommFarm, true};
const Schedule kShrimpSch{1000, 1000, "kg", 0,
                          {{60000, 20000, 1500, 300, 2}, {65000, 20000, 1600, 300, 2}, {70000, 20000, 1800, 300, 2}},
                          kCommFarm, true};
const Schedule kEggSch{5000, 5000, "kg", 0,
                       {{40000, 10000, 200, 50, 2}, {45000, 10000, 220, 50, 2}, {50000, 10000, 250, 50, 2}},
                       kCommFarm, true};
const Schedule kVegetableSch{1000, 1000, "kg", 0,
                             {{30000, 10000, 200, 50, 2}, {35000, 10000, 220, 50, 2}, {40000, 10000, 250, 50, 2}},
                             kCommFarm, true};
const Schedule kDollarYen{10000, 0, "", 0,
                          {{80000, 0, 0, 0, 0}, {100000, 0, 0, 0, 0}, {120000, 0, 0, 0, 0}}, kCommIndex, false};
const Schedule kEuroyen{2500, 0, "", 0,
                        {{50000, 0, 0, 0, 0}, {60000, 0, 0, 0, 0}, {70000, 0, 0, 0, 0}}, kCommIndex, false};
// 0.125 has an exact binary form, so the strike step loses nothing as a float.
const Schedule kEuroyenOpt{2500, 0, "", 0.125F,
                           {{30000, 0, 0, 0, 0}, {35000, 0, 0, 0, 0}, {40000, 0, 0, 0, 0}}, kCommOption, false};

// News codes of the product groups.
const char* const kNewsMetal = "CN07GN61";
const char* const kNewsOil = "CN13CN60";
const char* const kNewsRubber = "CN02CN76";
const char* const kNewsGrain = "CN01CN66";
const char* const kNewsFood = "CN08CN12";
const char* const kNewsSilk = "CN06";
const char* const kNewsStock = "SN01SN61";
const char* const kNewsFx = "XN01XN61";

// The menu: 20 pages of 20 items; page p holds records (p - 1) x 20 + 1 .. p x 20.
const std::vector<Product> kCatalogue = {
    // Page 1: precious and base metals.
    {1, "PP11", "東京金", '1', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsMetal, "TA12TA11", &kTokyoMetal, &kGold},
    {2, "PP12", "東京銀", '1', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsMetal, "", &kTokyoMetal, &kSilver},
    {3, "PP13", "東京白金", '1', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsMetal, "", &kTokyoMetal, &kPlatinum},
    {4, "PP14", "東京ﾊﾟﾗｼﾞｳﾑ", '1', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsMetal, "", &kTokyoMetal, &kPalladium},
    {5, "PP15", "東京ｱﾙﾐﾆｳﾑ", '1', '1', "###0.0", "###0.0", "円", Sessions::Four, true, true, kNewsMetal, "", &kAluminium, &kAlum},
    {6, "TA11", "東京金ｺｰﾙ", '1', '2', "###0", "###0", "円", Sessions::Four, true, true, kNewsMetal, "    PP11", &kGoldOption, &kGoldOpt},
    {7, "TA12", "東京金ﾌﾟｯﾄ", '1', '2', "###0", "###0", "円", Sessions::Four, true, true, kNewsMetal, "PP11    ", &kGoldOption, &kGoldOpt},
    {11, "GM61", "ﾆｭｰﾖｰｸ金", '3', '1', "###0.0", "###0.0", "＄", Sessions::Four, true, true, kNewsMetal, "", &kComexGold, nullptr},
    {12, "GM63", "ﾆｭｰﾖｰｸ銀", '3', '1', "##0.000", "##0.000", "＄", Sessions::Four, true, true, kNewsMetal, "", &kComexSilver, nullptr},
    // The regional exchanges' metals, as their price pages carry them.
    {8, "PP16", "中部ｱﾙﾐﾆｳﾑ", '1', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsMetal, "", &kAluminium, &kAlum},
    {9, "PP18", "中部ﾆｯｹﾙ", '1', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsMetal, "", &kAluminium, &kNickel},
    {10, "PP19", "中部鉄スクラップ", '1', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsMetal, "", &kAluminium, &kScrap},
    // Page 2: energy and rubber.
    {21, "OA07", "東京原油", '1', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsOil, "", &kCrude, &kCrudeOil},
    {22, "OA01", "東京ｶﾞｿﾘﾝ", '1', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsOil, "", &kProducts, &kOilProduct},
    {23, "OA02", "東京灯油", '1', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsOil, "", &kProducts, &kOilProduct},
    {24, "OA08", "東京軽油", '1', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsOil, "", &kProducts, &kOilProduct},
    {25, "GM90", "ﾆｭｰﾖｰｸ原油", '3', '1', "##0.00", "##0.00", "＄", Sessions::Four, true, true, kNewsOil, "", &kWti, nullptr},
    {31, "FR11", "東京ゴム", '1', '1', "###0.0", "###0.0", "円", Sessions::Four, true, true, kNewsRubber, "", &kRubber, &kRubberSch},
    {32, "FR88", "ｼﾝｶﾞﾎﾟｰﾙゴム", '3', '1', "###0.0", "###0.0", "￠", Sessions::Four, true, true, kNewsRubber, "", &kSgxRubber, nullptr},
    {26, "OA03", "中部ｶﾞｿﾘﾝ", '1', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsOil, "", &kProducts, &kOilProduct},
    {27, "OA05", "中部灯油", '1', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsOil, "", &kProducts, &kOilProduct},
    {28, "OA09", "中部軽油", '1', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsOil, "", &kProducts, &kOilProduct},
    {33, "FR12", "中部ゴム", '1', '1', "###0.0", "###0.0", "円", Sessions::Six, true, true, kNewsRubber, "", &kRubber, &kRubberSch},
    {34, "FR13", "中部ゴム指数", '1', '1', "###0.0", "###0.0", "円", Sessions::Six, true, true, kNewsRubber, "", &kRubber, &kRubberSch},
    {35, "FR14", "大阪ＴＳＲ２０ゴム", '1', '1', "###0.0", "###0.0", "円", Sessions::Six, true, true, kNewsRubber, "", &kRubber, &kRubberSch},
    // Page 3: farm products.
    {41, "GR01", "東京小豆", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsGrain, "", &kAzuki, &kAzukiSch},
    {42, "GR04", "関西小豆", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsGrain, "", &kAzuki, &kAzukiSch},
    {43, "GR02", "東京一般大豆", '2', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsGrain, "", &kSoybean, &kSoybeanSch},
    {44, "GB51", "東京ＮＧ大豆", '2', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsGrain, "", &kSoybean, &kSoybeanSch},
    {45, "GR08", "東京大豆ﾐｰﾙ", '2', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsGrain, "", &kCorn, &kMealSch},
    {46, "GR03", "東京とうもろこし", '2', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsGrain, "", &kCorn, &kCornSch},
    {47, "GR12", "関西とうもろこし", '2', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsGrain, "", &kCorn, &kCornSch},
    {48, "GR66", "ｼｶｺﾞ大豆", '3', '1', "###0.00", "###0.00", "￠", Sessions::Four, true, true, kNewsGrain, "", &kCbotSoybean, nullptr},
    {49, "GR63", "ｼｶｺﾞとうもろこし", '3', '1', "###0.00", "###0.00", "￠", Sessions::Four, true, true, kNewsGrain, "", &kCbotCorn, nullptr},
    {51, "FR02", "東京粗糖", '2', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsFood, "", &kSugar, &kSugarSch},
    {52, "FR61", "ﾆｭｰﾖｰｸ砂糖", '3', '1', "##0.00", "##0.00", "￠", Sessions::Four, true, true, kNewsFood, "", &kIceSugar, nullptr},
    {53, "FR21", "東京ｱﾗﾋﾞｶ", '2', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsFood, "", &kCoffee, &kArabicaSch},
    {54, "FR22", "東京ﾛﾌﾞｽﾀ", '2', '1', "#####0", "#####0", "円", Sessions::Four, true, true, kNewsFood, "", &kCoffee, &kRobustaSch},
    {55, "TX12", "東京生糸", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsSilk, "", &kSilk, &kSilkSch},
    {56, "TX13", "横浜乾繭", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsSilk, "", &kSilk, &kSilkSch},
    {57, "TX14", "横浜国際生糸", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsSilk, "", &kSilk, &kSilkSch},
    {58, "GR21", "横浜馬鈴薯", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsGrain, "", &kAzuki, &kAzukiSch},
    // Page 4: financial futures and options, the index and the exchange rates.
    {61, "SI10", "日経２２５先物", 'A', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsStock, "TB42TB41", &kIndex, &kNikkei},
    {62, "SI15", "日経２２５ﾐﾆ", 'A', '1', "####0", "####0", "円", Sessions::Four, true, true, kNewsStock, "", &kIndex, &kNikkeiMini},
    {63, "SI14", "ＴＯＰＩＸ先物", 'A', '1', "###0.0", "###0.0", "円", Sessions::Four, true, true, kNewsStock, "", &kIndex, &kTopix},
    {64, "TB41", "日経２２５ｺｰﾙ", 'A', '2', "####0", "####0", "円", Sessions::Four, true, true, kNewsStock, "    SI10", &kIndexOption, &kNikkeiOpt},
    {65, "TB42", "日経２２５ﾌﾟｯﾄ", 'A', '2', "####0", "####0", "円", Sessions::Four, true, true, kNewsStock, "SI10    ", &kIndexOption, &kNikkeiOpt},
    {66, "SI12", "日経３００先物", 'A', '1', "###0.0", "###0.0", "円", Sessions::Four, true, true, kNewsStock, "TB44TB43", &kIndex, &kNikkei300},
    {67, "TB43", "日経３００ｺｰﾙ", 'A', '2', "###0.0", "###0.0", "円", Sessions::Four, true, true, kNewsStock, "    SI12", &kIndexOption, &kNikkei300Opt},
    {68, "TB44", "日経３００ﾌﾟｯﾄ", 'A', '2', "###0.0", "###0.0", "円", Sessions::Four, true, true, kNewsStock, "SI12    ", &kIndexOption, &kNikkei300Opt},
    {71, "SI01", "日経平均株価", '4', '3', "####0.00", "####0.00", "円", Sessions::Four, false, false, kNewsStock, "", nullptr, nullptr},
    {72, "SI61", "ﾆｭｰﾖｰｸﾀﾞｳ工業株30", '5', '3', "####0.00", "####0.00", "＄", Sessions::Four, false, false, kNewsStock, "", nullptr, nullptr},
    {73, "XX02", "東京円･ﾄﾞﾙﾚｰﾄ", '6', '3', "##0.00", "##0.00", "円", Sessions::Four, false, false, kNewsFx, "", nullptr, nullptr},
    {74, "XX62", "ﾆｭｰﾖｰｸ円･ﾄﾞﾙﾚｰﾄ", '7', '3', "##0.00", "##0.00", "円", Sessions::Four, false, false, kNewsFx, "", nullptr, nullptr},
    {75, "XX10", "ﾄﾞﾙ･円", 'A', '1', "##0.00", "##0.00", "円", Sessions::Four, true, true, kNewsFx, "", &kCurrency, &kDollarYen},
    {76, "XX13", "ﾕｰﾛ円金利3ｶ月", 'A', '1', "##0.000", "##0.000", "円", Sessions::Four, true, true, kNewsFx, "TB02TB01", &kCurrency, &kEuroyen},
    {77, "TB01", "ﾕｰﾛ円金利ｺｰﾙ", 'A', '2', "##0.000", "##0.000", "円", Sessions::Four, true, true, kNewsFx, "    XX13", &kRateOption, &kEuroyenOpt},
    {78, "TB02", "ﾕｰﾛ円金利ﾌﾟｯﾄ", 'A', '2', "##0.000", "##0.000", "円", Sessions::Four, true, true, kNewsFx, "XX13    ", &kRateOption, &kEuroyenOpt},
    // Page 5: stocks.
    {81, "2914", "日本たばこ産業", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {82, "5401", "日本製鉄", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {83, "5713", "住友金属鉱山", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {84, "6501", "日立製作所", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {85, "6701", "日本電気", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {86, "8306", "三菱ＵＦＪＦＧ", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {87, "9020", "ＪＲ東日本", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {88, "9432", "日本電信電話", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {89, "9501", "東京電力ＨＤ", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {90, "8742", "小林洋行", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {91, "8747", "豊商事", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    // Page 6: the stock groups, under which every stock with price files is found.
    {101, "1XXX", "国内株式 1000番台", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {102, "2XXX", "国内株式 2000番台", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {103, "3XXX", "国内株式 3000番台", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {104, "4XXX", "国内株式 4000番台", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {105, "5XXX", "国内株式 5000番台", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {106, "6XXX", "国内株式 6000番台", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {107, "7XXX", "国内株式 7000番台", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {108, "8XXX", "国内株式 8000番台", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    {109, "9XXX", "国内株式 9000番台", '4', '3', "####0", "####0", "円", Sessions::Four, true, false, kNewsStock, "", nullptr, nullptr},
    // Page 7: market news.
    {121, "CN07", "貴金属市況", '8', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {122, "GN61", "海外貴金属市況", '9', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {123, "CN13", "石油市況", '8', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {124, "CN60", "海外石油市況", '9', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {125, "CN02", "ゴム市況", '8', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {126, "CN76", "海外ゴム市況", '9', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {127, "CN01", "穀物市況", '8', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {128, "CN66", "海外穀物市況", '9', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {129, "CN08", "砂糖市況", '8', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {130, "CN12", "珈琲市況", '8', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {131, "CN06", "繭糸市況", '8', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {132, "XN01", "外為市況", '8', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {133, "XN61", "海外外為市況", '9', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {134, "SN01", "株式市況", '8', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {135, "SN61", "海外株式市況", '9', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    // Page 8: the program's functions, run by Enter on the item in the product menu.
    {141, "$$10", "ユーザー権限", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {142, "$$13", "商品先物取引", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {143, "$$14", "商品現物取引", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {144, "$$15", "株式先物取引", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {145, "$$16", "株式現物取引", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {146, "$$17", "株式信用取引", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {147, "$$18", "金融先物取引", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {148, "$$19", "データ保守", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {149, "$$20", "接続先の切替", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {150, "$$22", "データ変換", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {151, "$$23", "アプリケーション", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {152, "$$50", "ザノのホームページ", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    {153, "$$51", "サポートメール", '0', '0', "", "", "", Sessions::None, false, false, "", "", nullptr, nullptr},
    // Page 9: the regional exchanges' farm and food products, as their price pages carry them.
    {161, "GR05", "関西米国産大豆", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsGrain, "", &kSoybean, &kSoybeanSch},
    {162, "GR13", "関西大豆ﾐｰﾙ", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsGrain, "", &kCorn, &kMealSch},
    {163, "GR19", "関西ｺｰﾝ75指数", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsGrain, "", &kCorn, &kCornSch},
    {164, "FR04", "関西粗糖", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsFood, "", &kSugar, &kSugarSch},
    {165, "FR23", "関西ｺｰﾋｰ指数", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsFood, "", &kCoffee, &kArabicaSch},
    {166, "TC01", "関西ﾌﾞﾛｲﾗｰ", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsFood, "", &kBroiler, &kBroilerSch},
    {167, "TC05", "関西冷凍えび", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsFood, "", &kShrimp, &kShrimpSch},
    {168, "TC03", "中部鶏卵", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsFood, "", &kBroiler, &kEggSch},
    {169, "GB58", "東京野菜", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsFood, "", &kBroiler, &kVegetableSch},
    {170, "GB59", "横浜ＮＧ大豆", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsGrain, "", &kSoybean, &kSoybeanSch},
    {171, "GR10", "福岡小豆", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsGrain, "", &kAzuki, &kAzukiSch},
    {172, "GR11", "福岡輸入大豆", '2', '1', "####0", "####0", "円", Sessions::Six, true, true, kNewsGrain, "", &kSoybean, &kSoybeanSch},
};

// The names of the product menu's pages, one for each page of the catalogue above; the
// other pages of the block are free.
const char* const kPageNames[] = {"貴金属・非鉄", "エネルギー・ゴム", "農産物", "金融・指数",
                                  "株式", "株式グループ", "市況", "機能", "地方農産物・食品"};

// Fills six places whatever the choice. The master record and the cost rows both call it, so a
// product's session names agree in the two files.
std::array<std::string, 6> SessionNames(Sessions s) {
  switch (s) {
    case Sessions::Four:
      // The four prices of a bar use the first places, and the last two stay empty.
      return {Sj("始値"), Sj("高値"), Sj("安値"), Sj("終値"), "", ""};
    case Sessions::Six:
      return {Sj("前１"), Sj("前２"), Sj("前３"), Sj("後１"), Sj("後２"), Sj("後３")};
    case Sessions::None:
      break;
  }
  // Reached for products without sessions; the braces give six empty strings.
  return {};
}

// Fields not set here keep the defaults of CodeRec. Only name, unit, session names and the yes/no
// words are converted; the codes and number patterns are plain ASCII and are copied as they are.
CodeRec MasterRecord(const Product& p) {
  CodeRec r;
  r.kind = std::string(1, p.kind);
  r.trade = std::string(1, p.trade);
  r.label = p.code;
  r.code = p.code;
  r.name = Sj(p.name);
  r.input = p.input;
  r.display = p.display;
  r.unit = Sj(p.unit);
  r.sessions = SessionNames(p.sessions);
  // News headings and program functions have no trading, so their volume and open interest fields
  // are left at the default instead of saying "なし".
  if (p.sessions != Sessions::None) {
    r.volume = Sj(p.volume ? "あり" : "なし");
    r.openInterest = Sj(p.openInterest ? "あり" : "なし");
  }
  r.news = p.news;
  r.putCall = p.putCall;
  return r;
}

// The first contract month on or after yyyymm.
const DateRec* MonthFrom(const std::vector<DateRec>& months, int yyyymm) {
  // Relies on the months being in ascending order, as Months() returns them; the first match is
  // then the earliest.
  for (const DateRec& m : months)
    if (m.month >= yyyymm * 100) return &m;
  // No contract is that late. CostRows() then leaves out the row. A pointer returned above points
  // into the caller's vector and is good only while that vector lives unchanged.
  return nullptr;
}

// The product must have a schedule, as it is read without a test; main() checks that before
// calling. The months must be the product's own, since rows start at real contracts and not at
// fixed dates.
std::vector<CostRec> CostRows(const Product& p, const std::vector<DateRec>& months) {
  const Schedule& s = *p.schedule;
  // keys[i] is the contract from which margin[i] applies. Gold, with even months, gets 20240200,
  // 20250800 and 20260800. A quarterly product has no August contract, so its later rows start at
  // 20250900 and 20260900.
  const DateRec* keys[3] = {months.empty() ? nullptr : &months.front(), MonthFrom(months, 202508),
                            MonthFrom(months, 202608)};
  std::vector<CostRec> rows;
  for (int i = 0; i < 3; ++i) {
    // Without a contract to start from, the row is dropped together with its margin; the other
    // rows keep their own index.
    if (!keys[i]) continue;
    const Margin& m = s.margin[i];
    CostRec r;
    r.from = keys[i]->month;
    // The row is dated by the day on which its first contract is listed, well before the contract
    // month itself.
    r.stored = keys[i]->top;
    r.input = p.input;
    r.display = p.display;
    r.multiplier = s.multiplier;
    r.marginBase = m.base;
    r.marginRise = m.rise;
    r.marginLow = m.low;
    // A step has a meaning only between two thresholds, so for one or none 0 is stored whatever
    // the schedule says.
    r.marginStep = m.count >= 2 ? m.step : 0;
    r.marginCount = m.count;
    // Integer division: gold's 150000 gives 75000. It follows the margin of this row, so it rises
    // with the later ones.
    if (s.scheduledMargin) r.schedMargin = m.base / 2;
    const Commission& c = s.commission;
    // The opening fee selects the form of the commission. In this branch the threshold fields are
    // left at their defaults, and in the other one the opening fee and the cap.
    if (c.open != 0) {
      r.commOpen = c.open;
      r.commBase = c.base;
      r.commRise = c.rise;
      r.commCount = c.count;
      r.commCap = c.cap;
    } else {
      r.commBase = c.base;
      r.commRise = c.rise;
      r.commLow = c.low;
      r.commStep = c.count >= 2 ? c.step : 0;
      r.commCount = c.count;
    }
    r.dayTrade = 1;
    r.weight = s.weight;
    r.weightUnit = Sj(s.weightUnit);
    r.strikeStep = s.strikeStep;
    r.sessions = SessionNames(p.sessions);
    // A row equal to the one before it is not kept.
    if (!rows.empty() && CostSameValues(rows.back(), r)) continue;
    // The keys ascend, so the rows come out in the order of their first contract month.
    rows.push_back(r);
  }
  return rows;
}

// The conversion table: the names under which the exchanges' CSV files, the host logs'
// page titles and the overseas tables publish the products.
const char* const kConvDef[] = {
    "; CONV.DEF  取込み名称と商品コードの対応表",
    "; 行の形式は「コード=名称」、「* 」で始まる行が以下の行の区分を決めます。",
    ";",
    "; ＣＳＶファイル（名称,区分）",
    "* I",
    "PP11=GOLD,0",
    "PP12=SILVER,0",
    "PP13=PLATINUM,0",
    "PP14=PALLADIUM,0",
    "PP15=ALUMINIUM,0",
    "TA11=GOLD,2",
    "TA12=GOLD,1",
    "OA07=CRUDE OIL,0",
    "OA01=GASOLINE,0",
    "OA02=KEROSENE,0",
    "OA08=GAS OIL,0",
    "FR11=RUBBER,0",
    "GR01=Azuki\",0",
    "GR02=Soybean\",0",
    "GB51=NonGMO Soybean\",0",
    "GR08=Soybean Meal\",0",
    "GR03=Corn\",0",
    "FR02=Raw Sugar\",0",
    "FR21=Arabica Coffee\",0",
    "FR22=Robusta Coffee\",0",
    "GR04=01,,0",
    "GR12=07,,0",
    "TX12=Sd,0",
    "TX13=Cd,0",
    "TX14=Isd,0",
    "GR21=Pd,0",
    "SI10=10,,0",
    "SI15=15,,0",
    "SI14=14,,0",
    "TB41=92,,2",
    "TB42=91,,1",
    ";",
    "; 外電の表（表の●行に含まれる名称,区分）",
    "* G",
    "GM61=ＮＹ金,1",
    "GM63=ＮＹ銀,1",
    "GM90=ＮＹ原油,1",
    "GR66=シカゴ大豆,1",
    "GR63=シカゴコーン,1",
    "FR61=ＮＹ砂糖,1",
    "FR88=シンガポールゴム,4",
    ";",
    "; 場節の表（ページ名称,区分）",
    "* h",
    "PP11=東京金　場況,1",
    "PP12=東京銀　場況,1",
    "PP13=東京白金　場況,1",
    "OA07=東京原油　場況,1",
    "FR11=東京ゴム　場況,1",
    "GR01=東京小豆　場節,1",
    "GR04=関西小豆　場節,1",
    "TX12=東京生糸　場節,1",
    ";",
    "; 区分付きの表（先頭４文字,区分）",
    "* f",
    "PP11=TKGD,1",
    "PP12=TKSV,1",
    "PP13=TKPT,1",
    "OA07=TKCR,2",
    "FR11=TKRB,5",
    "GR03=TKCN,3",
    "GR02=TKSY,4",
    "* c",
    "SI10=OSNK,1",
    "SI15=OSMN,1",
    "SI14=TSTP,1",
    "* g",
    "GR01=TGAZ,0",
    "FR02=TGSG,0",
    "* k",
    "PP11=GDK2,0",
    "GR03=CNK2,0",
    ";",
    "; 日付付きのページ",
    "* D",
    "PP11=東京金　値段表",
    "PP12=東京銀　値段表",
    "PP13=東京白金　値段表",
    "PP14=東京パラジウム　値段表",
    "OA07=東京原油　値段表",
    "OA01=東京ガソリン　値段表",
    "OA02=東京灯油　値段表",
    "FR11=東京ゴム　値段表",
    "GR01=東京小豆　値段表",
    "GR02=東京一般大豆　値段表",
    "GR03=東京とうもろこし　値段表",
    "FR02=東京粗糖　値段表",
    "TX12=東京生糸　値段表",
    "* E",
    "SI10=日経２２５先物　値段表",
    "SI15=日経２２５ミニ　値段表",
    "SI14=ＴＯＰＩＸ先物　値段表",
    ";",
    "; 市況のページ",
    "* N",
    "CN07=《貴金属》",
    "GN61=《海外貴金属》",
    "CN13=《石油》",
    "CN60=《海外石油》",
    "CN02=《ゴム》",
    "CN76=《海外ゴム》",
    "CN01=《穀物》",
    "CN66=《海外穀物》",
    "CN08=《砂糖》",
    "CN12=《珈琲》",
    "CN06=《繭糸》",
    "XN01=《外為》",
    "XN61=《海外外為》",
    "SN01=《株式》",
    "SN61=《海外株式》",
};

// The name is a system name with backslashes, which nativePath() turns into a path. The folder is
// made first so that a file can be written into a new program folder. An error there is not looked
// at; the result of replaceFile() alone decides.
bool WriteSystemFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path p = nativePath(name);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  return replaceFile(p, bytes);
}

}  // namespace

// Exit code 0 means that all files were written, 1 that the folder could not be entered or a file
// failed, and 2 that the arguments were wrong.
int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: masterdata [program folder]\n");
    return 2;
  }
  if (argc == 2) {
    std::error_code ec;
    // The names used below are relative to the current folder, so the change has to come before
    // the first file is written. The overload with an error code reports a missing folder without
    // throwing.
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
      std::fprintf(stderr, "masterdata: cannot enter %s\n", argv[1]);
      return 1;
    }
  }
  ResetEnvironment();
  const Environment& env = Env();
  // The years reach one beyond the last contract year and start where Months() starts.
  const Calendar cal(2021, 2028);

  // A failed file is counted and the run goes on, so one locked file does not keep the others from
  // being written.
  int failures = 0;
  std::string master;
  // One element more than the block, because records count from 1; element 0 stays unused. An
  // empty element marks a free record.
  std::vector<const Product*> byRecord(kCodeBlock + 1, nullptr);
  for (const Product& p : kCatalogue) byRecord[static_cast<std::size_t>(p.record)] = &p;
  // Stands for a free record. Free numbers must be written too, as a record is found by its
  // position in the file.
  CodeRec blank;
  blank.kind = "0";
  blank.trade = "0";
  // Walks the record numbers, not the catalogue, whose lines are not in order: 11 and 12 come
  // before 8 there.
  for (int r = 1; r <= kCodeBlock; ++r)
    master += CodeRecBytes(byRecord[static_cast<std::size_t>(r)] ? MasterRecord(*byRecord[static_cast<std::size_t>(r)]) : blank);
  for (const std::string& name : {env.MenuDir + "CODE0000.DEF", env.MenuDir + "INIT\\CODE0000.DEF"})
    if (!WriteSystemFile(name, master)) ++failures;

  std::error_code ec;
  // Made before the date and cost files are saved in the loop below; a failure here is not counted
  // by itself.
  std::filesystem::create_directories(nativePath(env.HostDir), ec);
  int products = 0;
  for (const Product& p : kCatalogue) {
    if (!p.cycle) continue;
    const bool domestic = p.kind == '1' || p.kind == '2';
    // The tests run from left to right, so the schedule is read only if there is one. Gold gets
    // '1'; gold options have a schedule without the scheduled margin, and index futures are not
    // domestic commodities in this sense, so both get '0'.
    const char sched = domestic && p.schedule && p.schedule->scheduledMargin ? '1' : '0';
    const std::vector<DateRec> months = Months(cal, *p.cycle, sched);
    // The date file is written even for products without costs, such as the overseas futures.
    if (DateSave(p.code, months) != StoreStatus::Ok) ++failures;
    // The test for a schedule also protects CostRows(), which reads it unconditionally. The same
    // months go into both files, so each cost row starts at a contract the date file contains.
    if (p.schedule && CostSave(p.code, CostRows(p, months)) != StoreStatus::Ok) ++failures;
    // Counts the products handled, including those whose files could not be saved.
    ++products;
  }

  // The product menu: page names for the whole block and the first saved selection,
  // which chooses nothing.
  std::string pages;
  for (int p = 0; p < 20; ++p) {
    // A record has 22 bytes: 20 for the name, padded with blanks, then CR and LF. A page without a
    // name is written as blanks so that the later ones keep their place.
    std::string rec(22, ' ');
    if (p < static_cast<int>(std::size(kPageNames))) {
      const std::string name = Sj(kPageNames[p]);
      // Replaces as many bytes as the name has, so the record keeps its length. The converted name
      // must fit in 20 bytes, which is ten full-width characters.
      rec.replace(0, name.size(), name);
    }
    rec[20] = '\r';
    rec[21] = '\n';
    pages += rec;
  }
  for (const std::string& name : {env.MenuDir + "MENU0000.DEF", env.MenuDir + "INIT\\MENU0000.DEF"})
    if (!WriteSystemFile(name, pages)) ++failures;
  if (!WriteSystemFile(env.MenuDir + "MENU-001.DEF", Sj("なし") + "\r\n")) ++failures;

  std::string conv;
  // The order of the lines is kept, because a line starting with "* " sets the section for those
  // below it.
  for (const char* line : kConvDef) conv += Sj(line) + "\r\n";
  if (!WriteSystemFile("CONV.DEF", conv)) ++failures;

  // The size of the whole block is passed, not of the catalogue, so free master records get a
  // chart record as well and both files keep the same numbering.
  failures += WriteChartSettings(kCodeBlock);

  // The trade kinds' initial product lists: commodity futures with their options, the
  // same commodities traded spot, index futures and options, stocks (not the stock
  // groups) for cash and margin trading, and currency and rate futures with options.
  std::array<std::vector<std::string>, 6> codesByKind;
  // Each list keeps the catalogue's order, not the order of the record numbers. List i is written
  // to the folder that ends in 3 + i, so list 0 goes to $$13.
  for (const Product& p : kCatalogue) {
    const std::string code = p.code;
    // Only a code of four digits is a single stock. "2914" passes, while the group "1XXX" and the
    // Nikkei average "SI01" share its kind and are kept out.
    const bool stock = code.size() == 4 && code.find_first_not_of("0123456789") == std::string::npos;
    if ((p.kind == '1' || p.kind == '2' || p.kind == '3') && (p.trade == '1' || p.trade == '2'))
      codesByKind[0].push_back(code);
    // Options and overseas products are left out here, although the first list has them.
    if ((p.kind == '1' || p.kind == '2') && p.trade == '1') codesByKind[1].push_back(code);
    // "TB4" takes in the options on both Nikkei indexes, TB41 to TB44; the interest-rate options
    // start with "TB0" and go to the last list.
    if (p.kind == 'A' && (code.starts_with("SI") || code.starts_with("TB4"))) codesByKind[2].push_back(code);
    if (p.kind == '4' && stock) {
      codesByKind[3].push_back(code);
      codesByKind[4].push_back(code);
    }
    // The kind is needed besides the prefix: the spot rates XX02 and XX62 also start with "XX" but
    // have other kinds.
    if (p.kind == 'A' && (code.starts_with("XX") || code.starts_with("TB0"))) codesByKind[5].push_back(code);
  }
  // The three writers return how many files failed, not a yes or no, so their results can be added
  // up.
  failures += WriteBrokerFiles(codesByKind);
  failures += WriteHostList();

  std::printf("masterdata: %zu master records, %d products with contract months, %zu CONV.DEF lines%s\n",
              kCatalogue.size(), products, std::size(kConvDef), failures ? " (with failures)" : "");
  return failures ? 1 : 0;
}
