#include "Cp932.h"

#include <bitset>
#include <cerrno>
#include <iconv.h>

namespace zano {
namespace {

// One converter per direction and thread; iconv_open is far dearer than a conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in, replacing each unconvertible sequence by `replacement` and skipping
  // `skip(in)` bytes of it.
  template <typename Skip>
  std::string run(std::string_view in, std::string_view replacement, Skip skip, bool* ok) {
    std::string out;
    bool clean = cd_ != reinterpret_cast<iconv_t>(-1);
    if (!clean) {
      if (ok) *ok = false;
      return out;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 3 + 8);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    size_t used = 0;
    while (srcLeft > 0) {
      char* dst = out.data() + used;
      size_t dstLeft = out.size() - used;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      used = out.size() - dstLeft;
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ or EINVAL (a truncated sequence at the end): replace and go on.
      clean = false;
      if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
      out.replace(used, replacement.size(), replacement);
      used += replacement.size();
      size_t n = std::min(srcLeft, skip(std::string_view(src, srcLeft)));
      src += n;
      srcLeft -= n;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    if (ok) *ok = clean;
    return out;
  }

 private:
  iconv_t cd_;
};

size_t skipCp932(std::string_view s) {
  auto b = static_cast<unsigned char>(s[0]);
  return (isCp932Lead(b) && s.size() >= 2) ? 2 : 1;
}

size_t skipUtf8(std::string_view s) {
  auto b = static_cast<unsigned char>(s[0]);
  size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  // Never skip into the next character when the sequence is broken.
  for (size_t i = 1; i < n; ++i)
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
  return n;
}

bool isAscii(std::string_view s) {
  for (char ch : s)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

}  // namespace

std::string cp932ToUtf8(std::string_view cp932, bool* ok) {
  if (isAscii(cp932)) {
    if (ok) *ok = true;
    return std::string(cp932);
  }
  thread_local Converter c("UTF-8", "CP932");
  return c.run(cp932, "\xEF\xBF\xBD", skipCp932, ok);
}

std::string utf8ToCp932(std::string_view utf8, bool* ok) {
  if (isAscii(utf8)) {
    if (ok) *ok = true;
    return std::string(utf8);
  }
  thread_local Converter c("CP932", "UTF-8");
  return c.run(utf8, "?", skipUtf8, ok);
}

QString cp932ToQString(std::string_view cp932, bool* ok) {
  return QString::fromStdString(cp932ToUtf8(cp932, ok));
}

std::string qStringToCp932(const QString& text, bool* ok) {
  return utf8ToCp932(text.toStdString(), ok);
}

bool isCp932Pair(unsigned char lead, unsigned char trail) {
  // Which pairs are assigned is asked of the converter once, for all of them.
  static const std::bitset<65536> assigned = [] {
    std::bitset<65536> bits;
    for (int l = 0x81; l <= 0xFC; ++l) {
      if (!isCp932Lead(static_cast<unsigned char>(l))) continue;
      for (int t = 0x40; t <= 0xFC; ++t) {
        const char pair[2] = {static_cast<char>(l), static_cast<char>(t)};
        bool ok = true;
        const std::string utf8 = cp932ToUtf8(std::string_view(pair, 2), &ok);
        // A valid pair is one character: a trail byte taken as a character of its own
        // would give two.
        int characters = 0;
        for (unsigned char b : utf8) characters += (b & 0xC0) != 0x80;
        if (ok && characters == 1) bits.set(l * 256 + t);
      }
    }
    return bits;
  }();
  return assigned.test(lead * 256u + trail);
}

}  // namespace zano
