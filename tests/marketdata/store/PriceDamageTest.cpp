// Price files that are not a whole number of records: every reader tells them as files it
// cannot read, and no writer of the store writes over or copies them.
#include "store/ListRead.h"

#include "Cp932.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"
#include "store/PriceWalk.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;
using zano::test::CodeEntry;
using zano::test::CostEntry;
using zano::test::StoreFixture;

namespace {

constexpr int kRecords = 40;
const std::string kAugust = "HOST\\DATA\\PP11\\202408.DBF";
const std::string kYear = "HOST\\DATA\\PP11\\2024_0.DBF";

// A whole file of kRecords records, each day priced, and the ways a disk or a copy
// leaves one damaged.
std::string WholeFile() {
  std::string bytes;
  for (int r = 1; r <= kRecords; ++r) {
    PriceRec rec;
    rec.Price[4] = static_cast<float>(100 + r);
    rec.Dekidaka = r;
    bytes += PriceRecBytes(rec);
  }
  return bytes;
}

struct Damage {
  const char* name;
  std::string bytes;
};
std::vector<Damage> Damages() {
  const std::string whole = WholeFile();
  return {{"cut by one byte", whole.substr(0, whole.size() - 1)},
          {"cut mid-record", whole.substr(0, whole.size() - pricerec::Length / 2)},
          {"a partial record added", whole + std::string(10, '\x7f')}};
}

class PriceDamageTest : public testing::Test {
 protected:
  void SetUp() override {
    CodeEntry pp = CodeEntry::Product("1", "PP11", "ﾃｽﾄ商品"_sj);
    pp.sessions = {"前１"_sj, "前２"_sj, "前３"_sj, "後１"_sj, "後２"_sj, "後３"_sj};
    store_.writeMaster({pp});
    // The August contract's records count from March 2024: 5 March is record 5, 20 April
    // record 51 (past the file's end).
    store_.writeMonths("PP11", {{20240600, 20240301, 20240625}, {20240800, 20240301, 20240826}});
    store_.writeCosts("PP11", {{20000000, 0, "####0", "####0", 1, "kg"}});
    CodeTableLoad(false);
    Env().CdRoot = "CD\\";
    DataDirMake("PP11");
    Zano().TradeDate = 20240329;
  }
  void TearDown() override {
    SetRecordTailIgnored(false);
    ResetZano();
  }

  static TukiArrays Months(int date) {
    std::string master;
    TukiArrays m;
    TukiList(master, 1, date, m);
    return m;
  }
  static PriceWriteStatus WriteDay(PriceWriter& w, int date, int monthIndex) {
    PriceValues v{};
    PriceFlags f{};
    v[4] = 555, f[4] = 1;
    v[7] = 9, f[7] = 8;
    return PriceWrite(w, "PP11", date, 0, Months(date), monthIndex, v, f);
  }

  StoreFixture store_;
};

// The price writer (every import, the entry window's save) refuses a day of a damaged
// file, inside it or past its end, kept open or opened afresh, and leaves every byte; so
// does the year-slot writer. With the reader made to miss the tail, the same rows write
// over it: the table would see a writer that divides the size itself.
TEST_F(PriceDamageTest, TheWritersRefuseADamagedFileAndKeepEveryByte) {
  for (bool tailIgnored : {false, true}) {
    SetRecordTailIgnored(tailIgnored);
    for (const Damage& d : Damages()) {
      for (int date : {20240305, 20240420}) {
        SCOPED_TRACE(testing::Message() << d.name << " " << date << (tailIgnored ? " tail ignored" : ""));
        store_.write(kAugust, d.bytes);
        PriceWriter w;
        const PriceWriteStatus s = WriteDay(w, date, 2);
        w.close();
        if (tailIgnored) {
          EXPECT_NE(store_.read(kAugust), d.bytes);
          continue;
        }
        EXPECT_EQ(s, PriceWriteStatus::ReadFailed);
        EXPECT_FALSE(w.isOpen());
        EXPECT_EQ(store_.read(kAugust), d.bytes);

        // The year slot over a damaged year file.
        store_.write(kYear, d.bytes);
        PriceRec month;
        month.Dekidaka = 5;
        EXPECT_EQ(YearSlotWrite(w, "PP11", date, 0, {month, month}, 2, true), PriceWriteStatus::ReadFailed);
        w.close();
        EXPECT_EQ(store_.read(kYear), d.bytes);
      }
    }
  }
  SetRecordTailIgnored(false);
  // A whole file still takes the day.
  store_.write(kAugust, WholeFile());
  PriceWriter w;
  EXPECT_EQ(WriteDay(w, 20240305, 2), PriceWriteStatus::Written);
}

// The shared reader (the entry window, the data sheets, the option board's futures) tells
// a damaged month or year-totals file as unread and shows none of its days.
TEST_F(PriceDamageTest, TheSharedReaderTellsADamagedFileAsUnread) {
  for (const std::string& file : {kAugust, kYear}) {
    for (const Damage& d : Damages()) {
      SCOPED_TRACE(testing::Message() << file << " " << d.name);
      store_.write(kAugust, WholeFile());
      store_.write(kYear, WholeFile());
      store_.write(file, d.bytes);
      int count = 0, width = 0, selected = 0;
      ListValues values(1, ListRow{});
      bool unread = false;
      ListRead(1, 20240305, count, values, width, selected, &unread);
      EXPECT_TRUE(unread);
      EXPECT_EQ(store_.read(file), d.bytes);
      if (file == kAugust) {
        ASSERT_EQ(count, 2);
        EXPECT_EQ(values[2][4], 0);   // the day's close is not shown
        EXPECT_EQ(values[2][19], 0);  // nor an earlier day's
      }
    }
  }
  // The same files whole are read.
  store_.write(kAugust, WholeFile());
  store_.write(kYear, WholeFile());
  int count = 0, width = 0, selected = 0;
  ListValues values(1, ListRow{});
  bool unread = false;
  ListRead(1, 20240305, count, values, width, selected, &unread);
  EXPECT_FALSE(unread);
  EXPECT_EQ(values[2][4], 105);
}

// The day walks (the chart's load, the month list, the signal test) find a damaged month
// file unread, and a damaged year file is neither extended nor made over.
TEST_F(PriceDamageTest, TheDayWalksTellADamagedFileAndNeverWriteIt) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    store_.write(kAugust, d.bytes);
    MonthFile month;
    EXPECT_TRUE(MonthFileRead(Env().HostDir + "PP11\\", "", "202408.DBF", month));
    EXPECT_TRUE(month.unread);
    EXPECT_EQ(month.count, 0);

    store_.write(kYear, d.bytes);
    YearFile year;
    EXPECT_TRUE(YearFileSwitch(year, Env().HostDir + "PP11\\", "", 2024, true));
    EXPECT_TRUE(year.unread);
    EXPECT_FALSE(year.file.isOpen());
    EXPECT_FALSE(YearFileMake(year));
    EXPECT_EQ(store_.read(kYear), d.bytes);
  }
}

}  // namespace
