// The reads the price store's day walks share: month files, the year file's name, stock days.
#include "store/PriceWalk.h"

#include "NativePath.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "text/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zano {

bool MonthFileRead(const std::string& local, const std::string& cd, const std::string& name, MonthFile& file) {
  if (name.empty()) return false;
  RecordFile f;
  bool ok = FileExists(local + name) && f.open(nativePath(local + name), RecordFile::Mode::Read, pricerec::Length);
  if (!ok && !cd.empty() && FileExists(cd + name))
    ok = f.open(nativePath(cd + name), RecordFile::Mode::Read, pricerec::Length);
  if (!ok) return false;
  file.count = std::min<std::int64_t>(f.count(), pricerec::MaxRecord);
  if (file.count > 0 && f.readAt(0, static_cast<std::size_t>(file.count) * pricerec::Length, file.data) != IoStatus::Ok)
    file.count = 0;
  return true;
}

PriceRec MonthFileRecord(const MonthFile& file, std::int64_t r) {
  return PriceRecRead(
      std::string_view(file.data).substr(static_cast<std::size_t>(r - 1) * pricerec::Length, pricerec::Length));
}

std::string YearFileLocal(const std::string& local, const std::string& cd, int year) {
  const std::string name = YearTotalsName(year);
  const std::string path = local + name;
  if (!cd.empty() && !FileExists(path) && FileExists(cd + name)) PriceFileFromCd(cd + name, path);
  return path;
}

bool DdDayFill(NetDeFile& dd, int d, PriceRec& day) {
  std::string rec;
  if (!dd.isOpen() || !dd.find(d, rec)) return false;
  day.Price[1] = field::getF32(rec, ddrec::Open);
  day.Price[2] = field::getF32(rec, ddrec::High);
  day.Price[3] = field::getF32(rec, ddrec::Low);
  day.Price[4] = field::getF32(rec, ddrec::Close);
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
  day.Dekidaka = static_cast<std::int32_t>(std::min(g.Volume, 2147483647.0));
  return true;
}

}  // namespace zano
