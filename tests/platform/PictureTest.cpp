#include "Picture.h"

#include <gtest/gtest.h>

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
