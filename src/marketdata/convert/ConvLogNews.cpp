// The market-news pages of a host log (products of the groups 国内市況 and 海外市況): each
// article one text file InfoDir + code + "\" + yyyymmdd + "." + nnn, its first line the
// article's title, which finds the file again when the same log is converted twice.
//
// The article's date: the log date (the trading day before it for sub-kind "1"); for
// sub-kind "*" the day written in the article's third header line, else the day, month
// and year written in its title; for a code-line page the yymmdd of its code line.
#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "calendar/Calendar.h"
#include "convert/ConvLogRun.h"
#include "convert/ProcCONV.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <filesystem>

namespace zano {

using namespace literals;

namespace {

struct NewsWords {
  std::string open = "《"_sj, close = "》"_sj, equal = "＝"_sj, day = "日"_sj, month = "月"_sj, year = "年"_sj;
  std::string afterWeekend = "週明け"_sj, afterHolidays = "連休明け"_sj;
  std::string running = "連続"_sj, falling = "続落"_sj, rising = "続伸"_sj;
  std::string notice = "＊お知らせ"_sj;
};

const NewsWords& Nw() {
  static const NewsWords w;
  return w;
}

bool FullDigit(std::string_view text, int p) {
  const auto lead = static_cast<unsigned char>(ByteMid(text, p, 1).empty() ? 0 : text[static_cast<std::size_t>(p - 1)]);
  const std::string t = ByteMid(text, p + 1, 1);
  const auto trail = static_cast<unsigned char>(t.empty() ? 0 : t[0]);
  return lead == 0x82 && trail >= 0x4F && trail <= 0x58;
}

bool HalfDigit(std::string_view text, int p) {
  const std::string b = ByteMid(text, p, 1);
  return !b.empty() && b[0] >= '0' && b[0] <= '9';
}

// Up to `most` digits standing just before byte `p` (full-width ones first), half-width.
std::string DigitsBefore(const std::string& text, int p, int most) {
  std::string digits;
  for (int q = p - 2; q >= 1 && static_cast<int>(digits.size()) < most && FullDigit(text, q); q -= 2)
    digits.insert(0, ToHalfWidth(ByteMid(text, q, 2)));
  if (!digits.empty()) return digits;
  for (int q = p - 1; q >= 1 && static_cast<int>(digits.size()) < most && HalfDigit(text, q); --q)
    digits.insert(0, ByteMid(text, q, 1));
  return digits;
}

// The digits before the first `mark` (from byte `from` on) that has any.
std::string FirstNumber(const std::string& text, const std::string& mark, int most, int from, bool& seen,
                        bool skipRuns = false) {
  const NewsWords& w = Nw();
  for (int p = ByteFind(text, mark, from); p > 0; p = ByteFind(text, mark, p + 2)) {
    if (skipRuns) {
      const std::string after = ByteMid(text, p + 2, 4);
      if (after == w.running || after == w.falling || after == w.rising) continue;
    }
    seen = true;
    std::string d = DigitsBefore(text, p, most);
    if (!d.empty()) return d;
  }
  return {};
}

// The date a title names: its day (not a "２日続伸"), its month and year, counted back
// from the log date.
int TitleDate(const std::string& title, int logDate) {
  const NewsWords& w = Nw();
  bool sawDay = false, sawOther = false;
  const std::string day = FirstNumber(title, w.day, 2, 3, sawDay, true);
  const std::string month = sawDay ? FirstNumber(title, w.month, 2, 1, sawOther) : std::string();
  const std::string year = !month.empty() ? FirstNumber(title, w.year, 4, 1, sawOther) : std::string();
  int date = logDate;
  const int d = ValLong(day);
  if (d >= 1 && d <= 31) {
    const int back = LogDayBack(logDate, d);
    if (back > 0) date = back;
  }
  const int m = ValLong(month);
  if (m >= 1 && m <= 12 && m != DateMonth(date)) date = (DateYear(date) - 1) * 10000 + m * 100 + DateDay(date);
  const int y = ValLong(year);
  if (year.size() == 4) date = y * 10000 + date % 10000;
  if (year.size() == 2) date = (y > 50 ? 1900 + y : 2000 + y) * 10000 + date % 10000;
  return date;
}

// The day a sub-kind "*" article names in its third header line: 0 when none, -1 for a
// day that cannot be.
int HeaderDay(const std::string& third) {
  const NewsWords& w = Nw();
  const int p = ByteFind(third, w.day);
  int c = 0;
  if (p >= 4 && p <= 7) c = p == 4 ? 1 : p == 7 ? 4 : 2;
  if ((p == 11 || p == 13) && CharMid(third, 3, 3) == w.afterWeekend) c = 2;
  if ((p == 13 || p == 15) && CharMid(third, 3, 4) == w.afterHolidays) c = p == 13 ? 2 : 4;
  if (c == 0) return 0;
  const int day = ValLong(ToHalfWidth(ByteMid(third, p - c, c)));
  return day > 31 ? -1 : day;
}

// The title of an article: its first line. False when the file is there but could not
// be read: it may be the article looked for.
bool FirstLine(const std::string& file, std::string& line) {
  std::string bytes;
  const ReadStatus status = ReadFileWhole(nativePath(file), bytes);
  line = bytes.substr(0, bytes.find_first_of("\r\n"));
  return status != ReadStatus::Failed;
}

bool NewsFolder(const std::string& code) {
  if (!IsPlainCode(code)) return false;
  const std::string folder = Env().InfoDir + code;
  std::error_code ec;
  std::filesystem::create_directories(nativePath(folder), ec);
  return std::filesystem::is_directory(nativePath(folder), ec);
}

// Tells in the run log and CONV.ERR that the article `title` was not stored, and why.
void NewsRefused(LogRun& run, const LogPage& page, int date, const std::string& title, const std::string& why) {
  const std::vector<std::string> lines = {ConvErrSummary(page.code, date, RightTrim(page.rec.name)),
                                          why + RightTrim(title)};
  ConvErrWrite(lines);
  for (const std::string& l : lines) run.context.Log(l);
}

// The article goes to a temporary and is renamed over the file, so a crash or a full
// disk leaves the file as it was (or no file) and never a cut one. False, told like a
// refusal, when it could not be written whole.
bool WriteNews(LogRun& run, const LogPage& page, int date, const std::string& name,
               const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  if (replaceFile(nativePath(name), bytes)) return true;
  NewsRefused(run, page, date, lines.front(), "ファイルに書き込めないため保存できません："_sj);
  return false;
}

// The news file of an article, or, once the day's numbers are used up, "" after the
// article is reported as refused in the run log and CONV.ERR: it is never written over
// another article.
std::string NewsFile(LogRun& run, const LogPage& page, int date, const std::string& title) {
  int number = 0;
  if (ConvNewsFind(page.code, date, title, number) < 0) {
    // Written under a new number it could stand twice; over an unread one, over another.
    NewsRefused(run, page, date, title, "同じ日の記事のファイルを読めないため保存できません："_sj);
    return {};
  }
  const std::string name = ConvNewsName(page.code, date, number);
  if (name.empty())
    NewsRefused(run, page, date, title,
                "記事番号が"_sj + std::to_string(kNewsNumbers) + "を超えるため保存できません："_sj);
  return name;
}

}  // namespace

std::string ConvNewsName(const std::string& code, int date, int number) {
  // Three digits name 999 articles a day; a number beyond would be cut onto another's.
  if (number < 1 || number > kNewsNumbers) return {};
  return Env().InfoDir + code + "\\" + FormatLong("00000000", date) + "." + FormatLong("000", number);
}

int ConvNewsFind(const std::string& code, int date, const std::string& title, int& number) {
  const std::string folder = Env().InfoDir + code + "\\";
  const std::string wanted = RightTrim(title);
  std::vector<bool> used(kNewsNumbers + 1, false);
  int highest = 0, empty = 0;
  // A day's articles that could not be listed would give the article number 1, over
  // whatever article has it.
  bool unlisted = false;
  const std::vector<DirEntry> listed = DirList(0, folder + FormatLong("00000000", date) + ".*", unlisted);
  if (unlisted) return -1;
  for (const DirEntry& e : listed) {
    // Only "yyyymmdd.nnn" is an article; anything else (a save's temporary) has no number.
    const std::string_view ext = std::string_view(e.name).substr(std::min<std::size_t>(e.name.size(), 9));
    if (e.name.size() != 12 || !std::all_of(ext.begin(), ext.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int n = ValLong(std::string(ext));
    if (n < 1) continue;
    used[static_cast<std::size_t>(n)] = true;
    highest = std::max(highest, n);
    // An empty file is an article a crash cut off before this program wrote it whole:
    // the article it was is written there again.
    if (e.size == 0 && empty == 0) empty = n;
    std::string first;
    if (!FirstLine(folder + e.name, first)) return -1;
    if (RightTrim(first) == wanted) {
      number = n;
      return 1;
    }
  }
  number = empty > 0 ? empty : highest + 1;
  // With the last number in use, the lowest free one; none free leaves it beyond them.
  for (int n = 1; number > kNewsNumbers && n <= kNewsNumbers; ++n)
    if (!used[static_cast<std::size_t>(n)]) number = n;
  return 0;
}

void LogNews(LogRun& run, const LogPage& page, std::string& line) {
  const NewsWords& w = Nw();
  ConvContext& context = run.context;
  const std::string& code = page.code;
  if (!NewsFolder(code)) return;

  if (page.selection == 0) {
    const std::string& head = page.titleLine;
    const auto two = [&](int p, int lo, int hi) {
      const std::string b = ByteMid(head, p, 2);
      return b.size() == 2 && HalfDigit(b, 1) && HalfDigit(b, 2) && ValLong(b) >= lo && ValLong(b) <= hi;
    };
    int date = run.logDate;
    if (ByteLen(head) >= 12 && two(7, 0, 99) && two(9, 1, 12) && two(11, 1, 31))
      date = FullDate(ValLong(ByteMid(head, 7, 6)));
    if (run.Read(line) != Got::Line || run.Read(line) != Got::Line) {
      run.endFile = true;
      return;
    }
    const std::string title = line;
    context.SetLabel(3, title);
    context.SetLabel(4, {});
    context.SetLabel(5, {});
    const std::string name = NewsFile(run, page, date, title);
    std::vector<std::string> lines = {title};
    while (run.Read(line) == Got::Line && line != "*") lines.push_back(line);
    if (name.empty() || !WriteNews(run, page, date, name, lines)) return;
    if (code == "INFO") {
      context.Log(w.notice);
      context.Log(ConvErrSummary(code, date, RightTrim(page.rec.name)));
      context.Log("");
      context.Beep();
    }
    return;
  }

  std::string title = page.titleLine, second, third;
  if (page.newsTitle) {
    const int p = ByteFind(title, w.open);
    const int q = p > 0 ? ByteFind(title, w.close, p) : 0;
    if (p > 0) title = q > 0 ? ByteMid(title, p, q + 2 - p) : ByteMid(title, p, ByteLen(title));
    if (run.Read(line) != Got::Line) {
      run.endFile = true;
      return;
    }
    third = line;
  } else {
    const int p = ByteFind(title, w.equal);
    const int q = p > 0 ? ByteFind(title, w.equal, p + 2) : 0;
    if (q > 0) title = ByteLeft(title, q + 1);
    if (run.Read(line) != Got::Line) {
      run.endFile = true;
      return;
    }
    if (!Blank(line)) {
      third = line;
    } else {
      second = line;
      if (run.Read(line) != Got::Line) {
        run.endFile = true;
        return;
      }
      third = line;
    }
  }

  int date = run.logDate;
  if (page.kind == '1') date = WeekdayBefore(date);
  if (page.kind == '*') {
    const int day = HeaderDay(third);
    if (day < 0) return;  // a day that cannot be: no file
    if (day > 0) {
      date = LogDayBack(run.logDate, day);
      if (date == 0) return;
    } else {
      date = TitleDate(title, run.logDate);
    }
  }
  const std::string name = NewsFile(run, page, date, title);
  std::vector<std::string> lines = {RightTrim(title), RightTrim(second), RightTrim(third)};
  int empties = 0;
  while (run.Read(line) == Got::Line) {
    if (Blank(line)) {
      if (page.newsTitle || ++empties >= 3) break;
      continue;
    }
    lines.insert(lines.end(), static_cast<std::size_t>(empties), std::string());
    empties = 0;
    lines.push_back(RightTrim(line));
  }
  if (!name.empty()) WriteNews(run, page, date, name, lines);
}

}  // namespace zano
