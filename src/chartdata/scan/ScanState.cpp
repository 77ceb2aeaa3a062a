// The scan table and the period's unit.
#include "scan/ScanState.h"

#include "Cp932.h"
#include "screen/CellScreen.h"

#include <algorithm>
#include <iterator>

namespace zano {

using namespace literals;

// Parts stand in order of their start row, the first at 0, so the one holding a row is the last
// that starts at or before it. With parts starting at 0 and 5, table row 6 gives 4; the search
// stops at the part starting at 5 and the step back gives the first.
const ScanTable::Part* ScanTable::PartOf(int row) const {
  const int at = row - 2;
  if (at < 0 || at >= rows_) return nullptr;
  const auto after = std::upper_bound(parts_.begin(), parts_.end(), at, [](int r, const Part& p) { return r < p.row; });
  return &*std::prev(after);
}

std::string ScanTable::Cell(int row, int col) const {
  if (col < 0 || col >= Cols()) return {};
  if (row == 0) return head1_[static_cast<std::size_t>(col)];
  if (row == 1) return head2_[static_cast<std::size_t>(col)];
  const Part* p = PartOf(row);
  // With a part starting at 5 and taken from its source's row 0, table row 9 reads source row 2.
  return p ? p->source->Text(p->from + row - 2 - p->row, col) : std::string();
}

void ScanTable::RowTexts(int row, std::vector<std::string>& texts) const {
  texts.resize(head1_.size());
  if (row == 0 || row == 1) {
    texts = row == 0 ? head1_ : head2_;
    return;
  }
  const Part* p = PartOf(row);
  if (!p) {
    for (std::string& t : texts) t.clear();
    return;
  }
  p->source->Texts(p->from + row - 2 - p->row, texts);
}

void ScanTable::Clear() {
  head1_.assign(1, "[ｺｰﾄﾞ]商品名"_sj);
  head2_.assign(1, " ----");
  parts_.clear();
  rows_ = 0;
  widths.assign(1, CellWidth * 300);
  fixedCols = 1;
}

void ScanTable::AddColumn(const std::string& head1, const std::string& head2, int width) {
  if (head1_.empty()) Clear();
  head1_.push_back(head1);
  head2_.push_back(head2);
  widths.push_back(width);
  // Rows are made for a fixed column set, so a new column drops those already added.
  parts_.clear();
  rows_ = 0;
}

void ScanTable::AddRows(std::shared_ptr<const ScanRowSource> rows) {
  if (head1_.empty()) Clear();
  const int count = rows ? rows->Rows() : 0;
  // An empty product adds no part, which keeps the start rows strictly rising for PartOf.
  if (count <= 0) return;
  parts_.push_back(Part{std::move(rows), 0, count, rows_});
  rows_ += count;
}

void ScanTable::Resize(int rows) {
  const int keep = std::max(rows - 2, 0);
  if (keep >= rows_) return;
  while (!parts_.empty() && parts_.back().row >= keep) parts_.pop_back();
  // The last part left starts before the cut and keeps at least one row: with parts at 0 and 5,
  // Resize(9) keeps 7 rows, 2 of them from the second.
  if (!parts_.empty()) parts_.back().count = keep - parts_.back().row;
  rows_ = keep;
}

void ScanTable::AppendRows(const ScanTable& other) {
  for (const Part& p : other.parts_) {
    parts_.push_back(Part{p.source, p.from, p.count, rows_});
    rows_ += p.count;
  }
}

std::string SortUnitOf(int span) {
  static const char* units[] = {"日", "週", "月", "年"};
  return utf8ToCp932(units[span >= 0 && span <= 3 ? span : 0]);
}

}  // namespace zano
