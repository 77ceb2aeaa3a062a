// The lenient number readers over any text, each against the others: they read the
// same leading number, so the narrower types must agree with the wider ones wherever
// the value fits them.
#include "FuzzSupport.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace zano;
using zano::fuzz::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = Bytes(data, size);
  int sInt = -1, sLong = -1, sSingle = -1, sDouble = -1;
  const std::int16_t i16 = ValInt(text, &sInt);
  const std::int32_t i32 = ValLong(text, &sLong);
  const float f32 = ValSingle(text, &sSingle);
  const double f64 = ValDouble(text, &sDouble);
  FUZZ_CHECK(ValInt(text) == i16 && ValLong(text) == i32);

  for (const int s : {sInt, sLong, sSingle, sDouble}) FUZZ_CHECK(s == ValOk || s == ValOverflow);
  // An overflow reads as 0.
  FUZZ_CHECK(sInt == ValOk || i16 == 0);
  FUZZ_CHECK(sLong == ValOk || i32 == 0);
  FUZZ_CHECK(sSingle == ValOk || f32 == 0);
  FUZZ_CHECK(sDouble == ValOk || f64 == 0);
  // Never "-0", never infinite or NaN.
  FUZZ_CHECK(std::isfinite(f32) && !(f32 == 0 && std::signbit(f32)));
  FUZZ_CHECK(std::isfinite(f64) && !(f64 == 0 && std::signbit(f64)));

  // Both whole readers round the same way; ValInt overflows exactly where ValLong leaves
  // the 16-bit range.
  if (sLong == ValOk) {
    const bool fits = i32 >= std::numeric_limits<std::int16_t>::min() && i32 <= std::numeric_limits<std::int16_t>::max();
    FUZZ_CHECK(sInt == (fits ? ValOk : ValOverflow));
    if (fits) FUZZ_CHECK(i16 == i32);
    // Rounding moves a value by at most one half.
    FUZZ_CHECK(sDouble == ValOk && std::fabs(f64 - i32) <= 0.5 + 1e-6);
  } else {
    FUZZ_CHECK(sInt == ValOverflow);
  }
  // A float is the same decimal rounded to fewer bits.
  if (sSingle == ValOk && sDouble == ValOk)
    FUZZ_CHECK(std::fabs(static_cast<double>(f32) - f64) <= std::max(std::fabs(f64) * 0x1p-23, 0x1p-149));
  if (sDouble == ValOverflow) FUZZ_CHECK(sSingle == ValOverflow);
  return 0;
}
