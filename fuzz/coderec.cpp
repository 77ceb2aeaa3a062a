// The commodity master: one record decoded from any bytes, and the input as the master
// CODE0000.DEF itself, loaded into the product-code table and read record by record.
#include "FuzzSupport.h"
#include "master/CodeRec.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <algorithm>

using namespace zano;
using zano::fuzz::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in = Bytes(data, size);

  const CodeRec rec = CodeRecFrom(in);
  const std::string bytes = CodeRecBytes(rec);
  FUZZ_CHECK(bytes.size() == static_cast<std::size_t>(kCodeRecLen));
  // Every byte belongs to a field, so a whole record is written back as it was read.
  if (in.size() >= bytes.size()) FUZZ_CHECK(bytes == in.substr(0, bytes.size()));
  FUZZ_CHECK(CodeRecBytes(CodeRecFrom(bytes)) == bytes);

  CodeRec erased = rec;
  CodeRecErase(erased);
  const std::string erasedBytes = CodeRecBytes(erased);
  FUZZ_CHECK(erased.empty());
  FUZZ_CHECK(erasedBytes[coderec::Trade] == bytes[coderec::Trade]);
  FUZZ_CHECK(erasedBytes.compare(coderec::News, std::string::npos, bytes, coderec::News) == 0);

  // What the program makes of the record's display template.
  FormatKeta(rec.display);
  PriceFormat(rec.display, 1234.5f);
  PriceFormat(rec.input, 0);

  fuzz::ProgramFolder here;
  ResetEnvironment();
  ResetCodeTable();
  here.write("DATA\\CODE0000.DEF", in);
  const int count = CodeTableLoad(false);
  // Only the records a product index can reach are read.
  FUZZ_CHECK(count == static_cast<int>(std::min<std::size_t>(in.size() / kCodeRecLen, kCodeMaxRecords)));
  const CodeTable& t = Codes();
  for (int r = 1; r <= count + 1; ++r) {
    CodeRec got;
    const IoStatus s = CodeRecRead(r, got);
    FUZZ_CHECK((s == IoStatus::Ok) == (static_cast<std::size_t>(r) <= in.size() / kCodeRecLen));
    if (s != IoStatus::Ok) continue;
    const std::string_view stored = in.substr(static_cast<std::size_t>(r - 1) * kCodeRecLen, kCodeRecLen);
    FUZZ_CHECK(CodeRecBytes(got) == stored);
    if (r <= count) FUZZ_CHECK(t.CodeKeys[static_cast<std::size_t>(r)] == stored.substr(coderec::Key, coderec::KeyLen));
    const int found = CodeIndex(got.code);
    FUZZ_CHECK(found >= 0 && found <= r);
    FUZZ_CHECK(CodeName(got.code).size() == coderec::NameLen);
  }
  ResetCodeTable();
  return 0;
}
