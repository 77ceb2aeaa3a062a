// The scan table and the period's unit.
#include "scan/ScanState.h"

#include "Cp932.h"
#include "screen/CellScreen.h"

#include <algorithm>
#include <iterator>

namespace zano {

using namespace literals;

std::string_view ScanTable::Cell(int row, int col) const {
  if (row == 0) return head1_[static_cast<std::size_t>(col)];
  if (row == 1) return head2_[static_cast<std::size_t>(col)];
  const std::size_t i = static_cast<std::size_t>(row - 2) * head1_.size() + static_cast<std::size_t>(col);
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(text_).substr(begin, ends_[i] - begin);
}

void ScanTable::Clear() {
  head1_.assign(1, "[ｺｰﾄﾞ]商品名"_sj);
  head2_.assign(1, " ----");
  text_.clear();
  ends_.clear();
  widths.assign(1, CellWidth * 300);
  fixedCols = 1;
}

void ScanTable::AddColumn(const std::string& head1, const std::string& head2, int width) {
  if (head1_.empty()) Clear();
  head1_.push_back(head1);
  head2_.push_back(head2);
  widths.push_back(width);
  text_.clear();
  ends_.clear();
}

std::span<std::string> ScanTable::NewRow() {
  if (head1_.empty()) Clear();
  scratch_.resize(head1_.size());
  for (std::string& cell : scratch_) cell.clear();
  return scratch_;
}

void ScanTable::CommitRow() {
  for (const std::string& cell : scratch_) {
    text_ += cell;
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  }
}

void ScanTable::Resize(int rows) {
  const std::size_t cells = static_cast<std::size_t>(std::max(rows - 2, 0)) * head1_.size();
  if (cells >= ends_.size()) return;
  ends_.resize(cells);
  text_.resize(cells == 0 ? 0 : ends_.back());
}

void ScanTable::AppendRows(const ScanTable& other) {
  if (other.ends_.empty()) return;
  const auto offset = static_cast<std::uint32_t>(text_.size());
  text_ += other.text_;
  ends_.reserve(ends_.size() + other.ends_.size());
  for (std::uint32_t end : other.ends_) ends_.push_back(offset + end);
}

std::string SortUnitOf(int span) {
  static const char* units[] = {"日", "週", "月", "年"};
  return utf8ToCp932(units[span >= 0 && span <= 3 ? span : 0]);
}

}  // namespace zano
