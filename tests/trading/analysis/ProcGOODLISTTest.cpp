// The single-position analysis table: the five columns of a position bought (or sold)
// at 1000 and closed at 1100 with a high of 1200 and a low of 950 while held, the
// additional margin of a column, the headings, stepping with wrap, and an option read
// from its strike folder.
#include "analysis/ProcGOODLIST.h"

#include "AnalysisFixture.h"
#include "Cp932.h"
#include "RecordDamage.h"
#include "RecordLayout.h"
#include "screen/KeyCodes.h"

#include <filesystem>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

class ProcGOODLISTTest : public AnalysisFixture {
 protected:
  void SetUp() override {
    AnalysisFixture::SetUp();
    // Held from Tuesday 9 to Friday 19 January; after the close up to 1150 and down to
    // 1080.
    Prices("PP11\\200704.DBF", 20061201,
           {{20070109, {1000, 0, 0, 0, 0, 0}},
            {20070110, {1000, 1200, 990, 1100, 0, 0}},
            {20070112, {0, 0, 0, 950, 0, 0}},
            {20070119, {1100, 0, 0, 0, 0, 0}},
            {20070123, {1150, 0, 0, 0, 0, 0}},
            {20070124, {0, 0, 0, 0, 0, 1080}}});
    // A low of 940 while held.
    Prices("GR02\\200706.DBF", 20061201, {{20070109, {1000, 0, 0, 0, 0, 0}}, {20070116, {960, 940, 0, 0, 0, 0}}});
    Prices("TA11\\1500\\200703.DBF", 20061201,
           {{20070110, {40, 60, 0, 0, 0, 0}}, {20070112, {30, 0, 0, 0, 0, 0}}, {20070119, {45, 0, 0, 0, 0, 0}}});
  }

  // Date and price of each column, "" where blank.
  static std::vector<std::pair<std::string, std::string>> Columns(const ProcGOODLIST& m) {
    std::vector<std::pair<std::string, std::string>> v;
    for (int c = 0; c < 5; ++c) v.emplace_back(Trim(m.Cell(kRowDate, c)), Trim(m.Cell(kRowPrice, c)));
    return v;
  }
};

TEST_F(ProcGOODLISTTest, WorstAndBestWhileHeldAndAfterTheClose) {
  struct Case {
    const char* what;
    int kind;
    std::vector<std::pair<std::string, std::string>> columns;
  };
  const std::vector<Case> cases = {
      {"long",
       4,
       {{"20070112", "950"}, {"20070110", "1200"}, {"20070119", "1100"}, {"20070124", "1080"}, {"20070123", "1150"}}},
      {"short",
       3,
       {{"20070110", "1200"}, {"20070112", "950"}, {"20070119", "1100"}, {"20070123", "1150"}, {"20070124", "1080"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PosRow row = Position("PP11", 20070400, c.kind, 1100, 20070119);
    row.net = -40;
    ProcGOODLIST m(List({row}));
    m.GoodListGot();
    EXPECT_EQ(Columns(m), c.columns);
    EXPECT_EQ(m.Caption(), "建玉分析(東京金)"_sj);
    // Column 0 of the long: (950 - 1000) x 10, a commission of 500 a side with 5 % tax.
    if (c.kind == 4) {
      EXPECT_EQ(Trim(m.Cell(kRowDiff, 0)), "-50");
      EXPECT_EQ(Trim(m.Cell(kRowDiffPL, 0)), "-500");
      EXPECT_EQ(Trim(m.Cell(kRowCommission, 0)), "1,000");
      EXPECT_EQ(Trim(m.Cell(kRowConsTax, 0)), "50");
      EXPECT_EQ(Trim(m.Cell(kRowNet, 0)), "-1,550");
      // The actual column ends on the stored net, the hypothetical ones on their own.
      EXPECT_EQ(Trim(m.Cell(kRowNet, 2)), "-40");
      EXPECT_EQ(Trim(m.Cell(kRowNet, 1)), "950");
    }
  }
}

// A record held that no writer could have stored (every field with every damage its
// parse refuses; the held high of 1200 as 3e38, +Inf or NaN among them): the table shows no
// extreme of the position, says once that the price file could not be read, and the
// actual column stays.
TEST_F(ProcGOODLISTTest, ADamagedRecordGivesNoExtremesAndIsToldOnce) {
  const std::string name = Env().HostDir + "PP11\\200704.DBF";
  const std::string whole = fx->read(name);
  const auto at = static_cast<std::size_t>(PriceRecordNumber(20070110, 20061201) - 1) * pricerec::Length;
  for (const RecordField& f : PriceRecKind().fields) {
    for (const RecordDamage& d : FieldDamages(f)) {
      SCOPED_TRACE(testing::Message() << f.name << " " << d.name);
      std::string bytes = whole;
      bytes.replace(at, pricerec::Length, WithField(whole.substr(at, pricerec::Length), f, d.bytes));
      fx->write(name, bytes);
      ScriptedMessages boxes({AnsOk, AnsOk});
      ProcGOODLIST m(List({Position("PP11", 20070400, 4, 1100, 20070119)}));
      m.GoodListGot();
      EXPECT_EQ(boxes.shown.size(), 1u);
      const auto columns = Columns(m);
      for (int c : {0, 1, 3, 4}) EXPECT_EQ(columns[static_cast<std::size_t>(c)].second, "") << c;
      EXPECT_EQ(columns[2], (std::pair<std::string, std::string>{"20070119", "1100"}));
      EXPECT_EQ(fx->read(name), bytes);
    }
  }
}

// A price or difference wider than the product's display template shows the overflow
// form: never its last digits ("000" for 1000), never without its sign ("50" for -50).
TEST_F(ProcGOODLISTTest, APriceWiderThanItsTemplateShowsTheOverflowForm) {
  struct Case {
    const char* display;
    const char* position;  // the open price 1000
    const char* diff;      // column 0: 950 - 1000
  };
  const Case cases[] = {{"   ####0", "    1000", "     -50"}, {"##0", "***", "-50"}, {"#0", "**", "**"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    PosRow row = Position("PP11", 20070400, 4, 1100, 20070119);
    row.display = c.display;
    ProcGOODLIST m(List({row}));
    m.GoodListGot();
    EXPECT_EQ(m.Cell(kRowPosition, 2), c.position);
    EXPECT_EQ(m.Cell(kRowDiff, 0), c.diff);
  }
}

TEST_F(ProcGOODLISTTest, HalfMarginRule) {
  struct Case {
    std::int64_t margin, diff, call;
  };
  for (const Case& c : std::vector<Case>{{100000, -60000, 50000},
                                         {100000, -49999, 0},
                                         {100000, -100001, 100000},
                                         {100000, 5000, 0},
                                         {0, -60000, 0}}) {
    SCOPED_TRACE(c.diff);
    EXPECT_EQ(HalfMarginCall(c.margin, c.diff), c.call);
  }
}

TEST_F(ProcGOODLISTTest, AdditionalAndRequiredMargin) {
  // Open, valued at 1000 on the 19th; the low of 940 loses 60000 on a margin of 100000.
  PosRow row = Position("GR02", 20070600, 2, 1000);
  row.selector = 0x8001;
  ProcGOODLIST m(List({row}));
  m.GoodListGot();
  EXPECT_EQ(Trim(m.Cell(kRowPrice, 0)), "940");
  EXPECT_EQ(Trim(m.Cell(kRowDiffPL, 0)), "-60,000");
  EXPECT_EQ(Trim(m.Cell(kRowMargin, 0)), "100,000");
  EXPECT_EQ(Trim(m.Cell(kRowCall, 0)), "50,000");
  EXPECT_EQ(Trim(m.Cell(kRowRequired, 0)), "150,000");
  // The actual column keeps the position's selector: both increased margins count.
  EXPECT_EQ(Trim(m.Cell(kRowCall, 2)), "0");
  EXPECT_EQ(Trim(m.Cell(kRowTemporary, 2)), "7,000");
  EXPECT_EQ(Trim(m.Cell(kRowScheduled, 2)), "3,000");
  EXPECT_EQ(Trim(m.Cell(kRowRequired, 2)), "110,000");
}

TEST_F(ProcGOODLISTTest, StepsWrapAndHeadingsFollowThePosition) {
  const PosRow open = Position("GR02", 20070600, 2, 1000);
  const PosRow closed = Position("PP11", 20070400, 4, 1100, 20070119);
  const PosRow other = Position("PP11", 20070400, 3, 1100, 20070119);
  ProcGOODLIST m(List({open, closed, other}));
  m.GoodListGot();
  const std::array<std::string, 2> openHeads = m.heading;
  EXPECT_EQ(Trim(m.heading[1]).find("現在値"_sj) != std::string::npos, true);
  const auto first = Columns(m);

  struct Step {
    int key;
    int current;
  };
  const KeyCodeRec& k = KeyCodes;
  for (const Step& s : std::vector<Step>{{'-', 3}, {'/', 1}, {k.End, 2}, {':', 1}, {k.Home, 3}, {'/', 1}}) {
    m.GoodListKey(s.key);
    EXPECT_EQ(m.current, s.current);
  }
  // A revisit shows the same columns as the first visit.
  EXPECT_EQ(Columns(m), first);
  m.GoodListKey('/');
  EXPECT_NE(m.heading, openHeads);
  EXPECT_NE(m.heading[1].find("落玉後"_sj), std::string::npos);
  // Other keys do nothing.
  m.GoodListKey('x');
  EXPECT_EQ(m.current, 2);

  ProcGOODLIST empty(List({}));
  empty.GoodListKey('/');
  EXPECT_EQ(empty.current, 0);
  EXPECT_EQ(empty.Cell(kRowPrice, 2), "");
}

TEST_F(ProcGOODLISTTest, AnOptionIsReadFromItsStrikeFolder) {
  PosRow row = Position("TA11", 20070300, 4, 45, 20070119);
  row.option = 2;
  row.strike = 1500;
  row.openPrice = 40;
  ProcGOODLIST m(List({row}));
  m.GoodListGot();
  EXPECT_EQ(Trim(m.Cell(kRowPrice, 0)), "30");
  EXPECT_EQ(Trim(m.Cell(kRowPrice, 1)), "60");
  EXPECT_EQ(Trim(m.Cell(kRowPrice, 2)), "45");
  EXPECT_FALSE(std::filesystem::exists(fx->path(Env().HostDir + "TA11\\200703.DBF")));

  // Without its month's file only the actual column is filled.
  row.month = 20070600;
  ProcGOODLIST missing(List({row}));
  missing.GoodListGot();
  EXPECT_EQ(Trim(missing.Cell(kRowPrice, 0)), "");
  EXPECT_EQ(Trim(missing.Cell(kRowPrice, 2)), "45");
}

}  // namespace
