/*
 * Cuts, pads, searches and converts CP932 texts by byte, where a character takes one or two bytes.
 * CharEnd is the step from one character to the next, and the separator search, the path functions
 * and the width conversion rest on it; ByteKind makes its own walk for ByteMidChars. Such walks
 * start at the first byte, because a trail byte alone can look like a lead byte or an ASCII
 * character. Byte positions passed in and returned count from 1, and 0 means not found.
 */
#include "text/ByteStrings.h"

#include "Cp932.h"

#include <algorithm>

namespace zano {

// ---- Characters ---------------------------------------------------------------------

std::size_t CharEnd(std::string_view s, std::size_t i) {
  // Needs i below the size. A lead byte that ends the text counts as one byte, so the result never
  // passes the end.
  return (isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? i + 2 : i + 1;
}

// Searches forward, as a trail byte may equal "\": in 95 5C the 5C is skipped as part of a
// two-byte character.
std::size_t LastSeparator(std::string_view s, std::string_view seps) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); i = CharEnd(s, i))
    if (CharEnd(s, i) == i + 1 && seps.find(s[i]) != std::string_view::npos) found = i;
  return found;
}

bool EndsWithSeparator(std::string_view s, std::string_view seps) {
  const std::size_t at = LastSeparator(s, seps);
  // Without the npos test an empty text would pass, since npos + 1 wraps to 0.
  return at != std::string_view::npos && at + 1 == s.size();
}

// ---- Byte-wise texts ----------------------------------------------------------------

int ByteLen(std::string_view text) { return static_cast<int>(text.size()); }

// May cut a two-byte character in half; ByteMidChars is the cut that does not.
std::string ByteLeft(std::string_view text, int n) {
  if (n <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string ByteRight(std::string_view text, int n) {
  if (n <= 0) return {};
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(n));
  return std::string(text.substr(text.size() - count));
}

std::string BytePad(std::string_view text, int n) {
  std::string s = ByteLeft(text, n);
  s.resize(static_cast<std::size_t>(std::max(ByteLen(s), n)), ' ');
  return s;
}

// Right-aligns; a text that is too long loses its front, not its end.
std::string BytePadRight(std::string_view text, int n) {
  const int len = ByteLen(text);
  return len >= n ? ByteRight(text, n) : std::string(static_cast<std::size_t>(n - len), ' ') + std::string(text);
}

std::string ByteMid(std::string_view text, int start, int len) {
  if (len <= 0) return {};
  // A start below 1 uses up length: start -1 with len 4 gives the first two bytes. The wide type
  // keeps start + len from overflowing.
  const long long from = std::max(0LL, static_cast<long long>(start) - 1);
  const long long to = std::min(static_cast<long long>(text.size()),
                                static_cast<long long>(start) - 1 + len);
  if (from >= to) return {};
  return std::string(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

std::string ByteMidChars(std::string_view text, int start, int len) {
  std::string mid = ByteMid(text, start, len);
  if (mid.empty()) return mid;
  const int last = start + static_cast<int>(mid.size()) - 1;
  // Drops a lead byte cut from its trail, then a trail cut from its lead, so the result can be
  // shorter than len. From 41 82 A0 42, start 3 and len 2 give only 42.
  if (ByteKind(text, last) == 1) mid.pop_back();
  if (!mid.empty() && ByteKind(text, std::max(start, 1)) == 2) mid.erase(0, 1);
  return mid;
}

void ByteMidSet(std::string& text, int start, int len, std::string_view other) {
  if (start < 1 || len <= 0 || static_cast<std::size_t>(start) > text.size()) return;
  const std::size_t at = static_cast<std::size_t>(start) - 1;
  // Overwrites in place: the length of the text never changes, and what does not fit is dropped.
  const std::size_t count =
      std::min({static_cast<std::size_t>(len), other.size(), text.size() - at});
  text.replace(at, count, other.substr(0, count));
}

int ByteInStr(int start, std::string_view text, std::string_view sought) {
  const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
  if (from > text.size()) return 0;
  // Compares plain bytes, so a match can begin at a trail byte.
  const std::size_t at = text.find(sought, from);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int ByteKind(std::string_view text, int p) {
  if (p < 1 || static_cast<std::size_t>(p) > text.size()) return 0;
  const std::size_t wanted = static_cast<std::size_t>(p) - 1;
  std::size_t i = 0;
  while (true) {
    const bool lead = isCp932Lead(static_cast<unsigned char>(text[i]));
    if (i == wanted) return lead ? 1 : 0;
    // Returning here keeps i from stepping over the wanted byte, which is what ends the loop
    // within the text.
    if (lead && i + 1 == wanted) return 2;
    i = lead ? i + 2 : i + 1;
  }
}

// ---- Texts and paths ------------------------------------------------------------------

std::string RightTrim(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return std::string(text.substr(0, n));
}

std::string LeftTrim(std::string_view text) {
  const std::size_t i = text.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(text.substr(i));
}

std::string CutAtNull(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

std::string PathOnly(std::string_view path) {
  const std::size_t at = LastSeparator(path, "\\");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

void AddBackslash(std::string& path) {
  const std::size_t first = path.find_first_not_of(' ');
  const std::size_t last = path.find_last_not_of(' ');
  const std::string_view trimmed =
      first == std::string::npos ? std::string_view()
                                 : std::string_view(path).substr(first, last - first + 1);
  // A path already closed returns unchanged, outer blanks included; otherwise trailing blanks go
  // first. An empty or blank path becomes "\".
  if (EndsWithSeparator(trimmed, "\\/")) return;
  path.erase(last == std::string::npos ? 0 : last + 1);
  path += '\\';
}

std::string ToHalfWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = CharEnd(text, i);
    if (next == i + 2) {
      const auto lead = static_cast<unsigned char>(text[i]);
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      // Stays 0 for a character without a half-width form here, which is then copied whole. For 82
      // 51 the digit is '0' + 2.
      char half = 0;
      if (lead == 0x81 && trail == 0x40) half = ' ';
      else if (lead == 0x81 && trail == 0x43) half = ',';
      else if (lead == 0x81 && trail == 0x44) half = '.';
      else if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) half = static_cast<char>('0' + (trail - 0x4F));
      if (half) out += half;
      else out.append(text.substr(i, 2));
    } else {
      out += text[i];
    }
    i = next;
  }
  return out;
}

int AscCode(std::string_view text) {
  if (text.empty()) return 0;
  const auto first = static_cast<unsigned char>(text[0]);
  // Two-byte codes wrap to negative 16-bit values: 82 A0 is 33440 and returns -32096. Single bytes
  // stay 0 to 255.
  if (CharEnd(text, 0) == 2) return static_cast<std::int16_t>(first * 256 + static_cast<unsigned char>(text[1]));
  return first;
}

}  // namespace zano
