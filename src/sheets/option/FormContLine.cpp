// The option price list window, a grid window on its model (ModelGridWindow,
// GridWindowShell): what it adds is its layout, the two grids' scrolling together and its
// wiring to ProcContLine.
#include "option/FormContLine.h"

#include "Cp932.h"
#include "Grid.h"
#include "Panel3D.h"
#include "Picture.h"
#include "program/FrameState.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

// The model's numbers for the two grids. `grids_` is indexed by slot 0 or 1, so slot 1 is the
// model's grid 2; handlers keep both, `i` for the slot and `g` for the model.
constexpr int kGridIndex[2] = {0, 2};
constexpr int kGridTop = 22;

}  // namespace

QWidget* ContLineShow(const ContLineArgs& args) {
  return ShowNew([&] { return new FormContLine(args); });
}

FormContLine::FormContLine(const ContLineArgs& args, QWidget* parent)
    : ModelGridWindow(parent, "FormContLine", "オプション価格一覧", Chars::Printable, true) {
  model_ = std::make_unique<ProcContLine>();
  model_->Attach(funCells_.get(), msgCells_.get());

  MakeHand(WideHand(this), "LabelName");
  const int cols[2] = {8, 3};
  for (int i = 0; i < 2; ++i) {
    auto* area = new HeadGrid(hand_, kGridIndex[i], cols[i]);
    grids_[static_cast<std::size_t>(i)] = area;
    Grid* grid = area->grid();
    const int g = kGridIndex[i];
    AddGrid(grid, g);
    grid->Click = [this, i, g, grid] {
      // Sync sets syncing_ while it fills the grids, so events raised by that filling do not come
      // back into the model.
      if (syncing_) return;
      // The model must take over the grid's state before it acts, since the Sync that follows
      // writes the model's state back over the grid.
      Pull(i);
      model_->Click(g, grid->row(), grid->col());
      Sync();
    };
    grid->RowColChange = [this, i, grid] {
      if (syncing_) return;
      Grid* partner = grids_[static_cast<std::size_t>(1 - i)]->grid();
      // Moving the cursor can scroll this grid, so the other one is brought to the same top row to
      // keep each day's prices beside its volume. No Sync is needed; only the heading changes.
      partner->setTopRow(grid->topRow());
      labelName_->setText(Q(model_->Heading(grid->row())));
    };
    grid->Scroll = [this, i, grid] {
      if (syncing_) return;
      grids_[static_cast<std::size_t>(1 - i)]->grid()->setTopRow(grid->topRow());
    };
    HandGrid(grid, [this](int code, int shift) {
      // Only Home and End become commands of the window; for other keys the handler answers that
      // it did not use them.
      if (code != KeyCodes.Home && code != KeyCodes.End) return false;
      Command(code, shift);
      return true;
    });
    grid->KeyPress = [this, i](int ch) {
      // Enter (13) moves within the model, and the window is redrawn only if that did something.
      // Characters 32 to 126 are passed on as commands by their own code; the rest are dropped.
      if (ch == 13) {
        Pull(i);
        if (model_->EnterMove(kGridIndex[i])) Sync();
      } else if (ch >= 32 && ch < 127) {
        Command(ch, KeyShiftState());
      }
    };
    // The day column has its own head, set in Sync, so the corner stays blank.
    area->corner()->setCaption(std::string());
    HeadClicks(area, g, [this, i, g](int c) {
      Pull(i);
      // A negative column stands for the corner, which takes in the whole grid.
      c < 0 ? model_->WholeGrid(g) : model_->WholeColumn(g, c);
    });
    grid->GotFocus = [this, g] { focused_ = g; };
  }
  // The days take the height left and scroll together: the volume grid carries the bar.
  grids_[0]->SetScrolling(false);
  grids_[1]->SetScrolling(true);

  MakeStrip();
  MakeModelCheckFile("ContLine.FileValue");
  EscButtons({"OK", "閉じる", "更新(&R)"}, 66, Qt::TabFocus);
  connect(buttons_[0], &QPushButton::clicked, this, [this] { Outer()->close(); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { Outer()->close(); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] {
    // OK holds the keys while the reload runs; the grid that had them has them back once
    // it is over.
    const int grid = FocusedGrid();
    buttons_[0]->setFocus();
    model_->loadFlags = 3;
    model_->ContLineGot();
    Sync();
    // The focus goes back only if OK still has it, so a move made in the meantime is respected. A
    // negative result, no grid, falls back to grid 0.
    if (buttons_[0]->hasFocus()) FocusGrid(std::max(grid, 0));
  });

  MakeDateBox(true);
  dateBox_->Ok = [this](int d) {
    model_->DateOk(d);
    Sync();
  };
  // This window does nothing on Keep; only Ok changes the day.
  dateBox_->Keep = [](int) {};
  dateBox_->Closed = [this] { RefocusGrid(focused_); };

  model_->hooks.OpenDateBox = [this](int d) { dateBox_->Open(d); };
  model_->hooks.Unload = [this] {
    // Never from inside the event that is loading the window.
    QPointer<FormContLine> self(this);
    QTimer::singleShot(0, [self] {
      if (self) self->Outer()->close();
    });
  };

  // Comes after the grids, the date box and the hooks are in place, because the model can call
  // those hooks. The label used for the titles below is read from the model only after this.
  model_->Load(args);
  model_->checkFile = checkFile_->isChecked();
  const std::string caption = RightTrim(CodeName(model_->label));
  setWindowTitle(Q("オプション価格一覧("_sj + caption + ")"));
  // The entry ends in the choice and the label, so choice 2 gives "#ContLine2," followed by the
  // label.
  WindowAdd("権利行使価格("_sj + caption + ") #ContLine" + std::to_string(args.choice) + "," + model_->label, this);
  stem_ = "ContLine";
  ListFirstSize();
  WatchActivation();
}

void FormContLine::Pull(int slot) {
  grids_[static_cast<std::size_t>(slot)]->Pull(model_->grid(kGridIndex[slot]));
}

void FormContLine::PullGrid(int index) {
  // An index other than 0 or 2 matches no slot and pulls nothing.
  for (int i = 0; i < 2; ++i)
    if (kGridIndex[i] == index) Pull(i);
}

void FormContLine::ContLineKey(int code) { Command(code, KeyShiftState()); }

void FormContLine::Command(int code, int shift) {
  // A command may end with this window destroyed. The QPointer shows that, and Sync must not touch
  // the members then.
  QPointer<FormContLine> self(this);
  // Both grids are pulled, since the command is not tied to the one that had the key.
  for (int i = 0; i < 2; ++i) Pull(i);
  model_->ContLineKey(code, shift);
  if (!self) return;
  Sync();
}

void FormContLine::Sync() {
  syncing_ = true;
  grids_[0]->Push(model_->rows.prices);
  // Column 0 of both grids is the day.
  std::vector<std::string> heads{"月日"_sj};
  // The model's heads start at the first value column, so the day's head goes in front to keep
  // them over their columns.
  heads.insert(heads.end(), model_->rows.heads.begin(), model_->rows.heads.end());
  grids_[0]->SetHeads(heads, {});
  grids_[1]->Push(model_->rows.volume);
  grids_[1]->SetHeads({"月日"_sj, "出来高"_sj, "取組高"_sj}, {});
  labelName_->setText(Q(model_->labelName1));
  // Cleared only once both grids are filled; an earlier return added above would leave the
  // handlers switched off.
  syncing_ = false;
  Layout();
  UpdateLines();
}

void FormContLine::Layout() {
  const int w = width(), h = height();
  WideHandPlace(hand_, QRect(0, 16, w, std::max(0, h - 32 - 38)), grids_[0]->width() + 8 + grids_[1]->width());
  grids_[0]->move(0, kGridTop);
  grids_[1]->move(grids_[0]->width() + 8, kGridTop);
  // Read after WideHandPlace because the hand's height decides it: a hand 430 high leaves 430 - 22
  // - 4 = 404 for the grids, and they do not go below 60.
  const int gridHeight = std::max(60, hand_->height() - kGridTop - 4);
  for (HeadGrid* area : grids_) area->resize(area->width(), gridHeight);
}

void FormContLine::Refresh() {
  // Reloads with loadFlags as they stand, whereas the 更新 button sets them first.
  model_->ContLineGot();
  Sync();
}

}  // namespace zano
