#pragma once
// The chart window's price-scale panel "PictureSize", placed on the chart area: the panel
// layout, the bar width, the number of price scale lines and the three scale prices
// (step, top, bottom), each automatic or by hand. OK applies them to the window's state
// and asks a redraw (the panel stays open); 記憶(&0) saves them through the window.
//
// What the window does with it:
//   - creates it once on its chart area:
//       SizeMenuPanel(grph0, state_, hooks)
//     with hooks.redraw = Redraw(mask), hooks.store = SizeMenuWrite(state_, choice)
//     (telling the user when it fails), hooks.closed = its OK/閉じる buttons back as
//     default and cancel and the chart area focused;
//   - calls SizeMenuShow() from its key commands; the panel reads the state it opens with.
// On the settings-panel shell (SettingsPanel), which gives the frame, the button row and
// its keys; this panel adds its boxes and what its buttons do.
#include "redraw/GrphDraw.h"
#include "window/SettingsPanel.h"

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zano {

// The panel's boxes as OK reads them.
struct SizeMenuChoice {
  int zoom = 2;          // 1 拡大, 2 標準, 3 縮小; 0 when the box reads none of them
  int zoomIndex = 1;     // the bar-width box's list index
  int layoutIndex = 0;   // 0 標準 .. 3 標準＋指数＋売買; layout flags 2 × index + 1
  int scaleLines = 0;    // 0 自動, else 2 .. 10
  float step = 0, high = 0, low = 0;  // 0 where 自動
};

struct SizeMenuHooks {
  std::function<void(int mask)> redraw;
  std::function<void(const SizeMenuChoice& choice)> store;
  std::function<void()> closed;
};

class SizeMenuPanel : public SettingsPanel {
 public:
  SizeMenuPanel(QWidget* parent, ChartState& state, SizeMenuHooks hooks);

  // Opens the panel filled from the state: bar width, layout, scale lines and prices, the
  // product's price unit and the applying month's price format.
  void SizeMenuShow();
  // A price row's 自動/手動 box (3 step, 4 top, 5 bottom) changed: 手動 shows its box and
  // the unit in its label, 自動 hides the box and blanks the unit.
  void RowChanged(int row);
  // OK: applies the boxes and asks a redraw with mask 7. A top by hand not above a bottom
  // by hand is refused with a message and nothing applied (false).
  bool Ok();
  void Cancel();
  void Store();
  SizeMenuChoice Choice() const;

 private:
  ChartState& s_;
  SizeMenuHooks hooks_;
  QString unit_;                       // the product's price unit, one character
  std::array<QComboBox*, 10> s2fxw_{}; // 1, 2, 3, 4, 5, 9
  std::array<QLineEdit*, 9> f2ans_{};  // 6 step, 7 top, 8 bottom
  std::array<QLabel*, 6> labelFore_{}; // 3, 4, 5
  QLabel* label3_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* esc_ = nullptr;
  QPushButton* write_ = nullptr;
};

// 記憶(&0) of the panel: bar width, layout and scale-line count as the boxes show them, the
// prices as OK last applied them, into the product's chart settings. False when they did
// not reach the disk.
bool SizeMenuWrite(ChartState& state, const SizeMenuChoice& choice);

}  // namespace zano
