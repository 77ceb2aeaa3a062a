#include "settings/SecretStore.h"

#include "ProgramFixture.h"
#include "settings/Registry.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

using namespace zano;
using namespace zano::test;

namespace {

using SecretStoreTest = ProgramFixture;

const std::string kFolder = "DATA\\$$13\\";

TEST_F(SecretStoreTest, APasswordIsSealedUnderTheUsersKeyAndBoundToItsLogin) {
  ASSERT_TRUE(SecretSave(kFolder, 2, "user01", "pass-word"));
  EXPECT_EQ(SecretRead(kFolder, 2, "user01"), "pass-word");
  EXPECT_EQ(SecretRead(kFolder, 2, "user02"), "");  // another login ID
  EXPECT_EQ(SecretRead(kFolder, 3, "user01"), "");  // another account
  EXPECT_EQ(SecretRead("DATA\\$$14\\", 2, "user01"), "");

  // The key file is the user's alone and lies beside the store, not in the program folder.
  const std::filesystem::path key = Reg().StoreFile().parent_path() / "remember.key";
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(std::filesystem::relative(key, home()).string().rfind("..", 0), std::string::npos);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home()))
    EXPECT_EQ(readFile(entry.path()).find("pass-word"), std::string::npos) << entry.path();

  // What the store holds is neither the password nor the names it is filed under.
  for (const auto& [name, value] : Reg().RegAllGet()) {
    EXPECT_EQ(value.find("pass-word"), std::string::npos);
    EXPECT_EQ(name.find("$$13"), std::string::npos);
  }
}

// Once a password has passed through the store, the process's memory goes into no core
// file and no other process of the user may read it.
TEST_F(SecretStoreTest, APasswordInMemoryKeepsTheProcessFromDumps) {
  for (const auto& use : std::vector<std::function<void()>>{[] { SecretRead(kFolder, 1, "id"); },
                                                            [] { SecretSave(kFolder, 1, "id", "pw"); }}) {
    ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    use();
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    struct rlimit core {};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    EXPECT_EQ(core.rlim_cur, 0u);
    EXPECT_EQ(core.rlim_max, 0u);
  }
}

TEST_F(SecretStoreTest, CopyRemoveAndANewKeyFileLeaveNone) {
  ASSERT_TRUE(SecretSave(kFolder, 1, "id", "pw"));
  SecretCopy(kFolder, 1, 5);
  EXPECT_EQ(SecretRead(kFolder, 5, "id"), "pw");
  SecretCopy(kFolder, 4, 5);  // a source without one
  EXPECT_FALSE(SecretStored(kFolder, 5, "id"));
  SecretRemove(kFolder, 1);
  EXPECT_FALSE(SecretStored(kFolder, 1, "id"));

  ASSERT_TRUE(SecretSave(kFolder, 1, "id", "pw"));
  ASSERT_TRUE(SecretSave(kFolder, 1, "id", ""));  // an emptied box removes it
  EXPECT_FALSE(SecretStored(kFolder, 1, "id"));

  ASSERT_TRUE(SecretSave(kFolder, 1, "id", "pw"));
  std::filesystem::remove(Reg().StoreFile().parent_path() / "remember.key");
  EXPECT_EQ(SecretRead(kFolder, 1, "id"), "");
}

TEST(SecretStoreWithoutStore, StoresNothing) {
  Reg().Close();
  EXPECT_FALSE(SecretSave(kFolder, 1, "id", "pw"));
  EXPECT_EQ(SecretRead(kFolder, 1, "id"), "");
}

}  // namespace
