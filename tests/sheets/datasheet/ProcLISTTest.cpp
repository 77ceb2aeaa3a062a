/*
 * Drives the price sheet through its keys and date box over a sample store and compares what it
 * shows, remembers and writes. The fixture's Open gives the sheet for a product, date and code
 * list; every key then changes the sheet's fields, so a check depends on the keys sent before it.
 * Output files are held against text that the report routines write directly, without the sheet.
 * Tests that swap the opener table or the printer settings reset them before they end.
 */
#include "datasheet/ProcLIST.h"

#include "NativePath.h"
#include "Seams.h"
#include "../SheetFixture.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "store/ListPrint.h"
#include "windows/FormHelpers.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;
const KeyCodeRec& K = KeyCodes;

// Grid text is CP932 and the expected strings are UTF-8, so the cell is converted before it is
// compared. Row 0 holds the totals, which puts the k-th month in row k.
std::string Cell(const ProcLIST& m, int grid, int row, int col) {
  return cp932ToQString(m.grids[static_cast<std::size_t>(grid)].textMatrix(row, col)).toStdString();
}

// ---- What the grids show --------------------------------------------------------------------------

struct DrawCase {
  const char* name;
  int record;
  int handWidth;
  int grid, row, col;
  const char* text;   // the cell's text (UTF-8)
  bool breakdown, wide;
  int highlight;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class SheetDraw : public SheetFixture, public testing::WithParamInterface<DrawCase> {};

TEST_P(SheetDraw, Cases) {
  const DrawCase& c = GetParam();
  ProcLIST& m = Open(c.record, kMonday, "", c.handWidth);
  EXPECT_EQ(Cell(m, c.grid, c.row, c.col), c.text);
  EXPECT_EQ(m.breakdownShown, c.breakdown);
  EXPECT_EQ(m.wide, c.wide);
  EXPECT_EQ(m.highlight, c.highlight);
}

// The change is the day's close less the previous one: 7015 with +5 means 7010 the day before.
// Width 944 sets wide and opens with highlight 1, while 560 gives highlight 2. A product without a
// breakdown stays narrow even at 1000.
INSTANTIATE_TEST_SUITE_P(Table, SheetDraw, testing::Values(
    // 始値 高値 安値 終値: four session columns and 前日比 fifth.
    DrawCase{"FourSessionsThenChange", sample::kGold, 560, GridPrices, 1, 3, "7015", true, false, 2},
    DrawCase{"ChangeOnPreviousClose", sample::kGold, 560, GridPrices, 1, 4, "+5", true, false, 2},
    DrawCase{"EqualCloseShowsZero", sample::kGold, 560, GridPrices, 2, 4, "0", true, false, 2},
    DrawCase{"MonthWithoutPrices", sample::kGold, 560, GridPrices, 6, 0, "-", true, false, 2},
    DrawCase{"MonthWithoutPricesNoChange", sample::kGold, 560, GridPrices, 6, 4, "-", true, false, 2},
    DrawCase{"TotalsOfTheMonths", sample::kGold, 560, GridVolume, 0, 0, "1650", true, false, 2},
    DrawCase{"ZeroCountsShowZero", sample::kGold, 560, GridVolume, 6, 0, "0", true, false, 2},
    DrawCase{"Group3NoBreakdownEvenWide", sample::kNyGold, 1000, GridPrices, 1, 0, "-", false, false, 2},
    DrawCase{"Group1WideSideBySide", sample::kGold, 944, GridBreakdown, 1, 1, "55", true, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetFixture, HeadsAndHeading) {
  ProcLIST& m = Open(sample::kGold);
  std::vector<std::string> heads;
  for (const std::string& h : m.colHeads[GridPrices]) heads.push_back(cp932ToQString(h).toStdString());
  EXPECT_EQ(heads, (std::vector<std::string>{"始値", "高値", "安値", "終値", "前日比"}));
  EXPECT_EQ(m.grids[GridPrices].cols(), 5);
  // ASSERT, because the indexes below would run past a shorter vector. Seven heads are one for the
  // totals and six for the months.
  ASSERT_EQ(m.rowHeads.size(), 7u);
  EXPECT_EQ(m.rowHeads[1], "2504");
  EXPECT_EQ(m.rowHeads[6], "2602");
  EXPECT_EQ(cp932ToQString(m.labelName1).toStdString(), "2025　 3　 3　 月  PP11　東京金                  ");
}

// ---- Keys ------------------------------------------------------------------------------------------

TEST_F(SheetFixture, DaySteps) {
  ProcLIST& m = Open(sample::kGold);
  // One trading day back, over the weekend from Monday to Friday; both ends of the range land on
  // the new day.
  m.ListKey(K.PageDown);
  EXPECT_EQ(m.date, kFriday);
  EXPECT_EQ(m.rangeA, kFriday);
  EXPECT_EQ(m.rangeB, kFriday);
  m.ListKey(K.PageUp);
  EXPECT_EQ(m.date, kMonday);
  EXPECT_EQ(m.rangeB, kFriday);  // A..B: the days browsed
  EXPECT_EQ(Cell(m, GridPrices, 1, 3), "7015");
  // '[' steps forward like PageUp: four presses go from 3 March to Friday 7 March.
  m.ListKey('[');
  m.ListKey('[');
  m.ListKey('[');
  m.ListKey('[');
  EXPECT_EQ(m.date, 20250307);
  m.ListKey(K.PageUp);
  EXPECT_EQ(m.date, 20250310);  // Friday to Monday

  // The last day of GR02's only month: the next day has no months and the sheet stays.
  store.writeMonths("GR02", {{20250400, 20240426, kMonday}});
  ResetTuki();
  ProcLIST& g = Open(sample::kSoybean);
  g.ListKey(K.PageUp);
  EXPECT_EQ(g.date, kMonday);
}

TEST_F(SheetFixture, MonthSelectionWraps) {
  ProcLIST& m = Open(sample::kGold);
  EXPECT_EQ(m.selected, 0);
  // The selection is a ring of 0 to 6, where 0 means no month. Up counts down, so 0 goes to 6, and
  // Down from 6 comes back to 0.
  m.ListKey(K.Up);
  EXPECT_EQ(m.selected, 6);  // from none to the last
  EXPECT_EQ(m.Marked(GridVolume), 6);
  EXPECT_EQ(m.grids[GridVolume].selection(), (GridModel::Bounds{6, 0, 6, 1}));
  m.ListKey(K.Down);
  EXPECT_EQ(m.selected, 0);
  m.ListKey('=');
  m.ListKey(K.Up);
  EXPECT_EQ(m.selected, 0);  // from 1 to none: the 合計 heads
  EXPECT_EQ(m.Marked(GridBreakdown), -1);
  m.ListKey(K.F9);
  m.ListKey(K.F9);
  EXPECT_EQ(m.highlight, 1);
  // At highlight 1 the breakdown grid marks row 0, the totals, although no month is selected;
  // before the two F9 presses it marked nothing.
  EXPECT_EQ(m.Marked(GridBreakdown), 0);
}

TEST_F(SheetFixture, ProductSteps) {
  ProcLIST& m = Open(sample::kGold, kMonday, "PP11GR02GM61");
  // Moves off the base date first; otherwise the date check after Home would pass even if Home
  // left the date alone.
  m.ListKey(K.PageDown);
  m.ListKey(K.Home);  // from the first code to the last, back on the base date
  EXPECT_EQ(m.record, sample::kNyGold);
  EXPECT_EQ(m.code, "GM61");
  EXPECT_EQ(m.date, kMonday);
  EXPECT_EQ(m.rangeB, kMonday);
  m.ListKey('/');
  EXPECT_EQ(m.record, sample::kGold);
  // No other product of the list trades: the sheet stays.
  ProcLIST& only = Open(sample::kGold, kMonday, "TA11CN07");
  only.ListKey(K.End);
  EXPECT_EQ(only.record, sample::kGold);
}

TEST_F(SheetFixture, OpenersGetTheChoice) {
  std::vector<int> choices;
  OpenerTable& t = Openers();
  auto old = t.Sheets.ListLineShow;
  t.Sheets.ListLineShow = [&](int, const std::string&, int rec, int date, int tuki, int selected, int mode) {
    // Five numbers are appended per call, so the three calls below leave fifteen in one flat list.
    choices.insert(choices.end(), {rec, date, tuki, selected, mode});
    return nullptr;
  };
  ProcLIST& m = Open(sample::kGold);
  m.ListKey(13);
  m.ListKey(K.Up);
  m.ListKey(K.Up);
  m.ListKey(K.F1);
  m.ListKey(K.F1, 16);  // Ctrl: no month
  // The replacement captures the local choices by reference, so it must not stay in the global
  // table after this test returns.
  t.Sheets.ListLineShow = old;
  // No selection is passed as -1. The two Ups go from 0 to 6 to 5, so the plain F1 passes 5, and
  // Ctrl passes -1 although month 5 is still selected.
  EXPECT_EQ(choices, (std::vector<int>{sample::kGold, kMonday, 6, -1, 2, sample::kGold, kMonday, 6, 5, 2,
                                       sample::kGold, kMonday, 6, -1, 2}));
  // PP11 names no option product.
  ScriptedMessages boxes({AnsOk});
  m.ListKey(K.F2);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("指定の商品コードは商品設定に登録されていません。"));
}

TEST_F(SheetFixture, DateBoxActsOnRealDatesWithMonths) {
  ProcLIST& m = Open(sample::kGold);
  m.DateOk(kFriday);
  EXPECT_EQ(m.date, kFriday);
  // Accepting a date moves the sheet only; the base date stays where it was.
  EXPECT_EQ(m.baseDate, kMonday);
  m.DateOk(20300101);  // no month trades then: nothing changes
  EXPECT_EQ(m.date, kFriday);
  EXPECT_EQ(m.n, 6);
  m.DateKeep(kMonday);
  EXPECT_EQ(m.baseDate, kMonday);
  EXPECT_EQ(m.rangeA, kFriday);  // 記憶 leaves the range alone
}

// ---- Output ----------------------------------------------------------------------------------------

// What the report routines write for `days` of PP11, the first and last flags as a run sets them.
std::string Report(const std::vector<int>& days, bool listing) {
  // Runs the same loaders and printers day by day into a temporary file and returns its bytes. The
  // days are written in the order given, so a backward range is simply a list with the later day
  // first.
  const fs::path file = fs::temp_directory_path() / "zano-sheet-expected.txt";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  CodeRec rec;
  CodeRecRead(sample::kGold, rec);
  for (std::size_t i = 0; i < days.size(); ++i) {
    std::string bytes;
    TukiArrays m;
    const int n = TukiList(bytes, sample::kGold, days[i], m);
    // One row more than the months, since row 0 is for the totals.
    ListValues table(static_cast<std::size_t>(n + 1), ListRow{});
    int count = n, width = 4, choice = 0;
    ListRead(sample::kGold, days[i], count, table, width, choice);
    // For Monday then Friday, Monday carries first and Friday last; a single day would carry both.
    int first = i == 0, last = i + 1 == days.size();
    if (listing)
      ListPrintData(rec, f, 2, sample::kGold, days[i], m.TukiMonth, m.TukiDisplay, n, table, width);
    else
      ListPrintBaibai(rec, f, 2, sample::kGold, days[i], m.TukiMonth, m.TukiDisplay, n, table, width, first, last);
  }
  // Closing flushes the buffered text, so it must come before the file is read back.
  std::fclose(f);
  const std::string text = readFile(file);
  fs::remove(file);
  return text;
}

TEST_F(SheetFixture, OutputForwardAndBackwardMatchesTheReports) {
  ProcLIST& m = Open(sample::kGold);
  m.ListKey(K.PageDown);  // A Friday, B Friday
  m.ListKey(K.PageUp);    // A Monday, B Friday
  m.ListKey(K.F10);
  // The name carries the sheet's date, 3 March 2025, in both runs, although the range starts on
  // Monday in one and on Friday in the other.
  const fs::path out = store.root() / "CONV" / "LIST250303.TXT";
  m.ListKey(K.F7);
  EXPECT_EQ(readFile(out), Report({kMonday, kFriday}, false));
  EXPECT_EQ(m.date, kMonday);
  // Removed so that the second comparison can only see what F5 writes.
  fs::remove(out);
  // Swapping the ends turns the run round: Friday is now written before Monday.
  m.rangeA = kFriday;
  m.rangeB = kMonday;
  m.ListKey(K.F5);
  EXPECT_EQ(readFile(out), Report({kFriday, kMonday}, true));
  EXPECT_EQ(m.fun.BaseMode(), 2);
}

TEST_F(SheetFixture, PrintingMakesADocument) {
  const fs::path pdf = store.root() / "sheet.pdf";
  // Set before the key is sent, so that the printed page goes to this file.
  Printer().OutputFile = pdf.string();
  ProcLIST& m = Open(sample::kGold);
  m.ListKey(K.F6, 1);  // Shift: page 2 for this key
  // Ends the document; the file is checked only after this and the reset.
  PrintEject();
  ResetPrinter();
  ASSERT_TRUE(fs::exists(pdf));
  // Only the signature that opens a PDF file is compared, not the page's content.
  EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");
}

}  // namespace
