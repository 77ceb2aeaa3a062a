// The pieces every list window shares.
#include "windows/ListWindow.h"

#include "Cp932.h"
#include "Picture.h"

#include "NativePath.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/Registry.h"
#include "text/FileUtils.h"
#include "text/OutputFile.h"
#include "text/NumberFormat.h"
#include "windows/FormFileDate.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>

#include <algorithm>
#include <optional>

namespace zano {

using namespace literals;

PictureWidget* LinePicture(QWidget* parent, const char* name) {
  auto* line = new PictureWidget(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->picture().setFont(CellFont());
  line->setFixedHeight(CellHeight);
  line->picture().resize(ScreenColumns() * CellWidth, CellHeight);
  return line;
}


// shown_ starts at 0 and Lost() puts it back to 0, which is neither mode 1 nor mode 2, so the next
// call draws whichever page is in force. Otherwise repeated calls with the same Shift state cost
// one comparison.
bool FunPages::Set(int shift, CellScreen& line) {
  const int mode = Mode(shift);
  if (mode == shown_) return false;
  FunLineShow(mode == 1 ? record1_ : record2_, line);
  shown_ = mode;
  return true;
}

// Positions count back from the right end, so the date `a` starts at width - 10 in both forms and
// only the part left of it differs.
void RangeDatesDraw(CellScreen& line, int width, int a, int b) {
  if (a == b) {
    // The 11 blanks cover width - 21 to width - 11, exactly the cells where an earlier range had
    // its `b` date and the "-". Without them a change from a range to one day would leave the old
    // date standing.
    DrawCellText(1, width - 21, 5, 5, std::string(11, ' '), line);
    DateDraw(1, width - 10, 4, a, 0, line);
  } else {
    DateDraw(1, width - 21, 4, b, 0, line);
    DrawCellText(1, width - 11, 5, 4, "-", line);
    DateDraw(1, width - 10, 6, a, 0, line);
  }
}

// A date with its weekday takes 10 cells and "期間" takes 4, so the pieces join without gaps: the
// label from width - 24, `top` from width - 20, "-" at width - 10 and `last` from width - 9.
void PeriodDraw(CellScreen& line, int width, int top, int last) {
  DrawCellText(1, width - 24, 5, 7, "期間"_sj, line);
  DateDraw(1, width - 20, 4, top, 0, line);
  DrawCellText(1, width - 10, 5, 4, "-", line);
  DateDraw(1, width - 9, 6, last, 0, line);
}

// With a height of 300, y from 0 to 9 brings back the function-key line, 291 and up the message
// line, and 10 to 290 neither. In an area less than about 20 pixels high both can be true at once.
LinesShown HoverLines(int y, int height) { return {y < 10, y > height - 10}; }

// ---- Steps ----------------------------------------------------------------------------------

int MonthsTrading(int record, int date) {
  // TukiList fills the record text and the month arrays as well; both are dropped here and only
  // its count is passed on.
  std::string rec;
  TukiArrays probe;
  return TukiList(rec, record, date, probe);
}

bool ProductTrades(int record, int date) {
  if (record < 1) return false;
  std::string rec;
  TukiArrays probe;
  if (TukiList(rec, record, date, probe) < 1) return false;
  // The trade kind is the second character of the record TukiList has just read. A record too
  // short to have one counts as kind "0" and is refused.
  const char trade = rec.size() > 1 ? rec[1] : '0';
  return trade != '0' && trade != '2';
}

int ProductNeighbour(const std::string& codes, int record, const std::string& code, int direction, int date) {
  return ProductNeighbour(codes, record, code, direction, [date](int r) { return ProductTrades(r, date); });
}

int ProductNeighbour(const std::string& codes, int record, const std::string& code, int direction,
                     const std::function<bool(int record)>& stops) {
  const CodeTable& table = Codes();
  const int step = direction < 0 ? -1 : 1;
  // Each walk visits every other candidate once and the window's own product last, so
  // a product that alone trades is found again and nothing is looked at twice.
  if (!codes.empty()) {
    // Whole 4-character codes only: a shorter rest at the end is ignored, and a list under 4
    // characters gives a count of 0, so neither loop runs and the result is 0.
    const int count = static_cast<int>(codes.size() / 4);
    int pos = -1;
    for (int i = 0; i < count && pos < 0; ++i)
      if (codes.compare(static_cast<std::size_t>(i) * 4, 4, code) == 0) pos = i;
    // A code not in the list starts where the first step enters at the near end: going forward
    // from count - 1 lands on 0, going back from 0 lands on count - 1.
    if (pos < 0) pos = step > 0 ? count - 1 : 0;
    for (int i = 0; i < count; ++i) {
      // Adding count keeps the left side of % from going negative: with 5 codes, a step back from
      // 0 gives (0 - 1 + 5) % 5 = 4.
      pos = (pos + step + count) % count;
      const int r = CodeIndex(codes.substr(static_cast<std::size_t>(pos) * 4, 4));
      if (r > 0 && stops(r)) return r;
    }
    return 0;
  }
  const auto& marks = table.CodeMarks;
  // The last record to look at, held within both the blocks counted and the keys present. With no
  // keys it is -1: the clamp further down still gets a valid range, 0 to 0, its loop does not run
  // and the result is 0.
  const int end = std::min<int>(table.CodeBlocks * kCodeBlock, static_cast<int>(table.CodeKeys.size()) - 1);
  // marks[0] is the number of products selected and marks[r] the place of record r in the
  // selection, below 1 when it has none. The walk goes by place, not by record number.
  if (!marks.empty() && marks[0] > 0) {
    const int count = marks[0];
    int place = record >= 0 && record < static_cast<int>(marks.size()) ? marks[static_cast<std::size_t>(record)] : 0;
    // A product outside the selection starts at the last place going forward, or at the first
    // going back, so that the step and the wrap bring it to place 1 or to place `count`.
    if (place < 1) place = step > 0 ? count : 1;
    for (int i = 0; i < count; ++i) {
      place += step;
      if (place < 1) place = count;
      if (place > count) place = 1;
      // Finds the record holding this place. The first match settles it, whether or not `stops`
      // takes it, and a place no record holds is passed over.
      for (int r = 1; r <= end && r < static_cast<int>(marks.size()); ++r)
        if (marks[static_cast<std::size_t>(r)] == place) {
          if (stops(r)) return r;
          break;
        }
    }
    return 0;
  }
  // A start of 0 or end + 1 is allowed, one outside the table on either side, so that the first
  // step forward from 0 looks at record 1 and the first step back from end + 1 looks at `end`.
  int r = std::clamp(record, 0, end + 1);
  for (int i = 0; i < end; ++i) {
    r += step;
    if (r < 1) r = end;
    if (r > end) r = 1;
    const std::string& key = table.CodeKeys[static_cast<std::size_t>(r)];
    if (key.find_first_not_of(' ') != std::string::npos && stops(r)) return r;
  }
  return 0;
}

ArrowResult GridArrowKey(GridModel& m, int code, int shift, int firstRow, int lastRow) {
  const KeyCodeRec& k = KeyCodes;
  if (code != k.Left && code != k.Right && code != k.Up && code != k.Down) return ArrowResult::Pass;
  const GridModel::Bounds sel = m.selection();
  const bool wide = sel.top != sel.bottom || sel.left != sel.right;
  if ((shift & 1) || wide) return code == k.Up ? ArrowResult::Consumed : ArrowResult::Pass;
  const int lastCol = m.cols() - 1;
  // Each branch moves one index and touches the other only on a wrap. With rows 1 to 5 and 3
  // columns, Left at row 1, column 0 sets column 2, finds no row above the first and goes to row
  // 5.
  int r = m.row(), c = m.col();
  if (code == k.Left) {
    if (c > 0) {
      --c;
    } else {
      c = lastCol;
      r = r > firstRow ? r - 1 : lastRow;
    }
  } else if (code == k.Right) {
    if (c < lastCol) {
      ++c;
    } else {
      c = 0;
      r = r < lastRow ? r + 1 : firstRow;
    }
  } else if (code == k.Up) {
    if (r > firstRow) {
      --r;
    } else {
      r = lastRow;
      c = c > 0 ? c - 1 : lastCol;
    }
  } else if (r < lastRow) {
    ++r;
  } else {
    r = firstRow;
    c = c < lastCol ? c + 1 : 0;
  }
  m.setRow(r);
  m.setCol(c);
  // The selection's far corner follows the cursor, leaving a single cell. The next arrow key
  // depends on it, since a wider selection is not moved by this function.
  m.setRowSel(r);
  m.setColSel(c);
  return ArrowResult::Moved;
}

HeadPress HeadsPressed(const GridModel& m) {
  const GridModel::Bounds sel = m.selection();
  HeadPress h;
  for (int c = 0; c < m.cols(); ++c) h.cols.push_back(c >= sel.left && c <= sel.right);
  for (int r = 0; r < m.rows(); ++r) h.rows.push_back(r >= sel.top && r <= sel.bottom);
  return h;
}

FitPixels SheetFit(int scaleWidth, int months, bool breakdown, bool linesShown) {
  FitPixels f;
  // Any width but 944 goes to 944 when there are several months, so repeated use alternates
  // between the two widths; a single month gives 544 whatever the width was.
  f.width = scaleWidth != 944 && months != 1 ? 944 : 544;
  // The volume and breakdown grids are a head row and a totals row taller than the months.
  const int beside = kSheetGridTop + 15 * months + 30;
  // For 6 months `beside` is 22 + 90 + 30 = 142. Stacked, the breakdown starts at 22 + 90 + 38 =
  // 150 and ends at 270, so the heights are 146 and 274, or 202 and 330 with the lines shown.
  const int stacked = SheetBreakdownTop(months) + 15 * months + 30;
  f.height = (breakdown && f.width == 544 ? stacked : beside) + 4;
  if (linesShown) f.height += 56;
  return f;
}

QCheckBox* CheckFileMake(QWidget* parent, const std::string& key) {
  auto* box = new QCheckBox(QStringLiteral("印刷・出力の範囲やファイル名を選択する"), parent);
  box->setObjectName(QStringLiteral("CheckFile"));
  box->setFocusPolicy(Qt::NoFocus);  // the keys stay with the list
  box->setChecked(RegFlag(key));
  // It keeps the font it is made in, beside the window's bottom buttons, when the window
  // takes a larger one for its grids later.
  QFont font = box->font();
  // Setting the family and size to the values they already have marks them as explicitly set. Qt
  // hands a parent's later font down only for attributes the child has not set, so without these
  // calls the box would follow the window's font.
  font.setFamily(font.family());
  // Qt gives a point size of -1 for a font sized in pixels; such a font is fixed by its pixel size
  // instead.
  if (font.pointSizeF() > 0)
    font.setPointSizeF(font.pointSizeF());
  else
    font.setPixelSize(font.pixelSize());
  box->setFont(font);
  box->adjustSize();
  // 16 pixels high: the room left for it above a bottom bar and between the bottom buttons'
  // top and a message line along the bottom.
  box->resize(box->width(), 16);
  return box;
}

void CheckFileStore(const QCheckBox* box, const std::string& key) {
  Registry& reg = Reg();
  // Key names the entry that RegSave writes, so it has to be set first.
  reg.Key = key;
  reg.RegSave(box->isChecked() ? "1" : "0");
}

void CheckFilePlace(QCheckBox* box, int buttonsTop) {
  // Its window may have changed its font since it was made: the caption is measured now.
  box->setGeometry(8, buttonsTop + 4, box->sizeHint().width(), 16);
}

namespace {
// Declared ahead because ListOutputRun calls it before its definition further down.
void TellFileFailed(const std::string& name);
}  // namespace

bool ListOutputRun(ListOutput& out, const std::function<void(std::FILE* file)>& write) {
  if (out.ask) {
    // The dialog works on copies, so anything but OK leaves the caller's range and file name as
    // they were. A printer run takes over the range but not the name.
    int from = out.date, to = out.to;
    std::string name = out.name;
    if (FileDateDialog(out.printer ? -1 : out.kind, out.base, from, to, name) != 1) return false;
    if (!out.printer) out.name = name;
    out.date = from;
    out.to = to;
  }
  if (out.printer) {
    PrintFont();
    PrintStart(0, 0, 0, 0, 0);
    write(nullptr);
    return true;
  }
  // No name (the take-over settings could not be read) or no folder for it: nothing is
  // written, and the user hears why, as the chart's value list says it.
  if (out.name.empty() || PathCheck(out.name) != 0) {
    TellFileFailed(out.name);
    return false;
  }
  OutputFile file(nativePath(out.name));
  if (!file.file()) {
    TellFileFailed(out.name);
    return false;
  }
  write(file.file());
  // `write` returns nothing, so a failure while writing is noticed only here, when the file is
  // finished.
  if (file.finish()) return true;
  TellFileFailed(out.name);
  return false;
}

void ListOutputReport(ListOutput& out, const std::vector<std::string>& lines, const std::string& title) {
  ListOutputRun(out, [&](std::FILE* file) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Only the printer splits the second line, because the title needs its own character size,
      // which is set back before the rest is printed. The rest starts after the first two bytes,
      // the size of "＊" in CP932, so the line must have at least two.
      if (file == nullptr && i == 1) {
        PrintLine(nullptr, "＊"_sj, 0);
        PrintCharSize(100, 200);
        PrintLine(nullptr, title, 0);
        PrintCharSize(100, 100);
        PrintLine(nullptr, lines[i].substr(2), 1);
        continue;
      }
      PrintLine(file, lines[i], 1);
    }
  });
  if (out.printer) PrintEject();
}

namespace {

// The Monday-to-Friday day after (or before) `date`.
int RunDayNext(int date, int direction) {
  // The calendar steps take the date without its century: the remainder keeps the last six digits
  // of yyyymmdd.
  const int yymmdd = date % 1000000;
  return direction > 0 ? TradeDayNext(false, yymmdd) : TradeDayPrev(false, yymmdd);
}

// A Monday-to-Friday day is on the run's side of `end`.
bool Within(int day, int end, int direction) { return direction > 0 ? day <= end : day >= end; }

void TellFileFailed(const std::string& name) {
  tellUser(QStringLiteral("ザノ"), QStringLiteral("出力ファイルに書き込めませんでした。\n%1").arg(QString::fromStdString(nativePath(name).string())),
           MbExclamation);
}

}  // namespace

// Message, Progress and Stopped may be left empty, but Day is called unchecked and must be set.
// `run` changes only when the dialog is taken with OK.
ListRunResult ListRunDays(ListRun& run, const ListRunHooks& hooks) {
  if (run.level < 1) {
    ChkMsgBox(14, 3);
    return ListRunResult::NoRights;
  }
  const bool printer = run.key == KeyCodes.F6;
  if (run.ctrl != run.checkFile) {
    int a = run.a, b = run.b;
    std::string name = run.name;
    if (FileDateDialog(printer ? -1 : run.kind, run.base, a, b, name) != 1) return ListRunResult::Cancelled;
    run.a = a;
    run.b = b;
    if (!printer) run.name = name;
  }
  std::FILE* file = nullptr;
  // Declared outside the branch so that the file stays open over all products and days. On the
  // printer it stays empty and `file` stays null, which is how Day tells the two apart.
  std::optional<OutputFile> output;
  if (printer) {
    PrintFont();
    PrintStart(10, 0, 0, 0, 0);
    if (hooks.Message) hooks.Message(31);
  } else {
    if (run.name.empty() || PathCheck(run.name) != 0) {
      TellFileFailed(run.name);
      return ListRunResult::NoFolder;
    }
    file = output.emplace(nativePath(run.name)).file();
    if (!file) {
      TellFileFailed(run.name);
      return ListRunResult::FileFailed;
    }
    if (hooks.Message) hooks.Message(32);
  }

  std::vector<int> products;
  const auto& marks = Codes().CodeMarks;
  if (!marks.empty() && marks[0] > 0) {
    // Lists the records by place, so the output follows the order of the selection and not the
    // record numbers.
    for (int place = 1; place <= marks[0]; ++place)
      for (std::size_t r = 1; r < marks.size(); ++r)
        if (marks[r] == place) {
          products.push_back(static_cast<int>(r));
          break;
        }
  } else {
    products.push_back(run.record);
  }
  const bool selection = !marks.empty() && marks[0] > 0;
  const int direction = run.a <= run.b ? 1 : -1;
  ListRunResult result = ListRunResult::Done;
  if (selection && hooks.Progress) hooks.Progress(0, static_cast<int>(products.size()));
  for (std::size_t p = 0; p < products.size() && result == ListRunResult::Done; ++p) {
    // The heading and trailer flags start afresh for each product, so every product of a selection
    // gets its own.
    int first = 1, last = 0;
    for (int day = run.a; day != 0 && Within(day, run.b, direction); day = RunDayNext(day, direction)) {
      // Pending events run first, so that a click on the stop button has taken effect by the time
      // Stopped is asked.
      yieldToEvents();
      if (hooks.Stopped && hooks.Stopped()) {
        result = ListRunResult::Stopped;
        break;
      }
      const int next = RunDayNext(day, direction);
      // Looks one day ahead, as the end of the range may fall on a weekend: in a range up to
      // Sunday, Friday is already the last day because Monday lies beyond the end.
      last = next == 0 || !Within(next, run.b, direction) ? 1 : 0;
      // `first` stays 1 until a day is really written, so when a product has no contract months on
      // the opening days the heading goes with the first day that has some.
      if (hooks.Day(products[p], day, file, first, last)) first = last = 0;
      // Each day reaches the file before the next one starts, so a run that is killed or
      // stopped leaves whole days behind (one that fails leaves the file as it was).
      if (file && (std::fflush(file) != 0 || std::ferror(file))) {
        result = ListRunResult::FileFailed;
        break;
      }
    }
    if (selection && hooks.Progress) hooks.Progress(static_cast<int>(p + 1), static_cast<int>(products.size()));
  }
  // A failed flush left its mark on the stream: finishing then puts the file back as it was.
  if (output && !output->finish()) result = ListRunResult::FileFailed;
  if (result == ListRunResult::FileFailed) TellFileFailed(run.name);
  if (hooks.Progress) hooks.Progress(0, 0);
  return result;
}

}  // namespace zano
