/*
 * Provides byte-wise text routines, CP932 path handling, file searches and waiting on top of
 * POSIX, the C++ file system library and Qt. Byte positions in the text routines count from 1 and
 * may fall inside a double-byte character, whereas path code steps with charEnd so that a trail
 * byte is never read as a separator. DirList, FileMatch, KillFile and PathCheck all rest on
 * findMatches, which splits a pattern into folder and name, filters by attributes and returns a
 * sorted list. File errors mostly show as empty results or no action, so callers cannot tell a
 * missing folder from one without matches.
 */
#include "Ylt32.h"

#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zano {
namespace {

// The offset just after the character that starts at offset i. A lead byte at the very
// end has no trail byte and counts as a character of its own.
std::size_t charEnd(std::string_view s, std::size_t i) {
  return (isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? i + 2 : i + 1;
}

// Offset of the last character of `s` that is a single byte found in `seps`, or npos.
// Walking character by character keeps the trail byte of "ソ" (0x5C) from being taken
// for a "\".
std::size_t lastSeparator(std::string_view s, std::string_view seps) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); i = charEnd(s, i))
    if (charEnd(s, i) == i + 1 && seps.find(s[i]) != std::string_view::npos) found = i;
  return found;
}

// True when the last character of `s` is a single byte found in `seps`.
bool endsWithSeparator(std::string_view s, std::string_view seps) {
  const std::size_t at = lastSeparator(s, seps);
  return at != std::string_view::npos && at + 1 == s.size();
}

bool sameLetter(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// "*" any run of characters, "?" one character, everything else one character compared
// without regard to letter case.
bool wildMatch(QStringView pattern, QStringView name) {
  // `star` is the last "*" seen and `resume` the place in the name where its run currently ends.
  // On a mismatch that run grows by one character and matching restarts behind the star. "a*b" on
  // "abb" first pairs "b" with the middle letter, runs out of pattern, then lets "*" take that
  // letter and succeeds. Going back to the last star is enough, because earlier ones have already
  // matched as little as possible.
  qsizetype p = 0, n = 0, star = -1, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star >= 0) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool nameMatches(QStringView pattern, QStringView name) {
  if (wildMatch(pattern, name)) return true;
  // As on the old system, a pattern ending in ".*" also takes a name without extension;
  // callers list folders such as "1500" with "*.*".
  return pattern.endsWith(u".*") && !name.contains(u'.') && wildMatch(pattern.chopped(2), name);
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// The remainder keeps each part to two digits, so the year 2024 is written as "24".
std::string twoDigits3(int a, char sep, int b, int c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", a % 100, sep, b % 100, sep, c % 100);
  return buf;
}

// A match on its way through findMatches: callers of DirList get only `entry`, KillFile removes by
// `native`, and `sortKey` serves the ordering.
struct Found {
  DirEntry entry;
  fs::path native;
  QString sortKey;
};

// The entry for `file` when the attribute filter lets it through.
bool makeEntry(const fs::path& file, const std::string& utf8Name, int attributes, Found& out) {
  struct stat st {};
  // stat follows symbolic links, so a link counts as its target and a dangling one is dropped.
  if (::stat(file.c_str(), &st) != 0) return false;
  const bool folder = S_ISDIR(st.st_mode);
  if (!folder && !S_ISREG(st.st_mode)) return false;
  if (folder && !(attributes & AttrFolder)) return false;
  // Only a filter of exactly AttrFolder shuts out plain files; AttrFolder combined with other bits
  // lets both through, and 0 gives files alone.
  if (!folder && attributes == AttrFolder) return false;

  DirEntry& e = out.entry;
  e.name = systemName(fs::path(utf8Name));
  e.attrs = folder ? AttrFolder : AttrArchive;
  // This looks at the owner's write bit only, not at whether the running user may write.
  if (!(st.st_mode & S_IWUSR)) e.attrs |= AttrReadOnly;
  e.size = folder ? 0 : static_cast<std::int64_t>(st.st_size);
  std::tm tm {};
  const std::time_t t = st.st_mtime;
  if (::localtime_r(&t, &tm)) {
    e.date = twoDigits3(tm.tm_year + 1900, '/', tm.tm_mon + 1, tm.tm_mday);
    e.time = twoDigits3(tm.tm_hour, ':', tm.tm_min, tm.tm_sec);
  } else {
    e.date = e.time = "--------";
  }
  out.native = file;
  out.sortKey = QString::fromStdString(utf8Name);
  return true;
}

// `sortKey` stays empty because these entries are kept out of the sort.
Found dotEntry(const char* name, const fs::path& folder) {
  Found f;
  f.entry.name = name;
  f.entry.attrs = AttrFolder;
  f.entry.date = f.entry.time = "--------";
  f.native = folder / name;
  return f;
}

std::vector<Found> findMatches(int attributes, std::string_view pattern) {
  std::vector<Found> found;
  const std::size_t sep = lastSeparator(pattern, ":\\");
  const std::size_t nameAt = sep == std::string_view::npos ? 0 : sep + 1;
  const std::string_view folderName = pattern.substr(0, nameAt);
  const std::string_view namePattern = pattern.substr(nameAt);
  // A pattern that ends in a separator names nothing, so folders must be asked for without the
  // trailing "\".
  if (namePattern.empty()) return found;

  // A plain name is looked up directly; nativePath finds it in any letter case.
  if (!hasWildcard(namePattern) && namePattern != "." && namePattern != "..") {
    const fs::path file = nativePath(pattern);
    Found f;
    // The name comes from the resolved path, not from the pattern, so the entry carries the
    // spelling nativePath found.
    if (makeEntry(file, file.filename().string(), attributes, f)) found.push_back(std::move(f));
    return found;
  }

  const fs::path folder = folderName.empty() ? fs::path(".") : nativePath(folderName);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return found;
  // Matching runs on Unicode text so that "?" takes a whole double-byte character rather than one
  // of its bytes.
  const QString wanted = cp932ToQString(namePattern);

  // The file system's search gives "." and ".." first in every folder but the root.
  if ((attributes & AttrFolder) && !fs::equivalent(folder, fs::path("/"), ec)) {
    for (const char* dot : {".", ".."})
      if (nameMatches(wanted, QString::fromLatin1(dot))) found.push_back(dotEntry(dot, folder));
  }
  // Entries before this index are "." and ".." and stay in front of the sorted part.
  const std::size_t dots = found.size();

  // An error during the scan ends it and keeps what was found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!nameMatches(wanted, QString::fromStdString(name))) continue;
    Found f;
    if (makeEntry(it->path(), name, attributes, f)) found.push_back(std::move(f));
  }
  // Directory order is arbitrary here; name order makes "the first match" the same on
  // every run.
  std::sort(found.begin() + static_cast<std::ptrdiff_t>(dots), found.end(),
            [](const Found& a, const Found& b) {
              // Names that differ only in letter case can exist side by side here; comparing their
              // bytes gives them a fixed order too.
              const int c = a.sortKey.compare(b.sortKey, Qt::CaseInsensitive);
              return c != 0 ? c < 0 : a.entry.name < b.entry.name;
            });
  return found;
}

// Digits only: a sign or a blank fails. A failure part-way leaves the digits read so far in `out`,
// so a caller that carries on must reset it, as SetFileWriteTime does with `millis`.
bool readNumber(std::string_view s, std::size_t from, std::size_t count, int& out) {
  if (s.size() < from + count) return false;
  out = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

// ---- Byte-wise texts ----------------------------------------------------------------

int ByteLen(std::string_view text) { return static_cast<int>(text.size()); }

std::string ByteLeft(std::string_view text, int n) {
  if (n <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string ByteRight(std::string_view text, int n) {
  if (n <= 0) return {};
  // The count is limited first, because subtracting a larger one from the unsigned size would wrap
  // round.
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(n));
  return std::string(text.substr(text.size() - count));
}

// A start below 1 uses up part of the length: start -1 and length 4 on "abcdef" cover positions -1
// to 2 and give "ab". The sums are done in long long so that a large start plus length cannot
// overflow.
std::string ByteMid(std::string_view text, int start, int len) {
  if (len <= 0) return {};
  const long long from = std::max(0LL, static_cast<long long>(start) - 1);
  const long long to = std::min(static_cast<long long>(text.size()),
                                static_cast<long long>(start) - 1 + len);
  if (from >= to) return {};
  return std::string(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

// Overwrites in place and never changes the length of `text`. The shortest of `len`, `other` and
// the room left decides: "XYZ" with length 4 at position 5 of "abcdef" gives "abcdXY".
void ByteMidSet(std::string& text, int start, int len, std::string_view other) {
  if (start < 1 || len <= 0 || static_cast<std::size_t>(start) > text.size()) return;
  const std::size_t at = static_cast<std::size_t>(start) - 1;
  const std::size_t count =
      std::min({static_cast<std::size_t>(len), other.size(), text.size() - at});
  text.replace(at, count, other.substr(0, count));
}

// Returns a position counted from 1, or 0 when nothing is found. Bytes are compared without regard
// to characters, so a "\" is also found in the trail byte of "ソ"; lastSeparator is the search for
// paths.
int ByteInStr(int start, std::string_view text, std::string_view sought) {
  const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
  if (from > text.size()) return 0;
  const std::size_t at = text.find(sought, from);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Gives 1 for a lead byte, 2 for a trail byte and 0 for a single byte or a position outside the
// text. In "Aソ" positions 1, 2 and 3 give 0, 1 and 2. The walk must start at the beginning, since
// a trail byte by itself can look like a letter or a lead byte.
int ByteKind(std::string_view text, int p) {
  if (p < 1 || static_cast<std::size_t>(p) > text.size()) return 0;
  const std::size_t wanted = static_cast<std::size_t>(p) - 1;
  std::size_t i = 0;
  while (true) {
    const bool lead = isCp932Lead(static_cast<unsigned char>(text[i]));
    if (i == wanted) return lead ? 1 : 0;
    if (lead && i + 1 == wanted) return 2;
    i = lead ? i + 2 : i + 1;
  }
}

// ---- Texts and paths ------------------------------------------------------------------

std::string CutAtNull(std::string_view text) {
  // Without a null, find returns npos and substr takes the whole text.
  return std::string(text.substr(0, text.find('\0')));
}

// The "\" stays on the result; a path without one gives an empty text, even with a drive colon.
std::string PathOnly(std::string_view path) {
  const std::size_t at = lastSeparator(path, "\\");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

void AddBackslash(std::string& path) {
  const std::size_t first = path.find_first_not_of(' ');
  const std::size_t last = path.find_last_not_of(' ');
  const std::string_view trimmed =
      first == std::string::npos ? std::string_view()
                                 : std::string_view(path).substr(first, last - first + 1);
  // The test ignores surrounding blanks, but a path that passes it is left as it is, blanks
  // included. Otherwise trailing blanks go before the "\" is added: "DATA  " becomes "DATA\", and
  // a blank path becomes "\".
  if (endsWithSeparator(trimmed, "\\/")) return;
  path.erase(last == std::string::npos ? 0 : last + 1);
  path += '\\';
}

// Converts only the full-width blank, comma, full stop and digits; other characters are copied
// whole. The digit bytes 82 51 give '0' + 2, so "１，２３４" becomes "1,234".
std::string ToHalfWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = charEnd(text, i);
    if (next == i + 2) {
      const auto lead = static_cast<unsigned char>(text[i]);
      const auto trail = static_cast<unsigned char>(text[i + 1]);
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

// A double-byte character gives lead * 256 + trail, so "ソ" (83 5C) is 131 * 256 + 92 = 33628; an
// empty text gives 0.
int AscCode(std::string_view text) {
  if (text.empty()) return 0;
  const auto first = static_cast<unsigned char>(text[0]);
  if (charEnd(text, 0) == 2) return first * 256 + static_cast<unsigned char>(text[1]);
  return first;
}

// ---- Files and folders ----------------------------------------------------------------

std::vector<DirEntry> DirList(int attributes, std::string_view pattern) {
  std::vector<Found> found = findMatches(attributes, pattern);
  std::vector<DirEntry> entries;
  entries.reserve(found.size());
  for (Found& f : found) entries.push_back(std::move(f.entry));
  return entries;
}

std::string FileMatch(std::string_view pattern) {
  // Filter 0 leaves folders out, so a folder of that name does not count as a match.
  std::vector<Found> found = findMatches(0, pattern);
  return found.empty() ? std::string() : std::move(found.front().entry.name);
}

void KillFile(std::string_view pattern) {
  // The list is complete before the first removal, so deleting cannot disturb the folder scan.
  // Folders are never matched, and a file that cannot be removed is passed over.
  for (const Found& f : findMatches(0, pattern)) {
    std::error_code ec;
    fs::remove(f.native, ec);
  }
}

// Checks the folder in front of each "\": for "HOST\DATA\A.DBF" that is "HOST", then "HOST\DATA".
// What follows the last "\" is not checked.
int PathCheck(std::string_view path) {
  for (std::size_t i = 0; i < path.size(); i = charEnd(path, i)) {
    if (path[i] != '\\' || charEnd(path, i) != i + 1) continue;
    if (i == 0 || path[i - 1] == ':') continue;  // the root is not a level
    if (DirList(AttrFolder, path.substr(0, i)).empty()) return PathNotFound;
  }
  return 0;
}

void SetFileWriteTime(std::string_view path, std::string_view date, std::string_view time) {
  std::tm tm {};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  // Digits are taken from fixed places, as in "yyyy/mm/dd" and "hh:mm:ss", whatever the separators
  // are. Text that does not fit leaves the file untouched; this includes a DirEntry date, whose
  // year has two digits.
  if (!readNumber(date, 0, 4, year) || !readNumber(date, 5, 2, month) ||
      !readNumber(date, 8, 2, day) || !readNumber(time, 0, 2, hour) ||
      !readNumber(time, 3, 2, minute) || !readNumber(time, 6, 2, second))
    return;
  if (time.size() >= 11 && !readNumber(time, 9, 2, millis)) millis = 0;
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // let the time-zone rules of that date decide on summer time
  const std::time_t utc = std::mktime(&tm);
  if (utc == static_cast<std::time_t>(-1)) return;

  // Without O_CREAT a missing file is not created.
  const int fd = ::open(nativePath(path).c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  // UTIME_OMIT leaves the access time as it is; only the write time is set.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {utc, static_cast<long>(millis) * 1000000L}};
  ::futimens(fd, times);
  ::close(fd);
}

std::string CurDrive() { return {}; }

std::string CurDirOf(std::string_view /*drive*/) {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec) return {};
  std::string name = systemName(here);
  // The result ends in "\" so that a file name can be appended directly.
  if (!endsWithSeparator(name, "\\")) name += '\\';
  return name;
}

// ---- Processes and waiting ------------------------------------------------------------

void ShellMin(std::string_view program, const std::vector<std::string>& arguments) {
  fs::path exe = nativePath(program);
  // A relative name that does not exist from the current folder is passed on unchanged.
  std::error_code ec;
  // A bare name would otherwise be looked up on PATH before the program folder.
  if (exe.is_relative() && fs::exists(exe, ec)) exe = fs::absolute(exe, ec);
  ProcessRequest request;
  request.program = QString::fromStdString(exe.string());
  for (const std::string& a : arguments) request.arguments << cp932ToQString(a);
  startProcess(request);
}

// Zero or a negative count returns at once. The short sleep keeps the loop from occupying a
// processor, and the wait can run over by one sleep plus the time yieldToEvents takes.
void WaitSeconds(int n) {
  // A monotonic clock runs on across midnight and ignores changes of the wall clock.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(n);
  while (std::chrono::steady_clock::now() < until) {
    yieldToEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace zano
