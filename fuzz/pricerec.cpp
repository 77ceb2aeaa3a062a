// The daily price record, and the writer that merges a day into a price file that may
// be damaged (a short last record, any bytes in the fields).
//
// Input: a day of January 2024 (one byte), the month's price file as it stands (a chunk
// with a two-byte length), then the values and flags of entries 1 .. 18 (f32, i16).
#include "FuzzSupport.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"


using namespace zano;
using zano::fuzz::Bytes;

namespace {

constexpr std::size_t kLength = pricerec::Length;

void RoundTrip(std::string_view bytes) {
  const PriceRec rec = PriceRecRead(bytes);
  if (bytes.size() < kLength) {
    FUZZ_CHECK(rec == PriceRec());
    return;
  }
  FUZZ_CHECK(PriceRecBytes(rec) == bytes.substr(0, kLength));
  bool traded = false;
  for (int i = 1; i <= 6; ++i) traded = traded || rec.Price[static_cast<std::size_t>(i)] > 0;
  FUZZ_CHECK(PriceRecHasPrice(rec) == traded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(Bytes(data, size));
  const int date = 20240101 + in.byte() % 31;
  const std::string before(in.chunk());
  PriceValues values{};
  PriceFlags flags{};
  for (std::size_t i = 1; i < values.size(); ++i) values[i] = in.value<float>();
  for (std::size_t i = 1; i < flags.size(); ++i) flags[i] = in.value<std::int16_t>();

  RoundTrip(Bytes(data, size));
  RoundTrip(before);

  fuzz::ProgramFolder here;
  ResetEnvironment();
  std::string folder, cd;
  FUZZ_CHECK(DataPath("FUZZ", folder, cd) == 6);
  const std::string file = folder + "202401.DBF";
  here.write(file, before);

  // One contract month, 2024/01, first traded on the 5th: days 1 .. 4 come before it.
  TukiArrays months;
  months.TukiMonth = {0, 20240100, 0};
  months.TukiTop = {0, 20240105, 0};
  months.TukiEnd = {0, 20241231, 0};
  months.TukiInput = {"", "  ###0.0", ""};
  PriceWriter writer;
  PriceValues written = values;
  const PriceWriteStatus status = PriceWrite(writer, "FUZZ", date, 0, months, 1, written, flags);
  writer.close();
  const std::string after = here.read(file);

  if (status != PriceWriteStatus::Written) {
    // Nothing stored: the file is as it was.
    FUZZ_CHECK(after == before);
    return 0;
  }
  const std::size_t r = static_cast<std::size_t>(PriceRecordNumber(date, 20240105));
  const std::size_t whole = before.size() / kLength;
  const std::size_t at = (r - 1) * kLength;
  if (r <= whole) {
    // Only the day's record changed.
    FUZZ_CHECK(after.size() == before.size());
    FUZZ_CHECK(after.compare(0, at, before, 0, at) == 0);
    FUZZ_CHECK(after.compare(at + kLength, std::string::npos, before, at + kLength) == 0);
  } else {
    // The whole records stay, the gap up to the day holds empty records and a half record
    // at the old end is gone.
    FUZZ_CHECK(after.size() == r * kLength);
    FUZZ_CHECK(after.compare(0, whole * kLength, before, 0, whole * kLength) == 0);
    FUZZ_CHECK(after.find_first_not_of('\0', whole * kLength) >= at);
  }
  // In the day's record, the prices the flags asked for and no others, compared as the
  // bytes stored: a float handed on by value may have a signalling NaN made quiet on the
  // way, which no file ever saw.
  const std::string old = r <= whole ? before.substr(at, kLength) : std::string(kLength, '\0');
  const std::string_view now = std::string_view(after).substr(at, kLength);
  for (int i = 1; i <= 6; ++i) {
    const std::size_t field = pricerec::Price(i);
    std::string asked = old.substr(field, sizeof(float));
    if (flags[static_cast<std::size_t>(i)] == 1) {
      const float stored = static_cast<float>(values[static_cast<std::size_t>(i)]);
      asked.assign(reinterpret_cast<const char*>(&stored), sizeof stored);
    }
    FUZZ_CHECK(now.substr(field, sizeof(float)) == asked);
  }
  return 0;
}
