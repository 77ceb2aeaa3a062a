#include "screen/CellScreen.h"

#include "Cp932.h"
#include "MessageHold.h"
#include "NativePath.h"
#include "screen/KeyCodes.h"
#include "calendar/Calendar.h"
#include "screen/Messages.h"
#include "settings/ProcZANO.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

namespace zano {
namespace {

ScreenTables blankTables() {
  ScreenTables t;
  t.Palette32.fill(QColor(0, 0, 0));
  t.Palette16.fill(QColor(0, 0, 0));
  return t;
}

ScreenTables& tables() {
  static ScreenTables t = blankTables();
  return t;
}

// Integer division that rounds towards minus infinity, so that a position left of or
// above the picture never lands in cell 1.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

const QColor& palette32(int index) {
  const auto& p = Screen().Palette32;
  return p[(index >= 0 && index < 32) ? index : 0];
}

bool isGlyphCode(int code) { return code >= 0xF040 && code <= 0xF0FB; }

// The length in bytes of the character at offset i: 2 for a lead byte with a trail byte
// after it, else 1.
std::size_t charLength(std::string_view s, std::size_t i) {
  return (isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

int codeAt(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) * 256 + static_cast<unsigned char>(s[i + 1]);
}

// Control bytes have no cell-wide glyph in the font (a TAB would jump to a tab stop),
// so they are drawn as blanks and keep the text on its cells.
char drawable(char b) {
  const auto u = static_cast<unsigned char>(b);
  return (u < 0x20 || u == 0x7F) ? ' ' : b;
}

void copyGlyph(int code, int x, int y, GlyphMode mode, Picture& p) {
  const int n = GlyphIndex(code);
  const QImage& bitmap = Screen().YltFont;
  if (n < 0 || bitmap.isNull()) return;
  p.copyGlyph(bitmap, QRect(16 * (n % 10), 16 * (n / 10), 16, 16), QPoint(x - 1, y), mode);
}

// The text bytes of record n of a line file, or nothing when the file or the record
// cannot be read.
std::string lineRecordText(const char* file, int n) {
  const std::string rec = MessageRecord(file, n);
  return rec.empty() ? std::string() : rec.substr(kMessageTextOffset, kMessageTextLength);
}

bool isFunctionCap(int code) { return code >= 0xF054 && code <= 0xF05D; }  // F1 .. F10

}  // namespace

// ---- Tables ------------------------------------------------------------------------------

ScreenTables& Screen() { return tables(); }

void ResetScreen() { tables() = blankTables(); }

void Palette32Build() {
  auto& p = Screen().Palette32;
  // Index bits: 1 blue, 2 red, 4 green.
  auto hue = [](int i, int level) {
    return QColor(i & 2 ? level : 0, i & 4 ? level : 0, i & 1 ? level : 0);
  };
  for (int i = 0; i < 8; ++i) {
    p[i] = hue(i, 255);
    p[8 + i] = hue(i, 192);
    p[16 + i] = hue(i, 128);
    p[24 + i] = hue(i, 128);
  }
  p[28] = QColor(0, 160, 0);
  p[31] = QColor(64, 64, 64);
}

void Palette16Build() {
  static constexpr struct { int index, code; } kStart[] = {
      {0, 0x000}, {1, 0xBBF}, {2, 0x0F0}, {3, 0xBF0}, {4, 0xF00}, {5, 0xF0F},
      {6, 0xFF0}, {7, 0xCCC}, {13, 0x444}, {14, 0xAAA}, {15, 0x777}};
  for (const auto& e : kStart) SetPaletteGRB(e.index, e.code);
}

bool YltFontLoad(const std::string& fileName) {
  QImage image(QString::fromStdString(nativePath(fileName).string()));
  // Held in the surface's own format, so that no glyph copy has to convert it.
  Screen().YltFont = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  return !image.isNull();
}

void SetForePalette(int index, Picture& picture) { picture.setForeColor(palette32(index)); }

void SetPaletteGRB(int index, int code) {
  if (index < 0 || index >= 16) return;
  Screen().Palette16[index] =
      QColor(((code >> 4) & 15) * 16, ((code >> 8) & 15) * 16, (code & 15) * 16);
}

namespace {

int WidestDigit(const QFont& font) {
  const QFontMetrics fm(font);
  int digit = 0;
  for (char d = '0'; d <= '9'; ++d) digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(d)));
  return digit;
}

// The widest of the full-width characters the windows write most: blank, kana, kanji,
// a full-width letter.
int widestFullWidth(const QFont& font) {
  const QFontMetrics fm(font);
  int widest = 0;
  for (const char16_t c : std::u16string_view(u"\u3000\u3042\u30A2\u5E74\u5186\uFF2D")) widest = std::max(widest, fm.horizontalAdvance(QChar(c)));
  return widest;
}

// Below this the cell font would no longer read; a wider glyph is condensed instead.
constexpr int kSmallestCellPixels = 10;

}  // namespace

QFont CellFont(const std::string& family) {
  const QStringList installed = QFontDatabase::families();
  QString name = cp932ToQString(family);
  if (name.isEmpty() || !installed.contains(name)) {
    name.clear();
    for (const char* gothic : {"IPAGothic", "TakaoGothic", "VL Gothic", "Noto Sans Mono CJK JP"})
      if (installed.contains(QString::fromLatin1(gothic))) {
        name = QString::fromLatin1(gothic);
        break;
      }
  }
  QFont font(name);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // Pixels, not points: the cells are pixels whatever the screen's resolution. A font whose
  // digits or full-width characters are wider than their cells (a proportional font such
  // as the desktop's own) is set smaller until they keep to them; a glyph still wider is
  // condensed into its cells where it is drawn.
  font.setPixelSize(CellHeight);
  while (font.pixelSize() > kSmallestCellPixels &&
         (WidestDigit(font) > CellWidth || widestFullWidth(font) > 2 * CellWidth))
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

QFont ScreenFontAt(double points) {
  QFont font = CellFont(Zano().ScreenFont);
  font.setPointSizeF(points * Screen().FontScale);
  return font;
}

namespace {

// A grid cell keeps two pixels either side of its text.
constexpr int kFigureMargins = 4, kTwipsPerPixel = 15;
// The narrowest designed count column (825 twips) holds eight digits.
constexpr int kFigureRoom = 825 / kTwipsPerPixel - kFigureMargins;
constexpr int kFigureDigits = 8;

}  // namespace

QFont FigureFont() {
  // A screen font with wider digits than the cell font's (a proportional font such as
  // the desktop's own) is set smaller, so that the designed columns, and with them the
  // windows' layouts, still hold eight digits; a larger font scale widens the columns.
  QFont font = ScreenFontAt(9);
  const double room = kFigureRoom * std::max(1.0, Screen().FontScale);
  for (int step = 0; step < 16 && WidestDigit(font) * kFigureDigits > room; ++step)
    font.setPointSizeF(font.pointSizeF() - 0.25);
  return font;
}

int FigureColumnTwips(int twips, int digits) {
  return std::max(twips, (WidestDigit(FigureFont()) * digits + kFigureMargins) * kTwipsPerPixel);
}

int GlyphIndex(int code) {
  code &= 0xFFFF;
  if (!isGlyphCode(code)) return -1;
  const int n = code - 0xF040;
  return n > 93 ? n - 67 : n;
}

// ---- CellScreen --------------------------------------------------------------------------

int CellScreen::columns() const { return (picture_->width() + CellWidth - 1) / CellWidth; }
int CellScreen::rows() const { return (picture_->height() + CellHeight - 1) / CellHeight; }

std::string CellScreen::RowText(int row) const {
  std::string text(static_cast<std::size_t>(columns()), ' ');
  if (row >= 1 && row <= static_cast<int>(cells_.size())) {
    const std::string& r = cells_[row - 1];
    text.replace(0, std::min(r.size(), text.size()), r, 0, std::min(r.size(), text.size()));
  }
  return text;
}

void CellScreen::Clear() {
  picture_->clear();
  cells_.clear();
}

void CellScreen::Put(int row, int col, std::string_view bytes) {
  if (tells && tellsDropped()) return;
  if (row < 1 || row > rows()) return;
  const int last = columns();
  if (static_cast<int>(cells_.size()) < row) cells_.resize(row);
  std::string& r = cells_[row - 1];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c < 1) continue;
    if (c > last) break;
    if (static_cast<int>(r.size()) < c) r.resize(c, ' ');
    r[c - 1] = bytes[i];
  }
}

void CellScreen::MoveCells(int top, int left, int nRows, int nCols, int dRow, int dCol) {
  // The same clipping as the pixels: the area inside the picture, and within it only
  // the cells whose source lies in it too.
  const int r1 = std::max(top, 1), c1 = std::max(left, 1);
  const int r2 = std::min(top + nRows - 1, rows()), c2 = std::min(left + nCols - 1, columns());
  if (r1 > r2 || c1 > c2) return;
  std::vector<std::string> grid(r2 - r1 + 1);
  for (int r = r1; r <= r2; ++r) grid[r - r1] = RowText(r).substr(c1 - 1, c2 - c1 + 1);
  for (int r = r1; r <= r2; ++r) {
    const int sr = r - dRow;
    if (sr < r1 || sr > r2) continue;
    for (int c = c1; c <= c2; ++c) {
      const int sc = c - dCol;
      if (sc < c1 || sc > c2) continue;
      Put(r, c, std::string_view(&grid[sr - r1][sc - c1], 1));
    }
  }
}

// ---- Renderer ----------------------------------------------------------------------------

namespace {

// A character of the cell font as it is drawn: its font (the cell font, or that condensed
// to the stretch that keeps it within its cells), how far right of its cell it is drawn so
// that ink left of its origin stays in the cell, and how far right of the cell's left edge
// it reaches (its advance or its ink, whichever is further).
struct CellGlyph {
  int stretch = 100;
  QFont condensed;
  int shift = 0;
  int reach = 0;
};

// The cell font of the screen font the user chose, and its characters as measured.
struct CellFace {
  std::string screenFont;  // Zano().ScreenFont it was made for
  QFont font;
  int lineHeight = 0;
  // Every character is exactly its cells wide, so that a text drawn in one call keeps them.
  bool evenPitch = false;
  std::unordered_map<std::string, CellGlyph> glyphs;
};

bool keepsEvenPitch(const QFont& font) {
  const QFontMetrics fm(font);
  for (const char c : std::string_view("0iW@m"))
    if (fm.horizontalAdvance(QLatin1Char(c)) != CellWidth) return false;
  return fm.horizontalAdvance(QChar(0x5E74)) == 2 * CellWidth;
}

CellFace& cellFace() {
  static std::optional<CellFace> face;
  const std::string& chosen = Zano().ScreenFont;
  if (!face || face->screenFont != chosen) {
    const QFont font = CellFont(chosen);
    face = CellFace{chosen, font, QFontMetrics(font).height(), keepsEvenPitch(font), {}};
  }
  return *face;
}

// Places `text` drawn in `font` in `room` pixels: false when it does not fit.
bool placeWithin(const QFont& font, const QString& text, int room, CellGlyph& g) {
  const QFontMetrics fm(font);
  const QRect ink = fm.boundingRect(text);
  g.shift = std::max(0, -ink.left());
  g.reach = g.shift + std::max(fm.horizontalAdvance(text), ink.right() + 1);
  return g.reach <= room;
}

const CellGlyph& glyphOf(CellFace& face, const std::string& piece) {
  const auto [it, added] = face.glyphs.try_emplace(piece);
  CellGlyph& g = it->second;
  if (!added) return g;
  const QString text = cp932ToQString(piece);
  const int room = static_cast<int>(piece.size()) * CellWidth;
  // A glyph wider than its cells (a proportional font's W or @) is condensed into them,
  // by as little as keeps it and its ink there.
  if (!placeWithin(face.font, text, room, g)) {
    g.condensed = face.font;
    for (g.stretch = std::clamp(100 * room / g.reach, 1, 99); g.stretch > 1; --g.stretch) {
      g.condensed.setStretch(g.stretch);
      if (placeWithin(g.condensed, text, room, g)) break;
    }
  }
  return g;
}

// Writes `text` from cell (row, col) in the picture's fore colour, glyph codes copied in
// `glyphMode`, and records it in the cells.
void writeCells(int row, int col, std::string_view text, GlyphMode glyphMode, CellScreen& screen) {
  Picture& p = screen.picture();
  MoveToCell(row, col, 0, p);
  const int startX = p.currentX, y = p.currentY;
  std::string_view shown = text.substr(0, std::min(text.find('\0'), text.size()));
  // A test's figure fault is planted on the whole text: the cells hold what is drawn.
  std::string planted;
  if (FigureFaultPlanted()) shown = planted = FigureAsDrawn(shown);

  // Every character stands in its own cells, whatever font the user chose: placed by its
  // cell, in the cell font, condensed where it is still wider than its cells.
  CellFace& face = cellFace();
  struct Placed {
    int x;
    std::string piece;
    const CellGlyph* glyph;
  };
  std::vector<Placed> placed;
  placed.reserve(shown.size());
  std::string line;  // the text as the font draws it in one piece, where it keeps the cells
  line.reserve(shown.size());
  bool even = face.evenPitch;
  int x = startX;
  for (std::size_t i = 0; i < shown.size();) {
    const std::size_t n = charLength(shown, i);
    if (n == 2 && isGlyphCode(codeAt(shown, i))) {
      copyGlyph(codeAt(shown, i), x, y, glyphMode, p);
      line += "\x81\x40";  // a full-width blank keeps the glyph's two cells
    } else if (n == 1 && !isCp932Single(static_cast<unsigned char>(shown[i]))) {
      line += ' ';  // half of a character, or a byte CP932 does not use: nothing to draw
    } else if (n == 2 && !isCp932Pair(static_cast<unsigned char>(shown[i]), static_cast<unsigned char>(shown[i + 1]))) {
      line += "  ";  // an unassigned pair keeps its two cells, blank
    } else {
      std::string piece = n == 2 ? std::string(shown.substr(i, 2)) : std::string(1, drawable(shown[i]));
      line += piece;
      if (piece != " " && piece != "\x81\x40") {
        const CellGlyph& g = glyphOf(face, piece);
        even = even && g.stretch == 100 && g.shift == 0 && g.reach == static_cast<int>(n) * CellWidth;
        placed.push_back(Placed{x, std::move(piece), &g});
      }
    }
    x += static_cast<int>(n) * CellWidth;
    i += n;
  }

  // The cells tell what they show themselves, run by run (below): drawn piece by piece, the
  // picture would tell every character apart.
  const QFont pictureFont = p.font();
  const auto tell = std::exchange(p.onText, nullptr);
  p.setFont(face.font);
  if (even && !placed.empty()) {
    p.currentX = startX;
    p.drawTextAsIs(line);
  } else {
    for (const Placed& c : placed) {
      if (c.glyph->stretch != 100) p.setFont(c.glyph->condensed);
      p.currentX = c.x + c.glyph->shift;
      p.drawTextAsIs(c.piece);
      if (c.glyph->stretch != 100) p.setFont(face.font);
    }
  }
  p.setFont(pictureFont);
  p.onText = tell;
  // Each run of characters without a blank between them is one text, as wide as its glyphs
  // are drawn: a figure written into a template's blanks stands beside the template's
  // words, not inside one text of the whole row.
  if (p.onText)
    for (std::size_t a = 0; a < placed.size();) {
      std::size_t b = a;
      std::string run = placed[a].piece;
      while (b + 1 < placed.size() &&
             placed[b + 1].x == placed[b].x + static_cast<int>(placed[b].piece.size()) * CellWidth)
        run += placed[++b].piece;
      const int left = placed[a].x + placed[a].glyph->shift, right = placed[b].x + placed[b].glyph->reach;
      p.onText(QRect(left, y, right - left, face.lineHeight), run);
      a = b + 1;
    }
  p.currentX = startX + static_cast<int>(shown.size()) * CellWidth;
  screen.Put(floorDiv(y, CellHeight) + 1, floorDiv(startX, CellWidth) + 1, shown);
}

}  // namespace

int DrawCellText(int row, int col, int mode, int colour, std::string_view text,
                 CellScreen& screen) {
  const int length = static_cast<int>(text.size());
  if (length == 0 || (screen.tells && tellsDropped())) return 0;
  Picture& p = screen.picture();
  const QColor grid = Screen().ListGridColor;

  const int x1 = (col - 1) * CellWidth, y1 = (row - 1) * CellHeight;
  const int x2 = (col + length - 1) * CellWidth - 1, y2 = row * CellHeight - 1;
  auto underline = [&] { p.drawLine(x1, y2, x2, y2, grid); };
  bool boxed = true;
  int textIndex = 0;
  switch (mode) {
    case 1:
      boxed = colour > 0;
      if (boxed) p.fillBox(x1, y1, x2, y2, p.backColor());
      textIndex = colour == -1 ? 0 : colour;
      break;
    case 5:
      p.fillBox(x1, y1, x2, y2, palette32(colour));
      textIndex = (colour >= 3 && colour <= 15) ? 0 : 7;
      break;
    case 9:
      boxed = colour > 0;
      if (boxed) p.fillBox(x1, y1, x2, y2 - 1, p.backColor());
      underline();
      textIndex = colour;
      break;
    case 13:
      p.fillBox(x1 - 1, y1, x2 - 1, y2 - 1, palette32(colour));
      underline();
      textIndex = (colour == 0 || colour == 1 || colour == 2 || colour >= 16) ? 7 : 0;
      break;
    case 29:
      p.fillBox(x1, y1, x2, y2 - 1, palette32(colour));
      textIndex = colour != 0 ? 0 : 7;
      break;
    default:
      boxed = false;
      break;
  }
  if (boxed) screen.Put(row, col, std::string(static_cast<std::size_t>(length), ' '));

  // Dark glyph pixels light the cell where the text is light on a dark box.
  const bool inverted = (mode == 5 && colour == 0) || (mode == 1 && colour % 8 != 0) || mode == 9;
  const GlyphMode glyphMode = inverted ? GlyphMode::InvertedOr : GlyphMode::And;

  SetForePalette(textIndex, p);
  writeCells(row, col, text, glyphMode, screen);
  return 0;
}

void WriteCells(int row, int col, const QColor& colour, std::string_view text, CellScreen& screen) {
  if (text.empty() || (screen.tells && tellsDropped())) return;
  screen.picture().setForeColor(colour);
  writeCells(row, col, text, GlyphMode::And, screen);
}

void DateDraw(int row, int col, int colour, int date, int style, CellScreen& screen) {
  const std::string digits = FormatLong("00000000", date);
  const std::string week = WeekDayChar(WeekDay(DateYear(date), DateMonth(date), DateDay(date)));
  if (style == 0) {
    DrawCellText(1, col, 5, colour, ByteMid(digits, 3, 6) + "(" + week + ")", screen);
  } else if (style == 1) {
    using namespace literals;
    DrawCellText(row, col, 1, 31, "    年  月  日(  )"_sj, screen);
    DrawCellText(row, col, 1, colour, ByteMid(digits, 1, 4), screen);
    DrawCellText(row, col + 6, 1, colour, ByteMid(digits, 5, 2), screen);
    DrawCellText(row, col + 10, 1, colour, ByteMid(digits, 7, 2), screen);
    DrawCellText(row, col + 15, 1, colour, week, screen);
  }
}

int TextEndCell(int col, std::string_view text) { return col - 1 + static_cast<int>(RightTrim(text).size()); }

int ClearCells(int row, int col, int rows, int width, CellScreen& screen) {
  if (width <= 0) return 0;
  const std::string blanks(static_cast<std::size_t>(width), ' ');
  for (int r = row; r < row + rows; ++r) DrawCellText(r, col, 1, 7, blanks, screen);
  return 0;
}

int ScrollCells(int row, int col, int rows, int cols, int direction, int n, CellScreen& screen) {
  int top = row, left = col, height = rows, width = cols, dRow = 0, dCol = 0;
  switch (direction) {
    case 0: top -= n; height += n; dRow = -n; break;
    case 1: height += n; dRow = n; break;
    case 2: left -= n; width += n; dCol = -n; break;
    case 3: width += n; dCol = n; break;
    default: return 0;
  }
  const QRect area((left - 1) * CellWidth, (top - 1) * CellHeight, width * CellWidth,
                   height * CellHeight);
  screen.picture().scroll(area, dCol * CellWidth, dRow * CellHeight);
  screen.MoveCells(top, left, height, width, dRow, dCol);
  return 0;
}

void MoveToCell(int row, int col, int /*ignored*/, Picture& picture) {
  if (row > 0) picture.currentY = (row - 1) * CellHeight;
  if (col > 0) picture.currentX = (col - 1) * CellWidth;
}

namespace {

// The box and colour of a chart label; false when there is nothing to draw.
bool labelBox(int top, int left, int mode, int colour, std::string_view text, Picture& p) {
  if (text.empty()) return false;
  int characters = 0;
  for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) ++characters;
  const int right = left + 5 * characters - 1;
  int textIndex = 0;
  if (mode == 1) {
    p.fillBox(left, top, right, top + 12, p.backColor());
    textIndex = colour;
  } else if (mode == 5) {
    p.fillBox(left, top, right, top + 14, palette32(0));
    textIndex = colour != 0 ? 0 : 7;
  }
  SetForePalette(textIndex, p);
  return top >= 0;
}

void setPointSize(Picture& p, double points) {
  QFont f = p.font();
  f.setPointSizeF(points);
  p.setFont(f);
}

}  // namespace

int DrawSmallText(int top, int left, int mode, int colour, int /*ignored*/,
                  std::string_view text, Picture& picture) {
  if (!labelBox(top, left, mode, colour, text, picture)) return 0;
  setPointSize(picture, 8);
  picture.currentX = left;
  picture.currentY = top;
  picture.drawText(text);
  return 0;
}

int DrawNarrowText(int top, int left, int mode, int colour, int /*ignored*/,
                   std::string_view text, Picture& picture) {
  if (!labelBox(top, left, mode, colour, text, picture)) return 0;
  setPointSize(picture, kNarrowPoints);
  picture.drawPitched(left, top, text, kNarrowPitch);
  return 0;
}

int NarrowTextWidth(std::string_view text, const Picture& picture) {
  Picture probe(1, 1);
  QFont f = picture.font();
  f.setPointSizeF(kNarrowPoints);
  probe.setFont(f);
  return probe.pitchedWidth(text, kNarrowPitch);
}

int NarrowTextHeight(const Picture& picture) {
  Picture probe(1, 1);
  QFont f = picture.font();
  f.setPointSizeF(kNarrowPoints);
  probe.setFont(f);
  return probe.textHeight();
}

// ---- Lines -------------------------------------------------------------------------------

std::string LineTextDecode(std::string_view text, int capLimit) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (!isCp932Lead(static_cast<unsigned char>(text[i]))) {
      out += text[i++];
      continue;
    }
    if (i + 1 >= text.size()) break;  // a lead byte without its trail byte
    int code = codeAt(text, i);
    if (code >= 0xEB9F && code <= capLimit) code += 0x4A1;
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
    i += 2;
  }
  return out;
}

int ScreenColumns() {
  // Without a screen (a program run without display), a line as wide as a record.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int pixels = screen ? screen->geometry().width() : 80 * CellWidth;
  return static_cast<int>(std::lround(static_cast<double>(pixels) / CellWidth));
}

namespace {

std::string lineOf(std::string_view prefix, std::string_view text) {
  const int width = ScreenColumns();
  std::string line(prefix);
  line += ByteLeft(text, kMessageTextLength);
  line.append(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return ByteLeft(line, width);
}

constexpr std::string_view kMenuPrefix = " \xF0\x40 ";

int clickedColumn(double x) { return static_cast<int>(std::floor((x + CellWidth) / CellWidth)); }

}  // namespace

int FunLineShow(int n, CellScreen& line) {
  if (n <= 0) return 0;
  const std::string text = LineTextDecode(lineRecordText("FUN.DEF", n), FunCapLimit);
  // The box leaves the row's last pixel line, where the ink of the line drawn before may
  // reach: a window that swaps its key sets would keep bits of the other set's labels.
  ClearCells(1, 1, 1, ScreenColumns(), line);
  DrawCellText(1, 1, 29, 7, lineOf(kMenuPrefix, text), line);
  line.Tag = text;
  return 0;
}

int MsgLineShow(int n, CellScreen& line) {
  if (n <= 0) return 0;
  const std::string text = LineTextDecode(lineRecordText("MSG.DEF", n), MsgCapLimit);
  DrawCellText(1, 1, 5, 5, lineOf(" ", text), line);
  line.Tag = text;
  return 0;
}

int FunLineHit(double /*y*/, double x, int colour, CellScreen& line) {
  const int c = clickedColumn(x);
  if (c == 2 || c == 3) {
    DrawCellText(1, 1, 5, colour, kMenuPrefix, line);
    return KeyCodes.Menu;
  }
  // Four blanks stand for the prefix, so a byte's position is its screen column.
  const std::string shown = "    " + line.Tag;
  const std::string walk = shown + " ";
  for (std::size_t i = 0; i < walk.size(); i += charLength(walk, i)) {
    if (charLength(walk, i) != 2 || !isFunctionCap(codeAt(walk, i))) continue;
    const int d = static_cast<int>(i) + 1;
    int e = static_cast<int>(walk.size());
    for (std::size_t j = i + 2; j < walk.size(); j += charLength(walk, j)) {
      if (walk[j] == ' ') {
        e = static_cast<int>(j);  // the column before the blank's
        break;
      }
      if (charLength(walk, j) == 2 && isFunctionCap(codeAt(walk, j))) {
        e = static_cast<int>(j) - 1;  // two columns before the next cap's
        break;
      }
    }
    if (d <= c && c <= e) {
      DrawCellText(1, d - 1, 5, colour, ByteMid(shown, d - 1, e - d + 3), line);
      return KeyCodes.F1 + (codeAt(walk, i) - 0xF054);
    }
  }
  return 0;
}

int MsgLineHit(double /*y*/, double x, int colour, CellScreen& line) {
  const int c = clickedColumn(x);
  const std::string shown = " " + line.Tag;
  const std::string walk = shown + " ";
  for (std::size_t i = 0; i < walk.size(); i += charLength(walk, i)) {
    if (walk[i] != '<' || i + 1 >= walk.size()) continue;
    const int d = static_cast<int>(i) + 1;
    const std::size_t k = i + 1;
    int code;
    if (charLength(walk, k) == 2) {
      const int sj = codeAt(walk, k);
      code = (sj >= 0xF054 && sj <= 0xF07E) ? KeyCodes.F1 + (sj - 0xF054) : SignedCode(sj);
    } else {
      code = static_cast<unsigned char>(walk[k]);
    }
    std::size_t close = std::string::npos;
    for (std::size_t j = k + charLength(walk, k); j < walk.size(); j += charLength(walk, j))
      if (walk[j] == '>') {
        close = j;
        break;
      }
    if (close == std::string::npos) continue;
    const int e = static_cast<int>(close);  // the column before the ">"
    if (d + 1 <= c && c <= e) {
      // The caps of BS, TAB, CR and ESC give the keys' own codes.
      if (code == SignedCode(0xF073)) code = KeyCodes.BS;
      else if (code == SignedCode(0xF074)) code = KeyCodes.TAB;
      else if (code == SignedCode(0xF075)) code = KeyCodes.CR;
      else if (code == SignedCode(0xF076)) code = KeyCodes.ESC;
      DrawCellText(1, d, 5, colour, ByteMid(shown, d, e - d + 2), line);
      return code;
    }
  }
  return 0;
}

}  // namespace zano
