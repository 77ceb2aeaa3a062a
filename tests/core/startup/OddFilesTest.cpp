// The start with something odd in a settings file's place: a FIFO another tool left, a
// value far longer than the folder it names. The start never waits, never takes such a
// value, and says which file or key it could not use.
#include "Cp932.h"
#include "ProgramFixture.h"
#include "SettingsDb.h"
#include "BoundedRun.h"
#include "TestSupport.h"
#include "settings/EnvRead.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "startup/ProcOPEN.h"
#include "startup/SaveLeftovers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

class OddFiles : public ProgramFixture {};

// The start's activation in a child bounded in time: its result and the boxes it showed.
BoundedRun StartBounded() {
  return RunBounded(
      [] {
        ScriptedMessages boxes;
        const int result = StartActivate({});
        std::string said = std::to_string(result);
        for (const MessageRequest& r : boxes.shown) said += "\n" + r.text.toStdString();
        return said;
      },
      std::chrono::seconds(20));
}

TEST_F(OddFiles, AFifoAsTheEnvironmentFileStopsTheStartWithItsName) {
  ASSERT_EQ(::mkfifo((home() / "ZANO-WIN.DEF").c_str(), 0666), 0);
  const BoundedRun run = StartBounded();
  ASSERT_FALSE(run.timedOut) << "the start waited on the FIFO";
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.said.substr(0, run.said.find('\n')), std::to_string(StartFailed));
  EXPECT_NE(run.said.find("ZANO-WIN.DEF を読めません"), std::string::npos) << run.said;
}

TEST_F(OddFiles, AFifoAsTheSettingsStoreIsToldAndNeverWaitedOn) {
  const fs::path store = dir.path() / "odd" / "settings.db";
  fs::create_directories(store.parent_path());
  ASSERT_EQ(::mkfifo(store.c_str(), 0666), 0);
  const BoundedRun run = RunBounded(
      [&] {
        SettingsDb db;
        return std::string(db.open(store) ? "opened" : "refused") + "\n" + db.notice();
      },
      std::chrono::seconds(20));
  ASSERT_FALSE(run.timedOut) << "the store waited on the FIFO";
  EXPECT_EQ(run.said.substr(0, run.said.find('\n')), "refused");
  EXPECT_NE(run.said.find("settings.db を開けません"), std::string::npos) << run.said;
  struct stat st {};
  ASSERT_EQ(::lstat(store.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was moved or replaced";
}

// A set-up archive's environment file whose DATA= holds megabytes: the key is refused when
// the file is read and named with its value cut; the folder keeps its default, and the
// start goes on in a moment.
TEST_F(OddFiles, AFolderValueLongerThanAPathIsRefusedAndNamedCut) {
  const std::string huge(10u << 20, 'X');
  writeFile(home() / "ZANO-WIN.DEF", "ザノ標準\r\n*D\r\nDATA="_sj + huge + "\r\nMENU=MYMENU\\\r\n");
  std::vector<std::string> refused;
  ASSERT_EQ(EnvReadChecked(&refused), 0);
  EXPECT_EQ(Env().DataDir, "DATA\\");
  EXPECT_EQ(Env().MenuDir, "MYMENU\\");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("DATA=XXXX", 0), 0u);
  const std::string told = EnvProblemsText("ZANO-WIN.DEF", 0, refused);
  EXPECT_LT(told.size(), 400u);
  EXPECT_NE(told.find("DATA=XXXX"), std::string::npos);

  const BoundedRun run = StartBounded();
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.said.substr(0, run.said.find('\n')), std::to_string(StartContinue));
  EXPECT_LT(run.said.size(), 2000u) << "a message quotes the value whole";
}

// A chart refresh killed while it unpacked left its folder with the archive's files in
// CONV: the next start removes it; a running instance's stays, and so does anything else.
TEST_F(OddFiles, AnUnpackingFolderAKilledRunLeftGoesAtTheNextStart) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string ended = std::string(kUnpackStem) + ".~zano" + std::to_string(child);
  const std::string running = std::string(kUnpackStem) + ".~zano" + std::to_string(::getpid());
  writeFile(home() / "CONV" / ended / "2007_0.DBF", std::string(52, '\0'));
  writeFile(home() / "CONV" / ended / "SUB" / "200703.DBF", std::string(52, '\0'));
  writeFile(home() / "CONV" / running / "2007_0.DBF", "kept");
  writeFile(home() / "CONV" / "GRPH.KEEP" / "A.DBF", "kept");
  SaveLeftoversRemove();
  EXPECT_FALSE(fs::exists(home() / "CONV" / ended));
  EXPECT_EQ(readFile(home() / "CONV" / running / "2007_0.DBF"), "kept");
  EXPECT_EQ(readFile(home() / "CONV" / "GRPH.KEEP" / "A.DBF"), "kept");
}

}  // namespace
