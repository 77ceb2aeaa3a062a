#include "store/ListRead.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/LineRecKind.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"
#include "store/StockArchive.h"
#include "text/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace zano {

using namespace literals;

namespace {

// The day-chart settings: MenuDir + "LINE-000.DBF", one 498-byte record per product,
// with the contract-month choice as a 32-bit value at byte 14.
constexpr std::size_t kLineChoice = linerec::kWords;

// How many days the previous-price search looks back, in record slots.
constexpr std::int64_t kPrevSlots = 15;

int CharLength(const std::string& s) {
  int n = 0;
  for (std::size_t i = 0; i < s.size(); ++n)
    i += isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  return n;
}

int SelectedMonth(int record, int count) {
  const std::int32_t choice = LineChoiceRead(record);
  if (choice == 0) return 1;
  if (choice < 1 || choice > count) return count;
  return choice;
}

// A whole number of shares that fits the volume field; false for outside data that
// does not.
bool VolumeField(double volume, std::int32_t& out) {
  const double v = std::nearbyint(volume);
  if (!std::isfinite(v) || v < 0 || v > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

// The outside sources of one stock for one call.
struct StockSources {
  std::string code;
  bool gpxOn = false;
  int gpxTried = 0;  // the year whose archive was last looked for
  GpkArchive gpx;
  NetDeFile netde;
  bool unread = false;  // an archive file was there but could not be read whole

  bool chartOpen() const {
    const PairTable& t = Env().NetDeDates;
    return netde.isOpen() && !t[1].empty() && t[1][0] >= 1;
  }
  void gpxYear(int year) {
    if (!gpxOn || gpxTried == year) return;
    gpxTried = year;
    if (!gpx.open(code, year) && !gpx.unread().empty()) unread = true;
  }
};

// Fills the stock day `date` of `rec` from the outside sources; returns true when a
// value differs from what the store held. `pricesOnly` is the previous-price search,
// which takes no volume and goes on to the archive when the chart file has no price.
bool FillStockDay(StockSources& s, int date, PriceRec& rec, bool pricesOnly) {
  bool changed = false;
  std::string dd;
  if (s.chartOpen() && s.netde.find(date, dd)) {
    rec.Price[1] = field::getF32(dd, ddrec::Open);
    rec.Price[2] = field::getF32(dd, ddrec::High);
    rec.Price[3] = field::getF32(dd, ddrec::Low);
    rec.Price[4] = field::getF32(dd, ddrec::Close);
    if (PriceRecHasPrice(rec)) changed = true;
    if (pricesOnly) {
      if (PriceRecHasPrice(rec)) return changed;
    } else {
      const double volume = static_cast<double>(field::getF32(dd, ddrec::Volume)) * 1000.0;
      std::int32_t v = 0;
      if (volume != rec.Dekidaka && VolumeField(volume, v)) {
        rec.Dekidaka = v;
        changed = true;
      }
      // A day the chart program has is not looked up in the archive, even without prices.
      return changed;
    }
  }
  s.gpxYear(DateYear(date));
  GpkDay g;
  if (s.gpx.isOpen() && s.gpx.year() == DateYear(date) && s.gpx.day(DateMonth(date), DateDay(date), g)) {
    rec.Price[1] = g.Open;
    rec.Price[2] = g.High;
    rec.Price[3] = g.Low;
    rec.Price[4] = g.Close;
    if (PriceRecHasPrice(rec)) changed = true;
    std::int32_t v = 0;
    if (!pricesOnly && g.Volume != rec.Dekidaka && VolumeField(g.Volume, v)) {
      rec.Dekidaka = v;
      changed = true;
    }
  }
  return changed;
}

}  // namespace

void ListRowFill(const PriceRec& rec, const std::array<int, 7>& sessionSlot, ListRow& row) {
  for (int c = 1; c <= 6; ++c) {
    const int s = sessionSlot[static_cast<std::size_t>(c)];
    row[static_cast<std::size_t>(c)] = s >= 1 ? rec.Price[static_cast<std::size_t>(s)] : 0.0;
  }
  constexpr std::int32_t unit = pricerec::ShopUnit;
  row[7] = static_cast<double>(rec.Dekidaka);
  row[8] = static_cast<double>(rec.Torikumi);
  row[9] = static_cast<double>(std::int64_t{rec.Dekidaka} - rec.Tenbai);
  row[10] = static_cast<double>(rec.Tenbai);
  row[11] = static_cast<double>(std::int64_t{rec.Dekidaka} - rec.Kaimodoshi);
  row[12] = static_cast<double>(rec.Kaimodoshi);
  row[13] = static_cast<double>(rec.JikoUri % unit);
  row[14] = static_cast<double>(rec.JikoKai % unit);
  row[15] = static_cast<double>(rec.Torikumi);
  row[16] = static_cast<double>(rec.Katadate);
  row[17] = static_cast<double>(rec.JikoUri / unit);
  row[18] = static_cast<double>(rec.JikoKai / unit);
  row[19] = 0;
}

ListCounts ListTotals(const ListValues& values, int n) {
  ListCounts sums{};
  const int rows = std::min(n, static_cast<int>(values.size()) - 1);
  for (int k = 1; k <= rows; ++k)
    for (std::size_t c = 7; c <= 16; ++c)
      sums[c] += std::llround(values[static_cast<std::size_t>(k)][c]);
  if (!values.empty())
    for (std::size_t c : {17u, 18u}) sums[c] = std::llround(values[0][c]);
  return sums;
}

PriceRec ListDayRead(const RecordFile& file, std::int64_t number, std::int64_t records, bool* unread) {
  std::string bytes;
  if (number < 1 || number > records) return PriceRec{};
  // A record no writer could have stored is shown as missing and told with the days that
  // could not be read: none of its figures reaches a cell or a total.
  PriceRec rec;
  if (file.read(number, bytes) != IoStatus::Ok || !PriceRecParse(bytes, rec)) {
    if (unread) *unread = true;
    return PriceRec{};
  }
  return rec;
}

void ListUnreadTell(const std::string& title, const std::string& name) {
  tellUser(cp932ToQString(title),
           cp932ToQString(name + " のデータを読めないため、表示していない値があります。"_sj), MbExclamation);
}

std::array<int, 7> ListSessionSlots(const std::string& master) {
  std::array<int, 7> sessionSlot{};
  for (int c = 1; c <= 6; ++c)
    sessionSlot[static_cast<std::size_t>(c)] =
        SessionSlot(field::getText(master, coderec::Sessions + 4 * static_cast<std::size_t>(c - 1), 4));
  return sessionSlot;
}

float ListPrevPrice(const RecordFile& file, std::int64_t records, int date, int firstDay,
                    const std::array<int, 7>& sessionSlot, const std::function<void(int, PriceRec&)>& fill,
                    bool* unread) {
  const std::int64_t r = PriceRecordNumber(date, firstDay);
  int candidate = WeekdayBefore(date);
  for (;;) {
    const std::int64_t rc = PriceRecordNumber(candidate, firstDay);
    if (rc < 1) return 0;
    // A day that could not be read ends the search: the price before it is no previous
    // price of the date.
    bool lost = false;
    PriceRec prev = ListDayRead(file, rc, records, &lost);
    if (lost) {
      if (unread) *unread = true;
      return 0;
    }
    if (fill) fill(candidate, prev);
    for (int c = 6; c >= 1; --c) {
      const int s = sessionSlot[static_cast<std::size_t>(c)];
      if (s >= 1 && prev.Price[static_cast<std::size_t>(s)] > 0) return prev.Price[static_cast<std::size_t>(s)];
    }
    if (rc < r - kPrevSlots) return 0;
    candidate = WeekdayBefore(candidate);
  }
}

int LineChoiceRead(int record) {
  RecordFile line;
  std::string rec;
  if (!line.open(nativePath(Env().MenuDir + "LINE-000.DBF"), RecordFile::Mode::Read, kLineRecLen) ||
      line.read(record, rec) != IoStatus::Ok)
    return 0;
  // A record no chart writer stores holds no choice either: a fresh record's, told as
  // the chart tells it.
  // The same record is read for every day of a list: bytes judged sound once are sound.
  static thread_local std::string sound;
  if (rec != sound && !RecordParses(LineRecKind(), rec)) {
    ReportDamagedFile(Env().MenuDir + "LINE-000.DBF", kLineRecDamagedSay);
    return 0;
  }
  if (!RecordParseSkipped()) sound = rec;
  return field::getI32(rec, kLineChoice);
}

int ListRead(int record, int date, int& count, ListValues& values, int& labelWidth, int& selected,
             bool* unread) {
  bool lost = false;
  const CodeTable& codes = Codes();
  if (record < 1 || static_cast<std::size_t>(record) >= codes.CodeKeys.size()) return 0;
  const std::string& key = codes.CodeKeys[static_cast<std::size_t>(record)];
  if (key.size() < 8) return 0;
  const std::string code = key.substr(4, 4);
  std::string local, cd;
  const int digits = DataPath(code, local, cd);
  const int y = DateYear(date);

  if (digits == 0 || DataDirMake(code) == 2) return 0;

  // The contract months, and the master record with the session names.
  TukiArrays months;
  std::string master;
  count = TukiList(master, record, date, months);
  lost = months.Unread;
  const std::array<int, 7> sessionSlot = ListSessionSlots(master);

  // The month the day chart has chosen.
  selected = SelectedMonth(record, count);

  // The outside sources of a stock.
  const bool stock = IsStockCode(code);
  StockSources sources;
  sources.code = code;
  if (stock) {
    sources.gpxOn = !Env().GpxDir.empty();
    sources.gpxYear(y);
    if (!sources.netde.open(code, date) && !sources.netde.unread().empty()) lost = true;
  }

  // The label width.
  labelWidth = 4;
  for (int k = 1; k <= count; ++k) {
    std::string f = months.TukiDisplay[static_cast<std::size_t>(k)];
    f.erase(0, f.find_first_not_of(' '));
    labelWidth = std::max(labelWidth, CharLength(f));
  }

  if (values.size() < static_cast<std::size_t>(count) + 1) values.resize(static_cast<std::size_t>(count) + 1, ListRow{});
  ListRow& total = values[0];

  for (std::size_t c = 7; c <= 18; ++c) total[c] = 0;

  // The shop counts of the year totals, which count offices per product.
  if (count > 1) {
    const std::string name = YearTotalsName(y);
    if (!cd.empty() && !FileExists(local + name) && FileExists(cd + name)) PriceFileFromCd(cd + name, local + name);
    RecordFile totals;
    std::int64_t held = 0;
    if (!totals.open(nativePath(local + name), RecordFile::Mode::Read, pricerec::Length)) {
      if (NameTaken(local + name)) lost = true;
    } else if (!PriceFileCount(totals, held)) {
      lost = true;  // cut short or added to: its counts are not known
    } else {
      const PriceRec rec = ListDayRead(totals, PriceRecordNumber(date, y * 10000 + 101), held, &lost);
      total[17] = static_cast<double>(rec.JikoUri / pricerec::ShopUnit);
      total[18] = static_cast<double>(rec.JikoKai / pricerec::ShopUnit);
    }
  }

  int result = 0;
  for (int k = 1; k <= count; ++k) {
    const auto ki = static_cast<std::size_t>(k);
    ListRow& row = values[ki];
    const int firstDay = months.TukiTop[ki];
    const std::string name = PriceFileName(months.TukiMonth[ki], digits);

    RecordFile file;
    if (!name.empty() && !file.open(nativePath(local + name), RecordFile::Mode::Read, pricerec::Length)) {
      // A month file that is there but cannot be opened is no month without prices.
      if (NameTaken(local + name)) lost = true;
      else if (!cd.empty() && !file.open(nativePath(cd + name), RecordFile::Mode::Read, pricerec::Length) &&
               NameTaken(cd + name))
        lost = true;
    }
    // A file that is not a whole number of records is told as one that cannot be read,
    // and none of its days is shown.
    std::int64_t n = 0;
    if (file.isOpen() && !PriceFileCount(file, n)) {
      lost = true;
      n = 0;
    }

    const std::int64_t r = PriceRecordNumber(date, firstDay);
    PriceRec rec = ListDayRead(file, r, n, &lost);
    if (stock && !PriceRecHasPrice(rec) && FillStockDay(sources, date, rec, false)) result = 1;

    ListRowFill(rec, sessionSlot, row);

    // The previous price: a stock day the store lacks comes from the outside sources.
    std::function<void(int, PriceRec&)> fill;
    if (stock)
      fill = [&sources](int day, PriceRec& prev) {
        if (!PriceRecHasPrice(prev)) FillStockDay(sources, day, prev, true);
      };
    row[19] = ListPrevPrice(file, n, date, firstDay, sessionSlot, fill, &lost);
  }
  if (sources.unread) lost = true;
  if (unread && lost) *unread = true;
  const ListCounts sums = ListTotals(values, count);
  for (std::size_t c = 7; c <= 16; ++c) total[c] = static_cast<double>(sums[c]);

  return result;
}

}  // namespace zano
