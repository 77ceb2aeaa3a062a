#pragma once
// A drawing surface in the manner of a picture box: a back and a fore colour, a
// current position, a font, and the few drawing operations the windows use. It draws
// into a QImage, which PictureWidget shows and tests read back pixel by pixel.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string_view>

namespace zano {

// How a glyph bitmap combines with what is already on the surface.
enum class GlyphMode {
  Copy,         // the bitmap replaces the pixels
  And,          // surface AND bitmap: black bitmap pixels print, white ones leave the surface
  InvertedOr,   // surface OR (NOT bitmap): black bitmap pixels turn white, white ones leave it
};

class Picture {
 public:
  explicit Picture(int width = 0, int height = 0);

  // Keeps what fits; new area is filled with the back colour.
  void resize(int width, int height);
  int width() const { return image_.width(); }
  int height() const { return image_.height(); }

  QColor backColor() const { return back_; }
  QColor foreColor() const { return fore_; }
  void setBackColor(const QColor& c) { back_ = c; }
  void setForeColor(const QColor& c) { fore_ = c; }
  const QFont& font() const { return font_; }
  void setFont(const QFont& f) { font_ = f; }

  int currentX = 0;
  int currentY = 0;

  // Fills everything with the back colour and moves the position to the top left.
  void clear();
  // Boxes and lines take corner points that are both drawn (inclusive).
  void fillBox(int x1, int y1, int x2, int y2, const QColor& color);
  void drawBox(int x1, int y1, int x2, int y2, const QColor& color);
  void drawLine(int x1, int y1, int x2, int y2, const QColor& color);
  // Transparent text in the fore colour with its top left at the current position,
  // which then moves to the end of the text. The text is CP932.
  void drawText(std::string_view cp932);
  int textWidth(std::string_view cp932) const;
  int textHeight() const;
  // Copies `from` (a part of `bitmap`) to the surface with its top left at `to`.
  void copyGlyph(const QImage& bitmap, const QRect& from, const QPoint& to, GlyphMode mode);
  // Moves the pixels of `area` by (dx, dy), clipped to `area`; the strip left behind
  // keeps its old pixels, as a block copy does.
  void scroll(const QRect& area, int dx, int dy);

  QRgb pixel(int x, int y) const { return image_.pixel(x, y); }
  const QImage& image() const { return image_; }

  // Called with the changed area after each drawing operation (the widget repaints it).
  std::function<void(const QRect&)> onChanged;

 private:
  void changed(const QRect& r) {
    if (onChanged) onChanged(r);
  }
  QImage image_;
  QColor back_ = Qt::white;
  QColor fore_ = Qt::black;
  QFont font_;
};

// Shows a Picture. The picture grows with the widget and never shrinks with it.
class PictureWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PictureWidget(QWidget* parent = nullptr);
  Picture& picture() { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Picture picture_;
};

}  // namespace zano
