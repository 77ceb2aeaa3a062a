#pragma once
// Byte-wise text routines that almost every window uses.
//
// Every file of the program holds CP932 text in fields whose widths count bytes, and a
// double-byte character takes two cells on the text-cell screen, so texts are measured,
// cut and searched by their bytes. Byte positions count from 1; a double-byte character
// takes two positions (lead byte, then trail byte). The cutting routines cut exactly
// where they are told: a cut through a double-byte character leaves its lone lead or
// trail byte in the result, so that a fixed-width field always gets the bytes it asked
// for. Callers that must not split a character ask `ByteKind` first.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zano {

// ---- Byte-wise texts ----------------------------------------------------------------

// Number of bytes of the text.
int ByteLen(std::string_view text);
// The first n bytes (all of them when the text is shorter; none for n <= 0).
std::string ByteLeft(std::string_view text, int n);
// The last n bytes.
std::string ByteRight(std::string_view text, int n);
// Exactly n bytes for a column: left-aligned, cut or padded with blanks.
std::string BytePad(std::string_view text, int n);
// Exactly n bytes, right-aligned: blanks before a shorter text, a longer one keeps its
// right n bytes.
std::string BytePadRight(std::string_view text, int n);
// len bytes from byte position start; positions outside the text give nothing.
std::string ByteMid(std::string_view text, int start, int len);
// The characters of a fixed-width field: as ByteMid, without the half of a double-byte
// character that the field's first or last byte would cut off. For a field taken from
// outside text into a record, where a lone byte would pair up with what follows it.
std::string ByteMidChars(std::string_view text, int start, int len);
// Overwrites the text from byte position start with the bytes of `other`: at most len
// bytes, at most all of `other`, never past the end. The text's length never changes.
void ByteMidSet(std::string& text, int start, int len, std::string_view other);
// Byte position of the first occurrence of `sought` at or after byte position start,
// 0 when absent. Bytes compare exactly, so a match may begin at a trail byte.
int ByteInStr(int start, std::string_view text, std::string_view sought);
// 1 when byte p is the lead byte of a double-byte character (also when the text ends
// right after it), 2 when it is a trail byte, 0 for a single-byte character or outside.
int ByteKind(std::string_view text, int p);

// The offset just after the character that starts at offset i (a lead byte at the very
// end counts as a character of its own).
std::size_t CharEnd(std::string_view text, std::size_t i);
// Offset of the last character that is a single byte found in `seps`, or npos. Walking
// character by character keeps the trail byte of "ソ" (0x5C) from being taken for a "\".
std::size_t LastSeparator(std::string_view text, std::string_view seps);
// True when the last character is a single byte found in `seps`.
bool EndsWithSeparator(std::string_view text, std::string_view seps);

// ---- Texts and paths ------------------------------------------------------------------

// The text without its trailing blanks and NUL bytes (a fixed-width field as shown).
std::string RightTrim(std::string_view text);
// The text without its leading blanks (a number right-aligned in its field, as typed).
std::string LeftTrim(std::string_view text);
// The text up to (without) its first NUL byte.
std::string CutAtNull(std::string_view text);
// The path up to and including its last "\"; empty when it has none. The 0x5C trail byte
// of a character such as "ソ" is not a "\".
std::string PathOnly(std::string_view path);
// Gives a folder name its closing "\": when the name, trimmed of blanks, ends neither in
// "\" nor in "/", it becomes the name without its trailing blanks followed by "\".
void AddBackslash(std::string& path);
// Full-width "　", "，", "．" and "０" to "９" become their half-width forms; every other
// character stays as it is (a full-width minus sign too).
std::string ToHalfWidth(std::string_view text);
// The CP932 code of the first character as a signed 16-bit value, the form key codes
// take (so a message line's key and the text it came from compare equal): the byte for a
// single-byte character, lead * 256 + trail for a double-byte one taken as signed ("あ",
// 0x82A0, gives -32096); 0 for an empty text.
int AscCode(std::string_view text);

inline void SwapInt(std::int16_t& a, std::int16_t& b) noexcept { std::swap(a, b); }
inline void SwapLong(std::int32_t& a, std::int32_t& b) noexcept { std::swap(a, b); }
inline void SwapSingle(float& a, float& b) noexcept { std::swap(a, b); }
inline void SwapStr(std::string& a, std::string& b) noexcept { a.swap(b); }

}  // namespace zano
