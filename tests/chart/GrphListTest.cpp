// The value list as plain data: the search's conditions and green marks, the selection
// that follows the chart's cursor, the places of the three grids, the output of a date
// range to its file; and the drawing pass's value rows that feed it.
#include "BarFixtures.h"
#include "Cp932.h"
#include "NativePath.h"
#include "PassFixture.h"
#include "TestSupport.h"
#include "redraw/ChartRange.h"
#include "signal/SignLanguage.h"
#include "valuelist/GrphList.h"

#include "SysFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::literals;

namespace {

// Bars 1 .. 3 shown, dated 23 .. 25 June 2025.
const std::vector<std::int32_t> kDates = {20250620, 20250623, 20250624, 20250625};

GrphListGrids Filled(const GrphListPages& pages, std::array<bool, 3> inLayout = {true, true, false}) {
  GrphListFeed feed;
  feed.dates = &kDates;
  feed.first = 1;
  feed.last = 3;
  feed.pages = &pages;
  feed.inLayout = inLayout;
  GrphListGrids grids;
  GrphListFill(grids, feed);
  return grids;
}

// The marked cells of a grid's row.
std::set<int> Marked(const GridModel& g, int row) {
  std::set<int> cols;
  for (int c = 0; c < g.cols(); ++c)
    if (g.cellBackColor(row, c) == kGrphListMark) cols.insert(c);
  return cols;
}

std::string Line(const char* caption, int op, const char* value) {
  return GrphSeekLine(utf8ToCp932(caption), SignOperators()[static_cast<std::size_t>(op)], value);
}

TEST(GrphListSeek, TheNineOperators) {
  GrphListPages pages;
  pages[1].push_back({"終値 -"_sj, "", {"10", "20", "25", "", "-3"}});
  const std::vector<std::int32_t> dates = {20250623, 20250624, 20250625, 20250626, 20250627};
  const struct {
    int op;
    const char* value;
    std::set<int> marked;
  } cases[] = {
      {0, "20", {2}},          {1, "20", {3}},          {2, "20", {2, 3}},
      {3, "10", {1, 4, 5}},    {4, "10", {4, 5}},       {5, "2", {2, 3}},
      {6, "2", {1, 4, 5}},     {7, "", {4}},            {8, "", {1, 2, 3}},
  };
  for (const auto& k : cases) {
    GrphListFeed feed{&dates, 0, 4, &pages, {true, false, false}};
    GrphListGrids grids;
    GrphListFill(grids, feed);
    const int n = GrphListSeek(grids, {Line("終値 -", k.op, k.value)});
    EXPECT_EQ(Marked(grids[0], 1), k.marked) << k.op;
    EXPECT_EQ(n, static_cast<int>(k.marked.size())) << k.op;
    // The last cell marked becomes the grid's current cell.
    if (!k.marked.empty()) {
      EXPECT_EQ(grids[0].col(), *k.marked.rbegin()) << k.op;
    }
  }
}

TEST(GrphListSeek, ACaptionOnNoGridMarksNothing) {
  GrphListPages pages;
  pages[1].push_back({"終値 -"_sj, "", {"1", "2", "3"}});
  GrphListGrids grids = Filled(pages);
  EXPECT_EQ(GrphListSeek(grids, {Line("高値 -", 8, "")}), 0);
  EXPECT_TRUE(Marked(grids[0], 1).empty());
}

TEST(GrphListSeek, OfTwoEqualCaptionsOnlyTheFirstIsSearched) {
  GrphListPages pages;
  pages[1].push_back({"ＲSI  9日 "_sj, "", {"1", "2", "3"}});
  pages[2].push_back({"ＲSI  9日"_sj, "", {"3", "3", "3"}});
  GrphListGrids grids = Filled(pages);
  // Captions compare without their trailing blanks.
  EXPECT_EQ(GrphListSeek(grids, {Line("ＲSI  9日", 0, "3")}), 1);
  EXPECT_EQ(Marked(grids[0], 1), std::set<int>{3});
  EXPECT_TRUE(Marked(grids[1], 1).empty());
}

TEST(GrphListSeek, AValueThereLeavesNegativesUnmarked) {
  GrphListPages pages;
  pages[1].push_back({"ＯBV -"_sj, "", {"-500", "0", "700"}});
  GrphListGrids grids = Filled(pages);
  GrphListSeek(grids, {Line("ＯBV -", 8, "")});
  EXPECT_EQ(Marked(grids[0], 1), std::set<int>{3});
}

TEST(GrphListSeek, LinesSplitIntoTheirThreeParts) {
  const std::string line = Line("一目(基準)", 2, "4200");
  const GrphSeekParts p = GrphSeekSplit(line);
  EXPECT_EQ(cp932ToUtf8(p.caption), "一目(基準)");
  EXPECT_EQ(p.op, SignOperators()[2]);
  EXPECT_EQ(p.value, "4200");
}

// The cursor's column comes first and the selection runs over all value rows to the
// marked bar's column, or to the edge on the side of a marked bar out of view.
TEST(GrphListSelect, FromTheCursorToTheMarkedBar) {
  GrphListPages pages;
  pages[1] = {{"始値 -"_sj, "", {}}, {"終値 -"_sj, "", {}}};
  pages[2] = {{"ＲSI  9日"_sj, "", {}}};
  const struct {
    std::int32_t marked;
    int colSel;
  } cases[] = {{0, 2}, {20250625, 3}, {20250623, 1}, {20250101, 1}, {20991231, 3}};
  for (const auto& k : cases) {
    GrphListGrids grids = Filled(pages);
    ASSERT_TRUE(GrphListSelect(grids, 20250624, k.marked));
    for (std::size_t i = 0; i < 2; ++i) {
      const GridModel& g = grids[i];
      EXPECT_EQ(g.leftCol(), 2) << k.marked;
      EXPECT_EQ(g.row(), 1);
      EXPECT_EQ(g.rowSel(), g.rows() - 1);
      EXPECT_EQ(g.col(), 2);
      EXPECT_EQ(g.colSel(), k.colSel) << k.marked;
    }
  }
  GrphListGrids grids = Filled(pages);
  EXPECT_FALSE(GrphListSelect(grids, 20250626, 0));
}

TEST(GrphListLayout, TheGridsStackWithTheirDateRowsUnderTheGridAbove) {
  const struct {
    const char* name;
    std::array<int, 3> rows;
    int top, room;
    std::array<GrphListPlace, 3> places;
  } cases[] = {
      {"the price grid alone", {5, 1, 1}, 82, 300, {{{true, 82, 94}, {}, {}}}},
      {"both lower grids", {5, 3, 2}, 0, 400, {{{true, 0, 94}, {true, 78, 64}, {true, 123, 49}}}},
      {"the price grid gives up height", {20, 3, 2}, 0, 200, {{{true, 0, 123}, {true, 106, 64}, {true, 151, 49}}}},
      {"the trading grid alone below", {5, 1, 2}, 0, 400, {{{true, 0, 94}, {}, {true, 78, 49}}}},
  };
  for (const auto& k : cases) {
    std::array<GrphListPlace, 3> places;
    ASSERT_TRUE(GrphListLayout(k.rows, k.top, k.room, places)) << k.name;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(places[i].shown, k.places[i].shown) << k.name << " " << i;
      if (!places[i].shown) continue;
      EXPECT_EQ(places[i].top, k.places[i].top) << k.name << " " << i;
      EXPECT_EQ(places[i].height, k.places[i].height) << k.name << " " << i;
    }
  }
  // No room left for the price grid: everything keeps its place.
  std::array<GrphListPlace, 3> kept{};
  kept[0].top = 7;
  EXPECT_FALSE(GrphListLayout({5, 3, 2}, 0, 90, kept));
  EXPECT_EQ(kept[0].top, 7);
}

class GrphListOutput : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string Name(const std::string& file) const { return systemName(dir / file); }
};

// A range given backwards lists the newest bar first; the lines go to the end of the file,
// which is made when missing, each ending in CR LF.
TEST_F(GrphListOutput, ARangeGivenBackwardsWritesTheColumnsDescending) {
  GrphListPages pages;
  pages[1] = {{"始値 -"_sj, "始値"_sj, {"4200", "4210", "4220"}}, {"終値 -"_sj, "終値"_sj, {"4205", "4215", "4225"}}};
  pages[2] = {{"ＲSI  9日 "_sj, "ＲSI(#1)"_sj, {"", "55.20", "61.75"}}};
  const GrphListGrids grids = Filled(pages);
  const std::vector<std::string> lines = GrphListLines(grids, 20250625, 20250624);
  const std::string name = Name("GRPH.TXT");
  ASSERT_EQ(GrphListAppend(name, lines), GrphListWritten::Done);
  const std::string want = test::readFile(std::filesystem::path(ZANO_FIXTURES_DIR) / "valuelist" / "backwards.txt");
  EXPECT_EQ(test::readFile(dir / "GRPH.TXT"), want);
  ASSERT_EQ(GrphListAppend(name, lines), GrphListWritten::Done);
  EXPECT_EQ(test::readFile(dir / "GRPH.TXT"), want + want);
}

TEST_F(GrphListOutput, AFileThatCannotBeWrittenIsReported) {
  std::filesystem::create_directories(dir / "FOLDER");
  const struct {
    const char* why;
    std::string name;
    GrphListWritten result;
  } cases[] = {
      {"no name", "", GrphListWritten::NoFolder},
      {"a missing folder", Name("NONE") + "\\GRPH.TXT", GrphListWritten::NoFolder},
      {"a folder of that name", Name("FOLDER"), GrphListWritten::OpenFailed},
      // A device is no file: refused before anything is written to it.
      {"a device that takes nothing", systemName("/dev/full"), GrphListWritten::OpenFailed},
  };
  for (const auto& k : cases) {
    if (k.name.rfind("/dev/", 0) == 0 && !std::filesystem::exists("/dev/full")) continue;
    EXPECT_EQ(GrphListAppend(k.name, {"line"}), k.result) << k.why;
  }
  // A disk that fills under the write.
  test::writeFile(dir / "FULL.TXT", "before\r\n");
  ArmFileFault(dir.path(), 2, FileFault::Enospc);  // the write, after the open
  EXPECT_EQ(GrphListAppend(Name("FULL.TXT"), {"line"}), GrphListWritten::WriteFailed);
  DisarmFileFault();
}

TEST(GrphListText, ValuesAreLaidIntoTheirTemplatesWhole) {
  const struct {
    const char* picture;
    double value;
    const char* want;
  } cases[] = {
      {"##0.00", 55.2, "55.20"},     {"##0.00", 1234.5, "1234.50"},  {"+##0.00", 5, "+5.00"},
      {"+##0.00", -12.345, "-12.35"}, {"+##0.00", 0, "0.00"},         {"   ####0", 4200.4, "4200"},
      {"0", 123456789012.0, "123456789012"}, {"0", -700, "-700"},
  };
  for (const auto& k : cases) EXPECT_EQ(ValueText(k.picture, k.value), k.want) << k.picture << " " << k.value;
}

// A pass with 指数 ticked: the price, an average, an RSI line and the volume on 60 daily
// bars shown from the first, the three panels drawn.
class GrphListPass : public test::PassFixture {
 protected:
  void SetUp() override {
    PassFixture::SetUp();
    for (const std::size_t p : {2u, 3u}) panels[p].resize(107 * 7, 5 * 14);
    panels[4].resize(107 * 7, 20 * 14);
    s.bars = test::MakeBars(200, test::DailyWave(20250106, 60, 4200, 300));
    s.firstShown = s.bars.BarFirst;
    s.lastShown = s.bars.BarLast + 9;
    s.layout = 7;
    s.rec.unit = "円"_sj;
    s.scale = {2, 4800, 3700, 1100};
    s.frame.scaleY = 14.0 * 19 / 1100;
    s.extremes = ExtremesOf(s.bars, s.firstShown, s.lastShown);
    Show(2, 1, 2, 5);  // 移動平均線 of 5 bars
    Show(1, 1, 2, 9);  // RSI of 9 bars
    Show(5, 1, 0, 0);  // 出来高
  }
  void Show(int n, int order, int k, int period) {
    std::uint32_t w = 0x80u | static_cast<std::uint32_t>(order);
    if (k > 0) {
      w |= 1u << (7 + k);
      s.days.Number[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] = period;
      s.days.Text[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] = "  " + std::to_string(period) + "日 "_sj;
    }
    s.words[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(w);
  }
  void Run(bool list) {
    PanelHooks hooks;
    hooks.valueList = list;
    DrawPanels(s, t, surface, hooks);
  }
  // The cell of row `header` of page `page` at bar f + k.
  std::string Cell(int page, const char* header, int k) const {
    for (const ValueRow& r : t.rows[static_cast<std::size_t>(page)])
      if (cp932ToUtf8(r.header) == header) {
        const auto at = static_cast<std::size_t>(F() + k - s.firstShown);
        return at < r.cells.size() ? r.cells[at] : "(none)";
      }
    return "(no row)";
  }
  int F() const { return s.bars.BarFirst; }
  float Price(std::vector<float> BarSet::*field, int k) const {
    return (s.bars.*field)[static_cast<std::size_t>(F() + k)];
  }
};

TEST_F(GrphListPass, TheRowsHoldTheDrawnBarsByTheirTemplates) {
  Run(true);
  const int shown = s.lastShown - s.firstShown + 1;
  for (const auto& page : {t.rows[1], t.rows[2], t.rows[3]})
    for (const ValueRow& r : page) EXPECT_EQ(static_cast<int>(r.cells.size()), shown) << cp932ToUtf8(r.header);
  // Prices in the price format, for the bars with data only.
  for (const int k : {0, 17, 59}) {
    EXPECT_EQ(Cell(1, "始値 -", k), std::to_string(std::lround(Price(&BarSet::BarOpen, k))));
    EXPECT_EQ(Cell(1, "終値 -", k), std::to_string(std::lround(Price(&BarSet::BarClose, k))));
  }
  EXPECT_EQ(Cell(1, "高値 -", 60), "");
  // The average of the four prices over 5 bars, from the first full window.
  EXPECT_EQ(Cell(1, "移動   5日 ", 3), "");
  for (const int k : {4, 30}) {
    double sum = 0;
    for (int j = k - 4; j <= k; ++j)
      for (auto price : {&BarSet::BarOpen, &BarSet::BarHigh, &BarSet::BarLow, &BarSet::BarClose}) sum += Price(price, j);
    const std::string cell = Cell(1, "移動   5日 ", k);
    EXPECT_TRUE(std::regex_match(cell, std::regex(R"(\d+)"))) << cell;
    EXPECT_NEAR(std::stod(cell), sum / 20, 0.5) << k;
  }
  // RSI in "##0.00" from its first drawn bar, f + N + 2.
  EXPECT_EQ(Cell(2, "ＲSI   9日 ", 10), "");
  const std::regex percent(R"(\d{1,3}\.\d\d)");
  for (const int k : {11, 40}) {
    const std::string cell = Cell(2, "ＲSI   9日 ", k);
    EXPECT_TRUE(std::regex_match(cell, percent)) << cell;
    EXPECT_NEAR(std::stod(cell), t.values.At(F() + k, 1, 1), 0.005);
  }
  // Volumes as whole numbers.
  for (const int k : {0, 7, 59}) EXPECT_EQ(Cell(3, "出来高 -", k), std::to_string(1000 + 100 * (k % 10)));

  // A repaint computes nothing but refills the rows from what the tables hold.
  const auto before = t.rows;
  s.redrawOnly = true;
  Run(true);
  for (int p = 1; p <= 3; ++p) {
    ASSERT_EQ(t.rows[static_cast<std::size_t>(p)].size(), before[static_cast<std::size_t>(p)].size());
    for (std::size_t r = 0; r < before[static_cast<std::size_t>(p)].size(); ++r)
      EXPECT_EQ(t.rows[static_cast<std::size_t>(p)][r].cells, before[static_cast<std::size_t>(p)][r].cells);
  }
}

TEST_F(GrphListPass, WithoutTheListTheRowsHaveNoCells) {
  Run(false);
  ASSERT_EQ(t.rows[1].size(), 5u);
  ASSERT_EQ(t.rows[2].size(), 1u);
  ASSERT_EQ(t.rows[3].size(), 1u);
  for (const auto& page : t.rows)
    for (const ValueRow& r : page) EXPECT_TRUE(r.cells.empty()) << cp932ToUtf8(r.header);
}

// Every row a busy chart registers gets cells, and every series shows somewhere in them
// (over 90 bars, so that the 52-bar span reaches the view).
TEST_F(GrphListPass, EveryRegisteredRowIsFilled) {
  s.bars = test::MakeBars(200, test::DailyWave(20250106, 90, 4200, 300));
  s.firstShown = s.bars.BarFirst;
  s.lastShown = s.bars.BarLast + 9;
  s.extremes = ExtremesOf(s.bars, s.firstShown, s.lastShown);
  // Every bar's breakdown buys 7 parts in 10, but the 30th's, which has none.
  for (int i = F(); i <= s.bars.BarLast; ++i)
    for (int field = 1; field <= 4; ++field)
      s.bars.Volume(field, i, 0) = i == F() + 30 ? 0 : std::array{3, 2, 1, 4}[static_cast<std::size_t>(field - 1)];
  Show(9, 2, 2, 26);   // 一目均衡表
  Show(18, 3, 2, 3);   // 新値足
  Show(24, 4, 2, 5);   // 支持線
  Show(19, 5, 2, 30);  // 時空上昇アングル, from the lowest low
  s.words[19] |= 0x100;
  Show(31, 6, 2, 10);  // 錬行足
  Show(11, 2, 2, 5);   // ストキャスティクス: %D, %K, SD
  s.words[11] |= 0x400 | 0x800;
  s.days.Number[3][11] = 9, s.days.Number[4][11] = 3;
  Show(27, 3, 2, 12);  // MACD 12, 26, 9
  s.words[27] |= 0x400 | 0x800;
  s.days.Number[3][27] = 26, s.days.Number[4][27] = 9;
  Show(15, 4, 2, 9);   // %R
  Show(7, 2, 0, 0);    // 取組高
  Show(28, 3, 0, 0);   // OBV
  Show(29, 4, 3, 10);  // VR
  Show(10, 5, 0, 0);   // 売買ローテーション
  Run(true);
  const int shown = s.lastShown - s.firstShown + 1;
  int rows = 0;
  for (int p = 1; p <= 3; ++p)
    for (const ValueRow& r : t.rows[static_cast<std::size_t>(p)]) {
      ++rows;
      EXPECT_EQ(static_cast<int>(r.cells.size()), shown) << cp932ToUtf8(r.header);
      int filled = 0;
      for (const std::string& cell : r.cells) filled += !cell.empty();
      EXPECT_GT(filled, 0) << cp932ToUtf8(r.header);
    }
  EXPECT_EQ(rows, 18 + 7 + 6);
  EXPECT_EQ(Cell(3, "売買　　売", 29), "30.00");
  EXPECT_EQ(Cell(3, "売買　　買", 29), "70.00");
  EXPECT_EQ(Cell(3, "売買　　買", 30), "");
}

}  // namespace
