// Every place of the figure table (FigureTable.h), in both fonts, held to the sweep's rules.
#include "FigureTable.h"

#include "settings/ProcZANO.h"

#include <gtest/gtest.h>

#include <iostream>
#include <tuple>

namespace zano::test {
namespace {

const std::vector<FigureRow>& Rows() {
  static const std::vector<FigureRow> rows = [] {
    std::vector<FigureRow> all;
    for (auto part : {ChartFigureRows, SheetFigureRows, AccountFigureRows, BoxFigureRows})
      for (FigureRow& r : part()) all.push_back(std::move(r));
    return all;
  }();
  return rows;
}

class FigureSweep : public testing::TestWithParam<std::size_t> {};

TEST_P(FigureSweep, ReadsWholeAndApartInBothFonts) {
  const FigureRow& row = Rows()[GetParam()];
  for (const SweepFont& font : SweepFonts()) {
    SCOPED_TRACE(std::string(font.what) + ", " + row.name);
    const std::vector<FigureField> fields = row.fields(font);
    Zano().ScreenFont.clear();
    EXPECT_FALSE(fields.empty());
    for (const FigureField& f : fields) {
      EXPECT_FALSE(f.texts.empty() && f.figures.empty()) << f.where;
      for (const std::string& failure : SweepFailures(f.where, f.texts, f.figures)) ADD_FAILURE() << failure;
      for (const std::string& fault : f.faults) ADD_FAILURE() << f.where << ": " << fault;
    }
  }
}

// The sweep proves it can fail: with every figure drawn losing its last character, or its
// sign, each row that reads what was drawn fails (in the first font: the fault is the
// drawing's, not the font's). The rows that read formatted lines or boxes' room are left
// out; how many rows failed with each fault is printed.
struct Planted {
  const char* name;
  FigureFault fault;
};
constexpr Planted kFaults[] = {{"LastCharacterDropped", FigureFault::DropLast}, {"SignDropped", FigureFault::DropSign}};

class FigureSweepCanFail : public testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

TEST_P(FigureSweepCanFail, FailsWithTheFaultPlanted) {
  const FigureRow& row = Rows()[std::get<0>(GetParam())];
  const Planted& planted = kFaults[std::get<1>(GetParam())];
  SetFigureFault(planted.fault);
  const std::vector<FigureField> fields = row.fields(SweepFonts().front());
  SetFigureFault(FigureFault::None);
  Zano().ScreenFont.clear();
  std::size_t failures = 0;
  for (const FigureField& f : fields) failures += SweepFailures(f.where, f.texts, f.figures).size() + f.faults.size();
  std::cout << "[fault] " << planted.name << " " << row.name << ": " << failures << " failures\n";
  // The sign is dropped only where a figure has one: a row whose figures are all positive
  // cannot see it.
  if (planted.fault == FigureFault::DropLast) EXPECT_GT(failures, 0u) << row.name;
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

INSTANTIATE_TEST_SUITE_P(EveryPlace, FigureSweepCanFail, testing::Combine(testing::ValuesIn(DrawnRows()), testing::Values(0u, 1u)),
                         [](const testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& p) {
                           return std::string(Rows()[std::get<0>(p.param)].name) + "_" + kFaults[std::get<1>(p.param)].name;
                         });

}  // namespace
}  // namespace zano::test
