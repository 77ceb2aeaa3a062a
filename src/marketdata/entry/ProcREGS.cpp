// The manual price entry window's model.
#include "entry/ProcREGS.h"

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
#include "store/PriceStore.h"
#include "store/YearTotals.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"
#include "windows/GridSelect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zano {

using namespace literals;

namespace {


// Totals and the values that follow a typed one.
std::string Total(double v) { return CountText(v, false); }
// Month cells of the volume and breakdown grids: blank for 0.
std::string Count(double v) { return CountText(v, true); }

// The store's counts are 32-bit fields.
constexpr double kField = std::numeric_limits<std::int32_t>::max();

// A count the table can hold while a month is typed: within the store's field either
// side of 0 (新規売 or 新規買 go below 0 for a moment while the rest of a month is
// typed; the save refuses what the store would not keep).
bool CountHeld(double v) { return v >= -kField && v <= kField; }

// 自己売 and 自己買 share their record field with the firm counts 店売 and 店買, which the
// store keeps in its millions: each must stay below a million, and the firm count times
// a million plus it must fit the field, in a month and in the year's totals alike.
constexpr double kJikoLimit = pricerec::ShopUnit - 1;
bool ShareFits(double jiko, double shop) { return jiko <= kJikoLimit && shop * pricerec::ShopUnit + jiko <= kField; }

// The table columns a month's record stores, or derives from what it stores: 出来高 is
// stored as 新規売 + 転売 (the grids keep them equal), and 新規売 and 新規買 are read back
// as what 転売 and 買戻 leave of it, so neither may be below 0.
constexpr int kSavedCounts[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

// A pasted piece as typing takes it: full-width digits and signs (an input method's
// "１２", "－５００") read as the ASCII ones they stand for; what is no digit, ".", "+"
// or "-" is dropped.
std::string PastedPiece(const std::string& raw) {
  const std::string folded = qStringToCp932(cp932ToQString(raw).normalized(QString::NormalizationForm_KC));
  std::string piece;
  for (const char ch : folded)
    if ((ch >= '0' && ch <= '9') || ch == '.' || ch == '+' || ch == '-') piece += ch;
  return piece;
}

}  // namespace

ProcREGS::ProcREGS(CellScreen& funLine, CellScreen& msgLine) : ListModel(147, 148, &funLine, &msgLine) {}

// ---- Load and refresh ---------------------------------------------------------------------------

void ProcREGS::Load(int lvl, const std::string& codeList, int rec, int day, int tuki) {
  OpenCodes(lvl, codeList, rec);
  caption = RightTrim(master.name);
  baseDate = date = day;
  n = tuki;
  monthRow = tuki;
  values.assign(static_cast<std::size_t>(std::max(tuki, 0) + 1), ListRow{});
  MsgLineShow(6, *msg_);
  outName = PathExpand(baseDate, TakeRead(1));
  reloadPending = dateRedraw = true;
  activeGrid = GridPrices;
  fun.SetBaseMode(1);
  saveEnabled = false;

  // Rows for the months come with the first fill; the load's grids hold one.
  SetUp(1);
}

void ProcREGS::RegsGot(int day) {
  if (dateRedraw) {
    DateDraw(1, 70, 4, day, 0, *msg_);
    dateRedraw = false;
  }
  if (reloadPending) {
    Reload();
    reloadPending = false;
  }
  FunSet(shift_);
}

void ProcREGS::Reload() {
  std::string rec;
  n = TukiList(rec, record, date, months);
  DayValuesRead();
}

// The day's values of every month, shown; what could not be read is told, and keeps the
// day from being saved.
void ProcREGS::DayValuesRead() {
  int count = 0;
  pricesUnread = false;
  if (ListRead(record, date, count, values, labelWidth, selected, &pricesUnread) == 1) saveEnabled = true;
  pricesUnread = pricesUnread || masterUnread || months.Unread;
  RegsFill();
  if (pricesUnread) ListUnreadTell("入力"_sj, code);
  monthRow = std::min(monthRow, n);
}

// ---- Showing the table ----------------------------------------------------------------------------

std::string ProcREGS::PriceFormat(int row) const { return "###" + LeftTrim(MonthDisplay(master, months, row)); }

std::string ProcREGS::PriceText(int row, float value) const { return ListPriceText(PriceFormat(row).substr(3), value); }

std::string ProcREGS::ChangeText(int row) const {
  return ListChangeText(values[static_cast<std::size_t>(row)], PriceFormat(row).substr(3));
}

void ProcREGS::RegsFill() {
  if (static_cast<int>(values.size()) < n + 1) values.resize(static_cast<std::size_t>(n + 1), ListRow{});
  Fill(master, label, date, months, n, values, true);
  for (GridModel& m : grids) {
    if (m.row() > n) m.setRow(n);
    if (m.row() < 1 && &m == &grids[GridPrices]) m.setRow(1);
  }
  if (hooks.FocusGrid) hooks.FocusGrid(activeGrid == GridBreakdown && !breakdownShown ? GridPrices : activeGrid);
}

// ---- Keys ---------------------------------------------------------------------------------------

void ProcREGS::RegsKey(int code, int shift) {
  const int mode = KeyPage(shift);
  const KeyCodeRec& k = KeyCodes;
  // "(" is no day key in the manual entry.
  if (const StepKey s = StepKeyOf(code, false); s.any()) {
    Step(s);
  } else if (code == k.F5) {
    if (mode == 2) Output(code);
  } else if (code == k.F6) {
    if (mode == 2) {
      Output(code);
    } else {
      if (saveEnabled && ChkMsgBox(2, 1) == 1 && RegsWrite()) saveEnabled = false;
      if (Openers().ChartData.GrphShow)
        Openers().ChartData.GrphShow(level, 0, codes, ZanoFrame().HostMode, record, baseDate, n,
                                     monthRow == 0 ? -1 : monthRow, PositionNone);
      dateRedraw = true;
    }
  } else if (code == k.F7) {
    if (mode == 2) Output(code);
  } else if (code == k.F8) {
    if (mode == 1) {
      const std::string key = RightTrim(master.news);
      if (!key.empty() && Openers().Comms.InfoShow) Openers().Comms.InfoShow(level, key, date);
      dateRedraw = true;
    } else if (AskUnsaved(false)) {
      dateText = FormatLong("00000000", date);
      datePanel = true;
      if (hooks.ShowDatePanel) hooks.ShowDatePanel();
    }
  } else if (code == k.F9) {
    activeGrid = activeGrid == GridPrices ? GridBreakdown : GridPrices;
    if ((activeGrid == GridPrices || breakdownShown) && hooks.FocusGrid) hooks.FocusGrid(activeGrid);
  } else if (code == k.F10) {
    fun.Toggle();
  }
  RegsGot(date);
}

bool ProcREGS::AskUnsaved(bool dayKey) {
  if (!saveEnabled) return true;
  const int answer = ChkMsgBox(2, 1);
  if (answer == 1) {
    // A day that could not be written keeps its edits on screen.
    if (!RegsWrite()) return false;
    saveEnabled = false;
  } else if (answer == 2) {
    saveEnabled = false;
  } else {
    return false;
  }
  if (dayKey) label1.clear();
  return true;
}

void ProcREGS::Save() {
  if (RegsWrite()) saveEnabled = false;
}

void ProcREGS::DayStep(int direction) {
  if (!AskUnsaved(true)) {
    if (hooks.FocusGrid) hooks.FocusGrid(activeGrid);
    return;
  }
  TakeDay(WeekdayNext(date, direction));
  dateRedraw = true;
}

bool ProcREGS::TakeDay(int day) {
  TukiArrays found;
  std::string rec;
  const int count = TukiList(rec, record, day, found);
  if (count < 1) return false;
  months = std::move(found);
  n = count;
  date = day;
  DayValuesRead();
  return true;
}

void ProcREGS::ProductStep(int direction) {
  if (!AskUnsaved(false)) {
    if (hooks.FocusGrid) hooks.FocusGrid(activeGrid);
    return;
  }
  if (!ProductTake(direction)) return;
  reloadPending = true;
  date = baseDate;
  dateRedraw = true;
}

void ProcREGS::Related(int which) {
  // What a related product should open is not settled: nothing yet.
  if (RelatedOption(which) > 0) dateRedraw = true;
}

void ProcREGS::Output(int key) {
  ListOutput out;
  out.printer = key == KeyCodes.F6;
  out.ask = checkFile;
  out.kind = 1;
  out.base = baseDate;
  out.date = date;
  out.name = outName;
  const int layout = 1;  // prices and breakdown
  ListOutputRun(out, [&](std::FILE* file) {
    if (key == KeyCodes.F5) {
      ListPrintData(master, file, layout, record, date, months.TukiMonth, months.TukiDisplay, n, values, labelWidth);
    } else {
      int heading = 1, trailer = 0;
      ListPrintBaibai(master, file, layout, record, date, months.TukiMonth, months.TukiDisplay, n, values, labelWidth,
                      heading, trailer);
    }
  });
}

// ---- Typing -------------------------------------------------------------------------------------

int ProcREGS::Selected() const { return std::clamp(selected, 1, std::max(n, 1)); }

void ProcREGS::SetCell(int grid, int row, int col, std::string text) {
  grids[static_cast<std::size_t>(grid)].setTextMatrix(row, col, std::move(text));
}

void ProcREGS::MoveTo(int grid, int row, int col) {
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  m.setRow(row);
  m.setCol(col);
  m.scrollIntoView(row, col);
  if (!typing) label1.clear();
}

void ProcREGS::GridChar(int grid, int ch) {
  const bool toGrid = (ch >= '0' && ch <= '9') || ch == '.' || ch == '+' || ch == '-' || ch == 8 || ch == 13;
  if (!toGrid) {
    label1.clear();
    RegsKey(ch, shift_);
  }
  if (grid < 0 || grid > 2) return;
  const GridModel& m = grids[static_cast<std::size_t>(grid)];
  const bool changeCol = grid == GridPrices && m.col() == m.cols() - 1;
  if ((ch >= '0' && ch <= '9') || ch == '.' || ch == 8 || ((ch == '+' || ch == '-') && changeCol)) {
    Type(grid, ch);
  } else if (ch == '+' || ch == '-') {
    RegsKey('-', shift_);
  } else if (ch == 13) {
    Enter(grid);
  } else if (ch == '*') {
    Star(grid);
  }
}

void ProcREGS::Type(int grid, int ch) {
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  const int r = m.row(), c = m.col();
  if (grid == GridPrices && r < 1) return;
  std::string text = label1;
  if (ch == 8) {
    if (!text.empty()) text.pop_back();
  } else {
    text += static_cast<char>(ch);
  }
  if (!TypeText(grid, r, c, text)) {
    if (hooks.Refused) hooks.Refused();
    return;
  }
  label1 = std::move(text);
  saveEnabled = true;
}

bool ProcREGS::TypeText(int grid, int r, int c, const std::string& text) {
  // Counts are whole: the store keeps them as whole numbers, and a fraction typed would
  // be rounded month by month while the totals row summed it unrounded.
  if (grid != GridPrices && text.find('.') != std::string::npos) return false;
  // A sign belongs to 前日比 alone: a count or a price is never below 0, and a sign that
  // reaches another cell (pasted; typed, it steps to the previous product) is refused.
  const bool change = grid == GridPrices && c == grids[GridPrices].cols() - 1;
  if (!change && text.find_first_of("+-") != std::string::npos) return false;
  // A count is read as the whole number of the store's width it is; one past the field
  // is refused rather than read as 0.
  int status = ValOk;
  const double v = grid == GridPrices ? static_cast<double>(ValSingle(text, &status)) : ValLong(text, &status);
  if (status != ValOk) return false;
  // The keystroke is tried on a copy of the table: one that would leave a value the
  // grids cannot show whole, or the table cannot hold exactly, is refused as a whole.
  const ListValues before = values;
  const std::array<GridModel, 3> shown = grids;
  const int monthRowBefore = monthRow;
  typing = true;
  TypeValue(grid, r, c, v);
  SetCell(grid, r, c, text);  // the typed cell shows what was typed, a total's too
  typing = false;
  bool held = true;
  for (std::size_t k = 0; k < values.size() && held; ++k) {
    for (std::size_t t = 1; t <= 18 && held; ++t) {
      const double now = values[k][t];
      if (now == before[k][t]) continue;
      held = t >= 7 ? CountHeld(now)
                    : k == 0 || FormatFitsSingle(PriceFormat(static_cast<int>(k)), static_cast<float>(now));
    }
    held = held && ShareFits(values[k][13], values[k][17]) && ShareFits(values[k][14], values[k][18]);
  }
  if (held) return true;
  values = before;
  grids = shown;
  monthRow = monthRowBefore;
  return false;
}

void ProcREGS::TypeValue(int grid, int r, int c, double v) {
  if (r < 0 || r > n) return;
  if (grid == GridPrices) {
    if (r < 1) return;
    const int sessions = static_cast<int>(sessionCols.size());
    if (c < sessions) {
      // Column j shows the j-th named session, wherever it stands among the six.
      V(r, sessionCols[static_cast<std::size_t>(c)]) = v;
      SetCell(GridPrices, r, sessions, ChangeText(r));
    } else if (sessions > 0) {
      // A change typed: the price it implies becomes the last shown session's price,
      // so that what is saved is what the row shows.
      const auto prev = static_cast<float>(V(r, 19));
      const float implied = prev > 0 ? static_cast<float>(SingleDecimal(prev) + v) : static_cast<float>(v);
      V(r, sessionCols.back()) = implied;
      SetCell(GridPrices, r, sessions - 1, LeftTrim(FormatSingle(PriceFormat(r).substr(3), implied)));
    }
    return;
  }
  if (grid == GridBreakdown && c >= 8) {
    V(r, c + 9) = v;  // the shop counts have no totals to keep
    return;
  }
  const int t = grid == GridBreakdown ? c + 9 : c + 7;
  if (r >= 1) {
    V(r, t) = v;
    monthRow = r;
  } else {
    // A total typed: the selected month takes what the other months leave of it.
    const int s = Selected();
    double others = 0;
    for (int k = 1; k <= n; ++k)
      if (k != s) others += V(k, t);
    V(s, t) = v - others;
    monthRow = s;
    SetCell(grid, s, c, Count(V(s, t)));
  }
  Dependents(t, monthRow);
  Totals();
}

void ProcREGS::Totals() {
  // The totals row is summed afresh from the months every time, never moved by the
  // difference a keystroke made.
  for (int t = 7; t <= 16; ++t) {
    double sum = 0;
    for (int k = 1; k <= n && k < static_cast<int>(values.size()); ++k) sum += V(k, t);
    V(0, t) = sum;
  }
  SetCell(GridVolume, 0, 0, Total(V(0, 7)));
  SetCell(GridVolume, 0, 1, Total(V(0, 8)));
  for (int t = 9; t <= 16; ++t) SetCell(GridBreakdown, 0, t - 9, Total(V(0, t)));
}

void ProcREGS::Dependents(int t, int row) {
  if (row < 0 || row > n) return;
  if (t == 9 || t == 10) {
    V(row, 7) = V(row, 9) + V(row, 10);
    SetCell(GridVolume, row, 0, Total(V(row, 7)));
    V(row, 11) = V(row, 7) - V(row, 12);
    SetCell(GridBreakdown, row, 2, Total(V(row, 11)));
  } else if (t == 11) {
    V(row, 12) = V(row, 7) - V(row, 11);
    SetCell(GridBreakdown, row, 3, Total(V(row, 12)));
  } else if (t == 12) {
    V(row, 11) = V(row, 7) - V(row, 12);
    SetCell(GridBreakdown, row, 2, Total(V(row, 11)));
  } else if (t == 15) {
    V(row, 8) = V(row, 15);
    SetCell(GridVolume, row, 1, Total(V(row, 8)));
  } else if (t == 7) {
    V(row, 9) = V(row, 7) - V(row, 10);
    SetCell(GridBreakdown, row, 0, Total(V(row, 9)));
    V(row, 11) = V(row, 7) - V(row, 12);
    SetCell(GridBreakdown, row, 2, Total(V(row, 11)));
  } else if (t == 8) {
    V(row, 15) = V(row, 8);
    SetCell(GridBreakdown, row, 6, Count(V(row, 15)));
  }
}

void ProcREGS::Enter(int grid) {
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  const int r = m.row(), c = m.col(), last = m.cols() - 1;
  if (grid == GridPrices && r >= 1) {
    const float v = ValSingle(m.text());
    std::string text = "-";
    // A change too wide for its template shows the overflow form, never a figure cut of its sign.
    if (v != 0) text = c < last ? PriceText(r, v) : LeftTrim(ScreenSingle("+" + PriceFormat(r).substr(3), v));
    SetCell(grid, r, c, text);
  }
  if (c < last) {
    MoveTo(grid, r, c + 1);
  } else if (grid == GridPrices) {
    activeGrid = GridVolume;
    MoveTo(GridVolume, r, 0);
    if (hooks.FocusGrid) hooks.FocusGrid(GridVolume);
  } else if (grid == GridVolume) {
    activeGrid = GridPrices;
    MoveTo(GridPrices, r + 1 > n ? 1 : r + 1, 0);
    if (hooks.FocusGrid) hooks.FocusGrid(GridPrices);
  } else {
    MoveTo(grid, r + 1 > n ? 0 : r + 1, 0);
  }
  label1.clear();
}

void ProcREGS::Star(int grid) {
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  MoveTo(grid, m.row() == n ? 1 : n, m.col());
}

bool ProcREGS::GridKeyDown(int grid, int code, int shift) {
  FunSet(shift);
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  const GridModel::Bounds sel = m.selection();
  const KeyCodeRec& k = KeyCodes;
  if (code == k.PageDown || code == k.PageUp || code == k.Home || code == k.End) {
    m.setRow(sel.top);
    m.setCol(sel.left);
    RegsKey(code, shift);
    return true;
  }
  const ArrowResult moved = GridArrowKey(m, code, shift, FirstRow(grid), n);
  if (moved == ArrowResult::Moved) {
    m.scrollIntoView(m.row(), m.col());
    label1.clear();
  }
  return moved != ArrowResult::Pass;
}

void ProcREGS::CellMoved() {
  if (!typing) label1.clear();
}

void ProcREGS::GridFocused(int grid) {
  activeGrid = grid;
  if (!typing) label1.clear();
}

void ProcREGS::ColumnHeadClick(int grid, int col) {
  SelectDown(grids[static_cast<std::size_t>(grid)], FirstRow(grid), col, col);
  label1.clear();
}

void ProcREGS::RowHeadClick(int grid, int row) {
  markedRow = row;
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  if (grid == GridPrices && row < 1) return;
  SelectRow(m, row);
  label1.clear();
}

void ProcREGS::CornerClick(int grid) {
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  SelectDown(m, FirstRow(grid), 0, m.cols() - 1);
  label1.clear();
}

// ---- Paste and cut --------------------------------------------------------------------------------

bool ProcREGS::Paste(int grid, const std::string& text) {
  if (grid < 0 || grid > 2) return false;
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  const GridModel::Bounds sel = m.selection();
  std::size_t i = 0;
  bool any = false;
  for (int r = sel.top; r <= sel.bottom && i < text.size(); ++r) {
    for (int c = sel.left; c <= sel.right; ++c) {
      std::string raw;
      bool rowEnds = false;
      while (i < text.size()) {
        const char ch = text[i];
        if (ch == '\t') {
          ++i;
          break;
        }
        if (ch == '\r' || ch == '\n') {
          rowEnds = true;
          break;
        }
        raw += ch;
        ++i;
      }
      const std::string piece = PastedPiece(raw);
      const bool digits = piece.find_first_of("0123456789") != std::string::npos;
      if (!(grid == GridPrices && r < 1)) {
        // A piece without a figure (a blank field, "abc") is no 0: the cell stays as it
        // was, and so does one the cell cannot take.
        if (!digits) {
          if (!LeftTrim(RightTrim(raw)).empty() && hooks.Refused) hooks.Refused();
        } else if (TypeText(grid, r, c, piece)) {
          any = true;
        } else if (hooks.Refused) {
          hooks.Refused();
        }
      }
      if (rowEnds || i >= text.size()) break;
    }
    const std::size_t lf = text.find('\n', i);
    if (lf == std::string::npos) break;
    i = lf + 1;
  }
  if (any) saveEnabled = true;
  return any;
}

std::string ProcREGS::Cut(int grid) {
  if (grid < 0 || grid > 2) return {};
  GridModel& m = grids[static_cast<std::size_t>(grid)];
  const GridModel::Bounds sel = m.selection();
  std::string out;
  for (int r = sel.top; r <= sel.bottom; ++r) {
    for (int c = sel.left; c <= sel.right; ++c) {
      if (c > sel.left) out += '\t';
      out += m.textMatrix(r, c);
    }
    out += "\r\n";
  }
  for (int r = sel.top; r <= sel.bottom; ++r)
    for (int c = sel.left; c <= sel.right; ++c) {
      SetCell(grid, r, c, std::string());
      // The change column holds no value of its own: emptying it changes no price.
      if (grid == GridPrices && (r < 1 || c == m.cols() - 1)) continue;
      TypeValue(grid, r, c, 0);
    }
  m.setRow(sel.bottom);
  m.setCol(sel.right);
  saveEnabled = true;
  return out;
}

// ---- The date panel -------------------------------------------------------------------------------

void ProcREGS::DateOk() {
  const int d = ValLong(dateText);
  if (d == date) return;
  if (!TakeDay(d)) return;
  dateRedraw = true;
  RegsGot(date);
}

// ---- Writing ------------------------------------------------------------------------------------

std::string ProcREGS::CountRefused() const {
  const auto name = [&](int t) {
    return t <= 8 ? colHeads[GridVolume][static_cast<std::size_t>(t - 7)]
                  : colHeads[GridBreakdown][static_cast<std::size_t>(t - 9)];
  };
  // The months first, so that a month's own count is named before the sum it spoils; then
  // the totals row, whose sums the year slot stores in fields of the same size: a year past
  // them is refused, never stored clamped.
  const int last = std::min(n, static_cast<int>(values.size()) - 1);
  for (int i = 1; i <= last + 1; ++i) {
    const int k = i <= last ? i : 0;
    const std::string where = k == 0 ? "合計"_sj : MonthName(k);
    for (const int t : kSavedCounts) {
      const double v = V(k, t);
      const auto at = [&](int col) { return std::max(0.0, V(k, col)); };
      double limit = kField;
      if (t == 13 || t == 14) limit = std::min(kJikoLimit, kField - at(t + 4) * pricerec::ShopUnit);
      if (t >= 17) limit = std::floor((kField - at(t - 4)) / pricerec::ShopUnit);
      if (v >= 0 && v <= limit) continue;
      return where + "の"_sj + name(t) + "が "_sj + LeftTrim(ScreenDouble("##########0", v)) + " です。"_sj + name(t) +
             "は 0 から "_sj + LeftTrim(ScreenDouble("##########0", limit)) + " までの数にしてください。"_sj;
    }
  }
  return {};
}

std::string ProcREGS::MonthName(int k) const {
  const std::int32_t key = k < static_cast<int>(months.TukiMonth.size()) ? months.TukiMonth[static_cast<std::size_t>(k)] : 0;
  const std::string ym = FormatLong("00000000", key);
  return ym.substr(0, 4) + "年"_sj + ym.substr(4, 2) + "月限"_sj;
}

bool ProcREGS::RegsWrite() {
  // Every month row is written whole: one the store could not give would be written back
  // as blanks over the day it holds.
  if (pricesUnread) {
    tellUser(QStringLiteral("入力"), cp932ToQString(code + " の価格データを読めなかったため、保存できません。"_sj),
             MbExclamation);
    return false;
  }
  // A count the store would refuse, or store as another, stops the save before any file
  // is touched, naming the cell and what it takes.
  if (const std::string why = CountRefused(); !why.empty()) {
    tellUser(QStringLiteral("入力"), cp932ToQString(why + "\n" + "保存していません。"_sj), MbExclamation);
    return false;
  }
  DataDirMake(code);
  PriceWriter writer;
  std::vector<std::string> failed;
  // A row as the store takes it: the prices of month p (the totals row carries those of
  // the standard continuation), the counts of row k.
  const auto row = [&](int k, int p, PriceValues& v, PriceFlags& f) {
    for (int i = 1; i <= 6; ++i) {
      const int slot = SessionSlot(master.sessions[static_cast<std::size_t>(i - 1)]);
      if (slot < 1) continue;
      v[static_cast<std::size_t>(slot)] = V(p, i);
      f[static_cast<std::size_t>(slot)] = 1;
    }
    // 出来高 is stored as 新規売 + 転売 and 取組高 from its breakdown copy, as the grids keep them.
    const int counts[] = {9, 10, 12, 13, 14, 16, 17, 18};
    for (int i : counts) {
      v[static_cast<std::size_t>(i)] = V(k, i);
      f[static_cast<std::size_t>(i)] = 8;
    }
    v[8] = V(k, 15);
    f[8] = 8;
  };
  for (int k = 1; k <= n && k < static_cast<int>(values.size()); ++k) {
    PriceValues v{};
    PriceFlags f{};
    row(k, k, v, f);
    const PriceWriteStatus st = PriceWrite(writer, code, date, 0, months, k, v, f);
    const bool closedOk = writer.close();
    if (st == PriceWriteStatus::BeforeContract)
      for (int i = 1; i <= 6; ++i) V(k, i) = 0;
    if (st >= PriceWriteStatus::BadArgument || !closedOk) failed.push_back(MonthName(k));
  }
  // The year slot is made of the months as saved, as every import makes it; the totals
  // row gives its firm counts.
  if (n >= 2 && n < static_cast<int>(values.size())) {
    GivenTotals given;
    row(0, YearSlotFarthest(master) ? n : 1, given.values, given.flags);
    YearTotals totals;
    totals.Note(code, date, months, n, &given);
    bool yearFailed = false;
    totals.Store(writer, 0, [&](const std::string&, int, PriceWriteStatus) { yearFailed = true; });
    if (!writer.close() || yearFailed) failed.push_back(FormatLong("0000", DateYear(date)) + "年合計"_sj);
  }
  if (failed.empty()) return true;
  std::string names;
  for (const std::string& f : failed) names += (names.empty() ? "" : "、"_sj) + f;
  tellUser(QStringLiteral("入力"), cp932ToQString(names + " のデータを保存できませんでした。"_sj), MbExclamation);
  return false;
}

}  // namespace zano
