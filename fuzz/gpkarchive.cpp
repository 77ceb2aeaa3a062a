// The yearly GPX stock archives of another program, read as they lie in their folder:
// the head file, the stock file and the multiplier table all come from the input.
//
// Input: four bytes for the stock code's digits, one for the year, then the head record
// of the code's first digit and the multiplier table CORP_GPK.DAT (chunks with a two-byte
// length each) and the stock file (the rest).
#include "FuzzSupport.h"
#include "settings/ProcINIT.h"
#include "store/StockArchive.h"

using namespace zano;
using zano::fuzz::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(Bytes(data, size));
  std::string code;
  for (int i = 0; i < 4; ++i) code += static_cast<char>('0' + in.byte() % 10);
  const int year = 2000 + in.byte() % 100;
  const std::string_view head = in.chunk();
  const std::string_view table = in.chunk();
  const std::string_view stock = in.rest();

  fuzz::ProgramFolder here;
  ResetEnvironment();
  Environment& e = Env();
  e.GpxDir = "GPX\\";
  e.CorpMulFile = "CORP_GPK.DAT";
  char yy[8];
  std::snprintf(yy, sizeof yy, "%02d", year % 100);
  // The head file holds one record per first code digit; the records before the code's
  // own are left empty.
  const int digit = code[0] - '0';
  here.write(std::string("GPX\\") + yy + "(HEAD).GPK",
             std::string(static_cast<std::size_t>(digit) * gpkhead::Length, '\0') + std::string(head));
  here.write(std::string("GPX\\") + yy + "(" + code[0] + "000).GPK", stock);
  here.write("DATA\\CORP_GPK.DAT", table);

  CorpScaleLoad();
  const PairTable& t = e.CorpScale;
  FUZZ_CHECK(t[0].size() == t[1].size());
  FUZZ_CHECK(t[1][0] >= 0 && static_cast<std::size_t>(t[1][0]) < t[1].size());
  FUZZ_CHECK(static_cast<std::size_t>(t[1][0]) <= table.size() / kCorpMulRecLen);
  const std::int32_t multiplier = CorpMultiplier(std::stoi(code));
  // The low is the base the other prices of a day are counted up from.
  const auto inOrder = [&](const GpkDay& day) {
    return multiplier <= 0 || (day.Low <= day.Open && day.Low <= day.High && day.Low <= day.Close);
  };
  GpkDay first;
  if (GpkDecode(stock, multiplier, first)) FUZZ_CHECK(inOrder(first));

  GpkArchive archive;
  if (!archive.open(code, year)) {
    FUZZ_CHECK(!archive.isOpen());
    return 0;
  }
  FUZZ_CHECK(archive.year() == year);
  GpkDay day;
  FUZZ_CHECK(!archive.day(0, 1, day) && !archive.day(13, 1, day) && !archive.day(1, 0, day) && !archive.day(1, 32, day));
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= 31; ++d) {
      if (!archive.day(m, d, day)) continue;
      FUZZ_CHECK(day.Volume >= 0 && inOrder(day));
    }
  }
  archive.close();
  FUZZ_CHECK(!archive.isOpen());
  return 0;
}
