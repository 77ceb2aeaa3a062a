// The widgets the list windows share.
#include "windows/ListWidgets.h"

#include "Cp932.h"
#include "Grid.h"
#include "Panel3D.h"
#include "Picture.h"
#include "calendar/Calendar.h"
#include "screen/KeyCodes.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace zano {

using namespace literals;

// ---- HeadGrid ---------------------------------------------------------------------------------

HeadGrid::HeadGrid(QWidget* parent, int index, int columnPanels) : QWidget(parent), index_(index) {
  setObjectName(QStringLiteral("Area_%1").arg(index));
  grid_ = new Grid(this);
  grid_->setObjectName(QStringLiteral("Grid1_%1").arg(index));
  grid_->setFrameShape(QFrame::NoFrame);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The grid has no fixed cells of its own: the heads are panels standing beside it, which Push
  // and LayOut keep in line with its columns and rows.
  grid_->setFixedRows(0);
  grid_->setFixedCols(0);
  corner_ = new Panel3D(this);
  corner_->setObjectName(QStringLiteral("PanelCorner_%1").arg(index));
  corner_->setCaption("限月"_sj);
  // The panel's handler looks at CornerClick when the click comes, so a window may set it after
  // the area is made; until then a click does nothing. The column and row heads work the same way.
  corner_->Click = [this] {
    if (CornerClick) CornerClick();
  };
  for (int c = 0; c < columnPanels; ++c) {
    auto* p = new Panel3D(this);
    p->setObjectName(QStringLiteral("PanelCol%1_%2").arg(index).arg(c));
    p->Click = [this, c] {
      if (ColumnClick) ColumnClick(c);
    };
    cols_.push_back(p);
  }
  for (int r = 0; r < kRowPanels; ++r) AddRowPanel();
}

// The new head's index is the number of heads before it, so it is taken before the push_back and
// captured by value for the click.
void HeadGrid::AddRowPanel() {
  const int r = static_cast<int>(rows_.size());
  auto* p = new Panel3D(this);
  p->setObjectName(QStringLiteral("PanelRow%1_%2").arg(index_).arg(r));
  p->Click = [this, r] {
    if (RowClick) RowClick(r);
  };
  // A child made after its parent is on screen stays hidden until it is shown, and Push adds heads
  // that late.
  p->show();
  rows_.push_back(p);
}

// Brings the widget to the model's state: the size first, so that the cells written after it
// exist, then widths, alignments, heights, texts and colours, and the selection last.
void GridPush(Grid& w, const GridModel& m) {
  w.setFixedRows(0);
  w.setFixedCols(0);
  w.setRows(m.rows());
  w.setCols(m.cols());
  for (int c = 0; c < m.cols(); ++c) {
    w.setColWidth(c, m.colWidth(c));
    w.setColAlignment(c, m.colAlignment(c));
  }
  for (int r = 0; r < m.rows(); ++r) {
    w.setRowHeight(r, m.rowHeight(r));
    for (int c = 0; c < m.cols(); ++c) {
      // Only texts that differ are written, so a push after a small change leaves the other cells'
      // texts alone.
      if (w.textMatrix(r, c) != m.textMatrix(r, c)) w.setTextMatrix(r, c, m.textMatrix(r, c));
      w.setCellBackColor(r, c, m.cellBackColor(r, c));
    }
  }
  // An empty grid has no cell to be the current one, so its cursor and selection are not set.
  if (m.rows() > 0 && m.cols() > 0) {
    w.setRow(m.row());
    w.setCol(m.col());
    w.setRowSel(m.rowSel());
    w.setColSel(m.colSel());
  }
}

void HeadGrid::SetScrolling(bool bar) {
  // The scroll bar is connected on the first call only; a later call changes just whether the bar
  // shows. Without the connection the row heads would stay put while the rows move.
  if (!scrolling_)
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { LayOut(); });
  scrolling_ = true;
  bar_ = bar;
  grid_->setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Fills the grid from the model, lines the column heads up over its columns and sizes the area to
// fit. The row heads are placed by LayOut, which needs the final height.
void HeadGrid::Push(const GridModel& m) {
  GridPush(*grid_, m);

  int x = kHeadWidth;
  for (int c = 0; c < static_cast<int>(cols_.size()); ++c) {
    Panel3D* p = cols_[static_cast<std::size_t>(c)];
    // Heads beyond the model's columns are hidden and take no width; columns beyond the heads made
    // in the constructor get no head.
    const bool shows = c < m.cols();
    p->setVisible(shows);
    if (!shows) continue;
    const int width = TwipsToPixels(m.colWidth(c));
    p->setGeometry(x, 0, width, kRowHeight);
    x += width;
  }
  colsWidth_ = x - kHeadWidth;
  // A day of more contract months than the heads made so far gets heads for them too.
  while (static_cast<int>(rows_.size()) < m.rows()) AddRowPanel();
  // One row height for the column heads and one for each row that is not hidden by a height of 0:
  // five rows with one hidden make 1 + 4 = 5 row heights.
  int y = kRowHeight;
  for (int r = 0; r < m.rows(); ++r)
    if (m.rowHeight(r) > 0) y += kRowHeight;
  corner_->setGeometry(0, 0, kHeadWidth, kRowHeight);
  if (bar_) x += grid_->verticalScrollBar()->sizeHint().width();
  // A scrolling area keeps its height: sized to every line for a moment, its grid would
  // lose its scroll position.
  if (scrolling_) y = height();
  // Resizing to the size it already has sends no resize event, so the row heads, which may have
  // changed, are laid out directly.
  if (size() == QSize(x, y))
    LayOut();
  else
    resize(x, y);
}

void HeadGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

// Runs after a push, a resize and a scroll. It reads the widget's own model, since the top row is
// the one the user has scrolled to.
void HeadGrid::LayOut() {
  const int gridHeight = std::max(0, height() - kRowHeight);
  grid_->setGeometry(kHeadWidth, kRowHeight, std::max(0, width() - kHeadWidth), gridHeight);
  // Row heads beside the rows that show, from the grid's top row on.
  const GridModel& m = grid_->model();
  int y = kRowHeight;
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    Panel3D* p = rows_[static_cast<std::size_t>(r)];
    // With no fixed rows and top row 3, heads 0 to 2 are hidden and head 3 stands at the top. A
    // head that would not fit whole is hidden too: an area five row heights tall shows at most
    // four, below the column heads.
    const bool shows = r < m.rows() && m.rowHeight(r) > 0 && (r < m.fixedRows() || r >= m.topRow()) &&
                       y + kRowHeight <= height();
    p->setVisible(shows);
    if (!shows) continue;
    p->setGeometry(0, y, kHeadWidth, kRowHeight);
    y += kRowHeight;
  }
}

// The way back from GridPush, for the cursor and selection only: texts, sizes and colours go from
// the model to the widget and are not read back.
void HeadGrid::Pull(GridModel& m) const {
  m.setRow(grid_->row());
  m.setCol(grid_->col());
  m.setRowSel(grid_->rowSel());
  m.setColSel(grid_->colSel());
}

// Heads without a caption in the lists are blanked, so none keeps the text of an earlier, longer
// list; captions without a head are dropped.
void HeadGrid::SetHeads(const std::vector<std::string>& cols, const std::vector<std::string>& rows) {
  for (std::size_t c = 0; c < cols_.size(); ++c) cols_[c]->setCaption(c < cols.size() ? cols[c] : std::string());
  for (std::size_t r = 0; r < rows_.size(); ++r) rows_[r]->setCaption(r < rows.size() ? rows[r] : std::string());
}

// A head with no entry in `pressed` counts as not pressed and is raised, so short or empty lists
// will do.
void HeadGrid::Press(const HeadPress& pressed) {
  for (std::size_t c = 0; c < cols_.size(); ++c)
    cols_[c]->setBevelOuter(c < pressed.cols.size() && pressed.cols[c] ? BevelInset : BevelRaised);
  for (std::size_t r = 0; r < rows_.size(); ++r)
    rows_[r]->setBevelOuter(r < pressed.rows.size() && pressed.rows[r] ? BevelInset : BevelRaised);
}

// The pull comes first, so that the pressed heads are worked out from the user's selection and not
// from the one last pushed.
void HeadGrid::PullPress(GridModel& model) {
  Pull(model);
  Press(HeadsPressed(model));
}

void PushDayAreas(const std::array<HeadGrid*, 3>& areas, const std::array<GridModel, 3>& grids,
                  const std::array<std::vector<std::string>, 3>& colHeads, const std::vector<std::string>& rowHeads) {
  // Push comes before SetHeads because it makes the row heads a longer day needs; in the other
  // order those would miss their captions. All three areas get the same row captions.
  for (std::size_t g = 0; g < areas.size(); ++g) {
    areas[g]->Push(grids[g]);
    areas[g]->SetHeads(colHeads[g], rowHeads);
  }
}

// Each call sets every row head, so the mark moves without being cleared first; a row without a
// head, such as -1, just removes it.
void HeadGrid::Mark(int row) {
  const QColor face = palette().color(QPalette::Button);
  for (std::size_t r = 0; r < rows_.size(); ++r)
    rows_[r]->setBackColor(static_cast<int>(r) == row ? QColor(128, 128, 128) : face);
}

// ---- Heading line --------------------------------------------------------------------------------

HeadingLine::HeadingLine(QWidget* parent, const char* name, const QColor& colour)
    : PictureWidget(parent), cells_(picture()), colour_(colour) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(6, 20, 80 * CellWidth, 18);
  Draw();
}

void HeadingLine::setText(const QString& text) {
  text_ = text;
  Draw();
}

void HeadingLine::changeEvent(QEvent* event) {
  PictureWidget::changeEvent(event);
  // Draw takes its colours from the palette, so the picture is out of date once that changes.
  if (event->type() == QEvent::PaletteChange) Draw();
}

void HeadingLine::resizeEvent(QResizeEvent* event) {
  PictureWidget::resizeEvent(event);
  Draw();
}

void HeadingLine::Draw() {
  // Drawn on the back of the window it stands in, as a label without a box of its own.
  picture().setBackColor(parentWidget()->palette().color(QPalette::Window));
  cells_.Clear();
  // The blank date form goes down first and the text is written over it from the same cell, so the
  // order of the two calls matters.
  WriteCells(1, 1, parentWidget()->palette().color(QPalette::WindowText), "    年  月  日(  )     ："_sj, cells_);
  WriteCells(1, 1, colour_, qStringToCp932(text_), cells_);
}

// ---- DateBox ------------------------------------------------------------------------------------

DateBox::DateBox(QWidget* parent, bool keep) : QFrame(parent) {
  setObjectName(QStringLiteral("DateHand"));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("DateText"));
  text_->setMaxLength(8);
  text_->setGeometry(2, 2, 72, 24);
  SelectAllOnLeave(text_);
  text_->installEventFilter(this);
  int x = 76;
  if (keep) {
    weekday_ = new QLabel(this);
    weekday_->setObjectName(QStringLiteral("LabelDate"));
    weekday_->setAlignment(Qt::AlignCenter);
    weekday_->setGeometry(x, 2, 20, 24);
    x += 22;
    connect(text_, &QLineEdit::textChanged, this, [this] { ShowWeekDay(); });
  }
  roll_ = new QScrollBar(Qt::Vertical, this);
  roll_->setObjectName(QStringLiteral("DateRoll"));
  // The bar rests in the middle of three positions, so it can move one step either way and serves
  // as a pair of arrows.
  roll_->setRange(0, 2);
  roll_->setValue(1);
  roll_->setGeometry(x, 2, 16, 24);
  x += 20;
  connect(roll_, &QScrollBar::valueChanged, this, [this](int value) {
    // Setting the bar back to 1 below sends valueChanged again, and this test drops it. The arrow
    // down gives 2 and the earlier day, the arrow up 0 and the later one.
    if (rolling_ || value == 1) return;
    Step(value == 2 ? -1 : 1);
    rolling_ = true;
    roll_->setValue(1);
    rolling_ = false;
    text_->setFocus();
  });
  // `x` is captured by reference: each button moves it past itself and a gap of 4, and the final
  // value is the width of the box.
  const auto button = [this, &x](const char* name, const char* caption, int width) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, 2, width, 24);
    x += width + 4;
    return b;
  };
  ok_ = button("DateOK", "OK", 50);
  no_ = button("DateNO", "ｷｬﾝｾﾙ", 60);
  if (keep) keep_ = button("DateSP", "記憶(&A)", 72);
  resize(x, 28);
  // Hidden explicitly, because a child that is not would appear together with its parent.
  hide();

  // Text that is no date calls nothing and is selected again for retyping. The box does not hide
  // itself here after a good date either.
  connect(ok_, &QPushButton::clicked, this, [this] {
    const int d = Typed();
    if (d != 0 && Ok) Ok(d);
    text_->setFocus();
    text_->selectAll();
  });
  connect(no_, &QPushButton::clicked, this, [this] { Close(); });
  if (keep_) connect(keep_, &QPushButton::clicked, this, [this] {
      const int d = Typed();
      if (d != 0 && Keep) Keep(d);
      text_->setFocus();
      text_->selectAll();
    });
}

void DateBox::Open(int date) {
  text_->setText(QString::fromStdString(FormatLong("00000000", date)));
  ShowWeekDay();
  show();
  raise();
  text_->setFocus();
  text_->selectAll();
}

// Hidden before Closed runs, so a handler that asks whether the box is visible gets the new state.
void DateBox::Close() {
  hide();
  if (Closed) Closed();
}

// The date as yyyymmdd, or 0 for text that is no date; the callers take 0 as nothing to do.
int DateBox::Typed() const {
  const std::string t = text_->text().trimmed().toStdString();
  // Exactly eight digits are let through, so std::stoi cannot throw: the largest value, 99999999,
  // fits an int.
  if (t.size() != 8 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int d = std::stoi(t);
  // A date that rolls over (20250230) is no date.
  return DateYear(d) >= 1900 && SerialToDate(DateToSerial(d)) == d ? d : 0;
}

// Moves to the trading day before or after the typed date; text that is no date stays as it is.
void DateBox::Step(int direction) {
  const int d = Typed();
  if (d == 0) return;
  // The remainder takes the century off: 20250314 is passed on as 250314.
  const int moved = direction < 0 ? TradeDayPrev(false, d % 1000000) : TradeDayNext(false, d % 1000000);
  text_->setText(QString::fromStdString(FormatLong("00000000", moved)));
  text_->selectAll();
}

// Runs at each change of the text, so the label is blank while a date is half typed and filled
// once it is whole.
void DateBox::ShowWeekDay() {
  if (!weekday_) return;
  const int d = Typed();
  weekday_->setText(d ? cp932ToQString(WeekDayChar(WeekDay(DateYear(d), DateMonth(d), DateDay(d)))) : QString());
}

// Keys handled here return true and go no further, so Enter and Escape act on the box alone; the
// others reach the text field as usual. PageDown goes to the earlier day, like the bar's lower
// arrow.
bool DateBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != text_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_PageDown:
      Step(-1);
      return true;
    case Qt::Key_PageUp:
      Step(1);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Clicking the button keeps Enter and the mouse on one path, with the same check of the
      // date.
      ok_->click();
      return true;
    case Qt::Key_Escape:
      Close();
      return true;
    default:
      return false;
  }
}

// ---- Keys and fitting ----------------------------------------------------------------------------

int ListKeyCode(const QKeyEvent& event) {
  const int vk = VirtualKey(event.key(), event.modifiers() & Qt::KeypadModifier);
  // A key without a code from 1 to 255 gives 0, so the table is not indexed with it.
  return vk >= 1 && vk <= 255 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
}

// Handles the left button only. A press is passed to the hit test but gives 0 whatever it met; the
// code comes with the release, so one click yields it once.
int LineClick(const QMouseEvent& event, PictureWidget* line, bool fun, CellScreen& cells) {
  const QEvent::Type type = event.type();
  if (event.button() != Qt::LeftButton || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease))
    return 0;
  const bool press = type == QEvent::MouseButtonPress;
  const QPointF at = event.position();
  const int code = fun ? FunLineHit(at.y(), at.x(), press ? 0 : 7, cells) : MsgLineHit(at.y(), at.x(), press ? 0 : 5, cells);
  line->update();
  return press ? 0 : code;
}

// An empty result means the event was no click on either line; 0 means it was one, but with no
// code to run.
std::optional<int> LinesClick(QObject* watched, QEvent* event, PictureWidget* funLine, PictureWidget* msgLine,
                              CellScreen& funCells, CellScreen& msgCells) {
  if (watched != funLine && watched != msgLine) return std::nullopt;
  const QEvent::Type type = event->type();
  // Qt sends a double-click in place of the second press. LineClick gives 0 for it, and the
  // release that follows still gives its code.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return std::nullopt;
  const bool fun = watched == funLine;
  return LineClick(*static_cast<QMouseEvent*>(event), fun ? funLine : msgLine, fun, fun ? funCells : msgCells);
}

namespace {

// The object name by which FitWindow finds a keeper already on the form, so that a second fit does
// not add another with the enlarged size.
constexpr const char* kFrameKeeper = "zanoFrameKeeper";

// The frame's size from before a maximised window's "*" sized the frame for it: the frame
// gets it back as that window closes, so that the windows under it find the frame as
// they left it. A frame maximised or minimised since is left alone.
class FrameSizeKeeper : public QObject {
 public:
  // The size is taken here, so the keeper must be made before the frame is resized. As a child of
  // the form it is deleted with it.
  FrameSizeKeeper(QWidget* form, QWidget* frame) : QObject(form), frame_(frame), before_(frame->size()) {
    setObjectName(QString::fromLatin1(kFrameKeeper));
    form->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      // The hide that follows an accepted close comes before the events run again; a
      // refused close leaves the window as it is.
      closing_ = true;
      // A refused close brings no hide, so the flag is dropped at the next turn of the event loop;
      // otherwise a later, unrelated hide would resize the frame.
      QTimer::singleShot(0, this, [this] { closing_ = false; });
    } else if (event->type() == QEvent::Hide && closing_ && frame_ &&
               !(frame_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
      closing_ = false;
      frame_->resize(before_);
    }
    // The keeper only watches: the form still gets each event.
    return false;
  }

 private:
  // Becomes null if the frame is destroyed first, and the hide then resizes nothing.
  QPointer<QWidget> frame_;
  QSize before_;
  bool closing_ = false;
};

}  // namespace

// Gives the form the size `inner`, through its own window or, when that is maximised in the frame,
// through the frame.
void FitWindow(QWidget* form, QSize inner) {
  auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  QWidget* outer = sub ? static_cast<QWidget*>(sub) : form;
  // What the surrounding window adds for borders and title: with 616 x 438 around a form of 600 x
  // 400 it is 16 x 38, so an inner size of 800 x 500 asks for 816 x 538. For a form without a
  // subwindow it is zero.
  const QSize add = outer->size() - form->size();
  const bool big = outer->isMaximized() || outer->isMinimized();
  QWidget* frame = MainFrame();
  if (sub && big && frame && !frame->isMaximized() && !frame->isMinimized() && !outer->isMinimized()) {
    // The maximised child fills the frame's area: the frame grows by what it lacks, until
    // the window closes.
    if (!form->findChild<QObject*>(QString::fromLatin1(kFrameKeeper), Qt::FindDirectChildrenOnly))
      new FrameSizeKeeper(form, frame);
    // A form of 900 x 600 that is to be 960 x 640 makes a frame of 1000 x 700 into 1060 x 740; a
    // smaller `inner` shrinks the frame in the same way.
    frame->resize(frame->size() + (inner - form->size()));
    return;
  }
  // Reached by a minimised window, by one outside the frame's area, and when the frame is absent,
  // maximised or minimised: the window itself must then return to normal to take a size.
  if (big) outer->showNormal();
  outer->resize(inner + add);
}

}  // namespace zano
