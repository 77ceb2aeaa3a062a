// The conversion table CONV.DEF as any bytes, read into tables of the full size and of
// a few entries, as the conversion run and the intraday quotes window read it.
#include "FuzzSupport.h"
#include "master/ConvDef.h"
#include "settings/ProcINIT.h"

#include <algorithm>

using namespace zano;
using zano::fuzz::Bytes;

namespace {

void Check(const ConvDefTables& t, int count, int capacity) {
  FUZZ_CHECK(count == t.count && count >= 0 && count <= capacity);
  const auto n = static_cast<std::size_t>(count) + 1;
  FUZZ_CHECK(t.codes.size() == n && t.titles.size() == n && t.classes.size() == n && t.kinds.size() == n);
  for (std::size_t i = 1; i < n; ++i) {
    // The codes end up in file names.
    FUZZ_CHECK(t.codes[i].size() == 4 && IsPlainCode(t.codes[i]));
    // A line that ends in the lead byte of a double-byte character leaves that byte at the
    // end of its title, where it pairs up with the first blank of the padding.
    const std::size_t last = t.titles[i].find_last_not_of(' ');
    const bool strayLead = last != std::string::npos && isCp932Lead(static_cast<unsigned char>(t.titles[i][last]));
    FUZZ_CHECK(fuzz::Chars(t.titles[i]) == kConvDefTitleChars || strayLead);
    FUZZ_CHECK(fuzz::Chars(t.classes[i]) <= 1 && fuzz::Chars(t.kinds[i]) <= 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in = Bytes(data, size);
  fuzz::ProgramFolder here;
  here.write("CONV.DEF", in);

  ConvDefTables all;
  const int count = ConvDefRead(all);
  Check(all, count, kConvDefEntries);
  ConvDefTables few;
  const int first = ConvDefRead(few, 3);
  Check(few, first, 3);
  // The first entries are the same whatever the room behind them.
  FUZZ_CHECK(first == std::min(count, 3));
  for (int i = 1; i <= first; ++i) {
    const auto k = static_cast<std::size_t>(i);
    FUZZ_CHECK(few.codes[k] == all.codes[k] && few.titles[k] == all.titles[k] && few.classes[k] == all.classes[k] &&
               few.kinds[k] == all.kinds[k]);
  }
  return 0;
}
