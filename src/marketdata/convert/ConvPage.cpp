// The exchange page importer: the page table, the report file and the storing of day
// lines, and the small state machines that read each exchange's page into day lines.
#include "convert/ConvPage.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "calendar/TukiList.h"
#include "convert/ConvContext.h"
#include "convert/ProcCONV.h"
#include "master/CodeRec.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "store/YearTotals.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <string_view>

namespace zano {

using namespace literals;

namespace {

// ---- Lines of the page ---------------------------------------------------------------------

// One piece of the page, addressed by character (a double-byte character is one).
class Line {
 public:
  Line() = default;
  explicit Line(std::string bytes) : bytes_(std::move(bytes)) {
    starts_.clear();
    for (std::size_t i = 0; i < bytes_.size();) {
      starts_.push_back(i);
      i += isCp932Lead(static_cast<unsigned char>(bytes_[i])) && i + 1 < bytes_.size() ? 2 : 1;
    }
    starts_.push_back(bytes_.size());
  }
  int size() const { return static_cast<int>(starts_.size()) - 1; }
  const std::string& bytes() const { return bytes_; }
  // The first character from `from` on at which `marker` begins; -1 when none.
  int find(std::string_view marker, int from = 0) const {
    for (int c = std::max(from, 0); c < size(); ++c)
      if (std::string_view(bytes_).substr(starts_[static_cast<std::size_t>(c)]).starts_with(marker)) return c;
    return -1;
  }
  bool has(std::string_view marker) const { return find(marker) >= 0; }
  // Characters from..from+count-1 that exist.
  std::string mid(int from, int count) const {
    const int a = std::clamp(from, 0, size());
    const int b = std::clamp(from + count, a, size());
    return bytes_.substr(starts_[static_cast<std::size_t>(a)], starts_[static_cast<std::size_t>(b)] - starts_[static_cast<std::size_t>(a)]);
  }
  std::string at(int c) const { return mid(c, 1); }

 private:
  std::string bytes_;
  std::vector<std::size_t> starts_{0};
};

bool IsDigit(const std::string& ch) { return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9'; }

// A cell's number, walking back from the character before `end`: digits and points are
// kept, commas passed over, blanks passed over when `skipBlanks`, anything else ends it.
std::string TakeBack(const Line& l, int end, bool skipBlanks) {
  std::string taken;
  for (int c = end - 1; c >= 0; --c) {
    const std::string ch = l.at(c);
    if (IsDigit(ch) || ch == ".") {
      taken.insert(0, ch);
    } else if (ch == "," || (skipBlanks && ch == " ")) {
      continue;
    } else {
      break;
    }
  }
  return taken;
}

// A slot of a day line that holds a value too wide for it: the line is refused, never
// stored with some of the value's digits cut off.
constexpr char kTooWide = '*';

// `text` right-aligned into the `width` columns from `column` (from 1) of a day line; a
// text wider than that fills them with kTooWide.
void PutRight(std::string& line, int column, int width, std::string text) {
  if (static_cast<int>(text.size()) > width) text.assign(static_cast<std::size_t>(width), kTooWide);
  const std::size_t at = static_cast<std::size_t>(column - 1);
  if (at + static_cast<std::size_t>(width) > line.size()) line.resize(at + static_cast<std::size_t>(width), ' ');
  line.replace(at, static_cast<std::size_t>(width), std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text);
}

std::string TwoDigits(long v) { return FormatLong("00", static_cast<std::int32_t>(v % 100)); }

// ---- The page as the parsers see it ---------------------------------------------------------

constexpr int kLongLine = 84;   // kind 1: with the strike
constexpr int kShortLine = 75;  // the other kinds end after the volume

struct Product {
  std::string code;
  int record = 0;
  CodeRec rec;
};

class Page {
 public:
  Page(ConvContext& context, std::string text, ConvState& state) : context_(context), text_(std::move(text)), state_(state) {}

  // The next piece, ended by LF or by the end-of-file character; false at the end.
  bool next(Line& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\x1a') ++end;
    line = Line(text_.substr(pos_, end - pos_));
    if (end < text_.size() && text_[end] == '\x1a') end = text_.size();
    pos_ = end < text_.size() ? end + 1 : text_.size();
    // The window keeps painting while a long page is read; a few milliseconds between
    // yields keep it from costing more than the reading.
    const auto t = std::chrono::steady_clock::now();
    if (t - context_.yieldedAt >= std::chrono::milliseconds(20)) {
      context_.Yield();
      context_.yieldedAt = std::chrono::steady_clock::now();
    }
    return true;
  }

  // A new day line: the page date, two blanks, the month yymm (or blanks), blanks.
  std::string dayLine(const std::string& yymm, int width) const {
    std::string l = date6;
    l.resize(6, ' ');
    l += "  ";
    l += yymm;
    l.resize(static_cast<std::size_t>(width), ' ');
    return l;
  }

  ConvState& state() { return state_; }

  std::string date6 = "      ";  // yymmdd
  int date = 0;                   // yyyymmdd, where the parser reads a whole date
  std::string hhmm;               // the quote time of kind 1
  std::vector<std::string> lines;

 private:
  ConvContext& context_;
  std::string text_;
  std::size_t pos_ = 0;
  ConvState& state_;
};

// The date yymmdd of a Heisei date text: the year between "平成" and "年", the month
// and day after it.
bool HeiseiDate(const Line& l, std::string& date6, int& date) {
  const int h = l.find("平成"_sj);
  if (h < 0) return false;
  const int y = l.find("年"_sj, h + 1), m = l.find("月"_sj, y + 1), d = l.find("日"_sj, m + 1);
  if (y < 0 || m < 0 || d < 0) return false;
  const long year = ValLong(l.mid(h + 1, y - h - 1)) + 1988;
  const long month = ValLong(l.mid(y + 1, m - y - 1));
  const long day = ValLong(l.mid(m + 1, d - m - 1));
  date = static_cast<int>(year * 10000 + month * 100 + day);
  date6 = TwoDigits(year) + TwoDigits(month) + TwoDigits(day);
  return true;
}

// The value of a session (3 .. 8) or volume row into a day line of kinds 3 to 7.
constexpr int kVolumeRow = 11;
void PutSession(std::string& line, int column, const std::string& taken, std::string input) {
  // The master keeps its template left-aligned; the slot takes the number right-aligned.
  while (!input.empty() && input.back() == ' ') input.pop_back();
  const double v = ValDouble(taken);
  int at = 0;
  if (column == kVolumeRow) {
    at = 68;
    input = "#######0";
  } else if (column >= 3 && column <= 8) {
    at = 9 * column - 13;
  } else {
    return;
  }
  // The template gives the decimals; a value with more integer digits than it has
  // places keeps them all (123,456 with "####0") as long as the 8 columns hold it.
  std::string text = FormatDouble(input, v);
  if (!input.empty() && !FormatFitsDouble(input, v)) {
    text = FormatDouble(std::string(8, '#') + input, v);
    text.erase(0, text.find_first_not_of(' '));
  }
  PutRight(line, at, 8, text);
}

// ---- Kind 1 ---------------------------------------------------------------------------------

enum ColumnKind { kNone = 0, kSlot1 = 1, kSlot2, kSlot3, kSlot4, kVolume = 7, kStrike = 9 };

void Kind1(Page& p) {
  const std::string dateMark = "<td class=\"font12\">";
  const std::string tableMark = "<table width=\"100%\" border=";
  constexpr std::size_t kMax = 300;
  bool inTable = false;
  bool heading = true;   // the first row
  bool rowOpen = false;  // a row opened and not yet ended
  int rows = 0;
  int cells = 0;
  int headingCells = 0;
  std::vector<int> kinds(13, kNone);

  const auto openRow = [&] {
    ++rows;
    heading = rows == 1;
    cells = 0;
    rowOpen = p.lines.size() < kMax;
    if (rowOpen) p.lines.push_back(std::string(kLongLine, ' '));
  };
  const auto endRow = [&] { rowOpen = false; };

  const auto headingCell = [&](const Line& l) {
    ++headingCells;
    if (headingCells < 2 || headingCells > 12) return;
    static const std::pair<std::string, int> texts[] = {
        {"権利行使価格"_sj, kStrike}, {"始値"_sj, kSlot1},   {"高値"_sj, kSlot2},   {"安値"_sj, kSlot3},
        {"終値"_sj, kSlot4},         {"現在値"_sj, kSlot4}, {"出来高"_sj, kVolume}};
    for (const auto& [text, kind] : texts) {
      if (l.has(text)) {
        kinds[static_cast<std::size_t>(headingCells)] = kind;
        return;
      }
    }
  };

  const auto dataCells = [&](const Line& l) {
    if (cells + 1 > 8) return;
    std::string& line = p.lines.back();
    std::vector<int> starts;
    for (int t = l.find("<td"); t >= 0; t = l.find("<td", t + 1)) starts.push_back(t);
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const int t = starts[i];
      const int limit = i + 1 < starts.size() ? starts[i + 1] : l.size();
      if (cells == 0) {
        int slash = -1;
        for (int s = l.find("/"); s >= 0; s = l.find("/", s + 1))
          if (s > 0 && IsDigit(l.at(s - 1))) {
            slash = s;
            break;
          }
        if (slash >= 0) {
          line.replace(0, 12, p.dayLine(l.mid(slash - 2, 2) + l.mid(slash + 1, 2), 12));
          cells = 1;
          continue;
        }
        // A later row of a month spanning rows: its month is the row above's, and its
        // first cell the second column.
        if (p.lines.size() >= 2) line.replace(0, 12, p.lines[p.lines.size() - 2].substr(0, 12));
        cells = 1;
      }
      const int column = ++cells;
      if (column > 12) continue;
      const int kind = kinds[static_cast<std::size_t>(column)];
      if (kind == kNone) continue;
      int end = l.find("</td>", t);
      if (end < 0 || end > limit) end = limit;
      const int inner = l.find(kind == kVolume ? "</font>" : "</span>", t);
      if (inner >= 0 && inner < end) end = inner;
      const std::string taken = TakeBack(l, end, false);
      if (kind == kStrike)
        PutRight(line, 76, 9, taken);
      else if (kind == kVolume)
        PutRight(line, 67, 9, taken);
      else
        PutRight(line, 9 * kind + 4, 9, taken);
    }
  };

  Line l;
  while (p.next(l)) {
    if (!inTable) {
      if (l.has(dateMark)) {
        const int y = l.find("年"_sj), m = l.find("月"_sj, y + 1), d = l.find("日"_sj, m + 1);
        if (y >= 0 && m >= 0 && d >= 0) {
          const long year = ValLong(l.mid(y - 4, 4));
          const long month = ValLong(l.mid(y + 1, m - y - 1));
          const long day = ValLong(l.mid(m + 1, d - m - 1));
          p.state().date9 = static_cast<int>(year * 10000 + month * 100 + day);
          p.date6 = TwoDigits(year) + TwoDigits(month) + TwoDigits(day);
          const int now = l.find("現在"_sj);
          p.hhmm = now >= 0 ? l.mid(now - 5, 2) + l.mid(now - 2, 2) : "    ";
        }
      }
      if (l.bytes().starts_with(tableMark)) inTable = true;
      continue;
    }
    if (l.has("</table>")) {
      // A row still open when the table ends holds no month.
      if (rowOpen) p.lines.pop_back();
      break;
    }
    bool opened = false;
    if (l.has("</tr><tr>")) {
      endRow();
      openRow();
      opened = true;
    } else if (l.has("<tr")) {
      openRow();
      opened = true;
    }
    if (rowOpen && (!opened || l.has("<tr><td"))) {
      if (heading) {
        if (l.has("<th")) headingCell(l);
      } else if (l.has("<td")) {
        dataCells(l);
      }
    }
    if ((l.has("</tr>") || l.has("</TR>")) && !l.has("</tr><tr>")) endRow();
  }
}

// ---- Kind 3 ---------------------------------------------------------------------------------

void Kind3(Page& p, const Product& prod) {
  constexpr std::size_t kMax = 30;
  enum { Before, Months, Rows } stage = Before;
  TukiArrays months;
  int count = 0;
  int column = 0;  // of the row being read; 0 outside a row
  std::size_t cell = 0;
  static const std::pair<std::string, int> labels[] = {
      {"前場　第１節"_sj, 3}, {"前場　第２節"_sj, 4}, {"前場　第３節"_sj, 5}, {"後場　第１節"_sj, 6},
      {"後場　第２節"_sj, 7}, {"後場　第３節"_sj, 8}, {"引けあと節"_sj, 5},    {">出来高"_sj, kVolumeRow}};
  Line l;
  while (p.next(l)) {
    if (stage == Before) {
      int date = 0;
      if (HeiseiDate(l, p.date6, date)) {
        p.lines.assign(1, std::string(kShortLine, ' '));
        std::string master;
        count = prod.record > 0 ? TukiList(master, prod.record, date, months) : 0;
        stage = Months;
      }
      continue;
    }
    if (stage == Months) {
      const int at = l.find("月限"_sj);
      if (at >= 0) {
        if (p.lines.size() >= kMax) continue;
        const std::string number = at < 3 ? l.mid(0, at) : l.at(at - 2) == ">" ? l.mid(at - 1, 1) : l.mid(at - 2, 2);
        const long month = ValLong(number);
        std::string yymm;
        for (int k = 1; k <= count; ++k) {
          const std::int32_t key = months.TukiMonth[static_cast<std::size_t>(k)];
          if (key / 100 % 100 == month) {
            yymm = TwoDigits(key / 10000) + TwoDigits(month);
            break;
          }
        }
        p.lines.push_back(p.dayLine(yymm.empty() ? "    " : yymm, kShortLine));
      } else if (l.has("出来高"_sj)) {
        stage = Rows;
      }
      continue;
    }
    if (column != 0) {
      const int end = l.find("</TD>");
      if (end >= 0) {
        ++cell;
        if (cell < p.lines.size()) PutSession(p.lines[cell], column, TakeBack(l, end, true), prod.rec.input);
        continue;
      }
      column = 0;
    }
    if (l.has("</TABLE>")) break;
    for (const auto& [label, c] : labels) {
      if (l.has(label)) {
        column = c;
        cell = 0;
        break;
      }
    }
  }
}

// ---- Kind 6 ---------------------------------------------------------------------------------

void Kind6(Page& p, const Product& prod) {
  constexpr std::size_t kMax = 30;
  const std::string dateMark = "<TD align=\"left\">";
  const std::string rowMark = "<TD align=\"center\" bgcolor=";
  enum { Before, Section, Heading } stage = Before;
  int row = 1;
  Line l;
  while (p.next(l)) {
    if (l.has(dateMark)) p.date6 = l.mid(19, 2) + l.mid(22, 2) + l.mid(25, 2);
    if (stage == Before) {
      if (l.has("<img alt=")) stage = Section;
      continue;
    }
    if (l.has("</TABLE>")) break;
    if (stage == Heading) {
      const int br = l.find("<BR>");
      if (br >= 0 && p.lines.size() < kMax) p.lines.push_back(p.dayLine(l.mid(br - 5, 2) + l.mid(br - 2, 2), kShortLine));
      if (l.has("</TR>")) stage = Section;
      continue;
    }
    if (l.has("<TR align=")) {
      stage = Heading;
      continue;
    }
    if (l.has(rowMark)) {
      ++row;
      const int column = row >= 3 && row <= 8 ? row : row == kVolumeRow ? kVolumeRow : 0;
      if (column == 0) continue;
      std::size_t cell = 0;
      for (int end = l.find("</TD>"); end >= 0; end = l.find("</TD>", end + 1)) {
        ++cell;
        if (cell >= 2 && cell <= 7 && cell - 1 <= p.lines.size())
          PutSession(p.lines[cell - 2], column, TakeBack(l, end, false), prod.rec.input);
      }
    }
  }
}

// ---- Kind 7 ---------------------------------------------------------------------------------

void Kind7(Page& p, const Product& prod) {
  constexpr std::size_t kMax = 30;
  const std::string headMark = "</FONT></B></TD>";
  bool inSection = false;
  bool dated = false;
  bool headingNext = false;
  static const std::pair<std::string, int> labels[] = {
      {"前場１節"_sj, 3}, {"前場２節"_sj, 4}, {"前場３節"_sj, 5},  {"後場１節"_sj, 6},
      {"後場２節"_sj, 7}, {"後場３節"_sj, 8}, {">出来高"_sj, kVolumeRow}};
  Line l;
  while (p.next(l)) {
    if (!dated) {
      const int at = l.find("最終更新日付"_sj);
      if (at >= 0) {
        p.date6 = l.mid(at + 11, 2) + l.mid(at + 14, 2) + l.mid(at + 17, 2);
        dated = true;
        headingNext = true;
        continue;
      }
    }
    if (headingNext) {
      headingNext = false;
      p.lines.assign(1, std::string(kShortLine, ' '));
      for (int end = l.find(headMark); end >= 0; end = l.find(headMark, end + 1)) {
        if (l.mid(end - 3, 3) == "出来高"_sj || p.lines.size() >= kMax) continue;
        p.lines.push_back(p.dayLine(l.mid(end - 5, 2) + l.mid(end - 2, 2), kShortLine));
      }
      continue;
    }
    if (!inSection) {
      if (l.has("<TABLE border=")) inSection = true;
      continue;
    }
    if (l.has("</TBODY></TABLE>")) break;
    if (!l.has("<TR>")) continue;
    const int first = l.find("</TD>");
    if (first < 0) continue;
    const std::string label = l.mid(first - 4, 4);
    int column = 0;
    for (const auto& [text, c] : labels)
      if (label == text) column = c;
    if (column == 0) continue;
    std::size_t cell = 0;
    for (int end = l.find("</TD>", first + 1); end >= 0; end = l.find("</TD>", end + 1)) {
      ++cell;
      if (cell >= p.lines.size()) continue;
      const int font = end - 7;
      const int stop = l.mid(font, 7) == "</FONT>" ? font : end;
      PutSession(p.lines[cell], column, TakeBack(l, stop, false), prod.rec.input);
    }
  }
}

// ---- Kind 4 ---------------------------------------------------------------------------------

// "出", "来" and "高" in this order, whatever stands between them.
bool HoldsVolume(const Line& l) {
  const int a = l.find("出"_sj);
  const int b = a < 0 ? -1 : l.find("来"_sj, a + 1);
  return b >= 0 && l.find("高"_sj, b + 1) >= 0;
}

void Kind4(Page& p, const Product& prod) {
  constexpr std::size_t kMax = 30;
  constexpr int kSecondLabel = -1;
  bool inTable = false;
  int row = -1;
  int cell = 0;
  int labels = 0;  // label cells of the row
  int column = 0;  // of the row; 0 ignored
  int base = 0;
  Line l;
  while (p.next(l)) {
    if (!inTable) {
      inTable = l.has("<table cellpadding");
      continue;
    }
    if (l.has("<tr")) {
      ++row;
      cell = labels = column = 0;
    }
    if (!l.has("<td ") || row < 0) continue;
    ++cell;
    std::string text;
    if (const int mark = l.find("e:10pX;"); mark >= 0) {
      const int from = mark + 9;
      const int end = l.find("</span></td>", from);
      if (end >= 0) text = l.mid(from, end - from);
    }
    const Line t(text);
    if (row == 0) {
      if (cell != 1) continue;
      const int s1 = t.find("/");
      const int s2 = s1 < 0 ? -1 : t.find("/", s1 + 1);
      if (s2 < 0) return;
      int blank = t.find(" ", s2 + 1);
      if (blank < 0) blank = t.size();
      p.date6 = t.mid(s1 - 2, 2) + TwoDigits(ValLong(t.mid(s1 + 1, s2 - s1 - 1))) +
                TwoDigits(ValLong(t.mid(s2 + 1, blank - s2 - 1)));
    } else if (row == 1) {
      if (l.has("限　　 月 （ｃ.month）"_sj) || l.has("出来高（volume)"_sj) || p.lines.size() >= kMax) continue;
      p.lines.push_back(p.dayLine(t.at(2) == "/" ? t.mid(0, 2) + t.mid(3, 2) : "    ", kShortLine));
    } else if (cell == 1 || column == kSecondLabel) {
      ++labels;
      if (l.has("前場"_sj)) {
        column = kSecondLabel;
      } else if (l.has("後場"_sj)) {
        base = 3;
        column = kSecondLabel;
      } else if (l.has("第１節"_sj)) {
        column = base + 3;
      } else if (l.has("第２節"_sj)) {
        column = base + 4;
      } else if (l.has("第３節"_sj)) {
        column = base + 5;
      } else if (HoldsVolume(l)) {
        column = kVolumeRow;
      } else {
        column = 0;
      }
    } else if (column > 0) {
      // The label cells do not count: the first value is cell 2.
      const std::size_t c = static_cast<std::size_t>(cell - labels + 1);
      if (!text.empty() && c - 1 <= p.lines.size()) PutSession(p.lines[c - 2], column, text, prod.rec.input);
    }
  }
}

// ---- Kind 5 ---------------------------------------------------------------------------------

void Kind5(Page& p, const Product& prod) {
  constexpr std::size_t kMax = 30;
  static const std::pair<std::string, int> labels[] = {
      {"前場１節"_sj, 3}, {"前場２節"_sj, 4}, {"前場３節"_sj, 5},  {"後場１節"_sj, 6},
      {"後場２節"_sj, 7}, {"後場３節"_sj, 8}, {"出来高合計"_sj, kVolumeRow}};
  bool inSection = false;
  bool heading = false;
  bool volumeRead = false;
  int column = 0;  // of a labelled row
  std::size_t cell = 0;
  TukiArrays months;
  int count = 0;
  Line l;
  while (p.next(l)) {
    HeiseiDate(l, p.date6, p.date);
    if (!inSection) {
      if (l.has(">野　菜<"_sj) || l.has(">じゃがいも<"_sj) || l.has(">生　糸<"_sj)) {
        inSection = true;
        std::string master;
        count = prod.record > 0 ? TukiList(master, prod.record, p.date, months) : 0;
      }
      continue;
    }
    if (column != 0) {
      const int end = l.find("</td>");
      if (end >= 0) {
        ++cell;
        if (cell - 1 <= p.lines.size()) {
          std::string& line = p.lines[cell - 2];
          const int bold = l.mid(end - 4, 4) == "</b>" ? end - 4 : end;
          const std::string taken = TakeBack(l, bold, true);
          if (column == kVolumeRow) {
            PutSession(line, column, taken, {});
          } else {
            const std::int32_t yymm = ValLong(line.substr(8, 4));
            int k = 0;
            if (line.substr(8, 4) != "    ")
              for (int m = 1; m <= count && k == 0; ++m)
                if (months.TukiMonth[static_cast<std::size_t>(m)] % 1000000 == yymm * 100) k = m;
            if (k > 0) PutSession(line, column, taken, months.TukiInput[static_cast<std::size_t>(k)]);
          }
        }
      }
      if (l.has("</tr>")) {
        if (volumeRead) return;
        column = 0;
      } else if (end < 0) {
        return;
      }
      continue;
    }
    if (heading) {
      if (l.has("<td width=") && !l.has("出来高</td>"_sj) && p.lines.size() < kMax) {
        const int at = l.find("月限</td>"_sj);
        std::string number;
        for (int c = at - 1; at >= 0 && c >= 0 && IsDigit(l.at(c)); --c) number.insert(0, l.at(c));
        const long month = number.empty() ? -1 : ValLong(number);
        std::string yymm = "    ";
        for (int k = 1; k <= count; ++k) {
          const std::int32_t key = months.TukiMonth[static_cast<std::size_t>(k)];
          if (key / 100 % 100 == month) {
            yymm = TwoDigits(key / 10000) + TwoDigits(month);
            break;
          }
        }
        p.lines.push_back(p.dayLine(yymm, kShortLine));
      }
      if (l.has("</tr>")) heading = false;
      continue;
    }
    if (l.has("<td width=") && l.has("限 月"_sj)) {
      heading = true;
      continue;
    }
    for (const auto& [label, c] : labels) {
      if (l.has(label)) {
        column = c;
        cell = 1;
        volumeRead = volumeRead || c == kVolumeRow;
        break;
      }
    }
    if (column == 0 && l.has("</tr>") && volumeRead) return;
  }
}

// ---- The page table and the storing ---------------------------------------------------------

const std::string& Heading() {
  static const std::string h =
      "年月日  時分  限月     前１     前２     前３     後１     後２     後３   出来高   行使値"_sj;
  return h;
}

}  // namespace

std::vector<std::string> ConvPageCodes(int kind, int page) {
  static const std::vector<std::vector<std::vector<std::string>>> table = {
      {},
      {{},
       {"PP11"}, {"TA11"}, {"TA12"}, {"PP12"}, {"PP13"}, {"PP14"}, {"PP15"}, {"OA01"}, {"OA02"}, {"OA07"}, {"OA08"},
       {"FR11"}},
      {},
      {{}, {"FR12"}, {"FR14"}, {"PP16"}, {"PP18"}, {"FR13"}},
      {{}, {"GR04"}, {"GR05"}, {"FR04"}, {"GR19"}, {"FR23"}, {"TC05"}, {"GR12"}, {"GR13"}, {"TC01"}},
      {{}, {"GB58", "GB59", "TX12"}},
      {{}, {"OA03", "OA05", "OA09", "TC03", "PP19", "FR12", "FR14", "FR13", "PP16", "PP18"}},
      {{}, {"TC01"}, {"GR12"}, {"GR11"}, {"GR10"}, {"GR13"}},
  };
  if (kind < 0 || kind >= static_cast<int>(table.size())) return {};
  const auto& pages = table[static_cast<std::size_t>(kind)];
  if (page < 0 || page >= static_cast<int>(pages.size())) return {};
  return pages[static_cast<std::size_t>(page)];
}

void ConvPage(ConvContext& context, ConvState& state, const std::string& path, int kind, int page) {
  std::string text;
  {
    if (ReadFileWhole(nativePath(path), text) != ReadStatus::Ok) {
      context.Log("ページを開けません: "_sj + path);
      return;
    }
  }
  const std::string reportName = Env().ConvDir + "PAGE" + TwoDigits(kind) + TwoDigits(page) + ".DAT";
  // The report is put in place whole when the page ends: one the disk could not take
  // leaves the last page's, never half of this one.
  if (!replaceable(nativePath(reportName))) {
    context.Log("報告ファイルを書けません: "_sj + reportName);
    return;
  }
  // A product whose master record cannot be read would be converted without its templates
  // and named blank in the report: the page waits for a master that reads, and says so.
  std::vector<CodeRec> recs;
  for (const std::string& code : ConvPageCodes(kind, page)) {
    const int record = CodeIndex(code);
    CodeRec rec;
    if (record > 0 && CodeRecRead(record, rec) == IoStatus::Failed) {
      ConvMasterUnreadTell(context, code, 0);
      return;
    }
    recs.push_back(rec);
  }
  std::string report;
  const auto put = [&](const std::string& line) { report += line + "\r\n"; };

  Page p(context, std::move(text), state);
  ConvFailures failures;
  YearTotals totals;
  const bool optionPage = kind == 1 && (page == 2 || page == 3);
  TukiArrays months;
  int count = 0;
  bool listed = false;
  std::string lastCode;  // the code last stored
  int lastListDate = 0;

  try {
    std::size_t at = 0;
    for (const std::string& code : ConvPageCodes(kind, page)) {
      Product prod;
      prod.code = code;
      prod.record = CodeIndex(code);
      if (prod.record > 0) prod.rec = recs[at];
      ++at;
      const std::string title = "(" + code + ")" + RightTrim(prod.rec.name);
      put(title);
      put("*");
      put(Heading());

      p.lines.clear();
      switch (kind) {
        case 1: Kind1(p); break;
        case 3: Kind3(p, prod); break;
        case 4: Kind4(p, prod); break;
        case 5: Kind5(p, prod); break;
        case 6: Kind6(p, prod); break;
        case 7: Kind7(p, prod); break;
        default: break;
      }
      context.SetLabel(1, title);
      context.SetLabel(2, {});
      context.SetLabel(3, Heading());

      const int quote = ValLong(p.hhmm);
      std::string hhmm6(6, ' ');
      PutRight(hhmm6, 1, 6, p.hhmm);
      double total = 0;
      bool anyValues = false;
      int lastK = 0;
      int lastDate = 0;
      int lastOption = 0;
      std::string lastReport;
      PriceValues lastValues{};
      PriceFlags flags{};
      for (int i = 1; i <= 6; ++i) flags[static_cast<std::size_t>(i)] = 1;
      flags[7] = 8;

      bool tooWide = false;  // a line of the product was refused
      for (const std::string& line : p.lines) {
        if (RightTrim(line).size() <= 18) continue;
        anyValues = true;
        const std::string reportLine = line.substr(0, 6) + hhmm6 + line.substr(6);
        put(reportLine);
        lastReport = reportLine;
        int date = ValLong(line.substr(0, 6));
        date += date < 500000 ? 20000000 : 19000000;
        const std::string month = line.substr(8, 4);
        const std::int32_t yymm = ValLong(month);
        if (line.find(kTooWide, 12) != std::string::npos) {
          // Part of the line could not be laid into it whole: none of it is stored.
          tooWide = true;
          failures.Add(code, PriceWriteStatus::Overflow, date, RightTrim(reportLine));
          continue;
        }
        PriceValues values{};
        for (std::size_t v = 1; v <= 8; ++v) {
          const std::size_t at = 12 + 9 * (v - 1);
          if (at < line.size()) values[v] = ValSingle(line.substr(at, 9));
        }
        total += values[7];
        const float strike = values[8];
        // Every line of an option page is a strike's, whatever its strike cell holds: one
        // without a usable strike is refused, never stored as the futures month.
        const int option = strike > 0 || optionPage ? 1 : 0;
        lastValues = values;
        lastDate = date;
        lastOption = option;
        lastK = 0;
        if (!listed || code != lastCode || date != lastListDate) {
          std::string master;
          count = prod.record > 0 ? TukiList(master, prod.record, date, months) : 0;
          listed = true;
          lastListDate = date;
          if (months.Unread) {
            // Months read in part would store a line under another month, or pass it over
            // as not trading: the day's lines are refused, and told once.
            failures.Add(code, PriceWriteStatus::ReadFailed, date);
            count = 0;
          }
        }
        int k = 0;
        if (month != "    ")
          for (int m = 1; m <= count && k == 0; ++m)
            if (months.TukiMonth[static_cast<std::size_t>(m)] % 1000000 / 100 == yymm) k = m;
        if (k == 0) continue;
        lastK = k;
        context.SetLabel(4, reportLine);
        if (code != lastCode) DataDirMake(code);
        const PriceWriteStatus s =
            PriceWrite(state.writer, code, date, quote, months, k, values, flags, strike, option);
        if (s >= PriceWriteStatus::BadArgument) failures.Add(code, s, date, PriceWriteDetail(s, strike));
        if (option == 0) totals.Note(code, date, months, count);
        lastCode = code;
      }

      // The page's total line, which a refused futures line would leave short. It goes to
      // the report, and is kept for the day's slot.
      if (!(tooWide && lastOption == 0) && anyValues && p.lines.size() > 1 && lastK > 0 && lastK == count) {
        std::string totalLine = lastReport;
        totalLine.replace(14, 4, "合計"_sj);
        PutRight(totalLine, 74, 8, LeftTrim(FormatDouble("##########0", total)));
        put(totalLine);
        GivenTotals given{lastValues, flags};
        given.values[7] = static_cast<float>(total);
        if (lastOption == 0) totals.Note(code, lastDate, months, count, &given);
      }
      // The product's year slot, of all its months as they now stand, stamped as its
      // months are.
      totals.Store(state.writer, quote, [&](const std::string& c, int d, PriceWriteStatus s) {
        failures.Add(c, s, d, "合計"_sj);
      });
      put("*");
    }
  } catch (const std::exception& e) {
    context.Log("ページの変換を中断しました: "_sj + utf8ToCp932(e.what()));
  }
  state.lastCode = lastCode;
  state.lastDate = lastListDate;
  if (!replaceFile(nativePath(reportName), report)) context.Log("報告ファイルを書けません: "_sj + reportName);
  if (!failures.empty()) failures.Report(context, path);
}

}  // namespace zano
