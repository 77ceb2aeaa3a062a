// The manual price entry window, a grid window on its model (ModelGridWindow,
// GridWindowShell): what it adds is its layout, the cut and the paste, the count columns'
// widths, the unsaved day's question at the close and its wiring to ProcREGS.
#include "entry/FormRegs.h"

#include "Cp932.h"
#include "Grid.h"
#include "Picture.h"
#include "Seams.h"
#include "settings/CodeTable.h"
#include "program/FrameState.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

constexpr int kAreasTop = 40;
constexpr int kAreasLeft = 4;
constexpr int kAreasGap = 8;  // between the price and the volume grid

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

bool MovingKey(int code) {
  const KeyCodeRec& k = KeyCodes;
  return code == k.Left || code == k.Right || code == k.Up || code == k.Down || code == k.PageDown ||
         code == k.PageUp || code == k.Home || code == k.End;
}

}  // namespace

QWidget* RegsShow(int level, const std::string& codes, int rec, int date, int tuki) {
  return ShowNew([&] { return new FormRegs(level, codes, rec, date, tuki); });
}

void RegsMenuList() { MenuListSet(3); }

FormRegs::FormRegs(int level, const std::string& codes, int record, int date, int tuki, QWidget* parent)
    : ModelGridWindow(parent, "FormRegs", "入力", Chars::FromBlank, true) {
  model_ = std::make_unique<ProcREGS>(*funCells_, *msgCells_);

  label1_ = new QLabel(msgLine_);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setFont(ScreenFontAt(10.5));
  label1_->setAutoFillBackground(true);
  QPalette yellow = label1_->palette();
  yellow.setColor(QPalette::Window, QColor(255, 255, 0));
  yellow.setColor(QPalette::WindowText, Qt::black);
  label1_->setPalette(yellow);
  label1_->setGeometry(CellWidth * 58, 0, CellWidth * 10, CellHeight);
  // The heading is in the window's fore colour, as the rest of its text.
  labelName_ = new HeadingLine(this, "LabelName", Colors().ListForeColor);

  const int cols[3] = {7, 10, 2};
  for (int g = 0; g < 3; ++g) {
    auto* area = new HeadGrid(this, g, cols[g]);
    grids_[static_cast<std::size_t>(g)] = area;
    HeadClicks(area, g, [this, g](int c) { c < 0 ? model_->CornerClick(g) : model_->ColumnHeadClick(g, c); });
    area->RowClick = [this, g](int r) {
      model_->RowHeadClick(g, r);
      Sync();
      Blink();
    };
    Grid* grid = area->grid();
    AddGrid(grid, g);
    HandGrid(grid, [this, g](int code, int shift) { return GridKeyDown(g, code, shift); });
    grid->KeyPress = [this, g](int ch) { GridKeyPress(g, ch); };
    grid->Click = [this, g] { Panel(g); };
    grid->RowColChange = [this, g] {
      if (syncing_) return;
      PullGrid(g);
      model_->CellMoved();
      label1_->setText(Q(model_->label1));
      Panel(g);
    };
    grid->GotFocus = [this, g] {
      model_->GridFocused(g);
      label1_->setText(Q(model_->label1));
      WinList().EditCut = true;
      WinList().EditPaste = !clipboardText().isEmpty();
      if (WinList().MenusChanged) WinList().MenusChanged();
    };
  }

  commands_ = EntryButtons();
  connect(commands_[2], &QPushButton::clicked, this, [this] {
    model_->Save();
    Sync();
  });
  connect(commands_[0], &QPushButton::clicked, this, [this] {
    if (model_->saveEnabled) {
      model_->Save();
      Sync();
      if (model_->saveEnabled) return;  // a month could not be written: the window stays
    }
    Outer()->close();
  });
  connect(commands_[1], &QPushButton::clicked, this, [this] { Outer()->close(); });
  MakeModelCheckFile("Regs.FileValue");

  MakeDateBox(false);
  dateBox_->Ok = [this](int d) {
    model_->dateText = FormatLong("00000000", d);
    model_->DateOk();
    Sync();
  };
  dateBox_->Closed = [this] {
    model_->datePanel = false;
    model_->hooks.FocusGrid(model_->activeGrid);
  };

  // The model's flag, not the grid's showing, decides: the model calls before the window
  // shows the breakdown it has just turned on.
  model_->hooks.FocusGrid = [this](int g) {
    if (g == GridBreakdown && !model_->breakdownShown) return;
    RefocusGrid(g);
  };
  model_->hooks.ShowDatePanel = [this] { dateBox_->Open(ValLong(model_->dateText)); };
  model_->hooks.Refused = [] { QApplication::beep(); };

  // The load.
  stem_ = "Regs";
  std::string codeList = codes;
  const std::string key = CodeKeyOf(record);
  const std::string code = key.substr(4, 4);
  // A window per product: its own placement, and no cycling through other products.
  multi_ = codeList == code && ZanoFrame().MultiRegs;
  if (multi_) {
    codeList.clear();
    stem_ = "Regs-" + code;
  }
  model_->Load(level, codeList, record, date, tuki);
  model_->checkFile = checkFile_->isChecked();
  std::string name = model_->master.name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const std::string entry = "入力("_sj + name + ") #Regs " + key.substr(0, 4);
  RecentAdd(entry);
  WindowAdd(entry, this);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, Colors().ListForeColor);
  setPalette(p);
  setFont(ScreenFontAt(12));
  const FormState& forms = Forms();
  SetFirstSize(this, QSize(TwipsToPixels(forms.FormAddWidth + 8400), TwipsToPixels(forms.FormAddHeight + 5250)));
  model_->RegsGot(model_->baseDate);
  Sync();
  Blink();
  OnActivation(this, [this] {
    WindowActivate(this, FocusedGrid() >= 0, true, !clipboardText().isEmpty());
    RegsMenuList();
  });
  OnCloseQuestion(this, [this] { return MayClose(); });
}

bool FormRegs::MayClose() {
  if (!model_->saveEnabled) return true;
  const int answer = ChkMsgBox(2, 1);
  if (answer == 1) {
    model_->Save();
    Sync();
    // A month that could not be written keeps the window.
    return !model_->saveEnabled;
  }
  if (answer != 2) return false;
  model_->saveEnabled = false;
  return true;
}

// ---- Model to widgets ---------------------------------------------------------------------------

void FormRegs::PullGrid(int g) {
  grids_[static_cast<std::size_t>(g)]->Pull(model_->grids[static_cast<std::size_t>(g)]);
}

void FormRegs::Sync() {
  PushDayModel(grids_);
  const ProcREGS& m = *model_;
  label1_->setText(Q(m.label1));
  commands_[2]->setEnabled(m.saveEnabled);
  grids_[GridBreakdown]->setVisible(m.breakdownShown);
  Layout();
  for (int g = 0; g < 3; ++g) Panel(g);
  UpdateLines();
}

void FormRegs::Layout() {
  HeadGrid* prices = grids_[GridPrices];
  prices->move(kAreasLeft, kAreasTop);
  grids_[GridVolume]->move(kAreasLeft + prices->width() + kAreasGap, kAreasTop);
  grids_[GridBreakdown]->move(kAreasLeft, kAreasTop + (model_->n + 3) * HeadGrid::kRowHeight);
}

void FormRegs::Panel(int g) {
  if (g >= 0 && g <= 2) grids_[static_cast<std::size_t>(g)]->PullPress(model_->grids[static_cast<std::size_t>(g)]);
}

void FormRegs::Blink() {
  for (HeadGrid* area : grids_) area->Mark(model_->markedRow);
}

// ---- Public routines ----------------------------------------------------------------------------

void FormRegs::RegsKey(int code) {
  QPointer<FormRegs> self(this);
  model_->RegsKey(code, KeyShiftState());
  if (self) Sync();
}

void FormRegs::RegsGot(int date) {
  model_->RegsGot(date);
  Sync();
}

// ---- Keys ----------------------------------------------------------------------------------------

bool FormRegs::GridKeyDown(int g, int code, int shift) {
  if (dateBox_->isVisible()) {
    if (code == KeyCodes.PageDown || code == KeyCodes.PageUp) {
      dateBox_->Step(code == KeyCodes.PageDown ? -1 : 1);
      return true;
    }
    return false;
  }
  PullGrid(g);
  QPointer<FormRegs> self(this);
  bool used = true;
  if (MovingKey(code))
    used = model_->GridKeyDown(g, code, shift);
  else
    model_->RegsKey(code, shift);
  if (self) Sync();
  return used;
}

void FormRegs::GridKeyPress(int g, int ch) {
  PullGrid(g);
  QPointer<FormRegs> self(this);
  model_->GridChar(g, ch);
  if (self) Sync();
}

void FormRegs::Escape() {
  if (dateBox_->isVisible())
    dateBox_->Close();
  else
    commands_[1]->click();
}

void FormRegs::Command(int code, int shift) {
  QPointer<FormRegs> self(this);
  // The command keys have negative codes; the characters count from the blank up.
  if (code < 0)
    model_->RegsKey(code, shift);
  else
    model_->GridChar(-1, code);
  if (self) Sync();
}

void FormRegs::LineCommand(int code, const QMouseEvent&) { RegsKey(code); }

ListWindowShell::KeyTake FormRegs::KeyFirst(QKeyEvent& event, int code, int) {
  if (!dateBox_->isVisible() || event.key() == Qt::Key_Escape) return KeyTake::Go;
  // The date panel steps its date with the paging keys; the rest are its boxes'.
  if (code == KeyCodes.PageDown || code == KeyCodes.PageUp) {
    dateBox_->Step(code == KeyCodes.PageDown ? -1 : 1);
    return KeyTake::Used;
  }
  return KeyTake::Pass;
}

// ---- The edit menu --------------------------------------------------------------------------------

EditTarget::Copied FormRegs::EditCut() {
  Copied c;
  const int g = FocusedGrid();
  if (g < 0) return c;
  PullGrid(g);
  c.text = model_->Cut(g);
  c.enablePaste = true;
  Sync();
  return c;
}

bool FormRegs::EditPaste(const std::string& text) {
  const int g = FocusedGrid();
  if (g < 0) return false;
  PullGrid(g);
  const bool pasted = model_->Paste(g, text);
  Sync();
  grids_[static_cast<std::size_t>(g)]->grid()->setFocus();
  return pasted;
}

// ---- Placement, activation, unload ------------------------------------------------------------------

void FormRegs::FirstShown() {
  PlaceOrCentre(Outer(), stem_, multi_);
  model_->hooks.FocusGrid(model_->activeGrid);
}

void FormRegs::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  if (!PlaceEntryBottom(2, commands_[0], commands_[1], commands_[2])) return;
  // A window too low for every month's breakdown keeps its message line over the grids.
  msgLine_->raise();
  // The date box stands above the message line, which would hide it.
  dateBox_->move(w - 216, std::min(h - 60 - 8, msgLine_->y() - dateBox_->height() - 2));
}

void FormRegs::closeEvent(QCloseEvent* event) {
  if (!Unloaded() && !AskClose(this)) {
    event->ignore();
    return;
  }
  ModelGridWindow::closeEvent(event);
}

}  // namespace zano
