#pragma once
// The master editor's schedule of one contract month and the editor's copies of the
// product's contract-month and cost-history files: the cost row in force shown in the
// editor's boxes, the boxes turned back into a cost row, the store rule by which equal
// values are never stored twice, and the removal of a month's own cost row or of the
// month itself. The copies are the editor's own, in memory (read from DATE.DBF and
// COST.DBF when the editor first needs them, written back by its save), so two editors
// never see or discard each other's edits.
//
// Box texts are CP932 as the boxes show them (RateForm of RatePrint.h).
#include "master/DateCost.h"
#include "master/RatePrint.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zano {

// Fills the schedule boxes of `form` from a cost row: 倍率, 重量 and its unit, 権利刻幅,
// 入力ﾌｫｰﾑ and 表示ﾌｫｰﾑ; the margin table (threshold j = 1 .. n from the top = lowest +
// distance x (n - j), amount j = 0 .. n = base + increase x (n - j), boxes below n
// blank; band selector s: row s - 1 for s = 1 .. 4, else "---------"); commission 2
// (新規 not 0: commission 1 blank) or commission 1 like the margin, where a count of 0
// with a positive increase shows three thresholds and its row-0 amount is base +
// increase x count for a count of 1 or more, blank for count 0 with an increase, the
// base when both are 0; 定時増 and the 16 臨時増 amounts (rows the form lacks are made);
// the commission selector and 日計り取引. Numbers are shown in plain decimal.
void ScheduleShow(const CostRec& row, RateForm& form);

// The cost row the boxes hold for contract month `month` stored on `date`: key, date,
// formats, multiplier and weight as whole numbers, weight unit, strike step, 臨時増
// positions 1 .. 9 (10 .. 16 stored as 0), 定時増, the margin table (n = threshold rows
// 1 .. 3 with a non-zero amount, counted from row 1 up to the first 0), commission 2 when
// 新規 is not 0 else commission 1 (m counted likewise; its count is m only when the row-0
// amount is not 0), both band selectors, 日計り取引 and the six session texts. A table
// with one threshold stores that threshold as its distance, so that readers, which count
// a threshold only when the distance is positive, see it; with none the lowest threshold
// is 0.
CostRec ScheduleRow(const RateForm& form, std::int32_t month, std::int32_t date);

// A box of the schedule: the margin table (0) or commission 1 (1), band row 0 ("以上")
// .. 3, its amount or its threshold.
struct ScheduleBox {
  int table = 0;
  int row = 0;
  bool threshold = false;
};

// The cost row keeps a band table as its lowest threshold, base, increase and distance:
// the rows above the two lowest are on their line. The first box whose typed value the
// row would not give back, if any: an amount or a threshold above the two lowest rows off
// their line, an amount under a row of 0, a value the row's field cannot hold
// (commission 1 keeps 16 bits). A blank derived amount, and a box whose text is still the
// one `shown` holds (what the editor last put into the boxes), are no typed values: the
// table gives them. Commission 1 counts only when 新規 is 0.
std::optional<ScheduleBox> ScheduleUnheld(const RateForm& form, const RateForm* shown = nullptr);

// What storing a row did to the history.
enum class CostStored {
  Unchanged,  // equal to the row it would replace or follow: nothing stored
  Replaced,   // the month's own row rewritten
  Inserted,   // a new row at its place; the rows after it moved one on
  Removed,    // the month's own row now equalled the row before it and was removed
};

// Stores `row` (its key the month) into the history `rows`: searching from the last row
// back, a row with the same key is replaced, else the row goes in after the last earlier
// row (at the start when there is none), unless it carries the same values as the row
// it replaces or follows (CostSameValues). A row going in at the start compares with the
// first row, which the editor shows for a month older than every row; an empty history
// and a first row that is a free slot compare as a row of zeros and blanks. A replaced
// row equal to the row before it is removed.
CostStored CostStore(std::vector<CostRec>& rows, const CostRec& row);

// Removes row p (1-based): the rows after it move up one up to and including the first
// free slot; when none was met the last record becomes a free slot (a copy of the former
// last row with key 99999999). The history never gets shorter.
void CostRemoveAt(std::vector<CostRec>& rows, int p);

// Removes contract month `month`'s own cost row (the first row whose key is the month),
// false when it has none.
bool CostRemoveMonth(std::vector<CostRec>& rows, std::int32_t month);

// Removes contract month `month` from the month records (the first record whose key is
// the month): later records move back one up to and including the first free slot (key
// above 99999899); when none was met the former last record is written again as the last
// with key 99999900. False when the month is not there. Never shortens.
bool DateRemoveMonth(std::vector<DateRec>& records, std::int32_t month);

}  // namespace zano
