// An account's record files (HIST, GIVE, BOOK) that are not whole, as a user's disk or
// backup copy left them: the windows that read them say the account cannot be read, show
// none of it as fact, and no save through the program's own routines writes over them.
#include "../book/BookFixture.h"
#include "ChildFrame.h"
#include "RecordDamage.h"
#include "book/FormBook.h"
#include "book/BookTable.h"
#include "brokers/ProcCALC.h"
#include "closed/FormHist.h"
#include "files/PositionSave.h"
#include "open/FormGood.h"
#include "open/ProcGOOD.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "settings/ProcINIT.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;

using Damage = TailDamage;
const auto& kDamages = kTailDamages;

class DamagedAccountFilesTest : public BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    // Three trades of account 1 closed inside the book's period.
    std::string hist, give;
    for (int i = 0; i < 3; ++i) {
      Trade t;
      t.kind = i == 1 ? kBoughtClosed : kSoldClosed;
      t.code = "PP11";
      t.month = 20070600;
      t.units = 2 + i;
      t.open = 20060901;
      t.openPrice = 1000;
      t.close = 20061010 + i;
      t.closePrice = 990;
      t.memo = "memo" + std::to_string(i);
      t.display = "   ####0";
      std::string h, g;
      ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      hist += h;
      give += g;
    }
    writeFile(Path("HIST"), hist);
    writeFile(Path("GIVE"), give);
    HistInstall();
    BookInstall();
    TradingInstall();
  }

  fs::path Path(const char* stem) const { return nativePath(AccountFile(folder, stem, 1, ".DAT")); }
  static int LengthOf(const std::string& stem) {
    return stem == "HIST" ? histrec::Length : stem == "GIVE" ? giverec::Length : bookrec::Length;
  }
  // Damages the file and returns the bytes it now holds.
  std::string Damaged(const char* stem, const Damage& d) {
    const std::string bytes = d.apply(readFile(Path(stem)), LengthOf(stem));
    writeFile(Path(stem), bytes);
    return bytes;
  }
};

// The account files bytes as they are now, to compare after a save was tried.
struct Kept {
  std::vector<std::pair<fs::path, std::string>> files;
  explicit Kept(const std::vector<fs::path>& paths) {
    for (const fs::path& p : paths) files.emplace_back(p, readFile(p));
  }
  void Expect() const {
    for (const auto& [p, bytes] : files) EXPECT_EQ(readFile(p), bytes) << p;
  }
};

// Every file kind damaged every way: the reader of each window marks the account
// unreadable, and each save routine refuses with every byte kept, even when handed the
// account as readable and as last seen (its own read judges the file again).
TEST_F(DamagedAccountFilesTest, EverySaveRefusesAFileThatIsNotWhole) {
  const char* const stems[] = {"HIST", "GIVE", "BOOK"};
  const std::string whole[] = {readFile(Path("HIST")), readFile(Path("GIVE")), readFile(Path("BOOK"))};
  for (std::size_t s = 0; s < 3; ++s)
    for (const Damage& d : kDamages) {
      SCOPED_TRACE(std::string(stems[s]) + ", " + d.what);
      for (std::size_t k = 0; k < 3; ++k) writeFile(Path(stems[k]), whole[k]);
      // What a window read before the damage, with a change to save.
      StoredTrades stored = AccountTradesRead(folder, 1);
      ASSERT_TRUE(stored.readable);
      ASSERT_EQ(stored.trades.size(), 3u);
      Damaged(stems[s], d);
      const Kept kept({Path("HIST"), Path("GIVE"), Path("BOOK"), Path("DATA")});

      const bool trades = s < 2;
      EXPECT_EQ(AccountTradesRead(folder, 1).readable, !trades);
      EXPECT_EQ(AccountTradesRead(folder, 1).trades.size(), trades ? 0u : 3u);
      BookTable book(folder, {1}, kDate);
      book.Load();
      EXPECT_EQ(book.Accounts()[0].readable, trades) << "the book reads BOOK and DATA only";

      std::vector<AccountSave> accounts(1);
      accounts[0].record = 1;
      accounts[0].sums = stored.sums;
      accounts[0].seen = AccountIdentityOf(folder, 1);
      accounts[0].pendingBook = {*BookRecBytes({20070310, 3, 0, BookDeposit, 30000, ""})};
      if (!trades) {
        std::vector<BookAccountSave> saves(1);
        saves[0].account = accounts[0];
        EXPECT_EQ(BookWrite(folder, saves).status, SaveStatus::Failed) << "帳簿";
        kept.Expect();
      }
      std::vector<PositionEntry> table = stored.trades;
      for (PositionEntry& e : table) {
        e.account = 1;
        e.trade.display = "   ####0";
      }
      table[2].trade.memo = "edited";
      // The closed-position window's save does not touch BOOK: it goes on over a damaged one.
      for (const bool openWindow : {true, false}) {
        if (!trades && !openWindow) continue;
        std::vector<PositionEntry> t = table;
        EXPECT_EQ(PositionsWrite(folder, accounts, t, openWindow).status, SaveStatus::Failed)
            << (openWindow ? "建玉一覧" : "落玉一覧");
        kept.Expect();
      }
    }
}

// A HIST record that names a product but no kind 1 .. 4 is no trade a window can show:
// the account is unreadable, not one trade short.
TEST_F(DamagedAccountFilesTest, AHistRecordOfNoKindIsDamage) {
  std::string hist = readFile(Path("HIST"));
  hist[histrec::Length + histrec::Kind] = 'X';
  writeFile(Path("HIST"), hist);
  EXPECT_FALSE(AccountTradesRead(folder, 1).readable);
  std::vector<AccountSave> accounts(1);
  accounts[0].record = 1;
  accounts[0].seen = AccountIdentityOf(folder, 1);
  std::vector<PositionEntry> none;
  EXPECT_EQ(PositionsWrite(folder, accounts, none, false).status, SaveStatus::Failed);
  EXPECT_EQ(readFile(Path("HIST")), hist);
}

// As the user met it. 落玉一覧 over a HIST cut by 7 bytes listed two of three trades and a
// memo edit saved the third away; 帳簿 over a BOOK cut by 7 bytes showed an empty book,
// and a deposit saved from 建玉一覧 left the book with only the new line. Each window,
// opened from the frame, now says the account cannot be read, lists none of it, and its
// save is refused with the files as they were.
TEST_F(DamagedAccountFilesTest, TheWindowsSayTheAccountCannotBeReadAndSaveNothing) {
  const std::string unreadable = AccountUnreadableText(1);
  const Damage& cut7 = kDamages[1];
  const struct {
    const char* what;
    const char* stem;
    int window;  // 0 落玉一覧, 1 帳簿, 2 建玉一覧
  } cases[] = {
      {"落玉一覧, HIST cut", "HIST", 0}, {"落玉一覧, GIVE cut", "GIVE", 0}, {"帳簿, BOOK cut", "BOOK", 1},
      {"建玉一覧, BOOK cut", "BOOK", 2}, {"建玉一覧, HIST cut", "HIST", 2},
  };
  const std::string whole[] = {readFile(Path("HIST")), readFile(Path("GIVE")), readFile(Path("BOOK"))};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(Path("HIST"), whole[0]);
    writeFile(Path("GIVE"), whole[1]);
    writeFile(Path("BOOK"), whole[2]);
    Damaged(c.stem, cut7);
    const Kept kept({Path("HIST"), Path("GIVE"), Path("BOOK"), Path("DATA")});
    ChildFrame frame;
    if (c.window == 2) {
      FormGood* form = nullptr;
      {
        ScriptedMessages boxes({AnsOk});
        Openers().Trading.GoodShow(folder, 2, {1, 1}, 2, kDate);
        ChildFrame::Settle();
        form = qobject_cast<FormGood*>(frame.ActiveForm());
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains(cp932ToQString(unreadable))) << boxes.shown[0].text.toStdString();
      }
      ProcGOOD& p = form->model();
      EXPECT_TRUE(p.rows.empty());
      // A deposit of 30,000, then 保存.
      p.Key(KeyCodes.F3);
      if (p.panel.shown == GoodPanel::Cash) {
        p.PanelEdit(202, "30000");
        ScriptedMessages boxes({AnsYes});
        p.PanelButton(3);
      }
      p.saveEnabled = true;
      ScriptedMessages boxes({AnsYes, AnsOk});
      EXPECT_FALSE(p.Save());
      kept.Expect();
      p.saveEnabled = false;
      form->close();
    } else {
      if (c.window == 1)
        Openers().Trading.BookShow(folder, 1, {1, 1}, 2, kDate);
      else
        Openers().Trading.HistShow(folder, 1, {1, 1}, 2, 0, kDate);
      ChildFrame::Settle();
      auto* form = dynamic_cast<AccountPeriodWindow*>(frame.ActiveForm());
      ASSERT_NE(form, nullptr);
      EXPECT_NE(form->MsgLineCells().RowText(1).find(unreadable), std::string::npos)
          << form->MsgLineCells().RowText(1);
      ScriptedMessages boxes({AnsYes});
      if (auto* hist = dynamic_cast<FormHist*>(form)) {
        EXPECT_TRUE(hist->model().table.Entries().empty());
        hist->model().saveEnabled = true;
        EXPECT_FALSE(hist->model().SaveAsked());
        hist->model().saveEnabled = false;
      }
      if (auto* book = dynamic_cast<FormBook*>(form)) {
        EXPECT_EQ(book->model().Rows(), 0);
        book->model().saveEnabled = true;
        EXPECT_FALSE(book->model().SaveAsked());
        book->model().saveEnabled = false;
      }
      kept.Expect();
      form->close();
    }
    ChildFrame::Settle();
  }
}

}  // namespace
