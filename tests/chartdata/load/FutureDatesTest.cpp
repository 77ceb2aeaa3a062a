// The dates of the time axis past the newest bar, per bar period.
#include "load/FutureDates.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zano;

namespace {

struct Case {
  const char* name;
  int span;
  int last;                    // date of the newest bar
  std::vector<int> expected;   // dates of the bars after it
};

const Case kCases[] = {
    {"days skip the weekend", 0, 20070302, {20070305, 20070306, 20070307, 20070308, 20070309, 20070312}},
    {"days across a month end", 0, 20070228, {20070301, 20070302, 20070305}},
    {"days across a year end", 0, 20061229, {20070101, 20070102}},
    {"weeks add seven days", 1, 20061222, {20061229, 20070105, 20070112}},
    {"weeks from a Wednesday", 1, 20070131, {20070207, 20070214}},
    // The last day of each month, moved back to the Friday when it is a weekend.
    {"months across a year end", 2, 20061031, {20061130, 20061229, 20070131, 20070228, 20070330}},
    {"months after February of a leap year", 2, 20080229, {20080331, 20080430, 20080530}},
    {"years keep the month", 3, 20070228, {20080229, 20090227, 20100226}},
};

TEST(FutureDates, PerPeriod) {
  for (const Case& c : kCases) {
    BarSet bars;
    bars.Dimension(80);
    bars.BarDate[static_cast<std::size_t>(bars.BarLast)] = c.last;
    bars.BarAxisEnd = bars.BarLast + static_cast<int>(c.expected.size());
    FutureDates(bars, c.span);
    std::vector<int> got(bars.BarDate.begin() + bars.BarLast + 1, bars.BarDate.begin() + bars.BarAxisEnd + 1);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(FutureDates, StaysInsideTheArrays) {
  BarSet bars;
  bars.Dimension(80);
  bars.BarDate[static_cast<std::size_t>(bars.BarLast)] = 20070302;
  bars.BarAxisEnd = bars.BarLast + 200;
  FutureDates(bars, 0);
  EXPECT_EQ(bars.BarDate.back(), 20070518);  // 55 trading days later
  EXPECT_EQ(bars.BarDate.size(), 81u);
}

}  // namespace
