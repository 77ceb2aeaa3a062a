#include "master/RatePrint.h"

#include "Cp932.h"
#include "TestSupport.h"
#include "text/ByteStrings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;

// A listing's bytes, as written into a report file.
std::string Listing(const RateForm& form, std::int32_t date, const std::vector<std::int32_t>& months, int count,
                    int selected) {
  test::TempDir dir;
  const fs::path file = dir / "rate.txt";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  EXPECT_TRUE(RatePrint(f, "GOLD", date, months, count, selected, form));
  std::fclose(f);
  return test::readFile(file);
}

// The CP932 lines of a listing without their CR LF; a text after the last line end is
// reported, since every line must end with one.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back("(no line end) " + bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A gold future in yen, commission 1 in force, the second of three months selected.
RateForm GoldForm() {
  RateForm f;
  f.key = "GD  GOLD";
  f.name = "金      "_sj;
  f.kind = "通産商品"_sj;
  f.trade = "先物取引"_sj;
  f.input = "####0";
  f.display = "####0";
  f.unit = "円"_sj;
  f.multiplier = "1000";
  f.weight = "1";
  f.weightUnit = "kg";
  f.margin.rows[0] = {"", false, "150000"};
  f.margin.rows[1] = {"5000", true, "120000"};
  f.margin.rows[2] = {"4000", false, "90000"};
  f.comm.rows[0] = {"", false, "8000"};
  f.comm.rows[1] = {"3000", false, "6000"};
  f.comm.autoOn = true;
  f.rows = {{"240227", "240425", true, "50000"}, {"240425", "240625", false, ""}, {"240627", "240826", false, "0"}};
  f.sched = true;
  f.schedAmount = "30000";
  return f;
}

const std::vector<std::int32_t> kMonths{0, 20240400, 20240600, 20240800};

TEST(RatePrint, GoldenListingInYen) {
  const std::vector<std::string> expected = {
      "(GD  )240315",
      "*",
      "＊委託証拠金（金）",
      "",
      "  商品区分  取引区分  ﾌﾟｯﾄコｰﾙ  入力ﾌｫｰﾑ  表示ﾌｫｰﾑ  単位  倍率  重量",
      "  通産商品  先物取引            ####0     ####0     円    1000   1kg",
      "",
      "  　                証拠金                手数料１          手数料２",
      "          以上○  150000円          以上○  8000円      新規      円",
      "    5000円未満◎  120000円    3000円未満○  6000円      仕切      円",
      "    4000円未満○   90000円        円未満○      円    ヶ月毎      円",
      "        円未満○        円        円未満○      円      最大      円",
      "          自動○--------円          自動◎------円      □日計り取引",
      "",
      "  限月  発会日  納会日　臨時増証拠金  定時増証拠金",
      "  2404  240227  240425  ×   50000円  ×   30000円",
      "＊2406  240425  240625  □        円",
      "  2408  240627  240826  □       0円",
      "*",
  };
  std::string golden;
  for (const auto& l : expected) golden += utf8ToCp932(l) + "\r\n";
  EXPECT_EQ(Listing(GoldForm(), 20240315, kMonths, 3, 2), golden);
}

TEST(RatePrint, ByteColumnsFollowTheHostPage) {
  const std::vector<std::string> lines = Lines(Listing(GoldForm(), 20240315, kMonths, 3, 2));
  ASSERT_EQ(lines.size(), 19u);
  // Table line 8 (index 9): margin threshold, mark, amount; commission threshold, mark, amount.
  const std::string& band1 = lines[9];
  EXPECT_EQ(ByteMid(band1, 1, 8), "    5000");
  EXPECT_EQ(ByteMid(band1, 15, 2), "◎"_sj);
  EXPECT_EQ(ByteMid(band1, 17, 8), "  120000");
  EXPECT_EQ(ByteMid(band1, 27, 8), "    3000");
  EXPECT_EQ(ByteMid(band1, 41, 2), "○"_sj);
  EXPECT_EQ(ByteMid(band1, 43, 6), "  6000");
  // Line 11: the day-trade mark and its caption.
  EXPECT_EQ(ByteMid(lines[12], 57, 2), "□"_sj);
  EXPECT_EQ(ByteMid(lines[12], 59, 10), "日計り取引"_sj);
  // Month line 1: YYMM, days, 臨時増 and 定時増.
  const std::string& m1 = lines[15];
  EXPECT_EQ(ByteMid(m1, 3, 4), "2404");
  EXPECT_EQ(ByteMid(m1, 9, 6), "240227");
  EXPECT_EQ(ByteMid(m1, 17, 6), "240425");
  EXPECT_EQ(ByteMid(m1, 25, 2), "×"_sj);
  EXPECT_EQ(ByteMid(m1, 27, 8), "   50000");
  EXPECT_EQ(ByteMid(m1, 39, 2), "×"_sj);
  EXPECT_EQ(ByteMid(m1, 41, 8), "   30000");
}

// "DM" fills the two unit bytes as "円" does; commission 2 lands in its own columns.
TEST(RatePrint, UnitDmAndCommissionTwo) {
  RateForm f = GoldForm();
  f.unit = "DM";
  f.comm = {};
  f.commOpen = "1500";
  f.commClose = "1200";
  f.commMonths = "3";
  f.commPeriod = "500";
  f.commCap = "3000";
  const std::vector<std::string> lines = Lines(Listing(f, 20240315, kMonths, 3, 0));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(ByteMid(lines[5], 53, 4), "DM  ");
  EXPECT_EQ(ByteMid(lines[5], 57, 12), "  1000   1kg");
  for (int l = 8; l <= 11; ++l) {
    EXPECT_EQ(ByteMid(lines[l], 25, 2), "DM") << l;
    EXPECT_EQ(ByteMid(lines[l], 49, 2), "DM") << l;
    EXPECT_EQ(ByteMid(lines[l], 67, 2), "DM") << l;
  }
  EXPECT_EQ(ByteMid(lines[8], 61, 6), "  1500");
  EXPECT_EQ(ByteMid(lines[9], 61, 6), "  1200");
  EXPECT_EQ(ByteMid(lines[10], 53, 2), " 3");
  EXPECT_EQ(ByteMid(lines[10], 61, 6), "   500");
  EXPECT_EQ(ByteMid(lines[11], 61, 6), "  3000");
  // No row selected: every month line starts with two blanks; month amounts stay in 円.
  EXPECT_EQ(ByteMid(lines[16], 1, 2), "  ");
  EXPECT_EQ(ByteMid(lines[16], 35, 2), "円"_sj);
}

// Appending to an existing report adds the listing after what is there, nothing between.
TEST(RatePrint, AppendsWithoutSeparator) {
  test::TempDir dir;
  const fs::path file = dir / "rate.txt";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("old\r\n", f);
  std::fclose(f);
  f = std::fopen(file.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(RatePrint(f, "GOLD", 20240315, kMonths, 3, 2, GoldForm()));
  std::fclose(f);
  const std::string text = test::readFile(file);
  EXPECT_EQ(text.substr(0, 19), "old\r\n(GD  )240315\r\n");
  EXPECT_EQ(text.size(), 5 + Listing(GoldForm(), 20240315, kMonths, 3, 2).size());
}

TEST(RateMarks, Rules) {
  EXPECT_EQ(OptionMark(true), "◎"_sj);
  EXPECT_EQ(OptionMark(false), "○"_sj);
  EXPECT_EQ(CheckMark(true), "×"_sj);
  EXPECT_EQ(CheckMark(false), "□"_sj);
}

TEST(RateMarks, GlyphsBecomeMarks) {
  EXPECT_EQ(GlyphMarks("A\xF0\xF1\xF0\xF3" "B\xF0\xF5\xF0\xF7"), "A○◎B□×"_sj);
  // Another user-defined glyph and ordinary text stay as they are.
  EXPECT_EQ(GlyphMarks("あ"_sj + "\xF0\xF2"), "あ"_sj + "\xF0\xF2");
  // A trail byte F0 followed by F1 is no glyph: the text is walked by characters.
  const std::string trail = std::string("\x88\xF0\xF1\x40", 4);
  EXPECT_EQ(GlyphMarks(trail), trail);
}

TEST(RateStart, ListingOnlyForTheTwoDomesticKinds) {
  for (int kind = 0; kind <= 10; ++kind) EXPECT_EQ(RateHasListing(kind), kind == 1 || kind == 2) << kind;
  EXPECT_EQ(RateRefusalMessage(false), 53);
  EXPECT_EQ(RateRefusalMessage(true), 54);
}

TEST(RateStart, CtrlTurnsTheCheckBoxAround) {
  struct Case { bool box, ctrl, dialog; };
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false},
                       Case{false, true, true}}) {
    EXPECT_EQ(RateAsksDialog(c.box, c.ctrl), c.dialog) << c.box << c.ctrl;
  }
}

}  // namespace
