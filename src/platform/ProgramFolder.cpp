#include "ProgramFolder.h"
#include "SysFile.h"
#include "SystemError.h"

#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace zano {
namespace {

// A folder is seeded once, and from then on it is the user's: no start may write over a
// file the user has changed or bring back one the user removed. Yet seeding can be
// stopped at any point (process killed, machine off), and the next start has to tell
// such a folder from one in use. Folders seeded by older builds carry no marker at all,
// so a missing "finished" marker cannot by itself mean "unfinished". Hence seeding marks
// the folder before it copies anything (kSeedingMarker) and turns that mark into
// kSeededMarker, by a rename, once every file is in place and on disk:
//   kSeededMarker        finished: the user's, left alone;
//   kSeedingMarker       stopped while seeding: finished now;
//   neither, no file     new: seeded;
//   neither, with files  in use since before the markers: the user's, left alone.
// Finishing copies only what is missing, replaces only files that are a strict prefix
// of the seed's (all a stopped copy can leave under a real name) and removes the
// temporaries of copies that were on their way in. A file that differs in any other
// way was written by the user (after a start whose finishing failed) and stays.

// Keeps an empty folder in the repository's seed; not copied.
constexpr const char* kPlaceholder = ".keep";

bool startsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Names in a seed that are not the user's data: a seed made by copying a program folder
// must not bring a finished mark into a folder that is not yet.
bool isOwnName(const std::string& name) {
  return name == kPlaceholder || name == kSeedingMarker || name == kSeededMarker ||
         startsWith(name, kSeedPartPrefix);
}

bool isPresent(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

bool holdsAnyFile(const fs::path& dir) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) return true;
  return false;
}

bool syncFolder(const fs::path& dir) {
  const int fd = sys::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = sys::fsync(fd) == 0;
  return (sys::close(fd) == 0) && ok;
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = sys::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The copy goes to a temporary beside `to` and is renamed into place once whole, so a
// stop part-way leaves a temporary for the next start to remove, never a short file
// under the real name. Writes over `to` when it exists.
bool copyThroughTemp(const fs::path& from, const fs::path& to) {
  const int in = sys::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat source {};
  std::string tmp =
      (to.parent_path() / (kSeedPartPrefix + to.filename().string() + ".XXXXXX")).string();
  const int out = ::fstat(in, &source) == 0 ? ::mkostemp(tmp.data(), O_CLOEXEC) : -1;
  if (out < 0) {
    sys::close(in);
    return false;
  }
  bool ok = true;
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = sys::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!writeAll(out, buf.data(), static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  // The seed's permissions, but always the user's to read and write: a seed installed
  // read-only must not make the user's data read-only. A file that holds a hash is the
  // user's alone whatever the seed allowed (the temporary was made 0600 already).
  const mode_t mode =
      HoldsSecret(to.filename().string()) ? (S_IRUSR | S_IWUSR) : ((source.st_mode & 0777) | S_IRUSR | S_IWUSR);
  ok = ok && ::fchmod(out, mode) == 0;
  ok = (sys::close(out) == 0) && ok;
  sys::close(in);
  if (ok) ok = sys::rename(tmp.c_str(), to.c_str()) == 0;
  if (!ok) sys::unlink(tmp.c_str());
  return ok;
}

enum class Cut { No, Yes, Unread };

// A strict prefix of the seed's file: what a copy cut short leaves (an empty file
// included). Anything else was written by someone and is not ours to replace. What
// cannot be compared is neither: it stays, and the folder is not called finished.
Cut isCutShort(const fs::path& file, const fs::path& seedFile) {
  std::error_code ec;
  const std::uintmax_t have = fs::file_size(file, ec);
  if (ec) return Cut::Unread;
  const std::uintmax_t want = fs::file_size(seedFile, ec);
  if (ec) return Cut::Unread;
  if (have >= want) return Cut::No;
  const int a = sys::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  const int b = a < 0 ? -1 : sys::open(seedFile.c_str(), O_RDONLY | O_CLOEXEC);
  const auto fill = [](int fd, char* to, std::size_t n) {
    for (std::size_t got = 0; got < n;) {
      const ssize_t r = sys::read(fd, to + got, n - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  };
  Cut cut = a >= 0 && b >= 0 ? Cut::Yes : Cut::Unread;
  std::vector<char> x(1 << 16), y(1 << 16);
  for (std::uintmax_t left = have; cut == Cut::Yes && left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::uintmax_t>(left, x.size()));
    if (!fill(a, x.data(), n) || !fill(b, y.data(), n))
      cut = Cut::Unread;
    else if (std::memcmp(x.data(), y.data(), n) != 0)
      cut = Cut::No;
    left -= n;
  }
  if (a >= 0) sys::close(a);
  if (b >= 0) sys::close(b);
  return cut;
}

// Returns false when a file or folder could not be brought in.
bool copyWhatIsMissing(const fs::path& seed, const fs::path& home) {
  std::error_code ec;
  bool ok = true;
  for (fs::recursive_directory_iterator it(seed, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    const fs::path target = home / it->path().lexically_relative(seed);
    if (it->is_directory(e)) {
      if (!fs::create_directories(target, e) && !fs::is_directory(target, e)) ok = false;
      continue;
    }
    if (isOwnName(it->path().filename().string()) || !it->is_regular_file(e)) continue;
    switch (fs::symlink_status(target, e).type()) {
      case fs::file_type::not_found:
        ok = copyThroughTemp(it->path(), target) && ok;
        break;
      case fs::file_type::regular:
        switch (isCutShort(target, it->path())) {
          case Cut::Yes: ok = copyThroughTemp(it->path(), target) && ok; break;
          case Cut::Unread: ok = false; break;
          case Cut::No: break;
        }
        break;
      case fs::file_type::none:  // could not be looked at
        ok = false;
        break;
      default:  // something of the user's in its place
        break;
    }
  }
  return ok && !ec;
}

// False when one could not be removed: the folder is not finished while it stands.
bool removeLeftovers(const fs::path& home) {
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::recursive_directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (startsWith(it->path().filename().string(), kSeedPartPrefix) &&
        it->symlink_status(e).type() == fs::file_type::regular)
      found.push_back(it->path());
  }
  bool ok = !ec;
  for (const fs::path& p : found) {
    std::error_code e;
    sys::remove(p, e);
    ok = ok && !e;
  }
  return ok;
}

enum class Seeding { Done, Failed, DoneElsewhere };

// Seeds `home`, or finishes a seeding that was stopped.
Seeding seedFolder(const fs::path& seed, const fs::path& home) {
  const fs::path seeding = home / kSeedingMarker;
  const fs::path seeded = home / kSeededMarker;
  const int fd = sys::open(seeding.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Seeding::Failed;
  // The mark must reach the disk before any file does: a folder holding files but no
  // mark is taken for one in use and never finished.
  syncFolder(home);
  // Held until the end, so that of two first starts at once the later waits and then
  // finds the work done, instead of taking the other's temporaries for leftovers. A file
  // system without locks just goes without.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  if (isPresent(seeded)) {
    // Finished by the other start while this one waited. A mark this one made afresh
    // after that goes again; the one it waited on is the finished mark now.
    struct stat mine {}, named {};
    if (::fstat(fd, &mine) == 0 && ::stat(seeding.c_str(), &named) == 0 &&
        mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
      sys::unlink(seeding.c_str());
    sys::close(fd);
    return Seeding::DoneElsewhere;
  }
  bool ok = removeLeftovers(home);
  ok = copyWhatIsMissing(seed, home) && ok;
  // Every copy on disk before the folder is called finished. One sync of the file system
  // costs far less than one per file of a seed of thousands, and until the rename a
  // copy the machine lost is finished by the next start.
  ok = ok && ::syncfs(fd) == 0 && sys::rename(seeding.c_str(), seeded.c_str()) == 0;
  if (ok) syncFolder(home);
  sys::close(fd);
  return ok ? Seeding::Done : Seeding::Failed;
}

}  // namespace

bool HoldsSecret(const std::string& fileName) {
  if (fileName.size() != 12) return false;
  const auto same = [&fileName](std::size_t at, const char* upper) {
    for (std::size_t i = 0; upper[i]; ++i)
      if (std::toupper(static_cast<unsigned char>(fileName[at + i])) != upper[i]) return false;
    return true;
  };
  return same(0, "PASS") && same(8, ".DEF");
}

fs::path defaultProgramFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return fs::path(dir.toStdString()) / "zano";
}

ProgramFolderState prepareProgramFolder(const fs::path& home, const fs::path& seed) {
  ProgramFolderState st;
  std::error_code ec;
  if (!fs::is_directory(home, ec)) {
    if (fs::exists(home, ec)) {
      st.message = "プログラムフォルダ " + home.string() + " はフォルダではありません。";
      return st;
    }
    if (!fs::create_directories(home, ec)) {
      st.message = "プログラムフォルダ " + home.string() + " を作成できません: " + systemErrorText(ec);
      return st;
    }
  }
  if (::access(home.c_str(), R_OK | X_OK) != 0) {
    st.message = "プログラムフォルダ " + home.string() + " を読めません。";
    return st;
  }
  if (::access(home.c_str(), W_OK) != 0) {
    st.status = ProgramFolderState::ReadOnly;
    st.message = "プログラムフォルダ " + home.string() +
                 " に書き込めません。データの表示はできますが、保存はできません。";
    return st;
  }
  st.status = ProgramFolderState::Ready;
  if (!fs::is_directory(seed, ec) || isPresent(home / kSeededMarker)) return st;
  if (!isPresent(home / kSeedingMarker) && holdsAnyFile(home)) return st;
  switch (seedFolder(seed, home)) {
    case Seeding::Done:
      st.seeded = true;
      break;
    case Seeding::Failed:
      st.seeded = true;
      st.message = "初期データの一部を " + home.string() + " にコピーできませんでした。";
      break;
    case Seeding::DoneElsewhere:
      break;
  }
  return st;
}

}  // namespace zano
