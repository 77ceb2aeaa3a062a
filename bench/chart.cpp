// The chart's redraw on an offscreen chart area of 1900 x 1000 pixels with both lower
// panels: a full redraw (every calculation of the pass) and a repaint after a scroll
// (RedrawOnly), for about three years (745 bars) and ten years (2,445 bars) of daily bars
// at bar widths 8 and 2, every chart type of the price panel shown; the narrower width
// reports its time against the 8-pixel pass of the same bars (x_8px). Beside them the
// floor: filling the same pixels once, which no redraw can beat. (KLineChart publishes
// 50,000 bars in five panes in 37 ms.)
#include "Picture.h"
#include "frame/DrawFrame.h"
#include "panels/DrawPanels.h"
#include "redraw/GrphDraw.h"
#include "screen/CellScreen.h"
#include "style/LineStyle.h"
#include "indicators/SeriesIndicators.h"
#include "windows/FormInit.h"

#include "Cp932.h"
#include "SampleChart.h"
#include "SampleStore.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "program/FrameState.h"
#include "program/ProgramState.h"
#include "panels/Readout.h"
#include "scan/FormSort.h"
#include "scan/ScanRun.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <malloc.h>
#include <unistd.h>
#include <filesystem>
#include "BenchView.h"
#include "SampleHome.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace zano;

namespace {

constexpr int kWidth = 1900, kHeight = 1000;

// A chart window without a window: its pictures, and a host that draws the pass.
class Host : public ChartHost {
 public:
  Host() : grph0_(kWidth, kHeight), cells_(grph0_) {
    surface_.Grph0 = &cells_;
    for (std::size_t i = 0; i < 5; ++i) surface_.Grph[i] = &panels_[i];
    surface_.Place = [this](int i, const QRect& r, bool) {
      if (r.isNull()) return;
      // As the window does: the side picture keeps the width its columns reached.
      const int width = i == 4 ? std::max(r.width(), tables_.side.width) : r.width();
      panels_[static_cast<std::size_t>(i)].resize(width, r.height());
    };
    surface_.Rows = kHeight / CellHeight;
    surface_.Columns = kWidth / CellWidth;
  }
  ChartSurface& Surface() override { return surface_; }
  CellScreen* FunLine() override { return nullptr; }
  bool RefreshEnabled() const override { return true; }
  void SetRefreshEnabled(bool) override {}
  bool CloseEnabled() const override { return true; }
  void SetCloseEnabled(bool) override {}
  void SetBusy(bool) override {}
  void SetCaption(const std::string&) override {}
  void SetScroll(const FrameResult&, int) override {}
  void SetSpeedCaption(const std::string&) override {}
  std::string SpeedCaption() const override { return {}; }
  void SetLoadPanelVisible(bool) override {}
  bool LoadPanelVisible() const override { return false; }
  CellScreen* MessageLine() override { return nullptr; }
  int ScaleWidth() const override { return kWidth; }
  void ScrollReset() override {}
  void ScrollRange(int, int) override {}
  void Yield() override {}
  void LoadRunning(bool) override {}
  void DrawPanels(ChartState& s) override {
    PanelHooks hooks;
    hooks.timeAxis = true;
    hooks.showSide = true;
    zano::DrawPanels(s, tables_, surface_, hooks);
    DrawReadout(s, tables_, surface_);
  }

  Picture grph0_;
  CellScreen cells_;
  std::array<Picture, 5> panels_;
  ChartSurface surface_;
  PanelTables tables_;
};

// x_8px: the pass's time over that of the same bars and panels at 8-pixel bars, drawn
// after each iteration in the same run (outside its timing): a narrower bar draws more
// bars, and the chart should cost about the same at any width.
void Redraw(benchmark::State& st, bool repaint) {
  Host host;
  ChartState s;
  const int bars = static_cast<int>(st.range(0)), zoom = static_cast<int>(st.range(1)), layout = static_cast<int>(st.range(2));
  sample::FullChartScene(s, bars, zoom, layout);
  s.mask = 7;
  GrphDraw(s, host);
  const bool compare = zoom != 1;
  Host wideHost;
  ChartState wide;
  if (compare) {
    sample::FullChartScene(wide, bars, 1, layout);
    wide.mask = 7;
    GrphDraw(wide, wideHost);
  }
  using Clock = std::chrono::steady_clock;
  double own = 0, reference = 0;
  for (auto _ : st) {
    const auto t0 = Clock::now();
    s.mask = 7;
    s.redrawOnly = repaint;
    GrphDraw(s, host);
    benchmark::DoNotOptimize(host.grph0_.pixel(10, 10));
    own += std::chrono::duration<double>(Clock::now() - t0).count();
    if (!compare) continue;
    st.PauseTiming();
    const auto t1 = Clock::now();
    wide.mask = 7;
    wide.redrawOnly = repaint;
    GrphDraw(wide, wideHost);
    benchmark::DoNotOptimize(wideHost.grph0_.pixel(10, 10));
    reference += std::chrono::duration<double>(Clock::now() - t1).count();
    st.ResumeTiming();
  }
  const int drawn = s.lastShown - s.firstShown + 1;
  st.counters["bars_drawn"] = drawn;
  st.counters["bars/s"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsIterationInvariantRate);
  if (compare && reference > 0) st.counters["x_8px"] = own / reference;
}

void BM_FullRedraw(benchmark::State& st) { Redraw(st, false); }

// A cursor move: the readout of the new bar over a chart drawn with every indicator.
void BM_ReadoutPerCursorMove(benchmark::State& st) {
  Host host;
  ChartState s;
  sample::FullChartScene(s, static_cast<int>(st.range(0)), 2, 7);
  s.mask = 7;
  GrphDraw(s, host);
  int step = 0;
  for (auto _ : st) {
    s.cursor = s.firstShown + (step++ % std::max(1, s.lastShown - s.firstShown));
    DrawReadout(s, host.tables_, host.surface_);
    benchmark::DoNotOptimize(host.grph0_.pixel(10, 10));
  }
}
BENCHMARK(BM_ReadoutPerCursorMove)->Arg(745)->Arg(2445)->Unit(benchmark::kMicrosecond);
void BM_Repaint(benchmark::State& st) { Redraw(st, true); }

// The floor: every pixel of the chart area filled once.
void BM_Floor(benchmark::State& st) {
  Picture p(kWidth, kHeight);
  for (auto _ : st) {
    p.fillBox(0, 0, kWidth - 1, kHeight - 1, QColor(255, 255, 255));
    benchmark::DoNotOptimize(p.pixel(10, 10));
  }
}

}  // namespace

// Arguments: bars, bar-width choice (1: 8 pixels, 3: 2 pixels), layout (1 the price panel
// alone, 7 with both lower panels: the difference is the lower panels' share).
BENCHMARK(BM_FullRedraw)->ArgsProduct({{745, 2445}, {1, 3}, {1, 7}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->ArgsProduct({{745, 2445}, {1, 3}, {7}})->Unit(benchmark::kMillisecond);

// RCI(26) over the bars: the series the panel draws from, against ranking every window from
// scratch (sort the window, rank each close, sum the squared differences).
void BM_RciSeries(benchmark::State& st) {
  ChartState s;
  sample::FullChartScene(s, 745, 2, 7);
  std::vector<float> out(s.bars.BarClose.size());
  for (auto _ : st) {
    RciSeries(26, s.bars.BarFirst, s.bars.BarLast, s.bars.BarClose, out);
    benchmark::DoNotOptimize(out.data());
  }
}
void BM_RciNaive(benchmark::State& st) {
  ChartState s;
  sample::FullChartScene(s, 745, 2, 7);
  const int n = 26;
  std::vector<float> out(s.bars.BarClose.size());
  std::vector<std::pair<float, int>> window(n);
  for (auto _ : st) {
    for (int i = s.bars.BarFirst + n - 1; i <= s.bars.BarLast; ++i) {
      for (int j = 0; j < n; ++j) window[static_cast<std::size_t>(j)] = {s.bars.BarClose[static_cast<std::size_t>(i - j)], j};
      std::sort(window.begin(), window.end(), [](auto& a, auto& b) { return a.first > b.first; });
      double d = 0;
      for (int r = 0; r < n; ++r) {
        const double diff = (r + 1) - (window[static_cast<std::size_t>(r)].second + 1);
        d += diff * diff;
      }
      out[static_cast<std::size_t>(i)] = static_cast<float>((1 - 6 * d / (n * (static_cast<double>(n) * n - 1))) * 100);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RciSeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RciNaive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;
using namespace literals;

// ---- The scan window ------------------------------------------------------------------------
// A scan of every commodity of the sample store that trades on its last day, daily bars
// from 去年頭 with the pattern 移動平均＋ＲＳＩ: the engine's own run (ScanEngine) beside
// the window's, from 更新(&R) to the painted table (ScanWindow). The window adds the copy
// of the texts into its grid and the paint; the heap it holds after the run is counted.

struct ScanStore {
  SampleHome home{"zano-scan-bench"};
  std::string codes;
  int first = 0;
  int date = home.last;
  ScanStore() {
    IndexListRead(ZanoFrame());
    Zano().TradeDate = date;
    codes = TradingCommodities(date, first);
    Reg().Open(home.root / "settings.db");
    KeyStore("Sort.Min0", "去年頭"_sj);
  }
};

ScanStore& Store() {
  static ScanStore s;
  return s;
}

void ScanEngine(benchmark::State& state) {
  ScanStore& st = Store();
  SortState s;
  s.Bars.Dimension(800);
  s.SortRec = st.first;
  s.SortCodes = st.codes;
  s.SortDate = st.date;
  s.Pattern = 1;
  ReadDays(s);
  ScanTable table;
  std::vector<ScanColumn> columns;
  BenchView view;
  ScanHooks hooks;
  for (auto _ : state) {
    s.SortDirty = true;
    s.LineFlags[0] = -1;
    SortRun(s, table, columns, "今日"_sj, "去年頭"_sj, view, hooks);
  }
  state.counters["rows"] = table.Rows() - 2;
}

void ScanWindow(benchmark::State& state) {
  ScanStore& st = Store();
  SortOpenArgs a;
  a.Level = 5;
  a.Codes = st.codes;
  a.Rec = st.first;
  a.Date = st.date;
  a.Choice = -1;
  const std::size_t before = mallinfo2().uordblks;
  auto* w = new FormSort(a);
  w->resize(1000, 600);
  w->show();
  w->findChild<QComboBox*>(QStringLiteral("ComboLine"))->setCurrentIndex(1);
  w->state().Pattern = 1;
  auto* refresh = w->findChild<QPushButton*>(QStringLiteral("CommandEsc_2"));
  auto* grid = w->findChild<QWidget*>(QStringLiteral("Grid1"));
  for (auto _ : state) {
    w->state().SortDirty = true;
    w->state().LineFlags[0] = -1;
    refresh->click();
    grid->repaint();
  }
  state.counters["rows"] = w->table().Rows() - 2;
  state.counters["heap_MB"] = static_cast<double>(mallinfo2().uordblks - before) / 1e6;
  delete w;
}

BENCHMARK(ScanEngine)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(ScanWindow)->Unit(benchmark::kMillisecond)->Iterations(60);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Palette32Build();
  Palette16Build();
  GrphStyleInit();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// ---- The signal test's automatic search -------------------------------------------------
// 東京金 (six months listed) from the sample store, 250 and 800 daily bars of 先限, about 60
// signals in either period (an indicator line set to give a sell or a buy every k-th bar).
// The search: 196 runs (7 profit × 7 loss rates × 4 switch combinations), the signal pass
// once and a trade pass per run, sharing one SignDays, each run's row added to the table.
// The reference: one run from scratch (signal pass + trade pass, its month files read);
// x_reference is the search's time in reference runs (196 would be no gain from sharing).
#include "load/GrphRead.h"
#include "signal/SignLanguage.h"
#include "signal/SignTest.h"

#include <chrono>

namespace {

struct SignBench {
  SampleHome home{"zano-sign-bench", {"PP11"}};
  BarSet bars;
  IndexValueTable values;
  SignChart chart;
  SignSettings settings;
  SignProgram program;

  SignBench() {
    Zano().TradeDate = home.last;
    int product = 0;
    const CodeTable& table = Codes();
    for (std::size_t r = 1; r < table.CodeKeys.size() && product == 0; ++r)
      if (table.CodeKeys[r].size() >= 4 && table.CodeKeys[r].substr(table.CodeKeys[r].size() - 4) == "PP11")
        product = static_cast<int>(r);
    bars.Dimension(1000);
    BenchView view;
    int speed = 0, tuki = 0;
    std::vector<std::int32_t> flags(36, 0);
    flags[0] = 99;  // 先限
    GrphRead(view, speed, 2, 0, product, home.last, tuki, flags, bars);
    std::string rec;
    TukiArrays months;
    const int n = TukiList(rec, product, home.last, months);
    chart.bars = &bars;
    chart.values = &values;
    chart.firstData = bars.BarFirst;
    chart.lastData = bars.BarLast;
    chart.product = product;
    chart.display = "   ####0";
    chart.tradeDate = home.last;
    settings.multiplier = 1000;
    settings.margin = 60000;
    settings.weight = n > 0 ? months.TukiWeight[static_cast<std::size_t>(n)] : 0;
    program = SignCompile({SignLineBuild("%1", "   =", "", "", "", "", "終値"_sj),
                           SignLineBuild("%2", "   =", "", "", "", "", "ＲSI"_sj),
                           SignLineBuild("", "   (", "ＲSI"_sj, "が(=)"_sj, "1", ") が(= 売)"_sj, ""),
                           SignLineBuild("", "   (", "ＲSI"_sj, "が(=)"_sj, "2", ") が(= 買)"_sj, ""), "*"});
  }
  // The last `count` bars, a signal every count / 60 bars, sell and buy in turn.
  void Period(int count) {
    settings.calcBars = count - 1;
    values.Reset(bars.GrphBars);
    const int every = std::max(1, count / 60);
    int k = 0;
    for (int b = std::max(bars.BarFirst, bars.BarLast - count + 1); b <= bars.BarLast; b += every)
      values.Set(b, 1, 1, static_cast<float>(1 + k++ % 2));
  }
};

SignBench& Signs() {
  static SignBench s;
  return s;
}

double SignReferenceSeconds(SignBench& s, int runs) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) {
    SignMarkTable marks;
    marks.Reset(s.bars.GrphBars);
    benchmark::DoNotOptimize(GrphSign(s.program, s.chart, s.settings, marks).totalFinal);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

void BM_SignRunReference(benchmark::State& st) {
  SignBench& s = Signs();
  s.Period(static_cast<int>(st.range(0)));
  SignResult r;
  for (auto _ : st) {
    SignMarkTable marks;
    marks.Reset(s.bars.GrphBars);
    r = GrphSign(s.program, s.chart, s.settings, marks);
  }
  st.counters["trades"] = static_cast<double>(r.trades.size());
}

void BM_SignSearch196(benchmark::State& st) {
  SignBench& s = Signs();
  s.Period(static_cast<int>(st.range(0)));
  const double reference = SignReferenceSeconds(s, 20);
  std::size_t rows = 0;
  int files = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    SignMarkTable marks;
    marks.Reset(s.bars.GrphBars);
    SignDays days;
    std::vector<std::string> table;
    SignSettings run = s.settings;
    const SignSignals pass = SignSignalPass(s.program, s.chart, run, marks);
    for (int p = 100; p <= 400; p += 50)
      for (int q = 100; q <= 400; q += 50)
        for (int c = 0; c < 4; ++c) {
          run.profitRate = p;
          run.lossRate = q;
          run.takeOnSignal = c >= 2;
          run.stopOnSignal = c % 2 == 1;
          const SignResult r = SignTradePass(pass, s.chart, run, marks, days, false);
          SignSearchAdd(table, r.summary, {p, q, run.takeOnSignal, run.stopOnSignal});
        }
    rows = table.size();
    files = days.filesRead();
  }
  const double each =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(st.iterations());
  st.counters["rows"] = static_cast<double>(rows);
  st.counters["files_read"] = files;
  st.counters["x_reference"] = each / reference;
}

}  // namespace

BENCHMARK(BM_SignRunReference)->Arg(250)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignSearch196)->Arg(250)->Arg(800)->Unit(benchmark::kMillisecond);

// ---- The signal test's condition language -----------------------------------------------------
// A twelve-line condition list over 800 bars, as one run of the signal test evaluates it:
// compiled once (BM_SignEval) against cutting and looking up every line again at every
// bar (BM_SignEvalReparse), which is what evaluating the list box texts directly costs.
#include "signal/SignLanguage.h"

namespace {

struct SignLanguageBench {
  ChartState s;
  IndexValueTable values;
  SignSource source;
  std::vector<std::string> lines;
  SignLanguageBench() {
    sample::FullChartScene(s, 800, 2, 7);
    const BarSet& b = s.bars;
    values.Reset(b.GrphBars);
    for (int i = b.BarFirst; i <= b.BarLast; ++i) {
      const double t = i * 0.13;
      values.Set(i, 1, 1, static_cast<float>(50 + 35 * std::sin(t)));
      for (int line = 1; line <= 3; ++line) {
        values.Set(i, line, 2, b.BarClose[static_cast<std::size_t>(i)] + static_cast<float>(40 * std::sin(t / line)));
        values.Set(i, line, 11, static_cast<float>(50 + 45 * std::sin(t * line * 0.7)));
      }
    }
    source = {&b, &values, b.BarFirst, b.BarLast};
    const auto cond = [](const char* opening, std::string a, int op, std::string b, int closing) {
      return SignLineBuild("", opening, a, SignOperators()[static_cast<std::size_t>(op)], b,
                           SignClosings()[static_cast<std::size_t>(closing)], "");
    };
    lines = {cond("  ((", "ＲSI(#1)"_sj, 4, "30", 8),
             cond("   (", "ＲSI(#1-1)"_sj, 2, "ＲSI(#1)"_sj, 12),
             cond("   (", "移動(#1)"_sj, 1, "移動(#2)"_sj, 8),
             cond("   (", "移動(#1-1)"_sj, 3, "移動(#2-1)"_sj, 5),
             cond("  ((", "ＲSI(#1)"_sj, 1, "70", 8),
             cond("   (", "ＲSI(#1-1)"_sj, 3, "ＲSI(#1)"_sj, 12),
             cond("   (", "移動(#1)"_sj, 4, "移動(#3)"_sj, 8),
             cond("   (", "移動(#1-1)"_sj, 2, "移動(#3-1)"_sj, 1),
             cond("  ((", "ＳTO(%D)"_sj, 1, "ＳTO(SD)"_sj, 8),
             cond("   (", "ＳTO(%D-1)"_sj, 3, "ＳTO(SD-1)"_sj, 12),
             cond("   (", "ＳTO(%K)"_sj, 4, "20", 5),
             SignLineBuild("%1", "   =", "", "", "", "", "ＳTO(%K-2)"_sj),
             "*"};
  }
};

void BM_SignEval(benchmark::State& st) {
  SignLanguageBench sb;
  const SignProgram program = SignCompile(sb.lines);
  SignSlots slotValues{};
  std::string error;
  int fired = 0;
  for (auto _ : st) {
    fired = 0;
    for (int bar = sb.source.firstData; bar <= sb.source.lastData; ++bar)
      fired += SignEval(program, sb.source, bar, false, slotValues, error) != 0;
    benchmark::DoNotOptimize(fired);
  }
  st.counters["signals"] = fired;
  st.counters["bars/s"] = benchmark::Counter(800, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SignEvalReparse(benchmark::State& st) {
  SignLanguageBench sb;
  SignSlots slotValues{};
  std::string error;
  int fired = 0;
  for (auto _ : st) {
    fired = 0;
    for (int bar = sb.source.firstData; bar <= sb.source.lastData; ++bar)
      fired += SignEval(SignCompile(sb.lines), sb.source, bar, false, slotValues, error) != 0;
    benchmark::DoNotOptimize(fired);
  }
  st.counters["signals"] = fired;
  st.counters["bars/s"] = benchmark::Counter(800, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_SignEval)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SignEvalReparse)->Unit(benchmark::kMicrosecond);

// ---- The threshold test's search -------------------------------------------------------------
// 検索開始 over the last 800 of SignBench's bars (東京金, every trade followed through its
// month's daily file by SignRead): RSI in mode 2 with 16 line places (15 candidates, 105
// pairs) and the stochastics in mode 3 (7 SD places x 21 pairs, 147 combinations), each
// rule a crossing of two of its lines. Second argument, what happens between computations:
// 0 nothing; 1 each computation drawn by the panel's own routine (DrawRSI, DrawSTO) on a
// picture the size of the indicator panel, cleared where the search clears it; 2 drawn and
// a turn of the event loop after each drawing. The reference: the same computations alone
// (ThresholdCompute without SignLine or hooks); x_reference is the search's time in
// reference runs.
#include "panels/IndexPanel.h"
#include "signal/ThresholdTest.h"

#include <QCoreApplication>

namespace {

// Sells where `b` passes above `a`, buys where it passes below.
ThresholdRule CrossingRule(const std::string& a, const std::string& b) {
  ThresholdRule r;
  r.cases = {1, 2, 2, 0, 4, 3, 2, 0};
  r.texts = {a, b + "-1", a, b + "-1", b, a + "-1", b, a + "-1"};
  return r;
}

struct ThresholdBench {
  BarSet bars;
  ThresholdSearchInput rsi, sto;
  ChartPalette palette;
  Picture picture{kWidth - 7 * CellWidth, 6 * CellHeight};
  PassContext pass;

  ThresholdBench() {
    SignBench& s = Signs();
    bars = s.bars;
    bars.BarFirst = std::max(bars.BarFirst, bars.BarLast - 799);
    ThresholdChart chart;
    chart.chart = s.chart;
    chart.chart.bars = &bars;
    chart.chart.values = nullptr;
    chart.chart.firstData = bars.BarFirst;
    chart.chart.lastData = bars.BarLast;
    chart.lastShown = bars.BarLast;
    chart.settings = s.settings;
    chart.settings.calcBars = bars.BarLast - bars.BarFirst;
    rsi.indicator = 1;
    rsi.rule = CrossingRule("#1", "#2");
    rsi.chart = chart;
    for (std::size_t k = 2; k <= 16; ++k) rsi.periods[k] = static_cast<int>(k) + 3;
    sto.indicator = 11;
    sto.rule = CrossingRule("%D", "SD");
    sto.chart = chart;
    for (std::size_t k = 2; k <= 8; ++k) sto.periods[k] = static_cast<int>(k) + 1;
    for (std::size_t k = 10; k <= 16; ++k) sto.periods[k] = static_cast<int>(k) - 8;

    GrphPalette(palette);
    pass.bars = &bars;
    pass.firstData = pass.firstShown = bars.BarFirst;
    pass.lastData = pass.lastShown = bars.BarLast;
    pass.barWidth = 2;
    pass.palette = &palette.Palette16;
    pass.back = palette.Back;
    GrphColor(palette, false, pass.up, pass.down);
    pass.index = &picture;
    picture.setBackColor(palette.Back);
  }

  ThresholdSearchHooks Hooks(int n, int kind) {
    ThresholdSearchHooks h;
    if (kind >= 1) {
      h.clear = [this] { picture.clear(); };
      h.draw = [this, n](int line, const std::array<int, 3>& periods, const PanelTables& t) {
        if (n == 11)
          DrawSTO(pass, t, periods[0], periods[1], periods[2]);
        else
          DrawRSI(pass, t, line, periods[static_cast<std::size_t>(line - 1)]);
      };
    }
    if (kind >= 2) h.yield = [] { QCoreApplication::processEvents(); };
    return h;
  }

  // The computations of a search in its order, without SignLine.
  void ComputeOnly(const ThresholdSearchInput& in) {
    IndexValueTable values;
    values.Reset(bars.GrphBars);
    const int n = in.indicator;
    std::vector<int> candidates;
    for (int k = 2; k <= (n == 11 ? 8 : 16); ++k)
      if (in.periods[static_cast<std::size_t>(k)] > 0) candidates.push_back(k);
    const auto p = [&](int k) { return in.periods[static_cast<std::size_t>(k)]; };
    for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
      const int l = candidates[i];
      if (n != 11) ThresholdCompute(n, 1, {p(l), 0, 0}, bars, 0, values);
      for (std::size_t j = i + 1; j < candidates.size(); ++j) {
        const int m = candidates[j];
        if (n != 11) {
          ThresholdCompute(n, 2, {p(l), p(m), 0}, bars, 0, values);
          continue;
        }
        for (int k = 10; k <= 16; ++k)
          if (p(k) > 0) ThresholdCompute(n, 3, {p(l), p(m), p(k)}, bars, 0, values);
      }
    }
    benchmark::DoNotOptimize(values.At(bars.BarLast, 1, n));
  }
  double ComputeOnlySeconds(const ThresholdSearchInput& in, int runs) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) ComputeOnly(in);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
  }
};

ThresholdBench& Thresholds() {
  static ThresholdBench b;
  return b;
}

const ThresholdSearchInput& ThresholdInput(ThresholdBench& b, int mode) { return mode == 2 ? b.rsi : b.sto; }

void BM_ThresholdComputeOnly(benchmark::State& st) {
  ThresholdBench& b = Thresholds();
  const ThresholdSearchInput& in = ThresholdInput(b, static_cast<int>(st.range(0)));
  for (auto _ : st) b.ComputeOnly(in);
}

void BM_ThresholdSearch(benchmark::State& st) {
  ThresholdBench& b = Thresholds();
  const ThresholdSearchInput& in = ThresholdInput(b, static_cast<int>(st.range(0)));
  const ThresholdSearchHooks hooks = b.Hooks(in.indicator, static_cast<int>(st.range(1)));
  const double reference = b.ComputeOnlySeconds(in, 5);
  ThresholdSearchResult r;
  std::vector<std::string> lines;
  int files = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    SignDays days;
    r = ThresholdSearch(in, lines, hooks, days);
    files = days.filesRead();
  }
  const double each =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(st.iterations());
  st.counters["tried"] = r.tried;
  st.counters["lines"] = static_cast<double>(lines.size());
  st.counters["files_read"] = files;
  st.counters["x_reference"] = each / reference;
}

}  // namespace

BENCHMARK(BM_ThresholdComputeOnly)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThresholdSearch)->ArgsProduct({{2, 3}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
