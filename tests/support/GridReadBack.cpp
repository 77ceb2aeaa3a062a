/*
 * Turns the grids of a window into text lines by geometry. ReadGrid maps the grid, its cell area
 * and the visible Panel3D widgets into window coordinates, tells from edges and centres which
 * panel heads which column or row, then joins the texts with bars. ReadGrids runs it over the
 * shown grids in name order.
 */
#include "GridReadBack.h"

#include "Cp932.h"
#include "Panel3D.h"

#include <QScrollBar>
#include <algorithm>

namespace zano::test {

namespace {

constexpr int kTolerance = 3;

QRect rectIn(const QWidget& w, const QWidget& window) {
  return QRect(w.mapTo(&window, QPoint(0, 0)), w.size());
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '|';
    out += parts[i];
  }
  return out;
}

}  // namespace

std::vector<std::string> ReadGrid(const Grid& grid, const QWidget& window) {
  const GridModel& m = grid.model();
  const std::vector<GridModel::Line> rows = m.shownRows();
  const std::vector<GridModel::Line> cols = m.shownCols();
  const QRect g = rectIn(grid, window);
  const QPoint cells = grid.viewport()->mapTo(&window, QPoint(0, 0));

  std::vector<std::string> colHeads(cols.size()), rowHeads(rows.size());
  std::string corner;
  bool anyColHead = false, anyRowHead = false;
  for (const Panel3D* p : window.findChildren<Panel3D*>()) {
    if (!p->isVisibleTo(&window)) continue;
    const QRect r = rectIn(*p, window);
    const QPoint c = r.center();
    const std::string caption = cp932ToUtf8(p->caption());
    // QRect::bottom() is the last row inside, so 1 is added: a panel at y 0 with height 20 ends at
    // 20 and meets a grid whose top is 17 to 23.
    const bool onTop = std::abs(r.bottom() + 1 - g.top()) <= kTolerance;
    const bool onLeft = std::abs(r.right() + 1 - g.left()) <= kTolerance;
    // A corner panel switches on the head column even when no row has a head; rows then start with
    // a bare bar.
    if (onTop && onLeft && c.x() < g.left() && c.y() < g.top()) {
      corner = caption;
      anyRowHead = true;
      continue;
    }
    if (onTop && c.x() >= g.left() && c.x() <= g.right()) {
      for (std::size_t i = 0; i < cols.size(); ++i) {
        const int x = cells.x() + cols[i].pos;
        // The range is half open: with columns at 0 (size 50) and 50 (size 30), a centre at 50
        // belongs to the second alone.
        if (c.x() >= x && c.x() < x + cols[i].size) {
          colHeads[i] = caption;
          anyColHead = true;
        }
      }
    } else if (onLeft && c.y() >= g.top() && c.y() <= g.bottom()) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = cells.y() + rows[i].pos;
        if (c.y() >= y && c.y() < y + rows[i].size) {
          rowHeads[i] = caption;
          anyRowHead = true;
        }
      }
    }
  }

  std::vector<std::string> lines;
  auto addLine = [&](const std::string& head, std::vector<std::string> parts) {
    // The parts come in by value, so the head goes into a copy and colHeads stays as it was.
    if (anyRowHead) parts.insert(parts.begin(), head);
    lines.push_back(join(parts));
  };
  if (anyColHead || !corner.empty()) addLine(corner, colHeads);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> parts;
    parts.reserve(cols.size());
    // Cells are asked for by the line's own index, which differs from the loop position once the
    // grid is scrolled or lines are hidden.
    for (const GridModel::Line& c : cols) parts.push_back(cp932ToUtf8(grid.shownText(rows[i].index, c.index)));
    addLine(rowHeads[i], std::move(parts));
  }
  return lines;
}

std::vector<std::string> ReadGrids(const QWidget& window) {
  std::vector<const Grid*> grids;
  for (const Grid* g : window.findChildren<Grid*>())
    if (g->isVisibleTo(&window)) grids.push_back(g);
  // Names of one length sort by their number: Grid1_2 before Grid1_10.
  std::sort(grids.begin(), grids.end(), [](const Grid* a, const Grid* b) {
    const QString x = a->objectName(), y = b->objectName();
    return x.size() != y.size() ? x.size() < y.size() : x < y;
  });
  std::vector<std::string> lines;
  for (const Grid* g : grids) {
    lines.push_back("[" + g->objectName().toStdString() + "]");
    for (std::string& l : ReadGrid(*g, window)) lines.push_back(std::move(l));
  }
  return lines;
}

}  // namespace zano::test
