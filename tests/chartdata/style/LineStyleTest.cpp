/*
 * Checks three parts of the line styling: the colours set at start-up, the order numbers kept in
 * the indicator words, and the text of a value at a bar. The colour test works on the shared
 * GrphColors() tables, while the order test builds fresh words for each case and runs it on both
 * sets.
 */
#include "style/LineStyle.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {
namespace {

TEST(LineStyle, StyleInitSetsExactlyTheStartUpColours) {
  LineColors& c = GrphColors();
  LineColorTable* tables[] = {&c.PriceLine, &c.Average, &c.Ichimoku, &c.Rsi, &c.Kairi, &c.Sto,
                              &c.Rci, &c.PercentR, &c.Jikodama, &c.Psycho, &c.Macd};
  // 99 marks every entry first, so one that GrphStyleInit leaves alone still reads 99 and a stray
  // write shows up.
  for (LineColorTable* t : tables) t->fill(99);
  GrphStyleInit();
  // Rows follow the order of `tables`; the index printed on a failure names the row.
  const std::array<std::int16_t, 8> want[] = {
      {99, 4, 4, 99, 99, 99, 99, 99}, {99, 3, 3, 3, 99, 99, 99, 99}, {0, 1, 5, 5, 6, 6, 99, 99},
      {99, 4, 4, 99, 99, 99, 99, 99}, {99, 3, 3, 99, 99, 99, 99, 99}, {99, 1, 1, 4, 99, 99, 99, 99},
      {99, 5, 5, 99, 99, 99, 99, 99}, {99, 5, 5, 99, 99, 99, 99, 99}, {99, 3, 2, 99, 99, 99, 99, 99},
      {99, 6, 6, 99, 99, 99, 99, 99}, {99, 1, 4, 99, 99, 99, 99, 99},
  };
  for (std::size_t t = 0; t < std::size(tables); ++t) EXPECT_EQ(*tables[t], want[t]) << t;
}

// Indicator words 1..35 with their panel groups; the second set sits 60 further on.
struct Words {
  std::vector<std::int32_t> w = std::vector<std::int32_t>(121, 0);
  std::array<int, 36> group{};
};

TEST(LineStyle, LineOrderSetKeepsEachGroupInOrder) {
  struct Case {
    const char* name;
    int indicator;
    bool show;
    // The word already holds the new state of bit 0x80 when the call is made; the call only
    // renumbers the bits below it. Showing 12 turns 0x80 into 0x81 and pushes 0x81 to 0x82, and
    // the hidden 0x02 to 0x03.
    std::vector<std::pair<int, int>> before;  // indicator, low byte
    std::vector<std::pair<int, int>> after;
  };
  // Indicators 1, 11, 12 share group 2; 2 and 3 are group 1.
  const Case cases[] = {
      {"showing the first changes nothing", 1, true, {{1, 0x81}, {11, 0x82}, {2, 0x81}},
       {{1, 0x81}, {11, 0x82}, {2, 0x81}}},
      {"hiding order 2 of 1, 2, 3", 11, false, {{1, 0x81}, {11, 0x02}, {12, 0x83}, {2, 0x81}},
       {{1, 0x81}, {11, 0x00}, {12, 0x82}, {2, 0x81}}},
      {"showing an unordered one pushes its group down", 12, true, {{1, 0x81}, {11, 0x02}, {12, 0x80}, {2, 0x81}},
       {{1, 0x82}, {11, 0x03}, {12, 0x81}, {2, 0x81}}},
      {"showing order 3 moves only those before it", 12, true, {{1, 0x81}, {11, 0x82}, {12, 0x83}, {3, 0x82}},
       {{1, 0x82}, {11, 0x83}, {12, 0x81}, {3, 0x82}}},
      {"hiding an unordered one changes nothing", 12, false, {{1, 0x81}, {12, 0x00}}, {{1, 0x81}, {12, 0x00}}},
  };
  for (const Case& c : cases) {
    for (int set : {0, 1}) {
      Words w;
      w.group[1] = w.group[11] = w.group[12] = 2;
      w.group[2] = w.group[3] = 1;
      const int offset = set ? 60 : 0;
      // The 0x1200 above the low byte must survive the renumbering.
      for (auto [x, v] : c.before) w.w[static_cast<std::size_t>(offset + x)] = 0x1200 | v;
      // The other set holds the same orders and must not move.
      for (auto [x, v] : c.before) w.w[static_cast<std::size_t>(60 - offset + x)] = v;
      EXPECT_EQ(LineOrderSet(set, set, c.indicator, w.w, w.group), 1);
      for (auto [x, v] : c.after) EXPECT_EQ(w.w[static_cast<std::size_t>(offset + x)], 0x1200 | v) << c.name << " " << x;
      for (auto [x, v] : c.before) EXPECT_EQ(w.w[static_cast<std::size_t>(60 - offset + x)], v) << c.name << " other set";
    }
  }
  // The second set needs both the selector and the second-chart flag.
  Words w;
  w.group[5] = 2;
  // Word 65 is indicator 5 of the second set; taken as shown there, it would become 0x81.
  w.w[65] = 0x80;
  LineOrderSet(1, 0, 5, w.w, w.group);
  EXPECT_EQ(w.w[65], 0x80);
}

TEST(LineStyle, GrphFormatDashOutsideTheValidBars) {
  // Both bounds are valid bars: 4 and 10 give a number, 3 and 11 the dash, padded to the seven
  // characters of the format.
  EXPECT_EQ(GrphFormat(3, 4, 10, "###0.00", 1.5f), "      -");
  EXPECT_EQ(GrphFormat(11, 4, 10, "###0.00", 1.5f), "      -");
  EXPECT_EQ(GrphFormat(4, 4, 10, "###0.00", 1.5f), "   1.50");
  EXPECT_EQ(GrphFormat(10, 4, 10, "  ##0.00", -12.345f), "  -12.35");
}

}  // namespace
}  // namespace zano
