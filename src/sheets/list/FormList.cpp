// The market data sheet window.
#include "list/FormList.h"

#include "Cp932.h"
#include "Grid.h"
#include "Panel3D.h"
#include "Picture.h"
#include "line/FormListLine.h"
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
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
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
    // Without an installed opener no window appears and the caller gets null.
    return open ? open(level, "", rec, date, tuki, tuki + 1, 1) : nullptr;
  }
  // The constructor loads the product but does not read the day's values; showEvent does that once
  // the window has been placed.
  auto* form = new FormList(level, codes, rec, date, tuki);
  ShowChild(form);
  return form;
}

void ListMenuList() { MenuListSet(2); }

void SheetsInstall() {
  Openers().Sheets.ListShow = [](int level, const std::string& codes, int rec, int date, int tuki) {
    return ListShow(level, codes, rec, date, tuki);
  };
  Openers().Sheets.ListLineShow = [](int level, const std::string& codes, int rec, int date, int tuki, int selected,
                                     int mode) { return ListLineShow(level, codes, rec, date, tuki, selected, mode); };
  // The table passes two numbers between the level and the record that ContShow has no parameter
  // for, so they are left unnamed and dropped.
  Openers().Sheets.ContShow = [](int level, int, int, int rec, int date, int tuki, int selected) {
    ContShow(level, rec, date, tuki, selected);
  };
  Openers().Sheets.ContLineShow = [](int level, int rec, int date, int tuki, int choice, int mode,
                                     const std::vector<std::string>& strikes, int strike) {
    ContLineShow({level, rec, date, tuki, choice, mode, strikes, strike});
  };
}

FormList::FormList(int level, const std::string& codes, int record, int date, int tuki, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("FormList"));
  setWindowTitle(QStringLiteral("帳票"));
  // Closing destroys the window, so code that may let events through has to check afterwards that
  // it still exists, as Run does.
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);

  funLine_ = LinePicture(this, "FunLine");
  msgLine_ = LinePicture(this, "MsgLine");
  // The filter turns clicks on the two lines into commands and notices when the pointer is over
  // them, so that hovering does not hide them.
  for (PictureWidget* line : {funLine_, msgLine_}) line->installEventFilter(this);
  // The order is fixed: the cell screens draw into the pictures, and the model draws into the cell
  // screens.
  funCells_ = std::make_unique<CellScreen>(funLine_->picture());
  msgCells_ = std::make_unique<CellScreen>(msgLine_->picture());
  model_ = std::make_unique<ProcLIST>(*funCells_, *msgCells_);

  hand_ = new QWidget(this);
  hand_->setObjectName(QStringLiteral("HAND"));
  // The hidden lines come back when the pointer nears an edge. That needs moves without a pressed
  // button, which Qt sends only with mouse tracking on.
  hand_->setMouseTracking(true);
  hand_->installEventFilter(this);
  hand_->setFont(ScreenFontAt(12));
  QPalette fore = hand_->palette();
  fore.setColor(QPalette::WindowText, Colors().ListForeColor);
  hand_->setPalette(fore);
  labelName_ = HeadingLabels(hand_, "LabelNAME", QColor(0, 128, 0));
  for (QLabel* label : labelName_) {
    label->move(6, 3);
    label->setMouseTracking(true);
    label->installEventFilter(this);
  }
  const int cols[3] = {7, 10, 2};
  for (int g = 0; g < 3; ++g) {
    auto* area = new HeadGrid(hand_, g, cols[g]);
    // Widget g shows model_->grids[g] throughout, and the callbacks below capture g by value
    // because they outlive the loop.
    grids_[static_cast<std::size_t>(g)] = area;
    area->setMouseTracking(true);
    area->installEventFilter(this);
    area->grid()->viewport()->setMouseTracking(true);
    area->grid()->viewport()->installEventFilter(this);
    // Key presses arrive at the grid and mouse moves at its viewport, so both carry the filter.
    // This one lets eventFilter turn keys into commands before the grid sees them.
    area->grid()->installEventFilter(this);
    area->CornerClick = [this, g] {
      // The three head clicks follow the same order: the model changes its selection, Sync shows
      // it, and the grid gets the focus back for the next key.
      model_->CornerClick(g);
      Sync();
      grids_[static_cast<std::size_t>(g)]->grid()->setFocus();
    };
    area->ColumnClick = [this, g](int c) {
      model_->ColumnHeadClick(g, c);
      Sync();
      grids_[static_cast<std::size_t>(g)]->grid()->setFocus();
    };
    area->RowClick = [this, g](int r) {
      model_->RowHeadClick(g, r);
      Sync();
      grids_[static_cast<std::size_t>(g)]->grid()->setFocus();
    };
    Grid* grid = area->grid();
    grid->KeyDown = [this, g](int key, int shift) {
      model_->FunSet(shift);
      funLine_->update();
      const int vk = VirtualKey(key);
      // The range check guards the table index. A key outside 1 to 255 counts as unmapped, and the
      // false below leaves it to the grid.
      const int mapped = vk >= 1 && vk <= 255 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
      if (mapped == 0) return false;
      // The widget's cursor may have moved since the last Sync. Without the pull the model would
      // step from an old row.
      Pull(g);
      const bool used = model_->GridKeyDown(g, mapped, shift);
      Sync();
      return used;
    };
    grid->KeyUp = [this](int, int shift) {
      model_->FunSet(shift);
      funLine_->update();
    };
    grid->Click = [this, g] {
      Pull(g);
      Panel(g);
    };
    grid->RowColChange = [this, g] {
      // Sync moves the grid's cursor itself while pushing. A pull at that moment would copy a
      // half-filled grid back into the model.
      if (syncing_) return;
      Pull(g);
      Panel(g);
    };
    // The date box returns the focus to this grid when it closes, and ListDraw does so after a
    // reload.
    grid->GotFocus = [this, g] { model_->focused = g; };
    grid->MouseDown = [](int button, int, int, int) {
      if (button == 2 && Frame().MenuPop) Frame().MenuPop();
    };
  }

  for (int i = 0; i < 3; ++i) {
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("PictureMsg_%1").arg(i));
    // Strips 1 and 2 are one-pixel lines, which resizeEvent puts at the top edge of the message
    // line. Strip 0 is a plain area 22 pixels high above them.
    if (i > 0) {
      strip->setFrameShape(QFrame::HLine);
      strip->setFixedHeight(1);
    }
    pictureMsg_[static_cast<std::size_t>(i)] = strip;
  }
  checkFile_ = CheckFileMake(this, "List.FileValue");
  connect(checkFile_, &QCheckBox::toggled, this, [this](bool on) { model_->checkFile = on; });
  const char* captions[] = {"OK", "閉じる", "更新(&R)"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
    b->setObjectName(QStringLiteral("CommandEsc_%1").arg(i));
    b->resize(66, 26);
    // With Tab focus alone, a click on a button does not take the keyboard away from the grid.
    b->setFocusPolicy(Qt::TabFocus);
    commands_[static_cast<std::size_t>(i)] = b;
  }
  connect(commands_[0], &QPushButton::clicked, this, [this] { ListKey(KeyCodes.F1); });
  // Escape and the close command of the lines reach this handler too, through click(), so during a
  // run they stop the output instead of closing the window.
  connect(commands_[1], &QPushButton::clicked, this, [this] {
    if (running_) {
      // Stops the run after the day it is on; the window stays.
      stopRequested_ = true;
      progress_->hide();
      return;
    }
    Outer()->close();
  });
  connect(commands_[2], &QPushButton::clicked, this, [this] {
    model_->reload = true;
    model_->ListGot();
    Sync();
  });
  // As a child of the message line the bar is placed in that line's coordinates and disappears
  // with it when the lines are hidden.
  progress_ = new QProgressBar(msgLine_);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setTextVisible(false);
  progress_->resize(120, CellHeight);
  progress_->hide();

  dateBox_ = new DateBox(this, true);
  dateBox_->Ok = [this](int d) {
    model_->DateOk(d);
    Sync();
  };
  dateBox_->Keep = [this](int d) {
    model_->DateKeep(d);
    Sync();
  };
  dateBox_->Closed = [this] {
    const int g = model_->focused;
    grids_[static_cast<std::size_t>(g)]->grid()->setFocus();
  };

  ProcLIST::Hooks& h = model_->hooks;
  h.FocusGrid = [this](int g) {
    if (g < 0 || g > 2) return;
    Grid* grid = grids_[static_cast<std::size_t>(g)]->grid();
    // isVisibleTo asks whether the grid would show together with this window, so the answer is
    // right even before the window itself is visible. A grid hidden by the layout gets no focus.
    if (grids_[static_cast<std::size_t>(g)]->isVisibleTo(this)) grid->setFocus();
  };
  h.OpenDateBox = [this](int d) { dateBox_->Open(d); };
  h.Fit = [this](FitPixels inner) { FitWindow(this, QSize(inner.width, inner.height)); };
  h.ToggleLines = [this] {
    const bool hide = !model_->linesHidden;
    ModeFun(!hide);
    ModeMsg(!hide);
    // Must be set before Layout, which gives hand_ the full height when the lines are hidden and
    // 32 pixels less when they show.
    model_->linesHidden = hide;
    Layout();
  };
  h.Progress = [this](int done, int count) {
    if (count == 0) {
      progress_->hide();
      return;
    }
    progress_->setMaximum(count);
    progress_->setValue(done);
    // The bar is shown on the first report alone. Once the stop button has hidden it, later
    // reports of the same run do not bring it back.
    if (done == 0) progress_->show();
  };
  // Either flag ends the run: the button sets stopRequested_ and leaves the window open, while a
  // close during the run sets closePending_.
  h.Stopped = [this] { return closePending_ || stopRequested_; };
  h.HandWidth = [this] { return hand_->width(); };

  // The load.
  const std::string key = CodeKeyOf(record);
  // The key's first four characters go into the #List entry and the next four are the product
  // code, so "00121234" gives "0012" and "1234". A key shorter than four characters makes substr
  // throw.
  const std::string code = key.substr(4, 4);
  std::string codeList = codes;
  // A window of its own product needs MultiList on and a list equal to this one code. It gets an
  // empty product list and the stem "List-1234" rather than "List1234", so the two kinds keep
  // separate settings.
  multi_ = ZanoFrame().MultiList && codeList == code;
  if (multi_) {
    codeList.clear();
    stem_ = "List-" + code;
  } else {
    stem_ = "List" + code;
  }
  const std::string caption = RightTrim(CodeName(code));
  setWindowTitle(Q(caption));
  const std::string entry = "帳票("_sj + caption + ") #List " + key.substr(0, 4);
  RecentAdd(entry);
  WindowAdd(entry, this);
  model_->Load(level, codeList, record, date, tuki);
  // The toggled signal reports changes alone, so the state the box starts with has to be copied
  // once.
  model_->checkFile = checkFile_->isChecked();
  // The flag is kept under the stem, which therefore has to be settled above; closeEvent writes it
  // back as 1 or 0.
  model_->linesHidden = RegFlag(stem_ + ".CheckLine");
  const FormState& forms = Forms();
  // At 96 dots per inch a pixel is 15 twips, so 8400 by 5250 comes to 560 by 350 pixels before the
  // two form additions.
  SetFirstSize(this, QSize(TwipsToPixels(forms.FormAddWidth + 8400), TwipsToPixels(forms.FormAddHeight + 5250)));
  if (model_->linesHidden) {
    ModeFun(false);
    ModeMsg(false);
  }
  if (WinList().ShowStatus) WinList().ShowStatus("");
  OnActivation(this, [this] { Activated(); }, [this] { HideLinesIfSet(); });
}

FormList::~FormList() {
  // A window can be destroyed without a close event, for example together with its parent, and
  // must still leave the window list. After a normal close unloaded_ prevents a second removal.
  if (!unloaded_) WindowRemove(this);
}

QWidget* FormList::Outer() const { return OuterWindow(this); }

// ---- Model to widgets ---------------------------------------------------------------------------

void FormList::Pull(int g) { grids_[static_cast<std::size_t>(g)]->Pull(model_->grids[static_cast<std::size_t>(g)]); }

void FormList::Sync() {
  const ProcLIST& m = *model_;
  // Pushing moves the grids' cursors, which fires RowColChange; the flag makes that handler return
  // at once.
  syncing_ = true;
  for (int g = 0; g < 3; ++g) {
    HeadGrid* area = grids_[static_cast<std::size_t>(g)];
    area->Push(m.grids[static_cast<std::size_t>(g)]);
    // The same row heads go to all three grids, because a given row stands for the same month in
    // each.
    area->SetHeads(m.colHeads[static_cast<std::size_t>(g)], m.rowHeads);
  }
  syncing_ = false;
  setWindowTitle(Q(m.caption));
  labelName_[1]->setText(Q(m.labelName1));
  // Comes after the push, as the grids are placed by the width of the prices grid.
  Layout();
  for (int g = 0; g < 3; ++g) Panel(g);
  Blink();
  // The model has drawn into the pictures behind these widgets; update makes Qt repaint them.
  funLine_->update();
  msgLine_->update();
}

void FormList::Layout() {
  const ProcLIST& m = *model_;
  const int w = width(), h = height();
  if (m.linesHidden)
    hand_->setGeometry(0, 0, w, h);
  else
    hand_->setGeometry(0, 16, w, std::max(0, h - 32));
  HeadGrid* prices = grids_[GridPrices];
  HeadGrid* volume = grids_[GridVolume];
  HeadGrid* breakdown = grids_[GridBreakdown];
  prices->move(0, kSheetGridTop);
  // Wide, the breakdown stands where the volume grid was. Narrow, it goes below the prices, at a
  // height that depends on the number of months, and shows only if the product has one.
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
  if (g < 0 || g > 2) return;
  // The pressed heads are worked out from the model's selection, so the grid's present one is
  // fetched first.
  Pull(g);
  grids_[static_cast<std::size_t>(g)]->Press(model_->Panel(g));
}

void FormList::Blink() {
  for (int g = 0; g < 3; ++g) grids_[static_cast<std::size_t>(g)]->Mark(model_->Marked(g));
}

void FormList::ModeFun(bool shown) { funLine_->setVisible(shown); }

void FormList::ModeMsg(bool shown) {
  msgLine_->setVisible(shown);
  for (QWidget* strip : pictureMsg_) strip->setVisible(shown);
  checkFile_->setVisible(shown);
  // The buttons are not hidden but moved below the lower edge: at height 400 they stand at 361
  // when shown and at 461 otherwise. NoFocus keeps Tab from landing on them there.
  const int top = height() - 39 + (shown ? 0 : 100);
  for (QPushButton* b : commands_) {
    b->move(b->x(), top);
    b->setFocusPolicy(shown ? Qt::TabFocus : Qt::NoFocus);
  }
}

// Resizing puts the buttons back in place and hovering may have left the lines up, so resizeEvent
// and Activated both use this to restore the hidden state.
void FormList::HideLinesIfSet() {
  if (!model_->linesHidden) return;
  ModeFun(false);
  ModeMsg(false);
}

// ---- Commands -----------------------------------------------------------------------------------

void FormList::ListKey(int code) { Run(code, KeyShiftState()); }

void FormList::Run(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  // F5 to F7 are output keys on function page 2 alone; F6 on page 1 opens the chart and is not
  // held back by a run.
  const bool output = (code == k.F5 || code == k.F6 || code == k.F7) && model_->fun.Mode(shift) == 2;
  if (output && running_) return;  // one run at a time
  // An output run lets events through, and the window may be destroyed meanwhile. The pointer then
  // turns null, and the check after ListKey returns before a member is touched.
  QPointer<FormList> self(this);
  if (output) {
    running_ = true;
    stopRequested_ = false;
  }
  for (int g = 0; g < 3; ++g) Pull(g);
  model_->ListKey(code, shift);
  if (!self) return;
  if (output) {
    // Has to be cleared before the close below, because closeEvent refuses while running_ is set.
    running_ = false;
    if (closePending_) {
      Outer()->close();
      return;
    }
  }
  Sync();
}

// ---- Keys ----------------------------------------------------------------------------------------

int FormList::FocusedGrid() const {
  // Qt remembers a window's focus child even while the keyboard is elsewhere, such as in a menu,
  // so a copy from the menu still finds its grid. The result is -1 when another child, such as a
  // button, has the focus.
  QWidget* focus = focusWidget();
  for (int g = 0; g < 3; ++g)
    if (focus == grids_[static_cast<std::size_t>(g)]->grid()) return g;
  return -1;
}

void FormList::keyPressEvent(QKeyEvent* event) {
  const int shift = KeyShiftState(*event);
  model_->FunSet(shift);
  funLine_->update();
  // While the date box is open the sheet's commands are off, so digits and Enter typed there do
  // not also act on the sheet.
  if (dateBox_->isVisible()) {
    QWidget::keyPressEvent(event);
    return;
  }
  const int mapped = ListKeyCode(*event);
  const KeyCodeRec& k = KeyCodes;
  // Left and Right are the grid's: they move its cursor round the sheet.
  if (mapped != 0 && mapped != k.Left && mapped != k.Right) {
    Run(mapped, shift);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    commands_[1]->click();
    return;
  }
  const std::string text = qStringToCp932(event->text());
  // Only a single CP932 byte counts as a command character: "+" gives 43 and Enter 13, while a
  // two-byte Japanese character gives 0 and falls through to Qt.
  const int ch = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
  if (ch == 13 || (ch >= 32 && ch < 127)) {
    Run(ch, shift);
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormList::keyReleaseEvent(QKeyEvent* event) {
  // Letting go of a modifier changes the function-key page, so the line is redrawn on release as
  // well as on press.
  model_->FunSet(KeyShiftState(*event));
  funLine_->update();
  QWidget::keyReleaseEvent(event);
}

bool FormList::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The form sees every key first: what it has a command for never reaches a grid.
  if (type == QEvent::KeyPress) {
    for (HeadGrid* area : grids_)
      if (watched == area->grid()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int mapped = ListKeyCode(*key);
        // These keys stay with the grid: its cursor keys, Tab both ways, and Ctrl with a key that
        // has no program code. Returning false passes them on, while true below ends the event
        // here.
        if (mapped == KeyCodes.Left || mapped == KeyCodes.Right || key->key() == Qt::Key_Tab ||
            key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ControlModifier && mapped == 0))
          return false;
        keyPressEvent(key);
        return true;
      }
    return false;
  }
  if (type == QEvent::MouseMove) {
    if (!model_->linesHidden) return false;
    if (watched == hand_) {
      const LinesShown shown = HoverLines(static_cast<QMouseEvent*>(event)->position().y(), hand_->height());
      if (shown.fun) ModeFun(true);
      if (shown.msg) ModeMsg(true);
    } else if (watched != funLine_ && watched != msgLine_) {
      ModeFun(false);
      ModeMsg(false);
    }
    return false;
  }
  // A negative result means the event is no click on the lines and goes on its way. 27 acts as the
  // close button, 0 is used up without a command, and any other value runs as a key code.
  const int code = LinesClick(watched, event, funLine_, msgLine_, *funCells_, *msgCells_);
  if (code < 0) return false;
  if (code == 27)
    commands_[1]->click();
  else if (code != 0)
    ListKey(code);
  return true;
}

// ---- The edit menu --------------------------------------------------------------------------------

EditTarget::Copied FormList::EditCopy() {
  Copied c;
  const int g = FocusedGrid();
  if (g < 0) return c;
  c.text = GridCopy(*grids_[static_cast<std::size_t>(g)]->grid());
  c.enablePaste = true;
  Pull(g);
  return c;
}

// ---- Placement, activation, unload ------------------------------------------------------------------

void FormList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt sends a show event again after each hide, but placing and the first reading belong to the
  // first one.
  if (placed_) return;
  // Set before placing, so a resize caused by the placing already counts as one of a ready window
  // and refreshes the sheet.
  placed_ = true;
  PlaceOrCentre(Outer(), stem_, multi_);
  model_->ListGot();
  Sync();
}

void FormList::Activated() {
  WindowActivate(this, false, true, false);
  ListMenuList();
  // Coming to the front rereads the store only if reload is still set; otherwise the lines alone
  // are brought up to date.
  model_->ListGot();
  Sync();
  HideLinesIfSet();
}

void FormList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  funLine_->setGeometry(0, 0, w, CellHeight);
  msgLine_->setGeometry(0, h - 16, w, CellHeight);
  // Below the minimum size the two lines have their new width already, but the rest keeps its old
  // place.
  if (FormTooSmall(this)) return;
  CommandEscPlace(this, true);
  pictureMsg_[0]->setGeometry(0, h - 38, w, 22);
  pictureMsg_[1]->setGeometry(0, h - 16, w, 1);
  pictureMsg_[2]->setGeometry(0, h - 15, w, 1);
  CheckFilePlace(checkFile_, h - 39);
  model_->lineWidth = w / CellWidth;
  // Decides between wide and narrow before Layout uses the answer.
  model_->ListSize(w);
  Layout();
  // The box keeps 8 pixels from the right edge; in a window too narrow for that it starts at 0, so
  // its left side stays in view.
  dateBox_->move(std::max(0, w - dateBox_->width() - 8), h - 80);
  progress_->move(std::max(0, w - progress_->width() - 8), 0);
  model_->lineRedraw = true;
  // Before the first show nothing is read or synced, as showEvent does both after placing the
  // window.
  if (placed_) {
    model_->ListGot();
    Sync();
  }
  HideLinesIfSet();
  // The buttons share their area with strip 0, so they are raised above it, and the date box goes
  // above the buttons.
  for (QPushButton* b : commands_) b->raise();
  dateBox_->raise();
}

void FormList::closeEvent(QCloseEvent* event) {
  if (running_) {
    // Never under a running output: it stops after its day and the window closes then.
    closePending_ = true;
    event->ignore();
    return;
  }
  // The settings are stored once, even if a second close event arrives, and the flag tells the
  // destructor that the window has left the list.
  if (!unloaded_) {
    unloaded_ = true;
    PlaceStore(Outer(), stem_);
    CheckFileStore(checkFile_, "List.FileValue");
    KeyStore(stem_ + ".CheckLine", model_->linesHidden ? "1" : "0");
    WindowRemove(this);
  }
  QWidget::closeEvent(event);
}

}  // namespace zano
