// The save of a position window's table: accounts built from readable trades, the
// window's table changed as its panels change it, and the files read back.
#include "files/PositionSave.h"

#include "Cp932.h"
#include "ReadFile.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "book/BookFile.h"
#include "brokers/BrokerFiles.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;
namespace fs = std::filesystem;

namespace {

// A trade by its kind, product, units and dates; prices follow from the dates so that
// every trade of a fixture is told apart.
Trade T(int kind, const char* code, std::int64_t units, std::int32_t open, std::int32_t close = 0) {
  Trade t;
  t.kind = kind;
  t.code = code;
  t.month = 20070800;
  t.units = units;
  t.open = open;
  t.openPrice = open % 10000;
  t.close = close;
  t.closePrice = close % 10000;
  t.display = "   ####0";
  return t;
}

class PositionSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    std::tm tm{};
    tm.tm_year = 107;
    tm.tm_mon = 2;
    tm.tm_mday = 10;
    tm.tm_hour = 12;
    const auto at = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    oldClock = setClock([at] { return at; });
    fx.write(folder + "DATA0000.DEF", DataRecBlank() + DataRecBlank());
    fx.write("GOOD.PRN", "\r\n\r\n\r\n\r\n\r\n&1   &2     &3  \r\n\r\n");
  }
  void TearDown() override { setClock(oldClock); }

  // Account n's files as the list of trades (kind 0: an empty record).
  void Store(int n, const std::vector<Trade>& trades) {
    std::string hist, give;
    for (const Trade& t : trades) {
      std::string h = EmptyHist(), g = EmptyGive();
      if (t.kind != 0) {
        ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      }
      hist += h;
      give += g;
    }
    fx.write(AccountFile(folder, "HIST", n, ".DAT"), hist);
    fx.write(AccountFile(folder, "GIVE", n, ".DAT"), give);
  }

  // The window's table of account n (as window account `index`) and its account entry.
  void Load(int n, int index = 1) {
    StoredTrades s = AccountTradesRead(folder, n);
    for (PositionEntry& e : s.trades) {
      e.account = index;
      e.trade.display = "   ####0";
      table.push_back(e);
    }
    accounts.push_back({n, s.sums, s.identity, {}});
    accounts.back().readable = s.readable;
  }

  // The stored trades as "kind:open-close@record", empty records as "-".
  std::vector<std::string> Files(int n) {
    std::vector<std::string> out;
    StoredTrades s = AccountTradesRead(folder, n);
    std::int64_t next = 1;
    for (const PositionEntry& e : s.trades) {
      for (; next < e.record; ++next) out.push_back("-");
      out.push_back(std::to_string(e.trade.kind) + ":" + std::to_string(e.trade.open % 10000) +
                    (e.trade.close ? "-" + std::to_string(e.trade.close % 10000) : ""));
      next = e.record + 1;
    }
    for (; next <= s.records; ++next) out.push_back("-");
    return out;
  }

  std::int64_t RecordOf(std::int32_t open) const {
    for (const PositionEntry& e : table)
      if (e.trade.open == open) return e.record;
    return -1;
  }

  SaveResult Save(bool openWindow = true) { return PositionsWrite(folder, accounts, table, openWindow); }

  StoreFixture fx;
  const std::string folder = Env().DataDir + "$$13\\";
  std::vector<AccountSave> accounts;
  std::vector<PositionEntry> table;
  Clock oldClock;
};

using Names = std::vector<std::string>;

TEST_F(PositionSaveTest, ANewClosingGoesBehindEarlierClosingsAndTheWindowFollows) {
  Store(1, {T(3, "PP11", 1, 20070201, 20070301), T(4, "PP11", 1, 20070202, 20070306), T(1, "PP11", 1, 20070203),
            T(2, "PP11", 1, 20070204), T(1, "PP11", 1, 20070205)});
  Load(1);
  table.push_back({1, 0, T(4, "PP12", 2, 20070206, 20070305)});
  ASSERT_EQ(Save().status, SaveStatus::Ok);
  EXPECT_EQ(Files(1), (Names{"3:201-301", "4:206-305", "4:202-306", "1:203", "2:204", "1:205"}));
  EXPECT_EQ(RecordOf(20070206), 2);
  EXPECT_EQ(RecordOf(20070202), 3);
  EXPECT_EQ(RecordOf(20070205), 6);
  // One note, for the new trade only.
  const std::string log = fx.read(folder + "DATA.LOG");
  EXPECT_EQ(log.find("PP12 0708   売落"_sj), log.rfind("PP12"));
  EXPECT_EQ(log.find("PP11"), std::string::npos);

  // A closing of the same day as a stored one goes before it.
  table.push_back({1, 0, T(3, "PP13", 1, 20070207, 20070306)});
  ASSERT_EQ(Save().status, SaveStatus::Ok);
  EXPECT_EQ(Files(1)[2], "3:207-306");
  EXPECT_EQ(Files(1)[3], "4:202-306");
}

TEST_F(PositionSaveTest, APartSettlementRemovesInsertsAndAppendsOnceAcrossSaves) {
  Store(1, {T(3, "PP11", 1, 20070201, 20070301), T(1, "PP11", 5, 20070203), T(2, "PP11", 1, 20070204)});
  Load(1);
  table[1].trade.kind = kRemoveSold;  // the stored trade of 5 units: 2 closed, 3 kept open
  table.push_back({1, 0, T(3, "PP11", 2, 20070203, 20070309)});
  table.push_back({1, 0, T(1, "PP11", 3, 20070203)});
  ASSERT_EQ(Save().status, SaveStatus::Ok);
  EXPECT_EQ(Files(1), (Names{"3:201-301", "3:203-309", "2:204", "1:203"}));
  EXPECT_EQ(table[1].record, 0);
  const std::string first = fx.read(folder + "DATA.LOG");
  // Saved again from the same window: nothing more is removed, no note is written twice.
  ASSERT_EQ(Save().status, SaveStatus::Ok);
  EXPECT_EQ(Files(1), (Names{"3:201-301", "3:203-309", "2:204", "1:203"}));
  EXPECT_EQ(fx.read(folder + "DATA.LOG"), first);
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 2 * 10);
}

TEST_F(PositionSaveTest, RemovalsLeaveEmptyRecordsAndTouchOnlyTheirAccount) {
  Store(1, {T(1, "PP11", 1, 20070201)});
  Store(2, {T(3, "PP11", 1, 20070211, 20070301), T(3, "PP11", 1, 20070212, 20070302), T(1, "PP11", 1, 20070213),
            T(1, "PP11", 1, 20070214), T(2, "PP11", 1, 20070215)});
  Store(3, {T(1, "PP11", 1, 20070221), T(1, "PP11", 1, 20070222), T(1, "PP11", 1, 20070223)});
  Load(1, 1);
  Load(2, 2);
  Load(3, 3);
  table[0].trade.kind = kRemoveSold;  // the only trade of account 1
  table[3].trade.kind = kRemoveSold;  // record 3 of 5 of account 2
  ASSERT_EQ(Save(false).status, SaveStatus::Ok);
  EXPECT_EQ(Files(1), (Names{"-"}));
  EXPECT_EQ(fx.read(AccountFile(folder, "HIST", 1, ".DAT")), EmptyHist());
  EXPECT_EQ(Files(2), (Names{"3:211-301", "3:212-302", "1:214", "2:215", "-"}));
  EXPECT_EQ(RecordOf(20070214), 3);
  EXPECT_EQ(RecordOf(20070215), 4);
  EXPECT_EQ(RecordOf(20070222), 2);
  // The closed-position window writes no notes.
  EXPECT_FALSE(fs::exists(fx.path(folder + "DATA.LOG")));
  ASSERT_EQ(Save(false).status, SaveStatus::Ok);
  EXPECT_EQ(Files(2), (Names{"3:211-301", "3:212-302", "1:214", "2:215", "-"}));
}

TEST_F(PositionSaveTest, TheClosedWindowInsertsByClosingDateAndKeepsOptions) {
  Trade option = T(1, "TA11", 1, 20070101);
  option.strike = 1250;
  option.premium = 45000;
  Store(1, {T(3, "PP11", 1, 20070301, 20070402), T(4, "PP11", 1, 20070302, 20070510), T(3, "PP11", 1, 20070303, 20070601),
            option, T(2, "PP11", 1, 20070304)});
  Load(1);
  accounts[0].sums.cash[3] = 1500000;
  table.push_back({1, 0, T(3, "PP11", 1, 20070305, 20070510)});
  ASSERT_EQ(Save(false).status, SaveStatus::Ok);
  EXPECT_EQ(Files(1), (Names{"3:301-402", "3:305-510", "4:302-510", "3:303-601", "1:101", "2:304"}));
  const StoredTrades s = AccountTradesRead(folder, 1);
  EXPECT_EQ(s.trades[4].trade.strike, 1250);
  EXPECT_EQ(s.trades[4].trade.premium, 45000);
  // The account had no sums file: it gets one with the window's sums.
  EXPECT_EQ(s.sums.cash[3], 1500000);
}

// A trade the window did not change is written back as it was read, even when the
// window now lays prices out in another template.
TEST_F(PositionSaveTest, AnUnchangedTradeKeepsItsStoredBytes) {
  Trade rubber = T(1, "FR11", 1, 20070201);
  rubber.openPrice = 245.5;
  rubber.display = "  ###0.0";
  Store(1, {rubber});
  const std::string before = fx.read(AccountFile(folder, "HIST", 1, ".DAT"));
  Load(1);  // the window's template: "   ####0"
  table.push_back({1, 0, T(2, "PP11", 1, 20070202)});
  ASSERT_EQ(Save().status, SaveStatus::Ok);
  EXPECT_EQ(fx.read(AccountFile(folder, "HIST", 1, ".DAT")).substr(0, 76), before);
  // Changed, it is laid out anew.
  table[0].trade.memo = "x";
  table[0].trade.display = "  ###0.0";
  ASSERT_EQ(Save().status, SaveStatus::Ok);
  EXPECT_EQ(AccountTradesRead(folder, 1).trades[0].trade.memo, "x");
}

TEST_F(PositionSaveTest, PendingBookLinesAreMergedAndThePendingFileGoes) {
  Store(1, {T(1, "PP11", 1, 20070201)});
  std::string line;
  BookClear(line);
  std::string early = line, late = line;
  early.replace(0, 12, "20070105,3,0");
  early.replace(13, 10, "    100000");
  late.replace(0, 12, "20070301,3,0");
  late.replace(13, 10, "    200000");
  std::string pending = line;
  pending.replace(0, 12, "20070105,3,0");
  pending.replace(24, 10, "     50000");
  fx.write(AccountFile(folder, "BOOK", 1, ".DAT"), early + late);
  // A pending file left by a crash is removed, not merged: its lines are no window's.
  fx.write(AccountFile(folder, "BOOK", 1, ".$$$"), late);
  Load(1);
  accounts[0].pendingBook = {pending};
  ASSERT_EQ(Save().status, SaveStatus::Ok);
  EXPECT_EQ(fx.read(AccountFile(folder, "BOOK", 1, ".DAT")), early + pending + late);
  EXPECT_FALSE(fs::exists(fx.path(AccountFile(folder, "BOOK", 1, ".$$$"))));
}

TEST_F(PositionSaveTest, NothingIsWrittenOnAConflictARefusedValueOrAFailedWrite) {
  Store(1, {T(1, "PP11", 1, 20070201), T(1, "PP11", 1, 20070202)});
  Load(1);

  // Another window of the same account saved first.
  std::vector<AccountSave> other = accounts;
  std::vector<PositionEntry> otherTable = table;
  otherTable[0].trade.kind = kRemoveSold;
  ASSERT_EQ(PositionsWrite(folder, other, otherTable, true).status, SaveStatus::Ok);
  const std::string saved = fx.read(AccountFile(folder, "HIST", 1, ".DAT"));
  table.push_back({1, 0, T(1, "PP12", 1, 20070203)});
  SaveResult r = Save();
  EXPECT_EQ(r.status, SaveStatus::Conflict);
  EXPECT_EQ(r.account, 1);
  EXPECT_EQ(fx.read(AccountFile(folder, "HIST", 1, ".DAT")), saved);
  EXPECT_EQ(table.back().record, 0);

  // Read again; a net the field cannot hold stops the save and names the entry.
  table.clear();
  accounts.clear();
  Load(1);
  Trade big = T(3, "PP12", 1, 20070203, 20070305);
  big.net = -1500000000;
  table.push_back({1, 0, big});
  const std::string before = fx.read(AccountFile(folder, "HIST", 1, ".DAT"));
  r = Save();
  EXPECT_EQ(r.status, SaveStatus::Value);
  EXPECT_EQ(r.entry, 1);
  EXPECT_EQ(r.field, TradeFieldStatus::Amount);
  EXPECT_EQ(fx.read(AccountFile(folder, "HIST", 1, ".DAT")), before);
  EXPECT_FALSE(fs::exists(fx.path(folder + "DATA.LOG")));

  // A temporary that cannot be written (its name taken by a folder) fails the whole save.
  table.back().trade.net = 0;
  fx.write(AccountFile(folder, "GIVE", 1, ".DAT.NEW\\x"), "x");
  r = Save();
  EXPECT_EQ(r.status, SaveStatus::Failed);
  EXPECT_EQ(fx.read(AccountFile(folder, "HIST", 1, ".DAT")), before);
  EXPECT_FALSE(fs::exists(fx.path(AccountFile(folder, "HIST", 1, ".DAT.NEW"))));
  EXPECT_EQ(table.back().record, 0);
}

std::string BookRecord(const char* date, const char* amount, const char* memo = "") {
  std::string line;
  BookClear(line);
  line.replace(0, 8, date);
  line.replace(9, 1, "3");
  line.replace(11, 1, "0");
  line.replace(13, 10, amount);
  line.replace(57, std::string(memo).size(), memo);
  return line;
}

TEST_F(PositionSaveTest, TheBookSaveRemovesAndMovesLinesAndWritesTheSums) {
  const std::string a = BookRecord("20070105", "    100000", "A"), b = BookRecord("20070110", "    200000", "B"),
                    c = BookRecord("20070120", "    300000", "C");
  fx.write(AccountFile(folder, "BOOK", 1, ".DAT"), a + b + c);
  std::vector<BookAccountSave> book(1);
  book[0].account = {1, {}, AccountIdentityOf(folder, 1), {}};
  book[0].account.sums.cash[3] = 400000;
  book[0].lines = {{1, 20070125, 1, 100000, "A"}, {2, 20070110, 1, 0, "B"}, {3, 20070120, 1, 300000, "C"}};
  // Somebody else wrote the book since it was read: nothing is written.
  std::vector<BookAccountSave> stale = book;
  stale[0].account.seen[3].size += 1;
  EXPECT_EQ(BookWrite(folder, stale).status, SaveStatus::Conflict);
  EXPECT_EQ(fx.read(AccountFile(folder, "BOOK", 1, ".DAT")), a + b + c);

  ASSERT_EQ(BookWrite(folder, book).status, SaveStatus::Ok);
  std::string blank;
  BookClear(blank);
  EXPECT_EQ(fx.read(AccountFile(folder, "BOOK", 1, ".DAT")), c + BookRecord("20070125", "    100000", "A") + blank);
  EXPECT_EQ(book[0].lines[0].record, 2);
  EXPECT_EQ(book[0].lines[1].record, 0);
  EXPECT_EQ(book[0].lines[2].record, 1);
  EXPECT_EQ(AccountTradesRead(folder, 1).sums.cash[3], 400000);
  EXPECT_EQ(book[0].account.seen, AccountIdentityOf(folder, 1));
}

// A save stopped where a crash could stop it: the next read finds the old account when
// the commit list was not yet written, the new one after it.
TEST_F(PositionSaveTest, ACrashLeavesTheOldOrTheNewAccount) {
  const std::vector<Trade> old = {T(1, "PP11", 1, 20070201), T(2, "PP11", 1, 20070202)};
  const struct {
    SaveStage stage;
    Names after;
  } cases[] = {{SaveStage::Temporaries, {"1:201", "2:202"}},
               {SaveStage::List, {"3:203-305", "2:202"}},
               {SaveStage::FirstRename, {"3:203-305", "2:202"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    fs::remove(fx.path(folder + "DATA.LOG"));
    Store(1, old);
    table.clear();
    accounts.clear();
    Load(1);
    table[0].trade.kind = kRemoveSold;
    table.push_back({1, 0, T(3, "PP11", 1, 20070203, 20070305)});
    const SaveStage stop = c.stage;
    SetSaveInterrupt([stop](SaveStage s) { return s == stop; });
    EXPECT_EQ(Save().status, SaveStatus::Interrupted);
    SetSaveInterrupt(nullptr);
    EXPECT_EQ(Files(1), c.after);
    const bool saved = c.stage != SaveStage::Temporaries;
    EXPECT_EQ(fs::exists(fx.path(folder + "DATA.LOG")), saved);
    for (const auto& e : fs::directory_iterator(fx.path(folder))) {
      EXPECT_NE(e.path().extension(), ".NEW") << e.path();
      EXPECT_NE(e.path().filename(), "SAVE.LST");
    }
    if (saved) {
      // The notes were appended once, however far the first try had gone.
      const std::string log = fx.read(folder + "DATA.LOG");
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 10);
    }
  }
}

// Every file of the broker folder (the save lock aside) and the order-note template.
std::map<std::string, std::string> Snapshot(const StoreFixture& fx, const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(fx.path(folder)))
    if (e.path().filename() != "SAVE.LCK") out[e.path().filename().string()] = readFile(e.path());
  out["GOOD.PRN"] = fx.read("GOOD.PRN");
  return out;
}

void Restore(const StoreFixture& fx, const std::string& folder, const std::map<std::string, std::string>& files) {
  for (const auto& e : fs::directory_iterator(fx.path(folder)))
    if (e.path().filename() != "SAVE.LCK") fs::remove(e.path());
  for (const auto& [name, bytes] : files)
    fx.write(name == "GOOD.PRN" ? name : folder + name, bytes);
}

// Makes the n-th whole-file read from now on fail as `fault` says; counts them all.
struct ReadFaults {
  explicit ReadFaults(int n, ReadFault fault) {
    old = SetReadFault([this, n, fault](const fs::path&) { return ++reads == n ? fault : ReadFault::None; });
  }
  ~ReadFaults() { SetReadFault(old); }
  int reads = 0;
  ReadFaultHook old;
};

// One read of the save failing (EIO) or coming back short, at every read the save makes:
// the save fails with every file as it was, or (a read of the commit itself, which the next
// reader finishes) the whole new account stands. Never a save reported done with a file
// shortened.
TEST_F(PositionSaveTest, AReadThatFailsOrComesBackShortNeverSavesPartOfTheAccount) {
  std::vector<Trade> trades;
  for (int i = 0; i < 20; ++i) trades.push_back(T(1, "PP11", 1, 20070201 + i));
  Store(1, trades);
  std::string book;
  for (int i = 0; i < 20; ++i) book += BookRecord(("200701" + std::to_string(10 + i)).c_str(), "    100000", "B");
  fx.write(AccountFile(folder, "BOOK", 1, ".DAT"), book);
  fx.write(folder + "DATA.LOG", "earlier notes\r\n");
  std::string pending = BookRecord("20070215", "     50000", "P");
  const auto edit = [&] {
    table.clear();
    accounts.clear();
    Load(1);
    accounts[0].sums.cash[3] = 777000;
    accounts[0].pendingBook = {pending};
    table[3].trade.kind = kRemoveSold;
    table.push_back({1, 0, T(3, "PP11", 1, 20070204, 20070305)});
  };
  const auto before = Snapshot(fx, folder);
  edit();
  int total = 0;
  {
    ReadFaults count(0, ReadFault::None);
    ASSERT_EQ(Save().status, SaveStatus::Ok);
    total = count.reads;
  }
  const auto after = Snapshot(fx, folder);
  ASSERT_NE(after, before);
  ASSERT_GE(total, 5);  // the list, GOOD.PRN, HIST, GIVE, BOOK and the notes' temporary

  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
    for (int n = 1; n <= total; ++n) {
      SCOPED_TRACE(testing::Message() << (fault == ReadFault::Error ? "EIO" : "short") << " at read " << n);
      Restore(fx, folder, before);
      edit();
      SaveStatus status;
      {
        ReadFaults faults(n, fault);
        status = Save().status;
      }
      ASSERT_TRUE(FolderRecover(folder));  // the next reader
      const auto now = Snapshot(fx, folder);
      if (status == SaveStatus::Ok)
        EXPECT_EQ(now, after);
      else
        EXPECT_TRUE(status == SaveStatus::Failed && now == before) << static_cast<int>(status);
    }
  }
}

// A window that could not read an account whole holds no account: its save fails and
// writes nothing, however the files read now.
TEST_F(PositionSaveTest, AnAccountTheWindowCouldNotReadIsNeverSaved) {
  Store(1, {T(1, "PP11", 1, 20070201), T(2, "PP11", 1, 20070202)});
  fx.write(AccountFile(folder, "DATA", 1, ".DAT"), " 500000 \r\n 0 \r\n 0 \r\n");
  const auto before = Snapshot(fx, folder);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    table.clear();
    accounts.clear();
    {
      ReadFaults faults(n, ReadFault::Error);
      Load(1);
    }
    if (accounts[0].readable) continue;  // the n-th read was no read of the account
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(Save().status, SaveStatus::Failed);
    EXPECT_EQ(Snapshot(fx, folder), before);
  }
}

// An order note names its account from DATA0000.DEF: a record that does not read stops the
// save, never a note with a blank account line.
TEST_F(PositionSaveTest, AnOrderNoteNamesItsAccountOrTheSaveFails) {
  std::string record = DataRecBlank();
  record.replace(1, 10, "C123      ");
  fx.write(folder + "DATA0000.DEF", record);
  Store(1, {T(1, "PP11", 1, 20070201)});
  const auto before = Snapshot(fx, folder);
  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
    table.clear();
    accounts.clear();
    Load(1);
    table.push_back({1, 0, T(2, "PP11", 2, 20070202)});
    const ReadFaultHook old = SetReadFault([fault](const fs::path& p) {
      return p.filename() == "DATA0000.DEF" ? fault : ReadFault::None;
    });
    const SaveResult r = Save();
    SetReadFault(old);
    EXPECT_EQ(r.status, SaveStatus::Failed);
    EXPECT_EQ(Snapshot(fx, folder), before);
  }
  ASSERT_EQ(Save().status, SaveStatus::Ok);
  const std::string notes = fx.read(folder + "DATA.LOG");
  EXPECT_NE(notes.find("  C123      "), std::string::npos) << notes;
}

// The book window's save under the same faults: the edited amount is saved with the whole
// book, or nothing is.
TEST_F(PositionSaveTest, TheBookSaveUnderAFailedOrShortReadIsWholeOrNothing) {
  std::string book;
  std::vector<BookEdit> lines;
  for (int i = 0; i < 20; ++i) {
    book += BookRecord(("200701" + std::to_string(10 + i)).c_str(), "    100000", "B");
    lines.push_back({i + 1, 20070110 + i, 1, 100000, "B"});
  }
  lines[5].amount = 123456;
  fx.write(AccountFile(folder, "BOOK", 1, ".DAT"), book);
  fx.write(AccountFile(folder, "DATA", 1, ".DAT"), " 500000 \r\n 0 \r\n 0 \r\n");
  const auto save = [&] {
    std::vector<BookAccountSave> accounts(1);
    accounts[0].account = {1, {}, AccountIdentityOf(folder, 1), {}};
    accounts[0].account.sums.cash[3] = 400000;
    accounts[0].lines = lines;
    return BookWrite(folder, accounts).status;
  };
  const auto before = Snapshot(fx, folder);
  int total = 0;
  {
    ReadFaults count(0, ReadFault::None);
    ASSERT_EQ(save(), SaveStatus::Ok);
    total = count.reads;
  }
  const auto after = Snapshot(fx, folder);
  ASSERT_NE(after.at("BOOK0001.DAT"), before.at("BOOK0001.DAT"));
  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short})
    for (int n = 1; n <= total; ++n) {
      SCOPED_TRACE(testing::Message() << (fault == ReadFault::Error ? "EIO" : "short") << " at read " << n);
      Restore(fx, folder, before);
      SaveStatus status;
      {
        ReadFaults faults(n, fault);
        status = save();
      }
      ASSERT_TRUE(FolderRecover(folder));
      const auto now = Snapshot(fx, folder);
      if (status == SaveStatus::Ok)
        EXPECT_EQ(now, after);
      else
        EXPECT_TRUE(status == SaveStatus::Failed && now == before) << static_cast<int>(status);
    }
}

}  // namespace
