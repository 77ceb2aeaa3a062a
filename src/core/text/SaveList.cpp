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
#include <optional>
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

// Writes a patch at its place, flushed: 0 or the errno. The file is looked at before it
// is opened and must be a regular file of one name (OpenRegularAt): a patch never opens
// a device or a FIFO, and never writes through a hard link into a file elsewhere. A
// patch lies within its file or right at its end: one that would leave a hole names no
// record of the file.
int PatchAt(const FolderTree::Place& at, std::int64_t offset, std::string_view bytes) {
  Fd fd;
  struct stat st {};
  if (const int error = OpenRegularAt(at.folder.get(), at.name, O_WRONLY, fd, st); error != 0) return error;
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

// Makes `name` in `folder` anew for writing: whatever a dead process of this number left
// under the name goes first (never a folder), and the file is made exclusively, so
// nothing put there meanwhile (a link, a FIFO, a device) is opened.
int CreateAt(int folder, const std::string& name, Fd& fd) {
  if (sys::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
  fd = Fd(sys::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  return fd.get() < 0 ? errno : 0;
}

// Holds the list's lock (the list's name with ".LCK", beside it) for its life: two
// processes never commit or finish a list at once. The lock is a file of the program's
// like the list: anything else standing under its name is never opened.
class Lock {
 public:
  Lock(int folder, const std::string& list) {
    const std::string name = fs::path(list).replace_extension(".LCK").string();
    struct stat st {};
    error_ = OpenRegularAt(folder, name, O_RDWR | O_CREAT, fd_, st);
    // A folder nobody may write in holds no save to be made or finished there.
    if (error_ == EACCES || error_ == EROFS) error_ = OpenRegularAt(folder, name, O_RDONLY, fd_, st);
    if (error_ == 0)
      while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  // 0 when held; EISDIR or EMLINK when something else stands under the lock's name.
  int error() const { return error_; }

 private:
  Fd fd_;
  int error_ = 0;
};

// `name` resolved beneath the program folder (the working folder), the one tree the
// program's lists stand and act in: 0, or EXDEV for a folder the settings place outside
// it, or why it could not be resolved.
int ProgramFolder(const fs::path& name, FolderTree& folder) {
  const FolderTree program(".");
  if (!program.isOpen()) return EBADF;
  return program.subtree(name, folder);
}

// Writes the list whole under its name in its folder, flushed: through a temporary of its
// own renamed over the name, so a crash leaves the old state or the whole list.
bool WriteListAt(int folder, const std::string& name, const std::string& text) {
  const std::string temp = saveTempName(name);
  Fd fd;
  bool ok = CreateAt(folder, temp, fd) == 0 && writeAll(fd.get(), text, 0) && sys::fsync(fd.get()) == 0;
  if (fd.get() >= 0) ok = sys::close(fd.release()) == 0 && ok;
  ok = ok && sys::renameat(folder, temp.c_str(), folder, name.c_str()) == 0 && sys::fsync(folder) == 0;
  if (!ok) sys::unlinkat(folder, temp.c_str(), 0);
  return ok;
}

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
  // Every file is placed beneath the list's folder before anything is written, and each
  // act goes through the folder it was placed in: a save that reaches out of the list's
  // folder could never be finished from its list. The list stands only in the program
  // folder: a folder the settings place outside it keeps what they say it holds, but its
  // files are saved there one after the other, as saves of one file each, with no list
  // that another program folder sharing it could take for its own.
  // A save of more steps than a list may name would be set aside unread when found.
  if (changes_.size() > kSaveListMostSteps) return SaveListStatus::Failed;
  FolderTree tree;
  const int placed = ProgramFolder(list_.parent_path(), tree);
  const bool listed = placed == 0;
  if (placed == EXDEV) tree = FolderTree(list_.parent_path());
  if (!tree.isOpen()) return SaveListStatus::Failed;
  const std::string name = list_.filename().string();
  std::optional<Lock> lock;
  if (listed) {
    lock.emplace(tree.fd(), name);
    if (lock->error() != 0 && lock->error() != EACCES && lock->error() != EROFS) return SaveListStatus::Failed;
  }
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
    // A patch writes into the file itself: one of several names would change them all.
    ok = SaveFileAt(at, exists, st) == 0 &&
         (c.what != 'P' || (exists && st.st_nlink == 1 && c.offset >= 0 && c.offset <= st.st_size));
    if (!ok || c.what != 'R') continue;
    temps[i] = saveTempName(at.name);
    c.temp = c.file.parent_path() / temps[i];
    Fd fd;
    ok = CreateAt(at.folder.get(), temps[i], fd) == 0 && (!exists || ::fchmod(fd.get(), st.st_mode & 07777) == 0) &&
         writeAll(fd.get(), c.bytes, 0) && sys::fsync(fd.get()) == 0;
  }
  if (!ok) {
    dropTemps();
    return SaveListStatus::Failed;
  }
  Stop();

  if (listed) {
    std::string text;
    for (const Change& c : changes_) {
      if (c.what == 'R')
        text += "R " + Hex(c.temp.native()) + " " + Hex(c.file.native()) + "\n";
      else if (c.what == 'D')
        text += "D " + Hex(c.file.native()) + "\n";
      else
        text += "P " + Hex(c.file.native()) + " " + std::to_string(c.offset) + " " + Hex(c.bytes) + "\n";
    }
    // A list past the size a finished list may have would be set aside unread.
    if (text.size() > kSaveListMostBytes || !WriteListAt(tree.fd(), name, text)) {
      // The list may stand although its save failed (only the folder's flush did): left
      // there, the next start would carry out its patches without the files whose
      // temporaries go now, half of the save.
      sys::unlinkat(tree.fd(), name.c_str(), 0);
      dropTemps();
      return SaveListStatus::Failed;
    }
    Stop();
  }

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
  if (!listed) {
    // Without a list nothing finishes what is left: the temporaries of renames that failed go.
    if (!done) dropTemps();
    return done ? SaveListStatus::Ok : SaveListStatus::Failed;
  }
  if (!done) return SaveListStatus::Incomplete;
  // A list that stays would be carried out again, over whatever is saved after it: the
  // save is not finished until the list is gone.
  if (sys::unlinkat(tree.fd(), name.c_str(), 0) != 0 && errno != ENOENT) return SaveListStatus::Incomplete;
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
  // A save's temporary has its one name: one that shares its file with a name elsewhere
  // would make the saved file that other file too.
  if (st.st_nlink != 1) return EMLINK;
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
  // Every reader of the files a list names asks first: when nothing stands under the
  // name (looked at, never followed), there is nothing to finish.
  std::error_code ec;
  if (fs::symlink_status(list, ec).type() == fs::file_type::not_found) return true;
  // A list is finished only where the program's lists stand: in the program folder. One
  // in a folder the settings place outside it (another program folder's own list among
  // them) is none of this program's, and is neither opened, locked, moved nor removed.
  FolderTree folder;
  if (const int placed = ProgramFolder(list.parent_path(), folder); placed != 0) return !Passing(placed);
  const std::string name = list.filename().string();
  struct stat seen {};
  if (::fstatat(folder.fd(), name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  FolderTree tree;
  if (const int placed = ProgramFolder(treeFolder.empty() ? list.parent_path() : treeFolder, tree); placed != 0)
    return !Passing(placed);
  const Lock lock(folder.fd(), name);
  // Anything but a regular file of one name under the list's or its lock's name (a link,
  // a folder, a FIFO, a device) is none of the program's: set aside unopened. So is a
  // list longer than any a save writes.
  bool foreign = lock.error() == EISDIR || lock.error() == EMLINK;
  std::string text;
  if (!foreign) {
    Fd fd;
    struct stat st {};
    const int error = OpenRegularAt(folder.fd(), name, O_RDONLY, fd, st);
    if (error == ENOENT) return true;  // finished by another process meanwhile
    foreign = error == EISDIR || error == EMLINK || (error == 0 && static_cast<std::uint64_t>(st.st_size) > kSaveListMostBytes);
    if (error != 0 && !foreign) return false;
    char buffer[65536];
    while (!foreign) {
      const ssize_t n = sys::read(fd.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      foreign = text.size() > kSaveListMostBytes;  // grown since it was looked at
    }
  }
  if (!tree.isOpen()) return false;
  // Every line is read and placed before the first is carried out: a list that names
  // one file outside its tree, or one line this program never writes, is none of its.
  std::vector<Step> steps;
  std::istringstream lines(foreign ? std::string() : std::move(text));
  for (std::string line; !foreign && std::getline(lines, line);) {
    // More steps than any save names: none of the program's, and not placed step by step.
    foreign = steps.size() >= kSaveListMostSteps;
    if (foreign) break;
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
    sys::renameat(folder.fd(), name.c_str(), folder.fd(), SaveListSetAsideName(name).c_str());
    SyncFolder(folder.fd());
    SetAside().push_back(list);
    if (setAside) *setAside = true;
    return true;
  }
  sys::unlinkat(folder.fd(), name.c_str(), 0);
  SyncFolder(folder.fd());
  return true;
}

}  // namespace zano
