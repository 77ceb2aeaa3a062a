// The figure sweep's reading of a window's grids.
#include "FigureSweep.h"

#include <QAbstractScrollArea>
#include <QRect>

#include <algorithm>
#include <string>
#include <set>

namespace zano::test {

namespace {

// The shortest part of a figure taken for a misreading of it: shorter ones are the
// figures of other cells as often.
constexpr std::size_t kPart = 4;

bool Overflow(const std::string& s) { return !s.empty() && s.find_first_not_of('*') == std::string::npos; }

// What of the window a grid may show: the part of the window its containers leave it,
// up to a view that scrolls (the grid itself scrolls its lines into view, and a view
// that scrolls sideways brings the grid there).
QRect Room(const QWidget& grid, const QWidget& window) {
  QRect room(QPoint(-100000, -100000), QPoint(100000, 100000));
  for (const QWidget* p = grid.parentWidget(); p; p = p->parentWidget()) {
    const QWidget* up = p->parentWidget();
    if (qobject_cast<const QAbstractScrollArea*>(p) || (up && qobject_cast<const QAbstractScrollArea*>(up)))
      return room;
    room &= QRect(p->mapTo(&window, QPoint(0, 0)), p->size());
    if (p == &window) break;
  }
  return room;
}

std::string Where(const Grid& g, int r, int c) {
  return g.objectName().toStdString() + " " + std::to_string(r) + "," + std::to_string(c);
}

}  // namespace

std::string FigureFaults(const QWidget& window, const std::vector<Figure>& expected) {
  std::string faults;
  std::set<std::string> shown;  // every cell as it reads
  std::vector<std::pair<const Grid*, QRect>> grids;
  for (const Grid* g : window.findChildren<Grid*>()) {
    if (!g->isVisibleTo(&window)) continue;
    const QRect place(g->mapTo(&window, QPoint(0, 0)), g->size());
    if (const QRect room = Room(*g, window); !room.contains(place))
      faults += g->objectName().toStdString() + " runs past the window's edge by " +
                std::to_string(std::max(place.right() - room.right(), room.left() - place.left())) + " across, " +
                std::to_string(std::max(place.bottom() - room.bottom(), room.top() - place.top())) + " down\n";
    grids.emplace_back(g, place);
    const GridModel& m = g->model();
    for (const GridModel::Line& R : m.shownRows()) {
      for (const GridModel::Line& C : m.shownCols()) {
        const std::string text = cp932ToUtf8(m.textMatrix(R.index, C.index));
        if (text.empty() || R.size <= 1 || C.size <= 4) continue;
        const std::string read = cp932ToUtf8(g->shownText(R.index, C.index));
        shown.insert(read);
        if (read != text && !Overflow(read))
          faults += Where(*g, R.index, C.index) + " reads \"" + read + "\" for \"" + text + "\"\n";
      }
    }
  }
  for (std::size_t i = 0; i < grids.size(); ++i)
    for (std::size_t j = i + 1; j < grids.size(); ++j)
      if (grids[i].second.intersects(grids[j].second))
        faults += grids[i].first->objectName().toStdString() + " over " + grids[j].first->objectName().toStdString() + "\n";

  for (const Figure& f : expected) {
    if (!f.overflow && !shown.count(f.text)) {
      faults += "\"" + f.text + "\" is not shown whole; shown:";
      for (const std::string& t : shown) faults += " " + t;
      faults += "\n";
    }
    // A part of the figure read as a figure of its own: its last digits, or it without
    // its sign.
    for (std::size_t cut = 1; cut + kPart <= f.text.size(); ++cut) {
      const std::string part = f.text.substr(cut);
      if (part.find_first_of("0123456789") != std::string::npos && shown.count(part))
        faults += "\"" + part + "\" is shown, a part of \"" + f.text + "\"\n";
    }
  }
  return faults;
}

}  // namespace zano::test
