#pragma once
// A drawing surface in the manner of a picture box: a back and a fore colour, a
// current position, a font, and the few drawing operations the windows use. It draws
// into a QImage, which PictureWidget shows and tests read back pixel by pixel.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

class QPainter;

namespace zano {

// How a glyph bitmap combines with what is already on the surface.
enum class GlyphMode {
  Copy,         // the bitmap replaces the pixels
  And,          // surface AND bitmap: black bitmap pixels print, white ones leave the surface
  InvertedOr,   // surface OR (NOT bitmap): black bitmap pixels turn white, white ones leave it
};

// Line patterns of the chart's pens, one pixel wide. Dot alternates one pixel on, one off,
// so a dotted grid line reads as dotted at any length; DashDot repeats a 6-pixel dash, a
// 3-pixel gap, one pixel and a 3-pixel gap. A pattern starts afresh at the first point of
// each line and runs on through the corners of a polyline.
enum class PenStyle { Solid, Dot, DashDot };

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
  void setFont(const QFont& f);

  int currentX = 0;
  int currentY = 0;

  // Fills everything with the back colour and moves the position to the top left.
  void clear();
  // Boxes and lines take corner points that are both drawn (inclusive).
  void fillBox(int x1, int y1, int x2, int y2, const QColor& color);
  void drawBox(int x1, int y1, int x2, int y2, const QColor& color);
  void drawLine(int x1, int y1, int x2, int y2, const QColor& color);
  // Both end points are drawn, the pattern running from (x1, y1); when the pattern would
  // leave (x2, y2) in a gap, that last pixel is drawn all the same.
  void drawLine(int x1, int y1, int x2, int y2, const QColor& color, PenStyle style);
  // One line through all the points in one painter call, first and last point drawn as by
  // drawLine; fewer than two points draw nothing.
  void drawPolyline(const QPoint* points, int count, const QColor& color, PenStyle style = PenStyle::Solid);
  // A point outside the surface is ignored.
  void setPixel(int x, int y, const QColor& color);
  // The outline covers the pixels at `radius` from the centre: (cx +- radius, cy) and
  // (cx, cy +- radius) are drawn. Radius 0 is the centre pixel; a negative radius draws nothing.
  void drawCircle(int cx, int cy, int radius, const QColor& color, bool filled = false);
  // Part of that outline: angles in degrees counter-clockwise from 3 o'clock, a negative
  // span running clockwise.
  void drawArc(int cx, int cy, int radius, double startDegrees, double spanDegrees, const QColor& color);
  // Transparent text in the fore colour with its top left at the current position,
  // which then moves to the end of the text. The text is CP932.
  void drawText(std::string_view cp932);
  // The same, the text drawn as given where a test's figure fault is planted (below): for
  // a primitive that planted it on its whole text and draws that in pieces.
  void drawTextAsIs(std::string_view cp932) { draw(cp932, true); }
  // Text one byte every `pitch` pixels from (left, top), the bytes left of the surface left
  // out, as chart labels are drawn: narrower than the font sets it. The current position
  // moves to where the last byte drawn ends.
  void drawPitched(int left, int top, std::string_view cp932, int pitch);
  // How far right of `left` pitched text reaches: its last byte's box, in the font now.
  int pitchedWidth(std::string_view cp932, int pitch) const;
  int textWidth(std::string_view cp932) const;
  int textHeight() const;
  // Copies `from` (a part of `bitmap`) to the surface with its top left at `to`.
  void copyGlyph(const QImage& bitmap, const QRect& from, const QPoint& to, GlyphMode mode);
  // Moves the pixels of `area` by (dx, dy), clipped to `area`; the strip left behind
  // keeps its old pixels, as a block copy does.
  void scroll(const QRect& area, int dx, int dy);

  QRgb pixel(int x, int y) const { return image_.pixel(x, y); }
  const QImage& image() const { return image_; }

  // Called with the changed area after each drawing operation (the widget repaints it);
  // inside a Scope, once with the union of the areas when the scope ends.
  std::function<void(const QRect&)> onChanged;
  // Called with every text drawn, its padding blanks left out, and its box (the advance
  // of what is left in the font it is drawn in, the font's line high; pitched text once,
  // from its first byte drawn to the end of its last): tests read figures back as what
  // stands where.
  std::function<void(const QRect&, std::string_view)> onText;
  // Called with every area filled whole with one colour (clear() and fillBox()): the texts
  // that stood there are gone.
  std::function<void(const QRect&)> onCover;
  // Called with every mark drawn (a line or a polyline through its points, a box's outline,
  // a pixel; a filled box or a circle as its area, `filled` set): tests tell a mark drawn
  // over a text that stood there before it.
  std::function<void(const QPoint* points, int count, bool filled)> onMark;

  // One painter held on the surface for a whole drawing pass, so that a chart of thousands
  // of segments does not set up a painter per segment, and one repaint request at its end.
  // While a scope is alive every drawing call uses its painter. A scope made while another
  // is alive on the same picture does nothing (the outer one reports). resize() inside a
  // scope ends the held painter before it replaces the image and takes a new one on the
  // new image. The picture must outlive the scope and must be neither copied nor assigned
  // to while the scope runs.
  class Scope {
   public:
    explicit Scope(Picture& p);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Picture& picture_;
    bool owner_ = false;
  };

 private:
  friend class Scope;
  class Paint;
  // The held painter (owned) and the areas changed under it. A copy of a picture starts
  // without.
  struct HeldPen {
    bool valid = false;
    QRgb rgba = 0;
    PenStyle style = PenStyle::Solid;
    bool operator==(const HeldPen&) const = default;
  };
  // The area changed under a held painter, kept as bounds: a pass reports thousands of
  // single pixels and short lines.
  struct Area {
    int left = 0, top = 0, right = -1, bottom = -1;  // empty while right < left
    void add(const QRect& r) {
      if (r.isNull()) return;
      const int l = std::min(r.left(), r.right()), t = std::min(r.top(), r.bottom());
      const int rr = std::max(r.left(), r.right()), b = std::max(r.top(), r.bottom());
      if (right < left) {
        left = l, top = t, right = rr, bottom = b;
        return;
      }
      left = std::min(left, l), top = std::min(top, t), right = std::max(right, rr), bottom = std::max(bottom, b);
    }
    QRect rect() const { return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom)); }
  };
  struct Held {
    QPainter* painter = nullptr;
    // The image's pixels while the painter is active on it: the image stays its own then
    // (a copy taken meanwhile is a deep one), so direct writes need no check each.
    QRgb* bits = nullptr;
    Area changed;
    std::optional<HeldPen> pen;  // the painter's pen, when one of ours
    std::string font;            // the key of the painter's font, when one of ours
    bool restore = false;        // a call changed the brush or composition mode
    Held() = default;
    Held(const Held&) {}
    Held& operator=(const Held&) { return *this; }
    ~Held();
  };

  // A horizontal or vertical line written straight into the image, every `step`-th pixel
  // from the first point (2: dotted) and the last point; false when the line is neither or
  // must go through the painter.
  bool straightLine(int x1, int y1, int x2, int y2, const QColor& color, int step = 1);
  // A line or a polyline of an opaque colour written straight into the image, with the
  // painter's pixels; false when it must go through the painter.
  bool directLines(const QPoint* points, int count, const QColor& color, PenStyle style);
  // Tells onMark of a mark through the points, or of the area of a box.
  void mark(std::initializer_list<QPoint> points, bool filled = false) {
    if (onMark) onMark(points.begin(), static_cast<int>(points.size()), filled);
  }
  void markArea(const QRect& r) {
    if (onMark) mark({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, true);
  }
  void changed(const QRect& r) {
    if (held_.painter) {
      held_.changed.add(r);
      return;
    }
    if (onChanged) onChanged(r);
  }
  // The pixels to write into directly, or null when the write must go through the
  // painter: without a held painter, a shared image would be copied by the write.
  QRgb* writable() {
    if (held_.painter) return held_.bits;
    if (image_.isNull() || image_.format() != QImage::Format_RGB32 || !image_.isDetached()) return nullptr;
    return reinterpret_cast<QRgb*>(image_.bits());
  }
  // Takes the held painter to the image (again after a resize).
  // Draws the text at the current position and moves it on; `report` calls onText.
  void draw(std::string_view cp932, bool report);
  void beginOn();
  void beginHeld();
  void endHeld();
  // The last pixel of a pattern line, drawn whether or not the pattern leaves it in a gap.
  void endPoint(Paint& p, int x, int y, const QColor& color);
  QImage image_;
  Held held_;
  QColor back_ = Qt::white;
  QColor fore_ = Qt::black;
  QFont font_;
  std::string fontKey_;  // font_.key(), the text cache's key
};

// A fault a test plants in every figure drawn on a picture, by the style or on paper (a
// text or a printed line holding a digit), to prove that what reads the figures back sees
// it: its last character, or its sign, drawn as a blank, or the blanks between two figures
// of one text left out (the figures run together). None in the program.
enum class FigureFault { None, DropLast, DropSign, JoinFigures };
void SetFigureFault(FigureFault fault);
bool FigureFaultPlanted();
// The text as the fault in force draws it.
std::string FigureAsDrawn(std::string_view cp932);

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
