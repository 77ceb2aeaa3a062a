// Day lines and trading breakdown: one product's day, as the value table holds it, written
// as fixed-width text lines to a report file or to the printer.
#include "store/ListPrint.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"

#include <array>
#include <cmath>

namespace zano {

namespace {

using namespace literals;

// The fixed texts of the reports, converted once to the CP932 the reports write.
struct Texts {
  std::string hajimene = "始値"_sj, takane = "高値"_sj, yasune = "安値"_sj, owarine = "終値"_sj;
  std::string mae1 = "前１"_sj, mae2 = "前２"_sj, mae3 = "前３"_sj;
  std::string ato1 = "後１"_sj, ato2 = "後２"_sj, ato3 = "後３"_sj, hikego = "引後"_sj;
  std::string ari = "あり"_sj;
  // The heading lines of the day listing start with the code, month and date heads,
  // two bytes narrower before 1998.
  std::string leadWide = "ｺｰﾄﾞ限月  　約定日  　"_sj;
  std::string leadNarrow = "ｺｰﾄﾞ限月　約定日　"_sj;
  std::string headA = "始　値　高　値　安　値　終　値　出来高　取組高　前日比"_sj;
  std::string headB = "約値１　約値２　約値３　約値４　約値５　約値６　"_sj;
  std::string headC = "出来１　出来２　出来３　出来４　出来５　出来６　約定数"_sj;
  std::string headD = "新規売　新規買　自己売　自己買　片建て　店売り　店買い"_sj;
  std::string zenjitsuhi = "前日比"_sj;
  std::string zenhi = "前比"_sj;
  std::string nengappi = "年月日"_sj;
  std::string gengetsu = "限月"_sj;
  std::string goukei = "合計"_sj;
  std::string dekidaka = "出来高"_sj;
  std::string torikumi = "取組高"_sj;
  std::string baibaiBanner =
      "  -------------売買内訳-------------      ----自己玉----                            ---店じり---"_sj;
  std::string baibaiHead =
      "    新規売      転売    新規買      買戻    自己売    自己買    取組高    片建玉      売店      買店"_sj;
};

const Texts& T() {
  static const Texts texts;
  return texts;
}

// What every line of one report shares: the product's key, its sessions and the day's
// table, read defensively, since callers size their tables and month arrays themselves.
struct Day {
  const CodeRec& rec;
  std::FILE* file;
  int date;
  const std::vector<std::int32_t>& months;
  const std::vector<std::string>& formats;
  int n;
  const ListValues& values;
  std::string key;                      // 8 bytes: label and code
  std::array<std::string, 7> sessions;  // 1 .. 6, right-trimmed
  // The totals row as the sheet shows it, summed from the months.
  ListCounts totals;

  // A row that the table does not hold prints as zeros and dashes. Prices are the
  // store's Singles.
  double Cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(values.size()) || column < 1 || column > 19) return 0;
    const double v = values[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    return std::isfinite(v) ? v : 0;
  }
  float Value(int row, int column) const { return static_cast<float>(Cell(row, column)); }
  // A count (columns 7 .. 18) as a whole number, the totals row's exact.
  std::int64_t Count(int row, int column) const {
    if (row == 0) return column >= 7 && column <= 18 ? totals[static_cast<std::size_t>(column)] : 0;
    return std::llround(Cell(row, column));
  }
  std::int32_t Month(int k) const {
    return k >= 0 && k < static_cast<int>(months.size()) ? months[static_cast<std::size_t>(k)] : 0;
  }
  // A month without a template of its own shows prices as the product's master does.
  std::string Format(int k) const {
    if (k >= 0 && k < static_cast<int>(formats.size())) return formats[static_cast<std::size_t>(k)];
    return rec.display;
  }
  void Line(std::string_view text) const { PrintLine(file, text, 1); }
};

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

// The text right-aligned in `width` bytes; a longer one keeps its last bytes.
std::string RightIn(std::string_view text, int width) {
  const int len = ByteLen(text);
  if (len >= width) return ByteRight(text, width);
  return std::string(static_cast<std::size_t>(width - len), ' ') + std::string(text);
}

Day MakeDay(const CodeRec& rec, std::FILE* file, int record, int date, const std::vector<std::int32_t>& months,
            const std::vector<std::string>& formats, int n, const ListValues& values) {
  Day d{rec, file, date, months, formats, n < 0 ? 0 : n, values, {}, {}, ListTotals(values, n)};
  const auto& keys = Codes().CodeKeys;
  // The key as the product table holds it; a caller with a record of its own (record 0 or
  // a table not loaded) has it from the master record it passes.
  if (record >= 1 && record < static_cast<int>(keys.size()) && ByteLen(keys[static_cast<std::size_t>(record)]) >= 8)
    d.key = keys[static_cast<std::size_t>(record)];
  else
    d.key = rec.key();
  for (int i = 1; i <= 6; ++i) d.sessions[static_cast<std::size_t>(i)] = TrimRight(rec.sessions[static_cast<std::size_t>(i - 1)]);
  return d;
}

// The day's price less the previous one, each taken through its shortest decimal text,
// so that float noise never shows as a change.
double Change(float price, float previous) {
  return SingleDecimal(price) - SingleDecimal(previous);
}

}  // namespace

std::string ListPriceText(const std::string& display, float value) {
  if (value == 0) return "-";
  // A price wider than its field shows the overflow form, never its last digits.
  return LeftTrim(ScreenSingle("###" + LeftTrim(display), value));
}

std::string ListChangeText(const ListRow& row, const std::string& display) {
  const auto prev = static_cast<float>(row[19]);
  if (!(prev > 0)) return "-";
  float day = 0;
  for (int i = 1; i <= 6; ++i)
    if (row[static_cast<std::size_t>(i)] > 0) day = static_cast<float>(row[static_cast<std::size_t>(i)]);
  const double change = Change(day, prev);
  if (change == 0) return "0";
  if (day == 0) return "-";
  // A change wider than its template shows the overflow form: cut to the template, it
  // would lose its sign first.
  return LeftTrim(ScreenDouble("+" + LeftTrim(display), change));
}

namespace {

// ---- The day listing -------------------------------------------------------------------

constexpr std::string_view kDash8 = "       -";

struct Listing {
  const Day& d;
  bool wide;

  std::string CodeField(char tag) const { return ByteMid(d.key, 2, 3) + tag; }
  // Month k's field, the totals line's (k = 0) all zeros.
  std::string MonthField(int k) const {
    const std::int32_t ym = k == 0 ? 0 : d.Month(k) / 100;
    return FormatLong(wide ? "000000" : "0000", ym) + "  ";
  }
  std::string DateField() const {
    return wide ? FormatLong("00000000", d.date) : FormatLong("000000", d.date % 1000000);
  }
  std::string Lead(char tag, int k) const { return CodeField(tag) + MonthField(k) + DateField(); }

  std::string Price(int k, float price) const {
    if (price == 0) return std::string(kDash8);
    return RightIn(FormatSingle(d.Format(k), price), 8);
  }
  static std::string Count(std::int64_t value) {
    if (value == 0) return std::string(kDash8);
    return ByteRight(ScreenLong("#######0", value), 8);
  }
  std::string ChangeField(int k, float price, float previous) const {
    if (!(previous > 0)) return std::string(kDash8);
    const double change = Change(price, previous);
    if (change == 0) return "       0";
    if (price == 0) return std::string(kDash8);
    return RightIn(FormatDouble(LeftTrim(d.Format(k)), change), 8);
  }

  // 始値, 高値, 安値, 終値 of month k's row.
  std::array<float, 4> Prices(int k) const {
    std::array<float, 4> p{0, 0, 0, 0};
    bool any = false;
    for (int i = 1; i <= 6; ++i) {
      const float v = d.Value(k, i);
      if (i == 1 || v > p[1]) p[1] = v;
      if (v > 0) {
        if (!any) p[0] = v;
        if (!any || v < p[2]) p[2] = v;
        p[3] = v;
        any = true;
      }
    }
    // A column named for one of the four prices is that price, whatever the others say.
    const std::array<const std::string*, 4> names{&T().hajimene, &T().takane, &T().yasune, &T().owarine};
    for (int i = 1; i <= 6; ++i)
      for (std::size_t j = 0; j < 4; ++j)
        if (d.sessions[static_cast<std::size_t>(i)] == *names[j]) p[j] = d.Value(k, i);
    return p;
  }

  // An A line: the prices and change of month `k`, the counts of row `counts`; the
  // month field of `field` (0 for the totals).
  std::string ALine(int field, int k, int counts) const {
    const auto p = Prices(k);
    std::string s = Lead('A', field);
    for (float v : p) s += Price(k, v);
    s += Count(d.Count(counts, 7));
    s += Count(d.Count(counts, 8));
    s += ChangeField(k, p[3], d.Value(k, 19));
    return s;
  }

  std::string BLine(int field, int k) const {
    std::array<float, 8> place{};
    bool hikego = false, ato3 = false;
    for (int i = 1; i <= 6; ++i) {
      const std::string& name = d.sessions[static_cast<std::size_t>(i)];
      const float v = d.Value(k, i);
      auto has = [&](const std::string& part) { return name.find(part) != std::string::npos; };
      if (has(T().mae1) || has(T().hajimene)) place[1] = v;
      if (has(T().mae2)) place[2] = v;
      if (has(T().mae3)) place[3] = v;
      if (has(T().ato1)) place[4] = v;
      if (has(T().ato2)) place[5] = v;
      if (has(T().ato3) || has(T().owarine)) place[6] = v;
      if (has(T().hikego)) place[7] = v;
      hikego = hikego || has(T().hikego);
      ato3 = ato3 || has(T().ato3);
    }
    std::vector<int> shown{1, 2, 3, 4, 5, 6};
    if (hikego) {
      if (!ato3) place[6] = place[7];
      else shown = {1, 2, 4, 5, 6, 7};
    }
    std::string s = Lead('B', field);
    float price = 0;
    for (int j : shown) {
      s += Price(k, place[static_cast<std::size_t>(j)]);
      if (place[static_cast<std::size_t>(j)] > 0) price = place[static_cast<std::size_t>(j)];
    }
    s += ChangeField(k, price, d.Value(k, 19));
    return s;
  }

  std::string CLine(int field) const {
    std::string s = Lead('C', field);
    for (int i = 0; i < 7; ++i) s += kDash8;
    return s;
  }

  std::string DLine(int field, int row) const {
    std::string s = Lead('D', field);
    for (int c : {9, 11, 13, 14, 16, 17, 18}) s += ByteRight(ScreenLong("#######0", d.Count(row, c)), 8);
    return s;
  }
};

// ---- The breakdown report ----------------------------------------------------------------

constexpr std::string_view kDash10 = "         -";

struct Breakdown {
  const Day& d;

  std::string DateField() const { return FormatLong("000000", d.date % 1000000); }
  std::string MonthField(int k) const {
    if (d.n < 2) return "     -";
    const std::int32_t ym = static_cast<std::int32_t>(std::lround(d.Month(k) / 100.0)) % 10000;
    // The file keeps its columns, the month right after the date; on paper the two would
    // read as one figure ("2612172612"), so a blank stands between them there, the
    // columns after them where they were.
    if (!d.file) return " " + FormatLong("0000", ym) + " ";
    return FormatLong("0000", ym) + "  ";
  }

  std::string SessionHeading() const {
    std::string s;
    for (int c = 1; c <= 8; ++c) s += c == 7 ? "      " + T().zenhi : std::string(kDash10);
    for (int i = 1; i <= 6; ++i) {
      const int c = SessionColumn(d.sessions[static_cast<std::size_t>(i)]);
      if (c >= 1) ByteMidSet(s, 10 * c - 3, 4, d.sessions[static_cast<std::size_t>(i)]);
    }
    return s;
  }

  std::string PriceLine(int k, bool change) const {
    std::string s;
    for (int c = 1; c <= 8; ++c) s += kDash10;
    const std::string format = LeftTrim(d.Format(k));
    float price = 0;
    for (int i = 1; i <= 6; ++i) {
      const int c = SessionColumn(d.sessions[static_cast<std::size_t>(i)]);
      const float v = d.Value(k, i);
      if (c < 1 || !(v > 0)) continue;
      ByteMidSet(s, 10 * (c - 1) + 1, 10, FormatSingle(ByteRight("########" + format, 10), v));
      price = v;
    }
    const float previous = d.Value(k, 19);
    if (change && previous > 0) {
      const double diff = Change(price, previous);
      if (diff == 0) ByteMidSet(s, 70, 1, "0");
      else if (price != 0) ByteMidSet(s, 61, 10, FormatDouble(ByteRight("+#######" + format, 10), diff));
    }
    return s;
  }

  std::string Columns(int row) const {
    std::string s;
    for (int c = 9; c <= 18; ++c) s += ScreenLong("#########0", d.Count(row, c));
    return s;
  }
  static bool Yes(std::string_view flag) { return flag.substr(0, T().ari.size()) == T().ari; }
  std::string VolumeColumns(int row) const {
    std::string s = Yes(d.rec.volume) ? ScreenLong("#########0", d.Count(row, 7)) : std::string(kDash10);
    s += Yes(d.rec.openInterest) ? ScreenLong("#########0", d.Count(row, 8)) : std::string(kDash10);
    return s;
  }
};

}  // namespace

void ListPrintData(const CodeRec& rec, std::FILE* file, int, int record, int date,
                   const std::vector<std::int32_t>& months, const std::vector<std::string>& formats, int n,
                   const ListValues& values, int) {
  const Day d = MakeDay(rec, file, record, date, months, formats, n, values);
  const Listing l{d, date >= 19980101};
  const std::string group = rec.kind.substr(0, 1);
  const int last = d.n;

  d.Line(TrimRight(ByteLeft(rec.name, 24)));
  const std::string lead = l.wide ? T().leadWide : T().leadNarrow;
  d.Line(lead + T().headA);
  if (group == "1" || group == "2" || group == "3" || group == "A") {
    for (int k = 1; k <= last; ++k) d.Line(l.ALine(k, k, k));
    // A nearest-month market quotes its front month; the others their far month.
    d.Line(l.ALine(0, group == "A" ? 1 : last, 0));
  } else {
    d.Line(l.ALine(0, last, 0));
  }
  if (group != "1" && group != "2") return;

  d.Line(lead + T().headB + T().zenjitsuhi);
  for (int k = 1; k <= last; ++k) d.Line(l.BLine(k, k));
  d.Line(l.BLine(0, last));

  // The store keeps no session volumes: the lines stand for the layout the readers know.
  d.Line(lead + T().headC);
  for (int k = 1; k <= last; ++k) d.Line(l.CLine(k));
  d.Line(l.CLine(0));

  d.Line(lead + T().headD);
  for (int k = 1; k <= last; ++k) d.Line(l.DLine(k, k));
  d.Line(l.DLine(0, 0));
}

void ListPrintBaibai(const CodeRec& rec, std::FILE* file, int layout, int record, int date,
                     const std::vector<std::int32_t>& months, const std::vector<std::string>& formats, int n,
                     const ListValues& values, int, int& heading, int& trailer) {
  if (n > 1) heading = trailer = 1;
  const Day d = MakeDay(rec, file, record, date, months, formats, n, values);
  const Breakdown b{d};
  const std::string group = rec.kind.substr(0, 1);
  const std::string monthHead = d.n < 2 ? std::string("     -") : "  " + T().gengetsu;

  if (heading) {
    d.Line("(" + ByteLeft(d.key, 4) + ")" + TrimRight(ByteLeft(rec.name, 24)));
    switch (layout) {
      case 1:
        d.Line("*" + std::string(6 + 8 + 80, ' ') + T().baibaiBanner);
        d.Line(T().nengappi + monthHead + b.SessionHeading() + T().baibaiHead);
        break;
      case 2:
        d.Line("*");
        d.Line(T().nengappi + monthHead + b.SessionHeading() +
               (Breakdown::Yes(rec.volume) ? "    " + T().dekidaka : std::string(kDash10)) +
               (Breakdown::Yes(rec.openInterest) ? "    " + T().torikumi : std::string(kDash10)));
        break;
      case 3:
        d.Line("*" + std::string(14, ' ') + T().baibaiBanner);
        d.Line(T().nengappi + monthHead + T().baibaiHead);
        break;
      default: break;
    }
  }

  if (d.n > 1) {
    const int e = group == "1" || group == "2" ? d.n : 1;
    const std::string lead = b.DateField() + "  " + T().goukei;
    switch (layout) {
      case 1: d.Line(lead + b.PriceLine(e, false) + b.Columns(0)); break;
      case 2: d.Line(lead + b.PriceLine(e, true) + b.VolumeColumns(0)); break;
      case 3: d.Line(lead + b.Columns(0)); break;
      default: break;
    }
  }

  for (int k = 1; k <= d.n; ++k) {
    const std::string lead = b.DateField() + b.MonthField(k);
    switch (layout) {
      case 1: d.Line(lead + b.PriceLine(k, true) + b.Columns(k)); break;
      case 2: d.Line(lead + b.PriceLine(k, true) + b.VolumeColumns(k)); break;
      case 3: d.Line(lead + b.Columns(k)); break;
      default: break;
    }
  }

  if (trailer) d.Line("*");
}

}  // namespace zano
