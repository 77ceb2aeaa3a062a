// What the chart's drawing pass asks of its window: the lower panels' options and labels, the
// value list fed, the redraw, and the buttons, caption, scroll bar, load panel and lines
// the load and the pass set.
#include "window/FormGrph.h"

#include "window/FormGrphLocal.h"
#include "panels/Readout.h"
#include "window/ReadPanel.h"
#include "window/CursorMarksView.h"
#include "Picture.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace zano {

using namespace literals;
using namespace formgrph;

// ---- Drawing ------------------------------------------------------------------------------------

void FormGrph::DrawPanels(ChartState& s) {
  PanelHooks hooks;
  hooks.previousYear = checkNazo_->isChecked();
  hooks.previousYearEnabled = [this](bool on) { checkNazo_->setEnabled(on); };
  hooks.timeAxisOptions = [this](bool on) {
    check3_->setEnabled(on);
    check2_->setEnabled(on);
  };
  hooks.showSide = check2_->isChecked();
  hooks.timeAxis = check3_->isChecked();
  hooks.signalOn = signPanel_->ResultMode();
  ThresholdPassStart(thresholdResults_, s);
  const SignChart signChart = SignChartOf(s);
  const SignSettings signSettings = SignSettingsOf(s);
  if (hooks.signalOn) hooks.signLine = ThresholdPassHook(s, signChart, signSettings, thresholdResults_, thresholdDays_);
  hooks.valueList = check1_->isChecked();
  zano::DrawPanels(s, tables_, surface_, hooks);
  SignStep(s);
  if (testPanel_->isVisible() && indexMenu_->Indicator() > 0 && !testPanel_->Searching())
    testPanel_->ShowResults(thresholdResults_.Of(indexMenu_->Indicator()));
  if (check1_->isChecked()) {
    if (!valueList_) {
      FormGrphList::Owner owner;
      owner.SetIndex = [this](bool ticked) { check1_->setChecked(ticked); };
      owner.Closed = [this] {
        // After the frame has picked its next window.
        QMetaObject::invokeMethod(
            this,
            [this] {
              if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
              grph0_->setFocus();
            },
            Qt::QueuedConnection);
      };
      valueList_ = std::make_unique<GrphListLink>(args_, owner);
    }
    check1_->setChecked(valueList_->Pass(s, tables_));
  }
  // The values of the bar under the cursor fill the blanks the legends left; the first
  // pass of the overlay mode writes no legends.
  if (!(s.layout & 8)) DrawReadout(s, tables_, surface_);
  SignSummaryShow(s);
  if (tables_.side.width > 0) grph_[4]->resize(std::min(tables_.side.width, grph_[1]->width()), grph_[4]->height());
  grph_[4]->setVisible(check2_->isChecked() && check2_->isEnabled());
  for (int i = 1; i <= 2; ++i) {
    const ChartLabel& l = i == 1 ? tables_.highDate : tables_.lowDate;
    QLabel* w = label1_[static_cast<std::size_t>(i)];
    if (!l.shown || (s.layout & 8)) {
      if (!(s.layout & 8)) w->hide();
      continue;
    }
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, l.colour);
    w->setPalette(p);
    w->setFont(ScreenFontAt(9));
    w->setText(Q(l.text));
    w->adjustSize();
    // Beside its bar and whole inside the panel, as the cursor's date label.
    const QWidget* panel = grph_[1];
    labelHome_[static_cast<std::size_t>(i)] =
        QPoint(LabelX(w, l.x, s.barWidth, 0, std::min(panel->width(), grph0_->width() - panel->x())), std::clamp(l.y, 0, std::max(0, panel->height() - w->height())));
    w->move(labelHome_[static_cast<std::size_t>(i)]);
    w->show();
  }
}

void FormGrph::Redraw(int mask, bool load) {
  state_.mask |= mask;
  if (load) state_.loadAsked = true;
  GrphDraw(state_, *this);
  // A full redraw reads the settings again (a pattern, another period or date).
  MenuSync();
}

bool FormGrph::SignalResultsShown() const { return signPanel_->ResultMode(); }

bool FormGrph::RefreshEnabled() const { return commandEsc_[2]->isEnabled(); }
void FormGrph::SetRefreshEnabled(bool enabled) {
  commandEsc_[2]->setEnabled(enabled);
  if (enabled) commandEsc_[1]->setEnabled(true);
}
bool FormGrph::CloseEnabled() const { return commandEsc_[1]->isEnabled(); }
void FormGrph::SetCloseEnabled(bool enabled) { commandEsc_[1]->setEnabled(enabled); }

void FormGrph::SetBusy(bool busy) {
  const Qt::CursorShape shape = busy ? Qt::WaitCursor : Qt::CrossCursor;
  grph0_->setCursor(shape);
}

void FormGrph::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void FormGrph::SetScroll(const FrameResult& f, int scroll) {
  const QSignalBlocker block(hScroll_);
  hScroll_->setEnabled(f.scrollEnabled || scroll != 0);
  // The bar's value is the scroll offset itself: the oldest bars at the left end, the
  // newest (offset 0) at the right, the empty bars that BS adds beyond them.
  hScroll_->setRange(std::min(scroll, -std::max(0, f.scrollMin)), std::max(0, scroll));
  hScroll_->setPageStep(f.scrollLarge);
  hScroll_->setSingleStep(f.scrollSmall);
  hScroll_->setValue(scroll);
}

void FormGrph::SetSpeedCaption(const std::string& caption) { pictureRead_->SetSpeedCaption(caption); }
std::string FormGrph::SpeedCaption() const { return pictureRead_->SpeedCaption(); }

void FormGrph::SetLoadPanelVisible(bool visible) { pictureRead_->SetShown(visible); }
bool FormGrph::LoadPanelVisible() const { return pictureRead_->Shown(); }

// While a load runs the bar shows how much of the axis is read: its thumb is the shown
// part, its left end the oldest bar read so far; the redraw after the load sets it from
// the view again.
void FormGrph::ScrollReset() {
  const QSignalBlocker block(hScroll_);
  hScroll_->setEnabled(true);
  // A load starts from the newest bars: an offset into older ones may reach past what the
  // new data holds. Empty bars added on the right (BS) stay.
  state_.scroll = std::max(state_.scroll, 0);
  hScroll_->setRange(std::min(hScroll_->minimum(), 0), 0);
}
void FormGrph::ScrollRange(int min, int largeChange) {
  const QSignalBlocker block(hScroll_);
  hScroll_->setRange(-std::max(0, min), 0);
  hScroll_->setPageStep(std::max(1, largeChange));
}

void FormGrph::Yield() { QCoreApplication::processEvents(); }

void FormGrph::FunSet(ChartState& s) {
  const int page = (KeyShiftState() & 1) ? 3 - keys_.defaultPage : keys_.defaultPage;
  if (page == 2) {
    FunLineShow(32 + s.span, *funCells_);
    return;
  }
  FunLineShow(70 + keys_.keyMode, *funCells_);
  if (keys_.keyMode == 1 && funCells_->Tag.size() >= 13) {
    const std::string text = PeriodLetter(s.span) + "足"_sj;
    funCells_->Tag.replace(9, 4, text);
    DrawCellText(1, 14, 5, 7, text, *funCells_);
  }
}

void FormGrph::SetInfo(const std::string& text) { labelInfo_->setText(Q(text)); }

void FormGrph::LoadSpeed() { pictureRead_->LoadSpeed(); }

}  // namespace zano
