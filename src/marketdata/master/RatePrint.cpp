// The margin listing of the master editor, laid out to the byte columns of the host's
// 委託証拠金 page.
#include "master/RatePrint.h"

#include "Cp932.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

namespace zano {

namespace {

using namespace literals;

// The fixed texts, converted once to the CP932 the listing writes: the page's own words
// and those only the listing writes.
struct Texts : MarginPageWords {
  Texts() : MarginPageWords(MarginPage()) {}
  std::string optionOn = "◎"_sj, optionOff = "○"_sj;
  std::string checkOn = "×"_sj, checkOff = "□"_sj;
  std::string title = "委託証拠金（"_sj, titleEnd = "）"_sj;
  std::string saidai = "最大"_sj;
  std::string yen = "円"_sj;
};

}  // namespace

const MarginPageWords& MarginPage() {
  static const MarginPageWords words{
      .settingsHead = "  商品区分  取引区分  ﾌﾟｯﾄコｰﾙ  入力ﾌｫｰﾑ  表示ﾌｫｰﾑ  単位  倍率  重量"_sj,
      .tableHead = "  　                証拠金                手数料１          手数料２"_sj,
      .monthHead = "  限月  発会日  納会日　臨時増証拠金  定時増証拠金"_sj,
      .over = "以上"_sj, .under = "未満"_sj, .automatic = "自動"_sj,
      .open = "新規"_sj, .close = "仕切"_sj, .period = "ヶ月毎"_sj,
      .dayTrade = "日計り取引"_sj,
      .current = "＊"_sj};
  return words;
}

namespace {

const Texts& T() {
  static const Texts texts;
  return texts;
}

// Number of CP932 characters: the boxes' widths count characters, a double-byte one
// being one.
int Chars(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); i = CharEnd(text, i)) ++n;
  return n;
}

// The first n characters.
std::string LeftChars(std::string_view text, int n) {
  std::size_t i = 0;
  for (int k = 0; k < n && i < text.size(); ++k) i = CharEnd(text, i);
  return std::string(text.substr(0, i));
}

// Left-aligned in n characters: cut or blank-padded, so the next field keeps its column.
std::string PadChars(std::string_view text, int n) {
  std::string s = LeftChars(text, n);
  return s + std::string(static_cast<std::size_t>(n - Chars(s)), ' ');
}

// Left-aligned in n bytes.
std::string PadBytes(std::string_view text, int n) {
  std::string s = ByteLeft(text, n);
  return s + std::string(static_cast<std::size_t>(n - ByteLen(s)), ' ');
}

// Right-aligned in n characters; a longer text keeps its last n characters, as the
// host's page does, so the columns after it never move.
std::string RightChars(std::string_view text, int n) {
  const int have = Chars(text);
  if (have <= n) return std::string(static_cast<std::size_t>(n - have), ' ') + std::string(text);
  std::size_t i = 0;
  for (int k = 0; k < have - n; ++k) i = CharEnd(text, i);
  return std::string(text.substr(i));
}

std::string RTrim(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

}  // namespace

std::string OptionMark(bool on) { return on ? T().optionOn : T().optionOff; }

std::string CheckMark(bool ticked) { return ticked ? T().checkOn : T().checkOff; }

std::string GlyphMarks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = CharEnd(text, i);
    if (next - i == 2 && static_cast<unsigned char>(text[i]) == 0xF0) {
      switch (static_cast<unsigned char>(text[i + 1])) {
        case 0xF1: out += T().optionOff; i = next; continue;
        case 0xF3: out += T().optionOn; i = next; continue;
        case 0xF5: out += T().checkOff; i = next; continue;
        case 0xF7: out += T().checkOn; i = next; continue;
        default: break;
      }
    }
    out.append(text.substr(i, next - i));
    i = next;
  }
  return out;
}

bool RateHasListing(int kindIndex) { return kindIndex == 1 || kindIndex == 2; }

int RateRefusalMessage(bool toFile) { return toFile ? 54 : 53; }

bool RateAsksDialog(bool checkBoxTicked, bool ctrlHeld) { return checkBoxTicked != ctrlHeld; }

bool RatePrint(std::FILE* file, const std::string& /*code*/, std::int32_t date,
               const std::vector<std::int32_t>& months, int count, int selected, const RateForm& form) {
  const Texts& t = T();
  bool ok = true;
  auto line = [&](const std::string& text, int n = 1) { ok = PrintLine(file, text, n) && ok; };

  // The unit is listed in two bytes: "円" and "DM" alike fill them.
  const std::string u = PadBytes(form.unit, 2);
  const RateBands& m = form.margin;
  const RateBands& c = form.comm;

  line("(" + PadChars(form.key, 4) + ")" + FormatLong("000000", date % 1000000));
  line("*");
  line(t.current + t.title + RTrim(form.name) + t.titleEnd, 2);
  line(t.settingsHead);
  line("  " + PadBytes(form.kind, 10) + PadBytes(form.trade, 10) + PadChars(form.putCall, 10) +
           PadChars(form.input, 10) + PadChars(form.display, 10) + PadBytes(u, 4) +
           FormatLong("#####0", ValLong(form.multiplier)) + FormatLong("###0", ValLong(form.weight)) +
           PadBytes(form.weightUnit, 2),
       2);
  line(t.tableHead);

  // Columns 1-50 of a band row: both tables side by side.
  auto bands = [&](int r) {
    std::string s;
    if (r == 0) {
      s = std::string(10, ' ') + t.over;
    } else {
      s = RightChars(m.rows[r].threshold, 8) + u + t.under;
    }
    s += OptionMark(m.rows[r].on) + RightChars(m.rows[r].amount, 8) + u;
    if (r == 0) {
      s += std::string(10, ' ') + t.over;
    } else {
      s += RightChars(c.rows[r].threshold, 8) + u + t.under;
    }
    s += OptionMark(c.rows[r].on) + RightChars(c.rows[r].amount, 6) + u;
    return s;
  };
  line(bands(0) + "      " + t.open + RightChars(form.commOpen, 6) + u);
  line(bands(1) + "      " + t.close + RightChars(form.commClose, 6) + u);
  line(bands(2) + "  " + FormatLong("##", ValLong(form.commMonths)) + t.period + RightChars(form.commPeriod, 6) + u);
  line(bands(3) + "      " + t.saidai + RightChars(form.commCap, 6) + u);
  line(std::string(10, ' ') + t.automatic + OptionMark(m.autoOn) + "--------" + u + std::string(10, ' ') + t.automatic +
       OptionMark(c.autoOn) + "------" + u + std::string(6, ' ') + CheckMark(form.dayTrade) + t.dayTrade);
  line("");
  line(t.monthHead);

  for (int i = 1; i <= count; ++i) {
    const std::int32_t key = i < static_cast<int>(months.size()) ? months[static_cast<std::size_t>(i)] : 0;
    const RateMonthRow row =
        i <= static_cast<int>(form.rows.size()) ? form.rows[static_cast<std::size_t>(i - 1)] : RateMonthRow{};
    std::string s = (i == selected ? t.current : std::string("  ")) + FormatLong("0000", key % 1000000 / 100) + "  " +
                    row.top + "  " + row.end + "  " + CheckMark(row.temp) + RightChars(row.tempAmount, 8) + t.yen;
    if (i == 1) s += "  " + CheckMark(form.sched) + RightChars(form.schedAmount, 8) + t.yen;
    line(s);
  }
  line("*");
  return ok;
}

}  // namespace zano
