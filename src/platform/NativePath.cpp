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

fs::path nativePath(std::string_view name) {
  std::string utf8 = cp932ToUtf8(name);
  for (char& ch : utf8)
    if (ch == '\\') ch = '/';
  fs::path given(utf8);
  std::error_code ec;
  if (fs::exists(given, ec)) return given;

  // Walk from the root and correct the case of each part that exists in another spelling.
  fs::path resolved = given.root_path();
  bool onDisk = true;
  for (const fs::path& part : given.relative_path()) {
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
  // Keep a trailing separator: callers append file names to folder names.
  if (!utf8.empty() && utf8.back() == '/' && !resolved.empty()) resolved /= "";
  return resolved;
}

std::string systemName(const fs::path& path) {
  std::string name = utf8ToCp932(path.string());
  for (char& ch : name)
    if (ch == '/') ch = '\\';
  return name;
}

}  // namespace zano
