// The open-position table loaded from a small account: which trades are listed on the
// evaluation date, the sums backed out for later dates, the list orders and the summary
// labels.
#include "open/GoodList.h"

#include "Cp932.h"
#include "StoreFixture.h"
#include "book/BookFile.h"
#include "brokers/BrokerFiles.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

constexpr std::int32_t kDate = 20070305;  // a Monday
constexpr std::int32_t kMonth = 20070800;

Trade T(int kind, const char* code, std::int32_t open, double price, std::int32_t close = 0, double closePrice = 0) {
  Trade t;
  t.kind = kind;
  t.code = code;
  t.month = kMonth;
  t.units = 1;
  t.open = open;
  t.openPrice = price;
  t.close = close;
  t.closePrice = closePrice;
  t.display = "   ####0";
  return t;
}

class GoodListTest : public testing::Test {
 protected:
  void SetUp() override {
    fx.writeMaster({CodeEntry::Product("1", "PP11"), CodeEntry::Product("2", "GR02")}, 400);
    ASSERT_GT(CodeTableLoad(false), 0);
    for (const char* code : {"PP11", "GR02"}) fx.writeMonths(code, {MonthEntry{kMonth, 20060801, 20070828, '1'}});
    DataRec rec = DataRecParse(DataRecBlank());
    rec.code = "A1";
    rec.prevMargin = "1200";
    fx.write(folder + "DATA0000.DEF", DataRecBytes(rec));
    StorePrice("PP11", 20070302, 980);
  }

  static void StorePrice(const std::string& code, int date, float price) {
    std::string master;
    TukiArrays months;
    const int n = TukiList(master, CodeIndex(code), date, months);
    ASSERT_EQ(n, 1);
    ASSERT_EQ(DataDirMake(code), 0);
    PriceValues values{};
    PriceFlags flags{};
    values[4] = price;
    flags[4] = 1;
    PriceWriter writer;
    ASSERT_EQ(PriceWrite(writer, code, date, 0, months, 1, values, flags), PriceWriteStatus::Written);
    ASSERT_TRUE(writer.close());
  }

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

  static std::string Book(std::int32_t date, int slot, int column, std::int64_t amount) {
    BookEntry e;
    e.date = date;
    e.slot = slot;
    e.column = column;
    e.amount = amount;
    return *BookRecBytes(e);
  }

  // The fixture account: every case of the loading rules once.
  void Account1() {
    Trade takenBack = T(kSoldClosed, "PP11", 20070306, 1000, 20070307, 990);
    takenBack.net = 5000;
    Store(1, {T(kBoughtOpen, "GR02", 20070105, 500),  // open, stored before the closed ones
              T(kSoldClosed, "PP11", 20070201, 1000, 20070302, 990),  // closed the day before
              T(kBoughtClosed, "GR02", 20070301, 500, 20070306, 510),  // closed after the date
              takenBack,                                                // opened and closed after
              T(kSoldOpen, "PP11", 20070201, 1000), T(kBoughtOpen, "PP11", 20070202, 1010), T(0, "", 0, 0)});
    fx.write(AccountFile(folder, "DATA", 1, ".DAT"), "100000 0\r\n0 0\r\n0 0\r\n50000\r\n20000\r\n0\r\n");
    fx.write(AccountFile(folder, "BOOK", 1, ".DAT"),
             Book(20070305, 3, BookDeposit, 1000) + Book(20070306, 3, BookDeposit, 30000));
    fx.write(AccountFile(folder, "BOOK", 1, ".$$$"), Book(20070305, 3, BookDeposit, 7));
  }

  // Listed rows as "code kind @record price".
  static std::vector<std::string> Rows(const GoodTable& t, const std::vector<int>& rows) {
    std::vector<std::string> out;
    for (int i : rows) {
      const GoodEntry& e = t.entries[static_cast<std::size_t>(i)];
      out.push_back(e.trade().code + " " + std::to_string(e.trade().kind) + " @" + std::to_string(e.pos.record) +
                    " " + std::to_string(static_cast<int>(e.price)));
    }
    return out;
  }

  StoreFixture fx;
  const std::string folder = Env().DataDir + "$$13\\";
};

TEST_F(GoodListTest, LoadingTheAccountOnTheEvaluationDate) {
  Account1();
  GoodTable t = GoodLoad(folder, {1}, kDate, 200);
  ASSERT_EQ(t.accounts.size(), 1u);
  EXPECT_FALSE(t.truncated);
  // The day-before closing is not listed, and the open trades behind it are read all the
  // same; both PP11 entries share one price, GR02 has none and shows its opening price.
  EXPECT_EQ(Rows(t, GoodSortList(t, 0, 0)),
            (std::vector<std::string>{"GR02 2 @1 500", "PP11 1 @5 980", "PP11 2 @6 980", "GR02 4 @3 510"}));
  EXPECT_EQ(Rows(t, GoodSortList(t, 0, 1)),
            (std::vector<std::string>{"GR02 2 @1 500", "GR02 4 @3 510", "PP11 1 @5 980", "PP11 2 @6 980"}));
  EXPECT_EQ(Rows(t, GoodSortList(t, 2, 0)), (std::vector<std::string>{"GR02 2 @1 500", "GR02 4 @3 510"}));
  EXPECT_EQ(Rows(t, GoodSortList(t, 1, 0)), (std::vector<std::string>{"PP11 1 @5 980", "PP11 2 @6 980"}));

  // Every month of the fixture flags the temporary margin and is the nearest trading one.
  for (const GoodEntry& e : t.entries) EXPECT_EQ(e.selector, 1) << e.trade().code;

  const GoodAccount& a = t.accounts[0];
  // Taken back: the net of the trade opened and closed after the date (slot 3, closed
  // after 1996-10) and the deposit of the next day; the deposit of the day itself stays.
  EXPECT_EQ(a.sums.pl[3], 15000);
  EXPECT_EQ(a.plAfter[3], 5000);
  EXPECT_EQ(a.sums.cash[3], 20000);
  EXPECT_EQ(a.cashAfter[3], 30000);
  EXPECT_EQ(a.sums.cash[0], 120000);
  EXPECT_EQ(a.prevCall, 1200);
  EXPECT_FALSE(std::filesystem::exists(fx.path(AccountFile(folder, "BOOK", 1, ".$$$"))));

  // The save writes the files' own totals back.
  const std::vector<AccountSave> save = GoodSaveAccounts(t);
  EXPECT_EQ(save[0].sums.cash[3], 50000);
  EXPECT_EQ(save[0].sums.pl[3], 20000);

  // Entries marked for removal are never listed.
  t.entries[0].pos.trade.kind = kRemoveBought;
  EXPECT_EQ(GoodSortList(t, 0, 0).size(), 3u);
}

TEST_F(GoodListTest, AFullTableStillReadsTheSumsAndAnEmptyAccountListsNothing) {
  Account1();
  const GoodTable t = GoodLoad(folder, {1, 2}, kDate, 2);
  EXPECT_TRUE(t.truncated);
  EXPECT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.accounts[0].sums.cash[3], 20000);
  EXPECT_EQ(t.accounts[1].sums, AccountSums{});

  const GoodTable empty = GoodLoad(folder, {2}, kDate, 200);
  EXPECT_TRUE(empty.entries.empty());
  EXPECT_TRUE(GoodSortList(empty, 0, 0).empty());
}

TEST_F(GoodListTest, AMonthNotYetTradingOnTheDateIsNotListed) {
  fx.writeMonths("GR02", {MonthEntry{kMonth, 20070310, 20070828}});
  Store(1, {T(kBoughtOpen, "GR02", 20070312, 500)});
  EXPECT_TRUE(GoodLoad(folder, {1}, kDate, 200).entries.empty());
}

// ---- Summary labels ------------------------------------------------------------------------

struct SummaryCase {
  const char* what;
  int filter;
  std::int32_t date;
  int kind, accounts;
  std::int64_t margin, diff, call;
  std::array<std::int64_t, 4> securities;
  const char* returnable;
  const char* without;
  const char* caption;
};

TEST(GoodSummary, LabelsAndTheAdditionalMarginCaption) {
  // Cash: 950,000 in slot 1, 300,000 in the unified slot 3; no profit and loss.
  const SummaryCase cases[] = {
      {"not unified", 1, 19960902, 0, 1, 100000, -10000, 0, {0, 0, 0, 0}, "     850,000", "", "追証拠金0.199回"},
      {"unified: slot 3 added", 1, 19961001, 0, 1, 100000, -10000, 0, {0, 0, 0, 0}, "   1,150,000", "",
       "追証拠金0.199回"},
      {"with securities", 3, 20070305, 0, 1, 100000, 0, 0, {40000, 0, 0, 40000}, "   1,190,000",
       "   1,150,000", "差損益率  0.0％"},
      {"securities outside the filter's slots", 1, 20070305, 0, 1, 100000, 0, 0, {40000, 0, 40000, 0},
       "   1,150,000", "", "差損益率  0.0％"},
      {"losses past half the margin", 3, 20070305, 0, 1, 100000, -60000, 0, {0, 0, 0, 0}, "   1,150,000", "",
       "追証拠金1.199回"},
      {"margin trading", 3, 20070305, 2, 1, 90000, -60000, 0, {0, 0, 0, 0}, "   1,160,000", "",
       "追証拠金 10.0％"},
      {"a call without a loss", 3, 20070305, 0, 1, 100000, 0, 3000, {0, 0, 0, 0}, "   1,147,000", "",
       "追証拠金"},
      {"no margin", 3, 20070305, 0, 1, 0, 0, 0, {0, 0, 0, 0}, "   1,250,000", "", "追証拠金"},
      {"several accounts, a large loss", 3, 20070305, 0, 2, 100000, -150000, 0, {0, 0, 0, 0}, "   1,150,000",
       "", "差損益率 -150％"},
  };
  for (const SummaryCase& c : cases) {
    GoodTotals totals;
    totals.cash = {1250000, 950000, 0, 300000};
    totals.securities = c.securities;
    OpenRunResult run;
    run.totals.margin = c.margin;
    run.totals.diff = c.diff;
    run.call = {c.call, 0, 0, c.call};
    const GoodSummary s = GoodSummaryTexts(totals, run, c.filter, c.date, c.kind, c.accounts);
    EXPECT_EQ(cp932ToUtf8(s.returnable), c.returnable) << c.what;
    EXPECT_EQ(cp932ToUtf8(s.withoutSecurities), c.without) << c.what;
    EXPECT_EQ(cp932ToUtf8(s.callCaption), c.caption) << c.what;
  }
}

}  // namespace
