#pragma once
// The chart colour preview "チャート詳細設定": every indicator of the indicator list on the
// chart background being chosen in the environment settings, with short sample strokes in
// the colours and line styles its lines are drawn in. It saves nothing, and it draws with
// a palette of its own, so the program's colours and every open chart stay as they were.
#include <QColor>
#include <QDialog>
#include <array>
#include <string>
#include <vector>

class QLabel;

namespace zano {

class Picture;
class PictureWidget;

// The preview's palette for a back grey `back`: the program's Palette16 with the chart's
// entries for a dark (below 160) or light back.
std::array<QColor, 16> InitGrphPalette(int back);
// The caption a label shows for an indicator list entry: its first 4 bytes, or 6 when its
// second character is "#" (CP932).
std::string InitGrphCaption(const std::string& entry);
// The strokes of the label for `indicator` drawn on `picture` with its top left at (x, y).
void InitGrphStrokes(Picture& picture, int x, int y, int indicator, const std::array<QColor, 16>& palette);

class FormInitGrph : public QDialog {
  Q_OBJECT
 public:
  FormInitGrph(int fore, int back, QWidget* parent = nullptr);
  const std::array<QColor, 16>& palette() const { return palette_; }
  Picture& picture();
  // Label j of the 35: its left top on the picture.
  static QPoint LabelAt(int j);

 private:
  PictureWidget* grph_ = nullptr;
  std::array<QLabel*, 35> labels_{};
  std::array<QColor, 16> palette_{};
};

// Opens the preview modally; registered as the settings window's 詳細設定.
void InitGrphShow(int fore, int back);

}  // namespace zano
