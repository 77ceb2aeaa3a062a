// The closed-position window's edit panel: commits in place, anew, split and undone,
// the bookings into the account's profit-and-loss sum, and the save of the result.
#include "closed/HistEdit.h"

#include "NativePath.h"
#include "ReadFile.h"
#include "StoreFixture.h"
#include "master/DateCost.h"
#include "brokers/BrokerFiles.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;

namespace {

// Each test starts from account 1 with two closed trades loaded and a profit-and-loss figure of
// 5000. Tests fill a panel with HistPanelOpen, alter it, hand it to HistPanelCommit with a button
// number, then read the entries and Pl. Button 0 makes the row anew, 10 changes it in place or
// splits it, and 3 undoes the closing.
class HistEditTest : public testing::Test {
 protected:
  void SetUp() override {
    fx.writeMaster({CodeEntry::Product("1", "PP11")}, 400);
    ASSERT_GT(CodeTableLoad(false), 0);
    fx.writeMonths("PP11", {{20070600, 20060101, 20070625}});
    fx.write(folder + "DATA0000.DEF");
    DataRec rec = DataRecParse(DataRecBlank());
    // With an April start, the base date 2007-03-15 gives a period from 2006-04-01, so both
    // closings fall inside it and are loaded.
    rec.fiscalStart = "0401";
    ASSERT_EQ(DataRecWrite(folder, 1, rec), BrokerStatus::Ok);
    // Two closed trades of 10 units (the second is 1,000 yen up) and an open one.
    std::string hist, give;
    // Writing order fixes the record numbers: the trade closed on 20061010 is record 1, which the
    // in-place test checks after its commit.
    for (const Trade& t : {Closed(20061010, 1000, 500), Closed(20061110, 1020, 2000), Open()}) {
      std::string h, g;
      ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      hist += h;
      give += g;
    }
    fx.write(AccountFile(folder, "HIST", 1, ".DAT"), hist);
    fx.write(AccountFile(folder, "GIVE", 1, ".DAT"), give);
    // The 5000 on the fifth line is read back as pl[3]. The 100 and 200 of the second line go into
    // pl[0], which comes to 100 + 200 + pl[3] after a commit.
    fx.write(AccountFile(folder, "DATA", 1, ".DAT"), "0,0\r\n100,200\r\n0,0\r\n0\r\n5000\r\n0\r\n");
    // The period has to be set before Load, which chooses trades by closing date, and the list is
    // built from what Load took.
    table.OpenPeriod();
    table.Load();
    table.BuildList();
  }

  // The net is passed in and not worked out from the prices: the first trade opens and closes at
  // 1000 and still has a net of 500.
  static Trade Closed(std::int32_t close, double price, std::int64_t net) {
    Trade t;
    t.kind = kSoldClosed;
    t.code = "PP11";
    t.month = 20070600;
    t.units = 10;
    t.open = 20060901;
    t.openPrice = 1000;
    t.close = close;
    t.closePrice = price;
    t.net = net;
    t.memo = "M";
    t.display = "   ####0";
    return t;
  }
  // A closing date of 0 marks the trade as still open. It is stored with the others but gets no
  // table entry, so the tests count two entries after the load.
  static Trade Open() {
    Trade t = Closed(0, 0, 0);
    t.kind = kSoldOpen;
    t.open = 20061201;
    return t;
  }
  // The table index of the entry closed on `close`.
  int Row(std::int32_t close) const {
    // Entries need not stand in stored order, so tests look rows up by date. The first match wins,
    // and a retired row may still carry its date. Callers cast the result to an unsigned index, so
    // -1 must not reach them.
    for (std::size_t i = 0; i < table.Entries().size(); ++i)
      if (table.Entries()[i].trade().close == close) return static_cast<int>(i);
    return -1;
  }
  std::int64_t Pl(std::size_t slot) const { return table.Accounts()[0].sums.pl[slot]; }

  StoreFixture fx;
  // Members are initialised in declaration order, so the folder must stand before the table that
  // is built from it. The table also exists before SetUp has written the files, hence the loading
  // calls at the end of SetUp.
  const std::string folder = Env().DataDir + "$$13\\";
  HistTable table{folder, {1}, 0, 20070315};
};

TEST_F(HistEditTest, ThePanelOpensOnTheStoredValues) {
  const HistPanel p = HistPanelOpen(table, Row(20061010));
  EXPECT_EQ(p.date, 20061010);
  EXPECT_EQ(p.units, 10);
  EXPECT_EQ(p.price, 1000);
  EXPECT_EQ(p.net, 500);
  EXPECT_EQ(p.memo, "M");
}

TEST_F(HistEditTest, TwoDigitYears) {
  HistPanel p;
  // A six-digit date is read as yymmdd. Years up to 49 fall in the 2000s and years from 50 in the
  // 1900s, so 49 and 50 are the two sides of the border.
  HistPanelSetDate(p, 490105);
  EXPECT_EQ(p.date, 20490105);
  HistPanelSetDate(p, 500105);
  EXPECT_EQ(p.date, 19500105);
}

TEST_F(HistEditTest, F10ChangesTheRowInPlace) {
  HistPanel p = HistPanelOpen(table, Row(20061010));
  p.net = 700;
  ASSERT_EQ(HistPanelCommit(table, p, 10), HistCommitStatus::Done);
  ASSERT_EQ(table.Entries().size(), 2u);
  const HistEntry& e = table.Entries()[static_cast<std::size_t>(Row(20061010))];
  EXPECT_EQ(e.trade().net, 700);
  // The entry keeps its record number, so it still stands for the same stored row.
  EXPECT_EQ(e.pos.record, 1);
  // The old net is taken out before the new one is booked: 5000 - 500 + 700 = 5200.
  EXPECT_EQ(Pl(3), 5000 - 500 + 700);
  EXPECT_EQ(Pl(0), 100 + 200 + 5200);
}

TEST_F(HistEditTest, ChangeWithTheSameValuesRetiresTheStoredRow) {
  const int row = Row(20061010);
  HistPanel p = HistPanelOpen(table, row);
  // Button 0 retires the stored row even when nothing in the panel was changed, and appends a
  // fresh entry with the panel's values.
  ASSERT_EQ(HistPanelCommit(table, p, 0), HistCommitStatus::Done);
  ASSERT_EQ(table.Entries().size(), 3u);
  // The retired row stays at its index with a removal kind, so the indexes of the other entries do
  // not shift.
  EXPECT_EQ(table.Entries()[static_cast<std::size_t>(row)].trade().kind, kRemoveSold);
  const HistEntry& made = table.Entries().back();
  // Record 0 means the entry has no stored row yet.
  EXPECT_EQ(made.pos.record, 0);
  EXPECT_EQ(made.trade().kind, kSoldClosed);
  EXPECT_EQ(made.trade().net, 500);
  EXPECT_EQ(Pl(3), 5000);

  // A second change of the unsaved entry replaces it instead of retiring it.
  HistPanel again = HistPanelOpen(table, 2);
  ASSERT_EQ(HistPanelCommit(table, again, 0), HistCommitStatus::Done);
  // Had the unsaved entry been retired like a stored one, the count would be 4.
  EXPECT_EQ(table.Entries().size(), 3u);
}

TEST_F(HistEditTest, ASplitOfTenUnitsWithFour) {
  HistPanel p = HistPanelOpen(table, Row(20061110));
  // Fewer units than the row holds turns the change into a split: 4 units take the panel's values
  // and the other 6 keep the stored date and price.
  p.units = 4;
  p.date = 20061115;
  p.price = 1030;
  p.net = -300;
  ASSERT_EQ(HistPanelCommit(table, p, 10), HistCommitStatus::Done);
  // Both pieces are appended behind the two loaded rows, the changed part first and the rest after
  // it.
  ASSERT_EQ(table.Entries().size(), 4u);
  const Trade& part = table.Entries()[2].trade();
  const Trade& rest = table.Entries()[3].trade();
  EXPECT_EQ(part.units, 4);
  EXPECT_EQ(part.close, 20061115);
  EXPECT_EQ(part.closePrice, 1030);
  EXPECT_EQ(part.net, -300);
  EXPECT_EQ(rest.units, 6);
  EXPECT_EQ(rest.close, 20061110);
  EXPECT_EQ(rest.closePrice, 1020);
  // The rest receives what the part leaves of the stored net: 2000 - (-300) = 2300. The two pieces
  // together book the same 2000 as before.
  EXPECT_EQ(rest.net, 2300);
  // Out 2000, in -300 and 2300.
  EXPECT_EQ(Pl(3), 5000);
}

TEST_F(HistEditTest, UndoingAClosingReopensTheTrade) {
  HistPanel p = HistPanelOpen(table, Row(20061110));
  ASSERT_EQ(HistPanelCommit(table, p, 3), HistCommitStatus::Done);
  const Trade& open = table.Entries().back().trade();
  EXPECT_EQ(open.kind, kSoldOpen);
  EXPECT_EQ(open.close, 0);
  // The price of the table's first entry of the same product and month: the retired row.
  EXPECT_EQ(open.closePrice, 1020);
  // Only the stored net of 2000 is taken out; an open trade books nothing in its place.
  EXPECT_EQ(Pl(3), 3000);

  ASSERT_EQ(table.Save().status, SaveStatus::Ok);
  StoredTrades stored = AccountTradesRead(folder, 1);
  std::vector<std::string> kinds;
  for (const PositionEntry& e : stored.trades)
    kinds.push_back(std::to_string(e.trade.kind) + ":" + std::to_string(e.trade.close));
  // Read back from disk, the retired row is gone. What remains is the untouched closed trade and
  // two open ones: the one stored at the start and the reopened one.
  EXPECT_EQ(kinds, (std::vector<std::string>{"3:20061010", "1:0", "1:0"}));
  EXPECT_EQ(stored.sums.pl[3], 3000);
}

TEST_F(HistEditTest, ACommitPastTheTablesRoomChangesNothing) {
  HistPanel p = HistPanelOpen(table, Row(20061110));
  p.units = 4;
  // The last argument caps the entries at 3. A split needs two more than the 2 present, and the
  // commit is refused before any row is retired or any sum booked.
  EXPECT_EQ(HistPanelCommit(table, p, 0, 3), HistCommitStatus::Full);
  EXPECT_EQ(table.Entries().size(), 2u);
  EXPECT_EQ(Pl(3), 5000);
}

// A preview computed while COST.DBF cannot be read names the file, and neither change
// books its net; undoing the closing, which books only the stored net, still goes.
TEST_F(HistEditTest, ANetComputedWithoutItsScheduleIsNeverBooked) {
  CostRec row;
  row.from = 20000100;
  row.multiplier = 10;
  row.commBase = 1000;
  ASSERT_EQ(CostSave("PP11", {row}), StoreStatus::Ok);
  const std::filesystem::path path = nativePath(CostFileName("PP11"));
  // Only the product's cost file reads short; other files read normally. The hook holds the path
  // by reference and the old hook is put back right after the preview, so later reads are
  // unaffected.
  const ReadFaultHook old =
      SetReadFault([&](const std::filesystem::path& p) { return p == path ? ReadFault::Short : ReadFault::None; });
  HistPanel p = HistPanelOpen(table, Row(20061010));
  HistPanelPreview(table, p);
  SetReadFault(old);
  EXPECT_EQ(p.damaged.file, CostFileName("PP11"));
  // The panel keeps the damage noted by the preview, so both buttons are refused although the file
  // is readable again by now.
  for (const int button : {0, 10}) EXPECT_EQ(HistPanelCommit(table, p, button), HistCommitStatus::Unsound);
  EXPECT_EQ(table.Entries().size(), 2u);
  EXPECT_EQ(Pl(3), 5000);
  EXPECT_EQ(HistPanelCommit(table, p, 3), HistCommitStatus::Done);
  // Read again, the preview is sound and books.
  HistPanel again = HistPanelOpen(table, Row(20061110));
  HistPanelPreview(table, again);
  EXPECT_TRUE(again.damaged.empty());
  EXPECT_EQ(HistPanelCommit(table, again, 10), HistCommitStatus::Done);
}

TEST_F(HistEditTest, TheSaveRefusesFilesChangedSinceTheLoad) {
  HistPanel p = HistPanelOpen(table, Row(20061010));
  p.net = 1;
  ASSERT_EQ(HistPanelCommit(table, p, 10), HistCommitStatus::Done);
  // Another write after the load makes the file differ from what the table was loaded from. Save
  // must report the conflict and leave these bytes in place.
  fx.write(AccountFile(folder, "DATA", 1, ".DAT"), "1,1\r\n1,1\r\n1,1\r\n");
  EXPECT_EQ(table.Save().status, SaveStatus::Conflict);
  EXPECT_EQ(fx.read(AccountFile(folder, "DATA", 1, ".DAT")), "1,1\r\n1,1\r\n1,1\r\n");
}

}  // namespace
