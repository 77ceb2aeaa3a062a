// The record pair of a trade, the account's sums and the order notes of DATA.LOG.
#include "files/TradeFiles.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "RecordFile.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace zano {

using namespace literals;

namespace {

// A yen amount right-aligned in its 10-character field; nothing when it does not fit.
std::optional<std::string> Amount10(std::int64_t v) {
  // The minus sign counts as a character, so the range is -999999999 to 9999999999, the same
  // limits the record kinds below check. -1234567890 has 11 characters and gives nothing.
  std::string text = std::to_string(v);
  if (text.size() > 10) return std::nullopt;
  return std::string(10 - text.size(), ' ') + text;
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Rounds to the nearest whole number, halves away from zero, instead of cutting the fraction off.
std::int64_t Whole(std::string_view text) { return static_cast<std::int64_t>(std::llround(ValDouble(text))); }

// The separators and line end of a record, every field blank.
std::string Skeleton(int length, std::initializer_list<std::size_t> commas) {
  std::string rec(static_cast<std::size_t>(length), ' ');
  for (std::size_t c : commas) rec[c] = ',';
  // The given length includes the line end, so the last two bytes are CR and LF and no comma
  // offset may reach them.
  rec[static_cast<std::size_t>(length) - 2] = '\r';
  rec[static_cast<std::size_t>(length) - 1] = '\n';
  return rec;
}

std::string LastChars(const std::string& text, std::size_t n) {
  // The result has exactly n characters: shorter text is padded on the left, longer text loses its
  // front. With n = 6, "123" becomes "   123" and "1234567" becomes "234567".
  return text.size() <= n ? Blanks(n - text.size()) + text : text.substr(text.size() - n);
}

// The remainder drops the century: 20240315 gives 240315. For 20050107 it leaves 50107, which the
// zeros of the picture bring back to six digits as "050107".
std::string Yymmdd(std::int32_t date) { return FormatLong("000000", date % 1000000); }

}  // namespace

// The offsets must match the Comma fields of kHistRec below. A removal writes this exact record
// and freeRecord compares the whole of it, so a changed separator here would make the empty
// records already stored in files unrecognisable.
std::string EmptyHist() { return Skeleton(histrec::Length, {4, 13, 18, 20, 29, 36, 45, 52, 63}); }
// The counterpart for GIVE. Its blank premium would not pass the Premium field, which allows no
// blank, so an empty record is accepted through freeRecord alone.
std::string EmptyGive() { return Skeleton(giverec::Length, {40, 45, 50, 55, 60, 71}); }

// With an empty folder this gives the bare name that FolderSave expects, since that class holds
// the folder itself; for reading, the folder goes in front. Account 12 with "HIST" and ".DAT"
// gives "HIST0012.DAT". The number must fit 16 bits.
std::string AccountFile(const std::string& folder, const char* stem, int account, const char* ext) {
  return folder + stem + FormatInt("0000", static_cast<std::int16_t>(account)) + ext;
}

// ---- The record kinds ------------------------------------------------------------------------

namespace {

RecordField Comma(const char* name, std::size_t at) {
  return {.name = name, .offset = at, .width = 1, .type = FieldType::Literal, .allowed = ","};
}
RecordField CrLf(std::size_t at) {
  return {.name = "LineEnd", .offset = at, .width = 2, .type = FieldType::Literal, .allowed = "\r\n"};
}
// A number FormatLong("########") or a yen amount lays out right-aligned; blank for 0
// where the picture has no "0" place, or for a leg or amount not written.
RecordField Figure(const char* name, std::size_t at, std::size_t width, double low, double high, bool blank) {
  return {.name = name, .offset = at, .width = width, .type = FieldType::Number, .low = low, .high = high,
          .blankAllowed = blank};
}
// A price part: the last characters of the price in its month's display template.
RecordField PricePart(const char* name, std::size_t at, std::size_t width) {
  // The infinite bounds leave the size of the figure open: what stands here may be only the tail
  // of a longer price, so no range would mean anything.
  return Figure(name, at, width, -HUGE_VAL, HUGE_VAL, true);
}

// The smallest and largest amounts that ten characters hold, the sign included. They must stay in
// step with Amount10, or the writer could produce records that the reader refuses.
constexpr double kAmountLow = -999999999, kAmountHigh = 9999999999;

// The separators fix the widths: commas at 20 and 29 leave eight bytes for a date, those at 29 and
// 36 six for a price part. Kind admits the stored kinds 1 to 4 only; the marks for a removal exist
// in a window's table and are not written to the file.
const RecordKind kHistRec{
    .name = "trade",
    .length = histrec::Length,
    .fields = {{.name = "Code", .offset = histrec::Code, .width = histrec::CodeLen, .type = FieldType::Text},
               Comma("Comma4", 4),
               Figure("Month", histrec::Month, histrec::MonthLen, 1, 99999999, true),
               Comma("Comma13", 13),
               Figure("UnitsLow", histrec::UnitsLow, histrec::UnitsLowLen, 0, 9999, false),
               Comma("Comma18", 18),
               {.name = "Kind", .offset = histrec::Kind, .width = 1, .type = FieldType::Chars, .allowed = "1234"},
               Comma("Comma20", 20),
               Figure("SellDate", histrec::SellDate, histrec::DateLen, 1, 99999999, true),
               Comma("Comma29", 29),
               PricePart("SellPrice", histrec::SellPrice, histrec::PriceLen),
               Comma("Comma36", 36),
               Figure("BuyDate", histrec::BuyDate, histrec::DateLen, 1, 99999999, true),
               Comma("Comma45", 45),
               PricePart("BuyPrice", histrec::BuyPrice, histrec::PriceLen),
               Comma("Comma52", 52),
               Figure("Diff", histrec::Diff, histrec::AmountLen, kAmountLow, kAmountHigh, true),
               Comma("Comma63", 63),
               Figure("Net", histrec::Net, histrec::AmountLen, kAmountLow, kAmountHigh, true),
               CrLf(histrec::LineEnd)},
    // The empty record a removal leaves; any other record of a blank code is none the
    // writer makes.
    .freeRecord =
        [](std::string_view rec) {
          // Built on first use and kept, since the comparison may run for each record of a file.
          static const std::string empty = EmptyHist();
          return rec == empty;
        },
    .rule = [](std::string_view rec) { return rec.substr(histrec::Code, histrec::CodeLen) != "    "; },
    .files = {"DATA/$$##/HIST####.DAT"},
};
// Has to stay below kHistRec: objects at namespace scope in one source file are initialised in the
// order they are defined, and the registrar is handed that object.
const RecordKindRegistrar kHistRecRegistered(kHistRec);

// Holds what the trade record has no room for: the upper digits of units and prices, the memo, the
// premium and the strike. UnitsHigh starts at 1 because a zero there is written as blank, while
// Premium may not be blank because TradeBytes writes it for every kind of trade, a zero included.
const RecordKind kGiveRec{
    .name = "trade extension",
    .length = giverec::Length,
    .fields = {{.name = "Memo", .offset = giverec::Memo, .width = giverec::MemoLen, .type = FieldType::Text},
               Comma("Comma40", 40),
               Figure("UnitsHigh", giverec::UnitsHigh, giverec::HighLen, 1, 9999, true),
               Comma("Comma45", 45),
               Figure("SellHigh", giverec::SellHigh, giverec::HighLen, 0, 9999, true),
               Comma("Comma50", 50),
               Figure("BuyHigh", giverec::BuyHigh, giverec::HighLen, 0, 9999, true),
               Comma("Comma55", 55),
               {.name = "Blank", .offset = giverec::Blank, .width = giverec::BlankLen, .type = FieldType::Chars,
                .allowed = " "},
               Comma("Comma60", 60),
               Figure("Premium", giverec::Premium, giverec::PremiumLen, kAmountLow, kAmountHigh, false),
               Comma("Comma71", 71),
               PricePart("Strike", giverec::Strike, giverec::StrikeLen),
               CrLf(giverec::LineEnd)},
    .freeRecord =
        [](std::string_view rec) {
          static const std::string empty = EmptyGive();
          return rec == empty;
        },
    .rule = {},
    .files = {"DATA/$$##/GIVE####.DAT"},
};
const RecordKindRegistrar kGiveRecRegistered(kGiveRec);

}  // namespace

const RecordKind& HistRecKind() { return kHistRec; }
const RecordKind& GiveRecKind() { return kGiveRec; }

RecordsState BrokerRecordsRead(const std::string& systemName, int length, std::string& bytes,
                               const std::function<bool(std::string_view)>& parses) {
  // Records that did not read whole are dropped altogether, so the caller gets all of the bytes or
  // none. Empty bytes alone therefore do not tell an empty file from a failed read; the returned
  // state does.
  Records read = ReadRecords(nativePath(systemName), length, parses);
  bytes = read.whole() ? std::move(read.bytes) : std::string();
  return read.state;
}

// ---- Prices --------------------------------------------------------------------------------

bool PriceParts(double price, std::string_view display, std::string& low, std::string& high) {
  // The low part is what the trade record stores, the high part goes into the extension record.
  // With a plain whole-number template, 1234567 gives the low part "234567". The wide text ends in
  // "   1234567", whose first four characters are the high part "   1".
  low = LastChars(FormatDouble(display, price), histrec::PriceLen);
  // The millions come from the price laid into a template ten places wider, so they are
  // never cut off the way the display template cuts them.
  const std::string wide = FormatDouble("##########" + LeftTrim(display), price);
  // The last ten characters are four for the high part and six for the low one, so both parts cut
  // the number at the same place. -1234567 shows why the check below is needed: the parts "  -1"
  // and "234567" add up to -765433, and the price is refused.
  high = LastChars(wide, 10).substr(0, giverec::HighLen);
  // A price with decimals of a million or more, or a negative million, cannot be put
  // back together from the two parts: refuse it rather than store another price.
  return std::fabs(PriceFromParts(low, high) - ValDouble(wide)) < 1e-6;
}

double PriceFromParts(std::string_view low, std::string_view high) {
  // Both TradeParse and the check in PriceParts go through this sum, so a price is accepted for
  // writing by the same arithmetic that later reads it: 1 * 1000000 + 234567 = 1234567.
  return ValDouble(high) * 1000000.0 + ValDouble(low);
}

// ---- The record pair -----------------------------------------------------------------------

std::optional<Trade> TradeParse(std::string_view hist, std::string_view give) {
  using namespace histrec;
  // A record without its line end is still accepted, as no field lies in those two bytes. Anything
  // shorter must stop here, because substr throws when its start is beyond the end.
  if (hist.size() < static_cast<std::size_t>(Length) - 2) return std::nullopt;
  const std::string code = field::getText(hist, Code, CodeLen);
  // A blank code marks a record that holds no trade. AccountTradesRead leaves it out of the table
  // but still counts its place, so the record numbers of the trades behind it stay those of the
  // file.
  if (code == "    ") return std::nullopt;
  std::string g(give.substr(0, std::min<std::size_t>(give.size(), giverec::Length)));
  // The extension may be short or empty, as when GIVE has fewer records than HIST. Padded with
  // blanks, its fields can all be cut out without a range check, and the missing ones read as
  // blank.
  g.resize(giverec::Length, ' ');

  Trade t;
  t.code = code;
  t.month = static_cast<std::int32_t>(Whole(hist.substr(Month, MonthLen)));
  // Units are split after the fourth digit: 123456 is stored as 12 in the extension and 3456 in
  // the trade record, and comes back as 12 * 10000 + 3456.
  t.units = Whole(g.substr(giverec::UnitsHigh, giverec::HighLen)) * 10000 + Whole(hist.substr(UnitsLow, UnitsLowLen));
  t.kind = static_cast<int>(Whole(hist.substr(Kind, 1)));
  const auto sellDate = static_cast<std::int32_t>(Whole(hist.substr(SellDate, DateLen)));
  const auto buyDate = static_cast<std::int32_t>(Whole(hist.substr(BuyDate, DateLen)));
  const double sellPrice = PriceFromParts(hist.substr(SellPrice, PriceLen), std::string_view(g).substr(giverec::SellHigh, giverec::HighLen));
  const double buyPrice = PriceFromParts(hist.substr(BuyPrice, PriceLen), std::string_view(g).substr(giverec::BuyHigh, giverec::HighLen));
  // The record keeps its legs as sell and buy, the Trade as opening and closing, so the kind
  // decides which is which. ClosingDate in PositionSave.cpp makes the same choice on the raw
  // record (buy date for kind 3, sell date for kind 4) and must agree with this. For an open trade
  // the second leg is ignored and the closing values keep their defaults.
  if (t.soldFirst()) {
    t.open = sellDate;
    t.openPrice = sellPrice;
    if (t.kind == kSoldClosed) {
      t.close = buyDate;
      t.closePrice = buyPrice;
    }
  } else {
    t.open = buyDate;
    t.openPrice = buyPrice;
    if (t.kind == kBoughtClosed) {
      t.close = sellDate;
      t.closePrice = sellPrice;
    }
  }
  t.diff = Whole(hist.substr(Diff, AmountLen));
  t.net = Whole(hist.substr(Net, AmountLen));
  t.memo = field::getTrimmed(g, giverec::Memo, giverec::MemoLen);
  t.premium = Whole(std::string_view(g).substr(giverec::Premium, giverec::PremiumLen));
  // The strike has no high part in the extension, so it is read from its one field alone;
  // TradeBytes refuses a strike that would need more.
  t.strike = ValDouble(std::string_view(g).substr(giverec::Strike, giverec::StrikeLen));
  // The display template is not part of the records and is not set here. TradeBytes and OrderNote
  // lay prices out with it, so it has to be filled in before a parsed trade goes to either.
  return t;
}

TradeFieldStatus TradeBytes(const Trade& t, std::string& hist, std::string& give) {
  using namespace histrec;
  // Entries marked for removal are dealt with in PositionsWrite before it calls this, so a kind
  // outside 1 to 4 is an error here. The two outputs may be left half filled by the later returns
  // and are to be used only when the status is Ok.
  if (t.kind < 1 || t.kind > 4) return TradeFieldStatus::Kind;
  // Eight digits are all that the two four-digit fields hold together.
  if (t.units < 0 || t.units > 99999999) return TradeFieldStatus::Units;
  // Starting from the empty records sets the separators and leaves every field that is not written
  // blank: the closing leg, the difference and the net of an open trade.
  hist = EmptyHist();
  give = EmptyGive();

  field::putText(hist, Code, CodeLen, t.code);
  // Each text put in with replace must be exactly as wide as its field. A shorter or longer one
  // would change the length of the record and shift every field behind it.
  hist.replace(Month, MonthLen, FormatLong("########", t.month));
  // The "0" place keeps a digit when the remainder is zero, as this field may not be blank. 120000
  // units give "   0" here and "  12" in the extension; below 10000 units the extension field
  // stays blank.
  hist.replace(UnitsLow, UnitsLowLen, FormatLong("###0", static_cast<std::int32_t>(t.units % 10000)));
  give.replace(giverec::UnitsHigh, giverec::HighLen, FormatLong("####", static_cast<std::int32_t>(t.units / 10000)));
  hist[Kind] = static_cast<char>('0' + t.kind);

  // Writes one leg over both records: date and low price part into the trade record, high part
  // into the extension. The price is checked first, so a refused leg writes nothing.
  const auto leg = [&](std::size_t date, std::size_t low, std::size_t high, std::int32_t day, double price) {
    std::string lowText, highText;
    if (!PriceParts(price, t.display, lowText, highText)) return false;
    hist.replace(date, DateLen, FormatLong("########", day));
    hist.replace(low, PriceLen, lowText);
    give.replace(high, giverec::HighLen, highText);
    return true;
  };
  const bool sellOpened = t.soldFirst();
  if (!leg(sellOpened ? SellDate : BuyDate, sellOpened ? SellPrice : BuyPrice,
           sellOpened ? giverec::SellHigh : giverec::BuyHigh, t.open, t.openPrice))
    return TradeFieldStatus::Price;
  // Only a closed trade has its second leg, difference and net stored. Values that an open trade
  // carries in those members are not written and do not come back on the next read.
  if (t.closed()) {
    if (!leg(sellOpened ? BuyDate : SellDate, sellOpened ? BuyPrice : SellPrice,
             sellOpened ? giverec::BuyHigh : giverec::SellHigh, t.close, t.closePrice))
      return TradeFieldStatus::Price;
    const auto diff = Amount10(t.diff), net = Amount10(t.net);
    if (!diff || !net) return TradeFieldStatus::Amount;
    hist.replace(Diff, AmountLen, *diff);
    hist.replace(Net, AmountLen, *net);
  }

  field::putText(give, giverec::Memo, giverec::MemoLen, t.memo);
  const auto premium = Amount10(t.premium);
  if (!premium) return TradeFieldStatus::Amount;
  give.replace(giverec::Premium, giverec::PremiumLen, *premium);
  std::string strikeLow, strikeHigh;
  // The strike must fit its single field, so its high part has to be blank: with a whole-number
  // template 1234567 leaves "   1" there and is refused as a price.
  if (!PriceParts(t.strike, t.display, strikeLow, strikeHigh) || LeftTrim(strikeHigh) != "")
    return TradeFieldStatus::Price;
  give.replace(giverec::Strike, giverec::StrikeLen, strikeLow);
  return TradeFieldStatus::Ok;
}

// ---- Sums ----------------------------------------------------------------------------------

AccountSums SumsParse(std::string_view text, bool* damaged) {
  // Lines 1 .. 3 hold two numbers, lines 4 .. 6 one.
  static constexpr std::size_t kCounts[6] = {2, 2, 2, 1, 1, 1};
  std::array<std::array<std::int64_t, 2>, 6> v{};
  // Every refusal goes through here, so no partly read sums get out. The flag is only set, not
  // cleared: the caller has to start it at false, as SumsRead does.
  const auto refuse = [damaged] {
    if (damaged) *damaged = true;
    return AccountSums{};
  };
  std::size_t at = 0;
  for (std::size_t line = 0; line < 6; ++line) {
    // Each of the six lines needs its CR LF, the last one too, so a file cut short in its final
    // line is refused.
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) return refuse();
    const std::string_view body = text.substr(at, end - at);
    std::size_t i = 0, count = 0;
    // A run of blanks and commas counts as one separator, and they may also stand at either end of
    // a line, as they do in what SumsText writes.
    const auto separator = [&] { return i < body.size() && (body[i] == ' ' || body[i] == ','); };
    while (true) {
      while (separator()) ++i;
      if (i == body.size()) break;
      // Refusing a surplus number before it is stored also keeps count within the two places of
      // the row.
      if (count == kCounts[line]) return refuse();
      // The sign must stand directly before its digits: "- 5" has no digits after the sign and is
      // refused, and so is a leading "+".
      const bool negative = body[i] == '-';
      if (negative) ++i;
      std::int64_t value = 0;
      std::size_t digits = 0;
      for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i, ++digits) {
        // Tested before each further digit, so the value cannot grow beyond ten times the bound
        // plus nine, however many digits follow. The test after the loop catches a last digit that
        // crossed the bound.
        if (value > kSumsBound) return refuse();
        value = value * 10 + (body[i] - '0');
      }
      // A number ends at a separator or at the line's end: "12x" is no number.
      if (digits == 0 || value > kSumsBound || (i < body.size() && !separator())) return refuse();
      v[line][count++] = negative ? -value : value;
    }
    if (count != kCounts[line]) return refuse();
    at = end + 2;
  }
  // Nothing may follow the sixth line end, not even a blank line.
  if (at != text.size()) return refuse();
  AccountSums s;
  // The two-number lines fill slots 1 and 2 and the single numbers slot 3, in the order cash, pl,
  // securities both times. SumsText writes the same order, so the two must be changed together.
  // Slot 0 is not stored.
  for (std::size_t slot = 1; slot <= 2; ++slot) {
    s.cash[slot] = v[0][slot - 1];
    s.pl[slot] = v[1][slot - 1];
    s.securities[slot] = v[2][slot - 1];
  }
  s.cash[3] = v[3][0];
  s.pl[3] = v[4][0];
  s.securities[3] = v[5][0];
  return s;
}

RecordsState SumsRead(const std::string& systemName, AccountSums& sums) {
  // Cleared first, so that every return before the parse leaves default sums and not those of an
  // account read earlier.
  sums = {};
  // Six lines of at most two numbers each: a file far larger is no sums file, and is not
  // taken into memory.
  constexpr std::uintmax_t kMostBytes = 4096;
  const std::filesystem::path path = nativePath(systemName);
  std::error_code ec;
  // An error while asking for the size is not judged here; the read below then decides between a
  // missing and an unreadable file.
  if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > kMostBytes)
    return RecordsState::Damaged;
  std::string text;
  switch (ReadFileWhole(path, text)) {
    case ReadStatus::Missing: return RecordsState::Missing;
    case ReadStatus::Failed: return RecordsState::Unreadable;
    case ReadStatus::Ok: break;
  }
  bool damaged = false;
  sums = SumsParse(text, &damaged);
  // The order of the RecordsState values matters to callers: AccountTradesRead accepts whatever
  // compares below Damaged.
  return damaged ? RecordsState::Damaged : RecordsState::Whole;
}

std::string SumsText(const AccountSums& s) {
  // A blank stands in the place of the minus sign and another follows the digits: 5 becomes " 5 "
  // and -5 becomes "-5 ".
  const auto number = [](std::int64_t v) {
    const std::string text = std::to_string(v);
    return v < 0 ? text + " " : " " + text + " ";
  };
  std::string out;
  const auto pair = [&](std::int64_t a, std::int64_t b) {
    std::string first = number(a);
    // Rounds the length up to the next multiple of 14, so the second number starts at a fixed
    // column: three characters become 14, 14 stay 14 and 15 become 28. Even when nothing is added,
    // the trailing blank of the first number keeps the two apart.
    first.resize((first.size() + 13) / 14 * 14, ' ');
    out += first + number(b) + "\r\n";
  };
  pair(s.cash[1], s.cash[2]);
  pair(s.pl[1], s.pl[2]);
  pair(s.securities[1], s.securities[2]);
  for (std::int64_t v : {s.cash[3], s.pl[3], s.securities[3]}) out += number(v) + "\r\n";
  return out;
}

// ---- Order notes ---------------------------------------------------------------------------

OrderTemplate OrderTemplateParse(std::string_view text) {
  OrderTemplate tpl;
  std::size_t start = 0;
  // Lines the template does not have stay empty, so an empty or short file still gives a usable
  // note.
  for (std::string& line : tpl.lines) {
    if (start >= text.size()) break;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    line = std::string(text.substr(start, end - start));
    // Both CR LF and a bare LF end a line; the CR must go because OrderNote adds its own line
    // ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
  }
  // -1 stands for a mark the template lacks, and OrderNote skips that field. Place 0 is unused, as
  // the marks count from 1.
  tpl.marks.fill(-1);
  for (int k = 1; k <= 10; ++k) {
    const int at = ByteInStr(1, tpl.lines[5], "&" + std::to_string(k));
    // The search counts bytes from 1, the stored marks from 0; OrderNote adds the one back for
    // ByteMidSet.
    tpl.marks[static_cast<std::size_t>(k)] = at > 0 ? at - 1 : -1;
  }
  return tpl;
}

std::string OrderNote(const OrderTemplate& tpl, std::string_view account, int today, const Trade& t) {
  std::string a(account);
  // Padding to a fixed length keeps the substr calls below in range for a short or empty account
  // record, whose columns then come out blank.
  a.resize(208, ' ');
  // PositionsWrite strings the notes of a save together, and this empty line sets each one off
  // from the text before it.
  std::string out = "\r\n";
  out += "登録日  取引先ｺｰﾄﾞ  取引先名                        担当          連絡先１"_sj + "\r\n";
  out += Yymmdd(today) + "  " + a.substr(1, 10) + "  " + a.substr(11, 30) + "  " + a.substr(41, 12) + "  " +
         a.substr(57, 12) + "\r\n";
  for (int i = 0; i < 5; ++i) out += tpl.lines[static_cast<std::size_t>(i)] + "\r\n";

  // Indexed by mark number, place 0 unused. Each width must suit what is put into f below: six for
  // a yymmdd date, four for the two double-byte characters of the kind, twelve for the picture
  // "####,###,##0".
  static const int widths[11] = {0, 4, 6, 4, 6, 4, 6, 6, 4, 6, 12};
  std::array<std::string, 11> f;
  // Fields that do not apply to the trade stay blank, so blanks are written over their marks
  // instead of the marks showing in the note.
  for (int k = 1; k <= 10; ++k) f[static_cast<std::size_t>(k)] = Blanks(static_cast<std::size_t>(widths[k]));
  // The note is read by a person, its fields stand where the marks of the user's own
  // template put them, under that template's headings, each with the room up to the next
  // mark: a figure too wide for its field shows the overflow form ("****") rather than its
  // last digits, and never a wider field that would write over the next one. A price keeps
  // its template's last six places, so a grouped price may still fit ungrouped.
  const auto price = [&](double p) { return ScreenDouble(LastChars(t.display, 6), p); };
  const std::string units = ScreenLong("####", t.units);
  static const char* const names[5] = {"", "売建", "買建", "買落", "売落"};
  f[1] = t.code;
  // Drops the last two digits and keeps the four before them: 20240315 gives 202403 and then 2403.
  f[2] = FormatLong("0000", t.month / 100 % 10000);
  if (t.kind >= 1 && t.kind <= 4) f[3] = utf8ToCp932(names[t.kind]);
  // Fields 4 .. 6 are the sell leg, 7 .. 9 the buy leg.
  const bool sellOpened = t.soldFirst();
  const std::int32_t sellDate = sellOpened ? t.open : t.close, buyDate = sellOpened ? t.close : t.open;
  const double sellPrice = sellOpened ? t.openPrice : t.closePrice, buyPrice = sellOpened ? t.closePrice : t.openPrice;
  // A trade opened by buying has no sell leg yet, and one opened by selling has no buy leg in the
  // test further down; closed trades pass both tests and show both legs.
  if (t.kind != kBoughtOpen) {
    f[4] = Yymmdd(sellDate);
    f[5] = units;
    f[6] = price(sellPrice);
  }
  if (t.kind != kSoldOpen) {
    f[7] = Yymmdd(buyDate);
    f[8] = units;
    f[9] = price(buyPrice);
  }
  if (t.closed()) f[10] = ScreenDouble("####,###,##0", static_cast<double>(t.net));

  std::string line6 = tpl.lines[5];
  // The marks were located in the untouched line. Fields are written over the text and not
  // inserted, so the positions of the marks still to come stay valid.
  for (int k = 1; k <= 10; ++k) {
    const int at = tpl.marks[static_cast<std::size_t>(k)];
    if (at < 0) continue;
    // A mark near the line's end (the shipped template ends in "&10") gets its field's
    // whole width: nothing stands after it, and a cut amount would read as another one.
    const auto end = static_cast<std::size_t>(at + widths[k]);
    if (line6.size() < end) line6.resize(end, ' ');
    ByteMidSet(line6, at + 1, widths[k], f[static_cast<std::size_t>(k)]);
  }
  out += line6 + "\r\n";
  out += tpl.lines[6] + "\r\n";
  return out;
}

}  // namespace zano
