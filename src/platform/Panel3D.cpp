/*
 * Paints a captioned, bevelled panel into the picture it inherits and turns mouse events into the
 * Click and MouseMove callbacks. The setters store a value and call redraw(), which rebuilds the
 * whole picture from the stored fields; size and font changes end there too.
 */
#include "Panel3D.h"

#include <QMouseEvent>

namespace zano {

namespace {
const QColor kLight(255, 255, 255);
const QColor kShadow(128, 128, 128);
}  // namespace

Panel3D::Panel3D(QWidget* parent) : PictureWidget(parent) {
  // Without tracking, Qt sends moves only while a button is held, and MouseMove would miss plain
  // hovering.
  setMouseTracking(true);
  redraw();
}

void Panel3D::setCaption(std::string cp932) {
  caption_ = std::move(cp932);
  redraw();
}

void Panel3D::setBackColor(const QColor& c) {
  back_ = c;
  redraw();
}

void Panel3D::setForeColor(const QColor& c) {
  fore_ = c;
  redraw();
}

void Panel3D::setBevelOuter(int bevel) {
  bevel_ = bevel == BevelNone || bevel == BevelInset ? bevel : BevelRaised;
  redraw();
}

void Panel3D::redraw() {
  Picture& p = picture();
  // The base class only grows the picture. It is set to the widget's exact size here, or after
  // shrinking the right and bottom bevel would lie out of sight.
  if (p.width() != width() || p.height() != height()) p.resize(width(), height());
  p.setBackColor(back_);
  p.clear();
  const int w = p.width(), h = p.height();
  if (w <= 0 || h <= 0) return;
  if (bevel_ != BevelNone) {
    // Raised: light on the top and left, shadow on the bottom and right; inset the
    // other way round.
    const QColor& topLeft = bevel_ == BevelInset ? kShadow : kLight;
    const QColor& bottomRight = bevel_ == BevelInset ? kLight : kShadow;
    p.drawLine(0, 0, w - 1, 0, topLeft);
    p.drawLine(0, 0, 0, h - 1, topLeft);
    p.drawLine(0, h - 1, w - 1, h - 1, bottomRight);
    p.drawLine(w - 1, 0, w - 1, h - 1, bottomRight);
  }
  if (!caption_.empty()) {
    p.setFont(font());
    p.setForeColor(fore_);
    // A 40-pixel caption on a 100-pixel panel starts at 30; one wider than the panel loses both
    // ends.
    p.currentX = (w - p.textWidth(caption_)) / 2;
    p.currentY = (h - p.textHeight()) / 2;
    p.drawText(caption_);
  }
}

void Panel3D::resizeEvent(QResizeEvent* event) {
  PictureWidget::resizeEvent(event);
  redraw();
}

void Panel3D::changeEvent(QEvent* event) {
  PictureWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) redraw();
}

namespace {
int shiftState(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

void Panel3D::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

// The press must have begun here. Qt keeps sending the mouse to the pressed widget, so a release
// outside still arrives and clears pressed_ without a click.
void Panel3D::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (rect().contains(event->position().toPoint()) && Click) Click();
}

void Panel3D::mouseMoveEvent(QMouseEvent* event) {
  if (!MouseMove) return;
  const Qt::MouseButtons b = event->buttons();
  const int button = (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
  const QPoint p = event->position().toPoint();
  MouseMove(button, shiftState(event->modifiers()), p.x(), p.y());
}

}  // namespace zano
