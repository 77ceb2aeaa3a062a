#include "Cp932.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

TEST(Cp932, RoundTripsCharactersThatShiftJisWouldBreak) {
  struct Case {
    const char* utf8;
    std::string cp932;
  };
  const Case cases[] = {
      {"ソ", "\x83\x5C"},          // trail byte 0x5C, the backslash
      {"表", "\x95\x5C"},
      {"①", "\x87\x40"},          // NEC special character
      {"～", "\x81\x60"},          // FULLWIDTH TILDE, not WAVE DASH
      {"－", "\x81\x7C"},          // FULLWIDTH HYPHEN-MINUS, not MINUS SIGN
      {"\\", "\x5C"},              // stays a backslash, never a yen sign
      {"ｱｲｳ", "\xB1\xB2\xB3"},    // half-width katakana
      {"ソ表①～－\\A", "\x83\x5C\x95\x5C\x87\x40\x81\x60\x81\x7C\x5C" "A"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(utf8ToCp932(c.utf8, &ok), c.cp932) << c.utf8;
    EXPECT_TRUE(ok);
    EXPECT_EQ(cp932ToUtf8(c.cp932, &ok), c.utf8);
    EXPECT_TRUE(ok);
    EXPECT_EQ(qStringToCp932(cp932ToQString(c.cp932)), c.cp932);
  }
  EXPECT_EQ("ソ表"_sj, std::string("\x83\x5C\x95\x5C"));
}

TEST(Cp932, BadInputIsReplacedAndReported) {
  bool ok = true;
  // A lead byte at the very end has no trail byte.
  EXPECT_EQ(cp932ToUtf8("A\x83", &ok), "A\xEF\xBF\xBD");
  EXPECT_FALSE(ok);
  // A character CP932 cannot hold.
  EXPECT_EQ(utf8ToCp932("a😀b", &ok), "a?b");
  EXPECT_FALSE(ok);
  // Broken UTF-8 does not swallow the character after it.
  EXPECT_EQ(utf8ToCp932("\xE3\x81" "A", &ok), "?A");
  EXPECT_FALSE(ok);
  EXPECT_EQ(cp932ToUtf8("", &ok), "");
  EXPECT_TRUE(ok);
}

TEST(Cp932, LeadBytes) {
  EXPECT_TRUE(isCp932Lead(0x81));
  EXPECT_TRUE(isCp932Lead(0x9F));
  EXPECT_TRUE(isCp932Lead(0xE0));
  EXPECT_TRUE(isCp932Lead(0xFC));
  EXPECT_FALSE(isCp932Lead(0x80));
  EXPECT_FALSE(isCp932Lead(0xA0));
  EXPECT_FALSE(isCp932Lead(0xB1));  // half-width katakana stand alone
  EXPECT_FALSE(isCp932Lead(0x5C));
}
