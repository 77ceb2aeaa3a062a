// The signal test's marks, strip and summary rows on the chart.
#include "panels/SignSummary.h"

#include "Cp932.h"
#include "screen/CellScreen.h"
#include "signal/SignTest.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <QFontMetrics>

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

// 42 strip characters six pixels apart fill the 259 pixels before the pattern name.
constexpr int kStripPitch = 6;
// Label boxes are five pixels a character and 13 high; the rows stand 10 pixels apart.
constexpr int kCharWidth = 5;
constexpr int kBoxHeight = 13;
constexpr int kRowTops[3] = {11, 21, 31};
// The pieces' places on a chart area wide enough for them (the 80th column on). A total
// or a setting takes its place up to the label after it.
constexpr int At(int cells, int extra) { return CellWidth * cells + extra; }
constexpr int kLeft = At(80, 2);
constexpr int kTotalLeft = At(87, 2), kTotalRight = At(97, 3) - 1, kTotalBytes = 12;
constexpr int kSettingLeft = At(105, 2), kSettingRight = At(109, 3) - 1;
constexpr int kNoteLeft = At(117, 2), kNoteChars = 22;
constexpr int kRight = kNoteLeft + kCharWidth * kNoteChars;
// The three totals of the totals row: 15 characters each.
constexpr int kTotalFields[3] = {17, 44, 71};
constexpr int kTotalChars = 15;

std::string Columns(const std::string& row, int from, int count) { return SignRowChars(row, from, count); }

// `text` ending at pixel `right` of its place [left, right] in the font the places were
// sized for, the cell font at 8 points: the chart area's own font (the desktop's, DejaVu
// Sans on a stock Debian desktop) has digits a third wider, and twelve of them would run
// under the label after the place. A screen font chosen wider still is stepped down
// until the figure fits, so no digit ever stands under a label. The area's font is left
// as it was for the labels.
// The rows stand ten pixels apart, closer than a box of their font is high: their place is
// cleared once, and each text drawn on it without a box of its own, which would cut the
// foot of the row above.
void DrawRowText(Picture& g0, int y, int x, int colour, const std::string& text) {
  QFont font = g0.font();
  font.setPointSizeF(8);
  g0.setFont(font);
  SetForePalette(colour, g0);
  g0.currentX = x;
  g0.currentY = y;
  g0.drawText(text);
}

void DrawRightAligned(Picture& g0, int y, int left, int right, int colour, const std::string& text) {
  const std::string shown = LeftTrim(text);
  if (shown.empty()) return;
  const QFont labels = g0.font();
  g0.setFont(SignFigureFont(shown, right - left + 1));
  g0.currentX = std::max(left, right + 1 - g0.textWidth(shown));
  g0.currentY = y;
  SetForePalette(colour, g0);
  g0.drawText(shown);
  g0.setFont(labels);
}
// The sign of a trade's final result whose amount overflowed its field: a sell gains as
// the price falls; its difference tells which way. '*' when the difference overflowed too.
char SignFromDifference(const std::string& row) {
  const std::string diff = Columns(row, SignRowFinalColumn(row) + 18, SignRowDiffPlaces(row));
  if (diff.find('*') != std::string::npos) return '*';
  const bool down = diff.find('-') != std::string::npos;
  const bool sell = Columns(row, 8, 1) == "売"_sj;
  return down == sell ? '+' : '-';
}

}  // namespace

QFont SignFigureFont(const std::string& text, int room) {
  QFont font = ScreenFontAt(8);
  for (double points = 8; points > 4; points -= 0.5) {
    font.setPointSizeF(points * Screen().FontScale);
    if (QFontMetrics(font).horizontalAdvance(cp932ToQString(text)) <= room) break;
  }
  return font;
}

std::string SignStrip(const std::vector<std::string>& rows) {
  std::string strip;
  for (std::size_t entry = 2; entry <= 35; ++entry) {
    char sign = ' ';
    if (entry < rows.size()) {
      // Characters, not bytes: the side before the columns is double-byte.
      const std::string final = Columns(rows[entry], SignRowFinalColumn(rows[entry]) + 6, 11);
      if (final == "          -")
        sign = '~';
      else if (final.find('*') != std::string::npos)
        sign = SignFromDifference(rows[entry]);
      else
        sign = ValDouble(final) >= 0 ? '+' : '-';
    }
    strip.insert(strip.begin(), sign);
  }
  return strip;
}

std::string SignSummaryTotal(const std::string& totals, int which) {
  if (which < 0 || which > 2) return {};
  const std::string field = Columns(totals, kTotalFields[which], kTotalChars);
  if (RightTrim(field).empty()) return {};
  const std::string overflow(kTotalBytes, '*');
  if (field.find('*') != std::string::npos) return overflow;
  const double value = ValDouble(field);
  // The smallest unit under which the grouped figure, sign included, fits its place.
  static const struct {
    double divisor;
    const char* unit;
    const char* picture;
  } kUnits[] = {{1, "", "####,###,##0"}, {1e4, "万", "##,###,##0"}, {1e8, "億", "##,###,##0"}};
  for (const auto& u : kUnits)
    if (FormatFitsDouble(u.picture, value / u.divisor)) return FormatDouble(u.picture, value / u.divisor) + utf8ToCp932(u.unit);
  return overflow;
}

int SignSummaryShift(int width) { return std::clamp(width - kRight, -kLeft, 0); }

bool SignSummaryClear(int width) { return kLeft + SignSummaryShift(width) >= kReadoutRight; }

std::vector<QRect> SignSummaryFigures(int width, bool listShown) {
  const int dx = SignSummaryShift(width);
  std::vector<QRect> out;
  if (listShown && !SignSummaryClear(width)) return out;
  for (const int y : kRowTops) {
    out.emplace_back(kTotalLeft + dx, y, kTotalRight - kTotalLeft + 1, kBoxHeight);
    out.emplace_back(kSettingLeft + dx, y, kSettingRight - kSettingLeft + 1, kBoxHeight);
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
  // The rows under the strip hold the cursor readout's prices. A chart area too narrow
  // for the summary beside them keeps them readable while the result list shows the same
  // totals (its row 1) under the same settings (its boxes): only the strip and the name
  // are drawn, on the title row.
  const bool rows = !view.listShown || SignSummaryClear(g0.width());
  // Moved left, the summary stands over the dates: its place is cleared first.
  if (dx < 0) {
    Picture::Scope scope(g0);
    g0.fillBox(at(80, 2), 0, g0.width() - 1, rows ? kRowTops[2] + kBoxHeight - 1 : CellHeight - 1, g0.backColor());
  }
  // The strip is set one character every six pixels: its 42 characters then end before the
  // pattern name's place whatever the font's widths, where a proportional font's run of
  // "+" signs would reach under the name.
  // The word after it is one piece in its six places: its letters set six pixels apart
  // would run into each other in a font whose capitals are wider.
  const std::string strip = "[" + SignStrip(view.rows) + "]";
  for (std::size_t i = 0; i < strip.size(); ++i)
    if (strip[i] != ' ') DrawSmallText(1, at(80, 2) + kStripPitch * static_cast<int>(i), 0, text, 0, strip.substr(i, 1), g0);
  DrawSmallText(1, at(80, 2) + kStripPitch * static_cast<int>(strip.size()), 0, text, 0, "Signal", g0);
  DrawSmallText(1, at(117, 2), 0, value, 0, ByteLeft(view.pattern + std::string(40, ' '), 40), g0);

  if (!rows) return;
  const std::string totals = view.rows.size() > 1 ? view.rows[1] : std::string();
  struct Row {
    const char* label;
    const char* setting;
    int rate;
    const char* unit;
    bool note;
    const char* noteText;
  };
  const Row summary[3] = {
      {"最大利益            ", "円 利益率     ", view.profitRate, "％で利食", view.takeOnSignal, "※シグナルでも利食"},
      {"最大損失            ", "円 損失率     ", view.lossRate, "％で損切", view.stopOnSignal, "※シグナルでも損切"},
      {"最終損益            ", "円 差額の     ", view.multiplier, "倍で計算", view.reverse, "※シグナルを反転"},
  };
  g0.fillBox(kLeft + dx, kRowTops[0], kRight + dx - 1, kRowTops[2] + kBoxHeight - 1, g0.backColor());
  for (int i = 0; i < 3; ++i) {
    const Row& r = summary[i];
    const int y = kRowTops[i];
    DrawRowText(g0, y, at(80, 2), text, utf8ToCp932(r.label));
    DrawRightAligned(g0, y, kTotalLeft + dx, kTotalRight + dx, value, SignSummaryTotal(totals, i));
    DrawRowText(g0, y, at(97, 3), text, utf8ToCp932(r.setting));
    // Without a margin the rates closed nothing: the two rates read "---".
    const std::string setting = view.marginZero && i < 2 ? "---" : ScreenLong("####0", r.rate);
    DrawRightAligned(g0, y, kSettingLeft + dx, kSettingRight + dx, value, setting);
    DrawRowText(g0, y, at(109, 3), text, utf8ToCp932(r.unit));
    if (r.note) DrawRowText(g0, y, at(117, 2), value, utf8ToCp932(r.noteText));
  }
}

}  // namespace zano
