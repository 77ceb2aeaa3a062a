// The month list over a damaged DATE.DBF and COST.DBF: three calls in a row, so the
// restart points the first call leaves steer the next ones.
//
// Input: the product kind byte of the master record, three dates (i32), then the
// DATE.DBF bytes (a chunk with a two-byte length) and the COST.DBF bytes (the rest).
#include "FuzzSupport.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <algorithm>

using namespace zano;
using zano::fuzz::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(Bytes(data, size));
  std::string rec(kCodeRecLen, ' ');
  rec[coderec::Kind] = static_cast<char>(in.byte());
  const std::int32_t dates[] = {in.value<std::int32_t>(), in.value<std::int32_t>(), in.value<std::int32_t>()};
  const std::string_view dateFile = in.chunk();
  const std::string_view costFile = in.rest();

  fuzz::ProgramFolder here;
  ResetEnvironment();
  ResetCodeTable();
  ResetTuki();
  here.write("HOST\\DATA\\FUZZDATE.DBF", dateFile);
  here.write("HOST\\DATA\\FUZZCOST.DBF", costFile);
  Codes().CodeKeys.assign(1, "    FUZZ");

  // The months of the file's whole records as they stand. A damaged file (a partial
  // record, or one that is no month) is refused whole by DateLoad; the month list still
  // lists from its records, but marks itself Unread for its callers to refuse and tell.
  std::vector<DateRec> months;
  for (std::size_t at = 0; at + daterec::Length <= dateFile.size(); at += daterec::Length)
    months.push_back(DateRecFrom(dateFile.substr(at, daterec::Length)));
  std::vector<DateRec> loaded;
  const bool damaged = DateLoad("FUZZ", loaded) == StoreStatus::Failed;
  const bool fromFile = rec[coderec::Kind] == '1' || rec[coderec::Kind] == '2' || rec[coderec::Kind] == 'A' ||
                        rec[coderec::Kind] == '3';

  TukiArrays out;
  for (const std::int32_t date : dates) {
    std::string master = rec;
    const int count = TukiList(master, 0, date, out);
    FUZZ_CHECK(count >= 0);
    const auto n = static_cast<std::size_t>(count);
    FUZZ_CHECK(out.TukiMonth.size() >= n + 2 && out.TukiInput.size() >= n + 2 && out.TukiDisplay.size() >= n + 2);
    // Every template is right-aligned to eight characters, the two outside the list too.
    for (std::size_t i = 0; i <= n + 1; ++i) {
      FUZZ_CHECK(fuzz::Chars(out.TukiInput[i]) == 8);
      FUZZ_CHECK(fuzz::Chars(out.TukiDisplay[i]) == 8);
    }
    if (!fromFile) continue;
    FUZZ_CHECK(out.TukiMonth[n + 1] == 0);
    if (damaged && n > 0) FUZZ_CHECK(out.Unread);
    // Only months that trade at the date, in ascending order, each one of the file's
    // own (the list may stop early at a gap in the file, never list more).
    std::vector<DateRec> trading = DateMonthsAt(months, date);
    for (std::size_t i = 1; i <= n; ++i) {
      if (i > 1) FUZZ_CHECK(out.TukiMonth[i - 1] <= out.TukiMonth[i]);
      const auto same = std::find_if(trading.begin(), trading.end(), [&](const DateRec& m) {
        return m.month == out.TukiMonth[i] && m.top == out.TukiTop[i] && m.end == out.TukiEnd[i];
      });
      FUZZ_CHECK(same != trading.end());
      trading.erase(same);
    }
  }
  ResetTuki();
  ResetCodeTable();
  return 0;
}
