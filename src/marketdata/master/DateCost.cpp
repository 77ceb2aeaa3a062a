#include "master/DateCost.h"

#include "AtomicFile.h"
#include "NativePath.h"
#include "ReadFile.h"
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

template <typename Rec, typename From>
StoreStatus LoadAll(const std::string& name, int length, std::int64_t most, std::vector<Rec>& out, From from) {
  out.clear();
  if (name.empty()) return StoreStatus::BadCode;
  const std::filesystem::path path = nativePath(name);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return StoreStatus::Missing;
  // More records than the file can really hold is a damaged file, never read into memory.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return StoreStatus::Failed;
  if (static_cast<std::int64_t>(size / static_cast<std::uintmax_t>(length)) > most) {
    ReportDamagedFile(name);
    return StoreStatus::Failed;
  }
  std::string bytes;
  if (ReadFileWhole(path, bytes) != ReadStatus::Ok) return StoreStatus::Failed;
  // Whole records only, and never more than the check above let through.
  const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()) / length, most);
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i)
    out.push_back(from(std::string_view(bytes).substr(static_cast<std::size_t>(i * length),
                                                      static_cast<std::size_t>(length))));
  return StoreStatus::Ok;
}

template <typename Rec, typename Bytes>
StoreStatus SaveAll(const std::string& name, const std::vector<Rec>& records, Bytes bytesOf) {
  if (name.empty()) return StoreStatus::BadCode;
  std::string bytes;
  for (const Rec& r : records) bytes += bytesOf(r);
  const bool ok = replaceFile(nativePath(name), bytes);
  TukiCacheInvalidate();
  return ok ? StoreStatus::Ok : StoreStatus::Failed;
}

// Writes record `number`; the records a write past the end skips become free slots
// (`gap`), never zero records, which readers would take for a month or row in force.
StoreStatus WriteOne(const std::string& name, int length, int number, const std::string& bytes,
                     const std::string& gap) {
  if (name.empty()) return StoreStatus::BadCode;
  if (number < 1) return StoreStatus::Failed;
  RecordFile f;
  bool ok = f.open(nativePath(name), RecordFile::Mode::Create, length);
  for (std::int64_t k = ok ? f.count() + 1 : number; ok && k < number; ++k) ok = f.write(k, gap) == IoStatus::Ok;
  const StoreStatus status = ok && f.write(number, bytes) == IoStatus::Ok ? StoreStatus::Ok : StoreStatus::Failed;
  f.close();
  TukiCacheInvalidate();
  return status;
}

}  // namespace

DateRec DateRecFrom(std::string_view bytes) {
  const std::string raw = Padded(bytes, daterec::Length);
  DateRec r;
  r.spare = raw.substr(daterec::Spare, daterec::SpareLen);
  r.tempFlag = raw[daterec::TempFlag];
  r.schedFlag = raw[daterec::SchedFlag];
  r.month = field::getI32(raw, daterec::Month);
  r.top = field::getI32(raw, daterec::Top);
  r.end = field::getI32(raw, daterec::End);
  return r;
}

std::string DateRecBytes(const DateRec& r) {
  std::string raw(daterec::Length, '\0');
  // The two spare bytes are not text: they go back as they came, short or not.
  raw.replace(daterec::Spare, std::min(r.spare.size(), daterec::SpareLen), r.spare, 0, daterec::SpareLen);
  raw[daterec::TempFlag] = r.tempFlag;
  raw[daterec::SchedFlag] = r.schedFlag;
  field::putI32(raw, daterec::Month, r.month);
  field::putI32(raw, daterec::Top, r.top);
  field::putI32(raw, daterec::End, r.end);
  return raw;
}

CostRec CostRecFrom(std::string_view bytes) {
  using namespace costrec;
  const std::string raw = Padded(bytes, Length);
  CostRec r;
  r.from = field::getI32(raw, From);
  r.stored = field::getI32(raw, Stored);
  r.input = raw.substr(Input, FormatLen);
  r.display = raw.substr(Display, FormatLen);
  r.multiplier = field::getI16(raw, Multiplier);
  r.marginLow = field::getF32(raw, MarginLow);
  r.marginStep = field::getF32(raw, MarginStep);
  r.marginBase = field::getI32(raw, MarginBase);
  r.marginRise = field::getI32(raw, MarginRise);
  r.marginCount = field::getI16(raw, MarginCount);
  for (std::size_t i = 0; i < TempMarginCount; ++i) r.tempMargin[i] = field::getI32(raw, TempMargin + 4 * i);
  r.schedMargin = field::getI32(raw, SchedMargin);
  r.commLow = field::getF32(raw, CommLow);
  r.commStep = field::getF32(raw, CommStep);
  r.commBase = field::getI16(raw, CommBase);
  r.commRise = field::getI16(raw, CommRise);
  r.commCount = field::getI16(raw, CommCount);
  r.commOpen = field::getI16(raw, CommOpen);
  r.marginBand = field::getI16(raw, MarginBand);
  r.commBand = field::getI16(raw, CommBand);
  r.dayTrade = field::getI16(raw, DayTrade);
  r.weight = field::getI16(raw, Weight);
  r.weightUnit = raw.substr(WeightUnit, WeightUnitLen);
  r.strikeStep = field::getF32(raw, StrikeStep);
  for (std::size_t i = 0; i < r.sessions.size(); ++i) r.sessions[i] = raw.substr(Sessions + SessionLen * i, SessionLen);
  r.commCap = field::getI16(raw, CommCap);
  r.spare = raw.substr(Spare, SpareLen);
  return r;
}

std::string CostRecBytes(const CostRec& r) {
  using namespace costrec;
  std::string raw(Length, '\0');
  field::putI32(raw, From, r.from);
  field::putI32(raw, Stored, r.stored);
  field::putField(raw, Input, FormatLen, r.input);
  field::putField(raw, Display, FormatLen, r.display);
  field::putI16(raw, Multiplier, r.multiplier);
  field::putF32(raw, MarginLow, r.marginLow);
  field::putF32(raw, MarginStep, r.marginStep);
  field::putI32(raw, MarginBase, r.marginBase);
  field::putI32(raw, MarginRise, r.marginRise);
  field::putI16(raw, MarginCount, r.marginCount);
  for (std::size_t i = 0; i < TempMarginCount; ++i) field::putI32(raw, TempMargin + 4 * i, r.tempMargin[i]);
  field::putI32(raw, SchedMargin, r.schedMargin);
  field::putF32(raw, CommLow, r.commLow);
  field::putF32(raw, CommStep, r.commStep);
  field::putI16(raw, CommBase, r.commBase);
  field::putI16(raw, CommRise, r.commRise);
  field::putI16(raw, CommCount, r.commCount);
  field::putI16(raw, CommOpen, r.commOpen);
  field::putI16(raw, MarginBand, r.marginBand);
  field::putI16(raw, CommBand, r.commBand);
  field::putI16(raw, DayTrade, r.dayTrade);
  field::putI16(raw, Weight, r.weight);
  field::putField(raw, WeightUnit, WeightUnitLen, r.weightUnit);
  field::putF32(raw, StrikeStep, r.strikeStep);
  for (std::size_t i = 0; i < r.sessions.size(); ++i)
    field::putField(raw, Sessions + SessionLen * i, SessionLen, r.sessions[i]);
  field::putI16(raw, CommCap, r.commCap);
  raw.replace(Spare, std::min(r.spare.size(), SpareLen), r.spare, 0, SpareLen);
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
  return LoadAll(DateFileName(code, editCopy), daterec::Length, daterec::MaxRecords, records, DateRecFrom);
}

StoreStatus CostLoad(const std::string& code, std::vector<CostRec>& rows, bool editCopy) {
  return LoadAll(CostFileName(code, editCopy), costrec::Length, costrec::MaxRecords, rows, CostRecFrom);
}

StoreStatus DateSave(const std::string& code, const std::vector<DateRec>& records, bool editCopy) {
  return SaveAll(DateFileName(code, editCopy), records, DateRecBytes);
}

StoreStatus CostSave(const std::string& code, const std::vector<CostRec>& rows, bool editCopy) {
  return SaveAll(CostFileName(code, editCopy), rows, CostRecBytes);
}

StoreStatus DateWrite(const std::string& code, int number, const DateRec& rec, bool editCopy) {
  DateRec free;
  free.month = daterec::FreeSlot;
  return WriteOne(DateFileName(code, editCopy), daterec::Length, number, DateRecBytes(rec), DateRecBytes(free));
}

StoreStatus CostWrite(const std::string& code, int number, const CostRec& row, bool editCopy) {
  CostRec free;
  free.from = costrec::FreeSlot;
  return WriteOne(CostFileName(code, editCopy), costrec::Length, number, CostRecBytes(row), CostRecBytes(free));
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
