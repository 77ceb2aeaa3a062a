// The scan table's columns and rows: which flag words give which header lines, and the
// cell texts of one bar's row at the edges of the loaded range and of the volume scales.
#include "scan/ScanColumns.h"

#include "Cp932.h"
#include "screen/CellScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zano {
namespace {

// Shows indicator i with display order `order`.
void Show(SortState& s, int i, int order) { s.LineFlags[static_cast<std::size_t>(i)] |= 0x80 | order; }
// Sets sub-line j of indicator i with its period and caption (UTF-8; by default the
// period right-aligned in three places, then 日 and a blank, as "  9日 ").
void Sub(SortState& s, int i, int j, int days, const char* caption = nullptr) {
  s.LineFlags[static_cast<std::size_t>(i)] |= 0x100 << (j - 1);
  std::string text = caption ? caption : std::string(days < 10 ? "  " : days < 100 ? " " : "") + std::to_string(days) + "日 ";
  // Captions and periods are indexed by sub-line first and indicator second, while the flag words
  // are indexed by indicator alone.
  s.SortCaptions[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = utf8ToCp932(text);
  s.SortDays[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = days;
}

// Header lines 1 and 2 of the indicator columns, as "line 1|line 2" in UTF-8.
std::vector<std::string> Heads(const ScanTable& t) {
  std::vector<std::string> out;
  // The indicator columns start at 6, after the product, the date and the four prices.
  for (int c = 6; c < t.Cols(); ++c) out.push_back(cp932ToUtf8(t.Cell(0, c)) + "|" + cp932ToUtf8(t.Cell(1, c)));
  return out;
}

// Goes from flag words through SortColumns to the text SortHead writes, so a failure may lie in
// the choice of columns or in their captions. An empty list means that the indicator gets no
// column at all.
TEST(ScanColumns, HeadsFollowFlagWordsModesAndOrders) {
  struct Case {
    const char* name;
    int mode;
    std::function<void(SortState&)> set;
    std::vector<std::string> want;
  };
  // A sub-line being set does not by itself give a column: ＳTO needs more than one, and a third
  // period of 0 drops its SD column, while MACD joins its first two periods in one head. Orders
  // are counted separately in each group, so Ｒsi and 売買 can both have order 1 in mode 7. Within a
  // group a shown indicator holds its order even when it yields no column, as 一目 with period 0
  // does against 移動.
  const Case cases[] = {
      {"移動: each period followed by the bands", 1,
       [](SortState& s) {
         Show(s, 2, 1);
         Sub(s, 2, 2, 5), Sub(s, 2, 3, 25), Sub(s, 2, 4, 75);
         // The bands have captions but no period. They are repeated after each of the three
         // periods, which makes 3 x 3 = 9 columns.
         Sub(s, 2, 13, 0, "  上限"), Sub(s, 2, 14, 0, "  下限");
       },
       {"  移動|   5日 ", "  移動|   上限", "  移動|   下限", "  移動|  25日 ", "  移動|   上限", "  移動|   下限",
        "  移動|  75日 ", "  移動|   上限", "  移動|   下限"}},
      {"ＳTO with one sub-line", 3, [](SortState& s) { Show(s, 11, 1), Sub(s, 11, 2, 9); }, {}},
      {"ＳTO with three set and p3 = 0", 3,
       [](SortState& s) { Show(s, 11, 1), Sub(s, 11, 2, 9), Sub(s, 11, 3, 3), Sub(s, 11, 4, 0); },
       {"  ＳTO|   9日%D", "  ＳTO|   3日%K"}},
      {"ＳTO with three periods", 3,
       [](SortState& s) { Show(s, 11, 1), Sub(s, 11, 2, 9), Sub(s, 11, 3, 3), Sub(s, 11, 4, 5); },
       {"  ＳTO|   9日%D", "  ＳTO|   3日%K", "  ＳTO|   5日SD"}},
      {"MACD with one sub-line", 3, [](SortState& s) { Show(s, 27, 1), Sub(s, 27, 2, 12); }, {"  MACD|  12"}},
      {"MACD with two", 3, [](SortState& s) { Show(s, 27, 1), Sub(s, 27, 2, 12), Sub(s, 27, 3, 26); },
       {"  MACD|  12+ 26日"}},
      {"MACD with three", 3,
       [](SortState& s) { Show(s, 27, 1), Sub(s, 27, 2, 12), Sub(s, 27, 3, 26), Sub(s, 27, 4, 9); },
       {"  MACD|  12+ 26日", "  MACD|   9日SIG"}},
      {"九重 behind the candles", 1, [](SortState& s) { Show(s, 4, 1), Show(s, 3, 2), Sub(s, 3, 2, 9); }, {}},
      {"九重 before the candles", 1, [](SortState& s) { Show(s, 3, 1), Show(s, 4, 2), Sub(s, 3, 2, 9); },
       {"  九重|   9日 "}},
      {"一目 with period 0 keeps its slot", 1,
       [](SortState& s) { Show(s, 9, 1), Sub(s, 9, 2, 0), Show(s, 2, 1), Sub(s, 2, 2, 5); }, {}},
      {"一目 after the earlier-ordered 移動", 1,
       [](SortState& s) { Show(s, 9, 1), Sub(s, 9, 2, 26), Show(s, 2, 2), Sub(s, 2, 2, 5); },
       {"  移動|   5日 ", "  一目|  基準", "  一目|  転換", "  一目|  26日遅行", "  一目|  先行１", "  一目|  先行２"}},
      {"mode 3: oscillators only", 3, [](SortState& s) { Show(s, 9, 1), Sub(s, 9, 2, 26), Show(s, 1, 1), Sub(s, 1, 2, 14); },
       {"  Ｒsi|  14日 "}},
      {"mode 5: volume only", 5,
       [](SortState& s) { Show(s, 9, 1), Sub(s, 9, 2, 26), Show(s, 1, 1), Sub(s, 1, 2, 14), Show(s, 5, 1); },
       {"  出来高|"}},
      {"mode 7: oscillators, then volume", 7,
       [](SortState& s) {
         Show(s, 9, 1), Sub(s, 9, 2, 26), Show(s, 1, 1), Sub(s, 1, 2, 14), Show(s, 10, 1);
         s.LineFlags[10] |= 0x200;
       },
       {"  Ｒsi|  14日 ", "  売買|    売計", "  売買|    買計"}},
      {"mode 1: no oscillator, no volume", 1, [](SortState& s) { Show(s, 1, 1), Sub(s, 1, 2, 14), Show(s, 5, 1); },
       {}},
      {"鈎足 with 新値's captions", 1,
       [](SortState& s) {
         Show(s, 30, 1), Sub(s, 30, 3, 0, "      ");
         // Indicator 30's own caption is blank. Its heads are built from the caption of indicator
         // 18 at the same sub-line, so the two must be kept in step.
         s.SortCaptions[3][18] = utf8ToCp932("  3本 ");
       },
       {"  鈎足|   3本 ", "  鈎足|   3本上値", "  鈎足|   3本下値"}},
      {"order 15 in the price group", 1, [](SortState& s) { Show(s, 2, 15), Sub(s, 2, 2, 5); }, {}},
      {"order 8 in the other groups", 7,
       [](SortState& s) { Show(s, 1, 8), Sub(s, 1, 2, 14), Show(s, 5, 8); }, {}},
  };
  for (const Case& c : cases) {
    // A fresh state for each case, since Show and Sub only add bits and never clear any.
    SortState s;
    s.SortMode = c.mode;
    c.set(s);
    ScanTable t;
    SortHead(SortColumns(s), t);
    EXPECT_EQ(Heads(t), c.want) << c.name;
  }
}

TEST(ScanColumns, HeadHasTheFixedColumnsAndWidths) {
  SortState s;
  Show(s, 5, 1);
  s.SortMode = 4;
  ScanTable t;
  SortHead(SortColumns(s), t);
  // Six fixed columns and the single one of indicator 5.
  ASSERT_EQ(t.Cols(), 7);
  EXPECT_EQ(cp932ToUtf8(t.Cell(0, 1)) + cp932ToUtf8(t.Cell(0, 5)), "  日付  終値");
  // Each cell is eight characters wide, so the two joined make sixteen: a full rule under the
  // date, a single right-aligned dash under the first price.
  EXPECT_EQ(std::string(t.Cell(1, 1)) + std::string(t.Cell(1, 2)), "--------       -");
  EXPECT_EQ(t.fixedCols, 2);
  EXPECT_EQ(t.widths[0], CellWidth * 300);
  for (int c = 1; c < 7; ++c) EXPECT_EQ(t.widths[static_cast<std::size_t>(c)], CellWidth * 120 - 30);
}

// 100 flat bars (open and close 100, high 110, low 90, volume 1000) at 46 .. 145; every
// index has a date.
constexpr int kF = 46, kLast = 145;
// The indexes after kLast have dates but no prices and stand for future bars. Flat prices make the
// expected indicator values easy to work out by hand.
SortState Bars() {
  SortState s;
  s.Bars.Dimension(200);
  s.Bars.BarFirst = kF;
  // The cases count bars from both ends, so this guards the assumption that Dimension(200) puts
  // the last loaded bar at 145.
  EXPECT_EQ(s.Bars.BarLast, kLast);
  // Not calendar dates: the index is simply added, so that the date cell names its bar, as
  // 20240100 for bar 100.
  for (int i = 0; i < s.Bars.size(); ++i) s.Bars.BarDate[static_cast<std::size_t>(i)] = 20240000 + i;
  for (int i = kF; i <= kLast; ++i) {
    s.Bars.BarOpen[static_cast<std::size_t>(i)] = 100;
    s.Bars.BarHigh[static_cast<std::size_t>(i)] = 110;
    s.Bars.BarLow[static_cast<std::size_t>(i)] = 90;
    s.Bars.BarClose[static_cast<std::size_t>(i)] = 100;
    // The first argument is the volume field, 0 being the total, and the last is the series: 0
    // here, 1 for all months together.
    s.Bars.Volume(0, i, 0) = 1000;
  }
  // Seven places, so 100 prints as four blanks and three digits, the same width as kPriceDash.
  s.SortPriceFormat = "  ####0";
  s.SortCode = "1234";
  // Pads the name to 24 bytes of CP932; the row must show it without the padding.
  s.SortProduct.name = utf8ToCp932("ＡＢＣ") + std::string(18, ' ');
  return s;
}

// The row of `bar` after the series step: cells 1 .. in UTF-8.
std::vector<std::string> Row(SortState& s, int bar) {
  // The same column list has to serve the head, the series and the row, or cells would end up
  // under the wrong captions. SortHead makes the two header rows and SortRow adds the third.
  // SortSeries comes between them because the row takes its indicator values from the calculated
  // series.
  const std::vector<ScanColumn> columns = SortColumns(s);
  ScanTable t;
  SortHead(columns, t);
  SortSeries(s, columns);
  s.SortRowBar = bar;
  SortRow(s, columns, t);
  EXPECT_EQ(t.Rows(), 3);
  std::vector<std::string> out;
  // Leaves out cell 0, the product, which has a test of its own.
  for (std::size_t c = 1; c < static_cast<std::size_t>(t.Cols()); ++c) out.push_back(cp932ToUtf8(t.Cell(2, c)));
  return out;
}

// Price cells are seven characters wide and rate cells eight, so a missing value has a dash of
// matching width. Mixing up the two fails the comparison.
const std::string kPrice = "    100", kPriceDash = "      -", kRateDash = "       -";

TEST(ScanColumns, RowCellsAtTheEdges) {
  struct Case {
    const char* name;
    int mode;
    std::function<void(SortState&)> set;
    int bar;
    std::vector<std::string> want;  // the indicator cells
  };
  // Large volumes are divided and rounded: 12,345,678,901 / 10,000 gives 1234568万. Interest
  // changes to 万 only when its digits no longer fit in eight places, so 99,999,999 stays as it is
  // and 999,999,999 rounds up to 100000万. Among the indicators, a moving average over n bars first
  // has a value at kF + n - 1: at kF + 4 the period 5 shows a price and the period 6 still a dash.
  // Ｒsi starts later, at kF + n + 1, so at kF + 14 the period 13 has a value and 14 has none.
  const Case cases[] = {
      {"出来高 in ten-thousands", 4, [](SortState& s) { Show(s, 5, 1), s.Bars.Volume(0, 100, 0) = 12'345'678'901.0; },
       100, {"1234568万"}},
      {"出来高 of all months in hundred-millions", 4,
       [](SortState& s) {
         Show(s, 5, 1), s.LineFlags[5] |= 0x200;
         s.Bars.Volume(0, 100, 1) = 123'456'789'012.0;
       },
       100, {"1235億"}},
      {"出来高 of none", 4, [](SortState& s) { Show(s, 5, 1), s.Bars.Volume(0, 100, 0) = 0; }, 100, {"-"}},
      // 取組高 that takes more than the cell's eight characters is shown in 万, never cut;
      // the units round as the chart's scale labels do.
      {"取組高 in ten-thousands", 4, [](SortState& s) { Show(s, 7, 1), s.Bars.Interest(100, 0) = 1'234'567'890; }, 100,
       {"123457万"}},
      {"取組高 of nine digits", 4, [](SortState& s) { Show(s, 7, 1), s.Bars.Interest(100, 0) = 999'999'999; }, 100,
       {"100000万"}},
      {"取組高 of eight digits", 4, [](SortState& s) { Show(s, 7, 1), s.Bars.Interest(100, 0) = 99'999'999; }, 100,
       {"99999999"}},
      {"取組高 of five digits", 4, [](SortState& s) { Show(s, 7, 1), s.Bars.Interest(100, 0) = 12'345; }, 100,
       {"   12345"}},
      {"売買 without a breakdown", 4, [](SortState& s) { Show(s, 10, 1); }, 100, {"    0.00", "    0.00"}},
      {"売買 of a breakdown", 4,
       [](SortState& s) {
         Show(s, 10, 1);
         // 転売 10, 買戻 20, 新規売 50, 新規買 20: (10 + 20) / 100 buys
         const double parts[] = {10, 20, 50, 20};
         // Fills fields 1 to 4, which add up to 100. The shares are taken of that sum and not of
         // the 1000 in field 0, which would give 7.00 and 3.00.
         for (int f = 1; f <= 4; ++f) s.Bars.Volume(f, 100, 0) = parts[f - 1];
       },
       100, {"   70.00", "   30.00"}},
      {"自己玉 of none", 4, [](SortState& s) { Show(s, 16, 1); }, 100, {kRateDash, kRateDash}},
      {"ＯBV of flat closes", 4, [](SortState& s) { Show(s, 28, 1); }, 100, {"1000"}},
      {"移動 before and at its first bar", 1, [](SortState& s) { Show(s, 2, 1), Sub(s, 2, 2, 5), Sub(s, 2, 3, 6); },
       kF + 4, {kPrice, kPriceDash}},
      {"ＳTO lines start apart", 3,
       [](SortState& s) { Show(s, 11, 1), Sub(s, 11, 2, 3), Sub(s, 11, 3, 5), Sub(s, 11, 4, 3); }, kF + 5,
       {kRateDash, "   50.00", kRateDash}},
      {"ＳTO at the SD's first bar", 3,
       [](SortState& s) { Show(s, 11, 1), Sub(s, 11, 2, 3), Sub(s, 11, 3, 5), Sub(s, 11, 4, 3); }, kF + 8,
       {"   50.00", "   50.00", "   50.00"}},
      {"Ｒsi before and at its first bar", 3, [](SortState& s) { Show(s, 1, 1), Sub(s, 1, 2, 14), Sub(s, 1, 3, 13); },
       kF + 14, {kRateDash, "    0.00"}},
      {"MACD line before its signal", 3,
       [](SortState& s) { Show(s, 27, 1), Sub(s, 27, 2, 12), Sub(s, 27, 3, 26), Sub(s, 27, 4, 9); }, kF + 26,
       {"      0", kPriceDash}},
      {"MACD short of its periods stays blank", 3,
       [](SortState& s) { Show(s, 27, 1), Sub(s, 27, 2, 12), Sub(s, 27, 3, 26); }, kF + 60, {""}},
      {"一目 before both leading spans", 1, [](SortState& s) { Show(s, 9, 1), Sub(s, 9, 2, 26); }, kF + 50,
       {kPrice, kPrice, kPrice, kPriceDash, kPriceDash}},
      {"一目: 先行１ is leading span 1", 1, [](SortState& s) { Show(s, 9, 1), Sub(s, 9, 2, 26); }, kF + 60,
       {kPrice, kPrice, kPrice, kPrice, kPriceDash}},
      {"一目 on a future bar", 1, [](SortState& s) { Show(s, 9, 1), Sub(s, 9, 2, 26); }, kLast + 1,
       {kPriceDash, kPriceDash, kPriceDash, kPrice, kPrice}},
      {"一目 past its leading spans", 1, [](SortState& s) { Show(s, 9, 1), Sub(s, 9, 2, 26); }, kLast + 27,
       {kPriceDash, kPriceDash, kPriceDash, kPriceDash, kPriceDash}},
      {"九重 on the future bar", 1, [](SortState& s) { Show(s, 3, 1), Sub(s, 3, 2, 9); }, kLast + 1, {kPrice}},
      {"oscillators on the future bar", 3,
       [](SortState& s) {
         // Each of the four has an order of its own, so none displaces another. The bar has a date
         // but no prices, so all of them must show the rate dash rather than 0.00.
         Show(s, 12, 4), Sub(s, 12, 2, 9), Show(s, 8, 3), Sub(s, 8, 2, 9), Show(s, 15, 2), Sub(s, 15, 2, 9);
         Show(s, 17, 1), Sub(s, 17, 2, 9);
       },
       kLast + 1, {kRateDash, kRateDash, kRateDash, kRateDash}},
      {"oscillators with values", 3,
       [](SortState& s) {
         // The same four on the last loaded bar. For the -70.00, the rank differences over nine
         // bars are 0 to 8, whose squares add up to 204, and 9 x (81 - 1) is 720, so 1 - 1.7 =
         // -0.7, shown as a percentage.
         Show(s, 12, 4), Sub(s, 12, 2, 9), Show(s, 8, 3), Sub(s, 8, 2, 9), Show(s, 15, 2), Sub(s, 15, 2, 9);
         Show(s, 17, 1), Sub(s, 17, 2, 9);
       },
       // flat closes: every price shares the best rank, so RCI is 1 - 6 x 204 / 720
       kLast, {"  -70.00", "    0.00", "   50.00", "    0.00"}},
  };
  for (const Case& c : cases) {
    // Built anew for each case, because some cases overwrite volumes or interest.
    SortState s = Bars();
    s.SortMode = c.mode;
    c.set(s);
    std::vector<std::string> want = {std::to_string(20240000 + c.bar)};
    const bool loaded = c.bar >= kF && c.bar <= kLast;
    // The prices run open, high, low, close, so x = 1 is the high and x = 2 the low. Outside the
    // loaded range all four are dashes, although the date is still shown.
    for (int x = 0; x < 4; ++x) want.push_back(loaded ? (x == 1 ? "    110" : x == 2 ? "     90" : kPrice) : kPriceDash);
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(Row(s, c.bar), want) << c.name;
  }
}

TEST(ScanColumns, RowOpensWithTheProduct) {
  SortState s = Bars();
  ScanTable t;
  // With no indicator columns there is no series to calculate, so SortRow can follow SortHead
  // directly.
  const std::vector<ScanColumn> none;
  SortHead(none, t);
  s.SortRowBar = kLast;
  SortRow(s, none, t);
  ASSERT_EQ(t.Rows(), 3);
  // The code stands in brackets before the name, and the 18 padding blanks are gone.
  EXPECT_EQ(cp932ToUtf8(t.Cell(2, 0)), "[1234]ＡＢＣ");
}

// The series of one product are never left over from the one before.
TEST(ScanColumns, SeriesStartAfreshPerProduct) {
  SortState s = Bars();
  s.SortMode = 3;
  Show(s, 1, 1), Sub(s, 1, 2, 3);
  const std::vector<ScanColumn> columns = SortColumns(s);
  // Plants leftovers as from an earlier product, with a length and a value that the calculation
  // would not give. Rsi is among the columns and has to be rebuilt; Sto is not and has to be
  // emptied.
  s.Rsi[0].assign(10, 55.0f);
  s.Sto[0].assign(10, 55.0f);
  SortSeries(s, columns);
  // The series covers every bar index, not just the loaded ones, so that it can be read with the
  // same index as the bars.
  ASSERT_EQ(s.Rsi[0].size(), static_cast<std::size_t>(s.Bars.size()));
  // Index 5 lies before the first loaded bar, 46, so nothing is calculated there and only a
  // cleared series reads 0.
  EXPECT_EQ(s.Rsi[0][5], 0.0f);
  EXPECT_TRUE(s.Sto[0].empty());
}

}  // namespace
}  // namespace zano
