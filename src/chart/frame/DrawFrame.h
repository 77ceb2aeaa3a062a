#pragma once
// What every pass of a chart draws before its indicators: the title line, the date range,
// the unit label, the price panel with its scale lines and labels, the frames of the lower
// panels 指数 and 売買 with their reference lines, and the scroll bar's range; and the
// chart's own colours (GrphPalette, GrphColor), the overlay shift of bar positions (GrphX)
// and its date cells (GrphDate).
//
// A chart window draws on its chart area Grph0 and on four panel pictures placed over it
// (1 price, 2 指数, 3 売買, 4 the side picture over the price panel). The pictures and how
// the window places them are the ChartSurface; every colour the chart uses is the window's
// own ChartPalette, so two charts never share a palette or a scale.
#include "redraw/ChartRange.h"
#include "screen/CellScreen.h"

#include <QColor>
#include <QRect>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zano {

struct CodeRec;
struct TukiArrays;

// The colours of one chart window.
struct ChartPalette {
  std::array<QColor, 16> Palette16;  // starts from the program's, then GrphPalette's entries
  QColor Fore, Back, Grid;           // GrphForeColor, GrphBackColor, GrphGridColor
  int TextIndex = 8;                 // GrphTextIndex
  // Cursor and reference marks (Line0 .. Line2, Label1(3)).
  std::array<QColor, 4> Line0;
  std::array<QColor, 2> Line1, Line2;
  QColor Label1Mark;
  bool Light() const { return Back.red() >= 160; }
};

// The entries 1, 3, 4, 5 and 6 of a chart palette for a dark back (the bright codes) or a
// light one (the dark shades).
void GrphPaletteEntries(std::array<QColor, 16>& palette, bool dark);
// Sets the window's palette entries 1 .. 6 and its mark colours from the program's chart
// colours: a dark back (red below 160) gets the bright codes, a light one the dark shades.
void GrphPalette(ChartPalette& palette);
// The candle colours: up red; down dark blue on a light back, white on a dark one. The
// first overlay pass (`overlayFirst`) uses the dimmed pair.
void GrphColor(const ChartPalette& palette, bool overlayFirst, QColor& up, QColor& down);
// In overlay mode (layout flag 8 or 16) bar positions shift so that the last shown bar
// sits at the right edge of a panel `panelWidth` pixels wide; otherwise x is unchanged.
int GrphX(int barWidth, int layout, int firstShown, int lastShown, int panelWidth, int x);
// A date in text cells. Style 0: "yymmdd(曜)" on row 1 at `col` in mode 5; style 1: the
// template "    年  月  日(  )" in the chart's text colour, then the figures in `colour`.
void GrphDate(int row, int col, int colour, int date, int style, int textIndex, CellScreen& screen);

// The dates of the first and last shown bar on the title row: from column 42 in the full
// form "    年  月  日(  )～    年  月  日(  )" while it ends before the cursor readout's
// dates (the row's last 32 columns). A narrower chart area draws them from two blanks
// after the title's text, in the widest form that fits there whole: the full form, the
// short "yymmdd(曜)～yymmdd(曜)", the newest date alone in the short form, or none.
struct HeadForm {
  enum Form { Full, Short, Newest, None } form = Full;
  int dateColumn = 42;
};
inline constexpr int kHeadFullColumns = 38, kHeadShortColumns = 22;
// `end`, when above 0, is a column left of which the row is free for them (the signal
// test's strip and summary, moved left over the title row on a narrow chart area).
HeadForm HeadFormOf(int titleBytes, int columns, int end = 0);
std::string ShortHeadDate(int date);  // yymmdd(曜)

// The chart window's focus marks stand this many pixels wide along the chart area's right
// and bottom edges, over its picture: what is drawn for reading ends before them.
inline constexpr int kAreaMark = 2;

// The pictures of a chart and how the window shows them.
struct ChartSurface {
  CellScreen* Grph0 = nullptr;            // the chart area as text cells (and its picture)
  std::array<Picture*, 5> Grph{};         // 1 price, 2 指数, 3 売買, 4 side picture; 0 unused here
  // Places panel `index` at `rect` on Grph0 and shows or hides it; the window sizes the
  // picture to the rectangle.
  std::function<void(int index, const QRect& rect, bool visible)> Place;
  int Rows = 0, Columns = 0;              // Grph0 in text cells
};

struct FrameInputs {
  int zoom = 2;
  int span = 0;
  const CodeRec* rec = nullptr;
  std::string label;           // the product's label (4 bytes) and code
  std::string code;
  int mask = 7;                // redraw mask
  int layout = 1;              // layout flags
  int folded = 0;              // lower panels laid aside for want of room (bits 2, 4)
  int count = 0;               // months trading
  int choice = 0;              // month choice
  std::int32_t fixedKey = 0;   // the fixed month's key when a month is fixed
  std::string display;        // the applying month's display template
  int barFirst = 0, firstShown = 0, barLast = 0, lastShown = 0;
  int scaleLines = 0;          // 0 automatic
  float bottom = 0, step = 0;  // may change (a flat range)
  float unitPrice = 1;         // the smallest price step, for a flat range at 0
  const std::vector<std::int32_t>* dates = nullptr;
  bool position = false;       // the window shows a position of this product
  int headEnd = 0;             // the last column the title row's dates may take (0: up to the readout)
  bool redrawOnly = false;
};

struct FrameResult {
  double scaleY = 0;           // GrphScaleY
  int originX = 0;             // GrphOriginX
  FrameGeometry geometry;
  std::string title;           // the window caption's head (right-trimmed title)
  int panelTop = 0;            // the price panel's top on Grph0
  // The scroll bar: disabled when the first data bar is shown.
  bool scrollEnabled = false;
  int scrollMin = 0, scrollLarge = 1, scrollSmall = 1;
  std::vector<double> lines;   // prices of the scale lines drawn
  // The boxes of the price labels of the right scale on Grph0: a label the pass draws
  // over one of them clears it whole, so that no half label reads on beside it.
  std::vector<QRect> rightLabels;
};

// Draws the frame of one pass with the window's palette. `in.bottom` and `in.step` come
// back changed when the step was 0.
FrameResult DrawFrame(FrameInputs& in, const ChartPalette& palette, ChartSurface& surface);

}  // namespace zano
