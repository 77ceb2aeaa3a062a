// The commit list of an account save, its temporaries and their recovery.
#include "files/AccountCommit.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "FolderTree.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "SysFile.h"
#include "files/TradeFiles.h"
#include "text/FileUtils.h"
#include "text/SaveList.h"

#include <QDebug>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zano {

namespace {

constexpr const char* kList = "SAVE.LST";
// Where a list that names anything but a file of its folder is put, untouched.
constexpr const char* kRefusedList = "SAVE.LST.BAD";
constexpr const char* kTempSuffix = ".NEW";

SaveInterrupt& Interrupt() {
  static SaveInterrupt hook;
  return hook;
}

bool Stop(SaveStage stage) { return Interrupt() && Interrupt()(stage); }

fs::path PathOf(const std::string& folder, const std::string& name) { return nativePath(folder + name); }

bool WriteAllTo(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = sys::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes a temporary of the folder `dir` anew, whole, and flushes it to the disk. What
// stood under its name (a leftover, or a link, a FIFO or a device put there) goes first
// and the file is made exclusively: the write never lands anywhere but in a new file.
bool WriteFlushed(int dir, const std::string& name, std::string_view bytes) {
  if (sys::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) return false;
  const int fd = sys::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAllTo(fd, bytes);
  ok = sys::fsync(fd) == 0 && ok;
  return sys::close(fd) == 0 && ok;
}

// The whole of a regular file of the folder, looked at before it is opened
// (OpenRegularAt): 0, or the errno (EISDIR or EMLINK for a name that is no such file).
int ReadRegularAt(int dir, const std::string& name, std::string& bytes, std::uint64_t most) {
  bytes.clear();
  Fd fd;
  struct stat st {};
  if (const int error = OpenRegularAt(dir, name, O_RDONLY, fd, st); error != 0) return error;
  if (static_cast<std::uint64_t>(st.st_size) > most) return EFBIG;
  char buffer[65536];
  for (;;) {
    const ssize_t n = sys::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > most) return EFBIG;
  }
}

void SyncFolder(const fs::path& folder) {
  const int fd = sys::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  sys::fsync(fd);
  sys::close(fd);
}

// The operation and file name of one line of the list.
void LineParts(const std::string& line, char& what, std::string& name) {
  std::istringstream in(line);
  what = 0;
  name.clear();
  in >> what >> name;
}

// The name of the first line of `list` that is not a file of `folder`, or the empty text
// when every line names one. The list may have come from elsewhere (a set-up archive, a
// folder copied from another machine), so its names are outside input: a name that
// leaves the folder, or one that stands for a subfolder or a link there, would have a
// replace, append or delete act on something other than the account's files.
std::string ForeignName(const std::string& folder, const std::string& list) {
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) {
    char what = 0;
    std::string name;
    LineParts(line, what, name);
    if (what != 'R' && what != 'A' && what != 'D') continue;
    if (!IsPlainFileName(name)) return name.empty() ? line : name;
    for (const fs::path& p : {PathOf(folder, name), PathOf(folder, name + kTempSuffix)}) {
      std::error_code ec;
      const fs::file_type type = fs::symlink_status(p, ec).type();
      if (type != fs::file_type::not_found && type != fs::file_type::regular) return name;
    }
  }
  return {};
}

// Puts one line of the list in place through the folder's descriptor `dir`; true when it
// is done (also when it was done before the crash that left the list). The line's name
// is a file of the folder (ForeignName), and no act follows a link in its place, so a
// link put there since it was checked cannot take the act out of the folder.
bool Apply(int dir, const std::string& folder, const std::string& line) {
  std::istringstream in(line);
  char what = 0;
  std::string name;
  in >> what >> name;
  // The names as the folder spells them (letter case).
  const std::string target = PathOf(folder, name).filename().string();
  const std::string temp = PathOf(folder, name + kTempSuffix).filename().string();
  struct stat st {};
  switch (what) {
    case 'R':
      if (::fstatat(dir, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT && ::fstatat(dir, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      return sys::renameat(dir, temp.c_str(), dir, target.c_str()) == 0;
    case 'A': {
      std::uintmax_t before = 0;
      in >> before;
      if (::fstatat(dir, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;  // appended, temporary gone
      std::string bytes;
      if (ReadRegularAt(dir, temp, bytes, UINT64_MAX) != 0) return false;
      // Notes go only into the folder's own log: never into a FIFO or a device (whose
      // opening alone may wait or act) nor through a hard link into a file elsewhere.
      Fd fd;
      if (OpenRegularAt(dir, target, O_WRONLY | O_APPEND | O_CREAT, fd, st) != 0) return false;
      // Cut back to the length before the save first, so an append interrupted halfway
      // and finished again writes its notes once.
      if (static_cast<std::uintmax_t>(st.st_size) > before && sys::ftruncate(fd.get(), static_cast<off_t>(before)) != 0)
        return false;
      if (!WriteAllTo(fd.get(), bytes) || sys::fsync(fd.get()) != 0) return false;
      return sys::unlinkat(dir, temp.c_str(), 0) == 0 || errno == ENOENT;
    }
    case 'D':
      return sys::unlinkat(dir, target.c_str(), 0) == 0 || errno == ENOENT;
    default:
      return true;
  }
}

}  // namespace

FileIdentity IdentityOf(const std::string& systemName) {
  FileIdentity id;
  struct stat st {};
  if (::stat(nativePath(systemName).c_str(), &st) != 0) return id;
  id.exists = true;
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  return id;
}

AccountIdentity AccountIdentityOf(const std::string& folder, int account) {
  return {IdentityOf(AccountFile(folder, "HIST", account, ".DAT")),
          IdentityOf(AccountFile(folder, "GIVE", account, ".DAT")),
          IdentityOf(AccountFile(folder, "DATA", account, ".DAT")),
          IdentityOf(AccountFile(folder, "BOOK", account, ".DAT"))};
}

SaveInterrupt SetSaveInterrupt(SaveInterrupt hook) {
  SaveInterrupt old = std::move(Interrupt());
  Interrupt() = std::move(hook);
  return old;
}

FolderLock::FolderLock(const std::string& folder) {
  // The lock is a file of the folder's like the accounts: anything else under its name
  // (a FIFO, a device) is never opened, and no lock is held.
  const Fd dir(sys::open(nativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return;
  const std::string name = PathOf(folder, "SAVE.LCK").filename().string();
  Fd fd;
  struct stat st {};
  if (const int error = OpenRegularAt(dir.get(), name, O_RDWR | O_CREAT, fd, st); error == EACCES || error == EROFS)
    OpenRegularAt(dir.get(), name, O_RDONLY, fd, st);
  fd_ = fd.release();
  if (fd_ >= 0) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) sys::close(fd_);
}

void FolderSave::replace(const std::string& name, std::string bytes) { changes_.push_back({'R', name, std::move(bytes)}); }
void FolderSave::append(const std::string& name, std::string bytes) { changes_.push_back({'A', name, std::move(bytes)}); }
void FolderSave::remove(const std::string& name) { changes_.push_back({'D', name, {}}); }

CommitStatus FolderSave::commit() {
  // A list of more steps than a save names would be set aside unread when found.
  if (changes_.size() > kSaveListMostSteps) return CommitStatus::Failed;
  const fs::path dir = nativePath(folder_);
  std::error_code ec;
  fs::create_directories(dir, ec);
  const Fd folderFd(sys::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.get() < 0) return CommitStatus::Failed;
  const auto own = [&](const std::string& name) { return PathOf(folder_, name).filename().string(); };
  const auto dropTemps = [&] {
    for (const Change& c : changes_) sys::unlinkat(folderFd.get(), own(c.name + kTempSuffix).c_str(), 0);
  };
  // A file made read-only stays as it is, as replaceFile keeps it: then nothing changes.
  std::vector<unsigned> modes;
  for (const Change& c : changes_) {
    unsigned mode = 0;
    if (c.what != 'D' && !replaceable(PathOf(folder_, c.name), &mode)) return CommitStatus::Failed;
    modes.push_back(mode);
  }
  std::string list;
  bool written = true;
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    const Change& c = changes_[i];
    if (c.what == 'D') {
      list += "D " + c.name + "\n";
      continue;
    }
    const std::string temp = own(c.name + kTempSuffix);
    written = written && WriteFlushed(folderFd.get(), temp, c.bytes);
    // The file that replaces another keeps what its owner chose for it.
    if (written && c.what == 'R' && modes[i] != 0) written = ::fchmodat(folderFd.get(), temp.c_str(), modes[i], 0) == 0;
    if (c.what == 'R') {
      list += "R " + c.name + "\n";
    } else {
      const fs::path target = PathOf(folder_, c.name);
      const std::uintmax_t size = fs::exists(target, ec) ? fs::file_size(target, ec) : 0;
      list += "A " + c.name + " " + std::to_string(size) + "\n";
    }
  }
  if (!written) {
    dropTemps();
    return CommitStatus::Failed;
  }
  if (Stop(SaveStage::Temporaries)) return CommitStatus::Interrupted;
  // The list itself appears whole or not at all.
  const std::string listTemp = std::string(kList) + kTempSuffix;
  if (!WriteFlushed(folderFd.get(), listTemp, list) ||
      sys::renameat(folderFd.get(), listTemp.c_str(), folderFd.get(), kList) != 0) {
    dropTemps();
    sys::unlinkat(folderFd.get(), listTemp.c_str(), 0);
    return CommitStatus::Failed;
  }
  SyncFolder(dir);
  if (Stop(SaveStage::List)) return CommitStatus::Interrupted;

  bool done = true;
  std::istringstream lines(list);
  bool first = true;
  for (std::string line; std::getline(lines, line);) {
    done = Apply(folderFd.get(), folder_, line) && done;
    if (first && Stop(SaveStage::FirstRename)) return CommitStatus::Interrupted;
    first = false;
  }
  SyncFolder(dir);
  if (!done) return CommitStatus::Incomplete;
  sys::unlinkat(folderFd.get(), kList, 0);
  return CommitStatus::Ok;
}

bool FolderRecoverLocked(const std::string& folder) {
  const fs::path dir = nativePath(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return true;
  const Fd folderFd(sys::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.get() < 0) return false;
  std::string text;
  const int read = ReadRegularAt(folderFd.get(), kList, text, kSaveListMostBytes);
  switch (read) {
    default:
      // The list stands but says nothing now: its temporaries are the only copy of the
      // new account, so everything stays for a later reader.
      return false;
    case EISDIR:
    case EMLINK:
    case EFBIG:
    case 0: {
      // A list is a file of the folder as long as a save writes one: anything else under
      // its name is none.
      // So is one of more steps than any save names, before a step of it is placed.
      const bool tooMany = read == 0 && static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                                                (text.empty() || text.back() == '\n' ? 0 : 1) >
                                            kSaveListMostSteps;
      const std::string foreign = read != 0 || tooMany ? std::string(kList) : ForeignName(folder, text);
      if (!foreign.empty()) {
        // Not one line is carried out: the account is read as it stands, and the list is
        // kept for whoever looks into where it came from.
        if (sys::renameat(folderFd.get(), kList, folderFd.get(), kRefusedList) != 0) ec.assign(errno, std::generic_category());
        qWarning().noquote() << QStringLiteral("%1%2 names \"%3\", which is no file of that folder: nothing of it "
                                               "was done, the account is read as it stands%4")
                                    .arg(cp932ToQString(folder), QString::fromLatin1(kList), cp932ToQString(foreign),
                                         ec ? QStringLiteral(" (the list could not be set aside)")
                                            : QStringLiteral(" (the list is kept as %1)").arg(QString::fromLatin1(kRefusedList)));
        return true;
      }
      bool done = true;
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);) done = Apply(folderFd.get(), folder, line) && done;
      SyncFolder(dir);
      if (done) sys::unlinkat(folderFd.get(), kList, 0);
      return done;
    }
    case ENOENT:
      break;
  }
  // No list: a save stopped before it; its temporaries are thrown away.
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && name.ends_with(kTempSuffix)) sys::remove(e.path(), ec);
  }
  return true;
}

bool FolderListStands(const std::string& folder) {
  std::error_code ec;
  return fs::exists(PathOf(folder, kList), ec) || ec;
}

bool FolderRecover(const std::string& folder) {
  FolderLock lock(folder);
  return FolderRecoverLocked(folder);
}

}  // namespace zano
