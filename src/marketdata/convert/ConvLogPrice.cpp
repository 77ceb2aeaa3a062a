// The price tables of a host text log: tagged tables (lines led by a tag letter A, B, C or
// D), headed tables (columns found by the words of the heading line) with their trading
// breakdown checked against the total row, and the overseas tables of the "○外電" news
// pages. Each row becomes one PriceWrite.
#include "Cp932.h"
#include "calendar/Calendar.h"
#include "convert/ConvLogRun.h"
#include "convert/ProcCONV.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <array>
#include <utility>
#include <vector>

namespace zano {

using namespace literals;

namespace {

// A table keeps at most this many lines of each tag.
constexpr std::size_t kTagLines = 10;

float Field8(const std::string& line, int column) { return ValSingle(ByteMid(line, column, 8)); }

// A zero counts as a missing price here, so a row with even one of slots 1 to 4 empty is
// incomplete.
bool AllPrices(const PriceValues& v) { return v[1] > 0 && v[2] > 0 && v[3] > 0 && v[4] > 0; }

}  // namespace

// ---- Tagged tables -----------------------------------------------------------------------------

void LogTagged(LogRun& run, const LogPage& page, std::string& line) {
  ConvContext& context = run.context;
  context.SetLabel(1, RightTrim(page.rec.name));
  char kind = page.kind;
  // The data service ＺＨ－Ｖｉｅｗ sends every table in the layout of the A lines.
  const bool service = Env().EnvFile == "ZANO-ZHV.DEF";
  // Changing the sub-kind here makes fromA true below, so these tables take their prices from the
  // A lines and bColumns stays unused.
  if (service && (kind == '2' || kind == '5' || kind == '7')) kind = '1';

  static const std::string codeMonth = "ｺｰﾄﾞ限月"_sj, lastPrice = "約値７"_sj;
  std::vector<std::string> a, b, d;
  // Lines past the tenth of a tag are dropped without notice, yet reading goes on, so the section
  // is still consumed.
  const auto keep = [](std::vector<std::string>& lines, const std::string& l) {
    if (lines.size() < kTagLines) lines.push_back(l);
  };
  // The first pass uses the line the caller already holds, and later passes read through the
  // pager. Reading first would lose the opening line of the table.
  for (bool first = true;; first = false) {
    if (!first && run.Read(line) != Got::Line) break;
    // Sub-kinds 5 and 6 differ in their B columns and only the heading tells them apart. This test
    // must come before the tag is handled, because the heading line itself is then merely shown as
    // a label.
    if (kind == '5' && CharMid(line, 1, 6) == codeMonth && ByteFind(line, lastPrice) > 0) kind = '6';
    const char tag = line.empty() ? '\0' : line[0];
    if (tag == 'A') {
      keep(a, line);
    } else if (tag == 'B') {
      keep(b, line);
    } else if (tag == 'C') {
      // carries nothing that is stored
    } else if (tag == 'D') {
      keep(d, line);
    } else if (tag == ' ') {
      // A line led by a blank serves as both A and B line. Storing it in both lists keeps equal
      // positions in a and b belonging to the same row.
      keep(a, line);
      keep(b, line);
    } else if (static_cast<unsigned char>(tag) == 0xBA) {  // "ｺ": the column heading
      // The cast in the test above matters: where char is signed, 0xBA is negative and would never
      // equal the constant.
      context.SetLabel(3, line);
    } else {
      // An unknown or empty line is skipped while no row has been kept, and ends the table
      // afterwards. It then stays in the caller's line.
      if (!a.empty()) break;
      continue;
    }
    context.SetLabel(4, line);
  }
  if (a.empty()) return;

  // The length of the first A line picks the layout for the whole table, B and D lines included.
  // At 76 bytes the value columns move right by 4 and the month by v / 2 = 2: the date starts at
  // byte 15 instead of 11, the month at 7 instead of 5.
  const int v = ByteLen(a.front()) == 76 ? 4 : 0;
  const bool fromA = service || kind == '1' || kind == '3' || kind == '4';
  // Columns of slots 1 .. 6 on the B line by sub-kind; 0 = the slot is not given.
  std::array<int, 7> bColumns{};
  switch (kind) {
    case '2':
      bColumns = {0, 17, 25, 33, 41, 49, 57};
      break;
    case '6':
      bColumns = {0, 17, 25, 65, 41, 49, 57};
      break;
    case '5':
      bColumns = {0, 17, 25, 57, 33, 41, 49};
      break;
    case '7':
      bColumns = {0, 17, 25, 57, 41, 49, 0};
      break;
    default:
      break;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string& lineA = a[i];
    // Rows are paired by position: the i-th kept A line goes with the i-th B and D lines. A
    // shorter B or D list leaves the later rows without that part.
    const std::string* lineB = i < b.size() ? &b[i] : nullptr;
    const std::string* lineD = i < d.size() ? &d[i] : nullptr;
    const int date = FullDate(ValLong(ByteMid(lineA, v + 11, 6)));
    PriceValues values{};
    PriceFlags flags{};
    if (fromA) {
      for (int s = 1; s <= 4; ++s) {
        // With v = 0 the four fields start at bytes 17, 25, 33 and 41; with v = 4 at 21, 29, 37
        // and 45.
        values[static_cast<std::size_t>(s)] = Field8(lineA, v + 9 + 8 * s);
        flags[static_cast<std::size_t>(s)] = 1;
      }
    } else if (lineB) {
      // Without its B line a row gives no prices rather than zeros over stored ones.
      for (int s = 1; s <= 6; ++s) {
        const int c = bColumns[static_cast<std::size_t>(s)];
        if (c == 0) continue;
        values[static_cast<std::size_t>(s)] = Field8(*lineB, v + c);
        flags[static_cast<std::size_t>(s)] = 1;
      }
    }
    if (page.klass == 'f') {
      // Sub-kinds 3 and 4 can stop before the last row, so their volume and open interest are
      // taken from the last A line kept, whichever row is being written.
      const std::string& source = kind == '3' || kind == '4' ? a.back() : lineA;
      values[7] = Field8(source, v + 49);
      values[8] = Field8(source, v + 57);
      // For the counts the flag holds the column the value came from, where the price slots hold
      // 1; either way nonzero marks the value as given.
      flags[7] = static_cast<std::int16_t>(v + 49);
      flags[8] = static_cast<std::int16_t>(v + 57);
    }
    if (lineD) {
      // Pairs of value index and D line column. The indexes are those FindColumns uses for headed
      // tables, so 9 is new sales, 11 new purchases and 16 the one-sided positions.
      const std::pair<int, int> breakdown[] = {{9, 17}, {11, 25}, {13, 33}, {14, 41}, {16, 49}, {17, 57}, {18, 65}};
      for (const auto& [index, column] : breakdown) {
        values[static_cast<std::size_t>(index)] = Field8(*lineD, v + column);
        flags[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(v + column);
      }
    }

    // This must precede LogMonthIndex, which searches the months loaded in run.months, and those
    // depend on the date of the row.
    const int count = LogMonths(run, page.code, page.record, date);
    if (count < 1) continue;
    std::string month = ByteMid(lineA, v / 2 + 5, 4);
    // The month on the B line wins over the one on the A line unless it is blank.
    if (lineB && !Blank(ByteMid(*lineB, v / 2 + 5, 4))) month = ByteMid(*lineB, v / 2 + 5, 4);
    int k = LogMonthIndex(run, ValLong(month));
    if (k == 0) {
      // A product with a single listed month takes the row whatever month it names. Otherwise only
      // "0000" passes with k still 0, which LogWrite treats as the total row.
      if (count == 1)
        k = 1;
      else if (month != "0000")
        continue;  // a month the product does not list
    }
    run.log.pageDate = date;
    LogWrite(run, page.code, date, k, values, flags);
    // Sub-kind 3 stores one row only. Sub-kind 4 goes on writing rows until one has all four
    // prices. Rows skipped above by continue do not count for either.
    if (kind == '3' || (kind == '4' && AllPrices(values))) break;
  }
}

// ---- Headed tables --------------------------------------------------------------------------------

namespace {

// The heading words as byte strings. The offsets in FindColumns count on their byte lengths, so
// changing a word means checking its offset too. Entry 0 of the session arrays is a filler that
// lets the slot number serve as the index.
struct HeadedWords {
  std::string date = "年月日"_sj, month = "限月"_sj, strike = "行使値"_sj;
  std::string open = "始値"_sj, high = "高値"_sj, low = "安値"_sj, close = "終値"_sj, now = "現在値"_sj;
  std::array<std::string, 7> sessions = {""_sj, "前１"_sj, "前２"_sj, "前３"_sj, "後１"_sj, "後２"_sj, "後３"_sj};
  std::string after = "引後"_sj;
  std::string hOpen = "寄付　"_sj, hHigh = "高値　"_sj, hLow = "安値　"_sj;
  std::array<std::string, 7> hSessions = {""_sj,       "前１節"_sj, "前２節"_sj, "前３節"_sj,
                                          "後１節"_sj, "後２節"_sj, "後３節"_sj};
  std::string hAfter = "引後節"_sj;
  std::string volume = "出来高"_sj, oi = "取組高"_sj, oi2 = "総取組"_sj;
  std::string newSell = "新規売"_sj, newSell2 = "売建"_sj, closeSell = "転売"_sj, closeSell2 = "売落"_sj;
  std::string newBuy = "新規買"_sj, newBuy2 = "買建"_sj, closeBuy = "買戻"_sj, closeBuy2 = "買落"_sj;
  std::string ownSell = "自己売"_sj, ownBuy = "自己買"_sj, oneSided = "片建玉"_sj, oneSided2 = "片建"_sj;
  std::string sellShops = "売店"_sj, buyShops = "買店"_sj;
  std::string monthMark = "月"_sj, total1 = "合　計"_sj, total2 = " 合 計"_sj, total3 = "合計"_sj;
  std::string fullBlank = "　"_sj;
  std::string breakdownError = "＊売買内訳エラー"_sj;
  std::string breakdownHead = "　　売建  　売落　　買建　　買落　自己売　自己買　取組高　　片建"_sj;
};

const HeadedWords& Hw() {
  static const HeadedWords w;
  return w;
}

// The columns of a headed table, found in its heading line.
struct Columns {
  int date = 0, month = 0, strike = 0;  // first byte of the field; 0 absent
  // Price slot and the byte where its field ends, in the order they are applied.
  std::vector<std::pair<int, int>> prices;
  std::array<int, 19> ends{};  // values 7 .. 18: the byte where the field ends; 0 absent
  int oiWord = 0;              // where the open-interest word stands
};

// Finds each word in the heading and turns its position into the byte where the field ends. The
// order of the price calls is a rule: LogHeaded applies them in turn and the last one for a slot
// wins, so with both "終値" and "現在値" present, slot 4 holds the latter.
Columns FindColumns(const std::string& heading, char klass, char kind, int selection) {
  const HeadedWords& w = Hw();
  Columns c;
  const auto at = [&](const std::string& word) { return ByteFind(heading, word); };
  c.date = at(w.date);
  c.month = at(w.month);
  c.strike = at(w.strike);
  const auto price = [&](int slot, const std::string& word, int offset) {
    const int p = at(word);
    if (p > 0) c.prices.emplace_back(slot, p + offset);
  };
  // An offset of 3 lands on the last byte of a four-byte word and 5 on that of a six-byte word.
  // Pages found by a title have these fields end one byte further right, hence the added
  // selection.
  if (klass != 'h') {
    price(1, w.open, 3 + selection);
    price(2, w.high, 3 + selection);
    price(3, w.low, 3 + selection);
    price(4, w.close, 3 + selection);
  } else {
    price(1, w.hOpen, 5);
    price(2, w.hHigh, 5);
    price(3, w.hLow, 5);
  }
  price(4, w.now, 5);
  if (klass != 'h') {
    for (int s = 1; s <= 6; ++s) price(s, w.sessions[static_cast<std::size_t>(s)], 3 + selection);
    price(3, w.after, 3 + selection);
  } else {
    for (int s = 1; s <= 6; ++s) price(s, w.hSessions[static_cast<std::size_t>(s)], 5);
    if (kind == '1') price(3, w.hAfter, 5);
  }
  // Records the end of a count field, trying a second spelling if the first is absent, and returns
  // where the word stands or 0. The offsets equal the word lengths, so the end lies one byte past
  // the word: "出来高" at byte 30 gives 36.
  const auto end = [&](int index, const std::string& word, int offset, const std::string* other = nullptr,
                       int otherOffset = 0) {
    int p = at(word);
    int o = offset;
    if (p == 0 && other) {
      p = at(*other);
      o = otherOffset;
    }
    if (p > 0) c.ends[static_cast<std::size_t>(index)] = p + o;
    return p;
  };
  end(7, w.volume, 6);
  c.oiWord = end(8, w.oi, 6, &w.oi2, 6);
  end(9, w.newSell, 6, &w.newSell2, 4);
  end(10, w.closeSell, 4, &w.closeSell2, 4);
  end(11, w.newBuy, 6, &w.newBuy2, 4);
  end(12, w.closeBuy, 4, &w.closeBuy2, 4);
  end(13, w.ownSell, 6);
  end(14, w.ownBuy, 6);
  end(16, w.oneSided, 6, &w.oneSided2, 4);
  end(17, w.sellShops, 4);
  end(18, w.buyShops, 4);
  return c;
}

bool DigitOrComma(char ch) { return (ch >= '0' && ch <= '9') || ch == ','; }

// The count of value `index` whose field ends at byte `end` of `row`.
float CountAt(const std::string& row, const std::string& heading, const Columns& c, int index, int end) {
  const int length = ByteLen(row);
  // One blank is appended to the row, so a row may be one byte shorter than the field end. With
  // end = 40, a row of 39 bytes is read and one of 38 gives 0.
  if (length + 1 < end) return 0;
  const std::string r = row + " ";
  if (index == 7) {
    // The volume may run left past its heading word: take every digit and comma that
    // joins the field's last byte.
    int start = end;
    while (start > 1 && end - start + 1 < 9 && DigitOrComma(r[static_cast<std::size_t>(start - 2)])) --start;
    return ValSingle(ByteMid(r, start, end - start + 1));
  }
  if (index == 8) {
    // The field is 8 bytes wide only if the heading leaves two blanks before the word; otherwise
    // 7, which keeps it clear of the neighbouring column. With end = 50 it covers bytes 42 to 49
    // or 43 to 49.
    const int n = Blank(ByteMid(heading, c.oiWord - 2, 2)) ? 8 : 7;
    return ValSingle(ByteMid(r, end - n, n));
  }
  // The shop counts include the end byte itself, while the remaining counts below stop one byte
  // before it.
  if (index >= 17) return ValSingle(ByteMid(r, end - 5, 6));
  return ValSingle(ByteMid(r, end - 7, 7));
}

// The difference between a table's total row and the sum of its month rows, reported
// when any of the breakdown and open-interest counts differ.
void ReportBreakdown(LogRun& run, const LogPage& page, int date, const std::array<float, 19>& total,
                     const std::array<float, 19>& months) {
  std::array<float, 19> diff{};
  bool differs = false;
  // Volume, index 7, is not compared. Index 15 has no heading word in FindColumns and is left out
  // of the test. A positive difference means the total row exceeds the months.
  for (int i = 8; i <= 16; ++i) {
    diff[static_cast<std::size_t>(i)] = total[static_cast<std::size_t>(i)] - months[static_cast<std::size_t>(i)];
    if (i != 15 && diff[static_cast<std::size_t>(i)] != 0) differs = true;
  }
  if (!differs) return;
  const HeadedWords& w = Hw();
  std::string sums;
  // The order of the indexes must match the words of breakdownHead, where open interest (8) stands
  // next to last, before the one-sided positions (16).
  for (int i : {9, 10, 11, 12, 13, 14, 8, 16}) sums += FormatSingle("+######0", diff[static_cast<std::size_t>(i)]);
  const std::vector<std::string> lines = {ConvErrSummary(page.code, date, RightTrim(page.rec.name)), w.breakdownHead,
                                          sums, ""};
  run.context.Log(w.breakdownError);
  for (const std::string& l : lines) run.context.Log(l);
  ConvErrWrite(lines);
  run.context.Beep();
}

}  // namespace

void LogHeaded(LogRun& run, const LogPage& page, std::string& line) {
  const HeadedWords& w = Hw();
  ConvContext& context = run.context;
  const std::string heading = run.log.heading;
  const char klass = page.klass;
  const int selection = page.selection;
  const Columns c = FindColumns(heading, klass, page.kind, selection);
  // The last entry for slot 1 is kept, as that is the one whose value survives in the price loop
  // below.
  int slot1End = 0;
  for (const auto& [slot, end] : c.prices)
    if (slot == 1) slot1End = end;

  std::array<float, 19> total{}, months{};
  bool totalSeen = false, traded = false;
  int monthRows = 0, lastDate = 0;
  while (run.Read(line) == Got::Line) {
    // What ends the table depends on how the page was found: a blank line after a title, a lone
    // "*" after a code line. Class h also ends at a line holding just one full-width blank.
    if ((selection == 1 && Blank(line)) || (selection == 0 && line == "*") || (klass == 'h' && line == w.fullBlank))
      break;
    context.SetLabel(4, line);
    // Without a date column no row can be stored, but the lines are still read so that the section
    // is consumed up to its "*".
    if (c.date == 0 && selection == 0) continue;
    int date = run.log.pageDate;
    if (klass == 'h') {
      date = run.state.date;
    } else if (selection == 0) {
      const int yymmdd = ValLong(ByteMid(line, c.date, 6));
      if (yymmdd <= 0) continue;  // a row without its date cannot be stored
      date = FullDate(yymmdd);
      run.log.pageDate = date;
    }
    const int count = LogMonths(run, page.code, page.record, date);
    // From here k is the month index, 0 the total row and -1 a row to skip.
    int k = -1;
    bool isTotal = false;
    if (c.month == 0) {
      if (ByteMid(line, 5, 2) == w.monthMark) {
        // Rows such as "１２月" must come in the order of the listed months. The counter advances
        // even for a row that does not match, so one odd row does not shift those after it. For a
        // TukiMonth of 20251200, / 100 % 100 gives 12.
        ++monthRows;
        if (monthRows <= count && ValLong(ToHalfWidth(CharMid(line, 1, 4))) ==
                                      run.months.TukiMonth[static_cast<std::size_t>(monthRows)] / 100 % 100)
          k = monthRows;
      } else if (ByteMid(line, 1, 6) == w.total1 || ByteMid(line, 1, 6) == w.total2) {
        k = 0;
        isTotal = true;
      } else {
        // A row with neither month nor total mark belongs to the last listed month. If no month is
        // listed, the count test below drops it.
        k = count;
      }
    } else {
      // These tables have a separator inside the month, so year and month are joined from bytes
      // 3-4 and 6-7: "  25/04" gives "2504".
      const bool split = selection == 1 && klass != 'c' && klass != 'h';
      const std::string bytes = split ? ByteMid(line, 3, 2) + ByteMid(line, 6, 2) : ByteMid(line, c.month, 4);
      k = LogMonthIndex(run, ValLong(bytes));
      if (k == 0) {
        // The total word is four bytes long, just like the month field, so it can be compared
        // directly; k stays 0 for the total row.
        if (bytes == w.total3)
          isTotal = true;
        else
          k = -1;
      }
    }
    if (count < 1 || k < 0) continue;
    traded = true;
    lastDate = date;

    int width = 8;
    if (selection == 0) {
      const std::size_t m = static_cast<std::size_t>(k);
      width = m < run.months.TukiDisplay.size() ? ByteLen(LeftTrim(run.months.TukiDisplay[m])) : 0;
      // Widens the field over the blanks left of the slot 1 word. With slot1End = 20 and a width
      // of 4, blanks at bytes 16 and 15 and none at 14 give 6, so the field covers bytes 15 to 20.
      // The same width then serves all price slots of the row.
      for (int p = slot1End - width; p >= 1 && ByteMid(heading, p, 1) == " "; --p) ++width;
    }
    PriceValues values{};
    PriceFlags flags{};
    for (const auto& [slot, end] : c.prices) {
      if (end <= 6) continue;
      values[static_cast<std::size_t>(slot)] = ValSingle(ByteMid(line, end - width + 1, width));
      flags[static_cast<std::size_t>(slot)] = 1;
    }
    for (int i = 7; i <= 18; ++i) {
      const int end = c.ends[static_cast<std::size_t>(i)];
      flags[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(end);
      if (end > 0) values[static_cast<std::size_t>(i)] = CountAt(line, heading, c, i, end);
    }
    const float strike = c.strike > 0 ? ValSingle(ByteMid(line, c.strike, 6)) : 0;
    // The counts before the write: a refused day still belongs to the page's breakdown.
    std::array<float, 19>& sums = isTotal ? total : months;
    // LogWrite takes values by a reference it may change, another reason to add the counts up
    // first.
    for (int i = 7; i <= 16; ++i) sums[static_cast<std::size_t>(i)] += values[static_cast<std::size_t>(i)];
    if (isTotal) totalSeen = true;
    LogWrite(run, page.code, date, k, values, flags, strike, c.strike);
    // Stopping here ends the whole file, not just this table, and skips the breakdown report,
    // whose sums would be incomplete.
    if (!ConvWait(context)) {
      run.endFile = true;
      return;
    }
  }
  // Without a total row its sums would all be zero and the months would be reported as differing.
  if (traded && totalSeen) ReportBreakdown(run, page, lastDate, total, months);
}

// ---- Overseas tables ------------------------------------------------------------------------------

void LogOverseas(LogRun& run, const LogPage& page, std::string& line) {
  ConvContext& context = run.context;
  const std::string title = page.titleLine;
  if (run.Read(line) != Got::Line) return;
  std::vector<std::pair<int, int>> columns;  // slot, field end
  int width = 0;
  const auto column = [&](const std::string& heading, int slot, const std::string& word, int offset) {
    const int p = ByteFind(heading, word);
    if (p > 0) columns.emplace_back(slot, p + offset);
    return p;
  };
  // Reads a number from the title by byte position, turning full-width digits into half-width ones
  // first. Two full-width digits take 4 bytes, which is why the lengths differ between the two
  // page forms.
  const auto half = [&](int from, int len) { return ValLong(ToHalfWidth(ByteMid(title, from, len))); };
  std::string heading;
  // The line after the title decides the page form. If it has text it is the heading itself; if
  // blank, the heading is sought in the next five lines.
  if (!Blank(line)) {
    heading = line;
    // The parts are joined as yymmdd: 25, 4 and 7 give 250407. The resulting date holds for all
    // products on the page.
    run.log.pageDate = TradeDayPrev(false, half(13, 4) * 10000 + half(19, 4) * 100 + half(25, 4));
    column(heading, 1, "始　値"_sj, 7);
    column(heading, 2, "高　値"_sj, 7);
    column(heading, 3, "安　値"_sj, 7);
    column(heading, 4, "終　値"_sj, 7);
    // Twelve bytes hold six full-width characters. Offset 7 puts the field end two bytes past the
    // word: a word at byte 21 gives end 28 and a field from 17 to 28.
    width = 12;
  } else {
    static const std::string monthWord = "限月"_sj;
    bool found = false;
    for (int i = 0; i < 5 && !found; ++i) {
      if (run.Read(line) != Got::Line) return;
      found = ByteFind(line, monthWord) > 0;
    }
    if (!found) return;
    heading = line;
    run.log.pageDate = TradeDayPrev(false, half(11, 2) * 10000 + half(15, 2) * 100 + half(19, 2));
    column(heading, 1, "始値"_sj, 3);
    column(heading, 2, "高値"_sj, 3);
    column(heading, 3, "安値"_sj, 3);
    // The second spelling is tried only when the first is absent, so slot 4 gets at most one
    // column.
    if (column(heading, 4, "ｾﾂﾙﾒﾝﾄ"_sj, 5) == 0) column(heading, 4, "セツル"_sj, 5);
    width = 7;
  }
  context.SetLabel(4, heading);
  const int date = run.log.pageDate;
  static const std::string mark = "●"_sj, rest = "休"_sj;
  const ConvDefTables& t = run.state.tables;
  for (;;) {
    bool got = false;
    // Up to two empty lines may stand between products; a third in a row ends the page.
    for (int i = 0; i < 3 && !got; ++i) {
      if (run.Read(line) != Got::Line) return;
      got = !line.empty();
    }
    if (!got) return;
    if (!Begins(line, mark)) continue;
    std::string code;
    char kind = ' ';
    // The first class "G" entry whose title occurs in the marked line wins, so the order of the
    // table decides when one title is part of another. An empty title is passed over.
    for (int i = 1; i <= t.count && static_cast<std::size_t>(i) < t.titles.size(); ++i) {
      const auto u = static_cast<std::size_t>(i);
      const std::string name = RightTrim(t.titles[u]);
      if (t.classes[u] != "G" || name.empty() || ByteFind(line, name) == 0) continue;
      code = t.codes[u];
      kind = t.kinds[u].empty() ? ' ' : t.kinds[u][0];
      break;
    }
    if (code.empty()) continue;
    const int record = CodeIndex(code);
    context.SetLabel(3, line);
    PriceValues values{};
    PriceFlags flags{};
    bool data = false, stop = false;
    int count = 0;
    // Sub-kind 4 reads on until a row has all four prices or is marked closed, and each accepted
    // row replaces the one before. Other sub-kinds look at just the one line after the mark.
    for (;;) {
      if (run.Read(line) != Got::Line) {
        // The section ended in the middle of a product. What was gathered is still written below
        // before the function returns.
        stop = true;
        break;
      }
      const bool closed = ByteFind(line, rest) > 0;
      // A data row has "/" at byte 5 or the closed mark; sub-kind 0 takes any line.
      if (ByteMid(line, 5, 1) == "/" || closed || kind == '0') {
        context.SetLabel(5, line);
        count = LogMonths(run, code, record, date);
        data = true;
        for (int s = 1; s <= 4; ++s) {
          values[static_cast<std::size_t>(s)] = 0;
          // A closed market is written as four given prices of zero. Otherwise the flags start
          // cleared, and only slots with a column in the heading are set.
          flags[static_cast<std::size_t>(s)] = closed ? 1 : 0;
        }
        if (!closed) {
          for (const auto& [slot, end] : columns) {
            if (end <= 4) continue;
            values[static_cast<std::size_t>(slot)] = ValSingle(ToHalfWidth(ByteMid(line, end - width + 1, width)));
            flags[static_cast<std::size_t>(slot)] = 1;
          }
        }
      }
      if (closed || kind != '4') break;
      if (values[1] != 0 && values[2] != 0 && values[3] != 0 && values[4] != 0) break;
    }
    // Overseas products are stored under month index 1, so at least one month must be listed.
    if (data && count >= 1) LogWrite(run, code, date, 1, values, flags);
    if (stop) return;
  }
}

}  // namespace zano
