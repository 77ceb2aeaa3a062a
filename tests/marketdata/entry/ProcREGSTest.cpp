#include "entry/ProcREGS.h"

#include "RegsFixture.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "screen/KeyCodes.h"
#include "text/NumberFormat.h"

#include "RecordDamage.h"
#include "RecordLayout.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

using namespace zano;
using namespace zano::test;

namespace {

// ---- Typing and the values that follow it ------------------------------------------------------

struct TypingCase {
  const char* name;
  int grid, row, col;
  std::string keys;
  // table row, column, value expected afterwards
  std::vector<std::array<float, 3>> expect;
  std::string cell;  // the typed cell's text
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class RegsTyping : public RegsFixture, public testing::WithParamInterface<TypingCase> {};

TEST_P(RegsTyping, DependentValues) {
  const TypingCase& c = GetParam();
  ProcREGS& m = Open(kPP11);
  ASSERT_EQ(m.n, 2);
  // Month 1: 新規売 60, 買戻 70; month 2: 出来高 30 with 転売 10, 買戻 5; totals to match.
  auto& v = m.values;
  v[1][9] = 60, v[1][12] = 70, v[1][7] = 60;
  v[2][7] = 30, v[2][9] = 20, v[2][10] = 10, v[2][12] = 5, v[2][11] = 25;
  for (int t = 7; t <= 16; ++t) v[0][static_cast<std::size_t>(t)] = v[1][static_cast<std::size_t>(t)] + v[2][static_cast<std::size_t>(t)];
  m.selected = 2;
  TypeAt(c.grid, c.row, c.col, c.keys);
  for (const auto& e : c.expect)
    EXPECT_FLOAT_EQ(v[static_cast<std::size_t>(e[0])][static_cast<std::size_t>(e[1])], e[2])
        << "row " << e[0] << " column " << e[1];
  EXPECT_EQ(m.grids[static_cast<std::size_t>(c.grid)].textMatrix(c.row, c.col), c.cell);
  EXPECT_TRUE(m.saveEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegsTyping,
    testing::Values(
        // 転売 40: 出来高 = 60 + 40, 新規買 = 100 - 70; the totals move with it.
        TypingCase{"tenbai", GridBreakdown, 1, 1, "40", {{1, 10, 40}, {1, 7, 100}, {1, 11, 30}, {0, 10, 50}, {0, 7, 130}}, "40"},
        // 出来高 total 500 into row 0: month 2 (selected) takes 500 - 60.
        TypingCase{"total", GridVolume, 0, 0, "500", {{0, 7, 500}, {2, 7, 440}, {2, 9, 430}, {2, 11, 435}, {0, 9, 490}}, "500"},
        // "12" then Backspace leaves 1; the total moves by the same amount (80 - 60 + 1).
        TypingCase{"backspace", GridBreakdown, 1, 0, "12\b", {{1, 9, 1}, {0, 9, 21}, {1, 7, 1}}, "1"},
        // 取組高 in the volume grid is copied into the breakdown's copy.
        TypingCase{"openInterest", GridVolume, 2, 1, "77", {{2, 8, 77}, {2, 15, 77}}, "77"},
        // A price into grid column 1 is session column 3 (the second named one).
        TypingCase{"price", GridPrices, 1, 1, "1234", {{1, 3, 1234}, {1, 2, 0}}, "1234"}),
    [](const testing::TestParamInfo<TypingCase>& i) { return std::string(i.param.name); });

TEST_F(RegsFixture, ChangeTypedBecomesTheLastShownPrice) {
  ProcREGS& m = Open(kPP11);
  m.values[1][19] = 1000;
  TypeAt(GridPrices, 1, 2, "-15");
  EXPECT_FLOAT_EQ(m.values[1][3], 985);
  EXPECT_EQ(m.grids[GridPrices].textMatrix(1, 1), "985");
  EXPECT_EQ(m.grids[GridPrices].textMatrix(1, 2), "-15");
}

TEST_F(RegsFixture, PasteTypesEveryCell) {
  ProcREGS& m = Open(kPP11);
  m.values[1][9] = 60, m.values[1][12] = 70, m.values[1][7] = 60;
  GridModel& g = m.grids[GridBreakdown];
  g.setRow(1);
  g.setCol(1);
  EXPECT_TRUE(m.Paste(GridBreakdown, "4,0\t9\r\n"));
  EXPECT_FLOAT_EQ(m.values[1][10], 40);
  EXPECT_FLOAT_EQ(m.values[1][7], 100);
  EXPECT_FLOAT_EQ(m.values[1][11], 30);
  EXPECT_TRUE(m.saveEnabled);
}

// ---- Enter and the cursor --------------------------------------------------------------------------

TEST_F(RegsFixture, EnterRunsThroughPricesAndVolume) {
  ProcREGS& m = Open(kPP11);
  TypeAt(GridPrices, 1, 2, "");
  m.GridChar(GridPrices, 13);
  EXPECT_EQ(m.activeGrid, GridVolume);
  EXPECT_EQ(m.grids[GridVolume].row(), 1);
  EXPECT_EQ(m.grids[GridVolume].col(), 0);
  m.GridChar(GridVolume, 13);
  EXPECT_EQ(m.grids[GridVolume].col(), 1);
  m.GridChar(GridVolume, 13);
  EXPECT_EQ(m.activeGrid, GridPrices);
  EXPECT_EQ(m.grids[GridPrices].row(), 2);
  EXPECT_EQ(m.grids[GridPrices].col(), 0);
}

TEST_F(RegsFixture, ArrowsWrapOverRowsAndColumns) {
  ProcREGS& m = Open(kPP11);
  GridModel& g = m.grids[GridPrices];
  g.setRow(1);
  g.setCol(0);
  EXPECT_TRUE(m.GridKeyDown(GridPrices, KeyCodes.Left, 0));
  EXPECT_EQ(g.row(), 2);  // from the first data row to the last row's last column
  EXPECT_EQ(g.col(), 2);
  EXPECT_TRUE(m.GridKeyDown(GridPrices, KeyCodes.Down, 0));
  EXPECT_EQ(g.row(), 1);  // from the last row to the next column, here column 0
  EXPECT_EQ(g.col(), 0);
  EXPECT_FALSE(m.GridKeyDown(GridPrices, KeyCodes.Right, 1));  // Shift: the grid widens
}

// ---- Day and product stepping ----------------------------------------------------------------------

struct DayCase {
  const char* name;
  int from;
  int key;
  int expect;
};

class RegsDays : public RegsFixture, public testing::WithParamInterface<DayCase> {};

TEST_P(RegsDays, Step) {
  const DayCase& c = GetParam();
  ProcREGS& m = Open(kPP11, c.from);
  m.RegsKey(c.key);
  EXPECT_EQ(m.date, c.expect);
  EXPECT_EQ(m.baseDate, c.from);
}

INSTANTIATE_TEST_SUITE_P(Table, RegsDays,
                         testing::Values(DayCase{"MondayBack", kMonday, KeyCodes.PageDown, 20250228},
                                         DayCase{"AtBack", kMonday, '@', 20250228},
                                         DayCase{"FridayOn", 20250228, KeyCodes.PageUp, kMonday},
                                         DayCase{"IntoLastYear", 20250101, KeyCodes.PageDown, 20241231},
                                         DayCase{"NoMonthThere", 20240426, KeyCodes.PageDown, 20240426}),
                         [](const testing::TestParamInfo<DayCase>& i) { return std::string(i.param.name); });

TEST_F(RegsFixture, CancelledQuestionKeepsDayAndEdits) {
  ProcREGS& m = Open(kPP11);
  TypeAt(GridPrices, 1, 0, "5");
  ScriptedMessages answers({AnsCancel});
  m.RegsKey(KeyCodes.PageDown);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(m.date, kMonday);
  EXPECT_TRUE(m.saveEnabled);
  EXPECT_FLOAT_EQ(m.values[1][1], 5);
  EXPECT_EQ(m.grids[GridPrices].textMatrix(1, 0), "5");
}

TEST_F(RegsFixture, DiscardedQuestionSteps) {
  ProcREGS& m = Open(kPP11);
  TypeAt(GridPrices, 1, 0, "5");
  ScriptedMessages answers({AnsNo});
  m.RegsKey(KeyCodes.PageDown);
  EXPECT_EQ(m.date, 20250228);
  EXPECT_FALSE(m.saveEnabled);
}

TEST_F(RegsFixture, HomeWrapsPastOptionsAndEmptyProducts) {
  ProcREGS& m = Open(kPP11);
  m.RegsKey(KeyCodes.Home);
  EXPECT_EQ(m.record, kSI10);  // TA11 an option, XX11 without months
  EXPECT_EQ(m.code, "SI10");
  m.RegsKey(KeyCodes.End);
  EXPECT_EQ(m.record, kPP11);
}

TEST_F(RegsFixture, ProductStepReturnsToTheBaseDate) {
  ProcREGS& m = Open(kPP11);
  m.RegsKey(KeyCodes.PageDown);
  ASSERT_EQ(m.date, 20250228);
  m.RegsKey('/');
  EXPECT_EQ(m.record, kRB11);
  EXPECT_EQ(m.date, kMonday);
  EXPECT_EQ(m.n, 1);
}

TEST_F(RegsFixture, CodeListWithNothingAcceptableStays) {
  ProcREGS& m = Open(kPP11);
  m.codes = "PP11XX11TA11";
  m.RegsKey(KeyCodes.End);
  EXPECT_EQ(m.record, kPP11);
  m.RegsKey(KeyCodes.Home);
  EXPECT_EQ(m.record, kPP11);
}

TEST_F(RegsFixture, ShiftSwapsTheKeyLine) {
  ProcREGS& m = Open(kPP11);
  EXPECT_EQ(m.fun.Shown(), 1);
  m.FunSet(1);
  EXPECT_EQ(m.fun.Shown(), 2);
  m.FunSet(0);
  EXPECT_EQ(m.fun.Shown(), 1);
  m.RegsKey(KeyCodes.F10);
  EXPECT_EQ(m.fun.Shown(), 2);
  m.FunSet(1);
  EXPECT_EQ(m.fun.Shown(), 1);
}

TEST_F(RegsFixture, F5WritesTheDayInMode2Only) {
  ProcREGS& m = Open(kPP11);
  m.outName = "DAY.TXT";
  m.RegsKey(KeyCodes.F5);
  EXPECT_FALSE(std::filesystem::exists(store.path("DAY.TXT")));
  m.RegsKey(KeyCodes.F10);
  m.RegsKey(KeyCodes.F5);
  EXPECT_TRUE(std::filesystem::exists(store.path("DAY.TXT")));
}

// ---- Writing ----------------------------------------------------------------------------------------

TEST_F(RegsFixture, OneMonthWritesItsFileOnly) {
  ProcREGS& m = Open(kRB11);
  ASSERT_EQ(m.n, 1);
  m.values[1][1] = 250, m.values[1][2] = 260, m.values[1][9] = 7, m.values[1][10] = 3;
  ASSERT_TRUE(m.RegsWrite());
  const PriceRec r = Stored("RB11", "202504.DBF", kMonday, 20240426);
  EXPECT_FLOAT_EQ(r.Price[1], 250);
  EXPECT_FLOAT_EQ(r.Price[4], 260);  // 後１
  EXPECT_EQ(r.Dekidaka, 10);
  EXPECT_EQ(r.Tenbai, 3);
  std::string local, cd;
  DataPath("RB11", local, cd);
  EXPECT_FALSE(std::filesystem::exists(store.path(local + "2025_0.DBF")));
  // Padded with empty records up to the day before.
  EXPECT_EQ(store.read(local + "202504.DBF").size(),
            static_cast<std::size_t>(PriceRecordNumber(kMonday, 20240426)) * pricerec::Length);
}

// The entry window opened on a day whose month file is cut short or added to says it
// could not read the prices, refuses to save, and leaves the file's bytes.
TEST_F(RegsFixture, ADamagedMonthFileIsToldAndNeverSaved) {
  std::string local, cd;
  DataPath("RB11", local, cd);
  const std::string name = local + "202504.DBF";
  {
    ProcREGS& m = Open(kRB11);
    m.values[1][1] = 250;
    ASSERT_TRUE(m.RegsWrite());
  }
  const std::string whole = store.read(name);
  for (const std::string& bytes : {whole.substr(0, whole.size() - 1), whole.substr(0, whole.size() - 26),
                                   whole + std::string(10, '\x7f')}) {
    SCOPED_TRACE(bytes.size());
    store.write(name, bytes);
    ScriptedMessages boxes({AnsOk, AnsOk});
    ProcREGS& m = Open(kRB11);
    EXPECT_TRUE(m.pricesUnread);
    EXPECT_EQ(m.values[1][1], 0);  // the stored 250 is not shown as the day's
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("RB11 のデータを読めないため、表示していない値があります。"));
    m.values[1][1] = 260;
    EXPECT_FALSE(m.RegsWrite());
    EXPECT_EQ(store.read(name), bytes);
  }
}

// A day whose record no writer could have stored (a close of NaN, a 出来高 of -5, an INT_MIN
// 取組高, every field with every damage its parse refuses): 入力 shows none of its figures,
// says once that it could not read the prices, and its save leaves the record as it is.
TEST_F(RegsFixture, ADamagedRecordIsShownAsMissingToldOnceAndNeverSaved) {
  std::string local, cd;
  DataPath("RB11", local, cd);
  const std::string name = local + "202504.DBF";
  {
    ProcREGS& m = Open(kRB11);
    m.values[1][1] = 250;
    m.values[1][9] = 6;
    m.values[1][15] = 40;
    ASSERT_TRUE(m.RegsWrite());
  }
  const std::string whole = store.read(name);
  const auto at = static_cast<std::size_t>(PriceRecordNumber(kMonday, 20240426) - 1) * pricerec::Length;
  int rows = 0;
  for (const RecordField& f : PriceRecKind().fields) {
    for (const test::RecordDamage& d : test::FieldDamages(f)) {
      SCOPED_TRACE(testing::Message() << f.name << " " << d.name);
      std::string bytes = whole;
      bytes.replace(at, pricerec::Length, test::WithField(whole.substr(at, pricerec::Length), f, d.bytes));
      store.write(name, bytes);
      ScriptedMessages boxes({AnsOk, AnsOk});
      ProcREGS& m = Open(kRB11);
      EXPECT_TRUE(m.pricesUnread);
      for (std::size_t c = 1; c <= 18; ++c) EXPECT_EQ(m.values[1][c], 0) << c;
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("RB11 のデータを読めないため、表示していない値があります。"));
      m.values[1][1] = 260;
      EXPECT_FALSE(m.RegsWrite());
      EXPECT_EQ(store.read(name), bytes);
      ++rows;
    }
  }
  EXPECT_GT(rows, 13 * 2);
}

// ---- Totals and values at the limits of the table -------------------------------------------

struct LimitCase {
  const char* name;
  // Keys typed into the 出来高 cell of a month row (row, keys), in order; each entry
  // starts a new typing in its cell.
  std::vector<std::pair<int, std::string>> typed;
  double month1, month2;  // 出来高 of the months afterwards
  int refused;           // keystrokes refused
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class RegsLimits : public RegsFixture, public testing::WithParamInterface<LimitCase> {};

// Whatever was typed and corrected, the totals row is the months' sum, in the window and
// in the saved year file, and no cell shows anything but the value the table holds.
TEST_P(RegsLimits, TotalsRowIsTheMonthsSum) {
  const LimitCase& c = GetParam();
  ProcREGS& m = Open(kPP11);
  ASSERT_EQ(m.n, 2);
  int refused = 0;
  m.hooks.Refused = [&] { ++refused; };
  m.selected = 2;  // a total typed into row 0 goes to month 2
  for (const auto& [row, keys] : c.typed) TypeAt(GridVolume, row, 0, keys);
  EXPECT_EQ(refused, c.refused);
  EXPECT_EQ(m.values[1][7], c.month1);
  EXPECT_EQ(m.values[2][7], c.month2);
  const auto sum = static_cast<std::int64_t>(c.month1) + static_cast<std::int64_t>(c.month2);
  EXPECT_EQ(static_cast<std::int64_t>(m.values[0][7]), sum);
  EXPECT_EQ(m.grids[GridVolume].textMatrix(0, 0), std::to_string(sum));
  for (int row = 1; row <= 2; ++row)
    EXPECT_EQ(ValDouble(m.grids[GridVolume].textMatrix(row, 0)), m.values[static_cast<std::size_t>(row)][7]);

  ASSERT_TRUE(m.RegsWrite());
  const PriceRec y = Stored("PP11", "2025_0.DBF", kMonday, 20250101);
  const PriceRec a = Stored("PP11", "202504.DBF", kMonday, 20240426);
  const PriceRec b = Stored("PP11", "202506.DBF", kMonday, 20240627);
  EXPECT_EQ(a.Dekidaka, static_cast<std::int32_t>(c.month1));
  EXPECT_EQ(b.Dekidaka, static_cast<std::int32_t>(c.month2));
  EXPECT_EQ(static_cast<std::int64_t>(y.Dekidaka), static_cast<std::int64_t>(a.Dekidaka) + b.Dekidaka);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegsLimits,
    testing::Values(
        // Counts are held as the store's whole numbers: past 2^24, where a Single counts
        // by twos, a month and the totals stay exact and are saved so.
        LimitCase{"past2to24", {{1, "16777217"}, {2, "3"}}, 16777217, 3, 0},
        // A typo that takes the month, or the totals with it, past the store's 32-bit
        // field is refused at the digits that do; the corrected month leaves the totals
        // exact.
        LimitCase{"typoPastTheField", {{1, "2000"}, {2, "2003"}, {1, "21474836470"}, {1, "2000"}}, 2000, 2003, 2},
        // Up to the field a typo is held exactly and corrected exactly.
        LimitCase{"typoAtTheField", {{1, "2147483646"}, {2, "1"}, {1, "4002"}}, 4002, 1, 0},
        // A month that would lift the total past the field is refused at the digit that does.
        LimitCase{"totalPastTheField", {{1, "2147483000"}, {2, "700"}}, 2147483000, 70, 1},
        // 99999999999 never shows as cut digits: the digits past what the field holds
        // are refused one by one.
        LimitCase{"tooWide", {{1, "99999999999"}}, 999999999, 0, 2},
        // A total typed into row 0 that asks a month for more than the field holds.
        LimitCase{"typedTotal", {{1, "5"}, {0, "3000000000"}}, 5, 299999995, 1}),
    [](const testing::TestParamInfo<LimitCase>& i) { return std::string(i.param.name); });

TEST_F(RegsFixture, PriceWiderThanItsCellIsRefused) {
  ProcREGS& m = Open(kPP11);
  int refused = 0;
  m.hooks.Refused = [&] { ++refused; };
  TypeAt(GridPrices, 1, 0, "123456789");  // "###" + "####0": eight places
  EXPECT_EQ(refused, 1);
  EXPECT_FLOAT_EQ(m.values[1][1], 12345678);
  EXPECT_EQ(m.grids[GridPrices].textMatrix(1, 0), "12345678");
}

struct TotalsCase {
  const char* name;
  int record;
  float expectPrice;  // the year totals' price: the farthest month's (groups 1, 2) or the nearest
};

class RegsTotals : public RegsFixture, public testing::WithParamInterface<TotalsCase> {};

TEST_P(RegsTotals, YearTotalsCarryOneMonthsPrices) {
  const TotalsCase& c = GetParam();
  ProcREGS& m = Open(c.record);
  ASSERT_EQ(m.n, 2);
  m.values[1][1] = 100, m.values[2][1] = 200;
  // The counts are the months' (the slot sums them); the firm count is the totals row's.
  m.values[1][9] = 6, m.values[1][10] = 4, m.values[1][15] = 4, m.values[1][13] = 2;
  m.values[2][9] = 5, m.values[2][15] = 5, m.values[2][13] = 3;
  m.values[0][17] = 2;
  ASSERT_TRUE(m.RegsWrite());
  const PriceRec y = Stored(m.code, "2025_0.DBF", kMonday, 20250101);
  EXPECT_FLOAT_EQ(y.Price[1], c.expectPrice);
  EXPECT_EQ(y.Dekidaka, 15);
  EXPECT_EQ(y.Torikumi, 9);
  EXPECT_EQ(y.JikoUri, 2000005);
  EXPECT_FLOAT_EQ(Stored(m.code, "202506.DBF", kMonday, 20240627).Price[1], 200);
}

INSTANTIATE_TEST_SUITE_P(Table, RegsTotals,
                         testing::Values(TotalsCase{"Group1Farthest", kPP11, 200},
                                         TotalsCase{"GroupANearest", kSI10, 100}),
                         [](const testing::TestParamInfo<TotalsCase>& i) { return std::string(i.param.name); });

TEST_F(RegsFixture, UnmappedSlotKeepsItsStoredPrice) {
  ProcREGS& m = Open(kPP11);
  {
    PriceWriter w;
    PriceValues v{};
    PriceFlags f{};
    v[2] = 777, f[2] = 1;
    ASSERT_EQ(PriceWrite(w, "PP11", kMonday, 0, m.months, 1, v, f), PriceWriteStatus::Written);
  }
  m.values[1][1] = 100, m.values[1][3] = 110;
  ASSERT_TRUE(m.RegsWrite());
  const PriceRec r = Stored("PP11", "202504.DBF", kMonday, 20240426);
  EXPECT_FLOAT_EQ(r.Price[1], 100);
  EXPECT_FLOAT_EQ(r.Price[2], 777);
  EXPECT_FLOAT_EQ(r.Price[4], 110);  // session column 3 is 後１
}

TEST_F(RegsFixture, DayBeforeTheFirstTradingDayIsNotWritten) {
  ProcREGS& m = Open(kRB11);
  m.months.TukiTop[1] = 20250310;
  m.values[1][1] = 250;
  ASSERT_TRUE(m.RegsWrite());
  EXPECT_FLOAT_EQ(m.values[1][1], 0);
  EXPECT_EQ(Stored("RB11", "202504.DBF", kMonday, 20250310), PriceRec{});
}

TEST_F(RegsFixture, UnwritableMonthIsNamedAndSaveStaysOn) {
  ProcREGS& m = Open(kRB11);
  std::string local, cd;
  DataPath("RB11", local, cd);
  std::filesystem::create_directories(store.path(local + "202504.DBF"));  // a folder where the file must be
  TypeAt(GridPrices, 1, 0, "250");
  ScriptedMessages answers;
  m.Save();
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_TRUE(answers.shown[0].text.contains(QStringLiteral("2025年04月限")));
  EXPECT_TRUE(m.saveEnabled);
}

// The master record says which month's prices the year slot carries (PP11: the farthest):
// a read of the master that fails at any step of 保存 never leaves the nearest month's
// prices in the slot. A slot not stored is named in the box.
TEST_F(RegsFixture, AMasterReadThatFailsNeverPutsAnotherMonthInTheSlot) {
  ProcREGS& m = Open(kPP11);
  ASSERT_EQ(m.n, 2);
  std::string local, cd;
  DataPath("PP11", local, cd);
  const std::filesystem::path year = store.path(local + "2025_0.DBF");
  const std::filesystem::path master = store.path(Env().MenuDir + "CODE0000.DEF");
  int faulted = 0;
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE("fault at the master's operation " + std::to_string(nth));
    std::filesystem::remove(year);
    TypeAt(GridPrices, 1, 0, "111");
    TypeAt(GridPrices, 2, 0, "222");
    ScriptedMessages answers;
    ArmFileFault(master, nth, FileFault::Eio);
    m.Save();
    const FileFaultReport report = DisarmFileFault();
    const float slot = Stored("PP11", "2025_0.DBF", kMonday, 20250101).Price[1];
    if (!report.fired) {
      EXPECT_EQ(slot, 222);
      EXPECT_TRUE(answers.shown.empty());
      break;
    }
    ++faulted;
    if (slot == 222) continue;
    EXPECT_EQ(slot, 0);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].text.contains(QStringLiteral("2025年合計"))) << answers.shown[0].text.toStdString();
  }
  EXPECT_GT(faulted, 0);
}

}  // namespace

// ---- Counts are never negative, and fit the fields they share ------------------------------------

// A sign pasted into any count cell (a month's or the totals row's) is refused and the
// cell keeps what it had; into a price cell too. 前日比 keeps its sign. Whatever reached
// the table, the saved months and year slot hold no negative count.
TEST_F(RegsFixture, ASignIsRefusedInEveryCountCell) {
  ProcREGS& m = Open(kPP11);
  int refused = 0;
  m.hooks.Refused = [&] { ++refused; };
  const ListValues before = m.values;
  struct Cell {
    int grid, cols;
  };
  for (const Cell g : {Cell{GridVolume, 2}, Cell{GridBreakdown, 10}, Cell{GridPrices, 2}}) {
    for (int row = g.grid == GridPrices ? 1 : 0; row <= 2; ++row) {
      for (int col = 0; col < g.cols; ++col) {
        for (const char* text : {"-500", "+500", "5-", "-0"}) {
          SCOPED_TRACE(testing::Message() << "grid " << g.grid << " row " << row << " col " << col << " " << text);
          GridModel& grid = m.grids[static_cast<std::size_t>(g.grid)];
          const std::string shown = grid.textMatrix(row, col);
          grid.setRow(row);
          grid.setCol(col);
          m.CellMoved();
          const int was = refused;
          EXPECT_FALSE(m.Paste(g.grid, text));
          EXPECT_EQ(refused, was + 1);
          EXPECT_EQ(grid.textMatrix(row, col), shown);
        }
      }
    }
  }
  EXPECT_EQ(m.values, before);
  EXPECT_FALSE(m.saveEnabled);

  // 前日比 takes its sign pasted as typed.
  m.values[1][19] = 1000;
  m.grids[GridPrices].setRow(1);
  m.grids[GridPrices].setCol(2);
  EXPECT_TRUE(m.Paste(GridPrices, "-15"));
  EXPECT_EQ(m.grids[GridPrices].textMatrix(1, 2), "-15");
  EXPECT_FLOAT_EQ(m.values[1][3], 985);

  // A count pasted without its sign is taken.
  m.grids[GridVolume].setRow(1);
  m.grids[GridVolume].setCol(1);
  EXPECT_TRUE(m.Paste(GridVolume, "500"));
  ASSERT_TRUE(m.RegsWrite());
  for (const auto& [file, first] : {std::pair<const char*, int>{"202504.DBF", 20240426}, {"202506.DBF", 20240627},
                                    {"2025_0.DBF", 20250101}}) {
    const PriceRec r = Stored("PP11", file, kMonday, first);
    for (const std::int32_t v : {r.Dekidaka, r.Torikumi, r.Tenbai, r.Kaimodoshi, r.JikoUri, r.JikoKai, r.Katadate})
      EXPECT_GE(v, 0) << file;
  }
  EXPECT_EQ(Stored("PP11", "202504.DBF", kMonday, 20240426).Torikumi, 500);
}

// A count below 0 left by what was typed elsewhere (新規買 past 出来高 leaves 買戻 below 0;
// a total below the other months leaves the selected month below 0; 出来高 below 転売 or
// 買戻 leaves 新規売 or 新規買 below 0) stops the save
// before any file changes: the message names the month, the cell and what it takes. So does
// a day whose months sum past what the year's totals hold.
TEST_F(RegsFixture, ACountLeftBelowZeroIsNotSaved) {
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, int, std::string>> typed;  // grid, row, col, keys
    const char* message;                                        // UTF-8
    int stored = 0;  // the volume each month holds on the day, as the store gave it
  };
  const Case cases[] = {
      {"buybacks", {{GridVolume, 1, 0, "100"}, {GridBreakdown, 1, 2, "150"}},
       "2025年04月限の買戻が -50 です。買戻は 0 から 2147483647 までの数にしてください。"},
      {"total", {{GridVolume, 1, 0, "100"}, {GridVolume, 0, 0, "40"}},
       "2025年06月限の出来高が -60 です。出来高は 0 から 2147483647 までの数にしてください。"},
      // 出来高 lowered below 転売 or 買戻 leaves 新規売 or 新規買 below 0, which the store
      // would read back so.
      {"new sells", {{GridBreakdown, 1, 1, "900"}, {GridVolume, 1, 0, "72"}},
       "2025年04月限の新規売が -828 です。新規売は 0 から 2147483647 までの数にしてください。"},
      {"new buys", {{GridBreakdown, 1, 3, "786"}, {GridVolume, 1, 0, "72"}},
       "2025年04月限の新規買が -714 です。新規買は 0 から 2147483647 までの数にしてください。"},
      // Months that each hold their counts but sum past the field of the year's totals (the
      // grids refuse only a sum typed past it): the year slot would keep a clamped sum.
      {"year's volume", {{GridPrices, 1, 0, "9005"}},
       "合計の出来高が 2400000000 です。出来高は 0 から 2147483647 までの数にしてください。", 1200000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 1; k <= 2 && c.stored > 0; ++k) store.writeDay("PP11", kMonday, k, 9000.0f + static_cast<float>(k), c.stored, 100);
    ProcREGS& m = Open(kPP11);
    m.selected = 2;
    for (const auto& [grid, row, col, keys] : c.typed) TypeAt(grid, row, col, keys);
    std::string local, cd;
    DataPath("PP11", local, cd);
    const auto files = test::filesUnder(store.path(local));
    ScriptedMessages answers;
    m.Save();
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].text.contains(QString::fromUtf8(c.message))) << answers.shown[0].text.toStdString();
    EXPECT_TRUE(m.saveEnabled);
    EXPECT_TRUE(test::filesUnder(store.path(local)) == files);
  }
}

// 自己売 and 自己買 share their field with 店売 and 店買 (in its millions): the digit that
// would take one past a million, or the pair past the field, is refused as it is typed,
// in a month and in the totals row.
TEST_F(RegsFixture, DealerCountsStopAtTheirFieldAsTyped) {
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, std::string>> typed;  // row, breakdown column, keys
    int row, col;
    float held;
    int refused;
  };
  const Case cases[] = {
      {"sells below a million", {{1, 4, "999999"}}, 1, 13, 999999, 0},
      {"sells at a million", {{1, 4, "1000000"}}, 1, 13, 100000, 1},
      {"buys at a million", {{2, 5, "1234567"}}, 2, 14, 123456, 1},
      {"total of sells at a million", {{1, 4, "600000"}, {2, 4, "400000"}}, 2, 13, 40000, 1},
      {"shops past the field", {{1, 4, "999999"}, {1, 8, "2147"}}, 1, 17, 214, 1},
      {"shops within the field", {{1, 4, "483647"}, {1, 8, "2147"}}, 1, 17, 2147, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcREGS& m = Open(kPP11);
    int refused = 0;
    m.hooks.Refused = [&] { ++refused; };
    for (const auto& [row, col, keys] : c.typed) TypeAt(GridBreakdown, row, col, keys);
    EXPECT_EQ(refused, c.refused);
    EXPECT_FLOAT_EQ(m.values[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.col)], c.held);
  }
  // What the cells hold, the store takes: the firm count in its millions, 自己売 below.
  ProcREGS& m = Open(kPP11);
  TypeAt(GridBreakdown, 1, 4, "483647");
  TypeAt(GridBreakdown, 1, 8, "2147");
  ScriptedMessages answers;
  EXPECT_TRUE(m.RegsWrite());
  EXPECT_TRUE(answers.shown.empty());
  EXPECT_EQ(Stored("PP11", "202504.DBF", kMonday, 20240426).JikoUri, 2'147'483'647);
}

namespace {

// A paste is read as the user meant it: full-width digits and signs (an input method's)
// as the ASCII ones; a piece with no figure at all leaves its cell and the table as they
// were, and 保存 stores nothing from it.
TEST_F(RegsFixture, APasteReadsFullWidthFiguresAndKeepsACellWithoutOne) {
  struct Case {
    const char* name;
    int grid, row, col;
    const char* pasted;  // UTF-8
    bool taken;
    const char* shown;  // the cell afterwards
    int column;          // of the table
    double value;        // the table's value afterwards
    int refused;
  };
  const Case cases[] = {
      {"full-width digits", GridVolume, 1, 0, "１２", true, "12", 7, 12, 0},
      {"full-width comma", GridVolume, 1, 1, "１，２３４", true, "1234", 8, 1234, 0},
      {"full-width change", GridPrices, 1, 2, "－５００", true, "-500", 3, 500, 0},
      {"full-width sign on a count", GridVolume, 1, 0, "－５００", false, "100", 7, 100, 1},
      {"no figure", GridVolume, 1, 0, "abc", false, "100", 7, 100, 1},
      {"empty field", GridVolume, 1, 0, "", false, "100", 7, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcREGS& m = Open(kPP11);
    m.values[1][19] = 1000;
    TypeAt(GridVolume, 1, 0, "100");
    m.saveEnabled = false;
    int refused = 0;
    m.hooks.Refused = [&] { ++refused; };
    GridModel& grid = m.grids[static_cast<std::size_t>(c.grid)];
    grid.setRow(c.row);
    grid.setCol(c.col);
    m.CellMoved();
    EXPECT_EQ(m.Paste(c.grid, utf8ToCp932(c.pasted)), c.taken);
    EXPECT_EQ(grid.textMatrix(c.row, c.col), c.shown);
    EXPECT_EQ(m.values[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.column)], c.value);
    EXPECT_EQ(m.saveEnabled, c.taken);
    EXPECT_EQ(refused, c.refused);
  }
}

// A stored count past 2^24 shows as itself and the day is saved with it untouched, when
// only a price was corrected.
TEST_F(RegsFixture, ACountPastASinglesReachShowsAndSavesExactly) {
  std::string rec;
  TukiArrays months;
  ASSERT_EQ(TukiList(rec, kPP11, kMonday, months), 2);
  PriceValues v{};
  PriceFlags f{};
  v[1] = 100, f[1] = 1;
  v[7] = 123456789, v[8] = 2000000001, v[10] = 23456789, v[12] = 100000001, v[16] = 16777217;
  for (int i : {7, 8, 10, 12, 16}) f[static_cast<std::size_t>(i)] = 8;
  PriceWriter w;
  ASSERT_EQ(PriceWrite(w, "PP11", kMonday, 0, months, 1, v, f), PriceWriteStatus::Written);
  ASSERT_TRUE(w.close());

  ProcREGS& m = Open(kPP11);
  EXPECT_EQ(m.values[1][7], 123456789);
  EXPECT_EQ(m.grids[GridVolume].textMatrix(1, 0), "123456789");
  EXPECT_EQ(m.grids[GridVolume].textMatrix(1, 1), "2000000001");
  EXPECT_EQ(m.grids[GridBreakdown].textMatrix(1, 0), "100000000");
  EXPECT_EQ(m.grids[GridBreakdown].textMatrix(1, 7), "16777217");
  TypeAt(GridPrices, 1, 0, "101");
  ScriptedMessages answers;
  ASSERT_TRUE(m.RegsWrite());
  EXPECT_TRUE(answers.shown.empty());
  const PriceRec r = Stored("PP11", "202504.DBF", kMonday, 20240426);
  EXPECT_FLOAT_EQ(r.Price[1], 101);
  EXPECT_EQ(r.Dekidaka, 123456789);
  EXPECT_EQ(r.Torikumi, 2000000001);
  EXPECT_EQ(r.Tenbai, 23456789);
  EXPECT_EQ(r.Kaimodoshi, 100000001);
  EXPECT_EQ(r.Katadate, 16777217);
}

}  // namespace
