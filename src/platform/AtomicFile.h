#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace zano {

// Who may read a file that replaceFile writes.
enum class FileAccess {
  Kept,       // as the file it replaces; a new file gets 0666 less the umask
  OwnerOnly,  // 0600 whatever the old file allowed: files that hold secrets
};

// Replaces the whole content of `path`: the bytes go to a new file beside it, which
// is flushed and then renamed over the old one, so a crash leaves either the old
// file or the new one, never half of either. False, with the old file left as it was,
// when the file is not a plain file, is read-only (for its owner, or for everybody:
// a file nobody may write is read-only by intent, even to root), or could not be
// written, flushed or closed whole.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes,
                 FileAccess access = FileAccess::Kept);
// Copies the file `from` to `to` the way replaceFile writes, so that `to` is never half
// a copy; the copy has the source's permission bits. With `replace` false an existing
// `to` is kept (false, errno EEXIST); with it true `to` must be replaceable. False, with
// `to` as it was, when the source could not be read whole or the copy not written whole.
bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);
// Whether replaceFile may replace `path` by the rules above: a missing file, or a plain
// file that is not read-only. `mode` gets an existing file's permission bits (0 for a
// missing one), which the file that replaces it keeps.
bool replaceable(const std::filesystem::path& path, unsigned* mode = nullptr);

// A file written beside `name` in the open folder `dir` and put in its place in one
// step by commit(). Until then nothing of it can be seen under `name`. Where the file
// system allows, it has no name at all while it is written, so a crash leaves
// nothing behind; elsewhere it is written as saveTempName(name), which
// removeSaveLeftovers finds after a crash.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();  // an uncommitted file is thrown away
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // `dir` stays the caller's and must stay open until commit(). `mode` as for open(2).
  bool open(int dir, const std::string& name, mode_t mode);
  int fd() const { return fd_; }
  bool write(std::string_view bytes);
  // Flushes the file, renames it over `name` and flushes the folder, so that a crash
  // right after it keeps the new content. False when any step failed; the old file
  // is then in place unless only the folder's flush failed.
  bool commit();
  void discard();

 private:
  int dir_ = -1;
  int fd_ = -1;
  std::string name_;
  std::string temp_;  // the name the file has on disk before the rename; empty: none yet
};

// Writes the whole of `bytes` to `fd`, at the file's position or, with `offset`, at that
// place (pwrite), through short writes and interrupted calls. False, with errno (EIO for
// a write that took nothing), when a write failed; what was written before stays.
bool writeAll(int fd, std::string_view bytes, std::optional<std::int64_t> offset = std::nullopt);

// "<name>.~zano<pid>": the one name a file being saved has when it needs a name while
// it is written (the folder's file system cannot make a nameless one).
std::string saveTempName(std::string_view name);

// Removes from `folder` (not below it) every saveTempName of a process that no longer
// runs: what an interrupted save left. Returns the number removed.
int removeSaveLeftovers(const std::filesystem::path& folder);
// The same in the folder open as `folder`, which stays the caller's.
int removeSaveLeftoversAt(int folder);
// Removes from `folder` every folder named saveTempName(stem) of a process that no longer
// runs, with what it holds (never through a link): what an unpacking made aside before
// putting its files in place left when it was killed. Returns the number removed.
int removeUnpackLeftoversAt(int folder, std::string_view stem);
// Whether `name` is a saveTempName: the name of a file being saved, or of what a save
// left, beside the file it replaces (`of`; any when empty).
bool isSaveTempName(std::string_view name, std::string_view of = {});

// For tests: false makes every save take the named way, as on a file system that
// cannot make nameless files. Returns the previous setting.
bool setNamelessTemporaries(bool allowed);

}  // namespace zano
