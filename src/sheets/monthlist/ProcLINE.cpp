// The contract-month list's model.
#include "monthlist/ProcLINE.h"

#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "monthlist/ListLinePrint.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "store/DayGrids.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/ListRead.h"
#include "store/PriceWalk.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/OutputFile.h"
#include "text/NumberFormat.h"
#include "windows/FormFileDate.h"
#include "windows/FormHelpers.h"
#include "windows/GridSelect.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <cstdio>

namespace zano {

using namespace literals;

namespace {

// The loader's view: what it shows is kept in the model too, then handed to the window.
class Relay : public ListLineView {
 public:
  // Holds two references and no state of its own. ListLineForm builds one on the stack for a
  // single ListLineRead call, so the model and the view need only outlive that call.
  Relay(ProcLINE& m, ListLineView& v) : m_(m), v_(v) {}
  void SetBusy(bool b) override {
    m_.busy = b;
    v_.SetBusy(b);
  }
  CellScreen* MessageLine() override { return v_.MessageLine(); }
  // The loader gives the maximum once, in SetUp, and then sends -1 with each row count. Those
  // later calls go out with the stored maximum and the stored shown flag, so their `visible`
  // argument has no effect.
  void Progress(int max, int value, bool visible) override {
    // Only the start shows the bar: a bar hidden by the user stays hidden.
    if (max >= 0) {
      m_.progressMax = max;
      m_.progressShown = visible;
    }
    m_.progressValue = value;
    v_.Progress(m_.progressMax, value, m_.progressShown);
  }
  void Heads(const std::vector<std::string>& h) override {
    m_.heads = h;
    v_.Heads(h);
  }
  bool Yield() override { return v_.Yield(); }

 private:
  ProcLINE& m_;
  ListLineView& v_;
};

}  // namespace

// The month key is looked up only for a single contract; 当限 and 先限 pass 0. With n = 6, choice 3
// takes TukiMonth[3], while choices 0 and 7 give key 0.
std::string ListLineSeries(const ProcLINE& m) {
  const std::int32_t key =
      m.choice >= 1 && m.choice <= m.n && static_cast<std::size_t>(m.choice) < m.months.TukiMonth.size()
          ? m.months.TukiMonth[static_cast<std::size_t>(m.choice)]
          : 0;
  return ListLineLabel(m.n, m.choice, key);
}

// The view is kept by address, so it must outlive the model.
ProcLINE::ProcLINE(CellScreen& funLine, CellScreen& msgLine, ListLineView& view)
    : ListModel(143, 144, &funLine, &msgLine), view_(&view) {}

// ---- Load and refresh -----------------------------------------------------------------------

void ProcLINE::Load(int lvl, const std::string& codeList, int rec, int day, int tuki, int ch, int md) {
  // The data code as the key's last four characters.
  OpenCodes(lvl, codeList, rec, true);
  caption = RightTrim(CodeName(label));
  // baseDate stays the day the choice of series is counted from, while date may move: Output sets
  // it to the chosen start, and a change of series puts it back to baseDate.
  baseDate = date = rangeA = rangeB = day;
  outName = PathExpand(date, TakeRead(2));
  // The caller's month count is provisional. It only bounds the saved choice below; TukiList then
  // replaces it with the count for the day.
  n = std::max(tuki, 0);
  choice = ch;
  if (choice == -1) {
    // The chart's saved choice; a negative one means 当限, one past the list 先限.
    choice = std::max(LineChoiceRead(rec), 0);
    choice = std::min(choice, n + 1);
  }
  mode = std::clamp(md, 1, 3);
  std::string bytes;
  // TukiList fills `bytes` with the master record as well as `months` with the list, so it has to
  // run before CodeRecFrom.
  n = TukiList(bytes, rec, date, months);
  // The product as this read gave it stays the window's (its kind chooses the grids): one
  // read under a fault is said at every load, not only at the first.
  if (months.Unread) masterUnread = true;
  master = CodeRecFrom(bytes);
  // Clamped again because n may have changed: a saved choice of 7 allowed by 6 months becomes 6
  // when the list just read has 5.
  choice = std::clamp(choice, 0, n + 1);
  // The loader writes only as many rows as these arrays have room for, so they must be sized
  // before the first ListLineRead.
  rows.Size(Env().MaxList);
  fun.SetBaseMode(1);
  // Bit 1 makes the next ListLineForm read the list; bit 2 is cleared at the end of each pass that
  // is not broken off by a close.
  loadFlags = 3;
  lineRedraw = true;
  marked = 0;
  for (GridModel& g : grids) {
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setRows(0);
    g.setRow(0);
    g.setCol(0);
  }
  // Provisional column counts: ListLineGrids sets the price grid's again from the product's
  // session names.
  grids[LineGridPrices].setCols(8);
  grids[LineGridBreakdown].setCols(11);
  grids[LineGridVolume].setCols(3);
  Widths();
  labelName1.clear();
}

// Every column right-aligned and as wide as its head panel; the count columns (volume,
// open interest and the breakdown) as wide as eight digits need in the grids' font.
void ProcLINE::Widths() {
  for (int g = 0; g < 3; ++g) {
    GridModel& m = grids[static_cast<std::size_t>(g)];
    const int cell = (g == LineGridBreakdown ? kLineBreakdownWidth : kLineCellWidth) * 15;
    const bool counts = g != LineGridPrices;
    for (int c = 0; c < m.cols(); ++c) {
      m.setColWidth(c, c == 0 ? kLineDateWidth * 15 : counts ? FigureColumnTwips(cell, kCountDigits) : cell);
      m.setColAlignment(c, 6);
    }
  }
}

// The step that follows each key, refresh or new date. It reads only when loadFlags asks for it.
// Products other than domestic futures are put back to mode 2 on each pass, so F9 does not stay in
// effect for them.
void ProcLINE::ListLineGot() {
  if (!master.DomesticFutures()) mode = 2;
  ListLineForm();
  // Cancel during a load only sets this flag. The unload waits until here because the loader
  // writes through references to the rows and the view until it returns.
  if (closeRequested) {
    if (hooks.Unload) hooks.Unload();
    return;
  }
  if (count > 0) RangeInside(rows.Dates[1], rows.Dates[static_cast<std::size_t>(count)]);
  RangeLine(12);
  FunSet(shift_);
}

void ProcLINE::ListLineForm() {
  if (loadFlags & 1) {
    // Events run inside the load, so Cancel can be called in the middle of it; this flag makes it
    // postpone the unload.
    loading_ = true;
    MsgLineShow(55, *msg_);
    Relay relay(*this, *view_);
    int tuki = n;
    stats = LineStats{};
    const LineFaults faults = ListLineRead(relay, 0, 0, record, date, tuki, choice, count, rows, &stats);
    loading_ = false;
    busy = false;
    // Row 1 is the newest day and row `count` the oldest, so the range runs backwards in time. An
    // empty load leaves the earlier range as it was.
    if (count > 0) {
      rangeA = rows.Dates[1];
      rangeB = rows.Dates[static_cast<std::size_t>(count)];
    }
    std::string bytes;
    // The count and list are those of baseDate again before the grids are filled, since n decides
    // the figures shown: with n = 6, choice 3 shows the contract's own sums, choices 0 and 7 the
    // totals over all months.
    n = TukiList(bytes, record, baseDate, months);
    const bool columns = ListLineGrids(record, n, choice, count, rows, grids, &heads);
    // The price grid may have just changed its number of columns, so the widths are set anew.
    Widths();
    // Said once the rows are in: what is shown is then what could be read.
    if (faults.unread || !columns || masterUnread || months.Unread) ListUnreadTell("帳票"_sj, code);
    if (faults.unwrittenYear != 0) YearFileUnwrittenTell("帳票"_sj, code, faults.unwrittenYear);
    progressShown = false;
    view_->Progress(progressMax, progressValue, false);
    view_->SetBusy(false);
    refreshEnabled = true;
    marked = 0;
    if (count > 0) {
      for (int g : {LineGridPrices, LineGridVolume}) {
        grids[static_cast<std::size_t>(g)].setRow(0);
        grids[static_cast<std::size_t>(g)].setCol(0);
      }
    }
    // Leaves bit 1 set and the title untouched; ListLineGot unloads the window next.
    if (closeRequested) return;
    // Set before Label, which puts the title at the end of its text.
    title = RightTrim(master.name) + ListLineSeries(*this);
    Label(count > 0 ? rows.Dates[1] : date);
    loadFlags &= ~1;
    FocusShownGrid();
  }
  loadFlags &= ~2;
}

void ProcLINE::FocusShownGrid() {
  if (hooks.FocusGrid) hooks.FocusGrid(focused, mode == 3 ? LineGridBreakdown : LineGridPrices);
}

void ProcLINE::Label(int day) {
  const int y = DateYear(day), mo = DateMonth(day), d = DateDay(day);
  labelName1 = FormatLong("0000", y) + "　"_sj + FormatLong("#0", mo) + "　"_sj + FormatLong("#0", d) + "　 "_sj +
               WeekDayChar(WeekDay(y, mo, d)) + "  " + label + "　"_sj + title;
}

void ProcLINE::GridEnter(int grid) {
  GridModel& g = grids[static_cast<std::size_t>(grid)];
  if (EnterStep(g)) CurrentRow(g.row());
}

// Grid rows count from 0 and the row arrays from 1, so grid row 0 reads Dates[1], the newest day.
// A row outside the list leaves the label alone.
void ProcLINE::CurrentRow(int row) {
  if (row >= 0 && row < count) Label(rows.Dates[static_cast<std::size_t>(row + 1)]);
}

// The wide layout comes first and ignores the mode. In mode 1 a height of 400 gives two grids of
// 184, the second starting at 215 and ending at 399; the rounding never carries it past the
// height.
LineLayout ProcLINE::ListLineSize(int handWidth, int handHeight) const {
  LineLayout l;
  const int h = handHeight;
  if (handWidth >= 944 && master.DomesticFutures()) {
    l.wide = true;
    l.volume = false;
    l.breakdownRight = true;
    l.pricesHeight = l.breakdownHeight = h - 25;
    return l;
  }
  if (mode == 1) {
    const int half = static_cast<int>(std::lround((h - 32) / 2.0));
    l.pricesHeight = l.breakdownHeight = half;
    l.breakdownTop = half + 31;
  } else if (mode == 2) {
    l.pricesHeight = h - 25;
    l.breakdown = false;
  } else {
    l.prices = l.volume = false;
    l.breakdownHeight = h - 25;
  }
  return l;
}

// ---- Grids and buttons ---------------------------------------------------------------------------

void ProcLINE::MarkRow(int grid, int row) {
  if (row < 0 || row >= count) return;
  for (GridModel& g : grids) {
    // The old mark is cleared before the new one is set, so marking the same row again keeps it
    // grey. `marked` changes only after the loop, as all the grids need the old value.
    if (marked < g.rows()) g.setCellBackColor(marked, 0, QColor());
    g.setCellBackColor(row, 0, QColor(128, 128, 128));
  }
  SelectRow(grids[static_cast<std::size_t>(grid)], row, 1);
  marked = row;
  focused = grid;
}

int ProcLINE::MarkedDate() const {
  return count > 0 && marked < count ? rows.Dates[static_cast<std::size_t>(marked + 1)] : date;
}

// While the bar is shown the first press only hides it and the load goes on; the next press closes
// the window.
void ProcLINE::Ok() {
  if (progressShown) {
    progressShown = false;
    view_->Progress(progressMax, progressValue, false);
    return;
  }
  if (hooks.Unload) hooks.Unload();
}

void ProcLINE::Cancel() {
  if (!closeEnabled) return;
  if (!okEnabled) {
    // A chart-service download runs: the disabled button tells it to stop.
    closeEnabled = false;
    return;
  }
  if (progressShown || loading_) {
    progressShown = false;
    closeRequested = true;
    if (!loading_ && hooks.Unload) hooks.Unload();
    return;
  }
  if (hooks.Unload) hooks.Unload();
}

// At HostMode -1 the list is read again only if the download returns 0; a missing hook counts as
// 2. Otherwise ListLineGot runs with the flags as they stand.
void ProcLINE::Refresh() {
  refreshEnabled = false;
  int result = 0;
  if (ZanoFrame().HostMode == -1) {
    okEnabled = false;
    result = hooks.Download ? hooks.Download(code) : 2;
    // Also restores closeEnabled, which Cancel clears to stop the download.
    okEnabled = closeEnabled = refreshEnabled = true;
  }
  if (ZanoFrame().HostMode != -1 || result == 0) {
    loadFlags = 3;
    lineRedraw = true;
  }
  ListLineGot();
  refreshEnabled = true;
}

void ProcLINE::DateOk(int day) {
  if (ShowDay(day, date)) ListLineGot();
}

// ---- Keys -----------------------------------------------------------------------------------------

void ProcLINE::ListLineKey(int key, int shift) {
  const int page = KeyPage(shift);
  const KeyCodeRec& k = KeyCodes;
  OpenerTable& open = Openers();
  // The size flips on the current width: with six months, a width of 960 goes to 560 x 357 and
  // another width to 960 x 170. One month gives 560 x 170 either way. Shown lines add 56 to the
  // height.
  const auto fit = [&] {
    const int w = hooks.ScaleWidth ? hooks.ScaleWidth() : 0;
    FitPixels inner;
    inner.width = w != 960 ? (n == 1 ? 560 : 960) : 560;
    inner.height = w != 960 ? 170 : (n == 1 ? 170 : 357);
    if (!linesHidden) inner.height += 56;
    return inner;
  };
  if (LinesKey(key, hooks.ToggleLines, hooks.Fit, fit)) {
    // the lines hidden or shown, the window fitted
  } else if (key == k.Home || key == '-' || key == ':') {
    if (n >= 2) {
      // Steps round the ring of series: with n = 6 it goes 0, 7, 6 and so on down to 1, then 0.
      // End walks the same ring the other way.
      choice = choice == 0 ? n + 1 : choice - 1;
      date = baseDate;
      loadFlags = 3;
      lineRedraw = true;
    }
  } else if (key == k.End || key == '/') {
    if (n >= 2) {
      choice = choice >= n + 1 ? 0 : choice + 1;
      date = baseDate;
      loadFlags = 3;
      lineRedraw = true;
    }
  } else if (key == 13) {
    // Returns without ListLineGot: bit 1 is still set while a load runs, so going on would start a
    // second one inside it.
    if (progressShown) {
      progressShown = false;
      view_->Progress(progressMax, progressValue, false);
      return;
    }
  } else if (key == k.F2 || key == k.F3) {
    Related(key == k.F2 ? 1 : 2);
  } else if (key == k.F9) {
    if (shift & 1)
      mode = mode == 1 ? 3 : mode - 1;
    else
      mode = mode == 3 ? 1 : mode + 1;
    // The keys stay on a grid the new mode shows: laid out first, so that a grid it hides
    // does not hand them to the window's buttons.
    if (hooks.Relayout) hooks.Relayout();
    FocusShownGrid();
  } else if (key == k.F10) {
    fun.Toggle();
  } else if (key == k.F6 && page == 1) {
    if (open.ChartData.GrphShow)
      open.ChartData.GrphShow(level, 0, "", ZanoFrame().HostMode, record, MarkedDate(), n, -1, PositionNone);
  } else if (key == k.F8 && page == 1) {
    const std::string news = RightTrim(master.news);
    if (!news.empty() && open.Comms.InfoShow) open.Comms.InfoShow(level, news, MarkedDate());
  } else if ((key == k.F6 || key == k.F7) && page == 2) {
    Output(key, shift);
  } else if (key == k.F8 && page == 2) {
    if (hooks.OpenDateBox) hooks.OpenDateBox(date);
  }
  // F9 and F10 set no load flag, so for them this lays no new read on the store; a change of
  // series or a related sheet does.
  ListLineGot();
}

void ProcLINE::Related(int which) {
  const int option = RelatedOption(which);
  if (option < 1) return;
  if (Openers().Sheets.ContShow) Openers().Sheets.ContShow(level, 1, 0, option, MarkedDate(), n, choice);
  loadFlags |= 1;
  lineRedraw = true;
}

void ProcLINE::Output(int key, int shift) {
  if (level < 1) {
    ChkMsgBox(14, 3);
    return;
  }
  const bool printer = key == KeyCodes.F6;
  int a = rangeA, b = rangeB;
  const bool ctrl = (shift & 16) != 0;
  // Ctrl reverses the checkFile setting: the dialog opens when exactly one of the two is on,
  // otherwise the stored range and name are used at once.
  if (ctrl != checkFile) {
    std::string name = outName;
    if (FileDateDialog(printer ? -1 : 2, baseDate, a, b, name) != 1) return;
    date = a;
    if (!printer) outName = name;
  }
  std::FILE* file = nullptr;
  // Declared out here so that the file stays open until ListLinePrint is done; it stays empty for
  // the printer.
  std::optional<OutputFile> output;
  if (printer) {
    PrintFont();
    PrintStart(10, 0, 0, 0, 0);
    MsgLineShow(31, *msg_);
  } else {
    // No name (the take-over settings could not be read) or no folder for it is told as
    // a file that cannot be written.
    if (!outName.empty() && PathCheck(outName) == 0) file = output.emplace(nativePath(outName)).file();
    // This return is essential: ListLinePrint takes a null file to mean the printer.
    if (file == nullptr) {
      tellUser(QStringLiteral("ザノ"),
               QStringLiteral("出力ファイルに書き込めませんでした。\n%1").arg(QString::fromStdString(nativePath(outName).string())),
               MbExclamation);
      return;
    }
    MsgLineShow(32, *msg_);
  }
  LinePrintList list;
  list.master = master;
  list.code = code;
  list.tuki = n;
  list.choice = choice;
  list.choiceMonth = choice >= 1 && choice <= n ? months.TukiMonth[static_cast<std::size_t>(choice)] : 0;
  list.mode = mode;
  list.count = count;
  list.rows = &rows;
  // With the range as a load sets it, `a` is the newest day and `b` the oldest, so the newest is
  // printed first.
  ListLinePrint(list, a, b, file, [] { yieldToEvents(); });
  if (output && !output->finish())
    tellUser(QStringLiteral("ザノ"), QStringLiteral("出力ファイルに書き込めませんでした。"), MbExclamation);
  fun.Lost();
  lineRedraw = true;
}

}  // namespace zano
