// The list of a save of several files, its temporaries, and the finishing of a list a
// crash left.
#include "text/SaveList.h"

#include "AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <set>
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

bool WriteAll(int fd, std::string_view bytes, std::int64_t offset) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A new file, written whole and flushed to the disk.
bool WriteFlushed(const fs::path& path, std::string_view bytes, mode_t mode, bool keepMode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = (!keepMode || ::fchmod(fd, mode) == 0) && WriteAll(fd, bytes, 0);
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

bool Patch(const fs::path& path, std::int64_t offset, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes, offset);
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

// Deletes a file; true when it is gone (also when a run before the crash had deleted it).
bool Unlink(const fs::path& file) { return ::unlink(file.c_str()) == 0 || errno == ENOENT; }

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Puts one renamed temporary in place; true when it is there (also when a run before
// the crash had done it).
bool Rename(const fs::path& temp, const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(temp, ec)) return fs::is_regular_file(file, ec);
  fs::rename(temp, file, ec);
  return !ec;
}

// Holds the list's lock (the list's name with ".LCK") for its life: two processes never
// commit or finish a list at once.
class Lock {
 public:
  explicit Lock(fs::path list) {
    list.replace_extension(".LCK");
    fd_ = ::open(list.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) fd_ = ::open(list.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~Lock() {
    if (fd_ >= 0) ::close(fd_);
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

// The folder as the kernel reaches it; empty when it is not there.
fs::path RealFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path real = fs::canonical(fs::absolute(folder.empty() ? fs::path(".") : folder, ec), ec);
  if (ec || !fs::is_directory(real, ec)) return {};
  return real;
}

bool Holds(const fs::path& realTree, const fs::path& file) {
  if (realTree.empty() || file.empty()) return false;
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  if (ec) return false;
  // The existing part is resolved as the kernel would resolve it (a ".." after a link
  // leads from the link's target); what does not exist yet can only be made below it.
  const fs::path real = fs::weakly_canonical(absolute, ec);
  if (ec) return false;
  const fs::path relative = real.lexically_relative(realTree);
  if (relative.empty()) return false;
  const fs::path first = *relative.begin();
  return first != ".." && first != ".";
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
  if (what == "R" && c.empty() && Unhex(a, first) && Unhex(b, second) && !first.empty() && !second.empty()) {
    step = {'R', fs::path(first), fs::path(second), 0, {}};
    return true;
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
  // A save that reaches out of the list's folder could never be finished from its list.
  const fs::path tree = RealFolder(list_.parent_path());
  for (const Change& c : changes_)
    if (!Holds(tree, c.file)) return SaveListStatus::Failed;
  auto dropTemps = [this] {
    std::error_code ec;
    for (const Change& c : changes_)
      if (!c.temp.empty()) fs::remove(c.temp, ec);
  };
  bool ok = true;
  for (Change& c : changes_) {
    struct stat st {};
    const bool exists = ::stat(c.file.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) ok = false;
    // A folder in the file's place, or a file nobody may write, is not replaced or deleted.
    if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0)) ok = false;
    if (c.what == 'P' && !exists) ok = false;
    if (!ok) break;
    if (c.what != 'R') continue;
    c.temp = c.file.parent_path() / saveTempName(c.file.filename().string());
    ok = WriteFlushed(c.temp, c.bytes, st.st_mode & 07777, exists);
    if (!ok) break;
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
    dropTemps();
    return SaveListStatus::Failed;
  }
  Stop();

  bool done = true;
  std::set<fs::path> folders;
  for (const Change& c : changes_) {
    if (c.what == 'R') {
      done = Rename(c.temp, c.file) && done;
      folders.insert(c.file.parent_path());
    } else if (c.what == 'D') {
      done = Unlink(c.file) && done;
      folders.insert(c.file.parent_path());
    } else {
      done = (patcher ? patcher(c.file, c.offset, c.bytes) : Patch(c.file, c.offset, c.bytes)) && done;
    }
    Stop();
  }
  for (const fs::path& f : folders) SyncFolder(f);
  if (!done) return SaveListStatus::Incomplete;
  std::error_code ec;
  fs::remove(list_, ec);
  SyncFolder(list_.parent_path());
  return SaveListStatus::Ok;
}

bool SaveListRecover(const fs::path& list, const fs::path& tree, bool* setAside) {
  if (setAside) *setAside = false;
  std::error_code ec;
  if (!fs::exists(list, ec)) return true;
  const Lock lock(list);
  std::string text;
  {
    const int fd = ::open(list.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return !fs::exists(list, ec);  // finished by another process meanwhile
    char buffer[65536];
    bool ok = true;
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return false;
  }
  // Every line is read and placed before the first is carried out: a list that names
  // one file outside its tree, or one line this program never writes, is none of its.
  const fs::path realTree = RealFolder(tree.empty() ? list.parent_path() : tree);
  std::vector<Step> steps;
  bool foreign = false;
  std::istringstream lines(text);
  for (std::string line; !foreign && std::getline(lines, line);) {
    Step step;
    foreign = !ParseLine(line, step) || !Holds(realTree, step.first) ||
              (step.what == 'R' && !Holds(realTree, step.second));
    steps.push_back(std::move(step));
  }
  if (foreign) {
    // Kept as it stood for whoever looks into where it came from; a list that cannot
    // even be moved aside is still never carried out.
    fs::rename(list, SaveListSetAsideName(list), ec);
    SyncFolder(list.parent_path());
    SetAside().push_back(list);
    if (setAside) *setAside = true;
    return true;
  }
  bool done = true;
  std::set<fs::path> folders;
  for (const Step& step : steps) {
    if (step.what == 'R') {
      done = Rename(step.first, step.second) && done;
      folders.insert(step.second.parent_path());
    } else if (step.what == 'D') {
      done = Unlink(step.first) && done;
      folders.insert(step.first.parent_path());
    } else {
      done = Patch(step.first, step.offset, step.bytes) && done;
    }
  }
  for (const fs::path& f : folders) SyncFolder(f);
  if (!done) return false;
  fs::remove(list, ec);
  SyncFolder(list.parent_path());
  return true;
}

}  // namespace zano
