#pragma once
// A folder tree that is acted in only through a descriptor of its top. Every name is
// resolved beneath the top one part at a time, and the kernel never follows a link on
// its own: a link is read and its target walked from the folders already held open, so
// no link that leads out, no ".." above the top and no folder renamed or linked in
// between two acts can take an act outside the tree. The check of where an act lands
// and the act are one step.
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace zano {

// An open descriptor, closed with its holder.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = o.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset();

 private:
  int fd_;
};

// The names in the folder open as `folder` ("." and ".." left out), read through an
// opening of its own (a duplicate would share the caller's place in the folder); with
// `foldersOnly`, those that may be folders (the kind the listing gives, never followed).
std::vector<std::string> FolderNames(int folder, bool foldersOnly = false);

// Opens the file `name` of `folder` only as what it was seen to be: what stands there is
// looked at first, never through a link, and opened only when it is a regular file with
// no other name (a hard link would let a write reach a file elsewhere), without blocking
// (a FIFO put there meanwhile cannot hold the program) and again not through a link; the
// file opened must be the one looked at. `flags` are the opening's (O_RDONLY, O_WRONLY,
// O_RDWR, and O_CREAT to make a missing file). 0, with the file's status in `st`, or the
// errno: ENOENT, EISDIR for anything that is no regular file (a folder, a link, a FIFO, a
// device, a socket), EMLINK for a file of several names, ESTALE when the name changed
// between the look and the opening.
int OpenRegularAt(int folder, const std::string& name, int flags, Fd& fd, struct stat& st);

class FolderTree {
 public:
  // Which links a walk may take.
  enum class Links {
    Beneath,  // a link whose target lies in the tree is followed there
    None,     // every link is refused (ELOOP)
  };

  FolderTree() = default;  // none: isOpen() is false
  // Opens `top`, a folder (as the kernel reaches it: the top itself is trusted).
  explicit FolderTree(const std::filesystem::path& top);
  FolderTree(FolderTree&&) = default;
  FolderTree& operator=(FolderTree&&) = default;
  bool isOpen() const { return top_.get() >= 0; }
  int fd() const { return top_.get(); }

  // Whether the folder `folder` names lies in this tree: the one decision of "inside".
  // The name is walked from the top's descriptor as locate walks it ("." and ".." as they
  // lead, never above the top; a link followed only where its target stays inside), so a
  // spelling that merely begins like the top ("top/../elsewhere") is not inside. 0 and
  // `sub`, the folder as a tree of its own (its names spelt from the top's), or the errno
  // of why not: EXDEV for a folder outside, ENOENT or ENOTDIR for one missing.
  int subtree(const std::filesystem::path& folder, FolderTree& sub, Links links = Links::Beneath) const;

  // For tests: makes subtree decide by spelling alone and open the folder as the kernel
  // reaches it, as a check that compares names would. The old switch is returned.
  static bool SetLexicalContainment(bool lexical);

  // Where a name stands: the folder that holds its last part, open, and that part.
  struct Place {
    Fd folder;
    std::string name;
  };
  // Walks to `file` beneath the top. With `followLast`, a last part that is a link is
  // followed too (beneath the top), so the place holds no link unless one is put there
  // meanwhile. 0, or the errno of why not: EXDEV for a name or link that leads outside
  // the tree, ELOOP for a link refused or too many links, ENOENT or ENOTDIR for a
  // folder on the way that is missing or no folder, EISDIR for a name that ends in
  // "." or "..". A missing last part is no error: the place says where it would be.
  int locate(const std::filesystem::path& file, Place& place, bool followLast = false,
             Links links = Links::Beneath) const;

 private:
  // The parts of `file` below the top: `file`, made absolute against the working folder
  // but not resolved, begins with the top's path as it was given or as the kernel
  // reaches it. False for any other name. The parts may still hold "." and "..", which
  // a walk takes as the kernel would, never above the top.
  bool below(const std::filesystem::path& file, std::vector<std::string>& parts) const;
  // `trail` (when given) gets the names of the folders walked into below the top, links
  // and ".." taken: where the place's folder stands in the tree.
  int walk(std::vector<std::string> parts, Place& place, bool followLast, Links links,
           std::vector<std::string>* trail = nullptr) const;

  Fd top_;
  std::vector<std::string> given_;  // the top as given, made absolute
  std::vector<std::string> real_;   // the top as the kernel reaches it
};

}  // namespace zano
