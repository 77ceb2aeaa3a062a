#pragma once
// The shell of the panels the chart windows lay over their chart area (the settings panels,
// the threshold test panel): a raised frame, hidden until opened. A panel opens at its own
// place; where another panel of the area already stands there, it opens beside or below
// that one when the area has room for it, else the panel that stood there gives way, closed
// as its ｷｬﾝｾﾙ closes it (what was chosen in it stays in the window's tables). Two panels
// never stand over each other.
#include <QFrame>
#include <vector>

namespace zano {

class AreaPanel : public QFrame {
 public:
  // Places the panel at `place`, or apart from the other panels shown in the area, and
  // shows it in front. The keys stay where they are: the panel gives them to its control.
  void OpenAt(const QRect& place);

  // The panel at `place` (its size as asked; a panel may take less height than asked).
  virtual void PlaceAt(const QRect& place) { setGeometry(place); }

 protected:
  explicit AreaPanel(QWidget* parent);

  // Closes the panel to make room for another one.
  virtual void GiveWay() { hide(); }
  // The least height the panel takes at `width`.
  virtual int LeastHeight(int width) const;

 private:
  // The place the panel takes at `place`, apart from `others`; null when the area has none.
  QRect Apart(const QRect& place, const std::vector<AreaPanel*>& others) const;
};

}  // namespace zano
