// The contract-month file: one record decoded from any bytes, and the input as a
// product's DATE.DBF, loaded whole and searched the way the month lists search it.
#include "FuzzSupport.h"
#include "RecordFile.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "settings/ProcINIT.h"

#include <algorithm>

using namespace zano;
using zano::fuzz::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in = Bytes(data, size);
  constexpr std::size_t length = daterec::Length;

  // Every byte belongs to a field: the record comes back as read, a short one zero-padded.
  std::string padded(in.substr(0, length));
  padded.resize(length, '\0');
  FUZZ_CHECK(DateRecBytes(DateRecFrom(in)) == padded);

  fuzz::ProgramFolder here;
  ResetEnvironment();
  here.write("HOST\\DATA\\FUZZDATE.DBF", in);
  std::vector<DateRec> records;
  const StoreStatus status = DateLoad("FUZZ", records);
  // A file longer than any product's months is refused as damaged, never half read.
  if (in.size() / length > static_cast<std::size_t>(daterec::MaxRecords)) {
    FUZZ_CHECK(status == StoreStatus::Failed && records.empty());
    return 0;
  }
  // A file that is not whole records, or holds one that is no record, is damaged: refused
  // whole, never read as the records it has left.
  if (!RecordsOf(std::string(in), static_cast<int>(length), DateRecParses).whole()) {
    FUZZ_CHECK(status == StoreStatus::Failed && records.empty());
    return 0;
  }
  FUZZ_CHECK(status == StoreStatus::Ok);
  FUZZ_CHECK(records.size() == in.size() / length);
  for (std::size_t i = 0; i < records.size(); ++i)
    FUZZ_CHECK(DateRecBytes(records[i]) == in.substr(i * length, length));

  const int slot = DateFreeSlot(records);
  FUZZ_CHECK(slot >= 1 && static_cast<std::size_t>(slot) <= records.size() + 1);
  FUZZ_CHECK(slot == 1 || !records[static_cast<std::size_t>(slot) - 2].free());
  FUZZ_CHECK(std::all_of(records.begin() + (slot - 1), records.end(), [](const DateRec& r) { return r.free(); }));

  // The months and days the file itself names are the ones worth asking for; those of
  // its first records are enough, and keep a long file from taking quadratic time.
  for (std::size_t k = 0; k < std::min<std::size_t>(records.size(), 64); ++k) {
    const DateRec& r = records[k];
    const int found = DateFind(records, r.month);
    FUZZ_CHECK(found >= 0 && static_cast<std::size_t>(found) <= records.size());
    if (r.free()) FUZZ_CHECK(found == 0);
    if (found > 0) FUZZ_CHECK(records[static_cast<std::size_t>(found) - 1].month == r.month);
    if (found == 0) FUZZ_CHECK(r.free());

    for (const std::int32_t date : {r.top, r.end}) {
      const std::vector<DateRec> at = DateMonthsAt(records, date);
      FUZZ_CHECK(at.size() == static_cast<std::size_t>(std::count_if(
                                  records.begin(), records.end(), [&](const DateRec& m) { return m.tradingAt(date); })));
      for (std::size_t i = 0; i < at.size(); ++i) {
        FUZZ_CHECK(at[i].tradingAt(date));
        if (i > 0) FUZZ_CHECK(at[i - 1].month <= at[i].month);
      }
    }
  }
  return 0;
}
