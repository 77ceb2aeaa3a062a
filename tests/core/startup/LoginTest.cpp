// The password stage: passwords kept as salted hashes, the login's rights level, store
// clearing and family resets, the remembered login and the password dialog.
#include "Cp932.h"
#include "PassHash.h"
#include "ProgramFixture.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcPASS.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/FormPass.h"
#include "startup/ProcOPEN.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;
using zano::test::readFile;
using zano::test::ScriptedMessages;
using zano::test::writeFile;

namespace {

class Login : public zano::test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(home() / "DATA");
    Zano().InstanceKey = "CTRL0003.$$$";
  }
  // PASS0000.DEF with the given passwords by slot ("" = empty slot).
  static void passwords(const std::array<const char*, 6>& byslot) {
    PassSlots s;
    for (std::size_t k = 0; k < 6; ++k) {
      s[k] = std::string(20, ' ');
      if (*byslot[k]) {
        ASSERT_EQ(PassEncode(0, byslot[k], s[k]), 0);
      }
    }
    ASSERT_TRUE(PassWrite(s));
  }
  static LoginRequest typed(const std::string& password) {
    LoginRequest r;
    r.password = password;
    return r;
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> k;
    for (const auto& [key, value] : Reg().RegAllGet()) k.push_back(key);
    return k;
  }
};

}  // namespace

TEST_F(Login, PasswordGivesTheRightsLevel) {
  passwords({"boss", "sub", "self", "boss", "", ""});
  struct Case {
    const char* password;
    int status;
    int level;
  } cases[] = {
      {"", LoginOk, 0},          // empty box: lowest level, no comparison
      {"sub", LoginOk, 1},
      {"self", LoginOk, 2},
      {"   self", LoginOk, 2},   // leading blanks do not count
      {"boss", LoginOk, 5},      // slot 0 (level 5) is tried before slot 3
      {"8593", LoginNoMatch, -1},
      {" ", LoginNoMatch, -1},   // not empty, and empty slots open nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    Reg().Key = "CTRL0003.$$$";
    Reg().RegDel();
    ResetZano();
    Zano().InstanceKey = "CTRL0003.$$$";
    Zano().RightsLevel = 3;
    ScriptedMessages messages;
    const LoginResult r = LoginRun(typed(c.password));
    EXPECT_EQ(r.status, c.status);
    if (c.status == LoginOk) {
      EXPECT_TRUE(messages.shown.empty());
      EXPECT_EQ(Zano().RightsLevel, c.level);
      EXPECT_EQ(Zano().LoginLevel, c.level);
      EXPECT_EQ(Reg().RegGet("CTRL0003.$$$"), std::to_string(c.level));
    } else {
      // The password stage goes on; nothing is claimed, and no password is shown.
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_TRUE(messages.shown[0].text.startsWith("該当するパスワードはありません。"));
      EXPECT_FALSE(messages.shown[0].text.contains("8593"));
      EXPECT_EQ(messages.shown[0].icon, MbCritical);
      EXPECT_EQ(Reg().RegGet("CTRL0003.$$$"), "");
      EXPECT_EQ(Zano().RightsLevel, 3);
    }
  }
  EXPECT_EQ(Zano().HostNames[12], "ZANO-ZHV");
  // The login sets the text-cell metrics: "12 points" of a window become the cell's 10.5.
  EXPECT_EQ(Screen().FontScale, kFontScale);
  EXPECT_DOUBLE_EQ(ScreenFontAt(12).pointSizeF(), 10.5);
}

// A slot set to blanks before new passwords were checked holds the hash of the empty
// text: blanks typed at the login open nothing with it.
TEST_F(Login, ASlotOnceSetToBlanksOpensNothing) {
  PassSlots s;
  s.fill(std::string(20, ' '));
  ASSERT_EQ(PassEncode(0, "", s[3]), 0);
  ASSERT_TRUE(PassWrite(s));
  EXPECT_EQ(PassMatch(PassRead(), ""), -1);
  ScriptedMessages messages;
  Zano().InstanceKey = "CTRL0003.$$$";
  EXPECT_EQ(LoginRun(typed("  ")).status, LoginNoMatch);
}

TEST_F(Login, MissingPasswordFileLetsOnlyTheEmptyPasswordIn) {
  ScriptedMessages messages;
  EXPECT_EQ(LoginRun(typed("8593")).status, LoginNoMatch);
  EXPECT_EQ(LoginRun(typed("")).status, LoginOk);
  EXPECT_EQ(Zano().RightsLevel, 0);
}

TEST_F(Login, LoadsTheCodeTableShowingProgress) {
  std::string blank(kCodeRecLen - 2, ' ');
  blank += "\r\n";
  std::string master;
  for (int r = 0; r < 800; ++r) master += blank;
  writeFile(home() / "DATA/CODE0000.DEF", master);
  std::vector<std::string> said;
  ASSERT_EQ(LoginRun(typed(""), [&](const std::string& s) { said.push_back(s); }).status, LoginOk);
  EXPECT_EQ(Codes().CodeCount, 800);
  EXPECT_EQ(said, (std::vector<std::string>{"Loading 1/2", "Loading 2/2"}));
}

TEST_F(Login, ClearingTheStoreNeedsLevelTwoAndKeepsOtherInstances) {
  passwords({"", "sub", "self", "", "", ""});
  keep("CTRL0007.$$$", "2");  // another running instance
  keep("Zano.Top", "1200");
  keep("Open.Flag", "1");
  const auto before = Reg().RegAllGet();

  LoginRequest low = typed("sub");
  low.clearStore = true;
  ScriptedMessages messages;
  EXPECT_EQ(LoginRun(low).status, LoginStoreRefused);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("本人未満のパスワードではレジストリをクリアできません。"));
  EXPECT_EQ(Reg().RegAllGet(), before);

  LoginRequest self = typed("self");
  self.clearStore = true;
  EXPECT_EQ(LoginRun(self).status, LoginOk);
  EXPECT_EQ(keys(), (std::vector<std::string>{"CTRL0007.$$$", "CTRL0003.$$$"}));
}

TEST_F(Login, FamilyResets) {
  passwords({"", "", "self", "", "", "chief"});
  const std::string userPass = readFile(home() / "DATA/PASS0000.DEF");
  writeFile(home() / "DATA/INIT/PASS0000.DEF", "initial passwords");
  writeFile(home() / "DATA/INIT/TAKE0000.DEF", "initial take");
  writeFile(home() / "DATA/TAKE0000.DEF", "user's take");
  writeFile(home() / "DATA/INIT/MENU0000.DEF", "initial menu");
  writeFile(home() / "DATA/MENU0000.DEF", "user's menu");
  writeFile(home() / "DATA/INIT/MENU0000.TXT", "not of the family");
  keep("Zano.Top", "1200");

  // The family that holds the password file needs level 5, and the refusal comes
  // before any key is deleted or any file copied (also of the other family checked).
  LoginRequest self = typed("self");
  self.clearStore = true;
  self.families = {true, false, false, true};
  ScriptedMessages messages;
  EXPECT_EQ(LoginRun(self).status, LoginFamilyRefused);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("代表未満のパスワード"));
  EXPECT_EQ(Reg().RegGet("Zano.Top"), "1200");
  EXPECT_EQ(readFile(home() / "DATA/PASS0000.DEF"), userPass);
  EXPECT_EQ(readFile(home() / "DATA/MENU0000.DEF"), "user's menu");

  // The boxes act only while the store is being cleared.
  LoginRequest unchecked = typed("self");
  unchecked.families = {true, true, true, true};
  EXPECT_EQ(LoginRun(unchecked).status, LoginOk);
  EXPECT_EQ(readFile(home() / "DATA/MENU0000.DEF"), "user's menu");
  EXPECT_EQ(Reg().RegGet("Zano.Top"), "1200");

  // Level 2 resets the menu family, overwriting.
  self.families = {true, false, false, false};
  EXPECT_EQ(LoginRun(self).status, LoginOk);
  EXPECT_EQ(readFile(home() / "DATA/MENU0000.DEF"), "initial menu");
  EXPECT_FALSE(fs::exists(home() / "DATA/MENU0000.TXT"));
  EXPECT_EQ(readFile(home() / "DATA/PASS0000.DEF"), userPass);

  // Level 5 resets the other files, the passwords among them.
  LoginRequest chief = typed("chief");
  chief.clearStore = true;
  chief.families = {false, false, false, true};
  EXPECT_EQ(LoginRun(chief).status, LoginOk);
  EXPECT_EQ(readFile(home() / "DATA/PASS0000.DEF"), "initial passwords");
  EXPECT_EQ(readFile(home() / "DATA/TAKE0000.DEF"), "initial take");
  EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(Login, FamiliesAndTheirLevels) {
  Env().DataDir = "D\\";
  Env().MenuDir = "M\\";
  EXPECT_EQ(FamilyFolder(0), "M\\");
  EXPECT_EQ(FamilyFolder(1), "M\\");
  EXPECT_EQ(FamilyFolder(2), "D\\$$13\\");
  EXPECT_EQ(FamilyFolder(3), "D\\");
  EXPECT_EQ(FamilyPatterns(1), (std::vector<std::string>{"LINE????.DBF", "DAYS????.DEF", "GRPH????.DEF"}));
  EXPECT_EQ(FamilyPatterns(3)[3], "PASS????.DEF");
  EXPECT_EQ(FamilyLevel(0), 2);
  EXPECT_EQ(FamilyLevel(2), 2);
  EXPECT_EQ(FamilyLevel(3), 5);
}

TEST_F(Login, PasswordFileNeverHoldsThePassword) {
  passwords({"other five", "", "", "", "", ""});
  ASSERT_EQ(PassChange(2, "secret"), PassChanged);
  ASSERT_EQ(PassChange(3, "secret"), PassChanged);
  ASSERT_EQ(PassChange(5, "mine"), PassChanged);
  EXPECT_EQ(PassChange(0, "x"), PassNoLevel);  // slot 0 is level 5's, not level 0's
  const std::string file = readFile(home() / "DATA/PASS0000.DEF");
  ASSERT_EQ(file.size(), 120u);
  EXPECT_TRUE(RecordParses(PassRecKind(), file));
  EXPECT_EQ(file.find("secret"), std::string::npos);
  EXPECT_EQ(file.find("mine"), std::string::npos);
  EXPECT_EQ(file.substr(20, 20), std::string(20, ' '));
  EXPECT_NE(file.substr(40, 20), file.substr(60, 20));  // equal passwords, different slots
  const PassSlots s = PassRead();
  EXPECT_EQ(PassMatch(s, "secret"), 2);
  EXPECT_EQ(PassMatch(s, "mine"), 5);
  EXPECT_EQ(PassMatch(s, "other five"), 0);  // changing level 5 keeps slot 0
}

// A file that is there but cannot be read whole would come back from a change holding
// the new password alone: the change is refused and the file left as it is.
TEST_F(Login, APasswordFileThatCannotBeReadWholeIsNeverWrittenOver) {
  const std::array<const char*, 6> words = {"zero", "one", "two", "three", "four", "five"};
  passwords(words);
  const std::string whole = readFile(home() / "DATA/PASS0000.DEF");
  const fs::path file = home() / "DATA/PASS0000.DEF";
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"cut short", [&] { writeFile(file, whole.substr(0, 100)); }},
      {"empty", [&] { writeFile(file, ""); }},
      // A slot of NULs is none the password writer makes: a zeroed slot (or a zeroed file)
      // is damage, and the other slots are not written back around it.
      {"a slot of NULs", [&] { writeFile(file, whole.substr(0, 40) + std::string(20, '\0') + whole.substr(60)); }},
      {"a record of NULs", [&] { writeFile(file, std::string(120, '\0')); }},
      {"a folder in its place",
       [&] {
         fs::remove(file);
         fs::create_directories(file / "inside");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file);
    c.make();
    keep("Open.Code", "R2");
    const std::string before = fs::is_regular_file(file) ? readFile(file) : std::string();
    EXPECT_EQ(PassChange(5, "new five"), PassNotSaved);
    ScriptedMessages messages;
    int level = -1;
    EXPECT_EQ(PassSubmit(1, "new two", "new two", 2, level), PassSubmitFailed);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "パスワードを保存できませんでした。");
    EXPECT_EQ(Reg().RegGet("Open.Code"), "R2");  // nothing changed, nothing forgotten
    if (fs::is_regular_file(file)) {
      EXPECT_EQ(readFile(file), before);
      // What the file still holds still opens its levels once the rest is back.
      for (std::size_t k = 0; k * 20 + 20 <= before.size(); ++k)
        if (before.substr(k * 20, 20) != std::string(20, '\0'))
          EXPECT_TRUE(passSlotMatches(before.substr(k * 20, 20), words[k])) << k;
    } else {
      EXPECT_TRUE(fs::exists(file / "inside"));
    }
  }
}

// A missing file holds no passwords: the change writes the one slot into blanks. The
// file is its owner's alone, whatever the umask or the file before it allowed.
TEST_F(Login, APasswordFileIsReadableByItsOwnerAlone) {
  const fs::path file = home() / "DATA/PASS0000.DEF";
  const mode_t mask = ::umask(022);
  ASSERT_EQ(PassChange(3, "three"), PassChanged);
  PassSlots s = PassRead();
  EXPECT_EQ(PassMatch(s, "three"), 3);
  for (int k : {0, 1, 2, 4, 5}) EXPECT_EQ(s[static_cast<std::size_t>(k)], std::string(20, ' ')) << k;
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  ASSERT_EQ(PassChange(4, "four"), PassChanged);
  ::umask(mask);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  s = PassRead();
  EXPECT_EQ(PassMatch(s, "three"), 3);
  EXPECT_EQ(PassMatch(s, "four"), 4);
}

TEST_F(Login, ShippedInitialPasswordFile) {
  const fs::path shipped = fs::path(ZANO_DATA_DIR) / "DATA/INIT/PASS0000.DEF";
  const std::string bytes = readFile(shipped);
  ASSERT_EQ(bytes.size(), 120u);
  EXPECT_EQ(bytes.find("8593"), std::string::npos);
  EXPECT_EQ(readFile(fs::path(ZANO_DATA_DIR) / "DATA/PASS0000.DEF"), bytes);
  writeFile(home() / "DATA/PASS0000.DEF", bytes);
  const PassSlots s = PassRead();
  // The initial password opens level 2 (本人); levels 3 to 5 hold it too until each
  // is given its own, so every level can be reached to set it.
  EXPECT_EQ(PassMatch(s, "8593"), 2);
  for (int k : {2, 3, 4, 5}) EXPECT_TRUE(passSlotMatches(s[static_cast<std::size_t>(k)], "8593")) << k;
  EXPECT_EQ(s[0], std::string(20, ' '));
  EXPECT_EQ(s[1], std::string(20, ' '));
}

TEST_F(Login, RememberedLoginKeepsATokenNeverThePassword) {
  passwords({"", "", "self", "", "", ""});
  // Not remembered: nothing is kept, even what an older version left in the clear.
  keep("Open.Code", "self");
  LoginResult r = LoginRun(typed("self"));
  ASSERT_EQ(r.status, LoginOk);
  OpenSettingsSave(false, false, r.token);
  EXPECT_EQ(Reg().RegGet("Open.Code"), "");
  EXPECT_EQ(Reg().RegGet("Open.Flag"), "0");
  EXPECT_EQ(Reg().RegGet("Open.Regs"), "0");
  EXPECT_EQ(OpenSettingsRead().token, "");

  // Remembered: a token that the next start accepts.
  LoginRequest remember = typed("self");
  remember.remember = true;
  r = LoginRun(remember);
  ASSERT_EQ(r.status, LoginOk);
  ASSERT_FALSE(r.token.empty());
  EXPECT_EQ(r.token.find("self"), std::string::npos);
  OpenSettingsSave(true, true, r.token);
  EXPECT_EQ(Reg().RegGet("Open.Flag"), "1");
  EXPECT_EQ(Reg().RegGet("Open.Regs"), "1");
  const OpenSettings next = OpenSettingsRead();
  EXPECT_TRUE(next.remember);
  EXPECT_EQ(next.token, r.token);
  LoginRequest again;
  again.remembered = true;
  again.token = next.token;
  again.remember = true;
  ResetZano();
  Zano().InstanceKey = "CTRL0003.$$$";
  const LoginResult second = LoginRun(again);
  EXPECT_EQ(second.status, LoginOk);
  EXPECT_EQ(second.level, 2);
  EXPECT_EQ(second.token, r.token);

  // The token is keyed with a secret beside the settings store, the user's alone: the
  // password file alone, or another store, makes no token that opens anything.
  const std::filesystem::path secret = dir / "remember.key";
  EXPECT_EQ(std::filesystem::status(secret).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::rename(secret, dir / "kept.key");
  {
    ScriptedMessages quiet;
    EXPECT_EQ(LoginRun(again).status, LoginNoMatch);
  }
  std::filesystem::rename(dir / "kept.key", secret);
  EXPECT_EQ(LoginRun(again).status, LoginOk);

  // A forged or altered token opens nothing.
  std::string forged = r.token;
  forged[1] = '5';
  again.token = forged;
  ScriptedMessages messages;
  EXPECT_EQ(LoginRun(again).status, LoginNoMatch);

  // A new password voids the remembered login.
  ASSERT_EQ(PassChange(2, "new"), PassChanged);
  EXPECT_EQ(Reg().RegGet("Open.Code"), "");
  again.token = r.token;
  EXPECT_EQ(LoginRun(again).status, LoginNoMatch);
  keep("Open.Code", r.token);
  EXPECT_EQ(OpenSettingsRead().token, "");
  EXPECT_EQ(Reg().RegGet("Open.Code"), "");
}

namespace {

// Drives the password dialog: types into its boxes and presses OK, then ｷｬﾝｾﾙ when OK
// did not close it.
struct DialogScript {
  QString pass, confirm;
  int shownMode = -1;
  QString caption;
  bool confirmVisible = false;
  QString confirmAfter;
  int operator()(QDialog& d) {
    auto* f = dynamic_cast<FormPass*>(&d);
    shownMode = f ? f->PassMode() : -1;
    caption = d.windowTitle();
    auto* sPASS = d.findChild<QLineEdit*>("sPASS");
    auto* sEXIT = d.findChild<QLineEdit*>("sEXIT");
    d.show();
    confirmVisible = sEXIT->isVisible();
    sPASS->setText(pass);
    sEXIT->setText(confirm);
    d.findChild<QPushButton*>("PassOK")->click();
    confirmAfter = sEXIT->text();
    if (d.result() != QDialog::Accepted) d.findChild<QPushButton*>("PassNO")->click();
    return d.result();
  }
};

}  // namespace

TEST_F(Login, PasswordDialogEntryNeverRaisesTheProgramLevel) {
  passwords({"", "", "self", "", "chief", ""});
  Zano().RightsLevel = 0;  // locked
  DialogScript script;
  script.pass = "chief";
  setDialogHandler([&](QDialog& d) { return script(d); });
  ScriptedMessages messages;
  EXPECT_EQ(PassDialog(0, 0), 4);
  EXPECT_EQ(script.caption, "パスワードの入力");
  EXPECT_FALSE(script.confirmVisible);
  EXPECT_EQ(Zano().RightsLevel, 0);  // the caller decides whose level it becomes

  script.pass = "wrong";
  EXPECT_EQ(PassDialog(0, 0), 0);  // refused, then cancelled
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "パスワードが違います。");

  script.pass = "";
  Zano().RightsLevel = 2;
  EXPECT_EQ(PassDialog(0, 0), 0);  // an empty box is the lowest level, as at the login
}

// A refused password is typed again over the refused one, as the user types it after the
// message: the box holds the new text alone and lets the user in.
TEST_F(Login, APasswordTypedAfterARefusalReplacesTheRefusedOne) {
  passwords({"", "", "self", "", "chief", ""});
  Zano().RightsLevel = 0;
  QString after;
  setDialogHandler([&](QDialog& d) {
    auto* sPASS = d.findChild<QLineEdit*>("sPASS");
    d.show();
    QApplication::setActiveWindow(&d);
    QTest::keyClicks(sPASS, "wrong");
    QTest::keyClick(sPASS, Qt::Key_Return);
    EXPECT_NE(d.result(), QDialog::Accepted);
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : sPASS, "chief");
    after = sPASS->text();
    QTest::keyClick(sPASS, Qt::Key_Return);
    if (d.result() != QDialog::Accepted) d.findChild<QPushButton*>("PassNO")->click();
    return d.result();
  });
  ScriptedMessages messages;
  EXPECT_EQ(PassDialog(0, 0), 4);
  EXPECT_EQ(after, "chief");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "パスワードが違います。");
}

TEST_F(Login, PasswordDialogChangesThePasswordOfTheCurrentLevel) {
  passwords({"second five", "", "", "", "", "five"});
  Zano().RightsLevel = 5;
  DialogScript script;
  script.pass = "new five";
  script.confirm = "other";
  setDialogHandler([&](QDialog& d) { return script(d); });
  ScriptedMessages messages;
  EXPECT_EQ(PassDialog(0, 1), 5);
  EXPECT_EQ(script.caption, "パスワードの変更");
  EXPECT_TRUE(script.confirmVisible);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("新しいパスワードと確認のパスワードが違います。"));
  EXPECT_EQ(script.confirmAfter, "");
  EXPECT_EQ(PassMatch(PassRead(), "five"), 5);

  // Nothing, or blanks alone, is the empty password, which belongs to the lowest level.
  for (const char* blank : {"", "   "}) {
    script.pass = script.confirm = blank;
    EXPECT_EQ(PassDialog(0, 1), 5);
    EXPECT_TRUE(messages.shown.back().text.startsWith("パスワードには１文字以上の文字が必要です。"));
  }
  EXPECT_EQ(PassMatch(PassRead(), "five"), 5);

  script.pass = script.confirm = "new five";
  EXPECT_EQ(PassDialog(0, 1), 5);
  EXPECT_EQ(messages.shown.size(), 3u);
  const PassSlots s = PassRead();
  EXPECT_EQ(PassMatch(s, "new five"), 5);
  EXPECT_EQ(PassMatch(s, "five"), -1);
  EXPECT_EQ(PassMatch(s, "second five"), 0);

  // The lowest level has no slot of its own: slot 0 (level 5's) is left alone, and
  // the user is told instead of being shown success.
  Zano().RightsLevel = 0;
  script.pass = script.confirm = "mine";
  const std::string before = readFile(home() / "DATA/PASS0000.DEF");
  EXPECT_EQ(PassDialog(0, 1), 0);
  ASSERT_EQ(messages.shown.size(), 4u);
  EXPECT_TRUE(messages.shown.back().text.startsWith("お客の利用権限にはパスワードを設定できません。"));
  EXPECT_EQ(readFile(home() / "DATA/PASS0000.DEF"), before);
}
