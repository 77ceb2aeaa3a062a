#include "Picture.h"

#include "Cp932.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QStaticText>
#include <algorithm>
#include <cctype>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>

namespace zano {

namespace {
QRect normalized(int x1, int y1, int x2, int y2) {
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

// Pixels must come out exact for the tests' read-back and the reference images. The clip
// to the whole image changes no pixel, but lets the raster engine write a line's pixels
// straight into the image instead of gathering them into spans to blend, which halves the
// cost of the chart's many long lines.
void exactPixels(QPainter& p, const QImage& image) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (p.isActive()) p.setClipRect(image.rect());
}

constexpr int kDot[] = {1, 1};
constexpr int kDashDot[] = {6, 3, 1, 3};
std::span<const int> dashOf(PenStyle style) {
  switch (style) {
    case PenStyle::Solid: return {};
    case PenStyle::Dot: return kDot;
    case PenStyle::DashDot: return kDashDot;
  }
  return {};
}

QPen makePen(const QColor& color, PenStyle style) {
  QPen pen(color, 1);
  if (style != PenStyle::Solid) {
    QList<qreal> pattern;
    for (const int d : dashOf(style)) pattern.push_back(d);
    pen.setDashPattern(pattern);
  }
  return pen;
}

// The pens of the last few colours and patterns (of the thread): a chart pass draws its
// lines in turn in a handful of pens, and a pattern pen costs an allocation to make.
const QPen& penOf(const QColor& color, PenStyle style) {
  struct Entry {
    bool valid = false;
    QRgb rgba = 0;
    PenStyle style = PenStyle::Solid;
    QPen pen;
  };
  thread_local std::array<Entry, 8> pens;
  thread_local std::size_t next = 0;
  for (const Entry& e : pens)
    if (e.valid && e.rgba == color.rgba() && e.style == style && e.pen.color() == color) return e.pen;
  Entry& e = pens[next];
  next = (next + 1) % pens.size();
  e = Entry{true, color.rgba(), style, makePen(color, style)};
  return e.pen;
}
// One-pixel lines written straight into an RGB32 image, pixel for pixel as Qt's raster
// engine draws them with an opaque one-pixel pen with square caps (its cosmetic line
// stroker). A chart pass draws a few hundred polylines of up to a thousand points each;
// the painter's set-up, clipping and dash bookkeeping per segment cost several times the
// pixels. Coordinates are cut to the image in floating point and then taken to 26.6 fixed
// point with steps in 16.16, as there, so that the same pixels come out.
class LineRaster {
 public:
  // `dash`: the pattern's lengths in pixels (on, off, on, ...), empty for a solid line.
  LineRaster(QRgb* bits, qsizetype perLine, int width, int height, QRgb color, std::span<const int> dash)
      : bits_(bits), perLine_(perLine), width_(width), height_(height), color_(color), dashes_(dash.size()) {
    if (dashes_ > forward_.size()) return;
    int sum = 0;
    for (const int d : dash) forward_[dashCount_++] = (sum += std::max(1, d) * 64);
    sum = 0;
    for (int i = dashCount_ - 1, k = 0; i >= 0; --i, ++k) backward_[k] = (sum += std::max(1, dash[i]) * 64);
    dashLength_ = sum;
  }

  // Sizes whose coordinates the 16.16 steps can hold (no screen comes near half of that),
  // and patterns of the pens' few dashes.
  bool fits() const { return width_ <= 16384 && height_ <= 16384 && dashes_ <= forward_.size(); }

  // A lone line: both end pixels drawn, the pattern starting afresh.
  void line(QPoint a, QPoint b) {
    dashOffset_ = 0;
    last_ = {kNoPixel, kNoPixel};
    segment(a.x(), a.y(), b.x(), b.y(), kBegin | kEnd);
  }

  // A polyline: the pattern runs on through the corners, and the joints are drawn once. One
  // that ends where it began is closed, and the painter caps neither end of it.
  void polyline(const QPoint* points, int count) {
    dashOffset_ = 0;
    last_ = {kNoPixel, kNoPixel};
    const bool closed = points[0] == points[count - 1];
    // A closed outline's first joint is its last: the painter works out where its last
    // segment ends before it draws the first.
    if (closed) lead(points[count - 2], points[count - 1]);
    int caps = closed ? 0 : kBegin;
    for (int i = 1; i < count; ++i) {
      if (i == count - 1 && !closed) caps |= kEnd;
      segment(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), caps);
      caps = 0;
    }
  }

 private:
  enum : int { kBegin = 1, kEnd = 2 };
  enum Direction : int { kNone = 0, kDown = 1, kUp = 2, kRight = 4, kLeft = 8, kVertical = 3, kHorizontal = 12 };
  struct Pixel {
    int x, y;
  };
  static constexpr int kNoPixel = std::numeric_limits<int>::min();

  static int swapCaps(int caps) { return ((caps & kBegin) << 1) | ((caps & kEnd) >> 1); }

  // The pixels of one run along the major axis. The image's fields are taken into locals:
  // a pixel written through a pointer could otherwise be any of them, read again for every
  // pixel.
  template <bool Across, bool Dashed>
  void run(int m, int ms, int n, int step, const int* pattern, int offset, int index, int onParity) const {
    QRgb* const bits = bits_;
    const qsizetype perLine = perLine_;
    const unsigned width = static_cast<unsigned>(width_), height = static_cast<unsigned>(height_);
    const QRgb color = color_;
    const int dashCount = dashCount_, dashLength = dashLength_;
    do {
      if (!Dashed || ((index + onParity) & 1)) {
        const int x = Across ? m : n >> 16, y = Across ? n >> 16 : m;
        if (static_cast<unsigned>(x) < width && static_cast<unsigned>(y) < height) bits[perLine * y + x] = color;
      }
      if (Dashed) {
        // Each dash is at least a pixel long (64), so a step passes at most one boundary
        // and wraps at most once.
        offset += 64;
        if (offset >= pattern[index] && ++index == dashCount) index = 0;
        if (offset >= dashLength) offset -= dashLength;
      }
      n += step;
    } while (++m < ms);
  }

  // Cuts the segment to the band one pixel wide around the image, in floating point as the
  // painter does: where the cut falls decides pixels. False when nothing is left. A cut
  // end leaves the next segment no joint to match.
  bool clip(double& x1, double& y1, double& x2, double& y2) {
    return cut(x1, y1, x2, y2, -1, width_ + 1) && cut(y1, x1, y2, x2, -1, height_ + 1);
  }
  // One axis of that: u cut to lo .. hi, v following along the segment.
  bool cut(double& u1, double& v1, double& u2, double& v2, double lo, double hi) {
    if (u1 < lo) {
      if (u2 <= lo) return lost();
      v1 += (v2 - v1) / (u2 - u1) * (lo - u1);
      u1 = lo;
    } else if (u1 > hi) {
      if (u2 >= hi) return lost();
      v1 += (v2 - v1) / (u2 - u1) * (hi - u1);
      u1 = hi;
    }
    if (u2 < lo) {
      last_.x = kNoPixel;
      v2 += (v2 - v1) / (u2 - u1) * (lo - u2);
      u2 = lo;
    } else if (u2 > hi) {
      last_.x = kNoPixel;
      v2 += (v2 - v1) / (u2 - u1) * (hi - u2);
      u2 = hi;
    }
    return true;
  }
  bool lost() {
    last_.x = kNoPixel;
    return false;
  }

  // A segment cut to the image and taken to 26.6 fixed point, ordered along its longer
  // axis (`major`, x when `across`) with the other (`minor`) moving by `step` in 16.16.
  struct Course {
    bool across, swapped;
    int m1, m2, n1, step;
    Direction dir;
  };
  bool course(double rx1, double ry1, double rx2, double ry2, Course& k) {
    if (!clip(rx1, ry1, rx2, ry2)) return false;
    const int x1 = static_cast<int>(rx1 * 64.), y1 = static_cast<int>(ry1 * 64.);
    const int x2 = static_cast<int>(rx2 * 64.), y2 = static_cast<int>(ry2 * 64.);
    k.across = std::abs(x2 - x1) >= std::abs(y2 - y1);
    k.m1 = k.across ? x1 : y1, k.m2 = k.across ? x2 : y2;
    k.n1 = k.across ? y1 : x1;
    int n2 = k.across ? y2 : x2;
    if (k.m1 == k.m2) return false;  // no length (a segment with dx >= dy and dx = 0)
    k.swapped = k.m1 > k.m2;
    if (k.swapped) {
      std::swap(k.m1, k.m2);
      std::swap(k.n1, n2);
    }
    k.dir = k.across ? (k.swapped ? kLeft : kRight) : (k.swapped ? kUp : kDown);
    // 32 bits hold the product for the short segments of a chart.
    const int rise = n2 - k.n1, length = k.m2 - k.m1;
    k.step = std::abs(rise) <= 0x7FFF ? rise * 65536 / length
                                      : static_cast<int>(static_cast<std::int64_t>(rise) * 65536 / length);
    return true;
  }
  // The minor coordinate (16.16) of major pixel m, from the start m1.
  static int minorAt(int m, int m1, int n, int step) { return n + ((((m * 64) + (step > 0 ? 32 : 0) - m1) * step) >> 6); }

  // Where a segment drawn without caps would end and which way it runs, as the joint for
  // the next, drawing nothing.
  void lead(QPoint a, QPoint b) {
    last_ = {kNoPixel, kNoPixel};
    Course k{};
    if (!course(a.x(), a.y(), b.x(), b.y(), k)) return;
    const int m = (k.m1 + 32) >> 6, ms = (k.m2 + 32) >> 6;
    if (m == ms) return;
    const int n = minorAt(m, k.m1, k.n1 * 1024, k.step);
    const int major = k.swapped ? m : ms - 1;
    const int minor = k.swapped ? n >> 16 : (n + (ms - m - 1) * k.step) >> 16;
    last_ = k.across ? Pixel{major, minor} : Pixel{minor, major};
    lastDir_ = k.dir;
    lastAxisAligned_ = std::abs(k.step) < (1 << 14);
  }

  // One segment, stepping along its major axis one pixel at a time. Written once for both
  // axes.
  void segment(double rx1, double ry1, double rx2, double ry2, int caps) {
    Course k{};
    if (!course(rx1, ry1, rx2, ry2, k)) return;
    const bool across = k.across, swapped = k.swapped;
    const Direction dir = k.dir;
    const int step = k.step;
    int m1 = k.m1, m2 = k.m2;
    if (swapped) caps = swapCaps(caps);
    int n = k.n1 * 1024;
    // A line that turns straight back along its own axis caps its start again.
    if ((lastDir_ ^ (across ? kHorizontal : kVertical)) == dir) caps |= swapped ? kEnd : kBegin;
    if (caps & kBegin) {
      m1 -= 32;
      n -= step >> 1;
    }
    if (caps & kEnd) m2 += 32;
    int m = (m1 + 32) >> 6;
    int ms = (m2 + 32) >> 6;
    // A capped start that rounded back onto the pixel before begins after it.
    if ((caps & kBegin) && (across ? last_.x : last_.y) == m + 1) ++m;
    if (m == ms) return;
    n = minorAt(m, m1, n, step);

    // First and last pixel, for the joint with the segment before.
    auto at = [&](int major, int minor) { return across ? Pixel{major, minor} : Pixel{minor, major}; };
    Pixel first = at(m, n >> 16);
    Pixel end = at(ms - 1, (n + (ms - m - 1) * step) >> 16);
    if (swapped) std::swap(first, end);
    const bool axisAligned = std::abs(step) < (1 << 14);
    if (last_.x != kNoPixel) {
      if (first.x == last_.x && first.y == last_.y) {
        // The joint is drawn already.
        if (swapped) {
          --ms;
        } else {
          ++m;
          n += step;
        }
      } else if (lastDir_ != dir &&
                 ((axisAligned && lastAxisAligned_ && last_.x != first.x && last_.y != first.y) ||
                  std::abs(last_.x - first.x) > 1 || std::abs(last_.y - first.y) > 1)) {
        // The turn would leave a gap at the joint: the segment takes one pixel more.
        if (swapped) {
          ++ms;
        } else {
          --m;
          n -= step;
        }
      } else if (lastDir_ == dir && std::abs(last_.x - first.x) <= 1 && std::abs(last_.y - first.y) > 1) {
        // Going on the same way after a jump: the line moves half a step on.
        n += step >> 1;
        const int minor = swapped ? n >> 16 : (n + (ms - m - 1) * step) >> 16;
        (across ? end.y : end.x) = minor;
      }
    }
    lastDir_ = dir;
    lastAxisAligned_ = axisAligned;

    // At least one pixel, even when the joint took the segment's only one: so the painter
    // draws a one-pixel step that follows a drawn joint.
    if (dashCount_ == 0) {
      across ? run<true, false>(m, ms, n, step, nullptr, 0, 0, 0) : run<false, false>(m, ms, n, step, nullptr, 0, 0, 0);
    } else {
      // The pattern position of the first pixel; a reversed segment reads the pattern
      // backwards from its far end, so that a polyline's pattern runs on through it.
      const int* pattern = swapped ? backward_.data() : forward_.data();
      const int delta = (ms - m) * 64;
      int offset = swapped ? dashLength_ - dashOffset_ - delta + 32 : dashOffset_ + 32;
      const int onParity = swapped ? 0 : 1;
      offset %= dashLength_;
      if (offset < 0) offset += dashLength_;
      int index = 0;
      while (offset >= pattern[index]) ++index;
      dashOffset_ = (dashOffset_ + delta) % dashLength_;
      across ? run<true, true>(m, ms, n, step, pattern, offset, index, onParity)
             : run<false, true>(m, ms, n, step, pattern, offset, index, onParity);
    }
    last_ = end;
  }

  QRgb* bits_;
  qsizetype perLine_;
  int width_, height_;
  QRgb color_;
  std::size_t dashes_;
  std::array<int, 4> forward_{}, backward_{};
  int dashCount_ = 0, dashLength_ = 0, dashOffset_ = 0;
  // The last pixel drawn, for the joint with the next segment. A cut forgets only its
  // column (kNoPixel): the painter's rule for a capped start still reads the row.
  Pixel last_{kNoPixel, kNoPixel};
  int lastDir_ = kNone;
  bool lastAxisAligned_ = false;
};

// Texts as drawn before: charts and lists write the same labels, dates and legends on
// every pass, and converting, measuring and shaping them again cost more than the rest of
// a redraw. Shared by every picture of the thread (all of them are on the GUI thread);
// emptied when it grows past what any screen holds.
struct TextEntry {
  QStaticText text;
  int width = 0;
};
struct FontEntry {
  int ascent = 0;
  int height = 0;
};
std::unordered_map<std::string, TextEntry>& TextCache() {
  static std::unordered_map<std::string, TextEntry> cache;
  return cache;
}
std::unordered_map<std::string, FontEntry>& FontCache() {
  static std::unordered_map<std::string, FontEntry> cache;
  return cache;
}
const FontEntry& FontMetricsOf(const std::string& key, const QFont& font) {
  auto& cache = FontCache();
  auto it = cache.find(key);
  if (it == cache.end()) {
    const QFontMetrics fm(font);
    it = cache.emplace(key, FontEntry{fm.ascent(), fm.height()}).first;
  }
  return it->second;
}
const TextEntry& TextOf(const std::string& fontKey, const QFont& font, std::string_view cp932) {
  auto& cache = TextCache();
  std::string key;
  key.reserve(fontKey.size() + 1 + cp932.size());
  key.append(fontKey).push_back('\x1f');
  key.append(cp932);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  if (cache.size() > 20000) cache.clear();
  const QString text = cp932ToQString(cp932);
  TextEntry e;
  e.text.setText(text);
  e.text.setTextFormat(Qt::PlainText);
  e.text.setPerformanceHint(QStaticText::AggressiveCaching);
  e.text.prepare(QTransform(), font);
  e.width = QFontMetrics(font).horizontalAdvance(text);
  return cache.emplace(std::move(key), std::move(e)).first->second;
}

// The keys of the fonts set last: a text in one font among labels in another (a cell text
// between a readout's narrow figures) sets the two in turn, and building a key again each
// time cost more than drawing the text. Never destroyed, so that no font is released after
// the application has gone.
const std::string& KeyOf(const QFont& f) {
  struct Known {
    QFont font;
    std::string key;
  };
  static auto* known = new std::array<Known, 4>();
  static std::size_t next = 0;
  for (Known& k : *known)
    if (!k.key.empty() && f == k.font && f.resolveMask() == k.font.resolveMask()) return k.key;
  Known& k = (*known)[next];
  next = (next + 1) % known->size();
  k.font = f;
  k.key = f.key().toStdString();
  return k.key;
}

}  // namespace

void Picture::setFont(const QFont& f) {
  // Panels set their text font before every label; the key (a string built from every
  // attribute) is only looked up again when the font really changes.
  if (!fontKey_.empty() && f == font_ && f.resolveMask() == font_.resolveMask()) return;
  font_ = f;
  fontKey_ = KeyOf(f);
}

// The painter of one drawing call: the scope's held painter, with its state saved and put
// back afterwards so that one call's pen or composition mode never leaks into the next, or
// a painter of its own when no scope is alive.
class Picture::Paint {
 public:
  explicit Paint(Picture& picture) {
    if (picture.held_.painter) {
      held_ = &picture.held_;
      painter_ = held_->painter;
      // Every call sets its pen (and font); a brush or composition mode a call changed is
      // put back to its default before the next, so nothing of one call leaks into the
      // next without the cost of saving the painter's whole state.
      if (held_->restore) {
        painter_->setBrush(Qt::NoBrush);
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        held_->restore = false;
      }
    } else {
      own_.emplace(&picture.image_);
      painter_ = &*own_;
      exactPixels(*painter_, picture.image_);
    }
  }
  ~Paint() = default;
  Paint(const Paint&) = delete;
  Paint& operator=(const Paint&) = delete;
  QPainter* operator->() { return painter_; }

  // The call's pen. A held painter keeps the pen of the call before: setting the same
  // again would cost a pen and the engine's set-up of it for every segment of a chart.
  void pen(const QColor& color, PenStyle style) {
    if (held_) {
      const HeldPen want{color.isValid(), color.rgba(), style};
      if (held_->pen && *held_->pen == want) return;
      held_->pen = want;
    }
    painter_->setPen(penOf(color, style));
  }
  // The call's font, by its key: a held painter keeps the font of the text before, as a
  // chart writes hundreds of labels in one or two fonts.
  void font(const QFont& f, const std::string& key) {
    if (held_) {
      if (held_->font == key) return;
      held_->font = key;
    }
    painter_->setFont(f);
  }
  // The call changes the brush or composition mode: they are put back before the next.
  void changesState() {
    if (held_) held_->restore = true;
  }

 private:
  std::optional<QPainter> own_;
  QPainter* painter_ = nullptr;
  Held* held_ = nullptr;
};

Picture::Held::~Held() { delete painter; }

void Picture::beginHeld() {
  held_.painter = new QPainter();
  beginOn();
}

void Picture::beginOn() {
  // A null image cannot be painted on; the painter stays inactive and the calls draw nothing.
  if (!image_.isNull()) held_.painter->begin(&image_);
  exactPixels(*held_.painter, image_);
  // Beginning made the image its own; bits() gives the pixels the painter draws into.
  held_.bits = held_.painter->isActive() && image_.format() == QImage::Format_RGB32
                   ? reinterpret_cast<QRgb*>(image_.bits())
                   : nullptr;
  held_.pen.reset();
  held_.font.clear();
  held_.restore = false;
}

void Picture::endHeld() {
  if (held_.painter->isActive()) held_.painter->end();
  delete held_.painter;
  held_.painter = nullptr;
  held_.bits = nullptr;
  const QRect r = held_.changed.rect();
  held_.changed = Area();
  if (!r.isEmpty()) changed(r);
}

Picture::Scope::Scope(Picture& p) : picture_(p) {
  if (picture_.held_.painter) return;
  owner_ = true;
  picture_.beginHeld();
}

Picture::Scope::~Scope() {
  if (owner_) picture_.endHeld();
}

Picture::Picture(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
  image_.fill(back_);
}

void Picture::resize(int width, int height) {
  // Charts place their panels on every pass; a panel that keeps its size keeps its image.
  if (width == image_.width() && height == image_.height() && !image_.isNull()) return;
  // The held painter must not be active on the image it is about to lose: it is ended
  // here and begun again on the new image.
  const bool held = held_.painter != nullptr;
  if (held && held_.painter->isActive()) held_.painter->end();
  held_.bits = nullptr;
  QImage next(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
  next.fill(back_);
  if (!image_.isNull() && !next.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
  if (held && !image_.isNull()) beginOn();
  changed(image_.rect());
}

void Picture::clear() {
  image_.fill(back_);
  currentX = currentY = 0;
  if (onCover) onCover(image_.rect());
  changed(image_.rect());
}

void Picture::fillBox(int x1, int y1, int x2, int y2, const QColor& color) {
  QRect r = normalized(x1, y1, x2, y2);
  if (onCover && color.alpha() == 255) onCover(r);
  markArea(r);
  // A small opaque box is written straight into the image: a chart fills a body per bar,
  // and the painter's set-up per box costs more than its pixels. A large one goes through
  // the painter, whose fill uses the widest stores the processor has.
  const QRect on = r.intersected(image_.rect());
  QRgb* bits = color.alpha() == 255 && on.width() * on.height() <= 4096 ? writable() : nullptr;
  if (bits) {
    const qsizetype stride = image_.bytesPerLine() / 4;
    const QRgb value = color.rgb() | 0xFF000000u;
    for (int y = on.top(); y <= on.bottom(); ++y) std::fill_n(bits + stride * y + on.left(), on.width(), value);
  } else {
    Paint p(*this);
    p->fillRect(r, color);
  }
  changed(r);
}

bool Picture::straightLine(int x1, int y1, int x2, int y2, const QColor& color, int step) {
  if (x1 != x2 && y1 != y2) return false;
  if (image_.isNull()) return true;
  QRgb* bits = writable();
  if (!bits) return false;
  const QRgb value = color.rgb() | 0xFF000000u;
  const int w = image_.width(), h = image_.height();
  const qsizetype stride = image_.bytesPerLine() / 4;
  auto at = [&](int x, int y) -> QRgb& { return bits[stride * y + x]; };
  // Pixels d = 0, step, 2 step ... from the first point, and the last point itself.
  const bool across = y1 == y2;
  const int from = across ? x1 : y1, to = across ? x2 : y2;
  const int dir = to >= from ? 1 : -1;
  const int length = (to - from) * dir;
  const int fixed = across ? y1 : x1;
  if (fixed < 0 || fixed >= (across ? h : w)) return true;
  const int limit = across ? w : h;
  // A dotted line cut by the picture's edge takes its pattern from where the painter cuts
  // it, which the general line writer follows.
  if (step > 1 && (std::min(from, to) < 0 || std::max(from, to) >= limit)) return false;
  auto put = [&](int d) {
    const int v = from + d * dir;
    if (v < 0 || v >= limit) return;
    if (across) at(v, fixed) = value; else at(fixed, v) = value;
  };
  if (step == 1 && across) {
    const int a = std::max(0, std::min(x1, x2)), b = std::min(w - 1, std::max(x1, x2));
    if (a <= b) std::fill(&at(a, y1), &at(a, y1) + (b - a + 1), value);
    return true;
  }
  for (int d = 0; d <= length; d += step) put(d);
  put(length);
  return true;
}

void Picture::drawBox(int x1, int y1, int x2, int y2, const QColor& color) {
  QRect r = normalized(x1, y1, x2, y2);
  mark({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()});
  // The four edges written straight into the image: a chart draws thousands of boxes a
  // pass, and the painter's set-up per box costs more than its pixels.
  if (straightLine(r.left(), r.top(), r.right(), r.top(), color)) {
    straightLine(r.left(), r.bottom(), r.right(), r.bottom(), color);
    straightLine(r.left(), r.top(), r.left(), r.bottom(), color);
    straightLine(r.right(), r.top(), r.right(), r.bottom(), color);
    changed(r);
    return;
  }
  Paint p(*this);
  p.pen(color, PenStyle::Solid);
  p->drawRect(r.adjusted(0, 0, -1, -1));
  changed(r);
}

void Picture::drawLine(int x1, int y1, int x2, int y2, const QColor& color) {
  mark({QPoint(x1, y1), QPoint(x2, y2)});
  if (straightLine(x1, y1, x2, y2, color)) {
    changed(normalized(x1, y1, x2, y2));
    return;
  }
  const QPoint ends[] = {{x1, y1}, {x2, y2}};
  if (!directLines(ends, 2, color, PenStyle::Solid)) {
    Paint p(*this);
    p.pen(color, PenStyle::Solid);
    p->drawLine(x1, y1, x2, y2);
  }
  changed(normalized(x1, y1, x2, y2));
}

void Picture::drawLine(int x1, int y1, int x2, int y2, const QColor& color, PenStyle style) {
  if (style == PenStyle::Solid) {
    drawLine(x1, y1, x2, y2, color);
    return;
  }
  mark({QPoint(x1, y1), QPoint(x2, y2)});
  if (style == PenStyle::Dot && straightLine(x1, y1, x2, y2, color, 2)) {
    changed(normalized(x1, y1, x2, y2));
    return;
  }
  const QPoint ends[] = {{x1, y1}, {x2, y2}};
  if (directLines(ends, 2, color, style)) {
    // The last point may fall in a gap of the pattern; like a solid line, the line ends on it.
    setPixel(x2, y2, color);
    changed(normalized(x1, y1, x2, y2));
    return;
  }
  Paint p(*this);
  p.pen(color, style);
  p->drawLine(x1, y1, x2, y2);
  endPoint(p, x2, y2, color);
  changed(normalized(x1, y1, x2, y2));
}

void Picture::drawPolyline(const QPoint* points, int count, const QColor& color, PenStyle style) {
  if (points == nullptr || count < 2) return;
  if (onMark) onMark(points, count, false);
  if (directLines(points, count, color, style)) {
    if (style != PenStyle::Solid) setPixel(points[count - 1].x(), points[count - 1].y(), color);
  } else {
    Paint p(*this);
    p.pen(color, style);
    p->drawPolyline(points, count);
    if (style != PenStyle::Solid) endPoint(p, points[count - 1].x(), points[count - 1].y(), color);
  }
  int left = points[0].x(), right = left, top = points[0].y(), bottom = top;
  for (int i = 1; i < count; ++i) {
    left = std::min(left, points[i].x());
    right = std::max(right, points[i].x());
    top = std::min(top, points[i].y());
    bottom = std::max(bottom, points[i].y());
  }
  changed(QRect(QPoint(left, top), QPoint(right, bottom)));
}

bool Picture::directLines(const QPoint* points, int count, const QColor& color, PenStyle style) {
  // A line of no length is a point to the painter, and a colour seen through blends: those
  // go through the painter, as does an image that is not ours to write into.
  if (count < 2 || count > 0xFFFF || (count == 2 && points[0] == points[1]) || color.alpha() != 255) return false;
  QRgb* bits = writable();
  if (!bits) return false;
  LineRaster raster(bits, image_.bytesPerLine() / 4, image_.width(), image_.height(), color.rgb(), dashOf(style));
  if (!raster.fits()) return false;
  if (count == 2)
    raster.line(points[0], points[1]);
  else
    raster.polyline(points, count);
  return true;
}

void Picture::endPoint(Paint& p, int x, int y, const QColor& color) {
  if (!image_.valid(x, y)) return;
  // Written straight into the bits (the painter draws unbuffered, so the two agree) rather
  // than through a solid pen the next pattern line would have to undo. A shared image would
  // be copied by the write, leaving the painter on the old copy, and a colour seen through
  // blends: then the painter draws it.
  QRgb* bits = color.alpha() == 255 ? writable() : nullptr;
  if (!bits) {
    p.pen(color, PenStyle::Solid);
    p->drawPoint(x, y);
    return;
  }
  bits[image_.bytesPerLine() / 4 * y + x] = color.rgb();
}

void Picture::setPixel(int x, int y, const QColor& color) {
  if (!image_.valid(x, y)) return;
  mark({QPoint(x, y)});
  // Written straight into the bits: the held painter draws unbuffered, so the two agree.
  if (QRgb* bits = writable())
    bits[image_.bytesPerLine() / 4 * y + x] = color.rgb();
  else
    image_.setPixel(x, y, color.rgb());
  changed(QRect(x, y, 1, 1));
}

void Picture::drawCircle(int cx, int cy, int radius, const QColor& color, bool filled) {
  if (radius < 0) return;
  if (radius == 0) {
    setPixel(cx, cy, color);
    return;
  }
  markArea(QRect(cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1));
  Paint p(*this);
  p.pen(color, PenStyle::Solid);
  if (filled) {
    p.changesState();
    p->setBrush(color);
  }
  p->drawEllipse(QRect(cx - radius, cy - radius, 2 * radius, 2 * radius));
  changed(QRect(cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1));
}

void Picture::drawArc(int cx, int cy, int radius, double startDegrees, double spanDegrees, const QColor& color) {
  if (radius <= 0) return;
  markArea(QRect(cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1));
  Paint p(*this);
  p.pen(color, PenStyle::Solid);
  // QPainter counts arcs in sixteenths of a degree.
  p->drawArc(QRect(cx - radius, cy - radius, 2 * radius, 2 * radius), qRound(startDegrees * 16),
             qRound(spanDegrees * 16));
  changed(QRect(cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1));
}

int Picture::textWidth(std::string_view cp932) const {
  if (!fontKey_.empty()) return TextOf(fontKey_, font_, cp932).width;
  return TextOf(font_.key().toStdString(), font_, cp932).width;
}

int Picture::textHeight() const {
  if (!fontKey_.empty()) return FontMetricsOf(fontKey_, font_).height;
  return FontMetricsOf(font_.key().toStdString(), font_).height;
}

namespace {

FigureFault figureFault = FigureFault::None;

}  // namespace

void SetFigureFault(FigureFault fault) { figureFault = fault; }
bool FigureFaultPlanted() { return figureFault != FigureFault::None; }

std::string FigureAsDrawn(std::string_view cp932) {
  std::string s(cp932);
  if (figureFault == FigureFault::None || s.find_first_of("0123456789") == std::string::npos) return s;
  if (figureFault == FigureFault::DropSign) {
    for (char& c : s)
      if (c == '-' || c == '+') c = ' ';
    return s;
  }
  if (figureFault == FigureFault::JoinFigures) {
    // Blanks after a digit and before the next digit or sign go.
    std::string joined;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == ' ' && !joined.empty() && std::isdigit(static_cast<unsigned char>(joined.back()))) {
        const std::size_t next = s.find_first_not_of(' ', i);
        if (next != std::string::npos && (std::isdigit(static_cast<unsigned char>(s[next])) || s[next] == '+' || s[next] == '-')) {
          i = next - 1;
          continue;
        }
      }
      joined += s[i];
    }
    return joined;
  }
  const std::size_t last = s.find_last_not_of(' ');
  // A double-byte character's two bytes go together.
  std::size_t at = 0, lead = 0;
  while (at <= last) {
    lead = at;
    at += isCp932Lead(static_cast<unsigned char>(s[at])) && at + 1 < s.size() ? 2 : 1;
  }
  for (std::size_t k = lead; k < at; ++k) s[k] = ' ';
  return s;
}

void Picture::drawText(std::string_view cp932) {
  if (figureFault == FigureFault::None) return draw(cp932, true);
  const std::string shown = FigureAsDrawn(cp932);
  draw(shown, true);
}

void Picture::draw(std::string_view cp932, bool report) {
  if (fontKey_.empty()) fontKey_ = font_.key().toStdString();
  const TextEntry& t = TextOf(fontKey_, font_, cp932);
  const FontEntry& f = FontMetricsOf(fontKey_, font_);
  const QRect r(currentX, currentY, t.width, f.height);
  {
    Paint p(*this);
    p.font(font_, fontKey_);
    p.pen(fore_, PenStyle::Solid);
    // A static text's position is the top of its line, the baseline one ascent below.
    p->drawStaticText(QPoint(currentX, currentY), t.text);
  }
  currentX += r.width();
  changed(r);
  if (report && onText) {
    // What reads: the text without the blanks that pad it, at the place it shows.
    const std::size_t first = cp932.find_first_not_of(' ');
    if (first == std::string_view::npos) return;
    const std::size_t last = cp932.find_last_not_of(' ');
    const std::string_view body = cp932.substr(first, last - first + 1);
    const int lead = first > 0 ? TextOf(fontKey_, font_, cp932.substr(0, first)).width : 0;
    onText(QRect(r.left() + lead, r.top(), TextOf(fontKey_, font_, body).width, r.height()), body);
  }
}

int Picture::pitchedWidth(std::string_view cp932, int pitch) const {
  const std::string key = fontKey_.empty() ? font_.key().toStdString() : fontKey_;
  int right = 0;
  for (std::size_t i = 0; i < cp932.size(); ++i)
    if (cp932[i] != ' ')
      right = std::max(right, pitch * static_cast<int>(i) + TextOf(key, font_, cp932.substr(i, 1)).width);
  return right;
}

void Picture::drawPitched(int left, int top, std::string_view cp932, int pitch) {
  // A readout draws dozens of these per cursor move: the text is copied only to plant a
  // test's fault in it, and its box measured only for a reader.
  std::string planted;
  if (figureFault != FigureFault::None) planted = FigureAsDrawn(cp932);
  const std::string_view shown = figureFault != FigureFault::None ? std::string_view(planted) : cp932;
  const int height = onText ? textHeight() : 0;
  QRect box;
  std::size_t first = shown.size();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int x = left + pitch * static_cast<int>(i);
    if (x < 0) continue;
    first = std::min(first, i);
    currentX = x;
    currentY = top;
    draw(shown.substr(i, 1), false);
    if (onText && shown[i] != ' ') box |= QRect(x, top, currentX - x, height);
  }
  if (!onText || box.isNull()) return;
  // From the first byte drawn (its leading blanks with it, one pitch each) to the end of the
  // last glyph: a reader tells where the text began as well as where its glyphs stand.
  const std::size_t last = shown.find_last_not_of(' ');
  const int from = left + pitch * static_cast<int>(first);
  onText(QRect(QPoint(from, top), QPoint(box.right(), box.bottom())), shown.substr(first, last - first + 1));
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
  Paint p(*this);
  p.changesState();
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->drawImage(src.topLeft() + QPoint(dx, dy), part);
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
