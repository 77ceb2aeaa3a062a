// Signatures of update archives: what verifies and what does not, the plain names, and
// a staged pair checked under the name its signature carries.
#include "TestSupport.h"
#include "UpdateSign.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace zano;
using namespace zano::test;

namespace {

class UpdateSignTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(UpdateKeyPair(pub, sec)); }
  std::string pub, sec;
};

}  // namespace

TEST_F(UpdateSignTest, OnlyTheSignedNameAndBytesVerify) {
  const std::string bytes = "-lh5- the archive";
  const std::string sig = UpdateSign("ZANO367V.LZH", bytes, sec);
  std::string other, otherSec;
  ASSERT_TRUE(UpdateKeyPair(other, otherSec));
  std::string flipped = bytes;
  flipped[3] ^= 0x01;
  std::string badLine = sig;
  badLine[sig.find('\n') + 2] = '!';
  struct Case {
    const char* what;
    std::string name, bytes, sig, key;
    bool holds;
  } cases[] = {
      {"as signed", "ZANO367V.LZH", bytes, sig, pub, true},
      {"CR LF lines", "ZANO367V.LZH", bytes, "ZANO367V.LZH\r\n" + sig.substr(sig.find('\n') + 1, 88) + "\r\n", pub,
       true},
      {"a flipped byte", "ZANO367V.LZH", flipped, sig, pub, false},
      {"another name", "ZANO368V.LZH", bytes, sig, pub, false},
      {"another key", "ZANO367V.LZH", bytes, sig, other, false},
      {"the built-in key", "ZANO367V.LZH", bytes, sig, "", false},
      {"bad base64", "ZANO367V.LZH", bytes, badLine, pub, false},
      {"no signature line", "ZANO367V.LZH", bytes, "ZANO367V.LZH\n", pub, false},
      {"empty", "ZANO367V.LZH", bytes, "", pub, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UpdateVerify(c.name, c.bytes, c.sig, c.key), c.holds);
  }
}

TEST_F(UpdateSignTest, PlainNames) {
  for (const char* good : {"ZANO367V.LZH", "zano_3-1.lzh", "A.LZH"}) EXPECT_TRUE(UpdateNamePlain(good)) << good;
  for (const char* bad :
       {"", ".LZH", "../x.LZH", "a/b.LZH", "a\\b.LZH", "x.EXE", "x.LZH.EXE", "a b.LZH", "\x83\x41.LZH"})
    EXPECT_FALSE(UpdateNamePlain(bad)) << bad;
}

TEST_F(UpdateSignTest, AStagedPairVerifiesUnderItsOwnName) {
  TempDir dir;
  const std::string bytes = "-lh5- the archive";
  std::ofstream(dir.path() / "ZANO-NEW.LZH", std::ios::binary) << bytes;
  std::ofstream(dir.path() / "ZANO-NEW.SIG", std::ios::binary) << UpdateSign("ZANO367V.LZH", bytes, sec);
  EXPECT_TRUE(UpdateVerifyStaged(dir.path() / "ZANO-NEW.LZH", dir.path() / "ZANO-NEW.SIG", pub));
  std::ofstream(dir.path() / "BAD.SIG", std::ios::binary) << UpdateSign("../x.LZH", bytes, sec);
  EXPECT_FALSE(UpdateVerifyStaged(dir.path() / "ZANO-NEW.LZH", dir.path() / "BAD.SIG", pub));
  EXPECT_FALSE(UpdateVerifyStaged(dir.path() / "ZANO-NEW.LZH", dir.path() / "NONE.SIG", pub));
}
