#pragma once
// The closed-position window's model on the account-period shell (AccountPeriodOver): it
// adds the closed-position table (HistTable) with its group filter and cost run, the three
// list layouts, the marks by profit and loss, the row commands that open the chart, the
// contract months and the news, the analysis windows, the date dialog, and the totals and
// report of the layout in force. FormHist shows what this holds.
//
// Texts are CP932; dates yyyymmdd.
#include "closed/HistLines.h"
#include "closed/HistTable.h"
#include "period/AccountPeriodModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// The window-list text: "落玉(" + the first account's name + ") #CalcHist " + its record.
std::string HistWindowText(const std::string& folder, int account);

using HistAction = PeriodAction;

class ProcHIST : public AccountPeriodOver<HistTable> {
 public:
  ProcHIST(std::string folder, int level, std::vector<int> accounts, int mode, int filter, std::int32_t date);

  // The display list by filter and order, the cost run and the rows shown fitted.
  void Relist() override;
  // Values and sums again (after a mark changed).
  void Recount() { table.Run(); }

  // The cell a row's amounts start in, in the layout in force (the part before them is
  // drawn from cell 1).
  int ValueCell() const { return type == 0 ? 41 : type == 1 ? 19 : 25; }
  // The totals lines of the layout in force for the group filter.
  HistTotals Totals() const;
  std::array<std::string, 4> TotalLines() const override;
  std::string CursorName(bool& unread) const override;
  // In the layout in force, up to the last character of a row's memo.
  int ListCells() const override;
  std::vector<std::string> Report(bool printer, std::string& unread) const override;
  int Group() const override { return table.Filter(); }
  std::int32_t OutputBase() const override { return table.Base(); }
  std::string Quantity() const { return HistQuantityWord(folder); }

  int type = 0;  // list layout 0 .. 2

 protected:
  std::optional<PeriodAction> OwnKey(int code, int shift) override;
  std::optional<PeriodAction> PageKey(int page, int code) override;
  void SetGroup(int filter) override { table.SetFilter(filter); }

 private:
  void RowCommand(int which);
};

}  // namespace zano
