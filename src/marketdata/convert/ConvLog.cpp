// The host text-log reader: the log's running date, the start of each page (a title of
// CONV.DEF or a code line), the page's product, and the host's pager between the lines.
//
// Classes of CONV.DEF as the reader uses them:
//   "c", "f"   the line's first four characters are the title; a tagged table follows
//   "h"        title at the line start; the next line is the heading of a session table
//   "k"        title at the line start; a continuation page under the last page's heading
//   "D", "E"   title at the line start; the title line gives the page date
//   others     title at the line start; one line skipped, the next is the heading
// A title beginning with "《" (a news title) is found anywhere in the line.
#include "convert/ConvLog.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "convert/ConvLogRun.h"
#include "convert/ProcCONV.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace zano {

using namespace literals;

// ---- Text by characters ----------------------------------------------------------------------

int CharLen(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); i = CharEnd(text, i)) ++n;
  return n;
}

std::string CharMid(std::string_view text, int from, int len) {
  const int last = from + len - 1;
  std::string out;
  int c = 1;
  for (std::size_t i = 0; i < text.size() && c <= last; ++c) {
    const std::size_t e = CharEnd(text, i);
    if (c >= from) out.append(text.substr(i, e - i));
    i = e;
  }
  return out;
}

int CharFind(std::string_view text, std::string_view sought, int from) {
  if (sought.empty()) return 0;
  int c = 1;
  for (std::size_t i = 0; i < text.size(); i = CharEnd(text, i), ++c)
    if (c >= from && text.substr(i, sought.size()) == sought) return c;
  return 0;
}

int ByteFind(std::string_view text, std::string_view sought, int from) {
  if (sought.empty()) return 0;
  for (std::size_t i = 0; i < text.size(); i = CharEnd(text, i))
    if (static_cast<int>(i) + 1 >= from && text.substr(i, sought.size()) == sought) return static_cast<int>(i) + 1;
  return 0;
}

bool Begins(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

bool Ends(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool Blank(std::string_view text) { return RightTrim(text).empty(); }

// ---- The log ------------------------------------------------------------------------------------

LogLines::LogLines(std::string_view text) {
  // Lines end in CR LF, a lone LF or a lone CR; a last line without an end is whole.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines_.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines_.emplace_back(text.substr(start));
}

bool LogLines::Next(std::string& line) {
  if (next_ >= lines_.size()) return false;
  line = lines_[next_++];
  return true;
}

Got LogRun::Read(std::string& line) {
  if (!file.Next(line)) return Got::End;
  return ConvPager(*this, line) < 0 ? Got::Stop : Got::Line;
}

// ---- The pager --------------------------------------------------------------------------------

namespace {

struct PagerWords {
  std::string command = "番号またはコマンド"_sj;
  std::string nextDocument = "続き (改行で次文書　E:終了)"_sj;
  std::string shown = "表示終了"_sj;
  std::string end = "- 【おわり】 - "_sj;
  std::string more1 = "続き (改行で表示　E:終了)"_sj;
  std::string more2 = "続き (改行で次頁　S:次文書　E:終了)"_sj;
  std::string goesOn = "- 【つづく】(.で中止) - "_sj;
};

const PagerWords& Pw() {
  static const PagerWords w;
  return w;
}

// "003/012" or "0003/0012": the host's page counter.
bool PageCounter(std::string_view line) {
  return ByteMid(line, 4, 1) == "/" || (ByteMid(line, 5, 1) == "/" && ByteLen(line) == 9);
}

bool LastPage(std::string_view line) {
  return (ByteMid(line, 1, 3) == ByteMid(line, 5, 3)) || (ByteMid(line, 1, 4) == ByteMid(line, 6, 4));
}

}  // namespace

int ConvPager(LogRun& run, std::string& line) {
  if (line == std::string(79, '-')) return -1;
  if (line.size() >= 2 && line[0] == '#' && line[1] >= '1' && line[1] <= '9') return -1;
  const PagerWords& w = Pw();
  if (PageCounter(line)) {
    if (LastPage(line)) return -1;
    // The host's pager block: three lines, then the page goes on (after an empty line).
    std::string next;
    for (int i = 0; i < 3; ++i)
      if (!run.file.Next(next)) return -1;
    if (!run.file.Next(next)) return -1;
    if (next.empty() && !run.file.Next(next)) return -1;
    line = next;
    if (PageCounter(line) && LastPage(line)) return -1;
    ConvWait(run.context);
    return 0;
  }
  if (Begins(line, w.command) || Begins(line, w.nextDocument) || Begins(line, w.shown) || line == "---" ||
      Begins(line, "=== ") || Begins(line, w.end))
    return -1;
  if (Begins(line, w.more1) || Begins(line, w.more2)) {
    std::string next;
    if (!run.file.Next(next) || !run.file.Next(next)) return -1;
    line = next;
  } else if (Begins(line, w.goesOn)) {
    std::string next;
    if (!run.file.Next(next)) return -1;
    line = next;
  }
  ConvWait(run.context);
  return 0;
}

// ---- Price writes -----------------------------------------------------------------------------

int LogMonths(LogRun& run, const std::string& code, int record, int date) {
  ConvState& s = run.state;
  if (code != run.monthsCode || code != s.lastCode || date != s.lastDate) {
    run.monthCount = record > 0 ? TukiList(run.master, record, date, run.months) : 0;
    run.monthsCode = code;
    s.lastDate = date;
  }
  return run.monthCount;
}

int LogMonthIndex(const LogRun& run, int yymm) {
  for (int i = 1; i <= run.monthCount && static_cast<std::size_t>(i) < run.months.TukiMonth.size(); ++i)
    if (run.months.TukiMonth[static_cast<std::size_t>(i)] / 100 % 10000 == yymm) return i;
  return 0;
}

void LogWrite(LogRun& run, const std::string& code, int date, int monthIndex, PriceValues& values,
              const PriceFlags& flags, float strike, int option) {
  if (monthIndex == 0) {
    // The host's total row goes with the day's slot, which is made of the months when
    // the file ends (an option page's total has no slot).
    if (option != 0) return;
    const GivenTotals given{values, flags};
    run.totals.Note(code, date, run.months, run.monthCount, &given);
    return;
  }
  ConvState& s = run.state;
  if (code != s.lastCode) DataDirMake(code);
  const PriceWriteStatus status =
      PriceWrite(s.writer, code, date, 0, run.months, monthIndex, values, flags, strike, option);
  if (status >= PriceWriteStatus::BadArgument) run.failures.Add(code, status, date, PriceWriteDetail(status, strike));
  if (option == 0) run.totals.Note(code, date, run.months, run.monthCount);
  s.lastCode = code;
}

int LogDayBack(int date, int day) {
  if (DateDay(date) == day) return date;
  int d = date;
  for (int i = 0; i < 262 && d > 0; ++i) {
    d = WeekdayBefore(d);
    if (DateDay(d) == day) return d;
  }
  return 0;
}

// ---- The reader --------------------------------------------------------------------------------

namespace {

struct ReaderWords {
  std::string asOf = "日現在"_sj;
  std::string newsOpen = "《"_sj;
  std::string additions = "＊追加／修正"_sj;
  std::string settings = "＊委託証拠金"_sj;
  std::string overseas = "○外電"_sj;
  std::string breakdown1 = "　　銘柄別売買内訳"_sj;
  std::string breakdown2 = "  銘柄別売買内訳  "_sj;
  std::string today = "　　本日の情報"_sj;
  std::string week = "　　週間情報"_sj;
  std::string outlook = "　　今後の展望"_sj;
  // The three headings of the session tables of class "h".
  std::string session1 = "限月　　前日引　寄付　　高値　　安値　　現在値　　前日比　　出来高"_sj;
  std::string session2 = "限月　　前日引　前１節　前２節　前３節　後１節　後２節　後３節　引後節　前日比"_sj;
  std::string session3 = "限月　　前日引　前１節　前２節　前３節　後１節　後２節　後３節　　　　　前日比"_sj;
};

const ReaderWords& Rw() {
  static const ReaderWords w;
  return w;
}

bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "*yymmdd" anywhere in a line: the date the host stamped on what follows.
void LogStamp(LogRun& run, const std::string& line) {
  const std::size_t star = line.find('*');
  if (star == std::string::npos || star + 7 > line.size()) return;
  const std::string_view six = std::string_view(line).substr(star + 1, 6);
  if (Digits(six)) run.logDate = FullDate(ValLong(six));
}

// The page a line starts, if any: a code line "(code)" or a title of CONV.DEF.
bool LogSelect(const LogRun& run, const std::string& line, LogPage& page) {
  const ConvDefTables& t = run.state.tables;
  if (Begins(line, "(") && line.find("(-)") == std::string::npos) {
    if (CharLen(line) < 6 || CharMid(line, 6, 1) != ")") return false;
    page.code = CharMid(line, 2, 4);
    const int record = CodeIndex(page.code);
    page.record = record > 0 ? record : -1;
    if (record > 0) page.code = CodeKeyOf(record).substr(4, 4);
    page.klass = 'D';
    page.kind = ' ';
    page.selection = 0;
    page.newsTitle = false;
    page.titleLine = line;
    return true;
  }
  const std::string& open = Rw().newsOpen;
  for (int i = 1; i <= t.count && static_cast<std::size_t>(i) < run.titles.size(); ++i) {
    const auto u = static_cast<std::size_t>(i);
    const std::string& title = run.titles[u];
    if (title.empty()) continue;
    const char klass = t.classes[u].empty() ? ' ' : t.classes[u][0];
    bool found = false, news = false;
    if (Begins(line, title)) {
      found = true;
      if (klass == 'c' || klass == 'f') {
        std::string head = CharMid(line, 1, 4);
        head.append(static_cast<std::size_t>(4 - CharLen(head)), ' ');
        found = head == CharMid(t.titles[u], 1, 4);
      }
    }
    if (!found && Begins(title, open) && ByteFind(line, title) > 0) found = news = true;
    if (!found) continue;
    page.code = t.codes[u];
    page.record = CodeIndex(page.code);
    page.klass = klass;
    // A news title keeps its own entry's sub-kind: the date rule of the page before is
    // not its own.
    const bool ownKind = klass == 'G' || klass == 'I' || klass == 'h' || klass == 'c' || klass == 'f';
    page.kind = ownKind && !t.kinds[u].empty() ? t.kinds[u][0] : ' ';
    page.selection = 1;
    page.newsTitle = news || Begins(title, open);
    page.titleLine = line;
    return true;
  }
  return false;
}

// The page date of a class "D" or "E" title line. False when the line names a day that
// does not exist: the page is dropped.
bool LogPageDate(LogRun& run, const std::string& line) {
  const int p = CharFind(line, Rw().asOf);
  if (p > 0) {
    const int day = p > 2 ? ValLong(CharMid(line, p - 2, 2)) : 0;
    const int date = day >= 1 && day <= 31 ? LogDayBack(run.logDate, day) : 0;
    if (date == 0) return false;
    run.log.pageDate = date;
    return true;
  }
  const int slash = CharFind(line, "/");
  if (slash > 0) {
    const int from = slash - 4;
    const std::string year = from >= 1 ? CharMid(line, from, 4) : CharMid(line, 1, slash - 1);
    run.log.pageDate =
        ValLong(year) * 10000 + ValLong(CharMid(line, slash + 1, 2)) * 100 + ValLong(CharMid(line, slash + 4, 2));
  }
  return true;
}

bool SessionHeading(const std::string& heading) {
  const ReaderWords& w = Rw();
  return heading == w.session1 || heading == w.session2 || heading == w.session3;
}

// Step 6 of a selected page: the handler its product and heading call for.
void LogPageRun(LogRun& run, LogPage& page, std::string& line) {
  ConvContext& context = run.context;
  const IoStatus read = page.record > 0 ? CodeRecRead(page.record, page.rec) : IoStatus::NotRead;
  if (read != IoStatus::Ok) {
    page.rec = CodeRecFrom({});
    page.rec.kind = "0";
  }
  if (read == IoStatus::Failed) {
    // Taken for no product's, the page is passed over: never without a word.
    ConvMasterUnreadTell(context, page.code, run.logDate);
  }
  const char group = page.rec.kind.empty() ? '0' : page.rec.kind[0];
  if (group == '8' || group == '9') {
    if (Begins(page.titleLine, Rw().overseas))
      LogOverseas(run, page, line);
    else
      LogNews(run, page, line);
    return;
  }
  const char k = page.klass;
  if (k != 'k') {
    context.SetLabel(1, page.titleLine);
    for (int i = 2; i <= 4; ++i) context.SetLabel(i, {});
    std::string heading;
    if (k != 'c' && k != 'f') {
      if (k != 'h' && run.Read(line) != Got::Line) {
        run.endFile = true;
        return;
      }
      if (run.Read(line) != Got::Line) {
        run.endFile = true;
        return;
      }
      heading = line;
      if (k != 'h') context.SetLabel(3, heading);
    }
    run.log.heading = heading;
  }
  const std::string& heading = run.log.heading;
  if (Begins(heading, Rw().additions)) {
    ConvSection section;
    const std::string code = CharMid(page.titleLine, 2, 4);
    if (LogSection(run, line, section) && ConvEdit(code, section) != 0) {
      const std::vector<std::string> lines = {"商品設定に書き込めないため追加・修正できません："_sj + code};
      ConvErrWrite(lines);
      for (const std::string& l : lines) run.context.Log(l);
    }
  } else if (Begins(heading, Rw().settings)) {
    LogSettings(run, page, line);
  } else if (k == 'c' || k == 'f') {
    LogTagged(run, page, line);
  } else if (page.record > 0 && (k != 'h' || SessionHeading(heading))) {
    LogHeaded(run, page, line);
  }
}

// Reads the three plain lines after a line, then returns the fourth; false at the end.
bool FourthLine(LogRun& run, std::string& line) {
  for (int i = 0; i < 4; ++i)
    if (!run.file.Next(line)) return false;
  return true;
}

int Num(std::string_view s) { return ValLong(s); }

// Step 7: the lines that carry the host's date.
void LogDateLine(LogRun& run, std::string& line) {
  const ReaderWords& w = Rw();
  if (Ends(line, w.breakdown1) || Ends(line, w.breakdown2)) {
    if (!FourthLine(run, line)) {
      run.endFile = true;
      return;
    }
    run.logDate =
        FullDate(Num(ByteMid(line, 53, 2)) * 10000 + Num(ByteMid(line, 56, 2)) * 100 + Num(ByteMid(line, 59, 2)));
    return;
  }
  if (Ends(line, w.today) || Ends(line, w.week) || Ends(line, w.outlook)) {
    if (!FourthLine(run, line)) {
      run.endFile = true;
      return;
    }
    run.logDate = Num(ByteMid(line, 53, 4)) * 10000 + Num(ByteMid(line, 58, 2)) * 100 + Num(ByteMid(line, 61, 2));
    return;
  }
  if (Begins(line, "=== -(-), ")) {
    run.logDate =
        FullDate(Num(CharMid(line, 11, 2)) * 10000 + Num(CharMid(line, 14, 2)) * 100 + Num(CharMid(line, 17, 2)));
    return;
  }
  if (ByteMid(line, 9, 1) == "/" && ByteMid(line, 15, 1) == ":") {
    const int mmdd = Num(ByteMid(line, 7, 2)) * 100 + Num(ByteMid(line, 10, 2));
    const int year = DateYear(run.state.date) - (mmdd > run.state.date % 10000 ? 1 : 0);
    run.logDate = year * 10000 + mmdd;
    return;
  }
  if (ByteMid(line, 70, 1) == "/" && ByteMid(line, 73, 1) == "/") {
    run.logDate = Num(ByteMid(line, 66, 4)) * 10000 + Num(ByteMid(line, 71, 2)) * 100 + Num(ByteMid(line, 74, 2));
    return;
  }
  if (Begins(line, "#")) {
    const int p = CharFind(line, "/");
    if (p > 0 && CharMid(line, p + 3, 1) == "/") {
      const std::string year = p > 4 ? CharMid(line, p - 4, 4) : CharMid(line, 1, p - 1);
      const int date = Num(year) * 10000 + Num(CharMid(line, p + 1, 2)) * 100 + Num(CharMid(line, p + 4, 2));
      run.logDate = date < 19000000 ? FullDate(date) : date;
    }
    return;
  }
  if (CharLen(line) == 21 && Begins(line, "QRV")) run.logDate = Num(CharMid(line, 4, 8));
}

}  // namespace

void ConvLog(ConvContext& context, ConvState& state, const std::string& path) {
  std::string text;
  {
    // A log that cannot be read is told as the page importers tell theirs: silence would
    // pass for a log that held nothing to convert.
    if (ReadFileWhole(nativePath(path), text) != ReadStatus::Ok) {
      context.Log("ファイルを読めません。"_sj);
      return;
    }
  }
  if (!state.hostLog) state.hostLog = std::make_shared<ConvLogState>();
  LogLines file(text);
  text.clear();
  LogRun run(context, state, *state.hostLog, file);
  run.logDate = state.date;
  for (const std::string& title : state.tables.titles) run.titles.push_back(RightTrim(title));
  std::string line;
  while (!run.endFile && ConvWait(context) && file.Next(line)) {
    LogStamp(run, line);
    LogPage page;
    if (LogSelect(run, line, page)) {
      bool keep = true;
      if (page.selection == 1 && (page.klass == 'D' || page.klass == 'E')) keep = LogPageDate(run, line);
      if (keep) LogPageRun(run, page, line);
    }
    if (run.endFile || context.Cancelled()) break;
    LogDateLine(run, line);
  }
  run.totals.Store(state.writer, 0, [&](const std::string& code, int date, PriceWriteStatus s) {
    run.failures.Add(code, s, date, "合計"_sj);
  });
  if (!run.failures.empty()) run.failures.Report(context, path);
}

}  // namespace zano
