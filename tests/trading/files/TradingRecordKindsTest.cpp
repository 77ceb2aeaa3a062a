// The record kinds of the trading files, each one parse that accepts exactly what its
// writer lays out: every record a writer makes for values at their limits parses (money
// in millions and billions, negative amounts, units of 99,999,999, the largest prices,
// free records), and a record with any one field damaged does not.
#include "../brokers/CalcFixture.h"
#include "RecordDamage.h"
#include "ReadFile.h"
#include "book/BookFile.h"
#include "brokers/BrokerFiles.h"
#include "files/TradeFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

// The trades of every kind for values at their limits, each with the template it is
// written in; those TradeBytes refuses are left out by the caller.
std::vector<Trade> TradesAtTheirLimits() {
  std::vector<Trade> out;
  const char* const templates[] = {"   ####0", "   ##0.0", "  ##0.00", "  ###000"};
  const std::int64_t units[] = {0, 1, 9999, 10000, 10002, 99999999};
  const double prices[] = {0, 1, 0.5, 234567, 999999, 1000000, 1234567, 9999999999.0, 12345.5, -5};
  const std::int64_t amounts[] = {0, -1, -999999999, 1234567890, 9999999999};
  const std::string memos[] = {"", std::string(40, 'M'), "あいうえおかきくけこさしすせそたちつてと"_sj, "半角ｶﾅと全角"_sj};
  int i = 0;
  for (int kind = 1; kind <= 4; ++kind)
    for (const char* display : templates)
      for (std::int64_t u : units)
        for (double p : prices) {
          Trade t;
          t.code = "PP11";
          t.kind = kind;
          t.display = display;
          t.month = 20491200;
          t.units = u;
          t.open = 19900104;
          t.openPrice = p;
          if (t.closed()) {
            t.close = 20491230;
            t.closePrice = prices[(i + 3) % std::size(prices)];
            t.diff = amounts[i % std::size(amounts)];
            t.net = amounts[(i + 2) % std::size(amounts)];
          }
          t.premium = amounts[(i + 1) % std::size(amounts)];
          t.strike = i % 3 == 0 ? 999999 : i % 3 == 1 ? 0 : 1500;
          t.memo = memos[static_cast<std::size_t>(i) % std::size(memos)];
          out.push_back(t);
          ++i;
        }
  return out;
}

TEST(TradingRecordKinds, EveryTradeItsWriterLaysOutParsesAndReadsBack) {
  int written = 0;
  for (const Trade& t : TradesAtTheirLimits()) {
    std::string hist, give;
    if (TradeBytes(t, hist, give) != TradeFieldStatus::Ok) continue;
    ++written;
    SCOPED_TRACE(hist + give);
    EXPECT_TRUE(RecordParses(HistRecKind(), hist));
    EXPECT_TRUE(RecordParses(GiveRecKind(), give));
    // What it reads back is what it lays out again (a price is rounded to its template).
    std::optional<Trade> back = TradeParse(hist, give);
    ASSERT_TRUE(back.has_value());
    back->display = t.display;
    std::string hist2, give2;
    ASSERT_EQ(TradeBytes(*back, hist2, give2), TradeFieldStatus::Ok);
    EXPECT_EQ(hist2 + give2, hist + give);
  }
  // The limits themselves are among what is written, not all refused.
  EXPECT_GT(written, 500);
  Trade most;
  most.code = "PP11";
  most.kind = kBoughtClosed;
  most.display = "   ####0";
  most.month = 20070600;
  most.units = 99999999;
  most.open = 20060901;
  most.openPrice = 9999999999.0;
  most.close = 20061010;
  most.closePrice = 1234567;
  most.diff = -999999999;
  most.net = 9999999999;
  most.premium = 9999999999;
  std::string hist, give;
  ASSERT_EQ(TradeBytes(most, hist, give), TradeFieldStatus::Ok);
  EXPECT_TRUE(RecordParses(HistRecKind(), hist));
  EXPECT_TRUE(RecordParses(GiveRecKind(), give));
  // The empty pair a removal leaves.
  EXPECT_TRUE(RecordParses(HistRecKind(), EmptyHist()));
  EXPECT_TRUE(RecordParses(GiveRecKind(), EmptyGive()));
}

TEST(TradingRecordKinds, EveryBookLineItsWritersLayOutParses) {
  std::vector<std::string> records;
  for (int column = 1; column <= 4; ++column)
    for (int slot = 1; slot <= 3; ++slot)
      for (int counterpart = 0; counterpart <= 3; ++counterpart)
        for (std::int64_t amount : {std::int64_t{1}, std::int64_t{3000000}, std::int64_t{999999999}, bookrec::MaxAmount})
          for (std::int32_t date : {1, 19961001, 99999999}) {
            const auto rec = BookRecBytes({date, slot, counterpart, column, amount, "振替の備考、四十バイトまでの全角文字を入れる"_sj});
            ASSERT_TRUE(rec.has_value());
            records.push_back(*rec);
          }
  std::string blank;
  BookClear(blank);
  records.push_back(blank);
  // A line edited in the window: its date moved and its amount changed in place.
  std::vector<std::string> book(records.begin(), records.begin() + 4);
  std::vector<BookEdit> edits = {{1, 20491231, 1, bookrec::MaxAmount, "x"}, {3, 19500101, 1, 1, ""}};
  ASSERT_EQ(BookApplyEdits(book, edits).status, BookEditStatus::Ok);
  records.insert(records.end(), book.begin(), book.end());
  for (const std::string& rec : records) EXPECT_TRUE(RecordParses(BookRecKind(), rec)) << rec;
}

class BrokerRecordKinds : public CalcFixture {};

TEST_F(BrokerRecordKinds, EveryAccountAndAddressItsWritersLayOutParses) {
  std::vector<std::string> data = {DataRecBlank(), DataRecBytes(DataRecParse(DataRecBlank()))};
  const std::string wide = "全角の名前が三十バイトを越えて切られる取引先"_sj;
  for (int level = 0; level <= 5; ++level)
    for (const char* margin : {"", "0", "9999999999"})
      for (const char* link : {"", "0", "1", "99"}) {
        DataRec r = Account("K-00000001", std::to_string(level));
        r.name = wide;
        r.staff = wide;
        r.tel1 = "03-1234-56789999";
        r.telLine1 = "0088";
        r.faxLine2 = "";
        r.fiscalStart = level % 2 ? "0401" : "";
        r.orderLink = link;
        r.loginId = "LOGIN-ID-1234";
        r.prevMargin = margin;
        data.push_back(DataRecBytes(r));
      }
  for (const std::string& rec : data) EXPECT_TRUE(RecordParses(DataRecKind(), rec)) << rec;

  std::vector<std::string> addr = {AddrRecBlank(), AddrRecBytes(AddrRecParse(AddrRecBlank()))};
  for (const char* post : {"", "123", "123456", "1234567", "123-4567"}) {
    AddrRec a = AddrRecParse(AddrRecBlank());
    a.dmTarget = "1";
    a.post1 = post;
    a.post2 = post;
    a.addr1a = a.addr1b = a.addr2a = a.addr2b = wide;
    a.orderAddress = "https://" + std::string(80, 'w');
    addr.push_back(AddrRecBytes(a));
  }
  for (const std::string& rec : addr) EXPECT_TRUE(RecordParses(AddrRecKind(), rec)) << rec;
}

TEST_F(BrokerRecordKinds, EveryDiscountStepItsWriterLaysOutParses) {
  ASSERT_EQ(DiscWrite(folder, 1, {{19500101, 0}, {19970401, 5.5f}, {20050101, 100}, {20491231, 99.9f}}),
            BrokerStatus::Ok);
  ASSERT_EQ(DiscWrite(folder, 1, {{20000101, 10}}), BrokerStatus::Ok);  // three free records behind it
  const std::string bytes = readFile(nativePath(AccountFile(folder, "DISC", 1, ".DAT")));
  ASSERT_EQ(bytes.size(), 4u * kDiscRecLength);
  for (std::size_t at = 0; at < bytes.size(); at += kDiscRecLength)
    EXPECT_TRUE(RecordParses(DiscRecKind(), std::string_view(bytes).substr(at, kDiscRecLength)));
  // A step no dialog makes is refused, not stored as a record no reader takes.
  for (const DiscStep& s : {DiscStep{19491231, 5}, DiscStep{20500101, 5}, DiscStep{20000101, -1}, DiscStep{20000101, 100.5f}})
    EXPECT_EQ(DiscWrite(folder, 1, {s}), BrokerStatus::Failed) << s.start << " " << s.percent;
  EXPECT_EQ(readFile(nativePath(AccountFile(folder, "DISC", 1, ".DAT"))), bytes);
}

TEST(TradingRecordKinds, EverySumsFileItsWriterLaysOutParsesBack) {
  const std::int64_t values[] = {0, 1, -1, 3000000, -1347000, 2147483648, 99999999999, kSumsBound, -kSumsBound};
  for (std::int64_t v : values)
    for (std::int64_t w : values) {
      AccountSums s;
      s.cash = {0, v, w, v};
      s.pl = {0, w, v, w};
      s.securities = {0, v, v, w};
      bool damaged = false;
      EXPECT_EQ(SumsParse(SumsText(s), &damaged), s);
      EXPECT_FALSE(damaged) << SumsText(s);
    }
}

// The shape of the sums file: anything but its six lines of two and one numbers is damage.
TEST(TradingRecordKinds, ASumsFileOfAnyOtherShapeIsDamage) {
  AccountSums s;
  s.cash = {0, 0, 0, 3000000};
  const std::string whole = SumsText(s);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut by 16 bytes", whole.substr(0, whole.size() - 16)},
      {"cut by its last LF", whole.substr(0, whole.size() - 1)},
      {"three lines", " 0 0\r\n 0 0\r\n 0 0\r\n"},
      {"five lines", whole.substr(0, whole.rfind("\r\n", whole.size() - 3) + 2)},
      {"seven lines", whole + " 0 \r\n"},
      {"a number missing", " 0\r\n 0 0\r\n 0 0\r\n 0\r\n 0\r\n 0\r\n"},
      {"a number too many", " 0 0 0\r\n 0 0\r\n 0 0\r\n 0\r\n 0\r\n 0\r\n"},
      {"letters", " 0 0\r\n 0 0\r\n 0 0\r\n ABC\r\n 0\r\n 0\r\n"},
      {"letters after digits", " 0 0\r\n 0 0\r\n 0 0\r\n 300x\r\n 0\r\n 0\r\n"},
      {"a lone minus", " 0 0\r\n 0 0\r\n 0 0\r\n -\r\n 0\r\n 0\r\n"},
      {"NULs", std::string(whole.size(), '\0')},
      {"bare LFs", " 0 0\n 0 0\n 0 0\n 0\n 0\n 0\n"},
      {"beyond any yen figure", " 0 0\r\n 0 0\r\n 0 0\r\n 1000000000000000\r\n 0\r\n 0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool damaged = false;
    EXPECT_EQ(SumsParse(c.text, &damaged), AccountSums{});
    EXPECT_TRUE(damaged);
  }
  bool damaged = false;
  EXPECT_EQ(SumsParse("100,200\r\n-5,6\r\n7 8\r\n9\r\n10\r\n11\r\n", &damaged).securities[3], 11);
  EXPECT_FALSE(damaged) << "commas stand between numbers as blanks do";
}

// Each field of each kind damaged every way its parse must refuse, in a record its writer
// made, and a whole record of NULs: none parses, the free record's exception included.
TEST(TradingRecordKinds, NoRecordWithADamagedFieldParses) {
  Trade t;
  t.code = "PP11";
  t.kind = kSoldClosed;
  t.display = "   ####0";
  t.month = 20070600;
  t.units = 10002;
  t.open = 20060901;
  t.openPrice = 1234567;
  t.close = 20061010;
  t.closePrice = 990;
  t.diff = -1;
  t.net = 3000000;
  t.premium = 1;
  t.memo = "memo";
  std::string hist, give;
  ASSERT_EQ(TradeBytes(t, hist, give), TradeFieldStatus::Ok);
  DataRec account = DataRecParse(DataRecBlank());
  account.code = "K1";
  account.fiscalStart = "0401";
  account.orderLink = "1";
  account.prevMargin = "1000";
  AddrRec address = AddrRecParse(AddrRecBlank());
  address.post1 = "123-4567";
  std::string blankBook;
  BookClear(blankBook);
  const std::string disc = "20050101,  5.5" + std::string(46, ' ') + ", \r\n";
  const std::string freeDisc = "99999999,  0.0" + std::string(46, ' ') + ", \r\n";
  const struct {
    const RecordKind& kind;
    std::vector<std::string> written;
  } kinds[] = {
      {HistRecKind(), {hist, EmptyHist()}},
      {GiveRecKind(), {give, EmptyGive()}},
      {BookRecKind(), {*BookRecBytes({20061001, 3, 0, BookDeposit, 3000000, "入金"_sj}), blankBook}},
      {DataRecKind(), {DataRecBytes(account), DataRecBlank()}},
      {AddrRecKind(), {AddrRecBytes(address), AddrRecBlank()}},
      {DiscRecKind(), {disc, freeDisc}},
  };
  int rows = 0;
  for (const auto& k : kinds) {
    for (const std::string& rec : k.written) {
      ASSERT_TRUE(RecordParses(k.kind, rec)) << k.kind.name;
      EXPECT_FALSE(RecordParses(k.kind, std::string(rec.size(), '\0'))) << k.kind.name << ": NULs";
      for (const RecordField& f : k.kind.fields)
        for (const RecordDamage& d : FieldDamages(f)) {
          ++rows;
          EXPECT_FALSE(RecordParses(k.kind, WithField(rec, f, d.bytes))) << k.kind.name << " " << f.name << ": " << d.name;
        }
    }
    // Every kind is in the inventory the damage table takes its rows from.
    EXPECT_NE(std::find(RecordKinds().begin(), RecordKinds().end(), &k.kind), RecordKinds().end()) << k.kind.name;
  }
  EXPECT_GT(rows, 300);
}

// A number field of letters is damage in the kinds whose readers read them leniently:
// the trade's price, the book's amount.
TEST(TradingRecordKinds, LettersInANumberFieldAreDamage) {
  std::string hist = EmptyHist(), give = EmptyGive();
  Trade t;
  t.code = "PP11";
  t.kind = kBoughtOpen;
  t.display = "   ####0";
  t.month = 20270800;
  t.units = 1;
  t.open = 20260710;
  t.openPrice = 8386;
  ASSERT_EQ(TradeBytes(t, hist, give), TradeFieldStatus::Ok);
  EXPECT_FALSE(RecordParses(HistRecKind(), WithField(hist, FieldOf(HistRecKind(), "BuyPrice"), "ABCDEF")));
  const std::string deposit = *BookRecBytes({20070301, 3, 0, BookDeposit, 3000000, ""});
  EXPECT_FALSE(RecordParses(BookRecKind(), WithField(deposit, FieldOf(BookRecKind(), "Deposit"), "ABCDEFGHIJ")));
  // A line of two amounts, or none, is no line a writer makes.
  EXPECT_FALSE(RecordParses(BookRecKind(), WithField(deposit, FieldOf(BookRecKind(), "Loss"), "         5")));
  EXPECT_FALSE(RecordParses(BookRecKind(), WithField(deposit, FieldOf(BookRecKind(), "Deposit"), "          ")));
}

}  // namespace
