// A commodity master, contract-month or cost file that is cut short, added to or holds a
// record that is none: told, never read as less than it is, and never written over by the
// editor, the month and cost writers or the conversion that adds master rows.
#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/TukiList.h"
#include "convert/ConvLog.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "master/FormSeek.h"
#include "master/ProcRATE.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

using namespace zano;
using namespace zano::test;

namespace {

enum class Cut { CutByOne, CutMidRecord, PartialAdded, Garbage };

// The bytes of a file damaged as `damage` says; `garbage` is a record that does not parse,
// put in place of record 1.
std::string Damaged(std::string bytes, int length, Cut damage, const std::string& garbage) {
  switch (damage) {
    case Cut::CutByOne: bytes.pop_back(); break;
    case Cut::CutMidRecord: bytes.resize(bytes.size() - static_cast<std::size_t>(length / 2)); break;
    case Cut::PartialAdded: bytes += bytes.substr(0, static_cast<std::size_t>(length / 2)); break;
    case Cut::Garbage: bytes.replace(0, garbage.size(), garbage); break;
  }
  return bytes;
}

const Cut kDamages[] = {Cut::CutByOne, Cut::CutMidRecord, Cut::PartialAdded, Cut::Garbage};

const char* Name(Cut d) {
  switch (d) {
    case Cut::CutByOne: return "cut by one byte";
    case Cut::CutMidRecord: return "cut mid-record";
    case Cut::PartialAdded: return "partial record added";
    case Cut::Garbage: return "record that does not parse";
  }
  return "";
}

struct Kind {
  const char* what;
  std::string (*file)();
  int length;
  std::string garbage;
};

std::string DateFile() { return DateFileName("PP11"); }
std::string CostFile() { return CostFileName("PP11"); }
std::string MasterFile() { return Env().MenuDir + "CODE0000.DEF"; }

// A month key of no month (day 13 in the place of 00), a cost key that is negative, a
// master record that does not end in CR LF.
const Kind kKinds[] = {
    {"DATE.DBF", DateFile, daterec::Length, std::string(4, '\0') + std::string("\x0d\x1a\x35\x01", 4) + std::string(8, '\0')},
    {"COST.DBF", CostFile, costrec::Length, std::string(costrec::Length, '\xFF')},
    {"CODE0000.DEF", MasterFile, kCodeRecLen, std::string(kCodeRecLen, 'x')},
};

class MasterDamage : public testing::Test {
 protected:
  void SetUp() override {
    store.writeSampleStore();
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      store.write(f, readFile(std::filesystem::path(ZANO_DATA_DIR) / f));
    Zano().TradeDate = sample::kDate;
  }
  void TearDown() override {
    ResetTuki();
    ResetZano();
  }
  // Damages the kind's file of the sample store and loads the table as the login does.
  std::string Spoil(const Kind& k, Cut d) {
    const std::string bytes = Damaged(store.read(k.file()), k.length, d, k.garbage);
    store.write(k.file(), bytes);
    TukiCacheInvalidate();
    CodeTableLoad(false);
    return bytes;
  }
  static int Mentioning(const std::vector<MessageRequest>& shown, const std::string& name) {
    int n = 0;
    for (const MessageRequest& m : shown) n += m.text.contains(cp932ToQString(name)) ? 1 : 0;
    return n;
  }
  StoreFixture store;
};

TEST_F(MasterDamage, TheEditorTellsAndItsSaveAndDeleteKeepEveryByte) {
  for (const Kind& k : kKinds)
    for (const Cut d : kDamages) {
      SCOPED_TRACE(std::string(k.what) + ", " + Name(d));
      ScriptedMessages boxes;
      const std::string bytes = Spoil(k, d);
      Picture fun{560, 14}, msg{560, 14};
      CellScreen funCells{fun}, msgCells{msg};
      auto m = std::make_unique<ProcRATE>(funCells, msgCells);
      m->Load("", sample::kGold, sample::kDate);
      m->RateGot();
      EXPECT_GE(Mentioning(boxes.shown, k.file()), 1) << "the damage is told";
      m->form.name = "damaged";
      m->Edited();
      const std::size_t before = boxes.shown.size();
      EXPECT_FALSE(m->Save());
      EXPECT_GT(boxes.shown.size(), before) << "the refusal is told";
      EXPECT_TRUE(m->saveEnabled) << "the edit stays to be saved later";
      EXPECT_TRUE(store.read(k.file()) == bytes) << "the save wrote over the file";
      if (k.file() == MasterFile()) {
        m->RateKey(KeyCodes.F3);  // delete the product, answered yes
        EXPECT_TRUE(store.read(k.file()) == bytes) << "the deletion wrote over the master";
        EXPECT_EQ(CodeRecWrite(sample::kGold, CodeRecFrom({})), IoStatus::Failed);
        EXPECT_EQ(ConvEdit("ZZ99", ConvSection(6)), -1) << "the conversion's addition is refused";
        EXPECT_TRUE(store.read(k.file()) == bytes) << "a writer wrote over the master";
      }
      m.reset();
      store.writeSampleStore();
      ResetZano();
      Zano().TradeDate = sample::kDate;
    }
}

TEST_F(MasterDamage, TheMasterIsToldOnceWhenTheTableIsLoaded) {
  for (const Cut d : kDamages) {
    SCOPED_TRACE(Name(d));
    ScriptedMessages boxes;
    Spoil(kKinds[2], d);
    CodeTableLoad(false);
    EXPECT_EQ(Mentioning(boxes.shown, MasterFile()), 1);
    EXPECT_FALSE(CodeFileWritable());
    EXPECT_EQ(Codes().CodeState, RecordsState::Damaged);
    store.writeSampleStore();
    ResetZano();
  }
  ScriptedMessages boxes;
  CodeTableLoad(false);
  EXPECT_TRUE(boxes.shown.empty()) << "a whole master is not told";
  EXPECT_TRUE(CodeFileWritable());
}

TEST_F(MasterDamage, MonthAndCostFilesAreNotReadAsLessNorWritten) {
  for (const Kind& k : {kKinds[0], kKinds[1]})
    for (const Cut d : kDamages) {
      SCOPED_TRACE(std::string(k.what) + ", " + Name(d));
      ScriptedMessages boxes;
      const std::string bytes = Spoil(k, d);
      std::vector<DateRec> months;
      std::vector<CostRec> rows;
      const bool dates = k.file() == DateFile();
      EXPECT_EQ(dates ? DateLoad("PP11", months) : CostLoad("PP11", rows), StoreStatus::Failed);
      EXPECT_TRUE(months.empty() && rows.empty()) << "no part of the file is handed out as all of it";
      EXPECT_EQ(dates ? DateSave("PP11", {DateRec{}}) : CostSave("PP11", {CostRec{}}), StoreStatus::Failed);
      EXPECT_EQ(dates ? DateWrite("PP11", 1, DateRec{}) : CostWrite("PP11", 1, CostRec{}), StoreStatus::Failed);
      EXPECT_TRUE(store.read(k.file()) == bytes) << "a writer wrote over the file";
      // The month list of the date says it is not the product's whole list.
      TukiArrays out;
      std::string rec;
      TukiList(rec, sample::kGold, sample::kDate, out);
      EXPECT_TRUE(out.Unread);
      store.writeSampleStore();
      ResetTuki();
    }
  TukiArrays out;
  std::string rec;
  EXPECT_GT(TukiList(rec, sample::kGold, sample::kDate, out), 0);
  EXPECT_FALSE(out.Unread) << "whole files are read as they are";
}

TEST_F(MasterDamage, ABrokersCommodityListListsNothingAndIsTold) {
  const std::string list = Env().DataDir + "$$13\\CODE0000.DEF";
  store.write(list, "PP11\r\nGR02\r\n");
  CodeTableLoad(false);
  EXPECT_EQ(SeekSearch(Env().DataDir + "$$13\\", 0, "", "").size(), 2u);
  for (const Cut d : kDamages) {
    SCOPED_TRACE(Name(d));
    ScriptedMessages boxes;
    store.write(list, Damaged("PP11\r\nGR02\r\n", 6, d, "PP11xx"));
    EXPECT_TRUE(SeekSearch(Env().DataDir + "$$13\\", 0, "", "").empty());
    EXPECT_TRUE(SeekSearch(Env().DataDir + "$$13\\", 0, "", "").empty());
    EXPECT_EQ(Mentioning(boxes.shown, list), 1) << "told once";
    Zano().DamagedFiles.clear();
  }
}

// The rows above fail when the reader takes a partial tail as the end of the file.
TEST_F(MasterDamage, APartialTailMissedWouldBeTakenAsTheWholeFile) {
  SetRecordTailIgnored(true);
  Spoil(kKinds[2], Cut::CutMidRecord);
  EXPECT_TRUE(CodeFileWritable());
  std::vector<DateRec> months;
  Spoil(kKinds[0], Cut::PartialAdded);
  EXPECT_EQ(DateLoad("PP11", months), StoreStatus::Ok);
  SetRecordTailIgnored(false);
}

}  // namespace
