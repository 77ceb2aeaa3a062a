// The option price board window, a grid window on its model (ModelGridWindow,
// GridWindowShell): what it adds is its layout, the option lines' scrolling together and
// its wiring to ProcCONT.
#include "option/FormCont.h"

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
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"
#include "windows/FormInit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

constexpr int kGridIndex[4] = {0, 2, GridOptions, GridOptionVolume};
constexpr int kGridTop = 24;

}  // namespace

QWidget* ContShow(int level, int rec, int date, int tuki, int choice) {
  return ShowNew([&] { return new FormCont(level, rec, date, tuki, choice); });
}

FormCont::FormCont(int level, int record, int date, int tuki, int choice, QWidget* parent)
    : ModelGridWindow(parent, "FormCont", "オプション価格", Chars::EnterAndPrintable, true) {
  model_ = std::make_unique<ProcCONT>();
  model_->Attach(funCells_.get(), msgCells_.get());

  MakeHand(WideHand(this), "LabelName");
  const int cols[4] = {7, 2, 10, 3};
  for (int i = 0; i < 4; ++i) {
    auto* area = new HeadGrid(hand_, kGridIndex[i], cols[i]);
    grids_[static_cast<std::size_t>(i)] = area;
    Grid* grid = area->grid();
    const int g = kGridIndex[i];
    AddGrid(grid, g);
    // The option grids' month column carries its own head.
    if (g == GridOptions || g == GridOptionVolume) area->corner()->setCaption(std::string());
    grid->Click = [this, g, grid] {
      if (syncing_ || (g != GridOptions && g != GridOptionVolume)) return;
      if (model_->grids.Click(g, grid->row(), grid->col(), model_->board)) Sync();
    };
    HandGrid(grid, [this, g](int code, int shift) {
      const auto& k = KeyCodes;
      const bool arrow = code == k.Left || code == k.Right || code == k.Up || code == k.Down;
      const bool paging = code == k.PageDown || code == k.PageUp || code == k.Home || code == k.End;
      if ((g == 0 || g == 2) && (arrow || paging)) {
        PullGrid(g);
        const bool used = model_->GridKeyDown(g, code, shift);
        Sync();
        return used;
      }
      if (arrow) return false;
      Command(code, shift);
      return true;
    });
    grid->GotFocus = [this, g] { focused_ = g; };
    if (g == 0 || g == 2) {
      area->RowClick = [this](int r) {
        if (Running()) return;
        model_->MonthHeadClick(r);
        Sync();
      };
      grid->RowColChange = [this, i, g] {
        if (!syncing_) grids_[static_cast<std::size_t>(i)]->PullPress(model_->grids.grid(g));
      };
    }
    HeadClicks(area, g, [this, g](int c) {
      PullGrid(g);
      c < 0 ? model_->CornerClick(g) : model_->ColumnHeadClick(g, c);
    });
  }
  // The option lines take the height left below the months and scroll together. The
  // price grid carries the bar, which shows at the first size, where the volume grid
  // beside it runs past the window's edge; the wheel works over either.
  grids_[2]->SetScrolling(true);
  grids_[3]->SetScrolling(false);
  // The volume grid follows the price grid one row behind, and back.
  grids_[2]->grid()->Scroll = [this] {
    if (syncing_) return;
    model_->grids.options.setTopRow(grids_[2]->grid()->topRow());
    model_->grids.Scrolled(GridOptions);
    Sync();
  };
  grids_[3]->grid()->Scroll = [this] {
    if (syncing_) return;
    model_->grids.optionVolume.setTopRow(grids_[3]->grid()->topRow());
    model_->grids.Scrolled(GridOptionVolume);
    Sync();
  };

  MakeStrip();
  MakeModelCheckFile("Cont.FileValue");
  RunSheetButtons([this] { ContKey(KeyCodes.F1); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] {
    if (Running()) return;
    model_->reload = true;
    model_->ContGot();
    Sync();
  });
  MakeRunProgress();

  MakeDateBox(true);
  dateBox_->Ok = [this](int d) {
    if (Running()) return;
    model_->DateOk(d);
    Sync();
  };
  dateBox_->Keep = [this](int d) {
    if (Running()) return;
    model_->DateKeep(d);
    Sync();
  };
  dateBox_->Closed = [this] { RefocusGrid(focused_); };

  ProcCONT::Hooks& h = model_->hooks;
  h.OpenDateBox = [this](int d) { dateBox_->Open(d); };
  h.Progress = [this](int done, int count) { RunProgress(done, count); };
  h.Stopped = [this] { return RunStopped(); };

  model_->Load(level, record, date, tuki, choice);
  model_->checkFile = checkFile_->isChecked();
  stem_ = "Cont" + model_->label;
  const std::string caption = RightTrim(CodeName(model_->label));
  setWindowTitle(Q("オプション価格("_sj + caption + ")"));
  WindowAdd("オプション価格("_sj + caption + ") #Cont" + std::to_string(choice) + "," + model_->label, this);
  ListFirstSize();
  WatchActivation();
}

void FormCont::PullGrid(int index) {
  for (int i = 0; i < 4; ++i)
    if (kGridIndex[i] == index) grids_[static_cast<std::size_t>(i)]->Pull(model_->grids.grid(index));
}

void FormCont::ContKey(int code, bool ctrl) { Command(code, KeyShiftState() | (ctrl ? 16 : 0)); }

void FormCont::Command(int code, int shift) {
  const auto& k = KeyCodes;
  const bool output = (code == k.F5 || code == k.F6 || code == k.F7) && model_->fun.Mode(shift) == 2;
  if (Running()) return;
  const bool shown = RunCommand(output, [&] {
    for (int index : kGridIndex) PullGrid(index);
    model_->ContKey(code, (shift & 16) != 0, shift);
  });
  if (shown) Sync();
}

void FormCont::Sync() {
  syncing_ = true;
  GridModel* models[4] = {&model_->grids.grid(0), &model_->grids.grid(2), &model_->grids.options,
                          &model_->grids.optionVolume};
  const std::vector<std::string> none;
  const DayGrids& upper = model_->grids.upper;
  grids_[0]->Push(*models[0]);
  grids_[0]->SetHeads(upper.colHeads[GridPrices], upper.rowHeads);
  grids_[1]->Push(*models[1]);
  grids_[1]->SetHeads(upper.colHeads[GridVolume], upper.rowHeads);
  grids_[2]->Push(*models[2]);
  // Column 0 of the option grids is the month.
  std::vector<std::string> optionHeads{"限月"_sj};
  optionHeads.insert(optionHeads.end(), model_->grids.optionHeads.begin(), model_->grids.optionHeads.end());
  grids_[2]->SetHeads(optionHeads, none);
  grids_[3]->Push(*models[3]);
  grids_[3]->SetHeads({"限月"_sj, "出来高"_sj, "取組高"_sj}, none);
  grids_[2]->grid()->setTopRow(models[2]->topRow());
  grids_[3]->grid()->setTopRow(models[3]->topRow());
  grids_[0]->Mark(model_->Marked());
  grids_[1]->Mark(model_->Marked());
  grids_[0]->Press(HeadsPressed(*models[0]));
  grids_[1]->Press(HeadsPressed(*models[1]));
  labelName_->setText(Q(upper.labelName1));
  syncing_ = false;
  Layout();
  UpdateLines();
}

void FormCont::Layout() {
  const int w = width(), h = height();
  const int months = grids_[0]->width() + grids_[1]->width(), strikes = grids_[2]->width() + grids_[3]->width();
  WideHandPlace(hand_, QRect(0, 16, w, std::max(0, h - 32 - 38)), std::max(months, strikes));
  grids_[0]->move(0, kGridTop);
  grids_[1]->move(grids_[0]->width(), kGridTop);
  // The option half starts below the months, one row of 15 pixels each.
  const int lower = kGridTop + 15 * model_->board.iTUKI + 45;
  const int height = std::max(60, hand_->height() - lower - 4);
  // The price grid's row 0 has no height: it stands one row lower, so that each line sits
  // beside its volume line and its heads beside the 合計 row.
  grids_[2]->move(0, lower + HeadGrid::kRowHeight);
  grids_[3]->move(grids_[2]->width(), lower);
  grids_[2]->resize(grids_[2]->width(), height - HeadGrid::kRowHeight);
  grids_[3]->resize(grids_[3]->width(), height);
}

void FormCont::Refresh() {
  model_->ContGot();
  Sync();
}

}  // namespace zano
