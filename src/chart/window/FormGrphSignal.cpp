// The chart window's signal test: its panel's hooks, the test in a drawing pass, 記憶, a
// click on a trade row and the automatic search's runs; and 検索開始 of the threshold test.
#include "window/FormGrph.h"

#include "Cp932.h"
#include "screen/Messages.h"
#include "Picture.h"
#include "Seams.h"
#include "settings/ProcZANO.h"
#include "text/NumberFormat.h"
#include "signal/SignStore.h"
#include "panels/SignSummary.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace zano {

// ---- Signal test --------------------------------------------------------------------------------

SignPanelHooks FormGrph::SignHooks() {
  // Hands the signal panel its ways back into the window. The three search hooks share search_:
  // the start fills it, each run reads it and the end releases it.
  SignPanelHooks h;
  h.redraw = [this] { Redraw(7); };
  h.focusChart = [this] { grph0_->setFocus(); };
  h.relayout = [this] { Layout(); };
  h.store = [this] { SignStore(); };
  h.linesChanged = [this] { state_.conditions = signPanel_->Lines(); };
  h.tradeClicked = [this](const std::string& row) { SignTradeClicked(row); };
  h.searchStarted = [this] {
    // The runs share the chart as it is now, whatever the user does meanwhile.
    auto search = std::make_unique<SignSearch>();
    search->bars = state_.bars;
    search->values = tables_.values;
    search->marks = tables_.signMarks;
    search->chart = SignChartOf(state_);
    // The chart just built still points at the window's live bars and values, so both pointers are
    // turned to the search's own copies. The move into search_ hands over only the heap object's
    // ownership, so these addresses stay good.
    search->chart.bars = &search->bars;
    search->chart.values = &search->values;
    // The signals are worked out once here; each run then repeats only the trade pass over them
    // with other rates and switches.
    search->pass = SignSignalPass(SignCompile(signPanel_->Lines()), search->chart, SignSettingsOf(state_),
                                     search->marks);
    search_ = std::move(search);
  };
  h.searchRun = [this] { SignSearchRun(); };
  h.searchEnded = [this] { return SignSearchEnded(); };
  return h;
}

// The result points into s and tables_ and copies neither the bars nor the values, so it is good
// only while both live and follows their changes.
SignChart FormGrph::SignChartOf(const ChartState& s) {
  SignChart c;
  c.bars = &s.bars;
  c.values = &tables_.values;
  c.firstData = s.bars.BarFirst;
  c.lastData = s.bars.BarLast;
  c.product = s.product;
  c.display = ApplyingDisplay(s);
  c.tradeDate = Zano().TradeDate;
  return c;
}

// The rates and switches are read from the panel at each call, margin and weight from the chart
// state.
SignSettings FormGrph::SignSettingsOf(const ChartState& s) const {
  SignSettings t;
  t.profitRate = signPanel_->ProfitRate();
  t.lossRate = signPanel_->LossRate();
  t.takeOnSignal = signPanel_->TakeOnSignal();
  t.stopOnSignal = signPanel_->StopOnSignal();
  t.reverse = signPanel_->Reverse();
  t.calcBars = signPanel_->CalcBars();
  t.multiplier = signPanel_->Multiplier();
  t.margin = s.margins.margin;
  t.weight = s.margins.weight;
  return t;
}

// Runs in the drawing pass after the panels are drawn, since it reads the value rows and signal
// marks in tables_.
void FormGrph::SignStep(ChartState& s) {
  // The operand lists offer the value rows of the panels drawn now.
  std::vector<std::string> captions;
  for (const auto& page : tables_.rows)
    for (const ValueRow& row : page) captions.push_back(GrphListCaption(row.header, row.caption));
  signPanel_->SetOperands(captions);
  signPanel_->SetPeriodLetter(PeriodLetter(s.span));
  if (loadsSeen_ != s.loads) {
    // A new product or a full reload starts from the master's settings.
    loadsSeen_ = s.loads;
    // Done before the test below, which reads the rates back from the panel. Between loads the
    // user's own entries stay.
    signPanel_->SetDefaults(s.signal, s.margins);
  }
  if (!signPanel_->ResultMode() || (s.layout & 8) || !s.HasData()) return;
  // A pass that only redraws keeps the rows and the no-margin flag of the last test.
  if (!s.redrawOnly) {
    const SignResult r = GrphSign(SignCompile(signPanel_->Lines()), SignChartOf(s), SignSettingsOf(s), tables_.signMarks);
    // Kept for the summary, which is drawn later in this pass and again on cursor moves, without a
    // new test.
    signRows_ = r.rows;
    signNoMargin_ = r.noMargin;
    // A redraw while the search runs draws the chart; the table stays the search's.
    if (!signPanel_->Searching()) signPanel_->SetResults(r.rows);
    // An error is told once, not on each redraw that meets it again.
    if (!r.error.empty() && r.error != lastSignError_) {
      // Told after the pass, not inside it.
      QPointer<FormGrph> self(this);
      // The timer fires after r is gone, so the lambda carries its own copy of the text.
      const std::string error = r.error;
      QTimer::singleShot(0, this, [self, error] {
        if (self) self->signPanel_->ShowError(error);
      });
    }
    // A pass without error stores an empty text here, so the same error coming back later is told
    // again.
    lastSignError_ = r.error;
  }
}

void FormGrph::SignSummaryShow(const ChartState& s) {
  if (!signPanel_->ResultMode() || (s.layout & 8) || !s.HasData()) return;
  SignSummaryView view;
  view.rows = signRows_;
  view.profitRate = signPanel_->ProfitRate();
  view.lossRate = signPanel_->LossRate();
  view.multiplier = signPanel_->Multiplier();
  view.takeOnSignal = signPanel_->TakeOnSignal();
  view.stopOnSignal = signPanel_->StopOnSignal();
  view.reverse = signPanel_->Reverse();
  view.marginZero = signNoMargin_;
  // isVisibleTo asks whether the list would show within this window, so the answer does not depend
  // on the window itself being on screen.
  view.listShown = signPanel_->isVisibleTo(this) && signPanel_->ResultList()->isVisibleTo(this);
  view.pattern = qStringToCp932(comboLine_->currentText());
  view.back = s.palette.Back;
  view.textIndex = s.palette.TextIndex;
  DrawSignSummary(PassContextOf(s, surface_), tables_.signMarks, view);
}

void FormGrph::SignStore() {
  // The master's records are the user's data: below level 1 they are not rewritten.
  if (state_.level < 1) {
    ChkMsgBox(14, 3);
    return;
  }
  SignStoreFields f;
  f.multiplier = signPanel_->Multiplier();
  f.profitRate = signPanel_->ProfitRate();
  f.lossRate = signPanel_->LossRate();
  f.takeOnSignal = signPanel_->TakeOnSignal();
  f.stopOnSignal = signPanel_->StopOnSignal();
  f.reverse = signPanel_->Reverse();
  const std::vector<int> failed = SignSettingsStore(state_.product, f);
  if (!failed.empty())
    tellUser(QStringLiteral("チャート表示"),
             QStringLiteral("%1件の商品にシグナル検索の設定を記憶できませんでした。").arg(failed.size()), MbExclamation);
}

// Sets the reference bar on the trade's signal and the cursor on its exit, or on the signal too
// when no exit bar is found.
void FormGrph::SignTradeClicked(const std::string& row) {
  if (!state_.HasData()) return;
  const auto dateOf = [](const std::string& yymmdd) {
    int status = 0;
    const int v = ValLong(yymmdd, &status);
    if (yymmdd.size() < 6 || v <= 0) return 0;
    // Six digits become a full date, split at 50: 240315 gives 20240315 and 991230 gives 19991230.
    // Short or non-positive text has already given 0.
    return (v < 500000 ? 20000000 : 19000000) + v;
  };
  const auto barOf = [this](int date, int from) {
    for (int b = from; b <= state_.bars.BarLast; ++b)
      if (state_.bars.BarDate[static_cast<std::size_t>(b)] == date) return b;
    return -1;
  };
  const int signal = dateOf(SignRowChars(row, 1, 6));
  int bar = barOf(signal, state_.bars.BarFirst);
  // A signal date not among the loaded bars leaves cursor, reference and scroll as they were.
  if (bar < 0) return;
  state_.cursor = bar;
  state_.referenceDate = signal;
  const std::string exit = SignRowChars(row, SignRowFinalColumn(row), 6);
  if (exit != "------") {
    // The search for the exit starts one bar after the signal.
    const int exitBar = barOf(dateOf(exit), bar + 1);
    if (exitBar >= 0) state_.cursor = exitBar;
  }
  if (state_.cursor < state_.firstShown || state_.cursor > state_.lastShown) {
    // The trade's bar becomes the newest shown, as far as the scroll bar reaches.
    state_.scroll = std::clamp(state_.cursor - state_.bars.BarLast + 1, hScroll_->minimum(), hScroll_->maximum());
    // Without the block setValue would emit valueChanged; the redraw below already draws the new
    // offset.
    const QSignalBlocker block(hScroll_);
    hScroll_->setValue(state_.scroll);
  }
  // Makes SignStep skip the test, so the list that was clicked is not filled again.
  state_.redrawOnly = true;
  Redraw(7);
}

// One run of the search: the signals and bars are those kept at its start, the rates and switches
// those the panel holds now. The panel's table is itself the running record: it is read, extended
// by this run and put back, which is why SignStep leaves it alone during a search.
void FormGrph::SignSearchRun() {
  if (!search_) return;
  SignSettings settings = SignSettingsOf(state_);
  const SignResult r = SignTradePass(search_->pass, search_->chart, settings, search_->marks, search_->days, false);
  std::vector<std::string> table = signPanel_->Results();
  SignRun run;
  run.profitRate = signPanel_->ProfitRate();
  run.lossRate = signPanel_->LossRate();
  run.takeOnSignal = signPanel_->TakeOnSignal();
  run.stopOnSignal = signPanel_->StopOnSignal();
  SignSearchAdd(table, r.summary, run);
  signPanel_->SetResults(table);
}

bool FormGrph::SignSearchEnded() {
  // The copies can go first, as the best run is picked from the panel's table. A run called after
  // this finds search_ empty and does nothing.
  search_.reset();
  const std::optional<SignRun> best = SignSearchBest(signPanel_->Results());
  // With no best run the panel keeps its present settings and the caller gets false.
  if (!best) return false;
  signPanel_->SetRun(best->profitRate, best->lossRate, best->takeOnSignal, best->stopOnSignal);
  return true;
}

// ---- The threshold test -------------------------------------------------------------------------

void FormGrph::ThresholdSearchClicked() {
  const int n = indexMenu_->Indicator();
  if (n <= 0 || !state_.HasData()) return;
  ThresholdSearchWindow w;
  // Unlike the signal search, this one is given the window's own state, surface and results by
  // pointer, not copies.
  w.state = &state_;
  w.surface = &surface_;
  for (std::size_t i = 0; i < 4; ++i) w.grph[i] = grph_[i];
  w.menuPanel = indexMenu_;
  w.panel = testPanel_;
  w.results = &thresholdResults_;
  w.chart = SignChartOf(state_);
  w.settings = SignSettingsOf(state_);
  ThresholdSearchRun(w, n);
}

}  // namespace zano
