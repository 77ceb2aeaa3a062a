#include "Picture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace zano;

namespace {
constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kCyan = 0xFF00FFFF;

// A 2x1 glyph: left pixel black (ink), right pixel white (paper).
QImage glyph() {
  QImage g(2, 1, QImage::Format_RGB32);
  g.setPixel(0, 0, kBlack);
  g.setPixel(1, 0, kWhite);
  return g;
}
}  // namespace

TEST(Picture, AndAndInvertedOrGlyphCopies) {
  Picture p(4, 1);
  p.fillBox(0, 0, 3, 0, QColor(kRed));
  // AND: ink prints black, paper leaves the surface.
  p.copyGlyph(glyph(), QRect(0, 0, 2, 1), QPoint(0, 0), GlyphMode::And);
  EXPECT_EQ(p.pixel(0, 0), kBlack);
  EXPECT_EQ(p.pixel(1, 0), kRed);
  // Inverted OR: ink turns white, paper leaves the surface.
  p.copyGlyph(glyph(), QRect(0, 0, 2, 1), QPoint(2, 0), GlyphMode::InvertedOr);
  EXPECT_EQ(p.pixel(2, 0), kWhite);
  EXPECT_EQ(p.pixel(3, 0), kRed);
  // Copy replaces; a copy hanging over the edge is clipped.
  p.copyGlyph(glyph(), QRect(0, 0, 2, 1), QPoint(3, 0), GlyphMode::Copy);
  EXPECT_EQ(p.pixel(3, 0), kBlack);
}

TEST(Picture, BoxesIncludeBothCornersAndScrollMovesABlock) {
  Picture p(5, 5);
  p.setBackColor(QColor(kWhite));
  p.clear();
  p.fillBox(3, 3, 1, 1, QColor(kCyan));  // corners in any order
  EXPECT_EQ(p.pixel(1, 1), kCyan);
  EXPECT_EQ(p.pixel(3, 3), kCyan);
  EXPECT_EQ(p.pixel(4, 4), kWhite);
  EXPECT_EQ(p.pixel(0, 0), kWhite);

  p.fillBox(2, 4, 2, 4, QColor(kRed));
  p.scroll(QRect(0, 0, 5, 5), 0, -1);  // up by one row
  EXPECT_EQ(p.pixel(1, 0), kCyan);
  EXPECT_EQ(p.pixel(1, 2), kCyan);
  EXPECT_EQ(p.pixel(1, 3), kWhite);
  EXPECT_EQ(p.pixel(2, 3), kRed);
  EXPECT_EQ(p.pixel(2, 4), kRed);  // the strip left behind keeps its old pixels
}

TEST(Picture, TextIsTransparentAndMovesThePosition) {
  Picture p(80, 20);
  p.setBackColor(QColor(kWhite));
  p.clear();
  p.setForeColor(QColor(kBlack));
  p.currentX = 2;
  p.drawText("\x95\x5C" "A");  // 表A
  EXPECT_GT(p.currentX, 2);
  int ink = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x)
      if (qGray(p.pixel(x, y)) < 128) ++ink;
  EXPECT_GT(ink, 10);
  EXPECT_EQ(p.pixel(79, 19), kWhite);  // nothing painted behind the text
}

namespace {
// The x of every pixel of row y that is not white.
std::vector<int> inkInRow(const Picture& p, int y) {
  std::vector<int> xs;
  for (int x = 0; x < p.width(); ++x)
    if (p.pixel(x, y) != kWhite) xs.push_back(x);
  return xs;
}

Picture blank(int w, int h) {
  Picture p(w, h);
  p.setBackColor(QColor(kWhite));
  p.clear();
  return p;
}
}  // namespace

TEST(Picture, PenPatterns) {
  struct Case {
    PenStyle style;
    int x2;
    std::vector<int> ink;  // of a line from x 1 to x2 on row 0
  } cases[] = {
      {PenStyle::Solid, 17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {PenStyle::Dot, 17, {1, 3, 5, 7, 9, 11, 13, 15, 17}},
      // dash 6, gap 3, dot, gap 3, dash again
      {PenStyle::DashDot, 17, {1, 2, 3, 4, 5, 6, 10, 14, 15, 16, 17}},
      // a last point in a gap is drawn all the same
      {PenStyle::Dot, 6, {1, 3, 5, 6}},
      {PenStyle::DashDot, 8, {1, 2, 3, 4, 5, 6, 8}},
  };
  for (const Case& c : cases) {
    Picture p = blank(20, 1);
    p.drawLine(1, 0, c.x2, 0, QColor(kRed), c.style);
    EXPECT_EQ(inkInRow(p, 0), c.ink) << static_cast<int>(c.style) << " to " << c.x2;
  }
  // Vertical and reversed lines follow the same pattern from their first point.
  Picture p = blank(1, 10);
  p.drawLine(0, 8, 0, 0, QColor(kRed), PenStyle::Dot);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(p.pixel(0, y), y % 2 == 0 && y <= 8 ? kRed : kWhite) << y;
}

TEST(Picture, PolylineJoinsAllPointsAndDrawsBothEnds) {
  const QPoint pts[] = {{1, 1}, {8, 1}, {8, 9}, {2, 9}};
  for (PenStyle style : {PenStyle::Solid, PenStyle::Dot, PenStyle::DashDot}) {
    Picture p = blank(12, 12);
    p.drawPolyline(pts, 4, QColor(kCyan), style);
    EXPECT_EQ(p.pixel(1, 1), kCyan) << static_cast<int>(style);
    EXPECT_EQ(p.pixel(2, 9), kCyan) << static_cast<int>(style);
    EXPECT_EQ(p.pixel(1, 9), kWhite);  // nothing past the last point
    EXPECT_EQ(p.pixel(2, 2), kWhite);
  }
  Picture p = blank(12, 12);
  p.drawPolyline(pts, 4, QColor(kCyan));
  for (const QPoint& q : pts) EXPECT_EQ(p.pixel(q.x(), q.y()), kCyan) << q.x() << "," << q.y();
  EXPECT_EQ(p.pixel(5, 1), kCyan);
  EXPECT_EQ(p.pixel(8, 5), kCyan);
  // The dot pattern runs on through the corners: 16 pixels from (1, 1) to (8, 9) and on.
  Picture d = blank(12, 12);
  d.drawPolyline(pts, 3, QColor(kCyan), PenStyle::Dot);
  EXPECT_EQ(d.pixel(7, 1), kCyan);
  EXPECT_EQ(d.pixel(8, 1), kWhite);
  EXPECT_EQ(d.pixel(8, 2), kCyan);
  p.drawPolyline(pts, 1, QColor(kRed));  // one point is no line
  EXPECT_EQ(p.pixel(1, 1), kCyan);
}

TEST(Picture, CirclesLieOnTheirRadius) {
  Picture p = blank(20, 20);
  p.drawCircle(5, 5, 3, QColor(kRed));
  p.drawCircle(14, 14, 4, QColor(kCyan), true);
  p.drawCircle(14, 3, 0, QColor(kRed));
  for (const QPoint& q : {QPoint(2, 5), QPoint(8, 5), QPoint(5, 2), QPoint(5, 8)}) EXPECT_EQ(p.pixel(q.x(), q.y()), kRed);
  // Every pixel of the outline lies within half a pixel or so of the radius.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x)
      if (p.pixel(x, y) == kRed) {
        const double d = std::hypot(x - 5, y - 5);
        EXPECT_NEAR(d, 3.0, 0.75) << x << "," << y;
      }
  EXPECT_EQ(p.pixel(5, 5), kWhite);
  EXPECT_EQ(p.pixel(14, 14), kCyan);  // filled
  EXPECT_EQ(p.pixel(18, 14), kCyan);
  EXPECT_EQ(p.pixel(19, 14), kWhite);
  EXPECT_EQ(p.pixel(14, 3), kRed);  // radius 0: the centre
}

TEST(Picture, ArcRunsCounterClockwiseFromThreeOClock) {
  Picture p = blank(20, 20);
  p.drawArc(10, 10, 6, 0, 90, QColor(kRed));  // the upper right quarter
  EXPECT_EQ(p.pixel(16, 10), kRed);
  EXPECT_EQ(p.pixel(10, 4), kRed);
  EXPECT_EQ(p.pixel(4, 10), kWhite);
  EXPECT_EQ(p.pixel(10, 16), kWhite);
}

TEST(Picture, SetPixelOutsideTheSurfaceIsIgnored) {
  Picture p = blank(3, 3);
  int calls = 0;
  p.onChanged = [&](const QRect&) { ++calls; };
  for (const QPoint& q : {QPoint(-1, 0), QPoint(0, -1), QPoint(3, 0), QPoint(0, 3), QPoint(-100000, 100000)})
    p.setPixel(q.x(), q.y(), QColor(kRed));
  EXPECT_EQ(calls, 0);
  p.setPixel(2, 2, QColor(kRed));
  EXPECT_EQ(p.pixel(2, 2), kRed);
  EXPECT_EQ(calls, 1);
  // Lines and circles running off the surface are clipped.
  p.drawLine(-5, 1, 10, 1, QColor(kCyan), PenStyle::Dot);
  p.drawCircle(0, 0, 50, QColor(kCyan));
}

namespace {
// One drawing pass over every kind of call.
void drawPass(Picture& p) {
  p.fillBox(1, 1, 6, 4, QColor(kCyan));
  p.drawBox(0, 0, 29, 19, QColor(kBlack));
  p.drawLine(2, 10, 27, 15, QColor(kRed), PenStyle::Dot);
  p.drawLine(2, 12, 27, 12, QColor(kBlack), PenStyle::DashDot);
  const QPoint pts[] = {{3, 17}, {10, 6}, {20, 16}, {26, 3}};
  p.drawPolyline(pts, 4, QColor(kBlack));
  p.drawCircle(22, 6, 2, QColor(kRed));
  p.drawCircle(15, 4, 2, QColor(kRed), true);
  p.drawArc(8, 8, 3, 45, 180, QColor(kBlack));
  p.setPixel(28, 18, QColor(kRed));
  p.copyGlyph(glyph(), QRect(0, 0, 2, 1), QPoint(25, 17), GlyphMode::And);
  p.scroll(QRect(0, 0, 30, 20), 1, 0);
  p.currentX = 12;
  p.currentY = 2;
  p.drawText("A");
  p.drawLine(4, 18, 4, 18, QColor(kBlack));
  // A pen drawn with on either side of a resize, and circles after a filled one: a scope's
  // painter must not keep a pen or brush the call does not ask for.
  p.drawLine(2, 14, 26, 19, QColor(kRed), PenStyle::Dot);
  p.resize(31, 21);
  p.drawLine(3, 14, 27, 19, QColor(kRed), PenStyle::Dot);
  p.drawCircle(5, 15, 2, QColor(kCyan), true);
  p.drawCircle(12, 14, 3, QColor(kCyan));
  p.drawLine(4, 2, 9, 19, QColor(kCyan), PenStyle::DashDot);
}
}  // namespace

TEST(Picture, ScopeDrawsTheSamePixelsAndReportsOnce) {
  Picture plain = blank(30, 20);
  std::vector<QRect> plainAreas;
  plain.onChanged = [&](const QRect& r) { plainAreas.push_back(r); };
  drawPass(plain);
  ASSERT_GT(plainAreas.size(), 1u);

  Picture scoped = blank(30, 20);
  std::vector<QRect> areas;
  scoped.onChanged = [&](const QRect& r) { areas.push_back(r); };
  {
    Picture::Scope scope(scoped);
    Picture::Scope inner(scoped);  // a nested scope leaves the report to the outer one
    drawPass(scoped);
    EXPECT_TRUE(areas.empty());
  }
  EXPECT_EQ(scoped.image(), plain.image());
  QRect all;
  for (const QRect& r : plainAreas) all = all.united(r);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0], all);

  // A scope that draws nothing reports nothing.
  { Picture::Scope scope(scoped); }
  EXPECT_EQ(areas.size(), 1u);
}

TEST(Picture, ResizeInsideAScopeKeepsDrawing) {
  Picture p = blank(4, 4);
  QRect reported;
  p.onChanged = [&](const QRect& r) { reported = r; };
  {
    Picture::Scope scope(p);
    p.setPixel(1, 1, QColor(kRed));
    p.resize(10, 6);
    p.drawLine(0, 5, 9, 5, QColor(kCyan));
  }
  EXPECT_EQ(p.pixel(1, 1), kRed);
  EXPECT_EQ(p.pixel(9, 5), kCyan);
  EXPECT_EQ(p.pixel(8, 1), kWhite);
  EXPECT_EQ(reported, QRect(0, 0, 10, 6));
}

namespace {
// The painter's own drawing of the same lines, the pixels the picture must match.
QImage painterLines(int w, int h, const std::vector<std::vector<QPoint>>& lines, const std::vector<PenStyle>& styles,
                    const std::vector<QRgb>& colors) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kWhite);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    QPen pen(QColor(colors[i]), 1);
    if (styles[i] == PenStyle::Dot) pen.setDashPattern({1, 1});
    if (styles[i] == PenStyle::DashDot) pen.setDashPattern({6, 3, 1, 3});
    p.setPen(pen);
    const auto& l = lines[i];
    if (l.size() == 2)
      p.drawLine(l[0], l[1]);
    else
      p.drawPolyline(l.data(), static_cast<int>(l.size()));
    if (styles[i] != PenStyle::Solid) {
      p.setPen(QPen(QColor(colors[i]), 1));
      p.drawPoint(l.back());
    }
  }
  return image;
}
}  // namespace

// Lines written straight into the picture come out pixel for pixel as the painter draws
// them: chart-like runs of 1..12-pixel steps, steep and shallow slopes, turns straight back,
// repeated points, points on every edge and off the picture, closed outlines, lone lines and
// every pattern,
// drawn over one another so that order matters too; on a small picture and on one as wide
// as a chart.
TEST(Picture, LinesMatchThePainterPixelForPixel) {
  std::mt19937 random(20261215);
  struct Size {
    int w, h, rounds;
  } sizes[] = {{97, 61, 3000}, {1901, 257, 100}};
  for (const Size& size : sizes) {
    const int w = size.w, h = size.h;
    for (int round = 0; round < size.rounds; ++round) {
      std::vector<std::vector<QPoint>> lines;
      std::vector<PenStyle> styles;
      std::vector<QRgb> colors;
      const int count = 1 + static_cast<int>(random() % 6);
      for (int k = 0; k < count; ++k) {
        std::vector<QPoint> l;
        const int kind = static_cast<int>(random() % 6);
        const int n = kind == 0 ? 2 : 3 + static_cast<int>(random() % 60);
        const int stepX = 1 + static_cast<int>(random() % 12);
        int x = static_cast<int>(random() % w), y = static_cast<int>(random() % h);
        for (int i = 0; i < n && kind != 5; ++i) {
          l.emplace_back(x, y);
          if (kind == 1) {
            // A chart's run: left to right, a bar at a time, any height.
            x = std::min(w - 1, x + stepX);
            y = static_cast<int>(random() % h);
          } else if (kind == 2) {
            // Small moves, repeats and turns back, held at the edges.
            x = std::clamp(x + static_cast<int>(random() % 7) - 3, 0, w - 1);
            y = std::clamp(y + static_cast<int>(random() % 7) - 3, 0, h - 1);
          } else if (kind == 3) {
            x = static_cast<int>(random() % w);
            y = static_cast<int>(random() % h);
          } else {
            // Off the picture, near it and far (a value beyond the scale, the bar before
            // the first shown), and back.
            const int far = random() % 4 == 0 ? 30000 : w / 2;
            x = static_cast<int>(random() % (w + 2 * far)) - far;
            y = static_cast<int>(random() % (h + 2 * far)) - far;
          }
        }
        if (kind == 5) {
          // Straight across or down, one end or both off the picture (a scale line of a
          // panel scrolled past the edge), either way round.
          const bool across = random() % 2 == 0;
          const int limit = across ? w : h, far = random() % 4 == 0 ? 30000 : 40;
          int a = static_cast<int>(random() % (limit + 2 * far)) - far;
          int b = static_cast<int>(random() % (limit + 2 * far)) - far;
          if (a >= 0 && a < limit && b >= 0 && b < limit) a = random() % 2 ? -1 - a % far : limit + a % far;
          if (random() % 2) std::swap(a, b);
          l = across ? std::vector<QPoint>{{a, y}, {b, y}} : std::vector<QPoint>{{x, a}, {x, b}};
        }
        if (l.size() == 2 && l.front() == l.back()) l.back() = QPoint(l.back().x() == 0 ? 1 : 0, l.back().y());
        if (l.size() > 2 && random() % 5 == 0) l.back() = l.front();  // closed, as a pentagon
        lines.push_back(std::move(l));
        styles.push_back(static_cast<PenStyle>(random() % 3));
        colors.push_back(0xFF000000u | (random() & 0xFFFFFFu));
      }
      Picture p = blank(w, h);
      {
        Picture::Scope scope(p);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const auto& l = lines[i];
          if (l.size() == 2)
            p.drawLine(l[0].x(), l[0].y(), l[1].x(), l[1].y(), QColor(colors[i]), styles[i]);
          else
            p.drawPolyline(l.data(), static_cast<int>(l.size()), QColor(colors[i]), styles[i]);
        }
      }
      const QImage want = painterLines(w, h, lines, styles, colors);
      if (p.image() == want) continue;
      int differ = 0;
      QPoint at;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (p.pixel(x, y) != want.pixel(x, y) && differ++ == 0) at = QPoint(x, y);
      std::string drawn;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        drawn += "\n  style " + std::to_string(static_cast<int>(styles[i])) + ":";
        for (const QPoint& q : lines[i]) drawn += " " + std::to_string(q.x()) + "," + std::to_string(q.y());
      }
      FAIL() << w << "x" << h << " round " << round << ": " << differ << " pixels differ, the first at " << at.x()
             << "," << at.y() << drawn;
    }
  }
}

// Pixels written straight into the picture while a pass holds its painter must not reach
// a copy of the image taken meanwhile (a window's snapshot, a print).
TEST(Picture, ACopyTakenDuringAPassKeepsItsPixels) {
  Picture p = blank(30, 20);
  QImage before, during;
  {
    Picture::Scope scope(p);
    before = p.image();
    p.setPixel(1, 1, QColor(kRed));
    during = p.image();
    const QPoint pts[] = {{0, 19}, {10, 3}, {29, 12}};
    p.drawPolyline(pts, 3, QColor(kCyan), PenStyle::Dot);
    p.drawLine(0, 5, 29, 5, QColor(kBlack));
    p.drawLine(3, 0, 20, 19, QColor(kBlack), PenStyle::DashDot);
  }
  EXPECT_EQ(before, blank(30, 20).image());
  EXPECT_EQ(during.pixel(1, 1), kRed);
  EXPECT_EQ(during.pixel(10, 5), kWhite);
  EXPECT_EQ(p.pixel(10, 5), kBlack);
  EXPECT_EQ(p.pixel(0, 19), kCyan);
}

// A filled box covers what the painter's fill covers, small (written straight into the
// picture) or large: both corners, either order, clipped where it runs off the picture.
TEST(Picture, BoxesFillAsThePainterFills) {
  const QRect boxes[] = {{3, 4, 10, 6},  {0, 0, 1, 1},    {25, 15, 20, 20}, {-5, -5, 12, 9},
                         {-9, 2, 4, 3},  {8, -30, 3, 90}, {40, 2, 5, 5},    {2, 2, 26, 16},
                         {10, 30, 70, 50}, {-1, 0, 99, 100}};
  Picture p = blank(100, 90);
  QImage want = p.image().copy();
  QPainter painter(&want);
  QRgb colour = 0xFF102030;
  for (const QRect& b : boxes) {
    // Corners given right to left and bottom to top: the box is the same.
    p.fillBox(b.right(), b.bottom(), b.left(), b.top(), QColor(colour));
    painter.fillRect(b, QColor(colour));
    colour += 0x00203010;
  }
  painter.end();
  EXPECT_EQ(p.image(), want);
}
