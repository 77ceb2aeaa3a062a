// The position analysis graph window.
#include "analysis/FormGoodGrph.h"

#include "Cp932.h"
#include "Grid.h"
#include "Picture.h"
#include "Seams.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace zano {

using namespace literals;

namespace {

// Draws profit and loss bars beside a grid of positions, one bar row to each grid row. DataRead
// copies the check boxes and radio buttons into the model's options, has the model work out the
// rows for the width of the bar area, then fills the grid and draws the bars. The bars are one
// tall picture inside a clipping widget laid over the grid: Scrolled moves the picture with the
// grid's top row, and PlaceRoll fits the widget to the grid and redraws at a new width. Keys and
// clicks on the message line end in Run or close the window, and closing stores the settings the
// constructor reads.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

// Column widths of the grid in text cells: product, month, units, P/L.
constexpr std::array<int, 4> kColumnCells = {24, 6, 8, 14};
constexpr int kPanelWidth = 176;  // Picture2

// The four columns make 24 + 6 + 8 + 14 = 52 text cells. PlaceRoll starts the bar area to the
// right of this width, so a change to kColumnCells moves the bars too.
int ColumnsWidth() {
  int w = 0;
  for (int c : kColumnCells) w += c * CellWidth;
  return w;
}

}  // namespace

void GoodGrphShow(const PosList& list) {
  // An opener set in the table takes the call over completely; the window below is made only
  // without one.
  if (PosOpeners().GoodGrphShow) {
    PosOpeners().GoodGrphShow(list);
    return;
  }
  ShowFrame();
  auto* form = ShowNew([&] { return new FormGoodGrph(list); });
  QWidget* outer = OuterWindow(form);
  Registry& reg = Reg();
  const std::string state = reg.RegGet("Hand.WindowState");
  // 2 is maximized, 1 minimized and anything else a normal window, as closeEvent writes it. With
  // nothing stored the window opens maximized.
  const int s = state.empty() ? 2 : ValInt(state);
  // The place is set before the state, so that a maximized window has a normal place to return to.
  // Without a stored place it goes to the top left corner.
  if (!PlaceRestore(outer, "GoodGrph", QSize(300, 200), false)) outer->move(0, 0);
  if (s == 2)
    outer->setWindowState(Qt::WindowMaximized);
  else if (s == 1)
    outer->setWindowState(Qt::WindowMinimized);
}

// The window takes over its own copy of the positions and deletes itself on closing, so the caller
// keeps no ownership. The order inside matters: widgets first, then the stored settings, the
// grid's layout, and DataRead, which needs all of them.
FormGoodGrph::FormGoodGrph(PosList list, QWidget* parent) : QWidget(parent), model_(std::move(list)) {
  setObjectName(QStringLiteral("FormGoodGrph"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Given the keys, never by a click: a click on a box leaves them on the grid.
  setFocusPolicy(Qt::TabFocus);

  msgLine_ = LinePicture(this, "MsgLine");
  msgLine_->installEventFilter(this);
  msgCells_ = std::make_unique<CellScreen>(msgLine_->picture());
  msgCells_->tells = true;

  picture1_ = new QWidget(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  grid1_ = new Grid(picture1_);
  grid1_->setObjectName(QStringLiteral("Grid1"));
  grid1_->setFont(ScreenFontAt(9));
  // PictureRoll is the clipping frame and PictureGrph the full-height picture inside it; scrolling
  // moves the inner one alone.
  pictureRoll_ = new QWidget(picture1_);
  pictureRoll_->setObjectName(QStringLiteral("PictureRoll"));
  pictureGrph_ = new PictureWidget(pictureRoll_);
  pictureGrph_->setObjectName(QStringLiteral("PictureGrph"));
  pictureGrph_->picture().setBackColor(grid1_->backColor());
  pictureGrph_->picture().setFont(ScreenFontAt(9));
  // Clicks pass through both widgets to the grid below, so a position can also be chosen by
  // clicking on its bar.
  pictureGrph_->setAttribute(Qt::WA_TransparentForMouseEvents);
  pictureRoll_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The grid is a sibling covering the same place, so the bars have to lie above it.
  pictureRoll_->raise();

  picture2_ = new QWidget(this);
  picture2_->setObjectName(QStringLiteral("Picture2"));
  const char* checks[] = {"建玉中の最大利益", "建玉中の最大損失", "落玉後の最大利益",
                          "落玉後の最大損失", "一枚で計算",       "左寄り表示"};
  const int legend[] = {kSegHoldProfit, kSegHoldLoss, kSegAfterProfit, kSegAfterLoss};
  for (int i = 0; i < 6; ++i) {
    auto* c = new QCheckBox(QString::fromUtf8(checks[i]), picture2_);
    c->setObjectName(QStringLiteral("Check1_%1").arg(i));
    // The first four boxes choose the bar kinds and start ticked. The last two start off and are
    // enabled by OptionClick.
    c->setChecked(i < 4);
    c->setEnabled(i < 4);
    c->setFocusPolicy(Qt::NoFocus);
    // The last two boxes stand 70 pixels lower to leave room for the radio buttons: box 3 is at
    // 74, the buttons at 104, box 4 at 166.
    c->setGeometry(28, 8 + 22 * i + (i >= 4 ? 70 : 0), kPanelWidth - 30, 20);
    check1_[static_cast<std::size_t>(i)] = c;
    if (i < 4) {
      auto* line = new QWidget(picture2_);
      line->setObjectName(QStringLiteral("Line1_%1").arg(i));
      line->setAutoFillBackground(true);
      QPalette p = line->palette();
      // The legend strip takes its colour from the same function as the bar segments, so the two
      // cannot drift apart.
      p.setColor(QPalette::Window, GrphSegmentColor(legend[i], Qt::white));
      line->setPalette(p);
      line->setGeometry(6, 14 + 22 * i, 18, 8);
    }
  }
  const char* options[] = {"比率", "金額"};
  for (int i = 0; i < 2; ++i) {
    auto* o = new QRadioButton(QString::fromUtf8(options[i]), picture2_);
    o->setObjectName(QStringLiteral("Option1_%1").arg(i));
    o->setFocusPolicy(Qt::NoFocus);
    o->setGeometry(8 + 70 * i, 8 + 22 * 4 + 8, 66, 20);
    // clicked is sent for the user's clicks and not for setChecked, which is why the constructor
    // calls OptionClick itself after restoring the choice.
    connect(o, &QRadioButton::clicked, this, [this] { OptionClick(); });
    option1_[static_cast<std::size_t>(i)] = o;
  }
  const char* commands[] = {"表示更新", "", "グラフ印刷", "詳細"};
  for (int i = 0; i < 4; ++i) {
    // Slot 1 has no button, so command2_[1] must not be used.
    if (i == 1) continue;
    auto* b = new QPushButton(QString::fromUtf8(commands[i]), picture2_);
    b->setObjectName(QStringLiteral("Command2_%1").arg(i));
    b->setFocusPolicy(Qt::NoFocus);
    // Under the last check box (its foot at 208), 4 pixels apart.
    b->setGeometry(8, 8 + 22 * 8 + 28 + 30 * (i == 0 ? 0 : i - 1), 100, 26);
    // The buttons other than the refresh button are made but kept hidden and disabled.
    if (i != 0) {
      b->setVisible(false);
      b->setEnabled(false);
    }
    command2_[static_cast<std::size_t>(i)] = b;
  }
  connect(command2_[0], &QPushButton::clicked, this, [this] { DataRead(); });
  const char* esc[] = {"OK", "閉じる"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(esc[i]), this);
    b->setObjectName(QStringLiteral("CommandEsc_%1").arg(i));
    b->resize(64, 26);
    b->setFocusPolicy(Qt::NoFocus);
    // Both buttons close the window; the first is hidden just below.
    connect(b, &QPushButton::clicked, this, [this] { close(); });
    commandEsc_[i] = b;
  }
  commandEsc_[0]->setVisible(false);

  // Row 0 is the heading, so a click there leaves the current position as it is. model_.current
  // counts from 1 like the grid's rows.
  grid1_->Click = [this] {
    if (grid1_->row() > 0) model_.current = grid1_->row();
  };
  grid1_->RowColChange = [this] {
    if (grid1_->row() > 0) model_.current = grid1_->row();
  };
  grid1_->Scroll = [this] { Scrolled(); };
  grid1_->viewport()->installEventFilter(this);
  // The grid takes every typed key; Escape goes on to the window, which closes.
  grid1_->KeyPress = [this](int ch) { Run(ch); };

  // The load.
  const std::string title = "建玉分析グラフ"_sj;
  setWindowTitle(Q(title));
  RecentAdd(title);
  WindowAdd(title, this);
  Registry& reg = Reg();
  if (!reg.RegGet("GoodGrph.Top").empty()) {
    for (int i = 0; i < 6; ++i) {
      const std::string v = reg.RegGet("GoodGrph.Check" + std::to_string(i));
      // A box without a stored value keeps the default set above.
      if (!v.empty()) check1_[static_cast<std::size_t>(i)]->setChecked(SettingBool(v, false));
    }
  }
  const std::string option = reg.RegGet("GoodGrph.Option1");
  // Ratio is the default. Both buttons share a parent, so checking one unchecks the other.
  const bool ratio = SettingBool(option, true);
  option1_[ratio ? 0 : 1]->setChecked(true);
  OptionClick();

  // The grid's layout.
  grid1_->setCols(4);
  grid1_->setRows(1);
  grid1_->setFixedCols(0);
  grid1_->setFixedRows(0);
  // Row heights and column widths of the grid are in twips, while the constants here are in
  // pixels.
  grid1_->setRowHeight(0, kGrphRowHeight * TwipsPerPixel);
  const std::array<std::string, 4> heads = GrphHeadings();
  for (int c = 0; c < 4; ++c) {
    grid1_->setColWidth(c, kColumnCells[static_cast<std::size_t>(c)] * CellWidth * TwipsPerPixel);
    grid1_->setTextMatrix(0, c, heads[static_cast<std::size_t>(c)]);
  }
  grid1_->setColAlignment(0, AlignLeftCenter);
  grid1_->setColAlignment(1, AlignRightCenter);
  grid1_->setColAlignment(2, AlignRightCenter);
  grid1_->setColAlignment(3, AlignRightCenter);
  resize(760, 420);
  // The window has not been shown yet, so the bar width used here may be provisional; PlaceRoll
  // draws the bars again once the grid has its real size.
  DataRead();
  // The grid takes the window's keys, as the user reads the positions with them.
  grid1_->setFocus();
  OnActivation(this, [this] { WindowActivate(this, false, true, false); });
}

FormGoodGrph::~FormGoodGrph() {
  // closeEvent has already taken the window off the list when it ran. This covers a window
  // destroyed without being closed.
  if (!unloaded_) WindowRemove(this);
}

// The last two boxes apply to amounts, so they are enabled with that button alone. Disabling does
// not clear them, and their ticks are still there when amounts are chosen again.
void FormGoodGrph::OptionClick() {
  const bool amount = option1_[1]->isChecked();
  check1_[4]->setEnabled(amount);
  check1_[5]->setEnabled(amount);
}

void FormGoodGrph::DataRead() {
  // Without positions, or with a first row of kind below 1, the grid and the bars stay as they
  // are.
  if (model_.list.count() == 0 || model_.list.rows[0].kind < 1) return;
  for (int i = 0; i < 6; ++i)
    model_.options.check[static_cast<std::size_t>(i)] = check1_[static_cast<std::size_t>(i)]->isChecked();
  model_.options.amount = option1_[1]->isChecked();
  // Override cursors are stacked in Qt, so each one set in this method needs its own restore,
  // including the pair around the message box.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Hidden while it fills, the grid would hand its keys on: it takes them back after.
  const bool keys = grid1_->hasFocus();
  grid1_->setVisible(false);
  // The heading is released before the grid shrinks to that one row, and is fixed again below once
  // a row stands under it.
  grid1_->setFixedRows(0);
  grid1_->setRows(1);
  pictureGrph_->move(0, 0);
  // The width is held to at least 1 because the bar area may not have been laid out yet.
  const int width = std::max(1, pictureRoll_->width());
  model_.DataRead(width);
  MessageShow();
  // A message is told once: a refresh giving the same text shows it on the message line without
  // another box. The ordinary cursor is back while the box is open.
  if (!model_.message.empty() && model_.message != told_) {
    told_ = model_.message;
    QApplication::restoreOverrideCursor();
    tellUser(QStringLiteral("ザノ"), cp932ToQString(model_.message), MbExclamation);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  const int n = static_cast<int>(model_.rows.size());
  grid1_->setRows(n + 1);
  // The heading row is a bar row high, so the bars start right under it.
  grid1_->setRowHeight(0, kGrphRowHeight * TwipsPerPixel);
  for (int r = 0; r < n; ++r) {
    grid1_->setRowHeight(r + 1, kGrphRowHeight * TwipsPerPixel);
    for (int c = 0; c < 4; ++c)
      grid1_->setTextMatrix(r + 1, c, model_.rows[static_cast<std::size_t>(r)].texts[static_cast<std::size_t>(c)]);
  }
  // The picture is as high as all the bar rows together, not as the visible part, so scrolling
  // needs no drawing. With no rows it keeps a height of 1.
  pictureGrph_->resize(width, std::max(1, kGrphRowHeight * n));
  GrphDraw(model_.rows, width, pictureGrph_->picture());
  pictureGrph_->update();
  if (grid1_->rows() > 1) grid1_->setFixedRows(1);
  grid1_->setVisible(true);
  if (keys) grid1_->setFocus();
  QApplication::restoreOverrideCursor();
  // Showing the grid again can change its viewport, for instance through a scroll bar, so the bar
  // area is fitted once more and redrawn if its width differs.
  PlaceRoll();
  // The first position is selected across all four columns and made the model's current one.
  if (n > 0) {
    grid1_->setRow(1);
    grid1_->setCol(0);
    grid1_->setRowSel(1);
    grid1_->setColSel(3);
    model_.current = 1;
  }
  Scrolled();
}

// The model's message has the line to itself; without one the line shows its standard text.
// resizeEvent calls this too, as the line is drawn anew at its new width.
void FormGoodGrph::MessageShow() {
  if (model_.message.empty()) {
    MsgLineShow(64, *msgCells_);
    return;
  }
  msgCells_->Clear();
  DrawCellText(1, 1, 5, 2, model_.message, *msgCells_);
}

void FormGoodGrph::Scrolled() {
  // Top row 1 puts the picture at 0, and top row 4 moves it up by three row heights. A top row of
  // 0, with the heading alone in the grid, counts as 1.
  pictureGrph_->move(0, kGrphRowHeight - kGrphRowHeight * std::max(1, grid1_->topRow()));
}

void FormGoodGrph::Run(int code) { model_.GoodGrphKey(code); }

void FormGoodGrph::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  // Below this size the subtractions that follow would give widths and heights near or under zero,
  // so the former layout is kept.
  if (w < 200 || h < 200) return;
  CommandEscPlace(this, false);
  msgLine_->setGeometry(0, h - 26 + 6, w - 150, CellHeight);
  // The widget and the picture it shows have separate sizes and must be changed together, before
  // the line is drawn.
  msgLine_->picture().resize(w - 150, CellHeight);
  MessageShow();
  picture1_->setGeometry(4, 4, w - kPanelWidth - 8, h - 26 - 4);
  picture2_->setGeometry(w - kPanelWidth, 4, kPanelWidth, h - 26 - 44);
  grid1_->setGeometry(0, 0, picture1_->width(), picture1_->height());
  PlaceRoll();
}

// The bar area covers the grid's cells right of its four columns and below its heading,
// up to its scroll bars; a new width draws the bars again to it.
void FormGoodGrph::PlaceRoll() {
  // The grid lies at 0, 0 in Picture1, the parent it shares with PictureRoll, so the viewport's
  // place in the grid also serves as a place for PictureRoll.
  const QRect view = grid1_->viewport()->geometry();
  const int left = view.x() + ColumnsWidth() + 4;
  // QRect::right is the last pixel inside, hence the 1: a viewport from 0 of width 600 has right
  // 599, and the bars get 600 less left.
  const int rollWidth = view.right() + 1 - left;
  // Too little room for bars: the area stays where it was.
  if (rollWidth <= 10) return;
  pictureRoll_->setGeometry(left, view.y() + kGrphRowHeight + 1, rollWidth,
                            std::max(1, view.height() - kGrphRowHeight - 1));
  // The drawing depends on the width, so a change of place or height alone needs no new bars. This
  // also ends the work early on the repeated calls from the event filter.
  if (pictureGrph_->width() == rollWidth) return;
  const int rows = std::max(1, kGrphRowHeight * static_cast<int>(model_.rows.size()));
  pictureGrph_->resize(rollWidth, rows);
  // The rows are scaled from what the model already holds, with the options of the last DataRead.
  // Boxes ticked since then take effect at the next refresh, not on a resize.
  GrphScale(model_.rows, model_.options, rollWidth);
  GrphDraw(model_.rows, rollWidth, pictureGrph_->picture());
  pictureGrph_->update();
}

void FormGoodGrph::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Keys with a list code come first, then printable ASCII characters, 32 to 126, as their own
  // code. Everything else goes to the base class.
  if (const int code = ListKeyCode(*event); code != 0) {
    Run(code);
    return;
  }
  const QString text = event->text();
  if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 127) {
    Run(text[0].unicode());
    return;
  }
  QWidget::keyPressEvent(event);
}

bool FormGoodGrph::eventFilter(QObject* watched, QEvent* event) {
  // The grid lays its cells out after it is shown or resized: the bars follow them then.
  if (watched == grid1_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    PlaceRoll();
    // False lets the grid handle its own event as well.
    return false;
  }
  if (watched == msgLine_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
    // Presses and releases both go to LineClick, which gives the code to carry out, or 0 for none.
    // 27 is the Escape code and closes the window; the event is consumed in each case.
    const int code = LineClick(*static_cast<QMouseEvent*>(event), msgLine_, false, *msgCells_);
    if (code == 27)
      close();
    else if (code != 0)
      Run(code);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FormGoodGrph::closeEvent(QCloseEvent* event) {
  // A window can receive more than one close event; the flag keeps the settings and the removal
  // from the window list to the first, and tells the destructor that it is done.
  if (!unloaded_) {
    unloaded_ = true;
    WindowRemove(this);
    QWidget* outer = OuterWindow(this);
    const Qt::WindowStates s = outer->windowState();
    // Minimized is tested first because a window can carry both flags at once.
    const int state = s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0;
    KeyStore("Hand.WindowState", std::to_string(state));
    // Place and size are stored for a normal window only, so that those of a maximized or
    // minimized one do not replace them. They are kept at 15 units to the pixel: a top of 20 is
    // stored as 300.
    if (state == 0) {
      KeyStore("GoodGrph.Top", std::to_string(outer->y() * 15));
      KeyStore("GoodGrph.Left", std::to_string(outer->x() * 15));
      KeyStore("GoodGrph.Height", std::to_string(outer->height() * 15));
      KeyStore("GoodGrph.Width", std::to_string(outer->width() * 15));
    }
    for (int i = 0; i < 6; ++i)
      KeyStore("GoodGrph.Check" + std::to_string(i),
               check1_[static_cast<std::size_t>(i)]->isChecked() ? "True" : "False");
    // True stands for ratio and False for amount, matching the default of true when the
    // constructor finds nothing stored.
    KeyStore("GoodGrph.Option1", option1_[0]->isChecked() ? "True" : "False");
  }
  QWidget::closeEvent(event);
}

}  // namespace zano
