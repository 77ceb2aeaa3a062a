#pragma once
// The shell of the panels the chart windows lay over their chart area (the settings panels,
// the threshold test panel): a raised frame, hidden until opened. A panel opens at its own
// place (a panel opened from another one, directly under that one); where another panel of
// the area already stands there, it opens beside or below that one when the area has room
// for it, else the panel that stood there gives way, closed as its ｷｬﾝｾﾙ closes it (what was
// chosen in it stays in the window's tables), and the panel opens at `place`. Two panels
// never stand over each other.
#include <QFrame>
#include <vector>

namespace zano {

class AreaPanel : public QFrame {
 public:
  // Places the panel at `place`, or apart from the other panels shown in the area, and
  // shows it in front. The keys stay where they are: the panel gives them to its control.
  // `under`, when given, is the place under the panel it is opened from, tried first.
  void OpenAt(const QRect& place, const QRect& under = {});

  // The panel at `place` (its size as asked; a panel may take less height than asked).
  virtual void PlaceAt(const QRect& place) { setGeometry(place); }

 protected:
  explicit AreaPanel(QWidget* parent);

  // Closes the panel to make room for another one.
  virtual void GiveWay() { hide(); }
  // The least height the panel takes at `width`.
  virtual int LeastHeight(int width) const;

 private:
  // The first of `wanted` (the last the panel's own place), else the place beside or below
  // one of `others` nearest to the own place, that the area has room for apart from
  // `others`; null when the area has none.
  QRect Apart(const std::vector<QRect>& wanted, const std::vector<AreaPanel*>& others) const;
};

}  // namespace zano
