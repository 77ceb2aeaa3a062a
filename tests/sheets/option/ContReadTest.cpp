// The option board's loaders over the small option store: the strike list, the window
// around the at-the-money strike and the marked line.
#include "../OptionFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace zano;
using namespace zano::test;

namespace {

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

std::string Strikes(const ContBoard& b) {
  std::string out;
  for (const std::string& s : b.strikes) {
    EXPECT_EQ(s.size(), 8u) << s;
    out += (out.empty() ? "" : ",") + Trim(s);
  }
  return out;
}

// The option lines as month:strike.
std::string Lines(const ContBoard& b) {
  std::ostringstream out;
  for (int k = 1; k <= b.iZP + 1; ++k)
    out << (k > 1 ? "," : "") << b.i2LINE[static_cast<std::size_t>(k)] << ":" << b.f3DT2[static_cast<std::size_t>(k)][0];
  return out.str();
}

struct StrikeCase {
  const char* name;
  std::function<void(OptionFixture&)> setup;
  int choice;
  int centre;           // kept from an earlier load
  const char* strikes;  // nullptr: not compared
  const char* lines;    // nullptr: not compared
  int lineCount;
  float marked;         // strike of the marked line; 0 without lines
};
void PrintTo(const StrikeCase& c, std::ostream* os) { *os << c.name; }

class Strikes3 : public OptionFixture, public testing::WithParamInterface<StrikeCase> {
};

TEST_P(Strikes3, ListWindowAndMark) {
  const StrikeCase& c = GetParam();
  c.setup(*this);
  board.centre = c.centre;
  ContRead(option::kOption, option::kDay, c.choice, board);
  EXPECT_EQ(board.underlying, option::kUnder);
  EXPECT_EQ(board.iTUKI, 3);
  if (c.strikes) {
    EXPECT_EQ(Strikes(board), c.strikes);
  }
  if (c.lines) {
    EXPECT_EQ(Lines(board), c.lines);
  }
  EXPECT_EQ(board.iZP + 1, c.lineCount);
  ASSERT_EQ(board.f3DT2.size(), static_cast<std::size_t>(c.lineCount) + 1);
  if (c.lineCount > 0) {
    EXPECT_EQ(board.f3DT2[static_cast<std::size_t>(board.iCONT3)][0], c.marked);
  }
}

const auto kNone = [](OptionFixture&) {};

INSTANTIATE_TEST_SUITE_P(Table, Strikes3, testing::Values(
    // Underlying 1210 on the step-50 grid: 1250; the marked line is the strike below it.
    StrikeCase{"Step50", [](OptionFixture& f) { f.Strike(1200, 1, 30); }, 1, 0,
               "1100,1150,1200,1250,1300,1350,1400", "1:1100,1:1150,1:1200,1:1250,1:1300,1:1350,1:1400", 7, 1200},
    // Every month shares the first month's centre position.
    StrikeCase{"AllMonths", [](OptionFixture& f) { f.Strike(1200, 1, 30); }, 0, 0,
               "1100,1150,1200,1250,1300,1350,1400,1450,1500,1550,1600", nullptr, 21, 1200},
    // Folders holding only a later month are not listed once the list has entries.
    StrikeCase{"LaterMonthOnly",
               [](OptionFixture& f) {
                 auto& t = f;
                 t.Strike(1200, 1, 30);
                 t.Strike(1800, 2, 5);
                 t.Strike(1400, 2, 5);
               },
               0, 0, "1100,1150,1200,1250,1300,1350,1400,1450,1500,1550,1600", nullptr, 21, 1200},
    // "1200.0" is a strike of its own, after every four-digit one; its price widens.
    StrikeCase{"WrittenOtherwise",
               [](OptionFixture& f) {
                 auto& t = f;
                 t.Strike(1200, 1, 30);
                 t.Strike(1201, 1, 31);
                 std::filesystem::rename(t.Folder("1201"), t.Folder("1200.0"));
               },
               1, 0, "1100,1150,1200,1250,1300,1350,1400,1200.0",
               "1:1100,1:1150,1:1200,1:1250,1:1300,1:1350,1:1400,1:1200", 8, 1200},
    // A price below and open interest alone above the ±3 window widen it.
    StrikeCase{"Widened",
               [](OptionFixture& f) {
                 auto& t = f;
                 t.Strike(1000, 1, 210);
                 t.Strike(1600, 1, 0, 40);
               },
               1, 0, "1000,1100,1150,1200,1250,1300,1350,1400,1600",
               "1:1000,1:1100,1:1150,1:1200,1:1250,1:1300,1:1350,1:1400,1:1600", 9, 1200},
    StrikeCase{"Choice2", kNone, 2, 0, "1200,1250,1300,1350,1400,1450,1500",
               "2:1200,2:1250,2:1300,2:1350,2:1400,2:1450,2:1500", 7, 1300},
    // No underlying price: the folders list, no centre, no lines.
    StrikeCase{"NoUnderlyingPrice",
               [](OptionFixture& f) {
                 auto& t = f;
                 std::filesystem::remove(t.store.path(Env().HostDir + "FU11\\202505.DBF"));
                 t.Strike(1200, 1, 30);
               },
               1, 0, "1200", "", 0, 0},
    // A centre kept from a longer list is clamped to this one.
    StrikeCase{"StaleCentre",
               [](OptionFixture& f) {
                 auto& t = f;
                 std::filesystem::remove(t.store.path(Env().HostDir + "FU11\\202505.DBF"));
                 t.Strike(1200, 1, 30);
                 t.Strike(1250, 1, 0);
               },
               1, 50, "1200,1250", "1:1200,1:1250", 2, 1200},
    // No cap on the number of lines.
    StrikeCase{"ThreeHundred",
               [](OptionFixture& f) {
                 for (int s = 2000; s < 2300; ++s) f.Strike(static_cast<float>(s), 1, 1);
               },
               1, 0, nullptr, nullptr, 307, 1200}));

TEST_F(OptionFixture, TablesAndTotals) {
  Strike(1200, 1, 30, 7);
  Strike(1300, 1, 20, 9);
  Put("FU11", option::kDay, 1, 1215, 300, 3000);
  ContRead(option::kOption, option::kDay, 1, board);
  // The underlying half is the data sheet's table of FU11.
  ASSERT_EQ(board.f3DT.size(), 4u);
  EXPECT_EQ(board.f3DT[1][4], 1215);
  EXPECT_EQ(board.f3DT[1][19], 1210);
  EXPECT_EQ(board.f3DT[2][19], 1310);
  EXPECT_EQ(board.f3DT[0][7], 300);
  // Strike 1200 is line 3: its close, counts and the totals over every strike read.
  const ListRow& line = board.f3DT2[3];
  EXPECT_EQ(line[0], 1200);
  EXPECT_EQ(line[4], 30);
  EXPECT_EQ(line[7], 5);
  EXPECT_EQ(line[8], 7);
  EXPECT_EQ(line[15], 7);
  EXPECT_EQ(board.lineTotals[7], 10);
  EXPECT_EQ(board.lineTotals[8], 16);
}

TEST_F(OptionFixture, CentreKeptAcrossLoads) {
  ContRead(option::kOption, option::kDay, 1, board);
  EXPECT_EQ(board.centre, 4);
  // A later load without an underlying price keeps the centre (moved by a click) and the
  // list, and the window follows the centre.
  board.f3DT[1][19] = 0;
  board.centre = 6;
  ContRead2(option::kOption, option::kDay, 1, board);
  EXPECT_EQ(board.centre, 6);
  EXPECT_EQ(board.iZP + 1, 5);
  EXPECT_EQ(board.f3DT2[static_cast<std::size_t>(board.iCONT3)][0], 1300);
}

TEST(StrikeText, FindByValue) {
  const std::vector<std::string> list{"    1100", "    1200", "  1200.0"};
  EXPECT_EQ(StrikeFind(list, "  1200.0"), 3);
  EXPECT_EQ(StrikeFind(list, "1200"), 0);
  EXPECT_EQ(StrikeFindValue(list, 1200), 2);
  EXPECT_EQ(StrikeFindValue(list, 1300), 0);
  EXPECT_EQ(StrikeValue("  12x"), 0);
}

}  // namespace
