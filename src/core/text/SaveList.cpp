// The list of a save of several files, its temporaries, and the finishing of a list a
// crash left.
#include "text/SaveList.h"

#include "AtomicFile.h"
#include "FolderTree.h"
#include "SysFile.h"

#include <cerrno>
#include <cstdint>
#include <charconv>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace zano {

namespace {

SaveListHook& Hook() {
  static SaveListHook hook;
  return hook;
}

void Stop() {
  if (Hook()) Hook()();
}

// The list names files by their bytes, whatever characters they hold.
std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

bool Unhex(std::string_view hex, std::string& out) {
  out.clear();
  if (hex.size() % 2 != 0) return false;
  auto value = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// What stands at a place, not followed: 0 when something does (in `st`), or the errno.
int StatAt(const FolderTree::Place& at, struct stat& st) {
  return ::fstatat(at.folder.get(), at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

// A file of the save's: what stands at its place is a plain file (or nothing). A folder,
// a link or a device in a file's place is no file of the program's, and a file nobody
// may write was made read-only by somebody.
int SaveFileAt(const FolderTree::Place& at, bool& exists, struct stat& st) {
  const int error = StatAt(at, st);
  exists = error == 0;
  if (error != 0 && error != ENOENT) return error;
  if (exists && !S_ISREG(st.st_mode)) return EISDIR;
  if (exists && (st.st_mode & 0222) == 0) return EACCES;
  return 0;
}

// Writes a patch at its place, flushed: 0 or the errno. A patch lies within its file or
// right at its end: one that would leave a hole names no record of the file.
int PatchAt(const FolderTree::Place& at, std::int64_t offset, std::string_view bytes) {
  const Fd fd(sys::openat(at.folder.get(), at.name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EISDIR;
  if (offset < 0 || offset > st.st_size ||
      static_cast<std::uint64_t>(offset) + bytes.size() > static_cast<std::uint64_t>(INT64_MAX))
    return EFBIG;
  if (!writeAll(fd.get(), bytes, offset) || sys::fsync(fd.get()) != 0) return errno;
  return 0;
}

// Flushes a folder's names; a file system that cannot flush one keeps them as it can.
void SyncFolder(int folder) {
  if (folder >= 0) sys::fsync(folder);
}
void SyncFolder(const fs::path& folder) {
  const Fd fd(sys::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  SyncFolder(fd.get());
}

// Holds the list's lock (the list's name with ".LCK") for its life: two processes never
// commit or finish a list at once.
class Lock {
 public:
  explicit Lock(fs::path list) {
    list.replace_extension(".LCK");
    fd_ = sys::open(list.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) fd_ = sys::open(list.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~Lock() {
    if (fd_ >= 0) sys::close(fd_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int fd_ = -1;
};

std::vector<fs::path>& SetAside() {
  static std::vector<fs::path> lists;
  return lists;
}

// One line of a list, as commit writes it.
struct Step {
  char what = 0;
  fs::path first, second;  // R: temporary and file; D, P: the file
  std::int64_t offset = 0;
  std::string bytes;
};

bool ParseLine(const std::string& line, Step& step) {
  std::istringstream in(line);
  std::string what, a, b, c, more;
  in >> what >> a >> b >> c >> more;
  std::string first, second;
  // A commit renames only its own temporaries, each onto the file beside it: a rename
  // of anything else (a folder above all, whose move would lead later steps elsewhere)
  // is no line of this program's.
  if (what == "R" && c.empty() && Unhex(a, first) && Unhex(b, second) && !first.empty() && !second.empty()) {
    step = {'R', fs::path(first), fs::path(second), 0, {}};
    return step.first.parent_path() == step.second.parent_path() && step.second.has_filename() &&
           isSaveTempName(step.first.filename().string(), step.second.filename().string());
  }
  if (what == "D" && b.empty() && Unhex(a, first) && !first.empty()) {
    step = {'D', fs::path(first), {}, 0, {}};
    return true;
  }
  if (what == "P" && more.empty() && Unhex(a, first) && !first.empty() && Unhex(c, second)) {
    std::int64_t offset = -1;
    const auto [end, error] = std::from_chars(b.data(), b.data() + b.size(), offset);
    if (error != std::errc() || end != b.data() + b.size() || offset < 0) return false;
    step = {'P', fs::path(first), {}, offset, std::move(second)};
    return true;
  }
  return false;
}

}  // namespace

fs::path SaveListSetAsideName(const fs::path& list) {
  fs::path name = list;
  name += ".BAD";
  return name;
}

std::vector<fs::path> SaveListsSetAside() { return std::exchange(SetAside(), {}); }

SaveListHook SetSaveListHook(SaveListHook hook) {
  SaveListHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

void SaveList::replace(const fs::path& file, std::string bytes) {
  changes_.push_back({'R', file, {}, 0, std::move(bytes)});
}

void SaveList::patch(const fs::path& file, std::int64_t offset, std::string bytes) {
  changes_.push_back({'P', file, {}, offset, std::move(bytes)});
}

void SaveList::remove(const fs::path& file) { changes_.push_back({'D', file, {}, 0, {}}); }

SaveListStatus SaveList::commit(const Patcher& patcher) {
  const Lock lock(list_);
  // Every file is placed beneath the list's folder before anything is written, and each
  // act goes through the folder it was placed in: a save that reaches out of the list's
  // folder could never be finished from its list.
  const FolderTree tree(list_.parent_path());
  if (!tree.isOpen()) return SaveListStatus::Failed;
  std::vector<FolderTree::Place> places(changes_.size());
  for (std::size_t i = 0; i < changes_.size(); ++i)
    if (tree.locate(changes_[i].file, places[i], changes_[i].what == 'P') != 0) return SaveListStatus::Failed;
  std::vector<std::string> temps(changes_.size());
  auto dropTemps = [&] {
    for (std::size_t i = 0; i < changes_.size(); ++i)
      if (!temps[i].empty()) sys::unlinkat(places[i].folder.get(), temps[i].c_str(), 0);
  };
  bool ok = true;
  for (std::size_t i = 0; ok && i < changes_.size(); ++i) {
    Change& c = changes_[i];
    const FolderTree::Place& at = places[i];
    bool exists = false;
    struct stat st {};
    ok = SaveFileAt(at, exists, st) == 0 && (c.what != 'P' || (exists && c.offset >= 0 && c.offset <= st.st_size));
    if (!ok || c.what != 'R') continue;
    temps[i] = saveTempName(at.name);
    c.temp = c.file.parent_path() / temps[i];
    const Fd fd(sys::openat(at.folder.get(), temps[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    ok = fd.get() >= 0 && (!exists || ::fchmod(fd.get(), st.st_mode & 07777) == 0) && writeAll(fd.get(), c.bytes, 0) &&
         sys::fsync(fd.get()) == 0;
  }
  if (!ok) {
    dropTemps();
    return SaveListStatus::Failed;
  }
  Stop();

  std::string text;
  for (const Change& c : changes_) {
    if (c.what == 'R')
      text += "R " + Hex(c.temp.native()) + " " + Hex(c.file.native()) + "\n";
    else if (c.what == 'D')
      text += "D " + Hex(c.file.native()) + "\n";
    else
      text += "P " + Hex(c.file.native()) + " " + std::to_string(c.offset) + " " + Hex(c.bytes) + "\n";
  }
  if (!replaceFile(list_, text)) {
    // The list may stand although its save failed (only the folder's flush did): left
    // there, the next start would carry out its patches without the files whose
    // temporaries go now, half of the save.
    std::error_code ec;
    sys::remove(list_, ec);
    dropTemps();
    return SaveListStatus::Failed;
  }
  Stop();

  bool done = true;
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    const Change& c = changes_[i];
    const FolderTree::Place& at = places[i];
    if (c.what == 'R') {
      done = sys::renameat(at.folder.get(), temps[i].c_str(), at.folder.get(), at.name.c_str()) == 0 && done;
      SyncFolder(at.folder.get());
    } else if (c.what == 'D') {
      done = (sys::unlinkat(at.folder.get(), at.name.c_str(), 0) == 0 || errno == ENOENT) && done;
      SyncFolder(at.folder.get());
    } else {
      const std::optional<bool> held = patcher ? patcher(c.file, c.offset, c.bytes) : std::nullopt;
      done = (held ? *held : PatchAt(at, c.offset, c.bytes) == 0) && done;
    }
    Stop();
  }
  if (!done) return SaveListStatus::Incomplete;
  std::error_code ec;
  // A list that stays would be carried out again, over whatever is saved after it: the
  // save is not finished until the list is gone.
  if (!sys::remove(list_, ec) && ec) return SaveListStatus::Incomplete;
  SyncFolder(tree.fd());  // the list's own folder
  return SaveListStatus::Ok;
}

namespace {

// A step of a list found on disk, carried out beneath the tree: 0 when done (also when a
// run before a crash had done it), else the errno of why not.
int Carry(const FolderTree& tree, const Step& step) {
  FolderTree::Place at;
  if (step.what == 'P') {
    if (const int error = tree.locate(step.first, at, true); error != 0) return error;
    return PatchAt(at, step.offset, step.bytes);
  }
  bool exists = false;
  struct stat st {};
  if (step.what == 'D') {
    const int error = tree.locate(step.first, at);
    if (error == ENOENT) return 0;  // a folder on the way is gone, and the file with it
    if (error != 0) return error;
    if (const int kind = SaveFileAt(at, exists, st); kind != 0 || !exists) return kind;
    if (sys::unlinkat(at.folder.get(), at.name.c_str(), 0) != 0 && errno != ENOENT) return errno;
    SyncFolder(at.folder.get());
    return 0;
  }
  FolderTree::Place to;
  if (const int error = tree.locate(step.second, to); error != 0) return error;
  bool target = false;
  if (const int kind = SaveFileAt(to, target, st); kind != 0) return kind;
  const int error = tree.locate(step.first, at);
  if (error != 0 && error != ENOENT) return error;
  const int source = error != 0 ? error : StatAt(at, st);
  // Renamed by the run before the crash: the file stands. Neither there: the save can
  // never be finished.
  if (source == ENOENT) return target ? 0 : ENOENT;
  if (source != 0) return source;
  if (!S_ISREG(st.st_mode)) return EISDIR;
  if (sys::renameat(at.folder.get(), at.name.c_str(), to.folder.get(), to.name.c_str()) != 0) return errno;
  SyncFolder(to.folder.get());
  return 0;
}

// Failures of the disk rather than of the list: the next try may carry the step out.
bool Passing(int error) {
  switch (error) {
    case EIO: case ENOSPC: case EDQUOT: case EROFS: case ENOMEM: case EINTR: case EAGAIN: case EBUSY:
    case ENFILE: case EMFILE: case ETXTBSY: case ESTALE: case ETIMEDOUT:
      return true;
    default:
      return false;
  }
}

// Whether a name lies outside the tree, or may lead out of it through what stands there now.
bool LeadsOut(const FolderTree& tree, const fs::path& file, bool follow) {
  FolderTree::Place at;
  const int error = tree.locate(file, at, follow);
  return error == EXDEV || error == ELOOP;
}

}  // namespace

bool SaveListRecover(const fs::path& list, const fs::path& treeFolder, bool* setAside) {
  if (setAside) *setAside = false;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(list, ec))) return true;
  const Lock lock(list);
  const FolderTree tree(treeFolder.empty() ? list.parent_path() : treeFolder);
  std::string text;
  bool foreign = false;
  {
    // A list is a file of its folder: a link in its place is none of this program's.
    const Fd fd(sys::open(list.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 && errno == ENOENT) return true;  // finished by another process meanwhile
    foreign = fd.get() < 0 && errno == ELOOP;
    if (fd.get() < 0 && !foreign) return false;
    char buffer[65536];
    for (;;) {
      if (foreign) break;
      const ssize_t n = sys::read(fd.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (!tree.isOpen()) return false;
  // Every line is read and placed before the first is carried out: a list that names
  // one file outside its tree, or one line this program never writes, is none of its.
  std::vector<Step> steps;
  std::istringstream lines(text);
  for (std::string line; !foreign && std::getline(lines, line);) {
    Step step;
    foreign = !ParseLine(line, step) || LeadsOut(tree, step.first, step.what == 'P') ||
              (step.what == 'R' && LeadsOut(tree, step.second, false));
    steps.push_back(std::move(step));
  }
  // Each step is placed again as it is carried out, through what the steps before it
  // left: one that cannot be carried out at all ends the list.
  for (std::size_t i = 0; !foreign && i < steps.size(); ++i) {
    const int error = Carry(tree, steps[i]);
    if (error == 0) continue;
    if (Passing(error)) return false;
    foreign = true;
  }
  if (foreign) {
    // Kept as it stood for whoever looks into where it came from; a list that cannot
    // even be moved aside is still never carried out.
    sys::rename(list, SaveListSetAsideName(list), ec);
    SyncFolder(list.parent_path());
    SetAside().push_back(list);
    if (setAside) *setAside = true;
    return true;
  }
  sys::remove(list, ec);
  SyncFolder(list.parent_path());
  return true;
}

}  // namespace zano
