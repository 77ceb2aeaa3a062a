#include "calendar/TukiList.h"

#include "Cp932.h"
#include "NativePath.h"
#include "calendar/Calendar.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "text/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <limits>
#include <set>
#include <utility>

namespace zano {

namespace {

// Room for entries 0 .. n - 1 in every result array.
void EnsureSize(TukiArrays& a, std::size_t n) {
  if (a.TukiMonth.size() < n) a.TukiMonth.resize(n, 0);
  if (a.TukiTop.size() < n) a.TukiTop.resize(n, 0);
  if (a.TukiEnd.size() < n) a.TukiEnd.resize(n, 0);
  if (a.TukiInput.size() < n) a.TukiInput.resize(n);
  if (a.TukiDisplay.size() < n) a.TukiDisplay.resize(n);
  if (a.TukiWeight.size() < n) a.TukiWeight.resize(n, 0);
}

}  // namespace

std::string TukiTemplate(std::string_view rec, std::size_t offset) {
  std::string s = field::getTrimmed(rec, offset, 8);
  int chars = 0;
  for (std::size_t i = 0; i < s.size(); ++chars)
    i += isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  if (chars < 8) s.insert(0, static_cast<std::size_t>(8 - chars), ' ');
  return s;
}

namespace {

// Counts the invalidations: a thread's cache filled before the last one is stale.
std::atomic<unsigned> g_generation{0};

// The COST.DBF files found missing while a TukiRunHold stands, by data folder and code,
// for the invalidation they were found after.
struct MissingCosts {
  int holds = 0;
  unsigned generation = 0;
  std::set<std::pair<std::string, std::string>> files;
};

MissingCosts& Missing() {
  static thread_local MissingCosts m;
  return m;
}

bool CostKnownMissing(const std::string& host, const std::string& code, unsigned generation) {
  const MissingCosts& m = Missing();
  return m.holds > 0 && m.generation == generation && m.files.count({host, code}) != 0;
}

// After a look at the file: remembered while held, when it is not there at all (neither
// open nor there but unopened).
void NoteCostLook(const std::string& host, const std::string& code, unsigned generation, const RecordFile& f,
                  bool bad) {
  MissingCosts& m = Missing();
  if (m.holds == 0 || f.isOpen() || bad) return;
  if (m.generation != generation) {
    m.files.clear();
    m.generation = generation;
  }
  m.files.emplace(host, code);
}

void SetMasterFormats(TukiArrays& a, std::size_t i, const std::string& rec) {
  a.TukiInput[i] = TukiTemplate(rec, coderec::Input);
  a.TukiDisplay[i] = TukiTemplate(rec, coderec::Display);
}

std::string DatePath(const std::string& code) { return Env().HostDir + code + "DATE.DBF"; }
std::string CostPath(const std::string& code) { return Env().HostDir + code + "COST.DBF"; }

// Opens the file and judges it as it stands: `bad` when it holds a record that does not
// parse, or when it is there but does not open (a failed open must not pass for a missing
// file). The file is read once here, never per scan; a file longer than any real one is
// left to RecordsWithin.
void Reopen(RecordFile& f, const std::string& name, int recordLength, bool (*parses)(std::string_view),
            std::int64_t maxRecords, bool& bad) {
  f.close();
  bad = false;
  const std::filesystem::path path = nativePath(name);
  if (!f.open(path, RecordFile::Mode::Read, recordLength)) {
    std::error_code ec;
    bad = std::filesystem::exists(path, ec) || (ec && ec != std::errc::no_such_file_or_directory);
    return;
  }
  // The size the open just looked at: no second look.
  const std::int64_t size = f.sizeAtOpen();
  if (RecordSpanOf(size, recordLength).count > maxRecords) return;
  std::string bytes;
  if (size > 0 && f.readAt(0, static_cast<std::size_t>(size), bytes) != IoStatus::Ok) {
    bad = true;
    return;
  }
  bad = RecordsOf(std::move(bytes), recordLength, parses).badRecord != 0;
}

// The file's whole records, judged from one look at its size; a file longer than any real
// one is damaged: it is reported and read as empty. A file that is not a whole number of
// records, or that held a record that does not parse when it was opened (`bad`), marks the
// list Unread: what it lists is not all the file holds.
int RecordsWithin(const RecordFile& f, std::int64_t maxRecords, const std::string& name, bool bad, bool& unread) {
  const RecordSpan span = RecordSpanOf(f.size(), f.recordLength());
  if (!span.whole || bad) unread = true;
  if (span.count <= maxRecords) return static_cast<int>(span.count);
  ReportDamagedFile(name);
  return 0;
}

// The records of a file as a scan walks them downward: one read brings in the records
// below the one asked for, as the scan is about to want them.
class DownwardRecords {
 public:
  explicit DownwardRecords(const RecordFile& f) : f_(f), length_(static_cast<std::size_t>(f.recordLength())) {}

  // Record `r`, or false when it cannot be read.
  bool read(int r, std::string_view& out) {
    if (r < from_ || r > to_) {
      constexpr int kBlock = 32;
      to_ = r;
      from_ = std::max(1, r - kBlock + 1);
      if (length_ == 0 ||
          f_.readAt(static_cast<std::int64_t>(from_ - 1) * static_cast<std::int64_t>(length_),
                    static_cast<std::size_t>(to_ - from_ + 1) * length_, block_) != IoStatus::Ok) {
        // A block cut short (the file shrank meanwhile) is read record by record.
        from_ = to_ = r;
        if (f_.read(r, block_) != IoStatus::Ok) {
          from_ = 0;
          to_ = -1;
          return false;
        }
      }
    }
    out = std::string_view(block_).substr(static_cast<std::size_t>(r - from_) * length_, length_);
    return true;
  }

 private:
  const RecordFile& f_;
  std::size_t length_;
  int from_ = 0, to_ = -1;
  std::string block_;
};

// Whether cost row `r` is one a writer made; a row of the same bytes as one judged sound
// before is sound (the parse depends on the bytes alone).
bool CostRowSound(TukiState& s, int r, std::string_view row) {
  const auto at = static_cast<std::size_t>(r);
  if (at < s.TukiCostSound.size() && s.TukiCostSound[at] == row) return true;
  if (!CostRecParses(row)) return false;
  // What the test switch lets through is not kept: the switch may be off at the next read.
  if (!RecordParseSkipped()) {
    if (at >= s.TukiCostSound.size()) s.TukiCostSound.resize(at + 1);
    s.TukiCostSound[at].assign(row);
  }
  return true;
}

// Contract months from DATE.DBF; with `withCost` their templates and weights from the
// COST.DBF row in force, else the master's templates and weight 0.
int ScanFutures(const std::string& code, bool withCost, const std::string& rec, int date, TukiArrays& out) {
  TukiState& s = Tuki();
  if (!IsPlainCode(code)) return 0;

  // The cache is keyed by the data folder too: after a switch of environment the same
  // code names other files.
  const std::string& host = Env().HostDir;
  bool opened = false;
  const unsigned generation = g_generation.load(std::memory_order_acquire);
  // A file that could not be read, or read damaged, is looked at again: kept, a read that
  // failed once would make every later list of the code unread, the next scan too.
  if (s.TukiCode != code || s.TukiHost != host || s.TukiGeneration != generation || s.TukiDateBad ||
      (withCost && s.TukiCostBad)) {
    s.TukiCode = code;
    s.TukiHost = host;
    s.TukiGeneration = generation;
    Reopen(s.TukiDateFile, DatePath(code), daterec::Length, DateRecParses, daterec::MaxRecords, s.TukiDateBad);
    s.TukiDateAt = 0;
    s.TukiDateRec = 0;
    if (withCost) {
      if (CostKnownMissing(host, code, generation)) {
        s.TukiCostFile.close();
        s.TukiCostBad = false;
      } else {
        Reopen(s.TukiCostFile, CostPath(code), costrec::Length, CostRecParses, costrec::MaxRecords, s.TukiCostBad);
        NoteCostLook(host, code, generation, s.TukiCostFile, s.TukiCostBad);
      }
      s.TukiCostAt = 0;
      s.TukiCostRec = 0;
    }
    opened = true;
  }
  // An empty or missing file may have been written since it was opened: look once more.
  if (!opened && s.TukiDateFile.count() == 0)
    Reopen(s.TukiDateFile, DatePath(code), daterec::Length, DateRecParses, daterec::MaxRecords, s.TukiDateBad);
  if (withCost && !opened && s.TukiCostFile.count() == 0 && !CostKnownMissing(host, code, generation)) {
    Reopen(s.TukiCostFile, CostPath(code), costrec::Length, CostRecParses, costrec::MaxRecords, s.TukiCostBad);
    NoteCostLook(host, code, generation, s.TukiCostFile, s.TukiCostBad);
  }

  const int records = RecordsWithin(s.TukiDateFile, daterec::MaxRecords, DatePath(code), s.TukiDateBad, out.Unread);
  int start = records;
  if (s.TukiDateAt < date) {
    s.TukiCostAt = 0;
    s.TukiCostRec = 0;
  } else if (s.TukiDateRec > 0) {
    start = std::min(s.TukiDateRec, records);
  }
  s.TukiDateRec = 0;
  int costRow = s.TukiCostRec;
  s.TukiCostRec = 0;

  // Months trade in a run of neighbouring records; the scan ends after the run, allowing
  // for two stray records (one for overseas products).
  const int gap = withCost ? 2 : 1;
  int count = 0;
  int lastFound = 0;
  DownwardRecords dates(s.TukiDateFile);
  std::string_view d;
  for (int r = start; r >= 1; --r) {
    bool trading = false;
    std::int32_t month = 0, top = 0, end = 0;
    // A record no writer made lists no month: its key or days are not a month's. Each
    // record is judged as it is read, not by the file's look at its opening: the file
    // stays open between lists, and another tool may have written it since.
    if (!dates.read(r, d)) {
      out.Unread = true;
    } else if (!DateRecParses(d)) {
      // The next list judges the whole file afresh.
      s.TukiDateBad = true;
      out.Unread = true;
    } else {
      month = field::getI32(d, daterec::Month);
      top = field::getI32(d, daterec::Top);
      end = field::getI32(d, daterec::End);
      trading = month < daterec::FreeFrom && top <= date && date <= end;
    }
    if (!trading) {
      if (r < lastFound - gap) break;
      continue;
    }
    if (count == 0) {
      s.TukiDateRec = r;
      s.TukiDateAt = date;
    }
    EnsureSize(out, static_cast<std::size_t>(count) + 3);
    std::size_t i = static_cast<std::size_t>(count) + 1;
    out.TukiMonth[i] = month;
    out.TukiTop[i] = top;
    out.TukiEnd[i] = end;
    for (; i > 1 && out.TukiMonth[i] < out.TukiMonth[i - 1]; --i) {
      std::swap(out.TukiMonth[i], out.TukiMonth[i - 1]);
      std::swap(out.TukiTop[i], out.TukiTop[i - 1]);
      std::swap(out.TukiEnd[i], out.TukiEnd[i - 1]);
    }
    ++count;
    lastFound = r;
  }
  EnsureSize(out, static_cast<std::size_t>(count) + 2);
  out.TukiMonth[static_cast<std::size_t>(count) + 1] = 0;

  if (!withCost) {
    for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
      SetMasterFormats(out, i, rec);
      out.TukiWeight[i] = 0;
    }
    return count;
  }

  // Rows stand in ascending order of their first month, so each lower month continues
  // the downward scan from the row found for the month above it.
  using namespace literals;
  static const std::string tonne = "ｔ"_sj;
  const int rows = RecordsWithin(s.TukiCostFile, costrec::MaxRecords, CostPath(code), s.TukiCostBad, out.Unread);
  bool firstHit = true;
  DownwardRecords costs(s.TukiCostFile);
  std::string_view row;
  for (int i = count; i >= 1; --i) {
    const std::int32_t month = out.TukiMonth[static_cast<std::size_t>(i)];
    int r = s.TukiCostAt >= date && costRow > 0 ? std::min(costRow, rows) : rows;
    for (; r >= 1; --r) {
      const bool got = costs.read(r, row);
      if (!got) out.Unread = true;
      // A row no writer made is in force for no month, and no row below it stands in
      // its place: the month takes the master's templates and no weight. Judged as it
      // is read, as the months are.
      if (got && !CostRowSound(s, r, row)) {
        s.TukiCostBad = true;
        out.Unread = true;
        r = 0;
        break;
      }
      if (got && field::getI32(row, costrec::From) <= month) break;
    }
    const std::size_t at = static_cast<std::size_t>(i);
    if (r < 1) {
      SetMasterFormats(out, at, rec);
      out.TukiWeight[at] = 0;
      continue;
    }
    if (firstHit) {
      s.TukiCostRec = r;
      s.TukiCostAt = date;
      firstHit = false;
    }
    costRow = r;
    out.TukiInput[at] = TukiTemplate(row, costrec::Input);
    out.TukiDisplay[at] = TukiTemplate(row, costrec::Display);
    std::int64_t weight = field::getI16(row, costrec::Weight);
    const std::string unit = field::getText(row, costrec::WeightUnit, 2);
    if (unit == "kg") weight *= 1000;
    else if (unit == tonne) weight *= 1000000;
    // A damaged row must not wrap around into a wrong weight.
    weight = std::clamp<std::int64_t>(weight, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max());
    out.TukiWeight[at] = static_cast<std::int32_t>(weight);
  }
  return count;
}

}  // namespace

namespace {

// A day yyyymmdd of a calendar: month 01 .. 12, day 01 .. 31.
bool DayOfCalendar(std::int32_t d) {
  return d >= 19000101 && d <= 99991231 && d / 100 % 100 >= 1 && d / 100 % 100 <= 12 && d % 100 >= 1 && d % 100 <= 31;
}

RecordField I32Field(const char* name, std::size_t offset, double low, double high) {
  return {.name = name, .offset = offset, .width = 4, .type = FieldType::I32, .low = low, .high = high};
}
RecordField I16Field(const char* name, std::size_t offset, double low, double high) {
  return {.name = name, .offset = offset, .width = 2, .type = FieldType::I16, .low = low, .high = high};
}
// Thresholds and steps are prices typed into boxes of eight characters at most.
RecordField F32Field(const char* name, std::size_t offset) {
  return {.name = name, .offset = offset, .width = 4, .type = FieldType::F32, .low = -1e9, .high = 1e9};
}
RecordField TextField(const char* name, std::size_t offset, std::size_t width) {
  return {.name = name, .offset = offset, .width = width, .type = FieldType::Text};
}
RecordField FlagField(const char* name, std::size_t offset) {
  return {.name = name, .offset = offset, .width = 1, .type = FieldType::Chars, .allowed = "01"};
}

constexpr double kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr double kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kI16Max = std::numeric_limits<std::int16_t>::max();
constexpr double kI16Min = std::numeric_limits<std::int16_t>::min();

// A listed month has a month of the year and two real days; a free slot's days are the
// last month's copies or 0 and mean nothing.
bool DateRecRule(std::string_view rec) {
  const std::int32_t month = field::getI32(rec, daterec::Month);
  if (month >= daterec::FreeFrom) return true;
  return month % 100 == 0 && month / 100 % 100 >= 1 && month / 100 % 100 <= 12 &&
         DayOfCalendar(field::getI32(rec, daterec::Top)) && DayOfCalendar(field::getI32(rec, daterec::End));
}

const RecordKind kDateRec{
    .name = "contract month",
    .length = daterec::Length,
    .fields = {FlagField("TempFlag", daterec::TempFlag), FlagField("SchedFlag", daterec::SchedFlag),
               I32Field("Month", daterec::Month, 19000100, kI32Max), I32Field("Top", daterec::Top, 0, 99991231),
               I32Field("End", daterec::End, 0, 99991231)},
    .freeRecord = {},
    .rule = DateRecRule,
    .files = {"HOST/DATA/*DATE.DBF"},
};
const RecordKindRegistrar kDateRecRegistered(kDateRec);

std::vector<RecordField> CostFieldList() {
  using namespace costrec;
  std::vector<RecordField> f = {
      // 0 is the row the conversion stores from a page that marks no current month: in
      // force from the first month on.
      I32Field("From", From, 0, FreeSlot),
      I32Field("Stored", Stored, 0, 99991231),
      TextField("Input", Input, FormatLen),
      TextField("Display", Display, FormatLen),
      I16Field("Multiplier", Multiplier, kI16Min, kI16Max),
      F32Field("MarginLow", MarginLow),
      F32Field("MarginStep", MarginStep),
      I32Field("MarginBase", MarginBase, kI32Min, kI32Max),
      I32Field("MarginRise", MarginRise, kI32Min, kI32Max),
      I16Field("MarginCount", MarginCount, 0, 3),
  };
  static const char* const kTemp[TempMarginCount] = {"TempMargin1",  "TempMargin2",  "TempMargin3",  "TempMargin4",
                                                     "TempMargin5",  "TempMargin6",  "TempMargin7",  "TempMargin8",
                                                     "TempMargin9",  "TempMargin10", "TempMargin11", "TempMargin12",
                                                     "TempMargin13", "TempMargin14", "TempMargin15", "TempMargin16"};
  for (std::size_t i = 0; i < TempMarginCount; ++i) f.push_back(I32Field(kTemp[i], TempMargin + 4 * i, kI32Min, kI32Max));
  const std::vector<RecordField> rest = {
      I32Field("SchedMargin", SchedMargin, kI32Min, kI32Max),
      F32Field("CommLow", CommLow),
      F32Field("CommStep", CommStep),
      I16Field("CommBase", CommBase, kI16Min, kI16Max),
      I16Field("CommRise", CommRise, kI16Min, kI16Max),
      // Commission 1's thresholds 0 .. 3, or commission 2's months per period, one digit.
      I16Field("CommCount", CommCount, 0, 9),
      I16Field("CommOpen", CommOpen, kI16Min, kI16Max),
      I16Field("MarginBand", MarginBand, 0, 4),
      I16Field("CommBand", CommBand, 0, 4),
      I16Field("DayTrade", DayTrade, 0, 1),
      I16Field("Weight", Weight, kI16Min, kI16Max),
      TextField("WeightUnit", WeightUnit, WeightUnitLen),
      F32Field("StrikeStep", StrikeStep),
      TextField("Session1", Sessions + 0 * SessionLen, SessionLen),
      TextField("Session2", Sessions + 1 * SessionLen, SessionLen),
      TextField("Session3", Sessions + 2 * SessionLen, SessionLen),
      TextField("Session4", Sessions + 3 * SessionLen, SessionLen),
      TextField("Session5", Sessions + 4 * SessionLen, SessionLen),
      TextField("Session6", Sessions + 5 * SessionLen, SessionLen),
      I16Field("CommCap", CommCap, kI16Min, kI16Max),
  };
  f.insert(f.end(), rest.begin(), rest.end());
  return f;
}

const RecordKind kCostRec{
    .name = "cost",
    .length = costrec::Length,
    .fields = CostFieldList(),
    .freeRecord = {},
    .rule =
        [](std::string_view rec) {
          const std::int32_t from = field::getI32(rec, costrec::From);
          if (from != costrec::FreeSlot && from != 0 &&
              !(from >= 19000000 && from % 100 == 0 && from / 100 % 100 <= 12 && from <= 99991200))
            return false;
          // Commission 1 (no 新規 amount) has at most three thresholds.
          return field::getI16(rec, costrec::CommOpen) != 0 || field::getI16(rec, costrec::CommCount) <= 3;
        },
    .files = {"HOST/DATA/*COST.DBF"},
};
const RecordKindRegistrar kCostRecRegistered(kCostRec);

}  // namespace

const RecordKind& DateRecKind() { return kDateRec; }
const RecordKind& CostRecKind() { return kCostRec; }

// The month record's parse, field by field as kDateRec lays it out, without the general
// parse's walk over its field list: the month list judges every record it reads, for
// every day a chart or scan load walks. It takes exactly what RecordParses(kDateRec)
// takes (a test holds the two to each other).
bool DateRecParses(std::string_view rec) {
  if (RecordParseSkipped()) return true;
  if (rec.size() != static_cast<std::size_t>(daterec::Length)) return false;
  const auto flag = [](char c) { return c == '0' || c == '1'; };
  if (!flag(rec[daterec::TempFlag]) || !flag(rec[daterec::SchedFlag])) return false;
  const std::int32_t month = field::getI32(rec, daterec::Month);
  const std::int32_t top = field::getI32(rec, daterec::Top);
  const std::int32_t end = field::getI32(rec, daterec::End);
  constexpr std::int32_t kDayMost = 99991231;
  if (month < 19000100 || top < 0 || top > kDayMost || end < 0 || end > kDayMost) return false;
  return DateRecRule(rec);
}
bool CostRecParses(std::string_view rec) { return RecordParses(kCostRec, rec); }

TukiRunHold::TukiRunHold() { ++Missing().holds; }

TukiRunHold::~TukiRunHold() {
  MissingCosts& m = Missing();
  if (--m.holds == 0) m.files.clear();
}

TukiState& Tuki() {
  static thread_local TukiState state;
  return state;
}

void ResetTuki() {
  TukiCacheInvalidate();
  Tuki().shared = TukiArrays();
}

void TukiCacheInvalidate() {
  g_generation.fetch_add(1, std::memory_order_acq_rel);
  TukiState& s = Tuki();
  s.TukiDateFile.close();
  s.TukiCostFile.close();
  s.TukiDateBad = s.TukiCostBad = false;
  s.TukiCostSound.clear();
  s.TukiCode.clear();
  s.TukiHost.clear();
  s.TukiDateAt = 0;
  s.TukiDateRec = 0;
  s.TukiCostAt = 0;
  s.TukiCostRec = 0;
}

int TukiList(std::string& rec, int record, int date, TukiArrays& out) {
  const CodeTable& t = Codes();
  const std::size_t index = record >= 1 ? static_cast<std::size_t>(record) : 0;
  const std::string code = index < t.CodeKeys.size() ? t.CodeKeys[index].substr(4, 4) : "    ";

  out.Unread = false;
  if (rec.size() < static_cast<std::size_t>(kCodeRecLen)) rec.resize(kCodeRecLen, ' ');
  if (record >= 1) {
    rec.replace(coderec::Name, coderec::NameLen, coderec::NameLen, ' ');
    rec.replace(coderec::Unit, 2, 2, ' ');
    rec.replace(coderec::Sessions, coderec::SessionsLen, coderec::SessionsLen, ' ');
    std::string read;
    IoStatus status = t.CodeFile.read(record, read);
    // A record no writer made lists no months from its kind, code or templates.
    if (status == IoStatus::Ok && !CodeRecParses(read)) status = IoStatus::Failed;
    if (status == IoStatus::Ok) rec = std::move(read);
    if (status == IoStatus::Failed) out.Unread = true;
  } else if (IsStockCode(code)) {
    rec[coderec::Kind] = '4';
  }

  EnsureSize(out, 2);
  for (std::size_t i = 0; i <= 1; ++i) out.TukiMonth[i] = out.TukiTop[i] = out.TukiEnd[i] = 0;

  int count = 0;
  if (code != "    " && DateInReach(date)) {
    switch (rec[coderec::Kind]) {
      case '1':
      case '2':
      case 'A':
        count = ScanFutures(code, true, rec, date, out);
        break;
      case '3':
        count = ScanFutures(code, false, rec, date, out);
        break;
      case '4':
      case '5':
      case '6':
      case '7':
        if (IsCorpGroup(code) == "1") break;
        count = 1;
        EnsureSize(out, 3);
        out.TukiMonth[1] = DateYear(date) * 10000 + 1200;
        out.TukiTop[1] = DateYear(date) * 10000 + 101;
        out.TukiEnd[1] = Zano().TradeDate;
        out.TukiWeight[1] = 0;
        out.TukiMonth[2] = 0;
        SetMasterFormats(out, 1, rec);
        break;
      default:
        break;
    }
  }

  // Without months the templates come from the master, not from whatever an earlier
  // call for another product left behind.
  if (count == 0) {
    SetMasterFormats(out, 1, rec);
    out.TukiWeight[1] = 0;
  }
  const std::size_t n = static_cast<std::size_t>(count);
  EnsureSize(out, n + 2);
  out.TukiInput[0] = out.TukiInput[1];
  out.TukiDisplay[0] = out.TukiDisplay[1];
  out.TukiInput[n + 1] = out.TukiInput[std::max<std::size_t>(n, 1)];
  out.TukiDisplay[n + 1] = out.TukiDisplay[std::max<std::size_t>(n, 1)];
  return count;
}

}  // namespace zano
