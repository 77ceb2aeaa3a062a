#include "Cp932.h"
#include "TestSupport.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "settings/ProcZANO.h"
#include "text/ByteStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;
using zano::test::ScopedCurrentDir;
using zano::test::TempDir;
using zano::test::writeFile;

namespace {

constexpr QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF,
               kCyan = 0xFF00FFFF, kGreen = 0xFF00FF00, kGrey = 0xFF808080;

const std::string kMenuCap = "\xF0\x40";
std::string cap(int code) { return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}; }

// A glyph bitmap whose tiles tell where a copy came from: tile 0 (the menu mark) and
// tile 93 all ink, tile 94 ink in its top half only, every other tile blank.
QImage markedBitmap() {
  QImage b(160, 208, QImage::Format_RGB32);
  b.fill(kWhite);
  auto inkTile = [&](int n, int rows) {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < 16; ++x) b.setPixel(16 * (n % 10) + x, 16 * (n / 10) + y, kBlack);
  };
  inkTile(0, 16);
  inkTile(93, 16);
  inkTile(94, 8);
  return b;
}

class CellScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScreen();
    Palette32Build();
    Screen().YltFont = markedBitmap();
    picture.setBackColor(QColor(kWhite));
    picture.setFont(CellFont());
    picture.fillBox(0, 0, picture.width() - 1, picture.height() - 1, QColor(kRed));
  }
  void TearDown() override { ResetScreen(); }

  // Centre of cell (row, col).
  QRgb at(int row, int col) const { return picture.pixel((col - 1) * 7 + 3, (row - 1) * 14 + 6); }
  // Top left pixel of the cell: box colour, clear of the font's ink.
  QRgb corner(int row, int col) const { return picture.pixel((col - 1) * 7, (row - 1) * 14); }
  // True when some pixel of the cell has the colour.
  bool cellHas(int row, int col, QRgb colour) const {
    for (int y = (row - 1) * 14; y < row * 14; ++y)
      for (int x = (col - 1) * 7; x < col * 7; ++x)
        if (picture.pixel(x, y) == colour) return true;
    return false;
  }
  // True when some pixel of the cell is light: thin strokes of text are smoothed to greys.
  bool cellHasLight(int row, int col) const {
    for (int y = (row - 1) * 14; y < row * 14; ++y)
      for (int x = (col - 1) * 7; x < col * 7; ++x)
        if (qGray(picture.pixel(x, y)) > 160) return true;
    return false;
  }

  Picture picture{40 * 7, 6 * 14};
  CellScreen screen{picture};
};

// ---- Palettes and key tables ----------------------------------------------------------------

TEST_F(CellScreenTest, PalettesAndForeColour) {
  const struct { int index; QRgb rgb; } p32[] = {
      {0, kBlack}, {1, kBlue}, {2, kRed}, {4, kGreen}, {5, kCyan}, {7, kWhite},
      {9, qRgb(0, 0, 192)}, {8, kBlack}, {22, qRgb(128, 128, 0)}, {23, qRgb(128, 128, 128)},
      {24, kBlack}, {28, qRgb(0, 160, 0)}, {30, qRgb(128, 128, 0)}, {31, qRgb(64, 64, 64)}};
  for (const auto& e : p32) EXPECT_EQ(Screen().Palette32[e.index].rgb(), e.rgb) << e.index;

  for (int index : {40, -1, 32}) {
    picture.setForeColor(QColor(kRed));
    SetForePalette(index, picture);
    EXPECT_EQ(picture.foreColor().rgb(), kBlack) << index;
  }
  SetForePalette(5, picture);
  EXPECT_EQ(picture.foreColor().rgb(), kCyan);

  Palette16Build();
  EXPECT_EQ(Screen().Palette16[1].rgb(), qRgb(176, 176, 240));  // 0xBBF: green B, red B, blue F
  EXPECT_EQ(Screen().Palette16[2].rgb(), qRgb(240, 0, 0));      // 0x0F0 is red
  EXPECT_EQ(Screen().Palette16[4].rgb(), qRgb(0, 240, 0));      // 0xF00 is green
  SetPaletteGRB(9, 0xFFF);
  EXPECT_EQ(Screen().Palette16[9].rgb(), qRgb(240, 240, 240));
  SetPaletteGRB(16, 0x000);  // out of the table: nothing happens
}

TEST(KeyCodes, TableAndWindowsKeyMap) {
  EXPECT_EQ(KeyCodes.F1, -4012);  // 0xF054
  EXPECT_EQ(KeyCodes.F20, SignedCode(0xF067));
  EXPECT_EQ(KeyCodes.Menu, -4032);
  EXPECT_EQ(KeyCodes.End, SignedCode(0xF071));
  EXPECT_EQ(KeyCodes.Key4E, SignedCode(0xF04E));
  const struct { int vk, code; } map[] = {
      {112, 0xF054}, {121, 0xF05D}, {126, 0xF062}, {127, 0}, {34, 0xF068}, {33, 0xF069},
      {45, 0xF06A},  {46, 0xF06B},  {38, 0xF06C},  {37, 0xF06D}, {39, 0xF06E}, {40, 0xF06F},
      {35, 0xF071},  {36, 0xF072},  {8, 0},        {9, 0},      {13, 0},      {27, 0},
      {65, 0}};
  for (const auto& m : map) EXPECT_EQ(KeyCodeMap[m.vk], m.code ? SignedCode(m.code) : 0) << m.vk;

  // A Qt key as the windows' key routines take it.
  const struct { int qt; bool keypad; int vk; } keys[] = {
      {Qt::Key_F1, false, 112}, {Qt::Key_F15, false, 126}, {Qt::Key_PageDown, false, 34},
      {Qt::Key_Down, false, 40},  {Qt::Key_Home, false, 36},   {Qt::Key_Delete, false, 46},
      {Qt::Key_Enter, false, 13}, {Qt::Key_Return, false, 13}, {Qt::Key_Escape, false, 27},
      {Qt::Key_A, false, 65},     {Qt::Key_7, false, 55},      {Qt::Key_7, true, 103},
      {Qt::Key_Control, false, 17}, {Qt::Key_Menu, false, 0}};
  for (const auto& k : keys) EXPECT_EQ(VirtualKey(k.qt, k.keypad), k.vk) << k.qt;
  EXPECT_EQ(KeyCodeMap[VirtualKey(Qt::Key_F5)], KeyCodes.F1 + 4);
}

// ---- Renderer -------------------------------------------------------------------------------

TEST_F(CellScreenTest, GlyphIndexAndWhereItIsCopiedFrom) {
  const struct { int code, index; } cases[] = {
      {0xF040, 0}, {0xF054, 20}, {0xF09D, 93}, {0xF0E1, 94}, {0xF0FB, 120},
      {SignedCode(0xF040), 0}, {0xF0FC, -1}, {0xF03F, -1}, {0x8140, -1}};
  for (const auto& c : cases) EXPECT_EQ(GlyphIndex(c.code), c.index) << std::hex << c.code;

  // 0xF09D is tile 93 (all ink); 0xF0E1, reduced by 67, is tile 94 (top half inked).
  picture.fillBox(0, 0, picture.width() - 1, picture.height() - 1, QColor(kWhite));
  DrawCellText(1, 3, 0, 0, cap(0xF09D), screen);
  DrawCellText(3, 3, 0, 0, cap(0xF0E1), screen);
  EXPECT_EQ(picture.pixel(14 + 2, 2), kBlack);
  EXPECT_EQ(picture.pixel(14 + 2, 13), kBlack);
  EXPECT_EQ(picture.pixel(14 + 2, 28 + 2), kBlack);
  EXPECT_EQ(picture.pixel(14 + 2, 28 + 12), kWhite);
  // The 16-pixel glyph starts one pixel left of its two cells and reaches one pixel past.
  EXPECT_EQ(picture.pixel(13, 2), kBlack);
  EXPECT_EQ(picture.pixel(14 + 14, 2), kBlack);
  EXPECT_EQ(picture.pixel(12, 2), kWhite);
  EXPECT_EQ(picture.pixel(14 + 15, 2), kWhite);
  // 0xF0FC is no glyph: nothing is copied for it.
  DrawCellText(5, 3, 0, 0, cap(0xF0FC), screen);
  EXPECT_NE(picture.pixel(14 + 1, 56 + 1), kBlack);
}

TEST_F(CellScreenTest, BoxRectanglesAndUnderlines) {
  // Two blanks at row 2, column 3: cells x 14 .. 27, y 14 .. 27.
  const QRgb red = kRed, back = kWhite;
  const struct {
    int mode, colour;
    std::vector<std::pair<QPoint, QRgb>> pixels;
  } cases[] = {
      {0, 5, {{{14, 14}, red}, {{27, 27}, red}}},
      {1, 0, {{{14, 14}, red}, {{27, 27}, red}}},  // colour 0: no box at all
      {1, 7, {{{14, 14}, back}, {{27, 27}, back}, {{13, 14}, red}, {{28, 27}, red}, {{14, 13}, red}}},
      {5, 5, {{{14, 14}, kCyan}, {{27, 27}, kCyan}, {{28, 20}, red}, {{20, 28}, red}}},
      {9, 7, {{{14, 14}, back}, {{27, 26}, back}, {{14, 27}, kGrey}, {{27, 27}, kGrey}, {{28, 27}, red}}},
      {9, 0, {{{14, 14}, red}, {{20, 27}, kGrey}}},  // the underline without a box
      {13, 5, {{{13, 14}, kCyan}, {{26, 26}, kCyan}, {{27, 26}, red}, {{14, 27}, kGrey}, {{27, 27}, kGrey}}},
      {29, 5, {{{14, 14}, kCyan}, {{27, 26}, kCyan}, {{27, 27}, red}}},
      {3, 5, {{{14, 14}, red}}},
  };
  for (const auto& c : cases) {
    SetUp();
    DrawCellText(2, 3, c.mode, c.colour, "  ", screen);
    for (const auto& [pt, rgb] : c.pixels)
      EXPECT_EQ(picture.pixel(pt.x(), pt.y()), rgb)
          << "mode " << c.mode << " colour " << c.colour << " at " << pt.x() << "," << pt.y();
  }
}

TEST_F(CellScreenTest, TextColourAndGlyphCombinationByModeAndColour) {
  // The text colour: a full-width filled square "■" shows it. The glyph: the all-ink
  // menu mark prints black (AND) or lights white (inverted OR).
  picture.setBackColor(QColor(kBlue));
  const struct { int mode, colour; QRgb text, glyphInk; } cases[] = {
      {0, 6, kBlack, kBlack},
      {1, 2, kRed, kWhite},    // colour not a multiple of 8: inverted OR
      {1, 8, kBlack, kBlack},  // a multiple of 8: AND (Palette32(8) is black)
      {1, -1, kBlack, kWhite},
      {5, 0, kWhite, kWhite},
      {5, 5, kBlack, kBlack},
      {5, 16, kWhite, kBlack},
      {9, 4, kGreen, kWhite},
      {13, 1, kWhite, kBlack},
      {13, 5, kBlack, kBlack},
      {29, 0, kWhite, kBlack},
      {29, 7, kBlack, kBlack},
  };
  for (const auto& c : cases) {
    SetUp();
    picture.setBackColor(QColor(kBlue));
    DrawCellText(2, 1, c.mode, c.colour, "\x81\xA1" + kMenuCap, screen);
    EXPECT_TRUE(cellHas(2, 1, c.text)) << "text, mode " << c.mode << " colour " << c.colour;
    EXPECT_EQ(at(2, 3), c.glyphInk) << "glyph, mode " << c.mode << " colour " << c.colour;
  }
}

TEST_F(CellScreenTest, NulEndsTheTextButNotItsBox) {
  screen.Put(1, 1, "XXXXXXXX");
  DrawCellText(1, 1, 5, 5, std::string("AB\0WW", 5), screen);
  EXPECT_EQ(at(1, 5), kCyan);  // the box covers all five bytes
  EXPECT_EQ(at(1, 6), kRed);
  EXPECT_FALSE(cellHas(1, 4, kBlack));  // nothing after the NUL is drawn
  EXPECT_TRUE(cellHas(1, 1, kBlack));
  EXPECT_EQ(screen.RowText(1).substr(0, 8), "AB   XXX");
  // The position moves past the text that was drawn.
  EXPECT_EQ(picture.currentX, 2 * 7);
  // Nothing at all for an empty text, not even the box.
  DrawCellText(3, 1, 5, 5, "", screen);
  EXPECT_EQ(at(3, 1), kRed);
}

// Bytes CP932 does not use draw as blanks, a cell a byte, so the text after them keeps
// its cells: the row looks as it would with blanks in their place.
TEST_F(CellScreenTest, InvalidBytesDrawAsBlanksAndKeepLaterTextOnItsCells) {
  const std::string cases[] = {"\x80", "\xA0", "\xFD", "\xFF", "\x85\x40", "\x81\x20", "\x01"};
  for (const std::string& bad : cases) {
    SCOPED_TRACE(testing::PrintToString(bad));
    picture.clear();
    DrawCellText(1, 1, 5, 5, "A" + bad + "WX\x95\x5C", screen);
    DrawCellText(2, 1, 5, 5, "A" + std::string(bad.size(), ' ') + "WX\x95\x5C", screen);
    EXPECT_EQ(picture.image().copy(0, 0, 140, 14), picture.image().copy(0, 14, 140, 14));
    EXPECT_EQ(screen.RowText(1).substr(0, bad.size() + 1), "A" + bad);  // the cells keep the bytes
  }
}

TEST_F(CellScreenTest, DatesWithTheirWeekday) {
  DateDraw(3, 20, 4, 20240610, 0, screen);  // style 0: row 1 whatever the row asked
  EXPECT_EQ(screen.RowText(1).substr(19, 10), "240610(月)"_sj);
  EXPECT_EQ(corner(1, 20), Screen().Palette32[4].rgb());  // the mode-5 box in palette colour 4
  DateDraw(2, 3, 0, 20501231, 1, screen);
  EXPECT_EQ(screen.RowText(2).substr(2, 18), "2050年12月31日(土)"_sj);
  DateDraw(3, 1, 0, 20240105, 1, screen);
  EXPECT_EQ(screen.RowText(3).substr(0, 18), "2024年01月05日(金)"_sj);
}

// The screen fonts a user may choose: the cell font, a proportional gothic and the
// desktop's proportional font, whose W, @ and digits are wider than a cell at the cells' size.
constexpr const char* kScreenFonts[] = {"", "IPAPGothic", "DejaVu Sans"};

// Whatever screen font the user chose, every character stands in its own cells: drawn
// alone, its ink never leaves them across, in whatever font the picture holds.
TEST_F(CellScreenTest, EveryCharacterKeepsToItsCellsInAnyScreenFont) {
  const std::string texts[] = {"W", "@", "m", "%", "M", "j", "_", "0", "8", "-", "ｱ"_sj, "ﾎ"_sj, "年"_sj, "Ｍ"_sj, "東"_sj, "＠"_sj};
  QFont wide(QStringLiteral("DejaVu Sans"));
  wide.setPointSizeF(9.25);  // a chart's narrow labels leave its picture in this font
  picture.setFont(wide);
  for (const char* family : kScreenFonts) {
    Zano().ScreenFont = family;
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(family) + ": " + cp932ToUtf8(text));
      picture.fillBox(0, 0, picture.width() - 1, picture.height() - 1, QColor(kWhite));
      DrawCellText(2, 3, 0, 0, text, screen);
      const int left = 2 * CellWidth, right = left + static_cast<int>(text.size()) * CellWidth;
      int inked = 0, outside = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          if (picture.pixel(x, y) != kWhite) ++(x >= left && x < right ? inked : outside);
      EXPECT_GT(inked, 0);
      EXPECT_EQ(outside, 0);
    }
  }
  Zano().ScreenFont.clear();
  EXPECT_EQ(picture.font(), wide);  // the picture keeps its own font for what else it draws
}

// A template written first and its figures written into its blanks: the picture tells each
// run of characters as one text, in its own cells, and no two meet.
TEST_F(CellScreenTest, FiguresWrittenIntoATemplateStandApartFromIt) {
  std::vector<std::pair<QRect, std::string>> told;
  picture.onText = [&](const QRect& r, std::string_view t) { told.emplace_back(r, std::string(t)); };
  for (const char* family : kScreenFonts) {
    SCOPED_TRACE(family);
    Zano().ScreenFont = family;
    told.clear();
    DateDraw(2, 3, 0, 20241231, 1, screen);
    const struct { const char* text; int col; } expected[] = {
        {"年", 7}, {"月", 11}, {"日(", 15}, {")", 20}, {"2024", 3}, {"12", 9}, {"31", 13}, {"火", 18}};
    ASSERT_EQ(told.size(), std::size(expected));
    for (std::size_t i = 0; i < told.size(); ++i) {
      const auto& [rect, text] = told[i];
      EXPECT_EQ(text, utf8ToCp932(expected[i].text)) << i;
      EXPECT_EQ(rect.left(), (expected[i].col - 1) * CellWidth) << expected[i].text;
      EXPECT_LE(rect.right(), (expected[i].col - 1 + static_cast<int>(text.size())) * CellWidth - 1) << expected[i].text;
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(rect.intersects(told[j].first)) << expected[i].text << ", " << expected[j].text;
    }
  }
  Zano().ScreenFont.clear();
}

TEST_F(CellScreenTest, CellsReadBackAsTextAndMoveWithScrolls) {
  DrawCellText(1, 1, 1, 7, "ABC", screen);
  DrawCellText(2, 1, 1, 7, "\x95\x5C" "EF", screen);  // 表EF: a double-byte character takes two cells
  DrawCellText(3, 1, 1, 7, "GHI", screen);
  DrawCellText(3, 0, 0, 0, "J", screen);  // column 0: goes on where the last text ended
  EXPECT_EQ(screen.RowText(1), "ABC" + std::string(37, ' '));
  EXPECT_EQ(screen.RowText(2).substr(0, 5), "\x95\x5C" "EF ");
  EXPECT_EQ(screen.RowText(3).substr(0, 5), "GHIJ ");
  EXPECT_EQ(screen.RowText(9), std::string(40, ' '));

  const QImage row2 = picture.image().copy(0, 14, 28, 14), row3 = picture.image().copy(0, 28, 28, 14);
  ScrollCells(2, 1, 2, 4, 0, 1, screen);  // rows 2 and 3 up by one
  EXPECT_EQ(screen.RowText(1).substr(0, 5), "\x95\x5C" "EF ");
  EXPECT_EQ(screen.RowText(2).substr(0, 5), "GHIJ ");
  EXPECT_EQ(screen.RowText(3).substr(0, 5), "GHIJ ");  // left behind as it was
  EXPECT_EQ(picture.image().copy(0, 0, 28, 14), row2);
  EXPECT_EQ(picture.image().copy(0, 28, 28, 14), row3);
  ScrollCells(1, 1, 3, 2, 3, 2, screen);  // columns 1 and 2 right by two
  EXPECT_EQ(screen.RowText(2).substr(0, 5), "GHGH ");

  ClearCells(2, 2, 2, 2, screen);
  EXPECT_EQ(screen.RowText(2).substr(0, 5), "G  H ");
  EXPECT_EQ(screen.RowText(3).substr(0, 5), "G  H ");
  EXPECT_EQ(at(2, 3), kWhite);
  EXPECT_FALSE(cellHas(2, 3, kBlack));

  screen.Clear();
  EXPECT_EQ(screen.RowText(1), std::string(40, ' '));
}

TEST_F(CellScreenTest, ChartLabelBoxes) {
  // Mode 1: back-colour box 13 pixels high; mode 5: Palette32(0) box 15 pixels high.
  DrawSmallText(10, 20, 1, 2, 0, "123", picture);
  EXPECT_EQ(picture.pixel(20, 10), kWhite);
  EXPECT_EQ(picture.pixel(34, 22), kWhite);
  EXPECT_EQ(picture.pixel(35, 22), kRed);
  EXPECT_EQ(picture.pixel(20, 23), kRed);
  EXPECT_EQ(picture.font().pointSizeF(), 8.0);

  DrawNarrowText(40, 100, 5, 7, 0, "12", picture);
  EXPECT_EQ(picture.pixel(100, 54), kBlack);
  EXPECT_EQ(picture.pixel(109, 40), kBlack);
  EXPECT_EQ(picture.pixel(110, 54), kRed);
  EXPECT_EQ(picture.font().pointSizeF(), 9.25);

  // A negative top draws the box alone (no white text on it); an empty text draws nothing.
  DrawNarrowText(-3, 150, 5, 0, 0, "88", picture);
  for (int y = 0; y <= 11; ++y)
    for (int x = 150; x <= 159; ++x) EXPECT_EQ(picture.pixel(x, y), kBlack) << x << "," << y;
  EXPECT_EQ(picture.pixel(150, 12), kRed);
  DrawSmallText(30, 200, 1, 2, 0, "", picture);
  EXPECT_EQ(picture.pixel(200, 30), kRed);
}

// ---- Function-key line and message line -----------------------------------------------------

// One record of a line file: two unused characters, 76 text bytes, CR LF.
std::string lineRecord(const std::string& text) {
  std::string t = text;
  t.resize(76, ' ');
  return "01" + t + "\r\n";
}

TEST(LineTextDecode, ShiftsKeyCapCodesIntoGlyphCodes) {
  const struct { std::string in; int limit; std::string out; } cases[] = {
      {"\xEB\x9F", FunCapLimit, "\xF0\x40"},
      {"\xEB\xC9", FunCapLimit, "\xF0\x6A"},
      {"\xEB\xCA", FunCapLimit, "\xEB\xCA"},  // past the function-key line's caps
      {"\xEB\xCA", MsgCapLimit, "\xF0\x6B"},
      {"\xEC\x5B", MsgCapLimit, "\xF0\xFC"},
      {"\xEC\x5C", MsgCapLimit, "\xEC\x5C"},
      {"\xEB\x9E", MsgCapLimit, "\xEB\x9E"},
      {"\xEB\xFC\xEC\x40", MsgCapLimit, "\xF0\x9D\xF0\xE1"},
      {"\x95\x5C" "A\t\x01\xB1", MsgCapLimit, "\x95\x5C" "A\t\x01\xB1"},  // 表, controls, ｱ
      {"AB\x82", MsgCapLimit, "AB"},               // a lead byte at the very end is dropped
      {"A\xEB" "\xB3", FunCapLimit, "A\xF0\x54"},  // F1
  };
  for (const auto& c : cases) EXPECT_EQ(LineTextDecode(c.in, c.limit), c.out) << c.in;
}

class LineTest : public CellScreenTest {
 protected:
  void SetUp() override {
    CellScreenTest::SetUp();
    picture.resize((ScreenColumns() + 5) * 7, 14);
    picture.fillBox(0, 0, picture.width() - 1, picture.height() - 1, QColor(kRed));
  }
  // The pixel x in the middle of screen column c.
  static double column(int c) { return (c - 1) * 7 + 3; }
  TempDir dir;
  ScopedCurrentDir cwd{dir.path()};
};

TEST_F(LineTest, FunctionKeyLineShowsItsRecordAndHitsItsCaps) {
  // F1 "AB", F2 "CDE"; then F3 "GH" and F4 "IJ" with no blank between them.
  writeFile(dir / "FUN.DEF", lineRecord("x") +
                                 lineRecord("\xEB\xB3" "AB \xEB\xB4" "CDE \xEB\xB5" "GH\xEB\xB6" "IJ"));
  FunLineShow(0, screen);  // 0 leaves the line as it was
  EXPECT_EQ(at(1, 1), kRed);

  picture.setBackColor(QColor(kGrey));
  FunLineShow(2, screen);
  std::string tag = "\xF0\x54" "AB \xF0\x55" "CDE \xF0\x56" "GH\xF0\x57" "IJ";
  tag.resize(76, ' ');
  EXPECT_EQ(screen.Tag, tag);
  const std::string row = screen.RowText(1);
  EXPECT_EQ(row.substr(0, 4 + tag.size()), " " + kMenuCap + " " + tag);
  // A white box as wide as the screen, one pixel short of the row's height, over the
  // line cleared to the back colour.
  EXPECT_EQ(at(1, ScreenColumns()), kWhite);
  EXPECT_EQ(at(1, ScreenColumns() + 1), kRed);
  EXPECT_EQ(picture.pixel(0, 13), kGrey);
  EXPECT_EQ(at(1, 2), kBlack);  // the menu mark printed by AND

  // Columns: F1 at 5-6, AB 7-8, F2 at 10-11, CDE 12-14, F3 at 16-17, GH 18-19, F4 at 20-21.
  const struct { int col, code; } hits[] = {
      {1, 0}, {2, KeyCodes.Menu}, {3, KeyCodes.Menu}, {4, 0}, {5, KeyCodes.F1}, {8, KeyCodes.F1},
      {9, 0}, {10, KeyCodes.F2}, {14, KeyCodes.F2}, {15, 0}, {16, KeyCodes.F3},
      {18, KeyCodes.F3}, {19, 0},  // a cap right after the label ends it two columns early
      {20, KeyCodes.F4}, {23, KeyCodes.F4}, {24, 0}, {60, 0}};
  for (const auto& h : hits) EXPECT_EQ(FunLineHit(5, column(h.col), 7, screen), h.code) << h.col;

  // Pressed: from the blank before the cap through one column after the label, black.
  FunLineHit(5, column(12), 0, screen);
  EXPECT_EQ(corner(1, 8), kWhite);
  for (int c = 9; c <= 15; ++c) EXPECT_EQ(corner(1, c), kBlack) << c;
  EXPECT_EQ(corner(1, 16), kWhite);
  EXPECT_TRUE(cellHasLight(1, 12));  // the label in white
  EXPECT_EQ(screen.RowText(1).substr(0, 4 + tag.size()), " " + kMenuCap + " " + tag);
  FunLineHit(5, column(2), 0, screen);
  EXPECT_EQ(at(1, 2), kWhite);  // the menu mark lit by inverted OR on black
  EXPECT_EQ(at(1, 1), kBlack);
}

TEST_F(LineTest, MessageLineHitsBracketedKeys) {
  // Keys with a letter, the BS cap (0xEBD2 in the file), the F3 cap (0xEBB5), a kanji, and
  // one without its closing ">".
  const std::string text = "<A" + "追加"_sj + "> <\xEB\xD2" + "戻る"_sj + "> <\xEB\xB5" + "閉"_sj +
                           "> <" + "止め"_sj + "> <Z" + "なし"_sj;
  writeFile(dir / "MSG.DEF", lineRecord(text));
  MsgLineShow(1, screen);
  ASSERT_EQ(screen.Tag.substr(0, 13), "<A" + "追加"_sj + "> <\xF0\x73" + "戻"_sj);
  EXPECT_EQ(corner(1, 40), kCyan);
  const int kanji = AscCode("止"_sj);  // the code the hit gives

  // " " + Tag: "<" at 2, A at 3, 追加 4-7, ">" 8; "<" 10, BS cap 11-12, 戻る 13-16, ">" 17;
  // "<" 19, F3 20-21, 閉 22-23, ">" 24; "<" 26, 止め 27-30, ">" 31; "<" 33, Z 34.
  const struct { int col, code; } hits[] = {
      {1, 0}, {2, 0}, {3, 'A'}, {7, 'A'}, {8, 0}, {11, 8}, {16, 8}, {17, 0},
      {20, KeyCodes.F3}, {23, KeyCodes.F3}, {27, kanji}, {30, kanji},
      {34, 0}, {36, 0}};
  for (const auto& h : hits) EXPECT_EQ(MsgLineHit(5, column(h.col), 5, screen), h.code) << h.col;

  // Pressed: from the "<" through the ">" on black.
  MsgLineHit(5, column(12), 0, screen);
  EXPECT_EQ(corner(1, 9), kCyan);
  for (int c = 10; c <= 17; ++c) EXPECT_FALSE(cellHas(1, c, kCyan)) << c;
  EXPECT_EQ(corner(1, 18), kCyan);
  EXPECT_TRUE(cellHasLight(1, 13));  // the label in white
}

TEST_F(LineTest, MissingRecordsStillDrawTheLineBox) {
  writeFile(dir / "MSG.DEF", lineRecord("<A\x92\xC7\x89\xC1>"));
  MsgLineShow(1, screen);
  MsgLineShow(2, screen);  // beyond the end: an empty text on the full box
  EXPECT_EQ(screen.Tag, "");
  EXPECT_EQ(screen.RowText(1).substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(at(1, 3), kCyan);
  EXPECT_FALSE(cellHas(1, 3, kBlack));
  EXPECT_EQ(at(1, ScreenColumns()), kCyan);
  EXPECT_EQ(MsgLineHit(5, column(3), 5, screen), 0);

  FunLineShow(1, screen);  // no FUN.DEF at all
  EXPECT_EQ(screen.RowText(1).substr(0, 4), " " + kMenuCap + " ");
  EXPECT_EQ(at(1, 10), kWhite);
}

TEST(GlyphBitmap, ShippedBitmapHasTheLayout) {
  const fs::path data = fs::path(ZANO_DATA_DIR);
  ScopedCurrentDir cwd(data);
  ResetScreen();
  ASSERT_TRUE(YltFontLoad());
  const QImage& b = Screen().YltFont;
  EXPECT_EQ(b.size(), QSize(160, 208));  // 121 glyphs, ten to a row
  auto inked = [&](int code) {
    const int n = GlyphIndex(code);
    int count = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) count += qGray(b.pixel(16 * (n % 10) + x, 16 * (n / 10) + y)) < 128;
    return count;
  };
  for (int code : {0xF040, 0xF054, 0xF05D, 0xF067, 0xF068, 0xF06C, 0xF072, 0xF073, 0xF076,
                   0xF0F1, 0xF0F3, 0xF0F5, 0xF0F7})
    EXPECT_GT(inked(code), 20) << std::hex << code;
  EXPECT_NE(inked(0xF054), inked(0xF055));
  ResetScreen();
  ScopedCurrentDir elsewhere(fs::temp_directory_path());
  EXPECT_FALSE(YltFontLoad("NO_SUCH.GIF"));
  EXPECT_TRUE(Screen().YltFont.isNull());
}

}  // namespace
