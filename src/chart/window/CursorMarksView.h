#pragma once
// The cursor and reference marks and the comparison table as widgets over the chart area:
// Line0_0 .. Line0_3 over the price panel (0, 2 the cursor bar above and below, 1, 3 the
// reference bar), Line1_0 / Line1_1 in the indicator panel, Line2_0 / Line2_1 in the
// trading panel, the date labels Label1_0 (cursor) and Label1_3 (reference) and the
// comparison rows Label2_0 .. Label2_6. They belong to the chart area widget.
#include "window/CursorMarks.h"

#include <QColor>
#include <QRect>
#include <QWidget>
#include <array>
#include <utility>
#include <vector>

class QLabel;

namespace zano {

// The x of a date label beside its bar at x: on the right, or on the left where it would
// reach past the price panel's visible right edge `panelRight` (one past its last pixel),
// and never past either edge: a bar scrolled out of the panel on the right, as the empty
// bars after the newest are, has its label at the edge.
int LabelX(const QLabel* l, int x, int barWidth, int panelLeft, int panelRight);

// Date labels in the order they keep their places (each with the place it was put at, in
// its parent's coordinates): a label that would cover one before it moves up or down, the
// least way that clears every one before it inside `room` (in `area`'s coordinates); it
// is left out (hidden) when no such place is left. `taken` (in `area`'s coordinates)
// is kept clear as a label placed before is.
void SeparateLabels(const std::vector<std::pair<QLabel*, QPoint>>& labels, const QRect& room, const QWidget* area,
                    const std::vector<QRect>& taken = {});

// A vertical mark one pixel wide, solid or dotted.
class MarkLine : public QWidget {
  Q_OBJECT
 public:
  explicit MarkLine(QWidget* parent);
  void SetStyle(const QColor& colour, bool dotted);
  bool dotted() const { return dotted_; }
  QColor colour() const { return colour_; }
  // From y `top` down `length` pixels at x.
  void Place(int x, int top, int length);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
  bool dotted_ = true;
};

// Line3: the straight line a drag draws over the price panel to measure a move; it stays
// until the next left click.
class MeasureLine : public QWidget {
  Q_OBJECT
 public:
  explicit MeasureLine(QWidget* chartArea);
  void Start(const QPoint& at);  // shown, both ends at the point
  void MoveEnd(const QPoint& at);
  QPoint start() const { return start_; }
  QPoint end() const { return end_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPoint start_, end_;
};

class CursorMarksView {
 public:
  explicit CursorMarksView(QWidget* chartArea);

  CursorMarksState& state() { return state_; }
  const CursorMarksState& state() const { return state_; }

  // Brings the marks and the table up to the state after a redraw or a key. The panel
  // rectangles are on the chart area; an empty one is a panel not shown. With Ctrl held
  // the table keeps the rows it shows.
  void Update(const ChartState& s, const PanelTables& t, const QRect& pricePanel, const QRect& indexPanel,
              const QRect& tradePanel, bool ctrlHeld);
  QLabel* CursorDate() const { return cursorDate_; }
  QLabel* ReferenceDate() const { return referenceDate_; }
  // The comparison rows shown, on the chart area: the date labels keep clear of them.
  std::vector<QRect> TableRows() const;
  // How high a comparison row's label is in its font.
  int TableRowHeight() const;

 private:
  void HideAll();

  CursorMarksState state_;
  std::array<MarkLine*, 4> line0_{};
  std::array<MarkLine*, 2> line1_{}, line2_{};
  QLabel* cursorDate_ = nullptr;     // Label1_0
  QLabel* referenceDate_ = nullptr;  // Label1_3
  std::array<QLabel*, 7> rows_{};    // Label2_0 .. Label2_6
};

}  // namespace zano
