// The record files of a broker folder (DATA0000.DEF, ADDR0000.DEF, DISC<nnnn>.DAT) that
// are not whole: the broker list says it cannot read its accounts and offers no line to
// register one in, every read of them fails as for a file that cannot be read, and no
// write, registration or delete writes over them or removes an account's files.
#include "brokers/FormCalc.h"
#include "brokers/ProcCALC.h"
#include "brokers/ProcCALCMODE.h"

#include "CalcFixture.h"
#include "RecordDamage.h"
#include "ChildFrame.h"
#include "files/TradeFiles.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <functional>
#include <map>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;

constexpr int kDate = 20250303;

using Damage = TailDamage;
const auto& kDamages = kTailDamages;

class DamagedBrokerFilesTest : public CalcFixture {
 protected:
  void SetUp() override {
    CalcFixture::SetUp();
    Put(1, Account("OLDA"));
    AddrRec a = AddrRecParse(AddrRecBlank());
    a.addr1a = "Tokyo";
    ASSERT_EQ(AddrRecWrite(folder, 1, a), BrokerStatus::Ok);
    ASSERT_EQ(DiscWrite(folder, 1, {{20200101, 5.0f}, {20230101, 10.0f}}), BrokerStatus::Ok);
    for (const char* name : {"HIST0001.DAT", "GIVE0001.DAT", "BOOK0001.DAT", "DATA0001.DAT", "MEMO0001.DEF"})
      writeFile(Path(name), std::string("kept ") + name);
  }
  fs::path Path(const std::string& name) const { return nativePath(folder + name); }

  // Every file of the folder with its bytes (but the save lock, which holds none).
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(nativePath(folder)))
      if (e.is_regular_file() && e.path().filename() != "SAVE.LCK") out[e.path().filename().string()] = readFile(e.path());
    return out;
  }
};

// Each record file damaged every way: its reads fail, and every routine that would write
// it, or remove the account it holds, refuses with every file of the folder as it was.
TEST_F(DamagedBrokerFilesTest, EveryWriteAndDeleteRefusesAFileThatIsNotWhole) {
  struct Kind {
    const char* name;
    int length;
    std::function<bool(const std::string&)> readFails;
    std::vector<std::pair<const char*, std::function<BrokerStatus(const std::string&)>>> writes;
  };
  const auto dataWrite = [](const std::string& f) { return DataRecWrite(f, 1, Account("NEWB")); };
  const auto dataWrite2 = [](const std::string& f) { return DataRecWrite(f, 2, Account("NEWB")); };
  const auto addrWrite = [](const std::string& f) { return AddrRecWrite(f, 2, AddrRecParse(AddrRecBlank())); };
  const auto remove = [](const std::string& f) { return DataRecDelete(f, 1); };
  const auto discWrite = [](const std::string& f) { return DiscWrite(f, 1, {{20240101, 3.0f}}); };
  const Kind kinds[] = {
      {"DATA0000.DEF", 208,
       [](const std::string& f) {
         DataRec r;
         return DataRecRead(f, 1, r) == BrokerStatus::Failed && DataRecCount(f) < 0;
       },
       {{"DataRecWrite 1", dataWrite}, {"DataRecWrite 2", dataWrite2}, {"DataRecDelete", remove},
        {"LoginPasswordsMove", [](const std::string& f) { return LoginPasswordsMove(f); }}}},
      {"ADDR0000.DEF", 212,
       [](const std::string& f) {
         AddrRec r;
         return AddrRecRead(f, 1, r) == BrokerStatus::Failed && AddrRecCount(f) < 0;
       },
       {{"AddrRecWrite", addrWrite}, {"DataRecDelete", remove}}},
      {"DISC0001.DAT", 64,
       [](const std::string& f) {
         BrokerStatus read = BrokerStatus::Ok, tenths = BrokerStatus::Ok;
         const bool none = DiscRead(f, 1, &read).empty();
         DiscTenthsAt(f, 1, 20250101, &tenths);
         return none && read == BrokerStatus::Failed && tenths == BrokerStatus::Failed;
       },
       {{"DiscWrite", discWrite}}},
  };
  for (const Kind& k : kinds) {
    const std::string whole = readFile(Path(k.name));
    std::vector<Damage> damages(std::begin(kDamages), std::end(kDamages));
    // A discount step whose start date is no date would be in force since day 0.
    if (k.length == 64) damages.push_back({"a step dated with letters", [](std::string b, int) {
                                             b.replace(64, 8, "2023O1O1");
                                             return b;
                                           }});
    for (const Damage& d : damages) {
      SCOPED_TRACE(std::string(k.name) + ", " + d.what);
      writeFile(Path(k.name), d.apply(whole, k.length));
      const auto before = Files();
      EXPECT_TRUE(k.readFails(folder));
      for (const auto& [what, write] : k.writes) {
        EXPECT_EQ(write(folder), BrokerStatus::Failed) << what;
        EXPECT_EQ(Files(), before) << what;
      }
      writeFile(Path(k.name), whole);
    }
  }
}

// The settings window of the account the list showed in record 1, or of the blank line
// after it, over a DATA0000.DEF cut short: it says it cannot read the account, and its OK
// neither writes the record nor removes the files of the account the file still holds.
TEST_F(DamagedBrokerFilesTest, RegisteringOverACutListRemovesNothing) {
  const std::string whole = readFile(Path("DATA0000.DEF"));
  for (const Damage& d : kDamages)
    for (const int n : {1, 2}) {
      SCOPED_TRACE(std::string(d.what) + ", record " + std::to_string(n));
      writeFile(Path("DATA0000.DEF"), d.apply(whole, 208));
      const auto before = Files();
      ScriptedMessages boxes({AnsOk});
      ProcCALCMODE m(folder, 5, n, kDate);
      m.Load();
      EXPECT_FALSE(m.readable);
      ASSERT_EQ(boxes.shown.size(), 1u);
      m.f.code = "NEWB";
      m.f.name = "Second";
      EXPECT_EQ(m.Write(), BrokerStatus::Failed);
      EXPECT_EQ(Files(), before);
      writeFile(Path("DATA0000.DEF"), whole);
    }
}

// As the user met it: 表示 → 商品取引 → 先物取引 over a DATA0000.DEF without its final LF,
// or 7 bytes short, showed one blank line and said nothing; F5 there registered a new
// broker over record 1 and removed the account's files. The list, opened from the frame,
// now says it cannot read its accounts, lists none and offers no line to register in, and
// F5 opens nothing; every file stays as it was.
TEST_F(DamagedBrokerFilesTest, TheBrokerListOfACutFileSaysSoAndOffersNoLine) {
  TradingInstall();
  const std::string whole = readFile(Path("DATA0000.DEF"));
  const std::string says = "取引先を読み込めませんでした"_sj;
  for (const Damage& d : {kDamages[0], kDamages[1]}) {
    SCOPED_TRACE(d.what);
    writeFile(Path("DATA0000.DEF"), d.apply(whole, 208));
    const auto before = Files();
    ChildFrame frame;
    {
      ScriptedMessages boxes({AnsOk, AnsOk, AnsOk});
      Openers().Trading.CalcShow(0, 5, kDate);
      ChildFrame::Settle();
      auto* form = dynamic_cast<FormCalc*>(frame.ActiveForm());
      ASSERT_NE(form, nullptr);
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_TRUE(boxes.shown[0].text.contains(cp932ToQString(says)));
      auto* list = form->findChild<QListWidget*>(QStringLiteral("Calc1"));
      EXPECT_EQ(list->count(), 0);
      EXPECT_NE(form->MsgLineCells().RowText(1).find(says), std::string::npos);
      QTest::keyClick(list, Qt::Key_F5);
      ChildFrame::Settle();
      EXPECT_EQ(frame.ActiveForm(), form) << "no settings window";
      form->close();
      ChildFrame::Settle();
    }
    EXPECT_EQ(Files(), before);
  }
  // The file whole again: the account and the line to register in are back.
  writeFile(Path("DATA0000.DEF"), whole);
  ChildFrame frame;
  Openers().Trading.CalcShow(0, 5, kDate);
  ChildFrame::Settle();
  auto* form = dynamic_cast<FormCalc*>(frame.ActiveForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->findChild<QListWidget*>(QStringLiteral("Calc1"))->count(), 2);
  form->close();
  ChildFrame::Settle();
}

}  // namespace
