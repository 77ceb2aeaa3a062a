#pragma once
// One save of the account files of a broker folder, whole or not at all.
//
// A position window's save touches up to five files per account (HIST, GIVE, DATA,
// BOOK and the pending book) and the folder's DATA.LOG. Written one after the other,
// a crash between them would leave HIST and GIVE out of step or sums that no longer
// match the trades. So every new content first goes to a flushed temporary beside its
// file ("<name>.NEW"), then the commit list SAVE.LST names what is to happen, and only
// then are the temporaries renamed into place. The next reader finishes a list it finds
// (a crash after it: the new account) or throws the temporaries away (a crash before
// it: the old account). DATA.LOG is only appended to: the list keeps its length before
// the save, so finishing an append twice cannot write the notes twice.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zano {

// What a file was when it was read, so that a save can tell whether somebody else (a
// second window, a second instance) has written it since.
struct FileIdentity {
  bool exists = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const std::string& systemName);

// HIST, GIVE, DATA and BOOK of an account.
using AccountIdentity = std::array<FileIdentity, 4>;
AccountIdentity AccountIdentityOf(const std::string& folder, int account);

enum class CommitStatus {
  Ok,
  Interrupted,  // stopped on purpose where a crash could stop it (tests)
  Failed,       // a temporary or the list could not be written: nothing changed
  Incomplete,   // the list was written but a rename failed: the next reader finishes it
};

class FolderSave {
 public:
  // `folder`: the broker folder's system name with its trailing "\".
  explicit FolderSave(std::string folder) : folder_(std::move(folder)) {}

  // The file `name` of the folder gets `bytes` as its whole content.
  void replace(const std::string& name, std::string bytes);
  // `bytes` are added at the end of the file `name` (made when missing).
  void append(const std::string& name, std::string bytes);
  // The file `name` is deleted (a missing file is no error).
  void remove(const std::string& name);

  // Puts every change in place. The caller holds the folder's FolderLock.
  CommitStatus commit();

 private:
  struct Change {
    char what;  // 'R' replace, 'A' append, 'D' delete
    std::string name;
    std::string bytes;
  };
  std::string folder_;
  std::vector<Change> changes_;
};

// Finishes or throws away what an interrupted save left in the folder. Every reader of
// an account calls it first; it is cheap when there is nothing to do. It takes the
// folder's lock; FolderRecoverLocked is for a caller that already holds it. False when a
// list stands that could not be read or finished: the account files may then be of two
// saves, and neither a read nor a save of them may go on.
[[nodiscard]] bool FolderRecover(const std::string& folder);
[[nodiscard]] bool FolderRecoverLocked(const std::string& folder);
// Whether a commit list stands in the folder: a save under way, or one a crash or a failed
// rename cut short. A reader that finds none needs no lock: temporaries without a list are
// never read.
bool FolderListStands(const std::string& folder);

// Where a test makes a save stop as a crash would.
enum class SaveStage { Temporaries, List, FirstRename };
using SaveInterrupt = std::function<bool(SaveStage)>;
SaveInterrupt SetSaveInterrupt(SaveInterrupt hook);

// Holds the folder's save lock (SAVE.LCK) for its life: two instances never save or
// recover the same folder at once.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace zano
