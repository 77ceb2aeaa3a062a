// The open-position list's rows and headings read back as text.
#include "open/GoodLines.h"

#include "Cp932.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

GoodEntry E(int kind, double open, double price, std::int64_t units = 3) {
  GoodEntry e;
  Trade& t = e.pos.trade;
  t.kind = kind;
  t.code = "PP11";
  t.month = 20070800;
  t.units = units;
  t.open = 20070201;
  t.openPrice = open;
  if (kind == kSoldClosed || kind == kBoughtClosed) t.close = 20070306;
  t.display = "   ####0";
  e.price = price;
  return e;
}

TEST(GoodLines, TheDifferenceColumn) {
  const struct {
    int kind;
    double open, price;
    const char* display;
    const char* text;
  } cases[] = {
      {kSoldOpen, 1000, 980, "   ####0", "       +20"},
      {kBoughtOpen, 1000, 980, "   ####0", "       -20"},
      {kSoldClosed, 1000, 1000, "   ####0", "         0"},
      {kBoughtOpen, 12.5, 12.5, "  ##0.00", "         0"},
      {kBoughtClosed, 12.5, 12.75, "  ##0.00", "     +0.25"},
  };
  for (const auto& c : cases) {
    GoodEntry e = E(c.kind, c.open, c.price);
    e.pos.trade.display = c.display;
    EXPECT_EQ(GoodDifference(e), c.text) << c.kind << " " << c.open << " " << c.price;
  }
}

TEST(GoodLines, ARowInEachLayout) {
  GoodEntry e = E(kSoldOpen, 1000, 980);
  e.diff = 20000;
  e.net = 18000;
  GoodLineParts p = GoodsLine(0, e, "PP11", 0);
  EXPECT_EQ(p.key, "PP11  070201  0708     3            1000");
  EXPECT_EQ(p.value, "       980       +20      20,000      18,000");
  EXPECT_EQ(p.memo, std::string(40, ' '));

  // A long puts its units in the buy column; a spot account shows no month.
  p = GoodsLine(0, E(kBoughtOpen, 1000, 980), "PP11", 1);
  EXPECT_EQ(p.key, "PP11  070201  ----           3      1000");

  // The legs: an open short sells first and has no closing date yet; no margin, no rate.
  p = GoodsLine(1, e, "PP11", 0);
  EXPECT_EQ(p.key, "PP11  0708     3  ");
  EXPECT_EQ(p.value, "070201      1000  ------       980       +20----.0      18,000");
  e.margin = 90000;
  EXPECT_EQ(GoodsLine(1, e, "PP11", 0).value, "070201      1000  ------       980       +20   6.7      18,000");

  // A closed long: the sell leg is its closing.
  GoodEntry closed = E(kBoughtClosed, 1000, 1010, 1);
  EXPECT_EQ(GoodsLine(1, closed, "PP11", 0).value, "070306      1010  070201      1000       +10----.0           0");

  e.commission = 1500;
  e.consTax = 75;
  e.transTax = 20;
  EXPECT_EQ(GoodsLine(2, e, "PP11", 0).value, "      20,000      -1,500       -75       -20      18,000");
}

// Units and amounts of 4 to 12 digits: every figure of a row stands apart from the one
// before it and reads as its value, or as the overflow mark when its column is too narrow.
TEST(GoodLines, NoFigureOfARowReadsAsAnotherNumber) {
  for (int digits : {4, 6, 8, 12}) {
    const std::string v = std::string("123456789012").substr(0, static_cast<std::size_t>(digits));
    const std::int64_t n = std::stoll(v);
    GoodEntry e = E(kSoldOpen, 1000, 980, n);
    e.diff = n;
    e.net = -n;
    e.commission = n;
    e.consTax = n;
    e.transTax = n;
    e.margin = 1;
    const std::vector<std::string> expected[3] = {
        {"PP11", "070201", "0708", v, "1000", "980", "20", v, "-" + v},
        {"PP11", "0708", v, "070201", "1000", "------", "980", "20", "-100.0", "-" + v},
        {"PP11", "0708", v, v, "-" + v, "-" + v, "-" + v, "-" + v},
    };
    for (int layout = 0; layout < 3; ++layout) {
      const GoodLineParts p = GoodsLine(layout, e, "PP11", 0);
      const std::string line = p.key + p.value;
      SCOPED_TRACE(line);
      std::vector<std::string> tokens;
      for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;
           at = line.find_first_not_of(' ', at)) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        tokens.push_back(line.substr(at, end - at));
        at = end;
      }
      const auto& want = expected[layout];
      ASSERT_EQ(tokens.size(), want.size());
      for (std::size_t i = 0; i < want.size(); ++i) {
        std::string t = tokens[i];
        std::erase(t, ',');
        if (!t.empty() && t[0] == '+') t.erase(0, 1);
        if (t.find_first_not_of('*') == std::string::npos) continue;  // the overflow mark
        EXPECT_EQ(t, want[i]) << i;
      }
    }
  }
}

TEST(GoodLines, AnOptionsPremiumSumBeforeItsMemo) {
  GoodEntry e = E(kBoughtOpen, 100, 90, 1);
  e.pos.trade.premium = 5000;
  e.pos.trade.memo = "メモ"_sj;
  e.net = -2000;
  EXPECT_EQ(GoodsLine(0, e, "TA11", 0).memo, "(       3,000)" + "メモ"_sj + std::string(36, ' '));
  // A closed option shows no sum.
  e.pos.trade.kind = kBoughtClosed;
  e.pos.trade.close = 20070306;
  EXPECT_EQ(GoodsLine(0, e, "TA11", 0).memo.substr(0, 4), "メモ"_sj);
}

TEST(GoodLines, Headings) {
  EXPECT_EQ(cp932ToUtf8(GoodColumnHeading(0, true, false)),
            "商品  成立日  枚数－－  担保      成立値    現在値      差額    差損益金  差引損益金  備考");
  EXPECT_EQ(cp932ToUtf8(GoodColumnHeading(1, false, true)).substr(0, 22), "商品  限月  数量");
  OpenRunResult run;
  run.shortUnits = 3;
  run.longUnits = 12;
  EXPECT_EQ(cp932ToUtf8(GoodUnitsLine(0, run)), "小計                   3    12");
  EXPECT_EQ(cp932ToUtf8(GoodUnitsLine(2, run)), "小計          15");
}

}  // namespace
