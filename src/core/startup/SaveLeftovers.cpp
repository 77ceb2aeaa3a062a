// What interrupted saves left: lists finished, temporaries removed.
#include "startup/SaveLeftovers.h"

#include "AtomicFile.h"
#include "NativePath.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/SaveList.h"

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
  // The maintenance copies (from the data CD, a restore) write into every folder of the
  // price, stock and news trees, at any depth: strike folders, the stock folders
  // "1000" .. "9000", the news folders of the codes.
  for (const std::string* tree : {&e.HostDir, &e.CorpDir, &e.InfoDir}) {
    if (tree->empty()) continue;
    folders.push_back(nativePath(*tree));
    std::error_code ec, kind;
    for (fs::recursive_directory_iterator it(nativePath(*tree), ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(kind) && !it->is_symlink(kind)) folders.push_back(it->path());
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

std::string ProgramSaveList() { return Env().DataDir + "SAVE.LST"; }
std::string PatternSaveList() { return Env().MenuDir + "PATTERN.LST"; }

int SaveLeftoversRemove() {
  // A save that had written its list is finished first: its temporaries are the new
  // files, not leftovers.
  SaveListRecover(nativePath(ProgramSaveList()));
  SaveListRecover(nativePath(PatternSaveList()));
  SaveListRecover(nativePath(MenuSaveList()));
  int removed = 0;
  for (const fs::path& folder : SaveFolders()) removed += removeSaveLeftovers(folder);
  return removed;
}

}  // namespace zano
