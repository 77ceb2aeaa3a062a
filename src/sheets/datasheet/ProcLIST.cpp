// The market data sheet's model.
#include "datasheet/ProcLIST.h"

#include "Cp932.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/ListPrint.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/GridSelect.h"

#include <algorithm>

namespace zano {

using namespace literals;

ProcLIST::ProcLIST(CellScreen& funLine, CellScreen& msgLine) : ListModel(141, 142, &funLine, &msgLine) {}

// ---- Load and refresh ---------------------------------------------------------------------------

void ProcLIST::Load(int lvl, const std::string& codeList, int rec, int day, int tuki) {
  OpenCodes(lvl, codeList, rec);
  caption = RightTrim(master.name);
  // The output range starts as the single day shown. baseDate is the day ProductStep goes back to,
  // while date moves with the day steps.
  baseDate = date = rangeA = rangeB = day;
  // This count, with a negative one taken as 0, serves to set up the grids. The first ListGot
  // replaces it with TukiList's count, since reload is set below.
  n = std::max(tuki, 0);
  outName = PathExpand(baseDate, TakeRead(2));
  reload = lineRedraw = true;
  fun.SetBaseMode(1);
  highlight = 2;
  selected = 0;

  SetUp(n);
}

void ProcLIST::ListGot() {
  // Products other than domestic futures have no breakdown to highlight, so a choice of 1 or 3
  // left from the previous product falls back to prices and volume before anything is drawn.
  if (!master.DomesticFutures() && highlight != 2) {
    highlight = 2;
    if (hooks.FocusGrid) hooks.FocusGrid(GridPrices);
  }
  RangeLine(11);
  if (reload) {
    std::string rec;
    n = TukiList(rec, record, date, months);
    // ListRead gets a copy of the count, so n keeps TukiList's answer whatever happens to the
    // copy.
    int count = n, chartChoice = 0;
    // Whether the store held every value is of no concern to a sheet, which never saves;
    // whether it could read them is: a value it could not read would pass for none.
    bool unread = false;
    ListRead(record, date, count, values, labelWidth, chartChoice, &unread);
    ListDraw();
    if (unread || masterUnread || months.Unread) ListUnreadTell("帳票"_sj, code);
    // A new day or product may trade fewer months: with month 8 selected and 6 trading, the
    // selection moves to 6.
    selected = std::min(selected, n);
    // Cleared even when a value could not be read, so the notice is not repeated by the next
    // ListGot; the update button sets it again.
    reload = false;
  }
  FunSet(shift_);
}

// ---- The grids ----------------------------------------------------------------------------------

void ProcLIST::ListDraw() {
  Fill(master, label, date, months, n, values, false);
  for (int g = 0; g < 3; ++g) {
    GridModel& m = grids[static_cast<std::size_t>(g)];
    // The last row is month n, but not less than the grid's first row. With n at 6 a cursor on row
    // 9 goes to row 6 and its selection shrinks to that row; with n at 0 the prices grid still has
    // row 1 to stand on.
    const int last = std::max(n, FirstRow(g));
    if (m.row() > last || m.rowSel() > last) {
      m.setRow(std::min(m.row(), last));
      m.setRowSel(m.row());
    }
    if (m.row() < FirstRow(g)) m.setRow(FirstRow(g));
  }
  ListSize(hooks.HandWidth ? hooks.HandWidth() : 0);
  // If the breakdown has gone from view, the focus moves to the prices, so that keys do not act on
  // a hidden grid.
  if (hooks.FocusGrid) hooks.FocusGrid(focused == GridBreakdown && !breakdownShown ? GridPrices : focused);
}

void ProcLIST::ListSize(int handWidth) {
  wide = handWidth >= 944 && master.DomesticFutures();
  // Side by side, prices and breakdown are marked together, and F9 keeps this value for as long as
  // the layout is wide.
  if (wide) highlight = 1;
}

int ProcLIST::Marked(int grid) const {
  // With highlight 3 and month 4 selected, the breakdown gives 4 and the other two give -1.
  // Highlight 1 marks the month in all three, and a selected 0 marks the totals row.
  const bool on = grid == GridBreakdown ? (highlight == 1 || highlight == 3) : (highlight == 1 || highlight == 2);
  return on ? selected : -1;
}

bool ProcLIST::GridKeyDown(int grid, int code, int shift) {
  FunSet(shift);
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  if (PagingCollapse(m, code)) {
    ListKey(code, shift);
    return true;
  }
  // The upper bound is raised to the first row when no month trades, so the range is not empty:
  // for prices with n at 0 it runs from 1 to 1.
  return GridArrowKey(m, code, shift, FirstRow(grid), std::max(n, FirstRow(grid))) != ArrowResult::Pass;
}

void ProcLIST::ColumnHeadClick(int grid, int col) {
  SelectDown(grids[static_cast<std::size_t>(grid)], FirstRow(grid), col, col);
  focused = grid;
}

void ProcLIST::RowHeadClick(int grid, int row) {
  const bool months = grid == GridBreakdown ? (highlight == 1 || highlight == 3) : (highlight == 1 || highlight == 2);
  // The month is taken before the row is checked. Row 0 of the prices therefore clears the month,
  // although the cursor cannot go there and the focus stays where it was.
  if (months) selected = row;
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  if (row < FirstRow(grid) || row >= m.rows()) return;
  SelectRow(m, row);
  focused = grid;
}

void ProcLIST::CornerClick(int grid) {
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  SelectDown(m, FirstRow(grid), 0, m.cols() - 1);
  focused = grid;
}

// ---- Keys ---------------------------------------------------------------------------------------

int ProcLIST::Choice(int shift) const { return (shift & 16) || selected == 0 ? -1 : selected; }

void ProcLIST::ListKey(int key, int shift) {
  const int page = KeyPage(shift);
  const KeyCodeRec& k = KeyCodes;
  OpenerTable& open = Openers();
  if (LinesKey(key, hooks.ToggleLines, hooks.Fit,
               [&] { return SheetFit(hooks.HandWidth ? hooks.HandWidth() : 0, n, breakdownShown, !linesHidden); })) {
    // the lines hidden or shown, the window fitted
  } else if (key == 13 || key == k.F1) {
    // Choice gives -1 when no month is selected or when bit 16 of shift is set, and otherwise the
    // selected month.
    if (open.Sheets.ListLineShow) open.Sheets.ListLineShow(level, "", record, date, n, Choice(shift), highlight);
  } else if (key == k.Up || key == '+') {
    MonthStep(-1);
  } else if (key == k.Down || key == '=') {
    MonthStep(1);
  } else if (const StepKey s = StepKeyOf(key, true); s.any()) {
    Step(s);
  } else if (key == k.F6 && page == 1) {
    if (open.ChartData.GrphShow)
      open.ChartData.GrphShow(level, 0, codes, ZanoFrame().HostMode, record, baseDate, n, Choice(shift), PositionNone);
    lineRedraw = true;
  } else if ((key == k.F5 || key == k.F6 || key == k.F7) && page == 2) {
    Output(key, shift);
  } else if (key == k.F8) {
    if (page == 1) {
      // A field holding nothing but blanks trims to an empty text and opens no window.
      const std::string news = RightTrim(master.news);
      if (!news.empty() && open.Comms.InfoShow) open.Comms.InfoShow(level, news, date);
      lineRedraw = true;
    } else if (hooks.OpenDateBox) {
      hooks.OpenDateBox(date);
    }
  } else if (key == k.F9) {
    // Narrow, the key goes round 1, 2, 3 and back to 1: 2 % 3 + 1 is 3, and 3 % 3 + 1 is 1.
    if (breakdownShown) highlight = wide ? 1 : highlight % 3 + 1;
  } else if (key == k.F10) {
    fun.Toggle();
  }
  // The branches above mostly just change state and set reload or lineRedraw; the reading and
  // redrawing they ask for happens here.
  ListGot();
}

void ProcLIST::MonthStep(int direction) {
  // Month 0 is a stop on the way round. With 6 months, a step back from 0 goes to 6 and a step
  // forward from 6 goes to 0. The row is then selected in the volume grid or the breakdown, whose
  // rows start at 0; the prices grid would refuse row 0.
  if (direction < 0)
    selected = selected == 0 ? n : selected - 1;
  else
    selected = selected >= n ? 0 : selected + 1;
  RowHeadClick(highlight == 3 ? GridBreakdown : GridVolume, selected);
}

void ProcLIST::DayStep(int direction) {
  Take(WeekdayNext(date, direction));
  reload = true;
}

void ProcLIST::ProductStep(int direction) {
  // When there is no product to step to, nothing changes. Otherwise the new product opens on
  // baseDate, not on the day reached by stepping, and the output range shrinks to that day.
  if (!ProductTake(direction)) return;
  date = rangeA = rangeB = baseDate;
  reload = lineRedraw = true;
}

void ProcLIST::Related(int which) {
  const int option = RelatedOption(which);
  if (option < 1) return;
  if (Openers().Sheets.ContShow) Openers().Sheets.ContShow(level, 2, 0, option, date, n, Choice(shift_));
  lineRedraw = true;
}

void ProcLIST::DateOk(int day) {
  if (day == date || !Take(day)) return;
  ListGot();
}

// Unlike DateOk this moves baseDate as well, so a later product step stays on the chosen day. A
// day on which the product trades no month is refused and leaves the sheet as it was.
void ProcLIST::DateKeep(int day) {
  if (day == date) return;
  const int count = MonthsTrading(record, day);
  if (count < 1) return;
  selected = std::min(selected, count);
  baseDate = date = day;
  reload = true;
  ListGot();
}

// ---- Output -------------------------------------------------------------------------------------

void ProcLIST::Output(int key, int shift) {
  // The sheet's keys still work while a run yields, and F9 could change highlight. The copy keeps
  // the whole run in one layout.
  const int layout = highlight;
  ListRunHooks h;
  h.Progress = hooks.Progress;
  h.Stopped = hooks.Stopped;
  // Works on its own month list and table, so the sheet's n, months and values are untouched by
  // the run. A day with no month trading returns false and prints nothing.
  h.Day = [&](int product, int day, std::FILE* file, int& first, int& last) {
    // The month list reads the product's master record: the report takes it from there.
    std::string bytes;
    TukiArrays m;
    const int count = TukiList(bytes, product, day, m);
    if (count < 1) return false;
    const CodeRec rec = CodeRecFrom(bytes);
    // One row more than there are months, because row 0 holds the totals: 6 months need rows 0 to
    // 6.
    ListValues table(static_cast<std::size_t>(count + 1), ListRow{});
    int read = count, width = 4, chartChoice = 0;
    ListRead(product, day, read, table, width, chartChoice);
    if (key == KeyCodes.F5)
      ListPrintData(rec, file, layout, product, day, m.TukiMonth, m.TukiDisplay, count, table, width);
    else
      ListPrintBaibai(rec, file, layout, product, day, m.TukiMonth, m.TukiDisplay, count, table, width, first, last);
    return true;
  };
  RunDays(key, (shift & 16) != 0, 2, h);
}

}  // namespace zano
