#include "startup/SaveLeftovers.h"

#include "AtomicFile.h"
#include "NativePath.h"
#include "settings/ProcINIT.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace zano {
namespace {

std::vector<fs::path> SaveFolders() {
  const Environment& e = Env();
  std::vector<fs::path> folders{fs::path(".")};
  auto add = [&](const std::string& name) {
    if (!name.empty()) folders.push_back(nativePath(name));
  };
  add(e.DataDir);
  for (int kind = 13; kind <= 18; ++kind) add(e.DataDir + "$$" + std::to_string(kind) + "\\");
  add(e.MenuDir);
  add(e.AutoDir);
  add(e.HostDir);
  // Price files copied from the data CD land in the product folders; the strike
  // folders below them are many, and are left to the rare save that has no nameless
  // file.
  if (!e.HostDir.empty()) {
    std::error_code ec, kind;
    for (fs::directory_iterator it(nativePath(e.HostDir), ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(kind)) folders.push_back(it->path());
  }
  // MenuDir is DataDir unless the environment says otherwise.
  std::vector<fs::path> unique;
  for (const fs::path& f : folders) {
    const fs::path key = f.lexically_normal();
    if (std::find(unique.begin(), unique.end(), key) == unique.end()) unique.push_back(key);
  }
  return unique;
}

}  // namespace

int SaveLeftoversRemove() {
  int removed = 0;
  for (const fs::path& folder : SaveFolders()) removed += removeSaveLeftovers(folder);
  return removed;
}

}  // namespace zano
