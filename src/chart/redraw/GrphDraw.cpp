// The chart redraw: settings, prices, shown bars, scale, frame and panels, once per
// pass.
#include "redraw/GrphDraw.h"

#include "Cp932.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "load/FutureDates.h"
#include "load/GrphRead.h"
#include "panels/SignSummary.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>

namespace zano {

using namespace literals;

std::string ApplyingDisplay(const ChartState& s) {
  const auto m = static_cast<std::size_t>(MonthApplying(s.Choice(), s.count));
  if (m < s.months.TukiDisplay.size() && !s.months.TukiDisplay[m].empty()) return s.months.TukiDisplay[m];
  std::string t = s.rec.display;
  if (t.size() < 8) t.insert(0, 8 - t.size(), ' ');
  return t;
}

ChartSnapshot Snapshot(const ChartState& s) {
  ChartSnapshot c;
  c.product = s.product;
  c.code = s.code;
  c.label = s.label;
  c.date = s.date;
  c.zoom = s.zoom;
  c.scaleLines = s.scaleLines;
  c.scaleHigh = s.scaleHigh;
  c.scaleLow = s.scaleLow;
  c.scaleStep = s.scaleStep;
  c.words = s.words;
  c.days = s.days;
  c.display = ApplyingDisplay(s);
  return c;
}

namespace {

void Restore(ChartState& s, const ChartSnapshot& c, bool settings) {
  s.product = c.product;
  s.code = c.code;
  s.label = c.label;
  s.date = c.date;
  s.zoom = c.zoom;
  if (settings) {
    s.scaleLines = c.scaleLines;
    s.scaleHigh = c.scaleHigh;
    s.scaleLow = c.scaleLow;
    s.scaleStep = c.scaleStep;
  }
  s.words = c.words;
  s.days = c.days;
}


std::int32_t MonthKey(const ChartState& s, int k) {
  return k >= 1 && static_cast<std::size_t>(k) < s.months.TukiMonth.size() ? s.months.TukiMonth[static_cast<std::size_t>(k)]
                                                                           : 0;
}

// The cost row in force for the applying month: the newest row whose month is not after
// its key, record 1 at the latest.
void CostRead(ChartState& s) {
  std::vector<CostRec> rows;
  if (CostLoad(s.code, rows) != StoreStatus::Ok || rows.empty()) return;  // the previous row stays
  const std::int32_t key = MonthKey(s, MonthApplying(s.Choice(), s.count));
  std::size_t pick = 0;
  for (std::size_t i = rows.size(); i-- > 0;) {
    if (!rows[i].free() && rows[i].from <= key) {
      pick = i;
      break;
    }
  }
  s.cost = rows[pick];
  s.hasCost = true;
}

// A reload: the product, its contract months and cost row, then its bars.
// False when the user stopped the load.
bool Reload(ChartState& s, ChartHost& host) {
  CodeRecRead(s.product, s.rec);
  std::string raw = CodeRecBytes(s.rec);
  s.count = TukiList(raw, s.product, s.date, s.months);
  const MonthChoice mc = MonthChoiceFix(
      s.Choice(), s.date, s.count, s.months.TukiMonth, s.months.TukiEnd, [&](int date) {
        std::string r = CodeRecBytes(s.rec);
        TukiArrays list;
        const int n = TukiList(r, s.product, date, list);
        if (n <= 0 || list.TukiMonth.size() < static_cast<std::size_t>(n) + 1) return std::vector<std::int32_t>{};
        return std::vector<std::int32_t>(list.TukiMonth.begin() + 1, list.TukiMonth.begin() + 1 + n);
      });
  if (mc.date != s.date) {
    s.date = mc.date;
    s.count = TukiList(raw, s.product, s.date, s.months);
  }
  s.words[0] = mc.choice;
  if (CellScreen* fun = host.FunLine()) FunLineShow(1, *fun);
  if (s.count == 1) s.speed = kSpeedFast;
  if (s.speed == kSpeedFast && s.Shown(22)) s.speed = kSpeedNormal;
  host.SetCaption(RightTrim(s.rec.name));
  s.signal = SignalDefaultsOf(s.rec);
  ++s.loads;
  s.profitColumn = s.rec.DomesticFutures();
  if (s.profitColumn) CostRead(s);
  host.SetBusy(true);
  std::vector<std::int32_t> flags(s.words.begin(), s.words.end());
  int tuki = s.count;
  GrphRead(host, s.speed, s.zoom, s.span, s.product, s.date, tuki, flags, s.bars);
  // Records that could not be read would stand in the chart as days without trading.
  if (s.bars.Unread)
    tellUser(QStringLiteral("チャート表示"),
             QStringLiteral("読めないファイルがありました。チャートには読めたデータだけを表示しています。"),
             MbExclamation);
  s.count = tuki;
  s.months = Tuki().shared;
  s.words[0] = flags[0];
  // The signal test prices trades with the margin of the newest bar.
  const float close = s.HasData() ? s.bars.BarClose[static_cast<std::size_t>(s.bars.BarLast)] : 0.0f;
  const auto applying = static_cast<std::size_t>(MonthApplying(s.Choice(), s.count));
  const std::int32_t weight = applying < s.months.TukiWeight.size() ? s.months.TukiWeight[applying] : 0;
  s.margins = MarginValuesOf(s.rec, s.hasCost ? &s.cost : nullptr, close, close, weight, ApplyingDisplay(s));
  host.SetBusy(false);
  if (!host.CloseEnabled()) return false;
  s.speed = kSpeedFast;
  MonthCaptions(s);
  host.Yield();
  return true;
}

}  // namespace

SignalDefaults SignalDefaultsOf(const CodeRec& rec) {
  SignalDefaults d;
  const auto trimmed = [](std::string_view t) {
    std::string r = RightTrim(t);
    r.erase(0, r.find_first_not_of(' ') == std::string::npos ? r.size() : r.find_first_not_of(' '));
    return r;
  };
  if (const std::string p = trimmed(rec.profitRate); !p.empty()) d.profitRate = p;
  if (const std::string l = trimmed(rec.lossRate); !l.empty()) d.lossRate = l;
  if (const std::string f = trimmed(rec.signalFlags); !f.empty()) {
    // The digit the signal test's 記憶 writes: 1 × シグナルでも利食 + 2 × シグナルでも損切.
    const int v = ValInt(f);
    d.takeOnSignal = (v & 1) != 0;
    d.stopOnSignal = (v & 2) != 0;
  }
  d.reverse = !trimmed(rec.signalReverse).empty() && ValInt(rec.signalReverse) != 0;
  return d;
}

void MonthCaptions(ChartState& s) {
  for (int k = 1; k <= 17; ++k) {
    std::string& t = s.days.Text[static_cast<std::size_t>(k)][0];
    if (k <= s.count) {
      t = ByteMid(ScreenLong("00000000", MonthKey(s, k)), 5, 2) + "月"_sj;
    } else if (k == s.count + 1) {
      t = "先限"_sj;
    } else {
      t = "      ";
    }
  }
  s.days.Text[0][0] = "当限"_sj;
}

void GrphSettingsRead(ChartState& s) {
  const int choice = s.words[0];
  LineView v;
  v.Layout = s.layout;
  v.Words = s.words;
  LineRead(1, s.span, s.product, (s.layout & 8) ? 0 : s.pattern, v, s.working,
           s.pattern > 0 ? &s.conditions : nullptr);
  s.layout = v.Layout;
  s.zoom = v.Zoom;
  s.scaleLines = v.ScaleLines;
  s.scaleHigh = v.ScaleHigh;
  s.scaleLow = v.ScaleLow;
  s.scaleStep = v.ScaleStep;
  s.words = v.Words;
  s.words[0] = choice == -1 ? std::max(0, s.working.LineWords[0]) : choice;
}

void GrphDraw(ChartState& s, ChartHost& host) {
  if (!host.RefreshEnabled()) return;
  bool loaded = false, stopped = false;
  if (s.overlay && (s.mask != 0 || s.loadAsked)) {
    s.layout = (s.layout & 7) | 8;
    s.loadAsked = true;
  }
  for (;;) {
    const bool first = (s.layout & 8) != 0, second = (s.layout & 16) != 0;
    if (s.loadAsked) {
      host.SetRefreshEnabled(false);
      loaded = true;
      GrphColor(s.palette, first, s.upColor, s.downColor);
      if (second) {
        const ChartSnapshot& cur = s.overlayCurrent;
        Restore(s, cur, true);
        if (cur.words[0] == -1) {
          LineView v;
          v.Layout = s.layout;
          LineRead(0, s.span, s.product, 0, v, s.working);
          s.words = v.Words;
          s.words[0] = std::max(0, s.working.LineWords[60]);
        }
        if (cur.code == s.overlayKept.code && cur.display == s.overlayKept.display) {
          s.scaleHigh = s.overlayKept.scaleHigh;
          s.scaleLow = s.overlayKept.scaleLow;
          s.scaleStep = s.overlayKept.scaleStep;
          s.scaleLines = s.overlayKept.scaleLines;
        }
      } else {
        GrphSettingsRead(s);
        if (first) {
          s.layout = (s.layout & 7) | 8;
          s.overlayCurrent = Snapshot(s);
          Restore(s, s.overlayKept, true);
        }
      }
      s.mask = 7;
      s.reload = true;
      s.cursor = 0;
      s.funRefresh = true;
      if (!second) {
        s.bars.BarLast = s.bars.GrphBars - 55;
        s.bars.BarFirst = s.bars.GrphBars - 54;
      }
    }
    const ChartSurface& surf = host.Surface();
    if (s.mask != 0) {
      s.barWidth = GrphBarWidthOf(s.zoom);
      s.bars.GrphBarsShown = GrphBarsShownOf(surf.Columns, s.barWidth);
      s.firstShown = s.bars.GrphBars - s.bars.GrphBarsShown - 54;
      if (s.reload) {
        s.reload = false;
        if (!Reload(s, host)) stopped = true;
      }
    }
    if (!stopped && s.mask != 0) {
      // A small window keeps the panels its settings ask for; the signal panel, which
      // takes its room from the chart area, lays lower panels aside rather than leave the
      // price panel without rows.
      s.folded = host.SignalPanelShown() ? FoldedPanels(surf.Rows, s.layout & 7) : 0;
      // The shown bars and their margin.
      ShownInputs in;
      in.grphBars = s.bars.GrphBars;
      in.barsShown = s.bars.GrphBarsShown;
      in.barWidth = s.barWidth;
      in.barFirst = s.bars.BarFirst;
      in.barLast = s.bars.BarLast;
      in.wideMargin = s.Shown(9) || s.Shown(35);
      in.layout = s.layout;
      in.scroll = s.scroll;
      const ShownBars range = second ? s.overlayRange : ShownRangeOf(in);
      if (first) s.overlayRange = range;
      s.firstShown = range.first;
      s.lastShown = range.last;
      s.bars.BarAxisEnd = std::min(s.lastShown, s.bars.GrphBars);
      if (s.HasData()) FutureDates(s.bars, s.span);
      s.extremes = ExtremesOf(s.bars, s.firstShown, s.lastShown, s.Shown(22) ? s.count : 0);
      // A position's levels widen the range so that its bands stay in view.
      s.levels = first ? PositionLevels{} : PositionLevelsOf(s);
      WidenForPosition(s.levels, s.extremes.shownHigh, s.extremes.shownLow);
      if (s.cursor == 0) s.cursor = s.bars.BarLast;
      s.cursor = std::clamp(s.cursor, s.firstShown, std::max(s.firstShown, s.lastShown));
      s.scale = ScaleOf(s.scaleLines, s.scaleHigh, s.scaleLow, s.scaleStep, s.extremes.shownHigh,
                        s.extremes.shownLow);
      if (!s.HasData() && s.scaleLow == 0 && s.scaleHigh == 0) s.scale = Scale{s.scale.lines, 0, 0, 0};

      FrameInputs f;
      f.zoom = s.zoom;
      f.span = s.span;
      f.rec = &s.rec;
      f.label = s.label;
      f.code = s.code;
      f.mask = s.mask;
      f.layout = s.layout;
      f.folded = s.folded;
      f.count = s.count;
      f.choice = s.Choice();
      f.fixedKey = s.Choice() >= 1 && s.Choice() <= s.count ? MonthKey(s, s.Choice()) : 0;
      f.display = s.display = ApplyingDisplay(s);
      f.barFirst = s.bars.BarFirst;
      f.firstShown = s.firstShown;
      f.barLast = s.bars.BarLast;
      f.lastShown = s.lastShown;
      f.scaleLines = s.scaleLines;
      f.bottom = s.scale.bottom;
      f.step = s.scale.step;
      f.unitPrice = PriceUnit(f.display, 1);
      f.dates = &s.bars.BarDate;
      f.redrawOnly = s.redrawOnly;
      f.position = s.levels.shown;
      // The signal test's strip takes the title row from its left edge on.
      if (host.SignalResultsShown())
        if (const int width = surf.Grph0 ? surf.Grph0->picture().width() : surf.Columns * CellWidth; width > 0)
          f.headEnd = (CellWidth * 80 + 2 + SignSummaryShift(width)) / CellWidth - 1;
      // Only a pass over the price panel sets its scale; a redraw of the lower panels keeps
      // the last one, which the price panel's labels and marks are still placed by.
      const double priceScaleY = s.frame.scaleY;
      s.frame = DrawFrame(f, s.palette, host.Surface());
      if (!(f.mask & 1)) s.frame.scaleY = priceScaleY;
      s.scale.bottom = f.bottom;
      s.scale.step = f.step;
      if (!first) {
        host.SetCaption(s.frame.title);
        host.SetScroll(s.frame, s.scroll);
      }
      if (s.HasData()) host.DrawPanels(s);
    }
    if (first && !stopped) {
      s.overlayKept.words = s.words;
      s.layout = (s.layout & 7) | 16;
      s.loadAsked = true;
      continue;
    }
    break;
  }
  // The end of every redraw.
  s.mask = 0;
  s.loadAsked = false;
  s.redrawOnly = false;
  // The panels as drawn: those of the settings read in this redraw (the current chart's in
  // overlay mode), without the overlay passes' flags, so that a redraw without a read
  // (a scroll, 前年比較) lays out the same panels.
  s.layout &= 7;
  if (loaded) {
    host.SetBusy(false);
    host.SetRefreshEnabled(true);
  }
  if (s.funRefresh || (s.referenceDate != 0 && s.cursor >= 0 &&
                       s.bars.BarDate[static_cast<std::size_t>(std::clamp(s.cursor, 0, s.bars.GrphBars))] ==
                           s.referenceDate)) {
    if (CellScreen* msg = host.MessageLine()) {
      MsgLineShow(5, *msg);
      const std::string letter = PeriodLetter(s.span);
      DrawCellText(1, 28, 5, 5, letter, *msg);
      DrawCellText(1, 38, 5, 5, letter, *msg);
      if (msg->Tag.size() >= 38) {
        msg->Tag.replace(26, 2, letter);
        msg->Tag.replace(36, 2, letter);
      }
    }
    s.funRefresh = false;
    host.FunSet(s);
  }
  if (s.HasData()) host.MarksUpdate(s);
}

}  // namespace zano
