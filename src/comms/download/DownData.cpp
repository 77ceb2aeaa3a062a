// The maker's data-server runs.
#include "download/DownData.h"

#include "Cp932.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "program/Openers.h"
#include "screen/Messages.h"
#include "settings/ProcZANO.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zano {

using namespace literals;

namespace {

constexpr int kMsgNoServer = 115;
constexpr int kEarliest = 19700101;

bool Sunday(int date) { return WeekDay(DateYear(date), DateMonth(date), DateDay(date)) == 0; }

int NextDay(int date) { return SerialToDate(DateToSerial(date) + 1); }

// The next day after `date` that is Monday to Saturday.
int NextWeekday(int date) {
  int next = NextDay(date);
  while (Sunday(next)) next = NextDay(next);
  return next;
}

int FirstOfNextMonth(int date) {
  const int year = DateYear(date), month = DateMonth(date);
  return month == 12 ? (year + 1) * 10000 + 101 : year * 10000 + (month + 1) * 100 + 1;
}

// One section of a run: what it fetches and where.
struct Section {
  const char* kinds;  // the kind letters, box k for letter k
  const bool* ticked;
  int count;
  const std::string* names;  // the counter's name of each kind
  std::string nameTail;      // behind that name
  char area;                 // the counter's data0 / data1
  std::string sub;           // below "data/"
  bool skipListed;           // an archive already on the run's list is not fetched again
};

void Counter(DownRun& run, const Section& s, int k) {
  const std::string number = std::to_string(k + 1);
  const std::string url = ServerBase() + "counter/user/data" + s.area + number + ".dat";
  run.Counter(ScriptBase(), CounterName("lc-data.cgi", url, s.names[k] + s.nameTail),
              std::string("DATA") + s.area + number + ".$$$");
}

// Walks one section's dates; `top` and `end` are its date boxes, moved on by every stored
// archive of kind D. False when a stop or a failure ended it.
bool Walk(DownRun& run, const std::string& base, const Section& s, int cutOver, int& top, int& end, bool live) {
  const int first = top, last = end;
  for (int d = first; d != 0 && d <= last; d = DataNextDate(d, cutOver)) {
    for (int k = s.count - 1; k >= 0; --k) {
      if (!s.ticked[k]) continue;
      const char letter = s.kinds[k];
      if (d == first) Counter(run, s, k);
      const std::string name = DataArchiveName(letter, d, cutOver);
      if (s.skipListed && std::find(run.Files().begin(), run.Files().end(), name) != run.Files().end()) continue;
      const DownRun::Got got = run.File(base + DataArchiveFolder(letter, d, cutOver, s.sub), name, name);
      if (got == DownRun::Got::Ended) return false;
      if (got != DownRun::Got::Stored || letter != 'D') continue;
      top = DataDateAfter(d, cutOver);
      if (end < top) end = top;
      if (live) run.Window().MoveDates(top, end);
    }
  }
  return true;
}

}  // namespace

int DataCutOver(int today) {
  const int year = DateYear(today), month = DateMonth(today);
  return month == 1 ? (year - 1) * 10000 + 1201 : year * 10000 + (month - 1) * 100 + 1;
}

std::string DataArchiveName(char letter, int date, int cutOver) {
  char name[16];
  if (date < cutOver)
    std::snprintf(name, sizeof name, "%c%04d.LZH", letter, date / 100 % 10000);
  else
    std::snprintf(name, sizeof name, "%c%06d.LZH", letter, date % 1000000);
  return name;
}

std::string DataArchiveFolder(char letter, int date, int cutOver, const std::string& sub) {
  std::string folder = "data/" + sub;
  if (date >= cutOver) {
    folder += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    folder += '/';
  }
  return folder;
}

int DataNextDate(int date, int cutOver) { return date < cutOver ? FirstOfNextMonth(date) : NextWeekday(date); }

int DataDateAfter(int date, int cutOver) {
  if (date >= cutOver) return DownDayStep(date, 1, true);
  // A monthly archive holds its whole month: the next one the section wants begins after it.
  const int lastDay = DateYear(date) * 10000 + DateMonth(date) * 100 + MonthDays(DateYear(date), DateMonth(date));
  return DownDayStep(lastDay, 1, true);
}

bool HttpDataRun(DownWindow& window, DataRequest& request) {
  DownRun run(window);
  std::string base, sub;
  if (!run.Session(base, sub)) return false;
  const int cutOver = DataCutOver(todayYmd());
  const ZanoState& z = Zano();
  if (request.publicData) {
    const Section pub{kPublicKinds, request.publicKinds.data(), kPublicKindCount, z.PublicDataNames.data(),
                      "（一般公開データ）"_sj, '0', "", false};
    Walk(run, base, pub, cutOver, request.publicFirst, request.publicLast, true);
  }
  // A stop or a failure in the public section has disabled ｷｬﾝｾﾙ: the contract data waits.
  if (run.GoOn() && request.contract) {
    const Section con{kContractKinds, request.contractKinds.data(), kContractKindCount, z.MemberDataNames.data(),
                      "（契約者データ）"_sj, '1', sub, true};
    Walk(run, base, con, cutOver, request.contractFirst, request.contractLast, false);
  }
  if (!run.Declined() && !run.Files().empty())
    Openers().MarketData.ConvShow(run.HandOver(), request.tradeDate, request.tradeDate, kEarliest, 0);
  return true;
}

bool TermHttpRun(DownWindow& window, int first, int last, int tradeDate,
                 const std::function<void(const std::string&)>& server) {
  DownRun run(window);
  const std::string root = ServerBase();
  server(root);
  window.ShowInfo("ダイヤルアップ接続中"_sj);
  std::string text, base, sub;
  int state = 0;
  const int result = HttpOpenUrl(root, "path", text, window.Inet1(), run.Cancel(), state);
  // A stop while connecting: nothing has been fetched, so there is nothing to ask about.
  if (!window.GoOn()) return false;
  if (result == -1 || !PathFileRead(text, base, sub)) {
    window.Stop();
    ChkMsgBox(kMsgNoServer, 3);
    return false;
  }
  server(base);
  window.ShowInfo("");
  const std::string* names = Zano().PublicDataNames.data();
  const std::array<bool, kPublicKindCount> all = {true, true, true, true, true, true};
  const Section pub{kPublicKinds, all.data(), kPublicKindCount, names, "（一般公開データ）"_sj, '0', "", false};
  // Daily names throughout: a cut-over before every date.
  int top = first, end = last;
  Walk(run, base, pub, 0, top, end, false);
  DownConvert(run, tradeDate, tradeDate, kEarliest);
  return true;
}

}  // namespace zano
