// The value list's grids, search and output as plain data.
#include "valuelist/GrphList.h"

#include "Cp932.h"
#include "NativePath.h"
#include "screen/CellScreen.h"
#include "signal/SignLanguage.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/OutputFile.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <cstdio>

namespace zano {

using namespace literals;

namespace {

// Pages count from 1 and the array from 0, so page 3 is element 2; a page below 1 or above 3 would
// index outside the array.
GridModel& Page(GrphListGrids& grids, int page) { return grids[static_cast<std::size_t>(page - 1)]; }

}  // namespace

// Only the list caption is trimmed, so one of nothing but blanks counts as empty; the row caption
// is passed on with its blanks.
std::string GrphListCaption(std::string_view rowCaption, std::string_view listCaption) {
  const std::string caption = RightTrim(listCaption);
  return caption.empty() ? std::string(rowCaption) : caption;
}

// The marks have to be cleared before the grid is resized, while the loops can still reach every
// old row and column.
void GrphListInit(GridModel& grid, const std::vector<std::int32_t>& dates, int first, int last) {
  // A pass writes the grids anew: the search's marks go with the old values.
  for (int r = 0; r < grid.rows(); ++r)
    for (int c = 0; c < grid.cols(); ++c) grid.setCellBackColor(r, c, QColor());
  // Bars 10 to 12 give 12 - 10 + 2 = 4 columns: the captions and three bars. An empty range still
  // leaves the caption column.
  grid.setCols(std::max(last - first + 2, 1));
  grid.setRows(1);
  grid.setTextMatrix(0, 0, "日付 -"_sj);
  for (int b = first; b <= last; ++b) {
    const int c = b - first + 1;
    const auto at = static_cast<std::size_t>(b);
    // A bar without an entry in `dates` keeps its column under a blank heading, so the later
    // columns stay aligned with their bars.
    const std::int32_t date = b >= 0 && at < dates.size() ? dates[at] : 0;
    grid.setColWidth(c, CellWidth * 120 - 30);
    grid.setTextMatrix(0, c, date > 0 ? std::to_string(date) : std::string());
    grid.setColAlignment(c, AlignRightTop);
  }
}

void GrphListCode(GridModel& grid, std::string_view rowCaption) {
  // The old row count is the index of the new last row, which is why GrphListFill can write the
  // values to rows() - 1 straight afterwards.
  const int row = grid.rows();
  grid.setRows(row + 1);
  grid.setTextMatrix(row, 0, std::string(rowCaption));
}

void GrphListValues(GridModel& grid, int row, const std::vector<std::string>& cells) {
  // Surplus cells are dropped rather than widening the grid; with fewer cells than bars the
  // remaining columns are not written.
  const int n = std::min(static_cast<int>(cells.size()), grid.cols() - 1);
  for (int i = 0; i < n; ++i) grid.setTextMatrix(row, i + 1, cells[static_cast<std::size_t>(i)]);
}

void GrphListFill(GrphListGrids& grids, const GrphListFeed& feed) {
  static const std::vector<std::int32_t> kNoDates;
  const std::vector<std::int32_t>& dates = feed.dates ? *feed.dates : kNoDates;
  for (int page = 1; page <= 3; ++page) {
    GridModel& g = Page(grids, page);
    if (!feed.inLayout[static_cast<std::size_t>(page - 1)]) {
      // The panel is not drawn: its rows would be stale.
      for (int r = 1; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) g.setCellBackColor(r, c, QColor());
      g.setRows(1);
      continue;
    }
    GrphListInit(g, dates, feed.first, feed.last);
    // A feed without value rows still renews the dates and leaves just the heading row.
    if (!feed.pages) continue;
    // The feed's pages are indexed by the page number itself, unlike `inLayout` and the grids,
    // which start at 0.
    for (const ValueRow& row : (*feed.pages)[static_cast<std::size_t>(page)]) {
      GrphListCode(g, row.header);
      GrphListValues(g, g.rows() - 1, row.cells);
    }
    if (GrphListHasRows(g)) g.setFixedRows(1);
  }
}

std::int32_t GrphListDate(const GridModel& grid, int col) {
  return col >= 1 ? ValLong(grid.textMatrix(0, col)) : 0;
}

// The column is looked up in the price page alone and used for the other pages too, since
// GrphListFill gives every drawn page the same bars. With 20240105, 20240108 and 20240109 in
// columns 1 to 3, cursor 20240108 and marked date 20240102 give col 2 and mark 1, so the selection
// runs leftwards.
bool GrphListSelect(GrphListGrids& grids, std::int32_t cursorDate, std::int32_t markedDate) {
  if (cursorDate <= 0) return false;
  const GridModel& price = grids[0];
  const int last = price.cols() - 1;
  int col = -1, mark = -1;
  for (int c = 1; c <= last; ++c) {
    const std::int32_t d = GrphListDate(price, c);
    if (d == cursorDate && col < 0) col = c;
    if (d == markedDate && mark < 0) mark = c;
  }
  // Left before any grid is touched, so an unknown cursor date keeps the old selection on all
  // pages.
  if (col < 0) return false;
  // The columns run by date: a marked bar outside them lies beyond one edge.
  if (mark < 0 && markedDate > 0)
    mark = markedDate < GrphListDate(price, 1) ? 1 : markedDate > GrphListDate(price, last) ? last : col;
  // Every positive marked date has its column by now; what remains is a call without a marked bar.
  if (mark < 0) mark = col;
  for (GridModel& g : grids) {
    if (!GrphListHasRows(g) || col >= g.cols()) continue;
    // A grid that cannot scroll that far still shows the bar's column, further right.
    g.setLeftCol(col);
    g.setRow(1);
    g.setCol(col);
    g.setRowSel(g.rows() - 1);
    g.setColSel(std::min(mark, g.cols() - 1));
  }
  return true;
}

// ---- Places ------------------------------------------------------------------------------------

bool GrphListLayout(const std::array<int, 3>& rows, int top, int room, std::array<GrphListPlace, 3>& places) {
  // Pixels of a grid: its rows and the horizontal scroll bar, which a lower grid's date row
  // lies under.
  constexpr int kRow = 15, kBar = 16;
  // Worked out in a local copy, so that `places` is untouched when the room proves too small.
  std::array<GrphListPlace, 3> p;
  p[0].shown = true;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) p[i].shown = rows[i] > 1;
    p[i].height = kRow * rows[i] + kBar + 3;
  }
  const bool both = p[1].shown && p[2].shown;
  int used = top;
  for (std::size_t i = 1; i < 3; ++i)
    if (p[i].shown) used += p[i].height - kBar;
  if (both) used -= 4;
  // `used` starts at `top`, so this is the room less what the lower grids need. With 3 rows each
  // they are 64 high and add 48 apiece, less 4 for the pair: 92.
  const int left = top + room - used;
  if (left < kBar) return false;
  p[0].top = top;
  // As the lower grids: the grid's frame takes the 3 pixels beyond the rows and the bar.
  const int full = kRow * rows[0] + kBar + 3;
  const bool squeezed = left <= full;
  p[0].height = squeezed ? left : full;
  const int priceBottom = p[0].top + p[0].height;
  // When squeezed with both lower grids, the overlaps 17 and 19 equal the two bars and 4 pixels
  // deducted above, so the lowest grid ends exactly at the area's edge. Rows 5, 3, 3 with top 0
  // and room 150: price height 58, second top 41, third top 86, end 150.
  if (p[1].shown) p[1].top = priceBottom - (squeezed && both ? 17 : kBar);
  if (p[2].shown) p[2].top = p[1].shown ? p[1].top + p[1].height - 19 : priceBottom - kBar;
  places = p;
  return true;
}

// ---- Search ----------------------------------------------------------------------------------

std::string GrphSeekLine(std::string_view caption, std::string_view op, std::string_view value) {
  return "'" + std::string(caption) + "' " + std::string(op) + " '" + std::string(value) + "'";
}

GrphSeekParts GrphSeekSplit(std::string_view line) {
  // An apostrophe is never the trail byte of a double-byte character: bytes find them.
  std::array<std::size_t, 4> at{};
  std::size_t from = 0;
  for (std::size_t& a : at) {
    a = line.find('\'', from);
    // A missing apostrophe counts as standing at the end of the line, which leaves the parts after
    // it empty; if just the last is missing, the value runs to the end.
    if (a == std::string_view::npos) a = line.size();
    from = std::min(a + 1, line.size());
  }
  const auto part = [&](std::size_t begin, std::size_t end) {
    return begin < end && end <= line.size() ? std::string(line.substr(begin, end - begin)) : std::string();
  };
  GrphSeekParts p;
  p.caption = part(at[0] + 1, at[1]);
  // The 2 and the 1 skip the blanks around the operator: 'MA' > '100' has apostrophes at 0, 3, 7
  // and 11, so the operator is byte 5. The test keeps the unsigned subtraction from wrapping on an
  // empty line.
  p.op = part(at[1] + 2, at[2] >= 1 ? at[2] - 1 : 0);
  p.value = part(at[2] + 1, at[3]);
  return p;
}

// Operators 5 and 6 compare the texts and ignore the numbers; 7 and 8 look at the cell alone and
// ignore `value`.
bool GrphSeekHolds(int op, std::string_view cell, std::string_view value) {
  const float v = ValSingle(cell), x = ValSingle(value);
  switch (op) {
    case 5:
      return ByteInStr(1, cell, value) > 0;
    case 6:
      return ByteInStr(1, cell, value) == 0;
    case 7:
      return v == 0;
    case 8:
      return v > 0;
    default:
      return SignCase(op, v, x) == 1;
  }
}

// Trimmed just as GrphListSeek trims them, so a condition line built from one of these finds its
// row again.
std::vector<std::string> GrphListCaptions(const GrphListGrids& grids) {
  std::vector<std::string> captions;
  for (const GridModel& g : grids)
    for (int r = 1; r < g.rows(); ++r) captions.push_back(RightTrim(g.textMatrix(r, 0)));
  return captions;
}

// Marks add to those already there, as only GrphListFill's passes clear them; a cell that meets
// two lines is counted twice.
int GrphListSeek(GrphListGrids& grids, const std::vector<std::string>& lines) {
  const std::vector<std::string>& operators = SignOperators();
  int marked = 0;
  for (const std::string& line : lines) {
    const GrphSeekParts p = GrphSeekSplit(line);
    const auto found = std::find(operators.begin(), operators.end(), p.op);
    if (found == operators.end()) continue;
    // The position in SignOperators is the number GrphSeekHolds switches on, so the order of that
    // list matters.
    const int op = static_cast<int>(found - operators.begin());
    GridModel* grid = nullptr;
    int row = 0;
    for (GridModel& g : grids) {
      for (int r = 1; r < g.rows() && !grid; ++r)
        if (RightTrim(g.textMatrix(r, 0)) == p.caption) {
          grid = &g;
          row = r;
        }
      if (grid) break;
    }
    if (!grid) continue;
    for (int c = 1; c < grid->cols(); ++c) {
      if (!GrphSeekHolds(op, grid->textMatrix(row, c), p.value)) continue;
      grid->setRow(row);
      grid->setCol(c);
      grid->setCellBackColor(row, c, kGrphListMark);
      ++marked;
    }
  }
  return marked;
}

// ---- Output ------------------------------------------------------------------------------------

std::vector<std::string> GrphListLines(const GrphListGrids& grids, std::int32_t from, std::int32_t to) {
  const std::int32_t low = std::min(from, to), high = std::max(from, to);
  std::vector<std::string> lines;
  for (const GridModel& g : grids) {
    std::vector<int> taken;
    const int cols = g.cols();
    for (int i = 1; i < cols; ++i) {
      // With 5 columns the backward run visits 4, 3, 2, 1: the caption column is left out either
      // way. Equal dates also take the backward run.
      const int c = from < to ? i : cols - i;
      const std::int32_t d = GrphListDate(g, c);
      if (d >= low && d <= high) taken.push_back(c);
    }
    std::string head = BytePad(g.textMatrix(0, 0), 20);
    // Two blanks and 8 bytes make the 10 bytes of a value cell, which keeps the dates above their
    // values.
    for (const int c : taken) head += "  " + BytePad(g.textMatrix(0, c), 8);
    lines.push_back(std::move(head));
    for (int r = 1; r < g.rows(); ++r) {
      std::string line = BytePad(g.textMatrix(r, 0), 20);
      for (const int c : taken) line += BytePadRight(g.textMatrix(r, c), 10);
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

GrphListWritten GrphListAppend(const std::string& name, const std::vector<std::string>& lines) {
  if (name.empty() || PathCheck(name) != 0) return GrphListWritten::NoFolder;
  OutputFile out(nativePath(name));
  std::FILE* file = out.file();
  if (!file) return GrphListWritten::OpenFailed;
  bool ok = true;
  for (const std::string& line : lines) {
    ok = std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fputs("\r\n", file) >= 0;
    if (!ok) break;
  }
  // finish() stands first so that it is called even after a line failed; the other way round, &&
  // would skip it.
  ok = out.finish() && ok;
  return ok ? GrphListWritten::Done : GrphListWritten::WriteFailed;
}

}  // namespace zano
