#include "Cp932.h"
#include "NativePath.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;
using zano::test::TempDir;
using zano::test::writeFile;

TEST(NativePath, TrailByteOfSoIsNotASeparator) {
  TempDir dir;
  // "HOST\ソース\a.txt": the 0x5C inside ソ must stay part of the name.
  const std::string name = systemName(dir.path()) + "\\HOST\\" + "ソース"_sj + "\\a.txt";
  const fs::path p = nativePath(name);
  EXPECT_EQ(p, dir.path() / "HOST" / "ソース" / "a.txt");
  EXPECT_EQ(systemName(p), name);
}

TEST(NativePath, FindsExistingFilesInAnotherLetterCase) {
  TempDir dir;
  writeFile(dir / "HOST/DATA/PP11/200601.DBF", "x");
  const std::string root = systemName(dir.path());

  EXPECT_EQ(nativePath(root + "\\host\\data\\pp11\\200601.dbf"), dir.path() / "HOST/DATA/PP11/200601.DBF");
  // A new file goes into the folder that exists, in the case it has on disk.
  EXPECT_EQ(nativePath(root + "\\Host\\Data\\PP11\\200602.DBF"), dir.path() / "HOST/DATA/PP11/200602.DBF");
  // In a folder spelt as on disk, the file in another case; a new file as given.
  EXPECT_EQ(nativePath(root + "\\HOST\\DATA\\PP11\\200601.dbf"), dir.path() / "HOST/DATA/PP11/200601.DBF");
  EXPECT_EQ(nativePath(root + "\\HOST\\DATA\\PP11\\200603.dbf"), dir.path() / "HOST/DATA/PP11/200603.dbf");
  // A missing folder keeps the spelling it was given, and so does the rest.
  EXPECT_EQ(nativePath(root + "\\host\\New\\x.DBF"), dir.path() / "HOST/New/x.DBF");
  // A folder name keeps its trailing separator.
  EXPECT_EQ(nativePath(root + "\\host\\data\\").string(), (dir.path() / "HOST/DATA/").string());
}

TEST(NativePath, FullWidthLettersFoldLikeAsciiOnes) {
  TempDir dir;
  writeFile(dir.path() / "ＡＢＣ.txt", "x");
  EXPECT_EQ(nativePath(systemName(dir.path()) + "\\" + "ａｂｃ.TXT"_sj), dir.path() / "ＡＢＣ.txt");
}
