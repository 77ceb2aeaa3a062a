// The intraday quotes window's logic.
#include "quotes/ProcREAL.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "convert/ConvCsv.h"
#include "convert/ProcCONV.h"
#include "download/DownPage.h"
#include "download/ProcHTTP.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zano {

using namespace literals;

namespace {

std::string Two(int n) { return FormatInt("00", static_cast<std::int16_t>(n)); }

std::string DateText(int date) {
  return FormatInt("0000", static_cast<std::int16_t>(DateYear(date))) + "-" + Two(DateMonth(date)) + "-" +
         Two(DateDay(date));
}

// The clock's local date (yyyymmdd) and time of day ("hh:mm:ss").
void ClockNow(int& date, std::string& time) {
  // The clock is read through now(), as in RealSystemDate, and both results come from one reading,
  // so date and time cannot fall on either side of midnight.
  const std::time_t t = std::chrono::system_clock::to_time_t(now());
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 arrives as 124, 2, 5 and becomes
  // 20240305.
  date = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  time = text;
}

// Steps a weekday number back in pace with the record walk in RealRead: Monday (1) goes to Friday
// (5), any other day to the one before it, so 3 gives 2 and 0 gives 6.
int PrevWeekday(int weekday) { return weekday == 1 ? 5 : (weekday + 6) % 7; }

// The panel's title: "(" + label + ")" + the product's name from its master record.
std::string Head(int record, const std::string& codeRec) {
  // The first four characters of the key are the code shown to the user; RealRead takes the other
  // four to find the price folder. Highlight cuts the code back out of this title, so its place
  // after the bracket must stay.
  const std::string key = CodeKeyOf(record);
  std::string name = codeRec.size() >= coderec::Name + coderec::NameLen ? codeRec.substr(coderec::Name, coderec::NameLen)
                                                                       : std::string(coderec::NameLen, ' ');
  return "(" + key.substr(0, 4) + ")" + name;
}

}  // namespace

std::string RealFolder() { return Env().DataDir + "$$13\\"; }

// ---- Broker list -----------------------------------------------------------------------------

std::vector<RealBroker> RealBrokers(const std::string& folder, std::string* unread) {
  // This fixed entry keeps the list from being empty, so position 0, the fallback of RealBrokerAt,
  // can be selected even when the file cannot be read.
  std::vector<RealBroker> list = {{0, "0000 初期ファイル"_sj}};
  // A list cut short or added to is told as one that cannot be read: it would show a
  // broker fewer as if that were all.
  Records held = ReadRecords(nativePath(folder + "DATA0000.DEF"), datarec::Length);
  if (!held.usable()) {
    if (unread) *unread = folder + "DATA0000.DEF";
    held = Records{};
  }
  // Records count from 1 and the number itself becomes the broker code: record 12 is listed as
  // "0012". Nameless records are skipped, so a position in the list is not a record number.
  for (std::int64_t r = 1; r <= held.count; ++r) {
    const std::string name = RightTrim(held.record(r).substr(datarec::Name, datarec::NameLen));
    if (name.empty()) continue;
    list.push_back({static_cast<int>(r), FormatInt("0000", static_cast<std::int16_t>(r)) + " " + name});
  }
  return list;
}

// Turns a record number into a list position; a record that is not listed falls back to the first
// entry.
int RealBrokerAt(const std::vector<RealBroker>& brokers, int record) {
  for (std::size_t i = 0; i < brokers.size(); ++i)
    if (brokers[i].record == record) return static_cast<int>(i);
  return 0;
}

// ---- Panels ----------------------------------------------------------------------------------

std::array<int, 6> RealSlots(const std::string& codeRec) {
  // A place of 0 means the session has no column. The callers test for it before they use the
  // place as an index.
  std::array<int, 6> places{};
  for (std::size_t b = 0; b < 6; ++b) {
    // A record too short to hold this session's whole name leaves its place at 0 instead of
    // reading past the end.
    const std::size_t at = coderec::Sessions + b * coderec::SessionLen;
    if (codeRec.size() >= at + coderec::SessionLen)
      places[b] = SessionSlotReal(RightTrim(std::string_view(codeRec).substr(at, coderec::SessionLen)));
  }
  return places;
}

// Each usable line of the broker's list becomes a panel in file order, with its header row filled
// here and its price rows by RealRead. A list that fails to read gives no panels and puts its path
// in unread.
std::vector<RealPanel> RealCode(const std::string& folder, const std::string& broker, int date, std::string* unread) {
  std::string list = folder + "CODE" + broker + ".DEF";
  // A broker without a list of its own gets the list of broker 0000.
  if (!FileExists(list)) list = folder + "CODE0000.DEF";
  std::vector<RealPanel> panels;
  std::string bytes;
  if (ReadFileWhole(nativePath(list), bytes) == ReadStatus::Failed) {
    if (unread) *unread = list;
    return panels;
  }
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    // Lines are split at the line feed, so a file with CR LF endings leaves a carriage return to
    // be dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string code = ByteLeft(line, 4);
    const int record = CodeIndex(code);
    if (record <= 0) continue;
    std::string rec;
    // The length test also protects the look at the first two bytes in the next step.
    if (Codes().CodeFile.read(record, rec) != IoStatus::Ok || rec.size() < 2) continue;
    if ((rec[0] != '1' && rec[0] != '2') || rec[1] != '1') continue;
    RealPanel panel;
    panel.code = code;
    panel.record = record;
    panel.head = Head(record, rec);
    RealTable& t = panel.table;
    t[0][0] = "限月"_sj;
    // RealRead works out its columns with the same RealSlots call, which keeps each price under
    // its own session title.
    const std::array<int, 6> places = RealSlots(rec);
    for (std::size_t b = 0; b < 6; ++b)
      if (places[b] > 0)
        t[0][static_cast<std::size_t>(places[b])] =
            RightTrim(std::string_view(rec).substr(coderec::Sessions + b * coderec::SessionLen, coderec::SessionLen));
    t[0][7] = "前比"_sj;
    t[0][8] = "出来高"_sj;
    RealRead(record, date, t, panel.date);
    panels.push_back(std::move(panel));
  }
  return panels;
}

// Fills the price rows of one panel for the date: columns found by RealSlots hold session prices,
// 7 the change and 8 the volume. The result is 0 on every path; trouble with the prices is told
// through dateLabel instead.
int RealRead(int record, int date, RealTable& table, std::string& dateLabel) {
  const std::string code = CodeKeyOf(record).substr(4, 4);
  std::string local, cd;
  const int digits = DataPath(code, local, cd);
  // Leaving here keeps the table and the label as the caller passed them.
  if (DataDirMake(code) == 2 || digits == 0) return 0;
  const int Y = DateYear(date), M = DateMonth(date), D = DateDay(date);

  std::string rec;
  TukiArrays months;
  // A product trading more months than the grid has rows shows its nearest ones.
  const int count = std::min(TukiList(rec, record, date, months), kRealRows - 1);
  // rec goes into TukiList empty and is used here afterwards, so the two calls cannot change
  // places.
  const std::array<int, 6> places = RealSlots(rec);
  int today = 0;
  std::string clock;
  ClockNow(today, clock);
  bool labelled = false, unread = false;

  for (int c = 1; c <= count; ++c) {
    auto& row = table[static_cast<std::size_t>(c)];
    const std::size_t ci = static_cast<std::size_t>(c);
    // Drops the last two digits and keeps four of the rest: 20240600 is shown as 2406.
    row[0] = FormatInt("0000", static_cast<std::int16_t>(months.TukiMonth[ci] / 100 % 10000));
    const int first = months.TukiTop[ci];
    const std::string name = PriceFileName(months.TukiMonth[ci], digits);
    const std::string display = LeftTrim(months.TukiDisplay[ci]);

    std::string bytes;
    bool monthUnread = false;
    // The local folder goes first and the second one is tried when the file is not there. The
    // first local file found sets the date label; a file from the second folder leaves it alone.
    if (!name.empty() && FileExists(local + name)) {
      if (!labelled) {
        labelled = true;
        std::string text = DateText(date);
        if (date == today) {
          const std::vector<DirEntry> entry = DirList(0, local + name);
          // The entry's time has no date with it. A time later than the clock cannot be from
          // today, so it is left off the label.
          if (!entry.empty() && entry.front().time <= clock) text += " " + entry.front().time.substr(0, 5);
        }
        dateLabel = text;
      }
      monthUnread = ReadFileWhole(nativePath(local + name), bytes) == ReadStatus::Failed;
    } else if (!name.empty() && !cd.empty() && FileExists(cd + name)) {
      monthUnread = ReadFileWhole(nativePath(cd + name), bytes) == ReadStatus::Failed;
    }
    const Records held = RecordsOf(std::move(bytes), pricerec::Length);
    if (monthUnread || !held.whole()) {
      // A month whose prices could not be read, or whose file is cut short or added to,
      // shows none rather than a day without trades, and the panel's date says why.
      for (std::size_t k = 1; k < row.size(); ++k) row[k].clear();
      unread = true;
      continue;
    }
    // A damaged record is a day not known: the day shows no figure and the panel's date
    // says the prices could not be read; an earlier one gives no change.
    bool damaged = false;
    // A position outside the file gives an empty record and is no damage. A record that does not
    // parse sets damaged, which both the day's read and the walk back test after calling.
    auto recordAt = [&](std::int64_t n) {
      PriceRec rec;
      if (n < 1 || n > held.count) return rec;
      if (!PriceRecParse(held.record(n), rec)) damaged = true;
      return rec;
    };
    // Every month takes 31 records, counted from the month of first, whatever its real length.
    // With first in January 2024, 5 March 2024 is record 5 + 2 * 31 = 67.
    const std::int64_t R = D + ((Y - DateYear(first)) * 12 + M - DateMonth(first)) * 31;
    const PriceRec day = recordAt(R);
    if (damaged) {
      for (std::size_t k = 1; k < row.size(); ++k) row[k].clear();
      unread = true;
      continue;
    }

    // Ends up as the price of the last session that has one, since the sessions are walked in
    // order. It stays 0 on a day without prices, and then no change is found.
    float current = 0;
    for (std::size_t b = 0; b < 6; ++b) {
      const int s = places[b];
      if (s <= 0) continue;
      const float price = day.Price[static_cast<std::size_t>(s)];
      if (price > 0) {
        row[static_cast<std::size_t>(s)] = LeftTrim(FormatSingle(display, price));
        current = price;
      } else {
        row[static_cast<std::size_t>(s)] = "-";
      }
    }
    row[8] = std::to_string(day.Dekidaka);

    // The change against the last earlier trading day with a price, at most 15 places back.
    row[7] = "-";
    int weekday = WeekDay(Y, M, D);
    // From a Monday the walk goes three records back, over the weekend, otherwise one.
    std::int64_t P = R - (weekday == 1 ? 3 : 1);
    weekday = PrevWeekday(weekday);
    while (P > 0) {
      const PriceRec prev = recordAt(P);
      bool done = false;
      // Runs from the last session to the first, so the change is taken against the latest price
      // of that earlier day.
      for (int b = 5; b >= 0 && !done; --b) {
        const int s = places[static_cast<std::size_t>(b)];
        if (s <= 0) continue;
        const float before = prev.Price[static_cast<std::size_t>(s)];
        if (current > 0 && before > 0) {
          const float change = current - before;
          // An unchanged price shows the same dash as a missing one, but it ends the search.
          row[7] = change == 0 ? std::string("-") : LeftTrim(FormatSingle("###" + display, change));
          done = true;
        } else {
          row[7] = "-";
        }
      }
      // Tested after the sessions, so a change worked out from a damaged record is replaced by the
      // dash.
      if (damaged) {
        row[7] = "-";
        unread = true;
        break;
      }
      if (done) break;
      P -= weekday == 1 ? 3 : 1;
      weekday = PrevWeekday(weekday);
      if (P < R - 15) break;
    }
  }
  // One unreadable month is enough to replace the date for the whole panel, though the other
  // months keep their figures.
  if (unread) dateLabel = "読めません"_sj;
  return 0;
}

// ---- Keys ------------------------------------------------------------------------------------

void RealSelection::Highlight(int i, const std::string& head) {
  // Takes the four characters after the opening bracket: "(GR04)..." selects "GR04".
  highlighted = i;
  selected = BytePad(ByteMid(head, 2, 4), 4);
}

// Changes the selection, or the shared TradeDate for the date keys, and returns what kind of
// change it was; redrawing and rereading are left to the caller.
RealDone RealKey(RealSelection& s, int key, int perRow, const std::vector<std::string>& heads) {
  const int n = static_cast<int>(s.codes.size());
  auto moveTo = [&](int target) {
    // With nothing highlighted, or a target outside the panels, the selection stays put. Down from
    // the last row therefore does nothing instead of jumping to the last panel.
    if (s.highlighted < 0 || target < 0 || target >= n || target >= static_cast<int>(heads.size()))
      return RealDone::Nothing;
    s.Highlight(target, heads[static_cast<std::size_t>(target)]);
    return RealDone::Moved;
  };
  auto typed = [&] {
    // Moves the highlight if the typed code belongs to a panel and one is already highlighted.
    // Code is returned either way, since the typed text has changed.
    for (int i = 0; i < n; ++i)
      if (s.codes[static_cast<std::size_t>(i)] == s.selected && s.highlighted >= 0) {
        s.highlighted = i;
        break;
      }
    return RealDone::Code;
  };
  perRow = std::max(perRow, 1);
  const KeyCodeRec& k = KeyCodes;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
    if (key >= 'a') key -= 32;
    // The code is a four-place window that shifts left: "GR04" and then 1 gives "R041". Four keys
    // replace it completely.
    s.selected = BytePad(s.selected, 4).substr(1, 3) + static_cast<char>(key);
    return typed();
  }
  if (key == k.BS || key == k.Delete) {
    // The reverse shift, with a blank entering on the left: "GR04" becomes " GR0".
    s.selected = " " + BytePad(s.selected, 4).substr(0, 3);
    return typed();
  }
  if (key == k.Menu) {
    s.linesHidden = !s.linesHidden;
    return RealDone::Lines;
  }
  if (key == k.Up || key == '-' || key == ':' || key == '+')
    return s.highlighted >= perRow ? moveTo(s.highlighted - perRow) : RealDone::Nothing;
  if (key == k.Down || key == '/' || key == '=') return moveTo(s.highlighted + perRow);
  if (key == k.Left || key == ';') return s.highlighted > 0 ? moveTo(s.highlighted - 1) : RealDone::Nothing;
  if (key == k.Right || key == ']') return moveTo(s.highlighted + 1);
  if (key == k.F8) {
    int date = Zano().TradeDate;
    // A dialog that is not set, or that returns anything but 1, leaves both dates untouched.
    if (!Openers().Core.DateDialog || Openers().Core.DateDialog(date) != 1) return RealDone::Nothing;
    // The answer decides about the computer's clock alone; the working date takes the chosen day
    // in both cases.
    if (ChkMsgBox(17, 3) == 1) RealSystemDate(date);
    Zano().TradeDate = date;
    return RealDone::Date;
  }
  if (key == k.PageDown || key == k.PageUp) {
    Zano().TradeDate = DownDayStep(Zano().TradeDate, key == k.PageDown ? -1 : 1, false);
    return RealDone::Date;
  }
  return RealDone::Nothing;
}

void RealSystemDate(int date) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now());
  std::tm local{};
  localtime_r(&t, &local);
  char when[32];
  // Only the date is replaced; the time of day is the current one, because set-time is given both
  // together.
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", date / 10000, date / 100 % 100, date % 100,
                local.tm_hour, local.tm_min, local.tm_sec);
  ProcessRequest r;
  r.program = QStringLiteral("timedatectl");
  r.arguments = {QStringLiteral("set-time"), QString::fromLatin1(when)};
  if (runProgram(r) != 0)
    tellUser(QStringLiteral("ザノ"),
             QStringLiteral("コンピュータの日付を変更できませんでした。変更する権限がないか、時刻の自動設定が有効です。"),
             MbExclamation);
}

// ---- Layout ----------------------------------------------------------------------------------

int RealPerRow(int rollWidth, int gridLeft, int gridWidth) {
  if (gridWidth <= 0) return 1;
  // Whole panels are counted, with 4 units of tolerance: width 1000, left 4 and panels of 250 give
  // 1000 / 250 = 4. A window narrower than one panel still gets one per row.
  return std::max(1, (rollWidth - gridLeft + 4) / gridWidth);
}

RealScroll RealScrollBar(int handHeight, int rollHeight) {
  if (rollHeight <= handHeight || rollHeight <= 0) return {};
  // Works in percent of the roll: a hand of 300 over a roll of 1200 shows 25, which gives 75 and
  // 25. A roll that fits has returned already.
  const double shown = static_cast<double>(handHeight) / rollHeight * 100;
  return {true, static_cast<int>(std::lround(100 - shown)), static_cast<int>(std::lround(shown))};
}

int RealRollTop(int handHeight, int rollHeight, int max, int value) {
  if (max <= 0) return 0;
  // Spreads the hidden height over the bar's range. With 900 hidden and max 75, value 75 gives
  // -900, which brings the roll's bottom edge to the hand's.
  return static_cast<int>(std::lround(-static_cast<double>(rollHeight - handHeight) / max * value));
}

// ---- Automatic fetch -------------------------------------------------------------------------

std::string RealNow() {
  int date = 0;
  std::string time;
  ClockNow(date, time);
  return time;
}

bool RealTimer::Tick(const RealTimes& boxes, const std::string& now, bool idle) {
  ++counter;
  // The fifth box is the interval in ticks; until it is reached the counter just grows.
  if (counter < ValInt(boxes[4])) return false;
  // Padding to two digits lets the times be compared as text: 9 and 5 become "09:05", which sorts
  // before "15:30".
  auto hhmm = [&boxes](std::size_t h) { return Two(ValInt(boxes[h])) + ":" + Two(ValInt(boxes[h + 1])); };
  const std::string clock = now.substr(0, 5);
  const bool due = hhmm(0) <= clock && clock <= hhmm(2) && idle;
  // Starts over even when the fetch was not due, so a tick that falls outside the hours or on a
  // busy window waits a full interval again.
  counter = 0;
  return due;
}

void RealTimeLeave(RealTimes& boxes, int index, const std::string& kept) {
  if (index < 0 || index > 4) return;
  std::string& box = boxes[static_cast<std::size_t>(index)];
  const int value = ValInt(box);
  const int low = index == 4 ? 1 : 0;
  // The interval runs from 1 to 60; of the other boxes, the even ones are hours up to 23 and the
  // odd ones minutes up to 59.
  const int high = index == 4 ? 60 : index % 2 == 0 ? 23 : 59;
  box = value < low || value > high ? kept : std::to_string(value);
  const int start = ValInt(boxes[0]) * 100 + ValInt(boxes[1]);
  const int end = ValInt(boxes[2]) * 100 + ValInt(boxes[3]);
  if (start <= end) return;
  // The box just left wins. With an end of 15:30, a start changed to 16:00 moves the end to 16:00;
  // an end set before the start pulls the start back to it.
  if (index <= 1) {
    boxes[2] = boxes[0];
    boxes[3] = boxes[1];
  } else {
    boxes[0] = boxes[2];
    boxes[1] = boxes[3];
  }
}

// ---- Page downloads --------------------------------------------------------------------------

const std::vector<RealSite>& RealSites() {
  // Each entry holds the file name's number, the index into PageSites, and the products to refresh
  // after each page, in page order. Codes are four characters run together, so one page can carry
  // several.
  static const std::vector<RealSite> sites = {
      {1, 0, {"PP11", "TA11", "TA12", "PP12", "PP13", "PP14", "PP15", "OA01", "OA02", "OA07", "OA08", "FR11"}},
      {2, 1, {"GR03", "GB51", "GR02", "GR08", "GR01", "FR21", "FR22", "FR02", "TX12", "GB58"}},
      {4, 3, {"GR04", "GR05", "FR04", "GR19", "FR23", "TC05", "GR12", "GR13", "TC01"}},
      {6, 5, {"OA03OA05OA09TC03PP19FR12FR14FR13PP16PP18"}},
  };
  return sites;
}

void RealWindow::SetLabel(int index, const std::string& text) {
  (void)index;
  // An empty text is dropped, so the last message stays on the line; ReadHttp clears it through
  // ShowInfo itself.
  if (!text.empty()) ShowInfo(text);
}

void ReadHttp(RealWindow& window) {
  ConvState state;
  ConvDefRead(state.tables);
  // The exchange pages reach their importer through the conversion's places.
  const ConvImporter html = ConvSlots().Html;
  window.Running(true);
  // The close button doubles as the cancel state: once it is no longer enabled, the run stops at
  // the next check.
  const CancelButton cancel{[&window] { return window.CloseEnabled(); }, {}};
  Inet& inet = window.Inet1();
  const int date = Zano().TradeDate;
  state.date = state.date9 = state.newest = state.oldest = date;

  // The steps sit in a lambda so that each early return still reaches the closing lines below,
  // which release the writer and end the running state.
  [&] {
    window.ShowInfo(" ダイヤルアップ接続中"_sj);
    std::string text;
    int inetState = 0;
    if (HttpOpenUrl(ServerBase(), "path", text, inet, cancel, inetState) != 0) {
      ChkMsgBox(kMsgRealServer, 3);
      return;
    }
    if (!window.CloseEnabled()) return;
    int stored = 0;
    // The result is not looked at, so a failure here does not hold up the pages.
    HttpGetFile(ScriptBase(),
                CounterName("lc-data.cgi", ServerBase() + "counter/user/data00.dat", "相場速報"_sj),
                Env().ConvDir + "DATA00.$$$", inet, cancel, inetState, stored);

    for (const RealSite& site : RealSites()) {
      const PageSite& pages = PageSites()[static_cast<std::size_t>(site.box)];
      const std::string base = PageBoxUsable(site.box) ? SiteBase(pages.hostKey) + pages.folder : std::string();
      for (std::size_t p = 0; p < pages.pages.size(); ++p) {
        const std::string page = pages.pages[p];
        // The first empty name ends the site's page list.
        if (page.empty()) break;
        const bool csv = page.size() >= 3 && page.compare(page.size() - 3, 3, "csv") == 0;
        // Page 2 of the site with kind 1 becomes PAGE0102, so each run uses the same names again.
        const std::string local =
            Env().ConvDir + "PAGE" + Two(site.kind) + Two(static_cast<int>(p + 1)) + (csv ? ".CSV" : ".HTM");
        window.ShowInfo(" ダウンロード："_sj + local);
        if (!window.CloseEnabled()) return;
        // An exchange whose address is not set is not fetched; its panels are still re-read.
        if (!base.empty()) {
          for (int attempt = 1; attempt <= kRealTries; ++attempt) {
            // Cleared before each try. Since a file of an earlier run may still lie under this
            // name, its existence alone does not prove a new download.
            stored = 0;
            // Only a failed request is tried again; one that succeeds ends the loop even if it
            // stored nothing.
            if (HttpGetFile(base, PathExpand(date, page), local, inet, cancel, inetState, stored) != 0) continue;
            if (stored == 1 && FileExists(local)) {
              if (csv) {
                ConvCsv(window, state.writer, local, date, date, state.tables);
              } else if (html) {
                html(window, state, local);
              }
              // The panels read the price files right after: nothing may stay buffered.
              state.writer.close();
            }
            break;
          }
        }
        std::vector<std::string> codes;
        // Pages beyond the product list refresh no panel. "FR14FR13" is cut into FR14 and FR13.
        if (p < site.products.size())
          for (std::size_t at = 0; at + 4 <= site.products[p].size(); at += 4) codes.push_back(site.products[p].substr(at, 4));
        if (!codes.empty()) window.Refresh(codes);
      }
    }
  }();

  // Also reached after a cancel or a failed connection, and done before Running(false) tells the
  // window that the run is over.
  state.writer.close();
  window.ShowInfo("");
  window.Running(false);
}

}  // namespace zano
