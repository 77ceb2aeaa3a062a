// Work run in a child process bounded in time and memory.
#include "BoundedRun.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

namespace {

// The address space of the process as it stands, in bytes.
std::uint64_t AddressSpaceHeld() {
  std::uint64_t pages = 0;
  if (std::ifstream statm("/proc/self/statm"); statm) statm >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

bool WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

BoundedRun RunBounded(const std::function<std::string()>& work, std::chrono::milliseconds limit,
                      std::uint64_t moreMemory) {
  return RunBoundedSeries(1, [&](std::size_t) { return work(); }, limit, moreMemory).front();
}

std::vector<BoundedRun> RunBoundedSeries(std::size_t count, const std::function<std::string(std::size_t)>& work,
                                         std::chrono::milliseconds limit, std::uint64_t moreMemory) {
  std::vector<BoundedRun> runs(count);
  using Clock = std::chrono::steady_clock;
  // Each child takes the runs from `next` on; a run that does not say its end is the last
  // of that child.
  for (std::size_t next = 0; next < count;) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return runs;
    PoolsEmptied();
    pid_t pid;
    {
      std::lock_guard<std::mutex> guard(HoldsLock());
      for (auto& [key, h] : Holds()) h.hold();
      pid = ::fork();
      if (pid != 0)
        for (auto& [key, h] : Holds()) h.release();
    }
    if (pid < 0) {
      ::close(out[0]);
      ::close(out[1]);
      return runs;
    }
    if (pid == 0) {
      ::close(out[0]);
      for (std::size_t i = next; i < count; ++i) {
        // The soft limit only, so that the next run's bound can be set above this one's.
        struct rlimit rl {};
        ::getrlimit(RLIMIT_AS, &rl);
        rl.rlim_cur = std::min<rlim_t>(AddressSpaceHeld() + moreMemory, rl.rlim_max);
        ::setrlimit(RLIMIT_AS, &rl);
        const std::string said = work(i);
        // Each run's end: the length of what it said, then what it said.
        const std::uint64_t length = said.size();
        if (!WriteAll(out[1], std::string(reinterpret_cast<const char*>(&length), sizeof length) + said)) ::_exit(2);
      }
      ::_exit(0);
    }
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string got;
    auto begun = Clock::now();
    const auto take = [&] {
      char buffer[4096];
      ssize_t n;
      while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
      std::uint64_t length = 0;
      while (next < count && got.size() >= sizeof length) {
        std::memcpy(&length, got.data(), sizeof length);
        if (got.size() - sizeof length < length) break;
        BoundedRun& run = runs[next++];
        run.said = got.substr(sizeof length, length);
        run.ended = true;
        const auto now = Clock::now();
        run.seconds = std::chrono::duration<double>(now - begun).count();
        begun = now;
        got.erase(0, sizeof length + length);
      }
      return n;
    };
    int status = 0;
    bool reaped = false, killed = false;
    // The pipe's end closes when the child ends: the wait wakes then, not at a poll's turn.
    bool open = true;
    for (;;) {
      if (take() == 0) open = false;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        reaped = true;
        take();
        break;
      }
      const auto left = limit - (Clock::now() - begun);
      if (next < count && left <= Clock::duration::zero()) {
        runs[next].timedOut = true;
        killed = true;
        ::kill(pid, SIGKILL);
        break;
      }
      if (open) {
        pollfd p{out[0], POLLIN, 0};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
        (void)::poll(&p, 1, static_cast<int>(std::clamp<long long>(wait, 1, 1000)));
      } else {
        // Ended its output but not yet reaped (or a grandchild holds the pipe).
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    if (!reaped) ::waitpid(pid, &status, 0);
    ::close(out[0]);
    if (next < count) {
      // The run in progress when the child ended or was killed: it did not end as it should.
      BoundedRun& run = runs[next++];
      run.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
      if (!killed && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    }
  }
  return runs;
}

}  // namespace zano::test
