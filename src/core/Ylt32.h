#pragma once
// Byte-wise text routines and the small file, folder and process helpers that almost
// every window uses.
//
// Every file of the program holds CP932 text in fields whose widths count bytes, and a
// double-byte character takes two cells on the text-cell screen, so texts are measured,
// cut and searched by their bytes. Byte positions count from 1; a double-byte character
// takes two positions (lead byte, then trail byte). The cutting routines cut exactly
// where they are told: a cut through a double-byte character leaves its lone lead or
// trail byte in the result, so that a fixed-width field always gets the bytes it asked
// for. Callers that must not split a character ask `ByteKind` first.
//
// File and folder names are system names (CP932, "\" separators, relative to the current
// folder) and are compared, wildcards included, without regard to letter case.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zano {

// ---- Byte-wise texts ----------------------------------------------------------------

// Number of bytes of the text.
int ByteLen(std::string_view text);
// The first n bytes (all of them when the text is shorter; none for n <= 0).
std::string ByteLeft(std::string_view text, int n);
// The last n bytes.
std::string ByteRight(std::string_view text, int n);
// len bytes from byte position start; positions outside the text give nothing.
std::string ByteMid(std::string_view text, int start, int len);
// Overwrites the text from byte position start with the bytes of `other`: at most len
// bytes, at most all of `other`, never past the end. The text's length never changes.
void ByteMidSet(std::string& text, int start, int len, std::string_view other);
// Byte position of the first occurrence of `sought` at or after byte position start,
// 0 when absent. Bytes compare exactly, so a match may begin at a trail byte.
int ByteInStr(int start, std::string_view text, std::string_view sought);
// 1 when byte p is the lead byte of a double-byte character (also when the text ends
// right after it), 2 when it is a trail byte, 0 for a single-byte character or outside.
int ByteKind(std::string_view text, int p);

// ---- Texts and paths ------------------------------------------------------------------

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
// The CP932 code of the first character: the byte for a single-byte character,
// lead * 256 + trail for a double-byte one (so "あ" gives 0x82A0); 0 for an empty text.
int AscCode(std::string_view text);

inline void SwapInt(std::int16_t& a, std::int16_t& b) noexcept { std::swap(a, b); }
inline void SwapLong(std::int32_t& a, std::int32_t& b) noexcept { std::swap(a, b); }
inline void SwapSingle(float& a, float& b) noexcept { std::swap(a, b); }
inline void SwapStr(std::string& a, std::string& b) noexcept { a.swap(b); }

// ---- Files and folders ----------------------------------------------------------------

// Attribute bits of a listing entry. This file system knows no hidden or system flag,
// so those two bits are never set; ordinary files carry the archive bit as they did
// on the system the program grew up on.
enum DirAttr : int {
  AttrReadOnly = 1,
  AttrHidden = 2,
  AttrSystem = 4,
  AttrFolder = 16,
  AttrArchive = 32,
};

// The result of `PathCheck` when a folder level is missing ("path not found").
inline constexpr int PathNotFound = 76;

struct DirEntry {
  std::string name;     // without folder, CP932
  int attrs = 0;        // DirAttr bits
  std::int64_t size = 0;  // bytes; 0 for folders
  std::string date;     // "yy/mm/dd" of the last write, local time; "--------" for "." and ".."
  std::string time;     // "hh:mm:ss", 24-hour, local time; "--------" for "." and ".."
};

// Lists the entries matching the pattern (wildcards "*" and "?" in its last part).
// Ordinary files always; folders when `attributes` holds 16, and when `attributes` is
// exactly 16 only folders. "." and ".." come first when the pattern matches them and
// the folder is not the file system's root; the other entries follow in name order.
// Every match is listed; a folder that cannot be read gives an empty listing.
std::vector<DirEntry> DirList(int attributes, std::string_view pattern);

// The name (without folder) of the first ordinary file matching the pattern, or the
// empty text when none matches or the search fails.
std::string FileMatch(std::string_view pattern);

// Deletes every ordinary file matching the pattern; failures are passed over.
void KillFile(std::string_view pattern);

// 0 when every folder level of the path exists, `PathNotFound` when one is missing. The
// levels are the prefixes that end just before a "\" (a drive root such as "C:\" and the
// last part, the file itself, are not levels).
int PathCheck(std::string_view path);

// Sets the file's last-write time to the local date "yyyy/mm/dd" and time "hh:mm:ss"
// (characters 10-11 of the time, when present, are milliseconds). The local time is
// converted by the time zone in force at that date, summer time included; the last
// access time stays. Does nothing when the file cannot be opened for writing or the
// date or time is not made of digits where digits belong.
void SetFileWriteTime(std::string_view path, std::string_view date, std::string_view time);

// There are no drive letters here: the drive of the current folder is the empty text,
// and `CurDirOf` gives the current folder (whatever drive it is asked for) as a system
// name ending in "\", so that CurDirOf(CurDrive()) + name names a file in it.
std::string CurDrive();
std::string CurDirOf(std::string_view drive = {});

// ---- Processes and waiting ------------------------------------------------------------

// Starts a program (a system name; a relative name that exists in the current folder is
// taken from there) with its arguments passed one by one, never through a shell. A
// failure to start is passed over.
void ShellMin(std::string_view program, const std::vector<std::string>& arguments = {});

// Waits `seconds` seconds while letting events run.
void WaitSeconds(int seconds);

}  // namespace zano
