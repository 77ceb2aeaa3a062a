/*
 * Checks how codes and templates become paths. DataPath turns a four-character code into a local
 * and a CD path, and DataDirMake creates the local folder. PathExpand fills folder and date tokens
 * into a template of the kind that TakeRead and TakeAll fetch from DATA/TAKE0000.DEF. The folders
 * come from the shared Env(), so a test sets the fields it needs before the call. The disk tests
 * first switch to a temporary current directory, because the paths are relative.
 */
#include "Cp932.h"
#include "TestSupport.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {
// Env() is shared, so it is reset on both sides of a test: a CdRoot or ConvDir set in one must not
// reach the next.
struct FreshEnvironment : ::testing::Test {
  void SetUp() override { ResetEnvironment(); }
  void TearDown() override { ResetEnvironment(); }
};
}  // namespace

using DataFolders = FreshEnvironment;

TEST_F(DataFolders, CommodityAndStockFolders) {
  struct Case {
    std::string code;
    int digits;
    std::string local, cd;
  };
  Env().CdRoot = "/media/cdrom\\";
  // The company folder is the first digit followed by 000, so 9999 goes to 9000; 1XXX shows that
  // the other characters need not be digits. A leading 0 or letter selects HOST\DATA and the
  // result 6.
  const Case cases[] = {
      {"PP11", 6, "HOST\\DATA\\PP11\\", "/media/cdrom\\ZANO\\HOST\\DATA\\PP11\\"},
      {"1301", 4, "HOST\\CORP\\1000\\1301", "/media/cdrom\\ZANO\\HOST\\CORP\\1000\\1301"},
      {"1XXX", 4, "HOST\\CORP\\1000\\1XXX", "/media/cdrom\\ZANO\\HOST\\CORP\\1000\\1XXX"},
      {"9999", 4, "HOST\\CORP\\9000\\9999", "/media/cdrom\\ZANO\\HOST\\CORP\\9000\\9999"},
      {"0999", 6, "HOST\\DATA\\0999\\", "/media/cdrom\\ZANO\\HOST\\DATA\\0999\\"},
      {"A000", 6, "HOST\\DATA\\A000\\", "/media/cdrom\\ZANO\\HOST\\DATA\\A000\\"},
  };
  for (const Case& c : cases) {
    std::string local = "stale", cd = "stale";
    EXPECT_EQ(DataPath(c.code, local, cd), c.digits) << c.code;
    EXPECT_EQ(local, c.local);
    EXPECT_EQ(cd, c.cd);
  }
  // Without a CD root the CD path is emptied, not left as a path that starts at ZANO.
  Env().CdRoot.clear();
  std::string local, cd = "stale";
  DataPath("PP11", local, cd);
  EXPECT_EQ(cd, "");
}

TEST_F(DataFolders, CodesThatCouldLeaveTheDataFolderAreRefused) {
  test::TempDir dir;
  test::ScopedCurrentDir here(dir.path());
  // The literal is split after \x01 because the 1 would otherwise be read as another hex digit.
  // Both characters of the _sj entry have the backslash, 0x5C, as their trail byte.
  const std::vector<std::string> refused = {"..\\X", "../x", "A:\\B", "PP.1", "P*11", "PP1", "PP111", "PP\x01" "1",
                                           "ソ表"_sj, ""};
  for (const std::string& code : refused) {
    std::string local = "stale", cd = "stale";
    EXPECT_EQ(DataPath(code, local, cd), 0) << code;
    EXPECT_EQ(local, "");
    EXPECT_EQ(DataDirMake(code), 2) << code;
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(DataFolders, DataDirMakeCreatesTheFolderOnce) {
  test::TempDir dir;
  test::ScopedCurrentDir here(dir.path());
  EXPECT_EQ(DataDirMake("PP11"), 0);
  EXPECT_EQ(DataDirMake("1301"), 0);
  EXPECT_TRUE(fs::is_directory(dir / "HOST/DATA/PP11"));
  EXPECT_TRUE(fs::is_directory(dir / "HOST/CORP/1000"));
  EXPECT_FALSE(fs::exists(dir / "HOST/CORP/1000/1301"));  // the code is a file-name prefix there

  // An existing folder in another letter case is used, not doubled.
  test::TempDir other;
  test::ScopedCurrentDir there(other.path());
  fs::create_directories(other / "host/data/gr02");
  EXPECT_EQ(DataDirMake("GR02"), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(other.path()), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(other / "HOST"));
}

using Templates = FreshEnvironment;

TEST_F(Templates, PathExpandTokens) {
  Env().DataDir = "D\\";
  Env().HostDir = "H\\";
  Env().ConvDir = "C\\";
  Env().TermDir = "T\\";
  Env().CorpDir = "P\\";
  Env().InfoDir = "I\\";
  struct Case {
    int date;
    std::string templ, expected;
  };
  // %DATA%, %HOST% and the date letters are replaced once, %CONV% and %INFO% at both places. Date
  // 0 is padded to eight columns before it is cut up, so yyyy and mm turn into blanks.
  const Case cases[] = {
      {20070301, "%CONV%yyyymmdd.CSV", "C\\20070301.CSV"},
      {20070301, "%CONV%yymmdd.TXT", "C\\070301.TXT"},
      {20070301, "yyyy-yy", "2007-yy"},  // "yy" only when there is no "yyyy"
      {20070301, "mmdd-mmdd", "0301-mmdd"},
      {20070301, "%DATA%%DATA%", "D\\%DATA%"},
      {20070301, "%HOST%%TERM%%CORP%%HOST%", "H\\T\\P\\%HOST%"},
      {20070301, "%CONV%a%CONV%b%INFO%%INFO%", "C\\aC\\bI\\I\\"},
      {20070301, "%CONV%add.txt", "C\\a01.txt"},  // literal letters are date tokens too
      {20070301, "PLAIN.TXT", "PLAIN.TXT"},
      {0, "yyyymmdd", "       0"},
      {20070301, "ソyy"_sj, "ソ07"_sj},
  };
  for (const Case& c : cases) EXPECT_EQ(PathExpand(c.date, c.templ), c.expected) << c.templ;

  // Folder names are not searched for date tokens, nor for their own token.
  Env().ConvDir = "mmdd\\%CONV%\\";
  EXPECT_EQ(PathExpand(20070301, "%CONV%x"), "mmdd\\%CONV%\\x");
}

TEST_F(Templates, TokensNeverMatchInsideADoubleByteCharacter) {
  // 0x8379 is "ペ": its trail byte is "y".
  const std::string pe = "\x83\x79";
  // Byte by byte, the trail byte and the three letters would match yyyy. By character there are
  // three, so the first two become 07 and the third stays.
  EXPECT_EQ(PathExpand(20070301, pe + "yyy_yy"), pe + "07y_yy");
}

TEST_F(Templates, TakeRecordsAreReadByWindowKind) {
  test::TempDir dir;
  test::ScopedCurrentDir here(dir.path());
  std::string file;
  for (const char* t : {"%CONV%REGSyymmdd.TXT", "", "%CONV%INFOyymmdd.TXT"})
    file += std::string(t) + std::string(kTakeTemplateLen - std::string(t).size(), ' ') + "\r\n";
  test::writeFile(dir / "DATA/TAKE0000.DEF", file);

  EXPECT_EQ(TakeRead(1), "%CONV%REGSyymmdd.TXT");
  EXPECT_EQ(TakeRead(2), "");
  EXPECT_EQ(TakeRead(3), "%CONV%INFOyymmdd.TXT");
  EXPECT_EQ(TakeRead(4), "");  // past the end
  // The blank record keeps its place, so entry k still belongs to window kind k + 1.
  EXPECT_EQ(TakeAll(), (std::vector<std::string>{"%CONV%REGSyymmdd.TXT", "", "%CONV%INFOyymmdd.TXT"}));
  fs::remove(dir / "DATA/TAKE0000.DEF");
  EXPECT_EQ(TakeRead(1), "");
  EXPECT_TRUE(TakeAll().empty());
}
