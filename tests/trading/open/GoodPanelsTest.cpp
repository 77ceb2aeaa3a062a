// The open-position window's panels over a small broker folder: registering futures and
// option positions, settling, deleting, exercising, the cash, collateral and repayment
// commands with their refusals and book lines, and what a save makes of all of them.
#include "open/ProcGOOD.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "book/BookFile.h"
#include "brokers/BrokerFiles.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "screen/KeyCodes.h"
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
constexpr std::int32_t kAug = 20070800;

Trade T(int kind, const char* code, std::int32_t open, double price, std::int64_t units, std::int32_t month = kAug) {
  Trade t;
  t.kind = kind;
  t.code = code;
  t.month = month;
  t.units = units;
  t.open = open;
  t.openPrice = price;
  t.display = "   ####0";
  return t;
}

class GoodPanelsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every numbered box says its number, so a test reads which one was asked.
    std::string chk;
    for (int n = 1; n <= 200; ++n) {
      std::string text = "#" + std::to_string(n);
      text.resize(76, ' ');
      chk += "30" + text + "\r\n";
    }
    fx.write("CHK.DEF", chk);
    CodeEntry call = CodeEntry::Product("1", "TA11");
    call.trade = "2";
    call.putCall = "    PP11";
    fx.writeMaster({CodeEntry::Product("1", "PP11"), call, CodeEntry::Product("2", "GR02")}, 400);
    ASSERT_GT(CodeTableLoad(false), 0);
    fx.writeMonths("PP11", {MonthEntry{19961200, 19951201, 19961225}, MonthEntry{20070600, 20060601, 20070628},
                            MonthEntry{kAug, 20060801, 20070828, '1'}});
    fx.writeMonths("TA11", {MonthEntry{kAug, 20060801, 20070828}});
    for (const char* code : {"PP11", "TA11"}) {
      CostRec row;
      row.from = 19950100;
      row.input = row.display = "   ####0";
      row.multiplier = 10;
      row.strikeStep = code[0] == 'T' ? 50 : 0;
      ASSERT_EQ(CostSave(code, {row}), StoreStatus::Ok);
    }
    TukiCacheInvalidate();
    Price("PP11", 20070302, 1030);
    Price("PP11", kDate, 1040);
    Price("TA11", kDate, 30, 1050);

    std::string list;
    for (int n = 1; n <= 2; ++n) {
      DataRec rec = DataRecParse(DataRecBlank());
      rec.code = "A" + std::to_string(n);
      rec.name = "口座"_sj + std::to_string(n);
      rec.level = "0";
      list += DataRecBytes(rec);
    }
    fx.write(folder + "DATA0000.DEF", list);
    fx.write("GOOD.PRN", "\r\n\r\n\r\n\r\n\r\n&1   &2     &3  \r\n\r\n");

    Trade closed = T(kBoughtClosed, "PP11", 20070202, 990, 2);
    closed.close = kDate;
    closed.closePrice = 1010;
    closed.net = 400;
    Trade longCall = T(kBoughtOpen, "TA11", 20070203, 35, 3);
    longCall.strike = 1050;
    longCall.premium = -1000;
    Trade exercised = T(kBoughtOpen, "TA11", 20070204, 40, 2);
    exercised.strike = 1000;
    exercised.premium = -800;
    Store(1, {T(kSoldOpen, "PP11", 20070201, 1000, 5), closed, longCall, exercised});
    Store(2, {T(kSoldOpen, "PP11", 19960902, 1000, 1, 19961200)});
  }

  void Price(const char* code, std::int32_t date, float close, float strike = 0) {
    std::string master;
    TukiArrays months;
    const int n = TukiList(master, CodeIndex(code), date, months);
    int k = 0;
    for (int i = 1; i <= n; ++i)
      if (months.TukiMonth[static_cast<std::size_t>(i)] == kAug) k = i;
    ASSERT_GT(k, 0);
    ASSERT_EQ(DataDirMake(code), 0);
    PriceValues values{};
    PriceFlags flags{};
    values[4] = close;
    flags[4] = 1;
    PriceWriter writer;
    ASSERT_EQ(PriceWrite(writer, code, date, 0, months, k, values, flags, strike, strike != 0 ? 1 : 0),
              PriceWriteStatus::Written);
    ASSERT_TRUE(writer.close());
  }

  void Store(int n, const std::vector<Trade>& trades) {
    std::string hist, give;
    for (const Trade& t : trades) {
      std::string h = EmptyHist(), g = EmptyGive();
      ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      hist += h;
      give += g;
    }
    fx.write(AccountFile(folder, "HIST", n, ".DAT"), hist);
    fx.write(AccountFile(folder, "GIVE", n, ".DAT"), give);
  }

  void Sums(int n, const AccountSums& sums) { fx.write(AccountFile(folder, "DATA", n, ".DAT"), SumsText(sums)); }

  ProcGOOD Open(int account, std::int32_t date, int filter = -1) {
    ProcGOOD p(folder, 2, {1, static_cast<std::int16_t>(account)}, 2, date);
    p.Got();
    if (filter >= 0) p.filter = filter;
    return p;
  }

  // Puts the cursor on the listed entry of that code, kind, units (and opening price).
  static int Point(ProcGOOD& p, const char* code, int kind, std::int64_t units, double price = 0) {
    for (std::size_t r = 0; r < p.rows.size(); ++r) {
      const GoodEntry& e = p.table.entries[static_cast<std::size_t>(p.rows[r])];
      if (e.trade().code == code && e.trade().kind == kind && e.trade().units == units &&
          (price == 0 || e.trade().openPrice == price)) {
        p.cursor = static_cast<int>(r) + 1;
        return p.rows[r];
      }
    }
    ADD_FAILURE() << code << " kind " << kind << " units " << units << " is not listed";
    return -1;
  }

  // The table as "code kind units@price record", in table order.
  static std::vector<std::string> Table(const ProcGOOD& p) {
    std::vector<std::string> out;
    for (const GoodEntry& e : p.table.entries)
      out.push_back(e.trade().code + " " + std::to_string(e.trade().kind) + " " + std::to_string(e.trade().units) +
                    "@" + std::to_string(static_cast<int>(e.trade().openPrice)) + " r" +
                    std::to_string(e.pos.record));
    return out;
  }

  // The numbers of the boxes shown.
  static std::vector<int> Asked(const ScriptedMessages& boxes) {
    std::vector<int> out;
    for (const MessageRequest& m : boxes.shown)
      out.push_back(m.text.startsWith('#') ? m.text.mid(1).toInt() : -1);
    return out;
  }

  // A pending book line as "date slot counterpart column amount".
  static std::vector<std::string> Lines(const std::vector<std::string>& records) {
    std::vector<std::string> out;
    for (const std::string& r : records) {
      const BookEntry b = BookEntryParse(r);
      out.push_back(std::to_string(b.date) + " " + std::to_string(b.slot) + " " + std::to_string(b.counterpart) +
                    " " + std::to_string(b.column) + " " + std::to_string(b.amount));
    }
    return out;
  }

  StoreFixture fx;
  const std::string folder = Env().DataDir + "$$13\\";
};

TEST_F(GoodPanelsTest, NewFuturesPositions) {
  ProcGOOD p = Open(1, kDate);
  const std::size_t before = p.table.entries.size();
  p.Key(KeyCodes.F2);
  ASSERT_EQ(p.panel.shown, GoodPanel::Entry);
  EXPECT_TRUE(p.panel.searchShown);
  EXPECT_FALSE(p.panel.enabled[0]);
  EXPECT_FALSE(p.panel.visible(3));

  // The code proposes the farthest month and its price.
  p.PanelEdit(2, "PP11");
  EXPECT_FALSE(p.panel.searchShown);
  EXPECT_TRUE(p.panel.visible(3));
  EXPECT_FALSE(p.panel.visible(11));
  EXPECT_EQ(p.panel.text(3), "0708");
  EXPECT_EQ(p.panel.text(6), "1040");
  // A month that does not trade on the date is replaced by the farthest; Up and Down step.
  p.PanelEdit(3, "0705");
  p.PanelLeave(3);
  EXPECT_EQ(p.panel.text(3), "0708");
  p.Key(KeyCodes.Up);
  EXPECT_EQ(p.panel.text(3), "0706");
  p.Key(KeyCodes.Up);
  EXPECT_EQ(p.panel.text(3), "0706");
  p.Key(KeyCodes.Down);
  EXPECT_EQ(p.panel.text(3), "0708");

  // Nothing is registered with a value the user did not type.
  p.PanelEdit(4, "3");
  p.PanelEdit(5, "2");
  for (const auto& [box, text] : std::vector<std::pair<int, std::string>>{{6, ""}, {6, "10x"}, {4, "3a"}, {5, "100000000"}}) {
    ProcGOOD q = p;
    q.PanelEdit(box, text);
    ScriptedMessages boxes({AnsOk});
    q.PanelButton(0);
    EXPECT_EQ(boxes.shown.size(), 1u) << box << " " << text;
    EXPECT_EQ(q.table.entries.size(), before) << box << " " << text;
    EXPECT_EQ(q.panel.shown, GoodPanel::Entry);
  }

  // Sell 3 and buy 2: a kind-1 entry, then a kind-2 one, dated 2004 by the two-digit year.
  p.PanelEdit(1, "040105");
  p.PanelEdit(7, "memo");
  p.Key(KeyCodes.F10);
  EXPECT_EQ(p.panel.shown, GoodPanel::None);
  EXPECT_TRUE(p.saveEnabled);
  ASSERT_EQ(p.table.entries.size(), before + 2);
  const GoodEntry& sold = p.table.entries[before];
  const GoodEntry& bought = p.table.entries[before + 1];
  EXPECT_EQ(sold.trade().kind, kSoldOpen);
  EXPECT_EQ(sold.trade().units, 3);
  EXPECT_EQ(bought.trade().kind, kBoughtOpen);
  EXPECT_EQ(bought.trade().units, 2);
  EXPECT_EQ(sold.trade().open, 20040105);
  EXPECT_EQ(sold.trade().month, kAug);
  EXPECT_EQ(sold.trade().openPrice, 1040);
  EXPECT_EQ(sold.trade().memo, "memo");
  EXPECT_EQ(sold.trade().display, "   ####0");
  EXPECT_EQ(sold.lastDay, 20070828);
  EXPECT_EQ(sold.selector, 2);  // the month's temporary margin, second of two months
  EXPECT_EQ(sold.pos.account, 1);
  EXPECT_EQ(sold.pos.record, 0);
  // The evaluation price is the one the table already holds for the month: the stored
  // short's, stepped to 1111 here.
  EXPECT_EQ(sold.price, 1040);
  for (GoodEntry& e : p.table.entries)
    if (e.trade().code == "PP11" && e.trade().month == kAug) e.price = 1111;
  p.Key(KeyCodes.F2);
  p.PanelEdit(2, "PP11");
  p.PanelEdit(1, "990105");
  p.PanelEdit(5, "1");
  p.PanelButton(0);
  EXPECT_EQ(p.table.entries.back().trade().open, 19990105);
  EXPECT_EQ(p.table.entries.back().price, 1111);

  // Both units empty: nothing added, the panel closes all the same.
  p.Key(KeyCodes.F2);
  p.PanelEdit(2, "PP11");
  p.PanelButton(0);
  EXPECT_EQ(p.table.entries.size(), before + 3);
  EXPECT_EQ(p.panel.shown, GoodPanel::None);
}

TEST_F(GoodPanelsTest, NewOptionPositions) {
  ProcGOOD p = Open(1, kDate);
  const std::int64_t pl = p.table.accounts[0].sums.pl[3];
  p.Key(KeyCodes.F2);
  p.PanelEdit(2, "TA11");
  EXPECT_TRUE(p.panel.strikeShown);
  // The underlying's price the day before (1030) goes onto the grid of 50 (1050); the
  // strike that has its own folder is listed once.
  EXPECT_EQ(p.panel.strikes, (std::vector<std::string>{"     900", "     950", "    1000", "    1050", "    1100",
                                                       "    1150", "    1200"}));
  EXPECT_EQ(p.panel.text(11), "1050");
  EXPECT_EQ(p.panel.text(6), "30");
  // A typed strike snaps to the list.
  p.PanelEdit(11, "1060");
  p.PanelLeave(11);
  EXPECT_EQ(p.panel.text(11), "1100");
  p.PanelEdit(11, "1050");
  p.PanelLeave(11);

  // Sold: the premium received is positive and booked at once.
  p.PanelEdit(4, "2");
  EXPECT_EQ(p.panel.text(12), "600");
  EXPECT_EQ(p.panel.text(13), "600");
  p.PanelButton(0);
  EXPECT_EQ(p.table.entries.back().trade().premium, 600);
  EXPECT_EQ(p.table.entries.back().trade().strike, 1050);
  EXPECT_EQ(p.table.entries.back().option, 2);
  EXPECT_EQ(p.table.accounts[0].sums.pl[3], pl + 600);
  // Bought: negative. A second entry of the month takes the first one's evaluation
  // price though its strike differs.
  const double shared = p.table.entries.back().price;
  p.Key(KeyCodes.F2);
  p.PanelEdit(2, "TA11");
  p.PanelEdit(11, "1100");
  p.PanelLeave(11);
  p.PanelEdit(6, "30");
  p.PanelEdit(5, "1");
  EXPECT_EQ(p.panel.text(13), "-300");
  p.PanelButton(0);
  EXPECT_EQ(p.table.entries.back().trade().premium, -300);
  EXPECT_EQ(p.table.entries.back().price, shared);
  EXPECT_EQ(p.table.accounts[0].sums.pl[3], pl + 300);
}

// The premium a new option position books comes from the preview: with the option's
// COST.DBF there but unreadable it is refused, the panel kept and nothing booked.
TEST_F(GoodPanelsTest, ANewOptionsPremiumComputedWithoutItsScheduleIsRefused) {
  ProcGOOD p = Open(1, kDate);
  const std::int64_t pl = p.table.accounts[0].sums.pl[3];
  const std::size_t entries = p.table.entries.size();
  p.Key(KeyCodes.F2);
  p.PanelEdit(2, "TA11");
  const std::filesystem::path path = nativePath(CostFileName("TA11"));
  const ReadFaultHook old =
      SetReadFault([&](const std::filesystem::path& f) { return f == path ? ReadFault::Error : ReadFault::None; });
  p.PanelEdit(4, "2");
  ScriptedMessages boxes;
  p.PanelButton(0);
  SetReadFault(old);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains(cp932ToQString(CostFileName("TA11"))));
  EXPECT_EQ(p.panel.shown, GoodPanel::Entry);
  EXPECT_EQ(p.table.entries.size(), entries);
  EXPECT_EQ(p.table.accounts[0].sums.pl[3], pl);
  // Read again, the same entry books its premium.
  p.PanelEdit(4, "2");
  p.PanelButton(0);
  EXPECT_EQ(p.table.entries.size(), entries + 1);
  EXPECT_EQ(p.table.accounts[0].sums.pl[3], pl + 600);
}

// A month list that does not read is no list of the product's months: every record of
// PP11's DATE.DBF damaged in one field, before the window opens (as a start finds it) or
// written in place by another tool while the window is open (the list keeps the file
// open between scans). The window names the file, the new-position panel offers no month
// and registers nothing, and says so once.
TEST_F(GoodPanelsTest, AMonthListThatDoesNotReadIsToldAndOffersNoMonth) {
  const struct {
    const char* what;
    std::size_t offset;
    std::int32_t value;
  } damages[] = {
      {"month INT_MIN", daterec::Month, INT32_MIN},
      {"first day past the calendar", daterec::Top, 99991232},
      {"last day -1", daterec::End, -1},
      {"last day INT_MIN", daterec::End, INT32_MIN},
  };
  const std::string name = DateFileName("PP11");
  const QString named = cp932ToQString(name);
  const std::string whole = fx.read(Env().HostDir + "PP11DATE.DBF");
  ASSERT_EQ(whole.size() % daterec::Length, 0u);
  const auto said = [&](const ScriptedMessages& boxes) {
    int n = 0;
    for (const MessageRequest& m : boxes.shown) n += m.text.contains(named) ? 1 : 0;
    return n;
  };
  for (const auto& d : damages) {
    std::string damaged = whole;
    for (std::size_t at = 0; at < damaged.size(); at += daterec::Length) {
      std::string rec = damaged.substr(at, daterec::Length);
      field::putI32(rec, d.offset, d.value);
      damaged.replace(at, daterec::Length, rec);
    }
    for (const bool whileOpen : {false, true}) {
      SCOPED_TRACE(std::string(d.what) + (whileOpen ? ", written while the window is open" : ", before it opens"));
      writeFile(nativePath(name), whole);
      TukiCacheInvalidate();
      if (!whileOpen) writeFile(nativePath(name), damaged);
      ScriptedMessages boxes({AnsOk, AnsOk, AnsOk, AnsOk});
      ProcGOOD p = Open(1, kDate);
      // The positions of PP11 are valued from a list that is not the product's: told.
      EXPECT_EQ(said(boxes), whileOpen ? 0 : 1);
      const std::size_t entries = p.table.entries.size();
      if (whileOpen) writeFile(nativePath(name), damaged);
      const int before = said(boxes);
      p.Key(KeyCodes.F2);
      p.PanelEdit(2, "PP11");
      EXPECT_EQ(said(boxes), before + 1);
      EXPECT_EQ(p.panel.monthCount, 0);
      EXPECT_EQ(p.panel.text(3), "");
      p.PanelEdit(3, "0708");
      p.PanelLeave(3);
      p.PanelEdit(5, "1");
      p.PanelEdit(6, "1040");
      p.PanelButton(0);
      EXPECT_EQ(p.table.entries.size(), entries);
      EXPECT_FALSE(p.saveEnabled);
      EXPECT_EQ(said(boxes), before + 1) << "told once";
      // Whole again, the months are offered without another word.
      writeFile(nativePath(name), whole);
      p.Key(KeyCodes.F2);
      p.PanelEdit(2, "PP11");
      EXPECT_EQ(p.panel.text(3), "0708");
      EXPECT_EQ(said(boxes), before + 1);
    }
  }
}

TEST_F(GoodPanelsTest, Settlements) {
  struct Case {
    const char* name;
    const char* code;
    int kind;
    std::int64_t units;
    int button;
    std::string settle, price;
    std::vector<int> asked;
    std::vector<std::string> table;  // the entries that are not the untouched stored ones
    std::int64_t pl;                 // slot 3 of the account's profit and loss after
  };
  // Stored: 1 PP11 short 5@1000, 2 PP11 closed long 2@990 (net 400), 3 TA11 long call
  // 3@35 (premium -1000), 4 TA11 long call 2@40 strike 1000 (premium -800).
  const std::vector<Case> cases = {
      {"2 of 5 of a stored short", "PP11", kSoldOpen, 5, 0, "2", "1020", {12},
       {"PP11 5 5@1000 r1", "PP11 3 2@1000 r0", "PP11 1 3@1000 r0"}, -400},
      {"deleting a stored closed entry", "PP11", kBoughtClosed, 2, 3, "", "", {31},
       {"PP11 6 2@990 r2", "PP11 2 2@990 r0"}, -400},
      {"one of three units of a bought option", "TA11", kBoughtOpen, 3, 0, "1", "35", {88},
       {"TA11 6 3@35 r3", "TA11 4 1@35 r0", "TA11 2 2@35 r0"}, 350},
      {"exercising a long call", "TA11", kBoughtOpen, 2, 8, "", "", {97},
       {"TA11 6 2@40 r4", "TA11 4 2@40 r0", "PP11 2 2@1000 r0"}, 0},
      {"declined", "PP11", kSoldOpen, 5, 0, "", "", {12}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcGOOD p = Open(1, kDate);
    const std::int64_t pl = p.table.accounts[0].sums.pl[3];
    const int at = Point(p, c.code, c.kind, c.units);
    p.Key(KeyCodes.F1);
    ASSERT_EQ(p.panel.shown, GoodPanel::Settle);
    if (!c.settle.empty()) p.PanelEdit(102, c.settle);
    if (!c.price.empty()) p.PanelEdit(106, c.price);
    ScriptedMessages boxes({c.table.empty() ? AnsNo : AnsYes});
    p.PanelButton(c.button);
    EXPECT_EQ(Asked(boxes), c.asked);
    std::vector<std::string> changed;
    for (const std::string& line : Table(p))
      if (line.find(" r0") != std::string::npos || line[5] == '5' || line[5] == '6') changed.push_back(line);
    EXPECT_EQ(changed, c.table);
    EXPECT_EQ(p.table.accounts[0].sums.pl[3] - pl, c.pl);
    EXPECT_EQ(p.panel.shown, c.table.empty() ? GoodPanel::Settle : GoodPanel::None);
    EXPECT_EQ(p.saveEnabled, !c.table.empty());
    EXPECT_EQ(p.panel.settleEntry, c.table.empty() ? at : -1);
  }
}

TEST_F(GoodPanelsTest, SettlementDetails) {
  ProcGOOD p = Open(1, kDate);
  // One of three units of a bought option: the shares of its -1000 premium.
  Point(p, "TA11", kBoughtOpen, 3);
  p.Key(KeyCodes.F1);
  p.PanelEdit(102, "1");
  {
    ScriptedMessages boxes({AnsYes});
    p.PanelButton(0);
  }
  const auto find = [&](int kind, std::int64_t units, double price) -> const GoodEntry& {
    for (const GoodEntry& e : p.table.entries)
      if (e.trade().code == "TA11" && e.trade().kind == kind && e.trade().units == units &&
          e.trade().openPrice == price)
        return e;
    static GoodEntry none;
    ADD_FAILURE() << kind << " " << units;
    return none;
  };
  EXPECT_EQ(find(kBoughtClosed, 1, 35).trade().premium, -334);
  EXPECT_EQ(find(kBoughtOpen, 2, 35).trade().premium, -666);

  // Exercising the long call of 2: a long PP11 position at the strike, dated the
  // panel's date, and the option closed with its premium as its net.
  Point(p, "TA11", kBoughtOpen, 2, 40);
  p.Key(KeyCodes.F1);
  p.Key(KeyCodes.PageDown);  // the panel's date: the trading day before
  {
    ScriptedMessages boxes({AnsYes});
    p.PanelButton(8);
  }
  const GoodEntry& under = p.table.entries.back();
  EXPECT_EQ(under.trade().code, "PP11");
  EXPECT_EQ(under.trade().kind, kBoughtOpen);
  EXPECT_EQ(under.trade().openPrice, 1000);
  EXPECT_EQ(under.trade().open, 20070302);
  EXPECT_EQ(under.price, 1040);  // the open entries' price, not the closed one's 1010
  const GoodEntry& closed = find(kBoughtClosed, 2, 40);
  EXPECT_EQ(closed.trade().net, -800);
  EXPECT_EQ(closed.trade().close, 20070302);

  // Settling all units of an entry not stored yet leaves one closed entry.
  p.Key(KeyCodes.F2);
  p.PanelEdit(2, "PP11");
  p.PanelEdit(4, "1");
  p.PanelButton(0);
  const std::size_t n = p.table.entries.size();
  Point(p, "PP11", kSoldOpen, 1);
  p.Key(KeyCodes.F1);
  {
    ScriptedMessages boxes({AnsYes});
    p.PanelButton(0);
  }
  EXPECT_EQ(p.table.entries.size(), n);
  EXPECT_EQ(p.table.entries.back().trade().kind, kSoldClosed);
  EXPECT_EQ(p.table.entries.back().pos.record, 0);

  // Buttons: a closed entry offers 変更 and 削除 only; an open one after it its own again.
  Point(p, "PP11", kBoughtClosed, 2);
  p.Key(KeyCodes.F1);
  EXPECT_EQ(p.panel.caption[0], "変更(&0)"_sj);
  EXPECT_EQ(p.panel.enabled, (std::array<bool, 10>{true, false, false, true, false, false, false, false, false, false}));
  p.PanelCancel();
  Point(p, "PP11", kSoldOpen, 5);
  p.Key(KeyCodes.F1);
  EXPECT_EQ(p.panel.caption[0], "買戻(&0)"_sj);
  EXPECT_EQ(p.panel.caption[8], "現物(&8)"_sj);
  EXPECT_EQ(p.panel.enabled, (std::array<bool, 10>{true, true, false, true, false, false, true, false, true, false}));
  // 組合 and 現物 answer that they are not offered.
  ScriptedMessages boxes({AnsOk, AnsOk});
  p.Key(KeyCodes.F6);
  p.Key(KeyCodes.F8);
  EXPECT_EQ(Asked(boxes), (std::vector<int>{10, 10}));
  EXPECT_EQ(p.panel.shown, GoodPanel::Settle);
}

TEST_F(GoodPanelsTest, ASettlementBooksIntoItsMinistrySlotBeforeOctober1996) {
  for (const auto& [pageUp, slot] : std::vector<std::pair<bool, int>>{{false, 1}, {true, 3}}) {
    ProcGOOD p = Open(2, 19960930);
    Point(p, "PP11", kSoldOpen, 1);
    p.Key(KeyCodes.F1);
    if (pageUp) p.Key(KeyCodes.PageUp);
    p.PanelEdit(106, "990");
    ScriptedMessages boxes({AnsYes});
    p.PanelButton(0);
    EXPECT_EQ(p.table.accounts[0].sums.pl[static_cast<std::size_t>(slot)], 100) << slot;
    EXPECT_EQ(p.table.accounts[0].sums.pl[0], 100);
  }
}

TEST_F(GoodPanelsTest, CashCollateralAndRepayment) {
  struct Case {
    const char* name;
    std::int32_t date;
    int filter;
    AccountSums sums;
    int key;          // the panel's key
    std::string amount;
    int button;
    std::vector<int> asked;
    int slot;                         // the slot the panel works on
    std::vector<std::string> lines;   // pending book lines
    std::array<std::int64_t, 4> cash, pl, securities;  // after
  };
  AccountSums none;
  AccountSums cash1;
  cash1.cash = {0, 150000, 0, 0};
  AccountSums owed;
  owed.pl = {0, -20000, 0, 0};
  const int F3 = KeyCodes.F3, F4 = KeyCodes.F4, F5 = KeyCodes.F5;
  const std::vector<Case> cases = {
      {"slot 1 empty in October 1996: slot 3", 19961001, 1, none, F3, "5000", 3, {79}, 3,
       {"19961001 3 0 1 5000"}, {5000, 0, 0, 5000}, {}, {}},
      {"slot 1 holding cash: slot 1", 19961001, 1, cash1, F3, "5000", 3, {77}, 1,
       {"19961001 1 0 1 5000"}, {155000, 155000, 0, 0}, {}, {}},
      {"transfer on 1996-09-30", 19960930, 1, cash1, F3, "100000", 5, {62}, 1,
       {"19960930 1 2 2 100000", "19960930 2 1 1 100000"}, {150000, 50000, 100000, 0}, {}, {}},
      {"transfer on 1996-10-01", 19961001, 1, cash1, F3, "100000", 5, {75}, 1,
       {"19961001 1 3 2 100000", "19961001 3 1 1 100000"}, {150000, 50000, 0, 100000}, {}, {}},
      {"withdrawing more than the balance", 19961001, 1, cash1, F3, "150001", 4, {27}, 1, {},
       {150000, 150000, 0, 0}, {}, {}},
      {"repaying more than is owed", 19961001, 1, owed, F5, "30000", 3, {26}, 1, {}, {}, {-20000, -20000, 0, 0}, {}},
      {"repaying what is owed", 19961001, 1, owed, F5, "20000", 3, {80}, 1,
       {"19961001 1 0 1 20000", "19961001 1 1 4 20000"}, {}, {}, {}},
      {"a negative collateral deposit", 19961001, 3, none, F4, "-100", 3, {26}, 3, {}, {}, {}, {}},
      {"a collateral deposit", 19961001, 3, none, F4, "100", 3, {}, 3, {}, {}, {}, {100, 0, 0, 100}},
      {"the summed view after September 1996 works on slot 3", 19961001, 0, cash1, F3, "1000", 3, {79}, 3,
       {"19961001 3 0 1 1000"}, {151000, 150000, 0, 1000}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sums(2, c.sums);
    ProcGOOD p = Open(2, c.date, c.filter);
    p.Key(c.key);
    ASSERT_NE(p.panel.shown, GoodPanel::None);
    EXPECT_EQ(p.panel.slot, c.slot);
    const int base = c.key == F3 ? 200 : c.key == F4 ? 300 : 400;
    p.PanelEdit(base + 2, c.amount);
    ScriptedMessages boxes({AnsYes});
    p.PanelButton(c.button);
    EXPECT_EQ(Asked(boxes), c.asked);
    EXPECT_EQ(Lines(p.table.accounts[0].pendingBook), c.lines);
    const AccountSums& s = p.table.accounts[0].sums;
    const bool refused = !c.asked.empty() && (c.asked[0] < 30);
    if (!refused) {
      EXPECT_EQ(s.cash, c.cash);
      EXPECT_EQ(s.pl, c.pl);
      EXPECT_EQ(s.securities, c.securities);
    } else {
      EXPECT_EQ(p.panel.shown, c.key == F3 ? GoodPanel::Cash : c.key == F4 ? GoodPanel::Collateral
                                                                           : GoodPanel::Repayment);
      EXPECT_FALSE(p.saveEnabled);
    }
  }
}

TEST_F(GoodPanelsTest, TheSummedViewBeforeOctober1996RepaysBothSlotsAtOnce) {
  AccountSums sums;
  sums.pl = {0, 5000, -3000, 0};
  sums.cash = {0, 10000, 10000, 0};
  Sums(2, sums);
  ProcGOOD p = Open(2, 19960930);
  ASSERT_EQ(p.filter, 0);
  {
    ScriptedMessages boxes({AnsNo});
    p.Key(KeyCodes.F5);
    EXPECT_EQ(Asked(boxes), std::vector<int>{29});
  }
  EXPECT_TRUE(p.table.accounts[0].pendingBook.empty());
  ScriptedMessages boxes({AnsYes});
  p.Key(KeyCodes.F5);
  EXPECT_EQ(p.panel.shown, GoodPanel::None);
  EXPECT_EQ(Lines(p.table.accounts[0].pendingBook),
            (std::vector<std::string>{"19960930 1 1 3 5000", "19960930 2 2 4 3000"}));
  EXPECT_EQ(p.table.accounts[0].sums.cash, (std::array<std::int64_t, 4>{22000, 15000, 7000, 0}));
  EXPECT_EQ(p.table.accounts[0].sums.pl, (std::array<std::int64_t, 4>{}));
}

TEST_F(GoodPanelsTest, ASaveWritesWhatThePanelsDid) {
  AccountSums sums;
  sums.cash = {0, 0, 0, 600000};
  Sums(1, sums);
  fx.write(AccountFile(folder, "BOOK", 1, ".DAT"), [] {
    BookEntry b{20070310, 3, 0, BookDeposit, 500000, "later"};
    return *BookRecBytes(b);
  }());
  ProcGOOD p = Open(1, kDate);
  Point(p, "PP11", kSoldOpen, 5);
  p.Key(KeyCodes.F1);
  p.PanelEdit(102, "2");
  p.PanelEdit(106, "1020");
  {
    ScriptedMessages boxes({AnsYes});
    p.PanelButton(0);
  }
  Point(p, "TA11", kBoughtOpen, 2, 40);
  p.Key(KeyCodes.F1);
  {
    ScriptedMessages boxes({AnsYes});
    p.PanelButton(8);
  }
  p.Key(KeyCodes.F3);
  p.PanelEdit(202, "1000");
  p.PanelEdit(203, "fee");
  {
    ScriptedMessages boxes({AnsYes});
    p.PanelButton(4);
  }
  {
    ScriptedMessages boxes({AnsYes});
    ASSERT_TRUE(p.Save());
  }
  EXPECT_TRUE(p.table.accounts[0].pendingBook.empty());

  // The files: the closings before the closed record of their day (each new one before
  // the one before it), the open remainder and the underlying position after the last
  // record, the short's and the exercised option's records gone.
  std::vector<std::string> stored;
  for (const PositionEntry& e : AccountTradesRead(folder, 1).trades)
    stored.push_back(e.trade.code + " " + std::to_string(e.trade.kind) + " " + std::to_string(e.trade.units) + " r" +
                     std::to_string(e.record));
  EXPECT_EQ(stored, (std::vector<std::string>{"TA11 4 2 r1", "PP11 3 2 r2", "PP11 4 2 r3", "TA11 2 3 r4",
                                              "PP11 1 3 r5", "PP11 2 2 r6"}));
  const std::string log = fx.read(folder + "DATA.LOG");
  int notes = 0;
  const std::string heading = "登録日"_sj;
  for (std::size_t at = log.find(heading); at != std::string::npos; at = log.find(heading, at + 1)) ++notes;
  EXPECT_EQ(notes, 4);  // the closing, the option's closing, the remainder, the underlying
  // The withdrawal goes before the later deposit; the sums keep that deposit.
  std::vector<std::string> book;
  const std::string bytes = fx.read(AccountFile(folder, "BOOK", 1, ".DAT"));
  for (std::size_t i = 0; i + bookrec::Length <= bytes.size(); i += bookrec::Length)
    book.push_back(bytes.substr(i, bookrec::Length));
  EXPECT_EQ(Lines(book), (std::vector<std::string>{"20070305 3 0 2 1000", "20070310 3 0 1 500000"}));
  EXPECT_EQ(BookEntryParse(book[0]).memo, "fee");
  ProcGOOD again = Open(1, kDate);
  EXPECT_EQ(again.table.accounts[0].sums.cash[3], p.table.accounts[0].sums.cash[3]);
}

}  // namespace
