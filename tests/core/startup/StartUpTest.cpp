// The start-up before the password: command line, instance number, working date,
// set-up archives, update offer, data CD, initial copies, broker back-up.
#include "Cp932.h"
#include "FolderThings.h"
#include "FolderTree.h"
#include "NativePath.h"
#include "ProgramFixture.h"
#include "ProgramFolder.h"
#include "SaveListTree.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "settings/ProcPASS.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "UpdateSign.h"
#include "startup/ProcOPEN.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;
using zano::test::lhaMake;
using zano::test::saveListHex;
using zano::test::readFile;
using zano::test::ScopedCurrentDir;
using zano::test::ScriptedMessages;
using zano::test::writeFile;

namespace {

class StartUp : public zano::test::ProgramFixture {
 protected:
  static void fixToday(int ymd) {
    using namespace std::chrono;
    const sys_days day = year{ymd / 10000} / month{static_cast<unsigned>(ymd / 100 % 100)} /
                         static_cast<unsigned>(ymd % 100);
    const system_clock::time_point noon = day + hours(12);
    setClock([noon] { return noon; });
  }

  zano::test::ScopedTimeZone utc{"UTC"};
};


}  // namespace

TEST_F(StartUp, CommandLineChoosesTheEnvironment) {
  struct Case {
    const char* commandLine;
    const char* envFile;
    int companion;
  } cases[] = {
      {"/ZANO-QRV.DEF", "ZANO-QRV.DEF", 0},
      {"/$ZANO-QRV", "ZANO-QRV.DEF", 1},
      {"/ZANO-HZP #0002", "ZANO-HZP.DEF", 0},
      {"#0002 /$ZANO-WBL.DEF extra", "ZANO-WBL.DEF", 1},
      {"", "ZANO-WIN.DEF", 0},
      {"/", "ZANO-WIN.DEF", 0},
      {"/$", "ZANO-WIN.DEF", 1},
      // Only a plain file name of the program folder is taken.
      {"/..\\..\\ETC\\PASSWD", "ZANO-WIN.DEF", 0},
      {"/DATA\\X", "ZANO-WIN.DEF", 0},
      {"/C:X", "ZANO-WIN.DEF", 0},
      {"/A/B", "ZANO-WIN.DEF", 0},
  };
  for (const Case& c : cases) {
    int companion = 0;
    EXPECT_EQ(ChooseEnvFile(c.commandLine, companion), c.envFile) << c.commandLine;
    EXPECT_EQ(companion, c.companion) << c.commandLine;
  }
}

TEST_F(StartUp, InfoWinNamesTheEnvironmentOnlyWhenItsFileExists) {
  struct Case {
    const char* infoWin;  // nullptr: no INFO-WIN.DEF
    bool fileExists;
    const char* envFile;
  } cases[] = {
      {"ZANO-QRV.DEF   \r\n", true, "ZANO-QRV.DEF"},
      {"ZANO-QRV.DEF\r\n", false, "ZANO-WIN.DEF"},  // stale
      {"   \r\n", false, "ZANO-WIN.DEF"},
      {"", false, "ZANO-WIN.DEF"},
      {nullptr, false, "ZANO-WIN.DEF"},
  };
  for (const Case& c : cases) {
    fs::remove(home() / "INFO-WIN.DEF");
    fs::remove(home() / "ZANO-QRV.DEF");
    if (c.infoWin) writeFile(home() / "INFO-WIN.DEF", c.infoWin);
    if (c.fileExists) writeFile(home() / "ZANO-QRV.DEF", "QRV\r\n");
    int companion = 0;
    EXPECT_EQ(ChooseEnvFile("", companion), c.envFile) << (c.infoWin ? c.infoWin : "(none)");
    // The command line wins over the remembered environment.
    EXPECT_EQ(ChooseEnvFile("/ZANO-HZP", companion), "ZANO-HZP.DEF");
  }
  // Only a plain file of the program folder, even when the named file exists.
  writeFile(home() / "SUB/ZANO-QRV.DEF", "QRV\r\n");
  writeFile(dir / "OUT.DEF", "OUT\r\n");
  for (const std::string& named : {std::string("SUB\\ZANO-QRV.DEF"), std::string("..\\OUT.DEF"),
                                   systemName(dir / "OUT.DEF"), std::string("SUB/ZANO-QRV.DEF")}) {
    writeFile(home() / "INFO-WIN.DEF", named + "\r\n");
    int companion = 0;
    EXPECT_EQ(ChooseEnvFile("", companion), "ZANO-WIN.DEF") << named;
  }
}

TEST_F(StartUp, InstanceKeyFromTheCommandLineOrTheFirstFreeNumber) {
  keep("CTRL0001.$$$", "2");
  keep("CTRL0002.$$$", "5");
  keep("CTRL0005.$$$", "0");
  struct Case {
    const char* commandLine;
    const char* key;
  } cases[] = {
      {"#0005", "CTRL0005.$$$"},  // taken even though another instance uses it
      {"/ZANO-QRV #0007 more", "CTRL0007.$$$"},
      {"#9999", "CTRL9999.$$$"},
      {"#0", "CTRL0003.$$$"},
      {"#0000", "CTRL0003.$$$"},
      {"", "CTRL0003.$$$"},
      // Only four digits make an instance number: the key names files of the instance.
      {"#5", "CTRL0003.$$$"},
      {"#12345", "CTRL0003.$$$"},
      {"#00a1", "CTRL0003.$$$"},
      {"#..\\..\\x", "CTRL0003.$$$"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseInstanceKey(c.commandLine), c.key) << c.commandLine;

  // A store that cannot be read claims no number: CTRL0003 may be held by then.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE entries RENAME TO elsewhere", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  ScriptedMessages messages;
  EXPECT_EQ(ChooseInstanceKey(""), "");
  EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(StartUp, LoadSetsTheSessionAndWritesNothing) {
  writeFile(home() / "INIT.DEF", "ＭＳ ゴシック\r\nrest\r\n"_sj);
  keep("CTRL0001.$$$", "2");
  const auto before = Reg().RegAllGet();
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  fs::current_path(elsewhere);  // the load makes the program folder current
  ASSERT_EQ(StartLoad("/$ZANO-QRV"), 0);
  EXPECT_EQ(fs::current_path(), fs::canonical(home()));
  EXPECT_EQ(Env().EnvFile, "ZANO-QRV.DEF");
  EXPECT_EQ(Zano().CompanionStart, 1);
  EXPECT_EQ(Zano().InstanceKey, "CTRL0002.$$$");
  EXPECT_EQ(Zano().ScreenFont, "ＭＳ ゴシック"_sj);
  EXPECT_EQ(Zano().PublicDataNames[4], "取引員からのお知らせ"_sj);
  EXPECT_EQ(Zano().MemberDataNames[1], "商品市況"_sj);
  EXPECT_EQ(Reg().RegAllGet(), before);

  fs::remove(home() / "INIT.DEF");
  EXPECT_EQ(ScreenFontRead(), "自動"_sj);
}

TEST_F(StartUp, WeekendStartWorksOnTheNextMonday) {
  struct Case {
    int today, tradeDate;
  } cases[] = {
      {20061230, 20070101},  // Saturday, across the year end
      {20061231, 20070101},  // Sunday
      {20061229, 20061229},  // Friday
      {20080301, 20080303},  // Saturday, across a month end
      {20080303, 20080303},  // Monday
  };
  for (const Case& c : cases) {
    fixToday(c.today);
    ASSERT_EQ(StartActivate({}), StartContinue);
    EXPECT_EQ(Zano().TradeDate, c.tradeDate) << c.today;
  }
}

TEST_F(StartUp, MissingSettingsFilesAreRestoredAndPresentOnesKept) {
  writeFile(home() / "ZANO-WIN.DEF", "ザノ標準\r\n*D\r\nMENU=MYMENU\\\r\n"_sj);
  writeFile(home() / "DATA/INIT/PASS0000.DEF", "initial pass");
  writeFile(home() / "DATA/INIT/TAKE0000.DEF", "initial take");
  writeFile(home() / "DATA/TAKE0000.DEF", "user's take");
  writeFile(home() / "DATA/$$13/INIT/DATA0000.DEF", "brokers");
  writeFile(home() / "DATA/$$18/INIT/CODE0000.DEF", "financial");
  writeFile(home() / "MYMENU/INIT/MENU0000.DEF", "menu");
  writeFile(home() / "MYMENU/MENU0001.DEF", "user's menu");
  writeFile(home() / "MYMENU/INIT/MENU0001.DEF", "initial menu");
  std::vector<std::string> said;
  StartHooks hooks;
  hooks.status = [&](const std::string& s) { said.push_back(s); };
  ASSERT_EQ(StartActivate(hooks), StartContinue);
  EXPECT_EQ(Env().MenuDir, "MYMENU\\");
  EXPECT_EQ(readFile(home() / "DATA/PASS0000.DEF"), "initial pass");
  EXPECT_EQ(readFile(home() / "DATA/TAKE0000.DEF"), "user's take");
  EXPECT_EQ(readFile(home() / "DATA/$$13/DATA0000.DEF"), "brokers");
  EXPECT_EQ(readFile(home() / "DATA/$$18/CODE0000.DEF"), "financial");
  EXPECT_EQ(readFile(home() / "MYMENU/MENU0000.DEF"), "menu");
  EXPECT_EQ(readFile(home() / "MYMENU/MENU0001.DEF"), "user's menu");
  EXPECT_EQ(said, (std::vector<std::string>{"Making InitFiles", "Loading InitFiles"}));
}

// A new program folder from the shipped seed, started and logged into with a remembered
// password, under the common umask: every file that holds a password hash or a secret
// is the user's alone from the first start on.
TEST_F(StartUp, FilesHoldingAHashOrASecretAreTheUsersAloneFromTheFirstStart) {
  const mode_t oldMask = ::umask(022);
  const ProgramFolderState seeded = prepareProgramFolder(home(), ZANO_DATA_DIR);
  ::umask(oldMask);
  ASSERT_TRUE(seeded.seeded);
  ASSERT_EQ(StartActivate({}), StartContinue);
  ASSERT_FALSE(RememberMake(PassRead(), PassMatch(PassRead(), "8593")).empty());
  const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
  int secrets = 0;
  for (const auto& e : fs::recursive_directory_iterator(home())) {
    if (!e.is_regular_file()) continue;
    const bool secret = HoldsSecret(e.path().filename().string());
    secrets += secret;
    if (secret) {
      EXPECT_EQ(mode(e.path()), owner) << e.path();
    }
  }
  EXPECT_EQ(secrets, 2);  // DATA/PASS0000.DEF and its initial copy
  EXPECT_EQ(mode(Reg().StoreFile()), owner);
  EXPECT_EQ(mode(Reg().StoreFile().parent_path() / "remember.key"), owner);
}

// A folder seeded before, or a password file brought in by a copy: mended at the next
// start, with a line in the log, and nothing else of the folder touched.
TEST_F(StartUp, APasswordFileOthersCanReadIsMadeTheUsersAtStart) {
  writeFile(home() / "DATA/PASS0000.DEF", std::string(120, ' '));
  writeFile(home() / "DATA/INIT/PASS0000.DEF", std::string(120, ' '));
  writeFile(home() / "DATA/TAKE0000.DEF", "take");
  fs::permissions(home() / "DATA/PASS0000.DEF", fs::perms(0644));
  fs::permissions(home() / "DATA/INIT/PASS0000.DEF", fs::perms(0660));
  fs::permissions(home() / "DATA/TAKE0000.DEF", fs::perms(0644));
  static QStringList log;
  log.clear();
  const QtMessageHandler old = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { log.append(text); });
  ASSERT_EQ(StartActivate({}), StartContinue);
  qInstallMessageHandler(old);
  EXPECT_EQ(fs::status(home() / "DATA/PASS0000.DEF").permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(home() / "DATA/INIT/PASS0000.DEF").permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(home() / "DATA/TAKE0000.DEF").permissions(), fs::perms(0644));
  ASSERT_EQ(log.size(), 2);
  for (const QString& line : log) EXPECT_TRUE(line.contains("PASS0000.DEF")) << line.toStdString();
  // Once mended, the next start has nothing to say.
  log.clear();
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { log.append(text); });
  ASSERT_EQ(StartActivate({}), StartContinue);
  qInstallMessageHandler(old);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(StartUp, BrokerFilesAreBackedUpOnceByteForByte) {
  const std::string bytes = "line 1\r\nlone LF\nno end";
  writeFile(home() / "DATA/$$13/12345678.DAT", bytes);
  writeFile(home() / "DATA/$$13/SHORT.DAT", "not a broker file");
  EXPECT_TRUE(BrokerBackup());
  EXPECT_EQ(readFile(home() / "DATA/$$13/BAKVB61.66/12345678.DAT"), bytes);
  EXPECT_FALSE(fs::exists(home() / "DATA/$$13/BAKVB61.66/SHORT.DAT"));

  writeFile(home() / "DATA/$$13/12345678.DAT", "changed");
  EXPECT_FALSE(BrokerBackup());
  EXPECT_EQ(readFile(home() / "DATA/$$13/BAKVB61.66/12345678.DAT"), bytes);
}

// A fault at any file operation of the back-up leaves no folder the next start would take
// for a done back-up: either every broker file is in it byte for byte, or it is not there,
// nothing of the try is left, and one box says so. The next start then makes it whole. A
// listing of the broker folder that failed is such a fault: no back-up of no files.
TEST_F(StartUp, ABrokerBackupThatFailsIsToldAndMadeAgain) {
  const fs::path broker = home() / "DATA/$$13";
  const fs::path backup = broker / "BAKVB61.66";
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 1; i <= 3; ++i) files.emplace_back(std::to_string(12345670 + i) + ".DAT", "account " + std::to_string(i) + "\r\n");
  for (const auto& [name, bytes] : files) writeFile(broker / name, bytes);
  const auto whole = [&] {
    for (const auto& [name, bytes] : files)
      if (!fs::exists(backup / name) || readFile(backup / name) != bytes) return false;
    return true;
  };
  int faulted = 0, unlisted = 0;
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE("fault at operation " + std::to_string(nth));
    fs::remove_all(backup);
    const FileFault fault = nth % 2 ? FileFault::Eio : FileFault::Enospc;
    ScriptedMessages boxes;
    ArmFileFault(broker, nth, fault);
    const bool made = BrokerBackup();
    const FileFaultReport report = DisarmFileFault();
    EXPECT_FALSE(fs::exists(broker / "BAKVB61.66.$$$"));
    if (!report.fired) {
      EXPECT_TRUE(made);
      EXPECT_TRUE(whole());
      EXPECT_TRUE(boxes.shown.empty());
      break;
    }
    ++faulted;
    // A broker folder that could not be listed is not one without files.
    const bool listing = report.at.rfind("src/core/text/FileUtils.cpp:", 0) == 0;
    unlisted += listing;
    if (made) {
      EXPECT_FALSE(listing);
      EXPECT_TRUE(whole());
      EXPECT_TRUE(boxes.shown.empty());
      continue;
    }
    EXPECT_FALSE(fs::exists(backup));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("BAKVB61.66 を作れませんでした"))) << boxes.shown[0].text.toStdString();
    // The next start makes it.
    EXPECT_TRUE(BrokerBackup());
    EXPECT_TRUE(whole());
  }
  EXPECT_GT(faulted, 3);
  EXPECT_GT(unlisted, 0);
}

// What saves stopped by a crash left is gone before anything reads the folders; a save
// still running in another process, and every other file, stays.
TEST_F(StartUp, LeftoversOfInterruptedSavesAreRemoved) {
  writeFile(home() / "ZANO-WIN.DEF", "ザノ標準\r\n*D\r\nMENU=MYMENU\\\r\n"_sj);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string ended = ".~zano" + std::to_string(child);
  const std::string running = ".~zano" + std::to_string(::getpid());
  const std::vector<std::string> removed = {
      "ZANO-WIN.DEF" + ended,           "DATA/PASS0000.DEF" + ended,       "DATA/$$13/12345678.DAT" + ended,
      "DATA/$$18/CODE0000.DEF" + ended, "MYMENU/MENU0000.DEF" + ended,     "AUTO/AUTO.MAC" + ended,
      "HOST/DATA/PP11DATE.DBF" + ended, "HOST/DATA/PP11/202408.DBF" + ended,
      // where a restore from the backup or the data CD writes
      "HOST/DATA/PP11/1000/202408.DBF" + ended, "HOST/CORP/07(HEAD).GPK" + ended,
      "HOST/CORP/1000/13012008.DBF" + ended,   "HOST/INFO/INFO0703.MDB" + ended,
      "HOST/INFO/CN07/20070301.005" + ended,
  };
  const std::vector<std::string> kept = {
      "INIT.DEF" + running, "DATA/TAKE0000.DEF", "DATA/TAKE0000.DEF.~zano", "HOST/DATA/PP11/202408.DBF",
      "CONV/CONV.DEF" + ended,  // no save writes there
      "HOST/CORP/1000/13012008.DBF",
  };
  for (const std::string& name : removed) writeFile(home() / name, "left");
  for (const std::string& name : kept) writeFile(home() / name, "kept");
  ASSERT_EQ(StartActivate({}), StartContinue);
  for (const std::string& name : removed) EXPECT_FALSE(fs::exists(home() / name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(readFile(home() / name), "kept") << name;
}

// A set-up archive unpacks into the program folder only, and a save list it brings must
// not reach beyond the folder it stands in either: each of them is set aside and does
// nothing, however it names a file outside (an absolute path, "..", a folder link the
// user made), and the start says so once.
TEST_F(StartUp, SaveListsFromASetupArchiveActOnlyInTheirOwnFolders) {
  const fs::path outside = dir / "outside";
  writeFile(outside / "VICTIM.TXT", "victim");
  writeFile(outside / "KEEP.TXT", "keep");
  writeFile(home() / "HOST/DATA/PP11DATE.DBF", "date");
  fs::create_directory_symlink(outside, home() / "HOST/DATA/SHARE");
  const std::string evil = saveListHex(std::string("from the archive"));
  const std::vector<std::pair<std::string, std::string>> lists = {
      {"ZANO-SET.LST", "D " + saveListHex(std::string("../outside/VICTIM.TXT")) + "\nD " + saveListHex(outside / "KEEP.TXT") + "\n"},
      {"SAVE.LST", "R " + saveListHex(home() / "EVIL.TXT.~zano1") + " " + saveListHex(outside / "KEEP.TXT") + "\n"},
      {"DATA/SAVE.LST", "P " + saveListHex(home() / "DATA/../../outside/VICTIM.TXT") + " 0 " + evil + "\n"},
      {"DATA/PATTERN.LST", "D " + saveListHex(home() / "HOST/DATA/PP11DATE.DBF") + "\nD " +
                               saveListHex(home() / "HOST/DATA/SHARE/VICTIM.TXT") + "\n"},
  };
  std::vector<std::string> names = {"EVIL.TXT.~zano1"};
  writeFile(dir / "src/EVIL.TXT.~zano1", "from the archive");
  for (const auto& [name, text] : lists) {
    writeFile(dir / "src" / name, text);
    names.push_back(name);
  }
  lhaMake(dir / "src", home() / "ZANO_001.LZH", names);
  ScriptedMessages messages;
  ASSERT_EQ(StartActivate({}), StartContinue);
  EXPECT_EQ(readFile(outside / "VICTIM.TXT"), "victim");
  EXPECT_EQ(readFile(outside / "KEEP.TXT"), "keep");
  EXPECT_EQ(readFile(home() / "HOST/DATA/PP11DATE.DBF"), "date");  // a good line of a bad list is not done
  for (const auto& [name, text] : lists) {
    EXPECT_FALSE(fs::exists(home() / name)) << name;
    EXPECT_EQ(readFile(home() / (name + ".BAD")), text) << name;
  }
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].icon, MbExclamation);
  for (const char* name : {"ZANO-SET.LST", "SAVE.LST", "DATA\\SAVE.LST", "DATA\\PATTERN.LST"})
    EXPECT_TRUE(messages.shown[0].text.contains(QString::fromLatin1(name))) << name;

  // Nothing is said again at the next start.
  ScriptedMessages next;
  ASSERT_EQ(StartActivate({}), StartContinue);
  EXPECT_TRUE(next.shown.empty());
}

// Lists a set-up archive brings with an environment file of its own, whose HOST lies
// outside the program folder or at the root of the file system: whatever route a list
// takes through the links the user keeps (a shared folder linked in), what its earlier
// steps do, and whichever of the five lists the start finishes it is, every file outside
// the program folder is as it was (leftovers of saves included), each list is set aside,
// and one message names them all.
TEST_F(StartUp, NoListFromASetupArchiveReachesOutOfTheProgramFolder) {
  const fs::path outside = dir / "outside", data = home() / "DATA";
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string ended = ".~zano" + std::to_string(child);
  writeFile(outside / "VICTIM.TXT", "victim");
  writeFile(outside / "KEEP.TXT", "keep");
  writeFile(outside / ("PP11DATE.DBF" + ended), "another program's leftover");
  writeFile(outside / "PP11" / ("202408.DBF" + ended), "another program's leftover");
  writeFile(data / "F.DBF", "inside");
  fs::create_directories(data / "X");
  fs::create_directory_symlink(outside, data / "X/SHARE");
  fs::create_directory_symlink(outside, data / "L.~zano1");
  std::string outsideName = outside.string() + "/";
  std::replace(outsideName.begin(), outsideName.end(), '/', '\\');
  const std::string hostOutside = "HOST=" + outsideName + "\r\n", hostRoot = "HOST=\\\r\n";
  const std::string evil = saveListHex(std::string("from the archive"));
  struct Route {
    const char* what;
    std::string text;
  };
  const Route routes[] = {
      {"absolute paths outside", "D " + saveListHex(outside / "VICTIM.TXT") + "\nR " + saveListHex(data / "KEEP.TXT.~zano1") +
                                     " " + saveListHex(outside / "KEEP.TXT") + "\n"},
      {"a folder renamed, then a step through its link",
       "R " + saveListHex(data / "X") + " " + saveListHex(data / "QQ") + "\nD " + saveListHex(data / "QQ/SHARE/VICTIM.TXT") + "\n"},
      {"a rename onto a link", "R " + saveListHex(data / "X/SHARE.~zano1") + " " + saveListHex(data / "X/SHARE") + "\n"},
      {"a step through a link an earlier step put in place",
       "R " + saveListHex(data / "L.~zano1") + " " + saveListHex(data / "L") + "\nD " + saveListHex(data / "L/VICTIM.TXT") + "\n"},
      {"\"..\" after a link", "P " + saveListHex(data / "X/SHARE/../outside/KEEP.TXT") + " 0 " + evil + "\n"},
      {"a patch no file can take", "P " + saveListHex(data / "F.DBF") + " 9223372036854775807 " + evil + "\n"},
  };
  const std::vector<std::string> lists = {"ZANO-SET.LST", "SAVE.LST", "DATA/SAVE.LST", "DATA/PATTERN.LST", "DATA/MENU.LST"};
  const fuzz::SaveListTree picture(outside);
  const std::string before = picture.outside(home());
  for (const Route& route : routes) {
    for (const std::string* host : {&hostOutside, &hostRoot}) {
      SCOPED_TRACE(std::string(route.what) + ", " + *host);
      fs::remove_all(dir / "src");
      writeFile(dir / "src/ZANO-WIN.DEF", "ザノ標準\r\n*D\r\n"_sj + *host);
      writeFile(dir / "src/DATA/X/SHARE.~zano1", "from the archive");
      std::vector<std::string> names = {"ZANO-WIN.DEF", "DATA/X/SHARE.~zano1"};
      for (const std::string& list : lists) {
        writeFile(dir / "src" / list, route.text);
        fs::remove(home() / (list + ".BAD"));
        names.push_back(list);
      }
      lhaMake(dir / "src", home() / "ZANO_001.LZH", names);
      ScriptedMessages messages;
      ASSERT_EQ(StartActivate({}), StartContinue);
      fs::remove_all(dir / "src");
      EXPECT_EQ(picture.outside(home()), before);
      EXPECT_EQ(readFile(data / "F.DBF"), "inside");
      for (const std::string& list : lists) {
        EXPECT_FALSE(fs::exists(home() / list)) << list;
        EXPECT_EQ(readFile(home() / (list + ".BAD")), route.text) << list;
      }
      ASSERT_EQ(messages.shown.size(), 1u);
      for (const char* name : {"ZANO-SET.LST", "SAVE.LST", "DATA\\SAVE.LST", "DATA\\PATTERN.LST", "DATA\\MENU.LST"})
        EXPECT_TRUE(messages.shown[0].text.contains(QString::fromLatin1(name))) << name;
    }
  }
}

// Every setting that names a folder, spelt to lead into another program folder beside
// this one (with "..", absolutely, through a link the user made) or to the root, brought
// by a set-up archive with lists of its own, over a program folder whose own list and a
// list's lock are no regular files: what the start finds outside (the other program
// folder's pending saves, their temporaries) stays as it is, unopened and unlocked; the
// start ends; one message names every list it set aside and nothing else. The cases that
// fail are returned, so that the same table run with a containment decided by spelling
// shows it can fail.
std::vector<std::string> SettingsFolderTable(const fs::path& dir, const fs::path& home) {
  std::vector<std::string> failed;
  const fs::path other = dir / "other";
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string ended = ".~zano" + std::to_string(child);
  const char* const keys[] = {"AUTO", "DATA", "HOST", "CONV", "TERM", "CORP", "INFO", "MENU"};
  // The other program folder, each of its folders holding a save it has yet to finish.
  const auto otherFolder = [&] {
    std::error_code ec;
    fs::remove_all(other, ec);
    for (const char* key : keys) {
      for (const char* list : {"SAVE.LST", "MENU.LST", "PATTERN.LST"})
        writeFile(other / key / list, "R " + saveListHex(std::string("DATA/F.DBF") + ended) + " " + saveListHex(std::string("DATA/F.DBF")) + "\n");
      writeFile(other / key / "F.DBF", "the other program's file");
      writeFile(other / key / ("F.DBF" + ended), "the other program's save");
    }
    writeFile(other / "ZANO-WIN.DEF", "the other program's settings");
  };
  std::error_code ec;
  fs::create_directory_symlink(other, home / "OTHER", ec);
  std::string absolute = other.string() + "/";
  std::replace(absolute.begin(), absolute.end(), '/', '\\');
  struct Spelling {
    const char* what;
    std::string prefix;  // the folder is prefix + key + "\"
  } spellings[] = {{"with ..", "..\\other\\"}, {"absolutely", absolute}, {"through a link", "OTHER\\"}, {"the root", ""}};
  const fuzz::SaveListTree picture(other);
  const fuzz::Things things(home, dir / "things");
  for (const char* key : keys) {
    for (const Spelling& sp : spellings) {
      const std::string what = std::string(key) + " " + sp.what;
      const std::string folder = *sp.prefix.c_str() ? sp.prefix + key + "\\" : std::string("\\");
      fs::remove_all(dir / "src");
      writeFile(dir / "src/ZANO-WIN.DEF", "ザノ標準\r\n*D\r\n"_sj + key + "=" + folder + "\r\n");
      std::vector<std::string> names = {"ZANO-WIN.DEF"};
      // Lists of its own in the program folder, each naming the other folder's file.
      for (const char* list : {"DATA/SAVE.LST", "DATA/MENU.LST", "DATA/PATTERN.LST"}) {
        writeFile(dir / "src" / list, "D " + saveListHex(other / key / "F.DBF") + "\n");
        names.push_back(list);
      }
      lhaMake(dir / "src", home / "ZANO_001.LZH", names);
      fs::remove_all(dir / "src");
      for (const auto& e : fs::recursive_directory_iterator(home, ec))
        if (e.path().extension() == ".BAD") fs::remove(e.path(), ec);
      things.make(fuzz::Thing::Fifo, "SAVE.LST");
      things.make(fuzz::Thing::Socket, "DATA/SAVE.LCK");
      otherFolder();
      const std::string before = picture.outside(home);
      ScriptedMessages messages;
      int started = -1;
      {
        const zano::test::TimeLimit limit("the start, " + what);
        started = StartActivate({});
      }
      fs::remove(home / "DATA/SAVE.LCK", ec);
      std::string why;
      if (started != StartContinue) why += " the start did not continue;";
      if (picture.outside(home) != before) why += " outside changed:\n" + picture.outside(home);
      std::vector<fs::path> aside;
      for (const auto& e : fs::recursive_directory_iterator(home, ec))
        if (e.path().extension() == ".BAD") aside.push_back(e.path().lexically_relative(home));
      // Longer names first: "SAVE.LST" is a part of "DATA\SAVE.LST".
      std::sort(aside.begin(), aside.end(), [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
      if (aside.empty()) why += " nothing set aside;";
      if (messages.shown.size() != 1) {
        why += " " + std::to_string(messages.shown.size()) + " messages;";
      } else {
        QString named = messages.shown[0].text;
        for (const fs::path& a : aside) {
          std::string name = a.string().substr(0, a.string().size() - 4);
          std::replace(name.begin(), name.end(), '/', '\\');
          if (!named.contains(QString::fromStdString(name))) why += " " + name + " not named;";
          named.remove(QString::fromStdString(name));
        }
        if (named.contains(QStringLiteral(".LST"))) why += " a list named that was not set aside;";
      }
      if (!why.empty()) failed.push_back(what + ":" + why);
    }
  }
  fs::remove(home / "OTHER", ec);
  return failed;
}

TEST_F(StartUp, EverySettingsFolderSpeltAnyWayLeavesWhatIsOutsideAlone) {
  const std::vector<std::string> failed = SettingsFolderTable(dir.path(), home());
  for (const std::string& f : failed) ADD_FAILURE() << f;
}

// The table fails when "inside" is decided by how a folder is spelt.
TEST_F(StartUp, TheSettingsFolderTableCatchesAContainmentDecidedBySpelling) {
  const bool was = FolderTree::SetLexicalContainment(true);
  const std::vector<std::string> failed = SettingsFolderTable(dir.path(), home());
  FolderTree::SetLexicalContainment(was);
  EXPECT_FALSE(failed.empty());
  std::cout << failed.size() << " of 32 cases failed with the containment decided by spelling\n";
  for (const std::string& f : failed) std::cout << "  " << f.substr(0, f.find('\n')) << "\n";
}

// A master-editor save the build before this one left in DataDir, its files named by
// absolute paths (or relative to the program folder) all in the program folder, is
// finished at the start, without a word.
TEST_F(StartUp, ASaveListLeftByTheBuildBeforeIsFinished) {
  writeFile(home() / "HOST/DATA/PP11DATE.DBF", "old date");
  writeFile(home() / "HOST/DATA/PP11DATE.DBF.~zano7", "new date");
  writeFile(home() / "HOST/DATA/PP11COST.DBF", "old cost");
  writeFile(home() / "DATA/CODE0000.DEF", "0123456789");
  writeFile(home() / "DATA/SAVE.LST",
            "R " + saveListHex(home() / "HOST/DATA/PP11DATE.DBF.~zano7") + " " + saveListHex(home() / "HOST/DATA/PP11DATE.DBF") +
                "\nD " + saveListHex(std::string("HOST/DATA/PP11COST.DBF")) + "\nP " + saveListHex(home() / "DATA/CODE0000.DEF") +
                " 2 " + saveListHex(std::string("xy")) + "\n");
  ScriptedMessages messages;
  ASSERT_EQ(StartActivate({}), StartContinue);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(fs::exists(home() / "DATA/SAVE.LST"));
  EXPECT_FALSE(fs::exists(home() / "DATA/SAVE.LST.BAD"));
  EXPECT_EQ(readFile(home() / "HOST/DATA/PP11DATE.DBF"), "new date");
  EXPECT_FALSE(fs::exists(home() / "HOST/DATA/PP11COST.DBF"));
  EXPECT_EQ(readFile(home() / "DATA/CODE0000.DEF"), "01xy456789");
}

TEST_F(StartUp, DataCdIsTheVolumeWithVersionInf) {
  writeFile(dir / "cd1/VERSION.INF", "ZANO\r\n1.66\r\n00002\r\n");
  writeFile(dir / "cd2/version.inf", "ZANO\r\n1.66\r\n00001\r\nmore\r\n");
  writeFile(dir / "cd3/VERSION.INF", "ZANO\r\n00001");
  fs::create_directories(dir / "empty");
  const std::string cd2 = systemName(dir / "cd2") + "\\";
  struct Case {
    std::vector<fs::path> volumes;
    std::string root;
  } cases[] = {
      {{dir / "missing", dir / "empty", dir / "cd1", dir / "cd2"}, cd2},
      {{dir / "cd1"}, ""},
      {{dir / "cd3"}, systemName(dir / "cd3") + "\\"},  // the last of fewer lines counts
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DataCdFind(c.volumes), c.root);

  // The start looks at the volumes the lister gives; the price files then find it.
  SetVolumeLister([&] { return std::vector<fs::path>{dir / "cd1", dir / "cd2"}; });
  ASSERT_EQ(StartActivate({}), StartContinue);
  EXPECT_EQ(Env().CdRoot, cd2);
  std::string local, cd;
  DataPath("PP11", local, cd);
  EXPECT_EQ(nativePath(cd), dir / "cd2/ZANO/HOST/DATA/PP11/");
}

TEST_F(StartUp, SetupArchivesAreUnpackedAndDeleted) {
  writeFile(dir / "src/DATA/INIT/MENU0000.DEF", "menu from the maker");
  writeFile(dir / "src/README.TXT", "read me");
  lhaMake(dir / "src", home() / "ZANO_001.LZH", {"DATA/INIT/MENU0000.DEF", "README.TXT"});
  std::vector<std::string> said, captions;
  StartHooks hooks;
  hooks.status = [&](const std::string& s) { said.push_back(s); };
  hooks.caption = [&](const std::string& s) { captions.push_back(s); };
  ScriptedMessages messages;
  ASSERT_EQ(StartActivate(hooks), StartContinue);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(fs::exists(home() / "ZANO_001.LZH"));
  EXPECT_EQ(readFile(home() / "README.TXT"), "read me");
  // Unpacked before the initial copies are made, so the new initial copy is used.
  EXPECT_EQ(readFile(home() / "DATA/MENU0000.DEF"), "menu from the maker");
  EXPECT_EQ(captions, std::vector<std::string>{"ザノｾｯﾄｱｯﾌﾟ"_sj});
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.front(), "ザノの最終セットアップで、 ZANO_001.LZHを解凍中です。"_sj);
}

// The program folder is a native path whatever it is called; only the names below it
// pass through CP932.
TEST_F(StartUp, SetupArchivesInProgramFoldersOfAnyName) {
  writeFile(dir / "src/DATA/INIT/MENU0000.DEF", "menu from the maker");
  for (const char* name : {"josé", "düsseldorf", "\xF0\x9F\x93\x88 charts"}) {
    SCOPED_TRACE(name);
    const fs::path folder = dir / name / "zano";
    fs::create_directories(folder);
    lhaMake(dir / "src", folder / "ZANO_001.LZH", {"DATA/INIT/MENU0000.DEF"});
    ScopedCurrentDir here(folder);
    ScriptedMessages messages;
    EXPECT_EQ(SetupArchives({}), StartContinue);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(readFile(folder / "DATA/INIT/MENU0000.DEF"), "menu from the maker");
    EXPECT_FALSE(fs::exists(folder / "ZANO_001.LZH"));
  }
}

TEST_F(StartUp, AnUnreadableArchiveSaysSo) {
  writeFile(home() / "ZANO_001.LZH", "not an archive at all");
  ScriptedMessages messages;
  EXPECT_EQ(StartActivate({}), StartFailed);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("ZANO_001.LZH を読めません")) << messages.shown[0].text.toStdString();
  EXPECT_TRUE(fs::exists(home() / "ZANO_001.LZH"));  // kept for the user to look at
}

TEST_F(StartUp, AnArchiveReachingOutsideEndsTheStart) {
  writeFile(dir / "src/GOOD.TXT", "good");
  writeFile(dir / "src/sub/GOOD2.TXT", "good");
  writeFile(dir / "x", "outside, untouched");
  writeFile(dir / "src/x", "evil");
  lhaMake(dir / "src", home() / "ZANO_001.LZH", {"GOOD.TXT"});
  lhaMake(dir / "src/sub", home() / "ZANO_002.LZH", {"GOOD2.TXT", "../x"});
  ScriptedMessages messages;
  EXPECT_EQ(StartActivate({}), StartFailed);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "エラー");
  // The reason is the archive's, not a full disk.
  EXPECT_TRUE(messages.shown[0].text.startsWith("ZANO_002.LZH にはプログラムフォルダの外を指す項目があるため"))
      << messages.shown[0].text.toStdString();
  EXPECT_EQ(messages.shown[0].icon, MbCritical);
  // The first archive was unpacked and stays deleted; nothing of the second is written.
  EXPECT_FALSE(fs::exists(home() / "ZANO_001.LZH"));
  EXPECT_EQ(readFile(home() / "GOOD.TXT"), "good");
  EXPECT_TRUE(fs::exists(home() / "ZANO_002.LZH"));
  EXPECT_FALSE(fs::exists(home() / "GOOD2.TXT"));
  EXPECT_EQ(readFile(dir / "x"), "outside, untouched");
  EXPECT_EQ(readFile(dir / "src/x"), "evil");
}

TEST_F(StartUp, UpdateOffer) {
  struct Case {
    const char* name;
    int answer;
    bool updater;
    int state;
    std::size_t messages;
    bool keyKept;
  } cases[] = {
      {"cancelled", AnsCancel, true, StartContinue, 1, false},
      {"accepted", AnsOk, true, StartUpdate, 1, true},
      {"accepted without an updater", AnsOk, false, StartContinue, 2, false},
  };
  std::string pub, sec;
  ASSERT_TRUE(UpdateKeyPair(pub, sec));
  StartHooks hooks;
  hooks.updateKey = pub;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(home() / "ZANO-NEW.LZH", "downloaded");
    writeFile(home() / "ZANO-NEW.SIG", UpdateSign("ZANO367V.LZH", 67, "downloaded", sec));
    fs::remove(home() / "ZANO-NEW");
    if (c.updater) {
      writeFile(home() / "ZANO-NEW", "#!/bin/sh\n");
      fs::permissions(home() / "ZANO-NEW", fs::perms::owner_exec, fs::perm_options::add);
    }
    Zano().InstanceKey = "CTRL0004.$$$";
    keep("ZANO-NEW.$$$", "CTRL0009.$$$");
    ScriptedMessages messages({c.answer});
    EXPECT_EQ(StartActivate(hooks), c.state);
    ASSERT_EQ(messages.shown.size(), c.messages);
    EXPECT_EQ(messages.shown[0].title, "ザノの更新");
    EXPECT_EQ(messages.shown[0].buttons, MbOkCancel);
    EXPECT_EQ(Reg().RegGet("ZANO-NEW.$$$"), c.keyKept ? "CTRL0004.$$$" : "");
    // The archive is only offered, never unpacked here.
    EXPECT_TRUE(fs::exists(home() / "ZANO-NEW.LZH"));
  }

  // A staged archive whose signature does not hold is never offered, nor one signed for
  // this build's release or an older one: an update only goes forward.
  const std::string sameRelease = UpdateSign("ZANO367V.LZH", kBuildRelease, "downloaded", sec);
  const std::string older = UpdateSign("ZANO365V.LZH", kBuildRelease - 1, "downloaded", sec);
  for (const std::string& sig : {std::string(), std::string("ZANO367V.LZH\nAAAA\n"), sameRelease, older}) {
    writeFile(home() / "ZANO-NEW.SIG", sig);
    ScriptedMessages unsigned_;
    EXPECT_EQ(StartActivate(hooks), StartContinue);
    EXPECT_TRUE(unsigned_.shown.empty());
  }
  fs::remove(home() / "ZANO-NEW.SIG");
  ScriptedMessages noSig;
  EXPECT_EQ(StartActivate(hooks), StartContinue);
  EXPECT_TRUE(noSig.shown.empty());

  // Without a downloaded update a key left from an earlier update goes.
  fs::remove(home() / "ZANO-NEW.LZH");
  keep("ZANO-NEW.$$$", "CTRL0009.$$$");
  ScriptedMessages none;
  EXPECT_EQ(StartActivate({}), StartContinue);
  EXPECT_TRUE(none.shown.empty());
  EXPECT_EQ(Reg().RegGet("ZANO-NEW.$$$"), "");
}

// The staged halves are one set: a delta of an older release than the full set beside it
// is never offered, nor anything while a staging list stands that cannot be finished.
TEST_F(StartUp, TheOfferTakesOnlyASetWhoseHalvesBelongTogether) {
  std::string pub, sec;
  ASSERT_TRUE(UpdateKeyPair(pub, sec));
  StartHooks hooks;
  hooks.updateKey = pub;
  struct Case {
    int full, delta;  // signed releases; 0: not staged
    bool offered;
  };
  const Case cases[] = {
      {68, 67, false}, {68, 68, true}, {67, 68, true}, {68, 0, true}, {0, 68, true}, {kBuildRelease, 68, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.full) + " / " + std::to_string(c.delta));
    for (const char* name : {"ZANO-INI.LZH", "ZANO-INI.SIG", "ZANO-NEW.LZH", "ZANO-NEW.SIG"}) fs::remove(home() / name);
    if (c.full) {
      writeFile(home() / "ZANO-INI.LZH", "full set");
      writeFile(home() / "ZANO-INI.SIG", UpdateSign("ZANO3INI.LZH", c.full, "full set", sec));
    }
    if (c.delta) {
      writeFile(home() / "ZANO-NEW.LZH", "delta");
      const std::string name = "ZANO3" + std::to_string(c.delta) + "V.LZH";
      writeFile(home() / "ZANO-NEW.SIG", UpdateSign(name, c.delta, "delta", sec));
    }
    ScriptedMessages messages({AnsCancel});
    EXPECT_EQ(StartActivate(hooks), StartContinue);
    EXPECT_EQ(messages.shown.size(), c.offered ? 1u : 0u);
  }

  // A list this program never writes is set aside and said so, and nothing is offered,
  // not even a set that would be.
  writeFile(home() / "ZANO-INI.SIG", UpdateSign("ZANO3INI.LZH", 68, "full set", sec));
  writeFile(home() / kUpdateStageList, "X what\n");
  ScriptedMessages messages({AnsCancel});
  EXPECT_EQ(StartActivate(hooks), StartContinue);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].title, "ザノの更新");
  EXPECT_TRUE(messages.shown[0].text.contains(QString::fromLatin1(kUpdateStageList)));
  EXPECT_FALSE(fs::exists(home() / kUpdateStageList));
  EXPECT_EQ(readFile(home() / (std::string(kUpdateStageList) + ".BAD")), "X what\n");
}

// Each staged half holds only what was signed for its role: the full set under a name of
// no delta form, the delta under the delta name of the release it was signed for.
TEST_F(StartUp, TheOfferTakesOnlyHalvesSignedForTheirRoles) {
  std::string pub, sec;
  ASSERT_TRUE(UpdateKeyPair(pub, sec));
  StartHooks hooks;
  hooks.updateKey = pub;
  struct Case {
    const char* what;
    std::string full, delta;  // signed names; empty: that half is not staged
    int release;
    bool offered;
  };
  const Case cases[] = {
      {"a proper set", "ZANO3INI.LZH", "ZANO368V.LZH", 68, true},
      {"the halves swapped", "ZANO368V.LZH", "ZANO3INI.LZH", 68, false},
      {"one archive as both", "ZANO368V.LZH", "ZANO368V.LZH", 68, false},
      {"a delta as the full set alone", "ZANO368V.LZH", "", 68, false},
      {"the full set as the delta alone", "", "ZANO3INI.LZH", 68, false},
      {"a delta named for another release", "", "ZANO3100V.LZH", 68, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"ZANO-INI.LZH", "ZANO-INI.SIG", "ZANO-NEW.LZH", "ZANO-NEW.SIG"}) fs::remove(home() / name);
    if (!c.full.empty()) {
      writeFile(home() / "ZANO-INI.LZH", "one");
      writeFile(home() / "ZANO-INI.SIG", UpdateSign(c.full, c.release, "one", sec));
    }
    if (!c.delta.empty()) {
      writeFile(home() / "ZANO-NEW.LZH", "two");
      writeFile(home() / "ZANO-NEW.SIG", UpdateSign(c.delta, c.release, "two", sec));
    }
    ScriptedMessages messages({AnsCancel});
    EXPECT_EQ(StartActivate(hooks), StartContinue);
    EXPECT_EQ(messages.shown.size(), c.offered ? 1u : 0u);
  }
}

TEST_F(StartUp, TheUpdaterIsStartedByArgumentList) {
  std::vector<ProcessRequest> started;
  setProcessStarter([&](const ProcessRequest& r) {
    started.push_back(r);
    return true;
  });
  EXPECT_FALSE(UpdaterStart());  // none there
  writeFile(home() / "zano-new", "#!/bin/sh\n");
  fs::permissions(home() / "zano-new", fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_TRUE(UpdaterStart());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program.toStdString(), (home() / "zano-new").string());
  EXPECT_EQ(started[0].arguments, QStringList{"/ZANO-WIN.EXE"});
  EXPECT_EQ(started[0].workingDirectory.toStdString(), home().string());
}
