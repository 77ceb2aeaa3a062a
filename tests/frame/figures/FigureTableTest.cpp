// Every place of the figure table (FigureTable.h), in both fonts, held to the sweep's rules.
#include "FigureTable.h"

#include "Cp932.h"

#include "settings/ProcZANO.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>
#include <tuple>

namespace zano::test {
namespace {

const std::vector<FigureRow>& Rows() {
  static const std::vector<FigureRow> rows = [] {
    std::vector<FigureRow> all;
    for (auto part : {ChartFigureRows, SheetFigureRows, AccountFigureRows, BoxFigureRows, WindowFigureRows})
      for (FigureRow& r : part()) all.push_back(std::move(r));
    return all;
  }();
  return rows;
}

}  // namespace

std::size_t RowFailures(const FigureRow& row, const std::vector<FigureField>& fields, bool report) {
  std::size_t failing = 0;
  std::map<std::string, std::size_t> excused;
  for (const FigureField& f : fields) {
    std::vector<std::string> all = SweepFailures(f.where, f.texts, f.figures);
    for (const std::string& fault : f.faults) all.push_back(f.where + ": " + fault);
    for (const std::string& failure : all) {
      if (const char* why = row.excused ? row.excused(failure) : nullptr) {
        ++excused[why];
        continue;
      }
      ++failing;
      if (report) ADD_FAILURE() << failure;
    }
  }
  if (report)
    for (const auto& [why, count] : excused) std::cout << "[excused] " << row.name << ": " << count << " x " << why << "\n";
  return failing;
}

namespace {

// A sign after a figure's digits begins another figure; after an operand's name ("#1-9",
// the first line nine bars back, in the threshold test's help) it does not; a date's
// hyphens stand before two digits.
TEST(FiguresRunTogether, ASignAfterDigitsBeginsAnotherFigureButNotAfterAnOperandsName) {
  const std::pair<const char*, bool> cases[] = {
      {"12-345", true},       {"+1228+500", true},       {"7578-1", true},           {"2024-06-10", false},
      {"#1-9=9", false},      {"#12+9=9", false},        {"a#1 7578-1", true},       {"-524,000", false},
      {"12281,228,000", true}, {"#1-9=9日前の指数1 ～ #1+9=9日後の指数1", false},
  };
  for (const auto& [text, together] : cases) EXPECT_EQ(FiguresRunTogether(utf8ToCp932(text)), together) << text;
}

class FigureSweep : public testing::TestWithParam<std::size_t> {};

TEST_P(FigureSweep, ReadsWholeAndApartInBothFonts) {
  const FigureRow& row = Rows()[GetParam()];
  // What the row judged in both fonts, for the table's totals.
  SweepJudged().Reset();
  for (const SweepFont& font : SweepFonts()) {
    SCOPED_TRACE(std::string(font.what) + ", " + row.name);
    const std::vector<FigureField> fields = row.fields(font);
    Zano().ScreenFont.clear();
    EXPECT_FALSE(fields.empty());
    for (const FigureField& f : fields) EXPECT_FALSE(f.texts.empty() && f.figures.empty()) << f.where;
    RowFailures(row, fields, true);
  }
  const SweepTally& judged = SweepJudged();
  std::cout << "[pairs] " << row.name << ": " << judged.fields << " fields, " << judged.texts << " texts, "
            << judged.pairs << " pairs, " << judged.marks << " marks\n";
}

// The sweep proves it can fail: with every figure drawn losing its last character, or its
// sign, each row that reads what was drawn fails (in the first font: the fault is the
// drawing's, not the font's). The rows that read formatted lines or boxes' room are left
// out; how many rows failed with each fault is printed.
struct Planted {
  const char* name;
  FigureFault fault;
};
constexpr Planted kFaults[] = {{"LastCharacterDropped", FigureFault::DropLast},
                               {"SignDropped", FigureFault::DropSign},
                               {"BlanksBetweenFiguresDropped", FigureFault::JoinFigures}};

class FigureSweepCanFail : public testing::TestWithParam<std::size_t> {};

// Each drawn row under each fault (the figures run together only where the row's texts
// hold two figures): how many texts failed under each is printed as one line of the
// table of switches, and a row that none makes fail fails unless it names why.
TEST_P(FigureSweepCanFail, FailsWithTheFaultsPlanted) {
  const FigureRow& row = Rows()[GetParam()];
  // A window of the window table must fail where it shows a figure whose reading it
  // knows (a label's, a box's, a grid cell's).
  bool known = true;
  if (row.excused) {
    known = false;
    for (const FigureField& f : row.fields(SweepFonts().front()))
      for (const ShownText& t : f.texts)
        known = known || (t.expected && t.expected->find_first_of("0123456789") != std::string::npos);
    Zano().ScreenFont.clear();
    if (!known) std::cout << "[fault] " << row.name << " shows no figure whose reading it knows\n";
  }
  std::ostringstream line;
  line << "[switches] " << row.name << ":";
  std::size_t any = 0;
  for (const Planted& planted : kFaults) {
    if (planted.fault == FigureFault::JoinFigures && !row.joins) {
      line << " " << planted.name << " -";
      continue;
    }
    SetFigureFault(planted.fault);
    const std::vector<FigureField> fields = row.fields(SweepFonts().front());
    SetFigureFault(FigureFault::None);
    Zano().ScreenFont.clear();
    const std::size_t failures = RowFailures(row, fields, false);
    any += failures;
    line << " " << planted.name << " " << failures;
    std::cout << "[fault] " << planted.name << " " << row.name << ": " << failures << " failures\n";
    // The sign is dropped only where a figure has one: a row whose figures are all
    // positive cannot see it.
    if ((planted.fault == FigureFault::DropLast && known) || planted.fault == FigureFault::JoinFigures)
      EXPECT_GT(failures, 0u) << row.name << " with " << planted.name;
  }
  // A window of the table that opens on no figure whose reading the sweep knows says so
  // itself: no planted fault can show in it.
  const char* why = row.unfailable ? row.unfailable : !known ? "it shows no figure whose reading it knows" : nullptr;
  if (why) line << " (" << why << ")";
  std::cout << line.str() << "\n";
  if (!why) EXPECT_GT(any, 0u) << row.name << " fails under no planted fault and does not say why";
}

std::vector<std::size_t> AllRows() {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < Rows().size(); ++i) out.push_back(i);
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, FigureSweep, testing::ValuesIn(AllRows()),
                         [](const testing::TestParamInfo<std::size_t>& p) { return std::string(Rows()[p.param].name); });

std::vector<std::size_t> DrawnRows() {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < Rows().size(); ++i)
    if (Rows()[i].drawn) out.push_back(i);
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, FigureSweepCanFail, testing::ValuesIn(DrawnRows()),
                         [](const testing::TestParamInfo<std::size_t>& p) { return std::string(Rows()[p.param].name); });

}  // namespace
}  // namespace zano::test
