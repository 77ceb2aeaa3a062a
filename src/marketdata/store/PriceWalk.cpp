// What the price store's day walks share: the series and its list, month files, the year
// file, a day's prices and figures, stock days.
#include "store/PriceWalk.h"

#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"
#include "SysFile.h"
#include "calendar/Calendar.h"
#include "text/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <string_view>

namespace zano {

using namespace literals;

// A choice of n + 1 follows the farthest month, 1 to n pins one month, and 0 or below follows the
// nearest. With n = 6, choice 7 gives far with q = 6, choice 3 gives fixed with q = 3, and choice
// 0 gives q = 1. A pinned series also keeps its month key, because its position moves as the list
// changes.
WalkSeries WalkSeriesOf(const TukiArrays& list, int n, int choice) {
  WalkSeries s;
  s.far = n >= 1 && choice == n + 1;
  s.fixed = choice >= 1 && !s.far;
  s.q = s.fixed ? choice : s.far ? n : 1;
  if (s.fixed) s.fixedKey = list.TukiMonth[static_cast<std::size_t>(s.q)];
  return s;
}

// Finds the series again in another day's list. A pinned month is looked up by key, and false
// means this list does not hold it; the nearest and farthest are placed without a search.
bool WalkSeriesPlace(WalkSeries& series, const TukiArrays& list, int n) {
  if (!series.fixed) {
    series.q = series.far ? n : 1;
    return true;
  }
  // Cleared first, so a position from the previous list cannot pass for a match.
  series.q = 0;
  for (int m = 1; m <= n; ++m)
    if (list.TukiMonth[static_cast<std::size_t>(m)] == series.fixedKey) series.q = m;
  return series.q != 0;
}

// Gives the first day from which the list in force on day d has stood unchanged: the latest first
// trading day among its months, or the day after the latest expiry before d, whichever is later.
// The result is 0 when neither exists.
int WalkListHoldsFrom(const TukiArrays& list, int n, const std::vector<DateRec>& allMonths, int d) {
  int from = 0;
  for (int m = 1; m <= n; ++m) from = std::max(from, list.TukiTop[static_cast<std::size_t>(m)]);
  // yyyymmdd + 1 need not be a date: it only stands above the last day.
  for (const DateRec& m : allMonths)
    if (!m.free() && m.top <= m.end && m.end < d) from = std::max(from, m.end + 1);
  return from;
}

bool WalkMonthsLoad(const std::string& code, bool stock, const std::string& kind, std::vector<DateRec>& allMonths) {
  // Only these kinds have their months loaded; for the others allMonths is left as passed in and
  // the call still succeeds.
  if (!stock && !kind.empty() && std::string_view("123A").find(kind[0]) != std::string_view::npos)
    return DateLoad(code, allMonths) != StoreStatus::Failed;
  return true;
}

bool PriceFileOpen(const std::string& local, const std::string& cd, const std::string& name, RecordFile& f) {
  if (name.empty()) return false;
  bool ok = FileExists(local + name) && f.open(nativePath(local + name), RecordFile::Mode::Read, pricerec::Length);
  // The CD also serves when a local file exists but does not open.
  if (!ok && !cd.empty() && FileExists(cd + name))
    ok = f.open(nativePath(cd + name), RecordFile::Mode::Read, pricerec::Length);
  return ok;
}

// False means no file was opened, and count and data then keep their former contents. True can
// still come with unread set and a count of 0, so callers must look at both.
bool MonthFileRead(const std::string& local, const std::string& cd, const std::string& name, MonthFile& file) {
  RecordFile f;
  file.unread = false;
  if (!PriceFileOpen(local, cd, name, f)) {
    file.unread = !name.empty() && NameTaken(local + name);
    return false;
  }
  // A file cut short or added to is told as one that cannot be read: its days are not
  // known, and none of them is taken as an empty day.
  std::int64_t records = 0;
  if (!PriceFileCount(f, records)) {
    file.count = 0;
    file.data.clear();
    file.unread = true;
    return true;
  }
  // Records past 32,767 are ignored, which bounds the single read below to 1,703,884 bytes.
  file.count = std::min<std::int64_t>(records, pricerec::MaxRecord);
  if (file.count > 0 && f.readAt(0, static_cast<std::size_t>(file.count) * pricerec::Length, file.data) != IoStatus::Ok) {
    file.count = 0;
    file.unread = true;
  }
  return true;
}

// Records count from 1, so r = 3 starts at byte 104. The range is not checked here; MonthFileDay
// does that first.
bool MonthFileRecord(const MonthFile& file, std::int64_t r, PriceRec& out) {
  return PriceRecParse(
      std::string_view(file.data).substr(static_cast<std::size_t>(r - 1) * pricerec::Length, pricerec::Length), out);
}

bool MonthFileDay(const MonthFile& file, std::int64_t r, PriceRec& out, bool& damaged) {
  if (r < 1 || r > file.count) return false;
  if (MonthFileRecord(file, r, out)) return true;
  // Only ever set, never reset, so one flag can gather damage over a whole walk.
  damaged = true;
  return false;
}

// The copy's result is not returned: the path may still name no file, which YearFileSwitch finds
// by looking again.
std::string YearFileLocal(const std::string& local, const std::string& cd, int year) {
  const std::string name = YearTotalsName(year);
  const std::string path = local + name;
  if (!cd.empty() && !FileExists(path) && FileExists(cd + name)) PriceFileFromCd(cd + name, path);
  return path;
}

// True means the year changed, not that a file is open; callers learn that from the file and the
// unread flag.
bool YearFileSwitch(YearFile& year, const std::string& local, const std::string& cd, int forYear, bool create) {
  if (year.year == forYear) return false;
  year.file.close();
  // Recorded before opening, so a year that fails is not tried again for each of its days.
  year.year = forYear;
  year.count = 0;
  year.made = year.unread = false;
  year.path = YearFileLocal(local, cd, forYear);
  if (FileExists(year.path)) {
    // A file that is not a whole number of records is damaged: unread, so that no walk
    // makes or extends it over the bytes it holds.
    if (!year.file.open(nativePath(year.path), RecordFile::Mode::ReadWrite, pricerec::Length) ||
        !PriceFileCount(year.file, year.count)) {
      year.file.close();
      year.count = 0;
      year.unread = true;
    }
  } else if (NameTaken(year.path) || (!cd.empty() && FileExists(cd + YearTotalsName(forYear)))) {
    // A name taken by what is no file (a folder), or the data CD's copy that could not be
    // taken over: the year's totals are there but not had, and a file of the walk's own
    // would hide them.
    year.unread = true;
  } else if (create) {
    YearFileMake(year);
  }
  return true;
}

// Needs the path YearFileSwitch has set, and refuses an unread year so that existing totals are
// not hidden or overwritten.
bool YearFileMake(YearFile& year) {
  if (year.file.isOpen()) return true;
  if (year.path.empty() || year.unread) return false;
  if (!year.file.open(nativePath(year.path), RecordFile::Mode::Create, pricerec::Length)) {
    year.unwritten = true;
    return false;
  }
  if (!PriceFileCount(year.file, year.count)) {
    year.file.close();
    year.count = 0;
    year.unread = true;
    return false;
  }
  // Lets YearFileWrite remove the file again if its first write fails.
  year.made = true;
  return true;
}

// Every month takes 31 slots: 15 March is 2 * 31 + 15 = 77, and 31 December is 372.
std::int64_t YearFileSlot(int d) { return (DateMonth(d) - 1) * 31 + DateDay(d); }

namespace {

// Cuts the file back to the length it had before a write that failed part-way.
void CutBack(const std::filesystem::path& path, std::int64_t size) {
  const int fd = sys::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  (void)sys::ftruncate(fd, static_cast<off_t>(size));
  (void)sys::close(fd);
}

}  // namespace

// Writes whole records from record number `from`, counted from 1. `before` holds the bytes that
// stood there, for putting back after a failure; it is empty when the write only appends.
bool YearFileWrite(YearFile& year, std::int64_t from, std::string_view bytes, std::string_view before) {
  const std::int64_t size = year.file.size();
  const std::int64_t at = (from - 1) * pricerec::Length;
  if (year.file.writeAt(at, bytes) == IoStatus::Ok) {
    // The larger value is kept because rewriting an early slot must not shrink the count.
    year.count = std::max<std::int64_t>(
        year.count, from - 1 + RecordSpanOf(static_cast<std::int64_t>(bytes.size()), pricerec::Length).count);
    year.made = false;
    return true;
  }
  year.unwritten = true;
  if (year.made && size == 0) {
    // Nothing of it was there before this walk: no file, rather than an empty one.
    year.file.close();
    std::error_code ec;
    sys::remove(nativePath(year.path), ec);
    year.count = 0;
    return false;
  }
  // A failed append shows in the size, but a half-done overwrite does not, so the old bytes are
  // written back as well.
  if (year.file.size() != size) CutBack(year.file.path(), size);
  if (!before.empty()) (void)year.file.writeAt(at, before);
  return false;
}

bool YearFileExtend(YearFile& year, std::int64_t slot) {
  if (slot <= year.count + 1) return true;
  // With 31 records held and slot 77 wanted, 45 empty records fill 32 to 76; slot 77 itself is
  // left to the caller.
  const std::int64_t gap = slot - 1 - year.count;
  return YearFileWrite(year, year.count + 1, std::string(static_cast<std::size_t>(gap) * pricerec::Length, '\0'));
}

void YearFileUnwrittenTell(const std::string& title, const std::string& code, int year) {
  tellUser(cp932ToQString(title),
           cp932ToQString(code + "\\" + YearTotalsName(year) + " に書き込めませんでした。全限月の集計は前のままです。"_sj),
           MbExclamation);
}

// Zero slots are skipped. Slots 0, 120, 118, 0, 125, 0 give open 120, high 125, low 118 and close
// 125; closeSlot 3 makes the close 118, while the empty closeSlot 4 falls back to 125.
DayPrices DayPricesOf(const PriceRec& rec, int closeSlot) {
  DayPrices p;
  float last = 0;
  bool any = false;
  for (int s = 1; s <= 6; ++s) {
    const float v = rec.Price[static_cast<std::size_t>(s)];
    p.high = std::max(p.high, v);
    if (v > 0) {
      if (!any) p.open = v;
      any = true;
      if (p.low == 0 || v < p.low) p.low = v;
      last = v;
    }
  }
  if (!any) return DayPrices{};
  const float atSlot = closeSlot > 0 ? rec.Price[static_cast<std::size_t>(closeSlot)] : 0;
  p.close = atSlot != 0 ? atSlot : last;
  return p;
}

// Differences are taken as doubles so they cannot overflow 32 bits. The remainder drops the shop
// count: 3,000,250 gives 250.
std::array<double, 7> VolumeFigures(const PriceRec& r) {
  const std::int32_t unit = pricerec::ShopUnit;
  return {static_cast<double>(r.Dekidaka),
          static_cast<double>(r.Tenbai),
          static_cast<double>(r.Kaimodoshi),
          static_cast<double>(r.Dekidaka) - r.Tenbai,
          static_cast<double>(r.Dekidaka) - r.Kaimodoshi,
          static_cast<double>(r.JikoUri % unit),
          static_cast<double>(r.JikoKai % unit)};
}

// True only when this call opened an archive; a year already tried gives false even if its archive
// is open.
bool StockArchiveFor(StockSources& sources, const std::string& code, int year) {
  if (sources.archiveYear == year) return false;
  sources.archive.close();
  sources.archiveYear = year;
  if (sources.archive.open(code, year)) return true;
  if (!sources.archive.unread().empty()) sources.unread = true;
  return false;
}

bool StockDayFileOpen(StockSources& sources, const std::string& code, int date) {
  if (sources.dd.open(code, date)) return true;
  if (!sources.dd.unread().empty()) sources.unread = true;
  return false;
}

bool DdDayFill(NetDeFile& dd, int d, PriceRec& day) {
  std::string rec;
  if (!dd.isOpen() || !dd.find(d, rec)) return false;
  day.Price[1] = field::getF32(rec, ddrec::Open);
  day.Price[2] = field::getF32(rec, ddrec::High);
  day.Price[3] = field::getF32(rec, ddrec::Low);
  day.Price[4] = field::getF32(rec, ddrec::Close);
  // The stored volume is in thousands; rounding keeps a float just below a whole number from
  // losing one.
  day.Dekidaka = static_cast<std::int32_t>(std::lround(field::getF32(rec, ddrec::Volume) * 1000.0));
  return true;
}

bool GpkDayFill(GpkArchive& archive, int d, PriceRec& day) {
  GpkDay g;
  if (!archive.isOpen() || !archive.day(DateMonth(d), DateDay(d), g)) return false;
  day.Price[1] = g.Open;
  day.Price[2] = g.High;
  day.Price[3] = g.Low;
  day.Price[4] = g.Close;
  // Capped first, since converting a double beyond the 32-bit range is undefined.
  day.Dekidaka = static_cast<std::int32_t>(std::min(g.Volume, 2147483647.0));
  return true;
}

}  // namespace zano
