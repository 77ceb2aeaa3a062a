// The scan's run over its products.
#include "scan/ScanRun.h"

#include "Cp932.h"
#include "calendar/TukiList.h"
#include "load/FutureDates.h"
#include "load/GrphRead.h"
#include "scan/ScanRange.h"
#include "scan/ScanWorkers.h"
#include "settings/ChartSettings.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <memory>

namespace zano {

using namespace literals;

namespace {

// A product the walk stops on: not an option series, with months trading at the date.
bool Scannable(int record, std::int32_t date) {
  if (record < 1) return false;
  std::string rec;
  TukiArrays months;
  if (TukiList(rec, record, date, months) < 1) return false;
  return !(rec.size() > 1 && rec[1] == '2');
}

// One product's rows, worked out by a worker from the bars the run loaded for it.
struct ProductRows {
  SortState s;  // the bars and what the rows name; its own series
  ScanTable table;
};

// What the rows of the product just loaded into `s` read, taken over so that the run
// can load the next product into s.Bars meanwhile.
std::unique_ptr<ProductRows> RowsOf(SortState& s, const std::vector<ScanColumn>& columns) {
  auto job = std::make_unique<ProductRows>();
  SortState& j = job->s;
  j.Bars = s.Bars;
  j.SortCode = s.SortCode;
  j.SortProduct.name = s.SortProduct.name;
  j.SortPriceFormat = s.SortPriceFormat;
  j.SortRowBar = s.SortRowBar;
  j.SortRangeEnd = s.SortRangeEnd;
  j.SortRangeStart = s.SortRangeStart;
  SortHead(columns, job->table);
  return job;
}

// The rows of the bars from s.SortRowBar back to the range's start, newest first.
void WriteRows(SortState& s, const std::vector<ScanColumn>& columns, ScanTable& table) {
  const BarSet& bars = s.Bars;
  SortSeries(s, columns);
  for (;;) {
    if (bars.BarDate[static_cast<std::size_t>(s.SortRowBar)] <= s.SortRangeEnd) SortRow(s, columns, table);
    if (s.SortRowBar <= bars.BarFirst) break;
    --s.SortRowBar;
    if (bars.BarDate[static_cast<std::size_t>(s.SortRowBar)] < s.SortRangeStart) break;
  }
}

}  // namespace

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
      bool first = true;
      int place = -1;  // the first product's place in the code list: where its code first stands
      // Products load one after another; their rows are worked out on the workers and
      // added in the products' order once all are done.
      ScanWorkers workers(s.SortThreads);
      std::vector<std::unique_ptr<ProductRows>> jobs;
      for (int product = s.SortRec; product > 0;
           product = SortNextProduct(s.SortCodes, product, s.SortDate, &place)) {
        // The month list reads the product's master record; the rows take it from there.
        std::string rec;
        TukiArrays months;
        s.SortTuki = TukiList(rec, product, s.SortDate, months);
        s.SortProduct = CodeRecFrom(rec);
        s.SortCode = s.SortProduct.code;
        // Each product takes the window's choice as far as its own months reach; the
        // choice itself stays for the products after it.
        std::vector<std::int32_t> flags = s.LineFlags;
        flags[0] = std::clamp(flags[0], 0, s.SortTuki + 1);
        const auto& display = months.TukiDisplay;
        const std::string format = static_cast<std::size_t>(flags[0]) < display.size()
                                       ? display[static_cast<std::size_t>(flags[0])]
                                       : s.SortProduct.display;
        s.SortPriceFormat = ByteRight(std::string(8, ' ') + LeftTrim(format), 8);
        int tuki = s.SortTuki;
        GrphRead(view, s.SortSpeed, s.SortZoom, s.SortSpan, product, s.SortDate, tuki, flags, bars, stats);
        bars.BarShowFirst = bars.GrphBars - 54;
        // A product for which nothing loaded has no rows (its dates would be stale).
        if (bars.BarFirst <= bars.BarLast) {
          bars.BarAxisEnd = AxisEndFor(flags, bars.BarLast);
          s.SortRowBar = bars.BarAxisEnd;
          FutureDates(bars, s.SortSpan);
          s.SortRangeEnd = SortRangeEndOf(maxText, s.SortDate);
          s.SortRangeStart = SortRangeStartOf(minText, s.SortDate);
          if (s.SortRowBar > 0) {
            jobs.push_back(RowsOf(s, columns));
            ProductRows* job = jobs.back().get();
            workers.Submit([job, &columns] { WriteRows(job->s, columns, job->table); });
          }
        }
        if (hooks.CloseEnabled && !hooks.CloseEnabled()) {
          if (hooks.SetCloseEnabled) hooks.SetCloseEnabled(true);
          break;
        }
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
      }
      workers.Wait();
      for (const auto& job : jobs) table.AppendRows(job->table);
      if (!jobs.empty()) s.SortRowBar = jobs.back()->s.SortRowBar;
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
