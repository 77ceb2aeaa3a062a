#pragma once
// The read panel "PictureRead" that the chart and the scan windows show while the price
// loader reads: its text and the speed button "Command1", whose caption the loader reads
// back as the speed. Hiding the panel asks the load to stop.
#include <QFrame>
#include <string>

class QPushButton;

namespace zano {

class ReadPanel : public QFrame {
 public:
  explicit ReadPanel(QWidget* parent);

  void SetSpeedCaption(const std::string& caption);
  std::string SpeedCaption() const;
  void SetShown(bool visible);
  bool Shown() const { return !isHidden(); }
  // The speed button: 通常表示 steps to 高速表示; 高速表示 or 超速表示 to 強制表示, which
  // ends the panel.
  void LoadSpeed();
  // Centred in the window.
  void Centre();

 private:
  QPushButton* command1_;
};

}  // namespace zano
