// The option price board's model: loading, drawing and the keys.
#include "option/ProcCONT.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "option/ContPrint.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/GridSelect.h"

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

// Keeps one option product on one day in the board and carries out the keys, clicks and date box
// that move it to another month, weekday or product. Load only sets the opening state; the reading
// and drawing wait for ContGot, which acts on the reload flag and then clears it. Most key
// branches change the date, product or flags and leave the rest to the ContGot at the end of
// ContKey. A month change is lighter: MonthHeadClick reads and draws the lower half at once
// without raising reload. An output run goes through ContRead and ContPrint with its own board.
bool IsOptionWithMonths(int record, int date) {
  std::string rec;
  TukiArrays months;
  return TukiList(rec, record, date, months) >= 1 && field::getText(rec, coderec::Trade, 1) == "2";
}

}  // namespace

// A negative month means none and becomes 0, so selected can serve as a row of the upper grids.
// Nothing is read here: board.iTUKI holds the caller's count until the ContGot that follows reads
// the product.
void ProcCONT::Load(int lv, int rec, int d, int tuki, int sel) {
  Open(lv, rec);
  baseDate = date = rangeA = rangeB = d;
  board.iTUKI = tuki;
  selected = sel < 0 ? 0 : sel;
  choice = selected;
  outName = PathExpand(baseDate, TakeRead(11));
  reload = lineRedraw = true;
  fun.Lost();
}

// The range line comes first, then the data if reload is set, then the function keys. When the
// product read has fewer months than the one in choice, choice goes back to the selected month.
void ProcCONT::ContGot() {
  RangeLine(11);
  if (reload) {
    ContRead(record, date, choice, board);
    grids.ContDraw(master, label, date, board);
    if (board.iTUKI < choice) choice = selected;
    reload = false;
    if (board.unread || masterUnread) ListUnreadTell("オプション"_sj, label);
  }
  FunSet(shift_);
}

// Paging keys go to ContKey as board commands, with Ctrl taken from bit 16 of shift. What is left
// is tried as an arrow key. Grid 0 starts at row 1 because its row 0 is hidden, and the last row
// is never less than the first, so a board without months still gives a valid span.
bool ProcCONT::GridKeyDown(int grid, int code, int shift) {
  FunSet(shift);
  if (grid != 0 && grid != 2) return false;
  GridModel& m = grids.grid(grid);
  if (PagingCollapse(m, code)) {
    ContKey(code, (shift & 16) != 0, shift);
    return true;
  }
  const int first = grid == 0 ? 1 : 0;
  return GridArrowKey(m, code, shift, first, std::max(board.iTUKI, first)) != ArrowResult::Pass;
}

namespace {

// The first row a whole column or grid selection starts from: the price grids' row 0 is
// hidden.
int FirstRow(int grid) { return grid == 0 || grid == GridOptions ? 1 : 0; }

}  // namespace

// A grid holding nothing beyond its hidden row has no cell to select, so it is left alone; the
// same test guards the corner.
void ProcCONT::ColumnHeadClick(int grid, int col) {
  GridModel& m = grids.grid(grid);
  if (col < 0 || col >= m.cols() || m.rows() <= FirstRow(grid)) return;
  SelectDown(m, FirstRow(grid), col, col);
}

void ProcCONT::CornerClick(int grid) {
  GridModel& m = grids.grid(grid);
  if (m.rows() <= FirstRow(grid)) return;
  SelectDown(m, FirstRow(grid), grid == GridOptions ? 1 : 0, m.cols() - 1);
}

void ProcCONT::DateOk(int day) {
  if (day == date || !Take(day)) return;
  ContGot();
}

// The base date moves only after Take has accepted the day. ProductStep goes back to this date, so
// a refused day must not reach it.
void ProcCONT::DateKeep(int day) {
  if (day == date || !Take(day)) return;
  baseDate = day;
  ContGot();
}

// The strikes belong to the month shown until now and are emptied before the new month is read.
// ContKey hands this same list to the price list window, so it has to match the lower grids.
void ProcCONT::MonthHeadClick(int i) {
  choice = selected = i;
  board.strikes.clear();
  ContRead2(record, date, choice, board);
  grids.ContDraw2(master, board);
  if (board.unread) ListUnreadTell("オプション"_sj, label);
}

// CodeMarks[0] is the number of places in the selection and CodeMarks[r] the place of record r, 0
// for a record outside it. Records count from 1 in both tables, so index 0 is never a product.
void ProcCONT::ProductStep(int direction) {
  const CodeTable& t = Codes();
  const int last = static_cast<int>(t.CodeKeys.size()) - 1;
  if (last < 1) return;
  date = baseDate;
  const int marks = t.CodeMarks.empty() ? 0 : t.CodeMarks[0];
  if (marks > 0) {
    // The place of the current product in the selection, then its neighbours in turn.
    const int records = std::min(t.CodeBlocks * 400, static_cast<int>(t.CodeMarks.size()) - 1);
    const auto placeOf = [&](int r) { return r >= 1 && r <= records ? t.CodeMarks[static_cast<std::size_t>(r)] : 0; };
    int place = placeOf(record);
    for (int tries = 0; tries < marks; ++tries) {
      // Wraps at both ends: with 3 places, forward from 3 gives 1 and backward from 1 gives 3. A
      // current product outside the selection has place 0 and so enters at the last place going
      // back, at the first going forward.
      place = direction < 0 ? (place <= 1 ? marks : place - 1) : (place >= marks ? 1 : place + 1);
      // Finds the record holding this place. The search stops at the first one, whether or not it
      // could be shown, and the outer loop moves on to the next place.
      for (int r = 1; r <= records; ++r) {
        if (placeOf(r) != place) continue;
        if (r != record && IsOptionWithMonths(r, baseDate)) {
          Load(level, r, baseDate, board.iTUKI, selected);
          return;
        }
        break;
      }
    }
  } else {
    int r = record;
    // Without a selection the record numbers are walked in a ring, passing over blank keys, until
    // the walk is back at the current product.
    for (int tries = 0; tries < last; ++tries) {
      r = direction < 0 ? (r <= 1 ? last : r - 1) : (r >= last ? 1 : r + 1);
      if (r == record) break;
      const std::string& key = t.CodeKeys[static_cast<std::size_t>(r)];
      if (key.find_first_not_of(' ') == std::string::npos) continue;
      if (IsOptionWithMonths(r, baseDate)) {
        Load(level, r, baseDate, board.iTUKI, selected);
        return;
      }
    }
  }
  // Reached when no other product was found. The date has been put back to the base date above, so
  // the current product is read again for it.
  reload = true;
}

void ProcCONT::ContKey(int key, bool ctrl, int shift) {
  const int page = KeyPage(shift);
  const auto& k = KeyCodes;
  if (key == 13 || key == k.F1) {
    // Row 0 of the option grid is its heading, and the row must also have an entry in f3DT2, from
    // which the strike is taken.
    const int row = grids.options.row();
    if (grids.options.rows() > 1 && row >= 1 && row < static_cast<int>(board.f3DT2.size())) {
      int month = selected;
      // With all months shown, the month is found from the marked line's row head. A TukiMonth of
      // 20240300 gives the characters 2403, which are compared with that head.
      if (month == 0) {
        // The month whose row head reads as the marked line's month.
        const std::string yymm = grids.options.textMatrix(grids.marked, 0);
        for (int i = 1; i <= board.iTUKI && month == 0; ++i)
          if (FormatLong("00000000", board.months.TukiMonth[static_cast<std::size_t>(i)]).substr(2, 4) == yymm) month = i;
      }
      // By value: the grid's text of a strike need not be its folder's.
      const int strike = StrikeFindValue(board.strikes, board.f3DT2[static_cast<std::size_t>(row)][0]);
      if (Openers().Sheets.ContLineShow)
        Openers().Sheets.ContLineShow(level, record, date, board.iTUKI, month, 2, board.strikes, strike);
    }
  } else if (key == k.Up || key == '+') {
    // The step runs through 0, all months, as one stop of the ring: with 5 months, Up goes 1, 0,
    // 5, 4, and Down goes 4, 5, 0, 1.
    MonthHeadClick(selected == 0 ? board.iTUKI : selected - 1);
  } else if (key == k.Down || key == '=') {
    MonthHeadClick(selected >= board.iTUKI ? 0 : selected + 1);
  } else if (key == k.PageDown || key == '(' || key == '@' || key == k.PageUp || key == ')' || key == '[') {
    // PageDown goes to the weekday before and PageUp to the one after.
    const bool back = key == k.PageDown || key == '(' || key == '@';
    Take(WeekdayNext(date, back ? -1 : 1));
    reload = true;
  } else if (key == k.Home || key == '-' || key == ':') {
    ProductStep(-1);
  } else if (key == k.End || key == '/') {
    ProductStep(1);
  } else if (key == k.F10) {
    fun.Toggle();
  } else if ((key == k.F5 || key == k.F6 || key == k.F7) && page == 2) {
    Output(key, ctrl);
  } else if (key == k.F8 && page == 2) {
    if (hooks.OpenDateBox) hooks.OpenDateBox(date);
  } else if (key == k.F8 && page == 1) {
    const std::string news = RightTrim(master.news);
    if (!news.empty() && Openers().Comms.InfoShow) Openers().Comms.InfoShow(level, news, date);
    lineRedraw = true;
  } else if (key == k.F6 && page == 1) {
    // The chart is the underlying's: its own month of the chosen option month, and its
    // own count of months.
    const int line = ctrl || selected == 0 ? 0 : board.UnderLine(choice);
    // UnderLine gives the underlying's month as a line from 1; anything lower is passed on as -1.
    // Ctrl, or a board showing all months, leads to -1 as well.
    const int chartChoice = line >= 1 ? line : -1;
    // Row 0 of f3DT is not a month, so the count is one less than its size, and 0 for an empty
    // table.
    const int underMonths = std::max(static_cast<int>(board.f3DT.size()) - 1, 0);
    if (Openers().ChartData.GrphShow)
      Openers().ChartData.GrphShow(level, 0, "", ZanoFrame().HostMode, ContUnderlying(record), date, underMonths,
                                   chartChoice, PositionNone);
    lineRedraw = true;
  }
  // Runs after every key, known or not, so the function-key line also follows a bare change of
  // page.
  ContGot();
}

// ---- Output -------------------------------------------------------------------------------------

void ProcCONT::Output(int key, bool ctrl) {
  // Each product of the run reads into a board of its own: the window's board, product
  // and day stay as they are, whatever other windows do while the run yields.
  int boardProduct = 0;
  ContBoard runBoard;
  ListRunHooks h;
  h.Progress = hooks.Progress;
  h.Stopped = hooks.Stopped;
  h.Day = [&](int product, int day, std::FILE* file, int&, int&) {
    std::string bytes;
    TukiArrays m;
    // A product without contract months on that day reports false and prints nothing.
    if (TukiList(bytes, product, day, m) < 1) return false;
    // The board is kept from day to day of one product and started afresh for the next, so nothing
    // of the product before can remain in it.
    if (product != boardProduct) {
      runBoard = ContBoard{};
      boardProduct = product;
    }
    ContRead(product, day, choice, runBoard);
    ContPrint(file, CodeRecFrom(bytes), CodeKeyOf(product).substr(0, 4), day, runBoard);
    return true;
  };
  RunDays(key, ctrl, 11, h);
}

}  // namespace zano
