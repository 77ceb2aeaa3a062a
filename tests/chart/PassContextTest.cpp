#include "panels/PassContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace zano;

// A pass's pixel rounding gives what the library's floor and round give, clipped, for
// halves either side of zero, values just off a half, the clip bounds and far beyond.
TEST(PassContext, PixelRoundingAgreesWithTheLibrary) {
  std::vector<double> values = {0.0,      -0.0,     0.5,      -0.5,     1.5,      -1.5,     2.5,
                                -2.5,     0.49999999999999994,   -0.49999999999999994, 1e-300,  -1e-300,
                                29999.5,  -29999.5, 29999.49, -29999.51, 30000.0, -30000.0, 30000.5,
                                -30000.5, 1e9,      -1e9,     4503599627370495.5, -4503599627370495.5};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> any(-31000.0, 31000.0);
  for (int k = 0; k < 100000; ++k) {
    const double v = any(random);
    values.push_back(v);
    values.push_back(std::floor(v) + 0.5);
    values.push_back(std::nextafter(std::floor(v) + 0.5, 0.0));
  }
  for (const double v : values) {
    EXPECT_EQ(PassContext::Px(v), PassContext::ClipX(std::floor(v + 0.5))) << v;
    EXPECT_EQ(PassContext::Round(v), PassContext::ClipX(std::round(v))) << v;
  }
  EXPECT_EQ(PassContext::Px(std::nan("")), -30000);
  EXPECT_EQ(PassContext::Round(std::nan("")), -30000);
}
