#include "costs/PriceOnDate.h"

#include "NativePath.h"
#include "RecordFile.h"
#include "calendar/Calendar.h"
#include "files/TradeFiles.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "store/StockArchive.h"
#include "text/FileUtils.h"

#include <string_view>
#include <vector>

namespace zano {

namespace {

// The input template of a contract month, from the same source the importers' TukiList
// gives the writer: the cost row in force for the month for the kinds that keep cost
// rows, else the master record. TukiList itself is not asked: it lists only the months
// trading at a date (a position is valued after its month ended too) and moves the
// shared month-list cache other windows rely on. False when the cost rows are there but
// cannot be read: the master's template might name another strike's folder.
bool InputTemplate(const std::string& code, std::int32_t month, std::string& tpl) {
  std::string rec(kCodeRecLen, ' ');
  const int record = CodeIndex(code);
  if (record >= 1) {
    std::string read;
    if (Codes().CodeFile.read(record, read) == IoStatus::Ok) rec = std::move(read);
  }
  const char kind = rec[coderec::Kind];
  if (kind == '1' || kind == '2' || kind == 'A') {
    std::vector<CostRec> rows;
    if (CostLoad(code, rows) == StoreStatus::Failed) return false;
    if (const int r = CostInForce(rows, month); r >= 1) {
      tpl = TukiTemplate(rows[static_cast<std::size_t>(r - 1)].input, 0);
      return true;
    }
  }
  tpl = TukiTemplate(rec, coderec::Input);
  return true;
}

// The last of the prices that is above 0; 0 when none is.
template <std::size_t N>
float LastAbove0(const float (&prices)[N]) {
  for (std::size_t i = N; i-- > 0;)
    if (prices[i] > 0) return prices[i];
  return 0;
}

}  // namespace

float PriceOnDate(const std::string& code, std::int32_t date, std::int32_t month, float strike,
                  std::string* unreadable) {
  const auto unread = [unreadable](const std::string& name) {
    if (unreadable && unreadable->empty()) *unreadable = name;
    return 0.0f;
  };
  // The walk builds dates from the date's year: a date from a damaged record may not.
  if (!DateInReach(date)) return 0;
  std::string local, cd;
  const int digits = DataPath(code, local, cd);
  int y = DateYear(date), m = DateMonth(date), d = DateDay(date);
  if (DataDirMake(code) == 2) return 0;
  const bool stock = IsStockCode(code);

  GpkArchive archive;
  int archiveYear = y;
  NetDeFile chart;
  if (stock) {
    // A source file there but not read whole gives no price, not an older day's.
    if (!archive.open(code, y) && !archive.unread().empty()) return unread(archive.unread());
    if (!chart.open(code, date) && !chart.unread().empty()) return unread(chart.unread());
  }

  // Records count from day 1 of the month the contract started trading in. A product
  // without a contract-month file keeps one file a year.
  std::int32_t start = y * 10000 + 101;
  std::vector<DateRec> months;
  const StoreStatus loaded = DateLoad(code, months);
  // A file that cannot be read gives no first day; guessing 1 January would read
  // another day's record as this day's price.
  if (loaded == StoreStatus::Failed) return unread(DateFileName(code));
  if (!months.empty()) {
    const int k = DateFind(months, month);
    if (k == 0) return 0;
    start = months[static_cast<std::size_t>(k - 1)].top;
    // A first day off the calendar or after the day asked is a damaged record: it would
    // count the records from another month, or never end the walk. No price, as for a
    // file that cannot be read.
    if (!DateInReach(start) || start > date) return 0;
  }

  // Read only: valuing a position must never leave an empty price file behind.
  RecordFile file;
  std::int64_t records = 0;
  std::string used;  // the price file read
  {
    const std::string name = PriceFileName(month, digits);
    std::string localFile, cdFile;
    if (!name.empty()) {
      if (strike != 0) {
        // As with the contract months: no price rather than another file's.
        std::string tpl;
        if (!InputTemplate(code, month, tpl)) return unread(CostFileName(code));
        const std::string folder = StrikeFolderName(tpl, strike);
        if (!folder.empty()) {
          localFile = local + folder + "\\" + name;
          if (!cd.empty()) cdFile = cd + folder + "\\" + name;
        }
      } else {
        localFile = local + name;
        if (!cd.empty()) cdFile = cd + name;
      }
    }
    // A name taken by what is no file (a folder) is the file there and unread, not none.
    if (!localFile.empty() && !FileExists(localFile) && NameTaken(localFile)) return unread(localFile);
    const std::string* use = !localFile.empty() && FileExists(localFile) ? &localFile
                             : !cdFile.empty() && FileExists(cdFile)    ? &cdFile
                                                                        : nullptr;
    // A file cut short or added to is damaged: told, never read as the prices it has left.
    if (use && file.open(nativePath(*use), RecordFile::Mode::Read, pricerec::Length) && file.whole()) records = file.count();
    else if (use) return unread(*use);
    if (use) used = *use;
  }
  if (!file.isOpen() && !stock) return 0;

  float price = 0;
  std::int64_t r = PriceRecordNumber(date, start);
  std::string bytes;
  while (y * 10000 + m * 100 + d >= start) {
    const IoStatus status = r >= 1 && r <= records ? file.read(r, bytes) : IoStatus::NotRead;
    if (status == IoStatus::Failed) return unread(used);
    if (status == IoStatus::Ok) {
      // A damaged record gives no price: told as the file that could not be read, never
      // the day before's price in its place.
      PriceRec rec;
      if (!PriceRecParse(bytes, rec)) return unread(used);
      const float p[] = {rec.Price[1], rec.Price[2], rec.Price[3], rec.Price[4], rec.Price[5], rec.Price[6]};
      price = LastAbove0(p);
    }
    if (stock && price == 0 && chart.isOpen() && chart.find(y * 10000 + m * 100 + d, bytes)) {
      const float p[] = {field::getF32(bytes, ddrec::Open), field::getF32(bytes, ddrec::High),
                         field::getF32(bytes, ddrec::Low), field::getF32(bytes, ddrec::Close)};
      price = LastAbove0(p);
    }
    if (stock && price == 0) {
      // The archive holds one year: a walk past 1 January goes on in the year before's.
      if (archiveYear != y) {
        if (!archive.open(code, y) && !archive.unread().empty()) return unread(archive.unread());
        archiveYear = y;
      }
      GpkDay g;
      if (archive.isOpen() && archive.day(m, d, g)) {
        const float p[] = {g.Open, g.High, g.Low, g.Close};
        price = LastAbove0(p);
      }
    }
    // A damaged record's price would be multiplied into amounts no field holds.
    if (!(price < kTradePriceCeiling)) return 0;
    if (price > 0) break;
    if (--d < 1) {
      d = 31;
      if (--m < 1) {
        m = 12;
        --y;
      }
    }
    --r;
  }
  return price;
}

}  // namespace zano
