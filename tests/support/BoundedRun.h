#pragma once
// A run of a test's work in a child process bounded in time and memory, for a test whose
// fault is a hang or memory exhausted: it cannot hold the suite up.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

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

}  // namespace zano::test
