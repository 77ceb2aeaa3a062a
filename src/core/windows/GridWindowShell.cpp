// The shell of the grid windows.
#include "windows/GridWindowShell.h"

#include "Grid.h"
#include "settings/Registry.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace zano {

// ---- The grids and the focus ------------------------------------------------------------------

void GridWindowShell::AddGrid(Grid* grid, int index) {
  if (indexed_.empty()) {
    OnActivation(this, [this] {
      // In front now: the grid its load chose while it stood behind takes the keys.
      Grid* waiting = keysWaiting_;
      keysWaiting_ = nullptr;
      if (waiting && waiting->isVisibleTo(this)) waiting->setFocus();
    });
    // The layout hid the grid that had the keys (the volume grid of a sheet grown wide):
    // Qt passed them to the next control along, the OK button Enter would press; they go
    // to the first grid the window shows.
    KeysFallback(this, [this](const QWidget* passedTo) -> QWidget* {
      if (std::any_of(indexed_.begin(), indexed_.end(), [passedTo](const auto& g) { return g.first == passedTo; }))
        return nullptr;
      for (const auto& [grid, index] : indexed_)
        if (grid->isVisibleTo(this)) return grid;
      return nullptr;
    });
  }
  indexed_.emplace_back(grid, index);
  // The figures in the font their columns are made for, with the heads of their area.
  if (auto* area = dynamic_cast<HeadGrid*>(grid->parentWidget()))
    area->setFont(FigureFont());
  else
    grid->setFont(FigureFont());
}

Grid* GridWindowShell::GridAt(int index) const {
  for (const auto& [grid, i] : indexed_)
    if (i == index) return grid;
  return nullptr;
}

int GridWindowShell::FocusedGrid() const {
  const QWidget* focus = focusWidget();
  for (const auto& [grid, i] : indexed_)
    if (grid == focus) return i;
  return -1;
}

void GridWindowShell::FocusGrid(int index, int fallback) {
  Grid* grid = GridAt(index);
  if (!grid) return;
  if (grid->isVisibleTo(this)) {
    KeysTo(grid);
    return;
  }
  if (fallback < 0) return;
  grid = GridAt(fallback);
  if (grid && grid->isVisibleTo(this)) KeysTo(grid);
}

void GridWindowShell::KeysTo(Grid* grid) {
  // The keys given to a window of the frame's area bring it to the front: one that another
  // window stands in front of (opened by its key while its load ran on) waits for the user.
  const auto* sub = qobject_cast<const QMdiSubWindow*>(Outer());
  const QMdiSubWindow* active = sub && sub->mdiArea() ? sub->mdiArea()->activeSubWindow() : nullptr;
  if (active && active != sub) {
    keysWaiting_ = grid;
    return;
  }
  keysWaiting_ = nullptr;
  grid->setFocus();
}

void GridWindowShell::RefocusGrid(int index) {
  if (Grid* grid = GridAt(index)) grid->setFocus();
}

void GridWindowShell::HeadClicks(HeadGrid* area, int index, std::function<void(int col)> click) {
  area->CornerClick = [this, index, click] {
    click(-1);
    Sync();
    RefocusGrid(index);
  };
  area->ColumnClick = [this, index, click](int col) {
    click(col);
    Sync();
    RefocusGrid(index);
  };
}

EditTarget::Copied GridWindowShell::EditCopy() {
  Copied c;
  const int g = FocusedGrid();
  if (g < 0) return c;
  c.text = GridCopy(*GridAt(g));
  c.enablePaste = true;
  PullGrid(g);  // the copy collapsed the selection onto its end
  return c;
}

// ---- Layout -------------------------------------------------------------------------------------

void GridWindowShell::MakeHand(QWidget* hand, const char* labels) {
  hand_ = hand;
  hand_->setFont(ScreenFontAt(12));
  QPalette fore = hand_->palette();
  fore.setColor(QPalette::WindowText, Colors().ListForeColor);
  hand_->setPalette(fore);
  labelName_ = new HeadingLine(hand_, labels, QColor(0, 128, 0));
  labelName_->move(6, 3);
}

bool GridWindowShell::PlaceGridBottom() {
  if (!PlaceSheetBottom()) return false;
  dateBox_->move(std::max(0, width() - dateBox_->width() - 8), height() - 80);
  if (progress_) PlaceProgress(progress_);
  return true;
}

void GridWindowShell::PlaceHand(int less) {
  const int w = width(), h = height();
  if (LinesHidden())
    hand_->setGeometry(0, 0, w, h);
  else
    hand_->setGeometry(0, 16, w, std::max(0, h - less));
}

// ---- The output run -----------------------------------------------------------------------------

void GridWindowShell::MakeRunProgress() { progress_ = MakeProgress(); }

void GridWindowShell::RunProgress(int done, int count) {
  if (count == 0) {
    progress_->hide();
    return;
  }
  progress_->setMaximum(count);
  progress_->setValue(done);
  if (done == 0) progress_->show();
}

void GridWindowShell::StopOrClose() {
  if (running_) {
    stopRequested_ = true;
    progress_->hide();
    return;
  }
  Outer()->close();
}

void GridWindowShell::RunSheetButtons(const std::function<void()>& ok) {
  EscButtons({"OK", "閉じる", "更新(&R)"}, 66, Qt::TabFocus);
  connect(buttons_[0], &QPushButton::clicked, this, ok);
  connect(buttons_[1], &QPushButton::clicked, this, [this] { StopOrClose(); });
}

bool GridWindowShell::RunCommand(bool output, const std::function<void()>& command) {
  QPointer<GridWindowShell> self(this);
  if (output) {
    running_ = true;
    stopRequested_ = false;
    MarkWorking(this, true);
  }
  command();
  if (!self) return false;
  if (output) {
    running_ = false;
    MarkWorking(this, false);
    // Every run ends with its bar hidden: none is left over the message line.
    progress_->hide();
    if (closePending_) {
      Outer()->close();
      return false;
    }
  }
  return true;
}

bool GridWindowShell::CloseWaits(QCloseEvent* event) {
  if (!running_) return false;
  // Never under a running output: it stops after its day and the window closes then.
  closePending_ = true;
  event->ignore();
  return true;
}

// ---- The lines ----------------------------------------------------------------------------------

void GridWindowShell::ToggleLines(bool& hidden) {
  // The choice changes only once both lines are set: the pointer's watch reads it.
  const bool hide = !hidden;
  ShowFunLine(!hide);
  ShowMsgLine(!hide);
  hidden = hide;
}

// ---- The window's life ------------------------------------------------------------------------

void GridWindowShell::FirstShown() {
  PlaceOrCentre(Outer(), stem_, multi_);
  Refresh();
  // A load that gave the keys to no control of its own leaves them to its first grid
  // shown: the window opens with a grid holding them.
  const QWidget* chosen = focusWidget();
  if (chosen && chosen != this) return;
  for (const auto& [grid, index] : indexed_)
    if (grid->isVisibleTo(this)) {
      grid->setFocus();
      return;
    }
}

void GridWindowShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!PlaceGridBottom()) return;
  if (Resized() && Placed() && !Busy()) Refresh();
  HideLinesIfSet();
  RaiseBottom();
}

void GridWindowShell::closeEvent(QCloseEvent* event) {
  if (CloseWaits(event)) return;
  if (Unload(stem_, true) && LinesHideable()) KeyStore(stem_ + ".CheckLine", LinesHidden() ? "1" : "0");
  QWidget::closeEvent(event);
}

ListWindowShell::KeyTake GridWindowShell::KeyFirst(QKeyEvent&, int, int) {
  return dateBox_ && dateBox_->isVisible() ? KeyTake::Pass : KeyTake::Go;
}

void GridWindowShell::SheetOpened(bool& hidden, int menuList) {
  hidden = RegFlag(stem_ + ".CheckLine");
  ListFirstSize();
  HideLinesIfSet();
  if (WinList().ShowStatus) WinList().ShowStatus("");
  menuList_ = menuList;
  WatchActivation();
}

void GridWindowShell::WatchActivation() {
  OnActivation(
      this,
      [this] {
        WindowActivate(this, false, true, false);
        if (!Busy()) {
          if (menuList_) MenuListSet(menuList_);
          Refresh();
        }
        HideLinesIfSet();
      },
      [this] { HideLinesIfSet(); });
}

}  // namespace zano
