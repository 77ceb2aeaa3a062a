// The signal test's marks, strip and summary rows on the chart.
#include "panels/SignSummary.h"

#include "Cp932.h"
#include "screen/CellScreen.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>

namespace zano {

namespace {

// 42 strip characters six pixels apart fill the 259 pixels before the pattern name.
constexpr int kStripPitch = 6;
// Label boxes are five pixels a character and 13 high; the rows stand 10 pixels apart.
constexpr int kCharWidth = 5;
constexpr int kBoxHeight = 13;
constexpr int kRowTops[3] = {11, 21, 31};
// The pieces' places on a chart area wide enough for them (the 80th column on).
constexpr int At(int cells, int extra) { return CellWidth * cells + extra; }
constexpr int kLeft = At(80, 2);
constexpr int kTotalLeft = At(87, 2), kTotalChars = 12;
constexpr int kSettingLeft = At(105, 2), kSettingChars = 5;
constexpr int kNoteLeft = At(117, 2), kNoteChars = 22;
constexpr int kRight = kNoteLeft + kCharWidth * kNoteChars;

// Characters from..to (1-based, inclusive) of a row; short rows give what they hold.
std::string Columns(const std::string& row, std::size_t from, std::size_t to) {
  if (row.size() < from) return {};
  return row.substr(from - 1, std::min(row.size(), to) - (from - 1));
}

}  // namespace

std::string SignStrip(const std::vector<std::string>& rows) {
  std::string strip;
  for (std::size_t entry = 2; entry <= 35; ++entry) {
    char sign = ' ';
    if (entry < rows.size()) {
      const std::string final = Columns(rows[entry], 73, 83);
      if (final == "          -")
        sign = '~';
      else
        sign = ValLong(final) >= 0 ? '+' : '-';
    }
    strip.insert(strip.begin(), sign);
  }
  return strip;
}

int SignSummaryShift(int width) { return std::clamp(width - kRight, -kLeft, 0); }

std::vector<QRect> SignSummaryFigures(int width) {
  const int dx = SignSummaryShift(width);
  std::vector<QRect> out;
  for (const int y : kRowTops) {
    out.emplace_back(kTotalLeft + dx, y, kCharWidth * kTotalChars, kBoxHeight);
    out.emplace_back(kSettingLeft + dx, y, kCharWidth * kSettingChars, kBoxHeight);
  }
  return out;
}

void DrawSignSummary(const PassContext& c, const SignMarkTable& marks, const SignSummaryView& view) {
  if (c.price) {
    const int height = c.price->height();
    for (int b = c.firstShown; b <= c.lastShown; ++b) {
      const int mark = marks.At(b, 0, 0);
      if (mark != 1 && mark != 2) continue;
      const int x = PassContext::ClipX(c.X(b));
      const int y = mark == 1 ? 3 : height - 3;
      const QColor colour = mark == 1 ? c.up : c.down;
      c.price->drawCircle(x, y, 2, colour);
      c.price->drawCircle(x, y, 1, colour);
    }
  }
  if (!c.cells) return;
  Picture& g0 = c.cells->picture();
  const int text = view.textIndex;
  // The values read in a colour that stands out on the chart's back colour, judged by the
  // colour's whole value (red + green * 256 + blue * 65536), not its red alone.
  const long whole = view.back.red() + view.back.green() * 256L + view.back.blue() * 65536L;
  const int value = whole > 159 ? 20 : 4;
  const int dx = SignSummaryShift(g0.width());
  const auto at = [dx](int cells, int extra) { return At(cells, extra) + dx; };
  // Moved left, the summary stands over the dates and legends: its place is cleared first.
  if (dx < 0) {
    Picture::Scope scope(g0);
    g0.fillBox(at(80, 2), 0, g0.width() - 1, kRowTops[2] + kBoxHeight - 1, g0.backColor());
  }
  // The strip is set one character every six pixels: its 42 characters then end before the
  // pattern name's place whatever the font's widths, where a proportional font's run of
  // "+" signs would reach under the name.
  const std::string strip = "[" + SignStrip(view.rows) + "]Signal";
  for (std::size_t i = 0; i < strip.size(); ++i)
    if (strip[i] != ' ') DrawSmallText(1, at(80, 2) + kStripPitch * static_cast<int>(i), 0, text, 0, strip.substr(i, 1), g0);
  DrawSmallText(1, at(117, 2), 0, value, 0, ByteLeft(view.pattern + std::string(40, ' '), 40), g0);

  const std::string totals = view.rows.size() > 1 ? view.rows[1] : std::string();
  struct Row {
    int y;
    const char* label;
    std::string total;
    const char* setting;
    int rate;
    const char* unit;
    bool note;
    const char* noteText;
  };
  const Row summary[3] = {
      {kRowTops[0], "最大利益            ", Columns(totals, 20, 31), "円 利益率     ", view.profitRate, "％で利食",
       view.takeOnSignal, "※シグナルでも利食"},
      {kRowTops[1], "最大損失            ", Columns(totals, 47, 58), "円 損失率     ", view.lossRate, "％で損切",
       view.stopOnSignal, "※シグナルでも損切"},
      {kRowTops[2], "最終損益            ", Columns(totals, 74, 85), "円 差額の     ", view.multiplier, "倍で計算",
       view.reverse, "※シグナルを反転"},
  };
  for (int i = 0; i < 3; ++i) {
    const Row& r = summary[i];
    DrawSmallText(r.y, at(80, 2), 1, text, 0, utf8ToCp932(r.label), g0);
    DrawSmallText(r.y, at(87, 2), 1, value, 0, r.total, g0);
    DrawSmallText(r.y, at(97, 3), 1, text, 0, utf8ToCp932(r.setting), g0);
    // Without a margin the rates closed nothing: the two rates read "---".
    const std::string setting = view.marginZero && i < 2 ? "  ---" : ScreenLong("####0", r.rate);
    DrawSmallText(r.y, at(105, 2), 1, value, 0, setting, g0);
    DrawSmallText(r.y, at(109, 3), 1, text, 0, utf8ToCp932(r.unit), g0);
    DrawSmallText(r.y, at(117, 2), 1, value, 0, r.note ? utf8ToCp932(r.noteText) : std::string(22, ' '), g0);
  }
}

}  // namespace zano
