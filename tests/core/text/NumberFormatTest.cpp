/*
 * Checks both directions between numbers and text through tables of cases: the Format functions
 * lay a value into a fixed-width picture, the Val functions read a number back out of loose text.
 * The Screen functions are held against the same kind of pictures but must show asterisks where
 * Format would cut digits. A Kind in each row picks the typed function, and the row carries its
 * value as a double whatever the type. Pictures and texts are code page 932 and are turned into
 * UTF-8 for most failure messages.
 */
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include "Cp932.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace zano;
using namespace zano::literals;

namespace {

// Int is the 16-bit type and Long the 32-bit one, as the casts in format show; the range limits in
// the tables follow from that.
enum class Kind { Int, Long, Single, Double };

const char* nameOf(Kind k) {
  switch (k) {
    case Kind::Int: return "FormatInt/ValInt";
    case Kind::Long: return "FormatLong/ValLong";
    case Kind::Single: return "FormatSingle/ValSingle";
    case Kind::Double: return "FormatDouble/ValDouble";
  }
  return "";
}

// A double holds every 16-bit and 32-bit integer exactly, so one column serves all kinds. An
// integer row must stay within its type, because converting an out-of-range double is undefined.
std::string format(Kind k, const std::string& picture, double value) {
  switch (k) {
    case Kind::Int: return FormatInt(picture, static_cast<std::int16_t>(value));
    case Kind::Long: return FormatLong(picture, static_cast<std::int32_t>(value));
    case Kind::Single: return FormatSingle(picture, static_cast<float>(value));
    case Kind::Double: return FormatDouble(picture, value);
  }
  return {};
}

struct FormatCase {
  Kind kind;
  std::string picture;
  double value;
  std::string expected;
};

// Uses EXPECT, so one wrong row does not hide the rows after it.
void checkFormats(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    const std::string got = format(c.kind, c.picture, c.value);
    EXPECT_EQ(got, c.expected) << nameOf(c.kind) << " \"" << cp932ToUtf8(c.picture) << "\" " << c.value
                               << " gave \"" << cp932ToUtf8(got) << "\"";
  }
}

TEST(FormatTest, LaysValuesIntoPictures) {
  // Digits fill the places from the right and literals stay: 19980411 in 0000/00/00 gives
  // 1998/04/11. An unused # becomes a blank together with its comma, and a sign stands right
  // before the first digit. An unused # after the point is dropped and the text moves right to
  // keep its width, so 1.5 in ##0.0# has three blanks in front. The damaged picture is written as
  // two literals because \x82 followed directly by 0 would be read as one longer escape.
  checkFormats({
      {Kind::Int, "0000", 123, "0123"},
      {Kind::Int, "###0", 5, "   5"},
      {Kind::Int, "###", 0, "   "},
      {Kind::Int, "##0", -5, " -5"},
      {Kind::Long, "####,###,##0", 1234567, "   1,234,567"},
      {Kind::Long, "##,###,###,##0", -1234567890, "-1,234,567,890"},
      {Kind::Long, "0000/00/00", 19980411, "1998/04/11"},
      {Kind::Long, "0000/00/00", 5, "0000/00/05"},
      {Kind::Long, "00月"_sj, 5, "05月"_sj},
      {Kind::Long, "###########0", std::numeric_limits<std::int32_t>::min(), " -2147483648"},
      {Kind::Int, "#####0", -32768, "-32768"},
      {Kind::Double, "+##0.00", 1.5, "  +1.50"},
      {Kind::Double, "+##0.00", -1.5, "  -1.50"},
      {Kind::Double, "+##0.00", 0, "   0.00"},
      {Kind::Long, "+#######", 5, "      +5"},
      {Kind::Long, "+#######", -5, "      -5"},
      {Kind::Single, "##0.0", 3.14159, "  3.1"},
      {Kind::Single, "   ##0.0", 3.14159, "     3.1"},  // a template right-aligned in 8
      {Kind::Double, "##0.0#", 1.5, "   1.5"},
      {Kind::Double, "##0.0#", 1.25, "  1.25"},
      {Kind::Double, "##0.00", 12, " 12.00"},
      {Kind::Long, "\x82,\x82" "0", 5, " ??5"},  // stray lead bytes of a damaged template
  });
}

TEST(FormatTest, RoundsHalvesAwayFromZeroOnTheShortestDecimal) {
  // Rounding starts from the shortest decimal that reads back as the same value. The float nearest
  // 0.35 lies just below it, and rounding its binary value would give 0.3; its shortest decimal is
  // 0.35, a half, which goes up to 0.4. A carry may add a digit, as 99.95 becomes 100.0.
  checkFormats({
      {Kind::Single, "##0.0", 0.35, "  0.4"},    // the float is 0.34999999...
      {Kind::Double, "##0.00", 1.005, "  1.01"},  // the double is 1.00499999...
      {Kind::Double, "##0.0", 0.25, "  0.3"},
      {Kind::Double, "##0.0", -0.25, " -0.3"},
      {Kind::Double, "##0", 2.5, "  3"},
      {Kind::Double, "##0", -2.5, " -3"},
      {Kind::Double, "##0", 0.5, "  1"},
      {Kind::Double, "##0", 0.4999, "  0"},
      {Kind::Double, "##0.0", 99.95, "100.0"},
      {Kind::Double, "#######0", 1e-30, "       0"},
      {Kind::Double, "##0.00", std::nan(""), "  0.00"},  // a damaged record shows 0
  });
}

TEST(FormatTest, KeepsTheLastCharactersOfATextTooWide) {
  // The full text is made first and then cut from the left: 12345.67 in 0.0 is rounded to 12345.7,
  // of which the last three characters are 5.7. The width counts characters and not bytes, so 00月
  // keeps two digits and the two-byte 月.
  checkFormats({
      {Kind::Int, "00", -5, "05"},  // the sign does not fit
      {Kind::Int, "0", 10, "0"},
      {Kind::Long, "00月"_sj, 12, "12月"_sj},  // three characters, four bytes
      {Kind::Long, "00月"_sj, 123, "23月"_sj},
      {Kind::Long, "#,##0", 1234567, "4,567"},
      {Kind::Double, "0.0", 12345.67, "5.7"},
      {Kind::Double, "##0.00", 1e20, "000.00"},
  });
}

TEST(FormatTest, FitsTellsWhetherAnythingWasCut) {
  struct Case { const char* picture; double value; bool fits; };
  // Fitting is judged on the rounded text: 999.94 becomes 999.9 and fills ##0.0, while 999.96
  // becomes 1000.0 and needs a sixth place.
  const Case cases[] = {
      {"####0", 12345, true},    {"####0", 123456, false},   // the kind-6 page's 123,456
      {"####0", -1234, true},    {"####0", -12345, false},   // the sign needs its place
      {"##0.0", 999.94, true},   {"##0.0", 999.96, false},   // rounding up widens the text
      {"#######0", 12345678, true}, {"#######0", 1e8, false},
      {"###", 0, true},          {"00", -5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFitsDouble(c.picture, c.value), c.fits) << c.picture << " " << c.value;
    // The rows also hold as floats: 12345678 is below 2^24 and so exact, and 1e8 is exact as well.
    EXPECT_EQ(FormatFitsSingle(c.picture, static_cast<float>(c.value)), c.fits) << c.picture << " " << c.value;
  }
  EXPECT_TRUE(FormatFitsDouble("00月"_sj, 12));
  EXPECT_FALSE(FormatFitsDouble("00月"_sj, 123));
}

// What a person reads never turns a loss into a profit or a billion into a million: a value
// that does not fit shows the overflow mark, one that fits is laid out as Format does.
TEST(ScreenFormatTest, ShowsAnOverflowMarkInsteadOfACutNumber) {
  struct Case {
    std::string picture;
    double value;
    std::string expected;
  };
  // Three steps are tried in turn. In the nine places of #,###,##0, -657300 fits with its commas;
  // -6573000 would need ten with them, so it is shown plain; -123456789 needs ten even without
  // them and becomes nine asterisks. The mark is as long as the picture in bytes, hence four for
  // 00月.
  const Case cases[] = {
      {"#,###,##0", -657300, " -657,300"},
      // Without the grouping when that fits, never cut.
      {"#,###,##0", -6573000, " -6573000"},
      {"#,###,##0", -12345678, "-12345678"},
      {"#,###,##0", -123456789, "*********"},
      {"####,###,##0", 1e9, "  1000000000"},
      {"####,###,##0", -9999999999, " -9999999999"},
      {"########0", 999999999, "999999999"},
      {"########0", 1e9, "*********"},
      {"####,###,##0", 1e12, "************"},
      {"###,###,###,##0", 999e9, "999,000,000,000"},
      {"###,###,###,##0", -999e9, "  -999000000000"},
      {"##0.0", -12.5, "-12.5"},
      {"00月"_sj, 123, "****"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenDouble(c.picture, c.value), c.expected) << c.picture << " " << c.value;
    // Only whole values go through ScreenLong as well, since the cast would drop the fraction of
    // -12.5.
    if (c.value == std::trunc(c.value)) {
      EXPECT_EQ(ScreenLong(c.picture, static_cast<std::int64_t>(c.value)), c.expected) << c.picture << " " << c.value;
    }
    // The file formatter keeps its fixed width and its cut.
    EXPECT_EQ(FormatDouble(c.picture, c.value).size(), c.picture.size());
  }
  // A float near this size moves in steps of 8, so it holds 123456792, still nine digits for eight
  // places.
  EXPECT_EQ(ScreenSingle("#######0", 123456789.0f), "********");
  // Three billion is beyond the 32-bit limit of 2147483647, so this shows that the argument is
  // taken as 64-bit.
  EXPECT_EQ(ScreenLong("##############0", 3000000000LL), "     3000000000");
}

// A column's figure never touches the one before it: what would fill the column to its
// first cell shows the overflow mark after a blank; the rest is laid out as ScreenDouble does.
TEST(ScreenFormatTest, AColumnKeepsItsFirstCellBlank) {
  // One place fewer is usable than the picture has. In the six of #####0, 12345 leaves the blank
  // and 123456 does not, so it turns into a blank and five asterisks. Dropping the commas is still
  // tried first: -123,456,789 fills all twelve places, while -123456789 takes ten.
  const struct {
    const char* picture;
    double value;
    const char* expected;
  } cases[] = {
      {"####,###,##0", 1234, "       1,234"},
      {"####,###,##0", -12345678, " -12,345,678"},
      {"####,###,##0", -123456789, "  -123456789"},  // grouped it would fill the column
      {"####,###,##0", 12345678901, " 12345678901"},
      {"####,###,##0", 123456789012, " ***********"},
      {"#####0", 12345, " 12345"},
      {"#####0", 123456, " *****"},
      {"###0.0", 1234.5, " *****"},
      {"    +####0", 1234, "     +1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenColumn(c.picture, c.value), c.expected) << c.picture << " " << c.value;
}

TEST(FormatTest, ShowsNothingForZeroWithoutAZeroPlace) {
  // Without a 0 place a value that rounds to zero shows no digit, and the point and commas go too.
  // The sign follows the value before rounding, so 0.4 leaves a lone plus where 0 leaves blanks.
  checkFormats({
      {Kind::Long, "########", 0, "        "},
      {Kind::Long, "+#######", 0, "        "},
      {Kind::Double, "+#######", 0.4, "       +"},  // above 0, though no digit shows
      {Kind::Double, "#,###.##", 0, "        "},
      {Kind::Double, "###", 0.4, "   "},
      {Kind::Double, "###", 0.5, "  1"},
      {Kind::Long, "###日"_sj, 0, "   日"_sj},  // the literal stays
  });
}

TEST(FormatTest, NineZeroesOnlyTheDigitsAfterIt) {
  // The digit at the first 9 is still shown and each digit after it becomes 0: 123456 in ###,990
  // keeps 1234 and gives 123,400. In 0000/90/00 the 9 falls on the 0 of month 04, so the 4 and the
  // day are zeroed.
  checkFormats({
      {Kind::Int, "999", 123, "100"},
      {Kind::Long, "###,990", 123456, "123,400"},
      {Kind::Long, "0000/90/00", 19980411, "1998/00/00"},
      {Kind::Long, "9月"_sj, 7, "7月"_sj},
  });
}

struct ValCase {
  Kind kind;
  std::string text;
  double expected;
  int status;
};

// Each result widens to double without loss, so the typed functions can share one comparison.
double val(Kind k, const std::string& text, int* status) {
  switch (k) {
    case Kind::Int: return ValInt(text, status);
    case Kind::Long: return ValLong(text, status);
    case Kind::Single: return ValSingle(text, status);
    case Kind::Double: return ValDouble(text, status);
  }
  return 0;
}

TEST(FormatValTest, ReadsTheLeadingNumberOfLooseText) {
  // Halves go to the even neighbour here, unlike in the Format functions: 12.5 reads as 12 and
  // 13.5 as 14. That decides the limits too, as -32768.5 becomes -32768 and fits while 32767.5
  // becomes 32768 and does not. Text without a readable number gives 0 with ValOk; only a value
  // too large for its type gives ValOverflow, also with 0. Commas between digits are skipped,
  // whereas a second point or a later minus ends the number.
  const ValCase cases[] = {
      {Kind::Long, "1,234円"_sj, 1234, ValOk},
      {Kind::Int, "-12.5", -12, ValOk},
      {Kind::Double, "-12.5", -12.5, ValOk},
      {Kind::Int, "12.5", 12, ValOk},
      {Kind::Int, "13.5", 14, ValOk},
      {Kind::Long, "-13.5", -14, ValOk},
      {Kind::Long, "12.500001", 13, ValOk},
      {Kind::Long, "2.4999", 2, ValOk},
      {Kind::Int, ".5", 0, ValOk},
      {Kind::Int, "1.5", 2, ValOk},
      {Kind::Double, ".5", 0.5, ValOk},
      {Kind::Double, "-.5", -0.5, ValOk},
      {Kind::Double, "△5.25"_sj, 5.25, ValOk},
      {Kind::Long, "１２３"_sj, 0, ValOk},
      {Kind::Long, "1-2", 1, ValOk},
      {Kind::Double, "1.2.3", 1.2, ValOk},
      {Kind::Long, "1.2.3", 1, ValOk},
      {Kind::Long, "+7", 7, ValOk},
      {Kind::Long, "7-", 7, ValOk},
      {Kind::Long, " - 3 ", -3, ValOk},
      {Kind::Long, "--5", 0, ValOk},
      {Kind::Long, "-", 0, ValOk},
      {Kind::Long, "", 0, ValOk},
      {Kind::Double, "ABC", 0, ValOk},
      {Kind::Double, "5.", 5, ValOk},
      {Kind::Single, "3.14159", 3.14159f, ValOk},
      {Kind::Single, "0.1", 0.1f, ValOk},
      {Kind::Double, "0." + std::string(400, '0') + "1", 0, ValOk},  // too small: 0, no failure
      {Kind::Int, "32767", 32767, ValOk},
      {Kind::Int, "-32768.5", -32768, ValOk},  // the even neighbour is in range
      {Kind::Int, "32767.5", 0, ValOverflow},  // the even neighbour is not
      {Kind::Int, "32768", 0, ValOverflow},
      {Kind::Long, "-2147483648", std::numeric_limits<std::int32_t>::min(), ValOk},
      {Kind::Long, "2147483648", 0, ValOverflow},
      {Kind::Long, "99999999999999999999999", 0, ValOverflow},
      {Kind::Long, "000000000000000000000012", 12, ValOk},
      {Kind::Single, "1" + std::string(39, '0'), 0, ValOverflow},
      {Kind::Double, "1" + std::string(39, '0'), 1e39, ValOk},
      {Kind::Double, "-1" + std::string(309, '0'), 0, ValOverflow},
  };
  for (const ValCase& c : cases) {
    // Set afresh for each row, so a status cannot carry over from the row before.
    int status = -1;
    const double got = val(c.kind, c.text, &status);
    // Shortens the rows with hundreds of zeros to keep the messages readable.
    const std::string shown = cp932ToUtf8(c.text).substr(0, 40);
    if (c.kind == Kind::Single) {
      EXPECT_EQ(static_cast<float>(got), static_cast<float>(c.expected)) << nameOf(c.kind) << " " << shown;
    } else {
      EXPECT_EQ(got, c.expected) << nameOf(c.kind) << " " << shown;
    }
    EXPECT_EQ(status, c.status) << nameOf(c.kind) << " " << shown;
  }
}

TEST(FormatValTest, PlainCallGivesTheValue) {
  EXPECT_EQ(ValLong("1,234円"_sj), 1234);
  // 40000 is above the 16-bit limit of 32767. Without the status argument the resulting 0 looks
  // the same as a zero that was read.
  EXPECT_EQ(ValInt("40000"), 0);
  // Tests the sign bit because 0.0 and -0.0 compare equal, so EXPECT_EQ could not tell them apart.
  EXPECT_FALSE(std::signbit(ValDouble("-0")));
}

}  // namespace
