#pragma once
// The shell of the grid windows (the sheet, the month list, the option board and list, the
// manual entry): on top of the list-window shell, the grids it knows by their model
// indexes, which of them has the keyboard and how it is given back, the edit menu's copy,
// the output run with its progress bar and stop, the hiding of the two lines, and the
// window's life round its model: placed and refreshed when first shown, refreshed when
// activated and after a resize, unloaded under its settings stem. ModelGridWindow adds the
// model the window owns. A grid window derives from that and keeps its columns, its rules
// and its texts.
#include "Cp932.h"
#include "screen/CellScreen.h"
#include "windows/EditTarget.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindowShell.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCloseEvent;
class QLabel;
class QProgressBar;
class QResizeEvent;

namespace zano {

class Grid;
class HeadGrid;

class GridWindowShell : public ListWindowShell, public EditTarget {
 public:
  // The grid of model index `index`, null for none.
  Grid* GridAt(int index) const;
  // An output run is going on.
  bool Running() const { return running_; }

  // 編集→コピー: the selection of the grid the user is in, which then takes the collapsed
  // selection back; with anything else focused (the date box's text) nothing is copied.
  Copied EditCopy() override;

 protected:
  using ListWindowShell::ListWindowShell;

  // ---- What a grid window gives ---------------------------------------------------------

  // Takes the user's cursor and selection in grid `index` back into the model.
  virtual void PullGrid(int index) = 0;
  // Shows the model's state in the widgets, after every call into the model.
  virtual void Sync() = 0;
  // The model's refresh, shown: when the window is first shown, activated or resized.
  // None by default (the manual entry refreshes for the date it is given).
  virtual void Refresh() {}
  // A run or a load is going on: activation and resizing leave the model alone.
  virtual bool Busy() const { return false; }
  // Lays the grids out in the window at its size and the model's state.
  virtual void Layout() {}
  // After a resize that leaves room for the layout: the window's own widths and layout.
  // True when the shown, idle window is then to refresh its model.
  virtual bool Resized() { return true; }

  // ---- The window's life ----------------------------------------------------------------------

  // Placed as kept under stem_ (multi_: a window of its own product), then refreshed.
  void FirstShown() override;
  // The bottom laid out (PlaceGridBottom), then Resized and the refresh.
  void resizeEvent(QResizeEvent* event) override;
  // Under an output run the close waits for its end; else the unload under stem_, with
  // the hidden lines' choice where the window has one.
  void closeEvent(QCloseEvent* event) override;
  // With the date box open, the keys are its own.
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  // The window's activation watched: the frame's menus follow it (menuList_, the product
  // menu it puts up), the model is refreshed unless Busy, the hidden lines stay hidden.
  void WatchActivation();
  // The end of a sheet's load: `hidden` read as kept under stem_, the first size, the lines
  // hidden so, the frame's status line cleared, the activation watched with the product
  // menu `menuList`.
  void SheetOpened(bool& hidden, int menuList);

  // ---- The grids and the focus ----------------------------------------------------------------

  // Grid `grid` is the window's grid of model index `index`; it and its area's heads
  // draw in FigureFont, for which the models size their figure columns.
  void AddGrid(Grid* grid, int index);
  // The index of the grid the keyboard is in, -1 for none.
  int FocusedGrid() const;
  // The keyboard to grid `index` where the window shows it, else to grid `fallback`
  // where it shows that one; an index without a grid changes nothing. A window behind
  // another of the frame (a load ending after its key opened a window in front of it)
  // stays behind: the grid takes the keys when the window next comes to the front.
  void FocusGrid(int index, int fallback = -1);
  // The keyboard back to grid `index`, shown or not: a hidden grid takes it when it shows.
  void RefocusGrid(int index);
  // The corner and column heads of `area`, grid `index`: a click runs `click` with the
  // column (-1 for the corner), the window shows the model and the grid takes the keyboard.
  void HeadClicks(HeadGrid* area, int index, std::function<void(int col)> click);

  // ---- Layout ---------------------------------------------------------------------------------

  // The main area `hand` (hand_) in the cell font of 12 points and the lists' fore colour,
  // with the heading `labels` (labelName_, green) at its top left.
  void MakeHand(QWidget* hand, const char* labels);

  // The sheets' bottom (PlaceSheetBottom) with the date box and the run's progress bar
  // at the right; false when the window is too small for a layout.
  bool PlaceGridBottom();
  // The main area hand_ from under the function-key line, `less` pixels lower than the
  // window; the whole window while the lines are hidden.
  void PlaceHand(int less);

  // ---- The output run -------------------------------------------------------------------------

  // The run's progress bar (progress_), hidden, at the right end of the message line.
  void MakeRunProgress();
  // A run's progress: `done` of `count` products, the bar hidden for a count of 0.
  void RunProgress(int done, int count);
  // The run is to stop after its day: the user stopped it or closes the window.
  bool RunStopped() const { return closePending_ || stopRequested_; }
  // 閉じる: a run stops after its day and the window stays; without one the window closes.
  void StopOrClose();
  // The buttons of a sheet that runs output: OK (`ok`), 閉じる (StopOrClose) and 更新, whose
  // command the window connects.
  void RunSheetButtons(const std::function<void()>& ok);
  // Runs `command`, as an output run when `output`: the window marked as working until it
  // ends, and a close asked for meanwhile carried out then. False when the window is gone
  // or closing after it, true when the window is to show the model again.
  bool RunCommand(bool output, const std::function<void()>& command);
  // A close under a run waits for the run's end: true when `event` was put off.
  bool CloseWaits(QCloseEvent* event);

  // ---- The lines ------------------------------------------------------------------------------

  // The key that hides the lines: both lines go or come back and `hidden` says so.
  void ToggleLines(bool& hidden);

  QProgressBar* progress_ = nullptr;
  QWidget* hand_ = nullptr;                 // the main area the grids stand in
  HeadingLine* labelName_ = nullptr;        // the heading
  std::string stem_;                        // the settings keys' stem of the placement
  bool multi_ = false;                      // a window of its own product: placed apart
  int menuList_ = 0;                        // the product menu put up when activated, 0 none
  bool syncing_ = false;                    // Sync is pushing: the grids' signals are its own

 private:
  // The grid to take the keys when the window comes to the front (FocusGrid behind).
  void KeysTo(Grid* grid);
  std::vector<std::pair<Grid*, int>> indexed_;
  QPointer<Grid> keysWaiting_;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closePending_ = false;
};

// A grid window over the model `Model` it owns (ProcLIST, ProcLINE, ProcCONT, ...), whose
// FunSet draws the function-key line the window shows.
template <class Model>
class ModelGridWindow : public GridWindowShell {
 public:
  Model& model() { return *model_; }
  void FunSet(int shift) override {
    model_->FunSet(shift);
    funLine_->update();
  }

 protected:
  using GridWindowShell::GridWindowShell;

  // The message line as wide as the window and drawn again, the grids laid out.
  bool Resized() override {
    model_->lineWidth = width() / CellWidth;
    model_->lineRedraw = true;
    Layout();
    return true;
  }
  // A sheet whose lines can be hidden (the sheet, the month list): the model's key for it
  // hides or shows both lines, and the load ends with SheetOpened.
  void LinesOpened(int menuList) {
    model_->hooks.ToggleLines = [this] {
      ToggleLines(model_->linesHidden);
      Layout();
    };
    SheetOpened(model_->linesHidden, menuList);
  }

  // The file check box (settings key `key`) whose state the model's checkFile follows.
  void MakeModelCheckFile(const std::string& key) {
    MakeCheckFile(key);
    connect(checkFile_, &QCheckBox::toggled, this, [this](bool on) { model_->checkFile = on; });
  }

  // A day-grid model's (DayGrids') areas pushed into `areas`, with the window's caption and
  // the heading's product line.
  void PushDayModel(const std::array<HeadGrid*, 3>& areas) {
    const Model& m = *model_;
    syncing_ = true;
    PushDayAreas(areas, m.grids, m.colHeads, m.rowHeads);
    syncing_ = false;
    setWindowTitle(cp932ToQString(m.caption));
    labelName_->setText(cp932ToQString(m.labelName1));
  }

  std::unique_ptr<Model> model_;
};

}  // namespace zano
