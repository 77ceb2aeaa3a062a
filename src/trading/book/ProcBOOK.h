#pragma once
// The account-book window's model on the account-period shell (AccountPeriodOver): it adds
// the book's table (BookTable) with its views, its marks by cash and settlement lines, the
// closed-position window of a line's date, the book's line and summary texts, the edit
// panel's commit and the report it prints or writes. FormBook shows what this holds.
//
// Texts are CP932; dates yyyymmdd.
#include "book/BookTable.h"
#include "period/AccountPeriodModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// The window-list text: "帳簿(" + the first account's name + ") #CalcBook " + its record.
std::string BookWindowText(const std::string& folder, int account);
// The view names 総合, 通産, 農水.
std::string BookViewName(int view);

using BookAction = PeriodAction;

class ProcBOOK : public AccountPeriodOver<BookTable> {
 public:
  ProcBOOK(std::string folder, int level, std::vector<int> accounts, int mode, std::int32_t date);

  void Relist() override;
  // The edit panel's action on its line (0 and 10 change, 3 removes, any other index only
  // closes the panel); the list follows and 保存 is enabled.
  BookChange PanelCommit(const BookPanel& panel, int index);

  // The entry text of the line at display place `place` (BookTYPE); blanks without one.
  std::string BookTYPE(int place) const;
  // The list row of display place `place`, `width` cells wide.
  std::string RowText(int place, int width) const;
  // The summary lines under the list: 合計, 繰越, ＊＊ and 小計.
  std::array<std::string, 4> SummaryLines() const;
  std::array<std::string, 4> TotalLines() const override { return SummaryLines(); }
  std::string CursorName(bool& unread) const override {
    unread = false;
    return CursorEntry() < 0 ? std::string() : BookTYPE(cursor);
  }
  // Up to the last character of a row's memo.
  int ListCells() const override;
  std::vector<std::string> Report(bool printer, std::string& unread) const override;
  int Group() const override { return table.View(); }

 protected:
  std::optional<PeriodAction> OwnKey(int code, int shift) override;
  std::optional<PeriodAction> PageKey(int page, int code) override;
  void SetGroup(int view) override { table.SetView(view); }
  void Saved() override;
};

}  // namespace zano
