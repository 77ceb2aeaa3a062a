#pragma once
// All text the program keeps (records, files, screens) is CP932 bytes in std::string.
// UTF-8 and QString appear only at the boundary to Qt and the operating system.
//
// The conversion goes through iconv's "CP932": unlike "SHIFT_JIS" it keeps 0x5C as
// the backslash and knows the NEC and IBM extension characters.
#include <QString>
#include <string>
#include <string_view>

namespace zano {

// CP932 bytes to UTF-8. Bytes that are not valid CP932 become U+FFFD; *ok reports it.
std::string cp932ToUtf8(std::string_view cp932, bool* ok = nullptr);
// UTF-8 to CP932. Characters CP932 cannot hold become "?"; *ok reports it.
std::string utf8ToCp932(std::string_view utf8, bool* ok = nullptr);

QString cp932ToQString(std::string_view cp932, bool* ok = nullptr);
std::string qStringToCp932(const QString& text, bool* ok = nullptr);

// True when byte b starts a double-byte CP932 character.
constexpr bool isCp932Lead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// True when byte b is a character by itself: ASCII or a half-width katakana. 0x80, 0xA0
// and 0xFD .. 0xFF are none.
constexpr bool isCp932Single(unsigned char b) { return b < 0x80 || (b >= 0xA1 && b <= 0xDF); }
// True when the two bytes are a character CP932 assigns (the user-defined area included).
bool isCp932Pair(unsigned char lead, unsigned char trail);

namespace literals {
// "表示"_sj: a Japanese literal written in UTF-8 source, as CP932 bytes.
inline std::string operator""_sj(const char* s, std::size_t n) {
  return utf8ToCp932(std::string_view(s, n));
}
}  // namespace literals

}  // namespace zano
