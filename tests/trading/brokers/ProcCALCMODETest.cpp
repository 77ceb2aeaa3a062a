#include "brokers/ProcCALCMODE.h"

#include "CalcFixture.h"
#include "ReadFile.h"
#include "files/AccountCommit.h"
#include "screen/KeyCodes.h"
#include "text/ByteStrings.h"
#include "settings/Registry.h"
#include "settings/SecretStore.h"

#include <filesystem>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace fs = std::filesystem;

namespace {

const KeyCodeRec& K = KeyCodes;
constexpr int kDate = 20250303;

class ProcCALCMODETest : public CalcFixture {
 protected:
  ProcCALCMODE& Open(int n, int level = 5) {
    window = std::make_unique<ProcCALCMODE>(folder, level, n, kDate);
    window->Load();
    return *window;
  }
  std::string File(const std::string& name) const { return readFile(nativePath(folder + name)); }
  bool Exists(const std::string& name) const { return fs::exists(nativePath(folder + name)); }
  void Touch(const std::string& name, const std::string& bytes = "x") { writeFile(nativePath(folder + name), bytes); }

  std::unique_ptr<ProcCALCMODE> window;
};

// Each case edits the shown account one way, saves, and reads it back in a new window.
TEST_F(ProcCALCMODETest, WhatIsSavedReadsBackAsTheWindowShowedIt) {
  Hosts({Host("0", "1", "L"), Host("0", "1", "L"), Host("0", "1", "L")});
  struct Case {
    const char* what;
    std::function<void(CalcModeFields&)> edit;
    std::function<void(const CalcModeFields&)> check;
  } cases[] = {
      {"postcode of 6", [](CalcModeFields& f) { f.post1 = "123456"; },
       [](const CalcModeFields& f) { EXPECT_EQ(f.post1, "123456"); }},
      {"postcode of 7", [](CalcModeFields& f) { f.post2 = "1234567"; },
       [](const CalcModeFields& f) { EXPECT_EQ(f.post2, "1234567"); }},
      {"postcode of 8", [](CalcModeFields& f) { f.post1 = "123-4567"; },
       [](const CalcModeFields& f) { EXPECT_EQ(f.post1, "123-4567"); }},
      {"one address line", [](CalcModeFields& f) { f.addr1 = "東京都中央区"_sj; },
       [](const CalcModeFields& f) { EXPECT_EQ(f.addr1, "東京都中央区\r\n"_sj); }},
      {"three address lines", [](CalcModeFields& f) { f.addr2 = "一\r\n二\r\n三"_sj; },
       [](const CalcModeFields& f) { EXPECT_EQ(f.addr2, "一\r\n二"_sj); }},
      {"telephone orders", [](CalcModeFields& f) { f.order = 1; },
       [](const CalcModeFields& f) { EXPECT_EQ(f.order, 1); }},
      {"host 3", [](CalcModeFields& f) { f.order = 4; }, [](const CalcModeFields& f) { EXPECT_EQ(f.order, 4); }},
      {"fiscal start", [](CalcModeFields& f) { f.startMonth = "4", f.startDay = "1"; },
       [](const CalcModeFields& f) {
         EXPECT_EQ(f.startMonth + "/" + f.startDay + "-" + f.endMonth + "/" + f.endDay, "4/1-3/31");
       }},
      {"memo", [](CalcModeFields& f) { f.memo = "一行目\r\n二行目\r\n"_sj; },
       [](const CalcModeFields& f) { EXPECT_EQ(f.memo, "一行目\r\n二行目\r\n"_sj); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(1, Account("A1"));
    ProcCALCMODE& m = Open(1);
    c.edit(m.f);
    ASSERT_EQ(m.Write(), BrokerStatus::Ok);
    c.check(Open(1).f);
  }
  EXPECT_EQ(Open(1).hosts.size(), 3u);
}

TEST_F(ProcCALCMODETest, TakeOverRefusesBlankOwnAndHiddenCodes) {
  Put(1, Account("A1"));
  Put(2, Account("B2", "4"));
  struct Case {
    std::string code;
    int message;
  } cases[] = {{"", 42}, {"A1", 43}, {"ZZ", 43}, {"B2", 48}};
  for (const Case& c : cases) {
    ScriptedMessages boxes;
    ProcCALCMODE& m = Open(1, 3);
    m.f.code = c.code;
    EXPECT_FALSE(m.Key(K.F1));
    EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{c.message}) << c.code;
    EXPECT_EQ(m.s, 1);
  }
}

TEST_F(ProcCALCMODETest, TakeOverCopiesTheSourcesFilesOnceAtTheFirstSave) {
  DataRec r = Account("OLD");
  r.loginId = "id";
  Put(3, r);
  Put(5, Account(""));
  ASSERT_TRUE(SecretSave(folder, 3, "id", "pw"));
  for (const char* name :
       {"HIST0003.DAT", "GIVE0003.DAT", "BOOK0003.DAT", "DATA0003.DAT", "DISC0003.DAT", "CODE0003.DEF"})
    Touch(name, std::string("from ") + name);
  Touch("MEMO0003.DEF", "memo\r\n");
  ScriptedMessages boxes({AnsYes});
  ProcCALCMODE& m = Open(5);
  m.f.code = "OLD";
  m.Key(K.F1);
  EXPECT_EQ(m.s, 3);
  EXPECT_EQ(m.f.password, kSecretMask);
  ASSERT_EQ(m.Write(), BrokerStatus::Ok);
  for (const char* name : {"HIST", "GIVE", "BOOK", "DATA", "DISC"})
    EXPECT_EQ(File(std::string(name) + "0005.DAT"), File(std::string(name) + "0003.DAT")) << name;
  EXPECT_EQ(File("CODE0005.DEF"), File("CODE0003.DEF"));
  EXPECT_EQ(File("MEMO0005.DEF"), "memo\r\n");
  EXPECT_EQ(SecretRead(folder, 5, "id"), "pw");
  DataRec taken;
  DataRecRead(folder, 5, taken);
  EXPECT_EQ(taken.code, "OLD");

  // A trade entered since in account 5 survives the next save.
  Touch("GIVE0005.DAT", "entered since");
  ASSERT_EQ(m.Write(), BrokerStatus::Ok);
  EXPECT_EQ(File("GIVE0005.DAT"), "entered since");
}

// The take-over stopped by a failed or short read of each file it copies, or by a crash
// at each stage of its commit: account 5 is wholly its old self (and the save says Failed)
// or wholly account 3's, never HIST of one and GIVE of the other.
TEST_F(ProcCALCMODETest, ATakeOverFailedOrKilledAtEachFileLeavesTheOldOrTheNewAccount) {
  const char* names[] = {"HIST", "GIVE", "BOOK", "DATA", "DISC", "CODE"};
  const auto name = [](const char* prefix, int n) {
    return std::string(prefix) + "000" + std::to_string(n) + (std::string(prefix) == "CODE" ? ".DEF" : ".DAT");
  };
  // Account 3 has no discounts: the take-over leaves 5 without them too.
  const auto account = [&](int n) {
    std::vector<std::string> out;
    for (const char* p : names) out.push_back(Exists(name(p, n)) ? File(name(p, n)) : "(none)");
    return out;
  };
  const auto prepare = [&] {
    Put(5, Account("DST"));
    for (const char* p : names) {
      Touch(name(p, 5), "old " + name(p, 5));
      if (std::string(p) != "DISC") Touch(name(p, 3), std::string(200, 'n') + name(p, 3));
    }
    fs::remove(nativePath(folder + "DISC0003.DAT"));
  };
  Put(3, Account("SRC"));
  prepare();
  const std::vector<std::string> oldAccount = account(5), newAccount = account(3);
  ScriptedMessages boxes(std::vector<int>(40, AnsYes));
  const auto takeOver = [&] {
    prepare();
    ProcCALCMODE& m = Open(5);
    m.f.code = "SRC";
    m.Key(K.F1);
    return m.Write();
  };

  // A read of the take-over's own files: the list, then each of account 3's.
  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short})
    for (int n = 1; n <= 7; ++n) {
      SCOPED_TRACE(testing::Message() << (fault == ReadFault::Error ? "EIO" : "short") << " at read " << n);
      int reads = 0;
      const ReadFaultHook old = SetReadFault([&](const fs::path& p) {
        const std::string file = p.filename().string();
        if (file != "SAVE.LST" && file.find("0003.") == std::string::npos) return ReadFault::None;
        return ++reads == n ? fault : ReadFault::None;
      });
      const BrokerStatus status = takeOver();
      SetReadFault(old);
      ASSERT_TRUE(FolderRecover(folder));
      const auto now = account(5);
      if (status == BrokerStatus::Ok) {
        EXPECT_EQ(now, newAccount);
      } else {
        EXPECT_EQ(now, oldAccount);
        DataRec rec;
        DataRecRead(folder, 5, rec);
        EXPECT_EQ(RightTrim(rec.code), "DST");  // nothing of the save was done
      }
    }

  // Killed at each stage of the commit: the next reader finds one account or the other.
  for (const SaveStage stage : {SaveStage::Temporaries, SaveStage::List, SaveStage::FirstRename}) {
    SCOPED_TRACE(static_cast<int>(stage));
    SetSaveInterrupt([stage](SaveStage s) { return s == stage; });
    EXPECT_EQ(takeOver(), BrokerStatus::Failed);
    SetSaveInterrupt(nullptr);
    ASSERT_TRUE(FolderRecover(folder));
    EXPECT_EQ(account(5), stage == SaveStage::Temporaries ? oldAccount : newAccount);
  }
  EXPECT_EQ(takeOver(), BrokerStatus::Ok);
  EXPECT_EQ(account(5), newAccount);
}

TEST_F(ProcCALCMODETest, DeleteLeavesABlankRecordAndNothingOfTheAccount) {
  DataRec r = Account("A1", "2");
  r.fiscalStart = "0401";
  r.prevMargin = "    500000";
  r.loginId = "id";
  Put(1, r);
  AddrRec a = AddrRecParse(AddrRecBlank());
  a.dmTarget = "1";
  a.addr1a = "東京都"_sj;
  ASSERT_EQ(AddrRecWrite(folder, 1, a), BrokerStatus::Ok);
  ASSERT_TRUE(SecretSave(folder, 1, "id", "pw"));
  for (const char* name :
       {"MEMO0001.DEF", "DATA0001.DAT", "HIST0001.DAT", "GIVE0001.DAT", "BOOK0001.DAT", "DISC0001.DAT", "CODE0001.DEF"})
    Touch(name);
  ScriptedMessages boxes({AnsNo, AnsYes});
  ProcCALCMODE& m = Open(1);
  EXPECT_FALSE(m.Key(K.F3));
  EXPECT_TRUE(Exists("HIST0001.DAT"));
  EXPECT_TRUE(m.Key(K.F3));
  EXPECT_EQ(Numbers(boxes.shown), (std::vector<int>{7, 7}));
  EXPECT_EQ(File("DATA0000.DEF"), DataRecBlank());
  EXPECT_EQ(File("ADDR0000.DEF").substr(0, 212), AddrRecBlank());
  for (const char* name :
       {"MEMO0001.DEF", "DATA0001.DAT", "HIST0001.DAT", "GIVE0001.DAT", "BOOK0001.DAT", "DISC0001.DAT", "CODE0001.DEF"})
    EXPECT_FALSE(Exists(name)) << name;
  EXPECT_FALSE(SecretStored(folder, 1, "id"));
}

TEST_F(ProcCALCMODETest, TheTypedPasswordNeverReachesTheAccountFile) {
  DataRec r = Account("A1");
  r.loginId = "user";
  Put(1, r);
  ProcCALCMODE& m = Open(1);
  EXPECT_EQ(m.f.password, "");
  m.PasswordEdited("s3cret");
  ASSERT_EQ(m.Write(), BrokerStatus::Ok);
  EXPECT_EQ(File("DATA0000.DEF").find("s3cret"), std::string::npos);
  EXPECT_EQ(File("DATA0000.DEF").substr(167, 12), std::string(12, ' '));
  EXPECT_EQ(m.f.password, kSecretMask);
  EXPECT_EQ(Open(1).f.password, kSecretMask);
  for (const auto& [name, value] : Reg().RegAllGet()) EXPECT_EQ(value.find("s3cret"), std::string::npos);

  // Saving other fields keeps it; a changed login ID drops it; an emptied box removes it.
  ProcCALCMODE& again = Open(1);
  again.f.name = "改名"_sj;
  ASSERT_EQ(again.Write(), BrokerStatus::Ok);
  EXPECT_EQ(SecretRead(folder, 1, "user"), "s3cret");
  again.f.loginId = "other";
  ASSERT_EQ(again.Write(), BrokerStatus::Ok);
  EXPECT_EQ(again.f.password, "");
  EXPECT_FALSE(SecretStored(folder, 1, "user"));
  EXPECT_FALSE(SecretStored(folder, 1, "other"));
}

TEST_F(ProcCALCMODETest, AClearPasswordMovesIntoTheStoreAtItsFirstRead) {
  DataRec r = Account("A1");
  r.loginId = "user";
  Put(1, r);
  std::string file = File("DATA0000.DEF");
  file.replace(167, 12, "oldpass     ");
  writeFile(nativePath(folder + "DATA0000.DEF"), file);

  ProcCALCMODE& m = Open(1);
  EXPECT_EQ(m.f.password, kSecretMask);
  EXPECT_EQ(File("DATA0000.DEF").substr(167, 12), std::string(12, ' '));
  EXPECT_EQ(LoginPassword(folder, 1, "user"), "oldpass");
  EXPECT_EQ(LoginPassword(folder, 1, "someone"), "");
}

TEST_F(ProcCALCMODETest, TheSettingsOfAHiddenAccountAreRefused) {
  Put(1, Account("A1", "4"));
  ScriptedMessages boxes;
  EXPECT_FALSE(CalcModeAllowed(folder, 3, 1));
  EXPECT_TRUE(CalcModeAllowed(folder, 4, 1));
  EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{14});
}

}  // namespace
