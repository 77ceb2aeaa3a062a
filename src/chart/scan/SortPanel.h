#pragma once
// The scan window's settings panel "PictureMenu": one indicator at a time (or the
// contract-month page), its 表示 box, one box per parameter column, the period box and the
// automatic-analysis strip; OK applies the choice to the window's scan, 記憶(&0) also keeps
// it in the chart settings of every selected product and the period's captions, ｷｬﾝｾﾙ
// leaves everything as it was. On the settings-panel shell (SettingsPanel), which gives
// the frame, the button row and its keys; this panel adds the page, the automatic-analysis
// strip and what its buttons do.
#include "scan/ScanState.h"
#include "window/IndicatorPage.h"
#include "window/SettingsPanel.h"

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zano {

class SortPanel : public SettingsPanel {
 public:
  SortPanel(QWidget* parent, SortState& state);

  // Opens the panel on indicator `indicator` (1 .. 35), or on the contract-month page
  // with month choice `month` preselected when `indicator` is 0.
  void Show(int indicator, int month);

  // The choice was applied (OK): the window reruns its scan with this redraw level.
  std::function<void(int redraw)> Applied;
  // The panel was closed (ｷｬﾝｾﾙ; OK leaves it open): the window takes the keys back.
  std::function<void()> Closed;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  int Indicator() const;  // IndexOrder of the selected entry, -1 when none
  void Fill(int entry);
  void CalcShow(bool shown);
  void Focused(int b);
  void Draw();
  void Write();
  void Esc();
  void Change();

  SortState& s_;
  std::unique_ptr<IndicatorPage> page_;
  QComboBox* comboMenu_ = nullptr;
  std::array<QCheckBox*, 17> check1_{};
  std::array<QRadioButton*, 17> option1_{};
  QLineEdit* textDays_ = nullptr;
  QFrame* pictureCalc_ = nullptr;
  std::array<QLineEdit*, 4> ans_{};    // 1 .. 3
  std::array<QLabel*, 4> labelCalc_{}; // 1 .. 3
  MenuRow row_;
};

}  // namespace zano
