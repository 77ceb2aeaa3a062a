// The chart area panels' shell: where a panel opens among the others shown.
#include "window/AreaPanel.h"

#include <algorithm>
#include <vector>

namespace zano {

namespace {

// Two panels that share a border line (the threshold panel hangs under the settings panel
// on its bottom line) do not stand over each other.
bool Over(const QRect& a, const QRect& b) { return a.adjusted(1, 1, -1, -1).intersects(b.adjusted(1, 1, -1, -1)); }

}  // namespace

AreaPanel::AreaPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
}

int AreaPanel::LeastHeight(int) const { return height(); }

QRect AreaPanel::Apart(const QRect& place, const std::vector<AreaPanel*>& others) const {
  const QRect area = parentWidget()->rect();
  // The panel's own place first, then beside or below each panel shown, on its border
  // line, the nearest to the own place first.
  std::vector<QPoint> at{place.topLeft()};
  for (const AreaPanel* o : others) {
    const QRect r = o->geometry();
    at.emplace_back(r.right(), r.top());
    at.emplace_back(r.left(), r.bottom());
  }
  std::stable_sort(at.begin() + 1, at.end(), [&](const QPoint& a, const QPoint& b) {
    return (a - place.topLeft()).manhattanLength() < (b - place.topLeft()).manhattanLength();
  });
  const int least = std::min(place.height(), LeastHeight(place.width()));
  for (const QPoint& p : at) {
    const QRect r(p, place.size());
    if (r.left() < 0 || r.top() < 0 || r.right() > area.right() || r.top() + least > area.height()) continue;
    const QRect taken(p, QSize(place.width(), least));
    if (std::none_of(others.begin(), others.end(), [&](const AreaPanel* o) { return Over(taken, o->geometry()); }))
      return r;
  }
  return {};
}

void AreaPanel::OpenAt(const QRect& place) {
  std::vector<AreaPanel*> others;
  if (parentWidget())
    for (QObject* child : parentWidget()->children())
      if (auto* o = dynamic_cast<AreaPanel*>(child); o && o != this && o->isVisible()) others.push_back(o);
  const QRect r = others.empty() ? place : Apart(place, others);
  PlaceAt(r.isNull() ? place : r);
  // No room apart: the panels where this one stands close.
  if (r.isNull())
    for (AreaPanel* o : others)
      if (o->isVisible() && Over(geometry(), o->geometry())) o->GiveWay();
  show();
  raise();
}

}  // namespace zano
