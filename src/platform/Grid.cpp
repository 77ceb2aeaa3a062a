/*
 * Keeps a table of CP932 texts, works out which of its lines fit a view, and paints them as a
 * widget. The model half stores cells or asks a row source for them and remembers the answers; it
 * also keeps the fixed lines, current cell, selection and scroll position within bounds. The
 * widget half passes what can move the current cell or the view through change(), which alters the
 * model, marks the picture stale, sets the scroll bars and then calls the handlers. Drawing waits
 * until a paint event finds the picture stale. Scrolling goes by whole lines, so the scroll
 * position is a row and a column index.
 */
#include "Grid.h"

#include "Cp932.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace zano {

namespace {

const std::string kEmpty;

// With no lines the answer is 0, which then names no line, so code that uses the current row or
// column as an index must still check its bounds.
int clampLine(int i, int count) { return count <= 0 ? 0 : std::clamp(i, 0, count - 1); }

// "General" alignment puts what reads as a number to the right.
bool looksNumeric(const std::string& s) {
  // Signs and blanks alone are no number: "-" gives false, "-1,200" and "35 %" give true. A
  // double-byte character ends the loop at its lead byte, which is none of the accepted ones.
  bool digit = false;
  for (char ch : s) {
    if (ch >= '0' && ch <= '9') digit = true;
    else if (ch != ' ' && ch != ',' && ch != '.' && ch != '+' && ch != '-' && ch != '%')
      return false;
  }
  return digit;
}

// A cell text in a column `size` pixels wide, as drawn: text that does not fit loses its
// end rather than spilling into the next cell, but a figure so cut would read as another
// figure ("1200000" of 12000000): it fills the cell with "*" instead.
QString fitted(const QFontMetrics& fm, const std::string& text, int size) {
  // Text starts two pixels inside the cell, and right-aligned text ends two short of the cell's
  // width, so 4 are lost: a cell of 64 has room for 60.
  const int room = size - 4;
  QString q = cp932ToQString(text);
  if (fm.horizontalAdvance(q) <= room) return q;
  if (looksNumeric(text)) {
    // At least 1, as it divides the room below. With room 60 and a star 7 wide the cell gets 8
    // stars; a room narrower than one star still gets one.
    const int star = std::max(1, fm.horizontalAdvance(QLatin1Char('*')));
    return QString(std::max(1, room / star), QLatin1Char('*'));
  }
  while (fm.horizontalAdvance(q) > room && !q.isEmpty()) q.chop(1);
  return q;
}

}  // namespace

// ---- GridModel ------------------------------------------------------------------------

GridModel::GridModel() {
  // The counts come first: setFixedRows and setRow clamp to the rows there are, so on an empty
  // grid their 1 would become 0.
  setCols(2);
  setRows(2);
  setFixedRows(1);
  setFixedCols(1);
  setRow(1);
  setCol(1);
}

// Null for a place outside the grid and for a row that comes from the source, as cells_ holds only
// the sourceFirst() rows before those. Callers rely on the null to ignore such a place.
GridModel::Cell* GridModel::cell(int row, int col) {
  if (row < 0 || row >= sourceFirst() || col < 0 || col >= cols_) return nullptr;
  return &cells_[static_cast<std::size_t>(row) * cols_ + col];
}

const GridModel::Cell* GridModel::cell(int row, int col) const {
  return const_cast<GridModel*>(this)->cell(row, col);
}

void GridModel::setRows(int n) {
  n = std::max(n, 0);
  rowHeight_.resize(n, DefaultRowHeight);
  rows_ = n;
  // Row-major storage: rows come and go at the end without moving the others.
  storeRows();
  // The keys sort by row and then column, so everything from {n, 0} on belongs to a dropped row:
  // with n = 5, {4, 9} stays and {5, 0} goes.
  auto past = [n](auto& cells) { cells.erase(cells.lower_bound({n, 0}), cells.end()); };
  past(written_);
  past(backs_);
  asked_.clear();
  clampAll();
}

void GridModel::setCols(int n) {
  n = std::max(n, 0);
  if (n != cols_) {
    const int stored = sourceFirst();
    // The column count is the stride of cells_, so a new count moves nearly every cell: going from
    // 2 to 3 columns, cell (1, 0) moves from index 2 to index 3. cols_ must keep the old count
    // until the copy is done.
    std::vector<Cell> next(static_cast<std::size_t>(stored) * n);
    const int keep = std::min(n, cols_);
    for (int r = 0; r < stored; ++r)
      for (int c = 0; c < keep; ++c)
        next[static_cast<std::size_t>(r) * n + c] = std::move(cells_[static_cast<std::size_t>(r) * cols_ + c]);
    cells_ = std::move(next);
    // Dropped columns lie scattered through keys sorted by row, so each entry has to be looked at;
    // a single range, as in setRows, would not do.
    std::erase_if(written_, [n](const auto& e) { return e.first.second >= n; });
    std::erase_if(backs_, [n](const auto& e) { return e.first.second >= n; });
    asked_.clear();
  }
  colWidth_.resize(n, DefaultColWidth);
  colAlign_.resize(n, AlignGeneral);
  cols_ = n;
  clampAll();
}

void GridModel::storeRows() { cells_.resize(static_cast<std::size_t>(sourceFirst()) * cols_); }

void GridModel::setRowSource(int first, RowSource source) {
  source_ = std::move(source);
  // Set before storeRows(), which sizes the stored cells by where the source begins.
  sourceFirst_ = std::max(first, 0);
  // Rows that leave the source start empty, as new rows do.
  storeRows();
  written_.clear();
  backs_.clear();
  asked_.clear();
}

// Only the source's answers are forgotten. Texts written over sourced cells and their colours
// stay, and go on hiding what the source now says.
void GridModel::refreshRows() { asked_.clear(); }

void GridModel::trimSourced() {
  // Room for many screens of rows: scrolling a page back and forth asks nothing again.
  constexpr std::size_t kKept = 2048;
  // All answers go at once, and the rows still shown are asked for again. This runs on scrolling
  // and resizing and not inside textMatrix(), whose returned reference may point into asked_.
  if (asked_.size() > kKept) asked_.clear();
}

// A grid that was not scrolled stays unscrolled: its top row follows the fixed lines.
void GridModel::setFixedRows(int n) {
  // Taken before fixedRows_ changes. Going from 2 fixed rows to 1 with top row 2, the top row must
  // follow to 1; clamping alone would accept 2 and leave row 1 scrolled out of sight.
  const bool atTop = topRow_ <= fixedRows_;
  fixedRows_ = std::clamp(n, 0, rows_);
  if (atTop) topRow_ = fixedRows_;
  clampAll();
}

void GridModel::setFixedCols(int n) {
  const bool atLeft = leftCol_ <= fixedCols_;
  fixedCols_ = std::clamp(n, 0, cols_);
  if (atLeft) leftCol_ = fixedCols_;
  clampAll();
}

// Puts the state back in bounds after the counts, sizes or view have changed. The fixed counts
// come first because maxTopRow() and maxLeftCol() read them; those two never answer less than the
// fixed count, which std::clamp needs of its upper bound. The current cell is held only to the
// grid, so it may stand on a fixed line.
void GridModel::clampAll() {
  fixedRows_ = std::clamp(fixedRows_, 0, rows_);
  fixedCols_ = std::clamp(fixedCols_, 0, cols_);
  row_ = clampLine(row_, rows_);
  rowSel_ = clampLine(rowSel_, rows_);
  col_ = clampLine(col_, cols_);
  colSel_ = clampLine(colSel_, cols_);
  topRow_ = std::clamp(topRow_, fixedRows_, maxTopRow());
  leftCol_ = std::clamp(leftCol_, fixedCols_, maxLeftCol());
}

// For a sourced cell a written text wins over the source's. The reference points into the model's
// own storage, so it must not be kept across a write, a refresh or a scroll.
const std::string& GridModel::textMatrix(int row, int col) const {
  if (sourced(row, col)) {
    if (const auto w = written_.find({row, col}); w != written_.end()) return w->second;
    auto it = asked_.find(row);
    if (it == asked_.end()) {
      it = asked_.emplace(row, std::vector<std::string>()).first;
      // The source is asked once for a whole row and fills the empty list it is given. A list
      // shorter than the columns is allowed: the cells past its end read as empty.
      source_(row, it->second);
    }
    const std::vector<std::string>& texts = it->second;
    return static_cast<std::size_t>(col) < texts.size() ? texts[static_cast<std::size_t>(col)] : kEmpty;
  }
  const Cell* c = cell(row, col);
  return c ? c->text : kEmpty;
}

void GridModel::setTextMatrix(int row, int col, std::string text) {
  if (sourced(row, col)) {
    written_[{row, col}] = std::move(text);
    return;
  }
  if (Cell* c = cell(row, col)) c->text = std::move(text);
}

// Setting the row or the column shrinks the selection to the current cell, so a caller who wants a
// range sets rowSel and colSel afterwards.
void GridModel::setRow(int row) {
  row_ = rowSel_ = clampLine(row, rows_);
  colSel_ = col_;
}

void GridModel::setCol(int col) {
  col_ = colSel_ = clampLine(col, cols_);
  rowSel_ = row_;
}

void GridModel::setRowSel(int row) { rowSel_ = clampLine(row, rows_); }
void GridModel::setColSel(int col) { colSel_ = clampLine(col, cols_); }

// The selection may run up or left from the current cell, so the ends are sorted: row 5 with
// rowSel 2 gives top 2 and bottom 5, both included.
GridModel::Bounds GridModel::selection() const {
  return {std::min(row_, rowSel_), std::min(col_, colSel_), std::max(row_, rowSel_),
          std::max(col_, colSel_)};
}

QColor GridModel::cellBackColor(int row, int col) const {
  QRgb back = 0;
  if (sourced(row, col)) {
    if (const auto b = backs_.find({row, col}); b != backs_.end()) back = b->second;
  } else if (const Cell* c = cell(row, col)) {
    back = c->back;
  }
  // Alpha 0 marks a cell without a colour of its own. The invalid colour returned tells the
  // painter to take the grid's.
  if (qAlpha(back) == 0) return QColor();
  return QColor::fromRgb(back);
}

void GridModel::setCellBackColor(int row, int col, const QColor& color) {
  // The alpha byte is what tells black, kept as 0xFF000000, from 0 for no colour.
  const QRgb back = color.isValid() ? (color.rgb() | 0xFF000000u) : 0;
  if (sourced(row, col)) {
    if (back != 0)
      backs_[{row, col}] = back;
    else
      backs_.erase({row, col});
    return;
  }
  if (Cell* c = cell(row, col)) c->back = back;
}

int GridModel::colWidth(int col) const { return col >= 0 && col < cols_ ? colWidth_[col] : 0; }
int GridModel::rowHeight(int row) const { return row >= 0 && row < rows_ ? rowHeight_[row] : 0; }

void GridModel::setColWidth(int col, int twips) {
  if (col < 0 || col >= cols_) return;
  colWidth_[col] = std::max(twips, 0);
  clampAll();
}

void GridModel::setRowHeight(int row, int twips) {
  if (row < 0 || row >= rows_) return;
  rowHeight_[row] = std::max(twips, 0);
  clampAll();
}

int GridModel::colAlignment(int col) const {
  return col >= 0 && col < cols_ ? colAlign_[col] : AlignGeneral;
}

void GridModel::setColAlignment(int col, int align) {
  if (col < 0 || col >= cols_) return;
  colAlign_[col] = align >= 0 && align <= AlignGeneral ? align : AlignGeneral;
}

void GridModel::setView(int width, int height) {
  viewWidth_ = std::max(width, 0);
  viewHeight_ = std::max(height, 0);
  trimSourced();
  clampAll();
}

// The largest top row that still fills the view, found by adding heights up from the last row.
// With 10 rows of 20 pixels, 1 fixed and a view of 100, 80 are left: rows 9 to 6 fill them, row 5
// is too much, so the answer is 6.
int GridModel::maxTopRow() const {
  if (rows_ <= fixedRows_) return fixedRows_;
  // Before the view has a size any scrollable row may be the top one, so a position set early is
  // not clamped away.
  if (viewHeight_ <= 0) return rows_ - 1;
  int avail = viewHeight_;
  for (int r = 0; r < fixedRows_; ++r) avail -= rowPixels(r);
  int used = 0;
  for (int r = rows_ - 1; r >= fixedRows_; --r) {
    used += rowPixels(r);
    // Where the last row alone is too tall, r is that row and nothing follows it; starting from
    // rows_ - 2 lets the step land on it, so it can still be scrolled to the top.
    if (used > avail) return std::max(stepRow(std::min(r, rows_ - 2), 1), fixedRows_);
  }
  return fixedRows_;
}

int GridModel::maxLeftCol() const {
  if (cols_ <= fixedCols_) return fixedCols_;
  if (viewWidth_ <= 0) return cols_ - 1;
  int avail = viewWidth_;
  for (int c = 0; c < fixedCols_; ++c) avail -= colPixels(c);
  int used = 0;
  for (int c = cols_ - 1; c >= fixedCols_; --c) {
    used += colPixels(c);
    if (used > avail) return std::max(stepCol(std::min(c, cols_ - 2), 1), fixedCols_);
  }
  return fixedCols_;
}

void GridModel::setTopRow(int row) {
  trimSourced();
  topRow_ = std::clamp(row, fixedRows_, maxTopRow());
}
void GridModel::setLeftCol(int col) { leftCol_ = std::clamp(col, fixedCols_, maxLeftCol()); }

// Fixed rows come first, then those from topRow_ on, with positions in view pixels. With one fixed
// row of 20 and top row 6, row 0 is at 0 and row 6 at 20. Rows of no height are left out, so
// indexes may jump, and the last row may reach past the view's edge.
std::vector<GridModel::Line> GridModel::shownRows() const {
  std::vector<Line> lines;
  int y = 0;
  auto add = [&](int r) {
    const int h = rowPixels(r);
    if (h > 0) lines.push_back({r, y, h});
    y += h;
  };
  for (int r = 0; r < fixedRows_ && y < viewHeight_; ++r) add(r);
  for (int r = topRow_; r < rows_ && y < viewHeight_; ++r) add(r);
  return lines;
}

std::vector<GridModel::Line> GridModel::shownCols() const {
  std::vector<Line> lines;
  int x = 0;
  auto add = [&](int c) {
    const int w = colPixels(c);
    if (w > 0) lines.push_back({c, x, w});
    x += w;
  };
  for (int c = 0; c < fixedCols_ && x < viewWidth_; ++c) add(c);
  for (int c = leftCol_; c < cols_ && x < viewWidth_; ++c) add(c);
  return lines;
}

// False for a point beyond the last shown row or column; *row and *col are then left as they were.
// Hidden lines are never hit, as they are not in the lists.
bool GridModel::cellAt(int x, int y, int* row, int* col) const {
  auto find = [](const std::vector<Line>& lines, int p) {
    for (const Line& l : lines)
      if (p >= l.pos && p < l.pos + l.size) return l.index;
    return -1;
  };
  const int r = find(shownRows(), y), c = find(shownCols(), x);
  if (r < 0 || c < 0) return false;
  *row = r;
  *col = c;
  return true;
}

std::vector<std::vector<std::string>> GridModel::shownTexts() const {
  const std::vector<Line> cols = shownCols();
  std::vector<std::vector<std::string>> out;
  for (const Line& r : shownRows()) {
    std::vector<std::string>& line = out.emplace_back();
    line.reserve(cols.size());
    for (const Line& c : cols) line.push_back(textMatrix(r.index, c.index));
  }
  return out;
}

// Looks for the next scrollable row with a height, in the direction of step, and gives back `from`
// when there is none. A key at the edge therefore stays where it is.
int GridModel::stepRow(int from, int step) const {
  for (int r = from + step; r >= fixedRows_ && r < rows_; r += step)
    if (rowPixels(r) > 0) return r;
  return from;
}

int GridModel::stepCol(int from, int step) const {
  for (int c = from + step; c >= fixedCols_ && c < cols_; c += step)
    if (colPixels(c) > 0) return c;
  return from;
}

// These start just outside the scrollable lines, so when nothing shows the outside index comes
// back: fixedRows_ - 1 here, rows_ from lastShownRow(). move() tests for the former.
int GridModel::firstShownRow() const { return stepRow(fixedRows_ - 1, 1); }
int GridModel::lastShownRow() const { return stepRow(rows_, -1); }
int GridModel::firstShownCol() const { return stepCol(fixedCols_ - 1, 1); }
int GridModel::lastShownCol() const { return stepCol(cols_, -1); }

// Counts the rows that fit whole below the fixed ones: with 80 pixels left, rows of 30 give 2. At
// least 1, so that a page key still moves when not even one row fits.
int GridModel::pageRows() const {
  int avail = viewHeight_;
  for (int r = 0; r < fixedRows_; ++r) avail -= rowPixels(r);
  int n = 0;
  for (int r = topRow_; r < rows_; ++r) {
    const int h = rowPixels(r);
    if (h == 0) continue;
    if (h > avail) break;
    avail -= h;
    ++n;
  }
  return std::max(n, 1);
}

void GridModel::move(Move m, bool extend) {
  const int firstRow = firstShownRow(), firstCol = firstShownCol();
  // No shown scrollable cell: nothing to move to.
  if (firstRow < fixedRows_ || firstCol < fixedCols_) return;
  // When extending, the far end of the selection moves and the current cell stays as its anchor.
  int r = extend ? rowSel_ : row_;
  int c = extend ? colSel_ : col_;
  // A cell that code put on a fixed or hidden line starts from the nearest shown one.
  if (r < fixedRows_ || rowPixels(r) == 0) r = std::max(firstRow, stepRow(r, -1));
  if (c < fixedCols_ || colPixels(c) == 0) c = std::max(firstCol, stepCol(c, -1));
  auto steps = [&](int n, int dir) {
    for (int i = 0; i < n; ++i) r = stepRow(r, dir);
  };
  switch (m) {
    case Move::Up: r = stepRow(r, -1); break;
    case Move::Down: r = stepRow(r, 1); break;
    case Move::Left: c = stepCol(c, -1); break;
    case Move::Right: c = stepCol(c, 1); break;
    case Move::PageUp: steps(pageRows(), -1); break;
    case Move::PageDown: steps(pageRows(), 1); break;
    case Move::Home: c = firstCol; break;
    case Move::End: c = lastShownCol(); break;
    case Move::First: r = firstRow; c = firstCol; break;
    case Move::Last: r = lastShownRow(); c = lastShownCol(); break;
  }
  if (extend) {
    rowSel_ = r;
    colSel_ = c;
  } else {
    row_ = rowSel_ = r;
    col_ = colSel_ = c;
  }
  // This is the end that moved, so a growing selection shows its far end and not the anchor.
  scrollIntoView(r, c);
}

// Scrolls as little as will show the cell. A row above the top becomes the top; for one below,
// rows are taken off the top until its lower edge fits. With rows of 20 pixels, 1 fixed, a view of
// 100 and top row 1, row 7 ends at 160: three rows go, and the top row is 4. A row taller than the
// view ends up as the top row.
void GridModel::scrollIntoView(int row, int col) {
  trimSourced();
  if (row >= fixedRows_ && row < rows_) {
    if (row < topRow_) {
      topRow_ = row;
    } else if (viewHeight_ > 0) {
      int bottom = 0;
      for (int r = 0; r < fixedRows_; ++r) bottom += rowPixels(r);
      for (int r = topRow_; r <= row; ++r) bottom += rowPixels(r);
      while (bottom > viewHeight_ && topRow_ < row) bottom -= rowPixels(topRow_++);
      // A hidden line at the top would only waste a scroll step.
      while (topRow_ < row && rowPixels(topRow_) == 0) ++topRow_;
    }
  }
  if (col >= fixedCols_ && col < cols_) {
    if (col < leftCol_) {
      leftCol_ = col;
    } else if (viewWidth_ > 0) {
      int right = 0;
      for (int c = 0; c < fixedCols_; ++c) right += colPixels(c);
      for (int c = leftCol_; c <= col; ++c) right += colPixels(c);
      while (right > viewWidth_ && leftCol_ < col) right -= colPixels(leftCol_++);
      while (leftCol_ < col && colPixels(leftCol_) == 0) ++leftCol_;
    }
  }
  clampAll();
}

// ---- Grid ---------------------------------------------------------------------------

Grid::Grid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  // Without tracking, Qt reports mouse moves only while a button is held, and MouseMove would miss
  // the others.
  viewport()->setMouseTracking(true);
  // The picture covers the whole viewport, so Qt need not clear it before each paint.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int v) { scrolledByBar(Qt::Vertical, v); });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int v) { scrolledByBar(Qt::Horizontal, v); });
  syncScrollBars();
}

namespace {

void ShowCellInView(Grid& grid) {
  // The view round the grid's area (a window's grids wider than the window): the part the
  // grid's keys are on shows, as the grid scrolls its own lines to the current cell.
  QScrollArea* view = nullptr;
  // Climbs to the nearest scroll area round the grid; without one there is nothing to move.
  for (QWidget* at = grid.parentWidget(); at && !view; at = at->parentWidget()) view = qobject_cast<QScrollArea*>(at);
  if (!view || !view->widget() || !view->widget()->isAncestorOf(&grid)) return;
  // Only a column the grid itself shows has a place to scroll to, so the grid must have scrolled
  // its own lines first.
  for (const GridModel::Line& col : grid.model().shownCols()) {
    if (col.index != grid.model().col()) continue;
    // The middle of the column, with half its width and one more as margin, brings the whole
    // column in: one at 100 that is 60 wide gives 130 with a margin of 31.
    const QPoint at = grid.viewport()->mapTo(view->widget(), QPoint(col.pos + col.size / 2, 0));
    view->ensureVisible(at.x(), at.y(), col.size / 2 + 1, 0);
    return;
  }
}

}  // namespace

// Runs f on the model and then brings the widget in line with it. The handlers come last, so they
// find the model and the bars settled, and they may call the grid's setters again. They are called
// only when the current cell or the scroll position differs from before f, whatever f was meant to
// change.
template <class F>
void Grid::change(F&& f) {
  const int r = model_.row(), c = model_.col(), t = model_.topRow(), l = model_.leftCol();
  f();
  dirty_ = true;
  viewport()->update();
  syncScrollBars();
  if (model_.row() != r || model_.col() != c) {
    if (hasFocus()) ShowCellInView(*this);
    if (RowColChange) RowColChange();
  }
  // A Scroll handler that scrolls the grid again does not call itself. RowColChange has no such
  // guard: a handler that moves the current cell is called again for that move.
  if ((model_.topRow() != t || model_.leftCol() != l) && Scroll && !inScroll_) {
    inScroll_ = true;
    Scroll();
    inScroll_ = false;
  }
}

// Fewer lines can push the current cell or the scroll position back, so even these setters may
// call RowColChange and Scroll.
void Grid::setRows(int n) { change([&] { model_.setRows(n); }); }
void Grid::setCols(int n) { change([&] { model_.setCols(n); }); }
void Grid::setFixedRows(int n) { change([&] { model_.setFixedRows(n); }); }
void Grid::setFixedCols(int n) { change([&] { model_.setFixedCols(n); }); }

// Goes past change(), as a text alters neither the current cell nor the scroll position.
void Grid::setTextMatrix(int row, int col, std::string text) {
  model_.setTextMatrix(row, col, std::move(text));
  // A fill writes thousands of cells: one repaint request is enough.
  if (!dirty_) {
    dirty_ = true;
    viewport()->update();
  }
}

void Grid::setText(std::string text) { setTextMatrix(model_.row(), model_.col(), std::move(text)); }

void Grid::setRowSource(int first, GridModel::RowSource source) {
  change([&] { model_.setRowSource(first, std::move(source)); });
}

void Grid::refreshRows() {
  change([&] { model_.refreshRows(); });
}

void Grid::setRow(int row) { change([&] { model_.setRow(row); }); }
void Grid::setCol(int col) { change([&] { model_.setCol(col); }); }
// The ends of the selection are not what change() compares, so extending a selection calls no
// RowColChange.
void Grid::setRowSel(int row) { change([&] { model_.setRowSel(row); }); }
void Grid::setColSel(int col) { change([&] { model_.setColSel(col); }); }
void Grid::setTopRow(int row) { change([&] { model_.setTopRow(row); }); }
void Grid::setLeftCol(int col) { change([&] { model_.setLeftCol(col); }); }

// Without a colour of its own the cell reports the one the painter would fall back on; the
// selection colour is left out of account.
QColor Grid::cellBackColor() const {
  const QColor own = model_.cellBackColor(model_.row(), model_.col());
  if (own.isValid()) return own;
  const bool fixed = model_.row() < model_.fixedRows() || model_.col() < model_.fixedCols();
  return fixed ? backFixed_ : back_;
}

void Grid::setCellBackColor(const QColor& color) {
  change([&] { model_.setCellBackColor(model_.row(), model_.col(), color); });
}

void Grid::setCellBackColor(int row, int col, const QColor& color) {
  const QColor now = model_.cellBackColor(row, col);
  // Both unset, or both set to the same colour: leaving here spares a full redraw when code
  // colours cells again as they were.
  if (now.isValid() == color.isValid() && (!now.isValid() || now.rgb() == color.rgb())) return;
  change([&] { model_.setCellBackColor(row, col, color); });
}

void Grid::setColAlignment(int col, int align) { change([&] { model_.setColAlignment(col, align); }); }
void Grid::setColWidth(int col, int twips) { change([&] { model_.setColWidth(col, twips); }); }
void Grid::setRowHeight(int row, int twips) { change([&] { model_.setRowHeight(row, twips); }); }

void Grid::setMousePointer(int pointer) {
  mousePointer_ = pointer;
  // Set on the viewport too, since that is the widget under the pointer over the cells. Any other
  // value gives the cursor back to what the surroundings use.
  if (pointer == 11) {
    setCursor(Qt::WaitCursor);
    viewport()->setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
    viewport()->unsetCursor();
  }
}

// Colours move no line, so these setters only mark the picture stale and ask for a repaint,
// without change() and its handlers.
#define ZANO_GRID_COLOUR(setter, member) \
  void Grid::setter(const QColor& c) {   \
    member = c;                          \
    dirty_ = true;                       \
    viewport()->update();                \
  }
ZANO_GRID_COLOUR(setBackColor, back_)
ZANO_GRID_COLOUR(setForeColor, fore_)
ZANO_GRID_COLOUR(setBackColorFixed, backFixed_)
ZANO_GRID_COLOUR(setForeColorFixed, foreFixed_)
ZANO_GRID_COLOUR(setBackColorSel, backSel_)
ZANO_GRID_COLOUR(setForeColorSel, foreSel_)
ZANO_GRID_COLOUR(setGridColor, gridLine_)
ZANO_GRID_COLOUR(setGridColorFixed, gridLineFixed_)
ZANO_GRID_COLOUR(setBackColorBkg, backBkg_)
#undef ZANO_GRID_COLOUR

void Grid::syncScrollBars() {
  // Setting a bar's range or value makes it report valueChanged; the flag keeps scrolledByBar()
  // from taking that for the user's scrolling.
  syncing_ = true;
  // The bars count lines, not pixels: their value is the top row or left column.
  auto set = [](QScrollBar* bar, int lo, int hi, int value, int page) {
    // The range comes before the value, which the bar would otherwise clamp to its old range.
    bar->setRange(lo, std::max(lo, hi));
    bar->setSingleStep(1);
    bar->setPageStep(std::max(page, 1));
    bar->setValue(value);
  };
  const auto rowsShown = model_.shownRows();
  const auto colsShown = model_.shownCols();
  // Fixed rows do not scroll and so do not count towards a page. The page step is one less than
  // this, so with 5 rows shown a page moves by 4 and one of them stays in sight.
  const int rowPage = static_cast<int>(std::count_if(rowsShown.begin(), rowsShown.end(),
      [&](const GridModel::Line& l) { return l.index >= model_.fixedRows(); }));
  const int colPage = static_cast<int>(std::count_if(colsShown.begin(), colsShown.end(),
      [&](const GridModel::Line& l) { return l.index >= model_.fixedCols(); }));
  set(verticalScrollBar(), model_.fixedRows(), model_.maxTopRow(), model_.topRow(), rowPage - 1);
  set(horizontalScrollBar(), model_.fixedCols(), model_.maxLeftCol(), model_.leftCol(), colPage - 1);
  syncing_ = false;
}

void Grid::scrolledByBar(Qt::Orientation o, int value) {
  if (syncing_) return;
  change([&] {
    // A step onto a hidden line goes on to the next shown one, so every step shows.
    if (o == Qt::Vertical) {
      // The direction of travel decides which way a hidden line is passed: with top row 3 and row
      // 4 hidden, a step to 4 ends on 5. The sync in change() then sets the bar to where the grid
      // really stands.
      const int dir = value >= model_.topRow() ? 1 : -1;
      int v = value;
      while (v >= model_.fixedRows() && !model_.rowShows(v) && v + dir >= model_.fixedRows() &&
             v + dir < model_.rows())
        v += dir;
      model_.setTopRow(v);
    } else {
      const int dir = value >= model_.leftCol() ? 1 : -1;
      int v = value;
      while (v >= model_.fixedCols() && !model_.colShows(v) && v + dir >= model_.fixedCols() &&
             v + dir < model_.cols())
        v += dir;
      model_.setLeftCol(v);
    }
  });
}

void Grid::render() {
  const QSize size = viewport()->size();
  if (picture_.width() != size.width() || picture_.height() != size.height())
    picture_.resize(size.width(), size.height());
  paintCells();
  dirty_ = false;
}

void Grid::paintCells() {
  const QFont f = font();
  picture_.setFont(f);
  const QFontMetrics fm(f);
  const int textHeight = fm.height();
  // This colour is what remains visible beyond the last row and column.
  picture_.setBackColor(backBkg_);
  picture_.clear();

  const std::vector<GridModel::Line> rowLines = model_.shownRows();
  const std::vector<GridModel::Line> colLines = model_.shownCols();
  const GridModel::Bounds sel = model_.selection();
  // A selection of a single cell is not drawn in the selection colours; the box round the current
  // cell is enough.
  const bool several = sel.top != sel.bottom || sel.left != sel.right;
  const int curRow = model_.row(), curCol = model_.col();

  // The grid lines are what the cells leave uncovered: each row is first laid in the
  // line colour, then every cell is filled one pixel short on the right and at the bottom.
  const int right = colLines.empty() ? -1 : colLines.back().pos + colLines.back().size - 1;
  // The last pixel of the fixed columns, which come first in the list, or -1 without any. Left of
  // it the lines of an ordinary row are laid again in the fixed colour.
  int fixedRight = -1;
  for (const GridModel::Line& C : colLines)
    if (C.index < model_.fixedCols()) fixedRight = C.pos + C.size - 1;
  for (const GridModel::Line& R : rowLines) {
    const int y1 = R.pos, y2 = R.pos + R.size - 1;
    const bool fixedRow = R.index < model_.fixedRows();
    if (right >= 0) picture_.fillBox(0, y1, right, y2, fixedRow ? gridLineFixed_ : gridLine_);
    if (!fixedRow && fixedRight >= 0) picture_.fillBox(0, y1, fixedRight, y2, gridLineFixed_);
    for (const GridModel::Line& C : colLines) {
      const int r = R.index, c = C.index;
      const int x1 = C.pos, x2 = C.pos + C.size - 1;
      const bool fixed = fixedRow || c < model_.fixedCols();
      const bool current = r == curRow && c == curCol;
      QColor bg, fg;
      // The selection colours win over a cell's own colour, but fixed cells and the current cell
      // keep theirs.
      if (!fixed && several && !current && sel.contains(r, c)) {
        bg = backSel_;
        fg = foreSel_;
      } else {
        const QColor own = model_.cellBackColor(r, c);
        bg = own.isValid() ? own : (fixed ? backFixed_ : back_);
        fg = fixed ? foreFixed_ : fore_;
      }
      if (C.size > 1 && R.size > 1) picture_.fillBox(x1, y1, x2 - 1, y2 - 1, bg);

      const std::string& text = model_.textMatrix(r, c);
      if (!text.empty() && C.size > 4) {
        const QString q = fitted(fm, text, C.size);
        // A text that fits is drawn from its own bytes; only one that was shortened or turned into
        // stars has to be converted back to CP932.
        const bool cut = q != cp932ToQString(text);
        const int w = fm.horizontalAdvance(q);
        int align = model_.colAlignment(c);
        if (align == AlignGeneral) align = looksNumeric(text) ? AlignRightTop : AlignLeftTop;
        // General alignment has to be resolved before this, as the number is split in two: 7 gives
        // across 2, the right, and down 1, the middle.
        const int across = align / 3, down = align % 3;
        // For a cell 64 wide at 100 and a text of 30, left starts at 102, centre at 117 and right
        // at 132.
        const int x = across == 0 ? x1 + 2 : across == 1 ? x1 + (C.size - w) / 2 : x2 - 1 - w;
        const int y = down == 0 ? y1 : down == 1 ? y1 + (R.size - textHeight) / 2 : y2 + 1 - textHeight;
        picture_.setForeColor(fg);
        picture_.currentX = x;
        picture_.currentY = y;
        picture_.drawText(cut ? qStringToCp932(q) : text);
      }
      // Drawn after the fill and the text, which would otherwise cover it.
      if (current && !fixed && C.size > 2 && R.size > 2) picture_.drawBox(x1, y1, x2 - 1, y2 - 1, fore_);
    }
  }
}

// Must follow the limits and the fitting in paintCells() to tell what is on screen. It does not
// ask whether the cell is scrolled into view.
std::string Grid::shownText(int row, int col) const {
  const std::string& text = model_.textMatrix(row, col);
  // Half a pixel's twips are added so that the division rounds to the nearest pixel.
  const int size = (model_.colWidth(col) + TwipsPerPixel / 2) / TwipsPerPixel;
  if (text.empty() || size <= 4) return {};
  // As the grid's picture draws it (a test's figure fault included).
  return FigureAsDrawn(qStringToCp932(fitted(QFontMetrics(font()), text, size)));
}

void Grid::paintEvent(QPaintEvent* event) {
  const QSize size = viewport()->size();
  // Several changes between two paints cost one redraw, and uncovering part of the window costs
  // only a copy.
  if (dirty_ || picture_.width() != size.width() || picture_.height() != size.height()) render();
  QPainter p(viewport());
  p.drawImage(event->rect().topLeft(), picture_.image(), event->rect());
}

void Grid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const QSize size = viewport()->size();
  // With the size unchanged there is nothing to lay out again. Otherwise a larger view can lower
  // the largest top row, so a resize may call Scroll.
  if (size.width() == model_.viewWidth() && size.height() == model_.viewHeight()) return;
  change([&] { model_.setView(size.width(), size.height()); });
}

namespace {

// The bits add up: Shift with Ctrl gives 3. keyPressEvent tests bits 1 and 2 of the same number.
int shiftState(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int buttonCode(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

void Grid::keyPressEvent(QKeyEvent* event) {
  const int shift = shiftState(event->modifiers());
  const int key = event->key();
  // KeyDown is asked first, and true from it stops the grid's own movement. KeyPress is still
  // called for the key.
  const bool swallowed = KeyDown && KeyDown(key, shift);
  bool used = swallowed;
  if (!swallowed) {
    const bool ctrl = shift & 2;
    bool known = true;
    GridModel::Move m = GridModel::Move::Up;
    switch (key) {
      case Qt::Key_Up: m = GridModel::Move::Up; break;
      case Qt::Key_Down: m = GridModel::Move::Down; break;
      case Qt::Key_Left: m = GridModel::Move::Left; break;
      case Qt::Key_Right: m = GridModel::Move::Right; break;
      case Qt::Key_PageUp: m = GridModel::Move::PageUp; break;
      case Qt::Key_PageDown: m = GridModel::Move::PageDown; break;
      case Qt::Key_Home: m = ctrl ? GridModel::Move::First : GridModel::Move::Home; break;
      case Qt::Key_End: m = ctrl ? GridModel::Move::Last : GridModel::Move::End; break;
      default: known = false;
    }
    if (known) {
      change([&] { model_.move(m, shift & 1); });
      used = true;
    }
  }
  // 0 stands for a key without a character. Escape keeps it, so unless KeyDown took the key it
  // goes on to the window.
  int ch = 0;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ch = 13; break;
    case Qt::Key_Escape: break;
    case Qt::Key_Backspace: ch = 8; break;
    default: {
      // A double-byte character is passed as one number, lead byte first: 0x82 0xA0 becomes
      // 0x82A0. An empty text, or one of more than two bytes, calls no KeyPress.
      const std::string bytes = qStringToCp932(event->text());
      if (bytes.size() == 1) ch = static_cast<unsigned char>(bytes[0]);
      else if (bytes.size() == 2) ch = static_cast<unsigned char>(bytes[0]) * 256 + static_cast<unsigned char>(bytes[1]);
    }
  }
  if (ch && KeyPress) {
    KeyPress(ch);
    used = true;
  }
  // Keys nobody used go on to the window, as Qt's keys do.
  event->setAccepted(used);
}

void Grid::keyReleaseEvent(QKeyEvent* event) {
  // A key held down repeats KeyDown, but KeyUp comes once, at the real release.
  if (event->isAutoRepeat()) return;
  if (KeyUp) KeyUp(event->key(), shiftState(event->modifiers()));
  event->accept();
}

void Grid::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  int r = 0, c = 0;
  // Looked up before the focus is taken, as a GotFocus handler may scroll the grid and put another
  // cell under the pointer.
  const bool onCell = model_.cellAt(p.x(), p.y(), &r, &c);
  if ((focusPolicy() & Qt::ClickFocus) && !hasFocus()) setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton && onCell) {
    // Set for fixed cells too: they do not become the current cell, but letting go still calls
    // Click.
    dragging_ = true;
    if (r >= model_.fixedRows() && c >= model_.fixedCols()) {
      if (event->modifiers() & Qt::ShiftModifier) {
        change([&] {
          model_.setRowSel(r);
          model_.setColSel(c);
        });
      } else {
        // Row and column are set in one change, so RowColChange is called once and sees the new
        // cell whole.
        change([&] {
          model_.setRow(r);
          model_.setCol(c);
          model_.scrollIntoView(r, c);
        });
      }
    }
  }
  if (MouseDown) MouseDown(buttonCode(event->button()), shiftState(event->modifiers()), p.x(), p.y());
}

void Grid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    // Past the view's edge the selection runs to the edge's line.
    const int x = std::clamp(p.x(), 0, std::max(model_.viewWidth() - 1, 0));
    const int y = std::clamp(p.y(), 0, std::max(model_.viewHeight() - 1, 0));
    int r = 0, c = 0;
    // Moves within the same cell change nothing and so cost no redraw. A pointer over the fixed
    // lines leaves the selection as it is.
    if (model_.cellAt(x, y, &r, &c) && r >= model_.fixedRows() && c >= model_.fixedCols() &&
        (r != model_.rowSel() || c != model_.colSel())) {
      change([&] {
        model_.setRowSel(r);
        model_.setColSel(c);
      });
    }
  }
  if (MouseMove) MouseMove(buttonCode(event->buttons()), shiftState(event->modifiers()), p.x(), p.y());
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // MouseUp comes before Click. Click asks only that the press began on a cell, not that the
  // button was let go over the same one.
  if (MouseUp) MouseUp(buttonCode(event->button()), shiftState(event->modifiers()), p.x(), p.y());
  if (event->button() == Qt::LeftButton && dragging_) {
    dragging_ = false;
    if (Click) Click();
  }
}

void Grid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // A grid given the keys while its window hides (maximised or restored, the keys pass
  // along its controls for a moment) does not show: it moves no view.
  if (isVisible()) ShowCellInView(*this);
  if (GotFocus) GotFocus();
}

void Grid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // Ends the drag, so a button let go after the focus has left calls no Click.
  dragging_ = false;
  if (LostFocus) LostFocus();
}

void Grid::wheelEvent(QWheelEvent* event) {
  const QPoint turn = event->angleDelta();
  // This grid scrolls by itself only when its vertical bar is switched off and the turn is mainly
  // up or down; Qt handles the rest.
  if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || std::abs(turn.x()) > std::abs(turn.y())) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // Qt counts 120 to a wheel notch, and fine devices send less at a time, so the rest is kept:
  // three turns of 50 make one notch and leave 30. Turning back works alike, as the division
  // rounds towards zero. A positive turn lowers the top row.
  wheelRest_ += turn.y();
  const int notches = wheelRest_ / 120;
  wheelRest_ -= notches * 120;
  if (notches != 0)
    change([&] { model_.setTopRow(model_.topRow() - notches * QApplication::wheelScrollLines()); });
  event->accept();
}

void Grid::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // The picture still holds text in the old font, so it has to be drawn again and not just
    // copied.
    dirty_ = true;
    viewport()->update();
  }
}

}  // namespace zano
