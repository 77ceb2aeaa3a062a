#include "brokers/ProcCALCMODE.h"

#include "CalcFixture.h"
#include "ReadFile.h"
#include "book/BookFile.h"
#include "files/AccountCommit.h"
#include "files/TradeFiles.h"
#include "screen/KeyCodes.h"
#include "text/ByteStrings.h"
#include "settings/Registry.h"
#include "settings/SecretStore.h"

#include <filesystem>
#include <functional>
#include <ostream>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace fs = std::filesystem;

namespace {

// A whole file of an account holding `text`: one record for the record files (a file of
// no whole records is damage, which no take-over copies), the text as a line otherwise.
// Each record is one its writer makes, told apart from another file's by the text's last
// 40 bytes as its memo and a number the text gives.
std::string AccountFileText(const std::string& name, const std::string& text) {
  const std::string memo = text.size() > 40 ? text.substr(text.size() - 40) : text;
  const auto number = static_cast<std::int64_t>(std::hash<std::string>{}(text) % 9999) + 1;
  if (name.starts_with("HIST") || name.starts_with("GIVE")) {
    Trade t;
    t.code = "PP11";
    t.kind = kSoldOpen;
    t.month = 20070600;
    t.units = number;
    t.open = 20060901;
    t.openPrice = 1000;
    t.memo = memo;
    t.display = "   ####0";
    std::string hist, give;
    EXPECT_EQ(TradeBytes(t, hist, give), TradeFieldStatus::Ok);
    return name.starts_with("HIST") ? hist : give;
  }
  if (name.starts_with("BOOK")) return *BookRecBytes({20060401, 3, 0, BookDeposit, number, memo});
  if (name.starts_with("DATA")) {
    AccountSums s;
    s.cash = {0, number, 0, number};
    return SumsText(s);
  }
  if (name.starts_with("DISC")) return "99999999,  0.0" + std::string(46, ' ') + ", \r\n";  // one free step
  return text + "\r\n";
}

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
    Touch(name, AccountFileText(name, std::string("from ") + name));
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

// Account n as the folder holds it: its two records and every file of its own.
struct AccountState {
  std::string data, addr;
  std::vector<std::string> files;
  bool operator==(const AccountState&) const = default;
};
void PrintTo(const AccountState& a, std::ostream* os) {
  *os << "{code \"" << RightTrim(DataRecParse(a.data).code) << "\", files";
  for (const std::string& f : a.files) *os << " \"" << f.substr(0, 16) << "\"";
  *os << "}";
}

class OneAccountCommit : public ProcCALCMODETest {
 protected:
  AccountState State(int n) const {
    AccountState a;
    const std::string data = File("DATA0000.DEF"), addr = File("ADDR0000.DEF");
    a.data = data.size() >= static_cast<std::size_t>(n) * 208 ? data.substr((n - 1) * 208, 208) : "(none)";
    a.addr = addr.size() >= static_cast<std::size_t>(n) * 212 ? addr.substr((n - 1) * 212, 212) : "(none)";
    for (const std::string& name : AccountFileNames(n)) a.files.push_back(Exists(name) ? File(name) : "(none)");
    return a;
  }
  // Records 1 .. 5 and their files, written as they stand on the disk, without a save.
  void Prepare(const std::vector<std::pair<int, std::string>>& accounts) {
    std::string data, addr;
    for (int n = 1; n <= 5; ++n) {
      DataRec r = DataRecParse(DataRecBlank());
      AddrRec a = AddrRecParse(AddrRecBlank());
      for (const auto& [k, code] : accounts)
        if (k == n) {
          r = Account(code);
          r.prevMargin = std::to_string(n * 1000);
          a.addr1a = code + " street";
        }
      data += DataRecBytes(r);
      addr += AddrRecBytes(a);
      for (const std::string& name : AccountFileNames(n)) fs::remove(nativePath(folder + name));
      for (const auto& [k, code] : accounts)
        if (k == n)
          for (const std::string& name : AccountFileNames(n))
            Touch(name, AccountFileText(name, std::string(20 + n, 'x') + code + name));
    }
    Touch("DATA0000.DEF", data);
    Touch("ADDR0000.DEF", addr);
  }
};

// Every read of a take-over fails once in turn, then it is killed at each stage of its
// commit: after the next reader account 5 is wholly its old self or wholly account 3's,
// its records with its files, and the save's status says which.
TEST_F(OneAccountCommit, ATakeOverIsOneCommitWithTheAccountRecord) {
  Prepare({{3, "SRC"}, {5, "DST"}});
  const AccountState oldAccount = State(5);
  ScriptedMessages boxes(std::vector<int>(400, AnsYes));
  // The take-over of account 3 into 5: whether F1 took it over, and the save's status.
  const auto takeOver = [&](const std::function<void()>& beforeSave = {}) {
    Prepare({{3, "SRC"}, {5, "DST"}});
    ProcCALCMODE& m = Open(5);
    m.f.code = "SRC";
    m.Key(K.F1);
    // A take-over that F1 refused is not saved: the box holds the code the user typed.
    if (m.s != 3) return std::pair{false, BrokerStatus::Failed};
    if (beforeSave) beforeSave();
    return std::pair{true, m.Write()};
  };
  ASSERT_EQ(takeOver(), std::pair(true, BrokerStatus::Ok));
  const AccountState newAccount = State(5);
  EXPECT_EQ(RightTrim(DataRecParse(newAccount.data).code), "SRC");
  EXPECT_EQ(RightTrim(DataRecParse(newAccount.data).prevMargin), "5000");  // the target's own
  EXPECT_EQ(AddrRecParse(newAccount.addr).addr1a, "SRC street");
  EXPECT_EQ(newAccount.files, State(3).files);

  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short})
    for (int n = 1;; ++n) {
      SCOPED_TRACE(testing::Message() << (fault == ReadFault::Error ? "EIO" : "short") << " at read " << n);
      int reads = 0;
      const ReadFaultHook old = SetReadFault([&](const fs::path&) { return ++reads == n ? fault : ReadFault::None; });
      const auto [tookOver, status] = takeOver();
      SetReadFault(old);
      DataRec next;
      ASSERT_NE(DataRecRead(folder, 5, next), BrokerStatus::Failed);  // the next reader
      EXPECT_EQ(State(5), tookOver && status == BrokerStatus::Ok ? newAccount : oldAccount);
      if (reads < n) break;
    }

  for (const SaveStage stage : {SaveStage::Temporaries, SaveStage::List, SaveStage::FirstRename}) {
    SCOPED_TRACE(static_cast<int>(stage));
    EXPECT_EQ(takeOver([stage] { SetSaveInterrupt([stage](SaveStage s) { return s == stage; }); }).second,
              BrokerStatus::Failed);
    SetSaveInterrupt(nullptr);
    DataRec next;
    ASSERT_NE(DataRecRead(folder, 5, next), BrokerStatus::Failed);
    EXPECT_EQ(RightTrim(next.code), stage == SaveStage::Temporaries ? "DST" : "SRC");
    EXPECT_EQ(State(5), stage == SaveStage::Temporaries ? oldAccount : newAccount);
  }
}

// A delete under a read fault at every read and killed at each stage: the account is all
// there or all gone; a delete that fails is told and the window stays open on it.
TEST_F(OneAccountCommit, ADeleteIsOneCommitAndAFailedOneIsTold) {
  const auto deleteAccount = [&](const std::function<void()>& beforeDelete = {}) {
    Prepare({{1, "KEEP"}, {2, "GONE"}});
    EXPECT_TRUE(SecretSave(folder, 2, "", "pw"));
    ScriptedMessages boxes({AnsYes});
    ProcCALCMODE& m = Open(2);
    if (beforeDelete) beforeDelete();
    const bool closed = m.Key(K.F3);
    // Yes to message 7, then a message of the failure when the window stays.
    EXPECT_EQ(boxes.shown.size(), closed ? 1u : 2u);
    return closed;
  };
  Prepare({{1, "KEEP"}, {2, "GONE"}});
  const AccountState before = State(2), other = State(1);
  ASSERT_TRUE(deleteAccount());
  const AccountState gone = State(2);
  EXPECT_EQ(gone.data, DataRecBlank());
  EXPECT_EQ(gone.addr, AddrRecBlank());
  EXPECT_EQ(gone.files, std::vector<std::string>(7, "(none)"));
  EXPECT_EQ(State(1), other);
  EXPECT_FALSE(SecretStored(folder, 2, ""));

  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short})
    for (int n = 1;; ++n) {
      SCOPED_TRACE(testing::Message() << (fault == ReadFault::Error ? "EIO" : "short") << " at read " << n);
      int reads = 0;
      bool closed = false;
      closed = deleteAccount([&] {
        SetReadFault([&, n](const fs::path&) { return ++reads == n ? fault : ReadFault::None; });
      });
      SetReadFault(nullptr);
      DataRec next;
      ASSERT_NE(DataRecRead(folder, 2, next), BrokerStatus::Failed);
      EXPECT_EQ(State(2), closed ? gone : before);
      EXPECT_EQ(SecretStored(folder, 2, ""), !closed);
      EXPECT_EQ(State(1), other);
      if (reads < n) break;
    }

  for (const SaveStage stage : {SaveStage::Temporaries, SaveStage::List, SaveStage::FirstRename}) {
    SCOPED_TRACE(static_cast<int>(stage));
    EXPECT_FALSE(deleteAccount([stage] { SetSaveInterrupt([stage](SaveStage s) { return s == stage; }); }));
    SetSaveInterrupt(nullptr);
    DataRec next;
    ASSERT_NE(DataRecRead(folder, 2, next), BrokerStatus::Failed);
    EXPECT_EQ(State(2), stage == SaveStage::Temporaries ? before : gone);
  }
}

// What an older delete left behind (the record blank, every file kept): a new account saved
// into the record starts empty, and keeps what was set up for it since the window opened.
TEST_F(OneAccountCommit, ANewAccountInAFreedRecordStartsEmpty) {
  Prepare({{1, "KEEP"}, {2, "GONE"}});
  std::string data = File("DATA0000.DEF");
  std::string blank = DataRecBlank();
  blank.replace(149, 4, "0401");  // an older delete kept the period
  data.replace(208, 208, blank);
  Touch("DATA0000.DEF", data);
  ASSERT_TRUE(SecretSave(folder, 2, "", "theirs"));
  ScriptedMessages boxes;
  ProcCALCMODE& m = Open(2);
  EXPECT_EQ(m.f.memo, "");
  EXPECT_EQ(m.f.password, "");
  ASSERT_EQ(DiscWrite(folder, 2, {{20250101, 5}}), BrokerStatus::Ok);  // F5 before the first save
  m.f.code = "NEW";
  m.f.name = "新規"_sj;
  ASSERT_EQ(m.Write(), BrokerStatus::Ok);
  for (const char* name : {"MEMO0002.DEF", "DATA0002.DAT", "HIST0002.DAT", "GIVE0002.DAT", "BOOK0002.DAT",
                           "CODE0002.DEF"})
    EXPECT_FALSE(Exists(name)) << name;
  EXPECT_EQ(DiscTenthsAt(folder, 2, 20250301), 50);
  EXPECT_FALSE(SecretStored(folder, 2, ""));
  EXPECT_TRUE(boxes.shown.empty());

  // An account with files of its own keeps them at every save.
  ProcCALCMODE& again = Open(1);
  again.f.name = "改名"_sj;
  ASSERT_EQ(again.Write(), BrokerStatus::Ok);
  EXPECT_TRUE(Exists("HIST0001.DAT"));
  EXPECT_TRUE(Exists("MEMO0001.DEF"));
}

// A window whose account did not read shows blank boxes: it never saves them over the
// account, and says so.
TEST_F(OneAccountCommit, AnAccountThatDidNotReadIsNeverSavedBlank) {
  Prepare({{1, "KEEP"}});
  const AccountState before = State(1);
  for (const char* file : {"DATA0000.DEF", "ADDR0000.DEF", "MEMO0001.DEF"}) {
    SCOPED_TRACE(file);
    ScriptedMessages boxes;
    const ReadFaultHook old = SetReadFault([file](const fs::path& p) {
      return p.filename() == file ? ReadFault::Error : ReadFault::None;
    });
    ProcCALCMODE& m = Open(1);
    SetReadFault(old);
    EXPECT_FALSE(m.readable);
    EXPECT_EQ(boxes.shown.size(), 1u);
    m.f.staff = "誰か"_sj;
    EXPECT_EQ(m.Write(), BrokerStatus::Failed);
    EXPECT_EQ(State(1), before);
  }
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
