// The option price list's model: loading, the keys, the date box and the output.
#include "option/ProcContLine.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "option/ContLinePrint.h"
#include "option/ContRead.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/ListRead.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/GridSelect.h"

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

// Shows one strike day by day and answers the keys that change the strike, the display mode or the
// base date. Load stores the opening values and sets bit 1 of loadFlags; ContLineGot, run after
// each key, has ContLineForm read the rows while that bit is set, then fits the range to them and
// refreshes the lines. In rows.dates the days count from 1, so grid row r is dates[r + 1]. Both
// grids share the one marked row, whose date goes to the chart and the news. Output prints the
// rows already read.
const QColor kMarkBack(128, 128, 128);

// Rows a list holds when the frame has not measured its client area yet.
constexpr int kRowsUnmeasured = 40;

}  // namespace

// The arguments are kept whole in open because later steps return to them: a change of strike goes
// back to open.date, and the strike list is read from there throughout.
void ProcContLine::Load(const ContLineArgs& args) {
  open = args;
  Open(args.level, args.record);
  baseDate = args.date;
  tuki = args.tuki;
  choice = args.choice;
  mode = args.mode;
  strike = args.strike;
  outName = PathExpand(args.date, TakeRead(11));
  fun.SetBaseMode(1);
  fun.Lost();
  loadFlags = 1;
  lineRedraw = true;
  marked = 0;
}

void ProcContLine::ContLineForm() {
  if (!(loadFlags & 1)) return;
  // -1 asks for the product's saved choice, which replaces it here, so later reloads use the
  // settled value.
  if (choice == -1) choice = LineChoiceRead(record);
  const int count = static_cast<int>(open.strikes.size());
  if (count == 0) {
    // The reload bit is cleared and closed is set before the message appears. A refresh arriving
    // meanwhile then neither reads nor tells a second time.
    loadFlags &= ~1;
    if (!closed) {
      closed = true;
      ChkMsgBox(90, 3);
      if (hooks.Unload) hooks.Unload();
    }
    return;
  }
  // A position handed from another list could lie past either end.
  strike = std::clamp(strike, 1, count);
  // Turns the choice into a contract month from 1 to tuki. With 5 months, choice 0 gives 1, choice
  // 3 gives 3, and choice 6, the furthest month, gives 5.
  const int month = choice <= 0 ? 1 : std::min(std::max(tuki, 1), choice);
  const int limit = ZanoFrame().ScreenRows > 0 ? ZanoFrame().ScreenRows : kRowsUnmeasured;
  ContLineRead(record, baseDate, month, open.strikes[static_cast<std::size_t>(strike - 1)], limit, rows);
  if (rows.unread) ListUnreadTell("オプション"_sj, label);
  // A read that found no months leaves the former count in place.
  if (rows.tuki > 0) tuki = rows.tuki;
  // The range is that of the rows now shown, on the message line at once; a strike
  // without rows has none.
  rangeA = rows.count > 0 ? rows.dates[1] : 0;
  rangeB = rows.count > 0 ? rows.dates[static_cast<std::size_t>(rows.count)] : 0;
  lineRedraw = true;
  marked = 0;
  // Fresh rows start with the mark on row 0 of both grids, in step with marked; a grid without
  // rows has no cell to colour.
  for (GridModel* m : {&rows.prices, &rows.volume})
    if (m->rows() > 0) m->setCellBackColor(0, 0, kMarkBack);
  title = RightTrim(master.name);
  if (tuki > 1) title += ContLineMonthNote(rows, choice, true);
  labelName1 = Heading(0);
  loadFlags &= ~1;
}

// A row outside the list is headed with the base date, so an empty list still has a heading.
std::string ProcContLine::Heading(int row) const {
  const int day = row >= 0 && row < rows.count ? rows.dates[static_cast<std::size_t>(row + 1)] : baseDate;
  const int y = DateYear(day), mo = DateMonth(day), d = DateDay(day);
  return FormatLong("0000", y) + "　"_sj + FormatLong("#0", mo) + "　"_sj + FormatLong("#0", d) + "　 "_sj +
         WeekDayChar(WeekDay(y, mo, d)) + "  " + label + "　"_sj + title;
}

void ProcContLine::ContLineGot() {
  // Products other than domestic futures are held in mode 2. As this comes after the key is
  // handled, F9 has no lasting effect on them.
  if (!master.DomesticFutures()) mode = 2;
  ContLineForm();
  // Without strikes the window has already been asked to go, so the range and the lines are left
  // alone.
  if (closed) return;
  if (rows.count > 0) RangeInside(rows.dates[1], rows.dates[static_cast<std::size_t>(rows.count)]);
  // A strike without rows has no range to show.
  RangeLine(38, rows.count > 0);
  FunSet(shift_);
}

// A click outside column 0 or below the last row changes nothing. The old row is cleared before
// the new one is coloured, so clicking the marked row again leaves it grey. marked changes after
// the loop because both grids still need the old row.
void ProcContLine::Click(int grid, int row, int col) {
  if (col != 0 || row < 0 || row >= rows.count) return;
  for (GridModel* m : {&rows.prices, &rows.volume}) {
    m->setCellBackColor(marked, 0, QColor());
    m->setCellBackColor(row, 0, kMarkBack);
  }
  marked = row;
  SelectRow(this->grid(grid), row, 1);
}

bool ProcContLine::EnterMove(int grid) { return EnterStep(this->grid(grid)); }

void ProcContLine::WholeColumn(int grid, int col) {
  GridModel& m = this->grid(grid);
  if (m.rows() == 0 || col < 0 || col >= m.cols()) return;
  SelectDown(m, 0, col, col);
}

// Column 0 holds the marked row heads and stays outside the selection.
void ProcContLine::WholeGrid(int grid) {
  GridModel& m = this->grid(grid);
  if (m.rows() == 0) return;
  SelectDown(m, 0, 1, m.cols() - 1);
}

void ProcContLine::DateOk(int day) {
  // The window's own month list is left alone: a day without months changes nothing.
  if (ShowDay(day, baseDate)) ContLineGot();
}

void ProcContLine::ContLineKey(int key, int shift) {
  const int page = KeyPage(shift);
  const KeyCodeRec& k = KeyCodes;
  OpenerTable& opener = Openers();
  const int count = static_cast<int>(open.strikes.size());
  // The mark is held within the rows before it is used: mark 3 in a list of 10 rows gives
  // dates[4]. Without rows the date is 0, and the chart and the news do not open.
  const int markedDate = rows.count > 0 ? rows.dates[static_cast<std::size_t>(std::min(marked, rows.count - 1) + 1)] : 0;
  if (key == k.Home || key == '-' || key == ':') {
    if (count > 1) {
      // The strikes form a ring: from 1 back to the last, from the last on to 1. The base date
      // returns to the opening day, undoing a day set in the date box. A single strike has nowhere
      // to go and is not read again.
      strike = strike <= 1 ? count : strike - 1;
      baseDate = open.date;
      loadFlags = 3;
    }
  } else if (key == k.End || key == '/') {
    if (count > 1) {
      strike = strike >= count ? 1 : strike + 1;
      baseDate = open.date;
      loadFlags = 3;
    }
  } else if ((key == k.F6 || key == k.F7) && page == 1) {
    if (rows.count > 0 && opener.ChartData.GrphShow)
      opener.ChartData.GrphShow(level, 0, "", ZanoFrame().HostMode, ContUnderlying(record), markedDate, tuki,
                                choice == 0 ? -1 : choice, PositionNone);
  } else if (key == k.F8 && page == 1) {
    const std::string news = RightTrim(master.news);
    if (rows.count > 0 && !news.empty() && opener.Comms.InfoShow) opener.Comms.InfoShow(level, news, markedDate);
    lineRedraw = true;
  } else if ((key == k.F6 || key == k.F7) && page == 2) {
    Output(key, (shift & 16) != 0);
  } else if (key == k.F8 && page == 2) {
    if (hooks.OpenDateBox) hooks.OpenDateBox(baseDate);
  } else if (key == k.F9) {
    mode = mode >= 3 ? 1 : mode + 1;
    // Bit 1 is left as it was, so a change of mode alone does not read the rows again.
    loadFlags |= 2;
    lineRedraw = true;
  } else if (key == k.F10) {
    fun.Toggle();
  }
  ContLineGot();
}

// Prints with F6 and writes a file with F7. A level of 0 or below is refused with message 14.
void ProcContLine::Output(int key, bool ctrl) {
  if (level <= 0) {
    ChkMsgBox(14, 3);
    return;
  }
  ListOutput out;
  out.printer = key == KeyCodes.F6;
  // Ctrl asks the other way round, as in every list window.
  out.ask = checkFile != ctrl;
  out.kind = 11;
  out.base = open.date;
  out.date = rangeA;
  out.to = rangeB;
  out.name = outName;
  // The message line is absent when no window is attached. The text put on it stays until
  // lineRedraw, set at the end, brings the usual line back.
  if (msg_) MsgLineShow(out.printer ? 31 : 32, *msg_);
  const std::string entry = strike >= 1 && strike <= static_cast<int>(open.strikes.size())
                                ? open.strikes[static_cast<std::size_t>(strike - 1)]
                                : std::string();
  // The range is taken from out when the printing starts, not from rangeA and rangeB, so that a
  // range changed in the dialog is the one printed.
  const bool done = ListOutputRun(out, [&](std::FILE* file) {
    ContLinePrint(file, master, label, choice, rows, entry, out.date, out.to);
  });
  // Answers given in the dialog are kept for the next run, the file name only when a file was
  // written. A run that was not completed leaves the dates and the name as they were.
  if (done && out.ask) {
    baseDate = out.date;
    if (!out.printer) outName = out.name;
  }
  if (done) {
    rangeA = out.date;
    rangeB = out.to;
  }
  fun.Lost();
  lineRedraw = true;
}

}  // namespace zano
