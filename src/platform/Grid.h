#pragma once
// The grid of the list windows, in the manner of a flex grid: a table of CP932 cell
// texts with fixed lines at the top and left that stay while the rest scrolls, a
// current cell and a selection that may run backwards, line sizes in twips, per-cell
// back colours, and the events the windows hook.
//
// GridModel holds all of it as plain data with the scroll and selection arithmetic,
// so tests drive it without a window. Grid is the widget: it owns a model, paints the
// shown lines into a Picture and turns mouse, keys and scroll bars into model changes
// and events. It is a widget of our own rather than a Qt item view because the windows
// rely on flex-grid habits an item view would fight: backward selections, hidden lines,
// fixed cells written like any other, keys the window swallows before the grid acts.
//
// Conventions:
// - Rows and columns count from 0 and include the fixed lines.
// - Sizes are in twips, 15 to a pixel; a size of 0 hides the line. Negative sizes
//   count as 0.
// - Every value out of range is clamped: a row past the last becomes the last, a top row
//   inside the fixed lines becomes the first scrollable one. Cell texts out of range
//   read as empty and are not written.
// - Code may put the current cell anywhere, fixed cells included; the mouse and the
//   keys move it over the scrollable cells only, and never onto a hidden line.
#include "Picture.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zano {

inline constexpr int TwipsPerPixel = 15;

// Column alignments (the flex grid's numbers): three across times three down, and 9
// for "general" (a cell that reads as a number to the right, other text to the left).
enum GridAlign {
  AlignLeftTop = 0, AlignLeftCenter = 1, AlignLeftBottom = 2,
  AlignCenterTop = 3, AlignCenterCenter = 4, AlignCenterBottom = 5,
  AlignRightTop = 6, AlignRightCenter = 7, AlignRightBottom = 8,
  AlignGeneral = 9,
};

class GridModel {
 public:
  // A new grid has 2 rows and 2 columns, one of each fixed.
  GridModel();

  // ---- Shape --------------------------------------------------------------------
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Lines kept keep their texts, colours and sizes; new lines are empty and of the
  // default size. The fixed lines, the current cell, the selection and the scroll
  // position are pulled back inside.
  void setRows(int n);
  void setCols(int n);
  int fixedRows() const { return fixedRows_; }
  int fixedCols() const { return fixedCols_; }
  void setFixedRows(int n);
  void setFixedCols(int n);

  // ---- Texts --------------------------------------------------------------------
  const std::string& textMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, std::string text);
  // The texts of the rows from `first` on, asked of `source` a row at a time when a row
  // shows or is read, instead of kept in the grid: a grid of a great many rows holds the
  // texts of the few it shows. The source fills `texts` with one text per column (fewer
  // read as empty). A text read from such a row stays valid until the grid's shape,
  // scroll position or view changes. Writing a cell of such a row keeps the text written
  // in place of the source's. An empty source gives the rows back texts of their own,
  // empty.
  using RowSource = std::function<void(int row, std::vector<std::string>& texts)>;
  void setRowSource(int first, RowSource source);
  // Forgets the texts asked of the source so far: they are asked again.
  void refreshRows();
  // The current cell's text.
  const std::string& text() const { return textMatrix(row_, col_); }
  void setText(std::string text) { setTextMatrix(row_, col_, std::move(text)); }

  // ---- Current cell and selection ----------------------------------------------------
  int row() const { return row_; }
  int col() const { return col_; }
  int rowSel() const { return rowSel_; }
  int colSel() const { return colSel_; }
  // Moves the current cell and collapses the selection onto it.
  void setRow(int row);
  void setCol(int col);
  // Moves the opposite corner of the selection; the current cell stays.
  void setRowSel(int row);
  void setColSel(int col);
  // The selection's corners in order, whichever way it was made (inclusive).
  struct Bounds {
    int top, left, bottom, right;
    bool contains(int r, int c) const { return r >= top && r <= bottom && c >= left && c <= right; }
    bool operator==(const Bounds&) const = default;
  };
  Bounds selection() const;

  // ---- Colours -------------------------------------------------------------------------
  // A cell's own back colour; an invalid QColor when it has none (the grid's colour
  // shows). Setting an invalid colour returns the cell to the grid's colour.
  QColor cellBackColor(int row, int col) const;
  void setCellBackColor(int row, int col, const QColor& color);

  // ---- Line sizes and alignment ----------------------------------------------------------
  int colWidth(int col) const;   // twips; 0 out of range
  int rowHeight(int row) const;  // twips; 0 out of range
  void setColWidth(int col, int twips);
  void setRowHeight(int row, int twips);
  int colAlignment(int col) const;
  void setColAlignment(int col, int align);  // outside 0 .. 9 means general
  // False for a line too small to show (hidden) or out of range.
  bool rowShows(int row) const { return row >= 0 && row < rows_ && rowPixels(row) > 0; }
  bool colShows(int col) const { return col >= 0 && col < cols_ && colPixels(col) > 0; }
  // Sizes of new lines.
  static constexpr int DefaultColWidth = 960;
  static constexpr int DefaultRowHeight = 225;

  // ---- Scrolling ------------------------------------------------------------------
  // The first scrollable row and column shown below and right of the fixed lines.
  int topRow() const { return topRow_; }
  int leftCol() const { return leftCol_; }
  void setTopRow(int row);
  void setLeftCol(int col);
  // The largest top row (left column) that still fills the view, which is the last
  // line when no view size is known.
  int maxTopRow() const;
  int maxLeftCol() const;
  // The size of the area the cells are shown in, in pixels.
  void setView(int width, int height);
  int viewWidth() const { return viewWidth_; }
  int viewHeight() const { return viewHeight_; }

  // A line as shown: its index and its place and size in pixels in the view.
  struct Line {
    int index, pos, size;
  };
  // The lines that show, in order: the fixed ones, then from the top row (left column)
  // until the view is full, hidden lines left out. A line cut by the view's edge shows.
  std::vector<Line> shownRows() const;
  std::vector<Line> shownCols() const;
  // The cell under a point of the view; false when there is none.
  bool cellAt(int x, int y, int* row, int* col) const;
  // The texts of the shown cells, row by row: the grid read back as it is on screen.
  std::vector<std::vector<std::string>> shownTexts() const;

  // ---- The user's moves ------------------------------------------------------------
  enum class Move { Up, Down, Left, Right, PageUp, PageDown, Home, End, First, Last };
  // Moves the current cell (or, with `extend`, the selection's far corner) over the
  // shown scrollable cells and scrolls it into view. First and Last are the first and
  // last cell of the grid, Home and End the first and last of the row.
  void move(Move m, bool extend);
  // Scrolls as little as needed so that the cell shows whole (as far as it can).
  void scrollIntoView(int row, int col);

 private:
  struct Cell {
    std::string text;
    QRgb back = 0;  // alpha 0: none of its own
  };
  Cell* cell(int row, int col);
  const Cell* cell(int row, int col) const;
  // Rows from here on take their texts from the source (rows_ without one).
  int sourceFirst() const { return source_ ? std::min(sourceFirst_, rows_) : rows_; }
  bool sourced(int row, int col) const { return row >= sourceFirst() && row < rows_ && col >= 0 && col < cols_; }
  void storeRows();
  // Drops the source's texts asked so far once there are many: called where no text read
  // before can still be in use.
  void trimSourced();
  void clampAll();
  static int pixels(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }
  int rowPixels(int r) const { return pixels(rowHeight_[r]); }
  int colPixels(int c) const { return pixels(colWidth_[c]); }
  // The next shown scrollable line from `from` by `step` lines (+1/-1 steps); `from`
  // when there is none.
  int stepRow(int from, int step) const;
  int stepCol(int from, int step) const;
  int firstShownRow() const;
  int lastShownRow() const;
  int firstShownCol() const;
  int lastShownCol() const;
  int pageRows() const;

  int rows_ = 0, cols_ = 0;
  int fixedRows_ = 0, fixedCols_ = 0;
  std::vector<Cell> cells_;  // row-major, sourceFirst() x cols_
  RowSource source_;
  int sourceFirst_ = 0;
  mutable std::unordered_map<int, std::vector<std::string>> asked_;  // the source's texts by row
  std::map<std::pair<int, int>, std::string> written_;                // cells of sourced rows written
  std::map<std::pair<int, int>, QRgb> backs_;                         // their own back colours
  std::vector<int> rowHeight_, colWidth_, colAlign_;
  int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
  int topRow_ = 0, leftCol_ = 0;
  int viewWidth_ = 0, viewHeight_ = 0;
};

// The widget. Properties that the model holds are reached through the same names on
// the widget, which repaints and reports the events; the colours of the grid itself
// (not of its cells) are the widget's.
class Grid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit Grid(QWidget* parent = nullptr);

  const GridModel& model() const { return model_; }

  int rows() const { return model_.rows(); }
  int cols() const { return model_.cols(); }
  void setRows(int n);
  void setCols(int n);
  int fixedRows() const { return model_.fixedRows(); }
  int fixedCols() const { return model_.fixedCols(); }
  void setFixedRows(int n);
  void setFixedCols(int n);

  const std::string& textMatrix(int row, int col) const { return model_.textMatrix(row, col); }
  void setTextMatrix(int row, int col, std::string text);
  void setRowSource(int first, GridModel::RowSource source);
  void refreshRows();
  const std::string& text() const { return model_.text(); }
  void setText(std::string text);

  int row() const { return model_.row(); }
  int col() const { return model_.col(); }
  int rowSel() const { return model_.rowSel(); }
  int colSel() const { return model_.colSel(); }
  void setRow(int row);
  void setCol(int col);
  void setRowSel(int row);
  void setColSel(int col);
  GridModel::Bounds selection() const { return model_.selection(); }

  int topRow() const { return model_.topRow(); }
  int leftCol() const { return model_.leftCol(); }
  void setTopRow(int row);
  void setLeftCol(int col);

  // The current cell's back colour as it shows (the grid's back colour when the cell
  // has none of its own); setting it colours the current cell only.
  QColor cellBackColor() const;
  void setCellBackColor(const QColor& color);
  // One cell's own back colour, the current cell staying where it is; an invalid colour
  // gives the cell the grid's colour back.
  void setCellBackColor(int row, int col, const QColor& color);

  int colAlignment(int col) const { return model_.colAlignment(col); }
  void setColAlignment(int col, int align);
  int colWidth(int col) const { return model_.colWidth(col); }
  int rowHeight(int row) const { return model_.rowHeight(row); }
  void setColWidth(int col, int twips);
  void setRowHeight(int row, int twips);

  // 0 the normal pointer, 11 the hourglass; other values show the normal pointer.
  int mousePointer() const { return mousePointer_; }
  void setMousePointer(int pointer);

  // Colours of the grid: cells, fixed cells, the selection, the grid lines and the
  // area beyond the last line.
  QColor backColor() const { return back_; }
  QColor foreColor() const { return fore_; }
  QColor backColorFixed() const { return backFixed_; }
  QColor foreColorFixed() const { return foreFixed_; }
  QColor backColorSel() const { return backSel_; }
  QColor foreColorSel() const { return foreSel_; }
  QColor gridColor() const { return gridLine_; }
  QColor gridColorFixed() const { return gridLineFixed_; }
  QColor backColorBkg() const { return backBkg_; }
  void setBackColor(const QColor& c);
  void setForeColor(const QColor& c);
  void setBackColorFixed(const QColor& c);
  void setForeColorFixed(const QColor& c);
  void setBackColorSel(const QColor& c);
  void setForeColorSel(const QColor& c);
  void setGridColor(const QColor& c);
  void setGridColorFixed(const QColor& c);
  void setBackColorBkg(const QColor& c);

  // The view as last painted (the cells' area, without the scroll bars). Painting
  // happens on the next paint event or on render().
  const Picture& picture() const { return picture_; }
  void render();
  // The texts of the lines that show, row by row (CP932).
  std::vector<std::vector<std::string>> shownTexts() const { return model_.shownTexts(); }
  // A cell's text as the grid draws it in the cell's width (CP932): whole when it fits;
  // else a figure shows "*" across the cell, never some of its digits, and other text
  // loses its end.
  std::string shownText(int row, int col) const;

  // ---- Events ------------------------------------------------------------------------
  // Shift states are 1 Shift, 2 Ctrl, 4 Alt added up; buttons 1 left, 2 right, 4 middle;
  // mouse positions are pixels of the view.
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;
  // A left click on a cell, when the button is released.
  std::function<void()> Click;
  // Before the grid acts on a key, with the Qt key code; true swallows the key.
  std::function<bool(int key, int shift)> KeyDown;
  std::function<void(int key, int shift)> KeyUp;
  // A typed character: its CP932 code (a double-byte character as lead * 256 + trail);
  // Enter gives 13, Backspace 8. Comes after KeyDown, swallowed or not. Escape is no
  // character here: unless KeyDown swallows it, it goes on to the window, so that the
  // window's cancel button takes it from any grid.
  std::function<void(int ch)> KeyPress;
  std::function<void(int button, int shift, int x, int y)> MouseDown;
  std::function<void(int button, int shift, int x, int y)> MouseUp;
  std::function<void(int button, int shift, int x, int y)> MouseMove;
  // The current cell moved (by code or by the user).
  std::function<void()> RowColChange;
  // The top row or left column changed (by code or by the user). A grid does not report
  // the scrolling its own Scroll handler causes, so grids coupled both ways settle.
  std::function<void()> Scroll;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // A grid without a vertical bar (one that scrolls beside another that has it) still
  // scrolls under the wheel.
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Runs a change of the model, then repaints, sets the scroll bars and reports what
  // moved.
  template <class F>
  void change(F&& f);
  void syncScrollBars();
  void paintCells();
  void scrolledByBar(Qt::Orientation o, int value);

  GridModel model_;
  Picture picture_;
  bool dirty_ = true;
  bool syncing_ = false;     // the scroll bars are being set from the model
  bool inScroll_ = false;    // inside this grid's Scroll handler
  int wheelRest_ = 0;        // wheel turn not yet a whole notch
  bool dragging_ = false;
  int mousePointer_ = 0;
  QColor back_ = Qt::white, fore_ = Qt::black;
  QColor backFixed_ = QColor(192, 192, 192), foreFixed_ = Qt::black;
  QColor backSel_ = QColor(0, 0, 128), foreSel_ = Qt::white;
  QColor gridLine_ = QColor(192, 192, 192), gridLineFixed_ = QColor(128, 128, 128);
  QColor backBkg_ = QColor(128, 128, 128);
};

}  // namespace zano
