#include "NativePath.h"

#include "Cp932.h"

#include <QString>
#include <algorithm>
#include <dirent.h>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace zano {
namespace {

// The entry of `dir` whose name equals `part` without regard to letter case, or an
// empty path when there is none. Names are compared as the folder gives them and a path
// is made for the entry found alone: a folder of a whole market's files holds hundreds of
// entries, and each file a writer makes is looked for there first.
fs::path findIgnoringCase(const fs::path& dir, const std::string& part) {
  const auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Names of plain letters and digits, as nearly all are, compare without decoding.
  const bool asciiPart = ascii(part);
  const QString wanted = QString::fromStdString(part);
  DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!folder) return {};
  fs::path found;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    const bool same = asciiPart && ascii(name)
                          ? name.size() == part.size() &&
                                std::equal(name.begin(), name.end(), part.begin(),
                                           [&](char a, char b) { return lower(a) == lower(b); })
                          : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                                    .compare(wanted, Qt::CaseInsensitive) == 0;
    if (same) {
      found = dir / std::string(name);
      break;
    }
  }
  ::closedir(folder);
  return found;
}

}  // namespace

namespace {

// UTF-8 of a system name, "\" turned into "/" after decoding.
std::string utf8Name(std::string_view name) {
  std::string utf8 = cp932ToUtf8(name);
  for (char& ch : utf8)
    if (ch == '\\') ch = '/';
  return utf8;
}

// `start` followed by `rest`, each part that exists in another letter case spelt as it
// is on disk.
fs::path resolveParts(fs::path resolved, const fs::path& rest) {
  std::error_code ec;
  bool onDisk = true;
  for (const fs::path& part : rest) {
    const std::string p = part.string();
    if (p.empty()) continue;
    fs::path next = resolved / part;
    if (onDisk && p != "." && p != ".." && !fs::exists(next, ec)) {
      fs::path found = findIgnoringCase(resolved, p);
      if (!found.empty()) {
        next = found;
      } else {
        onDisk = false;
      }
    }
    resolved = std::move(next);
  }
  return resolved;
}

// The folder of a name missing as spelt when that folder exists as spelt, as for a file
// not made yet: then only the last part can be there in another letter case. Empty
// otherwise.
fs::path lastPartFolder(const fs::path& given) {
  if (!given.has_filename()) return {};
  fs::path folder = given.parent_path();
  std::error_code ec;
  if (!folder.has_relative_path() || !fs::exists(folder, ec)) return {};
  return folder;
}

// Keeps a trailing separator: callers append file names to folder names.
fs::path keepTrailing(fs::path resolved, const std::string& utf8) {
  if (!utf8.empty() && utf8.back() == '/' && !resolved.empty()) resolved /= "";
  return resolved;
}

}  // namespace

fs::path nativePath(std::string_view name) {
  const std::string utf8 = utf8Name(name);
  fs::path given(utf8);
  std::error_code ec;
  if (fs::exists(given, ec)) return given;
  if (const fs::path folder = lastPartFolder(given); !folder.empty())
    return keepTrailing(resolveParts(folder, given.filename()), utf8);
  // Walk from the root and correct the case of each part that exists in another spelling.
  return keepTrailing(resolveParts(given.root_path(), given.relative_path()), utf8);
}

fs::path nativePath(const fs::path& folder, std::string_view relativeName) {
  const std::string utf8 = utf8Name(relativeName);
  const fs::path given = folder / fs::path(utf8).relative_path();
  std::error_code ec;
  if (fs::exists(given, ec)) return given;
  if (const fs::path parent = lastPartFolder(given); !parent.empty())
    return keepTrailing(resolveParts(parent, given.filename()), utf8);
  return keepTrailing(resolveParts(folder, fs::path(utf8).relative_path()), utf8);
}

std::string systemName(const fs::path& path) {
  std::string name = utf8ToCp932(path.string());
  for (char& ch : name)
    if (ch == '/') ch = '\\';
  return name;
}

bool reachableName(const fs::path& path, std::string& name) {
  auto spell = [&name](const fs::path& p) {
    bool ok = true;
    std::string n = utf8ToCp932(p.string(), &ok);
    if (!ok) return false;
    for (char& ch : n)
      if (ch == '/') ch = '\\';
    name = std::move(n);
    return true;
  };
  if (spell(path)) return true;
  std::error_code ec;
  const fs::path relative = fs::absolute(path, ec).lexically_relative(fs::current_path(ec));
  return !ec && !relative.empty() && spell(relative);
}

}  // namespace zano
