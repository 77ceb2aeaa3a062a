// The option price board's grids.
#include "option/ContDraw.h"

#include "Cp932.h"
#include "store/ListPrint.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"

#include <algorithm>
#include <cmath>

namespace zano {

using namespace literals;

namespace {

const QColor kTotalsBack(0, 255, 0);
const QColor kMarkBack(128, 128, 128);


// A price as a plain number: its shortest decimal text, but never in an exponent form
// (a Single past 10^7 writes one), which the grid would cut into another number; so
// large a Single has no fraction to show.
std::string Plain(double v) {
  if (v == 0) return "-";
  const std::string text = SingleText(static_cast<float>(v));
  if (text.find_first_of("Ee") == std::string::npos) return text;
  return LeftTrim(ScreenDouble(std::string(40, '#') + "0", v));
}

}  // namespace

ContGrids::ContGrids() {
  upper.SetUp(1);
  options.setFixedRows(0);
  options.setFixedCols(0);
  options.setCols(10);
  optionVolume.setFixedRows(0);
  optionVolume.setFixedCols(0);
  optionVolume.setCols(3);
  for (GridModel* m : {&options, &optionVolume}) {
    for (int c = 0; c < m->cols(); ++c) m->setColAlignment(c, c == 0 ? AlignCenterCenter : AlignRightCenter);
  }
}

GridModel& ContGrids::grid(int index) {
  switch (index) {
    case 0: return upper.grids[GridPrices];
    case 2: return upper.grids[GridVolume];
    case GridOptions: return options;
    default: return optionVolume;
  }
}

void ContGrids::ContDraw(const CodeRec& master, const std::string& label, int date, const ContBoard& board) {
  // Each option month heads the row of the underlying's month of the same name, so that
  // a month's prices and counts stand under its own label.
  TukiArrays months;
  const ListValues lines = board.UnderByMonth(months);
  upper.Fill(master, label, date, months, board.iTUKI, lines, false);
  ContDraw2(master, board);
}

void ContGrids::ContDraw2(const CodeRec& master, const ContBoard& board) {
  std::vector<int> sessionCols;
  optionHeads.assign(1, "行使値"_sj);
  for (int i = 1; i <= 6; ++i) {
    const std::string s = RightTrim(master.sessions[static_cast<std::size_t>(i - 1)]);
    if (s.empty()) continue;
    sessionCols.push_back(i);
    optionHeads.push_back(s);
  }
  optionHeads.push_back("前日比"_sj);
  const int names = static_cast<int>(sessionCols.size());
  options.setCols(names + 3);
  for (int c = 0; c < options.cols(); ++c) options.setColAlignment(c, c == 0 ? AlignCenterCenter : AlignRightCenter);

  const int rows = board.iZP + 2;
  const std::string strikeFormat = board.UnderDisplay(board.lastRead);
  const std::string changeFormat = EntryAt(board.months.TukiDisplay, 1);
  for (GridModel* m : {&options, &optionVolume}) {
    m->setRows(std::max(rows, 1));
    m->setRow(0);
    m->setCol(0);
    m->setTopRow(0);
    for (int r = 0; r < m->rows(); ++r) m->setRowHeight(r, GridModel::DefaultRowHeight);
  }
  options.setRowHeight(0, 0);
  optionVolume.setTextMatrix(0, 0, "合計"_sj);
  for (int c = 0; c < 3; ++c) optionVolume.setCellBackColor(0, c, kTotalsBack);
  optionVolume.setTextMatrix(0, 1, OptionCountText(board.lineTotals[7]));
  optionVolume.setTextMatrix(0, 2, OptionCountText(board.lineTotals[8]));

  for (int r = 1; r < rows && r < static_cast<int>(board.f3DT2.size()); ++r) {
    const ListRow& line = board.f3DT2[static_cast<std::size_t>(r)];
    const std::int32_t key = EntryAt(board.months.TukiMonth, EntryAt(board.i2LINE, r));
    const std::string month = FormatLong("0000", key / 100 % 10000);
    const std::string strike = LeftTrim(FormatSingle(strikeFormat, line[0]));
    for (GridModel* m : {&options, &optionVolume}) {
      m->setCellBackColor(r, 0, QColor());
      m->setTextMatrix(r, 0, month);
    }
    options.setTextMatrix(r, 1, strike);
    for (int j = 0; j < names; ++j)
      options.setTextMatrix(r, 2 + j, Plain(line[static_cast<std::size_t>(sessionCols[static_cast<std::size_t>(j)])]));
    options.setTextMatrix(r, 2 + names, ListChangeText(line, changeFormat));
    optionVolume.setTextMatrix(r, 1, OptionCountText(std::llround(line[7])));
    optionVolume.setTextMatrix(r, 2, OptionCountText(std::llround(line[8])));
  }

  marked = std::clamp(board.iCONT3, 0, std::max(rows - 1, 0));
  for (GridModel* m : {&options, &optionVolume}) {
    m->setRow(marked);
    m->setCellBackColor(marked, 0, kMarkBack);
    m->setCol(1);
    m->setColSel(m->cols() - 1);
  }
}

bool ContGrids::Click(int g, int row, int col, ContBoard& board) {
  if (col != 0 || (g == GridOptionVolume && row == 0)) return false;
  if (row < 1 || row >= static_cast<int>(board.f3DT2.size())) return false;
  for (GridModel* m : {&options, &optionVolume}) m->setCellBackColor(marked, 0, QColor());
  marked = row;
  for (GridModel* m : {&options, &optionVolume}) m->setCellBackColor(marked, 0, kMarkBack);
  // By value: a strike's text in the grid may be written otherwise than its folder.
  const int pos = StrikeFindValue(board.strikes, board.f3DT2[static_cast<std::size_t>(row)][0]);
  if (pos > 0) board.centre = pos;
  GridModel& m = grid(g);
  m.setRow(row);
  m.setCol(1);
  m.setColSel(m.cols() - 1);
  return true;
}

void ContGrids::Scrolled(int g) {
  if (g == GridOptions) {
    // Row 0 of the price grid has no height: at top row 0 it shows row 1 first, as at 1.
    optionVolume.setTopRow(std::max(0, options.topRow() - 1));
  } else if (g == GridOptionVolume) {
    options.setTopRow(optionVolume.topRow() + 1);
  }
}

}  // namespace zano
