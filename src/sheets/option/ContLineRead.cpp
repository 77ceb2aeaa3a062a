// The option price list's loader.
#include "option/ContLineRead.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "option/ContRead.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace zano {

using namespace literals;

// Builds the daily list of one option strike by walking back from the start date through the
// chosen month's file. The product record gives the data path, the trading months and the session
// heads; each priced weekday is then added to the dates, last prices and values and to both grids
// together. The changes are filled in a second pass, since a row needs the next older one. An
// early return leaves an empty result with no grid rows.
void ContLineRead(int record, int date, int choice, const std::string& strike, int maxRows, ContLineRows& out) {
  out = ContLineRows{};
  for (GridModel* m : {&out.prices, &out.volume}) {
    m->setFixedRows(0);
    m->setFixedCols(0);
    m->setRows(0);
  }
  const std::string key = CodeKeyOf(record);
  if (key.size() < 8) return;
  const std::string code = key.substr(4, 4);
  std::string local, cd;
  if (DataPath(code, local, cd) == 0) return;
  std::string master;
  // This call also fills the product record text that the session names are cut from below, so it
  // has to come before the heads.
  out.tuki = TukiList(master, record, date, out.months);
  if (out.tuki < 1) return;
  // A choice of 0 reads the nearest month and one above the count the farthest: with 5 months, 7
  // reads month 5.
  const int m = std::clamp(choice, 1, out.tuki);
  out.month = m;
  const auto mi = static_cast<std::size_t>(m);

  // Each session name shows its own price slot.
  std::vector<int> sessionSlots;
  out.heads.assign(1, "行使値"_sj);
  for (int k = 0; k < 6; ++k) {
    const std::string name = field::getText(master, coderec::Sessions + 4 * static_cast<std::size_t>(k), 4);
    // Blank names take no column, so the heads close up and sessionSlots keeps which price belongs
    // to grid column 2 + j.
    if (RightTrim(name).empty()) continue;
    sessionSlots.push_back(SessionSlot(name));
    out.heads.push_back(RightTrim(name));
  }
  out.heads.push_back("前日比"_sj);
  const int names = static_cast<int>(sessionSlots.size());
  out.prices.setCols(names + 3);
  out.volume.setCols(3);
  for (GridModel* g : {&out.prices, &out.volume})
    for (int c = 0; c < g->cols(); ++c) g->setColAlignment(c, c == 0 ? AlignCenterCenter : AlignRightCenter);

  const std::string folder = LeftTrim(strike);
  RecordFile file;
  std::int64_t records = 0;
  // A failed open does not return: the walk below then adds no rows, but the heads stay and unread
  // tells the caller why the list is empty.
  if (!StrikeFileOpen(file, records, local, cd, folder, PriceFileName(out.months.TukiMonth[mi], 6))) out.unread = true;
  const int firstDay = out.months.TukiTop[mi];
  const std::string display = LeftTrim(out.months.TukiDisplay[mi]);
  const float strikeValue = static_cast<float>(std::atof(folder.c_str()));

  int newestYear = DateYear(date);
  // The step goes through the serial day number so that month and year ends roll over: 20240301 is
  // followed by 20240229.
  for (int d = date;; d = SerialToDate(DateToSerial(d) - 1)) {
    const int wd = WeekDay(DateYear(d), DateMonth(d), DateDay(d));
    if (wd == 0 || wd == 6) continue;
    if (d < firstDay) break;
    const std::int64_t r = PriceRecordNumber(d, firstDay);
    if (!file.isOpen() || r < 1) {
      // Without an open file no row can end the walk, so the year does: from a date in 2024 it
      // stops at the first weekday met in 2022.
      if (DateYear(d) <= newestYear - 2) break;
      continue;
    }
    // The file ends before this day's record; older days may still be in it, so the walk goes on.
    if (r > records) continue;
    std::string bytes;
    PriceRec rec;
    // A damaged record is a day the sheet could not read: no line, and the sheet says so.
    if (file.read(r, bytes) != IoStatus::Ok || !PriceRecParse(bytes, rec)) {
      out.unread = true;
      continue;
    }
    if (!PriceRecHasPrice(rec)) continue;
    if (out.count >= maxRows) break;
    if (out.count == 0) newestYear = DateYear(d);
    ++out.count;
    std::array<float, 9> v{};
    float last = 0;
    for (std::size_t s = 1; s <= 6; ++s) v[s] = rec.Price[s];
    // The highest-numbered slot with a price wins, not the greatest price: 120 in slot 1 and 118
    // in slot 2 give 118.
    for (std::size_t s = 6; s >= 1 && last == 0; --s) last = v[s] > 0 ? v[s] : 0;
    v[7] = static_cast<float>(rec.Dekidaka);
    v[8] = static_cast<float>(rec.Torikumi);
    out.dates.push_back(d);
    out.last.push_back(last);
    out.values.push_back(v);
    // Grid rows count from 0 while dates, last and values count from 1, so entry 1 stands in grid
    // row 0.
    const int row = out.count - 1;
    const std::string mmdd = FormatLong("0000", d % 10000);
    out.prices.setRows(out.count);
    out.volume.setRows(out.count);
    out.prices.setTextMatrix(row, 0, mmdd);
    out.prices.setTextMatrix(row, 1, SingleText(strikeValue));
    for (int j = 0; j < names; ++j) {
      const int s = sessionSlots[static_cast<std::size_t>(j)];
      const float p = s >= 1 ? v[static_cast<std::size_t>(s)] : 0.0f;
      // Too wide for its template, a price or a change shows the overflow form, never
      // its last digits or the change without its sign.
      out.prices.setTextMatrix(row, 2 + j, p == 0 ? std::string("-") : LeftTrim(ScreenSingle(display, p)));
    }
    out.volume.setTextMatrix(row, 0, mmdd);
    out.volume.setTextMatrix(row, 1, OptionCountText(rec.Dekidaka));
    out.volume.setTextMatrix(row, 2, OptionCountText(rec.Torikumi));
  }

  const std::string change = "+" + display;
  for (int r = 1; r <= out.count; ++r) {
    std::string text = "-";
    // The oldest row listed keeps the dash, even when maxRows cut the walk short and the file
    // holds older days.
    if (r < out.count) {
      const float d = out.last[static_cast<std::size_t>(r)] - out.last[static_cast<std::size_t>(r + 1)];
      text = d == 0 ? std::string("0") : LeftTrim(ScreenSingle(change, d));
    }
    out.prices.setTextMatrix(r - 1, names + 2, text);
  }
  if (out.count > 0) {
    out.prices.setCol(0);
    out.volume.setCol(0);
  }
}

}  // namespace zano
