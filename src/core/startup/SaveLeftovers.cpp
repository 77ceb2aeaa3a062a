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

std::string ProgramSaveList() {
  constexpr const char* kName = "SAVE.LST";
  // Each folder as the kernel reaches it, without a closing separator.
  const auto real = [](const std::string& name) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(nativePath(name.empty() ? "." : name), ec), ec);
    while (!p.empty() && !p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
  };
  const fs::path menu = real(Env().MenuDir), host = real(Env().HostDir);
  fs::path common;
  for (auto m = menu.begin(), h = host.begin(); m != menu.end() && h != host.end() && *m == *h; ++m, ++h)
    common /= *m;
  std::error_code ec;
  const fs::path here = fs::canonical(fs::current_path(ec), ec);
  const fs::path inside = common.lexically_relative(here);
  if (!inside.empty() && *inside.begin() != "..")
    return inside == "." ? std::string(kName) : systemName(inside) + "\\" + kName;
  std::string folder = systemName(common);
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder + kName;
}
std::string PatternSaveList() { return Env().MenuDir + "PATTERN.LST"; }

int SaveLeftoversRemove() {
  // A save that had written its list is finished first: its temporaries are the new
  // files, not leftovers.
  const fs::path list = nativePath(ProgramSaveList());
  // One that an older build left in DataDir names the same files, all of them in the
  // tree of the list's present folder.
  const fs::path old = nativePath(Env().DataDir + "SAVE.LST");
  std::error_code ec;
  if (fs::weakly_canonical(fs::absolute(old, ec), ec) != fs::weakly_canonical(fs::absolute(list, ec), ec))
    SaveListRecover(old, fs::absolute(list, ec).parent_path());
  SaveListRecover(list);
  SaveListRecover(nativePath(PatternSaveList()));
  SaveListRecover(nativePath(MenuSaveList()));
  int removed = 0;
  for (const fs::path& folder : SaveFolders()) removed += removeSaveLeftovers(folder);
  return removed;
}

}  // namespace zano
