#pragma once
// A folder tree that is acted in only through a descriptor of its top. Every name is
// resolved beneath the top one part at a time, and the kernel never follows a link on
// its own: a link is read and its target walked from the folders already held open, so
// no link that leads out, no ".." above the top and no folder renamed or linked in
// between two acts can take an act outside the tree. The check of where an act lands
// and the act are one step.
#include <filesystem>
#include <string>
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

class FolderTree {
 public:
  // Which links a walk may take.
  enum class Links {
    Beneath,  // a link whose target lies in the tree is followed there
    None,     // every link is refused (ELOOP)
  };

  // Opens `top`, a folder (as the kernel reaches it: the top itself is trusted).
  explicit FolderTree(const std::filesystem::path& top);
  bool isOpen() const { return top_.get() >= 0; }
  int fd() const { return top_.get(); }

  // The parts of `file` below the top: `file`, made absolute against the working folder
  // but not resolved, begins with the top's path as it was given or as the kernel
  // reaches it. False for any other name. The parts may still hold "." and "..", which
  // a walk takes as the kernel would, never above the top.
  bool below(const std::filesystem::path& file, std::vector<std::string>& parts) const;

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
  // Opens the folder `parts` name below the top; 0 or the errno of why not.
  int openFolder(const std::vector<std::string>& parts, Fd& folder, Links links = Links::Beneath) const;

 private:
  int walk(std::vector<std::string> parts, Place& place, bool followLast, Links links) const;

  Fd top_;
  std::vector<std::string> given_;  // the top as given, made absolute; empty when it holds ".."
  std::vector<std::string> real_;   // the top as the kernel reaches it
};

}  // namespace zano
