// The cost history: one row decoded from any bytes, and the input as a product's
// COST.DBF, loaded whole and asked for the row in force at the months it names.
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
  constexpr std::size_t length = costrec::Length;

  // Every byte belongs to a field: the row comes back as read, a short one zero-padded.
  std::string padded(in.substr(0, length));
  padded.resize(length, '\0');
  const CostRec row = CostRecFrom(in);
  FUZZ_CHECK(CostRecBytes(row) == padded);
  // The key, the stored date and the spare bytes are no values; NaN floats are never
  // equal, not even to themselves.
  CostRec moved = row;
  moved.from = costrec::FreeSlot;
  moved.stored = 0;
  moved.spare.assign(costrec::SpareLen, 'x');
  FUZZ_CHECK(CostSameValues(row, moved) == CostSameValues(row, row));

  fuzz::ProgramFolder here;
  ResetEnvironment();
  here.write("HOST\\DATA\\FUZZCOST.DBF", in);
  std::vector<CostRec> rows;
  const StoreStatus status = CostLoad("FUZZ", rows);
  // A file longer than any cost history is refused as damaged, never half read.
  if (in.size() / length > static_cast<std::size_t>(costrec::MaxRecords)) {
    FUZZ_CHECK(status == StoreStatus::Failed && rows.empty());
    return 0;
  }
  // A file that is not whole records, or holds one that is no record, is damaged: refused
  // whole, never read as the records it has left.
  if (!RecordsOf(std::string(in), static_cast<int>(length), CostRecParses).whole()) {
    FUZZ_CHECK(status == StoreStatus::Failed && rows.empty());
    return 0;
  }
  FUZZ_CHECK(status == StoreStatus::Ok);
  FUZZ_CHECK(rows.size() == in.size() / length);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    FUZZ_CHECK(CostRecBytes(rows[i]) == in.substr(i * length, length));
    if (i > 0) CostSameValues(rows[i - 1], rows[i]);
  }

  // The months the first rows name are the ones worth asking for.
  for (std::size_t k = 0; k < std::min<std::size_t>(rows.size(), 64); ++k) {
    const CostRec& r = rows[k];
    for (const std::int32_t month : {r.from, r.stored}) {
      const int found = CostInForce(rows, month);
      FUZZ_CHECK(found >= 0 && static_cast<std::size_t>(found) <= rows.size());
      if (found == 0) continue;
      const CostRec& inForce = rows[static_cast<std::size_t>(found) - 1];
      FUZZ_CHECK(!inForce.free() && inForce.from <= month);
      for (std::size_t j = static_cast<std::size_t>(found); j < rows.size(); ++j)
        FUZZ_CHECK(rows[j].free() || rows[j].from > month);
    }
  }
  return 0;
}
