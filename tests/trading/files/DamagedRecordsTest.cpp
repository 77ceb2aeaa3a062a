// Records of the right length whose fields the program could never have written, as a
// disk, a backup copy or another tool left them: the broker list, the position windows,
// the book and the analysis graph, opened as the program opens them, say the file is
// damaged, show nothing computed from it, and no registration, save or removal goes on
// over it.
#include "../brokers/CalcFixture.h"
#include "ChildFrame.h"
#include "Grid.h"
#include "TestSupport.h"
#include "analysis/FormGoodGrph.h"
#include "book/BookFile.h"
#include "book/FormBook.h"
#include "brokers/FormCalc.h"
#include "brokers/ProcCALC.h"
#include "brokers/ProcCALCMODE.h"
#include "closed/FormHist.h"
#include "files/PositionSave.h"
#include "files/TradeFiles.h"
#include "master/DateCost.h"
#include "open/FormGood.h"
#include "open/ProcGOOD.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kDate = 20070315;

class DamagedRecordsTest : public CalcFixture {
 protected:
  void SetUp() override {
    CalcFixture::SetUp();
    DataRec a = Account("A1", "1");
    a.fiscalStart = "0401";
    Put(1, a);
    DataRec b = Account("B2", "5");
    b.fiscalStart = "0401";
    Put(2, b);
    // Two closings in the period and a position of 10,002 units bought at 1,234,567.
    std::string hist, give;
    for (int i = 0; i < 3; ++i) {
      Trade t;
      t.kind = i == 0 ? kSoldClosed : i == 1 ? kBoughtClosed : kBoughtOpen;
      t.code = "PP11";
      t.month = 20070600;
      t.units = i == 2 ? 10002 : 2 + i;
      t.open = 20060901;
      t.openPrice = i == 2 ? 1234567 : 1000;
      if (i < 2) {
        t.close = 20061010 + i;
        t.closePrice = 990 + 30 * i;
        t.diff = i == 0 ? 20000 : 60000;
        t.net = i == 0 ? -1500 : 55000;
      }
      t.display = "   ####0";
      std::string h, g;
      ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      hist += h;
      give += g;
    }
    writeFile(Path("HIST"), hist);
    writeFile(Path("GIVE"), give);
    std::string book;
    for (const BookEntry& e : {BookEntry{20060310, 3, 0, BookDeposit, 3000000, "open"},
                               BookEntry{20061001, 3, 0, BookWithdrawal, 10000, "out"}})
      book += *BookRecBytes(e);
    writeFile(Path("BOOK"), book);
    AccountSums s;
    s.cash = {0, 0, 0, 2990000};
    writeFile(Path("DATA"), SumsText(s));
    CostRec c;
    c.from = 19900100;
    c.multiplier = 1000;
    c.marginBase = 100000;
    c.commBase = 1000;
    fs::create_directories(nativePath(Env().HostDir));
    ASSERT_EQ(CostSave("PP11", {c}), StoreStatus::Ok);
    HistInstall();
    BookInstall();
    TradingInstall();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* f = dynamic_cast<FormHist*>(w)) f->model().saveEnabled = false;
      if (auto* f = dynamic_cast<FormBook*>(w)) f->model().saveEnabled = false;
      if (auto* f = dynamic_cast<FormGood*>(w)) f->model().saveEnabled = false;
      if (dynamic_cast<FormHist*>(w) || dynamic_cast<FormBook*>(w) || dynamic_cast<FormGood*>(w) ||
          dynamic_cast<FormGoodGrph*>(w) || dynamic_cast<FormCalc*>(w))
        w->close();
    }
    QApplication::processEvents();
    CalcFixture::TearDown();
  }

  fs::path Path(const char* stem, int account = 1) const {
    return nativePath(AccountFile(folder, stem, account, ".DAT"));
  }
  fs::path DataDef() const { return nativePath(folder + "DATA0000.DEF"); }
  // Record `n` of a file of `length`-byte records replaced by `bytes` from `offset`.
  static void Overwrite(const fs::path& file, int length, int n, std::size_t offset, const std::string& bytes) {
    std::string all = readFile(file);
    all.replace(static_cast<std::size_t>((n - 1) * length) + offset, bytes.size(), bytes);
    writeFile(file, all);
  }
};

// Every byte of the files, to compare after a save or registration was tried.
struct Kept {
  std::vector<std::pair<fs::path, std::string>> files;
  explicit Kept(const std::vector<fs::path>& paths) {
    for (const fs::path& p : paths) files.emplace_back(p, readFile(p));
  }
  void Expect() const {
    for (const auto& [p, bytes] : files) EXPECT_EQ(readFile(p), bytes) << p;
  }
};

// The account windows as the broker list opens them (0 建玉一覧, 1 落玉一覧, 2 帳簿), each of
// those that read the damaged file: each says the account cannot be read, shows none of
// it, and refuses its save with every file kept.
void ExpectWindowsRefuse(const std::string& folder, const Kept& kept, std::initializer_list<int> windows) {
  const std::string unreadable = AccountUnreadableText(1);
  for (int window : windows) {
    SCOPED_TRACE(window == 0 ? "建玉一覧" : window == 1 ? "落玉一覧" : "帳簿");
    ChildFrame frame;
    if (window == 0) {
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
      if (window == 2)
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

// Record 1 of DATA0000.DEF overwritten with 208 NULs. The list read it as a free record:
// a blank line, nothing said; a broker registered there (F5) had the account's trade,
// book and sums files deleted and was written over the NULs without its line end. Now the
// list says it cannot read the accounts and offers no line to register in, the settings
// window of the record refuses to save, and every file stays.
TEST_F(DamagedRecordsTest, AZeroedBrokerRecordHidesNoAccountAndDeletesNothing) {
  Overwrite(DataDef(), datarec::Length, 1, 0, std::string(datarec::Length, '\0'));
  const Kept kept({DataDef(), nativePath(folder + "ADDR0000.DEF"), Path("HIST"), Path("GIVE"), Path("BOOK"),
                   Path("DATA")});
  {
    ChildFrame frame;
    ScriptedMessages boxes;
    Openers().Trading.CalcShow(0, 5, kDate);
    ChildFrame::Settle();
    auto* list = dynamic_cast<FormCalc*>(frame.ActiveForm());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->model().unreadable);
    EXPECT_TRUE(list->model().lines.empty()) << "no line stands for the damaged records, nor one to register in";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("読み込めません")));
    EXPECT_NE(list->MsgLineCells().RowText(1).find("読み込めません"_sj), std::string::npos);
    // F5 on the list: nothing to register over.
    list->model().Key(KeyCodes.F5);
    list->close();
    ChildFrame::Settle();
  }
  // The settings window of the record, as F5 would open it: told, and no save.
  {
    ScriptedMessages boxes;
    EXPECT_FALSE(CalcModeAllowed(folder, 5, 1));
    ProcCALCMODE m(folder, 5, 1, kDate);
    m.Load();
    EXPECT_FALSE(m.readable);
    m.f.code = "NEWB";
    m.f.name = "Second";
    EXPECT_EQ(m.Write(), BrokerStatus::Failed);
  }
  kept.Expect();
}

// The GIVE record of a position of 10,002 units at 1,234,567 zeroed: it read as 2 units at
// 234,567, valued and settled from that. Now the account is damaged, told, and its saves
// refused.
TEST_F(DamagedRecordsTest, AZeroedGiveRecordLosesNoUnits) {
  Overwrite(Path("GIVE"), giverec::Length, 3, 0, std::string(giverec::Length, '\0'));
  EXPECT_FALSE(AccountTradesRead(folder, 1).readable);
  const Kept kept({Path("HIST"), Path("GIVE"), Path("BOOK"), Path("DATA")});
  ExpectWindowsRefuse(folder, Kept({Path("HIST"), Path("GIVE"), Path("DATA")}), {0, 1});
  kept.Expect();
}

// DATA0001.DAT cut by 16 bytes: 建玉一覧 showed cash of 2,990 and a deposit saved wrote the
// sums back without the 2,990,000. Now every window of the account says it cannot be read.
TEST_F(DamagedRecordsTest, TheSumsFileIsARecordLikeTheOthers) {
  const std::string whole = readFile(Path("DATA"));
  writeFile(Path("DATA"), whole.substr(0, whole.size() - 16));
  AccountSums sums;
  EXPECT_EQ(SumsRead(AccountFile(folder, "DATA", 1, ".DAT"), sums), RecordsState::Damaged);
  EXPECT_EQ(sums, AccountSums{});
  ExpectWindowsRefuse(folder, Kept({Path("HIST"), Path("GIVE"), Path("BOOK"), Path("DATA")}), {0, 1, 2});
}

// Letters in a number field: the open position's price ("ABCDEF"), a closed position's
// close price and a deposit's amount ("ABCDEFGHIJ") read as 0 and moved the figures. Each
// is damage now: every window of the account says so and saves nothing.
TEST_F(DamagedRecordsTest, ANumberFieldThatDoesNotParseIsDamage) {
  const std::string hist = readFile(Path("HIST")), book = readFile(Path("BOOK"));
  const struct {
    const char* what;
    const char* stem;
    int length, record;
    std::size_t offset;
    std::string bytes;
  } cases[] = {
      {"the open position's price", "HIST", histrec::Length, 3, histrec::BuyPrice, "ABCDEF"},
      {"a closed position's close price", "HIST", histrec::Length, 1, histrec::BuyPrice, "ABCDEF"},
      {"a deposit's amount", "BOOK", bookrec::Length, 1, bookrec::Amount(BookDeposit), "ABCDEFGHIJ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(Path("HIST"), hist);
    writeFile(Path("BOOK"), book);
    Overwrite(Path(c.stem), c.length, c.record, c.offset, c.bytes);
    const bool trades = std::string(c.stem) == "HIST";
    EXPECT_EQ(AccountTradesRead(folder, 1).readable, !trades);
    if (trades) {
      // The windows that read the trades.
      ExpectWindowsRefuse(folder, Kept({Path("HIST"), Path("GIVE"), Path("DATA")}), {0, 1});
    } else {
      BookTable table(folder, {1}, kDate);
      table.OpenPeriod();
      table.Load();
      EXPECT_FALSE(table.Accounts()[0].readable);
      ExpectWindowsRefuse(folder, Kept({Path("BOOK"), Path("DATA")}), {0, 2});
    }
  }
}

// 建玉分析グラフ over a cost file that cannot be read showed every amount 0 where 落玉一覧
// said the P/L is not right: it says so too, and shows no amount for the rows.
TEST_F(DamagedRecordsTest, TheGraphOverADamagedCostFileShowsNoAmountAsFact) {
  const std::string cost = readFile(nativePath(CostFileName("PP11")));
  writeFile(nativePath(CostFileName("PP11")), cost.substr(0, cost.size() - 1));
  ChildFrame frame;
  ScriptedMessages boxes;
  Openers().Trading.HistShow(folder, 1, {1, 1}, 2, 0, kDate);
  ChildFrame::Settle();
  auto* hist = dynamic_cast<FormHist*>(frame.ActiveForm());
  ASSERT_NE(hist, nullptr);
  ASSERT_FALSE(hist->model().table.List().empty());
  boxes.shown.clear();
  hist->Run(',');
  ChildFrame::Settle();
  FormGoodGrph* graph = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* g = dynamic_cast<FormGoodGrph*>(w); g && g->isVisible()) graph = g;
  if (!graph) graph = dynamic_cast<FormGoodGrph*>(frame.ActiveForm());
  ASSERT_NE(graph, nullptr);
  bool told = false;
  for (const MessageRequest& m : boxes.shown) told = told || m.text.contains(QStringLiteral("正しくありません"));
  EXPECT_TRUE(told);
  ASSERT_EQ(graph->grid()->rows(), 3);
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(graph->grid()->textMatrix(r, 3), "") << "row " << r;
    EXPECT_TRUE(graph->model().rows[static_cast<std::size_t>(r - 1)].unknown);
  }
  graph->close();
}

// 落玉一覧 and 帳簿 opened a level-5 account for a level-1 user when DATA0000.DEF was
// damaged: the failed read counted as level 0. The access check fails closed now, and
// says why.
TEST_F(DamagedRecordsTest, AnAccessCheckOverADamagedBrokerFileFailsClosed) {
  const std::string whole = readFile(DataDef());
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "whole");
    writeFile(DataDef(), damaged ? whole.substr(0, whole.size() - 1) : whole);
    bool unread = false;
    EXPECT_FALSE(AccountsWithin(folder, 1, {1, 2}, &unread));
    EXPECT_EQ(unread, damaged);
    for (int window = 0; window < 2; ++window) {
      ChildFrame frame;
      ScriptedMessages boxes;
      if (window == 0)
        Openers().Trading.HistShow(folder, 1, {2, 1, 2}, 2, 0, kDate);
      else
        Openers().Trading.BookShow(folder, 1, {2, 1, 2}, 2, kDate);
      ChildFrame::Settle();
      EXPECT_EQ(frame.ActiveForm(), nullptr) << "the window stays closed";
      ASSERT_EQ(boxes.shown.size(), 1u);
      if (damaged)
        EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("読み込めません"))) << boxes.shown[0].text.toStdString();
      else
        EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{14});
    }
  }
}

}  // namespace
