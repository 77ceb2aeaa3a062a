#pragma once
// The widgets every list window builds the same way: a grid with its 3-D head panels,
// the heading labels over the template "    年  月  日(  )     ：", the date box with
// its trading-day steps, the program key code of a key press, and "*" fitting the
// window (or the frame around a maximised one) to a size.
#include "windows/ListWindow.h"

#include <QFrame>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QResizeEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace zano {

class Grid;
class Panel3D;
class PictureWidget;

// The model's grid into the widget, the one way every list window shows its grids:
// lines, column widths and alignments, row heights, texts, every cell's back colour (a
// colour the model no longer has is cleared on screen) and the cursor and selection.
// The fixed lines are none; the scroll position stays the widget's.
void GridPush(Grid& w, const GridModel& m);

// A grid in an area of its own with the head panels laid over its edges: the corner
// "限月", one panel over each column and one before each row (23 made at first, more as
// a day of more contract months needs them). Heads are 480 twips wide and
// a row high; Push sizes the area exactly as large as the heads and the shown cells, so
// areas put side by side show their grids whole. A scrolling area (SetScrolling) keeps
// the height its window gives it: its grid takes that height and scrolls (the wheel and
// the arrows, and a vertical bar when it has one), and the row heads follow its top row. Names:
// "Area_<i>", "Grid1_<i>", "PanelCorner_<i>", "PanelCol<i>_<c>", "PanelRow<i>_<r>".
class HeadGrid : public QWidget {
 public:
  static constexpr int kRowPanels = 23;
  static constexpr int kHeadWidth = 32;  // pixels
  static constexpr int kRowHeight = 15;  // pixels

  HeadGrid(QWidget* parent, int index, int columnPanels);

  Grid* grid() const { return grid_; }
  Panel3D* corner() const { return corner_; }
  const std::vector<Panel3D*>& colPanels() const { return cols_; }
  const std::vector<Panel3D*>& rowPanels() const { return rows_; }

  // Clicks on the corner, a column head and a row head.
  std::function<void()> CornerClick;
  std::function<void(int col)> ColumnClick;
  std::function<void(int row)> RowClick;

  // The model into the grid (GridPush), and the panels and the area laid out to it: a
  // column head over each shown column, a row head before each shown row.
  void Push(const GridModel& model);
  // The area scrolls in the height its window gives it; with `bar` its grid keeps a
  // vertical scroll bar at its right, which the area's width takes in.
  void SetScrolling(bool bar);
  // The user's cursor and selection back into the model.
  void Pull(GridModel& model) const;
  // Head captions (CP932); panels beyond the lists go blank.
  void SetHeads(const std::vector<std::string>& cols, const std::vector<std::string>& rows);
  // Pressed in over the selection, raised elsewhere.
  void Press(const HeadPress& pressed);
  // Pull, then pressed in over the model's selection.
  void PullPress(GridModel& model);
  // The row heads in the button face, `row` (if any, -1 for none) in grey.
  void Mark(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The grid and the row heads fitted to the area's height and the grid's top row.
  void LayOut();

  int index_;
  bool scrolling_ = false, bar_ = false;
  int colsWidth_ = 0;  // pixels of the shown columns
  Grid* grid_;
  Panel3D* corner_;
  std::vector<Panel3D*> cols_;
  std::vector<Panel3D*> rows_;

  void AddRowPanel();
};

// The three grids of a day into their areas: each its model (Push) and its column heads,
// the row heads (the months) shared.
void PushDayAreas(const std::array<HeadGrid*, 3>& areas, const std::array<GridModel, 3>& grids,
                  const std::array<std::vector<std::string>, 3>& colHeads, const std::vector<std::string>& rowHeads);

// The heading of a list window, a row of text cells: the template
// "    年  月  日(  )     ：" in the fore colour of the parent, and over it the date and
// product (setText) in `colour`, whose figures fall into the template's blanks. Every
// character stands in its own cells, whatever the screen font, so that the two never meet.
class HeadingLine : public PictureWidget {
 public:
  HeadingLine(QWidget* parent, const char* name, const QColor& colour);
  void setText(const QString& text);

 protected:
  // The parent's colours changed: the heading is drawn again in them.
  void changeEvent(QEvent* event) override;
  // The picture takes its size when the window is first shown: what was drawn before that
  // is drawn again in it.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Draw();
  CellScreen cells_;
  QColor colour_;
  QString text_;
};

// The date box "DateHand": the date typed as yyyymmdd in "DateText", "DateRoll" (an
// up-down bar resting at 1) stepping a trading day, "DateOK" "OK" and "DateNO"
// "ｷｬﾝｾﾙ"; with `keep` also the weekday label "LabelDate" and "DateSP" "記憶(&A)".
// PageDown and PageUp typed into the box step a trading day back and forward; Enter is
// OK and Esc ｷｬﾝｾﾙ. Ok and Keep are called only for a real date.
class DateBox : public QFrame {
 public:
  DateBox(QWidget* parent, bool keep);

  // Shows the box with the date, all of it selected, and gives it the focus.
  void Open(int date);
  // Hides the box and calls Closed.
  void Close();
  // The date typed when it is a real yyyymmdd date, else 0.
  int Typed() const;
  // The day before (-1) or after (+1) the date typed, Monday to Friday.
  void Step(int direction);

  std::function<void(int date)> Ok;
  std::function<void(int date)> Keep;
  std::function<void()> Closed;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowWeekDay();

  QLineEdit* text_;
  QLabel* weekday_ = nullptr;
  QScrollBar* roll_;
  QPushButton* ok_;
  QPushButton* no_;
  QPushButton* keep_ = nullptr;
  bool rolling_ = false;
};

// The program key code of a key press (KeyCodes.h), 0 for a key that is no command.
int ListKeyCode(const QKeyEvent& event);

// A mouse button on a window's function-key line (`fun`) or message line `line`: the key
// under the pointer drawn pressed while the left button is down and released again. The
// key's code when the left button is released over one, else 0.
int LineClick(const QMouseEvent& event, PictureWidget* line, bool fun, CellScreen& cells);

// The same for an event filtered from a window whose lines are `funLine` and `msgLine`: the
// code as above when `event` is a mouse button event on either line, nothing when it is not
// one (the command keys' codes are negative: no code can stand for "no line event").
std::optional<int> LinesClick(QObject* watched, QEvent* event, PictureWidget* funLine, PictureWidget* msgLine,
                              CellScreen& funCells, CellScreen& msgCells);

// "*": gives the window's inner area `inner` pixels. A normal window is resized; a
// maximised or minimised one resizes the main frame instead when the frame is normal
// (the frame gets its size from before back when the window closes, unless it has been
// maximised or minimised since), and is made normal and resized when the frame is
// maximised or minimised.
void FitWindow(QWidget* form, QSize inner);

}  // namespace zano
