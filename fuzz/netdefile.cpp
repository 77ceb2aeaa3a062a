// The daily files of the outside chart program: the reference file its day index is
// built from and a stock's file, both any bytes; the stock's days are then asked for
// in falling order, as the readers ask.
//
// Input: the reference file NETDE\DD\10010 (a chunk with a two-byte length), then the
// stock file NETDE\DD\13010 (the rest).
#include "FuzzSupport.h"
#include "settings/ProcINIT.h"
#include "store/StockArchive.h"

#include <algorithm>

using namespace zano;
using zano::fuzz::Bytes;

namespace {

// The index holds every record of the file it was built from once, in date order, with
// the newest date in entry 0.
void CheckIndex(std::size_t records) {
  const Environment& e = Env();
  const PairTable& t = e.NetDeDates;
  FUZZ_CHECK(t[0].size() == t[1].size() && !t[0].empty());
  const std::size_t n = static_cast<std::size_t>(t[1][0]);
  FUZZ_CHECK(n == t[0].size() - 1);
  if (records != static_cast<std::size_t>(-1)) FUZZ_CHECK(n == records);
  std::vector<std::int32_t> numbers(t[1].begin() + 1, t[1].end());
  std::sort(numbers.begin(), numbers.end());
  for (std::size_t i = 0; i < n; ++i) FUZZ_CHECK(numbers[i] == static_cast<std::int32_t>(i) + 1);
  std::int32_t newest = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    if (i > 1) FUZZ_CHECK(t[0][i - 1] <= t[0][i]);
    newest = std::max(newest, t[0][i]);
  }
  FUZZ_CHECK(t[0][0] == newest);
  FUZZ_CHECK(e.NetDeLast >= 0 && static_cast<std::size_t>(e.NetDeLast) <= n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(Bytes(data, size));
  const std::string_view reference = in.chunk();
  const std::string_view stock = in.rest();
  NetDeDate(reference);

  fuzz::ProgramFolder here;
  ResetEnvironment();
  InitLinkRec link;
  link.item[0] = {true, "NETDE\\CHART.EXE"};
  here.write("DATA\\INIT0001.DEF", InitLinkMake(InitLinkRec()) + InitLinkMake(link));
  here.write("NETDE\\DD\\10010", reference);
  here.write("NETDE\\DD\\13010", stock);

  NetDeInit();
  FUZZ_CHECK(Env().NetDeDir == "NETDE\\");
  // A reference file too long to be the chart program's, or not a whole number of
  // records, is damaged: it is reported and not indexed at all.
  const std::size_t records = reference.size() / kDdRecLen;
  CheckIndex(records > static_cast<std::size_t>(kNetDeMaxRecords) || reference.size() % kDdRecLen != 0 ? 0 : records);

  NetDeFile file;
  const bool indexed = Env().NetDeDates[1][0] >= 1;
  // A stock file that is not a whole number of records is damaged: it is refused and
  // named for the reader to tell, never read for the days it seems to hold.
  const bool whole = stock.size() % kDdRecLen == 0;
  FUZZ_CHECK(file.open("1301", 99991231) == (indexed && whole));
  FUZZ_CHECK(file.unread() == (indexed && !whole ? "NETDE\\DD\\13010" : ""));
  if (!file.isOpen()) return 0;
  // Opening may have rebuilt the index from the stock's file.
  CheckIndex(static_cast<std::size_t>(-1));
  std::vector<std::int32_t> dates(Env().NetDeDates[0].begin() + 1, Env().NetDeDates[0].end());
  std::sort(dates.rbegin(), dates.rend());
  std::string record;
  for (const std::int32_t date : dates) {
    record.clear();
    if (file.find(date, record)) FUZZ_CHECK(record.size() == static_cast<std::size_t>(kDdRecLen));
  }
  file.close();
  return 0;
}
