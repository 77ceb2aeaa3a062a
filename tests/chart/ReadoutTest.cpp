// The cursor readout: which value stands in which field and when a field holds the dash
// form, the large-count units of the trading panel, the period and dates at the top right,
// and the underline colours.
#include "BarFixtures.h"
#include "Cp932.h"
#include "PassFixture.h"
#include "panels/Readout.h"
#include "redraw/ChartRange.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

using namespace zano;
using namespace zano::literals;

namespace {

TEST(ReadoutValue, LabelColumnByOrder) {
  struct Case {
    int slot, order;
    std::uint32_t word;
    int column;
  };
  const Case cases[] = {
      {1, 1, 0x81, 0},   {2, 2, 0x82, 74},  {3, 3, 0x83, -1},  // only orders 1 and 2 have a legend
      {1, 2, 0x82, -1},                                        // another slot's indicator
      {1, 1, 0x01, -1},                                        // hidden
  };
  for (const Case& c : cases) EXPECT_EQ(ReadoutValue(c.slot, c.order, c.word, 120), c.column) << c.slot << " " << c.order;
}

// A pass on pictures of its own with every panel, then the readout at the cursor.
class ReadoutTest : public test::PassFixture {
 protected:
  void SetUp() override {
    PassFixture::SetUp();
    panels[2].resize(107 * 7, 5 * 14);
    panels[3].resize(107 * 7, 5 * 14);
    panels[4].resize(107 * 7, 20 * 14);
    s.layout = 1;
    s.rec.unit = "円"_sj;
    Load(100, 110, 90, 100);
    hooks.field = [this](int y, int column, const std::string& text) { fields[{y, column}] = text; };
  }
  // Daily bars of the same prices; volume 1000 each.
  void Load(float o, float h, float l, float c, int count = 60) {
    std::vector<test::BarRow> rows = test::DailyWave(20250106, count, 4200, 300);
    for (test::BarRow& r : rows) r.open = o, r.high = h, r.low = l, r.close = c, r.volume = 1000;
    s.bars = test::MakeBars(200, rows);
    s.firstShown = s.bars.BarFirst;
    s.lastShown = s.bars.BarLast + 9;
    s.scale = {2, 200, 0, 200};
    s.frame.scaleY = 14.0 * 19 / 200;
    s.extremes = ExtremesOf(s.bars, s.firstShown, s.lastShown);
    s.cursor = s.bars.BarLast;
  }
  // Indicator n at `order` with lines (k, period).
  void Show(int n, int order, const std::vector<std::pair<int, int>>& lines = {}, std::uint32_t extra = 0) {
    std::uint32_t w = 0x80u | static_cast<std::uint32_t>(order) | extra;
    for (const auto& [k, period] : lines) {
      w |= 1u << (7 + k);
      s.days.Number[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] = period;
    }
    s.words[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(w);
  }
  void Pass() {
    DrawPanels(s, t, surface, {});
    Read();
  }
  void Read() {
    fields.clear();
    DrawReadout(s, t, surface, hooks);
  }
  std::string Field(int y, int column) const {
    const auto it = fields.find({y, column});
    return it == fields.end() ? "(none)" : cp932ToUtf8(it->second);
  }
  std::string Cells(int row, int column, int n) const { return cp932ToUtf8(ByteMid(cells.RowText(row), column, n)); }
  QColor Palette(int e) const { return s.palette.Palette16[static_cast<std::size_t>(e)]; }

  int f() const { return s.bars.BarFirst; }
  int e() const { return s.bars.BarLast; }

  ReadoutHooks hooks;
  std::map<std::pair<int, int>, std::string> fields;
};

constexpr int kP1 = 14, kP2 = 28;  // the pixel rows of the price legend's two rows

TEST_F(ReadoutTest, AverageIsDashedUntilItsWindowIsFull) {
  Show(2, 1, {{2, 25}});
  const std::pair<int, const char*> cases[] = {{0, "       -"}, {23, "       -"}, {24, "     100"}};
  for (const auto& [offset, want] : cases) {
    s.cursor = f() + offset;
    Pass();
    EXPECT_EQ(Field(kP2, 19), want) << offset;
  }
}

TEST_F(ReadoutTest, IchimokuAtTheLastBar) {
  // The spans stand 26 bars ahead, so the newest bar has them; the lagging close of
  // N - 1 bars later does not exist yet unless N is 1.
  Load(100, 110, 90, 100, 100);  // 先行スパン2 needs 78 bars
  const std::pair<int, const char*> cases[] = {{26, "       -"}, {1, "     100"}};
  for (const auto& [lag, lagging] : cases) {
    Show(9, 1, {{2, lag}});
    Pass();
    EXPECT_EQ(Field(kP2, 19), "     100");  // 基準
    EXPECT_EQ(Field(kP2, 32), "     100");  // 転換
    EXPECT_EQ(Field(kP2, 45), lagging) << lag;
    EXPECT_EQ(Field(kP2, 58), "     100");  // 先行2
    EXPECT_EQ(Field(kP2, 66), "     100");  // 先行1
  }
}

TEST_F(ReadoutTest, PriceRowBelongsToTheFirstChartType) {
  Load(100, 110, 90, 105);
  struct Case {
    int candles, nine;
    const char* p19;
    const char* p32;
    const char* p45;
  };
  const Case cases[] = {
      {1, 2, "     100", "     110", "      90"},  // candles first: open, high, low
      {2, 1, "     105", "     100", "     105"},  // 九重罫線 first: its line, the open, the next line
  };
  for (const Case& c : cases) {
    Show(4, c.candles, {{2, 1}});
    Show(3, c.nine, {{2, 5}});
    Pass();
    EXPECT_EQ(Field(kP1, 19), c.p19) << c.candles;
    EXPECT_EQ(Field(kP1, 32), c.p32);
    EXPECT_EQ(Field(kP1, 45), c.p45);
    EXPECT_EQ(Field(kP1, 58), "     105");
  }
}

// The trading legend's counts at the cursor take the smallest unit under which the
// signed text fits its field, as the panel's scale labels do, and round as they do: each
// reads as its value within the unit's last digit, in 出来高, 取組高, both fields of 自己玉
// and OBV alike, in either legend place.
TEST_F(ReadoutTest, TradingCountsReadAsTheirValues) {
  s.layout = 5;
  struct Case {
    double value;
    const char* text;
    const char* unit;  // at the label column + 6
  };
  const Case cases[] = {
      {0, "       -", "  "},
      {99'999'999, "99999999", "  "},
      {-9'999'999, "-9999999", "  "},
      {10'000'000, "10000000", "  "},
      {-10'000'000, "-1000", "万"},
      {12'345'678, "12345678", "  "},
      {-12'345'678, "-1235", "万"},
      {100'000'000, "10000", "万"},
      {-100'000'000, "   -1", "億"},
      {123'456'789, "12346", "万"},
      {-123'456'789, "   -1", "億"},
      {1'000'000'000, "   10", "億"},
      {-1'000'000'000, "  -10", "億"},
      {1'234'567'890, "   12", "億"},
      {-1'234'567'890, "  -12", "億"},
      {10'000'000'000, "  100", "億"},
      {-10'000'000'000, " -100", "億"},
      {12'345'678'901, "  123", "億"},
      {-12'345'678'901, " -123", "億"},
  };
  struct Indicator {
    int n;
    int a;  // the label column at order 1
  };
  const Indicator indicators[] = {{5, 15}, {7, 15}, {16, 17}, {28, 15}};
  for (const Indicator& k : indicators) {
    for (const int order : {1, 2}) {
      s.words = {};
      Show(k.n, order);
      Pass();
      const int a = order == 1 ? k.a : 120 - (k.a == 17 ? 29 : 31);
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "indicator " << k.n << " order " << order << " value " << c.value);
        switch (k.n) {
          case 5: s.bars.Volume(0, s.cursor, 0) = c.value; break;
          case 7: s.bars.Interest(s.cursor, 0) = static_cast<std::int64_t>(c.value); break;
          case 16: s.bars.Volume(5, s.cursor, 0) = s.bars.Volume(6, s.cursor, 0) = c.value; break;
          default: t.obv[static_cast<std::size_t>(s.cursor)] = c.value; break;
        }
        Read();
        const std::string unit = Cells(34, a + 6, 2);
        EXPECT_EQ(unit, c.unit);
        std::vector<int> columns = {a + 2};
        if (k.n == 16) columns.push_back(a + 15);
        for (const int column : columns) {
          const std::string text = Field(14 * 33, column);
          EXPECT_EQ(text, c.text) << column;
          const double divisor = unit == "万" ? 1e4 : unit == "億" ? 1e8 : 1;
          if (c.value != 0) EXPECT_LE(std::abs(ValDouble(text) * divisor - c.value), divisor / 2) << text;
        }
      }
    }
  }
}

TEST_F(ReadoutTest, MacdReadsThePairOfThePass) {
  // Flat prices: both lines 0, in the whole price template; the legend of order 2 starts
  // at column 120 - 46.
  s.layout = 3;
  Show(27, 2, {{2, 12}, {3, 26}, {4, 9}});
  const std::pair<int, const char*> cases[] = {{0, "       -"}, {59, "       0"}};
  for (const auto& [offset, want] : cases) {
    s.cursor = f() + offset;
    Pass();
    EXPECT_EQ(t.macd.size(), static_cast<std::size_t>(s.bars.GrphBars + 1));
    EXPECT_EQ(Field(14 * 33, 74 + 22), want) << offset;
    EXPECT_EQ(Field(14 * 33, 74 + 35), want) << offset;
  }
}

// A falling market reads as one: the MACD and its signal keep their sign and leading digits
// in the product's template, on an index of two decimals and a product of three; a value
// wider than the template shows the overflow form.
TEST_F(ReadoutTest, MacdKeepsItsSignAndEveryDigit) {
  s.layout = 3;
  Show(27, 2, {{2, 12}, {3, 26}, {4, 9}});
  struct Case {
    const char* display;
    float macd, signal;
    const char* line;
    const char* sig;
  };
  const Case cases[] = {
      {"####0.00", -2099.97f, -2099.98f, "-2099.97", "-2099.98"},
      {"###0.000", -123.45f, 123.45f, "-123.450", " 123.450"},
      {"   ####0", -40123.0f, 7.0f, "  -40123", "       7"},
      {"####0.00", -123456.0f, 99999.99f, "********", "99999.99"},
  };
  Pass();
  for (const Case& c : cases) {
    s.display = c.display;
    s.cursor = f() + 59;
    std::fill(t.macd.begin(), t.macd.end(), c.macd);
    std::fill(t.macdSignal.begin(), t.macdSignal.end(), c.signal);
    Read();
    EXPECT_EQ(Field(14 * 33, 74 + 22), c.line) << c.display;
    EXPECT_EQ(Field(14 * 33, 74 + 35), c.sig) << c.display;
  }
}

TEST_F(ReadoutTest, ObvReadsTheSeriesOfThePass) {
  // Rising closes: every bar adds its 1000.
  std::vector<test::BarRow> rows = test::DailyWave(20250106, 60, 4200, 300);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].close = 100.0f + static_cast<float>(i), rows[i].volume = 1000;
  s.bars = test::MakeBars(200, rows);
  s.cursor = e();
  s.layout = 5;
  Show(28, 1);
  Pass();
  EXPECT_EQ(Field(14 * 33, 17), "   60000");
}

TEST_F(ReadoutTest, MarkedDateShowsTheSpan) {
  int cursorColumn = 0, markedColumn = 0;
  hooks.valueList = [&](int cursor, int marked) { cursorColumn = cursor, markedColumn = marked; };
  const auto yymmdd = [](int date) { return ByteMid(FormatLong("00000000", date), 3, 6); };
  const int C = 120;
  const int cursorDate = s.bars.BarDate[static_cast<std::size_t>(e())];
  const int marked = s.bars.BarDate[static_cast<std::size_t>(e() - 12)];
  Pass();

  s.referenceDate = marked;
  Read();
  EXPECT_EQ(Cells(1, C - 32, 4), "日足");
  EXPECT_EQ(Cells(1, C - 28, 7), "( 13日)");
  EXPECT_EQ(Cells(1, C - 21, 6), yymmdd(marked));
  EXPECT_EQ(Cells(1, C - 11, 1), "-");
  EXPECT_EQ(Cells(1, C - 10, 6), yymmdd(cursorDate));
  EXPECT_EQ(cursorColumn, e());
  EXPECT_EQ(markedColumn, e() - 12);

  // No mark: the period and the cursor's date only, the span's cells blank.
  s.referenceDate = 0;
  Read();
  EXPECT_EQ(Cells(1, C - 32, 18), std::string(18, ' '));
  EXPECT_EQ(Cells(1, C - 14, 4), "日足");
  EXPECT_EQ(Cells(1, C - 10, 6), yymmdd(cursorDate));
  EXPECT_EQ(markedColumn, -1);
}

TEST_F(ReadoutTest, AverageUnderlinesInTheLineColours) {
  Show(2, 1, {{2, 5}, {3, 10}});
  Pass();
  const int y = 3 * 14 - 1;
  const QColor first = Palette(GrphColors().Average[1]), second = Palette(GrphColors().Average[2]);
  // The first line solid under column 19, the second dotted over black under column 32.
  for (int x = 7 * 18 + 1; x <= 7 * 24 - 1; ++x) EXPECT_EQ(grph0.pixel(x, y), first.rgb()) << x;
  const int x2 = 7 * 31 + 1;
  EXPECT_EQ(grph0.pixel(x2, y), second.rgb());
  EXPECT_EQ(grph0.pixel(x2 + 1, y), Palette(0).rgb());
  EXPECT_EQ(grph0.pixel(x2 + 2, y), second.rgb());
}

// Every value of the trading panel has the short line under it in its line's colour:
// 出来高 and both of 自己玉's as well as 取組高 and OBV.
TEST_F(ReadoutTest, TradingValuesUnderlinedInTheLineColours) {
  s.layout = 5;
  const LineColors& colours = GrphColors();
  struct Case {
    int n;
    std::vector<std::pair<int, int>> underlines;  // value column, Palette16 entry
  };
  const Case cases[] = {
      {5, {{17, 6}}},
      {7, {{17, 4}}},
      {16, {{19, colours.Jikodama[1]}, {32, colours.Jikodama[2]}}},
      {28, {{17, 6}}},
  };
  const int y = 14 * 33 + 13;
  for (const Case& c : cases) {
    s.words = {};
    Show(c.n, 1);
    Pass();
    for (const auto& [column, entry] : c.underlines) {
      const QRgb want = Palette(entry).rgb();
      int wrong = 0;
      for (int x = 7 * (column - 1) + 1; x <= 7 * (column + 5) - 1; ++x) wrong += grph0.pixel(x, y) != want;
      EXPECT_EQ(wrong, 0) << "indicator " << c.n << " column " << column;
    }
  }
}

// The period digits of every legend with periods, as they are drawn alone, are whole after
// the pass and the readout: neither the text beside them nor a value's box covers them.
TEST_F(ReadoutTest, ThePeriodDigitsStayWholeUnderTheReadout) {
  struct Case {
    int n, order;
    std::vector<std::pair<int, int>> lines;  // (k, period)
    int y;                                   // the legend's pixel row
    std::vector<int> columns;                // where each period's digits start
    std::uint32_t extra = 0;
  };
  const int index = 14 * 27, trade = 14 * 33;
  const Case cases[] = {
      {2, 1, {{2, 5}, {3, 25}, {4, 75}}, kP2, {15, 28, 41}},
      {1, 1, {{2, 14}, {3, 99}}, index, {15, 27}},
      {11, 1, {{2, 5}, {3, 95}, {4, 3}}, index, {15, 27, 39}},
      {29, 1, {{3, 10}, {4, 25}}, trade, {15, 27}},
      {29, 2, {{3, 10}, {4, 25}}, trade, {120 - 46 + 15, 120 - 46 + 27}},
      {29, 1, {{3, 10}, {4, 25}}, trade, {15, 27}, 0x200},  // 計: the total over the months
  };
  const QColor back = grph0.backColor();
  for (const Case& c : cases) {
    s.words = {};
    s.layout = 7;
    Show(c.n, c.order, c.lines, c.extra);
    Pass();
    for (std::size_t l = 0; l < c.columns.size(); ++l) {
      const int period = c.lines[l].second, x = CellWidth * (c.columns[l] - 1);
      Picture alone(grph0.width(), grph0.height());
      alone.setFont(grph0.font());
      alone.setBackColor(back);
      alone.clear();
      DrawNarrowText(c.y, x, 1, s.palette.TextIndex, 0, FormatInt("##0", static_cast<std::int16_t>(period)), alone);
      int inked = 0, lost = 0;
      for (int py = c.y; py < c.y + 14; ++py)
        for (int px = x; px < x + 4 * CellWidth; ++px) {
          // The strokes, not their soft edges, which blend with what lies beside them.
          if (std::abs(qGray(alone.pixel(px, py)) - qGray(back.rgb())) < 160) continue;
          ++inked;
          // A stroke stays a stroke; a neighbour's stroke touching it only darkens it.
          lost += std::abs(qGray(grph0.pixel(px, py)) - qGray(back.rgb())) < 160;
        }
      EXPECT_GT(inked, 10) << c.n << " period " << period;
      EXPECT_EQ(lost, 0) << "indicator " << c.n << " order " << c.order << " period " << period;
    }
  }
}

}  // namespace
