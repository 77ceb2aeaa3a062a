// The cursor and reference marks and the comparison table, without widgets.
#include "window/CursorMarks.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "frame/DrawFrame.h"
#include "program/FrameState.h"
#include "screen/CellScreen.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cstddef>

namespace zano {

using namespace literals;

namespace {

int DateOf(const ChartState& s, int bar) {
  return bar >= 0 && static_cast<std::size_t>(bar) < s.bars.BarDate.size() ? s.bars.BarDate[static_cast<std::size_t>(bar)] : 0;
}
float PriceOf(const std::vector<float>& v, int bar) {
  return bar >= 0 && static_cast<std::size_t>(bar) < v.size() ? v[static_cast<std::size_t>(bar)] : 0.0f;
}
std::array<float, 4> PricesOf(const ChartState& s, int bar) {
  return {PriceOf(s.bars.BarOpen, bar), PriceOf(s.bars.BarHigh, bar), PriceOf(s.bars.BarLow, bar),
          PriceOf(s.bars.BarClose, bar)};
}

// The differences get one place more than the prices, for their sign.
std::string SignedTemplate(const std::string& display) {
  std::string t = "+" + LeftTrim(display);
  if (t.size() < 9) t.insert(0, 9 - t.size(), ' ');
  return t;
}

// The cursor bar's candle type: its name, "：" and its note; empty without a type.
std::string CandleTypeText(const ChartState& s, const PanelTables& t) {
  if (!s.Shown(4) || s.cursor < 0 || PriceOf(s.bars.BarClose, s.cursor) <= 0) return {};
  if (static_cast<std::size_t>(s.cursor) >= t.candleTypes.size()) return {};
  const int type = t.candleTypes[static_cast<std::size_t>(s.cursor)];
  const int k = type & 15, c = (type >> 4) & 15;
  // The table has three colour classes; any other class is no type it knows.
  if (k < 1 || k > 10 || c > 2) return {};
  const auto& f = ZanoFrame();
  return f.IndexTableText[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] + "："_sj +
         f.IndexTableNote[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
}

}  // namespace

std::string CursorDateLabel(int date) {
  if (date <= 0) return {};
  const int w = WeekDay(DateYear(date), DateMonth(date), DateDay(date));
  return std::to_string(DateMonth(date)) + "." + std::to_string(DateDay(date)) + "(" + WeekDayChar(w) + ")";
}

double CursorBarX(const ChartState& s, int bar, int pricePanelWidth) {
  // The redraw ends with the overlay flags taken off the layout; the bars of the current
  // chart were drawn with them.
  const int layout = s.overlay ? (s.layout | 16) : s.layout;
  const int origin = GrphX(s.barWidth, layout, s.firstShown, s.lastShown, pricePanelWidth, s.frame.originX);
  return origin + static_cast<double>(s.barWidth) * (bar - s.firstShown + 1);
}

double CursorPriceY(const ChartState& s, double price, int pricePanelHeight) {
  const double base = pricePanelHeight - CellHeight / 2;
  return base - s.frame.scaleY * (price - s.scale.bottom);
}

int ReferenceBarOf(const ChartState& s, int date) {
  const int last = std::min(s.lastShown, s.bars.BarLast);
  for (int i = std::max(0, s.bars.BarFirst); i <= last; ++i)
    if (DateOf(s, i) >= date) return i;
  return -1;
}

void Remark(const ChartState& s, CursorMarksState& m) {
  m.remark = false;
  m.markedLoads = s.loads;
  m.referenceBar = s.referenceDate != 0 ? ReferenceBarOf(s, s.referenceDate) : -1;
  m.referencePrices = m.referenceBar >= 0 ? PricesOf(s, m.referenceBar) : std::array<float, 4>{};
}

ComparisonTable ComparisonRows(const ChartState& s, const PanelTables& t, const CursorMarksState& m) {
  ComparisonTable out;
  const bool cursorFirst = DateOf(s, s.cursor) < s.referenceDate;
  const int baseBar = cursorFirst ? s.cursor : m.referenceBar;
  const std::array<float, 4> base = cursorFirst ? PricesOf(s, s.cursor) : m.referencePrices;
  const std::array<float, 4> later = cursorFirst ? m.referencePrices : PricesOf(s, s.cursor);
  const std::string& price = s.display;
  const std::string diff = SignedTemplate(s.display);
  const bool sell = t.signMarks.At(baseBar, 0, 0) == 1;
  const int multiplier = s.hasCost ? s.cost.multiplier : 0;

  // The figures as the templates write them; the columns are as wide as the widest of
  // them and a blank, at least as the template's nine, so a label never runs into an
  // eight-place price and no difference into the one before it.
  std::array<std::string, 4> laterText;
  std::array<std::array<std::string, 4>, 4> diffText;
  std::size_t baseWidth = 7, column = 8;
  for (std::size_t c = 0; c < 4; ++c) {
    laterText[c] = LeftTrim(ScreenSingle(price, later[c]));
    column = std::max(column, laterText[c].size());
  }
  for (std::size_t r = 0; r < 4; ++r) {
    baseWidth = std::max(baseWidth, LeftTrim(ScreenSingle(price, base[r])).size());
    for (std::size_t c = 0; c < 4; ++c) {
      diffText[r][c] = LeftTrim(ScreenSingle(diff, later[c] - base[r]));
      column = std::max(column, diffText[r][c].size());
    }
  }
  ++column;
  ++baseWidth;
  const auto right = [](const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
  };
  const std::array<std::string, 4> labels{"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj};
  const std::size_t lead = 4 + baseWidth;
  std::string head(lead, ' ');
  for (const std::string& l : labels) head += right(l, column);
  out.rows[0] = s.profitColumn ? head + (sell ? "(売玉の損益)"_sj : "(買玉の損益)"_sj) : head;

  // The money column (the multiplier over the profits) is as wide as the widest figure it
  // holds and a blank, so that no profit runs into the difference before it.
  std::array<std::string, 4> moneyText;
  const std::string multiplierText = LeftTrim(ScreenLong("#,###,###", multiplier));
  std::size_t money = multiplierText.size();
  for (std::size_t r = 0; r < 4; ++r) {
    const double amount = (static_cast<double>(later[3]) - base[r]) * multiplier * (sell ? -1 : 1);
    // A loss of millions loses its commas, not its sign.
    moneyText[r] = LeftTrim(ScreenDouble("#,###,##0", amount));
    money = std::max(money, moneyText[r].size());
  }
  ++money;

  out.rows[1] = std::string(lead, ' ');
  for (const std::string& p : laterText) out.rows[1] += right(p, column);
  if (s.profitColumn) out.rows[1] += right(multiplierText, money) + "倍"_sj;

  for (std::size_t r = 0; r < 4; ++r) {
    std::string& row = out.rows[r + 2];
    row = labels[r] + right(LeftTrim(ScreenSingle(price, base[r])), baseWidth);
    for (const std::string& d : diffText[r]) row += right(d, column);
    if (s.profitColumn) row += right(moneyText[r], money) + "円"_sj;
  }
  out.rows[6] = CandleTypeText(s, t);

  const int text = s.palette.TextIndex;
  out.colours[0] = out.colours[1] = s.palette.Fore;
  for (std::size_t r = 2; r <= 5; ++r) out.colours[r] = s.palette.Palette16[4];
  out.colours[6] = text >= 0 && text < 32 ? Screen().Palette32[static_cast<std::size_t>(text)] : s.palette.Fore;
  return out;
}

int TableLowestRow(int panelHeight, int rowHeight) { return std::max(1, panelHeight / std::max(1, rowHeight) - 9); }

TablePlace PlaceTable(CursorMarksState& m, int panelWidth, int panelHeight, int tableWidth) {
  m.firstRow = std::clamp(m.firstRow, 1, TableLowestRow(panelHeight, m.rowHeight));
  TablePlace p;
  for (int i = 0; i < 7; ++i) p.top[static_cast<std::size_t>(i)] = m.rowHeight * (m.firstRow + i);
  p.left = m.side == TableSide::LeftEdge ? 0 : panelWidth - tableWidth;
  p.shown = m.side != TableSide::Hidden;
  return p;
}

bool ReferenceKey(ChartState& s, CursorMarksState& m) {
  const int date = DateOf(s, s.cursor);
  if (s.referenceDate == date) {
    s.referenceDate = 0;
    m.referenceBar = -1;
    m.remark = false;
    return false;
  }
  s.referenceDate = date;
  m.remark = true;
  return true;
}

bool MarksKey(const ChartState& s, CursorMarksState& m) {
  if (!s.HasData()) return false;
  m.marksOn = !m.marksOn;
  if (m.marksOn && s.referenceDate != 0) m.remark = true;
  return true;
}

TableChange TableKey(const ChartState& s, CursorMarksState& m, bool down, bool shift, int pricePanelHeight) {
  if (s.referenceDate == 0) return TableChange::None;
  const int lowest = TableLowestRow(pricePanelHeight, m.rowHeight);
  m.firstRow = std::clamp(m.firstRow, 1, lowest);
  const int end = down ? lowest : 1;
  if (m.firstRow != end) {
    m.firstRow = shift ? m.firstRow + (down ? 1 : -1) : end;
    return TableChange::Row;
  }
  // A hidden table comes back on the right, so that every place can be reached again.
  m.side = m.side == TableSide::PanelRight ? TableSide::LeftEdge
           : m.side == TableSide::LeftEdge ? TableSide::Hidden
                                           : TableSide::PanelRight;
  return TableChange::Side;
}

}  // namespace zano
