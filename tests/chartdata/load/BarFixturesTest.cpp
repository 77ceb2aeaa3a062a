/*
 * Checks the bar fixtures by hand-worked values. MakeBars lays rows into a BarSet so that the
 * newest lands on BarLast and the oldest on BarFirst; DailyWave generates such rows, and the
 * second test feeds its output through MakeBars to check that dates, months and closes survive the
 * trip.
 */
#include "BarFixtures.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;

TEST(BarFixtures, MakeBarsFillsFromTheOldestToBarLast) {
  const BarSet b = MakeBars(100, {{20240104, 10, 12, 9, 11, 300, 40, 20250100}, {20240105, 11, 13, 10, 12}});
  EXPECT_EQ(b.GrphBars, 100);
  // BarLast leaves 55 cells for later bars: 100 - 55 = 45. Two rows therefore fill bars 44 and 45.
  EXPECT_EQ(b.BarLast, 45);
  EXPECT_EQ(b.BarFirst, 44);
  EXPECT_EQ(b.BarDate[44], 20240104);
  EXPECT_EQ(b.BarMonth[44], 20250100);
  EXPECT_EQ(b.BarHigh[44], 12);
  EXPECT_EQ(b.Volume(0, 44, 0), 300);
  EXPECT_EQ(b.Volume(0, 44, 1), 300);
  EXPECT_EQ(b.Interest(44, 0), 40);
  EXPECT_EQ(b.MonthClose(1, 44), 11);
  EXPECT_EQ(b.BarClose[45], 12);
  EXPECT_EQ(b.MonthClose(1, 45), 0);  // no month given
  EXPECT_EQ(b.BarDate[43], 0);
  EXPECT_EQ(b.BarDate[46], 0);

  // With no rows BarFirst is BarLast + 1, so a loop from first to last does nothing.
  EXPECT_EQ(MakeBars(100, {}).BarFirst, 46);  // none loaded
  // Bars 1 to 45 hold 45 rows; a 46th would need bar 0, so it throws.
  EXPECT_THROW(MakeBars(100, std::vector<BarRow>(46)), std::length_error);
  EXPECT_EQ(MakeBars(100, std::vector<BarRow>(45)).BarFirst, 1);
}

TEST(BarFixtures, DailyWaveHasTheFlatBarTheRollAndTheGaps) {
  // 2024-01-06 is a Saturday: the series starts on Monday the 8th. Offset 3 (Thursday the
  // 11th) is missing.
  const auto barRows = DailyWave(20240106, 30, 3000, 200, 10, 20, 150, {3});
  // The missing day costs a date, not a row: 30 are still returned.
  ASSERT_EQ(barRows.size(), 30u);
  const int dates[] = {20240108, 20240109, 20240110, 20240112, 20240115};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(barRows[i].date, dates[i]) << i;

  for (int i = 0; i < 30; ++i) {
    const BarRow& s = barRows[i];
    EXPECT_LE(s.low, std::min(s.open, s.close)) << i;
    EXPECT_GE(s.high, std::max(s.open, s.close)) << i;
    EXPECT_EQ(s.month, i < 20 ? 20250100 : 20250200) << i;
    // Bar 10 is the flat one, its high equal to its low.
    if (i != 10) {
      EXPECT_LT(s.low, s.high) << i;
    }
  }
  EXPECT_EQ(barRows[0].close, 3000);
  EXPECT_EQ(barRows[5].close, 3200);  // a quarter of the 20-bar wave
  EXPECT_EQ(barRows[10].open, barRows[10].close);
  EXPECT_EQ(barRows[10].high, barRows[10].close);
  EXPECT_EQ(barRows[10].low, barRows[10].close);
  EXPECT_EQ(barRows[20].close, 3000 + 150);  // a full wave on, lifted by the roll

  const BarSet b = MakeBars(200, barRows);
  EXPECT_EQ(b.BarLast, 145);
  // 145 - 30 + 1 = 116.
  EXPECT_EQ(b.BarFirst, 116);
  EXPECT_EQ(b.BarDate[b.BarFirst], 20240108);
  EXPECT_EQ(b.BarDate[b.BarLast], barRows.back().date);
  EXPECT_EQ(b.BarMonth[b.BarFirst + 19], 20250100);
  EXPECT_EQ(b.BarMonth[b.BarFirst + 20], 20250200);
  EXPECT_EQ(b.MonthClose(1, b.BarLast), barRows.back().close);
  EXPECT_TRUE(DailyWave(20240108, 0, 1, 1).empty());
}
