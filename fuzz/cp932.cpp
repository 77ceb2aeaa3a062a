// CP932 to UTF-8 and back, with the input taken as CP932 bytes and as UTF-8 text. Some
// characters have two CP932 codes (NEC and IBM extensions), so bytes need not come back
// as they were; what must hold is that a second round changes nothing.
#include "FuzzSupport.h"

#include <QString>

using namespace zano;
using zano::fuzz::Bytes;

namespace {

const std::string_view kReplacement = "\xEF\xBF\xBD";

bool ValidUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toUtf8() ==
         QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in = Bytes(data, size);

  // As CP932: the text is UTF-8, and it has a replacement character exactly where the
  // bytes were no CP932.
  bool ok = false;
  const std::string utf8 = cp932ToUtf8(in, &ok);
  FUZZ_CHECK(ValidUtf8(utf8));
  FUZZ_CHECK(ok == (utf8.find(kReplacement) == std::string::npos));
  FUZZ_CHECK(cp932ToQString(in) == QString::fromStdString(utf8));
  if (ok) {
    bool back = false;
    const std::string again = utf8ToCp932(utf8, &back);
    FUZZ_CHECK(back);
    FUZZ_CHECK(cp932ToUtf8(again) == utf8);
    FUZZ_CHECK(qStringToCp932(QString::fromStdString(utf8)) == again);
  }

  // As UTF-8: what comes out is CP932 throughout, "?" standing in for what it cannot
  // hold, and it goes to UTF-8 and back unchanged.
  bool clean = false;
  const std::string sj = utf8ToCp932(in, &clean);
  if (clean) FUZZ_CHECK(ValidUtf8(in));
  bool sjOk = false;
  const std::string text = cp932ToUtf8(sj, &sjOk);
  FUZZ_CHECK(sjOk);
  FUZZ_CHECK(utf8ToCp932(text) == sj);
  return 0;
}
