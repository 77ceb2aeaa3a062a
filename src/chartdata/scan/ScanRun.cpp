// The scan's run over its products.
#include "scan/ScanRun.h"

#include "Cp932.h"
#include "Seams.h"
#include "calendar/TukiList.h"
#include "load/FutureDates.h"
#include "load/GrphRead.h"
#include "store/PriceWalk.h"
#include "scan/ScanRange.h"
#include "scan/ScanWorkers.h"
#include "load/LoadView.h"
#include "program/FrameState.h"
#include "screen/CellScreen.h"
#include "settings/ChartSettings.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace zano {

using namespace literals;

namespace {

ScanLoadStep& LoadStep() {
  static ScanLoadStep step;
  return step;
}

std::atomic<ScanStopFault> gStopFault{ScanStopFault::None};

// A product the walk stops on: not an option series, with months trading at the date.
bool Scannable(int record, std::int32_t date) {
  if (record < 1) return false;
  std::string rec;
  TukiArrays months;
  if (TukiList(rec, record, date, months) < 1) return false;
  return !(rec.size() > 1 && rec[1] == '2');
}

// What the run's thread and the loads on the workers share. The run reads the window's
// speed button, load panel and 閉じる button while it waits and passes them on.
struct LoadShare {
  std::atomic<int> speed{kSpeedNormal};
  std::atomic<bool> stopLoads{false};  // 閉じる: every load ends its walk
  int width = 0;
};

// One product of the run: what its load needs, and the rows it gives.
struct ProductJob {
  int product = 0;
  std::string name;                  // for the loading line
  SortState s;                       // its bars, what its rows name, its own series
  std::vector<std::int32_t> flags;   // the window's flag words, its month choice clamped
  int speed = kSpeedNormal;          // the load's speed, as the loader leaves it
  LoadStats stats;
  std::shared_ptr<const ScanRowSource> rows;
  bool loaded = false;               // bars were loaded
  std::atomic<bool> stop{false};     // 強制表示 was pressed during its load
  // The load has begun a bar that makes a row (its newest day at or before the range's
  // end). 強制表示 ends a load only from then on: a load stopped before would leave its
  // product out of the table without a word. Touched by the load's own thread alone.
  bool shows = false;
  // 閉じる ended the load before its walk did: its rows are not all there. Touched by the
  // load's own thread alone; read once every load has ended.
  bool cut = false;
};

// The window as a load on a worker sees it: nothing is drawn, and the speed and the load
// panel are what the run last read of the window. The job's `stop` ends this load alone
// (強制表示), once it has a row to show.
class WorkerView : public LoadView {
 public:
  WorkerView(const LoadShare& share, ProductJob& job, std::int32_t rangeEnd)
      : share_(share), job_(job), rangeEnd_(rangeEnd) {}
  void SetSpeedCaption(const std::string&) override {}
  std::string SpeedCaption() const override { return zano::SpeedCaption(share_.speed.load(std::memory_order_relaxed)); }
  void SetLoadPanelVisible(bool) override {}
  bool LoadPanelVisible() const override {
    if (LoadStep()) LoadStep()();
    if (share_.stopLoads.load(std::memory_order_relaxed)) {
      job_.cut = true;
      return false;
    }
    return !(job_.shows && job_.stop.load(std::memory_order_relaxed));
  }
  void BarMade(int date) override {
    if (date <= rangeEnd_) job_.shows = true;
  }
  CellScreen* MessageLine() override { return nullptr; }
  int ScaleWidth() const override { return share_.width; }
  void ScrollReset() override {}
  void ScrollRange(int, int) override {}
  void Yield() override {}
  void LoadRunning(bool) override {}
  bool SetsMonthMenu() const override { return false; }

 private:
  const LoadShare& share_;
  ProductJob& job_;
  std::int32_t rangeEnd_;
};

// The window as the loads on its own thread see it: the load panel and the running load
// are the run's, from its start to its end, so that between two products the window
// takes no keys and cannot be closed. 強制表示 ends the job's load as on a worker, once
// it has a row to show; the panel is up again at once, as the run puts it back up after
// a stop on the workers. The user's stop (the panel hidden, the stop asked) ends it at once.
class RunView : public LoadView {
 public:
  RunView(LoadView& window, std::function<bool()> closing, std::int32_t rangeEnd)
      : w_(window), closing_(std::move(closing)), rangeEnd_(rangeEnd) {}
  void Begin(ProductJob& job) { job_ = &job; }
  void SetSpeedCaption(const std::string& caption) override { w_.SetSpeedCaption(caption); }
  std::string SpeedCaption() const override { return w_.SpeedCaption(); }
  void SetLoadPanelVisible(bool) override {}
  bool LoadPanelVisible() const override {
    if (job_ != nullptr && LoadStep()) LoadStep()();
    if (job_ != nullptr && job_->shows && job_->stop) return false;
    if (w_.LoadPanelVisible()) return true;
    if (job_ == nullptr) return false;
    if (closing_()) {
      job_->cut = true;
      return false;
    }
    job_->stop = true;
    w_.SetSpeedCaption(zano::SpeedCaption(job_->speed));
    w_.SetLoadPanelVisible(true);
    return !job_->shows;
  }
  void BarMade(int date) override {
    if (job_ != nullptr && date <= rangeEnd_) job_->shows = true;
  }
  CellScreen* MessageLine() override { return w_.MessageLine(); }
  int ScaleWidth() const override { return w_.ScaleWidth(); }
  void ScrollReset() override { w_.ScrollReset(); }
  void ScrollRange(int min, int largeChange) override { w_.ScrollRange(min, largeChange); }
  void Yield() override { w_.Yield(); }
  void LoadRunning(bool) override {}
  bool SetsMonthMenu() const override { return w_.SetsMonthMenu(); }

 private:
  LoadView& w_;
  std::function<bool()> closing_;
  std::int32_t rangeEnd_;
  ProductJob* job_ = nullptr;
};

// Loads the job's product into its own bars and works out its rows: the bars from the
// end of the time axis back to the range's start, newest first, those after the range's
// end left out.
void LoadAndWrite(ProductJob& job, LoadView& view, int zoom, int span, int date, std::int32_t rangeEnd,
                  std::int32_t rangeStart, const std::vector<ScanColumn>& columns) {
  SortState& s = job.s;
  BarSet& bars = s.Bars;
  bars.Dimension(bars.GrphBars);
  bars.BarFirst = bars.GrphBars - 54;
  int tuki = s.SortTuki;
  GrphRead(view, job.speed, zoom, span, job.product, date, tuki, job.flags, bars, &job.stats);
  bars.BarShowFirst = bars.GrphBars - 54;
  // A product for which nothing loaded has no rows.
  if (bars.BarFirst > bars.BarLast) return;
  job.loaded = true;
  bars.BarAxisEnd = AxisEndFor(job.flags, bars.BarLast);
  s.SortRowBar = bars.BarAxisEnd;
  FutureDates(bars, span);
  s.SortRangeEnd = rangeEnd;
  s.SortRangeStart = rangeStart;
  if (s.SortRowBar <= 0) return;
  SortSeries(s, columns);
  std::vector<int> rows;
  for (;;) {
    if (bars.BarDate[static_cast<std::size_t>(s.SortRowBar)] <= s.SortRangeEnd) rows.push_back(s.SortRowBar);
    if (s.SortRowBar <= bars.BarFirst) break;
    --s.SortRowBar;
    if (bars.BarDate[static_cast<std::size_t>(s.SortRowBar)] < s.SortRangeStart) break;
  }
  job.rows = SortRows(std::move(s), columns, std::move(rows));
}

// The loading line: the speed's message and the product's name, as a load on the
// thread of the windows draws it.
void ShowLoading(LoadView& view, int speed, const std::string& name) {
  CellScreen* line = view.MessageLine();
  if (line == nullptr) return;
  MsgLineShow(speed >= kSpeedNormal ? 51 : 53, *line);
  const int w = view.ScaleWidth() / CellWidth;
  DrawCellText(1, w - static_cast<int>(name.size()) - 10, 5, 7, name, *line);
}

}  // namespace

ScanLoadStep setScanLoadStep(ScanLoadStep step) {
  std::swap(step, LoadStep());
  return step;
}

void setScanStopFault(ScanStopFault fault) { gStopFault.store(fault); }

void ReadLinePattern(SortState& s) {
  LineRec working;
  if (s.LineFlags[0] == -1) {
    LineRec rec;
    s.LineFlags[0] = LineRecRead(s.SortSpan, s.SortRec, rec) ? std::max(rec.LineWords[0], 0) : 0;
  }
  LineView view;
  LineRead(1, s.SortSpan, s.SortRec, s.Pattern, view, working);
  s.SortMode = view.Layout;
  s.SortZoom = view.Zoom;
  for (int i = 1; i < SortState::kIndicators; ++i) s.LineFlags[static_cast<std::size_t>(i)] = view.Words[static_cast<std::size_t>(i)];
  if (s.Pattern > 0) {
    LineView second;
    LineRead(0, s.SortSpan, s.SortRec, s.Pattern, second, working);
    for (int i = 1; i < SortState::kIndicators; ++i)
      s.LineFlags2[static_cast<std::size_t>(i)] = second.Words[static_cast<std::size_t>(i)];
  }
}

void ReadDays(SortState& s) {
  DaysTables t;
  DaysRead(s.SortSpan, t);
  for (int j = 0; j < SortState::kCaptionCols; ++j)
    for (int i = 0; i < SortState::kIndicators; ++i) {
      s.SortCaptions[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
          t.Text[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
      s.SortDays[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
          j >= 1 && j <= 16 ? t.Number[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] : 0;
    }
  s.SortUnread = t.Unread;
  s.SortCaptions[0][0] = "当限"_sj;
}

int SortNextProduct(const std::string& codes, int record, std::int32_t date, int* position) {
  const CodeTable& table = Codes();
  if (!codes.empty()) {
    // The walk goes by place in the list, not by code: a list may name a code twice.
    std::size_t at = std::string::npos;
    if (position && *position >= 0 && static_cast<std::size_t>(*position) % 4 == 0 &&
        static_cast<std::size_t>(*position) + 4 <= codes.size()) {
      at = static_cast<std::size_t>(*position);
    } else {
      const std::string code = CodeKeyOf(record).substr(4, 4);
      for (std::size_t i = 0; i + 4 <= codes.size(); i += 4)
        if (codes.compare(i, 4, code) == 0) {
          at = i;
          break;
        }
    }
    for (;;) {
      if (at == std::string::npos || at + 8 > codes.size()) return 0;
      at += 4;
      const int r = CodeIndex(codes.substr(at, 4));
      if (Scannable(r, date)) {
        if (position) *position = static_cast<int>(at);
        return r;
      }
    }
  }
  const auto& marks = table.CodeMarks;
  if (marks.empty() || marks[0] <= 0) return 0;
  int place = record >= 0 && record < static_cast<int>(marks.size()) ? marks[static_cast<std::size_t>(record)] : 0;
  while (place >= 1 && place < marks[0]) {
    ++place;
    int found = 0;
    for (std::size_t r = 1; r < marks.size() && !found; ++r)
      if (marks[r] == place) found = static_cast<int>(r);
    if (!found) return 0;
    if (Scannable(found, date)) return found;
  }
  return 0;
}

void SortRun(SortState& s, ScanTable& table, std::vector<ScanColumn>& columns, const std::string& maxText,
             const std::string& minText, LoadView& view, const ScanHooks& hooks, LoadStats* stats) {
  if (hooks.RefreshEnabled && !hooks.RefreshEnabled()) return;
  BarSet& bars = s.Bars;
  if (s.SortDirty) {
    if (hooks.SetRefreshEnabled) hooks.SetRefreshEnabled(false);
    ReadLinePattern(s);
    s.SortRedraw = 7;
    s.SortRescan = true;
    s.SortRowBar = 0;
    s.FunRedraw = true;
    bars.BarLast = bars.GrphBars - 55;
    bars.BarFirst = bars.GrphBars - 54;
  }
  if (s.SortRedraw > 0) {
    bars.GrphBarsShown = 0;
    if (s.SortRescan) {
      if (hooks.FunLine) hooks.FunLine(1);
      s.SortUnit = SortUnitOf(s.SortSpan);
      columns = SortColumns(s);
      SortHead(columns, table);
      const std::int32_t rangeEnd = SortRangeEndOf(maxText, s.SortDate);
      const std::int32_t rangeStart = SortRangeStartOf(minText, s.SortDate);
      // Each product is loaded and its rows worked out on a worker, the products begun
      // in the walk's order and no more at once than there are workers; their rows are
      // added in the walk's order once all are done. With one worker every product runs
      // on this thread, the load drawing on the window and yielding to its events as a
      // chart's does; with more, this thread does that for them while they load. Either
      // way the window's events get a turn between two products and at least every few
      // milliseconds of a wait (the window paces its yields), and the load panel stays up
      // from the first product to the last, so that keys are left alone meanwhile.
      ScanWorkers workers(s.SortThreads);
      const bool alone = workers.Threads() == 1;
      LoadShare share;
      share.width = view.ScaleWidth();
      int speed = s.SortSpeed;
      if (!((s.LineFlags[22] & 0x80) != 0 && speed >= kSpeedNormal)) speed = std::min(speed, ZanoFrame().HostMode);
      share.speed = speed;
      // The user's stop of this run: as the window tells it, else 閉じる disabled.
      const auto stopAsked = [&hooks] {
        if (hooks.StopAsked && gStopFault.load() != ScanStopFault::DisabledCloseIsAStop) return hooks.StopAsked();
        return hooks.CloseEnabled && !hooks.CloseEnabled();
      };
      RunView runView(view, stopAsked, rangeEnd);
      std::vector<std::unique_ptr<ProductJob>> jobs;
      std::atomic<int> begun{0};  // the last job whose load began, + 1
      int shownJob = 0, shownSpeed = share.speed;
      bool closing = false;       // the user stopped the run: no further products
      auto poll = [&] {
        view.Yield();
        const int asked = SpeedOfCaption(view.SpeedCaption());
        if (asked < share.speed) share.speed = asked;
        if (!closing && stopAsked()) {
          closing = true;
          if (hooks.SetCloseEnabled && gStopFault.load() != ScanStopFault::StopLeftForTheNext)
            hooks.SetCloseEnabled(true);
        }
        if (!view.LoadPanelVisible()) {
          if (closing) {
            share.stopLoads = true;
          } else {
            // 強制表示: the loads in hand end; the products after them load as usual.
            for (const auto& job : jobs) job->stop = true;
            view.SetSpeedCaption(SpeedCaption(share.speed));
            view.SetLoadPanelVisible(true);
          }
        }
        const int at = begun.load();
        if (!alone && at > 0 && (at != shownJob || share.speed != shownSpeed)) {
          shownJob = at;
          shownSpeed = share.speed;
          ShowLoading(view, share.speed, jobs[static_cast<std::size_t>(at - 1)]->name);
        }
      };
      constexpr std::chrono::milliseconds kPollWait{5};
      view.LoadRunning(true);
      view.SetSpeedCaption(SpeedCaption(share.speed));
      view.SetLoadPanelVisible(true);
      bool first = true;
      bool unread = false;  // a file of a product could not be read
      int place = -1;  // the first product's place in the code list: where its code first stands
      for (int product = s.SortRec; product > 0;
           product = SortNextProduct(s.SortCodes, product, s.SortDate, &place)) {
        // The month list reads the product's master record; the rows take it from there.
        std::string rec;
        TukiArrays months;
        s.SortTuki = TukiList(rec, product, s.SortDate, months);
        unread = unread || months.Unread;
        s.SortProduct = CodeRecFrom(rec);
        s.SortCode = s.SortProduct.code;
        auto job = std::make_unique<ProductJob>();
        job->product = product;
        job->name = RightTrim(s.SortProduct.name);
        // Each product takes the window's choice as far as its own months reach; the
        // choice itself stays for the products after it.
        job->flags = s.LineFlags;
        job->flags[0] = std::clamp(job->flags[0], 0, s.SortTuki + 1);
        const auto& display = months.TukiDisplay;
        const std::string format = static_cast<std::size_t>(job->flags[0]) < display.size()
                                       ? display[static_cast<std::size_t>(job->flags[0])]
                                       : s.SortProduct.display;
        SortState& j = job->s;
        j.SortPriceFormat = ByteRight(std::string(8, ' ') + LeftTrim(format), 8);
        j.SortCode = s.SortCode;
        j.SortProduct.name = s.SortProduct.name;
        j.SortTuki = s.SortTuki;
        j.Bars.GrphBars = bars.GrphBars;  // the arrays are made by the load's own thread
        ProductJob* p = job.get();
        jobs.push_back(std::move(job));
        if (alone) {
          p->speed = share.speed;
          runView.Begin(*p);
          LoadAndWrite(*p, runView, s.SortZoom, s.SortSpan, s.SortDate, rangeEnd, rangeStart, columns);
          share.speed = std::min(share.speed.load(), p->speed);
        } else {
          while (!workers.WaitBelow(workers.Threads(), kPollWait)) poll();
          const int index = static_cast<int>(jobs.size());
          workers.Submit([p, index, &share, &begun, &s, &columns, rangeEnd, rangeStart] {
            p->speed = share.speed;
            for (int seen = begun.load(); seen < index && !begun.compare_exchange_weak(seen, index);) {
            }
            WorkerView workerView(share, *p, rangeEnd);
            LoadAndWrite(*p, workerView, s.SortZoom, s.SortSpan, s.SortDate, rangeEnd, rangeStart, columns);
          });
        }
        poll();
        if (first) {
          first = false;
          auto& captions = s.SortCaptions;
          for (int k = 1; k < SortState::kCaptionCols; ++k) {
            std::string& c = captions[static_cast<std::size_t>(k)][0];
            if (k <= s.SortTuki) {
              const std::int32_t key = k < static_cast<int>(months.TukiMonth.size()) ? months.TukiMonth[static_cast<std::size_t>(k)] : 0;
              c = FormatLong("00000000", key).substr(4, 2) + "月"_sj;
            } else if (k == s.SortTuki + 1) {
              c = "先限"_sj;
            } else {
              c = std::string(6, ' ');
            }
          }
        }
        if (closing) break;
      }
      while (!workers.WaitBelow(1, kPollWait)) poll();
      view.SetLoadPanelVisible(false);
      view.LoadRunning(false);
      workers.Wait();
      int lowest = share.speed;
      const ProductJob* unwritten = nullptr;  // the first product whose year file was not written
      // A stopped scan lists the products before the stop, in the walk's order, then the
      // rows the first product 閉じる cut short had read, and nothing after it, however far
      // the loads after it got.
      bool listing = true;
      for (const auto& job : jobs) {
        lowest = std::min(lowest, job->speed);
        unread = unread || job->s.Bars.Unread;
        if (!unwritten && job->s.Bars.UnwrittenYear != 0) unwritten = job.get();
        if (stats) {
          stats->daysWalked += job->stats.daysWalked;
          stats->recordsRead += job->stats.recordsRead;
          stats->yearWrites += job->stats.yearWrites;
          stats->filesOpened += job->stats.filesOpened;
        }
        if (!listing) continue;
        listing = !job->cut || gStopFault.load() == ScanStopFault::ListPastTheCut;
        if (!job->loaded) continue;
        s.SortRangeEnd = rangeEnd;
        s.SortRangeStart = rangeStart;
        if (!job->rows) continue;
        table.AddRows(job->rows);
        s.SortRowBar = job->s.SortRowBar;
      }
      if (!jobs.empty()) s.SortSpeed = lowest;
      // A product whose days could not be read would be scanned as if it had not traded.
      if (unread)
        tellUser(QStringLiteral("エラー"),
                 QStringLiteral("読めないファイルがありました。検索結果は読めたデータだけによるものです。"), MbExclamation);
      if (unwritten)
        YearFileUnwrittenTell("エラー"_sj, CodeKeyOf(unwritten->product).substr(4, 4), unwritten->s.Bars.UnwrittenYear);
      // 閉じる stops the run it was pressed in: pressed again meanwhile, or as the loads
      // ended, it must not stop the next.
      if (hooks.CloseEnabled && hooks.SetCloseEnabled && !hooks.CloseEnabled() &&
          gStopFault.load() != ScanStopFault::StopLeftForTheNext)
        hooks.SetCloseEnabled(true);
      if (hooks.FocusTable) hooks.FocusTable();
      s.FunRedraw = true;
      s.SortRescan = false;
    }
    s.SortRedraw = 0;
  }
  if (s.SortDirty) {
    s.SortDirty = false;
    if (hooks.SetRefreshEnabled) hooks.SetRefreshEnabled(true);
  }
  if (s.FunRedraw) {
    if (hooks.MsgLine) hooks.MsgLine(1);
    s.FunRedraw = false;  // drawn: a run with nothing to do leaves the line as it is
  }
  if (hooks.FunSet) hooks.FunSet();
}

}  // namespace zano
