// The chart price-data loader: the day walk, its month-list refreshes and the year file.
// What it does as the contract-month list does (the series and its list, month files, the
// year file's opening and extension, a day's prices and figures, stock days) is the price
// store's (PriceWalk.h).
#include "load/GrphRead.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "load/LoadView.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "program/FrameState.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "store/PriceWalk.h"
#include "store/StockArchive.h"
#include "text/FileUtils.h"
#include "windows/FormHelpers.h"
#include "windows/TukiMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace zano {

// The bars keep a close for every month a day holds, no more.
static_assert(kBarMonthMax == kDayMonthMax);

using namespace literals;

std::string SpeedCaption(int speed) {
  if (speed >= kSpeedNormal) return "通常表示"_sj;
  if (speed == kSpeedFast) return "高速表示"_sj;
  return "超速表示"_sj;
}

int SpeedOfCaption(const std::string& caption) {
  static const std::string normal = "通常表示"_sj, fast = "高速表示"_sj, fastest = "超速表示"_sj;
  if (caption == normal) return kSpeedNormal;
  if (caption == fast) return kSpeedFast;
  if (caption == fastest) return kSpeedFastest;
  return 2;
}

static bool Shown(const std::vector<std::int32_t>& flags, std::size_t i) {
  return i < flags.size() && (flags[i] & 0x80) != 0;
}

int AxisEndFor(const std::vector<std::int32_t>& lineFlags, int barLast) {
  if (Shown(lineFlags, 9)) return barLast + 26;
  if (Shown(lineFlags, 3) || Shown(lineFlags, 13)) return barLast + 1;
  return barLast;
}

namespace {

// The close a month contributes to the month closes: the close slot's price when it is
// positive, else the last positive slot, else 0.
float MonthCloseOf(const PriceRec& rec, int closeSlot) {
  if (closeSlot > 0 && rec.Price[static_cast<std::size_t>(closeSlot)] > 0)
    return rec.Price[static_cast<std::size_t>(closeSlot)];
  for (int s = 6; s >= 1; --s)
    if (rec.Price[static_cast<std::size_t>(s)] > 0) return rec.Price[static_cast<std::size_t>(s)];
  return 0;
}

// The seven volume figures of a record added to a bar's.
void AddFigures(BarSet& bars, int bar, int cell, const PriceRec& r) {
  const std::array<double, kBarFigures> figures = VolumeFigures(r);
  for (int f = 0; f < kBarFigures; ++f) bars.Volume(f, bar, cell) += figures[static_cast<std::size_t>(f)];
}

// One entry of the walk's month list.
struct WalkMonth {
  std::int32_t key = 0, top = 0, end = 0, weight = 0;
  std::int64_t start = 0;      // record of the current day in its file
  // The month's file (PriceWalk.h), kept while its month stays listed; null: no file (or
  // not opened at this speed).
  MonthFile* file = nullptr;
};

class Loader {
 public:
  Loader(LoadView& view, int& speed, int zoom, int span, int product, int date, int& tuki,
         std::vector<std::int32_t>& flags, BarSet& bars, LoadStats& stats)
      : view_(view), speed_(speed), zoom_(zoom), span_(span), product_(product), date_(date), tuki_(tuki),
        flags_(flags), bars_(bars), stats_(stats) {}

  void Run();

 private:
  // Set-up and exit.
  bool SetUp();
  void Exit();
  void ShowSpeed();
  void MenuSetUp(int n, int choice);

  // The walk.
  bool Refresh(int d, int weekday);
  void Progress(int d, int weekday);
  void Scroll();
  void PlaceMonths(int d);
  void MonthFiles();
  bool OpenMonth(WalkMonth& m);
  bool ReadMonth(const WalkMonth& m, std::int64_t r, PriceRec& out);
  void YearFileFor(int year);
  // A slot written to the year file, kept in the copy read at its opening.
  void YearKeep(std::int64_t slot, std::string_view bytes);
  void YearSlot(int d, bool& found);
  void YearWrite(const std::string& bytes);
  // The slots the load changed in the year file's copy, put in the file in one write.
  void YearCommit();
  void StockDay(int d, PriceRec& day);
  bool DayWithPrice(int d, const PriceRec& day);
  void Accumulate(const PriceRec& day, bool newBar);

  std::int64_t StartRecord(const WalkMonth& m, int d) const { return PriceRecordNumber(d, m.top); }
  bool FastestStandard() const { return speed_ == kSpeedFastest && standard_; }

  LoadView& view_;
  int& speed_;
  int zoom_, span_, product_, date_;
  int& tuki_;
  std::vector<std::int32_t>& flags_;
  BarSet& bars_;
  LoadStats& stats_;

  std::string code_, local_, cd_, rec_, name_;
  int digits_ = 6;
  bool stock_ = false;
  int closeSlot_ = 0;

  TukiArrays list_;  // the walk's own month list
  int n_ = 0;
  // Every contract month of the product's DATE.DBF, and the oldest day back to which the
  // walk's list stays the list of the months trading.
  std::vector<DateRec> allMonths_;
  int listFrom_ = 0;
  std::vector<WalkMonth> months_;  // 1 .. n_
  std::map<std::int32_t, std::unique_ptr<MonthFile>> files_;
  int choice_ = 0;      // the choice remembered for the exit
  WalkSeries series_;
  bool standard_ = false;
  bool farStandard_ = false;  // the standard continuation is 先限
  std::int32_t refWeight_ = 0;
  std::int64_t r_ = 0;
  int firstOnEntry_ = 0;

  // The bars.
  int cur_ = 0, count_ = 0, dayInBar_ = 0, lastDataYear_ = 0;

  // The year file and the day's year record.
  YearFile year_;
  int slot_ = 0;
  bool slotExists_ = false;
  std::string slotBytes_;
  // The file's slots from the first, read when it opened and kept in step with the load's
  // own writes; as read, to put the file back when the write of the changes fails.
  std::string yearBytes_, yearOld_;
  // The file may be written: it was read whole (or is not there).
  bool yearWritable_ = false;
  // The slots changed since the file opened (lowest, highest; 0: none), and how many.
  std::int64_t yearLo_ = 0, yearHi_ = 0;
  long yearPending_ = 0;
  PriceRec yearRec_;
  std::vector<PriceRec> dayMonths_;  // the records of the day's months, nearest first

  // Stock sources.
  StockSources stocks_;
};

void Loader::ShowSpeed() {
  CellScreen* line = view_.MessageLine();
  if (line == nullptr) return;
  MsgLineShow(speed_ >= kSpeedNormal ? 51 : 53, *line);
  const int w = view_.ScaleWidth() / CellWidth;
  DrawCellText(1, w - static_cast<int>(name_.size()) - 10, 5, 7, name_, *line);
}

void Loader::MenuSetUp(int n, int choice) {
  if (view_.SetsMonthMenu()) TukiMenuShow(list_.TukiMonth, n, choice);
}

bool Loader::SetUp() {
  const Environment& env = Env();
  // 1. The speed never exceeds the host mode, except that a shown spread (indicator 22)
  // keeps the speed that reads every month: at a lower speed months 2 .. n read as 0 and
  // the spread would draw every month on the nearest month's closes.
  const bool spread = Shown(flags_, 22) && speed_ >= kSpeedNormal;
  if (!spread) speed_ = std::min(speed_, ZanoFrame().HostMode);
  view_.ScrollReset();
  const CodeTable& codes = Codes();
  if (product_ >= 1 && static_cast<std::size_t>(product_) < codes.CodeKeys.size()) {
    const std::string& key = codes.CodeKeys[static_cast<std::size_t>(product_)];
    code_ = key.size() >= 4 ? key.substr(key.size() - 4) : key;
  }
  digits_ = DataPath(code_, local_, cd_);
  stock_ = code_ >= "1000" && code_ <= "9999";

  // 2. The starting date's months, and the product's master record with them.
  n_ = DayMonthsHeld(TukiList(rec_, product_, date_, list_));
  if (list_.Unread) bars_.Unread = true;
  tuki_ = n_;
  const CodeRec product = CodeRecFrom(rec_);
  name_ = product.name;
  while (!name_.empty() && name_.back() == ' ') name_.pop_back();
  for (const std::string& s : product.sessions) {
    std::string t = s;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t == "引後"_sj) closeSlot_ = SessionSlot(t);
  }

  // 3. The choice.
  if (flags_.empty()) flags_.resize(1, 0);
  if (flags_[0] > n_ + 1) flags_[0] = n_ + 1;
  if (flags_[0] < 0) flags_[0] = 0;
  choice_ = flags_[0];
  MenuSetUp(n_, choice_);
  series_ = WalkSeriesOf(list_, n_, choice_);
  farStandard_ = YearSlotFarthest(product);
  standard_ = n_ > 1 && (farStandard_ ? series_.far : choice_ == 0);

  // 4, 5.
  view_.SetSpeedCaption(SpeedCaption(speed_));
  ShowSpeed();
  view_.SetLoadPanelVisible(true);
  cur_ = bars_.GrphBars - kBarAxisRoom;
  lastDataYear_ = DateYear(date_);
  if (n_ == 0 || digits_ == 0) return false;

  // 6. The year file.
  if (n_ > 1) YearFileFor(DateYear(date_));
  // 7. Stock sources.
  if (stock_) {
    if (!env.GpxDir.empty() && StockArchiveFor(stocks_, code_, DateYear(date_))) ++stats_.filesOpened;
    if (StockDayFileOpen(stocks_, code_, date_)) ++stats_.filesOpened;
  }
  // 8, 9. The kinds whose months come from DATE.DBF.
  if (!WalkMonthsLoad(code_, stock_, product.kind, allMonths_)) bars_.Unread = true;
  PlaceMonths(date_);
  MonthFiles();
  r_ = months_[static_cast<std::size_t>(series_.q)].start;
  refWeight_ = months_[static_cast<std::size_t>(series_.q)].weight;
  return true;
}

// The walk's month table from its list, for day d: each month keeps the open file of
// the same month key.
void Loader::PlaceMonths(int d) {
  months_.assign(static_cast<std::size_t>(n_) + 1, WalkMonth{});
  for (int m = 1; m <= n_; ++m) {
    WalkMonth& w = months_[static_cast<std::size_t>(m)];
    const auto i = static_cast<std::size_t>(m);
    w.key = list_.TukiMonth[i];
    w.top = list_.TukiTop[i];
    w.end = list_.TukiEnd[i];
    w.weight = i < list_.TukiWeight.size() ? list_.TukiWeight[i] : 0;
    w.start = StartRecord(w, d);
    auto it = files_.find(w.key);
    w.file = it == files_.end() ? nullptr : it->second.get();
  }
  // Every day has the list of its own months, so a day's bar and its year-file totals
  // never depend on the day the load started from.
  listFrom_ = WalkListHoldsFrom(list_, n_, allMonths_, d);
}

bool Loader::OpenMonth(WalkMonth& m) {
  if (m.file != nullptr) return true;
  auto f = std::make_unique<MonthFile>();
  const bool open = MonthFileRead(local_, cd_, PriceFileName(m.key, digits_), *f);
  if (f->unread) bars_.Unread = true;
  if (!open) return false;
  ++stats_.filesOpened;
  m.file = f.get();
  files_[m.key] = std::move(f);
  return true;
}

// Which monthly files stay open after a refresh.
void Loader::MonthFiles() {
  std::map<std::int32_t, bool> keep;
  if (!FastestStandard()) {
    for (int m = 1; m <= n_; ++m) {
      WalkMonth& w = months_[static_cast<std::size_t>(m)];
      if (speed_ >= kSpeedNormal || m == series_.q) {
        OpenMonth(w);
        keep[w.key] = true;
      }
    }
  }
  for (auto it = files_.begin(); it != files_.end();) {
    if (keep.count(it->first) == 0) {
      for (WalkMonth& w : months_)
        if (w.file == it->second.get()) w.file = nullptr;
      it = files_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Loader::ReadMonth(const WalkMonth& m, std::int64_t r, PriceRec& out) {
  // A damaged record is a day the load could not read: missing from the bars and from the
  // day's totals, so its year slot is not made, and the window says so.
  bool damaged = false;
  if (m.file == nullptr || !MonthFileDay(*m.file, r, out, damaged)) {
    if (damaged) bars_.Unread = true;
    return false;
  }
  ++stats_.recordsRead;
  return true;
}

void Loader::YearFileFor(int year) {
  // A year file is made only when a slot is written (YearCommit): a product whose days this
  // load cannot total (an option's prices live in its strike folders) gets no file of zeros.
  if (year_.year != year) YearCommit();
  if (!YearFileSwitch(year_, local_, cd_, year, false)) return;
  yearBytes_.clear();
  yearWritable_ = !year_.unread;
  if (year_.unread) bars_.Unread = true;
  if (year_.file.isOpen()) {
    ++stats_.filesOpened;
    // The slots the walk will read, in one read rather than one a day (no year has more
    // than 12 x 31 slots; a longer file is read that far).
    const std::int64_t held = std::min<std::int64_t>(year_.count, 12 * 31);
    if (held > 0 && year_.file.readAt(0, static_cast<std::size_t>(held) * pricerec::Length, yearBytes_) != IoStatus::Ok) {
      // Its totals are not known, and a write of the load's own would be made on nothing.
      yearBytes_.clear();
      yearWritable_ = false;
      bars_.Unread = true;
    }
  }
  yearOld_ = yearBytes_;
}

void Loader::YearKeep(std::int64_t slot, std::string_view bytes) {
  const std::size_t at = static_cast<std::size_t>(slot - 1) * pricerec::Length;
  if (at + bytes.size() <= yearBytes_.size())
    yearBytes_.replace(at, bytes.size(), bytes);
  else if (at == yearBytes_.size() && slot <= 12 * 31)
    yearBytes_.append(bytes);
}

// Step 4 of a day: the day's year-file slot, the file extended up to it.
void Loader::YearSlot(int d, bool& found) {
  YearFileFor(DateYear(d));
  slot_ = static_cast<int>(YearFileSlot(d));
  slotExists_ = false;
  PriceRecClear(yearRec_);
  // The slots the load wrote stand in the copy until the file takes them.
  const std::int64_t held = std::max<std::int64_t>(year_.file.isOpen() ? year_.count : 0, yearHi_);
  if (slot_ > held) return;
  const std::size_t at = static_cast<std::size_t>(slot_ - 1) * pricerec::Length;
  const std::string_view bytes = at + pricerec::Length <= yearBytes_.size()
                                     ? std::string_view(yearBytes_).substr(at, pricerec::Length)
                                     : std::string_view();
  if (bytes.empty() && (!year_.file.isOpen() || year_.file.read(slot_, slotBytes_) != IoStatus::Ok)) {
    bars_.Unread = true;
    return;
  }
  // A damaged slot is not known: its totals are not shown, and the load, which now tells
  // what it could not read, writes nothing of the year over it.
  if (!PriceRecParse(bytes.empty() ? std::string_view(slotBytes_) : bytes, yearRec_)) {
    bars_.Unread = true;
    return;
  }
  ++stats_.recordsRead;
  slotExists_ = true;
  if (FastestStandard()) found = true;
}

// The day's slot written into the copy, the empty slots up to it first when the copy is
// shorter. The file takes them all in one write when the load leaves the year: a fault
// then leaves it as it was, never with some of the load's days and not others.
void Loader::YearWrite(const std::string& bytes) {
  if (!yearWritable_ || year_.path.empty()) return;
  const std::int64_t held = RecordSpanOf(static_cast<std::int64_t>(yearBytes_.size()), pricerec::Length).count;
  const std::string empty(pricerec::Length, '\0');
  for (std::int64_t k = held + 1; k < slot_; ++k) YearKeep(k, empty);
  YearKeep(slot_, bytes);
  yearLo_ = yearLo_ == 0 ? slot_ : std::min<std::int64_t>(yearLo_, slot_);
  yearHi_ = std::max<std::int64_t>(yearHi_, slot_);
  ++yearPending_;
}

void Loader::YearCommit() {
  if (yearHi_ == 0) return;
  const std::int64_t lo = yearLo_, hi = yearHi_;
  const long pending = yearPending_;
  yearLo_ = yearHi_ = 0;
  yearPending_ = 0;
  // Totals made beside a file that could not be read would leave the year part this
  // load's and part older: it keeps what it held, and the load says what it could not read.
  if (bars_.Unread) return;
  if (!year_.file.isOpen()) {
    DataDirMake(code_);
    if (!YearFileMake(year_)) {
      if (bars_.UnwrittenYear == 0) bars_.UnwrittenYear = year_.year;
      return;
    }
    ++stats_.filesOpened;
  }
  const std::size_t length = pricerec::Length;
  // From the file's end when the changes start past it: the empty slots between go too.
  const std::int64_t from = std::min(lo, year_.count + 1);
  const std::int64_t kept = std::min(year_.count, hi);  // the file's own slots the write covers
  const std::string_view bytes =
      std::string_view(yearBytes_).substr(static_cast<std::size_t>(from - 1) * length,
                                          static_cast<std::size_t>(hi - from + 1) * length);
  const std::string_view before =
      kept >= from ? std::string_view(yearOld_).substr(static_cast<std::size_t>(from - 1) * length,
                                                        static_cast<std::size_t>(kept - from + 1) * length)
                   : std::string_view();
  if (YearFileWrite(year_, from, bytes, before)) {
    stats_.yearWrites += pending;
    yearOld_ = yearBytes_;
  } else if (bars_.UnwrittenYear == 0) {
    bars_.UnwrittenYear = year_.year;
  }
}

// Step 6: a stock day without a price of its own.
void Loader::StockDay(int d, PriceRec& day) {
  if (PriceRecHasPrice(day)) return;
  if (DdDayFill(stocks_.dd, d, day)) ++stats_.recordsRead;
  if (!PriceRecHasPrice(day)) GpkDayFill(stocks_.archive, d, day);
}

void Loader::Progress(int d, int weekday) {
  CellScreen* line = view_.MessageLine();
  if (line == nullptr) return;
  char yymmdd[8];
  std::snprintf(yymmdd, sizeof yymmdd, "%06d", d % 1000000);
  const std::string text = "(" + std::string(yymmdd) + WeekDayChar(weekday) + ")";
  const int colour = count_ < 126 ? 3 : count_ < 199 ? 6 : 4;
  DrawCellText(1, view_.ScaleWidth() / CellWidth - 10, 5, colour, text, *line);
}

void Loader::Scroll() {
  if (cur_ <= 0) return;
  const int shown = bars_.GrphBarsShown;
  if (bars_.GrphBars - shown - kBarAxisRoom < cur_) bars_.BarShowFirst = firstOnEntry_;
  const int last = bars_.BarLast;
  if (Shown(flags_, 9)) {
    if (last - shown + 26 >= bars_.BarShowFirst) bars_.BarShowFirst = last - shown + 27;
    bars_.BarAxisEnd = last + 26;
  } else if (Shown(flags_, 3) || Shown(flags_, 13)) {
    if (last - shown + 1 >= bars_.BarShowFirst) ++bars_.BarShowFirst;
    bars_.BarAxisEnd = last + 1;
  } else {
    bars_.BarAxisEnd = last;
  }
  const int z = std::clamp(zoom_, 0, 4);
  const double w = std::round(static_cast<double>(1 << (4 - z)) * (bars_.BarAxisEnd - cur_ + 1));
  if (w < 1) {
    view_.ScrollRange(0, 1);
  } else {
    const double s = view_.ScaleWidth();
    view_.ScrollRange(static_cast<int>(std::lround(100 - s / w * 100)), static_cast<int>(std::lround(s / w * 100)));
  }
}

// Step 1 of a day: the month list for day d. False when the load stops.
bool Loader::Refresh(int d, int weekday) {
  n_ = DayMonthsHeld(TukiList(rec_, product_, d, list_));
  if (list_.Unread) bars_.Unread = true;
  if (n_ == 0) return false;
  if (!WalkSeriesPlace(series_, list_, n_)) return false;
  // The window's choice follows the series: the contract's place, or 先限 past the list.
  if (series_.fixed)
    flags_[0] = series_.q;
  else if (series_.far)
    flags_[0] = n_ + 1;
  Progress(d, weekday);
  Scroll();
  PlaceMonths(d);
  MonthFiles();
  view_.Yield();
  const int asked = SpeedOfCaption(view_.SpeedCaption());
  if (asked < speed_) {
    speed_ = asked;
    if (CellScreen* line = view_.MessageLine()) {
      MsgLineShow(53, *line);
      const int w = view_.ScaleWidth() / CellWidth;
      DrawCellText(1, w - static_cast<int>(name_.size()) - 10, 5, 7, name_, *line);
    }
  }
  r_ = months_[static_cast<std::size_t>(series_.q)].start;
  return true;
}

// Step 7 for a day whose record has a price. False when the arrays are full.
bool Loader::DayWithPrice(int d, const PriceRec& day) {
  lastDataYear_ = DateYear(d);
  if (cur_ == 1) return false;
  ++dayInBar_;
  DayPrices p = DayPricesOf(day, closeSlot_);
  const std::int32_t weight = months_[static_cast<std::size_t>(series_.q)].weight;
  // Rescaled only where both weights are known.
  if (weight != refWeight_ && weight > 0 && refWeight_ > 0) {
    const float ratio = static_cast<float>(refWeight_) / static_cast<float>(weight);
    p.open *= ratio;
    p.high *= ratio;
    p.low *= ratio;
    p.close *= ratio;
  }
  const bool newBar = !(span_ != 0 && dayInBar_ != 1);
  if (!newBar) {
    if (p.open != 0) bars_.BarOpen[static_cast<std::size_t>(cur_)] = p.open;
    if (p.high > bars_.BarHigh[static_cast<std::size_t>(cur_)]) bars_.BarHigh[static_cast<std::size_t>(cur_)] = p.high;
    if (p.low < bars_.BarLow[static_cast<std::size_t>(cur_)]) bars_.BarLow[static_cast<std::size_t>(cur_)] = p.low;
  } else {
    ++count_;
    --cur_;
    const auto b = static_cast<std::size_t>(cur_);
    bars_.BarOpen[b] = p.open;
    bars_.BarHigh[b] = p.high;
    bars_.BarLow[b] = p.low;
    bars_.BarClose[b] = p.close;
    bars_.MonthClose(series_.q, cur_) = p.close;
    for (int c = 0; c < kBarCells; ++c)
      for (int f = 0; f < kBarFigures; ++f) bars_.Volume(f, cur_, c) = 0;
    bars_.BarDate[b] = d;
    bars_.BarMonth[b] = months_[static_cast<std::size_t>(series_.q)].key;
    view_.BarMade(d);
  }
  Accumulate(day, newBar);
  return true;
}

// Step 8: volume, open interest and the year record of a day with a price.
void Loader::Accumulate(const PriceRec& day, bool newBar) {
  const int b = cur_;
  if (speed_ >= kSpeedNormal) {
    if (newBar) bars_.Interest(b, 0) = bars_.Interest(b, 1) = day.Torikumi;
    AddFigures(bars_, b, 0, day);
    AddFigures(bars_, b, 1, day);
    if (n_ <= 1) return;
    const std::int64_t base = months_[static_cast<std::size_t>(series_.q)].start;
    dayMonths_.clear();
    PriceRec other;
    for (int m = 1; m <= n_; ++m) {
      const WalkMonth& w = months_[static_cast<std::size_t>(m)];
      const std::int64_t rm = r_ - base + w.start;
      if (!ReadMonth(w, rm, other)) continue;
      dayMonths_.push_back(other);
      if (m == series_.q) continue;
      if (newBar) {
        bars_.Interest(b, 1) += other.Torikumi;
        bars_.MonthClose(m, b) = MonthCloseOf(other, closeSlot_);
      }
      AddFigures(bars_, b, 1, other);
    }
    // The slot is the one the store's writers make of the day's months: none when a
    // month could not be read (a load never loses totals it could not recompute), and
    // the same whichever month is charted. It is rewritten only when it changes.
    const std::optional<PriceRec> y = YearSlotFor(yearRec_, dayMonths_, n_, farStandard_);
    if (!y) return;
    if (!slotExists_ || !(*y == yearRec_)) YearWrite(PriceRecBytes(*y));
    return;
  }
  if (n_ <= 1) {
    if (newBar) bars_.Interest(b, 0) = bars_.Interest(b, 1) = day.Torikumi;
    AddFigures(bars_, b, 1, day);
    for (int f = 0; f <= 4; ++f) bars_.Volume(f, b, 0) = bars_.Volume(f, b, 1);
    return;
  }
  if (newBar) {
    bars_.Interest(b, 0) = day.Torikumi;
    bars_.Interest(b, 1) = yearRec_.Torikumi;
  }
  AddFigures(bars_, b, 1, yearRec_);
  AddFigures(bars_, b, 0, day);
}

void Loader::Exit() {
  bars_.BarFirst = cur_;
  if (stocks_.unread) bars_.Unread = true;
  YearCommit();
  year_.file.close();
  files_.clear();
  months_.clear();
  stocks_.archive.close();
  stocks_.dd.close();
  std::string rec;
  TukiList(rec, product_, date_, Tuki().shared);
  flags_[0] = choice_;
  view_.SetLoadPanelVisible(false);
}

void Loader::Run() {
  firstOnEntry_ = bars_.BarFirst;
  bars_.Clear();
  bars_.BarAxisEnd = AxisEndFor(flags_, bars_.BarLast);
  if (SetUp()) {
    int y = DateYear(date_), mo = DateMonth(date_), dd = DateDay(date_);
    int weekday = WeekDay(y, mo, dd);
    const Environment& env = Env();
    const std::vector<std::int32_t>& ddDates = env.NetDeDates[0];
    const std::int32_t ddCount = env.NetDeDates[1].empty() ? 0 : env.NetDeDates[1][0];
    PriceRec day;
    for (;;) {
      const int d = y * 10000 + mo * 100 + dd;
      if (y < 1900) break;
      ++stats_.daysWalked;
      const bool weekend = weekday == 0 || weekday == 6;
      // 1. The month list, where the months trading change.
      if (!weekend && d < listFrom_) {
        if (!Refresh(d, weekday)) break;
      }
      // 2. The user stopped the load.
      if (!view_.LoadPanelVisible()) break;
      // 3 .. 8. Weekends are passed over without a read.
      if (!weekend) {
        bool found = false;
        PriceRecClear(day);
        if (n_ > 1) YearSlot(d, found);
        if (stock_ && !env.GpxDir.empty() && StockArchiveFor(stocks_, code_, y)) ++stats_.filesOpened;
        if (FastestStandard()) {
          // The slot's prices make the day; its totals stay with the year record, and
          // the charted month's own figures are not known.
          day = yearRec_;
          day.Tenbai = day.JikoUri = day.Kaimodoshi = day.JikoKai = day.Katadate = day.Torikumi = day.Dekidaka = 0;
        } else if (ReadMonth(months_[static_cast<std::size_t>(series_.q)], r_, day)) {
          found = true;
        } else {
          // The date index lies above its first entry, or an archive year is open.
          const bool ddLive = stocks_.dd.isOpen() && ddCount >= 2 && ddDates.size() > 2 && d >= ddDates[2];
          found = ddLive || stocks_.archive.isOpen();
        }
        if (found && stock_) StockDay(d, day);
        if (found && PriceRecHasPrice(day)) {
          if (!DayWithPrice(d, day)) break;
        } else if (!found && y < lastDataYear_ - 1) {
          break;
        }
      }
      // 9. The calendar step.
      if (--weekday < 0) {
        weekday = 6;
        if (span_ <= 1) dayInBar_ = 0;
      }
      if (dd == 1) {
        if (span_ == 2) dayInBar_ = 0;
        if (--mo < 1) {
          if (span_ == 3) dayInBar_ = 0;
          mo = 12;
          --y;
        }
        dd = MonthDays(y, mo);
        r_ += dd - 32;
      } else {
        --dd;
        --r_;
      }
    }
  }
  Exit();
}

}  // namespace

void GrphRead(LoadView& view, int& speed, int zoom, int span, int product, int date, int& tuki,
              std::vector<std::int32_t>& lineFlags, BarSet& bars, LoadStats* stats) {
  LoadStats local;
  LoadStats& s = stats != nullptr ? *stats : local;
  view.LoadRunning(true);
  bars.Unread = false;
  bars.UnwrittenYear = 0;
  Loader(view, speed, zoom, span, product, date, tuki, lineFlags, bars, s).Run();
  view.LoadRunning(false);
}

}  // namespace zano
