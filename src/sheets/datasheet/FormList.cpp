// The market data sheet window, a grid window on its model (ModelGridWindow, GridWindowShell):
// what it adds is its layout, its head panels' marks and its wiring to ProcLIST.
#include "datasheet/FormList.h"

#include "Cp932.h"
#include "Grid.h"
#include "Panel3D.h"
#include "Picture.h"
#include "monthlist/FormListLine.h"
#include "option/FormCont.h"
#include "option/FormContLine.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/Registry.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

}  // namespace

QWidget* ListShow(int level, const std::string& codes, int rec, int date, int tuki) {
  if (ZanoFrame().HostMode == -1) {
    // Online the farthest month's list stands in for the sheet.
    const auto& open = Openers().Sheets.ListLineShow;
    // The result is null when no contract-month list opener is installed, so callers must expect
    // to get no window.
    return open ? open(level, "", rec, date, tuki, tuki + 1, 1) : nullptr;
  }
  return ShowNew([&] { return new FormList(level, codes, rec, date, tuki); });
}

void ListMenuList() { MenuListSet(2); }

void SheetsInstall() {
  Openers().Sheets.ListShow = [](int level, const std::string& codes, int rec, int date, int tuki) {
    return ListShow(level, codes, rec, date, tuki);
  };
  Openers().Sheets.ListLineShow = [](int level, const std::string& codes, int rec, int date, int tuki, int selected,
                                     int mode) { return ListLineShow(level, codes, rec, date, tuki, selected, mode); };
  // The table's signature has two more numbers after the level than ContShow takes, and they are
  // dropped here: the 2 and 0 that ProcLIST::Related passes go unused.
  Openers().Sheets.ContShow = [](int level, int, int, int rec, int date, int tuki, int selected) {
    ContShow(level, rec, date, tuki, selected);
  };
  Openers().Sheets.ContLineShow = [](int level, int rec, int date, int tuki, int choice, int mode,
                                     const std::vector<std::string>& strikes, int strike) {
    ContLineShow({level, rec, date, tuki, choice, mode, strikes, strike});
  };
}

FormList::FormList(int level, const std::string& codes, int record, int date, int tuki, QWidget* parent)
    : ModelGridWindow(parent, "FormList", "帳票", Chars::EnterAndPrintable, true) {
  // Made first, because the callbacks set up below all work through model_. It draws into the two
  // cell screens handed to it.
  model_ = std::make_unique<ProcLIST>(*funCells_, *msgCells_);

  auto* hand = new QWidget(this);
  hand->setObjectName(QStringLiteral("HAND"));
  // Without mouse tracking Qt reports moves only while a button is down. The label and the grids
  // lying on this widget get their own mouse events, so they need the same two calls.
  hand->setMouseTracking(true);
  hand->installEventFilter(this);
  MakeHand(hand, "LabelNAME");
  labelName_->setMouseTracking(true);
  labelName_->installEventFilter(this);
  const int cols[3] = {7, 10, 2};
  for (int g = 0; g < 3; ++g) {
    // The index g is also the index into model_->grids, so widget and model grid stay paired. The
    // callbacks capture it by value because they run long after the loop has ended.
    auto* area = new HeadGrid(hand_, g, cols[g]);
    grids_[static_cast<std::size_t>(g)] = area;
    area->setMouseTracking(true);
    area->installEventFilter(this);
    // In a Qt scroll area the mouse events arrive at the viewport, not at the widget around it, so
    // the viewport needs tracking and the filter too.
    area->grid()->viewport()->setMouseTracking(true);
    area->grid()->viewport()->installEventFilter(this);
    // Left and Right are the grid's: they move its cursor round the sheet.
    TakeKeys(area->grid(), [](const QKeyEvent& key, int code) {
      // Tab and Shift+Tab go on moving the focus, and Ctrl with a key that has no program code
      // passes as well. A Ctrl key that does have a code is still taken as a command.
      return code == KeyCodes.Left || code == KeyCodes.Right || key.key() == Qt::Key_Tab ||
             key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ControlModifier && code == 0);
    });
    // A negative column stands for the corner, which selects the whole grid instead of one column.
    HeadClicks(area, g, [this, g](int c) { c < 0 ? model_->CornerClick(g) : model_->ColumnHeadClick(g, c); });
    area->RowClick = [this, g](int r) {
      // The click changes the model alone. Sync then carries the new selection to the widgets, and
      // the focus returns to the grid so that the next key acts there.
      model_->RowHeadClick(g, r);
      Sync();
      RefocusGrid(g);
    };
    Grid* grid = area->grid();
    AddGrid(grid, g);
    HandGrid(grid, [this, g](int code, int shift) {
      // The user may have moved the widget's cursor since the last Sync. Without this pull the
      // model would step from an old row, and Sync would push the result over the user's position.
      PullGrid(g);
      const bool used = model_->GridKeyDown(g, code, shift);
      Sync();
      return used;
    });
    grid->Click = [this, g] { Panel(g); };
    grid->RowColChange = [this, g] {
      // While syncing_ is set the cursor moves because the model is being pushed out, not because
      // the user moved it, so it must not feed back.
      if (!syncing_) Panel(g);
    };
    grid->GotFocus = [this, g] { model_->focused = g; };
  }

  MakeStrip();
  MakeModelCheckFile("List.FileValue");
  RunSheetButtons([this] { ListKey(KeyCodes.F1); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] {
    // ListGot reads the store only when reload is set. Without this line the button would merely
    // redraw the lines.
    model_->reload = true;
    model_->ListGot();
    Sync();
  });
  MakeRunProgress();
  HideableLines(hand_, [this] { return model_->linesHidden; }, {strip_[0], strip_[1], strip_[2], checkFile_},
                buttons_);

  MakeDateBox(true);
  dateBox_->Ok = [this](int d) {
    model_->DateOk(d);
    Sync();
  };
  dateBox_->Keep = [this](int d) {
    model_->DateKeep(d);
    Sync();
  };
  dateBox_->Closed = [this] { RefocusGrid(model_->focused); };

  ProcLIST::Hooks& h = model_->hooks;
  h.FocusGrid = [this](int g) { FocusGrid(g); };
  h.OpenDateBox = [this](int d) { dateBox_->Open(d); };
  h.Fit = [this](FitPixels inner) {
    FitWindow(this, QSize(inner.width, inner.height));
    // Laid out anew at its new size, the sheet keeps the keys on its grid.
    FocusGrid(model_->focused, GridPrices);
  };
  h.Progress = [this](int done, int count) { RunProgress(done, count); };
  h.Stopped = [this] { return RunStopped(); };
  h.HandWidth = [this] { return hand_->width(); };

  // The load.
  const std::string key = CodeKeyOf(record);
  // With a key such as "00121234" the code is "1234" and the entry below ends in "#List 0012". The
  // key must have at least four characters, or substr throws.
  const std::string code = key.substr(4, 4);
  std::string codeList = codes;
  // A window counts as its product's own when MultiList is on and the list holds just this code.
  // Code "1234" then gives the stem "List-1234" instead of "List1234", which keeps its settings
  // apart, and the model gets an empty product list.
  multi_ = ZanoFrame().MultiList && codeList == code;
  stem_ = (multi_ ? "List-" : "List") + code;
  if (multi_) codeList.clear();
  const std::string caption = RightTrim(CodeName(code));
  setWindowTitle(Q(caption));
  const std::string entry = "帳票("_sj + caption + ") #List " + key.substr(0, 4);
  RecentAdd(entry);
  WindowAdd(entry, this);
  model_->Load(level, codeList, record, date, tuki);
  model_->checkFile = checkFile_->isChecked();
  LinesOpened(2);
}

// ---- Model to widgets ---------------------------------------------------------------------------

void FormList::PullGrid(int g) {
  grids_[static_cast<std::size_t>(g)]->Pull(model_->grids[static_cast<std::size_t>(g)]);
}

void FormList::Sync() {
  // The push comes before Layout, which places grids by the width of the prices grid. Panel and
  // Blink follow, as they mark heads on grids already filled.
  PushDayModel(grids_);
  Layout();
  for (int g = 0; g < 3; ++g) Panel(g);
  Blink();
  UpdateLines();
}

void FormList::Layout() {
  const ProcLIST& m = *model_;
  PlaceHand(32);
  HeadGrid* prices = grids_[GridPrices];
  HeadGrid* volume = grids_[GridVolume];
  HeadGrid* breakdown = grids_[GridBreakdown];
  prices->move(0, kSheetGridTop);
  // In the wide layout the breakdown takes the volume grid's place beside the prices. Otherwise it
  // goes below them, at a height that depends on the number of months.
  if (m.wide) {
    volume->hide();
    breakdown->move(prices->width(), kSheetGridTop);
    breakdown->show();
  } else {
    volume->move(prices->width(), kSheetGridTop);
    volume->show();
    breakdown->move(0, SheetBreakdownTop(m.n));
    breakdown->setVisible(m.breakdownShown);
  }
}

void FormList::Panel(int g) {
  if (g >= 0 && g <= 2) grids_[static_cast<std::size_t>(g)]->PullPress(model_->grids[static_cast<std::size_t>(g)]);
}

void FormList::Blink() {
  for (int g = 0; g < 3; ++g) grids_[static_cast<std::size_t>(g)]->Mark(model_->Marked(g));
}

// ---- Commands -----------------------------------------------------------------------------------

void FormList::ListKey(int code) { Command(code, KeyShiftState()); }

void FormList::Command(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  // F5 to F7 are output keys on function page 2 only. F6 on page 1 opens the chart, so it is let
  // through even during a run.
  const bool output = (code == k.F5 || code == k.F6 || code == k.F7) && model_->fun.Mode(shift) == 2;
  // One run at a time; the sheet's other keys still move it while a run yields.
  if (output && Running()) return;
  const bool shown = RunCommand(output, [&] {
    for (int g = 0; g < 3; ++g) PullGrid(g);
    model_->ListKey(code, shift);
  });
  if (shown) Sync();
}

// ---- Keys, refresh ------------------------------------------------------------------------------

ListWindowShell::KeyTake FormList::KeyFirst(QKeyEvent& event, int code, int shift) {
  // Left and Right are the grid's: they move its cursor round the sheet.
  if (code == KeyCodes.Left || code == KeyCodes.Right) return KeyTake::Pass;
  return ModelGridWindow::KeyFirst(event, code, shift);
}

void FormList::Refresh() {
  // This rereads the store only if something has set reload. Otherwise it just brings the lines
  // and the focus page up to date.
  model_->ListGot();
  Sync();
}

bool FormList::Resized() {
  // The model has to choose between wide and narrow from the new width first, or the layout would
  // follow the old choice.
  model_->ListSize(width());
  return ModelGridWindow::Resized();
}

}  // namespace zano
