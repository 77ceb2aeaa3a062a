#include "text/ByteStrings.h"

#include "Cp932.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

// ---- Byte-wise texts ----------------------------------------------------------------

TEST(ByteStrings, CutsCountBytesOfTheCp932Form) {
  const std::string aA = "あ"_sj + "A";  // one double-byte character and a letter
  EXPECT_EQ(ByteLen(aA), 3);
  EXPECT_EQ(ByteLen(""), 0);

  struct Case { const char* what; std::string got, want; };
  const Case cases[] = {
      {"left 2 is the character alone", ByteLeft(aA, 2), "あ"_sj},
      {"left beyond the end", ByteLeft(aA, 9), aA},
      {"left of nothing", ByteLeft(aA, 0), ""},
      {"right 1", ByteRight(aA, 1), "A"},
      {"right beyond the end", ByteRight(aA, 9), aA},
      {"mid inside", ByteMid("ABCDEF", 2, 3), "BCD"},
      {"mid past the end", ByteMid("ABCDEF", 5, 9), "EF"},
      {"mid after the end", ByteMid("ABCDEF", 7, 1), ""},
      // A cut through a character keeps the exact bytes asked for.
      {"left 1 keeps the lone lead byte", ByteLeft(aA, 1), "あ"_sj.substr(0, 1)},
      {"mid from the trail byte", ByteMid(aA, 2, 2), "あ"_sj.substr(1) + "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(ByteStrings, MidCharsNeverLeavesHalfACharacter) {
  const std::string line = "AB"_sj + "あい"_sj + "C";  // bytes: A B [あ 3-4] [い 5-6] C
  struct Case { const char* what; std::string got, want; };
  const Case cases[] = {
      {"whole characters stay", ByteMidChars(line, 1, 6), "ABあい"_sj},
      {"a field ending on a lead byte drops it", ByteMidChars(line, 1, 5), "ABあ"_sj},
      {"a field starting on a trail byte drops it", ByteMidChars(line, 4, 4), "いC"_sj},
      {"both ends", ByteMidChars(line, 4, 2), ""},
      {"single bytes only", ByteMidChars(line, 7, 5), "C"},
      {"past the end", ByteMidChars(line, 9, 2), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(ByteStrings, MidSetNeverChangesTheLength) {
  struct Case { std::string text; int start, len; std::string other, want; };
  const Case cases[] = {
      {"ABCD", 3, 4, "vwxyz", "ABvw"},  // only bytes 3 and 4 change
      {"ABCD", 2, 1, "xyz", "AxCD"},    // at most len bytes
      {"ABCD", 1, 9, "xy", "xyCD"},     // at most the replacement's bytes
      {"ABCD", 5, 2, "xy", "ABCD"},     // after the end: nothing
      {"ABCD", 0, 2, "xy", "ABCD"},     // before the start: nothing
      {"あい"_sj, 3, 2, "うえ"_sj, "あう"_sj},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ByteMidSet(text, c.start, c.len, c.other);
    EXPECT_EQ(text, c.want) << c.text << " @" << c.start << " len " << c.len;
  }
}

TEST(ByteStrings, InStrComparesBytesExactly) {
  const std::string so = "aソb"_sj;  // ソ is 0x83 0x5C
  EXPECT_EQ(ByteInStr(1, so, "\\"), 3) << "a match may begin at a trail byte";
  EXPECT_EQ(ByteInStr(1, so, "b"), 4);
  EXPECT_EQ(ByteInStr(1, "abcabc", "abc"), 1);
  EXPECT_EQ(ByteInStr(2, "abcabc", "abc"), 4);
  EXPECT_EQ(ByteInStr(5, "abcabc", "abc"), 0);
  EXPECT_EQ(ByteInStr(1, "abc", "x"), 0);
  EXPECT_EQ(ByteInStr(9, "abc", "c"), 0);
}

TEST(ByteStrings, KindTellsLeadTrailAndSingleBytes) {
  // "a", "ソ" (whose trail byte is "\"), half-width "ｱ" (a single byte above 0x80), "あ".
  const std::string text = "aソｱあ"_sj;
  ASSERT_EQ(text.size(), 6u);
  const int want[] = {0, 0, 1, 2, 0, 1, 2, 0};  // positions 0..7
  for (int p = 0; p <= 7; ++p) EXPECT_EQ(ByteKind(text, p), want[p]) << "position " << p;
  // A lead byte cut from its trail byte is still a lead byte.
  EXPECT_EQ(ByteKind("a"_sj + "あ"_sj.substr(0, 1), 2), 1);
}

// ---- Texts and paths ------------------------------------------------------------------

TEST(ByteStringsText, CutAtNullAndPathOnly) {
  EXPECT_EQ(CutAtNull(std::string("AB\0CD", 5)), "AB");
  EXPECT_EQ(CutAtNull("ABC"), "ABC");

  struct Case { std::string path, want; };
  const Case cases[] = {
      {"C:\\DATA\\HOST\\A.DBF", "C:\\DATA\\HOST\\"},
      {"DATA\\", "DATA\\"},
      {"A.DBF", ""},
      // The trail byte of ソ is 0x5C and must not end the folder part.
      {"DATA\\ソース"_sj, "DATA\\"},
      {"ソ"_sj, ""},
      {"HOST\\ソ\\ソ.DBF"_sj, "HOST\\ソ\\"_sj},
  };
  for (const Case& c : cases) EXPECT_EQ(PathOnly(c.path), c.want) << c.path;
}

TEST(ByteStringsText, AddBackslashClosesFolderNames) {
  struct Case { std::string path, want; };
  const Case cases[] = {
      {"DATA", "DATA\\"},
      {"  DATA  ", "  DATA\\"},
      {"DATA\\", "DATA\\"},
      {"DATA/  ", "DATA/  "},
      {"DATA\\ ", "DATA\\ "},
      {"ソ"_sj, "ソ\\"_sj},  // ends in 0x5C, but in a character, not a "\"
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    AddBackslash(path);
    EXPECT_EQ(path, c.want) << "[" << c.path << "]";
  }
}

TEST(ByteStringsText, ToHalfWidthTurnsDigitsAndSeparatorsOnly) {
  struct Case { std::string text, want; };
  const Case cases[] = {
      {"１２，３４５．６"_sj, "12,345.6"},
      {"－１"_sj, "－1"_sj},              // the full-width minus stays
      {"０　９"_sj, "0 9"},
      {"ＡＢ１ｱ"_sj, "ＡＢ1ｱ"_sj},
      // "≠" is 0x81 0x82; with "O" after it the bytes 0x82 0x4F look like "０".
      {"≠O"_sj, "≠O"_sj},
  };
  for (const Case& c : cases) EXPECT_EQ(ToHalfWidth(c.text), c.want) << cp932ToUtf8(c.text);
}

TEST(ByteStringsText, AscCodeGivesTheSignedCp932CodeOfTheFirstCharacter) {
  struct Case { std::string text; int want; };
  const Case cases[] = {
      {"", 0}, {std::string(1, '\0'), 0}, {"AB", 65}, {"あい"_sj, 0x82A0 - 0x10000}, {"ｱ"_sj, 0xB1},
  };
  for (const Case& c : cases) EXPECT_EQ(AscCode(c.text), c.want) << cp932ToUtf8(c.text);
}

