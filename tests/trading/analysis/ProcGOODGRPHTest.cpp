// The position analysis graph: the ten segments of a bar as a table, the scales of 金額
// and 比率, the bars read from price files, one reference drawing of three positions,
// and the "." key.
#include "analysis/ProcGOODGRPH.h"

#include "AnalysisFixture.h"
#include "Cp932.h"
#include "FigureSweep.h"
#include "ImageCompare.h"
#include "Picture.h"
#include "open/GoodList.h"
#include "screen/CellScreen.h"

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

// A position at its barest: with one unit and multiplier 1 a segment equals a plain price
// difference, so expected values can be read off the prices. `close` 0 means still open. Kinds 4
// and 2 gain when the price rises, kind 3 when it falls.
PosRow Bar(int kind, double p0, double p1, std::int32_t close, std::int64_t units = 1, int multiplier = 1) {
  PosRow r;
  r.code = "PP11";
  r.kind = kind;
  r.openPrice = p0;
  r.price = p1;
  r.close = close;
  r.units = units;
  r.multiplier = multiplier;
  return r;
}

// `check` follows the order of the window's boxes: element 0 is 建玉中の最大利益, element 4 一枚で計算 and
// element 5 左寄り表示. `amount` picks 金額; left false, the scale is that of 比率.
GrphOptions Checks(std::array<bool, 6> check, bool amount = false) {
  GrphOptions o;
  o.check = check;
  o.amount = amount;
  return o;
}

TEST(GrphBarTest, SegmentsOfAPosition) {
  struct Case {
    const char* what;
    PosRow row;
    GrphExtremes x;  // hold high, hold low, after high, after low
    GrphOptions options;
    // Ten lengths from left to right: element 0 is the alignment gap, 1 to 4 lie on the loss side
    // of the zero point and 5 to 9 on the profit side. They hold sizes without sign, so a loss of
    // 100 stands as 100 in element 4.
    GrphSegments seg;
    // The signed result, which the segments cannot tell. It follows 一枚で計算 as they do: 300 for
    // three units becomes 100.
    std::int64_t pl;
  };
  const std::array<bool, 6> all{true, true, true, true, false, false};
  // The first case traced: the low of 950 while held is 50 below the opening 1000 (element 2), the
  // later low of 900 another 50 (element 1). The close at 1100 realizes 100 (element 5), the held
  // high of 1200 adds 100 (element 7) and the later high of 1300 another 100 (element 8). An
  // after-close segment thus counts only what goes beyond the segments already shown, and nothing
  // is counted twice.
  const std::vector<Case> cases = {
      {"long closed at a profit, every box",
       Bar(4, 1000, 1100, 20070119),
       {1200, 950, 1300, 900},
       Checks(all),
       {0, 50, 50, 0, 0, 100, 0, 100, 100, 0},
       100},
      {"long closed at a profit without 建玉中の最大利益: after the close from P1",
       Bar(4, 1000, 1100, 20070119),
       {1150, 990, 1180, 1050},
       Checks({false, true, true, true, false, false}),
       {0, 0, 10, 0, 0, 100, 0, 0, 80, 0},
       100},
      {"the same when the market never rose above P1 after the close",
       Bar(4, 1000, 1100, 20070119),
       {1150, 990, 1090, 1050},
       Checks({false, true, true, true, false, false}),
       {0, 0, 10, 0, 0, 100, 0, 0, 0, 0},
       100},
      {"short closed at a loss without 建玉中の最大利益: P0 - Amin in segment 7",
       Bar(3, 1000, 1100, 20070119),
       {1150, 980, 1120, 900},
       Checks({false, true, true, true, false, false}),
       {0, 0, 50, 0, 100, 0, 0, 100, 0, 0},
       -100},
      {"short closed at a profit, every box",
       Bar(3, 1000, 900, 20070119),
       {1050, 850, 1100, 800},
       Checks(all),
       {0, 50, 50, 0, 0, 100, 0, 50, 50, 0},
       100},
      {"an open position has no after-close segments",
       Bar(2, 1000, 1050, 0),
       {1100, 950, 1200, 900},
       Checks(all),
       {0, 0, 50, 0, 0, 50, 0, 50, 0, 0},
       50},
      {"no prices seen: only the realized segment",
       Bar(4, 1000, 900, 20070119),
       {0, 0, 0, 0},
       Checks(all),
       {0, 0, 0, 0, 100, 0, 0, 0, 0, 0},
       -100},
      {"units and multiplier, and 一枚で計算",
       Bar(2, 1000, 1010, 0, 3, 10),
       {1020, 980, 0, 0},
       Checks(all),
       {0, 0, 600, 0, 0, 300, 0, 300, 0, 0},
       300},
      {"一枚で計算 ticked",
       Bar(2, 1000, 1010, 0, 3, 10),
       {1020, 980, 0, 0},
       Checks({true, true, true, true, true, false}),
       {0, 0, 200, 0, 0, 100, 0, 100, 0, 0},
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int64_t pl = 0;
    // Element 0 is 0 in each case because a bar alone has nothing to align with; GrphScale fills
    // it once all rows are known.
    EXPECT_EQ(GrphBar(c.row, c.x, c.options, pl), c.seg);
    EXPECT_EQ(pl, c.pl);
  }
}

// Rows as GrphBar would leave them, with only the segments set; GrphScale has still to fill in the
// scale and the alignment gap.
std::vector<GrphRow> Rows(const std::vector<GrphSegments>& segs) {
  std::vector<GrphRow> rows;
  for (const GrphSegments& s : segs) {
    GrphRow r;
    r.seg = s;
    rows.push_back(r);
  }
  return rows;
}

// Where loss meets profit, in pixels from the left edge: the gap and the four loss segments, times
// the row's scale. It means something only after GrphScale has run.
double ZeroPoint(const GrphRow& r) {
  std::int64_t c = 0;
  for (int k = 0; k <= 4; ++k) c += r.seg[static_cast<std::size_t>(k)];
  return static_cast<double>(c) * r.scale;
}

TEST(GrphScaleTest, AmountsAlignZeroPointsAndRatiosFillTheWidth) {
  const std::vector<GrphSegments> losses = {{0, 0, 0, 0, 3000, 0, 0, 500, 0, 0}, {0, 0, 0, 0, 1000, 0, 0, 0, 0, 0}};
  std::vector<GrphRow> amount = Rows(losses);
  // Under 金額 the rows share one scale. The largest loss is 3000, so the second row, losing 1000,
  // gets a gap of 2000, and both zero points fall at 300 pixels: 3000 times 350 / 3500.
  GrphScale(amount, Checks({true, true, true, true, false, false}, true), 350);
  EXPECT_EQ(amount[0].seg[kSegAlign], 0);
  EXPECT_EQ(amount[1].seg[kSegAlign], 2000);
  EXPECT_DOUBLE_EQ(ZeroPoint(amount[0]), ZeroPoint(amount[1]));
  EXPECT_DOUBLE_EQ(amount[0].scale, 350.0 / 3500);
  EXPECT_DOUBLE_EQ(amount[1].scale, amount[0].scale);

  // A fresh copy is taken for each setting, since GrphScale writes the gap and the scale into the
  // rows it is given.
  std::vector<GrphRow> left = Rows(losses);
  GrphScale(left, Checks({true, true, true, true, false, true}, true), 350);
  EXPECT_EQ(left[1].seg[kSegAlign], 0);

  std::vector<GrphRow> ratio = Rows(losses);
  // A row whose segments add up to 0 must get scale 0, not a division by its total.
  ratio.push_back(GrphRow{});  // nothing to draw
  GrphScale(ratio, Checks({true, true, true, true, false, false}), 350);
  // Under 比率 each row has its own scale, so totals of 3500 and 1000 both come to the full 350
  // pixels, at 0.1 and 0.35 a unit.
  EXPECT_DOUBLE_EQ(3500 * ratio[0].scale, 350);
  EXPECT_DOUBLE_EQ(1000 * ratio[1].scale, 350);
  EXPECT_EQ(ratio[2].scale, 0);
}

TEST(GrphDrawTest, ThreePositions) {
  const GrphOptions options = Checks({true, true, true, true, false, false}, true);
  // With multiplier 100 the short sets the loss side, 5000 while held plus 10000 realized, and the
  // long the profit side, 10000 three times over. The 320 pixels therefore span 45000, and the
  // zero point lies near pixel 106.
  const std::vector<std::pair<PosRow, GrphExtremes>> positions = {
      {Bar(4, 1000, 1100, 20070119, 1, 100), {1200, 950, 1300, 900}},
      {Bar(3, 1000, 1100, 20070119, 1, 100), {1150, 980, 1120, 900}},
      {Bar(2, 1000, 980, 0, 2, 100), {1030, 960, 0, 0}},
  };
  std::vector<GrphRow> rows;
  for (const auto& [row, x] : positions) {
    GrphRow r;
    // GrphBar returns the segments and hands the signed result back through its last argument,
    // which is the amount GrphDraw later writes beside the bar.
    r.seg = GrphBar(row, x, options, r.pl);
    rows.push_back(r);
  }
  // Scaling needs the whole set of rows, so it comes after the last bar is built and before
  // anything is drawn.
  GrphScale(rows, options, 320);
  Picture picture;
  picture.setBackColor(Qt::white);
  picture.setFont(ScreenFontAt(9));
  GrphDraw(rows, 320, picture);
  EXPECT_EQ(picture.height(), 3 * kGrphRowHeight);
  // The realized loss of the short and the profit of the long end at the same zero point.
  const int zero = static_cast<int>(ZeroPoint(rows[0]));
  // The pixel just left of the zero point, in the second row. A realized 10000 is about 71 pixels
  // wide here, so this probe and the one 60 pixels to the right of zero both fall inside their
  // segments.
  EXPECT_EQ(QColor(picture.pixel(zero - 1, kGrphRowHeight + 12)), GrphSegmentColor(kSegRealLoss, Qt::white));
  EXPECT_EQ(QColor(picture.pixel(zero + 60, 12)), GrphSegmentColor(kSegRealProfit, Qt::white));
  EXPECT_TRUE(ImageMatches(picture.image(), "trading/goodgrph_three"));
}

// A loss whose bar fills the width (比率) starts its amount near the right end: the amount
// moves left as far as it must to stand whole, a seven-digit one as a one-digit one.
TEST(GrphDrawTest, AnAmountAtTheRightEndStandsWhole) {
  for (const std::int64_t loss : {std::int64_t{-524000}, std::int64_t{-1234567890}, std::int64_t{-5}, std::int64_t{524000}}) {
    std::vector<GrphRow> rows(1);
    rows[0].pl = loss;
    // The segments are set by hand, apart from `pl`, to fix the geometry at 0.32 pixels a unit:
    // for a loss the zero point is the right edge and the realized part starts near pixel 307; for
    // a profit the realized part ends near pixel 317.
    if (loss < 0) {
      rows[0].seg[kSegAfterLoss] = 960;
      rows[0].seg[kSegRealLoss] = 40;
    } else {
      rows[0].seg[kSegRealProfit] = 990;
      rows[0].seg[kSegHoldProfit] = 10;
    }
    GrphScale(rows, Checks({true, true, true, true, false, false}), 320);
    Picture picture;
    picture.setBackColor(Qt::white);
    picture.setFont(ScreenFontAt(9));
    picture.resize(320, kGrphRowHeight);
    test::TextRecorder rec(picture);
    GrphDraw(rows, 320, picture);
    const std::vector<test::ShownText> texts = rec.Texts(QRect(0, 0, 320, kGrphRowHeight));
    ASSERT_EQ(texts.size(), 1u) << loss;
    // Past the template's groups the amount keeps its digits and sign, ungrouped.
    const std::string want = loss == -524000 ? "-524,000" : loss == -5 ? "-5" : loss == 524000 ? "524,000" : "-1234567890";
    EXPECT_EQ(texts[0].text, want);
    EXPECT_GE(texts[0].rect.left(), 0) << loss;
    // QRect::right() is the last pixel inside the rectangle, so 319 is the limit for a width of
    // 320.
    EXPECT_LE(texts[0].rect.right(), 319) << loss;
  }
}

class ProcGOODGRPHTest : public AnalysisFixture {
 protected:
  void SetUp() override {
    AnalysisFixture::SetUp();
    // A price of 0 stands for none: the zeros of 12 January must not pass for a low, or the loss
    // while held would be 1000 a unit and not 50. The days after the 19th feed only the
    // after-close segments.
    Prices("PP11\\200704.DBF", 20061201,
           {{20070110, {1000, 1200, 990, 1100, 0, 0}},
            {20070112, {0, 0, 0, 950, 0, 0}},
            {20070119, {1100, 0, 0, 0, 0, 0}},
            {20070123, {1150, 0, 0, 0, 0, 0}},
            {20070124, {0, 0, 0, 0, 0, 1080}}});
    opened.clear();
    // Stands in for the table window and keeps the list it would have been opened with. The lambda
    // holds `this`, so the opener must not be called once the fixture is gone.
    PosOpeners().GoodListShow = [this](const PosList& l) { opened.push_back(l); };
  }
  void TearDown() override { PosOpeners() = {}; }

  std::vector<PosList> opened;
};

TEST_F(ProcGOODGRPHTest, BarsAndGridRowsFromThePriceFiles) {
  PosRow row = Position("PP11", 20070400, 4, 1100, 20070119);
  row.units = 2;
  ProcGOODGRPH m(List({row, Position("GR02", 20070600, 2, 1000)}));
  // Set before DataRead, which scales the rows as well as reading them: the gap of 1000 expected
  // in the second row comes from this option.
  m.options.amount = true;
  m.DataRead(300);
  ASSERT_EQ(m.rows.size(), 2u);
  EXPECT_EQ(m.rows[0].texts, (std::array<std::string, 4>{"[PP11]東京金"_sj, "0704", "     2", "       2,000"}));
  // Multiplier 10, two units: 100 realized, 100 more while held, 50 lost at 950 while
  // held, 1150 - 1200 after the close is no further gain, 950 - 1080 no further loss.
  EXPECT_EQ(m.rows[0].seg, (GrphSegments{0, 0, 1000, 0, 0, 2000, 0, 2000, 0, 0}));
  // GR02 has no prices here: only its realized 0 and its zero point aligned.
  EXPECT_EQ(m.rows[1].seg, (GrphSegments{1000, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ProcGOODGRPHTest, PeriodOpensTheTableOnTheCurrentRow) {
  // With no rows there is no current position, so the key must open nothing.
  ProcGOODGRPH empty(List({}));
  empty.GoodGrphKey('.');
  EXPECT_TRUE(opened.empty());

  ProcGOODGRPH m(List({Position("PP11", 20070400, 4, 1100, 20070119), Position("GR02", 20070600, 2, 1000)}));
  // `current` counts from 1, so 2 is the GR02 row, found at index 1 of `rows`. DataRead is not
  // needed first: the key hands on the list, not the bars.
  m.current = 2;
  m.GoodGrphKey(',');
  EXPECT_TRUE(opened.empty());
  m.GoodGrphKey('.');
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].current, 2);
  EXPECT_EQ(opened[0].count(), 2);
  EXPECT_EQ(opened[0].rows[1].code, "GR02");
}

TEST_F(ProcGOODGRPHTest, AnOpenPositionWindowHandsItsRowsInListOrder) {
  GoodTable table;
  table.folder = List({}).folder;
  for (const char* code : {"PP11", "GR02", "TA11"}) {
    GoodEntry e;
    e.pos.account = 1;
    e.pos.trade.code = code;
    e.pos.trade.kind = 2;
    e.pos.trade.month = 20070400;
    e.price = 1234;
    table.entries.push_back(e);
  }
  // The order holds indexes from 0 into the entries, so {2, 0, 1} puts TA11 first, while the
  // current row, 3, counts from 1.
  const PosList list = PosListOfGood(table, {1, 7}, 20070119, {2, 0, 1}, 3);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.rows[0].code, "TA11");
  EXPECT_EQ(list.rows[1].code, "PP11");
  EXPECT_EQ(list.rows[2].code, "GR02");
  EXPECT_EQ(list.current, 3);
  EXPECT_EQ(list.rows[1].price, 1234);
  // The entries set no multiplier; 10 is the one in the schedule row the fixture saved for PP11.
  EXPECT_EQ(list.rows[1].multiplier, 10);
  // The row keeps account 1, and the record number 7 is looked up through the accounts handed in.
  EXPECT_EQ(list.accountRecord(list.rows[0]), 7);
}

}  // namespace
