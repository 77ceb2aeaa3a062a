// The contract-month list window, a grid window on its model (ModelGridWindow,
// GridWindowShell): what it adds is its layout, its head panels, the loader's and the
// download's view and its wiring to ProcLINE.
#include "monthlist/FormListLine.h"

#include "Cp932.h"
#include "Grid.h"
#include "Panel3D.h"
#include "Picture.h"
#include "Seams.h"
#include "program/FrameState.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/Registry.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/GridSelect.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace zano {

using namespace literals;

namespace {

// The model's texts are CP932 bytes, so whatever goes from it into a Qt widget or title passes
// through here.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

constexpr int kHeadHeight = 15;  // pixels
// The heads of the volume and breakdown grids; the price grid's come from the loader.
const char* const kVolumeHeads[] = {"出来高", "取組高"};
const char* const kBreakdownHeads[] = {"新規売", "転売", "新規買", "買戻", "自己売", "自己買",
                                       "取組高", "片建玉", "店売", "店買"};

}  // namespace

QWidget* ListLineShow(int level, const std::string& codes, int rec, int date, int tuki, int choice, int mode) {
  return ShowNew([&] { return new FormListLine(level, codes, rec, date, tuki, choice, mode); });
}

FormListLine::FormListLine(int level, const std::string& codes, int record, int date, int tuki, int choice, int mode,
                           QWidget* parent)
    : ModelGridWindow(parent, "FormListLine", "限月一覧", Chars::EnterAndPrintable, true) {
  // The model is created before any widget because the handlers wired below dereference model_. It
  // gets this window as its view, so its calls come back into the overrides further down.
  model_ = std::make_unique<ProcLINE>(*funCells_, *msgCells_, *this);

  hand_ = new QWidget(this);
  hand_->setObjectName(QStringLiteral("HAND"));
  hand_->setMouseTracking(true);
  hand_->installEventFilter(this);
  hand_->setFont(ScreenFontAt(12));
  labelName_ = new HeadingLine(hand_, "LabelNAME", QColor(0, 128, 0));
  labelName_->move(6, 3);
  const char* pictureNames[] = {"Picture0", "Picture1", "Picture2"};
  for (int g = 0; g < 3; ++g) {
    const auto i = static_cast<std::size_t>(g);
    // The volume picture is a child of the price picture, so its position is relative to that
    // picture and it disappears with it. The price picture must therefore already exist when the
    // loop reaches the volume grid.
    QWidget* parentPicture = g == LineGridVolume ? pictures_[LineGridPrices] : hand_;
    auto* picture = new QWidget(parentPicture);
    picture->setObjectName(QString::fromLatin1(pictureNames[g]));
    pictures_[i] = picture;
    auto* corner = new Panel3D(picture);
    corner->setObjectName(QStringLiteral("SSPanelTuki_%1").arg(g));
    corner->setCaption("月日"_sj);
    corner->setBevelOuter(2);
    corners_[i] = corner;
    auto* grid = new Grid(picture);
    grid->setObjectName(QStringLiteral("Grid1_%1").arg(g));
    grids_[i] = grid;
    AddGrid(grid, g);
    // The arrows and paging keys are the grid's own; the list has no command for them.
    TakeKeys(grid, [](const QKeyEvent& key, int code) {
      // True leaves the key with the grid. Besides the cursor keys that covers Tab, Backtab and a
      // Ctrl combination whose code is 0.
      const KeyCodeRec& k = KeyCodes;
      return code == k.Left || code == k.Right || code == k.Up || code == k.Down || code == k.PageUp ||
             code == k.PageDown || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab ||
             (key.modifiers() & Qt::ControlModifier && code == 0);
    });
    // A click on the corner selects all columns but the date column, from row 0 down. The
    // selection is made in the model and Sync carries it to the widget; an empty grid has nothing
    // to select.
    corner->Click = [this, g] {
      GridModel& m = model_->grids[static_cast<std::size_t>(g)];
      if (m.rows() == 0) return;
      SelectDown(m, 0, 1, m.cols() - 1);
      Sync();
      grids_[static_cast<std::size_t>(g)]->setFocus();
    };
    grid->GotFocus = [this, g] { model_->focused = g; };
    // Only a click in the date column marks a row. The widget's cursor is pulled first so that the
    // model works from the clicked cell, and Sync then shows the mark.
    grid->Click = [this, g] {
      Grid* w = grids_[static_cast<std::size_t>(g)];
      if (w->col() == 0 && w->rows() > 0) {
        PullGrid(g);
        model_->MarkRow(g, w->row());
        Sync();
      }
    };
    grid->RowColChange = [this, g] {
      // Sync pushes cursors into the grids, which can raise this handler. Without the guard the
      // model would take its own push for a move by the user.
      if (syncing_) return;
      model_->CurrentRow(grids_[static_cast<std::size_t>(g)]->row());
      labelName_->setText(Q(model_->labelName1));
    };
    // The three grids show the same days, so they scroll vertically in step. A grid already at the
    // new top row is skipped, which ends the round when setTopRow raises Scroll on the others.
    grid->Scroll = [this, g] {
      PlaceHeads(g);
      const int top = grids_[static_cast<std::size_t>(g)]->topRow();
      for (int o = 0; o < 3; ++o)
        if (o != g && grids_[static_cast<std::size_t>(o)]->topRow() != top)
          grids_[static_cast<std::size_t>(o)]->setTopRow(top);
    };
    // Home and End are taken from the grid and run as list commands; returning false leaves other
    // keys to the usual handling.
    HandGrid(grid, [this](int code, int shift) {
      if (code != KeyCodes.Home && code != KeyCodes.End) return false;
      Command(code, shift);
      return true;
    });
  }
  // The counts of 10 and 2 must match kBreakdownHeads and kVolumeHeads, which the caption loops
  // below index. The seven price heads stay without captions until Heads() is called.
  for (int c = 0; c < 7; ++c) heads_[LineGridPrices].push_back(new Panel3D(pictures_[LineGridPrices]));
  for (int c = 0; c < 10; ++c) heads_[LineGridBreakdown].push_back(new Panel3D(pictures_[LineGridBreakdown]));
  for (int c = 0; c < 2; ++c) heads_[LineGridVolume].push_back(new Panel3D(pictures_[LineGridVolume]));
  const char* headNames[] = {"SSPanelSetu0_%1", "SSPanelSetu1_%1", "SSPanelSetu2_%1"};
  for (int g = 0; g < 3; ++g)
    for (std::size_t c = 0; c < heads_[static_cast<std::size_t>(g)].size(); ++c) {
      Panel3D* p = heads_[static_cast<std::size_t>(g)][c];
      p->setObjectName(QString::fromLatin1(headNames[g]).arg(c));
      p->setBevelOuter(2);
      // Head c belongs to column c + 1, since column 0 is the date column under the corner.
      const int col = static_cast<int>(c) + 1;
      p->Click = [this, g, col] {
        GridModel& m = model_->grids[static_cast<std::size_t>(g)];
        // The price grid may have fewer columns than its seven heads, so a head without a column
        // does nothing.
        if (m.rows() == 0 || col >= m.cols()) return;
        SelectDown(m, 0, col, col);
        Sync();
      };
    }
  for (std::size_t c = 0; c < 10; ++c) heads_[LineGridBreakdown][c]->setCaption(qStringToCp932(QString::fromUtf8(kBreakdownHeads[c])));
  for (std::size_t c = 0; c < 2; ++c) heads_[LineGridVolume][c]->setCaption(qStringToCp932(QString::fromUtf8(kVolumeHeads[c])));

  MakeStrip();
  labelInfo_ = new QLabel(this);
  labelInfo_->setObjectName(QStringLiteral("LabelInfo"));
  labelInfo_->setFrameShape(QFrame::Panel);
  labelInfo_->setFrameShadow(QFrame::Sunken);
  MakeModelCheckFile("ListLine.FileValue");
  EscButtons({"OK", "閉じる", "更新(&R)"}, 66, Qt::TabFocus);
  buttons_[2]->setEnabled(false);
  connect(buttons_[0], &QPushButton::clicked, this, [this] {
    model_->Ok();
    Sync();
  });
  connect(buttons_[1], &QPushButton::clicked, this, [this] {
    model_->Cancel();
    Sync();
  });
  connect(buttons_[2], &QPushButton::clicked, this, [this] {
    // The refresh can run a load, which lets events in through Yield, and the window may be
    // destroyed meanwhile. Sync is therefore called only if it still exists.
    QPointer<FormListLine> self(this);
    model_->Refresh();
    if (self) Sync();
  });
  MakeRunProgress();
  // The strip labels, check box, info label and buttons are passed as pointers here, so the calls
  // that make them have to come first.
  HideableLines(hand_, [this] { return model_->linesHidden; },
                {strip_[0], strip_[1], strip_[2], checkFile_, labelInfo_}, buttons_);

  MakeDateBox(false);
  dateBox_->Ok = [this](int d) {
    model_->DateOk(d);
    Sync();
  };
  dateBox_->Closed = [this] { RefocusGrid(model_->focused); };

  ProcLINE::Hooks& h = model_->hooks;
  h.FocusGrid = [this](int g, int otherwise) { FocusGrid(g, otherwise); };
  h.Relayout = [this] { Layout(); };
  h.OpenDateBox = [this](int d) { dateBox_->Open(d); };
  h.Fit = [this](FitPixels inner) { FitWindow(this, QSize(inner.width, inner.height)); };
  // closing_ is set before the close so that a command or refresh still on the stack does not sync
  // a window that is going away.
  h.Unload = [this] {
    closing_ = true;
    Outer()->close();
  };
  // While the download runs, the close button is the one left enabled and has the focus. The other
  // two are not restored here: the next Sync sets them from the model's flags. Without an
  // installed opener the model gets 2.
  h.Download = [this](const std::string& code) {
    buttons_[0]->setEnabled(false);
    buttons_[2]->setEnabled(false);
    buttons_[1]->setFocus();
    const auto& down = Openers().Comms.GrphDownCode;
    return down ? down(*this, code) : 2;
  };
  h.ScaleWidth = [this] { return width(); };

  // The load.
  const std::string key = CodeKeyOf(record);
  const std::string label = key.substr(0, std::min<std::size_t>(4, key.size()));
  // Multi-window mode needs both the setting and a `codes` that is just this product's label. With
  // label "1234" the stem is then "ListLine-1234", otherwise "ListLine1234".
  multi_ = ZanoFrame().MultiList && codes == label;
  stem_ = multi_ ? "ListLine-" + label : "ListLine" + label;
  // The load comes after all widgets and hooks, because it reports through them. Caption and
  // choice are read from the model afterwards: an argument of -1 stands for the saved choice,
  // which only the model resolves.
  model_->Load(level, codes, record, date, tuki, choice, mode);
  setWindowTitle(Q(model_->caption));
  WindowAdd("帳票("_sj + model_->caption + ") #ListLine " + label + "," + std::to_string(model_->choice), this);
  model_->checkFile = checkFile_->isChecked();
  LinesOpened(2);
}

// ---- The loader's and the download's view ----------------------------------------------------------

void FormListLine::SetBusy(bool busy) {
  if (busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

void FormListLine::Progress(int max, int value, bool visible) {
  // The maximum is kept at 1 or more because a Qt progress bar with range 0 to 0 turns into a busy
  // indicator. The value is capped because Qt ignores one out of range: max 0 with value 5 becomes
  // 1 of 1.
  progress_->setMaximum(std::max(max, 1));
  progress_->setValue(std::min(value, std::max(max, 1)));
  progress_->setVisible(visible);
}

void FormListLine::Heads(const std::vector<std::string>& heads) {
  auto& panels = heads_[LineGridPrices];
  // The count is kept for PlaceHeads. With five heads, panels 5 and 6 get empty captions and are
  // hidden; heads beyond the seventh are dropped.
  pricesHeads_ = heads.size();
  for (std::size_t c = 0; c < panels.size(); ++c) panels[c]->setCaption(c < heads.size() ? heads[c] : std::string());
  PlaceHeads(LineGridPrices);
}

// Repaints the message line and lets waiting events run. False means that the window was destroyed
// in the meantime, so the caller must not touch it again.
bool FormListLine::Yield() {
  QPointer<FormListLine> self(this);
  msgLine_->update();
  yieldToEvents();
  return !self.isNull();
}

// Both the model and the button must allow closing, since the button can be switched separately
// from the model's flag.
bool FormListLine::CloseEnabled() const { return model_->closeEnabled && buttons_[1]->isEnabled(); }

void FormListLine::SetInfo(const std::string& text) { labelInfo_->setText(Q(text)); }

// ---- Model to widgets ---------------------------------------------------------------------------------

void FormListLine::PullGrid(int g) {
  const Grid* w = grids_[static_cast<std::size_t>(g)];
  GridModel& m = model_->grids[static_cast<std::size_t>(g)];
  // Differing row counts mean that the widget has not yet been given the model's rows. Its cursor
  // would point into other data, so the model keeps its own.
  if (w->rows() != m.rows() || w->rows() == 0) return;
  m.setRow(w->row());
  m.setCol(w->col());
  m.setRowSel(w->rowSel());
  m.setColSel(w->colSel());
}

// Shows the whole model state. The grids are pushed before Layout, because PlaceHeads reads the
// columns that the grid widgets show.
void FormListLine::Sync() {
  const ProcLINE& m = *model_;
  syncing_ = true;
  for (int g = 0; g < 3; ++g) GridPush(*grids_[static_cast<std::size_t>(g)], m.grids[static_cast<std::size_t>(g)]);
  syncing_ = false;
  labelName_->setText(Q(m.labelName1));
  buttons_[0]->setEnabled(m.okEnabled);
  buttons_[1]->setEnabled(m.closeEnabled);
  buttons_[2]->setEnabled(m.refreshEnabled);
  progress_->setVisible(m.progressShown);
  Layout();
  UpdateLines();
}

void FormListLine::Layout() {
  const ProcLINE& m = *model_;
  // The list area is placed first, since the model's layout and the width limits below are
  // computed from its size.
  PlaceHand(32 + 22 + 2);
  const LineLayout l = m.ListLineSize(hand_->width(), hand_->height());
  const int top = 25;
  // Each picture: the corner and column heads in a row, the grid below them. A grid wider
  // than the room the window leaves it scrolls its columns, its heads with them.
  auto place = [&](int g, int x, int y, int height) {
    QWidget* p = pictures_[static_cast<std::size_t>(g)];
    const GridModel& gm = m.grids[static_cast<std::size_t>(g)];
    int width = 0;
    for (int c = 0; c < gm.cols(); ++c) width += TwipsToPixels(gm.colWidth(c));
    width += 18;  // the vertical scroll bar
    // The volume grid stands inside the prices' picture: its room ends at the list area's edge.
    const int inHand = p->parentWidget() == hand_ ? x : p->parentWidget()->x() + x;
    // Columns of 600 pixels plus 18 make 618; in a list area 500 wide at x 0 the picture gets 500.
    // It never gets narrower than the date column with its scroll bar, even when no room is left.
    width = std::max(TwipsToPixels(gm.colWidth(0)) + 18, std::min(width, hand_->width() - inHand));
    p->setGeometry(x, y, width, std::max(height, kHeadHeight));
    grids_[static_cast<std::size_t>(g)]->setGeometry(0, kHeadHeight, width, std::max(0, height - kHeadHeight));
    PlaceHeads(g);
  };
  pictures_[LineGridPrices]->setVisible(l.prices);
  pictures_[LineGridBreakdown]->setVisible(l.breakdown);
  pictures_[LineGridVolume]->setVisible(l.volume && l.prices);
  if (l.prices) {
    // The volume grid sits inside the price picture, at its right.
    const GridModel& pm = m.grids[LineGridPrices];
    // pw is the full, unclipped width of the price grid and so the left edge of the volume grid
    // beside it.
    int pw = 18;
    for (int c = 0; c < pm.cols(); ++c) pw += TwipsToPixels(pm.colWidth(c));
    place(LineGridPrices, 0, top, l.pricesHeight);
    if (l.volume) {
      // The prices are placed first because the room for the volume grid is worked out from their
      // picture's x. Its y is 0, as it counts from the top of that picture.
      place(LineGridVolume, pw, 0, l.pricesHeight);
      const int vw = pictures_[LineGridVolume]->width();
      // The picture is widened to hold both grids, or the volume grid would be clipped at its
      // parent's edge. The price grid itself goes back to pw.
      pictures_[LineGridPrices]->resize(pw + vw, pictures_[LineGridPrices]->height());
      grids_[LineGridPrices]->resize(pw, grids_[LineGridPrices]->height());
    }
  }
  if (l.breakdown) {
    // The price picture's width includes the volume grid by now, so the breakdown starts to the
    // right of both.
    const int x = l.breakdownRight ? pictures_[LineGridPrices]->width() : 0;
    // Under the prices the breakdown's top is the layout's, from the top of the list area.
    const int y = l.prices && !l.breakdownRight ? l.breakdownTop : top;
    place(LineGridBreakdown, x, y, l.breakdownHeight);
  }
}

void FormListLine::PlaceHeads(int g) {
  const GridModel& gm = model_->grids[static_cast<std::size_t>(g)];
  // Each head stands over its column where the grid shows it: the date column scrolls
  // away with the rest (the grid freezes none), and a column scrolled out of view takes
  // its head, the corner's included, with it.
  const Grid* grid = grids_[static_cast<std::size_t>(g)];
  const std::vector<GridModel::Line> shown = grid->model().shownCols();
  const auto place = [&](QWidget* head, int col, bool wanted) {
    const auto at = std::find_if(shown.begin(), shown.end(), [col](const GridModel::Line& l) { return l.index == col; });
    const bool shows = wanted && at != shown.end();
    head->setVisible(shows);
    // The column position counts from the grid's left edge, so the grid's own x is added to get
    // the place within the picture.
    if (shows) head->setGeometry(grid->x() + at->pos, 0, at->size, kHeadHeight);
  };
  place(corners_[static_cast<std::size_t>(g)], 0, true);
  auto& panels = heads_[static_cast<std::size_t>(g)];
  for (std::size_t c = 0; c < panels.size(); ++c) {
    const int col = static_cast<int>(c) + 1;
    // With five price heads, panels 0 to 4 stand over columns 1 to 5 and the rest stay hidden,
    // even if the grid has more columns.
    place(panels[c], col, col < gm.cols() && (g != LineGridPrices || c < pricesHeads_));
  }
}

// ---- Commands -------------------------------------------------------------------------------------------

void FormListLine::Refresh() {
  QPointer<FormListLine> self(this);
  model_->ListLineGot();
  if (self && !closing_) Sync();
}

void FormListLine::ListLineKey(int code) { Command(code, KeyShiftState()); }

void FormListLine::Command(int code, int shift) {
  if (model_->Loading()) return;  // one command at a time; the load lets only the buttons in
  QPointer<FormListLine> self(this);
  // The model works on its own cursors, so those of all three grids are fetched before the command
  // runs.
  for (int g = 0; g < 3; ++g) PullGrid(g);
  model_->ListLineKey(code, shift);
  // The order matters: if the window was destroyed, closing_ can no longer be read.
  if (!self || closing_) return;
  Sync();
}

ListWindowShell::KeyTake FormListLine::KeyFirst(QKeyEvent& event, int code, int shift) {
  // An open date box gets its keys itself.
  if (dateBox_->isVisible()) return KeyTake::Pass;
  // The arrows and paging keys are the grid's own; the list has no command for them.
  const KeyCodeRec& k = KeyCodes;
  if (code == k.Up || code == k.Down || code == k.PageUp || code == k.PageDown || code == k.Left || code == k.Right)
    return KeyTake::Pass;
  // Only a key without a code is read as a character. For the others ch stays 0 and they go on as
  // commands below.
  const int ch = code == 0 ? KeyChar(event) : 0;
  if (ch == '+' || ch == '=' || ch == '(' || ch == ')' || ch == '@' || ch == '[') return KeyTake::Pass;
  if (ch != k.CR) return KeyTake::Go;
  // Both are read before the command, which may change the progress display and the focus. Enter
  // moves the cursor only in the grid that had the focus, and not if progress was showing when the
  // key came.
  const bool progress = model_->progressShown;
  const int g = FocusedGrid();
  Command(ch, shift);
  // The form has the key first; Enter then moves the focused grid's cursor.
  if (!progress && g >= 0 && !closing_) {
    PullGrid(g);
    model_->GridEnter(g);
    Sync();
  }
  return KeyTake::Used;
}

// ---- Resize, unload -------------------------------------------------------------------------------------------

bool FormListLine::Resized() {
  const int w = width(), h = height();
  // The info label leaves 219 pixels free at the right; a window narrower than that gives it width
  // 0 instead of a negative one.
  labelInfo_->setGeometry(4, h - 36, std::max(0, w - 219), 18);
  // The model counts the line width in whole character cells, so a partial cell is dropped.
  model_->lineWidth = w / CellWidth;
  Layout();
  return pictures_[LineGridPrices]->isVisible();
}

void FormListLine::closeEvent(QCloseEvent* event) {
  // Closing under a running load would take the model away from the code that is using it. The
  // request is only noted and the event refused.
  if (model_->Loading()) {
    model_->closeRequested = true;
    event->ignore();
    return;
  }
  ModelGridWindow::closeEvent(event);
}

}  // namespace zano
