// The closed-position window's list lines and totals lines.
#include "closed/HistLines.h"

#include "Cp932.h"
#include "text/NumberFormat.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

// The net of 25,000 and the difference of 30,000 are fixed whatever the prices, so the price
// columns can be varied on their own.
HistEntry Entry(int kind, double open, double close, std::int64_t margin = 0) {
  HistEntry e;
  Trade& t = e.trade();
  t.kind = kind;
  t.code = "PP11";
  t.month = 20070600;
  t.units = 3;
  t.open = 20061002;
  t.openPrice = open;
  t.close = 20061120;
  t.closePrice = close;
  t.diff = 30000;
  t.net = 25000;
  t.display = "   ####0";
  e.margin = margin;
  e.diff = 30000;
  return e;
}

TEST(HistLines, LayoutZeroPutsTheUnitsInTheSideOfTheOpening) {
  const HistLineParts sold = HistLine(0, Entry(3, 1010, 1000), "PP11", 0);
  const HistLineParts bought = HistLine(0, Entry(4, 1000, 1010), "PP11", 0);
  EXPECT_EQ(sold.left, "PP11  0706  061120     3            1010");
  EXPECT_EQ(bought.left, "PP11  0706  061120           3      1000");
  EXPECT_EQ(sold.left.size(), 40u);
  // Sold at 1010 and bought back at 1000: ten up.
  EXPECT_EQ(sold.right.substr(0, 18), "      1000     +10");
  // Equal prices give a plain 0 with no sign.
  EXPECT_EQ(HistLine(0, Entry(4, 1000, 1000), "PP11", 0).right.substr(10, 8), "       0");
  EXPECT_EQ(sold.right.substr(18), "      30,000      25,000");
}

TEST(HistLines, LayoutOneLegsAndRate) {
  // Sold first: the opening leg is the sell leg.
  const HistLineParts sold = HistLine(1, Entry(3, 1010, 1000, 50000), "PP11", 0);
  EXPECT_EQ(sold.left, "PP11  0706     3  ");
  // The sell leg is printed first and the buy leg second, each as date and price, whichever of
  // them opened the trade.
  EXPECT_EQ(sold.right.substr(0, 34), "061002      1010  061120      1000");
  // The rate is the net over the margin in percent: 25,000 / 50,000 gives 50.0.
  EXPECT_EQ(sold.right.substr(42, 6), "  50.0");
  // Bought first: the closing leg is the sell leg.
  const HistLineParts bought = HistLine(1, Entry(4, 1000, 1010), "PP11", 0);
  EXPECT_EQ(bought.right.substr(0, 34), "061120      1010  061002      1000");
  // With a margin of 0 there is nothing to divide by, so dashes stand in place of the rate.
  EXPECT_EQ(bought.right.substr(42, 6), FormatDouble(" ---.0", 0));
}

TEST(HistLines, TheMemoPartIsFortyCellsAndTheWidth) {
  HistEntry e = Entry(3, 1010, 1000);
  e.trade().memo = "メモ"_sj;
  const HistLineParts p = HistLine(2, e, "PP11", 5);
  // The two characters take 4 bytes in code page 932, so 36 blanks fill the 40 cells and the width
  // argument adds 5 more.
  EXPECT_EQ(p.memo, "メモ"_sj + std::string(36 + 5, ' '));
  EXPECT_EQ(p.left.size(), 24u);
}

TEST(HistLines, TotalsByLayout) {
  ClosedRunResult s;
  s.boughtUnits = 2;
  s.soldUnits = 1;
  s.totals.diff = 16'777'000;
  // One above 2^24, which a 32-bit float cannot hold, so rounding anywhere on the way would show
  // in the last digit.
  s.totals.net = 16'777'217;
  s.totals.margin = 0;
  const HistTotals zero = HistTotalLines(0, s, 100, 1);
  EXPECT_EQ(zero.sub,
            "小計  "_sj + std::string(12, ' ') + "     2     1" + std::string(28, ' ') + "  16,777,000  16,777,217");
  EXPECT_EQ(zero.back, "繰越"_sj + std::string(54, ' ') + "         100           1");
  // Above 2^24 the sum stays exact.
  EXPECT_EQ(zero.next, "合計"_sj + std::string(54, ' ') + "  16,777,100  16,777,218");
  const HistTotals one = HistTotalLines(1, s, 100, 1);
  EXPECT_EQ(one.back, "繰越"_sj + std::string(56, ' ') + "  ****           1");
  EXPECT_EQ(one.next.substr(4 + 56, 6), "  ****");
  // Layout one prints a single units figure, the 2 bought and 1 sold added together.
  EXPECT_EQ(one.sub.substr(6 + 4, 6), "     3");
  const HistTotals two = HistTotalLines(2, s, 100, 1);
  EXPECT_EQ(two.back, "繰越"_sj + std::string(20, ' ') + "         100" + std::string(32, ' ') + "           1");
}

}  // namespace
