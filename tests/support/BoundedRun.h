#pragma once
// A run of a test's work in a child process bounded in time and memory, for a test whose
// fault is a hang or memory exhausted: it cannot hold the suite up.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zano::test {

// How a bounded child run ended.
struct BoundedRun {
  bool ended = false;     // `work` returned within the time limit and the memory bound
  bool timedOut = false;  // still running at the limit: killed (a hang)
  int signal = 0;         // the signal that ended it otherwise (memory refused: SIGABRT, SIGSEGV)
  std::string said;       // what `work` returned
  double seconds = 0;
};
// Runs `work` in a child process with `limit` to end in and `moreMemory` bytes of address
// space beyond what the test process holds; a child still running at the limit is killed.
BoundedRun RunBounded(const std::function<std::string()>& work, std::chrono::milliseconds limit,
                      std::uint64_t moreMemory = std::uint64_t{1} << 30);
// Runs work(0), work(1) ... work(count - 1) one after another in a child process, each
// bounded as RunBounded bounds one (its own `limit`, `moreMemory` beyond what the child
// holds as it begins): a run still going at its limit is killed, and a run that ends the
// child is reported with how it ended; the runs after it go on in a new child. For many
// short runs: a fork of a test process with a frame open costs more than most runs do.
std::vector<BoundedRun> RunBoundedSeries(std::size_t count, const std::function<std::string(std::size_t)>& work,
                                         std::chrono::milliseconds limit,
                                         std::uint64_t moreMemory = std::uint64_t{1} << 30);

// A thread of the test process that works while children are made (a test server's): a
// fork copies the locks that thread holds at that instant, held for ever in the child,
// whose first wait on one of them (Qt's signal locks are shared by address) never ends.
// `hold` brings the thread to a stop where it holds none, `release` lets it go on; every
// registered hold is taken around each fork of RunBounded. `key` names the registration.
void AddForkHold(const void* key, std::function<void()> hold, std::function<void()> release);
void RemoveForkHold(const void* key);

}  // namespace zano::test
