/*
 * Gives tests control over process-wide state and runs work in forked children that may be cut off
 * partway. The scope objects take over the current folder, the time zone, the alarm or the message
 * handler and let go of it in their destructors. StartChild and Finished carry RunStopped and
 * ChildDuration: the child reports over a pipe that it is about to begin, and only exit code 0
 * counts as finished. Children leave through _exit, so that destructors and exit handlers
 * inherited from the parent do not run in them.
 */
#include "TestSupport.h"

#include "text/SaveList.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <ctime>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace zano::test {

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "zano-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them removable first.
  for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // The walk yields only what lies below the folder, and its entries cannot be removed unless it
  // is writable itself.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::map<std::string, std::string> filesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files[fs::relative(it->path(), folder).string()] = readFile(it->path());
  return files;
}

void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

namespace {
std::string& HeldCase() {
  static std::string what;
  return what;
}
}  // namespace

// A process has one alarm and this one text: a second TimeLimit replaces both, and its end cancels
// the alarm altogether. The text is built before the alarm is set, leaving the handler only write
// and _exit, which a signal handler may call.
TimeLimit::TimeLimit(const std::string& what, unsigned seconds) {
  HeldCase() = "held for " + std::to_string(seconds) + " seconds: " + what + "\n";
  std::signal(SIGALRM, [](int) {
    [[maybe_unused]] const ssize_t n = ::write(2, HeldCase().data(), HeldCase().size());
    ::_exit(3);
  });
  ::alarm(seconds);
}

TimeLimit::~TimeLimit() { ::alarm(0); }

ScopedCurrentDir::ScopedCurrentDir(const fs::path& dir) : old_(fs::current_path()) {
  fs::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ec;
  fs::current_path(old_, ec);
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  // The value is copied before setenv, which may invalidate getenv's pointer; had_ tells a TZ that
  // was unset from one set to nothing.
  const char* old = std::getenv("TZ");
  had_ = old != nullptr;
  if (old) old_ = old;
  ::setenv("TZ", zone, 1);
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (had_) ::setenv("TZ", old_.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

std::string saveListHex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

void lhaMake(const fs::path& from, const fs::path& archive, const std::vector<std::string>& names) {
  const QString lha = QStandardPaths::findExecutable("lha");
  ASSERT_FALSE(lha.isEmpty()) << "lha (jlha-utils) is needed to make test archives";
  QStringList args{"a", QString::fromStdString(archive.string())};
  for (const std::string& n : names) args << QString::fromStdString(n);
  QProcess p;
  // lha resolves relative names from here, so `archive` should be absolute: the check for it below
  // uses this process's own current folder.
  p.setWorkingDirectory(QString::fromStdString(from.string()));
  p.start(lha, args);
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  ASSERT_TRUE(fs::exists(archive));
}

std::string lhaPackedOnce(const fs::path& from, const std::vector<std::string>& names) {
  // FNV-1a over each name and its bytes, each with its length.
  std::uint64_t key = 1469598103934665603ull;
  // The lengths keep boundaries apart: without them name "ab" with bytes "c" and name "a" with
  // bytes "bc" would both mix "abc".
  const auto mix = [&key](const std::string& bytes) {
    const std::string length = std::to_string(bytes.size()) + ":";
    for (const std::string* part : {&length, &bytes})
      for (const unsigned char c : *part) key = (key ^ c) * 1099511628211ull;
  };
  for (const std::string& n : names) {
    mix(n);
    mix(readFile(from / n));
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
  const fs::path kept = fs::temp_directory_path() / (std::string("zano-lha-") + hex + ".LZH");
  std::error_code ec;
  if (fs::is_regular_file(kept, ec)) return readFile(kept);
  // Made under a name of this program's own, then put in place whole.
  const fs::path made = kept.string() + "." + std::to_string(::getpid());
  fs::remove(made, ec);
  lhaMake(from, made, names);
  const std::string bytes = readFile(made);
  // A rename within one folder is atomic, so another test program finds either no archive or a
  // whole one. When it fails only the keeping is lost: the bytes are already read.
  fs::rename(made, kept, ec);
  if (ec) fs::remove(made, ec);
  return bytes;
}

ScriptedMessages::ScriptedMessages(std::vector<int> answers) : answers_(std::move(answers)) {
  previous_ = setMessageHandler([this](const MessageRequest& r) {
    shown.push_back(r);
    if (answers_.empty()) return static_cast<int>(AnsOk);
    int a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
  });
}

ScriptedMessages::~ScriptedMessages() { setMessageHandler(previous_); }

namespace {

// Forks a child that tells the parent when it begins `work`; the parent waits for that.
pid_t StartChild(const std::function<void()>& work, int step) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    if (step >= 0) {
      static int steps;
      steps = 0;
      // Steps count from 0: with step 2 the hook lets two calls pass and exits in the third, with
      // a code that Finished takes for a stop.
      SetSaveListHook([step] {
        if (steps++ == step) ::_exit(3);
      });
    }
    const char c = 1;
    if (::write(ready[1], &c, 1) != 1) ::_exit(2);
    work();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  // The read also ends, with 0, when the child dies before writing; that needs the parent's own
  // write end closed first, as above.
  while (pid > 0 && ::read(ready[0], &c, 1) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
  return pid;
}

bool Finished(pid_t pid) {
  // Starting from -1, whose low seven bits are set, a failed waitpid does not read as an exit with
  // code 0.
  int status = -1;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// With a step the commit list never reaches, the child ends normally and the result is true, so a
// caller can raise `step` until then.
bool RunStopped(const std::function<void()>& work, int step, std::chrono::microseconds delay) {
  const pid_t pid = StartChild(work, step);
  EXPECT_GT(pid, 0);
  // Goes no further with -1: kill would take it as every process this one may signal.
  if (pid <= 0) return false;
  if (step < 0) {
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);  // a child that already ended is not yet reaped: no other process
  }
  return Finished(pid);
}

int ExitUnderFileLimit(std::uint64_t bytes, const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Ignored, so that a write past the limit fails with EFBIG instead of killing the child.
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit rl { bytes, bytes };
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(work());
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::chrono::microseconds ChildDuration(const std::function<void()>& work) {
  const pid_t pid = StartChild(work, -1);
  // Taken once the child has reported, the same point from which RunStopped counts its delay.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_GT(pid, 0);
  if (pid > 0) {
    EXPECT_TRUE(Finished(pid));
  }
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace zano::test
