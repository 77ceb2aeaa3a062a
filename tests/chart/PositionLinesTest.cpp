// The lines of a chart's position: its levels from a cost row and a recording cost
// engine, and the bands they draw on a light and a dark background.
#include "PassFixture.h"

#include "BarFixtures.h"
#include "FigureSweep.h"
#include "ImageCompare.h"
#include "Cp932.h"
#include "panels/PositionLines.h"
#include "redraw/GrphDraw.h"
#include "text/ByteStrings.h"
#include "text/ScreenNumber.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;
using zano::test::ShownText;
using zano::test::SweepFailures;
using zano::test::TextRecorder;

namespace {

class PositionLinesTest : public test::PassFixture {
 protected:
  void SetUp() override {
    PassFixture::SetUp();
    s.bars = test::MakeBars(200, test::DailyWave(20250106, 60, 4200, 300));
    s.firstShown = s.bars.BarFirst + 10;
    s.lastShown = s.bars.BarLast;
    s.layout = 1;
    s.code = "PP11";
    s.rec.kind = "1";
    s.rec.display = "   ####0";
    s.date = 20250321;  // a Friday: the next trading day is the Monday
    s.hasCost = true;
    s.cost.multiplier = 1000;
    s.cost.marginBase = 60000;
    s.position.code = "PP11";
    s.position.kind = 1;
    s.position.price = 4200;
    s.position.date = s.bars.BarDate[static_cast<std::size_t>(s.bars.BarFirst + 20)];
    s.scale = {2, 4300, 4120, 180};
    s.frame.scaleY = 1.8;
  }

  // Costs of 2,500 yen on the opening date and 4,100 on later dates; the net is the
  // negative of the costs.
  PositionLevels Levels() {
    return PositionLevelsOf(s, [this](const CostInput& in) {
      calls.push_back(in);
      CostOutput o;
      o.commission = in.date == s.position.date ? 2000 : 3600;
      o.consTax = 400;
      o.transTax = 100;
      o.net = -(o.commission + o.consTax + o.transTax);
      return o;
    });
  }

  std::vector<CostInput> calls;
};

TEST_F(PositionLinesTest, LevelsFromTheMarginTheUnitAndTheCosts) {
  const PositionLevels p = Levels();
  ASSERT_TRUE(p.shown);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].date, s.position.date);
  EXPECT_EQ(calls[1].date, 20250324);
  EXPECT_EQ(calls[0].units, 1);
  EXPECT_EQ(calls[0].a, 4200);
  EXPECT_EQ(calls[0].b, 4200);
  // M 60000, w 1000, u 1: D1 = 1 + 30, D2 = 60, D3 = ceil(2.5) = 3, D4 = ceil(4.1) = 5, D5 = 30.
  EXPECT_EQ(p.d[1], 31);
  EXPECT_EQ(p.d[2], 60);
  EXPECT_EQ(p.d[3], 3);
  EXPECT_EQ(p.d[4], 5);
  EXPECT_EQ(p.d[5], 30);
  EXPECT_EQ(p.a[1], -2500 - 31000);
  EXPECT_EQ(p.a[2], -2500 - 60000);
  EXPECT_EQ(p.a[3], -2500 + 3000);
  EXPECT_EQ(p.a[4], -2500 + 5000);
  EXPECT_EQ(p.a[5], -2500 + 30000);

  float high = 4250, low = 4100;
  WidenForPosition(p, high, low);
  EXPECT_EQ(high, 4260);  // P + D2 for a sell
  EXPECT_EQ(low, 4100);   // P - D5 = 4170 is inside already
}

TEST_F(PositionLinesTest, NothingForAnotherProductAClassOrAZeroMultiplier) {
  const struct {
    const char* what;
    std::function<void(ChartState&)> change;
  } cases[] = {
      {"another product", [](ChartState& st) { st.position.code = "PP12"; }},
      {"class 3", [](ChartState& st) { st.rec.kind = "3"; }},
      {"no date", [](ChartState& st) { st.position.date = 0; }},
      {"multiplier 0", [](ChartState& st) { st.cost.multiplier = 0; }},
      {"margin 0", [](ChartState& st) { st.cost.marginBase = 0; }},
  };
  for (const auto& c : cases) {
    ChartState keep = s;
    c.change(s);
    EXPECT_FALSE(Levels().shown) << c.what;
    s = keep;
  }
}

TEST_F(PositionLinesTest, BandsOfASellInViewAndABuyFromBeforeIt) {
  // Light background.
  s.palette.Back = QColor(255, 255, 255);
  const PositionLevels sell = Levels();
  PassContext c = PassContextOf(s, surface);
  DrawPositionLines(c, sell, 16);
  const int opening = s.bars.BarFirst + 20;
  const int xs = static_cast<int>(c.X(opening) + s.barWidth / 2.0);
  const int yLoss = static_cast<int>(c.Y(4200 + 45));  // between P + D1 and P + D2
  EXPECT_EQ(QColor(panels[1].pixel(xs - s.barWidth + 1, yLoss)), QColor(255, 224, 224));
  EXPECT_NE(QColor(panels[1].pixel(xs - s.barWidth - 2, yLoss)), QColor(255, 224, 224));
  const int yProfit = static_cast<int>(c.Y(4200 - 20));  // between P - D4 and P - D5
  EXPECT_EQ(QColor(panels[1].pixel(xs + 30, yProfit)), QColor(224, 224, 255));
  // The day-trade box, one bar wide, between P - D4 and P - D3.
  EXPECT_EQ(QColor(panels[1].pixel(xs - 1, static_cast<int>(c.Y(4200 - 4)))), QColor(224, 224, 255));

  // A buy opened before the view starts at the bar before the first shown bar, with no
  // day-trade box; the bands lie on the other side.
  panels[1].clear();
  s.position.kind = 2;
  s.position.date = s.bars.BarDate[static_cast<std::size_t>(s.bars.BarFirst + 2)];
  s.palette.Back = QColor(0, 0, 0);
  c = PassContextOf(s, surface);
  const PositionLevels buy = Levels();
  DrawPositionLines(c, buy, 0);
  const int xb = static_cast<int>(c.X(s.firstShown - 1) + s.barWidth / 2.0);
  EXPECT_EQ(QColor(panels[1].pixel(xb + 2, static_cast<int>(c.Y(4200 - 45)))), QColor(192, 64, 64));
  EXPECT_EQ(QColor(panels[1].pixel(xb + 40, static_cast<int>(c.Y(4200 + 20)))), QColor(64, 64, 192));
  EXPECT_NE(QColor(panels[1].pixel(xb - 1, static_cast<int>(c.Y(4200 + 4)))), QColor(64, 64, 192));
}

TEST_F(PositionLinesTest, EqualDayAndNormalDistancesDrawNoDayTradeLine) {
  PositionLevels p = Levels();
  p.d[4] = p.d[3];
  PassContext c = PassContextOf(s, surface);
  s.palette.Back = QColor(255, 255, 255);
  DrawPositionLines(c, p, 16);
  const int y = static_cast<int>(c.Y(4200 - p.d[3]));
  // Left of the texts, where the day-trade line would run in its own colour.
  for (int x = 200; x < 300; ++x) EXPECT_NE(QColor(panels[1].pixel(x, y)), QColor(192, 192, 255)) << x;
}

TEST_F(PositionLinesTest, ReferenceImages) {
  for (const int kind : {1, 2}) {
    panels[1].setBackColor(QColor(255, 255, 255));
    panels[1].clear();
    s.palette.Back = QColor(255, 255, 255);
    s.position.kind = kind;
    PassContext c = PassContextOf(s, surface);
    DrawPositionLines(c, Levels(), 16);
    EXPECT_TRUE(test::ImageMatches(panels[1].image(), kind == 1 ? "chart/position-sell" : "chart/position-buy", 8, 0.01));
  }
}

// A buy whose day-trade level is two ticks above the entry and the normal profit five, as
// a gold position's are: the entry's, the day trade's and the normal profit's texts stand
// a few pixels apart. At the first size and maximised, with everyday amounts and with ten
// digits: every text whole inside the panel, none over another, each reading its amount,
// and every price at the right whole inside the area, none over another.
TEST_F(PositionLinesTest, TextsAndPricesStandWholeAndApartAtEverySize) {
  s.palette.Back = QColor(255, 255, 255);
  s.position.kind = 2;
  s.display = "  ####0.0";
  for (const int width : {600, 1300})
    for (const std::int64_t big : {std::int64_t{27500}, std::int64_t{1234567890}}) {
      PositionLevels p;
      p.shown = true;
      p.kind = 2;
      p.date = s.position.date;
      p.price = 4200.5;
      p.d = {0, 31, 60, 2, 5, 30};
      p.a = {0, -33500, -62500, 185, 2185, big};
      grph0.resize(width + 13 * 7, 40 * 14);
      grph0.clear();
      panels[1].resize(width, 20 * 14);
      panels[1].clear();
      surface.Columns = grph0.width() / 7;
      TextRecorder onPanel(panels[1]);
      TextRecorder onArea(grph0);
      PassContext c = PassContextOf(s, surface);
      DrawPositionLines(c, p, 16);
      const std::string where = "width " + std::to_string(width) + ", amount " + std::to_string(big);
      std::vector<ShownText> texts = onPanel.Texts(QRect(0, 0, panels[1].width(), panels[1].height()));
      const auto amount = [](std::int64_t a, const char* what) {
        return LeftTrim(ScreenDouble("####,###,##0", static_cast<double>(a))) + utf8ToCp932(what);
      };
      const std::vector<std::string> want{amount(p.a[1], "円(追証発生)"), amount(p.a[2], "円(初回限界)"),
                                          amount(p.a[3], "円(日計利益)"), amount(p.a[4], "円(通常利益)"),
                                          amount(p.a[5], "円(50％利益)")};
      for (const std::string& w : want) {
        const bool shown = std::any_of(texts.begin(), texts.end(), [&](const ShownText& t) { return t.text == w; });
        EXPECT_TRUE(shown) << where << ": " << cp932ToUtf8(w) << " is not shown whole";
      }
      for (const std::string& f : SweepFailures(where + ", price panel", texts)) ADD_FAILURE() << f;
      // The prices at the right: each whole inside the area, apart.
      std::vector<ShownText> prices = onArea.Texts(QRect(0, 0, grph0.width() - 2, grph0.height()));
      std::vector<std::string> wantPrices;
      for (const double level : {p.price, p.price - p.d[1], p.price - p.d[2], p.price + p.d[3], p.price + p.d[4], p.price + p.d[5]})
        wantPrices.push_back(LeftTrim(ScreenSingle(s.display, static_cast<float>(level))));
      for (const std::string& w : wantPrices) {
        const bool shown = std::any_of(prices.begin(), prices.end(), [&](const ShownText& t) { return t.text == w; });
        EXPECT_TRUE(shown) << where << ": the price " << w << " is not shown whole";
      }
      for (const std::string& f : SweepFailures(where + ", prices", prices)) ADD_FAILURE() << f;
    }
}

}  // namespace
