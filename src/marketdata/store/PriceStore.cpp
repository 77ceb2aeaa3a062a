#include "store/PriceStore.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "SysFile.h"
#include "ReadFile.h"
#include "calendar/Calendar.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace zano {

namespace {

RecordField PriceField(const char* name, int slot) {
  return {.name = name, .offset = pricerec::Price(slot), .width = 4, .type = FieldType::F32, .low = 0,
          .high = std::nextafter(pricerec::PriceCeiling, 0.0)};
}
RecordField CountField(const char* name, std::size_t offset) {
  return {.name = name, .offset = offset, .width = 4, .type = FieldType::I32, .low = 0,
          .high = std::numeric_limits<std::int32_t>::max()};
}

const RecordKind kPriceRec{
    .name = "price",
    .length = pricerec::Length,
    .fields = {PriceField("Price1", 1), PriceField("Price2", 2), PriceField("Price3", 3), PriceField("Price4", 4),
               PriceField("Price5", 5), PriceField("Price6", 6), CountField("Tenbai", pricerec::Tenbai),
               CountField("JikoUri", pricerec::JikoUri), CountField("Kaimodoshi", pricerec::Kaimodoshi),
               CountField("JikoKai", pricerec::JikoKai), CountField("Katadate", pricerec::Katadate),
               CountField("Torikumi", pricerec::Torikumi), CountField("Dekidaka", pricerec::Dekidaka)},
    .freeRecord = {},
    .rule = {},
    .files = {"HOST/DATA/*/######.DBF", "HOST/DATA/*/*/######.DBF", "HOST/DATA/*/####_#.DBF",
              "HOST/CORP/####/########.DBF"},
};
const RecordKindRegistrar kPriceRecRegistered(kPriceRec);

}  // namespace

const RecordKind& PriceRecKind() { return kPriceRec; }

void PriceRecClear(PriceRec& rec) { rec = PriceRec{}; }

namespace {
// Field by field at its offset, as field::getF32 and getI32 take them, but inline: every
// read of the store comes through here, the size checked once for the whole record.
template <typename T>
T At(const char* record, std::size_t offset) {
  T v;
  std::memcpy(&v, record + offset, sizeof v);
  return v;
}
void Decode(const char* b, PriceRec& rec) {
  rec.Price[0] = 0;
  for (int i = 1; i <= 6; ++i) rec.Price[static_cast<std::size_t>(i)] = At<float>(b, pricerec::Price(i));
  rec.Tenbai = At<std::int32_t>(b, pricerec::Tenbai);
  rec.JikoUri = At<std::int32_t>(b, pricerec::JikoUri);
  rec.Kaimodoshi = At<std::int32_t>(b, pricerec::Kaimodoshi);
  rec.JikoKai = At<std::int32_t>(b, pricerec::JikoKai);
  rec.Katadate = At<std::int32_t>(b, pricerec::Katadate);
  rec.Torikumi = At<std::int32_t>(b, pricerec::Torikumi);
  rec.Dekidaka = At<std::int32_t>(b, pricerec::Dekidaka);
}
}  // namespace

PriceRec PriceRecRead(std::string_view bytes) {
  PriceRec rec;
  if (bytes.size() < static_cast<std::size_t>(pricerec::Length)) return rec;
  Decode(bytes.data(), rec);
  return rec;
}

namespace {
// The ceiling as the single the record holds: a price is below it as a single exactly
// when it is below it as stored.
constexpr float kPriceCeilingF = static_cast<float>(pricerec::PriceCeiling);
static_assert(static_cast<double>(kPriceCeilingF) == pricerec::PriceCeiling);
}  // namespace

bool PriceRecStorable(const PriceRec& rec) {
  // Every read of the store goes through here: no branch per field. NaN fails both
  // comparisons, an infinity the second; a negative count sets the sign bit of the OR.
  bool prices = true;
  for (int i = 1; i <= 6; ++i) {
    const float p = rec.Price[static_cast<std::size_t>(i)];
    prices &= (p >= 0.0f) & (p < kPriceCeilingF);
  }
  const std::int32_t counts =
      rec.Tenbai | rec.JikoUri | rec.Kaimodoshi | rec.JikoKai | rec.Katadate | rec.Torikumi | rec.Dekidaka;
  return prices & (counts >= 0);
}

bool PriceRecParse(std::string_view bytes, PriceRec& rec) {
  if (bytes.size() == static_cast<std::size_t>(pricerec::Length)) {
    Decode(bytes.data(), rec);
    if (PriceRecStorable(rec)) return true;
  }
  // The test switch: a reader without the parse takes the bytes as they stand.
  if (RecordParseSkipped()) {
    rec = PriceRecRead(bytes);
    return true;
  }
  rec = PriceRec{};
  return false;
}

std::int64_t PriceRecsDamaged(std::string_view bytes) {
  const auto length = static_cast<std::size_t>(pricerec::Length);
  PriceRec rec;
  for (std::size_t at = 0, n = 1; at + length <= bytes.size(); at += length, ++n)
    if (!PriceRecParse(bytes.substr(at, length), rec)) return static_cast<std::int64_t>(n);
  return 0;
}

std::string PriceRecBytes(const PriceRec& rec) {
  std::string bytes(pricerec::Length, '\0');
  for (int i = 1; i <= 6; ++i) field::putF32(bytes, pricerec::Price(i), rec.Price[static_cast<std::size_t>(i)]);
  field::putI32(bytes, pricerec::Tenbai, rec.Tenbai);
  field::putI32(bytes, pricerec::JikoUri, rec.JikoUri);
  field::putI32(bytes, pricerec::Kaimodoshi, rec.Kaimodoshi);
  field::putI32(bytes, pricerec::JikoKai, rec.JikoKai);
  field::putI32(bytes, pricerec::Katadate, rec.Katadate);
  field::putI32(bytes, pricerec::Torikumi, rec.Torikumi);
  field::putI32(bytes, pricerec::Dekidaka, rec.Dekidaka);
  return bytes;
}

bool PriceRecHasPrice(const PriceRec& rec) {
  for (int i = 1; i <= 6; ++i)
    if (rec.Price[static_cast<std::size_t>(i)] > 0) return true;
  return false;
}

std::int64_t PriceRecordNumber(int date, int firstDay) {
  const std::int64_t years = std::int64_t{DateYear(date)} - DateYear(firstDay);
  return DateDay(date) + (years * 12 + DateMonth(date) - DateMonth(firstDay)) * 31;
}

std::string PriceFileName(std::int32_t monthKey, int digits) {
  if (monthKey < 10000000 || monthKey > 99999999 || digits < 1 || digits > 8) return {};
  return std::to_string(monthKey).substr(0, static_cast<std::size_t>(digits)) + ".DBF";
}

std::string YearTotalsName(int year) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d_0.DBF", year);
  return buf;
}

bool PriceFileCount(const RecordFile& file, std::int64_t& count) {
  const RecordSpan span = RecordSpanOf(file.size(), pricerec::Length);
  count = span.count;
  return span.whole;
}

bool PriceFileFromCd(const std::string& cd, const std::string& local) {
  const fs::path from = nativePath(cd);
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) return false;
  // A disc that stops reading halfway gives no file rather than a shorter one.
  std::string bytes;
  if (ReadFileWhole(from, bytes) != ReadStatus::Ok) return false;
  return replaceFile(nativePath(local), bytes);
}

std::string StrikeFolderName(std::string_view inputFormat, float strike) {
  // No strike is nil or below: such a name ("-100") would hold no strike's days.
  if (!(strike > 0) || !std::isfinite(strike)) return {};
  std::string name = FormatSingle(inputFormat, strike);
  name.erase(0, name.find_first_not_of(' '));
  // A template too narrow for the strike keeps only its last digits, and one with
  // fewer decimals rounds it: either would put the strike into another strike's folder
  // (10,050 into "0050" with "###0", 1,250.5 into "1251" with "####0"). The name must
  // read back as the strike itself.
  if (!FormatFitsSingle(inputFormat, strike) || ValSingle(name) != strike || !IsPlainFileName(name)) return {};
  return name;
}

PriceRec YearTotalsRec(const PriceRec& held, const std::vector<PriceRec>& months, bool farthest) {
  if (months.empty()) return held;
  const auto below = [](std::int32_t v) -> std::int64_t { return v % pricerec::ShopUnit; };
  std::int64_t tenbai = 0, kaimodoshi = 0, katadate = 0, torikumi = 0, dekidaka = 0;
  std::int64_t jikoUri = held.JikoUri - below(held.JikoUri), jikoKai = held.JikoKai - below(held.JikoKai);
  for (const PriceRec& m : months) {
    tenbai += m.Tenbai;
    kaimodoshi += m.Kaimodoshi;
    katadate += m.Katadate;
    torikumi += m.Torikumi;
    dekidaka += m.Dekidaka;
    jikoUri += below(m.JikoUri);
    jikoKai += below(m.JikoKai);
  }
  const auto field = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
  };
  PriceRec y;
  y.Price = (farthest ? months.back() : months.front()).Price;
  y.Tenbai = field(tenbai);
  y.JikoUri = field(jikoUri);
  y.Kaimodoshi = field(kaimodoshi);
  y.JikoKai = field(jikoKai);
  y.Katadate = field(katadate);
  y.Torikumi = field(torikumi);
  y.Dekidaka = field(dekidaka);
  return y;
}

bool PriceWriter::close() {
  openPath.clear();
  madeEmpty = false;
  sizeSeen = 0;
  lastNumber = 0;
  lastBytes.clear();
  lastKnown = false;
  emptyFrom = 0;
  emptyTo = -1;
  return file.close();
}

namespace {

constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();

bool Present(const PriceFlags& flags, int i) { return flags[static_cast<std::size_t>(i)] >= (i >= 17 ? 6 : 8); }

// A count as the whole number it is stored as; halves go to the even neighbour (the
// default rounding mode), as the system always rounded.
std::int64_t Whole(const PriceValues& values, int i) {
  return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(values[static_cast<std::size_t>(i)])));
}

// Every count that is present must be a number that fits its field once rounded, and
// 自己売/自己買 must stay below the shop unit, or they would change the shop counts
// stored above it.
bool CountsUsable(const PriceValues& values, const PriceFlags& flags) {
  for (int i = 7; i <= 18; ++i) {
    if (i == 15 || !Present(flags, i)) continue;
    const double v = std::nearbyint(static_cast<double>(values[static_cast<std::size_t>(i)]));
    if (!std::isfinite(v) || v < static_cast<double>(kI32Min) || v > static_cast<double>(kI32Max)) return false;
    if ((i == 13 || i == 14) && (v < 0 || v >= pricerec::ShopUnit)) return false;
  }
  return true;
}

// Every price stored (flag 1) is a finite number from 0 below the ceiling, as a double
// and as the single it is stored as (a double just below the ceiling rounds up to it).
bool PricesUsable(const PriceValues& values, const PriceFlags& flags) {
  for (int i = 1; i <= 6; ++i) {
    if (flags[static_cast<std::size_t>(i)] != 1) continue;
    const double v = values[static_cast<std::size_t>(i)];
    if (!(v >= 0 && v < pricerec::PriceCeiling) || !(static_cast<float>(v) < kPriceCeilingF)) return false;
  }
  return true;
}

// Merges the present values into `rec` in the fixed order. False, with `rec` unchanged,
// when a field would not fit 32 bits: such a day is refused rather than wrapped.
bool Merge(PriceRec& rec, const PriceValues& values, const PriceFlags& flags) {
  PriceRec out = rec;
  for (int i = 1; i <= 6; ++i)
    if (flags[static_cast<std::size_t>(i)] == 1) out.Price[static_cast<std::size_t>(i)] = static_cast<float>(values[static_cast<std::size_t>(i)]);

  std::int64_t dekidaka = rec.Dekidaka, torikumi = rec.Torikumi, tenbai = rec.Tenbai,
               kaimodoshi = rec.Kaimodoshi, jikoUri = rec.JikoUri, jikoKai = rec.JikoKai,
               katadate = rec.Katadate;
  const auto has = [&](int i) { return Present(flags, i); };
  const auto v = [&](int i) { return Whole(values, i); };
  // A sum or difference is rounded as the value it stores, not term by term
  // (新規売 2.5 and 転売 2.5 are 出来高 5).
  const auto raw = [&](int i) { return static_cast<double>(values[static_cast<std::size_t>(i)]); };
  const auto round = [](double x) { return static_cast<std::int64_t>(std::nearbyint(x)); };
  constexpr std::int64_t unit = pricerec::ShopUnit;

  if (has(7)) dekidaka = v(7);
  if (has(8)) torikumi = v(8);
  if (has(10)) {
    tenbai = v(10);
    if (has(9)) dekidaka = round(raw(9) + raw(10));
  } else if (has(9) && has(7)) {
    tenbai = round(static_cast<double>(dekidaka) - raw(9));
  }
  if (has(12)) {
    kaimodoshi = v(12);
    if (has(11)) dekidaka = round(raw(11) + raw(12));
  } else if (has(11) && has(7)) {
    kaimodoshi = round(static_cast<double>(dekidaka) - raw(11));
  }
  if (has(13)) jikoUri = (jikoUri - jikoUri % unit) + v(13);
  if (has(14)) jikoKai = (jikoKai - jikoKai % unit) + v(14);
  if (has(16)) katadate = v(16);
  if (has(17)) jikoUri = jikoUri % unit + v(17) * unit;
  if (has(18)) jikoKai = jikoKai % unit + v(18) * unit;

  for (std::int64_t x : {dekidaka, torikumi, tenbai, kaimodoshi, jikoUri, jikoKai, katadate})
    if (x < kI32Min || x > kI32Max) return false;
  out.Dekidaka = static_cast<std::int32_t>(dekidaka);
  out.Torikumi = static_cast<std::int32_t>(torikumi);
  out.Tenbai = static_cast<std::int32_t>(tenbai);
  out.Kaimodoshi = static_cast<std::int32_t>(kaimodoshi);
  out.JikoUri = static_cast<std::int32_t>(jikoUri);
  out.JikoKai = static_cast<std::int32_t>(jikoKai);
  out.Katadate = static_cast<std::int32_t>(katadate);
  rec = out;
  return true;
}

bool ValidDate(int date) {
  const int y = DateYear(date), m = DateMonth(date), d = DateDay(date);
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= MonthDays(y, m);
}

// Set through the file still open from the write: the name is not looked up again.
bool Stamp(RecordFile& file, int date, int quoteTime) {
  char day[16], time[16];
  std::snprintf(day, sizeof day, "%04d/%02d/%02d", DateYear(date), DateMonth(date), DateDay(date));
  std::snprintf(time, sizeof time, "%02d:%02d:00", quoteTime / 100 % 100, quoteTime % 100);
  std::timespec when {};
  return LocalWriteTime(day, time, when) && file.setWriteTime(when);
}

// What a call leaves when it ends early: a call with a quote time leaves no file open,
// whatever became of its day.
PriceWriteStatus Done(PriceWriter& writer, int quoteTime, PriceWriteStatus status) {
  if (quoteTime >= 1) writer.close();
  return status;
}

// The native name of a system name as it is spelt, without asking the disk: what
// nativePath gives for a name that stands as spelt.
std::string SpeltName(const std::string& name) {
  std::string utf8 = cp932ToUtf8(name);
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return utf8;
}

// Opens the price file `localFile` for a write: as it stands; else taken over from the
// data CD (`cdFile`, empty for none); else made empty, in the strike's folder `folder`
// (empty for none) made with its first file. The name is tried as spelt first: nearly
// every open of an import finds its file so, and then costs the open alone. Only a name
// that does not open as spelt is looked for (without regard to letter case), and only a
// file missing either way is taken over or made, so `made` tells whether this open made
// the file. Written: the file is open.
PriceWriteStatus OpenPriceFile(RecordFile& file, const std::string& localFile, const std::string& cdFile,
                               const std::string& folder, bool& made) {
  made = false;
  const auto open = [&](const char* path, RecordFile::Mode mode) { return file.open(path, mode, pricerec::Length); };
  // A name that stands but does not open (no regular file, no access, a failing disk)
  // is told, never made again. A part of the path that is no folder is no file either:
  // a strike's folder that a file stands in for is told as a folder that cannot be made.
  const auto stands = [](const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec)) ||
           (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory);
  };
  const std::string spelt = SpeltName(localFile);
  if (open(spelt.c_str(), RecordFile::Mode::ReadWrite)) return PriceWriteStatus::Written;
  const fs::path native = nativePath(localFile);
  if (native.native() != spelt && open(native.c_str(), RecordFile::Mode::ReadWrite)) return PriceWriteStatus::Written;
  if (stands(native)) return PriceWriteStatus::OpenFailed;
  if (!folder.empty()) {
    std::error_code ec;
    const fs::path dir = nativePath(folder);
    if (!fs::is_directory(dir, ec)) {
      fs::create_directories(dir, ec);
      if (!fs::is_directory(dir, ec)) return PriceWriteStatus::FolderFailed;
    }
  }
  // A file missing here but on the data CD is taken over first, so the new day joins
  // the CD's days.
  if (!cdFile.empty() && FileExists(cdFile)) {
    if (!PriceFileFromCd(cdFile, localFile)) return PriceWriteStatus::CdCopyFailed;
    return open(nativePath(localFile).c_str(), RecordFile::Mode::ReadWrite) ? PriceWriteStatus::Written
                                                                             : PriceWriteStatus::OpenFailed;
  }
  if (!open(native.c_str(), RecordFile::Mode::Create)) return PriceWriteStatus::OpenFailed;
  made = true;
  return PriceWriteStatus::Written;
}

// The file side of a write: record `r` of the file `name` in the folder `local` (its CD
// copy under `cd`), made of what the record holds by `change`, which returns false when
// the record cannot take it (nothing is written then). `folder`: the folder is made
// when the file is made (an option strike's).
template <class Change>
PriceWriteStatus StoreRecord(PriceWriter& writer, const std::string& local, const std::string& cd,
                             const std::string& name, bool folder, std::int64_t r, int date, int quoteTime,
                             Change&& change) {
  // One file open at a time, kept for the next day. A strike's folder is made with its
  // file: the days after go to the file held open.
  const std::string localFile = local + name;
  bool opened = false;  // opened by this call: its size was just looked at
  if (writer.openPath != localFile || !writer.isOpen()) {
    writer.close();
    bool made = false;
    const PriceWriteStatus status =
        OpenPriceFile(writer.file, localFile, cd.empty() ? std::string() : cd + name, folder ? local : std::string(), made);
    if (status != PriceWriteStatus::Written) return Done(writer, quoteTime, status);
    // A file cut short or added to holds days that are not known: a write would pad or
    // merge on a record it does not hold. It is left as it is, byte for byte. The size is
    // the one the open just saw.
    const RecordSpan opening = RecordSpanOf(writer.file.sizeAtOpen(), pricerec::Length);
    if (!opening.whole) {
      writer.close();
      return Done(writer, quoteTime, PriceWriteStatus::ReadFailed);
    }
    writer.openPath = localFile;
    writer.madeEmpty = made;
    writer.sizeSeen = opening.count * pricerec::Length;
    opened = true;
  }
  RecordFile& file = writer.file;

  // The day's record, merged. A record that cannot be read is not replaced by
  // an empty one with the new values: that would lose the rest of the day.
  // While no other handle has written the file since this writer's last write, the
  // size and that record are known without asking the file.
  const bool current = writer.lastKnown && file.changes() == writer.changesSeen;
  writer.lastKnown = false;
  if (!current) {
    writer.emptyFrom = 0;
    writer.emptyTo = -1;
  }
  const std::int64_t size =
      current || opened || r * pricerec::Length <= writer.sizeSeen ? writer.sizeSeen : file.size();
  const RecordSpan span = RecordSpanOf(size, pricerec::Length);
  if (!span.whole) {
    writer.close();
    return Done(writer, quoteTime, PriceWriteStatus::ReadFailed);
  }
  writer.sizeSeen = size;
  const std::int64_t n = span.count;
  PriceRec rec;
  if (r <= n) {
    if (current && r == writer.lastNumber) {
      rec = PriceRecRead(writer.lastBytes);
    } else if (current && r >= writer.emptyFrom && r <= writer.emptyTo) {
      // An empty record merges as a cleared one.
    } else {
      std::string bytes;
      if (file.read(r, bytes) != IoStatus::Ok) return Done(writer, quoteTime, PriceWriteStatus::ReadFailed);
      // A record no writer could have stored is damage: merged, its other fields would be
      // stored as fact; replaced, whatever the day held would be lost. It stays as it is.
      if (!PriceRecParse(bytes, rec)) return Done(writer, quoteTime, PriceWriteStatus::Damaged);
    }
  }
  if (!change(rec)) return Done(writer, quoteTime, PriceWriteStatus::Overflow);
  // What is stored is what every reader reads back.
  if (!PriceRecStorable(rec)) return Done(writer, quoteTime, PriceWriteStatus::BadValue);

  // The empty records of a gap go out with the day in one write; when the
  // file cannot grow, it is cut back to its old length, so no half record is left.
  std::string bytes = PriceRecBytes(rec);
  if (r > n) {
    std::string run(static_cast<std::size_t>(r - n - 1) * pricerec::Length, '\0');
    run += bytes;
    if (file.writeAt(n * pricerec::Length, run) != IoStatus::Ok) {
      std::error_code ec;
      if (writer.madeEmpty && size == 0) {
        const fs::path made = file.path();
        writer.close();
        sys::remove(made, ec);
      } else {
        fs::resize_file(file.path(), static_cast<std::uintmax_t>(size), ec);
      }
      return Done(writer, quoteTime, PriceWriteStatus::WriteFailed);
    }
    writer.madeEmpty = false;
    writer.sizeSeen = r * pricerec::Length;
    if (r - 1 > n) {
      writer.emptyFrom = n + 1;
      writer.emptyTo = r - 1;
    }
  } else if (file.write(r, bytes) != IoStatus::Ok) {
    return Done(writer, quoteTime, PriceWriteStatus::WriteFailed);
  } else if (r >= writer.emptyFrom && r <= writer.emptyTo) {
    // The record is no longer empty: the larger side of it stays known.
    if (r - writer.emptyFrom >= writer.emptyTo - r) writer.emptyTo = r - 1;
    else writer.emptyFrom = r + 1;
  }
  writer.lastNumber = r;
  writer.lastBytes = std::move(bytes);
  writer.changesSeen = file.changes();
  writer.lastKnown = true;

  // The quote time becomes the file's last-write time: it tells when the day's prices
  // were taken. It is set before the close, which changes no time of the file.
  if (quoteTime >= 1) {
    const bool stamped = Stamp(file, date, quoteTime);
    if (!writer.close()) return PriceWriteStatus::WriteFailed;
    if (!stamped) return PriceWriteStatus::Unstamped;
  }
  return PriceWriteStatus::Written;
}

}  // namespace

PriceWriteStatus PriceWrite(PriceWriter& writer, const std::string& code, int date, int quoteTime,
                            const TukiArrays& months, int monthIndex, PriceValues& values, const PriceFlags& flags,
                            float strike, int option) {
  const std::vector<std::int32_t>& monthKeys = months.TukiMonth;
  const std::vector<std::int32_t>& firstDays = months.TukiTop;
  const std::vector<std::string>& inputFormats = months.TukiInput;
  // An option's year totals have no strike to go to (an option page's total line).
  if (option != 0 && strike == 0 && monthIndex == 0) return PriceWriteStatus::NoStrike;

  std::string local, cd;
  int digits = DataPath(code, local, cd);
  if (digits == 0 || !ValidDate(date) || monthIndex < 0) return Done(writer, quoteTime, PriceWriteStatus::BadArgument);
  const auto k = static_cast<std::size_t>(monthIndex);
  if (monthIndex >= 1 && (k >= monthKeys.size() || k >= firstDays.size()))
    return Done(writer, quoteTime, PriceWriteStatus::BadArgument);
  if (option != 0) {
    if (k >= inputFormats.size()) return Done(writer, quoteTime, PriceWriteStatus::BadArgument);
    const std::string strikeName = StrikeFolderName(inputFormats[k], strike);
    if (strikeName.empty()) return Done(writer, quoteTime, PriceWriteStatus::BadStrike);
    const Environment& e = Env();
    local = e.HostDir + code + "\\" + strikeName + "\\";
    cd = e.CdRoot.empty() ? std::string() : e.CdRoot + "ZANO\\HOST\\DATA\\" + code + "\\" + strikeName + "\\";
    digits = 6;
  }

  // Record 1 is day 1 of the month the contract started trading in (January for the
  // year totals).
  int firstDay = 0;
  std::string name;
  if (monthIndex >= 1) {
    firstDay = firstDays[k];
    name = PriceFileName(monthKeys[k], digits);
  } else {
    firstDay = DateYear(date) * 10000 + 101;
    name = YearTotalsName(DateYear(date));
  }
  if (name.empty()) return Done(writer, quoteTime, PriceWriteStatus::BadArgument);

  // A day before the contract stores nothing, and creates or pads no file either.
  if (date < firstDay) {
    for (int i = 1; i <= 6; ++i) values[static_cast<std::size_t>(i)] = 0;
    return Done(writer, quoteTime, PriceWriteStatus::BeforeContract);
  }
  const std::int64_t r = PriceRecordNumber(date, firstDay);
  if (r < 1 || r > pricerec::MaxRecord) return Done(writer, quoteTime, PriceWriteStatus::RecordRange);

  // Refuse what cannot be stored before any file is touched. Only the shop counts
  // depend on the record itself; they are checked again once it is read.
  if (!CountsUsable(values, flags)) return Done(writer, quoteTime, PriceWriteStatus::Overflow);
  if (!PricesUsable(values, flags)) return Done(writer, quoteTime, PriceWriteStatus::BadValue);
  {
    PriceRec probe;
    if (!Merge(probe, values, flags)) return Done(writer, quoteTime, PriceWriteStatus::Overflow);
    // A count stored below 0 (出来高 below 新規売, a negative 取組高) reads back as damage.
    if (!PriceRecStorable(probe)) return Done(writer, quoteTime, PriceWriteStatus::BadValue);
  }
  return StoreRecord(writer, local, cd, name, option != 0, r, date, quoteTime,
                     [&](PriceRec& rec) { return Merge(rec, values, flags); });
}

bool YearSlotFarthest(const CodeRec& product) { return product.DomesticFutures(); }

std::optional<PriceRec> YearSlotFor(const PriceRec& held, const std::vector<PriceRec>& months, int listed,
                                    bool farthest) {
  if (listed < 2 || months.size() != static_cast<std::size_t>(DayMonthsHeld(listed))) return std::nullopt;
  return YearTotalsRec(held, months, farthest);
}

PriceWriteStatus YearSlotWrite(PriceWriter& writer, const std::string& code, int date, int quoteTime,
                               const std::vector<PriceRec>& months, int listed, bool farthest,
                               const YearShops& shops) {
  std::string local, cd;
  if (DataPath(code, local, cd) == 0 || !ValidDate(date)) return Done(writer, quoteTime, PriceWriteStatus::BadArgument);
  // Without every month the totals are not known: the slot keeps what it holds, as a
  // chart load leaves it.
  if (!YearSlotFor(PriceRec{}, months, listed, farthest)) return Done(writer, quoteTime, PriceWriteStatus::Incomplete);
  const int year = DateYear(date);
  const std::int64_t r = PriceRecordNumber(date, year * 10000 + 101);
  return StoreRecord(writer, local, cd, YearTotalsName(year), false, r, date, quoteTime, [&](PriceRec& rec) {
    // The firm counts a source gives with the day's totals take the place of those the
    // slot holds; a count that would not fit its field is refused with the day.
    PriceRec held = rec;
    const auto shop = [](std::int32_t& field, int count) {
      if (count < 0) return true;
      if (std::int64_t{count} * pricerec::ShopUnit > kI32Max) return false;
      field = count * pricerec::ShopUnit;
      return true;
    };
    if (!shop(held.JikoUri, shops.sell) || !shop(held.JikoKai, shops.buy)) return false;
    rec = *YearSlotFor(held, months, listed, farthest);
    return true;
  });
}

}  // namespace zano
