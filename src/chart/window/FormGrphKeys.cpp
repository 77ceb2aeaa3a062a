// The chart window's keys and pointer: key presses and releases, clicks on the chart area
// and on the function-key and message lines, the pointer's date and price label and the
// cursor marks, and what the key commands (GrphKey) ask of the window.
#include "window/FormGrph.h"

#include "window/FormGrphLocal.h"
#include "panels/Readout.h"
#include "windows/ListWidgets.h"
#include "program/Openers.h"
#include "screen/Messages.h"
#include "screen/KeyCodes.h"
#include "window/ReadPanel.h"
#include "Picture.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace zano {

using namespace formgrph;

// ---- Keys ---------------------------------------------------------------------------------------

void FormGrph::keyPressEvent(QKeyEvent* event) {
  // While the load panel shows, Enter steps its speed; Esc is the cancel button 閉じる.
  if (LoadPanelVisible() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    LoadSpeed();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // A settings panel in front takes Esc as its ｷｬﾝｾﾙ; else it is the window's 閉じる.
    if (indexMenu_->isVisible()) {
      indexMenu_->Cancel();
    } else if (sizeMenu_->isVisible()) {
      sizeMenu_->Cancel();
    } else if (commandEsc_[1]->isEnabled()) {
      CloseClicked();
    }
    return;
  }
  if (LoadPanelVisible()) return;
  if (dateBox_->isVisible() && (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp)) {
    dateBox_->Step(event->key() == Qt::Key_PageDown ? -1 : 1);
    return;
  }
  if (event->key() == Qt::Key_Shift) {
    FunSet(state_);
    return;
  }
  const int shift = KeyShiftState(*event);
  const int vk = VirtualKey(event->key(), (event->modifiers() & Qt::KeypadModifier) != 0);
  int code = vk > 0 && vk < 256 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
  if (code == 0) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) code = KeyCodes.CR;
    else if (event->key() == Qt::Key_Backspace) code = KeyCodes.BS;
    else if (event->text().size() == 1 && event->text()[0].unicode() >= 32 && event->text()[0].unicode() < 127)
      code = event->text()[0].unicode();
  }
  if (code == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Keys typed into another control (a panel's box) are its own; the function keys and
  // the paging keys are the chart's wherever the focus is.
  const bool chartKey = code == KeyCodes.PageUp || code == KeyCodes.PageDown ||
                        (code >= KeyCodes.F1 && code <= KeyCodes.F10);
  if (!ChartFocused() && !chartKey) {
    QWidget::keyPressEvent(event);
    return;
  }
  GrphKey(state_, keys_, code, shift, KeyHost());
  event->accept();
}

void FormGrph::keyReleaseEvent(QKeyEvent* event) {
  // Releasing Shift shows the default page of the function keys again.
  if (event->key() == Qt::Key_Shift) FunSet(state_);
  QWidget::keyReleaseEvent(event);
}

GrphKeyHost FormGrph::KeyHost() {
  GrphKeyHost h;
  h.redraw = [this](int mask, bool load) {
    if (mask == 0 && !load) {
      CursorMoved();
      return;
    }
    Redraw(mask, load);
  };
  h.referenceKey = [this] {
    ReferenceKey(state_, marks_->state());
    CursorMoved();
  };
  h.marksKey = [this] {
    MarksKey(state_, marks_->state());
    const bool on = marks_->state().marksOn;
    label1_[1]->setVisible(on && tables_.highDate.shown);
    label1_[2]->setVisible(on && tables_.lowDate.shown);
    CursorMoved();
  };
  h.tableKey = [this](bool up, bool shiftHeld) {
    TableKey(state_, marks_->state(), !up, shiftHeld, grph_[1]->height());
    CursorMoved();
  };
  h.funRefresh = [this] {
    state_.funRefresh = true;
    FunSet(state_);
  };
  h.scrollValue = [this](int scroll) {
    QSignalBlocker block(hScroll_);
    hScroll_->setValue(std::max(scroll, hScroll_->minimum()));
  };
  h.message = [](int n) { ChkMsgBox(n, 1); };
  h.indicatorPanel = [this](int n) { indexMenu_->MenuShow(n); };
  h.monthPanel = [this](int choice) { indexMenu_->MenuShow(0, choice); };
  h.valueList = [this] {
    check1_->setChecked(true);
    Redraw(7);
  };
  h.thresholdTest = [this] { testPanel_->GrphCalc(); };
  h.news = [this](const std::string& news, int date) {
    if (Openers().Comms.InfoShow) Openers().Comms.InfoShow(state_.level, news, date);
  };
  h.toggleSize = [this] {
    // The two chart sizes: 972 x 630 and, from it, 560 x 330.
    const QSize inner = grph0_->width() == 972 ? QSize(560, 330) : QSize(972, 630);
    // The signal panel (and the search's under it) keep their height above the chart.
    QSize chrome = size() - grph0_->size();
    // The bottom strip takes the rows the new width leaves it.
    if (strip_->isVisible()) chrome.rheight() += PlaceOptions(inner.width()) - strip_->height();
    FitWindow(this, inner + chrome);
  };
  h.hardCopy = [this] {
    // The chart's own picture with what lies on it (marks, table, labels), not a grab of
    // the screen, which would take whatever window overlaps it.
    const bool lines = checkLine_->isChecked();
    if (lines) LinesShown(false);
    labelData_->hide();
    // A dark or grey chart is printed in the light colours, and put back afterwards
    // whatever happens to the print.
    const ColorState colours = Colors();
    // On a black and white printer a rising body drawn filled in the up colour would be
    // told from a falling one by shade alone; it is printed hollow instead.
    const bool hollow = colours.PrintColor == 0;
    // The candles' colours belong to the palette: a load sets them with it, and so does
    // every change of palette here, or the falling bodies would print in the screen's
    // colour (white on the white page).
    const auto palette = [this] {
      GrphPalette(state_.palette);
      GrphColor(state_.palette, false, state_.upColor, state_.downColor);
    };
    // Colours of the user's own (the settings keys) count as much as a theme.
    const bool recolour = ChartPrintColorSet();
    if (recolour) palette();
    if (recolour || hollow) {
      state_.hollow = hollow;
      Redraw(7);
      state_.hollow = false;
    }
    const QImage copy = grph0_->grab().toImage();
    if (recolour) {
      Colors() = colours;
      palette();
    }
    if (recolour || hollow) Redraw(7);
    PrintImage(copy);  // a printer that cannot start is told there
    PrintEject();
    state_.funRefresh = true;
    FunSet(state_);
  };
  h.overlay = [this] {
    OverlaySwitch(state_);
    Redraw(7, true);
  };
  h.datePanel = [this] {
    dateBox_->move(std::max(0, width() - dateBox_->width() - 8), std::max(0, height() - dateBox_->height() - 60));
    dateBox_->raise();
    dateBox_->Open(state_.date);
  };
  h.toggleLines = [this] {
    checkLine_->setChecked(!checkLine_->isChecked());
    Layout();
  };
  h.scalePanel = [this] { sizeMenu_->SizeMenuShow(); };
  return h;
}

// ---- Clicks and the pointer ---------------------------------------------------------------------

bool FormGrph::eventFilter(QObject* watched, QEvent* event) {
  // Events of the chart area can come while the window is still being built.
  if (watched == grph0_ && lineForeY_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // A pop-up menu over the chart leaves it the chart's commands.
    const auto* f = static_cast<QFocusEvent*>(event);
    if (f->reason() != Qt::PopupFocusReason) {
      const bool in = event->type() == QEvent::FocusIn;
      lineForeX_->setVisible(in);
      lineForeY_->setVisible(in);
      if (in) {
        lineForeX_->raise();
        lineForeY_->raise();
      }
    }
  }
  if (watched == grph0_ && labelData_ && pictureRead_ && !LoadPanelVisible()) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      grph0_->setFocus();
      const QRect panel = grph_[1]->geometry();
      if (m->button() == Qt::RightButton) {
        // On a panel the drawing tools; elsewhere on the chart area the edit pop-up.
        bool onPanel = false;
        for (int i = 1; i <= 3; ++i)
          onPanel = onPanel || (grph_[static_cast<std::size_t>(i)]->isVisible() &&
                                grph_[static_cast<std::size_t>(i)]->geometry().contains(m->position().toPoint()));
        if (onPanel)
          ToolPopup();
        else if (Frame().MenuPop)
          Frame().MenuPop();
        return true;
      }
      if (m->button() == Qt::LeftButton && panel.contains(m->position().toPoint()) && state_.HasData()) {
        line3_->Start(m->position().toPoint());
        // A click on a bar: the cursor goes there; on the cursor's bar the reference bar is
        // set or cleared; beside the shown bars the chart pages.
        const int bar = BarUnderPointer(state_, m->position().toPoint().x() - panel.left());
        int code = 0;
        if (bar == state_.cursor)
          code = KeyCodes.CR;
        else if (bar < state_.firstShown)
          code = KeyCodes.PageDown;
        else if (bar > state_.lastShown)
          code = KeyCodes.PageUp;
        else
          state_.cursor = bar;
        GrphKey(state_, keys_, code, KeyShiftState(), KeyHost());
        return true;
      }
    } else if (event->type() == QEvent::MouseMove) {
      auto* m = static_cast<QMouseEvent*>(event);
      if ((m->buttons() & Qt::LeftButton) && line3_->isVisible()) line3_->MoveEnd(m->position().toPoint());
      if (checkLine_->isChecked()) {
        // 行を隠す: the function-key line comes back near the top edge and the message
        // line near the bottom one, 20 pixels deep, over the chart area.
        const int y = m->position().toPoint().y();
        bool onPanel = false;
        for (int i = 1; i <= 3; ++i)
          onPanel = onPanel || (grph_[static_cast<std::size_t>(i)]->isVisible() &&
                                grph_[static_cast<std::size_t>(i)]->geometry().contains(m->position().toPoint()));
        const bool fun = !onPanel && y < 20;
        funLine_->setVisible(fun);
        msgLine_->setVisible(!onPanel && y > grph0_->height() - 20);
        funLine_->raise();
        msgLine_->raise();
        // The signal panel comes with the function-key line, over the chart.
        signPanel_->SignButton()->setVisible(fun);
        signPanel_->SignButton()->raise();
        signPanel_->setVisible(fun && signPanel_->IsOpen());
        signPanel_->AutoPanel()->setVisible(fun && signPanel_->AutoShown());
        signPanel_->raise();
        signPanel_->AutoPanel()->raise();
      }
      PointerMoved(m->position().toPoint());
      return false;
    } else if (event->type() == QEvent::Leave) {
      labelData_->hide();
    }
  }
  const std::optional<int> code = LinesClick(watched, event, funLine_, msgLine_, *funCells_, *msgCells_);
  if (!code) return QWidget::eventFilter(watched, event);
  if (LoadPanelVisible()) {
    if (*code == KeyCodes.CR) LoadSpeed();
  } else if (*code != 0) {
    GrphKey(state_, keys_, *code, KeyShiftState(), KeyHost());
  }
  return true;
}

void FormGrph::PointerMoved(const QPoint& at) {
  const QRect panel = grph_[1]->geometry();
  const int bar = BarUnderPointer(state_, at.x() - panel.left());
  const int date = bar >= 0 && static_cast<std::size_t>(bar) < state_.bars.BarDate.size()
                       ? state_.bars.BarDate[static_cast<std::size_t>(bar)]
                       : 0;
  if (!state_.HasData() || !panel.contains(at) || bar > state_.lastShown || date <= 0) {
    labelData_->hide();
    return;
  }
  const int height = panel.height();
  const double top = static_cast<double>(state_.scale.bottom) +
                     static_cast<double>(state_.scale.step) * (std::max(2, state_.scale.lines) - 1);
  const double price = state_.scale.bottom + (height - CellHeight / 2.0 - (at.y() - panel.top())) *
                                                 (top - state_.scale.bottom) / std::max(1, height - CellHeight);
  const std::string text = PointerLabel(state_.display, state_.rec.unit, price, date);
  labelData_->setText(Q(text));
  labelData_->adjustSize();
  labelData_->resize(std::max(labelData_->width(), 6 * static_cast<int>(text.size())), labelData_->height());
  int x = at.x() + 12;
  if (x + labelData_->width() > panel.right()) x = at.x() - 12 - labelData_->width();
  labelData_->move(x, at.y() - 5);
  labelData_->show();
  labelData_->raise();
}

void FormGrph::CursorMoved() {
  if (!state_.HasData()) return;
  DrawReadout(state_, tables_, surface_);
  SignSummaryShow(state_);
  MarksUpdate(state_);
  if (valueList_ && check1_->isChecked()) valueList_->CursorMoved(state_);
}

void FormGrph::MarksUpdate(ChartState& s) {
  const auto rect = [this](int i) { return grph_[static_cast<std::size_t>(i)]->isVisible() ? grph_[static_cast<std::size_t>(i)]->geometry() : QRect(); };
  marks_->Update(s, tables_, rect(1), rect(2), rect(3), (KeyShiftState() & 2) != 0);
  // The dates of the cursor, the reference bar, the highest high and the lowest low each
  // beside its bar; where two would cover each other the later moves clear of the earlier,
  // and each keeps clear of the comparison table over the panel.
  if (grph_[1]->isVisible()) {
    QLabel* cursor = marks_->CursorDate();
    QLabel* reference = marks_->ReferenceDate();
    // The position's texts on the panel are kept clear as the table is.
    std::vector<QRect> taken = marks_->TableRows();
    for (const QRect& r : tables_.positionTexts) taken.push_back(r.translated(grph_[1]->pos()));
    SeparateLabels({{cursor, cursor->pos()}, {reference, reference->pos()}, {label1_[1], labelHome_[1]}, {label1_[2], labelHome_[2]}},
                   grph_[1]->geometry().intersected(grph0_->rect()), grph0_, taken);
  }
  // The marks come up over the panel pictures; an open settings panel stays over them.
  for (QWidget* panel : {static_cast<QWidget*>(indexMenu_), static_cast<QWidget*>(testPanel_),
                         static_cast<QWidget*>(sizeMenu_)})
    if (panel && panel->isVisible()) panel->raise();
}

}  // namespace zano
