// Signatures of update archives: what verifies and what does not, the plain names, and
// a staged pair checked under the name its signature carries.
#include "TestSupport.h"
#include "UpdateSign.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace zano;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

class UpdateSignTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(UpdateKeyPair(pub, sec)); }
  std::string pub, sec;
};

}  // namespace

TEST_F(UpdateSignTest, OnlyTheSignedNameReleaseAndBytesVerify) {
  const std::string bytes = "-lh5- the archive";
  const std::string sig = UpdateSign("ZANO367V.LZH", 67, bytes, sec);
  std::string other, otherSec;
  ASSERT_TRUE(UpdateKeyPair(other, otherSec));
  std::string flipped = bytes;
  flipped[3] ^= 0x01;
  const std::size_t third = sig.find('\n', sig.find('\n') + 1) + 1;
  std::string badLine = sig;
  badLine[third + 2] = '!';
  // The release line changed by hand: the signature is over the release it was made for.
  const std::string raised = "ZANO367V.LZH\n68\n" + sig.substr(third);
  // What the files said before releases were signed: the name, then a signature over the
  // name and the bytes alone.
  std::string oldText = "ZANO367V.LZH\n" + bytes;
  unsigned char oldSig[64];
  crypto_sign_detached(oldSig, nullptr, reinterpret_cast<const unsigned char*>(oldText.data()), oldText.size(),
                       reinterpret_cast<const unsigned char*>(sec.data()));
  const std::string oldFormat = "ZANO367V.LZH\n" + UpdateBase64({reinterpret_cast<char*>(oldSig), 64}) + "\n";
  struct Case {
    const char* what;
    std::string name, bytes, sig, key;
    int release;  // what UpdateSignedRelease gives
  } cases[] = {
      {"as signed", "ZANO367V.LZH", bytes, sig, pub, 67},
      {"CR LF lines", "ZANO367V.LZH", bytes, "ZANO367V.LZH\r\n67\r\n" + sig.substr(third, 88) + "\r\n", pub, 67},
      {"a flipped byte", "ZANO367V.LZH", flipped, sig, pub, 0},
      {"another name", "ZANO368V.LZH", bytes, sig, pub, 0},
      {"another release", "ZANO367V.LZH", bytes, raised, pub, 0},
      {"another key", "ZANO367V.LZH", bytes, sig, other, 0},
      {"the built-in key", "ZANO367V.LZH", bytes, sig, "", 0},
      {"bad base64", "ZANO367V.LZH", bytes, badLine, pub, 0},
      {"no signature line", "ZANO367V.LZH", bytes, "ZANO367V.LZH\n67\n", pub, 0},
      {"no release line", "ZANO367V.LZH", bytes, oldFormat, pub, 0},
      {"empty", "ZANO367V.LZH", bytes, "", pub, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UpdateSignedRelease(c.name, c.bytes, c.sig, c.key), c.release);
    EXPECT_EQ(UpdateVerify(c.name, c.bytes, c.sig, c.key), c.release != 0);
  }
}

TEST_F(UpdateSignTest, OnlyAReleaseAboveThisBuildsVerifies) {
  const std::string bytes = "-lh5- the archive";
  for (int release : {1, kBuildRelease - 1, kBuildRelease, kBuildRelease + 1, kUpdateReleaseMax}) {
    SCOPED_TRACE(release);
    const std::string sig = UpdateSign("ZANO3V.LZH", release, bytes, sec);
    EXPECT_EQ(UpdateSignedRelease("ZANO3V.LZH", bytes, sig, pub), release);
    EXPECT_EQ(UpdateVerify("ZANO3V.LZH", bytes, sig, pub), release > kBuildRelease);
  }
  for (int release : {0, -1, kUpdateReleaseMax + 1}) EXPECT_EQ(UpdateSign("ZANO3V.LZH", release, bytes, sec), "");
  for (const char* line : {"067", "+67", "67 ", "1000000", "6a"})
    EXPECT_EQ(UpdateSignedRelease("A.LZH", bytes, std::string("A.LZH\n") + line + "\nAAAA\n", pub), 0) << line;
}

TEST_F(UpdateSignTest, PlainNames) {
  for (const char* good : {"ZANO367V.LZH", "zano_3-1.lzh", "A.LZH"}) EXPECT_TRUE(UpdateNamePlain(good)) << good;
  for (const char* bad :
       {"", ".LZH", "../x.LZH", "a/b.LZH", "a\\b.LZH", "x.EXE", "x.LZH.EXE", "a b.LZH", "\x83\x41.LZH"})
    EXPECT_FALSE(UpdateNamePlain(bad)) << bad;
}

// The roles come from what was signed: the delta under the delta name of its signed
// release, the full set under a name that is no delta name in any case.
TEST_F(UpdateSignTest, EachHalfFitsOnlyTheRoleItWasSignedFor) {
  struct Case {
    const char* stage;
    const char* name;
    int release;
    bool fits;
  };
  const Case cases[] = {
      {kUpdateDeltaStage, "ZANO367V.LZH", 67, true},   {kUpdateDeltaStage, "ZANO3100V.LZH", 100, true},
      {kUpdateDeltaStage, "ZANO3100V.LZH", 67, false}, {kUpdateDeltaStage, "ZANO3067V.LZH", 67, false},
      {kUpdateDeltaStage, "ZANO3INI.LZH", 67, false},  {kUpdateDeltaStage, "zano367v.lzh", 67, false},
      {kUpdateDeltaStage, "ZANO367V.LZH", 0, false},   {kUpdateFullStage, "ZANO3INI.LZH", 67, true},
      {kUpdateFullStage, "ZANO3.LZH", 67, true},       {kUpdateFullStage, "ZANO367V.LZH", 67, false},
      {kUpdateFullStage, "zano367v.lzh", 67, false},   {kUpdateFullStage, "../x.LZH", 67, false},
      {"ZANO-ABC", "ZANO3INI.LZH", 67, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpdateStageFits(c.stage, c.name, c.release), c.fits) << c.stage << " " << c.name << " " << c.release;
}

TEST_F(UpdateSignTest, AStagedPairVerifiesUnderItsOwnName) {
  TempDir dir;
  const std::string bytes = "-lh5- the archive";
  std::ofstream(dir.path() / "ZANO-NEW.LZH", std::ios::binary) << bytes;
  std::ofstream(dir.path() / "ZANO-NEW.SIG", std::ios::binary) << UpdateSign("ZANO367V.LZH", 67, bytes, sec);
  EXPECT_TRUE(UpdateVerifyStaged(dir.path() / "ZANO-NEW.LZH", dir.path() / "ZANO-NEW.SIG", pub));
  std::ofstream(dir.path() / "BAD.SIG", std::ios::binary) << UpdateSign("../x.LZH", 67, bytes, sec);
  EXPECT_FALSE(UpdateVerifyStaged(dir.path() / "ZANO-NEW.LZH", dir.path() / "BAD.SIG", pub));
  EXPECT_FALSE(UpdateVerifyStaged(dir.path() / "ZANO-NEW.LZH", dir.path() / "NONE.SIG", pub));
  // An older release, well signed under its own name: never forward.
  std::ofstream(dir.path() / "OLD.SIG", std::ios::binary) << UpdateSign("ZANO365V.LZH", 65, bytes, sec);
  EXPECT_FALSE(UpdateVerifyStaged(dir.path() / "ZANO-NEW.LZH", dir.path() / "OLD.SIG", pub));
}

// The maker's tool signs as the program checks, and keeps the secret key from everybody
// else whatever umask it runs under.
TEST_F(UpdateSignTest, TheToolSignsTheReleaseAndKeepsTheSecretKeyPrivate) {
  TempDir dir;
  const std::string tool = ZANO_UPDATESIGN;
  const auto run = [&](const std::string& args) {
    const mode_t old = ::umask(0);
    const int status = std::system((tool + " " + args + " >/dev/null 2>&1").c_str());
    ::umask(old);
    return status;
  };
  const fs::path pubFile = dir / "maker.pub", secFile = dir / "maker.sec";
  ASSERT_EQ(run("keygen " + pubFile.string() + " " + secFile.string()), 0);
  EXPECT_EQ(fs::status(secFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream pubIn(pubFile);
  std::string pubText, key;
  std::getline(pubIn, pubText);
  ASSERT_TRUE(UpdateBase64Decode(pubText, key));

  const std::string bytes = "-lh5- the archive";
  std::ofstream(dir / "ZANO367V.LZH", std::ios::binary) << bytes;
  ASSERT_EQ(run("sign " + secFile.string() + " 67 " + (dir / "ZANO367V.LZH").string()), 0);
  std::ifstream sigIn(dir / "ZANO367V.SIG", std::ios::binary);
  const std::string sig{std::istreambuf_iterator<char>(sigIn), {}};
  EXPECT_EQ(UpdateSignedRelease("ZANO367V.LZH", bytes, sig, key), 67);
  EXPECT_TRUE(UpdateVerify("ZANO367V.LZH", bytes, sig, key));
  // No release, or one that is none: nothing signed.
  fs::remove(dir / "ZANO367V.SIG");
  for (const char* release : {"", "0", "x", "067"}) {
    EXPECT_NE(run("sign " + secFile.string() + " " + release + " " + (dir / "ZANO367V.LZH").string()), 0)
        << release;
    EXPECT_FALSE(fs::exists(dir / "ZANO367V.SIG")) << release;
  }
}
