// The contract-month list's loader: the day walk, its month-list changes, the year file
// and the outside stock sources, and the grid fill. What it does as the chart's load does
// (the series and its list, month files, the year file's opening and extension, a day's
// prices and figures, stock days) is the price store's (PriceWalk.h).
#include "monthlist/ListLineRead.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "program/FrameState.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "store/PriceWalk.h"
#include "store/StockArchive.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"
#include "windows/TukiMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace zano {

using namespace literals;

void LineRows::Size(int maxList) {
  const auto n = static_cast<std::size_t>(std::max(maxList, 0)) + 2;
  Dates.assign(n, 0);
  Months.assign(n, 0);
  Open.assign(n, 0);
  High.assign(n, 0);
  Low.assign(n, 0);
  Close.assign(n, 0);
  Day.assign(n, {});
  Sums.assign(n, {});
  Interest.assign(n, {});
}

std::vector<std::string> ListLineHeads(const std::string& masterRecord) {
  const CodeRec rec = CodeRecFrom(masterRecord);
  std::vector<std::string> heads;
  for (const std::string& s : rec.sessions) {
    const std::string name = RightTrim(s);
    if (!name.empty()) heads.push_back(name);
  }
  heads.push_back("前日比"_sj);
  return heads;
}

namespace {

// The rows between two yields to events, so that a long load keeps the window alive.
constexpr int kYieldRows = 256;

class Loader {
 public:
  Loader(ListLineView& view, int mode, int product, int date, int& tuki, int choice, int& count, LineRows& rows,
         LineStats& stats)
      : view_(view), mode_(mode), product_(product), date_(date), tuki_(tuki), choice_(choice), count_(count),
        rows_(rows), stats_(stats) {}

  void Run();
  const LineFaults& Faults() const { return faults_; }

 private:
  bool SetUp();
  void Menu();
  bool Refresh(int d);
  const MonthFile& File(std::int32_t key);
  bool ReadMonth(int d, PriceRec& out);
  void YearFor(int year);
  // Notes the first year file that could not be written.
  void Unwritten();
  bool YearRecord(int d, PriceRec& out);
  void StockDay(int d, PriceRec& day);
  void Row(int d, const PriceRec& day, const PriceRec& year, bool yearBars);
  bool Yield();

  ListLineView& view_;
  int mode_, product_, date_;
  int& tuki_;
  int choice_;
  int& count_;
  LineRows& rows_;
  LineStats& stats_;
  bool gone_ = false;

  std::string code_, local_, cd_, rec_;
  int digits_ = 6;
  bool stock_ = false;
  int closeSlot_ = 0;  // slot of 引後 when the product has that session
  int startN_ = 0;
  int maxList_ = 0;

  TukiArrays list_;
  int n_ = 0;
  // Every contract month of DATE.DBF, and the oldest day back to which the list stays
  // the list of the months trading.
  std::vector<DateRec> allMonths_;
  int listFrom_ = 0;
  WalkSeries series_;
  bool yearBars_ = false;
  std::map<std::int32_t, std::unique_ptr<MonthFile>> files_;

  YearFile year_;
  // Its slots from the first, read whole when it opened (no year has more than 12 x 31).
  std::string yearBytes_;

  StockSources stocks_;
  LineFaults faults_;
};

bool Loader::Yield() {
  if (!gone_ && !view_.Yield()) gone_ = true;
  return !gone_;
}

void Loader::Menu() { TukiMenuShow(list_.TukiMonth, n_, choice_); }

bool Loader::SetUp() {
  mode_ = std::min(mode_, ZanoFrame().HostMode);
  maxList_ = std::min<int>(Env().MaxList, static_cast<int>(rows_.Dates.size()) - 2);
  view_.SetBusy(true);
  if (CellScreen* line = view_.MessageLine()) MsgLineShow(55, *line);
  const std::string key = CodeKeyOf(product_);
  code_ = key.size() >= 4 ? key.substr(key.size() - 4) : key;
  digits_ = DataPath(code_, local_, cd_);
  stock_ = IsStockCode(code_);

  n_ = TukiList(rec_, product_, date_, list_);
  if (list_.Unread) faults_.unread = true;
  startN_ = tuki_ = n_;
  const CodeRec master = CodeRecFrom(rec_);
  for (const std::string& s : master.sessions)
    if (RightTrim(s) == "引後"_sj) closeSlot_ = SessionSlot("引後"_sj);

  choice_ = std::clamp(choice_, 0, n_ + 1);
  series_ = WalkSeriesOf(list_, n_, choice_);
  yearBars_ = mode_ == -1 && n_ > 1 && (master.DomesticFutures() ? series_.far : choice_ == 0);
  Menu();
  if (n_ == 0 || digits_ == 0) return false;
  if (!WalkMonthsLoad(code_, stock_, master.kind, allMonths_)) faults_.unread = true;
  listFrom_ = WalkListHoldsFrom(list_, n_, allMonths_, date_);

  if (n_ > 1) {
    DataDirMake(code_);
    YearFor(DateYear(date_));
  }
  if (stock_) {
    if (StockArchiveFor(stocks_, code_, DateYear(date_))) ++stats_.filesOpened;
    if (StockDayFileOpen(stocks_, code_, date_)) ++stats_.filesOpened;
  }
  int max = maxList_;
  if (series_.fixed) {
    const MonthFile& f = File(series_.fixedKey);
    max = 5 * static_cast<int>((f.count + 6) / 7);
  }
  view_.Progress(max, 0, true);
  view_.Heads(ListLineHeads(rec_));
  return true;
}

const MonthFile& Loader::File(std::int32_t key) {
  auto it = files_.find(key);
  if (it != files_.end()) return *it->second;
  // The month's file (PriceWalk.h), read whole when first needed; one that cannot be read
  // stays as no records, so that it is not tried again each day.
  auto f = std::make_unique<MonthFile>();
  if (MonthFileRead(local_, cd_, PriceFileName(key, digits_), *f)) {
    ++stats_.filesOpened;
    ++stats_.monthFiles;
  }
  if (f->unread) faults_.unread = true;
  return *files_.emplace(key, std::move(f)).first->second;
}

bool Loader::ReadMonth(int d, PriceRec& out) {
  const auto q = static_cast<std::size_t>(series_.q);
  const MonthFile& f = File(list_.TukiMonth[q]);
  bool damaged = false;
  if (!MonthFileDay(f, PriceRecordNumber(d, list_.TukiTop[q]), out, damaged)) {
    // A damaged day is missing from the list, and the window says it could not read all.
    if (damaged) faults_.unread = true;
    return false;
  }
  ++stats_.recordsRead;
  return true;
}

void Loader::YearFor(int year) {
  // The list makes a missing year file (of zeros, extended as the walk goes back); the
  // chart's load makes one only when it has a slot to write.
  if (!YearFileSwitch(year_, local_, cd_, year, true)) return;
  yearBytes_.clear();
  if (year_.file.isOpen()) {
    ++stats_.filesOpened;
    const std::int64_t held = std::min<std::int64_t>(year_.count, 12 * 31);
    if (held > 0 && year_.file.readAt(0, static_cast<std::size_t>(held) * pricerec::Length, yearBytes_) != IoStatus::Ok) {
      // Its totals are not known; nor is it extended on what could not be read.
      yearBytes_.clear();
      year_.file.close();
      year_.unread = true;
    }
  }
  if (year_.unread) faults_.unread = true;
  Unwritten();
}

void Loader::Unwritten() {
  if (year_.unwritten && faults_.unwrittenYear == 0) faults_.unwrittenYear = year_.year;
}

// The day's record of the year file; a day two or more records past its end first
// extends the file with empty records up to the day before. Only ever appends.
bool Loader::YearRecord(int d, PriceRec& out) {
  PriceRecClear(out);
  YearFor(DateYear(d));
  if (!year_.file.isOpen()) return false;
  const std::int64_t r = YearFileSlot(d);
  if (r >= year_.count + 2) {
    if (YearFileExtend(year_, r))
      yearBytes_.resize(static_cast<std::size_t>(std::min<std::int64_t>(year_.count, 12 * 31)) * pricerec::Length, '\0');
    else
      Unwritten();
    return false;
  }
  const std::size_t at = static_cast<std::size_t>(r - 1) * pricerec::Length;
  if (r > year_.count || at + pricerec::Length > yearBytes_.size()) return false;
  ++stats_.recordsRead;
  if (!PriceRecParse(std::string_view(yearBytes_).substr(at, pricerec::Length), out)) {
    faults_.unread = true;
    return false;
  }
  return true;
}

void Loader::StockDay(int d, PriceRec& day) {
  if (PriceRecHasPrice(day)) return;
  if (DdDayFill(stocks_.dd, d, day)) ++stats_.recordsRead;
  if (PriceRecHasPrice(day)) return;
  if (StockArchiveFor(stocks_, code_, DateYear(d))) ++stats_.filesOpened;
  GpkDayFill(stocks_.archive, d, day);
}

// The ten sums of a record, in the order of the sums table: the seven volume figures,
// then 片建玉 and the shop counts.
void SumsOf(const PriceRec& r, std::array<double, 10>& s) {
  const std::int32_t unit = pricerec::ShopUnit;
  const std::array<double, 7> figures = VolumeFigures(r);
  std::copy(figures.begin(), figures.end(), s.begin());
  s[7] = r.Katadate;
  s[8] = r.JikoUri / unit;
  s[9] = r.JikoKai / unit;
}

void Loader::Row(int d, const PriceRec& day, const PriceRec& year, bool yearBars) {
  const auto i = static_cast<std::size_t>(++count_);
  // A row is made only of a day with a price.
  const DayPrices p = DayPricesOf(day, closeSlot_);
  rows_.Open[i] = p.open;
  rows_.High[i] = p.high;
  rows_.Low[i] = p.low;
  rows_.Close[i] = p.close;
  rows_.Day[i] = {};
  for (int s = 1; s <= 6; ++s) rows_.Day[i][static_cast<std::size_t>(s)] = day.Price[static_cast<std::size_t>(s)];
  rows_.Sums[i] = {};
  PriceRec own = day;
  if (yearBars) own.Tenbai = own.JikoUri = own.Kaimodoshi = own.JikoKai = own.Katadate = own.Torikumi = own.Dekidaka = 0;
  const PriceRec& total = n_ > 1 ? year : day;
  SumsOf(own, rows_.Sums[i][0]);
  SumsOf(total, rows_.Sums[i][1]);
  rows_.Interest[i] = {own.Torikumi, total.Torikumi};
  rows_.Dates[i] = d;
  rows_.Months[i] = list_.TukiMonth[static_cast<std::size_t>(series_.q)];
}

// A change of the month list at day d. False when the walk ends there.
bool Loader::Refresh(int d) {
  ++stats_.listChanges;
  n_ = TukiList(rec_, product_, d, list_);
  if (list_.Unread) faults_.unread = true;
  if (n_ == 0) return false;
  listFrom_ = WalkListHoldsFrom(list_, n_, allMonths_, d);
  if (!WalkSeriesPlace(series_, list_, n_)) return false;
  // Only the series month's file is kept once the list has moved on.
  const std::int32_t keep = list_.TukiMonth[static_cast<std::size_t>(series_.q)];
  for (auto it = files_.begin(); it != files_.end();) it = it->first == keep ? std::next(it) : files_.erase(it);
  return Yield();
}

void Loader::Run() {
  count_ = 0;
  if (SetUp()) {
    int y = DateYear(date_), mo = DateMonth(date_), dd = DateDay(date_);
    int weekday = WeekDay(y, mo, dd);
    int refYear = y;
    PriceRec day, year;
    for (; y >= 1900;) {
      const int d = y * 10000 + mo * 100 + dd;
      ++stats_.daysWalked;
      stats_.lastDay = d;
      if (weekday != 0 && weekday != 6) {
        if (d < listFrom_) {
          if (!Refresh(d)) break;
        }
        PriceRecClear(day);
        PriceRecClear(year);
        if (startN_ > 1) YearRecord(d, year);
        bool record = false;
        if (yearBars_) {
          day = year;
          record = true;
        } else {
          record = ReadMonth(d, day);
        }
        if (stock_) {
          if (!record) PriceRecClear(day);
          StockDay(d, day);
        }
        if (PriceRecHasPrice(day)) {
          if (count_ >= maxList_) break;
          Row(d, day, year, yearBars_);
          refYear = y;
          if (count_ % kYieldRows == 0 && !Yield()) break;
          view_.Progress(-1, count_, true);
        } else if (y <= refYear - 2) {
          break;
        }
      }
      if (--weekday < 0) weekday = 6;
      if (dd == 1) {
        if (--mo < 1) {
          mo = 12;
          --y;
        }
        dd = MonthDays(y, mo);
      } else {
        --dd;
      }
    }
  }
  if (stocks_.unread) faults_.unread = true;
  year_.file.close();
  files_.clear();
  stocks_.archive.close();
  stocks_.dd.close();
  std::string rec;
  tuki_ = TukiList(rec, product_, date_, Tuki().shared);
}

}  // namespace

LineFaults ListLineRead(ListLineView& view, int mode, int period, int product, int date, int& tuki, int choice, int& count,
                        LineRows& rows, LineStats* stats) {
  (void)period;  // one row a day is the only period the list shows
  LineStats local;
  Loader loader(view, mode, product, date, tuki, choice, count, rows, stats != nullptr ? *stats : local);
  loader.Run();
  return loader.Faults();
}

bool ListLineGrids(int product, int tuki, int choice, int count, LineRows& rows, std::array<GridModel, 3>& grids,
                   std::vector<std::string>* heads) {
  CodeRec master;
  const bool read = CodeRecRead(product, master) != IoStatus::Failed;
  const std::vector<std::string> names = ListLineHeads(CodeRecBytes(master));
  if (heads != nullptr) *heads = names;
  // Every session name keeps its column, each with its own slot's price; a name that maps
  // to no slot shows "-".
  std::vector<int> slotOf;
  for (std::size_t k = 0; k + 1 < names.size(); ++k) slotOf.push_back(SessionSlot(names[k]));
  const std::string display = LeftTrim(RightTrim(master.display));
  const std::string price = "###" + display, change = "+###" + display;
  const int plane = choice >= 1 && choice <= tuki ? 0 : 1;
  const int priceCols = static_cast<int>(slotOf.size());
  GridModel& p = grids[LineGridPrices];
  GridModel& b = grids[LineGridBreakdown];
  GridModel& v = grids[LineGridVolume];
  p.setCols(priceCols + 2);
  b.setCols(11);
  v.setCols(3);
  for (GridModel* g : {&p, &b, &v}) {
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRows(count);
  }
  // The price of the last price column, 0 when it has none.
  auto lastPrice = [&](int i) {
    return priceCols == 0 || slotOf.back() < 1
               ? 0.0f
               : static_cast<float>(rows.Day[static_cast<std::size_t>(i)][static_cast<std::size_t>(slotOf.back())]);
  };
  for (int r = 0; r < count; ++r) {
    const auto i = static_cast<std::size_t>(r + 1);
    const std::string mmdd = FormatLong("0000", rows.Dates[i] % 10000);
    for (GridModel* g : {&p, &b, &v}) g->setTextMatrix(r, 0, mmdd);
    for (int k = 0; k < priceCols; ++k) {
      const int s = slotOf[static_cast<std::size_t>(k)];
      const float value = s >= 1 ? static_cast<float>(rows.Day[i][static_cast<std::size_t>(s)]) : 0.0f;
      p.setTextMatrix(r, k + 1, value == 0 ? std::string("-") : LeftTrim(ScreenSingle(price, value)));
    }
    // Against the next older row; no price on either side is no change to show.
    std::string diff;
    if (r + 1 < count) {
      const float now = lastPrice(r + 1), before = lastPrice(r + 2);
      const float delta = now - before;
      // Too wide for its template, the change shows the overflow form rather than lose its sign.
      diff = now == 0 || before == 0 || delta == 0 ? std::string("-") : LeftTrim(ScreenSingle(change, delta));
    }
    p.setTextMatrix(r, priceCols + 1, diff);
    const auto& s = rows.Sums[i][static_cast<std::size_t>(plane)];
    const double interest = rows.Interest[i][static_cast<std::size_t>(plane)];
    // 新規売 転売 新規買 買戻 自己売 自己買 取組高 片建玉 店売 店買
    const double breakdown[10] = {s[3], s[1], s[4], s[2], s[5], s[6], interest, s[7], s[8], s[9]};
    auto plain = [](double x) { return std::to_string(static_cast<long long>(std::llround(x))); };
    v.setTextMatrix(r, 1, plain(s[0]));
    v.setTextMatrix(r, 2, plain(interest));
    for (int c = 0; c < 10; ++c) b.setTextMatrix(r, c + 1, plain(breakdown[c]));
    auto& day = rows.Day[i];
    day[7] = s[0];
    day[8] = interest;
    for (int c = 0; c < 6; ++c) day[static_cast<std::size_t>(9 + c)] = breakdown[c];
    day[15] = interest;
    day[16] = s[7];
    day[17] = s[8];
    day[18] = s[9];
  }
  return read;
}

}  // namespace zano
