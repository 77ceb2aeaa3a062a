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

QRect AreaPanel::Apart(const std::vector<QRect>& wanted, const std::vector<AreaPanel*>& others) const {
  const QRect area = parentWidget()->rect();
  const QRect place = wanted.back();
  // The places asked for first, then beside or below each panel shown, on its border
  // line, the nearest to the own place first.
  std::vector<QRect> at(wanted);
  for (const AreaPanel* o : others) {
    const QRect r = o->geometry();
    at.emplace_back(QPoint(r.right(), r.top()), place.size());
    at.emplace_back(QPoint(r.left(), r.bottom()), place.size());
  }
  std::stable_sort(at.begin() + static_cast<std::ptrdiff_t>(wanted.size()), at.end(), [&](const QRect& a, const QRect& b) {
    return (a.topLeft() - place.topLeft()).manhattanLength() < (b.topLeft() - place.topLeft()).manhattanLength();
  });
  for (const QRect& r : at) {
    const int least = std::min(r.height(), LeastHeight(r.width()));
    if (r.left() < 0 || r.top() < 0 || r.right() > area.right() || r.top() + least > area.height()) continue;
    const QRect taken(r.topLeft(), QSize(r.width(), least));
    if (std::none_of(others.begin(), others.end(), [&](const AreaPanel* o) { return Over(taken, o->geometry()); }))
      return r;
  }
  return {};
}

void AreaPanel::OpenAt(const QRect& place, const QRect& under) {
  std::vector<AreaPanel*> others;
  if (parentWidget())
    for (QObject* child : parentWidget()->children())
      if (auto* o = dynamic_cast<AreaPanel*>(child); o && o != this && o->isVisible()) others.push_back(o);
  std::vector<QRect> wanted;
  if (!under.isNull()) wanted.push_back(under);
  wanted.push_back(place);
  const QRect r = Apart(wanted, others);
  PlaceAt(r.isNull() ? place : r);
  // No room apart: the panels where this one stands close.
  if (r.isNull())
    for (AreaPanel* o : others)
      if (o->isVisible() && Over(geometry(), o->geometry())) o->GiveWay();
  show();
  raise();
}

}  // namespace zano
