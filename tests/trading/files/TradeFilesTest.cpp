// The record pair of a trade, the account's sums and the order notes: records built
// from readable trades, read back byte for byte.
#include "files/TradeFiles.h"

#include "Cp932.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

// Fills only the fields the cases share. A trade left open keeps 0 as its closing date and price;
// sums, strike, premium and memo stay at their defaults until a test sets them. The template is
// for whole-number prices, so a case with decimals must replace it.
Trade Make(int kind, const char* code, std::int32_t month, std::int64_t units, std::int32_t open, double openPrice,
           std::int32_t close = 0, double closePrice = 0) {
  Trade t;
  t.kind = kind;
  t.code = code;
  t.month = month;
  t.units = units;
  t.open = open;
  t.openPrice = openPrice;
  t.close = close;
  t.closePrice = closePrice;
  t.display = "   ####0";
  return t;
}

TEST(TradeRecords, APriceOfMillionsAndTensOfThousandsOfUnitsSplitIntoTheirParts) {
  Trade t = Make(kBoughtClosed, "PP11", 20070600, 12345, 20070105, 1234567, 20070302, 1240000);
  t.diff = 5433000;
  t.net = -1500;
  t.memo = "全角のメモ"_sj;
  std::string hist, give;
  ASSERT_EQ(TradeBytes(t, hist, give), TradeFieldStatus::Ok);
  // The history record keeps the last four digits of the units and the last six of each price:
  // 12345 gives 2345, 1240000 gives 240000. The sell leg stands before the buy leg, so for a trade
  // opened by buying the closing date comes first.
  EXPECT_EQ(hist, "PP11,20070600,2345,4,20070302,240000,20070105,234567,   5433000,     -1500\r\n");
  // The parts cut off the history record follow the 40-byte memo: 1 for the ten-thousand of 12345
  // and a 1 for the million in each price. Neither record gives the full figures without the
  // other.
  EXPECT_EQ(give.substr(40), ",   1,   1,   1,    ,         0,     0\r\n");
  EXPECT_EQ(give.substr(0, 10), "全角のメモ"_sj);

  const auto back = TradeParse(hist, give);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->units, 12345);
  EXPECT_EQ(back->openPrice, 1234567);
  EXPECT_EQ(back->closePrice, 1240000);
  EXPECT_EQ(back->open, 20070105);
  EXPECT_EQ(back->close, 20070302);
  EXPECT_EQ(back->net, -1500);
  EXPECT_EQ(back->memo, "全角のメモ"_sj);
}

TEST(TradeRecords, EveryKindReadsBackToTheSameBytes) {
  Trade option = Make(kSoldOpen, "TA11", 20070800, 3, 20070110, 45);
  option.strike = 1250;
  option.premium = 135000;
  Trade decimal = Make(kSoldClosed, "FR11", 20070700, 10, 20070110, 245.5, 20070215, 240.3);
  decimal.display = "  ###0.0";
  decimal.diff = 26000;
  decimal.net = 24000;
  // These figures sit at the edges of the split: 999999 is the largest price with no millions
  // part, and 100000 units leave 0000 in the history record with 10 ten-thousands beside it.
  for (const Trade& t : {Make(kSoldOpen, "PP11", 20070600, 1, 20070105, 2345),
                         Make(kBoughtOpen, "PP12", 20070600, 100000, 20070105, 999999), option, decimal}) {
    SCOPED_TRACE(t.code);
    std::string hist, give, hist2, give2;
    ASSERT_EQ(TradeBytes(t, hist, give), TradeFieldStatus::Ok);
    ASSERT_EQ(hist.size(), 76u);
    ASSERT_EQ(give.size(), 80u);
    auto back = TradeParse(hist, give);
    ASSERT_TRUE(back);
    // The records hold no price template, so the parsed trade needs the original one back before
    // it is written; otherwise 245.5 could be laid out in another form and the bytes would differ.
    back->display = t.display;
    ASSERT_EQ(TradeBytes(*back, hist2, give2), TradeFieldStatus::Ok);
    EXPECT_EQ(hist2, hist);
    EXPECT_EQ(give2, give);
    // Compared as values too, because the two byte strings would still agree if the writer left
    // both figures out.
    EXPECT_EQ(back->strike, t.strike);
    EXPECT_EQ(back->premium, t.premium);
  }
}

TEST(TradeRecords, AnEmptyRecordIsSkippedWhateverItsOtherFieldsHold) {
  std::string hist = EmptyHist(), give = EmptyGive();
  EXPECT_FALSE(TradeParse(hist, give));
  // Offset 5 is the month, after a four-byte code and its comma; offset 19 is the kind, after the
  // month, the four-digit units and their commas. Filling in either does not turn the free record
  // into a trade.
  hist.replace(5, 8, "20070600");
  hist[19] = '1';
  EXPECT_FALSE(TradeParse(hist, give));
}

TEST(TradeRecords, AValueItsFieldCannotHoldIsRefusedNotCut) {
  struct Case {
    const char* what;
    Trade trade;
    TradeFieldStatus status;
  };
  // One unit past the limit: 99,999,999 splits into 9999 and 9999, but 100,000,000 would need five
  // digits for its ten-thousands.
  Trade units = Make(kSoldOpen, "PP11", 20070600, 100000000, 20070105, 2345);
  Trade net = Make(kSoldClosed, "PP11", 20070600, 1, 20070105, 2345, 20070110, 2300);
  // With its sign this takes eleven characters, one more than the ten-character field.
  net.net = -1500000000;
  Trade big = Make(kSoldClosed, "PP11", 20070600, 1, 20070105, 2345, 20070110, 2300);
  big.diff = 10000000000;
  // A seven-digit price is split when its template is whole, as 1234567 is above, but is refused
  // under a template with decimals.
  Trade price = Make(kSoldOpen, "FR11", 20070600, 1, 20070105, 1234567.5);
  price.display = "  ###0.0";
  const Case cases[] = {{"units", units, TradeFieldStatus::Units},
                        {"net", net, TradeFieldStatus::Amount},
                        {"diff", big, TradeFieldStatus::Amount},
                        {"decimal million", price, TradeFieldStatus::Price},
                        {"kind", Make(5, "PP11", 20070600, 1, 20070105, 1), TradeFieldStatus::Kind}};
  for (const Case& c : cases) {
    std::string hist, give;
    EXPECT_EQ(TradeBytes(c.trade, hist, give), c.status) << c.what;
  }
  // Both amounts now fill their ten characters exactly, the minus sign counting as one, so the
  // refusals above start right past these values.
  Trade edge = net;
  edge.net = -999999999;
  edge.diff = 9999999999;
  std::string hist, give;
  EXPECT_EQ(TradeBytes(edge, hist, give), TradeFieldStatus::Ok);
}

TEST(AccountSumsFile, ReadsBlanksOrCommasAndWritesTheFourteenColumnRule) {
  AccountSums s;
  // Slot 0 has no place in the file and must be 0 here for the read-back to compare equal. Slots 1
  // and 2 share a line for each of the three sums; the slot 3 values follow on lines of their own.
  s.cash = {0, 1000000, -25000, 3000000};
  s.pl = {0, -1, 0, 123456789012};
  s.securities = {0, 0, 7, 0};
  const std::string text = SumsText(s);
  // Each number starts with a place for its sign, blank when not negative. The first of a pair is
  // padded so that the sign place of the second is at offset 14 whatever the first one's length.
  EXPECT_EQ(text,
            " 1000000      -25000 \r\n"
            "-1             0 \r\n"
            " 0             7 \r\n"
            " 3000000 \r\n"
            " 123456789012 \r\n"
            " 0 \r\n");
  EXPECT_EQ(SumsParse(text), s);

  const AccountSums commas = SumsParse("100,200\r\n-5,6\r\n7 8\r\n9\r\n10\r\n11\r\n");
  EXPECT_EQ(commas.cash[2], 200);
  EXPECT_EQ(commas.pl[1], -5);
  EXPECT_EQ(commas.securities[2], 8);
  EXPECT_EQ(commas.cash[3], 9);
  // Three lines are no file the program writes: it cannot be told from one cut after its
  // third line, whose unified-account sums would read as 0.
  bool damaged = false;
  EXPECT_EQ(SumsParse("100,200\r\n-5,6\r\n7 8\r\n", &damaged), AccountSums{});
  EXPECT_TRUE(damaged);
  // The damage flag may be left out, but the result alone then looks the same as a file of zeros.
  EXPECT_EQ(SumsParse(""), AccountSums{});
}

// A number past any yen figure is a damaged file: it reads as 0 and says so, since the
// slots and the book's lines added to it would overflow.
TEST(AccountSumsFile, ANumberPastAnyYenFigureIsDamage) {
  // Fifteen digits are accepted in either sign and 1,000,000,000,000,000 is not. The last case
  // does not even fit 64 bits, so it cannot simply be converted first and compared with the bound
  // afterwards.
  const struct {
    const char* text;
    bool damaged;
  } cases[] = {
      {"999999999999999 -999999999999999\r\n0 0\r\n0 0\r\n999999999999999\r\n0\r\n0\r\n", false},
      {"1000000000000000 0\r\n0 0\r\n0 0\r\n0\r\n0\r\n0\r\n", true},
      {"0 -1000000000000000\r\n0 0\r\n0 0\r\n0\r\n0\r\n0\r\n", true},
      {"0 0\r\n0 0\r\n0 0\r\n99999999999999999999999\r\n0\r\n0\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bool damaged = false;
    const AccountSums s = SumsParse(c.text, &damaged);
    EXPECT_EQ(damaged, c.damaged);
    if (c.damaged) EXPECT_EQ(s, AccountSums{});
  }
}

// The account record of the notes: code, name, staff and first telephone number.
std::string Account() {
  // Each replacement below covers as many bytes as its text has, two for a full-width character. A
  // wrong count would change the length and shift the fields after it.
  std::string a(208, ' ');
  a.replace(1, 6, "K-0001");
  a.replace(11, 8, "岡藤商事"_sj);
  a.replace(41, 4, "佐藤"_sj);
  a.replace(57, 12, "03-1234-5678");
  return a;
}

TEST(OrderNotes, FieldsGoOverTheirMarksOfLineSix) {
  // Each mark stands at the start of a slot as wide as its field.
  const std::string line6 = "&1   &2     &3   &4     &5   &6     &7     &8   &9     &10         ";
  const OrderTemplate tpl = OrderTemplateParse("注文票\r\nL2\r\nL3\r\nL4\r\nL5\r\n"_sj + line6 + "\r\nEND\r\n");
  // Sold first, so marks 4 to 6 take the opening and marks 7 to 9 the closing purchase. The month
  // 20070600 shows as 0706.
  Trade closing = Make(kSoldClosed, "PP11", 20070600, 3, 20070105, 2345, 20070305, 2300);
  closing.net = 1234567;
  const std::string head =
      "\r\n"
      "登録日  取引先ｺｰﾄﾞ  取引先名                        担当          連絡先１\r\n"
      "070310  K-0001      岡藤商事                        佐藤          03-1234-5678\r\n"
      "注文票\r\nL2\r\nL3\r\nL4\r\nL5\r\n"_sj;
  EXPECT_EQ(OrderNote(tpl, Account(), 20070310, closing),
            head + "PP11 0706   買落 070105    3   2345 070305    3   2300    1,234,567\r\nEND\r\n"_sj);
  // An opening by buying fills only the buy leg.
  const Trade opening = Make(kBoughtOpen, "PP11", 20070600, 3, 20070105, 2345);
  // The sell leg and the net are blanked at full width, which keeps the buy date at its mark in
  // column 36.
  EXPECT_EQ(OrderNote(tpl, Account(), 20070310, opening),
            head + "PP11 0706   買建                    070105    3   2345             \r\nEND\r\n"_sj);
}

// A person reads the note: a count, price or amount too wide for its field shows the
// overflow form, never its last digits (123,456 lots once read "3456"); the last field
// has its whole width though its mark ends the line, as in the shipped template.
TEST(OrderNotes, AFigureTooWideForItsFieldIsNeverCutIntoAnotherNumber) {
  const OrderTemplate tpl =
      OrderTemplateParse("\r\n\r\n\r\n\r\n\r\n&1   &2     &3   &4     &5   &6     &7     &8   &9     &10\r\n\r\n");
  // Fields are 4, 6 and 12 characters wide. Separators are given up before a figure is: 123456
  // would need seven characters with its comma and is shown without it. 1234.5 becomes 1234.50
  // under two decimals and overflows. 123456789012 just fits bare, while its negative needs
  // thirteen characters.
  const struct {
    std::int64_t units, net;
    double price;
    const char* display;
    const char* unitsText;
    const char* priceText;
    const char* netText;
  } cases[] = {
      {1234, -1234, 2345, "   ####0", "1234", "  2345", "      -1,234"},
      {123456, 123456, 123456, "  ##,##0", "****", "123456", "     123,456"},
      {12345678, -12345678, 1234567, "  ##,##0", "****", "******", " -12,345,678"},
      {123456789012, 123456789012, 1234.5, "  ##0.00", "****", "******", "123456789012"},
      {9999, -123456789012, 999.25, "  ##0.00", "9999", "999.25", "************"},
  };
  for (const auto& c : cases) {
    // A closed trade with the same price on both legs fills both sets of marks, so one expected
    // text serves the sell and the buy side.
    Trade t = Make(kBoughtClosed, "PP11", 20070600, c.units, 20070105, c.price, 20070305, c.price);
    t.display = c.display;
    t.net = c.net;
    const std::string note = OrderNote(tpl, Account(), 20070310, t);
    // Line six is found by its code and month, since the marks are offsets from the start of that
    // line and not of the note. The check must come before the cut, as substr throws when given
    // npos.
    const std::size_t at = note.find("PP11 0706");
    ASSERT_NE(at, std::string::npos) << note;
    const std::string line = note.substr(at, note.find("\r\n", at) - at);
    const auto field = [&](int k, std::size_t width) {
      return line.substr(static_cast<std::size_t>(tpl.marks[static_cast<std::size_t>(k)]), width);
    };
    SCOPED_TRACE(line);
    EXPECT_EQ(field(5, 4), c.unitsText);
    EXPECT_EQ(field(8, 4), c.unitsText);
    EXPECT_EQ(field(6, 6), c.priceText);
    EXPECT_EQ(field(9, 6), c.priceText);
    EXPECT_EQ(field(10, 12), c.netText);
  }
}

TEST(OrderNotes, MissingMarksAndAMissingTemplate) {
  // Without "&7" the buy date is left out; "&10" before "&1" takes field 1's place.
  const OrderTemplate noSeven = OrderTemplateParse("\r\n\r\n\r\n\r\n\r\n&1   &8  \r\n\r\n");
  Trade t = Make(kBoughtOpen, "PP11", 20070600, 3, 20070105, 2345);
  const std::string note = OrderNote(noSeven, Account(), 20070310, t);
  // Mark 8 is at offset 5 and its count is right-aligned in four characters, which gives the code,
  // one blank and then "   3".
  EXPECT_NE(note.find("\r\nPP11    3\r\n"), std::string::npos) << note;

  // A search for "&1" already matches the first two characters of "&10", so both marks get offset
  // 0 and the real "&1" behind it is passed over.
  const OrderTemplate tenFirst = OrderTemplateParse("\r\n\r\n\r\n\r\n\r\n&10 &1\r\n\r\n");
  EXPECT_EQ(tenFirst.marks[1], 0);
  EXPECT_EQ(tenFirst.marks[10], 0);

  const OrderTemplate none = OrderTemplateParse("");
  const std::string empty = OrderNote(none, Account(), 20070310, t);
  // Three line ends belong to the heading and seven to the template's lines, which are still laid
  // out when the template is empty.
  EXPECT_EQ(std::count(empty.begin(), empty.end(), '\n'), 10);
  EXPECT_NE(empty.find("K-0001"), std::string::npos);
}

}  // namespace
