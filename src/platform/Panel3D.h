#pragma once
// The 3-D panel the list windows lay over the edges of their grids as column and row
// heads: a caption on a back colour inside a raised or inset bevel, which a window
// presses in (inset) to mark the selected lines and which reports clicks. Drawn through
// a Picture, so tests read its pixels.
#include "Picture.h"

#include <QColor>
#include <functional>
#include <string>

namespace zano {

// BevelOuter values.
enum PanelBevel { BevelNone = 0, BevelInset = 1, BevelRaised = 2 };

class Panel3D : public PictureWidget {
  Q_OBJECT
 public:
  explicit Panel3D(QWidget* parent = nullptr);

  // The caption is CP932, centred on the panel.
  const std::string& caption() const { return caption_; }
  void setCaption(std::string cp932);
  QColor backColor() const { return back_; }
  void setBackColor(const QColor& c);
  QColor foreColor() const { return fore_; }
  void setForeColor(const QColor& c);
  // 0 none, 1 inset, 2 raised; other values count as raised.
  int bevelOuter() const { return bevel_; }
  void setBevelOuter(int bevel);

  // A left click, when the button is released over the panel.
  std::function<void()> Click;
  // Buttons 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; pixels of the panel.
  std::function<void(int button, int shift, int x, int y)> MouseMove;

  // Paints the panel now (it also repaints itself after every change).
  void redraw();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  std::string caption_;
  QColor back_ = QColor(192, 192, 192);
  QColor fore_ = Qt::black;
  int bevel_ = BevelRaised;
  bool pressed_ = false;
};

}  // namespace zano
