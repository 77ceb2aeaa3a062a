// The year slots of the days an import or a save wrote, stored once their months are.
#include "store/YearTotals.h"

#include "NativePath.h"
#include "ReadFile.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <cmath>
#include <string_view>

namespace zano {

void YearTotals::Note(const std::string& code, int date, const TukiArrays& months, int listed,
                      const GivenTotals* given) {
  if (listed < 2) return;
  if (last_ == nullptr || date != lastDate_ || code != lastCode_) {
    auto [it, added] = products_[code].try_emplace(date);
    Day& day = it->second;
    if (added) {
      // The slot is made of the months the day holds, as a chart load makes it.
      const std::size_t n = static_cast<std::size_t>(DayMonthsHeld(listed));
      day.listed = listed;
      day.months.reserve(n);
      for (std::size_t k = 1; k <= n && k < months.TukiMonth.size() && k < months.TukiTop.size(); ++k)
        day.months.emplace_back(months.TukiMonth[k], months.TukiTop[k]);
    }
    last_ = &day;
    lastCode_ = code;
    lastDate_ = date;
  }
  if (given) last_->given = *given;
}

namespace {

// The firm counts of a source's totals, where it gave them as whole counts.
YearShops ShopsOf(const std::optional<GivenTotals>& given) {
  YearShops shops;
  if (!given) return shops;
  const auto count = [&](std::size_t i) {
    const float v = given->values[i];
    return given->flags[i] >= 6 && v >= 0 && v < 1e9f ? static_cast<int>(std::nearbyint(v)) : -1;
  };
  shops.sell = count(17);
  shops.buy = count(18);
  return shops;
}

}  // namespace

void YearTotals::Store(PriceWriter& writer, int quoteTime, const Failed& failed) {
  last_ = nullptr;
  std::vector<PriceRec> records;
  for (const auto& [code, days] : products_) {
    std::string local, cd;
    const int digits = DataPath(code, local, cd);
    // Which month's prices a slot carries is the master's to say: without its record the
    // slot would take the nearest month's where the farthest's belong, so no day is stored.
    CodeRec product;
    const int record = CodeIndex(code);
    if (record <= 0 || CodeRecRead(record, product) != IoStatus::Ok) {
      for (const auto& day : days) failed(code, day.first, PriceWriteStatus::ReadFailed);
      continue;
    }
    const bool farthest = YearSlotFarthest(product);

    // The product's month files, whole: local, else the data CD's, as a chart load reads
    // them. An empty text for a month without a file.
    struct File {
      Records records;
      bool failed = false;  // unreadable, or not a whole number of records
    };
    std::map<std::int32_t, File> files;
    const auto fileOf = [&](std::int32_t key) -> const File& {
      auto found = files.find(key);
      if (found != files.end()) return found->second;
      File& f = files[key];
      const std::string name = PriceFileName(key, digits);
      if (name.empty()) return f;
      f.records = ReadRecords(nativePath(local + name), pricerec::Length);
      if (f.records.state == RecordsState::Missing && !cd.empty())
        f.records = ReadRecords(nativePath(cd + name), pricerec::Length);
      f.failed = !f.records.usable();
      return f;
    };

    for (const auto& [date, day] : days) {
      records.clear();
      bool unreadable = false, damaged = false;
      for (const auto& [key, top] : day.months) {
        const File& f = fileOf(key);
        unreadable = unreadable || f.failed;
        const std::int64_t r = PriceRecordNumber(date, top);
        if (r < 1 || r > pricerec::MaxRecord || r > f.records.count) continue;
        // A month's damaged record is summed into no slot: the day's totals are not known.
        PriceRec rec;
        if (!PriceRecParse(f.records.record(r), rec)) damaged = true;
        records.push_back(rec);
      }
      if (unreadable || damaged) {
        failed(code, date, unreadable ? PriceWriteStatus::ReadFailed : PriceWriteStatus::Damaged);
        continue;
      }
      PriceWriteStatus s = YearSlotWrite(writer, code, date, quoteTime, records, day.listed,
                                         farthest, ShopsOf(day.given));
      if (s == PriceWriteStatus::Incomplete && day.given) {
        GivenTotals given = *day.given;
        s = PriceWrite(writer, code, date, quoteTime, TukiArrays{}, 0, given.values, given.flags);
      }
      if (s >= PriceWriteStatus::BadArgument) failed(code, date, s);
    }
  }
  products_.clear();
}

}  // namespace zano
