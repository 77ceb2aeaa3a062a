// Picture formatting with a template from the input, as a template read from a damaged
// master or cost record would be, and any value including NaN, infinities and
// subnormals.
//
// Input: the template's length (one byte) and bytes, then an i32, a double, an i16 and a
// float.
#include "FuzzSupport.h"
#include "text/NumberFormat.h"

using namespace zano;
using zano::fuzz::Bytes;

namespace {

// Width the way the templates count it: a lead byte followed by a byte that can end a
// double-byte character is one character, any other byte one by itself.
std::size_t Width(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    const auto trail = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    const bool pair = isCp932Lead(static_cast<unsigned char>(s[i])) && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
    i += pair ? 2 : 1;
  }
  return n;
}

void Check(std::string_view picture, const std::string& text) {
  // Exactly as wide as the template.
  FUZZ_CHECK(Width(text) == Width(picture));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(Bytes(data, size));
  const std::string_view picture = in.take(in.byte());
  const auto i32 = in.value<std::int32_t>();
  const auto f64 = in.value<double>();
  const auto i16 = in.value<std::int16_t>();
  const auto f32 = in.value<float>();

  const std::string asLong = FormatLong(picture, i32);
  Check(picture, asLong);
  // A whole number is the same whatever type carries it.
  FUZZ_CHECK(FormatDouble(picture, i32) == asLong);
  const std::string asInt = FormatInt(picture, i16);
  Check(picture, asInt);
  FUZZ_CHECK(FormatLong(picture, i16) == asInt);
  Check(picture, FormatDouble(picture, f64));
  Check(picture, FormatSingle(picture, f32));
  return 0;
}
