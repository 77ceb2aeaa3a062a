/*
 * Checks that password slots are salted, keep a fixed length and match only the exact password,
 * and that keyed digests repeat for equal input; slots also serve as the digest keys.
 */
#include "PassHash.h"

#include <gtest/gtest.h>

using namespace zano;

TEST(PassHash, SlotsHoldNoPasswordAndDifferForEqualPasswords) {
  const std::string a = passSlotMake("8593");
  const std::string b = passSlotMake("8593");
  ASSERT_EQ(a.size(), kPassSlotLength);
  ASSERT_EQ(b.size(), kPassSlotLength);
  EXPECT_NE(a, b);  // a new salt each time
  EXPECT_EQ(a.find("8593"), std::string::npos);
  EXPECT_FALSE(passSlotEmpty(a));
  EXPECT_TRUE(passSlotMatches(a, "8593"));
  EXPECT_TRUE(passSlotMatches(b, "8593"));
  EXPECT_FALSE(passSlotMatches(a, "8594"));
  // The trailing space counts: input is not trimmed before the comparison.
  EXPECT_FALSE(passSlotMatches(a, "8593 "));
  EXPECT_FALSE(passSlotMatches(a, ""));
}

TEST(PassHash, EmptyAndMalformedSlotsMatchNothing) {
  const std::string blank(kPassSlotLength, ' ');
  EXPECT_TRUE(passSlotEmpty(blank));
  EXPECT_FALSE(passSlotMatches(blank, ""));
  EXPECT_FALSE(passSlotMatches(blank, " "));
  // A slot made from an empty password is not a blank slot: it matches "", so the two refusals
  // below come from the wrong length alone.
  const std::string slot = passSlotMake("");
  EXPECT_TRUE(passSlotMatches(slot, ""));
  EXPECT_FALSE(passSlotMatches(slot.substr(0, 19), ""));
  EXPECT_FALSE(passSlotMatches(slot + "x", ""));
}

TEST(PassHash, KeyedDigestsDependOnKeyAndMessage) {
  const std::string key = passSlotMake("x");
  const std::string d = keyedDigestHex(key, "message");
  ASSERT_EQ(d.size(), 32u);
  EXPECT_EQ(keyedDigestHex(key, "message"), d);
  EXPECT_NE(keyedDigestHex(key, "messagf"), d);
  // Same password, but a new salt makes another key.
  EXPECT_NE(keyedDigestHex(passSlotMake("x"), "message"), d);
  // A five-character key gives an empty string instead of a digest.
  EXPECT_EQ(keyedDigestHex("short", "message"), "");
  // Two hex digits per byte: 16 gives 32.
  EXPECT_EQ(randomHex(16).size(), 32u);
  EXPECT_NE(randomHex(16), randomHex(16));
  EXPECT_TRUE(sameSecret(d, d));
  EXPECT_FALSE(sameSecret(d, d.substr(1)));
}
