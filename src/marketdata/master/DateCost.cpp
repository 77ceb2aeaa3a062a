// The contract-month and cost-history files: their record codecs, whole-file loads and
// saves, single-record writes, and the look-ups over their records.
#include "master/DateCost.h"

#include "AtomicFile.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zano {

namespace {

std::string Padded(std::string_view bytes, int length) {
  std::string raw(bytes.substr(0, std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(length))));
  raw.resize(static_cast<std::size_t>(length), '\0');
  return raw;
}

// Texts compare as the readers see them: without the blanks that pad them.
std::string Trimmed(const std::string& s) { return field::getTrimmed(s, 0, s.size()); }

std::string FileName(const std::string& code, const char* kind, bool editCopy) {
  if (!IsPlainCode(code)) return {};
  return Env().HostDir + code + kind + (editCopy ? ".$$$" : ".DBF");
}

// The file as it stands: Missing, Whole, or (Damaged, Unreadable) a file no routine may
// take as it reads nor write over. A file with more records than it can really hold is
// damaged and never read into memory.
Records Judged(const std::string& name, int length, std::int64_t most, bool (*parses)(std::string_view)) {
  const std::filesystem::path path = nativePath(name);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && RecordSpanOf(static_cast<std::int64_t>(size), length).count > most) {
    ReportDamagedFile(name);
    Records r;
    r.length = length;
    r.state = RecordsState::Damaged;
    return r;
  }
  return ReadRecords(path, length, parses);
}

template <typename Rec, typename From>
StoreStatus LoadAll(const std::string& name, int length, std::int64_t most, bool (*parses)(std::string_view),
                    std::vector<Rec>& out, From from) {
  out.clear();
  if (name.empty()) return StoreStatus::BadCode;
  const Records file = Judged(name, length, most, parses);
  if (!file.usable()) return StoreStatus::Failed;
  if (file.state == RecordsState::Missing) return StoreStatus::Missing;
  out.reserve(static_cast<std::size_t>(file.count));
  for (std::int64_t n = 1; n <= file.count; ++n) out.push_back(from(file.record(n)));
  return StoreStatus::Ok;
}

// A file that is there and damaged (or cannot be read) keeps its bytes: no save replaces
// it and no record is written into it.
template <typename Rec, typename Bytes>
StoreStatus SaveAll(const std::string& name, int length, std::int64_t most, bool (*parses)(std::string_view),
                    const std::vector<Rec>& records, Bytes bytesOf) {
  if (name.empty()) return StoreStatus::BadCode;
  if (!Judged(name, length, most, parses).usable()) return StoreStatus::Failed;
  std::string bytes;
  for (const Rec& r : records) {
    const std::string rec = bytesOf(r);
    // A record its readers would take for damage is never written.
    if (!parses(rec)) return StoreStatus::Failed;
    bytes += rec;
  }
  const bool ok = replaceFile(nativePath(name), bytes);
  TukiCacheInvalidate();
  return ok ? StoreStatus::Ok : StoreStatus::Failed;
}

// Writes record `number`; the records a write past the end skips become free slots
// (`gap`), never zero records, which readers would take for a month or row in force.
StoreStatus WriteOne(const std::string& name, int length, std::int64_t most, bool (*parses)(std::string_view),
                     int number, const std::string& bytes, const std::string& gap) {
  if (name.empty()) return StoreStatus::BadCode;
  if (number < 1 || !parses(bytes)) return StoreStatus::Failed;
  if (!Judged(name, length, most, parses).usable()) return StoreStatus::Failed;
  RecordFile f;
  // Judged whole above; the open handle checks again, so a tail added since is not
  // written over either.
  bool ok = f.open(nativePath(name), RecordFile::Mode::Create, length) && f.whole();
  for (std::int64_t k = ok ? f.count() + 1 : number; ok && k < number; ++k) ok = f.write(k, gap) == IoStatus::Ok;
  const StoreStatus status = ok && f.write(number, bytes) == IoStatus::Ok ? StoreStatus::Ok : StoreStatus::Failed;
  f.close();
  TukiCacheInvalidate();
  return status;
}

// Reading and writing walk one list of a record's fields, so the two cannot disagree on
// a field's place or width.
struct FieldReader {
  const std::string& raw;
  void operator()(std::size_t at, char& v) const { v = raw[at]; }
  void operator()(std::size_t at, std::int16_t& v) const { v = field::getI16(raw, at); }
  void operator()(std::size_t at, std::int32_t& v) const { v = field::getI32(raw, at); }
  void operator()(std::size_t at, float& v) const { v = field::getF32(raw, at); }
  void operator()(std::size_t at, std::size_t width, std::string& v) const { v = raw.substr(at, width); }
};

struct FieldWriter {
  std::string& raw;
  void operator()(std::size_t at, char v) const { raw[at] = v; }
  void operator()(std::size_t at, std::int16_t v) const { field::putI16(raw, at, v); }
  void operator()(std::size_t at, std::int32_t v) const { field::putI32(raw, at, v); }
  void operator()(std::size_t at, float v) const { field::putF32(raw, at, v); }
  void operator()(std::size_t at, std::size_t width, const std::string& v) const {
    field::putField(raw, at, width, v);
  }
};

// The spare bytes are not text: they go back as they came, short or not.
void PutSpare(std::string& raw, std::size_t at, std::size_t width, const std::string& spare) {
  raw.replace(at, std::min(spare.size(), width), spare, 0, width);
}

// The fields of a contract month but its spare bytes; `Rec` is DateRec, const or not.
template <typename Rec, typename Field>
void DateFields(Rec& r, const Field& f) {
  using namespace daterec;
  f(TempFlag, r.tempFlag);
  f(SchedFlag, r.schedFlag);
  f(Month, r.month);
  f(Top, r.top);
  f(End, r.end);
}

// The fields of a cost row but its spare bytes; `Rec` is CostRec, const or not.
template <typename Rec, typename Field>
void CostFields(Rec& r, const Field& f) {
  using namespace costrec;
  f(From, r.from);
  f(Stored, r.stored);
  f(Input, FormatLen, r.input);
  f(Display, FormatLen, r.display);
  f(Multiplier, r.multiplier);
  f(MarginLow, r.marginLow);
  f(MarginStep, r.marginStep);
  f(MarginBase, r.marginBase);
  f(MarginRise, r.marginRise);
  f(MarginCount, r.marginCount);
  for (std::size_t i = 0; i < TempMarginCount; ++i) f(TempMargin + 4 * i, r.tempMargin[i]);
  f(SchedMargin, r.schedMargin);
  f(CommLow, r.commLow);
  f(CommStep, r.commStep);
  f(CommBase, r.commBase);
  f(CommRise, r.commRise);
  f(CommCount, r.commCount);
  f(CommOpen, r.commOpen);
  f(MarginBand, r.marginBand);
  f(CommBand, r.commBand);
  f(DayTrade, r.dayTrade);
  f(Weight, r.weight);
  f(WeightUnit, WeightUnitLen, r.weightUnit);
  f(StrikeStep, r.strikeStep);
  for (std::size_t i = 0; i < r.sessions.size(); ++i) f(Sessions + SessionLen * i, SessionLen, r.sessions[i]);
  f(CommCap, r.commCap);
}

}  // namespace

DateRec DateRecFrom(std::string_view bytes) {
  const std::string raw = Padded(bytes, daterec::Length);
  DateRec r;
  r.spare = raw.substr(daterec::Spare, daterec::SpareLen);
  DateFields(r, FieldReader{raw});
  return r;
}

std::string DateRecBytes(const DateRec& r) {
  std::string raw(daterec::Length, '\0');
  PutSpare(raw, daterec::Spare, daterec::SpareLen, r.spare);
  DateFields(r, FieldWriter{raw});
  return raw;
}

CostRec CostRecFrom(std::string_view bytes) {
  const std::string raw = Padded(bytes, costrec::Length);
  CostRec r;
  CostFields(r, FieldReader{raw});
  r.spare = raw.substr(costrec::Spare, costrec::SpareLen);
  return r;
}

std::string CostRecBytes(const CostRec& r) {
  std::string raw(costrec::Length, '\0');
  CostFields(r, FieldWriter{raw});
  PutSpare(raw, costrec::Spare, costrec::SpareLen, r.spare);
  return raw;
}

bool CostSameValues(const CostRec& a, const CostRec& b) {
  for (std::size_t i = 0; i < a.sessions.size(); ++i)
    if (Trimmed(a.sessions[i]) != Trimmed(b.sessions[i])) return false;
  return Trimmed(a.input) == Trimmed(b.input) && Trimmed(a.display) == Trimmed(b.display) &&
         a.multiplier == b.multiplier && a.marginLow == b.marginLow && a.marginStep == b.marginStep &&
         a.marginBase == b.marginBase && a.marginRise == b.marginRise && a.marginCount == b.marginCount &&
         a.tempMargin == b.tempMargin && a.schedMargin == b.schedMargin && a.commLow == b.commLow &&
         a.commStep == b.commStep && a.commBase == b.commBase && a.commRise == b.commRise &&
         a.commCount == b.commCount && a.commOpen == b.commOpen && a.marginBand == b.marginBand &&
         a.commBand == b.commBand && a.dayTrade == b.dayTrade && a.weight == b.weight &&
         Trimmed(a.weightUnit) == Trimmed(b.weightUnit) && a.strikeStep == b.strikeStep && a.commCap == b.commCap;
}

std::string DateFileName(const std::string& code, bool editCopy) { return FileName(code, "DATE", editCopy); }
std::string CostFileName(const std::string& code, bool editCopy) { return FileName(code, "COST", editCopy); }

StoreStatus DateLoad(const std::string& code, std::vector<DateRec>& records, bool editCopy) {
  return LoadAll(DateFileName(code, editCopy), daterec::Length, daterec::MaxRecords, DateRecParses, records, DateRecFrom);
}

StoreStatus CostLoad(const std::string& code, std::vector<CostRec>& rows, bool editCopy) {
  return LoadAll(CostFileName(code, editCopy), costrec::Length, costrec::MaxRecords, CostRecParses, rows, CostRecFrom);
}

StoreStatus DateSave(const std::string& code, const std::vector<DateRec>& records, bool editCopy) {
  return SaveAll(DateFileName(code, editCopy), daterec::Length, daterec::MaxRecords, DateRecParses, records, DateRecBytes);
}

StoreStatus CostSave(const std::string& code, const std::vector<CostRec>& rows, bool editCopy) {
  return SaveAll(CostFileName(code, editCopy), costrec::Length, costrec::MaxRecords, CostRecParses, rows, CostRecBytes);
}

StoreStatus DateWrite(const std::string& code, int number, const DateRec& rec, bool editCopy) {
  DateRec free;
  free.month = daterec::FreeSlot;
  return WriteOne(DateFileName(code, editCopy), daterec::Length, daterec::MaxRecords, DateRecParses, number, DateRecBytes(rec),
                  DateRecBytes(free));
}

StoreStatus CostWrite(const std::string& code, int number, const CostRec& row, bool editCopy) {
  CostRec free;
  free.from = costrec::FreeSlot;
  return WriteOne(CostFileName(code, editCopy), costrec::Length, costrec::MaxRecords, CostRecParses, number, CostRecBytes(row),
                  CostRecBytes(free));
}

int DateFind(const std::vector<DateRec>& records, std::int32_t month) {
  for (std::size_t i = records.size(); i-- > 0;)
    if (!records[i].free() && records[i].month == month) return static_cast<int>(i) + 1;
  return 0;
}

std::vector<DateRec> DateMonthsAt(const std::vector<DateRec>& records, std::int32_t date) {
  std::vector<DateRec> on;
  for (const DateRec& r : records)
    if (r.tradingAt(date)) on.push_back(r);
  std::stable_sort(on.begin(), on.end(), [](const DateRec& a, const DateRec& b) { return a.month < b.month; });
  return on;
}

int DateFreeSlot(const std::vector<DateRec>& records) {
  std::size_t n = records.size();
  while (n > 0 && records[n - 1].free()) --n;
  return static_cast<int>(n) + 1;
}

int CostInForce(const std::vector<CostRec>& rows, std::int32_t month) {
  for (std::size_t i = rows.size(); i-- > 0;)
    if (!rows[i].free() && rows[i].from <= month) return static_cast<int>(i) + 1;
  return 0;
}

void StrikeRound(float step, float& price) {
  if (!(price > 0) || !std::isfinite(price)) return;
  // The grid steps that go up work on whole units of the step's resolution (thousandths
  // for 0.25, hundredths for 5, whole numbers for 50 and 500). The fraction below that
  // unit is dropped first: taken along, a fraction of one half or more would end the
  // result just below a strike (123.4567 would give 123.499 for step 0.25, 123.7 would
  // give 149.7 for step 50). In double precision a float price times 1000 is exact,
  // and nothing can overflow an integer.
  const auto nextAbove = [price](double unitsPerPrice, double grid) {
    const double x = std::floor(static_cast<double>(price) * unitsPerPrice) + grid;
    return static_cast<float>((x - std::fmod(x, grid)) / unitsPerPrice);
  };
  if (step == 0.25f)
    price = nextAbove(1000, 250);
  else if (step == 1.0f)
    price = static_cast<float>(std::floor(static_cast<double>(price) + 0.5));
  else if (step == 5.0f)
    price = nextAbove(100, 500);
  else if (step == 50.0f)
    price = nextAbove(1, 50);
  else if (step == 500.0f)
    price = nextAbove(1, 500);
  else if (step == 1000.0f)
    price = static_cast<float>(std::floor((static_cast<double>(price) + 500.0) / 1000.0) * 1000.0);
}

}  // namespace zano
