// The "＊委託証拠金" section of a host log: the product's contract months with their first
// and last trading days into DATE.DBF, and its formats, multiplier, weight, margin and
// commission tables and day-trading rule as a cost row of COST.DBF (ConvCost).
//
// Section lines (numbered from 0, byte columns from 1):
//   1      the settings heading
//   2      input format 33-40, display format 43-50, 倍率 57-62, 重量 63-66, unit 67-68
//   4      the table heading
//   5 .. 8 bands: margin threshold 1-8, 以上/未満 11-14, ◎ 15-16, margin 17-24, commission-1
//          threshold 27-34, 以上/未満 37-40, ◎ 41-42, commission 1 43-48; commission 2 in
//          61-66 (row 5 新規, 6 仕切, 7 per period of 53-54 months, 8 the cap)
//   9      the day-trading rule: 自動 at 11 and 37, mark 57-58, 日計り取引 at 59
//   11     the contract-month heading
//   12 ..  months: "＊" the current month, yymm 3-6, first day yymmdd 9-14, last day 17-22,
//          × 臨時増 25-26 with its amount 27-34, × 定時増 39-40 with its amount 41-48
#include "Cp932.h"
#include "FolderTree.h"
#include "NativePath.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "convert/ConvLogRun.h"
#include "convert/ProcCONV.h"
#include "master/DateCost.h"
#include "master/RatePrint.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "startup/SaveLeftovers.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/SaveList.h"

#include <cerrno>
#include <filesystem>

namespace zano {

using namespace literals;

namespace {

// The page's words as the master editor's listing writes them, its marks as that listing
// prints a ticked box and a chosen button, and the reader's own messages.
struct CostWords : MarginPageWords {
  CostWords() : MarginPageWords(MarginPage()) {}
  std::string cross = CheckMark(true), fixed = OptionMark(true);
  std::string changed = "＊商品設定ファイル変更"_sj;
  std::string unknown = "＊委託証拠金：商品マスターにないコードのため変換しません："_sj;
  std::string unwritten = "＊委託証拠金：商品設定ファイルに書き込めないため変更できません："_sj;
  std::string unfinished = "＊委託証拠金：商品設定ファイルを書き込みきれませんでした。次の起動で書き込みを終えます："_sj;
  std::string monthsOnly = "＊委託証拠金：限月は書き込みましたが、証拠金・手数料を書き込めませんでした："_sj;
};

const CostWords& Cw() {
  static const CostWords w;
  return w;
}

const std::string& Line(const ConvSection& s, std::size_t i) {
  static const std::string none;
  return i < s.size() ? s[i] : none;
}

bool Band(const std::string& line, const std::string& word, const std::string* third = nullptr, int at = 57) {
  return ByteLen(line) == 68 && ByteMid(line, 11, 4) == word && ByteMid(line, 37, 4) == word &&
         (!third || ByteMid(line, at, ByteLen(*third)) == *third);
}

// The settings block passes its tests: the headings and the four band rows.
bool SettingsOk(const ConvSection& s) {
  const CostWords& w = Cw();
  return RightTrim(Line(s, 1)) == RightTrim(w.settingsHead) && ByteLen(Line(s, 2)) >= 30 &&
         RightTrim(Line(s, 4)) == RightTrim(w.tableHead) && Band(Line(s, 5), w.over, &w.open) &&
         Band(Line(s, 6), w.under, &w.close) && Band(Line(s, 7), w.under, &w.period, 55) && Band(Line(s, 8), w.under);
}

// The fields of a table the section leaves out keep their values from the row in force.
template <typename... Member>
void KeepFields(CostRec& to, const CostRec& from, Member CostRec::*... members) {
  ((to.*members = from.*members), ...);
}

int Yymm(const std::string& row) { return ValLong(ByteMid(row, 3, 4)); }

// The contract-month rows into DATE.DBF, in order of first trading day: a month already
// listed is rewritten in its place, a new one takes the first free slot (or the file
// grows), and the later months move up to keep the order.
void WriteMonths(LogRun& run, const ConvSection& s, std::vector<DateRec>& recs) {
  const CostWords& w = Cw();
  const auto& cv = run.state.costValue;
  for (std::size_t r = 12; r < s.size() && r < 30; ++r) {
    const std::string& row = s[r];
    const int yymm = Yymm(row);
    if (yymm % 100 < 1 || yymm % 100 > 12) continue;  // not a month row
    const std::int32_t key = FullDate(yymm * 100);
    if (CharMid(row, 1, 1) == w.current) run.log.currentMonth = key;
    // A row whose trading days are no dates of the calendar lists no month: written, its
    // record would be one the month list cannot take.
    const std::int32_t first = FullDate(ValLong(ByteMid(row, 9, 6)));
    const std::int32_t last = FullDate(ValLong(ByteMid(row, 17, 6)));
    const auto realDay = [](std::int32_t d) {
      return DateInReach(d) && DateMonth(d) >= 1 && DateMonth(d) <= 12 && DateDay(d) >= 1 &&
             DateDay(d) <= MonthDays(DateYear(d), DateMonth(d));
    };
    if (!realDay(first) || !realDay(last)) continue;
    int target = DateFind(recs, key);
    // A month rewritten keeps its own spare bytes and the flags the row does not set.
    DateRec rec = target > 0 ? recs[static_cast<std::size_t>(target - 1)] : DateRec{};
    if (target == 0) target = DateFreeSlot(recs);
    if (static_cast<std::size_t>(target) > recs.size()) recs.resize(static_cast<std::size_t>(target));
    int slot = target;
    while (slot > 1 && recs[static_cast<std::size_t>(slot - 2)].top > first) {
      recs[static_cast<std::size_t>(slot - 1)] = recs[static_cast<std::size_t>(slot - 2)];
      --slot;
    }
    if (cv[2] != 0) rec.tempFlag = ByteMid(row, 25, 2) == w.cross ? '1' : '0';
    if (r == 12 && cv[3] != 0) rec.schedFlag = ByteMid(row, 39, 2) == w.cross ? '1' : '0';
    rec.month = key;
    rec.top = first;
    rec.end = last;
    recs[static_cast<std::size_t>(slot - 1)] = rec;
  }
}

// The cost rows with the section's settings row put in: 1 when they changed, 0 when
// there is nothing to store, -1 when the product's folder or cost file is out of reach.
int CostRows(const std::string& code, int date, int month, const ConvSection& s, const std::array<int, 6>& cv,
             std::vector<CostRec>& rows);

// How a page's save ended: the list's outcomes, and the months alone written where the
// files lie beyond the list's reach.
enum class PageSave { Ok, Unwritten, Unfinished, MonthsOnly };

// Whether `file` lies beyond the program folder, where the program's list cannot act: a
// host folder kept elsewhere (another disk, a shared folder).
bool BeyondProgramList(const std::string& file) {
  const FolderTree tree(nativePath(ProgramSaveList()).parent_path());
  FolderTree folder;
  return tree.isOpen() && tree.subtree(nativePath(file).parent_path(), folder) == EXDEV;
}

// The page's files in one commit of the program's save list, the one the master editor
// saves them through: a fault anywhere leaves both old, or a list that the next start
// (or the next save) finishes, never a month file of one page beside a cost file of
// another. A list a save left unfinished names these files, so it is finished first.
// A host folder beyond the list's reach keeps its page: the two files are saved one after
// the other there, as they always were, and a failure of either is still told.
PageSave CommitPage(const std::string& code, const std::vector<DateRec>* dates, const std::vector<CostRec>* costs) {
  if (!MasterSaveFinish()) return PageSave::Unwritten;
  if (BeyondProgramList(DateFileName(code)) || BeyondProgramList(CostFileName(code))) {
    if (dates && DateSave(code, *dates) == StoreStatus::Failed) return PageSave::Unwritten;
    if (costs && CostSave(code, *costs) == StoreStatus::Failed) return dates ? PageSave::MonthsOnly : PageSave::Unwritten;
    return PageSave::Ok;
  }
  SaveList save(nativePath(ProgramSaveList()));
  if (dates) {
    std::string bytes;
    for (const DateRec& d : *dates) bytes += DateRecBytes(d);
    save.replace(nativePath(DateFileName(code)), std::move(bytes));
  }
  if (costs) {
    std::string bytes;
    for (const CostRec& c : *costs) bytes += CostRecBytes(c);
    save.replace(nativePath(CostFileName(code)), std::move(bytes));
  }
  const SaveListStatus status = save.commit();
  TukiCacheInvalidate();
  return status == SaveListStatus::Ok       ? PageSave::Ok
         : status == SaveListStatus::Failed ? PageSave::Unwritten
                                            : PageSave::Unfinished;
}

// A page that was not stored whole is told in the run log and CONV.ERR, as a master
// addition that could not be stored is.
void TellUnsaved(LogRun& run, const std::string& code, PageSave status) {
  const CostWords& w = Cw();
  const std::string& say = status == PageSave::Unfinished   ? w.unfinished
                           : status == PageSave::MonthsOnly ? w.monthsOnly
                                                            : w.unwritten;
  const std::vector<std::string> lines = {say + code};
  ConvErrWrite(lines);
  for (const std::string& l : lines) run.context.Log(l);
}

}  // namespace

bool LogSection(LogRun& run, std::string& line, ConvSection& out) {
  out.clear();
  for (;;) {
    if (run.Read(line) != Got::Line) return false;
    if (RightTrim(line) == "*") return true;
    if (out.size() >= 30) return false;
    out.push_back(line);
  }
}

void LogSettings(LogRun& run, const LogPage& page, std::string& line) {
  const CostWords& w = Cw();
  ConvSection s;
  if (!LogSection(run, line, s)) return;
  // A code the master lacks names no product whose files the section could be written to.
  if (page.record <= 0 || !IsPlainCode(page.code)) {
    run.context.Log(w.unknown + page.code);
    return;
  }
  const std::string& months = Line(s, 11);
  if (ByteLen(months) != 50 || months != w.monthHead) return;
  // A month file that cannot be read would be written back as the page's months alone.
  std::vector<DateRec> dates;
  if (DateLoad(page.code, dates) == StoreStatus::Failed) return TellUnsaved(run, page.code, PageSave::Unwritten);
  WriteMonths(run, s, dates);
  run.monthsCode.clear();  // the months just written are read afresh
  const bool settings = SettingsOk(s);
  std::vector<CostRec> costs;
  const int costsChanged =
      settings ? CostRows(page.code, run.logDate, run.log.currentMonth, s, run.state.costValue, costs) : 0;
  const PageSave status =
      costsChanged < 0 ? PageSave::Unwritten : CommitPage(page.code, &dates, costsChanged > 0 ? &costs : nullptr);
  if (status != PageSave::Ok) return TellUnsaved(run, page.code, status);
  if (!settings) return;
  run.context.Log(w.changed);
  run.context.Log(ConvErrSummary(page.code, run.logDate, RightTrim(page.rec.name)));
  run.context.Log("");
  run.context.Beep();
}

int ConvCost(const std::string& code, int date, int month, const ConvSection& s, const std::array<int, 6>& cv) {
  if (!IsPlainCode(code)) return 0;
  std::vector<CostRec> rows;
  const int changed = CostRows(code, date, month, s, cv, rows);
  if (changed < 0) return -1;
  return changed == 0 || CommitPage(code, nullptr, &rows) == PageSave::Ok ? 0 : -1;
}

namespace {

int CostRows(const std::string& code, int date, int month, const ConvSection& s, const std::array<int, 6>& cv,
             std::vector<CostRec>& rows) {
  const CostWords& w = Cw();
  if (!IsPlainCode(code)) return 0;
  DataDirMake(code);
  std::string local, cd;
  DataPath(code, local, cd);
  std::error_code ec;
  if (!std::filesystem::is_directory(nativePath(local), ec)) return -1;
  if (CostLoad(code, rows) == StoreStatus::Failed) return -1;

  // The row in force for the month: replaced when it is the month's own, else the new row
  // goes after it (at the front when every row is later).
  int found = 0;
  for (int r = static_cast<int>(rows.size()); r >= 1 && found == 0; --r)
    if (rows[static_cast<std::size_t>(r - 1)].from <= month) found = r;
  const bool replace = found > 0 && rows[static_cast<std::size_t>(found - 1)].from == month;
  const CostRec* inForce = found > 0 ? &rows[static_cast<std::size_t>(found - 1)] : nullptr;
  const CostRec* old = inForce ? inForce : (rows.empty() ? nullptr : &rows.front());

  CostRec n;
  n.from = month;
  n.stored = date;
  const std::string& head = Line(s, 2);
  n.input = ByteMid(head, 33, 8);
  n.display = ByteMid(head, 43, 8);
  n.multiplier = ValInt(ByteMid(head, 57, 6));
  // The listing writes 重量 as "###0" in 63-66; 65-66 alone would turn 100 into 0.
  n.weight = ValInt(ByteMid(head, 63, 4));
  n.weightUnit = ByteMid(head, 67, 2);
  for (std::size_t i = 0; i < n.sessions.size(); ++i) n.sessions[i] = old ? old->sessions[i] : std::string(4, ' ');

  const auto field = [&](std::size_t row, int from, int len) { return ByteMid(Line(s, row), from, len); };
  // The band rows 5 .. 8 marked ◎ in the column at `mark`: the first marked one (1 = top), 0 自動.
  const auto fixedBand = [&](int mark) -> std::int16_t {
    for (int r = 5; r <= 8; ++r)
      if (field(static_cast<std::size_t>(r), mark, 2) == w.fixed) return static_cast<std::int16_t>(r - 4);
    return 0;
  };
  if (cv[1] != 0) {
    const auto threshold = [&](int r) { return ValSingle(field(static_cast<std::size_t>(r), 1, 8)); };
    const auto margin = [&](int r) { return ValLong(field(static_cast<std::size_t>(r), 17, 8)); };
    int bands = 0;
    while (bands < 3 && margin(6 + bands) != 0) ++bands;
    const int b = bands + 5;
    n.marginLow = threshold(b);
    n.marginBase = margin(b);
    if (bands > 0) {
      // A one-threshold table has a blank 以上 row: its distance is the threshold itself.
      n.marginStep = bands == 1 ? threshold(b) : threshold(b - 1) - threshold(b);
      n.marginRise = margin(b - 1) - margin(b);
    }
    n.marginCount = static_cast<std::int16_t>(bands);
    for (std::size_t j = 0; j < 9; ++j) n.tempMargin[j] = ValLong(field(12 + j, 27, 8));
    n.schedMargin = ValLong(field(12, 41, 8));
    n.marginBand = fixedBand(15);
  } else if (inForce) {
    KeepFields(n, *inForce, &CostRec::marginLow, &CostRec::marginStep, &CostRec::marginBase, &CostRec::marginRise,
               &CostRec::marginCount, &CostRec::tempMargin, &CostRec::schedMargin, &CostRec::marginBand);
  }
  if (cv[4] != 0) {
    const auto second = [&](int r) { return ValInt(field(static_cast<std::size_t>(r), 61, 6)); };
    if (second(5) != 0) {
      n.commOpen = second(5);
      n.commBase = second(6);
      n.commRise = second(7);
      n.commCount = ValInt(field(7, 53, 2));
      n.commCap = second(8);
    } else {
      const auto threshold = [&](int r) { return ValSingle(field(static_cast<std::size_t>(r), 27, 8)); };
      const auto comm = [&](int r) { return ValInt(field(static_cast<std::size_t>(r), 43, 6)); };
      int bands = 0;
      while (bands < 3 && comm(6 + bands) != 0) ++bands;
      const int b = bands + 5;
      n.commCount = static_cast<std::int16_t>(comm(5) != 0 ? bands : 0);
      n.commBase = comm(b);
      if (bands > 0) {
        n.commLow = threshold(b);
        n.commStep = bands == 1 ? threshold(b) : threshold(b - 1) - threshold(b);
        n.commRise = static_cast<std::int16_t>(comm(b - 1) - comm(b));
      }
    }
    n.commBand = fixedBand(41);
  } else if (inForce) {
    KeepFields(n, *inForce, &CostRec::commLow, &CostRec::commStep, &CostRec::commBase, &CostRec::commRise,
               &CostRec::commCount, &CostRec::commOpen, &CostRec::commCap, &CostRec::commBand);
  }
  if (cv[5] != 0) {
    const std::string& rule = Line(s, 9);
    if (ByteLen(rule) != 68 || ByteMid(rule, 11, 4) != w.automatic || ByteMid(rule, 37, 4) != w.automatic ||
        ByteMid(rule, 59, 10) != w.dayTrade)
      return 0;
    n.dayTrade = ByteMid(rule, 57, 2) == w.cross ? 1 : 0;
  } else if (inForce) {
    n.dayTrade = inForce->dayTrade;
  }

  bool changed = false;
  if (replace) {
    const std::size_t at = static_cast<std::size_t>(found - 1);
    if (!CostSameValues(n, rows[at])) {
      rows[at] = n;
      changed = true;
    }
    if (at > 0 && CostSameValues(rows[at - 1], n)) {
      // The row repeats the one before it: it goes, and the rows after it move up into
      // the first free slot (or the last row becomes one).
      std::size_t freeAt = at + 1;
      while (freeAt < rows.size() && !rows[freeAt].free()) ++freeAt;
      if (freeAt < rows.size()) {
        for (std::size_t i = at; i < freeAt; ++i) rows[i] = rows[i + 1];
      } else {
        for (std::size_t i = at; i + 1 < rows.size(); ++i) rows[i] = rows[i + 1];
        rows.back().from = costrec::FreeSlot;
      }
      changed = true;
    }
  } else if (!old || !CostSameValues(n, *old)) {
    rows.insert(rows.begin() + found, n);
    changed = true;
  }
  return changed ? 1 : 0;
}

}  // namespace

}  // namespace zano
