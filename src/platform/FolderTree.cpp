// Names resolved beneath a folder's descriptor, links walked by hand.
#include "FolderTree.h"

#include "SysFile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace zano {
namespace {

// As the kernel counts them before it gives up on a name (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

// The parts of a path as it is spelt; an absolute one begins with "/".
std::vector<std::string> Parts(const fs::path& path) {
  std::vector<std::string> parts;
  for (const fs::path& p : path) {
    std::string s = p.string();
    if (!s.empty()) parts.push_back(std::move(s));
  }
  return parts;
}

int OpenDirAt(int at, const char* name) {
  return sys::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A name made absolute against the working folder, as it is spelt ("." parts left out,
// ".." kept: a name below that begins with the same spelling was reached the same way).
std::vector<std::string> Spelt(const fs::path& name) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(name.empty() ? fs::path(".") : name, ec);
  std::vector<std::string> parts;
  if (ec) return parts;
  for (std::string& p : Parts(absolute))
    if (p != ".") parts.push_back(std::move(p));
  return parts;
}

bool& Lexical() {
  static bool lexical = false;
  return lexical;
}

}  // namespace

int OpenRegularAt(int folder, const std::string& name, int flags, Fd& fd, struct stat& st) {
  fd.reset();
  const bool create = (flags & O_CREAT) != 0;
  flags &= ~(O_CREAT | O_EXCL | O_TRUNC);
  struct stat seen {};
  if (::fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT || !create) return errno;
    // Nothing stood there: the file is made here, and whatever is put in its place
    // meanwhile is refused rather than opened.
    Fd made(sys::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (made.get() < 0) return errno == EEXIST ? ESTALE : errno;
    if (::fstat(made.get(), &st) != 0) return errno;
    fd = std::move(made);
    return 0;
  }
  if (!S_ISREG(seen.st_mode)) return EISDIR;
  if (seen.st_nlink != 1) return EMLINK;
  Fd opened(sys::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (opened.get() < 0) return errno;
  if (::fstat(opened.get(), &st) != 0) return errno;
  if (st.st_dev != seen.st_dev || st.st_ino != seen.st_ino || !S_ISREG(st.st_mode) || st.st_nlink != 1) return ESTALE;
  fd = std::move(opened);
  return 0;
}

bool FolderTree::SetLexicalContainment(bool lexical) { return std::exchange(Lexical(), lexical); }

std::vector<std::string> FolderNames(int folder, bool foldersOnly) {
  std::vector<std::string> names;
  const int own = sys::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return names;
  DIR* listing = ::fdopendir(own);
  if (!listing) {
    sys::close(own);
    return names;
  }
  while (const dirent* e = ::readdir(listing)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!foldersOnly || e->d_type == DT_DIR || e->d_type == DT_UNKNOWN) names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

void Fd::reset() {
  if (fd_ >= 0) sys::close(fd_);
  fd_ = -1;
}

FolderTree::FolderTree(const fs::path& top)
    : top_(sys::open(top.empty() ? "." : top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (!isOpen()) return;
  given_ = Spelt(top);
  std::error_code ec;
  const fs::path real = fs::canonical(fs::absolute(top.empty() ? fs::path(".") : top, ec), ec);
  if (!ec) real_ = Parts(real);
}

int FolderTree::subtree(const fs::path& folder, FolderTree& sub, Links links) const {
  sub = FolderTree();
  if (!isOpen()) return EBADF;
  const fs::path name = folder.empty() ? fs::path(".") : folder;
  std::vector<std::string> parts;
  if (!below(name, parts)) return EXDEV;
  if (Lexical()) {
    sub = FolderTree(name);
    return sub.isOpen() ? 0 : ENOENT;
  }
  Place place;
  std::vector<std::string> trail;
  if (const int error = walk(std::move(parts), place, true, links, &trail); error != 0) return error;
  if (!place.name.empty()) {
    Fd opened(OpenDirAt(place.folder.get(), place.name.c_str()));
    if (opened.get() < 0) return errno;
    place.folder = std::move(opened);
    trail.push_back(std::move(place.name));
  }
  sub.top_ = std::move(place.folder);
  // Names below the folder may be spelt as the caller spelt it or as it stands in this
  // tree, the kernel's own spelling of it.
  sub.given_ = Spelt(name);
  if (!real_.empty()) {
    sub.real_ = real_;
    sub.real_.insert(sub.real_.end(), trail.begin(), trail.end());
  }
  return 0;
}

bool FolderTree::below(const fs::path& file, std::vector<std::string>& parts) const {
  parts.clear();
  std::error_code ec;
  const std::vector<std::string> name = Parts(fs::absolute(file, ec));
  if (ec) return false;
  for (const std::vector<std::string>* top : {&given_, &real_}) {
    if (top->empty() || name.size() < top->size()) continue;
    bool match = true;
    std::size_t at = 0;
    for (const std::string& t : *top) {
      // The working folder's own spelling may carry "." parts: they name nothing.
      while (at < name.size() && name[at] == ".") ++at;
      if (at >= name.size() || name[at] != t) {
        match = false;
        break;
      }
      ++at;
    }
    if (!match) continue;
    parts.assign(name.begin() + static_cast<std::ptrdiff_t>(at), name.end());
    return true;
  }
  return false;
}

int FolderTree::walk(std::vector<std::string> parts, Place& place, bool followLast, Links links,
                     std::vector<std::string>* trail) const {
  if (!isOpen()) return EBADF;
  // The names of chain's folders below the top.
  std::vector<std::string> names;
  // The folders from the top down to where the walk stands; ".." goes back up this
  // chain, never through the kernel's own "..", so a folder moved meanwhile cannot
  // lead above the top.
  std::vector<Fd> chain;
  chain.emplace_back(::fcntl(top_.get(), F_DUPFD_CLOEXEC, 0));
  if (chain.back().get() < 0) return errno;
  // What is left to walk, last part first.
  std::vector<std::string> left(parts.rbegin(), parts.rend());
  int linksTaken = 0;
  while (!left.empty()) {
    std::string part = std::move(left.back());
    left.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      if (chain.size() == 1) return EXDEV;
      chain.pop_back();
      names.pop_back();
      continue;
    }
    const bool last = left.empty();
    if (last && !followLast) {
      place = {std::move(chain.back()), std::move(part)};
      if (trail) *trail = std::move(names);
      return 0;
    }
    struct stat st {};
    if (::fstatat(chain.back().get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) {
        place = {std::move(chain.back()), std::move(part)};
        if (trail) *trail = std::move(names);
        return 0;
      }
      return errno;
    }
    if (S_ISLNK(st.st_mode)) {
      if (links == Links::None || ++linksTaken > kMaxLinks) return ELOOP;
      std::string target(4096, '\0');
      const ssize_t n = ::readlinkat(chain.back().get(), part.c_str(), target.data(), target.size());
      if (n < 0) return errno;
      if (static_cast<std::size_t>(n) >= target.size()) return ENAMETOOLONG;
      target.resize(static_cast<std::size_t>(n));
      if (target.empty()) return ENOENT;
      std::vector<std::string> more;
      if (target.front() == '/') {
        // An absolute link is followed only where it names a place in this tree, and
        // then from the top's own descriptor.
        if (!below(target, more)) return EXDEV;
        chain.erase(chain.begin() + 1, chain.end());
        names.clear();
      } else {
        more = Parts(target);
      }
      left.insert(left.end(), more.rbegin(), more.rend());
      continue;
    }
    if (last) {
      place = {std::move(chain.back()), std::move(part)};
      if (trail) *trail = std::move(names);
      return 0;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    Fd next(OpenDirAt(chain.back().get(), part.c_str()));
    // A link put in the folder's place since it was looked at is refused here (ELOOP).
    if (next.get() < 0) return errno;
    chain.push_back(std::move(next));
    names.push_back(std::move(part));
  }
  // The name ends at a folder ("." or ".."): no part to act on.
  place = {std::move(chain.back()), std::string()};
  if (trail) *trail = std::move(names);
  return 0;
}

int FolderTree::locate(const fs::path& file, Place& place, bool followLast, Links links) const {
  std::vector<std::string> parts;
  if (!below(file, parts)) return EXDEV;
  const int error = walk(std::move(parts), place, followLast, links);
  if (error == 0 && place.name.empty()) return EISDIR;
  return error;
}

}  // namespace zano
