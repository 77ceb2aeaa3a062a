#include "Picture.h"

#include "Cp932.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>

namespace zano {

namespace {
QRect normalized(int x1, int y1, int x2, int y2) {
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}
}  // namespace

Picture::Picture(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
  image_.fill(back_);
}

void Picture::resize(int width, int height) {
  QImage next(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
  next.fill(back_);
  if (!image_.isNull() && !next.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
  changed(image_.rect());
}

void Picture::clear() {
  image_.fill(back_);
  currentX = currentY = 0;
  changed(image_.rect());
}

void Picture::fillBox(int x1, int y1, int x2, int y2, const QColor& color) {
  QRect r = normalized(x1, y1, x2, y2);
  QPainter p(&image_);
  p.fillRect(r, color);
  changed(r);
}

void Picture::drawBox(int x1, int y1, int x2, int y2, const QColor& color) {
  QRect r = normalized(x1, y1, x2, y2);
  QPainter p(&image_);
  p.setPen(color);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  changed(r);
}

void Picture::drawLine(int x1, int y1, int x2, int y2, const QColor& color) {
  QPainter p(&image_);
  p.setPen(color);
  p.drawLine(x1, y1, x2, y2);
  changed(normalized(x1, y1, x2, y2));
}

int Picture::textWidth(std::string_view cp932) const {
  return QFontMetrics(font_).horizontalAdvance(cp932ToQString(cp932));
}

int Picture::textHeight() const { return QFontMetrics(font_).height(); }

void Picture::drawText(std::string_view cp932) {
  const QString text = cp932ToQString(cp932);
  QFontMetrics fm(font_);
  QRect r(currentX, currentY, fm.horizontalAdvance(text), fm.height());
  {
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(fore_);
    p.drawText(QPoint(currentX, currentY + fm.ascent()), text);
  }
  currentX += r.width();
  changed(r);
}

void Picture::copyGlyph(const QImage& bitmap, const QRect& from, const QPoint& to, GlyphMode mode) {
  const QImage src = bitmap.convertToFormat(QImage::Format_RGB32);
  QRect target = QRect(to, from.size()).intersected(image_.rect());
  for (int y = target.top(); y <= target.bottom(); ++y) {
    const int sy = from.top() + (y - to.y());
    if (sy < 0 || sy >= src.height()) continue;
    auto* dst = reinterpret_cast<QRgb*>(image_.scanLine(y));
    auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
    for (int x = target.left(); x <= target.right(); ++x) {
      const int sx = from.left() + (x - to.x());
      if (sx < 0 || sx >= src.width()) continue;
      const QRgb s = line[sx] | 0xFF000000u;
      switch (mode) {
        case GlyphMode::Copy: dst[x] = s; break;
        case GlyphMode::And: dst[x] = dst[x] & s; break;
        case GlyphMode::InvertedOr: dst[x] = (dst[x] | ~s) | 0xFF000000u; break;
      }
    }
  }
  changed(target);
}

void Picture::scroll(const QRect& area, int dx, int dy) {
  QRect a = area.intersected(image_.rect());
  if (a.isEmpty()) return;
  QRect src = a.translated(-dx, -dy).intersected(a);
  if (src.isEmpty()) return;
  const QImage part = image_.copy(src);
  QPainter p(&image_);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(src.topLeft() + QPoint(dx, dy), part);
  changed(a);
}

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  picture_.onChanged = [this](const QRect& r) { update(r); };
}

void PictureWidget::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.drawImage(event->rect().topLeft(), picture_.image(), event->rect());
}

void PictureWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A widget passes through sizes of its own before its window lays it out; shrinking the
  // picture with them would lose what was drawn before the window was shown. The picture
  // only grows; what lies beyond the widget is simply not painted.
  picture_.resize(std::max(picture_.width(), width()), std::max(picture_.height(), height()));
}

}  // namespace zano
