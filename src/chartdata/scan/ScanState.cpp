// The scan table and the period's unit.
#include "scan/ScanState.h"

#include "Cp932.h"
#include "screen/CellScreen.h"

namespace zano {

using namespace literals;

void ScanTable::Clear() {
  rows.assign(2, {});
  rows[0] = {"[ｺｰﾄﾞ]商品名"_sj};
  rows[1] = {" ----"};
  widths.assign(1, CellWidth * 300);
  fixedCols = 1;
}

void ScanTable::AddColumn(const std::string& head1, const std::string& head2, int width) {
  if (rows.size() < 2) Clear();
  rows[0].push_back(head1);
  rows[1].push_back(head2);
  for (std::size_t r = 2; r < rows.size(); ++r) rows[r].emplace_back();
  widths.push_back(width);
}

std::vector<std::string>& ScanTable::AddRow() {
  if (rows.size() < 2) Clear();
  rows.emplace_back(rows[0].size());
  return rows.back();
}

std::string SortUnitOf(int span) {
  static const char* units[] = {"日", "週", "月", "年"};
  return utf8ToCp932(units[span >= 0 && span <= 3 ? span : 0]);
}

}  // namespace zano
