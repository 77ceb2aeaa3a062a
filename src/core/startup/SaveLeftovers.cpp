// What interrupted saves left: lists finished, temporaries removed.
#include "startup/SaveLeftovers.h"

#include "AtomicFile.h"
#include "FolderTree.h"
#include "NativePath.h"
#include "SysFile.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/SaveList.h"

#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace zano {
namespace {

// How deep below a price, stock or news tree the program writes: a product's folder
// and its strike folders (HostDir + code + "\" + strike + "\").
constexpr int kTreeDepth = 2;

// Removes the leftovers of `folder` and of every folder below it down to `depth`
// levels, never through a link, each folder once however it is reached.
class Sweep {
 public:
  int removed = 0;

  void operator()(const Fd& folder, int depth) {
    struct stat st {};
    if (::fstat(folder.get(), &st) != 0) return;
    if (!seen_.emplace(st.st_dev, st.st_ino).second) return;
    removed += removeSaveLeftoversAt(folder.get());
    if (depth <= 0) return;
    for (const std::string& name : FolderNames(folder.get(), true)) {
      const Fd below(sys::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (below.get() >= 0) (*this)(below, depth - 1);
    }
  }

 private:
  std::set<std::pair<dev_t, ino_t>> seen_;
};

// Sweeps the folders whole-file saves and the maintenance copies write into: those of
// them that lie in the program folder, reached without a link. A folder the settings
// place elsewhere is not the program's to sweep: the environment file may have come
// from a set-up archive.
int SweepSaveFolders(const FolderTree& program) {
  const Environment& e = Env();
  Sweep sweep;
  auto add = [&](const std::string& name, int depth) {
    FolderTree folder;
    if (program.subtree(nativePath(name.empty() ? "." : name), folder, FolderTree::Links::None) == 0)
      sweep(Fd(::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0)), depth);
  };
  add(".", 0);
  add(e.DataDir, 0);
  for (int kind = 13; kind <= 18; ++kind) add(e.DataDir + "$$" + std::to_string(kind) + "\\", 0);
  add(e.MenuDir, 0);
  add(e.AutoDir, 0);
  // The maintenance copies (from the data CD, a restore) write into the folders of the
  // price, stock and news trees: strike folders, the stock folders "1000" .. "9000", the
  // news folders of the codes.
  for (const std::string* tree : {&e.HostDir, &e.CorpDir, &e.InfoDir})
    if (!tree->empty()) add(*tree, kTreeDepth);
  // The chart refresh unpacks an archive into a folder of its own in ConvDir first (no
  // save writes there otherwise): one a killed run left goes with what it holds.
  FolderTree conv;
  if (program.subtree(nativePath(e.ConvDir.empty() ? "." : e.ConvDir), conv, FolderTree::Links::None) == 0)
    sweep.removed += removeUnpackLeftoversAt(conv.fd(), kUnpackStem);
  return sweep.removed;
}

}  // namespace

std::string ProgramSaveList() { return "SAVE.LST"; }
std::string PatternSaveList() { return Env().MenuDir + "PATTERN.LST"; }

bool MasterSaveFinish() { return CodeSaveFinish(ProgramSaveList()) && CodeSaveFinish(MenuSaveList()); }

int SaveLeftoversRemove() {
  // A save that had written its list is finished first: its temporaries are the new
  // files, not leftovers.
  // One that an older build left in DataDir names files of the program folder, which is
  // where it may act; a DataDir outside the program folder holds no list of this one's
  // (SaveListRecover leaves it alone).
  SaveListRecover(nativePath(Env().DataDir + "SAVE.LST"), fs::path("."));
  SaveListRecover(nativePath(ProgramSaveList()));
  SaveListRecover(nativePath(PatternSaveList()));
  SaveListRecover(nativePath(MenuSaveList()));
  // A program folder at a file system's root would take the sweep through the system.
  const FolderTree program(".");
  std::error_code ec;
  if (!program.isOpen() || fs::canonical(fs::current_path(ec), ec) == fs::path("/")) return 0;
  return SweepSaveFolders(program);
}

}  // namespace zano
