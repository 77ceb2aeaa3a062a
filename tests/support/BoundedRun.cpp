// Work run in a child process bounded in time and memory.
#include "BoundedRun.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zano::test {

namespace {

// A fork carries only the thread that calls it: a pool whose threads were started before
// it believes in the child that they are still there, and the first task it is given
// there (Qt's painter cuts a large fill or an image's conversion into such tasks) is
// waited for for ever. The pools are emptied first, each thread ended, so that the child
// starts threads of its own when it needs them.
void PoolsEmptied() {
  if (QThreadPool* pool = QThreadPool::globalInstance()) pool->waitForDone(10000);
  if (QCoreApplication* app = QCoreApplication::instance())
    for (QThreadPool* pool : app->findChildren<QThreadPool*>()) pool->waitForDone(10000);
}

struct ForkHold {
  std::function<void()> hold, release;
};
std::mutex& HoldsLock() {
  static std::mutex lock;
  return lock;
}
std::map<const void*, ForkHold>& Holds() {
  static std::map<const void*, ForkHold> holds;
  return holds;
}

}  // namespace

void AddForkHold(const void* key, std::function<void()> hold, std::function<void()> release) {
  std::lock_guard<std::mutex> guard(HoldsLock());
  Holds()[key] = {std::move(hold), std::move(release)};
}

void RemoveForkHold(const void* key) {
  std::lock_guard<std::mutex> guard(HoldsLock());
  Holds().erase(key);
}

BoundedRun RunBounded(const std::function<std::string()>& work, std::chrono::milliseconds limit,
                      std::uint64_t moreMemory) {
  BoundedRun run;
  std::uint64_t pages = 0;
  if (std::ifstream statm("/proc/self/statm"); statm) statm >> pages;
  const std::uint64_t held = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  PoolsEmptied();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  {
    std::lock_guard<std::mutex> guard(HoldsLock());
    for (auto& [key, h] : Holds()) h.hold();
    pid = ::fork();
    if (pid != 0)
      for (auto& [key, h] : Holds()) h.release();
  }
  if (pid < 0) return run;
  if (pid == 0) {
    ::close(out[0]);
    const struct rlimit rl { held + moreMemory, held + moreMemory };
    ::setrlimit(RLIMIT_AS, &rl);
    const std::string said = work();
    for (std::size_t done = 0; done < said.size();) {
      const ssize_t n = ::write(out[1], said.data() + done, said.size() - done);
      if (n <= 0) ::_exit(2);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  bool reaped = false;
  // The pipe's end closes when the child ends: the wait wakes then, not at a poll's turn.
  bool open = true;
  for (;;) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) run.said.append(buffer, static_cast<std::size_t>(n));
    if (n == 0) open = false;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      reaped = true;
      while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) run.said.append(buffer, static_cast<std::size_t>(n));
      break;
    }
    const auto left = limit - (std::chrono::steady_clock::now() - start);
    if (left <= std::chrono::milliseconds::zero()) {
      run.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (open) {
      pollfd p{out[0], POLLIN, 0};
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
      (void)::poll(&p, 1, static_cast<int>(std::min<long long>(wait, 1000)));
    } else {
      // Ended its output but not yet reaped (or a grandchild holds the pipe).
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (!reaped) ::waitpid(pid, &status, 0);
  ::close(out[0]);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!run.timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0) run.ended = true;
  if (!run.timedOut && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace zano::test
