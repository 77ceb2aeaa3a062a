// The commit list of a broker folder as the next reader of an account finds it: a list
// that names anything but a file of its own folder is carried out in no part.
#include "files/AccountCommit.h"
#include "text/SaveList.h"

#include "FolderThings.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "files/PositionSave.h"
#include "settings/ProcINIT.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zano;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

QStringList* gLog = nullptr;

void Capture(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (gLog) gLog->append(text);
}

class AccountCommitTest : public testing::Test {
 protected:
  void SetUp() override {
    fx.write(folder + "HIST0001.DAT", "old hist");
    fx.write(folder + "GIVE0001.DAT", "old give");
    fx.write(other + "HIST0001.DAT", "other hist");
    fx.write("VICTIM.TXT", "victim");
    std::ofstream(outside.path() / "VICTIM.TXT", std::ios::binary) << "far victim";
    fs::create_directories(fx.path(folder + "SUB"));
    fs::create_symlink(fx.path("VICTIM.TXT"), fx.path(folder + "LINK"));
    gLog = &log;
    oldHandler = qInstallMessageHandler(Capture);
  }
  void TearDown() override {
    qInstallMessageHandler(oldHandler);
    gLog = nullptr;
  }

  // Everything a list could reach, as it stands.
  std::vector<std::string> Reachable() {
    return {fx.read(folder + "HIST0001.DAT"), fx.read(folder + "GIVE0001.DAT"), fx.read(other + "HIST0001.DAT"),
            fx.read("VICTIM.TXT"), ReadFile(outside.path() / "VICTIM.TXT"),
            fs::is_directory(fx.path(folder + "SUB")) ? "SUB" : "no SUB",
            fs::is_symlink(fx.path(folder + "LINK")) ? "LINK" : "no LINK"};
  }

  static std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  StoreFixture fx;
  TempDir outside;
  const std::string folder = Env().DataDir + "$$13\\";
  const std::string other = Env().DataDir + "$$14\\";
  QStringList log;
  QtMessageHandler oldHandler = nullptr;
};

TEST_F(AccountCommitTest, AListNamingAnythingButAFileOfItsFolderIsSetAsideUntouched) {
  const std::string far = (outside.path() / "VICTIM.TXT").string();
  const struct {
    const char* what;
    std::string list;
  } cases[] = {
      {"a parent folder's file", "D ../../VICTIM.TXT\n"},
      {"the same with the system's separator", "D ..\\..\\VICTIM.TXT\n"},
      {"an absolute path", "D " + far + "\n"},
      {"another broker folder's file", "R ..\\$$14\\HIST0001.DAT\n"},
      {"a separator inside the folder", "A SUB/X.DAT 0\n"},
      {"a subfolder", "D SUB\n"},
      {"a link to a file outside", "A LINK 0\n"},
      {"\"..\" alone", "D ..\n"},
      // Even the lines before the bad one are not carried out.
      {"a good line first", "R HIST0001.DAT\nA GIVE0001.DAT 0\nD ../../VICTIM.TXT\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporaries a real save would have left beside the names.
    fx.write(folder + "HIST0001.DAT.NEW", "new hist");
    fx.write(folder + "GIVE0001.DAT.NEW", "appended");
    fx.write(other + "HIST0001.DAT.NEW", "new other");
    fx.write(folder + "LINK.NEW", "appended");
    fs::remove(fx.path(folder + "SAVE.LST.BAD"));
    fx.write(folder + "SAVE.LST", c.list);
    const std::vector<std::string> before = Reachable();
    log.clear();

    AccountTradesRead(folder, 1);

    EXPECT_EQ(Reachable(), before);
    EXPECT_FALSE(fs::exists(fx.path(folder + "SAVE.LST")));
    EXPECT_EQ(fx.read(folder + "SAVE.LST.BAD"), c.list);
    EXPECT_TRUE(fs::exists(fx.path(other + "HIST0001.DAT.NEW")));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("SAVE.LST")) << log[0].toStdString();
  }
}

// A list of the folder's own files, but of more steps than any save names, is set aside
// before a step of it is carried out.
TEST_F(AccountCommitTest, AListOfMoreStepsThanAnySaveNamesIsSetAsideUndone) {
  fx.write(folder + "GIVE0002.DAT", "kept");
  std::string list;
  for (std::size_t i = 0; i <= kSaveListMostSteps; ++i) list += "D GIVE0002.DAT\n";
  fx.write(folder + "SAVE.LST", list);
  EXPECT_TRUE(FolderRecover(folder));
  EXPECT_EQ(fx.read(folder + "GIVE0002.DAT"), "kept");
  EXPECT_FALSE(fs::exists(fx.path(folder + "SAVE.LST")));
  EXPECT_EQ(fx.read(folder + "SAVE.LST.BAD"), list);
}

TEST_F(AccountCommitTest, AListOfTheFoldersOwnFilesIsFinished) {
  fx.write(folder + "HIST0001.DAT.NEW", "new hist");
  fx.write(folder + "GIVE0001.DAT.NEW", " appended");
  fx.write(folder + "SAVE.LST", "R HIST0001.DAT\nA GIVE0001.DAT 8\nD GIVE0002.DAT\n");
  fx.write(folder + "GIVE0002.DAT", "gone");
  EXPECT_TRUE(FolderRecover(folder));
  EXPECT_EQ(fx.read(folder + "HIST0001.DAT"), "new hist");
  EXPECT_EQ(fx.read(folder + "GIVE0001.DAT"), "old give appended");
  EXPECT_FALSE(fs::exists(fx.path(folder + "GIVE0002.DAT")));
  EXPECT_FALSE(fs::exists(fx.path(folder + "SAVE.LST")));
  EXPECT_FALSE(fs::exists(fx.path(folder + "SAVE.LST.BAD")));
  EXPECT_TRUE(log.isEmpty());
}

// Anything but a regular file of one name where the list, its lock or a temporary stands
// (a folder, a link, a hard link to a file outside, a FIFO, a socket, a device) is never
// opened, waited on or written through: a list so planted is set aside and the account
// read as it stands; a lock so planted is passed over; a save writes its temporaries
// anew whatever stood under their names.
TEST_F(AccountCommitTest, OnlyARegularFileOfOneNameIsOpened) {
  const fuzz::Things here(fx.path(folder), outside.path() / "things");
  for (const fuzz::Thing kind : fuzz::kEveryThing) {
    if (kind == fuzz::Thing::Regular) continue;
    SCOPED_TRACE(fuzz::ThingName(kind));
    fs::remove_all(fx.path(folder + "SAVE.LST.BAD"));
    fx.write(folder + "HIST0001.DAT.NEW", "new hist");
    if (here.make(kind, "SAVE.LST", "R HIST0001.DAT\n").empty()) continue;
    const std::vector<std::string> before = Reachable();
    {
      const TimeLimit limit(std::string("the account list as ") + fuzz::ThingName(kind));
      EXPECT_TRUE(FolderRecover(folder));
    }
    EXPECT_EQ(Reachable(), before);
    EXPECT_FALSE(fs::exists(fs::symlink_status(fx.path(folder + "SAVE.LST"))));
    EXPECT_TRUE(fs::exists(fs::symlink_status(fx.path(folder + "SAVE.LST.BAD"))));

    here.make(kind, "SAVE.LCK");
    here.make(kind, "HIST0001.DAT.NEW", "planted");
    here.make(kind, "SAVE.LST.NEW", "planted");
    const std::string planted = fs::exists(outside.path() / "things/HIST0001.DAT.NEW.outside")
                                    ? ReadFile(outside.path() / "things/HIST0001.DAT.NEW.outside")
                                    : "";
    {
      const TimeLimit limit(std::string("a save over ") + fuzz::ThingName(kind));
      FolderLock lock(folder);
      FolderSave save(folder);
      save.replace("HIST0001.DAT", "saved hist");
      // A folder under a temporary's name is nobody's leftover to take away: refused.
      EXPECT_EQ(save.commit(), kind == fuzz::Thing::Folder ? CommitStatus::Failed : CommitStatus::Ok);
    }
    EXPECT_EQ(fx.read(folder + "HIST0001.DAT"), kind == fuzz::Thing::Folder ? "old hist" : "saved hist");
    if (!planted.empty()) EXPECT_EQ(ReadFile(outside.path() / "things/HIST0001.DAT.NEW.outside"), planted);
    if (kind == fuzz::Thing::HardLink) EXPECT_EQ(ReadFile(outside.path() / "things/HIST0001.DAT.NEW.shared"), "planted");
    fs::remove_all(fx.path(folder + "SAVE.LCK"));
    fx.write(folder + "HIST0001.DAT", "old hist");
  }
}

}  // namespace
