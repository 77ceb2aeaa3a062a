#include "windows/ListWindow.h"
#include "windows/ListWidgets.h"

#include "Cp932.h"
#include "Grid.h"
#include "Picture.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/ProcZANO.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

using namespace zano;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;

// ---- The grid arrows ----------------------------------------------------------------------------

struct ArrowCase {
  const char* name;
  int row, col;      // the cursor before
  int key;
  int shift;
  bool wide;         // a selection of several cells
  ArrowResult result;
  int rowAfter, colAfter;
};

void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class Arrows : public testing::TestWithParam<ArrowCase> {};

// Rows 1 .. 3 of a grid of three columns: the price grid, whose row 0 is hidden.
TEST_P(Arrows, WrapRoundTheGrid) {
  const ArrowCase& c = GetParam();
  GridModel m;
  m.setRows(4);
  m.setCols(3);
  m.setRow(c.row);
  m.setCol(c.col);
  if (c.wide) m.setColSel(c.col + 1);
  EXPECT_EQ(GridArrowKey(m, c.key, c.shift, 1, 3), c.result);
  EXPECT_EQ(m.row(), c.rowAfter);
  EXPECT_EQ(m.col(), c.colAfter);
  if (c.result == ArrowResult::Moved) {
    EXPECT_EQ(m.selection(), (GridModel::Bounds{c.rowAfter, c.colAfter, c.rowAfter, c.colAfter}));
  }
}

const KeyCodeRec& K = KeyCodes;
INSTANTIATE_TEST_SUITE_P(Table, Arrows, testing::Values(
    ArrowCase{"LeftInside", 2, 1, K.Left, 0, false, ArrowResult::Moved, 2, 0},
    ArrowCase{"LeftToRowAbove", 2, 0, K.Left, 0, false, ArrowResult::Moved, 1, 2},
    ArrowCase{"LeftFromFirstCell", 1, 0, K.Left, 0, false, ArrowResult::Moved, 3, 2},
    ArrowCase{"RightToRowBelow", 2, 2, K.Right, 0, false, ArrowResult::Moved, 3, 0},
    ArrowCase{"RightFromLastCell", 3, 2, K.Right, 0, false, ArrowResult::Moved, 1, 0},
    ArrowCase{"UpToColumnLeft", 1, 1, K.Up, 0, false, ArrowResult::Moved, 3, 0},
    ArrowCase{"UpFromFirstCell", 1, 0, K.Up, 0, false, ArrowResult::Moved, 3, 2},
    ArrowCase{"DownToColumnRight", 3, 1, K.Down, 0, false, ArrowResult::Moved, 1, 2},
    ArrowCase{"DownFromLastCell", 3, 2, K.Down, 0, false, ArrowResult::Moved, 1, 0},
    ArrowCase{"ShiftUpIsUsedUp", 2, 1, K.Up, 1, false, ArrowResult::Consumed, 2, 1},
    ArrowCase{"ShiftLeftWidens", 2, 1, K.Left, 1, false, ArrowResult::Pass, 2, 1},
    ArrowCase{"WideSelectionRight", 2, 0, K.Right, 0, true, ArrowResult::Pass, 2, 0},
    ArrowCase{"NotAnArrow", 2, 1, K.PageUp, 0, false, ArrowResult::Pass, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- "*" ----------------------------------------------------------------------------------------

TEST(SheetFit, OneMonthNarrowSeveralSwitch) {
  // One month: 544 whatever the width; several: 944 side by side, and back to 544 stacked.
  for (int width : {560, 944}) EXPECT_EQ(SheetFit(width, 1, true, false).width, 544) << width;
  EXPECT_EQ(SheetFit(560, 3, true, false).width, 944);
  EXPECT_EQ(SheetFit(944, 3, true, false).width, 544);
  // Stacked, the breakdown stands below the volume grid and shows whole.
  const FitPixels stacked = SheetFit(944, 3, true, false);
  EXPECT_GE(stacked.height, SheetBreakdownTop(3) + 15 * 5);
  // Without a breakdown, or side by side, the sheet is one grid high.
  EXPECT_EQ(SheetFit(944, 3, false, false).height, SheetFit(560, 3, true, false).height);
  EXPECT_GE(SheetFit(560, 3, true, false).height, kSheetGridTop + 15 * 5);
  EXPECT_EQ(SheetFit(560, 3, true, true).height, SheetFit(560, 3, true, false).height + 56);
}

// ---- The message line's dates -------------------------------------------------------------------

TEST(RangeDates, OneDateOrTheRangeBrowsed) {
  Picture p(80 * CellWidth, CellHeight);
  CellScreen line(p);
  RangeDatesDraw(line, 80, 20250303, 20250303);
  EXPECT_EQ(cp932ToQString(line.RowText(1).substr(58, 21)).toStdString(), "           250303(月)");
  RangeDatesDraw(line, 80, 20250303, 20250227);
  EXPECT_EQ(cp932ToQString(line.RowText(1).substr(58, 21)).toStdString(), "250227(木)-250303(月)");
}

// ---- The date box ------------------------------------------------------------------------------

TEST(DateBoxTest, StepsTradingDaysAndTakesOnlyRealDates) {
  QWidget form;
  DateBox box(&form, true);
  std::vector<int> ok, kept;
  box.Ok = [&](int d) { ok.push_back(d); };
  box.Keep = [&](int d) { kept.push_back(d); };
  bool closed = false;
  box.Closed = [&] { closed = true; };
  form.show();
  box.Open(20250303);
  auto* text = box.findChild<QLineEdit*>(QStringLiteral("DateText"));
  auto* weekday = box.findChild<QLabel*>(QStringLiteral("LabelDate"));
  const auto key = [&](int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(text, &press);
  };
  key(Qt::Key_PageDown);  // Monday back to Friday
  EXPECT_EQ(text->text(), QStringLiteral("20250228"));
  EXPECT_EQ(weekday->text(), QStringLiteral("金"));
  box.findChild<QScrollBar*>(QStringLiteral("DateRoll"))->setValue(0);  // the upper arrow: a day on
  EXPECT_EQ(text->text(), QStringLiteral("20250303"));
  key(Qt::Key_Return);
  for (const char* bad : {"20250230", "2025033", "abcdefgh"}) {
    text->setText(QString::fromLatin1(bad));
    key(Qt::Key_Return);
    box.findChild<QPushButton*>(QStringLiteral("DateSP"))->click();
  }
  text->setText(QStringLiteral("20250304"));
  box.findChild<QPushButton*>(QStringLiteral("DateSP"))->click();
  EXPECT_EQ(ok, std::vector<int>{20250303});
  EXPECT_EQ(kept, std::vector<int>{20250304});
  key(Qt::Key_Escape);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(box.isVisible());
}

// ---- Product steps ------------------------------------------------------------------------------

class Products : public testing::Test {
 protected:
  void SetUp() override {
    store.writeSampleStore();
    CodeTableLoad(false);
    Zano().TradeDate = test::sample::kDate;
  }
  int Next(const std::string& codes, int record, int direction) {
    const std::string code = Codes().CodeKeys[static_cast<std::size_t>(record)].substr(4, 4);
    return ProductNeighbour(codes, record, code, direction, test::sample::kDate);
  }
  test::StoreFixture store;
};

TEST_F(Products, MasterOrderPassesOverOptionsAndProductsWithoutMonths) {
  using namespace test::sample;
  EXPECT_EQ(Next("", kNikkei, 1), kNyGold);
  EXPECT_EQ(Next("", kNyGold, 1), kStock);  // the option TA11 (trade kind 2) is passed over
  EXPECT_EQ(Next("", kStock, 1), kGold);    // the stock group and the news code have no months
  EXPECT_EQ(Next("", kGold, -1), kStock);   // below record 1 from the end of the master
}

TEST_F(Products, CodeListCyclesAndSkipsUnknownCodes) {
  using namespace test::sample;
  EXPECT_EQ(Next("PP11GR02GM61", kGold, -1), kNyGold);  // Home on the first code: the last
  EXPECT_EQ(Next("PP11XXXXGM61", kGold, 1), kNyGold);   // XXXX is not in the master
  EXPECT_EQ(Next("PP11TA11", kGold, 1), kGold);          // only the sheet's own product trades
  EXPECT_EQ(Next("TA11CN07", kGoldCall, 1), 0);          // one cycle, nothing found
}

TEST_F(Products, SelectionGoesByPlaces) {
  using namespace test::sample;
  auto& marks = Codes().CodeMarks;
  marks[0] = 3;
  marks[kNyGold] = 1;
  marks[kGoldCall] = 2;  // passed over
  marks[kSoybean] = 3;
  EXPECT_EQ(Next("", kNyGold, 1), kSoybean);
  EXPECT_EQ(Next("", kSoybean, 1), kNyGold);  // place 3 wraps to place 1
  EXPECT_EQ(Next("", kNyGold, -1), kSoybean);
}

// ---- The output run -----------------------------------------------------------------------------

class OutputRun : public testing::Test {
 protected:
  void SetUp() override {
    store.writeSampleStore();
    CodeTableLoad(false);
    for (const char* f : {"CHK.DEF", "MSG.DEF"}) store.write(f, test::readFile(fs::path(ZANO_DATA_DIR) / f));
    run.level = 1;
    run.record = test::sample::kGold;
    run.name = "OUT.TXT";
    hooks.Day = [this](int record, int day, std::FILE* file, int& first, int& last) {
      days.push_back({record, day, first, last});
      if (day == 20250305) return false;  // a holiday: nothing written, the flags stay
      if (file) std::fputs("x", file);
      return true;
    };
  }
  struct Day {
    int record, day, first, last;
    bool operator==(const Day&) const = default;
  };
  test::StoreFixture store;
  ListRun run;
  ListRunHooks hooks;
  std::vector<Day> days;
};

TEST_F(OutputRun, DaysForwardAndBackwardWithTheirFlags) {
  run.key = KeyCodes.F7;
  run.a = 20250228;  // Friday
  run.b = 20250306;
  EXPECT_EQ(ListRunDays(run, hooks), ListRunResult::Done);
  const int p = test::sample::kGold;
  EXPECT_EQ(days, (std::vector<Day>{{p, 20250228, 1, 0}, {p, 20250303, 0, 0}, {p, 20250304, 0, 0},
                                    {p, 20250305, 0, 0}, {p, 20250306, 0, 1}}));
  EXPECT_EQ(test::readFile(store.path("OUT.TXT")), "xxxx");
  days.clear();
  run.a = 20250304;  // B before A: backward
  run.b = 20250227;
  EXPECT_EQ(ListRunDays(run, hooks), ListRunResult::Done);
  EXPECT_EQ(days, (std::vector<Day>{{p, 20250304, 1, 0}, {p, 20250303, 0, 0}, {p, 20250228, 0, 0}, {p, 20250227, 0, 1}}));
  EXPECT_EQ(test::readFile(store.path("OUT.TXT")), "xxxxxxxx");  // appended
}

TEST_F(OutputRun, DialogWhenExactlyOneOfCtrlAndCheckFile) {
  int asked = 0;
  DialogHandler old = setDialogHandler([&](QDialog& d) {
    ++asked;
    d.reject();
    return 0;
  });
  run.key = KeyCodes.F5;
  run.a = run.b = 20250303;
  for (const auto& [ctrl, check, dialog] : {std::tuple{false, false, false}, std::tuple{true, false, true},
                                           std::tuple{false, true, true}, std::tuple{true, true, false}}) {
    asked = 0;
    run.ctrl = ctrl;
    run.checkFile = check;
    EXPECT_EQ(ListRunDays(run, hooks), dialog ? ListRunResult::Cancelled : ListRunResult::Done) << ctrl << check;
    EXPECT_EQ(asked, dialog ? 1 : 0);
  }
  setDialogHandler(old);
}

TEST_F(OutputRun, RightsFolderAndFileFailures) {
  test::ScriptedMessages boxes({AnsOk, AnsOk, AnsOk});
  run.key = KeyCodes.F7;
  run.a = run.b = 20250303;
  run.level = 0;
  EXPECT_EQ(ListRunDays(run, hooks), ListRunResult::NoRights);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("この機能を使う権限がありません。"));
  run.level = 1;
  // A folder that is missing, or no name at all (the take-over settings unread): nothing
  // is written, and the user is told.
  run.name = "MISSING\\OUT.TXT";
  EXPECT_EQ(ListRunDays(run, hooks), ListRunResult::NoFolder);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("出力ファイルに書き込めませんでした。")));
  // A folder where the file should be: it cannot be opened, and the user is told.
  fs::create_directories(store.path("BUSY.TXT"));
  run.name = "BUSY.TXT";
  EXPECT_EQ(ListRunDays(run, hooks), ListRunResult::FileFailed);
  EXPECT_EQ(boxes.shown.size(), 3u);
  EXPECT_TRUE(days.empty());
}

TEST_F(OutputRun, SelectionByPlacesStopsAfterTheDay) {
  using namespace test::sample;
  auto& marks = Codes().CodeMarks;
  marks[0] = 3;
  marks[kNyGold] = 1;
  marks[kGold] = 2;
  marks[kSoybean] = 3;
  std::vector<std::pair<int, int>> progress;
  hooks.Progress = [&](int done, int count) { progress.push_back({done, count}); };
  run.key = KeyCodes.F7;
  run.a = 20250303;
  run.b = 20250304;
  EXPECT_EQ(ListRunDays(run, hooks), ListRunResult::Done);
  std::vector<int> order;
  for (const Day& d : days) order.push_back(d.record);
  EXPECT_EQ(order, (std::vector<int>{kNyGold, kNyGold, kGold, kGold, kSoybean, kSoybean}));
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 0}}));
  // 閉じる during the first product's first day: the run ends after it.
  days.clear();
  hooks.Stopped = [&] { return !days.empty(); };
  EXPECT_EQ(ListRunDays(run, hooks), ListRunResult::Stopped);
  EXPECT_EQ(days.size(), 1u);
}

}  // namespace

namespace {

// Pixels of `colour` in what the heading shows.
int PixelsOf(QWidget& heading, const QColor& colour) {
  const QImage shown = heading.grab().toImage();
  int n = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) n += shown.pixelColor(x, y) == colour;
  return n;
}

}  // namespace

// A sheet's heading is given its text as the window is built, before the window is first
// shown: the heading must still show it (入力 showed an empty line there).
TEST(HeadingLineTest, TextGivenBeforeTheWindowIsShownIsShown) {
  for (const bool beforeShow : {true, false}) {
    SCOPED_TRACE(beforeShow ? "text before show" : "text after show");
    QWidget window;
    window.resize(640, 80);
    const QColor green(0, 128, 0);
    auto* heading = new HeadingLine(&window, "LabelName", green);
    const QString text = cp932ToQString("2026　12　17　 木  PP11：東京金"_sj);
    if (beforeShow) heading->setText(text);
    window.show();
    QApplication::processEvents();
    if (!beforeShow) heading->setText(text);
    QApplication::processEvents();
    EXPECT_GT(PixelsOf(*heading, green), 20) << "the heading's figures are not drawn";
  }
}
