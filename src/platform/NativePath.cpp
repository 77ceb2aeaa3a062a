#include "NativePath.h"

#include "Cp932.h"

#include <QString>
#include <system_error>

namespace fs = std::filesystem;

namespace zano {
namespace {

// The entry of `dir` whose name equals `part` without regard to letter case, or an
// empty path when there is none.
fs::path findIgnoringCase(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  const QString wanted = QString::fromStdString(part);
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (QString::fromStdString(name).compare(wanted, Qt::CaseInsensitive) == 0)
      return dir / name;
  }
  return {};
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
  // Walk from the root and correct the case of each part that exists in another spelling.
  return keepTrailing(resolveParts(given.root_path(), given.relative_path()), utf8);
}

fs::path nativePath(const fs::path& folder, std::string_view relativeName) {
  const std::string utf8 = utf8Name(relativeName);
  const fs::path given = folder / fs::path(utf8).relative_path();
  std::error_code ec;
  if (fs::exists(given, ec)) return given;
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
