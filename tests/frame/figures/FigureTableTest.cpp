// Every place of the figure table (FigureTable.h), in both fonts, held to the sweep's rules.
#include "FigureTable.h"

#include "settings/ProcZANO.h"

#include <gtest/gtest.h>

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
    }
  }
}

std::vector<std::size_t> AllRows() {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < Rows().size(); ++i) out.push_back(i);
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, FigureSweep, testing::ValuesIn(AllRows()),
                         [](const testing::TestParamInfo<std::size_t>& p) { return std::string(Rows()[p.param].name); });

}  // namespace
}  // namespace zano::test
