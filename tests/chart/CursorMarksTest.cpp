// The cursor and reference marks and the comparison table: the reference set and cleared
// with Enter, which bar is the base, the commodity amounts and the sell side, the candle
// type row, the table's moves, and where the marks stand with Space on and off.
#include "BarFixtures.h"
#include "Cp932.h"
#include "PassFixture.h"
#include "program/FrameState.h"
#include "window/CursorMarks.h"
#include "window/CursorMarksView.h"

#include "text/ByteStrings.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <memory>

using namespace zano;
using namespace zano::literals;

namespace {

TEST(CursorMarksLabel, MonthDayWeekday) {
  const std::pair<int, std::string> cases[] = {
      {20250627, "6.27(金)"_sj}, {20250106, "1.6(月)"_sj}, {20241231, "12.31(火)"_sj}, {0, ""}};
  for (const auto& [date, text] : cases) EXPECT_EQ(CursorDateLabel(date), text) << date;
}

// Monday 6th, Tuesday 7th and Thursday 9th January (the Wednesday missing), then empty
// slots; one price unit a pixel, the price panel's base at 0.
class CursorMarksTest : public test::PassFixture {
 protected:
  void SetUp() override {
    PassFixture::SetUp();
    s.bars = test::MakeBars(200, {{20250106, 100, 110, 90, 105}, {20250107, 104, 120, 100, 118}, {20250109, 117, 125, 112, 113}});
    s.firstShown = s.bars.BarFirst;
    s.lastShown = s.bars.BarLast + 5;
    s.scale = {2, 200, 0, 200};
    s.frame.scaleY = 1;
    s.frame.originX = 10;
    s.cursor = Bar(0);
    s.profitColumn = true;
    s.hasCost = true;
    s.cost.multiplier = 1000;
    t.signMarks.Reset(s.bars.GrphBars);
    t.candleTypes.assign(static_cast<std::size_t>(s.bars.GrphBars) + 1, 0);
  }
  int Bar(int k) const { return s.bars.BarFirst + k; }
  // Enter on bar `ref`, the cursor to bar `cursor`, and the rows.
  ComparisonTable Compare(int ref, int cursor) {
    s.referenceDate = 0;
    s.cursor = Bar(ref);
    ReferenceKey(s, m);
    Remark(s, m);
    s.cursor = Bar(cursor);
    return ComparisonRows(s, t, m);
  }

  CursorMarksState m;
};

TEST_F(CursorMarksTest, EnterTwiceSetsAndClears) {
  s.cursor = Bar(1);
  EXPECT_TRUE(ReferenceKey(s, m));
  EXPECT_EQ(s.referenceDate, 20250107);
  EXPECT_TRUE(m.remark);
  Remark(s, m);
  EXPECT_EQ(m.referenceBar, Bar(1));
  EXPECT_FALSE(ReferenceKey(s, m));
  EXPECT_EQ(s.referenceDate, 0);
  EXPECT_EQ(m.referenceBar, -1);
  // On another bar Enter moves the reference instead.
  ReferenceKey(s, m);
  s.cursor = Bar(2);
  EXPECT_TRUE(ReferenceKey(s, m));
  EXPECT_EQ(s.referenceDate, 20250109);
}

TEST_F(CursorMarksTest, ReferenceBarIsFirstAtOrAfterTheDate) {
  const std::pair<int, int> cases[] = {
      {20250101, 0}, {20250106, 0}, {20250108, 2}, {20250109, 2},
      {20250110, -1},  // after the last data bar
  };
  for (const auto& [date, k] : cases) EXPECT_EQ(ReferenceBarOf(s, date), k < 0 ? -1 : Bar(k)) << date;
}

// Whichever of the two is the reference, the earlier bar is the base.
TEST_F(CursorMarksTest, EarlierBarIsTheBase) {
  const std::array<std::string, 7> rows{
      "                 始値     高値     安値     終値(買玉の損益)"_sj,
      "                  104      120      100      118  1,000倍"_sj,
      "始値     100       +4      +20        0      +18 18,000円"_sj,
      "高値     110       -6      +10      -10       +8  8,000円"_sj,
      "安値      90      +14      +30      +10      +28 28,000円"_sj,
      "終値     105       -1      +15       -5      +13 13,000円"_sj,
      "",
  };
  for (const auto& [ref, cursor] : {std::pair{1, 0}, std::pair{0, 1}}) {
    SCOPED_TRACE(ref);
    const ComparisonTable c = Compare(ref, cursor);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(c.rows[i], rows[i]) << i;
    EXPECT_EQ(c.colours[0], s.palette.Fore);
    EXPECT_EQ(c.colours[1], s.palette.Fore);
    for (std::size_t i = 2; i <= 5; ++i) EXPECT_EQ(c.colours[i], s.palette.Palette16[4]);
  }
}

TEST_F(CursorMarksTest, SellMarkOnTheBaseBarTurnsTheAmounts) {
  t.signMarks.Set(Bar(1), 0, 0, 1);  // on the later bar: no effect
  EXPECT_EQ(Compare(0, 1).rows[0], "                 始値     高値     安値     終値(買玉の損益)"_sj);
  t.signMarks.Set(Bar(0), 0, 0, 1);
  const ComparisonTable c = Compare(0, 1);
  EXPECT_EQ(c.rows[0], "                 始値     高値     安値     終値(売玉の損益)"_sj);
  EXPECT_EQ(c.rows[2], "始値     100       +4      +20        0      +18 -18,000円"_sj);
  EXPECT_EQ(c.rows[5], "終値     105       -1      +15       -5      +13 -13,000円"_sj);
}

// Amounts at their limits read as the amounts they are: never a loss shown as a profit or
// a smaller figure.
TEST_F(CursorMarksTest, AmountsAreNeverCutIntoOtherNumbers) {
  // The later close 105 + d against the base close 105, 1,000 a price unit: the 終値 row.
  struct Case {
    float d;
    int multiplier;
    const char* amount;
  } cases[] = {{-6573, 1000, " -6573000"},  {-12345, 1000, "-12345000"},     {999999, 1000, "999999000"},
               {-999999, 1000, "*********"}, {-999999, 30000, "*********"}, {-657, 1000, " -657,000"}};
  for (const Case& k : cases) {
    s.bars.BarClose[static_cast<std::size_t>(Bar(1))] = 105 + k.d;
    s.cost.multiplier = k.multiplier;
    const ComparisonTable c = Compare(0, 1);
    EXPECT_EQ(ByteRight(c.rows[5], 11), k.amount + "円"_sj) << k.d;
    EXPECT_EQ(ByteLen(c.rows[5]), ByteLen(Compare(0, 1).rows[2]));
  }
  s.cost.multiplier = 30000;
  EXPECT_EQ(ByteRight(Compare(0, 1).rows[1], 11), "   30,000倍"_sj);
}

TEST_F(CursorMarksTest, OtherProductsShowNoAmounts) {
  s.profitColumn = false;
  const ComparisonTable c = Compare(0, 1);
  EXPECT_EQ(c.rows[0], "                 始値     高値     安値     終値"_sj);
  EXPECT_EQ(c.rows[1], "                  104      120      100      118"_sj);
  EXPECT_EQ(c.rows[2], "始値     100       +4      +20        0      +18"_sj);
}

TEST_F(CursorMarksTest, CandleTypeRow) {
  ZanoFrame().IndexTableText[3][1] = "大陽線"_sj;
  ZanoFrame().IndexTableNote[3][1] = "強い"_sj;
  struct Case {
    bool shown;
    int type;
    std::string row;
  };
  const Case cases[] = {
      {true, 3 + 16, "大陽線：強い"_sj},
      {false, 3 + 16, ""},  // candles not shown
      {true, 0, ""},        // no type
      {true, 11 + 16, ""},  // row past the table
      {true, 3 + 48, ""},   // no such colour class
  };
  for (const Case& c : cases) {
    s.words[4] = c.shown ? 0x80 : 0;
    t.candleTypes[static_cast<std::size_t>(Bar(1))] = static_cast<std::int16_t>(c.type);
    EXPECT_EQ(Compare(0, 1).rows[6], c.row) << c.shown << " " << c.type;
  }
}

TEST_F(CursorMarksTest, TableKeysMoveAndPlace) {
  constexpr int kHeight = 280;  // 21 rows of 13 pixels: rows 1 .. 12
  m.rowHeight = 13;
  EXPECT_EQ(TableKey(s, m, true, false, kHeight), TableChange::None);  // no reference
  Compare(0, 0);
  struct Step {
    bool down, shift;
    TableChange change;
    int row;
    TableSide side;
  };
  const Step steps[] = {
      {true, true, TableChange::Row, 2, TableSide::PanelRight},
      {true, false, TableChange::Row, 12, TableSide::PanelRight},
      {true, true, TableChange::Side, 12, TableSide::LeftEdge},
      {true, false, TableChange::Side, 12, TableSide::Hidden},
      {true, false, TableChange::Side, 12, TableSide::PanelRight},
      {false, true, TableChange::Row, 11, TableSide::PanelRight},
      {false, false, TableChange::Row, 1, TableSide::PanelRight},
      {false, false, TableChange::Side, 1, TableSide::LeftEdge},
  };
  for (const Step& st : steps) {
    EXPECT_EQ(TableKey(s, m, st.down, st.shift, kHeight), st.change);
    EXPECT_EQ(m.firstRow, st.row);
    EXPECT_EQ(m.side, st.side);
  }
}

TEST_F(CursorMarksTest, PlacementLimitsTheFirstRow) {
  m.table = Compare(0, 1);
  m.rowHeight = 13;  // rows of a 13-pixel label: the lowest first row of 280 pixels is 12
  struct Case {
    int firstRow, height;
    TableSide side;
    int row, left;
    bool shown;
  };
  const Case cases[] = {
      {30, 280, TableSide::PanelRight, 12, 700 - 360, true},
      {5, 280, TableSide::LeftEdge, 5, 0, true},
      {5, 50, TableSide::Hidden, 1, 700 - 360, false},  // a panel too low still has row 1
  };
  for (const Case& c : cases) {
    m.firstRow = c.firstRow;
    m.side = c.side;
    const TablePlace p = PlaceTable(m, 700, c.height, 360);
    EXPECT_EQ(m.firstRow, c.row);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top[0], 13 * c.row);
    EXPECT_EQ(p.top[6], 13 * (c.row + 6));
    EXPECT_EQ(p.shown, c.shown);
  }
}

TEST_F(CursorMarksTest, SpaceNeedsData) {
  EXPECT_TRUE(MarksKey(s, m));
  EXPECT_FALSE(m.marksOn);
  EXPECT_TRUE(MarksKey(s, m));
  EXPECT_TRUE(m.marksOn);
  s.bars = test::MakeBars(200, {});
  EXPECT_FALSE(MarksKey(s, m));
  EXPECT_TRUE(m.marksOn);
}

// The widgets on a chart area: the price panel at (0, 20) 749 x 280, the indicator panel
// below it, the trading panel under that. Bar k lies at x = 10 + 4 (k + 1), price p at
// y = 20 + 273 - p.
class CursorMarksViewTest : public CursorMarksTest {
 protected:
  void SetUp() override {
    CursorMarksTest::SetUp();
    area.resize(760, 480);
    view = std::make_unique<CursorMarksView>(&area);
  }
  void Update(bool ctrl = false) { view->Update(s, t, price, index, trade, ctrl); }
  QWidget* W(const char* name) { return area.findChild<QWidget*>(QString::fromLatin1(name)); }
  MarkLine* L(const char* name) { return area.findChild<MarkLine*>(QString::fromLatin1(name)); }
  QString Text(const char* name) { return area.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
  bool Shown(const char* name) { return !W(name)->isHidden(); }

  QWidget area;
  std::unique_ptr<CursorMarksView> view;
  const QRect price{0, 20, 749, 280}, index{0, 310, 749, 70}, trade{0, 390, 749, 70};
};

TEST_F(CursorMarksViewTest, CursorMarksFollowTheBar) {
  s.cursor = Bar(1);
  Update();
  EXPECT_EQ(L("Line0_0")->geometry(), QRect(18, 20 + 153 - 128, 1, 124));  // above the high 120
  EXPECT_EQ(L("Line0_2")->geometry(), QRect(18, 20 + 173 + 4, 1, 124));    // below the low 100
  EXPECT_EQ(L("Line1_0")->geometry(), QRect(18, 310, 1, 70));
  EXPECT_EQ(L("Line2_0")->geometry(), QRect(18, 390, 1, 70));
  EXPECT_TRUE(L("Line1_0")->dotted());
  EXPECT_EQ(W("Label1_0")->pos(), QPoint(22, 20 + 155));  // at the close 118
  EXPECT_EQ(Text("Label1_0"), QStringLiteral("1.7(火)"));
  for (const char* name : {"Line0_1", "Line0_3", "Line1_1", "Line2_1", "Label1_3", "Label2_0"})
    EXPECT_FALSE(Shown(name)) << name;
  // An empty slot: no mark below, the mark above keeps its height.
  s.cursor = Bar(4);
  Update();
  EXPECT_EQ(L("Line0_0")->geometry(), QRect(30, 20 + 153 - 128, 1, 124));
  EXPECT_FALSE(Shown("Line0_2"));
}

// Near the right edge the date labels go to the left of their bar, whole.
TEST_F(CursorMarksViewTest, DateLabelsNearTheRightEdgeAreWhole) {
  s.frame.originX = 730;  // bar 0 at x = 734, bar 1 at 738
  ReferenceKey(s, view->state());
  s.cursor = Bar(1);
  Update();
  for (const char* name : {"Label1_0", "Label1_3"}) {
    ASSERT_TRUE(Shown(name)) << name;
    EXPECT_LE(W(name)->geometry().right(), area.width() - 1) << name;
    EXPECT_GT(W(name)->width(), 20) << name;
  }
  EXPECT_LT(W("Label1_0")->geometry().right(), 738);
  EXPECT_LT(W("Label1_3")->geometry().right(), 734);
}

TEST_F(CursorMarksViewTest, EnterShowsAndClearsTheReference) {
  ReferenceKey(s, view->state());
  Update();
  EXPECT_EQ(L("Line0_1")->geometry(), QRect(14, 20 + 163 - 128, 1, 124));
  EXPECT_EQ(L("Line1_1")->geometry(), QRect(14, 310, 1, 70));
  EXPECT_EQ(Text("Label1_3"), QStringLiteral("1.6(月)"));
  // The rows a row's label high apart, the widest ending at the panel's right edge.
  const int h = view->TableRowHeight();
  int right = 0;
  for (int i = 0; i < 6; ++i) {
    const QRect row = W(("Label2_" + std::to_string(i)).c_str())->geometry();
    EXPECT_EQ(row.top(), 20 + h * (i + 1)) << i;
    EXPECT_LE(row.height(), h) << i;
    right = std::max(right, row.right());
  }
  EXPECT_EQ(right, 748);
  for (const char* name : {"Line0_1", "Line0_3", "Line1_1", "Line2_1", "Label1_3", "Label2_0", "Label2_6"})
    EXPECT_TRUE(Shown(name)) << name;
  ReferenceKey(s, view->state());
  Update();
  for (const char* name : {"Line0_1", "Line0_3", "Line1_1", "Line2_1", "Label1_3", "Label2_0", "Label2_6"})
    EXPECT_FALSE(Shown(name)) << name;
}

TEST_F(CursorMarksViewTest, CtrlKeepsTheRows) {
  ReferenceKey(s, view->state());
  Update();
  const QString before = Text("Label2_1");
  s.cursor = Bar(2);
  Update(true);
  EXPECT_EQ(Text("Label2_1"), before);
  Update(false);
  EXPECT_NE(Text("Label2_1"), before);
}

TEST_F(CursorMarksViewTest, SpaceOffLeavesOneRowTicks) {
  s.cursor = Bar(1);
  ReferenceKey(s, view->state());
  s.cursor = Bar(2);
  MarksKey(s, view->state());
  Update();
  const int x = 22, xr = 18;
  EXPECT_EQ(L("Line0_0")->geometry(), QRect(x, 20, 1, 14));
  EXPECT_EQ(L("Line0_1")->geometry(), QRect(xr, 20, 1, 14));
  EXPECT_EQ(L("Line1_0")->geometry(), QRect(x, 310, 1, 14));
  EXPECT_EQ(L("Line1_1")->geometry(), QRect(xr, 310, 1, 14));
  EXPECT_EQ(L("Line2_0")->geometry(), QRect(x, 390, 1, 14));
  EXPECT_EQ(L("Line2_1")->geometry(), QRect(xr, 390, 1, 14));
  EXPECT_EQ(L("Line0_2")->geometry(), QRect(x, 286, 1, 14));
  EXPECT_EQ(L("Line0_3")->geometry(), QRect(xr, 286, 1, 14));
  EXPECT_FALSE(L("Line0_0")->dotted());
  for (const char* name : {"Line0_0", "Line0_1", "Line1_0", "Line1_1", "Line2_0", "Line2_1"})
    EXPECT_TRUE(Shown(name)) << name;
  for (const char* name : {"Line0_2", "Line0_3", "Label1_0", "Label1_3"}) EXPECT_FALSE(Shown(name)) << name;
  // On again: the lines reach down the panels and the dates come back.
  MarksKey(s, view->state());
  Update();
  EXPECT_EQ(L("Line1_0")->geometry(), QRect(x, 310, 1, 70));
  EXPECT_TRUE(L("Line1_0")->dotted());
  for (const char* name : {"Line0_2", "Line0_3", "Label1_0", "Label1_3"}) EXPECT_TRUE(Shown(name)) << name;
}

TEST_F(CursorMarksViewTest, TableFollowsTheKeys) {
  ReferenceKey(s, view->state());
  Update();
  const int h = view->TableRowHeight(), lowest = TableLowestRow(price.height(), h);
  const int left = W("Label2_0")->x();
  TableKey(s, view->state(), true, false, price.height());  // to the lowest row
  Update();
  EXPECT_EQ(W("Label2_0")->pos(), QPoint(left, 20 + h * lowest));
  TableKey(s, view->state(), true, false, price.height());
  Update();
  EXPECT_EQ(W("Label2_0")->pos(), QPoint(0, 20 + h * lowest));
  TableKey(s, view->state(), true, false, price.height());
  Update();
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(Shown(("Label2_" + std::to_string(i)).c_str())) << i;
  // Without the indicator panel its lines go.
  view->Update(s, t, price, QRect(), trade, false);
  EXPECT_FALSE(Shown("Line1_0"));
  EXPECT_FALSE(Shown("Line1_1"));
}

// A date label the comparison table would stand over moves the least way clear of the
// table's rows, inside the panel; one the table leaves alone stays beside its bar.
TEST_F(CursorMarksViewTest, DateLabelsKeepClearOfTheTable) {
  ReferenceKey(s, view->state());
  Update();
  const std::vector<QRect> rows = view->TableRows();
  ASSERT_EQ(rows.size(), 6u);
  QRect table;
  for (const QRect& r : rows) table |= r;
  auto* label = area.findChild<QLabel*>(QStringLiteral("Label1_0"));
  for (const int y : {table.top() - 3, table.top() + 20, table.bottom() - 4, table.bottom() + 30}) {
    const QPoint home(table.left() + 10, y);
    label->move(home);
    SeparateLabels({{label, home}}, price, &area, rows);
    const QRect at = label->geometry();
    SCOPED_TRACE(y);
    EXPECT_FALSE(at.intersects(table));
    EXPECT_TRUE(price.contains(at));
    if (!QRect(home, at.size()).intersects(table)) EXPECT_EQ(at.topLeft(), home);
  }
}

// The cursor bar's close at the panel's foot puts its date label's top there: the label
// moves up inside the panel, off the legend row of the panel below; one at the top moves
// down into it.
TEST_F(CursorMarksViewTest, ADateLabelAtThePanelsEdgeMovesInsideIt) {
  Update();
  auto* label = area.findChild<QLabel*>(QStringLiteral("Label1_0"));
  ASSERT_NE(label, nullptr);
  for (const int y : {price.bottom() - 3, price.bottom() + 1, price.top() - 5}) {
    const QPoint home(price.left() + 40, y);
    label->move(home);
    SeparateLabels({{label, home}}, price, &area);
    SCOPED_TRACE(y);
    EXPECT_TRUE(price.contains(label->geometry())) << label->geometry().y() << " " << label->height();
    EXPECT_EQ(label->x(), home.x());
  }
}

// A panel too short to hold the dates of bars close together (three lower panels at a
// small size) keeps the first label beside its bar and leaves out one that has no place
// clear of it: over it, it would read as neither. With room for both, both stand apart.
TEST_F(CursorMarksViewTest, ADateLabelWithNoPlaceClearOfTheOthersIsLeftOut) {
  ReferenceKey(s, view->state());
  Update();
  auto* cursor = area.findChild<QLabel*>(QStringLiteral("Label1_0"));
  auto* reference = area.findChild<QLabel*>(QStringLiteral("Label1_3"));
  ASSERT_TRUE(cursor && reference);
  const int high = cursor->height();
  for (const int rooms : {1, 2}) {
    const QRect room(price.left(), price.top(), price.width(), high * rooms + high / 2);
    const QPoint home(room.left() + 40, room.top() + 2);
    for (QLabel* l : {cursor, reference}) l->move(home), l->show();
    SeparateLabels({{cursor, home}, {reference, home}}, room, &area);
    SCOPED_TRACE(rooms);
    EXPECT_FALSE(cursor->isHidden());
    EXPECT_EQ(cursor->pos(), home);
    EXPECT_EQ(reference->isHidden(), rooms == 1);
    if (!reference->isHidden()) {
      EXPECT_FALSE(reference->geometry().intersects(cursor->geometry()));
      EXPECT_TRUE(room.contains(reference->geometry()));
    }
  }
}

}  // namespace
