#pragma once
#include "ReadFile.h"
#include "Seams.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zano::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// Every file below `folder`, by its path relative to it, with its bytes; empty when the
// folder is missing.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& folder);

// Makes a folder the current folder (the program folder, as the program runs in it)
// for the life of the object.
// Ends the test binary, naming `what`, when the scope lasts longer than `seconds`: for a
// step that a FIFO or a device in a file's place could hold forever, so that the hang
// fails at once with its case rather than at CI's own limit.
class TimeLimit {
 public:
  explicit TimeLimit(const std::string& what, unsigned seconds = 20);
  ~TimeLimit();
  TimeLimit(const TimeLimit&) = delete;
  TimeLimit& operator=(const TimeLimit&) = delete;
};

class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();

 private:
  std::filesystem::path old_;
};

// Sets the process's time zone (TZ) for the life of the object.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();

 private:
  std::string old_;
  bool had_;
};

// Makes an LHA archive with Debian's lha (jlha-utils) from the files `names` below
// `from`, stored under those names exactly as given ("../x" and "/abs" included). Fails
// the calling test when lha is missing or fails.
void lhaMake(const std::filesystem::path& from, const std::filesystem::path& archive,
             const std::vector<std::string>& names);
// The bytes of lhaMake's archive of `names` below `from`, made once for every test program
// of a run (kept in the temporary folder under a name of the entries' names and bytes):
// lha is a Java program, whose start costs more than most tests. The archive holds the
// file times of the program that made it; for a test to which they do not matter.
std::string lhaPackedOnce(const std::filesystem::path& from, const std::vector<std::string>& names);

// How a save list (text/SaveList.h) names a file or bytes: hexadecimal, upper case, for
// tests that write a list as something other than the program would have.
std::string saveListHex(const std::string& bytes);
inline std::string saveListHex(const std::filesystem::path& path) { return saveListHex(path.native()); }

// Runs `work` in a child process that is stopped as a crash would stop it: with `step`
// 0 or more, where a commit list (text/SaveList.h) reaches that step (after its
// temporaries, after its list, after each change); otherwise by SIGKILL `delay` after the
// child began `work`, wherever that lands. True when the work ran to its end first.
bool RunStopped(const std::function<void()>& work, int step, std::chrono::microseconds delay = {});
// How long `work` takes in a child process, from its start to the child's end.
std::chrono::microseconds ChildDuration(const std::function<void()>& work);
// Runs `work` in a child process whose files may not grow past `bytes`, as a full disk
// takes a short write and then no more; the child's exit code (what `work` returns), or -1
// when it did not exit.
int ExitUnderFileLimit(std::uint64_t bytes, const std::function<int()>& work);

// Answers message boxes from a script and records what they said. Restores the real
// boxes when it goes.
class ScriptedMessages {
 public:
  explicit ScriptedMessages(std::vector<int> answers = {});
  ~ScriptedMessages();
  std::vector<MessageRequest> shown;

 private:
  std::vector<int> answers_;
  MessageHandler previous_;
};

// A read-fault hook in force for the life of the object; the hook before it comes back
// however the test leaves, so that no hook outlives what it looks at.
class ReadFaultScope {
 public:
  explicit ReadFaultScope(ReadFaultHook hook) : old_(SetReadFault(std::move(hook))) {}
  ~ReadFaultScope() { SetReadFault(std::move(old_)); }
  ReadFaultScope(const ReadFaultScope&) = delete;
  ReadFaultScope& operator=(const ReadFaultScope&) = delete;

 private:
  ReadFaultHook old_;
};

}  // namespace zano::test
