#include "text/FileUtils.h"

#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"
#include "SysFile.h"
#include "settings/ProcZANO.h"
#include "text/ByteStrings.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zano {
namespace {

bool sameLetter(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// "*" any run of characters, "?" one character, everything else one character compared
// without regard to letter case.
bool wildMatch(QStringView pattern, QStringView name) {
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

// The same rules over bytes, for a pattern and a name that are both plain ASCII: most
// folders the store searches hold thousands of such names, and widening each one to
// UTF-16 would cost more than the search.
bool asciiWildMatch(std::string_view pattern, std::string_view name) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::size_t p = 0, n = 0, resume = 0;
  std::size_t star = std::string_view::npos;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool nameMatches(QStringView pattern, QStringView name) {
  if (wildMatch(pattern, name)) return true;
  // As on the old system, a pattern ending in ".*" also takes a name without extension;
  // callers list folders such as "1500" with "*.*".
  return pattern.endsWith(u".*") && !name.contains(u'.') && wildMatch(pattern.chopped(2), name);
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

std::string twoDigits3(int a, char sep, int b, int c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", a % 100, sep, b % 100, sep, c % 100);
  return buf;
}

struct Found {
  DirEntry entry;
  fs::path native;
  QString sortKey;
};

// The entry for `file` when the attribute filter lets it through.
bool makeEntry(const fs::path& file, const std::string& utf8Name, int attributes, Found& out) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  const bool folder = S_ISDIR(st.st_mode);
  if (!folder && !S_ISREG(st.st_mode)) return false;
  if (folder && !(attributes & AttrFolder)) return false;
  if (!folder && attributes == AttrFolder) return false;

  DirEntry& e = out.entry;
  e.name = systemName(fs::path(utf8Name));
  e.attrs = folder ? AttrFolder : AttrArchive;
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

Found dotEntry(const char* name, const fs::path& folder) {
  Found f;
  f.entry.name = name;
  f.entry.attrs = AttrFolder;
  f.entry.date = f.entry.time = "--------";
  f.native = folder / name;
  return f;
}

// With `failed`, the folder is opened through the file seam and a folder that cannot be
// opened or read through sets it.
std::vector<Found> findMatches(int attributes, std::string_view pattern, bool* failed = nullptr) {
  std::vector<Found> found;
  const std::size_t sep = LastSeparator(pattern, ":\\");
  const std::size_t nameAt = sep == std::string_view::npos ? 0 : sep + 1;
  const std::string_view folderName = pattern.substr(0, nameAt);
  const std::string_view namePattern = pattern.substr(nameAt);
  if (namePattern.empty()) return found;

  // A plain name is looked up directly; nativePath finds it in any letter case.
  if (!hasWildcard(namePattern) && namePattern != "." && namePattern != "..") {
    const fs::path file = nativePath(pattern);
    Found f;
    if (makeEntry(file, file.filename().string(), attributes, f)) found.push_back(std::move(f));
    return found;
  }

  const fs::path folder = folderName.empty() ? fs::path(".") : nativePath(folderName);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (failed) *failed = true;
    return found;
  }
  const QString wanted = cp932ToQString(namePattern);
  const bool asciiPattern = isAscii(namePattern);
  const bool dotStar = namePattern.ends_with(".*");

  // The file system's search gives "." and ".." first in every folder but the root.
  if ((attributes & AttrFolder) && !fs::equivalent(folder, fs::path("/"), ec)) {
    for (const char* dot : {".", ".."})
      if (nameMatches(wanted, QString::fromLatin1(dot))) found.push_back(dotEntry(dot, folder));
  }
  const std::size_t dots = found.size();

  // Read with readdir rather than a directory iterator, which builds a path for every
  // entry: the names are tested first and only the matches become paths.
  DIR* dir = nullptr;
  if (failed) {
    const int fd = sys::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (fd >= 0 && dir == nullptr) ::close(fd);
    if (dir == nullptr) *failed = true;
  } else {
    dir = ::opendir(folder.c_str());
  }
  if (dir) {
    while (true) {
      errno = 0;
      const dirent* d = ::readdir(dir);
      if (d == nullptr) {
        if (errno != 0 && failed) *failed = true;
        break;
      }
      const std::string_view name = d->d_name;
      if (name == "." || name == "..") continue;
      if (asciiPattern && isAscii(name)) {
        const bool match = asciiWildMatch(namePattern, name) ||
                           (dotStar && name.find('.') == std::string_view::npos &&
                            asciiWildMatch(namePattern.substr(0, namePattern.size() - 2), name));
        if (!match) continue;
      } else if (!nameMatches(wanted, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))) {
        continue;
      }
      Found f;
      if (makeEntry(folder / name, std::string(name), attributes, f)) found.push_back(std::move(f));
    }
    ::closedir(dir);
  }
  // Directory order is arbitrary here; name order makes "the first match" the same on
  // every run.
  std::sort(found.begin() + static_cast<std::ptrdiff_t>(dots), found.end(),
            [](const Found& a, const Found& b) {
              const int c = a.sortKey.compare(b.sortKey, Qt::CaseInsensitive);
              return c != 0 ? c < 0 : a.entry.name < b.entry.name;
            });
  return found;
}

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

void ReportDamagedFile(const std::string& name, const char* what) {
  // The scan reads files on worker threads too: the set is shared, and the message is
  // shown by the thread of the windows.
  static std::mutex mutex;
  {
    std::lock_guard lock(mutex);
    if (!Zano().DamagedFiles.insert(name).second) return;
  }
  QString text = QStringLiteral("%1 は壊れているため、").arg(cp932ToQString(name));
  text += what ? QString::fromUtf8(what) : QStringLiteral("読み込みませんでした。");
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && QThread::currentThread() != app->thread()) {
    QMetaObject::invokeMethod(app, [text] { tellUser(QStringLiteral("エラー"), text, MbExclamation); },
                              Qt::QueuedConnection);
    return;
  }
  tellUser(QStringLiteral("エラー"), text, MbExclamation);
}

bool IsPlainFileName(std::string_view name) {
  // Checked as the system name it becomes: a byte pair that is no character would be
  // converted apart, and what it hid could come out as a separator. The converter may
  // put the replacement character in for such a pair without reporting it; no CP932
  // character converts to that one.
  bool ok = false;
  const std::string converted = cp932ToUtf8(name, &ok);
  if (!ok || converted.find("\xEF\xBF\xBD") != std::string::npos || converted.empty() || converted == "." ||
      converted == "..")
    return false;
  // In UTF-8 a byte below 0x80 is always a character of its own.
  for (const char c : converted) {
    const auto ch = static_cast<unsigned char>(c);
    if (ch < 0x20 || ch == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  return true;
}

bool FileExists(std::string_view name) {
  std::error_code ec;
  return fs::is_regular_file(nativePath(name), ec);
}

bool NameTaken(std::string_view name) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(nativePath(name), ec)) || (ec && ec != std::errc::no_such_file_or_directory);
}

// ---- Files and folders ----------------------------------------------------------------

static std::vector<DirEntry> entriesOf(int attributes, std::string_view pattern, bool* failed) {
  std::vector<Found> found = findMatches(attributes, pattern, failed);
  std::vector<DirEntry> entries;
  entries.reserve(found.size());
  for (Found& f : found) entries.push_back(std::move(f.entry));
  return entries;
}

std::vector<DirEntry> DirList(int attributes, std::string_view pattern) { return entriesOf(attributes, pattern, nullptr); }

std::vector<DirEntry> DirList(int attributes, std::string_view pattern, bool& failed) {
  failed = false;
  return entriesOf(attributes, pattern, &failed);
}

std::string FileMatch(std::string_view pattern) {
  std::vector<Found> found = findMatches(0, pattern);
  return found.empty() ? std::string() : std::move(found.front().entry.name);
}

int KillFile(std::string_view pattern) {
  int kept = 0;
  for (const Found& f : findMatches(0, pattern)) {
    std::error_code ec;
    sys::remove(f.native, ec);
    if (ec) ++kept;
  }
  return kept;
}

int PathCheck(std::string_view path) {
  for (std::size_t i = 0; i < path.size(); i = CharEnd(path, i)) {
    if (path[i] != '\\' || CharEnd(path, i) != i + 1) continue;
    if (i == 0 || path[i - 1] == ':') continue;  // the root is not a level
    if (DirList(AttrFolder, path.substr(0, i)).empty()) return PathNotFound;
  }
  return 0;
}

bool LocalWriteTime(std::string_view date, std::string_view time, std::timespec& when) {
  std::tm tm {};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  if (!readNumber(date, 0, 4, year) || !readNumber(date, 5, 2, month) ||
      !readNumber(date, 8, 2, day) || !readNumber(time, 0, 2, hour) ||
      !readNumber(time, 3, 2, minute) || !readNumber(time, 6, 2, second))
    return false;
  if (time.size() >= 11 && !readNumber(time, 9, 2, millis)) millis = 0;
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // let the time-zone rules of that date decide on summer time
  const std::time_t utc = std::mktime(&tm);
  if (utc == static_cast<std::time_t>(-1)) return false;
  when.tv_sec = utc;
  when.tv_nsec = static_cast<long>(millis) * 1000000L;
  return true;
}

std::string CurDrive() { return {}; }

std::string CurDirOf(std::string_view /*drive*/) {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec) return {};
  std::string name = systemName(here);
  if (!EndsWithSeparator(name, "\\")) name += '\\';
  return name;
}

// ---- Processes and waiting ------------------------------------------------------------

void ShellMin(std::string_view program, const std::vector<std::string>& arguments) {
  fs::path exe = nativePath(program);
  std::error_code ec;
  // A bare name would otherwise be looked up on PATH before the program folder.
  if (exe.is_relative() && fs::exists(exe, ec)) exe = fs::absolute(exe, ec);
  ProcessRequest request;
  request.program = QString::fromStdString(exe.string());
  for (const std::string& a : arguments) request.arguments << cp932ToQString(a);
  startProcess(request);
}

void WaitSeconds(int n) {
  // A monotonic clock runs on across midnight and ignores changes of the wall clock.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(n);
  while (std::chrono::steady_clock::now() < until) {
    yieldToEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace zano
