#pragma once
// The text-cell screen: list windows, data sheets and the function-key and message lines
// draw text on pictures as a fixed grid of 7 x 14-pixel cells, in the manner of a
// character terminal, with colour boxes behind the text, underlines and small pictures
// (key caps, marks) for what the font does not have.
//
// A text takes one cell per CP932 byte, each character drawn in its own cells in the cell
// font of the screen font the user chose (CellFont), whatever font the picture holds; a
// glyph wider than its cells is condensed into them. It carries no attributes: box,
// underline and colour come from the mode and colour of each call. The only special
// characters are NUL, which ends the text, and the glyph codes 0xF040 .. 0xF0FB, which
// are copied from the glyph bitmap instead of being drawn with the font.
//
// Rows and columns count from 1; cell (row, col) covers x (col - 1) * 7 .. col * 7 - 1
// and y (row - 1) * 14 .. row * 14 - 1.
#include "Picture.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

inline constexpr int CellWidth = 7;
inline constexpr int CellHeight = 14;
inline constexpr double kFontScale = 0.875;

// ---- Program-wide screen tables ------------------------------------------------------

struct ScreenTables {
  std::array<QColor, 32> Palette32;  // black until Palette32Build
  std::array<QColor, 16> Palette16;  // black until Palette16Build; the chart rewrites it
  // The grey of list underlines and grid lines, chosen by the list colours.
  QColor ListGridColor = QColor(128, 128, 128);
  // The glyph bitmap: 16 x 16-pixel glyphs, ten to a row. Empty until YltFontLoad.
  QImage YltFont;
  // The scale of the screen font against the sizes windows name: the login sets it with
  // the cell metrics (kFontScale: 12 points give the 10.5 of a text cell); sizes stand
  // as named before it.
  double FontScale = 1.0;
};

ScreenTables& Screen();
// Back to the state before the main frame's load built the tables.
void ResetScreen();

// Palette32: four rows of eight colours, each index a combination of blue (1), red (2)
// and green (4); row 0 at full level, row 1 at 192, rows 2 and 3 at 128 (row 3 with a
// darker green 28 and a dark grey 31).
void Palette32Build();
// The Palette16 entries the frame starts with (entries 8 to 12 are left as they are).
void Palette16Build();
// Loads the glyph bitmap (a system name, relative to the current folder). False when
// it is missing or unreadable; the bitmap is then empty and glyphs draw nothing.
bool YltFontLoad(const std::string& fileName = "FONT_16.GIF");

// Sets the picture's fore colour to Palette32(index); an index outside 0 .. 31 uses 0.
void SetForePalette(int index, Picture& picture);
// Sets Palette16(index) from a 12-bit code 0xGRB, each nibble times 16 (0 .. 240).
// An index outside 0 .. 15 changes nothing.
void SetPaletteGRB(int index, int code);

// The font of text cells: the named screen font (the first installed Japanese gothic
// font when the name is empty or not installed) at the size whose digits are at most one
// cell wide and whose full-width characters at most two, measured.
QFont CellFont(const std::string& family = {});

// The screen font (Zano().ScreenFont when it names an installed font, else as CellFont
// chooses) at `points` x FontScale: the size windows give as "12 points" is the text cell's.
QFont ScreenFontAt(double points);

// The font of the grid windows' figures: the screen font at 9 points, in which a count's
// eight digits fit the designed columns (the rows are 15 pixels high); a screen font
// whose digits are wider is set smaller until they fit.
QFont FigureFont();
// The width in twips of a grid column designed `twips` wide that must show `digits`
// digits whole in FigureFont, with the grid's margins: the design's width, or wider
// where the font in use (a larger scale, another screen font) needs it.
int FigureColumnTwips(int twips, int digits);

// The glyph index of a glyph code 0xF040 .. 0xF0FB (as unsigned or as signed 16-bit
// value), -1 for any other code. Glyph n lies at (16 * (n % 10), 16 * (n / 10)).
int GlyphIndex(int code);

// ---- A picture used as a grid of cells -----------------------------------------------

// A picture together with the CP932 bytes last drawn in each of its cells, so that what
// a window shows can be read back as text, and the decoded text of a function-key or
// message line (`Tag`), which the line's hit test works on.
class CellScreen {
 public:
  explicit CellScreen(Picture& picture) : picture_(&picture) {}
  Picture& picture() const { return *picture_; }

  // The bytes of row `row`, one per cell of the picture's width (a partly shown last
  // cell included); cells nothing was drawn in read as blanks.
  std::string RowText(int row) const;
  // Fills the picture with its back colour and blanks every cell.
  void Clear();

  // The decoded text of the line last drawn by FunLineShow or MsgLineShow. A window may
  // change characters of it, provided it draws the same change.
  std::string Tag;
  // A window's message line: what is drawn on it tells the user, and is dropped while a
  // test plants the fault of telling nothing (MessageHold.h).
  bool tells = false;

  // Records bytes drawn from cell (row, col) on; cells outside the picture are dropped.
  void Put(int row, int col, std::string_view bytes);
  // Moves the recorded cells of a block as ScrollCells moves its pixels.
  void MoveCells(int top, int left, int rows, int cols, int dRow, int dCol);

 private:
  int columns() const;
  int rows() const;
  Picture* picture_;
  std::vector<std::string> cells_;  // row r - 1; shorter rows read as blanks
};

// ---- The renderer --------------------------------------------------------------------

// Draws `text` at cell (row, col) with the box and colours of `mode` and `colour`:
//   mode 0   no box; text in Palette32(0)
//   mode 1   when colour > 0 a box in the back colour; text in Palette32(colour)
//   mode 5   a box in Palette32(colour); text black for colours 3 .. 15, else white
//   mode 9   as mode 1, the box one pixel shorter, then an underline
//   mode 13  a box in Palette32(colour) shifted one pixel left and one pixel shorter,
//            then an underline; text white for colours 0, 1, 2 and 16 up, else black
//   mode 29  a box in Palette32(colour) one pixel shorter; text black, white on colour 0
// The box covers the whole text, even past a NUL; the text ends at the NUL. A row or
// column below 1 draws the text at the picture's current position. Nothing at all is
// drawn for an empty text. Returns 0.
int DrawCellText(int row, int col, int mode, int colour, std::string_view text,
                 CellScreen& screen);
// Writes `text` from cell (row, col) in `colour` without a box, as mode 0 does in a colour
// of its own; glyph codes print as on a light box.
void WriteCells(int row, int col, const QColor& colour, std::string_view text, CellScreen& screen);
// Blanks `rows` rows of `width` cells from (row, col) to the picture's back colour.
int ClearCells(int row, int col, int rows, int width, CellScreen& screen);
// The last cell that `text` drawn from cell `col` shows, its trailing blanks left out
// (col - 1 for a blank text): how far a list's row reaches.
int TextEndCell(int col, std::string_view text);
// A date (yyyymmdd) with its weekday character. Style 0: "yymmdd(曜)" on row 1 from
// `col`, a mode-5 box in `colour` (the row is not used: a message line's date). Style 1:
// the template "    年  月  日(  )" at (row, col) in mode 1 colour 31, then the year, the
// two-digit month and day and the weekday into it in mode 1 `colour`.
void DateDraw(int row, int col, int colour, int date, int style, CellScreen& screen);
// Moves the block of rows x cols cells at (row, col) by n cells: direction 0 up, 1 down,
// 2 left, 3 right. The block widened by n cells on the side it moves towards both moves
// and clips; what is left behind keeps its old look.
int ScrollCells(int row, int col, int rows, int cols, int direction, int n, CellScreen& screen);
// Moves the picture's current position to the cell; a row or column below 1 leaves
// that coordinate where it is.
void MoveToCell(int row, int col, int ignored, Picture& picture);

// Chart labels at a pixel position, five pixels to a character. Mode 1 puts a box in
// the back colour under the text (13 pixels high) and writes in Palette32(colour); mode
// 5 a box in Palette32(0) (15 pixels high) and writes in white on colour 0, else black;
// other modes no box and black. With a negative top only the box is drawn. An empty text
// draws nothing. DrawSmallText writes in 8 points in one piece; DrawNarrowText in 9.25
// points one byte every five pixels, leaving out those left of the picture. Both leave
// the picture's font at that size. Return 0.
int DrawSmallText(int top, int left, int mode, int colour, int ignored, std::string_view text,
                  Picture& picture);
int DrawNarrowText(int top, int left, int mode, int colour, int ignored, std::string_view text,
                   Picture& picture);
inline constexpr double kNarrowPoints = 9.25;
inline constexpr int kNarrowPitch = 5;
// How far right of its left edge DrawNarrowText's text reaches on `picture`: its last
// glyph as wide as the picture's font draws it, which may be wider than the pitch.
int NarrowTextWidth(std::string_view text, const Picture& picture);
// How high DrawNarrowText's text stands on `picture`: the line of its font at that size.
int NarrowTextHeight(const Picture& picture);

// ---- Function-key line and message line ----------------------------------------------

// The upper ends of the key-cap codes of "FUN.DEF" and "MSG.DEF" texts: codes from
// 0xEB9F to these are shifted into the glyph codes (each by adding 0x4A1).
inline constexpr int FunCapLimit = 0xEBC9;
inline constexpr int MsgCapLimit = 0xEC5B;
// Decodes the text of a line record: double-byte codes 0xEB9F .. `capLimit` become glyph
// codes, every other byte stays (control bytes included); a lead byte at the very end
// is dropped.
std::string LineTextDecode(std::string_view text, int capLimit);

// Draws record n of "FUN.DEF" (in the current folder) as the function-key line: the
// menu mark, then the record's text on a white box as wide as the screen. n <= 0 leaves
// the line as it was. Returns 0.
int FunLineShow(int n, CellScreen& line);
// Draws record n of "MSG.DEF" as the message line on a cyan box. Returns 0.
int MsgLineShow(int n, CellScreen& line);
// The key code under a click at pixel (x, y) of a function-key line, 0 when none: the
// menu mark's code in columns 2 and 3, else the cap F1 .. F10 whose label spans the
// click. The key hit is drawn again in `colour` (0 pressed, 7 released).
int FunLineHit(double y, double x, int colour, CellScreen& line);
// The key code under a click on a message line, 0 when none: a key is "<" + key
// character + label + ">"; the BS, TAB, CR and ESC caps give 8, 9, 13 and 27. The key
// hit is drawn again in `colour` (0 pressed, 5 released).
int MsgLineHit(double y, double x, int colour, CellScreen& line);

// The width of the screen in cells, the width of a line picture's text.
int ScreenColumns();

}  // namespace zano
