#pragma once
// The chart types of the price panel that follow price moves rather than time: 新値足 (the
// N-line break), 鈎足, 錬行足 (bricks) and the pentagon chain laid over the bars. The three
// reversal charts keep their lines in the window's ShinneTable, draw them along the time axis
// in the price panel when 時系列 is ticked, and always as compressed columns, one per line
// or brick, in the side picture that 非時系列 shows.
#include "panels/PassContext.h"

#include <string>

namespace zano {

// The side picture Grph(4): the width in pixels its columns reached (the picture's Tag,
// kept by the window), only growing while the window lives.
struct SidePicture {
  int width = 0;
};

// The widest the side picture grows; columns past it are not drawn.
inline constexpr int kSidePictureMaxWidth = 32767;

// Each routine rewrites `lines` from the first bar with data on (the caller has sized and
// cleared it with ShinneTable::Reset), draws along the time axis into c.price only when
// c.timeAxis, and always the compressed columns into c.side (widening side.width to its
// column count + 2; when showSide the picture is resized to side.width and its right
// border line drawn at width - 1 in c.grid). n: the line count of 新値足, the brick
// multiplier of 錬行足.
void DrawShinne(const PassContext& c, int n, ShinneTable& lines, SidePicture& side, bool showSide);
void DrawKagi(const PassContext& c, ShinneTable& lines, SidePicture& side, bool showSide);
void DrawRenko(const PassContext& c, int n, ShinneTable& lines, SidePicture& side, bool showSide);

// The pentagon chain from `anchor` (a bar index; nothing is drawn when it is outside the
// data), period n >= 1 (side length w x (n - 1) pixels), `top` the panel's top price.
void DrawPentagon(const PassContext& c, int n, double top, int anchor);

// 錬行足's brick: the smallest price step the display template shows (to four decimals)
// times n; 0 when the template shows no digit.
double RenkoBrick(const std::string& display, int n);

// The brick chart's own reversal price at bar i: two bricks against the last value, below
// it while the bricks rise, above it while they fall; 0 outside the table.
float RenkoReversal(const ShinneTable& lines, int i, double brick);

// How far the next pentagon's reference vertex lies from the reference of the one left
// (dy upwards), by the way out and the row of the condition that held for that pair:
//   upright  right: 0 high above the last upper value, 1 otherwise
//   upright  up:    0 on a falling upper edge, 1 otherwise
//   upright  down:  0 on a falling lower edge, 1 on a rising one, 2 otherwise
//   inverted right: 0 low below the last lower value, 1 otherwise
//   inverted down:  0 on a rising lower edge, 1 otherwise
//   inverted up:    0 on a rising upper edge, 1 on a falling one, 2 otherwise
// The upright pentagon's reference is the left end of its base, the inverted one's the
// right end of its top edge. A row out of range counts as its pair's last.
struct PentagonMove {
  double dx, dy;
};
enum PentagonExit { kExitRight = 0, kExitUp = 1, kExitDown = 2 };
PentagonMove PentagonExitMove(bool upright, int exit, int condition, double a);

}  // namespace zano
