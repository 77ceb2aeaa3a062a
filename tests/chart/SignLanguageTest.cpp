// The condition language of the signal test: operand codes and selectors, the faults a
// list is refused for, the evaluation of rules with their levels and links, and the
// editor's building and splitting of a line.
#include "BarFixtures.h"
#include "Cp932.h"
#include "signal/SignLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zano;
using namespace zano::literals;

namespace {

// Ten bars with flat and turning closes, and indicators 1, 2 and 11 whose line l at the
// i-th bar from the first holds indicator × 1000 + l × 100 + i, also on the bars just
// outside the data, which must read 0 all the same.
class SignLanguageTest : public ::testing::Test {
 protected:
  // The closes repeat or turn from bar to bar, so the equality rules have both hits and misses.
  // Open is close - 1, high close + 2 and low close - 2, which lets a test tell the four prices
  // apart by value.
  void SetUp() override {
    const float closes[] = {100, 100, 101, 101, 99, 99, 98, 100, 100, 102};
    std::vector<test::BarRow> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({20250106 + i, closes[i] - 1, closes[i] + 2, closes[i] - 2, closes[i]});
    bars = test::MakeBars(80, rows);
    first = bars.BarFirst;
    values.Reset(bars.GrphBars);
    for (int bar = first - 2; bar <= bars.BarLast + 2; ++bar) {
      for (int ind : {1, 2, 11}) {
        for (int line = 0; line <= 3; ++line) values.Set(bar, line, ind, static_cast<float>(ind * 1000 + line * 100 + bar - first));
      }
    }
    // The source points into the fixture's own bars and values, so a test that changes the table
    // afterwards, as ComparesAsSingles does, is seen by the next evaluation.
    source.bars = &bars;
    source.values = &values;
    source.firstData = first;
    source.lastData = bars.BarLast;
  }

  int Eval(const std::vector<std::string>& lines, int bar, bool reverse = false) {
    // Filling with -1 separates a slot that no value line wrote from one that received 0. The
    // error text is not cleared here, so tests that expect "" after a faulting run depend on
    // SignEval resetting it.
    slot.fill(-1);
    return SignEval(SignCompile(lines), source, bar, reverse, slot, error);
  }

  BarSet bars;
  IndexValueTable values;
  SignSource source;
  int first = 0;
  SignSlots slot{};
  std::string error;
};

std::string Cond(const std::string& opening, const std::string& a, const std::string& op, const std::string& b,
                 const std::string& closing) {
  // Head and text stay empty, which makes this a condition line whose four remaining pieces come
  // from the caller.
  return SignLineBuild("", opening, a, op, b, closing, "");
}
// The table has nine entries and the index is not checked, so n must stay within 0 to 8.
std::string Op(int n) { return SignOperators()[static_cast<std::size_t>(n)]; }
// Closing part by kind (0 売, 1 買, 2 and, 3 or) and number of ")".
std::string Close(int kind, int n = 1) { return SignClosings()[static_cast<std::size_t>(kind * 4 + n - 1)]; }
// A condition on constants that holds or not.
std::string Holds(bool h, const std::string& opening, const std::string& closing) {
  // Comparing 1 with 1 or with 2 depends on no bar or indicator, so the levels and links alone
  // decide the result.
  return Cond(opening, "1", Op(0), h ? "1" : "2", closing);
}

TEST(SignTables, EditorItemsInOrder) {
  ASSERT_EQ(SignOperators().size(), 9u);
  EXPECT_EQ(SignOperators()[0], "が(=)"_sj);
  EXPECT_EQ(SignOperators()[2], "次の数値以上(>=)"_sj);
  EXPECT_EQ(SignOperators()[8], "値がある(<> null)"_sj);
  EXPECT_EQ(SignOpenings(), (std::vector<std::string>{"   *", "   =", "   (", "  ((", " (((", "(((("}));
  // The sixteen closings are four kinds times one to four ")", which is the layout Close()
  // indexes: entry 7 is 1 * 4 + 4 - 1, a buy with four, and entry 9 is 2 * 4 + 2 - 1, an "and"
  // with two. Reordering the table would silently change the meaning of the rules built below.
  ASSERT_EQ(SignClosings().size(), 16u);
  EXPECT_EQ(SignClosings()[0], ") が(= 売)"_sj);
  EXPECT_EQ(SignClosings()[7], ")))) が(= 買)"_sj);
  EXPECT_EQ(SignClosings()[9], ")) かつ(and)"_sj);
  EXPECT_EQ(SignClosings()[15], ")))) または(or)"_sj);
}

TEST(SignTables, CodeKetaAndCase) {
  // A name is recognised at the very start of the text and what follows it is ignored. Spelling
  // counts: the mixed-width ＲSI gives 1 while the plain ASCII RSI gives 0, and so does a name
  // after a blank. Prices have negative codes, indicators positive ones, and 0 means no known
  // name.
  const std::pair<std::string, int> codes[] = {
      {"始値 -"_sj, -4}, {"高値"_sj, -3},        {"安値(-1)"_sj, -2},   {"終値"_sj, -1},     {"ＲSI(#1)"_sj, 1},
      {"移動(#2)"_sj, 2}, {"乖離"_sj, 8},        {"ＳTO(%D)"_sj, 11},   {"ＲCI(#1)"_sj, 12}, {"ＶＲ(計#1)"_sj, 29},
      {"ＯBV(計)"_sj, 0}, {"RSI(#1)", 0},        {" 終値"_sj, 0},       {"30", 0},           {"", 0}};
  for (const auto& [text, code] : codes) EXPECT_EQ(SignCode(text), code) << cp932ToUtf8(text);

  // The result is 0 when the text begins with a blank, a sign or a digit, and 1 otherwise,
  // including for an empty text and for ".5". Only the first character matters, as "9x" shows.
  const std::pair<std::string, int> keta[] = {{" 5", 0}, {"+5", 0}, {"-5", 0}, {"0", 0},  {"9x", 0},
                                              {"#1", 1}, {"%D", 1}, {".5", 1}, {"", 1}, {"終値"_sj, 1}};
  for (const auto& [text, k] : keta) EXPECT_EQ(SignKeta(text), k) << text;

  struct Case {
    int op;
    float a, b;
    int holds;
  };
  // The equal pair 1, 1 marks the boundary of each comparison: it holds for operators 0, 2 and 3
  // and fails for 1 and 4. Codes 9 and -1 lie outside the operator table and must give 0.
  const Case cases[] = {{0, 1, 1, 1},  {0, 1, 2, 0},  {1, 2, 1, 1}, {1, 1, 1, 0}, {2, 1, 1, 1}, {2, 0, 1, 0},
                        {3, 1, 1, 1},  {3, 2, 1, 0},  {4, 0, 1, 1}, {4, 1, 1, 0}, {5, 1, 1, 0}, {6, 1, 2, 0},
                        {7, 0, 0, 0},  {8, 1, 0, 0},  {9, 1, 1, 0}, {-1, 1, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(SignCase(c.op, c.a, c.b), c.holds) << c.op << " " << c.a << " " << c.b;
}

TEST_F(SignLanguageTest, Selectors) {
  const int b = first + 5;
  struct Case {
    int code;
    const char* selector;
    float value;
  };
  const Case cases[] = {
      {2, "", 2105},     {2, " x", 2105},   {2, "#2", 2205},    {2, "#2-3", 2202},  {2, "#1+2", 2107},
      {2, "#3-0", 2305}, {2, "#0", 2005},   {2, "#4", 0},       {2, "#12-3", 0},    {2, "#-1", 0},
      {2, "#1-9", 0},    {2, "#1+9", 0},    {2, "+2", 2107},    {2, "-1", 2104},    {2, "%D", 2105},
      {2, "%K-1", 2204}, {2, "SD+1", 2306}, {2, "SD", 2305},    {2, "%X", 2005},    {2, "S", 2005},
      {2, "30", 30},     {2, "1.5x", 1.5f}, {2, "abc", 0},      {11, "%K", 11205},  {1, "#1", 1105},
      {-1, "", 99},      {-1, "-1", 99},    {-1, "-2", 101},    {-1, "#1-3", 101},  {-4, "+1", 97},
      {-3, "", 101},     {-2, "", 97},      {-1, "+4", 102},    {-1, "+5", 0},      {-1, "-6", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SignData(c.code, source, b, c.selector), c.value) << c.code << " " << c.selector;
  // "計" and "計#n".
  EXPECT_EQ(SignData(29, source, b, "計"_sj), 0);  // indicator 29 holds nothing here
  EXPECT_EQ(SignData(2, source, b, "計"_sj), 2105);
  EXPECT_EQ(SignData(2, source, b, "計#3"_sj), 2305);
  // Bars outside the data read 0 even where the table holds values.
  EXPECT_EQ(SignData(2, source, first - 1, ""), 0);
  // The table holds 2110 on this bar, so the 0 can only come from the data range.
  EXPECT_EQ(SignData(2, source, bars.BarLast + 1, ""), 0);
  EXPECT_EQ(SignData(-1, source, first - 1, ""), 0);
}

TEST_F(SignLanguageTest, OperandTexts) {
  float v = -1;
  // The return value reports whether the text could be read, and the number itself comes back
  // through v.
  EXPECT_EQ(GrphSignData(source, first + 5, "移動(#2-3)"_sj, v), 0);
  EXPECT_EQ(v, 2202);
  // Three bars back from the third bar is one before the data. That counts as a successful read of
  // 0, not as a failure.
  EXPECT_EQ(GrphSignData(source, first + 2, "移動(#2-3)"_sj, v), 0);
  EXPECT_EQ(v, 0);
  // A name without a code is treated as a number, and since no digits lead the text it reads as 0
  // without a fault.
  EXPECT_EQ(GrphSignData(source, first, "ＯBV(計)"_sj, v), 0);
  EXPECT_EQ(v, 0);
  const std::pair<std::string, float> numbers[] = {{"12.5abc", 12.5f}, {"  -3", -3}, {"+7", 7},
                                                   {"1.2.3", 1.2f},    {"x5", 0},    {"", 0}};
  for (const auto& [text, n] : numbers) {
    EXPECT_EQ(GrphSignData(source, first, text, v), 0) << text;
    EXPECT_EQ(v, n) << text;
  }
  // Presetting v shows that the three failing calls leave it untouched. A "(" needs a ")"
  // somewhere after it: one that stands before, as in the third text, does not count, and a plain
  // number with a stray "(" fails as well.
  v = -1;
  EXPECT_EQ(GrphSignData(source, first, "ＲSI(#1"_sj, v), -1);
  EXPECT_EQ(GrphSignData(source, first, "5(", v), -1);
  EXPECT_EQ(GrphSignData(source, first, "終値)("_sj, v), -1);
  EXPECT_EQ(v, -1);
}

TEST_F(SignLanguageTest, EmptyListAndEndMarker) {
  EXPECT_EQ(Eval({}, first), 0);
  EXPECT_EQ(Eval({"*"}, first), 0);
  EXPECT_EQ(error, "");
  // Nothing after the end marker is read, not even a faulty line.
  EXPECT_EQ(Eval({"*", Holds(true, "   (", Close(0)), "junk"}, first + 1), 0);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(SignFaults({"*", "junk"}).empty());
}

TEST_F(SignLanguageTest, UnchangedCloseBuysReversedSells) {
  // Signals are 0 for none, 1 for sell and 2 for buy; the reverse flag swaps the last two and
  // leaves 0 alone.
  const std::vector<std::string> list{Cond("   (", "終値"_sj, Op(0), "終値(-1)"_sj, Close(1)), "*"};
  // Closes 100 100 101 101 99 99 98 100 100 102; the bar before the first reads 0.
  const int expected[] = {0, 2, 0, 2, 0, 2, 0, 0, 2, 0};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Eval(list, first + i), expected[i]) << i;
    EXPECT_EQ(Eval(list, first + i, true), expected[i] == 2 ? 1 : 0) << i;
    EXPECT_EQ(error, "");
  }
}

TEST_F(SignLanguageTest, OrNeedsTheEnclosingPair) {
  for (const bool a : {false, true}) {
    for (const bool b : {false, true}) {
      // A rule tests only the term of the level its ")" closed: here the last one, B.
      EXPECT_EQ(Eval({Holds(a, "   (", Close(3)), Holds(b, "   (", Close(0)), "*"}, first), b ? 1 : 0) << a << b;
      // The extra "(" keeps a level open around both terms. B's first ")" closes its own level and
      // the second closes the outer one, where A and B have been joined, so the rule sees "A or
      // B".
      EXPECT_EQ(Eval({Holds(a, "  ((", Close(3)), Holds(b, "   (", Close(0, 2)), "*"}, first), a || b ? 1 : 0) << a << b;
      // An "and" stays within the same term, so it needs no enclosing pair.
      EXPECT_EQ(Eval({Holds(a, "   (", Close(2)), Holds(b, "   (", Close(1)), "*"}, first), a && b ? 2 : 0) << a << b;
    }
  }
}

TEST_F(SignLanguageTest, DeepLevelsFoldOutward) {
  // ((A or B) and C) or D, as four lines.
  struct Case {
    bool a, b, c, d;
    int signal;
  };
  const Case cases[] = {{1, 0, 1, 0, 1}, {0, 1, 1, 0, 1}, {1, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 1}};
  for (const Case& c : cases) {
    // The open levels run 4, 3 after A, 4, 2 after B, 3, 1 after C, 2 and 0 after D. B's second
    // ")" therefore completes "A or B", C's second adds the "and", and D's second closes the whole
    // expression before the sell is tested.
    const std::vector<std::string> list{Holds(c.a, "((((", Close(3)), Holds(c.b, "   (", Close(2, 2)),
                                        Holds(c.c, "   (", Close(3, 2)), Holds(c.d, "   (", Close(0, 2)), "*"};
    EXPECT_EQ(Eval(list, first), c.signal) << c.a << c.b << c.c << c.d;
    EXPECT_TRUE(SignFaults(list).empty());
  }
  // A single condition must pass unchanged through all four levels that its closing folds at once.
  EXPECT_EQ(Eval({Holds(true, "((((", Close(1, 4)), "*"}, first), 2);
}

TEST_F(SignLanguageTest, UnfiredRuleLeavesItsLinkForTheNext) {
  // The "and" of the first line still joins the third line to the second's term.
  const auto list = [](bool a, bool b, bool c) {
    return std::vector<std::string>{Holds(a, "   (", Close(2)), Holds(b, "   (", Close(0)), Holds(c, "   (", Close(1)),
                                    "*"};
  };
  // B's sell fires first and ends the evaluation, so C's buy is not reached.
  EXPECT_EQ(Eval(list(true, true, true), first), 1);
  // "A and B" is false, so the sell does not fire. The pending "and" then joins C to that false
  // term, and the buy fails although C holds.
  EXPECT_EQ(Eval(list(true, false, true), first), 0);
  EXPECT_EQ(Eval(list(false, false, true), first), 0);
  // Without the link the third rule stands alone.
  EXPECT_EQ(Eval({Holds(false, "   (", Close(0)), Holds(true, "   (", Close(1)), "*"}, first), 2);
}

TEST_F(SignLanguageTest, ComparesAsSingles) {
  values.Set(first, 1, 2, 1.1f);
  // As a double, 1.1f is about 1.1000000238, so equality with 1.1 holds only if the constant is
  // narrowed to a single too.
  EXPECT_EQ(Eval({Cond("   (", "移動"_sj, Op(0), "1.1", Close(0)), "*"}, first), 1);
  // 1.10000001 is 1.1 as a single, though less than 1.1f as a double.
  EXPECT_EQ(Eval({Cond("   (", "移動(#1)"_sj, Op(1), "1.10000001", Close(0)), "*"}, first), 0);
}

TEST_F(SignLanguageTest, ValueAndCommentLines) {
  const std::vector<std::string> list{SignLineBuild("%1", "   =", "", "", "", "", "1"),
                                      SignLineBuild("note", "   *", "", "", "", "", "anything ' ( goes"),
                                      SignLineBuild("%2", "   =", "", "", "", "", "移動(#2-1)"_sj),
                                      SignLineBuild("%0", "   =", "", "", "", "", "終値"_sj), "*"};
  EXPECT_EQ(Eval(list, first + 3), 0);
  EXPECT_EQ(error, "");
  EXPECT_EQ(slot[0], 101);
  EXPECT_EQ(slot[1], 1);
  EXPECT_EQ(slot[2], 2202);
  EXPECT_EQ(slot[3], -1);
  const SignProgram p = SignCompile(list);
  // Only "%1" and "%2" count as columns, although "%0" is still evaluated into its slot.
  EXPECT_EQ(p.slotCount, 2);
  EXPECT_EQ(p.slotExpressions[1], "1");
  EXPECT_EQ(p.slotExpressions[2], "移動(#2-1)"_sj);
  EXPECT_EQ(p.slotExpressions[0], "");  // "%0" is no column
  // A value line ends the evaluation on an unclosed "(" with DATA ERR.
  EXPECT_EQ(Eval({SignLineBuild("", "   *", "", "", "", "", "x"), SignLineBuild("%1", "   =", "", "", "", "", "移動(#2"_sj), "*"}, first), 0);
  // The number counts from 0 and includes comment lines: the value line is second in the list, so
  // it is 1.
  EXPECT_EQ(error, "DATA ERR( 1)");
}

TEST_F(SignLanguageTest, FaultyLinesStopWithTheirErrorText) {
  // A rule that does not hold lets the evaluation run on, so three of these put the faulty line at
  // index 3, the number in the error texts.
  const std::string fine = Holds(false, "   (", Close(0));
  struct Case {
    std::string line;
    std::string error;
  };
  const Case cases[] = {
      {Cond("   (", "ＲSI(#1"_sj, Op(1), "30", Close(0)), "CODE ERR( 3)"},
      {Cond("   (", "30", Op(1), "ＲSI(#1"_sj, Close(0)), "DATA ERR( 3)"},
      {Cond("   (", "30", "次の数値と等しい(==)"_sj, "1", Close(0)), "CASE ERR( 3)"},
      // Both operands unclosed and the operator unknown: the first the evaluation meets.
      {Cond("   (", "(", "?", "(", Close(0)), "CODE ERR( 3)"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> list{fine, fine, fine, c.line, Holds(true, "   (", Close(0)), "*"};
    // The last rule would sell, so a 0 proves that evaluation stopped at the faulty line.
    EXPECT_EQ(Eval(list, first), 0);
    EXPECT_EQ(error, c.error);
    // A rule before the faulty line still decides.
    EXPECT_EQ(Eval({Holds(true, "   (", Close(1)), c.line, "*"}, first), 2);
    EXPECT_EQ(error, "");
  }
  EXPECT_EQ(Eval({Cond("   (", "ＲSI(#1"_sj, Op(1), "30", Close(0)), "*"}, first), 0);
  EXPECT_EQ(error, "CODE ERR( 0)");
}

TEST_F(SignLanguageTest, GaOperatorForms) {
  const std::string ga = "が"_sj;
  for (int n = 1; n <= 8; ++n) {
    // Operators 1 to 8 may carry a leading が and must compile to the same number as without it.
    // Operator 0 already begins with が, which is why the loop starts at 1 and a doubled が is
    // refused below.
    const SignProgram p = SignCompile({Cond("   (", "1", ga + Op(n), "2", Close(0)), "*"});
    ASSERT_EQ(p.steps[0].kind, SignProgram::Step::Condition) << n;
    EXPECT_EQ(p.steps[0].op, n);
  }
  EXPECT_EQ(Eval({Cond("   (", "移動(#1)"_sj, "が次の数値を超える(>)"_sj, "2104", Close(0)), "*"}, first + 5), 1);
  EXPECT_EQ(Eval({Cond("   (", "移動(#1)"_sj, "が次の数値未満(<)"_sj, "2104", Close(0)), "*"}, first + 5), 0);
  EXPECT_FALSE(SignFaults({Cond("   (", "1", "がが(=)"_sj, "1", Close(0))}).empty());
}

TEST(SignFaults, RefusedLinesNameLineAndFault) {
  const std::string ok = SignLineBuild("", "   (", "1", "が(=)"_sj, "1", ") が(= 売)"_sj, "");
  const std::string memo = SignLineBuild("", "   *", "", "", "", "", "メモ"_sj);
  struct Case {
    std::string line;
    std::string says;
    std::string error = {};  // the compiled line's error when it has an ERR text
  };
  // The first row cuts the good line after 30 bytes, which leaves three of its four apostrophes.
  // Rows with a third text are faults that have an ERR code, and these count lines from 0, so
  // index 2 appears as "( 2)" while the message says 3行目.
  const Case cases[] = {
      {ok.substr(0, 30), "「'」が4つ"_sj},
      {"             ?  ( '1' " + "が(=)"_sj + " '1' " + ") が(= 売)"_sj, "行の種類"_sj},
      {"short", "行の種類"_sj},
      {"", "行の種類"_sj},
      {SignLineBuild("", "   (", "1", "が(=)"_sj, "1", ") が(= 何)"_sj, ""), "終わりの「) が(= 何)」"_sj},
      {SignLineBuild("", "   (", "ＲSI(#1"_sj, "が(=)"_sj, "1", ") が(= 売)"_sj, ""), "項目1の「(」"_sj, "CODE ERR( 2)"},
      {SignLineBuild("", "   (", "1", "が(=)"_sj, "移動("_sj, ") が(= 売)"_sj, ""), "項目2の「(」"_sj, "DATA ERR( 2)"},
      {SignLineBuild("", "   (", "1", "等しい"_sj, "1", ") が(= 売)"_sj, ""), "比較「等しい」"_sj, "CASE ERR( 2)"},
      {SignLineBuild("", "   (", "1", "が(=)"_sj, "1", ")) が(= 売)"_sj, ""), "「)」が開いている"_sj},
      {SignLineBuild("%12", "   =", "", "", "", "", "1"), "値の番号"_sj},
      {SignLineBuild("%-1", "   =", "", "", "", "", "1"), "値の番号"_sj},
      {SignLineBuild("%1", "   =", "", "", "", "", "ＲSI(#1"_sj), "値の式"_sj, "DATA ERR( 2)"},
      // A number no value can hold would read as 0: "終値 < 999...9" is not "終値 < 0".
      {SignLineBuild("", "   (", "終値"_sj, "が(=)"_sj, std::string(40, '9'), ") が(= 売)"_sj, ""), "項目2の数値"_sj,
       "DATA ERR( 2)"},
      {SignLineBuild("", "   (", std::string(40, '9'), "が(=)"_sj, "終値"_sj, ") が(= 売)"_sj, ""), "項目1の数値"_sj,
       "CODE ERR( 2)"},
      {SignLineBuild("", "   (", "終値("_sj + std::string(40, '9') + ")", "が(=)"_sj, "1", ") が(= 売)"_sj, ""),
       "項目1の数値"_sj, "CODE ERR( 2)"},
      {SignLineBuild("%1", "   =", "", "", "", "", std::string(40, '9')), "値の式の数値"_sj, "DATA ERR( 2)"},
      {ok + "\xFF", "使えない文字"_sj},
      {memo.substr(0, memo.size() - 1), "使えない文字"_sj},  // a lead byte cut from its trail byte
  };
  for (const Case& c : cases) {
    const std::vector<std::string> list{ok, ok, c.line, ok, "*"};
    const std::vector<SignFault> f = SignFaults(list);
    ASSERT_FALSE(f.empty()) << cp932ToUtf8(c.line);
    // The good lines around the bad one must stay free of faults, so a broken line may not upset
    // the level count of its neighbours.
    for (const SignFault& each : f) EXPECT_EQ(each.line, 2) << cp932ToUtf8(each.message);
    // rfind with position 0 tests for a prefix without searching the rest of the message.
    EXPECT_EQ(f[0].message.rfind("3行目: "_sj, 0), 0u) << cp932ToUtf8(f[0].message);
    EXPECT_NE(f[0].message.find(c.says), std::string::npos) << cp932ToUtf8(f[0].message);
    // The same fault is the compiled line's error, unless it has an ERR text of its own.
    const SignProgram p = SignCompile(list);
    // Every line yields a step, the end marker included, so step numbers match list positions.
    ASSERT_EQ(p.steps.size(), 5u);
    EXPECT_EQ(p.steps[2].kind, SignProgram::Step::Error);
    EXPECT_EQ(p.steps[2].error, c.error.empty() ? f[0].message : c.error) << cp932ToUtf8(p.steps[2].error);
  }
  EXPECT_TRUE(SignFaults({ok, ok, "*"}).empty());
  // 38 digits still fit a value.
  EXPECT_TRUE(
      SignFaults({SignLineBuild("", "   (", "終値"_sj, "が(=)"_sj, std::string(38, '9'), ") が(= 売)"_sj, ""), "*"}).empty());
}

TEST(SignFaults, LimitsOfLevelsAndTerms) {
  // Each line opens four levels and closes one: the 33rd would need level 100.
  std::vector<std::string> deep(40, SignLineBuild("", "((((", "1", "が(=)"_sj, "1", ") かつ(and)"_sj, ""));
  // Each line leaves three more levels open, so the line at index i peaks at 3 * i + 4: 97 at
  // index 31, which still compiles, and 100 at index 32. Only the first fault is checked here.
  std::vector<SignFault> f = SignFaults(deep);
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f[0].line, 32);
  EXPECT_NE(f[0].message.find("入れ子"_sj), std::string::npos);
  EXPECT_EQ(SignCompile(deep).steps[32].kind, SignProgram::Step::Error);
  EXPECT_EQ(SignCompile(deep).steps[31].kind, SignProgram::Step::Condition);

  // One level of "or" terms: the 101st needs term 100.
  std::vector<std::string> wide(101, SignLineBuild("", "   (", "1", "が(=)"_sj, "1", ") または(or)"_sj, ""));
  f = SignFaults(wide);
  // Exactly one fault also means that neither the "or" left open at the end nor the absent "*" is
  // reported.
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].line, 100);
  EXPECT_NE(f[0].message.find("または"_sj), std::string::npos);
}

TEST(SignLine, BuildAndSplit) {
  struct Case {
    std::string head, opening, a, op, b, closing, text;
    std::string line;
  };
  const std::string ge = "次の数値以上(>=)"_sj, sell = ") が(= 売)"_sj;
  const auto blanks = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  // The opening always begins at byte 13, so "RSI" is padded with ten blanks and the "(" lands at
  // byte 16. Fixed columns also let the head A'B contain an apostrophe without shifting the
  // operands, and let the memo text keep its own quotes.
  const Case cases[] = {
      {"RSI", "   (", "ＲSI(#1)"_sj, ge, "30", sell, "", "RSI" + blanks(13) + "( 'ＲSI(#1)' "_sj + ge + " '30' " + sell},
      {"A'B", "  ((", "終値"_sj, ge, "終値(-1)"_sj, sell, "",
       "A'B" + blanks(12) + "(( '終値' "_sj + ge + " '終値(-1)' "_sj + sell},
      {"%1", "   =", "", "", "", "", "移動(#1)"_sj, "%1" + blanks(14) + "= 移動(#1)"_sj},
      {"memo", "   *", "", "", "", "", "a 'b' c", "memo" + blanks(12) + "* a 'b' c"},
      {"", "((((", "", "", "", "", "", blanks(13) + "(((( ''  '' "},
  };
  for (const Case& c : cases) {
    const std::string line = SignLineBuild(c.head, c.opening, c.a, c.op, c.b, c.closing, c.text);
    EXPECT_EQ(line, c.line);
    const SignLineParts p = SignLineSplit(line);
    EXPECT_EQ(p.head, c.head);
    EXPECT_EQ(p.opening, c.opening);
    // The rows give a text only to "=" and "*" lines, so an empty text stands for a condition
    // here.
    EXPECT_EQ(p.condition, c.text.empty());
    EXPECT_EQ(p.operand1, c.a);
    EXPECT_EQ(p.op, c.op);
    EXPECT_EQ(p.operand2, c.b);
    EXPECT_EQ(p.closing, c.closing);
    EXPECT_EQ(p.text, c.text);
  }
  // Heads are cut to 13 bytes when built and read back as 12, never through a character.
  const std::string head = "あいうえおかき"_sj;
  // Seven two-byte characters make 14 bytes. A cut at 13 would split the last one, so it is
  // dropped whole and a blank fills the column.
  const std::string built = SignLineBuild(head, "   *", "", "", "", "", "x");
  EXPECT_EQ(built.substr(0, 13), "あいうえおか "_sj);
  EXPECT_EQ(SignLineSplit(built).head, "あいうえおか"_sj);
  EXPECT_EQ(SignLineSplit(SignLineBuild("abcdefghijklmn", "   *", "", "", "", "", "x")).head, "abcdefghijkl");
  // The head is exactly 13 bytes and fits when built, but reading 12 back would halve the final
  // character, so it is left out.
  EXPECT_EQ(SignLineSplit(SignLineBuild("abcdefghijkあ"_sj, "   *", "", "", "", "", "x")).head, "abcdefghijk");
  // Fewer than four apostrophes: no pieces.
  const SignLineParts p = SignLineSplit("             (((( '1' x");
  // The opening alone makes the line a condition. With two apostrophes the pieces stay empty, even
  // the operand '1' that is complete.
  EXPECT_TRUE(p.condition);
  EXPECT_EQ(p.operand1, "");
  EXPECT_EQ(p.closing, "");
}

}  // namespace
